// The finishing of a render (contour depths, symbols, names and texts over
// the turned image) while it is not built: nothing is added, never
// abandoned and without errors.
#include "lakechart/cl_chart.h"

int SHMPostRotationProcessing(ClInstance * /*instance*/, ClBitmap * /*target*/, ClPalette * /*palette*/, S32 /*cx*/,
                              S32 /*cy*/, double /*scale*/, const ClRenderChartParams & /*params*/, int /*rotation*/,
                              ClAbortCallback /*abort*/, void * /*user*/, int errors[2]) {
  errors[0] = errors[1] = 0;
  return 1;
}
