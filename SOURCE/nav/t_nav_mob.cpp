// Man overboard: the boat's position is marked at once as a man-overboard
// waypoint, which becomes the target, and the unit navigates back to it. It
// is started by the long go-to key (semaphore 101) or by a linked unit, and
// ended by "Cancel MOB Navigation" or by the linked unit. The waypoint
// outlives the man overboard.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "gfx_assets/g_icondata.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "system_state.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"
#include "view/t_view.h"

using namespace navtask;

namespace {

constexpr LAYER_ID CHART_VIEW = static_cast<LAYER_ID>(28);
// The group tree links waypoints of the first 3,000 ids only.
constexpr U16 MAX_LINKED_WAYPOINT_ID = 2999;

// "MOB" and, with a valid clock, the local month, day, hour and minute.
void vMOBName(char (&sName)[NAV_WAYPOINT_NAME_LEN]) {
  // The longest text is three letters plus eight digits, 11 characters. On 7 March at 14:05 with
  // the word "MOB" it is MOB03071405.
  char acName[32]{};
  const char *pcMOB = NAV_MOB_Name[nCurrentLanguage()];
  U32 u32Time = 0;
  if (bValidU32(FCID("IDTM"), &u32Time)) {
    S32 s32Zone = 0;
    BOOLEAN bDST = FALSE;
    // Both the zone and the daylight flag must be readable. If either is missing, the clock value
    // is used unshifted.
    if (H_DATABASE_bFetchS32(FCID("SLTZ"), &s32Zone, nullptr, nullptr) &&
        H_DATABASE_bFetchBoolean(FCID("SDST"), &bDST, nullptr, nullptr)) {
      // The zone counts minutes and may be negative, so the sum is made in 64 signed bits. A zone
      // of -300 with daylight time gives -18000 + 3600 = -14400 seconds.
      u32Time = static_cast<U32>(static_cast<S64>(u32Time) + static_cast<S64>(s32Zone) * 60 + (bDST ? 3600 : 0));
    }
    const time_t t = static_cast<time_t>(u32Time);
    struct tm tmLocal {};
    // The shift to local time is already in the value. localtime_r would apply the system's own
    // zone on top of it.
    gmtime_r(&t, &tmLocal);
    std::snprintf(acName, sizeof acName, "%.3s%02d%02d%02d%02d", pcMOB, tmLocal.tm_mon + 1, tmLocal.tm_mday,
                  tmLocal.tm_hour, tmLocal.tm_min);
  } else {
    std::snprintf(acName, sizeof acName, "%.3s", pcMOB);
  }
  std::memset(sName, 0, sizeof sName);
  // The field was zeroed first, so a shorter text is padded with zeros. A text that fills the
  // field has no terminating zero, so readers must go by the field length.
  std::memcpy(sName, acName, std::min(std::strlen(acName), sizeof sName));
}

void vWriteMOBPosition(POINT pt) {
  POSITION pos{};
  // A failed conversion publishes an empty position instead of whatever the conversion left in
  // pos.
  if (nv_MeterToDegr(&pt, &pos) != NV_OK) pos = POSITION{};
  // MOBX carries the latitude and MOBY the longitude, the reverse of the x and y of a POINT, where
  // x is the longitude.
  H_DATABASE_bUpdateEverythingFloat(FCID("MOBX"), static_cast<float>(pos.lat), P_NORMAL, D_POSITION_LAT, nullptr,
                                    DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("MOBY"), static_cast<float>(pos.lon), P_NORMAL, D_POSITION_LON, nullptr,
                                    DB_TIMEOUT_NEVER);
}

void vEndAtOnce(void) {
  // Cleared before the old navigation ends, so that its end finds no completion left over from an
  // earlier request.
  s_pEndNavigationComplete = nullptr;
  T_NAV_vEndNavigationNow();
  vRestartAutoZoomTimer();
}

}  // namespace

void T_NAV_vStartMOB(void) {
  // Read before vEndAtOnce, so that it tells the state from before this man overboard.
  const bool bAutopilot = bIsTrue(FCID("IPNE"));
  U16 id = NAV_NO_ITEM;
  {
    // Held from the end of the old navigation to the start of the new one.
    // T_NAV_vStartMOBNavigation takes the same lock again inside, so the lock must allow nesting
    // by its holder.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    T_NAV_EDIT_vResetState();
    vEndAtOnce();
    if (bAutopilot) U_KORVEL_vStopGoto();

    WAYPOINT wp{};
    wp.u8Status = WAYPOINT_STATUS_MOB;
    wp.u8Icon = MOB_ICON;
    wp.u16Depth = T_NAV_u16GetDepth();
    S32 s = 0;
    // If a coordinate can't be fetched, the mark is still made and that coordinate keeps its
    // initial value.
    if (H_DATABASE_bFetchS32(FCID("ILON"), &s, nullptr, nullptr)) wp.pt.x = s;
    if (H_DATABASE_bFetchS32(FCID("ILAT"), &s, nullptr, nullptr)) wp.pt.y = s;
    vMOBName(wp.sName);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    id = T_NAV_u16WaypointAdd(&wp, FALSE, FALSE);
    // Switched back before the result is tested, so that the early return below does not leave the
    // update enabled.
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
    // Stored even when it is NAV_NO_ITEM. This replaces the id of an earlier man overboard, and
    // T_NAV_vStartMOBNavigation returns at once on it.
    s_u16MOBWaypoint = id;
    if (id == NAV_NO_ITEM) {
      // No slot even among the reserve ones: the tick has no waypoint to
      // navigate to. The mark's position is still published and the user is
      // told, instead of being left with nothing.
      vWriteMOBPosition(wp.pt);
      log_me("navigation: man overboard at %d/%d not stored, every waypoint slot is taken", static_cast<int>(wp.pt.x),
             static_cast<int>(wp.pt.y));
      T_NAV_vSetNavUIError(&NAV_Out_Of_Waypoint_Memory);
      vClick(false);
      return;
    }
    // Id 2999 is linked as itself, while from 3000 on NAV_NO_ITEM is passed instead.
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), id > MAX_LINKED_WAYPOINT_ID ? NAV_NO_ITEM : id);
    U_MESHLANE_u16SendStorageUpdate();
    T_NAV_vAddWaypointTarget(id);
    vWriteMOBPosition(ptWaypoint(id));
    s_bUpdateHideStatus = TRUE;
    U_MESHLANE_u16SendMOBStart(id);
    T_NAV_vStartMOBNavigation();
  }
  // The view is changed only after the navigation data lock has been released.
  if (T_NAV_GROUP_vWindowExist() != 1) {
    T_VIEW_vSetBackgroundLayer(CHART_VIEW);
  } else {
    T_NAV_GROUP_vRefreshDirectory();
  }
  T_NAV_vSetNavUINote(&NAV_MOB_Started, nullptr, FALSE);
}

void T_NAV_vStartMOBNavigation(void) {
  U32 u32State = 0;
  // During playback no route is built and no cancel item is offered, though the caller has already
  // set the waypoint and the target.
  if (bHasU32(FCID("CCST"), &u32State) && u32State == STATE_PLAYBACK) return;
  const U16 id = s_u16MOBWaypoint;
  if (id == NAV_NO_ITEM) return;
  const U32 u32Date = u32NowOrZero();
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The route has two points, both the mark itself, and the target is the second one, index 1.
  s_CurrentRoute.anWaypoint[0] = id;
  s_CurrentRoute.anWaypoint[1] = id;
  s_CurrentRoute.nCount = 2;
  s_nRoutePointTarget = 1;
  const POINT pt = ptWaypoint(id);
  s_ptRoutePoint[0] = s_ptRoutePoint[1] = pt;
  s_nRoutePointUsed = 2;
  // T_NAV_vCancelMOB reads this value to decide whether the cancel item has to be removed.
  H_DATABASE_bUpdateEverythingU32(FCID("INIP"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("IOWP"), id, P_NORMAL, D_WAYPOINT, nullptr, DB_TIMEOUT_NEVER);
  s_ptOWT = pt;
  s_u32NavStartTime = u32Date;
  s_u32TimeOWT = u32Date;
  s_fDistTraveled = -1.0f;
  H_DATABASE_bUpdateEverythingU32(FCID("IDWP"), id, P_NORMAL, D_WAYPOINT, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ITRK"), 0.0f, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  if (!s_bTrackEnable) {
    vUnregisterFromNavPanes(&NAV_Clear_Current_Track);
    vUnregisterFromNavPanes(&NAV_Save_Current_Track);
  }
  U_MENU_bRegisterHotActionMenu(&NAV_Cancel_MOB_Navigation, &quickpane_cancel_mob_icon, MENU_CANCEL_NAV,
                                T_NAV_vCancelMOB, TRUE, M_BASIC, USED_BY_ALL, SPLIT_FULL_WINDOW);
}

void T_NAV_vInitiateMOB(U16 u16MOBIndex) {
  {
    // The waypoint already exists here, so none is added, and no start is sent over U_MESHLANE,
    // unlike in T_NAV_vStartMOB.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    vEndAtOnce();
    s_u16MOBWaypoint = u16MOBIndex;
    T_NAV_vAddWaypointTarget(u16MOBIndex);
    const WAYPOINT *pWaypoint = u16MOBIndex != NAV_NO_ITEM ? T_NAV_pGetWaypoint(u16MOBIndex) : nullptr;
    if (pWaypoint != nullptr) {
      const WAYPOINT mark = *pWaypoint;
      vWriteMOBPosition(mark.pt);
      T_NAV_vStartMOBNavigation();
      // Must follow the start, which has just set both times to now. A mark made at 1000 and
      // started here at 1060 moves them back to 1000. Without a clock the start time is 0, no mark
      // is older, and nothing is moved.
      if (mark.u32DateTime < s_u32TimeOWT) {
        s_fDistTraveled = -1.0f;
        s_u32TimeOWT = mark.u32DateTime;
        s_u32NavStartTime = mark.u32DateTime;
      }
    } else {
      T_NAV_vStartMOBNavigation();
    }
  }
  T_VIEW_vSetBackgroundLayer(CHART_VIEW);
  T_NAV_vSetNavUINote(&NAV_MOB_Started, nullptr, FALSE);
}

// Ends the man overboard on this unit only and sends no cancel, unlike T_NAV_vCancelMOB. The
// waypoint itself is not deleted; only the reference to it is cleared.
void T_NAV_vStopMOB(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vEndAtOnce();
  T_NAV_vRemoveTargetNow();
  s_u16MOBWaypoint = NAV_NO_ITEM;
}

void T_NAV_vCancelMOB(void) {
  const bool bAutopilot = bIsTrue(FCID("IPNE"));
  U32 k = 0;
  // The old value must be read before the next line zeroes it, as the removal of the menu item
  // depends on it. An absent value counts as 0.
  if (!bHasU32(FCID("INIP"), &k)) k = 0;
  vWriteU32(FCID("INIP"), 0);
  if (k != 0 || bAutopilot) U_MENU_bUnregisterHotMenuItem(&NAV_Cancel_MOB_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    vEndAtOnce();
    T_NAV_vRemoveTargetNow();
    s_u16MOBWaypoint = NAV_NO_ITEM;
  }
  vClick(true);
  // Sent after the lock is released, when the target and the man-overboard id are already cleared.
  U_MESHLANE_u16SendMOBCancel();
}
