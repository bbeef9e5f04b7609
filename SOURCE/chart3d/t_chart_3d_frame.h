// The 3-D view's frame building inside the 3-D chart module: the colour map
// of heights and shading, the choice of photo size and the order of tiles
// by distance from the camera.
#pragma once

#include <string>

#include "chart3d/t_chart_3d.h"
#include "types.h"


// Elevation indexes by shade levels (RGB565): entry index * 256 + shade.
constexpr S32 CHART_3D_COLOR_MAP_ENTRIES = 256 * 256;
// Builds the colour map once (again is harmless) and returns it.
const U16 *T_CHART_3D_pu16ColorMap(void);
// The colour of an elevation index before shading.
void T_CHART_3D_vElevationColour(U32 u32Index, U8 *pu8Red, U8 *pu8Green, U8 *pu8Blue);
// Shade level k (0 black, 255 full) of a colour, as RGB565.
U16 T_CHART_3D_u16Shade(U32 k, U32 r, U32 g, U32 b);

// The photo map is 512 x 512: a photo of 512 pixels is read as it is, one of
// 256 enlarged; any other size (from the card's link file) is not read.
BOOLEAN T_CHART_3D_bPhotoSizeUsable(S32 nPixels, BOOLEAN *pbEnlarge);

// The distance class of a tile from the camera, in units of 2,048 m: the
// larger of its nearer x edge's and nearer y edge's distances.
S32 T_CHART_3D_nDistanceClass(const BOX_BOUNDS *pBox, S32 nCameraX, S32 nCameraY);
// Classes 0 to 7 are drawn; farther tiles are left out.
constexpr S32 CHART_3D_DISTANCE_CLASSES = 8;
// Orders the candidate tiles nearest class first (the given order within a
// class) into pu32Out, leaving out far tiles; returns the count.
S32 T_CHART_3D_nOrderTiles(const U32 *pu32Tiles, const BOX_BOUNDS *pBoxes, S32 nCount, S32 nCameraX, S32 nCameraY,
                           U32 *pu32Out);

// The tiles in view, nearest first, as the frame step draws them (count in
// the view's nNumTiles), and whether the next complete frame rebuilds every
// mesh (a new centre tile).
const U32 *T_CHART_3D_pu32TilesInView(void);
BOOLEAN T_CHART_3D_bReloadPending(void);
// Takes the first nCount tiles in view out of the renderer's caches (their
// textures change when photos are turned on or off).
void T_CHART_3D_vKickTilesInView(S32 nCount);
// Forgets the tiles chosen (a new dataset).
void T_CHART_3D_vResetDamView(void);

// One step of the frame being built: the next tile of the view's list, whether
// the cursor moves (no new tile is loaded then) and whether every mesh is
// built anew. Draws the tiles from there, publishes the picture and returns
// the next tile; *pbComplete tells whether the list's last tile was drawn.
typedef struct tag_CHART_3D_FRAME_STEP {
  S32 nNextTile;
  bool bGuiActivity;
  bool bReload;
} CHART_3D_FRAME_STEP;
S32 T_CHART_3D_nRenderFrameStep(struct tag_NAV_VIEW_INFO *pNVI, const CHART_3D_FRAME_STEP *pStep,
                                BOOLEAN *pbComplete);

// Tiles that failed to load are left out of later frames until this (a new
// choice of tiles or dataset) gives them another try.
void T_CHART_3D_vForgetFailedTiles(void);

// The published frame (lock 42): the view it was drawn for and its 800 x 480
// picture, rows from the top; invalidated until the next one (a split or
// view change). The copy of the view answers whether a frame is published.
struct tag_NAV_VIEW_INFO;
void T_CHART_3D_vPublishFrame(const struct tag_NAV_VIEW_INFO *pNVI, const U16 *pu16Front);
void T_CHART_3D_vInvalidateFrame(void);
BOOLEAN T_CHART_3D_bGetCopyOfActiveNVI(struct tag_NAV_VIEW_INFO *pNVI);
// A dataset covers the view and tiles are ready (the task sets it).
void T_CHART_3D_vSet3DDataAvailable(BOOLEAN bAvailable);

// The directory of 3-D datasets found on the cards: bounds in Mercator
// metres, the origin once loaded, the platform path and the card slot.
typedef struct tag_CHART_3D_DIR_ENTRY {
  BOX_BOUNDS sChartBounds;
  POINT ptOrigin;
  std::string filename;
  S32 nDevice;
} CHART_3D_DIR_ENTRY;
constexpr U32 CHART_3D_MAX_DATASETS = 64;
// Lists the "DDS" files of "RODUVIDI/CHARTS/" on the cards present ('CSD0',
// 'CSD1'), the left card only when 'SCSL' is 0, 2 or 3, at most 64 in folder
// order, each with the extent the terrain library reads from it.
void T_CHART_3D_vScan3dCharts(void);
U32 T_CHART_3D_u32Num3dCharts(void);
const CHART_3D_DIR_ENTRY *T_CHART_3D_pDirEntry(U32 u32Index);
// Inside the bounds and on none of their edges.
BOOLEAN T_CHART_3D_bContainsStrictly(const BOX_BOUNDS *pBox, POINT pt);
// The first dataset whose bounds hold the centre strictly, or -1.
S32 T_CHART_3D_nFindDataset(POINT ptCentre);
// The 3-D picture is drawn only at the zoom steps 16 to 21.
constexpr S32 CHART_3D_FIRST_SCALE = 16, CHART_3D_LAST_SCALE = 21;
BOOLEAN T_CHART_3D_bScaleShows3D(S32 nChartScale);

// The loaded dataset's tiles (at most 16,384) and their bounds, under lock 45.
constexpr U32 CHART_3D_MAX_TILES = 16384;
// Opens the dataset with its texture-link file (the path ending in "D2T"),
// takes its origin into the entry and points the library at its tiles'
// folder "3D/"; then lists its tiles inside its bounds. On a failure both
// files are closed and the tile list emptied.
BOOLEAN T_CHART_3D_bLoadDataset(CHART_3D_DIR_ENTRY *pEntry);
void T_CHART_3D_vCloseDataset(void);
