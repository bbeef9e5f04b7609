// Filled rectangles and 4-bit symbol bitmaps printed at the pen.
#include "gr_internal.h"

#include <algorithm>

using namespace grlib;

ERRORCODE gr_DrawRectangle(GRCONTEXTPTR gc, S32 x, S32 y, S32 width, S32 height) {
  S64 a = x, b = S64{x} + width - 1;
  S64 r1 = S64{gc->pixdim.ph} - 1 - y;
  S64 r2 = r1 - height + 1;
  if (a > b) std::swap(a, b);
  if (r1 > r2) std::swap(r1, r2);
  const Box clip = ClipBox(gc);
  if (clip.Empty() || b < clip.x0 || a > clip.x1 || r2 < clip.r0 || r1 > clip.r1) return GR_WARN_OUTSIDE_CLIP;
  a = std::max(a, clip.x0);
  b = std::min(b, clip.x1);
  r1 = std::max(r1, clip.r0);
  r2 = std::min(r2, clip.r1);
  gf_DrawRectangle(gc, static_cast<S32>(a), static_cast<S32>(r1), static_cast<S32>(b - a), static_cast<S32>(r2 - r1));
  return GR_OK;
}

void gf_DrawRectangle(GRCONTEXTPTR gc, S32 x, S32 row, S32 dw, S32 dh) {
  // Each row is a word-wise span.
  for (S64 r = row; r <= S64{row} + dh; ++r) gf_HorLine(gc, x, static_cast<S32>(r), dw + 1);
}

namespace {

const GR_BITMAPINFO* CurrentSet(const GR_CONTEXT* gc) {
  if (gc->bmpattrib.type >= GR_BITMAP_SETS) return nullptr;
  const GR_BITMAPINFO* set = &BitmapInfo[gc->bmpattrib.type];
  if (set->ptr == nullptr || set->width <= 0 || set->height <= 0) return nullptr;
  return set;
}

// Selects image n of the current set; the nibble reader below walks it.
const U8* SelectImage(GR_CONTEXT* gc, const GR_BITMAPINFO& set, BMAPTABLENDX n) {
  gc->bmpattrib.index = n;
  gc->bmpattrib.ptr = set.ptr + static_cast<size_t>(n) * static_cast<size_t>(set.bytesPerImage);
  return gc->bmpattrib.ptr;
}

inline U8 Nibble(const U8* image, S64 bytesPerRow, S64 row, S64 col) {
  const U8 byte = image[row * bytesPerRow + col / 2];
  return (col & 1) ? (byte & 0x0F) : (byte >> 4);
}

inline bool Transparent(const GR_CONTEXT* gc, U8 v) { return gc->transpflag != 0 && v == gc->bmpattrib.transpcolour; }

}  // namespace

ERRORCODE gf_PrintFastBitmap(GRCONTEXTPTR gc, BMAPTABLENDX image) {
  const GR_BITMAPINFO* set = CurrentSet(gc);
  if (set == nullptr) return GR_ERR_TABLE_INDEX;
  const U8* data = SelectImage(gc, *set, image);
  const Box clip = ClipBox(gc);
  const GL_COLOUR saved = gc->colour;
  bool outside = false;
  const S64 px = gc->cp.px, py = gc->cp.py;
  for (S64 i = 0; i < set->height; ++i) {
    const S64 row = py - i;
    for (S64 j = 0; j < set->width; ++j) {
      const U8 v = Nibble(data, set->bytesPerRow, i, j);
      if (Transparent(gc, v)) continue;
      const S64 col = px + j;
      if (!clip.Contains(col, row)) {
        outside = true;
        continue;
      }
      gc->colour = PaletteColour(IconColors[v]);
      gf_PutPixel(gc, static_cast<S32>(col), static_cast<S32>(row));
    }
  }
  gc->colour = saved;
  return outside ? GR_WARN_OUTSIDE_CLIP : GR_OK;
}

ERRORCODE gf_PrintBitmap(GRCONTEXTPTR gc, BMAPTABLENDX image) {
  const GR_BITMAPINFO* set = CurrentSet(gc);
  if (set == nullptr) return GR_ERR_TABLE_INDEX;
  const U8* data = SelectImage(gc, *set, image);
  const Box clip = ClipBox(gc);
  const GL_COLOUR saved = gc->colour;
  const S64 zx = gc->bmpattrib.zx, zy = gc->bmpattrib.zy;
  const int dir = gc->bmpattrib.bmpdir & 3;
  const S64 px = gc->cp.px, py = gc->cp.py;
  bool outside = false;
  for (S64 i = 0; i < set->height; ++i) {
    for (S64 j = 0; j < set->width; ++j) {
      const U8 v = Nibble(data, set->bytesPerRow, i, j);
      if (Transparent(gc, v)) continue;
      const U32 colour = PaletteColour(IconColors[v]);
      for (S64 m = 0; m < zy; ++m) {
        for (S64 k = 0; k < zx; ++k) {
          const S64 along = j * zx + k, across = i * zy + m;
          S64 col, row;
          switch (dir) {
            case 0:
              col = px + along;
              row = py - across;
              break;
            case 1:
              col = px + across;
              row = py + along;
              break;
            case 2:
              col = px - along;
              row = py + across;
              break;
            default:
              col = px - across;
              row = py - along;
              break;
          }
          if (!clip.Contains(col, row)) {
            outside = true;
            continue;
          }
          gc->colour = colour;
          gf_PutPixel(gc, static_cast<S32>(col), static_cast<S32>(row));
        }
      }
    }
  }
  gc->colour = saved;
  return outside ? GR_WARN_OUTSIDE_CLIP : GR_OK;
}

ERRORCODE gr_PrintBitmapWithType(GRCONTEXTPTR gc, BMAPTYPE set, BMAPTABLENDX image) {
  gc->bmpattrib.type = set;
  gc->bmpattrib.index = 0;
  if (gc->bmpattrib.bmpdir == 0 && gc->bmpattrib.zx == 1 && gc->bmpattrib.zy == 1) {
    return gf_PrintFastBitmap(gc, image);
  }
  return gf_PrintBitmap(gc, image);
}
