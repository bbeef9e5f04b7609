// The map view (which part of the map an image shows), the chart view (the
// same in card-grid units), and tests of points and segments against the view.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ch2_private.h"

using namespace ch2;

namespace {

// Places the visible rectangle on the map and keeps it in the map context as pixels, Mercator
// coordinates and grid values. ch2_CalcMapView needs the map header and the zoom to be set, and
// ch2_CalcChartView needs the origin and range which that call stores. The point, segment and line
// tests use only the pixel corners, which already lie inside the border.
constexpr S32 kAcrossMeridianX = 20038299;

// The origin of the view on one axis: the centre less half the view, kept on the map.
S32 s32Origin(S32 centre, S32 size, S32 resolution, bool *pbLimited) {
  // On a map of 1000 with a view of 400 the origin may run from 0 to 600: centre 100 wants -100
  // and gets 0, centre 900 wants 700 and gets 600. A view larger than the map starts at 0. The
  // flag is only ever raised, so both axes can share it.
  const S64 lowest = 0, highest = std::max<S64>(static_cast<S64>(resolution) - size, 0);
  const S64 wanted = static_cast<S64>(centre) - size / 2;
  const S64 origin = std::clamp(wanted, lowest, highest);
  if (origin != wanted) *pbLimited = true;
  return static_cast<S32>(origin);
}

// Holds the sum at the ends of the 32-bit range instead of letting it wrap.
S32 s32Add(S32 a, S64 b) { return static_cast<S32>(std::clamp<S64>(a + b, INT32_MIN, INT32_MAX)); }

// The middle of two Mercator coordinates of the view's corners: 0 when they
// lie on both sides of 0.
S32 s32MiddleY(S32 bottom, S32 top) {
  return ((bottom >= 0) == (top >= 0)) ? static_cast<S32>((static_cast<S64>(bottom) + top) / 2) : 0;
}
S32 s32MiddleX(S32 left, S32 right) {
  if ((left >= 0) == (right >= 0)) return static_cast<S32>((static_cast<S64>(left) + right) / 2);
  // With left at 19000000 and right at -19000000 the plain mean would be 0, on the far side of the
  // earth.
  return left < 0 ? 0 : kAcrossMeridianX;  // a view across the 180th meridian
}

}  // namespace

ERRORCODE ch2_ClearMapView(MAPCONTEXT2 *pMap) {
  std::memset(&pMap->sMapView, 0, sizeof pMap->sMapView);
  return CH2_OK;
}

ERRORCODE ch2_SetMapView(MAPCONTEXT2 *pMap, const MAPVIEW2 *pView) {
  pMap->sMapView = *pView;
  return CH2_OK;
}

ERRORCODE ch2_GetMapView(const MAPCONTEXT2 *pMap, MAPVIEW2 *pView) {
  *pView = pMap->sMapView;
  return CH2_OK;
}

// The two results differ: *pbInside is 1 only if the view could be centred without shifting, while
// the return value tells whether the centre itself is on the map. Centre 10 on a map of 1000 with
// a view of 400 gives 0 on that axis, yet counts as on the map.
ERRORCODE ch2_CalcMapView(MAPCONTEXT2 *pMap, const POINT *pCentre, SINT border, BOOL *pbInside) {
  const MAPHEADER2 &h = pMap->sMapHeader;
  const MAPZOOM2 &z = pMap->sMapZoom;
  MAPVIEW2 &v = pMap->sMapView;
  POINT origin{0, 0};
  *pbInside = 0;
  // At the map's largest scale value the centre is not used: the origin stays at 0,0 and *pbInside
  // at 0.
  if (z.iScaling != h.iMaxScale) {
    bool bLimited = false;
    origin.x = s32Origin(pCentre->x, z.slGCSizeX, h.slResolutionX, &bLimited);
    origin.y = s32Origin(pCentre->y, z.slGCSizeY, h.slResolutionY, &bLimited);
    *pbInside = bLimited ? 0 : 1;
  }
  v.sPointScreenOrg = origin;
  v.fRange = Float(h.fMinField * z.fEle * kRangeFactor);
  v.sPointMiddle = {s32Add(origin.x, z.slGCSizeX / 2), s32Add(origin.y, z.slGCSizeY / 2)};
  // The border is scaled by fEle and taken off all four sides: 10 with an fEle of 4 moves each
  // edge in by 40.
  const S32 bp = ToInt(border * z.fEle);
  v.sPointLeftBottom = {s32Add(origin.x, bp), s32Add(origin.y, bp)};
  v.sPointRightTop = {s32Add(origin.x, static_cast<S64>(z.slGCSizeX) - bp),
                      s32Add(origin.y, static_cast<S64>(z.slGCSizeY) - bp)};
  // Needs the pixel corners set above. If a conversion fails, the pixel fields are already new but
  // the grid fields are still the old ones.
  ERRORCODE status = ch2_PixelToMeter(pMap, &v.sPointLeftBottom, &v.sLeftBottomInMM);
  if (CH2_CLASS(status) == 0) return status;
  status = ch2_PixelToMeter(pMap, &v.sPointRightTop, &v.sRightTopInMM);
  if (CH2_CLASS(status) == 0) return status;

  v.fGridStep = ch2_RoundGridStep(v.fRange);
  const POINT middle{s32MiddleX(v.sLeftBottomInMM.x, v.sRightTopInMM.x),
                     s32MiddleY(v.sLeftBottomInMM.y, v.sRightTopInMM.y)};
  status = nv_MeterToDegr(&middle, &v.sGridMiddle);
  if (CH2_CLASS(status) == 0) return status;
  // Has to come before the rounding, which overwrites the latitude in degrees.
  nv_DistCorrection(v.sGridMiddle.lat, &v.fGridKlat);
  // From here on sGridMiddle holds minutes, rounded down to a multiple of the grid step: 10.26
  // degrees is 615.6 minutes, which a step of 5 makes 615. Below zero it goes away from zero:
  // -615.6 becomes -620.
  v.sGridMiddle.lat = std::floor(60.0 * v.sGridMiddle.lat / v.fGridStep) * v.fGridStep;
  v.sGridMiddle.lon = std::floor(60.0 * v.sGridMiddle.lon / v.fGridStep) * v.fGridStep;

  const bool bCentreOnMap =
      pCentre->x >= 0 && pCentre->x <= h.slResolutionX && pCentre->y >= 0 && pCentre->y <= h.slResolutionY;
  return bCentreOnMap ? CH2_OK : CH2_REM_OUTSIDE_MAP;
}

ERRORCODE ch2_ClearChartView(MAPCONTEXT2 *pMap) {
  std::memset(&pMap->sChartView, 0, sizeof pMap->sChartView);
  return CH2_OK;
}

// Takes back the factor by which ch2_ReadMapHeader enlarged the grid: with o at 2, a width of 1024
// becomes 256.
ERRORCODE ch2_CalcChartView(MAPCONTEXT2 *pMap) {
  const S32 o = pMap->sMapHeader.sEnvLim.iMaxOvz;
  const MAPZOOM2 &z = pMap->sMapZoom;
  CHARTVIEW2 &c = pMap->sChartView;
  c.iScaling = z.iScaling - o;
  c.ulViewOrigX = static_cast<UINT32>(ShiftDown(pMap->sMapView.sPointScreenOrg.x, o));
  c.ulViewOrigY = static_cast<UINT32>(ShiftDown(pMap->sMapView.sPointScreenOrg.y, o));
  c.ulViewSizeX = static_cast<UINT32>(ShiftDown(z.slGCSizeX, o));
  c.ulViewSizeY = static_cast<UINT32>(ShiftDown(z.slGCSizeY, o));
  // Adding 0.5 before the floor rounds to the nearest power of two: a range of 10 gives 3 + 3 = 6,
  // a range of 12 gives 4 + 3 = 7.
  c.iZoomLevel = s32Add(FloorToInt(0.5 + std::log2(pMap->sMapView.fRange)), 3);
  return CH2_OK;
}

// Points on the edge are inside. A positive margin narrows the view and a negative one widens it.
ERRORCODE ch2_IsPointInsideView(const MAPCONTEXT2 *pMap, const POINT *pPoint, SINT margin, BOOL *pbInside) {
  const MAPVIEW2 &v = pMap->sMapView;
  const S64 x = pPoint->x, y = pPoint->y;
  *pbInside =
      (x >= static_cast<S64>(v.sPointLeftBottom.x) + margin && x <= static_cast<S64>(v.sPointRightTop.x) - margin &&
       y >= static_cast<S64>(v.sPointLeftBottom.y) + margin && y <= static_cast<S64>(v.sPointRightTop.y) - margin)
          ? 1
          : 0;
  return CH2_OK;
}

// Reports 1 only if both ends lie beyond the same edge, so 0 means "may cross". In a view of 0 to
// 100, the segment from (-50,90) to (50,200) passes the corner outside and still gives 0.
ERRORCODE ch2_IsSegmentOutsideView(const MAPCONTEXT2 *pMap, const POINT *pA, const POINT *pB, SINT margin,
                                   BOOL *pbOutside) {
  const MAPVIEW2 &v = pMap->sMapView;
  const S64 left = static_cast<S64>(v.sPointLeftBottom.x) + margin;
  const S64 right = static_cast<S64>(v.sPointRightTop.x) - margin;
  const S64 bottom = static_cast<S64>(v.sPointLeftBottom.y) + margin;
  const S64 top = static_cast<S64>(v.sPointRightTop.y) - margin;
  *pbOutside = ((pA->x < left && pB->x < left) || (pA->x > right && pB->x > right) ||
                (pA->y < bottom && pB->y < bottom) || (pA->y > top && pB->y > top))
                   ? 1
                   : 0;
  return CH2_OK;
}

// Tries the left, right, bottom and top edges in turn for the line y = slope * x + intercept,
// which must cross the view. In a view of 0 to 100, y = x + 50 meets the left edge at (0,50),
// misses right and bottom, and gets (50,100) on top.
ERRORCODE ch2_ViewIntersection(const MAPCONTEXT2 *pMap, DOUBLE slope, DOUBLE intercept, POINT *pFirst, POINT *pSecond) {
  const MAPVIEW2 &v = pMap->sMapView;
  const double left = v.sPointLeftBottom.x, right = v.sPointRightTop.x;
  const double bottom = v.sPointLeftBottom.y, top = v.sPointRightTop.y;
  int found = 0;
  // Steeper lines skip the side edges and take both points from the bottom and top.
  if (std::fabs(slope) < 5729.577893) {
    const double yLeft = intercept + slope * left;
    if (yLeft >= bottom && yLeft <= top) {
      *pFirst = {ToInt(left), ToInt(yLeft)};
      found = 1;
    }
    const double yRight = intercept + slope * right;
    if (yRight >= bottom && yRight <= top) {
      if (found == 1) {
        *pSecond = {ToInt(right), ToInt(yRight)};
        return CH2_OK;
      }
      *pFirst = {ToInt(right), ToInt(yRight)};
      found = 1;
    }
  }
  // A level line never meets the bottom or top at a single point, and the division needs a slope.
  // The top is not tested: it is the only edge left for the second point.
  if (slope != 0.0) {
    const double xBottom = (bottom - intercept) / slope;
    if (xBottom >= left && xBottom <= right) {
      if (found == 1) {
        *pSecond = {ToInt(xBottom), ToInt(bottom)};
        return CH2_OK;
      }
      *pFirst = {ToInt(xBottom), ToInt(bottom)};
    }
    *pSecond = {ToInt((top - intercept) / slope), ToInt(top)};
  }
  return CH2_OK;
}
