// The point scene over the area scene, rendered through the layer loop in a
// 1,024 by 768 image at zoom power 14 (the large symbols) and 15 (the small
// ones), north up and turned by 30 degrees, in the international
// presentation: compared with pictures a person has looked at, and probed at
// three buoys' positions and on the arcs of the sector light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "pl_point_scene.h"
#include "pl_points.h"
#include "pl_render.h"
#include "screen_compare.h"

namespace {

constexpr S32 kWidth = 1024, kHeight = 768;
constexpr SINT kViewSide = 1280;  // the chart view reaches the turned image's corners
constexpr double kPi = 3.14159265358979323846;

class PlPointScene : public testing::Test {
 protected:
  void SetUp() override {
    pl_render::LoadChartColours();
    pl_points::InstallChartFonts();
    id_ = files_.Open("points.nv2", chartgen::BuildChart(pl_point_scene::Scene()));
    resources_ = pl_cells::English(id_);
  }

  // The scene drawn at a power and an angle with every layer on.
  std::unique_ptr<pl_render::Image> Render(SINT power, double degrees) {
    map_ = chart_walk::MapContext(id_);
    map_.sVideoSize = {kViewSide, kViewSide};
    chart_walk::SetView(&map_, power, chart_walk::GridPixel(pl_scene::kCentre, pl_scene::kCentre));
    const CHARTVIEW2 &v = map_.sChartView;
    const auto pixel = [&](UINT32 origin) {
      const S32 d = pl_scene::kCentre - static_cast<S32>(origin);
      return v.iScaling >= 0 ? d >> v.iScaling : d << -v.iScaling;
    };
    auto image =
        std::make_unique<pl_render::Image>(kWidth, kHeight, POINT{pixel(v.ulViewOrigX), pixel(v.ulViewOrigY)}, degrees);
    image->settings.PresentationType = PL_TOGGLE_INT;
    plt_SetLayerOnOff(&image->wl, &map_, PL_DETAILED, nullptr, nullptr);
    EXPECT_EQ(image->DrawAll(&map_, resources_.get()), PL_REM_NO_MORE_LAYERS);
    return image;
  }

  // Where a place relative to the scene's centre lies in the image.
  POINT Place(pl_render::Image &image, double x, double y, SINT power) const {
    const double scale = std::ldexp(1.0, 14 - power);
    POINT p{image.centreRel.x + static_cast<S32>(std::lround(x * scale)),
            image.centreRel.y + static_cast<S32>(std::lround(y * scale))};
    POINT out{};
    EXPECT_EQ(plr_RotatePointOnChartArea(&image.wl, &p, TRUE, &out), CH2_OK);
    return out;
  }

  // Whether the colour lies within r pixels of a point.
  static bool bNear(const pl_render::Image &image, POINT at, U16 colour, S32 r) {
    for (S32 y = at.y - r; y <= at.y + r; ++y)
      for (S32 x = at.x - r; x <= at.x + r; ++x)
        if (x >= 0 && y >= 0 && x < image.width && y < image.height && image.At(x, y) == colour) return true;
    return false;
  }

  ChartFiles files_;
  SINT id_ = -1;
  std::unique_ptr<RESOURCECONTEXT2> resources_;
  MAPCONTEXT2 map_{};
};

TEST(PlPointSceneContent, Has300SoundingsSomeDryingSomeInFeet) {
  const auto [metres, feet] = pl_point_scene::Soundings();
  EXPECT_EQ(metres.size() + feet.size(), 300u);
  EXPECT_GT(feet.size(), 20u);
  // Drying heights are negative value words (bit 13 of the 14-bit number).
  EXPECT_GE(std::count_if(metres.begin(), metres.end(),
                          [](const chartgen::Feature &f) { return (f.valueWord & 0x2000) != 0; }),
            10);
}

TEST_F(PlPointScene, ThePointsOverTheAreasNearAndFarNorthUpAndTurned) {
  struct Case {
    SINT power;
    double degrees;
    const char *name;
  };
  for (const Case &c : {Case{14, 0.0, "points_14_north"}, Case{14, 30.0, "points_14_turned"},
                        Case{15, 0.0, "points_15_north"}, Case{15, 30.0, "points_15_turned"}}) {
    const auto image = Render(c.power, c.degrees);
    // The view range gives the large symbols at 14 and the small ones at 15.
    DOUBLE range = 0;
    ASSERT_EQ(ctk2r_GetViewRange(&map_, &range), CH2_OK);
    EXPECT_EQ(range <= 0.5, c.power == 14) << c.name;
    screentest::CheckScreen(image->Rows(), kWidth, kHeight, "CHARTLIB", c.name);

    // The buoys stand on their position marks, their bodies over them.
    using namespace pl_point_scene;
    const U16 black = pl_render::Rgb(0), red = pl_render::Rgb(9), green = pl_render::Rgb(10),
              yellow = pl_render::Rgb(11);
    struct Buoy {
      double x, y;
      U16 body;
    };
    for (const Buoy &b : {Buoy{kRedCanX, kRedCanY, red}, Buoy{kGreenConeX, kGreenConeY, green},
                          Buoy{kWestCardinalX, kWestCardinalY, yellow}}) {
      const POINT at = Place(*image, b.x, b.y, c.power);
      EXPECT_EQ(image->At(at.x, at.y), black) << c.name << " at " << b.x << ", " << b.y;
      EXPECT_TRUE(bNear(*image, at, b.body, c.power == 14 ? 8 : 5)) << c.name << " at " << b.x << ", " << b.y;
    }
    // The sector light: its white sector (shown yellow) 60 pixels out, its
    // red one within it 90 out, both in the middle of the red sector (270
    // degrees from seaward: the light shines east, turned with the chart).
    const POINT light = Place(*image, kSectorLightX, kSectorLightY, c.power);
    const double a = c.degrees * kPi / 180;
    for (const auto &[r, colour] : {std::pair{60, yellow}, std::pair{90, red}}) {
      const POINT arc{light.x + static_cast<S32>(std::lround(r * std::cos(a))),
                      light.y + static_cast<S32>(std::lround(r * std::sin(a)))};
      EXPECT_TRUE(bNear(*image, arc, colour, 1)) << c.name << " radius " << r;
    }
  }
}

}  // namespace
