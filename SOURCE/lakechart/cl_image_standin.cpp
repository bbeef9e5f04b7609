// The depth-image converter and the finishing of a render while they are not
// built: every render is an empty image of the background colour, never
// abandoned and without errors.
#include <cstring>

#include "lakechart/cl_chart.h"

int ShoalmapToVellacorImage(ClImage * /*image*/, S32 /*cx*/, S32 /*cy*/, double /*scale*/,
                            const ClRenderChartParams & /*params*/, int /*rotation*/, ClAbortCallback /*abort*/,
                            ClInstanceHandle /*instance*/, void * /*user*/, int *dataError) {
  if (dataError != nullptr) *dataError = 0;
  return 1;
}

void BmRotateCopy(const ClImage & /*image*/, ClBitmap *target, int /*rotation*/) {
  std::memset(target->pData, 0, static_cast<size_t>(target->iWidth) * static_cast<size_t>(target->iHeight));
}

int SHMPostRotationProcessing(ClInstance * /*instance*/, ClBitmap * /*target*/, ClPalette * /*palette*/, S32 /*cx*/,
                              S32 /*cy*/, double /*scale*/, const ClRenderChartParams & /*params*/, int /*rotation*/,
                              ClAbortCallback /*abort*/, void * /*user*/, int errors[2]) {
  errors[0] = errors[1] = 0;
  return 1;
}
