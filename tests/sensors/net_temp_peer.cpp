// The water-temperature service over the real message layer, inside private
// network namespaces: an independent peer (tests/sensors/temp_peer.py, in a
// namespace of its own) asks this unit for its auxiliary sensor on TCP 50624
// and gets its readings on that connection, as the 12 bytes of their body;
// taking the request back removes it.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "db_test_support.h"
#include "fcid.h"
#include "mbox_id.h"
#include "net_namespace.h"
#include "net_tasks.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "t_temp_private.h"
#include "temp_mail.h"
#include "test_tasks.h"

namespace {

std::string Line(FILE *f) {
  char buf[256];
  return f != nullptr && fgets(buf, sizeof buf, f) != nullptr ? std::string(buf) : std::string();
}

// Every message waiting in the task's mailbox through the task's handler.
void ServeMailbox() {
  while (RTXCMSG *p = L_MBOX_Receive(M_WTEMP)) T_TEMP_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
}

class TempNetPeers : public dbtest::StoreTest {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for private network namespaces";
    peer_ = "velmar-temp-" + std::to_string(getpid());
    ASSERT_TRUE(NetAddPeerNamespace(peer_));
    dbtest::StoreTest::SetUp();
    temp::vResetState();
    temp::s_bNetworkMode = TRUE;  // 'SFEF' on: the unit serves its sensors
    ASSERT_TRUE(NetStartMessageTasks());
    T_TEMP_SetupNetworkInterface();
    ASSERT_NE(temp::pvNetworkDestinations(), nullptr) << "the unit had no address";
  }
  void TearDown() override {
    if (!peer_.empty()) NetRemovePeerNamespace(peer_);
  }
  // tests/sensors/temp_peer.py with those arguments in the peer's namespace,
  // its output to be read.
  FILE *Peer(const std::string &args) {
    const char *src = std::getenv("VELMAR_SOURCE_DIR");
    const std::string cmd = "ip netns exec " + peer_ + " python3 " + (src != nullptr ? src : ".") +
                            "/tests/sensors/temp_peer.py " + args;
    return popen(cmd.c_str(), "r");
  }
  // The peer in its namespace asking for one reading with that user data,
  // once its request is in the destination table; null when it is not.
  FILE *Ask(const std::string &userData) {
    FILE *python = Peer("ask 10.20.0.1 10.20.0.2 " + userData + " 1");
    if (python == nullptr) return nullptr;
    const bool asked = Line(python) == "asked\n" && TEST_bWaitUntil([] {
                         ServeMailbox();
                         return TempDestinations() == 1;
                       });
    if (asked) return python;
    pclose(python);
    return nullptr;
  }
  std::string peer_;
};

TEST_F(TempNetPeers, APeerAskingForTheAuxiliarySensorGetsItsReadings) {
  FILE *python = Ask("0x41");
  ASSERT_NE(python, nullptr) << "the peer's request did not register it";

  // Count 512 of the auxiliary sensor: 24.95 degrees, sent with the peer's
  // user data (bit 0: the auxiliary sensor).
  TempReading("AD00", 0x8000);
  EXPECT_EQ(Line(python), "id=0x170002 body=01000000410000009a99c741\n");
  EXPECT_EQ(pclose(python), 0);

  // The peer's request taken back empties the table.
  EXPECT_TRUE(TEST_bWaitUntil([] {
    ServeMailbox();
    return TempDestinations() == 0;
  }));
}

TEST_F(TempNetPeers, APeerAskingForTheTransducerGetsNoAuxiliaryReading) {
  FILE *python = Ask("0x40");
  ASSERT_NE(python, nullptr) << "the peer's request did not register it";
  TempReading("AD00", 0x8000);  // not asked for: nothing goes out
  TempReading("AD02", 0x9000);  // count 576: 19.27 degrees
  EXPECT_EQ(Line(python), "id=0x170002 body=0100000040000000f6289a41\n");
  EXPECT_EQ(pclose(python), 0);
}

// The other way round: the user chose the peer's transducer as the first
// network temperature ('SNT1'); told by the service-location task, the unit
// asks the peer, and what the peer sends is its 'ITMT' and water temperature
// 'ITMP', for 15 s of the store's time.
TEST_F(TempNetPeers, TheChosenServersTemperatureIsTheWaterTemperatureFor15Seconds) {
  FILE *python = Peer("serve 10.20.0.2 18.5");
  ASSERT_NE(python, nullptr);
  ASSERT_EQ(Line(python), "listening\n");
  T_TEMP_vSetNetworkSource(SENSOR_TEMP1, 0x00123456);  // another unit's transducer
  U32 ip = 0;
  ASSERT_EQ(inet_pton(AF_INET, "10.20.0.2", &ip), 1);
  TempRegister(TRUE, ip, 0x00);  // channel 0, the server's transducer
  EXPECT_TRUE(temp::bUsingNetworkServer(0));
  EXPECT_EQ(Line(python), "request flag=1 user_data=0x0\n");
  EXPECT_EQ(Line(python), "sent\n");
  const auto shown = [](const char(&id)[5], float *pf) {
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchFloat(FCID(id), pf, &bValid, nullptr) && bValid;
  };
  float t = 0, w = 0;
  ASSERT_TRUE(TEST_bWaitUntil([&] {
    ServeMailbox();
    return shown("ITMT", &t) && shown("ITMP", &w);
  })) << "the server's temperature never arrived";
  EXPECT_FLOAT_EQ(t, 18.5f);
  EXPECT_FLOAT_EQ(w, 18.5f);
  dbtest::g_tNow += 14;
  EXPECT_TRUE(shown("ITMP", &w));
  dbtest::g_tNow += 1;
  EXPECT_FALSE(shown("ITMT", &t)) << "the server stopped 15 s ago";
  EXPECT_FALSE(shown("ITMP", &w));
  T_TEMP_vUnregisterForAllNetworkData();
  EXPECT_EQ(pclose(python), 0);
}

}  // namespace
