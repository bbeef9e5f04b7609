// The chart information task and the pilot-book page task while they are not
// built: nothing to run yet, so each ends at once.
#include "chart/t_chart.h"
#include "LSVC/l_task.h"

void T_CHART_INFO_vMain(void) { L_TASK_Terminate(0); }
void T_HTML_vMain(void) { L_TASK_Terminate(0); }
