// Bitmap-font text through a graphics context: zoom, quarter-turn directions
// and slanted baselines.
#include "gr_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace grlib;

namespace {

constexpr double kDegToRad = 0.017453292519944003;
constexpr double kRadToDeg = 57.29577951308;

U32 ReadLE32(const U8* p) {
  return static_cast<U32>(p[0]) | (static_cast<U32>(p[1]) << 8) | (static_cast<U32>(p[2]) << 16) |
         (static_cast<U32>(p[3]) << 24);
}

// The table opens with four-byte little-endian offsets from TablePtr, one per code from FirstChar
// up: with FirstChar 32, code 65 reads entry 33 at byte 132. Callers must have tested TablePtr for
// null.
const U8* GlyphRecord(const FONT* font, U8 code) {
  const U32 entry = static_cast<U8>(code - font->FirstChar);
  return font->TablePtr + ReadLE32(font->TablePtr + 4 * entry);
}

// Paints one glyph; placement by the font direction, the pen at (px, py).
ERRORCODE PaintGlyph(GR_CONTEXT* gc, const FONT* font, const U8* rec, S64 w, S64 zx, S64 zy) {
  const Box clip = ClipBox(gc);
  const S64 h = font->PixHeight;
  const S64 px = gc->cp.px, py = gc->cp.py;
  const int dir = gc->fntattrib.fntdir;
  const U32 ink = gc->colour;
  const U32 paper = PaletteColour(0);
  bool outside = false;
  for (S64 r = 0; r < h; ++r) {
    // A record is the width byte followed by RowSize bytes per row, low bit first. The first row
    // lies at the pen; in direction 0 the later ones go up the screen from there.
    const U8* bits = rec + 1 + r * font->RowSize;
    for (S64 k = 0; k < w; ++k) {
      const bool set = (bits[k / 8] >> (k % 8)) & 1;
      if (!set && gc->transpflag != 0) continue;
      const U32 colour = set ? ink : paper;
      for (S64 b = 0; b < zy; ++b) {
        for (S64 a = 0; a < zx; ++a) {
          S64 col, row;
          // zx stretches along the writing direction and zy across it, in each case. Case 2 writes
          // up the screen and case 3 down. Direction 1 shares the default placement and differs
          // only in how gf_PrintChar moves the pen.
          switch (dir) {
            case 2:
              col = px - (r * zy + b);
              row = py - (k * zx + a);
              break;
            case 3:
              col = px + (r * zy + b);
              row = py + (k * zx + a);
              break;
            default:
              col = px + k * zx + a;
              row = py - (r * zy + b);
              break;
          }
          // Clear bits skipped for transpflag never get here, so they cannot raise the warning.
          if (!clip.Contains(col, row)) {
            outside = true;
            continue;
          }
          PutPixelColour(gc, col, row, colour);
        }
      }
    }
  }
  return outside ? GR_WARN_OUTSIDE_CLIP : GR_OK;
}

}  // namespace

// Finds the pen step that makes two character boxes of W by H touch along a slanted baseline. A
// ray at this angle leaves the box by a vertical side, which gives a full W across, or by the top
// or bottom, which gives a full H. With width 8, height 16 and zoom 1, 45 degrees gives (8, 8) and
// 80 degrees gives (3, 16). dy counts upwards.
void gf_ComputeNewCurPosInHorMode(S32 degrees, S32 width, S32 height, S32 zx, S32 zy, S32* dx, S32* dy) {
  const double W = static_cast<double>(S64{width} * zx);
  const double H = static_cast<double>(S64{height} * zy);
  // The remainder keeps the sign of degrees, so -45 becomes 315.
  S32 a = degrees % 360;
  if (a < 0) a += 360;
  // Upright baselines leave before the tangent is used, as it grows without bound there.
  if (a == 90 || a == 270) {
    *dx = 0;
    *dy = Sat32(TruncSat64(a == 90 ? H : -H));
    return;
  }
  const double rad = a * kDegToRad;
  const double c = std::cos(rad), s = std::sin(rad);
  const double t = std::fabs(std::tan(rad));
  // The angle of the box's diagonal. A W of 0 sets it to 90, above each fromAxis that gets this
  // far, so both steps come out as 0.
  const double boundary = W > 0 ? std::atan(H / W) * kRadToDeg : 90.0;
  // Angle from the horizontal axis, 0 to 90, and its quadrant.
  const int quadrant = a / 90;  // 0: 0-89, 1: 90-179, 2: 180-269, 3: 270-359
  double fromAxis = 0;
  switch (quadrant) {
    case 0:
      fromAxis = a;
      break;
    case 1:
      fromAxis = 180 - a;
      break;
    case 2:
      fromAxis = a - 180;
      break;
    default:
      fromAxis = 360 - a;
      break;
  }
  bool verticalSide;
  if (fromAxis < boundary) {
    verticalSide = true;
  } else if (fromAxis > boundary) {
    verticalSide = false;
  } else {
    verticalSide = quadrant == 1 || quadrant == 3;
  }
  const S64 sgnC = c > 0 ? 1 : (c < 0 ? -1 : 0);
  const S64 sgnS = s > 0 ? 1 : (s < 0 ? -1 : 0);
  if (verticalSide) {
    *dx = Sat32(sgnC * TruncSat64(W));
    *dy = Sat32(sgnS * TruncSat64(W * t + 0.5));
  } else {
    *dy = Sat32(sgnS * TruncSat64(H));
    *dx = Sat32(sgnC * (t > 0 ? TruncSat64(H / t + 0.5) : 0));
  }
}

// Paints at the pen and then moves it, even when the glyph was partly or wholly clipped, so the
// following characters keep their places. The paint result is returned after the move.
ERRORCODE gf_PrintChar(GRCONTEXTPTR gc, U8 code) {
  const FONT* font = gc->fntattrib.Fptr;
  if (font == nullptr || font->TablePtr == nullptr) return GR_ERR_FONT_SLOT;
  const U8* rec = GlyphRecord(font, code);
  const S64 w = std::min<S64>(rec[0], font->PixWidth);
  const S64 zx = gc->fntattrib.zx, zy = gc->fntattrib.zy;
  const ERRORCODE rc = PaintGlyph(gc, font, rec, w, zx, zy);
  switch (gc->fntattrib.fntdir) {
    case 1:
      gc->cp.py = Sat32(gc->cp.py + S64{font->PixHeight} * zy);
      break;
    case 2:
      gc->cp.py = Sat32(gc->cp.py - w * zx);
      break;
    case 3:
      gc->cp.py = Sat32(gc->cp.py + w * zx);
      break;
    default:
      if (gc->PrintDir == 0) {
        gc->cp.px = Sat32(gc->cp.px + w * zx);
      } else {
        S32 dx = 0, dy = 0;
        gf_ComputeNewCurPosInHorMode(gc->PrintDir, static_cast<S32>(w), font->PixHeight, static_cast<S32>(zx),
                                     static_cast<S32>(zy), &dx, &dy);
        gc->cp.px = Sat32(S64{gc->cp.px} + dx);
        // dy counts upwards while rows grow downwards, hence the minus.
        gc->cp.py = Sat32(S64{gc->cp.py} - dy);
      }
      break;
  }
  return rc;
}

// Ignores zoom and PrintDir. gr_PrintString calls it only with both directions 0 and both zooms 1,
// where it paints and advances as gf_PrintChar would.
ERRORCODE gf_PrintFastChar(GRCONTEXTPTR gc, U8 code) {
  const FONT* font = gc->fntattrib.Fptr;
  if (font == nullptr || font->TablePtr == nullptr) return GR_ERR_FONT_SLOT;
  const U8* rec = GlyphRecord(font, code);
  const S64 w = std::min<S64>(rec[0], font->PixWidth);
  const ERRORCODE rc = PaintGlyph(gc, font, rec, w, 1, 1);
  gc->cp.px = Sat32(gc->cp.px + w);
  return rc;
}

// Each character starts where the previous one left the pen. The result is the code of the last
// character painted; one below GR_DONE_THRESHOLD ends the string early.
ERRORCODE gr_PrintString(GRCONTEXTPTR gc, const char* text) {
  if (gc->fntattrib.Fptr == nullptr) return GR_ERR_FONT_SLOT;
  if (text == nullptr || text[0] == '\0') return GR_OK;
  const size_t n = std::strlen(text);
  const FONTATTRIB& fa = gc->fntattrib;
  ERRORCODE rc = GR_OK;
  if (fa.fntdir == 0 && fa.zx == 1 && fa.zy == 1 && gc->PrintDir == 0) {
    for (size_t i = 0; i < n; ++i) {
      rc = gf_PrintFastChar(gc, static_cast<U8>(text[i]));
      if (rc < GR_DONE_THRESHOLD) break;
    }
  } else if (fa.fntdir == 0 && gc->PrintDir >= 90 && gc->PrintDir <= 269) {
    // A baseline pointing left: last character first, so the text still
    // reads left to right.
    for (size_t i = n; i-- > 0;) {
      rc = gf_PrintChar(gc, static_cast<U8>(text[i]));
      if (rc < GR_DONE_THRESHOLD) break;
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      rc = gf_PrintChar(gc, static_cast<U8>(text[i]));
      if (rc < GR_DONE_THRESHOLD) break;
    }
  }
  return rc;
}

// Measures only level, unslanted text, and writes out only on success. Null or empty text gives
// width 0 but the full zoomed height. Three characters of width 8 at zx 2 give 48.
ERRORCODE gr_StringPixelDim(GRCONTEXTPTR gc, const char* text, PIXELDIM* out) {
  if (gc->fntattrib.fntdir != 0 || gc->PrintDir != 0) return GR_ERR_PRINT_DIR;
  const FONT* font = gc->fntattrib.Fptr;
  if (font == nullptr || font->TablePtr == nullptr) return GR_ERR_FONT_SLOT;
  S64 width = 0;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    width += S64{gc->fntattrib.zx} * GlyphRecord(font, static_cast<U8>(*p))[0];
  }
  out->pw = Sat32(width);
  out->ph = Sat32(S64{gc->fntattrib.zy} * font->PixHeight);
  return GR_OK;
}

// Kind S reads up to the zero byte; kind L takes text[0] as a count of 0 to 255, so zero bytes may
// occur in the text. Null input or another kind gives -1. The font is the argument's, the zoom the
// context's.
S32 gf_GetPStrLen(GRCONTEXTPTR gc, const FONT* font, const char* text, char kind) {
  if (font == nullptr || font->TablePtr == nullptr || text == nullptr) return -1;
  const S64 zx = gc->fntattrib.zx;
  S64 length = 0;
  if (kind == 'S' || kind == 's') {
    for (const char* p = text; *p != '\0'; ++p) length += zx * GlyphRecord(font, static_cast<U8>(*p))[0];
  } else if (kind == 'L' || kind == 'l') {
    const U8 count = static_cast<U8>(text[0]);
    for (U8 i = 0; i < count; ++i) length += zx * GlyphRecord(font, static_cast<U8>(text[1 + i]))[0];
  } else {
    return -1;
  }
  return Sat32(length);
}

S32 gr_GetPStrLen(GRCONTEXTPTR gc, const char* text, char kind) {
  return gf_GetPStrLen(gc, gc->fntattrib.Fptr, text, kind);
}
