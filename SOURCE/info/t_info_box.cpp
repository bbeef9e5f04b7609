// Data boxes and the backgrounds of every box, bar and label strip of the info
// overlays, and the waypoint indicator bar. Drawn in the view task's thread.
#include <algorithm>
#include <cmath>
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
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "view/u_view.h"
#include "info/t_info.h"
#include "t_info_private.h"
#include "texts/text_tables.h"

namespace {

// Draws info boxes from database items. T_INFO_nInfoStrings yields the value, units and widths;
// s_nDrawDigitsBox picks colours, replaces values with dashes where the autopilot makes them
// meaningless, has T_INFO_vDrawInfoBar paint the background, and then puts value, units, title and
// icons on top. Positions are bottom-left corners with y growing upwards, and in the boxes a
// negative coordinate counts from the right or top edge. Box functions return the width used, or 0
// when nothing was drawn. Blink phase, propeller frame and alpha come from the info task at each
// draw.
constexpr FOURCHARID FCID_INVL = FCID("INVL");
constexpr FOURCHARID FCID_MOBX = FCID("MOBX");
constexpr FOURCHARID FCID_MOBY = FCID("MOBY");
constexpr FOURCHARID FCID_MOBT = FCID("MOBT");
constexpr FOURCHARID FCID_IXTE = FCID("IXTE");
constexpr FOURCHARID FCID_IVMG = FCID("IVMG");
constexpr FOURCHARID FCID_IDTG = FCID("IDTG");
constexpr FOURCHARID FCID_IDST = FCID("IDST");
constexpr FOURCHARID FCID_ITTG = FCID("ITTG");
constexpr FOURCHARID FCID_ISOG = FCID("ISOG");
constexpr FOURCHARID FCID_ISPD = FCID("ISPD");
constexpr FOURCHARID FCID_IPUF = FCID("IPUF");
constexpr FOURCHARID FCID_IPMD = FCID("IPMD");
constexpr const char *kDashes = "---";

// ---- The propeller frames of the speed box -----------------------------------------

constexpr S32 PROP_SIZE = 24;
// Two pixels share a byte: 24 * 24 / 2 = 288 bytes a frame.
constexpr U32 PROP_BYTES = PROP_SIZE * PROP_SIZE / 2;
constexpr U8 PROP_TRANSPARENT = 15;

// Computes the three propeller pictures once, at construction. Each icon points into the pixel
// array of the same object, so an instance must not be copied or moved; s_apPropIcons keeps a
// single static one.
struct PROP_FRAMES {
  U8 au8Pixels[3][PROP_BYTES];
  ICON aIcons[3];
  PROP_FRAMES() {
    // Three blades and a hub in black, each frame turned on by 40 degrees.
    for (int k = 0; k < 3; ++k) {
      for (int row = 0; row < PROP_SIZE; ++row) {
        for (int col = 0; col < PROP_SIZE; ++col) {
          // The centre lies between pixels 11 and 12, which keeps the picture symmetric. Rows
          // count downwards, so the vertical distance is reversed.
          const double dx = col - 11.5, dy = 11.5 - row;
          const double r = std::sqrt(dx * dx + dy * dy);
          // Three steps of 40 degrees make the 120 degrees between two blades, so going from the
          // last frame back to the first looks like one more equal step.
          double a = std::atan2(dy, dx) * 180.0 / M_PI - 40.0 * k;
          // fmod keeps the sign of its argument, so 720 is added first. The lowest angle, -180 -
          // 80 = -260, becomes 460 and then 100.
          a = std::fmod(a + 720.0, 120.0);
          // A blade covers 22 degrees on either side of its axis: below 22, or above 98 after the
          // wrap at 120. It starts at radius 2, inside the hub of radius 3, so no gap shows
          // between them.
          const bool bBlade = r <= 11.5 && (a < 22.0 || a > 98.0) && r >= 2.0;
          const bool bHub = r <= 3.0;
          const U8 u8Index = (bBlade || bHub) ? 0 : PROP_TRANSPARENT;
          U8 &b = au8Pixels[k][(row * PROP_SIZE + col) / 2];
          // Even columns fill the high half of the byte and odd ones the low half; each write
          // leaves the neighbour's half alone.
          b = (col % 2 == 0) ? static_cast<U8>((b & 0x0F) | (u8Index << 4)) : static_cast<U8>((b & 0xF0) | u8Index);
        }
      }
      aIcons[k] = ICON{au8Pixels[k], &PROP_TRANSPARENT, PROP_SIZE, PROP_SIZE, ICON_TRANSPARENT_COLOR, PROP_BYTES, 1};
    }
  }
};

// The pictures are built on the first call. A frame number outside 0 to 2 gives frame 0.
const ICON *s_apPropIcons(S32 k) {
  static const PROP_FRAMES s_frames;
  return &s_frames.aIcons[(k >= 0 && k < 3) ? k : 0];
}

// ---- Small helpers ---------------------------------------------------------------------

void s_vFilled(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h) {
  // The sizes are cast to unsigned below, where a negative one would turn into a huge box.
  if (w <= 0 || h <= 0) return;
  POINT pt{x, y};
  G_BOX_vDrawFilled(pBitmap, info::Color(u32Entry), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

// The point is handed through to G_STRING_vPut. s_nDrawDigitsBox relies on it standing at the end
// of the text afterwards, to continue with the tenths and the units.
void s_vText(BITMAP *pBitmap, U32 u32Entry, POINT *ppt, const FONT_DEF *pFont, const char *pc) {
  if (pFont == nullptr || pc == nullptr) return;
  G_STRING_vPut(pBitmap, info::Color(u32Entry), ppt, pFont, info::Bytes(pc));
}

void s_vIcon(BITMAP *pBitmap, const ICON *pIcon, S32 x, S32 y) {
  if (pIcon == nullptr) return;
  POINT pt{x, y};
  G_ICON_vPut(pBitmap, pIcon, &pt);
}

// A missing icon measures 0, so layouts can add it up without testing; s_vIcon likewise draws
// nothing for it.
S32 s_nIconWidth(const ICON *pIcon) { return pIcon != nullptr ? static_cast<S32>(G_ICON_u32GetWidth(pIcon)) : 0; }
S32 s_nIconHeight(const ICON *pIcon) { return pIcon != nullptr ? static_cast<S32>(G_ICON_u32GetHeight(pIcon)) : 0; }

constexpr U32 FRAME_RADIUS = 5, INNER_FRAME_RADIUS = 3;  // the outer outline; the inner two and the interior
// Three outline pixels on each side, so this must change together with the number of outlines in
// s_vFramed.
constexpr S32 FRAME_INTERIOR_INSET = 6;
constexpr S32 FRAME_PADDING = 12;  // a framed box's width beyond its text                   // the interior's size
                                   // short of the box's, both sides together

constexpr U32 BAR_RADIUS = 10;  // the rounded bar styles

// The three outlines and the interior of the framed styles.
void s_vFramed(BITMAP *pBitmap, S32 w, S32 h, S32 x, S32 y, U32 u32Outline, U32 u32Fill, bool bAlpha) {
  // Draws three nested outlines, each one pixel further in and two pixels smaller, then the
  // interior. A box 60 wide has outlines of 60, 58 and 56 and an interior of 54, starting 3 pixels
  // in.
  POINT pt{x, y};
  const COLOR cOutline = info::Color(u32Outline);
  G_BOX_vDrawRounded(pBitmap, cOutline, &pt, static_cast<U32>(w), static_cast<U32>(h), FRAME_RADIUS);
  for (int step = 1; step <= 2; ++step) {
    ++pt.x;
    ++pt.y;
    const S32 w2 = w - 2 * step, h2 = h - 2 * step;
    // Boxes too small for a further outline end here, before the unsigned cast; the interior has
    // the same guard.
    if (w2 <= 0 || h2 <= 0) return;
    G_BOX_vDrawRounded(pBitmap, cOutline, &pt, static_cast<U32>(w2), static_cast<U32>(h2), INNER_FRAME_RADIUS);
  }
  ++pt.x;
  ++pt.y;
  if (w - FRAME_INTERIOR_INSET <= 0 || h - FRAME_INTERIOR_INSET <= 0) return;
  // Only the interior is blended with what lies beneath; the outlines stay opaque.
  if (bAlpha) {
    G_BOX_vDrawRoundedFilledAlpha(pBitmap, info::Color(u32Fill), &pt, static_cast<U32>(w - FRAME_INTERIOR_INSET),
                                  static_cast<U32>(h - FRAME_INTERIOR_INSET), INNER_FRAME_RADIUS, T_INFO_u8Alpha());
  } else {
    G_BOX_vDrawRoundedFilled(pBitmap, info::Color(u32Fill), &pt, static_cast<U32>(w - FRAME_INTERIOR_INSET),
                             static_cast<U32>(h - FRAME_INTERIOR_INSET), INNER_FRAME_RADIUS);
  }
}

// The title of a live item; the second text once a network link was found.
const char *const *s_ppcTitle(FOURCHARID fcid) {
  // ppcLinked is null for items whose title does not depend on the SFEF flag.
  struct TITLE {
    FOURCHARID fcid;
    const char **ppcTitle;
    const char **ppcLinked;
  };
  static const TITLE s_aTitles[] = {
      {FCID("IHDC"), INFO_Heading, nullptr},      {FCID("ISPD"), INFO_Speed, nullptr},
      {FCID("IXTE"), INFO_XTE, nullptr},          {FCID("IHDG"), INFO_COG, nullptr},
      {FCID("IVMG"), INFO_VMG, nullptr},          {FCID("ISOG"), INFO_SOG, nullptr},
      {FCID("IBRG"), INFO_Bearing, nullptr},      {FCID("IDTG"), INFO_DTG, nullptr},
      {FCID("ITTG"), INFO_TTG, nullptr},          {FCID("IPTH"), INFO_Pitch, nullptr},
      {FCID("IROL"), INFO_Roll, nullptr},         {FCID("ITMO"), INFO_Time, nullptr},
      {FCID("IDEP"), INFO_Depth, nullptr},        {FCID("ITMP"), INFO_Temp, INFO_Temp_1},
      {FCID("ITMT"), INFO_Temp, INFO_Temp_1},     {FCID("IRTP"), INFO_R_Temp, INFO_Temp_3},
      {FCID("IDER"), INFO_R_Depth, nullptr},      {FCID("ITMS"), INFO_Aux_Temp, INFO_Temp_2},
      {FCID("IRTS"), INFO_R_A_Temp, INFO_Temp_4}, {FCID("IVLT"), INFO_VLT, nullptr},
      {FCID("IDST"), INFO_DIST, nullptr},         {FCID("ITAW"), INFO_Timer, nullptr},
      {FCID("ISTW"), INFO_STW, nullptr},
  };
  for (const TITLE &t : s_aTitles) {
    if (t.fcid != fcid) continue;
    if (t.ppcLinked != nullptr) {
      BOOLEAN bLinked = FALSE;
      // The flag is read at each lookup, so the title changes with the next redraw. If it cannot
      // be read, the plain title is used.
      if (H_DATABASE_bFetchBoolean(FCID("SFEF"), &bLinked, nullptr, nullptr) && bLinked) return t.ppcLinked;
    }
    return t.ppcTitle;
  }
  return nullptr;
}

bool s_bIsTrue(FOURCHARID fcid) {
  // An item that cannot be read counts as false.
  U32 u32 = 0;
  return info::ReadU32(fcid, &u32) && u32 != 0;
}

// The propeller and cruise icons of a speed box while the autopilot navigates.
void T_INFO_vDisplayKorvelSpeedBoxIcons(BITMAP *pBitmap, S32 tx, S32 ty) {
  U32 m = KORVEL_MANUAL_MODE;
  if (!info::ReadU32(FCID_IPMD, &m)) m = KORVEL_MANUAL_MODE;
  const ICON *pProp = nullptr;
  // With IPRP set the propeller is drawn in both blink phases and turns with the info task's
  // frame. At speed 0, also the result of a failed fetch, the shared frame is set back to 0 so
  // that it stands still.
  if (s_bIsTrue(FCID("IPRP"))) {
    float fSpeed = 0;
    H_DATABASE_bFetchFloat(FCID("IPPT"), &fSpeed, nullptr, nullptr);
    if (fSpeed == 0.0f) T_INFO_vSetPropIconId(0);
    pProp = s_apPropIcons(T_INFO_nPropIconId());
  } else {
    S32 s32Heading = 0;
    const bool bHeadingHold = info::ReadS32(FCID("IPAH"), &s32Heading) && s32Heading > 0;
    // Without IPRP, an engaged mode, a heading hold, IPCA or IPRA shows a still propeller that
    // blinks. With none of them there is no propeller.
    if (m != KORVEL_MANUAL_MODE || bHeadingHold || s_bIsTrue(FCID("IPCA")) || s_bIsTrue(FCID("IPRA"))) {
      T_INFO_vSetPropIconId(0);
      if (T_INFO_bBlinkState()) pProp = s_apPropIcons(0);
    }
  }
  constexpr S32 PROP_GAP = 4;  // below the text, and again in manual mode
  constexpr S32 CRUISE_ICON_GAP = 5;
  // Since y grows upwards, subtracting puts the icons below the title: from a title at 100 they
  // start at 72, or at 68 in manual mode.
  S32 py = ty - PROP_SIZE - PROP_GAP;
  if (m == KORVEL_MANUAL_MODE) py -= PROP_GAP;
  s_vIcon(pBitmap, pProp, tx, py);
  // The place beside the propeller is kept even in the phase where the propeller is blinked off,
  // so this icon does not jump.
  if (s_bIsTrue(FCID("IPCA"))) s_vIcon(pBitmap, &Korvel_Cruise_icon, tx + PROP_SIZE + CRUISE_ICON_GAP, py);
}

// A digits box, from its bottom-left corner.
constexpr S32 BOX_INSET = 4;                // the value from the box's edges, the title from its left
constexpr S32 TITLE_TOP_MARGIN = 2;         // the title's and the top units' core below the box's top
constexpr S32 TICK_MIN_BOX_WIDTH = 155;     // narrower boxes have no tick
constexpr S32 TICK_DX = 8, TICK_WIDTH = 2;  // the tick, left of the units
constexpr S32 UNITS_RIGHT_MARGIN = 2;
constexpr S32 UNITS_AFTER_VALUE = 2;  // the units after the value, when they are not at the top
constexpr S32 LOW_TITLE_DX = 106;     // the title right of a left-justified value

// Shared body of the normal and the white-text boxes. White text also turns off the dark-view
// colours, the dashes tied to the autopilot, the special case for INVL and the speed icons.
// Returns the width drawn so that a caller can place the next box, or 0 if there is no bitmap or
// no text for the item.
S32 s_nDrawDigitsBox(BITMAP *pBitmap, S32 nMinWidth, S32 nHeight, S32 x, S32 y, FOURCHARID fcid,
                     const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont, const FONT_DEF *pTenthsFont,
                     DIGITS_FORMAT eForceFormat, INFO_BOX_STYLE eBoxStyle, INFO_JUSTIFICATION eJustification, U32 nLang,
                     bool bWhiteText) {
  if (pBitmap == nullptr) return 0;
  U32 u32Text = INFO_COLOR_FOREGROUND, u32Tick = INFO_COLOR_LIGHT;
  bool bPilot = false;
  U32 m = 0;
  if (bWhiteText) {
    u32Text = INFO_COLOR_WHITE;
  } else {
    // In dark views the text turns white and the tick grey; the three MOB items keep the
    // foreground colour.
    if (fcid != FCID_MOBT && fcid != FCID_MOBX && fcid != FCID_MOBY && info::DarkView()) {
      u32Text = INFO_COLOR_WHITE;
      u32Tick = INFO_COLOR_GREY;
    }
    bPilot = s_bIsTrue(FCID_IPUF);
    if (bPilot && !info::ReadU32(FCID_IPMD, &m)) m = KORVEL_MANUAL_MODE;
  }
  U32 u32Format = eForceFormat;
  // A format given by the caller wins over the SFMT setting, and if that cannot be read the format
  // stays DONT_FORCE.
  if (eForceFormat == DONT_FORCE && !info::ReadU32(FCID("SFMT"), &u32Format)) u32Format = DONT_FORCE;
  const DIGITS_FORMAT f = static_cast<DIGITS_FORMAT>(u32Format);
  // Making the two fonts equal also sends the value through the undivided drawing path further
  // down.
  if (f == LARGE_TENTHS) pTenthsFont = pValueFont;

  char acValue[INFO_VALUE_STRING_SIZE] = {};
  const char *pcUnits = "";
  BOOLEAN bValid = FALSE;
  S32 vw = 0, uw = 0;
  bool bDashes = false;
  // INVL is drawn as dashes without asking for a value, and is marked valid so that the dashes do
  // not blink.
  if (!bWhiteText && fcid == FCID_INVL) {
    bDashes = true;
    bValid = TRUE;
  } else if (T_INFO_nInfoStrings(acValue, &pcUnits, &bValid, nMinWidth, fcid, pValueFont, pUnitsFont, pTenthsFont, f,
                                 nLang, INFO_VALUE_STRING_SIZE, &vw, &uw) == 0) {
    return 0;
  }
  const bool bXteOrVmg = fcid == FCID_IXTE || fcid == FCID_IVMG;
  if (bXteOrVmg && s_bIsTrue(FCID("SNCM")) && s_bIsTrue(FCID("CCNC"))) bDashes = true;
  if (bPilot) {
    const bool bPaused = T_KORVEL_bIsNavigationPaused() != 0;
    // The route items turn to dashes in holdfix mode or while navigation is paused. Contour mode
    // has its own rule: ITTG is dashed throughout and IXTE only while paused, so IDTG keeps its
    // value there even during a pause.
    const bool bRouteItem =
        fcid == FCID_IXTE || fcid == FCID_IDTG || fcid == FCID_IDST || fcid == FCID_ITTG || fcid == FCID_IVMG;
    if (fcid == FCID_IXTE && bPaused) bDashes = true;
    if (m == KORVEL_CONTOUR_MODE && fcid == FCID_ITTG) bDashes = true;
    if (m != KORVEL_CONTOUR_MODE && (m == KORVEL_HOLDFIX_MODE || bPaused) && bRouteItem) bDashes = true;
  }
  if (bDashes) {
    std::snprintf(acValue, sizeof acValue, "%s", kDashes);
    pcUnits = "";
    // The widths were measured for the real value, so the dashes are measured again and the units
    // no longer take room.
    vw = static_cast<S32>(G_STRING_u32GetWidth(pValueFont, info::Bytes(acValue)));
    uw = 0;
  }
  if (pcUnits == nullptr) pcUnits = "";
  const bool bUnits = pcUnits[0] != '\0';
  // Value and units are not added together, because by default the units sit in the row above the
  // value. With units 20, value 50 and a minimum of 40 the box is 50 wide.
  S32 Wb = bDashes ? std::max({vw, BOX_INSET, nMinWidth}) : std::max({uw + BOX_INSET, vw, nMinWidth});

  // Negative positions count from the far edge: -100 on a bitmap 640 wide becomes 540.
  if (x < 0) x += pBitmap->pixels_wide;
  if (y < 0) y += pBitmap->pixels_high;
  T_INFO_vDrawInfoBar(pBitmap, Wb, nHeight, x, y, eBoxStyle);
  // An invalid value shows every other second; its background stays.
  if (!bValid && !T_INFO_bBlinkState()) return Wb;

  const S32 c = static_cast<S32>(G_FONTS_u32GetCoreHeight(pUnitsFont));
  // Bottom of the title row: a box 60 high at y 0 with a core height of 14 puts it at 44.
  const S32 t = y + nHeight - TITLE_TOP_MARGIN - c;
  // By default the value ends at the box's right edge.
  POINT value{x + Wb - vw, y + BOX_INSET};
  bool bUnitsAtTop = true, bTick = false;
  switch (eJustification) {
    case INSTRUMENTATION_JUSTIFY_RIGHT_NO_TICK:
      break;
    case JUSTIFY_LEFT:
      // Here the value starts at the left with its units straight after it, and the title goes low
      // on the right instead of to the top.
      value = POINT{x + BOX_INSET, y + BOX_INSET};
      bUnitsAtTop = false;
      break;
    case INSTRUMENTATION_JUSTIFY_LEFT:
      // Moves the value left to clear the units' column. In a box 120 wide with value 50 and units
      // 20 it runs from 46 to 96, and the units start at 98.
      value = bUnits ? POINT{x + Wb - vw - uw - BOX_INSET, y + BOX_INSET} : POINT{x + Wb - vw, y + BOX_INSET};
      break;
    default:
      bTick = true;
      break;
  }

  // The value, its decimal digit in the tenths font.
  if (pTenthsFont == pValueFont || std::strchr(acValue, '.') == nullptr) {
    s_vText(pBitmap, u32Text, &value, pValueFont, acValue);
  } else {
    char acInteger[INFO_VALUE_STRING_SIZE] = {};
    char *pcTenths = nullptr;
    T_INFO_pSplitTenths(acValue, acInteger, &pcTenths, TRUE);
    // Both parts use the same point: the tenths begin where the integer part ended.
    s_vText(pBitmap, u32Text, &value, pValueFont, acInteger);
    s_vText(pBitmap, u32Text, &value, pTenthsFont, pcTenths);
  }

  POINT title{x + BOX_INSET, t};
  if (bUnitsAtTop) {
    if (bUnits) {
      // In narrow boxes the tick is left out; the units are drawn either way.
      if (bTick && Wb > TICK_MIN_BOX_WIDTH) {
        POINT tick{x + Wb - uw - TICK_DX, t};
        G_BOX_vDraw(pBitmap, info::Color(u32Tick), &tick, TICK_WIDTH, static_cast<U32>(c + TITLE_TOP_MARGIN));
      }
      POINT units{x + Wb - uw - UNITS_RIGHT_MARGIN, t};
      s_vText(pBitmap, u32Text, &units, pUnitsFont, pcUnits);
    }
  } else {
    if (bUnits) {
      // value.x is now the end of the drawn value, not its start.
      POINT units{value.x + UNITS_AFTER_VALUE, value.y + UNITS_AFTER_VALUE};
      s_vText(pBitmap, u32Text, &units, pUnitsFont, pcUnits);
    }
    // A title too wide for its usual place moves left so that it ends inside the box.
    S32 tx = x + LOW_TITLE_DX;
    if (const char *const *ppcTitle = s_ppcTitle(fcid)) {
      // The 2 added pixels match the shift that T_INFO_vDrawInfoBoxTitle applies with this font.
      const S32 tw = static_cast<S32>(G_STRING_u32GetWidth(pUnitsFont, info::Bytes(info::Text(ppcTitle, nLang)))) +
                     (pUnitsFont == std_11x14_font_def_ptr ? 2 : 0);
      // With the box at 0, 150 wide, and a title of 60, the usual 106 gives way to 150 - 4 - 60 =
      // 86. The left inset is applied last and so wins when the title is wider than the box.
      tx = std::max(x + BOX_INSET, std::min(tx, x + Wb - BOX_INSET - tw));
    }
    title = POINT{tx, t};
  }
  // Kept because drawing the title may shift the point, while the speed icons line up with the
  // position before that shift.
  const POINT titleAt = title;
  T_INFO_vDrawInfoBoxTitle(pBitmap, &title, fcid, pUnitsFont, nLang);

  // The icons need both the autopilot flag and the navigation setting, and appear only in the two
  // speed boxes.
  if (!bWhiteText && (fcid == FCID_ISOG || fcid == FCID_ISPD) && s_bIsTrue(FCID_IPUF) &&
      U_NAV_KORVEL_bIsKorvelNavigationEnabled()) {
    T_INFO_vDisplayKorvelSpeedBoxIcons(pBitmap, titleAt.x, titleAt.y);
  }
  return Wb;
}

void s_vDrawTextIn(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, const char *(*pString)[22], const FONT_DEF *pFont,
                   U32 nLang) {
  if (pBitmap == nullptr || pString == nullptr) return;
  POINT pt{x, y};
  s_vText(pBitmap, u32Entry, &pt, pFont, info::Text(*pString, nLang));
}

}  // namespace

// True where the overlays lie on a radar or 360 view; the text functions choose white for it.
bool info::DarkView(void) { return T_RADAR_bIsMyRadarInfoView(UNKNOWN_VIEW) || T_INFO_bIsMssView(); }

void T_INFO_vDrawInfoBar(BITMAP *pBitmap, S32 nBoxWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                         INFO_BOX_STYLE eBoxStyle) {
  if (pBitmap == nullptr) return;
  // Repeated here because outside callers and the waypoint bar reach this function without the
  // conversion in s_nDrawDigitsBox, for which it then changes nothing.
  if (nXPosition < 0) nXPosition += pBitmap->pixels_wide;
  if (nYPosition < 0) nYPosition += pBitmap->pixels_high;
  if (nBoxWidth <= 0 || nHeight <= 0) return;
  POINT pt{nXPosition, nYPosition};
  const U32 w = static_cast<U32>(nBoxWidth), h = static_cast<U32>(nHeight);
  const bool bMss = T_INFO_bIsMssView() != 0;
  switch (eBoxStyle) {
    case IBS_GRAY_ROUNDED_BORDER:
      // On the 360 views the frame takes the background colour and the interior the foreground
      // colour, the reverse of a normal filled box.
      s_vFramed(pBitmap, nBoxWidth, nHeight, pt.x, pt.y, bMss ? INFO_COLOR_BACKGROUND : INFO_COLOR_DARK,
                bMss ? INFO_COLOR_FOREGROUND : INFO_COLOR_BACKGROUND, false);
      break;
    case IBS_RED_ROUNDED_BORDER:
      s_vFramed(pBitmap, nBoxWidth, nHeight, pt.x, pt.y, INFO_COLOR_RED, INFO_COLOR_BACKGROUND, false);
      break;
    case IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER:
      s_vFramed(pBitmap, nBoxWidth, nHeight, pt.x, pt.y, INFO_COLOR_DARK, INFO_COLOR_BACKGROUND, true);
      break;
    case IBS_BLACK_ROUNDED_BAR:
      // The plain black and white styles use the foreground and background entries, and the
      // background changes with the palette. The ALWAYS styles use separate black and white
      // entries, so choose between them by whether the bar should follow the palette.
      G_BOX_vDrawRoundedFilled(pBitmap, info::Color(INFO_COLOR_FOREGROUND), &pt, w, h, BAR_RADIUS);
      break;
    case IBS_ALWAYS_BLACK_ROUNDED_BAR:
      G_BOX_vDrawRoundedFilled(pBitmap, info::Color(INFO_COLOR_BLACK), &pt, w, h, BAR_RADIUS);
      break;
    case IBS_DK_GRAY_ROUNDED_BAR:
      G_BOX_vDrawRoundedFilled(pBitmap, info::Color(INFO_COLOR_DARK), &pt, w, h, BAR_RADIUS);
      break;
    case IBS_LT_GRAY_ROUNDED_BAR:
      G_BOX_vDrawRoundedFilled(pBitmap, info::Color(INFO_COLOR_LIGHT), &pt, w, h, BAR_RADIUS);
      break;
    case IBS_WHITE_ROUNDED_BAR:
      G_BOX_vDrawRoundedFilled(pBitmap, info::Color(INFO_COLOR_BACKGROUND), &pt, w, h, BAR_RADIUS);
      break;
    case IBS_ALWAYS_WHITE_ROUNDED_BAR:
      G_BOX_vDrawRoundedFilled(pBitmap, info::Color(INFO_COLOR_WHITE), &pt, w, h, BAR_RADIUS);
      break;
    case IBS_BLACK_BAR:
      G_BOX_vDrawFilled(pBitmap, info::Color(INFO_COLOR_FOREGROUND), &pt, w, h);
      break;
    case IBS_ALWAYS_BLACK_BAR:
      G_BOX_vDrawFilled(pBitmap, info::Color(INFO_COLOR_BLACK), &pt, w, h);
      break;
    case IBS_DK_GRAY_BAR:
      G_BOX_vDrawFilled(pBitmap, info::Color(INFO_COLOR_DARK), &pt, w, h);
      break;
    case IBS_LT_GRAY_BAR:
      G_BOX_vDrawFilled(pBitmap, info::Color(INFO_COLOR_LIGHT), &pt, w, h);
      break;
    case IBS_WHITE_BAR:
      G_BOX_vDrawFilled(pBitmap, info::Color(INFO_COLOR_BACKGROUND), &pt, w, h);
      break;
    case IBS_ALWAYS_WHITE_BAR:
      G_BOX_vDrawFilled(pBitmap, info::Color(INFO_COLOR_WHITE), &pt, w, h);
      break;
    case IBS_SEMITRANSPARENT_WHITE_BAR:
      // The alpha is whatever T_INFO_vSetAlpha stored last, so it must be set before these styles
      // are drawn.
      G_BOX_vDrawFilledAlpha(pBitmap, info::Color(INFO_COLOR_BACKGROUND), &pt, w, h, T_INFO_u8Alpha());
      break;
    case IBS_SEMITRANSPARENT_WHITE_ROUNDED_BAR:
      G_BOX_vDrawRoundedFilledAlpha(pBitmap, info::Color(INFO_COLOR_BACKGROUND), &pt, w, h, BAR_RADIUS,
                                    T_INFO_u8Alpha());
      break;
    default:
      // IBS_NONE, the borders without background, IBS_RED_BAR and unknown styles.
      break;
  }
}

S32 T_INFO_nDrawDigitsInfoBox(BITMAP *pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                              FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                              const FONT_DEF *pTenthsFont, DIGITS_FORMAT eForceFormat, INFO_BOX_STYLE eBoxStyle,
                              INFO_JUSTIFICATION eJustification, U32 nLang) {
  return s_nDrawDigitsBox(pBitmap, nMinWidth, nHeight, nXPosition, nYPosition, fcid, pValueFont, pUnitsFont,
                          pTenthsFont, eForceFormat, eBoxStyle, eJustification, nLang, false);
}

// The true at the end selects white text in every view, together with the exceptions that come
// with it in s_nDrawDigitsBox.
S32 T_INFO_nDrawBlackDigitsInfoBox(BITMAP *pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                                   FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                                   const FONT_DEF *pTenthsFont, DIGITS_FORMAT eForceFormat, INFO_BOX_STYLE eBoxStyle,
                                   INFO_JUSTIFICATION eJustification, U32 nLang) {
  return s_nDrawDigitsBox(pBitmap, nMinWidth, nHeight, nXPosition, nYPosition, fcid, pValueFont, pUnitsFont,
                          pTenthsFont, eForceFormat, eBoxStyle, eJustification, nLang, true);
}

S32 T_INFO_nDrawInfoBox(BITMAP *pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition, FOURCHARID fcid,
                        const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont, INFO_BOX_STYLE eBoxStyle,
                        INFO_JUSTIFICATION eJustification, U32 nLang) {
  // Passing the value font for the tenths keeps all digits the same size, whatever size SFMT asks
  // for.
  return T_INFO_nDrawDigitsInfoBox(pBitmap, nMinWidth, nHeight, nXPosition, nYPosition, fcid, pValueFont, pUnitsFont,
                                   pValueFont, DONT_FORCE, eBoxStyle, eJustification, nLang);
}

void T_INFO_vDrawInfoBoxTitle(BITMAP *pBitmap, POINT *ppt, FOURCHARID fcid, const FONT_DEF *pUnitsFont, U32 nLang) {
  if (pBitmap == nullptr || ppt == nullptr) return;
  // The caller's point is moved even if the item turns out to have no title. The text itself is
  // drawn from a copy, so this shift is the only change the caller sees.
  if (pUnitsFont == std_11x14_font_def_ptr) {
    ppt->x += 2;
    ppt->y += 1;
  }
  const char *const *ppcTitle = s_ppcTitle(fcid);
  if (ppcTitle == nullptr) return;
  POINT pt = *ppt;
  s_vText(pBitmap, info::DarkView() ? INFO_COLOR_WHITE : INFO_COLOR_FOREGROUND, &pt, pUnitsFont,
          info::Text(ppcTitle, nLang));
}

void T_INFO_vDrawText(BITMAP *pBitmap, S32 nXPosition, S32 nYPosition, const char *(*pString)[22],
                      const FONT_DEF *pFont, U32 nLang) {
  U32 u32Entry = INFO_COLOR_FOREGROUND;
  // Radar is tested first, so black wins if both tests hold. T_INFO_vDrawInfoTitleText differs
  // here by using white for radar as well.
  if (T_RADAR_bIsMyRadarInfoView(UNKNOWN_VIEW)) {
    u32Entry = INFO_COLOR_BLACK;
  } else if (T_INFO_bIsMssView()) {
    u32Entry = INFO_COLOR_WHITE;
  }
  s_vDrawTextIn(pBitmap, u32Entry, nXPosition, nYPosition, pString, pFont, nLang);
}

void T_INFO_vDrawInfoTitleText(BITMAP *pBitmap, S32 nXPosition, S32 nYPosition, const char *(*pString)[22],
                               const FONT_DEF *pFont, U32 nLang) {
  s_vDrawTextIn(pBitmap, info::DarkView() ? INFO_COLOR_WHITE : INFO_COLOR_FOREGROUND, nXPosition, nYPosition, pString,
                pFont, nLang);
}

void T_INFO_vDrawTextRight(BITMAP *pBitmap, S32 nXPosition, S32 nYPosition, const char *(*pString)[22],
                           const FONT_DEF *pFont, U32 nLang) {
  if (pString == nullptr) return;
  const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pFont, info::Bytes(info::Text(*pString, nLang))));
  // The given position is the text's right end. A text too long for the space on its left starts
  // at 0 and runs past that end.
  const S32 x = nXPosition - w;
  s_vDrawTextIn(pBitmap, INFO_COLOR_FOREGROUND, x < 0 ? 0 : x, nYPosition, pString, pFont, nLang);
}

S32 T_INFO_nMeasureDigitsInfoBox(S32 nMinWidth, FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                                 const FONT_DEF *pTenthsFont, DIGITS_FORMAT eForceFormat, INFO_BOX_STYLE eBoxStyle,
                                 U32 nLang) {
  U32 u32Format = eForceFormat;
  // The format is chosen by the same rule as in s_nDrawDigitsBox; keep the two alike, or measured
  // and drawn text will differ.
  if (eForceFormat == DONT_FORCE && !info::ReadU32(FCID("SFMT"), &u32Format)) u32Format = DONT_FORCE;
  char acValue[INFO_VALUE_STRING_SIZE] = {};
  const char *pcUnits = nullptr;
  S32 w = T_INFO_nInfoStrings(acValue, &pcUnits, nullptr, nMinWidth, fcid, pValueFont, pUnitsFont, pTenthsFont,
                              static_cast<DIGITS_FORMAT>(u32Format), nLang, INFO_VALUE_STRING_SIZE, nullptr, nullptr);
  if (w == 0) return 0;
  // One pixel is added to the text, and 12 more for the two grey frames: a text of 50 measures 63
  // when framed, or the minimum width if that is larger. A result of 0 above means the item has no
  // text, and then the minimum does not apply.
  w += 1;
  if (eBoxStyle == IBS_GRAY_ROUNDED_BORDER || eBoxStyle == IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER) w += FRAME_PADDING;
  return w < nMinWidth ? nMinWidth : w;
}

S32 T_INFO_nMeasureInfoBox(S32 nMinWidth, FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                           INFO_BOX_STYLE eBoxStyle, U32 nLang) {
  return T_INFO_nMeasureDigitsInfoBox(nMinWidth, fcid, pValueFont, pUnitsFont, pValueFont, DONT_FORCE, eBoxStyle,
                                      nLang);
}

// The debug boxes, stacked down from the top left.
constexpr S32 DEBUG_BOX_MIN_WIDTH = 20, DEBUG_BOX_HEIGHT = 24;

void T_INFO_vDrawInfoLayer_Debug(BITMAP *pBitmap, INFO_JUSTIFICATION eJustify, U32 nLang) {
  static constexpr FOURCHARID s_afcid[6] = {FCID("DDB1"), FCID("DDB2"), FCID("DDB3"),
                                            FCID("DDB4"), FCID("DDB5"), FCID("DDB6")};
  for (S32 i = 0; i < 6; ++i) {
    // The first box gets y -24, which s_nDrawDigitsBox counts from the top edge, and the sixth
    // gets -144.
    T_INFO_nDrawDigitsInfoBox(pBitmap, DEBUG_BOX_MIN_WIDTH, DEBUG_BOX_HEIGHT, 0, -DEBUG_BOX_HEIGHT * (i + 1),
                              s_afcid[i], std_11x14_font_def_ptr, std_11x14_font_def_ptr, std_11x14_font_def_ptr,
                              DONT_FORCE, IBS_WHITE_BAR, eJustify, nLang);
  }
}

// The waypoint bar: a shadowed box, the navigation icon on its left, the
// waypoint's icon and name on its right.
constexpr S32 WEATHER_VIEW_RAISE = 26;   // the bar's contents higher in the weather views
constexpr S32 BAR_ICON_INSET = 4;        // icons from the bar's left and bottom, the text from its right
constexpr S32 BAR_PADDING_X = 16;        // the bar's width beyond its icons and text
constexpr S32 BAR_PADDING_Y = 8;         // the bar's height beyond its tallest icon
constexpr S32 MIN_ICON_HEIGHT = 26;      // the height of a bar with only a mode text
constexpr S32 SHADOW = 3;                // the dark edge round the bar
constexpr S32 SHADOW_HEIGHT_EXTRA = 11;  // the side edges' height beyond the icon's
constexpr S32 TEXT_DROP = 10;            // the text below the bar's middle

void T_INFO_vDrawInfoLayer_WaypointIndicatorBar(BITMAP *pBitmap, POINT *ppt) {
  if (pBitmap == nullptr || ppt == nullptr) return;
  U32 m = KORVEL_MANUAL_MODE;
  if (!info::ReadU32(FCID_IPMD, &m)) m = KORVEL_MANUAL_MODE;
  // An active holdfix counts as navigation being on even when IPNO is not set.
  const bool S = T_KORVEL_bIsHoldfixActive() != 0;
  const bool A = S || s_bIsTrue(FCID("IPNO"));
  const bool bRecord = m == KORVEL_RECORD_MODE;
  S32 o = 0;
  if (!T_INFO_bIsMssView() && !T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_SPLIT)) {
    const LAYER_ID eView = U_VIEW_eCurrentView();
    // The raise applies only when neither a 360 nor a radar view is showing. The background grows
    // by the same amount, so it still reaches down to the given position.
    if (eView == XMWEATHER_VIEW_PRIORITY || eView == CHART_PLUS_XMWEATHER_VIEW_PRIORITY) o = WEATHER_VIEW_RAISE;
  }
  // Room on the left for the navigation icon; recording without a holdfix starts from none.
  S32 L = ((A && !bRecord) || S) ? s_nIconWidth(&KorvelNav_icon) + BAR_ICON_INSET : 0;

  char acText[32] = {};
  const ICON *pIcon = nullptr;
  S32 h = 0;
  // Fills the name, the icon and the bar's content height together. The limit of 12 includes the
  // terminator, so at most 11 characters remain. A number beyond the icon table leaves the bar
  // without a waypoint icon and with a height of 0.
  auto waypoint = [&](U32 u32Index) {
    T_NAV_vCopyWaypointName(u32Index, acText, 12);
    acText[11] = '\0';
    const U8 u8Icon = T_NAV_u8GetWaypointIcon(u32Index);
    if (u8Icon < NAV_LARGE_ICON_COUNT) pIcon = g_NAV_Icons_Large[u8Icon];
    h = s_nIconHeight(pIcon);
  };
  // A destination waypoint comes before the autopilot's own text; holdfix and mode names are used
  // only without one.
  if (info::ValidNonZero(FCID("INIP"))) {
    U32 u32Destination = 0xFFFF;
    info::ReadU32(FCID("IDWP"), &u32Destination);
    waypoint(u32Destination);
  } else if (A || bRecord) {
    if (S) {
      waypoint(T_KORVEL_u16GetHoldfixIndex());
    } else {
      // Navigation on in manual mode has no text: the bar shows only the navigation icon.
      if (m != KORVEL_MANUAL_MODE) {
        T_KORVEL_vGetActiveStr(acText);
        // The text is cut to 12 characters, well inside the 32-byte buffer.
        acText[12] = '\0';
        if (m == KORVEL_WAKELINE_FWD_MODE) pIcon = &wakelineEnd_icon;
        if (m == KORVEL_WAKELINE_REV_MODE) pIcon = &wakelineStart_icon;
        if (bRecord) {
          pIcon = &rec_active_icon;
          // Only the bare width is reserved, because this icon is drawn at the bar's very edge
          // without an inset.
          if (T_INFO_bFCIDNonZero(FCID("IPAH"))) L = s_nIconWidth(&Korvel_Autopilot_icon);
        }
      }
      // A mode without an icon still needs a bar tall enough for its text.
      h = std::max(MIN_ICON_HEIGHT, s_nIconHeight(pIcon));
    }
  } else {
    // Nothing to navigate to: no bar.
    return;
  }

  const S32 x = ppt->x, y = ppt->y;
  const S32 iw = s_nIconWidth(pIcon);
  const S32 tw = static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, info::Bytes(acText)));
  // With 30 on the left, an icon of 26 and a text of 100 the bar is 172 wide: the icon runs from
  // 34 to 60, and the text from 68 to 168, 4 short of the right edge.
  const S32 W = L + BAR_PADDING_X + iw + tw;
  T_INFO_vDrawInfoBar(pBitmap, W, h + BAR_PADDING_Y + o, x, y, IBS_SEMITRANSPARENT_WHITE_BAR);
  // The dark edges lie outside the bar, so it covers 3 pixels more on every side than its own
  // size.
  s_vFilled(pBitmap, INFO_COLOR_FOREGROUND, x, y + BAR_PADDING_Y + o + h, W, SHADOW);
  // The extra 11 are the bar's padding of 8 and the top edge's 3, so the side edge closes the
  // upper corner.
  s_vFilled(pBitmap, INFO_COLOR_FOREGROUND, x + W, y + o, SHADOW, h + SHADOW_HEIGHT_EXTRA);
  // The text is placed from the middle of the bar: with a content height of 26 and no raise it
  // starts at y - 10 + 17 = y + 7.
  POINT text{x + W - BAR_ICON_INSET - tw, y - TEXT_DROP + o + (h + BAR_PADDING_Y) / 2};
  s_vText(pBitmap, INFO_COLOR_FOREGROUND, &text, std_16x17_font_def_ptr, acText);
  s_vIcon(pBitmap, pIcon, x + L + BAR_ICON_INSET, y + BAR_ICON_INSET + o);
  if (A || bRecord) {
    if (bRecord && !S) {
      if (info::ValidNonZero(FCID("IPAH"))) s_vIcon(pBitmap, &Korvel_Autopilot_icon, x, y + o);
    } else {
      // The paused icon goes into the room measured for the normal one, so the two should have the
      // same width.
      s_vIcon(pBitmap, T_KORVEL_bIsNavigationPaused() ? &KorvelNavPaused_icon : &KorvelNav_icon, x + BAR_ICON_INSET,
              y + BAR_ICON_INSET + o);
    }
  }
  s_vFilled(pBitmap, INFO_COLOR_FOREGROUND, x - SHADOW, y + o, SHADOW, h + SHADOW_HEIGHT_EXTRA);
  // The bottom edge is wider by both side edges and closes the two lower corners.
  s_vFilled(pBitmap, INFO_COLOR_FOREGROUND, x - SHADOW, y - SHADOW + o, W + 2 * SHADOW, SHADOW);
}
