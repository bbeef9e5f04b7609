// Depth shades, band colours and the rewriting of tile palettes for the
// display settings; the run-length code and the tile bookkeeping of the
// converter.
#include <filesystem>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lake_fixture.h"
#include "lakechart/cl_image.h"

namespace {

// Red lies in bits 16 to 23 and blue in the low byte: Rgb(8, 243, 0) is 0x08F300.
constexpr U32 Rgb(int r, int g, int b) { return static_cast<U32>(b) | static_cast<U32>(g) << 8 | static_cast<U32>(r) << 16; }

// A palette entry naming a depth symbol.
std::vector<U8> Code(int symbol) {
  // The symbol is stored with 32768 added, high byte first, after the mark 0xFE. Symbol 1 becomes
  // 0x8001, bytes FE 80 01; symbol -1 becomes 0x7FFF, bytes FE 7F FF.
  const int v = symbol + 32768;
  return {0xFE, static_cast<U8>(v >> 8), static_cast<U8>(v & 0xFF), 0};
}
// The first byte is the lowest, so 10 20 30 reads as 0x302010. The fourth byte, the flag, is left
// out, so comparisons made through Word do not see it.
U32 Word(const std::vector<U8> &e) { return e[0] | e[1] << 8 | static_cast<U32>(e[2]) << 16; }

// The settings are globals that outlive a test, so SetUp assigns each one the conversions here
// depend on.
class Colours : public testing::Test {
 protected:
  void SetUp() override {
    DepthFactor = 4;
    ShowDepthColors = 1;
    ShowContourLines = 1;
    HighlightDepth = HighlightDepthRange = 0;
    ShowHazardAreas = HazardDepth = DepthOffset = 0;
    ClSetLayerType(0);
    SetOverlayInProgressSHL(0);
    // Symbols 0..: contours at 0, 2, 4, 6, then areas 0-5, 5-10, 10-15.
    const S16 list[][2] = {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {0, 5}, {5, 10}, {10, 15}};
    // Both ends are included: seven symbols, 0 to 6. Each SymDep row holds a depth and, for an
    // area, its deeper bound; a contour has 0 there.
    minsym = 0;
    maxsym = 6;
    std::memcpy(SymDep, list, sizeof list);
  }
  void TearDown() override {
    ClSetLayerType(0);
    SetOverlayInProgressSHL(0);
  }
  // The entry is taken by value because the conversion rewrites it in place; callers can convert
  // the same vector again.
  U32 Convert(std::vector<U8> e) {
    ConvertVellacorColors(1, e.data());
    return Word(e);
  }
};

// At factor 4, red and green fall by 4 for every two units of depth: depth 126 gives 255 - 63 * 4
// = 3, and from 128 on the shade stays at 1. A larger factor delays the first step: at 6, depth 5
// is still white and depth 6 is not.
TEST_F(Colours, DepthShadesFollowTheFactor) {
  struct Case {
    int factor, depth;
    U32 shade;
  } cases[] = {{4, 0, Rgb(255, 255, 255)}, {4, 1, Rgb(255, 255, 255)}, {4, 2, Rgb(251, 251, 255)},
               {4, 126, Rgb(3, 3, 255)},    {4, 127, Rgb(3, 3, 255)},    {4, 128, Rgb(1, 1, 255)},
               {4, 1000, Rgb(1, 1, 255)},   {1, 1, Rgb(247, 247, 255)},  {6, 6, Rgb(251, 251, 255)},
               {6, 5, Rgb(255, 255, 255)},  {2, 10, Rgb(195, 195, 255)}, {4, -2, Rgb(3, 3, 255)}};
  for (const Case &c : cases) {
    DepthFactor = c.factor;
    EXPECT_EQ(ColorOfDepth(c.depth), c.shade) << c.factor << " " << c.depth;
  }
}

// A band is shaded by its middle, rounded down: 25-30 takes depth 27. With depth 10 and range 2
// the highlight covers 8 to 12; 11-14 overlaps it and turns green, while 12-14 only touches its
// edge and is shaded. A highlight depth of 0 means none, so 0-5 is not green. With shading off,
// bands outside the highlight take the one water colour.
TEST_F(Colours, BandsAreShadedOrHighlighted) {
  const U32 green = Rgb(8, 243, 0), water = Rgb(180, 180, 255);
  struct Case {
    int a, b, d, r, on;
    U32 colour;
  } cases[] = {{11, 14, 10, 2, 1, green},           {12, 14, 10, 2, 1, ColorOfDepth(13)},
               {7, 9, 10, 2, 1, green},             {6, 8, 10, 2, 1, ColorOfDepth(7)},
               {10, 10, 10, 0, 1, green},           {9, 11, 10, 0, 1, green},
               {11, 13, 10, 0, 1, ColorOfDepth(12)},
               {0, 5, 0, 0, 1, Rgb(251, 251, 255)}, {25, 30, 0, 0, 1, Rgb(203, 203, 255)},
               {11, 14, 10, 2, 0, green},           {11, 14, 10, 0, 0, water},
               {20, 30, 10, 2, 0, water}};
  for (const Case &c : cases)
    EXPECT_EQ(DepthColor(c.a, c.b, c.d, c.r, c.on), c.colour) << c.a << "-" << c.b << " d" << c.d << " r" << c.r;
  // An overlay of type 2 lets the chart beneath show through all but the highlight.
  ClSetLayerType(2);
  SetOverlayInProgressSHL(1);
  EXPECT_EQ(DepthColor(20, 30, 10, 2, 1), kTransparentKey);
  EXPECT_EQ(DepthColor(11, 14, 10, 2, 1), green);
}

TEST_F(Colours, PalettesAreRewrittenForTheSettings) {
  const U32 black = 0;
  // Contour lines every second depth unit: 2 and 4 and 6 stay lines, ... (ShowContourLines 3).
  ShowContourLines = 3;
  EXPECT_EQ(Convert(Code(1)), black);
  EXPECT_EQ(Convert(Code(2)), black);
  ShowContourLines = 4;  // every third: 6 stays, 2 and 4 vanish into the water
  EXPECT_EQ(Convert(Code(1)), ColorOfDepth(2));
  EXPECT_EQ(Convert(Code(3)), black);
  ShowContourLines = 1;
  EXPECT_EQ(Convert(Code(4)), ColorOfDepth(2));
  EXPECT_EQ(Convert(Code(6)), ColorOfDepth(12));
  // A highlighted contour, and contours off.
  HighlightDepth = 4;
  EXPECT_EQ(Convert(Code(2)), Rgb(8, 243, 0));
  // Cleared before the same symbol is converted again, or it would still come out green.
  HighlightDepth = 0;
  ShowContourLines = 0;
  // With contours off the line takes the shade of its own depth, 4, so it blends into the water.
  EXPECT_EQ(Convert(Code(2)), ColorOfDepth(4));
  // A level offset that lifts a depth above water, also with safety depths on.
  DepthOffset = -3;
  ShowHazardAreas = 1;
  HazardDepth = 8;
  // The contour at 2 moves to -1. That is also less than the hazard depth of 8, so the offset
  // colour takes precedence.
  EXPECT_EQ(Convert(Code(1)), DepthOffsetColor);
  // The area 0-5 becomes -3 to 2; its shallow side above water is enough to colour the whole area.
  EXPECT_EQ(Convert(Code(4)), DepthOffsetColor);
  EXPECT_EQ(Convert(Code(5)), HazardDepthColor);  // 2..7
  EXPECT_EQ(Convert(Code(6)), HazardDepthColor);  // 7..12: one side below 8
  HazardDepth = 7;
  // The area now runs from 7 to 12 and 7 is not below 7, so it is shaded again by its middle, 19 /
  // 2 = 9.
  EXPECT_EQ(Convert(Code(6)), ColorOfDepth(9));
  DepthOffset = 0;
  ShowHazardAreas = 0;
  // Ordinary colours, markers and unknown symbols.
  EXPECT_EQ(Convert({0xFF, 0xFF, 0xFF, 0}), Rgb(255, 255, 255));  // not a code
  EXPECT_EQ(Convert({0x10, 0x20, 0x30, 0}), Rgb(0x30, 0x20, 0x10));
  // This colour and the next are markers: an exact match is replaced by a named colour instead of
  // being passed through.
  EXPECT_EQ(Convert({0xF0, 0xF0, 0x00, 0}), StandardResColor);
  EXPECT_EQ(Convert({0xFB, 0x80, 0x00, 0}), ContoraColor);
  // Symbols 7 and -1 lie just outside minsym to maxsym, so there is no depth to look up and the
  // entry keeps its code.
  EXPECT_EQ(Convert(Code(7)), Word(Code(7)));
  EXPECT_EQ(Convert(Code(-1)), Word(Code(-1)));
}

TEST_F(Colours, OverlaysTurnColoursTransparentByLayerType) {
  // The last two have the same colour and differ only in the fourth byte, so any difference in
  // their results comes from the flag.
  const std::vector<U8> kept = {0x52, 0x7C, 0xFF, 0}, land = {0x40, 0x80, 0xC0, 0}, flagged = {0x40, 0x80, 0xC0, 1};
  SetOverlayInProgressSHL(1);
  ClSetLayerType(2);
  for (const auto &e : {land, Code(5), std::vector<U8>{0xF0, 0xF0, 0, 0}, flagged})
    EXPECT_EQ(Convert(e), kTransparentKey) << Word(e);
  EXPECT_EQ(Convert(kept), Word(kept));
  EXPECT_EQ(Convert(Code(0)), 0u);  // contour lines stay black
  DepthOffset = -3;
  EXPECT_EQ(Convert(Code(4)), kTransparentKey);  // above the water line
  DepthOffset = 0;
  ClSetLayerType(1);
  EXPECT_EQ(Convert(land), kTransparentKey);
  // Type 1 hides land but keeps the water: 5-10 is shaded by its middle, 7.
  EXPECT_EQ(Convert(Code(5)), ColorOfDepth(7));
  ClSetLayerType(0);
  EXPECT_EQ(Convert(land), Word(land));
  // With type 0 only the flag decides: the same colour without it was kept just above.
  EXPECT_EQ(Convert(flagged), kTransparentKey);
  ClSetLayerType(3);
  for (const auto &e : {land, Code(5), flagged}) EXPECT_EQ(Convert(e), Word(e));
  SetOverlayInProgressSHL(0);
  EXPECT_EQ(Convert(flagged), Word(flagged));
}

// A positive count copies that many bytes, a negative one repeats the next byte: 2 1 2 -2 5 gives
// 1 2 5 5. Input cut short or output without room gives 0, the same result as for an empty output.
TEST(ClRunLength, CountsCopyRepeatAndSkip) {
  struct Case {
    std::vector<S8> in;
    std::vector<U8> out;
    size_t room;
  } cases[] = {{{-3, 7}, {7, 7, 7}, 16},
               {{0, 9}, {}, 16},
               {{2, 1, 2, -2, 5}, {1, 2, 5, 5}, 16},
               {{-3, 7}, {}, 2},         // would overflow
               {{3, 1, 2}, {}, 16},      // literal run cut short
               {{-4}, {}, 16}};          // repeat without its byte
  for (const Case &c : cases) {
    // The cases are written as signed counts and passed as raw bytes, so -3 arrives as 0xFD.
    std::vector<U8> in(c.in.begin(), c.in.end()), out(c.room, 0xAA);
    const long n = DeCompressByteArray(in.data(), in.size(), out.data(), out.size());
    ASSERT_EQ(n, static_cast<long>(c.out.size()));
    EXPECT_TRUE(std::equal(c.out.begin(), c.out.end(), out.begin()));
  }
}

class ClTileBook : public LakeCard {};

// Only the header is cleared; the pixels stay undefined until a test fills them. The caller owns
// the tile until it hands it to AddTileToBuffer.
ImageTile *NewTile(int side, S32 grid, S32 cell) {
  auto *t = static_cast<ImageTile *>(cl_malloc(offsetof(ImageTile, image) + TileBlockBytes(side, side)));
  std::memset(t, 0, offsetof(ImageTile, image));
  t->width = t->height = side;
  t->grid = grid;
  t->cellId = cell;
  // The pixels follow 54 bytes of bitmap headers and a palette of 256 entries of 4 bytes.
  t->pixels = t->image + 54 + 1024;
  return t;
}

TEST_F(ClTileBook, PaintIndexesAndBlockSize) {
  EXPECT_EQ(TileBlockBytes(256, 256), 67756u);
  ImageTile *t = NewTile(16, 1, 1);
  for (int i = 0; i < 256; ++i) t->pixels[i] = static_cast<U8>(i % 101);
  // The highest index in use is 100, so the two paint indices go right above it, 101 and 102, and
  // the palette then counts 103 entries.
  EXPECT_EQ(GetLeastUsedPaletteEntry(t), 103);
  EXPECT_EQ(t->paint1, 101);
  EXPECT_EQ(t->paint2, 102);
  // Index 255 in use: the two least used (first of equals).
  for (int i = 0; i < 256; ++i) t->pixels[i] = static_cast<U8>(i < 200 ? i % 8 : 255);
  t->pixels[0] = 30;
  EXPECT_EQ(GetLeastUsedPaletteEntry(t), 256);
  EXPECT_EQ(t->paint1, 8);
  EXPECT_EQ(t->paint2, 9);
  // Only index 255 is free above 254, which is not enough for two, so the least used entries are
  // taken from the start: 0 and 1.
  std::memset(t->pixels, 254, 256);
  EXPECT_EQ(GetLeastUsedPaletteEntry(t), 256);
  EXPECT_EQ(t->paint1, 0);
  EXPECT_EQ(t->paint2, 1);
  // This tile never entered the cache, so it must be freed by hand.
  FreeTile(t);
}

TEST_F(ClTileBook, ASixthTileEvictsTheLeastRecentlyUsed) {
  const long before = ClFreeMemorySize();
  for (S32 cell = 0; cell < 5; ++cell) AddTileToBuffer(NewTile(8, 2, cell));
  ASSERT_NE(GetTileFromBuffer(2, 0), nullptr);  // cell 0 used again: cell 1 is now the oldest
  AddTileToBuffer(NewTile(8, 2, 5));
  EXPECT_EQ(GetTileFromBuffer(2, 1), nullptr);
  for (S32 cell : {0, 2, 3, 4, 5}) EXPECT_NE(GetTileFromBuffer(2, cell), nullptr) << cell;
  // Grid and cell together form the key: cell 0 is cached for grid 2 but not for grid 3.
  EXPECT_EQ(GetTileFromBuffer(3, 0), nullptr);
  ClearTileCache();
  // Equality shows that the evicted tile was freed as well, not only the five that were still
  // cached.
  EXPECT_EQ(ClFreeMemorySize(), before);
}

}  // namespace

// A symbol list whose range would run past the depth table (above 4,096
// symbols in symls2.bin, 2,500 in symlst.bin) or past the file's end is no
// symbol list; the largest ranges that fit load.
TEST_F(ClTileBook, SymbolListsBeyondTheTableOrTheFileAreRefused) {
  std::filesystem::create_directories(Folder());
  // The header holds the first and last symbol as 16-bit values, low byte first. The number of
  // entries is given separately, so a file can be shorter than its range claims: 0 to 9 with nine
  // entries is one short.
  const auto list = [](int lo, int hi, int per, long entries) {
    lakegen::Bytes b = {static_cast<U8>(lo & 0xFF), static_cast<U8>(lo >> 8), static_cast<U8>(hi & 0xFF),
                        static_cast<U8>(hi >> 8)};
    b.resize(4 + static_cast<size_t>(entries * per), 1);
    return b;
  };
  const struct {
    const char *file;
    int lo, hi, per;
    long entries;
    int loaded;
  } cases[] = {{"symls2.bin", 0, 4095, 4, 4096, 1}, {"symls2.bin", 0, 4096, 4, 4097, 0},
               {"symls2.bin", 100, 4195, 4, 4096, 1}, {"symls2.bin", 0, 9, 4, 9, 0},
               {"symls2.bin", 9, 0, 4, 10, 0},        {"symlst.bin", 0, 2499, 2, 2500, 1},
               {"symlst.bin", 0, 2500, 2, 2501, 0},   {"symlst.bin", -3, 2497, 2, 2501, 0}};
  for (const auto &c : cases) {
    // Both names are removed first, so that a file left by the previous case cannot be loaded in
    // place of this one.
    std::filesystem::remove(Folder() + "symls2.bin");
    std::filesystem::remove(Folder() + "symlst.bin");
    ASSERT_TRUE(lakegen::WriteFile(Folder() + c.file, list(c.lo, c.hi, c.per, c.entries)));
    EXPECT_EQ(LoadVCSymList(Folder().c_str()), c.loaded) << c.file << " " << c.lo << " to " << c.hi;
    if (c.loaded) {
      EXPECT_EQ(minsym, c.lo);
      EXPECT_EQ(maxsym, c.hi);
    } else {
      // A refused list leaves an empty range, so no symbol lies inside it.
      EXPECT_LT(maxsym, minsym) << "no symbol list";
    }
  }
}
