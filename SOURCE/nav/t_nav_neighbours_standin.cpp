// The neighbours' answers that the cursor, the navigation keys, the marks and
// the chart card menus need before their owners offer them, each as the idle
// neighbour would answer: no weather pane nor its navigation picture; the
// autopilot keeps no copy.
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "sema_id.h"
#include "t_nav_neighbours.h"

BOOLEAN T_NAV_WEATHER_bIsMyWeatherCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
  const SPLIT_WINDOW_TYPE s = eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
  return v == 105 || (v == 106 && s == SPLIT_RIGHT_WINDOW) ? TRUE : FALSE;
}
void T_NAV_WEATHER_vHandleXMWeatherInfo(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
void T_NAV_WEATHER_vRenderWeatherNavOverlay(NAV_VIEW_INFO* /*pNVI*/) {}
