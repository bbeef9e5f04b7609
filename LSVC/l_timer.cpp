// Timers: one "timer" thread turns expiries on the runtime clock into
// semaphore signals.
//
// Every expiry is decided and delivered under TimerMutex, the same lock that
// start, stop and release take: once one of those has returned, no expiry of
// the timer's earlier setting can signal any more.
#include "LSVC/l_timer.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_config.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"

std::atomic<U32> timer_fired_count{0};
std::atomic<U32> timer_queue_count{0};

namespace {

constexpr U64 NANOS_PER_MS = 1000000u;
constexpr U64 NEVER = ~0ull;

TIMER_INFO s_timers[ntmrs];
pthread_mutex_t TimerMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t s_timerCond;  // wakes the timer thread when a timer is armed
bool s_bSetUp = false;       // under TimerMutex
bool s_bNoTimers = false;    // the timer thread could not be created
pthread_t s_timerThread = 0;

bool s_bOurs(const TIMER_INFO *t) { return t >= s_timers && t < s_timers + ntmrs; }

void s_vClear(TIMER_INFO &t, TASK owner, S32 key) {
  std::memset(&t, 0, sizeof t);
  t.OwningTaskID = owner;
  t.s32OwnerKey = key;
}

// Under TimerMutex: one expiry that is due at or before now.
void s_vExpire(TIMER_INFO &t, U64 now) {
  ++t.timer_fired_count;
  ++timer_fired_count;
  t.u8TimerSignal = 1;
  ++t.timer_queue_count;
  ++timer_queue_count;
  if (t.u8TimerState == TMRST_RUNNING) {
    t.u8TimerState = TMRST_IDLE;
  } else {
    const U64 period = static_cast<U64>(t.u32PeriodMillis) * NANOS_PER_MS;
    t.u64NextNanos += period;
    if (t.u64NextNanos <= now) {
      // Periods missed by a late wake-up merge into this one signal, keeping the phase.
      const U64 missed = (now - t.u64NextNanos) / period + 1;
      t.timer_fired_count += static_cast<U32>(missed);
      timer_fired_count += static_cast<U32>(missed);
      t.u64NextNanos += missed * period;
    }
  }
  if (t.Semaphore != 0) L_SEMA_Signal(t.Semaphore);
  t.u8TimerSignal = 0;
}

void *s_pvTimerThread(void *) {
  L_TASK_vRaiseSelf();
  pthread_mutex_lock(&TimerMutex);
  for (;;) {
    const U64 now = L_CLOCK_qwGetTimeInNans();
    U64 next = NEVER;
    for (TIMER_INFO &t : s_timers) {
      if (t.u8TimerState == TMRST_IDLE) continue;
      if (t.u64NextNanos <= now) s_vExpire(t, now);
      if (t.u8TimerState != TMRST_IDLE && t.u64NextNanos < next) next = t.u64NextNanos;
    }
    if (next == NEVER) {
      pthread_cond_wait(&s_timerCond, &TimerMutex);
    } else {
      struct timespec deadline;
      L_CLOCK_PrepTimeoutNanos(&deadline, next - now);
      L_CLOCK_iCondWait(&s_timerCond, &TimerMutex, &deadline);
    }
  }
  return nullptr;
}

// Under TimerMutex: the records and the timer thread, once.
bool s_bSetUpLocked() {
  if (s_bSetUp) return !s_bNoTimers;
  s_bSetUp = true;
  for (TIMER_INFO &t : s_timers) s_vClear(t, 0, 0);
  CLOCK_internalInitCond(&s_timerCond);
  s_timerThread = L_UTILS_threadCreateSimpleThread("timer", s_pvTimerThread, nullptr);
  s_bNoTimers = (s_timerThread == 0);
  return !s_bNoTimers;
}

struct TIMER_LOCK {
  TIMER_LOCK() { pthread_mutex_lock(&TimerMutex); }
  ~TIMER_LOCK() { pthread_mutex_unlock(&TimerMutex); }
  TIMER_LOCK(const TIMER_LOCK &) = delete;
  TIMER_LOCK &operator=(const TIMER_LOCK &) = delete;
};

TIMER_INFO *s_pAllocateLocked() {
  if (!s_bSetUpLocked()) return nullptr;
  for (TIMER_INFO &t : s_timers) {
    if (t.s32OwnerKey == 0) {
      const S32 key = L_TASK_s32SelfKey();
      s_vClear(t, L_TASK_PublicID(key), key);
      return &t;
    }
  }
  return nullptr;
}

bool s_bOwned(const TIMER_INFO *t) { return t != nullptr && s_bOurs(t) && t->s32OwnerKey == L_TASK_s32SelfKey(); }

}  // namespace

TIMER_INFO *L_TIMER_Allocate(void) {
  TIMER_LOCK g;
  return s_pAllocateLocked();
}

TIMER_INFO *L_TIMER_Start(TIMER_INFO *tiptr, S32 tStart, S32 tRecur, SEMA sSemaphore) {
  TIMER_LOCK g;
  if (tiptr == nullptr) {
    tiptr = s_pAllocateLocked();
    if (tiptr == nullptr) return nullptr;
  }
  if (!s_bOwned(tiptr)) return nullptr;
  if (tStart < 0) tStart = 0;
  if (tRecur < 0) tRecur = 0;
  tiptr->u8TimerState = TMRST_IDLE;
  if (sSemaphore >= 0 && sSemaphore <= nsemas) tiptr->Semaphore = sSemaphore;
  // An expiry of the earlier setting not yet taken must not count for this one.
  if (tiptr->Semaphore != 0) L_SEMA_SetPending(tiptr->Semaphore);
  U32 first = static_cast<U32>(tStart);
  if (tStart == 0) {
    if (tiptr->Semaphore != 0) L_SEMA_Signal(tiptr->Semaphore);
    if (tRecur == 0) return tiptr;
    first = static_cast<U32>(tRecur);
  }
  tiptr->u32PeriodMillis = static_cast<U32>(tRecur);
  tiptr->u64NextNanos = L_CLOCK_qwGetTimeInNans() + static_cast<U64>(first) * NANOS_PER_MS;
  tiptr->u8TimerState = tRecur != 0 ? TMRST_CYCLING : TMRST_RUNNING;
  pthread_cond_signal(&s_timerCond);
  L_CLOCK_vNoteWake();
  return tiptr;
}

S32 L_TIMER_Stop(TIMER_INFO *tiptr) {
  TIMER_LOCK g;
  if (!s_bOwned(tiptr)) return -lsTIMER_ILLEGAL;
  if (tiptr->u8TimerState == TMRST_IDLE) return -lsTIMER_INACTIVE;
  tiptr->u8TimerState = TMRST_IDLE;
  return 0;
}

S32 L_TIMER_Release(TIMER_INFO *tiptr) {
  TIMER_LOCK g;
  if (!s_bSetUp) return -lsTIMER_UNINIT;
  if (!s_bOwned(tiptr)) return -lsTIMER_ILLEGAL;
  s_vClear(*tiptr, 0, 0);
  return 0;
}

S32 L_TIMER_GetRemaining(TIMER_INFO *tiptr) {
  TIMER_LOCK g;
  if (tiptr == nullptr || !s_bOurs(tiptr) || tiptr->u8TimerState == TMRST_IDLE) return 0;
  const U64 now = L_CLOCK_qwGetTimeInNans();
  if (tiptr->u64NextNanos <= now) return 0;
  return static_cast<S32>((tiptr->u64NextNanos - now + NANOS_PER_MS / 2) / NANOS_PER_MS);
}

U32 L_TIMER_GetElapsed(U32 *ptrTicks) {
  const U32 now = static_cast<U32>(L_CLOCK_qwGetTimeInMillis());
  if (ptrTicks == nullptr) return 0;
  const U32 elapsed = now - *ptrTicks;
  *ptrTicks = now;
  return elapsed;
}

S32 L_TIMER_InitTimer(TIMER_INFO *tiptr, TASK OwnerTaskID) {
  TIMER_LOCK g;
  if (tiptr == nullptr || !s_bOurs(tiptr) || !s_bSetUpLocked()) return -lsNO_TIMER;
  // The caller's own identity when it names itself, so that a thread that is no
  // task owns the timer on its own.
  const S32 self = L_TASK_s32SelfKey();
  const S32 key = (OwnerTaskID == L_TASK_PublicID(self)) ? self : OwnerTaskID;
  s_vClear(*tiptr, OwnerTaskID, key);
  return 0;
}

void L_TIMER_Debug(void) {
  static const char *const names[3] = {"idle", "running", "cycling"};
  TIMER_LOCK g;
  log_me("timer information (%d total %d fired %d queued)", ntmrs, static_cast<int>(timer_fired_count.load()),
         static_cast<int>(timer_queue_count.load()));
  if (!s_bSetUp) return;
  for (int i = 0; i < ntmrs; ++i) {
    const TIMER_INFO &t = s_timers[i];
    log_me("  %02d: %s %squeued owner task #%d (%s) semaphore #%d (%s) fired %d queued %d", i + 1,
           names[t.u8TimerState <= 2 ? t.u8TimerState : 0], t.u8TimerSignal ? "" : "not ", t.OwningTaskID,
           get_task_name(t.OwningTaskID), t.Semaphore, get_semaphore_name(t.Semaphore),
           static_cast<int>(t.timer_fired_count), static_cast<int>(t.timer_queue_count));
  }
}
