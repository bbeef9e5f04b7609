// The 360 sweep picture: the polar colour store mapped around a centre onto
// the pane, the sectors outside the current sweep dimmed or blanked, and the
// furniture over it: outer circle, range rings and bearing ticks, sector
// lines, sweep line, boat and the range box. Which store cell each screen
// pixel shows is worked out once per geometry (an integer cotangent table,
// no trigonometry per pixel); each frame is then two table-driven passes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "graphics/g_circle.h"
#include "graphics/g_line.h"
#include "history/s_tsu.h"
#include "nav/t_nav_overlay.h"
#include "sema_id.h"
#include "sonar/t_n_process.h"
#include "system_state.h"
#include "t_n_history_cursor.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"
#include "texts/text_tables.h"

namespace {

// Fixed screen size in pixels. The per-pixel tables below are dimensioned by it, so loops that
// index them clamp x and y to 0..799 and 0..479 first.
constexpr S32 SCREEN_W = 800, SCREEN_H = 480;
// One octant of the 1600-step turn: 1600 / 8 = 200 steps of 0.225 degrees.
constexpr U32 TANGENTS = 200;
// Colour-table entries of the picture.
constexpr U32 C_BACKGROUND = 32, C_OFFSET_LINE = 33, C_WHITE = 35, C_SECTOR = 36, C_HEADING_REF = 39;
constexpr U8 DIM_ALPHA = 86;

// Looks the entry up at call time, so a changed colour table shows in the next draw.
COLOR s_c(U32 entry) { return gCOLOR_pcolColorTable[entry]; }

// cot(k x pi / 800) in 16.16, k = 0 ... 199 (entry 0: the largest value).
S32 fpTangentTable1600[TANGENTS];
// Set after the table is filled, so later calls return at once.
bool s_bTangentsReady = false;
void s_vTangents() {
  if (s_bTangentsReady) return;
  fpTangentTable1600[0] = 0x7FFFFFFF;
  // The values fall as k grows, and the binary search depends on that order. They stay above 65536
  // because the angle stays under 45 degrees.
  for (U32 k = 1; k < TANGENTS; ++k)
    fpTangentTable1600[k] = static_cast<S32>(std::lround(65536.0 / std::tan(static_cast<double>(k) * M_PI / 800.0)));
  s_bTangentsReady = true;
}

// The step within the first octant (0 <= across <= along, across > 0): the
// largest k whose cotangent is not below along / across.
U32 s_u32OctantStep(S64 along, S64 across) {
  // The ratio in 16.16. The caller must keep across above 0, and 64 bits leave room for the shift.
  // For along 100 and across 50, q is 131072, which lies between entries 118 and 119, so the
  // result is 118.
  const S64 q = (along << 16) / across;
  U32 lo = 0, hi = TANGENTS - 1;
  // The answer stays within lo..hi throughout. The midpoint rounds up so that lo = mid makes
  // progress when the two are neighbours; rounding down would loop forever there.
  while (lo < hi) {
    const U32 mid = (lo + hi + 1) / 2;
    if (q <= fpTangentTable1600[mid])
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

}  // namespace

// The step whose angular interval holds the direction (dx, dy) from the
// centre, clockwise from straight up.
U32 T_N_HISTORY_u32StepOfPixel(S32 dx, S32 dy) {
  // Fills the cotangent table on the first call, before the search reads it.
  s_vTangents();
  // The vertical axis is settled here because the search may not divide by zero. The centre
  // itself, (0, 0), counts as step 0.
  if (dx == 0) return dy >= 0 ? 0 : 800;
  // The horizontal axis: right is step 400, left is step 1200. After this both components are
  // non-zero.
  if (dy == 0) return dx > 0 ? 400 : 1200;
  // Widened before abs, so even the most negative S32 has a valid magnitude.
  const S64 a = std::abs(static_cast<S64>(dx)), b = std::abs(static_cast<S64>(dy));
  // Finds the step within the first quadrant. Past 45 degrees the roles of a and b swap and the
  // octant is mirrored: (100, 50) gives 399 - 118 = 281, which matches its 63.4 degrees at 0.225
  // degrees per step.
  const U32 k1 = a <= b ? s_u32OctantStep(b, a) : 399 - s_u32OctantStep(a, b);
  // The lower right quadrant mirrors the upper one: (100, -50) gives 799 - 281 = 518.
  if (dx > 0) return dy > 0 ? k1 : 799 - k1;
  // The left half: (-100, -50) gives 800 + 281 = 1081 and (-100, 50) gives 1599 - 281 = 1318.
  return dy < 0 ? 800 + k1 : 1599 - k1;
}

namespace {

// Screen pixel to its polar cell and column mark ([x][y], y up).
COLOR *s_paBitmapColor[SCREEN_W][SCREEN_H];
// Points into the column marks rather than copying them, so a change of sweep setting shows
// without rebuilding the mapping.
const U8 *s_apu8BitmapMark[SCREEN_W][SCREEN_H];
// Pixels outside the picture point at this zero, which keeps the mark pointers of mapped and
// unmapped pixels alike readable once s_vMapping has run.
const U8 s_cNullBlending = 0;
// The mark of every pixel as last drawn, for the cursor's keys.
U8 s_au8PixelMark[SCREEN_W][SCREEN_H];
// The geometry the mapping was last built for. The descriptor's width is kept at 1 or more, so a
// saved width of 0 cannot match and the first draw builds the mapping.
PIXEL s_SavedCenterX = -1, s_SavedCenterY = -1;
U32 s_u32SavedWidth = 0;
// The centre before the "SSPO" setting moves it. T_N_HISTORY_bSetUpSweepNavView subtracts it from
// the final centre to get that shift.
POINT s_ptCenterNoOffset{0, 0};

// Reads a database item by its four-character name; id must have at least four characters. A
// failed fetch returns whenAbsent, whatever was written to v.
U32 s_u32Item(const char *id, U32 whenAbsent) {
  U32 v = whenAbsent;
  return H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr) ? v : whenAbsent;
}

bool s_bIsolate() { return s_u32SweepingSetting >= 4 && s_u32SweepingSetting <= 6; }
// The outer radius in pixels, counted from the centre and so including the small centre radius.
U32 s_u32Outer() { return s_PPIDisplayDescriptor.u32CenterRadius + s_PPIDisplayDescriptor.u32Width; }

// Step 5: the marks of the columns for the sweeping setting.
void s_vColumnMarks() {
  const MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  // One mark per angular column: 0 shows the stored colour, 1 dims it and 2 blanks it.
  // s_vPixelPass acts on these values.
  U8 *m = s_u8PPIAlphaBlending;
  const S32 n = static_cast<S32>(MSS_STEPS);
  auto fill = [&](U8 v) { std::fill(m, m + MSS_STEPS, v); };
  // Clamping both ends lets callers pass limits beyond the turn; a range that ends up empty writes
  // nothing.
  auto set = [&](S32 from, S32 to, U8 v) {  // both ends included, within the turn
    for (S32 i = std::max(from, 0); i <= std::min(to, n - 1); ++i) m[i] = v;
  };
  // Columns inside start - range < i < start live, the rest marked.
  auto sector = [&](S32 start, S32 range, U8 v) {
    // The sector wraps through step 0. With 1600 columns, start 100 and range 300, columns 100 to
    // 1400 are marked, leaving 0 to 99 and 1401 to 1599 live.
    if (start < range) {
      fill(0);
      set(start, start + n - range, v);
    } else {
      // No wrap: start 500 and range 300 leave 201 to 499 live. Both edge columns stay marked, as
      // in the wrapped case.
      fill(v);
      set(start - range + 1, start - 1, 0);
    }
  };
  switch (s_u32SweepingSetting) {
    case QUICK_SWEEP_SETTING:
    case QUICK_SWEEP_ON: {
      // While the sector is being set the rest is dimmed and so still visible; once the sweep is
      // on, it is blanked.
      const U8 v = s_u32SweepingSetting == QUICK_SWEEP_SETTING ? 1 : 2;
      // A quick sweep covers two opposite sectors 800 steps apart, so the start is folded to
      // 0..799 and each sector is derived from it. The second modulo handles a negative start:
      // -100 becomes 700.
      const S32 s = ((M.s32SweepStart % 800) + 800) % 800, range = M.s32SweepRange;
      if (s < range) {
        // One sector wraps through 0. With 1600 columns, start 100 and range 200, columns 100 to
        // 700 and 900 to 1500 are marked; 701 to 899 and the stretch from 1501 round to 99 stay
        // live.
        fill(0);
        set(s, s - range + 800, v);
        set(s + 800, s - range + n, v);
      } else {
        // Both sectors lie inside the turn: start 500 and range 200 leave 301 to 499 and 1101 to
        // 1299 live.
        fill(v);
        set(s - range + 1, s - 1, 0);
        set(s - range + 801, s + 799, 0);
      }
      break;
    }
    case ISOLATE_SWEEP_SETTING:
    case ISOLATE_SWEEP_ON:
      sector(M.s32SweepStart, M.s32SweepRange, s_u32SweepingSetting == ISOLATE_SWEEP_SETTING ? 1 : 2);
      break;
    case QUICK_SWEEP_IN_ISOLATE_SETTING:
    case QUICK_SWEEP_IN_ISOLATE_ON: {
      // The saved isolate sector goes first and blanks everything outside it. The loop below then
      // splits what is left into live and dimmed.
      sector(M.s32SweepStartSaved, M.s32SweepRangeSaved, 2);
      const S32 DS = M.s32SweepDisplayStart, DR = M.s32SweepDisplayRange;
      // True when the saved sector wraps through step 0; only then may the displayed part wrap as
      // well.
      const bool crosses = M.s32SweepStartSaved < M.s32SweepRangeSaved;
      for (S32 i = 0; i < n; ++i) {
        // Columns outside the isolate sector stay blanked, even if the displayed part reaches over
        // them.
        if (m[i] == 2) continue;
        // The displayed part includes both of its ends. When it wraps, the second half adds the
        // far side: with 1600 columns, start 50 and range 200, columns above 1450 are live as well
        // as 0 to 50.
        const bool live = (DS - DR <= i && i <= DS) || (crosses && DS < DR && (i < DS || i > DS + n - DR));
        m[i] = live ? 0 : 1;
      }
      break;
    }
    default:
      fill(0);
      break;
  }
}

// Step 6: the screen mapping for the current centre and width.
void s_vMapping(const WINDOW_LOCATION &clip) {
  const PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
  // With unchanged geometry the old mapping still serves: it holds addresses, so new samples and
  // new marks show through it without a rebuild.
  if (D.CenterX == s_SavedCenterX && D.CenterY == s_SavedCenterY && D.u32Width == s_u32SavedWidth) return;
  for (S32 x = std::max(clip.s32ClipLeft, 0); x <= std::min(clip.s32ClipRight, SCREEN_W - 1); ++x)
    for (S32 y = std::max(clip.s32ClipBottom, 0); y <= std::min(clip.s32ClipTop, SCREEN_H - 1); ++y) {
      // Clears the entries in the clip first, since a smaller or moved picture would otherwise
      // leave old cell addresses outside its new circle.
      s_paBitmapColor[x][y] = nullptr;
      s_apu8BitmapMark[x][y] = &s_cNullBlending;
    }
  const S64 R = s_u32Outer(), r0 = D.u32CenterRadius;
  // The last usable cell. Treating zero samples as one keeps the unsigned subtraction from
  // wrapping.
  const U32 maxCell = std::max<U32>(T_N_HISTORY_u32PPIMaxSamples(), 1) - 1;
  for (S32 x = std::max<S32>(clip.s32ClipLeft, D.CenterX - static_cast<S32>(R));
       x <= std::min<S32>(clip.s32ClipRight, D.CenterX + static_cast<S32>(R)); ++x) {
    // The centre can lie near or beyond the screen edge, so x and y are checked against the table
    // size before they are used as indices.
    if (x < 0 || x >= SCREEN_W) continue;
    for (S32 y = std::max<S32>(clip.s32ClipBottom, D.CenterY - static_cast<S32>(R));
         y <= std::min<S32>(clip.s32ClipTop, D.CenterY + static_cast<S32>(R)); ++y) {
      if (y < 0 || y >= SCREEN_H) continue;
      const S64 dx = x - D.CenterX, dy = y - D.CenterY, d2 = dx * dx + dy * dy;
      // Keeps the ring between both radii, edges included. With a centre radius of 2, the 3 x 3
      // pixels around the centre stay unmapped.
      if (d2 < r0 * r0 || d2 > R * R) continue;
      const U32 k = T_N_HISTORY_u32StepOfPixel(static_cast<S32>(dx), static_cast<S32>(dy));
      // The cell is the whole-pixel distance from the centre: dx 30 and dy 40 give cell 50. The
      // cap keeps it within the stored samples.
      const U32 cell = std::min(static_cast<U32>(std::sqrt(static_cast<double>(d2))), maxCell);
      s_paBitmapColor[x][y] = &s_aPPIColorData[k][cell];
      s_apu8BitmapMark[x][y] = &s_u8PPIAlphaBlending[k];
    }
  }
  // Saved after the tables are filled; a later draw with the same three values skips the rebuild.
  s_SavedCenterX = D.CenterX;
  s_SavedCenterY = D.CenterY;
  s_u32SavedWidth = D.u32Width;
}

// Steps 7 and 9: the picture's pixels by their marks; the second pass leaves
// live pixels (and the rings over them) alone.
void s_vPixelPass(BITMAP *b, const WINDOW_LOCATION &clip, bool second) {
  const COLOR white = s_c(C_WHITE), black = s_c(C_BACKGROUND);
  // Blanked sectors take the background colour in the isolate settings, otherwise the first entry
  // of the sweep grey scale.
  const COLOR blank = s_bIsolate() ? black : SweepscanGrayScaleTable.acColor[0];
  const bool isolate = s_bIsolate();
  for (S32 x = std::max(clip.s32ClipLeft, 0); x <= std::min(clip.s32ClipRight, SCREEN_W - 1); ++x)
    for (S32 y = std::max(clip.s32ClipBottom, 0); y <= std::min(clip.s32ClipTop, SCREEN_H - 1); ++y) {
      const COLOR *cell = s_paBitmapColor[x][y];
      if (cell == nullptr) {
        // Outside the circle there is no cell. The isolate settings record such pixels as blanked
        // and paint them once, in the first pass, so the outer circle drawn between the passes is
        // not painted over here.
        s_au8PixelMark[x][y] = isolate ? 2 : 0;
        if (isolate && !second) G_PIXEL_vPut(b, x, y, black);
        continue;
      }
      const U8 mark = *s_apu8BitmapMark[x][y];
      s_au8PixelMark[x][y] = mark;
      // Live pixels are painted in the first pass alone, which lets the range rings and ticks
      // survive over them.
      if (mark == 0) {
        if (!second) G_PIXEL_vPut(b, x, y, *cell);
      } else if (mark == 1) {
        // Blends from the stored colour, not from the bitmap, so running in both passes does not
        // dim twice. The second run also wipes the rings off the dimmed sectors.
        G_PIXEL_vPut(b, x, y, G_COLOR_colorBlendBackground(white, *cell, DIM_ALPHA));
      } else {
        G_PIXEL_vPut(b, x, y, blank);
      }
    }
}

// A line from the centre at a head step, out to radius R (and on through
// the centre when both).
POINT s_ptAt(S32 step, double R) {
  // The factor is 1/800 to within rounding, so 400 steps make a quarter turn. Sine goes to x and
  // cosine to y because step 0 points up and steps run clockwise: step 400 at radius 100 ends 100
  // pixels to the right. Negative steps and steps past a full turn work too.
  const double a = static_cast<double>(step) * 0.0012500001 * M_PI;
  const PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
  return POINT{D.CenterX + static_cast<S32>(std::lround(R * std::sin(a))),
               D.CenterY + static_cast<S32>(std::lround(R * std::cos(a)))};
}

void s_vThickLine(BITMAP *b, COLOR c, POINT from, POINT to, bool acrossY) {
  // Offsets in pixels for the start and end of five overlapping strokes, which together make the
  // thick line.
  static constexpr S32 shift[5][2] = {{0, 0}, {1, -1}, {1, 0}, {-1, 1}, {0, 1}};
  for (const auto &s : shift) {
    POINT p = from, q = to;
    // The offset must run across the line: in y for a mostly horizontal line, in x for a mostly
    // vertical one. Along the line it would add length instead of thickness.
    if (acrossY) {
      p.y += s[0];
      q.y += s[1];
    } else {
      p.x += s[0];
      q.x += s[1];
    }
    G_LINE_vDraw(b, c, &p, &q);
  }
}

const BYTE *s_pb(const char *pc) { return reinterpret_cast<const BYTE *>(pc); }
S32 s_s32Width(const FONT_DEF *f, const char *pc) { return static_cast<S32>(G_STRING_u32GetWidth(f, s_pb(pc))); }
void s_vText(BITMAP *b, COLOR c, S32 x, S32 y, const FONT_DEF *f, const char *pc) {
  POINT at{x, y};
  G_STRING_vPut(b, c, &at, f, s_pb(pc));
}

// A framed box of the information box's style: two white outlines and a
// black inside.
void s_vFrame(BITMAP *b, S32 x, S32 y, U32 w, U32 h) {
  // Width and height must be above 4, because the unsigned subtractions below would wrap. Callers
  // add a margin of at least 8 to the text width.
  POINT p{x, y};
  G_BOX_vDraw(b, s_c(C_WHITE), &p, w, h);
  p = POINT{x + 1, y + 1};
  G_BOX_vDraw(b, s_c(C_WHITE), &p, w - 2, h - 2);
  p = POINT{x + 2, y + 2};
  G_BOX_vDrawFilled(b, s_c(C_BACKGROUND), &p, w - 4, h - 4);
}

// One line of the key help: the keys' icons side by side and what they do.
struct KEY_HELP_LINE {
  // A null slot is skipped both when measuring and when drawing, so a line may have a single key.
  const ICON *apIcons[2];
  const char *pcText;
};

// The key help box shown while a setting is being adjusted: black text on a
// white box at the pane's top left, reaching the top of the screen as the
// quick-sweep box does. A line is as tall as the tallest key (at least the
// text) plus a 4-pixel gap, so a three-line box starts 462 - 3 x that height.
void s_vKeyHelp(BITMAP *b, S32 ox, const KEY_HELP_LINE *pLines, U32 u32Lines) {
  const FONT_DEF *font = std_11x14_font_def_ptr;
  constexpr S32 PAD = 3, GAP = 4, LEAD = 4, TEXT_H = 14;
  // Starting from the text height gives lines with small icons room for their text.
  S32 row = TEXT_H, keys = 0, tw = 0;
  // The gap counts between icons and not before the first: two 20-pixel icons measure 44.
  auto width = [](const KEY_HELP_LINE &L) {
    S32 w = 0;
    for (const ICON *icon : L.apIcons)
      if (icon != nullptr) w += static_cast<S32>(G_ICON_u32GetWidth(icon)) + (w > 0 ? GAP : 0);
    return w;
  };
  // Measures all lines before drawing, because the pitch, the key column and the box width depend
  // on the largest of each.
  for (U32 i = 0; i < u32Lines; ++i) {
    for (const ICON *icon : pLines[i].apIcons)
      if (icon != nullptr) row = std::max(row, static_cast<S32>(G_ICON_u32GetHeight(icon)));
    keys = std::max(keys, width(pLines[i]));
    tw = std::max(tw, s_s32Width(font, pLines[i].pcText));
  }
  // With 20-pixel keys the pitch is 24, so three lines make a box 78 high that starts at y 402.
  const S32 n = static_cast<S32>(u32Lines), pitch = row + LEAD;
  const S32 h = n * pitch + 2 * PAD, y = SCREEN_H - h;
  POINT at{ox, y};
  // The width adds up as 6 pixels of margin, the key column, a 12-pixel gap, the text and 6 more
  // of margin. The text position below uses the same sums, so change them together.
  G_BOX_vDrawFilled(b, s_c(C_WHITE), &at, static_cast<U32>(2 * PAD + keys + 4 * PAD + tw + 2 * PAD),
                    static_cast<U32>(h));
  for (S32 i = 0; i < n; ++i) {
    const KEY_HELP_LINE &L = pLines[i];
    // y grows upwards, so the first line gets the highest position.
    const S32 bottom = y + PAD + (n - 1 - i) * pitch;
    // Centres this line's icons within the widest key column, so the texts still start at one
    // common x.
    S32 x = ox + 2 * PAD + (keys - width(L)) / 2;
    for (const ICON *icon : L.apIcons) {
      if (icon == nullptr) continue;
      POINT p{x, bottom + (pitch - static_cast<S32>(G_ICON_u32GetHeight(icon))) / 2};
      G_ICON_vPut(b, icon, &p);
      x += static_cast<S32>(G_ICON_u32GetWidth(icon)) + GAP;
    }
    s_vText(b, s_c(C_BACKGROUND), ox + 6 * PAD + keys, bottom + (pitch - TEXT_H) / 2, font, L.pcText);
  }
}

void s_vCircle(BITMAP *b, U32 u32Diameter) {
  POINT c{s_PPIDisplayDescriptor.CenterX, s_PPIDisplayDescriptor.CenterY};
  G_CIRCLE_vDraw(b, s_c(C_WHITE), &c, u32Diameter);
}

// Step 8: the outer circle, range rings and bearing ticks.
void s_vRings(BITMAP *b) {
  const U32 outer = s_u32Outer(), w = s_PPIDisplayDescriptor.u32Width;
  // The circle is two pixels wider outside the isolate settings. It is drawn twice, at
  // neighbouring diameters, for a thicker edge.
  const U32 D = s_bIsolate() ? 2 * outer : 2 * outer + 2;
  s_vCircle(b, D);
  s_vCircle(b, D - 1);
  // Turning "SRNG" off drops the bearing ticks as well as the inner rings; the outer circle stays.
  if (s_u32Item("SRNG", TRUE) == FALSE) return;
  // Rings at three quarters, half and a quarter of the width beyond the centre radius of 2, given
  // as diameters: a width of 200 gives 305, 205 and 105. The info box prints the quarter distance
  // as the ring spacing.
  for (U32 d : {2 * 2 + 1 + (3 * w) / 2, 2 * 2 + 1 + w, 2 * 2 + 1 + w / 2}) s_vCircle(b, d);
  // A tick each 10 degrees, running 15 pixels inwards from the outer radius.
  for (S32 t = 0; t < 36; ++t) {
    const double a = t * 10.0 * M_PI / 180.0;
    const PPI_DISPLAY_DESCRIPTOR &P = s_PPIDisplayDescriptor;
    auto at = [&](double r) {
      return POINT{P.CenterX + static_cast<S32>(std::lround(r * std::sin(a))),
                   P.CenterY + static_cast<S32>(std::lround(r * std::cos(a)))};
    };
    POINT p = at(static_cast<double>(outer) - 15.0), q = at(outer);
    G_LINE_vDraw(b, s_c(C_WHITE), &p, &q);
  }
}

// Step 11: the isolate sector's two edges in red.
void s_vSectorLines(BITMAP *b) {
  if (s_u32SweepingSetting < 3) return;
  const MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  // Up to setting 4 the sector is the current sweep; above that its edges come from the saved
  // pair.
  const bool own = s_u32SweepingSetting <= 4;
  const S32 start = own ? M.s32SweepStart : M.s32SweepStartSaved, range = own ? M.s32SweepRange : M.s32SweepRangeSaved;
  const POINT c{s_PPIDisplayDescriptor.CenterX, s_PPIDisplayDescriptor.CenterY};
  // The far edge is start - range + 1, the first live column of s_vColumnMarks. It may be
  // negative, which s_ptAt accepts.
  for (S32 step : {start, start - range + 1}) {
    const POINT e = s_ptAt(step, s_u32Outer());
    // Three strokes whose ends are shifted by one pixel in opposite directions, which thickens the
    // edge.
    static constexpr S32 dy[3][2] = {{0, 0}, {1, -1}, {-1, 1}};
    for (const auto &d : dy) {
      POINT p{c.x, c.y + d[0]}, q{e.x, e.y + d[1]};
      G_LINE_vDraw(b, s_c(C_SECTOR), &p, &q);
    }
  }
}

// Step 12's heading-offset mode: the reference straight up and the offset
// line at the angle being adjusted with the cursor pad (whole degrees, at
// most 30 either way; the stored one until the pad turns it).
void s_vHeadingOffsetLines(BITMAP *b) {
  if (s_u32Item("MHLE", 0) == 0) return;
  const S32 deg = std::clamp<S32>(s_s32HeadingOffsetDegrees, -360, 360);
  const PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
  // 480 is the full screen height, so the reference reaches the top from a centre anywhere on the
  // screen.
  POINT c{D.CenterX, D.CenterY}, up{D.CenterX, D.CenterY + 480};
  G_LINE_vDraw(b, s_c(C_HEADING_REF), &c, &up);
  // The distance from the centre to the top right corner of the screen serves as the line's
  // length.
  const double len = std::hypot(800.0 - D.CenterX, 480.0 - D.CenterY);
  // Sine and cosine in 16.16. Adding 0x8000 before the shift below rounds to the nearest pixel: 30
  // degrees and length 100 end 50 right and 87 up.
  const S32 s = static_cast<S32>(std::lround(65536.0 * std::sin(deg * M_PI / 180.0)));
  const S32 co = static_cast<S32>(std::lround(65536.0 * std::cos(deg * M_PI / 180.0)));
  const S32 L = static_cast<S32>(len);
  POINT e{D.CenterX + static_cast<S32>((static_cast<S64>(L) * s + 0x8000) >> 16),
          D.CenterY + static_cast<S32>((static_cast<S64>(L) * co + 0x8000) >> 16)};
  G_LINE_vDraw(b, s_c(C_OFFSET_LINE), &c, &e);
}

// The boat, centred on the centre.
void s_vBoat(BITMAP *b) {
  if (s_u32Item("SMSB", TRUE) == FALSE) return;
  // Falls back to the standard boat when the descriptor has no icon, so the size queries below
  // have one to measure.
  const ICON *icon = s_PPIDisplayDescriptor.pIcon != nullptr ? s_PPIDisplayDescriptor.pIcon : &c2_FV_boat_icon;
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(icon)), h = static_cast<S32>(G_ICON_u32GetHeight(icon));
  POINT at{s_PPIDisplayDescriptor.CenterX - w / 2, s_PPIDisplayDescriptor.CenterY - h / 2};
  G_ICON_vPut(b, icon, &at);
}

// Does the sector from start - range to start hold the step?
bool s_bSectorHolds(S32 start, S32 range, S32 step) {
  // from goes below 0 when the sector wraps, so the step is also tried one turn up and down. With
  // start 100 and range 300, step 1500 is held as -100. Both ends count as inside.
  const S32 from = start - range;
  for (S32 s : {step, step + 1600, step - 1600})
    if (s >= from && s <= start) return true;
  return false;
}

// The isolate fit: the largest picture whose sector's bounding box fits the
// pane, and the offsets that centre that box. It settles over consecutive
// draws, as the centre comes from the previous pass's offset.
void s_vIsolateFit(S32 W, S32 H, S32 z) {
  PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
  const S32 start = s_MSSObject.s32SweepStart, range = s_MSSObject.s32SweepRange;
  struct BOX {
    // How far the sector reaches from the centre upwards, right, down and left. They start at 0
    // and never go negative, so the box contains the centre.
    double n, e, s, w;
  };
  auto box = [&](double outer) {
    BOX b{0, 0, 0, 0};
    // The two straight edges give the first extents; the arc between them is covered by the four
    // checks below.
    for (S32 edge : {start, start - range}) {
      const double a = edge * 2.0 * M_PI / 1600.0, x = outer * std::sin(a), y = outer * std::cos(a);
      b = BOX{std::max(b.n, y), std::max(b.e, x), std::max(b.s, -y), std::max(b.w, -x)};
    }
    // Where the arc crosses an axis it reaches the full radius, although neither edge does. Start
    // 100 and range 200 have both edges at 22.5 degrees from vertical, about 0.92 of the radius
    // high, yet the arc touches the top.
    if (s_bSectorHolds(start, range, 0)) b.n = outer;
    if (s_bSectorHolds(start, range, 400)) b.e = outer;
    if (s_bSectorHolds(start, range, 800)) b.s = outer;
    if (s_bSectorHolds(start, range, 1200)) b.w = outer;
    return b;
  };
  double f = 0.0, lastR = -1.0;
  POINT offsets = D.s32CursorOffset;
  for (;;) {
    // Grows from the plain fit to the shorter side in steps of 0.2 zoom levels, 11.4 pixels each.
    // W 639 and H 480 at zoom 0 start at 229.
    const double R = std::min(W, H) / 2 - 11 + (z + f) * 57;
    const BOX b = box(R + 2);
    // The zoom limit guarantees an end. Testing R + 2 includes the centre radius in the box.
    if (!(b.n + b.s <= H && b.e + b.w <= W && z + f < 8)) {
      // Counts finished passes. The draw skips the frame at a count of 1, and
      // vInitPPIDisplayDescriptor calls the fit while the count is at most 2.
      ++s_u8IsolateSweepSetuped;
      break;
    }
    // Remembers the last size that fitted, since the loop leaves on the first that does not.
    lastR = R;
    // Moves the centre away from the sector's longer side: with e 200 and w 0 the x offset is
    // -100, which puts the box in the middle of the pane.
    offsets = POINT{static_cast<S32>((b.w - b.e) / 2), static_cast<S32>((b.s - b.n) / 2)};
    f += 0.2;
  }
  if (lastR < 1.0) return;  // not even the smallest picture fits: leave it as it is
  // The cap leaves room for the 11 extra samples that the sample count adds to the width.
  D.u32Width = static_cast<U16>(std::min<double>(lastR, MSS_COLOR_SAMPLES - 11));
  D.s32CursorOffset = D.s32IsolateCursorOffset = offsets;
  // The centre was worked out before this pass's offsets, so it reflects them from the next pass
  // on.
  D.IsolateCenterX = D.CenterX;
  D.IsolateCenterY = D.CenterY;
}

}  // namespace

// Tests a range, so the sweep views must stay contiguous in the layer enumeration.
BOOLEAN T_N_HISTORY_bIsSweepingView(LAYER_ID eView) {
  return (eView >= SONAR_PPI_DISPLAY_VIEW_PRIORITY && eView <= SONAR_PPI_PLUS_CHART_VIEW_PRIORITY) ? TRUE : FALSE;
}

BOOLEAN T_N_HISTORY_bMSSCursorOffset(POINT *pPoint) {
  // TRUE reports that the offset mode applies, even when the point is left alone because it is
  // null, the view is zoomed or the cursor has not moved yet.
  if (s_u32SweepingSetting < 4) return FALSE;
  if (pPoint != nullptr && s_u32PPIZoom == 0 && !s_bCursorInitWithNoMove) {
    pPoint->x -= s_PPIDisplayDescriptor.s32CursorOffset.x;
    pPoint->y -= s_PPIDisplayDescriptor.s32CursorOffset.y;
  }
  return TRUE;
}

BOOLEAN T_N_HISTORY_bCursoredWaypointInMSS(void) { return FALSE; }

// Works out zoom, centre and width for the pane, in that order, then lets the isolate fit adjust
// them. The draw calls it before building the mapping, which compares against these fields.
// Without a window specification it assumes the whole screen in the full sweep view.
void vInitPPIDisplayDescriptor(BITMAP *, WINDOW_SPECIFICATION_POINTER ps) {
  PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
  const WINDOW_LOCATION clip = ps != nullptr ? ps->drawWindow : WINDOW_LOCATION{0, 479, 799, 0};
  const LAYER_ID layer = ps != nullptr ? ps->currentLayer : SONAR_PPI_DISPLAY_VIEW_PRIORITY;
  // Keeps the picture clear of the left 160 columns even when the pane starts further left.
  const S32 ox = std::max<S32>(clip.s32ClipLeft, 160);
  const S32 W = clip.s32ClipRight - ox, H = clip.s32ClipTop - clip.s32ClipBottom + 1;
  const S32 z = static_cast<S32>(std::min<U32>(s_u32Item("PPIZ", 0), 8));
  const U32 offset = s_u32Item("SSPO", 1);
  D.u32CenterRadius = 2;
  if (s_u32SweepingSetting < 4) {
    s_u8IsolateSweepSetuped = 0;
    // A new zoom level scales the cursor offset by the ratio of the outer radii, new to old. From
    // width 229 to 286 an offset of 100 becomes 100 * 288 / 231 = 124.
    if (z != D.u8ZoomLevel) {
      const S32 nw = layer == SONAR_PPI_DISPLAY_VIEW_PRIORITY && offset >= 2 && offset <= 5 ? z * 57 + W / 2 - 11
                                                                                            : z * 57 + H / 2 - 11;
      const S32 old = D.u32Width;
      D.u8ZoomLevel = z;
      if (old + 2 > 0) {
        D.s32CursorOffset.x = D.s32CursorOffset.x * (2 + nw) / (2 + old);
        D.s32CursorOffset.y = D.s32CursorOffset.y * (2 + nw) / (2 + old);
      }
    }
  } else if (z != D.u8ZoomLevel) {
    D.u8ZoomLevel = z;
    s_u8IsolateSweepSetuped = 0;  // the fit starts again
  }
  // At least 1, so the picture never has zero width, and at most 11 below the sample limit, so
  // that width + 11 still fits.
  auto width = [](S32 w) { return static_cast<U16>(std::clamp<S32>(w, 1, MSS_COLOR_SAMPLES - 11)); };
  const POINT off = D.s32CursorOffset;
  const bool offsetApplies = s_u32SweepingSetting >= 4;  // the isolate fit moves the picture
  const S32 offx = offsetApplies ? off.x : 0, offy = offsetApplies ? off.y : 0;
  if (layer == SONAR_PPI_DISPLAY_VIEW_PRIORITY) {
    D.CenterX = ox + W / 2 + offx;
    D.CenterY = H / 2 + offy;
    // Taken before the switch below moves the centre, so the difference between the two is the
    // shift made by the "SSPO" setting.
    s_ptCenterNoOffset = POINT{D.CenterX, D.CenterY};
    // A radius based on half the pane's width rather than its height, so the circle can be larger
    // than the pane is high.
    const S32 t = z * 57 + W / 2 - 11;
    switch (offset) {
      case 2:
        D.u32Width = width(t);
        // The top of the circle, radius t + 2, lands 20 pixels below the pane's top as long as t
        // is not clamped. Case 3 mirrors this at the bottom.
        D.CenterY = offy + H - t - 22;
        break;
      case 3:
        D.u32Width = width(t);
        D.CenterY = offy + t + 22;
        break;
      case 4:
      case 5:
        // Places the centre at about three quarters of the width for 4 and at one quarter for 5.
        // With W 639 and no offset that is x 639 and x 319.
        D.CenterX = offset == 4 ? offx + W / 12 + (W / 3) * 2 + 160 : offx + W / 4 + 160;
        // The sum includes a fraction and is cut to whole pixels: W 639 at zoom 0 gives 466.45, so
        // 466 before clamping.
        D.u32Width = width(static_cast<S32>(static_cast<U32>(W / 2 + W / 12 - 11 + (z + 1.85) * 57)));
        break;
      default:
        D.u32Width = width(z * 57 + H / 2 - 11);
        break;
    }
  } else if (layer == SONAR_PPI_PLUS_2D_VIEW_PRIORITY || layer == SONAR_PPI_PLUS_CHART_VIEW_PRIORITY) {
    // The split views fit the height and centre on their own clip without reserving 160 columns.
    // Layers other than these keep the previous centre and width.
    D.u32Width = width(z * 57 + H / 2 - 11);
    D.CenterX = clip.s32ClipLeft + offx + (clip.s32ClipRight - clip.s32ClipLeft) / 2;
    D.CenterY = H / 2 + offy;
    s_ptCenterNoOffset = POINT{D.CenterX, D.CenterY};
  }
  // Needs a valid sector and runs after the centre is set, because the fit records that centre.
  if (s_bIsolate() && s_MSSObject.s32SweepStart >= 0 && s_MSSObject.s32SweepRange >= 1 && s_u8IsolateSweepSetuped <= 2)
    s_vIsolateFit(W, H, z);
  D.pIcon = &c2_FV_boat_icon;
  D.bRotated90 = FALSE;
  // The sample count follows the width, so a width of 229 gives 240. The data is recalculated only
  // when that count changes.
  if (D.u32MaxSamples != D.u32Width + 11) {
    D.u32MaxSamples = static_cast<U16>(D.u32Width + 11);
    T_N_HISTORY_vRecalculateMSSData();
  }
}

void T_N_HISTORY_vDrawPPISweepLine(BITMAP *pBitmap, S32 SweepPosition, COLOR LineColor) {
  if (pBitmap == nullptr || s_bMSSDataLocked) return;
  // The colour selects the behaviour: white is the moving sweep line and obeys the hiding rules
  // below, while the red sector edges skip them.
  const bool white = LineColor == s_c(C_WHITE);
  if (white && s_bMSSSweepLineHide) return;
  if (white && s_u32SweepingSetting == QUICK_SWEEP_SETTING &&
      T_N_HISTORY_bQuickSweepDrop(SweepPosition, s_bClockwise, s_u32PPISectorStepFactor))
    return;
  // In these settings the moving line shows only inside the sweep sector. The position is folded
  // to 0..1599 for the test, since it may be negative.
  if (white &&
      (s_u32SweepingSetting == QUICK_SWEEP_ON || s_u32SweepingSetting == QUICK_SWEEP_IN_ISOLATE_SETTING ||
       s_u32SweepingSetting == QUICK_SWEEP_IN_ISOLATE_ON) &&
      !T_N_HISTORY_bInSweepSector(((SweepPosition % 1600) + 1600) % 1600))
    return;
  const double R = s_u32Outer();
  const POINT outer = s_ptAt(SweepPosition, R);
  // From setting 4 up the line runs from the centre to the rim; below that it crosses the whole
  // circle, ending half a turn away.
  const POINT inner = s_u32SweepingSetting >= 4 ? POINT{s_PPIDisplayDescriptor.CenterX, s_PPIDisplayDescriptor.CenterY}
                                                : s_ptAt(SweepPosition + 800, R);
  const S32 p = ((SweepPosition % 1600) + 1600) % 1600;
  // Within 45 degrees of horizontal, around steps 400 and 1200, the line is thickened in y,
  // elsewhere in x.
  const bool horizontal = (p >= 200 && p <= 600) || (p >= 1000 && p <= 1400);
  s_vThickLine(pBitmap, LineColor, outer, inner, horizontal);
}

void T_N_HISTORY_vDrawSweepInfoBox(BITMAP *pBitmap, WINDOW_LOCATION *pWindowLocation) {
  if (pBitmap == nullptr) return;
  const FONT_DEF *font = std_11x14_font_def_ptr;
  float metres = 0.0f;
  {
    // The lock covers just the copy of the range, not the drawing.
    L_MUTEX_HOLD hold(RES_S_INFO);
    metres = SonarViewInfo.Window[4].fLowerDisplayedMetres;
  }
  const U32 unit = s_u32Item("YUDP", U_FEET);
  // A unit outside these three gets no suffix, and the value below then stays in metres.
  const char *suffix = unit == U_METRES ? "m" : unit == U_FEET ? "ft" : unit == U_FATHOMS ? "fthm" : nullptr;
  const double value =
      suffix != nullptr ? dGenericConvert(metres, U_METRES, static_cast<UNIT_TYPE>(unit)) : static_cast<double>(metres);
  char range[48], ring[24];
  const char *pcRange = SWEEP_Range[nCurrentLanguage()];
  if (suffix != nullptr) {
    std::snprintf(range, sizeof range, "%s  %.0f%s", pcRange, value, suffix);
    std::snprintf(ring, sizeof ring, "%.0f%s", value * 0.25, suffix);
  } else {
    std::snprintf(range, sizeof range, "%s  %.0f", pcRange, value);
    std::snprintf(ring, sizeof ring, "%.0f", value * 0.25);
  }
  const bool rings = s_u32Item("SRNG", TRUE) != FALSE;
  const char *pcRing = SWEEP_Ring[nCurrentLanguage()];
  S32 tw = s_s32Width(font, range);
  // The box is sized to its wider line; the ring line needs 6 pixels between label and value.
  if (rings) tw = std::max(tw, s_s32Width(font, pcRing) + 6 + s_s32Width(font, ring));
  // Places the box's right side at x 799, whatever the text width: x + tw + 8 = 799. y 0 is the
  // bottom of the screen.
  const S32 x = 800 - tw - 9, y = 0;
  s_vFrame(pBitmap, x, y, static_cast<U32>(tw + 8), 46);
  const COLOR white = s_c(C_WHITE);
  if (rings) {
    s_vText(pBitmap, white, x + 5, y + 7, font, pcRing);
    s_vText(pBitmap, white, 795 - s_s32Width(font, ring), y + 7, font, ring);
  }
  s_vText(pBitmap, white, x + 5, y + 26, font, range);
  const U32 z = s_u32Item("PPIZ", 0);
  if (z > 0) {
    char zoom[16];
    // The printed factor is twice the zoom level, so level 3 reads 6x. At level 0 the box is left
    // out.
    std::snprintf(zoom, sizeof zoom, " %ux ", 2 * z);
    const S32 zw = s_s32Width(font, zoom);
    s_vFrame(pBitmap, 800 - zw - 9, 46, static_cast<U32>(zw + 8), 30);
    s_vText(pBitmap, white, 800 - zw - 4, 54, font, zoom);
  }
  const S32 ox = pWindowLocation != nullptr ? std::max<S32>(pWindowLocation->s32ClipLeft, 160) : 160;
  if (s_u32SweepingSetting == QUICK_SWEEP_ON) {
    const FONT_DEF *big = std_16x17_font_def_ptr;
    const char *pc = SWEEP_Quick_Sweep[nCurrentLanguage()];
    // 438 + 42 = 480, so the box ends at the top of the screen.
    s_vFrame(pBitmap, ox - 1, 438, static_cast<U32>(s_s32Width(big, pc) + 18), 42);
    s_vText(pBitmap, white, ox + 10, 453, big, pc);
  }
  const int lang = nCurrentLanguage();
  // Adjusting the isolate sector takes precedence, so one help box at most is drawn in that
  // corner.
  if (s_u32SweepingSetting == ISOLATE_SWEEP_SETTING) {
    const KEY_HELP_LINE lines[] = {{{&MSS_key_check_icon, nullptr}, SWEEP_Set_Area[lang]},
                                   {{&MSS_key_down_icon, &MSS_key_up_icon}, SWEEP_Adjust_Size[lang]},
                                   {{&Radar_hdg_left_icon, &Radar_hdg_right_icon}, SWEEP_Adjust_Position[lang]}};
    s_vKeyHelp(pBitmap, ox, lines, 3);
  } else if (s_u32Item("MHLE", 0) != 0) {
    const KEY_HELP_LINE lines[] = {{{&MSS_key_check_icon, nullptr}, SWEEP_Set_Angle[lang]},
                                   {{&Radar_hdg_left_icon, &Radar_hdg_right_icon}, SWEEP_Adjust_Angle[lang]}};
    s_vKeyHelp(pBitmap, ox, lines, 2);
  }
}

NAV_VIEW_INFO s_MSS_NVI{};

namespace {
float AverageHeading = 0.0f;
U32 CurrentHeadingCount = 0;
BOOLEAN AverageFull = FALSE;

bool s_bFetchValid(FOURCHARID id, S32 *p) { return H_DATABASE_bFetchValid(id, p); }
// A heading that is not a number counts as none.
bool s_bFetchValid(FOURCHARID id, float *p) { return H_DATABASE_bFetchValid(id, p) && std::isfinite(*p); }
}  // namespace

float T_N_HISTORY_fAverageSweepHeading(float fReading) {
  // A jump of 3 degrees or more restarts the average, which lets a real turn show at once.
  // Crossing north does the same: 359 to 1 differs by 358. The reading must be finite, since a NaN
  // fails this test and would stay in the average; the caller's fetch filters it.
  if (CurrentHeadingCount == 0 || std::fabs(fReading - AverageHeading) >= 3.0f) {
    AverageHeading = fReading;
    CurrentHeadingCount = 1;
    AverageFull = FALSE;
    return AverageHeading;
  }
  // The weight of the old average is the count before this reading. An average of 100 from one
  // reading, followed by 102, gives (102 + 100) / 2 = 101.
  const U32 before = CurrentHeadingCount;
  if (CurrentHeadingCount < 40)
    ++CurrentHeadingCount;
  else
    AverageFull = TRUE;
  // Once 40 readings are counted the divisor stays at 41, so a new reading keeps a weight of 1/41
  // and the average goes on following slow changes.
  const float divisor = AverageFull ? 41.0f : static_cast<float>(CurrentHeadingCount);
  AverageHeading = (fReading + static_cast<float>(before) * AverageHeading) / divisor;
  return AverageHeading;
}

BOOLEAN T_N_HISTORY_bSetUpSweepNavView(BITMAP *pBitmap, const WINDOW_LOCATION *pClip, LAYER_ID eView) {
  if (pBitmap == nullptr || pClip == nullptr) return FALSE;
  const PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
  // A locked position replaces the live position and heading throughout, so the overlay stays with
  // the held picture.
  const bool locked = s_bLockedPosValid != FALSE;
  // The scale: the picture's outer radius covers the sweep range northwards.
  float lat = s_fLockedLat, lon = s_fLockedLon;
  if (!locked && !(H_DATABASE_bFetchFloat(FCID("ILTD"), &lat, nullptr, nullptr) &&
                   H_DATABASE_bFetchFloat(FCID("ILND"), &lon, nullptr, nullptr)))
    return FALSE;
  float metres = 0.0f;
  {
    L_MUTEX_HOLD hold(RES_S_INFO);
    metres = SonarViewInfo.Window[4].fLowerDisplayedMetres;
  }
  // Metres become nautical miles, and 60 of them make a degree of latitude: 1852 metres move the
  // second point north by about 1/60 degree.
  const POSITION here{lat, lon}, north{lat + metres * 0.00053997 / 60.0, lon};
  POINT mHere{}, mNorth{};
  nv_DegrToMeter(&here, &mHere);
  nv_DegrToMeter(&north, &mNorth);
  const S64 dy = std::llabs(static_cast<S64>(mNorth.y) - mHere.y);
  // Pixels per projected unit at this latitude. A zero distance gives 0, which the next line
  // rejects.
  s_fPixelsPerMM = dy != 0 ? static_cast<float>(s_u32Outer()) / static_cast<float>(dy) : 0.0f;
  // Written as a negated comparison so that a NaN is refused too.
  if (!(s_fPixelsPerMM > 0.0f) || !std::isfinite(s_fPixelsPerMM)) return FALSE;

  // The boat's position and the heading the picture is turned by.
  POINT boat = s_ptLockedPosition;
  float heading = s_fLockedHeading;
  if (!locked) {
    if (!s_bFetchValid(FCID("ILAT"), &boat.y) || !s_bFetchValid(FCID("ILON"), &boat.x)) return FALSE;
    const bool sim = s_u32SystemState == STATE_SIMULATION || s_u32SystemState == STATE_POINT_OF_SALE;
    // Simulation takes the heading as it is; otherwise the compass reading is averaged first and
    // also stored for use outside this function.
    if (sim) {
      if (!H_DATABASE_bFetchFloat(FCID("IHDG"), &heading, nullptr, nullptr) || !std::isfinite(heading)) return FALSE;
    } else {
      float reading = 0.0f;
      if (!s_bFetchValid(FCID("IHDC"), &reading)) return FALSE;
      heading = s_fHeadingCompass = T_N_HISTORY_fAverageSweepHeading(reading);
    }
  }

  NAV_VIEW_INFO &N = s_MSS_NVI;
  N = NAV_VIEW_INFO{};
  const S32 W = pClip->s32ClipRight - pClip->s32ClipLeft, H = pClip->s32ClipTop - pClip->s32ClipBottom + 1;
  N.nWindowWidth = W;
  N.nWindowHeight = H;
  const POINT off = s_bIsolate() ? D.s32IsolateCursorOffset : D.s32CursorOffset;
  POINT c{pClip->s32ClipLeft + W / 2 + off.x, pClip->s32ClipBottom + H / 2 + off.y};
  // Carries over the shift that vInitPPIDisplayDescriptor made for the "SSPO" layout, so the
  // overlay stays on the picture's centre.
  if (s_u32Item("SSPO", 1) != 1) {
    c.x += D.CenterX - s_ptCenterNoOffset.x;
    c.y += D.CenterY - s_ptCenterNoOffset.y;
  }
  // The full view keeps the left 160 columns for the readouts: its picture
  // is centred on the rest. The split panes use their whole width.
  if (eView == SONAR_PPI_DISPLAY_VIEW_PRIORITY && pClip->s32ClipLeft < 160) c.x += (160 - pClip->s32ClipLeft) / 2;
  N.CenterOffset = c;
  N.fPixelsPerMM = s_fPixelsPerMM;
  // The same scale with 20 fraction bits, capped at the largest S32 before the cast because an
  // out-of-range conversion is undefined.
  N.nPixelsPerMMM = static_cast<S32>(std::min(static_cast<double>(s_fPixelsPerMM) * 1048576.0, 2147483647.0));
  gr_ResetRotationContext(&N.RotContext);
  T_NAV_vBindGrContext(&N, pBitmap);
  gr_SetPatternStatus(&N.GrContext, FALSE);
  gr_SetTranspAttr(&N.GrContext, 0, 15);
  N.ptCenterMM = N.ptBoatMM = N.ptOffsetCenterMM = boat;
  N.fHeading = N.fBoatHeading = heading;
  // The second fmod brings negative headings into range: -10 becomes 350.
  const double turn = std::fmod(std::fmod(static_cast<double>(heading), 360.0) + 360.0, 360.0);
  // Rounding can reach 360, as with 359.7, and the modulo turns that back to 0.
  N.nChartRotation = static_cast<S32>(std::lround(turn)) % 360;
  gr_SetRotationAngle(&N.RotContext, turn);
  return TRUE;
}

void T_N_HISTORY_vDrawPPIDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER ps) {
  if (pBitmap == nullptr) return;
  // 1.
  if (s_bMSSDataLocked) {
    // Drawing ends a lock. The flag must be cleared before the sweep lines are drawn, as they
    // return at once while it is set.
    s_bMSSDataLocked = FALSE;
    s_bLockedPosValid = FALSE;
    T_N_HISTORY_vRecalculateMSSData();
  } else if (s_bPPIDisplayReset) {
    T_N_HISTORY_vRecalculateMSSData();
  }
  // 2.
  {
    // The hold ends with this block; the overlay setup and the info box take the same mutex later
    // in the frame.
    L_MUTEX_HOLD hold(RES_S_INFO);
    vInitPPIDisplayDescriptor(pBitmap, ps);
  }
  // The isolate fit has finished its first pass and the centre does not yet include its offsets,
  // so this frame is skipped. The bitmap's clip is still untouched here.
  if (s_u8IsolateSweepSetuped == 1) return;
  // 3.
  WINDOW_LOCATION clip = ps != nullptr ? ps->drawWindow : WINDOW_LOCATION{0, 479, 799, 0};
  // The pixel tables are indexed straight from this clip, so it is cut to the screen before use.
  clip.s32ClipLeft = std::max<S32>(clip.s32ClipLeft, 0);
  clip.s32ClipBottom = std::max<S32>(clip.s32ClipBottom, 0);
  clip.s32ClipRight = std::min<S32>(clip.s32ClipRight, SCREEN_W - 1);
  clip.s32ClipTop = std::min<S32>(clip.s32ClipTop, SCREEN_H - 1);
  if (clip.s32ClipRight < clip.s32ClipLeft || clip.s32ClipTop < clip.s32ClipBottom) return;
  // The bitmap's own clip is put back at the end. A return added after this point would have to
  // restore it too.
  const WINDOW_LOCATION saved{pBitmap->s32ClipLeft, pBitmap->s32ClipTop, pBitmap->s32ClipRight, pBitmap->s32ClipBottom};
  pBitmap->s32ClipLeft = clip.s32ClipLeft;
  pBitmap->s32ClipTop = clip.s32ClipTop;
  pBitmap->s32ClipRight = clip.s32ClipRight;
  pBitmap->s32ClipBottom = clip.s32ClipBottom;
  POINT at{clip.s32ClipLeft, clip.s32ClipBottom};
  G_BOX_vDrawFilled(pBitmap, s_c(C_BACKGROUND), &at, static_cast<U32>(clip.s32ClipRight - clip.s32ClipLeft + 1),
                    static_cast<U32>(clip.s32ClipTop - clip.s32ClipBottom + 1));
  if (s_bClearMSSBuffer) {
    T_N_HISTORY_vClearMssPicture();
    s_bClearMSSBuffer = FALSE;
  }
  // 4.
  if (s_bMSSDeployed) {
    // Makes the marks of the drawn pixels available to the cursor code; s_vPixelPass fills them
    // below.
    s_pu8BitmapAlphaBlending = s_au8PixelMark;
    // The marks must be set before the pixel passes, which read them through the mapping.
    s_vColumnMarks();
    {
      // Held while the mapping and the first pass read the colour store.
      L_MUTEX_HOLD hold(RES_MSS);
      s_vMapping(clip);
      s_vPixelPass(pBitmap, clip, false);
    }
    // The rings go between the two passes, so the second one can remove them from dimmed and
    // blanked sectors.
    s_vRings(pBitmap);
    s_vPixelPass(pBitmap, clip, true);
    // 10.
    BOOLEAN nav = FALSE;
    const LAYER_ID eView = ps != nullptr ? ps->currentLayer : SONAR_PPI_DISPLAY_VIEW_PRIORITY;
    // The setup comes last in the condition, so its database reads and projection run only when
    // the overlay is switched on.
    if (H_DATABASE_bFetchBoolean(FCID("SNIM"), &nav, nullptr, nullptr) && nav &&
        (!s_bMSSDataLocked || s_bLockedPosValid) && T_N_HISTORY_bSetUpSweepNavView(pBitmap, &clip, eView)) {
      // ps is not null when the right side is evaluated: without it eView is the full sweep view
      // and the first test fails.
      const bool leftOfChart = eView == SONAR_PPI_PLUS_CHART_VIEW_PRIORITY && ps->drawWindowType == SPLIT_LEFT_WINDOW;
      T_NAV_vDrawSweepOverlay(&s_MSS_NVI, leftOfChart ? FALSE : TRUE, FALSE);
    }
    s_vSectorLines(pBitmap);
    // 12.
    S32 line = s_s32PPISector;
    // While a quick sweep is being set clockwise, the line is drawn one step factor behind the
    // current sector.
    if (s_u32SweepingSetting == QUICK_SWEEP_SETTING && s_bClockwise) line -= static_cast<S32>(s_u32PPISectorStepFactor);
    T_N_HISTORY_vDrawPPISweepLine(pBitmap, line, s_c(C_WHITE));
    const MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
    // The sector's start edge in red; being non-white, it skips the hiding rules of the sweep
    // line.
    if ((s_u32SweepingSetting == QUICK_SWEEP_SETTING || s_u32SweepingSetting == QUICK_SWEEP_ON) &&
        M.s32SweepStart >= -1599)
      T_N_HISTORY_vDrawPPISweepLine(pBitmap, M.s32SweepStart, s_c(C_SECTOR));
    // The other edge, folded into the turn: start 100 and range 300 give 1400.
    if (s_u32SweepingSetting == QUICK_SWEEP_ON)
      T_N_HISTORY_vDrawPPISweepLine(pBitmap, (M.s32SweepStart - M.s32SweepRange + 1600) % 1600, s_c(C_SECTOR));
    s_vHeadingOffsetLines(pBitmap);
    // The boat goes over the lines that meet at the centre, and the info boxes go over everything
    // else.
    s_vBoat(pBitmap);
    T_N_HISTORY_vDrawSweepInfoBox(pBitmap, &clip);
  }
  // 13.
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  // Restores the caller's clip, so later drawing on this bitmap is not limited to the sweep pane.
  pBitmap->s32ClipLeft = saved.s32ClipLeft;
  pBitmap->s32ClipTop = saved.s32ClipTop;
  pBitmap->s32ClipRight = saved.s32ClipRight;
  pBitmap->s32ClipBottom = saved.s32ClipBottom;
}
