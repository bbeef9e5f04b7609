/*
 * Turns a height function in Options into binary terrain datasets: a main index file, tile files,
 * and an optional file of texture links. Each tile is a square split into two right triangles;
 * grow bisects them into trees of quantised heights, Packer lays the trees out in blocks of
 * limited size, and BuildTile wraps the blocks with header, index, images and validity map.
 * BuildDataset gathers the tiles in one fixed order that its tables and data files share, and
 * WriteDataset puts the result on disk. Writer carries the bytes throughout: offsets not yet known
 * go in as zeros and are patched later, so field order and sizes must stay in step with the fixed
 * positions used. WriteDemo drives the whole path for small island scenes.
 */
#include "terraingen.h"

#include <jpeglib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace terraingen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Appends little-endian fields to a growing buffer. Positions in b serve as file offsets, so
// adding or widening a field moves everything after it.
struct Writer {
  std::vector<uint8_t> b;
  void u8(unsigned v) { b.push_back(static_cast<uint8_t>(v)); }
  void u16(unsigned v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void f32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    u32(u);
  }
  void f64(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    u32(static_cast<uint32_t>(u));
    u32(static_cast<uint32_t>(u >> 32));
  }
  // Takes 40 bytes: two zero words, then the low corner and the high corner as doubles.
  void bounds(double x0, double y0, double x1, double y1) {
    u32(0);
    u32(0);
    f64(x0);
    f64(y0);
    f64(x1);
    f64(y1);
  }
  // Writes exactly n bytes: a shorter string is padded with zeros, a longer one is cut, and one of
  // exactly n characters has no terminator.
  void text(const std::string &s, size_t n) {
    for (size_t i = 0; i < n; ++i) u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
  }
  // Overwrites four bytes that must already be in the buffer; it does not grow it. This is how
  // offsets are filled in once their target has been written.
  void put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
};

// Eighths of a metre, rounded.
int32_t eighths(double metres) { return static_cast<int32_t>(std::lround(metres * 8.0)); }

// A position in grid steps from the tile's low corner, 0 to stepsPerSide on each axis.
struct Pt {
  int32_t x, y;
};

// A right triangle that is split at the middle of its left-right edge. Heights are in eighths of a
// metre, and midZ is the height rebuilt from the stored difference, not the exact one. A node owns
// its children, and has either both or none.
struct Node {
  Pt apex, left, right;
  int32_t apexZ, leftZ, rightZ;
  int level;
  int32_t midZ;
  int32_t stored;  // height difference as stored
  bool coarse, shortHeight, underWater;
  uint32_t error = 0;
  uint16_t normal = 0;
  std::unique_ptr<Node> child[2];
};

// Maps grid positions of one tile to dataset metres. It holds a reference to the options, so it
// must not outlive them.
struct TileContext {
  const Options &o;
  double x0, y0, step;
  double heightAt(double gx, double gy) const { return o.height(x0 + gx * step, y0 + gy * step); }
  // Packs the surface normal into 16 bits: azimuth in 512 parts of a turn in the upper 9 bits,
  // tilt from vertical in the same unit in the lower 7. A slope rising 1 in 1 towards +x leans to
  // -x at 45 degrees: 256 * 128 + 64 = 32832. The slopes are taken half a grid step to each side,
  // so the height function is also asked just outside the tile.
  uint16_t normalAt(double gx, double gy) const {
    const double d = 0.5;
    const double dx = (heightAt(gx + d, gy) - heightAt(gx - d, gy)) / (2 * d * step);
    const double dy = (heightAt(gx, gy + d) - heightAt(gx, gy - d)) / (2 * d * step);
    const double len = std::sqrt(dx * dx + dy * dy + 1.0);
    const double polar = std::acos(1.0 / len);
    double azimuth = std::atan2(-dy, -dx);
    if (azimuth < 0) azimuth += 2 * kPi;
    // Rounding can give 512, a full turn, which the mask brings back to 0.
    const int a = static_cast<int>(std::lround(azimuth * 512 / (2 * kPi))) & 511;
    // A vertical face would be 128, one more than 7 bits hold, hence the cap.
    const int p = std::min(127, static_cast<int>(std::lround(polar * 512 / (2 * kPi))));
    return static_cast<uint16_t>(a * 128 + p);
  }
};

// Builds the subtree of a node whose vertices are set, down to the last level.
void grow(const TileContext &c, Node &n) {
  // Two levels of splitting halve the grid spacing, so an even number of levels keeps each
  // midpoint on a whole grid step. With 4 levels and 4 steps, the first midpoint is (2, 2) and the
  // last ones are one step apart.
  const Pt mid{(n.left.x + n.right.x) >> 1, (n.left.y + n.right.y) >> 1};
  const int32_t base = static_cast<int32_t>((static_cast<int64_t>(n.leftZ) + n.rightZ) >> 1);
  const double h = c.heightAt(mid.x, mid.y);
  const int32_t want = eighths(h) - base;
  n.underWater = c.o.water && h < 0.0;
  // Fine form stores sixteenths of a metre and rebuilds the wanted height exactly; it covers
  // differences from -16384 to 16383 eighths, about 2048 m either way. Beyond that the coarse form
  // stores half metres: a difference of 20001 eighths becomes 5000 and rebuilds as 20000.
  if (want * 2 >= -32768 && want * 2 <= 32767) {
    n.coarse = false;
    n.stored = want * 2;
    n.midZ = base + (n.stored >> 1);
  } else {
    n.coarse = true;
    n.stored = std::clamp(static_cast<int32_t>(std::lround(want / 4.0)), -32768, 32767);
    n.midZ = base + n.stored * 4;
  }
  // In fine form, one byte covers differences from -8 m to 7.875 m.
  n.shortHeight = n.stored >= -128 && n.stored <= 127;
  if (c.o.normals) n.normal = c.normalAt(mid.x, mid.y);
  // Adds what rounding lost to how far the midpoint departs from the straight edge, which is what
  // a viewer would miss by not splitting here.
  n.error = static_cast<uint32_t>(std::abs(n.midZ - eighths(h)) + std::abs(n.midZ - base));
  if (n.level >= c.o.levels) return;
  const bool even = (n.level & 1) == 0;
  for (int side = 0; side < 2; ++side) {
    auto k = std::make_unique<Node>();
    // One child takes the apex-left half, the other the right-apex half, and the order of the two
    // swaps with every level. In both, left and right are chosen so that the triangle keeps its
    // parent's winding; changing one index would turn it over.
    const bool firstOfEven = (even && side == 0) || (!even && side == 1);
    const Pt pts[3] = {n.apex, n.left, n.right};
    const int32_t zs[3] = {n.apexZ, n.leftZ, n.rightZ};
    const int l = firstOfEven ? 0 : 2, r = firstOfEven ? 1 : 0;
    k->apex = mid;
    // The child starts from the rebuilt height, not the true one, so rounding errors do not pile
    // up from level to level.
    k->apexZ = n.midZ;
    k->left = pts[l];
    k->leftZ = zs[l];
    k->right = pts[r];
    k->rightZ = zs[r];
    k->level = n.level + 1;
    grow(c, *k);
    // A node's error is at least that of every node below it, so a node that is within tolerance
    // vouches for its whole subtree.
    n.error = std::max(n.error, k->error);
    n.child[side] = std::move(k);
  }
}

// The error as stored: fine (x 2) when it fits 16 bits, else coarse (/ 4, upward).
uint32_t storedError(const Node &n) { return n.coarse ? (n.error + 3) / 4 : n.error * 2; }

// One child is enough to test, since grow makes both or neither.
bool leaf(const Node &n) { return !n.child[0]; }

// Record bytes before the child layout.
void recordHead(const TileContext &c, const Node &n, uint8_t layout, Writer &w) {
  // The layout uses the low four bits and the flags the high four. The fields then follow in a
  // fixed order: water level, height difference, error, normal.
  uint8_t flags = layout;
  // Errors too large for 16 bits are stored as 65535 instead of wrapping to a small number.
  const uint32_t err = std::min<uint32_t>(storedError(n), 0xFFFF);
  if (n.coarse) flags |= 0x80;
  if (n.shortHeight) flags |= 0x10;
  if (n.underWater) {
    flags |= 0x60;  // a water level (0 m) follows, then a 16-bit error
  } else if (err <= 0xFF) {
    flags |= 0x20;
  }
  w.u8(flags);
  if (n.underWater) w.u16(0);
  if (n.shortHeight) {
    w.u8(static_cast<uint8_t>(n.stored));
  } else {
    w.u16(static_cast<uint16_t>(n.stored));
  }
  // This condition must match the one that set the flags above, or the record's length would
  // disagree with its flag byte.
  if (!n.underWater && err <= 0xFF) {
    w.u8(err);
  } else {
    w.u16(err);
  }
  if (c.o.normals) w.u16(n.normal);
}

// The whole subtree inline: layout 3 (both children) or a leaf.
void inlineSubtree(const TileContext &c, const Node &n, Writer &w) {
  if (leaf(n)) {
    recordHead(c, n, 0, w);
    return;
  }
  // The first child is encoded apart because its length has to stand before its bytes; with that
  // length a reader can step over it to the second child.
  Writer first;
  inlineSubtree(c, *n.child[0], first);
  recordHead(c, n, 3, w);
  // When inlineSize measures a large tree this value may not fit, but the field is two bytes
  // regardless, so the measured size is still right.
  w.u16(static_cast<uint16_t>(first.b.size()));
  w.b.insert(w.b.end(), first.b.begin(), first.b.end());
  inlineSubtree(c, *n.child[1], w);
}

// Runs the real encoder and counts its bytes, so the measure cannot drift from what is written.
// The cost is that split encodes the same nodes again at each level it descends.
size_t inlineSize(const TileContext &c, const Node &n) {
  Writer w;
  inlineSubtree(c, n, w);
  return w.b.size();
}

// Spreads one tree over blocks. Block numbers run through the whole tile, so firstBlock must be
// the number of blocks already used by the tree before it.
struct Packer {
  const TileContext &c;
  int firstBlock;  // tile-wide number of this tree's first block
  std::vector<std::vector<uint8_t>> blocks;
  // Places bytes, next fit; returns the tile-wide block and offset.
  std::pair<int, int> place(const std::vector<uint8_t> &bytes) {
    // Only the last block is considered; gaps left in earlier ones are not filled. A subtree's
    // bytes go in whole and never straddle two blocks.
    if (blocks.empty() || blocks.back().size() + bytes.size() > static_cast<size_t>(c.o.blockSize))
      blocks.emplace_back();
    std::vector<uint8_t> &b = blocks.back();
    const int offset = static_cast<int>(b.size());
    b.insert(b.end(), bytes.begin(), bytes.end());
    return {firstBlock + static_cast<int>(blocks.size()) - 1, offset};
  }
  // Three bytes, low byte first: the block number above 14 bits of offset. Block 2, offset 100 is
  // 2 * 16384 + 100 = 32868, written as 64 80 00 in hex. It holds block numbers below 1024 and
  // offsets below 16384.
  void reference(Writer &w, std::pair<int, int> at) {
    const uint32_t v = (static_cast<uint32_t>(at.first) << 14) | static_cast<uint32_t>(at.second);
    w.u8(v & 0xFF);
    w.u8((v >> 8) & 0xFF);
    w.u8((v >> 16) & 0xFF);
  }
  // A subtree too big for a block keeps its record here and its children elsewhere.
  std::vector<uint8_t> split(const Node &n) {
    Writer w;
    if (leaf(n) || inlineSize(c, n) <= static_cast<size_t>(c.o.blockSize)) {
      inlineSubtree(c, n, w);
      return w.b;
    }
    // The children are placed first because the parent's record needs their addresses. As
    // placeSubtree calls split again, the deepest pieces are laid down first.
    const auto a = placeSubtree(*n.child[0]);
    const auto b = placeSubtree(*n.child[1]);
    recordHead(c, n, 15, w);
    reference(w, a);
    reference(w, b);
    return w.b;
  }
  std::pair<int, int> placeSubtree(const Node &n) { return place(split(n)); }
};

struct Tree {
  std::vector<std::vector<uint8_t>> blocks;
};

// Encodes one tree so that its root record is at offset 0 of its first block. A reader can then
// find the root without a reference, from the block counts in the tile header.
Tree encodeTree(const TileContext &c, Node &root, int firstBlock) {
  Packer p{c, firstBlock, {}};
  p.blocks.emplace_back();  // the root record opens the tree's first block
  std::vector<uint8_t> rootBytes;
  if (inlineSize(c, root) <= static_cast<size_t>(c.o.blockSize)) {
    Writer w;
    inlineSubtree(c, root, w);
    rootBytes = w.b;
    p.blocks[0] = rootBytes;
  } else {
    // Room for the root's record (head and two references) stays at offset 0.
    Writer head;
    // The layout value does not change the record's length, so this trial head measures the real
    // one; the 6 bytes are the two references.
    recordHead(c, root, 15, head);
    p.blocks[0].resize(head.b.size() + 6);
    rootBytes = p.split(root);
    // The reserved gap is filled last, since the references are known only after split has placed
    // the descendants behind it.
    std::copy(rootBytes.begin(), rootBytes.end(), p.blocks[0].begin());
  }
  return {std::move(p.blocks)};
}

std::vector<uint8_t> compressBlock(const std::vector<uint8_t> &raw) {
  // On the way in, size is the room available, the worst case for this input; compress2 sets it to
  // the length used, and the buffer is cut to that.
  uLongf size = compressBound(raw.size());
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, raw.data(), raw.size(), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

// Two bisections halve a side, so 8 levels give 16 steps and 17 points along it.
int stepsPerSide(const Options &o) { return 1 << (o.levels / 2); }

// Looks only at the grid points, edges included. A peak between them is missed, which is why
// HeightMapImage clamps its samples.
double tileHeightRange(const Options &o, int tx, int ty, bool highest) {
  const int n = stepsPerSide(o);
  const double step = o.tileSize / n;
  double v = highest ? -1e30 : 1e30;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const double h = o.height(tx * o.tileSize + i * step, ty * o.tileSize + j * step);
      v = highest ? std::max(v, h) : std::min(v, h);
    }
  }
  return v;
}

}  // namespace

// Swings between -95 and 75 m at the widest, so it yields both sea and land.
double SampleHeight(double x, double y) {
  return 60.0 * std::sin(x / 700.0) * std::cos(y / 900.0) + 25.0 * std::sin((x + y) / 250.0) - 10.0;
}

// Widens the tile's range to take in -1 and 1 m. Both ends are divisors in HeightMapImage, so
// neither may be zero: a tile from 3 to 20 m gives -1 and 20.
void HeightMapRange(const Options &o, int tx, int ty, float *lowest, float *highest) {
  *lowest = static_cast<float>(std::min(-1.0, tileHeightRange(o, tx, ty, false)));
  *highest = static_cast<float>(std::max(1.0, tileHeightRange(o, tx, ty, true)));
}

namespace {

// The dataset position of pixel (px, py) of a tile image: row 0 is north,
// or south for the images stored bottom-up (the height map and shading,
// which the 3-D view turns over when it fuses them).
template <class F>
std::vector<uint8_t> image(const Options &o, int tx, int ty, int components, bool bottomUp, F pixel) {
  const int s = o.imageSize;
  std::vector<uint8_t> out(static_cast<size_t>(s) * s * components);
  for (int py = 0; py < s; ++py) {
    for (int px = 0; px < s; ++px) {
      // Samples lie at pixel centres: with 2048 m tiles and 512 pixels, each pixel is 4 m wide and
      // the first is sampled at 2 m.
      const double x = tx * o.tileSize + (px + 0.5) * o.tileSize / s;
      const double y = ty * o.tileSize + ((bottomUp ? py : s - py - 1) + 0.5) * o.tileSize / s;
      pixel(x, y, &out[(static_cast<size_t>(py) * s + px) * components]);
    }
  }
  return out;
}

// Rounds and limits to 0 to 255, so callers may pass values outside a byte.
uint8_t byteOf(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// Sea level is fixed at 128, with land and sea scaled separately: land takes 128 to 255, sea 0 to
// 127. With a highest point of 20 m, a height of 10 m gives 128 + 63.5, rounded to 192. The range
// comes from HeightMapRange, the same one appendImages stores beside the image.
std::vector<uint8_t> HeightMapImage(const Options &o, int tx, int ty) {
  float lo, hi;
  HeightMapRange(o, tx, ty, &lo, &hi);
  return image(o, tx, ty, 1, true, [&](double x, double y, uint8_t *p) {
    if (o.heightClass) {
      *p = o.heightClass(x, y);
      return;
    }
    const double h = std::clamp(o.height(x, y), static_cast<double>(lo), static_cast<double>(hi));
    *p = byteOf(h >= 0 ? 128 + h * 127 / hi : (h - lo) * 127 / -lo);
  });
}

// Takes the slope one pixel to each side and compares it with the light. Flat ground gets 0.25 +
// 0.75 * 0.707 of full brightness, which is 199.
std::vector<uint8_t> ShadingImage(const Options &o, int tx, int ty) {
  const double d = o.tileSize / std::max(1, o.imageSize);
  return image(o, tx, ty, 1, true, [&](double x, double y, uint8_t *p) {
    if (o.shadeLevel) {
      *p = o.shadeLevel(x, y);
      return;
    }
    // Slopes exaggerated ten times, as hill shading does, so gentle relief shows.
    const double gx = 10 * (o.height(x + d, y) - o.height(x - d, y)) / (2 * d);
    const double gy = 10 * (o.height(x, y + d) - o.height(x, y - d)) / (2 * d);
    // Light from the north-west, 45 degrees up: (-1, 1, 1.414) / 2.
    const double lit = (gx - gy + 1.41421356) / (2.0 * std::sqrt(gx * gx + gy * gy + 1.0));
    *p = byteOf(255.0 * std::clamp(0.25 + 0.75 * lit, 0.0, 1.0));
  });
}

// Water darkens with depth and land brightens with height: -30 m gives 20, 60, 170 and 30 m gives
// 120, 170, 80.
std::vector<uint8_t> ColourImage(const Options &o, int tx, int ty) {
  return image(o, tx, ty, 3, false, [&](double x, double y, uint8_t *p) {
    const double h = o.height(x, y);
    if (h < 0) {
      p[0] = 20, p[1] = byteOf(90 + h), p[2] = byteOf(200 + h);
    } else {
      p[0] = byteOf(60 + 2 * h), p[1] = byteOf(140 + h), p[2] = byteOf(50 + h);
    }
  });
}

// Seven rising levels enclose six bands of three colour bytes each, three below zero and three
// above. From -80 to 40 m the levels are -80, -40, -10, 0, 10, 20, 40; the order holds only when
// lowest is below zero and highest above it.
void SeaAndLandBands(float lowest, float highest, float levels[7], uint8_t colours[18]) {
  const float l[7] = {lowest, lowest / 2, lowest / 8, 0.0f, highest / 4, highest / 2, highest};
  static constexpr uint8_t kColours[18] = {16,  40,  110, 40, 90,  170, 110, 170, 220,
                                           200, 190, 140, 70, 140, 60,  150, 110, 70};
  std::copy(l, l + 7, levels);
  std::copy(kColours, kColours + 18, colours);
}

// One bit per grid cell, row after row, high bit first, with the cells nearest cell (0, 0) marked
// invalid. For 4 steps the first two rows are 0011 and 0111, so the first byte is 0x37.
std::vector<uint8_t> ValidityBits(const Options &o) {
  const int n = stepsPerSide(o);
  std::vector<uint8_t> bits((static_cast<size_t>(n) * n + 7) / 8, 0);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const size_t i = static_cast<size_t>(y) * n + x;
      if (x + y >= n / 2) bits[i >> 3] |= static_cast<uint8_t>(0x80 >> (i & 7));
    }
  }
  return bits;
}

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t> &pixels, int size, int components, int quality) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The library's standard handler prints a message and exits the process on an error, so this
  // function has no failure result.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char *mem = nullptr;
  unsigned long length = 0;
  jpeg_mem_dest(&c, &mem, &length);
  c.image_width = c.image_height = static_cast<JDIMENSION>(size);
  c.input_components = components;
  c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  // The defaults depend on the input colour space, so that is set before; the quality comes after,
  // or the defaults would replace it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t *>(&pixels[static_cast<size_t>(c.next_scanline) * size * components]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // The library allocated this buffer but leaves it to the caller, so it is copied out and then
  // released with free.
  std::vector<uint8_t> out(mem, mem + length);
  std::free(mem);
  return out;
}

// Hands the pixels to the opj_compress program through files in a temporary directory named after
// the process. If the program is absent or fails, the result is empty, and appendImages then omits
// the image.
std::vector<uint8_t> EncodeJp2WithTool(const std::vector<uint8_t> &pixels, int size, int components) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("velmar_terraingen_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path in = dir / (components == 3 ? "in.ppm" : "in.pgm"), out = dir / "out.j2k";
  {
    // The inner scope closes the file, so that all of it is on disk before the tool reads it.
    std::ofstream f(in, std::ios::binary);
    f << (components == 3 ? "P6" : "P5") << "\n" << size << " " << size << "\n255\n";
    f.write(reinterpret_cast<const char *>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  }
  std::vector<uint8_t> bytes;
  // Without -r or -q the tool writes the reversible (lossless) transform.
  const std::string cmd = "opj_compress -i '" + in.string() + "' -o '" + out.string() + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) == 0) {
    std::ifstream f(out, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), {});
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return bytes;
}

std::string TileName(int tx, int ty) {
  char name[32];
  std::snprintf(name, sizeof name, "T%02d%02d", tx, ty);
  return name;
}

std::string LinkName(const Options &o, int level) { return o.linkStem + std::to_string(level); }

// Up to j = 999999 the name has 8 characters and exactly fills its field in the dataset file.
std::string SuperTileName(int j) {
  char name[32];
  std::snprintf(name, sizeof name, "ST%06d", j);
  return name;
}

namespace {

// An empty result means no image, whether the codec is neither of these two or the encoding
// failed.
std::vector<uint8_t> encode(const Options &o, Codec codec, const std::vector<uint8_t> &pixels, int components) {
  if (codec == Codec::Jpeg) return EncodeJpeg(pixels, o.imageSize, components, o.jpegQuality);
  if (codec == Codec::Jp2) return o.jp2 ? o.jp2(pixels, o.imageSize, components)
                                        : EncodeJp2WithTool(pixels, o.imageSize, components);
  return {};
}

// The tile's images and validity map after its blocks; their header fields
// (offsets from the tile start, lengths, sizes, codecs) filled in. An image
// that cannot be encoded is left out.
void appendImages(const Options &o, int tx, int ty, Writer &w) {
  // Fills a 12-byte header field (offset, length, 16-bit side, codec, zero) and appends the bytes.
  // The offset is taken before appending, and the header must already be padded to its 192 bytes.
  const auto put = [&](size_t field, Codec codec, const std::vector<uint8_t> &bytes) {
    if (bytes.empty()) return;
    w.put32(field, static_cast<uint32_t>(w.b.size()));
    w.put32(field + 4, static_cast<uint32_t>(bytes.size()));
    w.b[field + 8] = static_cast<uint8_t>(o.imageSize);
    w.b[field + 9] = static_cast<uint8_t>(o.imageSize >> 8);
    w.b[field + 10] = static_cast<uint8_t>(codec);
    w.b[field + 11] = 0;
    w.b.insert(w.b.end(), bytes.begin(), bytes.end());
  };
  if (o.imageSize > 0) {
    put(136, o.colour, encode(o, o.colour, ColourImage(o, tx, ty), 3));
    put(156, o.heightMap, encode(o, o.heightMap, HeightMapImage(o, tx, ty), 1));
    put(180, o.shading, encode(o, o.shading, ShadingImage(o, tx, ty), 1));
    float lo, hi;
    HeightMapRange(o, tx, ty, &lo, &hi);
    Writer range;
    range.f32(lo);
    range.f32(hi);
    std::copy(range.b.begin(), range.b.end(), w.b.begin() + 168);
  }
  // The bit map is compressed with zlib; if that fails, its offset and length stay zero.
  if (o.validity) {
    const std::vector<uint8_t> bits = ValidityBits(o);
    uLongf length = compressBound(bits.size());
    std::vector<uint8_t> z(length);
    if (compress2(z.data(), &length, bits.data(), bits.size(), 9) == Z_OK) {
      w.put32(148, static_cast<uint32_t>(w.b.size()));
      w.put32(152, static_cast<uint32_t>(length));
      w.b.insert(w.b.end(), z.begin(), z.begin() + static_cast<long>(length));
    }
  }
}

}  // namespace

std::vector<uint8_t> BuildTile(const Options &o, int tx, int ty) {
  const int n = stepsPerSide(o);
  const TileContext c{o, tx * o.tileSize, ty * o.tileSize, o.tileSize / n};
  // Corners run counter-clockwise from the low one. Both trees share the diagonal from corner 1 to
  // corner 3, and take its end heights from the same rounded values, so they meet there without a
  // gap.
  const Pt corners[4] = {{0, 0}, {n, 0}, {n, n}, {0, n}};
  int32_t cz[4];
  uint16_t cn[4];
  for (int k = 0; k < 4; ++k) {
    cz[k] = eighths(c.heightAt(corners[k].x, corners[k].y));
    cn[k] = o.normals ? c.normalAt(corners[k].x, corners[k].y) : 0;
  }
  // Tree 0: apex corner 0, left corner 1, right corner 3; tree 1: 2, 3, 1.
  const int roots[2][3] = {{0, 1, 3}, {2, 3, 1}};
  std::vector<std::vector<uint8_t>> blocks;
  int treeBlocks[2];
  for (int t = 0; t < 2; ++t) {
    Node root;
    root.apex = corners[roots[t][0]];
    root.left = corners[roots[t][1]];
    root.right = corners[roots[t][2]];
    root.apexZ = cz[roots[t][0]];
    root.leftZ = cz[roots[t][1]];
    root.rightZ = cz[roots[t][2]];
    root.level = 1;
    grow(c, root);
    // Tree 1 is numbered on from tree 0's last block, which its references rely on.
    Tree tree = encodeTree(c, root, static_cast<int>(blocks.size()));
    treeBlocks[t] = static_cast<int>(tree.blocks.size());
    for (auto &b : tree.blocks) blocks.push_back(std::move(b));
  }

  // The header is written field by field; everything up to the images takes 136 bytes, which is
  // the first position appendImages fills in.
  Writer w;
  w.bounds(c.x0, c.y0, c.x0 + o.tileSize, c.y0 + o.tileSize);
  w.f64(tileHeightRange(o, tx, ty, false));
  w.f64(tileHeightRange(o, tx, ty, true));
  for (int k = 0; k < 4; ++k) {
    w.u32(static_cast<uint32_t>(corners[k].x));
    w.u32(static_cast<uint32_t>(corners[k].y));
    w.f32(static_cast<float>(cz[k] / 8.0));
  }
  w.u16(static_cast<unsigned>(n + 1));
  w.u8(static_cast<unsigned>(o.levels));
  w.u8(o.normals ? 1 : 0);
  for (int k = 0; k < 4; ++k) w.u16(cn[k]);
  w.u16(static_cast<unsigned>(treeBlocks[0]));
  w.u16(static_cast<unsigned>(treeBlocks[1]));
  const size_t indexField = w.b.size();
  w.u32(0);  // block index offset, below
  w.u16(static_cast<unsigned>(o.blockSize));
  w.u8(o.blocks == Blocks::Fixed ? 1 : o.blocks == Blocks::Zlib ? 2 : 0);
  w.u8(static_cast<unsigned>(o.stages));
  const size_t stageField = w.b.size();
  w.u32(0);
  const size_t auxField = w.b.size();
  w.u32(0);
  while (w.b.size() < 192) w.u8(0);  // images and validity map: below

  // Stages: 0 holds each tree's first block, the rest share the others.
  if (o.stages > 0) {
    w.put32(stageField, static_cast<uint32_t>(w.b.size()));
    for (int s = 0; s < o.stages; ++s) {
      for (int t = 0; t < 2; ++t) {
        const int first = t == 0 ? 0 : treeBlocks[0];
        const int rest = treeBlocks[t] - 1;
        int from, count;
        // A single stage takes all the blocks; it is handled apart because the division below
        // would be by zero.
        if (o.stages == 1) {
          from = first;
          count = treeBlocks[t];
        } else if (s == 0) {
          from = first;
          count = 1;
        } else {
          // Divides the remaining blocks evenly, rounded up. With 3 stages and 5 blocks left, per
          // is 3: stage 1 takes 3 and stage 2 the last 2. Where blocks run out, a stage has a
          // count of 0.
          const int per = (rest + o.stages - 2) / (o.stages - 1);
          from = first + 1 + std::min(rest, (s - 1) * per);
          count = std::min(rest, s * per) - (from - first - 1);
        }
        w.u32(static_cast<uint32_t>(from));
        w.u32(0);
        w.u32(static_cast<uint32_t>(count));
      }
      w.u32(0);
    }
  }
  if (o.water) {
    w.put32(auxField, static_cast<uint32_t>(w.b.size()));
    w.u32(1);
    w.u32(1);
    // Points past this word and the zero after it, to the table of four levels.
    w.u32(static_cast<uint32_t>(w.b.size() + 8));
    w.u32(0);
    for (int k = 0; k < 4; ++k) w.u32(static_cast<uint32_t>(16 * (k + 1)));  // w >> 1 gives 8(k + 1): k + 1 m
  }
  w.put32(indexField, static_cast<uint32_t>(w.b.size()));
  if (o.blocks == Blocks::Fixed) {
    // With blocks of equal size one offset is enough: block k starts k * blockSize after it, which
    // is why each is padded with zeros.
    w.u32(static_cast<uint32_t>(w.b.size() + 4));
    for (auto &b : blocks) {
      b.resize(o.blockSize, 0);
      w.b.insert(w.b.end(), b.begin(), b.end());
    }
  } else {
    std::vector<std::vector<uint8_t>> stored;
    for (const auto &b : blocks) stored.push_back(o.blocks == Blocks::Zlib ? compressBlock(b) : b);
    // The index has one entry more than there are blocks, the last being the end, so a block's
    // length is the next entry less its own. Blocks of 300 and 200 bytes with the index at 1000
    // give 1012, 1312 and 1512.
    uint32_t at = static_cast<uint32_t>(w.b.size() + 4 * (stored.size() + 1));
    for (const auto &b : stored) {
      w.u32(at);
      at += static_cast<uint32_t>(b.size());
    }
    w.u32(at);
    for (const auto &b : stored) w.b.insert(w.b.end(), b.begin(), b.end());
  }
  appendImages(o, tx, ty, w);
  return w.b;
}

namespace {
std::vector<uint8_t> buildLinks(const Options &o, const std::vector<std::pair<int, int>> &tiles);
}  // namespace

Dataset BuildDataset(const Options &o) {
  struct Item {
    int tx, ty, super;
  };
  std::vector<Item> order;
  int gridA = 0, gridB = 0;
  if (o.superTileSide > 0) {
    // Rounds up, so a partly filled super tile at the edge counts: 6 tiles at 4 a side make 2.
    gridA = (o.tilesX + o.superTileSide - 1) / o.superTileSide;
    gridB = (o.tilesY + o.superTileSide - 1) / o.superTileSide;
    // Going one super tile at a time keeps its tiles next to each other in the order, so a first
    // index and a count describe it.
    for (int sy = 0; sy < gridB; ++sy)
      for (int sx = 0; sx < gridA; ++sx)
        for (int ty = sy * o.superTileSide; ty < std::min(o.tilesY, (sy + 1) * o.superTileSide); ++ty)
          for (int tx = sx * o.superTileSide; tx < std::min(o.tilesX, (sx + 1) * o.superTileSide); ++tx)
            order.push_back({tx, ty, sy * gridA + sx});
  } else {
    for (int ty = 0; ty < o.tilesY; ++ty)
      for (int tx = 0; tx < o.tilesX; ++tx) order.push_back({tx, ty, 0});
  }
  const int n = static_cast<int>(order.size());
  const int supers = gridA * gridB;
  const int steps = stepsPerSide(o);
  Dataset d;
  Writer w;
  double lo = 1e30, hi = -1e30;
  std::vector<double> tileLo(n), tileHi(n);
  for (int i = 0; i < n; ++i) {
    tileLo[i] = tileHeightRange(o, order[i].tx, order[i].ty, false);
    tileHi[i] = tileHeightRange(o, order[i].tx, order[i].ty, true);
    lo = std::min(lo, tileLo[i]);
    hi = std::max(hi, tileHi[i]);
  }
  w.bounds(o.originX, o.originY, o.originX + o.tilesX * o.tileSize, o.originY + o.tilesY * o.tileSize);
  w.text(o.version, 8);
  w.f64(o.originX);
  w.f64(o.originY);
  w.f32(static_cast<float>(lo));
  w.f32(static_cast<float>(hi));
  w.u32(0);
  w.u32(0);
  w.f64(o.tileSize / steps);
  w.u32(static_cast<uint32_t>(n));
  w.u16(0);
  w.u16(0);
  w.u16(static_cast<unsigned>(gridA));
  w.u16(static_cast<unsigned>(gridB));
  // The header is 112 bytes, a tile entry 80 and a location 8; these figures must follow any
  // change to the fields written below.
  const uint32_t tilesAt = 112, locationsAt = tilesAt + 80u * n, supersAt = locationsAt + 8u * n;
  w.u32(tilesAt);
  w.u32(locationsAt);
  w.u32(supers > 0 ? supersAt : 0);
  std::vector<std::vector<uint8_t>> tiles(n);
  std::vector<uint32_t> offsets(n, 0);
  std::vector<uint32_t> superBytes(supers, 0);
  for (int i = 0; i < n; ++i) {
    tiles[i] = BuildTile(o, order[i].tx, order[i].ty);
    if (supers > 0) {
      // The tile's offset is what its super tile already holds. The data files are joined in the
      // same order further down, and the offsets are right only while both loops agree.
      offsets[i] = superBytes[order[i].super];
      superBytes[order[i].super] += static_cast<uint32_t>(tiles[i].size());
    }
  }
  for (int i = 0; i < n; ++i) {
    const double x0 = order[i].tx * o.tileSize, y0 = order[i].ty * o.tileSize;
    w.text(o.tilePrefix + TileName(order[i].tx, order[i].ty), 16);
    // Tile bounds are relative to the dataset's origin, while the header's bounds include it.
    w.bounds(x0, y0, x0 + o.tileSize, y0 + o.tileSize);
    w.f32(static_cast<float>(tileLo[i]));
    w.f32(static_cast<float>(tileHi[i]));
    w.f64(o.tileSize / steps);
    w.u16(static_cast<unsigned>(steps + 1));
    w.u16(static_cast<unsigned>(o.stages));
    w.u32(static_cast<uint32_t>(tiles[i].size()));
  }
  for (int i = 0; i < n; ++i) {
    w.u16(0);
    w.u16(static_cast<unsigned>(order[i].super));
    w.u32(offsets[i]);
  }
  for (int j = 0; j < supers; ++j) {
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30, zl = 1e30, zh = -1e30;
    int first = -1, count = 0;
    for (int i = 0; i < n; ++i) {
      if (order[i].super != j) continue;
      if (first < 0) first = i;
      ++count;
      x0 = std::min(x0, order[i].tx * o.tileSize);
      y0 = std::min(y0, order[i].ty * o.tileSize);
      x1 = std::max(x1, (order[i].tx + 1) * o.tileSize);
      y1 = std::max(y1, (order[i].ty + 1) * o.tileSize);
      zl = std::min(zl, tileLo[i]);
      zh = std::max(zh, tileHi[i]);
    }
    w.bounds(x0, y0, x1, y1);
    w.text(SuperTileName(j), 8);
    w.f32(static_cast<float>(zl));
    w.f32(static_cast<float>(zh));
    w.u16(0);
    w.u16(static_cast<unsigned>(count));
    w.u32(static_cast<uint32_t>(std::max(first, 0)));
  }
  d.file = w.b;
  for (int i = 0; i < n; ++i) {
    if (supers > 0) {
      auto &f = d.dataFiles[SuperTileName(order[i].super) + ".tdm"];
      f.insert(f.end(), tiles[i].begin(), tiles[i].end());
    } else {
      d.dataFiles[o.tilePrefix + TileName(order[i].tx, order[i].ty) + ".dam"] = tiles[i];
    }
  }
  if (o.linkLevels > 0) {
    // These are grid positions; the name hides the tile bytes declared above.
    std::vector<std::pair<int, int>> tiles;
    for (const Item &it : order) tiles.emplace_back(it.tx, it.ty);
    d.links = buildLinks(o, tiles);
  }
  return d;
}

namespace {

// The texture-link file: header (levels, entries, five level offsets) and
// 32-byte entries (name, x, y, width, height) for the tiles in index order.
std::vector<uint8_t> buildLinks(const Options &o, const std::vector<std::pair<int, int>> &tiles) {
  const int levels = o.linkLevels, n = static_cast<int>(tiles.size());
  Writer w;
  w.u32(static_cast<uint32_t>(levels));
  w.u32(static_cast<uint32_t>(n));
  // The header has five offset slots after its two counts, 28 bytes in all; slots beyond the
  // levels in use are zero.
  for (int k = 1; k <= 5; ++k) w.u32(k <= levels ? static_cast<uint32_t>(28 + (k - 1) * n * 32) : 0);
  for (int k = 1; k <= levels; ++k) {
    // A tile's side in pixels doubles with each level: 128 at level 1, 256 at level 2. Entries of
    // one level share one image name and differ only in their rectangle.
    const int side = 64 << k;
    for (const auto &[tx, ty] : tiles) {
      w.text(LinkName(o, k), 16);
      w.u32(static_cast<uint32_t>(tx * side));
      // Image rows count from the north, tiles from the south, so the topmost row of tiles gets y
      // = 0.
      w.u32(static_cast<uint32_t>((o.tilesY - 1 - ty) * side));
      w.u32(static_cast<uint32_t>(side));
      w.u32(static_cast<uint32_t>(side));
    }
  }
  return w.b;
}

}  // namespace

// Stops at the first failure and returns false, leaving the files written so far. The link file is
// written only when there are links.
bool WriteDataset(const Options &o, const std::string &dir, const std::string &name) {
  const Dataset d = BuildDataset(o);
  std::error_code ec;
  std::filesystem::create_directories(dir + "/3D", ec);
  if (ec) return false;
  auto write = [](const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
  };
  if (!write(dir + "/" + name + ".D3D", d.file)) return false;
  for (const auto &[file, bytes] : d.dataFiles) {
    if (!write(dir + "/3D/" + file, bytes)) return false;
  }
  return d.links.empty() || write(dir + "/" + name + ".D2T", d.links);
}

}  // namespace terraingen

namespace terraingen {

namespace {

constexpr int kDemoTiles = 6;
constexpr double kDemoIsland = 400.0;
constexpr int kDemoPhotoLevel = 2;

}  // namespace

// Centres a square of 6 by 6 tiles, 12288 m a side, on the given point. The number k goes into the
// tile and image names, because WriteDemo puts every dataset's files into the same directories.
Options DemoOptions(double x, double y, int k) {
  Options o;
  o.tilesX = o.tilesY = kDemoTiles;
  o.tileSize = 2048.0;
  o.originX = x - kDemoTiles / 2 * o.tileSize;
  o.originY = y - kDemoTiles / 2 * o.tileSize;
  o.imageSize = 512;
  o.heightMap = o.shading = Codec::Jpeg;
  o.linkLevels = kDemoPhotoLevel;
  o.tilePrefix = "D" + std::to_string(k);
  o.linkStem = o.tilePrefix + "_L";
  // The start lies in the middle of the square, in dataset metres.
  const double cx = kDemoTiles / 2 * o.tileSize, cy = cx;
  // The centre is captured by value, since the function is kept in the options and called after
  // this one has returned.
  const auto island = [cx, cy](double px, double py) { return std::hypot(px - cx, py - cy) < kDemoIsland; };
  o.height = [island](double px, double py) { return island(px, py) ? 3.0 : -4.0; };
  o.heightClass = [island](double px, double py) { return island(px, py) ? uint8_t{200} : uint8_t{60}; };
  o.shadeLevel = [](double, double) { return uint8_t{200}; };
  return o;
}

// One plain magenta picture for the whole grid, 6 * 256 = 1536 pixels a side, matching the
// rectangles buildLinks gives at kDemoPhotoLevel.
std::vector<uint8_t> DemoPhoto(const Options &o, int *side) {
  *side = std::max(o.tilesX, o.tilesY) * (64 << kDemoPhotoLevel);
  std::vector<uint8_t> rgb(static_cast<size_t>(*side) * *side * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 255, rgb[i + 1] = 0, rgb[i + 2] = 255;
  return rgb;
}

bool WriteDemo(const std::string &dir, const std::vector<std::pair<double, double>> &starts,
               const PhotoWriter &writePhoto) {
  std::error_code ec;
  std::filesystem::create_directories(dir + "/TopDown", ec);
  if (ec) return false;
  int k = 0;
  for (const auto &[x, y] : starts) {
    const Options o = DemoOptions(x, y, ++k);
    const std::string name = "DEMO" + std::to_string(k);
    if (!WriteDataset(o, dir, name)) return false;
    // Only the main file changes its ending; the link file keeps the one WriteDataset gave it.
    std::filesystem::rename(dir + "/" + name + ".D3D", dir + "/" + name + ".DDS", ec);
    if (ec) return false;
    int side = 0;
    const std::vector<uint8_t> rgb = DemoPhoto(o, &side);
    for (int level = 1; level <= o.linkLevels; ++level) {
      // The picture is sized for this one level, so it is written under that level's name only.
      if (level == kDemoPhotoLevel && !writePhoto(rgb, side, dir + "/TopDown/" + LinkName(o, level) + ".tpg")) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace terraingen
