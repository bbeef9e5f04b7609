// The autopilot link task's steps, for its own files and its tests: the task
// start, one mailbox message, one tick, the service announcement, and the
// handlers of the link's messages (each runs in the link task).
#pragma once

#include "korvel/t_korvel.h"
#include "korvel/t_korvel_msgs.h"
#include "network/gmsg.h"

void T_KORVEL_vInit(void);
// Dispatches and releases one mailbox message.
void T_KORVEL_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_KORVEL_vTick(void);
void T_KORVEL_vRegisterKorvelService(void);
void T_KORVEL_vSetDefaults(BOOLEAN bReset);
void T_KORVEL_vHandleUnitFound(BOOLEAN bFound);
void T_KORVEL_vKorvelConfigSync(void);
// Navigation permission: found, enabled and no lock-out; TRUE when it changed
// ('IPNE' and its configuration item follow it).
BOOLEAN T_KORVEL_bCheckNavAllowed(void);
// The autopilot's lock-outs: 'IPPL' is set while either holds.
void T_KORVEL_vSetCmdLockout(BOOLEAN bLocked);
void T_KORVEL_vSetPropLockout(BOOLEAN bLocked);
void T_KORVEL_vStatusChange(U32 eStatusEnum, U16 u16StatusParam);
void T_KORVEL_vSetConfigItem(FOURCHARID tFcid, U32 u32NewValu);
void T_KORVEL_vSendGmsgCmdNoParam(KORVEL_CMD eCmd);
void T_KORVEL_vSendGmsgCmdOneParam(KORVEL_CMD eCmd, U32 u32OneParam);
void T_KORVEL_vEraseKorvelData(void);
BOOLEAN T_KORVEL_bIsUnitFound(void);
// One message to the autopilot at its registered address (logged when it
// cannot be sent).
void T_KORVEL_vSendToAutopilot(GMSG_ID_TYPE id, const G_DATA_TYPE *pType, void *pv);
// The name of the item the autopilot follows: kept (12 characters) and sent
// to the autopilot while it is found.
void T_KORVEL_vSetActiveStr(const char *pcName);

BOOLEAN T_KORVEL_bGmsgStatus(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgAck(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgFollowWakelineAck(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgKorvelRegister(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgStartupMotorInit(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgStartupConfigAck(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgConfigList(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgConfigItem(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgSwUpdate(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgNameChange(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgScreenshot(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgAuthenticate(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgStatusReport(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgExtStatus(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgStatusChange(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgOpStatus(MBOX, GMSG_INFO *, void *, void *);

// A reply to a message's sender with the message's token; the language of
// the unit's texts ('SLNG').
void T_KORVEL_vReplyTo(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, const G_DATA_TYPE *t, void *pv);
U32 T_KORVEL_u32Language(void);

// The request token of a remote's message: the item index in its bits 0 to
// 15, the remote's id in bits 16 to 23.
struct KORVEL_TOKEN_PARTS {
  U16 u16Index;
  U8 u8RemoteId;
};
KORVEL_TOKEN_PARTS T_KORVEL_tSplitToken(U64 u64Token);
// The CRC of a track's points as the autopilot keeps it: over the link-unit
// words, start value 0xFFFFFFFF.
U32 T_KORVEL_u32PointsHash(const S32 *ps32Words, U32 u32Words);
// Mercator metres to link units (longitude in X, latitude in Y), truncated.
BOOLEAN T_KORVEL_bMercatorToLink(const POINT *pMM, S32 *ps32X, S32 *ps32Y);
// The unit's track record to the wire record (the caller zeroes it and sets
// the flags; a point array, when asked for, is the caller's to release) and
// back. The wire record to the unit's refuses more points than the record
// holds, leaving the record zeroed.
BOOLEAN T_KORVEL_bWakelineToGmsg(GMSG_KRVL_U_WAKELINE *pMsg, const WAKELINE *pWkln, BOOLEAN bPoints,
                                 BOOLEAN bConvert);
BOOLEAN T_KORVEL_bGmsgToWakeline(const GMSG_KRVL_U_WAKELINE *pMsg, WAKELINE *pWkln);
// Asks the autopilot to follow the track of a slot (towards its start with
// non-zero flags).
void T_KORVEL_vGotoWakelineIndex(U32 u32Slot, U32 u32Flags);
BOOLEAN T_KORVEL_bGmsgStoreWakeline(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgUploadWakeline(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgDeleteWakeline(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgQueryWakelines(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgGetWakelineData(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgFollowWakeline(MBOX, GMSG_INFO *, void *, void *);
// The leg of a track the autopilot starts to follow: origin, first, last,
// target, start and current points and the bearing; the target index.
U16 T_KORVEL_u16TakeFollowedLeg(const GMSG_KRVL_U_WAKELINE *p, WAKELINE *pWkln, bool bRepeated);
// Contour following. The unit's own: the block (a WAKELINE whose points are
// millionths of a degree, longitude in x) goes to the autopilot with flags 16
// (start; its label "Contour <depth>" becomes the active name), 32 (extended)
// or 64 (new offset); nothing goes out when it cannot be converted. The
// autopilot's: taken over into a new record for the navigation task.
void T_KORVEL_vStartFollowContourData(WAKELINE *pFTCdata);
void T_KORVEL_vUpdateFollowContour(WAKELINE *pFTCdata, U32 u32WakelineFlag);
BOOLEAN T_KORVEL_bGmsgFollowContour(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgUpdateContour(MBOX, GMSG_INFO *, void *, void *);
// An autopilot track of a slot sent for following back (flags 8) or deletion.
void T_KORVEL_vSendWakelineOfSlot(U32 u32Slot, GMSG_ID_TYPE id, U32 u32Flags);
void T_KORVEL_vSendWakeline(const WAKELINE *pWkln, GMSG_ID_TYPE id, U32 u32Flags);
BOOLEAN T_KORVEL_bGmsgRecordWakeline(MBOX, GMSG_INFO *, void *, void *);

// What follows the save question of a recording.
enum RECORD_CONFIRM_OPTIONS : U32 {
  POSTREC_JUST_CONFIRM = 0,
  POSTREC_START_BACKTRACK = 1,
  POSTREC_GOTO_WAYPOINT = 2,
  POSTREC_GOTO_WAKELINE = 3,
  POSTREC_TRAVEL_ROUTE = 4,
  POSTREC_START_FTC = 5,
};
// Starts (non-zero) or ends a recording: the autopilot's when it can record,
// else the unit's own; ending asks whether to save.
void T_KORVEL_vRecord(U32 bStart);
void T_KORVEL_vRecordConfirmation(U32 eAction, BOOLEAN bStop);
// One second of the unit's own recording (the link task's tick).
void T_KORVEL_vRecordStep(void);
void T_KORVEL_vSaveRecording(void);
void T_KORVEL_vDiscardRecording(void);
void T_KORVEL_vPostRecordConfirm(void);
// Whole metres to whole feet, truncated.
U32 T_KORVEL_u32MetresToFeet(U32 u32Metres);

// The order a remote asks its waypoint list in.
enum KORVEL_SORT_ORDER : U8 {
  KORVEL_SORT_none = 0,
  KORVEL_SORT_DISTANCE = 1,
  KORVEL_SORT_NAME = 2,
  KORVEL_SORT_CREATE_TIME = 3,
  KORVEL_SORT_LAST = 4,
};
// One waypoint of a remote's list: its id, whole degrees and feet from the
// query position.
struct KR_WAYPT_ENTRY {
  U16 u16Index;
  U16 u16Bearing;
  U16 u16Distance;
  U16 u16extra;
};
static_assert(sizeof(KR_WAYPT_ENTRY) == 8);
int T_KORVEL_nCompareWayptsByDist(const KR_WAYPT_ENTRY *a, const KR_WAYPT_ENTRY *b);
int T_KORVEL_nCompareWayptsByName(const KR_WAYPT_ENTRY *a, const KR_WAYPT_ENTRY *b);
int T_KORVEL_nCompareWayptsByTime(const KR_WAYPT_ENTRY *a, const KR_WAYPT_ENTRY *b);
// Lists and sorts the waypoints a query asks for in the list of the token's
// remote (ids 0 to 6; any other shares remote 0's); the number found.
U32 T_KORVEL_u32QueryWaypoints(U64 u64Token, const GMSG_KORVEL_QUERY *q);
BOOLEAN T_KORVEL_bGmsgQueryWaypoints(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgGetWaypoints(MBOX, GMSG_INFO *, void *, void *);

// A waypoint to the wire record (FALSE when its position does not convert)
// and back (FALSE likewise; status 2 when the two low status bits are 0).
BOOLEAN T_KORVEL_bWaypointToGmsg(const WAYPOINT *pw, GMSG_KRVL_U_WAYPOINT *pMsg);
BOOLEAN T_KORVEL_bGmsgToWaypoint(const GMSG_KRVL_U_WAYPOINT *pMsg, WAYPOINT *pw);
// Keeps the autopilot's waypoint unless one lies at its very position; a new
// one takes the present depth. TRUE when it exists or was stored.
BOOLEAN T_KORVEL_bSaveGmsgWaypoint(const GMSG_KRVL_U_WAYPOINT *pMsg, BOOLEAN bNew);
BOOLEAN T_KORVEL_bGmsgStoreWaypoint(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgUploadWaypoint(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgDeleteWaypoint(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgGetWaypointData(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgCommand(MBOX, GMSG_INFO *, void *, void *);
// Asks the autopilot to go to a waypoint (flags 0x100: hold position there);
// every go-to carries KR_GOTO_FLAG.
constexpr U32 KR_GOTO_FLAG = 0x8000;
void T_KORVEL_vGotoWaypointIndex(U32 u32WayptIndex, U32 u32WayptFlags);
// The bulk transfers: each takes the record and its lists (releasing the
// transfer before it). The export waits for the autopilot's erase and sends
// one item per acknowledgement; the deletion sends and deletes one item per
// acknowledgement and ends with command 35.
void T_KORVEL_vStartExport(KR_MULTIPOINT_DATA *p);
BOOLEAN T_KORVEL_bIsExportActive(void);
void T_KORVEL_vPresetData(void);
BOOLEAN T_KORVEL_bGmsgStoreAck(MBOX, GMSG_INFO *, void *, void *);
void T_KORVEL_vStartMultiDelete(KR_MULTIPOINT_DATA *p);
void T_KORVEL_vMarkMultiple(void);
BOOLEAN T_KORVEL_bGmsgMarkMultiple(MBOX, GMSG_INFO *, void *, void *);
// The automatic upload: started by the link, ended by the autopilot's stop
// command; the items it stores (waypoint ids, track slots) and refuses.
void T_KORVEL_vStartAutoUpload(void);
// The upload the configuration's acknowledgement starts: it ends with the
// navigation synchronisation.
void T_KORVEL_vStartAutoUploadOfStartUp(void);
void T_KORVEL_vEndAutoUpload(void);
BOOLEAN T_KORVEL_bIsUploadActive(void);
void T_KORVEL_vUploadStored(BOOLEAN bWaypoint, U16 u16Id);
void T_KORVEL_vUploadRefused(void);
// A route record's header into pRoute and its points into paPoints (room for
// a route's 50); FALSE when it has no points, more than 50, or a point's
// position does not convert.
BOOLEAN T_KORVEL_bGmsgToRoutePoints(const GMSG_KRVL_U_ROUTE *p, ROUTE *pRoute, WAYPOINT *paPoints);
// A saved route to the wire record (its point records the caller's to
// release); FALSE when it has no points or a point has no position.
BOOLEAN T_KORVEL_bRouteToGmsg(GMSG_KRVL_U_ROUTE *p, const ROUTE *pRoute);
// Asks the autopilot to travel a saved route, from a later point when given
// and towards its start with non-zero flags.
void T_KORVEL_vFollowRouteSlot(U32 u32Slot, U32 u32StartPoint, U32 u32TowardsStart);
BOOLEAN T_KORVEL_bGmsgFollowRoute(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgUpdateRoute(MBOX, GMSG_INFO *, void *, void *);

// The autopilot's entries in the menus, as the link task would show them.
enum : U32 {
  KR_ENTRY_CANCEL_NAV = 1u << 0,        // "Cancel Korvel Navigation"
  KR_ENTRY_REVERSE_NAV = 1u << 1,       // "Reverse Navigation"
  KR_ENTRY_HOLDFIX_NOW = 1u << 2,       // "Holdfix At Vessel"
  KR_ENTRY_STOP_RECORD_QP = 1u << 3,    // "Stop Recording Wakeline" on the quick-access menus
  KR_ENTRY_BACKTRACK = 1u << 4,         // "BackTrack"
  KR_ENTRY_RESUME_NAV = 1u << 5,        // "Resume Navigation"
  KR_ENTRY_SAVE_HOLDFIX = 1u << 6,      // "Save Holdfix"
  KR_ENTRY_CONTOUR_OFFSET = 1u << 7,    // "Contour Offset"
  KR_ENTRY_AUTOPILOT = 1u << 8,         // "AutoPilot"
  KR_ENTRY_CANCEL_AUTOPILOT = 1u << 9,  // "Cancel AutoPilot" with "AutoPilot Adjust"
  KR_ENTRY_RECORD = 1u << 10,           // "Record Wakeline" in the accessories menu
  KR_ENTRY_STOP_RECORD = 1u << 11,      // "Stop Recording Wakeline" in the accessories menu
  KR_ENTRY_HOLDFIX_HERE = 1u << 12,     // "Holdfix At Cursor"
  KR_ENTRY_MARK_HOLDFIX = 1u << 13,     // "Mark Holdfix"
  KR_ENTRY_SETTINGS = 1u << 14,         // the settings of the "Korvel" submenu kept while navigation is allowed
  KR_ENTRY_CONT_NAV_MODE = 1u << 15,    // "Continuous Navigation Mode" in the navigation tab
};
U32 T_KORVEL_u32MenuEntries(void);
void T_KORVEL_vResetMenuEntries(void);
// Each adds its entries, or removes them with bRemove (the cancel entry: adds
// with bActive). The autopilot's pair: "AutoPilot", or with bActive its cancel
// and adjust entries. The contour's: its offset, reverse and cancel entries.
// The record menu: "Record Wakeline" with bStartNotStop, else its stop entry.
void T_KORVEL_vRegister_Cancel_Nav(BOOLEAN bActive);
void T_KORVEL_vRegister_ReverseNav_Quickpane(BOOLEAN bRemove);
void T_KORVEL_vRegister_HoldfixNow_Quickpane(BOOLEAN bRemove);
void T_KORVEL_vRegister_StopRecord_Quickpane(BOOLEAN bRemove);
void T_KORVEL_vRegister_BackTrack_Quickpane(BOOLEAN bRemove);
void T_KORVEL_vRegister_ResumeNav_Quickpane(BOOLEAN bRemove);
void T_KORVEL_vRegister_SaveHoldfix_Quickpane(BOOLEAN bRemove);
void T_KORVEL_vRegister_AutoPilot_Quickpane(BOOLEAN bRemove, BOOLEAN bActive);
void T_KORVEL_vRegister_FTContour_Quickpane(BOOLEAN bRemove, BOOLEAN bActive);
void T_KORVEL_vRegister_Record_Menu(BOOLEAN bRemove, BOOLEAN bStartNotStop);
void T_KORVEL_vRegister_HoldfixHere_Quickpane(BOOLEAN bRemove);
void T_KORVEL_vRegister_MarkHoldfix_Quickpane(BOOLEAN bRemove);
// Rebuilds the entries that follow the navigation permission and whether an
// autopilot was ever found, after removing those of an activity.
void T_KORVEL_vSetupDynamicMenuItems(void);

// The menu and remote actions: each sends at once from the caller's thread and
// signals the accepted click (the refused one when there is nothing to do).
void T_KORVEL_vStartRecord(void);
void T_KORVEL_vStopRecord(void);
void T_KORVEL_vStartAutoPilot(void);
void T_KORVEL_vCancelAutoPilot(void);
void T_KORVEL_vStartHoldfix(void);
void T_KORVEL_vHoldfixHere(void);
void T_KORVEL_vMarkHoldfix(void);
void T_KORVEL_vSaveHoldfix(void);
void T_KORVEL_vCancelNavigation(void);
void T_KORVEL_vBluetoothRemoteHoldfix(void);
void T_KORVEL_vResumeNavigation(void);
void T_KORVEL_vReverseNavigation(void);
void T_KORVEL_vStartBackTrack(void);

// The temporary waypoint taken from the autopilot: made permanent (and the
// "Save Holdfix" entries removed), or forgotten. The end of a hold gives a
// borrowed waypoint back its icon and status, or deletes the autopilot's
// temporary one.
void T_KORVEL_vSaveTempWaypoint(void);
void T_KORVEL_vForgetTempWaypoint(void);
void T_KORVEL_vCancelNavigationPause(void);
BOOLEAN T_KORVEL_bGmsgGoToWaypoint(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgGoToHoldfix(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgStartHoldfix(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgUpdateWaypoint(MBOX, GMSG_INFO *, void *, void *);
BOOLEAN T_KORVEL_bGmsgRouteAdd(MBOX, GMSG_INFO *, void *, void *);

// Largest screenshot the unit accepts (an image of the 800 by 480 screen is
// far smaller).
constexpr U32 KORVEL_SCREENSHOT_MAX = 4u * 1024u * 1024u;
// Seconds of silence after which the autopilot counts as lost.
constexpr U32 KORVEL_SILENCE_LIMIT = 19;
constexpr U16 KORVEL_PORT = 50944;
constexpr U32 KORVEL_LINK_VERSION = 0x0202;
