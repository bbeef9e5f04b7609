// The gauge page: compass cards turned under their fixed mark, half-circle
// gauges filled no further than full, and the page with a fixed feed.
#include <memory>
#include <string>
#include <vector>

#include "Nmea2k/gauge_view.h"
#include "Nmea2k/nmea2k_data.h"
#include "gfx_assets/g_icondata.h"
#include "gfx_assets/g_ttf.h"
#include "layer_id.h"
#include "n2k_test.h"
#include "test_surface.h"

namespace {

class GaugeView : public N2kTest {
 protected:
  // The font engine is started once for the whole suite, and a failure here is reported before a
  // page is drawn.
  static void SetUpTestSuite() { ASSERT_TRUE(G_TRUETYPE_bInit()); }
  void SetUp() override {
    N2kTest::SetUp();
    CNMEA2kData::pGetInstance()->vInitiaze();
    for (U32 i = 0; i < kN2kGaugeSlots.u32Count; ++i)
      H_DATABASE_bUpdateEverythingU32(GUI_fcidSlotSetting(kN2kGaugeSlots, i), kN2kGaugeSlots.au32Default[i], P_NORMAL,
                                      D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    // The view is made last, when the catalogue is loaded and each slot setting holds its default.
    view.reset(new CBirchNMEA2KGaugeView(NMEA2K_GAGUE_VIEW));
  }
  void TearDown() override {
    // The view goes before the base fixture is torn down, in the reverse order of SetUp.
    view.reset();
    N2kTest::TearDown();
  }
  // One dial of the page drawn alone on a blank page.
  static std::vector<U16> Dial(GAUGEPROPERTY p, bool fixedPointer, float v) {
    // A table of one entry makes p dial 0, whatever its place on the page was. Table and gauge are
    // both local, so the table outlives every draw call made here.
    GAUGEPROPERTY table[1] = {p};
    CDigitalGauge g;
    g.Initialize(table, 1);
    Surface s(800, 480, 0xFFFF);
    if (fixedPointer)
      g.DrawFixedPointer(&s.bm, 0, v);
    else
      g.DrawDynamicFill(&s.bm, &n2k_gauge_fill_image, 0, v);
    return s.TopDown();
  }
  std::unique_ptr<CBirchNMEA2KGaugeView> view;
};

TEST_F(GaugeView, ACompassCardAt90Of0To360StartsAt360) {
  // This is a copy, so the changes below stay out of the layout table that the page itself uses.
  GAUGEPROPERTY card = sCBirchGaugeViewGaugeLayout[8];
  card.range = {360, 360, 0, 0};
  GAUGEPROPERTY turned = card;
  // The card starts at 90, and a reading of 90 on a 360 range turns it to 90 + 360 - 90 = 360.
  // This dial gets that start angle directly and is drawn at 0, so both must give the same pixels.
  turned.mark.fStartAngle = 360.0f;
  turned.range = {360, 0, 0, 0};  // the same scale numbers, no reading range
  const std::vector<U16> at90 = Dial(card, true, 90.0f);
  EXPECT_EQ(at90, Dial(turned, true, 0.0f)) << "90 + 360 - 90";
  // Guards the comparison above: a dial that ignored its reading would pass that one but fail
  // here.
  EXPECT_NE(at90, Dial(card, true, 0.0f));
  EXPECT_FLOAT_EQ(sCBirchGaugeViewGaugeLayout[8].mark.fStartAngle, 90.0f) << "the start angle is restored";
}

TEST_F(GaugeView, AReadingAboveTheMaximumFillsFullyAndNoFurther) {
  GAUGEPROPERTY g = sCBirchGaugeViewGaugeLayout[4];
  g.range = {100, 100, 0, 0};
  const std::vector<U16> full = Dial(g, false, 100.0f);
  // 250 on a maximum of 100 is limited to 100, so the pixels equal those of the full gauge.
  EXPECT_EQ(Dial(g, false, 250.0f), full);
  // Half the range must look different, or the equality above would prove nothing about the fill.
  EXPECT_NE(Dial(g, false, 50.0f), full);
  g.range = {0, 0, 0, 0};
  // With a range of zero there is no share of the scale to work out, so 50 and 0 draw the same.
  EXPECT_EQ(Dial(g, false, 50.0f), Dial(g, false, 0.0f)) << "no range: the start angle";
}

TEST_F(GaugeView, SlotsTakeTheirRangesFromTheCatalogue) {
  S32 maxV = 0, minV = 0;
  ASSERT_TRUE(CNMEA2kData::pGetInstance()->bGetMax(DI_SPEED_OVER_GROUND_GPS_SPEED, &maxV));
  ASSERT_TRUE(CNMEA2kData::pGetInstance()->bGetMin(DI_SPEED_OVER_GROUND_GPS_SPEED, &minV));
  EXPECT_EQ(sCBirchGaugeViewGaugeLayout[4].range.s32MaxTrueValue, maxV);
  EXPECT_EQ(sCBirchGaugeViewGaugeLayout[4].range.s32MinScaleValue, minV);
  // The gauge page has ten slots, 0 to 9, so 10 is the first number past the end.
  EXPECT_FALSE(view->SetSource(DI_DEPTH, 10));
}

TEST_F(GaugeView, TheScreenWithAFixedFeed) {
  Item("SITF", 4);
  Item("IDTM", 1765000000);
  const char gps[] = "GPS\nRXN,GPS1,Instance 0\n0000000011";
  Feed(DI_SPEED_OVER_GROUND_GPS_SPEED, gps, 14.8f);
  NMEA2kSource_vSelectNMEA2kGPS(gps, FALSE);
  // The source has a value before it is selected by its text, and gets the same value again as the
  // selected one.
  Feed(DI_SPEED_OVER_GROUND_GPS_SPEED, gps, 14.8f);
  Feed(DI_COURSE_OVER_GROUND_TRUE, gps, 245.0f);
  // Times are fed as seconds since midnight: 14:35 is 52500, and the UTC value of 19:35 is 70500.
  FeedRaw(DI_CURRENT_LOCAL_TIME, gps, 14 * 3600 + 35 * 60);
  FeedRaw(DI_UTC_TIME, gps, 19 * 3600 + 35 * 60);
  FeedRaw(DI_CURRENT_LOCAL_DATE, gps, 1765000000);
  Feed(DI_DEPTH, "Depth gw", 12.4f);
  Feed(DI_SPEED_THROUGH_WATER, "Speed gw", 13.9f);
  Feed(DI_AIR_TEMPERATURE_OUTSIDE, "Air gw", 21.5f);
  Feed(DI_SEA_TEMPERATURE, "Water gw", 17.0f);
  Feed(DI_HEADING_TRUE, "Compass gw", 240.0f);
  view->vSetRedrawStaticPart();
  Surface page(800, 480, 0);
  view->Draw(&page.bm, 0, 0);
  CheckScreen(page.bm, "Nmea2k", "gauge_view");

  // Drawn again from the kept background, and into a page clipped to its left
  // half (which takes the image itself): the same pixels.
  EXPECT_TRUE(view->bBackgroundKept()) << "a whole page keeps the decoded background";
  const std::vector<U16> first = page.TopDown();
  view->Draw(&page.bm, 0, 0);
  EXPECT_EQ(page.TopDown(), first);
  Surface half(800, 480, 0);
  // The right clip edge is inclusive: 399 leaves columns 0 to 399, which are 400 columns.
  half.bm.s32ClipRight = 399;
  view->Draw(&half.bm, 0, 0);
  const std::vector<U16> left = half.TopDown();
  ASSERT_EQ(left.size(), first.size());
  size_t differing = 0;
  // Rows are 800 pixels long, so i % 800 is the column and only the left half is compared. Each
  // unequal pixel adds 1; the size check above keeps the index within both images.
  for (size_t i = 0; i < first.size(); ++i) differing += i % 800 < 400 && left[i] != first[i];
  EXPECT_EQ(differing, 0u);
}

}  // namespace
