// The task table of the runtime tests.
#include "test_tasks.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "LSVC/l_clock.h"
#include "LSVC/l_config.h"
#include "LSVC/l_task.h"

// Lets a test decide at run time what a fixed task table does. Each row of TaskParams enters its
// own instance of s_vEntry, which fetches the body stored under its number and runs it.
// TEST_s32StartTask stores the body before starting the task, so the new thread finds it. The
// remaining helpers wait for results, by the runtime's clock or, when that is held, in real time.
std::atomic<BOOLEAN> bStartupTaskInitialized{FALSE};

namespace {

std::mutex s_bodyLock;
// Indexed by task number from 1; slot 0 stays unused.
std::function<void()> s_bodies[ntasks + 1];

template <int N>
void s_vEntry() {
  std::function<void()> body;
  {
    std::lock_guard<std::mutex> g(s_bodyLock);
    // Copied under the lock and run after it is released, so a body may set bodies itself, and
    // replacing one does not destroy it while it runs.
    body = s_bodies[N];
  }
  // Calling an empty std::function would throw.
  if (body) body();
}

}  // namespace

void TEST_vSetTaskBody(TASK n, std::function<void()> body) {
  // Numbers outside the table are ignored without a sign to the caller.
  if (n < 1 || n > ntasks) return;
  std::lock_guard<std::mutex> g(s_bodyLock);
  s_bodies[n] = std::move(body);
}

S32 TEST_s32StartTask(TASK n, std::function<void()> body) {
  TEST_vSetTaskBody(n, std::move(body));
  return L_TASK_Start(n);
}

bool TEST_bWaitUntil(const std::function<bool()> &pred) {
  for (int i = 0; i < 5000; ++i) {
    if (pred()) return true;
    L_CLOCK_Sleep(1);
  }
  // One last look after the final sleep, so a condition met during it still counts.
  return pred();
}

bool TEST_bStepHeldClock(U64 u64Ms) {
  // Milliseconds to nanoseconds: 5 becomes 5000000.
  L_CLOCK_vStep(u64Ms * 1000000u);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!L_CLOCK_bHeld() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  return L_CLOCK_bHeld() != FALSE;
}

bool TEST_bWaitTaskEnded(TASK n) {
  return TEST_bWaitUntil([n] { return !L_TASK_bHasThread(n); });
}

// The number and the template argument in a row must agree, or a task would run the body set for
// another.
const TASK_PARAM TaskParams[ntasks] = {
    TASK_ROW(1, s_vEntry<1>),   TASK_ROW(2, s_vEntry<2>),   TASK_ROW(3, s_vEntry<3>),   TASK_ROW(4, s_vEntry<4>),
    TASK_ROW(5, s_vEntry<5>),   TASK_ROW(6, s_vEntry<6>),   TASK_ROW(7, s_vEntry<7>),   TASK_ROW(8, s_vEntry<8>),
    TASK_ROW(9, s_vEntry<9>),   TASK_ROW(10, s_vEntry<10>), TASK_ROW(11, s_vEntry<11>), TASK_ROW(12, s_vEntry<12>),
    TASK_ROW(13, s_vEntry<13>), TASK_ROW(14, s_vEntry<14>), TASK_ROW(15, s_vEntry<15>), TASK_ROW(16, s_vEntry<16>),
    TASK_ROW(17, s_vEntry<17>), TASK_ROW(18, s_vEntry<18>), TASK_ROW(19, s_vEntry<19>), TASK_ROW(20, s_vEntry<20>),
    TASK_ROW(21, s_vEntry<21>), TASK_ROW(22, s_vEntry<22>), TASK_ROW(23, s_vEntry<23>), TASK_ROW(24, s_vEntry<24>),
    TASK_ROW(25, s_vEntry<25>), TASK_ROW(26, s_vEntry<26>), TASK_ROW(27, s_vEntry<27>), TASK_ROW(28, s_vEntry<28>),
    TASK_ROW(29, s_vEntry<29>), TASK_ROW(30, s_vEntry<30>), TASK_ROW(31, s_vEntry<31>), TASK_ROW(32, s_vEntry<32>),
    TASK_ROW(33, s_vEntry<33>), TASK_ROW(34, s_vEntry<34>), TASK_ROW(35, s_vEntry<35>), TASK_ROW(36, s_vEntry<36>),
    TASK_ROW(37, s_vEntry<37>), TASK_ROW(38, s_vEntry<38>), TASK_ROW(39, s_vEntry<39>), TASK_ROW(40, s_vEntry<40>),
    TASK_ROW(41, s_vEntry<41>), TASK_ROW(42, s_vEntry<42>), TASK_ROW(43, s_vEntry<43>), TASK_ROW(44, s_vEntry<44>),
    TASK_ROW(45, s_vEntry<45>), TASK_ROW(46, s_vEntry<46>), TASK_ROW(47, s_vEntry<47>), TASK_ROW(48, s_vEntry<48>),
    TASK_ROW(49, s_vEntry<49>), TASK_ROW(50, s_vEntry<50>), TASK_ROW(51, s_vEntry<51>), TASK_ROW(52, s_vEntry<52>),
    TASK_ROW(53, s_vEntry<53>), TASK_ROW(54, s_vEntry<54>), TASK_ROW(55, s_vEntry<55>), TASK_ROW(56, s_vEntry<56>),
    TASK_ROW(57, s_vEntry<57>), TASK_ROW(58, s_vEntry<58>), TASK_ROW(59, s_vEntry<59>), TASK_ROW(60, s_vEntry<60>),
    TASK_ROW(61, s_vEntry<61>), TASK_ROW(62, s_vEntry<62>), TASK_ROW(63, s_vEntry<63>), TASK_ROW(64, s_vEntry<64>),
    TASK_ROW(65, s_vEntry<65>), TASK_ROW(66, s_vEntry<66>), TASK_ROW(67, s_vEntry<67>), TASK_ROW(68, s_vEntry<68>),
    TASK_ROW(69, s_vEntry<69>),
};
