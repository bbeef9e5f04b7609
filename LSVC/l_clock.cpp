// The runtime's clock: the monotonic clock counted from its first reading.
#include "LSVC/l_clock.h"

#include <cerrno>

namespace {

constexpr U64 NANOS_PER_SEC = 1000000000ull;

U64 s_u64Nanos(const struct timespec &ts) {
  return static_cast<U64>(ts.tv_sec) * NANOS_PER_SEC + static_cast<U64>(ts.tv_nsec);
}

// The clock start: the first reading by any clock function (thread-safe static).
U64 s_u64StartNanos() {
  static const U64 start = [] {
    struct timespec ts;
    CLOCK_internalGetTimespec(&ts);
    return s_u64Nanos(ts);
  }();
  return start;
}

// Fine timers are only recorded: nothing arms them on this platform.
struct FINE_TIMER {
  U32 u32FineTicks;
  void (*pvfTurnAroundFn)(void);
};
FINE_TIMER s_fineTimers[3];

}  // namespace

void CLOCK_internalGetTimespec(struct timespec *tsptr) {
  if (tsptr != nullptr) clock_gettime(CLOCK_MONOTONIC, tsptr);
}

U64 L_CLOCK_qwGetTimeInNans(void) {
  const U64 start = s_u64StartNanos();
  struct timespec ts;
  CLOCK_internalGetTimespec(&ts);
  return s_u64Nanos(ts) - start;
}

U64 L_CLOCK_qwGetTimeInMicros(void) { return L_CLOCK_qwGetTimeInNans() / 1000u; }
U64 L_CLOCK_qwGetTimeInMillis(void) { return L_CLOCK_qwGetTimeInNans() / 1000000u; }
U64 L_CLOCK_qwGetTimeInTicks(void) { return L_CLOCK_qwGetTimeInMillis(); }

int lm_gettime(struct timeval *tvptr) {
  struct timespec ts;
  CLOCK_internalGetTimespec(&ts);
  if (tvptr != nullptr) {
    tvptr->tv_sec = ts.tv_sec;
    tvptr->tv_usec = ts.tv_nsec / 1000;
  }
  return static_cast<int>(static_cast<S64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

namespace {
void s_vPrepTimeoutNanos(struct timespec *tsptr, S64 s64Nanos) {
  if (tsptr == nullptr) return;
  if (s64Nanos < 0) s64Nanos = 0;
  CLOCK_internalGetTimespec(tsptr);
  tsptr->tv_sec += static_cast<time_t>(s64Nanos / static_cast<S64>(NANOS_PER_SEC));
  tsptr->tv_nsec += static_cast<long>(s64Nanos % static_cast<S64>(NANOS_PER_SEC));
  if (tsptr->tv_nsec >= static_cast<long>(NANOS_PER_SEC)) {
    tsptr->tv_sec += 1;
    tsptr->tv_nsec -= static_cast<long>(NANOS_PER_SEC);
  }
}
}  // namespace

void L_CLOCK_PrepTimeoutSeconds(struct timespec *tsptr, S32 sSecs) {
  s_vPrepTimeoutNanos(tsptr, static_cast<S64>(sSecs) * static_cast<S64>(NANOS_PER_SEC));
}

void L_CLOCK_PrepTimeoutTicks(struct timespec *tsptr, S32 sTicks) {
  s_vPrepTimeoutNanos(tsptr, static_cast<S64>(sTicks) * 1000000);
}

void L_CLOCK_StoreTimerspec(struct itimerspec *itptr, S32 sStart, S32 sRecur) {
  if (itptr == nullptr) return;
  if (sStart < 0) sStart = 0;
  if (sRecur < 0) sRecur = 0;
  itptr->it_value.tv_sec = sStart / 1000;
  itptr->it_value.tv_nsec = static_cast<long>(sStart % 1000) * 1000000;
  itptr->it_interval.tv_sec = sRecur / 1000;
  itptr->it_interval.tv_nsec = static_cast<long>(sRecur % 1000) * 1000000;
}

S32 L_CLOCK_ScanTimerspec(const struct itimerspec *itptr) {
  if (itptr == nullptr) return 0;
  const S64 ms = static_cast<S64>(itptr->it_value.tv_sec) * 1000 + (itptr->it_value.tv_nsec + 500000) / 1000000;
  return static_cast<S32>(ms);
}

void L_CLOCK_Sleep(S32 sTicks) {
  if (sTicks <= 0) return;
  struct timespec deadline;
  L_CLOCK_PrepTimeoutTicks(&deadline, sTicks);
  // Absolute deadline, so that interruptions by signals do not stretch the sleep.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

U32 H_TICK_u32ReadFreeRunningTimerInMilliSeconds(void) { return static_cast<U32>(L_CLOCK_qwGetTimeInMillis()); }
U32 H_TICK_u32ReadFreeRunningTimerInSystemTicks(void) { return static_cast<U32>(L_CLOCK_qwGetTimeInMillis()); }

U32 H_TICK_u32ReadFreeRunningTimer(void) { return static_cast<U32>(L_CLOCK_qwGetTimeInMicros()) / 200u; }

U32 H_TICK_u32ElapsedTime(U32 u32Start, U32 u32End) { return u32End - u32Start; }

void H_TICK_vSetFineTimer(U32 u32Number, U32 u32FineTicks, void (*pvfTurnAroundFn)(void)) {
  if (u32Number > 2) return;
  s_fineTimers[u32Number].u32FineTicks = u32FineTicks;
  s_fineTimers[u32Number].pvfTurnAroundFn = pvfTurnAroundFn;
}

void H_TICK_vSetup(U16 u16Clkrate) { (void)u16Clkrate; }
void H_TICK_vHandleTick(void) {}

void CLOCK_internalInitRecursiveMutex(pthread_mutex_t *pMutex) {
  pthread_mutexattr_t ma;
  pthread_mutexattr_init(&ma);
  pthread_mutexattr_settype(&ma, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(pMutex, &ma);
  pthread_mutexattr_destroy(&ma);
}

void CLOCK_internalInitCond(pthread_cond_t *pCond) {
  pthread_condattr_t ca;
  pthread_condattr_init(&ca);
  pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
  pthread_cond_init(pCond, &ca);
  pthread_condattr_destroy(&ca);
}
