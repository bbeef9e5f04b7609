// Opening a data set (setup tails, grid file, markers, tunables) and the read
// cache, over folders written by our generator.
#include <cmath>
#include <cstring>

#include "lake_fixture.h"
#include "lakechart/cl_files.h"

namespace {

using lakegen::Bytes;

class ClFiles : public LakeCard {
 protected:
  lakegen::DataSet Small() {
    lakegen::DataSet d;
    d.grids = {{10, 0, 0, 512, 512, 256, 256, 2, 2, 4.0}, {11, 0, 0, 512, 512, 128, 128, 4, 4, 1.0}};
    d.tileWidth = d.tileHeight = 16;
    lakegen::Tile t;
    t.pixels.assign(16 * 16, 3);
    d.tiles[10][0] = t;
    return d;
  }
};

TEST_F(ClFiles, SetupTailGivesTheHemisphere) {
  struct Case {
    size_t tail;  // bytes after the 24
    S32 hemisphere;
  } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, -1}, {5, 0}, {8, 0}};
  for (const Case &c : cases) {
    lakegen::DataSet d = Small();
    d.setup.tail = c.tail;
    d.setup.hemisphere = c.tail >= 4 ? c.hemisphere : 5;  // a value that must not be read
    d.setup.zone = 34;
    Write(d);
    char name[13] = {};
    EXPECT_EQ(SHMToVCInit(Folder().c_str(), name), 34) << c.tail;
    EXPECT_EQ(ShmVc_lGetUtmZoneHemisphere(), c.hemisphere) << 24 + c.tail << " bytes";
    EXPECT_STREQ(name, "TEST CARD");
    EXPECT_STREQ(MapPrefix, "mn");
    SHMToVCClose();
  }
}

TEST_F(ClFiles, MarkersInEitherPlace) {
  struct Case {
    std::vector<int32_t> markers;
    int ftc, metric;
  } cases[] = {{{kFtcMarker, kMetricMarker}, 1, 1}, {{kMetricMarker, kMetricMarker}, 0, 1},
               {{0, kFtcMarker}, 1, 0},             {{kMetricMarker}, 0, 1},
               {{}, 0, 0},                          {{12345, 678}, 0, 0}};
  for (const Case &c : cases) {
    lakegen::DataSet d = Small();
    d.markers = c.markers;
    Write(d);
    ASSERT_EQ(SHMToVCInit(Folder().c_str(), nullptr), 15);
    EXPECT_EQ(isFTCChip, c.ftc);
    EXPECT_EQ(IsDepthloomMetric(), c.metric);
    SHMToVCClose();
  }
}

TEST_F(ClFiles, GridsAreReadCheckedAndFlaggedWhenTheirImagesOpen) {
  lakegen::DataSet d = Small();
  Write(d);
  ASSERT_EQ(SHMToVCInit(Folder().c_str(), nullptr), 15);
  EXPECT_EQ(NumGrids, 2);
  EXPECT_EQ(GridDefs[1].columns, 4);
  EXPECT_DOUBLE_EQ(GridDefs[1].resolution, 1.0);
  EXPECT_EQ(GridDefsValid[0], 1);  // mn10A.bin exists
  EXPECT_EQ(GridDefsValid[1], 0);
  EXPECT_STREQ(ImageLibraryIndex, (Folder() + "mn").c_str());

  // More than the table holds: 18 read, the markers still found after all of them.
  d.grids.clear();
  for (int i = 0; i < 20; ++i) d.grids.push_back({i, 0, 0, 64, 64, 64, 64, 1, 1, 20.0 - i});
  d.markers = {kFtcMarker, 0};
  Write(d);
  ASSERT_EQ(SHMToVCInit(Folder().c_str(), nullptr), 15);
  EXPECT_EQ(NumGrids, 18);
  EXPECT_EQ(GridDefs[17].id, 17);
  EXPECT_EQ(isFTCChip, 1);

  // Counts that the file cannot hold, and a short setup file: not opened.
  Bytes grid = lakegen::GridFile({{1, 0, 0, 1, 1, 1, 1, 1, 1, 1.0}});
  for (int32_t count : {2, 1000000, -1, 0x7FFFFFFF}) {
    std::memcpy(grid.data(), &count, 4);
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "mngrddef.bin", grid));
    EXPECT_EQ(SHMToVCInit(Folder().c_str(), nullptr), 0) << count;
  }
  for (int32_t zone : {0, 61, -15, 0x7FFFFFFF}) {
    d.setup.zone = zone;
    Write(d);
    EXPECT_EQ(SHMToVCInit(Folder().c_str(), nullptr), 0) << zone;
  }
  ASSERT_TRUE(lakegen::WriteFile(Folder() + "setup.bin", Bytes(20, 0)));
  EXPECT_EQ(SHMToVCInit(Folder().c_str(), nullptr), 0);
  std::filesystem::remove(Folder() + "setup.bin");
  EXPECT_EQ(SHMToVCInit(Folder().c_str(), nullptr), 0);
}

// A grid whose corners or extent a damaged file puts near the limits of its
// numbers is kept in its place, covering nothing and not used; the grids
// after it keep their numbers, and the data set opens.
TEST_F(ClFiles, AGridBeyondAnyChartIsKeptInItsPlaceButCoversNothing) {
  struct Case {
    const char *what;
    void (*damage)(lakegen::DataSet &);
  } cases[] = {
      {"south-west corner", [](lakegen::DataSet &d) { d.grids[0].minY = -2146043738; }},
      {"north-east corner", [](lakegen::DataSet &d) { d.grids[0].maxX = 0x7FFFFF00; }},
      {"cell width", [](lakegen::DataSet &d) { d.grids[0].cellWidth = 0x40000001; }},
      {"columns", [](lakegen::DataSet &d) { d.grids[0].columns = 0x00800000; }},
      {"rows", [](lakegen::DataSet &d) { d.grids[0].rows = -0x00800000; }},
  };
  for (const Case &c : cases) {
    lakegen::DataSet d = Small();
    c.damage(d);
    Write(d);
    ASSERT_EQ(SHMToVCInit(Folder().c_str(), nullptr), 15) << c.what;
    EXPECT_EQ(NumGrids, 2) << c.what;
    EXPECT_EQ(GridDefs[0].id, 10) << c.what;
    EXPECT_EQ(GridDefs[0].columns, 0) << c.what;
    EXPECT_EQ(GridDefs[0].minY, 0) << c.what;
    EXPECT_EQ(GridDefsValid[0], 0) << c.what << ": its image file opens, but it is not used";
    EXPECT_EQ(GridDefs[1].id, 11) << c.what;
    EXPECT_EQ(GridDefs[1].columns, 4) << c.what;
    SHMToVCClose();
  }
  // The same grid within its numbers is used.
  Write(Small());
  ASSERT_EQ(SHMToVCInit(Folder().c_str(), nullptr), 15);
  EXPECT_EQ(GridDefs[0].columns, 2);
  EXPECT_EQ(GridDefsValid[0], 1);
  SHMToVCClose();
}

TEST_F(ClFiles, TunablesKeepWhatTheFileDoesNotSay) {
  lakegen::DataSet d = Small();
  d.parms = "CITYTS=18\r\nREADBUF=4096\nHDC=1 2 3\nLAKETC=10 20 30\nSDF=-7\n";
  Write(d);
  ASSERT_EQ(SHMToVCInit(Folder().c_str(), nullptr), 15);
  EXPECT_EQ(CityTextSize, 18);
  EXPECT_EQ(LakeTextSize, 14);
  EXPECT_EQ(READ_BUFFER_SIZE, 4096);
  EXPECT_EQ(HazardDepthColor, 3u | 2u << 8 | 1u << 16);
  EXPECT_EQ(LakeTextColor, 10u | 20u << 8 | 30u << 16);
  EXPECT_EQ(CityTextColor, 112u | 112u << 8 | 112u << 16);
  EXPECT_EQ(SameDepthFilterBase, -7);
  EXPECT_EQ(LoadVCParms("/nonexistent/"), 0);
}

// A cached read of n bytes at a position of the current file.
std::string Read(FILE *f, long at, size_t n) {
  std::string s(n, '\0');
  db_fseek(f, at, SEEK_SET);
  s.resize(db_fread(s.data(), 0, n, f));
  return s;
}

TEST_F(ClFiles, RepeatReadsComeFromTheCacheUntilAThirtyThirdFile) {
  std::filesystem::create_directories(Folder());
  for (int i = 0; i < 33; ++i) WriteText("file" + std::to_string(i) + ".bin", std::string(64, static_cast<char>('a' + i % 26)) + "tail" + std::to_string(i));
  READ_BUFFER_SIZE = 1 << 16;
  ClearReadBuffer(1, -1);
  const std::string first = Folder() + "file0.bin";
  FILE *f = db_fopen2(first.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Read(f, 60, 8), "aaaatail");
  const U32 fromFiles = ReadCacheBytesFromFiles();
  EXPECT_EQ(Read(f, 60, 8), "aaaatail");
  EXPECT_EQ(ReadCacheBytesFromFiles(), fromFiles);  // served from memory
  EXPECT_EQ(ReadCacheRepeatBytes(), 8u);
  EXPECT_EQ(db_ftell(f), 68);
  db_fseek(f, -5, SEEK_END);
  EXPECT_EQ(db_ftell(f), 64 + 5 - 5);
  db_fclose(f);
  // Reopening keeps the slot and its cached data.
  f = db_fopen2(first.c_str(), "rb");
  EXPECT_EQ(Read(f, 60, 8), "aaaatail");
  EXPECT_EQ(ReadCacheBytesFromFiles(), fromFiles);
  db_fclose(f);
  // 32 more names: the 33rd forgets every slot, so file0 is read again.
  for (int i = 1; i < 33; ++i) {
    f = db_fopen2((Folder() + "file" + std::to_string(i) + ".bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Read(f, 0, 2), std::string(2, static_cast<char>('a' + i % 26)));
    db_fclose(f);
  }
  f = db_fopen2(first.c_str(), "rb");
  const U32 before = ReadCacheBytesFromFiles();
  EXPECT_EQ(Read(f, 60, 8), "aaaatail");
  EXPECT_EQ(ReadCacheBytesFromFiles(), before + 8);
  db_fclose(f);
  // A missing file stays missing for its slot.
  EXPECT_EQ(db_fopen2((Folder() + "absent.bin").c_str(), "rb"), nullptr);
  WriteText("absent.bin", "now here");
  EXPECT_EQ(db_fopen2((Folder() + "absent.bin").c_str(), "rb"), nullptr);
  ClearReadBuffer(1, -1);
}

TEST_F(ClFiles, AFullCacheStartsAgainAndLongReadsBypassIt) {
  std::filesystem::create_directories(Folder());
  std::string text;
  for (int i = 0; i < 400; ++i) text += static_cast<char>('A' + i % 26);
  WriteText("big.bin", text);
  READ_BUFFER_SIZE = 100;
  ClearReadBuffer(1, -1);
  FILE *f = db_fopen2((Folder() + "big.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  for (int round = 0; round < 3; ++round)
    for (long at = 0; at < 390; at += 10) ASSERT_EQ(Read(f, at, 10), text.substr(static_cast<size_t>(at), 10));
  EXPECT_EQ(Read(f, 5, 150), text.substr(5, 150));  // longer than the buffer
  EXPECT_EQ(Read(f, 395, 10), text.substr(395));    // short at the end
  db_fclose(f);
  // No room for the cache: files are read directly from then on.
  ClearReadBuffer(1, -1);
  Lend(4096);
  READ_BUFFER_SIZE = 1 << 20;
  f = db_fopen2((Folder() + "big.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(READ_BUFFER_SIZE, 0);
  EXPECT_EQ(Read(f, 26, 3), "ABC");
  db_fclose(f);
}

TEST_F(ClFiles, GridCorrectionFromLltran) {
  lakegen::DataSet d = Small();
  // Two cells per side of 1000 m from (0, 0); records of 200 bytes.
  std::string header = "2 200 1000 1000 0 0";
  header.resize(100, ' ');
  std::string lltran = header;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 2; ++col) {
      char rec[201];
      std::snprintf(rec, sizeof rec, "  %d %d %d %d %d %d %d 1 0 %d 1 0 9", col * 1000, row * 1000,
                    col * 1000 + 1000, row * 1000 + 1000, col * 1000, row * 1000, col * 1000 + 5,
                    row * 1000 + 7);
      std::string r = rec;
      r.resize(200, ' ');
      lltran += r;
    }
  d.lltran = lltran;
  Write(d);
  ASSERT_EQ(SHMToVCInit(Folder().c_str(), nullptr), 15);
  DPOINT p{1500, 500};
  ConvertUTMtoLatLon_grid(&p, 1);
  EXPECT_DOUBLE_EQ(p.x, 1505);
  EXPECT_DOUBLE_EQ(p.y, 507);
  DPOINT outside{2500, 500};
  ConvertUTMtoLatLon_grid(&outside, 0);
  EXPECT_DOUBLE_EQ(outside.x, 2500);
  // A header whose cells lie beyond the file's end changes nothing.
  header = "200 200 1000 1000 0 0";
  header.resize(100, ' ');
  WriteText("LLTRAN.txt", header);
  DPOINT far{150000, 500};
  ConvertUTMtoLatLon_grid(&far, 1);
  EXPECT_DOUBLE_EQ(far.x, 150000);
}

}  // namespace
