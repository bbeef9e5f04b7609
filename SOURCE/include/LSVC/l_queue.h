// Queues: fixed rings of equal-sized elements, copied in and out by value.
#pragma once

#include "LSVC/l_svc.h"

// The conditions a queue can signal a semaphore on.
enum QCOND : S32 {
  QNE = 0,  // not empty (every put)
  QNF = 1,  // not full (a get from a full queue)
  QF = 2,   // full
  QE = 3,   // empty
};

// Results are 0 or negated LINUX_SVC_RETURN_CODES; queues run from 1 to 12.
S32 L_QUEUE_Define(QUEUE queue, U32 QueueWidth, U32 QueueDepth, void *QueueBuffer, U32 QueueCount);
S32 L_QUEUE_DefineSema(QUEUE queue, SEMA sema, S32 qcond);
S32 L_QUEUE_Put(QUEUE queue, const void *ptrElement);
S32 L_QUEUE_PutWait(QUEUE queue, const void *ptrElement);
S32 L_QUEUE_PutWaitTicks(QUEUE queue, const void *ptrElement, S32 sTicks);
S32 L_QUEUE_PutWaitSeconds(QUEUE queue, const void *ptrElement, S32 sSeconds);
S32 L_QUEUE_Get(QUEUE queue, void *ptrElement);
S32 L_QUEUE_GetWait(QUEUE queue, void *ptrElement);
S32 L_QUEUE_GetWaitTicks(QUEUE queue, void *ptrElement, S32 sTicks);
S32 L_QUEUE_GetWaitSeconds(QUEUE queue, void *ptrElement, S32 sSeconds);
S32 L_QUEUE_Purge(QUEUE queue);
S32 L_QUEUE_Inquire(QUEUE queue);
void L_QUEUE_Debug(void);
