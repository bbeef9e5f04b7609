// The sonar history's pictures and column stores: the rings of pixel columns
// that the scrolling pictures are kept in, each beam's display state, and the
// store of the last 820 uncoloured columns of each receive beam 0-3 from which
// a picture can be redrawn.
#pragma once

#include <atomic>

#include "graphics/g_bitmap.h"
#include "sonar/s_sonar.h"
#include "types.h"

// Locks: the five history rings, the column stores (recursive; taken before
// the accumulators' locks), the sonar windows.
constexpr RESOURCE RES_HISTORY = 4;
constexpr RESOURCE RES_TSU = 27;
constexpr RESOURCE RES_S_INFO = 28;

constexpr U32 HISTORY_WINDOWS = 5;
constexpr U32 HISTORY_BITMAP_WIDTH = 820, HISTORY_BITMAP_HEIGHT = 480;
constexpr U32 HISTORY_BUFFER_WORDS = HISTORY_BITMAP_WIDTH * HISTORY_BITMAP_HEIGHT / 2;
constexpr U32 TSU_COLUMNS = 820;
constexpr U32 TSU_DATA_LENGTH = 2048;
// Beams with a display state: 0-3 receive pings, 4 and 5 are the combined
// 2-D and down-looking pictures.
constexpr U32 DISPLAY_BEAMS = 6;

typedef enum tag_HEADING_SOURCE : U32 {
  HEADING_SOURCE_NO_DATA = 0,
  HEADING_SOURCE_GPS = 1,
  HEADING_SOURCE_COMPASS = 2,
} HEADING_SOURCE;

// One stored column.
typedef struct tag_TSU_STORE_COLUMN {
  U8 u8SampleFactor;      // the decimation of the stored samples, at least 1
  U32 u32SamplesInStore;  // 0 = empty column
  U8 *au8Data;            // the column's own buffer of u32TSUDataLength bytes
  SONAR_PING_LOCATION Location;
  float fDepthMetres;
  U32 u32SmoothedDepthInSamples;
  BOOLEAN bNoiseTooHighForBlend;
  U32 u32TimeStamp;
  U32 u32TSUDataLength;
  HEADING_SOURCE HeadingSource;
  float fHeadingTrueDegrees;
  U32 u32PingIndex;
} TSU_STORE_COLUMN;

// The column store of one beam.
typedef struct tag_FULL_SCREEN_TSU {
  U32 u32NextFreeColumn;
  U32 u32ColumnsInUse;
  TSU_STORE_COLUMN aTsuStore[TSU_COLUMNS];
} FULL_SCREEN_TSU;

// The ring of pixel columns of one window.
typedef struct tag_SONAR_HISTORY {
  BITMAP *pBmp;
  U16 u16NextFreeColumn;
  RESOURCE Resource;
} SONAR_HISTORY;

// The colour to blend for one pixel, or the background to leave it alone.
typedef COLOR BLENDING_FUNCTION(COLOR OriginalColor, U32 u32DepthInSamples, BOOLEAN bNoiseTooHigh);

struct tag_SONAR_WINDOW;

// One beam's display state.
typedef struct tag_BEAM_INFO {
  std::atomic<BOOLEAN> bPinging;  // read by the view and processing threads
  BEAM beamBlend;
  BOOLEAN bFishListDirty;
  BLENDING_FUNCTION *pfBlend;
  struct tag_SONAR_WINDOW *pMain;
  struct tag_SONAR_WINDOW *pZoom;
  FULL_SCREEN_TSU *pTSUStore;
  FISH_TARGET_LIST FishList;
  S8 s8Gain;
} BEAM_INFO;

extern BEAM_INFO s_sBeamInfo[DISPLAY_BEAMS];
extern FULL_SCREEN_TSU TSUStore[4];
// The colour that leaves a pixel of a picture unchanged (entry 0 at start).
extern COLOR BackGroundColor;
// Playback runs backwards: rings write leftwards (read by every thread).
extern std::atomic<BOOLEAN> s_bReverseScroll;

// Start-up of the histories and stores (the history task's first step).
void S_TSU_vInitialiseHistories(void);

// ---- Ring operations (each under the ring's lock) ---------------------------------------
U16 u16GetFreeColumn(SONAR_HISTORY *pHistory, BOOLEAN bNext);
void vAdvanceHistory(SONAR_HISTORY *pHistory);
void vDrawColumnInHistory(const COLOR *pNewColumn, SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel);
void vBlendColumnInHistory(const COLOR *pNewColumn, SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel,
                           U32 u32UpperSample, U32 u32LowerSample, BLENDING_FUNCTION *pfBlend, BOOLEAN bNoiseTooHigh);
void vClearColumnInHistory(SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel);
void vDuplicateColumnInHistory(SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel);
void vInitializeHistory(SONAR_HISTORY *pHistory, RESOURCE Resource, U32 *pu32Store);
// The history's full-screen height: the column length in use.
U32 S_TSU_u32FullScreenHeight(const SONAR_HISTORY *pHistory);

// ---- Copies to the screen ------------------------------------------------------------------
// The newest u32DestinationWidthInPixels columns, the newest at x = u32XOffset.
void vCopyHistoryToBitmap(BITMAP *pBmp, SONAR_HISTORY *pHistory, U32 u32DestinationWidthInPixels, U32 u32XOffset);

struct tag_SONAR_WINDOW;
// The window's history into the rectangle between two points of pBmp (logical,
// origin bottom-left): the newest column's shallowest sample lands at
// pShallowYoungest, the oldest column's deepest at pDeepOldest, in any of the
// four orientations. Stops when the view's drawing is cancelled.
void vCopyHistoryToBitmapGeneric(BITMAP *pBmp, const struct tag_SONAR_WINDOW *pWindow, const POINT *pDeepOldest,
                                 const POINT *pShallowYoungest);

// ---- Column-store helpers ---------------------------------------------------------------------
void S_TSU_vCopyTsuColumn(TSU_STORE_COLUMN *DestColumn, const TSU_STORE_COLUMN *SrcColumn);
void S_TSU_vResetColumn(TSU_STORE_COLUMN *pTsuColumn);
void vResetTotalScreenUpdateStore(FULL_SCREEN_TSU *pTsu);
float fLookbackForDepth(FULL_SCREEN_TSU *pTsu, U32 u32LookbackCount);
