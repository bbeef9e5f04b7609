// The 3-D view's colours: the elevation colours between their anchors, the
// shade levels, the fused texture of sea, land and photo, the photo sizes
// that fit the photo map, and the tiles' distance classes and order.
#include <gtest/gtest.h>

#include <vector>

#include "t_chart_3d_frame.h"
#include "tsdisplay/tsDisplay.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb &) const = default;
};

Rgb Colour(U32 index) {
  U8 r = 0, g = 0, b = 0;
  T_CHART_3D_vElevationColour(index, &r, &g, &b);
  return Rgb{r, g, b};
}

}  // namespace

TEST(Chart3DColours, ElevationColoursBetweenAnchors) {
  const std::vector<std::pair<U32, Rgb>> cases = {{0, {17, 82, 97}},     {42, {46, 115, 135}}, {60, {59, 138, 161}},
                                                  {128, {167, 224, 163}}, {129, {255, 244, 89}}, {200, {255, 244, 89}},
                                                  {254, {255, 244, 89}},  {255, {255, 255, 255}}};
  for (const auto &[index, rgb] : cases) EXPECT_EQ(Colour(index), rgb) << index;
}

TEST(Chart3DColours, ShadeLevels) {
  const U16 *map = T_CHART_3D_pu16ColorMap();
  EXPECT_EQ(map[60 * 256 + 200], 0x2B6F);
  EXPECT_EQ(map[200 * 256 + 200], 0xCDE8);
  EXPECT_EQ(map[60 * 256 + 0], 0x0000);
  EXPECT_EQ(map[255 * 256 + 255], 0xFFFF);
  EXPECT_EQ(T_CHART_3D_u16Shade(200, 59, 138, 161), 0x2B6F);
}

// Sea (height index up to 128) from the colour map; land above it from the
// photo, darkened by the shade.
TEST(Chart3DColours, FusedTextureOfSeaAndPhoto) {
  constexpr size_t kPixels = static_cast<size_t>(TS_TILE_TEXTURE_SIZE) * TS_TILE_TEXTURE_SIZE;
  std::vector<U8> shade(kPixels, 200), height(kPixels, 60);
  std::vector<U16> photo(kPixels, 0xF81F), out(kPixels, 0);
  for (size_t i = kPixels / 2; i < kPixels; ++i) height[i] = 200;
  tsDisplay_FusePhotoShadeHeight(out.data(), photo.data(), shade.data(), height.data(), T_CHART_3D_pu16ColorMap(), 0);
  // The maps' rows run bottom-up into the texture.
  EXPECT_EQ(out[kPixels - 1], 0x2B6F);
  EXPECT_EQ(out[0], 0xD01A);
}

TEST(Chart3DColours, PhotoSizesThatFitThePhotoMap) {
  struct Case {
    S32 n;
    bool usable, enlarge;
  };
  for (const Case &c : std::vector<Case>{{256, true, true}, {512, true, false}, {1024, false, false},
                                         {513, false, false}, {128, false, false}, {0, false, false},
                                         {-256, false, false}}) {
    BOOLEAN enlarge = TRUE;
    EXPECT_EQ(T_CHART_3D_bPhotoSizeUsable(c.n, &enlarge) != FALSE, c.usable) << c.n;
    EXPECT_EQ(enlarge != FALSE, c.enlarge) << c.n;
  }
}

// The camera at (1,024, 1,024) among tiles of 2,048 m.
TEST(Chart3DColours, DistanceClassesAndOrder) {
  auto tile = [](S32 west, S32 south) { return BOX_BOUNDS{south, west, south + 2048, west + 2048}; };
  const std::vector<std::pair<BOX_BOUNDS, S32>> cases = {
      {tile(0, 0), 0},      {tile(2048, 0), 0},  {tile(8192, 0), 3},   {tile(16384, 0), 7},
      {tile(18432, 0), 8},  {tile(-8192, 0), 3}, {tile(0, 16384), 7},  {tile(8192, 16384), 7},
  };
  for (const auto &[box, cls] : cases) EXPECT_EQ(T_CHART_3D_nDistanceClass(&box, 1024, 1024), cls) << box.s32West;
  const std::vector<BOX_BOUNDS> boxes = {tile(16384, 0), tile(18432, 0), tile(8192, 0), tile(0, 0), tile(-8192, 0),
                                         tile(2048, 0)};
  const std::vector<U32> ids = {10, 11, 12, 13, 14, 15};
  std::vector<U32> out(ids.size(), 0);
  const S32 n = T_CHART_3D_nOrderTiles(ids.data(), boxes.data(), static_cast<S32>(ids.size()), 1024, 1024, out.data());
  out.resize(static_cast<size_t>(n));
  EXPECT_EQ(out, (std::vector<U32>{13, 15, 12, 14, 10}));
}
