// The weather map of the weather views: 8 by 4 tiles of 128 by 128 pixels,
// live and in three loop frames, and its borders; shared by the weather view
// task's handlers, the view's drawing and their tests.
#pragma once

#include <array>

#include "weather/t_xmweather.h"

namespace xmweather {

constexpr U32 OVERLAY_TILES = 32;
constexpr U32 OVERLAY_COLUMNS = 8, OVERLAY_ROWS = 4;
constexpr U32 LIVE_SOURCE = 3;
constexpr S32 MM_WRAP = 40076600, MM_HALF = 20038300, MM_NORTH = 15433198;

struct MAP_BORDERS {
  S32 s32Left, s32Right, s32Upper, s32Lower;
  bool bSet;
};

using OVERLAY = std::array<XMWEATHER_OVERLAY_TILE, OVERLAY_TILES>;
extern OVERLAY s_aOverlay;
extern std::array<OVERLAY, XMWEATHER_LOOP_FRAMES> s_aLoopFrames;
extern MAP_BORDERS s_MapBorders;

// Metres per pixel of a scale in pixels per metre with 20 fractional bits;
// 0 for a scale finer than a metre a pixel (or none), which draws no weather.
S32 s32MetresPerPixel(S32 s32PixelsPerMM);
S32 s32WrapX(S64 x);
S32 s32ClampY(S64 y);
// A tile cleared for its area: every plane 0 but the no-data hatch, valid.
void vInitTile(XMWEATHER_OVERLAY_TILE *pTile, POINT ptUL, POINT ptLR, S32 s32PixelsPerMM);
// The class a composed pixel shows from its class values: the greatest value,
// then the greater severity, then the lower class; -1 when no class has one.
int nChooseClass(const U8 *pu8Values, XMWEATHER_DATA_SELECTION eSelection);

}  // namespace xmweather
