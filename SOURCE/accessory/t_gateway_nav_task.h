// The navigation-data link task's exchange discipline and its timer tick,
// for the task, its tests and its fuzz target.
#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

#include "accessory/t_gateway.h"
#include "database/h_database.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "menu/u_menu.h"
#include "t_gateway_nav_private.h"
#include "t_gateway_private.h"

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

// An operation of the response dispatch: it gets the reply (for follow-ons
// that read it) and its argument.
typedef void (*GWN_OPERATION)(const MSG_SEND_2_ACCESSORY *pReply, U32 u32Arg);

namespace gateway_nav {

// The link's own texts, the same in every language.
struct LANG_TEXT {
  const char *t[NUMBER_OF_LANGUAGES];
};
template <std::size_t... I>
constexpr LANG_TEXT MakeText(const char *s, std::index_sequence<I...>) {
  return LANG_TEXT{{((void)I, s)...}};
}
constexpr LANG_TEXT Text(const char *s) { return MakeText(s, std::make_index_sequence<NUMBER_OF_LANGUAGES>{}); }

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
void vResetConnectionState(void);
// This unit's free waypoint and route slots; tests put their own in.
extern void (*s_pfLocalFree)(S16 *ps16Waypoints, S16 *ps16Routes);

// ---- The link screens, menus and connection -------------------------------------

enum GWNAVDATA_VIEW_STATE : U32 {
  GWNAVDATA_NO_VIEW = 1,
  GWNAVDATA_STATUS_VIEW = 2,
  GWNAVDATA_OVERWRITE_NETWORK = 3,
  GWNAVDATA_OVERWRITE_UNIT = 4,
  GWNAVDATA_CONFIRM_1 = 5,
  GWNAVDATA_CONFIRM_2 = 6,
  GWNAVDATA_CONFIRM_3 = 7,
  GWNAVDATA_SYNC_COMPLETE = 8,
  GWNAVDATA_SETUP_MENU = 9,
  GWNAVDATA_SYNC_MENU = 10,
  GWNAVDATA_SYNC_VIEW = 11,
};

typedef struct tag_GATEWAY_MENU_ITEM {
  MENU_TEXT_TABLE pText;
  M_ACTION_FUNCTION *pfAction;
  U32 eConfirmState;  // a GWNAVDATA_VIEW_STATE asked first, 0 when the action runs at once
} GATEWAY_MENU_ITEM;

typedef struct tag_GATEWAY_MENU_CTRL {
  const GATEWAY_MENU_ITEM *pItems[4];
  S8 s8Cursor;
  S8 s8Count;
} GATEWAY_MENU_CTRL;

// What one synchronisation changed, for its summary.
typedef struct tag_MESHLANE_SYNC_RESULTS {
  BOOLEAN bLocallyInitiated;
  BOOLEAN bUnitChanged;  // one of the eight unit counters is not 0
  U16 u16UnitWayptAdds, u16UnitWayptDels, u16UnitWayptLocks, u16UnitWayptShares;
  U16 u16UnitRouteAdds, u16UnitRouteDels, u16UnitRouteLocks, u16UnitRouteShares;
  BOOLEAN bmLinkChanged;  // one of the four link counters is not 0
  U16 u16mLinkWayptAdds, u16mLinkWayptDels, u16mLinkRouteAdds, u16mLinkRouteDels;
} MESHLANE_SYNC_RESULTS;

constexpr int SYNC_SUMMARY_MAX_LINES = 14;
constexpr int SYNC_SUMMARY_LINE = 80;
constexpr U16 SYNC_ICON_FRAMES = 12;

constexpr MUTEX LOCK_GATEWAY_SCREENS = 46;
constexpr U32 GATEWAY_KEYS_NO_CURSOR = 0xFFEF;
// The task's timer: idle, while the other unit's synchronisation is shown,
// while this unit synchronises.
constexpr S32 GWN_IDLE_MS = 500;
constexpr S32 GWN_FIRST_MS = 1000;
constexpr S32 GWN_REMOTE_SYNC_MS = 150;

// Read by the view task's draw function: atomic.
extern std::atomic<U32> s_eNavDataViewState;
extern std::atomic<BOOLEAN> s_bRemoteOnLine;
extern GATEWAY_MENU_CTRL s_CurMenuCtrl;  // under lock 46
extern U32 s_eMenuMode;                  // a GATEWAY_MENU_MODE
extern LAYER_ID s_eUsurpedView;
extern BOOLEAN s_bKeysRegisterd;
extern BOOLEAN s_bScreenShotSaved;
extern U32 s_u32ScreenShotStatus;
extern BOOLEAN s_bRemoteParticipating;
extern BOOLEAN s_bStartupComplete;
extern BOOLEAN s_bRemoteSyncStatus;
extern BOOLEAN s_bSyncCompletionPending;
extern BOOLEAN s_bSyncInitiatedLocal;
extern BOOLEAN s_bAbortLocalSync;
extern BOOLEAN s_bNetworkChanged;
extern BOOLEAN s_bUnitChanged;
extern U16 s_u16SyncTimer;
extern U16 s_u16DatabaseFlags;
extern NAVLINK_CONNECTION_MODE s_tLocalConnection;
extern NAVLINK_CONNECTION_MODE s_tRemoteConnection;
extern CONTROL_HEAD_IDENTIFICATION s_tRemoteIdentification;
extern S16 s_mLnkUniqueWypts, s_mLnkUniqueRtes, s_UnitUniqueWypts, s_UnitUniqueRtes;
// TRUE while the comparison before a synchronisation runs (its record is held).
extern BOOLEAN s_bHashCompare;
extern MESHLANE_SYNC_RESULTS *s_ptSyncResults;  // null when there is none
extern U16 s_u16SyncIconCnt;                     // frame of the synchronisation animation
extern const GATEWAY_MENU_ITEM s_setupMenuItems[4];
extern const GATEWAY_MENU_ITEM s_syncMenuItems[4];

// ---- Synchronisations and bulk operations ----------------------------------------

enum GATEWAY_PARTICIPATION_MODE : U32 {
  GATEWAY_SEND = 1,
  GATEWAY_RECEIVE = 2,
  GATEWAY_BOTH = 3,
  GATEWAY_TRACKED_SYNC = 4,
  GATEWAY_BULK_ADD = 5,
  GATEWAY_BULK_SHARE = 6,
  GATEWAY_BULK_DELETE = 7,
  GATEWAY_HASH_COMPARE = 8,
};

enum SYNCHRONIZATION_MODES : U32 {
  SYNC_NOT_RUNNING = 0,
  SYNC_UNTIMED_OPERATION = 1,
  SYNC_SEND_WAYPOINT = 2,
  SYNC_RECEIVE_WAYPOINT = 3,
  SYNC_REMOVE_WAYPOINT = 4,
  SYNC_SEND_ROUTE = 5,
  SYNC_RECEIVE_ROUTE = 6,
  SYNC_REMOVE_ROUTE = 7,
  SYNC_TRACKPLOTTER_BRUTAL_REMOVE_ROUTE = 8,
  SYNC_DELETE_ML_TRACKED_DEL_WAYPOINT = 9,
  SYNC_DELETE_ML_TRACKED_DEL_ROUTE = 10,
  SYNC_DELETE_UNIT_TRACKED_DEL_WAYPOINT = 11,
  SYNC_DELETE_UNIT_TRACKED_DEL_ROUTE = 12,
  SYNC_SEND_UNIT_TRACKED_ADD_WAYPOINT = 13,
  SYNC_SEND_UNIT_TRACKED_ADD_ROUTE = 14,
  SYNC_DELETE_ML_BULK_WAYPOINT = 15,
  SYNC_DELETE_ML_BULK_ROUTE = 16,
  RECV_TRACKED_ADD_WAYPOINT = 17,
  RECV_TRACKED_DEL_WAYPOINT = 18,
  RECV_TRACKED_ADD_ROUTE = 19,
  RECV_TRACKED_DEL_ROUTE = 20,
};

// Values of the flag lists: for local slots, to send, to remove, seen or
// handled, shared here and not yet seen on the link; for link slots, added,
// deleted, handled, present and untouched.
enum : U8 { SYNC_FLAG_NONE = 0, SYNC_FLAG_ADD = 1, SYNC_FLAG_DELETE = 2, SYNC_FLAG_DONE = 4, SYNC_FLAG_UNSEEN = 8 };

// The control record of one synchronisation or bulk operation.
typedef struct tag_MESHLANE_SYNC_DATA {
  BOOLEAN bSyncFailed;
  GATEWAY_PARTICIPATION_MODE eSyncMode;
  BOOLEAN bFullDataSync;
  U16 u16WaypointCount, u16RouteCount;  // stored on the link, or the items of a bulk add
  U16 u16WaypointsSent, u16RoutesSent, u16WaypointsRecvd, u16RoutesRecvd;
  U16 u16MaxWayptUsed, u16MaxRouteUsed;  // this unit's slot bounds, or a bulk share's list lengths
  U16 u16MaxWayptHash, u16MaxRouteHash;  // entries of the link's tables and tracking lists
  int nRegs;                             // registers of the current table read
  BOOLEAN bMLinkTracking;
  BOOLEAN bUnitTracking;
  U8 *pWayptFlags;
  U8 *pRouteFlags;
} MESHLANE_SYNC_DATA;

// A bulk operation asked for by another task, sent to mailbox 44 (the lists
// are handed over with it).
constexpr U32 GW_ND_BULK_REQUEST = 0x7F01;
struct BULK_REQUEST {
  GATEWAY_PARTICIPATION_MODE eMode;
  U16 u16Waypoints;
  U8 *pWaypoints;
  U16 u16Routes;
  U8 *pRoutes;
};
void vStartBulk(BULK_REQUEST *pRequest);

enum GWNAVDATA_STATUS : U32 {
  GWNAVDATA_NO_STATUS = 0,
  GWNAVDATA_LOCAL_SYNC_IN_PROGRESS = 1,
  GWNAVDATA_REMOTE_SYNC_IN_PROGRESS = 2,  // handed over to the other unit's taking over
};
extern GWNAVDATA_STATUS s_eNavDataStatus;

extern MESHLANE_SYNC_DATA *s_ptMlinkSync;  // null while none runs
extern SYNCHRONIZATION_MODES s_tSyncMode;
extern U16 s_u16SyncCount;
extern BOOLEAN s_bNextSyncReady;
constexpr S32 GWN_SYNC_MS = 70;
constexpr S32 GWN_SYNC_PAUSE_MS = 500;
constexpr int SYNC_DELETES_PER_TICK = 10;

// A cleared control record and results for an operation of this mode.
void vNewSyncRecords(GATEWAY_PARTICIPATION_MODE eMode);
// The control record and its lists back to the allocator.
void vFreeSyncData(void);
// Screen captures off while a link screen is up (the value kept once).
void vScreenShotsOff(void);
// One tick of the 70 ms timer while this unit synchronises.
void vLocalSyncTick(void);
// The replies of the synchronisation's requests; FALSE for a code of another kind.
bool bHandleSyncReply(MSG_SEND_2_ACCESSORY *pReply);
// Copies the low bytes of a table read (tracking list) into list[u16Done..];
// the entries taken, 0 when the reply does not hold them.
int nTakeTableEntries(const MSG_SEND_2_ACCESSORY *pReply, int nRegs, U8 *pList, U16 u16Done, U16 u16Total);

// The timer: first expiry and period.
void vStartTimer(S32 s32FirstMs, S32 s32PeriodMs);
void vStopTimer(void);
// The counts the menu decisions weigh, from this unit's store and the status record.
GATEWAY_MENU_COUNTS tMenuCounts(void);
// This unit's participating flag into its half of the status record.
void vSetLocalParticipating(BOOLEAN b);
// The connection decision's change test: the link's store or this unit's
// shared data changed since this unit was last in step.
BOOLEAN bDataChanged(void);
// Takes the keys for the link screens (both registrations of mailbox 44).
void vTakeKeys(void);
// The other unit synchronises: the faster tick while this unit follows it.
void vRemoteSyncStarted(void);
// The lines of a synchronisation's summary; the count of lines.
int nSyncSummary(const MESHLANE_SYNC_RESULTS *pResults, BOOLEAN bInitiatedLocal,
                 char aLines[SYNC_SUMMARY_MAX_LINES][SYNC_SUMMARY_LINE]);
// Advances the animation by one frame where the view state shows it; the
// frame to draw, or -1 when no frame is drawn.
int nNextSyncIconFrame(U32 eViewState);
// Frees the synchronisation results, if any.
void vFreeSyncResults(void);
// Writes an attention bit of register 70 back to clear it, the first of at
// most ten rounds of writes.
void vClearAttention(U16 u16Bit);
// Fills the menu control from a menu mode (set-up or sync items) and shows it.
void vShowMenu(const GATEWAY_MENU_ITEM *pTable, U32 eMode, GWNAVDATA_VIEW_STATE eState);

}  // namespace gateway_nav

// Retries, follows up or gives up on one reply; frees the reply and its
// buffers. FALSE when it gave up.
BOOLEAN T_GATEWAY_NAV_bHandleResponse(MSG_SEND_2_ACCESSORY *pReply, GWN_OPERATION pfRetry, U32 u32RetryArg,
                                      GWN_OPERATION pfFollowOn, U32 u32FollowOnArg, GWN_OPERATION pfError,
                                      U32 u32ErrorArg);
// One tick of the task's timer: at most one local change taken from mailbox 43.
void T_GATEWAY_NAV_vTimerTick(void);
void T_GATEWAY_NAV_vHandleNewNavData(GATEWAY_DATA_MESSAGE *pMsg);
// The ends of a write with a code a queued change uses: written again, taken
// (counted off 'SGNC' for waypoint adds, edits and deletes), taken without
// counting, given up. Only writes of the queued change (parameter 1) touch it;
// the end of another write with code 70 or 71 does nothing, or frees the link
// when no change is active.
void T_GATEWAY_NAV_vNewNavDataRetry(U32 u32Queued);
void T_GATEWAY_NAV_vNewNavDataSuccess(U32 u32Queued);
void T_GATEWAY_NAV_vNewNavDataClean(U32 u32Queued);
void T_GATEWAY_NAV_vNewNavDataFailed(U32 u32Queued);
// The link took one message of a route change: the next, or the change ends.
void T_GATEWAY_NAV_vRouteMessageWritten(U32 u32Queued);

// The other unit's changes: one block read per attention word of register 70,
// its bit cleared when handled (a clear that keeps failing is given up after
// ten writes), and the readers of the blocks.
void T_GATEWAY_NAV_vHandleNDAttn(U16 u16Flags);
// Handles again the attention word whose block was left on the link while
// the store was taken; FALSE when none waits.
bool T_GATEWAY_NAV_bReadDueAttention(void);
void T_GATEWAY_NAV_vClearNDAttnSuccess(void);
void T_GATEWAY_NAV_vClearNDAttnFailed(U16 u16Bits);
void T_GATEWAY_NAV_vWaypointRequestFailed(void);
void T_GATEWAY_NAV_vProcessNavDataCmd(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vProcessNavDataSyncCmd(const MSG_SEND_2_ACCESSORY *pReply);
// The other unit's waypoint blocks (registers 369-375), applied to the store
// here; a store held by another task leaves the block for the next attention.
void T_GATEWAY_NAV_vProcessAddWaypoint(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vProcessEditWaypoint(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vProcessDeleteWaypoint(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vProcessTargetWaypoint(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vProcessGridWaypoint(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vProcessTravelWaypoint(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vProcessMOBWaypoint(const MSG_SEND_2_ACCESSORY *pReply);
// The other unit's routes (384, 416, 448, 496 and 528, message k at + k): one
// message per reply, the next requested until the status message completes
// the transfer, which is then applied here; a route read that fails leaves
// its bit on the link.
void T_GATEWAY_NAV_vRequestRoute(U16 u16Bit);
void T_GATEWAY_NAV_vRouteRequestFailed(void);
void T_GATEWAY_NAV_vProcessAddRoute(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vProcessEditRoute(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vProcessModifyRoute(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vProcessDeleteRoute(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vHandleTravelRoute(const MSG_SEND_2_ACCESSORY *pReply);
namespace gateway_nav {
// Takes the navigation data without waiting; FALSE (logged, the exchange
// ended, the attention word due again at the next tick) while another task
// holds it.
bool bTakeStore(const char *pWhat);
// The attention word given up because the store was taken (0: none); it is
// handled again at the next tick unless the link's newer word comes first.
extern U16 s_u16AttnDue;
void vAttentionDue(void);
// Starts travelling a route the other unit travels; tests put their own in.
extern BOOLEAN (*s_pfTravelRoute)(ROUTE *pRoute, U32 u32StartAt, BOOLEAN bReverse);
}  // namespace gateway_nav

// "Delete All Shared Data" (a menu action) and its yes; the delete command
// written to the link (register 376) and the end of its exchange.
void T_GATEWAY_NAV_vDeleteSharedNavData(void);
void T_GATEWAY_NAV_vDoDeleteSharedNavData(void);
void T_GATEWAY_NAV_vSendNDDeleteCommand(void);
// The other unit's delete command (register 376): 2 deletes the shared data here.
void T_GATEWAY_NAV_vProcessNavDataDeleteCmd(const MSG_SEND_2_ACCESSORY *pReply);

// The task's loop and the handling of one message of mailbox 44.
void T_GATEWAY_NAV_vMain(void);
void T_GATEWAY_NAV_vInit(void);
void T_GATEWAY_NAV_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_GATEWAY_NAV_vHandleReply(MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vHandleNewData(const MESSAGE_NEW_DATA *pMsg);
void T_GATEWAY_NAV_vHandleKeys(const MSG_KEY_CHANGE *pMsg);
void T_GATEWAY_NAV_vSetupMenuItems(BOOLEAN bParticipating);
void T_GATEWAY_NAV_vStartSyncView(gateway_nav::GWNAVDATA_VIEW_STATE eState);
void T_GATEWAY_NAV_vRemoveNavDataView(void);
void T_GATEWAY_NAV_vDrawSyncView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_GATEWAY_NAV_vUI_MsgCancelled(void);

// Menu actions.
void T_GATEWAY_NAV_vMeshlaneStatus(void);
void T_GATEWAY_NAV_vEraseMeshlane(void);
void T_GATEWAY_NAV_vStartParticipating(void);
void T_GATEWAY_NAV_vStopParticipating(void);
void T_GATEWAY_NAV_vSelFullParticipation(void);
void T_GATEWAY_NAV_vSelSendParticipation(void);
void T_GATEWAY_NAV_vSelReceiveParticipation(void);
void T_GATEWAY_NAV_vSelIgnoreParticipation(void);
void T_GATEWAY_NAV_vSelKeepMergedData(void);
void T_GATEWAY_NAV_vSelKeepUnitData(void);
void T_GATEWAY_NAV_vSelKeepMeshlaneData(void);
void T_GATEWAY_NAV_vReturnToSetupMenu(void);

// Start-up and connection.
void T_GATEWAY_NAV_vProcessUnitType(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vStartupConnectionInfo(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vStartupRemoteIdentify(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vRuntimeRemoteIdentify(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vRemoteConnectionInfo(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vProcessRemoteStatus(const gateway_nav::STORAGE_STATUS_BLOCK *pBlock);
void T_GATEWAY_NAV_vProcessIdentification(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vStartupMeshlaneConnection(void);
void T_GATEWAY_NAV_vStartupSetupMenu(void);
void T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECTION_MODE eMode);
void T_GATEWAY_NAV_vHandleStorageStatus(const MSG_SEND_2_ACCESSORY *pReply, BOOLEAN bStoreSequence);
void T_GATEWAY_NAV_vHandleNewStorageStatus(void);
void T_GATEWAY_NAV_vProcessPreSyncStorage(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vResetEverythingGateway(void);
void T_GATEWAY_NAV_vResetEverythingRemote(void);
void T_GATEWAY_NAV_vSyncRuntimeSettings(void);
void T_GATEWAY_NAV_vRemoteSyncComplete(void);

// Synchronisations (the phases of an operation, its steps and its end).
void T_GATEWAY_NAV_vSendStartSync(BOOLEAN bInitiatedLocal, BOOLEAN bFull, gateway_nav::GATEWAY_PARTICIPATION_MODE eMode);
void T_GATEWAY_NAV_vStartLocalSync(void);
void T_GATEWAY_NAV_vStartTrackingReceive(void);
void T_GATEWAY_NAV_vFollowUpRecvdTracking(void);
void T_GATEWAY_NAV_vRecvMLTrackedAdd(void);
void T_GATEWAY_NAV_vSignalNextSync(void);
void T_GATEWAY_NAV_vSyncSuccessful(void);
void T_GATEWAY_NAV_vSyncFailed(void);
void T_GATEWAY_NAV_vEndSyncFailed(void);
void T_GATEWAY_NAV_vLocalSyncComplete(void);
void T_GATEWAY_NAV_vSyncComplete(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vFinishSync(void);
void T_GATEWAY_NAV_vReceiveWayptTracking(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vReceiveRouteTracking(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vRecvWayptHashTable(const MSG_SEND_2_ACCESSORY *pReply);
void T_GATEWAY_NAV_vRecvRouteHashTable(const MSG_SEND_2_ACCESSORY *pReply);

// ---- Start-up decision -----------------------------------------------------------


// The set-up menu offered at a first start: send once, receive once, or all
// four items.
GATEWAY_MENU_MODE T_GATEWAY_NAV_eCalcSetupMenuMode(const GATEWAY_MENU_COUNTS *pCounts);
// The sync menu offered when the data changed: all four items, or only
// keeping one side's data (with "Return to Previous Menu").
GATEWAY_MENU_MODE T_GATEWAY_NAV_eCalcSyncMenuMode(const GATEWAY_MENU_COUNTS *pCounts);
