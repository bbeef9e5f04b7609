// The radar cursor: its screen point over the picture turned into a chart
// position through the radar's scale and the boat's heading, published in
// the chart cursor's items; and the readout boxes at the bottom corners of
// the picture (gain and orientation, rings and range, the two bearing-line
// and range-marker pairs).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CHARTLIB/nv_math.h"
#include "GRLIB/grlib.h"
#include "LSVC/l_sema.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "mbox_id.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "nav/u_nav_twr.h"
#include "sema_id.h"
#include "t_radar_private.h"

namespace radar {
// Screen pixels inside CursorWindow, with y growing upwards. T_RADAR_vHandleCursor moves it and
// vSnapToWaypoint may replace it, and the chart position is then derived from it, so a refresh
// after the boat moved keeps the screen point and changes the position.
POINT s_ptCurrentCursorPosition;
// 0xFFFF means the cursor is not held by a waypoint; s_ptLastSnap has a meaning only while this is
// something else.
U32 s_u32CursorWaypoint = 0xFFFF;
// In chart units like ICLN and ICLT, not in screen pixels, so the hold still works after the scale
// or the boat's position has changed.
POINT s_ptLastSnap;
}  // namespace radar

using namespace radar;

namespace {

// The cursor is published in three forms that must agree: ICLN and ICLT in chart metres, ICND and
// ICTD in degrees, ICPX and ICPY in screen pixels. ICHD keeps the heading from the moment the
// cursor became active.
constexpr FOURCHARID ICAC = FCID("ICAC"), ICHD = FCID("ICHD"), ICLN = FCID("ICLN"), ICLT = FCID("ICLT"),
                     ICTD = FCID("ICTD"), ICND = FCID("ICND"), ICLV = FCID("ICLV"), ICPX = FCID("ICPX"),
                     ICPY = FCID("ICPY"), ILAT = FCID("ILAT"), ILON = FCID("ILON"), IHDG = FCID("IHDG"),
                     IHDC = FCID("IHDC");
constexpr S32 kCursorIcon = 16;  // the cursor's size bounds it inside the window
// Half the extent of the chart in metres: x wraps round at its limit, y stops at its own.
constexpr S32 kMercatorX = 20038300, kMercatorY = 15433198;

void vWriteS32(FOURCHARID id, S32 v) { H_DATABASE_bUpdateEverythingS32(id, v, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER); }

// Brings x back into the chart after the cursor's offset was added, by at most two turns either
// way: 20038301 becomes 20038301 - 40076600 = -20038299.
S32 s32WrapX(S32 x) {
  for (int i = 0; i < 2 && x > kMercatorX; ++i) x -= 2 * kMercatorX;
  for (int i = 0; i < 2 && x < -kMercatorX; ++i) x += 2 * kMercatorX;
  return x;
}

// ---- Readout boxes ------------------------------------------------------------------
const FONT_DEF *Font() { return std_11x14_font_def_ptr; }
const BYTE *Bytes(const char *s) { return reinterpret_cast<const BYTE *>(s); }
S32 Width(const char *s) { return static_cast<S32>(G_STRING_u32GetWidth(Font(), Bytes(s))); }
COLOR Col(U32 e) { return gCOLOR_pcolColorTable[e]; }
void Text(BITMAP *b, COLOR c, S32 x, S32 y, const char *s) {
  POINT p{x, y};
  G_STRING_vPut(b, c, &p, Font(), Bytes(s));
}
void Fill(BITMAP *b, COLOR c, S32 x, S32 y, S32 w, S32 h) {
  // Must come before the casts below, where a negative size would become a huge unsigned one.
  if (w <= 0 || h <= 0) return;
  POINT p{x, y};
  G_BOX_vDrawFilled(b, c, &p, static_cast<U32>(w), static_cast<U32>(h));
}
const char *Units() { return H_DATABASE_pcUnitsString(U_NAUT_MILES_M, static_cast<U32>(nCurrentLanguage())); }
// 133 is also the width T_RADAR_vDrawReadoutInfoBox gives a column without measured text, so boxes
// don't shrink below it.
S32 AtLeast133(S32 w) { return w <= 132 ? 133 : w; }

// Measures the line as vLine will draw it. The 18 covers the 7 pixel margins on both sides and the
// 2 pixels between value and unit, which leaves at least 2 pixels between colon and value. A
// change to the spacing in vLine has to be repeated here and in the two functions below.
S32 VrmWidth(int k) {
  char v[24];
  T_RADAR_vFormatVrm(s_fVrm[k], v, sizeof v);
  return AtLeast133(Width("VRM") + 18 + Width(k == 0 ? "1" : "2") + Width(":") + Width(v) + Width(Units()));
}
S32 RangeWidth() {
  char v[24];
  T_RADAR_vFormatRange(s_fRadarRangeInNM, v, sizeof v);
  return AtLeast133(Width("Radar") + Width(":") + 18 + Width(v) + Width(Units()));
}
S32 RingWidth() {
  char v[24];
  T_RADAR_vFormatRingInterval(s_fRadarRangeInterval, v, sizeof v);
  return AtLeast133(Width("Ring") + Width(":") + 18 + Width(v) + Width(Units()));
}

// One line: label and colon on the left, value and unit ending at the right.
void vLine(BITMAP *b, S32 x, S32 w, S32 y, const char *label, const char *value, const char *unit) {
  const COLOR text = Col(32);
  Text(b, text, x + 7, y, label);
  Text(b, text, x + 7 + Width(label), y, ":");
  const S32 right = x + w - 7;
  const S32 uw = unit ? Width(unit) : 0;
  if (unit) Text(b, text, right - uw, y, unit);
  // Laid out from the right edge backwards, so values of different length end at the same column;
  // without a unit the value itself ends at the margin.
  Text(b, text, right - uw - Width(value) - (unit ? 2 : 0), y, value);
}

// The frame of a box: the data area in the pair colour, bars and lines.
void vFrame(BITMAP *b, S32 x, S32 y, S32 w, BOOLEAN bUpper, BOOLEAN bFlag, COLOR area) {
  const COLOR outer = Col(35), inner = Col(32), joint = Col(33);
  // The lower or single box is 49 pixels high and has its own bottom border. With bFlag its top
  // stays open and gets a two pixel joint line instead of a border, because another box continues
  // at y + 49.
  if (!bUpper) {
    Fill(b, outer, x, y, 1, 49);
    Fill(b, inner, x + 1, y + 1, 3, bFlag ? 48 : 47);
    if (bFlag) {
      Fill(b, area, x + 4, y + 4, w - 8, 45);
      Fill(b, joint, x + 6, y + 47, w - 12, 2);
    } else {
      Fill(b, area, x + 4, y + 4, w - 8, 41);
      Fill(b, inner, x + 1, y + 45, w - 2, 3);
      Fill(b, outer, x, y + 48, w, 1);
    }
    Fill(b, inner, x + 1, y + 1, w - 2, 3);
    Fill(b, outer, x, y, w, 1);
    Fill(b, inner, x + w - 4, y + 1, 3, bFlag ? 48 : 47);
    Fill(b, outer, x + w - 1, y, 1, 49);
    return;
  }
  // The upper box has no bottom border and is 45 pixels high, so a stacked pair measures 49 + 45 =
  // 94, the height T_RADAR_vDrawReadoutInfoBox returns for it.
  Fill(b, area, x + 4, y, w - 8, bFlag ? 45 : 41);
  Fill(b, outer, x, y, 1, 45);
  Fill(b, inner, x + 1, y, 3, bFlag ? 45 : 44);
  if (bFlag) {
    Fill(b, joint, x + 6, y + 43, w - 12, 2);
  } else {
    Fill(b, inner, x + 1, y + 41, w - 2, 3);
    Fill(b, outer, x, y + 44, w, 1);
  }
  Fill(b, inner, x + w - 4, y, 3, 44);
  Fill(b, outer, x + w - 1, y, 1, 45);
}

// The item id picks the contents and pos picks just the colour of the area; the caller has to
// place the box and give it a width that fits its text.
void vBox(BITMAP *b, POINT pt, BOOLEAN bFlag, FOURCHARID fcid, S32 w, READOUT_BOX_POSITION pos, BOOLEAN bUpper) {
  vFrame(b, pt.x, pt.y, w, bUpper, bFlag, pos == LEFT_READOUTBOX ? 0x6E7E : 0x6418);
  const S32 core = static_cast<S32>(Font()->u32Height - Font()->u32Ascender - Font()->u32Descender);
  // Two text lines, y1 the lower and y2 the upper. Both sit 4 pixels lower in an upper box, which
  // lacks the 4 pixels of bottom border.
  const S32 y1 = bUpper ? pt.y + 3 : pt.y + 7, y2 = (bUpper ? pt.y + 38 : pt.y + 42) - core;
  char v[32];
  if (fcid == radar_id::CRGN) {
    U32 gain = 0;
    H_DATABASE_bFetchU32(radar_id::CRGN, &gain, nullptr, nullptr);
    std::snprintf(v, sizeof v, " %u", static_cast<unsigned>(gain));
    vLine(b, pt.x, w, y2, "Gain", v, nullptr);
    static const char *const kLetter[] = {"C", "H", "N"};
    // Starts outside the letter table, so without a usable orientation the line reads just "Up".
    U32 o = 9;
    H_DATABASE_bFetchU32(FCID("SRRO"), &o, nullptr, nullptr);
    S32 x = pt.x + 7;
    if (o <= 2) {
      Text(b, Col(32), x, y1, kLetter[o]);
      x += Width(kLetter[o]) + 5;
    }
    Text(b, Col(32), x, y1, "Up");
  } else if (fcid == radar_id::CRRG) {
    T_RADAR_vFormatRingInterval(s_fRadarRangeInterval, v, sizeof v);
    vLine(b, pt.x, w, y2, "Ring", v, Units());
    T_RADAR_vFormatRange(s_fRadarRangeInNM, v, sizeof v);
    vLine(b, pt.x, w, y1, "Radar", v, Units());
  } else {
    // An id other than CRV1 that gets this far is taken as the second pair.
    const int k = fcid == FCID("CRV1") ? 0 : 1;
    T_RADAR_vFormatVrm(s_fVrm[k], v, sizeof v);
    vLine(b, pt.x, w, y2, k == 0 ? "VRM1" : "VRM2", v, Units());
    T_RADAR_vFormatEbl(s_fEbl[k], v, sizeof v);
    vLine(b, pt.x, w, y1, k == 0 ? "EBL1" : "EBL2", v, nullptr);
  }
}

// The cursor jumps onto a waypoint within 10 pixels ahead in the direction
// it moves, and stays on it until moved more than 10 pixels away.
void vSnapToWaypoint(CURSOR_POSITION eCursor, float hc, POINT boat, POINT centre, POINT *pPos) {
  static const U16 kDirection[] = {0, 0, 45, 90, 135, 180, 225, 270, 315};
  U16 dir = eCursor <= CURSOR_NORTH_WEST ? kDirection[eCursor] : 0;
  const bool bTurned = s_eRadarOrientation != RADAR_NORTHUP;
  // The key's direction is relative to the screen. In a turned picture it needs the heading added
  // before it can be compared with directions on the chart.
  if (bTurned) dir = U_NAV_nHeadingSum(dir, static_cast<S16>(std::lround(hc)));
  if (s_u32CursorWaypoint != 0xFFFF) {
    POINT from = s_ptLastSnap, to = *pPos;
    // The distance is in chart units; the scale turns it into pixels, so the hold is 10 pixels
    // wide at any range.
    if (T_NAV_fRadarDistanceBetweenPoints(&from, &to) * s_fPixelsPerMM <= 10) {
      T_NAV_vUpdateCursorWaypoint(s_u32CursorWaypoint);
      return;
    }
    // Released, and the search below runs in the same call, so one step can leave a waypoint and
    // land on the next.
    s_u32CursorWaypoint = 0xFFFF;
  }
  // The same 10 pixels in chart units: at a scale of 0.25 pixels per unit the search reaches 40
  // units each way.
  const S32 box = static_cast<S32>(10 / s_fPixelsPerMM);
  const U16 id = T_NAV_nFindNearbyWaypoint(pPos->x, pPos->y, box, box, dir);
  T_NAV_vUpdateCursorWaypoint(id);
  // Nothing near: the caller's position and the screen point stay as the key left them.
  if (id == NAV_NO_ITEM) return;
  POINT wp{};
  T_NAV_vCopyWaypointPoint(id, &wp);
  // The cursor sits on the waypoint: moving away from it is measured from there.
  s_u32CursorWaypoint = id;
  s_ptLastSnap = wp;
  *pPos = wp;
  // The waypoint's point on the screen: its offset from the boat at the
  // radar's scale, turned with the picture.
  S32 dx = static_cast<S32>(static_cast<float>(wp.x - boat.x) * s_fPixelsPerMM);
  S32 dy = static_cast<S32>(static_cast<float>(wp.y - boat.y) * s_fPixelsPerMM);
  if (bTurned) {
    GP_ROTCONTEXT rc{};
    // The opposite turn to the one in T_RADAR_vHandleCursor: there a screen offset becomes a chart
    // offset, here a chart offset goes back to the screen.
    gr_SetRotationAngle(&rc, 360 - hc);
    S32 rx = 0, ry = 0;
    gr_PutStraightPoint(&rc, dx, dy, &rx, &ry);
    dx = rx;
    dy = ry;
  }
  s_ptCurrentCursorPosition = POINT{centre.x + dx, centre.y + dy};
  T_NAV_vUpdateCursorWaypoint(id);
}

}  // namespace

// ---- Number formats ----------------------------------------------------------------
void T_RADAR_vFormatRange(float f, char *pc, size_t n) {
  // The fractions compared here are exact in binary, so testing floats for equality works. A range
  // not named is printed without decimals.
  const char *fmt = f == 0.125f ? "%.3f" : (f == 0.25f || f == 0.75f) ? "%.2f" : (f == 0.5f || f == 1.5f) ? "%.1f" : "%.0f";
  std::snprintf(pc, n, fmt, static_cast<double>(f));
}
void T_RADAR_vFormatRingInterval(float f, char *pc, size_t n) {
  // Unlike a range, an interval may be another fraction, so whatever is not whole falls through to
  // three decimals: 3 prints as "3", 0.375 as "0.375".
  const char *fmt = f <= 0.125f                  ? "%.3f"
                    : (f == 0.25f || f == 0.75f) ? "%.2f"
                    : (f == 0.5f || f == 1.5f)   ? "%.1f"
                    : f == std::floor(f)         ? "%.0f"
                                                 : "%.3f";
  std::snprintf(pc, n, fmt, static_cast<double>(f));
}
void T_RADAR_vFormatVrm(float f, char *pc, size_t n) {
  // Three decimals up to and including 10, whole numbers above: "10.000", but 12.4 gives "12".
  std::snprintf(pc, n, f <= 10.0f ? "%.3f" : "%.0f", static_cast<double>(f));
}
void T_RADAR_vFormatEbl(float f, char *pc, size_t n) {
  // Adding 360 first brings negative bearings into the circle: -90 becomes 270.
  float e = std::fmod(f + 360.0f, 360.0f);
  // Rounding would otherwise print 360 for a bearing such as 359.7; it is shown as 0.
  if (e > 359.5f) e = 0;
  std::snprintf(pc, n, "%.0f\xBA", static_cast<double>(e));
}

// Draws a left column (gain, first pair) and a right column (rings and range, second pair), each
// stacked when both of its boxes are on. The result is the height of the left column alone: 94, 49
// or 0. The second argument is ignored.
S32 T_RADAR_vDrawReadoutInfoBox(BITMAP *pBitmap, S32, S32 s32YPos) {
  BOOLEAN valid = FALSE;
  U32 gain = 0;
  const BOOLEAN gainOn = H_DATABASE_bFetchU32(radar_id::CRGN, &gain, &valid, nullptr) && valid ? TRUE : FALSE;
  // An interval of 0 means the rings are off, which hides the range line too, since both share a
  // box.
  const BOOLEAN ringOn = s_fRadarRangeInterval != 0 ? TRUE : FALSE;
  const BOOLEAN pair1 = s_fVrm[0] != RADAR_NOT_SET ? TRUE : FALSE;
  const BOOLEAN pair2 = s_fVrm[1] != RADAR_NOT_SET ? TRUE : FALSE;
  // The gain box takes this width as well, so that the two frames meet when stacked.
  const S32 wl = pair1 ? VrmWidth(0) : 133;
  S32 wr = 133;
  // Both boxes of the right column share the widest line's width, for the same reason.
  if (ringOn && pair2) wr = std::max({RangeWidth(), RingWidth(), VrmWidth(1)});
  else if (ringOn) wr = std::max(RangeWidth(), RingWidth());
  else if (pair2) wr = VrmWidth(1);
  S32 xl = 159;
  if (T_RADAR_bIsMyRadarSplitView(UNKNOWN_VIEW, UNKNOWN_SPLIT)) {
    S32 pct = 40;
    H_DATABASE_bFetchS32(FCID("SZRC"), &pct, nullptr, nullptr);
    // In split view the column starts further right by the share SZRC gives: with 40 it is 40 *
    // 640 / 100 + 162 = 418.
    xl = pct * 640 / 100 + 162;
  }
  // The right column is fixed at its right edge, 800, and grows to the left. A height of -1 stands
  // for the bottom of the screen.
  const S32 xr = 800 - wr, y = s32YPos == -1 ? 0 : s32YPos;
  S32 h = 0;
  if (gainOn && pair1) {
    vBox(pBitmap, POINT{xl, y}, TRUE, radar_id::CRGN, wl, LEFT_READOUTBOX, FALSE);
    vBox(pBitmap, POINT{xl, y + 49}, FALSE, FCID("CRV1"), wl, LEFT_READOUTBOX, TRUE);
    h = 94;
  } else if (gainOn || pair1) {
    // A box on its own is drawn closed, whichever of the two it is.
    vBox(pBitmap, POINT{xl, y}, FALSE, gainOn ? radar_id::CRGN : FCID("CRV1"), wl, LEFT_READOUTBOX, FALSE);
    h = 49;
  }
  if (ringOn && pair2) {
    vBox(pBitmap, POINT{xr, y}, TRUE, radar_id::CRRG, wr, RIGHT_READOUTBOX, FALSE);
    vBox(pBitmap, POINT{xr, y + 49}, FALSE, FCID("CRV2"), wr, RIGHT_READOUTBOX, TRUE);
  } else if (ringOn || pair2) {
    vBox(pBitmap, POINT{xr, y}, FALSE, ringOn ? radar_id::CRRG : FCID("CRV2"), wr, RIGHT_READOUTBOX, FALSE);
  }
  return h;
}

void T_RADAR_vDrawRadarInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec) {
  // Drawn first, so that the cursor's own information lies on top of it.
  T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(pBitmap, psWindowSpec);
  BOOLEAN active = FALSE;
  if (H_DATABASE_bFetchBoolean(ICAC, &active, nullptr, nullptr) && active &&
      T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_SPLIT))
    T_INFO_vDrawInfoLayer_ActiveCursor(pBitmap, psWindowSpec, POINT{0, 0});
}

// ---- The cursor --------------------------------------------------------------------
void T_RADAR_vMakeCursorInactive(void) {
  // Undoes what T_RADAR_vHandleCursor did on activation. Doing nothing when the cursor is already
  // inactive keeps the keys from being unregistered twice.
  BOOLEAN active = FALSE;
  if (H_DATABASE_bFetchBoolean(ICAC, &active, nullptr, nullptr) && active) {
    U_KEYBOARD_bUnregisterKeys(M_RADAR, KEY_BIT_INFO | KEY_BIT_EXIT);
    H_DATABASE_bUpdateEverythingBoolean(ICAC, FALSE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  }
}

// Keeps the screen point and works out its chart position again, for when the boat, the heading or
// the scale has changed; it doesn't activate an inactive cursor.
void T_RADAR_vUpdateCursorPosition(void) {
  BOOLEAN active = FALSE;
  if (H_DATABASE_bFetchBoolean(ICAC, &active, nullptr, nullptr) && active &&
      T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_SPLIT))
    T_RADAR_vHandleCursor(static_cast<CURSOR_POSITION>(0), 0, FALSE);
}

// One path serves key presses (bCursorMove) and refreshes: check the inputs, activate the cursor
// if needed, move the screen point, turn its offset from the centre into a chart position, snap,
// then publish.
void T_RADAR_vHandleCursor(CURSOR_POSITION eCursor, int nCount, BOOLEAN bCursorMove) {
  const WINDOW_LOCATION &w = CursorWindow;
  // A window that starts left of 160 gets its centre moved right by 80: 0 to 799 gives 400 + 80 =
  // 480, the same centre as a window from 160 to 799.
  const S32 cx = w.s32ClipLeft + (w.s32ClipRight - w.s32ClipLeft + 1) / 2 + (w.s32ClipLeft < 160 ? 80 : 0);
  const S32 cy = (w.s32ClipTop - w.s32ClipBottom + 1) / 2;
  S32 lat = 0, lon = 0;
  float hdg = 0;
  // Without a scale the screen point has no chart position: refuse.
  if (!T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_SPLIT) || !H_DATABASE_bFetchS32(ILAT, &lat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(ILON, &lon, nullptr, nullptr) || !H_DATABASE_bFetchFloat(IHDG, &hdg, nullptr, nullptr) ||
      !(s_fPixelsPerMM > 0)) {
    if (bCursorMove) vClick(FALSE);
    return;
  }
  BOOLEAN active = FALSE;
  if (!H_DATABASE_bFetchBoolean(ICAC, &active, nullptr, nullptr)) {
    // ICAC can't be read: a key press may still start the cursor, a refresh must not.
    if (!bCursorMove) return;
    active = FALSE;
  }
  if (eCursor == CURSOR_ILLEGAL) return;
  // IHDG is the fallback when IHDC can't be fetched.
  float h = hdg;
  H_DATABASE_bFetchFloat(IHDC, &h, nullptr, nullptr);
  S32 clt = 0, cln = 0;
  float hc = h, chd = 0;
  // Inactive, or active with one of its items missing: start again in the centre, and store the
  // present heading for the moves that follow.
  if (!active || !H_DATABASE_bFetchS32(ICLT, &clt, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(ICLN, &cln, nullptr, nullptr) || !H_DATABASE_bFetchFloat(ICHD, &chd, nullptr, nullptr)) {
    H_DATABASE_bUpdateEverythingFloat(ICHD, h, 2, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
    s_ptCurrentCursorPosition = POINT{cx, cy};
    U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_INFO | KEY_BIT_EXIT, KEY_DOWN, TRUE, TRUE, NOT_CURSOR_KEY, REGISTER_VIEW);
    H_DATABASE_bUpdateEverythingBoolean(ICAC, TRUE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    s_u32CursorWaypoint = 0xFFFF;
  } else {
    hc = chd;
  }
  if (bCursorMove) {
    // A count of 1 moves a single pixel for fine placing, any other count moves 6.
    const S32 n = nCount == 1 ? 1 : 6;
    // Indexed by eCursor: 0 stands still, then clockwise from north. Diagonals move the full step
    // on both axes.
    static const S32 dx[] = {0, 0, 1, 1, 1, 0, -1, -1, -1}, dy[] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
    const U32 d = eCursor <= CURSOR_NORTH_WEST ? static_cast<U32>(eCursor) : 0;
    POINT &p = s_ptCurrentCursorPosition;
    // Half the icon stays clear of each edge. The window must be larger than the icon, as
    // std::clamp needs its lower limit not to exceed the upper.
    p.x = std::clamp(p.x + dx[d] * n, w.s32ClipLeft + kCursorIcon / 2, w.s32ClipRight - kCursorIcon / 2);
    p.y = std::clamp(p.y + dy[d] * n, w.s32ClipBottom + kCursorIcon / 2, w.s32ClipTop - kCursorIcon / 2);
  } else {
    // A refresh uses the present heading, a move the one stored in ICHD.
    hc = h;
  }
  // Pixels from the centre to chart units: 50 pixels at 0.25 pixels per unit are 200 units. The
  // scale was checked to be above 0 on entry.
  S32 ox = static_cast<S32>((s_ptCurrentCursorPosition.x - cx) / s_fPixelsPerMM);
  S32 oy = static_cast<S32>((s_ptCurrentCursorPosition.y - cy) / s_fPixelsPerMM);
  if (s_eRadarOrientation != RADAR_NORTHUP) {
    GP_ROTCONTEXT rc{};
    gr_SetRotationAngle(&rc, hc);
    S32 rx = 0, ry = 0;
    gr_PutStraightPoint(&rc, ox, oy, &rx, &ry);
    ox = rx;
    oy = ry;
  }
  // The boat is at the centre of the picture, so its position plus the turned offset is the
  // cursor's; east and west wrap, north and south stop.
  POINT pos{s32WrapX(lon + ox), std::clamp(lat + oy, -kMercatorY, kMercatorY)};
  // Has to run before anything is published, because it may replace both the chart position and
  // the screen point.
  if (s_bNavigationOverlayOn) vSnapToWaypoint(eCursor, hc, POINT{lon, lat}, POINT{cx, cy}, &pos);
  vWriteS32(ICLN, pos.x);
  vWriteS32(ICLT, pos.y);
  POSITION deg{};
  nv_MeterToDegr(&pos, &deg);
  H_DATABASE_bUpdateEverythingFloat(ICTD, static_cast<float>(deg.lat), 2, D_POSITION_LAT, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(ICND, static_cast<float>(deg.lon), 2, D_POSITION_LON, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(ICLV, TRUE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  POINT boat{lon, lat}, cursor = pos;
  T_NAV_vUpdateCursorDistAndBearing(&boat, &cursor);
  T_NAV_vUpdateCursorWaypoint(0xFFFF);
  vWriteS32(ICPX, s_ptCurrentCursorPosition.x);
  vWriteS32(ICPY, s_ptCurrentCursorPosition.y);
  // Comes after all items are written, so that the redraw finds the new values.
  vRedraw();
  // Repeated steps of a held key, with a higher count, stay silent.
  if (bCursorMove && nCount == 1) vClick(TRUE);
}
