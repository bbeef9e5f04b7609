// Marking waypoints: the position and depth a mark takes (the boat, the
// chart cursor or the sonar cursor), the record stored, the notes that report
// it, and the two "Holdfix" actions that send the autopilot to a waypoint to
// hold position there. Marks run in the caller's thread; the table operations
// take the navigation data lock themselves.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "history/t_n_history.h"
#include "info/t_info.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_mark.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "system_state.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

using namespace navtask;

namespace {

// The largest depth the 16-bit field can hold, 65535 cm.
constexpr double MAX_DEPTH_M = 655.35;
constexpr S32 AUTOPILOT_NOTE_TICKS = 3;

// Metres to the record's centimetres, rounded, within the 16-bit field.
U16 u16DepthCm(double dMetres) {
  // The test is negated so that a NaN, for which the comparison is false, also gives 0.
  if (!(dMetres > 0.0)) return 0;
  // The clamp comes before the conversion, so a great depth cannot wrap: 3.048 m gives 304.8 and
  // is stored as 305, while 700 m is cut to 655.35 and stored as 65535.
  return static_cast<U16>(std::lround(std::min(dMetres, MAX_DEPTH_M) * 100.0));
}

bool bChartCursorPane(bool bWithMss) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
  return T_NAV_bIsMyChartCursorView(eView, eSplit) || T_RADAR_bIsMyRadarView(eView, eSplit) ||
         (bWithMss && T_INFO_bIsMssView());
}

// The cursor's position and depth: the chart cursor without a depth, the
// sonar cursor with the depth under it. FALSE (refused click) without one.
bool bCursorPosition(bool bWithMss, POINT *pPt, U16 *pu16Depth) {
  S32 x = 0, y = 0;
  if (bChartCursorPane(bWithMss)) {
    if (!H_DATABASE_bFetchS32(FCID("ICLT"), &y, nullptr, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("ICLN"), &x, nullptr, nullptr)) {
      vClick(false);
      return false;
    }
    *pPt = POINT{x, y};
    *pu16Depth = 0;
    return true;
  }
  float fDepth = 0.0f;
  // A sonar mark needs a history cursor pane, a true "ICLV" and all three values. The outputs are
  // written only after these tests, so a refused click leaves the caller's point and depth as they
  // were.
  if (!T_N_HISTORY_bIsMyCursorView(U_VIEW_eCurrentView(), U_VIEW_eCurrentSplit()) || !bIsTrue(FCID("ICLV")) ||
      !H_DATABASE_bFetchS32(FCID("ICLT"), &y, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ICLN"), &x, nullptr, nullptr) ||
      !H_DATABASE_bFetchFloat(FCID("ICDP"), &fDepth, nullptr, nullptr)) {
    vClick(false);
    return false;
  }
  *pPt = POINT{x, y};
  // Deeper than the record's field holds: stored at its limit, as the other marks are.
  *pu16Depth = u16DepthCm(fDepth);
  return true;
}

// The position a mark takes now; FALSE after the error or refused click.
bool bMarkPosition(bool bWithMss, POINT *pPt, U16 *pu16Depth) {
  if (bIsTrue(FCID("ICAC"))) return bCursorPosition(bWithMss, pPt, pu16Depth);
  if (!bBoat(pPt)) {
    T_NAV_vSetNavUIError(&NAV_GPS_Fix_Required);
    vClick(false);
    return false;
  }
  *pu16Depth = T_NAV_u16GetDepth();
  return true;
}

void vNoteWithName(MENU_TEXT_TABLE pText, U16 id) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  char sName[NAV_WAYPOINT_NAME_LEN + 1];
  vWaypointName(id, sName);
  T_NAV_vSetNavUINote(pText, sName, TRUE);
}

// Adds no second waypoint where one is found: that one is reported by name with the good click.
// Otherwise the record is added first, because showing, linking to the default group and
// highlighting all need the index it gets.
void vStoreMark(const char *sName, U32 u32Icon, POINT pt, U16 u16Depth, bool bHoldfixNote) {
  const U16 u16There = T_NAV_nFindWaypointAtPosition(pt.x, pt.y, FALSE);
  if (u16There != NAV_NO_ITEM) {
    vNoteWithName(&NAV_Waypoint_Exists, u16There);
    vClick(true);
    return;
  }
  // Zeroed first, because the copy of the name below writes no terminator and a null name copies
  // nothing.
  WAYPOINT wp{};
  wp.u8Status = WAYPOINT_STATUS_WAYPOINT;
  wp.bWpNotShared = T_NAV_bIsNotSharedLinkEX(nullptr, T_NAV_GROUP_DATA_nGetDefaultGroup()) ? 1 : 0;
  wp.u8Icon = static_cast<U8>(u32Icon);
  wp.u16Depth = u16Depth;
  wp.pt = pt;
  // At most 11 characters: the last byte of the field stays 0.
  if (sName != nullptr) std::memcpy(wp.sName, sName, strnlen(sName, NAV_WAYPOINT_NAME_LEN - 1));
  // Read before the table and group calls, so the cursor step below goes by the state from before
  // the add.
  const bool bCursor = bIsTrue(FCID("ICAC"));
  const U16 id = T_NAV_nAddWaypoint(&wp, FALSE);
  if (id == NAV_NO_ITEM) {
    T_NAV_vSetNavUIError(&NAV_Out_Of_Waypoint_Memory);
    vClick(false);
    return;
  }
  T_NAV_GROUP_vSetWaypointVisible(id);
  T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), id);
  T_NAV_GROUP_vSetCurrentHighlight(id);
  // The Holdfix text needs both the caller's consent and the Holdfix icon;
  // T_NAV_vHandleNamedMarkWithoutUpdatingPos passes false and so gets the plain text even with
  // that icon.
  vNoteWithName(bHoldfixNote && u32Icon == KORVEL_HOLDFIX_ICON ? &NAV_Holdfix_Created : &NAV_Waypoint_Created, id);
  if (bCursor) T_NAV_vUpdateCursorWaypoint(id);
  vRedraw();
  vClick(true);
}

U32 u32ItemOrNone(FOURCHARID id) {
  U32 u = NAV_NO_ITEM;
  return bHasU32(id, &u) ? u : NAV_NO_ITEM;
}

}  // namespace

// In the MSS view a mark is refused unless "IHDC" is valid or, in the simulation and point-of-sale
// states, "SNIM" is true. An unreadable state counts as startup and so needs "IHDC".
void T_NAV_vHandleMark(void) {
  if (T_INFO_bIsMssView()) {
    U32 u32State = STATE_STARTUP;
    if (!bHasU32(FCID("CCST"), &u32State)) u32State = STATE_STARTUP;
    bool bAllowed = false;
    if (u32State == STATE_SIMULATION || u32State == STATE_POINT_OF_SALE) {
      bAllowed = bIsTrue(FCID("SNIM"));
    } else {
      float f = 0.0f;
      BOOLEAN bValid = FALSE;
      bAllowed = H_DATABASE_bFetchFloat(FCID("IHDC"), &f, &bValid, nullptr) && bValid;
    }
    if (!bAllowed) {
      vClick(false);
      return;
    }
  }
  // Switched on just for the mark. The refusals above return before this line, so the switch is
  // not left on.
  T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
  U32 u32Icon = 0;
  if (!bValidU32(FCID("SWDI"), &u32Icon)) u32Icon = 0;
  T_NAV_vHandleNamedMarkWithIcon(nullptr, u32Icon, nullptr, nullptr);
  T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
}

void T_NAV_vHandleNamedMark(const char *sWaypointName) {
  T_NAV_vHandleNamedMarkWithIcon(sWaypointName, 0, nullptr, nullptr);
}

// Both pointers may be null. The flag tells only that a position was found: it is TRUE even when
// the table is full or a waypoint is already there.
void T_NAV_vHandleNamedMarkWithIcon(const char *sName, U32 u32Icon, POINT *pPosition, BOOLEAN *pbValid) {
  POINT ptLocal{};
  POINT *pPt = pPosition != nullptr ? pPosition : &ptLocal;
  if (pbValid != nullptr) *pbValid = FALSE;
  U16 u16Depth = 0;
  if (!bMarkPosition(true, pPt, &u16Depth)) return;
  if (pbValid != nullptr) *pbValid = TRUE;
  vStoreMark(sName, u32Icon, *pPt, u16Depth, true);
}

BOOLEAN T_NAV_vGetPosBeforeMark(POINT *ptMark) {
  if (ptMark == nullptr) return FALSE;
  U16 u16Depth = 0;
  return bMarkPosition(true, ptMark, &u16Depth) ? TRUE : FALSE;
}

// Without an active cursor the caller's point is stored as given, with the depth from "IDEP", or 0
// if that cannot be read. With "ICAC" true the cursor's position overwrites the point, and the MSS
// view does not count as a chart pane. A null point returns before the flag is written.
void T_NAV_vHandleNamedMarkWithoutUpdatingPos(const char *sName, U32 u32Icon, POINT *ptMark, BOOLEAN *pbValid) {
  if (ptMark == nullptr) return;
  if (pbValid != nullptr) *pbValid = FALSE;
  U16 u16Depth = 0;
  if (bIsTrue(FCID("ICAC"))) {
    if (!bCursorPosition(false, ptMark, &u16Depth)) return;
  } else {
    float fDepth = 0.0f;
    if (H_DATABASE_bFetchFloat(FCID("IDEP"), &fDepth, nullptr, nullptr)) u16Depth = u16DepthCm(fDepth);
  }
  if (pbValid != nullptr) *pbValid = TRUE;
  vStoreMark(sName, u32Icon, *ptMark, u16Depth, false);
}

// ---- Holdfix --------------------------------------------------------------------------------------

void T_NAV_vHoldfixCursorWaypoint(void) {
  const U32 id = u32ItemOrNone(FCID("ICWP"));
  if (!U_NAV_KORVEL_bIsWaypointCloseForKorvelNav(id)) {
    T_NAV_vSetNavUINoteWithTimeout(&NAV_Too_Far_For_Autopilot, nullptr, AUTOPILOT_NOTE_TICKS, FALSE);
    vClick(false);
    return;
  }
  U_MENU_vClearMenus();
  // With "IPNE" true the autopilot gets the waypoint directly, with TRUE whatever its icon.
  // Otherwise it goes to the current route, and only an index that fits 16 bits is passed on.
  if (bIsTrue(FCID("IPNE"))) {
    U_KORVEL_vGotoWaypoint(id, TRUE);
  } else if (id <= 0xFFFF) {
    T_NAV_bWaypointToCurrentRoute(id);
  }
  vClick(true);
}

// Unlike the cursor action this one makes no click, and it passes TRUE to the autopilot only for a
// waypoint with the Holdfix icon.
void T_NAV_vHoldfixLastWaypoint(void) {
  const U32 id = u32ItemOrNone(FCID("CLWC"));
  if (!U_NAV_KORVEL_bIsWaypointCloseForKorvelNav(id)) {
    T_NAV_vSetNavUINoteWithTimeout(&NAV_Too_Far_For_Autopilot, nullptr, AUTOPILOT_NOTE_TICKS, FALSE);
    return;
  }
  U_MENU_vClearMenus();
  if (bIsTrue(FCID("IPNE"))) {
    U_KORVEL_vGotoWaypoint(id, T_NAV_u8GetWaypointIcon(id) == KORVEL_HOLDFIX_ICON ? TRUE : FALSE);
  } else if (id <= 0xFFFF && T_NAV_bWaypointToCurrentRoute(id)) {
    U_MESHLANE_u16SendAddToTravelRoute(static_cast<U16>(id));
  }
}
