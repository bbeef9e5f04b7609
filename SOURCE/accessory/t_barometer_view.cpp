// The barometer's screens: the full view with its pressure-history bar graph,
// the sea-level pressure and the trend and weather symbols; the small info box
// that other views may carry; the barometer sub-menu; and the bar colours of
// each display palette.
#include <algorithm>
#include <iterator>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "database/u_model.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "info/t_info.h"
#include "layer_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "sema_id.h"
#include "t_barometer_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace barometer {

// Draws from shared state that other barometer code fills: s_aTrendHistoryArray gives the bars,
// s_eTrend and s_eWeather pick the icons, and the pressure digits are fetched by their id 'IBAR'.
// T_BAROMETER_vComputeGraph turns the history into bar lengths at each draw of the full view,
// under RES_BAROMETER, and the lengths are copied out before they are painted. The graph's colours
// are read from the display's colour table, so T_BAROMETER_vLoadPalette has to fill that section
// before the view looks right. T_BAROMETER_vRegisterView ties the pieces together: it hands over
// the draw function and then builds the sub-menu.
std::array<S32, BAROMETER_GRAPH_BARS> s_aGraphBarLen{};
S32 s_graph_y_Midpoint = 0;
U32 s_dataOffset = 0;

}  // namespace barometer

namespace {

using namespace barometer;

// Colour-table entries of the view.
constexpr int COL_BACKGROUND = 128, COL_TITLE = 131;
// These indices lie in the section of eight entries, 136 to 143, that T_BAROMETER_vLoadPalette
// writes from COL_GRAPH_INNER on. A new index outside that range would not follow the palette.
constexpr int COL_GRAPH_INNER = 136, COL_GRAPH_OUTER = 137, COL_SEGMENT = 139, COL_TOP_SEGMENT = 140,
              COL_LABEL = 141, COL_HOURS = 142, COL_AXIS = 143;
constexpr U32 BAR_COLOURS = 8;

constexpr S32 PANEL_X = 160, PANEL_W = 640, INNER_INSET = 6;
// A segment is 11 high on a step of 12, which leaves a gap of one pixel between neighbours. The
// bars are 32 wide on a step of 44.
constexpr S32 BAR_X0 = 228, BAR_STEP = 44, SEGMENT_W = 32, SEGMENT_H = 11, SEGMENT_STEP = 12;
// Lengths are in tenths of a millibar, so one segment stands for half a millibar. The middle value
// has length 50, which is 10 segments, and 19 segments cover lengths up to 95 and beyond.
constexpr S32 MAX_SEGMENTS = 19, BAR_PER_SEGMENT = 5, BAR_MIDDLE = 50;
constexpr S32 MARKER_X = 205;
constexpr S32 PRESSURE_BOX_H = 96, TITLE_GAP = 6;
constexpr S32 INFO_BOX_W = 156, INFO_BOX_H = 94, INFO_ICON_INSET = 4;

// The position in col is the offset from COL_GRAPH_INNER: col[0] goes to entry 136 and col[3] to
// entry 139, COL_SEGMENT. The order of the values must follow the COL_ constants.
struct PALETTE_ROW {
  COLOR col[BAR_COLOURS];
};
constexpr PALETTE_ROW kBlueBackground = {{0x2815, 0xB5B4, 0xFFFF, 0xB5B4, 0x07E0, 0x0000, 0x0028, 0xB5B4}};
constexpr PALETTE_ROW kBlackBackground = {{0x0000, 0xB5B4, 0xFFFF, 0xB5B4, 0x025F, 0x0000, 0x0028, 0xB5B4}};
constexpr PALETTE_ROW kWhiteBackground = {{0xFFFF, 0xB5B4, 0xFFFF, 0xB5B4, 0x025F, 0x0000, 0x0000, 0x025F}};

COLOR Col(int index) { return gCOLOR_pcolColorTable[index]; }
const BYTE *Bytes(const char *text) { return reinterpret_cast<const BYTE *>(text); }
// A language number outside the text tables falls back to 0, so the result can index the tables
// directly.
U32 Lang() {
  const int n = nCurrentLanguage();
  return n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? static_cast<U32>(n) : 0;
}

// Rising is the default branch, so a trend value that matches no enumerator still yields an icon
// and the callers need no null test.
const ICON *pTrendIcon(bool bLarge) {
  switch (s_eTrend) {
    case TREND_FALLING:
      return bLarge ? &baro_falling_large_icon : &baro_falling_small_icon;
    case TREND_STEADY:
      return bLarge ? &baro_level_large_icon : &baro_level_small_icon;
    default:
      return bLarge ? &baro_rising_large_icon : &baro_rising_small_icon;
  }
}

// The sun icon serves WEATHER_SUN and also a value outside the enumeration, so the result is never
// null.
const ICON *pWeatherIcon(bool bLarge) {
  switch (s_eWeather) {
    case WEATHER_SUN_CLOUDS:
      return bLarge ? &baro_sun_clouds_large_icon : &baro_sun_clouds_small_icon;
    case WEATHER_CLOUDS:
      return bLarge ? &baro_clouds_large_icon : &baro_clouds_small_icon;
    case WEATHER_RAIN:
      return bLarge ? &baro_rain_large_icon : &baro_rain_small_icon;
    default:
      return bLarge ? &baro_sun_large_icon : &baro_sun_small_icon;
  }
}

S32 IconW(const ICON *p) { return static_cast<S32>(G_ICON_u32GetWidth(p)); }
S32 IconH(const ICON *p) { return static_cast<S32>(G_ICON_u32GetHeight(p)); }

// The weather icon with the trend icon over it, centred on it: the trend
// icon's left edge, kept so that the icon stays within the right edge.
S32 TrendX(S32 xWeather, S32 wWeather, S32 wTrend, S32 xRightLimit) {
  // With a weather icon 100 wide at x 700, a trend icon 60 wide and a limit of 800, centring gives
  // 720 and the limit allows 740, so 720 is used. A trend icon 120 wide would centre at 690 and is
  // moved left to 680.
  return std::min(xWeather + (wWeather - wTrend) / 2, xRightLimit - wTrend);
}

void Filled(BITMAP *b, int colour, S32 x, S32 y, S32 w, S32 h) {
  POINT p{x, y};
  G_BOX_vDrawFilled(b, Col(colour), &p, static_cast<U32>(w), static_cast<U32>(h));
}

void Text(BITMAP *b, int colour, const FONT_DEF *f, S32 x, S32 y, const char *text) {
  POINT p{x, y};
  G_STRING_vPut(b, Col(colour), &p, f, Bytes(text));
}

S32 Width(const FONT_DEF *f, const char *text) { return static_cast<S32>(G_STRING_u32GetWidth(f, Bytes(text))); }

// The right-pointing marker of the graph's middle: a dark triangle with a
// light edge.
void vDrawMarker(BITMAP *b, S32 x, S32 yMid) {
  // Column i runs from 7 - i below the middle to 7 - i above it: 15 pixels at the left edge, one
  // pixel at the tip. The two edge lines are drawn afterwards, so they stay visible over the dark
  // columns.
  constexpr S32 half = 7;
  for (S32 i = 0; i <= half; ++i) {
    POINT a{x + i, yMid - (half - i)}, e{x + i, yMid + (half - i)};
    G_LINE_vDraw(b, Col(COL_HOURS), &a, &e);
  }
  POINT a{x, yMid - half}, e{x + half, yMid}, z{x, yMid + half};
  G_LINE_vDraw(b, Col(COL_GRAPH_INNER), &a, &e);
  G_LINE_vDraw(b, Col(COL_GRAPH_INNER), &e, &z);
}

}  // namespace

// Picks every second history entry, finds the middle between the lowest and highest of them, and
// stores the bars as distances from that middle. The scale therefore follows the data: the middle
// moves with the weather, while a segment keeps its worth of half a millibar.
void T_BAROMETER_vComputeGraph(void) {
  const auto &h = s_aTrendHistoryArray;
  std::array<U32, BAROMETER_GRAPH_BARS> entries{};
  U32 n = 0;
  S32 sMin = h[0], sMax = 0;
  // Offset 0 picks entries 0, 2, up to 24 and offset 1 picks 1, 3, up to 25; both give 13 entries.
  // The test against BAROMETER_HISTORY keeps a larger offset from reading past the array.
  for (U32 e = s_dataOffset; n < BAROMETER_GRAPH_BARS && e < BAROMETER_HISTORY; e += 2) {
    entries[n++] = e;
    // A value of zero or less counts as no sample. Were it let into the minimum, one empty entry
    // would pull the middle down to about half the real pressure.
    if (h[e] <= 0) continue;
    sMin = std::min(sMin, h[e]);
    sMax = std::max(sMax, h[e]);
  }
  // For a lowest value of 10100 and a highest of 10200 the middle is 10200 - 50 = 10150. The bars
  // then get the lengths 0 and 100.
  s_graph_y_Midpoint = sMax - (sMax - sMin) / 2;
  s_aGraphBarLen.fill(0);
  for (U32 k = 0; k < n; ++k) {
    const S32 v = h[entries[k]];
    // The entries run from new to old but the bars from left to right, so entry k lands at index
    // 12 - k. An empty entry gets length 0 and draws no segment.
    s_aGraphBarLen[BAROMETER_GRAPH_BARS - 1 - k] = v <= 0 ? 0 : v - s_graph_y_Midpoint + BAR_MIDDLE;
  }
  // The rightmost bar shows the newest sample even when the offset is 1 and the loop has put entry
  // 1 there. This line must come after the loop.
  s_aGraphBarLen[BAROMETER_GRAPH_BARS - 1] = h[0] - s_graph_y_Midpoint + BAR_MIDDLE;
}

void T_BAROMETER_vLoadPalette(S32 s32Palette) {
  // A palette number other than PALETTE2 and PALETTE3 gets the white background's row.
  const PALETTE_ROW &r = s32Palette == PALETTE2   ? kBlueBackground
                         : s32Palette == PALETTE3 ? kBlackBackground
                                                  : kWhiteBackground;
  COLOR_vSetColorTableSection(COL_GRAPH_INNER, BAR_COLOURS, r.col);
}

void T_BAROMETER_vDrawBarometerView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr) return;
  const U32 nLang = Lang();
  const FONT_DEF *fTitle = std_16x17_font_def_ptr, *fSmall = std_11x14_font_def_ptr;
  const S32 hTitle = static_cast<S32>(G_FONTS_u32GetHeight(fTitle));
  const S32 hSmall = static_cast<S32>(G_FONTS_u32GetHeight(fSmall));

  Filled(pBitmap, COL_BACKGROUND, 0, 0, G_SCREEN_WIDTH, G_SCREEN_HEIGHT);
  const char *pcTitle = BARO_Skyvane[nLang];
  // The title is centred within the panel's 640 pixels, not the screen. Here y grows upwards, so
  // subtracting from G_SCREEN_HEIGHT places it near the top.
  Text(pBitmap, COL_TITLE, fTitle, PANEL_X + (PANEL_W - Width(fTitle, pcTitle)) / 2,
       G_SCREEN_HEIGHT - hTitle - 4, pcTitle);

  // The graph: hour labels under the bars, the bars from y0 upwards, the
  // label over them, all inside two rounded frames.
  const S32 y0 = hTitle + 34;
  const S32 yTop = y0 + MAX_SEGMENTS * SEGMENT_STEP;
  const S32 yLabel = yTop + 6;
  // The frame starts at y 4, so taking 4 off makes its upper edge fall 6 pixels above the label's
  // text.
  const S32 hFrame = yLabel + hSmall + 6 - 4;
  POINT outer{PANEL_X, 4};
  G_BOX_vDrawRoundedFilled(pBitmap, Col(COL_GRAPH_OUTER), &outer, PANEL_W, static_cast<U32>(hFrame), 8);
  POINT inner{PANEL_X + INNER_INSET, 4 + INNER_INSET};
  G_BOX_vDrawRoundedFilled(pBitmap, Col(COL_GRAPH_INNER), &inner, PANEL_W - 2 * INNER_INSET,
                           static_cast<U32>(hFrame - 2 * INNER_INSET), 6);

  char acLabel[96];
  // The size argument cuts a long translation short instead of writing past acLabel.
  snprintf(acLabel, sizeof acLabel, "%s %s%s%s", BARO_History[nLang], BARO_Open[nLang], BARO_hrs[nLang],
           BARO_Close[nLang]);
  Text(pBitmap, COL_LABEL, fSmall, PANEL_X + 2 * INNER_INSET + 4, yLabel + 2, acLabel);

  // Axis: a base line under the stacks and the hour labels under it.
  POINT a{BAR_X0 - 6, y0 - 3}, e{BAR_X0 + 12 * BAR_STEP + SEGMENT_W + 4, y0 - 3};
  G_LINE_vDraw(pBitmap, Col(COL_AXIS), &a, &e);
  static const char *const kHours[] = {"-12", "-10", "-8", "-6", "-4", "-2", "0"};
  for (U32 i = 0; i < std::size(kHours); ++i) {
    // 260 is the right edge of the first bar, 228 + 32, and 88 is two bar steps. The seven labels
    // are thus right-aligned to bars 0, 2, up to 12, the last at 788.
    const S32 xRight = 260 + 88 * static_cast<S32>(i);
    Text(pBitmap, COL_HOURS, fSmall, xRight - Width(fSmall, kHours[i]), y0 - 6 - hSmall + 3, kHours[i]);
  }

  std::array<S32, BAROMETER_GRAPH_BARS> bars;
  {
    // The lock covers the computation and the copy but not the painting, so other users of the
    // history do not wait for the display.
    L_MUTEX_HOLD hold(RES_BAROMETER);
    T_BAROMETER_vComputeGraph();
    bars = s_aGraphBarLen;
  }
  // The marker points at the middle of segment 10: y0 + 9 * 12 + 5 = y0 + 113. That is the top
  // segment of a bar whose value equals the middle value.
  vDrawMarker(pBitmap, MARKER_X, y0 + (BAR_MIDDLE / BAR_PER_SEGMENT - 1) * SEGMENT_STEP + SEGMENT_H / 2);
  for (S32 i = 0; i < static_cast<S32>(BAROMETER_GRAPH_BARS); ++i) {
    const S32 x = BAR_X0 + BAR_STEP * i;
    // Lengths are cut to whole segments and capped at 19: 54 gives 10, 100 gives 20 and then 19. A
    // negative length gives zero or less, so no segment is filled.
    const S32 n = std::min(bars[i] / BAR_PER_SEGMENT, MAX_SEGMENTS);
    for (S32 k = 1; k <= MAX_SEGMENTS; ++k) {
      const S32 y = y0 + (k - 1) * SEGMENT_STEP;
      if (k <= n) {
        Filled(pBitmap, k == n ? COL_TOP_SEGMENT : COL_SEGMENT, x, y, SEGMENT_W, SEGMENT_H);
      } else if (i > 0) {
        // Places not reached by a bar get a single dot left of the bar, at the segment's
        // mid-height, which makes a grid between the bars. The first bar has no neighbour on its
        // left and gets none.
        Filled(pBitmap, COL_SEGMENT, x - 2, y + SEGMENT_H / 2, 1, 1);
      }
    }
  }

  if (psWindowSpec != nullptr) T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(pBitmap, psWindowSpec);

  // The weather icon in the top right corner with the trend icon under it,
  // and the pressure beside them, under the title's line so that a wide
  // value never covers the title.
  const ICON *pWeather = pWeatherIcon(true), *pTrend = pTrendIcon(true);
  const S32 wWeather = IconW(pWeather);
  // The box is measured first because its left edge depends on its width: it ends 4 pixels left of
  // the weather icon, however wide the value is.
  const S32 wBox = T_INFO_nMeasureInfoBox(0, FCID("IBAR"), f34x62_font_def_ptr, fTitle, IBS_WHITE_BAR, nLang);
  const S32 yBox = static_cast<S32>(G_SCREEN_HEIGHT) - hTitle - 2 * TITLE_GAP - PRESSURE_BOX_H;
  T_INFO_nDrawInfoBox(pBitmap, 0, PRESSURE_BOX_H, G_SCREEN_WIDTH - wWeather - wBox - 4, yBox,
                      FCID("IBAR"), f34x62_font_def_ptr, fTitle, IBS_WHITE_BAR, INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
  POINT pw{static_cast<S32>(G_SCREEN_WIDTH) - wWeather, static_cast<S32>(G_SCREEN_HEIGHT) - IconH(pWeather)};
  G_ICON_vPut(pBitmap, pWeather, &pw);
  POINT pt{TrendX(pw.x, wWeather, IconW(pTrend), G_SCREEN_WIDTH), pw.y - IconH(pTrend) - 4};
  G_ICON_vPut(pBitmap, pTrend, &pt);
}

void IBRF_vRenderBarometerInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang) {
  if (pBitmap == nullptr || ppt == nullptr) return;
  float f = 0;
  BOOLEAN bValid = FALSE;
  // The number itself is not used here. The fetch shows whether 'IBAR' exists, in which case the
  // box is drawn, and whether it is valid.
  if (!H_DATABASE_bFetchFloat(FCID("IBAR"), &f, &bValid, nullptr)) return;
  // An invalid pressure is drawn only in one phase of the blink state, so the whole box flashes.
  if (!bValid && !T_INFO_bBlinkState()) return;
  const LAYER_ID eView = U_VIEW_eCurrentView();
  T_INFO_vDrawInfoBar(pBitmap, INFO_BOX_W, INFO_BOX_H, ppt->x, ppt->y,
                      eView == RADAR_VIEW_PRIORITY || T_INFO_bIsMssView() ? IBS_ALWAYS_BLACK_BAR
                                                                         : IBS_SEMITRANSPARENT_WHITE_BAR);
  const ICON *pWeather = pWeatherIcon(false), *pTrend = pTrendIcon(false);
  POINT pw{ppt->x + INFO_ICON_INSET, ppt->y + 2};
  G_ICON_vPut(pBitmap, pWeather, &pw);
  POINT pt{TrendX(pw.x, IconW(pWeather), IconW(pTrend), ppt->x + INFO_BOX_W), ppt->y + INFO_BOX_H - IconH(pTrend) - 2};
  G_ICON_vPut(pBitmap, pTrend, &pt);
  // The background was drawn above and the icons placed on it, so the digits are asked for with
  // IBS_NONE.
  T_INFO_nDrawDigitsInfoBox(pBitmap, INFO_BOX_W, INFO_BOX_H, ppt->x, ppt->y, FCID("IBAR"), f18x32_font_def_ptr,
                            std_16x17_font_def_ptr, f15x21_font_def_ptr, DONT_FORCE, IBS_NONE,
                            INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
}

// ---- The sub-menu ---------------------------------------------------------------

namespace {

// The text and value arrays of a selector are read in parallel: entry i of kAltitudeUnitValues is
// what the text at i stands for. Reordering one without the other would store the wrong units.
const MENU_TEXT_TABLE kAltitudeUnits[] = {&BARO_Meters, &BARO_Feet};
const U32 kAltitudeUnitValues[] = {U_METRES, U_FEET};
// Millimetres stand last on purpose: domestic models pass a count of 2, which cuts off just this
// entry.
const MENU_TEXT_TABLE kPressureUnits[] = {&BARO_Millibars, &BARO_Inches_Hg, &BARO_mmHg};
const U32 kPressureUnitValues[] = {U_MILLIBAR, U_INCHESHG, U_MMHG};
const MENU_TEXT_TABLE kOffOn[] = {&BARO_Off, &BARO_On};
const U32 kOffOnValues[] = {FALSE, TRUE};

// The last row (no units) serves every other units value.
const MENU_LIMITS kAltitudeLimits[] = {{U_FEET, 0, 15000, 100}, {U_METRES, 0, 5000, 20}, {U_NONE, 0, 5000, 20}};
// The rows hold the units, the lowest and highest value and the step. Alarm limits are pressure
// changes, so they start at 0, while the offsets below run to both sides of it.
const MENU_LIMITS kAlarmLimits[] = {
    {U_INCHESHG, 0, 1, 0.1f}, {U_MMHG, 0, 4, 0.5f}, {U_MILLIBAR, 0, 5, 1}, {U_NONE, 0, 5, 1}};
const MENU_LIMITS kOffsetLimits[] = {
    {U_INCHESHG, -0.5f, 0.5f, 0.1f}, {U_MMHG, -7.5f, 7.5f, 0.5f}, {U_MILLIBAR, -10, 10, 1}, {U_NONE, -10, 10, 1}};

const MENU_TEXT_TABLE kSubMenu[] = {&BARO_Skyvane};

// Relies on the MENU_PRIORITY enumerators following one another without gaps.
MENU_PRIORITY ePriority(U32 n) { return static_cast<MENU_PRIORITY>(MENU_PRIORITY_0 + n); }

}  // namespace

// The sub-menu is registered first because the items after it name it as their parent. Each item
// keeps its own priority number, so on domestic models, which lack the altitude units, number 1 is
// simply left free.
void T_BAROMETER_vSetupMenuItems(void) {
  const MENU_TEXT_TABLE sub = &BARO_Skyvane;
  const BOOLEAN bDomestic = MODEL_bDomesticModel();
  U_MENU_bRegisterMainSubMenu(sub, &Startup_Tab_Accessories, MENU_BAROMETER, nullptr, kSubMenu, nullptr, 1, M_BASIC);
  if (!bDomestic)
    U_MENU_bRegisterSubMenuSelectorMenu(&BARO_Units_Altitude, sub, nullptr, ePriority(1), FCID("SUAT"),
                                        std::size(kAltitudeUnits), kAltitudeUnits, kAltitudeUnitValues, M_BASIC);
  // Domestic models offer millibars and inches of mercury only.
  U_MENU_bRegisterSubMenuSelectorMenu(&BARO_Units_Pressure, sub, nullptr, ePriority(0), FCID("SUPR"),
                                      bDomestic ? 2 : std::size(kPressureUnits), kPressureUnits, kPressureUnitValues,
                                      M_BASIC);
  U_MENU_bRegisterSubMenuSliderMenu(&BARO_Altitude, sub, nullptr, ePriority(2), FCID("SBAO"), kAltitudeLimits, nullptr,
                                    nullptr, nullptr, M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&BARO_Clear_History, sub, nullptr, ePriority(3), T_BAROMETER_vClearHistorySel,
                                    FALSE, M_BASIC);
  U_MENU_bRegisterSubMenuProgBarMenu(&BARO_Pressure_Alarm, sub, nullptr, ePriority(4), FCID("SBPA"), kAlarmLimits,
                                     &BARO_Off, nullptr, nullptr, M_BASIC);
  U_MENU_bRegisterSubMenuSelectorMenu(&BARO_Low_Battery_Alarm, sub, nullptr, ePriority(5), FCID("SBVA"),
                                      std::size(kOffOn), kOffOn, kOffOnValues, M_BASIC);
  U_MENU_bRegisterSubMenuSelectorMenu(&BARO_Trending, sub, nullptr, ePriority(6), FCID("SBTS"), std::size(kOffOn),
                                      kOffOn, kOffOnValues, M_BASIC);
  U_MENU_bRegisterSubMenuSliderMenu(&BARO_Pressure_Offset, sub, nullptr, ePriority(7), FCID("SBPO"), kOffsetLimits,
                                    nullptr, nullptr, nullptr, M_ADVANCED);
}

void T_BAROMETER_vRegisterView(BOOLEAN bPointOfSale) {
  // The last argument is the text for the point-of-sale state; null means the view is registered
  // without one.
  U_VIEW_bRegisterLayer(T_BAROMETER_vDrawBarometerView, ACCESSORY_01_VIEW_PRIORITY, USED_BY_NONE, 0, FCID("SVWS"),
                        TRUE, nullptr, nullptr, bPointOfSale ? BARO_POS_Required : nullptr);
  T_BAROMETER_vSetupMenuItems();
  U_MENU_bRegisterQuickpaneMenu(ACCESSORY_01_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
}
