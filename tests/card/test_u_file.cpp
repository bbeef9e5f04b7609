// Device path names and the file-name helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "card/u_file.h"
#include "runtime/h_memory.h"

namespace {

// The composed name as a string, the block given back; "(null)" for none.
std::string Take(char *name) {
  if (name == nullptr) {
    return "(null)";
  }
  std::string s(name);
  H_MEMORY_vFree(name);
  return s;
}

struct DeviceCase {
  const char *device;
  U32 unit;
  const char *expected;
};

TEST(UFileCreateDeviceName, TableOfDevices) {
  const DeviceCase cases[] = {
      {"mmc", 0, "/mnt/mmc0/"},
      {"mmc", 1, "/mnt/mmc1/"},
      {"mvn", 0, "/usr/velmar/"},
      {"mvn", 1, "/usr/velmar/data1/"},
      {"chart", 2, "/usr/velmar/chart2/"},
      {"mmc1", 0, "/usr/velmar/mmc10/"},
      {"mv", 0, "/usr/velmar/mv0/"},
      {"mmc", 256 + 3, "/mnt/mmc3/"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Take(U_FILE_psCreateDeviceName(c.device, c.unit)), c.expected) << c.device << " " << c.unit;
  }
}

TEST(UFileCreateDeviceName, AWordOf112CharactersFitsAndOneMoreDoesNot) {
  const std::string word112(112, 'w');
  const std::string name = Take(U_FILE_psCreateDeviceName(word112.c_str(), 0));
  EXPECT_EQ(name.size(), 126u);
  EXPECT_EQ(Take(U_FILE_psCreateDeviceName((word112 + "w").c_str(), 0)), "(null)");
  EXPECT_EQ(Take(U_FILE_psCreateDeviceName(std::string(400, 'w').c_str(), 0)), "(null)");
}

TEST(UFileComposeFileName, JoinsWithoutSeparatorAndRefusesWhatDoesNotFit) {
  EXPECT_EQ(Take(U_FILE_psComposeFileName("/mnt/mmc1/", "UPDATE.BIN")), "/mnt/mmc1/UPDATE.BIN");
  EXPECT_EQ(Take(U_FILE_psComposeFileName("/mnt/mmc1", "x")), "/mnt/mmc1x");
  // A card entry name of up to 255 characters: 126 in all fits, 127 does not.
  const std::string dev = "/mnt/mmc0/";
  EXPECT_EQ(Take(U_FILE_psComposeFileName(dev.c_str(), std::string(116, 'a').c_str())).size(), 126u);
  EXPECT_EQ(Take(U_FILE_psComposeFileName(dev.c_str(), std::string(117, 'a').c_str())), "(null)");
  EXPECT_EQ(Take(U_FILE_psComposeFileName(dev.c_str(), std::string(255, 'a').c_str())), "(null)");
}

TEST(UFileIsolateFileName, LastPartOfThePath) {
  const std::pair<const char *, const char *> cases[] = {
      {"/mnt/mmc0/SNAPSHOT/S00012.PNG", "S00012.PNG"}, {"S00012.PNG", "S00012.PNG"}, {"/mnt/mmc0/", ""}, {"", ""}};
  for (const auto &[full, shortName] : cases) {
    char buffer[256] = "#";
    U_FILE_vIsolateFileName(full, buffer);
    EXPECT_STREQ(buffer, shortName) << full;
  }
}

TEST(UFileAddExtension, AppendsDotAndExtension) {
  char buffer[32] = "S00012";
  U_FILE_vAddExtension(buffer, "png");
  EXPECT_STREQ(buffer, "S00012.png");
}

struct ExtensionCase {
  const char *name;
  const char *ext;
  BOOLEAN expected;
};

TEST(UFileCheckExtension, TableOfNames) {
  const ExtensionCase cases[] = {
      {"S00012.PNG", "png", TRUE}, {"update.bin", "BIN", TRUE}, {".BIN", "BIN", TRUE},       {"BIN", "BIN", FALSE},
      {"XBIN", "BIN", FALSE},      {"a.png", "", FALSE},        {"a.png.bin", "png", FALSE}, {"a.png.bin", "bin", TRUE},
      {"a.VwR", "VWR", TRUE},      {"", "VT", FALSE},           {"a.vt", "VT", TRUE},        {"x.BINX", "BIN", FALSE},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(U_FILE_bCheckExtension(c.name, c.ext), c.expected) << c.name << " " << c.ext;
  }
}

TEST(UFileMarkDeviceName, CutsToTheDevicePart) {
  const std::pair<const char *, const char *> cases[] = {
      {"SNAPSHOT/S1.PNG", "SNAPSHOT/S1.PNG"},
      {"/usr/velmar/wpts/1", "/"},
      {"/mnt/mmc0/SNAPSHOT/S1.PNG", "/mnt/mmc0"},
      {"/mnt/mmc1/", "/mnt/mmc1"},
      {"/mnt/card/x", "/mnt/card/x"},
  };
  for (const auto &[in, out] : cases) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", in);
    U_FILE_vMarkDeviceName(buffer);
    EXPECT_STREQ(buffer, out) << in;
  }
}

}  // namespace
