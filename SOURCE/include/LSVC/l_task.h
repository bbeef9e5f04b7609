// Task services: the numbered tasks of the task table as threads, thread
// numbering, the per-task lock and condition that semaphore waits sleep on,
// and the accounting of active time for the debug dump.
#pragma once

#include <pthread.h>
#include <time.h>

#include "LSVC/l_svc.h"

// All return 0 or a negated LINUX_SVC_RETURN_CODES value; task 0 = the caller.
S32 L_TASK_Start(TASK sTaskID);
TASK L_TASK_GetID(pthread_t ThreadID);  // ThreadID 0 = the calling thread; 70 = no task
S32 L_TASK_Terminate(TASK sTaskID);
S32 L_TASK_GetPriority(TASK sTaskID);
S32 L_TASK_SetPriority(TASK sTaskID, S32 sPriority);
// The calling thread, a device's or the runtime's own that is no task, runs
// first in first out ahead of the tasks; on one core (L_CLOCK_bOneCore)
// behind them. Best effort: a PC user may lack the privilege, and the thread
// then stays time-shared, which everything works with.
void L_TASK_vRaiseSelf(void);
S32 L_TASK_LockMutex(TASK sTaskID);
S32 L_TASK_UnlockMutex(TASK sTaskID);
S32 L_TASK_SignalConditional(TASK sTaskID);
S32 L_TASK_WaitConditional(TASK sTaskID);
S32 L_TASK_WaitConditionalTimed(TASK sTaskID, const struct timespec *ExpiryTimer);
void L_TASK_Activate(void);
void L_TASK_Deactivate(void);
void L_TASK_Debug(void);

// ---- Used by the other runtime services only ------------------------------

// What a thread sleeps on in a runtime wait: every task has one, and every
// thread that is no task gets one of its own, so that two such threads never
// share a wake-up.
struct TASK_WAITER {
  pthread_mutex_t mutex;  // recursive
  pthread_cond_t cond;    // on the monotonic clock
};

// The calling thread's waiter.
TASK_WAITER *L_TASK_pSelfWaiter(void);

// The calling thread's identity for ownership and waits: its task number for a
// task (1..69), 70 for the main thread's record, and a number above 70 unique
// to each other thread. Logs and results still report every such thread as 70.
S32 L_TASK_s32SelfKey(void);

// Whether task n (1..70) has a thread now.
BOOLEAN L_TASK_bHasThread(TASK sTaskID);

// The reported task number of an identity (70 for any thread that is no task).
inline TASK L_TASK_PublicID(S32 s32Key) { return (s32Key >= 1 && s32Key <= ntasks) ? s32Key : 70; }

// A task asked to end by another thread ends at its next runtime wait, where it
// holds no runtime lock. Blocking waits call these around their sleep: announce
// the mutex and condition slept on, and after every wake-up check whether the
// caller must end (TRUE: release every runtime lock held, then L_TASK_vEndSelf).
void L_TASK_vWaitBegin(pthread_mutex_t *pMutex, pthread_cond_t *pCond);
void L_TASK_vWaitEnd(void);
BOOLEAN L_TASK_bEndRequested(void);
[[noreturn]] void L_TASK_vEndSelf(void);
