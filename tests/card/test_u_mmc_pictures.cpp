// The built-in pictures: read like small files, and each a PNG of the stated
// form, checked chunk by chunk and inflated with zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "card/u_mmc.h"

namespace {

// Checks two pictures held in the program through their read and size functions. A read takes a
// position that it moves on by the bytes delivered, so repeating it until it gives 0 collects the
// whole picture. That copy is then walked as PNG chunks, and its image data is joined and
// unpacked.
struct Picture {
  const char *name;
  int (*read)(void *, int, int *);
  int (*size)(void);
};

const Picture kPictures[] = {{"weather", U_MMC_nWeatherImageRead, U_MMC_nXMWeatherImageSize},
                             {"lake chart", U_MMC_nShoalmapImageRead, U_MMC_nShoalmapImageSize}};

std::vector<U8> Whole(const Picture &p) {
  std::vector<U8> out;
  int pos = 0;
  U8 block[1000];
  while (int n = p.read(block, sizeof block, &pos)) out.insert(out.end(), block, block + n);
  return out;
}

// The widening to U32 comes before the shift: a first byte of 128 or more, shifted by 24 as an
// int, would not fit.
U32 Be32(const U8 *p) { return U32{p[0]} << 24 | U32{p[1]} << 16 | U32{p[2]} << 8 | p[3]; }

TEST(CardPictures, ReadLikeSmallFiles) {
  for (const auto &p : kPictures) {
    const int size = p.size();
    ASSERT_GT(size, 1000) << p.name;
    U8 buf[100];
    int pos = 0;
    EXPECT_EQ(p.read(buf, 8, &pos), 8) << p.name;
    EXPECT_EQ(pos, 8);
    EXPECT_EQ(std::memcmp(buf, "\x89PNG\r\n\x1a\n", 8), 0) << p.name;
    pos = size - 3;
    EXPECT_EQ(p.read(buf, 100, &pos), 3) << p.name;
    EXPECT_EQ(pos, size);
    EXPECT_EQ(p.read(buf, 100, &pos), 0) << p.name;
    pos = 0;
    EXPECT_EQ(p.read(buf, 0, &pos), 0);
    // Zero and negative lengths deliver nothing and leave the position alone.
    EXPECT_EQ(p.read(buf, -5, &pos), 0);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(static_cast<int>(Whole(p).size()), size);
  }
}

TEST(CardPictures, PngOf800By480RgbIn16KiBImageChunks) {
  for (const auto &p : kPictures) {
    const std::vector<U8> png = Whole(p);
    size_t at = 8;
    std::vector<std::string> types;
    std::vector<U32> idatSizes;
    std::vector<U8> packed;
    // 12 bytes frame a chunk: length, type and CRC of 4 each; len counts only the data.
    while (at + 12 <= png.size()) {
      const U32 len = Be32(&png[at]);
      ASSERT_LE(at + 12 + len, png.size()) << p.name;
      const std::string type(reinterpret_cast<const char *>(&png[at + 4]), 4);
      // The CRC covers type and data but not the length field, hence len + 4.
      EXPECT_EQ(crc32(0, &png[at + 4], len + 4), Be32(&png[at + 8 + len])) << p.name << " " << type;
      if (type == "IHDR") {
        const U8 *h = &png[at + 8];
        EXPECT_EQ(Be32(h), 800u);
        EXPECT_EQ(Be32(h + 4), 480u);
        EXPECT_EQ(h[8], 8) << "8-bit";
        EXPECT_EQ(h[9], 2) << "RGB";
        EXPECT_EQ(h[12], 0) << "not interlaced";
      } else if (type == "IDAT") {
        idatSizes.push_back(len);
        packed.insert(packed.end(), &png[at + 8], &png[at + 8 + len]);
      }
      // A run of one type counts once, so an IDAT after another chunk would appear as an extra
      // entry.
      if (types.empty() || types.back() != type) types.push_back(type);
      at += 12 + len;
    }
    EXPECT_EQ(at, png.size()) << p.name;
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"})) << p.name;
    ASSERT_FALSE(idatSizes.empty());
    for (size_t i = 0; i + 1 < idatSizes.size(); ++i) EXPECT_EQ(idatSizes[i], 16384u) << p.name;
    EXPECT_LE(idatSizes.back(), 16384u);
    // 480 rows of 1 + 2,400 bytes make 1,152,480; the spare byte lets a longer result show itself.
    std::vector<U8> raw(480 * (1 + 800 * 3) + 1);
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, packed.data(), packed.size()), Z_OK) << p.name;
    ASSERT_EQ(rawSize, 480u * (1 + 800 * 3)) << p.name;
    // The first byte of a row is its PNG filter type, 0 meaning unfiltered.
    for (size_t row = 0; row < 480; ++row) EXPECT_EQ(raw[row * 2401], 0) << p.name << " row " << row;
  }
}

}  // namespace
