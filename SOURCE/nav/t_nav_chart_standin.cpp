// The contour chosen for contour following while it is not built: there is
// none to drop when a lake-chart card changes.
#include "nav/t_nav_chart.h"

void T_NAV_KORVEL_vOnShoalmapCardOpen(void) {}
