// Bounded readers of the run-coded image streams, shared by the upright, partial
// and sector drawing. A stream that ends early stops the drawing at that point.
#pragma once

#include <cstring>

#include "gfx_assets/g_image.h"
#include "LSVC/l_utils.h"

struct G_IMAGE32_ENTRY {
  U8 r, g, b, a;
};

// Logs a damaged stream once per process and kind, not once per frame.
void G_IMAGE_vReportShortStream(const char *pcWhat);

// Decodes an IMAGE stream row by row from the bottom; fn(x, y, color) for each
// pixel. Stops after nRows rows. Returns FALSE when the data end first.
template <class F>
bool G_IMAGE_bDecode16(const IMAGE *pImage, S32 nRows, F &&fn) {
  const U8 *pData = static_cast<const U8 *>(pImage->data);
  const size_t nValues = pData ? pImage->u32DataBytes / 2u : 0;
  size_t i = 0;
  auto next = [&](U16 &v) {
    if (i >= nValues) return false;
    std::memcpy(&v, pData + 2 * i++, 2);
    return true;
  };
  for (S32 y = 0; y < nRows; ++y) {
    COLOR last = 0;
    S32 x = 0;
    while (x < pImage->s32Width) {
      U16 v;
      if (!next(v)) return false;
      if (v != 0xFFFFu) {
        last = v;
        fn(x++, y, last);
        continue;
      }
      U16 n;
      if (!next(n)) return false;
      for (S32 k = 0; k < n && x < pImage->s32Width; ++k) fn(x++, y, last);
    }
  }
  return true;
}

// Decodes an IMAGE32 stream span by span: fn(x, y, n, entry, bRun) for n equal
// pixels from (x, y) rightwards, bRun TRUE for a run (never past the row's
// end). Stops after nRows rows. Returns FALSE when the data end first.
template <class F>
bool G_IMAGE32_bDecodeSpans(const void *pvData, U32 u32Bytes, S32 nWidth, S32 nRows, F &&fn) {
  const U8 *pData = static_cast<const U8 *>(pvData);
  const size_t nEntries = pData ? u32Bytes / 4u : 0;
  size_t i = 0;
  G_IMAGE32_ENTRY prev{0, 0, 0, 0};
  for (S32 y = 0; y < nRows; ++y) {
    S32 x = 0;
    while (x < nWidth) {
      if (i >= nEntries) return false;
      const U8 *p = pData + 4 * i++;
      const G_IMAGE32_ENTRY e{p[0], p[1], p[2], p[3]};
      if (e.r == G_IMAGE32_RUN_RED && e.a == 0) {
        const S32 n = static_cast<S32>(e.g + 256u * e.b);
        const S32 m = n < nWidth - x ? n : nWidth - x;
        if (m > 0) fn(x, y, m, prev, true);
        x += m;
        continue;
      }
      fn(x++, y, 1, e, false);
      prev = e;
    }
  }
  return true;
}

// Decodes an IMAGE32 stream; fn(x, y, entry, bRun) for each pixel, bRun TRUE for
// the pixels of a run. Stops after nRows rows. Returns FALSE when the data end first.
template <class F>
bool G_IMAGE32_bDecode(const void *pvData, U32 u32Bytes, S32 nWidth, S32 nRows, F &&fn) {
  return G_IMAGE32_bDecodeSpans(pvData, u32Bytes, nWidth, nRows,
                                [&](S32 x, S32 y, S32 n, const G_IMAGE32_ENTRY &e, bool bRun) {
                                  for (S32 k = 0; k < n; ++k) fn(x + k, y, e, bRun);
                                });
}

// The colour of an entry.
inline COLOR G_IMAGE32_colorOf(const G_IMAGE32_ENTRY &e) { return G_COLOR_colorFromRGB888(e.r, e.g, e.b); }
