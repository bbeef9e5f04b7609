// The parts not built yet: the waypoint editor's share field only goes to the
// log, and the information page has nothing to reset.
#include "LSVC/l_utils.h"
#include "navinfo/t_nav_alarm.h"

void T_NAV_INFO_vReset(U32 /*u32Priority*/) {}
void T_NAV_EDIT_vUpdateWyptStateTable(void) { log_me("waypoint edit dialog: share field (no dialog yet)"); }
