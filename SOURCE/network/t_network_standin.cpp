// The networking tasks not built yet: the NMEA 2000 gateway receiver and the
// accessory firmware push. Their tasks end at once.
#include "LSVC/l_task.h"
#include "network/u_gmsg.h"

void T_ETHBCAST_vMain(void) { L_TASK_Terminate(0); }
void T_ETH_UPDATER_vMain(void) { L_TASK_Terminate(0); }
