// Rotated drawing with bilinear filtering, and drawing limited to a sector.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_image.h"
#include "g_image_stream.h"
#include "g_surface_inl.h"

namespace {

// Source positions in the rotated walk are 16.16 fixed point, with this as one whole pixel. Both
// rotated entry points feed their image into one walk, which goes over destination pixels, maps
// each back into the source and mixes up to four neighbours. The sector drawing takes another
// path: it decodes the run-coded stream in order and tests each pixel's angle against a table of
// four quadrant states.
constexpr S64 ONE = 65536;

S64 nLimit(S64 v, S64 lo, S64 hi) { return std::min(std::max(v, lo), hi); }

// The shared walk of both rotated functions. bOld selects exact division and the
// window clip; otherwise the buffer area is the limit.
void vPutRotated(BITMAP *pDest, const U8 *pData, U32 u32Bytes, S32 W, S32 H, const POINT *pptAnchor,
                 const POINT *pptRotateCenter, double dRotateAngle, bool bOld) {
  if (pDest == nullptr || pData == nullptr || pptAnchor == nullptr || pptRotateCenter == nullptr || W <= 0 || H <= 0 ||
      pDest->pBuffer == nullptr) {
    return;
  }
  // Plain entries only: width * height of them must be there.
  if (static_cast<U64>(W) * static_cast<U64>(H) * 4u > u32Bytes) {
    // Entries are read by direct index below, so this size test is what keeps those reads inside
    // the data. The product cannot wrap: two positive 32-bit sizes times 4 stay under 2^64.
    G_IMAGE_vReportShortStream(bOld ? "G_IMAGE32_vPutRotatedOld" : "G_IMAGE32_vPutRotated");
    return;
  }
  const double s = std::sin(dRotateAngle), c = std::cos(dRotateAngle);
  if (!std::isfinite(s) || !std::isfinite(c)) return;
  // Widened to 64 bits so that the corner differences and the products with ONE cannot overflow.
  const S64 ax = pptAnchor->x, ay = pptAnchor->y, rx = pptRotateCenter->x, ry = pptRotateCenter->y;

  // The four image corners, taken relative to the rotation centre, are turned forward to find
  // which destination pixels need a visit.
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  const double cdx[4] = {static_cast<double>(-rx), static_cast<double>(W - rx), static_cast<double>(-rx),
                         static_cast<double>(W - rx)};
  const double cdy[4] = {static_cast<double>(-ry), static_cast<double>(-ry), static_cast<double>(H - ry),
                         static_cast<double>(H - ry)};
  for (int i = 0; i < 4; ++i) {
    const double X = static_cast<double>(ax) + cdx[i] * c - cdy[i] * s;
    const double Y = static_cast<double>(ay) + cdy[i] * c + cdx[i] * s;
    minX = std::min(minX, X), maxX = std::max(maxX, X), minY = std::min(minY, Y), maxY = std::max(maxY, Y);
  }
  // The visited box, limited to the surface's buffer area rather than a fixed screen.
  const S64 wSurface = std::min<S64>(pDest->pixels_wide_full_screen, pDest->__u32PixelWidthOfBuffer);
  const S64 hSurface = pDest->pixels_high_full_screen;
  // The value is cut to +-1e12 before the cast, because converting a double outside the integer's
  // range is undefined. The -1 and +2 passed as add widen the box for truncation and for the
  // blended rim; x1 and y1 are exclusive.
  auto bound = [](double v, S64 add, S64 hi) {
    const double lim = std::min(std::max(std::trunc(v), -1e12), 1e12);
    return nLimit(static_cast<S64>(lim) + add, 0, hi);
  };
  const S64 x0 = bound(minX, -1, wSurface), x1 = bound(maxX, 2, wSurface);
  const S64 y0 = bound(minY, -1, hSurface), y1 = bound(maxY, 2, hSurface);

  // Sine and cosine in 16.16, so a cosine of 0.5 becomes 32768.
  const S64 S = nLimit(static_cast<S64>(std::trunc(s * ONE)), -ONE, ONE);
  const S64 C = nLimit(static_cast<S64>(std::trunc(c * ONE)), -ONE, ONE);

  for (S64 Y = y0; Y < y1; ++Y) {
    for (S64 X = x0; X < x1; ++X) {
      const S64 dX = X - ax, dY = Y - ay;
      // This is the inverse of the corner rotation above: it starts from the destination offset
      // and yields a source position. Walking the destination leaves no holes, which a forward
      // walk over source pixels would.
      const S64 sx = rx * ONE + C * dX + S * dY;
      const S64 sy = ry * ONE - S * dX + C * dY;
      // Positions up to just under a pixel outside the image still go on, since one of their
      // neighbours can lie inside; this gives soft edges.
      if (sx < -65535 || sy < -65535 || sx > W * ONE + 65535 || sy > H * ONE + 65535) continue;
      // The shift rounds down for negative values too: sx = -32768 gives xs = -1, half a pixel
      // before column 0.
      const S64 xs = sx >> 16, ys = sy >> 16;
      // Weight of the nearer-to-zero neighbour, 0 to 256, the other getting 256 minus it. With sx
      // = 81920 (1.25 pixels), xs is 1 and wx is (65536 - 16384) >> 8 = 192, leaving 64 for column
      // 2.
      const S64 wx = (ONE - (sx - xs * ONE)) >> 8;
      const S64 wy = (ONE - (sy - ys * ONE)) >> 8;
      U64 T = 0, sumR = 0, sumG = 0, sumB = 0;
      for (int j = 0; j < 2; ++j) {
        const S64 yy = ys + j;
        if (yy < 0 || yy >= H) continue;
        const S64 rowW = j == 0 ? wy : 256 - wy;
        for (int i = 0; i < 2; ++i) {
          const S64 xx = xs + i;
          if (xx < 0 || xx >= W) continue;
          const U8 *e = pData + 4 * (xx + static_cast<S64>(W) * yy);
          // A transparent entry adds neither weight nor colour, so its stored colour cannot bleed
          // into the edge.
          if (e[3] == 0) continue;
          // The four position weights add up to 65536, so with alpha 255 the total T reaches at
          // most 16711680. Colours are weighted by alpha here, and the blend below therefore must
          // not multiply by alpha again.
          const U64 w = static_cast<U64>((i == 0 ? wx : 256 - wx) * rowW) * e[3];
          T += w, sumR += w * e[0], sumG += w * e[1], sumB += w * e[2];
        }
      }
      // A total no higher than alpha 1 at full weight leaves the destination as it is.
      if (T <= 65536) continue;
      COLOR *p;
      if (bOld) {
        if (!G_SURFACE_bInClip(pDest, X, Y)) continue;
      } else if (!G_SURFACE_bInBuffer(pDest, X, Y)) {
        continue;
      }
      p = G_SURFACE_pAt(pDest, X, Y);
      U64 r, g, b;
      // From 254 * 65536 upwards the pixel counts as opaque and the destination is not read. The
      // shifts reduce 8-bit channels to 5, 6 and 5 bits: red 255 at full weight gives 31.
      if (T > 16646143u) {
        r = bOld ? (sumR >> 3) / 16711680u : sumR >> 27;
        g = bOld ? (sumG >> 2) / 16711680u : sumG >> 26;
        b = bOld ? (sumB >> 3) / 16711680u : sumB >> 27;
      } else {
        // The destination's share is what T leaves of 2^24. Its channels are already 5 or 6 bits
        // wide, hence the shift by 3 or 2 on the source sums before adding.
        const U64 rest = 16777216u - T;
        const U64 nr = (sumR >> 3) + G_COLOR_u32Red(*p) * rest;
        const U64 ng = (sumG >> 2) + G_COLOR_u32Green(*p) * rest;
        const U64 nb = (sumB >> 3) + G_COLOR_u32Blue(*p) * rest;
        r = bOld ? nr / 16711680u : nr >> 24;
        g = bOld ? ng / 16711680u : ng >> 24;
        b = bOld ? nb / 16711680u : nb >> 24;
      }
      *p = G_COLOR_colorFromChannels(static_cast<U32>(std::min<U64>(r, 31)), static_cast<U32>(std::min<U64>(g, 63)),
                                     static_cast<U32>(std::min<U64>(b, 31)));
    }
  }
}

// Sector states of a quadrant.
enum QUADRANT_STATE { EMPTY = 0, START = 1, FULL = 2, END = 3, SAME_LOW = 4, SAME_HIGH = 5 };

// Drops the fraction, so 89.9 counts as 89, and maps NaN and infinities to 0. The clamp keeps the
// float inside the range of the 64-bit cast.
U32 u32AsUnsigned(float f) {
  if (!std::isfinite(f)) return 0;
  return static_cast<U32>(static_cast<S64>(std::max(std::min(f, 1e15f), -1e15f)));
}

}  // namespace

void G_IMAGE32_vPutRotated(BITMAP *pDest, const IMAGE32 *pImage32, const POINT *pptAnchor, const POINT *pptRotateCenter,
                           double dRotateAngle) {
  if (pImage32 == nullptr) return;
  vPutRotated(pDest, static_cast<const U8 *>(pImage32->data), pImage32->u32DataBytes, pImage32->s32Width,
              pImage32->s32Height, pptAnchor, pptRotateCenter, dRotateAngle, false);
}

void G_IMAGE32_vPutRotatedOld(BITMAP *pDest, const ICON *pImage32, const POINT *pptAnchor, const POINT *pptRotateCenter,
                              double dRotateAngle) {
  if (pImage32 == nullptr) return;
  vPutRotated(pDest, static_cast<const U8 *>(pImage32->pBitmap), pImage32->u32BitmapBytes, pImage32->nWidth,
              pImage32->nHeight, pptAnchor, pptRotateCenter, dRotateAngle, true);
}

void G_IMAGE32_vPutCondition(BITMAP *pDest, const IMAGE32 *pImage32, const POINT *pptLowerLeft, U32 u32Radius,
                             float fStartAngle, float fEndAngle, POINT *archor, S32 direction) {
  if (pDest == nullptr || pImage32 == nullptr || pptLowerLeft == nullptr || archor == nullptr ||
      pImage32->data == nullptr || pImage32->s32Width <= 0 || pImage32->s32Height <= 0) {
    return;
  }
  // Kept per call rather than in static storage: nothing carries over between calls.
  QUADRANT_STATE aState[4] = {EMPTY, EMPTY, EMPTY, EMPTY};
  // Quadrant numbers follow the angle, 0 for 0 to 89 degrees up to 3 for 270 to 359.
  const U32 qStart = (u32AsUnsigned(fStartAngle) / 90u) % 4u;
  const U32 qEnd = (u32AsUnsigned(fEndAngle) / 90u) % 4u;
  if (qStart < qEnd) {
    for (U32 q = qStart + 1; q < qEnd; ++q) aState[q] = FULL;
    aState[qStart] = START;
    aState[qEnd] = END;
  } else if (qStart > qEnd) {
    // The sector passes through 0 degrees. From 300 to 100, qStart is 3 and qEnd is 1: quadrant 0
    // is full, 3 holds the start, 1 holds the end and 2 stays empty.
    for (U32 q = qStart + 1; q < 4; ++q) aState[q] = FULL;
    for (U32 q = 0; q < qEnd; ++q) aState[q] = FULL;
    aState[qStart] = START;
    aState[qEnd] = END;
  } else {
    aState[qStart] = (u32AsUnsigned(fStartAngle) % 360u) < (u32AsUnsigned(fEndAngle) % 360u) ? SAME_LOW : SAME_HIGH;
  }

  const double R = u32Radius;
  const S64 cx = archor->x, cy = archor->y;
  const double t = static_cast<double>(fEndAngle) * 0.017453;
  // The end of the sector's closing ray. Angle 0 points left from the centre, and the sign of
  // direction decides whether growing angles turn downwards or upwards first.
  const S64 xe = static_cast<S64>(std::trunc(static_cast<double>(cx) - R * std::cos(t)));
  const S64 ye = static_cast<S64>(std::trunc(static_cast<double>(cy) - direction * R * std::sin(t)));
  float ke, be;
  if (xe == cx) {
    ke = static_cast<float>(direction) * 10000.0f;
    be = 0.0f;
  } else {
    ke = static_cast<float>(ye - cy) / static_cast<float>(xe - cx);
    be = static_cast<float>(ye) - ke * static_cast<float>(xe);
  }
  const bool f = direction < 1;
  const bool bRightSideUsable = std::llabs(xe - cx) > 2;

  // Finds the quadrant from the pixel's side of the centre. With direction 1, the lower left is 0,
  // lower right 1, upper right 2 and upper left 3; with -1, upper and lower swap.
  auto bDraw = [&](S64 x, S64 y) {
    int q;
    if (bRightSideUsable && x > cx) {
      q = ((y <= cy) == f) ? 2 : 1;
    } else if (x > cx) {
      return false;
    } else {
      q = ((y <= cy) == f) ? 3 : 0;
    }
    switch (aState[q]) {
      case START:
      case FULL:
        return true;
      case EMPTY:
        return false;
      default: {
        // Signed height of the closing ray over the pixel, flipped by direction so that one
        // comparison per side serves both turning senses.
        const float h = (ke * static_cast<float>(x) + be - static_cast<float>(y)) * static_cast<float>(direction);
        return (q == 0 || q == 3) ? h <= 0.0f : h >= 0.0f;
      }
    }
  };

  const S64 ax = pptLowerLeft->x, ay = pptLowerLeft->y;
  // Row 0 of the stream lands on the anchor's y and later rows go up. Pixels drawn before a short
  // stream ends stay on the surface.
  if (!G_IMAGE32_bDecode(pImage32->data, pImage32->u32DataBytes, pImage32->s32Width, pImage32->s32Height,
                         [&](S32 x, S32 y, const G_IMAGE32_ENTRY &e, bool) {
                           const S64 px = ax + x, py = ay + y;
                           // The buffer test must pass before the pixel address is formed below;
                           // the clip and sector tests then narrow the drawing further.
                           if (e.a == 0 || !G_SURFACE_bInBuffer(pDest, px, py) || !G_SURFACE_bInClip(pDest, px, py) ||
                               !bDraw(px, py)) {
                             return;
                           }
                           COLOR *p = G_SURFACE_pAt(pDest, px, py);
                           const COLOR c = G_IMAGE32_colorOf(e);
                           *p = e.a == 255 ? c : G_COLOR_colorBlendSourceShift(c, *p, e.a);
                         })) {
    G_IMAGE_vReportShortStream("G_IMAGE32_vPutCondition");
  }
}
