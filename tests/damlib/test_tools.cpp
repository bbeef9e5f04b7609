// End to end: velmar-terraingen writes a dataset onto a card under the board
// root, and velmar-terrain finds, names and loads the tile under a position,
// gives the height there and a profile across tiles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <utility>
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
