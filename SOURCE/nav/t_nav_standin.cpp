// The parts of the navigation task that are not built yet: autopilot events,
// the snapshot menus, "Format Nav Directories" and the navigation menus. Each
// answers as an idle one would; it still knows which views are its chart
// cursor views.
#include <initializer_list>

#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "menu/u_menu.h"
#include "sema_id.h"
#include "texts/text_tables.h"
#include "nav/t_nav.h"
#include "nav/t_nav_data.h"
#include "runtime/h_memory.h"
#include "t_nav_private.h"

// No autopilot-track handling yet: the data block handed over is released,
// with the track copy it carries.
void T_NAV_KORVEL_vExecuteKorvelCmd(NAV_KORVEL_DATA_MSG *pMsg) {
  if (pMsg == nullptr || pMsg->pData == nullptr) return;
  log_me("navigation: autopilot event %d/%d not handled yet", pMsg->eKrCmd, pMsg->eKrSubCmd);
  if (pMsg->eKrCmd == NAV_KORVEL_WKLN &&
      (pMsg->eKrSubCmd == NAV_KR_WKLN_NAV_STARTED || pMsg->eKrSubCmd == NAV_KR_WKLN_NAV_REVERSED ||
       pMsg->eKrSubCmd == NAV_KR_WKLN_REC_SYNC)) {
    auto *pStart = static_cast<WKLN_NAV_START_MSG *>(pMsg->pData);
    if (pStart->pWakeline != nullptr) H_MEMORY_vFree(pStart->pWakeline);
  }
  H_MEMORY_vFree(pMsg->pData);
  pMsg->pData = nullptr;
}
void T_NAV_KORVEL_vHandleNavTimer(void) {}

// No snapshot view yet.
void T_NAV_vViewSnapshot(void) {}
void T_NAV_vWipeNav(void) { log_me("navigation: Format Nav Directories not available yet"); }
void T_NAV_vUnRegisterSnapshotPreviewLayer(void) {}
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void) {}
void T_NAV_vDeleteRouteMenuInQuickpaneMenu(const ROUTE * /*pRoute*/) {}

namespace {

LAYER_ID s_eView(LAYER_ID eView) { return eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView; }
SPLIT_WINDOW_TYPE s_eSplit(SPLIT_WINDOW_TYPE eSplit) {
  return eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
}
bool s_bIn(LAYER_ID e, std::initializer_list<int> views) {
  for (int v : views)
    if (e == v) return true;
  return false;
}

}  // namespace

// The views whose cursor the chart handles.
BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = s_eView(eView);
  const SPLIT_WINDOW_TYPE s = s_eSplit(eSplit);
  if (s_bIn(v, {28, 26, 105, 106})) return TRUE;
  if (s == SPLIT_RIGHT_WINDOW && s_bIn(v, {35, 104, 38, 33, 25})) return TRUE;
  if (s == SPLIT_LEFT_WINDOW && s_bIn(v, {29, 66, 58})) return TRUE;
  return FALSE;
}

// No navigation data: nothing to export, nothing is imported.
void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void) {}
void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void) {}
void T_NAV_DATA_vImportFromMMC(int /*nSlot*/) {}
// Records of older file versions are not repaired yet: they are read as they
// are, so none is noted for rewriting.
void T_NAV_DATA_vFixBadHoldfixIcon(U16 /*u16Slot*/, U8 /*u8FileVersion*/, WAYPOINT * /*pWaypoint*/) {}
void T_NAV_DATA_vRewriteFlaggedWaypoints(WAYPOINT * /*pWaypoints*/) {}
