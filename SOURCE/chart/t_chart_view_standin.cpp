// The chart view while the chart itself is not drawn: the pane is plain water,
// and the navigation picture goes over it as it will over the chart. The
// pane's geometry: centred on the boat, or on the cursor while it is active;
// the scale from the pane's zoom step; north up unless the chart orientation
// turns it to the heading.
#include <algorithm>
#include <cmath>

#include "chart/t_chart.h"
#include "database/h_database.h"
#include "graphics/g_box.h"
#include "nav/t_nav_overlay.h"

namespace {

constexpr COLOR WATER = 0xB6DF;
constexpr S32 FIRST_STEP = 8, LAST_STEP = 25;

S32 s32Read(FOURCHARID id, S32 s32Default) {
  S32 s = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(id, &s, &bValid, nullptr) && bValid ? s : s32Default;
}
float fRead(FOURCHARID id, float fDefault) {
  float f = 0.0f;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(id, &f, &bValid, nullptr) && bValid ? f : fDefault;
}
bool bRead(FOURCHARID id) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(id, &b, &bValid, nullptr) && bValid && b;
}

}  // namespace

// Plain water has nothing to declutter.
void T_CHART_vChartDeclutter(void) {}

void T_CHART_vDrawChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  BITMAP pane = *pBitmap;
  pane.s32ClipLeft = w.s32ClipLeft;
  pane.s32ClipRight = w.s32ClipRight;
  pane.s32ClipTop = w.s32ClipTop;
  pane.s32ClipBottom = w.s32ClipBottom;
  POINT corner{w.s32ClipLeft, w.s32ClipBottom};
  const S32 nWidth = w.s32ClipRight - w.s32ClipLeft + 1, nHeight = w.s32ClipTop - w.s32ClipBottom + 1;
  if (nWidth <= 0 || nHeight <= 0) return;
  G_BOX_vDrawFilled(&pane, WATER, &corner, static_cast<U32>(nWidth), static_cast<U32>(nHeight));

  const LAYER_ID eView = psWindowSpec->currentLayer;
  const bool bSplitChart = eView == CHART_PLUS_CHART_VIEW_PRIORITY || eView == SONAR_PPI_PLUS_CHART_VIEW_PRIORITY;
  const bool bLeft = bSplitChart && psWindowSpec->drawWindowType == SPLIT_LEFT_WINDOW;
  const bool bActiveSide = !bSplitChart || psWindowSpec->drawWindowType == psWindowSpec->activeWindow;

  static NAV_VIEW_INFO nvi;
  nvi = NAV_VIEW_INFO{};
  T_NAV_vBindGrContext(&nvi, &pane);
  nvi.ptBoatMM = POINT{s32Read(FCID("ILON"), 0), s32Read(FCID("ILAT"), 0)};
  nvi.fBoatHeading = fRead(FCID("IHDG"), 0.0f);
  nvi.bCursorActive = bRead(FCID("ICAC")) && bActiveSide ? TRUE : FALSE;
  nvi.ptCenterMM = nvi.bCursorActive ? POINT{s32Read(FCID("ICLN"), 0), s32Read(FCID("ICLT"), 0)} : nvi.ptBoatMM;
  nvi.ptOffsetCenterMM = nvi.ptCenterMM;
  nvi.CenterOffset = POINT{w.s32ClipLeft + nWidth / 2, w.s32ClipBottom + nHeight / 2};
  nvi.nWindowWidth = nWidth;
  nvi.nWindowHeight = nHeight;
  nvi.nChartScale = std::clamp<S32>(s32Read(bLeft ? FCID("SNCL") : FCID("SNCS"), 17), FIRST_STEP, LAST_STEP);
  // A scale-bar unit covers some 100 to 250 pixels at every step.
  nvi.nPixelsPerMMM = static_cast<S32>(S64{1} << (33 - nvi.nChartScale));
  nvi.nChartRotation = s32Read(FCID("SCOR"), 0) == 0 ? 0 : static_cast<S32>(std::lrint(nvi.fBoatHeading)) % 360;
  gr_ResetRotationContext(&nvi.RotContext);
  gr_SetRotationAngle(&nvi.RotContext, nvi.nChartRotation);
  H_DATABASE_bUpdateEverythingS32(FCID("ICPM"), nvi.nPixelsPerMMM, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);

  T_NAV_vRenderSavedTracks(&nvi, FALSE);
  T_NAV_vDrawChartOverlay(&nvi, bActiveSide ? TRUE : FALSE, bLeft ? TRUE : FALSE);
}
