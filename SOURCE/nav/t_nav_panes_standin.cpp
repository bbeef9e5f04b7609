// What the navigation menus do not offer yet: the waypoint and route items
// that follow the linked unit (none registered yet).
#include "t_nav_cursor_private.h"
#include "t_nav_neighbours.h"

void T_NAV_vRegisterWaypointAndRouteMenuItems(void) {}
