// The runtime's one clock (monotonic, 1 ms ticks), deadlines for timed waits,
// and the interface of the unit's old hardware tick.
#pragma once

#include <pthread.h>
#include <sys/time.h>
#include <time.h>

#include "types.h"

// Time since the runtime clock's start (its first reading).
U64 L_CLOCK_qwGetTimeInNans(void);
U64 L_CLOCK_qwGetTimeInMicros(void);
U64 L_CLOCK_qwGetTimeInMillis(void);
U64 L_CLOCK_qwGetTimeInTicks(void);

// The raw monotonic time (since the system started).
void CLOCK_internalGetTimespec(struct timespec *tsptr);
// The runtime's locks and waits: a recursive mutex, and a condition variable
// whose timed waits take deadlines of the monotonic clock above.
void CLOCK_internalInitRecursiveMutex(pthread_mutex_t *pMutex);
void CLOCK_internalInitCond(pthread_cond_t *pCond);
// The raw monotonic time as seconds and microseconds (tvptr may be null); returns it in milliseconds.
int lm_gettime(struct timeval *tvptr);

// Absolute monotonic deadlines: now + seconds or milliseconds.
void L_CLOCK_PrepTimeoutSeconds(struct timespec *tsptr, S32 sSecs);
void L_CLOCK_PrepTimeoutTicks(struct timespec *tsptr, S32 sTicks);

// A timer setting: first expiry after sStart ms, then every sRecur ms (0 = once).
void L_CLOCK_StoreTimerspec(struct itimerspec *itptr, S32 sStart, S32 sRecur);
// The setting's time to its next expiry in ms, rounded.
S32 L_CLOCK_ScanTimerspec(const struct itimerspec *itptr);

void L_CLOCK_Sleep(S32 sTicks);

// Free-running counters: milliseconds, and 200-microsecond units.
U32 H_TICK_u32ReadFreeRunningTimerInMilliSeconds(void);
U32 H_TICK_u32ReadFreeRunningTimerInSystemTicks(void);
U32 H_TICK_u32ReadFreeRunningTimer(void);
U32 H_TICK_u32ElapsedTime(U32 u32Start, U32 u32End);
// Fine timers 0..2 are recorded but never armed on this platform.
void H_TICK_vSetFineTimer(U32 u32Number, U32 u32FineTicks, void (*pvfTurnAroundFn)(void));
void H_TICK_vSetup(U16 u16Clkrate);
void H_TICK_vHandleTick(void);
