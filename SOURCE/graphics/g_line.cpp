// Lines: fast clipped runs for horizontal and vertical lines, the symmetric
// double-step walk for every other slope.
#include "graphics/g_line.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "g_pixel_inl.h"

namespace {

// Writes n pixels from p on, two per 32-bit word where the address allows.
void G_LINE_vFillRun(COLOR *p, S64 n, COLOR color) {
  if (n <= 0) {
    return;
  }
  if ((reinterpret_cast<uintptr_t>(p) & 3u) != 0) {
    *p++ = color;
    --n;
  }
  const U32 pair = static_cast<U32>(color) * 65537u;
  U32 *w = reinterpret_cast<U32 *>(p);
  S64 words = n >> 1;
  while (words >= 4) {
    w[0] = pair;
    w[1] = pair;
    w[2] = pair;
    w[3] = pair;
    w += 4;
    words -= 4;
  }
  while (words-- > 0) {
    *w++ = pair;
  }
  if (n & 1) {
    *reinterpret_cast<COLOR *>(w) = color;
  }
}

void G_LINE_vBlendRun(COLOR *p, S64 n, COLOR color, U8 u8Alpha) {
  // The new colour's weighted channels are the same for the whole run; the loop
  // is left simple enough for the compiler to vectorise.
  const U32 wOld = u8Alpha;
  const U32 rNew = G_COLOR_u32Red(color) * (256u - wOld);
  const U32 gNew = G_COLOR_u32Green(color) * (256u - wOld);
  const U32 bNew = G_COLOR_u32Blue(color) * (256u - wOld);
  for (S64 i = 0; i < n; ++i) {
    const U32 old = p[i];
    p[i] =
        static_cast<COLOR>((((rNew + (old >> 11) * wOld) >> 8) << 11) |
                           (((gNew + ((old >> 5) & 0x3Fu) * wOld) >> 8) << 5) | ((bNew + (old & 0x1Fu) * wOld) >> 8));
  }
}

// Clamps the interval a..b (either order) into lo..hi; false when it lies wholly
// beyond one edge.
bool G_LINE_bClampSpan(S64 a, S64 b, S64 lo, S64 hi, S64 &from, S64 &to) {
  if ((a > hi && b > hi) || (a < lo && b < lo)) {
    return false;
  }
  from = std::clamp(std::min(a, b), lo, hi);
  to = std::clamp(std::max(a, b), lo, hi);
  return true;
}

void G_LINE_vStraight(BITMAP *pDest, COLOR color, const POINT &a, const POINT &b, U8 u8Alpha, bool bBlend) {
  if (a.x == b.x) {
    G_LINE_vColumn(pDest, color, a.x, a.y, b.y, u8Alpha, bBlend);
  } else {
    G_LINE_vRow(pDest, color, a.y, a.x, b.x, u8Alpha, bBlend);
  }
}

}  // namespace

void G_LINE_vColumn(const BITMAP *pDest, COLOR color, S64 x, S64 ya, S64 yb, U8 u8Alpha, bool bBlend) {
  if (x < pDest->s32ClipLeft || x > pDest->s32ClipRight) {
    return;
  }
  S64 y0, y1;
  if (!G_LINE_bClampSpan(ya, yb, pDest->s32ClipBottom, pDest->s32ClipTop, y0, y1)) {
    return;
  }
  const ptrdiff_t stride = pDest->__u32PixelWidthOfBuffer;
  // From the upper end down memory.
  COLOR *p = G_PIXEL_pAt(pDest, static_cast<S32>(x), static_cast<S32>(y1));
  for (S64 y = y1; y >= y0; --y, p += stride) {
    *p = bBlend ? G_COLOR_colorBlendBackground(color, *p, u8Alpha) : color;
  }
}

void G_LINE_vRow(const BITMAP *pDest, COLOR color, S64 y, S64 xa, S64 xb, U8 u8Alpha, bool bBlend) {
  if (y < pDest->s32ClipBottom || y > pDest->s32ClipTop) {
    return;
  }
  S64 x0, x1;
  if (!G_LINE_bClampSpan(xa, xb, pDest->s32ClipLeft, pDest->s32ClipRight, x0, x1)) {
    return;
  }
  COLOR *p = G_PIXEL_pAt(pDest, static_cast<S32>(x0), static_cast<S32>(y));
  if (bBlend && u8Alpha != 0) {
    G_LINE_vBlendRun(p, x1 - x0 + 1, color, u8Alpha);
  } else {
    G_LINE_vFillRun(p, x1 - x0 + 1, color);
  }
}

void G_LINE_vDraw(BITMAP *pDest, COLOR color, POINT *pStart, POINT *pEnd) {
  if (pStart->x == pEnd->x || pStart->y == pEnd->y) {
    G_LINE_vStraight(pDest, color, *pStart, *pEnd, 0, false);
  } else {
    line_Draw(pDest, color, pStart, pEnd);
  }
}

void G_LINE_vDrawAlpha(BITMAP *pDest, COLOR color, POINT *pStart, POINT *pEnd, U8 u8Alpha) {
  if (pStart->x == pEnd->x || pStart->y == pEnd->y) {
    G_LINE_vStraight(pDest, color, *pStart, *pEnd, u8Alpha, true);
  } else {
    line_Draw(pDest, color, pStart, pEnd);
  }
}

void G_LINE_vDrawPatterned(BITMAP *pDest, COLOR color, POINT *pStart, POINT *pEnd, PATTERN pattern) {
  const U32 u32Pattern = static_cast<U32>(pattern) * 65537u;
  const bool bVertical = pStart->x == pEnd->x;
  if (!bVertical && pStart->y != pEnd->y) {
    return;
  }
  // The fixed coordinate, and the moving one with its limits, of the full-area clip.
  const S32 fixed = bVertical ? pStart->x : pStart->y;
  const S32 fixedLo = bVertical ? pDest->s32ClipLeft_full_screen : pDest->s32ClipBottom_full_screen;
  const S32 fixedHi = bVertical ? pDest->s32ClipRight_full_screen : pDest->s32ClipTop_full_screen;
  if (fixed < fixedLo || fixed > fixedHi) {
    return;
  }
  const S32 lo = bVertical ? pDest->s32ClipBottom_full_screen : pDest->s32ClipLeft_full_screen;
  const S32 hi = bVertical ? pDest->s32ClipTop_full_screen : pDest->s32ClipRight_full_screen;
  S32 &s = bVertical ? pStart->y : pStart->x;
  S32 &e = bVertical ? pEnd->y : pEnd->x;
  const bool bBeyond = (s > hi && e > hi) || (s < lo && e < lo);
  s = std::clamp(s, lo, hi);
  e = std::clamp(e, lo, hi);
  if (bBeyond) {
    return;
  }
  auto put = [&](S32 v) {
    const S32 x = bVertical ? fixed : v;
    const S32 y = bVertical ? v : fixed;
    G_PIXEL_vPutDirect(pDest, x, pDest->pixels_high_full_screen - 1 - y, color);
  };
  if (s == e) {
    put(s);
    return;
  }
  const S32 step = s < e ? 1 : -1;
  U32 mask = 0x80000000u;
  for (S32 v = s;; v += step) {
    if (u32Pattern & mask) {
      put(v);
    }
    mask = mask == 1u ? 0x80000000u : mask >> 1;
    if (v == e) {
      break;
    }
  }
}

void line_Draw(BITMAP *pDest, COLOR color, POINT *pStart, POINT *pEnd) {
  // The symmetric double-step walk: two pixels per pass from each end towards the
  // middle, in one of three patterns chosen by a decision variable. Arithmetic is
  // 64-bit so that far-apart end points cannot overflow.
  S64 a1 = pStart->x, b1 = pStart->y, a2 = pEnd->x, b2 = pEnd->y;
  S64 dx = a2 - a1, dy = b2 - b1;
  const S64 step = ((dx < 0) == (dy < 0)) ? 1 : -1;
  dx = std::llabs(dx);
  dy = std::llabs(dy);
  const bool bSwapped = dy > dx;
  if (bSwapped) {
    std::swap(a1, b1);
    std::swap(a2, b2);
    std::swap(dx, dy);
  }
  auto plot = [&](S64 u, S64 v) {
    if (bSwapped) {
      G_PIXEL_vPut64(pDest, v, u, color);
    } else {
      G_PIXEL_vPut64(pDest, u, v, color);
    }
  };
  // (x, y) walks up from the lower end, (xb, yb) down from the upper end.
  S64 x = a1, y = b1, xb = a2, yb = b2;
  if (a1 > a2) {
    std::swap(x, xb);
    std::swap(y, yb);
  }
  plot(x, y);
  if (dx == 0) {
    return;
  }
  plot(xb, yb);
  const S64 passes = (dx - 1) / 4;
  const S64 rest = (dx - 1) % 4;
  const S64 incr2 = 4 * dy - 2 * dx;

  // The three two-pixel patterns, forwards from the low end and mirrored from the
  // high end: flat (no minor step), step on the second pixel, step on the first.
  auto flat = [&]() {
    plot(x, y);
    plot(++x, y);
    plot(xb, yb);
    plot(--xb, yb);
  };
  auto stepSecond = [&]() {
    plot(x, y);
    y += step;
    plot(++x, y);
    plot(xb, yb);
    yb -= step;
    plot(--xb, yb);
  };
  auto stepFirst = [&]() {
    y += step;
    plot(x, y);
    plot(++x, y);
    yb -= step;
    plot(xb, yb);
    plot(--xb, yb);
  };
  auto stepBoth = [&]() {
    y += step;
    plot(x, y);
    y += step;
    plot(++x, y);
    yb -= step;
    plot(xb, yb);
    yb -= step;
    plot(--xb, yb);
  };

  if (incr2 < 0) {
    // Slope below 1/2.
    const S64 c = 2 * dy;
    const S64 incr1 = 2 * c;
    S64 d = incr1 - dx;
    for (S64 i = 0; i < passes; ++i) {
      ++x;
      --xb;
      if (d < 0) {
        flat();
        d += incr1;
      } else {
        if (d < c) {
          stepSecond();
        } else {
          stepFirst();
        }
        d += incr2;
      }
    }
    if (rest > 0) {
      if (d < 0) {
        plot(++x, y);
        if (rest > 1) plot(++x, y);
        if (rest > 2) plot(--xb, yb);
      } else if (d < c) {
        plot(++x, y);
        if (rest > 1) {
          y += step;
          plot(++x, y);
        }
        if (rest > 2) plot(--xb, yb);
      } else {
        y += step;
        plot(++x, y);
        if (rest > 1) plot(++x, y);
        if (rest > 2) {
          yb -= step;
          plot(--xb, yb);
        }
      }
    }
  } else {
    // Slope 1/2 or more.
    const S64 c = 2 * (dy - dx);
    const S64 incr1 = 2 * c;
    S64 d = incr1 + dx;
    for (S64 i = 0; i < passes; ++i) {
      ++x;
      --xb;
      if (d > 0) {
        stepBoth();
        d += incr1;
      } else {
        if (d < c) {
          stepSecond();
        } else {
          stepFirst();
        }
        d += incr2;
      }
    }
    if (rest > 0) {
      if (d > 0) {
        y += step;
        plot(++x, y);
        if (rest > 1) {
          y += step;
          plot(++x, y);
        }
        if (rest > 2) {
          yb -= step;
          plot(--xb, yb);
        }
      } else if (d < c) {
        plot(++x, y);
        if (rest > 1) {
          y += step;
          plot(++x, y);
        }
        if (rest > 2) plot(--xb, yb);
      } else {
        y += step;
        plot(++x, y);
        if (rest > 1) plot(++x, y);
        if (rest > 2) {
          if (d > c) yb -= step;
          plot(--xb, yb);
        }
      }
    }
  }
}
