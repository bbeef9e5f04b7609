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
  // Height in metres at a dataset position.
  std::function<double(double, double)> height = [](double, double) { return 0.0; };
};

// The hills and basins the tool writes by default.
double SampleHeight(double x, double y);

// One tile's data as it lies at the tile start.
std::vector<uint8_t> BuildTile(const Options &o, int tx, int ty);

struct Dataset {
  std::vector<uint8_t> file;                              // the dataset file
  std::map<std::string, std::vector<uint8_t>> dataFiles;  // file name -> bytes
};
Dataset BuildDataset(const Options &o);

// DIR/NAME.D3D and its data files in DIR/3D/; false when a file cannot be written.
bool WriteDataset(const Options &o, const std::string &dir, const std::string &name);

// The stem of tile (tx, ty) and of super-tile j.
std::string TileName(int tx, int ty);
std::string SuperTileName(int j);

}  // namespace terraingen
