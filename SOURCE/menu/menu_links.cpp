// Weak defaults of the menu task's neighbours (see menu_links.h).
#include "menu_links.h"

#define MENU_WEAK __attribute__((weak))

// No navigation data: nothing is copied, the caches keep what they hold.
MENU_WEAK void T_NAV_vCopyRoute(U32 /*nIndex*/, ROUTE * /*pRoute*/) {}
MENU_WEAK void T_NAV_vCopyWaypoint(U32 /*index*/, WAYPOINT * /*pWaypoint*/) {}
MENU_WEAK void T_NAV_vCopyWakelineHeader(U32 /*nIndex*/, WAKELINE_HEADER * /*pHeader*/) {}
MENU_WEAK BOOLEAN T_NAV_bGPSDetected(void) { return FALSE; }
MENU_WEAK void T_NAV_vSetNavUINoteWithTimeout(const char *(* /*pMessageText*/)[NUMBER_OF_LANGUAGES], char * /*sParam*/,
                                              S32 /*nUINoteCountdown*/, BOOLEAN /*bParamWyptName*/) {}
MENU_WEAK void T_NAV_GROUP_vShutdown(void) {}

// Which view is a radar view does not depend on a radar being fitted: the full
// radar view, and the right side of the radar-plus-chart view. -3 in either
// argument means the current one. The info overlays ask the same question.
MENU_WEAK BOOLEAN T_RADAR_bIsMyRadarView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
  const SPLIT_WINDOW_TYPE s = eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
  return (v == RADAR_VIEW_PRIORITY || (v == RADAR_PLUS_CHART_VIEW_PRIORITY && s == SPLIT_RIGHT_WINDOW)) ? TRUE : FALSE;
}
// Without a radar tuning is never allowed.
MENU_WEAK void T_RADAR_vHandleManualTune(void) {}
MENU_WEAK BOOLEAN T_RADAR_bHandleTune(void) { return FALSE; }

MENU_WEAK void GUI_vResetReadoutSubMenuStatus(void) {}
