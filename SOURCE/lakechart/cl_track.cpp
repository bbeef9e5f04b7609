// Track-line geometry of contour following (see cl_track.h).
#include "lakechart/cl_track.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lakechart/cl_korvel.h"
#include "lakechart/cl_debug.h"
#include "lakechart/cl_malloc.h"

namespace {

// Shifts a traced line sideways by a set distance and tidies the result. OffsetTrackPoints drives
// the work: it offsets each corner, has RemoveKnots cut out the loops this creates, then has
// SmoothTrackLine average the points. Those two and ReSampleToOriginalSpacing take the array by
// address and may free it and put a new one in its place, so pointers into it must not be kept
// across a call. When memory runs out they return the old count with the array untouched. Azimuths
// are radians counterclockwise from the x axis.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.570796326794896;
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kTolerance = 1e-7;
constexpr double kMinCut = 1e-6;
// Applied to each axis separately, not to the distance.
constexpr double kDuplicate = 0.2;

DPOINT Along(DPOINT p, double azimuth, double distance) {
  DPOINT q;
  dnewpt(&q, p, azimuth, distance);
  return q;
}

DPOINT *NewPoints(int count) { return static_cast<DPOINT *>(cl_malloc(sizeof(DPOINT) * (count > 0 ? count : 1))); }

// Swaps the caller's array for the new one.
void Replace(DPOINT **points, DPOINT *fresh) {
  // The callers' own pointer into the old array dies here, so the new one must be complete by now.
  cl_free(*points);
  *points = fresh;
}

}  // namespace

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int ININT(double v) { return static_cast<int>(std::lround(v)); }

int iSign(const double *v) { return *v < 0 ? -1 : 1; }

// Brings an angle into 0 to two pi, so minus a quarter turn becomes three quarters. Exactly minus
// two pi gives two pi, so the upper end can occur.
double BTWNTWOPI(double a) {
  if (a < 0) return std::fmod(a, kTwoPi) + kTwoPi;
  if (a > 0) return std::fmod(a, kTwoPi);
  return 0;
}

double LTWOPI(double a) { return BTWNTWOPI(a); }

// Signed turn from a to b, positive to the left: from 350 to 10 degrees is +20, not -340. One
// correction is enough only because both inputs lie within one circle.
double DeltaAZ(const double *a, const double *b) {
  double d = *b - *a;
  if (d < -kPi) d += kTwoPi;
  if (d > kPi) d -= kTwoPi;
  return d;
}

double LGETAZ(double x1, double y1, double x2, double y2) { return BTWNTWOPI(std::atan2(y2 - y1, x2 - x1)); }
double getazmd(DPOINT p, DPOINT q) { return LGETAZ(p.x, p.y, q.x, q.y); }
double getazm(CL_POINT p, CL_POINT q) { return LGETAZ(p.x, p.y, q.x, q.y); }

int GetAZMInDegrees(DPOINT p, DPOINT q) {
  const double a = std::atan2(q.y - p.y, q.x - p.x);
  if (a == 0) return 0;
  // Rounding comes after the wrap, so a direction just below the x axis gives 360 rather than 0.
  return ININT(BTWNTWOPI(a) * kDegPerRad);
}

double LDIST(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }
double distpd(DPOINT p, DPOINT q) { return LDIST(p.x, p.y, q.x, q.y); }
double distp(S32 x1, S32 y1, S32 x2, S32 y2) { return LDIST(x1, y1, x2, y2); }

void dnewpt(DPOINT *out, DPOINT start, double azimuth, double distance) {
  out->x = start.x + distance * std::cos(azimuth);
  out->y = start.y + distance * std::sin(azimuth);
}

void inewpt(CL_POINT *out, S32 x, S32 y, double azimuth, double distance) {
  out->x = ININT(x + distance * std::cos(azimuth));
  out->y = ININT(y + distance * std::sin(azimuth));
}

// Compares with the last stored point only. The caller must have room for one more.
void AddNewTrackPoint(double x, double y, DPOINT *points, int *count) {
  if (*count > 0) {
    const DPOINT &last = points[*count - 1];
    if (std::fabs(last.x - x) <= kDuplicate && std::fabs(last.y - y) <= kDuplicate) return;
  }
  points[*count] = DPOINT{x, y};
  ++*count;
}

// Returns 1 only if the crossing lies on both segments, but out is also written when the lines
// cross beyond them.
int IntersectLines(DPOINT a0, DPOINT a1, double aAz, DPOINT b0, DPOINT b1, double bAz, DPOINT *out) {
  if (std::fabs(aAz - bAz) < kTolerance || std::fabs(kPi - std::fabs(aAz - bAz)) < kTolerance) return 0;
  const double dx = b0.x - a0.x;
  const double dy = b0.y - a0.y;
  const double cA = std::fabs(std::cos(aAz));
  const double cB = std::fabs(std::cos(bAz));
  double u = 0;
  double v = 0;
  if (cA >= kTolerance && cB >= kTolerance) {
    const double tA = std::tan(aAz);
    const double tB = std::tan(bAz);
    if (std::fabs(tA - tB) < kTolerance) return 0;
    // Solved relative to a0. Lines at 45 degrees from (0, 0) and 135 degrees from (10, 0) have
    // tangents 1 and -1, so u is 10 / 2 = 5 and v is 5. Vertical lines have no usable tangent and
    // are handled below.
    u = (dy - dx * tB) / (tA - tB);
    v = u * tA;
  } else if (cA < kTolerance && cB >= kTolerance) {
    u = 0;
    v = dy - dx * std::tan(bAz);
  } else if (cB < kTolerance && cA >= kTolerance) {
    u = dx;
    v = dx * std::tan(aAz);
  } else {
    if (std::fabs(dx) <= kTolerance) return 0;
  }
  const DPOINT x{a0.x + u, a0.y + v};
  *out = x;
  const double lenA = distpd(a0, a1);
  const double lenB = distpd(b0, b1);
  // A point on a line lies within a segment exactly when neither end is farther away than the
  // segment is long.
  return distpd(a0, x) <= lenA && distpd(x, a1) <= lenA && distpd(x, b0) <= lenB && distpd(x, b1) <= lenB ? 1 : 0;
}

void OffsetTrackPoints(ContourSelection *sel) {
  const ClTimed timed(ClRender.contourTimes[kOffsetTime]);
  const int n = sel->tracedCount;
  if (n <= 0 || sel->traced == nullptr) {
    sel->outputCount = 0;
    return;
  }
  const double r = sel->offset;
  const DPOINT *p = sel->traced;
  if (sel->offsetPoints != nullptr) cl_free(sel->offsetPoints);
  sel->offsetCount = 0;
  // A single point has no direction to offset towards: it stays as it is.
  const bool copy = r == 0 || n < 2;
  // A corner yields at most three points and each end one, so 3n is enough.
  sel->offsetPoints = NewPoints(copy ? n : 3 * n);
  if (sel->offsetPoints == nullptr) return;
  if (copy) {
    std::memcpy(sel->offsetPoints, p, sizeof(DPOINT) * n);
    sel->offsetCount = n;
    return;
  }
  DPOINT *q = sel->offsetPoints;
  int count = 0;
  double a = getazmd(p[0], p[1]);
  // Positive offsets lie to the right of travel: heading along x from (0, 0) with r 10 gives (0,
  // -10).
  q[count++] = Along(p[0], a - kHalfPi, r);
  const int offSign = iSign(&r);
  for (int j = 1; j <= n - 2 && count < 3 * n - 3; ++j) {
    const double e = getazmd(p[j - 1], p[j]);
    const double u = getazmd(p[j], p[j + 1]);
    const double turn = DeltaAZ(&e, &u);
    // Bisects the corner; going -r along it lands on the offset side.
    const double b = BTWNTWOPI(e + (turn + kPi) / 2);
    if (iSign(&turn) != offSign) {
      const DPOINT in = Along(p[j], b, -r);
      AddNewTrackPoint(in.x, in.y, q, &count);
    } else {
      // The outside of a bend gets three points on a circle of radius r. At a left quarter turn at
      // the origin with r 10 they are (0, -10), (7.07, -7.07) and (10, 0). On a straight run they
      // coincide, and AddNewTrackPoint keeps at most one.
      const DPOINT before = Along(p[j], e - kHalfPi, r);
      const DPOINT mid = Along(p[j], b, -r);
      const DPOINT after = Along(p[j], u - kHalfPi, r);
      AddNewTrackPoint(before.x, before.y, q, &count);
      AddNewTrackPoint(mid.x, mid.y, q, &count);
      AddNewTrackPoint(after.x, after.y, q, &count);
    }
    a = u;
  }
  const DPOINT last = Along(p[n - 1], a - kHalfPi, r);
  AddNewTrackPoint(last.x, last.y, q, &count);
  count = RemoveKnots(count, &sel->offsetPoints, r, sel->knotWindow);
  sel->offsetCount = SmoothTrackLine(count, &sel->offsetPoints, sel->smoothing);
}

// Walks the line from its start and, at the nearest crossing with another segment, leaves its own
// segment for that one, which drops the loop between. Only segments within window of the current
// one are tried, and a window under 3 turns the search off.
int RemoveKnots(int count, DPOINT **points, double offset, int window) {
  const int n = count;
  if (window < 3 || n < 4 || points == nullptr || *points == nullptr) return count;
  const DPOINT *p = *points;
  double *az = static_cast<double *>(cl_malloc(sizeof(double) * (n - 1)));
  DPOINT *o = NewPoints(2 * n + 1);
  if (az == nullptr || o == nullptr) {
    if (az != nullptr) cl_free(az);
    if (o != nullptr) cl_free(o);
    return count;
  }
  for (int k = 0; k < n - 1; ++k) az[k] = getazmd(p[k], p[k + 1]);
  const bool offsetNegative = offset < 0;
  int kept = 0;
  o[kept++] = p[0];
  DPOINT start = p[0];
  DPOINT target = p[1];
  double heading = az[0];
  int i = 1;
  for (;;) {
    // Segment m runs from point m - 1 to point m; a negative i means it is walked backwards.
    const int m = i < 0 ? -i : i;
    double limit = distpd(start, target);
    DPOINT end = target;
    const int from = m - window > 1 ? m - window : 1;
    const int to = m + window < n - 1 ? m + window : n - 1;
    // One step serves both directions: 3 becomes 4, while -3 becomes -2, the segment before. Zero
    // means the walk has run back past the start.
    i = i + 1;
    for (int s = from; s < to; ++s) {
      // Neighbours share an end point, which is no knot.
      if (s >= m - 1 && s <= m + 1) continue;
      // Both segments lie along their azimuths, so a crossing lies in both
      // their boxes: segments whose boxes (a metre to spare) are apart cannot cross.
      if (std::max(start.x, target.x) + 1 < std::min(p[s - 1].x, p[s].x) ||
          std::max(p[s - 1].x, p[s].x) + 1 < std::min(start.x, target.x) ||
          std::max(start.y, target.y) + 1 < std::min(p[s - 1].y, p[s].y) ||
          std::max(p[s - 1].y, p[s].y) + 1 < std::min(start.y, target.y))
        continue;
      DPOINT x;
      if (IntersectLines(start, target, heading, p[s - 1], p[s], az[s - 1], &x) == 0) continue;
      const double cut = distpd(start, x);
      // Skips the crossing the walk has just come from and those beyond the nearest so far.
      if (cut <= kMinCut || cut >= limit) continue;
      end = x;
      limit = cut;
      const double turn = DeltaAZ(&heading, &az[s - 1]);
      // Picks the direction that turns towards the offset side. With a positive offset, a segment
      // heading 30 degrees left is taken backwards, which is a right turn.
      i = ((turn < 0) == offsetNegative) ? -s : s;
    }
    o[kept++] = end;
    start = end;
    const int next = i < 0 ? -i : i;
    // The limit on kept protects the array and ends a walk that goes round in circles.
    if (i == 0 || next > n - 1 || kept >= 2 * n) break;
    if (i < 0) {
      target = p[next - 1];
      heading = BTWNTWOPI(az[next - 1] + kPi);
    } else {
      target = p[i];
      heading = az[i - 1];
    }
  }
  cl_free(az);
  Replace(points, o);
  return kept;
}

// End points stay put. Means are taken from the old array, so a smoothed point never feeds the
// next: x values 0, 3, 9 put the middle at 4.
int SmoothTrackLine(int count, DPOINT **points, int mode) {
  if (mode == 0 || count <= 2 || points == nullptr || *points == nullptr) return count;
  const DPOINT *p = *points;
  DPOINT *o = NewPoints(count);
  if (o == nullptr) return count;
  std::memcpy(o, p, sizeof(DPOINT) * count);
  auto mean = [p](int k, int half) {
    DPOINT s{0, 0};
    for (int d = -half; d <= half; ++d) {
      s.x += p[k + d].x;
      s.y += p[k + d].y;
    }
    return DPOINT{s.x / (2 * half + 1), s.y / (2 * half + 1)};
  };
  for (int k = 1; k < count - 1; ++k) {
    // Five points are averaged only where two neighbours exist on both sides; elsewhere three.
    const bool wide = mode >= 2 && count >= 5 && k >= 2 && k <= count - 3;
    o[k] = mean(k, wide ? 2 : 1);
  }
  Replace(points, o);
  return count;
}

// Places points a step apart, measured straight from the last one placed, so a winding line may
// yield fewer than n. The input array serves as scratch space.
int ReSampleToOriginalSpacing(int count, DPOINT **points, int n) {
  if (count <= 0) return 0;
  if (n <= 0 || points == nullptr || *points == nullptr) return count;
  DPOINT *p = *points;
  double length = 0;
  for (int k = 1; k < count; ++k) length += distpd(p[k - 1], p[k]);
  const double step = length / n;
  // A line of coincident points has nothing to space out.
  if (!(step > 0)) return count;
  DPOINT *o = NewPoints(n);
  if (o == nullptr) return count;
  o[0] = p[0];
  int i = 1;
  int j = 1;
  while (j < count && i < n) {
    double d0 = 0;
    double d = 0;
    while (j < count) {
      d = distpd(o[i - 1], p[j]);
      if (d >= step) break;
      d0 = d;
      ++j;
    }
    if (j >= count) break;
    // Since d0 < step <= d the divisor is positive: step 4 between distances 3 and 7 gives 0.25.
    const double f = (step - d0) / (d - d0);
    // Moving p[j - 1] to the new point makes the next search start from there, with d0 at 0.
    p[j - 1].x += f * (p[j].x - p[j - 1].x);
    p[j - 1].y += f * (p[j].y - p[j - 1].y);
    o[i++] = p[j - 1];
  }
  // Ends on the true end point: length 10 with n 5 gives 0, 2, 4, 6, 8, and the 8 becomes 10.
  if (i == n && j < count) o[n - 1] = p[count - 1];
  Replace(points, o);
  return i;
}
