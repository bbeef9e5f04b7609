// The chart view's decorations while they are not built: the scale bar
// draws nothing.
#include "t_chart_private.h"
#include "t_chart_view.h"

void T_CHART_vRenderChartScale(NAV_VIEW_INFO* /*pNVI*/, S32 /*nXPosition*/, S32 /*nYPosition*/) {}
