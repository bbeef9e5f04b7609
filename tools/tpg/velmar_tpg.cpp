// velmar-tpg IMAGE.ppm OUT.tpg TILE [--stored-prefix]: writes a tiled photo
// container of the photo with square tiles of TILE pixels. Without
// --stored-prefix the tiles lean on the built-in 10-byte prefix; with it the
// bytes every tile's stream starts with are stored once as the prefix.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "imagery/iit_tpg.h"

namespace {

// Stores the low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12. The
// four bytes must already exist in the vector, since nothing is grown here.
void Put32(std::vector<U8> &out, size_t at, U32 v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<U8>(v >> (8 * i));
}

bool ReadPpm(const char *path, int *w, int *h, std::vector<U8> *rgb) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  int max = 0;
  if (!(f >> magic >> *w >> *h >> max) || magic != "P6" || max != 255 || *w <= 0 || *h <= 0) return false;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more would eat
  // pixel bytes that happen to look like whitespace.
  f.get();
  rgb->resize(static_cast<size_t>(*w) * static_cast<size_t>(*h) * 3);
  return static_cast<bool>(f.read(reinterpret_cast<char *>(rgb->data()), static_cast<std::streamsize>(rgb->size())));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: velmar-tpg IMAGE.ppm OUT.tpg TILE [--stored-prefix]\n");
    return 2;
  }
  const bool bStored = argc > 4 && std::strcmp(argv[4], "--stored-prefix") == 0;
  int W = 0, H = 0;
  std::vector<U8> rgb;
  if (!ReadPpm(argv[1], &W, &H, &rgb)) {
    std::fprintf(stderr, "velmar-tpg: %s is not a binary PPM photo\n", argv[1]);
    return 1;
  }
  const int T = std::atoi(argv[3]);
  if (T < 8 || T > 4096) {
    std::fprintf(stderr, "velmar-tpg: tile size %s is not from 8 to 4096\n", argv[3]);
    return 1;
  }
  // Rounds up so a partial tile covers the remainder: 1000 pixels in tiles of 256 give 1255 / 256
  // = 4 columns, the last one 232 wide.
  const int across = (W + T - 1) / T, down = (H + T - 1) / T;
  std::vector<std::vector<U8>> streams;
  std::vector<U8> pixels, out(static_cast<size_t>(T) * T * 3 + 4096);
  for (int r = 0; r < down; ++r) {
    for (int c = 0; c < across; ++c) {
      const int x = c * T, y = r * T, w = std::min(T, W - x), h = std::min(T, H - y);
      // The tile is repacked with rows of w pixels, since rows in the photo are W pixels apart.
      pixels.resize(static_cast<size_t>(w) * h * 3);
      for (int j = 0; j < h; ++j)
        std::memcpy(&pixels[static_cast<size_t>(j) * w * 3], &rgb[(static_cast<size_t>(y + j) * W + x) * 3],
                    static_cast<size_t>(w) * 3);
      JpegJob job{w, h, 3, 90, pixels.data(), 0, out.data(), static_cast<U32>(out.size()), 0};
      if (!TJpegCompress(&job)) {
        std::fprintf(stderr, "velmar-tpg: tile %d,%d could not be encoded\n", c, r);
        return 1;
      }
      // Only the encoded length is copied out, because the next tile overwrites the same output
      // buffer.
      streams.emplace_back(out.begin(), out.begin() + job.outputLength);
    }
  }
  size_t prefix = TPG_BUILTIN_PREFIX_SIZE;
  if (bStored) {
    // Starts from the whole first stream and shrinks to what each tile shares with it. If 600
    // bytes are held and the next tile agrees for 580, 580 remain. With a single tile the prefix
    // is its entire stream and its table entry gets length 0.
    prefix = streams[0].size();
    for (const auto &s : streams) {
      size_t n = 0;
      while (n < prefix && n < s.size() && s[n] == streams[0][n]) ++n;
      prefix = n;
    }
  } else {
    // The built-in prefix is cut from every tile but not written to the file, so a tile starting
    // differently could not be rebuilt. The size test comes first to keep the comparison inside
    // the stream.
    for (const auto &s : streams) {
      if (s.size() < prefix || std::memcmp(s.data(), gCommonHeader, prefix) != 0) {
        std::fprintf(stderr, "velmar-tpg: a tile does not start with the built-in prefix\n");
        return 1;
      }
    }
  }
  // File order is header, stored prefix if there is one, tile table, then tile data.
  const size_t prefixAt = TPG_HEADER_SIZE, tableAt = prefixAt + (bStored ? prefix : 0);
  size_t dataAt = tableAt + static_cast<size_t>(across) * down * TPG_ENTRY_SIZE;
  // Sized to the end of the table only; tile data is appended later, so the current size is always
  // the next tile's offset.
  std::vector<U8> file(dataAt, 0);
  std::memcpy(file.data(), "TPG100a0", 8);
  const U32 head[] = {static_cast<U32>(T), 0, 0, static_cast<U32>(W), static_cast<U32>(H), static_cast<U32>(across),
                      static_cast<U32>(down), static_cast<U32>(tableAt), bStored ? static_cast<U32>(prefixAt) : 0,
                      static_cast<U32>(prefix), 0};
  // Eleven words follow the 8-byte signature, filling bytes 8 to 51. A prefix offset of 0 goes
  // with the built-in prefix.
  for (size_t i = 0; i < sizeof head / sizeof head[0]; ++i) Put32(file, 8 + 4 * i, head[i]);
  if (bStored) std::memcpy(&file[prefixAt], streams[0].data(), prefix);
  for (int r = 0; r < down; ++r) {
    for (int c = 0; c < across; ++c) {
      const auto &s = streams[static_cast<size_t>(r) * across + c];
      const size_t e = tableAt + (static_cast<size_t>(r) * across + c) * TPG_ENTRY_SIZE;
      // The offset is taken before the append below, and the length leaves out the prefix. Both
      // loops run row by row, matching the order in which the streams were stored.
      const U32 entry[] = {static_cast<U32>(c * T), static_cast<U32>(r * T), static_cast<U32>(std::min(T, W - c * T)),
                           static_cast<U32>(std::min(T, H - r * T)), static_cast<U32>(file.size()),
                           static_cast<U32>(s.size() - prefix)};
      for (size_t i = 0; i < 6; ++i) Put32(file, e + 4 * i, entry[i]);
      file.insert(file.end(), s.begin() + static_cast<std::ptrdiff_t>(prefix), s.end());
    }
  }
  FILE *f = std::fopen(argv[2], "wb");
  // Closing is checked too, because buffered bytes may fail to reach the disk only then.
  if (f == nullptr || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "velmar-tpg: %s could not be written\n", argv[2]);
    return 1;
  }
  return 0;
}
