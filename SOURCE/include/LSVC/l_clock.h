// The runtime's one clock (monotonic, 1 ms ticks), deadlines for timed waits,
// and the interface of the unit's old hardware tick.
//
// On a PC the clock may run faster than real time: VELMAR_SPEEDUP=N (read
// once, at the clock's first reading; 1 to 1000, anything else is 1) makes
// every reading count N times faster and every timed wait N times shorter, so
// that everything the unit times (task sleeps, timers, timed waits, the stand-ins'
// paces) keeps in step with it.
#pragma once

#include <pthread.h>
#include <sys/time.h>
#include <time.h>

#include "types.h"

// The factor VELMAR_SPEEDUP's text names (1 when none or not a valid one).
U32 L_CLOCK_u32SpeedupOf(const char *pcText);
// The factor the clock runs at; set anew by tests. A change takes effect from
// now on: readings go on from where they are.
U32 L_CLOCK_u32Speedup(void);
void L_CLOCK_vSetSpeedup(U32 u32Speedup);

// Tests' control of the unit's time, so that what a test looks at does not
// follow the machine's pace: Hold stands the clock still at its reading now;
// Step lets it run on (at its factor) for the span of unit time given and then
// holds it; Run lets it run freely again. While held, readings stay, timers do
// not expire, and sleeps and timed waits do not end. A hold nobody ends lets
// the clock run on by itself after a minute of real time. A system test reaches
// these through the FIFOs VELMAR_CLOCK_CONTROL names (PATH.in: "hold", "run",
// "step MS", "jump MS"; PATH.out: "held MS" or "running MS" once each stands
// and L_CLOCK_vWaitQuiet has returned); with VELMAR_CLOCK_HELD=1 as well the
// clock is held from its first reading.
void L_CLOCK_vHold(void);
void L_CLOCK_vStep(U64 u64Nanos);
// A held clock taken on by the span given in jumps, from one timed wait's
// deadline to the next, each once no thread of the unit is running: the
// unit's work then takes none of its time, however fast the machine, and
// what it does with the time (a ping's time stamp) is the same on every run.
// Returns at the span's end, held there. A clock not held takes a step.
void L_CLOCK_vJump(U64 u64Nanos);
void L_CLOCK_vRun(void);
// TRUE when the clock stands at a hold or at the end of a step.
BOOLEAN L_CLOCK_bHeld(void);
// TRUE when the unit runs as on its own single processor (VELMAR_ONE_CORE=1,
// read at the clock's first reading, before any other thread of the program
// exists): every thread on one core of those it may use (units side by side
// spread evenly over them), the tasks scheduled first in first out at the
// priorities the runtime gives them (from their table's, the least urgent
// 100 at 2; the threads that raise themselves at 1). Then which task runs when
// follows the unit's order alone, not the machine's, and with a clock taken
// on in jumps a run's pictures are the same on every run. A test asks for it;
// a refused policy (no privileges) leaves the tasks time-shared.
BOOLEAN L_CLOCK_bOneCore(void);
// Returns once no thread of the unit but the caller's is running, so that a
// test looks at what the time up to a hold brought, not at work still going
// on, however long a slow build or a loaded machine makes it (at most two
// seconds of real time). A thread that said it works back to back is not
// waited for.
void L_CLOCK_vWaitQuiet(void);
// Called by the runtime's primitives once they have woken a waiting thread
// (and before they return): a look for quiet during which one did is made
// again.
void L_CLOCK_vNoteWake(void);
// The calling thread works back to back until the clock brings the time it
// waits for (TRUE), or no longer (FALSE): the 3-D view refines its picture
// while its time lasts, and a held clock never ends that time.
void L_CLOCK_vWorksBackToBack(BOOLEAN bWorks);

// Time since the runtime clock's start (its first reading), in unit time.
U64 L_CLOCK_qwGetTimeInNans(void);
U64 L_CLOCK_qwGetTimeInMicros(void);
U64 L_CLOCK_qwGetTimeInMillis(void);
U64 L_CLOCK_qwGetTimeInTicks(void);

// The raw monotonic time (since the system started), real time.
void CLOCK_internalGetTimespec(struct timespec *tsptr);
// The runtime's locks and waits: a recursive mutex, and a condition variable
// of the monotonic clock, for L_CLOCK_iCondWait.
void CLOCK_internalInitRecursiveMutex(pthread_mutex_t *pMutex);
void CLOCK_internalInitCond(pthread_cond_t *pCond);
// The raw monotonic time as seconds and microseconds (tvptr may be null); returns it in milliseconds.
// Real time: it measures how long tasks keep the machine busy.
int lm_gettime(struct timeval *tvptr);

// Absolute deadlines of unit time (the readings above): now + seconds,
// milliseconds or nanoseconds.
void L_CLOCK_PrepTimeoutSeconds(struct timespec *tsptr, S32 sSecs);
void L_CLOCK_PrepTimeoutTicks(struct timespec *tsptr, S32 sTicks);
void L_CLOCK_PrepTimeoutNanos(struct timespec *tsptr, U64 u64Nanos);
// TRUE once the clock has reached the deadline (or there is none).
BOOLEAN L_CLOCK_bPassed(const struct timespec *tsptr);
// One timed wait on a condition variable of the monotonic clock until the
// deadline (null: no limit): ETIMEDOUT once it has passed, else 0 after a
// wake-up, which may be early (a hold or a step moved the moment), so callers
// look at their condition and wait again, as for any wake-up.
int L_CLOCK_iCondWait(pthread_cond_t *pCond, pthread_mutex_t *pMutex, const struct timespec *tsptr);
// The monotonic time to sleep until before looking at the deadline again (now
// when it has passed), for waits of other kinds.
void L_CLOCK_vWakeRaw(const struct timespec *tsptr, struct timespec *rawptr);

// A timer setting of the monotonic clock: first expiry after sStart ms of unit
// time, then every sRecur ms (0 = once).
void L_CLOCK_StoreTimerspec(struct itimerspec *itptr, S32 sStart, S32 sRecur);
// The setting's time to its next expiry in ms of unit time, rounded.
S32 L_CLOCK_ScanTimerspec(const struct itimerspec *itptr);

// Sleeps for milliseconds or nanoseconds of unit time, or until the clock
// reads the microseconds given.
void L_CLOCK_Sleep(S32 sTicks);
void L_CLOCK_SleepNanos(U64 u64Nanos);
void L_CLOCK_SleepUntilMicros(U64 u64Micros);
// A sleep the unit's stop cuts short, for a task that waits seconds where it
// must still answer a shut-down in time: like L_CLOCK_Sleep until
// L_CLOCK_vStopping(TRUE) has been called, and then over at once. TRUE when the
// stop ended it (or had come before it).
BOOLEAN L_CLOCK_bSleepUnlessStopping(S32 sTicks);
// TRUE from the start of the unit's stop (the shut-down of its tasks); FALSE
// takes it back (tests).
void L_CLOCK_vStopping(BOOLEAN bStopping);

// Free-running counters: milliseconds, and 200-microsecond units.
U32 H_TICK_u32ReadFreeRunningTimerInMilliSeconds(void);
U32 H_TICK_u32ReadFreeRunningTimerInSystemTicks(void);
U32 H_TICK_u32ReadFreeRunningTimer(void);
U32 H_TICK_u32ElapsedTime(U32 u32Start, U32 u32End);
// Fine timers 0..2 are recorded but never armed on this platform.
void H_TICK_vSetFineTimer(U32 u32Number, U32 u32FineTicks, void (*pvfTurnAroundFn)(void));
void H_TICK_vSetup(U16 u16Clkrate);
void H_TICK_vHandleTick(void);
