// The waypoint, route and track manager's calls that other modules make.
#pragma once

// Takes the manager window down when it is up.
void T_NAV_GROUP_vShutdown(void);
