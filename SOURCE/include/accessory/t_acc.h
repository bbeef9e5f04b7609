// The accessory bus and gateway link: the barometer task, the accessory
// manager, the accessory bus task and the two gateway link tasks, named by
// the task table.
#pragma once

void T_BAROMETER_vMain(void);
void T_ACC_vMain(void);
void T_ACC_COMM_vMain(void);
void T_GATEWAY_vMain(void);
void T_GATEWAY_NAV_vMain(void);
