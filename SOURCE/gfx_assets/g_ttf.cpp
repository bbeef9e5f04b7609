// TrueType text: FreeType renders glyphs through its caches; every glyph drawn
// is kept in a list of its own, because the cache manager is held small.
#include "gfx_assets/g_ttf.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx_assets/g_image.h"
#include "g_surface_inl.h"
#include "runtime/h_memory.h"
#include "LSVC/l_utils.h"

namespace {

// The face id handed to the caches.
struct TFont {
  // Set to NULL at start-up, because the font is opened from memory and has no path.
  const char *filepathname;
  int face_index;
  int cmap_index;
  int num_indices;
};

// Coverage bitmap of a list node, one byte per pixel, rows from the top. The buffer is a separate
// allocation owned by the node, so both must be freed together.
struct grBitmap {
  int rows;
  int width;
  int pitch;
  unsigned char *buffer;
};

// One rendered (character, height) pair.
struct ST {
  int ch;
  U32 height;  // the text height asked for, not the pixel size
  int top;     // rows above the baseline
  // Next older node; new glyphs go in at the head.
  ST *i_list;
  grBitmap bit3;
};

FT_Library s_FontLibrary = nullptr;
FT_Face s_FontFace = nullptr;
FTC_Manager s_ftc_Manager = nullptr;
FTC_SBitCache s_sbits_cache = nullptr;
FTC_CMapCache s_cmap_cache = nullptr;
// Its address is the face id the caches compare, so it must stay the same object for as long as
// they live.
TFont s_font{};
// The size shared by all cached lookups. Set it with vSetSize before calling eLookup or nAdvance,
// which read it without checking that it matches the height they are given.
FTC_ImageTypeRec s_current_font{};
FT_Error s_fterror = 0;
// Grows by one node per new character and height drawn, and shrinks only through
// G_TRUETYPE_vRemoveList.
ST *s_listCacheBuffer = nullptr;
// Set last in G_TRUETYPE_bInit, so a TRUE value means the face, the manager and both caches exist.
bool s_bReady = false;

// A glyph as drawn: coverage rows from the top.
struct GLYPH {
  int rows = 0, width = 0, pitch = 0, top = 0;
  // Borrowed, never freed through this struct: it points into a list node, a FreeType buffer or
  // the caller's scratch.
  const U8 *buffer = nullptr;
};

// Scales a text height to a pixel size by 60/44, rounding down: 44 gives 60 and 20 gives 27. The
// 64-bit product keeps large heights from wrapping.
U32 u32PixelSize(U32 u32Height) { return static_cast<U32>(static_cast<U64>(u32Height) * 60u / 44u); }
// Gap after a glyph: 1 pixel below height 64, 2 from 64 to 127, and so on.
S64 nSpacing(U32 u32Height) { return u32Height / 64u + 1u; }

void vSetSize(U32 u32Height) {
  const U32 px = std::min<U32>(u32PixelSize(u32Height), 0xFFFFu);
  s_current_font.width = px;
  s_current_font.height = px;
}

// A linear search by character and text height. A hit avoids FreeType altogether.
ST *pFind(U8 ch, U32 u32Height) {
  for (ST *p = s_listCacheBuffer; p != nullptr; p = p->i_list) {
    if (p->ch == ch && p->height == u32Height && p->bit3.buffer != nullptr) return p;
  }
  return nullptr;
}

// Keeps a copy of the glyph at the head of the list; NULL when there is no room.
ST *pAdd(U8 ch, U32 u32Height, const GLYPH &g) {
  const U64 bytes = static_cast<U64>(g.rows) * static_cast<U64>(g.pitch);
  // The 64-bit size is checked before it is narrowed for the allocation; an empty glyph is refused
  // as well.
  if (bytes == 0 || bytes > H_MEMORY_LARGEST) return nullptr;
  ST *node = static_cast<ST *>(H_MEMORY_pvMallocNoWait(sizeof(ST)));
  if (node == nullptr) return nullptr;
  unsigned char *copy = static_cast<unsigned char *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(bytes)));
  if (copy == nullptr) {
    // The node is not linked yet, so it has to be released here or it would be lost.
    H_MEMORY_vFree(node);
    return nullptr;
  }
  std::memcpy(copy, g.buffer, static_cast<size_t>(bytes));
  *node = ST{ch, u32Height, g.top, s_listCacheBuffer, grBitmap{g.rows, g.width, g.pitch, copy}};
  s_listCacheBuffer = node;
  return node;
}

// What a caller does with the pen: SKIP leaves it in place, EMPTY moves it by the spacing, GLYPH
// by the width plus the spacing.
enum class LOOKUP { SKIP, EMPTY, GLYPH };

// The small-bitmap cache holds glyphs of at most 255 rows and 127 bytes a row
// and leaves larger ones empty; those are rendered directly at the cache's size,
// so that large text is not silently blank.
bool bLoadLarge(FT_UInt index, GLYPH &g) {
  FTC_ScalerRec scaler{};
  scaler.face_id = &s_font;
  scaler.width = s_current_font.width;
  scaler.height = s_current_font.height;
  // Marks width and height as whole pixels; otherwise they would be read as 1/64 points with a
  // resolution.
  scaler.pixel = 1;
  FT_Size size = nullptr;
  if (FTC_Manager_LookupSize(s_ftc_Manager, &scaler, &size) != 0 || size == nullptr) return false;
  // Renders into the face's single glyph slot, which the next load overwrites. That is why eLookup
  // copies the result before returning.
  s_fterror = FT_Load_Glyph(size->face, index, FT_LOAD_RENDER);
  if (s_fterror != 0) return false;
  const FT_GlyphSlot slot = size->face->glyph;
  const FT_Bitmap &bm = slot->bitmap;
  // The copying and drawing code assumes rows from the top with one byte per pixel, so a negative
  // or too small pitch and other pixel modes are turned away.
  if (bm.buffer == nullptr || bm.width == 0 || bm.rows == 0 || bm.pitch < static_cast<int>(bm.width) ||
      bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
    return false;
  }
  g = GLYPH{static_cast<int>(bm.rows), static_cast<int>(bm.width), bm.pitch, slot->bitmap_top, bm.buffer};
  return true;
}

// The glyph of one character (not a space) at the current size. bPut: the
// drawing path, which renders the slot and adds what it took from the caches to
// the list. The returned coverage stays valid until the next lookup (scratch
// holds the copy when the list could not take it).
LOOKUP eLookup(U8 ch, U32 u32Height, bool bPut, GLYPH &g, std::vector<U8> &scratch) {
  if (const ST *node = pFind(ch, u32Height)) {
    g = GLYPH{node->bit3.rows, node->bit3.width, node->bit3.pitch, node->top, node->bit3.buffer};
    return LOOKUP::GLYPH;
  }
  // The active character map is looked up each time, which is how G_TRUETYPE_vSelectFontSet takes
  // effect on later cache lookups.
  const int cmap = s_FontFace->charmap ? FT_Get_Charmap_Index(s_FontFace->charmap) : 0;
  const FT_UInt index = FTC_CMapCache_Lookup(s_cmap_cache, &s_font, cmap, ch);
  // Glyph index 0 means the font has no glyph for this character.
  if (index == 0) return LOOKUP::SKIP;
  if (bPut && s_FontFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    s_fterror = FT_Render_Glyph(s_FontFace->glyph, FT_RENDER_MODE_NORMAL);
    if (s_fterror != 0) return LOOKUP::SKIP;
  }
  FTC_SBit sbit = nullptr;
  // No cache node is requested, so nothing pins the bitmap and a later cache call may discard it.
  // The coverage is therefore copied below, into the list or into scratch.
  s_fterror = FTC_SBitCache_Lookup(s_sbits_cache, &s_current_font, index, &sbit, nullptr);
  if (s_fterror != 0 || sbit == nullptr) return LOOKUP::SKIP;
  if (sbit->buffer != nullptr && sbit->width != 0 && sbit->height != 0 && sbit->pitch >= sbit->width) {
    g = GLYPH{sbit->height, sbit->width, sbit->pitch, sbit->top, sbit->buffer};
  } else if (!bLoadLarge(index, g)) {
    return LOOKUP::EMPTY;
  }
  if (bPut) {
    // When the list takes the glyph, g is pointed at the node's copy; when it cannot, the code
    // falls through to scratch and the glyph is still drawn.
    if (const ST *node = pAdd(ch, u32Height, g)) {
      g.buffer = node->bit3.buffer;
      return LOOKUP::GLYPH;
    }
  }
  const size_t bytes = static_cast<size_t>(g.rows) * static_cast<size_t>(g.pitch);
  scratch.assign(g.buffer, g.buffer + bytes);
  g.buffer = scratch.data();
  return LOOKUP::GLYPH;
}

// Advance of one character; -1 when it is skipped.
S64 nAdvance(U8 ch, U32 u32Height) {
  // A space has no lookup and advances by half the text height, as in the drawing loops.
  if (ch == ' ') return u32Height / 2u;
  GLYPH g;
  std::vector<U8> scratch;
  // Measuring passes bPut as false, so it uses glyphs already in the list but adds none.
  switch (eLookup(ch, u32Height, false, g, scratch)) {
    case LOOKUP::SKIP:
      return -1;
    case LOOKUP::EMPTY:
      return nSpacing(u32Height);
    default:
      return g.width + nSpacing(u32Height);
  }
}

bool bUsable(const char *pText) { return s_bReady && pText != nullptr; }

// The fixed-width advance of a character: digits take that of "0".
S64 nFixedAdvance(U8 ch, U32 u32Height, S64 nZero) {
  if (ch >= '0' && ch <= '9') return nZero;
  const S64 n = nAdvance(ch, u32Height);
  return n < 0 ? 0 : n;
}

}  // namespace

// The manager calls this when it needs the face. The single open face is handed over whatever id
// is asked for.
FT_Error face_requester(FTC_FaceID, FT_Library, FT_Pointer, FT_Face *aface) {
  *aface = s_FontFace;
  return 0;
}

BOOLEAN G_TRUETYPE_bInit() {
  // Repeated calls after a success do nothing, so the caches are not created twice.
  if (s_bReady) return TRUE;
  s_fterror = FT_Init_FreeType(&s_FontLibrary);
  if (s_fterror != 0) {
    log_me("TrueType: FreeType does not start (%d)", s_fterror);
    return FALSE;
  }
  // FreeType reads from this memory without copying it, so the font data must outlive the face.
  // The u32MaxWidth field is passed as the length in bytes.
  s_fterror = FT_New_Memory_Face(s_FontLibrary, ArialNarrow_Bold_VCcoding.pu8TTFdata,
                                 static_cast<FT_Long>(ArialNarrow_Bold_VCcoding.u32MaxWidth), 0, &s_FontFace);
  // One face, the default number of sizes and 1024 bytes of cache. Each later step runs only if
  // the one before succeeded, so s_fterror keeps the first error for the log.
  if (s_fterror == 0) s_fterror = FTC_Manager_New(s_FontLibrary, 1, 0, 1024, face_requester, nullptr, &s_ftc_Manager);
  if (s_fterror == 0) s_fterror = FTC_SBitCache_New(s_ftc_Manager, &s_sbits_cache);
  if (s_fterror == 0) s_fterror = FTC_CMapCache_New(s_ftc_Manager, &s_cmap_cache);
  if (s_fterror != 0) {
    log_me("TrueType: the font does not open (%d)", s_fterror);
    return FALSE;
  }
  s_font = TFont{nullptr, 0, s_FontFace->charmap ? FT_Get_Charmap_Index(s_FontFace->charmap) : 0,
                 static_cast<int>(s_FontFace->num_glyphs)};
  s_current_font.face_id = &s_font;
  s_current_font.width = 15;
  s_current_font.height = 15;
  s_current_font.flags = FT_LOAD_RENDER;
  s_bReady = true;
  return TRUE;
}

void G_TRUETYPE_vSelectFontSet(int nSelectSet) {
  if (s_FontFace == nullptr || s_FontFace->num_charmaps != 3) return;
  // Values 0 and 1 select that map and any other value selects map 2; the test above guarantees
  // that three exist.
  const int n = (nSelectSet == 0 || nSelectSet == 1) ? nSelectSet : 2;
  FT_Set_Charmap(s_FontFace, s_FontFace->charmaps[n]);
}

void G_TRUETYPE_vRemoveList() {
  while (s_listCacheBuffer != nullptr) {
    // The link is read before the node holding it is freed.
    ST *next = s_listCacheBuffer->i_list;
    H_MEMORY_vFree(s_listCacheBuffer->bit3.buffer);
    H_MEMORY_vFree(s_listCacheBuffer);
    s_listCacheBuffer = next;
  }
}

U32 G_TRUETYPE_u32GlyphListLength() {
  U32 n = 0;
  for (const ST *p = s_listCacheBuffer; p != nullptr; p = p->i_list) ++n;
  return n;
}

// Draws with the anchor on the baseline at the left edge of the text. The limit is the surface's
// buffer, not the window clip, and the last parameter is unused.
void G_TRUETYPE_vPut(BITMAP *pBmp, char *pText, POINT *pAnchor, COLOR colorText, U32 u32Height, U32) {
  if (!bUsable(pText) || pBmp == nullptr || pAnchor == nullptr) return;
  vSetSize(u32Height);
  S64 pen = pAnchor->x;
  const S64 ay = pAnchor->y;
  std::vector<U8> scratch;
  for (const U8 *p = reinterpret_cast<const U8 *>(pText); *p != 0; ++p) {
    if (*p == ' ') {
      pen += u32Height / 2u;
      continue;
    }
    GLYPH g;
    const LOOKUP e = eLookup(*p, u32Height, true, g, scratch);
    if (e == LOOKUP::SKIP) continue;
    if (e == LOOKUP::EMPTY) {
      pen += nSpacing(u32Height);
      continue;
    }
    // A glyph reaching the screen's top row ends the text.
    if (ay + g.top >= static_cast<S64>(G_SCREEN_HEIGHT)) break;
    for (int r = 0; r < g.rows; ++r) {
      // Logical y grows upwards, so r = 0 is the glyph's lowest row. With ay = 100, top = 10 and
      // 12 rows, drawing runs from y = 98, two below the baseline, to 109.
      const S64 y = ay + g.top - g.rows + r;
      // Coverage is stored from the top, so the rows are read in reverse.
      const U8 *row = g.buffer + static_cast<ptrdiff_t>(g.rows - 1 - r) * g.pitch;
      for (int c = 0; c < g.width; ++c) {
        const U8 v = row[c];
        // Coverage under 48 is dropped, 48 to 208 is blended with the surface, and anything above
        // is written as solid colour.
        if (v < 48) continue;
        const S64 x = pen + c;
        if (!G_SURFACE_bInBuffer(pBmp, x, y)) continue;
        COLOR *px = G_SURFACE_pAt(pBmp, x, y);
        *px = v > 208 ? colorText : G_COLOR_colorBlendSourceExact(colorText, *px, v);
      }
    }
    pen += g.width + nSpacing(u32Height);
  }
}

U32 G_TRUETYPE_u32GetWidth(char *pText, U32 u32Height, U32) {
  if (!bUsable(pText)) return 0;
  vSetSize(u32Height);
  S64 w = 0;
  // Skipped characters report -1 and must count as 0 here, or they would shorten the text.
  for (const U8 *p = reinterpret_cast<const U8 *>(pText); *p != 0; ++p) w += std::max<S64>(nAdvance(*p, u32Height), 0);
  // Summed in 64 bits and held at the largest U32 instead of wrapping.
  return static_cast<U32>(std::min<S64>(w, 0xFFFFFFFF));
}

U32 G_TRUETYPE_u32GetWidthNumWidthFixed(char *pText, U32 u32Height, U32) {
  if (!bUsable(pText)) return 0;
  vSetSize(u32Height);
  // Measured once and given to each digit, so a number keeps its width while its digits change.
  const S64 nZero = std::max<S64>(nAdvance('0', u32Height), 0);
  S64 w = 0;
  for (const U8 *p = reinterpret_cast<const U8 *>(pText); *p != 0; ++p) w += nFixedAdvance(*p, u32Height, nZero);
  return static_cast<U32>(std::min<S64>(w, 0xFFFFFFFF));
}

void G_TRUETYPE_vPutNumWidthFixed(BITMAP *pBmp, char *pText, POINT *pAnchor, COLOR colorText, U32 u32Height,
                                  U32 u32FontStyle) {
  if (!bUsable(pText) || pBmp == nullptr || pAnchor == nullptr) return;
  vSetSize(u32Height);
  const S64 nZero = std::max<S64>(nAdvance('0', u32Height), 0);
  // A copy, so the caller's anchor does not move.
  POINT pen = *pAnchor;
  for (const U8 *p = reinterpret_cast<const U8 *>(pText); *p != 0; ++p) {
    char one[2] = {static_cast<char>(*p), 0};
    // G_TRUETYPE_vPut advances a pen of its own, so the position must be moved on here. A digit
    // narrower than "0" sits at the left of its cell.
    G_TRUETYPE_vPut(pBmp, one, &pen, colorText, u32Height, u32FontStyle);
    pen.x = static_cast<S32>(pen.x + nFixedAdvance(*p, u32Height, nZero));
  }
}

// Draws the text upright into a temporary image of plain entries, coverage as alpha, and lets
// G_IMAGE32_vPutRotated turn and blend it.
void G_TRUETYPE_vPutRotated(BITMAP *pBmp, char *pText, const POINT *pptAnchor, const POINT *pptRotateCenter,
                            double dRotateAngle, COLOR colorText, U32 u32Height, U32 u32FontStyle) {
  if (!bUsable(pText) || pBmp == nullptr || pptAnchor == nullptr || pptRotateCenter == nullptr) return;
  // The work area is sized from the text itself.
  const U64 W = static_cast<U64>(G_TRUETYPE_u32GetWidth(pText, u32Height, u32FontStyle)) + 32u;
  // The baseline lies on row 32 of the image, which leaves 32 rows below it for descenders.
  const U64 H = static_cast<U64>(u32Height) + 34u;
  const U64 bytes = W * H * 4u;
  if (bytes > H_MEMORY_LARGEST) {
    log_me("TrueType: rotated text of %llu by %llu pixels is too large; not drawn", static_cast<unsigned long long>(W),
           static_cast<unsigned long long>(H));
    return;
  }
  U8 *image = static_cast<U8 *>(H_MEMORY_pvMalloc(static_cast<U32>(bytes)));
  if (image == nullptr) return;
  // Zero alpha makes untouched entries transparent to the rotation.
  std::memset(image, 0, static_cast<size_t>(bytes));
  vSetSize(u32Height);
  // Widens the 5, 6 and 5 bit channels to 8 bits by shifting, so full red becomes 248. The
  // rotation shifts the same amounts back out.
  const U8 r8 = static_cast<U8>((colorText >> 11) << 3);
  const U8 g8 = static_cast<U8>(((colorText >> 5) & 63) << 2);
  const U8 b8 = static_cast<U8>((colorText & 31) << 3);
  S64 pen = 0;
  std::vector<U8> scratch;
  for (const U8 *p = reinterpret_cast<const U8 *>(pText); *p != 0; ++p) {
    if (*p == ' ') {
      pen += u32Height / 2u;
      continue;
    }
    GLYPH g;
    const LOOKUP e = eLookup(*p, u32Height, false, g, scratch);
    if (e == LOOKUP::SKIP) continue;
    if (e == LOOKUP::EMPTY) {
      pen += nSpacing(u32Height);
      continue;
    }
    for (int r = 0; r < g.rows; ++r) {
      // Same layout as in G_TRUETYPE_vPut with the baseline at 32: top = 10 and 12 rows start at
      // row 30. Rows outside the image are dropped by the next test.
      const S64 y = 32 + g.top - g.rows + r;
      if (y < 0 || y >= static_cast<S64>(H)) continue;
      const U8 *row = g.buffer + static_cast<ptrdiff_t>(g.rows - 1 - r) * g.pitch;
      for (int c = 0; c < g.width; ++c) {
        const S64 x = pen + c;
        if (row[c] == 0 || x < 0 || x >= static_cast<S64>(W)) continue;
        U8 *entry = image + 4 * (static_cast<U64>(y) * W + static_cast<U64>(x));
        entry[0] = r8, entry[1] = g8, entry[2] = b8, entry[3] = row[c];
      }
    }
    pen += g.width + nSpacing(u32Height);
  }
  const IMAGE32 text{image, nullptr, static_cast<S32>(W), static_cast<S32>(H), 0, static_cast<U32>(bytes)};
  // Moves the centre by the baseline offset, so that callers give it relative to the baseline and
  // not to the image's bottom row.
  const POINT centre{pptRotateCenter->x, pptRotateCenter->y + 32};
  G_IMAGE32_vPutRotated(pBmp, &text, pptAnchor, &centre, dRotateAngle);
  // The IMAGE32 above only borrows these pixels, so they are freed after the drawing.
  H_MEMORY_vFree(image);
}

// Works without the caches and the glyph list. Glyphs are laid out as coverage in plane A, an
// outline is derived from them into plane B, and both are then merged onto the surface.
void G_TRUETYPE_vPutOutlined(BITMAP *pBmp, char *pText, POINT *pAnchor, COLOR colorText, U32 u32HeightFont, U32,
                             COLOR colorOutline) {
  if (!bUsable(pText) || pBmp == nullptr || pAnchor == nullptr) return;
  constexpr S64 PW = G_SCREEN_WIDTH, PH = G_SCREEN_HEIGHT;
  const S64 h = std::min<U32>(u32HeightFont, 0xFFFFu);
  // A size of its own, so that the caches' sizes keep their metrics.
  FT_Size size = nullptr;
  if (FT_New_Size(s_FontFace, &size) != 0) return;
  // Sizes set on the face apply to its active size, so the new one must be active before the calls
  // below.
  FT_Activate_Size(size);
  s_fterror = FT_Set_Char_Size(s_FontFace, 0, h * 64, 800, 480);
  if (s_fterror == 0)
    s_fterror = FT_Set_Pixel_Sizes(s_FontFace, u32PixelSize(static_cast<U32>(h)), u32PixelSize(static_cast<U32>(h)));
  U8 *planeA = static_cast<U8 *>(H_MEMORY_pvMalloc(PW * PH));
  U8 *planeB = static_cast<U8 *>(H_MEMORY_pvMalloc(PW * PH));
  if (s_fterror != 0 || planeA == nullptr || planeB == nullptr) {
    H_MEMORY_vFree(planeA);
    H_MEMORY_vFree(planeB);
    FT_Done_Size(size);
    return;
  }
  std::memset(planeA, 0, PW * PH);
  std::memset(planeB, 0, PW * PH);

  // Layout into plane A, rows counted upwards; stops where the plane ends.
  S64 pen = 0, rowsUsed = 0;
  for (const U8 *p = reinterpret_cast<const U8 *>(pText); *p != 0; ++p) {
    if (*p == ' ') {
      pen += h / 2;
      continue;
    }
    // An unmapped character yields index 0, which loads the font's missing-glyph shape; the cached
    // path skips such characters instead.
    const FT_UInt index = FT_Get_Char_Index(s_FontFace, *p);
    if (FT_Load_Glyph(s_FontFace, index, FT_LOAD_RENDER) != 0) continue;
    FT_GlyphSlot slot = s_FontFace->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap &bm = slot->bitmap;
    const S64 rows = bm.rows, width = bm.width;
    // Metrics are in 1/64 pixel. A glyph 12 pixels high that rises 10 above the baseline has base
    // = h - 2; its lowest row becomes h, and the final loop maps that to two below the anchor.
    const S64 base = slot->metrics.height == slot->metrics.horiBearingY
                         ? h
                         : h - (slot->metrics.height - slot->metrics.horiBearingY) / 64;
    if (base + rows > PH - 1) break;
    if (pen + 2 + width + 2 > PW) break;  // also the columns must stay inside the plane
    for (S64 k = 0; k < rows; ++k) {
      const S64 row = base + 2 + k;
      // Still needed after the height test above: base + rows may equal PH - 1, which puts the
      // last row at PH, one past the plane.
      if (row < 0 || row >= PH) continue;
      const U8 *src = bm.buffer + (rows - 1 - k) * static_cast<S64>(bm.pitch);
      // Two columns stay free on the left, giving the outline room before the first glyph.
      for (S64 c = 0; c < width; ++c) planeA[row * PW + pen + 2 + c] = src[c];
      rowsUsed = std::max(rowsUsed, row + 1);
    }
    pen += h / 64 + width + 2;
  }
  FT_Done_Size(size);
  const S64 colsUsed = std::min(pen + 4, PW);
  const S64 outlineRows = std::min(2 * h + 4, PH);
  // The outline may reach above the glyphs and a glyph above the outline rows, so the merge covers
  // whichever is taller.
  rowsUsed = std::max(rowsUsed, outlineRows);

  // Plane B: the distance-weighted outline around the glyphs.
  for (S64 y = 0; y < outlineRows; ++y) {
    for (S64 x = 0; x < colsUsed; ++x) {
      if (planeA[y * PW + x] != 0) continue;
      // Any start value of 512 or more means no outline, as the test after the search shows.
      S64 d = 32767;
      for (S64 dy = -2; dy <= 2; ++dy) {
        for (S64 dx = -2; dx <= 2; ++dx) {
          const S64 yy = y + dy, xx = x + dx;
          if (yy < 0 || yy >= outlineRows || xx < 0 || xx >= colsUsed) continue;
          const S64 a = planeA[yy * PW + xx];
          if (a == 0) continue;
          // Distance in 1/256 pixel plus the coverage the neighbour lacks. A solid neighbour
          // beside the pixel gives 256 and full outline; a solid diagonal one gives 362 and 511 -
          // 362 = 149; one two pixels away gives 512 and adds nothing.
          d = std::min(d, (255 - a) + static_cast<S64>(std::sqrt(static_cast<double>((dx * dx + dy * dy) * 65536))));
        }
      }
      if (d < 512) planeB[y * PW + x] = static_cast<U8>(d < 257 ? 255 : 511 - d);
    }
  }

  for (S64 y = 0; y < rowsUsed; ++y) {
    for (S64 x = 0; x < colsUsed; ++x) {
      const U8 a = planeA[y * PW + x], b = planeB[y * PW + x];
      if (a == 0 && b == 0) continue;
      // Undoes the layout offsets: column 2 falls on the anchor's x and row h + 2, the baseline,
      // on its y.
      const S64 sx = pAnchor->x + x - 2, sy = pAnchor->y + y - h - 2;
      // Has to come before the surface pixel is read for the outline blend.
      if (!G_SURFACE_bInClip(pBmp, sx, sy)) continue;
      COLOR c;
      if (a > 240) {
        c = colorText;
      } else if (a > 0) {
        // A partly covered glyph pixel mixes text and outline colour without the background, so no
        // background shows between letter and outline.
        c = G_COLOR_colorBlendSourceExact(colorText, colorOutline, a);
      } else {
        c = G_COLOR_colorBlendSourceExact(colorOutline, *G_SURFACE_pAt(pBmp, sx, sy), b);
      }
      G_PIXEL_vPut(pBmp, static_cast<PIXEL>(sx), static_cast<PIXEL>(sy), c);
    }
  }
  H_MEMORY_vFree(planeA);
  H_MEMORY_vFree(planeB);
}
