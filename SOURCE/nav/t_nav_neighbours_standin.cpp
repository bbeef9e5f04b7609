// The neighbours' answers that the cursor, the navigation keys, the marks and
// the chart card menus need before their owners offer them, each as the idle
// neighbour would answer: the waypoint editor keeps no share field.
#include "t_nav_neighbours.h"

void T_NAV_EDIT_vResetWyptStateTable(void) {}
