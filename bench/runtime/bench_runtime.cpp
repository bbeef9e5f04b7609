// Runtime latency beside the standard library's primitives, in the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "test_tasks.h"

namespace {

constexpr MBOX kRequestBox = 5, kReplyBox = 6;
constexpr SEMA kRequestSema = 55, kReplySema = 56, kStopSema = 57;
constexpr TASK kEchoTask = 5;

// Task 5 answers every message of mailbox 5 by sending it back to mailbox 6,
// the way a task loop drains its mailbox on its mailbox semaphore.
void EchoTask() {
  // The list ends at 0, and the stop semaphore shares the wait so that the task can be ended while
  // idle.
  const SEMA list[] = {kRequestSema, kStopSema, 0};
  for (;;) {
    if (L_SEMA_WaitMultiple(list) == kStopSema) return;
    // Emptying the mailbox before waiting again means one wake serves every message queued by
    // then.
    for (RTXCMSG *m; (m = L_MBOX_Receive(kRequestBox)) != nullptr;) L_MBOX_Send(kReplyBox, m, NORMAL_PRIORITY, 0);
  }
}

void BM_MailboxRoundTrip(benchmark::State &state) {
  L_MBOX_DefineSema(kRequestBox, kRequestSema);
  L_MBOX_DefineSema(kReplyBox, kReplySema);
  TEST_s32StartTask(kEchoTask, EchoTask);
  // One message on this stack frame makes every trip, so the task must have ended before the
  // function returns.
  GENERIC_MESSAGE msg{};
  msg.Cmd = CMD_ID_NEW_DATA;
  for (auto _ : state) {
    L_MBOX_Send(kRequestBox, &msg.msghdr, NORMAL_PRIORITY, 0);
    L_SEMA_Wait(kReplySema);
    benchmark::DoNotOptimize(L_MBOX_Receive(kReplyBox));
  }
  L_SEMA_Signal(kStopSema);
  TEST_bWaitTaskEnded(kEchoTask);
  // The library may run this function several times, so the stop semaphore is left pending for the
  // next task that waits on it.
  L_SEMA_SetPending(kStopSema);
}
// Wall time counts here, because the echo runs on another thread whose work this thread's CPU time
// would leave out.
BENCHMARK(BM_MailboxRoundTrip)->UseRealTime();

// The same exchange with a mutex, a condition variable and a one-slot box each way.
struct PlainBox {
  std::mutex m;
  std::condition_variable cv;
  void *slot = nullptr;
  // A second Put before a Take would overwrite the slot; the strict request and reply turns
  // prevent that.
  void Put(void *p) {
    {
      std::lock_guard<std::mutex> g(m);
      slot = p;
    }
    cv.notify_one();
  }
  void *Take() {
    std::unique_lock<std::mutex> l(m);
    // The predicate covers both a spurious wake and a Put that came before this wait.
    cv.wait(l, [this] { return slot != nullptr; });
    void *p = slot;
    slot = nullptr;
    return p;
  }
};

void BM_CondVarRoundTrip(benchmark::State &state) {
  PlainBox request, reply;
  // Only the address matters: it differs from that of token and tells the echo thread to end.
  static int stop;
  std::thread echo([&] {
    for (void *p; (p = request.Take()) != &stop;) reply.Put(p);
  });
  int token = 0;
  for (auto _ : state) {
    request.Put(&token);
    benchmark::DoNotOptimize(reply.Take());
  }
  request.Put(&stop);
  echo.join();
}
BENCHMARK(BM_CondVarRoundTrip)->UseRealTime();

// Signal-to-wake: from just before the signal to the waiter running again.
std::atomic<U64> s_wokeAt{0};

void WakeTask() {
  const SEMA list[] = {kRequestSema, kStopSema, 0};
  for (;;) {
    if (L_SEMA_WaitMultiple(list) == kStopSema) return;
    // Stored before the reply is signalled, so the benchmark reads the time of this round.
    s_wokeAt = L_CLOCK_qwGetTimeInNans();
    L_SEMA_Signal(kReplySema);
  }
}

void BM_SemaphoreSignalToWake(benchmark::State &state) {
  TEST_s32StartTask(kEchoTask, WakeTask);
  for (auto _ : state) {
    const U64 before = L_CLOCK_qwGetTimeInNans();
    L_SEMA_Signal(kRequestSema);
    L_SEMA_Wait(kReplySema);
    // Nanoseconds become seconds, 5,000 giving 0.000005; the reply's way back is not counted.
    state.SetIterationTime(static_cast<double>(s_wokeAt.load() - before) * 1e-9);
  }
  L_SEMA_Signal(kStopSema);
  TEST_bWaitTaskEnded(kEchoTask);
  L_SEMA_SetPending(kStopSema);
}
BENCHMARK(BM_SemaphoreSignalToWake)->UseManualTime();

void BM_CondVarSignalToWake(benchmark::State &state) {
  std::mutex m;
  std::condition_variable go, back;
  bool signalled = false, answered = false, stop = false;
  std::atomic<U64> wokeAt{0};
  std::thread waiter([&] {
    std::unique_lock<std::mutex> l(m);
    for (;;) {
      go.wait(l, [&] { return signalled || stop; });
      if (stop) return;
      // The wait returns with the mutex held again, so the measured time includes retaking it.
      wokeAt = L_CLOCK_qwGetTimeInNans();
      signalled = false;
      answered = true;
      back.notify_one();
    }
  });
  for (auto _ : state) {
    const U64 before = L_CLOCK_qwGetTimeInNans();
    {
      std::lock_guard<std::mutex> g(m);
      signalled = true;
    }
    go.notify_one();
    std::unique_lock<std::mutex> l(m);
    // If the waiter has already answered, the predicate holds and this returns without sleeping.
    back.wait(l, [&] { return answered; });
    answered = false;
    state.SetIterationTime(static_cast<double>(wokeAt.load() - before) * 1e-9);
  }
  {
    // Without the lock, stop could change between the waiter's check and its sleep; the
    // notification would be lost and join would hang.
    std::lock_guard<std::mutex> g(m);
    stop = true;
  }
  go.notify_one();
  waiter.join();
}
BENCHMARK(BM_CondVarSignalToWake)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
