// The pilot-book page task while it is not built: nothing to run yet, so it
// ends at once.
#include "chart/t_chart.h"
#include "LSVC/l_task.h"

void T_HTML_vMain(void) { L_TASK_Terminate(0); }
