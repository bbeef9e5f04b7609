// The data page: nine readouts whose values change only their own cells, a
// value gone stale turning to dashes, a unit change shown from the following
// drawing, positions in two lines, spacers only beside units, and slot texts
// kept within their slots.
#include <cstring>
#include <memory>
#include <string>

#include "Nmea2k/data_view.h"
#include "Nmea2k/nmea2k_data.h"
#include "gfx_assets/g_ttf.h"
#include "layer_id.h"
#include "n2k_test.h"
#include "test_surface.h"

namespace {

// Screen rectangles, top-down rows, inclusive.
struct Cell {
  S32 x0, x1, top0, top1;
};

class DataView : public N2kTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(G_TRUETYPE_bInit()); }
  void SetUp() override {
    N2kTest::SetUp();
    CNMEA2kData::pGetInstance()->vInitiaze();
    // The page's slots as a fresh unit has them.
    for (U32 i = 0; i < kN2kDataSlots.u32Count; ++i)
      Item(("SR" + std::to_string(kN2kDataSlots.u32FirstSetting + 2 * i)).c_str(), kN2kDataSlots.au32Default[i]);
    view.reset(new CBirchNMEA2KDataView(NMEA2K_DATA_VIEW));
  }
  void TearDown() override {
    view.reset();
    N2kTest::TearDown();
  }
  std::vector<U16> Drawn() {
    view->Draw(&page.bm, 0, 0);
    return page.TopDown();
  }
  // Every pixel that differs between two drawings lies inside the cell.
  static void ExpectChangesOnlyIn(const std::vector<U16> &a, const std::vector<U16> &b, const Cell &c) {
    int changed = 0, outside = 0;
    for (S32 y = 0; y < 480; ++y)
      for (S32 x = 0; x < 800; ++x) {
        const size_t i = static_cast<size_t>(y) * 800 + static_cast<size_t>(x);
        if (a[i] == b[i]) continue;
        ++changed;
        if (x < c.x0 || x > c.x1 || y < c.top0 || y > c.top1) ++outside;
      }
    EXPECT_GT(changed, 50);
    EXPECT_EQ(outside, 0);
  }
  static int CountIn(const std::vector<U16> &px, const Cell &c, COLOR colour) {
    int n = 0;
    for (S32 y = c.top0; y <= c.top1; ++y)
      for (S32 x = c.x0; x <= c.x1; ++x) n += px[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] == colour;
    return n;
  }
  std::unique_ptr<CBirchNMEA2KDataView> view;
  Surface page{800, 480, 0};
};

TEST_F(DataView, EachValueChangesOnlyItsOwnCell) {
  Feed(DI_DEPTH, "Depth gw", 3.2f);
  Feed(DI_SPEED_THROUGH_WATER, "Speed gw", 4.0f);
  Drawn();
  const std::vector<U16> before = Drawn();
  Feed(DI_DEPTH, "Depth gw", 17.8f);
  const std::vector<U16> deeper = Drawn();
  ExpectChangesOnlyIn(before, deeper, {0, 262, 40, 160});
  Feed(DI_SPEED_THROUGH_WATER, "Speed gw", 9.5f);
  ExpectChangesOnlyIn(deeper, Drawn(), {538, 799, 200, 318});
}

TEST_F(DataView, ADepthNotHeardFor11SecondsTurnsToDashes) {
  Drawn();
  const std::vector<U16> none = Drawn();
  Feed(DI_DEPTH, "Depth gw", 3.2f);
  const std::vector<U16> heard = Drawn();
  EXPECT_NE(heard, none);
  s_now += 11000;
  NMEA2kSource_bDataRefresh(s_now);
  EXPECT_EQ(Drawn(), none) << "the depth cell shows dashes again";
}

TEST_F(DataView, AUnitChangeSeenWhileDrawingShowsFromTheNextDrawing) {
  Feed(DI_DEPTH, "Depth gw", 3.2f);
  Drawn();
  const std::vector<U16> metres = Drawn();
  EXPECT_STREQ(view->s_UnitArray[0], "m");
  const Cell unit = {150, 262, 5, 38};
  // Changed behind the page's back, as while another page was on screen.
  CNMEA2kData::pGetInstance()->vHandleUnitChanged(D_DEPTH, U_FEET);
  const std::vector<U16> first = Drawn();
  EXPECT_STREQ(view->s_UnitArray[0], "ft");
  EXPECT_EQ(CountIn(first, unit, 0), CountIn(metres, unit, 0)) << "the prepared page still has the old unit";
  EXPECT_TRUE(view->bNeedDrawStaticPart);
  const std::vector<U16> second = Drawn();
  EXPECT_NE(CountIn(second, unit, 0), CountIn(metres, unit, 0)) << "rebuilt with the new unit";
  EXPECT_FALSE(view->bNeedDrawStaticPart);
}

TEST_F(DataView, SpacersStandOnlyBesideUnits) {
  const COLOR navy = G_COLOR_colorFromRGB888(0x1B, 0x33, 0x52);
  const Cell band = {150, 258, 5, 40};  // the header band of the depth cell, frame excluded
  const int withUnit = CountIn(Drawn(), band, navy);
  EXPECT_GT(withUnit, 20);
  view->s_UnitArray[0][0] = '\0';
  view->bNeedDrawStaticPart = TRUE;
  EXPECT_EQ(CountIn(Drawn(), band, navy), 0);
}

// Unchanged values: the page as last drawn is copied whole, whatever the
// target held; a new value is drawn at the next drawing.
TEST_F(DataView, ADrawingWithNothingChangedShowsTheSamePageWhateverTheTargetHeld) {
  Feed(DI_DEPTH, "Depth gw", 3.2f);
  const std::vector<U16> before = Drawn();
  std::memset(page.bm.pBuffer, 0x55, sizeof(U16) * 800 * 480);
  EXPECT_EQ(Drawn(), before);
  Feed(DI_DEPTH, "Depth gw", 3.3f);
  ExpectChangesOnlyIn(before, Drawn(), {0, 262, 40, 160});
}

TEST_F(DataView, APositionIsTwoLinesRightAlignedInTheCentreCell) {
  Drawn();
  Surface s(800, 480, 0xFFFF);
  view->m_DigitalWnd.DrawPositionValue(&s.bm, const_cast<char *>("N 45.12345"), const_cast<char *>("W 122.12345"),
                                       30, 4);
  // The longitude on the value's baseline (312 from the top), the latitude
  // 40 pixels higher; both end at x 529.
  const Extent lon = s.Bounds(0, 0, 480 - 312 - 5 + 10), lat = s.Bounds(0, 480 - 312 + 12, 479);
  ASSERT_FALSE(lon.Empty());
  ASSERT_FALSE(lat.Empty());
  EXPECT_NEAR(lon.right, 529, 3);
  EXPECT_NEAR(lat.right, 529, 3);
  EXPECT_GT(lat.bottom, lon.top) << "latitude above longitude";
}

TEST_F(DataView, SlotTextsAreCutToTheirSlots) {
  char text[8];
  std::memset(text, 'x', sizeof text);
  char canary[4] = {'c', 'c', 'c', 'c'};
  ASSERT_TRUE(CNMEA2kData::pGetInstance()->bGetName(DI_AIR_TEMPERATURE_OUTSIDE, text, 4));
  EXPECT_EQ(std::strlen(text), 3u);
  EXPECT_EQ(text[4], 'x');
  EXPECT_EQ(canary[0], 'c');
  for (U32 i = 0; i < N2K_DATA_VIEW_SLOTS; ++i) {
    EXPECT_LT(std::strlen(view->s_TitleArray[i]), N2K_SLOT_TEXT_SIZE);
    EXPECT_LT(std::strlen(view->s_UnitArray[i]), N2K_SLOT_TEXT_SIZE);
  }
  EXPECT_STRNE(view->s_TitleArray[0], "");
}

TEST_F(DataView, AnEmptySlotShowsDashes) {
  view->m_DataId[2] = DI_NULL;
  view->s_TitleArray[2][0] = view->s_UnitArray[2][0] = '\0';
  view->bNeedDrawStaticPart = TRUE;
  const std::vector<U16> px = Drawn();
  EXPECT_GT(CountIn(px, {538, 797, 100, 152}, 0), 20);
}

}  // namespace

namespace {

// The page as a person sees it with a fixed feed (every number with its unit).
TEST_F(DataView, TheScreenWithAFixedFeed) {
  Item("SITF", 4);
  Item("IDTM", 1765000000);
  view->vSetRedrawStaticPart();  // as the framework does when a unit setting changes
  // One GPS, chosen once heard, gives the speed, course and time.
  const char gps[] = "GPS\nRXN,GPS1,Instance 0\n0000000011";
  Feed(DI_SPEED_OVER_GROUND_GPS_SPEED, gps, 14.8f);
  NMEA2kSource_vSelectNMEA2kGPS(gps, FALSE);
  FeedRaw(DI_CURRENT_LOCAL_TIME, gps, 14 * 3600 + 35 * 60);
  Feed(DI_SPEED_OVER_GROUND_GPS_SPEED, gps, 14.8f);
  Feed(DI_DEPTH, "Depth gw", 12.4f);
  Feed(DI_AIR_TEMPERATURE_OUTSIDE, "Air gw", 21.5f);
  Feed(DI_COURSE_OVER_GROUND_TRUE, gps, 245.0f);
  Feed(DI_SPEED_THROUGH_WATER, "Speed gw", 13.9f);
  Feed(DI_PITCH, "Attitude gw", 2.5f);
  Feed(DI_ROLL, "Attitude gw", -4.0f);
  Drawn();
  view->Draw(&page.bm, 0, 0);
  CheckScreen(page.bm, "Nmea2k", "data_view");
}

}  // namespace
