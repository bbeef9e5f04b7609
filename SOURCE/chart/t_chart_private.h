// The chart module's own state, shared by the chart task's files and looked
// at by its tests. Flags that the view task's draw functions also read are
// atomic; the tables of the chart set are written only by the chart task
// while s_bChartsAvailable is FALSE.
#pragma once

#include <atomic>

#include "chart/t_chart.h"
#include "CHARTLIB/plt_pres.h"
#include "chart/t_chart_data.h"
#include "chart/t_chart_orient.h"
#include "imagery/iit_toolkit.h"
#include "database/h_database.h"
#include "LSVC/l_timer.h"
#include "view/u_view.h"

// How far the picture in a saved screen copy has come.
typedef enum : S32 {
  SBS_NONE = 0,
  SBS_FAST_IN_PROGRESS = 1,
  SBS_FAST_COMPLETE = 2,
  SBS_PARTIAL_PLUS_FAST_IN_PROGRESS = 3,
  SBS_PARTIAL_PLUS_FAST_COMPLETE = 4,
  SBS_COMPLETE = 5,
} RENDERING_STATE;

typedef enum : S32 {
  CHART_TYPE_MAIN = 0,
  CHART_TYPE_LEFT = 1,
  CHART_TYPE_WEATHER = 2,
  CHART_TYPE_POPUP = 3,
} CHART_TYPE;

typedef enum : U32 {
  PLATINUM_OVERLAY_HIDDEN = 0,
  PLATINUM_OVERLAY_LAND = 1,
  PLATINUM_OVERLAY_LAND_AND_WATER = 2,
} PLATINUM_OVERLAY_STYLE;

typedef enum : U32 {
  PALETTE1 = 1,
  PALETTE2 = 2,  // blue
  PALETTE3 = 3,  // black
  PALETTE4 = 4,
} COLOR_PALETTE_ID;

// The saved-picture state of one chart view kind, written by the chart task
// and read by the view task's draw functions.
typedef struct tag_CHART_BITMAP_STATE {
  std::atomic<BOOLEAN> bInvalidateSavedBitmap{FALSE};
  std::atomic<RENDERING_STATE> eSavedBitmapState{SBS_NONE};
  std::atomic<BOOLEAN> bBitmapUpdateAvailable{FALSE};
} CHART_BITMAP_STATE;

namespace chart {

// ---- Chart task (shared with the view thread) ----
extern std::atomic<BOOLEAN> s_bChartsAvailable;
extern std::atomic<BOOLEAN> s_bInvalidateChartImages;
extern std::atomic<BOOLEAN> s_bAbortDetailedRender;
extern std::atomic<BOOLEAN> s_bDetailedRenderingInProgress;
extern CHART_BITMAP_STATE s_stateMain, s_stateLeft, s_stateXMWeather;
extern TIMER_INFO *s_autozoomblk;
extern std::atomic<BOOLEAN> s_bUpdateAutoZoomScale;
extern TIMER_INFO *s_clkChartDeclutter;
extern std::atomic<BOOLEAN> s_bChartDeclutterEnable;
extern std::atomic<BOOLEAN> s_bHasChartInPopupWindow;
extern POINT s_ChartInPopupWindowCenterMM;
extern std::atomic<BOOLEAN> s_bGrabInstaneousHeading;
extern float s_fGrabInstaneousHeading;
extern std::atomic<LAYER_ID> s_eView, s_ePrevView;

// ---- Chart sources and own-depth-chart layers ----
extern CHART_SELECT_FILE_TYPE s_ChartSelect;
extern BOOLEAN s_bSlotLeftInserted, s_bSlotRightInserted;
extern U32 s_u32DepthloomDevice0TotalFolders, s_u32DepthloomDevice1TotalFolders;
extern int s_nActiveShoalmapDevice;
extern SPLIT_WINDOW_TYPE s_ActiveSide;
extern U32 s_RightCardSlotSelected;
extern U32 s_u32BaseLayeridx, s_u32OverlayLayeridx, s_u32SatelliteMapOption;
extern U8 s_u8DepthloomUserDataAlpha;
extern char sBase_DepthloomPath[8], sOverlay_DepthloomPath[8];
extern U32 s_u32BaseLayeridxR, s_u32OverlayLayeridxR, s_u32SatelliteMapOptionR;
extern U8 s_u8DepthloomUserDataAlphaR;
extern char sBase_DepthloomPathR[8], sOverlay_DepthloomPathR[8];
extern PLATINUM_OVERLAY_STYLE s_eOverlayStyle;
extern BOOLEAN s_bBathyveil;

// ---- Chart set ----
extern S32 s_nNumCharts;
extern RESOURCECONTEXT2 *s_pResourceContext[CHART_LIST_ENTRIES];
extern MAPDIRECTORY2 *s_MapDirectory[CHART_LIST_ENTRIES];
extern S32 *s_nBestChartScale[CHART_LIST_ENTRIES];
extern BPTABLE *g_pBluePagesTable[CHART_LIST_ENTRIES];
extern BPTABLE *g_pBluePagesTable2[CHART_LIST_ENTRIES];
extern BOOLEAN s_bChartDeviceIsRemovable[CHART_LIST_ENTRIES];
extern CHART_SELECT_FILE_TYPE s_eChartSelectFileType[CHART_LIST_ENTRIES];
extern CHARTCONFIG2 s_ChartList[CHART_LIST_ENTRIES];

// Memory for the chart set's tables, carved like T_CHART_pvMalloc, but null
// instead of a fatal error when it would leave no image: the caller leaves
// the file out.
void *pvTryMalloc(U32 nBytes);
// Writes of the module's data-store items.
void vWriteU32(FOURCHARID id, U32 value);
// Marks the three saved bitmaps for invalidation and signals a redraw.
void vRedraw(void);
// Cards, palettes and module state back to their power-on values (tests).
void vResetState(void);
// The palette tables.
extern const COLOR acNavPaletteWhiteBackground[16];
extern const COLOR acNavPaletteBlueBackground[16];
extern const COLOR acNavPaletteBlackBackground[16];
extern const COLOR acCartographyPaletteBlueBackground[48];
extern const COLOR acCartographyPaletteBlackBackground[48];

}  // namespace chart

// The 24 image bitmaps over their slices of the store (once, at task start).
void T_CHART_vCreateChartImages(void);

// ---- Chart task: its functions, driven directly by the tests ----
void T_CHART_vInit(void);
// The start: the mailbox, T_CHART_vInit and the one-second tick.
void T_CHART_vStart(void);
void T_CHART_vHandleMail(BOOLEAN bDetailedRenderInProgress);
void T_CHART_vHandleNewData(const MESSAGE_NEW_DATA *pMsg, BOOLEAN bDetailedRenderInProgress);
void T_CHART_vHandleRunSystem(void);
// One pass of the loop for a semaphore that fired, then the end-of-pass work.
void T_CHART_vServeSemaphore(S32 s32Sema);
void T_CHART_vHandlePaletteChange(COLOR_PALETTE_ID ePalette);
void T_CHART_vCheckAutoZoom(void);
void T_CHART_vChartDeclutterOnTimer(void);
void T_CHART_vOneSecondTick(void);

// ---- Chart settings and sources ----
void T_CHART_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
void T_CHART_vRegisterChartSelectMenuItem(void);
void T_CHART_vCallRegisterChartSelectMenuItem(void);
void T_CHART_vSwitchDualMMC(SPLIT_WINDOW_TYPE CurrentSide);
void T_CHART_vBaseLayerSwitch(U32 BaseLayeridx, char *BaseChartPath, BOOLEAN bRight);
void T_CHART_vOverlaySwitch(U32 BaseLayeridx, U32 OverlayLayeridx, char *BaseChartPath, char *OverlayChartPath,
                            BOOLEAN bRight);
void T_CHART_vResetDepthloomDB(U32 nDevice, BOOLEAN bQuickpane);

// ---- Chart set-up ----
void T_CHART_vLoadLeftOrRightCard(U32 nDevice, U32 DepthloomIndex, BOOLEAN bQuickpane);

// ---- Rendering ----
constexpr S32 CHART_FILL_WORDS = 24576;  // a 1024 x 768 one-bit mask
constexpr S32 CHART_MAX_Y_MM = 15433198;

namespace chart {
// The image being rendered and its view record, read by the layer callbacks.
extern CHART_IMAGE *s_pChartImage;
extern CHART_VIEW_INFO *s_pNVI;
extern GL_POLYFILL s_PolyFill_Chart;
extern U32 s_VSMem_Chart[CHART_FILL_WORDS];
extern U32 s_VSMem_Inverse[CHART_FILL_WORDS];
// How long a pause of the renderer waits for the view thread (ms).
extern S32 s_nPauseTimeoutMs;
// Called at every checkpoint (benchmarks measure the stretches between).
extern void (*s_pfnCheckpointProbe)(void);
// The aerial-photo transparency of the rendering (percent; 100 = no photos).
extern S32 s_nPhotoTransparency;
// Counts every forgetting of the image cache: a failed request is tried
// again once it moved on.
extern U32 s_u32ImageGeneration;
// The photo region reader (the imagery toolkit; tests put a seam here).
extern iitError (*s_pfnReadPhotoRegion)(const char *, ItlImage *, const ItlRect *, const ItlRect *);
// The layer drawer of the layer loop (the chart engine's; tests put a seam
// here to meet the engine's errors, which chart data alone hardly raises).
typedef ERRORCODE (*CHART_LAYER_DRAWER)(PLTK_WINDOWINFO *, MAPCONTEXT2 *, RESOURCECONTEXT2 *, PLT_CONSTDBASE *, BOOL,
                                        PL_DRAW_FLAGS *);
extern CHART_LAYER_DRAWER s_pfnDrawLayer;
void vResetLayerState(void);
void vResetOrientState(void);
void vResetRenderState(void);
// A position moved by (dx, dy): x wrapped across the date line, y held
// within the Mercator limit.
POINT ptWrapped(POINT p, S64 dx, S64 dy);
// Pixels per metre (20 fraction bits) of a chosen map view: the map's rows
// over its height, halved or doubled by the view's zoom.
S64 s64PixelsPerMMMOfMap(const MAPCONTEXT2 &mc);
// A chart file of the chosen chart source ('SCSL'; automatic: all but the
// fishing-chip cards).
bool bPassesSourceFilter(S32 nChartId, U32 u32Source);
// The point-of-sale demonstration runs.
bool bPointOfSale(void);
}  // namespace chart

BOOLEAN T_CHART_bBackgroundRender(U32 nChartScale, CHART_TYPE eChartType, BOOLEAN bChartView);
ERRORCODE T_CHART_eRenderDetailedMap(MAPCONTEXT2 *pMapContext, RESOURCECONTEXT2 *pResourceContext,
                                     CHART_VIEW_INFO *pNVI, BOOLEAN bChartView);
BOOL T_CHART_bCheckpointDetailed(void);
// o over b at alpha (0..256) per RGB565 channel / the same, but 0xF81F
// (the overlay's transparent colour) passes b.
COLOR T_CHART_u16MixPixel(COLOR o, COLOR b, U32 alpha);
COLOR T_CHART_u16BlendPixel(COLOR o, COLOR b, U32 alpha);
void T_CHART_vBlendImages(BITMAP *pOut, const BITMAP *pBase, const BITMAP *pOverlay, U32 alpha);
// The layer-code callbacks and the port icons.
void T_CHART_vLayerCodeCallbackDrawAerialPhotos(void *pChartWinInfo, UCHAR ucLayerCode);
void T_CHART_vLayerCodeCallbackFillUnfilledAreas(void *pChartWinInfo, UCHAR ucLayerCode);
void T_CHART_vLayerCodeCallbackLatLonLines(void *pChartWinInfo, UCHAR ucLayerCode);
void T_CHART_vLayerCodeCallbackHidden(void *pChartWinInfo, UCHAR ucLayerCode);
ERRORCODE T_CHART_eRenderBluePageInfo(CHART_VIEW_INFO *pNVI);
// The map borders and the latitude/longitude grid of the chart view.
void T_CHART_vRenderMapBorders(MAPDIRECTORY2 **pMapDirectory, CHART_VIEW_INFO *pNVI);
void T_CHART_vRenderLatLonLines(CHART_VIEW_INFO *pNVI, BOOLEAN bHasCartography);
