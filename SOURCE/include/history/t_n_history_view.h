// The sonar history's shared state: the sonar windows of the current view
// (which beam each of up to five pictures shows, its column length, its
// scrolling and its depth range in metres, display units and ping samples),
// the settings the history task keeps, and the layout, range and scale
// functions over them. The values below are those at load; the history task,
// its settings and reactions write them.
//
// Lock 28 (RES_S_INFO) guards SonarViewInfo: the functions here do not take
// it, their callers do.
#pragma once

#include <atomic>

#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "history/s_tsu.h"
#include "layer_id.h"
#include "sonar/s_grayscale.h"
#include "types.h"

typedef struct tag_SONAR_WINDOW {
  BEAM Beam;  // 255: unused
  SONAR_HISTORY ScreenHistory;
  BOOLEAN bTriggerTotalScreenUpdate;
  BOOLEAN bManualDepthRange;
  float fUpperDisplayedMetres;
  float fLowerDisplayedMetres;
  U32 u32UpperDigits;
  U32 u32LowerDigits;
  U32 u32UpperSample;
  U32 u32LowerSample;
  U32 u32HistoryHeight;  // the column length; a vertical window's pane width
  U32 u32DepthRangeLookback;
  BOOLEAN bVerticalScroll;
} SONAR_WINDOW;

typedef enum tag_QUAD_LAYOUT : U32 {
  QUAD_LAYOUT_VERTICAL = 0,
  QUAD_LAYOUT_HORIZONTAL = 1,
  QUAD_LAYOUT_3_PANE_FLAT = 2,
  QUAD_LAYOUT_3_PANE_SLANTED = 3,
} QUAD_LAYOUT;

typedef struct tag_SONAR_VIEW_INFO {
  SONAR_WINDOW Window[HISTORY_WINDOWS];
  BEAM RTSBeam;
  U32 u32RTSWidth;
  U32 u32DepthLines;
  U32 u32ZoomLevel;
  U32 u32ChartSpeed;
  POST_PROCESS_MODE BottomView;
  UNIT_TYPE unitsDepth;
  float fMinDepthRangeDifference;
  BOOLEAN bFishID;
  BOOLEAN bColorIntensityBar;
  BOOLEAN bBottomLockZoom;
  float fBottomRange;
  QUAD_LAYOUT eQuadLayout;
} SONAR_VIEW_INFO;

constexpr U32 SIDE_BEAM_LEFT = 1, SIDE_BEAM_RIGHT = 2, SIDE_BEAM_BOTH = 3;

extern SONAR_VIEW_INFO SonarViewInfo;
// The view the windows are set up for (none at load); the view, history and
// processing threads all read it.
extern std::atomic<LAYER_ID> CurrentView;
extern BEAM s_beamSelect;                    // the 2-D beam choice 0, 1, 2 or 4 (1)
extern U32 db_u32SideBeamView;               // SIDE_BEAM_* (both)
extern U32 s_u32UnZoomedWidth;               // the zoom view's unzoomed pane (400)
extern float s_fCurrentDepth;                // the bottom depth, metres (0)
extern U8 s_db_TransducerSelectArray[3];     // 2-D, imaging and third transducer (0)
extern BOOLEAN s_bMSSDeployed;               // the 360 head is deployed
extern BOOLEAN s_bSweepingUsedAsSide;        // the 360 head serves the side images
extern U32 s_u32PVColor;                     // the down-looking palette (0)
extern BOOLEAN s_bTerrainMode;               // contour mode of the side image
extern U32 s_u32ReadBeamPingMask;            // the beams of a recording played back
extern BOOLEAN s_bSonarDoNotDisplayScale;    // a narrow pane draws no lines or scale
extern std::atomic<BOOLEAN> bForceResample;  // the next column is resampled from the store

// ---- Depths --------------------------------------------------------------------------
// The samples (26 us) of the two-way travel to a depth given in display units.
U32 u32CalculateSamples(U32 u32Digits, UNIT_TYPE DisplayUnits);
// The pixel of a depth within a window's range (0 above it, the height below it).
U32 u32DepthToPixel(const SONAR_WINDOW *pSonarWindow, float fDepth, U32 u32ScreenHeight);

// ---- Layout and beams -----------------------------------------------------------------
void vSetupSonarWindows(void);
void vSelectPingMode(void);

// ---- Ranges ---------------------------------------------------------------------------
void vCalculateDisplayedDepthRanges(BOOLEAN bForceRecalculation);
void vSetSplitSonarRange(void);
void vSetSideBeamRange(BOOLEAN bForceRecalculation);
void vAutoSelectLowerDepthRange(void);
// The automatic range's clock (a test sets its own; milliseconds).
extern U32 (*T_N_HISTORY_pfNowMs)(void);

// ---- Drawing --------------------------------------------------------------------------
void vDrawSonarWindow(const BITMAP *pBitmap, const SONAR_WINDOW *pWindow, U32 u32LeftPixel, U32 u32RightPixel,
                      U32 u32Height, UNIT_TYPE unitsDepth, U32 u32DepthLines, BOOLEAN bFishID, BOOLEAN bDrawScale);
void vDrawDepthLines(BITMAP *pBitmap, U32 u32DepthLines, U32 u32LeftPixel, U32 u32RightPixel, U32 u32Height,
                     U32 u32TopOffset, U32 u32UpperDigits, U32 u32LowerDigits);
void vDrawDepthLinesWhite(BITMAP *pBitmap, U32 u32DepthLines, U32 u32LeftPixel, U32 u32RightPixel, U32 u32Height,
                          U32 u32TopOffset, U32 u32UpperDigits, U32 u32LowerDigits);
void vDrawDepthScale(BITMAP *pBitmap, U32 u32RightPixel, U32 u32UpperDigits, U32 u32LowerDigits, U32 u32Height,
                     U32 u32TopOffset, BOOLEAN bManualFlag, BOOLEAN bSuppressDivider);
void T_N_HISTORY_vDrawSonarSimpleOverlay(BITMAP *pBitmap, U32 u32Width, float fLowerDepth, float fUpperDepth,
                                         U32 u32YOffset);
// The label of a depth line given in tenths: "12", "12.5", "0.5".
void T_N_HISTORY_vDepthLabel(U32 u32Tenths, char *pcText, U32 u32Size);
