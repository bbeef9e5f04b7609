// The library's 8-bit paletted images: palettes, BMP symbol files, the
// stretch blit that maps tile colours into the image palette (shrinking so
// that thin dark lines survive) and the rotate-copy into the caller's bitmap.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_utils.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/cl_text.h"

namespace {

// BmLoad refuses anything larger, which bounds the pixel block it allocates to 16,777,216 bytes.
constexpr long kMaxBmpPixels = 4096L * 4096L;

// Red sits in the low byte and blue in the high one, the same packing as QuadColour, so colours
// from either source can be compared as plain numbers.
U32 PaletteColour(const ClPalette &p, int i) {
  const ClColor &c = p.colors[i];
  return c.ucRed | c.ucGreen << 8 | static_cast<U32>(c.ucBlue) << 16;
}
// An entry (blue, green, red, spare) as red + green x 256 + blue x 65,536.
U32 QuadColour(const U8 *q) { return q[2] | q[1] << 8 | static_cast<U32>(q[0]) << 16; }

// Sums the squared differences of the three channels, from 0 for equal colours to 195,075 between
// black and white. No root is taken, because callers only compare two distances.
long Dist2(U32 a, U32 b) {
  long d = 0;
  for (int s = 0; s < 24; s += 8) {
    const long c = static_cast<long>((a >> s) & 0xFF) - static_cast<long>((b >> s) & 0xFF);
    d += c * c;
  }
  return d;
}

}  // namespace

// Overwrites the pixel pointer without freeing it, so an image that owns pixels has to go through
// BmDestroy first.
void BmInit(ClImage *image) { std::memset(image, 0, sizeof *image); }
int BmIsValid(const ClImage *image) { return image != nullptr && image->pixels != nullptr; }

void BmClear(ClImage *image, U8 index) {
  if (!BmIsValid(image)) return;
  std::memset(image->pixels, index, static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
}

// Starts with BmInit, so the image must not own pixels on entry. The palette is copied before the
// size is checked and stays set even when 0 is returned. The new pixels are not cleared here;
// BmClear does that.
int BmCreate(ClImage *image, int width, int height, const ClPalette *palette) {
  BmInit(image);
  if (palette != nullptr) image->palette = *palette;
  if (width <= 0 || height <= 0) return 0;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (!cl_chkmalloc(n)) return 0;
  image->pixels = static_cast<U8 *>(cl_malloc(n));
  if (image->pixels == nullptr) return 0;
  image->width = width;
  image->height = height;
  return 1;
}

// Size and palette stay as they were; only the null pixel pointer makes BmIsValid fail. That also
// makes a second call harmless.
void BmDestroy(ClImage *image) {
  if (image->pixels != nullptr) cl_free(image->pixels);
  image->pixels = nullptr;
}

// Returns 0 on success, otherwise an error code with no pixels attached. The image is reset first,
// so pixels it still owned must be released before the call.
int BmLoad(ClImage *image, const char *path) {
  BmInit(image);
  FILE *f = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (f == nullptr) return clError_FileIo;
  const long size = cl_FileSize(f);
  // Room for the 54 header bytes and 256 palette entries of 4 bytes, fetched in one read. A small
  // file may give less; the rest stays zero and the count read decides whether header and palette
  // are complete.
  U8 h[54 + 1024] = {};
  const size_t got = std::fread(h, 1, sizeof h, f);
  const S32 offset = cl_LoadS32(h + 10), width = cl_LoadS32(h + 18), height = cl_LoadS32(h + 22);
  const int bits = h[28] | h[29] << 8;
  const U32 used = static_cast<U32>(cl_LoadS32(h + 46)) & 0xFFFF;
  const long rows = height < 0 ? -static_cast<long>(height) : height;
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives (5 + 3) / 4 * 4 = 8, so 3 pad
  // bytes follow each row.
  const long stride = (static_cast<long>(width) + 3) / 4 * 4;
  // In a BMP header a count of 0 stands for the full 256 colours.
  const int colours = used == 0 ? 256 : static_cast<int>(used);
  // Sizes and counts are checked against the file before any pixel is read.
  const bool ok = got >= 54 && bits == 8 && width > 0 && rows > 0 && width * rows <= kMaxBmpPixels &&
                  colours <= 256 && got >= 54 + static_cast<size_t>(colours) * 4 && offset >= 54 &&
                  offset <= size && rows * stride <= size - offset;
  if (!ok) {
    log_me("lake chart: %s is not an 8-bit image this size fits (%d x %d, %d bits)", path, static_cast<int>(width),
           static_cast<int>(height), bits);
    std::fclose(f);
    return clError_FileIo;
  }
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(rows);
  image->pixels = cl_chkmalloc(n) ? static_cast<U8 *>(cl_malloc(n)) : nullptr;
  if (image->pixels == nullptr) {
    std::fclose(f);
    return clError_MemAlloc;
  }
  image->width = width;
  image->height = static_cast<int>(rows);
  PaletteCopyFromRgbQuad(&image->palette, h + 54, colours);
  bool bad = std::fseek(f, offset, SEEK_SET) != 0;
  U8 pad[4];
  for (long r = 0; r < rows && !bad; ++r) {
    // Pixels are kept bottom row first, as in an ordinary BMP. With a negative height and 3 rows,
    // the first row read goes to row 2, the top one.
    const long row = height < 0 ? rows - 1 - r : r;  // top-down files are turned over
    // The padding has to be read as well, or the next row would start too early. It goes into a
    // scratch buffer because the image holds its rows without gaps.
    bad = std::fread(image->pixels + row * width, 1, static_cast<size_t>(width), f) != static_cast<size_t>(width) ||
          std::fread(pad, 1, static_cast<size_t>(stride - width), f) != static_cast<size_t>(stride - width);
  }
  std::fclose(f);
  // A half-read image is never handed out: its pixels are freed and the size is reset too.
  if (bad) {
    BmDestroy(image);
    BmInit(image);
    return clError_FileIo;
  }
  return 0;
}

// Puts source pixel (cx, cy) at the middle of the destination. It walks the destination and
// computes where each pixel comes from, so a turned picture has no holes. Destination pixels that
// fall outside the source keep their old content.
void BmRotateCopy(const ClImage *image, int cx, int cy, int degrees, U8 *dest, int width, int height) {
  if (!BmIsValid(image) || dest == nullptr) return;
  // The angle is negated because the mapping runs backwards, from destination to source.
  const S16 a = static_cast<S16>(-FxDegrees(degrees));
  const S32 C = FxCos(a), S = FxSin(a);
  const S32 u0 = -(width / 2) * 256, v0 = -(height / 2) * 256;
  // Source position of destination pixel (0, 0) in 1/256 pixel. From there one column adds (C, S)
  // and one row adds (-S, C), so the loops need no further multiplication by the matrix.
  S32 rowX = cx * 256 + (u0 * C - v0 * S) / 256, rowY = cy * 256 + (u0 * S + v0 * C) / 256;
  const size_t stride = static_cast<size_t>(image->width);
  const auto inside = [image](S32 x, S32 y) {
    // Adding 128 rounds to the nearest pixel: 383 becomes 1 and 384 becomes 2. The copy below must
    // round the same way, or the run found here would not match the pixels it reads.
    const S32 sx = (x + 128) >> 8, sy = (y + 128) >> 8;
    return sx >= 0 && sy >= 0 && sx < image->width && sy < image->height;
  };
  for (int i = 0; i < height; ++i, rowX -= S, rowY += C) {
    U8 *out = dest + static_cast<size_t>(i) * static_cast<size_t>(width);
    // The source positions of a row lie on a line, so the ones inside the
    // image are one run: find its ends, then copy it without bounds checks.
    int j0 = 0, j1 = width;
    while (j0 < j1 && !inside(rowX + j0 * C, rowY + j0 * S)) ++j0;
    while (j1 > j0 && !inside(rowX + (j1 - 1) * C, rowY + (j1 - 1) * S)) --j1;
    if (j0 == j1) continue;
    // With a cosine of exactly 256 each step moves one whole source pixel, so one memcpy replaces
    // the pixel loop.
    if (S == 0 && C == 256) {  // unturned: the run is a piece of one source row
      const S32 sx = (rowX + j0 * C + 128) >> 8, sy = (rowY + 128) >> 8;
      std::memcpy(out + j0, image->pixels + static_cast<size_t>(sy) * stride + static_cast<size_t>(sx),
                  static_cast<size_t>(j1 - j0));
      continue;
    }
    S32 x = rowX + j0 * C, y = rowY + j0 * S;
    for (int j = j0; j < j1; ++j, x += C, y += S)
      out[j] = image->pixels[static_cast<size_t>((y + 128) >> 8) * stride + static_cast<size_t>((x + 128) >> 8)];
  }
}

void BmRotateCopy(const ClImage &image, ClBitmap *target, int rotation) {
  BmRotateCopy(&image, image.width / 2, image.height / 2, rotation, target->pData, target->iWidth, target->iHeight);
}

void PaletteClear(ClPalette *palette) { std::memset(palette, 0, sizeof *palette); }
void PaletteCopy(ClPalette *dest, const ClPalette *source) { *dest = *source; }
void PaletteMapInit(ClColorMap *map) { std::memset(map, 0, sizeof *map); }

// Returns the existing index when the colour is already present, so duplicates take no extra
// entry. With 256 entries in use a new colour gets index 0 and the result 0, and the palette is
// unchanged.
int PaletteColorAdd(ClPalette *p, U32 colour, int *index) {
  for (int i = 0; i < p->nColorCount; ++i)
    if (PaletteColour(*p, i) == colour) {
      *index = i;
      return 1;
    }
  if (p->nColorCount >= 256) {
    *index = 0;
    return 0;
  }
  *index = p->nColorCount++;
  p->colors[*index] = {static_cast<U8>(colour), static_cast<U8>(colour >> 8), static_cast<U8>(colour >> 16)};
  return 1;
}

// The map remembers which image index a source index received, so the palette search runs once for
// each mapped source index. It holds for one pair of source and image palettes; another pair needs
// PaletteMapInit first. When the palette is full, neither the map nor the pixel is written.
int PaletteColorIndexGet(ClPalette *palette, ClColorMap *map, U32 colour, int source, U8 *pixel) {
  const int s = source & 0xFF;
  // One bit for each source index in 32-bit words: index 70 is bit 6 of word 2.
  if (map->mapped[s / 32] & (1u << (s % 32))) {
    *pixel = map->index[s];
    return 1;
  }
  int index = 0;
  if (!PaletteColorAdd(palette, colour, &index)) return 0;
  map->index[s] = static_cast<U8>(index);
  map->mapped[s / 32] |= 1u << (s % 32);
  *pixel = static_cast<U8>(index);
  return 1;
}

// The count is limited to 0 through 256, and the entries arrive as blue, green, red, spare.
void PaletteCopyFromRgbQuad(ClPalette *palette, const U8 *q, int n) {
  palette->nColorCount = n < 0 ? 0 : n > 256 ? 256 : n;
  for (int i = 0; i < palette->nColorCount; ++i) palette->colors[i] = {q[i * 4 + 2], q[i * 4 + 1], q[i * 4]};
}

// Writes no more entries than the palette has, so the caller must clear the rest of the buffer if
// it matters.
void PaletteCopyToRgbQuad(U8 *q, int n, const ClPalette *palette) {
  for (int i = 0; i < n && i < palette->nColorCount; ++i) {
    q[i * 4] = palette->colors[i].ucBlue;
    q[i * 4 + 1] = palette->colors[i].ucGreen;
    q[i * 4 + 2] = palette->colors[i].ucRed;
    q[i * 4 + 3] = 0;
  }
}

namespace {

// The blit; with fillOnly it writes only pixels still of index 0 (uncovered).
// Only the pixels inside the window (whole image when null) are written.
void Stretch(ClImage *image, ClRect d, ClRect s, const U8 *pixels, int rows, int columns, int paletteCount,
             const U8 *palette, int transparent, U32 key, bool fillOnly, const ClRect *window) {
  if (!BmIsValid(image) || pixels == nullptr || d.width <= 0 || d.height <= 0 || s.width <= 0 || s.height <= 0)
    return;
  if (d.x >= image->width || d.y >= image->height || d.x + d.width <= 0 || d.y + d.height <= 0) return;
  if (s.x >= columns || s.y >= rows || s.x + s.width <= 0 || s.y + s.height <= 0) return;
  // Source pixels per destination pixel, times 256: 512 rows shrunk to 256 give a step of 512. An
  // enlargement beyond 256 times gives 0, and then nothing is drawn.
  const S32 rowStep = s.height * 256 / d.height, colStep = s.width * 256 / d.width;
  if (rowStep <= 0 || colStep <= 0) return;
  // The map starts empty on each call because its source indexes belong to this call's palette.
  ClColorMap map;
  PaletteMapInit(&map);
  // The image pixel at (x, y from the top), and the source index at (x, y from the top); -1 outside.
  const int wx0 = window != nullptr ? std::max(0, window->x) : 0;
  const int wy0 = window != nullptr ? std::max(0, window->y) : 0;
  const int wx1 = window != nullptr ? std::min(image->width, window->x + window->width) : image->width;
  const int wy1 = window != nullptr ? std::min(image->height, window->y + window->height) : image->height;
  // Image and source both store the bottom row first while y counts from the top, hence the height
  // - 1 - y here and the rows - 1 - y in the source lookups.
  const auto at = [&](int x, int y) -> U8 * {
    if (x < wx0 || y < wy0 || x >= wx1 || y >= wy1) return nullptr;
    return image->pixels + static_cast<size_t>(image->height - 1 - y) * static_cast<size_t>(image->width) +
           static_cast<size_t>(x);
  };
  const auto source = [&](int x, int y) -> int {
    if (x < 0 || y < 0 || x >= columns || y >= rows || x >= s.x + s.width || y >= s.y + s.height) return -1;
    const int index = pixels[static_cast<size_t>(rows - 1 - y) * static_cast<size_t>(columns) + static_cast<size_t>(x)];
    return index < paletteCount ? index : -1;
  };
  // The image index of each source index, looked up the first time the
  // index is met (so the image palette grows in the order colours are met):
  // -2 not looked up yet, -1 skipped (transparent, outside the source
  // palette, or no room left in the image palette).
  int lut[256];
  std::fill(lut, lut + 256, -2);
  const auto mapped = [&](int index) -> int {
    int &m = lut[index];
    if (m != -2) return m;
    const U32 colour = QuadColour(palette + index * 4);
    U8 out = 0;
    m = index >= paletteCount || (transparent && colour == key) ||
                !PaletteColorIndexGet(&image->palette, &map, colour, index, &out)
            ? -1
            : out;
    return m;
  };
  // The column step alone picks the method. Equal or enlarged widths sample the nearest lower
  // source pixel, and rows are then sampled too, even where the height shrinks. A narrower result
  // takes the darker-wins path further down.
  if (colStep <= 256) {
    // Rows and columns of the destination that land inside both images;
    // the source column rises with the destination column.
    const int sxEnd = std::min(columns, s.x + s.width), syEnd = std::min(rows, s.y + s.height);
    int j0 = std::max(wx0 - d.x, 0), j1 = std::min(d.width, wx1 - d.x);
    while (j0 < j1 && s.x + ((j0 * colStep) >> 8) < 0) ++j0;
    while (j1 > j0 && s.x + (((j1 - 1) * colStep) >> 8) >= sxEnd) --j1;
    const int k0 = std::max(wy0 - d.y, 0), k1 = std::min(d.height, wy1 - d.y);
    for (int k = k0; k < k1; ++k) {
      // With a row step of 128, destination rows 0 and 1 both read source row 0, and rows 2 and 3
      // read row 1.
      const int sy = s.y + ((k * rowStep) >> 8);
      if (sy < 0 || sy >= syEnd) continue;
      const U8 *in = pixels + static_cast<size_t>(rows - 1 - sy) * static_cast<size_t>(columns) + s.x;
      U8 *out = image->pixels + static_cast<size_t>(image->height - 1 - (d.y + k)) * static_cast<size_t>(image->width) +
                d.x;
      // One-to-one copies read the table directly and call the lookup only for an index not met
      // before.
      if (colStep == 256 && !fillOnly) {
        for (int j = j0; j < j1; ++j) {
          const int m = lut[in[j]];
          if (m >= 0) out[j] = static_cast<U8>(m);
          else if (m == -2 && mapped(in[j]) >= 0) out[j] = static_cast<U8>(lut[in[j]]);
        }
        continue;
      }
      for (int j = j0, sx = j0 * colStep; j < j1; ++j, sx += colStep) {
        const int m = mapped(in[sx >> 8]);
        if (m >= 0 && !(fillOnly && out[j] != 0)) out[j] = static_cast<U8>(m);
      }
    }
    return;
  }
  // The inverse of the steps, destination pixels per source pixel times 256: a step of 512 gives
  // 128.
  const S32 rowScale = 65536 / rowStep, colScale = 65536 / colStep;
  // The share of a destination pixel that one source pixel covers, times 256: 128 * 128 / 256 =
  // 64, a quarter.
  const S32 f = colScale * rowScale / 256;
  int lastRow = -1;
  // Shrinking walks the source instead of the destination, so a thin line cannot fall between two
  // sampled positions.
  for (int k = 0; k < s.height; ++k) {
    const int dy = (k * rowScale + 128) >> 8;
    if (dy >= d.height) break;
    const bool firstRow = dy != lastRow;
    lastRow = dy;
    int lastCol = -1;
    for (int j = 0; j < s.width; ++j) {
      const int dx = (j * colScale + 128) >> 8;
      if (dx >= d.width) break;
      // The first source pixel to reach a destination pixel replaces the old content outright; the
      // ones after it have to win the colour comparison.
      const bool first = firstRow && dx != lastCol;
      lastCol = dx;
      U8 *p = at(d.x + dx, d.y + dy);
      const int index = p != nullptr && !(fillOnly && *p != 0) ? source(s.x + j, s.y + k) : -1;
      const int m = index < 0 ? -1 : mapped(index);
      if (m < 0) continue;
      if (!first) {
        // Darker colours win, so one-pixel lines survive the shrink.
        const U32 c = PaletteColour(image->palette, m);
        // The new colour scaled by its coverage, and the candidate nearer to it wins. With f = 64,
        // white over black scales to 63 a channel: white is 110,592 away and black 11,907, so
        // black stays. Black over white scales to 0 and black wins again.
        U32 dim = 0;
        for (int sh = 0; sh < 24; sh += 8) dim |= ((((c >> sh) & 0xFF) * static_cast<U32>(f)) >> 8 & 0xFF) << sh;
        if (Dist2(c, dim) >= Dist2(PaletteColour(image->palette, *p), dim)) continue;
      }
      *p = static_cast<U8>(m);
    }
  }
}

}  // namespace

void TransparentStretchVCBits(ClImage *image, ClRect d, ClRect s, const U8 *pixels, int rows, int columns,
                              int paletteCount, const U8 *palette, int transparent, U32 key) {
  Stretch(image, d, s, pixels, rows, columns, paletteCount, palette, transparent, key, false, nullptr);
}

// Draws without a transparent colour. With fillOnly, pixels of index 0 count as still empty, so
// index 0 has to remain the background entry of the image palette.
void StretchTile(ClImage *image, ClRect d, ClRect s, const U8 *pixels, int rows, int columns, int paletteCount,
                 const U8 *palette, int fillOnly, const ClRect *window) {
  Stretch(image, d, s, pixels, rows, columns, paletteCount, palette, 0, 0, fillOnly != 0, window);
}

void StretchVCBits(ClInstance *instance, ClRect d, ClRect s, const U8 *pixels, int rows, int columns,
                   int paletteCount, const U8 *palette) {
  TransparentStretchVCBits(&instance->image, d, s, pixels, rows, columns, paletteCount, palette, 0, 0);
}

// Draws a symbol file centred on a map position, scaled by percent, with white left out. A missing
// position scale or output image ends the call quietly; a failed load is noted in errors[1].
void VCDisplayBitmap(ClRenderState *st, const char *path, int percent, S32 easting, S32 northing) {
  if (st == nullptr || path == nullptr || st->instance == nullptr || !BmIsValid(&st->out)) return;
  const S64 k = static_cast<S64>(st->instance->imageScale * 256);
  if (k <= 0) return;
  const S64 w2 = st->out.width / 2, h2 = st->out.height / 2;
  // Metres become pixels around the image centre: at a scale of 2.0, k is 512, and a point 100 m
  // east lands 50 pixels to the right. The same distance north lands 50 pixels higher, since y
  // counts from the top.
  S64 x = w2 - ((static_cast<S64>(st->cx) - easting) * 256) / k;
  S64 y = h2 + ((static_cast<S64>(st->cy) - northing) * 256) / k;
  if (st->rotation != 0) FxRotatePixel(&x, &y, w2, h2, -st->rotation);
  // The last symbol stays loaded, so a run of equal symbols reads the file once.
  if (std::strcmp(path, st->symbolPath) != 0 || !BmIsValid(&st->symbol)) {
    BmDestroy(&st->symbol);
    // The path is emptied before loading and set again only on success, so it never names a symbol
    // that failed to load.
    st->symbolPath[0] = '\0';
    const int error = BmLoad(&st->symbol, path);
    if (error != 0) {
      st->errors[1] = error;
      return;
    }
    std::snprintf(st->symbolPath, sizeof st->symbolPath, "%s", path);
  }
  const ClImage &s = st->symbol;
  const S32 p = percent * 256 / 100;
  // Rounded to the nearest pixel: a width of 33 at 50 percent (p = 128) gives 16.5 and so 17.
  const int w = static_cast<int>((((static_cast<S64>(s.width) * 256 * p) >> 8) + 128) >> 8);
  const int h = static_cast<int>((((static_cast<S64>(s.height) * 256 * p) >> 8) + 128) >> 8);
  U8 quads[1024] = {};
  PaletteCopyToRgbQuad(quads, 256, &s.palette);
  TransparentStretchVCBits(&st->out, {static_cast<int>(x) - w / 2, static_cast<int>(y) - h / 2, w, h},
                           {0, 0, s.width, s.height}, s.pixels, s.height, s.width, s.palette.nColorCount, quads, 1,
                           0xFFFFFF);
}
