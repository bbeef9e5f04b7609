// The integer circle walks in half-pixel steps shared by the rounded boxes,
// circles and arcs (not part of the public API). Each calls use(X, Y) with the
// half-pixel coordinates of the steps the shape wants; offsets in pixels are
// X >> 1 and Y >> 1.
#pragma once

#include "types.h"

// Outlines of rounded boxes and arcs: every step.
template <typename F>
void G_WALK_vOutline(S64 r, F &&use) {
  S64 X = 0, Y = 2 * r, E = -2 * r;
  do {
    use(X, Y);
    E += 2 * X + 1;
    ++X;
    if (E > 0) {
      E -= 2 * Y - 1;
      --Y;
    }
  } while (Y >= X);
}

// Filled rounded boxes: every step, with its X and Y (the caller looks at parity).
template <typename F>
void G_WALK_vFilled(S64 r, F &&use) {
  S64 X = 0, Y = 2 * r, E = -2 * r;
  do {
    use(X, Y);
    E += X;
    ++X;
    if (E >= 0) {
      E -= Y;
      --Y;
    }
  } while (Y >= X);
}

// Circles of diameter D: even steps only.
template <typename F>
void G_WALK_vCircle(S64 D, F &&use) {
  S64 X = 0, Y = D, E = -D;
  do {
    if ((X & 1) == 0) {
      use(X, Y);
    }
    E += 2 * X + 1;
    ++X;
    if (E >= 0) {
      E -= 2 * Y - 1;
      --Y;
    }
  } while (Y >= X);
}
