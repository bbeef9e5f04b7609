// The accessory tasks and sensors while they are not built: nothing is read
// or driven, so every task ends at once.
#include "LSVC/l_task.h"
#include "sensors/t_sensors.h"

void T_SPEED_vMain(void) { L_TASK_Terminate(0); }
void T_TEMP_vMain(void) { L_TASK_Terminate(0); }
void T_BATTERY_vMain(void) { L_TASK_Terminate(0); }
void T_DOWNRIGGER_vMain(void) { L_TASK_Terminate(0); }
void T_BTREMOTE_vMain(void) { L_TASK_Terminate(0); }
