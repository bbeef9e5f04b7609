// The scene rendered through the layer loop: its area and line layers in a
// 1,024 by 768 image at zoom powers 12 and 14, north up and turned by 30
// degrees, compared with pictures a person has looked at; and its depth
// areas alone against an independent even-odd scan-line fill of the same
// placed vertices.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chart_walk.h"
#include "oracle_tool.h"
#include "pl_cells.h"
#include "pl_render.h"
#include "pl_scene.h"
#include "screen_compare.h"
#include "screen_png.h"
#include "build_paths.h"

namespace {

constexpr S32 kWidth = 1024, kHeight = 768;
// The chart view reaches as far as the turned image's corners.
constexpr SINT kViewSide = 1280;

class PlScene : public testing::Test {
 protected:
  void SetUp() override {
    pl_render::LoadChartColours();
    id_ = files_.Open("scene.nv2", chartgen::BuildChart(pl_scene::Scene()));
    resources_ = pl_cells::English(id_);
  }

  // The map context of the scene with the view of a zoom power round its
  // centre, and the chart-view pixel of that centre.
  MAPCONTEXT2 Map(SINT power, POINT *pCentre) const {
    MAPCONTEXT2 map = chart_walk::MapContext(id_);
    map.sVideoSize = {kViewSide, kViewSide};
    chart_walk::SetView(&map, power, chart_walk::GridPixel(pl_scene::kCentre, pl_scene::kCentre));
    const CHARTVIEW2 &v = map.sChartView;
    const auto pixel = [&](UINT32 origin) {
      const S32 d = pl_scene::kCentre - static_cast<S32>(origin);
      return v.iScaling >= 0 ? d >> v.iScaling : d << -v.iScaling;
    };
    *pCentre = {pixel(v.ulViewOrigX), pixel(v.ulViewOrigY)};
    return map;
  }

  // The scene drawn at a power and an angle: every layer, or the depth areas alone.
  std::unique_ptr<pl_render::Image> Render(SINT power, double degrees, bool bDepthOnly) {
    POINT centre{};
    MAPCONTEXT2 map = Map(power, &centre);
    auto image = std::make_unique<pl_render::Image>(kWidth, kHeight, centre, degrees);
    std::vector<U8> groups;
    for (U8 g = 0; g < PL_GROUPS; ++g) groups.push_back(g);
    groups.push_back(0xFF);
    U8 depth[] = {38, 0};
    U8 *groupLists[] = {groups.data(), nullptr};
    U8 *layerLists[] = {depth, nullptr};
    if (bDepthOnly) {
      image->settings.ChartDetail = PL_USER;
      plt_SetLayerOnOff(&image->wl, &map, PL_USER, groupLists, layerLists);
    } else {
      plt_SetLayerOnOff(&image->wl, &map, PL_DETAILED, nullptr, nullptr);
    }
    EXPECT_EQ(image->DrawAll(&map, resources_.get()), PL_REM_NO_MORE_LAYERS);
    return image;
  }

  // The depth areas of the map as the oracle takes them: per filled area its
  // colour and the buffers of its vectors placed on the image as the area
  // drawer places them.
  std::string DepthAreas(SINT power, pl_render::Image *image) const {
    POINT centre{};
    MAPCONTEXT2 map = Map(power, &centre);
    std::ostringstream out;
    out << kWidth << " " << kHeight << "\n";
    LAYERCONTEXT2 layer{};
    FEATURECONTEXT2 feature{};
    const SINT flags =
        map.sMapZoom.iScaling < map.sMapHeader.sEnvLim.iMaxOvz ? CH2_FILTER_VIEW : CH2_FILTER_VIEW | CH2_FILTER_ZOOM;
    for (SINT index = 1; ch2_GetLayer(&map, &layer, index) == CH2_OK; index = 0) {
      const MAPLAYER2 &info = layer.sLayerInformation;
      if (info.ucLayerCode != 38) continue;
      const PL_AREA_REQUEST request = {38,     info.slLimitLower, info.slLimitUpper, layer.ucUnitOfMeasure,
                                       5,      PL_METERS,         PL_DISPMODE_DAY,   PL_TOGGLE_ON,
                                       nullptr};
      while (ch2_GetFeature(&map, &layer, &feature, flags) == CH2_OK) {
        AREA_LAYER_DATA s{};
        EXPECT_EQ(pl_ProcessAreaData(&map, &feature, &request, &s), CH2_OK);
        const chart_walk::Polylines runs = chart_walk::ReadRuns(&map, &layer, &feature);
        if (s.NumOfAreas == 0) continue;
        out << "area " << std::hex << pl_render::Rgb(s.AreaData[0].AreaColor) << std::dec << "\n";
        for (std::vector<POINT> points : runs.buffers) {
          if (points.size() < 2) continue;
          EXPECT_EQ(
              plr_RotateVectorialData(&image->wl, &image->rot, points.data(), static_cast<S32>(points.size()), TRUE),
              CH2_OK);
          out << "path";
          for (const POINT &p : points) out << " " << p.x << " " << p.y;
          out << "\n";
        }
      }
    }
    return out.str();
  }

  ChartFiles files_;
  SINT id_ = -1;
  std::unique_ptr<RESOURCECONTEXT2> resources_;
};

TEST_F(PlScene, AreaAndLineLayersAtTwoPowersNorthUpAndTurned) {
  struct Case {
    SINT power;
    double degrees;
    const char *name;
  };
  for (const Case &c : {Case{14, 0.0, "scene_14_north"}, Case{14, 30.0, "scene_14_turned"},
                        Case{12, 0.0, "scene_12_north"}, Case{12, 30.0, "scene_12_turned"}}) {
    const auto image = Render(c.power, c.degrees, false);
    screentest::CheckScreen(image->Rows(), kWidth, kHeight, "CHARTLIB", c.name);
  }
}

}  // namespace

namespace {

std::string WriteFile(const std::string &name, const std::string &text) {
  const std::string path = screentest::EnvOr("VELMAR_BUILD_DIR", ".") + "/" + name;
  std::ofstream(path) << text;
  return path;
}

TEST_F(PlScene, DepthAreasAgreeWithAnIndependentScanLineFill) {
  const U16 drying = pl_render::Rgb(2), shallow = pl_render::Rgb(6), safety = pl_render::Rgb(14);
  for (const SINT power : {14, 12}) {
    for (const double degrees : {0.0, 30.0}) {
      const std::string name = "depth_" + std::to_string(power) + "_" + std::to_string(static_cast<int>(degrees));
      const auto image = Render(power, degrees, true);
      const std::string areas = WriteFile("CHARTLIB_" + name + ".txt", DepthAreas(power, image.get()));
      const std::string picture = screentest::EnvOr("VELMAR_BUILD_DIR", ".") + "/CHARTLIB_" + name + ".png";
      std::string error;
      ASSERT_TRUE(SCREEN_bWritePng(picture, image->Rows(), kWidth, kHeight, error)) << error;
      const auto rows = RunOracleTool(std::string("python3 ") + build_paths::Source("tests/CHARTLIB/fill_oracle.py") + " " + areas + " " + picture, "");
      std::set<U16> colours;
      for (const std::vector<double> &row : rows) {
        ASSERT_EQ(row.size(), 5u) << name;
        const U16 colour = static_cast<U16>(row[0]);
        colours.insert(colour);
        // The fills agree but for pixels on the edges of the areas.
        EXPECT_GE(row[3], 0.995) << name << " colour " << std::hex << colour;
        EXPECT_EQ(row[4], 0.0) << name << " colour " << std::hex << colour;
        EXPECT_GT(row[2], 1000.0) << name << " colour " << std::hex << colour;
      }
      EXPECT_EQ(colours, (std::set<U16>{drying, shallow, safety})) << name;
    }
  }
}

}  // namespace
