// Command 77: the NMEA 2000 GPS's items become GGA and RMC on the NMEA 2000
// port only once time, position, heading and speed have each arrived; the
// gateway's position is a recorded stand-in here.
#include <cstring>

#include "Nmea2k/n2k_source.h"
#include "network/t_ethbcast.h"
#include "nmea_test_support.h"
#include "runtime/h_memory.h"

namespace {

float s_lat = 48.1173f;
float s_lon = -11.5167f;
bool s_havePosition = true;

}  // namespace

BOOLEAN T_ETHBCAST_bFetctNMEA2kPosition(float *pfLat, float *pfLon) {
  if (!s_havePosition) return FALSE;
  *pfLat = s_lat;
  *pfLon = s_lon;
  return TRUE;
}

namespace {

class Refeed : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    T_NMEA_vResetNMEA2kRefeed();
    s_havePosition = true;
  }
  static void Send(const char *fcid, U32 raw) {
    // The task releases what it handles, as a mailbox message.
    auto *m = static_cast<NMEA2K_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(NMEA2K_MESSAGE)));
    ASSERT_NE(m, nullptr);
    std::memset(static_cast<void *>(m), 0, sizeof *m);
    m->header.Cmd = CMD_ID_NMEA2K_MESSAGE;
    m->fcid = FCID(fcid[0], fcid[1], fcid[2], fcid[3]);
    m->dbdata.u32Val = raw;
    T_NMEA_vHandleMessage(&m->header);
  }
  static U32 Bits(float f) {
    U32 u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  }
};

TEST_F(Refeed, GgaAndRmcComeOnlyOnceAllFourItemsHaveArrived) {
  ASSERT_NE(Port(ID_NMEA2K_GPS), nullptr);
  Send("IHDP", Bits(1.2f));
  Send("IALT", Bits(12.0f));
  Send("ISOG", Bits(5.0f));
  Send("IHDG", Bits(84.4f));
  Send("IDTM", 1781440519u);  // 2026-06-14 12:35:19
  EXPECT_FALSE(Has("ILAT"));
  // Without the gateway's position the position is not ready either.
  s_havePosition = false;
  Send("ILTD", 0);
  EXPECT_FALSE(Has("ILAT"));
  s_havePosition = true;
  Send("ILTD", 0);
  ASSERT_TRUE(Has("ILAT"));
  EXPECT_EQ(PriorityOf("ILAT"), P_NMEA2K_GPS);
  EXPECT_EQ(U32Of("IPFI"), 2u);
  EXPECT_NEAR(FloatOf("IHDP"), 1.2f, 1e-4);
  EXPECT_TRUE(Port(ID_NMEA2K_GPS)->bSentenceReceived);
}

}  // namespace
