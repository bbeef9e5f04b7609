// The chart task while it is not built: no lake-chart display to switch, no
// chart layers to refresh.
#include "chart/t_chart.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"

void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bOn) {
  log_me("demo: lake-chart demonstration %s (no chart in this build)", bOn ? "on" : "off");
}

void T_CHART_LAYER_vSetupDatabaseItems(BOOLEAN /*bForce*/) {}

// Its tasks: nothing to run yet, so each ends at once.
void T_CHART_vMain(void) { L_TASK_Terminate(0); }
void T_CHART_INFO_vMain(void) { L_TASK_Terminate(0); }
void T_HTML_vMain(void) { L_TASK_Terminate(0); }
