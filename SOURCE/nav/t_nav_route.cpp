// The current route: everything the unit navigates to. Point 0 is the origin
// where the boat stood when navigation began, 'INIP' the point it heads for.
// A go-to is a route of two points, the travel of a saved route a copy of it
// behind the origin. Here: the start from an origin, appends, the travel of
// saved routes and of routes held in memory (forwards, in reverse, from a
// chosen point), the reversal under way, and the updates that the autopilot
// link and the linked unit drive in their own threads.
#include <algorithm>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "gfx_assets/g_icondata.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

namespace navtask {

// Points at the record being travelled, either a saved slot or the caller's own ROUTE. The points
// in use live in s_CurrentRoute. Null when T_NAV_vTravelRoute is given no slot number.
ROUTE *s_pCurrentRoute = nullptr;
BOOLEAN s_bCurrentRouteIsInReverse = FALSE;
U16 s_s16UnifiedRouteSave = NAV_NO_ITEM;
BOOLEAN s_bUnifiedTempRoute = FALSE;
// Copy of where the first start began. It is filled only while s_s16RouteStartWPIndex is -1, so
// later starts keep it, and T_NAV_vReverseRoute adds it again as a waypoint.
WAYPOINT s_RouteStartWaypoint{};
S16 s_s16RouteStartWPIndex = -1;
// 0-based position in the saved route of the point at which a travel was begun; -1 when none was
// chosen.
S32 s_s32MiddleWPIndex = -1;
// Points of the saved route plus one for the origin: a route of 5 points gives 6.
// T_NAV_vTravelMemoryRoute compares the loaded count with it.
S16 s_s16RouteWPCount = 0;
BOOLEAN s_bStartedRouteInMiddle = FALSE;
BOOLEAN s_bInitialTravelBackwards = FALSE;
BOOLEAN s_bReverse = FALSE;
// Set when a load took fewer points than s_s16RouteWPCount. The next travel then moves its start
// position on by one.
BOOLEAN s_bShortenedRoute = FALSE;

// ---- Shared steps ------------------------------------------------------------------------------

bool bHasU32(FOURCHARID id, U32 *pu32) { return H_DATABASE_bFetchU32(id, pu32, nullptr, nullptr) != FALSE; }
// An item can be present and still be marked invalid, so both the fetch and its validity flag must
// agree. bHasU32 asks only for presence.
bool bValidU32(FOURCHARID id, U32 *pu32) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(id, pu32, &bValid, nullptr) && bValid;
}
bool bValidS32(FOURCHARID id, S32 *ps32) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(id, ps32, &bValid, nullptr) && bValid;
}
bool bIsTrue(FOURCHARID id) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(id, &b, nullptr, nullptr) && b;
}
// Latitude is y and longitude x. Both must be valid before *pBoat is written, so a caller's point
// is unchanged on failure.
bool bBoat(POINT *pBoat) {
  S32 x = 0, y = 0;
  if (!bValidS32(FCID("ILAT"), &y) || !bValidS32(FCID("ILON"), &x)) return false;
  *pBoat = POINT{x, y};
  return true;
}
void vWriteU32(FOURCHARID id, U32 u32) { H_DATABASE_bUpdateValueU32(id, u32, P_NORMAL); }
void vWriteS32(FOURCHARID id, S32 s32) { H_DATABASE_bUpdateValueS32(id, s32, P_NORMAL); }
void vWriteFloat(FOURCHARID id, float f) { H_DATABASE_bUpdateValueFloat(id, f, P_NORMAL); }
void vWriteBool(FOURCHARID id, BOOLEAN b) { H_DATABASE_bUpdateValueBoolean(id, b, P_NORMAL); }
void vClick(bool bAccepted) { L_SEMA_Signal(bAccepted ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }
void vRedraw(void) { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

// An id beyond 16 bits yields the point 0,0 and is not looked up.
POINT ptWaypoint(U32 id) {
  POINT pt{};
  if (id <= 0xFFFF) T_NAV_vCopyWaypointPoint(id, &pt);
  return pt;
}
// Taking the array by reference fixes its size at compile time. The buffer is cleared first and
// its last byte set again after the copy, so the name ends in a zero even at full length or for an
// id out of range.
void vWaypointName(U32 id, char (&sName)[NAV_WAYPOINT_NAME_LEN + 1]) {
  std::memset(sName, 0, sizeof sName);
  if (id <= 0xFFFF) T_NAV_vCopyWaypointName(id, sName, NAV_WAYPOINT_NAME_LEN);
  sName[NAV_WAYPOINT_NAME_LEN] = '\0';
}
// 0 stands for "no time yet"; a start stores it as it is and leaves the tick to fill in the
// navigation start time.
U32 u32NowOrZero(void) {
  U32 u32Now = 0;
  return bValidU32(FCID("IDTM"), &u32Now) ? u32Now : 0;
}

// Points beyond the 50th are dropped silently: the overlay's list then ends early while the route
// itself goes on. A negative count is brought back to 0 before it is used as an index.
void vLegAppend(POINT pt) {
  if (s_nRoutePointUsed < 0) s_nRoutePointUsed = 0;
  if (s_nRoutePointUsed < NAV_ROUTE_LEG_POINTS) s_ptRoutePoint[s_nRoutePointUsed++] = pt;
}
// Overwrites the targeted leg point with the recalculation origin and steps the target on. It
// relies on vRetargetFromBoat having just set s_ptRecalculateOrigin, so call it after that.
void vLegMark(void) {
  if (s_nRoutePointTarget >= 0 && s_nRoutePointTarget < NAV_ROUTE_LEG_POINTS) {
    s_ptRoutePoint[s_nRoutePointTarget] = s_ptRecalculateOrigin;
    ++s_nRoutePointTarget;
  }
}
// Reads its target back from 'INIP' and s_CurrentRoute, so both must be updated before this call.
// Without a valid boat position, or with 'INIP' at 0, it changes nothing and the old 'ITRK' stays.
void vRetargetFromBoat(void) {
  U32 k = 0;
  POINT boat{};
  if (!bValidU32(FCID("INIP"), &k) || k == 0 || !bBoat(&boat)) return;
  s_ptRecalculateOrigin = boat;
  s_bRecalculate = TRUE;
  const U32 n = std::min<U32>(s_CurrentRoute.nCount, NAV_ROUTE_POINTS);
  const POINT target = k < n ? ptWaypoint(s_CurrentRoute.anWaypoint[k]) : POINT{};
  vWriteFloat(FCID("ITRK"), static_cast<float>(dBearing(s_ptRecalculateOrigin, target)));
}
// Track of leg k, from point k - 1 to point k. Point 0 is the origin and has no leg leading to it,
// hence the refusal of 0.
void vWriteLegTrack(U32 k) {
  const U32 n = std::min<U32>(s_CurrentRoute.nCount, NAV_ROUTE_POINTS);
  if (k == 0 || k >= n) return;
  const POINT from = ptWaypoint(s_CurrentRoute.anWaypoint[k - 1]);
  const POINT to = ptWaypoint(s_CurrentRoute.anWaypoint[k]);
  vWriteFloat(FCID("ITRK"), static_cast<float>(dBearing(from, to)));
}

void vRegisterOnNavPanes(MENU_TEXT_TABLE pName, const ICON *pIcon, MENU_PRIORITY ePriority, M_ACTION_FUNCTION *pfn,
                         BOOLEAN bConfirm) {
  for (const VIEW_AND_SPLIT &v : s_aNavViews)
    U_MENU_bRegisterHotActionMenu(pName, pIcon, ePriority, pfn, bConfirm, M_BASIC, v.eView, v.eSplit);
}
void vUnregisterFromNavPanes(MENU_TEXT_TABLE pName) {
  for (const VIEW_AND_SPLIT &v : s_aNavViews) U_MENU_bUnregisterHotMenuItem(pName, v.eView, v.eSplit);
}
// The flag goes with the item: left TRUE, it would claim a menu item that has just been taken off
// the panes.
void vRemoveReverseItem(void) {
  vUnregisterFromNavPanes(&NAV_Reverse);
  s_bCurrentActiveRouteMenuCreated = FALSE;
}

void vResetRouteState(void) {
  s_pCurrentRoute = nullptr;
  s_bCurrentRouteIsInReverse = FALSE;
  s_s16UnifiedRouteSave = NAV_NO_ITEM;
  s_bUnifiedTempRoute = FALSE;
  s_RouteStartWaypoint = WAYPOINT{};
  s_s16RouteStartWPIndex = -1;
  s_s32MiddleWPIndex = -1;
  s_s16RouteWPCount = 0;
  s_bStartedRouteInMiddle = s_bInitialTravelBackwards = s_bReverse = s_bShortenedRoute = FALSE;
  for (U32 k = 0; k < NAV_ROUTE_SLOT_COUNT; ++k) {
    s_aRoutesUnderCursor[k] = -1;
    s_aDisplayRoutesMenu[k] = FALSE;
  }
  s_bSonarCursorView = FALSE;
  // The selection is released before the pointer is cleared, otherwise the allocation would be
  // lost.
  if (s_pContourAddr != nullptr) vFreeContourSelection(s_pContourAddr);
  s_pContourAddr = nullptr;
  s_nContourPath = -1;
  s_bInGoToContourMenu = s_bChartRefreshReqd = FALSE;
}

}  // namespace navtask

using namespace navtask;

namespace {

// Clamped because the result is used to index anWaypoint; a record with a count too large must not
// lead past the array.
U32 u32Count(void) { return std::min<U32>(s_CurrentRoute.nCount, NAV_ROUTE_POINTS); }

void vSetCount(U32 n) { s_CurrentRoute.nCount = std::min<U32>(n, NAV_ROUTE_POINTS); }

// A start writes the leg's items with their types; later writes are plain values.
void vWriteStartItems(U32 u32Origin, U32 u32Destination, float fTrack) {
  // Navigation heads for point 1, since point 0 is the origin.
  H_DATABASE_bUpdateEverythingU32(FCID("INIP"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  vWriteBool(FCID("IARO"), FALSE);
  vWriteBool(FCID("IARA"), TRUE);
  H_DATABASE_bUpdateEverythingU32(FCID("IOWP"), u32Origin, P_NORMAL, D_WAYPOINT, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("IDWP"), u32Destination, P_NORMAL, D_WAYPOINT, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ITRK"), fTrack, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
}

// The start's note with the destination's name.
void vNoteWithWaypoint(MENU_TEXT_TABLE pText, U32 id) {
  char sName[NAV_WAYPOINT_NAME_LEN + 1];
  vWaypointName(id, sName);
  T_NAV_vSetNavUINote(pText, sName, TRUE);
}

// The stored name need not end in a zero, so it is copied into a cleared buffer one byte longer. A
// null route gives an empty name.
void vNoteWithRoute(MENU_TEXT_TABLE pText, const ROUTE *pRoute) {
  char sName[NAV_ROUTE_NAME_LEN + 1]{};
  if (pRoute != nullptr) std::memcpy(sName, pRoute->sName, NAV_ROUTE_NAME_LEN);
  T_NAV_vSetNavUINote(pText, sName, FALSE);
}

// A travel start: the current navigation ends without a completion function
// (keeping the from-point and reversal state, and the temporary points of
// pNext, the route about to be travelled) and the auto-zoom restarts.
void vEndForTravel(const ROUTE *pNext) {
  // Cleared before the end runs, so that a function stored by an earlier requester is not called
  // for this one.
  s_pEndNavigationComplete = nullptr;
  vEndNavigationKeeping(pNext);
  vRestartAutoZoomTimer();
}

// The current route becomes pRoute's record with no points yet.
void vTakeRecord(const ROUTE *pRoute, BOOLEAN bReverse) {
  // The whole record is taken over, name and date included, but the count goes to 0. That makes
  // the first append see an empty route and start from an origin.
  s_CurrentRoute = *pRoute;
  s_CurrentRoute.nCount = 0;
  s_bCurrentRouteIsInReverse = bReverse;
  s_s16UnifiedRouteSave = NAV_NO_ITEM;
}

// Appends route points from..to (either direction, inclusive); FALSE at the
// first refusal.
bool bAppendPoints(const ROUTE *pRoute, S32 from, S32 to) {
  // The range is inclusive and its direction follows from the two ends: 4 to 2 takes 4, 3, 2. It
  // cannot express an empty range, so a caller with nothing to append must not call it.
  const S32 step = from <= to ? 1 : -1;
  for (S32 j = from; j != to + step; j += step) {
    if (j < 0 || j >= static_cast<S32>(NAV_ROUTE_POINTS)) return false;
    if (!T_NAV_bWaypointToCurrentRoute(pRoute->anWaypoint[j])) return false;
  }
  return true;
}

}  // namespace

// ---- Starts and appends -------------------------------------------------------------------------

BOOLEAN T_NAV_bStartRouteWithWayptOrigin(U32 nIndex, POINT *ptOrigin) {
  if (ptOrigin == nullptr) return FALSE;
  // Copied at once, so the rest of the start works on a fixed position whatever happens to the
  // caller's point.
  const POINT origin = *ptOrigin;
  {
    BOOLEAN bAutoRange = FALSE;
    const bool bHas = H_DATABASE_bFetchBoolean(FCID("SARS"), &bAutoRange, nullptr, nullptr) != FALSE;
    // 'IAZR' becomes FALSE only when 'SARS' is present and TRUE; a missing 'SARS' counts as off.
    vWriteBool(FCID("IAZR"), bHas && bAutoRange ? FALSE : TRUE);
  }
  const U32 u32Date = u32NowOrZero();

  bool bAddedOrigin = false;
  // A waypoint already at the position serves as the origin. Only when none is found is a
  // temporary one made, and bAddedOrigin remembers that so a later failure can delete it.
  U16 u16Origin = T_NAV_nFindWaypointAtPosition(origin.x, origin.y, TRUE);
  if (u16Origin == NAV_NO_ITEM) {
    WAYPOINT wp{};
    wp.u8Status = WAYPOINT_STATUS_TEMPORARY;
    wp.u8Icon = 0;
    wp.u16Depth = T_NAV_u16GetDepth();
    wp.u32DateTime = 0;
    wp.pt = origin;
    const char *pcStart = NAV_Start_Name[nCurrentLanguage()];
    std::strncpy(wp.sName, pcStart, NAV_WAYPOINT_NAME_LEN - 1);
    u16Origin = T_NAV_nAddWaypoint(&wp, TRUE);
    bAddedOrigin = u16Origin != NAV_NO_ITEM;
  }
  bool bSetStart = false;
  // Only a start with no recorded start point fills this in. On a reversal the index is already
  // set, so the place where the travel first began survives the new start.
  if (s_s16RouteStartWPIndex == -1) {
    s_RouteStartWaypoint.u8Status = WAYPOINT_STATUS_TEMPORARY;
    s_RouteStartWaypoint.u8Icon = FLAG_ICON;
    s_RouteStartWaypoint.u16Depth = T_NAV_u16GetDepth();
    s_RouteStartWaypoint.pt = origin;
    std::memset(s_RouteStartWaypoint.sName, 0, sizeof s_RouteStartWaypoint.sName);
    std::memcpy(s_RouteStartWaypoint.sName, "BEGIN", 5);
    s_s16RouteStartWPIndex = static_cast<S16>(u16Origin == NAV_NO_ITEM ? -1 : static_cast<S16>(u16Origin));
    bSetStart = true;
  }
  // Checked after the start point is filled in: the index then holds -1, so the next start fills
  // it in afresh.
  if (u16Origin == NAV_NO_ITEM) {
    T_NAV_vSetNavUIError(&NAV_Out_Of_Waypoint_Memory);
    return FALSE;
  }
  // The id handed back may differ from nIndex, so the note, the route and the database items below
  // all use the returned one.
  const U16 u16Destination = T_NAV_TWR_u16MakeLocal(static_cast<U16>(nIndex));
  if (u16Destination == NAV_NO_ITEM) {
    // The origin made for this start would be left behind by nobody's route.
    if (bAddedOrigin) T_NAV_bDeleteTemporaryWaypoint(u16Origin);
    // Back to -1 so that the next successful start records its own start point.
    if (bSetStart) s_s16RouteStartWPIndex = -1;
    T_NAV_vSetNavUIError(&NAV_Out_Of_Waypoint_Memory);
    return FALSE;
  }
  vNoteWithWaypoint(&NAV_Navigation_Started, u16Destination);

  // T_NAV_bWaypointToCurrentRoute calls this function while it already holds RES_NAV_DATA, so the
  // lock has to allow nesting within one thread. From here on nothing fails, and the route is
  // never left half written.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_CurrentRoute.anWaypoint[0] = u16Origin;
  s_CurrentRoute.anWaypoint[1] = u16Destination;
  vSetCount(2);
  s_nRoutePointTarget = 1;
  s_nRoutePointUsed = 0;
  const POINT ptOriginWp = ptWaypoint(u16Origin);
  const POINT ptDestination = ptWaypoint(u16Destination);
  vLegAppend(ptOriginWp);
  vLegAppend(ptDestination);
  // The track is computed from the position passed in, while the leg start below is the origin
  // waypoint's own point.
  vWriteStartItems(u16Origin, u16Destination, static_cast<float>(dBearing(origin, ptDestination)));
  s_ptOWT = ptOriginWp;
  s_u32NavStartTime = u32Date;
  s_u32TimeOWT = u32Date;
  s_fDistTraveled = -1.0f;

  if (!s_bTrackEnable) {
    vUnregisterFromNavPanes(&NAV_Clear_Current_Track);
    vUnregisterFromNavPanes(&NAV_Save_Current_Track);
  }
  // The cancel item is left out while 'IPNE' is TRUE; the cross-track reset is offered in either
  // case.
  if (!bIsTrue(FCID("IPNE"))) {
    U_MENU_bRegisterHotActionMenu(&NAV_Cancel_Navigation, &quickpane_cancel_navigation_icon, MENU_CANCEL_NAV,
                                  T_NAV_vCancelNavigation, TRUE, M_BASIC, USED_BY_ALL, SPLIT_FULL_WINDOW);
  }
  U_MENU_bRegisterHotActionMenu(&NAV_Reset_XTE, &quickpane_reset_xte_icon, MENU_RESET_XTE, T_NAV_vResetXTE, FALSE,
                                M_BASIC, USED_BY_ALL, SPLIT_FULL_WINDOW);
  return TRUE;
}

BOOLEAN T_NAV_bStartCurrentRouteWithWaypt(U32 nIndex) {
  POINT boat{};
  if (!bBoat(&boat)) {
    T_NAV_vSetNavUIError(&NAV_GPS_Fix_Required);
    return FALSE;
  }
  return T_NAV_bStartRouteWithWayptOrigin(nIndex, &boat);
}

// Appends one waypoint, or starts navigation when the route is empty. FALSE means the point was
// not taken, and the travels stop loading there.
BOOLEAN T_NAV_bWaypointToCurrentRoute(U32 nIndex) {
  U32 u32State = 0;
  if (bHasU32(FCID("CCST"), &u32State) && u32State == STATE_PLAYBACK) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // A free slot is no waypoint: navigating to it would head for its zeroes.
  const WAYPOINT *pWaypoint = nIndex < NAV_NO_ITEM ? T_NAV_pGetWaypoint(static_cast<U16>(nIndex)) : nullptr;
  if (pWaypoint == nullptr || pWaypoint->u8Status < WAYPOINT_STATUS_WAYPOINT ||
      pWaypoint->u8Status > WAYPOINT_STATUS_MOB)
    return FALSE;
  const U32 n = u32Count();
  // The first waypoint becomes point 1 and the boat's position point 0, so the count goes from 0
  // straight to 2.
  if (n == 0) {
    S32 y = 0, x = 0;
    if (!bValidS32(FCID("ILAT"), &y) || !bValidS32(FCID("ILON"), &x)) {
      T_NAV_vSetNavUIError(&NAV_GPS_Fix_Required);
      return FALSE;
    }
    POINT boat{x, y};
    return T_NAV_bStartRouteWithWayptOrigin(nIndex, &boat);
  }
  // Two points are a plain go-to with nothing to skip to. The third point makes it a route of
  // several legs, so skipping and saving are offered from here.
  if (n == 2) {
    vRegisterOnNavPanes(&NAV_Skip_Next_Waypoint, &quickpane_skip_icon, MENU_SKIP_NEXT_WPT, T_NAV_vSkipNextWaypoint,
                        TRUE);
    vRegisterOnNavPanes(&NAV_Save_Current_Route, &quickpane_save_track_icon, MENU_SAVE_CROUTE, T_NAV_vSaveCurrentRoute,
                        TRUE);
  }
  // A repeat of the last point adds no leg but still counts as success, so that bAppendPoints
  // carries on: A, B, B, C is loaded as A, B, C.
  if (s_CurrentRoute.anWaypoint[n - 1] == nIndex) {
    vNoteWithWaypoint(&NAV_Waypoint_In_Route, nIndex);
    return TRUE;
  }
  if (n >= NAV_ROUTE_POINTS) {
    T_NAV_vSetNavUIError(&NAV_Route_Full);
    return FALSE;
  }
  const U16 id = T_NAV_TWR_u16MakeLocal(static_cast<U16>(nIndex));
  if (id == NAV_NO_ITEM) {
    T_NAV_vSetNavUIError(&NAV_Out_Of_Waypoint_Memory);
    return FALSE;
  }
  s_CurrentRoute.anWaypoint[n] = id;
  vSetCount(n + 1);
  vLegAppend(ptWaypoint(id));
  vNoteWithWaypoint(&NAV_Waypoint_Added, id);
  // The travels clear this flag once they have loaded their points, so their own appends do not
  // count as changes to the route.
  s_bCurrentRouteHasChanged = TRUE;
  return TRUE;
}

// ---- Travels ------------------------------------------------------------------------------------

void T_NAV_vTravelRoute(ROUTE *pRoute, U16 u16RouteNdx, U16 u16StartNdx, BOOLEAN bReverse, POINT *ptStart) {
  if (pRoute == nullptr) return;
  const ROUTE given = *pRoute;  // pRoute may be the current route itself
  vEndForTravel(&given);
  vTakeRecord(&given, bReverse);
  if (u16RouteNdx == NAV_NO_ITEM) {
    s_pCurrentRoute = nullptr;
  } else {
    // 'CCRT' is written only for a route from a slot; a route without a slot number leaves the
    // item as it was.
    s_pCurrentRoute = T_NAV_pGetRoute(u16RouteNdx);
    vWriteS32(FCID("CCRT"), u16RouteNdx);
  }
  s_nRoutePointTarget = 1;
  s_nRoutePointUsed = 0;
  // A start with either coordinate at 0 counts as not given. The first point then goes through the
  // ordinary append, which starts from the boat's valid position.
  const bool bUseStart = ptStart != nullptr && ptStart->x != 0 && ptStart->y != 0;
  // With a slot, its record decides the length, while the points are read from the copy.
  const ROUTE *pCountOf = s_pCurrentRoute != nullptr ? s_pCurrentRoute : &given;
  const S32 nLast = static_cast<S32>(std::min<U32>(pCountOf->nCount, NAV_ROUTE_POINTS));
  // Point numbers counted from 1; the loop works on 0-based positions.
  S32 first = 0, last = 0, step = 1;
  if (bReverse) {
    // With 5 points and start 4 the positions 3, 2, 1, 0 are taken. Start 0 or 1 means the whole
    // route from the last point, and a start beyond the end is cut to the last point.
    first = (u16StartNdx > 1 ? std::min<S32>(u16StartNdx, nLast) : nLast) - 1;
    last = 0;
    step = -1;
  } else {
    // With 5 points and start 3 the positions 2, 3, 4 are taken. Start 0 and start 1 are the same,
    // and a start beyond the end takes no points.
    first = std::max<S32>(u16StartNdx, 1) - 1;
    last = nLast - 1;
  }
  for (S32 j = first; nLast > 0 && j >= 0 && j < nLast && (step > 0 ? j <= last : j >= last); j += step) {
    const U16 id = given.anWaypoint[j];
    BOOLEAN bTaken;
    if (j == first && bUseStart) {
      POINT start = *ptStart;
      bTaken = T_NAV_bStartRouteWithWayptOrigin(id, &start);
    } else {
      bTaken = T_NAV_bWaypointToCurrentRoute(id);
    }
    // Points taken before a refusal stay in the route, and navigation goes on with them.
    if (!bTaken) break;
  }
  vNoteWithRoute(bReverse ? &NAV_Route_Begun_Reverse : &NAV_Route_Begun, &given);
  s_bCurrentRouteHasChanged = FALSE;
}

// Returns TRUE on failure. The points are loaded first and the target is moved afterwards to
// u32StartAt, a 0-based position in pRoute; 0 leaves the target at the first loaded point.
BOOLEAN T_NAV_vTravelMemoryRoute(ROUTE *pRoute, U32 u32StartAt, BOOLEAN bReverse) {
  vEndForTravel(pRoute);
  vRemoveReverseItem();
  if (s_bShortenedRoute && !s_bInitialTravelBackwards) {
    ++u32StartAt;
    s_bShortenedRoute = FALSE;
  }
  BOOLEAN bFailed = TRUE;
  if (pRoute != nullptr && pRoute->nCount != 0) {
    const ROUTE given = *pRoute;
    vTakeRecord(&given, bReverse);
    // This keeps the caller's pointer, not the local copy, so the record must outlive the travel.
    s_pCurrentRoute = pRoute;
    s_nRoutePointTarget = 1;
    s_nRoutePointUsed = 0;
    const S32 n = static_cast<S32>(std::min<U32>(given.nCount, NAV_ROUTE_POINTS));
    // True for a reversal of a travel that began at a chosen point. The route back then stops at
    // that point and ends at the recorded start, leaving out the points that were never on the
    // way.
    const bool bBackToStart = s_s32MiddleWPIndex != -1 && s_bReverse;
    bool bTarget = u32StartAt != 0;
    if (bReverse) {
      if (bBackToStart && !s_bInitialTravelBackwards) {
        // With 5 points and a middle of 2 this loads 4, 3, 2 and then the start point. A middle
        // beyond the last point loads no points, because bAppendPoints would otherwise run
        // upwards.
        const bool bPoints = s_s32MiddleWPIndex > n - 1 || bAppendPoints(&given, n - 1, s_s32MiddleWPIndex);
        const bool bStart = T_NAV_bWaypointToCurrentRoute(static_cast<U16>(s_s16RouteStartWPIndex));
        // The start point is tried even after a refused route point, but both have to succeed.
        bFailed = !bStart ? TRUE : (bPoints ? FALSE : TRUE);
      } else {
        bFailed = bAppendPoints(&given, n - 1, 0) ? FALSE : TRUE;
      }
      vNoteWithRoute(&NAV_Route_Begun_Reverse, &given);
      if (bTarget) {
        if (static_cast<S32>(s_CurrentRoute.nCount) < s_s16RouteWPCount) s_bShortenedRoute = TRUE;
        // Behind the origin, saved position p lies at n - p. With n = 5 and p = 3 the order is
        // origin, 4, 3, so the target is 2.
        s_nRoutePointTarget = n - static_cast<S32>(u32StartAt);
      }
    } else {
      // The mirror case: the travel first ran backwards from the middle, so the way back takes
      // position 0 up to the middle and then the start point.
      if (bBackToStart && s_bInitialTravelBackwards && s_s32MiddleWPIndex >= 0) {
        const bool bPoints = bAppendPoints(&given, 0, std::min(s_s32MiddleWPIndex, n - 1));
        const bool bStart = T_NAV_bWaypointToCurrentRoute(static_cast<U16>(s_s16RouteStartWPIndex));
        bFailed = !bStart ? TRUE : (bPoints ? FALSE : TRUE);
      } else {
        bFailed = bAppendPoints(&given, 0, n - 1) ? FALSE : TRUE;
      }
      vNoteWithRoute(&NAV_Route_Begun, &given);
      if (bTarget) {
        if (static_cast<S32>(s_CurrentRoute.nCount) < s_s16RouteWPCount) s_bShortenedRoute = TRUE;
        // Forwards, the origin shifts each position by one: position 3 is point 4.
        s_nRoutePointTarget = static_cast<S32>(u32StartAt) + 1;
      }
    }
    if (bTarget) {
      // The chosen point lies beyond what was taken when a point was refused.
      const S32 nTaken = static_cast<S32>(u32Count());
      // The count includes the origin, so valid targets are 1 to nTaken - 1. Anything else falls
      // back to point 1, or to 0 when there is no leg at all, and then nothing is written.
      if (s_nRoutePointTarget < 1 || s_nRoutePointTarget >= nTaken) s_nRoutePointTarget = nTaken > 1 ? 1 : 0;
      if (s_nRoutePointTarget > 0) {
        // The start wrote 1 here. The chosen point replaces it before vRetargetFromBoat, which
        // reads 'INIP' to work out the track.
        vWriteU32(FCID("INIP"), static_cast<U32>(s_nRoutePointTarget));
        vWriteU32(FCID("IDWP"), s_CurrentRoute.anWaypoint[s_nRoutePointTarget]);
        vRetargetFromBoat();
      }
    }
  }
  // The reversal request holds for one travel; left set, the next ordinary travel could take the
  // shortened way back.
  s_bReverse = FALSE;
  s_bCurrentRouteHasChanged = FALSE;
  return bFailed;
}

// Ends the current navigation before looking at the index, so a refused route also leaves the unit
// without its old one. The key click tells the user the outcome.
void T_NAV_vTravelSavedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse) {
  vEndForTravel(nullptr);
  vRemoveReverseItem();
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  ROUTE *pRoute = nIndex < NAV_ROUTE_SLOTS ? T_NAV_pGetRoute(static_cast<U16>(nIndex)) : nullptr;
  // A slot without points and without a date is free. A dated record without points gets past this
  // test and is refused further down.
  if (pRoute == nullptr || (pRoute->nCount == 0 && pRoute->u32DateTime == 0)) {
    vClick(false);
    return;
  }
  // With 'IPNE' TRUE the route is handed to U_KORVEL by slot number and is not loaded into
  // s_CurrentRoute here.
  if (bIsTrue(FCID("IPNE"))) {
    if (pRoute->nCount == 0) {
      vClick(false);
      return;
    }
    U_KORVEL_vFollowRouteFromPt(nIndex, u32StartAt, bReverse);
    vWriteS32(FCID("CCRT"), static_cast<S32>(nIndex));
    vClick(true);
    return;
  }
  // TRUE is the failure result, hence the bad click.
  if (T_NAV_vTravelMemoryRoute(pRoute, u32StartAt, bReverse)) {
    vClick(false);
    return;
  }
  // Written after success only, because T_NAV_vReverseRoute takes the route to reverse from this
  // item.
  vWriteS32(FCID("CCRT"), static_cast<S32>(nIndex));
  vClick(true);
}

// T_NAV_vTravelSavedRoute does not send anything itself, so each caller that wants the travel
// passed on adds the send, as T_NAV_vReverseRoute also does.
void T_NAV_vTravelSelectedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse) {
  T_NAV_vTravelSavedRoute(nIndex, u32StartAt, bReverse);
  U_MESHLANE_u16SendTravelRoute(static_cast<U16>(nIndex), bReverse);
}

// Finds the cursor's waypoint in the chosen route and travels from there. It returns without a
// click or a change of state when the slot, the route or the waypoint is not found.
void T_NAV_vTravelCursoredRouteFromPoint(U32 u32Index, BOOLEAN bReverse) {
  if (u32Index >= NAV_ROUTE_SLOT_COUNT) return;
  U32 u32Cursor = NAV_NO_ITEM, u32Route = 0xFFFFFFFFu;
  if (!bHasU32(FCID("ICWP"), &u32Cursor)) u32Cursor = NAV_NO_ITEM;
  // The item name is built from the slot: index 2 reads 'IRT2'. A single digit is all it can hold.
  if (!bHasU32(FCID('I', 'R', 'T', static_cast<char>('0' + u32Index)), &u32Route)) return;
  S32 a = -1;
  U32 n = 0;
  {
    // Held for the search only and released before the travel, which takes the lock itself.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const ROUTE *pRoute = u32Route < NAV_ROUTE_SLOTS ? T_NAV_pGetRoute(static_cast<U16>(u32Route)) : nullptr;
    if (pRoute == nullptr || pRoute->nCount == 0) return;
    n = std::min<U32>(pRoute->nCount, NAV_ROUTE_POINTS);
    for (U32 j = 0; j < n && a < 0; ++j) {
      // The first occurrence wins when a route passes the same waypoint twice.
      if (pRoute->anWaypoint[j] == u32Cursor) a = static_cast<S32>(j);
    }
  }
  if (a < 0) return;
  // Set before the travel, which uses these values on a later reversal. With 5 points and the
  // cursor on the third, the middle is 2 and the count 6.
  s_bStartedRouteInMiddle = TRUE;
  s_s32MiddleWPIndex = a;
  s_s16RouteWPCount = static_cast<S16>(n + 1);
  if (bReverse) s_bInitialTravelBackwards = TRUE;
  T_NAV_vTravelSelectedRoute(u32Route, static_cast<U32>(a), bReverse);
}

// Turns a travelled saved route round by loading it again in the other direction, heading for the
// point passed last. Without a valid 'CCRT' there is no route to load and nothing happens.
void T_NAV_vReverseRoute(void) {
  if (bIsTrue(FCID("IPNE"))) {
    U_KORVEL_vReverseRoute();
    return;
  }
  S32 s32Route = -1;
  if (!bValidS32(FCID("CCRT"), &s32Route) || s32Route < 0) return;
  U32 k = 0;
  if (!bHasU32(FCID("INIP"), &k)) k = 0;
  // Added afresh from the kept copy; the new index is what T_NAV_vTravelMemoryRoute appends as the
  // last point of the way back.
  const U16 u16Start = T_NAV_nAddWaypoint(&s_RouteStartWaypoint, TRUE);
  s_s16RouteStartWPIndex = u16Start == NAV_NO_ITEM ? -1 : static_cast<S16>(u16Start);
  s_bReverse = TRUE;
  // On the first leg no route point has been passed, so there is nothing to go back to and
  // navigation ends.
  if (k <= 1) {
    T_NAV_vEndNavigation(FALSE, nullptr);
    s_bRecalculate = FALSE;
    return;
  }
  const U32 n = u32Count();
  // Count 6 is the origin and 5 points. In reverse, heading for point 3 means point 2 was passed
  // last, which is saved position 3, or 6 - 3.
  if (s_bCurrentRouteIsInReverse) {
    T_NAV_vTravelSavedRoute(static_cast<U32>(s32Route), n - k, FALSE);
    U_MESHLANE_u16SendTravelRoute(static_cast<U16>(s32Route), FALSE);
  } else {
    // Forwards, heading for point 3 means point 2 was passed last, which is saved position 1, or 3
    // - 2.
    T_NAV_vTravelSavedRoute(static_cast<U32>(s32Route), k - 2, TRUE);
    U_MESHLANE_u16SendTravelRoute(static_cast<U16>(s32Route), TRUE);
  }
}

// ---- Updates the autopilot link drives -----------------------------------------------------------

BOOLEAN T_NAV_bReverseCurrentRoute(void) {
  // Reverses the points in place instead of loading the route again. FALSE means nothing was
  // reversed, which includes the first leg, where navigation is stopped.
  U32 k = 0;
  if (!bValidU32(FCID("INIP"), &k) || k == 0) return FALSE;
  if (k == 1) {
    T_NAV_vStopNavigating(TRUE, nullptr);
    s_bRecalculate = FALSE;
    return FALSE;
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U32 n = u32Count();
  if (n < 2 || k >= n) return FALSE;
  auto *pIds = static_cast<U16 *>(H_MEMORY_pvMallocNoWait(n * sizeof(U16)));
  // The allocation does not wait, as the lock is held. On failure the route is still untouched.
  if (pIds == nullptr) return FALSE;
  pIds[0] = s_CurrentRoute.anWaypoint[0];
  // The origin stays in front and the rest turns round: O, A, B, C becomes O, C, B, A.
  for (U32 j = 1; j < n; ++j) pIds[j] = s_CurrentRoute.anWaypoint[n - j];
  WAYPOINT *pOrigin = T_NAV_pGetWaypoint(pIds[0]);
  // The reversed route starts where the boat is now, so the origin waypoint is moved there. A
  // coordinate with no value in the database keeps its old one.
  if (pOrigin != nullptr) {
    WAYPOINT moved = *pOrigin;
    S32 s = 0;
    if (H_DATABASE_bFetchS32(FCID("ILAT"), &s, nullptr, nullptr)) moved.pt.y = s;
    if (H_DATABASE_bFetchS32(FCID("ILON"), &s, nullptr, nullptr)) moved.pt.x = s;
    T_NAV_vSaveWaypoint(pIds[0], &moved, TRUE, FALSE);
  }
  std::copy(pIds, pIds + n, s_CurrentRoute.anWaypoint);
  H_MEMORY_vFree(pIds);
  s_bCurrentRouteIsInReverse = s_bCurrentRouteIsInReverse ? FALSE : TRUE;
  // Heads for the point passed last. With O, A, B, C and k = 3 the boat had passed B, and 4 - 3 +
  // 1 = 2 is B in the new order. Since k is at least 2 here, the result stays within the route.
  const U32 u32Target = n - k + 1;
  vWriteU32(FCID("INIP"), u32Target);
  vWriteU32(FCID("IDWP"), s_CurrentRoute.anWaypoint[u32Target]);
  vRetargetFromBoat();
  vLegMark();
  return TRUE;
}

// The array holds nNewCnt + 1 ids, the origin first. The count argument leaves the origin out.
BOOLEAN T_NAV_bReLoadCurrentRoute(U16 *pNewIndexArray, U16 NewIndex, U32 nNewCnt) {
  // The array is the caller's allocation handed over: freed on every path,
  // so that a refused reload leaks nothing.
  struct FreeOnReturn {
    U16 *p;
    ~FreeOnReturn() {
      if (p != nullptr) H_MEMORY_vFree(p);
    }
  } owner{pNewIndexArray};
  U32 k = 0;
  if (!bValidU32(FCID("INIP"), &k) || k == 0 || pNewIndexArray == nullptr) return FALSE;
  // The origin needs a place too, hence the + 1. The target has to be one of the points behind the
  // origin, 1 to nNewCnt.
  if (nNewCnt + 1 > NAV_ROUTE_POINTS || NewIndex == 0 || NewIndex > nNewCnt) {
    log_me("navigation: route reload of %u points heading for %u refused", static_cast<unsigned>(nNewCnt),
           static_cast<unsigned>(NewIndex));
    return FALSE;
  }
  s_nRoutePointTarget = 1;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Keeps the origin's leg point, if there is one, and drops the rest before the new points are
  // added.
  s_nRoutePointUsed = std::min<S32>(s_nRoutePointUsed, 1);
  for (U32 j = 1; j <= nNewCnt; ++j) vLegAppend(ptWaypoint(pNewIndexArray[j]));
  for (U32 j = 0; j <= nNewCnt; ++j) s_CurrentRoute.anWaypoint[j] = pNewIndexArray[j];
  vSetCount(nNewCnt + 1);
  s_nRoutePointTarget = NewIndex;
  vWriteU32(FCID("INIP"), NewIndex);
  vWriteU32(FCID("IDWP"), s_CurrentRoute.anWaypoint[NewIndex]);
  vRetargetFromBoat();
  return TRUE;
}

// Replaces the points behind the origin by those of pUpdatedRoute, which has no origin of its own.
BOOLEAN T_NAV_bUpdateCurrentRoute(ROUTE *pUpdatedRoute, U16 NewIndex, BOOLEAN bReversed) {
  U32 k = 0;
  if (!bValidU32(FCID("INIP"), &k) || k == 0 || pUpdatedRoute == nullptr) return FALSE;
  s_nRoutePointTarget = 1;
  s_nRoutePointUsed = 0;
  // One place is kept for the origin, so a full route loses its last point here.
  const U32 n = std::min<U32>(pUpdatedRoute->nCount, NAV_ROUTE_POINTS - 1);
  auto *pIds = static_cast<U16 *>(H_MEMORY_pvMallocNoWait((n + 1) * sizeof(U16)));
  if (pIds == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  pIds[0] = s_CurrentRoute.anWaypoint[0];
  // The leg list keeps its first point, the origin, and the new points follow it.
  s_nRoutePointUsed = 1;
  U32 u32Target = NewIndex;
  for (U32 j = 1; j <= n; ++j) pIds[j] = pUpdatedRoute->anWaypoint[bReversed ? n - j : j - 1];
  // Reversed, saved position p lies at n - p: with 5 points and NewIndex 2 the target is 3, which
  // holds position 2.
  if (bReversed) u32Target = n >= NewIndex ? n - NewIndex : 1;
  for (U32 j = 1; j <= n; ++j) vLegAppend(ptWaypoint(pIds[j]));
  s_bCurrentRouteIsInReverse = bReversed;
  std::copy(pIds, pIds + n + 1, s_CurrentRoute.anWaypoint);
  vSetCount(n + 1);
  H_MEMORY_vFree(pIds);
  // A target outside the route falls back to the first point; an empty route leaves only the
  // origin, point 0.
  if (u32Target == 0 || u32Target > n) u32Target = n > 0 ? 1 : 0;
  s_nRoutePointTarget = static_cast<S32>(u32Target);
  vWriteU32(FCID("INIP"), u32Target);
  vWriteU32(FCID("IDWP"), s_CurrentRoute.anWaypoint[u32Target]);
  vRetargetFromBoat();
  s_bCurrentRouteHasChanged = TRUE;
  return TRUE;
}

// Drops the point the boat is heading for. At the last point there is no next one, so the saved
// route is travelled back the other way from the boat's position.
void T_NAV_vUnifiedNextRouteWaypoint(U16 u16RteNdx) {
  U32 k = 0;
  if (!bValidU32(FCID("INIP"), &k) || k == 0) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U32 n = u32Count();
  if (k + 1 >= n) {
    ROUTE *pRoute = u16RteNdx < NAV_ROUTE_SLOTS ? T_NAV_pGetRoute(u16RteNdx) : nullptr;
    if (pRoute == nullptr) return;
    S32 x = 0, y = 0;
    if (!H_DATABASE_bFetchS32(FCID("ILON"), &x, nullptr, nullptr)) x = 0;
    if (!H_DATABASE_bFetchS32(FCID("ILAT"), &y, nullptr, nullptr)) y = 0;
    POINT boat{x, y};
    // Counted from 1, as T_NAV_vTravelRoute expects. The boat is at one end of the route, so the
    // way back begins one point further in: number 2 forwards, or number 4 of 5 in reverse.
    const U16 u16Start =
        s_bCurrentRouteIsInReverse ? 2 : static_cast<U16>(std::min<U32>(pRoute->nCount, NAV_ROUTE_POINTS) - 1);
    T_NAV_vTravelRoute(pRoute, u16RteNdx, u16Start, s_bCurrentRouteIsInReverse ? FALSE : TRUE, &boat);
    return;
  }
  // The later points move down over the target, so 'INIP' keeps its value: O, A, B, C heading for
  // 1 becomes O, B, C, and point 1 is now B.
  for (U32 j = k; j + 1 < n; ++j) s_CurrentRoute.anWaypoint[j] = s_CurrentRoute.anWaypoint[j + 1];
  vSetCount(n - 1);
  vWriteU32(FCID("IDWP"), s_CurrentRoute.anWaypoint[k]);
  vRetargetFromBoat();
  vLegMark();
}

// Works only while point 1 is the target, because only the first leg's destination is replaced.
BOOLEAN T_NAV_bUpdateCurrentGoToWayPt(WAYPOINT *pWaypt, U16 WayptIndex) {
  U32 k = 0;
  if (pWaypt == nullptr || !bHasU32(FCID("INIP"), &k) || k != 1) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (u32Count() < 2) return FALSE;
  s_CurrentRoute.anWaypoint[1] = WayptIndex;
  // The list must count both ends of the leg, or the point written below would lie outside its
  // used part.
  if (s_nRoutePointUsed < 2) s_nRoutePointUsed = 2;
  s_ptRoutePoint[1] = pWaypt->pt;
  const POINT from = ptWaypoint(s_CurrentRoute.anWaypoint[0]);
  vWriteFloat(FCID("ITRK"), static_cast<float>(dBearing(from, pWaypt->pt)));
  return 1;
}

// ---- The linked unit's calls -----------------------------------------------------------------------

void T_NAV_vUpdateCurrentRoute(ROUTE *pRoute) {
  // Swaps the ids behind the origin for those of pRoute, point for point and in the same order.
  // The lengths must match, counting the origin: 6 points here need 5 there. Otherwise nothing
  // changes.
  if (pRoute == nullptr) return;
  const U32 n = u32Count();
  if (n == 0 || n != std::min<U32>(pRoute->nCount, NAV_ROUTE_POINTS) + 1) return;
  s_CurrentRoute.u32DateTime = pRoute->u32DateTime;
  for (U32 i = 1; i < n; ++i) {
    // Done before the id is overwritten, as the route's reference to the temporary waypoint is
    // lost afterwards.
    T_NAV_bClearTemporaryWaypoint(s_CurrentRoute.anWaypoint[i]);
    s_CurrentRoute.anWaypoint[i] = pRoute->anWaypoint[i - 1];
  }
}

// Sends the points from the current target to the end, without the origin and the points already
// passed.
void T_NAV_vSendRemainingCurrentRoute(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  U32 k = 0;
  if (!bValidU32(FCID("INIP"), &k) || k == 0) return;
  const U32 n = u32Count();
  if (k >= n) return;
  // The shortened list is built in a copy, so the route being navigated stays whole.
  ROUTE copy = s_CurrentRoute;
  copy.nCount = n - k;
  for (U32 j = 0; j < n - k; ++j)
    copy.anWaypoint[j] = s_CurrentRoute.anWaypoint[s_bCurrentRouteIsInReverse ? n - 1 - j : k + j];
  U_MESHLANE_u16SendCurrentRoute(&copy, s_bCurrentRouteIsInReverse);
}

// A route counts as active as soon as it shares one waypoint with the current route, origin
// included. Which slot is being travelled is not looked at.
BOOLEAN T_NAV_bIsRouteActive(U32 u32RteId) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const ROUTE *pRoute = u32RteId < NAV_ROUTE_SLOTS ? T_NAV_pGetRoute(static_cast<U16>(u32RteId)) : nullptr;
  if (pRoute == nullptr || pRoute->nCount == 0) return FALSE;
  const U32 n = u32Count();
  for (U32 i = 0; i < n; ++i) {
    if (T_NAV_bWaypointUsedInRoute(s_CurrentRoute.anWaypoint[i], pRoute)) return TRUE;
  }
  return FALSE;
}
