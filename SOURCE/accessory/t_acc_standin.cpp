// The accessory bus and gateway link while they are not built: no bus, no
// accessories, no second unit, so every task ends at once.
#include "LSVC/l_task.h"
#include "accessory/t_acc.h"

void T_BAROMETER_vMain(void) { L_TASK_Terminate(0); }
void T_ACC_vMain(void) { L_TASK_Terminate(0); }
void T_ACC_COMM_vMain(void) { L_TASK_Terminate(0); }
void T_GATEWAY_vMain(void) { L_TASK_Terminate(0); }
void T_GATEWAY_NAV_vMain(void) { L_TASK_Terminate(0); }
