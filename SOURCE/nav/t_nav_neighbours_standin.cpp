// The neighbours' answers that the cursor, the navigation keys, the marks and
// the chart card menus need before their owners offer them, each as the idle
// neighbour would answer: no weather
// pane nor its navigation picture; a card
// device's folder mask holds bit n for the folder of row n (the two satellite views are never folders);
// the autopilot keeps no copy.
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "sema_id.h"
#include "t_nav_neighbours.h"

namespace {
constexpr U32 ROW_SATELLITE_LAND = 37, ROW_SATELLITE_CONTOUR = 38, FOLDER_ROWS = 32;
}  // namespace

BOOLEAN T_NAV_WEATHER_bIsMyWeatherCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
  const SPLIT_WINDOW_TYPE s = eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
  return v == 105 || (v == 106 && s == SPLIT_RIGHT_WINDOW) ? TRUE : FALSE;
}
void T_NAV_WEATHER_vHandleXMWeatherInfo(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
void T_NAV_WEATHER_vRenderWeatherNavOverlay(NAV_VIEW_INFO* /*pNVI*/) {}

BOOLEAN U_CHART_GENERIC_bIsFolderOnCard(U32 u32Mask, U32 u32Device, U32 u32Row) {
  if (u32Device > 1 || u32Row >= FOLDER_ROWS || u32Row == ROW_SATELLITE_LAND || u32Row == ROW_SATELLITE_CONTOUR)
    return FALSE;
  return (u32Mask >> u32Row) & 1u ? TRUE : FALSE;
}
void T_NAV_EDIT_vResetWyptStateTable(void) {}
