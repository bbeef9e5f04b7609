/*
 * Puts the navigation task into a known start state for each test and stands in for the modules
 * around it. Calls that the task makes outwards are mostly turned into TASK_CALL records in one
 * shared log, which tests query by the record's name. Calls that ask for something are answered
 * from file-scope state that a test fills beforehand: the autopilot values, the AIS pool, the
 * address flag and the peer list. That state outlives a test, so SetUp() has to run before any of
 * it is used. The remaining helpers write database items, the current route or the waypoint table
 * directly.
 */
#include "nav_task_support.h"

#include <cstring>
#include <filesystem>
#include <mutex>

#include "LSVC/l_sema.h"
#include "call_log.h"
#include "database/u_convert.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "network/u_gmsg.h"
#include "sema_id.h"
#include "t_nav_twr_private.h"

namespace {

testsupport::CallLog<TASK_CALL> s_log;
NAVT_AUTOPILOT s_autopilot;
std::vector<NAVT_AIS_TARGET> s_pool;
bool s_bAddressReady = false;

void Add(TASK_CALL c) { s_log.Add(std::move(c)); }

}  // namespace

std::vector<TASK_CALL> NAVT_vecCalls(const std::string &what) { return s_log.Of(what); }
int NAVT_nCount(const std::string &what) { return s_log.Count(what); }
TASK_CALL NAVT_tLast(const std::string &what) { return s_log.Last(what); }
void NAVT_vClearCalls() { s_log.Clear(); }
// Hands out the live object, so a test's edits show up in the next T_KORVEL_ call. SetUp() assigns
// over it, which puts the fields back to their defaults.
NAVT_AUTOPILOT &NAVT_tAutopilot() { return s_autopilot; }
std::vector<NAVT_AIS_TARGET> &NAVT_vecAisPool() { return s_pool; }
void NAVT_vSetAddressReady(bool bReady) { s_bAddressReady = bReady; }

// ---- The fixture ------------------------------------------------------------------------------

void NavTask::SetUp() {
  // The database comes first because later steps and the tests themselves write items into it.
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  // Files survive from one test to the next, so the directory is emptied before the NVRAM code
  // first looks at it.
  std::filesystem::remove_all(NAVF_sDataDir());
  std::filesystem::create_directories(NAVF_sDataDir());
  SetState(STATE_NORMAL_RUN);
  twr::vResetAll();
  T_NAV_NVRAM_vInit();
  T_NAV_NVRAM_vRemoveDir("cr_track");
  // Initialised again so that the NVRAM code starts from a store without cr_track.
  T_NAV_NVRAM_vInit();
  navtask::vResetState();
  // Cleared after the resets above, so that calls they may cause do not count towards the test.
  s_log.Clear();
  s_autopilot = NAVT_AUTOPILOT{};
  s_pool.clear();
  s_bAddressReady = false;
  // Goes through the setter because the list itself is defined further down, after this function.
  NAVT_vSetKnownPeers({});
  // A signal left by an earlier test would otherwise make Signalled() return true.
  for (SEMA s : {SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD, SEMA_VIEW_UPDATE}) L_SEMA_SetPending(s);
}

// The log, the AIS pool and the autopilot values stay as they are until the next SetUp().
void NavTask::TearDown() {
  navtask::vResetState();
  twr::vResetAll();
}

// Latitude is taken from y and longitude from x. Speed and course are written on every call, so
// leaving them out writes 0, whereas a time of 0 leaves 'IDTM' untouched.
void NavTask::Gps(POINT ptBoat, float fSog, float fCog, U32 u32Time) {
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), ptBoat.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, 4);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), ptBoat.x, P_NORMAL, D_POSITION_LON_MM, nullptr, 4);
  H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), fSog, P_NORMAL, D_SPEED, nullptr, 4);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), fCog, P_NORMAL, D_HEADING, nullptr, 4);
  if (u32Time != 0) H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), u32Time, P_NORMAL, D_DATETIME, nullptr, 4);
}

// nTarget must be at least 1, since the origin is read from nTarget - 1, and must lie within ids.
// The number of ids must fit anWaypoint, as nothing checks it here. With ids {5, 6, 7} and nTarget
// 2, 'IDWP' becomes 7 and 'IOWP' 6.
void NavTask::Navigate(std::initializer_list<U16> ids, U32 nTarget, float fTrack) {
  ROUTE &r = navtask::s_CurrentRoute;
  // The loop below uses nCount as its write index, so it has to start from 0.
  r = ROUTE{};
  r.bRtNotShared = 1;
  for (U16 id : ids) r.anWaypoint[r.nCount++] = id;
  SetU32("INIP", nTarget);
  SetU32("IDWP", r.anWaypoint[nTarget]);
  SetU32("IOWP", r.anWaypoint[nTarget - 1]);
  SetFloat("ITRK", fTrack);
}

// Zero ticks means the call does not block; a result of 0 means the signal was there.
bool NavTask::Signalled(SEMA sema) { return L_SEMA_WaitTicks(sema, 0) == 0; }

WAYPOINT &NavTask::Remote(U32 slot, POINT pt, const char *name) {
  WAYPOINT &w = twr::s_Waypoint[1][slot];
  w = WAYPOINT{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  w.pt = pt;
  // No terminator is copied: a shorter name ends at the zeros of the cleared record, and one that
  // fills sName has none.
  std::memcpy(w.sName, name, strnlen(name, sizeof w.sName));
  // The limit is one past the highest slot and is only raised here: slot 4 makes it 5, and a later
  // slot 1 leaves it at 5.
  if (twr::s_nMaxUsedWaypointIndex[1] < static_cast<S32>(slot) + 1)
    twr::s_nMaxUsedWaypointIndex[1] = static_cast<S32>(slot) + 1;
  return w;
}

// ---- Stand-ins of the neighbours ----------------------------------------------------------------

void T_NAV_vUpdateAlarms(BOOLEAN bOffCourse, BOOLEAN bDrift, BOOLEAN bPastWaypoint, BOOLEAN bArrival,
                         NAV_ARRIVAL_FUNCTION *pfnArrival) {
  // The braces fill TASK_CALL by position: a to d take the four flags in parameter order and p the
  // arrival function.
  Add({"alarms", bOffCourse, bDrift, bPastWaypoint, bArrival, reinterpret_cast<const void *>(pfnArrival)});
}
void T_NAV_vUpdateKorvelAlarms(BOOLEAN bArrival, BOOLEAN bOffCourse) {
  // Arrival is in a and off-course in b, unlike the "alarms" record, where off-course comes first.
  Add({"autopilot alarms", bArrival, bOffCourse});
}
void T_NAV_vUpdateAisAlarm(BOOLEAN bAlarm, ais_DeviceInfo *pTarget) {
  Add({"ais alarm", bAlarm, pTarget != nullptr ? pTarget->aisInfo.MMSI : 0});
}
// view tells whether a parameter came along. Its text goes into the name of a second record, so
// "Reef" is found under "note parameter Reef".
void T_NAV_vSetNavUINote(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam, BOOLEAN) {
  TASK_CALL c{"note"};
  c.p = pMessageText;
  c.view = sParam != nullptr ? 1 : 0;
  Add(c);
  if (sParam != nullptr) Add({std::string("note parameter ") + sParam});
}
void T_NAV_vSetNavUIError(const char *(*pMessageText)[NUMBER_OF_LANGUAGES]) {
  TASK_CALL c{"error"};
  c.p = pMessageText;
  Add(c);
}
void T_NAV_vUpdateCursorDistAndBearing(POINT *pptBoatMM, POINT *pptCursorMM) {
  // Coordinates are signed but stored as U32: -100 is recorded as 4294967196, so cast back to S32
  // before comparing.
  Add({"cursor", static_cast<U32>(pptBoatMM->x), static_cast<U32>(pptBoatMM->y), static_cast<U32>(pptCursorMM->x),
       static_cast<U32>(pptCursorMM->y)});
}

void T_KORVEL_vGetWakelineCurrentPt(POINT *p) { *p = s_autopilot.ptCurrent; }
void T_KORVEL_vGetWakelineTargetPt(POINT *p) { *p = s_autopilot.ptTarget; }
void T_KORVEL_vGetWakelineOriginPt(POINT *p) { *p = s_autopilot.ptOrigin; }
U32 T_KORVEL_u32GetKorvelBearingDeg(void) { return s_autopilot.u32BearingDeg; }
U32 T_KORVEL_u32GetKorvelRemainDistFt(void) { return s_autopilot.u32RemainFt; }
BOOLEAN T_KORVEL_bIsNavigationPaused(void) { return s_autopilot.bPaused ? TRUE : FALSE; }

// The pointer handed out leads into the vector and holds only until the pool grows or loses a
// target.
BOOLEAN T_NMEA_bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppAisInfo) {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= s_pool.size()) return FALSE;
  *ppAisInfo = &s_pool[static_cast<size_t>(nIndex)].info;
  return TRUE;
}
// Erasing moves later targets down: if index 1 of three times out, the former index 2 becomes 1,
// so a caller must look at the same index again. nIndex must be one that the scan accepted.
BOOLEAN T_NMEA_bAisCheckTimeout(S32 nIndex, ais_DeviceInfo *) {
  if (!s_pool[static_cast<size_t>(nIndex)].bTimesOut) return FALSE;
  s_pool.erase(s_pool.begin() + nIndex);
  return TRUE;
}
BOOLEAN T_NMEA_bAisHasAlarm(ais_DeviceInfo *p) {
  for (const NAVT_AIS_TARGET &t : s_pool) {
    // Matched by address, so a copy of a pool record has no alarm.
    if (&t.info == p) return t.bAlarm ? TRUE : FALSE;
  }
  return FALSE;
}

BOOLEAN T_ETHERNET_bIsAddressReady(void) { return s_bAddressReady ? TRUE : FALSE; }
BOOLEAN U_GMSG_bRegisterMailbox(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMsgMapInfo,
                                U16 u16Port) {
  Add({"gmsg register", static_cast<U32>(Mailbox), static_cast<U32>(ResLock), static_cast<U32>(Sema), u16Port,
       pMsgMapInfo});
  return TRUE;
}

// The menus the task registers and removes.
BOOLEAN U_MENU_bRegisterMainActionListMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                           MENU_PRIORITY menuPriority, MENU_TEXT_LIST pActionListChoices,
                                           M_ACTION_FUNCTION *const *pt2Function, U32 u32numActionItems,
                                           MENU_USER_LEVEL userLevel, FOURCHARID, const BOOLEAN *bConfirm) {
  TASK_CALL c{"main list", static_cast<U32>(menuPriority), u32numActionItems, userLevel};
  c.p = pMenuName;
  // Bit 0 means a tab was given, bit 1 that the first choice asks for confirmation; both together
  // give 3.
  c.d = (pTabName != nullptr ? 1u : 0u) | (bConfirm != nullptr && bConfirm[0] ? 2u : 0u);
  c.view = pt2Function != nullptr && u32numActionItems > 0 ? 1 : 0;
  Add(c);
  (void)pActionListChoices;
  return TRUE;
}
BOOLEAN U_MENU_bUnregisterMainMenuItem(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE) {
  TASK_CALL c{"main remove"};
  c.p = pMenuName;
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterMainActionMenu(MENU_TEXT_TABLE, MENU_TEXT_TABLE, MENU_PRIORITY menuPriority,
                                       M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel) {
  // The texts are not recorded, so a test recognises the item by its function in p.
  TASK_CALL c{"main action", static_cast<U32>(menuPriority), bConfirm, userLevel};
  c.p = reinterpret_cast<const void *>(p2Function);
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterHotActionMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                      M_ACTION_FUNCTION *, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                      SPLIT_WINDOW_TYPE splitType) {
  // Here p holds the name and the function is not recorded; view and side tell which pane got the
  // item.
  TASK_CALL c{"hot action", static_cast<U32>(menuPriority), bConfirm, userLevel, pMenuIcon != nullptr ? 1u : 0u};
  c.p = pMenuName;
  c.view = view;
  c.side = splitType;
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bUnregisterHotMenuItem(MENU_TEXT_TABLE pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType) {
  TASK_CALL c{"hot remove"};
  c.p = pMenuName;
  c.view = view;
  c.side = splitType;
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterInfoMenu(MENU_TEXT_TABLE pMenuTitle) {
  TASK_CALL c{"info menu"};
  c.p = pMenuTitle;
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterInfoActionMenu(MENU_TEXT_TABLE, MENU_TEXT_TABLE, MENU_PRIORITY menuPriority,
                                       M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel) {
  TASK_CALL c{"info action", static_cast<U32>(menuPriority), bConfirm, userLevel};
  c.p = reinterpret_cast<const void *>(p2Function);
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterInfoActionListMenu(MENU_TEXT_TABLE, MENU_TEXT_TABLE, MENU_PRIORITY menuPriority, MENU_TEXT_LIST,
                                           M_ACTION_FUNCTION *const *pt2Function, U32 u32numActionItems,
                                           MENU_USER_LEVEL userLevel, FOURCHARID fourCharId, const BOOLEAN *) {
  TASK_CALL c{"info list", static_cast<U32>(menuPriority), u32numActionItems, userLevel, fourCharId};
  // Only the first function is kept, so a non-null table needs at least one entry.
  c.p = pt2Function != nullptr ? reinterpret_cast<const void *>(pt2Function[0]) : nullptr;
  Add(c);
  return TRUE;
}

// The task's own neighbours whose calls the loop tests follow.
namespace {
std::vector<U32> s_vecKnownPeers;
}  // namespace
void NAVT_vSetKnownPeers(std::vector<U32> peers) { s_vecKnownPeers = std::move(peers); }

// The item is looked up at the moment of the call, so a records whether 'KZHD' existed when the
// timer ran.
void T_NAV_vHandleUpdateNAVUITimer(void) { Add({"manager timer", NavTask::Has("KZHD") ? 1u : 0u}); }
void T_NAV_KORVEL_vHandleNavTimer(void) { Add({"contour timer", NavTask::Has("KZHD") ? 1u : 0u}); }
void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void) { Add({"hide status"}); }
void T_NAV_GROUP_vShutdown(void) { Add({"manager shutdown"}); }
// Nothing selected for an export.
void T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pSelection) {
  if (pSelection != nullptr) pSelection->SelectedExportCount = 0;
}
void T_NAV_GROUP_vReturnToBrowseState(void) { Add({"manager browse"}); }
void T_NAV_vStartMOB(void) { Add({"start MOB"}); }
// The peer's number is its position in the list set by the test, the first one if an address
// occurs twice, and -1 for an unknown address.
int T_NAV_NETWORK_nGetPeer(U32 u32IpAddress) {
  for (size_t i = 0; i < s_vecKnownPeers.size(); ++i) {
    if (s_vecKnownPeers[i] == u32IpAddress) return static_cast<int>(i);
  }
  return -1;
}
BOOLEAN T_NAV_bRegisterForNetworkData(U32 u32Ip, U32 u32Port) {
  Add({"ask peer", u32Ip, u32Port});
  return TRUE;
}
BOOLEAN T_NAV_bUnregisterForNetworkData(U32 u32Ip, U32 u32Port) {
  Add({"stop peer", u32Ip, u32Port});
  return TRUE;
}
