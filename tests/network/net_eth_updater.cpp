// Accessory updates over a network (root): this unit in a namespace of its
// own with its service-location agent and a card slot in a board root; the
// accessories in a second namespace, written in Python: a gateway announcing
// "service:ethacc.quorvalen:VVVV:..." and fetching its file over TCP 50001,
// and an autopilot part over TCP 50945. The updater's steps are driven from
// this thread; every wait of the unit is short here, so that a silent peer
// ends an attempt in moments.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_task.h"
#include "LSVC/l_path.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "keyboard/u_keyboard.h"
#include "mbox_id.h"
#include "net_namespace.h"
#include "net_slp.h"
#include "network/slp.h"
#include "network/t_eth_updater.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "t_eth_updater_private.h"
#include "test_tasks.h"

namespace {

std::vector<U8> UpdateFile(U32 magic, U32 version, size_t size) {
  std::vector<U8> d(size);
  for (size_t i = 0; i < size; ++i) d[i] = static_cast<U8>(i * 13 + 5);
  std::memcpy(d.data() + 8, "XYZZY", 5);
  for (int i = 0; i < 4; ++i) d[13 + i] = static_cast<U8>(magic >> (8 * i));
  std::memcpy(d.data() + 32, "@V@e@r@\0", 8);
  for (int i = 0; i < 4; ++i) d[40 + i] = static_cast<U8>(version >> (8 * i));
  return d;
}

U32 Sum(const std::vector<U8> &d) {
  U32 s = 0;
  for (U8 b : d) s += b;
  return s;
}

class UpdaterNet : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for network namespaces";
    peer_ = "vupd" + std::to_string(getpid());
    ASSERT_TRUE(NetAddPeerNamespace(peer_));
    agent_ = NetStartAgent();
    ASSERT_GT(agent_, 0);
    char dir[] = "/tmp/velmar-updnet-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    std::system(("mkdir -p " + root_ + "/mnt/mmc0").c_str());
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(CCST, STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_ETH_UPDATER_vSetSleep([](S32) {});
    T_ETH_UPDATER_vSetWaits(8000, 2000, 1000);
    T_ETH_UPDATER_vInit();
  }
  void TearDown() override {
    L_CLOCK_vRun();
    T_ETH_UPDATER_vResetState();
    T_ETH_UPDATER_vSetSleep(nullptr);
    while (RTXCMSG *p = L_MBOX_Receive(M_ETHUPDATE)) H_MEMORY_vDumpMail(p);
    for (NET_CHILD *c : {&accessory_}) NetEnd(*c);
    NetStop(announcer_);
    NetStop(agent_);
    if (!root_.empty()) std::system(("rm -rf " + root_).c_str());
    unsetenv("VELMAR_ROOT");
    L_PATH_vReset();
    if (!peer_.empty()) NetRemovePeerNamespace(peer_);
  }
  void Card(const std::vector<U8> &file) {
    FILE *f = std::fopen((root_ + "/mnt/mmc0/UPDATE.BIN").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvMalloc(sizeof(MESSAGE_NEW_DATA)));
    std::memset(static_cast<void *>(m), 0, sizeof *m);
    m->Header.Cmd = CMD_ID_NEW_DATA;
    m->FourCharId = FCID("CSD0");
    m->dbValue.u32Val = TRUE;
    m->bValid = TRUE;
    T_ETH_UPDATER_vHandleMessage(&m->Header);
  }
  // The gateway announces itself with its version.
  void Announce(U32 version) {
    char url[96];
    std::snprintf(url, sizeof url, "service:ethacc.quorvalen:%04u:gw://10.20.0.2", version);
    announcer_ = NetStartUntil({"python3", NetSourceFile("tests/network/slp_peer.py"), "serve", "eth0", "60", url, ""},
                               peer_, "ready");
    ASSERT_GT(announcer_, 0);
  }
  // The search for accessories on the unit's held clock, until the peer's
  // answer has moved the updater on (and, when that starts an update, its
  // service is registered with this unit's agent), however slowly a loaded
  // machine runs the peer. The search's other rounds, whose answers change
  // nothing here, then run on a fast clock.
  static void LookForClients() {
    constexpr U32 kFast = 20;
    L_CLOCK_vHold();
    std::atomic<bool> done{false};
    std::thread search([&] {
      T_ETH_UPDATER_vLookForClients();
      done = true;
    });
    while (!done && (T_ETH_UPDATER_eState() == SEARCHING ||
                     (T_ETH_UPDATER_eState() == UPDATING && !RegisteredWithTheAgent())))
      usleep(1000);
    L_CLOCK_vSetSpeedup(kFast);
    L_CLOCK_vRun();
    search.join();
    L_CLOCK_vSetSpeedup(1);
  }
  // Whether this unit's agent holds the update service, asked by unicast: the
  // agent answers that at once, found or not.
  static bool RegisteredWithTheAgent() {
    SLPHandle h = nullptr;
    if (SLPOpen("en", SLP_FALSE, &h) != SLP_OK) return false;
    bool found = false;
    if (SLPAssociateIP(h, "127.0.0.1") == SLP_OK) {
      SLPFindSrvs(
          h, "service:ethhost.quorvalen", nullptr, nullptr,
          [](SLPHandle, const char *url, unsigned short, SLPError err, void *cookie) -> SLPBoolean {
            if (err == SLP_OK && url != nullptr) *static_cast<bool *>(cookie) = true;
            return SLP_TRUE;
          },
          &found);
    }
    SLPClose(h);
    return found;
  }
  // What the accessory's side finds of the unit's update service.
  std::vector<std::string> UpdateServices() {
    std::vector<std::string> out;
    std::string lines = NetSlpPeer(peer_, "find eth0 service:ethhost.quorvalen");
    for (size_t at = 0; (at = lines.find("url ", at)) != std::string::npos;) {
      const size_t end = lines.find('\n', at);
      out.push_back(lines.substr(at + 4, end - at - 4));
      at = end;
    }
    return out;
  }
  void StartAccessory(const std::string &packet, const std::string &fault = "") {
    std::vector<std::string> argv = {"python3", NetSourceFile("tests/network/accessory_peer.py"), "accessory",
                                     "10.20.0.1", packet};
    if (!fault.empty()) argv.push_back(fault);
    accessory_ = NetSpawn(argv, peer_);
  }
  // One serving tick with the unit's clock held: the unit's waits for the
  // accessory (its connection, each answer) end by what the accessory does,
  // however slowly a loaded machine runs it.
  void Serve() {
    L_CLOCK_vHold();
    T_ETH_UPDATER_vHandleTimer();
    L_CLOCK_vRun();
  }
  // The autopilot part started once port 50945 is open; TRUE once its
  // connection waits there (FALSE when it ended first).
  bool StartAutopilot(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {"python3", NetSourceFile("tests/network/accessory_peer.py"), "autopilot",
                                     "10.20.0.1"};
    argv.insert(argv.end(), args.begin(), args.end());
    accessory_ = NetSpawn(argv, peer_);
    pollfd p[2] = {{s_updater.autopilotListen, POLLIN, 0}, {fileno(accessory_.out), POLLIN, 0}};
    while (poll(p, 2, -1) < 0) {
    }
    return (p[0].revents & POLLIN) != 0;
  }
  // The waiting part taken and served as the task does between ticks, with
  // the unit's clock held so that only the part's answers move it on.
  void ServeAutopilot() {
    L_CLOCK_vHold();
    T_ETH_UPDATER_vTakeWaitingAutopilot();
    L_CLOCK_vRun();
  }
  // A wait for an accessory with the unit's clock held: once `reached` has
  // seen the unit at its wait, the clock goes on a step of `stepMs` at a time,
  // each run to its end, until the attempt ends (100 steps at most). Whether it
  // ended, with the attempt's answer.
  std::pair<bool, BOOLEAN> ConnectionInSteps(U32 stepMs, const std::function<void()> &reached) {
    L_CLOCK_vHold();
    std::atomic<bool> done{false};
    BOOLEAN served = FALSE;
    std::thread attempt([&] {
      served = T_ETH_UPDATER_vHandleConnection();
      done = true;
    });
    reached();
    for (int i = 0; i < 100 && !done; ++i) {
      const U64 to = L_CLOCK_qwGetTimeInMillis() + stepMs;
      L_CLOCK_vStep(stepMs * 1000000ull);
      while (!done && (L_CLOCK_qwGetTimeInMillis() < to || !L_CLOCK_bHeld())) usleep(1000);
    }
    const bool ended = done;
    L_CLOCK_vRun();
    attempt.join();
    return {ended, served};
  }
  // The accessory's lines until it ends ("done ..." or "closed").
  std::vector<std::string> AccessoryLines() {
    std::vector<std::string> lines;
    char buf[256];
    while (std::fgets(buf, sizeof buf, accessory_.out) != nullptr) {
      std::string l(buf);
      if (!l.empty() && l.back() == '\n') l.pop_back();
      lines.push_back(l);
      if (l.rfind("done", 0) == 0 || l == "closed") break;
    }
    return lines;
  }
  std::string peer_, root_;
  pid_t agent_ = -1, announcer_ = -1;
  NET_CHILD accessory_;
};

// A newer file is pushed at once: announced, fetched in packets of the size
// the accessory asks for, and the announcement withdrawn afterwards.
TEST_F(UpdaterNet, ANewerFileIsPushedAtOnceInPacketsOfTheAccessorysSize) {
  const auto file = UpdateFile(110, 1200, 3000);
  Card(file);
  Announce(1000);
  LookForClients();
  ASSERT_EQ(T_ETH_UPDATER_eState(), UPDATING);
  const auto services = UpdateServices();
  ASSERT_EQ(services.size(), 1u);
  char want[96];
  std::snprintf(want, sizeof want, "service:ethhost.quorvalen:1200:00003000:%08x:4d425ce7://10.20.0.1,50001",
                static_cast<unsigned>(T_ETH_UPDATER_psRow(NMEA2K)->crcVal));
  EXPECT_EQ(services[0], want);
  StartAccessory("1024");
  Serve();
  EXPECT_EQ(AccessoryLines(),
            (std::vector<std::string>{"cmd WSWU 1200", "cmd RPKS 0", "cmd WSWS 3000", "cmd WSWS 3000",
                                      "cmd WTIM 1292976000", "cmd WSWD 0", "packet 1024", "packet 1024", "packet 952",
                                      "cmd RSTA 0", "done 3000 " + std::to_string(Sum(file))}));
  EXPECT_EQ(T_ETH_UPDATER_eState(), FINISHED_UPDATING);
  EXPECT_EQ(T_ETH_UPDATER_s8Registered(), 0);
  EXPECT_TRUE(UpdateServices().empty()) << "the announcement is withdrawn";
}

// Packet sizes outside 1,024 to 1,048,575 end the attempt; the unit keeps
// waiting for the next one; a packet answered "NAK " goes again.
TEST_F(UpdaterNet, AWrongPacketSizeEndsTheAttemptAndARefusedPacketGoesAgain) {
  Card(UpdateFile(110, 1200, 3000));
  Announce(1000);
  LookForClients();
  ASSERT_EQ(T_ETH_UPDATER_eState(), UPDATING);
  for (const char *size : {"1023", "1048576"}) {
    SCOPED_TRACE(size);
    StartAccessory(size);
    Serve();
    const auto lines = AccessoryLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "closed");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "cmd WSWS 3000"), 0);
    EXPECT_EQ(T_ETH_UPDATER_eState(), UPDATING) << "waiting for the next attempt";
    NetEnd(accessory_);
  }
  // Refused again and again: a few resends, then the attempt ends.
  StartAccessory("1024", "nakall");
  Serve();
  auto refused = AccessoryLines();
  EXPECT_EQ(std::count(refused.begin(), refused.end(), "refused 1024"), 6) << "the packet and five resends";
  EXPECT_EQ(refused.back(), "closed");
  EXPECT_EQ(T_ETH_UPDATER_eState(), UPDATING);
  NetEnd(accessory_);
  StartAccessory("1024", "nak");
  Serve();
  const auto lines = AccessoryLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "refused 1024"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "packet 1024"), 2);
  EXPECT_EQ(T_ETH_UPDATER_eState(), FINISHED_UPDATING);
}

// An accessory that falls silent ends the attempt within the reply time; one
// that does not come ends the wait for a connection.
TEST_F(UpdaterNet, ASilentAccessoryDoesNotHoldTheTask) {
  T_ETH_UPDATER_vSetWaits(500, 300, 300);
  Card(UpdateFile(110, 1200, 3000));
  Announce(1000);
  LookForClients();
  ASSERT_EQ(T_ETH_UPDATER_eState(), UPDATING);
  const auto nobody = ConnectionInSteps(500, [] {});
  EXPECT_TRUE(nobody.first) << "nobody connects: the wait ends in the unit's time";
  EXPECT_FALSE(nobody.second);
  T_ETH_UPDATER_vSetWaits(8000, 300, 300);
  StartAccessory("1024", "silent");
  // The accessory has had the packet size asked for: the unit waits for its next answer.
  const auto silent = ConnectionInSteps(300, [this] { NetReadUntil(accessory_, "cmd RPKS 0"); });
  EXPECT_TRUE(silent.first) << "the wait for its answer ends in the unit's time";
  EXPECT_FALSE(silent.second);
  EXPECT_EQ(T_ETH_UPDATER_eState(), UPDATING);
}

// An older file goes only after the question is confirmed, announced as
// version 9999 so that the accessory takes it.
TEST_F(UpdaterNet, AnOlderFileIsPushedAfterTheQuestion) {
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), 10, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  Card(UpdateFile(110, 900, 2048));
  Announce(1000);
  LookForClients();
  ASSERT_EQ(T_ETH_UPDATER_eState(), QUERYING);
  auto *k = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
  std::memset(static_cast<void *>(k), 0, sizeof *k);
  k->header.Cmd = CMD_ID_KEY_CHANGE;
  k->key = KEY_BIT_CURSOR;
  k->state = KEY_DOWN;
  k->cursor = CURSOR_EAST;
  T_ETH_UPDATER_vHandleMessage(&k->header);
  ASSERT_EQ(T_ETH_UPDATER_eState(), UPDATING);
  StartAccessory("1024");
  Serve();
  const auto lines = AccessoryLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "cmd WSWU 9999");
  EXPECT_EQ(lines.back().substr(0, 9), "done 2048");
  while (RTXCMSG *p = L_MBOX_Receive(10)) H_MEMORY_vDumpMail(p);
}

// The autopilot's controller: 1,536 bytes in three 512-byte pieces, each
// acknowledged, after a part that asked the unit to wait.
TEST_F(UpdaterNet, TheAutopilotPartReceivesItsFileInPiecesOf512Bytes) {
  T_ETH_UPDATER_vSetWaits(8000, 2000, 500);  // the part's eight WAITs take longer than one wait
  const auto file = UpdateFile(346, 200, 1536);
  Card(file);
  T_ETH_UPDATER_vHandleTimer();  // announces the service and opens the port
  ASSERT_TRUE(T_ETH_UPDATER_bWatchAutopilotPort());
  ASSERT_TRUE(StartAutopilot({"C", "100", "8"}));
  ServeAutopilot();
  EXPECT_EQ(T_ETH_UPDATER_eState(), FINISHED_UPDATING);
  std::vector<std::string> lines;
  char buf[128];
  while (std::fgets(buf, sizeof buf, accessory_.out) != nullptr) {
    std::string l(buf);
    l.pop_back();
    lines.push_back(l);
    if (l.rfind("received", 0) == 0 || l == "closed") break;
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"send_sw 1536 C", "piece 512", "piece 512", "piece 512", "end",
                                             "received 1536 " + std::to_string(Sum(file))}));
  EXPECT_EQ(T_ETH_UPDATER_psRow(KR2C)->pFile, nullptr) << "the row no longer holds the file";
}

// A part that breaks the connection instead of answering the end of the file
// has not got it.
TEST_F(UpdaterNet, ABrokenConnectionAfterTheEndOfTheFileIsAFailure) {
  Card(UpdateFile(346, 200, 1024));
  T_ETH_UPDATER_vHandleTimer();  // announces the service and opens the port
  ASSERT_TRUE(T_ETH_UPDATER_bWatchAutopilotPort());
  ASSERT_TRUE(StartAutopilot({"C", "100", "0", "noreply"}));
  ServeAutopilot();
  EXPECT_EQ(T_ETH_UPDATER_eState(), ERROR_UPDATING);
}

// A part that connects to port 50945 is taken by the running task's own wait,
// not at its next tick: with the tick put off for an hour, the part is served.
TEST_F(UpdaterNet, AnAutopilotPartIsTakenBetweenTicks) {
  constexpr TASK kUpdaterTask = 63;
  const auto file = UpdateFile(346, 200, 1024);
  Card(file);
  T_ETH_UPDATER_vHandleTimer();  // announces the service and opens the port
  ASSERT_TRUE(T_ETH_UPDATER_bWatchAutopilotPort());
  T_ETH_UPDATER_vTimer(3600000, 0);
  ASSERT_EQ(TEST_s32StartTask(kUpdaterTask, T_ETH_UPDATER_vRun), 0);
  struct END {
    ~END() {
      L_TASK_Terminate(kUpdaterTask);
      EXPECT_TRUE(TEST_bWaitTaskEnded(kUpdaterTask));
    }
  } end;
  accessory_ = NetSpawn(
      {"python3", NetSourceFile("tests/network/accessory_peer.py"), "autopilot", "10.20.0.1", "C", "100", "0"}, peer_);
  // The part gives up after 30 s without an answer, so the read ends.
  std::string last;
  char buf[128];
  while (std::fgets(buf, sizeof buf, accessory_.out) != nullptr) {
    last = buf;
    if (last.rfind("received", 0) == 0 || last.rfind("closed", 0) == 0 || last.rfind("no ack", 0) == 0) break;
  }
  EXPECT_EQ(last, "received 1024 " + std::to_string(Sum(file)) + "\n");
}

}  // namespace
