// The networking task not built yet: the accessory firmware push. Its task
// ends at once.
#include "LSVC/l_task.h"
#include "network/u_gmsg.h"

void T_ETH_UPDATER_vMain(void) { L_TASK_Terminate(0); }
