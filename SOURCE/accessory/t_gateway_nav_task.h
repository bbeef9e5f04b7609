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

// Read by other tasks without a lock: atomic.
extern int s_nRetryCount;
extern BOOLEAN s_bBusySince;  // the link has been answering "busy" since s_u32BusySinceMs
extern U32 s_u32BusySinceMs;
extern std::atomic<BOOLEAN> s_bGatewayFound;
extern BOOLEAN s_bNavDataInProgress;
extern std::atomic<BOOLEAN> s_bLocalSyncInProgress;
extern std::atomic<BOOLEAN> s_bRemoteSyncInProgress;
extern std::atomic<BOOLEAN> s_bIsParticipating;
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

// ---- Start-up decision -----------------------------------------------------------

enum GATEWAY_MENU_MODE : U32 {
  GATEWAY_UNIT_KEEP = 1,
  GATEWAY_MESHLANE_KEEP = 2,
  GATEWAY_UNIT_KEEP_MERGE = 3,
  GATEWAY_MESHLANE_KEEP_MERGE = 4,
  GATEWAY_SEND_ONCE = 5,
  GATEWAY_RECV_ONCE = 6,
  GATEWAY_FULLY_PARTICIPATE = 7,
};

// The counts the menu decisions weigh: this unit's shared items and free
// slots, the link's stored items and free places, and what the hash
// comparison found only on one side.
typedef struct tag_GATEWAY_MENU_COUNTS {
  S16 WS, WA, RS, RA;      // unit: shared waypoints, free waypoint slots, shared routes, free route slots
  S16 LWF, LRF, LWE, LRE;  // link: stored waypoints and routes, free places
  S16 LUW, UUW, LUR, UUR;  // only on the link / only on this unit: waypoints, routes
} GATEWAY_MENU_COUNTS;

// The set-up menu offered at a first start: send once, receive once, or all
// four items.
GATEWAY_MENU_MODE T_GATEWAY_NAV_eCalcSetupMenuMode(const GATEWAY_MENU_COUNTS *pCounts);
// The sync menu offered when the data changed: all four items, or only
// keeping one side's data (with "Return to Previous Menu").
GATEWAY_MENU_MODE T_GATEWAY_NAV_eCalcSyncMenuMode(const GATEWAY_MENU_COUNTS *pCounts);
