// The weather map under the weather views: its borders follow the view by
// whole tiles, each tile takes the classes and icon flags of the pixels the
// data task composed for it, and the colour grid paints the tiles' classes
// over the chart.
#include <algorithm>
#include <bit>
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

// A class's colour as the grid paints it: the colour itself, and each of its
// channels already weighed by the weather's share of a blend, so that a run
// of pixels of the class needs one multiply per channel of what lies under it.
struct PAINT {
  COLOR colour;
  U16 u16Red, u16Green, u16Blue;
};

// Eight pixels in one register where the processor has them (SSE2, NEON);
// the compiler splits it where it has not.
typedef U16 PIXELS8 __attribute__((vector_size(16)));
constexpr S64 LANES = 8;

PIXELS8 v8Load(const COLOR *p) {
  PIXELS8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void vStore(COLOR *p, PIXELS8 v) { std::memcpy(p, &v, sizeof v); }

// The blend of each channel: (weather * (256 - a) + under * a) >> 8, the
// weather's parts (red, green, blue) weighed beforehand. No channel leaves
// 16 bits (63 * 256 + 63 * 255 < 2^15). T is one pixel or eight.
template <typename T, typename W>
T tBlend(T under, W red, W green, W blue, U16 a) {
  const T r = static_cast<T>((red + static_cast<T>((under >> 11) * a)) >> 8);
  const T g = static_cast<T>((green + static_cast<T>(((under >> 5) & 0x3F) * a)) >> 8);
  const T b = static_cast<T>((blue + static_cast<T>((under & 0x1F) * a)) >> 8);
  return static_cast<T>((r << 11) | (g << 5) | b);
}
template <typename T>
T tBlend(T under, const PAINT &p, U16 a) {
  return tBlend(under, p.u16Red, p.u16Green, p.u16Blue, a);
}

// A run of pixels of one class painted (a = 0) or blended over what lies
// under them, eight at a time. A run not a multiple of eight long ends with
// eight pixels that overlap the last whole eight; they are read before any
// pixel is written, so the overlap is blended once.
void vPaintRun(COLOR *px, S64 n, const PAINT &p, U16 a) {
  if (n < LANES) {
    for (S64 i = 0; i < n; ++i) px[i] = a == 0 ? p.colour : tBlend<U16>(px[i], p, a);
    return;
  }
  const PIXELS8 colour = PIXELS8{} + p.colour;
  if (a == 0) {
    for (S64 i = 0; i + LANES <= n; i += LANES) vStore(px + i, colour);
    if (n % LANES != 0) vStore(px + n - LANES, colour);
    return;
  }
  const bool bTail = n % LANES != 0;
  const PIXELS8 last = bTail ? tBlend(v8Load(px + n - LANES), p, a) : PIXELS8{};
  for (S64 i = 0; i + LANES <= n; i += LANES) vStore(px + i, tBlend(v8Load(px + i), p, a));
  if (bTail) vStore(px + n - LANES, last);
}

// A whole 8 by 8 block of one class, its first row at px and each next one
// step pixels on in the buffer.
void vPaintBlock(COLOR *px, S64 step, const PAINT &p, U16 a) {
  if (a == 0) {
    const PIXELS8 colour = PIXELS8{} + p.colour;
    for (int r = 0; r < 8; ++r, px += step) vStore(px, colour);
    return;
  }
  for (int r = 0; r < 8; ++r, px += step) vStore(px, tBlend(v8Load(px), p, a));
}

// Where a tile's pixels go: the index in the buffer of its south-west
// pixel, and the columns and rows of the tile that the window shows.
struct TILE_PLACE {
  COLOR *pixels;
  S64 s64Origin, s64Stride;
  S64 c0, c1, r0, r1;  // inclusive
  COLOR *At(S64 c, S64 r) const { return pixels + (s64Origin + c - r * s64Stride); }
};

constexpr S64 BLOCK = 8;

// The one class of the 8 by 8 block at column c and row r of the tile
// (both multiples of 8), or -1 when it holds more than one.
int nBlockClass(const XMWEATHER_OVERLAY_TILE &tile, S64 c, S64 r) {
  U64 first = 0, diff = 0;
  std::memcpy(&first, &tile.aWeather[c][r], sizeof first);
  for (S64 k = 1; k < BLOCK; ++k) {
    U64 q = 0;
    std::memcpy(&q, &tile.aWeather[c + k][r], sizeof q);
    diff |= q ^ first;
  }
  // Every byte of the first column equal to its neighbour, and every column
  // equal to the first.
  diff |= (first ^ (first >> 8)) & 0x00FFFFFFFFFFFFFFULL;
  return diff == 0 ? static_cast<int>(first & 0xFF) : -1;
}

typedef U8 BYTES16 __attribute__((vector_size(16)));
typedef U8 BYTES8 __attribute__((vector_size(8)));

// The 8 by 8 block at column c and row r of the tile turned into rows of the
// screen: out[j] holds the classes of the block's row j, column by column.
// Three rounds of interleaving, as the processor's unpack instructions do.
// Interleaving of two registers of bytes, as the processor's unpack
// instructions do: single bytes of the low halves, pairs and quads of the
// low or high halves.
BYTES16 vZipBytes(BYTES16 x, BYTES16 y) {
  return __builtin_shufflevector(x, y, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
BYTES16 vZipPairsLo(BYTES16 x, BYTES16 y) {
  return __builtin_shufflevector(x, y, 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23);
}
BYTES16 vZipPairsHi(BYTES16 x, BYTES16 y) {
  return __builtin_shufflevector(x, y, 8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31);
}
BYTES16 vZipQuadsLo(BYTES16 x, BYTES16 y) {
  return __builtin_shufflevector(x, y, 0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23);
}
BYTES16 vZipQuadsHi(BYTES16 x, BYTES16 y) {
  return __builtin_shufflevector(x, y, 8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31);
}

// The 8 by 8 block at column c and row r of the tile turned into rows of the
// screen: out[j] holds the classes of the block's row j, column by column.
void vTurnBlock(const XMWEATHER_OVERLAY_TILE &tile, S64 c, S64 r, U8 (*out)[BLOCK]) {
  std::array<BYTES16, BLOCK> q{};
  for (S64 k = 0; k < BLOCK; ++k) std::memcpy(&q[static_cast<size_t>(k)], &tile.aWeather[c + k][r], BLOCK);
  // Each row's classes of columns 0-1, 2-3, 4-5 and 6-7 side by side.
  const BYTES16 e0 = vZipBytes(q[0], q[1]), e1 = vZipBytes(q[2], q[3]);
  const BYTES16 e2 = vZipBytes(q[4], q[5]), e3 = vZipBytes(q[6], q[7]);
  // Columns 0-3 and 4-7 of rows 0-3 and of rows 4-7.
  const BYTES16 l0 = vZipPairsLo(e0, e1), h0 = vZipPairsHi(e0, e1);
  const BYTES16 l1 = vZipPairsLo(e2, e3), h1 = vZipPairsHi(e2, e3);
  const std::array<BYTES16, 4> rows = {vZipQuadsLo(l0, l1), vZipQuadsHi(l0, l1), vZipQuadsLo(h0, h1),
                                       vZipQuadsHi(h0, h1)};
  std::memcpy(out, rows.data(), sizeof rows);
}

// Eight pixels of a row of mixed classes: each pixel's weighed channels
// gathered into one register per channel, blended at once, and kept where
// the class is not 0.
void vPaintMixed(COLOR *px, const U8 *k, const std::array<PAINT, 256> &paint, U16 a) {
  BYTES8 bytes;
  std::memcpy(&bytes, k, sizeof bytes);
  const PIXELS8 shown = std::bit_cast<PIXELS8>(__builtin_convertvector(bytes, PIXELS8) != 0);
  const PIXELS8 under = v8Load(px);
  PIXELS8 top;
  if (a == 0) {
    top = PIXELS8{paint[k[0]].colour, paint[k[1]].colour, paint[k[2]].colour, paint[k[3]].colour,
                  paint[k[4]].colour, paint[k[5]].colour, paint[k[6]].colour, paint[k[7]].colour};
  } else {
    const PIXELS8 wr = {paint[k[0]].u16Red, paint[k[1]].u16Red, paint[k[2]].u16Red, paint[k[3]].u16Red,
                        paint[k[4]].u16Red, paint[k[5]].u16Red, paint[k[6]].u16Red, paint[k[7]].u16Red};
    const PIXELS8 wg = {paint[k[0]].u16Green, paint[k[1]].u16Green, paint[k[2]].u16Green, paint[k[3]].u16Green,
                        paint[k[4]].u16Green, paint[k[5]].u16Green, paint[k[6]].u16Green, paint[k[7]].u16Green};
    const PIXELS8 wb = {paint[k[0]].u16Blue, paint[k[1]].u16Blue, paint[k[2]].u16Blue, paint[k[3]].u16Blue,
                        paint[k[4]].u16Blue, paint[k[5]].u16Blue, paint[k[6]].u16Blue, paint[k[7]].u16Blue};
    top = tBlend(under, wr, wg, wb, a);
  }
  vStore(px, (top & shown) | (under & ~shown));
}

// The visible part of a tile in blocks of 8 by 8 pixels. Weather comes in
// patches larger than that, so most blocks hold one class and are painted
// eight pixels of a row at once; a block of mixed classes is turned into
// screen rows of eight, and only a block the window cuts goes pixel by pixel.
void vPaintTile(const XMWEATHER_OVERLAY_TILE &tile, const std::array<PAINT, 256> &paint, U16 a, const TILE_PLACE &p) {
  for (S64 br = p.r0 / BLOCK * BLOCK; br <= p.r1; br += BLOCK) {
    const S64 ra = std::max(p.r0, br), rb = std::min(p.r1, br + BLOCK - 1);
    for (S64 bc = p.c0 / BLOCK * BLOCK; bc <= p.c1; bc += BLOCK) {
      const S64 ca = std::max(p.c0, bc), cb = std::min(p.c1, bc + BLOCK - 1);
      const int cls = nBlockClass(tile, bc, br);
      if (cls == 0) continue;
      const bool bWhole = ca == bc && cb == bc + BLOCK - 1 && ra == br && rb == br + BLOCK - 1;
      if (cls > 0 && bWhole) {
        vPaintBlock(p.At(bc, br), -p.s64Stride, paint[static_cast<size_t>(cls)], a);
        continue;
      }
      if (bWhole) {
        U8 rows[BLOCK][BLOCK];
        vTurnBlock(tile, bc, br, rows);
        for (S64 j = 0; j < BLOCK; ++j) {
          U64 g = 0;
          std::memcpy(&g, rows[j], sizeof g);
          if (g == 0) continue;
          if (((g ^ (g >> 8)) & 0x00FFFFFFFFFFFFFFULL) == 0)
            vPaintRun(p.At(bc, br + j), BLOCK, paint[rows[j][0]], a);
          else
            vPaintMixed(p.At(bc, br + j), rows[j], paint, a);
        }
        continue;
      }
      for (S64 r = ra; r <= rb; ++r) {
        if (cls > 0) {
          vPaintRun(p.At(ca, r), cb - ca + 1, paint[static_cast<size_t>(cls)], a);
          continue;
        }
        COLOR *px = p.At(ca, r);
        for (S64 c = ca; c <= cb; ++c, ++px) {
          const U8 k = tile.aWeather[c][r];
          if (k != 0) *px = a == 0 ? paint[k].colour : tBlend<U16>(*px, paint[k], a);
        }
      }
    }
  }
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
  // Each class's paint once per drawing; the hatch's class 7 has no
  // forecast colour and takes the no-data one.
  std::array<PAINT, 256> paint{};
  const U16 u16Over = static_cast<U16>(256 - u8Transparency);
  for (U32 c = 1; c < paint.size(); ++c) {
    const COLOR col = static_cast<COLOR>(U_XMWEATHER_u32GetWeatherColor(static_cast<U8>(c), eSelection));
    paint[c] = PAINT{col, static_cast<U16>((col >> 11) * u16Over), static_cast<U16>(((col >> 5) & 0x3F) * u16Over),
                     static_cast<U16>((col & 0x1F) * u16Over)};
  }
  auto *pixels = reinterpret_cast<COLOR *>(pBitmap->pBuffer);
  const S32 stride = static_cast<S32>(pBitmap->__u32PixelWidthOfBuffer), top = pBitmap->pixels_high_full_screen - 1;
  for (const XMWEATHER_OVERLAY_TILE &tile : tiles) {
    if (!tile.Header.bValid || tile.Header.s32PixelsPerMM != s32PixelsPerMM) continue;
    const S64 dx = s32WrapX(static_cast<S64>(tile.Header.ptULMM.x) - ptCentreMM.x);
    const S64 x0 = ptCentrePixel.x + nFloorDiv(dx, m);
    const S64 y0 = ptCentrePixel.y + nFloorDiv(static_cast<S64>(tile.Header.ptLRMM.y) - ptCentreMM.y, m);
    const S64 xa = std::max<S64>(x0, pWindow->s32ClipLeft), xb = std::min<S64>(x0 + TILE - 1, pWindow->s32ClipRight);
    const S64 ya = std::max<S64>(y0, 0), yb = std::min<S64>(y0 + TILE - 1, pWindow->s32ClipTop);
    if (xa <= xb && ya <= yb)
      vPaintTile(tile, paint, u8Transparency,
                 TILE_PLACE{pixels, static_cast<S64>(top - y0) * stride + x0, stride, xa - x0, xb - x0, ya - y0, yb - y0});
  }
}
