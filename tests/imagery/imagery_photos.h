// Test photos of the imagery tests: patterned RGB images, PPM files for the
// JPEG tools, and RGB565 destinations.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imagery/iit_toolkit.h"
#include "imagery/itl_image.h"
#include "types.h"

namespace imagery_test {

// Carries generated pictures to disk, through the decoders and back into a pixel-by-pixel
// comparison. RGB_IMAGE holds packed 8-bit triples in row order, which WritePpm hands to external
// encoders and ReadPpm brings back from external decoders as the reference. A DEST receives what
// the toolkit draws, and ExpectPixels passes the reference through To565 before comparing.
// PhotoFiles sets the toolkit up around each test, and Held reads the toolkit's global cache
// array, so it means something only between SetUp and TearDown.
struct RGB_IMAGE {
  int w = 0, h = 0;
  std::vector<U8> rgb;
};

inline void WritePpm(const std::string &path, const RGB_IMAGE &img) {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << img.w << " " << img.h << "\n255\n";
  f.write(reinterpret_cast<const char *>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
}

inline RGB_IMAGE ReadPpm(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  RGB_IMAGE img;
  int max = 0;
  f >> magic >> img.w >> img.h >> max;
  // Formatted reading stops before the single whitespace byte that ends the header; left in, it
  // would shift every sample by one.
  f.get();
  img.rgb.resize(static_cast<size_t>(img.w) * img.h * 3);
  f.read(reinterpret_cast<char *>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
  return img;
}

// A photo with colour in both directions, so that a misplaced pixel shows.
inline RGB_IMAGE Pattern(int w, int h) {
  RGB_IMAGE img{w, h, std::vector<U8>(static_cast<size_t>(w) * h * 3)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      U8 *p = &img.rgb[(static_cast<size_t>(y) * w + x) * 3];
      // The divisor stretches the ramp to the full range: at w = 100, x = 99 gives 255. It falls
      // back to 1 so that a one-pixel side does not divide by zero.
      p[0] = static_cast<U8>(x * 255 / (w > 1 ? w - 1 : 1));
      p[1] = static_cast<U8>(y * 255 / (h > 1 ? h - 1 : 1));
      // Squares of 10 pixels: (10, 0) sums to 1 and gives 200, (10, 10) sums to 2 and gives 40.
      p[2] = static_cast<U8>((x / 10 + y / 10) % 2 ? 200 : 40);
    }
  return img;
}

// Low bits are dropped, not rounded: 255, 128, 200 become 31, 32, 25, packed as 0xFC19.
inline U16 To565(const U8 *p) { return static_cast<U16>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3)); }

struct DEST {
  std::vector<U16> px;
  ItlImage img;
  DEST(int w, int h, U16 fill = 0x1234) : px(static_cast<size_t>(w) * h, fill) {
    // The image borrows px's memory, so px must not be resized, and a copied DEST would still
    // point at the original's pixels.
    img = {reinterpret_cast<unsigned char *>(px.data()), w, h, 2, static_cast<unsigned int>(px.size() * 2)};
  }
  bool Untouched(U16 fill = 0x1234) const {
    for (U16 v : px)
      if (v != fill) return false;
    return true;
  }
};

constexpr S32 kLoadBytes = 3 * 1024 * 1024;

inline std::vector<U8> Bytes(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<U8>(std::istreambuf_iterator<char>(f), {});
}

inline void Write(const std::string &path, const std::vector<U8> &b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Photos in a folder of their own and the three caches the unit sets up,
// fewer entries of the largest; a 3 MiB load buffer.
class PhotoFiles : public ::testing::Test {
 protected:
  explicit PhotoFiles(const char *name) : name_(name) {}
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / (name_ + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    load_.resize(kLoadBytes);
    const S32 sizes[3] = {256, 128, 64}, counts[3] = {16, 16, 64};
    for (int i = 0; i < 3; ++i) storage_[i].resize(IIT_CACHE_STORAGE(sizes[i], counts[i]));
    void *const storages[3] = {storage_[0].data(), storage_[1].data(), storage_[2].data()};
    ASSERT_EQ(iitInitToolkit(load_.data(), kLoadBytes, 3, sizes, counts, storages), 0);
  }
  void TearDown() override {
    // Comes while load_ and storage_, whose memory the toolkit was given, still exist.
    iitShutdown();
    std::filesystem::remove_all(dir_);
  }
  // Tile corners (reduced) held by the cache of that size, most recent first.
  static std::vector<std::pair<int, int>> Held(S32 size) {
    std::vector<std::pair<int, int>> out;
    for (S32 i = 0; i < gTileCacheArrCount; ++i) {
      TileCache &c = gTileCacheArr[i];
      if (c.tileSize != size) continue;
      // The first tile with an empty name ends the walk, as does the lastTile sentinel.
      for (Tile *t = c.firstTile.next; t != &c.lastTile && t->filename[0] != 0; t = t->next)
        out.emplace_back(t->tilePosX, t->tilePosY);
    }
    return out;
  }
  std::string name_;
  std::filesystem::path dir_;
  std::vector<U8> load_, storage_[3];
};

// The reference must cover the destination shifted by ox, oy. A mismatch ends this function only,
// not the calling test.
inline void ExpectPixels(const DEST &d, const RGB_IMAGE &ref, int ox, int oy) {
  for (int y = 0; y < d.img.height; ++y)
    for (int x = 0; x < d.img.width; ++x)
      ASSERT_EQ(d.px[static_cast<size_t>(y) * d.img.width + x],
                To565(&ref.rgb[(static_cast<size_t>(y + oy) * ref.w + x + ox) * 3]))
          << x << "," << y;
}

}  // namespace imagery_test
