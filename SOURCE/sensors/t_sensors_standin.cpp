// What the unit's task table runs as the water-temperature task for now: it
// reads nothing and ends at once, after saying that its (empty) set of
// temperature sources is ready, which the Ethernet task waits for. The task
// itself (T_TEMP_vMain) is built; running it puts the water temperature on
// the screens, whose expected pictures were drawn without one and have to be
// redrawn before the table names it.
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "sema_id.h"
#include "sensors/t_sensors.h"

void T_TEMP_vMainIdle(void) {
  L_SEMA_Signal(SEMA_TEMP_INIT);
  L_TASK_Terminate(0);
}
