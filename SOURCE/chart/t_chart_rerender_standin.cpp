// The chart images while the chart task is not built: there are none to
// render again.
#include "chart/t_chart.h"

void T_CHART_vReRenderAll(void) {}
