// The 3-D task's view set up as its pass does it, for the frame tests and
// the frame benchmark: the renderer on 800 x 480, the view looking north from
// a dataset position at a zoom step, the tiles around it chosen.
#pragma once

#include "chart/t_chart_highway.h"
#include "nav/t_nav_overlay.h"
#include "t_chart_3d_frame.h"
#include "t_chart_3d_view.h"
#include "tsdisplay/tsDisplay.h"
#include "DAMLIB/damlib.h"

inline NAV_VIEW_INFO &Chart3DViewAt(S32 nScale, POINT ptCentre) {
  tsDisplay *disp = T_CHART_3D_pDisplay();
  tsDisplay_Init(disp, 800, 480, disp->FrontBuffer, disp->BackBuffer, nullptr);
  NAV_VIEW_INFO &nvi = *T_CHART_3D_pBaseView();
  nvi = NAV_VIEW_INFO{};
  nvi.bPlatinumRender = TRUE;
  nvi.nChartScale = nScale;
  nvi.nWindowWidth = 800;
  nvi.nWindowHeight = 480;
  nvi.ptCenterMM = nvi.ptOffsetCenterMM = ptCentre;
  nvi.u32VerticalExaggeration = 1;
  T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, static_cast<LAYER_ID>(23));
  T_CHART_3D_vUpdate3DView(&nvi);
  T_CHART_3D_vUpdateDamView(&nvi);
  BeginNewRefinement();
  return nvi;
}
