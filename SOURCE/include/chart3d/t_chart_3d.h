// The 3-D chart task's calls that other modules make: the read of the graphics
// plane it renders into, the freeze of its display updates, and the view
// geometry the navigation picture over it uses.
#pragma once

#include "GRLIB/grlib.h"
#include "types.h"

// Reads one 800 by 480 RGB565 screen of the graphics plane beneath the overlay
// into the caller's buffer; leaves the buffer as it was when the plane cannot be opened.
void T_CHART_3D_vDumpActiveDisplayBuffer(U8 *pu32Buffer);
// Stops (TRUE) or resumes its display updates and waits until it has.
void T_CHART_3D_vToggleDisplayUpdateFreeze(BOOLEAN bFreeze);

// The active 3-D view's geometry, used by the navigation picture drawn over
// it (pNVI is the view's NAV_VIEW_INFO). Visibility of an offset from the
// view's reference point: mask 0 tests the distance against the horizon,
// 8 the right, 4 the left and 18 the back clip plane, 127 all of them.
struct tag_NAV_VIEW_INFO;
BOOLEAN T_CHART_3D_bIn3DView(POINT *pptOffset, U32 u32Mask, struct tag_NAV_VIEW_INFO *pNVI);
// A view-relative offset at an altitude (metres) to 3-D view pixels, in place.
void T_CHART_3D_vProjectPoint(POINT *ppt, S32 nAltitude, POINT *pptOffsetCenterMM, POINT *pptDataOrigin,
                              void *pDisplay);
// Clips a segment of offsets to the view; FALSE when nothing of it is visible.
BOOLEAN T_CHART_3D_bClipLineTo3DView(POINT *ppt0, POINT *ppt1, GP_ROTCONTEXT *pRotContext,
                                     struct tag_NAV_VIEW_INFO *pNVI);

// A tile's bounds in Mercator metres.
typedef struct tag_BOX_BOUNDS {
  S32 s32South;
  S32 s32West;
  S32 s32North;
  S32 s32East;
} BOX_BOUNDS;
// Lock 45: the loaded 3-D dataset's tile list.
constexpr S32 RES_3D_DATASET = 45;
// The tile count of the loaded 3-D dataset and, when not 0, its tiles'
// bounds (valid until the next dataset is loaded); 0 with no dataset.
void T_CHART_3D_vGetTilesInCurrentDataset(BOX_BOUNDS **ppBoxes, int *pnCount);

// Sets up the imagery toolkit under lock 44: its 3 MiB load buffer and tile
// caches of 64 tiles of 256, 128 of 128 and 256 of 64 pixels. Called once by
// the platform set-up.
void T_CHART_3D_vInitImageToolkit(void);

// Lock 42: the 3-D view's published frame.
constexpr S32 RES_3D_FRAME = 42;
// The 3-D view layer's draw function (the bird's-eye view 23 and the left
// half of view 25): the last published frame when it fits the window, the
// waiting picture while none does, and the bird's-eye perspective view while
// no 3-D data covers the view; writes 'IBP3'.
struct tag_BITMAP;
struct tag_WINDOW_SPECIFICATION;
void T_CHART_3D_vDrawPlatinum(struct tag_BITMAP *pBitmap, struct tag_WINDOW_SPECIFICATION *psWindowSpec);
// The waiting picture: the window in the custom colour 6 and, with a scale,
// "Loading Charts" in custom colour 7 centred on the view's centre column.
void T_CHART_3D_vChartLoading(struct tag_BITMAP *pBitmap, struct tag_WINDOW_SPECIFICATION *psWindowSpec);

// The 3-D chart task: its entry in the task table.
void T_CHART_3D_vMain(void);

// Gives the terrain library the view's camera and chooses the tiles around
// it: the centre tile, the water height at the camera and up to 64 tiles
// within reach, nearest first; tiles that left the list leave the
// renderer's caches.
void T_CHART_3D_vUpdateDamView(struct tag_NAV_VIEW_INFO *pNVI);
