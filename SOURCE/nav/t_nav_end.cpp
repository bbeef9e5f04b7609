// How navigation ends, skips and saves, and what an arrival does. The end
// happens in one place, T_NAV_vEndNavigationNow; around it sit the ways of
// asking for it: with or without first offering "Save Current Route", with or
// without telling the linked unit, and with a completion function that runs
// once the end has happened (the arrival alarm re-arms itself that way).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "gfx_assets/g_icondata.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "system_state.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

using namespace navtask;

namespace {

U32 u32Count(void) { return std::min<U32>(s_CurrentRoute.nCount, NAV_ROUTE_POINTS); }

U32 u32ItemOrNone(FOURCHARID id) {
  U32 u = NAV_NO_ITEM;
  return bHasU32(id, &u) ? u : NAV_NO_ITEM;
}

// The from-point and reversal state of a travel, and its start point.
void vClearTravelStartState(void) {
  s_bInitialTravelBackwards = FALSE;
  s_bShortenedRoute = FALSE;
  s_s32MiddleWPIndex = -1;
  if (s_s16RouteStartWPIndex >= 0) T_NAV_bDeleteTemporaryWaypoint(static_cast<U16>(s_s16RouteStartWPIndex));
  s_s16RouteStartWPIndex = -1;
}

// The route items of the route just travelled get their four choices back.
void vRestoreTravelledSlot(S32 s32Route) {
  if (s32Route < 0) return;
  const U32 u32Cursor = u32ItemOrNone(FCID("ICWP"));
  U32 u32View = 0, u32Split = 0;
  vSlotPane(&u32View, &u32Split);
  for (U32 s = 0; s < NAV_ROUTE_SLOT_COUNT; ++s) {
    if (s_aRoutesUnderCursor[s] != s32Route) continue;
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(u32View, u32Split, static_cast<S32>(s));
    if (u32Cursor != NAV_NO_ITEM)
      T_NAV_vRegister_Routes_Under_Cursor_Menu(u32View, u32Split, s, static_cast<U32>(s32Route));
    return;
  }
}

void vSwapNavigationItems(U32 k, bool bAutopilot) {
  if (k != 0 && !bAutopilot) U_MENU_bUnregisterHotMenuItem(&NAV_Cancel_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
  U_MENU_bUnregisterHotMenuItem(&NAV_Reset_XTE, USED_BY_ALL, SPLIT_FULL_WINDOW);
  const bool bMOB = T_NAV_bIsMOBInProgress();
  for (const VIEW_AND_SPLIT &v : s_aNavViews) {
    if (!bMOB) {
      U_MENU_bUnregisterHotMenuItem(&NAV_Skip_Next_Waypoint, v.eView, v.eSplit);
      U_MENU_bUnregisterHotMenuItem(&NAV_Save_Current_Route, v.eView, v.eSplit);
    }
    if (s_bTrackEnable) {
      U_MENU_bRegisterHotActionMenu(&NAV_Clear_Current_Track, &quickpane_clear_track_icon, MENU_CLEAR_CTRACK,
                                    T_NAV_vClearCurrentTrack, TRUE, M_BASIC, v.eView, v.eSplit);
      U_MENU_bRegisterHotActionMenu(&NAV_Save_Current_Track, &quickpane_save_track_icon, MENU_SAVE_CTRACK,
                                    T_NAV_vSaveCurrentTrack, TRUE, M_BASIC, v.eView, v.eSplit);
    }
  }
}

// Deletes the route's temporary waypoints, except those pKeep (the route about
// to be travelled, or null) uses; what pointed at a deleted one forgets it.
void vDeleteTemporaryPoints(const ROUTE *pKeep) {
  const U32 u32Cursor = u32ItemOrNone(FCID("ICWP"));
  const U32 u32Target = u32ItemOrNone(FCID("ITWP"));
  const U32 u32Grid = u32ItemOrNone(FCID("IGWP"));
  const auto bInNext = [pKeep](U16 id) {
    if (pKeep == nullptr) return false;
    const U16 *pFirst = pKeep->anWaypoint;
    const U16 *pEnd = pFirst + std::min<U32>(pKeep->nCount, NAV_ROUTE_POINTS);
    return std::find(pFirst, pEnd, id) != pEnd;
  };
  for (U32 i = 0; i < u32Count(); ++i) {
    const U16 id = s_CurrentRoute.anWaypoint[i];
    if (id == NAV_NO_ITEM || bInNext(id) || !T_NAV_bDeleteTemporaryWaypoint(id)) continue;
    if (id == u32Cursor) T_NAV_vUpdateCursorWaypoint(NAV_NO_ITEM);
    if (id == u32Target) T_NAV_vRemoveTargetNow();
    if (id == u32Grid) T_NAV_vRemoveGridNow();
  }
}

// The question, or the end at once (the prompt rule).
void vPromptRule(BOOLEAN bConfirm, NAV_COMPLETE_FUNCTION *pComplete) {
  U32 u32State = 0;
  const bool bState = bValidU32(FCID("CCST"), &u32State) && u32State != STATE_POINT_OF_SALE;
  s_pEndNavigationComplete = pComplete;
  if (bConfirm && u32Count() >= 3 && bState) {
    T_NAV_CONF_vSetup(&NAV_Save_Current_Route, T_NAV_vSaveRouteAndEndNavigation, T_NAV_vEndNavigationOnly);
    return;
  }
  T_NAV_vEndNavigationNow();
}

}  // namespace

// ---- The end ------------------------------------------------------------------------------------

void T_NAV_vEndNavigationNow(void) { navtask::vEndNavigationKeeping(nullptr); }

void navtask::vEndNavigationKeeping(const ROUTE *pKeep) {
  T_NAV_CONF_vRemoveAllMatching(&NAV_Save_Current_Route);
  const bool bAutopilot = bIsTrue(FCID("IPNE"));
  U32 k = 0;
  if (!bHasU32(FCID("INIP"), &k)) k = 0;
  vWriteU32(FCID("INIP"), 0);
  S32 s32Route = -1;
  if (!H_DATABASE_bFetchS32(FCID("CCRT"), &s32Route, nullptr, nullptr)) s32Route = -1;
  vWriteS32(FCID("CCRT"), -1);
  vRestoreTravelledSlot(s32Route);

  if (k != 0 || bAutopilot) {
    vSwapNavigationItems(k, bAutopilot);
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    vDeleteTemporaryPoints(pKeep);
    s_CurrentRoute.nCount = 0;
    s_nRoutePointUsed = 0;
    s_nRoutePointTarget = 1;
    s_CurrentRoute.sName[0] = '\0';
    s_CurrentRoute.u32DateTime = 0;
  }

  if (s_pEndNavigationComplete != nullptr) {
    s_pEndNavigationComplete();
    vClearTravelStartState();
  }

  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    s_CurrentRoute = ROUTE{};
    s_CurrentRoute.bRtNotShared = 1;
    s_pCurrentRoute = nullptr;
    s_bCurrentRouteIsInReverse = FALSE;
  }
  vRemoveReverseItem();
  H_DATABASE_bUpdateEverythingBoolean(FCID("CCNC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);

  if (s_s16UnifiedRouteSave != NAV_NO_ITEM) {
    if (s_bUnifiedTempRoute) {
      L_MUTEX_HOLD hold(RES_NAV_DATA);
      ROUTE *pRoute = s_s16UnifiedRouteSave < NAV_ROUTE_SLOTS ? T_NAV_pGetRoute(s_s16UnifiedRouteSave) : nullptr;
      if (pRoute != nullptr) {
        const ROUTE copy = *pRoute;
        for (U32 i = 0; i < std::min<U32>(copy.nCount, NAV_ROUTE_POINTS); ++i)
          T_NAV_bDeleteTemporaryWaypoint(copy.anWaypoint[i]);
        T_NAV_bDeleteRoute(s_s16UnifiedRouteSave, TRUE);
      }
    }
    s_s16UnifiedRouteSave = NAV_NO_ITEM;
  }
}

void T_NAV_vStopNavigating(BOOLEAN bStopNavConfirm, NAV_COMPLETE_FUNCTION *pComplete) {
  vPromptRule(bStopNavConfirm, pComplete);
  vRestartAutoZoomTimer();
}

void T_NAV_vEndNavigation(BOOLEAN bEndNavConfirm, NAV_COMPLETE_FUNCTION *pComplete) {
  vPromptRule(bEndNavConfirm, pComplete);
  vRestartAutoZoomTimer();
  U_MESHLANE_u16SendStopNavigation();
}

void T_NAV_vCancelNavigation(void) {
  vPromptRule(TRUE, nullptr);
  vRestartAutoZoomTimer();
  U_MESHLANE_u16SendStopNavigation();
  s_bRecalculate = FALSE;
  vClearTravelStartState();
  vClick(true);
}

void T_NAV_vSaveChangedRouteAndEndNav(BOOLEAN bConfirm, NAV_COMPLETE_FUNCTION *pComplete, U16 u16SaveIndex,
                                      BOOLEAN bTempRoute) {
  s_bUnifiedTempRoute = bTempRoute;
  s_s16UnifiedRouteSave = u16SaveIndex;
  if (s_bCurrentRouteHasChanged && bConfirm) {
    vPromptRule(TRUE, pComplete);
  } else {
    s_pEndNavigationComplete = pComplete;
    T_NAV_vEndNavigationNow();
  }
  vRestartAutoZoomTimer();
}

void T_NAV_vSaveRouteAndEndNavigation(void) {
  if (bIsTrue(FCID("IPNE"))) U_KORVEL_vSendCommandOneParam(KR_CMD_CLR_ROUTE_CONFIRM, 0x80000);
  T_NAV_vSaveCurrentRoute();
  T_NAV_vEndNavigationNow();
  vClick(true);
}

void T_NAV_vEndNavigationOnly(void) {
  if (bIsTrue(FCID("IPNE"))) U_KORVEL_vSendCommandOneParam(KR_CMD_CLR_ROUTE_CONFIRM, 0);
  T_NAV_vEndNavigationNow();
  vClick(true);
}

// ---- Saving -------------------------------------------------------------------------------------

// The route's link requests wait for the gateway link's navigation task, which
// takes the navigation data lock itself to read the route's points: the record
// is made under the lock and stored after it is released, or the two would
// wait on each other for ever.
void T_NAV_vSaveCurrentRoute(void) {
  if (u32Count() == 0) {
    vClick(true);
    return;
  }
  ROUTE record{};
  U16 u16Replaced = NAV_NO_ITEM;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const U32 n = u32Count();
    record.nCount = n - 1;
    u16Replaced = s_s16UnifiedRouteSave;
    if (u16Replaced == NAV_NO_ITEM) {
      const char *pcName = T_NAV_GROUP_pGetDefaultRouteName();
      if (pcName == nullptr) {
        T_NAV_vSetNavUIError(&NAV_Out_Of_Route_Memory);
        vClick(false);
        return;
      }
      std::memset(s_CurrentRoute.sName, 0, sizeof s_CurrentRoute.sName);
      std::memcpy(s_CurrentRoute.sName, pcName, strnlen(pcName, sizeof s_CurrentRoute.sName));
      std::memcpy(record.sName, s_CurrentRoute.sName, sizeof record.sName);
    } else {
      std::memcpy(record.sName, s_CurrentRoute.sName, sizeof record.sName);
      record.u32DateTime = s_CurrentRoute.u32DateTime;
    }
    for (U32 i = 1; i < n; ++i) {
      U16 id = s_CurrentRoute.anWaypoint[i];
      if (T_NAV_TWR_bIsLocalWaypoint(id)) T_NAV_vMakeWaypointPermanent(id);
      id = T_NAV_TWR_u16MakeLocal(id);
      if (id == NAV_NO_ITEM) {
        T_NAV_vSetNavUIError(&NAV_Out_Of_Waypoint_Memory);
        vClick(false);
        return;
      }
      record.anWaypoint[i - 1] = id;
    }
  }
  const U16 u16Index = T_NAV_nAddRoute(&record);
  s_bUpdateHideStatus = TRUE;
  bool bSaved = false;
  if (u16Index == NAV_NO_ITEM) {
    T_NAV_vSetNavUIError(&NAV_Out_Of_Route_Memory);
    vClick(false);
  } else {
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), U_NAV_TWR_u16RouteId(u16Index));
    char sName[NAV_ROUTE_NAME_LEN + 1]{};
    std::memcpy(sName, record.sName, NAV_ROUTE_NAME_LEN);
    T_NAV_vSetNavUINote(&NAV_Route_Saved, sName, FALSE);
    vClick(true);
    bSaved = true;
  }
  if (u16Replaced != NAV_NO_ITEM) {
    T_NAV_bDeleteRoute(u16Replaced, FALSE);
    s_s16UnifiedRouteSave = NAV_NO_ITEM;
  }
  if (bSaved) log_me("navigation: current route saved");
}

// ---- Skipping -----------------------------------------------------------------------------------

void T_NAV_vSkipNextWaypoint(void) {
  U32 k = 0;
  if (!bValidU32(FCID("INIP"), &k) || k == 0) {
    vClick(false);
    return;
  }
  if (bIsTrue(FCID("IPNE"))) {
    U_KORVEL_vSkipNextRoutePt();
  } else {
    T_NAV_vSkipCurrentRouteWaypoint();
    U_MESHLANE_u16SendSkipWaypoint();
  }
  vClick(true);
}

void T_NAV_vSkipCurrentRouteWaypoint(void) {
  U32 k = 0;
  if (!bValidU32(FCID("INIP"), &k) || k == 0) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U32 n = u32Count();
  if (k + 1 >= n) {
    T_NAV_vStopNavigating(TRUE, nullptr);
    s_bRecalculate = FALSE;
    return;
  }
  const U16 u16Target = s_CurrentRoute.anWaypoint[k];
  const U32 u32Cursor = T_NAV_nCursorWaypoint();
  if (T_NAV_bDeleteTemporaryWaypoint(u16Target) && u32Cursor == u16Target) T_NAV_vUpdateCursorWaypoint(NAV_NO_ITEM);
  for (U32 j = k; j + 1 < n; ++j) s_CurrentRoute.anWaypoint[j] = s_CurrentRoute.anWaypoint[j + 1];
  s_CurrentRoute.nCount = n - 1;
  vWriteU32(FCID("IDWP"), s_CurrentRoute.anWaypoint[k]);
  vRetargetFromBoat();
  vLegMark();
}

// ---- Arrival ------------------------------------------------------------------------------------

void T_NAV_vOnArrival(void (*pComplete)(void)) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  U32 k = 0;
  const bool bHasTarget = bHasU32(FCID("INIP"), &k);
  const U32 n = u32Count();
  if (bHasTarget && k != 0 && k + 1 < n) {
    ++k;
    if (s_nRoutePointTarget < NAV_ROUTE_LEG_POINTS) ++s_nRoutePointTarget;
    vWriteU32(FCID("INIP"), k);
    vWriteU32(FCID("IOWP"), s_CurrentRoute.anWaypoint[k - 1]);
    S32 x = 0, y = 0;
    if (H_DATABASE_bFetchS32(FCID("ILON"), &x, nullptr, nullptr)) s_ptOWT.x = x;
    if (H_DATABASE_bFetchS32(FCID("ILAT"), &y, nullptr, nullptr)) s_ptOWT.y = y;
    U32 u32Now = 0;
    if (bHasU32(FCID("IDTM"), &u32Now)) s_u32TimeOWT = u32Now;
    vWriteU32(FCID("IDWP"), s_CurrentRoute.anWaypoint[k]);
    vWriteLegTrack(k);
    if (pComplete != nullptr) pComplete();
    vWriteBool(FCID("IARO"), FALSE);
    s_bStartedRouteInMiddle = FALSE;
    s_bRecalculate = FALSE;
    return;
  }
  if (bIsTrue(FCID("IPNO"))) {
    if (k != 0) vWriteLegTrack(k);
    s_bRecalculate = FALSE;
    s_bStartedRouteInMiddle = FALSE;
    return;
  }
  T_NAV_vStopNavigating(TRUE, pComplete);
  // Still navigated while the question waits: the final leg's course again.
  if (u32Count() != 0) vWriteLegTrack(k);
  s_bRecalculate = FALSE;
  s_bStartedRouteInMiddle = FALSE;
}
