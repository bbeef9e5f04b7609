// The navigation task's chart menus and chart panes while they are not built:
// no chart items to register, no contour to drop.
#include "nav/t_nav_chart.h"

void T_NAV_vRegisterChartDetailMenuItem(void) {}
void T_NAV_vRegisterLakeList(void) {}
void T_NAV_KORVEL_vOnShoalmapCardOpen(void) {}
