// The down-looking imaging views (full screen, the split pane, and the pane
// that stacks the image over the 2-D picture) and the four-beam view, which
// shows the 2-D beam with both side beams in one of four layouts. Each draws
// from a copy of its windows taken under lock 28.
#include <algorithm>
#include <cstdio>

#include "LSVC/l_mutex.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "sonar/s_fishid.h"
#include "t_n_history_imaging.h"
#include "t_n_history_magnifier.h"
#include "t_n_history_private.h"
#include "texts/text_tables.h"

using t_n_history::FRAME;
using t_n_history::s_Frame;
using t_n_history::s_vTotal;

namespace {

COLOR s_col(U32 entry) { return gCOLOR_pcolColorTable[entry & 0xFF]; }

void s_vLine(BITMAP *b, COLOR c, S32 x0, S32 y0, S32 x1, S32 y1) {
  POINT a{x0, y0}, e{x1, y1};
  G_LINE_vDraw(b, c, &a, &e);
}

// A full-window pane is active whatever its position. Otherwise the pane is told apart by its left
// edge: 0 is the left pane, anything greater the right one. The callers let only this pane set
// CursorWindow.
bool s_bActivePane(const WINDOW_SPECIFICATION *ps) {
  const WINDOW_LOCATION &c = ps->drawWindow;
  return ps->drawWindowType == SPLIT_FULL_WINDOW || (c.s32ClipLeft == 0 && ps->activeWindow == SPLIT_LEFT_WINDOW) ||
         (c.s32ClipLeft > 0 && ps->activeWindow == SPLIT_RIGHT_WINDOW);
}

void s_vImagingIcon(BITMAP *b, S32 x, S32 y) {
  if (!s_bSweepingUsedAsSide) return;
  POINT at{x, y + static_cast<S32>(s_u32MSSIconYoffset) + 2};
  G_ICON_vPut(b, &FVPV_icon, &at);
}

// A window's history into the rectangle between two corners, under its ring's lock.
void s_vCopy(BITMAP *b, const SONAR_WINDOW &w, POINT deep, POINT shallow) {
  L_MUTEX_HOLD ring(w.ScreenHistory.Resource);
  vCopyHistoryToBitmapGeneric(b, &w, &deep, &shallow);
}

void s_vStandardFish(BITMAP *b, const FRAME &f, const SONAR_WINDOW &w, S32 oldest, S32 newest, S32 bottom, S32 top,
                     BOOLEAN bSlanted) {
  // The beam number picks the fish history, so a window whose beam is outside the display beams is
  // skipped before the lookup.
  if (!f.bFishID || w.Beam >= DISPLAY_BEAMS) return;
  S_FISHID_vDrawStandardFishHistory(b, S_FISHID_pGetHistory(w.Beam), static_cast<PIXEL>(oldest),
                                    static_cast<PIXEL>(newest), static_cast<PIXEL>(bottom), static_cast<PIXEL>(top),
                                    w.u32UpperSample, w.u32LowerSample, f.unitsDepth, s_col(131), bSlanted);
}

// A label in a filled box of entry 128, the text in entry 131 one pixel in.
void s_vBoxedLabel(BITMAP *b, S32 x, S32 y, const FONT_DEF *font, const char *text, U32 boxHeight) {
  const U32 w = G_STRING_u32GetWidth(font, reinterpret_cast<const BYTE *>(text));
  POINT box{x, y};
  // One column wider than the text, which starts at x + 1: a 30 pixel text at x 769 gives a box
  // over columns 769 to 799.
  G_BOX_vDrawFilled(b, s_col(128), &box, w + 1, boxHeight);
  POINT at{x + 1, y + 1};
  G_STRING_vPut(b, s_col(131), &at, font, reinterpret_cast<const BYTE *>(text));
}

S32 s_s32Width(const FONT_DEF *font, const char *text) {
  return static_cast<S32>(G_STRING_u32GetWidth(font, reinterpret_cast<const BYTE *>(text)));
}

// ---- The four-beam view's layouts ----------------------------------------------------------

void s_vQuadStacked(BITMAP *b, FRAME &f, bool vertical) {
  vDrawSonarWindow(b, &f.Window[0], 160, 799, 240, f.unitsDepth, 0, f.bFishID, TRUE);
  // The right pane is mirrored: its deep corner is at 799 and its shallow one at 482, so both
  // panes meet at the centre. The vertical layout stops at 477, short of the divider; the
  // horizontal one runs to 479, giving the 320 columns its caller sizes it for, and the divider
  // then covers the last two.
  const S32 leftShallow = vertical ? 477 : 479;
  const POINT ld{160, 0}, ls{leftShallow, 237}, rd{799, 0}, rs{482, 237};
  s_vCopy(b, f.Window[1], ld, ls);
  s_vCopy(b, f.Window[2], rd, rs);
  if (f.bFishID) {
    for (int i : {1, 2}) {
      const SONAR_WINDOW &w = f.Window[i];
      if (w.Beam >= DISPLAY_BEAMS) continue;
      const POINT &deep = i == 1 ? ld : rd, &shallow = i == 1 ? ls : rs;
      if (vertical)
        S_FISHID_vDrawVerticalFishHistory(S_FISHID_pGetHistory(w.Beam), b, &deep, &shallow, w.u32LowerSample,
                                          f.unitsDepth, FALSE);
      else
        s_vStandardFish(b, f, w, deep.x, shallow.x, 0, 237, FALSE);
    }
  }
  const S32 xs[4] = {478, 479, 480, 481};
  const U32 cs[4] = {128, 131, 131, 128};
  // The dividers come after the pictures and the fish, which would otherwise paint over them.
  for (int k = 0; k < 4; ++k) s_vLine(b, s_col(cs[k]), xs[k], 0, xs[k], 237);
  s_vLine(b, s_col(128), 0, 240, 799, 240);
  s_vLine(b, s_col(131), 0, 239, 799, 239);
  s_vLine(b, s_col(128), 0, 238, 799, 238);

  const FONT_DEF *big = f15x21_font_def_ptr;
  char text[16];
  // Window[2] supplies the range shown for both side panes. Ten digits are the most a 32-bit value
  // needs, so 16 bytes hold the text and its end.
  std::snprintf(text, sizeof text, "%u", f.Window[2].u32LowerDigits);
  if (vertical) {
    // Subtracting the text width from 799 makes the box, one column wider than the text, end
    // exactly at the right edge. The heights 23 and 16 are the 21 and 14 pixel fonts plus a pixel
    // on either side.
    s_vBoxedLabel(b, 799 - s_s32Width(big, text), 0, big, text, 23);
  } else {
    s_vBoxedLabel(b, 480 - s_s32Width(big, text) / 2, 0, big, text, 23);
    std::snprintf(text, sizeof text, "%u", f.Window[2].u32UpperDigits);
    s_vBoxedLabel(b, 480 - s_s32Width(big, text) / 2, 216, big, text, 23);
  }
  const FONT_DEF *small = std_11x14_font_def_ptr;
  const char *l = vertical ? HISTORY_L[nCurrentLanguage()] : HISTORY_Left[nCurrentLanguage()];
  const char *r = vertical ? HISTORY_R[nCurrentLanguage()] : HISTORY_Right[nCurrentLanguage()];
  s_vBoxedLabel(b, 160, 223, small, l, 16);
  s_vBoxedLabel(b, 799 - s_s32Width(small, r), 223, small, r, 16);
  if (vertical) {
    POINT at{480 - static_cast<S32>(G_ICON_u32GetWidth(&Sideview_icon)) / 2,
             248 - static_cast<S32>(G_ICON_u32GetHeight(&Sideview_icon))};
    G_ICON_vPut(b, &Sideview_icon, &at);
  }
}

// When Window[0] and Window[2] show the same digits, the panes are drawn without depth lines and
// one set is laid across all three at the end. With different digits each pane gets lines for its
// own range, and the function returns before the shared lines and the separators.
void s_vQuadFlat(BITMAP *b, FRAME &f) {
  const SONAR_WINDOW &d = f.Window[0], &l = f.Window[1], &r = f.Window[2];
  const bool same = d.u32UpperDigits == r.u32UpperDigits && d.u32LowerDigits == r.u32LowerDigits;
  const U32 lines = same ? 0 : f.u32DepthLines;
  vDrawSonarWindow(b, &l, 160, 370, 480, f.unitsDepth, lines, f.bFishID, same ? FALSE : TRUE);
  vDrawSonarWindow(b, &d, 374, 745, 480, f.unitsDepth, lines, f.bFishID, same ? FALSE : TRUE);
  vDrawSonarWindow(b, &r, 749, 799, 480, f.unitsDepth, lines, f.bFishID, TRUE);
  if (!same) return;
  // These columns fill the gaps the panes leave: 371 to 373 between the left and middle pane, 746
  // to 748 between the middle and right one.
  const S32 xs[6] = {371, 372, 373, 746, 747, 748};
  const U32 cs[6] = {128, 131, 128, 128, 131, 128};
  for (int k = 0; k < 6; ++k) s_vLine(b, s_col(cs[k]), xs[k], 0, xs[k], 479);
  vDrawDepthLines(b, f.u32DepthLines, 160, 799, 480, 0, d.u32UpperDigits, d.u32LowerDigits);
}

// Three panes in perspective: each older column one pixel left and one lower.
void s_vQuadSlanted(BITMAP *b, FRAME &f) {
  // The slanted panes leave corners uncovered, so the whole bitmap is cleared first or the
  // previous picture would show there.
  G_BMP_vSet(b, BackGroundColor);
  const struct {
    int window;
    // s is the x of the pane's newest column. Its 210 columns run from s - 209 to s, with frame
    // edges at s + 1 and s - 210. For s = 585 that is 376 to 585, framed at 375 and 586; the next
    // pane's frame starts at 373.
    S32 s;
  } panes[3] = {{2, 798}, {0, 585}, {1, 372}};
  for (const auto &p : panes) {
    const S32 s = p.s;
    s_vLine(b, s_col(130), s + 1, 479, s + 1, 211);
    s_vLine(b, s_col(130), s + 1, 479, s - 210, 268);
    s_vLine(b, s_col(131), s + 1, 211, s - 210, 0);
    s_vLine(b, s_col(131), s - 210, 268, s - 210, 0);
    const SONAR_WINDOW &w = f.Window[p.window];
    const SONAR_HISTORY &h = w.ScreenHistory;
    if (h.pBmp != nullptr) {
      L_MUTEX_HOLD ring(h.Resource);
      // At least 1, because W is a divisor and the column walk uses W - 1.
      const U32 W = static_cast<U32>(std::max(h.pBmp->pixels_wide, 1));
      // 267 rows just fit between the slanted edges: at column s - k the edges lie at 478 - k and
      // 210 - k, and the pixels fill 477 - k down to 211 - k. A shorter bitmap limits the count, a
      // negative height gives none.
      const U32 rows = std::min<U32>(267, static_cast<U32>(std::max(h.pBmp->pixels_high, 0)));
      const COLOR *px = reinterpret_cast<const COLOR *>(h.pBmp->pBuffer);
      // The newest column is the one before the next free one, wrapping at the ring's start. With
      // W = 800, a next free column of 5 gives 4, while 0 or 800 gives 799.
      U32 column = h.u16NextFreeColumn % W == 0 ? W - 1 : h.u16NextFreeColumn % W - 1;
      for (S32 k = 0; k < 210; ++k) {
        for (U32 j = 0; j < rows; ++j)
          G_PIXEL_vPut(b, s - k, 477 - k - static_cast<S32>(j),
                       px[static_cast<size_t>(j) * h.pBmp->__u32PixelWidthOfBuffer + column]);
        // Walking back past column 0 goes on at the ring's end. A ring narrower than 210 columns
        // is therefore shown repeatedly.
        column = column == 0 ? W - 1 : column - 1;
      }
    }
    s_vStandardFish(b, f, w, s - 209, s, 212, 478, TRUE);
  }
  const SONAR_WINDOW &d = f.Window[0], &l = f.Window[1], &r = f.Window[2];
  vDrawDepthScale(b, 798, r.u32UpperDigits, r.u32LowerDigits, 269, 0, r.bManualDepthRange, TRUE);
  // One scale at the right edge serves all three panes while the middle and right ranges agree;
  // otherwise the other two get their own.
  if (d.u32UpperDigits != r.u32UpperDigits || d.u32LowerDigits != r.u32LowerDigits) {
    vDrawDepthScale(b, 585, d.u32UpperDigits, d.u32LowerDigits, 269, 0, d.bManualDepthRange, TRUE);
    vDrawDepthScale(b, 372, l.u32UpperDigits, l.u32LowerDigits, 269, 0, l.bManualDepthRange, TRUE);
  }
}

}  // namespace

void T_N_HISTORY_vDrawPlumbvue(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr) return;
  const BOOLEAN exp = psWindowSpec != nullptr ? psWindowSpec->bExpedited : FALSE;
  FRAME f = s_Frame(PLUMBVUE_VIEW_PRIORITY, exp, {0});
  // Zero is none of the types excluded below, so if the fetch leaves t untouched the fish setting
  // alone decides.
  U32 t = 0;
  H_DATABASE_bFetchU32(FCID("YST3"), &t, nullptr, nullptr);
  // The down-looking-only imaging transducers have no fish to show.
  const BOOLEAN fish = (f.bFishID && t != 15 && t != 17 && t != 18) ? TRUE : FALSE;
  // The key handling clamps the sonar cursor to CursorWindow, so it is set at each draw. Without a
  // window specification the whole screen is used.
  CursorWindow = psWindowSpec != nullptr ? psWindowSpec->drawWindow : WINDOW_LOCATION{0, 479, 799, 0};
  CursorWindow.s32ClipRight = 799;
  s_vTotal(f, 0, exp, 480, 800);
  vDrawSonarWindow(pBitmap, &f.Window[0], 0, 799, 480, f.unitsDepth, f.u32DepthLines, fish, TRUE);
  // Drawn after the sonar picture, so that the chart lies on top of it.
  if (bTemperatureOverlay) {
    const POINT at{0, 387};
    T_N_HISTORY_vDrawTemperatureChart(pBitmap, &at, 800, 40);
  }
  s_vImagingIcon(pBitmap, 2, 0);
  T_N_HISTORY_bUpdatePvZoomWindow(psWindowSpec);
}

void T_N_HISTORY_vDrawPlumbvueSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  const BOOLEAN exp = psWindowSpec->bExpedited;
  const WINDOW_LOCATION clip = psWindowSpec->drawWindow;
  // Reversed edges must not get further: the width is computed unsigned, and a left of 400 with a
  // right of 398 would become 4294967295 columns.
  if (clip.s32ClipRight < clip.s32ClipLeft) return;
  // The combined view keeps this image in Window[1], the others in Window[0]. The copy, the update
  // and the drawing must all use the same index, as only that window is asked for in the frame.
  const U32 i = psWindowSpec->currentLayer == PLUMBVUE_PLUS_2D_VIEW_PRIORITY ? 1 : 0;
  FRAME f = i == 1 ? s_Frame(psWindowSpec->currentLayer, exp, {1}) : s_Frame(psWindowSpec->currentLayer, exp, {0});
  // The inactive pane is drawn too, and must not move the limits of a cursor that is in the other
  // one.
  if (s_bActivePane(psWindowSpec)) CursorWindow = clip;
  const U32 L = static_cast<U32>(clip.s32ClipLeft), R = static_cast<U32>(clip.s32ClipRight);
  s_vTotal(f, i, exp, 480, R - L + 1);
  vDrawSonarWindow(pBitmap, &f.Window[i], L, R, 480, f.unitsDepth, f.u32DepthLines, f.bFishID, TRUE);
  s_vImagingIcon(pBitmap, clip.s32ClipLeft + 2, clip.s32ClipBottom);
  T_N_HISTORY_bUpdatePvZoomWindow(psWindowSpec);
}

void T_N_HISTORY_vDrawPlumbvueSonarSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  const BOOLEAN exp = psWindowSpec->bExpedited;
  const WINDOW_LOCATION clip = psWindowSpec->drawWindow;
  if (clip.s32ClipRight < clip.s32ClipLeft) return;
  {
    // The image shows the 2-D picture's depth range.
    L_MUTEX_HOLD hold(RES_S_INFO);
    // The settings are brought up to date before the range is copied, and both go into the shared
    // windows under one hold of the lock. s_Frame takes its copy afterwards and so sees the
    // matching ranges.
    vVerifyAndUpdateWindowSettings(psWindowSpec->currentLayer);
    SONAR_WINDOW &pv = SonarViewInfo.Window[3];
    const SONAR_WINDOW &d = SonarViewInfo.Window[0];
    pv.bTriggerTotalScreenUpdate = d.bTriggerTotalScreenUpdate;
    pv.bManualDepthRange = d.bManualDepthRange;
    pv.fUpperDisplayedMetres = d.fUpperDisplayedMetres;
    pv.fLowerDisplayedMetres = d.fLowerDisplayedMetres;
    pv.u32UpperDigits = d.u32UpperDigits;
    pv.u32LowerDigits = d.u32LowerDigits;
    pv.u32UpperSample = d.u32UpperSample;
    pv.u32LowerSample = d.u32LowerSample;
  }
  FRAME f = s_Frame(psWindowSpec->currentLayer, exp, {0, 3});
  const S32 L = clip.s32ClipLeft, R = clip.s32ClipRight;
  s_vTotal(f, 0, exp, f.Window[0].u32HistoryHeight, static_cast<U32>(R - L + 1));
  s_vTotal(f, 3, exp, f.Window[3].u32HistoryHeight, static_cast<U32>(R - L + 1));
  if (s_bActivePane(psWindowSpec)) {
    CursorWindow = clip;
    // The cursor is kept to the upper half, rows 240 and up, where the image lies.
    CursorWindow.s32ClipBottom = 240;
  }
  const SONAR_WINDOW &pv = f.Window[3], &d = f.Window[0];
  s_vCopy(pBitmap, pv, POINT{L, 240}, POINT{R, 479});
  s_vCopy(pBitmap, d, POINT{L, 0}, POINT{R, 239});
  // Drawn over the copies, whose edge rows 238 to 241 make way for the divider.
  s_vLine(pBitmap, BackGroundColor, L, 238, R, 238);
  s_vLine(pBitmap, BackGroundColor, L, 241, R, 241);
  s_vLine(pBitmap, s_col(131), L, 239, R, 239);
  s_vLine(pBitmap, s_col(131), L, 240, R, 240);
  s_vStandardFish(pBitmap, f, d, L, R, 0, 239, FALSE);
  const U32 uL = static_cast<U32>(L), uR = static_cast<U32>(R);
  // The copies above count rows from the bottom, these calls from the top: offset 0 is the image,
  // 240 the 2-D picture below it.
  vDrawDepthLinesWhite(pBitmap, f.u32DepthLines, uL, uR, 240, 0, pv.u32UpperDigits, pv.u32LowerDigits);
  vDrawDepthScale(pBitmap, uR, pv.u32UpperDigits, pv.u32LowerDigits, 238, 0, pv.bManualDepthRange, TRUE);
  vDrawDepthLines(pBitmap, f.u32DepthLines, uL, uR, 240, 240, d.u32UpperDigits, d.u32LowerDigits);
  vDrawDepthScale(pBitmap, uR, d.u32UpperDigits, d.u32LowerDigits, 238, 242, d.bManualDepthRange, TRUE);
  s_vImagingIcon(pBitmap, 2, 242);
  T_N_HISTORY_bUpdatePvZoomWindow(psWindowSpec);
}

void T_N_HISTORY_vDrawDownAndSidebeamView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr) return;
  const BOOLEAN exp = psWindowSpec != nullptr ? psWindowSpec->bExpedited : FALSE;
  QUAD_LAYOUT layout;
  {
    L_MUTEX_HOLD hold(RES_S_INFO);
    // Read once into a local, so that the widths chosen below and the drawing function always
    // belong to the same layout.
    layout = SonarViewInfo.eQuadLayout;
  }
  FRAME f = s_Frame(SONAR_SIDEVIEW_AND_DOWN, exp, {0, 1, 2});
  // These start values are the horizontal layout's: columns 160 to 799 and 160 to 479. The
  // vertical layout passes 238 for the sides, matching their rows 0 to 237. A layout the switch
  // does not know draws no panes.
  U32 w2D = 640, wSide = 320;
  if (layout == QUAD_LAYOUT_VERTICAL) wSide = 238;
  if (layout == QUAD_LAYOUT_3_PANE_FLAT) w2D = 372, wSide = 211;
  if (layout == QUAD_LAYOUT_3_PANE_SLANTED) w2D = wSide = 210;
  s_vTotal(f, 0, exp, f.Window[0].u32HistoryHeight, w2D);
  s_vTotal(f, 1, exp, f.Window[1].u32HistoryHeight, wSide);
  s_vTotal(f, 2, exp, f.Window[2].u32HistoryHeight, wSide);
  switch (layout) {
    case QUAD_LAYOUT_VERTICAL:
    case QUAD_LAYOUT_HORIZONTAL:
      s_vQuadStacked(pBitmap, f, layout == QUAD_LAYOUT_VERTICAL);
      break;
    case QUAD_LAYOUT_3_PANE_FLAT:
      s_vQuadFlat(pBitmap, f);
      break;
    case QUAD_LAYOUT_3_PANE_SLANTED:
      s_vQuadSlanted(pBitmap, f);
      break;
  }
  POINT box{0, 0};
  // Filled last, so that whatever a layout drew in the left 160 columns is covered; the panes
  // themselves start right of it.
  G_BOX_vDrawFilled(pBitmap, BackGroundColor, &box, 160, 480);
}
