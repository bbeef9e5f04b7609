// The radar master against a scanner simulator in a network namespace of its
// own: the unit's namespace holds "eth0" and the alias "eth0:serv"; the
// scanner answers on UDP 10001. A standby status brings the default set-up,
// the presets and the transmission set-up to the scanner and the radar to
// READY; a model answer 10 loads the MDS10 gain table and sends its gain.
// Sweeps from the scanner become the picture of the radar view; a client unit
// in the scanner's namespace registers, gets every current value and then the
// sweeps on the radar group.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "sema_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "net_namespace.h"
#include "net_tasks.h"
#include "scanner_peer.h"
#include "network/sudp.h"
#include "network/t_ethernet.h"
#include "radar/t_radar.h"
#include "radar/t_radar_data.h"
#include "radar/t_radar_server.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "t_radar_private.h"
#include "test_surface.h"
#include "test_tasks.h"

namespace {

class RadarScanner : public ::testing::Test {
 protected:
  std::string peer = "velmar-radar-" + std::to_string(getpid());
  int fd = -1;

  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
    ASSERT_TRUE(NetAddPeerNamespace(peer));
    ASSERT_EQ(std::system("ip addr add 10.20.0.9/24 dev eth0 label eth0:serv && ip route add default dev eth0"), 0);
    fd = scannerpeer::Open(peer);
    ASSERT_GE(fd, 0);

    H_DATABASE_vInit();
    H_DATABASE_bUpdateValueU32(CCST, STATE_NORMAL_RUN, 2);
    ASSERT_TRUE(NetStartMessageTasks());
    ASSERT_EQ(TEST_s32StartTask(59, T_RADAR_SERVER_vMain), 0);
    ASSERT_TRUE(TEST_bWaitUntil([] {
      U32 v = 0;
      return H_DATABASE_bFetchU32(FCID("TRDS"), &v, nullptr, nullptr) == TRUE;
    }));
    auto *run = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    std::memset(static_cast<void *>(run), 0, sizeof *run);
    run->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_GE(L_MBOX_Send(M_RADAR_SERVER, &run->msghdr, 3, 0), 0);
  }

  void TearDown() override {
    if (fd >= 0) close(fd);
    NetRemovePeerNamespace(peer);
  }

  void Answer(const std::vector<U8> &d) { ASSERT_TRUE(scannerpeer::Answer(fd, d)); }

  // The server's socket comes up with its run-system message: say standby
  // until it answers (bounded); the first datagrams it sent.
  // The master answers once its radar task runs, which under the sanitizers
  // on a busy machine took more than five seconds: up to twenty are given.
  std::vector<std::string> Standby() {
    std::vector<std::string> got;
    for (int i = 0; i < 200 && got.empty(); ++i) {
      Answer(scannerpeer::StandbyStatus());
      got = Receive(100, 1);
    }
    return got;
  }

  // The datagrams that reach the scanner within ms milliseconds.
  std::vector<std::string> Receive(int ms, size_t until) { return scannerpeer::Receive(fd, ms, until); }
};

}  // namespace

TEST_F(RadarScanner, StandbyScannerIsSetUpAndModelTenLoadsItsTables) {
  std::vector<std::string> got = Standby();
  ASSERT_FALSE(got.empty()) << "the master never answered";
  const auto rest = Receive(3000, 51 - got.size());
  got.insert(got.end(), rest.begin(), rest.end());
  ASSERT_GE(got.size(), 51u);
  EXPECT_EQ(got[0], "26 A0 02 00 0D");
  EXPECT_EQ(got[13], "26 FC 01 0D");
  EXPECT_EQ(got[14], "26 A9 11 0D");
  EXPECT_EQ(got[17], "26 72 FF 0D");
  EXPECT_EQ(got[19], "26 81 0B 0D");
  EXPECT_EQ(got[50], "26 9C 00 00 00 00 0D");
  ASSERT_TRUE(TEST_bWaitUntil([] {
    U32 v = 0;
    return H_DATABASE_bFetchU32(FCID("CRSE"), &v, nullptr, nullptr) && v == RADAR_STATE_READY;
  }));

  Answer({0x23, 0x72, 10, 0x0D});
  bool gain = false;
  for (const auto &d : Receive(3000, 1)) gain = gain || d == "24 47 C8 0D";
  EXPECT_TRUE(gain);
  for (U32 i = 0; i < 17; ++i) {
    U32 v = 0;
    H_DATABASE_bFetchU32(U_RADAR_fcidGainItem(i), &v, nullptr, nullptr);
    EXPECT_EQ(v, 200u) << i;
  }
}

// Sweeps of echo 5 on lines 0-255, samples 100-200, reach the radar view:
// the upper-right quarter ring of radii 100-200 around the boat is drawn in
// the echo colour, the other quarters are not.
TEST_F(RadarScanner, SweepsShowAsTheRadarPicture) {
  ASSERT_FALSE(Standby().empty()) << "the master never answered";
  ASSERT_EQ(TEST_s32StartTask(58, T_RADAR_DATA_vMain), 0);
  ASSERT_EQ(TEST_s32StartTask(57, T_RADAR_vMain), 0);
  ASSERT_TRUE(TEST_bWaitUntil([] {
    U32 a = 0, b = 0;
    return H_DATABASE_bFetchU32(FCID("TRDD"), &a, nullptr, nullptr) &&
           H_DATABASE_bFetchU32(FCID("TRDR"), &b, nullptr, nullptr);
  }));
  H_DATABASE_bUpdateEverythingFloat(FCID("CRRG"), 1.0f, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SRRI"), 4, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(CVEW, RADAR_VIEW_PRIORITY, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  std::vector<U8> d = scannerpeer::SweepDatagram(0, true);
  BOOLEAN toggle = FALSE;
  H_DATABASE_bFetchBoolean(FCID("CRDR"), &toggle, nullptr, nullptr);
  for (U32 first = 0; first < 256; first += 4) {
    d[42] = static_cast<U8>(first);
    d[43] = static_cast<U8>(first >> 8);
    Answer(d);
  }
  // Two pictures later every sweep is in the picture the radar task copied.
  for (int n = 0; n < 2; ++n) {
    ASSERT_TRUE(TEST_bWaitUntil([&toggle] {
      BOOLEAN t = toggle;
      return H_DATABASE_bFetchBoolean(FCID("CRDR"), &t, nullptr, nullptr) && t != toggle;
    }));
    toggle = !toggle;
  }
  // The copy holds the last datagram's sweeps too (line 253 feeds the pixel
  // at radius 150 just north of east): on a loaded machine the datagrams can
  // still be arriving when the first pictures are copied.
  ASSERT_TRUE(TEST_bWaitUntil([] {
    return radar::s_RadarImageData[(511 + 100) * 1024 + 511 + 100] == 5 &&
           radar::s_RadarImageData[(511 + 150) * 1024 + 511 + 2] == 5;
  }));
  Surface s(800, 480, 0);
  WINDOW_SPECIFICATION w{};
  w.currentLayer = RADAR_VIEW_PRIORITY;
  w.drawWindowType = SPLIT_FULL_WINDOW;
  w.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  T_RADAR_vDrawView(&s.bm, &w);
  int echo[4], all[4];
  scannerpeer::EchoQuarters(s, 0xFFE2, echo, all);
  EXPECT_GT(echo[0] * 2, all[0]);
  for (int q = 1; q < 4; ++q) EXPECT_LT(echo[q] * 50, all[q]) << q;
  CheckScreen(s.bm, "radar", "picture_from_scanner");
}

namespace {

// One line of the client peer's output ("" once it has ended).
std::string Line(FILE *f) {
  char b[256];
  if (std::fgets(b, sizeof b, f) == nullptr) return "";
  std::string l(b);
  if (!l.empty() && l.back() == '\n') l.pop_back();
  return l;
}

}  // namespace

// A client unit registers over TCP: it gets the 54 current values, the radar
// state first and the gain table last, and from then on the scanner's sweeps
// reach it unchanged on the radar group.
TEST_F(RadarScanner, SweepsReachARegisteredClientOnTheGroup) {
  ASSERT_FALSE(Standby().empty()) << "the master never answered";
  L_MBOX_DefineSema(M_SUDPOUT, SEMA_MBOX_SUDPOUT);
  ASSERT_EQ(TEST_s32StartTask(56, T_SUDP_OUT_vMain), 0);
  U32 group = 0;
  T_ETHERNET_vGetMulticastIpAddress(RADAR_SOURCE, &group);
  char text[INET_ADDRSTRLEN] = "";
  const in_addr a{group};
  ASSERT_NE(inet_ntop(AF_INET, &a, text, sizeof text), nullptr);
  ASSERT_EQ(std::string(text).rfind("239.1.", 0), 0u) << text;
  const char *src = std::getenv("VELMAR_SOURCE_DIR");
  const std::string cmd = "ip netns exec " + peer + " python3 " + (src != nullptr ? src : ".") +
                          "/tests/radar/radar_client_peer.py 10.20.0.2 10.20.0.1 " + text + " 0x1234";
  FILE *client = popen(cmd.c_str(), "r");
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(Line(client), "listening");
  EXPECT_EQ(Line(client), "registered");
  const bool registered = TEST_bWaitUntil([] { return T_RADAR_SERVER_u32ClientCount() == 1; });
  // Sweeps wait in the client's socket while it reads the current values.
  if (registered)
    for (U32 first = 0; first < 16; first += 4) Answer(scannerpeer::SweepDatagram(first));
  EXPECT_EQ(Line(client), "settings 54 first=CRSE last=SG16");
  EXPECT_EQ(Line(client), "multicast 1068 7b00000000000000");
  EXPECT_EQ(pclose(client), 0);
  EXPECT_TRUE(registered);
}
