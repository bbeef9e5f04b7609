// Placing chart-view pixels on the chart image: moved from the centre of
// rotation to where it lies in the image, and turned about it when the chart
// is rotated by a whole degree or more.
#include <algorithm>
#include <cmath>

#include "pl_private.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308;

// The rotation in whole degrees, truncated (0 without a context).
S32 s32WholeDegrees(const GP_ROTCONTEXT *rot) {
  if (rot == nullptr || !std::isfinite(rot->AngleRad)) return 0;
  return static_cast<S32>(std::trunc(rot->AngleRad * kDegreesPerRadian));
}

S32 s32Add(S64 a, S64 b) { return static_cast<S32>(std::clamp<S64>(a + b, INT32_MIN, INT32_MAX)); }

// Places count points of x, y at (x[i * stride], y[i * stride]).
ERRORCODE ePlace(PLTK_WINDOWINFO *wl, GP_ROTCONTEXT *rot, S32 *xs, S32 *ys, S32 stride, S32 count, BOOL rotate) {
  if (count <= 0) return CH2_OK;
  const POINT rel = wl->ptrCenterRel != nullptr ? *wl->ptrCenterRel : POINT{0, 0};
  const POINT pix = wl->ptrCenterPixel != nullptr ? *wl->ptrCenterPixel : POINT{0, 0};
  const S32 degrees = s32WholeDegrees(rot);
  if (degrees == 0 && rel.x == pix.x && rel.y == pix.y) return CH2_OK;
  const bool bTurn = degrees != 0 && rotate;
  for (S32 i = 0; i < count; ++i) {
    S32 &x = xs[static_cast<ptrdiff_t>(i) * stride];
    S32 &y = ys[static_cast<ptrdiff_t>(i) * stride];
    S32 dx = s32Add(x, -S64{rel.x}), dy = s32Add(y, -S64{rel.y});
    if (bTurn) {
      const ERRORCODE status = gr_RotatePoint(rot, dx, dy, &dx, &dy);
      if (CH2_CLASS(status) == 0) return status;
    }
    x = s32Add(dx, pix.x);
    y = s32Add(dy, pix.y);
  }
  return CH2_OK;
}

}  // namespace

ERRORCODE pl::ePlaceBuffer(PLTK_WINDOWINFO *wl, S32 *pairs, S32 count) {
  return ePlace(wl, wl->ptrRotContext, pairs, pairs + 1, 2, count, TRUE);
}

ERRORCODE plr_RotateVectorialData(PLTK_WINDOWINFO *wl, GP_ROTCONTEXT *rot, POINT *points, S32 count, BOOL rotate) {
  if (count <= 0) return CH2_OK;
  for (S32 i = 0; i < count; ++i) {
    const ERRORCODE status = ePlace(wl, rot, &points[i].x, &points[i].y, 0, 1, rotate);
    if (CH2_CLASS(status) == 0) return status;
  }
  return CH2_OK;
}

ERRORCODE plr_RotatePointOnChartArea(PLTK_WINDOWINFO *wl, POINT *in, BOOL rotate, POINT *out) {
  *out = *in;
  return ePlace(wl, wl->ptrRotContext, &out->x, &out->y, 0, 1, rotate);
}
