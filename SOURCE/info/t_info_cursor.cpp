// The active-cursor readouts along the top of the screen (bearing, distance
// and position over the chart and radar; zoom, distance and depths over the
// sonar; bearing and distance over the 360 views) and the cursor icon itself.
// Drawn in the view task's thread.
#include <cstdio>
#include <cstring>

#include "graphics/g_box.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "alarm/t_alarm.h"
#include "gfx_assets/g_fonts.h"
#include "history/t_n_history.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "view/u_view.h"
#include "info/t_info.h"
#include "t_info_private.h"
#include "texts/text_tables.h"

// Draws the active-cursor readout band from x positions worked out at run time, and then the
// cursor icon. The layer entry point checks that a cursor is active, draws a divider, and hands
// over to the sonar or the chart layout according to the current view; the 360 readout has its own
// entry point. Each layout sizes a bar, then walks a running X from the right edge to the left,
// column by column with 2-pixel separators, and puts the legend icon in the space that remains.
// Values come from the history database through four-character ids, so no cursor state is passed
// between the functions.
static_assert(PLUMBVUE_PLUS_SIDESCAN_PLUS_2D_VIEW_PRIORITY == 42, "the view with two cursors");

namespace {

constexpr S32 BAND_Y = 434;  // the boxes of the readout start here
constexpr S32 LINE_Y = 431;  // the 3-pixel line under them
constexpr S32 BOX_HEIGHT = 46;
constexpr S32 LEGEND_MID_Y = 457;
// An item id with this value means that nothing lies under the cursor.
constexpr U32 NO_ITEM = 0xFFFF;

// The zoom factor digits of the two zoom windows.
char sZoomStr[2][6];

U32 s_nLang() { return static_cast<U32>(nCurrentLanguage()); }
const FONT_DEF *s_pTitleFont() { return std_11x14_font_def_ptr; }
// Puts the far edge of the title at y 478 whatever the font height: a core height of 14 gives y
// 464.
S32 s_nTitleY() { return 478 - static_cast<S32>(G_FONTS_u32GetCoreHeight(s_pTitleFont())); }

S32 s_nWidth(const FONT_DEF *pFont, const char *pc) {
  return static_cast<S32>(G_STRING_u32GetWidth(pFont, info::Bytes(pc)));
}

void s_vFilled(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h) {
  // The sizes are cast to unsigned for the drawing call, so a negative width such as -1 would
  // become 4294967295. Narrow columns can produce such sizes, hence the early return here and in
  // the two functions that follow.
  if (w <= 0 || h <= 0) return;
  POINT pt{x, y};
  G_BOX_vDrawFilled(pBitmap, info::Color(u32Entry), &pt, static_cast<U32>(w), static_cast<U32>(h));
}
void s_vOutline(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h) {
  if (w <= 0 || h <= 0) return;
  POINT pt{x, y};
  G_BOX_vDraw(pBitmap, info::Color(u32Entry), &pt, static_cast<U32>(w), static_cast<U32>(h));
}
void s_vFilledAlpha(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h, U8 u8Alpha) {
  if (w <= 0 || h <= 0) return;
  POINT pt{x, y};
  G_BOX_vDrawFilledAlpha(pBitmap, info::Color(u32Entry), &pt, static_cast<U32>(w), static_cast<U32>(h), u8Alpha);
}
void s_vIcon(BITMAP *pBitmap, const ICON *pIcon, S32 x, S32 y) {
  POINT pt{x, y};
  G_ICON_vPut(pBitmap, pIcon, &pt);
}
S32 s_nIconW(const ICON *pIcon) { return static_cast<S32>(G_ICON_u32GetWidth(pIcon)); }
S32 s_nIconH(const ICON *pIcon) { return static_cast<S32>(G_ICON_u32GetHeight(pIcon)); }

void s_vPlainText(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, const FONT_DEF *pFont, const char *pc) {
  POINT pt{x, y};
  G_STRING_vPut(pBitmap, info::Color(u32Entry), &pt, pFont, info::Bytes(pc));
}

// A column title ending at xRight; one that would start off the bitmap is
// moved in from the opposite edge.
void s_vTitleRight(BITMAP *pBitmap, U32 u32Entry, S32 xRight, const char **ppcTitle) {
  const char *pc = info::Text(ppcTitle, s_nLang());
  S32 x = xRight - s_nWidth(s_pTitleFont(), pc);
  S32 y = s_nTitleY();
  // Adding the bitmap width wraps a negative start: on an 800-pixel bitmap, x = -10 becomes 790.
  if (x < 0) x += pBitmap->pixels_wide;
  if (y < 0) y += pBitmap->pixels_high;
  s_vPlainText(pBitmap, u32Entry, x, y, s_pTitleFont(), pc);
}

// The icon centred on the cursor point.
POINT s_ptCentred(const ICON *pIcon, S32 x, S32 y) {
  // Halves are integer divisions. A 20x20 icon at cursor (100, 200) starts at (91, 190); the extra
  // 1 applies to x only.
  return POINT{x + 1 - s_nIconW(pIcon) / 2, y - s_nIconH(pIcon) / 2};
}

bool s_bItemUnder(FOURCHARID fcid) {
  U32 u32 = NO_ITEM;
  // A failed read counts as no item, the same as the NO_ITEM value itself.
  return info::ReadU32(fcid, &u32) && u32 != NO_ITEM;
}

void s_vLegend(BITMAP *pBitmap, const ICON *pIcon, S32 x) {
  // x is the left edge of the last separator. The icon ends 4 pixels before it and is centred on
  // the middle of the box height.
  s_vIcon(pBitmap, pIcon, x - 4 - s_nIconW(pIcon), LEGEND_MID_Y - s_nIconH(pIcon) / 2);
}

// The zoom label joined with its factor, kept within 20 bytes: the label is cut
// after 8 characters.
void s_vZoomLabel(char *pcOut, const char *pcLabel, U32 u32Factor) {
  char acLabel[9] = {};
  std::snprintf(acLabel, sizeof acLabel, "%s", pcLabel);
  // The modulo keeps the factor to four digits, so the longest result is 8 + 1 + 4 + 1 characters
  // plus the terminator, 15 bytes. The limit of 20 is written out here, so the caller's buffer
  // must hold at least that many.
  std::snprintf(pcOut, 20, "%s %ux", acLabel, u32Factor % 10000u);
}

void s_vChartLayout(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, POINT P, bool bRadar, bool bDark) {
  const U32 nLang = s_nLang();
  const S32 w_i = s_nIconW(&Cursor_icon);
  // Space for three columns once the icon and 14 fixed pixels are taken off: 6 for three
  // separators and 4 on each side of the legend icon. With P.x = 159 and a 20-pixel icon, r = 607,
  // k = 202, rem = 1 and W = 641, so the bar ends at exactly 800.
  const S32 r = 786 - P.x - w_i;
  const S32 k = r / 3, rem = r - 3 * k;
  const S32 W = w_i + 14 + 3 * k + rem;
  const U32 L = bDark ? INFO_COLOR_WHITE : INFO_COLOR_FOREGROUND;
  T_INFO_vDrawInfoBar(pBitmap, W, BOX_HEIGHT, P.x, BAND_Y, bDark ? IBS_ALWAYS_BLACK_BAR : IBS_WHITE_BAR);
  s_vFilled(pBitmap, L, P.x, LINE_Y, W, 3);
  // The remainder is left out here, so any spare pixel stays at the right end of the bar. In the
  // example above X starts at 799 and ends at 187 after three columns and separators.
  S32 X = P.x + w_i + 14 + 3 * k;
  const FOURCHARID afcid[2] = {FCID("ICBH"), FCID("ICBD")};
  const char **appcTitle[2] = {INFO_Bearing, INFO_Distance};
  for (int i = 0; i < 2; ++i) {
    // X is moved before drawing because it marks the left edge of the column; X + k is then its
    // right edge, where the title ends.
    X -= k;
    if (bDark) {
      s_vTitleRight(pBitmap, INFO_COLOR_WHITE, X + k, appcTitle[i]);
    } else {
      const S32 w = s_nWidth(s_pTitleFont(), info::Text(appcTitle[i], nLang));
      T_INFO_vDrawText(pBitmap, X + k - w, s_nTitleY(), reinterpret_cast<const char *(*)[22]>(appcTitle[i]),
                       s_pTitleFont(), nLang);
    }
    T_INFO_nDrawDigitsInfoBox(pBitmap, k, BOX_HEIGHT, X, BAND_Y, afcid[i], f18x32_font_def_ptr, s_pTitleFont(),
                              f18x32_font_def_ptr, DONT_FORCE, IBS_NONE, JUSTIFY_LEFT, nLang);
    X -= 2;
    s_vOutline(pBitmap, L, X, BAND_Y, 2, BOX_HEIGHT);
  }
  // The position: longitude under latitude, centred in the column.
  X -= k;
  U32 u32Format = F_DD_MM_MMM;
  const bool bFormat = info::ReadU32(FCID("SIPF"), &u32Format);
  const struct {
    FOURCHARID fcid;
    DATA_TYPE type;
    S32 y;
  } rows[2] = {{FCID("ICND"), D_POSITION_LON, BAND_Y}, {FCID("ICTD"), D_POSITION_LAT, 455}};
  for (const auto &row : rows) {
    // This text only serves to measure the width for centring; the info box fetches by the id in
    // the row. The dashes stand in when the format setting or the value cannot be read.
    char acText[64] = "---";
    float fDegrees = 0;
    if (bFormat && H_DATABASE_bFetchFloat(row.fcid, &fDegrees, nullptr, nullptr)) {
      U_NAV_vFormatPosition(row.type, fDegrees, acText, static_cast<NAV_FORMAT_ENUM>(u32Format), nLang, IPS_SPACE);
      // Ends the string within the buffer whatever the formatter wrote, since its width is
      // measured next.
      acText[sizeof acText - 1] = '\0';
    }
    const S32 w = s_nWidth(std_16x17_font_def_ptr, acText);
    T_INFO_nDrawDigitsInfoBox(pBitmap, w, 23, X + (k - w) / 2, row.y, row.fcid, std_16x17_font_def_ptr, s_pTitleFont(),
                              std_16x17_font_def_ptr, DONT_FORCE, IBS_NONE, INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
  }
  X -= 2;
  s_vOutline(pBitmap, L, X, BAND_Y, 2, BOX_HEIGHT);

  if (bRadar) {
    s_vLegend(pBitmap, &RadarCursor_icon, X);
    S32 cx = 0, cy = 0;
    if (info::ReadS32(FCID("ICPX"), &cx) && info::ReadS32(FCID("ICPY"), &cy)) {
      // The radar branch draws its own cursor and looks at ICIT only; ICWP has no effect here,
      // unlike in the chart branch, which passes TRUE to T_INFO_vDrawCursor.
      const ICON *pIcon = s_bItemUnder(FCID("ICIT")) ? &Waypointcursor_icon : &RadarCursor_icon;
      const POINT pt = s_ptCentred(pIcon, cx, cy);
      s_vIcon(pBitmap, pIcon, pt.x, pt.y);
    }
  } else {
    s_vLegend(pBitmap, &Cursor_icon, X);
    T_INFO_vDrawCursor(pBitmap, nLang, TRUE);
  }
  (void)psWindowSpec;
}

// One value column of the sonar layout: title, info box, separator.
void s_vSonarColumn(BITMAP *pBitmap, S32 *pX, S32 k, const char **ppcTitle, FOURCHARID fcid, bool bDigits,
                    bool bFilledSeparator, bool bOnlyWhenNonZero) {
  const U32 nLang = s_nLang();
  *pX -= k;
  s_vTitleRight(pBitmap, INFO_COLOR_FOREGROUND, *pX + k, ppcTitle);
  // With bOnlyWhenNonZero set, an invalid or zero value drops just the box. Title and separator
  // are still drawn and X still moves by k + 2, so the columns after it keep their places.
  if (!bOnlyWhenNonZero || info::ValidNonZero(fcid)) {
    if (bDigits) {
      T_INFO_nDrawDigitsInfoBox(pBitmap, k, BOX_HEIGHT, *pX, BAND_Y, fcid, f18x32_font_def_ptr, s_pTitleFont(),
                                f18x32_font_def_ptr, DONT_FORCE, IBS_NONE, JUSTIFY_LEFT, nLang);
    } else {
      T_INFO_nDrawInfoBox(pBitmap, k, BOX_HEIGHT, *pX, BAND_Y, fcid, f18x32_font_def_ptr, s_pTitleFont(), IBS_NONE,
                          JUSTIFY_LEFT, nLang);
    }
  }
  *pX -= 2;
  if (bFilledSeparator) {
    s_vFilled(pBitmap, INFO_COLOR_FOREGROUND, *pX, BAND_Y, 2, BOX_HEIGHT);
  } else {
    s_vOutline(pBitmap, INFO_COLOR_FOREGROUND, *pX, BAND_Y, 2, BOX_HEIGHT);
  }
}

void s_vSonarLayout(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, POINT P) {
  const U32 nLang = s_nLang();
  U32 u32SideZoom = 0, u32DownZoom = 0;
  // Both zoom windows are drawn before the bar because their results and factors decide its
  // columns.
  const bool zs = T_N_HISTORY_bDrawFvZoomWindow(pBitmap, psWindowSpec, &u32SideZoom, nullptr) != 0;
  const bool zd = T_N_HISTORY_bDrawPvZoomWindow(pBitmap, psWindowSpec, &u32DownZoom, nullptr) != 0;
  const S32 w_i = s_nIconW(&Cursor_icon);
  // Four columns share what is left after the icon and 20 fixed pixels. With P.x = 159 and a
  // 20-pixel icon, r = 601, k = 150 and the full bar is 20 + 20 + 600 + 1 = 641 wide, ending at
  // 800.
  const S32 r = 780 - P.x - w_i;
  const S32 k = r >> 2;
  S32 X = 0;
  // A valid non-zero ICLV selects the full-width bar with bearing and distance. Otherwise a
  // shorter bar holds depth and cursor value, plus a zoom column when a zoom window is shown.
  if (info::ValidNonZero(FCID("ICLV"))) {
    const S32 W = w_i + 20 + 4 * k + (r % 4);
    T_INFO_vDrawInfoBar(pBitmap, W, BOX_HEIGHT, P.x, BAND_Y, IBS_WHITE_BAR);
    s_vFilled(pBitmap, INFO_COLOR_FOREGROUND, P.x, LINE_Y, W, 3);
    X = P.x + w_i + 20 + 4 * k;
    // With a zoom window on, the first column is split at y 456: the zoom label goes at y 438 and
    // the bearing at y 461, so the column count stays at four.
    if (zs || zd) {
      X -= k;
      s_vOutline(pBitmap, INFO_COLOR_FOREGROUND, X, 456, k, 2);
      const char *pcBrg = info::Text(INFO_BRG, nLang);
      char acSample[32] = {};
      // Centring uses a fixed three-digit sample, so the bearing does not shift sideways as its
      // value changes. The hex escape ends at the t because t is not a hex digit; a letter from a
      // to f there would be read as part of it.
      std::snprintf(acSample, sizeof acSample, "%s 000\xBAt", pcBrg);
      const S32 wb = s_nWidth(s_pTitleFont(), pcBrg);
      const S32 xb = X + (k - s_nWidth(s_pTitleFont(), acSample)) / 2;
      T_INFO_vDrawText(pBitmap, xb, 461, reinterpret_cast<const char *(*)[22]>(INFO_BRG), s_pTitleFont(), nLang);
      T_INFO_nDrawInfoBox(pBitmap, k - 6 - wb, 23, xb + wb + 6, 457, FCID("ICBH"), s_pTitleFont(), s_pTitleFont(),
                          IBS_NONE, JUSTIFY_LEFT, nLang);
      char acZoom[20] = {};
      s_vZoomLabel(acZoom, info::Text(INFO_Zoom, nLang), zs ? u32SideZoom : u32DownZoom);
      s_vPlainText(pBitmap, INFO_COLOR_FOREGROUND, X + (k - s_nWidth(s_pTitleFont(), acZoom)) / 2, 438, s_pTitleFont(),
                   acZoom);
      X -= 2;
      s_vOutline(pBitmap, INFO_COLOR_FOREGROUND, X, BAND_Y, 2, BOX_HEIGHT);
    } else {
      s_vSonarColumn(pBitmap, &X, k, INFO_Bearing, FCID("ICBH"), false, false, false);
    }
    s_vSonarColumn(pBitmap, &X, k, INFO_Distance, FCID("ICBD"), false, false, false);
    s_vSonarColumn(pBitmap, &X, k, INFO_Depth, FCID("ICDP"), false, true, true);
    s_vSonarColumn(pBitmap, &X, k, INFO_Cursor, FCID("ICCD"), true, true, false);
  } else {
    // e is 2 pixels for each of the n separators, and the other 8 are the margins around the
    // legend icon. With n = 3 and k = 150, a 20-pixel icon gives W = 20 + 6 + 8 + 450 = 484.
    const S32 n = (zs || zd) ? 3 : 2, e = (zs || zd) ? 6 : 4;
    const S32 W = w_i + e + 8 + n * k;
    T_INFO_vDrawInfoBar(pBitmap, W, BOX_HEIGHT, P.x, BAND_Y, IBS_WHITE_BAR);
    s_vFilledAlpha(pBitmap, INFO_COLOR_FOREGROUND, P.x, LINE_Y, W, 3, T_INFO_u8Alpha());
    s_vFilledAlpha(pBitmap, INFO_COLOR_FOREGROUND, P.x + W, LINE_Y, 3, 49, T_INFO_u8Alpha());
    X = P.x + W;
    // With both zoom windows the bar has room for one zoom column: the side one.
    if (zs || zd) {
      X -= k;
      char *pcDigits = sZoomStr[zs ? 0 : 1];
      // Four digits and the terminator fit the 6-byte row; a factor of 12345 would show as 2345.
      std::snprintf(pcDigits, sizeof sZoomStr[0], "%u", (zs ? u32SideZoom : u32DownZoom) % 10000u);
      s_vTitleRight(pBitmap, INFO_COLOR_FOREGROUND, X + k, INFO_Zoom);
      POINT pt{X + 4, 438};
      G_STRING_vPut(pBitmap, info::Color(INFO_COLOR_FOREGROUND), &pt, f18x32_font_def_ptr, info::Bytes(pcDigits));
      s_vPlainText(pBitmap, INFO_COLOR_FOREGROUND, pt.x + 3, 438, s_pTitleFont(), "x");
      X -= 2;
      s_vOutline(pBitmap, INFO_COLOR_FOREGROUND, X, BAND_Y, 2, BOX_HEIGHT);
    }
    s_vSonarColumn(pBitmap, &X, k, INFO_Depth, FCID("ICDP"), false, true, true);
    s_vSonarColumn(pBitmap, &X, k, INFO_Cursor, FCID("ICCD"), true, true, false);
  }
  s_vLegend(pBitmap, &Cursor_icon, X);
  if (zs || zd) {
    // The down-looking zoom window lies on top of the bar.
    T_N_HISTORY_bDrawPvZoomWindow(pBitmap, psWindowSpec, nullptr, nullptr);
  } else {
    // The cursor goes first, so whatever the zoom window call paints lies over it. FALSE makes the
    // cursor ignore ICWP, though ICIT can still change the icon.
    T_INFO_vDrawCursor(pBitmap, nLang, FALSE);
    T_N_HISTORY_bDrawPvZoomWindow(pBitmap, psWindowSpec, nullptr, nullptr);
  }
}

}  // namespace

void T_INFO_vDrawInfoLayer_ActiveCursor(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, POINT pt) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  if (!info::ValidNonZero(FCID("ICAC"))) return;
  const bool bRadar = T_RADAR_bIsMyRadarInfoView(psWindowSpec->currentLayer) != 0;
  // The 360 view shares the dark chart layout with the radar, but not its radar cursor branch.
  const bool bDark = bRadar || T_INFO_bIsMssView();
  // The divider takes x offsets 156 to 158, so the bar starts at 159. Its height of 49 covers the
  // 3-pixel line plus the 46-pixel boxes.
  s_vFilled(pBitmap, bDark ? INFO_COLOR_WHITE : INFO_COLOR_FOREGROUND, pt.x + 156, LINE_Y, 3, 49);
  const POINT P{pt.x + 159, BAND_Y};
  // The sonar test comes first, so a view that meets both conditions gets the sonar layout. A view
  // that meets neither shows only the divider.
  if (T_N_HISTORY_bIsMyCursorView(psWindowSpec->currentLayer, psWindowSpec->activeWindow)) {
    s_vSonarLayout(pBitmap, psWindowSpec, P);
  } else if (T_NAV_bIsMyChartCursorView(psWindowSpec->currentLayer, psWindowSpec->activeWindow) || bDark) {
    s_vChartLayout(pBitmap, psWindowSpec, P, bRadar, bDark);
  }
}

void T_INFO_vDrawCursor(BITMAP *pBitmap, U32 /*nLang*/, BOOLEAN bWaypointCursorEnabled) {
  if (pBitmap == nullptr) return;
  S32 x = 0, y = 0;
  if (!info::ReadS32(FCID("ICPX"), &x) || !info::ReadS32(FCID("ICPY"), &y)) return;
  // This case is decided before the item checks, so the waypoint icon is never used in the 360
  // view. The offset works on pt through its pointer and must come before the icon is put.
  if (T_INFO_bIsMssView()) {
    POINT pt = s_ptCentred(&Cursor_icon, x, y);
    T_N_HISTORY_bMSSCursorOffset(&pt);
    if (!T_N_HISTORY_bCursoredWaypointInMSS()) s_vIcon(pBitmap, &Cursor_icon, pt.x, pt.y);
    return;
  }
  // The early return also means that the second cursor further down is drawn only with the plain
  // icon.
  if ((bWaypointCursorEnabled && s_bItemUnder(FCID("ICWP"))) || s_bItemUnder(FCID("ICIT"))) {
    const POINT pt = s_ptCentred(&Waypointcursor_icon, x, y);
    s_vIcon(pBitmap, &Waypointcursor_icon, pt.x, pt.y);
    return;
  }
  const POINT pt = s_ptCentred(&Cursor_icon, x, y);
  s_vIcon(pBitmap, &Cursor_icon, pt.x, pt.y);
  // In this view with the left split, the same cursor is repeated at the same x with y smaller by
  // 240: one at y 400 is also drawn at y 160.
  if (U_VIEW_eCurrentView() == PLUMBVUE_PLUS_SIDESCAN_PLUS_2D_VIEW_PRIORITY &&
      U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW) {
    s_vIcon(pBitmap, &Cursor_icon, pt.x, pt.y - 240);
  }
}

void T_INFO_vDrawInfoLayer_MssActiveCursor(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  if (!info::ValidNonZero(FCID("ICAC"))) return;
  const U32 nLang = s_nLang();
  const S32 w_i = s_nIconW(&Cursor_icon);
  s_vFilled(pBitmap, INFO_COLOR_FOREGROUND, 159, LINE_Y, 3, BOX_HEIGHT);
  // The column is a quarter of the free width although only two are drawn. For a 20-pixel icon k =
  // 601 / 4 = 150 and W = 20 + 12 + 300 = 332, where 12 is two separators plus 8 pixels of icon
  // margin.
  const S32 k = (780 - 159 - w_i) / 4;
  const S32 W = w_i + 12 + 2 * k;
  // Starting one pixel later and one narrower keeps the right edge at 159 + W, where the closing
  // vertical line begins.
  T_INFO_vDrawInfoBar(pBitmap, W - 1, BOX_HEIGHT, 160, BAND_Y, IBS_BLACK_BAR);
  s_vFilledAlpha(pBitmap, INFO_COLOR_WHITE, 159, LINE_Y, W, 3, 0);
  s_vFilledAlpha(pBitmap, INFO_COLOR_WHITE, 159 + W, LINE_Y, 3, 49, 0);
  S32 X = 159 + W;
  const FOURCHARID afcid[2] = {FCID("ICMB"), FCID("ICMD")};
  const char **appcTitle[2] = {INFO_Bearing, INFO_Distance};
  for (int i = 0; i < 2; ++i) {
    X -= k;
    s_vTitleRight(pBitmap, INFO_COLOR_WHITE, X + k, appcTitle[i]);
    T_INFO_nDrawBlackDigitsInfoBox(pBitmap, k, BOX_HEIGHT, X, BAND_Y, afcid[i], f18x32_font_def_ptr, s_pTitleFont(),
                                   f18x32_font_def_ptr, DONT_FORCE, IBS_NONE, JUSTIFY_LEFT, nLang);
    X -= 2;
    s_vFilled(pBitmap, INFO_COLOR_WHITE, X, BAND_Y, 2, BOX_HEIGHT);
  }
  // The legend is left out under the same condition that hides the cursor icon in the 360 view, so
  // the two appear and vanish together there.
  if (!T_N_HISTORY_bCursoredWaypointInMSS()) s_vLegend(pBitmap, &Cursor_icon, X);
  T_INFO_vDrawCursor(pBitmap, nLang, FALSE);
}
