// The fish symbols over the sonar pictures, read from a fish history from its
// newest column backwards, one column (or row) per pixel.
#include <algorithm>
#include <cstdio>

#include "database/u_convert.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "history/s_tsu.h"
#include "info/t_info.h"
#include "s_fishicons.h"
#include "sonar/s_fishid.h"

namespace {

// A ring step: entry 0 is followed by FISH_HISTORY_COLUMNS - 1, so a walk longer than the ring
// meets the same entries again.
U16 s_u16Back(U16 u16Index) { return static_cast<U16>(u16Index == 0 ? FISH_HISTORY_COLUMNS - 1 : u16Index - 1); }

// A copy of the bitmap clipped further to the rectangle.
BITMAP s_Clipped(const BITMAP *pBmp, PIXEL left, PIXEL bottom, PIXEL right, PIXEL top) {
  // The caller's bitmap keeps its own clip. Each edge of the copy can only move inwards, so a
  // rectangle larger than the old clip does not widen it. y grows upwards, hence max for the
  // bottom and min for the top.
  BITMAP b = *pBmp;
  b.s32ClipLeft = std::max(b.s32ClipLeft, left);
  b.s32ClipRight = std::min(b.s32ClipRight, right);
  b.s32ClipBottom = std::max(b.s32ClipBottom, bottom);
  b.s32ClipTop = std::min(b.s32ClipTop, top);
  return b;
}

// Beam and size are held to the table's last row and column: beam 7 takes row 3 and size 5 takes
// column 2, instead of reading past the table.
const ICON *s_pIcon(const ICON *const (&table)[4][3], const FISH_TARGET &f) {
  return table[std::min<U32>(f.beam, 3)][std::min<U32>(f.u8Size, 2)];
}

// The label of a depth (or height) of s32Samples samples, centred on x with
// its text's lower edge at y; a negative height keeps its sign.
void s_vLabel(BITMAP *pBmp, S32 s32Samples, PIXEL x, PIXEL y, UNIT_TYPE DepthUnits, COLOR NumberColor) {
  // With a speed of 1500 one sample is 1500 * 5e-7 * 26 = 0.0195 m, so 1000 samples give 19.5 m.
  const float fMetres =
      static_cast<float>(g_u32SpeedOfSoundInWater.load()) * 5e-7f * static_cast<float>(s32Samples) * 26.0f;
  const double d = dGenericConvert(fMetres, U_METRES, DepthUnits);
  char acText[24];
  // The limit is 9.95 and not 10 because "%.1f" would round 9.96 to "10.0"; this way it prints as
  // "10", while 9.94 still prints as "9.9".
  std::snprintf(acText, sizeof acText, d < 9.95 && d > -9.95 ? "%.1f" : "%.0f", d);
  const BYTE *pText = reinterpret_cast<const BYTE *>(acText);
  const S32 w = static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, pText));
  POINT t = {x - w / 2, y};
  POINT box = {t.x - 1, y - 1};
  // The box must go down before the text, or it would tint the digits as well.
  G_BOX_vDrawFilledAlpha(pBmp, gCOLOR_pcolColorTable[128], &box, static_cast<U32>(w + 1), 16,
                         T_INFO_u8ConvertAlphaVector(0x8C8C56));
  G_STRING_vPut(pBmp, NumberColor, &t, std_11x14_font_def_ptr, pText);
}

}  // namespace

void S_FISHID_vDrawStandardFishHistory(const BITMAP *pBmp, const FISH_TARGET_HISTORY *pTargetHistory,
                                       PIXEL OldestColumn, PIXEL NewestColumn, PIXEL BottomPixel, PIXEL TopPixel,
                                       U32 u32UpperSamples, U32 u32LowerSamples, UNIT_TYPE DepthUnits,
                                       COLOR NumberColor, BOOLEAN bSlanted) {
  // The sample range is a divisor below, so an empty or reversed range draws nothing.
  if (pBmp == nullptr || pTargetHistory == nullptr || u32LowerSamples <= u32UpperSamples) return;
  const PIXEL step = NewestColumn < OldestColumn ? 1 : -1;
  // A slanted picture sinks one pixel per column, so its oldest column lies this many pixels
  // lower. Without the deeper clip the older fish would be cut off at the bottom.
  const PIXEL slant = bSlanted ? std::abs(OldestColumn - NewestColumn) : 0;
  BITMAP b = s_Clipped(pBmp, std::min(OldestColumn, NewestColumn), BottomPixel - slant,
                       std::max(OldestColumn, NewestColumn), TopPixel);
  L_MUTEX_HOLD hold(RES_FISHID);
  U16 index = pTargetHistory->u16IndexToMostRecentTargets;
  if (S_FISHID_bReverseScroll()) index = s_u16Back(index);
  // The loop ends at the break after OldestColumn is drawn, so both end columns are included and
  // equal ends give a single column.
  for (PIXEL column = NewestColumn;; column += step) {
    const FISH_TARGET_LIST &l = pTargetHistory->Items[index];
    for (U32 n = 0; n < std::min<U32>(l.u8NumberOfTargets, FISH_TARGETS_PER_PING); ++n) {
      const FISH_TARGET &f = l.target[n];
      const U32 d = f.u32DepthInSamples;
      if (f.bIgnoreThisFish || !(u32UpperSamples < d && d < u32LowerSamples)) continue;
      // With samples 0 to 1000 on pixels 479 down to 0, a fish at 500 gives 480 - 500 * 480 / 1000
      // = 240. The product is formed in 64 bits because a deep sample times the height can pass 32
      // bits. The range check above keeps the subtraction from wrapping.
      const PIXEL y = (TopPixel + 1) - static_cast<PIXEL>(static_cast<U64>(d - u32UpperSamples) *
                                                          static_cast<U32>(TopPixel - BottomPixel + 1) /
                                                          (u32LowerSamples - u32UpperSamples));
      const ICON *pIcon = s_pIcon(FishIconsHorizontal, f);
      const PIXEL h = static_cast<PIXEL>(G_ICON_u32GetHeight(pIcon));
      const POINT at = {column - static_cast<PIXEL>(G_ICON_u32GetWidth(pIcon)) / 2, y + 1};
      G_ICON_vPut(&b, pIcon, &at);
      if (f.bIdPlusThisFish) s_vLabel(&b, static_cast<S32>(d), column, y + h + 2, DepthUnits, NumberColor);
    }
    if (column == OldestColumn) break;
    index = s_u16Back(index);
    // Both edges move together, so the scale stays the same and only the position of the next
    // older column changes.
    if (bSlanted) {
      --BottomPixel;
      --TopPixel;
    }
  }
}

void S_FISHID_vDrawBottomLockFishHistory(const BITMAP *pBmp, const FISH_TARGET_HISTORY *pTargetHistory,
                                         const FULL_SCREEN_TSU *pTSUStore, PIXEL LeftHandEdgePixel,
                                         PIXEL RightHandEdgePixel, U32 u32DisplayHeight, U32 u32UpperSamples,
                                         U32 u32LowerSamples, UNIT_TYPE DepthUnits, COLOR NumberColor) {
  if (pBmp == nullptr || pTargetHistory == nullptr || pTSUStore == nullptr) return;
  if (u32UpperSamples + u32LowerSamples == 0) return;
  BITMAP b = s_Clipped(pBmp, pBmp->s32ClipLeft, 480 - static_cast<PIXEL>(u32DisplayHeight), pBmp->s32ClipRight, 479);
  L_MUTEX_HOLD hold(RES_FISHID);
  U16 index = pTargetHistory->u16IndexToMostRecentTargets;
  // The newest bottom depth lies just before the next free column. From here the depths and the
  // fish lists are stepped back together, one of each per pixel, so they match only if both stores
  // gained an entry for each column.
  U32 tsu = pTSUStore->u32NextFreeColumn == 0 ? TSU_COLUMNS - 1 : pTSUStore->u32NextFreeColumn - 1;
  for (PIXEL column = RightHandEdgePixel; column >= LeftHandEdgePixel; --column) {
    // Signed 64-bit values let the upper limit fall below zero in shallow water, where unsigned
    // arithmetic would wrap and reject every fish.
    const S64 bottom = pTSUStore->aTsuStore[tsu % TSU_COLUMNS].u32SmoothedDepthInSamples;
    const FISH_TARGET_LIST &l = pTargetHistory->Items[index];
    for (U32 n = 0; n < std::min<U32>(l.u8NumberOfTargets, FISH_TARGETS_PER_PING); ++n) {
      const FISH_TARGET &f = l.target[n];
      const S64 d = f.u32DepthInSamples;
      if (f.bIgnoreThisFish || !(bottom - u32UpperSamples < d && d < bottom + u32LowerSamples)) continue;
      // With height 400, 300 samples above the bottom and 100 below, a bottom at 1000 and a fish
      // at 900 give 481 - 400 * 200 / 400 = 281.
      const PIXEL y = 481 - static_cast<PIXEL>(u32DisplayHeight * (d - bottom + u32UpperSamples) /
                                               (u32UpperSamples + u32LowerSamples));
      const ICON *pIcon = s_pIcon(FishIconsHorizontal, f);
      const POINT at = {column - static_cast<PIXEL>(G_ICON_u32GetWidth(pIcon)) / 2, y};
      G_ICON_vPut(&b, pIcon, &at);
      // A fish below the smoothed bottom gets a negative height, not a wrapped one.
      if (f.bIdPlusThisFish) s_vLabel(&b, static_cast<S32>(bottom - d), column, y - 15, DepthUnits, NumberColor);
    }
    index = s_u16Back(index);
    tsu = tsu == 0 ? TSU_COLUMNS - 1 : tsu - 1;
  }
}

void S_FISHID_vDrawVerticalFishHistory(const FISH_TARGET_HISTORY *pTargetHistory, const BITMAP *pBmp,
                                       const POINT *pDeepestOldest, const POINT *pShallowestYoungest,
                                       U32 u32LowerSamples, UNIT_TYPE /*DepthUnits*/, BOOLEAN bSpanviewActive) {
  if (pBmp == nullptr || pTargetHistory == nullptr || pDeepestOldest == nullptr || pShallowestYoungest == nullptr ||
      u32LowerSamples == 0)
    return;
  const POINT &o = *pDeepestOldest, &y0 = *pShallowestYoungest;
  BITMAP b = s_Clipped(pBmp, std::min(o.x, y0.x), std::min(o.y, y0.y), std::max(o.x, y0.x), std::max(o.y, y0.y));
  const U16 rows = static_cast<U16>(y0.y + 1 - o.y);
  L_MUTEX_HOLD hold(RES_FISHID);
  U16 index = pTargetHistory->u16IndexToMostRecentTargets;
  for (U32 n = 0; n < rows; ++n, index = s_u16Back(index)) {
    const PIXEL row = y0.y - static_cast<PIXEL>(n);
    if (row < 0) continue;
    const FISH_TARGET_LIST &l = pTargetHistory->Items[index];
    // Spanview shows at most the first fish of each row, and below takes the middle icon size
    // whatever the fish's own size.
    const U32 count = std::min<U32>(l.u8NumberOfTargets, bSpanviewActive ? 1u : FISH_TARGETS_PER_PING);
    for (U32 k = 0; k < count; ++k) {
      const FISH_TARGET &f = l.target[k];
      const U32 d = f.u32DepthInSamples;
      if (f.bIgnoreThisFish || d >= u32LowerSamples) continue;
      const ICON *pIcon =
          bSpanviewActive ? FishIconsVertical[std::min<U32>(f.beam, 3)][1] : s_pIcon(FishIconsVertical, f);
      const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon)), h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
      PIXEL x;
      // Depth runs from the youngest point's x towards the oldest point's x, in either direction.
      // Subtracting the icon width only when it runs rightwards keeps the symbol on the shallow
      // side of its depth both ways.
      if (y0.x < o.x)
        x = y0.x + static_cast<PIXEL>(static_cast<U64>(d) * static_cast<U32>(o.x + 1 - y0.x) / u32LowerSamples) - w;
      else
        x = y0.x + 1 - static_cast<PIXEL>(static_cast<U64>(d) * static_cast<U32>(y0.x + 1 - o.x) / u32LowerSamples);
      const POINT at = {x, row - h / 2};
      G_ICON_vPut(&b, pIcon, &at);
    }
  }
}
