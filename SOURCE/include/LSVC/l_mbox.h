// Mailboxes: numbered lists of messages in priority order.
#pragma once

#include "LSVC/l_svc.h"

// Results are 0 or negated LINUX_SVC_RETURN_CODES; mailboxes run from 1 to 71.
S32 L_MBOX_Send(MBOX sMbox, RTXCMSG *mhptr, PRIORITY sPriority, SEMA sSemaphore);
S32 L_MBOX_SendWait(MBOX sMbox, RTXCMSG *mhptr, PRIORITY sPriority, SEMA sSemaphore);
S32 L_MBOX_SendWaitSeconds(MBOX sMbox, RTXCMSG *mhptr, PRIORITY sPriority, SEMA sSemaphore, S32 sSeconds);
S32 L_MBOX_SendWaitTicks(MBOX sMbox, RTXCMSG *mhptr, PRIORITY sPriority, SEMA sSemaphore, S32 sTicks);
S32 L_MBOX_DefineSema(MBOX mbox, SEMA sema);
RTXCMSG *L_MBOX_Receive(MBOX sMbox);
RTXCMSG *L_MBOX_ReceiveWait(MBOX sMbox);
RTXCMSG *L_MBOX_ReceiveWaitSeconds(MBOX sMbox, S32 sSeconds);
RTXCMSG *L_MBOX_ReceiveWaitTicks(MBOX sMbox, S32 sTicks);
S32 L_MBOX_AckMessage(RTXCMSG *mhptr);
void L_MBOX_Debug(void);
