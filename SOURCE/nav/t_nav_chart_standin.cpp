// The navigation task's chart menus and chart panes while they are not built:
// no chart items to register, no contour to drop, no chart-plus-chart pane.
#include "nav/t_nav_chart.h"

void T_NAV_vRegisterChartDetailMenuItem(void) {}
void T_NAV_vRegisterLakeList(void) {}
void T_NAV_KORVEL_vOnShoalmapCardOpen(void) {}
BOOLEAN T_NAV_bIsMyChartPlusChartLeftView(LAYER_ID /*eView*/, SPLIT_WINDOW_TYPE /*eSide*/) { return FALSE; }
