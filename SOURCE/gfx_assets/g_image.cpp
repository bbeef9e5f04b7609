// Upright and partial drawing of 16-bit and 32-bit images.
#include "gfx_assets/g_image.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "gfx_assets/g_icon.h"
#include "g_image_stream.h"
#include "g_surface_inl.h"
#include "LSVC/l_utils.h"

namespace {

// Draws 16-bit and 32-bit pictures from a lower left anchor: whole, cut to a fraction of width and
// height, or limited to a sector by an angle. Except for G_IMAGE_PART_vPut, which copies raw
// pixels, the drawing functions hand the data to a stream decoder whose callback places the pixels
// through the small helpers here. Some paths respect the window clip and others only the buffer
// limits, so they are not interchangeable. When the data end early, what is already drawn stays
// and G_IMAGE_vReportShortStream is called.
bool bUsable(const void *pData, S32 nWidth, S32 nHeight) { return pData != nullptr && nWidth > 0 && nHeight > 0; }

// trunc(fraction * n) with the fraction limited to 0..1 (NaN counts as 0).
S32 nPart(float fFraction, S32 n) {
  // Written as a negated comparison so that NaN, which fails any comparison, ends up here as well.
  if (!(fFraction > 0.0f)) return 0;
  // Returning n itself keeps the full size exact and stops fractions above 1 from exceeding the
  // picture. Below 1 the result is cut off: 0.5 of 75 gives 37.
  if (fFraction >= 1.0f) return n;
  return static_cast<S32>(fFraction * static_cast<float>(n));
}

// Writes an image pixel into the buffer with the shift or the exact blend; the
// caller has checked the position.
void vBlendInto(COLOR *p, const G_IMAGE32_ENTRY &e, bool bExact) {
  if (e.a == 0) return;
  const COLOR c = G_IMAGE32_colorOf(e);
  // Full opacity overwrites the pixel without reading it; only partial alpha needs the old colour.
  if (e.a == 255) {
    *p = c;
  } else {
    *p = bExact ? G_COLOR_colorBlendSourceExact(c, *p, e.a) : G_COLOR_colorBlendSourceShift(c, *p, e.a);
  }
}

// Through the window clip, exact blend.
void vPutClipped(const BITMAP *pDest, S64 x, S64 y, const G_IMAGE32_ENTRY &e) {
  if (e.a == 0 || !G_SURFACE_bInClip(pDest, x, y)) return;
  vBlendInto(G_SURFACE_pAt(pDest, x, y), e, true);
}

// Held to the buffer only, either blend.
void vPutDirect(const BITMAP *pDest, S64 x, S64 y, const G_IMAGE32_ENTRY &e, bool bExact) {
  if (e.a == 0 || !G_SURFACE_bInBuffer(pDest, x, y)) return;
  vBlendInto(G_SURFACE_pAt(pDest, x, y), e, bExact);
}

// n equal pixels from (x, y) rightwards, held to the buffer, shift blend: a
// clear span (most of an overlay) costs nothing, an opaque one is a fill.
void vPutSpanDirect(const BITMAP *pDest, S64 x, S64 y, S32 n, const G_IMAGE32_ENTRY &e) {
  if (e.a == 0 || n <= 0) return;
  // The part of the span inside the buffer's row.
  const S64 first = x < 0 ? 0 : x;
  if (!G_SURFACE_bInBuffer(pDest, first, y)) return;
  // The narrower of screen width and buffer width limits the span, so it cannot run on into the
  // next row.
  const S64 right = std::min<S64>(pDest->pixels_wide_full_screen, pDest->__u32PixelWidthOfBuffer) - 1;
  // The end is counted from the original x, not from the clipped start: x = -3 with n = 10 leaves
  // pixels 0 to 6, a count of 7.
  const S64 last = std::min<S64>(x + n - 1, right);
  // A span that ends left of the buffer gets this far because its start was moved to 0: x = -10
  // with n = 5 ends at -6.
  if (last < first) return;
  COLOR *p = G_SURFACE_pAt(pDest, first, y);
  const COLOR c = G_IMAGE32_colorOf(e);
  const S64 count = last - first + 1;
  if (e.a == 255) {
    std::fill(p, p + count, c);
    return;
  }
  for (S64 k = 0; k < count; ++k) p[k] = G_COLOR_colorBlendSourceShift(c, p[k], e.a);
}

}  // namespace

void G_IMAGE_vReportShortStream(const char *pcWhat) {
  // One flag serves all callers, including the icon decoder, so only the first short picture of
  // the run is logged, whatever its name. The atomic exchange lets just one thread see the old
  // false value.
  static std::atomic<bool> s_bReported{false};
  if (!s_bReported.exchange(true)) {
    log_me("%s: picture data end before the picture does; drawing stopped there", pcWhat);
  }
}

void G_IMAGE_vPut(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft) {
  G_IMAGE_PART_vPutNew(pDest, pImage, pptLowerLeft, 1.0f, 1.0f);
}

void G_IMAGE_PART_vPutNew(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft, float fwidthPercent,
                          float fHightPercent) {
  if (pDest == nullptr || pImage == nullptr || pptLowerLeft == nullptr ||
      !bUsable(pImage->data, pImage->s32Width, pImage->s32Height)) {
    return;
  }
  const S32 nRows = nPart(fHightPercent, pImage->s32Height);
  const S32 nCols = nPart(fwidthPercent, pImage->s32Width);
  // Widened to 64 bits so that adding an offset to an extreme anchor cannot overflow before the
  // clip test.
  const S64 ax = pptLowerLeft->x, ay = pptLowerLeft->y;
  // The decoder is told only the row limit. Columns from nCols on are still decoded and then
  // dropped in the callback.
  const bool bComplete = G_IMAGE_bDecode16(pImage, nRows, [&](S32 x, S32 y, COLOR c) {
    if (x < nCols && G_SURFACE_bInClip(pDest, ax + x, ay + y)) *G_SURFACE_pAt(pDest, ax + x, ay + y) = c;
  });
  if (!bComplete) G_IMAGE_vReportShortStream("G_IMAGE_vPut");
}

// Expects uncompressed data, 2 bytes per pixel with no padding between rows; the first stored row
// goes to the anchor's y and later ones above it.
void G_IMAGE_PART_vPut(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft, float fwidthPercent,
                       float fHightPercent) {
  if (pDest == nullptr || pImage == nullptr || pptLowerLeft == nullptr ||
      !bUsable(pImage->data, pImage->s32Width, pImage->s32Height)) {
    return;
  }
  // Fractions above 1 would read into the next row or past the data.
  S32 nRows = nPart(fHightPercent, pImage->s32Height);
  const S32 nCols = nPart(fwidthPercent, pImage->s32Width);
  // Counts complete rows only: 5050 bytes at width 100 are 2525 pixels, so 25 rows. The division
  // relies on bUsable having ruled out a zero width.
  const U64 u64RowsInData = (pImage->u32DataBytes / 2u) / static_cast<U64>(pImage->s32Width);
  if (static_cast<U64>(nRows) > u64RowsInData) {
    G_IMAGE_vReportShortStream("G_IMAGE_PART_vPut");
    nRows = static_cast<S32>(u64RowsInData);
  }
  const U8 *pData = static_cast<const U8 *>(pImage->data);
  for (S32 y = 0; y < nRows; ++y) {
    for (S32 x = 0; x < nCols; ++x) {
      const S64 px = static_cast<S64>(pptLowerLeft->x) + x, py = static_cast<S64>(pptLowerLeft->y) + y;
      if (!G_SURFACE_bInClip(pDest, px, py)) continue;
      COLOR c;
      // memcpy avoids an unaligned read, as the data pointer need not be aligned for COLOR. The
      // offset steps by the full picture width even when fewer columns are drawn: at width 100,
      // pixel (3, 2) starts at byte 406.
      std::memcpy(&c, pData + 2 * (static_cast<size_t>(y) * static_cast<size_t>(pImage->s32Width) + x), 2);
      *G_SURFACE_pAt(pDest, px, py) = c;
    }
  }
}

// Works on runs of equal pixels, which vPutSpanDirect holds to the buffer only, so the window clip
// does not apply here.
void G_IMAGE32_vPut(BITMAP *pDest, const IMAGE32 *pImage32, const POINT *pptLowerLeft) {
  if (pDest == nullptr || pImage32 == nullptr || pptLowerLeft == nullptr ||
      !bUsable(pImage32->data, pImage32->s32Width, pImage32->s32Height)) {
    return;
  }
  const S64 ax = pptLowerLeft->x, ay = pptLowerLeft->y;
  if (!G_IMAGE32_bDecodeSpans(pImage32->data, pImage32->u32DataBytes, pImage32->s32Width, pImage32->s32Height,
                              [&](S32 x, S32 y, S32 n, const G_IMAGE32_ENTRY &e, bool) {
                                vPutSpanDirect(pDest, ax + x, ay + y, n, e);
                              })) {
    G_IMAGE_vReportShortStream("G_IMAGE32_vPut");
  }
}

// Takes an ICON and goes pixel by pixel, with the window clip and the exact blend, unlike
// G_IMAGE32_vPut.
void G_IMAGE32_vPutOld(BITMAP *pDest, const ICON *pImage32, const POINT *pptLowerLeft) {
  if (pDest == nullptr || pImage32 == nullptr || pptLowerLeft == nullptr ||
      !bUsable(pImage32->pBitmap, pImage32->nWidth, pImage32->nHeight)) {
    return;
  }
  const S64 ax = pptLowerLeft->x, ay = pptLowerLeft->y;
  if (!G_IMAGE32_bDecode(
          pImage32->pBitmap, pImage32->u32BitmapBytes, pImage32->nWidth, pImage32->nHeight,
          [&](S32 x, S32 y, const G_IMAGE32_ENTRY &e, bool) { vPutClipped(pDest, ax + x, ay + y, e); })) {
    G_IMAGE_vReportShortStream("G_IMAGE32_vPutOld");
  }
}

void G_IMAGE32_PART_vPutNew(BITMAP *pDest, const IMAGE32 *pImage32, const POINT *pptLowerLeft, float fwidthPercent,
                            float fHightPercent) {
  if (pDest == nullptr || pImage32 == nullptr || pptLowerLeft == nullptr ||
      !bUsable(pImage32->data, pImage32->s32Width, pImage32->s32Height)) {
    return;
  }
  const S32 nRows = nPart(fHightPercent, pImage32->s32Height);
  const S32 nCols = nPart(fwidthPercent, pImage32->s32Width);
  const S64 ax = pptLowerLeft->x, ay = pptLowerLeft->y;
  // The full width is passed even for a partial picture, because the decoder needs the real row
  // length to find where rows begin.
  if (!G_IMAGE32_bDecode(pImage32->data, pImage32->u32DataBytes, pImage32->s32Width, nRows,
                         [&](S32 x, S32 y, const G_IMAGE32_ENTRY &e, bool) {
                           if (x < nCols) vPutDirect(pDest, ax + x, ay + y, e, true);
                         })) {
    G_IMAGE_vReportShortStream("G_IMAGE32_PART_vPutNew");
  }
}

// The angle is in degrees, measured from the vertical through pptCenter. From 1 to 180 the drawn
// sector grows on the left: at 90 it is the quarter below and left of the centre, at 180 the whole
// left half. From 181 to 359 it shrinks on the right, with the lower right quarter at 270. Angle 0
// draws the whole right half.
void G_IMAGE32_PART_vPut(BITMAP *pDest, const IMAGE32 *pImage32, const POINT *pptLowerLeft, const POINT *pptCenter,
                         U32 u32RotatedAngle) {
  if (pDest == nullptr || pImage32 == nullptr || pptLowerLeft == nullptr || pptCenter == nullptr ||
      !bUsable(pImage32->data, pImage32->s32Width, pImage32->s32Height)) {
    return;
  }
  const double t = std::tan(u32RotatedAngle * 0.017453292519943295);
  const bool bLeftSide = u32RotatedAngle >= 1 && u32RotatedAngle <= 180;
  const S64 ax = pptLowerLeft->x, ay = pptLowerLeft->y, cx = pptCenter->x, cy = pptCenter->y;
  // Below the line through the centre at the angle, on the angle's side of it.
  auto bInside = [&](S64 x, S64 y) {
    // A pixel in the centre's own column belongs to neither side and fails the test.
    if (bLeftSide ? !(x < cx) : !(x > cx)) return false;
    const double dx = static_cast<double>(x - cx);
    if (t == 0.0) return dx > 0.0;  // the line is vertical: every y lies below it on the right
    // At 45 degrees t is 1, so 10 pixels left of the centre only rows more than 10 below it pass.
    return static_cast<double>(y) < static_cast<double>(cy) + dx / t;
  };
  if (!G_IMAGE32_bDecode(pImage32->data, pImage32->u32DataBytes, pImage32->s32Width, pImage32->s32Height,
                         [&](S32 x, S32 y, const G_IMAGE32_ENTRY &e, bool bRun) {
                           // Pixels the decoder flags as bRun skip the sector test and are drawn
                           // at any angle, still subject to the window clip.
                           if (bRun || bInside(ax + x, ay + y)) vPutClipped(pDest, ax + x, ay + y, e);
                         })) {
    G_IMAGE_vReportShortStream("G_IMAGE32_PART_vPut");
  }
}
