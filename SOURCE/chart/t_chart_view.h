// The chart view draw function's geometry: the join between the navigation
// overlays' view record and the chart side's, the centre pixel and the image
// border widths of a window, auto range to the destination, and the test that
// tells whether the saved picture still fits the view.
#pragma once

#include "chart/t_chart_orient.h"
#include "nav/t_nav_overlay.h"
#include "types.h"
#include "view/u_view.h"

// The chart side reads the fields both records share; the draw function keeps
// one NAV_VIEW_INFO and hands these copies to the chart calls.
void T_CHART_vChartViewOfNav(const NAV_VIEW_INFO *pNVI, CHART_VIEW_INFO *pCVI);
void T_CHART_vNavViewOfChart(const CHART_VIEW_INFO *pCVI, NAV_VIEW_INFO *pNVI);

// The pixel the view's centre lands on; the data bar's 160 pixels on the left
// of a full-width window are left out. Also sets the border widths the image
// lookup reads.
POINT T_CHART_ptChartViewCenterPixel(const WINDOW_LOCATION *pWindow, S32 nBitmapHeight);

// The scale that shows both the boat and the destination in a window of
// nWidth (without the data bar) by nHeight pixels.
S32 T_CHART_sGetAutoRangeScale(POINT ptBoatMM, POINT ptWaypointMM, S32 nWidth, S32 nHeight);

// The saved picture still fits: rotation within 4 degrees, the same scale and
// the centre less than half a saved pixel away on both axes.
BOOLEAN T_CHART_bSavedPictureFits(const NAV_VIEW_INFO *pSaved, S32 nChartRotation, S32 nChartScale, POINT ptCenterMM);
