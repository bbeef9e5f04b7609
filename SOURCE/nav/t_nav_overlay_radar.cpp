// The navigation picture over the radar pane and over the navigation
// manager's small chart: reduced passes of the chart overlay's drawers.
#include "LSVC/l_mutex.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_draw.h"
#include "t_nav_private.h"

using namespace navdraw;

namespace {

constexpr U32 NO_WAYPOINT = 0xFFFF;

S32 nDeclutterOf(const S32 *pDeclutter, U32 nIndex) {
  return pDeclutter != nullptr ? pDeclutter[nIndex % NAV_WAYPOINT_ID_RANGE] : 0x7FFFFFFF;
}

// The radar shows every waypoint, hidden ones and those of hidden groups
// too; only the Holdfix point waits for the end of the pass.
void vRenderRadarWaypoints(NAV_VIEW_INFO *pNVI, const S32 *pDeclutter, U32 nHoldfix) {
  S32 nIndex = -1;
  WAYPOINT *pWaypoint = nullptr;
  while (T_NAV_bScanWaypoints(&nIndex, &pWaypoint, FALSE)) {
    if (pWaypoint == nullptr || static_cast<U32>(nIndex) == nHoldfix) continue;
    T_NAV_vRenderWaypoint(nIndex, pWaypoint, pNVI, nDeclutterOf(pDeclutter, static_cast<U32>(nIndex)), TRUE,
                          bCheckDuplicate(nIndex));
  }
}

}  // namespace

void T_NAV_vDrawRadarOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane) {
  if (pNVI == nullptr || pNVI->pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  T_NAV_vRenderWaypointTarget(pNVI, TRUE);
  T_NAV_vRenderWaypointGrid(pNVI, TRUE);
  T_NAV_vRenderAlarmLimits(pNVI, TRUE);
  // Saved routes are never drawn on the radar: only the one being travelled.
  T_NAV_vRenderRoute(&navtask::s_CurrentRoute, pNVI, TRUE);
  T_NAV_vRenderTrack(&navtask::s_CurrentTrack, pNVI, TRUE, u32Read(FCID("SNCP"), 0), u32Read(FCID("SNCC"), 0), TRUE);
  const S32 *pDeclutter = T_NAV_TWR_pGetDeclutterWaypointTable(bLeftPane);
  const U32 nHoldfix = u32Read(FCID("IPSL"), NO_WAYPOINT);
  vRenderRadarWaypoints(pNVI, pDeclutter, nHoldfix);
  // The autopilot's tracks and its Holdfix point only once an autopilot has
  // been connected.
  if (bRead(FCID("SIUF"))) {
    T_NAV_vRenderAutopilotTracks(pNVI, TRUE);
    WAYPOINT *pHoldfix = nHoldfix != NO_WAYPOINT ? T_NAV_pGetWaypoint(static_cast<U16>(nHoldfix)) : nullptr;
    if (pHoldfix != nullptr)
      T_NAV_vRenderWaypoint(static_cast<S32>(nHoldfix), pHoldfix, pNVI, nDeclutterOf(pDeclutter, nHoldfix), TRUE,
                            FALSE);
  }
  if (bRenderCursorWaypoint) {
    T_NAV_vRenderCurosrWakeline(pNVI, TRUE);
    T_NAV_vRenderCursorWaypoint(pNVI, TRUE);
  }
}

void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO *pNVI, U16 *pTwrItemsToShow) {
  if (pNVI == nullptr || pNVI->pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  T_NAV_vRenderBoat(pNVI);
  if (pTwrItemsToShow == nullptr) return;
  const U16 u16Unit = T_NAV_TWR_u16GetUnitID();
  for (const U16 *p = pTwrItemsToShow; *p != NAV_NO_ITEM; ++p) {
    const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(*p, u16Unit);
    switch (ref.eKind) {
      case NAV_ITEM_WAYPOINT: {
        WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(*p);
        // The declutter value is the id itself: large enough for the full
        // icon and name.
        if (pWaypoint != nullptr) T_NAV_vRenderWaypoint(*p, pWaypoint, pNVI, *p, FALSE, FALSE);
        break;
      }
      case NAV_ITEM_ROUTE: {
        ROUTE *pRoute = T_NAV_pGetRoute(ref.u16Index);
        if (pRoute != nullptr) T_NAV_vRenderRouteForPopupWindow(pRoute, pNVI, FALSE);
        break;
      }
      case NAV_ITEM_TRACK: {
        TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(ref.u16Index);
        if (pTrack == nullptr) break;
        T_NAV_vRenderTrack(pTrack, pNVI, FALSE, T_NAV_nGetTrackStyle(ref.u16Index), T_NAV_nGetTrackColor(ref.u16Index),
                           FALSE);
        T_NAV_NVRAM_vReleaseTrack();
        break;
      }
      case NAV_ITEM_WAKELINE: {
        WAKELINE *pWakeline = T_NAV_pGetWakeline(ref.u16Index);
        if (pWakeline != nullptr) T_NAV_vRenderWakeline(pWakeline, pNVI, FALSE, TRUE, TRUE, FALSE);
        break;
      }
      default:
        break;
    }
  }
}
