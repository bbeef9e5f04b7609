// Track-line geometry of contour following: azimuths, segment crossings,
// sideways offset with loop removal, smoothing and resampling, checked
// against right angles, straight lines and circles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lakechart/cl_korvel.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/cl_track.h"

namespace {

// Checks the geometry that turns a traced contour into a track line, using shapes whose answers
// can be worked out by hand. The fixture gives the library a fresh heap for each test, since the
// functions work on point arrays allocated with cl_malloc. Offset copies a line into a selection,
// runs the offset and hands back the result as a vector, which the tests compare or pass on to
// knot removal and resampling. Angles run anticlockwise from east, and a positive offset lies to
// the right of the direction of travel.
constexpr double kPi = 3.141592653589793;
constexpr double kRad = kPi / 180;

class ClTrack : public testing::Test {
 protected:
  void SetUp() override {
    // Drops any heap still set from before, so that ClSetHeap starts from none.
    void *back = nullptr;
    ClReleaseHeap(&back);
    // The 4 MB are held as 64-bit words, which keeps the block aligned for doubles.
    heap_.assign((4u << 20) / 8, 0);
    ASSERT_EQ(ClSetHeap(heap_.data(), 4u << 20), 1);
  }
  void TearDown() override {
    // Both arrays live in the heap, so they are freed before it is released.
    if (sel_.traced != nullptr) cl_free(sel_.traced);
    if (sel_.offsetPoints != nullptr) cl_free(sel_.offsetPoints);
    void *back = nullptr;
    ClReleaseHeap(&back);
  }
  DPOINT *Heap(const std::vector<DPOINT> &pts) {
    // An empty line still gets room for one point, so the caller has a real pointer to pass on and
    // to free.
    auto *p = static_cast<DPOINT *>(cl_malloc(sizeof(DPOINT) * (pts.empty() ? 1 : pts.size())));
    for (size_t k = 0; k < pts.size(); ++k) p[k] = pts[k];
    return p;
  }
  // Offsets the line as the contour following does; the result as a vector.
  std::vector<DPOINT> Offset(const std::vector<DPOINT> &line, double r, int window = 0, int smoothing = 0) {
    // The selection is kept from call to call, so the previous line is freed before it is
    // replaced. The offset points are left to OffsetTrackPoints and freed in TearDown.
    if (sel_.traced != nullptr) cl_free(sel_.traced);
    sel_.traced = Heap(line);
    sel_.tracedCount = static_cast<S32>(line.size());
    sel_.offset = r;
    sel_.knotWindow = window;
    sel_.smoothing = smoothing;
    OffsetTrackPoints(&sel_);
    return std::vector<DPOINT>(sel_.offsetPoints, sel_.offsetPoints + sel_.offsetCount);
  }
  static std::vector<DPOINT> Circle(double radius, int n, bool clockwise) {
    std::vector<DPOINT> c;
    // Runs to n inclusive, so the last point falls on the first and the circle is closed.
    for (int k = 0; k <= n; ++k) {
      const double a = (clockwise ? -1 : 1) * 2 * kPi * k / n;
      c.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return c;
  }

  std::vector<uint64_t> heap_;
  ContourSelection sel_{};
};

TEST_F(ClTrack, AzimuthsTurnsAndRounding) {
  // The turn is the shorter way round with its sign: 350 to 10 is +20, not -340, and exactly half
  // a turn counts as +180.
  struct Turn {
    double a, b, want;
  } turns[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {90, 45, -45}};
  for (const Turn &t : turns) {
    const double a = t.a * kRad, b = t.b * kRad;
    EXPECT_NEAR(DeltaAZ(&a, &b), t.want * kRad, 1e-12) << t.a << " to " << t.b;
  }
  // Rounding is to the nearest degree without wrapping: 359.94 gives 360, not 0, so both can stand
  // for east.
  struct Bearing {
    DPOINT to;
    int degrees;
  } bearings[] = {{{0, 5}, 90}, {{5, 0}, 0}, {{0, -5}, 270}, {{-5, 0}, 180}, {{1, -1000}, 270}, {{1000, -1}, 360}};
  for (const Bearing &b : bearings) EXPECT_EQ(GetAZMInDegrees({0, 0}, b.to), b.degrees) << b.to.x << "," << b.to.y;
  EXPECT_NEAR(BTWNTWOPI(-kPi / 2), 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(BTWNTWOPI(5 * kPi), kPi, 1e-12);
  EXPECT_EQ(BTWNTWOPI(0), 0);
  // Halves round away from zero on both sides.
  EXPECT_EQ(ININT(2.5), 3);
  EXPECT_EQ(ININT(-2.5), -3);
  CL_POINT q;
  inewpt(&q, 10, 10, kPi / 2, 7.6);
  EXPECT_EQ(q.x, 10);
  // 10 + 7.6 = 17.6, rounded to whole units.
  EXPECT_EQ(q.y, 18);
}

TEST_F(ClTrack, SegmentsCrossOnlyInsideBothOfThem) {
  // The vertical cases have no finite slope, and each segment takes its turn at it. In the two
  // misses the full lines do meet at (5, 5), but B stops at (4, 6) or A at (4, 4). The opposite
  // pair is parallel with azimuths half a turn apart.
  struct Case {
    const char *what;
    DPOINT a0, a1, b0, b1;
    int crosses;
    DPOINT at;
  } cases[] = {
      {"diagonals", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}},
      {"A vertical", {3, -5}, {3, 5}, {0, 0}, {10, 2}, 1, {3, 0.6}},
      {"B vertical", {0, 0}, {10, 2}, {3, -5}, {3, 5}, 1, {3, 0.6}},
      {"beyond the end of B", {0, 0}, {10, 10}, {0, 10}, {4, 6}, 0, {}},
      {"beyond the end of A", {0, 0}, {4, 4}, {0, 10}, {10, 0}, 0, {}},
      {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {}},
      {"opposite", {0, 0}, {10, 0}, {10, 1}, {0, 1}, 0, {}},
  };
  for (const Case &c : cases) {
    DPOINT x{};
    EXPECT_EQ(IntersectLines(c.a0, c.a1, getazmd(c.a0, c.a1), c.b0, c.b1, getazmd(c.b0, c.b1), &x), c.crosses)
        << c.what;
    // The crossing point is compared just for segments that meet.
    if (c.crosses == 0) continue;
    EXPECT_NEAR(x.x, c.at.x, 1e-9) << c.what;
    EXPECT_NEAR(x.y, c.at.y, 1e-9) << c.what;
  }
}

TEST_F(ClTrack, OffsetOfStraightLinesAndBends) {
  // East along the x axis: the right side is south.
  std::vector<DPOINT> straight = Offset({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 5);
  ASSERT_EQ(straight.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(straight[k].x, 10.0 * k, 1e-9);
    EXPECT_NEAR(straight[k].y, -5, 1e-9);
  }
  // East then south is a right-hand bend: the right offset is inside it,
  // one point on the bisector at the offset's distance.
  std::vector<DPOINT> right = Offset({{0, 0}, {100, 0}, {100, -100}}, 10);
  ASSERT_EQ(right.size(), 3u);
  EXPECT_NEAR(distpd(right[1], {100, 0}), 10, 1e-9);
  // 225 degrees points back and down between the two legs, towards the inside of the bend.
  EXPECT_NEAR(getazmd({100, 0}, right[1]), 225 * kRad, 1e-9);
  // East then north is a left-hand bend: three points outside it.
  std::vector<DPOINT> left = Offset({{0, 0}, {100, 0}, {100, 100}}, 10);
  ASSERT_EQ(left.size(), 5u);
  // The outside of the corner is rounded by a point square to each leg and one between them, all
  // 10 from the corner; the ends are simply shifted sideways.
  const DPOINT want[] = {{0, -10}, {100, -10}, {100 + 10 * std::cos(-kPi / 4), 10 * std::sin(-kPi / 4)}, {110, 0},
                         {110, 100}};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(left[k].x, want[k].x, 1e-9) << k;
    EXPECT_NEAR(left[k].y, want[k].y, 1e-9) << k;
  }
  // No offset: the line as traced; no points: nothing.
  EXPECT_EQ(Offset({{1, 2}, {3, 4}, {5, 9}}, 0).size(), 3u);
  // A stale count, so that the 0 below shows it was reset.
  sel_.outputCount = 7;
  Offset({}, 5);
  EXPECT_EQ(sel_.outputCount, 0);
}

TEST_F(ClTrack, CircleOffsetsToTheRightSideAtTheOffsetsRadius) {
  // Anticlockwise the right side is outside, so 20 gives 400 + 20 = 420; turning the direction or
  // the sign moves the line to 380, and turning both brings back 420.
  struct Case {
    bool clockwise;
    double offset, radius;
  } cases[] = {{false, 20, 420}, {true, 20, 380}, {false, -20, 380}, {true, -20, 420}};
  for (const Case &c : cases) {
    std::vector<DPOINT> out = Offset(Circle(400, 250, c.clockwise), c.offset, 35, 0);
    ASSERT_GT(out.size(), 100u);
    int n = static_cast<int>(out.size());
    DPOINT *p = Heap(out);
    // The array goes in by address, so p is read again after the call, both for the check and for
    // the free.
    n = ReSampleToOriginalSpacing(n, &p, 300);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(std::hypot(p[k].x, p[k].y), c.radius, 0.5) << k;
    cl_free(p);
  }
}

TEST_F(ClTrack, KnotsOfAnInsideOffsetAreCut) {
  // A right angle offset 20 m into its inside: the two offset legs cross.
  std::vector<DPOINT> hairpin;
  // East to the corner at (100, 0), then north: a left-hand bend, so the offset of -20 falls
  // inside it. The shifted legs run along y = 20 and x = 80 and cross at (80, 20), with the points
  // beyond forming the knot.
  for (int x = 0; x <= 98; x += 7) hairpin.push_back({double(x), 0});
  for (int y = 0; y <= 98; y += 7) hairpin.push_back({100, double(y)});
  const std::vector<DPOINT> cut = Offset(hairpin, -20, 35);
  // A window of 0 leaves the knots in, for comparison.
  const std::vector<DPOINT> raw = Offset(hairpin, -20, 0);
  ASSERT_GE(cut.size(), 2u);
  EXPECT_LT(cut.size(), raw.size());
  int crossings = 0;
  for (size_t a = 1; a < cut.size(); ++a) {
    // Starts two segments on, because neighbours share a point and would count as crossing.
    for (size_t b = a + 2; b < cut.size(); ++b) {
      DPOINT x;
      // A segment without length has no direction to hand to IntersectLines.
      if (distpd(cut[a - 1], cut[a]) < 1e-9 || distpd(cut[b - 1], cut[b]) < 1e-9) continue;
      crossings += IntersectLines(cut[a - 1], cut[a], getazmd(cut[a - 1], cut[a]), cut[b - 1], cut[b],
                                  getazmd(cut[b - 1], cut[b]), &x);
    }
  }
  EXPECT_EQ(crossings, 0);
  // Too few points or a window below 3: untouched.
  DPOINT *p = Heap(hairpin);
  EXPECT_EQ(RemoveKnots(3, &p, -20, 35), 3);
  EXPECT_EQ(RemoveKnots(static_cast<int>(hairpin.size()), &p, -20, 2), static_cast<int>(hairpin.size()));
  cl_free(p);
}

TEST_F(ClTrack, SmoothingModes) {
  const std::vector<DPOINT> zigzag = {{0, 0}, {1, 3}, {2, 0}, {3, 3}, {4, 0}, {5, 3}};
  // Mode 1 averages three points: (0 + 3 + 0) / 3 = 1. Mode 2 averages five where they exist, (0 +
  // 3 + 0 + 3 + 0) / 5 = 1.2, and three next to the ends. The end points stay put, and the means
  // use the unsmoothed values.
  struct Case {
    int mode;
    std::vector<double> y;
  } cases[] = {
      {0, {0, 3, 0, 3, 0, 3}},
      {1, {0, 1, 2, 1, 2, 3}},
      {2, {0, 1, 1.2, 1.8, 2, 3}},
  };
  for (const Case &c : cases) {
    DPOINT *p = Heap(zigzag);
    ASSERT_EQ(SmoothTrackLine(6, &p, c.mode), 6);
    for (int k = 0; k < 6; ++k) {
      EXPECT_NEAR(p[k].y, c.y[k], 1e-12) << "mode " << c.mode << " point " << k;
      EXPECT_NEAR(p[k].x, k, 1e-12);
    }
    cl_free(p);
  }
  // With four points no five-point mean fits, so both inner points fall back to three.
  DPOINT *four = Heap({{0, 0}, {1, 3}, {2, 0}, {3, 3}});
  SmoothTrackLine(4, &four, 2);
  EXPECT_NEAR(four[1].y, 1, 1e-12);
  EXPECT_NEAR(four[2].y, 2, 1e-12);
  cl_free(four);
}

TEST_F(ClTrack, ResamplingSpacesPointsEvenly) {
  std::vector<DPOINT> line;
  for (int x = 0; x <= 100; x += 7) line.push_back({double(x), 0});
  // The steps of 7 stop at 98; this adds the true end, after a shorter gap of 2.
  line.push_back({100, 0});
  const int count = static_cast<int>(line.size());
  struct Case {
    int n, want;
    double last;
  } cases[] = {
      {10, 10, 100},  // filled up: ends where the line ends
      {4, 4, 100},
      {0, count, 100},  // no room asked for: the line as it was
  };
  for (const Case &c : cases) {
    DPOINT *p = Heap(line);
    ASSERT_EQ(ReSampleToOriginalSpacing(count, &p, c.n), c.want) << c.n;
    EXPECT_NEAR(p[c.want - 1].x, c.last, 1e-9) << c.n;
    if (c.n > 0) {
      // The last gap is left out because the final point is moved to the line's end: ten points at
      // a step of 10 run 0 to 80 and then jump to 100.
      for (int k = 1; k < c.want - 1; ++k) EXPECT_NEAR(p[k].x - p[k - 1].x, 100.0 / c.n, 1e-9) << c.n;
    }
    cl_free(p);
  }
  // Two points asked for at a step of half the line: the second lands on
  // the middle and the end is put in its place.
  DPOINT *p = Heap({{0, 0}, {100, 0}});
  EXPECT_EQ(ReSampleToOriginalSpacing(2, &p, 2), 2);
  EXPECT_NEAR(p[1].x, 100, 1e-9);
  cl_free(p);
  DPOINT *none = Heap({});
  EXPECT_EQ(ReSampleToOriginalSpacing(0, &none, 5), 0);
  cl_free(none);
}

}  // namespace
