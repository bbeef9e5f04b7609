// The depth text of a tile pixel (contour lines, depth areas, water without
// a symbol, land) with the water-level offset, and the record decompression
// of the object files against damaged and oversized records.
#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <cstring>
#include <string>
#include <vector>

#include "lakechart/cl_files.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_objects.h"

namespace {

// Palette index n of the test tile.
enum : U8 { kContour15, kArea10to15, kArea5to5, kWater, kLand, kUnsurveyed, kUnknownSymbol, kSymbolDebugRes, kWhite };

// The tile record lives in a vector of 64-bit words, which gives it zeroed and suitably aligned
// memory. The tile points into both vectors, so a copy of this struct would still refer to the
// original's buffers.
struct PixelTile {
  PixelTile() : storage(sizeof(ImageTile)), pixels(4 * 2) {
    tile = reinterpret_cast<ImageTile *>(storage.data());
    tile->width = 4;
    tile->height = 2;
    tile->pixels = pixels.data();
    // A symbol entry carries 0x8000 plus the symbol number in its second and third bytes, high
    // byte first: 0x80, 0x02 is symbol 2. The first byte, 255 or 254, decides between the CT and
    // SR tags in the debug text.
    Entry(kContour15, {255, 0x80, 0x02, 0});  // symbol 2
    Entry(kArea10to15, {255, 0x80, 0x01, 0});  // symbol 1
    Entry(kArea5to5, {255, 0x80, 0x03, 0});   // symbol 3
    Entry(kWater, {250, 200, 170, 0});
    Entry(kLand, {kContoraColorIn & 0xFF, kContoraColorIn >> 8 & 0xFF, 0, 0});
    Entry(kUnsurveyed, {kStandardResColorIn & 0xFF, kStandardResColorIn >> 8 & 0xFF, 0, 0});
    Entry(kUnknownSymbol, {255, 0x80, 0x09, 0});
    Entry(kSymbolDebugRes, {254, 0x80, 0x02, 0});
    // Shares its first byte with a symbol entry but must read as plain water, so that byte alone
    // does not make a symbol.
    Entry(kWhite, {254, 255, 255, 0});
  }
  void Entry(U8 index, std::vector<U8> bytes) { std::memcpy(&tile->palette[index * 4], bytes.data(), 4); }
  std::vector<uint64_t> storage;
  std::vector<U8> pixels;
  ImageTile *tile;
};

class ClObjects : public testing::Test {
 protected:
  // SymDep rows count from minsym, so symbol 1 uses row 0. Two depths describe an area, and a
  // second depth of 0 marks a contour, as for symbol 2 at 15 feet.
  void SetUp() override {
    minsym = 1;
    maxsym = 3;
    SymDep[0][0] = 10, SymDep[0][1] = 15;
    SymDep[1][0] = 15, SymDep[1][1] = 0;
    SymDep[2][0] = 5, SymDep[2][1] = 5;
  }
  // A maxsym below minsym is an empty range, so no symbol of this table stays valid for later
  // tests.
  void TearDown() override {
    DepthOffset = 0;
    Dbug = 0;
    minsym = 0;
    maxsym = -1;
  }
};

// The result is 2 for a contour, 1 for an area or plain water and 0 for no depth. The offset is
// added to both limits and each is held at zero: 10 to 15 with -12 gives 0 to 3. Limits that
// become equal are written as one depth.
TEST_F(ClObjects, DepthTextOfAPixel) {
  struct Case {
    U8 index;
    S32 offset, debug;
    int kind;
    const char *text;
  } cases[] = {
      {kContour15, 0, 0, 2, "15 feet "},
      {kArea10to15, 0, 0, 1, "10 to 15 feet "},
      {kArea5to5, 0, 0, 1, "5 feet "},
      {kContour15, -17, 0, 2, "0 feet "},      // never below the surface
      {kArea10to15, -12, 0, 1, "0 to 3 feet "},
      {kArea10to15, -20, 0, 1, "0 feet "},
      {kArea10to15, 3, 0, 1, "13 to 18 feet "},
      {kWater, 0, 0, 1, "-999"},
      {kWhite, 0, 0, 1, "-999"},
      {kLand, 0, 0, 0, ""},
      {kUnsurveyed, 0, 0, 0, ""},
      {kUnknownSymbol, 0, 0, 0, ""},
      {kSymbolDebugRes, 0, 1, 2, "15 feet (SR)"},
      {kContour15, 0, 1, 2, "15 feet (CT)"},
  };
  PixelTile t;
  for (const Case &c : cases) {
    t.pixels[1 * 4 + 3] = c.index;  // the north-east pixel
    DepthOffset = c.offset;
    Dbug = c.debug;
    // The preset text shows the difference between an answer of empty text, which overwrites it,
    // and a point outside the tile, which must leave it alone.
    char text[kDepthTextBytes] = "kept";
    U8 entry[4] = {};
    EXPECT_EQ(GetTileElevAtPoint(3, 1, t.tile, entry, text), c.kind) << int(c.index) << " " << c.offset;
    EXPECT_STREQ(text, c.text) << int(c.index) << " " << c.offset;
    EXPECT_EQ(0, std::memcmp(entry, &t.tile->palette[c.index * 4], 4));
  }
  for (const auto &outside : std::vector<std::pair<int, int>>{{-1, 0}, {4, 0}, {0, 2}, {0, -1}}) {
    char text[kDepthTextBytes] = "kept";
    U8 entry[4] = {};
    EXPECT_EQ(GetTileElevAtPoint(outside.first, outside.second, t.tile, entry, text), 0);
    EXPECT_STREQ(text, "kept");
  }
}

TEST_F(ClObjects, RecordsDecompressOnlyWhenWholeAndFitting) {
  ASSERT_EQ(lzo_init(), LZO_E_OK);
  std::string record;
  for (int i = 0; i < 40; ++i) record += "Point " + std::to_string(i) + " on the lake;";
  // The extra sixteenth plus 67 bytes is LZO's worst-case growth for data that does not compress.
  std::vector<U8> packed(record.size() + record.size() / 16 + 64 + 3);
  std::vector<U8> work(LZO1X_1_MEM_COMPRESS);
  lzo_uint packedLength = packed.size();
  ASSERT_EQ(lzo1x_1_compress(reinterpret_cast<const U8 *>(record.data()), record.size(), packed.data(), &packedLength,
                             work.data()),
            LZO_E_OK);
  std::vector<U8> out(record.size());
  ASSERT_EQ(DecompressBinaryRecord(out.data(), out.size(), packed.data(), packedLength), record.size());
  EXPECT_EQ(std::string(out.begin(), out.end()), record);

  // The output buffer is full size in every case, so the first one tests the stated capacity, one
  // byte short, and not the real memory.
  struct Case {
    const char *what;
    size_t capacity, length;
    bool garble;
  } cases[] = {
      {"room for less than the record", record.size() - 1, packedLength, false},
      {"cut short", record.size(), packedLength / 2, false},
      {"garbled", record.size(), packedLength, true},
  };
  for (const Case &c : cases) {
    std::vector<U8> in(packed.begin(), packed.begin() + static_cast<long>(packedLength));
    if (c.garble) in[0] = 0xFF, in[1] = 0xFF, in[2] = 0xFF;
    // Reset for every case, so that the error found afterwards belongs to this call and not to the
    // one before.
    LZOerror = LZO_E_OK;
    EXPECT_EQ(DecompressBinaryRecord(out.data(), c.capacity, in.data(), c.length), 0u) << c.what;
    EXPECT_NE(LZOerror, LZO_E_OK) << c.what;
  }
}

}  // namespace
