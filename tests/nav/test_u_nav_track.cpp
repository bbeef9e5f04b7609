// The delta ring of a track: the golden track, the edge cases of adding,
// dropping, walking and cutting back, and properties over random tracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

#include "nav/u_nav.h"
#include "track_walk.h"

namespace {

using Walked = TRACK_WALKED;

// Reads an entry by its age, 0 being the oldest, whatever its place in the ring. The first point
// lives in the header and has no entry, so a count of n means n - 1 entries and nFromOldest must
// stay below that; the modulo does not catch a larger value.
TRACK_DELTA_DEPTH_TRIPLE Entry(const TRACK &t, U32 nFromOldest) {
  return t.aDelta[(t.sHeader.u16FirstDelta + nFromOldest) % NAV_TRACK_RING];
}

// Takes x and y as S32 so that callers can pass table values and -0x8000 unconverted; both are
// narrowed to the S16 of the entry before the comparison.
void ExpectEntry(const TRACK_DELTA_DEPTH_TRIPLE &e, S32 x, S32 y, U16 depth, const char *what) {
  EXPECT_EQ(e.x, static_cast<S16>(x)) << what;
  EXPECT_EQ(e.y, static_cast<S16>(y)) << what;
  EXPECT_EQ(e.u16Depth, depth) << what;
}

// Comparisons are written EXPECT_TRUE(a == b) because gtest's own templates would not find an
// operator declared in this unnamed namespace.
bool operator==(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// The box may be larger than the walk needs, so this tests enclosure and not a tight fit. A failed
// ASSERT leaves this helper but not the test that called it.
void ExpectBoxEncloses(const TRACK &t, const std::vector<Walked> &w) {
  for (const Walked &p : w) {
    ASSERT_LE(t.sHeader.ptLowerLeft.x, p.pt.x);
    ASSERT_LE(t.sHeader.ptLowerLeft.y, p.pt.y);
    ASSERT_GE(t.sHeader.ptUpperRight.x, p.pt.x);
    ASSERT_GE(t.sHeader.ptUpperRight.y, p.pt.y);
  }
}

// A track of n points one metre apart eastwards from x0, depths 1, 2, ...
void FillEast(TRACK *t, U32 n, S32 x0 = 0) {
  // The first point's depth 0 is stored nowhere; call i > 0 writes entry i - 1 as {1, 0, i}. Up to
  // NAV_TRACK_POINTS_MAX points fit before the oldest is dropped.
  for (U32 i = 0; i < n; ++i) U_NAV_vAddTrackPoint(t, POINT{x0 + static_cast<S32>(i), 0}, static_cast<U16>(i), FALSE);
}

TEST(TrackRing, GoldenTrackWithSplitAndBreak) {
  auto t = NewTrack();
  // The depth 999 and the break flag leave no trace: the first point has no entry to hold them,
  // and the walk below reports it with depth 0 as a normal point.
  U_NAV_vAddTrackPoint(t.get(), {1282080, 6094667}, 999, TRUE);
  U_NAV_vAddTrackPoint(t.get(), {1282090, 6094660}, 1520, FALSE);
  U_NAV_vAddTrackPoint(t.get(), {1322090, 6094660}, 1600, FALSE);
  U_NAV_vAddTrackPoint(t.get(), {1322095, 6094665}, 1610, TRUE);

  // 1 for the first point, 1 for the short step, 2 for the 40,000 m step cut into halves, and 3
  // for the break, which is a marker pair followed by its step.
  EXPECT_EQ(t->sHeader.u16Count, 7);
  EXPECT_EQ(t->sHeader.u16FirstDelta, 0);
  ExpectEntry(Entry(*t, 0), 10, -7, 1520, "step");
  ExpectEntry(Entry(*t, 1), 20000, 0, 1600, "first half");
  ExpectEntry(Entry(*t, 2), 20000, 0, 1600, "second half");
  ExpectEntry(Entry(*t, 3), 0x7FFF, 0x7FFF, 0, "marker 1");
  ExpectEntry(Entry(*t, 4), -0x8000, -0x8000, 0, "marker 2");
  ExpectEntry(Entry(*t, 5), 5, 5, 1610, "break step");
  EXPECT_TRUE(t->sHeader.ptFirst == (POINT{1282080, 6094667}));
  EXPECT_TRUE(t->sHeader.ptLast == (POINT{1322095, 6094665}));
  EXPECT_TRUE(t->sHeader.ptLowerLeft == (POINT{1282080, 6094660}));
  EXPECT_TRUE(t->sHeader.ptUpperRight == (POINT{1322095, 6094667}));

  const std::vector<Walked> w = Walk(*t);
  ASSERT_EQ(w.size(), 5u);
  // Seven counted but five walked, since the two markers are not points. The third point was never
  // added: it is the middle of the split step, 1282090 + 20000, and has the depth of the step's
  // end.
  const Walked expected[] = {{{1282080, 6094667}, 0, TRACKPOINT_NORMAL},
                             {{1282090, 6094660}, 1520, TRACKPOINT_NORMAL},
                             {{1302090, 6094660}, 1600, TRACKPOINT_NORMAL},
                             {{1322090, 6094660}, 1600, TRACKPOINT_NORMAL},
                             {{1322095, 6094665}, 1610, TRACKPOINT_GAP}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(w[i].pt == expected[i].pt) << i;
    EXPECT_EQ(w[i].depth, expected[i].depth) << i;
    EXPECT_EQ(w[i].kind, expected[i].kind) << i;
  }
}

TEST(TrackRing, AddingSplitsAndSeams) {
  struct Case {
    const char *what;
    POINT from, to;
    std::vector<std::array<S32, 2>> entries;
    POINT last;
  };
  const S32 M = NAV_MAX_X;
  // Steps beyond 32,767 m on an axis are halved until they fit: 100,000 gives 50,000, still too
  // long, then four times 25,000. A step of -32,768 would fit an S16 but is split as well, which
  // keeps -0x8000 for the second marker. Across the date line the short way is stored: from M -
  // 300 to -M + 300 is 600 m east.
  const Case cases[] = {
      {"32,767 m east is one entry", {0, 0}, {32767, 0}, {{32767, 0}}, {32767, 0}},
      {"32,768 m east is two halves", {0, 0}, {32768, 0}, {{16384, 0}, {16384, 0}}, {32768, 0}},
      {"32,768 m south is two halves", {0, 0}, {0, -32768}, {{0, -16384}, {0, -16384}}, {0, -32768}},
      {"across the date line eastwards", {M - 300, 0}, {-M + 300, 0}, {{600, 0}}, {-M + 300, 0}},
      {"across the date line westwards", {-M + 300, 5}, {M - 300, 5}, {{-600, 0}}, {M - 300, 5}},
      {"across x = 0", {-5, 0}, {5, 0}, {{10, 0}}, {5, 0}},
      {"40,000 m north-east", {100, 100}, {40100, 40100}, {{20000, 20000}, {20000, 20000}}, {40100, 40100}},
      {"100,000 m east in four quarters",
       {0, 0},
       {100000, 0},
       {{25000, 0}, {25000, 0}, {25000, 0}, {25000, 0}},
       {100000, 0}},
      {"beyond the north edge is clamped", {0, NAV_MAX_Y - 10}, {0, NAV_MAX_Y + 5000}, {{0, 10}}, {0, NAV_MAX_Y}},
  };
  for (const Case &c : cases) {
    auto t = NewTrack();
    U_NAV_vAddTrackPoint(t.get(), c.from, 0, FALSE);
    U_NAV_vAddTrackPoint(t.get(), c.to, 77, FALSE);
    // A mismatch has to end the test here, because the loop below would otherwise read entries the
    // track does not have.
    ASSERT_EQ(t->sHeader.u16Count, c.entries.size() + 1) << c.what;
    for (size_t i = 0; i < c.entries.size(); ++i)
      ExpectEntry(Entry(*t, i), c.entries[i][0], c.entries[i][1], 77, c.what);
    EXPECT_TRUE(t->sHeader.ptLast == c.last) << c.what;
    const std::vector<Walked> w = Walk(*t);
    // The walk adds the entries up again, so in the date line cases it must wrap x just as adding
    // did.
    EXPECT_TRUE(w.back().pt == c.last) << c.what;
  }
}

TEST(TrackRing, EmptyTrackAndWalkPastTheEnd) {
  auto t = NewTrack();
  // A recognisable value, so that a write to the ring by the first point would show.
  t->aDelta[0] = {1, 2, 3};
  U_NAV_vAddTrackPoint(t.get(), {-7, 9}, 500, TRUE);
  EXPECT_EQ(t->sHeader.u16Count, 1);
  for (POINT p : {t->sHeader.ptFirst, t->sHeader.ptLast, t->sHeader.ptLowerLeft, t->sHeader.ptUpperRight}) {
    EXPECT_TRUE(p == (POINT{-7, 9}));
  }
  ExpectEntry(t->aDelta[0], 1, 2, 3, "no entry is written");

  U16 it = 0, depth = 99;
  POINT pt{};
  EXPECT_EQ(U_NAV_eScanTrack(t.get(), &it, &pt, &depth), TRACKPOINT_NORMAL);
  EXPECT_TRUE(pt == (POINT{-7, 9}));
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(it, 1);
  // Past the end the iterator still advances by one per call, while pt and depth keep what they
  // held; 99 is there to show an unwanted write.
  for (U16 expected : {2, 3, 4}) {
    depth = 99;
    EXPECT_EQ(U_NAV_eScanTrack(t.get(), &it, &pt, &depth), TRACKPOINT_INVALID);
    EXPECT_EQ(it, expected);
    EXPECT_EQ(depth, 99);
    EXPECT_TRUE(pt == (POINT{-7, 9}));
  }
  // At the largest U16 the iterator must stay put: one more increment would make it 0, and a
  // caller's loop would start over at the first point.
  it = 0xFFFF;
  EXPECT_EQ(U_NAV_eScanTrack(t.get(), &it, &pt, &depth), TRACKPOINT_INVALID);
  EXPECT_EQ(it, 0xFFFF) << "the iterator does not wrap to the first point";

  U_NAV_vClearTrack(&t->sHeader);
  EXPECT_EQ(t->sHeader.u16Count, 0);
  EXPECT_EQ(t->sHeader.u16FirstDelta, 0);
  // Clearing resets the count and the ring start but leaves the old positions in the header, so
  // they mean nothing while the count is 0.
  EXPECT_TRUE(t->sHeader.ptLast == (POINT{-7, 9}));
}

TEST(TrackRing, BreakPointStoresThreeEntriesAndWalksByThree) {
  auto t = NewTrack();
  FillEast(t.get(), 3);
  U_NAV_vAddTrackPoint(t.get(), {50, 50}, 42, TRUE);
  EXPECT_EQ(t->sHeader.u16Count, 6);
  // The argument is an index into the ring. Three points fill entries 0 and 1, the markers take 2
  // and 3, and the step takes 4; just the first marker of the pair counts as the gap point.
  EXPECT_TRUE(U_NAV_bTrackDeltaIsGapPoint(t.get(), 2));
  EXPECT_FALSE(U_NAV_bTrackDeltaIsGapPoint(t.get(), 3));
  // Iterator value n reads entry n - 1, so 3 lands on the first marker. The scan adds the step to
  // the position passed in, so pt must hold the previous point, here (2, 0).
  U16 it = 3, depth = 0;
  POINT pt{2, 0};
  EXPECT_EQ(U_NAV_eScanTrack(t.get(), &it, &pt, &depth), TRACKPOINT_GAP);
  // One call consumes both markers and the step, 3 + 3 = 6; stopping inside the triple would make
  // a marker look like a step.
  EXPECT_EQ(it, 6);
  EXPECT_TRUE(pt == (POINT{50, 50}));
  EXPECT_EQ(depth, 42);

  // A long break step is split, and every piece is a break of its own.
  U_NAV_vAddTrackPoint(t.get(), {50 + 40000, 50}, 43, TRUE);
  const std::vector<Walked> w = Walk(*t);
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[4].kind, TRACKPOINT_GAP);
  EXPECT_TRUE(w[4].pt == (POINT{20050, 50}));
  EXPECT_EQ(w[5].kind, TRACKPOINT_GAP);
  // Two pieces of three entries each bring the count from 6 to 12.
  EXPECT_EQ(t->sHeader.u16Count, 12);
}

// The full ring: dropping the oldest point, the wrap of the ring index, a
// marker pair dropped with its step, and a break on a full ring.
TEST(TrackRing, FullRingDropsItsOldest) {
  struct Case {
    const char *what;
    bool bBreakFirst;  // the oldest entries are a marker pair
    bool bAddBreak;    // the point added is a break point
    U16 count, first;  // afterwards
    POINT ptFirst;
  };
  // Room is made by whole points. A marker pair and its step leave together, so a plain point then
  // gives MAX - 3 + 1 = MAX - 2. A break needs three places: three plain entries go, or one old
  // break, and the count returns to MAX. ptFirst moves on to the end of the last step dropped.
  const Case cases[] = {
      {"one point out, one in", false, false, NAV_TRACK_POINTS_MAX, 1, {1, 0}},
      {"a marker pair goes with its step", true, false, NAV_TRACK_POINTS_MAX - 2, 3, {100, 0}},
      {"a break point needs two more entries", false, true, NAV_TRACK_POINTS_MAX, 3, {3, 0}},
      {"a break point where the oldest is a break", true, true, NAV_TRACK_POINTS_MAX, 3, {100, 0}},
  };
  for (const Case &c : cases) {
    auto t = NewTrack();
    if (c.bBreakFirst) {
      U_NAV_vAddTrackPoint(t.get(), {0, 0}, 0, FALSE);
      U_NAV_vAddTrackPoint(t.get(), {100, 0}, 1, TRUE);
      // The break has already brought the count to 4; each 1 m step adds one, so the loop meets
      // the limit exactly.
      for (U32 i = 1; t->sHeader.u16Count < NAV_TRACK_POINTS_MAX; ++i) {
        U_NAV_vAddTrackPoint(t.get(), {100 + static_cast<S32>(i), 0}, 1, FALSE);
      }
    } else {
      FillEast(t.get(), NAV_TRACK_POINTS_MAX);
    }
    ASSERT_EQ(t->sHeader.u16Count, NAV_TRACK_POINTS_MAX) << c.what;
    const POINT last = t->sHeader.ptLast;
    U_NAV_vAddTrackPoint(t.get(), {last.x + 1, 0}, 5, c.bAddBreak);
    EXPECT_EQ(t->sHeader.u16Count, c.count) << c.what;
    EXPECT_EQ(t->sHeader.u16FirstDelta, c.first) << c.what;
    EXPECT_TRUE(t->sHeader.ptFirst == c.ptFirst) << c.what;
    // The new step went to the place of the oldest: the ring index wrapped.
    const TRACK_DELTA_DEPTH_TRIPLE newest = Entry(*t, t->sHeader.u16Count - 2);
    // Count - 2 is the newest entry, as the first point is counted but has none. For a break this
    // is the step, which follows its markers.
    ExpectEntry(newest, 1, 0, 5, c.what);
    const std::vector<Walked> w = Walk(*t);
    EXPECT_TRUE(w.front().pt == c.ptFirst) << c.what;
    EXPECT_TRUE(w.back().pt == (POINT{last.x + 1, 0})) << c.what;
  }

  // The ring index runs from 21,834 to 0.
  auto t = NewTrack();
  FillEast(t.get(), NAV_TRACK_POINTS_MAX);
  EXPECT_TRUE(t->aDelta[NAV_TRACK_RING - 1].x == 1);
  t->aDelta[0] = {9, 9, 9};
  // The last point was at x = MAX - 1, so this step is 6 m. The full ring gives up its oldest
  // entry, at index 0, and the new one takes that place.
  U_NAV_vAddTrackPoint(t.get(), {NAV_TRACK_POINTS_MAX + 5, 0}, 6, FALSE);
  ExpectEntry(t->aDelta[0], 6, 0, 6, "the newest step at index 0");
}

TEST(TrackRing, BreakOnANearlyFullRingDropsFirst) {
  for (U32 n : {NAV_TRACK_POINTS_MAX - 3u, NAV_TRACK_POINTS_MAX - 2u, NAV_TRACK_POINTS_MAX - 1u}) {
    auto t = NewTrack();
    FillEast(t.get(), n);
    U_NAV_vAddTrackPoint(t.get(), {0, 1000}, 1, TRUE);
    EXPECT_LE(t->sHeader.u16Count, NAV_TRACK_POINTS_MAX) << n;
    // A break adds 3, so MAX - 3 points need no drop, MAX - 2 need one and MAX - 1 need two; each
    // ends at exactly MAX. The step west stays under 32,767 m and is not split.
    EXPECT_EQ(t->sHeader.u16Count, std::min<U32>(n, NAV_TRACK_POINTS_MAX - 3) + 3) << n;
    const std::vector<Walked> w = Walk(*t);
    EXPECT_EQ(w.back().kind, TRACKPOINT_GAP) << n;
  }
}

// A wrapped ring whose newest entry is a real step of 32,767 m, followed in
// the array by a stale second marker outside the track: no break is seen.
TEST(TrackRing, MarkerTestStaysInsideAWrappedTrack) {
  // Built by hand, because adding points would not leave chosen stale values behind the newest
  // entry. Ten points mean nine entries: five up to the ring's end and four from index 0.
  auto t = NewTrack();
  t->sHeader.u16FirstDelta = NAV_TRACK_RING - 5;
  t->sHeader.u16Count = 10;  // entries 21830..21834 and 0..3
  t->sHeader.ptFirst = {0, 0};
  for (U32 i = 0; i < 9; ++i) t->aDelta[(NAV_TRACK_RING - 5 + i) % NAV_TRACK_RING] = {1, 0, 1};
  t->aDelta[3] = {0x7FFF, 0x7FFF, 3};    // the newest entry: a real step
  t->aDelta[4] = {-0x8000, -0x8000, 0};  // not in the track
  t->aDelta[5] = {100, 100, 0};          // not in the track
  // Index 3 is the newest entry, so the test must not take index 4 as its partner. Doing so would
  // swallow the real step and carry the walk on into stale entries.
  EXPECT_FALSE(U_NAV_bTrackDeltaIsGapPoint(t.get(), 3));
  const std::vector<Walked> w = Walk(*t);
  ASSERT_EQ(w.size(), 10u);
  EXPECT_EQ(w.back().kind, TRACKPOINT_NORMAL);
  EXPECT_TRUE(w.back().pt == (POINT{8 + 0x7FFF, 0x7FFF}));

  // Inside the track a pair at the ring's end is a break as anywhere else.
  t->aDelta[NAV_TRACK_RING - 1] = {0x7FFF, 0x7FFF, 0};
  t->aDelta[0] = {-0x8000, -0x8000, 0};
  // The pair now lies across the seam, its first marker at the last index and its second at 0, so
  // the partner's index has to wrap.
  EXPECT_TRUE(U_NAV_bTrackDeltaIsGapPoint(t.get(), NAV_TRACK_RING - 1));
  EXPECT_FALSE(U_NAV_bTrackDeltaIsGapPoint(t.get(), NAV_TRACK_RING - 1 + NAV_TRACK_RING - 10))
      << "an entry before the oldest is not in the track";
}

TEST(TrackRing, CutBack) {
  // One point.
  auto t = NewTrack();
  U_NAV_vAddTrackPoint(t.get(), {10, 10}, 0, FALSE);
  // A single point has no step to lie on, so a position one metre away does not match it.
  EXPECT_FALSE(U_NAV_bRemoveTrackPoint(t.get(), {10, 11}));
  EXPECT_EQ(t->sHeader.u16Count, 1);
  EXPECT_TRUE(U_NAV_bRemoveTrackPoint(t.get(), {10, 10}));
  EXPECT_EQ(t->sHeader.u16Count, 0);
  EXPECT_FALSE(U_NAV_bRemoveTrackPoint(t.get(), {10, 10}));

  // 0 -> 100 -> 200 -> 300 east, then north to (300, 100).
  struct Case {
    const char *what;
    POINT remove;
    BOOLEAN result;
    U16 count;
    POINT last, lowerLeft, upperRight;
  };
  // A cut removes the step the position lies on and everything newer, and the track then ends
  // where that step began. For (150, 0) the step from 100 to 200 goes, leaving the points 0 and
  // 100 and a count of 2. The box shrinks with it, and a miss changes nothing.
  const Case cases[] = {
      {"on the newest step: only the newest point goes", {300, 50}, TRUE, 4, {300, 0}, {0, 0}, {300, 0}},
      {"at the newest point itself", {300, 100}, TRUE, 4, {300, 0}, {0, 0}, {300, 0}},
      {"on the second step", {150, 0}, TRUE, 2, {100, 0}, {0, 0}, {100, 0}},
      {"on the oldest step", {20, 0}, TRUE, 1, {0, 0}, {0, 0}, {0, 0}},
      {"nowhere near", {5000, 5000}, FALSE, 5, {300, 100}, {0, 0}, {300, 100}},
  };
  for (const Case &c : cases) {
    auto tr = NewTrack();
    for (POINT p : {POINT{0, 0}, POINT{100, 0}, POINT{200, 0}, POINT{300, 0}, POINT{300, 100}}) {
      U_NAV_vAddTrackPoint(tr.get(), p, 1, FALSE);
    }
    EXPECT_EQ(U_NAV_bRemoveTrackPoint(tr.get(), c.remove), c.result) << c.what;
    EXPECT_EQ(tr->sHeader.u16Count, c.count) << c.what;
    EXPECT_TRUE(tr->sHeader.ptLast == c.last) << c.what;
    EXPECT_TRUE(tr->sHeader.ptLowerLeft == c.lowerLeft) << c.what;
    EXPECT_TRUE(tr->sHeader.ptUpperRight == c.upperRight) << c.what;
    EXPECT_TRUE(Walk(*tr).back().pt == c.last) << c.what;
  }
}

TEST(TrackRing, CutBackOnAWrappedRingKeepsTheBoxOfWhatRemains) {
  auto t = NewTrack();
  // The 100 points too many push out the oldest 100, and the point added next pushes out one more,
  // so the track now starts at x = -899.
  FillEast(t.get(), NAV_TRACK_POINTS_MAX + 100, -1000);
  U_NAV_vAddTrackPoint(t.get(), {t->sHeader.ptLast.x, 5000}, 1, FALSE);
  ASSERT_GT(t->sHeader.u16FirstDelta, 0);
  // The box still holds the dropped points west of the oldest one.
  EXPECT_EQ(t->sHeader.ptLowerLeft.x, -1000);
  const POINT corner{t->sHeader.ptLast.x, 0};
  EXPECT_TRUE(U_NAV_bRemoveTrackPoint(t.get(), {corner.x, 2500}));
  EXPECT_TRUE(t->sHeader.ptLast == corner);
  EXPECT_EQ(t->sHeader.u16Count, NAV_TRACK_POINTS_MAX - 1);
  // The cut rebuilds the box from the remaining points, so it also loses the stale western part
  // that dropping had left in it.
  EXPECT_TRUE(t->sHeader.ptLowerLeft == t->sHeader.ptFirst);
  EXPECT_TRUE(t->sHeader.ptUpperRight == corner);
}

// A break in the track: the marker pair moves nothing, so a position that no
// step passes is not found, and cutting the break's step takes its pair too.
TEST(TrackRing, CutBackOverABreak) {
  // Builds a fresh track for every cut, since a successful one alters it. The count is 6: the
  // first point, a step, three entries for the break and a last step.
  auto make = [] {
    auto t = NewTrack();
    U_NAV_vAddTrackPoint(t.get(), {0, 0}, 1, FALSE);
    U_NAV_vAddTrackPoint(t.get(), {100, 0}, 1, FALSE);
    U_NAV_vAddTrackPoint(t.get(), {1000, 0}, 1, TRUE);
    U_NAV_vAddTrackPoint(t.get(), {1100, 0}, 1, FALSE);
    return t;
  };
  auto t = make();
  EXPECT_FALSE(U_NAV_bRemoveTrackPoint(t.get(), {-500, -500}));
  EXPECT_EQ(t->sHeader.u16Count, 6);

  t = make();
  EXPECT_TRUE(U_NAV_bRemoveTrackPoint(t.get(), {50, 0}));
  EXPECT_EQ(t->sHeader.u16Count, 1);
  EXPECT_TRUE(t->sHeader.ptLast == (POINT{0, 0}));

  t = make();
  EXPECT_TRUE(U_NAV_bRemoveTrackPoint(t.get(), {500, 0}));
  // 6 less the last step and the break's three entries. A marker pair left at the end would turn
  // the next step added into a break.
  EXPECT_EQ(t->sHeader.u16Count, 2);
  EXPECT_TRUE(t->sHeader.ptLast == (POINT{100, 0}));
  const std::vector<Walked> w = Walk(*t);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1].kind, TRACKPOINT_NORMAL);
}

// Random tracks: the walk returns every point added, in order, with the
// pieces of split steps between them, and the box encloses the walk.
TEST(TrackRing, PropertyWalkReturnsThePointsAdded) {
  // The fixed seed gives the same tracks on each run, so a failing trial can be repeated.
  std::mt19937 rng(20240611);
  for (int trial = 0; trial < 300; ++trial) {
    auto t = NewTrack();
    struct Added {
      POINT pt;
      U16 depth;
      bool gap;
    };
    std::vector<Added> added;
    POINT p{static_cast<S32>(rng() % 40000000) - 20000000, static_cast<S32>(rng() % 30000000) - 15000000};
    const int n = 2 + static_cast<int>(rng() % 200);
    for (int i = 0; i < n; ++i) {
      if (i > 0) {
        const int regime = static_cast<int>(rng() % 10);
        // Six steps in ten stay within 200 m and need one entry. The longer spans force splits:
        // 120,000 m is halved into 4 pieces and 2,000,000 m into 64.
        const S32 span = regime < 6 ? 200 : (regime < 9 ? 120000 : 2000000);
        // Wrapping and clamping here keeps p equal to the position the track stores; otherwise
        // points beyond an edge would never match the walk.
        p.x = U_NAV_TWR_nWrapX(static_cast<S64>(p.x) + static_cast<S32>(rng() % (2 * span + 1)) - span);
        p.y = U_NAV_TWR_nClampY(static_cast<S64>(p.y) + static_cast<S32>(rng() % (2 * span + 1)) - span);
      }
      const Added a{p, static_cast<U16>(rng()), i > 0 && rng() % 8 == 0};
      U_NAV_vAddTrackPoint(t.get(), a.pt, a.depth, a.gap);
      added.push_back(a);
    }
    ASSERT_LE(t->sHeader.u16Count, NAV_TRACK_POINTS_MAX);
    const std::vector<Walked> w = Walk(*t);
    ASSERT_FALSE(w.empty());
    // Holds as long as the track does not fill the ring, since a drop would move the first point.
    ASSERT_TRUE(w[0].pt == added[0].pt) << trial;
    size_t k = 1;
    for (size_t i = 1; i < added.size(); ++i) {
      // Pieces of a split step carry the depth and break kind of its end.
      for (;; ++k) {
        ASSERT_LT(k, w.size()) << "trial " << trial << " point " << i;
        ASSERT_EQ(w[k].depth, added[i].depth) << trial;
        ASSERT_EQ(w[k].kind, added[i].gap ? TRACKPOINT_GAP : TRACKPOINT_NORMAL) << trial;
        if (w[k].pt == added[i].pt) break;
      }
      ++k;
    }
    // Nothing may be left over after the last point added.
    EXPECT_EQ(k, w.size()) << trial;
    EXPECT_TRUE(t->sHeader.ptLast == added.back().pt) << trial;
    ExpectBoxEncloses(*t, w);
  }
}

// Past the ring's size: the newest points are all there and the count of
// walked points matches the count (a break counts as two more).
TEST(TrackRing, PropertyWrappedRingKeepsTheNewestPoints) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 4; ++trial) {
    auto t = NewTrack();
    std::vector<POINT> added;
    POINT p{0, 0};
    // From 1,000 to 28,000 points more than fit, so the last trial goes round the ring more than
    // twice.
    const int n = NAV_TRACK_POINTS_MAX + 1000 + trial * 9000;
    for (int i = 0; i < n; ++i) {
      // Steps of at most 1,000 m are never split, so walked and added points match one to one.
      p.x = U_NAV_TWR_nWrapX(static_cast<S64>(p.x) + static_cast<S32>(rng() % 2001) - 1000);
      p.y = U_NAV_TWR_nClampY(static_cast<S64>(p.y) + static_cast<S32>(rng() % 2001) - 1000);
      U_NAV_vAddTrackPoint(t.get(), p, 1, i > 0 && rng() % 50 == 0);
      added.push_back(p);
    }
    const std::vector<Walked> w = Walk(*t);
    size_t breaks = 0;
    for (const Walked &x : w) breaks += x.kind == TRACKPOINT_GAP ? 1 : 0;
    EXPECT_EQ(w.size() + 2 * breaks, t->sHeader.u16Count) << trial;
    // The count can fall short of the limit by two when a break's three entries leave to make room
    // for a single one.
    EXPECT_GE(t->sHeader.u16Count, NAV_TRACK_POINTS_MAX - 2) << trial;
    // Compared from the newest backwards, because how many old points survive depends on the
    // breaks among them.
    for (size_t i = 1; i <= w.size(); ++i) ASSERT_TRUE(w[w.size() - i].pt == added[added.size() - i]) << trial;
    EXPECT_TRUE(t->sHeader.ptFirst == w.front().pt);
    ExpectBoxEncloses(*t, w);
  }
}

}  // namespace
