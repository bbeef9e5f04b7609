// End to end: velmar-terraingen writes a dataset onto a card under the board
// root, and velmar-terrain finds, names and loads the tile under a position,
// gives the height there and a profile across tiles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>
#include <string>

#include "temp_dir.h"
#include "terraingen.h"

namespace {

std::string Shell(const std::string &command) {
  std::string out;
  FILE *p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  pclose(p);
  return out;
}

TEST(DamTools, WriteACardDatasetAndLookAPositionUp) {
  const char *build = std::getenv("VELMAR_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const std::string tools = std::string(build) + "/tools/terraingen/";
  const std::string root = testsupport::MakeProcessTempDir("damtools");
  ASSERT_NE(Shell(tools + "velmar-terraingen " + root + "/mnt/mmc0/Terrain bay --tiles 3x2 --super 2 --water"
                " --origin 500000,6000000 --stages 3 --blocks zlib").find("6 tiles"),
            std::string::npos);
  const std::string out = Shell("VELMAR_ROOT=" + root + " " + tools +
                              "velmar-terrain /mnt/mmc0/Terrain/bay.D3D 504100.5 6000010");
  EXPECT_NE(out.find("tile 4 \"T0200\" file /mnt/mmc0/Terrain/3D/ST000001.tdm offset 0"), std::string::npos) << out;
  EXPECT_NE(out.find("grid 33 levels 10 spacing 512 stages 3"), std::string::npos) << out;
  EXPECT_NE(out.find("stages loaded to 2"), std::string::npos) << out;
  EXPECT_NE(Shell("VELMAR_ROOT=" + root + " " + tools + "velmar-terrain /mnt/mmc0/Terrain/bay.D3D 0 0").find("no tile"),
            std::string::npos);
  // Vertices of the grid (64 m apart) give the writer's heights exactly, to the eighth.
  const auto metres = [](double x, double y) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::lround(terraingen::SampleHeight(x, y) * 8.0) / 8.0);
    return std::string(text);
  };
  for (const auto &[x, y] : {std::pair{4096.0 + 640.0, 1088.0}, std::pair{2048.0, 0.0}, std::pair{6144.0, 4096.0}}) {
    const std::string at = std::to_string(500000 + x) + " " + std::to_string(6000000 + y);
    const std::string h = Shell("VELMAR_ROOT=" + root + " " + tools + "velmar-terrain /mnt/mmc0/Terrain/bay.D3D " + at);
    EXPECT_NE(h.find("height " + metres(x, y) + " m"), std::string::npos) << at << "\n" << h;
  }
  // Across all three tiles of the first row, vertices every 640 m, and beyond its end.
  const std::string p = Shell("VELMAR_ROOT=" + root + " " + tools +
                              "velmar-terrain /mnt/mmc0/Terrain/bay.D3D 500000 6000064 506400 6000064 11");
  EXPECT_NE(p.find("profile of 11 points"), std::string::npos) << p;
  for (int k = 0; k <= 9; ++k) {
    const std::string line = std::to_string(500000 + 640 * k) + ".000 6000064.000 " + metres(640 * k, 64) + " m";
    EXPECT_NE(p.find(line), std::string::npos) << line << "\n" << p;
  }
  EXPECT_NE(p.find("506400.000 6000064.000 outside the dataset"), std::string::npos) << p;
}

}  // namespace

namespace {

std::vector<uint8_t> FileBytes(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The pixels of a PNG or JPEG through Pillow, as bytes of a PPM or PGM (header cut).
std::vector<uint8_t> PillowPixels(const std::string &in, const std::string &mode, size_t count) {
  const std::string out = in + ".pnm";
  if (std::system(("/usr/bin/python3 -c \"from PIL import Image; Image.open('" + in + "').convert('" + mode +
                   "').save('" + out + "')\"")
                      .c_str()) != 0)
    return {};
  const std::vector<uint8_t> b = FileBytes(out);
  return b.size() >= count ? std::vector<uint8_t>(b.end() - static_cast<long>(count), b.end()) : b;
}

}  // namespace

TEST(DamTools, TheCompositeTextureOfAWrittenTileAsPng) {
  const char *build = std::getenv("VELMAR_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const std::string tools = std::string(build) + "/tools/terraingen/";
  const std::string dir = testsupport::MakeProcessTempDir("damcomposite");
  ASSERT_NE(Shell(tools + "velmar-terraingen " + dir + " sea --tiles 2x2 --images 128 --heightmap jp2"
                  " --shading jpeg --colour jpeg --validity --links 2").find("4 tiles"),
            std::string::npos);
  const std::string png = dir + "/tile.png";
  const std::string out = Shell(tools + "velmar-terrain " + dir + "/sea.D3D 3000 1000 --composite " + png);
  EXPECT_NE(out.find("tile 1 link level 2: AREA_L2 at 256 256, 256 x 256 pixels"), std::string::npos) << out;
  EXPECT_NE(out.find("tile 1 composite texture 128 x 128"), std::string::npos) << out;

  // Each pixel is the band colour of the height map's class (lossless JPEG
  // 2000: the writer's own bytes) darkened by djpeg's decode of the shading.
  terraingen::Options o;
  o.height = terraingen::SampleHeight;
  o.tilesX = o.tilesY = 2;
  o.imageSize = 128;
  const std::vector<uint8_t> heights = terraingen::HeightMapImage(o, 1, 0);
  o.heightMap = terraingen::Codec::Jp2, o.shading = terraingen::Codec::Jpeg;
  const std::vector<uint8_t> tile = FileBytes(dir + "/3D/" + terraingen::TileName(1, 0) + ".dam");
  ASSERT_GT(tile.size(), 192u);
  const auto get32 = [&tile](size_t at) {
    return tile[at] | (tile[at + 1] << 8) | (tile[at + 2] << 16) | (static_cast<uint32_t>(tile[at + 3]) << 24);
  };
  const std::string jpg = dir + "/shade.jpg", pgm = dir + "/shade.pgm";
  {
    std::ofstream f(jpg, std::ios::binary);
    f.write(reinterpret_cast<const char *>(tile.data() + get32(180)), get32(184));
  }
  ASSERT_EQ(std::system(("djpeg -dct fast -pnm -outfile " + pgm + " " + jpg).c_str()), 0);
  const std::vector<uint8_t> shadeFile = FileBytes(pgm);
  ASSERT_GE(shadeFile.size(), 128u * 128);
  const std::vector<uint8_t> shade(shadeFile.end() - 128 * 128, shadeFile.end());
  float lo, hi, levels[7];
  uint8_t colours[18];
  terraingen::HeightMapRange(o, 1, 0, &lo, &hi);
  terraingen::SeaAndLandBands(lo, hi, levels, colours);
  const std::vector<uint8_t> rgb = PillowPixels(png, "RGB", 128 * 128 * 3);
  ASSERT_EQ(rgb.size(), 128u * 128 * 3);
  // The band of a class, by the classes of the levels (as the library turns them).
  int bounds[7];
  for (int k = 0; k < 7; ++k) {
    const float v = levels[k];
    const float c = v >= 0 ? 128.0f + v * 127.0f / std::fabs(levels[6]) : (v - levels[0]) * 127.0f / std::fabs(levels[0]);
    bounds[k] = static_cast<int>(c > 0 ? c + 0.5f : c - 0.5f);
  }
  int differing = 0;
  for (int i = 0; i < 128 * 128; ++i) {
    int band = 0;
    while (band < 5 && std::min<int>(heights[i], 254) >= bounds[band + 1]) ++band;
    for (int k = 0; k < 3; ++k) {
      const int want = (((colours[3 * band + k] * (shade[i] + 1)) >> 7) + 1) >> 1;
      differing += rgb[3 * i + k] != want;
    }
  }
  EXPECT_EQ(differing, 0);
}
