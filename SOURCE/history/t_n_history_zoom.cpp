// The 2-D zoom view: on the right the whole range (the unzoomed pane) with a
// frame round the magnified band, on the left the band itself. The band
// either follows the bottom, keeping it in the lower part of the zoom pane,
// or is locked to the bottom so that the bottom runs straight across it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "LSVC/l_mutex.h"
#include "database/u_convert.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "info/t_info.h"
#include "sonar/s_fishid.h"
#include "t_n_history_cursor.h"
#include "t_n_history_private.h"
#include "texts/text_tables.h"

namespace {

// The magnification and the label are both picked by the zoom level, capped at 3 in each place, so
// this table and the start of ZoomLevelList must keep the same order.
constexpr U8 u8ZoomLevelTable[4] = {2, 4, 6, 8};
const char **ZoomLevelList[6] = {SONAR_Zoom_2x, SONAR_Zoom_4x,  SONAR_Zoom_6x,
                                 SONAR_Zoom_8x, SONAR_Zoom_10x, SONAR_Zoom_12x};

// The band's top, kept unrounded from call to call; s_vFollowBottom measures the depth against it
// to decide whether the band has to move.
float s_fUpperZoomDisplayedDepthMetres = 0.0f;
// Digits are capped at a million, so this start value equals none of them and the first call
// publishes its band.
U32 s_u32OldUpperZoomDepthDigits = 0xFFFFFFFFu, s_u32OldLowerZoomDepthDigits = 0xFFFFFFFFu;

float s_fMetres(U32 digits, UNIT_TYPE u) { return static_cast<float>(dConvertToInternal(digits, D_DEPTH, u)); }

// Last step of both modes: remembers the digits that the next call compares with and asks for a
// redraw. The metres come from the rounded digits, so the band drawn is the one the scale states.
void s_vPublish(SONAR_WINDOW &Z, UNIT_TYPE u) {
  Z.fUpperDisplayedMetres = s_fMetres(Z.u32UpperDigits, u);
  s_u32OldUpperZoomDepthDigits = Z.u32UpperDigits;
  s_u32OldLowerZoomDepthDigits = Z.u32LowerDigits;
  bForceResample = TRUE;
  Z.bTriggerTotalScreenUpdate = TRUE;
}

// Moves the band only when the bottom leaves the part between 60 and 90 percent of it. For a range
// of 0 to 60 feet at factor 4 the band is 15 high. A depth of 40 with the top at 0 lies past 90
// percent, so the top goes to 40 - 0.65 * 15 = 30.25 and the band shows 30 to 45. It then stays
// until the depth goes below 43.75 or rises above 39.25.
void s_vFollowBottom(BOOLEAN bForce, float depth) {
  const SONAR_WINDOW &M = SonarViewInfo.Window[0];
  SONAR_WINDOW &Z = SonarViewInfo.Window[1];
  const UNIT_TYPE u = SonarViewInfo.unitsDepth;
  const U32 factor = u8ZoomLevelTable[std::min<U32>(SonarViewInfo.u32ZoomLevel, 3)];
  const U32 Hd = T_N_HISTORY_u32DepthDigits((M.fLowerDisplayedMetres - M.fUpperDisplayedMetres) / factor, u);
  const float Hm = s_fMetres(Hd, u);
  if (!(Hm > 0.0f)) return;  // no range shown: no band
  float &upper = s_fUpperZoomDisplayedDepthMetres;
  const float p = (depth - upper) / Hm;
  float k = 0.0f;
  // A rising bottom is put low in the band and a sinking one higher up, which leaves it room to go
  // on the same way before the next jump.
  if (p < 0.6f) k = 0.85f;
  if (p > 0.9f) k = 0.65f;
  if (k > 0.0f) upper = std::max(depth - k * Hm, 0.0f);
  Z.bManualDepthRange = FALSE;
  Z.u32UpperDigits = T_N_HISTORY_u32DepthDigits(upper, u);
  // The height is added to the rounded top; rounding the lower limit by itself could change the
  // band's height by one unit as it moves.
  Z.u32LowerDigits = Z.u32UpperDigits + Hd;
  if (!bForce && Z.u32UpperDigits == s_u32OldUpperZoomDepthDigits && Z.u32LowerDigits == s_u32OldLowerZoomDepthDigits)
    return;
  Z.u32UpperSample = u32CalculateSamples(Z.u32UpperDigits, u);
  Z.u32LowerSample = u32CalculateSamples(Z.u32LowerDigits, u);
  Z.fLowerDisplayedMetres = s_fMetres(Z.u32LowerDigits, u);
  s_vPublish(Z, u);
}

// Here the limits are distances from the bottom: the upper one reaches up into the water, the
// lower one a fifth as far below the bottom. An upper range of 60 shows 12 below, so the bottom
// line lies at a sixth of the pane, 80 of 480 rows.
void s_vBottomLock(BOOLEAN bForce) {
  SONAR_WINDOW &Z = SonarViewInfo.Window[1];
  const UNIT_TYPE u = SonarViewInfo.unitsDepth;
  Z.bManualDepthRange = FALSE;
  Z.u32UpperDigits = T_N_HISTORY_u32DepthDigits(SonarViewInfo.fBottomRange, u);
  // The lower limit follows from the upper one, so comparing the upper digits is enough.
  if (!bForce && Z.u32UpperDigits == s_u32OldUpperZoomDepthDigits) return;
  const U32 s = u32CalculateSamples(Z.u32UpperDigits, u);
  Z.u32UpperSample = s;
  Z.u32LowerSample = s / 5;
  Z.u32LowerDigits = 0;
  Z.fLowerDisplayedMetres = 0.2f * s_fMetres(Z.u32UpperDigits, u);
  s_vPublish(Z, u);
}

// ---- Drawing --------------------------------------------------------------------------------

struct ZOOM_FRAME {
  // Copies made under the lock, so the drawing that follows works on one consistent state without
  // holding it.
  SONAR_WINDOW M, Z;
  bool bTotalM, bTotalZ;
  BOOLEAN bBottomLockZoom, bFishID;
  U32 u32ZoomLevel;
  UNIT_TYPE unitsDepth;
  POST_PROCESS_MODE BottomView;
};

// Brings the window settings up to date and copies them under one hold, so no other holder of the
// lock can change them in between.
ZOOM_FRAME s_Frame(BOOLEAN bExpedited) {
  ZOOM_FRAME f{};
  L_MUTEX_HOLD hold(RES_S_INFO);
  vVerifyAndUpdateWindowSettings(SONAR_ZOOM_VIEW_PRIORITY);
  SONAR_WINDOW &M = SonarViewInfo.Window[0], &Z = SonarViewInfo.Window[1];
  f.M = M;
  f.Z = Z;
  f.bTotalM = M.bTriggerTotalScreenUpdate != FALSE;
  f.bTotalZ = Z.bTriggerTotalScreenUpdate != FALSE;
  // The copy keeps the redraw requests that are cleared here. An expedited draw doesn't carry them
  // out, so it must leave them for the next normal one.
  if (!bExpedited) M.bTriggerTotalScreenUpdate = Z.bTriggerTotalScreenUpdate = FALSE;
  f.bBottomLockZoom = SonarViewInfo.bBottomLockZoom;
  f.u32ZoomLevel = std::min<U32>(SonarViewInfo.u32ZoomLevel, 3);
  f.unitsDepth = SonarViewInfo.unitsDepth;
  f.BottomView = SonarViewInfo.BottomView;
  f.bFishID = SonarViewInfo.bFishID;
  return f;
}

COLOR s_c(U32 entry) { return gCOLOR_pcolColorTable[entry & 0xFF]; }
U8 s_u8Alpha() { return T_INFO_u8ConvertAlphaVector(0x008C8C56); }

void s_vBox(BITMAP *b, U32 entry, S32 x, S32 y, S32 w, S32 h) {
  // A size below zero would become a huge unsigned one in the casts.
  if (w <= 0 || h <= 0) return;
  POINT at{x, y};
  G_BOX_vDrawFilled(b, s_c(entry), &at, static_cast<U32>(w), static_cast<U32>(h));
}
void s_vRounded(BITMAP *b, U32 entry, S32 x, S32 y, S32 w, S32 h, U32 r) {
  if (w <= 0 || h <= 0) return;
  POINT at{x, y};
  G_BOX_vDrawRounded(b, s_c(entry), &at, static_cast<U32>(w), static_cast<U32>(h), r);
}
void s_vVLine(BITMAP *b, U32 entry, S32 x) {
  POINT a{x, 0}, e{x, 479};
  G_LINE_vDraw(b, s_c(entry), &a, &e);
}
// A text on its translucent box; the box at (x, y), the text one pixel in.
void s_vLabel(BITMAP *b, const FONT_DEF *font, const char *text, S32 x, S32 y, S32 boxW, S32 boxH) {
  const BYTE *t = reinterpret_cast<const BYTE *>(text);
  POINT box{x, y};
  if (boxW > 0 && boxH > 0)
    G_BOX_vDrawFilledAlpha(b, s_c(128), &box, static_cast<U32>(boxW), static_cast<U32>(boxH), s_u8Alpha());
  POINT at{x + 1, y + 1};
  G_STRING_vPut(b, s_c(131), &at, font, t);
}
S32 s_s32Width(const FONT_DEF *font, const char *text) {
  return static_cast<S32>(G_STRING_u32GetWidth(font, reinterpret_cast<const BYTE *>(text)));
}

void s_vNormal(BITMAP *b, const ZOOM_FRAME &f, S32 W) {
  const SONAR_WINDOW &M = f.M, &Z = f.Z;
  if (f.bFishID) {
    const bool blend = Z.Beam == 4;
    for (BEAM beam : {blend ? BEAM_LOW_FREQUENCY : Z.Beam, blend ? BEAM_200KHZ : BEAM_NONE}) {
      if (beam == BEAM_NONE) continue;
      S_FISHID_vDrawStandardFishHistory(b, S_FISHID_pGetHistory(beam), 0, static_cast<PIXEL>(796 - W), 0, 479,
                                        Z.u32UpperSample, Z.u32LowerSample, f.unitsDepth, s_c(131), FALSE);
    }
  }
  // The band's frame in the unzoomed pane.
  const S64 D = static_cast<S64>(M.u32LowerDigits) - M.u32UpperDigits;
  // With the whole range 0 to 60 and the band 30 to 45, the frame is 480 * 15 / 60 = 120 high and
  // starts 480 * (60 - 45) / 60 = 120 above the bottom edge.
  const S32 h = static_cast<S32>(480 * (static_cast<S64>(Z.u32LowerDigits) - Z.u32UpperDigits) / D);
  const S32 y = static_cast<S32>(480 * (static_cast<S64>(M.u32LowerDigits) - Z.u32LowerDigits) / D);
  // Four frames, each one pixel inside the last, make a light line with a dark edge on both sides.
  s_vRounded(b, 128, 799 - W, y, W + 1, h, 5);
  s_vRounded(b, 130, 800 - W, y + 1, W - 1, h - 2, 5);
  s_vRounded(b, 130, 801 - W, y + 2, W - 3, h - 4, 3);
  s_vRounded(b, 128, 802 - W, y + 3, W - 5, h - 6, 3);
  vDrawDepthScale(b, static_cast<U32>(799 - W), Z.u32UpperDigits, Z.u32LowerDigits, 480, 0, FALSE, FALSE);
  vDrawDepthScale(b, 799, M.u32UpperDigits, M.u32LowerDigits, 480, 0, M.bManualDepthRange, FALSE);
  const char *label = ZoomLevelList[f.u32ZoomLevel][nCurrentLanguage()];
  const S32 x = T_INFO_nBoxWidth_SonarView(457, 479);
  s_vLabel(b, f15x21_font_def_ptr, label, x, 457, s_s32Width(f15x21_font_def_ptr, label) + 1, 23);
}

void s_vBottomLocked(BITMAP *b, const ZOOM_FRAME &f, S32 W) {
  const SONAR_WINDOW &M = f.M, &Z = f.Z;
  // The blend has no column store of its own to read the bottom from, so beam 1's is used; other
  // beams without one leave the bottom at 0.
  const BEAM lookup = Z.Beam == 4 ? BEAM_200KHZ : Z.Beam;
  FULL_SCREEN_TSU *store = lookup < 4 ? s_sBeamInfo[lookup].pTSUStore : nullptr;
  if (f.bFishID && Z.Beam < DISPLAY_BEAMS)
    S_FISHID_vDrawBottomLockFishHistory(b, S_FISHID_pGetHistory(Z.Beam), store, 0, static_cast<PIXEL>(796 - W), 480,
                                        Z.u32UpperSample, Z.u32LowerSample, f.unitsDepth, s_c(131));
  S64 bottom = 0;
  if (store != nullptr) {
    // Held so that the free column and the depth read from the store belong together.
    L_MUTEX_HOLD hold(RES_TSU);
    const U32 n = store->u32NextFreeColumn % TSU_COLUMNS;
    // The newest column lies next to the free one, on the side the scroll direction gives.
    // TSU_COLUMNS is added before the subtraction so that column 0 goes back to the last one and
    // doesn't wrap.
    const U32 c = s_bReverseScroll ? (n + 1) % TSU_COLUMNS : (n + TSU_COLUMNS - 1) % TSU_COLUMNS;
    bottom = store->aTsuStore[c].u32SmoothedDepthInSamples;
  }
  const S64 S = static_cast<S64>(M.u32LowerSample) - M.u32UpperSample;
  const S64 lo = M.u32LowerSample;
  // The whole range serves as the scale. With samples 0 to 3000, the bottom at 2000 and a band of
  // 600 above and 120 below, yb is 160, ylo 140 and yhi 256. The clamps come before the cast, so a
  // bottom far outside the range can't overflow the 32-bit rows.
  const S32 yb = static_cast<S32>(std::clamp<S64>(480 * (lo - bottom) / S, -100000, 100000));
  const S32 ylo = static_cast<S32>(std::clamp<S64>(480 * (lo - bottom - Z.u32LowerSample) / S, -100000, 100000));
  const S32 yhi = static_cast<S32>(std::clamp<S64>(yb + 480 * static_cast<S64>(Z.u32UpperSample) / S, -100000, 100000));
  // The band's ticks and bar at the right edge of the unzoomed pane.
  if (ylo > 2) {
    s_vBox(b, 128, 786, ylo - 3, 14, 4);
    s_vBox(b, 131, 787, ylo - 2, 12, 2);
  }
  if (yhi < 479) {
    s_vBox(b, 128, 786, yhi, 14, 4);
    s_vBox(b, 131, 787, yhi + 1, 12, 2);
  }
  const S32 y0 = std::max(ylo, 0);
  s_vBox(b, 128, 795, y0, 5, std::min(yhi + 1, 479) - y0 + 1);
  s_vBox(b, 131, 796, y0 + 1, 3, std::min(yhi, 479) - y0);
  const FONT_DEF *small = std_11x14_font_def_ptr;
  if (yb - 8 >= 0 && yb - 8 <= 470) {
    const S32 w = s_s32Width(small, "0");
    s_vLabel(b, small, "0", 796 - w, yb - 8, w - 1, 16);
  }
  // The divider fills the three columns between the zoom pane, which ends at 796 - W, and the
  // unzoomed one, which starts at 800 - W.
  s_vVLine(b, 128, 799 - W);
  s_vVLine(b, 131, 798 - W);
  s_vVLine(b, 128, 797 - W);
  // The zoom pane's own marks: its upper range at the top, the bottom line's "0".
  const FONT_DEF *big = f15x21_font_def_ptr;
  char up[12];
  std::snprintf(up, sizeof up, "%d", static_cast<int>(Z.u32UpperDigits));
  const S32 wu = s_s32Width(big, up), w0 = s_s32Width(big, "0");
  s_vLabel(b, big, up, 796 - W - wu, 457, wu + 1, 23);
  const U64 div = static_cast<U64>(Z.u32LowerSample) + Z.u32UpperSample;
  // The bottom's row in the zoom pane, less 11 to centre the 23-row label on it. The caller
  // returns early when the upper sample is 0, so div is positive.
  const S32 y0line = static_cast<S32>(480 * static_cast<U64>(Z.u32LowerSample) / div) - 11;
  s_vLabel(b, big, "0", 796 - W - w0, y0line, w0 + 1, 23);
  vDrawDepthScale(b, 799, M.u32UpperDigits, M.u32LowerDigits, 480, 0, M.bManualDepthRange, FALSE);
  const char *text = SONAR_Bottom_Lock[nCurrentLanguage()];
  const S32 x = T_INFO_nBoxWidth_SonarView(461, 479);
  s_vLabel(b, std_16x17_font_def_ptr, text, x, 461, s_s32Width(std_16x17_font_def_ptr, text) + 1, 19);
}

}  // namespace

// The bounds leave both panes drawable: at 792 the zoom pane still has 5 columns, and at 8 the
// innermost frame is still 3 wide.
U32 T_N_HISTORY_u32UnZoomedWidth(void) { return std::clamp<U32>(s_u32UnZoomedWidth, 8, 792); }

// Without a usable depth, be it zero, negative, NaN or infinite, the last band stays. Following
// the bottom reads window 0's metres, so set the main range first.
void vSetupZoomRange(const BOOLEAN bForceRecalculation) {
  const float depth = s_fCurrentDepth;
  if (!(depth > 0.0f) || !std::isfinite(depth)) return;
  if (SonarViewInfo.bBottomLockZoom)
    s_vBottomLock(bForceRecalculation);
  else
    s_vFollowBottom(bForceRecalculation, depth);
}

void T_N_HISTORY_vDrawZoomSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr) return;
  const BOOLEAN exp = psWindowSpec != nullptr ? psWindowSpec->bExpedited : FALSE;
  const S32 W = static_cast<S32>(T_N_HISTORY_u32UnZoomedWidth());
  ZOOM_FRAME f = s_Frame(exp);
  CursorWindow = psWindowSpec != nullptr ? psWindowSpec->drawWindow : WINDOW_LOCATION{0, 479, 799, 0};
  const SONAR_WINDOW &M = f.M;
  // Equal limits would make the divisors of both drawing modes zero.
  if (M.u32UpperDigits == M.u32LowerDigits || M.u32UpperSample == M.u32LowerSample) return;
  if (f.bBottomLockZoom && f.Z.u32UpperSample == 0) return;
  // The histories are redrawn before they are copied to the screen below; an expedited draw skips
  // this and shows what the bitmaps already hold.
  if (!exp && f.bTotalM) vTotalScreenUpdate(&f.M, 480, static_cast<U32>(W), f.BottomView, FALSE);
  if (!exp && f.bTotalZ) vTotalScreenUpdate(&f.Z, 480, static_cast<U32>(797 - W), f.BottomView, f.bBottomLockZoom);
  // No lines and no scale here: the mode's own drawing adds this pane's scale later, on top of the
  // band's marks.
  vDrawSonarWindow(pBitmap, &f.M, static_cast<U32>(800 - W), 799, 480, f.unitsDepth, 0, f.bFishID, FALSE);
  if (f.Z.ScreenHistory.pBmp != nullptr)
    vCopyHistoryToBitmap(pBitmap, &f.Z.ScreenHistory, static_cast<U32>(797 - W), static_cast<U32>(796 - W));
  if (f.bBottomLockZoom)
    s_vBottomLocked(pBitmap, f, W);
  else
    s_vNormal(pBitmap, f, W);
}
