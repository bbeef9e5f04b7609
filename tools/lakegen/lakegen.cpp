/*
 * Builds the files of a lake-chart data set as byte vectors and writes them to disk. The small Put
 * functions append little-endian fields, whatever the host's byte order. A tile passes through
 * EncodeTile, which builds a bitmap, shortens it with RunLength and compresses it with LZO;
 * ImageFile then gathers the results with IndexedBlocks, which CellIndexFile shares. Write takes a
 * DataSet, such as the one from Sample, and turns each part into its file. The only state kept
 * between calls is the result of starting the LZO library.
 */
#include "lakegen.h"

#include <lzo/lzo1x.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace lakegen {

namespace {

// The shift works on the unsigned value, so negative numbers come out in two's complement: -1
// gives four bytes of 0xFF.
void Put32(Bytes &b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
void Put16(Bytes &b, int v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutF64(Bytes &b, double d) {
  uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// The fixed part is 4 + 4 + 4 + 12 = 24 bytes. A prefix shorter than two letters is completed from
// "mn", and the card name is cut or zero-filled to 12 bytes, with no terminator when it fills them
// all.
Bytes SetupBin(const Setup &s) {
  Bytes b;
  Put32(b, s.zone);
  Put32(b, s.maxDepthLayer);
  b.push_back(static_cast<uint8_t>(s.prefix.size() > 0 ? s.prefix[0] : 'm'));
  b.push_back(static_cast<uint8_t>(s.prefix.size() > 1 ? s.prefix[1] : 'n'));
  b.push_back(static_cast<uint8_t>(s.lastSubFile));
  b.push_back(0);
  for (size_t i = 0; i < 12; ++i) b.push_back(i < s.cardName.size() ? static_cast<uint8_t>(s.cardName[i]) : 0);
  // A tail of 8 gives one filler byte, the hemisphere at 25 to 28 and three more fillers, 32 bytes
  // in all. Tails of 1 to 3 hold filler only.
  if (s.tail == 4) {
    Put32(b, s.hemisphere);
  } else if (s.tail >= 5) {
    b.push_back(0xEE);
    Put32(b, s.hemisphere);
    while (b.size() < 24 + s.tail) b.push_back(0xEE);
  } else {
    for (size_t i = 0; i < s.tail; ++i) b.push_back(0xEE);
  }
  return b;
}

// Each grid record is nine 32-bit integers and a double, 44 bytes, so three grids with their count
// take 136 bytes before the markers.
Bytes GridFile(const std::vector<Grid> &grids, std::vector<int32_t> markers) {
  Bytes b;
  Put32(b, static_cast<int32_t>(grids.size()));
  for (const Grid &g : grids) {
    for (int32_t v : {g.id, g.minX, g.minY, g.maxX, g.maxY, g.cellWidth, g.cellHeight, g.columns, g.rows}) Put32(b, v);
    PutF64(b, g.resolution);
  }
  for (int32_t m : markers) Put32(b, m);
  return b;
}

// A negative count -n repeats the next byte n times; a positive count n is followed by n literal
// bytes. "AAAAB" becomes FC 41, 01 42 and the closing 00 00.
Bytes RunLength(const Bytes &data) {
  Bytes out;
  size_t i = 0;
  while (i < data.size()) {
    size_t run = 1;
    while (i + run < data.size() && run < 128 && data[i + run] == data[i]) ++run;
    // A repeat costs two bytes, so a run of two gains nothing and stays among the literals. The
    // limit of 128 above comes from the lowest signed byte, -128.
    if (run >= 3) {
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(-static_cast<int>(run))));
      out.push_back(data[i]);
      i += run;
      continue;
    }
    // Literals up to the next run of three.
    size_t n = 0;
    // At least one byte is always taken: a run of three at i was handled above, so the break
    // cannot fire at n = 0. The largest positive signed byte limits a literal run to 127.
    while (i + n < data.size() && n < 127) {
      if (i + n + 2 < data.size() && data[i + n] == data[i + n + 1] && data[i + n] == data[i + n + 2]) break;
      ++n;
    }
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
    i += n;
  }
  // A zero count with its byte produces nothing: the reader must skip it.
  out.push_back(0);
  out.push_back(0);
  return out;
}

Bytes EncodeTile(const Tile &tile, int width, int height) {
  Bytes bmp;
  const int32_t pixels = width * height;
  bmp.push_back('B');
  bmp.push_back('M');
  // The headers take 14 + 40 = 54 bytes and the 256 palette entries 1024, so the pixels start at
  // 1078. A 256 x 256 tile makes a bitmap of 66,614 bytes.
  Put32(bmp, 54 + 1024 + pixels);
  Put32(bmp, 0);
  Put32(bmp, 54 + 1024);
  Put32(bmp, 40);
  Put32(bmp, width);
  Put32(bmp, height);
  Put16(bmp, 1);
  Put16(bmp, 8);
  for (int32_t v : {0, pixels, 2835, 2835, 256, 0}) Put32(bmp, v);
  Bytes palette = tile.palette;
  // Palette and pixels are cut or zero-filled to the sizes already written in the header.
  palette.resize(1024, 0);
  bmp.insert(bmp.end(), palette.begin(), palette.end());
  Bytes px = tile.pixels;
  px.resize(static_cast<size_t>(pixels), 0);
  bmp.insert(bmp.end(), px.begin(), px.end());
  const Bytes rle = RunLength(bmp);
  // The library is started once, on the first call; if that failed, every call returns an empty
  // result.
  static bool ready = lzo_init() == LZO_E_OK;
  if (!ready) return {};
  // LZO1X can enlarge data it cannot compress, by at most a sixteenth plus 67 bytes: 1,600 bytes
  // need room for 1,767.
  Bytes out(rle.size() + rle.size() / 16 + 64 + 3);
  std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
  lzo_uint outLen = out.size();
  if (lzo1x_1_compress(rle.data(), rle.size(), out.data(), &outLen, work.data()) != LZO_E_OK) return {};
  out.resize(outLen);
  return out;
}

namespace {

// Keyed blocks in runs (each closed by a record of negative length) behind
// two levels of index blocks of entriesPerBlock entries (grown when the runs
// are many; unused entries have offset -1): the bytes, the top block's
// offset and the entries per block.
Bytes IndexedBlocks(const std::map<int32_t, Bytes> &blocks, int entriesPerBlock, int runLength, int32_t *topAt,
                    int *entries) {
  // Both callers put these bytes at the very start of their file, so positions in b serve as file
  // offsets. Anything placed in front would break the index.
  Bytes b;
  std::vector<std::pair<int32_t, int32_t>> runs;  // first key, offset
  int inRun = 0;
  for (const auto &[key, data] : blocks) {
    // The map is sorted, so the first key of a run is also its lowest.
    if (inRun == 0) runs.emplace_back(key, static_cast<int32_t>(b.size()));
    Put32(b, key);
    Put32(b, static_cast<int32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (++inRun == runLength) {
      Put32(b, -1);
      Put32(b, -1);
      inRun = 0;
    }
  }
  // Closes a last run that is not full; a full one was closed in the loop. Five blocks with a
  // runLength of 2 make runs of 2, 2 and 1.
  if (inRun != 0) {
    Put32(b, -1);
    Put32(b, -1);
  }
  while (static_cast<size_t>(entriesPerBlock) * static_cast<size_t>(entriesPerBlock) < runs.size()) ++entriesPerBlock;
  // Appends one index block and returns its offset. It relies on the growth just above, since two
  // levels reach only entriesPerBlock squared runs: 20 runs with 4 entries exceed 16, so the
  // blocks grow to 5 entries.
  const auto block = [&](const std::vector<std::pair<int32_t, int32_t>> &list, size_t from) {
    const int32_t at = static_cast<int32_t>(b.size());
    for (int i = 0; i < entriesPerBlock; ++i) {
      if (from + static_cast<size_t>(i) < list.size()) {
        Put32(b, list[from + static_cast<size_t>(i)].first);
        Put32(b, list[from + static_cast<size_t>(i)].second);
      } else {
        // The largest 32-bit key keeps the entries in ascending order up to the end of the block.
        Put32(b, 0x7FFFFFFF);
        Put32(b, -1);
      }
    }
    return at;
  };
  // The lower blocks are written first, because the top block needs their offsets. Without runs
  // there is no lower block, and the top one holds unused entries only.
  std::vector<std::pair<int32_t, int32_t>> leaves;
  for (size_t i = 0; i < runs.size(); i += static_cast<size_t>(entriesPerBlock))
    leaves.emplace_back(runs[i].first, block(runs, i));
  *topAt = block(leaves, 0);
  *entries = entriesPerBlock;
  return b;
}

void PutText(Bytes &b, const std::string &text, size_t size) {
  for (size_t i = 0; i < size; ++i) b.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

}  // namespace

Bytes ImageFile(const std::map<int32_t, Tile> &tiles, int width, int height, int entriesPerBlock, int runLength) {
  std::map<int32_t, Bytes> blocks;
  for (const auto &[cell, tile] : tiles) blocks[cell] = EncodeTile(tile, width, height);
  int32_t topAt = 0;
  // The entry count goes in by value and comes back as the count really used, which the fields
  // below must record.
  Bytes b = IndexedBlocks(blocks, entriesPerBlock, runLength, &topAt, &entriesPerBlock);
  Put32(b, width);
  Put32(b, height);
  Put32(b, entriesPerBlock - 1);
  Put32(b, 2);
  Put32(b, topAt);
  Put32(b, 0);
  b.resize(b.size() + 268, 0);
  return b;
}

Bytes CellIndexFile(const std::map<int32_t, Bytes> &blocks, int32_t gridId, int entriesPerBlock, int runLength) {
  int32_t topAt = 0;
  Bytes b = IndexedBlocks(blocks, entriesPerBlock, runLength, &topAt, &entriesPerBlock);
  for (int32_t v : {gridId, entriesPerBlock - 1, 2, topAt, 0}) Put32(b, v);
  return b;
}

Bytes PointRecord(int32_t id, int16_t type, int16_t flag, int16_t x, int16_t y, const std::string &name) {
  Bytes b;
  Put32(b, id);
  for (int16_t v : {type, flag, x, y}) Put16(b, v);
  PutText(b, name, 64);
  return b;
}

// The fields add up to 4 + 8 + 2 + 2 + 68 = 84 bytes. The second 16-bit field is the length of the
// name.
Bytes NameRecord(int32_t population, int16_t type, int16_t x, int16_t y, const std::string &code,
                 const std::string &name) {
  Bytes b;
  Put32(b, population);
  for (int16_t v : {type, static_cast<int16_t>(name.size()), x, y}) Put16(b, v);
  PutText(b, code, 2);
  PutText(b, "", 2);
  PutText(b, name, 68);
  return b;
}

// Each sub-file takes 16 bytes; missing values become 0 and those past the fourth are ignored.
Bytes BoundsFile(const std::vector<std::vector<int32_t>> &bounds) {
  Bytes b;
  for (const auto &r : bounds)
    for (size_t i = 0; i < 4; ++i) Put32(b, i < r.size() ? r[i] : 0);
  return b;
}

std::string LakeList(const std::vector<Lake> &lakes) {
  std::string s = "Name\tCounty\tLatitude\tLongitude\tWidth\tHeight\tAcres\tType\n";
  char line[512];
  for (const Lake &l : lakes) {
    std::snprintf(line, sizeof line, "%s\t%s\t%.6f\t%.6f\t%d\t%d\t%d\t%s\n", l.name.c_str(), l.county.c_str(),
                  l.latitude, l.longitude, l.width, l.height, l.acres, l.type.c_str());
    s += line;
  }
  return s;
}

bool WriteFile(const std::string &path, const Bytes &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // An empty vector may have no data pointer, so fwrite is skipped; the empty file is still
  // created.
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

namespace {
bool WriteText(const std::string &path, const std::string &text) { return WriteFile(path, Bytes(text.begin(), text.end())); }
}  // namespace

// The results of mkdir are ignored because the folders may already exist; a folder that is really
// missing shows up as a failed file. After the first failure no further file is written, but the
// earlier ones remain.
bool Write(const std::string &root, const DataSet &d) {
  const std::string dir = root + "Shoalmap/";
  mkdir(root.c_str(), 0755);
  mkdir(dir.c_str(), 0755);
  bool ok = WriteFile(dir + "setup.bin", SetupBin(d.setup));
  ok = ok && WriteFile(dir + d.setup.prefix + "grddef.bin", GridFile(d.grids, d.markers));
  for (const auto &[grid, tiles] : d.tiles) {
    // With prefix "mn", grid 10 gives mn10A.bin for the tiles and mn10X.bin for the bounds.
    const std::string base = dir + d.setup.prefix + std::to_string(grid);
    ok = ok && WriteFile(base + "A.bin", ImageFile(tiles, d.tileWidth, d.tileHeight));
    for (const Grid &g : d.grids)
      if (g.id == grid) ok = ok && WriteFile(base + "X.bin", BoundsFile({{g.minX, g.minY, g.maxX, g.maxY}}));
  }
  ok = ok && WriteText(dir + "lakelist.txt", d.lakeListText ? *d.lakeListText : LakeList(d.lakes));
  if (d.parms) ok = ok && WriteText(dir + "VCParm.txt", *d.parms);
  if (d.lltran) ok = ok && WriteText(dir + "LLTRAN.txt", *d.lltran);
  return ok;
}

DataSet Sample() {
  DataSet d;
  d.setup.cardName = "SAMPLE LAKES";
  // 45 N 93 W lies at 500,000 E 4,982,950 N of zone 15.
  const int32_t x0 = 495904, y0 = 4978854;
  // The three grids cover the same square of 8,192 m, with the point named above at its centre.
  // The resolution is cell width over tile width: 4096 / 256 = 16, 1024 / 256 = 4 and 256 / 256 =
  // 1.
  d.grids = {{10, x0, y0, x0 + 8192, y0 + 8192, 4096, 4096, 2, 2, 16.0},
             {11, x0, y0, x0 + 8192, y0 + 8192, 1024, 1024, 8, 8, 4.0},
             {12, x0, y0, x0 + 8192, y0 + 8192, 256, 256, 32, 32, 1.0}};
  d.markers = {0x008C1B3C, 0x7F73E4C3};
  d.tileWidth = d.tileHeight = 256;
  for (const Grid &g : d.grids) {
    // At most 12 cells per grid are filled, which makes 4, 12 and 12 tiles.
    for (int32_t cell = 0; cell < g.columns * g.rows && cell < 12; ++cell) {
      Tile t;
      t.pixels.resize(256 * 256);
      // Each stripe is 32 rows high, and the cell number shifts the colours so that neighbours
      // differ: row 40 of cell 3 has index (1 + 3) % 8 = 4.
      for (size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = static_cast<uint8_t>(((i / 256) / 32 + cell) % 8);
      for (int c = 0; c < 8; ++c) {
        t.palette[static_cast<size_t>(c) * 4 + 0] = static_cast<uint8_t>(255 - c * 20);
        t.palette[static_cast<size_t>(c) * 4 + 1] = static_cast<uint8_t>(200 - c * 20);
        t.palette[static_cast<size_t>(c) * 4 + 2] = static_cast<uint8_t>(100 - c * 10);
      }
      d.tiles[g.id][cell] = t;
    }
  }
  d.lakes = {{"BIG  SANDY lake", "Aitkin", 46.7, -93.3, 5200, 4100, 9380, "CT-2020"},
             {"1st lake", "Itasca", 47.2, -93.5, 800, 600, 120, "STD"}};
  return d;
}

}  // namespace lakegen
