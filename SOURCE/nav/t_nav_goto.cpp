// The go-to: the short press of the go-to key starts navigation to what the
// user points at (the cursor waypoint, the cursor position, an autopilot
// track, a contour to follow with the autopilot) or, without a cursor, to a
// point chosen from a list; when the cursor waypoint belongs to saved routes
// it opens the "GoTo Menu" instead. Also the other go-to entries: the
// manager's, the last created waypoint's, the point list's callback and the
// floating menus that lead into contour following.
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "gfx_assets/g_icondata.h"
#include "chart/t_chart.h"
#include "history/t_n_history.h"
#include "info/t_info.h"
#include "korvel/t_korvel.h"
#include "mbox_id.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

namespace navtask {

// Turns a request to go somewhere into a navigation order, a menu of choices or a refusal. The key
// handler first rules out the states in which nothing may start, then decides by what lies under
// the cursor, preferring a waypoint to a bare position. Requests for a single waypoint meet in
// bGoToWaypoint, where IPNE decides between the autopilot and the current route. A contour found
// at the cursor is kept in s_pContourAddr for the menus that follow, and is searched, drawn and
// freed under RES_LAKE_CONTOUR. The key handler sets s_bSonarCursorView, and the later steps read
// it.
S32 s_aRoutesUnderCursor[NAV_ROUTE_SLOT_COUNT] = {-1, -1, -1, -1, -1};
// Set on a go-to key press once the fix check has passed. While TRUE, a point made at the cursor
// does not become the cursor waypoint, and no contour is looked for.
BOOLEAN s_bSonarCursorView = FALSE;
// Owned here from the search in vCursorPosition until vForgetContour frees it; null means no
// contour is selected.
void *s_pContourAddr = nullptr;
S32 s_nContourPath = -1;
int s_anAzimuthFromStart[2] = {0, 0};
int s_anDeeperFlag[2] = {0, 0};
int s_anUserPicked[2] = {0, 0};
int s_nPickDepthActual = 0;
char s_achPickText[32] = {};
BOOLEAN s_bInGoToContourMenu = FALSE;
BOOLEAN s_bChartRefreshReqd = FALSE;

// Indexed by slot, in step with s_aRoutesUnderCursor. The table after this one must keep the same
// order, because vActivateGoToMenu picks from either with the same index.
const MENU_TEXT_TABLE s_aGoToRouteLists[NAV_ROUTE_SLOT_COUNT] = {
    &NAV_GoTo_Route_0, &NAV_GoTo_Route_1, &NAV_GoTo_Route_2, &NAV_GoTo_Route_3, &NAV_GoTo_Route_4};
const MENU_TEXT_TABLE s_aGoToTravelledRouteLists[NAV_ROUTE_SLOT_COUNT] = {
    &NAV_GoTo_Travelled_Route_0, &NAV_GoTo_Travelled_Route_1, &NAV_GoTo_Travelled_Route_2, &NAV_GoTo_Travelled_Route_3,
    &NAV_GoTo_Travelled_Route_4};

}  // namespace navtask

using namespace navtask;

namespace {

// The notes of the go-to last two or three navigation ticks.
constexpr S32 MOB_NOTE_TICKS = 2;
constexpr S32 AUTOPILOT_NOTE_TICKS = 3;
// The contour search of the lake-chart data: 60 track points at most, 8.0
// apart.
constexpr RESOURCE RES_LAKE_CONTOUR = 104;

bool bWaypointIcon(U32 id, U8 u8Icon) { return id <= 0xFFFF && T_NAV_u8GetWaypointIcon(id) == u8Icon; }

// The shared step of every entry: go to the waypoint, by the autopilot or by
// the current route; FALSE when refused.
bool bGoToWaypoint(U32 id) {
  // With IPNE set the autopilot takes the waypoint and the answer is true in every case, so only
  // the route path below can refuse. The flag tells the autopilot whether the waypoint carries
  // KORVEL_HOLDFIX_ICON.
  if (bIsTrue(FCID("IPNE"))) {
    U_KORVEL_vGotoWaypoint(id, bWaypointIcon(id, KORVEL_HOLDFIX_ICON) ? TRUE : FALSE);
    return true;
  }
  // The message goes out only after the current route has taken the waypoint, so a refused go-to
  // is not sent.
  if (!T_NAV_bWaypointToCurrentRoute(id)) return false;
  U_MESHLANE_u16SendAddToTravelRoute(static_cast<U16>(id));
  return true;
}

void vNote(MENU_TEXT_TABLE pText, S32 nTicks) { T_NAV_vSetNavUINoteWithTimeout(pText, nullptr, nTicks, FALSE); }

void vRefuseTooFar(void) {
  vNote(&NAV_Too_Far_For_Autopilot, AUTOPILOT_NOTE_TICKS);
  vClick(false);
}

// The "GoTo Menu" for the routes through the cursor waypoint.
void vActivateGoToMenu(S32 nRoutes) {
  // -1 stands for no route being travelled. It is put back after a failed read, and the
  // s32Travelled >= 0 tests below keep it from matching a slot that also holds -1.
  S32 s32Travelled = -1;
  if (!H_DATABASE_bFetchS32(FCID("CCRT"), &s32Travelled, nullptr, nullptr)) s32Travelled = -1;
  // The menu task reads the list after this returns: kept in place.
  static MENU_TEXT_TABLE s_apItems[NAV_ROUTE_SLOT_COUNT + 1];
  if (nRoutes == 1) {
    static const MENU_TEXT_TABLE s_apSingle[] = {&NAV_Go_To_Point, &NAV_Forward_From_Point, &NAV_Reverse_From_Point,
                                                 &NAV_Travel_Forward, &NAV_Travel_Reverse};
    // For a single route the last two entries start travelling it. The count of 3 cuts them off
    // when that route is already being travelled, which is why they must stay last in the list.
    const bool bTravelled = s32Travelled >= 0 && s32Travelled == s_aRoutesUnderCursor[0];
    U_MENU_ActivateInfoMenu(&NAV_GoTo_Menu, s_apSingle, bTravelled ? 3 : 5);
    return;
  }
  s_apItems[0] = &NAV_Go_To_Point;
  for (U32 s = 0; s < NAV_ROUTE_SLOT_COUNT; ++s) {
    const bool bTravelled =
        s32Travelled >= 0 && static_cast<S32>(s) < nRoutes && s_aRoutesUnderCursor[s] == s32Travelled;
    s_apItems[s + 1] = bTravelled ? s_aGoToTravelledRouteLists[s] : s_aGoToRouteLists[s];
  }
  // One entry for the point itself plus one for each route, held to the size of s_apItems: two
  // routes give three entries.
  const S32 nShown = nRoutes + 1 > static_cast<S32>(NAV_ROUTE_SLOT_COUNT) + 1 ? NAV_ROUTE_SLOT_COUNT + 1 : nRoutes + 1;
  U_MENU_ActivateInfoMenu(&NAV_GoTo_Menu, s_apItems, static_cast<U8>(nShown));
}

// The autopilot-track menu at the cursor.
void vAutopilotTrackMenu(U32 u32Track) {
  vClick(true);
  T_NAV_vUpdateCursorWakeline(u32Track);
  WAKELINE_HEADER header{};
  T_NAV_vCopyWakelineHeader(u32Track, &header);
  char sName[NAV_WAKELINE_NAME_LEN + 1]{};
  std::memcpy(sName, header.sName, NAV_WAKELINE_NAME_LEN);
  U_MENU_bRegisterFloatingMenu(&NAV_Navigate_Wakeline, T_NAV_vHandleGoTo_GoToCursorPosition, nullptr, TRUE, sName);
  U_MENU_bRegisterFloatingMenuActionExtItem(&NAV_Navigate_Wakeline, &NAV_Navigate_To_Start, &wakelineStart_icon, TRUE,
                                            FALSE, MENU_WKLN_NAV_TO_START, T_NAV_vGoToCursorWakeline_NavToStart, FALSE,
                                            M_BASIC);
  U_MENU_bRegisterFloatingMenuActionExtItem(&NAV_Navigate_Wakeline, &NAV_Navigate_To_End, &wakelineEnd_icon, TRUE,
                                            FALSE, MENU_WKLN_NAV_TO_STOP, T_NAV_vGoToCursorWakeline_NavToEnd, FALSE,
                                            M_BASIC);
  U_MENU_bRegisterFloatingMenuActionExtItem(&NAV_Navigate_Wakeline, &NAV_GoTo_Position, nullptr, FALSE, FALSE,
                                            MENU_FOLLOW_CONTOUR, T_NAV_vHandleGoTo_GoToCursorPosition, FALSE, M_BASIC);
  U_MENU_ActivateFloatingMenu(&NAV_Navigate_Wakeline);
}

void vForgetContour(void) {
  // Callers hold RES_LAKE_CONTOUR. Clearing the pointer after the free keeps a second call from
  // freeing it again.
  if (s_pContourAddr != nullptr) vFreeContourSelection(s_pContourAddr);
  s_pContourAddr = nullptr;
  s_nContourPath = -1;
}

// The cursor position: a contour to follow when the autopilot navigates and
// contour lines are shown, else a go-to of the position.
void vCursorPosition(POINT ptCursor) {
  L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
  // Any one of these rules out following a contour. The go-to then gives the click itself, hence
  // TRUE; further down the click comes before the search, and the last call passes FALSE so that
  // one press sounds once.
  if (s_bSonarCursorView || !bIsTrue(FCID("SCCL")) || !bIsTrue(FCID("IPNE"))) {
    T_NAV_vHandleGoTo_Waypoint(NAV_NO_ITEM, TRUE);
    return;
  }
  // The contour of an earlier press is freed before the new search overwrites its pointer.
  vForgetContour();
  vClick(true);
  S32 s32OffsetX = 0, s32OffsetY = 0;
  // The offsets count only as a pair: if SCON reads 40 and SCOT fails, the search uses the bare
  // cursor position rather than one shifted in x alone.
  if (!bValidS32(FCID("SCON"), &s32OffsetX) || !bValidS32(FCID("SCOT"), &s32OffsetY)) s32OffsetX = s32OffsetY = 0;
  const POINT ptSearch{ptCursor.x + s32OffsetX, ptCursor.y + s32OffsetY};
  S32 nPath = -1;
  s_pContourAddr = pFindContourAtCursor(ptSearch, &nPath);
  if (s_pContourAddr != nullptr) {
    s_nContourPath = nPath;
    s_bInGoToContourMenu = TRUE;
    U_MENU_bRegisterFloatingMenu(&NAV_Go_To, T_NAV_vHandleGoTo_GoToCursorPosition, T_NAV_vClearContour, FALSE, nullptr);
    U_MENU_bRegisterFloatingMenuActionExtItem(&NAV_Go_To, &NAV_Follow_The_Contour, nullptr, FALSE, FALSE,
                                              MENU_FOLLOW_CONTOUR, T_NAV_vHandleGoTo_ShowFollowContour, FALSE, M_BASIC);
    U_MENU_bRegisterFloatingMenuActionExtItem(&NAV_Go_To, &NAV_GoTo_Position, nullptr, FALSE, FALSE,
                                              MENU_FOLLOW_CONTOUR, T_NAV_vHandleGoTo_GoToCursorPosition, FALSE,
                                              M_BASIC);
    U_MENU_ActivateFloatingMenu(&NAV_Go_To);
    return;
  }
  T_NAV_vHandleGoTo_Waypoint(NAV_NO_ITEM, FALSE);
}

}  // namespace

// ---- The go-to key ---------------------------------------------------------------------------------

void T_NAV_vHandleGoTo(void) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
  const bool bAutopilot = bIsTrue(FCID("IPNE"));
  const bool bAutopilotFound = bIsTrue(FCID("IPUF"));
  if (T_INFO_bIsMssView()) {
    vClick(false);
    return;
  }
  if (T_NAV_bIsMOBInProgress()) {
    vNote(&NAV_MOB_In_Progress, MOB_NOTE_TICKS);
    vClick(false);
    return;
  }
  POINT boat{};
  if (!bBoat(&boat)) {
    T_NAV_vSetNavUIError(&NAV_GPS_Fix_Required);
    vClick(false);
    return;
  }
  s_bSonarCursorView = T_N_HISTORY_bIsMyCursorView(eView, eSplit);
  if ((!T_NAV_bIsMyChartCursorView(eView, eSplit) && !s_bSonarCursorView && !T_RADAR_bIsMyRadarView(eView, eSplit)) ||
      !bIsTrue(FCID("ICAC"))) {
    T_NAV_vSelectPointToGoTo();
    return;
  }
  S32 y = 0, x = 0;
  if (!H_DATABASE_bFetchS32(FCID("ICLT"), &y, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ICLN"), &x, nullptr, nullptr)) {
    vClick(false);
    return;
  }
  U32 u32Track = NAV_NO_ITEM, u32Waypoint = NAV_NO_ITEM;
  bool bChartRule = !s_bSonarCursorView;
  // In this view a marked waypoint is handled by the chart's rules, so the lookups below run and a
  // new point may become the cursor waypoint.
  if (T_N_HISTORY_bInFlankvueView() && s_bOnMarkedWaypoint) {
    s_bSonarCursorView = FALSE;
    bChartRule = true;
  }
  if (bChartRule) {
    // Tracks are looked up only with IPUF set. A result outside 16 bits, a negative one included,
    // becomes NAV_NO_ITEM.
    if (bAutopilotFound) u32Track = static_cast<U32>(T_NAV_nNearByCursorWakeline());
    if (u32Track > 0xFFFF) u32Track = NAV_NO_ITEM;
    u32Waypoint = T_NAV_nCursorWaypoint();
  }
  const bool bTrack = u32Track != NAV_NO_ITEM;
  const bool bWaypoint = u32Waypoint != NAV_NO_ITEM;
  if (bAutopilot) {
    // A waypoint lying on a track wins over it, so the track menu needs a track and no waypoint.
    if (bTrack && !bWaypoint) {
      if (!U_NAV_KORVEL_bIsWakelineCloseForKorvelNav(u32Track)) {
        vRefuseTooFar();
        return;
      }
      vAutopilotTrackMenu(u32Track);
      vRedraw();
      return;
    }
    U32 k = 0;
    // The distance check applies to starting only: with a nonzero INIP navigation is already
    // running, and the new target is not checked here.
    const bool bNavigating = bValidU32(FCID("INIP"), &k) && k != 0;
    if (!bNavigating && !U_NAV_KORVEL_bIsCursorPointCloseForKorvelNav()) {
      vRefuseTooFar();
      return;
    }
  } else if (bTrack && bAutopilotFound) {
    // A track cannot be followed while the autopilot's navigation is off; this refuses even if a
    // waypoint is there as well.
    vNote(&NAV_Autopilot_Navigation_Off, AUTOPILOT_NOTE_TICKS);
    vClick(false);
    return;
  }
  if (bWaypoint) {
    // Leaves the routes in s_aRoutesUnderCursor for the menu, which reads them by slot. A waypoint
    // in no route is gone to at once.
    const S32 nRoutes = T_NAV_vGetRoutesUsingWaypoint(static_cast<U16>(u32Waypoint), s_aRoutesUnderCursor);
    if (nRoutes <= 0) {
      T_NAV_vHandleGoTo_Waypoint(u32Waypoint, TRUE);
    } else {
      vActivateGoToMenu(nRoutes);
      vClick(true);
    }
  } else if (!bTrack) {
    vCursorPosition(POINT{x, y});
  } else {
    vAutopilotTrackMenu(u32Track);
  }
  vRedraw();
}

// Goes to a given waypoint, or for NAV_NO_ITEM first makes a temporary one at the cursor. A caller
// that has already clicked passes FALSE for the signal.
void T_NAV_vHandleGoTo_Waypoint(U32 nCursorWaypoint, BOOLEAN bSignalKeyClick) {
  U32 id = nCursorWaypoint;
  if (nCursorWaypoint == NAV_NO_ITEM) {
    S32 y = 0, x = 0;
    if (!H_DATABASE_bFetchS32(FCID("ICLT"), &y, nullptr, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("ICLN"), &x, nullptr, nullptr)) {
      if (bSignalKeyClick) vClick(false);
      return;
    }
    WAYPOINT wp{};
    wp.u8Status = WAYPOINT_STATUS_TEMPORARY;
    wp.pt = POINT{x, y};
    id = T_NAV_nAddWaypoint(&wp, FALSE);
    if (id == NAV_NO_ITEM) {
      T_NAV_vSetNavUIError(&NAV_Out_Of_Waypoint_Memory);
      if (bSignalKeyClick) vClick(false);
      return;
    }
    if (!s_bSonarCursorView) T_NAV_vUpdateCursorWaypoint(id);
  }
  const bool bAccepted = bGoToWaypoint(id);
  // Only a point made by this call is removed; a waypoint that was passed in stays. The autopilot
  // path never refuses, so this happens only on the route path.
  if (!bAccepted && nCursorWaypoint == NAV_NO_ITEM && T_NAV_bDeleteTemporaryWaypoint(static_cast<U16>(id))) {
    // The point made for a refused go-to would stay in the table, in no route.
    if (T_NAV_nCursorWaypoint() == id) T_NAV_vUpdateCursorWaypoint(NAV_NO_ITEM);
  }
  if (bSignalKeyClick) vClick(bAccepted);
}

// ---- The point list ----------------------------------------------------------------------------------

void T_NAV_vSelectPointToGoTo(void) {
  if (T_NAV_bIsMOBInProgress()) {
    vNote(&NAV_MOB_In_Progress, MOB_NOTE_TICKS);
    vClick(false);
    return;
  }
  // Saved tracks are enough to open the list even with no waypoint, but only once an autopilot has
  // been connected.
  if (!T_NAV_bWaypointsExist() && (!U_NAV_KORVEL_bIsKorvelConnectedBefore() || !T_NAV_TWR_bWakelineExist())) {
    T_NAV_vSetNavUIError(&NAV_No_Saved_Waypoints);
    vClick(false);
    return;
  }
  T_NAV_EDIT_bSelectTWRPointSetup(T_NAV_vGoToPoint, nullptr, &NAV_Select_Point_To_Go_To, TRUE, TRUE);
  vClick(true);
}

void T_NAV_vGoToPoint(ST_POINT_TYPE_INDEX *pEntry) {
  if (pEntry == nullptr) {
    vClick(false);
    return;
  }
  const U32 id = pEntry->nIndex;
  // Anything but ST_POINT_END counts as the start here, whereas a track entry below counts as the
  // end unless it says ST_POINT_START.
  const BOOLEAN bTowardsStart = pEntry->nRouteStartEnd == ST_POINT_END ? FALSE : TRUE;
  if (!bIsTrue(FCID("IPNE"))) {
    switch (pEntry->nType) {
      case ST_POINT_WAYPOINT:
        vClick(bGoToWaypoint(id));
        break;
      case ST_POINT_ROUTE:
        // Choosing the start travels the route back towards it; the end, forwards.
        T_NAV_vTravelSelectedRoute(id, 0, bTowardsStart);
        break;
      default:
        vClick(false);
        break;
    }
  } else {
    switch (pEntry->nType) {
      case ST_POINT_WAYPOINT:
        if (!U_NAV_KORVEL_bIsWaypointCloseForKorvelNav(id)) {
          vRefuseTooFar();
        } else {
          bGoToWaypoint(id);
          vClick(true);
        }
        break;
      case ST_POINT_WAKELINE:
        T_NAV_vSetWakelineClosest(id);
        if (!U_NAV_KORVEL_bIsWakelineCloseForKorvelNav(id)) {
          vRefuseTooFar();
        } else {
          U_KORVEL_vFollowWakeline(id, pEntry->nWakelineStartEnd == ST_POINT_START ? TRUE : FALSE);
          vClick(true);
        }
        break;
      case ST_POINT_ROUTE:
        U_KORVEL_vFollowRoute(id, bTowardsStart);
        vClick(true);
        break;
      default:
        vClick(false);
        break;
    }
  }
  vRedraw();
}

// ---- Other entries -----------------------------------------------------------------------------------

void T_NAV_vGoToWaypoint(U32 nIndex) {
  vClick(bGoToWaypoint(nIndex));
  vRedraw();
}

void T_NAV_vGoToLastWaypoint(void) {
  U32 u32Last = NAV_NO_ITEM;
  if (!bHasU32(FCID("CLWC"), &u32Last)) u32Last = NAV_NO_ITEM;
  T_NAV_vGoToWaypoint(u32Last);
  vClick(true);
}

void T_NAV_vGoToWaypointInMenu(void) {
  const U32 u32Cursor = T_NAV_nCursorWaypoint();
  if (u32Cursor != NAV_NO_ITEM) T_NAV_vHandleGoTo_Waypoint(u32Cursor, TRUE);
}

void T_NAV_vHandleGoTo_GoToCursorPosition(void) {
  {
    L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
    s_bInGoToContourMenu = FALSE;
    s_bChartRefreshReqd = FALSE;
    vForgetContour();
  }
  U_MENU_vClearMenus();
  // If the cursor is on no waypoint this passes NAV_NO_ITEM, and a temporary point is made at the
  // cursor.
  T_NAV_vHandleGoTo_Waypoint(T_NAV_nCursorWaypoint(), TRUE);
}

void T_NAV_vHandleGoTo_ShowFollowContour(void) {
  if (s_pContourAddr == nullptr) {
    vClick(false);
    return;
  }
  for (int &a : s_anAzimuthFromStart) a = T_NAV_nRoundContourAzimuth(a);
  s_bInGoToContourMenu = FALSE;
  {
    L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
    vShowContourSelection(s_pContourAddr, s_nContourPath);
  }
  T_CHART_vReRenderAll();
  s_bChartRefreshReqd = TRUE;
  U_MENU_vClearMenus();
  // M_NAV is taken off IPFO before the write, so it is no longer registered when the offset goes
  // back to zero. Each contour thus starts with no offset.
  H_DATABASE_vUnregisterMailbox(FCID("IPFO"), M_NAV);
  H_DATABASE_bUpdateEverythingFloat(FCID("IPFO"), 0.0f, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
  vClick(true);
  // The ranges match across the units: 300 feet are 50 fathoms and about 91.4 metres, cut to 91
  // for whole steps. Static, so the table outlives this call.
  static const MENU_LIMITS s_ContourOffsetLimits[] = {
      {U_FEET, -300.0f, 300.0f, 1.0f},
      {U_METRES, -91.0f, 91.0f, 1.0f},
      {U_FATHOMS, -50.0f, 50.0f, 1.0f},
      {U_NONE, -10.0f, 10.0f, 1.0f},
  };
  U_MENU_bRegisterFloatingMenu(&NAV_Follow_The_Contour, nullptr, T_NAV_vClearContour, FALSE, nullptr);
  U_MENU_bRegisterFloatingMenuActionExtItem(&NAV_Follow_The_Contour, &NAV_Navigate_To_Start,
                                            &quickpane_follow_contour_1_icon, TRUE, FALSE, MENU_FOLLOW_CONTOUR,
                                            U_NAV_KORVEL_vFollowContour_1, FALSE, M_BASIC);
  U_MENU_bRegisterFloatingMenuActionExtItem(&NAV_Follow_The_Contour, &NAV_Navigate_To_End,
                                            &quickpane_follow_contour_2_icon, TRUE, FALSE, MENU_FOLLOW_CONTOUR,
                                            U_NAV_KORVEL_vFollowContour_2, FALSE, M_BASIC);
  U_MENU_bRegisterFloatingMenuSliderItem(&NAV_Follow_The_Contour, &NAV_Contour_Offset, &quickpane_contour_offset_icon,
                                         MENU_CONTOUR_OFFSET, FCID("IPFO"), s_ContourOffsetLimits, nullptr, nullptr,
                                         nullptr, M_BASIC);
  U_MENU_ActivateFloatingMenu(&NAV_Follow_The_Contour);
}
