// JPEG 2000 photos read through the toolkit: the level and cache of each
// read, a cached re-read that decodes nothing, the uncached read, refused
// files, and every pixel checked against Pillow's (OpenJPEG's) reduced decode
// of the same file. Photos are written losslessly by Pillow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "imagery/iit_jp2.h"
#include "runtime/h_memory.h"
#include "imagery_photos.h"

namespace {

using namespace imagery_test;

class Jp2 : public PhotoFiles {
 protected:
  Jp2() : PhotoFiles("imagery_jp2_") {}
  // A lossless JPEG 2000 file of the photo; tile 0: untiled.
  std::string Make(const std::string &name, const RGB_IMAGE &img, int tile) {
    const std::string ppm = (dir_ / (name + ".ppm")).string(), jp2 = (dir_ / (name + ".jp2")).string();
    WritePpm(ppm, img);
    const std::string tiles = tile > 0 ? ", tile_size=(" + std::to_string(tile) + "," + std::to_string(tile) + ")" : "";
    const std::string py = "from PIL import Image; Image.open('" + ppm + "').save('" + jp2 +
                           "', 'JPEG2000', irreversible=False" + tiles + ")";
    EXPECT_EQ(std::system(("/usr/bin/python3 -c \"" + py + "\"").c_str()), 0);
    return jp2;
  }
  // Pillow's decode at 1 / 2^levels.
  RGB_IMAGE Pillow(const std::string &jp2, int levels) {
    const std::string out = jp2 + ".ppm";
    const std::string py = "from PIL import Image; im = Image.open('" + jp2 + "'); im.reduce = " +
                           std::to_string(levels) + "; im.load(); im.convert('RGB').save('" + out + "')";
    EXPECT_EQ(std::system(("/usr/bin/python3 -c \"" + py + "\"").c_str()), 0);
    return ReadPpm(out);
  }
};

TEST_F(Jp2, TiledPhotoAtAQuarterThroughThe64Cache) {
  const std::string jp2 = Make("tiled", Pattern(2048, 2048), 256);
  DEST d(512, 512);
  const ItlRect s{0, 0, 2048, 2048}, r{0, 0, 512, 512};
  ASSERT_EQ(iitReadImage(jp2.c_str(), &d.img, &s, &r), 0);
  EXPECT_EQ(Held(64).size(), 64u);
  EXPECT_TRUE(Held(128).empty());
  ExpectPixels(d, Pillow(jp2, 2), 0, 0);
  // The same name read again comes from the cache: another photo under it
  // changes nothing.
  const std::vector<U16> first = d.px;
  Make("tiled", RGB_IMAGE{2048, 2048, std::vector<U8>(2048 * 2048 * 3, 0)}, 256);
  DEST again(512, 512);
  ASSERT_EQ(iitReadImage(jp2.c_str(), &again.img, &s, &r), 0);
  EXPECT_EQ(again.px, first);
  ImageInfo info{};
  ASSERT_EQ(iitGetImageInfo(jp2.c_str(), &info), 0);
  EXPECT_EQ(info.width, 2048);
  EXPECT_EQ(info.depth, 3);
}

TEST_F(Jp2, UntiledPhotosCachedOnlyWhenSquareToACacheSize) {
  const std::string square = Make("square", Pattern(512, 512), 0);
  DEST d(256, 256);
  const ItlRect s{0, 0, 512, 512}, r{0, 0, 256, 256};
  ASSERT_EQ(iitReadImage(square.c_str(), &d.img, &s, &r), 0);
  EXPECT_EQ(Held(256), (std::vector<std::pair<int, int>>{{0, 0}}));
  ExpectPixels(d, Pillow(square, 1), 0, 0);
  const std::string wide = Make("wide", Pattern(300, 200), 0);
  DEST w(150, 100);
  const ItlRect s2{0, 0, 300, 200}, r2{0, 0, 150, 100};
  ASSERT_EQ(iitReadImage(wide.c_str(), &w.img, &s2, &r2), 0);
  EXPECT_EQ(Held(256).size() + Held(128).size() + Held(64).size(), 1u);
  ExpectPixels(w, Pillow(wide, 1), 0, 0);
  // A part of it 1:1.
  DEST part(40, 30);
  const ItlRect s3{100, 50, 40, 30}, r3{0, 0, 40, 30};
  ASSERT_EQ(iitReadImage(wide.c_str(), &part.img, &s3, &r3), 0);
  ExpectPixels(part, Pillow(wide, 0), 100, 50);
}

TEST_F(Jp2, IncompatibleAndMissingFiles) {
  // 16-bit samples, by opj_compress from a 16-bit grey PGM.
  const std::string pgm = (dir_ / "deep.pgm").string(), deep = (dir_ / "deep.jp2").string();
  {
    std::ofstream f(pgm, std::ios::binary);
    f << "P5\n64 64\n65535\n" << std::string(64 * 64 * 2, '\x40');
  }
  ASSERT_EQ(std::system(("opj_compress -i " + pgm + " -o " + deep + " > /dev/null").c_str()), 0);
  const std::string colour = Make("ycc", Pattern(64, 64), 0);
  std::vector<U8> b = Bytes(colour);
  // The colour box's enumerated space from sRGB (16) to sYCC (18).
  for (size_t i = 0; i + 11 < b.size(); ++i) {
    if (std::memcmp(&b[i], "colr", 4) == 0 && b[i + 4] == 1) {
      ASSERT_EQ(b[i + 10], 16);
      b[i + 10] = 18;
      break;
    }
  }
  Write(colour, b);
  DEST d(64, 64);
  const ItlRect r{0, 0, 64, 64};
  ImageInfo info{};
  for (const std::string &p : {deep, colour}) {
    EXPECT_EQ(iitReadImage(p.c_str(), &d.img, &r, &r), -3) << p;
    EXPECT_EQ(iitGetImageInfo(p.c_str(), &info), -11) << p;
  }
  const std::string missing = (dir_ / "none.jp2").string();
  EXPECT_EQ(iitReadImage(missing.c_str(), &d.img, &r, &r), -3);
  EXPECT_EQ(iitGetImageInfo(missing.c_str(), &info), -2);
  Write(missing, std::vector<U8>(100, 0x55));
  EXPECT_EQ(iitReadImage(missing.c_str(), &d.img, &r, &r), -3);
  EXPECT_EQ(gLwHandle, nullptr);
  EXPECT_TRUE(d.Untouched());
}

// The file lies at the end of the load buffer while pixels fill it from the
// start: the room is what the file leaves.
TEST_F(Jp2, PixelsAndFileShareTheLoadBuffer) {
  const std::string jp2 = Make("room", Pattern(300, 200), 0);
  const S32 file = static_cast<S32>(Bytes(jp2).size()), pixels = 150 * 100 * 3;
  DEST d(150, 100);
  const ItlRect s{0, 0, 300, 200}, r{0, 0, 150, 100};
  iitShutdown();
  ASSERT_EQ(iitInitToolkit(load_.data(), file + pixels - 1, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(iitReadImage(jp2.c_str(), &d.img, &s, &r), -17);
  EXPECT_TRUE(d.Untouched());
  iitShutdown();
  ASSERT_EQ(iitInitToolkit(load_.data(), file + pixels, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(iitReadImage(jp2.c_str(), &d.img, &s, &r), 0);
  ExpectPixels(d, Pillow(jp2, 1), 0, 0);
}

// In the running unit other tasks keep blocks of the allocator's largest
// partition (the ping task three of its eight): photos whose tiles are larger
// than its 64 KB row still decode, and a decode that finds no memory at all
// says so in the log.
TEST_F(Jp2, LargeTilesBesideBlocksHeldByOtherTasks) {
  struct Case {
    const char *name;
    int w, h, tile;
    ItlRect s;
  };
  const Case cases[] = {{"untiled", 240, 160, 0, {0, 0, 240, 160}}, {"tiles256", 512, 512, 256, {256, 0, 256, 256}}};
  std::vector<void *> held;
  for (int i = 0; i < 3; ++i) held.push_back(H_MEMORY_pvMallocNoWait(H_MEMORY_LARGEST));
  ASSERT_EQ(std::count(held.begin(), held.end(), nullptr), 0);
  std::vector<std::string> files;
  for (const Case &c : cases) {
    files.push_back(Make(c.name, Pattern(c.w, c.h), c.tile));
    DEST d(c.s.width, c.s.height);
    const ItlRect r{0, 0, c.s.width, c.s.height};
    EXPECT_EQ(iitReadImage(files.back().c_str(), &d.img, &c.s, &r), 0) << c.name;
    ExpectPixels(d, Pillow(files.back(), 0), c.s.left, c.s.top);
  }
  // Every block of 64 KB and more taken.
  while (void *p = H_MEMORY_pvMallocNoWait(65536)) held.push_back(p);
  DEST d(240, 160);
  const ItlRect whole{0, 0, 240, 160};
  testing::internal::CaptureStdout();
  EXPECT_NE(iitReadImage(files[0].c_str(), &d.img, &whole, &whole), 0);
  const std::string log = testing::internal::GetCapturedStdout();
  for (void *p : held) H_MEMORY_vFree(p);
  EXPECT_NE(log.find("(no memory)"), std::string::npos) << log;
  EXPECT_NE(log.find("JPEG 2000 photo " + files[0] + " not drawn"), std::string::npos) << log;
}

TEST_F(Jp2, MemoryReadsAndSampleWrites) {
  const U8 data[50] = {1, 2, 3};
  LwMemInput in{50, data};
  U8 dst[100];
  std::memset(dst, 0x77, sizeof dst);
  EXPECT_EQ(Lw_Decomp_MemRead(dst, 40, 100, &in), 10);
  EXPECT_EQ(dst[99], 0);
  EXPECT_EQ(Lw_Decomp_MemRead(dst, 50, 1, &in), 0);
  EXPECT_EQ(Lw_Decomp_MemRead(dst, 0xFFFFFFF0u, 100, &in), 0);
  EXPECT_EQ(Lw_Decomp_MemRead(dst, 0, 3, &in), 3);
  EXPECT_EQ(Lw_Decomp_MemRead(dst, 0, 3, nullptr), 0);
  U8 px[4 * 2 * 3] = {};
  LwWriteTarget t{4, 2, 3, px};
  const U8 samples[6] = {9, 8, 7, 6, 5, 4};
  EXPECT_EQ(Lw_Decomp_Write(samples, 2, 1, 0, 6, &t), 0);  // cut at the row's end
  EXPECT_EQ(px[(1 * 4 + 0) * 3 + 2], 9);
  EXPECT_EQ(px[(1 * 4 + 3) * 3 + 2], 6);
  EXPECT_EQ(Lw_Decomp_Write(samples, 3, 0, 0, 1, &t), 0);  // no such component
  EXPECT_EQ(Lw_Decomp_Write(samples, 0, 2, 0, 1, &t), 0);  // no such row
  EXPECT_EQ(Lw_Decomp_Write(samples, 0, 0, 0, 1, nullptr), -3);
}

}  // namespace
