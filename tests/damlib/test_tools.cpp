// End to end: velmar-terraingen writes a dataset onto a card under the board
// root, and velmar-terrain finds, names and loads the tile under a position.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "temp_dir.h"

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
}

}  // namespace
