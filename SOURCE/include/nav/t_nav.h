// The navigation task: its entry, the accessors of its state that other
// tasks call without a lock, the one-second navigation tick and what it
// offers (cross-track reset, track depth, distances), the navigation
// settings' defaults, the boat simulator and the current-track commands; and
// the task's operations that the navigation menus, keys, cursor, go-to and
// network service call (the records are in nav/u_nav_twr.h, the position
// formats in nav/u_nav.h).
#pragma once

#include "database/h_database.h"
#include "gfx_assets/g_icon.h"
#include "graphics/g_bitmap.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "nav/u_nav.h"
#include "nav/u_nav_twr.h"
#include "types.h"
#include "view/u_view.h"

constexpr TASK T_NAV_TASK = 16;

// A copy of an autopilot track's header under the navigation data lock;
// nothing for 0xFFFF.
void T_NAV_vCopyWakelineHeader(U32 nIndex, WAKELINE_HEADER *pHeader);

// ---- The task and its state ---------------------------------------------------------------

// The navigation task: its entry in the task table.
void T_NAV_vMain(void);

// TRUE once a position source was detected and the navigation menus are up.
BOOLEAN T_NAV_bGPSDetected(void);
// The waypoints' visibility in visible groups is recomputed at the next
// expiry of the hide-status timer (every 5 s); call after changing the tree.
void T_NAV_vActivateUpdateHideStatus(void);
// The track being recorded; the caller holds RES_NAV_DATA.
TRACK *T_NAV_pGetCurrentTrackPtr(void);
// The route being travelled (two names, one accessor); the caller holds
// RES_NAV_DATA while it uses it.
ROUTE *T_NAV_pGetCurrentRoute(void);
ROUTE *T_NAV_vGetCurrentRoute(void);
void T_NAV_vSetRouteHasChanged(void);
// Takes the first occurrence of a waypoint after the origin out of the
// current route.
void T_NAV_vUpdateCurrentRouteArray(U16 id);
BOOLEAN T_NAV_bIsMOBInProgress(void);
// The man-overboard waypoint; 0xFFFF when none is in progress.
U16 T_NAV_u16GetMOBWaypoint(void);
void T_NAV_vOnMarkedWaypoint(BOOLEAN bOnMarkedWaypoint);
BOOLEAN T_NAV_bIsBusyNotice(void);
// Sets the busy flag without touching the busy notice.
void T_NAV_vSetBusyNotice(BOOLEAN bBusy);
// 'ICWP' and 'ICIT'; 0xFFFF when the item holds no value.
U32 T_NAV_nCursorWaypoint(void);
U32 T_NAV_nCursorWakeline(void);
BOOLEAN T_NAV_bCursorToWaypointMenuCreated(void);
void T_NAV_vRefreshBusy(void);
// qsort comparators of the 16-byte proximity items {float to the boat, float
// to the view centre, POINT}: ascending by the first or the second float.
int T_NAV_iProximitySortBoat(const void *pX, const void *pY);
int T_NAV_iProximitySortCenter(const void *pX, const void *pY);

// ---- The navigation tick ---------------------------------------------------------------------

// The one-second tick: bearing, distance, cross-track error, times, arrival,
// the simulator and the track; run by the navigation task only.
void T_NAV_vHandleUpdateTimer(void);
// The autopilot link's leg start (and, with bInitStartTime, navigation start).
void T_NAV_vUpdateKorvelOWT(POINT *ptNewOWT, BOOLEAN bInitStartTime);
// 'IDEP' in centimetres, capped at 655.35 m; 0 without a depth.
U16 T_NAV_u16GetDepth(void);
// Rhumb-line metres between two Mercator points (0 beyond 80 degrees).
float T_NAV_fDistanceBetweenPoints(POINT *pptA, POINT *pptB);
float T_NAV_fRadarDistanceBetweenPoints(POINT *pptA, POINT *pptB);
// "Reset XTE": the current leg starts at the boat from the next tick.
void T_NAV_vResetXTE(void);

// ---- Settings, simulator and current track ------------------------------------------------

// Every navigation setting gets its default: at start (FALSE) only where it
// holds no value, on a reset to defaults (TRUE) everywhere.
void T_NAV_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);

// (Re)starts the simulated boat at 'SNLT'/'SNLN' with a full set of GPS items.
void T_NAV_vInitSimulation(void);
// "Set Simulation Position": the cursor becomes the simulator's start.
void T_NAV_vSetBoatSimulationStartPosition(void);

// The current-track menu actions (each gives its key click).
void T_NAV_vStartTrack(void);
void T_NAV_vStopTrack(void);
void T_NAV_vSaveCurrentTrack(void);
void T_NAV_vClearCurrentTrack(void);
void T_NAV_vCurrentTrackAppearance(void);
void T_NAV_vTrackDefaults(void);
// The draw function of the track memory warning (layer 259, every view).
void T_NAV_vTrackMemoryWarning(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// ---- Operations of the navigation menus, keys, cursor and go-to ----------------------------

// -3 for either argument means the current view or side.
BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// A position source was detected: menus, layers, keys and the one-second timer.
void T_NAV_vHandleGPSDetected(void);
// A subscribed data-store item changed (command 2).
void T_NAV_vHandleNewData(MESSAGE_NEW_DATA *pMsg);
// A key routed to the navigation task (command 37).
void T_NAV_vHandleKeys(MSG_KEY_CHANGE *pMsg);
// Man overboard at the boat (long go-to key).
void T_NAV_vStartMOB(void);
// Ends navigation at once and runs the stored end-of-navigation function.
void T_NAV_vEndNavigationNow(void);
// The arrival function the tick hands to the navigation alarms.
void T_NAV_vOnArrival(void (*pComplete)(void));
// 'ICBH' and 'ICBD' from the boat to the cursor.
void T_NAV_vUpdateCursorDistAndBearing(POINT *pptBoatMM, POINT *pptCursorMM);
// Degrees from the boat to point u32NavigationTarget of the current route; 0.0
// without a position or such a point. The side-looking sonar view turns its
// boat by it.
float T_NAV_vGetTargetBearing(U32 u32NavigationTarget);
// Info-menu actions: information at the cursor, the waypoint's snapshot.
void T_NAV_vHandleInfo(void);
void T_NAV_vViewSnapshot(void);
// Goes to the waypoint chosen in the info menu.
void T_NAV_vGoToWaypointInMenu(void);
// The go-to menu's route actions, one set per route slot 0 to 4.
void T_NAV_vForwardFromPoint0(void);
void T_NAV_vForwardFromPoint1(void);
void T_NAV_vForwardFromPoint2(void);
void T_NAV_vForwardFromPoint3(void);
void T_NAV_vForwardFromPoint4(void);
void T_NAV_vReverseFromPoint0(void);
void T_NAV_vReverseFromPoint1(void);
void T_NAV_vReverseFromPoint2(void);
void T_NAV_vReverseFromPoint3(void);
void T_NAV_vReverseFromPoint4(void);
void T_NAV_vTravelForwardRoute0(void);
void T_NAV_vTravelForwardRoute1(void);
void T_NAV_vTravelForwardRoute2(void);
void T_NAV_vTravelForwardRoute3(void);
void T_NAV_vTravelForwardRoute4(void);
void T_NAV_vTravelReverseRoute0(void);
void T_NAV_vTravelReverseRoute1(void);
void T_NAV_vTravelReverseRoute2(void);
void T_NAV_vTravelReverseRoute3(void);
void T_NAV_vTravelReverseRoute4(void);
// The busy notice around work on many items (the manager's operations on a
// selection): shown, with the busy flag, before the work starts.
void T_NAV_vStartBusy(void);
void T_NAV_vStopBusy(void);
void T_NAV_vBusyNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Deleting every saved track, waypoint and route: the default-name counters
// start again; refused with a note while navigating (on a route or an
// autopilot track), else asked first; the "Yes" deletes under the busy notice.
void T_NAV_vDeleteAllNavData(void);
void T_NAV_vDoDeleteAllNavData(void);
// "Format Nav Directories": asks first; the "Yes" shows the format notice,
// erases and recreates the navigation directories of the internal flash and
// ends the process with status 5, after which the unit restarts.
void T_NAV_vWipeNav(void);
void T_NAV_vWipeFlash(void);
void T_NAV_vBusyFormatNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Exporting to a card: all navigation data (asked first; the "Yes" drops
// every other queued copy of the question and asks the card task), or the
// items selected in the manager.
void T_NAV_vExportAllNavData(void);
void T_NAV_vDoExportAllNavData(void);
void T_NAV_vExportSelectNavData(void);
// Removes the snapshot preview, when one is shown.
void T_NAV_vUnRegisterSnapshotPreviewLayer(void);
// The waypoint under the chart cursor ('ICWP'); 0xFFFF for none.
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint);
// Drop the target and the grid waypoint silently.
void T_NAV_vRemoveTargetNow(void);
// "Remove Target": the same with the accepted click.
void T_NAV_vRemoveTarget(void);
void T_NAV_vRemoveGridNow(void);
// Navigation menus that follow the stored items.
void T_NAV_vUnregister_Last_Waypoint_Menu(void);
void T_NAV_vUnregister_Last_Saved_Route_Menu(void);
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void);
void T_NAV_vUnregister_CursorTo_Waypoint_Menu(void);
// The "Cursor To" actions: a waypoint, or any point of the navigation data.
void T_NAV_vSelectWaypointToCursorTo(void);
void T_NAV_vSelectTWRPointToCursorTo(void);
// "Off Course Alarm" and "Arrival Alarm" of the "Alarms" tab; bRemove takes
// them away (while the autopilot owns those alarms).
void T_NAV_vRegisterArrivalAlarms(BOOLEAN bRemove);
// The AIS menu on the "Accessories" tab, at the first AIS data (NMEA task).
void T_NAV_vSetupAISMenuItems(void);
// Takes a route being deleted out of the quick-access menu (ending its travel).
void T_NAV_vDeleteRouteMenuInQuickpaneMenu(const ROUTE *pRoute);

// ---- Autopilot events (command 90) ---------------------------------------------------------

typedef enum tag_NAV_KORVEL_CMD : int {
  NAV_KORVEL_FTC = 1,   // follow the contour
  NAV_KORVEL_WKLN = 2,  // an autopilot-track event
  NAV_KORVEL_MENU = 3,  // a menu request
} NAV_KORVEL_CMD;

typedef enum tag_WAKELINE_TYPE : U32 {
  WAKELINE_TYPE_REGULAR = 1,
  WAKELINE_TYPE_BACKTRACK = 2,
  WAKELINE_TYPE_FTC = 3,
  WAKELINE_TYPE_RECORDING = 4,
} WAKELINE_TYPE;

// The data block of autopilot-track navigation events; the navigation task
// owns the track copy from the moment it receives the message.
typedef struct tag_WKLN_NAV_START_MSG {
  WAKELINE *pWakeline;
  BOOLEAN bToStart;
  U16 nClosestTP;
  WAKELINE_TYPE eWklnType;
} WKLN_NAV_START_MSG;

// Command 90 to mailbox 16; pData (allocated by the sender, may be null)
// belongs to the navigation task once received.
typedef struct tag_NAV_KORVEL_DATA_MSG {
  GENERIC_MESSAGE msg;
  int eKrCmd;     // NAV_KORVEL_CMD
  int eKrSubCmd;  // by command
  void *pData;
} NAV_KORVEL_DATA_MSG;

// Autopilot-track sub-commands whose data block is a WKLN_NAV_START_MSG.
constexpr int NAV_KR_WKLN_NAV_STARTED = 0;
constexpr int NAV_KR_WKLN_NAV_REVERSED = 1;
constexpr int NAV_KR_WKLN_REC_SYNC = 6;
// The other autopilot-track sub-commands: navigation ended (no data), a
// recording started and a point recorded (a POINT each), recording ended.
constexpr int NAV_KR_WKLN_NAV_ENDED = 2;
constexpr int NAV_KR_WKLN_REC_STARTED = 3;
constexpr int NAV_KR_WKLN_REC_ADD_POINT = 4;
constexpr int NAV_KR_WKLN_REC_ENDED = 5;
// The menu request of command 3: the new-heading menu.
constexpr int NAV_KR_MENU_SHOW_AP_OFFSET = 0;
// Follow-the-contour sub-commands (command 1): the menu's start with
// choice 1 or 2, extend, reverse and end; the autopilot's reports started,
// extended, new offset, reversed (each with a WAKELINE) and ended.
constexpr int NAV_KR_FTC_START_1 = 1;
constexpr int NAV_KR_FTC_START_2 = 2;
constexpr int NAV_KR_FTC_EXTEND = 3;
constexpr int NAV_KR_FTC_REVERSE = 4;
constexpr int NAV_KR_FTC_END = 6;
constexpr int NAV_KR_FTC_STARTED = 7;
constexpr int NAV_KR_FTC_EXTENDED = 8;
constexpr int NAV_KR_FTC_NEW_OFFSET = 9;
constexpr int NAV_KR_FTC_REVERSED = 10;
constexpr int NAV_KR_FTC_ENDED = 11;

// Handles one command-90 message; the caller releases the message itself.
void T_NAV_KORVEL_vExecuteKorvelCmd(NAV_KORVEL_DATA_MSG *pMsg);
// The contour-offset countdown, after every tick.
void T_NAV_KORVEL_vHandleNavTimer(void);
// The autopilot track the task holds, followed or being recorded (null:
// none); its readers take RES_NAV_DATA themselves.
WAKELINE *T_NAV_KORVEL_vGetRecordedWkln(void);
// TRUE when the autopilot follows a contour ('IPMD' 9) or a contour is chosen.
BOOLEAN T_NAV_KORVEL_bIsShoalmapFTCActive(void);

// ---- The navigation data service (network) ---------------------------------------------------

// Tells every unit that follows this one to stop and empties the destination table.
BOOLEAN T_NAV_vUnregisterForAllNetworkData(void);
// Asks the unit at (ip, port) for its waypoints / to stop sending them.
BOOLEAN T_NAV_bRegisterForNetworkData(U32 u32Ip, U32 u32Port);
BOOLEAN T_NAV_bUnregisterForNetworkData(U32 u32Ip, U32 u32Port);

// The large waypoint icons, by icon number.
constexpr U32 NAV_LARGE_ICON_COUNT = 72;
extern const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT];
