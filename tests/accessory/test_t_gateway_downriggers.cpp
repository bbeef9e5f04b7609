// The downriggers of one unit used from the other through the simulated
// gateway accessory. Unit A has the downrigger link (the simulated link on
// its own bus); unit B has none. Both run the real link task and the real
// downrigger task, driven directly on a simulated clock; the two units take
// turns in this one process, each turn a fresh start of that unit (its store,
// link task and downrigger task), while the accessory's registers and the
// weights on the line stay as they are. B picks "Activate All", "Park All"
// and "Stop All"; each goes through B's link task to the accessory, from
// there through A's link task to A's downrigger task, which moves the
// weights; what they do comes back to B the same way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "acc_sim_downrigger.h"
#include "accessory/t_downrigger.h"
#include "downrigger_driver.h"
#include "gateway_fixture.h"

namespace {

constexpr int kA = 0, kB = 1;  // the units' sides of the accessory

class GatewayDownriggers : public Gateway {
 protected:
  void TearDown() override {
    drdriver::Stop();
    Gateway::TearDown();
  }
  // The unit's turn: a fresh start of its tasks. A finds its downrigger link
  // at version 3000 and both find the accessory and run its start-up. The
  // manual depth of A's units is 10 ft.
  void Become(int unit) {
    drdriver::Stop();
    Gateway::TearDown();
    Gateway::SetUp();
    unit_ = unit;
    Set("SRCE", TRUE);  // the other unit's downriggers are used
    drdriver::Start(u32FakeNow, vFakeSleep);
    if (unit == kA) {
      Set("SD1D", 40);
      Set("SD2D", 40);
      drdriver::Found(3000);
    }
    Found(5, 4900);
    Pump();
    cycleDueMs_ = g_u32NowMs + static_cast<U32>(gateway::s_s32TimerFirstMs);
  }
  static void Set(const char *id, U32 v) {
    H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
  }
  // Both tasks' messages and bus requests handled until all is quiet: the
  // accessory (address 3) answers as this unit's side, the downrigger link
  // (address 4) is on A's bus alone.
  void Pump() {
    for (int i = 0; i < 1000; ++i) {
      bool bBusy = drdriver::Deliver() > 0;
      while (RTXCMSG *p = L_MBOX_Receive(M_GATEWAY)) {
        T_GATEWAY_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
        bBusy = true;
      }
      if (MSG_SEND_2_ACCESSORY *m = Next()) {
        bBusy = true;
        const std::vector<U8> request = Bytes(m);
        if (request[0] == DownriggerLinkSim::kAddress) {
          ++downriggerRequests_[unit_];
          Fill(m, unit_ == kA ? link_.Answer(request) : std::vector<U8>{});
          drdriver::HandleReply(m);
        } else {
          Fill(m, peer_.Answer(unit_, request));
          T_GATEWAY_vHandleRx(m);
        }
      }
      if (!bBusy) {
        Drain();  // what went to the other tasks
        return;
      }
    }
    ADD_FAILURE() << "the tasks never went quiet";
  }
  // Half a second of the unit: the downrigger task's tick, the link task's
  // when its timer is due (its first cycle comes later than the first
  // ticks), and what follows.
  void Round() {
    g_u32NowMs += 500;
    drdriver::Tick();
    if (gateway::s_bTimerRunning && g_u32NowMs >= cycleDueMs_) {
      cycleDueMs_ += 500;
      T_GATEWAY_vHandleTimer();
    }
    Pump();
  }
  // Rounds until the condition holds, at most n.
  bool RunUntil(const std::function<bool()> &done, int n = 40) {
    for (int i = 0; i < n; ++i) {
      if (done()) return true;
      Round();
    }
    return done();
  }
  // The units this unit's downrigger task holds: (mode, depth in feet x 4).
  static std::vector<std::pair<U32, U32>> Units() {
    DR_OPERATIONAL_DATA d{};
    T_DOWNRIGGER_vLoadDownriggerOpData(&d);
    const U32 modes[] = {d.u16Mode1, d.u16Mode2, d.u16Mode3, d.u16Mode4, d.u16Mode5, d.u16Mode6};
    const U32 depths[] = {d.u16Depth1, d.u16Depth2, d.u16Depth3, d.u16Depth4, d.u16Depth5, d.u16Depth6};
    std::vector<std::pair<U32, U32>> out;
    for (U32 k = 0; k < d.u16NumDRs && k < DL_MAX_DOWNRIGGERS; ++k) out.emplace_back(modes[k], depths[k]);
    return out;
  }
  // The units as A's link task last wrote them to the accessory.
  std::vector<std::pair<U32, U32>> Written() const {
    const std::vector<U16> &r = peer_.store[kA];
    std::vector<std::pair<U32, U32>> out;
    for (U32 k = 0; k < r[GW_REG_DR_OPDATA] && k < DL_MAX_DOWNRIGGERS; ++k)
      out.emplace_back(r[GW_REG_DR_OPDATA + 2 + 2 * k], r[GW_REG_DR_OPDATA + 3 + 2 * k]);
    return out;
  }
  std::vector<std::pair<U32, U32>> OnTheLine() const {
    return {{link_.Mode(0), link_.Depth(0)}, {link_.Mode(1), link_.Depth(1)}};
  }
  std::string State() const {
    std::string s = "line:";
    for (const auto &[m, d] : OnTheLine()) s += " " + std::to_string(m) + "/" + std::to_string(d);
    s += "; written by A:";
    for (const auto &[m, d] : Written()) s += " " + std::to_string(m) + "/" + std::to_string(d);
    s += "; held here:";
    for (const auto &[m, d] : Units()) s += " " + std::to_string(m) + "/" + std::to_string(d);
    s += "\nconfigurations at the accessory (mode, reel, max depth, manual):";
    for (unsigned k = 0; k < 2; ++k) {
      const std::vector<U16> &r = peer_.store[kA];
      const unsigned b = 562 + 17 * k;
      s += " " + std::to_string(r[b]) + "," + std::to_string(r[b + 6]) + "," + std::to_string(r[b + 9]) + "," +
           std::to_string(r[b + 12]);
    }
    s += "\nheld here:";
    for (U8 k = 0; k < 2; ++k)
      if (const DOWNRIGGER_CONTROL *c = T_DOWNRIGGER_pGetDownriggerConfig(k))
        s += " " + std::to_string(c->u32Mode) + "," + std::to_string(c->u32Reel) + "," + std::to_string(c->u32MaxDepth) +
             "," + std::to_string(c->u32ManualDepth);
    s += "\nlast link frames:";
    for (size_t i = link_.log.size() > 12 ? link_.log.size() - 12 : 0; i < link_.log.size(); ++i)
      s += "\n  " + link_.log[i];
    return s + "\n";
  }

  AccessorySim bus_;
  DownriggerLinkSim link_{bus_, 2, 1};
  GatewayPeer peer_;
  int unit_ = kA;
  U32 cycleDueMs_ = 0;
  int downriggerRequests_[2] = {0, 0};
};

TEST_F(GatewayDownriggers, TheOtherUnitsWeightsFollowItsMenusThroughTheLink) {
  using Units_ = std::vector<std::pair<U32, U32>>;
  // A's link found, configured and polled; A is on the accessory with its downriggers.
  Become(kA);
  ASSERT_TRUE(RunUntil([&] { return link_.Heard(":04030072000E79") > 0 && link_.Heard(":040301110005E2") > 0; }))
      << State();
  EXPECT_NE(peer_.store[kA][65] & HOST_DOWNRIGGER, 0);

  // B sees them and asks for their data; A, with B's request known, writes
  // what its weights do, and B holds it.
  Become(kB);
  ASSERT_TRUE(RunUntil([] { return drdriver::bRemoteLink(); }));
  EXPECT_NE(peer_.store[kB][66] & REQ_DOWNRIGGER, 0);
  const auto backToB = [&] {
    ASSERT_TRUE(RunUntil([&] { return !Written().empty() && Written() == OnTheLine(); })) << State();
    const Units_ written = Written();
    Become(kB);
    ASSERT_TRUE(RunUntil([&] { return Units() == written; })) << State();
  };
  Become(kA);
  ASSERT_NO_FATAL_FAILURE(backToB());

  struct Pick {
    const char *name;
    void (*pfMenu)(void);
    U16 u16Command;
    std::function<bool(const DownriggerLinkSim &)> done;  // on the line
  } picks[] = {
      {"Activate All", T_DOWNRIGGER_vActivateAllMenuCmd, DL_CMD_ACTIVATE_ALL,
       [](const DownriggerLinkSim &l) {
         return l.Mode(0) == DL_MODE_MANUAL && l.Mode(1) == DL_MODE_MANUAL && l.Depth(0) == 40 && l.Depth(1) == 40;
       }},
      {"Park All", T_DOWNRIGGER_vParkAllMenuCmd, DL_CMD_PARK_ALL,
       [](const DownriggerLinkSim &l) {
         return l.Mode(0) == DL_MODE_OFF && l.Mode(1) == DL_MODE_OFF && l.Depth(0) == 0 && l.Depth(1) == 0;
       }},
      {"Stop All", T_DOWNRIGGER_vStopAllMenuCmd, DL_CMD_STOP_ALL,
       [](const DownriggerLinkSim &l) { return l.Heard(":041000320001020001B6") == 1; }},
  };
  for (const Pick &p : picks) {
    SCOPED_TRACE(p.name);
    // Picked on B: the command goes to the accessory.
    p.pfMenu();
    ASSERT_TRUE(RunUntil([&] { return peer_.store[kB][GW_REG_DR_COMMAND] == p.u16Command; })) << State();
    // A reads it there; its downrigger task moves the weights; B sees them.
    Become(kA);
    ASSERT_TRUE(RunUntil([&] { return p.done(link_); }, 60)) << State();
    ASSERT_NO_FATAL_FAILURE(backToB());
  }
  // B never used a bus of its own for the downriggers.
  EXPECT_EQ(downriggerRequests_[kB], 0);
  EXPECT_GT(downriggerRequests_[kA], 0);
}

}  // namespace
