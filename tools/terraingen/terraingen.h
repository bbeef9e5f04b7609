// Writer of 3-D terrain datasets from a height function: the dataset file and
// its tile (or super-tile) data files with tree records cut into fixed,
// indexed or zlib-compressed blocks, stages, corner water levels and normals.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace terraingen {

enum class Blocks { Fixed, Indexed, Zlib };
// Codecs of the tile images, as the tile header numbers them.
enum class Codec { None = 0, Jp2 = 1, Jpeg = 2 };

// A square image of size x size pixels of components bytes -> a lossless
// JPEG 2000 stream; empty on failure.
using Jp2Encoder = std::function<std::vector<uint8_t>(const std::vector<uint8_t> &, int size, int components)>;

struct Options {
  int tilesX = 2, tilesY = 1;
  double tileSize = 2048.0;  // metres per tile side
  int levels = 10;           // even: a tile has 2^(levels / 2) grid steps per side
  int blockSize = 1024;
  Blocks blocks = Blocks::Zlib;
  int stages = 2;
  bool normals = false;
  bool water = false;     // corner water levels, and a water level on records under 0 m
  int superTileSide = 0;  // tiles per super-tile side; 0: a file per tile
  double originX = 0.0, originY = 0.0;
  std::string version = "DNV260a0";
  // Tile images of imageSize pixels a side (0: none): a colour texture, a
  // height map and a shading, each by its codec; north is the colour
  // texture's first row, south the height map's and the shading's.
  int imageSize = 0;
  Codec colour = Codec::None, heightMap = Codec::None, shading = Codec::None;
  int jpegQuality = 90;
  Jp2Encoder jp2;  // unset: opj_compress
  // A validity map: the cells below the tile's diagonal x + y < n / 2 invalid.
  bool validity = false;
  // A texture-link file NAME.D2T of this many levels (0: none, at most 5):
  // at level k tile (tx, ty) links to photo "AREA_L<k>", a square of
  // 64 << k pixels a tile, north up.
  int linkLevels = 0;
  std::string linkStem = "AREA_L";
  // Put before every tile's name, so that datasets can share a "3D/" folder.
  std::string tilePrefix;
  // When set, the height-map class and the shading level at a dataset
  // position, in place of those worked out from the heights.
  std::function<uint8_t(double, double)> heightClass, shadeLevel;
  // Height in metres at a dataset position.
  std::function<double(double, double)> height = [](double, double) { return 0.0; };
};

// The hills and basins the tool writes by default.
double SampleHeight(double x, double y);

// The images of tile (tx, ty) as written before encoding: the height map
// (classes: depths 0-127 over the tile's lowest depth, heights 128-255 over
// its highest), the shading (light from the north-west) and the colour
// texture (3 bytes a pixel).
std::vector<uint8_t> HeightMapImage(const Options &o, int tx, int ty);
std::vector<uint8_t> ShadingImage(const Options &o, int tx, int ty);
std::vector<uint8_t> ColourImage(const Options &o, int tx, int ty);
// Six colour bands for a height map of the range: deep to shallow water,
// then shore, lowland, hills and tops (levels[0] = lowest, levels[6] = highest).
void SeaAndLandBands(float lowest, float highest, float levels[7], uint8_t colours[18]);
// The validity map's bytes as stored before compression.
std::vector<uint8_t> ValidityBits(const Options &o);
// The tile's height-map range as stored with the image (lowest < 0 < highest).
void HeightMapRange(const Options &o, int tx, int ty, float *lowest, float *highest);
// Baseline JPEG of a square image (1 or 3 components); lossless JPEG 2000 by
// opj_compress (empty when the tool is missing or fails).
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t> &pixels, int size, int components, int quality);
std::vector<uint8_t> EncodeJp2WithTool(const std::vector<uint8_t> &pixels, int size, int components);

// One tile's data as it lies at the tile start.
std::vector<uint8_t> BuildTile(const Options &o, int tx, int ty);

struct Dataset {
  std::vector<uint8_t> file;                              // the dataset file
  std::map<std::string, std::vector<uint8_t>> dataFiles;  // file name -> bytes
  std::vector<uint8_t> links;                             // the texture-link file, when asked for
};
Dataset BuildDataset(const Options &o);

// DIR/NAME.D3D and its data files in DIR/3D/; false when a file cannot be written.
bool WriteDataset(const Options &o, const std::string &dir, const std::string &name);

// The photo a tile links to at a level: the link stem and the level.
std::string LinkName(const Options &o, int level);
// The stem of tile (tx, ty) and of super-tile j.
std::string TileName(int tx, int ty);
std::string SuperTileName(int j);

}  // namespace terraingen

namespace terraingen {

// The demonstration datasets: round each start position (Mercator metres) a
// square of 6 x 6 tiles of 2,048 m, sea of height class 60 with an island of
// class 200 and 400 m radius under the start, evenly shaded (level 200), the
// tiles linking at level 2 to a magenta top-down photo of 256 pixels a tile.
Options DemoOptions(double x, double y, int k);
// The photo's pixels (RGB, side x side) for a demonstration dataset.
std::vector<uint8_t> DemoPhoto(const Options &o, int *side);
// Writes DIR/DEMO<k>.DDS (k from 1), its links DEMO<k>.D2T and tiles in
// DIR/3D/, and hands each photo to writePhoto with its path DIR/TopDown/
// NAME.tpg; false when anything could not be written.
using PhotoWriter = std::function<bool(const std::vector<uint8_t> &rgb, int side, const std::string &tpg)>;
bool WriteDemo(const std::string &dir, const std::vector<std::pair<double, double>> &starts,
               const PhotoWriter &writePhoto);

}  // namespace terraingen
