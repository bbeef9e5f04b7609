// Circles: eight-way symmetric outline points or four rows per walk step.
#include "graphics/g_circle.h"

#include <algorithm>

#include "graphics/g_line.h"
#include "g_pixel_inl.h"
#include "g_walk.h"

// Halves the walk's half-pixel offsets and mirrors each point into eight. Where px is 0 or equals
// py, mirrored points coincide and a pixel is written twice, which an opaque colour hides. Unlike
// G_CIRCLE_vDraw, it moves no point onto an edge.
void G_CIRCLE_vDrawWithNoBound(BITMAP *pDest, COLOR color, POINT *pCenter, U32 u32Diameter) {
  const S64 cx = pCenter->x, cy = pCenter->y;
  G_WALK_vCircle(u32Diameter, [&](S64 X, S64 Y) {
    const S64 px = X >> 1, py = Y >> 1;
    G_PIXEL_vPut64(pDest, cx + px, cy + py, color);
    G_PIXEL_vPut64(pDest, cx - px, cy + py, color);
    G_PIXEL_vPut64(pDest, cx + px, cy - py, color);
    G_PIXEL_vPut64(pDest, cx - px, cy - py, color);
    G_PIXEL_vPut64(pDest, cx + py, cy + px, color);
    G_PIXEL_vPut64(pDest, cx - py, cy + px, color);
    G_PIXEL_vPut64(pDest, cx + py, cy - px, color);
    G_PIXEL_vPut64(pDest, cx - py, cy - px, color);
  });
}

void G_CIRCLE_vDraw(BITMAP *pDest, COLOR color, POINT *pCenter, U32 u32Diameter) {
  const S64 cx = pCenter->x, cy = pCenter->y;
  // Parts beyond the right or top edge are laid along that edge.
  const S64 xMax = static_cast<S64>(pDest->pixels_wide) - 1;
  const S64 yMax = static_cast<S64>(pDest->pixels_high) - 1;
  // With pixels_wide 320, a point at x 330 moves to 319. Points beyond the left or bottom edge
  // keep their coordinates.
  auto put = [&](S64 x, S64 y) { G_PIXEL_vPut64(pDest, std::min(x, xMax), std::min(y, yMax), color); };
  G_WALK_vCircle(u32Diameter, [&](S64 X, S64 Y) {
    const S64 px = X >> 1, py = Y >> 1;
    put(cx + px, cy + py);
    put(cx - px, cy + py);
    put(cx + px, cy - py);
    put(cx - px, cy - py);
    put(cx + py, cy + px);
    put(cx - py, cy + px);
    put(cx + py, cy - px);
    put(cx - py, cy - px);
  });
}

void G_CIRCLE_vDrawFilled(BITMAP *pDest, COLOR color, POINT *pCenter, U32 u32Diameter) {
  // Diameters from 0x80000000 up turn negative here and are refused.
  const S32 d = static_cast<S32>(u32Diameter);
  if (d < 0) {
    return;
  }
  const S64 cx = pCenter->x, cy = pCenter->y;
  G_WALK_vCircle(d, [&](S64 X, S64 Y) {
    const S64 px = X >> 1, py = Y >> 1;
    // With centre (50, 50), px 3 and py 9, rows 59 and 41 span 47 to 53, and rows 53 and 47 span
    // 41 to 59. Rows can repeat between steps, which is harmless only because the fill is opaque;
    // blending would apply the colour twice.
    G_LINE_vRow(pDest, color, cy + py, cx - px, cx + px, 0, false);
    G_LINE_vRow(pDest, color, cy + px, cx - py, cx + py, 0, false);
    G_LINE_vRow(pDest, color, cy - py, cx - px, cx + px, 0, false);
    G_LINE_vRow(pDest, color, cy - px, cx - py, cx + py, 0, false);
  });
}
