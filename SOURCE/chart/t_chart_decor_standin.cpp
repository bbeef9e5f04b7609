// The chart view's decorations while they are not built: the map borders
// and the latitude/longitude grid draw nothing.
#include "t_chart_private.h"

void T_CHART_vRenderMapBorders(MAPDIRECTORY2** /*pMapDirectory*/, CHART_VIEW_INFO* /*pNVI*/) {}
void T_CHART_vRenderLatLonLines(CHART_VIEW_INFO* /*pNVI*/, BOOLEAN /*bHasCartography*/) {}
