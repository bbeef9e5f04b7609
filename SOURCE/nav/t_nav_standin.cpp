// The parts of the navigation task that are not built yet: keys, data-store
// reactions, autopilot events, man-overboard, go-to and routes with their
// arrival and end, the cursor, the information and snapshot menus, "Format
// Nav Directories", target and grid and the navigation menus. Nothing can
// start a navigation, so each answers as an idle navigation would.
#include "LSVC/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_data.h"
#include "runtime/h_memory.h"
#include "t_nav_private.h"

// No data-store reaction yet: the notice is released by the task loop.
void T_NAV_vHandleNewData(MESSAGE_NEW_DATA * /*pMsg*/) {}

// No navigation keys yet; a key press still takes the track memory warning away.
void T_NAV_vHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg != nullptr && pMsg->state == KEY_DOWN) navtask::vRemoveTrackMemoryWarning();
}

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

// No man-overboard, no navigation to end or advance: a completion function
// handed over runs at once, as after an end.
void T_NAV_vStartMOB(void) { log_me("navigation: man overboard not available yet"); }
void T_NAV_vEndNavigationNow(void) {
  if (navtask::s_pEndNavigationComplete != nullptr) navtask::s_pEndNavigationComplete();
}
void T_NAV_vOnArrival(void (*pComplete)(void)) {
  if (pComplete != nullptr) pComplete();
}

// No cursor readouts, information page, snapshot or go-to yet.
void T_NAV_vUpdateCursorDistAndBearing(POINT * /*pptBoatMM*/, POINT * /*pptCursorMM*/) {}
void T_NAV_vHandleInfo(void) {}
void T_NAV_vViewSnapshot(void) {}
void T_NAV_vGoToWaypointInMenu(void) {}
void T_NAV_vForwardFromPoint0(void) {}
void T_NAV_vForwardFromPoint1(void) {}
void T_NAV_vForwardFromPoint2(void) {}
void T_NAV_vForwardFromPoint3(void) {}
void T_NAV_vForwardFromPoint4(void) {}
void T_NAV_vReverseFromPoint0(void) {}
void T_NAV_vReverseFromPoint1(void) {}
void T_NAV_vReverseFromPoint2(void) {}
void T_NAV_vReverseFromPoint3(void) {}
void T_NAV_vReverseFromPoint4(void) {}
void T_NAV_vTravelForwardRoute0(void) {}
void T_NAV_vTravelForwardRoute1(void) {}
void T_NAV_vTravelForwardRoute2(void) {}
void T_NAV_vTravelForwardRoute3(void) {}
void T_NAV_vTravelForwardRoute4(void) {}
void T_NAV_vTravelReverseRoute0(void) {}
void T_NAV_vTravelReverseRoute1(void) {}
void T_NAV_vTravelReverseRoute2(void) {}
void T_NAV_vTravelReverseRoute3(void) {}
void T_NAV_vTravelReverseRoute4(void) {}
void T_NAV_vWipeNav(void) { log_me("navigation: Format Nav Directories not available yet"); }
void T_NAV_vUnRegisterSnapshotPreviewLayer(void) {}
void T_NAV_vUpdateCursorWaypoint(U32 /*nCursorWaypoint*/) {}
void T_NAV_vRemoveTargetNow(void) {}
void T_NAV_vRemoveGridNow(void) {}
void T_NAV_vUnregister_Last_Waypoint_Menu(void) {}
void T_NAV_vUnregister_Last_Saved_Route_Menu(void) {}
void T_NAV_vDeleteRouteMenuInQuickpaneMenu(const ROUTE * /*pRoute*/) {}

// No navigation data: nothing to export, nothing is imported.
void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void) {}
void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void) {}
void T_NAV_DATA_vImportFromMMC(int /*nSlot*/) {}
// Records of older file versions are not repaired yet: they are read as they
// are, so none is noted for rewriting.
void T_NAV_DATA_vFixBadHoldfixIcon(U16 /*u16Slot*/, U8 /*u8FileVersion*/, WAYPOINT * /*pWaypoint*/) {}
void T_NAV_DATA_vRewriteFlaggedWaypoints(WAYPOINT * /*pWaypoints*/) {}
