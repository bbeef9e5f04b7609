// The magnifiers of the imaging panes: while the cursor is on in a
// down-looking or side-looking pane and its zoom item is not 0, the picture
// around the cursor is rebuilt enlarged 2, 4 or 6 times from the column stores.
#pragma once

#include "graphics/g_bitmap.h"
#include "layer_id.h"
#include "sonar/s_grayscale.h"
#include "types.h"
#include "view/u_view.h"

typedef struct tag_FV_ZOOM_WINDOW_TYPE {
  BOOLEAN bActive;
  BOOLEAN bForceUpdate;
  S32 s32Width;
  S32 s32Height;
  S32 s32LeftEdge;
  S32 s32RightEdge;
  S32 s32TopEdge;
  S32 s32TopOffset;
  S32 s32BottomEdge;
  S32 s32ZoomWidth;
  S32 s32ZoomHeight;
  S32 s32ZoomFactor;
  POINT ptWindow;
  POINT ptCursor;
  BITMAP *pBitmap;
  LAYER_ID eView;
  GRAYSCALE_TABLE *pGrayScaleTable;
} FV_ZOOM_WINDOW_TYPE;

// The largest image either magnifier builds: a side-looking pane as wide as
// the screen gives 389 x 205, the full down-looking pane 309 x 229.
constexpr S32 ZOOM_WINDOW_MAX_WIDTH = 400;
constexpr S32 ZOOM_WINDOW_MAX_HEIGHT = 240;

extern FV_ZOOM_WINDOW_TYPE PvZoomWin, FvZoomWin;

// Both magnifiers' bitmaps made over their buffers, cleared and inactive.
void T_N_HISTORY_vInitZoomWindows(void);
// A setting that changes what a magnifier shows: it is rebuilt at its next drawing.
void T_N_HISTORY_vZoomWindowSettingChanged(FOURCHARID fcid);
// Rebuilds the down-looking magnifier for the pane drawn: TRUE when active.
BOOLEAN T_N_HISTORY_bUpdatePvZoomWindow(WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The side-looking one, after the side-looking picture of a pane; the picture's
// left edge is given (the pane's, or 160 where the info column stays clear).
void T_N_HISTORY_vUpdateFvZoomWindow(WINDOW_SPECIFICATION_POINTER psWindowSpec, S32 s32LeftEdge);
void T_N_HISTORY_vBuildPvZoomColumn(U32 u32Index, U8 *u8ZoomColumnL, U8 *u8ZoomColumnR, S32 s32WindowHeight,
                                    S32 s32MinDepthL, S32 s32MaxDepthL, S32 s32MinDepthR, S32 s32MaxDepthR);
void T_N_HISTORY_vBuildFvZoomRow(U32 u32Index, U8 *u8ZoomRow, S32 s32LCPixel, S32 s32RCPixel, S32 s32WindowWidth,
                                 S32 s32MinDepthL, S32 s32MaxDepthL, S32 s32MinDepthR, S32 s32MaxDepthR,
                                 BOOLEAN bLeftBeamActive, BOOLEAN bRightBeamActive);
// Where a magnifier of a region goes for a cursor: size and lower-left pixel
// (the image's bitmap is remade when its size changes, and cleared).
void T_N_HISTORY_vPlaceZoomWindow(FV_ZOOM_WINDOW_TYPE *pWin, const U32 *pu32Buffer, S32 cx, S32 cy);
