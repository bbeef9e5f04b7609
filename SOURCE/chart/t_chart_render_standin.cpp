// The chart rendering while it is not built: no view asks for an image, so
// the one-second tick renders nothing; auto zoom never sees a speed class
// change.
#include "t_chart_private.h"

BOOLEAN T_CHART_bBackgroundRender(FOURCHARID /*ScaleId*/, CHART_TYPE /*eChartType*/, BOOLEAN /*bChartView*/) {
  return FALSE;
}

BOOLEAN T_CHART_bCrossSpeedRange(void) { return FALSE; }
