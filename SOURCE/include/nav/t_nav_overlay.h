// The navigation picture over the chart panes: the view geometry every
// navigation drawer receives, the overlay pass the chart view calls last, the
// saved tracks the chart rendering draws into its image, the drawers of
// waypoints, routes, tracks, autopilot tracks, boat, rings, grid and flags,
// the scale-bar table, and the predicates that tell which views show a chart.
// Every drawer runs in the view task's thread.
#pragma once

#include "GRLIB/grlib.h"
#include "database/h_database.h"
#include "gfx_assets/g_icon.h"
#include "graphics/g_bitmap.h"
#include "layer_id.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav_twr.h"
#include "types.h"
#include "view/u_view.h"

// The geometry of the pane being drawn. Positions are Mercator metres; the
// scale nPixelsPerMMM is pixels per metre times 2^20.
typedef struct tag_NAV_VIEW_INFO {
  BITMAP *pBitmap;       // target (origin bottom-left)
  GR_CONTEXT GrContext;  // raster context bound to the target
  POINT ptBoatMM;
  float fBoatHeading;
  POINT ptCenterMM;    // the position shown at CenterOffset
  POINT CenterOffset;  // the reference pixel
  POINT ptOffsetCenterMM;
  POINT ptCenterRel;
  float fHeading;  // perspective views: the direction looked in
  S32 nChartRotation;
  GP_ROTCONTEXT RotContext;
  S32 nWindowWidth;
  S32 nWindowHeight;
  S32 nChartScale;  // zoom step; the scale bars have steps 8 to 25
  S32 nPixelsPerMMM;
  S32 nEyeOffsetMM;
  S32 nHorizonMM;
  POINT ptDataOrigin;
  S32 nNumTiles;
  S32 nClipBottom;
  S32 nClipLeftBottom;
  S32 nClipRightBottom;
  S32 nClipLeftHorizon;
  S32 nClipRightHorizon;
  U32 u32VerticalExaggeration;
  S32 nCenterTile;
  S32 nWaterHeightFixed;
  BOOLEAN bPlatinumRender;
  BOOLEAN bCursorActive;
  float fPixelsPerMM;  // radar panes
} NAV_VIEW_INFO;

// A proximity-flag candidate.
typedef struct tag_WP_NODE {
  float fDistToBoat;
  float fDistToCenter;
  POINT ptWyptMM;
} WP_NODE;
static_assert(sizeof(WP_NODE) == 16);

// One row of a scale-bar table: the labels of one, two and three units, the
// unit's name by language and its ground length in whole metres.
typedef struct tag_SCALE_BAR_LENGTHS {
  const char *sNumber;
  const char *sNumber2;
  const char *sNumber3;
  const char *const (*sUnits)[NUMBER_OF_LANGUAGES];
  U32 nMeters;
} SCALE_BAR_LENGTHS;

// The lowest and highest zoom steps of the scale-bar tables.
constexpr S32 NAV_SCALE_BAR_FIRST_STEP = 8;
constexpr S32 NAV_SCALE_BAR_LAST_STEP = 25;

// The colour-table entry that the colour-by-depth style writes and raster
// colour 28 shows.
constexpr U32 NAV_DEPTH_COLOR_ENTRY = 176;

// ---- The pass ------------------------------------------------------------------------------

// Binds pNVI->GrContext to the bitmap, clipped to the bitmap's window.
void T_NAV_vBindGrContext(NAV_VIEW_INFO *pNVI, BITMAP *pBitmap);
// The overlay of one chart pane, after the chart picture. bLeftPane selects
// the left pane's declutter table; bRenderCursorWaypoint is FALSE on the pane
// of a chart split that is not the active side.
void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane);
// The waypoints over the 360 sonar picture, in the view pNVI describes (radar
// pixels: fPixelsPerMM); bRenderCursorWaypoint is not used.
void T_NAV_vDrawSweepOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane);
// The navigation items over a radar pane (radar pixels: fPixelsPerMM): rings,
// the current route and track, every waypoint (hidden ones too), the
// autopilot's tracks once one has been connected; no saved routes, no boat.
void T_NAV_vDrawRadarOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane);
// Draw functions of the snapshot layers: the thumbnail beside its waypoint
// over the chart, and the whole picture over the screen.
void T_NAV_vDrawPreviewThumbnail(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_NAV_vRenderViewSnapshot(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// An open polyline through positions relative to ptCenterMM, with the pen set
// on the raster context, clipped to the pane's square limit.
void T_NAV_vRenderPolyLineMM(POINT *pptBuffer, S32 nPointCount, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// The metres that 800 pixels cover (the square limit of positions).
S32 T_NAV_nClipLimitMM(const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// A position relative to the pane centre, wrapped across the date line.
POINT T_NAV_ptRelative(const NAV_VIEW_INFO *pNVI, POINT pt);

// ---- Waypoints, routes, tracks, autopilot tracks --------------------------------------------

void T_NAV_vRenderWaypoint(S32 nIndex, WAYPOINT *pWaypoint, NAV_VIEW_INFO *pNVI, S32 s32DeclutterWaypoint,
                           BOOLEAN bRadar, BOOLEAN bCheckDuplicateWaypoint);
void T_NAV_vRenderCursorWaypoint(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vRenderRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vRenderSavedRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar, BOOLEAN bHighlightedRoute);
void T_NAV_vRenderRouteForPopupWindow(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// The weather cursor pane: view 105, or view 106 on the right; the
// navigation picture over the weather view's chart.
BOOLEAN T_NAV_WEATHER_bIsMyWeatherCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
void T_NAV_WEATHER_vRenderWeatherNavOverlay(NAV_VIEW_INFO *pNVI);
// The items the navigation manager lists (NAV_ITEM_UID, ending in
// NAV_NO_ITEM) over its chart preview.
void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO *pNVI, U16 *pTwrItemsToShow);
void T_NAV_vRenderTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, BOOLEAN bCurrentTrack, U32 u32Style, U32 u32Color,
                        BOOLEAN bRadar);
// Every visible saved track near the pane; takes RES_NAV_DATA itself.
void T_NAV_vRenderSavedTracks(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vRenderWakeline(WAKELINE *pWakeline, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar, BOOLEAN bShowStart,
                           BOOLEAN bShowEnd, BOOLEAN bUseMoveCopyStyle);
// Draws the icon centred on the Mercator point *ptAt and leaves the icon's
// corner there; TRUE when it was visible (else *ptAt keeps the relative metres).
BOOLEAN T_NAV_vRenderWakelineIcon(NAV_VIEW_INFO *pNVI, const ICON *pIcon, POINT *ptAt, BOOLEAN bRadar);
void T_NAV_vRenderMoveCopyWakelineOffsetArrow(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// The colour of a colour-by-depth track point (RGB565).
COLOR T_NAV_nColorByDepth(U16 u16DepthCm);

// ---- Boat, projection, heading lines, north indicator ------------------------------------------

void T_NAV_vRenderBoat(NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderHeadingLine(NAV_VIEW_INFO *pNVI, U32 nAPHeading, POINT ptBoat, S32 nBowSpaceLength,
                              U32 u32IPColorIndex);
void T_NAV_vRenderNupArrow(NAV_VIEW_INFO *pNVI);

// ---- Rings, scale bars, flags -------------------------------------------------------------

// The row for a zoom step in the table of the current distance unit; steps
// outside 8 to 25 answer the nearest row.
const SCALE_BAR_LENGTHS *T_NAV_pGetScaleBarLengths(S32 nZoomStep);
void T_NAV_vRenderAlarmLimits(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vRenderWaypointTarget(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vDrawCastingRings(NAV_VIEW_INFO *pNVI, POINT *pt);
// May move pt->x (the flag's pole when it flips).
void T_NAV_vDrawProximityFlag(NAV_VIEW_INFO *pNVI, POINT *pt, float WP_Dist);

// ---- The perspective and 3-D chart views ----------------------------------------------------------
//
// Positions are offsets from ptCenterMM; with bPlatinumRender the 3-D view
// answers visibility, projection and clipping. Both passes take RES_NAV_DATA.

void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO *pNVI);
// The compass posts along the horizon, lettered at the cardinal points.
void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderPerspectivePolyLineMM(POINT *pptBuffer, int nPointCount, NAV_VIEW_INFO *pNVI);
// The legs of the travelled saved route that the current route skips.
void T_NAV_vRenderPerspectiveSkipedLeg(ROUTE *pRoute, NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderPerspectiveTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, U32 bCurrentTrack, U32 u32Style,
                                   U32 u32Color);
void T_NAV_vRenderPerspectiveWakeline(NAV_VIEW_INFO *pNVI, WAKELINE *pWakeline, int nStart, int nEnd, U32 u32Color,
                                      U32 u32Style, BOOLEAN bShowStart, BOOLEAN bShowEnd);
// A pin centred on the absolute position pt when it is visible.
void T_NAV_vRenderPerspectiveWakelineIcon(NAV_VIEW_INFO *pNVI, POINT pt, const ICON *pIcon);
// One AIS target; the caller holds RES_AIS_TARGETS.
void T_NAV_vRenderPerspectiveAis(struct tag_ais_DeviceInfo *pAisInfo, NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderPerspectiveBoat(NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderPerspectiveWaypointTarget(NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderPerspectiveWaypointGrid(NAV_VIEW_INFO *pNVI);

// ---- Which views show a chart (-3 stands for the current view or side) ------------------------

BOOLEAN T_NAV_bIsMyChartPlusChartView(LAYER_ID eView);
BOOLEAN T_NAV_bIsMyChartPlusChartLeftView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID eView);
BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_NAV_bIsMyChartMainView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_NAV_bIsMyChartView(LAYER_ID eView);
BOOLEAN T_NAV_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);

// One AIS target (drawn by the AIS drawer); the caller holds the AIS lock.
struct tag_ais_DeviceInfo;
void T_NAV_vRenderAIS(struct tag_ais_DeviceInfo *pAisInfo, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);

// The waypoint icons received from other units, by icon number.
extern const ICON *const g_NAV_Icons_Remote[72];
// The direction arrows of a move or copy: entry i points (i - 36) x 5 degrees.
extern const ICON *const g_NAV_WklnArrowIcons[73];
