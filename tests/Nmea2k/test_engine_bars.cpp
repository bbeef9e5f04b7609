// The engine pages' bars: labels by item, the foot shown at the minimum, and
// no fill for an item without a range.
#include <string>

#include "Nmea2k/engine_bars.h"
#include "Nmea2k/nmea2k_data.h"
#include "n2k_test.h"

namespace {

class EngineBars : public N2kTest {
 protected:
  void SetUp() override {
    N2kTest::SetUp();
    CNMEA2kData::pGetInstance()->vInitiaze();
  }
  static std::string Labels(DATA_ID id) {
    GAUGEPROPERTY p{};
    CDigitalGauge g;
    g.Initialize(&p, 1);
    g.SetSourceFromCSV(id, 0);
    char labels[N2K_BAR_LABELS][N2K_BAR_LABEL_BYTES];
    GUI_vBarLabels(id, p, labels);
    std::string s;
    for (auto &l : labels) s += std::string(l) + " ";
    return s;
  }
};

TEST_F(EngineBars, LabelsByItem) {
  EXPECT_EQ(Labels(DI_TANK_FUEL0_LEVEL), "E 1/4 1/2 3/4 F ");
  EXPECT_EQ(Labels(DI_HUMIDITY_OUTSIDE), "E 1/4 1/2 3/4 F ");
  EXPECT_EQ(Labels(DI_AIR_TEMPERATURE_OUTSIDE), "-40 5 50 95 140 ");
  EXPECT_EQ(Labels(DI_TANK_FUEL3_LEVEL), "E 1/4 1/2 3/4 F ");
  // A percentage that is not a fill level keeps its numbers.
  EXPECT_EQ(Labels(DI_TRIM_TABS_POSITION), "0 25 50 75 100 ");
}

TEST_F(EngineBars, AtTheMinimumAFootShowsAndWithoutARangeNothing) {
  GAUGEPROPERTY p{};
  p.range = {100, 100, 0, 0};
  float f = -1.0f;
  ASSERT_TRUE(GUI_bBarHeightFraction(p, 0.0f, &f));
  EXPECT_FLOAT_EQ(f, 0.072f);
  ASSERT_TRUE(GUI_bBarHeightFraction(p, 50.0f, &f));
  EXPECT_FLOAT_EQ(f, 0.572f);
  p.range = {20, 20, 20, 20};
  f = -1.0f;
  EXPECT_FALSE(GUI_bBarHeightFraction(p, 20.0f, &f));
  EXPECT_FLOAT_EQ(f, -1.0f);
}

}  // namespace
