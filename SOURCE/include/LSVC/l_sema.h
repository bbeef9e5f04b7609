// Semaphores: two-state events with a time stamp and at most one waiting task.
#pragma once

#include "LSVC/l_svc.h"

// Results are 0 or negated LINUX_SVC_RETURN_CODES; semaphores run from 1 to 280.
// A list is an array of SEMA ending with 0; entries outside 1..280 are skipped.
S32 L_SEMA_Signal(SEMA sSemaphore);
S32 L_SEMA_SignalMultiple(const SEMA *spSemaphores);
S32 L_SEMA_SetPending(SEMA sSemaphore);
S32 L_SEMA_SetPendingMultiple(const SEMA *spSemaphores);
S32 L_SEMA_GetWaitingTaskID(SEMA sSemaphore);
S32 L_SEMA_Wait(SEMA sSemaphore);
S32 L_SEMA_WaitTicks(SEMA sSemaphore, S32 sTicks);
S32 L_SEMA_WaitSeconds(SEMA sSemaphore, S32 sSeconds);
S32 L_SEMA_WaitMultiple(const SEMA *spSemaphores);  // the number of the one that fired
// The same within sTicks of the unit's clock: -lsTIMEOUT when none fired.
S32 L_SEMA_WaitMultipleTicks(const SEMA *spSemaphores, S32 sTicks);
void L_SEMA_Debug(void);
