// Contour-following selections: a re-offset track on a traced circle read
// back through PROJ's cs2cs, the track's depths with the water-level offset,
// the selection picture and highlight switches, and every record handed
// back to the library heap.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cs2cs_oracle.h"
#include "lakechart/cl_geo.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_korvel.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/shm_korvel.h"

namespace {

// The circle is centred at easting 500000, the false easting of a UTM zone's central meridian, so
// it lies half on each side of that meridian.
constexpr double kPi = 3.141592653589793;
constexpr double kEast = 500000, kNorth = 5000000;

class ClKorvel : public testing::Test {
 protected:
  // Detaches whatever heap an earlier test left attached, because the library accepts one heap at
  // a time. The free size noted here is the baseline that tests compare with at their end to prove
  // that every record came back.
  void SetUp() override {
    void *back = nullptr;
    ClReleaseHeap(&back);
    heap_.assign((4u << 20) / 8, 0);
    ASSERT_EQ(ClSetHeap(heap_.data(), 4u << 20), 1);
    free_ = ClFreeMemorySize();
    UTMZone = 15;
    s_lUTMZoneHemisphere = 1;
    DepthOffset = 0;
  }
  // The heap must be released while heap_ still exists; otherwise the library would keep a pointer
  // into a destroyed vector.
  void TearDown() override {
    DepthOffset = 0;
    void *back = nullptr;
    ClReleaseHeap(&back);
  }
  // A selection traced anticlockwise round a circle of 400 m, as a trace leaves it.
  ContourSelection *Traced() {
    // The record and its arrays come from cl_malloc because SHMKorvelClear later hands them back
    // to that same heap. The assignment that follows gives the raw memory its default field
    // values.
    auto *sel = static_cast<ContourSelection *>(cl_malloc(sizeof(ContourSelection)));
    *sel = ContourSelection{};
    sel->state = 4;
    sel->maxPoints = 300;
    sel->spacing = 10;
    sel->closed = 1;
    sel->crossingCapacity = kKorvelCrossingCapacity;
    sel->crossing = static_cast<CL_POINT *>(cl_malloc(sizeof(CL_POINT) * kKorvelCrossingCapacity));
    const int n = 252;
    sel->traced = static_cast<DPOINT *>(cl_malloc(sizeof(DPOINT) * n));
    for (int k = 0; k < n; ++k) {
      // Dividing by n - 1 = 251 puts the last point at a full turn, on top of the first, which
      // closes the ring. The step is 2 pi x 400 / 251, about 10.01 m, in line with the spacing of
      // 10.
      const double a = 2 * kPi * k / (n - 1);
      sel->traced[k] = {kEast + 400 * std::cos(a), kNorth + 400 * std::sin(a)};
    }
    sel->tracedCount = n;
    return sel;
  }

  std::vector<uint64_t> heap_;
  long free_ = 0;
};

// A positive offset moves the track outward from the anticlockwise ring and a negative one inward:
// 400 + 20 = 420 and 400 - 20 = 380.
TEST_F(ClKorvel, ReOffsetTrackLiesOnTheOffsetCircle) {
  ContourSelection *traced = Traced();
  struct Case {
    double offset, radius;
  } cases[] = {{20, 420}, {-20, 380}, {0, 400}};
  for (const Case &c : cases) {
    void *track = SHMKorvelRequestTrack(traced, 5, 0, 0, 0, 0, c.offset, static_cast<int>(std::fabs(c.offset)) + 15,
                                        0, 1);
    ASSERT_NE(track, nullptr) << c.offset;
    EXPECT_EQ(IsFTCTrackContinuous(track), 1);
    int count = 0;
    const POINT *pts = GetFTCTrack(track, &count);
    // The upper limit is the maxPoints set in Traced. A 380 m circle cut at 10 m would give only
    // about 239 points, so the lower limit asks for roughly the density of the 252 traced points.
    ASSERT_GT(count, 250) << c.offset;
    ASSERT_LE(count, 300) << c.offset;
    std::vector<Projection> ll;
    // Track points hold longitude in x and latitude in y, in millionths of a degree, while the
    // oracle takes latitude first. One unit is about 0.11 m of latitude, far below the 3 m
    // tolerance.
    for (int i = 0; i < count; ++i) ll.push_back({pts[i].y / 1e6, pts[i].x / 1e6, 15, 1});
    const auto utm = Cs2cs(ll);
    for (size_t i = 0; i < utm.size(); ++i) {
      EXPECT_NEAR(std::hypot(utm[i].first - kEast, utm[i].second - kNorth), c.radius, 3) << c.offset << " point " << i;
    }
    // Each track is a record separate from the traced selection, so it is cleared in every round
    // while the traced one serves the next request.
    SHMKorvelClear(track);
  }
  // The selection asked about keeps no track of its own.
  int count = -1;
  EXPECT_EQ(GetFTCTrack(traced, &count), nullptr);
  EXPECT_EQ(count, 0);
  SHMKorvelClear(traced);
  EXPECT_EQ(ClFreeMemorySize(), free_);
}

// Refused requests must return null without keeping any heap memory, which the final free size
// confirms. The counts start at -1 so that a 0 can only have been written by the call.
TEST_F(ClKorvel, RequestsThatGiveNoTrack) {
  ContourSelection *traced = Traced();
  auto *untraced = static_cast<ContourSelection *>(cl_malloc(sizeof(ContourSelection)));
  *untraced = ContourSelection{};
  struct Case {
    const char *what;
    void *sel;
    int option;
  } cases[] = {
      {"null", nullptr, 5},       {"re-offset of nothing traced", untraced, 5},
      {"option 0", traced, 0},    {"option 8", traced, 8},
  };
  for (const Case &c : cases) EXPECT_EQ(SHMKorvelRequestTrack(c.sel, c.option, 0, 0, 0, 0, 10, 25, 0, 1), nullptr) << c.what;
  EXPECT_EQ(IsFTCTrackContinuous(nullptr), 0);
  int count = -1;
  EXPECT_EQ(GetFTCTrack(nullptr, &count), nullptr);
  EXPECT_EQ(count, 0);
  count = -1;
  EXPECT_EQ(GetFTCTrackDepths(nullptr, &count), nullptr);
  EXPECT_EQ(count, 0);
  SHMKorvelClear(nullptr);
  SHMKorvelClear(untraced);
  SHMKorvelClear(traced);
  EXPECT_EQ(ClFreeMemorySize(), free_);
}

// Raw depths are in tenths of a unit and the offset in whole units, so the result is raw + 10 x
// offset, held at zero: 150 with 2 gives 170, and 35 with -5 would be -15 and gives 0.
TEST_F(ClKorvel, DepthsCarryTheWaterLevelOffsetAndNeverGoNegative) {
  struct Case {
    S32 raw, offset, want;
  } cases[] = {{35, -5, 0}, {150, 0, 150}, {150, 2, 170}, {150, -15, 0}, {175, -1, 165}};
  auto *sel = static_cast<ContourSelection *>(cl_malloc(sizeof(ContourSelection)));
  *sel = ContourSelection{};
  sel->outputCount = 1;
  sel->outputPositions = static_cast<POINT *>(cl_malloc(sizeof(POINT)));
  sel->rawDepths = static_cast<S32 *>(cl_malloc(sizeof(S32)));
  sel->outputDepths = static_cast<S32 *>(cl_malloc(sizeof(S32)));
  // One selection serves all cases, so each answer has to be worked out from rawDepths again;
  // starting from the previous output would add up the offsets.
  for (const Case &c : cases) {
    sel->rawDepths[0] = c.raw;
    DepthOffset = c.offset;
    int count = 0;
    const int *d = GetFTCTrackDepths(sel, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(d[0], c.want) << c.raw << " " << c.offset;
    EXPECT_EQ(sel->rawDepths[0], c.raw);
  }
  SHMKorvelClear(sel);
  EXPECT_EQ(ClFreeMemorySize(), free_);
}

TEST_F(ClKorvel, PictureAndHighlightSwitches) {
  ContourSelection *sel = Traced();
  SHMKorvelEnableSelectionImage(sel, 0x00112233u, 0x00445566u, 1, 0);
  EXPECT_EQ(KorvelCreateSelectionImage, sel);
  EXPECT_EQ(sel->state, 2);
  // Colours are stored lowest byte first: 0x00112233 becomes 33 22 11 00.
  const U8 one[4] = {0x33, 0x22, 0x11, 0}, two[4] = {0x66, 0x55, 0x44, 0};
  EXPECT_EQ(std::vector<U8>(sel->colour1, sel->colour1 + 4), std::vector<U8>(one, one + 4));
  EXPECT_EQ(std::vector<U8>(sel->colour2, sel->colour2 + 4), std::vector<U8>(two, two + 4));
  EXPECT_EQ(sel->paintWidth, 1);

  SHMKorvelEnableSelectedContourHighlight(sel, 0x00445566u, 2);
  EXPECT_EQ(sel->state, 4);
  EXPECT_EQ(sel->highlightArmed, 1);
  EXPECT_EQ(std::vector<U8>(sel->colour1, sel->colour1 + 4), std::vector<U8>(two, two + 4));
  // Passing null takes the highlight down and leaves no selection registered for painting.
  SHMKorvelEnableSelectedContourHighlight(nullptr, 0, 1);
  EXPECT_EQ(KorvelCreateSelectionImage, nullptr);

  // A request takes the picture down; freeing the painted selection forgets it.
  SHMKorvelEnableSelectionImage(sel, 1, 2, 1, 0);
  void *track = SHMKorvelRequestTrack(sel, 5, 0, 0, 0, 0, 0, 15, 0, 1);
  EXPECT_EQ(KorvelCreateSelectionImage, nullptr);
  // The track is highlighted before it is cleared, so the null expected below shows that the
  // global does not go on pointing at a freed record.
  SHMKorvelEnableSelectedContourHighlight(track, 1, 1);
  SHMKorvelClear(track);
  EXPECT_EQ(KorvelCreateSelectionImage, nullptr);
  SHMKorvelClear(sel);
  EXPECT_EQ(ClFreeMemorySize(), free_);
}

}  // namespace
