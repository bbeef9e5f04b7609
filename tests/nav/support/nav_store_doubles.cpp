/*
 * Replaces the network, link, autopilot, group and task functions that the navigation store calls,
 * so that tests can see what the store asked of them. Most doubles add an entry to one shared log
 * under a fixed text, and tests look calls up by exactly that text. What the doubles answer comes
 * from the static values below, which tests set through the NAVD functions. NAVD_vReset puts those
 * answers back and empties the log, while NAVD_vClear empties the log only.
 */
#include "nav_store_doubles.h"

#include <cstring>
#include <utility>

#include "accessory/t_gateway_nav.h"
#include "call_log.h"
#include "korvel/t_korvel.h"
#include "gfx_assets/g_icon.h"
#include "nav/t_nav.h"
#include "nav/t_nav_data.h"
#include "nav/t_nav_network.h"
#include "runtime/h_memory.h"
#include "nav/u_meshlane.h"
#include "navgroup/t_nav_group.h"
#include "navinfo/t_nav_infobox.h"
#include "runtime/h_memory.h"

namespace {

testsupport::CallLog<NAV_CALL> s_log;
// These starting values are repeated in NAVD_vReset. The two must agree, or the first test in a
// process would start differently from those that follow a reset.
S16 s_s16Waypoints = 2950, s_s16Routes = 50, s_s16LocalRoutes = 50;
U16 s_u16Root = NAV_NO_ITEM;
ROUTE s_current{};
TRACK *s_pCurrentTrack = nullptr;
std::vector<ais_DeviceInfo> s_pool;
U16 s_u16LinkDeleteAnswer = 0;
bool s_bGatewayFound = false, s_bManagerOpen = false;
std::function<void()> s_linkWait;

}  // namespace

// The waypoint and route are copied into the entry, so the log shows them as they were at the call
// even if the caller changes or frees them later. A null pointer leaves the entry's own default.
void NAVD_vAdd(const char *what, U32 a, U32 b, S32 c, const WAYPOINT *w, const ROUTE *r) {
  NAV_CALL call;
  call.what = what;
  call.a = a;
  call.b = b;
  call.c = c;
  if (w != nullptr) call.waypoint = *w;
  if (r != nullptr) call.route = *r;
  s_log.Add(call);
}

namespace {

void Add(const char *what, U32 a = 0, U32 b = 0, S32 c = 0, const WAYPOINT *w = nullptr, const ROUTE *r = nullptr) {
  NAVD_vAdd(what, a, b, c, w, r);
}

// A 16 x 16 waypoint icon: the declutter boxes are 24 x 24 pixels.
const ICON kWaypointIcon = {nullptr, nullptr, 16, 16, ICON_UNPADDED_BUFFERS, 0, 0};

}  // namespace

std::vector<NAV_CALL> NAVD_vecCalls() { return s_log.All(); }
std::vector<NAV_CALL> NAVD_vecCalls(const std::string &what) { return s_log.Of(what); }
int NAVD_nCount(const std::string &what) { return s_log.Count(what); }
NAV_CALL NAVD_tLast(const std::string &what) { return s_log.Last(what); }
void NAVD_vClear() { s_log.Clear(); }

void NAVD_vReset() {
  s_log.Clear();
  s_s16Waypoints = 2950;
  s_s16Routes = 50;
  s_s16LocalRoutes = 50;
  s_u16Root = NAV_NO_ITEM;
  s_current = ROUTE{};
  s_pCurrentTrack = nullptr;
  s_pool.clear();
  s_u16LinkDeleteAnswer = 0;
  s_bGatewayFound = false;
  s_bManagerOpen = false;
  // Dropping the hook matters because it may refer to variables of the test that set it, which are
  // gone by the next one.
  s_linkWait = nullptr;
}
void NAVD_vSetLinkDeleteAnswer(U16 u16Answer) { s_u16LinkDeleteAnswer = u16Answer; }
void NAVD_vSetGatewayFound(bool bFound) { s_bGatewayFound = bFound; }
void NAVD_vSetManagerOpen(bool bOpen) { s_bManagerOpen = bOpen; }
void NAVD_vSetLinkWait(std::function<void()> wait) { s_linkWait = std::move(wait); }
void NAVD_vSetLinkRoom(S16 s16Waypoints, S16 s16Routes, S16 s16LocalRoutes) {
  s_s16Waypoints = s16Waypoints;
  s_s16Routes = s16Routes;
  s_s16LocalRoutes = s16LocalRoutes;
}
void NAVD_vSetRootGroup(U16 u16Root) { s_u16Root = u16Root; }
U16 NAVD_u16RootGroup() { return s_u16Root; }
// Hands out the same object that T_NAV_pGetCurrentRoute returns, so a test edits the current route
// through this pointer.
ROUTE *NAVD_pCurrentRoute() { return &s_current; }
// Only the pointer is kept, so the track must stay alive until another is set or the doubles are
// reset.
void NAVD_vSetCurrentTrack(TRACK *pTrack) { s_pCurrentTrack = pTrack; }
std::vector<ais_DeviceInfo> &NAVD_vecAisPool() { return s_pool; }

// Only entry 0 has an icon; the remaining entries are null, so a waypoint with a different icon
// number finds none here.
const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT] = {&kWaypointIcon};

// ---- Network notices -----------------------------------------------------------------------

void T_NAV_NETWORK_vAddWaypoint(U16 u16FirstSlot, U16 u16Count, const WAYPOINT *pWaypoint) {
  // Only the first waypoint is copied into the log, even when u16Count is greater than one.
  Add("network add", u16FirstSlot, u16Count, 0, pWaypoint);
}
void T_NAV_NETWORK_vEditWaypoint(U16 u16FirstSlot, U16 u16Count, const WAYPOINT *pWaypoint, int nSpace) {
  Add("network edit", u16FirstSlot, u16Count, nSpace, pWaypoint);
}
void T_NAV_NETWORK_vDeleteWaypoint(U16 u16FirstSlot, U16 u16Count, int nSpace) {
  Add("network delete", u16FirstSlot, u16Count, nSpace);
}
void T_NAV_NETWORK_vMultiWaypointTransfer(void) { Add("network transfer"); }

// ---- Link requests -------------------------------------------------------------------------

namespace {

// Runs the test's hook on the sender's own thread, after the request is logged and before it
// returns, which stands for the time spent waiting for the link. The check is needed because
// calling an empty std::function throws.
void vWaitForLink() {
  if (s_linkWait) s_linkWait();
}

}  // namespace

U16 U_MESHLANE_u16SendWayPointAdd(const WAYPOINT *pWaypoint) {
  Add("link waypoint add", 0, 0, 0, pWaypoint);
  vWaitForLink();
  return 0;
}
U16 U_MESHLANE_u16SendWayPointDel(const WAYPOINT *pWaypoint) {
  Add("link waypoint delete", 0, 0, 0, pWaypoint);
  vWaitForLink();
  return 0;
}
U16 U_MESHLANE_u16SendWayPointEdit(U32 id, WAYPOINT *pNewWaypoint) {
  Add("link waypoint edit", id, 0, 0, pNewWaypoint);
  vWaitForLink();
  return 0;
}
U16 U_MESHLANE_u16SendRouteAdd(const ROUTE *pRoute) {
  Add("link route add", 0, 0, 0, nullptr, pRoute);
  vWaitForLink();
  return 0;
}
U16 U_MESHLANE_u16SendRouteDelete(const ROUTE *pRoute) {
  Add("link route delete", 0, 0, 0, nullptr, pRoute);
  vWaitForLink();
  return 0;
}
U16 U_MESHLANE_u16SendRouteSave(U16 index, const ROUTE *pRoute) {
  Add("link route save", index, 0, 0, nullptr, pRoute);
  vWaitForLink();
  return 0;
}
// Unlike the item requests above, this one and the storage request below return without running
// the wait hook.
U16 U_MESHLANE_u16SendStorageUpdate(void) {
  Add("link storage update");
  return 0;
}
U16 U_MESHLANE_u16SendStorageRequest(void) {
  Add("link storage request");
  return 0;
}
// The one link request whose answer a test can choose. The answer is read after the hook has run,
// so the hook can still change it.
U16 U_MESHLANE_u16SendDeleteSharedNavData(void) {
  Add("link delete shared");
  vWaitForLink();
  return s_u16LinkDeleteAnswer;
}
void U_MESHLANE_vIncOfflineOperation(void) { Add("link offline +1"); }
void U_MESHLANE_vDecOfflineOperation(void) { Add("link offline -1"); }

// ---- The gateway link ------------------------------------------------------------------------

S16 T_GATEWAY_NAV_s16GetMeshlaneEmptyWaypoints(void) { return s_s16Waypoints; }
S16 T_GATEWAY_NAV_s16GetMeshlaneEmptyRoutes(void) { return s_s16Routes; }
S16 T_GATEWAY_NAV_s16AvailableLocalRoutes(void) { return s_s16LocalRoutes; }
BOOLEAN T_GATEWAY_NAV_bGatewayFound(void) { return s_bGatewayFound ? TRUE : FALSE; }
void T_GATEWAY_NAV_vStartBulkDeleteAll(void) { Add("gateway bulk delete all"); }
// Takes ownership of both arrays and frees them. Neither the counts nor the flags are logged, and
// as the route and waypoint variants pass through here, all three look the same in the log.
void T_GATEWAY_NAV_vStartBulkShare(U16, BOOLEAN *pRt, U16, BOOLEAN *pWpt) {
  Add("gateway bulk share");
  H_MEMORY_vFree(pRt);
  H_MEMORY_vFree(pWpt);
}
void T_GATEWAY_NAV_vStartBulkRouteShare(U16 n, BOOLEAN *p) { T_GATEWAY_NAV_vStartBulkShare(n, p, 0, nullptr); }
void T_GATEWAY_NAV_vStartBulkWayptShare(U16 n, BOOLEAN *p) { T_GATEWAY_NAV_vStartBulkShare(0, nullptr, n, p); }

// ---- The autopilot link ------------------------------------------------------------------------

void U_KORVEL_vDeleteAllTWR(void) { Add("autopilot delete all"); }
// Both lists go into one ids vector, waypoints first, with a and b telling where to split it: a =
// 2 and b = 1 mean that ids[0] and ids[1] are waypoints and ids[2] is a wakeline. The ids are
// copied before the arrays are freed, since this function owns them.
void U_KORVEL_vDeleteWptsWklns(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wakelines, U16 *pu16Wakelines) {
  NAV_CALL call;
  call.what = "autopilot delete";
  call.a = u16Waypoints;
  call.b = u16Wakelines;
  for (U16 i = 0; i < u16Waypoints; ++i) call.ids.push_back(pu16Waypoints[i]);
  for (U16 i = 0; i < u16Wakelines; ++i) call.ids.push_back(pu16Wakelines[i]);
  s_log.Add(call);
  if (pu16Waypoints != nullptr) H_MEMORY_vFree(pu16Waypoints);
  if (pu16Wakelines != nullptr) H_MEMORY_vFree(pu16Wakelines);
}
void U_KORVEL_vFollowBackTrack(U32 u32Slot) { Add("autopilot follow back-track", u32Slot); }
// A made-up id of the link's kind (bits 44 to 47 read 6), different for each call.
void U_KORVEL_COMMON_vGenerateWakelineUID(WAKELINE *pWakeline) {
  // The counter isn't put back by NAVD_vReset, so a test can rely on ids being different but not
  // on their values. The first id of a process is 0x600000000001.
  static U32 s_u32Next = 1;
  Add("autopilot uid");
  if (pWakeline != nullptr) pWakeline->tHeader.u64UID = (U64{0x6000} << 32) | s_u32Next++;
}

// ---- Groups and the manager --------------------------------------------------------------------

void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 u16GroupId, U16 u16ItemId) {
  Add("group delete all instances", u16GroupId, u16ItemId);
}
char *T_NAV_GROUP_pGetDefaultWaypointName(void) {
  // Every call returns this same writable buffer, so a caller that changes the text changes it for
  // later calls too.
  static char acName[] = "WP007";
  Add("group default name");
  return acName;
}
void T_NAV_GROUP_vSetWaypointVisible(U32 u32Slot) { Add("group visible", u32Slot); }
void T_NAV_GROUP_vSetCurrentHighlight(U16 u16ItemId) { Add("group highlight", u16ItemId); }
BOOLEAN T_NAV_GROUP_vWindowExist(void) { return s_bManagerOpen ? TRUE : FALSE; }
void T_NAV_GROUP_vRefreshData(void) { Add("manager refresh"); }
void T_NAV_GROUP_vRefreshDirectory(void) { Add("manager refresh directory"); }
// Nothing selected for an export.
void T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pSelection) {
  // The count is set explicitly, so the caller doesn't go on with whatever its structure held
  // before.
  if (pSelection != nullptr) pSelection->SelectedExportCount = 0;
}
void T_NAV_GROUP_vReturnToBrowseState(void) { Add("manager browse"); }
void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(char *pcText, U32 u32Seconds) {
  NAV_CALL call;
  call.what = "manager note";
  call.a = u32Seconds;
  call.text = pcText == nullptr ? "" : pcText;
  s_log.Add(call);
}
U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN /*bDestinationLocked*/, U16 /*u16ParentId*/, U16 u16ItemId) {
  // Answers with the item's own id, as if no copy had been needed, and logs nothing.
  return u16ItemId;
}

// ---- The navigation task ----------------------------------------------------------------------

ROUTE *T_NAV_pGetCurrentRoute(void) { return &s_current; }
TRACK *T_NAV_pGetCurrentTrackPtr(void) { return s_pCurrentTrack; }
void T_NAV_vUpdateCurrentRouteArray(U16 id) { Add("current route remove", id); }
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint) { Add("cursor waypoint", nCursorWaypoint); }
void T_NAV_vRemoveTargetNow(void) { Add("remove target"); }
void T_NAV_vRemoveGridNow(void) { Add("remove grid"); }
void T_NAV_vUnregister_Last_Waypoint_Menu(void) { Add("unregister last waypoint menu"); }
void T_NAV_vUnregister_Last_Saved_Route_Menu(void) { Add("unregister last route menu"); }
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void) { Add("cursor to menu"); }
void T_NAV_vSetNavUINote(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char * /*sParam*/,
                         BOOLEAN /*bParamWyptName*/) {
  NAV_CALL call;
  call.what = "nav note";
  // Logs the text of the first language without filling in the parameter, so tests compare against
  // the raw message.
  call.text = pMessageText == nullptr ? "" : (*pMessageText)[0];
  s_log.Add(call);
}
void T_NAV_vDeleteRouteMenuInQuickpaneMenu(const ROUTE *pRoute) {
  Add("quickpane route delete", 0, 0, 0, nullptr, pRoute);
}

// ---- The AIS pool ------------------------------------------------------------------------------

BOOLEAN T_NMEA_bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppAisInfo) {
  // An index equal to the pool's size already yields FALSE and leaves *ppAisInfo untouched, which
  // ends a scan that counts upwards. A returned pointer refers into the vector and holds only
  // until the test adds or removes devices.
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= s_pool.size()) return FALSE;
  *ppAisInfo = &s_pool[static_cast<size_t>(nIndex)];
  return TRUE;
}
