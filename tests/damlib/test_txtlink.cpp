// The texture-link index file: sizes and offsets of created and raised
// files, entries written and read back, the library's one open file, and
// headers and requests that must be refused.
#include <filesystem>

#include "DamTxtLink.h"
#include "damlib_fixture.h"

namespace damtest {
namespace {

// Drives the texture-link index file through two sets of calls: the manager calls, which create,
// raise, open, read and write a file through a caller's DamTxlMgr, and the link calls, which read
// through the one global gTxtLinkMgr. Files are built in the scratch directory and their raw bytes
// compared with the expected layout: a 28-byte header of level count, entry count and five level
// offsets, then 32-byte entries. Levels count from 1, entries from 0. The global outlives a test,
// so the teardown closes it even after a failed assertion.
class DamTxtLink : public ::testing::Test {
 protected:
  void TearDown() override { CloseTextureLinkFile(); }
  std::string Path(const std::string &name) const { return Scratch() + "/" + name + ".D2T"; }
  static std::vector<uint8_t> Bytes(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }
  static DamTxlEntry Entry(const char *name, int32_t x, int32_t y, int32_t w, int32_t h) {
    DamTxlEntry e{};
    // Copies at most 16 characters and no terminator: a shorter name ends in the zeros of e{}, a
    // 16-character name has no zero after it.
    std::memcpy(e.name, name, std::min<size_t>(16, std::strlen(name)));
    e.x = x, e.y = y, e.width = w, e.height = h;
    return e;
  }
};

TEST_F(DamTxtLink, CreatedAndRaisedFiles) {
  const std::string p = Path("two");
  ASSERT_EQ(DamTxl_CreateIndexFile(p.c_str(), 2, 100), 1);
  std::vector<uint8_t> b = Bytes(p);
  // 28 header bytes + 2 levels * 100 entries * 32 bytes = 6428. Level 2 follows the 3200 bytes of
  // level 1, hence its offset of 3228.
  ASSERT_EQ(b.size(), 6428u);
  const uint32_t header[7] = {2, 100, 28, 3228, 0, 0, 0};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(Get32(b, 4 * k), header[k]) << k;
  EXPECT_TRUE(std::all_of(b.begin() + 28, b.end(), [](uint8_t v) { return v == 0; }));

  ASSERT_EQ(DamTxl_ResizeResolutionCount(p.c_str(), 3), 1);
  b = Bytes(p);
  EXPECT_EQ(b.size(), 6428u) << "not lengthened";
  EXPECT_EQ(Get32(b, 0), 3u);
  // Byte 16 holds the third offset (8 + 4 * 2). It points at the present end of the file, so level
  // 3 has a place but no bytes yet.
  EXPECT_EQ(Get32(b, 16), 6428u);
  // Raising to the count it has, or below, changes nothing.
  ASSERT_EQ(DamTxl_ResizeResolutionCount(p.c_str(), 2), 1);
  EXPECT_EQ(Bytes(p), b);

  DamTxlMgr m{};
  ASSERT_EQ(DamTxl_OpenTxlMgr(&m, p.c_str(), 1), 1);
  DamTxlEntry e{};
  EXPECT_EQ(DamTxl_GetEntry(&m, 3, 0, &e), 0) << "level 3 is missing until written";
  const DamTxlEntry w = Entry("PHOTO3", 10, 20, 512, 256);
  ASSERT_EQ(DamTxl_UpdateEntry(&m, 3, 0, &w), 1);
  ASSERT_EQ(DamTxl_GetEntry(&m, 3, 0, &e), 1);
  EXPECT_STREQ(e.name, "PHOTO3");
  EXPECT_EQ(e.x + e.y + e.width + e.height, 798);
  DamTxl_CloseTxlMgr(&m);
  EXPECT_EQ(m.file, nullptr);
}

TEST_F(DamTxtLink, MoreThanFiveLevelsAreRefused) {
  const std::string p = Path("five");
  // Zero entries are allowed, a negative count is not. The last row multiplies out to a size far
  // beyond 32 bits and has to be refused before a file appears.
  const struct {
    int levels, entries, result;
  } creates[] = {{5, 10, 1}, {6, 10, 0}, {0, 10, 0}, {-1, 10, 0}, {1, -1, 0}, {1, 0, 1}, {5, 0x7FFFFFFF, 0}};
  for (const auto &c : creates) {
    // A file left by an earlier row would otherwise fail the existence check of a refused row.
    std::filesystem::remove(p);
    EXPECT_EQ(DamTxl_CreateIndexFile(p.c_str(), c.levels, c.entries), c.result) << c.levels << " " << c.entries;
    EXPECT_EQ(std::filesystem::exists(p), c.result == 1) << c.levels;
  }
  ASSERT_EQ(DamTxl_CreateIndexFile(p.c_str(), 2, 10), 1);
  const std::vector<uint8_t> before = Bytes(p);
  EXPECT_EQ(DamTxl_ResizeResolutionCount(p.c_str(), 6), 0);
  EXPECT_EQ(Bytes(p), before);
  EXPECT_EQ(DamTxl_ResizeResolutionCount(p.c_str(), 5), 1);
  // Byte 24 holds the fifth offset. Raising from 2 to 5 in one call must fill the offsets between
  // as well: four levels of 10 entries lie ahead, 28 + 1280 = 1308.
  EXPECT_EQ(Get32(Bytes(p), 24), 28u + 4 * 10 * 32);
  EXPECT_EQ(DamTxl_ResizeResolutionCount((p + ".none").c_str(), 3), 0);
}

TEST_F(DamTxtLink, TheLibrarysLinkFile) {
  char name[17];
  int32_t x = -1, y = -1, w = -1, h = -1;
  EXPECT_EQ(GetTextureLink(0, 1, name, &x, &y, &w, &h), 0) << "no file open yet";
  const std::string p = Path("lib");
  ASSERT_EQ(DamTxl_CreateIndexFile(p.c_str(), 2, 4), 1);
  DamTxlMgr m{};
  ASSERT_EQ(DamTxl_OpenTxlMgr(&m, p.c_str(), 1), 1);
  const DamTxlEntry full = Entry("ABCDEFGHIJKLMNOP", 1, 2, 3, 4);
  // The manager calls take the level first, then the entry; GetTextureLink below takes the tile
  // first, then the level. Both address entry 3 of level 2.
  ASSERT_EQ(DamTxl_UpdateEntry(&m, 2, 3, &full), 1);
  DamTxl_CloseTxlMgr(&m);

  ASSERT_EQ(OpenTextureLinkFile(p.c_str()), 1);
  // With all 17 bytes set to 'x', the comparison below holds only if the call writes the
  // terminator itself.
  std::memset(name, 'x', sizeof name);
  ASSERT_EQ(GetTextureLink(3, 2, name, &x, &y, &w, &h), 1);
  EXPECT_STREQ(name, "ABCDEFGHIJKLMNOP");  // 16 characters, terminated at name[16]
  EXPECT_EQ(x * 1000 + y * 100 + w * 10 + h, 1234);
  ASSERT_EQ(GetTextureLink(0, 1, name, &x, &y, &w, &h), 1);
  EXPECT_STREQ(name, "") << "an empty link is still an answer";
  // The file has levels 1 and 2 and tiles 0 to 3; each row breaks one of these limits.
  const struct {
    int tile, level;
  } misses[] = {{0, 0}, {0, 3}, {4, 2}, {400, 1}, {-1, 1}};
  for (const auto &c : misses) EXPECT_EQ(GetTextureLink(c.tile, c.level, name, &x, &y, &w, &h), 0) << c.tile;
  // Reading only: updates are refused by the file mode.
  EXPECT_EQ(DamTxl_UpdateEntry(&gTxtLinkMgr, 1, 0, &full), 0);
  EXPECT_EQ(DamTxl_UpdateEntry(&gTxtLinkMgr, 0, 0, &full), 0);
  EXPECT_EQ(DamTxl_UpdateEntry(&gTxtLinkMgr, 3, 0, &full), 0);
  CloseTextureLinkFile();
  EXPECT_EQ(GetTextureLink(3, 2, name, &x, &y, &w, &h), 0);
}

TEST_F(DamTxtLink, HeadersThatCannotBeUsedAreRefused) {
  const std::string p = Path("bad");
  ASSERT_EQ(DamTxl_CreateIndexFile(p.c_str(), 2, 4), 1);
  const std::vector<uint8_t> good = Bytes(p);
  const struct {
    const char *what;
    std::function<void(std::vector<uint8_t> &)> change;
  } cases[] = {
      {"27 bytes", [](std::vector<uint8_t> &b) { b.resize(27); }},
      {"empty", [](std::vector<uint8_t> &b) { b.clear(); }},
      {"no levels", [](std::vector<uint8_t> &b) { Put32(b, 0, 0); }},
      {"six levels", [](std::vector<uint8_t> &b) { Put32(b, 0, 6); }},
      {"negative levels", [](std::vector<uint8_t> &b) { Put32(b, 0, 0xFFFFFFFF); }},
      {"negative entries", [](std::vector<uint8_t> &b) { Put32(b, 4, 0x80000000); }},
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> b = good;
    c.change(b);
    WriteBytes(p, b);
    ASSERT_EQ(OpenTextureLinkFile(p.c_str()), 0) << c.what;
    // A refused header must not leave its level count behind in the global manager.
    EXPECT_EQ(gTxtLinkMgr.levels, 0) << c.what;
    EXPECT_EQ(gTxtLinkMgr.file, nullptr) << c.what;
  }
  // A negative level offset gives no entry rather than a seek before the file.
  std::vector<uint8_t> b = good;
  // Byte 8 holds the offset of level 1; 0xFFFFFF00 is -256 as a signed number. The file still
  // opens, and level 2 still answers through its own offset.
  Put32(b, 8, 0xFFFFFF00);
  WriteBytes(p, b);
  ASSERT_EQ(OpenTextureLinkFile(p.c_str()), 1);
  char name[17];
  int32_t x, y, w, h;
  EXPECT_EQ(GetTextureLink(0, 1, name, &x, &y, &w, &h), 0);
  EXPECT_EQ(GetTextureLink(0, 2, name, &x, &y, &w, &h), 1);
  // A second open closes the first; a failed open leaves it closed.
  EXPECT_EQ(OpenTextureLinkFile((p + ".none").c_str()), 0);
  EXPECT_EQ(gTxtLinkMgr.file, nullptr);
  // The file exists and opened above, so it is the mode value 2 that is refused here.
  EXPECT_EQ(DamTxl_OpenTxlMgr(&gTxtLinkMgr, p.c_str(), 2), 0);
}

}  // namespace
}  // namespace damtest
