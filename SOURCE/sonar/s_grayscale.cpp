// Grey-scale tables: the clips a sensitivity gives for the unit's transducer
// and gain setting, the 2-D scale (with Edgeglow), the side-looking scale with
// its gamma knee, S-curve or steps, and the colouring of a column.
#include "sonar/s_grayscale.h"

#include <algorithm>
#include <cmath>

#include "fcid.h"
#include "runtime/h_memory.h"
#include "system_state.h"

namespace {

// Indexed by sensitivity step, these need GRAYSCALE_SIDESCAN_STEPS entries each. From step 1 up
// both clips fall, so weaker returns gain colour. Step 0 gives clips 0 and 0, which paint all
// levels in the first side-scan colour.
const U8 s_u8Sensitivity800KhzLE[21] = {0, 38, 36, 34, 32, 30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0};
const U8 s_u8Sensitivity455KhzLE[21] = {0, 76, 72, 68, 64, 60, 56, 52, 48, 44, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4, 0};
const U8 s_u8Sensitivity800KhzUE[21] = {0,   168, 162, 156, 150, 144, 139, 134, 128, 123, 118,
                                        113, 107, 102, 97,  92,  86,  81,  76,  71,  65};
const U8 s_u8Sensitivity455KhzUE[21] = {0,   250, 247, 245, 242, 240, 237, 236, 233, 231, 228,
                                        223, 218, 212, 206, 200, 192, 186, 180, 170, 160};

COLOR s_c(U32 entry) { return gCOLOR_pcolColorTable[entry & 0xFF]; }

// A step beyond the tables (a damaged setting) is taken as the nearest step.
U8 s_u8Step(U8 s) { return std::min<U8>(s, GRAYSCALE_SIDESCAN_STEPS - 1); }

U32 s_u32U32(FOURCHARID id, U32 whenAbsent) {
  U32 v = whenAbsent;
  // The default is set again on failure, so the result does not depend on what a failed fetch
  // leaves in v.
  if (!H_DATABASE_bFetchU32(id, &v, nullptr, nullptr)) v = whenAbsent;
  return v;
}

// The side-view frequency id of the unit's state.
FOURCHARID s_SideViewFrequency() {
  // In playback the frequency comes from CPFS, and an absent value counts as 0 and so gives SSF4.
  // Otherwise YSSF holds the id itself.
  if (s_u32U32(FCID("CCST"), 0) == STATE_PLAYBACK)
    return s_u32U32(FCID("CPFS"), 0) > 750000 ? FCID("SSF5") : FCID("SSF4");
  return s_u32U32(FCID("YSSF"), FCID("SSF4"));
}

void s_vBuild(GRAYSCALE_TABLE *t, POST_PROCESS_MODE mode, U8 L, U8 U, U8 u8Gamma, U8 u8Contrast, U8 u8Edgeglow) {
  t->ePostProcessMode = mode;
  if (mode == POST_PROCESS_SIDESCAN) {
    S_GRAYSCALE_vCreateSideScanTable(t->acColor, GRAYSCALE_SIDESCAN_LEVELS, L, U, u8Gamma, u8Contrast);
    return;
  }
  const S32 l = L, u = U;
  // The Edgeglow knee lies a quarter of the way up the clips. With clips 40 and 120 it is 60:
  // level 50 gives entry 8, level 60 entry 15, level 90 entry 23 and level 120 entry 31.
  const S32 m = l + (u - l) / 4;
  for (S32 v = 0; v < 256; ++v) {
    U32 e = 0;
    if (v <= l)
      e = 0;
    else if (mode == POST_PROCESS_EDGEGLOW) {
      // No divisor can be zero: this branch needs a level above l and up to m, and the last one a
      // level above m and up to u. Clips that nearly meet simply leave a branch unused.
      if (v <= m)
        e = static_cast<U32>(1 + 14 * (v - l) / (m - l));
      else if (v > u)
        e = v < u8Edgeglow ? GRAYSCALE_STRONGEST_2D : GRAYSCALE_EDGEGLOW;
      else
        e = static_cast<U32>(15 + 16 * (v - m) / (u - m));
    } else if (v <= u) {
      // With clips 40 and 120, level 80 gives 1 + 30 * 40 / 80 = 16 and level 120 gives 31.
      e = static_cast<U32>(1 + 30 * (v - l) / (u - l));
    } else {
      e = GRAYSCALE_STRONGEST_2D;
    }
    t->acColor[v] = s_c(e);
  }
}

}  // namespace

void S_GRAYSCALE_vClips(U8 u8Sensitivity, U8 *pu8Lower, U8 *pu8Upper) {
  const bool playback = s_u32U32(FCID("CCST"), 0) == STATE_PLAYBACK;
  const U32 transducer = s_u32U32(playback ? FCID("CPTS") : FCID("SSTS"), 0);
  BOOLEAN bFullGain = TRUE;
  if (!H_DATABASE_bFetchBoolean(FCID("YTVG"), &bFullGain, nullptr, nullptr)) bFullGain = TRUE;
  S32 mL = 120, mU = 120, e = 19, oL = -20, oU = 60;
  // Order matters: transducer 11 ignores the gain setting, and the shorter scale of 16 applies to
  // 15, 17 and 18 only at full gain.
  if (transducer == 11) {
    mL = 36, mU = 24, oL = 0, oU = 100;
  } else if (!bFullGain) {
    oL = 0, oU = 80;
  } else if (transducer == 15 || transducer == 17 || transducer == 18) {
    e = 16;
  }
  // By default, sensitivity 10 gives k = 10, a lower clip of -20 + 63 = 43 and an upper clip of 63
  // + 60 = 123. At 20, k is 0 and the lower clip would be -20, so it is held at 0. Even
  // sensitivity 0 stays below 256, so the casts lose nothing.
  const S32 k = (e + 1) - u8Sensitivity;
  const S32 L = std::max(oL + (mL * k) / e, 0);
  const S32 U = std::max((mU * k) / e + oU, 0);
  if (pu8Lower != nullptr) *pu8Lower = static_cast<U8>(L);
  if (pu8Upper != nullptr) *pu8Upper = static_cast<U8>(U);
}

void S_GRAYSCALE_vRecalulateGrayScaleTable(GRAYSCALE_TABLE *pTable, U8 u8Sensitivity, U8 u8Gamma, U8 u8Contrast,
                                           POST_PROCESS_MODE ePostProcessMode, U8 u8EdgeglowLevel, U8) {
  if (pTable == nullptr) return;
  U8 L = 0, U = 0;
  if (ePostProcessMode == POST_PROCESS_SIDESCAN) {
    const FOURCHARID f = s_SideViewFrequency();
    L = S_GRAYSCALE_pu8GetSSSensitivityLE(f, u8Sensitivity);
    U = S_GRAYSCALE_pu8GetSSSensitivityUE(f, u8Sensitivity);
  } else {
    S_GRAYSCALE_vClips(u8Sensitivity, &L, &U);
  }
  s_vBuild(pTable, ePostProcessMode, L, U, u8Gamma, u8Contrast, u8EdgeglowLevel);
}

void S_GRAYSCALE_vRecalulateGrayScaleTableDirect(GRAYSCALE_TABLE *pTable, POST_PROCESS_MODE ePostProcessMode,
                                                 U8 u8LowerClip, U8 u8UpperClip, U8 u8EdgeglowLevel) {
  if (pTable == nullptr) return;
  // Gamma 10 means no knee, but contrast 10 is still a slight S-curve for a side scan; the
  // straight scale needs 9.
  s_vBuild(pTable, ePostProcessMode, u8LowerClip, u8UpperClip, 10, 10, u8EdgeglowLevel);
}

U8 S_GRAYSCALE_pu8GetSSSensitivityUE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity) {
  const U8 s = s_u8Step(u8Sensitivity);
  // Every id but SSF5 takes the 455 table: step 10 gives 118 for SSF5 and 228 otherwise.
  return fcidSideViewFreq == FCID("SSF5") ? s_u8Sensitivity800KhzUE[s] : s_u8Sensitivity455KhzUE[s];
}

U8 S_GRAYSCALE_pu8GetSSSensitivityLE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity) {
  const U8 s = s_u8Step(u8Sensitivity);
  return fcidSideViewFreq == FCID("SSF5") ? s_u8Sensitivity800KhzLE[s] : s_u8Sensitivity455KhzLE[s];
}

void S_GRAYSCALE_vCategorize(const U8 *pu8ReturnData, COLOR *pCategorizedData, U32 u32Length,
                             const GRAYSCALE_TABLE *pTable, U32 u32BottomBlackStartIndex, S8 s8GainAdjustment) {
  if (pu8ReturnData == nullptr || pCategorizedData == nullptr || pTable == nullptr) return;
  // A start index of 0, or one at or past the end, means no bottom fill, and the whole column is
  // coloured from the table.
  const U32 stop = pTable->ePostProcessMode == POST_PROCESS_BOTTOM_BLACK && u32BottomBlackStartIndex > 0 &&
                           u32BottomBlackStartIndex < u32Length
                       ? u32BottomBlackStartIndex
                       : u32Length;
  for (U32 i = 0; i < stop; ++i) {
    const S32 v = pu8ReturnData[i];
    if (s8GainAdjustment == 0)
      pCategorizedData[i] = pTable->acColor[v];
    else
      pCategorizedData[i] = v == 0 ? pTable->acColor[0] : pTable->acColor[std::clamp(v + s8GainAdjustment, 0, 255)];
  }
  const COLOR fill = s_c(GRAYSCALE_BOTTOM_FILL);
  for (U32 i = stop; i < u32Length; ++i) pCategorizedData[i] = fill;
}

void S_GRAYSCALE_vCreateSideScanTable(COLOR *table, U8 u8NumberOfLevels, U8 u8LowerClip, U8 u8UpperClip, U8 u8Gamma,
                                      U8 u8Contrast) {
  if (table == nullptr || u8NumberOfLevels == 0) return;
  const S32 N = u8NumberOfLevels, L = u8LowerClip, U = u8UpperClip, g = u8Gamma, c = u8Contrast;
  const S32 first = static_cast<S32>(GRAYSCALE_SIDESCAN_FIRST), weakest = first + N - 1;
  // Colours outside the N entries on either side become the weakest one, so the formulas below may
  // overshoot. The table must hold 256 entries.
  auto put = [&](S32 v, S32 colour) {
    table[v] = s_c(static_cast<U32>(colour < first || colour > weakest ? weakest : colour));
  };
  for (S32 v = 0; v <= L && v < 256; ++v) put(v, weakest);
  // This runs second on purpose: where the clips meet or cross, the strongest colour wins from U
  // upwards.
  for (S32 v = std::max(U, 0); v < 256; ++v) put(v, first);
  if (U - L < 2) return;
  const S32 D = U - L;
  // A gamma other than 10 returns from this block, so contrast has no effect then.
  if (g != 10) {
    S32 b = 0, a = 0;
    // b is the level of the knee and a its colour offset. With clips 40 and 200 and 32 levels,
    // gamma 8 puts the knee at level 128, offset 17, and gamma 15 at level 100, offset 12.
    if (g < 10) {
      b = D * (10 - g) / 36 + (L + U) / 2;
      a = N * (10 - g) / 36 + N / 2;
    } else {
      b = L + D / 4 + D * (20 - g) / 40;
      a = N * (20 - g) / 40 + N / 4;
    }
    for (S32 v = L + 1; v < U; ++v) {
      S32 colour = weakest;
      if (v <= b)
        colour = b > L ? first + a + (b - v) * (N - a) / (b - L) : weakest;
      else
        colour = U > b ? first + a * (U - v) / (U - b) : first;
      put(v, colour);
    }
    return;
  }
  auto linear = [&] {
    for (S32 v = L + 1; v < U; ++v) put(v, first + 1 + (N - 1) * (U - v) / (U - L));
  };
  if (c == 9) {
    linear();
    return;
  }
  if (c > 9) {
    // A larger contrast raises q, which bends the arctangent more sharply between the clips.
    // Stronger returns get lower offsets, and the clamp keeps them within the N colours.
    const double q = 0.1 * (c - 9), A = std::atan(5 * q), h = (U - L) / 2.0;
    const double y0 = std::atan(5 * q * (1 - L - h) / h);
    for (S32 v = L + 1; v < U; ++v) {
      S32 level = static_cast<S32>((std::atan(5 * q / h * (L - 1 + h - v)) - y0) * N / (A - y0));
      put(v, first + std::clamp(level, 0, N - 1));
    }
    return;
  }
  // Steps: level boundaries falling from about U to about L.
  U8 *t = static_cast<U8 *>(H_MEMORY_pvMalloc(static_cast<U32>(N)));
  // Without memory the straight scale is used, so the levels between the clips are still filled.
  if (t == nullptr) {
    linear();
    return;
  }
  const double q = 0.1 * (9 - c), A = std::atan(5 * q), h = N / 2.0;
  const double y0 = std::atan((1 - h) * 5 * q / h), f = (U - L) / (A - y0);
  for (S32 k = 0; k < N; ++k) t[k] = static_cast<U8>(std::max(0.0, L + f * (std::atan(5 * q * (h - k - 1) / h) - y0)));
  for (S32 v = L + 1; v < U; ++v) {
    // The boundaries fall as k rises, so k counts those above v: a strong return stops at once and
    // takes the first colour, a weak one goes further.
    S32 k = 0;
    while (k < N && v < t[k]) ++k;
    put(v, first + k);
  }
  H_MEMORY_vFree(t);
}
