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
  KORVEL_CONTOUR_MODE = 9,
} KORVEL_AUTO_MODES;

BOOLEAN T_KORVEL_bIsHoldfixActive(void);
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

// Each posts one autopilot command (CMD_ID_KORVEL, sub-command 56 stow, 57
// deploy, 58 pause) to the autopilot link's mailbox with priority 3; nothing is
// sent when no memory is free.
constexpr U32 KORVEL_SUBCMD_STOW = 56;
constexpr U32 KORVEL_SUBCMD_DEPLOY = 57;
constexpr U32 KORVEL_SUBCMD_PAUSE = 58;
typedef struct tag_MSG_KORVEL_COMMAND {
  GENERIC_MESSAGE header;
  U32 u32SubCommand;
  U32 au32Parameters[4];
} MSG_KORVEL_COMMAND;
void U_KORVEL_vStowMotor(void);
void U_KORVEL_vDeployMotor(void);
void U_KORVEL_vPauseMotor(void);
// Navigation handed to the autopilot: go to a waypoint (holding position
// there), go along a saved route (from one of its points), reverse, skip the
// next route point, stop, follow an autopilot track from its start or end;
// one inner command with its parameter (sub-command 54).
constexpr U32 KORVEL_SUBCMD_GOTO_WAYPOINT = 1;
constexpr U32 KORVEL_SUBCMD_FOLLOW_ROUTE = 4;
constexpr U32 KORVEL_SUBCMD_SKIP_ROUTE_POINT = 6;
constexpr U32 KORVEL_SUBCMD_REVERSE = 11;
constexpr U32 KORVEL_SUBCMD_ONE_PARAM = 54;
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
// Hands the autopilot the waypoint slots and autopilot-track indexes whose
// deletion it reports back; the link owns both lists (either may be null) and
// frees them.
void U_KORVEL_vDeleteWptsWklns(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wakelines, U16 *pu16Wakelines);
// Asks the autopilot to follow the autopilot track of that slot back.
void U_KORVEL_vFollowBackTrack(U32 u32Slot);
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
