// The map zoom: how many map pixels make a screen pixel, and the view's size.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ch2_private.h"

using namespace ch2;

namespace {

// Derives the zoom part of a map context from a power of two and the screen size, storing the
// scale factor that a later screen resize reuses.
constexpr SINT kDefaultSide = 512;

}  // namespace

ERRORCODE ch2_ClearMapZoom(MAPCONTEXT2 *pMap) {
  std::memset(&pMap->sMapZoom, 0, sizeof pMap->sMapZoom);
  // A factor of zero would make every size that ch2_SetScreenSize computes zero.
  pMap->sMapZoom.fEle = 1.0;
  return CH2_OK;
}

ERRORCODE ch2_SetMapZoom(MAPCONTEXT2 *pMap, const MAPZOOM2 *pZoom) {
  pMap->sMapZoom = *pZoom;
  return CH2_OK;
}

ERRORCODE ch2_GetMapZoom(const MAPCONTEXT2 *pMap, MAPZOOM2 *pZoom) {
  *pZoom = pMap->sMapZoom;
  return CH2_OK;
}

ERRORCODE ch2_CalcMapZoom(MAPCONTEXT2 *pMap, SINT power, SINT width, SINT height) {
  const MAPHEADER2 &h = pMap->sMapHeader;
  MAPZOOM2 &z = pMap->sMapZoom;
  if (width == 0) width = kDefaultSide;
  if (height == 0) height = kDefaultSide;
  // Both resolutions are divisors below; failing here leaves the stored zoom untouched.
  if (h.slResolutionX <= 0 || h.slResolutionY <= 0) return CH2_ERR_RESOLUTION;
  if (power < h.iMaxScale) {
    z.iScaling = power;
    z.fEle = Float(std::ldexp(1.0, power));
    // Power 2 and width 800 give factor 4 and 3200 map pixels; power -1 gives 0.5 and 400.
    z.slGCSizeX = ToInt(width * z.fEle);
    z.slGCSizeY = ToInt(height * z.fEle);
  } else {
    // At the coarsest power the view is the whole 512-pixel map square.
    z.iScaling = h.iMaxScale;
    z.fEle = Float(std::ldexp(1.0, h.iMaxScale));
    z.slGCSizeX = z.slGCSizeY = ToInt(z.fEle * kDefaultSide);
  }
  z.fMmPixX = Float(static_cast<double>(MapWidth(h)) / h.slResolutionX);
  z.fMmPixY = Float(static_cast<double>(MapHeight(h)) / h.slResolutionY);
  z.slMsize = ShiftDown(256, -h.sEnvLim.iMaxOvz);
  z.fCve = Float(h.slLeftInMercatorMeters * kDegPerMeterX);
  z.fCvd = Float(h.slRightInMercatorMeters * kDegPerMeterX);
  // Needs the fMmPixX just computed.
  z.fCvf = Float(z.fMmPixX * kDegPerMeterX);
  // Tests the requested power, not the capped iScaling; with either remark the new zoom is already
  // stored.
  if (power > std::min(h.sEnvLim.iMaxOvz + h.sEnvLim.iMaxScale, h.iMaxScale)) return CH2_REM_ZOOM_ABOVE_LIMIT;
  if (power < 0) return CH2_REM_ZOOM_BELOW_ZERO;
  return CH2_OK;
}

ERRORCODE ch2_SetScreenSize(MAPCONTEXT2 *pMap, SINT width, SINT height) {
  // Sides under 512 are raised to 512, so width 300 at factor 4 gives 2048.
  pMap->sMapZoom.slGCSizeX = ToInt(std::max(width, kDefaultSide) * pMap->sMapZoom.fEle);
  pMap->sMapZoom.slGCSizeY = ToInt(std::max(height, kDefaultSide) * pMap->sMapZoom.fEle);
  return CH2_OK;
}
