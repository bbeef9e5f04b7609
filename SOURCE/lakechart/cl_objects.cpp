// The depth text of a tile pixel and the record decompression of the object
// files (see cl_objects.h).
#include "lakechart/cl_objects.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "lakechart/cl_files.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/cl_track.h"

S32 Dbug = 0;
int LZOerror = LZO_E_OK;

namespace {

constexpr int kNoSymbol = -999;

const char *Mark(U8 b0) {
  if (!Dbug) return "";
  return b0 == 254 ? "(SR)" : b0 == 255 ? "(CT)" : "";
}

}  // namespace

int GetTileElevAtPoint(int column, int row, const ImageTile *tile, U8 entry[4], char text[kDepthTextBytes]) {
  if (tile == nullptr || column < 0 || row < 0 || column >= tile->width || row >= tile->height) return 0;
  text[0] = '\0';
  const U8 index = tile->pixels[static_cast<size_t>(row) * static_cast<size_t>(tile->width) + static_cast<size_t>(column)];
  const U8 *e = &tile->palette[static_cast<size_t>(index) * 4];
  std::copy(e, e + 4, entry);
  if (e[0] <= 253 || (e[1] == 255 && e[2] == 255)) {
    const U32 colour = e[0] | e[1] << 8 | static_cast<U32>(e[2]) << 16;
    // Land and unsurveyed water carry no depth at all.
    if (colour == kContoraColorIn || colour == kStandardResColorIn || colour == StandardResColor) return 0;
    std::snprintf(text, kDepthTextBytes, "%i", kNoSymbol);
    return 1;
  }
  const int sym = e[1] * 256 + e[2] - 32768;
  if (sym < minsym || sym > maxsym) return 0;
  const int depth = std::max(0, SymDep[sym - minsym][0] + DepthOffset);
  const int upper = SymDep[sym - minsym][1];
  if (upper == 0) {
    std::snprintf(text, kDepthTextBytes, "%i feet %s", depth, Mark(e[0]));
    return 2;
  }
  const int deeper = std::max(0, upper + DepthOffset);
  if (depth == deeper) {
    std::snprintf(text, kDepthTextBytes, "%i feet %s", depth, Mark(e[0]));
  } else {
    std::snprintf(text, kDepthTextBytes, "%i to %i feet %s", depth, deeper, Mark(e[0]));
  }
  return 1;
}

size_t DecompressBinaryRecord(U8 *out, size_t capacity, const U8 *in, size_t length) {
  static const int ready = lzo_init();
  if (ready != LZO_E_OK) {
    LZOerror = ready;
    return 0;
  }
  lzo_uint produced = capacity;
  const int rc = lzo1x_decompress_safe(in, length, out, &produced, nullptr);
  if (rc != LZO_E_OK) {
    LZOerror = rc;
    return 0;
  }
  return produced;
}

namespace {

// A depth pixel found by the search, and how far it lies from the centre.
struct DepthHit {
  int kind = 0;  // 0 none, 1 contour line, 2 area
  int distance = 0;
  S32 tile = 0, column = 0, row = 0;
  S32 worldX = 0, worldY = 0;
  U8 entry[4] = {};
  char text[kDepthTextBytes] = {};
};

// Whole pixels from the tile's south-west corner, rounded down.
S32 TilePixel(S32 v, S32 lo, S32 hi, S32 pixels) {
  return static_cast<S32>(std::floor(static_cast<double>(v - lo) * pixels / static_cast<double>(hi - lo)));
}

// Tries one pixel: a contour line closer than the best so far takes its place.
void TryContour(const ImageTile *t, S32 column, S32 row, int distance, DepthHit *best) {
  if (best->kind == 1 && distance >= best->distance) return;
  U8 entry[4];
  char text[kDepthTextBytes];
  if (GetTileElevAtPoint(column, row, t, entry, text) != 2) return;
  best->kind = 1;
  best->distance = distance;
  best->tile = t->cellId;
  best->column = column;
  best->row = row;
  best->worldX = t->bounds[0] + static_cast<S32>(static_cast<S64>(t->bounds[2] - t->bounds[0]) * column / t->width);
  best->worldY = t->bounds[1] + static_cast<S32>(static_cast<S64>(t->bounds[3] - t->bounds[1]) * row / t->height);
  std::memcpy(best->entry, entry, 4);
  std::memcpy(best->text, text, sizeof text);
}

// The depth search of one tile: the pixel under the centre first, then the
// columns either side of it outwards, east before west, +row before -row.
void SearchTile(const ImageTile *t, S32 x, S32 y, S32 searchPixels, DepthHit *best, DepthHit *area) {
  const S32 column = TilePixel(x, t->bounds[0], t->bounds[2], t->width);
  const S32 row = TilePixel(y, t->bounds[1], t->bounds[3], t->height);
  U8 entry[4];
  char text[kDepthTextBytes];
  const int centre = GetTileElevAtPoint(column, row, t, entry, text);
  if (centre == 2) {
    TryContour(t, column, row, 0, best);
    return;
  }
  if (centre == 1) {
    area->kind = 2;
    area->tile = t->cellId;
    area->column = column;
    area->row = row;
    std::memcpy(area->entry, entry, 4);
    std::memcpy(area->text, text, sizeof text);
  }
  const S32 h = searchPixels / 2;
  if (h <= 1) return;
  for (S32 c = 1; c < h; ++c)
    for (const S32 col : {column + c, column - c}) {
      // Columns wholly outside the tile hold nothing to find.
      if (col < 0 || col >= t->width) continue;
      TryContour(t, col, row + 1, c + 1, best);
      TryContour(t, col, row - 1, c + 1, best);
      for (S32 r = 2; r < h; ++r) {
        TryContour(t, col, row + r, c + r, best);
        TryContour(t, col, row - r, c + r, best);
      }
    }
}

// The depth at or nearest the centre over the tiles of the grid that meet VCImageBounds.
void SearchDepth(const ObjectTextEnum &e, int grid, DepthHit *best, DepthHit *area) {
  SetGridVals(grid);
  if (nGridCol <= 0 || GridWidth <= 0 || GridHeight <= 0) return;
  const auto first = [](S32 lo, S32 origin, S32 size) { return std::max<S32>(0, (lo - origin) / size); };
  const S32 c0 = first(VCImageBounds[0], GridMinX, GridWidth), c1 = (VCImageBounds[2] - GridMinX) / GridWidth;
  const S32 r0 = first(VCImageBounds[1], GridMinY, GridHeight), r1 = (VCImageBounds[3] - GridMinY) / GridHeight;
  for (S32 row = r0; row <= r1 && row < nGridRow; ++row)
    for (S32 col = c0; col <= c1 && col < nGridCol; ++col) {
      int error = 0;
      ImageTile *t = GetSHMImageTileFromScaleAndID(grid, col + row * nGridCol, nullptr, &error, 0);
      if (t == nullptr) continue;
      SearchTile(t, e.x, e.y, e.searchPixels, best, area);
      FreeTile(t);
      if (best->kind == 1 && best->distance == 0) return;
    }
}

void CopyText(char *buffer, int limit, const char *text) {
  if (buffer == nullptr || limit < 0) return;
  std::snprintf(buffer, static_cast<size_t>(limit) + 1, "%s", text);
}

}  // namespace

int SHMBeginEnumObjectsText(S32 x, S32 y, double radius, double resolution, ObjectTextEnum **out) {
  *out = nullptr;
  // Without a chart scale the cursor page passes 0: one metre per pixel keeps the search bounded.
  if (!(resolution > 0)) resolution = 1.0;
  if (!(radius >= 0) || radius > 1e7) radius = 0;
  const S32 reach = ININT(radius) + 1;
  VCImageBounds[0] = x - reach;
  VCImageBounds[1] = y - reach;
  VCImageBounds[2] = x + reach;
  VCImageBounds[3] = y + reach;
  auto *e = static_cast<ObjectTextEnum *>(cl_malloc(sizeof(ObjectTextEnum)));
  if (e == nullptr) return 0;
  *e = ObjectTextEnum{};
  e->x = x;
  e->y = y;
  e->radius = radius;
  e->resolution = resolution;
  const double pixels = radius / resolution;
  e->searchPixels = pixels < 1e6 ? static_cast<S32>(pixels) : 1000000;
  e->firstCall = 1;
  *out = e;
  return 1;
}

int SHMEnumNextObjectText(ObjectTextEnum *e, char *buffer, int limit) {
  if (e == nullptr || !e->firstCall) return 0;
  e->firstCall = 0;
  e->kind = 0;
  if (NumGrids <= 0) return 0;
  const int grid = GetClosestScaleIndex(e->resolution);
  // At a coarse grid the cursor names the lake, not a depth.
  if (grid < MaxDepthLayer || limit == 0) return 0;
  DepthHit best, area;
  SearchDepth(*e, grid, &best, &area);
  const DepthHit &hit = best.kind == 1 ? best : area;
  if (hit.kind == 0) return 0;
  e->kind = hit.kind;
  e->grid = grid;
  e->tile = hit.tile;
  e->column = hit.column;
  e->row = hit.row;
  e->foundX = hit.worldX;
  e->foundY = hit.worldY;
  std::memcpy(e->entry, hit.entry, 4);
  CopyText(buffer, limit, hit.text);
  return 1;
}

void SHMEndEnumObjectsText(ObjectTextEnum *e) {
  if (e != nullptr) cl_free(e);
}
