// Circular arcs: the outline walk, each octant's pixel kept when its angle
// measure lies between the measures of the start and end points.
#include "graphics/g_arc.h"

#include <array>
#include <cmath>

#include "g_pixel_inl.h"
#include "g_walk.h"

namespace {

// Brings an angle into 0..360; false for negative or non-finite angles. Very
// large angles are reduced in one step so that the reduction always ends.
bool G_ARC_bNormalise(float &fAngle) {
  // NaN fails every comparison, so the negated test catches it along with negative values;
  // isfinite then stops positive infinity.
  if (!(fAngle >= 0.0f) || !std::isfinite(fAngle)) {
    return false;
  }
  if (fAngle >= 3600.0f) {
    fAngle = std::fmod(fAngle, 360.0f);
  }
  // At most nine passes, since the step above leaves values below 3600: 725 becomes 365, then 5. A
  // full 360 becomes 0.
  while (fAngle >= 360.0f) {
    fAngle -= 360.0f;
  }
  return true;
}

// The measure of octant k at (x, y): grows with the angle inside that octant.
S64 G_ARC_s64Measure(int octant, S64 x, S64 y) {
  // Takes the coordinate that changes faster in the octant, negated where it falls as the angle
  // rises: around 90 degrees x shrinks, so -x grows.
  switch (octant) {
    case 0:
    case 7:
      return y;
    case 1:
    case 2:
      return -x;
    case 3:
    case 4:
      return -y;
    default:
      return x;  // 5, 6
  }
}

}  // namespace

void G_ARC_vDraw(BITMAP *pDest, COLOR color, POINT *pCenter, U32 u32Radius, float fStartAngle, float fEndAngle) {
  if (!G_ARC_bNormalise(fStartAngle) || !G_ARC_bNormalise(fEndAngle)) {
    return;
  }
  // Doubled in 64 bits so that the product cannot wrap; 0x3FFFFFFF is the largest radius let
  // through.
  if (u32Radius == 0 || static_cast<U64>(u32Radius) * 2 > 0x7FFFFFFFu) {
    return;
  }
  const int startOctant = static_cast<int>(fStartAngle) / 45;
  const int endOctant = static_cast<int>(fEndAngle) / 45;
  std::array<ARC_CONDITIONS, 8> state{};
  state.fill(NO_PART);
  if (startOctant != endOctant) {
    state[startOctant] = STARTS_HERE;
    state[endOctant] = ENDS_HERE;
    // Wraps past octant 7: from 350 to 100 degrees, octant 7 starts, 2 ends, and 0 and 1 are
    // filled.
    for (int k = (startOctant + 1) % 8; k != endOctant; k = (k + 1) % 8) {
      state[k] = ENTIRELY_FILLED;
    }
  } else if (fStartAngle > fEndAngle) {
    // The arc runs nearly all the way round, as from 40 to 10 degrees, with its gap inside the
    // shared octant.
    state.fill(ENTIRELY_FILLED);
    state[startOctant] = STARTS_ENDS_HERE;
  } else {
    state[startOctant] = ALL_HERE;
  }

  const S64 cx = pCenter->x, cy = pCenter->y, r = u32Radius;
  const double aStart = static_cast<double>(fStartAngle) * 0.017453;
  const double aEnd = static_cast<double>(fEndAngle) * 0.017453;
  // End points are absolute positions like those test receives, so their measures compare
  // directly. With centre x 100, radius 50 and 60 degrees, xs is 125, and an arc starting there
  // keeps x up to 125 in octant 1.
  const S64 xs = static_cast<S64>(std::trunc(static_cast<double>(cx) + static_cast<double>(r) * std::cos(aStart)));
  const S64 ys = static_cast<S64>(std::trunc(static_cast<double>(cy) + static_cast<double>(r) * std::sin(aStart)));
  const S64 xe = static_cast<S64>(std::trunc(static_cast<double>(cx) + static_cast<double>(r) * std::cos(aEnd)));
  const S64 ye = static_cast<S64>(std::trunc(static_cast<double>(cy) + static_cast<double>(r) * std::sin(aEnd)));

  auto test = [&](int octant, S64 x, S64 y) {
    const S64 t = G_ARC_s64Measure(octant, x, y);
    bool bSet = false;
    switch (state[octant]) {
      case ENTIRELY_FILLED:
        bSet = true;
        break;
      case STARTS_HERE:
        bSet = t >= G_ARC_s64Measure(octant, xs, ys);
        break;
      case ENDS_HERE:
        bSet = t <= G_ARC_s64Measure(octant, xe, ye);
        break;
      case ALL_HERE:
        bSet = G_ARC_s64Measure(octant, xs, ys) <= t && t <= G_ARC_s64Measure(octant, xe, ye);
        break;
      case STARTS_ENDS_HERE:
        // Joined by "or" because the gap lies between the two measures. For radius 100 about (0,
        // 0), 40 to 10 degrees gives 64 and 17, so y from 18 to 63 is dropped.
        bSet = t >= G_ARC_s64Measure(octant, xs, ys) || t <= G_ARC_s64Measure(octant, xe, ye);
        break;
      case NO_PART:
        break;
    }
    if (bSet) {
      G_PIXEL_vPut64(pDest, x, y, color);
    }
  };

  G_WALK_vOutline(r, [&](S64 X, S64 Y) {
    const S64 px = X >> 1, py = Y >> 1;
    // The octant number must fit the mirrored point, since test picks both state and measure by
    // it.
    test(0, cx + py, cy + px);
    test(1, cx + px, cy + py);
    test(2, cx - px, cy + py);
    test(3, cx - py, cy + px);
    test(4, cx - py, cy - px);
    test(5, cx - px, cy - py);
    test(6, cx + px, cy - py);
    test(7, cx + py, cy - px);
  });
}
