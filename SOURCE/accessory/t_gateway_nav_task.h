// The navigation-data link task's exchange discipline and its timer tick,
// for the task, its tests and its fuzz target.
#pragma once

#include <atomic>

#include "accessory/t_gateway.h"
#include "t_gateway_nav_private.h"

// An operation of the response dispatch: it gets the reply (for follow-ons
// that read it) and its argument.
typedef void (*GWN_OPERATION)(const MSG_SEND_2_ACCESSORY *pReply, U32 u32Arg);

namespace gateway_nav {

extern int s_nRetryCount;
extern BOOLEAN s_bBusySince;  // the link has been answering "busy" since s_u32BusySinceMs
extern U32 s_u32BusySinceMs;
extern BOOLEAN s_bGatewayFound;
extern BOOLEAN s_bNavDataInProgress;
extern BOOLEAN s_bLocalSyncInProgress;
extern BOOLEAN s_bRemoteSyncInProgress;
extern BOOLEAN s_bIsParticipating;
extern std::atomic<bool> s_bUIMsgActive;  // a link message is up on the alarm layer
extern void (*s_pfSleepMs)(U32 u32Ms);
extern U32 (*s_pfNowMs)(void);

void vResetTaskState(void);

}  // namespace gateway_nav

// Retries, follows up or gives up on one reply; frees the reply and its
// buffers. FALSE when it gave up.
BOOLEAN T_GATEWAY_NAV_bHandleResponse(MSG_SEND_2_ACCESSORY *pReply, GWN_OPERATION pfRetry, U32 u32RetryArg,
                                      GWN_OPERATION pfFollowOn, U32 u32FollowOnArg, GWN_OPERATION pfError,
                                      U32 u32ErrorArg);
// One tick of the task's timer: at most one local change taken from mailbox 43.
void T_GATEWAY_NAV_vTimerTick(void);
void T_GATEWAY_NAV_vHandleNewNavData(GATEWAY_DATA_MESSAGE *pMsg);
