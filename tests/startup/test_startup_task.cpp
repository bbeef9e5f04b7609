// The start-up task's steps, driven directly: the initialisation with stand-in
// display, view, view-key, settings, keyboard and menu tasks (task bodies of the
// runtime's test table), the identity defaults, the choice of the initial state,
// the start-up keys and menu, the disclaimer, the run-system broadcast and the
// 2-second housekeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "cmd_id.h"
#include "graphics/g_bitmap.h"
#include "gfx_assets/g_fonts.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_options.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_timer.h"
#include "settings/t_nvram.h"
#include "startup/t_startup.h"
#include "test_tasks.h"
#include "keyboard/u_keyboard.h"

// The transducer detection as the test wants it.
std::atomic<BOOLEAN> g_bTransducer{TRUE};
BOOLEAN S_DETECT_bTransducerConnected(void) { return g_bTransducer.load(); }

namespace {

constexpr SEMA SEMA_CLICK_GOOD = 102;
constexpr SEMA SEMA_CLICK_BAD = 103;

// What the stand-in tasks saw.
struct Seen {
  std::mutex lock;
  std::vector<TASK> started;
  std::vector<FOURCHARID> headerWrites;
  std::vector<LAYER_ID> registered, unregistered;
  std::vector<MSG_REGISTER_FOR_KEYS> keyRegistrations;
  std::vector<U32> keyRemovals;
  std::map<MBOX, std::vector<U32>> commands;  // every command by mailbox
};
Seen g_seen;

void Note(TASK t) {
  std::lock_guard<std::mutex> g(g_seen.lock);
  g_seen.started.push_back(t);
}

void Publish(const char *id, MBOX mbox) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), static_cast<U32>(mbox), P_NORMAL, D_MAILBOX,
                                  nullptr, DB_TIMEOUT_NEVER);
}

// Serves a mailbox for ever: notes every message, answers what the task would.
void Serve(MBOX mbox) {
  for (;;) {
    auto *pMsg = reinterpret_cast<GENERIC_MESSAGE *>(L_MBOX_ReceiveWait(mbox));
    if (pMsg == nullptr) continue;
    {
      std::lock_guard<std::mutex> g(g_seen.lock);
      g_seen.commands[mbox].push_back(pMsg->Cmd);
      if (pMsg->Cmd == CMD_ID_REGISTER_LAYER) {
        g_seen.registered.push_back(reinterpret_cast<MSG_REGISTER_LAYER *>(pMsg)->layer);
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_LAYER) {
        g_seen.unregistered.push_back(reinterpret_cast<MSG_UNREGISTER_LAYER *>(pMsg)->layer);
      } else if (pMsg->Cmd == CMD_ID_WRITE_TO_HEADER) {
        g_seen.headerWrites.push_back(reinterpret_cast<MSG_NVRAM_WRITE_TO_HEADER *>(pMsg)->id);
      } else if (pMsg->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
        g_seen.keyRegistrations.push_back(*reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(pMsg));
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
        g_seen.keyRemovals.push_back(reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(pMsg)->keys);
      }
    }
    if (pMsg->Cmd == CMD_ID_READ_PERSONALIZED) {
      auto *pRead = reinterpret_cast<MSG_READ_PERSONALIZED *>(pMsg);
      const char text[] = "Owner\003\003Boat";
      std::memset(pRead->pPersonData, 0, sizeof *pRead->pPersonData);
      std::memcpy(pRead->pPersonData, text, sizeof text);
      pRead->bSuccess = TRUE;
    }
    H_MEMORY_vDumpMail(pMsg);
  }
}

std::vector<U32> CommandsOf(MBOX mbox) {
  std::lock_guard<std::mutex> g(g_seen.lock);
  return g_seen.commands[mbox];
}

U32 U32Of(const char *id) {
  U32 v = 0xDEADBEEF;
  H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
  return v;
}

bool IsSignalled(SEMA sema) { return L_SEMA_GetWaitingTaskID(sema) == -5; }

U32 s_u32Now = 0;
U32 FakeNow() { return s_u32Now; }
std::vector<S32> g_sleeps;
// Noted, and a short real pause: the start-up task polls for the stand-in
// tasks' mailboxes between sleeps, and those threads need time to publish them.
void FakeSleep(S32 ms) {
  g_sleeps.push_back(ms);
  L_CLOCK_Sleep(std::min<S32>(ms, 50));
}

MSG_KEY_CHANGE Key(U32 key, CURSOR_POSITION cursor = CURSOR_UP, KEY_STATE state = KEY_DOWN) {
  MSG_KEY_CHANGE k{};
  k.header.Cmd = CMD_ID_KEY_CHANGE;
  k.key = key;
  k.state = state;
  k.cursor = cursor;
  return k;
}
void Press(U32 key, CURSOR_POSITION cursor = CURSOR_UP) {
  MSG_KEY_CHANGE k = Key(key, cursor);
  T_STARTUP_vHandleKey(&k.header);
}

// The unit with the tasks the start-up task starts, stood in by bodies that
// publish their mailboxes and note what they receive.
class StartupTask : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    for (auto [mbox, sema] : {std::pair<MBOX, SEMA>{5, 55}, {10, 40}, {14, 45}, {15, 41}, {17, 52}}) {
      L_MBOX_DefineSema(mbox, sema);
    }
    T_STARTUP_vSetClock(FakeNow);
    T_STARTUP_vSetSleep(FakeSleep);
    TEST_vSetTaskBody(4, [] {
      Note(4);
      L_SEMA_Signal(SEMA_DISPINIT_COMPLETE);
    });
    TEST_vSetTaskBody(5, [] {
      Note(5);
      Publish("TVUE", 5);
      Serve(5);
    });
    TEST_vSetTaskBody(6, [] { Note(6); });
    TEST_vSetTaskBody(14, [this] {
      Note(14);
      for (auto &[id, value] : stored_) H_DATABASE_bUpdateValueU32(id, value, P_NORMAL);
      Publish("TNVR", 14);
      Serve(14);
    });
    TEST_vSetTaskBody(8, [] {
      Note(8);
      Publish("TKBD", 10);
      Serve(10);
    });
    TEST_vSetTaskBody(15, [] {
      Note(15);
      Publish("TMNU", 15);
      Serve(15);
    });
  }

  // The stand-in tasks end before the process does.
  void TearDown() override {
    for (TASK t : {5, 8, 14, 15}) {
      L_TASK_Terminate(t);
      EXPECT_TRUE(TEST_bWaitTaskEnded(t)) << t;
    }
    T_STARTUP_vResetState();
  }

  // Runs the initialisation with these settings "stored" (restored by the
  // settings task before it publishes 'TNVR').
  void Init(std::map<FOURCHARID, U32> stored = {{FCID("SQCD"), 1}, {FCID("SENU"), 1234}, {FCID("SLNG"), 0}}) {
    stored_ = std::move(stored);
    T_STARTUP_vInit();
  }

  template <typename T>
  static std::vector<T> Copy(const std::vector<T> &v) {
    std::lock_guard<std::mutex> g(g_seen.lock);
    return v;
  }
  static bool WaitSeen(const std::vector<LAYER_ID> &list, LAYER_ID layer) {
    return TEST_bWaitUntil([&] {
      auto v = Copy(list);
      return std::find(v.begin(), v.end(), layer) != v.end();
    });
  }

  // From the splash through the start-up menu's third row: the system status state.
  void StartSystemStatus() {
    Init();
    Press(KEY_BIT_MENU);
    Press(KEY_BIT_CURSOR, CURSOR_SOUTH);
    Press(KEY_BIT_CURSOR, CURSOR_SOUTH);
    Press(KEY_BIT_CURSOR, CURSOR_EAST);
  }

  std::map<FOURCHARID, U32> stored_;
};

}  // namespace

TEST_F(StartupTask, InitialisationStartsTheTasksInOrderAndPreparesTheSplash) {
  Init();
  // The start-up waits for the display, view, keyboard and menu tasks in turn;
  // the view-key and settings tasks are started without a wait, so their
  // threads may run in either order around the ones after them.
  std::vector<TASK> started = Copy(g_seen.started);
  std::vector<TASK> waited;
  for (TASK t : started)
    if (t != 6 && t != 14) waited.push_back(t);
  EXPECT_EQ(waited, (std::vector<TASK>{4, 5, 8, 15}));
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, (std::vector<TASK>{4, 5, 6, 8, 14, 15}));
  EXPECT_EQ(U32Of("TTAR"), 17u);
  EXPECT_EQ(U32Of("CCST"), static_cast<U32>(STATE_STARTUP));
  EXPECT_EQ(U32Of("ITXD"), 1u);
  EXPECT_EQ(U32Of("CVEW"), static_cast<U32>(STARTUP_SPLASH_VIEW_PRIORITY));
  EXPECT_EQ(U32Of("SDEN"), 1u);
  EXPECT_EQ(U32Of("SAGE"), 0u);
  EXPECT_EQ(U32Of("SAGS"), 0u);
  EXPECT_EQ(T_STARTUP_eState(), STATE_NORMAL_RUN);
  EXPECT_TRUE(T_STARTUP_bIsSonarTransducerDetected());
  EXPECT_FALSE(T_STARTUP_bSystemStarted());
  EXPECT_EQ(std::string(T_STARTUP_pcPersonalString()), "Owner\003\003Boat");

  // The identity items a new unit lacks: defaults, each stored at once.
  EXPECT_EQ(U32Of("SMDL"), 291u);
  EXPECT_EQ(U32Of("CREV"), 0u);
  EXPECT_EQ(U32Of("SETB"), 0xFFFFFFFFu);
  EXPECT_EQ(U32Of("SENU"), 1234u) << "a stored serial stays";
  ASSERT_TRUE(TEST_bWaitUntil([] { return Copy(g_seen.headerWrites).size() == 8; }));
  EXPECT_EQ(Copy(g_seen.headerWrites),
            (std::vector<FOURCHARID>{FCID("SMDL"), FCID("CREV"), FCID("SEDB"), FCID("SEDU"), FCID("SEIB"), FCID("SEIU"),
                                     FCID("SENB"), FCID("SETB")}));

  // Keys: every key but POWER, presses only, for the start-up.
  ASSERT_TRUE(TEST_bWaitUntil([] { return !Copy(g_seen.keyRegistrations).empty(); }));
  const MSG_REGISTER_FOR_KEYS reg = Copy(g_seen.keyRegistrations).front();
  EXPECT_EQ(reg.keys, 0xFBFEu);
  EXPECT_EQ(reg.mailbox, 17);
  EXPECT_EQ(reg.state, KEY_DOWN);
  EXPECT_EQ(reg.usage, REGISTER_STARTUP);
  EXPECT_EQ(reg.cursor_mode, CURSOR_4);

  EXPECT_TRUE(WaitSeen(g_seen.registered, STARTUP_SPLASH_VIEW_PRIORITY));
  EXPECT_TRUE(WaitSeen(g_seen.registered, DIAGNOSTIC_SELF_TEST));
  EXPECT_TRUE(WaitSeen(g_seen.registered, INFO_SELF_TEST_LAYER));
}

// Settings as stored, the model default: a missing or zero model becomes 291
// and is stored at once; a stored model stays.
TEST(StartupIdentity, ModelAndSerialDefaults) {
  struct Case {
    bool bHasModel;
    U32 u32Model;
    U32 u32Expected;
    bool bHeaderWrite;
  } cases[] = {{false, 0, 291, true}, {true, 0, 291, true}, {true, 290, 290, false}};
  for (const Case &c : cases) {
    H_DATABASE_vInit();
    for (RTXCMSG *p = L_MBOX_Receive(14); p != nullptr; p = L_MBOX_Receive(14)) H_MEMORY_vDumpMail(p);
    Publish("TNVR", 14);
    for (const char *id : {"CREV", "SEDB", "SEDU", "SEIB", "SEIU", "SENB", "SENU", "SETB"}) {
      H_DATABASE_bUpdateValueU32(FCID(id[0], id[1], id[2], id[3]), 7, P_NORMAL);
    }
    if (c.bHasModel) H_DATABASE_bUpdateValueU32(FCID("SMDL"), c.u32Model, P_NORMAL);
    T_STARTUP_vNVRVirginSetup();
    EXPECT_EQ(U32Of("SMDL"), c.u32Expected) << c.u32Model;
    std::vector<FOURCHARID> writes;
    for (RTXCMSG *p = L_MBOX_Receive(14); p != nullptr; p = L_MBOX_Receive(14)) {
      auto *pMsg = reinterpret_cast<MSG_NVRAM_WRITE_TO_HEADER *>(p);
      EXPECT_EQ(pMsg->msg.Cmd, CMD_ID_WRITE_TO_HEADER);
      writes.push_back(pMsg->id);
      H_MEMORY_vDumpMail(p);
    }
    EXPECT_EQ(writes, c.bHeaderWrite ? std::vector<FOURCHARID>{FCID("SMDL")} : std::vector<FOURCHARID>{})
        << c.bHasModel << " " << c.u32Model;
    EXPECT_EQ(U32Of("SENU"), 7u);
  }
}

// The initial state from the transducer, the sonar and demonstration settings,
// a network sonar and the serial number.
TEST(StartupInitialState, ChosenFromTransducerSettingsAndSerial) {
  constexpr U32 NONE = 0xEEEEEEEE;  // not in the store
  struct Case {
    bool bTransducer;
    U32 sonar, demo, network, serial;
    SYSTEM_STATE expected;
    bool bDetected;
    S32 bannerTimer;
  } cases[] = {
      {true, NONE, NONE, NONE, 1234, STATE_NORMAL_RUN, true, 0},
      {false, NONE, NONE, NONE, 0xFFFFFFFF, STATE_BURN_IN, false, 2000},
      {false, NONE, NONE, NONE, 1234, STATE_POINT_OF_SALE, false, 2000},
      {false, NONE, NONE, NONE, NONE, STATE_POINT_OF_SALE, false, 2000},
      {false, 0, NONE, NONE, 0xFFFFFFFF, STATE_NORMAL_RUN, false, 0},
      {false, NONE, 0, NONE, 0xFFFFFFFF, STATE_NORMAL_RUN, true, 0},
      {false, NONE, NONE, 1, 0xFFFFFFFF, STATE_NORMAL_RUN, false, 0},
      {false, 1, 1, 0, 1234, STATE_POINT_OF_SALE, false, 2000},
  };
  for (const Case &c : cases) {
    H_DATABASE_vInit();
    T_STARTUP_vResetState();
    g_bTransducer = c.bTransducer ? TRUE : FALSE;
    if (c.sonar != NONE) H_DATABASE_bUpdateValueBoolean(FCID("SSEN"), static_cast<BOOLEAN>(c.sonar), P_NORMAL);
    if (c.demo != NONE) H_DATABASE_bUpdateValueBoolean(FCID("SDEN"), static_cast<BOOLEAN>(c.demo), P_NORMAL);
    if (c.network != NONE) H_DATABASE_bUpdateValueBoolean(FCID("SFEF"), static_cast<BOOLEAN>(c.network), P_NORMAL);
    if (c.serial != NONE) H_DATABASE_bUpdateValueU32(FCID("SENU"), c.serial, P_NORMAL);
    T_STARTUP_vChooseInitialState();
    const std::string what = "transducer " + std::to_string(c.bTransducer) + " sonar " + std::to_string(c.sonar) +
                             " demo " + std::to_string(c.demo) + " network " + std::to_string(c.network) + " serial " +
                             std::to_string(c.serial);
    EXPECT_EQ(T_STARTUP_eState(), c.expected) << what;
    EXPECT_EQ(T_STARTUP_bIsSonarTransducerDetected(), c.bDetected ? TRUE : FALSE) << what;
    EXPECT_EQ(U32Of("ITXD"), c.bDetected ? 1u : 0u) << what;
    EXPECT_EQ(T_STARTUP_s32TransducerBannerTimer(), c.bannerTimer) << what;
  }
}

// MENU opens the start-up menu on "Normal"; the cursor moves within the three
// rows (refused at the ends); RIGHT starts the highlighted row, whose
// disclaimer any key accepts; then 'CCST' holds the state, every mailbox of
// the list gets one run-system message, the start-up screens go and the
// 2-second tick runs.
TEST_F(StartupTask, MenuCursorDisclaimerAndRunSystem) {
  Init();
  ASSERT_TRUE(WaitSeen(g_seen.registered, STARTUP_SPLASH_VIEW_PRIORITY));
  Press(KEY_BIT_MENU);
  EXPECT_TRUE(T_STARTUP_bInMenu());
  EXPECT_EQ(T_STARTUP_s32MenuLine(), 0);
  EXPECT_EQ(U32Of("CVEW"), static_cast<U32>(STARTUP_MENU_VIEW_PRIORITY));
  EXPECT_TRUE(WaitSeen(g_seen.registered, STARTUP_MENU_VIEW_PRIORITY)) << "registered before the task goes on";

  struct Step {
    CURSOR_POSITION cursor;
    S32 row;
    SEMA click;
  } steps[] = {{CURSOR_NORTH, 0, SEMA_CLICK_BAD},  {CURSOR_SOUTH, 1, SEMA_CLICK_GOOD},
               {CURSOR_SOUTH, 2, SEMA_CLICK_GOOD}, {CURSOR_SOUTH, 2, SEMA_CLICK_BAD},
               {CURSOR_WEST, 2, SEMA_CLICK_BAD},   {CURSOR_NORTH, 1, SEMA_CLICK_GOOD}};
  for (const Step &st : steps) {
    L_SEMA_SetPending(SEMA_CLICK_GOOD);
    L_SEMA_SetPending(SEMA_CLICK_BAD);
    Press(KEY_BIT_CURSOR, st.cursor);
    EXPECT_EQ(T_STARTUP_s32MenuLine(), st.row) << st.cursor;
    EXPECT_TRUE(IsSignalled(st.click)) << st.cursor;
    EXPECT_FALSE(IsSignalled(st.click == SEMA_CLICK_GOOD ? SEMA_CLICK_BAD : SEMA_CLICK_GOOD)) << st.cursor;
  }

  Press(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(T_STARTUP_eState(), STATE_SIMULATION);
  EXPECT_EQ(T_STARTUP_eDisclaimerState(), DISCLAIMER_ACTIVE);
  EXPECT_FALSE(T_STARTUP_bSystemStarted());
  EXPECT_EQ(U32Of("CCST"), static_cast<U32>(STATE_STARTUP));
  EXPECT_EQ(U32Of("CVEW"), static_cast<U32>(STARTUP_CHART_DISCLAIMER));
  EXPECT_TRUE(WaitSeen(g_seen.registered, STARTUP_CHART_DISCLAIMER));

  // Any key accepts; a start by key waits until 6 s after the program start.
  s_u32Now = 4500;
  g_sleeps.clear();
  Press(KEY_BIT_MARK);
  EXPECT_EQ(g_sleeps, (std::vector<S32>{1500}));
  EXPECT_TRUE(T_STARTUP_bSystemStarted());
  EXPECT_EQ(T_STARTUP_eDisclaimerState(), DISCLAIMER_FINISHED);
  EXPECT_EQ(U32Of("CCST"), static_cast<U32>(STATE_SIMULATION));

  // One run-system message for each mailbox of the list.
  std::map<MBOX, int> runSystem;
  for (MBOX mbox : mboxTaskMailboxes) {
    if (mbox == 5 || mbox == 10 || mbox == 14 || mbox == 15) {
      ASSERT_TRUE(TEST_bWaitUntil([mbox] {
        auto v = CommandsOf(mbox);
        return std::count(v.begin(), v.end(), static_cast<U32>(CMD_ID_RUN_SYSTEM)) == 1;
      })) << mbox;
      runSystem[mbox] = 1;
      continue;
    }
    for (RTXCMSG *p = L_MBOX_Receive(mbox); p != nullptr; p = L_MBOX_Receive(mbox)) {
      if (reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd == CMD_ID_RUN_SYSTEM) ++runSystem[mbox];
      H_MEMORY_vDumpMail(p);
    }
  }
  EXPECT_EQ(runSystem.size(), 43u);
  for (auto [mbox, n] : runSystem) EXPECT_EQ(n, 1) << "mailbox " << mbox;
  for (RTXCMSG *p = L_MBOX_Receive(17); p != nullptr; p = L_MBOX_Receive(17)) {
    EXPECT_NE(reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd, CMD_ID_RUN_SYSTEM) << "not to itself";
    H_MEMORY_vDumpMail(p);
  }

  for (LAYER_ID layer : {STARTUP_SPLASH_VIEW_PRIORITY, STARTUP_MENU_VIEW_PRIORITY, STARTUP_CHART_DISCLAIMER}) {
    EXPECT_TRUE(WaitSeen(g_seen.unregistered, layer)) << layer;
  }
  ASSERT_TRUE(TEST_bWaitUntil([] { return !Copy(g_seen.keyRemovals).empty(); }));
  EXPECT_EQ(Copy(g_seen.keyRemovals).front(), 0xFFFEu);
  EXPECT_EQ(L_SEMA_WaitTicks(SEMA_TIMER_DBPOLL, 10000), 0) << "the 2-second tick";

  // A key left over from before the start opens nothing again.
  Press(KEY_BIT_MENU);
  EXPECT_EQ(U32Of("CVEW"), static_cast<U32>(STARTUP_CHART_DISCLAIMER));
}

// A key that starts a state waits until 6 s after the program start, at most
// 3 s, and not at all in the normal state. One process per case.
struct ExitCase {
  bool bTransducer;  // with one the normal state, else the point-of-sale state
  U32 now;
  std::vector<S32> sleeps;
};
[[maybe_unused]] void PrintTo(const ExitCase &c, std::ostream *os) {
  *os << (c.bTransducer ? "normal" : "point of sale") << " at " << c.now << " ms";
}
class StartupExitDelay : public StartupTask, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(StartupExitDelay, WaitsUntilSixSecondsAfterStartAtMostThree) {
  g_bTransducer = GetParam().bTransducer ? TRUE : FALSE;
  Init();
  s_u32Now = GetParam().now;
  g_sleeps.clear();
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(g_sleeps, GetParam().sleeps);
  if (GetParam().bTransducer) {
    EXPECT_EQ(T_STARTUP_eDisclaimerState(), DISCLAIMER_ACTIVE);
  } else {
    EXPECT_EQ(U32Of("CCST"), static_cast<U32>(STATE_POINT_OF_SALE)) << "no disclaimer before point of sale";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupExitDelay,
                         ::testing::Values(ExitCase{false, 1000, {3000}}, ExitCase{false, 4500, {1500}},
                                           ExitCase{false, 6000, {}}, ExitCase{true, 1000, {}}),
                         [](const ::testing::TestParamInfo<ExitCase> &info) {
                           return std::string(info.param.bTransducer ? "Normal" : "PointOfSale") + "At" +
                                  std::to_string(info.param.now);
                         });

// "nodisclaimer": the start timer starts the normal state at once.
TEST_F(StartupTask, NoDisclaimerOptionStartsAtTheTimer) {
  opt_nodisclaimer = TRUE;
  Init();
  BOOLEAN bShutdown = FALSE;
  ASSERT_EQ(L_SEMA_WaitTicks(SEMA_TIMER_STARTUP, 15000), 0) << "the 8-second start timer";
  T_STARTUP_vHandleSemaphore(SEMA_TIMER_STARTUP, &bShutdown);
  EXPECT_TRUE(T_STARTUP_bSystemStarted());
  EXPECT_EQ(T_STARTUP_eDisclaimerState(), DISCLAIMER_INACTIVE);
  EXPECT_EQ(U32Of("CCST"), static_cast<U32>(STATE_NORMAL_RUN));
}

// Another task's 'CCST' before the start decides the state, which starts at
// once without disclaimer; one after the start only updates the task's copy.
TEST_F(StartupTask, StateWrittenByAnotherTaskBeforeTheStart) {
  Init();
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_PC_CONNECT, P_NORMAL);
  BOOLEAN bShutdown = FALSE;
  T_STARTUP_vHandleSemaphore(SEMA_MBOX_STARTUP, &bShutdown);
  EXPECT_TRUE(T_STARTUP_bSystemStarted());
  EXPECT_EQ(T_STARTUP_eDisclaimerState(), DISCLAIMER_INACTIVE);
  EXPECT_EQ(U32Of("CCST"), static_cast<U32>(STATE_PC_CONNECT));
  T_STARTUP_vHandleSemaphore(SEMA_MBOX_STARTUP, &bShutdown);  // its own write comes back

  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_PLAYBACK, P_NORMAL);
  T_STARTUP_vHandleSemaphore(SEMA_MBOX_STARTUP, &bShutdown);
  EXPECT_EQ(T_STARTUP_eState(), STATE_PLAYBACK);
  EXPECT_EQ(U32Of("CCST"), static_cast<U32>(STATE_PLAYBACK));
}

// Every 2 seconds: the expiry sweep, the operating time in steps of 600 s
// every 300 ticks, and the banner of a missing transducer removed at the first
// tick (kept up for the whole burn-in).
TEST_F(StartupTask, TwoSecondTickSweepsTheStoreAndCountsTheOperatingTime) {
  g_bTransducer = FALSE;
  Init();
  ASSERT_EQ(T_STARTUP_eState(), STATE_POINT_OF_SALE);
  BOOLEAN bShutdown = FALSE;
  T_STARTUP_vHandleSemaphore(SEMA_TIMER_STARTUP, &bShutdown);  // the start timer
  ASSERT_TRUE(T_STARTUP_bSystemStarted());

  // An item with a time-out, seen by a subscriber when it expires.
  constexpr MBOX kWatcher = 50;
  H_DATABASE_bUpdateEverythingU32(FCID("XEXP"), 1, P_NORMAL, D_UNKNOWN, nullptr, 1);
  H_DATABASE_bRegisterForDataWithConditions(FCID("XEXP"), kWatcher, FALSE, TRUE, FALSE);
  static time_t s_later = 0;
  s_later = time(nullptr) + 10;
  H_DATABASE_vSetClock([] { return s_later; });
  T_STARTUP_vHandleSemaphore(SEMA_TIMER_DBPOLL, &bShutdown);
  H_DATABASE_vSetClock(nullptr);
  auto *pMsg = reinterpret_cast<MESSAGE_NEW_DATA *>(L_MBOX_Receive(kWatcher));
  ASSERT_NE(pMsg, nullptr) << "the sweep tells the subscriber";
  EXPECT_EQ(pMsg->FourCharId, FCID("XEXP"));
  EXPECT_FALSE(pMsg->bValid);
  H_MEMORY_vDumpMail(pMsg);
  EXPECT_TRUE(WaitSeen(g_seen.unregistered, TRANSDUCER_NOT_DETECTED_LAYER)) << "banner gone at the first tick";

  H_DATABASE_bUpdateValueU32(FCID("SAGE"), 3600, P_NORMAL);
  for (int tick = 2; tick < 300; ++tick) T_STARTUP_vHandleDBPOLLTimer();
  EXPECT_EQ(U32Of("SAGE"), 3600u);
  T_STARTUP_vHandleDBPOLLTimer();
  EXPECT_EQ(U32Of("SAGE"), 4200u);
  EXPECT_EQ(U32Of("SAGS"), 4200u);
}

TEST_F(StartupTask, BurnInKeepsTheBannerUp) {
  g_bTransducer = FALSE;
  Init({{FCID("SQCD"), 1}, {FCID("SLNG"), 0}});  // no serial number: new from the factory
  ASSERT_EQ(T_STARTUP_eState(), STATE_BURN_IN);
  BOOLEAN bShutdown = FALSE;
  T_STARTUP_vHandleSemaphore(SEMA_TIMER_STARTUP, &bShutdown);
  ASSERT_EQ(U32Of("CCST"), static_cast<U32>(STATE_BURN_IN));
  EXPECT_EQ(T_STARTUP_eDisclaimerState(), DISCLAIMER_INACTIVE) << "no disclaimer before burn-in";
  for (int tick = 0; tick < 5; ++tick) T_STARTUP_vHandleDBPOLLTimer();
  L_CLOCK_Sleep(50);
  auto v = Copy(g_seen.unregistered);
  EXPECT_EQ(std::count(v.begin(), v.end(), TRANSDUCER_NOT_DETECTED_LAYER), 0);
}

// "System Status": no disclaimer, 'SVST' on, view 151; VIEW steps through the
// diagnostic views, leaving out the GPS view without a valid fix; the shut-down
// gives 'SVST' back its former value.
TEST_F(StartupTask, SystemStatusStepsThroughTheDiagnosticViews) {
  StartSystemStatus();
  ASSERT_TRUE(T_STARTUP_bSystemStarted());
  EXPECT_EQ(U32Of("CCST"), static_cast<U32>(STATE_DIAGNOSTIC));
  EXPECT_EQ(U32Of("SVST"), 1u);
  EXPECT_EQ(U32Of("CVEW"), static_cast<U32>(DIAGNOSTIC_SELF_TEST));
  ASSERT_TRUE(TEST_bWaitUntil([] { return Copy(g_seen.keyRegistrations).size() == 2; }));
  const MSG_REGISTER_FOR_KEYS reg = Copy(g_seen.keyRegistrations).back();
  EXPECT_EQ(reg.state, KEY_CHANGE);
  EXPECT_EQ(reg.usage, REGISTER_SYSTEM_STATUS);

  const LAYER_ID withoutFix[] = {DIAGNOSTIC_ACCESSORY_CATALOG, DIAGNOSTIC_SELF_TEST, DIAGNOSTIC_ACCESSORY_CATALOG};
  for (LAYER_ID want : withoutFix) {
    Press(KEY_BIT_VIEW);
    EXPECT_EQ(U32Of("CVEW"), static_cast<U32>(want));
  }
  H_DATABASE_bUpdateValueU32(FCID("IPFI"), 1, P_NORMAL);
  Press(KEY_BIT_VIEW);
  EXPECT_EQ(U32Of("CVEW"), static_cast<U32>(DIAGNOSTIC_GPS_CARTOGRAPHY));
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(U32Of("CVEW"), static_cast<U32>(DIAGNOSTIC_ACCESSORY_CATALOG));

  GENERIC_MESSAGE *pShutdown = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  pShutdown->Cmd = CMD_ID_SHUTDOWN;
  BOOLEAN bShutdown = FALSE;
  T_STARTUP_vHandleMessage(pShutdown, &bShutdown);
  EXPECT_TRUE(bShutdown);
  EXPECT_EQ(U32Of("SVST"), 0u);
}

// MENU on the self-test view opens the IP address set-up: the status keys
// are given back first (they outrank the editor's), nothing behind the open
// editor takes a key, and closing it brings the status keys back.
TEST_F(StartupTask, MenuOnTheSelfTestViewOpensTheIpEditor) {
  StartSystemStatus();
  ASSERT_TRUE(T_STARTUP_bSystemStarted());
  ASSERT_TRUE(TEST_bWaitUntil([] { return Copy(g_seen.keyRegistrations).size() == 2; }));
  const size_t removalsBefore = Copy(g_seen.keyRemovals).size();

  Press(KEY_BIT_MENU);
  EXPECT_EQ(T_STARTUP_EDIT_eState(), STARTUP_EDIT_IPADDRESS);
  EXPECT_TRUE(WaitSeen(g_seen.registered, STARTUP_EDIT_LAYER));
  ASSERT_TRUE(TEST_bWaitUntil([] { return Copy(g_seen.keyRegistrations).size() == 4; }));
  auto removals = Copy(g_seen.keyRemovals);
  ASSERT_EQ(removals.size(), removalsBefore + 1);
  EXPECT_EQ(removals.back(), 0xFBFEu) << "the status keys went first";
  const auto regs = Copy(g_seen.keyRegistrations);
  EXPECT_EQ(regs[2].keys, 0xFFEFu);
  EXPECT_EQ(regs[2].usage, REGISTER_DIALOG_BOX);
  EXPECT_EQ(regs[3].keys, 0x10u);

  // VIEW does not step the views behind the editor.
  Press(KEY_BIT_VIEW);
  EXPECT_EQ(U32Of("CVEW"), static_cast<U32>(DIAGNOSTIC_SELF_TEST));
  // EXIT without a change closes it, and the status keys come back.
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(T_STARTUP_EDIT_eState(), STARTUP_EDIT_NONE);
  ASSERT_TRUE(TEST_bWaitUntil([] { return Copy(g_seen.keyRegistrations).size() == 5; }));
  const MSG_REGISTER_FOR_KEYS back = Copy(g_seen.keyRegistrations).back();
  EXPECT_EQ(back.keys, 0xFBFEu);
  EXPECT_EQ(back.state, KEY_CHANGE);
  EXPECT_EQ(back.usage, REGISTER_SYSTEM_STATUS);
  Press(KEY_BIT_VIEW);
  EXPECT_EQ(U32Of("CVEW"), static_cast<U32>(DIAGNOSTIC_ACCESSORY_CATALOG));
  // MENU on another diagnostic view opens nothing.
  Press(KEY_BIT_MENU);
  EXPECT_EQ(T_STARTUP_EDIT_eState(), STARTUP_EDIT_NONE);
}

// ---- The screens, drawn into a full-screen bitmap ---------------------------------

namespace {

struct Page {
  BITMAP *pBitmap = G_BUFFERS_pCreateFullScreenBitmap();
  ~Page() { G_BUFFERS_vFreeFullScreenBitmap(pBitmap); }
  COLOR At(int x, int yUp) const {
    const auto *row =
        reinterpret_cast<const COLOR *>(pBitmap->pBuffer) +
        static_cast<size_t>(pBitmap->pixels_high_full_screen - 1 - yUp) * pBitmap->__u32PixelWidthOfBuffer;
    return row[x];
  }
  // The rows (y upwards) holding at least one pixel of the colour.
  std::vector<int> RowsWith(COLOR c) const {
    std::vector<int> rows;
    for (int y = 0; y < pBitmap->pixels_high; ++y)
      for (int x = 0; x < pBitmap->pixels_wide; ++x)
        if (At(x, y) == c) {
          rows.push_back(y);
          break;
        }
    return rows;
  }
  int Count(COLOR c) const {
    int n = 0;
    for (int y = 0; y < pBitmap->pixels_high; ++y)
      for (int x = 0; x < pBitmap->pixels_wide; ++x) n += At(x, y) == c ? 1 : 0;
    return n;
  }
};

// Bands of consecutive rows: {lowest, highest} each.
std::vector<std::pair<int, int>> Bands(const std::vector<int> &rows) {
  std::vector<std::pair<int, int>> bands;
  for (int y : rows) {
    if (bands.empty() || y != bands.back().second + 1) {
      bands.push_back({y, y});
    } else {
      bands.back().second = y;
    }
  }
  return bands;
}

WINDOW_SPECIFICATION s_spec{};

}  // namespace

TEST(StartupScreens, SplashBeforeTheSettingsShowsOnlyTheFill) {
  H_DATABASE_vInit();
  Page page;
  T_STARTUP_vDisplaySplashScreen(page.pBitmap, &s_spec);
  EXPECT_EQ(page.Count(gCOLOR_pcolColorTable[32]), 800 * 480);
}

// The owner's text "Owner", an empty line, "Boat": two lines of text one line
// apart, in the colour value 0xFEC0, between the message and the unit graphic.
TEST_F(StartupTask, SplashShowsThePersonalTextWithItsEmptyLine) {
  Init();
  Page page;
  T_STARTUP_vDisplaySplashScreen(page.pBitmap, &s_spec);
  std::vector<int> rows;
  for (int y : page.RowsWith(0xFEC0)) {
    if (y < 190) rows.push_back(y);  // below the unit graphic (its fish are yellow too)
  }
  const auto bands = Bands(rows);
  ASSERT_EQ(bands.size(), 2u) << "two lines";
  const int lineHeight = static_cast<int>(G_FONTS_u32GetHeight(std_16x17_font_def_ptr));
  // "Boat" below "Owner", with the empty line's height between them.
  EXPECT_GE(bands[1].first - bands[0].second, lineHeight);
  EXPECT_LT(bands[1].first - bands[0].second, 3 * lineHeight);
}

// The transducer line's space is kept with a transducer too: the rows and the
// footer stand at the same height; only the line itself differs.
TEST(StartupScreens, MenuKeepsItsLayoutWithAndWithoutTransducer) {
  H_DATABASE_vInit();
  Page with, without;
  T_STARTUP_vResetState();
  g_bTransducer = TRUE;
  T_STARTUP_vChooseInitialState();
  T_STARTUP_vDisplayStartupMenu(with.pBitmap, &s_spec);
  g_bTransducer = FALSE;
  T_STARTUP_vChooseInitialState();
  T_STARTUP_vDisplayStartupMenu(without.pBitmap, &s_spec);
  const COLOR text = gCOLOR_pcolColorTable[78];
  const auto bandsWith = Bands(with.RowsWith(text));
  const auto bandsWithout = Bands(without.RowsWith(text));
  ASSERT_EQ(bandsWith.size() + 1, bandsWithout.size()) << "one more text line without transducer";
  EXPECT_LT(bandsWithout.front().second, bandsWith.front().first) << "the extra line is the lowest";
  for (size_t i = 0; i < bandsWith.size(); ++i) EXPECT_EQ(bandsWith[i], bandsWithout[i + 1]);
  int same = 0;
  for (int y = 100; y < 480; ++y) same += with.At(400, y) == without.At(400, y) ? 1 : 0;
  EXPECT_EQ(same, 380) << "the rows do not move";
  EXPECT_GT(with.Count(gCOLOR_pcolColorTable[64]), 1000) << "the highlighted row";
}

// After the disclaimer is accepted and before its layer goes, the page is empty.
TEST_F(StartupTask, AcceptedDisclaimerDrawsAnEmptyPage) {
  Init();
  Page page;
  Press(KEY_BIT_EXIT);  // normal state: the disclaimer, no wait
  ASSERT_EQ(T_STARTUP_eDisclaimerState(), DISCLAIMER_ACTIVE);
  T_STARTUP_vDisplayDisclaimer(page.pBitmap, &s_spec);
  EXPECT_GT(page.Count(gCOLOR_pcolColorTable[78]), 1000) << "the two paragraphs";
  Press(KEY_BIT_EXIT);
  ASSERT_EQ(T_STARTUP_eDisclaimerState(), DISCLAIMER_FINISHED);
  T_STARTUP_vDisplayDisclaimer(page.pBitmap, &s_spec);
  EXPECT_EQ(page.Count(gCOLOR_pcolColorTable[76]), 800 * 480);
}
