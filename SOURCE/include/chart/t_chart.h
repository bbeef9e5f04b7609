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

// TRUE once a chart set-up has completed, FALSE while the chart set is rebuilt.
BOOLEAN T_CHART_bChartsAreLoaded(void);
// TRUE while a detailed rendering runs; TRUE when it has been told to stop.
BOOLEAN T_CHART_bRendering(void);
BOOLEAN T_CHART_bAbortDetailedRender(void);
// The waypoint manager's chart preview on or off.
void T_CHART_vEnableChartInPopupWindow(BOOLEAN bEnable);
// The own-depth-chart folder count of card slot 0 or 1 (0 for any other slot).
U32 T_CHART_vGetDepthloomMask(U32 nDevice);

// Memory carved from the top of the chart-image store (fewer images remain),
// never given back singly; a request reaching below the store's start is a
// fatal error.
void *T_CHART_pvMalloc(U32 nBytes);
// The start of the chart-image store, lent as scratch memory to the internal
// storage updater once the chart task has ended.
void *T_CHART_vpAlloc(void);

// The chart view's draw function (a layer of the view task).
void T_CHART_vDrawChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The chart beneath the satellite-weather view: always north up.
void T_CHART_vDrawWeatherView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The navigation manager's chart preview around a position, with the items
// it lists over it; only while the preview is enabled.
void T_CHART_vDrawChartInPopupWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec,
                                     POINT *pChartCenterPosition, U16 *pTwrItemsToShow);

// The perspective view's geometry at a zoom step: the eye's distance behind
// the reference point, 2^(scale - 6) metres (0 from a shift of 32 on), and
// its pixels per metre times 2^20, 11 << (32 - scale) (0 out of range).
S32 T_CHART_nCalculateHighwayEyeOffsetMM(S32 nScale);
S32 T_CHART_nCalculateHighwayPixelsPerMMM(S32 nScale);

// "Chart Declutter": the chart's temporary declutter (10 s).
void T_CHART_vChartDeclutter(void);

// The chart task's entry in the task table (the chart information task's and
// the pilot-book viewer's are in chart/t_chart_info.h and chart/t_html.h).
void T_CHART_vMain(void);
