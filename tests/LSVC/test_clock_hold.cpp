// Tests holding the unit's clock still and stepping it: readings stand, every
// timed wait of the runtime stays waiting while the clock is held (though its
// span at the factor has long passed in real time), and ends once a step
// brings the clock to its deadline; a task that holds a lock while it sleeps
// lets it go once the clock runs again (the set of waits: timed_waits.h).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "test_tasks.h"
#include "timed_waits.h"

namespace {

class ClockHold : public ::testing::Test {
 protected:
  void TearDown() override {
    L_CLOCK_vRun();
    L_CLOCK_vSetSpeedup(1);
  }
};

void RealMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls in real time (the runtime's own waits stand still with the clock), up to 5 s.
bool HeldWithin5s() {
  for (int i = 0; i < 5000; ++i, RealMs(1))
    if (L_CLOCK_bHeld()) return true;
  return false;
}

TEST_F(ClockHold, AHeldClockStandsStillAndAStepRunsItsSpanExactly) {
  L_CLOCK_vSetSpeedup(50);
  L_CLOCK_vHold();
  EXPECT_TRUE(L_CLOCK_bHeld());
  const U64 held = L_CLOCK_qwGetTimeInNans();
  RealMs(20);  // a second of unit time at the factor, were it running
  EXPECT_EQ(held, L_CLOCK_qwGetTimeInNans());
  L_CLOCK_vSetSpeedup(10);  // a new factor keeps the hold
  EXPECT_EQ(held, L_CLOCK_qwGetTimeInNans());

  L_CLOCK_vStep(300000000);  // 30 ms of real time at 10
  ASSERT_TRUE(HeldWithin5s());
  EXPECT_EQ(held + 300000000u, L_CLOCK_qwGetTimeInNans());
  L_CLOCK_vStep(0);
  EXPECT_EQ(held + 300000000u, L_CLOCK_qwGetTimeInNans());

  L_CLOCK_vRun();
  EXPECT_FALSE(L_CLOCK_bHeld());
  RealMs(2);
  EXPECT_GT(L_CLOCK_qwGetTimeInNans(), held + 300000000u);
}

TEST_F(ClockHold, TimedWaitsWaitWhileHeldAndEndWhenAStepReachesThem) {
  constexpr S32 kTicks = 200;  // 5 ms of real time at 40
  L_CLOCK_vSetSpeedup(40);
  TEST_vForEachTimedWait(kTicks, [](const char *, const std::function<bool()> &wait) {
    L_CLOCK_vHold();
    const U64 start = L_CLOCK_qwGetTimeInMillis();
    std::atomic<bool> ended{false}, endedWhileHeld{false};
    std::thread stepper([&] {
      RealMs(30);  // six times the wait's span at the factor
      endedWhileHeld = ended.load();
      L_CLOCK_vStep(static_cast<U64>(kTicks) * 1000000u);
    });
    EXPECT_TRUE(wait());
    ended = true;
    stepper.join();
    EXPECT_FALSE(endedWhileHeld);
    // The wait ended at its deadline, where the step holds the clock.
    EXPECT_EQ(start + kTicks, L_CLOCK_qwGetTimeInMillis());
  });
}

// A periodic timer fires once for each period a step passes, and not while held.
TEST_F(ClockHold, APeriodicTimerFiresOnlyAsTheClockIsStepped) {
  L_CLOCK_vSetSpeedup(100);
  L_CLOCK_vHold();
  TIMER_INFO *t = L_TIMER_Start(nullptr, 1000, 1000, 78);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitTicks(78, 0));
  RealMs(30);  // three periods of real time at the factor
  EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(78));
  for (int i = 0; i < 3; ++i) {
    L_CLOCK_vStep(1000000000u);
    ASSERT_EQ(0, L_SEMA_WaitSeconds(78, 100)) << i;
  }
  EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(78));
  EXPECT_EQ(0, L_TIMER_Release(t));
}

}  // namespace

// A thread that works for workMs from the moment it starts, then sleeps on the
// unit's clock until it is stopped; whether the wait for quiet saw its work.
static bool QuietWaitsForANewWorker(int workMs = 20) {
  std::atomic<bool> started{false}, worked{false}, stop{false};
  std::thread worker([&] {
    started = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(workMs);
    while (std::chrono::steady_clock::now() < end) {
    }
    worked = true;
    while (!stop) L_CLOCK_Sleep(1);
  });
  while (!started) std::this_thread::yield();
  L_CLOCK_vWaitQuiet();
  const bool saw = worked.load();
  stop = true;
  worker.join();
  return saw;
}

// What a test looks at after a step is what the step brought: the clock's
// answer waits until the unit's other threads have done their work and sleep.
// A long piece of work (a view drawn slowly on a loaded machine) is waited
// for as much as a short one.
TEST_F(ClockHold, TheUnitIsQuietOnlyOnceItsOtherThreadsHaveDoneTheirWork) {
  for (int workMs : {20, 150}) EXPECT_TRUE(QuietWaitsForANewWorker(workMs)) << workMs << " ms";
}

// A jump takes the held clock from one wait's deadline to the next, each once
// the threads it woke are asleep again: a sleep and a timed wait on a
// condition end at their deadlines exactly, work done in between takes none
// of the unit's time however long it takes in real time, and the jump ends
// held at its span's end.
TEST_F(ClockHold, AJumpGoesFromDeadlineToDeadlineAndWorkTakesNoUnitTime) {
  L_CLOCK_vSetSpeedup(10);
  L_CLOCK_vHold();
  const U64 base = L_CLOCK_qwGetTimeInNans();
  constexpr U64 MS = 1000000u;
  U64 slept = 0, worked = 0, sleptAgain = 0, condWaited = 0;
  std::thread sleeper([&] {
    L_CLOCK_SleepNanos(30 * MS);
    slept = L_CLOCK_qwGetTimeInNans();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() < until) {
    }
    worked = L_CLOCK_qwGetTimeInNans();
    L_CLOCK_SleepNanos(10 * MS);
    sleptAgain = L_CLOCK_qwGetTimeInNans();
  });
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t cond;
  CLOCK_internalInitCond(&cond);
  std::thread waiter([&] {
    struct timespec deadline;
    L_CLOCK_PrepTimeoutNanos(&deadline, 70 * MS);
    pthread_mutex_lock(&mutex);
    while (L_CLOCK_iCondWait(&cond, &mutex, &deadline) != ETIMEDOUT) {
    }
    pthread_mutex_unlock(&mutex);
    condWaited = L_CLOCK_qwGetTimeInNans();
  });
  L_CLOCK_vJump(100 * MS);
  EXPECT_TRUE(L_CLOCK_bHeld());
  EXPECT_EQ(L_CLOCK_qwGetTimeInNans(), base + 100 * MS);
  sleeper.join();
  waiter.join();
  pthread_cond_destroy(&cond);
  EXPECT_EQ(slept, base + 30 * MS);
  EXPECT_EQ(worked, slept) << "20 ms of work in real time";
  EXPECT_EQ(sleptAgain, base + 40 * MS);
  EXPECT_EQ(condWaited, base + 70 * MS);
}

// A hold by one of the unit's own threads (a sonar scene's stop) ends the
// jumps where it came, as it ends a step.
TEST_F(ClockHold, AHoldFromWithinEndsTheJumps) {
  L_CLOCK_vHold();
  const U64 base = L_CLOCK_qwGetTimeInNans();
  constexpr U64 MS = 1000000u;
  std::thread stopper([] {
    L_CLOCK_SleepNanos(30 * MS);
    L_CLOCK_vHold();
    L_CLOCK_SleepNanos(40 * MS);
  });
  L_CLOCK_vJump(100 * MS);
  EXPECT_TRUE(L_CLOCK_bHeld());
  EXPECT_EQ(L_CLOCK_qwGetTimeInNans(), base + 30 * MS);
  L_CLOCK_vJump(100 * MS);
  EXPECT_EQ(L_CLOCK_qwGetTimeInNans(), base + 130 * MS);
  stopper.join();
}

// A thread that said it works back to back is not waited for (the wait does
// not give up on it, which the log would say), and is again once it says it
// no longer does.
TEST_F(ClockHold, AThreadThatWorksBackToBackIsNotWaitedFor) {
  std::atomic<bool> marked{false}, unmark{false}, unmarked{false}, worked{false}, stop{false};
  std::thread worker([&] {
    L_CLOCK_vWorksBackToBack(TRUE);
    L_CLOCK_vWorksBackToBack(TRUE);  // said twice, undone once
    marked = true;
    while (!unmark) {
    }
    L_CLOCK_vWorksBackToBack(FALSE);
    unmarked = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < end) {
    }
    worked = true;
    while (!stop) L_CLOCK_Sleep(1);
  });
  while (!marked) std::this_thread::yield();
  testing::internal::CaptureStderr();
  L_CLOCK_vWaitQuiet();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("longest wait for quiet"), std::string::npos) << said;
  unmark = true;
  while (!unmarked) std::this_thread::yield();
  L_CLOCK_vWaitQuiet();
  EXPECT_TRUE(worked) << "the wait did not wait for the thread once it no longer worked back to back";
  stop = true;
  worker.join();
}

static size_t OpenFiles() {
  size_t n = 0;
  for (const auto &e : std::filesystem::directory_iterator("/proc/self/fd")) n += e.is_symlink() ? 1 : 0;
  return n;
}

// The looks keep the threads' files open from one wait to the next: a thread
// started since the last wait is waited for too, the files of ended threads
// are closed, and a forked child looks at its own threads, not its parent's.
TEST_F(ClockHold, TheWaitForQuietSeesThreadsComeAndGo) {
  L_CLOCK_vWaitQuiet();
  const size_t files = OpenFiles();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(QuietWaitsForANewWorker()) << i;
  // A joined thread can stay listed for a moment while the kernel ends it,
  // and a look then keeps its file: a later look closes it (a second at most).
  size_t open = 0;
  for (int look = 0; look < 1000; ++look, RealMs(1)) {
    L_CLOCK_vWaitQuiet();
    if ((open = OpenFiles()) == files) break;
  }
  EXPECT_EQ(files, open) << "the files of ended threads stay open";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(QuietWaitsForANewWorker() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not wait for its own worker";
}

// A baton passed from thread to thread through semaphores, each passing it on
// to the one started before it: against the order a look reads the threads
// in, so that a look that read a thread asleep before the baton reached it
// and the passer asleep after it let go would see no thread running. The
// wait for quiet must not end before the last hand-off.
TEST_F(ClockHold, TheWaitForQuietOutlastsARelayOfHandOffs) {
  constexpr int kRunners = 6, kHandOffs = 3000;
  constexpr SEMA kFirst = 270;  // kFirst .. kFirst + kRunners - 1, used by no other test
  for (int round = 0; round < 5; ++round) {
    std::atomic<int> passed{0};
    std::vector<std::thread> runners;
    for (int i = 0; i < kRunners; ++i) {
      runners.emplace_back([&, i] {
        for (;;) {
          L_SEMA_Wait(static_cast<SEMA>(kFirst + i));
          const int n = passed.fetch_add(1) + 1;
          if (n >= kHandOffs) {
            if (n == kHandOffs)
              for (int k = 0; k < kRunners; ++k) L_SEMA_Signal(static_cast<SEMA>(kFirst + k));  // all end
            return;
          }
          L_SEMA_Signal(static_cast<SEMA>(kFirst + (i + kRunners - 1) % kRunners));
        }
      });
    }
    RealMs(5);  // every runner waits for its semaphore
    L_SEMA_Signal(static_cast<SEMA>(kFirst + kRunners - 1));
    while (passed.load() == 0) std::this_thread::yield();
    L_CLOCK_vWaitQuiet();
    const int seen = passed.load();
    for (std::thread &t : runners) t.join();
    for (int k = 0; k < kRunners; ++k) L_SEMA_SetPending(static_cast<SEMA>(kFirst + k));
    ASSERT_GE(seen, kHandOffs) << "the wait ended after " << seen << " of " << kHandOffs << " hand-offs, round " << round;
  }
}

// The unit's stop ends a sleep that stops allow at once, with the clock held
// far short of its end, and every later one before it starts; taken back, such
// a sleep runs its span again.
TEST_F(ClockHold, TheStopEndsASleepItMayCutShortAtOnce) {
  L_CLOCK_vHold();
  const U64 start = L_CLOCK_qwGetTimeInMillis();
  std::atomic<int> stopped{-1};
  std::thread sleeper([&] { stopped = L_CLOCK_bSleepUnlessStopping(2000); });
  RealMs(20);
  EXPECT_EQ(-1, stopped.load());  // held: the sleep goes on
  L_CLOCK_vStopping(TRUE);
  sleeper.join();
  EXPECT_EQ(TRUE, stopped.load());
  EXPECT_EQ(start, L_CLOCK_qwGetTimeInMillis());
  EXPECT_EQ(TRUE, L_CLOCK_bSleepUnlessStopping(2000));
  L_CLOCK_vStopping(FALSE);
  L_CLOCK_vRun();
  EXPECT_EQ(FALSE, L_CLOCK_bSleepUnlessStopping(5));
}
