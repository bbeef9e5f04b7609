// The perspective ("highway") view's geometry, shared by the view's draw
// function and the 3-D chart task: the eye, the centre pixel, the visible
// wedge and the sky above the horizon.
#pragma once

#include "CHARTLIB/ch2_chart.h"
#include "GRLIB/grlib.h"
#include "chart3d/t_chart_3d.h"
#include "layer_id.h"
#include "nav/t_nav_overlay.h"
#include "types.h"
#include "view/u_view.h"

// The horizon row of the perspective views (pixels from the bottom).
constexpr S32 CHART_HIGHWAY_CENTER_Y = 455;
// The colour-table entry the 3-D view's custom colour is written to.
constexpr U32 CHART_HIGHWAY_CUSTOM_COLOR_ENTRY = 179;

// Fills the view's centre pixel, pixels per metre and eye offset for its
// zoom step and publishes them ('IBCX', 'IBCY', 'IBEO', 'IBPM', 'IBCR').
// The full-screen bird's-eye view centres at 626 while navigating, else at
// 513; a split pane centres between max(left, 160) and its right edge.
void T_CHART_vCalculateHighwayParameters(NAV_VIEW_INFO *pNVI, S32 s32ClipLeft, S32 s32ClipRight, LAYER_ID eView);

// The custom colour of that index in the palette in use, without setting it
// (the 3-D task's clear colour); an unknown index gives entry 179 as it is.
COLOR T_CHART_colHighwayCustomColor(U32 u32ColorIndex);
// Colour-table entry 179 = entry u32ColorIndex (0..7) of the custom table
// that suits the palette 'SPAL' (dark tables for palettes 2 and 3).
void T_CHART_vSetPlatinumHighwayViewCustomColor(U32 u32ColorIndex);

// The range of y for a fixed x (or of x for a fixed y) of the points,
// unrotated metres from the centre, that the view sees: inside the wedge
// with its apex E behind the centre, not more than E/2 behind it and not
// farther than 4E. TRUE when the range is not empty (min < max).
BOOLEAN T_CHART_bPerspectiveLimitsY(S32 nX, S32 *nMinY, S32 *nMaxY, GP_ROTCONTEXT *pRotContext, S32 nEyeOffsetMM);
BOOLEAN T_CHART_bPerspectiveLimitsX(S32 nY, S32 *nMinX, S32 *nMaxX, GP_ROTCONTEXT *pRotContext, S32 nEyeOffsetMM);

// The latitude/longitude grid in perspective (not over the 3-D view); no
// grid at a zoom step the grid tables do not cover.
void T_CHART_vRenderPerspectiveLatLonLines(NAV_VIEW_INFO *pNVI);

// One row of sky: a line from x0 to x1 (inclusive) at row y; the last span
// of a list is the box from y up to the screen's top, full width.
typedef struct tag_HIGHWAY_SKY_SPAN {
  S32 y;
  S32 x0;
  S32 x1;
} HIGHWAY_SKY_SPAN;
constexpr S32 CHART_HIGHWAY_SKY_MAX_SPANS = 2 * 25 + 1;
constexpr S32 CHART_HIGHWAY_SCREEN_TOP = 480;

// The sky's spans for a window from nLeft to nRight (pixels, inclusive)
// centred at nCenterX: the bird's-eye steps (10 rows from 375) or the 3-D
// view's (25 rows from 360). Returns the count written; the last one is the
// box above the rows (its y is its bottom row).
S32 T_CHART_nHighwaySkySpans(S32 nCenterX, S32 nLeft, S32 nRight, BOOLEAN bPlatinum,
                             HIGHWAY_SKY_SPAN (&aSpans)[CHART_HIGHWAY_SKY_MAX_SPANS]);
// Draws those spans in colour-table entry 97.
void T_CHART_vDrawHighwaySky(NAV_VIEW_INFO *pNVI, S32 nLeft, S32 nRight);

// The 2-D decorations over the 3-D view's picture in pNVI->pBitmap: grid
// (none over the 3-D view), sky rows, compass and navigation picture. eView
// is not used.
void T_CHART_vDrawPlatinumHighwayViewOverlay(NAV_VIEW_INFO *pNVI, LAYER_ID eView);

// The outlines of the 3-D dataset's tiles over the perspective view, when
// the map borders ('SCMB') are shown, in the 3-D view's custom colour 4.
void T_CHART_vDrawPlatinumIndicators(NAV_VIEW_INFO *pNVI);
// The same for a given list of tile bounds.
void T_CHART_vDrawTileBorders(NAV_VIEW_INFO *pNVI, const BOX_BOUNDS *pBoxes, S32 nCount);

// The bird's-eye view's draw function: the chart in perspective two zoom
// steps coarser than 'SNBS', the grid, the sky, the compass, the navigation
// picture and the 3-D tile borders; an unchanged view is copied back from
// the saved picture. The chart task is paused while the chart library is
// walked.
void T_CHART_vDrawHighwayView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The perspective land (area fills in colours 26, dry land 25, and points)
// and the coastlines, lines and navaid positions (colour 27) of a chosen map
// context. 0x80000000 when the walk ended (or a chart read failed), else the
// chart library's failure.
ERRORCODE T_CHART_eRenderPerspectiveLand(MAPCONTEXT2 *pMapContext, NAV_VIEW_INFO *pNVI);
ERRORCODE T_CHART_eRenderPerspectiveLandLineAndNavaids(MAPCONTEXT2 *pMapContext, NAV_VIEW_INFO *pNVI,
                                                       BOOLEAN bLandLine, BOOLEAN bNavaids);
