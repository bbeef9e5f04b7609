// The chart task's calls that other modules make: the lake-chart
// demonstration display and the chart layers' settings.
#pragma once

#include "types.h"
#include "view/u_view.h"

// The lake-chart demonstration display on (TRUE) or off.
void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bOn);
// The chart layers refresh their items (after a chart profile switch).
void T_CHART_LAYER_vSetupDatabaseItems(BOOLEAN bForce);
// Every chart image is stale: the chart task renders all panes again.
void T_CHART_vReRenderAll(void);

// The chart view's draw function (a layer of the view task).
void T_CHART_vDrawChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// "Chart Declutter": the chart's temporary declutter (10 s).
void T_CHART_vChartDeclutter(void);

// Entries in the task table: the chart task, the chart information task and the pilot-book page
// task.
void T_CHART_vMain(void);
void T_CHART_INFO_vMain(void);
void T_HTML_vMain(void);
