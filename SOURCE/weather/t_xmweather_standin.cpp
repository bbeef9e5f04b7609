// Satellite weather while it is not built: no receiver, no products, so both
// tasks end at once.
#include "LSVC/l_task.h"
#include "weather/t_xmweather.h"

void T_XMWEATHER_vMain(void) { L_TASK_Terminate(0); }
void T_XMWEATHER_DATA_vMain(void) { L_TASK_Terminate(0); }
