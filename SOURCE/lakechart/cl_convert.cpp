// The depth-image converter: for a centre, scale and image size it chooses
// a grid, walks the cells the image covers in file order, decodes each
// cell's tile, recolours its palette for the display settings and stretches
// it into the working image. Where the chosen grid leaves part of the image
// uncovered, coarser grids fill in only what is still uncovered. A contour
// selection armed for drawing (its two-colour picture, or the highlight of
// the contour being followed) is painted into every tile before it is drawn.
#include <array>
#include <cstdint>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_utils.h"
#include "lakechart/cl_debug.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_korvel.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/cl_objects.h"

namespace {

ImageTile *tileCache[kTileCacheSlots];
S32 lastUse = 0;

// The sub-file bounds of a grid: how many, and each one's bounds.
int SubFiles(S32 gridId, MNMX *bounds) { return SubFileBounds((std::to_string(gridId) + "X.bin").c_str(), bounds); }

// Metres of a zone, with room to spare; 64 times that still fits an S32.
constexpr S64 kMaxMetres = 1 << 24;

// Whether a coordinate lies within reach of the image frame in whole pixels
// (axis 0 eastings, 1 northings), so that its image point fits an S32.
bool InImageReach(S64 v, int axis) {
  const double centre = axis == 0 ? VCImageCenterWorld.x : VCImageCenterWorld.y;
  return MetersPerPixel > 0 && std::fabs((centre - static_cast<double>(v)) / MetersPerPixel) < 1e8;
}

bool Overlaps(const MNMX a, const MNMX b) { return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; }

}  // namespace

int SubFileBounds(const char *name, MNMX *bounds) {
  FILE *f = db_fopen((std::string(ImageLibraryIndex) + name).c_str(), "rb");
  if (f == nullptr) return 0;
  int n = 0;
  U8 b[16];
  while (n < kMaxSubFiles && std::fread(b, 1, sizeof b, f) == sizeof b) {
    for (int i = 0; i < 4; ++i) bounds[n][i] = cl_LoadS32(b + 4 * i);
    ++n;
  }
  std::fclose(f);
  return n;
}

size_t TileBlockBytes(S32 width, S32 height) {
  const size_t b = static_cast<size_t>(width) * static_cast<size_t>(height) + 2218;
  return b + b % 4;
}

void FreeTile(ImageTile *tile) {
  if (tile != nullptr) cl_free(tile);
}

int GetLeastUsedPaletteEntry(ImageTile *t) {
  // Eight pixels at a time: a run of one index (most of a lake) counts at
  // once; otherwise four tables counted side by side, so neighbouring equal
  // pixels do not wait on one another's count.
  std::array<std::array<U32, 256>, 4> part{};
  const size_t n = static_cast<size_t>(t->width) * static_cast<size_t>(t->height);
  const U8 *p = t->pixels;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    U64 word;
    std::memcpy(&word, p + i, sizeof word);
    if (word == p[i] * 0x0101010101010101ull) {
      part[0][p[i]] += 8;
      continue;
    }
    for (size_t k = 0; k < 8; k += 4) {
      ++part[0][p[i + k]];
      ++part[1][p[i + k + 1]];
      ++part[2][p[i + k + 2]];
      ++part[3][p[i + k + 3]];
    }
  }
  for (; i < n; ++i) ++part[0][t->pixels[i]];
  std::vector<U32> counts(256, 0);
  for (size_t c = 0; c < 256; ++c) counts[c] = part[0][c] + part[1][c] + part[2][c] + part[3][c];
  int high = -1;
  for (int i = 254; i >= 0 && high < 0; --i)
    if (counts[static_cast<size_t>(i)] != 0) high = i;
  if (counts[255] == 0 && high >= 0 && high <= 253) {
    t->paint1 = high + 1;
    t->paint2 = high + 2;
    return t->paletteEntries = high + 3;
  }
  const auto least = [&](int skip) {
    int best = 0;
    U32 count = 1000000000u;
    for (int i = 0; i < 256; ++i)
      if (i != skip && counts[static_cast<size_t>(i)] < count) {
        count = counts[static_cast<size_t>(i)];
        best = i;
      }
    return best;
  };
  t->paint1 = least(-1);
  t->paint2 = least(t->paint1);
  return t->paletteEntries = 256;
}

ImageTile *GetTileFromBuffer(S32 grid, S32 cell) {
  for (ImageTile *t : tileCache)
    if (t != nullptr && t->grid == grid && t->cellId == cell) {
      t->lastUse = ++lastUse;
      return t;
    }
  return nullptr;
}

void AddTileToBuffer(ImageTile *tile) {
  int slot = -1;
  for (int i = 0; i < kTileCacheSlots && slot < 0; ++i)
    if (tileCache[i] == nullptr) slot = i;
  if (slot < 0) {
    slot = 0;
    for (int i = 1; i < kTileCacheSlots; ++i)
      if (tileCache[i]->lastUse < tileCache[slot]->lastUse) slot = i;
    FreeTile(tileCache[slot]);
  }
  tile->lastUse = ++lastUse;
  tileCache[slot] = tile;
}

void ClearTileCache(void) {
  for (ImageTile *&t : tileCache) {
    FreeTile(t);
    t = nullptr;
  }
}

ImageTile *LoadTile(FILE *f, const IMAGEHEADER &h, S32 grid, char letter, S32 cell, int *dataError, bool paintIndexes) {
  S32 offset = 0, length = 0, next = 0;
  if (!FindTileRecord(f, h, cell, &offset, &length, &next)) return nullptr;
  // Tiles are square; any other shape is read as damage, never past its pixels.
  const size_t bytes = TileBlockBytes(h.tileWidth, h.tileHeight);
  if (h.tileWidth != h.tileHeight || length <= 0 || !cl_chkmalloc(static_cast<size_t>(length)) ||
      !cl_chkmalloc(offsetof(ImageTile, image) + bytes)) {
    log_me("lake chart: tile %d of grid %d is %d x %d in %d bytes, refused", static_cast<int>(cell),
           static_cast<int>(grid), static_cast<int>(h.tileWidth), static_cast<int>(h.tileHeight),
           static_cast<int>(length));
    *dataError = 1;
    return nullptr;
  }
  U8 *data = static_cast<U8 *>(cl_malloc(static_cast<size_t>(length)));
  if (data == nullptr) return nullptr;
  const bool read = db_fseek(f, offset, SEEK_SET) == 0 && db_fread(data, 3, static_cast<size_t>(length), f) ==
                                                              static_cast<size_t>(length);
  ImageTile *t = read ? static_cast<ImageTile *>(cl_malloc(offsetof(ImageTile, image) + bytes)) : nullptr;
  const U32 t0 = GetClockTicks();
  const long out = t != nullptr ? DecodeTile(data, static_cast<size_t>(length), t->image, bytes) : -1;
  ClRender.decompressTime += GetClockTicks() - t0;
  cl_free(data);
  const long need = 54 + 1024 + static_cast<long>(h.tileWidth) * h.tileHeight;
  if (out < need) {
    if (t != nullptr || !read) *dataError = 1;
    FreeTile(t);
    return nullptr;
  }
  t->width = h.tileWidth;
  t->height = h.tileHeight;
  t->source = {0, 0, t->height, t->height};
  t->cellId = cell;
  t->grid = grid;
  t->subFile = static_cast<U8>(letter);
  t->lastUse = 0;
  // The cell's corners from the grid file, checked before anything is scaled by them.
  const S64 minX = static_cast<S64>(GridMinX) + static_cast<S64>(cell % nGridCol) * GridWidth;
  const S64 minY = static_cast<S64>(GridMinY) + static_cast<S64>(cell / nGridCol) * GridHeight;
  const S64 corners[4] = {minX, minY, minX + GridWidth, minY + GridHeight};
  for (int i = 0; i < 4; ++i)
    if (corners[i] < -kMaxMetres || corners[i] > kMaxMetres || !InImageReach(corners[i], i % 2)) {
      log_me("lake chart: cell %d of grid %d lies beyond any zone", static_cast<int>(cell), static_cast<int>(grid));
      *dataError = 1;
      FreeTile(t);
      return nullptr;
    }
  for (int i = 0; i < 4; ++i) {
    t->bounds[i] = static_cast<S32>(corners[i]);
    t->bounds64[i] = t->bounds[i] * 64;
  }
  std::memcpy(t->palette, t->image + 54, sizeof t->palette);
  t->pixels = t->image + 54 + 1024;
  const CL_POINT nw = WorldPointToImagePoint(t->bounds[0], t->bounds[3]);
  const CL_POINT se = WorldPointToImagePoint(t->bounds[2], t->bounds[1]);
  t->dest = {nw.x, nw.y, se.x - nw.x, se.y - nw.y};
  t->tilePoint = {t->bounds[0], t->bounds[1]};
  if (paintIndexes) {
    GetLeastUsedPaletteEntry(t);
  } else {
    t->paletteEntries = 256;
    t->paint1 = t->paint2 = 0;
  }
  return t;
}

ImageTile *GetSHMImageTileFromScaleAndID(int gridIndex, S32 cell, void * /*selection*/, int *error, int cache) {
  *error = 2;
  if (gridIndex < 0 || gridIndex >= NumGrids) return nullptr;
  SetGridVals(gridIndex);
  if (nGridCol <= 0) return nullptr;
  const S32 gridId = GridDefs[gridIndex].id;
  *error = 0;
  if (cache) {
    ImageTile *t = GetTileFromBuffer(gridId, cell);
    if (t != nullptr) return t;
  }
  *error = 1;
  MNMX subs[kMaxSubFiles];
  const int nSubs = SubFiles(gridId, subs);
  for (int s = 0; s < nSubs && 'A' + s <= MaxSubFileID; ++s) {
    if (!Overlaps(subs[s], VCImageBounds)) continue;
    const char letter = static_cast<char>('A' + s);
    FILE *f = db_fopen2((std::string(ImageLibraryIndex) + std::to_string(gridId) + letter + ".bin").c_str(), "rb");
    if (f == nullptr) continue;
    IMAGEHEADER h;
    int damaged = 0;
    ImageTile *t = ReadImageHeader(f, &h) ? LoadTile(f, h, gridId, letter, cell, &damaged) : nullptr;
    db_fclose(f);
    if (damaged) return nullptr;
    if (t == nullptr) {
      ++ClIo.noTileReads;
      continue;
    }
    *error = 0;
    if (cache) AddTileToBuffer(t);
    return t;
  }
  return nullptr;
}

void SetWidePoint(U8 *pixels, int column, int row, U8 colour, int width, const ImageTile *t) {
  const int reach = width <= 1 ? 1 : width > 5 ? 5 : width;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const int x = column + dx, y = row + dy;
      if (x >= 0 && y >= 0 && x < t->width && y < t->height)
        pixels[static_cast<size_t>(y) * static_cast<size_t>(t->width) + static_cast<size_t>(x)] = colour;
    }
}

int IsPixelValue(int column, int row, U8 value, const ImageTile *t) {
  return column >= 0 && row >= 0 && column < t->width && row < t->height &&
         t->pixels[static_cast<size_t>(row) * static_cast<size_t>(t->width) + static_cast<size_t>(column)] == value;
}

int GetPaletteIndexForColor(U32 colour, const ImageTile *t) {
  for (int i = 0; i < t->paletteEntries && i < 256; ++i) {
    const U8 *e = t->palette + i * 4;
    if ((e[2] | e[1] << 8 | static_cast<U32>(e[0]) << 16) == colour) return i;
  }
  return -1;
}

// One pass over one grid: 1 complete, 0 aborted.
int ShoalmapToVellacorImage2(ClImage *image, int width, int height, S32 cx, S32 cy, double scale, int gridIndex,
                             long *covered, bool fillOnly, ContourSelection *selection, ClAbortCallback abort,
                             ClInstanceHandle instance, void *user, int *dataError, const ClRect *window) {
  SetImageFrame(width, height, cx, cy, scale);
  const S32 w = static_cast<S32>(width * 0.5 * scale), hh = static_cast<S32>(height * 0.5 * scale);
  const auto frame = [&] {
    VCImageBounds[0] = cx - 1 - w;
    VCImageBounds[1] = cy - 1 - hh;
    VCImageBounds[2] = cx + w + 1;
    VCImageBounds[3] = cy + hh + 1;
  };
  frame();
  // A command the selection carries runs first; one that did work leaves the
  // window to be set again.
  if (selection != nullptr && ProcessKorvelCommand(selection, scale) != 0) frame();
  SetGridVals(gridIndex);
  const S32 gridId = GridDefs[gridIndex].id;
  ClRender.gridInUse = gridId;
  MNMX subs[kMaxSubFiles];
  const int nSubs = SubFiles(gridId, subs);
  *covered = 0;
  for (int s = 0; s < nSubs && 'A' + s <= MaxSubFileID; ++s) {
    if (!Overlaps(subs[s], VCImageBounds)) continue;
    const char letter = static_cast<char>('A' + s);
    const std::string path = std::string(ImageLibraryIndex) + std::to_string(gridId) + letter + ".bin";
    FILE *f = db_fopen2(path.c_str(), "rb");
    IMAGEHEADER h;
    if (f == nullptr) continue;
    if (!ReadImageHeader(f, &h) || nGridCol <= 0 || GridWidth <= 0 || GridHeight <= 0) {
      db_fclose(f);
      continue;
    }
    // The cells under the image, in increasing id (file order).
    const S32 c0 = (VCImageBounds[0] - GridMinX) / GridWidth, c1 = (VCImageBounds[2] - GridMinX) / GridWidth;
    const S32 r0 = (VCImageBounds[1] - GridMinY) / GridHeight, r1 = (VCImageBounds[3] - GridMinY) / GridHeight;
    for (S32 row = r0 < 0 ? 0 : r0; row <= r1 && row < nGridRow; ++row) {
      for (S32 col = c0 < 0 ? 0 : c0; col <= c1 && col < nGridCol; ++col) {
        // A damaged grid file can give more cells than an id holds: such a cell is not on the card.
        const S64 cell = S64{col} + S64{row} * nGridCol;
        if (cell > INT32_MAX) break;
        // The converter's tiles are drawn and freed at once; only a selection
        // paints into them, with the two indexes no pixel uses.
        ImageTile *t = LoadTile(f, h, gridId, letter, static_cast<S32>(cell), dataError, selection != nullptr);
        if (*dataError) {
          db_fclose(f);
          return 1;
        }
        if (t == nullptr) continue;
        if (selection != nullptr) ProcessKorvelCrossingPoints(selection, t);
        ConvertVellacorColors(256, t->palette);
        const S32 x0 = t->dest.x < 0 ? 0 : t->dest.x, y0 = t->dest.y < 0 ? 0 : t->dest.y;
        const S32 x1 = t->dest.x + t->dest.width > width ? width : t->dest.x + t->dest.width;
        const S32 y1 = t->dest.y + t->dest.height > height ? height : t->dest.y + t->dest.height;
        if (x1 > x0 && y1 > y0) *covered += static_cast<long>(x1 - x0) * (y1 - y0);
        const U32 t0 = GetClockTicks();
        StretchTile(image, t->dest, t->source, t->pixels, t->height, t->width, 256, t->palette, fillOnly, window);
        ++ClRender.tilesDrawn;
        ClRender.tileTime += GetClockTicks() - t0;
        FreeTile(t);
        if (abort != nullptr && abort(instance, user) != 0) {
          db_fclose(f);
          ClearReadBuffer(0, -1);
          return 0;
        }
      }
    }
    db_fclose(f);
  }
  return 1;
}

namespace {
int Convert(ClImage *image, S32 cx, S32 cy, double scale, const ClRenderChartParams &p, ClAbortCallback abort,
            ClInstanceHandle instance, void *user, int *dataError, const ClRect *window);
}  // namespace

int ShoalmapToVellacorImage(ClImage *image, S32 cx, S32 cy, double scale, const ClRenderChartParams &p,
                            int /*rotation*/, ClAbortCallback abort, ClInstanceHandle instance, void *user,
                            int *dataError, const ClRect *window) {
  *dataError = 0;
  ClearTimingCounters();
  ++ClRender.converterCalls;
  // A level offset of -1 asks for the debug overlay where the tunables allow it; it stays on.
  if (p.iLakeLevelOffset == -1 && AllowDbug != 0) Dbug = 1;
  const U32 started = GetClockTicks();
  const int result = Convert(image, cx, cy, scale, p, abort, instance, user, dataError, window);
  ClRender.converterTime = GetClockTicks() - started;
  if (result == 0) ++ClRender.converterAborts;
  return result;
}

namespace {

int Convert(ClImage *image, S32 cx, S32 cy, double scale, const ClRenderChartParams &p, ClAbortCallback abort,
            ClInstanceHandle instance, void *user, int *dataError, const ClRect *window) {
  DepthOffset = p.iLakeLevelOffset;
  DepthFactor = p.iWantDepthColors < 1 ? 1 : p.iWantDepthColors;
  ShowDepthColors = p.iWantDepthColors != 0;
  ShowHazardAreas = p.bShowSafetyDepths;
  HazardDepth = p.iSafetyDepth;
  HighlightDepth = p.iHighlightDepth;
  HighlightDepthRange = p.iHighlightDepthRange;
  int contours = p.iWantContourLines;
  if (contours && scale > MAX_CONTOURLINE_SCALE) contours = MAX_CONTOURLINE_SCALE < scale * 0.5 ? 0 : 5;
  ShowContourLines = contours;
  DisplayContourText = contours && scale <= MAX_CONTOURTEXT_SCALE;
  if (NumGrids <= 0) return 1;
  int level = ChooseGridLevel(scale);
  const long pixels = static_cast<long>(image->width) * image->height;
  long covered = 0;
  int result = ShoalmapToVellacorImage2(image, image->width, image->height, cx, cy, scale, level, &covered, false,
                                        KorvelCreateSelectionImage, abort, instance, user, dataError, window);
  while (result != 0 && *dataError == 0 && covered < pixels && level - 1 >= 6) {
    --level;
    result = ShoalmapToVellacorImage2(image, image->width, image->height, cx, cy, scale, level, &covered, true,
                                      KorvelCreateSelectionImage, abort, instance, user, dataError, window);
  }
  return result;
}

}  // namespace
