// The chart view's decorations while they are not built: the scale bar and
// the notices draw nothing; the fast map is done at once.
#include "t_chart_private.h"
#include "t_chart_view.h"

ERRORCODE T_CHART_eRenderFastMap(MAPCONTEXT2* /*pMapContext*/, RESOURCECONTEXT2* /*pResourceContext*/,
                                 NAV_VIEW_INFO* /*pNVI*/, BOOLEAN /*bContinue*/) {
  return CHART_FAST_MAP_DONE;
}
void T_CHART_vRenderChartScale(NAV_VIEW_INFO* /*pNVI*/, S32 /*nXPosition*/, S32 /*nYPosition*/) {}
void T_CHART_vDrawUpperRightStrings(BITMAP* /*pBitmap*/, WINDOW_SPECIFICATION* /*psWindowSpec*/, S32 /*nWindowWidth*/,
                                    const CHART_NOTICES* /*pNotices*/) {}
