// The runtime clock running faster than real time: the factor's text, readings
// that count N times faster without a jump when the factor changes, and every
// timed wait of the runtime lasting its span of unit time, N times shorter in
// real time. Each wait is of a few milliseconds of real time.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mem.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "test_tasks.h"
#include "timed_waits.h"

namespace {

U64 RawNanos() {
  struct timespec ts;
  CLOCK_internalGetTimespec(&ts);
  return static_cast<U64>(ts.tv_sec) * 1000000000ull + static_cast<U64>(ts.tv_nsec);
}

// The factor goes back to 1 after every test.
class ClockSpeedup : public ::testing::Test {
 protected:
  void TearDown() override { L_CLOCK_vSetSpeedup(1); }
};

TEST(ClockSpeedupText, NamesAFactorFromOneToAThousand) {
  const struct {
    const char *text;
    U32 factor;
  } cases[] = {{nullptr, 1}, {"", 1},    {"1", 1},     {"10", 10}, {"1000", 1000}, {"1001", 1},
               {"0", 1},     {"-3", 1},  {"2x", 1},    {"x2", 1},  {"2.5", 1},     {"99999999999999999999", 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(none)");
    EXPECT_EQ(c.factor, L_CLOCK_u32SpeedupOf(c.text));
  }
}

// A span of unit time read between raw readings lies between the raw spans
// bracketing it, times the factor.
TEST_F(ClockSpeedup, ReadingsCountFasterByTheFactor) {
  for (U32 n : {1u, 4u, 25u}) {
    SCOPED_TRACE(n);
    L_CLOCK_vSetSpeedup(n);
    EXPECT_EQ(n, L_CLOCK_u32Speedup());
    const U64 a1 = RawNanos();
    const U64 x = L_CLOCK_qwGetTimeInNans();
    const U64 a2 = RawNanos();
    L_CLOCK_SleepNanos(2000000);
    const U64 b1 = RawNanos();
    const U64 y = L_CLOCK_qwGetTimeInNans();
    const U64 b2 = RawNanos();
    EXPECT_GE(y - x, (b1 - a2) * n);
    EXPECT_LE(y - x, (b2 - a1) * n);
    EXPECT_GE(y - x, 2000000u);  // the sleep lasted its unit time
  }
}

TEST_F(ClockSpeedup, AChangeOfFactorNeverMakesTheClockJump) {
  L_CLOCK_vSetSpeedup(1);
  L_CLOCK_Sleep(2);
  const U64 a = RawNanos();
  const U64 before = L_CLOCK_qwGetTimeInNans();
  L_CLOCK_vSetSpeedup(50);
  const U64 after = L_CLOCK_qwGetTimeInNans();
  const U64 b = RawNanos();
  EXPECT_GE(after, before);
  EXPECT_LE(after - before, (b - a) * 50);
  L_CLOCK_vSetSpeedup(1);
  EXPECT_GE(L_CLOCK_qwGetTimeInNans(), after);
  L_CLOCK_vSetSpeedup(0);     // not a factor: ignored
  L_CLOCK_vSetSpeedup(1001);  // beyond the largest: ignored
  EXPECT_EQ(1u, L_CLOCK_u32Speedup());
}

// A deadline's moment on the monotonic clock is the unit span divided by the
// factor, rounded up so that no wait ends early.
TEST_F(ClockSpeedup, DeadlinesAndTimerSettingsAreShorterByTheFactor) {
  const struct {
    U32 n;
    S32 ticks;
    U64 rawNanos;
  } cases[] = {{1, 250, 250000000}, {10, 250, 25000000}, {3, 1, 333334}, {1000, 1, 1000}, {7, 0, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.ticks);
    L_CLOCK_vSetSpeedup(c.n);
    const U64 before = RawNanos();
    struct timespec deadline, wake;
    L_CLOCK_PrepTimeoutTicks(&deadline, c.ticks);
    const U64 after = RawNanos();
    L_CLOCK_vWakeRaw(&deadline, &wake);
    const U64 at = static_cast<U64>(wake.tv_sec) * 1000000000ull + static_cast<U64>(wake.tv_nsec);
    EXPECT_GE(at, before + c.rawNanos);
    if (c.ticks != 0) {  // a passed deadline wakes now
      EXPECT_LE(at, after + c.rawNanos);
    }
  }
  L_CLOCK_vSetSpeedup(4);
  struct timespec seconds, wake;
  const U64 before = RawNanos();
  L_CLOCK_PrepTimeoutSeconds(&seconds, 2);
  const U64 after = RawNanos();
  L_CLOCK_vWakeRaw(&seconds, &wake);
  const U64 at = static_cast<U64>(wake.tv_sec) * 1000000000ull + static_cast<U64>(wake.tv_nsec);
  EXPECT_GE(at, before + 500000000u);
  EXPECT_LE(at, after + 500000000u);
  // A timer setting is a span of the monotonic clock, and reads back in unit time.
  struct itimerspec it;
  L_CLOCK_StoreTimerspec(&it, 1500, 40);
  EXPECT_EQ(0, it.it_value.tv_sec);
  EXPECT_EQ(375000000L, it.it_value.tv_nsec);
  EXPECT_EQ(10000000L, it.it_interval.tv_nsec);
  EXPECT_EQ(1500, L_CLOCK_ScanTimerspec(&it));
}

// Every timed wait of the runtime lasts its span of unit time, which at 40
// times real time is a few milliseconds.
TEST_F(ClockSpeedup, TimedWaitsLastTheirUnitTime) {
  constexpr U32 kFactor = 40;
  constexpr S32 kTicks = 200;  // 5 ms of real time
  L_CLOCK_vSetSpeedup(kFactor);
  TEST_vForEachTimedWait(kTicks, [](const char *, const std::function<bool()> &wait) {
    const U64 raw = RawNanos();
    const U64 unit = L_CLOCK_qwGetTimeInMillis();
    EXPECT_TRUE(wait());
    EXPECT_GE(L_CLOCK_qwGetTimeInMillis() - unit, static_cast<U64>(kTicks));
    EXPECT_GE(RawNanos() - raw, static_cast<U64>(kTicks) * 1000000u / kFactor);
  });
}

// A periodic timer at a high factor keeps its period of unit time.
TEST_F(ClockSpeedup, APeriodicTimerKeepsItsUnitPeriod) {
  L_CLOCK_vSetSpeedup(100);
  const U64 start = L_CLOCK_qwGetTimeInMillis();
  TIMER_INFO *t = L_TIMER_Start(nullptr, 1000, 1000, 78);  // ten periods: 100 ms of real time
  ASSERT_NE(nullptr, t);
  for (U32 i = 1; i <= 10; ++i) {
    ASSERT_EQ(0, L_SEMA_WaitSeconds(78, 100));
    EXPECT_GE(L_CLOCK_qwGetTimeInMillis() - start, 1000u * i) << i;
  }
  EXPECT_EQ(0, L_TIMER_Stop(t));
  EXPECT_EQ(0, L_TIMER_Release(t));
}

// An alarm's ten seconds (a one-shot timer, as the tone and alarm tasks time
// them) last ten seconds of unit time, and a tenth of a second of real time
// at a hundred times real time.
TEST_F(ClockSpeedup, ATenSecondTimerLastsTenSecondsOfUnitTime) {
  L_CLOCK_vSetSpeedup(100);
  const U64 raw = RawNanos();
  const U64 start = L_CLOCK_qwGetTimeInMillis();
  TIMER_INFO *t = L_TIMER_Start(nullptr, 10000, 0, 79);
  ASSERT_NE(nullptr, t);
  ASSERT_EQ(0, L_SEMA_WaitSeconds(79, 600));
  EXPECT_GE(L_CLOCK_qwGetTimeInMillis() - start, 10000u);
  EXPECT_GE(RawNanos() - raw, 100000000u);
  EXPECT_LT(RawNanos() - raw, 5000000000u) << "not faster than real time";
  EXPECT_EQ(0, L_TIMER_Release(t));
}

TEST_F(ClockSpeedup, SleepUntilAReadingEndsAtIt) {
  L_CLOCK_vSetSpeedup(20);
  const U64 target = L_CLOCK_qwGetTimeInMicros() + 60000;  // 3 ms of real time
  L_CLOCK_SleepUntilMicros(target);
  EXPECT_GE(L_CLOCK_qwGetTimeInMicros(), target);
  const U64 raw = RawNanos();
  L_CLOCK_SleepUntilMicros(target);  // in the past: at once
  EXPECT_LT(RawNanos() - raw, 1000000000u);
}

}  // namespace
