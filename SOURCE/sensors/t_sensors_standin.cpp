// The wireless-remote task while it is not built: it has nothing to read, so
// it ends at once.
#include "LSVC/l_task.h"
#include "sensors/t_sensors.h"

void T_BTREMOTE_vMain(void) { L_TASK_Terminate(0); }
