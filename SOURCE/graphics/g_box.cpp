// Boxes: outlines and fills made of clipped rows and columns, rounded corners
// traced by the half-pixel circle walks.
#include "graphics/g_box.h"

#include <algorithm>

#include "graphics/g_line.h"
#include "g_pixel_inl.h"
#include "g_walk.h"

namespace {

// A box's corners in 64-bit coordinates (a U32 size can reach past the S32 range).
struct Box {
  S64 x0, y0, x1, y1;
};

Box G_BOX_box(const POINT *pAnchor, U32 u32Width, U32 u32Height) {
  return {pAnchor->x, pAnchor->y, static_cast<S64>(pAnchor->x) + u32Width - 1,
          static_cast<S64>(pAnchor->y) + u32Height - 1};
}

void G_BOX_vOutline(BITMAP *pDest, COLOR color, const Box &b, U8 u8Alpha, bool bBlend) {
  G_LINE_vColumn(pDest, color, b.x0, b.y0, b.y1, u8Alpha, bBlend);
  G_LINE_vColumn(pDest, color, b.x1, b.y0, b.y1, u8Alpha, bBlend);
  G_LINE_vRow(pDest, color, b.y0, b.x0, b.x1, u8Alpha, bBlend);
  G_LINE_vRow(pDest, color, b.y1, b.x0, b.x1, u8Alpha, bBlend);
}

void G_BOX_vFill(BITMAP *pDest, COLOR color, const Box &b, U8 u8Alpha, bool bBlend) {
  // Only the rows inside the clip: a tall box far off the surface costs nothing.
  const S64 yLo = std::max<S64>(b.y0, pDest->s32ClipBottom);
  const S64 yHi = std::min<S64>(b.y1, pDest->s32ClipTop);
  for (S64 y = yLo; y <= yHi; ++y) {
    G_LINE_vRow(pDest, color, y, b.x0, b.x1, u8Alpha, bBlend);
  }
}

void G_BOX_vRoundedOutline(BITMAP *pDest, COLOR color, const Box &b, S64 r, U8 u8Alpha, bool bBlend) {
  const S64 xL = b.x0 + r, xR = b.x1 - r, yB = b.y0 + r, yT = b.y1 - r;
  G_LINE_vRow(pDest, color, b.y0, xR, xL, u8Alpha, bBlend);
  G_LINE_vRow(pDest, color, b.y1, xR, xL, u8Alpha, bBlend);
  G_LINE_vColumn(pDest, color, b.x1, yT, yB, u8Alpha, bBlend);
  G_LINE_vColumn(pDest, color, b.x0, yT, yB, u8Alpha, bBlend);
  auto put = [&](S64 x, S64 y) {
    if (bBlend) {
      G_PIXEL_vPutAlpha64(pDest, x, y, color, u8Alpha);
    } else {
      G_PIXEL_vPut64(pDest, x, y, color);
    }
  };
  G_WALK_vOutline(r, [&](S64 X, S64 Y) {
    const S64 px = X >> 1, py = Y >> 1;
    put(xL - py, yT + px);
    put(xL - py, yB - px);
    put(xL - px, yT + py);
    put(xL - px, yB - py);
    put(xR + py, yT + px);
    put(xR + py, yB - px);
    put(xR + px, yT + py);
    put(xR + px, yB - py);
  });
}

}  // namespace

void G_BOX_vDraw(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height) {
  if (u32Width == 0 || u32Height == 0) {
    return;
  }
  G_BOX_vOutline(pDest, color, G_BOX_box(pAnchor, u32Width, u32Height), 0, false);
}

void G_BOX_vDrawFilled(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height) {
  if (u32Width == 0 || u32Height == 0) {
    return;
  }
  G_BOX_vFill(pDest, color, G_BOX_box(pAnchor, u32Width, u32Height), 0, false);
}

void G_BOX_vDrawAlpha(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height, U8 u8Alpha) {
  if (u32Width == 0 || u32Height == 0) {
    return;
  }
  G_BOX_vOutline(pDest, color, G_BOX_box(pAnchor, u32Width, u32Height), u8Alpha, true);
}

void G_BOX_vDrawFilledAlpha(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height, U8 u8Alpha) {
  if (u32Width == 0 || u32Height == 0) {
    return;
  }
  G_BOX_vFill(pDest, color, G_BOX_box(pAnchor, u32Width, u32Height), u8Alpha, true);
}

void G_BOX_vDrawRounded(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height, U32 u32Radius) {
  if (u32Radius == 0) {
    G_BOX_vDraw(pDest, color, pAnchor, u32Width, u32Height);
    return;
  }
  if (u32Width == 0 || u32Height == 0) {
    return;
  }
  G_BOX_vRoundedOutline(pDest, color, G_BOX_box(pAnchor, u32Width, u32Height), u32Radius, 0, false);
}

void G_BOX_vDrawRoundedAlpha(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height, U32 u32Radius,
                             U8 u8Alpha) {
  if (u32Radius == 0) {
    G_BOX_vDrawAlpha(pDest, color, pAnchor, u32Width, u32Height, u8Alpha);
    return;
  }
  if (u32Width == 0 || u32Height == 0) {
    return;
  }
  G_BOX_vRoundedOutline(pDest, color, G_BOX_box(pAnchor, u32Width, u32Height), u32Radius, u8Alpha, true);
}

void G_BOX_vDrawRoundedFilled(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height, U32 u32Radius) {
  if (u32Radius == 0) {
    G_BOX_vDrawFilled(pDest, color, pAnchor, u32Width, u32Height);
    return;
  }
  if (u32Width == 0 || u32Height == 0) {
    return;
  }
  const Box b = G_BOX_box(pAnchor, u32Width, u32Height);
  const S64 r = u32Radius;
  const S64 xL = b.x0 + r, xR = b.x1 - r, yB = b.y0 + r, yT = b.y1 - r;
  if (yT >= yB) {
    G_BOX_vFill(pDest, color, {b.x0, yB, b.x1, yT}, 0, false);
  }
  G_WALK_vFilled(r, [&](S64 X, S64 Y) {
    if (X & 1) {
      return;
    }
    const S64 px = X >> 1, py = Y >> 1;
    G_LINE_vRow(pDest, color, yT + py, xL - px, xR + px, 0, false);
    G_LINE_vRow(pDest, color, yT + px, xL - py, xR + py, 0, false);
    G_LINE_vRow(pDest, color, yB - py, xL - px, xR + px, 0, false);
    G_LINE_vRow(pDest, color, yB - px, xL - py, xR + py, 0, false);
  });
}

void G_BOX_vDrawRoundedFilledAlpha(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height,
                                   U32 u32Radius, U8 u8Alpha) {
  if (u32Radius == 0) {
    G_BOX_vDrawFilledAlpha(pDest, color, pAnchor, u32Width, u32Height, u8Alpha);
    return;
  }
  if (u32Width == 0 || u32Height == 0) {
    return;
  }
  const Box b = G_BOX_box(pAnchor, u32Width, u32Height);
  const S64 r = u32Radius;
  const S64 xL = b.x0 + r, xR = b.x1 - r, yB = b.y0 + r, yT = b.y1 - r;
  auto row = [&](S64 y, S64 half) { G_LINE_vRow(pDest, color, y, xL - half, xR + half, u8Alpha, true); };
  // With a height of 2r + 1 the top and bottom bands share their middle row;
  // it is drawn once, by the top band.
  auto rowBelow = [&](S64 y, S64 half) {
    if (!(yT == yB && y == yT)) {
      row(y, half);
    }
  };
  if (yT > yB + 1) {
    G_BOX_vFill(pDest, color, {b.x0, yB + 1, b.x1, yT - 1}, u8Alpha, true);
  }
  // Each row of a corner band is drawn once, when the walk leaves the band: P is
  // the half-width reached so far on the band at row offset Q. Wide rows are
  // drawn at offsets 0..widest as the walk goes.
  S64 P = 0, Q = r, widest = -1, flushed = -1;
  G_WALK_vFilled(r, [&](S64 X, S64 Y) {
    const S64 px = X >> 1, py = Y >> 1;
    if ((X & 1) == 0) {
      widest = px;
      if (py == Q) {
        row(yT + px, Q);
        rowBelow(yB - px, Q);
        P = px;
      } else {
        const S64 pOld = P;
        row(yT + Q, pOld);
        P = px;
        row(yT + px, py);
        rowBelow(yB - Q, pOld);
        rowBelow(yB - px, py);
        flushed = Q;
        Q = py;
      }
    } else if (X == Y && P != Q) {
      row(yT + Q, P);
      rowBelow(yB - Q, P);
      flushed = Q;
    }
  });
  // A walk can end inside its last band (radius 2, for one) before that band
  // was drawn; it is drawn here so the corners are not cut off.
  if (flushed != Q && Q > widest) {
    row(yT + Q, P);
    rowBelow(yB - Q, P);
  }
}
