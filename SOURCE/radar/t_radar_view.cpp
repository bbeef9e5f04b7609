// The radar views: range rings and heading line from a pre-drawn bitmap, the
// picture from the task's copy, the blanking-sector lines, the cursor line,
// the bearing lines and range markers; and the three edit modes (bearing
// line and range marker, heading line, blanking sector) with their overlay.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "LSVC/l_utils.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_circle.h"
#include "graphics/g_line.h"
#include "info/t_info.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "nav/t_nav_ais_draw.h"
#include "t_radar_private.h"

// One row per palette, indexed by the picture value 0 to 8. Column 0 is a placeholder, since
// PictureColours leaves the page as it is for value 0. Row 0 paints values 1 to 8 black.
const COLOR s_aRadarColorPalette[4][9] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0xFFE2, 0xFFE2, 0xFFE2, 0xFFE2, 0xFFE2, 0xFFE2, 0x4F2B, 0xC618},
    {0, 0x23E5, 0x23E5, 0x23E5, 0x6705, 0x6705, 0x6705, 0xFFE5, 0xC618},
    {0, 0x43A2, 0x45E2, 0x4765, 0xFF05, 0xFFE5, 0xC005, 0xF800, 0xC618},
};

namespace radar {

BOOLEAN s_bEblVrmInProgress;
// The pair being edited, counted from 1, with 0 for none. The arrays s_fEbl and s_fVrm count from
// 0, hence the "- 1" where it is used.
U8 s_u8EblVrm;
// The pair's values from before the edit, RADAR_NOT_SET included, which the exit key puts back.
float s_fSavedEbl, s_fSavedVrm;
// Antenna angles here and in the sector fields below count in steps of 1/RADAR_TURN of a turn,
// while the bearing lines are in degrees.
U32 s_u32HeadingLineAdjustment, s_u32SavedHeadingLineAdjustment;
BOOLEAN s_bHeadingLineAdjustmentInProgress;
U32 s_u32SectorBlankingStart, s_u32SectorBlankingEnd;
U32 s_u32SavedSectorBlankingStart, s_u32SavedSectorBlankingEnd;
SECTOR_BLANKING_STATE s_eSectorBlankingState;
// 1 when the sector runs clockwise from start to end, -1 when it runs counterclockwise, 0 when
// there is nothing to fill.
S8 s_s8SectorFillDirection;
BOOLEAN s_bSectorBlankingInProgress;
// Net steps the sector's end has moved away from its start. The sign gives the fill direction,
// which the two angles alone cannot tell.
S32 s32Delta;
// Works for one draw: whichever of the view or overlay draws next sees
// READOUTBOX_DRAW_IN_WAYPOINTBOX, leaves the readout box out and resets it.
READOUT_DRAW_STATE s_ReadoutBoxDraw;
WINDOW_LOCATION CursorWindow;
POINT s_ptCenter;

// The clip edges are inclusive, hence the + 1. A window starting left of column 160 is centred on
// the part from column 160 on: for 0 to 639 the centre is 0 + 320 + 80 = 400, the middle of 160 to
// 639. T_RADAR_vDrawPicture must use the same centre.
POINT ptCentre(const WINDOW_LOCATION &w) {
  const S32 width = w.s32ClipRight - w.s32ClipLeft + 1, height = w.s32ClipTop - w.s32ClipBottom + 1;
  return POINT{w.s32ClipLeft + width / 2 + (w.s32ClipLeft < 160 ? 80 : 0), w.s32ClipBottom + height / 2};
}

// Wraps once only, so a step must be shorter than a full turn. With 1024 steps to the turn, 1020 +
// 10 gives 6 and 3 - 10 gives 1017. The signed sum is what makes a step below zero visible.
U32 u32StepAngle(U32 u32Angle, S32 s32Step) {
  S32 p = static_cast<S32>(u32Angle) + s32Step;
  if (p < 0) p += RADAR_TURN;
  if (p > static_cast<S32>(RADAR_TURN)) p -= RADAR_TURN;
  return static_cast<U32>(p);
}

// Eastward keys turn clockwise and westward ones counterclockwise, diagonals included. North and
// south give 0. The bearing line keys differ: they ignore the diagonals.
S32 s32AngleStep(const MSG_KEY_CHANGE *k) {
  const S32 c = static_cast<S32>(k->count);
  switch (k->cursor) {
    case CURSOR_NORTH_EAST:
    case CURSOR_EAST:
    case CURSOR_SOUTH_EAST:
      return c;
    case CURSOR_SOUTH_WEST:
    case CURSOR_WEST:
    case CURSOR_NORTH_WEST:
      return -c;
    default:
      return 0;
  }
}

}  // namespace radar

using namespace radar;

namespace {

constexpr COLOR COLOR_RINGS = 0x8618, COLOR_HEADING = 0x0700, COLOR_HEADING_PREVIEW = 0xB596;
constexpr COLOR kPairColour[2] = {0x6E7E, 0x6418};
constexpr FOURCHARID kEblId[2] = {FCID("CRE1"), FCID("CRE2")}, kVrmId[2] = {FCID("CRV1"), FCID("CRV2")};
// Dash length and dash plus gap in pixels, per pair: 14 on and 4 off for the first, 5 on and 5 off
// for the second.
constexpr S32 kDash[2] = {14, 5}, kDashPeriod[2] = {18, 10};

// Two 16-bit pixels fit in each U32, so half as many words as pixels are enough.
alignas(16) U32 s_PreDrawnBuffer[G_SCREEN_WIDTH * G_SCREEN_HEIGHT / 2];
BITMAP s_PreDrawnBitmap;
BOOLEAN s_bBitmapInit = FALSE;
// False while the bitmap is being redrawn. T_RADAR_vDrawView then skips its draw, unless it has to
// rebuild the bitmap itself.
BOOLEAN s_bPreDrawViewReady = FALSE;
WINDOW_LOCATION s_LastWindow;
// This and the left edge below start at values that match no real window, which forces a rebuild
// at the first draw.
LAYER_ID eLastView = static_cast<LAYER_ID>(-1);
S32 u32LeftEdge = -1;

COLOR Col(U32 entry) { return gCOLOR_pcolColorTable[entry]; }

// Angles run clockwise from the top and y grows upwards, so sine goes with x and cosine with y. A
// quarter turn at distance 100 gives (c.x + 100, c.y).
POINT ptAt(POINT c, double radians, S32 d) {
  return POINT{c.x + static_cast<S32>(std::lround(d * std::sin(radians))),
               c.y + static_cast<S32>(std::lround(d * std::cos(radians)))};
}
double dAntenna(double a) { return a * 2 * std::numbers::pi / RADAR_TURN; }
double dDegrees(double e) { return e * std::numbers::pi / 180; }

void vLine(BITMAP *b, COLOR c, POINT p, POINT q) { G_LINE_vDraw(b, c, &p, &q); }

// Two pixels wide: columns c.x - 1 and c.x, from the centre up to the given row.
void vHeadingLine(BITMAP *b, POINT c, S32 top) {
  vLine(b, COLOR_HEADING, POINT{c.x - 1, c.y}, POINT{c.x - 1, top});
  vLine(b, COLOR_HEADING, c, POINT{c.x, top});
}

// The bearing scale, centred on the picture's centre.
void vBearingScale(BITMAP *b, POINT c) {
  const POINT lowerLeft{c.x - static_cast<S32>(G_ICON_u32GetWidth(&Bearing_Scale_NUP)) / 2,
                        c.y - static_cast<S32>(G_ICON_u32GetHeight(&Bearing_Scale_NUP)) / 2};
  G_ICON_vPut(b, &Bearing_Scale_NUP, &lowerLeft);
}

void vRebuild(void) {
  s_bPreDrawViewReady = FALSE;
  // Before the first draw there is no bitmap to draw into. The first T_RADAR_vDrawView creates it
  // and comes back here, so nothing is lost by returning.
  if (!s_bBitmapInit) {
    s_bPreDrawViewReady = TRUE;
    return;
  }
  G_BMP_vSet(&s_PreDrawnBitmap, 0);
  const POINT c = ptCentre(s_LastWindow);
  if (s_bRangeRingOverlayOn && s_u8NumberOfRangeRings > 0) {
    POINT cc = c;
    for (U32 i = 1; i <= s_u8NumberOfRangeRings; ++i) {
      // G_CIRCLE_vDraw is given diameters, and 480 is the full range. Four rings give 120, 240,
      // 360 and 480. The division comes first and drops the remainder, so seven rings step by 68
      // and the outermost is 476.
      const U32 d = (480 / s_u8NumberOfRangeRings) * i;
      G_CIRCLE_vDraw(&s_PreDrawnBitmap, COLOR_RINGS, &cc, d - 1);
      G_CIRCLE_vDraw(&s_PreDrawnBitmap, COLOR_RINGS, &cc, d);
    }
  }
  if (s_bBearingScaleOn) {
    // The heading line over the scale's north tick, so that it reaches the top.
    vBearingScale(&s_PreDrawnBitmap, c);
    vHeadingLine(&s_PreDrawnBitmap, c, s_LastWindow.s32ClipTop);
  }
  s_bPreDrawViewReady = TRUE;
}

// The sector being set, lightened: every pixel of the picture circle whose
// angle (1/1024 turn, clockwise from the top) lies from lower to upper,
// wrapping past the top, is blended with white at the info palette's alpha.
void vSectorFill(BITMAP *b, POINT c, U32 u32Lower, U32 u32Upper) {
  // Raising the upper end by a turn makes a sector across the top one plain interval. From 1000 to
  // 24 becomes 1000 to 1048: a pixel at angle 10 is lifted to 1034 and filled, one at 500 becomes
  // 1524 and is left alone.
  if (u32Upper < u32Lower) u32Upper += RADAR_TURN;
  const U8 alpha = T_INFO_u8ConvertAlphaVector(0x008C8C56);
  constexpr S32 r = RADAR_PICTURE_RADIUS;
  for (S32 dy = -r; dy <= r; ++dy)
    for (S32 dx = -r; dx <= r; ++dx) {
      const S32 d2 = dx * dx + dy * dy;
      // Leaves out the few pixels around the centre, where an angle means little, and the corners
      // outside the picture circle.
      if (d2 <= 3 || d2 > r * r) continue;
      // The arguments are in the order x, y on purpose: this measures from the top and clockwise,
      // as ptAt does. A pixel straight to the right gets a quarter turn.
      double a = std::atan2(static_cast<double>(dx), static_cast<double>(dy));
      if (a < 0) a += 2 * std::numbers::pi;
      U32 s = static_cast<U32>(a * RADAR_TURN / (2 * std::numbers::pi)) % RADAR_TURN;
      if (s < u32Lower) s += RADAR_TURN;
      if (s <= u32Upper) G_PIXEL_vPutAlpha(b, c.x + dx, c.y + dy, 0xFFFF, alpha);
    }
}

// ---- Instruction boxes: which keys do what in an edit mode ----------------------
const char *const kSetAngle[NUMBER_OF_LANGUAGES] = {"Set Angle"};
const char *const kAdjustAngle[NUMBER_OF_LANGUAGES] = {"Adjust Angle"};
const char *const kAdjustVrm[NUMBER_OF_LANGUAGES] = {"Adjust VRM"};
const char *const kAdjustEbl[NUMBER_OF_LANGUAGES] = {"Adjust EBL"};
constexpr U32 kBoxBackground = 35, kBoxInk = 32;  // colour table entries

// pLeft is required, since its size is read without a test. pRight may be null for a row with one
// key.
struct HelpRow {
  const ICON *pLeft, *pRight;
  const char *const *pText;
};

// A framed box of rows from the bottom up, its lower-left corner at (x0, y);
// each row has its key icons and text, the texts after the first row's icon.
void vInstructionBox(BITMAP *b, S32 x0, S32 y, S32 h, const HelpRow *rows, int n) {
  POINT p{x0, y};
  G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[kBoxBackground], &p, 166, static_cast<U32>(h));
  const COLOR ink = gCOLOR_pcolColorTable[kBoxInk];
  // Height of the frame. The four bars below are given as x, y, width and height, in the order
  // bottom, left, top, right, each 3 pixels thick.
  const S32 inner = h - 7;
  for (const auto &[px, py, bw, bh] : {std::array<S32, 4>{x0 + 1, y + 1, 161, 3}, {x0 + 1, y + 1, 3, inner},
                                       {x0 + 1, y + 1 + inner - 3, 161, 3}, {x0 + 161, y + 1, 3, inner}}) {
    POINT q{px, py};
    G_BOX_vDrawFilled(b, ink, &q, static_cast<U32>(bw), static_cast<U32>(bh));
  }
  // The text column is set by the first row's icon, so the texts line up even where the icons
  // below differ in width.
  const S32 tx = x0 + 4 + static_cast<S32>(G_ICON_u32GetWidth(rows[0].pLeft)) + 10;
  // The rows share the space between the bottom and top bars evenly, each
  // icon and text centred in its row.
  const S32 pitch = (inner - 6) / n;
  for (int i = 0; i < n; ++i) {
    // A box 60 high with two rows has a frame of 53 and a pitch of (53 - 6) / 2 = 23, so the rows
    // stand at y + 4 and y + 27.
    const S32 foot = y + 4 + i * pitch;
    const S32 iy = foot + (pitch - static_cast<S32>(G_ICON_u32GetHeight(rows[i].pLeft))) / 2;
    POINT at{x0 + 4, iy};
    G_ICON_vPut(b, rows[i].pLeft, &at);
    if (rows[i].pRight != nullptr) {
      // Right icons are aligned by their right edge, at x0 + 155, whatever their width.
      at = POINT{x0 + 155 - static_cast<S32>(G_ICON_u32GetWidth(rows[i].pRight)),
                 foot + (pitch - static_cast<S32>(G_ICON_u32GetHeight(rows[i].pRight))) / 2};
      G_ICON_vPut(b, rows[i].pRight, &at);
    }
    constexpr S32 kCapHeight = 10;
    POINT t{tx, foot + (pitch - kCapHeight) / 2};
    G_STRING_vPut(b, ink, &t, std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(pcText(rows[i].pText)));
  }
}

void vHeadingInstructionBox(BITMAP *b, S32 x0) {
  const HelpRow rows[] = {{&MSS_key_check_icon, nullptr, kSetAngle},
                          {&Radar_hdg_left_icon, &Radar_hdg_right_icon, kAdjustAngle}};
  // 426 + 60 and 399 + 87 both make 486, so this box and the bearing line's box share their top
  // edge. A change of height needs a matching change of the foot.
  vInstructionBox(b, x0, 426, 60, rows, 2);
}

void vEblVrmInstructionBox(BITMAP *b, S32 x0) {
  const HelpRow rows[] = {{&MSS_key_check_icon, nullptr, kSetAngle},
                          {&MSS_key_down_icon, &MSS_key_up_icon, kAdjustVrm},
                          {&Radar_hdg_left_icon, &Radar_hdg_right_icon, kAdjustEbl}};
  vInstructionBox(b, x0, 399, 87, rows, 3);
}

void vDashedEbl(BITMAP *b, POINT c, float e, S32 dash, S32 period, COLOR col) {
  const double r = dDegrees(e);
  // Ends the dash loop once a dash would start on or beyond the clip's edge. If the centre itself
  // lies there, nothing is drawn.
  auto inside = [b](POINT p) {
    return p.x > b->s32ClipLeft && p.x < b->s32ClipRight && p.y > b->s32ClipBottom && p.y < b->s32ClipTop;
  };
  const bool horizontal = std::abs(std::cos(r)) < 1e-6;
  for (S32 d = 0; inside(ptAt(c, r, d)); d += period) {
    POINT p = ptAt(c, r, d), q = ptAt(c, r, d + dash);
    vLine(b, col, p, q);
    // The second line makes the dash two pixels thick. A horizontal dash moved sideways would just
    // cover itself, so that one is moved up instead.
    if (horizontal) ++p.y, ++q.y;
    else ++p.x, ++q.x;
    vLine(b, col, p, q);
  }
}

void vDashedVrm(BITMAP *b, POINT c, float vrm, S32 dash, S32 period, COLOR col) {
  // Full range is a radius of 240 pixels. With a range of 6 and a marker at 3 this gives 480 * 3 /
  // 6 * 0.5 = 120.
  const U32 r = static_cast<U32>((480.0f * vrm / s_fRadarRangeInNM) * 0.5f);
  // A circle whose radius is below one dash period is not drawn at all. The test for 0 also
  // protects the divisions by r below.
  if (r == 0 || static_cast<U32>(period) > r) return;
  // Turns pixels along the circle into degrees. At radius 120 a period of 18 pixels is about 8.6
  // degrees and a dash of 14 about 6.7.
  const double step = period * 360.0 / (2 * std::numbers::pi * r), len = dash * 360.0 / (2 * std::numbers::pi * r);
  for (double a = 0; a < 360; a += step)
    for (double t = a; t <= a + len; t += 0.5 * 180 / (std::numbers::pi * r))
      for (U32 rr : {r, r + 1}) {
        const POINT p = ptAt(c, dDegrees(t), static_cast<S32>(rr));
        G_PIXEL_vPut(b, p.x, p.y, col);
      }
}

// Every edit mode starts the same way: menus away, the overlay and the
// dialog keys taken.
BOOLEAN bStartEdit(void) {
  // Editing is possible in the two radar views only. Anywhere else nothing has been registered
  // yet, and the caller takes back its in-progress flag on FALSE.
  const LAYER_ID v = U_VIEW_eCurrentView();
  if (v != RADAR_VIEW_PRIORITY && v != RADAR_PLUS_CHART_VIEW_PRIORITY) {
    vClick(FALSE);
    return FALSE;
  }
  U_MENU_vHideMenus();
  if (v == RADAR_VIEW_PRIORITY)
    U_VIEW_bRegisterLayer(T_RADAR_vDrawRadarOverlayLayer, RADAR_OVERLAY_LAYER, RADAR_VIEW_PRIORITY, 0, 0, TRUE, nullptr,
                          nullptr, nullptr);
  else
    U_VIEW_bRegisterLayerSplit(T_RADAR_vDrawRadarOverlayLayer, RADAR_OVERLAY_LAYER, RADAR_PLUS_CHART_VIEW_PRIORITY, 0,
                               0, TRUE, nullptr, nullptr, nullptr, SPLIT_RIGHT_WINDOW, FCID("SZRC"));
  // The info and exit keys are registered apart from the cursor, which needs CURSOR_8 so that the
  // diagonals are told apart.
  U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_INFO | KEY_BIT_EXIT, KEY_DOWN, TRUE, TRUE, NOT_CURSOR_KEY,
                           REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_8, REGISTER_DIALOG_BOX);
  vClick(TRUE);
  return TRUE;
}

void vEndEdit(void) {
  U_MENU_vRestoreMenus();
  U_KEYBOARD_bUnregisterKeys(M_RADAR, KEY_BIT_INFO | KEY_BIT_CURSOR | KEY_BIT_EXIT);
  // Which of the two registrations bStartEdit made is not recorded, so both kinds are removed.
  U_VIEW_bUnRegisterLayer(RADAR_OVERLAY_LAYER);
  U_VIEW_bUnRegisterLayerSplit(RADAR_OVERLAY_LAYER, SPLIT_RIGHT_WINDOW);
}

void vWriteU32(FOURCHARID id, U32 v) { H_DATABASE_bUpdateEverythingU32(id, v, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER); }
void vWriteFloat(FOURCHARID id, float v) {
  H_DATABASE_bUpdateEverythingFloat(id, v, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
// Takes the index from 0, not the pair number held in s_u8EblVrm.
void vWritePair(int k) {
  vWriteFloat(kEblId[k], s_fEbl[k]);
  vWriteFloat(kVrmId[k], s_fVrm[k]);
}

// The edit changes s_fEbl and s_fVrm in place, and the items are written when it ends. Both values
// are saved before the defaults go in, so leaving a new pair with the exit key makes it unset
// again.
void vEditEblVrm(U8 pair) {
  if (s_bEblVrmInProgress) return;
  s_bEblVrmInProgress = TRUE;
  s_u8EblVrm = pair;
  const int k = pair - 1;
  s_fSavedEbl = s_fEbl[k];
  s_fSavedVrm = s_fVrm[k];
  // A new pair starts where it can be seen: 10 degrees off the bow and at a third of the range,
  // such as 1.98 for a range of 6.
  if (s_fEbl[k] == RADAR_NOT_SET) s_fEbl[k] = 10.0f;
  if (s_fVrm[k] == RADAR_NOT_SET) s_fVrm[k] = s_fRadarRangeInNM * 0.33f;
  // No edit mode in this view, so the defaults just put in must not stay behind as a real pair.
  if (!bStartEdit()) {
    s_fEbl[k] = s_fSavedEbl;
    s_fVrm[k] = s_fSavedVrm;
    s_bEblVrmInProgress = FALSE;
    s_u8EblVrm = 0;
  }
}

void vDeletePair(int k) {
  // Deleting means storing RADAR_NOT_SET in both items; the drawing code tests for that value.
  s_fEbl[k] = s_fVrm[k] = RADAR_NOT_SET;
  vWritePair(k);
  s_bEblVrmInProgress = FALSE;
  T_RADAR_vSetupEblVrmMenus();
  vClick(TRUE);
}

// Every picture value as a colour and a mask of what stays of the page:
// value 0 (and anything beyond the palette) leaves the page as it is.
struct PictureColours {
  // Sixteen entries, because one byte shuffle looks up in exactly 16 bytes. Colours are split into
  // low and high bytes for the same reason. For an undrawn value the colour bytes are 0 and keep
  // is 0xFF, so page AND keep, OR colour, gives the page back.
  explicit PictureColours(const COLOR *pal) {
    for (U32 v = 0; v < 16; ++v) {
      const bool bDrawn = v >= 1 && v <= 8;
      lo[v] = static_cast<U8>(bDrawn ? pal[v] & 0xFF : 0);
      hi[v] = static_cast<U8>(bDrawn ? pal[v] >> 8 : 0);
      keep[v] = bDrawn ? 0 : 0xFF;
    }
  }
  // The alignment is needed by the aligned loads in vColourRowShuffle.
  alignas(16) U8 lo[16], hi[16], keep[16];
};

void vColourRowPlain(COLOR *d, const COLOR *b, const U8 *v, S32 n, const PictureColours &c) {
  for (S32 x = 0; x < n; ++x) {
    // Entry 15 is an undrawn one, so a value such as 200 leaves the page alone and cannot read
    // past the tables.
    const U8 i = std::min<U8>(v[x], 15);
    // Doubles the mask byte to cover a 16-bit pixel: 0xFF becomes 0xFFFF.
    const COLOR keep = static_cast<COLOR>(c.keep[i] * 0x0101U);
    d[x] = static_cast<COLOR>((b[x] & keep) | (c.hi[i] << 8) | c.lo[i]);
  }
}

#if defined(__x86_64__)
// Sixteen values at a time: each byte of the colours and of the mask looked
// up with one shuffle.
__attribute__((target("ssse3"))) void vColourRowShuffle(COLOR *d, const COLOR *b, const U8 *v, S32 n,
                                                            const PictureColours &c) {
  const __m128i lo = _mm_load_si128(reinterpret_cast<const __m128i *>(c.lo));
  const __m128i hi = _mm_load_si128(reinterpret_cast<const __m128i *>(c.hi));
  const __m128i keep = _mm_load_si128(reinterpret_cast<const __m128i *>(c.keep));
  const __m128i top = _mm_set1_epi8(15);
  S32 x = 0;
  for (; x + 16 <= n; x += 16) {
    // The limit matters for more than range: the shuffle uses only the low four bits, so 17 would
    // be coloured as 1, and it returns 0 for bytes from 0x80 up, which would clear the page
    // through the keep mask.
    const __m128i idx = _mm_min_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(v + x)), top);
    const __m128i l = _mm_shuffle_epi8(lo, idx), h = _mm_shuffle_epi8(hi, idx), k = _mm_shuffle_epi8(keep, idx);
    __m128i *p = reinterpret_cast<__m128i *>(d + x);
    const __m128i *q = reinterpret_cast<const __m128i *>(b + x);
    // Both halves are read before either is stored, since d and b are the same row when there is
    // no background.
    const __m128i d0 = _mm_loadu_si128(q), d1 = _mm_loadu_si128(q + 1);
    // Interleaving low bytes with high bytes builds the 16-bit colours in little-endian order. The
    // mask is interleaved with itself to cover both bytes of a pixel.
    _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(d0, _mm_unpacklo_epi8(k, k)), _mm_unpacklo_epi8(l, h)));
    _mm_storeu_si128(p + 1, _mm_or_si128(_mm_and_si128(d1, _mm_unpackhi_epi8(k, k)), _mm_unpackhi_epi8(l, h)));
  }
  // The 0 to 15 pixels left over go through the plain version, which follows the same rules.
  vColourRowPlain(d + x, b + x, v + x, n - x, c);
}

// Sixteen columns of sixteen values (one column every RADAR_IMAGE_SIZE
// bytes) into sixteen rows of the band: four rounds of interleaving halves.
void vTranspose16(const U8 *pColumns, U8 *pRows) {
  __m128i a[16], b[16];
  for (int j = 0; j < 16; ++j)
    a[j] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pColumns + static_cast<size_t>(j) * RADAR_IMAGE_SIZE));
  for (int round = 0; round < 4; ++round) {
    for (int j = 0; j < 8; ++j) {
      // Seen as one run of 256 bytes, position 16 * column + row has its 8-bit number rotated left
      // by one bit in each round. After four rounds the two halves of the number have changed
      // places, which is the transposition; fewer or more rounds would leave the bytes mixed up.
      b[2 * j] = _mm_unpacklo_epi8(a[j], a[j + 8]);
      b[2 * j + 1] = _mm_unpackhi_epi8(a[j], a[j + 8]);
    }
    std::copy(std::begin(b), std::end(b), std::begin(a));
  }
  for (int k = 0; k < 16; ++k) _mm_storeu_si128(reinterpret_cast<__m128i *>(pRows + k * G_SCREEN_WIDTH), a[k]);
}
#endif

// One row of the picture over b (the page itself, or the pre-drawn bitmap's
// row) into d.
void vColourRow(COLOR *d, const COLOR *b, const U8 *v, S32 n, const PictureColours &c) {
#if defined(__x86_64__)
  // The processor is asked once, at the first call. The shuffle version must not run where SSSE3
  // is missing.
  static const bool bShuffle = __builtin_cpu_supports("ssse3");
  if (bShuffle && T_RADAR_bFastColouring) {
    vColourRowShuffle(d, b, v, n, c);
    return;
  }
#endif
  vColourRowPlain(d, b, v, n, c);
}

// The AIS targets around the boat, turned with the picture (head-up: the
// boat's heading is up); nothing without a position and heading.
void vDrawAis(BITMAP *b, POINT c) {
  if (!s_bAisOverlayOn) return;
  S32 lat = 0, lon = 0;
  float hdg = 0, hdc = 0;
  BOOLEAN vLat = FALSE, vLon = FALSE, vHdg = FALSE, vHdc = FALSE;
  // Position and heading must all be present and valid: a target cannot be placed or turned from a
  // part of them.
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &vLat, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &lon, &vLon, nullptr) ||
      !H_DATABASE_bFetchFloat(FCID("IHDG"), &hdg, &vHdg, nullptr) || !vLat || !vLon || !vHdg)
    return;
  // IHDC takes the place of IHDG when it is valid; otherwise the heading already fetched stays.
  if (H_DATABASE_bFetchFloat(FCID("IHDC"), &hdc, &vHdc, nullptr) && vHdc) hdg = hdc;
  // The view task draws one pane at a time: one context serves both views.
  static GR_CONTEXT gc;
  gr_InitGC(&gc, PIXELDIM{static_cast<S32>(b->__u32PixelWidthOfBuffer), b->pixels_high_full_screen}, b->pBuffer);
  gr_SetPatternStatus(&gc, FALSE);
  gr_SetBitmapZoom(&gc, 1, 1);
  gr_SetBitmapDirection(&gc, 0);
  gr_SetTranspAttr(&gc, 0, 15);
  gr_SetClipArea(&gc, b->s32ClipLeft, b->s32ClipBottom, b->s32ClipRight - b->s32ClipLeft + 1,
                 b->s32ClipTop - b->s32ClipBottom + 1);
  AIS_DRAW_VIEW v{};
  v.pBitmap = b;
  v.pGrContext = &gc;
  // Longitude is x and latitude is y.
  v.ptBoatMM = v.ptCenterMM = POINT{lon, lat};
  v.fBoatHeading = hdg;
  v.CenterOffset = c;
  // The rotation in whole degrees stays below 360: a heading of 359.6 rounds to 360 and becomes 0.
  // The rotation context below gets the unrounded heading.
  v.nChartRotation = static_cast<S32>(std::lround(hdg)) % 360;
  gr_ResetRotationContext(&v.RotContext);
  gr_SetRotationAngle(&v.RotContext, hdg);
  v.fPixelsPerMM = s_fPixelsPerMM;
  // Without a scale the targets cannot be placed, so none are drawn.
  if (v.fPixelsPerMM > 0) T_NAV_vDrawRadarAisOverlay(&v);
}

}  // namespace

// Chooses between the two colouring routines where the processor has both. The pixels come out the
// same; only the speed differs.
bool T_RADAR_bFastColouring = true;

void T_RADAR_vPreDrawView(void) { vRebuild(); }

// Paints the part of the picture that falls in window w. Values that are not drawn show the
// background, or what the page already holds if pBackground is null.
void T_RADAR_vDrawPicture(BITMAP *pBitmap, const WINDOW_LOCATION &w, const BITMAP *pBackground) {
  const S32 width = w.s32ClipRight - w.s32ClipLeft + 1, height = w.s32ClipTop - w.s32ClipBottom + 1;
  const S32 e = w.s32ClipLeft < 160 ? 160 : 0;
  // Picture column c0 + i belongs to window column i, and picture row r0 + y to page row y. Column
  // 511 and row 511 are the picture's centre. For a window 640 by 480 starting at 0, c0 is 511 -
  // 240 - 160 = 111 and r0 is 271, so it lands on (400, 240), as in ptCentre. The rows agree with
  // ptCentre for a window whose lower edge is 0.
  const S32 c0 = 511 - (width - e) / 2 - e, r0 = 511 - height / 2;
  constexpr S32 kLast = static_cast<S32>(RADAR_IMAGE_SIZE) - 1;
  // The columns and rows both in the picture and in the bitmap's clip, so
  // that the loops below need no test per pixel.
  const S32 iLo = std::max({0, -c0, pBitmap->s32ClipLeft - w.s32ClipLeft});
  const S32 iHi = std::min({width - 1, kLast - c0, pBitmap->s32ClipRight - w.s32ClipLeft});
  const S32 yLo = std::max({0, -r0, pBitmap->s32ClipBottom});
  const S32 yHi = std::min({height - 1, kLast - r0, pBitmap->s32ClipTop});
  // Nothing of the picture is visible, yet the window still has to be covered by its background.
  if (iLo > iHi || yLo > yHi) {
    if (pBackground != nullptr) {
      POINT lo{w.s32ClipLeft, w.s32ClipBottom};
      G_BMP_vPlaceLogicalOnLogical(pBitmap, &lo, pBackground, &lo, static_cast<U32>(width), static_cast<U32>(height));
    }
    return;
  }
  COLOR *pixels = reinterpret_cast<COLOR *>(pBitmap->pBuffer);
  const ptrdiff_t stride = static_cast<ptrdiff_t>(pBitmap->__u32PixelWidthOfBuffer);
  // Rows are stored from the top down while y counts from the bottom up, hence topRow - y.
  const ptrdiff_t topRow = static_cast<ptrdiff_t>(pBitmap->pixels_high_full_screen) - 1;
  // With a background the window is copied from it, and the picture's part
  // coloured straight from it: one pass over the page instead of two.
  const COLOR *bgPixels = pBackground != nullptr ? reinterpret_cast<const COLOR *>(pBackground->pBuffer) : nullptr;
  const ptrdiff_t bgStride = pBackground != nullptr ? static_cast<ptrdiff_t>(pBackground->__u32PixelWidthOfBuffer) : 0;
  const ptrdiff_t bgTop = pBackground != nullptr ? static_cast<ptrdiff_t>(pBackground->pixels_high_full_screen) - 1 : 0;
  auto dstRow = [&](S32 y) { return pixels + (topRow - y) * stride; };
  // Without a background the row is its own background, so the mask in the colouring keeps the
  // page's pixels.
  auto bgRow = [&](S32 y) { return bgPixels != nullptr ? bgPixels + (bgTop - y) * bgStride : dstRow(y); };
  // Does nothing for an empty span, which is how a picture that reaches the window's edge arrives
  // here.
  auto copy = [&](S32 y, S32 x0, S32 x1) {
    if (bgPixels != nullptr && x0 <= x1)
      std::memcpy(dstRow(y) + x0, bgRow(y) + x0, static_cast<size_t>(x1 - x0 + 1) * sizeof(COLOR));
  };
  // Copies just the margins around the picture. The span from iLo to iHi is written by the
  // colouring below, which reads the background itself.
  for (S32 y = w.s32ClipBottom; y <= w.s32ClipTop; ++y) {
    if (y < yLo || y > yHi) {
      copy(y, w.s32ClipLeft, w.s32ClipRight);
    } else {
      copy(y, w.s32ClipLeft, w.s32ClipLeft + iLo - 1);
      copy(y, w.s32ClipLeft + iHi + 1, w.s32ClipRight);
    }
  }
  const PictureColours lut(s_aRadarColorPalette[s_eRadarColorPalette]);
  // The picture is stored column by column and the page row by row: a band
  // of rows at a time is turned into rows of values (each column's run of
  // the band is one cache line, used up before the next column's), then each
  // row is coloured in order.
  constexpr S32 kBand = 64;
  // Static to keep the 64 rows off the stack, and one per thread so that two threads drawing at
  // once do not share it.
  alignas(16) static thread_local U8 band[kBand][G_SCREEN_WIDTH];
  const S32 n = iHi - iLo + 1;
  for (S32 y0 = yLo; y0 <= yHi; y0 += kBand) {
    const S32 rows = std::min(kBand, yHi - y0 + 1);
    // Neither index can be negative, because iLo is at least -c0 and yLo at least -r0.
    const U8 *first =
        &s_RadarImageData[static_cast<size_t>(c0 + iLo) * RADAR_IMAGE_SIZE + static_cast<size_t>(r0 + y0)];
    S32 i = 0, k0 = 0;
#if defined(__x86_64__)
    // Rows covered by whole blocks: 40 rows give 32. Likewise 100 columns leave i at 96.
    k0 = rows / 16 * 16;
    for (; i + 16 <= n; i += 16)
      for (S32 k = 0; k < k0; k += 16)
        vTranspose16(first + static_cast<size_t>(i) * RADAR_IMAGE_SIZE + k, &band[k][i]);
#endif
    // What the blocks of sixteen left: the last columns, and the last rows.
    for (S32 j = 0; j < n; ++j) {
      const U8 *src = first + static_cast<size_t>(j) * RADAR_IMAGE_SIZE;
      // Columns that went through the blocks lack only the rows from k0 on; the rest need all of
      // them. On other processors i and k0 stay 0 and this loop does the whole band.
      for (S32 k = j < i ? k0 : 0; k < rows; ++k) band[k][j] = src[k];
    }
    for (S32 k = 0; k < rows; ++k)
      vColourRow(dstRow(y0 + k) + w.s32ClipLeft + iLo, bgRow(y0 + k) + w.s32ClipLeft + iLo, band[k], n, lut);
  }
}

void T_RADAR_vDrawEblLine(BITMAP *pBitmap, POINT c, float fDegrees, S32 s32Length, COLOR color) {
  const double r = dDegrees(fDegrees);
  POINT q = ptAt(c, r, s32Length), p = c;
  vLine(pBitmap, color, p, q);
  // Two pixels thick, as in vDashedEbl. The comparison is with a small limit because the cosine of
  // a quarter turn does not come out as exactly 0.
  if (std::abs(std::cos(r)) < 1e-6) ++p.y, ++q.y;
  else ++p.x, ++q.x;
  vLine(pBitmap, color, p, q);
}

// Draws from the bottom up, so the order counts: background and picture, blanking sector, cursor
// line, AIS targets, then bearing lines and markers. What an edit mode is changing is left to
// T_RADAR_vDrawRadarOverlayLayer.
void T_RADAR_vDrawView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec) {
  const WINDOW_LOCATION w = psWindowSpec->drawWindow;
  CursorWindow = w;
  BOOLEAN bTimed = FALSE;
  H_DATABASE_bFetchBoolean(radar_id::CRXT, &bTimed, nullptr, nullptr);
  s_ptCenter = ptCentre(w);
  if (!s_bBitmapInit) {
    G_BUFFERS_pCreateBitmap(G_SCREEN_WIDTH, G_SCREEN_HEIGHT, &s_PreDrawnBitmap, s_PreDrawnBuffer);
    G_BMP_vSet(&s_PreDrawnBitmap, 0);
    s_bBitmapInit = TRUE;
    s_LastWindow = w;
  }
  // The rings and the scale are centred on the window, so a new view or a moved left edge makes
  // the pre-drawn bitmap useless. s_LastWindow must be set before vRebuild, which reads it.
  if (s_eCurrentView != eLastView || w.s32ClipLeft != u32LeftEdge) {
    eLastView = s_eCurrentView;
    u32LeftEdge = w.s32ClipLeft;
    s_LastWindow = w;
    vRebuild();
  } else if (!s_bPreDrawViewReady) {
    return;
  }
  // Only the window: the other side of a split view belongs to the chart. The
  // pre-drawn bitmap covers the whole window (black where nothing is drawn),
  // so copying it also clears the window; with the picture both are one pass.
  POINT lo{w.s32ClipLeft, w.s32ClipBottom};
  // Relies on the order of the RADAR_STATE values. With timed transmission on, the picture is
  // drawn whatever the state.
  if (s_eRadarState > RADAR_STATE_READY || bTimed)
    T_RADAR_vDrawPicture(pBitmap, w, &s_PreDrawnBitmap);
  else
    G_BMP_vPlaceLogicalOnLogical(pBitmap, &lo, &s_PreDrawnBitmap, &lo,
                                 static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1),
                                 static_cast<U32>(w.s32ClipTop - w.s32ClipBottom + 1));
  const POINT c = s_ptCenter;
  // Equal start and end mean that no sector is set. During an edit the overlay draws the lines
  // with the new values.
  if (s_u32SectorBlankingStart != s_u32SectorBlankingEnd && s_eRadarState > RADAR_STATE_READY &&
      !s_bSectorBlankingInProgress) {
    vLine(pBitmap, Col(36), c, ptAt(c, dAntenna(s_u32SectorBlankingStart), 500));
    vLine(pBitmap, Col(36), c, ptAt(c, dAntenna(s_u32SectorBlankingEnd), 500));
  }
  BOOLEAN bCursor = FALSE;
  S32 px = 0, py = 0;
  // The cursor position is read only if the cursor is active and belongs to this view.
  if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) && bCursor &&
      T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_SPLIT) && H_DATABASE_bFetchS32(FCID("ICPX"), &px, nullptr, nullptr) &&
      H_DATABASE_bFetchS32(FCID("ICPY"), &py, nullptr, nullptr))
    vLine(pBitmap, Col(21), c, POINT{px, py});
  vDrawAis(pBitmap, c);
  for (int k = 0; k < 2; ++k) {
    // The pair being edited is drawn dashed by the overlay; drawing it here too would fill the
    // gaps.
    if (s_bEblVrmInProgress && s_u8EblVrm == k + 1) continue;
    if (s_fEbl[k] != RADAR_NOT_SET) T_RADAR_vDrawEblLine(pBitmap, c, s_fEbl[k], 500, kPairColour[k]);
    // The range is tested because the next step divides by it.
    if (s_fVrm[k] != 0 && s_fVrm[k] != RADAR_NOT_SET && s_fRadarRangeInNM > 0) {
      POINT cc = c;
      // A diameter, with 480 for the full range: a marker at 1.5 with range 6 gives 120. The
      // second circle, 2 wider, lies one pixel further out.
      const U32 d = static_cast<U32>(s_fVrm[k] * 480 / s_fRadarRangeInNM);
      G_CIRCLE_vDraw(pBitmap, kPairColour[k], &cc, d);
      G_CIRCLE_vDraw(pBitmap, kPairColour[k], &cc, d + 2);
    }
  }
  if (s_ReadoutBoxDraw == READOUTBOX_DRAW_IN_WAYPOINTBOX) {
    s_ReadoutBoxDraw = READOUTBOX_NOT_DRAWING;
  } else if (!s_bEblVrmInProgress && !s_bHeadingLineAdjustmentInProgress && !s_bSectorBlankingInProgress) {
    T_RADAR_vDrawReadoutInfoBox(pBitmap, w.s32ClipLeft, -1);
  }
}

void T_RADAR_vDrawRadarOverlayLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec) {
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  // Keeps the overlay off the columns left of 160. The centre is still taken from the unchanged
  // window, so it matches the one in T_RADAR_vDrawView.
  pBitmap->s32ClipLeft = std::max<S32>(w.s32ClipLeft, 160);
  const POINT c = ptCentre(w);
  const S32 x0 = std::max<S32>(w.s32ClipLeft, 160);
  // The heading line and the blanking sector share one box because they use the same keys.
  if (s_bHeadingLineAdjustmentInProgress || s_bSectorBlankingInProgress) vHeadingInstructionBox(pBitmap, x0);
  else if (s_bEblVrmInProgress && s_u8EblVrm >= 1) vEblVrmInstructionBox(pBitmap, x0);
  if (s_bHeadingLineAdjustmentInProgress) {
    vHeadingLine(pBitmap, c, w.s32ClipTop);
    // The preview shows the change from the saved value, not the value itself. It is negated: with
    // 1024 steps, a change from 0 to 256 points a quarter turn to the left. The subtraction is
    // done in double because an unsigned one would wrap on a decrease.
    if (s_u32HeadingLineAdjustment != s_u32SavedHeadingLineAdjustment)
      vLine(pBitmap, COLOR_HEADING_PREVIEW, c,
            ptAt(c, -dAntenna(static_cast<double>(s_u32HeadingLineAdjustment) - s_u32SavedHeadingLineAdjustment), 500));
  } else if (s_bEblVrmInProgress && s_u8EblVrm >= 1) {
    const int k = s_u8EblVrm - 1;
    vDashedEbl(pBitmap, c, s_fEbl[k], kDash[k], kDashPeriod[k], kPairColour[k]);
    vDashedVrm(pBitmap, c, s_fVrm[k], kDash[k], kDashPeriod[k], kPairColour[k]);
  } else if (s_bSectorBlankingInProgress) {
    vLine(pBitmap, 0xFFFF, c, ptAt(c, dAntenna(s_u32SectorBlankingStart), 500));
    // While the start is still being set the direction is 0, so just the start line appears.
    if (s_s8SectorFillDirection != 0) {
      const U32 e = s_eSectorBlankingState == SECTOR_BLANKING_STATE_END ? s_u32SectorBlankingEnd : 0;
      vLine(pBitmap, 0xFFFF, c, ptAt(c, dAntenna(e), 500));
      // vSectorFill goes clockwise from its first angle to its second, so a sector opened
      // counterclockwise is passed with its ends exchanged.
      if (s_s8SectorFillDirection > 0) vSectorFill(pBitmap, c, s_u32SectorBlankingStart, e);
      else vSectorFill(pBitmap, c, e, s_u32SectorBlankingStart);
    }
  }
  if (s_ReadoutBoxDraw == READOUTBOX_DRAW_IN_WAYPOINTBOX) s_ReadoutBoxDraw = READOUTBOX_NOT_DRAWING;
  else if (s_bEblVrmInProgress || s_bHeadingLineAdjustmentInProgress || s_bSectorBlankingInProgress)
    T_RADAR_vDrawReadoutInfoBox(pBitmap, w.s32ClipLeft, -1);
}

void T_RADAR_vSetReadoutBoxDrawing(void) { s_ReadoutBoxDraw = READOUTBOX_DRAW_IN_WAYPOINTBOX; }

// ---- Bearing lines and range markers --------------------------------------------
void T_RADAR_vHandleEblVrm1(void) { vEditEblVrm(1); }
void T_RADAR_vHandleEblVrm2(void) { vEditEblVrm(2); }
void T_RADAR_vHandleEditEblVrm(void) {
  // Takes the first pair that is set and does nothing if neither is.
  if (s_fEbl[0] != RADAR_NOT_SET) vEditEblVrm(1);
  else if (s_fEbl[1] != RADAR_NOT_SET) vEditEblVrm(2);
}
void T_RADAR_vHandleEditEblVrm1(void) { vEditEblVrm(1); }
void T_RADAR_vHandleEditEblVrm2(void) { vEditEblVrm(2); }
void T_RADAR_vHandleDeleteEblVrm1(void) { vDeletePair(0); }
void T_RADAR_vHandleDeleteEblVrm2(void) { vDeletePair(1); }
void T_RADAR_vHandleDeleteEblVrm(void) {
  // A pair must not vanish under a running edit, whose keys and overlay would stay registered.
  if (s_bEblVrmInProgress) return;
  if (s_fEbl[0] != RADAR_NOT_SET) vDeletePair(0);
  else if (s_fEbl[1] != RADAR_NOT_SET) vDeletePair(1);
}

BOOLEAN T_RADAR_bHandleEblVrmKeys(const MSG_KEY_CHANGE *k) {
  // Falls back to the first pair if no valid pair number is set, so the index stays inside the
  // arrays.
  const int p = s_u8EblVrm >= 1 && s_u8EblVrm <= 2 ? s_u8EblVrm - 1 : 0;
  if (k->key == KEY_BIT_CURSOR) {
    const float c = static_cast<float>(k->count);
    switch (k->cursor) {
      case CURSOR_SOUTH:
        // Full range is a radius of 240 pixels, so one count moves the marker by one pixel at any
        // range.
        s_fVrm[p] -= c * s_fRadarRangeInNM / 240;
        break;
      case CURSOR_EAST:
        // 0.3515625 is 360 / 1024 degrees, one 1/1024 of a turn.
        s_fEbl[p] += c * 0.3515625f;
        break;
      case CURSOR_WEST:
        s_fEbl[p] -= c * 0.3515625f;
        break;
      case CURSOR_NORTH_EAST:
      case CURSOR_SOUTH_EAST:
      case CURSOR_SOUTH_WEST:
      case CURSOR_NORTH_WEST:
        break;
      default:
        s_fVrm[p] += c * s_fRadarRangeInNM / 240;
        break;
    }
    // One correction is enough for steps shorter than a turn: 359.9 + 0.35 becomes about 0.25.
    if (s_fEbl[p] > 360) s_fEbl[p] -= 360;
    if (s_fEbl[p] < 0) s_fEbl[p] += 360;
    BOOLEAN clipped = FALSE;
    // The marker stays between the centre and the range's edge. Reaching past either limit is told
    // to the user through vClick(FALSE).
    if (s_fVrm[p] < 0) s_fVrm[p] = 0, clipped = TRUE;
    if (s_fVrm[p] > s_fRadarRangeInNM) s_fVrm[p] = s_fRadarRangeInNM, clipped = TRUE;
    vClick(!clipped);
    vRedraw();
    return TRUE;
  }
  if (k->key == KEY_BIT_INFO || k->key == KEY_BIT_EXIT) {
    // Exit puts the old values back and then goes the same way as info, so the items are written
    // in both cases.
    if (k->key == KEY_BIT_EXIT) {
      s_fEbl[p] = s_fSavedEbl;
      s_fVrm[p] = s_fSavedVrm;
    }
    // Cleared before the redraw, so that T_RADAR_vDrawView shows the pair as solid lines again.
    s_bEblVrmInProgress = FALSE;
    vWritePair(p);
    s_u8EblVrm = 0;
    vEndEdit();
    T_RADAR_vSetupEblVrmMenus();
    U_MENU_vClearMenus();
    vClick(TRUE);
    vRedraw();
    return TRUE;
  }
  log_me("T_RADAR_bHandleEblVrmKeys bad");
  vClick(FALSE);
  vClick(TRUE);
  vRedraw();
  return TRUE;
}

void T_RADAR_vHandleCheck(void) {
  BOOLEAN active = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &active, nullptr, nullptr) && !active) {
    vClick(FALSE);
    return;
  }
  float dist = 0, brg = 0, hdg = 0;
  H_DATABASE_bFetchFloat(FCID("ICBD"), &dist, nullptr, nullptr);
  H_DATABASE_bFetchFloat(FCID("ICBH"), &brg, nullptr, nullptr);
  // IHDG is the fallback when IHDC cannot be fetched.
  if (!H_DATABASE_bFetchFloat(FCID("IHDC"), &hdg, nullptr, nullptr))
    H_DATABASE_bFetchFloat(FCID("IHDG"), &hdg, nullptr, nullptr);
  // Turns the cursor's bearing into one relative to the bow: bearing 10 with heading 350 gives
  // -340, then 20.
  float e = brg - hdg;
  if (e < 0) e += 360;
  if (e > 360) e -= 360;
  // The first pair whose bearing line is unset is used. With both taken the request is refused and
  // neither is overwritten.
  const int k = s_fEbl[0] == RADAR_NOT_SET ? 0 : s_fEbl[1] == RADAR_NOT_SET ? 1 : -1;
  if (k < 0) {
    vClick(FALSE);
    return;
  }
  s_fEbl[k] = e;
  // 1852 metres make a nautical mile, the unit the markers share with the range: 926 becomes 0.5.
  s_fVrm[k] = dist / 1852.0f;
  vWritePair(k);
  s_u8EblVrm = 0;
  T_RADAR_vSetupEblVrmMenus();
  vClick(TRUE);
}

// ---- Heading line ----------------------------------------------------------------
void T_RADAR_vHandleAdjustHeadingLine(void) {
  // A second request during the edit must not run on, or the half-changed value would be saved as
  // the one to go back to.
  if (s_bHeadingLineAdjustmentInProgress) {
    vClick(TRUE);
    return;
  }
  U32 u = 0;
  // If the item cannot be fetched, the value already held is the starting point.
  if (H_DATABASE_bFetchU32(radar_id::SRHA, &u, nullptr, nullptr)) s_u32HeadingLineAdjustment = u;
  s_u32SavedHeadingLineAdjustment = s_u32HeadingLineAdjustment;
  // Set before bStartEdit because the overlay registered there looks at this flag to know what to
  // draw.
  s_bHeadingLineAdjustmentInProgress = TRUE;
  if (!bStartEdit()) s_bHeadingLineAdjustmentInProgress = FALSE;
}

BOOLEAN T_RADAR_bHandleHeadingLineAdjustmentKeys(const MSG_KEY_CHANGE *k) {
  if (k->key == KEY_BIT_CURSOR) {
    s_u32HeadingLineAdjustment = u32StepAngle(s_u32HeadingLineAdjustment, s32AngleStep(k));
  } else if (k->key == KEY_BIT_INFO || k->key == KEY_BIT_EXIT) {
    if (k->key == KEY_BIT_EXIT) s_u32HeadingLineAdjustment = s_u32SavedHeadingLineAdjustment;
    s_bHeadingLineAdjustmentInProgress = FALSE;
    vEndEdit();
  } else {
    log_me("T_RADAR_bHandleHeadingLineAdjustmentKeys bad");
    vClick(FALSE);
  }
  // Written at each cursor step, not just at the end. That is why exit must restore the saved
  // value before reaching this line.
  vWriteU32(radar_id::SRHA, s_u32HeadingLineAdjustment);
  vClick(TRUE);
  vRedraw();
  return TRUE;
}

// ---- Blanking sector -------------------------------------------------------------
void T_RADAR_vHandleSectorBlanking(void) {
  if (s_bSectorBlankingInProgress) {
    vClick(TRUE);
    return;
  }
  U32 u = 0;
  if (H_DATABASE_bFetchU32(radar_id::SRSB, &u, nullptr, nullptr)) s_u32SectorBlankingStart = u;
  if (H_DATABASE_bFetchU32(radar_id::SRSE, &u, nullptr, nullptr)) s_u32SectorBlankingEnd = u;
  // Saved after the fetch, so exit returns to the stored sector.
  s_u32SavedSectorBlankingStart = s_u32SectorBlankingStart;
  s_u32SavedSectorBlankingEnd = s_u32SectorBlankingEnd;
  s_s8SectorFillDirection = 0;
  s32Delta = 0;  // a new edit counts its own steps, never the last edit's
  s_eSectorBlankingState = SECTOR_BLANKING_STATE_BEGIN;
  s_bSectorBlankingInProgress = TRUE;
  if (!bStartEdit()) s_bSectorBlankingInProgress = FALSE;
}

// Two stages: the cursor first moves the start until info fixes it, then the end until info stores
// both. Exit restores the saved pair at either stage.
BOOLEAN T_RADAR_bHandleSectorBlankingKeys(const MSG_KEY_CHANGE *k) {
  auto finish = [] {
    s_bSectorBlankingInProgress = FALSE;
    vEndEdit();
    // The sector is stored clockwise from SRSB to SRSE. If the start is 100 and the end was turned
    // back to 50, then 50 is written as start and 100 as end.
    const bool ccw = s_s8SectorFillDirection == -1;
    vWriteU32(radar_id::SRSB, ccw ? s_u32SectorBlankingEnd : s_u32SectorBlankingStart);
    vWriteU32(radar_id::SRSE, ccw ? s_u32SectorBlankingStart : s_u32SectorBlankingEnd);
  };
  if (k->key == KEY_BIT_CURSOR) {
    const S32 step = s32AngleStep(k);
    if (s_eSectorBlankingState == SECTOR_BLANKING_STATE_BEGIN) {
      s_u32SectorBlankingStart = u32StepAngle(s_u32SectorBlankingStart, step);
      s32Delta = 0;
    } else if (s_eSectorBlankingState == SECTOR_BLANKING_STATE_END) {
      s_u32SectorBlankingEnd = u32StepAngle(s_u32SectorBlankingEnd, step);
      // The direction comes from the steps taken, not from comparing angles. With 1024 steps, a
      // start of 1000 moved by 40 puts the end at 16, which is smaller, yet the sum of 40 says
      // clockwise.
      s32Delta += step;
      // Back at the start, or a full turn away from it, there is no sector to fill.
      if (s_u32SectorBlankingEnd == s_u32SectorBlankingStart) {
        s_s8SectorFillDirection = 0;
      } else if (s32Delta > 0) {
        s_s8SectorFillDirection = 1;
        // Drops full turns, so that after several turns one way the direction can still change
        // within one turn back.
        s32Delta %= static_cast<S32>(RADAR_TURN);
      } else if (s32Delta < 0) {
        s_s8SectorFillDirection = -1;
        s32Delta = -((-s32Delta) % static_cast<S32>(RADAR_TURN));
      }
    }
  } else if (k->key == KEY_BIT_INFO) {
    if (s_eSectorBlankingState == SECTOR_BLANKING_STATE_NONE || s_eSectorBlankingState == SECTOR_BLANKING_STATE_BEGIN) {
      s_eSectorBlankingState = SECTOR_BLANKING_STATE_END;
      // The end sets out from the start, with zero width. Pressing info again without moving
      // stores equal angles, which means no sector.
      s_u32SectorBlankingEnd = s_u32SectorBlankingStart;
    } else if (s_eSectorBlankingState == SECTOR_BLANKING_STATE_END) {
      finish();
    }
  } else if (k->key == KEY_BIT_EXIT) {
    s_u32SectorBlankingStart = s_u32SavedSectorBlankingStart;
    s_u32SectorBlankingEnd = s_u32SavedSectorBlankingEnd;
    // Must come before finish, which would otherwise exchange the restored angles after a
    // counterclockwise edit.
    s_s8SectorFillDirection = 0;
    finish();
  } else {
    log_me("T_RADAR_bHandleSectorBlankingKeys bad");
    vClick(FALSE);
    return TRUE;
  }
  vClick(TRUE);
  vRedraw();
  return TRUE;
}

void T_RADAR_vHandleClearSectorBlanking(void) {
  s_bSectorBlankingInProgress = FALSE;
  s_s8SectorFillDirection = 0;
  // Equal angles are how the absence of a sector is expressed, here and in the stored items.
  s_u32SectorBlankingStart = s_u32SectorBlankingEnd = 0;
  vWriteU32(radar_id::SRSB, 0);
  vWriteU32(radar_id::SRSE, 0);
  vClick(TRUE);
}
