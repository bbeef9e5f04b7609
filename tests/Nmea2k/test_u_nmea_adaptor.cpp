// The adaptor of the gateway GPS: the items it hands the NMEA task as
// command 77, and the GSA and GSV texts built from the satellite table.
#include <string>

#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "n2k_test.h"
#include "runtime/h_memory.h"

namespace {

using Adaptor = N2kTest;

// Passes gateway GPS items to U_NMEA_Adaptor_vDataAdapt and checks its two outputs: mails posted
// to M_NMEA, and satellite sentences fetched on request. The adaptor keeps its satellite table and
// the time of the last build between calls. The sentence tests therefore empty the table first and
// move s_now on before fetching.
constexpr char kGps[] = "GPS\nRXN,GPS1,Instance 0\n0000000011";

void Satellites(U32 n, bool used) {
  for (U32 i = 0; i < n; ++i) {
    // Packs 40 from bit 8, 120 from bit 16 and the used flag in the top bit. The low byte stays 0
    // for every satellite, so the numbers 00 and 01 in the sentences come from the item's
    // position.
    const U32 status = (40u << 8) | (120u << 16) | (used ? 0x80000000u : 0u);
    U_NMEA_Adaptor_vDataAdapt(FALSE, static_cast<DATA_ID>(DI_GNSS_PRN_1_STATUS + i), 0, status, D_UNSIGNED32, kGps);
  }
}

struct Sentences {
  BOOLEAN built;
  // Zeroed so that a sentence the adaptor does not write reads as an empty string.
  char gsa[NMEA2K_SENTENCE_BYTES] = {};
  char gsv[5][NMEA2K_SENTENCE_BYTES] = {};
};

Sentences Fetch() {
  Sentences s;
  s.built = U_NMEA_Adaptor_bFetchSatellites(s.gsa, s.gsv[0], s.gsv[1], s.gsv[2], s.gsv[3], s.gsv[4]);
  return s;
}

std::vector<NMEA2K_MESSAGE> Posted() {
  std::vector<NMEA2K_MESSAGE> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_NMEA)) {
    // The message is copied by value because the mail is released on the next line.
    out.push_back(*reinterpret_cast<NMEA2K_MESSAGE *>(p));
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

TEST_F(Adaptor, GsvCountFollowsTheSatellitesInView) {
  const struct {
    U32 inView, sentences;
  } cases[] = {{4, 1}, {5, 2}, {20, 5}, {30, 5}};
  for (const auto &c : cases) {
    U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_GPS_DEVICE);  // empties the table
    Satellites(c.inView, false);
    s_now += 2000;
    Sentences s = Fetch();
    ASSERT_TRUE(s.built) << c.inView;
    const std::string head = "NMGSV," + std::to_string(c.sentences) + ",1,";
    EXPECT_EQ(std::string(s.gsv[0]).rfind(head, 0), 0u) << s.gsv[0];
    EXPECT_EQ(s.gsv[c.sentences - 1][0] != '\0', true);
    // With five sentences there is no next buffer, and gsv[5] would lie outside the array.
    if (c.sentences < 5) {
      EXPECT_EQ(s.gsv[c.sentences][0], '\0');
    }
  }
  // Within 1.5 s of the last build nothing is built.
  s_now += 1000;
  EXPECT_FALSE(Fetch().built);
}

TEST_F(Adaptor, SentencesCarryTheTableAndTheFix) {
  U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_GPS_DEVICE);
  Satellites(2, true);
  U_NMEA_Adaptor_vDataAdapt(FALSE, DI_GNSS_SNR_1, 0, Bits(35.7f), D_FLOAT, kGps);
  U_NMEA_Adaptor_vDataAdapt(FALSE, DI_GPS_FIX_TYPE, 0, 2, D_UNSIGNED32, kGps);
  U_NMEA_Adaptor_vDataAdapt(FALSE, DI_HORIZONTAL_DILUTION_OF_PRECISION, 0, Bits(1.2f), D_FLOAT, kGps);
  s_now += 2000;
  Sentences s = Fetch();
  ASSERT_TRUE(s.built);
  // The 35.7 is cut to 35, not rounded, and the second satellite, which has no SNR, shows 00.
  EXPECT_STREQ(s.gsv[0], "NMGSV,1,1,2,00,40,120,35,01,40,120,00,*55");
  EXPECT_STREQ(s.gsa, "NMGSA,A,3,00,01,,,,,,,,,,,0.0,1.2,0.0*55");
  // Satellites silent for over 5 s leave the view.
  s_now += 6000;
  // Six seconds also exceeds the 1.5 s build interval, so the refusal comes from the empty view.
  EXPECT_FALSE(Fetch().built);
}

TEST_F(Adaptor, FixTypeIsThreeForTheFixKinds) {
  for (U32 raw = 0; raw <= 21; ++raw) {
    U_NMEA_Adaptor_vDataAdapt(FALSE, DI_GPS_FIX_TYPE, 0, raw, D_UNSIGNED32, kGps);
    std::vector<NMEA2K_MESSAGE> m = Posted();
    ASSERT_EQ(m.size(), 1u);
    // Kinds 1 to 8 and 18 to 20 become 3; 0, 9 to 17 and 21 become 1.
    const bool fix = (raw >= 1 && raw <= 8) || (raw >= 18 && raw <= 20);
    EXPECT_EQ(m[0].dbdata.u32Val, fix ? 3u : 1u) << raw;
    EXPECT_EQ(m[0].fcid, FCID("IGSM"));
  }
}

TEST_F(Adaptor, GpsItemsGoToTheNmeaTaskAsCommand77) {
  const struct {
    DATA_ID id;
    U32 raw;
    FOURCHARID fcid;
    DATA_TYPE type;
  } cases[] = {
      {DI_COURSE_OVER_GROUND_TRUE, Bits(1.5f), FCID("IHDG"), D_FLOAT},
      {DI_POSITION_1, Bits(45.0f), FCID("ILTD"), D_POINTER},
      {DI_POSITION_2, Bits(-80.0f), FCID("ILND"), D_POINTER},
      {DI_ALTITUDE, Bits(12.0f), FCID("IALT"), D_FLOAT},
      {DI_CURRENT_LOCAL_TIME, 3600, FCID("ITME"), D_UNSIGNED32},
      {DI_CURRENT_LOCAL_DATE, 20000, FCID("IDTM"), D_UNSIGNED32},
  };
  for (const auto &c : cases) {
    // D_FLOAT is passed for every item, but the posted type follows the id: positions go out as
    // D_POINTER although the payload is still the raw float bits.
    U_NMEA_Adaptor_vDataAdapt(FALSE, c.id, 0, c.raw, D_FLOAT, kGps);
    std::vector<NMEA2K_MESSAGE> m = Posted();
    ASSERT_EQ(m.size(), 1u) << c.id;
    EXPECT_EQ(m[0].header.Cmd, CMD_ID_NMEA2K_MESSAGE);
    EXPECT_EQ(m[0].fcid, c.fcid);
    EXPECT_EQ(m[0].dbdata.u32Val, c.raw);
    EXPECT_EQ(m[0].dtype, c.type);
  }
  // Speed over ground in km/h becomes m/s.
  U_NMEA_Adaptor_vDataAdapt(FALSE, DI_SPEED_OVER_GROUND_GPS_SPEED, 0, Bits(36.0f), D_FLOAT, kGps);
  std::vector<NMEA2K_MESSAGE> m = Posted();
  ASSERT_EQ(m.size(), 1u);
  // 36 km/h / 3.6 = 10 m/s.
  EXPECT_NEAR(m[0].dbdata.fVal, 10.0f, 1e-5);
  // The unit's own values and other ids post nothing.
  U_NMEA_Adaptor_vDataAdapt(TRUE, DI_POSITION_1, 0, 1, D_FLOAT, kGps);
  U_NMEA_Adaptor_vDataAdapt(FALSE, DI_DEPTH, 0, 1, D_FLOAT, kGps);
  EXPECT_TRUE(Posted().empty());
}

TEST_F(Adaptor, RegistrationSwitchesTheGatewayGps) {
  // The calls work opposite to what their names suggest: unregistering the NMEA 0183 device
  // selects the gateway GPS, and registering an external one deselects it.
  U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_GPS_DEVICE);
  EXPECT_TRUE(U_NMEA_Adaptor_bNMEA2kGPSSelected());
  U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_GPS_DEVICE, EXTERNAL_NMEA0183_DEVICE);
  EXPECT_FALSE(U_NMEA_Adaptor_bNMEA2kGPSSelected());
}

}  // namespace
