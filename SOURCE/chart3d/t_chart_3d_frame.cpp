// The 3-D view's colours and tile order: heights to colours through seven
// anchors (sea blues up to index 127, land yellow from 129, white at the
// top), each colour at 256 shade levels; tiles drawn nearest first.
#include "t_chart_3d_frame.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

namespace {

// Turns elevation indexes and shade levels into RGB565 colours through a table built once, and
// sorts tiles by their distance from the camera. The anchors give each index a base colour, and
// shading scales it into the 256 entries that belong to that index. The tile ordering shares no
// state with the colours; it needs boxes and camera in the same coordinates and works in whole
// distance classes.
struct ELEVATION_MAP {
  U8 u8Red, u8Green, u8Blue;
  U32 u32Index;
};

// The last two anchors share index 255: the top index is white, and the
// interpolation never divides by their zero distance.
constexpr std::array<ELEVATION_MAP, 7> s_ElevationMap = {{{17, 82, 97, 0},
                                                          {46, 115, 135, 42},
                                                          {76, 169, 196, 84},
                                                          {78, 203, 236, 127},
                                                          {255, 244, 89, 129},
                                                          {255, 244, 89, 255},
                                                          {255, 255, 255, 255}}};

std::array<U16, CHART_3D_COLOR_MAP_ENTRIES> s_ColorMap{};
std::once_flag s_ColorMapBuilt;

// Adding n / 2 before the division rounds to the nearest step when the channel rises. n must not
// be 0.
S32 s32Lerp(S32 c0, S32 c1, S32 d, S32 n) { return c0 + (d * (c1 - c0) + n / 2) / n; }

constexpr S32 kClassShift = 11;  // 2,048 m

// The distance is to the nearer edge even when the camera lies between the two: edges 0 and 4,096
// with the camera at 2,048 give 2,048, not 0. S64 keeps the subtraction from overflowing.
S64 s64EdgeDistance(S32 nLow, S32 nHigh, S32 nCamera) {
  return std::min(std::llabs(static_cast<S64>(nLow) - nCamera), std::llabs(static_cast<S64>(nHigh) - nCamera));
}

}  // namespace

void T_CHART_3D_vElevationColour(U32 u32Index, U8 *pu8Red, U8 *pu8Green, U8 *pu8Blue) {
  const U32 i = std::min<U32>(u32Index, 255);
  ELEVATION_MAP c = s_ElevationMap.back();
  if (i < 255) {
    for (size_t k = 0; k + 1 < s_ElevationMap.size(); ++k) {
      const ELEVATION_MAP &lo = s_ElevationMap[k], &hi = s_ElevationMap[k + 1];
      // The upper anchor is excluded, so an index on an anchor starts the next stretch with d = 0
      // and takes that anchor's exact colour. Index 128 lies halfway between 127 and 129 and
      // becomes 167, 224, 163.
      if (i < lo.u32Index || i >= hi.u32Index) continue;
      const S32 n = static_cast<S32>(hi.u32Index - lo.u32Index), d = static_cast<S32>(i - lo.u32Index);
      c = ELEVATION_MAP{static_cast<U8>(s32Lerp(lo.u8Red, hi.u8Red, d, n)),
                        static_cast<U8>(s32Lerp(lo.u8Green, hi.u8Green, d, n)),
                        static_cast<U8>(s32Lerp(lo.u8Blue, hi.u8Blue, d, n)), i};
      break;
    }
  }
  if (pu8Red != nullptr) *pu8Red = c.u8Red;
  if (pu8Green != nullptr) *pu8Green = c.u8Green;
  if (pu8Blue != nullptr) *pu8Blue = c.u8Blue;
}

U16 T_CHART_3D_u16Shade(U32 k, U32 r, U32 g, U32 b) {
  // The added 255 makes full shade keep a channel's top bits: 8 at level 255 gives 2,295, which is
  // 1 in five bits, where 2,040 would give 0. Inputs up to 255 keep each sum within 16 bits.
  return static_cast<U16>(((k * r + 255) & 0xF800) | (((k * g + 255) >> 10) << 5) | ((k * b + 255) >> 11));
}

const U16 *T_CHART_3D_pu16ColorMap(void) {
  // If two tasks ask at once, one builds the table and the other waits, so neither gets it half
  // filled.
  std::call_once(s_ColorMapBuilt, [] {
    for (U32 i = 0; i < 256; ++i) {
      U8 r = 0, g = 0, b = 0;
      T_CHART_3D_vElevationColour(i, &r, &g, &b);
      // Level 0 is black.
      s_ColorMap[i * 256] = 0;
      for (U32 k = 1; k < 256; ++k) s_ColorMap[i * 256 + k] = T_CHART_3D_u16Shade(k, r, g, b);
    }
  });
  return s_ColorMap.data();
}

BOOLEAN T_CHART_3D_bPhotoSizeUsable(S32 nPixels, BOOLEAN *pbEnlarge) {
  if (pbEnlarge != nullptr) *pbEnlarge = nPixels == 256 ? TRUE : FALSE;
  return nPixels == 256 || nPixels == 512 ? TRUE : FALSE;
}

S32 T_CHART_3D_nDistanceClass(const BOX_BOUNDS *pBox, S32 nCameraX, S32 nCameraY) {
  const S64 dx = s64EdgeDistance(pBox->s32West, pBox->s32East, nCameraX) >> kClassShift;
  const S64 dy = s64EdgeDistance(pBox->s32South, pBox->s32North, nCameraY) >> kClassShift;
  // For a tile from 0 to 4,096 on both axes and a camera at 10,240, 2,048, the distances are 6,144
  // and 2,048, classes 3 and 1, so the result is 3.
  return static_cast<S32>(std::min<S64>(std::max(dx, dy), INT32_MAX));
}

S32 T_CHART_3D_nOrderTiles(const U32 *pu32Tiles, const BOX_BOUNDS *pBoxes, S32 nCount, S32 nCameraX, S32 nCameraY,
                           U32 *pu32Out) {
  S32 n = 0;
  // One pass per class keeps the given order within it. A tile has one class and is written at
  // most once, so pu32Out needs nCount places; from 16,384 m on, class 8, tiles are left out.
  for (S32 nClass = 0; nClass < CHART_3D_DISTANCE_CLASSES; ++nClass) {
    for (S32 i = 0; i < nCount; ++i) {
      if (T_CHART_3D_nDistanceClass(&pBoxes[i], nCameraX, nCameraY) == nClass) pu32Out[n++] = pu32Tiles[i];
    }
  }
  return n;
}
