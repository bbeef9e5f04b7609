// The downrigger views' information layer (the sonar or chart data boxes and
// the selected unit's mode box) and the probe's info box: speed, light and
// battery, temperature and depth of the speed-and-temperature probe on a weight.
#include <cstdio>

#include "LSVC/l_mutex.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "layer_id.h"
#include "radar/t_radar.h"
#include "t_downrigger_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

using namespace downrigger;

namespace {

constexpr U32 ALPHA_VECTOR = 0x8C8C56;
constexpr int COL_MODE_BOX = 232, COL_MODE_INK = 235, COL_DIVIDER = 129, COL_TEXT = 131, COL_TEXT_ON_BLACK = 35;
constexpr S32 BOX_W = 156, BOX_H = 94;

COLOR Col(int n) { return gCOLOR_pcolColorTable[n]; }
const BYTE *B(const char *s) { return reinterpret_cast<const BYTE *>(s); }
S32 Width(const FONT_DEF *f, const char *s) { return static_cast<S32>(G_STRING_u32GetWidth(f, B(s))); }

void Filled(BITMAP *b, int colour, S32 x, S32 y, S32 w, S32 h) {
  POINT p{x, y};
  G_BOX_vDrawFilled(b, Col(colour), &p, static_cast<U32>(w), static_cast<U32>(h));
}
void Text(BITMAP *b, const FONT_DEF *f, COLOR c, S32 x, S32 y, const char *s) {
  POINT p{x, y};
  G_STRING_vPut(b, c, &p, f, B(s));
}
void RightAligned(BITMAP *b, const FONT_DEF *f, COLOR c, S32 xRight, S32 y, const char *s) {
  Text(b, f, c, xRight - Width(f, s), y, s);
}

// A failed lookup and a stored 0 both come back as 0. Callers rely on that: without a value the
// mode box starts at x 0, ICAC does not suppress it, and IST1 means no probe.
U32 u32Fetch(FOURCHARID id) {
  U32 v = 0;
  return H_DATABASE_bFetchU32(id, &v, nullptr, nullptr) ? v : 0;
}

// The selected unit's mode as the mode box names it.
const char *const *pModeText(const DOWNRIGGER_CONTROL &d) {
  // The order of the tests matters. The unit's own mode counts only while it is active; otherwise
  // a communication power loss hides the reported mode, and only then does a nonzero reported mode
  // read as manual and zero as park.
  if (d.bDownriggerActive) {
    switch (d.u32Mode) {
      case DL_MODE_CYCLE: return DR_Cycle;
      case DL_MODE_BOTTOM_TRACK: return DR_Bottom_Track;
      default: return DR_Manual;  // manual, and a working unit that names no mode
    }
  }
  if (d.bCommsPowerLoss) return DR_Unknown;
  return d.u32ReportedMode != 0 ? DR_Manual : DR_Park;
}

void vModeBox(BITMAP *b) {
  // The modulo keeps the index inside the array whatever the active number holds.
  const char *text = T_DOWNRIGGER_pcText(pModeText(s_aDownrigger[s_u8ActiveDownrigger % DL_MAX_DOWNRIGGERS]));
  const FONT_DEF *f = std_11x14_font_def_ptr;
  const S32 w = Width(f, text), h = static_cast<S32>(G_STRING_u32GetHeight(f));
  // Subtracting the font height anchors the box: y0 + h + 7 is 480 for any font. The width follows
  // the text, so it varies with the mode name.
  const S32 x0 = u32Fetch(FCID("SIS1")) != 0 ? 159 : 0, y0 = 473 - h;
  POINT p{x0, y0};
  G_BOX_vDrawFilledAlpha(b, Col(COL_MODE_BOX), &p, static_cast<U32>(w + 7), static_cast<U32>(h + 7),
                         T_INFO_u8ConvertAlphaVector(ALPHA_VECTOR));
  // Two sides get an opaque one-pixel line over the translucent fill, with a three-pixel ink band
  // just inside. The text starts at x0 + 3 and is w wide, so it ends where the vertical band
  // begins.
  Filled(b, COL_MODE_BOX, x0, y0, w + 7, 1);
  Filled(b, COL_MODE_BOX, x0 + w + 6, y0, 1, h + 7);
  Filled(b, COL_MODE_INK, x0, y0 + 1, w + 6, 3);
  Filled(b, COL_MODE_INK, x0 + w + 3, y0 + 1, 3, h + 6);
  Text(b, f, Col(COL_MODE_INK), x0 + 3, y0 + 9, text);
}

}  // namespace

// pcText must hold at least 16 bytes. The 9.95 limit is where one decimal would round up to 10.0:
// with bWholeFromTen, 9.94 gives "9.9" and 9.96 gives "10", so the text never grows to four
// characters just at ten.
void T_DOWNRIGGER_vFormatProbeValue(float fValue, BOOLEAN bNoTenths, BOOLEAN bWholeFromTen, char *pcText) {
  const bool bWhole = bNoTenths || (bWholeFromTen && fValue >= 9.95f);
  std::snprintf(pcText, 16, bWhole ? "%.0f" : "%.1f", static_cast<double>(fValue));
}

void T_DOWNRIGGER_vDrawDownriggerInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (U_VIEW_eCurrentView() == DOWNRIGGER_VIEW_PRIORITY)
    T_INFO_vDrawInfoLayer_Instrumentation_SonarView(pBitmap, psWindowSpec);
  else
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(pBitmap, psWindowSpec);
  // The mode box comes last so that it lies over the information layer. The lock is taken only
  // after that layer is drawn and is held until return, covering the read of the unit's state.
  if (!s_bModeBoxEnable || u32Fetch(FCID("ICAC")) != 0) return;
  L_MUTEX_HOLD hold(RES_DOWNLINK);
  vModeBox(pBitmap);
}

void IBRF_vRenderFishInfoBox1(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang) {
  if (pBitmap == nullptr || ppt == nullptr) return;
  const S32 x = ppt->x, y = ppt->y;
  const bool bBlack = T_RADAR_bIsMyRadarInfoView(U_VIEW_eCurrentView()) || T_INFO_bIsMssView();
  T_INFO_vDrawInfoBar(pBitmap, BOX_W, BOX_H, x, y, bBlack ? IBS_ALWAYS_BLACK_BAR : IBS_SEMITRANSPARENT_WHITE_BAR);
  const COLOR ink = Col(bBlack ? COL_TEXT_ON_BLACK : COL_TEXT);
  const BOOLEAN bNoTenths = u32Fetch(FCID("SFMT")) == 3 ? TRUE : FALSE;
  // Held to every return below, because m refers straight into the shared probe array instead of a
  // copy.
  L_MUTEX_HOLD hold(RES_DOWNLINK);
  const bool bPaceway = s_tWhichSNT == SNT_PACEWAY;
  // firstRight stays 3 pixels short of the divider in both layouts: 74 against 77, or 50 against
  // 53.
  const S32 divider = bPaceway ? 77 : 53, firstRight = x + (bPaceway ? 74 : 50), middle = bPaceway ? 74 : 77;
  Filled(pBitmap, COL_DIVIDER, x + divider, y + 3, 2, 42);
  if (s_tWhichSNT == SNT_CALYRA) Filled(pBitmap, COL_DIVIDER, x + 105, y + 3, 2, 42);
  const U32 probe = u32Fetch(FCID("IST1"));
  // IST1 counts from 1, hence the probe - 1 below. Leaving here keeps the bar and its first
  // dividers on screen without values.
  if (probe == 0 || probe > DL_MAX_SNTS) return;  // no probe chosen, or none that exists
  const SNT_CONTROL &m = s_aSnTModules[probe - 1];
  const FONT_DEF *big = std_16x17_font_def_ptr, *small = std_11x14_font_def_ptr;
  const S32 unitY = y + 51 - static_cast<S32>(G_STRING_u32GetHeight(small));
  char text[16];
  // Lower band: speed, then the battery (and the light on a probe that has it).
  const UNIT_TYPE eSpeed = H_DATABASE_CurrentUnits(D_SPEED);
  // Speed is held in tenths of km/h: 123 becomes 12.3 and, shown in km/h, prints as "12".
  T_DOWNRIGGER_vFormatProbeValue(static_cast<float>(dGenericConvert(m.u16Speed * 0.1, U_KPH, eSpeed)), bNoTenths, TRUE,
                                 text);
  RightAligned(pBitmap, big, ink, firstRight, y + 3, text);
  RightAligned(pBitmap, small, ink, firstRight, unitY, H_DATABASE_pcUnitsString(eSpeed, nLang));
  if (bPaceway) {
    // The voltage itself is not shown in this layout; any nonzero reading selects GoodBattery.
    // Subtracting the icon's height keeps y + 35 as the common edge for both icons.
    const ICON &battery = m.u16BatteryVoltage != 0 ? GoodBattery : BadBattery;
    const POINT at{x + divider + 11, y + 35 - battery.nHeight};
    G_ICON_vPut(pBitmap, &battery, &at);
  } else {
    // Only the low byte is the percentage, so 0x0132 prints as 50.
    std::snprintf(text, sizeof text, "%3d", m.u16Light & 0xFF);
    RightAligned(pBitmap, big, ink, x + 102, y + 3, text);
    RightAligned(pBitmap, small, ink, x + 102, unitY, "%");
    // Tenths of a volt; FALSE keeps the decimal above ten, so 126 shows as "12.6" unless tenths
    // are turned off.
    T_DOWNRIGGER_vFormatProbeValue(m.u16BatteryVoltage * 0.1f, bNoTenths, FALSE, text);
    RightAligned(pBitmap, big, ink, x + BOX_W, y + 3, text);
    RightAligned(pBitmap, small, ink, x + BOX_W, unitY, H_DATABASE_pcUnitsString(U_VOLTS, nLang));
  }
  Filled(pBitmap, COL_DIVIDER, x + 3, y + 45, 150, 2);
  Filled(pBitmap, COL_DIVIDER, x + 3 + middle, y + 50, 2, 18);
  // Middle band: temperature, and the depth with its unit at the right edge.
  const UNIT_TYPE eTemp = H_DATABASE_CurrentUnits(D_TEMPERATURE), eDepth = H_DATABASE_CurrentUnits(D_DEPTH);
  // Temperature is held in hundredths of a degree Celsius: 1234 becomes 12.34 and prints as
  // "12.3".
  T_DOWNRIGGER_vFormatProbeValue(static_cast<float>(dGenericConvert(m.u16Temp * 0.01, U_CELSIUS, eTemp)), bNoTenths,
                                 FALSE, text);
  Text(pBitmap, big, ink, x + 3, y + 50, text);
  RightAligned(pBitmap, small, ink, x + 3 + middle - 3, y + 50, H_DATABASE_pcUnitsString(eTemp, nLang));
  // The limit tests the raw tenths of feet, not the converted value. From 100 feet on the decimal
  // goes in every unit: in metres, 999 shows as "30.4" but 1000 as "30".
  T_DOWNRIGGER_vFormatProbeValue(static_cast<float>(dGenericConvert(m.u16Depth * 0.1, U_FEET, eDepth)),
                                 m.u16Depth >= 1000 ? TRUE : bNoTenths, FALSE, text);
  const char *depthUnit = H_DATABASE_pcUnitsString(eDepth, nLang);
  // The number is placed from the unit's measured width plus half a space, so a longer unit name
  // pushes it left instead of overlapping it.
  const S32 unitLeft = x + BOX_W - Width(small, depthUnit);
  RightAligned(pBitmap, small, ink, x + BOX_W, y + 50, depthUnit);
  RightAligned(pBitmap, big, ink, unitLeft - Width(big, " ") / 2, y + 50, text);
  Text(pBitmap, small, ink, x + 3, y + 99 - static_cast<S32>(G_STRING_u32GetHeight(small)),
       T_DOWNRIGGER_pcText(bPaceway ? DR_Paceway : DR_Calyra));
}
