// The autopilot link's calls that other modules make: its state, its active
// name text, and the motor commands posted to its mailbox.
#pragma once

#include "LSVC/l_svc.h"
#include "korvel/t_korvel_msgs.h"
#include "mbox_id.h"
#include "nav/u_nav_twr.h"
#include "types.h"

typedef enum tag_KORVEL_AUTO_MODES : U32 {
  KORVEL_MANUAL_MODE = 0,
  KORVEL_WAKELINE_REV_MODE = 1,
  KORVEL_WAKELINE_FWD_MODE = 2,
  KORVEL_HOLDFIX_MODE = 3,
  KORVEL_RECORD_MODE = 4,
  KORVEL_GOTO_WAYPT_MODE = 5,
  KORVEL_GOTO_HOLDFIX_MODE = 6,
  KORVEL_ROUTE_FWD_MODE = 7,
  KORVEL_ROUTE_REV_MODE = 8,
  KORVEL_CONTOUR_MODE = 9,
  KORVEL_MOTORCYCLING = 15,
  KORVEL_AP_LEGACY = 32,
  KORVEL_AP_ADVANCED = 33,
} KORVEL_AUTO_MODES;

typedef enum tag_KORVEL_MOTOR_TYPE : U32 {
  KR_MT_UNKNOWN = 0,
  KR_MT_V2 = 1,
  KR_MT_DUNMERE = 2,
  KR_MT_STERMON = 3,
  KR_MT_CABLE_STEER = 4,
} KORVEL_MOTOR_TYPE;

// The autopilot's events (high half of a status-change word).
typedef enum _tag_KORVEL_STATUS_CHANGE : U32 {
  KORVEL_STATUS_none = 0,
  KORVEL_STATUS_GOWAYPT = 1,
  KORVEL_STATUS_GOWAYPT_CANCEL = 2,
  KORVEL_STATUS_GOHOLDFIX = 3,
  KORVEL_STATUS_HOLDFIX = 4,
  KORVEL_STATUS_HOLDFIX_SAVE = 5,
  KORVEL_STATUS_HOLDFIX_CANCEL = 6,
  KORVEL_STATUS_WAKELINE_TO_START = 7,
  KORVEL_STATUS_WAKELINE_TO_END = 8,
  KORVEL_STATUS_WAKELINE_CANCEL = 9,
  KORVEL_STATUS_WAKELINE_REVERSE = 10,
  KORVEL_STATUS_ROUTE_TO_START = 11,
  KORVEL_STATUS_ROUTE_TO_END = 12,
  KORVEL_STATUS_ROUTE_REVERSE = 13,
  KORVEL_STATUS_ROUTEPT_ARRIVAL = 14,
  KORVEL_STATUS_SKIP_ROUTEPT = 15,
  KORVEL_STATUS_ROUTE_CANCEL = 16,
  KORVEL_STATUS_FTCONTOUR = 17,
  KORVEL_STATUS_FTCONTOUR_EXTEND = 18,
  KORVEL_STATUS_FTCONTOUR_REVERSE = 19,
  KORVEL_STATUS_FTCONTOUR_CANCEL = 20,
  KORVEL_STATUS_RECORDING = 21,
  KORVEL_STATUS_RECORD_UPDATE = 22,
  KORVEL_STATUS_AUTOPILOT = 23,
  KORVEL_STATUS_AUTOPILOT_RECORD = 24,
  KORVEL_STATUS_PROP_STATE = 25,
  KORVEL_STATUS_CRUISECONTROL = 26,
  KORVEL_STATUS_DISCONNECTED = 27,
  KORVEL_STATUS_TWR_ERASED = 28,
  KORVEL_STATUS_START_UPLOAD = 29,
  KORVEL_STATUS_STOP_UPLOAD = 30,
  KORVEL_STATUS_HOLDFIX_RESUME = 31,
  KORVEL_STATUS_NAVIGATION_CANCELLED = 32,
  KORVEL_STATUS_PROP_LOCKOUT = 33,
  KORVEL_STATUS_COMMAND_LOCKOUT = 34,
  KORVEL_STATUS_MOTOR_STATE = 35,
  KORVEL_STATUS_last = 36,
} KORVEL_STATUS_CHANGE;

// A request to the link task (command CMD_ID_KORVEL, mailbox 70); the task
// frees pMsgData (a block of the program allocator) after handling it.
typedef struct tag_KORVEL_DATA_MSG {
  GENERIC_MESSAGE msg;
  KORVEL_CMD eKorvelCmd;
  U32 u32flags;
  U32 u32ItemIndex;
  U32 u32SubIndex;
  void *pMsgData;
} KORVEL_DATA_MSG;

// The payload of an export or a bulk deletion: the two id lists (waypoint ids,
// autopilot-track slots) with their lengths and progress counts; the link task
// owns the record and both lists once it is posted.
typedef struct tag_KR_MULTIPOINT_DATA {
  U16 nWayptCount;
  U16 nWayptSent;
  U16 *paWayptList;
  U16 nWklnCount;
  U16 nWklnSent;
  U16 *paWklnList;
} KR_MULTIPOINT_DATA;

// Releases a request's payload, with the lists a bulk request carries.
void T_KORVEL_vFreeRequestData(U32 eKorvelCmd, void *pMsgData);

BOOLEAN T_KORVEL_bIsHoldfixActive(void);
// The autopilot navigates in any mode; it records a track.
BOOLEAN T_KORVEL_bIsKorvelNavigating(void);
BOOLEAN T_KORVEL_bIsWakelineRecordActive(void);
// As last reported by the autopilot while it follows an autopilot track: its
// current, target and leg-origin points (Mercator metres), the bearing to the
// target (whole degrees) and the distance left (feet).
void T_KORVEL_vGetWakelineCurrentPt(POINT *pPoint);
void T_KORVEL_vGetWakelineTargetPt(POINT *pPoint);
void T_KORVEL_vGetWakelineOriginPt(POINT *pPoint);
U32 T_KORVEL_u32GetKorvelBearingDeg(void);
U32 T_KORVEL_u32GetKorvelRemainDistFt(void);
BOOLEAN T_KORVEL_bIsNavigationPaused(void);
U16 T_KORVEL_u16GetHoldfixIndex(void);
// At most 12 characters of the autopilot's active name text.
void T_KORVEL_vGetActiveStr(char *pacDestStr);
// The value of 'IPNE' (FALSE when unreadable).
BOOLEAN U_NAV_KORVEL_bIsKorvelNavigationEnabled(void);
// TRUE while the autopilot follows one of its tracks.
BOOLEAN U_NAV_KORVEL_bIsWakelineNavActive(void);

// Each posts one autopilot request (KORVEL_DATA_MSG, sub-command 56 stow, 57
// deploy, 58 pause) to the autopilot link's mailbox with priority 3; nothing is
// sent when no memory is free. MSG_KORVEL_COMMAND is the request's leading
// part as a reader of the mailbox sees it: the header and the sub-command.
constexpr U32 KORVEL_SUBCMD_STOW = KR_CMD_STOW_MOTOR;
constexpr U32 KORVEL_SUBCMD_DEPLOY = KR_CMD_DEPLOY_MOTOR;
constexpr U32 KORVEL_SUBCMD_PAUSE = KR_CMD_PAUSE_STOWDEPLOY;
typedef struct tag_MSG_KORVEL_COMMAND {
  GENERIC_MESSAGE header;
  U32 u32SubCommand;
} MSG_KORVEL_COMMAND;
void U_KORVEL_vStowMotor(void);
void U_KORVEL_vDeployMotor(void);
void U_KORVEL_vPauseMotor(void);
// Navigation handed to the autopilot: go to a waypoint (holding position
// there), go along a saved route (from one of its points), reverse, skip the
// next route point, stop, follow an autopilot track from its start or end;
// one inner command with its parameter (sub-command 54).
constexpr U32 KORVEL_HOLD_POSITION_FLAG = 256;
void U_KORVEL_vGotoWaypoint(U32 u32WaypointId, BOOLEAN bHoldPosition);
void U_KORVEL_vFollowRoute(U32 u32RouteIndex, BOOLEAN bTowardsStart);
void U_KORVEL_vFollowRouteFromPt(U32 u32RouteIndex, U32 u32RoutePoint, BOOLEAN bTowardsStart);
void U_KORVEL_vReverseRoute(void);
void U_KORVEL_vSkipNextRoutePt(void);
void U_KORVEL_vSendCommandOneParam(U32 u32Command, U32 u32Parameter);
void U_KORVEL_vStopGoto(void);
void U_KORVEL_vFollowWakeline(U32 u32Index, BOOLEAN bToStart);
// Whether a place is within 0.25 statute mile of the boat for the autopilot:
// an autopilot track (its kept closest distance), a waypoint, the cursor.
BOOLEAN U_NAV_KORVEL_bIsWakelineCloseForKorvelNav(U32 u32Index);
BOOLEAN U_NAV_KORVEL_bIsWaypointCloseForKorvelNav(U32 u32WaypointId);
BOOLEAN U_NAV_KORVEL_bIsCursorPointCloseForKorvelNav(void);
// 'SIUF': an autopilot has ever been connected to this unit.
BOOLEAN U_NAV_KORVEL_bIsKorvelConnectedBefore(void);
// The contour track handed to the autopilot (points in millionths of a
// degree, x longitude): to follow from the start with its pick text, the
// whole list again after an extension, the list after an offset change; the
// contour label; a new heading (degrees); an autopilot track deleted.
void U_KORVEL_vFollowContour(const POINT *pPoints, U32 u32Count, const char *pcPickText);
void U_KORVEL_vExtendFTContour(const POINT *pPoints, U32 u32Count);
void U_KORVEL_vOffsetFTContour(const POINT *pPoints, U32 u32Count);
void U_KORVEL_vUpdateContourStr(const char *pcText);
void U_KORVEL_vAdjustAutoPilot(U32 u32HeadingDeg);
void U_KORVEL_vDeleteWakeline(const WAKELINE *pWakeline);
// As last reported: the index of the autopilot's target point in the
// followed track, and that track's end point (Mercator metres).
U32 T_KORVEL_vGetWakelineTargetIndex(void);
void T_KORVEL_vGetWakelineEndPt(POINT *pPoint);
// Contour following from the contour's first or second end (a command 90
// to the navigation task).
void U_NAV_KORVEL_vFollowContour_1(void);
void U_NAV_KORVEL_vFollowContour_2(void);
// Asks the autopilot to erase all its waypoints, routes and tracks.
void U_KORVEL_vDeleteAllTWR(void);
// Asks the autopilot to delete its copy of a waypoint deleted on the unit.
void U_KORVEL_vDeleteWaypoint(const WAYPOINT *pWaypoint);
// Hands the autopilot the waypoint slots and autopilot-track indexes whose
// deletion it reports back; the link owns both lists (either may be null) and
// frees them.
void U_KORVEL_vDeleteWptsWklns(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wakelines, U16 *pu16Wakelines);
// Asks the autopilot to follow the autopilot track of that slot back.
void U_KORVEL_vFollowBackTrack(U32 u32Slot);
// Hands the autopilot waypoints and autopilot tracks to store (the link owns
// both lists, either may be null).
void U_KORVEL_vExportToKorvel(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wakelines, U16 *pu16Wakelines);
// Starts (non-zero) or stops the autopilot's recording; ends its hold on a
// position; sends an inner command without parameter.
void U_KORVEL_vRecord(U32 bStart);
void U_KORVEL_vStopHoldfix(void);
void U_KORVEL_vSendCommandNoParam(U32 u32Command);
// Sets the track's u64UID from a SHA-1 over the unit's address, the track's
// name, point count and date: the first digest word low, the low 12 bits of
// the second plus 0x6000 high (bits 44 to 47 read 6).
void U_KORVEL_COMMON_vGenerateWakelineUID(WAKELINE *pWakeline);

// The software versions of the autopilot's parts: the controller's (0 when
// none is known), the remote's (0 no remote known, 1 a remote present
// without a reported version).
U16 T_KORVEL_u16GetVersion(void);
U16 T_KORVEL_u16GetRemoteSwVersion(void);
// Asks the autopilot link task to have the part with that model code fetch
// its software from this unit on that TCP port; FALSE when it could not ask.
BOOLEAN U_KORVEL_bRequestSwUpdate(U32 u32ModelCode, U16 u16Port);
// Asks the autopilot link task to query the versions of the controller and
// (or) the remote again.
void U_KORVEL_vQuerySoftwareVersions(BOOLEAN bController, BOOLEAN bRemote);

// The autopilot link task: its entry in the task table.
void T_KORVEL_vMain(void);
// A reader of MSG_KORVEL_COMMAND finds the request's sub-command.
static_assert(offsetof(KORVEL_DATA_MSG, eKorvelCmd) == offsetof(MSG_KORVEL_COMMAND, u32SubCommand));
