// Tiled photo containers read through the toolkit: the tile table, the
// reduction level and cache of each read, the tiles decoded, and every pixel
// checked against djpeg's scaled decode of the same tiles placed by the
// region rules. Containers are written by velmar-tpg.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imagery/iit_tpg.h"
#include "imagery_photos.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;
using namespace imagery_test;

// Assembles a little-endian value byte by byte, so the result doesn't depend on the host's byte
// order or on alignment. The caller must keep at + 3 inside the buffer.
U32 Get32(const std::vector<U8> &b, size_t at) {
  return static_cast<U32>(b[at]) | static_cast<U32>(b[at + 1]) << 8 | static_cast<U32>(b[at + 2]) << 16 |
         static_cast<U32>(b[at + 3]) << 24;
}

// Inverse of Get32, low byte first: 60000 (0xEA60) is stored as 60 EA 00 00.
void Set32(std::vector<U8> &b, size_t at, U32 v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<U8>(v >> (8 * i));
}

// Fixture that has containers written from known pixels and rebuilds the expected image with djpeg
// alone, so the reader under test never supplies its own reference.
class Tpg : public PhotoFiles {
 protected:
  Tpg() : PhotoFiles("imagery_tpg_") {}
  // The name picks both the .ppm and the .tpg, so reusing one overwrites the earlier container. A
  // failed tool run is recorded as a test failure, but the path is still returned.
  std::string Container(const std::string &name, const RGB_IMAGE &img, int T, bool bStored = false) {
    const std::string ppm = (dir_ / (name + ".ppm")).string(), tpg = (dir_ / (name + ".tpg")).string();
    WritePpm(ppm, img);
    const std::string cmd = std::string(build_paths::TpgExe()) + " " + ppm + " " + tpg + " " + std::to_string(T) +
                            (bStored ? " --stored-prefix" : "");
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return tpg;
  }
  // What djpeg makes of tile i (its prefix and bytes) at 1/F.
  RGB_IMAGE Djpeg(const std::string &tpg, int i, int F) {
    const std::vector<U8> b = Bytes(tpg);
    // Offsets 36, 40 and 44 hold the table's position and the shared prefix's position and length.
    // Table entries take 24 bytes, with a tile's data position at 16 and its length at 20, so tile
    // 11's length is at table + 284.
    const U32 table = Get32(b, 36), prefixAt = Get32(b, 40), prefixLen = Get32(b, 44);
    const size_t e = table + static_cast<size_t>(i) * 24;
    const U32 at = Get32(b, e + 16), len = Get32(b, e + 20);
    std::vector<U8> jpg;
    // A prefix position of 0 means the container stores none and relies on the built-in header.
    if (prefixAt == 0) {
      jpg.assign(gCommonHeader, gCommonHeader + TPG_BUILTIN_PREFIX_SIZE);
    } else {
      jpg.assign(b.begin() + prefixAt, b.begin() + prefixAt + prefixLen);
    }
    // The tile's bytes are not a complete JPEG by themselves; djpeg can read them only behind the
    // prefix.
    jpg.insert(jpg.end(), b.begin() + at, b.begin() + at + len);
    const std::string path = (dir_ / "tile.jpg").string(), out = (dir_ / "tile.ppm").string();
    Write(path, jpg);
    EXPECT_EQ(std::system(("djpeg -dct fast -scale 1/" + std::to_string(F) + " -ppm -outfile " + out + " " + path).c_str()), 0);
    return ReadPpm(out);
  }
  // The reduced image: every tile's djpeg decode at 1/F placed at its reduced corner.
  RGB_IMAGE Expected(const std::string &tpg, int W, int H, int T, int F) {
    // Rounded up so that partial edge tiles count: 1000 x 700 in tiles of 256 gives 4 across and 3
    // down.
    const int across = (W + T - 1) / T, down = (H + T - 1) / T;
    RGB_IMAGE all{W / F, H / F, std::vector<U8>(static_cast<size_t>(W / F) * (H / F) * 3)};
    for (int r = 0; r < down; ++r)
      for (int c = 0; c < across; ++c) {
        const RGB_IMAGE t = Djpeg(tpg, r * across + c, F);
        // The limits on all.h and all.w drop what a tile has beyond the reduced image, whose size
        // is rounded down while djpeg rounds a tile's scaled edge up.
        for (int y = 0; y < t.h && r * T / F + y < all.h; ++y)
          for (int x = 0; x < t.w && c * T / F + x < all.w; ++x)
            std::memcpy(&all.rgb[(static_cast<size_t>(r * T / F + y) * all.w + c * T / F + x) * 3],
                        &t.rgb[(static_cast<size_t>(y) * t.w + x) * 3], 3);
      }
    return all;
  }
};

// Edge tiles keep only what is left of the photo: 1000 - 3 * 256 = 232 columns and 700 - 2 * 256 =
// 188 rows.
TEST_F(Tpg, TileTableOfAnUnevenPhoto) {
  const std::string tpg = Container("table", Pattern(1000, 700), 256);
  ASSERT_TRUE(TpgOpen(tpg.c_str()));
  TpgInfo info{};
  ASSERT_TRUE(TpgGetInfo(&info));
  EXPECT_EQ(info.tilesAcross, 4);
  EXPECT_EQ(info.tilesDown, 3);
  EXPECT_EQ(info.depth, 3);
  struct {
    S32 c, r, result, w, h;
  } const cases[] = {{3, 0, 0, 232, 256}, {0, 2, 0, 256, 188}, {3, 2, 0, 232, 188}, {-1, 0, -8, 0, 0},
                     {4, 0, -8, 0, 0},    {0, 3, -8, 0, 0}};
  for (const auto &c : cases) {
    ItlRect r{};
    EXPECT_EQ(Tpg_GetTileRect(&gTpgDecomp, c.c, c.r, &r), c.result) << c.c << "," << c.r;
    if (c.result == 0) {
      EXPECT_EQ(r.width, c.w);
      EXPECT_EQ(r.height, c.h);
    }
    EXPECT_EQ(Tpg_TileContainsData(&gTpgDecomp, c.c, c.r), c.result == 0);
  }
  EXPECT_EQ(TpgClose(), 0);
  S32 w = 0, h = 0, t = 0;
  EXPECT_EQ(Tpg_GetImageInfo(tpg.c_str(), &w, &h, &t), 0);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 700);
  EXPECT_EQ(t, 256);
  EXPECT_EQ(Tpg_GetImageInfo((dir_ / "none.tpg").c_str(), &w, &h, &t), -2);
  ImageInfo ii{};
  ASSERT_EQ(iitGetImageInfo(tpg.c_str(), &ii), 0);
  EXPECT_EQ(ii.width, 1000);
  EXPECT_EQ(ii.depth, 3);
}

TEST_F(Tpg, WholePhotoAtHalfThroughThe128Cache) {
  for (bool bStored : {false, true}) {
    // Each pass needs its own name because cached tiles are matched by path; under a shared name
    // the second read could be served from the first one's tiles.
    const std::string tpg = Container(bStored ? "halfs" : "half", Pattern(1000, 700), 256, bStored);
    DEST d(500, 350);
    const ItlRect s{0, 0, 1000, 700}, r{0, 0, 500, 350};
    ASSERT_EQ(iitReadImage(tpg.c_str(), &d.img, &s, &r), 0);
    ExpectPixels(d, Expected(tpg, 1000, 700, 256, 2), 0, 0);
    EXPECT_EQ(Held(128).size(), bStored ? 16u : 12u);  // the second photo's 12 and 4 of the first
    EXPECT_TRUE(Held(256).empty());
    // Held lists the latest tile first, and positions count reduced pixels: source corner 768, 512
    // becomes 384, 256 at half size.
    EXPECT_EQ(Held(128).front(), std::make_pair(384, 256));  // bottom-right tile, last loaded
  }
}

TEST_F(Tpg, RegionsLoadOnlyTheirTiles) {
  const std::string tpg = Container("regions", Pattern(1000, 700), 256);
  DEST corner(100, 100);
  const ItlRect s{900, 600, 100, 100}, d{0, 0, 100, 100};
  ASSERT_EQ(iitReadImage(tpg.c_str(), &corner.img, &s, &d), 0);
  // The region starts at 900 / 256 = column 3 and 600 / 256 = row 2 and ends with the photo, so a
  // single tile covers it. That is tile 2 * 4 + 3 = 11 in the table.
  EXPECT_EQ(Held(256), (std::vector<std::pair<int, int>>{{768, 512}}));
  ExpectPixels(corner, Djpeg(tpg, 11, 1), 900 - 768, 600 - 512);
  // Without this the tile from the first read would still be listed below.
  EmptyCache(&gTileCacheArr[0]);
  DEST strip(100, 50);
  const ItlRect s2{200, 100, 100, 50}, d2{0, 0, 100, 50};
  ASSERT_EQ(iitReadImage(tpg.c_str(), &strip.img, &s2, &d2), 0);
  // Columns 200 to 299 cross the tile edge at 256 while rows 100 to 149 stay in the first row,
  // hence two tiles, the left one loaded first.
  EXPECT_EQ(Held(256), (std::vector<std::pair<int, int>>{{256, 0}, {0, 0}}));
  ExpectPixels(strip, Expected(tpg, 1000, 700, 256, 1), 200, 100);
}

// Shrinking 1024 to 256 selects level 2, which turns 128-pixel tiles into 32-pixel ones, and no
// cache has that size.
TEST_F(Tpg, NoCacheOfTheReducedSizeDecodesTheRegionAtOnce) {
  const std::string tpg = Container("uncached", Pattern(1024, 1024), 128);
  DEST d(256, 256);
  const ItlRect s{0, 0, 1024, 1024}, r{0, 0, 256, 256};
  // The marker bytes reach well past the expected decode, so the checks at the end can tell where
  // writing stopped.
  std::memset(load_.data(), 0xEE, 300000);
  ASSERT_EQ(iitReadImage(tpg.c_str(), &d.img, &s, &r), 0);
  for (S32 size : {256, 128, 64}) EXPECT_TRUE(Held(size).empty());
  ExpectPixels(d, Expected(tpg, 1024, 1024, 128, 4), 0, 0);
  // One 256 x 256 decode in the load buffer: 196,608 bytes and not one more.
  EXPECT_NE(load_[196607], 0xEE);
  EXPECT_EQ(load_[196608], 0xEE);
}

// Beyond 1/8 the library cannot scale: the level stops at 3, and tiles whose
// edge is not a multiple of 8 round up as the library does.
TEST_F(Tpg, LevelsStopAtAnEighth) {
  const std::string tpg = Container("eighth", Pattern(1000, 700), 256);
  // A 20-fold shrink: 1/8 comes from the decoder and the remaining 8 / 20 = 0.4 from the image
  // copy.
  DEST d(50, 35);
  const ItlRect s{0, 0, 1000, 700}, r{0, 0, 50, 35};
  ASSERT_EQ(iitReadImage(tpg.c_str(), &d.img, &s, &r), 0);
  // 1/8 tiles scaled by 0.4 into the destination: pixel 20, 20 shows source 400, 400.
  const U16 p = d.px[20 * 50 + 20];
  // Red is taken as a ramp across and green as a ramp down, giving about 12 of 31 and 36 of 63.
  // The tolerances absorb JPEG loss and two rounds of scaling.
  EXPECT_NEAR(p >> 11, 400 * 31 / 999, 1);
  EXPECT_NEAR((p >> 5) & 63, 400 * 63 / 699, 2);
}

TEST_F(Tpg, SignaturesAndDamagedContainers) {
  const std::string good = Container("sig", Pattern(300, 200), 128);
  const std::vector<U8> bytes = Bytes(good);
  const std::string path = (dir_ / "edit.tpg").string();
  DEST d(30, 20);
  const ItlRect s{0, 0, 300, 200}, r{0, 0, 30, 20};
  // Every variant goes to the same path, yet no earlier tile can answer for it: the 10-fold shrink
  // reads at level 3, where 128-pixel tiles become 16-pixel ones that no cache takes.
  auto Read = [&](const std::vector<U8> &b) {
    Write(path, b);
    return iitReadImage(path.c_str(), &d.img, &s, &r);
  };
  struct {
    const char *sig;
    iitError result;
  } const sigs[] = {{"TPG100a0", 0}, {"TPG100b0", 0}, {"TPG099z9", -2}, {"JPG100a0", -2}};
  for (const auto &c : sigs) {
    std::vector<U8> b = bytes;
    std::memcpy(b.data(), c.sig, 8);
    EXPECT_EQ(Read(b), c.result) << c.sig;
  }
  const size_t table = Get32(bytes, 36);
  struct {
    const char *what;
    size_t at;
    U32 value;
    iitError result;
  } const damage[] = {
      {"built-in prefix shorter than itself", 44, 9, -2},
      {"tile larger than the tile buffer", table + 20, 128 * 128 * 3, -18},
      {"tile edge beyond any block", 8, 60000, -2},
      {"table beyond any block", 28, 0x40000000, -2},
      {"table past the end", 36, 0x7FFFFF00, -2},
  };
  for (const auto &c : damage) {
    // Starting from the intact bytes each time ties the result to the one field changed. Header
    // and table damage gives -2, a bad tile length -18.
    std::vector<U8> b = bytes;
    Set32(b, c.at, c.value);
    EXPECT_EQ(Read(b), c.result) << c.what;
  }
  std::vector<U8> empty = bytes;
  // 300 x 200 in tiles of 128 makes 3 x 2 = 6 entries; all their lengths become 0, so the
  // container opens but no tile decodes.
  for (int i = 0; i < 6; ++i) Set32(empty, table + static_cast<size_t>(i) * 24 + 20, 0);
  EXPECT_EQ(Read(empty), -18);
  ImageInfo info{};
  EXPECT_EQ(iitGetImageInfo((dir_ / "none.tpg").c_str(), &info), -11);
  // The decompressor is shared, so the failed reads above must also have closed their file.
  EXPECT_EQ(gTpgDecomp.file, nullptr);
}

// The container's own encoder and decoder round-trip a photo through memory.
TEST_F(Tpg, JpegLayerRoundTrip) {
  const RGB_IMAGE img = Pattern(64, 48);
  std::vector<U8> stream(64 * 48 * 3), out(64 * 48 * 3);
  // The input length stays 0 because raw pixels are sized by width, height and components. The
  // call fills in the output length, which the later steps use as the stream's size.
  JpegJob job{64, 48, 3, 95, img.rgb.data(), 0, stream.data(), static_cast<U32>(stream.size()), 0};
  ASSERT_TRUE(TJpegCompress(&job));
  JpegJob info{};
  info.input = stream.data();
  info.inputLength = job.outputLength;
  EXPECT_TRUE(TJpegGetInfo(&info));
  // Packs three fields into one comparison: 64000 + 480 + 3.
  EXPECT_EQ(info.width * 1000 + info.height * 10 + info.components, 64 * 1000 + 480 + 3);
  JpegJob dec{64, 48, 3, 0, stream.data(), job.outputLength, out.data(), static_cast<U32>(out.size()), 0};
  ASSERT_TRUE(TJpegDecompress(&dec));
  // djpeg reads the stream the same way.
  const std::string jpg = (dir_ / "round.jpg").string(), ppm = (dir_ / "round.ppm").string();
  Write(jpg, std::vector<U8>(stream.begin(), stream.begin() + job.outputLength));
  ASSERT_EQ(std::system(("djpeg -dct fast -ppm -outfile " + ppm + " " + jpg).c_str()), 0);
  // Equality is exact, so djpeg has to run with the same fast DCT as the decoder.
  EXPECT_EQ(ReadPpm(ppm).rgb, out);
  // Scaled: 1/2 fits a quarter of the room; a smaller output is refused.
  dec.outputCapacity = 32 * 24 * 3;
  // 32 * 24 * 3 = 2304 bytes is exactly enough at half size; one byte less must be refused.
  EXPECT_TRUE(TJpegDecompressScale(&dec, 1, 2));
  dec.outputCapacity -= 1;
  EXPECT_FALSE(TJpegDecompressScale(&dec, 1, 2));
  // An output too small for the stream fails the encode.
  JpegJob tiny{64, 48, 3, 95, img.rgb.data(), 0, stream.data(), 100, 0};
  EXPECT_FALSE(TJpegCompress(&tiny));
  JpegJob none{0, 48, 3, 95, img.rgb.data(), 0, stream.data(), 100, 0};
  EXPECT_FALSE(TJpegCompress(&none));
}

}  // namespace
