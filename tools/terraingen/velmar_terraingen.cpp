// velmar-terraingen DIR NAME [options]: writes a 3-D terrain dataset of the
// sample hills, DIR/NAME.D3D with its data files in DIR/3D/.
// velmar-terraingen --demo CARD: the demonstration card's 3-D datasets, one
// round each of the boat simulator's start positions, in CARD's
// "RODUVIDI/CHARTS/" with their top-down photos (written by velmar-tpg,
// beside this tool or where the build put it).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "harbour.h"
#include "terraingen.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: velmar-terraingen --demo CARD\n"
               "       velmar-terraingen DIR NAME [--tiles XxY] [--size METRES] [--levels EVEN]\n"
               "         [--block-size BYTES] [--blocks fixed|indexed|zlib] [--stages N] [--normals]\n"
               "         [--water] [--super TILES] [--origin X,Y]\n"
               "         [--images PIXELS] [--colour C] [--heightmap C] [--shading C]  (C: jpeg|jp2|none)\n"
               "         [--validity] [--links LEVELS]\n");
  return 2;
}

// An unknown name returns false and leaves the output alone, so in main the option matches no
// branch and the run ends in the usage text.
bool codec(const std::string &name, terraingen::Codec *out) {
  if (name == "jpeg") *out = terraingen::Codec::Jpeg;
  else if (name == "jp2") *out = terraingen::Codec::Jp2;
  else if (name == "none") *out = terraingen::Codec::None;
  else return false;
  return true;
}

// The photo as a PPM handed to velmar-tpg (tiles of 256 pixels).
bool writeTpg(const std::string &tool, const std::vector<uint8_t> &rgb, int side, const std::string &tpg) {
  // The scratch photo sits beside the output under the output's full name, so out.tpg goes through
  // out.tpg.ppm.
  const std::string ppm = tpg + ".ppm";
  {
    // This inner scope closes and flushes the stream before the command runs; otherwise velmar-tpg
    // could read a photo whose tail is still buffered.
    std::ofstream f(ppm, std::ios::binary);
    f << "P6\n" << side << " " << side << "\n255\n";
    f.write(reinterpret_cast<const char *>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    if (!f) return false;
  }
  // The quotes keep a path with spaces as one argument. Only an exit status of 0 from the tool
  // counts as success.
  const int rc = std::system(("'" + tool + "' '" + ppm + "' '" + tpg + "' 256 >/dev/null").c_str());
  // The scratch photo goes whether or not the tool succeeded, which is why rc is held until
  // afterwards.
  std::filesystem::remove(ppm);
  return rc == 0;
}

int demo(const char *self, const std::string &card) {
  // When the program was started by bare name, the parent path is empty and this looks in the
  // current directory; the built-in path is the fallback.
  std::string tool = (std::filesystem::path(self).parent_path() / "velmar-tpg").string();
  if (!std::filesystem::exists(tool)) tool = VELMAR_TPG_TOOL;
  std::vector<std::pair<double, double>> starts;
  for (const auto &[x, y] : harbour::SimulatorStarts()) starts.emplace_back(x, y);
  const std::string dir = card + "/RODUVIDI/CHARTS";
  // The lambda borrows the tool path by reference, which is enough because it is a local that
  // outlives the WriteDemo call.
  if (!terraingen::WriteDemo(dir, starts, [&](const std::vector<uint8_t> &rgb, int side, const std::string &tpg) {
        return writeTpg(tool, rgb, side, tpg);
      })) {
    std::fprintf(stderr, "velmar-terraingen: cannot write the demonstration datasets in %s\n", dir.c_str());
    return 1;
  }
  std::printf("%s: %zu demonstration datasets\n", dir.c_str(), starts.size());
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--demo") == 0) return demo(argv[0], argv[2]);
  if (argc < 3) return usage();
  terraingen::Options o;
  o.height = terraingen::SampleHeight;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    // The value is the next argument, or null at the end of the line. Flags that take no value are
    // tested first, so they may come last; the null test then guards every branch that reads v.
    const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--normals") {
      o.normals = true;
    } else if (a == "--water") {
      o.water = true;
    } else if (a == "--validity") {
      o.validity = true;
    } else if (v == nullptr) {
      return usage();
    } else if (a == "--tiles" && std::sscanf(v, "%dx%d", &o.tilesX, &o.tilesY) == 2) {
      // Both numbers must convert: 4x3 gives 4 by 3 tiles, while a lone 4 falls through to the
      // usage text. The extra step skips the value just used.
      ++i;
    } else if (a == "--size") {
      // Text that is not a number reads as 0 here, which the range check after the loop refuses.
      o.tileSize = std::atof(v), ++i;
    } else if (a == "--levels") {
      o.levels = std::atoi(v), ++i;
    } else if (a == "--block-size") {
      o.blockSize = std::atoi(v), ++i;
    } else if (a == "--stages") {
      o.stages = std::atoi(v), ++i;
    } else if (a == "--images") {
      o.imageSize = std::atoi(v), ++i;
    } else if (a == "--links") {
      o.linkLevels = std::atoi(v), ++i;
    } else if ((a == "--colour" && codec(v, &o.colour)) || (a == "--heightmap" && codec(v, &o.heightMap)) ||
               (a == "--shading" && codec(v, &o.shading))) {
      ++i;
    } else if (a == "--super") {
      o.superTileSide = std::atoi(v), ++i;
    } else if (a == "--origin" && std::sscanf(v, "%lf,%lf", &o.originX, &o.originY) == 2) {
      ++i;
    } else if (a == "--blocks") {
      const std::string k = v;
      o.blocks = k == "fixed" ? terraingen::Blocks::Fixed
                 : k == "indexed" ? terraingen::Blocks::Indexed
                                  : terraingen::Blocks::Zlib;
      ++i;
    } else {
      return usage();
    }
  }
  // Limits apply once all options are in, so their order does not matter and defaults are checked
  // too. The tile limit is on the product: 127x129 makes 16383 and passes, 128x128 makes 16384 and
  // fails. Writing the size test as a negated comparison also refuses NaN.
  if (o.tilesX < 1 || o.tilesY < 1 || o.tilesX * o.tilesY > 16383 || o.levels < 2 || o.levels > 20 ||
      (o.levels & 1) || o.blockSize < 64 || o.blockSize > 16384 || o.stages < 0 || o.stages > 16 ||
      !(o.tileSize > 0) || o.imageSize < 0 || o.imageSize > 4096 || o.linkLevels < 0 || o.linkLevels > 5) {
    std::fprintf(stderr, "velmar-terraingen: option out of range\n");
    return 2;
  }
  if (!terraingen::WriteDataset(o, argv[1], argv[2])) {
    std::fprintf(stderr, "velmar-terraingen: cannot write %s/%s.D3D\n", argv[1], argv[2]);
    return 1;
  }
  std::printf("%s/%s.D3D: %d tiles\n", argv[1], argv[2], o.tilesX * o.tilesY);
  return 0;
}
