// What the navigation menus and the snapshot overlays do not offer yet: the
// waypoint and route items that follow the linked unit (none registered yet)
// and the full-screen snapshot flag (never set yet).
#include "t_nav_cursor_private.h"
#include "t_nav_neighbours.h"

std::atomic<BOOLEAN> navtask::s_bSnapshotPreviewImage{FALSE};

void T_NAV_vRegisterWaypointAndRouteMenuItems(void) {}
