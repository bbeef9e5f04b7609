// The unit's executable with a lake-chart card: the bowl lake (depth
// 30 x (1 - r / 800 m) feet) written by our generator on a card in slot 0, the
// simulator starting in the lake over the unit's built-in base map, and the
// way from the splash to the chart view showing the lake. The unit's clock is
// held by the test from the start and stepped (4 times faster than real time
// when it runs).
#pragma once

#include <gtest/gtest.h>
#include <linux/input.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "CHARTLIB/nv_math.h"
#include "bowl_lake.h"
#include "lakechart/cl_geo.h"
#include "lakegen.h"
#include "nvr_files.h"
#include "system_unit.h"
#include "build_paths.h"

namespace lakeunit {

using systemtest::Screen;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
// 4 Mercator metres a pixel (about 2.8 ground metres here) before the lake
// chart's own step closer: the rings 133 m apart lie some 90 pixels apart.
constexpr uint32_t kChartScale = 14;

// The shades of the depth bands 0-5 ft ... 25-30 ft as the screen holds them
// (RGB565 of (251, 251, 255) ... (203, 203, 255)).
constexpr std::array<uint16_t, 6> kShades = {0xFFDF, 0xF79F, 0xE73F, 0xDEFF, 0xD69F, 0xCE5F};

// The chart pane right of the data column.
constexpr int kPaneX0 = 170, kPaneX1 = 799;

inline int ShadePixels(const Screen &s, uint16_t shade) { return s.Count(shade, kPaneX0, 0, kPaneX1, 479); }
// The lake chart on the full chart view: the scale bar, and most of the pane
// in the lake's shades.
inline bool LakeChartShown(const Screen &s) {
  if (s.empty() || systemtest::ChartScaleBarX(s) < 0) return false;
  int n = 0;
  for (uint16_t shade : kShades) n += ShadePixels(s, shade);
  return n > 150000;
}

class LakeUnitTest : public systemtest::SystemUnitTest {
 protected:
  explicit LakeUnitTest(const char *rootName) : SystemUnitTest(build_paths::VelmarExe(), rootName, "lakechart-shots", 100) {
    speedup_ = 4;
    clockControl_ = true;
  }
  // Run after every step of the unit's clock the waits below take.
  virtual void Stepped() {}
  bool Until(const std::function<bool()> &f, int unitMs, int stepMs = 100) {
    for (int t = 0; t < unitMs; t += stepMs) {
      if (f()) return true;
      UnitSleep(stepMs);
      Stepped();
    }
    return f();
  }
  // The key, then steps until the screen matches; pressed again (up to 3
  // times in all) when it does not within unitMs, as a press the keyboard's
  // poll missed on a loaded machine is lost.
  Screen PressStepping(U16 code, const std::function<bool(const Screen &)> &pred, int unitMs = 2000) {
    Screen s;
    for (int attempt = 0; attempt < 3 && (s.empty() || !pred(s)); ++attempt) {
      Press(code);
      Until([&] { return !(s = Shot()).empty() && pred(s); }, unitMs);
    }
    return s;
  }
  bool Logged(const std::string &text) const { return Log().find(text) != std::string::npos; }
  void CardTool(const std::string &args) {
    const std::string cmd = std::string(std::getenv("VELMAR_SOURCE_DIR")) + "/tools/board/velmar-card " + root_ + " " + args;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // The bowl lake on a card in slot 0, and the settings: English, the
  // default model, no quick set-up, the chart's scale, and the simulator's
  // start eastMetres east of the lake's centre.
  void PrepareLakeCard(double eastMetres = 0.0) {
    const std::string card = root_ + "/cards/bowl/";
    std::filesystem::create_directories(card);
    ASSERT_TRUE(lakegen::Write(card, bowl::Lake()));
    ASSERT_TRUE(lakegen::WriteFile(card + "Shoalmap/symls2.bin", bowl::Symbols()));
    DPOINT start = {bowl::kCentreX + eastMetres, static_cast<double>(bowl::kCentreY)};
    ConvertUTMtoLatLon(&start, 15, 1);
    const POSITION pos{start.y, start.x};
    POINT mm{};
    nv_DegrToMeter(&pos, &mm);
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                                {nvrfile::slotOf("SLNG"), 0},
                                                {nvrfile::slotOf("SMDL"), kDefaultModel},
                                                {nvrfile::slotOf("SQCD"), 1},
                                                {nvrfile::slotOf("SNCS"), kChartScale},
                                                {nvrfile::slotOf("SNLT"), static_cast<uint32_t>(mm.y)},
                                                {nvrfile::slotOf("SNLN"), static_cast<uint32_t>(mm.x)}}));
    // The unit's built-in base map, a plain chart 20 km square round the
    // lake: the lake chart draws into the view the chart set chooses there.
    const std::string charts = DataDir() + "/RODUVIDI/CHARTS";
    std::filesystem::create_directories(charts);
    const std::string map = std::to_string(mm.x - 10000) + "," + std::to_string(mm.y - 10000) + "," +
                            std::to_string(mm.x + 10000) + "," + std::to_string(mm.y + 10000) + ",20000,20000";
    ASSERT_EQ(std::system((build_ + "/velmar-chartgen " + charts + "/world.nv2 " + map).c_str()), 0);
    CardTool("insert 0 " + root_ + "/cards/bowl");
  }
  // The simulator chosen in the start-up menu, the first start's quick
  // set-up left and the chart view chosen, the clock held all along.
  Screen StartOnTheLakeChart() {
    Start({"nodisclaimer"});
    EXPECT_TRUE(HoldClock()) << Log();
    Screen splash;
    Until([&] { return systemtest::IsSplash(splash = Shot()); }, 20000);
    EXPECT_TRUE(systemtest::IsSplash(splash)) << Log();
    const Screen menu = PressStepping(KEY_M, [&splash](const Screen &x) { return x.px != splash.px; });
    PressStepping(KEY_DOWN, [&menu](const Screen &x) { return x.px != menu.px; });
    PressStepping(
        KEY_RIGHT, [this](const Screen &) { return Logged("STARTUP: system state"); }, 4000);
    EXPECT_TRUE(Until([this] { return Logged("STARTUP: system state 4"); }, 20000)) << Log();
    EXPECT_TRUE(Until([this] { return Logged("navigation: position source detected"); }, 20000)) << Log();
    UnitSleep(500);
    Press(KEY_ESC);
    UnitSleep(500);
    // A unit whose saved view is the chart's shows the lake without VIEW.
    Screen s;
    Until([&] { return LakeChartShown(s = Shot()); }, 1500);
    for (int i = 0; i < systemtest::kViewPresses && !LakeChartShown(s); ++i) s = NextView(s);
    return s;
  }
  // VIEW once, then steps until the lake chart shows or, on another view, at
  // most 1.5 s of the unit's time: another view without the chart's scale bar
  // (over a fifth of the screen new, more than readouts and notes change)
  // that has stood still over two looks is passed at once, while a chart view
  // is given the whole wait to draw the lake. A press the keyboard missed
  // leaves the view as it was, and the next press tries again.
  Screen NextView(const Screen &before) {
    Press(KEY_V);
    Screen s, last;
    bool changed = false;
    int still = 0;
    const auto differing = [&before](const Screen &x) {
      size_t n = 0;
      for (size_t i = 0; i < x.px.size() && i < before.px.size(); ++i) n += x.px[i] != before.px[i] ? 1 : 0;
      return n;
    };
    Until(
        [&] {
          s = Shot();
          if (s.empty()) return false;
          changed = changed || differing(s) > s.px.size() / 5;
          still = !last.empty() && s.px == last.px ? still + 1 : 0;
          last = s;
          return LakeChartShown(s) || (changed && still >= 2 && systemtest::ChartScaleBarX(s) < 0);
        },
        1500);
    return s;
  }
};

}  // namespace lakeunit
