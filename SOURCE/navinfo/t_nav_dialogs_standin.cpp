// The parts not built yet: the waypoint editor's share field only goes to the
// log.
#include "LSVC/l_utils.h"
#include "navinfo/t_nav_alarm.h"

void T_NAV_EDIT_vUpdateWyptStateTable(void) { log_me("waypoint edit dialog: share field (no dialog yet)"); }
