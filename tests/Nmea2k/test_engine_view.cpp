// The engine pages: the two-engine dial in thousands, the warning lamps lit
// by the value 1 only, the bars' foot at their minimum and no fill without a
// range, and both pages with a fixed feed.
#include <memory>
#include <string>

#include "Nmea2k/engine_view.h"
#include "Nmea2k/nmea2k_data.h"
#include "gfx_assets/g_ttf.h"
#include "layer_id.h"
#include "n2k_test.h"
#include "test_surface.h"

namespace {

constexpr COLOR Rgb(U32 rgb) {
  return static_cast<COLOR>(((rgb >> 19 & 0x1F) << 11) | ((rgb >> 10 & 0x3F) << 5) | (rgb >> 3 & 0x1F));
}
constexpr COLOR kFace = Rgb(0xE8EEF4), kLamp = Rgb(0xF5A623);
// The pointer's red, whatever its blending at the edges.
bool Red(COLOR c) { return (c >> 11) >= 20 && (c >> 5 & 0x3F) < 24 && (c & 0x1F) < 12; }

class EngineView : public N2kTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(G_TRUETYPE_bInit()); }
  void SetUp() override {
    N2kTest::SetUp();
    CNMEA2kData::pGetInstance()->vInitiaze();
    for (const N2K_PAGE_SLOTS *s : {&kN2kEngineSlots, &kN2kOneEngineSlots})
      for (U32 i = 0; i < s->u32Count; ++i)
        H_DATABASE_bUpdateEverythingU32(GUI_fcidSlotSetting(*s, i), s->au32Default[i], P_NORMAL, D_UNKNOWN, nullptr,
                                        DB_TIMEOUT_NEVER);
    two.reset(new CBirchNMEA2KEngineView(NMEA2K_ENGINE_VIEW));
    two->SetSource(DI_ENGINE0_RPM, 6);
    two->SetSource(DI_ENGINE1_RPM, 7);
    one.reset(new CBirchNMEA2KOneEngineView(NMEA2K_ONEENGINE_VIEW));
    one->SetSource(DI_ENGINE0_RPM, 6);
  }
  void TearDown() override {
    two.reset();
    one.reset();
    N2kTest::TearDown();
  }
  static std::unique_ptr<Surface> Page(CView &view) {
    auto s = std::make_unique<Surface>(800, 480, 0);
    view.Draw(&s->bm, 0, 0);
    return s;
  }
  std::unique_ptr<CBirchNMEA2KEngineView> two;
  std::unique_ptr<CBirchNMEA2KOneEngineView> one;
};

TEST_F(EngineView, ThreeThousandFiveHundredRpmIsHalfScaleAndReads3500) {
  Feed(DI_ENGINE0_RPM, "Engine gw\nRXN,ENGX,Instance 0\n0000000042", 3500.0f);
  EXPECT_FLOAT_EQ(CDigitalGauge::fFraction(sCBirchEngineViewLayout[6], 3.5f), 0.5f);
  auto page = Page(*two);
  // Half of 16..164 degrees is straight up: the pointer stands over the centre
  // (400, 320 from the top) between its radii, and the fill ends there.
  EXPECT_TRUE(Red(page->At(400, 480 - (320 - 250))));
  EXPECT_FALSE(Red(page->At(410, 480 - (320 - 250))));
  const COLOR leftOfTop = page->At(370, 480 - (320 - 290)), rightOfTop = page->At(430, 480 - (320 - 290));
  EXPECT_NE(leftOfTop, rightOfTop) << "filled up to the top of the dial only";
  // The value in whole revolutions, on the dial face.
  Surface text(800, 480, kFace);
  tGAUGE_TEXT e{};
  e.tJustified = CENTER_JUSTFIED;  // a centred title: the speed is never refitted
  e.u32dfont = 41, e.u32dx = 330, e.u32dy = 283, e.dJustified = CENTER_JUSTFIED;
  e.dColor = gCOLOR_pcolColorTable[COLOR_BLACK];
  CDigitalWnd w;
  w.Initiaze(&e, 1, nullptr, 0);
  w.DrawValue(&text.bm, 3500u, 0);
  for (S32 y = 480 - 290; y <= 480 - 235; ++y)
    ASSERT_EQ(page->Row(y, 272, 388, kFace), text.Row(y, 272, 388, kFace)) << "row " << 480 - y;
  EXPECT_LT(text.Count(kFace), 800 * 480) << "something was written";
}

TEST_F(EngineView, TheOneEngineDialSpansTheCatalogueRangeAndTwoEnginesThousands) {
  S32 maxV = 0;
  ASSERT_TRUE(CNMEA2kData::pGetInstance()->bGetMax(DI_ENGINE0_RPM, &maxV));
  EXPECT_EQ(sCBirchOneEngineViewLayout[6].range.s32MaxTrueValue, maxV);
  EXPECT_EQ(sCBirchEngineViewLayout[6].range.s32MaxTrueValue, 7);
  EXPECT_EQ(sCBirchEngineViewLayout[7].range.s32MaxTrueValue, 7);
  EXPECT_FALSE(two->SetSource(DI_DEPTH, 8));
  EXPECT_FALSE(one->SetSource(DI_DEPTH, 7));
}

// Lamp lower-left corners on the bitmap; a point well inside the triangle.
struct LampCase {
  bool twoEngines;
  DATA_ID id;
  U32 value;
  S32 x, y;
  bool lit;
};

TEST_F(EngineView, OnlyTheValueOneLightsALamp) {
  const LampCase cases[] = {
      {true, DI_CHECK_ENGINE, 1, 353, 254, true},      {true, DI_CHECK_ENGINE, 2, 353, 254, false},
      {true, DI_CHECK_ENGINE, 0, 353, 254, false},     {true, DI_ENGINE_OVER_TEMPERATORE, 1, 414, 254, true},
      {true, DI_ENGINE_OVER_TEMPERATORE, 2, 414, 254, false}, {false, DI_CHECK_ENGINE, 1, 493, 222, true},
      {false, DI_CHECK_ENGINE, 2, 493, 222, false},
  };
  for (const LampCase &c : cases) {
    TearDown();  // a fresh unit for every case
    SetUp();
    FeedRaw(c.id, "Engine gw\nRXN,ENGX,Instance 0\n0000000042", c.value);
    CView &view = c.twoEngines ? static_cast<CView &>(*two) : static_cast<CView &>(*one);
    auto page = Page(view);
    EXPECT_EQ(page->At(c.x + 8, c.y + 3) == kLamp, c.lit) << c.id << " = " << c.value;
  }
  // The one-engine page has no over-temperature lamp.
  TearDown();
  SetUp();
  auto before = Page(*one);
  FeedRaw(DI_ENGINE_OVER_TEMPERATORE, "Engine gw\nRXN,ENGX,Instance 0\n0000000042", 1);
  EXPECT_EQ(Page(*one)->TopDown(), before->TopDown());
}

TEST_F(EngineView, ABarAtItsMinimumShowsAFootAndWithoutARangeNothing) {
  auto empty = Page(*two);
  Feed(DI_TANK_FUEL0_LEVEL, "Tank gw\nRXN,TANK,Instance 0\n0000000007", 0.0f);
  auto foot = Page(*two);
  // 7.2 % of the 234 rows of the fill picture standing at row 198.
  EXPECT_NE(foot->At(20, 199), empty->At(20, 199));
  EXPECT_NE(foot->At(20, 198 + 15), empty->At(20, 198 + 15));
  EXPECT_EQ(foot->At(20, 198 + 18), empty->At(20, 198 + 18));
  sCBirchEngineViewLayout[0].range = {30, 30, 30, 30};
  EXPECT_EQ(Page(*two)->TopDown(), empty->TopDown());
}

TEST_F(EngineView, TheScreensWithAFixedFeed) {
  const char e0[] = "Engine gw\nRXN,ENGX,Instance 0\n0000000042";
  const char e1[] = "Engine gw\nRXN,ENGX,Instance 1\n0000000043";
  Feed(DI_TANK_FUEL0_LEVEL, "Tank gw\nRXN,TANK,Instance 0\n0000000007", 62.0f);
  Feed(DI_AIR_TEMPERATURE_OUTSIDE, "Air gw", 21.5f);
  const char gps[] = "GPS\nRXN,GPS1,Instance 0\n0000000011";
  Feed(DI_SPEED_OVER_GROUND_GPS_SPEED, gps, 14.8f);
  NMEA2kSource_vSelectNMEA2kGPS(gps, FALSE);
  Feed(DI_SPEED_OVER_GROUND_GPS_SPEED, gps, 14.8f);
  Feed(DI_SPEED_THROUGH_WATER, "Speed gw", 13.9f);
  // Both engine devices are listed first (engine 1, then engine 2, which
  // sends the same items, kept as engine 2's); then their readings.
  Feed(DI_ENGINE0_RPM, e0, 3500.0f);
  Feed(DI_ENGINE0_RPM, e1, 2750.0f);
  Feed(DI_ENGINE0_TEMPERATURE, e0, 82.0f);
  Feed(DI_ENGINE0_RPM, e0, 3500.0f);
  Feed(DI_ENGINE0_TEMPERATURE, e1, 85.0f);
  Feed(DI_ENGINE0_RPM, e1, 2750.0f);
  FeedRaw(DI_CHECK_ENGINE, e0, 1);
  CheckScreen(Page(*two)->bm, "Nmea2k", "engine_view");
  CheckScreen(Page(*one)->bm, "Nmea2k", "oneengine_view");
}

}  // namespace
