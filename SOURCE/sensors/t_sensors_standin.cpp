// The temperature and wireless-remote tasks while they are not built: nothing
// is read, so they end at once. The temperature task first says that its
// (empty) set of temperature sources is ready, which the Ethernet task waits
// for.
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "sema_id.h"
#include "sensors/t_sensors.h"

void T_TEMP_vMain(void) {
  L_SEMA_Signal(SEMA_TEMP_INIT);
  L_TASK_Terminate(0);
}
BOOLEAN T_TEMP_bIsSensorPresent(U8) { return FALSE; }
void T_BTREMOTE_vMain(void) { L_TASK_Terminate(0); }
