// The weather map under the weather views: its borders follow the view by
// whole tiles, each tile takes the classes and icon flags of the pixels the
// data task composed for it, and the colour grid paints the tiles' classes
// over the chart.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "t_xmweather_overlay_private.h"
#include "weather/t_xmweather_data.h"
#include "weather/u_xmweather.h"

xmweather::OVERLAY xmweather::s_aOverlay{};
std::array<xmweather::OVERLAY, XMWEATHER_LOOP_FRAMES> xmweather::s_aLoopFrames{};
xmweather::MAP_BORDERS xmweather::s_MapBorders{};

namespace {

constexpr S32 TILE = static_cast<S32>(XMWEATHER_SCREEN_TILE);
constexpr U8 NO_DATA_CLASS = 7;

// Whole tiles t long needed to cover a distance d (d > 0).
S64 nTiles(S64 d, S64 t) { return (d + t - 1) / t; }

// Floor division, also for negative distances.
S64 nFloorDiv(S64 a, S64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// RGB565 spread into three 16-bit lanes (blue, green, red), so that one 64-bit
// multiply weighs all three channels and no lane overflows into the next.
U64 u64Spread(COLOR c) {
  return (static_cast<U64>(c & 0x1F)) | (static_cast<U64>((c >> 5) & 0x3F) << 16) |
         (static_cast<U64>(c >> 11) << 32);
}

COLOR colPack(U64 v) {
  return static_cast<COLOR>((v & 0x1F) | (((v >> 16) & 0x3F) << 5) | (((v >> 32) & 0x1F) << 11));
}

}  // namespace

S32 xmweather::s32MetresPerPixel(S32 s32PixelsPerMM) {
  return s32PixelsPerMM > 0 && s32PixelsPerMM <= (1 << 20) ? (1 << 20) / s32PixelsPerMM : 0;
}

S32 xmweather::s32WrapX(S64 x) {
  if (x > MM_HALF) x -= MM_WRAP;
  if (x < -MM_HALF) x += MM_WRAP;
  return static_cast<S32>(x);
}

S32 xmweather::s32ClampY(S64 y) { return static_cast<S32>(std::clamp<S64>(y, -MM_NORTH, MM_NORTH)); }

void xmweather::vInitTile(XMWEATHER_OVERLAY_TILE *pTile, POINT ptUL, POINT ptLR, S32 s32PixelsPerMM) {
  pTile->Header = XMWEATHER_DATA_HEADER{ptUL, ptLR, s32PixelsPerMM, TRUE};
  std::memset(pTile->aIcons, 0, sizeof pTile->aIcons);
  for (S32 c = 0; c < TILE; ++c)
    for (S32 r = 0; r < TILE; ++r) pTile->aWeather[c][r] = ((c ^ r) & 7) == 0 ? NO_DATA_CLASS : 0;
}

int xmweather::nChooseClass(const U8 *pu8Values, XMWEATHER_DATA_SELECTION eSelection) {
  const U32 n = eSelection == XMWEATHER_FORECAST_DATA ? XMWEATHER_FORECAST_CLASSES : XMWEATHER_CURRENT_CLASSES;
  int chosen = -1;
  for (U32 c = 0; c < n; ++c) {
    if (pu8Values[c] == 0) continue;
    if (chosen < 0 || pu8Values[c] > pu8Values[chosen] ||
        (pu8Values[c] == pu8Values[chosen] &&
         U_XMWEATHER_u8GetWeatherSeverity(static_cast<U8>(c), eSelection) >
             U_XMWEATHER_u8GetWeatherSeverity(static_cast<U8>(chosen), eSelection)))
      chosen = static_cast<int>(c);
  }
  return chosen;
}

BOOLEAN T_XMWEATHER_bSetMapBorders(POINT *ptCenterMM, S32 s32Width, S32 s32MMPerPixel, BOOLEAN bInitBorders) {
  using xmweather::s_MapBorders;
  const S64 m = s32MMPerPixel, t = TILE * m, cx = ptCenterMM->x, cy = ptCenterMM->y;
  if (!s_MapBorders.bSet || bInitBorders) {
    s_MapBorders.s32Left = static_cast<S32>(cx - 512 * m);
    s_MapBorders.s32Right = static_cast<S32>(s_MapBorders.s32Left + 1024 * m);
    s_MapBorders.s32Upper = static_cast<S32>(cy + 256 * m);
    s_MapBorders.s32Lower = static_cast<S32>(s_MapBorders.s32Upper - 512 * m);
    s_MapBorders.bSet = true;
    return TRUE;
  }
  if (t <= 0) return FALSE;
  bool bShifted = false;
  const S64 viewWest = cx - (s32Width * m) / 2, viewEast = viewWest + s32Width * m;
  S64 shift = 0;
  if (viewWest < s_MapBorders.s32Left)
    shift = -nTiles(s_MapBorders.s32Left - viewWest, t) * t;
  else if (viewEast > s_MapBorders.s32Right)
    shift = nTiles(viewEast - s_MapBorders.s32Right, t) * t;
  if (shift != 0) {
    s_MapBorders.s32Left = static_cast<S32>(s_MapBorders.s32Left + shift);
    s_MapBorders.s32Right = static_cast<S32>(s_MapBorders.s32Right + shift);
    bShifted = true;
  }
  const S64 viewNorth = cy + 240 * m, viewSouth = cy - 240 * m;
  shift = 0;
  if (viewNorth > s_MapBorders.s32Upper)
    shift = nTiles(viewNorth - s_MapBorders.s32Upper, t) * t;
  else if (viewSouth < s_MapBorders.s32Lower)
    shift = -nTiles(s_MapBorders.s32Lower - viewSouth, t) * t;
  if (shift != 0) {
    s_MapBorders.s32Upper = static_cast<S32>(s_MapBorders.s32Upper + shift);
    s_MapBorders.s32Lower = static_cast<S32>(s_MapBorders.s32Lower + shift);
    return TRUE;
  }
  return bShifted ? TRUE : FALSE;
}

void T_XMWEATHER_vHandleTileResponse(const MSG_XMWEATHER_OVERLAY_TILE_RESPONSE *pMessage) {
  using namespace xmweather;
  if (pMessage->u8TileIdx >= OVERLAY_TILES) return;
  XMWEATHER_OVERLAY_TILE &tile = pMessage->u32DataSource < LIVE_SOURCE
                                     ? s_aLoopFrames[pMessage->u32DataSource][pMessage->u8TileIdx]
                                     : s_aOverlay[pMessage->u8TileIdx];
  XMWEATHER_DATA_HEADER composed{};
  T_XMWEATHER_DATA_vReadOverlayTileHeader(&composed);
  const XMWEATHER_DATA_HEADER &h = tile.Header;
  if (composed.ptULMM.x != h.ptULMM.x || composed.ptULMM.y != h.ptULMM.y || composed.ptLRMM.x != h.ptLRMM.x ||
      composed.ptLRMM.y != h.ptLRMM.y)
    return;  // the tile has moved since it was asked for
  if (!h.bValid) vInitTile(&tile, h.ptULMM, h.ptLRMM, h.s32PixelsPerMM);
  const bool bForecast = pMessage->eSelection == XMWEATHER_FORECAST_DATA;
  const S32 c0 = std::clamp<S32>(pMessage->ptNewDataStart.x, 0, TILE), c1 = std::clamp<S32>(pMessage->ptNewDataEnd.x, 0, TILE);
  const S32 r0 = std::clamp<S32>(pMessage->ptNewDataStart.y, 0, TILE), r1 = std::clamp<S32>(pMessage->ptNewDataEnd.y, 0, TILE);
  // A column at a time: the data task composes the next tile only after this
  // response is released, so one reading per column is enough.
  std::array<DATA_DETAIL, XMWEATHER_SCREEN_TILE> column{};
  for (S32 c = c0; c < c1; ++c) {
    T_XMWEATHER_DATA_vReadPixelColumn(c, r0, r1, column.data());
    for (S32 r = r0; r < r1; ++r) {
      const DATA_DETAIL &d = column[static_cast<size_t>(r - r0)];
      const int chosen = nChooseClass(d.au8Weather, pMessage->eSelection);
      if (bForecast) {
        tile.aWeather[c][r] = static_cast<U8>(std::max(chosen, 0));
        tile.aIcons[c][r] = d.bStorm ? 1 : 0;
        continue;
      }
      // Where no data cell covers the pixel the hatch stays.
      if (chosen != NO_DATA_CLASS) tile.aWeather[c][r] = static_cast<U8>(std::max(chosen, 0));
      tile.aIcons[c][r] = static_cast<U8>((d.bLightning ? 1 : 0) | (d.bHailNow ? 8 : 0) | (d.bHail ? 2 : 0) |
                                          (d.bShearNow ? 16 : 0) | (d.bShear ? 4 : 0) | ((d.u8Wind & 3) << 5));
    }
  }
  tile.Header.bValid = TRUE;
}

void T_XMWEATHER_vDrawWeatherGrid(BITMAP *pBitmap, const WINDOW_LOCATION *pWindow, POINT ptCentrePixel,
                                  POINT ptCentreMM, S32 s32PixelsPerMM, U32 u32Source,
                                  XMWEATHER_DATA_SELECTION eSelection, U8 u8Transparency) {
  using namespace xmweather;
  const S32 m = s32MetresPerPixel(s32PixelsPerMM);
  if (m == 0) return;
  const OVERLAY &tiles = u32Source < LIVE_SOURCE ? s_aLoopFrames[u32Source] : s_aOverlay;
  // Each class's colour, and its weighed part of a blend, once per drawing;
  // the hatch's class 7 has no forecast colour and takes the no-data one.
  std::array<COLOR, 256> colour{};
  std::array<U64, 256> weighed{};
  for (U32 c = 1; c < colour.size(); ++c) {
    colour[c] = static_cast<COLOR>(U_XMWEATHER_u32GetWeatherColor(static_cast<U8>(c), eSelection));
    weighed[c] = u64Spread(colour[c]) * (256 - u8Transparency);
  }
  constexpr U64 LANES = 0x0000003F003F003FULL;
  auto *pixels = reinterpret_cast<COLOR *>(pBitmap->pBuffer);
  const S32 stride = static_cast<S32>(pBitmap->__u32PixelWidthOfBuffer), top = pBitmap->pixels_high_full_screen - 1;
  for (const XMWEATHER_OVERLAY_TILE &tile : tiles) {
    if (!tile.Header.bValid || tile.Header.s32PixelsPerMM != s32PixelsPerMM) continue;
    const S64 dx = s32WrapX(static_cast<S64>(tile.Header.ptULMM.x) - ptCentreMM.x);
    const S64 x0 = ptCentrePixel.x + nFloorDiv(dx, m);
    const S64 y0 = ptCentrePixel.y + nFloorDiv(static_cast<S64>(tile.Header.ptLRMM.y) - ptCentreMM.y, m);
    const S64 xa = std::max<S64>(x0, pWindow->s32ClipLeft), xb = std::min<S64>(x0 + TILE - 1, pWindow->s32ClipRight);
    const S64 ya = std::max<S64>(y0, 0), yb = std::min<S64>(y0 + TILE - 1, pWindow->s32ClipTop);
    // Down each tile column (its classes lie in a row of the tile's array).
    for (S64 x = xa; x <= xb; ++x) {
      const U8 *classes = tile.aWeather[x - x0];
      COLOR *px = pixels + static_cast<S64>(top - ya) * stride + x;
      for (S64 y = ya; y <= yb; ++y, px -= stride) {
        const U8 c = classes[y - y0];
        if (c == 0) continue;
        *px = u8Transparency == 0 ? colour[c] : colPack(((weighed[c] + u64Spread(*px) * u8Transparency) >> 8) & LANES);
      }
    }
  }
}
