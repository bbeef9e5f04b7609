// Graphics context, global tables, settings and the single-pixel write.
#include "gr_internal.h"

#include <cstring>

using namespace grlib;

// These tables are shared by every context and hold the caller's pointers, not copies of the data,
// so fonts, patterns and images must stay alive while in use. An unregistered font slot is null.
FONT* FontsRack[GR_FONT_SLOTS];
GR_PATTERNINFO PatternInfo[GR_PATTERN_FAMILIES];
GR_BITMAPINFO BitmapInfo[GR_BITMAP_SETS];
// While this is null, PaletteColour returns 0 for any index, so the palette has to be set before
// colours are chosen by index.
const U16* gl_pucPalette = nullptr;
const U8 IconColors[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

namespace {

void RestartLinePattern(GR_CONTEXT* gc) {
  gc->ptrnattrib.curbyte = 0;
  gc->ptrnattrib.curbit = 0;
  gc->ptrnattrib.zxcounter = 0;
  gc->ptrnattrib.zycounter = 0;
}

// Address of pattern n of a family, computed without forming a pointer past
// the family's data when n is one of the style selectors (254, 255).
const U8* PatternAddress(const GR_PATTERNINFO& row, S32 n) {
  // A null result is what makes gf_CheckPattern treat the pattern as solid.
  if (row.ptr == nullptr) return nullptr;
  const uintptr_t base = reinterpret_cast<uintptr_t>(row.ptr);
  // With 8 bytes per pattern, n = 3 gives base + 24.
  return reinterpret_cast<const U8*>(base + static_cast<uintptr_t>(n) * static_cast<uintptr_t>(row.bytesPerPattern));
}

}  // namespace

ERRORCODE gr_InitGC(GRCONTEXTPTR gc, PIXELDIM dim, VSCREENPTR buffer) {
  gc->vsptr = buffer;
  gc->npix = 2;
  gc->pixdim = dim;
  // A 32-bit word holds two 16-bit pixels, so an odd width rounds up: 5 pixels take 3 words. The
  // sum is done in 64 bits because pw + 1 could overflow at the largest width.
  const S64 rowsize = dim.pw > 0 ? (S64{dim.pw} + 1) / 2 : 0;
  gc->scrdim.rowsize = static_cast<S32>(rowsize);
  gc->scrdim.nrows = dim.ph;
  // Rows times words times 4 bytes: a 5 by 4 surface needs 3 * 4 * 4 = 48 bytes.
  gc->nbytes = static_cast<UINT32>(rowsize * (dim.ph > 0 ? dim.ph : 0) * 4);
  gc->cp = PIXELPOS{0, 0};
  gc->mode = GR_MODE_COPY;
  gc->colour = 0xFFFF;
  gc->cliporig = PIXELPOS{0, 0};
  // Both limits are inclusive. A zero width or height gives -1 here and so an empty clip in which
  // nothing is drawn.
  gc->cliplim = PIXELPOS{Sat32(S64{dim.pw} - 1), Sat32(S64{dim.ph} - 1)};
  gc->status = GC_VIRTUAL;
  gc->transpflag = 0;
  gc->PixelSize = 1;
  gc->DrTool = STD_PEN;
  gc->PrintDir = 0;
  gc->fntattrib.Ftyp = 0;
  gc->fntattrib.Fptr = nullptr;
  gc->fntattrib.fntdir = 0;
  gc->fntattrib.zx = 1;
  gc->fntattrib.zy = 1;
  gc->fntattrib.dimension = 0;
  gc->fntattrib.dotflag = 0;
  return GR_OK;
}

ERRORCODE gr_SetClipArea(GRCONTEXTPTR gc, S32 x, S32 y, S32 width, S32 height) {
  ERRORCODE rc = GR_OK;
  S64 c1 = x;
  S64 c2 = S64{x} + width - 1;
  // Callers count y upwards from the bottom while rows count downwards. With ph = 100, y = 10 and
  // height = 20, r1 is 89 and r2 is 70, which the swap below turns into rows 70 to 89.
  S64 r1 = S64{gc->pixdim.ph} - 1 - y;
  S64 r2 = r1 - height + 1;
  // A negative width also arrives reversed: x = 10 with width -5 gives c2 = 4, hence columns 4 to
  // 10.
  if (c1 > c2) std::swap(c1, c2);
  if (r1 > r2) std::swap(r1, r2);
  // Each side is trimmed separately, so an area wholly off the surface ends up reversed and
  // therefore empty: columns -10 to -6 become 0 to -6.
  if (c1 < 0) {
    c1 = 0;
    rc = GR_WARN_OUTSIDE_CLIP;
  }
  if (c2 > S64{gc->pixdim.pw} - 1) {
    c2 = S64{gc->pixdim.pw} - 1;
    rc = GR_WARN_OUTSIDE_CLIP;
  }
  if (r1 < 0) {
    r1 = 0;
    rc = GR_WARN_OUTSIDE_CLIP;
  }
  if (r2 > S64{gc->pixdim.ph} - 1) {
    r2 = S64{gc->pixdim.ph} - 1;
    rc = GR_WARN_OUTSIDE_CLIP;
  }
  gc->cliporig = PIXELPOS{Sat32(c1), Sat32(r1)};
  gc->cliplim = PIXELPOS{Sat32(c2), Sat32(r2)};
  return rc;
}

// The pen has already moved when this runs; the warning only reports that it now lies outside the
// clip.
static ERRORCODE PenResult(GRCONTEXTPTR gc) {
  const Box clip{gc->cliporig.px, gc->cliporig.py, gc->cliplim.px, gc->cliplim.py};
  return clip.Contains(gc->cp.px, gc->cp.py) ? GR_OK : GR_WARN_OUTSIDE_CLIP;
}

ERRORCODE gr_SetAbsPenPos(GRCONTEXTPTR gc, S32 x, S32 y) {
  gc->cp.px = x;
  gc->cp.py = Sat32(S64{gc->pixdim.ph} - 1 - y);
  return PenResult(gc);
}

ERRORCODE gr_SetRelPenPos(GRCONTEXTPTR gc, S32 dx, S32 dy) {
  gc->cp.px = Sat32(S64{gc->cp.px} + dx);
  // Positive dy means upwards, which is towards smaller rows, hence the subtraction.
  gc->cp.py = Sat32(S64{gc->cp.py} - dy);
  return PenResult(gc);
}

ERRORCODE gr_GetLogicPosition(GRCONTEXTPTR gc, PIXELPOS* out) {
  out->px = gc->cp.px;
  // Inverse of the flip in gr_SetAbsPenPos; it returns the same y unless saturation took place.
  out->py = Sat32(S64{gc->pixdim.ph} - 1 - gc->cp.py);
  return GR_OK;
}

ERRORCODE gr_SetColorPalette(const U16* palette) {
  gl_pucPalette = palette;
  return GR_OK;
}

ERRORCODE gr_SetColor(GRCONTEXTPTR gc, S32 colour) {
  if (colour >= 0) {
    // The index is resolved now, so a later gr_SetColorPalette does not change a colour already
    // set. PaletteColour has no upper bound check, so the index must lie within the caller's
    // table.
    gc->colour = PaletteColour(colour);
  } else {
    // A negative value carries the colour itself, with the sign bit as the marker: the bits
    // 0x8000F800 give colour 0xF800.
    gc->colour = static_cast<U32>(colour) & 0x7FFFFFFFu;
  }
  return GR_OK;
}

GL_COLOUR gr_GetColor(GRCONTEXTPTR gc) { return gc->colour; }

ERRORCODE gr_SetPaletteEntry(void) { return GR_OK; }

ERRORCODE gr_SetGMode(GRCONTEXTPTR gc, UCHAR mode) {
  // The mode is stored even when the result is a warning. A value outside the four known modes
  // makes ApplyOp leave pixels unchanged.
  gc->mode = mode;
  return (mode == GR_MODE_XOR && gc->DrTool == BRUSH) ? GR_WARN_XOR_WITH_BRUSH : GR_OK;
}

ERRORCODE gr_SetDrawingTool(GRCONTEXTPTR gc, DRAWING_TOOL tool) {
  gc->DrTool = tool;
  return (tool == BRUSH && gc->mode == GR_MODE_XOR) ? GR_WARN_BRUSH_WITH_XOR : GR_OK;
}

ERRORCODE gr_SetPixelSize(GRCONTEXTPTR gc, SINT size) {
  // The brush reaches PixelSize - 1 pixels to each side, so the size must be at least 1; size 3
  // paints a 5 by 5 square.
  if (size <= 0) return GR_ERR_BRUSH_SIZE;
  gc->PixelSize = size;
  return GR_OK;
}

ERRORCODE gr_SetVideoGraphMode(GRCONTEXTPTR gc) {
  gc->status = GC_PHYSICAL;
  return GR_OK;
}

ERRORCODE gr_ResetVideoGraphMode(GRCONTEXTPTR gc) {
  gc->status = GC_VIRTUAL;
  return GR_OK;
}

ERRORCODE gr_SetTranspAttr(GRCONTEXTPTR gc, SINT flag, GL_COLOUR colourIndex) {
  gc->transpflag = flag;
  gc->bmpattrib.transpcolour = colourIndex;
  return GR_OK;
}

ERRORCODE gr_InitPattern(const U8* bytes, S32 family, PIXELDIM dim, S32 bytesPerPattern) {
  if (family < 0 || family >= GR_PATTERN_FAMILIES) return GR_ERR_TABLE_INDEX;
  // A context that already selected this family keeps its old data pointer, whereas
  // gf_CheckPattern reads the length from this table each time. Select the family again after
  // replacing it.
  PatternInfo[family] = GR_PATTERNINFO{bytes, dim.pw, dim.ph, bytesPerPattern};
  return GR_OK;
}

ERRORCODE gr_SetPatternType(GRCONTEXTPTR gc, PTTRNTYPE family) {
  if (family >= GR_PATTERN_FAMILIES) return GR_ERR_TABLE_INDEX;
  gc->ptrnattrib.type = family;
  // Choosing a family resets index, zoom and position, so call this before gr_SetPatternIndex and
  // gr_SetPatternZoom.
  gc->ptrnattrib.index = 0;
  gc->ptrnattrib.ptr = PatternInfo[family].ptr;
  gc->ptrnattrib.zx = 1;
  gc->ptrnattrib.zy = 1;
  RestartLinePattern(gc);
  return GR_OK;
}

ERRORCODE gr_SetPatternIndex(GRCONTEXTPTR gc, PTTRNTABLENDX n) {
  if (gc->ptrnattrib.type >= GR_PATTERN_FAMILIES) return GR_ERR_TABLE_INDEX;
  gc->ptrnattrib.index = n;
  gc->ptrnattrib.ptr = PatternAddress(PatternInfo[gc->ptrnattrib.type], n);
  // The zoom goes back to 1 here as well, so a zoom has to be set after the index.
  gc->ptrnattrib.zx = 1;
  gc->ptrnattrib.zy = 1;
  RestartLinePattern(gc);
  return GR_OK;
}

ERRORCODE gr_SetPatternStatus(GRCONTEXTPTR gc, BOOL on) {
  gc->ptrnattrib.status = on;
  RestartLinePattern(gc);
  return GR_OK;
}

ERRORCODE gr_SetPatternZoom(GRCONTEXTPTR gc, U8 zx, U8 zy) {
  gc->ptrnattrib.zx = zx;
  gc->ptrnattrib.zy = zy;
  // Only the repeat counters restart; the current byte and bit stay where they are.
  gc->ptrnattrib.zxcounter = 0;
  gc->ptrnattrib.zycounter = 0;
  return GR_OK;
}

ERRORCODE gr_ResetPattern(GRCONTEXTPTR gc) {
  RestartLinePattern(gc);
  return GR_OK;
}

ERRORCODE gr_InitBitmap(GRCONTEXTPTR gc, const U8* images, S32 set, PIXELDIM dim, S32 bytesPerImage) {
  if (set < 0 || set >= GR_BITMAP_SETS) return GR_ERR_TABLE_INDEX;
  // Bytes per image row, so 32 bytes over 16 rows give 2. A height of 0 yields 0 instead of a
  // division by zero.
  const S32 perRow = dim.ph > 0 ? bytesPerImage / dim.ph : 0;
  BitmapInfo[set] = GR_BITMAPINFO{images, dim.pw, dim.ph, bytesPerImage, perRow};
  // Registering a set also selects it in this context; other contexts keep their own selection.
  gc->bmpattrib.type = static_cast<BMAPTYPE>(set);
  gc->bmpattrib.index = 0;
  gc->bmpattrib.bmpdir = 0;
  gc->bmpattrib.zx = 1;
  gc->bmpattrib.zy = 1;
  return GR_OK;
}

ERRORCODE gr_SetBitmapZoom(GRCONTEXTPTR gc, ZOOMFACTOR zx, ZOOMFACTOR zy) {
  gc->bmpattrib.zx = zx;
  gc->bmpattrib.zy = zy;
  return GR_OK;
}

ERRORCODE gr_SetBitmapDirection(GRCONTEXTPTR gc, PRINTDIR direction) {
  gc->bmpattrib.bmpdir = direction;
  return GR_OK;
}

ERRORCODE gr_AddFont(FONT* font, FONTINDEX slot) {
  if (slot < 0 || slot >= GR_FONT_SLOTS) return GR_ERR_FONT_SLOT;
  FontsRack[slot] = font;
  return GR_OK;
}

ERRORCODE gr_SetFontType(GRCONTEXTPTR gc, FONTINDEX slot) {
  if (slot < 0 || slot >= GR_FONT_SLOTS) return GR_ERR_FONT_SLOT;
  gc->fntattrib.Ftyp = slot;
  // The pointer is taken from the rack at this moment, so a font added to the slot later is seen
  // only after selecting it again. An empty slot stores null and still returns GR_OK.
  gc->fntattrib.Fptr = FontsRack[slot];
  return GR_OK;
}

ERRORCODE gr_SetFontZoom(GRCONTEXTPTR gc, ZOOMFACTOR zx, ZOOMFACTOR zy) {
  gc->fntattrib.zx = zx;
  gc->fntattrib.zy = zy;
  return GR_OK;
}

ERRORCODE gr_SetFontDirection(GRCONTEXTPTR gc, PRINTDIR direction) {
  gc->fntattrib.fntdir = direction;
  return GR_OK;
}

ERRORCODE gr_SetPrintingDirection(GRCONTEXTPTR gc, U32 degrees) {
  // The argument is unsigned, so a negative angle wraps to a huge value and is refused too.
  if (degrees >= 360) return GR_ERR_PRINT_DIR;
  gc->PrintDir = static_cast<SINT>(degrees);
  return GR_OK;
}

// An empty or invalid slot measures 0 rather than being dereferenced.
static const FONT* SlotFont(FONTINDEX slot) {
  if (slot < 0 || slot >= GR_FONT_SLOTS) return nullptr;
  return FontsRack[slot];
}

S32 gr_GetFontWidth(FONTINDEX slot) {
  const FONT* f = SlotFont(slot);
  return f ? f->PixWidth : 0;
}

S32 gr_GetFontHeight(FONTINDEX slot) {
  const FONT* f = SlotFont(slot);
  return f ? f->PixHeight : 0;
}

S32 gr_GetFontDescender(FONTINDEX slot) {
  const FONT* f = SlotFont(slot);
  return f ? f->Descender : 0;
}

// There is no clip or pattern test here; the caller must pass a pixel that lies on the surface.
void gf_PutPixel(GRCONTEXTPTR gc, S32 x, S32 row) { PutPixelColour(gc, x, row, gc->colour); }

U16 gf_GetPixel(GRCONTEXTPTR gc, S32 x, S32 row) {
  const U32 w =
      gc->vsptr[static_cast<size_t>(row) * static_cast<size_t>(gc->scrdim.rowsize) + static_cast<size_t>(x >> 1)];
  // Even columns sit in the low half and odd ones in the high half: column 5 is the upper half of
  // word 2.
  return static_cast<U16>((x & 1) ? (w >> 16) : (w & 0xFFFFu));
}

void gf_SetBit(U32* word, U32 shift, GL_COLOUR colour, UCHAR mode) {
  // Only the two pixel halves exist; any other shift changes nothing.
  if (shift != 0 && shift != 16) return;
  ApplyOp(word, shift, colour, mode);
}
