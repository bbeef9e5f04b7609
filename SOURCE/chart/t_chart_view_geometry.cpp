// The chart view's geometry: the view-record join, centre pixel and border
// widths, auto range and the saved-picture fit.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "chart/t_chart_data.h"
#include "fcid.h"
#include "info/t_info.h"
#include "t_chart_view.h"

namespace {
constexpr S32 kDataBarPixels = 160;
constexpr S32 kFirstScale = 8, kLastScale = 25;

// The zoom level at which a distance fills the pixels: 32 less the whole
// powers of two in pixels (20 fraction bits) per metre.
S32 s32Level(S32 nPixels, S64 nMetres) {
  const U64 v = (static_cast<U64>(std::max(nPixels, 0)) << 20) / static_cast<U64>(std::max<S64>(nMetres, 1));
  if (v < 2) return 32;
  return 32 - (63 - std::countl_zero(v));
}
}  // namespace

namespace {
// The fields the two view records share, copied either way.
template <class TO, class FROM>
void vCopyShared(TO *pTo, const FROM *pFrom) {
  pTo->pBitmap = pFrom->pBitmap;
  pTo->GrContext = pFrom->GrContext;
  pTo->ptBoatMM = pFrom->ptBoatMM;
  pTo->fBoatHeading = pFrom->fBoatHeading;
  pTo->ptCenterMM = pFrom->ptCenterMM;
  pTo->CenterOffset = pFrom->CenterOffset;
  pTo->ptOffsetCenterMM = pFrom->ptOffsetCenterMM;
  pTo->ptCenterRel = pFrom->ptCenterRel;
  pTo->fHeading = pFrom->fHeading;
  pTo->nChartRotation = pFrom->nChartRotation;
  pTo->RotContext = pFrom->RotContext;
  pTo->nChartScale = pFrom->nChartScale;
  pTo->nPixelsPerMMM = pFrom->nPixelsPerMMM;
  pTo->bCursorActive = pFrom->bCursorActive;
  pTo->nWindowWidth = pFrom->nWindowWidth;
  pTo->nWindowHeight = pFrom->nWindowHeight;
}
}  // namespace

void T_CHART_vChartViewOfNav(const NAV_VIEW_INFO *pNVI, CHART_VIEW_INFO *pCVI) { vCopyShared(pCVI, pNVI); }
void T_CHART_vNavViewOfChart(const CHART_VIEW_INFO *pCVI, NAV_VIEW_INFO *pNVI) { vCopyShared(pNVI, pCVI); }

POINT T_CHART_ptChartViewCenterPixel(const WINDOW_LOCATION *pWindow, S32 nBitmapHeight) {
  const S32 nWidth = pWindow->s32ClipRight - pWindow->s32ClipLeft + 1;
  POINT pt{};
  pt.x = pWindow->s32ClipLeft < kDataBarPixels ? (nWidth - kDataBarPixels) / 2 + kDataBarPixels
                                               : pWindow->s32ClipLeft + nWidth / 2;
  pt.y = pWindow->s32ClipBottom + nBitmapHeight / 2;
  s_nBorderPixelsRight = pWindow->s32ClipRight - pt.x + 1;
  s_nBorderPixelsBottom = pt.y;
  s_nBorderPixelsTop = nBitmapHeight - pt.y;
  s_nBorderPixelsLeft = pt.x - pWindow->s32ClipLeft - kDataBarPixels;
  return pt;
}

S32 T_CHART_sGetAutoRangeScale(POINT ptBoatMM, POINT ptWaypointMM, S32 nWidth, S32 nHeight) {
  const S64 dx = std::llabs(static_cast<S64>(ptWaypointMM.x) - ptBoatMM.x);
  const S64 dy = std::llabs(static_cast<S64>(ptWaypointMM.y) - ptBoatMM.y);
  S32 nScale = std::clamp(std::max(s32Level(nWidth, dx), s32Level(nHeight, dy)), kFirstScale, kLastScale);
  // Leave a margin: the destination sits inside the window, not on its edge.
  if (nScale <= 9) return 10;
  if (nScale <= 18) return nScale + 1;
  return nScale;
}

BOOLEAN T_CHART_bSavedPictureFits(const NAV_VIEW_INFO *pSaved, S32 nChartRotation, S32 nChartScale, POINT ptCenterMM) {
  if (T_CHART_nAbsRotationDiff(pSaved->nChartRotation, nChartRotation) > 4) return FALSE;
  if (pSaved->nChartScale != nChartScale) return FALSE;
  // Below a metre per pixel half a pixel rounds to nothing: the same centre
  // still fits.
  const S32 nHalfPixelMM = std::max(((S32{1} << 20) / std::max(pSaved->nPixelsPerMMM, 1)) / 2, 1);
  const S64 dx = static_cast<S64>(ptCenterMM.x) - pSaved->ptCenterMM.x;
  const S64 dy = static_cast<S64>(ptCenterMM.y) - pSaved->ptCenterMM.y;
  return std::llabs(dx) < nHalfPixelMM && std::llabs(dy) < nHalfPixelMM ? TRUE : FALSE;
}

BOOLEAN T_CHART_bInfoColumnShown(void) {
  for (const FOURCHARID id : {FCID("SC50"), FCID("SC51"), FCID("SC52"), FCID("SC53"), FCID("SC54")}) {
    if (T_INFO_bFCIDNonZero(id)) return TRUE;
  }
  return FALSE;
}

S32 T_CHART_nInfoColumnWidth(S32 nMinY, S32 nMaxY) { return T_INFO_nBoxWidth_TrackChartView(nMinY, nMaxY); }
U8 T_CHART_u8Alpha(U32 u32AlphaVector) { return T_INFO_u8ConvertAlphaVector(u32AlphaVector); }
