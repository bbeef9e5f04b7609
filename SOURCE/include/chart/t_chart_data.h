// The chart set and the chart images as the chart code sees them: the card
// scan, the chart set-up and its tables, the choice of a map for a view, the
// conversions of a map context, and the cache of 24 rendered chart images.
#pragma once

#include "CHARTLIB/bp_ports.h"
#include "CHARTLIB/ch2_chart.h"
#include "GRLIB/grlib.h"
#include "chartdata/u_chart_cache.h"
#include "graphics/g_bitmap.h"
#include "view/u_view.h"
#include "types.h"

constexpr S32 CHART_LIST_ENTRIES = 472;  // chart files of one chart set at most
constexpr S32 CHART_CARD_FILES = 372;    // files taken from one card at most
constexpr S32 CHART_BUILTIN_MAX = 99;    // built-in charts loaded at most
constexpr S32 CHART_IMAGE_COUNT = 24;    // images of the image cache
constexpr S32 CHART_IMAGE_WIDTH = 1024;
constexpr S32 CHART_IMAGE_HEIGHT = 768;
constexpr U32 CHART_IMAGE_BYTES = CHART_IMAGE_WIDTH * CHART_IMAGE_HEIGHT * sizeof(COLOR);  // 1,572,864
constexpr S32 CHART_WORLD_WIDTH_MM = 40076600;
constexpr S32 CHART_HALF_WORLD_MM = 20038300;
constexpr S32 CHART_MIN_SCALE_SHOWN = 8;         // levels 7 and below show no chart
constexpr ERRORCODE CHART_NO_MAP = 0x10008108u;  // no map serves the view
constexpr S32 RES_CHART_IMAGES = 21;             // lock 21: the image lists and keys

// Which chart source a chart file belongs to (setting 'SCSL').
typedef enum : S32 {
  CHART_SELECT_AUTO = 0,
  CHART_SELECT_INTERNAL = 1,
  CHART_SELECT_BOTTOMCHART = 2,
  CHART_SELECT_BOTTOMFISHNCHIP = 3,
  CHART_SELECT_TOPCHART = 4,
  CHART_SELECT_TOPFISHNCHIP = 5,
} CHART_SELECT_FILE_TYPE;

// ---- Card scan -------------------------------------------------------------------------

// Opens the chart files of both card slots and of the internal storage into
// the chart list (472 entries) and loads the map directories of the chart
// cells; the number of entries used. Called after every chart file was closed.
S32 T_CHART_READB_nInitCharts(CHARTCONFIG2 *pChartList, MAPDIRECTORY2 **ppMapDirectory);
// The slot holds a chart card (a chart-cell file, or a lake-chart card) /
// a Fish'N Chip card (an NV3 file).
BOOLEAN T_CHART_READB_bIsChartCard(U32 u32Slot);
BOOLEAN T_CHART_READB_bIsFishNChipCard(U32 u32Slot);
// The built-in chart files, in the order they are opened (an empty name ends it).
extern const char *const s_NandChartConfig[];

// ---- Chart set-up -------------------------------------------------------------------------

void T_CHART_vSetupCharts(U32 nLanguage, BOOLEAN bQuickpane);
void T_CHART_vReloadCharts(U32 nLanguage, BOOLEAN bQuickpane);
// Gives the whole image store back to the image cache (24 images).
void T_CHART_vFreeAll(void);
// The number of chart files of the chart set.
S32 T_CHART_nNumCharts(void);
// The best (native) scale of map k of chart-list entry j, -1 without one.
S32 T_CHART_nBestChartScale(S32 j, S32 k);
// Port tables of chart-list entry j (the cell's own and its port file's).
BPTABLE *T_CHART_pBluePagesTable(S32 j);
BPTABLE *T_CHART_pBluePagesTable2(S32 j);
// The map context of a position at the current chart scale, and the text
// resources of its chart file; FALSE when no chart serves it.
BOOLEAN T_CHART_bGetCurrentMapContext(CHART_FILETYPE eChartFileType, POINT *pptCenterMM, MAPCONTEXT2 *pMapContext,
                                      RESOURCECONTEXT2 **ppResourceContext);
BOOLEAN T_CHART_bGetResourceContext(RESOURCECONTEXT2 **pResourceContext, SINT nChartId);
BOOLEAN T_CHART_bGetMapDirectory(MAPDIRECTORY2 **pMapDirectory, int nChartId);

// ---- Map choice -----------------------------------------------------------------------------

ERRORCODE T_CHART_eChooseView(CHART_FILETYPE eChartFileType, S32 nChartScale, POINT *pptCenterMM,
                              MAPCONTEXT2 *pMapContext, POINT *pptCenterRel, S32 nAllowedOverzoomLevels,
                              S32 *pnSuitability, BOOLEAN *pbCovered, BOOLEAN bChartView);
void T_CHART_vInitializeMapContext(MAPCONTEXT2 *pMapContext, S32 nSizeX, S32 nSizeY);
void T_CHART_vConvertMMtoRelPixel(MAPCONTEXT2 *pMapContext, POINT *pptMM, POINT *pptRel);
void T_CHART_vConvertRelPixelToMM(MAPCONTEXT2 *pMapContext, POINT *pPoint);
BOOLEAN T_CHART_bIsInsideMap(const MAPHEADER2 *pHeader, const POINT *pPoint);
// A x difference wrapped into -20,038,300 to 20,038,300.
S32 T_CHART_nWrapX(S64 dx);

// ---- Image cache ----------------------------------------------------------------------------

typedef struct chart_image_tag {
  chart_image_tag *pOlder;
  chart_image_tag *pNewer;
  S32 nChartRotation;  // whole degrees; -5 while prepared
  S32 nChartScale;     // 7 while prepared
  BITMAP *pBitmap;
  S32 nPixelsPerMMM;  // 20 fraction bits
  POINT ptCenterRel;
  GP_ROTCONTEXT RotContext;
  MAPCONTEXT2 MapContext;
  S32 nSuitability;
  BOOLEAN bRenderComplete;
  BOOLEAN bChartView;
  char PathID[8];
  U8 DepthloomTransparency;
  U8 Chart_Type;  // 1 the left pane of the chart-plus-chart view, 0 any other
} CHART_IMAGE;

// The visible window of the view being drawn, from its centre to each edge.
extern S32 s_nBorderPixelsLeft, s_nBorderPixelsRight, s_nBorderPixelsBottom, s_nBorderPixelsTop;

// The difference of two rotations folded into 0 to 180 degrees.
S32 T_CHART_nAbsRotationDiff(S32 nRot1, S32 nRot2);
CHART_IMAGE *T_CHART_pGetUnusedChartImage(void);
void T_CHART_vReturnUnusedChartImage(CHART_IMAGE *p);
void T_CHART_vInvalidateChartImages(void);
CHART_IMAGE *T_CHART_pGetChartImage(POINT *pptCenterMM, S32 nChartRotation, S32 nChartScale, POINT *pptCenterRel,
                                    BOOLEAN *pbCovered, BOOLEAN bChartView, BOOLEAN bHasOffset,
                                    const char *ChartPathString, U8 ChartTransparency, U8 Chart_Type);
// TRUE when the existing image serves a view of this scale, rotation and
// centre well enough that rendering the new record is not worth it; the new
// record's map context receives the chosen view, *pnSuitability and
// *pbCoveredByView the choice's suitability and coverage.
BOOLEAN T_CHART_bIsChartImageSuitableAt(S32 nChartScale, S32 nChartRotation, POINT *pptOffsetCenterMM,
                                        POINT *pptCenterRel, CHART_IMAGE *pChartImage, CHART_IMAGE *pExistingChartImage,
                                        S32 *pnSuitability, BOOLEAN *pbCoveredByView, BOOLEAN bCoveredByImage);
// Copies the best image for a view into its bitmap: the source rectangle
// starts at the clip corner shifted by the image point of the view's centre
// minus the centre offset; parts outside the image are background (colour
// entry 100). FALSE when no charts are loaded or no image fits. The image's
// rotation and scale are returned for the view's overlays.
typedef struct tag_CHART_IMAGE_VIEW {
  BITMAP *pBitmap;
  POINT ptOffsetCenterMM;
  POINT CenterOffset;
  POINT ptCenterRel;  // out
  S32 nChartRotation;
  S32 nChartScale;
  S32 nWindowWidth;
  S32 nWindowHeight;
  GP_ROTCONTEXT RotContext;  // out
  S32 nPixelsPerMMM;         // out
} CHART_IMAGE_VIEW;
BOOLEAN T_CHART_bShowChartImage(CHART_IMAGE_VIEW *pView, S32 nClipLeft, S32 nClipBottom, BOOLEAN *pbOverzoom,
                                BOOLEAN *pbCovered, BOOLEAN *pbComplete, BOOLEAN bChartView, BOOLEAN bHasOffset,
                                U32 nLeftPane);
// Copies a saved full-size view bitmap to the screen bitmap within the
// window's columns (one block when the window spans the whole width).
void T_CHART_vCopyBitmap(BITMAP *pBitmapDestination, BITMAP *pBitmapSource, WINDOW_SPECIFICATION *psWindowSpec);
// The images in use and the records' array (tests and the renderer).
S32 T_CHART_nChartImageCount(void);
CHART_IMAGE *T_CHART_pChartImage(S32 i);
