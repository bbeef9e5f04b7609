// The navigation boxes that draw themselves: two values stacked in one box,
// the date and time, the time in large digits and the position; the big-digit
// panels of the bird's-eye view; and the name of what the boat steers to.
// Everything runs in the view task's drawing thread and reads the data store
// afresh each time: nothing here keeps state.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_infobox.h"
#include "navinfo/t_nav_infobox_boxes.h"
#include "radar/t_radar.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace {

// Box origins are the bottom left corner and y grows upward: the dual box puts its upper value at
// y + 48 and its lower one at y.
constexpr S32 BOX_W = 156, BOX_H = 94;
// A step of 120 is a 118-pixel panel plus its 2-pixel separator. From 361 downward the four panels
// start at y = 361, 241, 121 and 1.
constexpr S32 PANEL_W = 193, PANEL_H = 118, PANEL_STEP = 120, PANEL_TOP_Y = 361;
// These are indices into the colour table, not colours; cColor() looks them up without a range
// check.
constexpr U32 COLOR_BACKGROUND = 128, COLOR_PANEL = 129, COLOR_TEXT = 131, COLOR_TEXT_DARK = 35;
constexpr U16 NO_WAYPOINT = 0xFFFF;
constexpr U32 NAME_LIMIT = 12;  // eleven characters and the end

COLOR cColor(U32 n) { return gCOLOR_pcolColorTable[n]; }
const BYTE *pb(const char *pc) { return reinterpret_cast<const BYTE *>(pc); }

void vFilled(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h) {
  POINT pt{x, y};
  G_BOX_vDrawFilled(pBitmap, cColor(u32Entry), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

// The text centred on xCentre with its baseline at y.
void vCentred(BITMAP *pBitmap, U32 u32Entry, S32 xCentre, S32 y, const FONT_DEF *pFont, const char *pc) {
  // The width must come from the font that draws the text. A text 101 pixels wide starts 50 pixels
  // left of xCentre, as the halving drops the odd pixel.
  POINT pt{xCentre - static_cast<S32>(G_STRING_u32GetWidth(pFont, pb(pc))) / 2, y};
  G_STRING_vPut(pBitmap, cColor(u32Entry), &pt, pFont, pb(pc));
}

// TRUE means only that the read succeeded; the value may still be marked invalid, so a caller that
// cares must pass pbValid. On failure *pbValid is left alone, so initialise it first.
bool bFetchU32(FOURCHARID fcid, U32 *pu32, BOOLEAN *pbValid = nullptr) {
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(fcid, pu32, &bValid, nullptr)) return false;
  if (pbValid != nullptr) *pbValid = bValid;
  return true;
}

// A failed read counts as "not contour mode", so the callers then choose their ordinary items.
bool bContourMode() {
  U32 u32Mode = 0;
  return bFetchU32(FCID("IPMD"), &u32Mode) && u32Mode == KORVEL_CONTOUR_MODE;
}

// Radar and 360-degree sweep views draw their boxes dark.
bool bDarkView() { return T_RADAR_bIsMyRadarInfoView(U_VIEW_eCurrentView()) || T_INFO_bIsMssView(); }
INFO_BOX_STYLE eBoxStyle() { return bDarkView() ? IBS_ALWAYS_BLACK_BAR : IBS_SEMITRANSPARENT_WHITE_BAR; }
U32 u32TextEntry() { return bDarkView() ? COLOR_TEXT_DARK : COLOR_TEXT; }

// The valid time of day, or false when the unit does not know it.
bool bValidTime(time_t *pTime) {
  U32 u32Time = 0;
  BOOLEAN bValid = FALSE;
  if (!bFetchU32(FCID("IDTM"), &u32Time, &bValid) || !bValid) return false;
  *pTime = static_cast<time_t>(u32Time);
  return true;
}

// Latitude at yLat and longitude at yLon, both centred on xCentre; a value
// that is not valid shows only in the blink phase, and an invalid latitude in
// the dark phase ends the drawing.
void vPosition(BITMAP *pBitmap, S32 xCentre, S32 yLat, S32 yLon, const FONT_DEF *pFont, U32 u32Entry, U32 nLang) {
  // The format read has its result ignored, so drawing goes on even when the setting can't be
  // fetched.
  U32 u32Format = F_DD_MM_MMM;
  bFetchU32(FCID("SIPF"), &u32Format);
  const FOURCHARID afcid[2] = {FCID("ILTD"), FCID("ILND")};
  const DATA_TYPE aeType[2] = {D_POSITION_LAT, D_POSITION_LON};
  const S32 ay[2] = {yLat, yLon};
  for (int i = 0; i < 2; ++i) {
    float f = 0.0f;
    BOOLEAN bValid = FALSE;
    // A failed read ends the drawing at once, unlike an invalid value, which blinks. If the
    // longitude fails, the latitude is already on the bitmap.
    if (!H_DATABASE_bFetchFloat(afcid[i], &f, &bValid, nullptr)) return;
    if (!bValid && !T_INFO_bBlinkState()) {
      if (i == 0) return;
      continue;
    }
    char ac[U_NAV_POSITION_TEXT_SIZE] = {};
    U_NAV_vFormatPosition(aeType[i], f, ac, static_cast<NAV_FORMAT_ENUM>(u32Format), nLang, IPS_SPACE);
    vCentred(pBitmap, u32Entry, xCentre, ay[i], pFont, ac);
  }
}

// Tells only whether the item can be read: its valid flag isn't asked for, so an item holding an
// invalid value still counts as existing.
bool bExists(FOURCHARID fcid) {
  DB_DATA_TYPE v{};
  return H_DATABASE_bFetch(fcid, &v, nullptr, nullptr) != FALSE;
}

// The big-digit panels whose values have their own digit layout.
bool bDigitsPanel(FOURCHARID fcid) {
  for (FOURCHARID f : {FCID("ISPD"), FCID("ISOG"), FCID("IDTG"), FCID("IDEP"), FCID("ITMS"), FCID("ITMP"),
                       FCID("IVLT")})
    if (f == fcid) return true;
  return false;
}

// The panel's own database item decides what is drawn, by its type: D_FCID means the value names
// another item to show, D_POINTER means the value is a draw function. With any other type, a zero
// item or a failed read nothing is drawn, and the bitmap keeps what it had there.
void vPanel(BITMAP *pBitmap, FOURCHARID fcidPanel, S32 x, S32 y, U32 nLang) {
  DB_DATA_TYPE v{};
  DB_ATTRIBUTES attrs{D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER};
  if (!H_DATABASE_bFetch(fcidPanel, &v, nullptr, &attrs)) return;
  if (attrs.DataType == D_FCID) {
    const FOURCHARID fcid = v.u32Val;
    if (fcid == 0) return;
    // Starts as TRUE so that the depth panel is blanked only when ISEN is read and is false; if
    // ISEN can't be read, the depth is still drawn.
    BOOLEAN bSonar = TRUE;
    if (fcid == FCID("IDEP") && H_DATABASE_bFetchBoolean(FCID("ISEN"), &bSonar, nullptr, nullptr) && !bSonar) {
      vFilled(pBitmap, COLOR_BACKGROUND, x, y, PANEL_W, PANEL_H);
    } else if (bDigitsPanel(fcid)) {
      T_INFO_nDrawDigitsInfoBox(pBitmap, PANEL_W, PANEL_H, x, y, fcid, f44x76_font_def_ptr, std_16x17_font_def_ptr,
                                f21x38_font_def_ptr, DONT_FORCE, IBS_WHITE_BAR, INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
    } else {
      // The BTTG panel takes a slightly smaller digit font than the others. The test is on the
      // panel's item, not on the item it shows.
      T_INFO_nDrawInfoBox(pBitmap, PANEL_W, PANEL_H, x, y, fcid,
                          fcidPanel == FCID("BTTG") ? f40x71_font_def_ptr : f44x76_font_def_ptr,
                          std_16x17_font_def_ptr, IBS_WHITE_BAR, INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
    }
  } else if (attrs.DataType == D_POINTER && v.vpPointer != nullptr) {
    // BPOS is drawn here and its stored pointer is never called, but it must still be non-null to
    // get this far.
    if (fcidPanel == FCID("BPOS")) {
      if (!bExists(FCID("ILTD"))) return;
      T_INFO_vDrawInfoBar(pBitmap, PANEL_W, PANEL_H, x, y, IBS_WHITE_BAR);
      // The latitude's baseline at y + 63 lies above the longitude's at y + 34. The centre is x +
      // 97, as 193 / 2 gives 96.
      vPosition(pBitmap, x + PANEL_W / 2 + 1, y + 63, y + 34, f15x21_font_def_ptr, COLOR_TEXT, nLang);
    } else {
      POINT pt{x, y};
      // The cast is unchecked, so whatever stores a D_POINTER panel item must store a function of
      // exactly this signature.
      reinterpret_cast<INFO_RENDER_FUNCTION *>(v.vpPointer)(pBitmap, &pt, VIBD_DOWN, nLang);
    }
  }
}

}  // namespace

// Draws nothing, not even the frame, while both INIP and IPNO are zero. The 94 rows split into the
// lower value (0 to 45), the divider (46 and 47) and the upper value (48 to 93). The frame goes
// first because the two values are drawn with IBS_NONE on top of it.
void vRenderDualInfoBox2(BITMAP *pBitmap, POINT *ppt, U32 nLang, FOURCHARID fcidUpper, FOURCHARID fcidLower) {
  if (pBitmap == nullptr || ppt == nullptr) return;
  if (!T_INFO_bFCIDNonZero(FCID("INIP")) && !T_INFO_bFCIDNonZero(FCID("IPNO"))) return;
  const S32 x = ppt->x, y = ppt->y;
  T_INFO_vDrawInfoBar(pBitmap, BOX_W, BOX_H, x, y, eBoxStyle());
  vFilled(pBitmap, COLOR_PANEL, x + 4, y + 46, 148, 2);
  T_INFO_nDrawInfoBox(pBitmap, BOX_W, 46, x, y + 48, fcidUpper, f18x32_font_def_ptr, std_11x14_font_def_ptr, IBS_NONE,
                      JUSTIFY_LEFT, nLang);
  T_INFO_nDrawInfoBox(pBitmap, BOX_W, 46, x, y, fcidLower, f18x32_font_def_ptr, std_11x14_font_def_ptr, IBS_NONE,
                      JUSTIFY_LEFT, nLang);
}

void IBRF_vRenderTimeToGoOverSpeedInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang) {
  // Contour mode swaps only the upper item; the speed below stays the same.
  vRenderDualInfoBox2(pBitmap, ppt, nLang, bContourMode() ? FCID("IETM") : FCID("ITTG"), FCID("ISPD"));
}

void IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang) {
  vRenderDualInfoBox2(pBitmap, ppt, nLang, FCID("IXTE"), bContourMode() ? FCID("IDST") : FCID("IDTG"));
}

void IBRF_vRenderTimeDateInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 /*nLang*/) {
  time_t t = 0;
  // The time is fetched before the frame is drawn, so an unknown time leaves the whole box out
  // rather than an empty one.
  if (pBitmap == nullptr || ppt == nullptr || !bValidTime(&t)) return;
  char acTime[32] = {}, acDate[32] = {};
  T_INFO_vFormatTime(t, TRUE, TRUE, acTime, acDate, nullptr);
  const S32 x = ppt->x, y = ppt->y;
  T_INFO_vDrawInfoBar(pBitmap, BOX_W, BOX_H, x, y, eBoxStyle());
  vFilled(pBitmap, COLOR_PANEL, x + 18, y + 46, 120, 2);
  vCentred(pBitmap, u32TextEntry(), x + BOX_W / 2, y + 63, std_16x17_font_def_ptr, acTime);
  vCentred(pBitmap, u32TextEntry(), x + BOX_W / 2, y + 15, std_16x17_font_def_ptr, acDate);
}

void IBRF_vRenderTimeOnlyInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang) {
  time_t t = 0;
  if (pBitmap == nullptr || ppt == nullptr || !bValidTime(&t)) return;
  char acTime[32] = {}, acDate[32] = {};
  T_INFO_vFormatTime(t, FALSE, FALSE, acTime, acDate, nullptr);
  const S32 x = ppt->x, y = ppt->y;
  T_INFO_vDrawInfoBar(pBitmap, BOX_W, BOX_H, x, y, eBoxStyle());
  // Right-aligns the digits to the box edge: a text 150 pixels wide starts at x + 6. One wider
  // than 156 would start left of the box.
  POINT pt{x + BOX_W - static_cast<S32>(G_STRING_u32GetWidth(f31x57_font_def_ptr, pb(acTime))), y + 4};
  G_STRING_vPut(pBitmap, cColor(u32TextEntry()), &pt, f31x57_font_def_ptr, pb(acTime));
  // A language out of range, or one without a text, falls back to entry 0. The range test must
  // come first, as it guards the table access.
  const char *pcLabel = NAV_Box_Time[nLang < NUMBER_OF_LANGUAGES && NAV_Box_Time[nLang] != nullptr ? nLang : 0];
  // Subtracting the core height puts the top of the label 2 pixels under the box's top edge,
  // whatever the font's size.
  pt = POINT{x + 2, y + 92 - static_cast<S32>(G_FONTS_u32GetCoreHeight(std_16x17_font_def_ptr))};
  G_STRING_vPut(pBitmap, cColor(u32TextEntry()), &pt, std_16x17_font_def_ptr, pb(pcLabel));
}

void IBRF_vRenderPositionInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang) {
  if (pBitmap == nullptr || ppt == nullptr || !bExists(FCID("ILTD"))) return;
  const S32 x = ppt->x, y = ppt->y;
  T_INFO_vDrawInfoBar(pBitmap, BOX_W, BOX_H, x, y, eBoxStyle());
  // The longitude's baseline is set from the font height, so a taller font moves it further below
  // the latitude at y + 51.
  vPosition(pBitmap, x + BOX_W / 2, y + 51,
            y + 43 - static_cast<S32>(G_FONTS_u32GetHeight(std_11x14_font_def_ptr)), std_11x14_font_def_ptr,
            u32TextEntry(), nLang);
}

// Draws four panels from the top down, fcidSelection[0] being the topmost. Only pt->x is read;
// pt->y is overwritten after each panel and ends at -119, so a caller must set the point again
// before using it for another column.
void T_NAV_INFOBOX_vDrawInfoLayerDown(BITMAP *pBitmap, POINT *pt, const FOURCHARID fcidSelection[4]) {
  if (pBitmap == nullptr || pt == nullptr || fcidSelection == nullptr) return;
  const U32 nLang = static_cast<U32>(nCurrentLanguage());
  const S32 x = pt->x;
  for (int n = 0; n < 4; ++n) {
    const S32 y = PANEL_TOP_Y - PANEL_STEP * n;
    vPanel(pBitmap, fcidSelection[n], x, y, nLang);
    // The vertical bar starts one row below the panel and is a full step high, so the bars of
    // successive panels join without a gap: rows 360 to 479, then 240 to 359, down to row 0.
    vFilled(pBitmap, COLOR_TEXT, x + PANEL_W, y - 1, 3, PANEL_STEP);
    vFilled(pBitmap, COLOR_BACKGROUND, x + PANEL_W + 3, y - 1, 1, PANEL_STEP);
    if (n == 0) vFilled(pBitmap, COLOR_BACKGROUND, x, 479, PANEL_W, 1);
    vFilled(pBitmap, COLOR_BACKGROUND, x, y + PANEL_H, 4, 2);
    // The separator's three pieces, 4 + 185 + 4, add up to the panel width of 193.
    vFilled(pBitmap, COLOR_PANEL, x + 4, y + PANEL_H, 185, 2);
    vFilled(pBitmap, COLOR_BACKGROUND, x + 189, y + PANEL_H, 4, 2);
    pt->y = y - PANEL_STEP;
  }
  // The last panel starts at y = 1, so row 0 is filled separately.
  vFilled(pBitmap, COLOR_BACKGROUND, x, 0, PANEL_W, 1);
}

void T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews(BITMAP *pBitmap) {
  if (pBitmap == nullptr) return;
  static constexpr FOURCHARID kColumn1[4] = {FCID("BDEP"), FCID("BTTG"), FCID("BPOS"), FCID("BSPD")};
  static constexpr FOURCHARID kColumn2[4] = {FCID("BXTE"), FCID("BHDG"), FCID("BBRG"), FCID("BDTG")};
  static constexpr FOURCHARID kSingle[4] = {FCID("BDEP"), FCID("BHDG"), FCID("BPOS"), FCID("BSPD")};
  POINT pt{0, PANEL_TOP_Y};
  // With a destination or an active hold-fix there are two columns and the waypoint bar; otherwise
  // one column, where BHDG takes the place of BTTG.
  if (T_INFO_bFCIDNonZero(FCID("INIP")) || T_KORVEL_bIsHoldfixActive()) {
    T_NAV_INFOBOX_vDrawInfoLayerDown(pBitmap, &pt, kColumn1);
    // 196 is the panel width plus the 3-pixel bar, so the second column covers the first one's
    // last background pixel column. It must therefore be drawn after it. The indicator bar at 392
    // follows the same step.
    pt = POINT{196, PANEL_TOP_Y};
    T_NAV_INFOBOX_vDrawInfoLayerDown(pBitmap, &pt, kColumn2);
    pt = POINT{392, 0};
    T_INFO_vDrawInfoLayer_WaypointIndicatorBar(pBitmap, &pt);
  } else {
    T_NAV_INFOBOX_vDrawInfoLayerDown(pBitmap, &pt, kSingle);
  }
}

// Leaves an empty string when there is nothing to steer to. pacStr must hold at least NAME_LIMIT
// characters. *pu8WayPtIcon is written only when a waypoint is found, so the caller must give it a
// starting value.
void T_NAV_INFOBOX_vGetKorvelActiveStr(char *pacStr, U8 *pu8WayPtIcon, BOOLEAN bFinal) {
  if (pacStr == nullptr) return;
  pacStr[0] = '\0';
  U32 u32Waypoint = NO_WAYPOINT;
  if (T_INFO_bFCIDNonZero(FCID("INIP"))) {
    if (bFinal) {
      const ROUTE *pRoute = T_NAV_pGetCurrentRoute();
      // The count is checked at both ends before it is used as an index: 5 points read
      // anWaypoint[4], while an empty or oversized route leaves NO_WAYPOINT and so an empty name.
      if (pRoute != nullptr && pRoute->nCount > 0 && pRoute->nCount <= NAV_ROUTE_POINTS)
        u32Waypoint = pRoute->anWaypoint[pRoute->nCount - 1];
    } else if (!bFetchU32(FCID("IDWP"), &u32Waypoint)) {
      u32Waypoint = NO_WAYPOINT;
    }
  } else {
    // If the mode can't be read, it normally stays 0, which matches no branch and leaves the
    // string empty.
    U32 u32Mode = 0;
    bFetchU32(FCID("IPMD"), &u32Mode);
    if (u32Mode == 1 || u32Mode == 2 || u32Mode == KORVEL_CONTOUR_MODE)
      T_KORVEL_vGetActiveStr(pacStr);
    else if (u32Mode == 3)
      u32Waypoint = T_KORVEL_u16GetHoldfixIndex();
  }
  // The modes that take their text from T_KORVEL_vGetActiveStr also leave here, with the text
  // already in pacStr and the icon untouched. A hold-fix index of 0xFFFF ends here too.
  if (u32Waypoint == NO_WAYPOINT) return;
  T_NAV_vCopyWaypointName(u32Waypoint, pacStr, NAME_LIMIT);
  if (pu8WayPtIcon != nullptr) *pu8WayPtIcon = T_NAV_u8GetWaypointIcon(u32Waypoint);
}
