// Image files of our generator read back: the header, the index walk to a
// cell's record and the decoded tile; damaged files are refused.
#include <cstring>

#include "lake_fixture.h"
#include "lakechart/cl_files.h"

namespace {

using ClTiles = LakeCard;

// Writes image files with the generator and reads them back through the same steps a caller takes:
// open, read the header, find a cell's record through the index, read its bytes and decode them to
// a bitmap. Striped makes tiles that can be told apart, so a record found for the wrong cell
// shows. One test walks present and absent cells; the other overwrites single fields and expects a
// refusal or a record that stays within the file.
lakegen::Tile Striped(int cell, int side) {
  lakegen::Tile t;
  t.pixels.resize(static_cast<size_t>(side) * static_cast<size_t>(side));
  for (size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = static_cast<U8>((i * 7 / 5 + static_cast<size_t>(cell)) % 9);
  // The pixels repeat every 9 cells, so cells 3 and 21 look the same; this palette byte is what
  // tells them apart.
  t.palette[4] = static_cast<U8>(cell);
  return t;
}

TEST_F(ClTiles, EveryTileComesBackThroughTheIndexAndNoOtherCell) {
  std::filesystem::create_directories(Folder());
  std::map<int32_t, lakegen::Tile> tiles;
  // Runs of neighbours and wide gaps both occur, so the index is walked through full and empty
  // stretches.
  for (int32_t cell : {3, 7, 20, 21, 22, 40, 41, 90, 91, 92, 93, 150}) tiles[cell] = Striped(cell, 32);
  ASSERT_TRUE(lakegen::WriteFile(Folder() + "mn5A.bin", lakegen::ImageFile(tiles, 32, 32, 2, 2)));
  READ_BUFFER_SIZE = 1 << 20;
  ClearReadBuffer(1, -1);
  FILE *f = db_fopen2((Folder() + "mn5A.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  IMAGEHEADER h;
  ASSERT_EQ(ReadImageHeader(f, &h), 1);
  EXPECT_EQ(h.tileWidth, 32);
  EXPECT_EQ(h.depth, 2);
  // A bitmap's 54 bytes of headers, 256 palette entries of 4 bytes, then one byte a pixel.
  std::vector<U8> bmp(54 + 1024 + 32 * 32);
  // Goes on past the last cell, 150, to cover numbers beyond the end of the index.
  for (int32_t cell = 0; cell < 160; ++cell) {
    S32 offset = 0, length = 0, next = 0;
    const bool present = tiles.count(cell) != 0;
    ASSERT_EQ(FindTileRecord(f, h, cell, &offset, &length, &next), present ? 1 : 0) << cell;
    if (!present) continue;
    std::vector<U8> data(static_cast<size_t>(length));
    db_fseek(f, offset, SEEK_SET);
    ASSERT_EQ(db_fread(data.data(), 3, data.size(), f), data.size());
    ASSERT_EQ(DecodeTile(data.data(), data.size(), bmp.data(), bmp.size()), static_cast<long>(bmp.size()));
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[54 + 4], cell);  // its own palette
    EXPECT_EQ(0, std::memcmp(bmp.data() + 54 + 1024, tiles[cell].pixels.data(), 32 * 32)) << cell;
    // Too small a buffer is refused, not overrun.
    EXPECT_EQ(DecodeTile(data.data(), data.size(), bmp.data(), bmp.size() - 1), -1);
    // One changed byte in the middle may still decode or may fail; either way the result must not
    // exceed the buffer. This comes last because it spoils the data.
    data[data.size() / 2] ^= 0x5A;
    EXPECT_LE(DecodeTile(data.data(), data.size(), bmp.data(), bmp.size()), static_cast<long>(bmp.size()));
  }
  S32 offset, length, next = 0;
  EXPECT_EQ(FindTileRecord(f, h, 1, &offset, &length, &next), 0);
  EXPECT_EQ(next, 3);  // the walk may jump to the first cell there is
  db_fclose(f);
  ClearReadBuffer(1, -1);
}

TEST_F(ClTiles, DamagedHeadersAndIndexesAreRefused) {
  std::filesystem::create_directories(Folder());
  std::map<int32_t, lakegen::Tile> tiles = {{0, Striped(0, 16)}, {1, Striped(1, 16)}};
  const lakegen::Bytes good = lakegen::ImageFile(tiles, 16, 16, 2, 1);
  // The 24-byte header stands before a 268-byte trailer at the end of the file, and the index lies
  // ahead of it.
  const size_t header = good.size() - 268 - 24;
  // Damage inside the header must be refused at once. Damage at 0, 4 or just before the header
  // leaves the header readable, and the index walk has to cope with it.
  struct Case {
    size_t at;
    int32_t value;
    int headerOk;
  } cases[] = {{header + 0, 0, 0},           {header + 8, -1, 0},          {header + 12, 0, 0},
               {header + 16, 0x7FFFFFF0, 0}, {header + 16, -8, 0},          {header + 8, 100000, 0},
               {0, 0x7FFFFFFF, 1},           {4, 0x7FFFFFF0, 1},            {header - 4, 0x7FFFFFF0, 1}};
  READ_BUFFER_SIZE = 0;  // straight from the file
  for (const Case &c : cases) {
    lakegen::Bytes bad = good;
    std::memcpy(bad.data() + c.at, &c.value, 4);
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "mn1A.bin", bad));
    // Every case reuses the same file name, so bytes kept from the previous one must not answer
    // for it.
    ClearReadBuffer(1, -1);
    FILE *f = db_fopen2((Folder() + "mn1A.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    IMAGEHEADER h;
    ASSERT_EQ(ReadImageHeader(f, &h), c.headerOk) << c.at;
    if (c.headerOk) {
      S32 offset, length, next;
      for (S32 cell = 0; cell < 3; ++cell)
        if (FindTileRecord(f, h, cell, &offset, &length, &next)) {
          // Finding nothing is accepted too; a record that is reported must lie between the start
          // of the file and h.end.
          EXPECT_GE(offset, 0);
          EXPECT_LE(offset + length, h.end);
        }
    }
    db_fclose(f);
  }
  // Header and trailer alone take 24 + 268 = 292 bytes.
  ASSERT_TRUE(lakegen::WriteFile(Folder() + "mn1A.bin", lakegen::Bytes(100, 0)));
  FILE *f = db_fopen2((Folder() + "mn1A.bin").c_str(), "rb");
  IMAGEHEADER h;
  EXPECT_EQ(ReadImageHeader(f, &h), 0);  // shorter than header and trailer
  db_fclose(f);
}

}  // namespace
