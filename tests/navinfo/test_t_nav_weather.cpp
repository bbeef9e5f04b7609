// The weather panes: which pane the weather cursor belongs to, the weather
// cities drawn over the pane (across the date line, up to 800 pixels out, the
// last city of the table too), and INFO there: the page opened in weather mode
// and the receiver asked for the cursor's point or a city within 10 pixels,
// or the weather information menu without a cursor.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "accessory/t_acc.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "menu/u_menu.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_weather.h"
#include "navinfo_test.h"
#include "t_nav_info_private.h"
#include "t_xmweather_data_private.h"
#include "test_surface.h"
#include "texts/text_tables.h"

using namespace navinfotest;

namespace {

constexpr COLOR kBackground = 0xB6DF;
constexpr U32 kYuma = 155;  // the table's last city
const POSITION kYumaAt{32.66, -114.63};

POINT Mercator(POSITION pos) {
  POINT pt{};
  nv_DegrToMeter(&pos, &pt);
  return pt;
}

void SetView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), eView, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("CVAS"), eSplit, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// A weather pane of the surface at nPixelsPerMMM, centred on ptCentreMM at
// the pixel ref, north up, with the boat far away.
NAV_VIEW_INFO Pane(Surface &s, POINT ptCentreMM, POINT ref, S32 nPixelsPerMMM) {
  NAV_VIEW_INFO n{};
  T_NAV_vBindGrContext(&n, &s.bm);
  n.ptCenterMM = ptCentreMM;
  n.CenterOffset = ref;
  n.nPixelsPerMMM = nPixelsPerMMM;
  n.nWindowWidth = s.bm.pixels_wide;
  n.nWindowHeight = s.bm.pixels_high;
  n.ptBoatMM = POINT{ptCentreMM.x, -ptCentreMM.y};
  gr_ResetRotationContext(&n.RotContext);
  return n;
}

class WeatherOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    G_ICON_vSetIconPalette(&gCOLOR_pcolColorTable[COLOR_ICON_PALETTE]);
  }
  // The colour of the city symbol's rim and centre.
  static COLOR Black() { return gCOLOR_pcolColorTable[COLOR_ICON_PALETTE]; }
};

}  // namespace

TEST(WeatherPanes, TheCursorBelongsToTheWeatherViewAndTheSplitViewsRightSide) {
  H_DATABASE_vInit();
  const struct {
    LAYER_ID eView;
    SPLIT_WINDOW_TYPE eSplit;
    bool bWeather;
  } cases[] = {
      {XMWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true},
      {XMWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true},
      {CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true},
      // The split view's chart side takes INFO as a chart request.
      {CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, false},
      {CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false},
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false},
      {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.eView << " side " << c.eSplit);
    EXPECT_EQ(T_NAV_WEATHER_bIsMyWeatherCursorView(c.eView, c.eSplit) != FALSE, c.bWeather);
    // The current view and side stand for UNKNOWN_VIEW and UNKNOWN_SPLIT.
    SetView(c.eView, c.eSplit);
    EXPECT_EQ(T_NAV_WEATHER_bIsMyWeatherCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) != FALSE, c.bWeather);
    EXPECT_EQ(T_NAV_WEATHER_bIsMyWeatherCursorView(UNKNOWN_VIEW, c.eSplit) != FALSE, c.bWeather);
    EXPECT_EQ(T_NAV_WEATHER_bIsMyWeatherView(UNKNOWN_VIEW) != FALSE, c.bWeather);
    EXPECT_EQ(T_NAV_WEATHER_bIsMyWeatherView(c.eView) != FALSE, c.bWeather);
  }
}

// The table's last city is drawn, centred on its point; a city exactly 800
// pixels out is not, one pixel less is.
TEST_F(WeatherOverlay, CitiesUpTo800PixelsOutAreDrawnTheLastOneToo) {
  POSITION last{};
  ASSERT_TRUE(T_XMWEATHER_DATA_bGetCityLocation(kYuma, &last));
  ASSERT_NEAR(last.lat, kYumaAt.lat, 1e-9);
  ASSERT_NEAR(last.lon, kYumaAt.lon, 1e-9);
  constexpr S32 kTenPixelsPerMetre = 10 << 20;  // 800 pixels: 80 m, no other city near
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&XM_city_icon));
  const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&XM_city_icon));
  const POINT yuma = Mercator(kYumaAt);
  const struct {
    const char *name;
    S32 dxMM, dyMM;  // the city's place from the centre
    bool bDrawn;
    S32 x, y;  // the symbol's centre pixel
  } cases[] = {
      {"at the centre", 0, 0, true, 20, 20},
      {"799 pixels east", 79, 0, true, 20 + 790, 20},
      {"800 pixels east", 80, 0, false, 0, 0},
      {"799 pixels north", 0, 79, true, 20, 20 + 790},
      {"800 pixels north", 0, 80, false, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(830, 830, kBackground);
    NAV_VIEW_INFO n = Pane(s, POINT{yuma.x - c.dxMM, yuma.y - c.dyMM}, POINT{20, 20}, kTenPixelsPerMetre);
    T_NAV_WEATHER_vRenderWeatherNavOverlay(&n);
    const Extent e = s.Bounds(Black());
    if (!c.bDrawn) {
      EXPECT_TRUE(e.Empty()) << e;
      continue;
    }
    EXPECT_EQ(e, (Extent{c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2}));
    EXPECT_EQ(s.At(c.x, c.y), Black()) << "the centre dot";
  }
}

// A view centred just west of the date line shows the west coast's cities
// that lie within 800 pixels eastwards across it.
TEST_F(WeatherOverlay, CitiesAcrossTheDateLineAreDrawnEastOfIt) {
  const POSITION seattle{47.47, -122.34};
  const POSITION centre{seattle.lat, 179.9};
  constexpr S32 kScale = 104;  // about 10 km a pixel: 800 pixels reach 72 degrees
  const double dMetresPerPixel = 1048576.0 / kScale;
  Surface s(820, 200, kBackground);
  NAV_VIEW_INFO n = Pane(s, Mercator(centre), POINT{0, 100}, kScale);
  T_NAV_WEATHER_vRenderWeatherNavOverlay(&n);
  // Seattle lies 57.76 degrees east, across the line.
  const double dDegrees = (180.0 - centre.lon) + (180.0 + seattle.lon);
  const S32 x = static_cast<S32>(std::lround(dDegrees * 40076600.0 / 360.0 / dMetresPerPixel));
  // Its symbol, alone within 8 pixels of that point.
  Extent e{x + 8, 100 + 8, x - 9, 100 - 9};
  for (S32 py = 100 - 8; py <= 100 + 8; ++py)
    for (S32 px = x - 8; px <= x + 8; ++px)
      if (s.At(px, py) == Black()) e = Extent{std::min(e.left, px), std::min(e.bottom, py), std::max(e.right, px),
                                              std::max(e.top, py)};
  EXPECT_EQ(e.Width(), 9) << e;
  EXPECT_EQ(e.Height(), 9) << e;
  EXPECT_NEAR((e.left + e.right) / 2.0, x, 1.0) << e;
  EXPECT_NEAR((e.bottom + e.top) / 2.0, 100, 1.0) << e;
}

// The southern end of Lake Michigan at about 2 km a pixel: the boat off
// Chicago and the cities around it.
TEST_F(WeatherOverlay, TheCitiesAroundTheBoat) {
  Surface s(400, 240, kBackground);
  const POINT boat = Mercator(POSITION{42.0, -87.5});
  NAV_VIEW_INFO n = Pane(s, boat, POINT{200, 120}, (1 << 20) / 2000);
  n.ptBoatMM = boat;
  T_NAV_WEATHER_vRenderWeatherNavOverlay(&n);
  CheckScreen(s.bm, "navinfo", "weather_cities");
}

// ---- INFO ----------------------------------------------------------------------

namespace {

constexpr U32 kChicago = 28;
const POSITION kChicagoAt{42.00, -87.91};

class WeatherInfoKey : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    xmweather::vResetState();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingS32(FCID("IWPM"), 1 << 20, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    SetView(XMWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    DrainAll();
  }
  void TearDown() override {
    T_NAV_INFO_vReset(0);
    DrainAll();
    DialogTest::TearDown();
  }
  static void DrainAll() {
    testsupport::Drain(M_MENU);
    while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM))
      U_ACCESSORY_vFreeMessage(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p));
  }
  // The cursor on at a Mercator point with its degrees; an item left out
  // when its name is given.
  static void Cursor(POINT pt, POSITION pos, const char *pcMissing = "") {
    const auto put = [&](const char *id, auto write) {
      if (std::string(id) != pcMissing) write(FCID(id[0], id[1], id[2], id[3]));
    };
    H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    put("ICLT", [&](FOURCHARID id) {
      H_DATABASE_bUpdateEverythingS32(id, pt.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
    });
    put("ICLN", [&](FOURCHARID id) {
      H_DATABASE_bUpdateEverythingS32(id, pt.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
    });
    put("ICTD", [&](FOURCHARID id) {
      H_DATABASE_bUpdateEverythingFloat(id, static_cast<float>(pos.lat), P_NORMAL, D_POSITION_LAT, nullptr,
                                        DB_TIMEOUT_NEVER);
    });
    put("ICND", [&](FOURCHARID id) {
      H_DATABASE_bUpdateEverythingFloat(id, static_cast<float>(pos.lon), P_NORMAL, D_POSITION_LON, nullptr,
                                        DB_TIMEOUT_NEVER);
    });
  }
  // The grid cell of each point request sent to the receiver: its
  // longitude and latitude in sixteenths of a degree.
  static std::vector<std::pair<S16, S16>> PointRequests() {
    std::vector<std::pair<S16, S16>> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM)) {
      auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p);
      const U8 *f = m->pu8Transmit;
      if (f[1] == 0x10 &&  // writing registers
           (f[2] << 8 | f[3]) == 176)
        out.emplace_back(static_cast<S16>(f[7] << 8 | f[8]), static_cast<S16>(f[9] << 8 | f[10]));
      U_ACCESSORY_vFreeMessage(m);
    }
    return out;
  }
  static bool PageOpenInWeatherMode() {
    return s_Info.bActive && s_Info.bWeatherActive && s_Info.psTitle == &PAGE_Weather_Info && s_Info.bRetrievingData;
  }
};

}  // namespace

// INFO with the cursor on asks for the weather at the cursor's grid cell, or
// for the city whose record the receiver gave when the city lies within 10
// pixels of the cursor.
TEST_F(WeatherInfoKey, TheCursorsPointOrACityWithinTenPixelsIsAskedFor) {
  // Chicago's record from the receiver: a valid day, its place at 44.8125 N
  // 106.65625 W (cell -1707, 717).
  std::vector<U8> pair(2 * XMWEATHER_CITY_RECORD, 0);
  const U8 record[5] = {0x49, 0x2B, 0x9C, 0x05, 0x11};
  std::copy(record, record + 5, pair.begin());
  xmweather::s_nCurrentFetchCityIndex = kChicago;
  T_XMWEATHER_DATA_vProcessSelectedPlacesData(pair.data());
  const POINT chicago = Mercator(kChicagoAt);
  const struct {
    const char *name;
    S32 s32Scale;  // 'IWPM'
    S32 dxMM;      // the cursor east of the city
    std::pair<S16, S16> cell;
  } cases[] = {
      {"9 pixels from the city", 1 << 20, 9, {-1707, 717}},
      {"11 pixels from the city", 1 << 20, 11, {-1407, 672}},
      {"8 pixels at 2 pixels a metre", 2 << 20, 4, {-1707, 717}},
      {"12 pixels at 2 pixels a metre", 2 << 20, 6, {-1407, 672}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    H_DATABASE_bUpdateEverythingS32(FCID("IWPM"), c.s32Scale, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_NAV_INFO_vReset(0);
    ClearSemas();
    Cursor(POINT{chicago.x + c.dxMM, chicago.y}, kChicagoAt);
    T_NAV_WEATHER_vHandleXMWeatherInfo();
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
    EXPECT_FALSE(Signalled(SEMA_KEYCLICK_BAD));
    EXPECT_TRUE(PageOpenInWeatherMode());
    EXPECT_EQ(PointRequests(), (std::vector<std::pair<S16, S16>>{c.cell}));
  }
}

// Any of the cursor's four items missing: the refused click, no page, no
// request.
TEST_F(WeatherInfoKey, ACursorWithoutItsPlaceIsRefused) {
  for (const char *id : {"ICLT", "ICLN", "ICTD", "ICND"}) {
    SCOPED_TRACE(id);
    H_DATABASE_vInit();
    testsupport::PublishKeyboardAndView();
    ClearSemas();
    Cursor(Mercator(kChicagoAt), kChicagoAt, id);
    T_NAV_WEATHER_vHandleXMWeatherInfo();
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
    EXPECT_FALSE(Signalled(SEMA_KEYCLICK_GOOD));
    EXPECT_FALSE(s_Info.bActive);
    EXPECT_TRUE(PointRequests().empty());
  }
}

// Without the cursor INFO opens the weather information menu with its four
// items.
TEST_F(WeatherInfoKey, WithoutTheCursorTheWeatherMenuOpens) {
  T_NAV_WEATHER_vHandleXMWeatherInfo();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_FALSE(s_Info.bActive);
  EXPECT_TRUE(PointRequests().empty());
  auto *m = reinterpret_cast<MSG_ACTIVATE_INFO_MENU *>(L_MBOX_Receive(M_MENU));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->header.Cmd, CMD_ID_ACTIVATE_INFO_MENU);
  EXPECT_EQ(m->pInfoMenuName, &Weather_Info);
  ASSERT_EQ(m->u8numActiveMenus, 4);
  EXPECT_EQ(m->pActiveMenus[0], &Nearest_Lightning);
  EXPECT_EQ(m->pActiveMenus[1], &Nearest_Storm);
  EXPECT_EQ(m->pActiveMenus[2], &Nearest_Weather);
  EXPECT_EQ(m->pActiveMenus[3], &Nearest_City);
  EXPECT_STREQ(Weather_Info[0], "Weather Info");
  EXPECT_STREQ(Nearest_Storm[0], "Nearest Hail/Storm Potential");
  H_MEMORY_vDumpMail(&m->header.msghdr);
}
