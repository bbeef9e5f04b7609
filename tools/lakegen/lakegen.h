// Our writer of lake-chart data sets ("Shoalmap/" folders): setup.bin with
// any of its tails, the grid file with its markers, image files of
// run-length coded, LZO-compressed tiles behind two levels of index blocks,
// the cell-index files of points, names and texts,
// sub-file bounds, lakelist.txt, LLTRAN.txt and VCParm.txt. Tests build
// their fixtures with it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lakegen {

using Bytes = std::vector<uint8_t>;

// setup.bin. tail: extra bytes after the 24; with a hemisphere, 4 of them
// (28 bytes: at 24) or 5 and more (at 25); other lengths carry filler.
struct Setup {
  int32_t zone = 15;
  int32_t maxDepthLayer = 7;
  std::string prefix = "mn";
  char lastSubFile = 'A';
  std::string cardName = "TEST CARD";
  size_t tail = 0;
  int32_t hemisphere = 1;
};
Bytes SetupBin(const Setup &s);

struct Grid {
  int32_t id, minX, minY, maxX, maxY, cellWidth, cellHeight, columns, rows;
  double resolution;
};
// The grid file; markers as given (none: the file ends after the records).
Bytes GridFile(const std::vector<Grid> &grids, std::vector<int32_t> markers = {});

// One tile: width x height palette indexes, rows bottom-up, and its palette
// (blue, green, red, spare per entry).
struct Tile {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette = std::vector<uint8_t>(1024, 0);
};
// The tile as the image file stores it: a BMP image, run-length coded, LZO1X-compressed.
Bytes EncodeTile(const Tile &tile, int width, int height);
// The run-length code alone (signed counts, literal runs and repeats).
Bytes RunLength(const Bytes &data);
// An image file of the tiles by cell id: two levels of index blocks of
// entriesPerBlock entries, runs of at most runLength records, the header and
// the 268-byte trailer.
Bytes ImageFile(const std::map<int32_t, Tile> &tiles, int width, int height, int entriesPerBlock = 4,
                int runLength = 2);
// A cell-index file (points, names, texts): the blocks by key (cell id, or
// object id in the text file) behind two index levels, and the 20-byte
// trailer naming the grid.
Bytes CellIndexFile(const std::map<int32_t, Bytes> &blocks, int32_t gridId, int entriesPerBlock = 4,
                    int runLength = 2);
// A 76-byte point record (x, y in 1/10,000 of the cell from its south-west corner).
Bytes PointRecord(int32_t id, int16_t type, int16_t flag, int16_t x, int16_t y, const std::string &name);
// An 84-byte name record.
Bytes NameRecord(int32_t population, int16_t type, int16_t x, int16_t y, const std::string &code,
                 const std::string &name);
// Sub-file bounds: minimum x, minimum y, maximum x, maximum y per sub-file.
Bytes BoundsFile(const std::vector<std::vector<int32_t>> &bounds);

struct Lake {
  std::string name, county;
  double latitude, longitude;
  int width, height, acres;
  std::string type;
};
std::string LakeList(const std::vector<Lake> &lakes);

// A whole data set.
struct DataSet {
  Setup setup;
  std::vector<Grid> grids;
  std::vector<int32_t> markers;
  int tileWidth = 256, tileHeight = 256;
  std::map<int32_t, std::map<int32_t, Tile>> tiles;  // by grid id, then cell id (sub-file A)
  std::vector<Lake> lakes;
  std::optional<std::string> lakeListText;  // written as is instead of the lakes
  std::optional<std::string> parms;         // VCParm.txt
  std::optional<std::string> lltran;        // LLTRAN.txt
};
// Writes root + "Shoalmap/"; false when a file could not be written.
bool Write(const std::string &root, const DataSet &d);
bool WriteFile(const std::string &path, const Bytes &bytes);

// A small data set of three grids (16, 4 and 1 m/px) near 45 N 93 W, its
// tiles filled with stripes, and two lakes.
DataSet Sample();

}  // namespace lakegen
