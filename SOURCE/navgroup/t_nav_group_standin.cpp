// The manager while it is not built: its window is never up.
#include "navgroup/t_nav_group.h"

void T_NAV_GROUP_vShutdown(void) {}
