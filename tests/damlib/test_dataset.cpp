// The dataset file: versions, table limits, file names and the open/close rules.
#include <cstring>

#include "damlib_fixture.h"

namespace damtest {
namespace {

// Fixture for tests that damage a valid set: OpenChanged builds it in memory, lets the caller edit
// the bytes of the dataset file alone, writes it with its tile data and returns the result of the
// open.
class DamDataset : public DamTest {
 protected:
  // The dataset file of a small set with a change, opened.
  int OpenChanged(const std::function<void(std::vector<uint8_t> &)> &change, terraingen::Options o = Hills()) {
    // Applied after the caller's options, so the set has 4 levels whatever they asked for.
    o.levels = 4;
    terraingen::Dataset d = terraingen::BuildDataset(o);
    change(d.file);
    // The name is the same on each call, so a later case overwrites the file of the one before.
    const std::string path = Scratch() + "/changed.D3D";
    WriteBytes(path, d.file);
    for (const auto &[file, bytes] : d.dataFiles) WriteBytes(Scratch() + "/" + file, bytes);
    return DatasetMgr_OpenDataset(&gDatasetMgr, path.c_str());
  }
};

TEST_F(DamDataset, AcceptsVersionsFromDNV200a0) {
  const struct {
    const char *version;
    int opens;
  } cases[] = {{"DNV200a0", 1}, {"DNV260a0", 1}, {"DNV300a0", 1}, {"DNV199z9", 0}, {"DNX260a0", 0}};
  for (const auto &c : cases) {
    // The version is 8 characters at byte 40, copied without a terminator. DNV199z9 fails on its
    // number, DNX260a0 on its prefix.
    EXPECT_EQ(OpenChanged([&](std::vector<uint8_t> &f) { std::memcpy(&f[40], c.version, 8); }), c.opens) << c.version;
    // The refused versions follow three that opened, so the 0 here also shows that a failed open
    // does not leave the previous dataset open.
    EXPECT_EQ(gDatasetMgr.open, c.opens);
    EXPECT_EQ(gDatasetFileName[0] != '\0', c.opens == 1);
  }
}

// In the file, the tile count is at byte 88, the sides of the super-tile grid at 96 and 98. The
// 80-byte tile records start at 112, followed by 8 bytes of location a tile. With two tiles, 112 +
// 80 + 40 cuts the second record in half and 112 + 160 + 12 the second location. The grid case is
// 17 x 241 = 4,097, and the missing table is one whose offset is the file's own size.
TEST_F(DamDataset, RefusesTablesBeyondTheirLimitsOrTheFile) {
  const struct {
    const char *what;
    std::function<void(std::vector<uint8_t> &)> change;
  } cases[] = {
      {"16,384 tiles", [](std::vector<uint8_t> &f) { Put32(f, 88, 16384); }},
      {"negative count", [](std::vector<uint8_t> &f) { Put32(f, 88, 0xFFFFFFFF); }},
      {"records cut short", [](std::vector<uint8_t> &f) { f.resize(112 + 80 + 40); }},
      {"locations cut short", [](std::vector<uint8_t> &f) { f.resize(112 + 160 + 12); }},
      {"file under a header", [](std::vector<uint8_t> &f) { f.resize(100); }},
      {"super-tile grid of 4,097 cells", [](std::vector<uint8_t> &f) { Put16(f, 96, 17), Put16(f, 98, 241); }},
      {"super-tile table missing",
       [](std::vector<uint8_t> &f) { Put16(f, 96, 1), Put16(f, 98, 1), Put32(f, 108, static_cast<uint32_t>(f.size())); }},
      {"negative table offset", [](std::vector<uint8_t> &f) { Put32(f, 100, 0x80000000); }},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(OpenChanged(c.change), 0) << c.what;
    EXPECT_EQ(gDatasetMgr.open, 0) << c.what;
  }
}

TEST_F(DamDataset, AcceptsTheLargestTileCount) {
  // One written tile record repeated 16,383 times in a row of tiles.
  terraingen::Options o = Hills();
  // A single tile, so that its record is exactly bytes 112 to 191 of the file.
  o.tilesX = 1;
  o.levels = 2;
  const std::vector<uint8_t> one = terraingen::BuildDataset(o).file;
  constexpr uint32_t n = 16383;
  std::vector<uint8_t> file(one.begin(), one.begin() + 112);
  Put32(file, 88, n);
  // The location table must follow the last record: 112 + 80 x 16,383 = 1,310,752.
  Put32(file, 104, 112 + 80 * n);
  for (uint32_t i = 0; i < n; ++i) file.insert(file.end(), one.begin() + 112, one.begin() + 192);
  // Zeroed locations, 8 bytes a tile; without them the file would end before its location table
  // does.
  file.resize(file.size() + 8 * n, 0);
  const std::string path = Scratch() + "/large.D3D";
  WriteBytes(path, file);
  ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, path.c_str()), 1);
  EXPECT_EQ(gDatasetMgr.tileCount, 16383);
  const double everything[4] = {-1, -1, 1e9, 1e9};
  static int32_t list[16384];
  EXPECT_EQ(GetTilesInRect(everything, 1, list, 16384), 16383);
  // The list's capacity bounds the result: with room for 5 the call returns 5, not the 16,383 that
  // match, and the fifth entry is tile 4.
  EXPECT_EQ(GetTilesInRect(everything, 1, list, 5), 5);
  EXPECT_EQ(list[4], 4);
}

TEST_F(DamDataset, SecondOpenClosesTheFirstAndAFailedOneLeavesNoneOpen) {
  ASSERT_TRUE(Open(Hills(), "first"));
  ASSERT_EQ(LoadTile(0), 1);
  // Spoils the first character of the version, so the open fails after tile 0 of the first set has
  // been loaded.
  EXPECT_EQ(OpenChanged([](std::vector<uint8_t> &f) { f[40] = 'X'; }), 0);
  EXPECT_EQ(gDatasetMgr.open, 0);
  EXPECT_EQ(gDatasetFileName[0], '\0');
  EXPECT_EQ(gDatasetMgr.tileObjects[0], nullptr);
  EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
}

TEST_F(DamDataset, ReadingBoundsLeavesTheOpenDatasetAlone) {
  terraingen::Options o = Hills();
  // An origin unlike that of the open set, so bounds taken from the wrong dataset would show. One
  // tile of 2,048 m above 700 gives y1 = 2,748.
  o.originX = 500;
  o.originY = 700;
  ASSERT_TRUE(Open(Hills(), "open"));
  const std::string other = Write(o, "other");
  DatasetBounds b;
  ASSERT_EQ(DatasetMgr_ReadDatasetBounds(&gDatasetMgr, other.c_str(), &b), 1);
  EXPECT_EQ(b.x0, 500);
  EXPECT_EQ(b.y1, 700 + 2048);
  EXPECT_NE(std::string(gDatasetFileName).find("open.D3D"), std::string::npos);
  EXPECT_EQ(DatasetMgr_ReadDatasetBounds(&gDatasetMgr, "/no/such/file", &b), 0);
}

TEST_F(DamDataset, NamesTileFilesWithAndWithoutSuperTiles) {
  ASSERT_TRUE(Open(Hills()));
  char name[kDamPathSize];
  int32_t offset = -1;
  // A fixed folder makes the expected names independent of the scratch directory.
  std::strcpy(gDatasetMgr.dataPath, "/mnt/mmc0/dir/3D/");
  std::memcpy(gDatasetMgr.tiles[1].name, "T0007\0", 6);
  DatasetMgr_GetTileFileInfo(&gDatasetMgr, 1, name, &offset);
  EXPECT_STREQ(name, "/mnt/mmc0/dir/3D/T0007.dam");
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(DatasetMgr_GetTileSuperTileId(&gDatasetMgr, 1), -1);
  std::memcpy(gDatasetMgr.tiles[1].name, "ABCDEFGHIJKLMNOP", 16);  // 16 characters, no terminator
  DatasetMgr_GetTileFileInfo(&gDatasetMgr, 1, name, &offset);
  EXPECT_STREQ(name, "/mnt/mmc0/dir/3D/ABCDEFGHIJKLMNOP.dam");

  terraingen::Options o = Hills();
  // Three tiles a side in super-tiles of two need two a side, the second partly filled: 2 x 2 = 4.
  o.tilesX = o.tilesY = 3;
  o.superTileSide = 2;
  ASSERT_TRUE(Open(o, "super"));
  EXPECT_EQ(gDatasetMgr.superTileCount, 4);
  std::strcpy(gDatasetMgr.dataPath, "/mnt/mmc0/dir/3D/");
  std::memcpy(gDatasetMgr.superTiles[2].name, "ST000002", 8);
  // Tile 5 is pointed by hand at byte 4,096 of super-tile 2, so the name must come from the
  // super-tile and end in .tdm.
  gDatasetMgr.locations[5].superTile = 2;
  gDatasetMgr.locations[5].offset = 4096;
  DatasetMgr_GetTileFileInfo(&gDatasetMgr, 5, name, &offset);
  EXPECT_STREQ(name, "/mnt/mmc0/dir/3D/ST000002.tdm");
  EXPECT_EQ(offset, 4096);
  EXPECT_EQ(DatasetMgr_GetTileSuperTileId(&gDatasetMgr, 5), 2);
  // Valid ids are 0 to 3; the first one beyond gives an empty name.
  gDatasetMgr.locations[5].superTile = 4;  // no such super-tile
  DatasetMgr_GetTileFileInfo(&gDatasetMgr, 5, name, &offset);
  EXPECT_STREQ(name, "");
}

TEST_F(DamDataset, RefusesPathsThatCannotNameTheirTiles) {
  // "%s%s.dam" must fit 260 bytes: a folder of 240 characters and a 16-character tile name do not.
  std::string dir = Scratch() + "/";
  while (dir.size() < 240) dir += "d";
  dir += "/";
  std::filesystem::create_directories(dir);
  terraingen::Dataset d = terraingen::BuildDataset(Hills());
  // A tile record begins with its 16-byte name, so this renames tile 0.
  std::memcpy(&d.file[112], "LONGTILENAME0016", 16);
  WriteBytes(dir + "s.D3D", d.file);
  // The folder has at least 241 characters; with 16 for the name, 4 for ".dam" and the terminator
  // that is 262 bytes. The path of the dataset file itself is shorter, by 11 characters, than that
  // of the tile.
  EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, (dir + "s.D3D").c_str()), 0);
  std::string longer(300, 'x');
  EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, longer.c_str()), 0);
}

}  // namespace
}  // namespace damtest
