// The link end to end in a private network namespace: the link task runs as
// the unit runs it (its mailbox, its one-second timer on the unit's clock, its
// announcement through velmar-slpd), with a card in slot 0. A small autopilot
// of the test's own (the message header and bodies written by hand from the
// wire format; its cipher, its check of every encrypted body and its Mercator
// a Python program of pycryptodome's) finds the service, registers from a second
// address, is queried and initialised, gets the first-time configuration,
// authenticates, receives the encrypted navigation synchronisation command,
// reports, locks its propeller, sends screenshots in parts, and falls silent.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "card_task.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel.h"
#include "korvel/t_korvel_msgs.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "LSVC/l_utils.h"
#include "system_state.h"
#include "korvel_wire.h"
#include "korvel_sent.h"
#include "net_namespace.h"
#include "net_slp.h"
#include "net_tasks.h"
#include "sema_id.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"

namespace {

using korvelwire::Bytes;
using korvelwire::cbc;
using korvelwire::get32;
using korvelwire::hex;
using korvelwire::hexOf;
using korvelwire::kPilotIp;
using korvelwire::kPilotPort;
using korvelwire::kUnitIp;
using korvelwire::message;
using korvelwire::opened;
using korvelwire::put32;
using korvelwire::python;
using korvelwire::record;
constexpr TASK kKorvelTask = 68;

// A position in 1/6,000,000 degree as Mercator metres.
POINT mercatorOf(S32 x, S32 y) {
  POINT p{};
  EXPECT_EQ(std::sscanf(python("mercator " + std::to_string(x) + " " + std::to_string(y)).c_str(), "%d %d", &p.x, &p.y),
            2);
  return p;
}

// A hold left alone runs on by itself after a minute of real time, which a
// test under the sanitizers on a loaded machine outlasts: while the clock
// stands, the test holds it anew each time it looks at the unit.
void KeepHeld() {
  if (L_CLOCK_bHeld() != FALSE) L_CLOCK_vHold();
}

// TEST_bWaitUntil sleeps on the unit's clock, which stands while the test
// holds it: this polls a condition in real time instead (every millisecond,
// at most nMillis: some 30 s unless told, which only a failure takes).
bool WaitFor(const std::function<bool()> &pred, int nMillis = 30000) {
  for (int i = 0; i < nMillis; ++i) {
    if (pred()) return true;
    KeepHeld();
    poll(nullptr, 0, 1);
  }
  return pred();
}

struct RECEIVED {
  U32 id = 0;
  Bytes body;
};

// The autopilot's own record encoded as the message layer encodes it.
template <typename T>
Bytes encoded(T &v, const G_DATA_TYPE &t) {
  void *pOut = nullptr;
  int nRemaining = 0, nSize = 0;
  const int n = t.pfSerialize(&v, &pOut, &nRemaining, &nSize, &t);
  EXPECT_GT(n, 0);
  Bytes b;
  if (n > 0) b.assign(static_cast<U8 *>(pOut), static_cast<U8 *>(pOut) + n);
  if (pOut != nullptr) H_MEMORY_vFree(pOut);
  return b;
}

// The result a track reply carries, read with the message layer's decoder
// and, from the record the autopilot's side opens, its version word 1 and
// its flags word; with points (more than the 84 bytes of the record without
// them) a reply is no answer.
U32 trackResult(const Bytes &key, const Bytes &body) {
  const Bytes inner = opened(key, body);
  EXPECT_EQ(inner.size(), 84u);
  if (inner.size() < 8) return 0;
  EXPECT_EQ(get32(inner.data()), 1u);
  Bytes b = body;
  void *pv = nullptr;
  int nRemaining = static_cast<int>(b.size()), nSize = 0;
  if (DT_KRVL_U_WAKELINE.pfDeserialize(&pv, b.data(), &nRemaining, &nSize, &DT_KRVL_U_WAKELINE) < 0 || pv == nullptr) {
    return 0;
  }
  const U32 u32Flags = static_cast<GMSG_KRVL_U_WAKELINE *>(pv)->u32commFlags;
  DT_KRVL_U_WAKELINE.pfDeallocate(pv, TRUE, &DT_KRVL_U_WAKELINE);
  EXPECT_EQ(get32(inner.data() + 4), u32Flags);
  return u32Flags;
}

std::vector<std::string> filesIn(const std::string &dir) {
  std::vector<std::string> v;
  for (const auto &e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
  return v;
}

// The record of the one file in a flash directory (an 8-byte header, then
// the record); false when there is not exactly one file of that size.
template <typename T>
bool onlyRecordIn(const std::string &dir, T *pOut) {
  const auto names = filesIn(dir);
  EXPECT_EQ(names.size(), 1u) << dir;
  if (names.size() != 1) return false;
  std::ifstream f(dir + "/" + names[0], std::ios::binary);
  const Bytes b((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(b.size(), 8u + sizeof(T)) << dir;
  if (b.size() != 8u + sizeof(T)) return false;
  std::memcpy(pOut, b.data() + 8, sizeof(T));
  return true;
}

class KorvelLink : public CardTask {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
    ASSERT_TRUE(NetAddEth0("10.20.0.1/24"));
    ASSERT_EQ(std::system("ip addr add 10.20.0.2/24 dev eth0"), 0);
    agent_ = NetStartAgent();
    ASSERT_GT(agent_, 0) << "velmar-slpd did not start";
    CardTask::SetUp();
    card_ = Card("c");
    Insert(0, "c");
    Start();
    ASSERT_TRUE(Mounted(0));
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_bUpdateValueU32(FCID("IDTM"), 5000, P_NORMAL);
    ASSERT_TRUE(NetStartMessageTasks());
    // The unit's time moves only as the test steps it.
    L_CLOCK_vSetSpeedup(50);
    L_CLOCK_vHold();
    ASSERT_EQ(TEST_s32StartTask(kKorvelTask, T_KORVEL_vMain), 0);
    ASSERT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_MBOX_KORVEL) == kKorvelTask; }));
    auto *run = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    *run = GENERIC_MESSAGE{};
    run->Cmd = CMD_ID_RUN_SYSTEM;
    L_MBOX_Send(M_KORVEL, &run->msghdr, NORMAL_PRIORITY, 0);

    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(kPilotPort);
    inet_pton(AF_INET, kPilotIp, &a.sin_addr);
    ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener_, 4), 0);
    sockaddr_in u{};
    u.sin_family = AF_INET;
    u.sin_port = htons(50944);
    inet_pton(AF_INET, kUnitIp, &u.sin_addr);
    a.sin_port = 0;
    // The link task has taken the run command and its one-second timer runs
    // before the clock moves, so that every step of a second ends on a tick.
    ASSERT_TRUE(WaitFor([] {
      TIMER_INFO *pTimer = korvel_detail::s_link.s_pKorvelTimer;
      return pTimer != nullptr && L_TIMER_GetRemaining(pTimer) > 0;
    })) << "the link's timer did not start";
    // A tick announces the service and opens its port (the first one the
    // agent answers: a few seconds at most).
    bool bRegistered = false;
    for (int s = 0; s < 5 && !bRegistered; ++s) {
      L_CLOCK_vStep(1000000000u);
      bRegistered = WaitFor(
          [] {
            return L_CLOCK_bHeld() != FALSE && korvel_detail::s_link.s_bServiceRegistered != FALSE &&
                   L_SEMA_GetWaitingTaskID(SEMA_TIMER_KORVEL) == kKorvelTask;
          },
          5000);
    }
    ASSERT_TRUE(bRegistered) << "the service was not announced";
    out_ = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(bind(out_, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(connect(out_, reinterpret_cast<sockaddr *>(&u), sizeof u), 0) << "the link's port did not open";
  }

  void TearDown() override {
    L_CLOCK_vRun();
    NetStop(agent_);
    if (!card_.empty()) CardTask::TearDown();
  }

  // One second of the unit's time, which ends on the link task's tick; back
  // once the tick shows (ticked) and the task waits again. The task waits on
  // its timer's semaphore before its tick as after it, so only the tick's
  // effect tells that it has come: a test that stepped on before then made
  // the timer merge two expiries into one tick on a loaded machine.
  static void Second(const std::function<bool()> &ticked) {
    L_CLOCK_vStep(1000000000u);
    ASSERT_TRUE(WaitFor([&] {
      return L_CLOCK_bHeld() != FALSE && ticked() && L_SEMA_GetWaitingTaskID(SEMA_TIMER_KORVEL) == kKorvelTask;
    })) << "no tick at " << L_CLOCK_qwGetTimeInMillis() << " ms";
  }

  void Send(U32 id, const Bytes &body) {
    const Bytes m = message(id, body);
    ASSERT_EQ(write(out_, m.data(), m.size()), static_cast<ssize_t>(m.size()));
  }

  // Reads what the unit sends (on its own connections or back on ours) for
  // one short round, and passes what the link task mails the card task on.
  void Pump() {
    KeepHeld();
    while (RTXCMSG *p = L_MBOX_Receive(M_MMC)) T_MMC_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
    std::vector<pollfd> fds{{listener_, POLLIN, 0}, {out_, POLLIN, 0}};
    for (int s : in_) fds.push_back({s, POLLIN, 0});
    poll(fds.data(), fds.size(), 25);
    if ((fds[0].revents & POLLIN) != 0) in_.push_back(accept(listener_, nullptr, nullptr));
    for (size_t i = 1; i < fds.size(); ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      U8 h[72];
      if (!korvelwire::readAll(fds[i].fd, h, 72)) {
        ++closed_;
        if (i >= 2) in_.erase(in_.begin() + static_cast<long>(i - 2));
        if (i == 1) out_ = -1;
        close(fds[i].fd);
        return;
      }
      RECEIVED r{get32(h + 4), Bytes(get32(h + 12))};
      if (!r.body.empty() && !korvelwire::readAll(fds[i].fd, r.body.data(), r.body.size())) continue;
      got_.push_back(r);
    }
  }

  // The first message with that id (and body) not taken yet (bounded: 1,200
  // rounds, some 30 s of real time, which only a failure takes).
  RECEIVED Expect(U32 id, const std::function<bool(const Bytes &)> &body = nullptr) {
    for (int round = 0; round < 1200; ++round) {
      for (size_t i = 0; i < got_.size(); ++i) {
        if (got_[i].id != id || (body && !body(got_[i].body))) continue;
        RECEIVED r = got_[i];
        got_.erase(got_.begin() + static_cast<long>(i));
        return r;
      }
      Pump();
    }
    ADD_FAILURE() << "no message 0x" << std::hex << id;
    return {0, Bytes(64)};
  }


  std::vector<std::string> Screenshots() const {
    std::vector<std::string> names;
    if (!std::filesystem::exists(card_ + "/KORVEL")) return names;
    for (const auto &e : std::filesystem::directory_iterator(card_ + "/KORVEL")) names.push_back(e.path().string());
    return names;
  }

  // Registration, motor initialisation, the first-time configuration,
  // authentication and the navigation synchronisation (with the automatic
  // upload on: the start of the upload {39} instead); the data key.
  Bytes Connect(bool bAutoUpload = false) {
    Bytes reg = record({0x02020000, kPilotPort});
    Send(GMSG_ID_KORVEL_REGISTER, reg);
    EXPECT_EQ(get32(Expect(GMSG_ID_KORVEL_REGISTER_ACK).body.data()), 0x0202u);
    // The software queries, the motor's first and the controller's second.
    const RECEIVED r1 = Expect(GMSG_ID_KORVEL_SWUPDATE), r2 = Expect(GMSG_ID_KORVEL_SWUPDATE);
    EXPECT_EQ(r1.body.at(5), 'R');
    EXPECT_EQ(r2.body.at(5), 'C');
    Expect(GMSG_ID_KRVL_MOTOR_INIT);
    Send(GMSG_ID_KRVL_MOTORINIT_ACK, record({0, 0, 0}));  // time stamp, count, array count
    const RECEIVED push = Expect(GMSG_ID_KORVEL_STARTUP_CONFIG);
    EXPECT_EQ(push.body.size(), 16u + 17u * 12u);
    if (push.body.size() != 16u + 17u * 12u) return {};
    EXPECT_EQ(get32(push.body.data() + 8), 17u);
    const char *order[] = {"SWID", "SIID", "SIAA", "SIOC", "SINC", "SATO", "SLNG", "SDST", "SLTZ",
                           "SUDP", "SUDS", "SUTE", "SUSP", "SIDF", "SITF", "SIAP", "SIBT"};
    for (size_t i = 0; i < 17; ++i) {
      EXPECT_EQ(get32(push.body.data() + 16 + i * 12 + 4), FCID(order[i][0], order[i][1], order[i][2], order[i][3]))
          << order[i];
    }
    EXPECT_EQ(get32(push.body.data() + 16 + 16 * 12 + 8), 160934u);  // 'SIBT'
    EXPECT_TRUE(T_KORVEL_bIsUnitFound());

    // Authentication under the shared key 00 01 ... 1F.
    const Bytes dataKey = korvelwire::dataKey();
    Send(GMSG_ID_KORVEL_AUTH, korvelwire::authRequest());
    const Bytes answer = cbc(korvelwire::authKey(), Expect(GMSG_ID_KORVEL_AUTH).body, false);
    EXPECT_EQ(answer.size(), 48u);
    if (answer.size() != 48u) return {};
    EXPECT_EQ(get32(answer.data()), 8u);
    EXPECT_EQ(Bytes(answer.begin() + 16, answer.begin() + 32), dataKey);
    EXPECT_EQ(Bytes(answer.begin() + 32, answer.end()), hex("3ad77bb40d7a3660a89ecaf32466ef97"));

    // The configuration's acknowledgement brings the navigation synchronisation
    // {36, 1, 0}: the IV advanced by 11, the length 16, the command record
    // with its version word, and the old IV's bytes 2-15 as filler.
    Send(GMSG_ID_KORVEL_STARTUPCONFIG_ACK, record({}));
    const RECEIVED cmd = Expect(GMSG_ID_KORVEL_COMMAND);
    EXPECT_EQ(cmd.body.size(), 48u);
    const Bytes expected =
        hex(std::string("1200000000000000000000000000aabb" "1000" "01000000") +
            (bAutoUpload ? "27000000" "00000000" : "24000000" "01000000") +
            "00000000" "000000000000000000000000aabb");
    EXPECT_EQ(cbc(dataKey, cmd.body, false), expected);
    EXPECT_EQ(opened(dataKey, cmd.body), hex("01000000" + std::string(bAutoUpload ? "27000000" "00000000" : "24000000" "01000000") + "00000000"));
    return dataKey;
  }

  // The automatic upload after Connect(true): nTracks three-point tracks
  // answered with the results given, 12 waypoints answered 1, and the
  // encrypted end {40}, acknowledged and followed by the navigation
  // synchronisation {36, 1} the upload had put off.
  void Upload(const Bytes &dataKey, int nTracks, const std::vector<U32> &results) {
    std::vector<S32> pts;
    for (int i = 0; i < nTracks; ++i) {
      GMSG_KRVL_U_WAKELINE t = korvelUploadTrack(i, pts);
      Send(GMSG_ID_KORVEL_UPLOAD_WAKELINE, encoded(t, DT_KRVL_U_WAKELINE));
      EXPECT_EQ(trackResult(dataKey, Expect(GMSG_ID_KORVEL_UPLOAD_WL_ACK).body), results.at(i)) << i;
    }
    for (int i = 0; i < 12; ++i) {
      GMSG_KRVL_U_WAYPOINT w{};
      w.uName[0] = 'U';
      w.uName[1] = static_cast<U16>('A' + i);
      w.u8status = 1;
      w.s32coordX = -93 * 6000000;
      w.s32coordY = 45 * 6000000 + i * 6000;
      Send(GMSG_ID_KRVL_U_UPLOAD_WAYPT, encoded(w, DT_KRVL_U_WAYPOINT));
      EXPECT_EQ(get32(Expect(GMSG_ID_KORVEL_UPLOAD_WP_ACK).body.data() + 4), 1u) << i;
    }
    const Bytes plain = hex("0100000000000000000000000000aabb" "1000" "01000000" "28000000" "00000000" "00000000"
                            "000000000000000000000000aabb");
    Send(GMSG_ID_KORVEL_COMMAND, cbc(dataKey, plain, true));
    EXPECT_EQ(get32(Expect(GMSG_ID_KORVEL_ACK).body.data()), 1u);
    const RECEIVED sync = Expect(GMSG_ID_KORVEL_COMMAND);
    EXPECT_EQ(opened(dataKey, sync.body), hex("01000000" "24000000" "01000000" "00000000"));
  }

  pid_t agent_ = -1;
  std::string card_;
  int listener_ = -1, out_ = -1, closed_ = 0;
  std::vector<int> in_;
  std::vector<RECEIVED> got_;
};

TEST_F(KorvelLink, TheAutopilotConnectsWorksAndFallsSilent) {
  // The service is announced under the unit's address.
  const std::string found = NetSlpPeer("", "find eth0 service:Korvel.quorvalen");
  EXPECT_NE(found.find("url service:Korvel.quorvalen://10.20.0.1:50944"), std::string::npos) << found;
  EXPECT_NE(found.find("(SupportsStermon=true)"), std::string::npos) << found;

  Connect();

  // A report is answered: no depth, no water temperature.
  Bytes report;
  put32(report, 1);
  for (U8 b : {0, 0, 0, 1, 4, 90, 0}) report.push_back(b);
  Send(GMSG_ID_KORVEL_STATUS_REPORT, report);
  EXPECT_EQ(get32(Expect(GMSG_ID_KORVEL_STATUS_ACK).body.data()), 0x807F0FFFu);

  // A propeller lock-out withdraws the navigation permission and says so.
  Bytes lockout;
  put32(lockout, 0x00210001);
  Send(GMSG_ID_KORVEL_STATUS_CHANGE, lockout);
  const RECEIVED item = Expect(GMSG_ID_KORVEL_CONFIG_ITEM, [](const Bytes &b) {
    return b.size() == 16 && get32(b.data() + 8) == FCID("IPNE") && get32(b.data() + 12) == 0;
  });
  EXPECT_EQ(item.body.size(), 16u);

  // A 1,000-byte screenshot in parts lands on the card byte for byte; one
  // with a part missing does not.
  Bytes image(1000);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<U8>(i * 7 + 3);
  for (bool bGap : {false, true}) {
    Send(GMSG_ID_KORVEL_SCREENSHOT, record({0, 1000, 0}));
    for (U32 off = 0; off < 1000; off += 300) {
      if (bGap && off == 600) continue;
      const U32 n = std::min<U32>(300, 1000 - off);
      Bytes part = record({1, off, n});
      part.insert(part.end(), image.begin() + off, image.begin() + off + n);
      Send(GMSG_ID_KORVEL_SCREENSHOT, part);
    }
    Send(GMSG_ID_KORVEL_SCREENSHOT, record({2, 0, 0}));
    // A report after the parts: once it is answered the link task has handled them.
    Send(GMSG_ID_KORVEL_STATUS_REPORT, report);
    Expect(GMSG_ID_KORVEL_STATUS_ACK);
    Pump();
    const auto shots = Screenshots();
    ASSERT_EQ(shots.size(), 1u) << (bGap ? "with a gap" : "whole");
    std::ifstream f(shots[0], std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(f), {}), image);
  }

  // Silence: the link is lost and closed 19 to 22 s after the last report.
  const U64 last = L_CLOCK_qwGetTimeInMillis();
  U64 lost = 0;
  for (int s = 0; s < 30 && lost == 0; ++s) {
    // While the autopilot is found, each tick counts a second of silence.
    const U32 u32Silent = korvel_detail::s_link.s_u32TimeoutCounter;
    Second([u32Silent] { return korvel_detail::s_link.s_u32TimeoutCounter != u32Silent; });
    if (!T_KORVEL_bIsUnitFound()) lost = L_CLOCK_qwGetTimeInMillis();
  }
  ASSERT_NE(lost, 0u);
  EXPECT_GE(lost - last, 19000u);
  EXPECT_LE(lost - last, 22000u);
  U32 uf = 1;
  H_DATABASE_bFetchU32(FCID("IPUF"), &uf, nullptr, nullptr);
  EXPECT_EQ(uf, 0u);
  for (int round = 0; round < 1200 && closed_ == 0; ++round) Pump();
  EXPECT_GE(closed_, 1) << "the unit's connection to the autopilot stays open";
}

// The autopilot holds position at a point it names: the unit answers the
// announcement with 1 and takes the point as its Holdfix waypoint with the
// Holdfix icon; the user's "Cancel Korvel Navigation" (run here as the menu
// task runs it) reaches the autopilot as the encrypted stop of the hold {18}.
TEST_F(KorvelLink, TheAutopilotHoldsAndTheUnitCancels) {
  const Bytes dataKey = Connect();
  ASSERT_EQ(dataKey.size(), 16u);
  GMSG_KRVL_U_WAYPOINT w{};
  w.uName[0] = 'H';
  w.uName[1] = 'X';
  w.u8status = 1;
  w.u8icon = KORVEL_HOLDFIX_ICON;
  w.s32coordX = -93 * 6000000;
  w.s32coordY = 45 * 6000000;
  void *pOut = nullptr;
  int nRemaining = 0, nSize = 0;
  const int n = DT_KRVL_U_WAYPOINT.pfSerialize(&w, &pOut, &nRemaining, &nSize, &DT_KRVL_U_WAYPOINT);
  ASSERT_GT(n, 0);
  const Bytes body(static_cast<U8 *>(pOut), static_cast<U8 *>(pOut) + n);
  H_MEMORY_vFree(pOut);
  Send(GMSG_ID_KRVL_U_START_HOLDFIX, body);
  const RECEIVED ack = Expect(GMSG_ID_KORVEL_START_HX_ACK);
  ASSERT_EQ(ack.body.size(), body.size());
  EXPECT_EQ(get32(ack.body.data() + 4), 1u) << "the result, after the version word";
  EXPECT_TRUE(WaitFor([] { return T_KORVEL_bIsHoldfixActive() != FALSE; }));
  U32 u32Ipsl = 0xFFFF;
  H_DATABASE_bFetchU32(FCID("IPSL"), &u32Ipsl, nullptr, nullptr);
  ASSERT_NE(u32Ipsl, 0xFFFFu);
  const WAYPOINT *pHold = T_NAV_pGetWaypoint(static_cast<U16>(u32Ipsl));
  ASSERT_NE(pHold, nullptr);
  EXPECT_EQ(pHold->u8Icon, KORVEL_HOLDFIX_ICON);

  T_KORVEL_vCancelNavigation();
  const RECEIVED stop = Expect(GMSG_ID_KORVEL_COMMAND);
  const Bytes plain = cbc(dataKey, stop.body, false);
  ASSERT_GE(plain.size(), 34u);
  EXPECT_EQ(get32(plain.data() + 22), 18u);
  EXPECT_EQ(get32(plain.data() + 26), 0u);
  EXPECT_EQ(get32(plain.data() + 30), 0u);
  EXPECT_EQ(opened(dataKey, stop.body), hex("01000000" "12000000" "00000000" "00000000"));
  while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) H_MEMORY_vDumpMail(p);
}

// A waypoint and a track the autopilot stores land in the unit's flash files
// ("wpts", "wakelines": an 8-byte header, then the record); the same track
// again is answered 1 and adds no file; the autopilot's deletion removes it.
TEST_F(KorvelLink, StoredItemsLandInTheFlashFiles) {
  const Bytes dataKey = Connect();
  ASSERT_EQ(dataKey.size(), 16u);
  // The unit runs normally (no point-of-sale state keeping flash unwritten).
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
  const std::string data = L_UTILS_cpGetPathnamePtr();
  std::filesystem::create_directories(data + "/wpts");  // as the navigation task's start makes them
  std::filesystem::create_directories(data + "/wakelines");
  GMSG_KRVL_U_WAYPOINT w{};
  w.uName[0] = 'D';
  w.uName[1] = 'O';
  w.uName[2] = 'C';
  w.uName[3] = 'K';
  w.u8status = 1;
  w.u8icon = 4;
  w.s32coordX = -93 * 6000000;
  w.s32coordY = 45 * 6000000;
  Send(GMSG_ID_KRVL_U_STORE_WAYPOINT, encoded(w, DT_KRVL_U_WAYPOINT));
  EXPECT_EQ(get32(Expect(GMSG_ID_KRVL_U_STORE_WP_ACK).body.data() + 4), 1u);
  WAYPOINT stored{};
  ASSERT_TRUE(onlyRecordIn(data + "/wpts", &stored));
  EXPECT_EQ(std::string(stored.sName, 4), "DOCK");
  EXPECT_EQ(stored.u8Icon, 4);
  const POINT wm = mercatorOf(w.s32coordX, w.s32coordY);
  EXPECT_NEAR(stored.pt.x, wm.x, 1);
  EXPECT_NEAR(stored.pt.y, wm.y, 1);

  // The unit's own go-to to it: 0x1C004F with 0x8000 and the position in
  // 1/6,000,000 degree.
  U_KORVEL_vGotoWaypoint(korvel_detail::s_link.s_u16LastSavedWaypt, FALSE);
  const RECEIVED go = Expect(GMSG_ID_KRVL_U_GOTO_WAYPOINT);
  ASSERT_EQ(go.body.size(), encoded(w, DT_KRVL_U_WAYPOINT).size());
  Bytes gb = go.body;
  void *pv = nullptr;
  int nRemaining = static_cast<int>(gb.size()), nSize = 0;
  ASSERT_GE(DT_KRVL_U_WAYPOINT.pfDeserialize(&pv, gb.data(), &nRemaining, &nSize, &DT_KRVL_U_WAYPOINT), 0);
  const GMSG_KRVL_U_WAYPOINT g = *static_cast<GMSG_KRVL_U_WAYPOINT *>(pv);
  DT_KRVL_U_WAYPOINT.pfDeallocate(pv, TRUE, &DT_KRVL_U_WAYPOINT);
  EXPECT_EQ(g.u32commFlags, 0x8000u);
  EXPECT_NEAR(g.s32coordX, w.s32coordX, 60);
  EXPECT_NEAR(g.s32coordY, w.s32coordY, 60);

  std::vector<S32> pts{-523800000, 271800000, -523740000, 271860000, -523680000, 271800000};
  GMSG_KRVL_U_WAKELINE t{};
  t.uName[0] = 'R';
  t.u32Style = 1;
  t.u32Color = 17;
  t.daPoints = DATATYPE_DYNAMIC_ARRAY{6, pts.data()};
  const Bytes track = encoded(t, DT_KRVL_U_WAKELINE);
  Send(GMSG_ID_KRVL_U_STORE_WAKELINE, track);
  EXPECT_EQ(trackResult(dataKey, Expect(GMSG_ID_KRVL_U_STORE_WAKELINE_ACK).body), 1u);
  WAKELINE kept{};
  ASSERT_TRUE(onlyRecordIn(data + "/wakelines", &kept));
  ASSERT_EQ(kept.tHeader.nCount, 3u);
  const POINT golden[] = {{-9718574, 5638584}, {-9717461, 5640162}, {-9716348, 5638584}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(kept.aTrackPoints[i].x, golden[i].x, 1) << i;
    EXPECT_NEAR(kept.aTrackPoints[i].y, golden[i].y, 1) << i;
    const POINT m = mercatorOf(pts[2 * i], pts[2 * i + 1]);
    EXPECT_NEAR(kept.aTrackPoints[i].x, m.x, 1) << i;
    EXPECT_NEAR(kept.aTrackPoints[i].y, m.y, 1) << i;
  }
  EXPECT_EQ(kept.tHeader.u32Style, 1u);
  EXPECT_EQ(kept.tHeader.u32Color, 17u);
  EXPECT_EQ(kept.tHeader.u32PointsHash, 0xBAF64ACBu);

  Send(GMSG_ID_KRVL_U_STORE_WAKELINE, track);
  EXPECT_EQ(trackResult(dataKey, Expect(GMSG_ID_KRVL_U_STORE_WAKELINE_ACK).body), 1u);
  EXPECT_EQ(filesIn(data + "/wakelines").size(), 1u) << "the same points add nothing";

  // A query within 2 km of a point 1,000 m north of the track lists it, one
  // 52-byte entry; within 500 m nothing.
  const S32 s32North = 271860000 + static_cast<S32>(1000.0 / 111195.0 * 6e6);
  for (U16 u16Range : {U16{2000}, U16{500}}) {
    GMSG_KORVEL_QUERY q{u16Range, 1, 3, -523740000, s32North};
    Send(GMSG_ID_KORVEL_QUERY_WAKELINES, encoded(q, DT_KORVEL_QUERY));
    const RECEIVED list = Expect(GMSG_ID_KRVL_U_WAKELINE_LIST);
    EXPECT_EQ(list.body.size(), 4u + (u16Range == 2000 ? 52u : 0u)) << u16Range;
  }

  Send(GMSG_ID_KRVL_U_DELETE_WAKELINE, track);
  Expect(GMSG_ID_KORVEL_DELETE_WAKELINE_ACK);
  EXPECT_TRUE(filesIn(data + "/wakelines").empty());
  while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) H_MEMORY_vDumpMail(p);
}

// The autopilot works with the unit's waypoints and announces its travels:
// a waypoint it stores is found by its query within 2 km (one 52-byte entry
// in the page it fetches) and removed, file and all, by its deletion; its
// go-to to a point of its own makes the unit navigate; its contour and its
// route of three points are answered with 1, the route landing in its file
// as a route of three waypoints at the autopilot's points.
TEST_F(KorvelLink, TheAutopilotQueriesDeletesAndAnnouncesItsTravels) {
  const Bytes dataKey = Connect();
  ASSERT_EQ(dataKey.size(), 16u);
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
  const std::string data = L_UTILS_cpGetPathnamePtr();
  for (const char *d : {"/wpts", "/wakelines", "/routes"}) std::filesystem::create_directories(data + d);
  GMSG_KRVL_U_WAYPOINT w{};
  w.uName[0] = 'P';
  w.u8status = 1;
  w.u8icon = 4;
  w.u32DateTime = 7000;  // the autopilot's own date: its deletion names the same
  w.s32coordX = -93 * 6000000;
  w.s32coordY = 45 * 6000000;
  Send(GMSG_ID_KRVL_U_STORE_WAYPOINT, encoded(w, DT_KRVL_U_WAYPOINT));
  EXPECT_EQ(get32(Expect(GMSG_ID_KRVL_U_STORE_WP_ACK).body.data() + 4), 1u);
  ASSERT_EQ(filesIn(data + "/wpts").size(), 1u);

  const S32 s32North = w.s32coordY + static_cast<S32>(1000.0 / 111195.0 * 6e6);
  GMSG_KORVEL_QUERY q{2000, 1, 3, w.s32coordX, s32North};
  Send(GMSG_ID_KORVEL_QUERY_WAYPOINTS, encoded(q, DT_KORVEL_QUERY));
  EXPECT_EQ(get32(Expect(GMSG_ID_KORVEL_WAYPOINT_INFO).body.data()), 1u);
  Bytes page;
  put32(page, 10);  // from entry 0, ten at most
  Send(GMSG_ID_KORVEL_GET_WAYPOINTS, page);
  EXPECT_EQ(Expect(GMSG_ID_KRVL_U_WAYPOINT_LIST).body.size(), 4u + 52u);

  Send(GMSG_ID_KRVL_U_DELETE_WAYPOINT, encoded(w, DT_KRVL_U_WAYPOINT));
  Expect(GMSG_ID_KORVEL_DELETE_WAYPT_ACK);
  EXPECT_TRUE(filesIn(data + "/wpts").empty());

  GMSG_KRVL_U_WAYPOINT go = w;
  go.s32coordX += 60000;
  Send(GMSG_ID_KRVL_U_GOTO_WAYPOINT, encoded(go, DT_KRVL_U_WAYPOINT));
  EXPECT_TRUE(WaitFor([] { return korvel_detail::s_link.s_bNavigationActive != FALSE; }));

  std::vector<S32> pts{-523800000, 271800000, -523740000, 271860000, -523680000, 271800000};
  GMSG_KRVL_U_WAKELINE c{};
  c.uName[0] = '1';
  c.uName[1] = '2';
  c.u32ClosestPt = 2;
  c.daPoints = DATATYPE_DYNAMIC_ARRAY{6, pts.data()};
  Send(GMSG_ID_KRVL_U_FOLLOW_CONTOUR, encoded(c, DT_KRVL_U_WAKELINE));
  EXPECT_EQ(trackResult(dataKey, Expect(GMSG_ID_KORVEL_FOLLOW_CONTOUR_ACK).body), 1u);

  std::vector<GMSG_KRVL_U_WAYPOINT> points(3, w);
  for (int i = 0; i < 3; ++i) points[i].s32coordX = w.s32coordX + 12000 * (i + 1);
  GMSG_KRVL_U_ROUTE r{};
  r.uName[0] = 'T';
  r.u32Count = 3;
  r.s32OriginPtX = points[0].s32coordX;
  r.s32OriginPtY = points[0].s32coordY;
  r.daWaypts = DATATYPE_DYNAMIC_ARRAY{3, points.data()};
  Send(GMSG_ID_KRVL_U_FOLLOW_ROUTE, encoded(r, DT_KRVL_U_ROUTE));
  EXPECT_EQ(get32(Expect(GMSG_ID_KORVEL_FOLLOW_ROUTE_ACK).body.data()), 1u);
  EXPECT_TRUE(WaitFor([] {
    const U16 u16Route = korvel_detail::s_link.s_u16ActiveRouteNdx;
    const ROUTE *pRoute = u16Route != NAV_NO_ITEM ? T_NAV_pGetRoute(u16Route) : nullptr;
    return pRoute != nullptr && pRoute->nCount == 3;
  }));
  // The route's file: an 8-byte header, then the record naming three
  // waypoints at the autopilot's points (its own Mercator, within 1 m).
  ROUTE kept{};
  ASSERT_TRUE(onlyRecordIn(data + "/routes", &kept));
  ASSERT_EQ(kept.nCount, 3u);
  for (int i = 0; i < 3; ++i) {
    const WAYPOINT *pPoint = T_NAV_pGetWaypoint(kept.anWaypoint[i]);
    ASSERT_NE(pPoint, nullptr) << i;
    const POINT m = mercatorOf(points[i].s32coordX, points[i].s32coordY);
    EXPECT_NEAR(pPoint->pt.x, m.x, 1) << i;
    EXPECT_NEAR(pPoint->pt.y, m.y, 1) << i;
  }
  while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) H_MEMORY_vDumpMail(p);
}

// With the automatic upload on, the autopilot uploads 3 tracks and 12
// waypoints after the configuration and ends with its encrypted {40}: the
// unit keeps them all (as files) and shows "3 Wakelines and 12 Waypoints
// were added to the network", then sends the navigation synchronisation
// {36, 1} that the upload had put off. When the unit has room for only 2 of
// the tracks, the third is refused with 2, and at the end everything the
// upload stored is deleted again (the files too) with the note that memory
// ran out; the earlier tracks stay.
TEST_F(KorvelLink, TheAutomaticUploadLandsAndIsAnnounced) {
  H_DATABASE_bUpdateValueU32(FCID("SIAU"), 1, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
  L_MBOX_DefineSema(M_ALARM, SEMA_MBOX_ALARM);
  H_DATABASE_bUpdateValueU32(FCID("TALR"), M_ALARM, P_NORMAL);  // where notes go
  const std::string data = L_UTILS_cpGetPathnamePtr();
  std::filesystem::create_directories(data + "/wpts");
  std::filesystem::create_directories(data + "/wakelines");
  const Bytes dataKey = Connect(true);
  ASSERT_EQ(dataKey.size(), 16u);
  Upload(dataKey, 3, {1, 1, 1});
  EXPECT_EQ(filesIn(data + "/wakelines").size(), 3u);
  EXPECT_EQ(filesIn(data + "/wpts").size(), 12u);
  EXPECT_TRUE(WaitFor([] {
    for (const std::string &n : korvelNotes()) {
      if (n == "3 Wakelines and 12 Waypoints were added to the network") return true;
    }
    return false;
  }));
  while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) H_MEMORY_vDumpMail(p);
}

TEST_F(KorvelLink, AnAutomaticUploadWithARefusedItemIsUndone) {
  H_DATABASE_bUpdateValueU32(FCID("SIAU"), 1, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
  L_MBOX_DefineSema(M_ALARM, SEMA_MBOX_ALARM);
  H_DATABASE_bUpdateValueU32(FCID("TALR"), M_ALARM, P_NORMAL);
  const std::string data = L_UTILS_cpGetPathnamePtr();
  std::filesystem::create_directories(data + "/wpts");
  std::filesystem::create_directories(data + "/wakelines");
  // All track slots but two are taken before the autopilot comes.
  for (U32 i = 0; i + 2 < NAV_WAKELINE_SLOTS; ++i) {
    auto *pW = static_cast<WAKELINE *>(H_MEMORY_pvMalloc(sizeof(WAKELINE)));
    std::memset(pW, 0, sizeof(WAKELINE));
    pW->tHeader.nCount = 2;
    pW->aTrackPoints[0] = POINT{static_cast<S32>(1000 * i), 0};
    pW->aTrackPoints[1] = POINT{static_cast<S32>(1000 * i), 500};
    ASSERT_NE(T_NAV_u16SaveWakelineFromKorvel(pW), NAV_NO_ITEM) << i;
    H_MEMORY_vFree(pW);
  }
  ASSERT_EQ(filesIn(data + "/wakelines").size(), NAV_WAKELINE_SLOTS - 2);
  const Bytes dataKey = Connect(true);
  ASSERT_EQ(dataKey.size(), 16u);
  Upload(dataKey, 3, {1, 1, 2});
  EXPECT_EQ(filesIn(data + "/wakelines").size(), NAV_WAKELINE_SLOTS - 2);
  EXPECT_TRUE(filesIn(data + "/wpts").empty());
  EXPECT_TRUE(WaitFor([] {
    for (const std::string &n : korvelNotes()) {
      if (n == "There is not enough memory to copy from Korvel. Remove Data from the network.") return true;
    }
    return false;
  }));
  while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) H_MEMORY_vDumpMail(p);
}

}  // namespace
