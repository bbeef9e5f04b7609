// velmar-terrain FILE X Y [X2 Y2 [N]]: the tile of a 3-D terrain dataset
// under a world position, its data file and offset, its blocks once loaded
// and the height there; with a second position, the heights at N points
// (11 unless given) along the line between the two.
// velmar-terrain FILE X Y --composite OUT.png: the tile's height map
// coloured by sea and land bands and shaded, as the 3-D view textures it,
// written as a PNG, with the tile's texture links.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CDamCamera.h"
#include "CDamTile.h"
#include "CDatasetMgr.h"
#include "DAMLIB/damlib.h"
#include "terraingen.h"

namespace {

// The heights along the line, one point a line: x, y and the height in metres.
bool profile(double x0, double y0, double x1, double y1, int n) {
  // The two end points are handed over as a two-vertex line. The call fills one height and one
  // position per point, so all three arrays need n entries, and main has already limited n to 2 to
  // 100000.
  const double xs[2] = {x0, x1}, ys[2] = {y0, y1};
  std::vector<S32> z(n);
  std::vector<double> px(n), py(n);
  if (GetZProfile(xs, ys, 2, n, 1, z.data(), px.data(), py.data()) != 1) {
    std::printf("no profile\n");
    return false;
  }
  std::printf("profile of %d points\n", n);
  for (int k = 0; k < n; ++k) {
    // The position is tested before the height, so a point off the dataset is reported as outside
    // whatever z[k] holds.
    if (GetTileByPos(px[k], py[k], 0) < 0) {
      std::printf("%.3f %.3f outside the dataset\n", px[k], py[k]);
    } else if (z[k] == kDamNoProfileHeight) {
      std::printf("%.3f %.3f no height\n", px[k], py[k]);
    } else {
      // Heights come in eighths of a metre: 804 prints as 100.500 m.
      std::printf("%.3f %.3f %.3f m\n", px[k], py[k], z[k] / 8.0);
    }
  }
  return true;
}

bool writePng(const char *path, const std::vector<uint8_t> &rgb, int width, int height) {
  FILE *f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // With no write struct, info stays null too, so one test below covers both failures and
  // short-circuits before png_jmpbuf could touch a null png.
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back here, so a failure in any later png call also frees the
  // structs, closes the file and returns false. A partly written file stays on disk.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * width * 3]));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at the close, so a full disk can first show up here.
  return std::fclose(f) == 0;
}

int composite(const char *dataset, double x, double y, const char *out) {
  // The library is given pointers to these buffers, and being static they outlive the call. The
  // cache size must match the 48 blocks of 16384 bytes passed to InitDamLib.
  static std::vector<uint8_t> load(1 << 20), cache(48 * 16384);
  if (!InitDamLib(static_cast<int>(load.size()), load.data(), 48, 16384, cache.data()) || !OpenDataset(dataset)) {
    std::fprintf(stderr, "velmar-terrain: %s is no terrain dataset\n", dataset);
    return 1;
  }
  std::string links = dataset;
  // Swaps the three-letter extension, so NAME.D3D gives NAME.D2T. If the links do not open, only
  // their listing is skipped.
  if (links.size() >= 3) links.replace(links.size() - 3, 3, "D2T");
  const bool haveLinks = OpenTextureLinkFile(links.c_str()) == 1;
  char path[kDamPathSize];
  GetDataPath(path);
  // The folder is appended without a separator, and the bound leaves room for the terminating
  // null. The path must be set before LoadTile.
  std::strncat(path, "3D/", sizeof path - std::strlen(path) - 1);
  SetDataPath(path);
  const int i = GetTileByPos(x, y, 0);
  if (i < 0 || !LoadTile(i)) {
    std::printf("no tile loads at %.3f %.3f\n", x, y);
    ShutDownDamLib();
    return 1;
  }
  for (int level = 2; haveLinks && level >= 1; --level) {
    char name[17];
    int32_t lx, ly, w, h;
    if (GetTextureLink(i, level, name, &lx, &ly, &w, &h) == 1 && name[0] != '\0') {
      std::printf("tile %d link level %d: %s at %d %d, %d x %d pixels\n", i, level, name, lx, ly, w, h);
    }
  }
  DamTextureInfo info;
  float lowest = -1.0f, highest = 1.0f;
  GetHMapMinMax(i, &lowest, &highest);
  float levels[7];
  U8 colours[18];
  // Six bands need seven bounds and 6 x 3 = 18 colour bytes. They depend on this tile's own height
  // range, so another tile needs them worked out again.
  terraingen::SeaAndLandBands(lowest, highest, levels, colours);
  SetHeightMap(6, levels, colours);
  if (!GetTextureInfo(i, kDamTextureComposite, &info) || !info.present) {
    std::printf("tile %d has no height map and shading\n", i);
    ShutDownDamLib();
    return 1;
  }
  // The texture is taken as square, so the width serves for both sides: 256 pixels need 256 x 256
  // x 3 = 196608 bytes.
  std::vector<uint8_t> rgb(static_cast<size_t>(info.width) * info.width * 3);
  DamTexture tex{0, static_cast<uint32_t>(info.width), static_cast<uint32_t>(info.height), rgb.data(), 3};
  // The PNG is opened only once the texture has been read, so a failed read leaves an existing
  // output file untouched.
  const bool ok = ReadTexture(i, kDamTextureComposite, &tex) == 1 && writePng(out, rgb, info.width, info.width);
  std::printf(ok ? "tile %d composite texture %d x %d (heights %.1f to %.1f m) written to %s\n"
                 : "tile %d composite texture %d x %d (heights %.1f to %.1f m) not written to %s\n",
              i, info.width, info.width, lowest, highest, out);
  ShutDownDamLib();
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  // Tested first because six arguments also fit the X2 Y2 form, where atof would turn
  // "--composite" into 0.
  if (argc == 6 && std::strcmp(argv[4], "--composite") == 0) {
    return composite(argv[1], std::atof(argv[2]), std::atof(argv[3]), argv[5]);
  }
  // An N that is not a number becomes 0 here and is refused by the range test below.
  const int points = argc == 7 ? std::atoi(argv[6]) : 11;
  if ((argc != 4 && argc != 6 && argc != 7) || points < 2 || points > 100000) {
    std::fprintf(stderr, "usage: velmar-terrain FILE X Y [X2 Y2 [N]]  (2 <= N <= 100000)\n"
                         "       velmar-terrain FILE X Y --composite OUT.png\n");
    return 2;
  }
  DatasetMgr_DatasetMgr(&gDatasetMgr);
  if (InitBlockCache(48, 16384, nullptr) == 0) {
    std::fprintf(stderr, "velmar-terrain: no block cache\n");
    return 1;
  }
  if (!DatasetMgr_OpenDataset(&gDatasetMgr, argv[1])) {
    std::fprintf(stderr, "velmar-terrain: %s is no terrain dataset\n", argv[1]);
    return 1;
  }
  char path[kDamPathSize];
  GetDataPath(path);
  std::strncat(path, "3D/", sizeof path - std::strlen(path) - 1);
  SetDataPath(path);
  const int i = GetTileByPos(std::atof(argv[2]), std::atof(argv[3]), 0);
  if (i < 0) {
    std::printf("no tile at %s %s\n", argv[2], argv[3]);
    return 1;
  }
  char file[kDamPathSize];
  int32_t offset;
  DatasetMgr_GetTileFileInfo(&gDatasetMgr, i, file, &offset);
  // Printed before the load, so the file and offset are known even for a tile that then fails. The
  // precision caps the name at 16 characters.
  std::printf("tile %d \"%.16s\" file %s offset %d\n", i, gDatasetMgr.tiles[i].name, file, offset);
  if (!LoadTile(i)) {
    std::printf("tile %d does not load\n", i);
    return 1;
  }
  const DamTile *t = gDatasetMgr.tileObjects[i];
  std::printf("grid %u levels %u spacing %d stages %u blocks %d (%d + %d) of %u bytes\n", t->gridSize, t->maxLevel,
              t->spacing, t->stageCount, GetTileBlocks(i), t->tree0->blockCount, t->tree1->blockCount, t->blockSize);
  int failed = 0;
  // A failed stage does not stop the others; the count only turns the exit status to 1 at the end.
  for (int s = 0; s < t->stageCount; ++s) {
    if (!LoadTileStage(i, s)) ++failed;
  }
  std::printf("stages loaded to %d, %d of %d blocks in the cache%s\n", GetTileLoadedStages(i), GetTileLoadedBlocks(i),
              GetTileBlocks(i), failed ? ", some stages failed" : "");
  gDamCamera.vertExag = 8;  // heights as they are, not exaggerated
  const double x = std::atof(argv[2]), y = std::atof(argv[3]);
  S32 z, depth;
  // z and depth have no starting values and are read only when the call returns 1. Both are in
  // eighths of a metre, so 20 means 2.5 m.
  if (GetZValue(x, y, 0, &z, &depth, nullptr) == 1) {
    std::printf("height %.3f m, water depth %.3f m\n", z / 8.0, depth / 8.0);
  } else {
    std::printf("no height at %s %s\n", argv[2], argv[3]);
    failed = 1;
  }
  // The composite form has already returned, so six or more arguments mean a second position. The
  // profile runs even after earlier failures, while the dataset is still open.
  if (argc >= 6 && !profile(x, y, std::atof(argv[4]), std::atof(argv[5]), points)) failed = 1;
  DatasetMgr_CloseDataset(&gDatasetMgr);
  ReleaseBlockCache();
  return failed ? 1 : 0;
}
