// The chart view draw function's geometry: the join between the navigation
// overlays' view record and the chart side's, the centre pixel and the image
// border widths of a window, auto range to the destination, and the test that
// tells whether the saved picture still fits the view.
#pragma once

#include "CHARTLIB/ch2_chart.h"
#include "CHARTLIB/nv_math.h"
#include "gfx_assets/g_fonts.h"
#include "nav/u_datum.h"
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

// The chart view shows its column of data boxes on the left; its width over
// a stretch of rows; the transparency of an alpha vector in the current
// palette. (The data boxes' header and the chart's private one do not mix.)
BOOLEAN T_CHART_bInfoColumnShown(void);
S32 T_CHART_nInfoColumnWidth(S32 nMinY, S32 nMaxY);
U8 T_CHART_u8Alpha(U32 u32AlphaVector);

// The scale that shows both the boat and the destination in a window of
// nWidth (without the data bar) by nHeight pixels.
S32 T_CHART_sGetAutoRangeScale(POINT ptBoatMM, POINT ptWaypointMM, S32 nWidth, S32 nHeight);

// The saved picture still fits: rotation within 4 degrees, the same scale and
// the centre less than half a saved pixel away on both axes.
BOOLEAN T_CHART_bSavedPictureFits(const NAV_VIEW_INFO *pSaved, S32 nChartRotation, S32 nChartScale, POINT ptCenterMM);

// Where a fast map's walk stands between two calls.
struct CHART_FAST_MAP_RESUME {
  enum PHASE : S32 { NEXT_LAYER = 0, NEXT_FEATURE = 1, IN_FEATURE = 2, DONE = 3 };
  PHASE ePhase = NEXT_LAYER;
  BOOLEAN bFirstLayer = TRUE;
  BOOLEAN bChecked = FALSE;  // the budget was looked at before this stretch
  LAYERCONTEXT2 layer{};
  FEATURECONTEXT2 feature{};
  VECTORCONTEXT2 vector{};
  U32 u32Vectors = 0;
  U64 u64StartMs = 0;
};

// What one chart draw function keeps between drawings: the view of the saved
// picture, what that picture showed, the window width it was drawn for, the
// pause it asked of the chart task and its fast map's context.
struct CHART_DRAW_STATICS {
  NAV_VIEW_INFO s_NVI;
  BOOLEAN s_bOverzoom;
  BOOLEAN s_bNoChart;
  S32 s_nWindowWidth;
  BOOLEAN s_bChartTaskSleeping;
  MAPCONTEXT2 s_FastMapContext;
  CHART_FAST_MAP_RESUME s_FastMapResume;
};

// The upper-right notices of a chart pane: map offset, chart availability
// and over-zoom (each a text table or null).
struct CHART_NOTICES {
  const char *const *apText[3];
};

// ---- The decorations drawn around or instead of a cached image ----------------------------

// The boat's position and heading; FALSE when there is none to place a chart
// by. The GPS state it last reported, and the notice it shows on a change
// (a seam for the tests).
BOOLEAN T_CHART_bCheckErrorConditions(S32 *pnBoatLat, S32 *pnBoatLon, float *pfBoatHeading);
constexpr S32 GPS_STATE_UNKNOWN = 0, GPS_STATE_NO_RECEIVER = 1, GPS_STATE_NO_FIX = 2, GPS_STATE_GOOD = 3;
namespace chart {
extern S32 s_GPSState;
extern void (*s_pfnShowNavError)(const char *(*)[NUMBER_OF_LANGUAGES]);
}  // namespace chart
// The coastline-only map in slices: 0x80000000 done, 0x8100 stopped (call
// again with bContinue TRUE), small chart-library statuses passed through.
constexpr ERRORCODE CHART_FAST_MAP_DONE = static_cast<ERRORCODE>(0x80000000u);
constexpr ERRORCODE CHART_FAST_MAP_STOPPED = 0x8100;
// The walk's place is kept in the caller's resume state; the clock is a seam
// for the tests.
ERRORCODE T_CHART_eRenderFastMap(MAPCONTEXT2 *pMapContext, RESOURCECONTEXT2 *pResourceContext, NAV_VIEW_INFO *pNVI,
                                 BOOLEAN bContinue, CHART_FAST_MAP_RESUME *pResume);
namespace chart {
extern U64 (*s_pfnFastMapClockMs)(void);
}  // namespace chart
// The scale bar, upright, centred on nYPosition, its label right of it; the
// bar's length in pixels for a ground length.
void T_CHART_vRenderChartScale(NAV_VIEW_INFO *pNVI, S32 nXPosition, S32 nYPosition, const FONT_DEF *pFont);
S32 T_CHART_nScaleBarPixels(const NAV_VIEW_INFO *pNVI, U32 u32Metres);
void T_CHART_vDrawUpperRightStrings(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, S32 nWindowWidth,
                                    const CHART_NOTICES *pNotices);

// The latitude/longitude grid's step at the chart scale (degrees; 0 outside
// the scales 8 to 25), the half side of the square the view's lines reach
// (metres), and one parallel and meridian of the grid (TRUE when either was
// drawn).
double T_CHART_dLatLonStep(S32 nChartScale, BOOLEAN bHasCartography);
S32 T_CHART_nViewLimitMM(const CHART_VIEW_INFO *pNVI);
BOOLEAN T_CHART_bRenderLatLonPair(CHART_VIEW_INFO *pNVI, POSITION posStep, S32 nLimitsMM, DATUM_PLANE Datum);
// The grid line's colour for its value in degrees (whole degree, minute, other).
S32 T_CHART_s32LatLonLineColour(double dDegrees);

// ---- The draw functions ------------------------------------------------------------------

// The pane's auto-zoom scale once the speed settled in a new range.
void T_CHART_vUpdateAutoZoomScale(BOOLEAN bLeftPane);
// The chart panes' draw function, its statics and the notices of its last
// drawing (tests look at them).
void T_CHART_vDrawChartPane(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The chart pane drawn up to the right edge u32Width, with a separator bar
// at its left edge from row u32Height up.
void T_CHART_vDrawChartOverlay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, U32 u32Width, U32 u32Height);
namespace chart {
extern CHART_DRAW_STATICS s_drawChartView, s_drawPopup, s_drawWeather, s_drawHighway;
// Called while the bird's-eye view uses the chart library (tests look there).
extern void (*s_pfnHighwayChartProbe)(void);
extern CHART_NOTICES s_noticesChartView, s_noticesPopup, s_noticesWeather;
extern BITMAP s_SavedBuffer;
void vResetViewState(void);
// The bird's-eye view's saved state forgotten.
void vResetHighwayState(void);
// The chart task asked to stop at its next checkpoint while a draw function
// uses the chart library, and released again.
void vPauseChartTask(CHART_DRAW_STATICS &st);
void vResumeChartTask(CHART_DRAW_STATICS &st);
// The window filled with one colour-table entry.
void vFillWindow(BITMAP *pBitmap, const WINDOW_LOCATION &w, U32 u32Entry);
// The view's centre: the cursor while the pane carries it and it is up with
// its position and heading (idHeading), else the boat.
void vCentre(NAV_VIEW_INFO &nvi, bool bCursorPane, FOURCHARID idHeading);
}  // namespace chart
