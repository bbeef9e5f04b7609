// Conversions between Mercator metres, map pixels, screen pixels and degrees.
#include <algorithm>

#include "ch2_private.h"

using namespace ch2;

namespace {

// (a * b ± c / 2) / c, the half taken away from zero with the sign of a * b.
S64 s64RoundedRatio(S64 a, S64 b, S64 c) {
  // Division truncates toward zero, so half of c is added with the product's sign: 7 / 2 becomes 8
  // / 2 = 4, and -7 / 2 becomes -8 / 2 = -4. The divisor must not be 0, which the callers test
  // first.
  const S64 product = a * b;
  return (product >= 0 ? product + c / 2 : product - c / 2) / c;
}

S32 s32Clamp(S64 v) { return static_cast<S32>(std::clamp<S64>(v, INT32_MIN, INT32_MAX)); }

// Adds or subtracts in unsigned arithmetic, where overflow wraps, because signed overflow would be
// undefined.
S32 s32Wrapping(S32 a, S32 b, bool bAdd) {
  const U32 r = bAdd ? static_cast<U32>(a) + static_cast<U32>(b) : static_cast<U32>(a) - static_cast<U32>(b);
  return static_cast<S32>(r);
}

// Both edges belong to the map: with a resolution of 1000, pixels 0 and 1000 are both on it.
bool bOnGrid(const MAPHEADER2 &h, const POINT &p) {
  return p.x >= 0 && p.x <= h.slResolutionX && p.y >= 0 && p.y <= h.slResolutionY;
}

}  // namespace

ERRORCODE ch2_MeterToPixel(const MAPCONTEXT2 *pMap, const POINT *pMeters, POINT *pPixel) {
  const MAPHEADER2 &h = pMap->sMapHeader;
  // Copied before the output is cleared, so the caller may pass the same POINT for input and
  // output.
  const POINT m = *pMeters;
  *pPixel = {0, 0};
  if (!InYRange(m.y)) return CH2_ERR_LATITUDE;
  if (!InXRange(m.x)) return CH2_ERR_LONGITUDE;
  const S64 height = MapHeight(h);
  const S64 width = MapWidth(h);
  if (height == 0 || width == 0) return CH2_ERR_RESOLUTION;
  const S64 dy = static_cast<S64>(m.y) - h.slBottomInMercatorMeters;
  S64 dx = static_cast<S64>(m.x) - h.slLeftInMercatorMeters;
  // On a map across the 180th meridian a point beyond the meridian has a smaller x than the left
  // edge, so the plain difference is negative and has to be brought round the globe.
  if (h.slLeftInMercatorMeters > h.slRightInMercatorMeters) dx = nv_AllAround(static_cast<S32>(dx));
  // With 1000 pixels for a height of 4000 metres, a dy of 1001 gives 250.25 and so pixel 250. The
  // result is clamped, not wrapped, so a far point stays on its own side of the map.
  pPixel->y = s32Clamp(s64RoundedRatio(h.slResolutionY, dy, height));
  pPixel->x = s32Clamp(s64RoundedRatio(h.slResolutionX, dx, width));
  // The pixel is kept for a point outside the map too; the remark is the sole difference.
  return bOnGrid(h, *pPixel) ? CH2_OK : CH2_REM_OUTSIDE_MAP;
}

ERRORCODE ch2_PixelToMeter(const MAPCONTEXT2 *pMap, const POINT *pPixel, POINT *pMeters) {
  const MAPHEADER2 &h = pMap->sMapHeader;
  const POINT p = *pPixel;
  // The resolutions are the divisors below, so 0 has to be refused here.
  if (h.slResolutionX <= 0 || h.slResolutionY <= 0) {
    *pMeters = {0, 0};
    return CH2_ERR_RESOLUTION;
  }
  const S64 y = h.slBottomInMercatorMeters + s64RoundedRatio(p.y, MapHeight(h), h.slResolutionY);
  S64 x = h.slLeftInMercatorMeters + s64RoundedRatio(p.x, MapWidth(h), h.slResolutionX);
  // A map across the 180th meridian can lead past the end of the x range; one full turn brings the
  // value back.
  if (x > NV_MAX_X) {
    x -= NV_TURN_X;
  } else if (x < -NV_MAX_X) {
    x += NV_TURN_X;
  }
  *pMeters = {s32Clamp(x), s32Clamp(y)};
  return bOnGrid(h, p) ? CH2_OK : CH2_REM_OUTSIDE_MAP;
}

ERRORCODE ch2_RelativePixels(const MAPCONTEXT2 *pMap, const POINT *pMapPixel, POINT *pScreenPixel) {
  const POINT &org = pMap->sMapView.sPointScreenOrg;
  // The origin is subtracted before the scaling. ch2_AbsolutePixels reverses both the steps and
  // their order: it scales by the negated value and then adds the origin.
  const S32 s = pMap->sMapZoom.iScaling;
  *pScreenPixel = {ShiftDown(s32Wrapping(pMapPixel->x, org.x, false), s),
                   ShiftDown(s32Wrapping(pMapPixel->y, org.y, false), s)};
  return CH2_OK;
}

ERRORCODE ch2_AbsolutePixels(const MAPCONTEXT2 *pMap, const POINT *pScreenPixel, POINT *pMapPixel) {
  const POINT &org = pMap->sMapView.sPointScreenOrg;
  const S32 s = pMap->sMapZoom.iScaling;
  *pMapPixel = {s32Wrapping(ShiftDown(pScreenPixel->x, -s), org.x, true),
                s32Wrapping(ShiftDown(pScreenPixel->y, -s), org.y, true)};
  return CH2_OK;
}

ERRORCODE ch2_GeographicToPixel(const MAPCONTEXT2 *pMap, const GEOGRAPHIC *pGeographic, POINT *pPixel) {
  POINT metres{};
  const ERRORCODE status = nv_GeographicToMeters(&metres, pGeographic);
  // A status of class 0 ends the conversion and leaves *pPixel untouched. Any other status is
  // replaced by that of ch2_MeterToPixel.
  if (CH2_CLASS(status) == 0) return status;
  return ch2_MeterToPixel(pMap, &metres, pPixel);
}

ERRORCODE ch2_DegrToPixel(const MAPCONTEXT2 *pMap, const POSITION *pDegrees, POINT *pPixel) {
  POINT metres{};
  const ERRORCODE status = nv_DegrToMeter(pDegrees, &metres);
  if (CH2_CLASS(status) == 0) return status;
  return ch2_MeterToPixel(pMap, &metres, pPixel);
}

// The output comes before the input pixel here, the reverse of the order in ch2_PixelToDegr.
ERRORCODE ch2_PixelToGeographic(const MAPCONTEXT2 *pMap, GEOGRAPHIC *pGeographic, const POINT *pPixel) {
  POINT metres{};
  const ERRORCODE status = ch2_PixelToMeter(pMap, pPixel, &metres);
  if (CH2_CLASS(status) == 0) return status;
  return nv_MetersToGeographic(&metres, pGeographic);
}

ERRORCODE ch2_PixelToDegr(const MAPCONTEXT2 *pMap, const POINT *pPixel, POSITION *pDegrees) {
  POINT metres{};
  const ERRORCODE status = ch2_PixelToMeter(pMap, pPixel, &metres);
  if (CH2_CLASS(status) == 0) return status;
  return nv_MeterToDegr(&metres, pDegrees);
}
