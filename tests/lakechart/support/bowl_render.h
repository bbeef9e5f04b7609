// Renders of the bowl lake through the library's front door: the card with
// its symbol list and fonts (sizes 14, 16 and 18), an instance opened on
// first use, and each render's pixels as red + green x 256 + blue x 65,536,
// top row first.
#pragma once

#include <string>
#include <vector>

#include "lake_art.h"
#include "lake_fixture.h"
#include "lakechart/cl_chart.h"
#include "lakechart/cl_objects.h"

class BowlRender : public LakeCard {
 protected:
  static constexpr int kW = 400, kH = 400;

  void SetUp() override {
    LakeCard::SetUp();
    Lend(24u << 20);
    Write(bowl::Lake());
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "symls2.bin", bowl::Symbols()));
    for (int size : {14, 16, 18}) {
      ASSERT_TRUE(lakegen::WriteFile(Folder() + "f" + std::to_string(size) + ".bin", lakeart::SolidFont(size / 2, size - 4)));
    }
    WriteText("fonts.txt", "18 ,f18.bin\n14 ,f14.bin\n16 ,f16.bin\n");
    DPOINT c = {static_cast<double>(bowl::kCentreX), static_cast<double>(bowl::kCentreY)};
    ConvertUTMtoLatLon(&c, 15, 1);
    lat_ = c.y;
    lon_ = c.x;
    ClSetLayerType(0);
    SetOverlayInProgressSHL(0);
  }
  void TearDown() override {
    if (h_ != nullptr) ClDestroyInstance(h_);
    ClearTileCache();
    LakeCard::TearDown();
  }
  // The instance opens the data set anew, so a file rewritten since is read afresh.
  void Reopen() {
    if (h_ != nullptr) ClDestroyInstance(h_);
    h_ = nullptr;
  }
  // The render's result; its pixels in pixels_ (row 0 at the top).
  ClError Render(double scale, ClAbortCallback abort = nullptr, void *user = nullptr, int levelOffset = 0) {
    if (h_ == nullptr) h_ = ClCreateInstance(root_.c_str());
    EXPECT_NE(h_, nullptr);
    std::vector<U8> bottomUp(kW * kH, 0);
    ClBitmap target{kW, kH, bottomUp.data()};
    ClRenderChartParams p{};
    p.dblLatitude = lat_;
    p.dblLongitude = lon_;
    p.dblScale = scale;
    p.bIsNorthUp = 1;
    p.iWantDepthColors = 4;
    p.iWantContourLines = 1;
    p.iLakeLevelOffset = levelOffset;
    const ClError e = ClRenderChart(h_, &p, &target, abort, user);
    scale_ = p.dblScale;
    ClPalette *palette = nullptr;
    ClGetChartPalette(h_, &palette);
    pixels_.assign(kW * kH, 0);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const ClColor &c = palette->colors[bottomUp[static_cast<size_t>((kH - 1 - y) * kW + x)]];
        pixels_[static_cast<size_t>(y * kW + x)] = c.ucRed | c.ucGreen << 8 | static_cast<U32>(c.ucBlue) << 16;
      }
    return e;
  }

  ClInstanceHandle h_ = nullptr;
  double lat_ = 0, lon_ = 0, scale_ = 0;
  std::vector<U32> pixels_;
};

// An abort callback that lets `after` calls pass and stops at the next.
struct Stops {
  int calls = 0, after = 1 << 30;
};
inline int StopAfter(ClInstanceHandle, void *user) {
  auto *s = static_cast<Stops *>(user);
  return ++s->calls > s->after ? 1 : 0;
}
