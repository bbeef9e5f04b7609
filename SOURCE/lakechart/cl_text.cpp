// Text on lake images: bitmap fonts from the data set, drawn rotated with a
// halo straight into the 8-bit image, contour depth labels and the filters
// that keep labels apart.
#include "lakechart/cl_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LSVC/l_utils.h"
#include "lakechart/cl_malloc.h"

// Turns text and depth numbers into pixels of a palette image and decides which of them may
// appear. A contour label enters at DisplayTextChar, which parses its digits, asks
// FilterNearbyText for a place and words the depth; VCDisplayTextChar then loads the font size and
// maps metres to pixels, and TextRender measures the text and stamps its glyphs, halo first.
// TextImagesInit must have loaded a font before that, since drawing returns silently without one.
// The label and name lists are globals that outlive a call and are only added to or overwritten
// here, so earlier labels decide the fate of later ones.
ClPlacedLabel TextInImageBuffer[kMaxTextInImage];
S32 nTextInImage = 0, DoFilter = 1, FlipText = 1, ii = 0, ContourLabelsCounted = 0;
ClNameOnScreen *NamesOnScreenBuffer = nullptr;
S32 nNamesOnScreen = 0, MaxNamesOnScreen = 0, MinDistBetweenShields = 0;

namespace {

// A larger font file is refused before anything is allocated, which also bounds the pixel block.
constexpr long kMaxFontBytes = 8L << 20;

// Longer paths are cut silently, so the open then tries the shortened name.
std::string Cut(const std::string &path) { return path.size() > 127 ? path.substr(0, 127) : path; }

// Leaves the size table alone. Clearing loadedSize and the slots matters as much as the free: a
// slot left behind would index pixels that are gone.
void FreeGlyphs(TextImages *ti) {
  if (ti->pixels != nullptr) cl_free(ti->pixels);
  ti->pixels = nullptr;
  ti->pixelBytes = 0;
  ti->loadedSize = 0;
  std::memset(ti->slots, 0, sizeof ti->slots);
}

// Codes 32 to 127 sit in slots 2 to 97, so 'A' (65) is in slot 35, and other codes share slot 1. A
// printable code absent from the font gives null rather than the shared glyph, and callers skip it
// without advancing.
const ClGlyph *Glyph(const TextImages *ti, unsigned char c) {
  const ClGlyph &g = c >= 32 && c <= 127 ? ti->slots[c - 30] : ti->slots[1];
  return g.code != 0 ? &g : nullptr;
}

// Reads a whole font file's glyphs, every descriptor checked against the file.
int LoadFont(TextImages *ti, const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return clError_FontFileIo;
  const long size = cl_FileSize(f);
  U8 head[8];
  if (size < 8 || std::fread(head, 1, 8, f) != 8) {
    std::fclose(f);
    return clError_FontFileIo;
  }
  const S32 n = cl_LoadS32(head + 4);
  // The descriptor table must fit before it is allocated: 96 glyphs need at least 8 + 1536 = 1544
  // bytes.
  if (n < 0 || size > kMaxFontBytes || 8 + 16L * n > size) {
    log_me("lake chart: %s claims %d glyphs in %ld bytes", path.c_str(), static_cast<int>(n), size);
    std::fclose(f);
    return n < 0 || size > kMaxFontBytes ? clError_FontFileInvalid : clError_FontFileIo;
  }
  const long pixelBytes = size - 8 - 16L * n;
  // The extra byte here and below keeps the request above zero when the font has no glyphs or no
  // pixels.
  U8 *descriptors = static_cast<U8 *>(cl_malloc(static_cast<size_t>(16L * n + 1)));
  U8 *pixels = descriptors != nullptr ? static_cast<U8 *>(cl_malloc(static_cast<size_t>(pixelBytes + 1))) : nullptr;
  int result = pixels == nullptr ? clError_TextMemAlloc : 0;
  if (result == 0 && (std::fread(descriptors, 1, static_cast<size_t>(16L * n), f) != static_cast<size_t>(16L * n) ||
                      std::fread(pixels, 1, static_cast<size_t>(pixelBytes), f) != static_cast<size_t>(pixelBytes)))
    result = clError_FontFileIo;
  std::fclose(f);
  if (result == 0) {
    std::memset(ti->slots, 0, sizeof ti->slots);
    for (S32 i = 0; i < n && result == 0; ++i) {
      const U8 *d = descriptors + 16 * i;
      const S32 code = cl_LoadS32(d), width = cl_LoadS32(d + 8), height = cl_LoadS32(d + 12);
      // Offsets in the file count from its start, so header and table are taken off to index the
      // pixel block: with 96 glyphs, 1544 becomes 0.
      const long offset = static_cast<long>(cl_LoadS32(d + 4)) - 16L * n - 8;
      if (width < 0 || height < 0 || width > 1024 || height > 1024 || offset < 0 ||
          offset + static_cast<long>(width) * height > pixelBytes) {
        log_me("lake chart: %s glyph %d lies outside the file", path.c_str(), static_cast<int>(code));
        result = clError_FontFileInvalid;
        break;
      }
      const ClGlyph g{code, static_cast<S32>(offset), width, height};
      // A repeated code overwrites the earlier glyph, and the last code outside 32 to 127 becomes
      // the shared one.
      if (code >= 32 && code <= 127) ti->slots[code - 30] = g;
      else ti->slots[1] = g;
    }
  }
  if (descriptors != nullptr) cl_free(descriptors);
  if (result != 0) {
    if (pixels != nullptr) cl_free(pixels);
    // Glyphs accepted before the bad one are dropped too, because their pixels have just been
    // freed.
    std::memset(ti->slots, 0, sizeof ti->slots);
    return result;
  }
  // Ownership of the pixels passes to ti only here, after each descriptor has passed.
  ti->pixels = pixels;
  ti->pixelBytes = pixelBytes;
  return 0;
}

// Width is that of the widest line and height the sum of the tallest glyph in each line, so lines
// of 10 by 12 and 14 by 12 give 14 by 24. An empty line adds no height.
void Measure(const TextImages *ti, const char *text, int length, int *width, int *height) {
  *width = *height = 0;
  int lineWidth = 0, lineHeight = 0;
  // Runs one step past the text so that the last line is closed like those ending in a newline.
  for (int i = 0; i <= length; ++i) {
    if (i == length || text[i] == '\n') {
      if (lineWidth > *width) *width = lineWidth;
      *height += lineHeight;
      lineWidth = lineHeight = 0;
      continue;
    }
    const ClGlyph *g = Glyph(ti, static_cast<unsigned char>(text[i]));
    if (g == nullptr) continue;
    lineWidth += g->width;
    if (g->height > lineHeight) lineHeight = g->height;
  }
}

// Clips pixel by pixel, which lets callers draw labels that hang over the image's edge.
void Plot(ClImage *image, int x, int row, U8 index) {
  if (x >= 0 && row >= 0 && x < image->width && row < image->height)
    image->pixels[static_cast<size_t>(row) * static_cast<size_t>(image->width) + static_cast<size_t>(x)] = index;
}

// Swaps the first and third bytes and clears the top one: 0x112233 becomes 0x332211.
U32 EntryToPacked(U32 c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// Both boxes grow by widen on each side, so gaps up to twice widen count as meeting: edges at 100
// and 110 meet with widen 5.
bool Meets(const S32 a[4], const S32 b[4], S32 widen) {
  return a[0] - widen <= b[2] + widen && b[0] - widen <= a[2] + widen && a[1] - widen <= b[3] + widen &&
         b[1] - widen <= a[3] + widen;
}

}  // namespace

int TextImagesAreValid(const TextImages *ti) { return ti != nullptr && ti->pixels != nullptr; }

void TextImagesDestroy(TextImages *ti) {
  FreeGlyphs(ti);
  if (ti->table != nullptr) cl_free(ti->table);
  ti->table = nullptr;
  ti->entries = 0;
}

int TextChangeFontSize(TextImages *ti, const char *folder, int size) {
  if (size == ti->loadedSize && ti->pixels != nullptr) return 0;
  // The old glyphs go before the new file is opened, so a failed change leaves no font loaded.
  FreeGlyphs(ti);
  for (int i = 0; i < ti->entries; ++i)
    if (ti->table[i].size == size) {
      const int result = LoadFont(ti, Cut(std::string(folder) + ti->table[i].file));
      if (result == 0) ti->loadedSize = static_cast<U8>(size);
      return result;
    }
  return clError_FontFileMissing;
}

int TextImagesInit(TextImages *ti, const char *folder, int size) {
  // Any pointers already in ti are overwritten without being freed, so it must own nothing on
  // entry.
  std::memset(ti, 0, sizeof *ti);
  size_t length = 0;
  FILE *f = std::fopen(Cut(std::string(folder) + "fonts.txt").c_str(), "rb");
  if (f == nullptr) return clError_FontFileIo;
  const long bytes = cl_FileSize(f);
  std::fclose(f);
  if (bytes == 0) return clError_FontFileEmpty;
  if (bytes < 0 || !cl_chkmalloc(static_cast<size_t>(bytes) + 1)) return bytes < 0 ? clError_FontFileIo : clError_TextMemAlloc;
  char *text = cl_ReadText(Cut(std::string(folder) + "fonts.txt").c_str(), &length);
  if (text == nullptr) return clError_FontFileIo;
  int result = 0;
  if (length == 0 || text[0] == '\0') result = clError_FontFileEmpty;
  int lines = 0;
  // Counts a last line that lacks its newline, giving an upper bound for the table. It also stops
  // the parser after a final newline, before the empty rest would be taken for a bad line.
  for (size_t i = 0; i < length; ++i)
    if (text[i] == '\n' || i + 1 == length) ++lines;
  if (result == 0) {
    ti->table = static_cast<ClFontEntry *>(cl_malloc(sizeof(ClFontEntry) * static_cast<size_t>(lines)));
    if (ti->table == nullptr) result = clError_MemAlloc;
  }
  for (char *line = text; result == 0 && ti->entries < lines;) {
    char *end = std::strchr(line, '\n');
    if (end != nullptr) *end = '\0';
    long fontSize = 0;
    char name[128] = {};
    // The space lets blanks stand before the comma, and %s stops at white space, which keeps a
    // carriage return out of the name. A blank line between entries fails the whole table.
    if (std::sscanf(line, "%ld ,%127s\r", &fontSize, name) != 2) {
      log_me("lake chart: %sfonts.txt line %d is not \"size ,file\"", folder, ti->entries + 1);
      result = clError_FontFileInvalid;
      break;
    }
    ti->table[ti->entries].size = static_cast<S32>(fontSize);
    std::snprintf(ti->table[ti->entries].file, sizeof ti->table[0].file, "%s", name);
    ++ti->entries;
    if (end == nullptr) break;
    line = end + 1;
  }
  cl_free(text);
  if (result == 0) result = TextChangeFontSize(ti, folder, size);
  if (result != 0) TextImagesDestroy(ti);
  return result;
}

// Rows count upwards from the bottom of the picture. Each line first steps down by its own height,
// so a 12-row line started at row 106 fills rows 94 to 105 and the next one lies below it.
void DrawText(const TextImages *ti, int anchorX, int anchorRow, ClImage *image, int startX, int startRow, int angle,
              const char *text, int length, U8 index) {
  const S16 a = FxDegrees(angle);
  const S32 C = FxCos(a), S = FxSin(a);
  int row = startRow;
  for (int i = 0; i < length;) {
    int end = i, lineHeight = 0;
    for (; end < length && text[end] != '\n'; ++end) {
      const ClGlyph *g = Glyph(ti, static_cast<unsigned char>(text[end]));
      if (g != nullptr && g->height > lineHeight) lineHeight = g->height;
    }
    row -= lineHeight;
    int x = startX;
    for (; i < end; ++i) {
      const ClGlyph *g = Glyph(ti, static_cast<unsigned char>(text[i]));
      if (g == nullptr) continue;
      for (int gy = 0; gy < g->height; ++gy)
        for (int gx = 0; gx < g->width; ++gx) {
          if (ti->pixels[g->offset + gy * g->width + gx] != 0) continue;  // 0 is ink
          const int px = x + gx, pr = row + gy;
          // Upright text skips the rotation and its doubled pixels, so its strokes keep their
          // exact width.
          if (angle == 0) {
            Plot(image, px, pr, index);
            continue;
          }
          const S32 dx = px - anchorX, dr = pr - anchorRow;
          // Rotates about the anchor in 1/256 pixel, with 128 added to round. For anchorX 100, dx
          // 3, dr 0 and C 181, vx is 26271: pixel 102 with 159 left over, so 103 is painted as
          // well. The doubling closes holes that rotation would leave between ink pixels.
          const S32 vx = anchorX * 256 + dx * C - dr * S + 128, vr = anchorRow * 256 + dx * S + dr * C + 128;
          const int tx = vx >> 8, tr = vr >> 8;
          const bool fx = (vx & 0xFF) >= 128, fr = (vr & 0xFF) >= 128;
          Plot(image, tx, tr, index);
          if (fx) Plot(image, tx + 1, tr, index);
          if (fr) Plot(image, tx, tr + 1, index);
          if (fx && fr) Plot(image, tx + 1, tr + 1, index);
        }
      x += g->width;
    }
    // Steps over the newline, or past length after the last line, which ends the loop.
    i = end + 1;
  }
}

void TextRender(TextImages *ti, ClImage *image, const char *text, int length, int centred, int x, int y, int angle,
                int /*size*/, U32 colour, U32 halo) {
  if (!TextImagesAreValid(ti) || !BmIsValid(image) || text == nullptr || length <= 0) return;
  int index = 0;
  PaletteColorAdd(&image->palette, colour, &index);
  int width = 0, height = 0;
  Measure(ti, text, length, &width, &height);
  // The caller's y counts down from the top while rows count up.
  const int anchorX = x, anchorRow = image->height - y;
  // Text 20 by 12 centred on column 100, row 100 starts at column 90, row 106, and so covers rows
  // 94 to 105.
  const int sx = centred ? x - width / 2 : anchorX, sr = centred ? anchorRow + height / 2 : anchorRow;
  if (halo != 0) {
    int h = 0;
    PaletteColorAdd(&image->palette, halo, &h);
    const int moves[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Four copies, each one pixel off but turned about the same anchor, surround the strokes. They
    // must precede the text, which would otherwise be painted over.
    for (const auto &m : moves)
      DrawText(ti, anchorX, anchorRow, image, sx + m[0], sr + m[1], angle, text, length, static_cast<U8>(h));
  }
  DrawText(ti, anchorX, anchorRow, image, sx, sr, angle, text, length, static_cast<U8>(index));
}

// Adds the image's rotation in whole degrees to an angle in tenths, then turns by half a circle
// text that would read upside down. Zero stays level whatever the rotation. The result can pass
// 360: 2000 tenths gives 380, the same direction as 20.
int LabelDegrees(int tenths, int rotation) {
  if (tenths == 0) return 0;
  int a = (tenths + 10 * rotation) % 3600;
  if (a < 0) a += 3600;
  if (a > 900 && a < 2700) a += 1800;
  return a / 10 + (a % 10 >= 5 ? 1 : 0);
}

void VCDisplayTextChar(ClRenderState *st, const char *text, int length, S32 x, S32 y, int angle, int size,
                       U32 colour, U32 halo) {
  if (!TextImagesAreValid(&st->text)) return;
  const int error = TextChangeFontSize(&st->text, st->instance != nullptr ? st->instance->path : "", size);
  if (error != 0) {
    st->errors[0] = error;
    return;
  }
  // Scale in 1/256 metre per pixel: 2.5 becomes 640, and 1000 metres from the centre is then 400
  // pixels. Below 1/256 it truncates to zero, and the return prevents a division by it.
  const S64 k = static_cast<S64>(256 * MetersPerPixel);
  if (k <= 0) return;
  const S64 dx = (static_cast<S64>(x - st->cx) * 256) / k, dy = (static_cast<S64>(st->cy - y) * 256) / k;
  const int w2 = st->out.width / 2, h2 = st->out.height / 2;
  S64 px = w2 + dx, py = h2 + dy;
  // Turns about the image centre, the point that cx and cy map to.
  if (st->rotation != 0) FxRotatePixel(&px, &py, w2, h2, -st->rotation);
  TextRender(&st->text, &st->out, text, length, 1, static_cast<int>(px), static_cast<int>(py),
             LabelDegrees(angle, st->rotation), size, colour, halo);
}

// Metric depths come in quarters and show only the decimals they need: 8 gives 2, 10 gives 2.5 and
// 9 gives 2.25. The test for -2 is needed because remainders of negative numbers are negative.
void DepthLabelText(int depth, char *buffer, int length) {
  if (!isMetricEncoded) std::snprintf(buffer, static_cast<size_t>(length), "%i", depth);
  else if (depth % 4 == 0) std::snprintf(buffer, static_cast<size_t>(length), "%i", depth / 4);
  else if (depth % 4 == 2 || depth % 4 == -2) std::snprintf(buffer, static_cast<size_t>(length), "%.1f", depth / 4.0);
  else std::snprintf(buffer, static_cast<size_t>(length), "%.2f", depth / 4.0);
}

void DisplayTextChar(ClRenderState *st, const char *chars, int count, S32 x, S32 y, int angle, int size,
                     int unfiltered) {
  ++ContourLabelsCounted;
  // Seven digits and the terminator fill the buffer below.
  if (count <= 0 || count > 7 || (count == 1 && chars[0] == '0')) return;
  char digits[8] = {};
  std::memcpy(digits, chars, static_cast<size_t>(count));
  const int depth = std::atoi(digits) + DepthOffset;
  if (depth < 1) return;
  // An unfiltered label skips the recording as well as the test, so later labels do not keep away
  // from it.
  if (!unfiltered && FilterNearbyText(depth, x, y)) return;
  char text[24];
  DepthLabelText(depth, text, sizeof text);
  const U32 halo = ShowHazardAreas && depth <= HazardDepth
                       ? HazardDepthColor
                       : DepthColor(depth, depth, HighlightDepth, HighlightDepthRange, ShowDepthColors);
  // A label at 1200 tenths goes on as 3000. LabelDegrees repeats the test once the image's
  // rotation is added, since that can turn a label over again.
  if (FlipText && ((angle >= 901 && angle <= 2699) || angle < 0)) angle += 1800;
  VCDisplayTextChar(st, text, static_cast<int>(std::strlen(text)), x, y, angle, size, 0, EntryToPacked(halo));
}

// Returns 1 to refuse. Acceptance has a side effect, the label being recorded, so ask once per
// label.
int FilterNearbyText(int depth, S32 x, S32 y) {
  if (!DoFilter) return 0;
  if (!PointInBound(x, y, VCImageBounds)) return 1;
  for (int i = 0; i < nTextInImage; ++i) {
    const ClPlacedLabel &l = TextInImageBuffer[i];
    // Distance is the sum of both axes: 30 across and 40 up count as 70, not 50.
    const S32 d = std::abs(l.x - x) + std::abs(l.y - y);
    if (d < (l.depth == depth ? SameDepthFilter : DiffDepthFilter)) return 1;
  }
  if (nTextInImage < kMaxTextInImage) TextInImageBuffer[nTextInImage++] = {x, y, depth};
  else ii = 1;
  return 0;
}

// One name for every 2500 pixels: 1000 by 800 gives about 320. Multiplying by the fraction first
// keeps the product out of integer range trouble.
S32 NamesOnScreenFor(int width, int height) { return static_cast<S32>(width * 0.0004 * height); }

int RoomForNameOnScreen(const char *text, int length, int kind, int priority, int value, const void *symbol,
                        U32 colour, const S32 box[4]) {
  if (NamesOnScreenBuffer == nullptr || text == nullptr) return 0;
  ClNameOnScreen fresh{};
  std::memcpy(fresh.box, box, sizeof fresh.box);
  fresh.priority = priority;
  fresh.value = value;
  fresh.symbol = symbol;
  fresh.colour = static_cast<S32>(colour);
  fresh.kind = kind;
  // Long names are cut to leave a terminator, which the zeroed struct supplies and strcmp below
  // relies on.
  const size_t n = length < 0 ? 0 : static_cast<size_t>(length) < sizeof fresh.text - 1 ? static_cast<size_t>(length)
                                                                                         : sizeof fresh.text - 1;
  std::memcpy(fresh.text, text, n);
  bool refused = false;
  for (int i = 0; i < nNamesOnScreen; ++i) {
    ClNameOnScreen &placed = NamesOnScreenBuffer[i];
    if (placed.box[0] < box[2] && box[0] < placed.box[2] && placed.box[1] < box[3] && box[1] < placed.box[3]) {
      // A name of higher priority takes over the slot of one it overlaps. The call still returns
      // 0, because no slot was added.
      if (placed.priority < priority) placed = fresh;
      refused = true;
    } else if (placed.kind == kind && std::strcmp(placed.text, fresh.text) == 0 &&
               Meets(placed.box, box, MinDistBetweenShields)) {
      refused = true;
    }
  }
  if (refused || nNamesOnScreen >= MaxNamesOnScreen) return 0;
  NamesOnScreenBuffer[nNamesOnScreen++] = fresh;
  return 1;
}
