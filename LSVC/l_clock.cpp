// The runtime's clock: the monotonic clock counted from its first reading,
// running VELMAR_SPEEDUP times faster when the environment asks for it.
//
// Unit time is what every reading gives; every timed wait turns its unit-time
// span into a deadline of the monotonic clock, N times shorter. The factor and
// the point where it took effect are kept together under a sequence count, so
// that a change of factor (tests) never makes a reading jump.
#include "LSVC/l_clock.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace {

constexpr U64 NANOS_PER_SEC = 1000000000ull;
constexpr U32 MAX_SPEEDUP = 1000;

U64 s_u64Nanos(const struct timespec &ts) {
  return static_cast<U64>(ts.tv_sec) * NANOS_PER_SEC + static_cast<U64>(ts.tv_nsec);
}

U64 s_u64RawNanos() {
  struct timespec ts;
  CLOCK_internalGetTimespec(&ts);
  return s_u64Nanos(ts);
}

// Unit time = unitBase + (raw - rawBase) * speedup. Odd sequence: being changed.
struct RATE {
  std::atomic<U32> seq{0};
  std::atomic<U64> rawBase{0};
  std::atomic<U64> unitBase{0};
  std::atomic<U32> speedup{1};
};

RATE &s_rate() {
  // The first reading by any clock function starts the clock, at the factor
  // the environment gives (read once).
  static RATE *const rate = [] {
    static RATE r;
    r.speedup = L_CLOCK_u32SpeedupOf(std::getenv("VELMAR_SPEEDUP"));
    r.rawBase = s_u64RawNanos();
    return &r;
  }();
  return *rate;
}

struct SNAPSHOT {
  U64 rawBase, unitBase;
  U32 speedup;
};

SNAPSHOT s_snapshot() {
  RATE &r = s_rate();
  for (;;) {
    const U32 before = r.seq.load(std::memory_order_acquire);
    if ((before & 1u) != 0) continue;
    SNAPSHOT s{r.rawBase.load(std::memory_order_acquire), r.unitBase.load(std::memory_order_acquire),
               r.speedup.load(std::memory_order_acquire)};
    if (r.seq.load(std::memory_order_acquire) == before) return s;
  }
}

U64 s_u64UnitAt(const SNAPSHOT &s, U64 raw) {
  return s.unitBase + (raw > s.rawBase ? (raw - s.rawBase) * s.speedup : 0);
}

// A span of unit time as monotonic time, rounded up: a wait never ends early.
U64 s_u64RawSpan(U64 unitNanos, U32 speedup) { return (unitNanos + speedup - 1) / speedup; }

void s_vAddNanos(struct timespec *tsptr, U64 nanos) {
  tsptr->tv_sec += static_cast<time_t>(nanos / NANOS_PER_SEC);
  tsptr->tv_nsec += static_cast<long>(nanos % NANOS_PER_SEC);
  if (tsptr->tv_nsec >= static_cast<long>(NANOS_PER_SEC)) {
    tsptr->tv_sec += 1;
    tsptr->tv_nsec -= static_cast<long>(NANOS_PER_SEC);
  }
}

void s_vSleepUntilRaw(const struct timespec &deadline) {
  // Absolute deadline, so that interruptions by signals do not stretch the sleep.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

// Fine timers are only recorded: nothing arms them on this platform.
struct FINE_TIMER {
  U32 u32FineTicks;
  void (*pvfTurnAroundFn)(void);
};
FINE_TIMER s_fineTimers[3];

}  // namespace

U32 L_CLOCK_u32SpeedupOf(const char *pcText) {
  if (pcText == nullptr || *pcText == '\0') return 1;
  char *end = nullptr;
  errno = 0;
  const unsigned long n = std::strtoul(pcText, &end, 10);
  if (errno != 0 || *end != '\0' || *pcText == '-' || n < 1 || n > MAX_SPEEDUP) return 1;
  return static_cast<U32>(n);
}

U32 L_CLOCK_u32Speedup(void) { return s_snapshot().speedup; }

void L_CLOCK_vSetSpeedup(U32 u32Speedup) {
  if (u32Speedup < 1 || u32Speedup > MAX_SPEEDUP) return;
  static std::mutex writers;
  std::lock_guard<std::mutex> g(writers);
  RATE &r = s_rate();
  const U64 raw = s_u64RawNanos();
  const U64 unit = s_u64UnitAt(s_snapshot(), raw);
  r.seq.fetch_add(1, std::memory_order_acq_rel);
  r.rawBase.store(raw, std::memory_order_release);
  r.unitBase.store(unit, std::memory_order_release);
  r.speedup.store(u32Speedup, std::memory_order_release);
  r.seq.fetch_add(1, std::memory_order_acq_rel);
}

void CLOCK_internalGetTimespec(struct timespec *tsptr) {
  if (tsptr != nullptr) clock_gettime(CLOCK_MONOTONIC, tsptr);
}

U64 L_CLOCK_qwGetTimeInNans(void) {
  const SNAPSHOT s = s_snapshot();
  return s_u64UnitAt(s, s_u64RawNanos());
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

void L_CLOCK_PrepTimeoutNanos(struct timespec *tsptr, U64 u64Nanos) {
  if (tsptr == nullptr) return;
  const U32 speedup = s_snapshot().speedup;
  CLOCK_internalGetTimespec(tsptr);
  s_vAddNanos(tsptr, s_u64RawSpan(u64Nanos, speedup));
}

void L_CLOCK_PrepTimeoutSeconds(struct timespec *tsptr, S32 sSecs) {
  L_CLOCK_PrepTimeoutNanos(tsptr, sSecs > 0 ? static_cast<U64>(sSecs) * NANOS_PER_SEC : 0);
}

void L_CLOCK_PrepTimeoutTicks(struct timespec *tsptr, S32 sTicks) {
  L_CLOCK_PrepTimeoutNanos(tsptr, sTicks > 0 ? static_cast<U64>(sTicks) * 1000000u : 0);
}

// Timer settings are for timers of the monotonic clock: their spans are the
// unit's divided by the speed-up, and read back multiplied by it.
void L_CLOCK_StoreTimerspec(struct itimerspec *itptr, S32 sStart, S32 sRecur) {
  if (itptr == nullptr) return;
  const U32 speedup = L_CLOCK_u32Speedup();
  const U64 start = s_u64RawSpan(static_cast<U64>(sStart < 0 ? 0 : sStart) * 1000000u, speedup);
  const U64 recur = s_u64RawSpan(static_cast<U64>(sRecur < 0 ? 0 : sRecur) * 1000000u, speedup);
  itptr->it_value.tv_sec = static_cast<time_t>(start / NANOS_PER_SEC);
  itptr->it_value.tv_nsec = static_cast<long>(start % NANOS_PER_SEC);
  itptr->it_interval.tv_sec = static_cast<time_t>(recur / NANOS_PER_SEC);
  itptr->it_interval.tv_nsec = static_cast<long>(recur % NANOS_PER_SEC);
}

S32 L_CLOCK_ScanTimerspec(const struct itimerspec *itptr) {
  if (itptr == nullptr) return 0;
  const U64 unit = s_u64Nanos(itptr->it_value) * L_CLOCK_u32Speedup();
  return static_cast<S32>((unit + 500000u) / 1000000u);
}

void L_CLOCK_Sleep(S32 sTicks) {
  if (sTicks <= 0) return;
  L_CLOCK_SleepNanos(static_cast<U64>(sTicks) * 1000000u);
}

void L_CLOCK_SleepNanos(U64 u64Nanos) {
  if (u64Nanos == 0) return;
  struct timespec deadline;
  L_CLOCK_PrepTimeoutNanos(&deadline, u64Nanos);
  s_vSleepUntilRaw(deadline);
}

void L_CLOCK_SleepUntilMicros(U64 u64Micros) {
  const U64 target = u64Micros * 1000u;
  const U64 now = L_CLOCK_qwGetTimeInNans();
  if (target > now) L_CLOCK_SleepNanos(target - now);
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
