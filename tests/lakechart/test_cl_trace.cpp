// Contour following on the bowl lake: the pick of the 15-ft ring from 6 m
// outside it, the trace round the ring into a closed track (its points read
// back through PROJ's cs2cs), offsets to either side, re-offsets and
// reversed extensions, picks that find nothing, and every heap byte back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bowl_lake.h"
#include "cs2cs_oracle.h"
#include "lake_fixture.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_korvel.h"
#include "lakechart/cl_objects.h"
#include "lakechart/shm_korvel.h"

namespace {

class ClTrace : public BowlCard {
 protected:
  void SetUp() override {
    BowlCard::SetUp();
    Open();
  }
  struct Pick {
    char text[32] = {};
    S32 depth = -1, azimuth[2] = {}, deeper[2] = {}, user[2] = {};
  };
  ContourSelection *PickAt(double dx, double dy, Pick *p) {
    return SHMKorvelInit(bowl::kCentreX + dx, bowl::kCentreY + dy, 20, 300, 10, p->text, &p->depth, p->azimuth,
                         p->deeper, p->user);
  }
  // The 15-ft ring picked from 6 m outside it; which direction (1 or 2) runs north there.
  ContourSelection *PickRing(int *northward) {
    Pick p;
    ContourSelection *sel = PickAt(406, 0, &p);
    *northward = std::abs(p.azimuth[0] - 90) < 10 ? 1 : 2;
    return sel;
  }
  // Every point of the track (at least min of them) on the circle of that radius, within 3 m.
  static void ExpectOnCircle(void *track, double radius, size_t min, const std::string &what) {
    const std::vector<double> radii = Radii(track);
    EXPECT_GE(radii.size(), min) << what;
    for (size_t i = 0; i < radii.size(); ++i) EXPECT_NEAR(radii[i], radius, 3) << what << ", point " << i;
  }
  // Distances of the track's points from the lake's centre, through cs2cs.
  static std::vector<double> Radii(void *track) {
    int count = 0;
    const POINT *pts = GetFTCTrack(track, &count);
    std::vector<Projection> ll;
    for (int i = 0; i < count; ++i) ll.push_back({pts[i].y / 1e6, pts[i].x / 1e6, 15, 1});
    std::vector<double> radii;
    for (const auto &[e, n] : Cs2cs(ll)) radii.push_back(std::hypot(e - bowl::kCentreX, n - bowl::kCentreY));
    return radii;
  }
};

TEST_F(ClTrace, PickingTheFifteenFootRingFromOutside) {
  EXPECT_TRUE(IsFTCCompatible());
  Pick p;
  ContourSelection *sel = PickAt(406, 0, &p);
  ASSERT_NE(sel, nullptr);
  EXPECT_STREQ(p.text, "15 feet");
  EXPECT_EQ(p.depth, 15);
  EXPECT_EQ(sel->state, 2);
  // At the ring's east point the contour runs north and south.
  const int turn = std::abs(p.azimuth[0] - p.azimuth[1]);
  EXPECT_NEAR(turn, 180, 10);
  EXPECT_TRUE(std::abs(p.azimuth[0] - 90) < 10 || std::abs(p.azimuth[0] - 270) < 10) << p.azimuth[0];
  for (int d = 0; d < 2; ++d) {
    // Going north the deeper water (the centre) lies to the left.
    const int north = std::abs(p.azimuth[d] - 90) < 10;
    EXPECT_EQ(p.deeper[d], north ? -1 : 1) << d;
    EXPECT_EQ(p.user[d], -p.deeper[d]) << "picked on the shallow side, direction " << d;
  }
  SHMKorvelClear(sel);
}

TEST_F(ClTrace, PickTextsWithTheWaterLevelAndShallowContours) {
  struct Case {
    double dx;
    S32 offset, hazard;
    const char *text;  // null: no selection
    S32 depth;
    bool userIsDeeper;
  } cases[] = {
      {406, 2, 0, "17 feet", 15, false},    // the displayed depth carries the level, the depth does not
      {406, -20, 0, nullptr, 0, false},     // a ring above the water gives nothing
      {673, 0, 5, "5 feet", 5, true},       // at the safety depth the boat keeps to deeper water
      {673, 0, 4, "5 feet", 5, false},
  };
  for (const Case &c : cases) {
    DepthOffset = c.offset;
    HazardDepth = c.hazard;
    Pick p;
    ContourSelection *sel = PickAt(c.dx, 0, &p);
    ASSERT_EQ(sel != nullptr, c.text != nullptr) << c.dx << " " << c.offset;
    if (sel == nullptr) continue;
    EXPECT_STREQ(p.text, c.text);
    EXPECT_EQ(p.depth, c.depth);
    for (int d = 0; d < 2; ++d) EXPECT_EQ(p.user[d], c.userIsDeeper ? p.deeper[d] : -p.deeper[d]) << c.dx << " " << d;
    SHMKorvelClear(sel);
  }
  HazardDepth = 0;
}

TEST_F(ClTrace, ATraceRoundTheRingIsAClosedTrackOnTheCircle) {
  int northward = 0;
  ContourSelection *sel = PickRing(&northward);
  ASSERT_NE(sel, nullptr);
  void *track = SHMKorvelRequestTrack(sel, 1, 0, 0, 0, 0, 0, 15, 0, 1);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(IsFTCTrackContinuous(track), 1);
  ExpectOnCircle(track, 400, 200, "the ring");
  int count = 0, onTheLine = 0;
  const int *depths = GetFTCTrackDepths(track, &count);
  ASSERT_GT(count, 200);
  for (int i = 0; i < count; ++i) {
    EXPECT_TRUE(depths[i] == 150 || depths[i] == 125 || depths[i] == 175) << i << ": " << depths[i];
    onTheLine += depths[i] == 150;
  }
  EXPECT_GT(onTheLine, count / 2);

  // Offsets lie on the circle's right side of the direction travelled:
  // outside when going anticlockwise (north at the east point).
  struct Case {
    int option;
    double offset, radius;
  } cases[] = {{northward, 20, 420}, {northward, -20, 380}, {3 - northward, 20, 380}};
  for (const Case &c : cases) {
    void *offset = SHMKorvelRequestTrack(sel, c.option, 0, 0, 0, 0, c.offset, 35, 0, 0);
    ASSERT_NE(offset, nullptr) << c.option << " " << c.offset;
    ExpectOnCircle(offset, c.radius, 200, "option " + std::to_string(c.option) + " offset " + std::to_string(c.offset));
    int n = -1;
    EXPECT_EQ(GetFTCTrackDepths(offset, &n), nullptr) << "no depths asked for";
    SHMKorvelClear(offset);
  }
  // A re-offset keeps the trace and moves the line.
  void *moved = SHMKorvelRequestTrack(track, 5, 0, 0, 0, 0, 20, 35, 0, 0);
  ASSERT_NE(moved, nullptr);
  ExpectOnCircle(moved, northward == 1 ? 420 : 380, 200, "re-offset");
  SHMKorvelClear(moved);
  SHMKorvelClear(track);
  SHMKorvelClear(sel);
}

TEST_F(ClTrace, ExtensionsPickAgainFromTheTrack) {
  int northward = 0;
  ContourSelection *sel = PickRing(&northward);
  ASSERT_NE(sel, nullptr);
  auto *track = static_cast<ContourSelection *>(SHMKorvelRequestTrack(sel, northward, 0, 0, 0, 0, 20, 35, 0, 0));
  ASSERT_NE(track, nullptr);
  // The ring's south point, as longitude and latitude.
  DPOINT south = {bowl::kCentreX, bowl::kCentreY - 400.0};
  ConvertUTMtoLatLon(&south, 15, 1);
  struct Case {
    int option;
    double offset;  // the new track's stored offset
    double radius;
  } cases[] = {
      {3, 20, 420},   // on from the end, the same side
      {4, -20, 420},  // back from the end: the offset turns with the direction
      {6, 10, 410},   // on from the point nearest the position
      {7, 10, 390},   // back from there
  };
  for (const Case &c : cases) {
    auto *next = static_cast<ContourSelection *>(
        SHMKorvelRequestTrack(track, c.option, south.x, south.y, 0, 0, 10, 25, 0, 0));
    ASSERT_NE(next, nullptr) << c.option;
    EXPECT_EQ(next->state, 4) << c.option;
    EXPECT_EQ(next->offset, c.offset) << c.option;
    ExpectOnCircle(next, c.radius, 100, "option " + std::to_string(c.option));
    SHMKorvelClear(next);
  }
  SHMKorvelClear(track);
  SHMKorvelClear(sel);
}

TEST_F(ClTrace, PicksThatFindNoContour) {
  struct Case {
    const char *what;
    double dx, dy;
  } cases[] = {{"60 m from the nearest ring", 466, 0}, {"on land", 900, 0}, {"off the grid", 3000, 0}};
  for (const Case &c : cases) {
    Pick p;
    EXPECT_EQ(PickAt(c.dx, c.dy, &p), nullptr) << c.what;
  }
}

TEST_F(ClTrace, DepthsUnderPoints) {
  struct Case {
    double dx, dy, feet;
  } cases[] = {{401, 0, 15}, {450, 0, 12.5}, {0, -200, 22.5}, {900, 0, -999}};
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(GetDepthAtPoint({bowl::kCentreX + c.dx, bowl::kCentreY + c.dy}), c.feet) << c.dx << " " << c.dy;
}

}  // namespace
