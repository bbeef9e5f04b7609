// The navigation task in the runtime beside the data store and the settings
// task, in the simulation state: every semaphore it waits on reaches it; once
// a position source is signalled, the simulated boat's items come once a
// second for ten seconds with the clock rising by ten; the current track
// saved without a valid clock is, after a restart of the runtime, saved track
// "01" with the same points.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav_task_support.h"
#include "navgroup/t_nav_group_data.h"
#include "runtime/h_memory.h"
#include "settings/t_nvram.h"
#include "t_nav_twr_private.h"
#include "test_tasks.h"

namespace {

constexpr MBOX kObserver = 30;  // a mailbox of a task that does not run here
constexpr U32 kSimulationStart = 1213461000;
const char *const kItems[] = {"ILAT", "ILON", "ISOG", "IHDG", "IDTM"};

struct UPDATE {
  FOURCHARID id;
  U32 value;
  U32 ms;
};

class NavRuntime : public NavTask {
 protected:
  void SetUp() override {
    NavTask::SetUp();
    SetState(STATE_SIMULATION);
    L_MBOX_DefineSema(M_NVRAM, SEMA_MBOX_NVRAM);
    L_MBOX_DefineSema(M_NAV, SEMA_MBOX_NAV);
  }
  void TearDown() override {
    Stop();
    while (RTXCMSG *p = L_MBOX_Receive(kObserver)) H_MEMORY_vDumpMail(p);
    NavTask::TearDown();
  }

  // The settings task, then the navigation task, then run system; wait polls
  // for each step (on the machine's time where the unit's clock is held).
  static void Start(bool (*wait)(const std::function<bool()> &) = TEST_bWaitUntil) {
    ASSERT_EQ(TEST_s32StartTask(NVRAM_TASK, [] { T_NVRAM_vMain(); }), 0);
    ASSERT_TRUE(wait([] { return Has("TNVR"); }));
    ASSERT_EQ(TEST_s32StartTask(T_NAV_TASK, [] { T_NAV_vMain(); }), 0);
    ASSERT_TRUE(wait([] { return L_SEMA_GetWaitingTaskID(SEMA_MBOX_NAV) == T_NAV_TASK; }));
    auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    std::memset(static_cast<void *>(p), 0, sizeof *p);
    p->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_EQ(L_MBOX_Send(M_NAV, &p->msghdr, NORMAL_PRIORITY, 0), 0);
    // The simulator's clock starts (a timer of an earlier run may already tick it on).
    ASSERT_TRUE(wait([] {
      U32 u = 0;
      return H_DATABASE_bFetchU32(FCID("IDTM"), &u, nullptr, nullptr) && u - kSimulationStart < 100;
    }));
  }
  static void Stop() {
    for (TASK t : {T_NAV_TASK, NVRAM_TASK}) {
      L_TASK_Terminate(t);
      EXPECT_TRUE(TEST_bWaitTaskEnded(t)) << t;
    }
  }
  // What a power cycle forgets: the store, the tables, the tasks' state.
  static void Restart() {
    Stop();
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    navtask::vResetState();
    twr::vResetAll();
    T_NVRAM_vResetState();
    SetState(STATE_SIMULATION);
    Start();
  }
  // Polls pred for up to 5 s of the machine's time, for waits while the
  // unit's clock is held.
  static bool UntilReal(const std::function<bool()> &pred) {
    for (int i = 0; i < 5000; ++i) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }

  // Every update of the observed items until the monotonic time u32UntilMs.
  static std::vector<UPDATE> Collect(U32 u32UntilMs) {
    std::vector<UPDATE> out;
    while (static_cast<S32>(u32UntilMs - H_TICK_u32ReadFreeRunningTimerInMilliSeconds()) > 0) {
      while (RTXCMSG *p = L_MBOX_Receive(kObserver)) {
        const auto *m = reinterpret_cast<const MESSAGE_NEW_DATA *>(p);
        out.push_back({m->FourCharId, m->dbValue.u32Val, H_TICK_u32ReadFreeRunningTimerInMilliSeconds()});
        H_MEMORY_vDumpMail(p);
      }
      L_CLOCK_Sleep(5);
    }
    return out;
  }

  // The points of a track, oldest first.
  static std::vector<std::pair<S32, S32>> Points(const TRACK &t) {
    std::vector<std::pair<S32, S32>> out;
    U16 it = 0, depth = 0;
    POINT pt{};
    while (U_NAV_eScanTrack(&t, &it, &pt, &depth) != TRACKPOINT_INVALID) out.emplace_back(pt.x, pt.y);
    return out;
  }
};

// Each semaphore of the task's wait list, signalled while the task waits,
// leads to its own work: the hide-status timer that run system started, the
// auto-zoom expiry, the long go-to key, the position source and the
// one-second timer it starts (the mailbox carried run system).
TEST_F(NavRuntime, EverySemaphoreOfTheWaitListReachesTheTask) {
  Start();
  EXPECT_TRUE(TEST_bWaitUntil([] { return NAVT_nCount("hide status") == 1; })) << "232, 500 ms after run system";

  H_DATABASE_bRegisterForDataWithConditions(FCID("IAZR"), kObserver, FALSE, FALSE, TRUE);
  ASSERT_EQ(L_SEMA_Signal(SEMA_NAVI_AUTOZOOM_RESTORE), 0);
  bool bAutoZoom = false;
  EXPECT_TRUE(TEST_bWaitUntil([&] {
    while (RTXCMSG *p = L_MBOX_Receive(kObserver)) {
      bAutoZoom = bAutoZoom || reinterpret_cast<const MESSAGE_NEW_DATA *>(p)->FourCharId == FCID("IAZR");
      H_MEMORY_vDumpMail(p);
    }
    return bAutoZoom;
  })) << "243";

  ASSERT_EQ(L_SEMA_Signal(SEMA_KEYBOARD_LONG_GOTO), 0);
  EXPECT_TRUE(TEST_bWaitUntil([] { return NAVT_nCount("start MOB") == 1; })) << "101";

  EXPECT_EQ(NAVT_nCount("manager timer"), 0) << "no tick before a position source";
  ASSERT_EQ(L_SEMA_Signal(SEMA_GPS_DETECTED), 0);
  EXPECT_TRUE(TEST_bWaitUntil([] { return T_NAV_bGPSDetected() != FALSE; })) << "111";
  EXPECT_TRUE(TEST_bWaitUntil([] { return NAVT_nCount("manager timer") >= 1; })) << "81";
}

TEST_F(NavRuntime, SimulatedBoatOnceASecondThenASavedTrackSurvivesARestart) {
  Start();
  for (const char *id : kItems) {
    H_DATABASE_bRegisterForDataWithConditions(FCID(id[0], id[1], id[2], id[3]), kObserver, FALSE, FALSE, TRUE);
  }
  ASSERT_EQ(L_SEMA_Signal(SEMA_GPS_DETECTED), 0);

  // The first tick comes about a second after the position source.
  const U32 u32Signalled = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  std::vector<UPDATE> first;
  for (U32 waited = 0; waited < 5000 && first.empty(); waited += 100) {
    for (const UPDATE &u : Collect(H_TICK_u32ReadFreeRunningTimerInMilliSeconds() + 100)) {
      if (u.id == FCID("IDTM")) first.push_back(u);
    }
  }
  ASSERT_FALSE(first.empty()) << "no tick within 5 s";
  EXPECT_GE(first[0].ms - u32Signalled, 500u);
  const UPDATE t0 = first[0];
  EXPECT_EQ(t0.value, kSimulationStart + 1);

  const std::vector<UPDATE> updates = Collect(t0.ms + 10500);
  for (const char *id : kItems) {
    int n = 0;
    U32 last = t0.value;
    for (const UPDATE &u : updates) {
      if (u.id != FCID(id[0], id[1], id[2], id[3]) || u.ms - t0.ms > 10500) continue;
      ++n;
      last = u.value;
    }
    EXPECT_GE(n, 9) << id;
    EXPECT_LE(n, 11) << id;
    if (std::strcmp(id, "IDTM") == 0) {
      EXPECT_GE(last - t0.value, 9u);
      EXPECT_LE(last - t0.value, 11u);
    }
  }

  // "Save Track" with no valid clock: the track is named after its slot.
  auto snapshot = std::make_unique<TRACK>();
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    *snapshot = *T_NAV_pGetCurrentTrackPtr();
    ASSERT_GT(snapshot->sHeader.u16Count, 0u) << "the boat recorded its start at least";
    H_DATABASE_vDeleteEntry(FCID("IDTM"));
    T_NAV_vSaveCurrentTrack();
    EXPECT_EQ(T_NAV_pGetCurrentTrackPtr()->sHeader.u16Count, 0u);
  }
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  // Filed in the default group, so that the start-up's collection keeps it.
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(U_NAV_TWR_u16TrackId(0, T_NAV_TWR_u16GetUnitID())));

  Restart();
  char name[32] = "";
  U16 count = 0;
  U32 date = 1;
  T_NAV_vCopyTrackInfo(0, name, sizeof name, &count, &date);
  EXPECT_EQ(std::string(name), "01");
  EXPECT_EQ(date, 0u);
  EXPECT_EQ(count, snapshot->sHeader.u16Count);
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    TRACK *pSaved = T_NAV_NVRAM_pLoadTrack(0);
    EXPECT_EQ(Points(*pSaved), Points(*snapshot));
    T_NAV_NVRAM_vReleaseTrack();
  }
}

// The clock's speed-up holds the unit's behaviour: started with the clock
// held and stepped a second at a time, the simulated boat records the same
// track points at one and at ten times real speed. Each speed runs in a
// process of its own (a fork of this one before any task starts), since the
// runtime's timers outlive a restart of the tasks.
TEST_F(NavRuntime, TheSimulatedBoatRecordsTheSameTrackAtOneAndTenTimesRealSpeed) {
  constexpr int kSeconds = 10;
  using Track = std::vector<std::pair<S32, S32>>;
  // The points the boat records in kSeconds at a speed-up (empty when the
  // run failed: the child's failures show in its output).
  const auto run = [](U32 u32Speedup) {
    int fds[2];
    if (pipe(fds) != 0) return Track{};
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      Track points;
      [&] {
        L_CLOCK_vSetSpeedup(u32Speedup);
        L_CLOCK_vHold();
        Start(UntilReal);
        if (::testing::Test::HasFatalFailure()) return;
        // No spacing: every tick's position is a point.
        SetFloat("SNTD", 0.0f);
        H_DATABASE_bRegisterForDataWithConditions(FCID("IDTM"), kObserver, FALSE, FALSE, TRUE);
        ASSERT_EQ(L_SEMA_Signal(SEMA_GPS_DETECTED), 0);
        // The one-second timer starts where the source is taken: the clock
        // stands until the task has taken it and waits again.
        const auto idle = [] { return L_SEMA_GetWaitingTaskID(SEMA_MBOX_NAV) == T_NAV_TASK; };
        ASSERT_TRUE(UntilReal([&] { return T_NAV_bGPSDetected() != FALSE && idle(); }));
        for (int second = 0; second < kSeconds; ++second) {
          L_CLOCK_vStep(1000000000ull);
          // The step's tick handled: the simulator's clock has come on by it.
          bool bTicked = false;
          ASSERT_TRUE(UntilReal([&] {
            while (RTXCMSG *p = L_MBOX_Receive(kObserver)) {
              bTicked = bTicked || reinterpret_cast<const MESSAGE_NEW_DATA *>(p)->FourCharId == FCID("IDTM");
              H_MEMORY_vDumpMail(p);
            }
            return bTicked && L_CLOCK_bHeld() && idle();
          })) << "no tick in second " << second;
        }
        L_MUTEX_HOLD hold(RES_NAV_DATA);
        points = Points(*T_NAV_pGetCurrentTrackPtr());
      }();
      if (::testing::Test::HasFailure()) _exit(1);
      for (const auto &[x, y] : points) {
        const S32 xy[2] = {x, y};
        if (write(fds[1], xy, sizeof xy) != static_cast<ssize_t>(sizeof xy)) _exit(1);
      }
      _exit(0);
    }
    close(fds[1]);
    Track points;
    S32 xy[2];
    while (pid > 0 && read(fds[0], xy, sizeof xy) == static_cast<ssize_t>(sizeof xy)) points.emplace_back(xy[0], xy[1]);
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? points : Track{};
  };
  const Track once = run(1), tenTimes = run(10);
  EXPECT_GE(once.size(), 5u) << "the boat recorded too few points to compare";
  EXPECT_EQ(once, tenTimes);
}

}  // namespace
