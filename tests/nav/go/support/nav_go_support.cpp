/*
 * Provides the NavGo fixture and test doubles for the views, menus, notes, autopilot and link
 * functions that the navigation code calls. Most doubles write their arguments to one shared call
 * log, which tests query by a short text such as "link travel"; the others answer from one shared
 * GO_WORLD that tests change through GO_tWorld. SetUp resets both, so a test has to set its world
 * after SetUp has run. Input goes the other way, through database values and table entries that
 * the fixture's helpers write before Tick runs the navigation task.
 */
#include "nav_go_support.h"

#include <cstring>
#include <filesystem>

#include "LSVC/l_sema.h"
#include "call_log.h"
#include "database/u_convert.h"
#include "history/t_n_history.h"
#include "info/t_info.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "nav_data_dir.h"
#include "navgroup/t_nav_group.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "t_nav_twr_private.h"
#include "view/t_view.h"
#include "view/u_view.h"

namespace {

// The log and the world live as long as the program, so whatever one test leaves in them would
// reach the next if SetUp did not reset them.
testsupport::CallLog<GO_CALL> s_log;
GO_WORLD s_world;

void Add(GO_CALL c) { s_log.Add(std::move(c)); }
// Texts are logged by the address of their language table, so tests check which message was chosen
// without depending on its wording or language.
void AddText(const char *what, const void *p, const char *s = nullptr, U32 a = 0) { s_log.AddText(what, p, s, a); }

}  // namespace

std::vector<GO_CALL> GO_vecCalls(const std::string &what) { return s_log.Of(what); }
int GO_nCount(const std::string &what) { return s_log.Count(what); }
GO_CALL GO_tLast(const std::string &what) { return s_log.Last(what); }
void GO_vClearCalls() { s_log.Clear(); }
// Returns a reference, so a change takes effect at the next call of a double, even in the middle
// of a test.
GO_WORLD &GO_tWorld() { return s_world; }

// ---- The fixture ----------------------------------------------------------------------------------

void NavGo::SetUp() {
  FreshStore();
  T_NAV_ALARM_vInit();
  // These values never time out, so they hold for the whole test however far its clock runs. CCRT
  // starts at -1, the others at zero or FALSE.
  H_DATABASE_bUpdateEverythingU32(FCID("INIP"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("CCRT"), -1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("CCNC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("IPNE"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  navtask::s_CurrentRoute.bRtNotShared = 1;
  // Cleared only after the store and the alarms are set up, so calls made by the set-up itself do
  // not show in a test's counts.
  s_log.Clear();
  s_world = GO_WORLD{};
  // Accepted, Refused and Redrawn read these three semaphores. They are reset last so that a
  // signal from an earlier test or from the set-up is not taken for the test's own.
  for (SEMA s : {SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD, SEMA_VIEW_UPDATE}) L_SEMA_SetPending(s);
}

void NavGo::TearDown() {
  navtask::vResetState();
  twr::vResetAll();
}

// Feeds a boat position in millimetres, y as latitude and x as longitude. A time of 0 leaves IDTM
// as it is. Unlike the values from SetUp, these carry a timeout of 4 and can go stale if they are
// not sent again.
void NavGo::Gps(POINT ptBoat, U32 u32Time) {
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), ptBoat.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, 4);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), ptBoat.x, P_NORMAL, D_POSITION_LON_MM, nullptr, 4);
  if (u32Time != 0) H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), u32Time, P_NORMAL, D_DATETIME, nullptr, 4);
}

// Marks the cursor as active and also writes ICWP on each call, so a waypoint from an earlier call
// does not stay attached to the new position.
void NavGo::Cursor(POINT pt, U32 u32Waypoint) {
  SetBool("ICAC", true);
  SetS32("ICLT", pt.y);
  SetS32("ICLN", pt.x);
  SetU32("ICWP", u32Waypoint);
}

// Writes straight into the table, without a file or any notice to other parts. The number of ids
// is not checked against the size of anWaypoint, so the caller must keep to it.
void NavGo::PutRoute(U32 slot, std::initializer_list<U16> ids, const char *name, U32 u32Date) {
  ROUTE &r = twr::s_Route[slot];
  // The reset gives nCount the zero from which the loop below counts, and fills the name with
  // zeros. A shorter name is thus terminated, while one as long as the field is not.
  r = ROUTE{};
  for (U16 id : ids) r.anWaypoint[r.nCount++] = id;
  r.u32DateTime = u32Date;
  std::memcpy(r.sName, name, strnlen(name, sizeof r.sName));
}

std::vector<U16> NavGo::Route() {
  const ROUTE &r = navtask::s_CurrentRoute;
  // Copies just the part in use, so an empty current route gives an empty vector and tests can
  // compare whole routes at once.
  return std::vector<U16>(r.anWaypoint, r.anWaypoint + r.nCount);
}

void NavGo::StartSimulator(POINT ptStart) {
  // The state and the start position are written before the simulation is initialised, so it can
  // find both.
  SetState(STATE_SIMULATION);
  SetS32("SNLT", ptStart.y);
  SetS32("SNLN", ptStart.x);
  T_NAV_vInitSimulation();
}

void NavGo::Tick() {
  // Time is the fixture's own counter and moves one second a tick: three calls add 3000 ms,
  // however long the test really takes.
  u32Ms_ += 1000;
  navtask::vTick(u32Ms_);
}

// A wait of zero ticks only polls, so asking for a key click that was not given returns false at
// once and does not hang the test.
bool NavGo::Accepted() { return L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 0) == 0; }
bool NavGo::Refused() { return L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 0) == 0; }
bool NavGo::Redrawn() { return L_SEMA_WaitTicks(SEMA_VIEW_UPDATE, 0) == 0; }

// ---- The views ----------------------------------------------------------------------------------

LAYER_ID U_VIEW_eCurrentView(void) { return s_world.eView; }
SPLIT_WINDOW_TYPE U_VIEW_eCurrentSplit(void) { return s_world.eSplit; }
BOOLEAN T_INFO_bIsMssView(void) { return s_world.bMssView ? TRUE : FALSE; }
// The layer and side passed in are ignored: one flag answers for both halves of a split screen.
BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID, SPLIT_WINDOW_TYPE) { return s_world.bSonarCursorView ? TRUE : FALSE; }
BOOLEAN T_N_HISTORY_bInFlankvueView(void) { return s_world.bFlankView ? TRUE : FALSE; }
BOOLEAN T_RADAR_bIsMyRadarView(LAYER_ID, SPLIT_WINDOW_TYPE) { return s_world.bRadarView ? TRUE : FALSE; }
void T_VIEW_vSetBackgroundLayer(LAYER_ID layer) { Add({"background", static_cast<U32>(layer)}); }

// ---- Notes, errors, questions, the point list ------------------------------------------------------

void T_NAV_vSetNavUINote(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam, BOOLEAN) {
  AddText("note", pMessageText, sParam);
}
void T_NAV_vSetNavUINoteWithTimeout(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam, S32 nTicks,
                                    BOOLEAN) {
  // Logged under the same "note" as the form without a timeout, so a count covers both. The ticks
  // tell them apart, as the plain form logs 0.
  AddText("note", pMessageText, sParam, static_cast<U32>(nTicks));
}
void T_NAV_vSetNavUIError(const char *(*pMessageText)[NUMBER_OF_LANGUAGES]) { AddText("error", pMessageText); }
void T_NAV_CONF_vSetup(const char *(*pStatement)[NUMBER_OF_LANGUAGES], void (*pfnYes)(void), void (*pfnNo)(void)) {
  GO_CALL c{"question"};
  c.p = pStatement;
  // The question is not answered here. Both callbacks are kept, yes first and no second, so a test
  // can call the one it wants and follow either branch.
  c.list = {reinterpret_cast<const void *>(pfnYes), reinterpret_cast<const void *>(pfnNo)};
  Add(c);
}
void T_NAV_CONF_vRemoveAllMatching(const char *(*pStatement)[NUMBER_OF_LANGUAGES]) {
  AddText("questions removed", pStatement);
}
void T_NAV_EDIT_vResetState(void) { Add({"edit closed"}); }
BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(void (*pfnSelect)(ST_POINT_TYPE_INDEX *), const char *(*)[NUMBER_OF_LANGUAGES],
                                        const char *(*pTitle)[NUMBER_OF_LANGUAGES], BOOLEAN bOtherUnits,
                                        BOOLEAN bWakelineEnds) {
  GO_CALL c{"point list", bOtherUnits, bWakelineEnds};
  c.p = pTitle;
  // The selection callback is only stored. To choose a point, a test takes it from the log and
  // calls it; the TRUE below tells the caller that the list is open.
  c.list = {reinterpret_cast<const void *>(pfnSelect)};
  Add(c);
  return TRUE;
}

// ---- Menus ----------------------------------------------------------------------------------------

BOOLEAN U_MENU_bRegisterHotActionMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                      M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL, LAYER_ID view,
                                      SPLIT_WINDOW_TYPE splitType) {
  // Instead of the icon itself, only its presence is logged, as 1 or 0. The user level is not
  // recorded.
  GO_CALL c{"hot", static_cast<U32>(menuPriority), bConfirm, pMenuIcon != nullptr ? 1u : 0u};
  c.p = pMenuName;
  c.view = view;
  c.side = splitType;
  c.list = {reinterpret_cast<const void *>(p2Function)};
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bUnregisterHotMenuItem(MENU_TEXT_TABLE pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType) {
  // Logs the same text table, view and side as the registration does, so a test can match each
  // removal with its menu.
  GO_CALL c{"hot remove"};
  c.p = pMenuName;
  c.view = view;
  c.side = splitType;
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterHotActionListMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                          MENU_TEXT_LIST pActionListChoices, M_ACTION_FUNCTION *const *pt2Function,
                                          U32 u32numActionItems, MENU_USER_LEVEL, LAYER_ID view,
                                          SPLIT_WINDOW_TYPE splitType, FOURCHARID FourCharId, const BOOLEAN *bConfirm) {
  GO_CALL c{"hot list", static_cast<U32>(menuPriority), FourCharId, pMenuIcon != nullptr ? 1u : 0u};
  c.p = pMenuName;
  c.view = view;
  c.side = splitType;
  // Each choice adds its text and then its function to the list, so choice i is at 2i and 2i + 1.
  // The string gets one character per choice: three choices of which only the second needs
  // confirming give six entries and "-c-".
  for (U32 i = 0; i < u32numActionItems; ++i) {
    c.list.push_back(pActionListChoices[i]);
    c.list.push_back(reinterpret_cast<const void *>(pt2Function[i]));
    c.s += bConfirm[i] ? 'c' : '-';
  }
  Add(c);
  return TRUE;
}
void U_MENU_ActivateInfoMenu(MENU_TEXT_TABLE pInfoMenuName, const MENU_TEXT_TABLE *pActiveMenus, U8 u8numActiveMenus) {
  GO_CALL c{"info menu", u8numActiveMenus};
  c.p = pInfoMenuName;
  // The order of the active menus is kept, so a test can check their sequence as well as their
  // number.
  for (U8 i = 0; i < u8numActiveMenus; ++i) c.list.push_back(pActiveMenus[i]);
  Add(c);
}
BOOLEAN U_MENU_bRegisterFloatingMenu(MENU_TEXT_TABLE pMenuTitle, M_ACTION_FUNCTION *fnCbOnGoTo,
                                     M_ACTION_FUNCTION *fnCbOnExit, BOOLEAN, const char *pStrAltName) {
  GO_CALL c{"floating"};
  c.p = pMenuTitle;
  // The alternative name may be null. The check is needed because building a std::string from a
  // null pointer is undefined.
  if (pStrAltName != nullptr) c.s = pStrAltName;
  c.list = {reinterpret_cast<const void *>(fnCbOnGoTo), reinterpret_cast<const void *>(fnCbOnExit)};
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterFloatingMenuActionExtItem(MENU_TEXT_TABLE pFloatingMenuName,
                                                  MENU_TEXT_TABLE pFloatingMenuItemName, const ICON *, BOOLEAN, BOOLEAN,
                                                  MENU_PRIORITY menuItemPriority, M_ACTION_FUNCTION *p2Function,
                                                  BOOLEAN, MENU_USER_LEVEL) {
  GO_CALL c{"floating item", static_cast<U32>(menuItemPriority)};
  // The entry is identified by the item's text. The floating menu it belongs to comes first in the
  // list, so an item put under the wrong menu can be noticed.
  c.p = pFloatingMenuItemName;
  c.list = {pFloatingMenuName, reinterpret_cast<const void *>(p2Function)};
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterFloatingMenuSliderItem(MENU_TEXT_TABLE pFloatingMenuName, MENU_TEXT_TABLE pSliderName,
                                               const ICON *, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                               const MENU_LIMITS *pLimits, MENU_TEXT_TABLE, MENU_TEXT_TABLE,
                                               MENU_TEXT_TABLE, MENU_USER_LEVEL) {
  GO_CALL c{"floating slider", static_cast<U32>(menuPriority), FourCharId};
  c.p = pSliderName;
  // The limits are kept as a pointer, not copied, so a test can compare the address, but reading
  // through it needs the table to be still alive.
  c.list = {pFloatingMenuName, pLimits};
  Add(c);
  return TRUE;
}
void U_MENU_ActivateFloatingMenu(MENU_TEXT_TABLE pFloatingMenuName) { AddText("floating shown", pFloatingMenuName); }
void U_MENU_vClearMenus(void) { Add({"menus cleared"}); }

// ---- The cursor, the manager, contour following -----------------------------------------------------

void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint) {
  Add({"cursor waypoint", nCursorWaypoint});
  // Besides logging, this stores the waypoint in ICWP, so code that reads the cursor waypoint from
  // the database later in the same test sees the new one.
  NavGo::SetU32("ICWP", nCursorWaypoint);
}
BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(U16 u16RouteIndex) {
  Add({"edit route", u16RouteIndex});
  return TRUE;
}
BOOLEAN T_NAV_GROUP_vWindowExist(void) { return s_world.bManagerOpen ? 1 : 0; }
void T_NAV_GROUP_vRefreshDirectory(void) { Add({"manager refresh"}); }
// Nothing selected for an export.
void T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pSelection) {
  // A count of zero gives the caller a valid empty selection and not whatever its structure held
  // before. A null pointer is accepted.
  if (pSelection != nullptr) pSelection->SelectedExportCount = 0;
}
void T_NAV_GROUP_vReturnToBrowseState(void) { Add({"manager browse"}); }
U16 T_NAV_nNearByCursorWakeline(void) { return s_world.u16TrackNearCursor; }
void T_NAV_vUpdateCursorWakeline(U32 u32Track) { Add({"cursor track", u32Track}); }
void *navtask::pFindContourAtCursor(POINT ptCursor, S32 *pnPath) {
  // The coordinates are logged as unsigned values, so a negative one wraps: -5 appears as
  // 4294967291, and a test must cast its expected value the same way.
  Add({"contour search", static_cast<U32>(ptCursor.x), static_cast<U32>(ptCursor.y)});
  *pnPath = s_world.pContour != nullptr ? 0 : -1;
  // Pointer and path agree: a contour set in the world comes with path 0, no contour with null and
  // -1. The path pointer is written without a check and must not be null.
  return s_world.pContour;
}
void navtask::vFreeContourSelection(void *pSelection) {
  // Nothing is freed, as the contour belongs to the test that put it into the world. The logged
  // pointer shows whether the selection was handed back, and how often.
  GO_CALL c{"contour freed"};
  c.p = pSelection;
  Add(c);
}
void navtask::vShowContourSelection(void *pSelection, S32 nPath) {
  GO_CALL c{"contour shown", static_cast<U32>(nPath)};
  c.p = pSelection;
  Add(c);
}
void T_CHART_vReRenderAll(void) { Add({"chart rendered"}); }

// ---- The autopilot link -------------------------------------------------------------------------------

void U_KORVEL_vGotoWaypoint(U32 u32WaypointId, BOOLEAN bHoldPosition) {
  Add({"autopilot goto", u32WaypointId, bHoldPosition});
}
void U_KORVEL_vFollowRoute(U32 u32RouteIndex, BOOLEAN bTowardsStart) {
  // Index and direction are logged in the order of the parameters. The form that starts at a given
  // point has its own text and puts that point between the two, so the forms cannot be confused.
  Add({"autopilot route", u32RouteIndex, bTowardsStart});
}
void U_KORVEL_vFollowRouteFromPt(U32 u32RouteIndex, U32 u32RoutePoint, BOOLEAN bTowardsStart) {
  Add({"autopilot route from", u32RouteIndex, u32RoutePoint, bTowardsStart});
}
void U_KORVEL_vReverseRoute(void) { Add({"autopilot reverse"}); }
void U_KORVEL_vSkipNextRoutePt(void) { Add({"autopilot skip"}); }
void U_KORVEL_vSendCommandOneParam(U32 u32Command, U32 u32Parameter) {
  // Commands without a function of their own share this entry, so a test has to check the logged
  // command number and not just the count.
  Add({"autopilot command", u32Command, u32Parameter});
}
void U_KORVEL_vStopGoto(void) { Add({"autopilot stop"}); }
void U_KORVEL_vFollowWakeline(U32 u32Index, BOOLEAN bToStart) { Add({"autopilot track", u32Index, bToStart}); }
// The track index is ignored, as is the waypoint id in the next function: the test decides through
// the world whether the boat counts as close.
BOOLEAN U_NAV_KORVEL_bIsWakelineCloseForKorvelNav(U32) { return s_world.bTrackClose ? TRUE : FALSE; }
BOOLEAN U_NAV_KORVEL_bIsWaypointCloseForKorvelNav(U32) { return s_world.bWaypointClose ? TRUE : FALSE; }
BOOLEAN U_NAV_KORVEL_bIsKorvelConnectedBefore(void) { return s_world.bConnectedBefore ? TRUE : FALSE; }

// ---- The link requests ---------------------------------------------------------------------------------

U16 U_MESHLANE_u16SendAddToTravelRoute(U16 u16WaypointId) {
  // Like the other link requests below, this only logs and returns 0. No answer from a linked unit
  // follows, so a test has to supply the effect itself if the code waits for one.
  Add({"link add to route", u16WaypointId});
  return 0;
}
U16 U_MESHLANE_u16SendTravelRoute(U16 u16RouteIndex, BOOLEAN bReverse) {
  Add({"link travel", u16RouteIndex, bReverse});
  return 0;
}
U16 U_MESHLANE_u16SendCurrentRoute(const ROUTE *pRoute, BOOLEAN bReverse) {
  GO_CALL c{"link current route", pRoute->nCount, bReverse};
  // The waypoint ids are copied into the entry, so the log keeps the route as it was sent even if
  // the caller changes or clears it afterwards. The route pointer must not be null.
  for (U32 i = 0; i < pRoute->nCount; ++i) c.ids.push_back(pRoute->anWaypoint[i]);
  Add(c);
  return 0;
}
U16 U_MESHLANE_u16SendStopNavigation(void) {
  Add({"link stop"});
  return 0;
}
U16 U_MESHLANE_u16SendSkipWaypoint(void) {
  Add({"link skip"});
  return 0;
}
U16 U_MESHLANE_u16SendMOBStart(U16 u16WaypointId) {
  Add({"link MOB", u16WaypointId});
  return 0;
}
U16 U_MESHLANE_u16SendMOBCancel(void) {
  Add({"link MOB cancel"});
  return 0;
}
