// Timers: numbered timers owned by a task, signalling a semaphore on expiry.
#pragma once

#include <atomic>

#include "LSVC/l_svc.h"

enum : U8 {
  TMRST_IDLE = 0,     // not armed
  TMRST_RUNNING = 1,  // one-shot armed
  TMRST_CYCLING = 2,  // periodic armed
};

// One timer. The fields are the timer thread's and its owner's: read them only
// through the calls below.
typedef struct tag_TIMER_INFO {
  U8 u8TimerState;        // TMRST_*
  U8 u8TimerSignal;       // non-zero while an expiry is being delivered
  TASK OwningTaskID;      // reported owner, 0 when free
  S32 s32OwnerKey;        // the owner's identity (see L_TASK_s32SelfKey)
  SEMA Semaphore;         // signalled on expiry, 0 = none
  U64 u64NextNanos;       // next expiry, clock nanoseconds
  U32 u32PeriodMillis;    // 0 = one-shot
  U32 timer_fired_count;  // expiries seen
  U32 timer_queue_count;  // expiries delivered
} TIMER_INFO;
typedef TIMER_INFO CLKBLK;

TIMER_INFO *L_TIMER_Allocate(void);
TIMER_INFO *L_TIMER_Start(TIMER_INFO *tiptr, S32 tStart, S32 tRecur, SEMA sSemaphore);
S32 L_TIMER_Stop(TIMER_INFO *tiptr);
S32 L_TIMER_Release(TIMER_INFO *tiptr);
S32 L_TIMER_GetRemaining(TIMER_INFO *tiptr);
U32 L_TIMER_GetElapsed(U32 *ptrTicks);
S32 L_TIMER_InitTimer(TIMER_INFO *tiptr, TASK OwnerTaskID);
void L_TIMER_Debug(void);

// Program-wide totals, for the dump.
extern std::atomic<U32> timer_fired_count;
extern std::atomic<U32> timer_queue_count;
