// The side-looking waterfall: each ping of the two side beams is one screen
// row, the newest at the top under the boat, slant range growing outwards; as
// the full side view and as the side pane of the split views. Like the 2-D
// views it draws from a copy of its windows taken under lock 28.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "info/t_info.h"
#include "nav/t_nav.h"
#include "sonar/s_fishid.h"
#include "t_n_history_imaging.h"
#include "t_n_history_magnifier.h"
#include "t_n_history_private.h"
#include "texts/text_tables.h"
#include "view/t_view.h"

using t_n_history::FRAME;
using t_n_history::s_Frame;
using t_n_history::s_vTotal;

namespace {

// The boat pointing to the navigation target, one icon per 10 degrees.
const ICON *const bBoatIcon[40] = {
    &bBoatIcon_0,  &bBoatIcon_1,  &bBoatIcon_2,  &bBoatIcon_3,  &bBoatIcon_4,  &bBoatIcon_5,
    &bBoatIcon_6,  &bBoatIcon_7,  &bBoatIcon_8,  &bBoatIcon_9,  &bBoatIcon_10, &bBoatIcon_11,
    &bBoatIcon_12, &bBoatIcon_13, &bBoatIcon_14, &bBoatIcon_15, &bBoatIcon_16, &bBoatIcon_17,
    &bBoatIcon_18, &bBoatIcon_19, &bBoatIcon_20, &bBoatIcon_21, &bBoatIcon_22, &bBoatIcon_23,
    &bBoatIcon_24, &bBoatIcon_25, &bBoatIcon_26, &bBoatIcon_27, &bBoatIcon_28, &bBoatIcon_29,
    &bBoatIcon_30, &bBoatIcon_31, &bBoatIcon_32, &bBoatIcon_33, &bBoatIcon_34, &bBoatIcon_35};

// Builds the item's code from the first four characters, so id must have at least four. The
// fallback is returned whenever the fetch reports failure, whatever it left in v.
U32 s_u32Item(const char *id, U32 whenAbsent) {
  U32 v = whenAbsent;
  return H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr) ? v : whenAbsent;
}

// The boolean counterpart of s_u32Item, with the same four-character rule and the same fallback on
// failure.
bool s_bFlag(const char *id, BOOLEAN whenAbsent) {
  BOOLEAN b = whenAbsent;
  return (H_DATABASE_bFetchBoolean(FCID(id[0], id[1], id[2], id[3]), &b, nullptr, nullptr) ? b : whenAbsent) != FALSE;
}

const BYTE *s_pb(const char *pc) { return reinterpret_cast<const BYTE *>(pc); }
S32 s_s32Width(const FONT_DEF *f, const char *pc) { return static_cast<S32>(G_STRING_u32GetWidth(f, s_pb(pc))); }
void s_vText(BITMAP *b, COLOR c, S32 x, S32 y, const FONT_DEF *f, const char *pc) {
  POINT at{x, y};
  G_STRING_vPut(b, c, &at, f, s_pb(pc));
}

// Empties the column stores of both side beams (lock 27).
void s_vClearSideStores(void) {
  L_MUTEX_HOLD hold(RES_TSU);
  for (U32 beam : {2u, 3u}) {
    FULL_SCREEN_TSU &S = TSUStore[beam];
    // Resetting the counters alone would leave old samples in the columns, so each column is reset
    // too, all under the one lock.
    S.u32NextFreeColumn = 0;
    S.u32ColumnsInUse = 0;
    for (TSU_STORE_COLUMN &c : S.aTsuStore) S_TSU_vResetColumn(&c);
  }
}

// Depth and water temperature of the full view, at the top left.
void s_vReadouts(BITMAP *b) {
  // These two items don't hold readings: each holds the code of the item to read. A code of 0
  // means no source is chosen and that readout is skipped.
  const FOURCHARID depthId = s_u32Item("BDEP", 0), tempId = s_u32Item("BTMP", 0);
  float depth = 0.0f, temperature = 0.0f;
  BOOLEAN valid = FALSE;
  if (depthId != 0 && H_DATABASE_bFetchFloat(depthId, &depth, &valid, nullptr) && valid) {
    const U32 units = s_u32Item("YUDP", U_METRES);
    // Any unit other than feet or fathoms is treated as metres, so the conversion and the suffix
    // below always agree.
    const UNIT_TYPE u = units == U_FEET ? U_FEET : units == U_FATHOMS ? U_FATHOMS : U_METRES;
    const double value = dGenericConvert(depth, U_METRES, u);
    char text[32], whole[32];
    std::snprintf(text, sizeof text, "%0.1f", value);
    char *tenths = nullptr;
    T_INFO_pSplitTenths(text, whole, &tenths, TRUE);
    const COLOR c = gCOLOR_pcolColorTable[128];
    // The pieces stand on one baseline.
    S32 x = 20;
    const S32 base = 10;
    s_vText(b, c, x, base, f34x62_font_def_ptr, whole);
    x += s_s32Width(f34x62_font_def_ptr, whole);
    // The tenths pointer can still be null after the split; then only the large digits and the
    // unit are drawn.
    if (tenths != nullptr) {
      s_vText(b, c, x, base, f18x32_font_def_ptr, tenths);
      x += s_s32Width(f18x32_font_def_ptr, tenths);
    }
    s_vText(b, c, x + 2, base, std_16x17_font_def_ptr, u == U_FEET ? "ft" : u == U_FATHOMS ? "ftm" : "m");
  }
  // The flag is shared with the depth fetch. Clearing it keeps a valid depth from vouching for a
  // temperature that was never delivered.
  valid = FALSE;
  if (tempId != 0 && H_DATABASE_bFetchFloat(tempId, &temperature, &valid, nullptr) && valid) {
    const bool f = s_u32Item("SUTE", 0) == 29;
    char text[32];
    // The stored temperature is in Celsius: 20 reads as 68.0 in Fahrenheit.
    std::snprintf(text, sizeof text, "%0.1f", f ? temperature * 9.0f / 5.0f + 32.0f : temperature);
    const COLOR c = gCOLOR_pcolColorTable[128];
    s_vText(b, c, 20, 82, f18x32_font_def_ptr, text);
    s_vText(b, c, 22 + s_s32Width(f18x32_font_def_ptr, text), 82, std_16x17_font_def_ptr,
            f ? HISTORY_Degrees_F[nCurrentLanguage()] : HISTORY_Degrees_C[nCurrentLanguage()]);
  }
}

}  // namespace

const ICON *T_N_HISTORY_pBoatIconTowards(float fBearing, float fHeading) {
  // Headings and bearings may come in beyond a turn either way: fold the
  // difference into one turn before it picks an icon.
  double d = std::fmod(static_cast<double>(fBearing) - static_cast<double>(fHeading), 360.0);
  // The negated test also catches a NaN, which fails every comparison and ends as 0. For bearing
  // 10 and heading 350 the remainder is -340, which folds to 20 and picks icon 2.
  if (!(d >= 0.0)) d = d < 0.0 ? d + 360.0 : 0.0;
  U32 k = static_cast<U32>(d * 0.1);
  // A tiny negative difference plus 360 can round to exactly 360 and give 36. The table has 40
  // slots but only 36 icons, so an index above 35 would return a null pointer.
  if (k > 35) k = 35;
  return bBoatIcon[k];
}

// Works in a fixed order: pick the pane and the boat icon, take the frame, recolour the shown
// sides if asked, then paint the band, the boat, the two half pictures, the labels and range
// lines, and the info column. The icon comes early because its height sets the top of the picture
// and nearly every vertical position after it.
void T_N_HISTORY_vDrawVerticalScrollView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  const BOOLEAN exp = psWindowSpec->bExpedited;
  const WINDOW_LOCATION clip = psWindowSpec->drawWindow;
  if (clip.s32ClipRight < clip.s32ClipLeft) return;
  // The exchange reads and clears the request in one step, so a request made meanwhile is kept for
  // the next frame. The stores are emptied before the frame is taken, so that a total redraw in
  // this frame can't bring back old columns.
  if (s_bClearFVBuffer.exchange(FALSE)) s_vClearSideStores();

  const LAYER_ID layer = psWindowSpec->currentLayer;
  const bool fvro = s_bFlag("FVRO", TRUE);
  // The full side view fills the screen; the split views give it one pane.
  const bool full = psWindowSpec->drawWindowType == SPLIT_FULL_WINDOW;
  // The picture starts no further left than 160, which keeps the info column free, except in the
  // full view with FVRO off, where it starts at 0. A right-hand pane starting at 400 keeps its own
  // edge.
  const S32 L = (full && !fvro) ? 0 : std::max<S32>(clip.s32ClipLeft, 160);
  const S32 R = clip.s32ClipRight;
  const S32 C = (L + R) / 2;
  const U32 nav = s_u32Item("INIP", 0);
  const bool lines = s_bFlag("SSVL", s_bSideLineOn);
  const bool toTarget = s_bFlag("SFVN", s_bFV_Navigation);
  float heading = 0.0f;
  // Both fetches write the same variable, the second one last, so the IHDC value replaces the IHDG
  // value when both are delivered.
  H_DATABASE_bFetchFloat(FCID("IHDG"), &heading, nullptr, nullptr);
  H_DATABASE_bFetchFloat(FCID("IHDC"), &heading, nullptr, nullptr);
  const ICON *icon;
  if (nav == 0 || !toTarget) {
    const U32 t = s_u32Item("YST3", 0);
    icon = (t == 5 || t == 9 || t == 10 || t == 16) ? &c2_FV_boat_icon : &Spanview_Boat_icon;
  } else {
    icon = T_N_HISTORY_pBoatIconTowards(T_NAV_vGetTargetBearing(nav), heading);
  }
  const S32 h = static_cast<S32>(G_ICON_u32GetHeight(icon)), w = static_cast<S32>(G_ICON_u32GetWidth(icon));
  // T is the picture's top row and bandY the row above it, where the boat's band starts. For an
  // icon 40 high with range lines, T is 419, the band runs from 420 to 479 and the icon stands at
  // 422; without lines T is 436 and the band starts at 437. The space saved is that of the range
  // figures under the boat.
  const S32 T = (lines ? 459 : 476) - h;
  const S32 bandY = (lines ? 460 : 477) - h;

  // The frame's check of the view settles the sides shown.
  FRAME f = s_Frame(layer, exp, {1, 2});
  // Must be read after s_Frame, since the settings check inside it may change which sides are
  // shown.
  const U32 sides = db_u32SideBeamView;
  const bool left = sides == SIDE_BEAM_LEFT || sides == SIDE_BEAM_BOTH;
  const bool right = sides == SIDE_BEAM_RIGHT || sides == SIDE_BEAM_BOTH;
  if (left) s_vTotal(f, 1, exp, f.Window[1].u32HistoryHeight, 480);
  if (right) s_vTotal(f, 2, exp, f.Window[2].u32HistoryHeight, 480);

  // The same test as in the 2-D split pane: only the active pane sets the one CursorWindow. Its
  // top is the band's lower edge, so the cursor area doesn't reach up over the boat.
  const bool active = psWindowSpec->drawWindowType == SPLIT_FULL_WINDOW ||
                      (clip.s32ClipLeft == 0 && psWindowSpec->activeWindow == SPLIT_LEFT_WINDOW) ||
                      (clip.s32ClipLeft > 0 && psWindowSpec->activeWindow == SPLIT_RIGHT_WINDOW);
  if (active) CursorWindow = WINDOW_LOCATION{L, bandY, R, clip.s32ClipBottom};

  // The band the boat sits in, and the line under it.
  POINT band{L, bandY};
  G_BOX_vDrawFilled(pBitmap, BackGroundColor, &band, static_cast<U32>(R + 1 - L),
                    static_cast<U32>(lines ? h + 20 : h + 3));
  POINT a{L, bandY + 1}, e{R, bandY + 1};
  G_LINE_vDraw(pBitmap, gCOLOR_pcolColorTable[131], &a, &e);
  const S32 iconY = (lines ? 462 : 479) - h;

  // The clip of the pane keeps the contour mode's shifted corners inside.
  BITMAP pane = *pBitmap;
  // Only this local copy gets the tighter clip. The band, icons and labels go through pBitmap and
  // keep the caller's clip.
  pane.s32ClipLeft = std::max(pane.s32ClipLeft, L);
  pane.s32ClipRight = std::min(pane.s32ClipRight, R);
  // In contour mode the shifts close the gap at the centre: the left half moves from C - 3 to C
  // and the right half from C + 2 to C, so both meet on one column.
  const S32 shiftL = s_bTerrainMode ? 3 : 0, shiftR = s_bTerrainMode ? -2 : 0;
  // The two corners carry the orientation: deep is the far range at the bottom, shallow the boat's
  // side at the top. Swapping left and right x mirrors the picture, which is how one function
  // serves both sides.
  auto image = [&](U32 i, POINT deep, POINT shallow) {
    shallow.x += i == 1 ? shiftL : shiftR;
    SONAR_WINDOW &win = f.Window[i];
    {
      // The ring's lock is held only while the pixels are copied, so new columns can't change the
      // history halfway. The fish symbols follow after its release.
      L_MUTEX_HOLD ring(win.ScreenHistory.Resource);
      vCopyHistoryToBitmapGeneric(&pane, &win, &deep, &shallow);
    }
    // The beam check protects the lookup of the fish history. The symbols get the same corners as
    // the picture, shift included, so they land on their echoes.
    if (f.bFishID && win.Beam < DISPLAY_BEAMS) {
      S_FISHID_vDrawVerticalFishHistory(S_FISHID_pGetHistory(win.Beam), &pane, &deep, &shallow, win.u32LowerSample,
                                        f.unitsDepth, TRUE);
    }
  };
  if (left && !right) {
    POINT p{R, iconY}, q{R, 479};
    G_LINE_vDraw(pBitmap, BackGroundColor, &p, &q);
    // The whole boat stays on the screen at the edge it sits on.
    POINT at{std::min(R - 1 - w / 2, R + 1 - w), iconY};
    G_ICON_vPut(pBitmap, icon, &at);
    image(1, POINT{L, 0}, POINT{R, T});
  } else if (right && !left) {
    POINT p{L, iconY}, q{L, 479};
    G_LINE_vDraw(pBitmap, BackGroundColor, &p, &q);
    POINT at{std::max(L + 2 - w / 2, L), iconY};
    G_ICON_vPut(pBitmap, icon, &at);
    image(2, POINT{R, 0}, POINT{L, T});
  } else {
    POINT at{C - w / 2, iconY};
    G_ICON_vPut(pBitmap, icon, &at);
    // The halves stop at C - 3 and C + 2, leaving exactly the four columns that the centre line
    // fills below.
    image(1, POINT{L, 0}, POINT{C - 3, T});
    image(2, POINT{R, 0}, POINT{C + 2, T});
    // In contour mode the halves already meet at C, and a centre line would cut through the joined
    // picture.
    if (!s_bTerrainMode) {
      const S32 xs[4] = {C - 2, C - 1, C, C + 1};
      const COLOR cs[4] = {BackGroundColor, gCOLOR_pcolColorTable[131], gCOLOR_pcolColorTable[131], BackGroundColor};
      for (int k = 0; k < 4; ++k) {
        POINT p{xs[k], 0}, q{xs[k], T};
        G_LINE_vDraw(pBitmap, cs[k], &p, &q);
      }
    }
  }

  // "Left" and "Right" with the side range, above the picture.
  const FONT_DEF *font = std_11x14_font_def_ptr;
  // One range serves both labels and all the range lines: the left window's when that side is
  // shown, otherwise the right one's.
  const U32 range = f.Window[left ? 1 : 2].u32LowerDigits;
  const bool cursor = s_bCursorActive.load() != FALSE;
  // With the cursor on, the labels move down 49 pixels and get a translucent backing that reaches
  // up to row 479 - h. If the label stands above that row there is no room for a backing and none
  // is drawn.
  const S32 y0 = static_cast<S32>(font->u32Ascender) + 482 - static_cast<S32>(font->u32Height) - (cursor ? 49 : 0);
  const U8 alpha = T_INFO_u8ConvertAlphaVector(0x008C8C56);
  auto label = [&](S32 x, const char *text) {
    const S32 tw = s_s32Width(font, text);
    if (cursor) {
      POINT box{x - 1, y0 - 1 - static_cast<S32>(font->u32Descender)};
      const S32 top = 479 - h;
      if (top >= box.y)
        G_BOX_vDrawFilledAlpha(pBitmap, gCOLOR_pcolColorTable[128], &box, static_cast<U32>(tw + 2),
                               static_cast<U32>(top - box.y + 1), alpha);
    }
    s_vText(pBitmap, gCOLOR_pcolColorTable[131], x, y0, font, text);
  };
  char text[64];
  const char *pcLeft = HISTORY_Left[nCurrentLanguage()];
  const char *pcRight = HISTORY_Right[nCurrentLanguage()];
  if (left) {
    // With range lines on, the range is already written at the outer edges below the boat, so the
    // label carries only the side's name.
    if (lines)
      std::snprintf(text, sizeof text, "%s", pcLeft);
    else
      std::snprintf(text, sizeof text, "%u %s", range, pcLeft);
    label(L + 1, text);
  }
  if (right) {
    if (lines)
      std::snprintf(text, sizeof text, "%.20s", pcRight);
    else
      std::snprintf(text, sizeof text, "%.20s %u", pcRight, range);
    label(R + 1 - s_s32Width(font, text), text);
  }

  // Range lines every eighth of the pane, labelled with their range.
  if (lines) {
    const COLOR lc = gCOLOR_pcolColorTable[s_u32FVColor == 2 ? 32 : 35];
    // Integer division spaces the lines evenly and leaves any remainder at the right edge. For a
    // pane from 160 to 799, L1 is 161 and S is 79, which puts the first line at 240 and the fourth
    // at 477.
    const S32 L1 = L + 1, S = (R + 1 - L1) / 8, base = 463 - h;
    auto mark = [&](S32 k, U32 value) {
      const S32 x = L1 + k * S;
      POINT p{x, 0}, q{x, 459 - h};
      G_LINE_vDraw(pBitmap, lc, &p, &q);
      // Contour mode keeps the lines but leaves out their figures.
      if (s_bTerrainMode) return;
      char t[16];
      std::snprintf(t, sizeof t, "%u", value);
      s_vText(pBitmap, gCOLOR_pcolColorTable[131], x - s_s32Width(font, t) / 2, base, font, t);
    };
    char r[16];
    std::snprintf(r, sizeof r, "%u", range);
    if (left) s_vText(pBitmap, gCOLOR_pcolColorTable[131], L + 1, base, font, r);
    if (right) s_vText(pBitmap, gCOLOR_pcolColorTable[131], R + 1 - s_s32Width(font, r), base, font, r);
    for (S32 k = 1; k <= 7; ++k) {
      // With both sides shown the range grows outwards from the middle, so a range of 40 gives 30,
      // 20, 10, nothing at k = 4 where the boat is, then 10, 20, 30. With one side it runs across
      // the whole pane: on the right k = 1 is 5, on the left it is 35. Fractions are dropped.
      if (left && right) {
        if (k < 4) mark(k, range * static_cast<U32>(4 - k) / 4);
        if (k > 4) mark(k, range * static_cast<U32>(k - 4) / 4);
      } else if (left) {
        mark(k, range * static_cast<U32>(8 - k) / 8);
      } else {
        mark(k, range * static_cast<U32>(k) / 8);
      }
    }
  }

  // The info column stays clear beside a pane that leaves it.
  if (clip.s32ClipLeft < 160 && (fvro || !full)) {
    POINT box{clip.s32ClipLeft, clip.s32ClipBottom};
    G_BOX_vDrawFilled(pBitmap, BackGroundColor, &box, 160, 480);
  }
  // Shown only where the picture itself covers the info column, and drawn late so that the digits
  // lie on top of it.
  if (full && !fvro) s_vReadouts(pBitmap);
  if (s_bSweepingUsedAsSide) {
    POINT at{L + 2, static_cast<S32>(s_u32MSSIconYoffset) + 2};
    G_ICON_vPut(pBitmap, &FVPV_icon, &at);
  }
  // Comes last so that the zoom window is handled on the finished picture; L is passed because it
  // may differ from the pane's own left edge.
  T_N_HISTORY_vUpdateFvZoomWindow(psWindowSpec, L);
}
