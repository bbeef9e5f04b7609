// The current track's ring files: the bytes the recording appends, the
// roll-over from "track.2" to "track.1", the restore of both in order, and
// files cut short or made by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "nav/t_nav_data.h"
#include "nav_flash_dir.h"
#include "track_walk.h"

namespace {

using Walked = TRACK_WALKED;

std::vector<U8> Start(S32 x, S32 y, U16 d) {
  const U32 ux = static_cast<U32>(x), uy = static_cast<U32>(y);
  return {static_cast<U8>(ux), static_cast<U8>(ux >> 8), static_cast<U8>(ux >> 16), static_cast<U8>(ux >> 24),
          static_cast<U8>(uy), static_cast<U8>(uy >> 8), static_cast<U8>(uy >> 16), static_cast<U8>(uy >> 24),
          static_cast<U8>(d),  static_cast<U8>(d >> 8)};
}

std::vector<U8> operator+(std::vector<U8> a, const std::vector<U8> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<U8> Triple(S32 x, S32 y, U16 d) {
  const U16 ux = static_cast<U16>(x), uy = static_cast<U16>(y);
  return {static_cast<U8>(ux),      static_cast<U8>(ux >> 8), static_cast<U8>(uy),
          static_cast<U8>(uy >> 8), static_cast<U8>(d),       static_cast<U8>(d >> 8)};
}

const std::vector<U8> kMark1 = Triple(0x7FFF, 0x7FFF, 0), kMark2 = Triple(-0x8000, -0x8000, 0);

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

size_t FileSize(const char *relative) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(NAVF_sPath(relative), ec);
  return ec ? 0 : static_cast<size_t>(n);
}

// A restart: a fresh track rebuilt from the ring files.
std::unique_ptr<TRACK> Restore() {
  auto t = NewTrack();
  T_NAV_NVRAM_vScanCurrentTrack(t.get());
  return t;
}

using NavRing = NavFlash;

TEST_F(NavRing, GoldenRingFile) {
  auto t = NewTrack();
  NAVF_vRecordPoint(t.get(), {1282080, 6094667}, 1500, TRUE);
  NAVF_vRecordPoint(t.get(), {1282090, 6094660}, 1520, FALSE);
  NAVF_vRecordPoint(t.get(), {1322090, 6094660}, 1600, FALSE);
  NAVF_vRecordPoint(t.get(), {1322095, 6094665}, 1610, TRUE);
  const std::string hex = NAVF_sHex(NAVF_vecRead("cr_track/track.2"));
  ASSERT_EQ(hex.size(), 92u);
  // Bytes 8 and 9, the first point's depth, carry no meaning.
  EXPECT_EQ(hex.substr(0, 16), "209013004bff5c00");
  EXPECT_EQ(hex.substr(20), "0a00f9fff005204e00004006204e00004006ff7fff7f0000008000800000050005004a06");
  EXPECT_FALSE(NAVF_bExists("cr_track/track.1"));

  // A restart gives the same track.
  auto r = Restore();
  EXPECT_TRUE(T_NAV_DATA_bTrackCompare(r.get(), t.get()));
  const std::vector<Walked> w = Walk(*r);
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w[4].kind, TRACKPOINT_GAP);
  EXPECT_EQ(w[4].depth, 1610);
}

// Records ~22,000 points (a break every 97th) until "track.2" passes its
// limit, then the point that starts a new "track.2": a plain one, a break, or
// a break 40 km away whose step is halved (two breaks, the first of which
// starts the file); restarts compare the rebuilt track with the one in memory.
TEST_F(NavRing, RollOverStartsANewFileAndARestartRestoresBothInOrder) {
  enum Kind { PLAIN, BREAK, LONG_BREAK };
  for (Kind kind : {PLAIN, BREAK, LONG_BREAK}) {
    SetUp();
    auto t = NewTrack();
    POINT p{-20038000, 1000};
    U32 i = 0;
    auto next = [&](Kind k) {
      // Westwards across the date line.
      p.x = U_NAV_TWR_nWrapX(static_cast<S64>(p.x) - (k == LONG_BREAK ? 40000 : 13));
      p.y += (i % 7) - 3;
      NAVF_vRecordPoint(t.get(), p, static_cast<U16>(i), (i > 0 && (i % 97 == 0 || k != PLAIN)) ? TRUE : FALSE);
      ++i;
    };
    while (FileSize("cr_track/track.2") <= static_cast<size_t>(NAV_RING_FILE_LIMIT)) next(PLAIN);
    const std::vector<U8> old = NAVF_vecRead("cr_track/track.2");
    next(kind);
    EXPECT_EQ(NAVF_vecRead("cr_track/track.1"), old);
    const std::vector<U8> fresh = NAVF_vecRead("cr_track/track.2");
    const size_t sizes[] = {10, 28, 46};
    ASSERT_EQ(fresh.size(), sizes[kind]);
    // The start point is the point the first new entry leads to.
    const std::vector<TRACK_WALKED> w = Walk(*t);
    const POINT first = w[w.size() - (kind == LONG_BREAK ? 2 : 1)].pt;
    const std::vector<U8> start = Start(first.x, first.y, 0);
    EXPECT_EQ(std::vector<U8>(fresh.begin(), fresh.begin() + 8), std::vector<U8>(start.begin(), start.begin() + 8))
        << "an absolute start point";
    const U16 d = static_cast<U16>(i - 1);
    if (kind != PLAIN) {
      EXPECT_EQ(std::vector<U8>(fresh.begin() + 10, fresh.begin() + 28),
                Triple(0x7FFF, 0x7FFF, d) + Triple(-0x8000, -0x8000, d) + Triple(1, 1, d));
    }

    // "track.2" holds only its start record (and the second half of a long break).
    auto r = Restore();
    EXPECT_TRUE(T_NAV_DATA_bTrackCompare(r.get(), t.get())) << kind;
    EXPECT_TRUE(Same(r->sHeader.ptLast, p));

    // And after some more points.
    for (int k = 0; k < 50; ++k) next(PLAIN);
    r = Restore();
    EXPECT_TRUE(T_NAV_DATA_bTrackCompare(r.get(), t.get())) << kind;
    EXPECT_EQ(r->sHeader.u16Count, t->sHeader.u16Count);
  }
}

// Ring files made byte by byte, replayed into an empty track.
TEST_F(NavRing, ReplayOfFilesCutShortOrMadeByHand) {
  struct Case {
    const char *what;
    std::vector<U8> bytes;
    S32 read;
    std::vector<POINT> points;
    std::vector<TRACKPOINT_TYPE> kinds;
  };
  const TRACKPOINT_TYPE N = TRACKPOINT_NORMAL, G = TRACKPOINT_GAP;
  const Case cases[] = {
      {"empty", {}, 0, {}, {}},
      {"no whole start point", {1, 2, 3, 4, 5, 6, 7}, 0, {}, {}},
      {"only the start point", Start(100, 200, 9), 10, {{100, 200}}, {N}},
      {"a triple cut short",
       Start(100, 200, 9) + Triple(5, 5, 10) + std::vector<U8>{1, 2, 3, 4},
       16,
       {{100, 200}, {105, 205}},
       {N, N}},
      {"a first marker alone is a step",
       Start(100, 200, 9) + Triple(0x7FFF, 0x7FFF, 1) + Triple(3, 3, 2),
       22,
       {{100, 200}, {100 + 0x7FFF, 200 + 0x7FFF}, {103 + 0x7FFF, 203 + 0x7FFF}},
       {N, N, N}},
      {"a first marker at the end is a step",
       Start(100, 200, 9) + Triple(0x7FFF, 0x7FFF, 1),
       16,
       {{100, 200}, {100 + 0x7FFF, 200 + 0x7FFF}},
       {N, N}},
      {"a marker pair without its step",
       Start(100, 200, 9) + Triple(1, 0, 1) + kMark1 + kMark2,
       16,
       {{100, 200}, {101, 200}},
       {N, N}},
      {"a break and its step",
       Start(100, 200, 9) + kMark1 + kMark2 + Triple(4, 4, 7),
       28,
       {{100, 200}, {104, 204}},
       {N, G}},
      {"the start is a break",
       Start(100, 200, 9) + kMark1 + kMark2 + Triple(1, 1, 9) + Triple(2, 0, 3),
       34,
       {{100, 200}, {102, 200}},
       {N, N}},
      {"a later (1, 1) break step moves",
       Start(100, 200, 9) + Triple(2, 0, 3) + kMark1 + kMark2 + Triple(1, 1, 9),
       34,
       {{100, 200}, {102, 200}, {103, 201}},
       {N, N, G}},
  };
  for (const Case &c : cases) {
    NAVF_vWrite("cr_track/hand", c.bytes);
    auto t = NewTrack();
    testing::internal::CaptureStdout();
    EXPECT_EQ(T_NAV_NVRAM_vScanCurrentTrackFile(t.get(), NAVF_sPath("cr_track/hand").c_str()), c.read) << c.what;
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.read != static_cast<S32>(c.bytes.size())) {
      EXPECT_NE(log.find("cr_track/hand"), std::string::npos) << c.what;
    }
    const std::vector<Walked> w = Walk(*t);
    ASSERT_EQ(w.size(), c.points.size()) << c.what;
    for (size_t i = 0; i < w.size(); ++i) {
      EXPECT_TRUE(Same(w[i].pt, c.points[i])) << c.what << " " << i;
      EXPECT_EQ(w[i].kind, c.kinds[i]) << c.what << " " << i;
    }
  }
  auto t = NewTrack();
  EXPECT_EQ(T_NAV_NVRAM_vScanCurrentTrackFile(t.get(), NAVF_sPath("cr_track/none").c_str()), 0);
  EXPECT_EQ(t->sHeader.u16Count, 0);
}

// "track.2" after "track.1": its start point follows on from the last point
// of "track.1", as a break when its file says so.
TEST_F(NavRing, RestoreJoinsBothFiles) {
  NAVF_vWrite("cr_track/track.1", Start(0, 0, 1) + Triple(1, 0, 2));
  NAVF_vWrite("cr_track/track.2", Start(50, 50, 3) + kMark1 + kMark2 + Triple(1, 1, 3) + Triple(0, 5, 4));
  auto t = Restore();
  const std::vector<Walked> w = Walk(*t);
  ASSERT_EQ(w.size(), 4u);
  EXPECT_TRUE(Same(w[2].pt, {50, 50}));
  EXPECT_EQ(w[2].kind, TRACKPOINT_GAP);
  EXPECT_EQ(w[2].depth, 3);
  EXPECT_TRUE(Same(w[3].pt, {50, 55}));

  // Only in the normal-run state.
  NAVF_vSetState(STATE_SIMULATION);
  auto s = NewTrack();
  U_NAV_vAddTrackPoint(s.get(), {7, 7}, 0, FALSE);
  T_NAV_NVRAM_vScanCurrentTrack(s.get());
  EXPECT_EQ(s->sHeader.u16Count, 1);
}

// A "track.2" cut short in a write is cut back to its last whole entry at
// the restart, so the next point is appended in step.
TEST_F(NavRing, RestoreCutsAPartialEntryAndAppendingGoesOnInStep) {
  auto t = NewTrack();
  for (S32 i = 0; i < 5; ++i) NAVF_vRecordPoint(t.get(), {i * 10, 0}, 1, FALSE);
  std::vector<U8> bytes = NAVF_vecRead("cr_track/track.2");
  ASSERT_EQ(bytes.size(), 34u);
  bytes.resize(bytes.size() - 2);  // the last entry lost its depth
  NAVF_vWrite("cr_track/track.2", bytes);
  testing::internal::CaptureStdout();
  auto r = Restore();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("track.2"), std::string::npos);
  EXPECT_EQ(FileSize("cr_track/track.2"), 28u);
  EXPECT_EQ(r->sHeader.u16Count, 4);
  NAVF_vRecordPoint(r.get(), {100, 0}, 1, FALSE);
  NAVF_vRecordPoint(r.get(), {100, 10}, 1, TRUE);
  auto again = Restore();
  EXPECT_TRUE(T_NAV_DATA_bTrackCompare(again.get(), r.get()));
  EXPECT_EQ(Walk(*again).back().kind, TRACKPOINT_GAP);

  // A start point cut short: the file starts again.
  NAVF_vWrite("cr_track/track.2", {1, 2, 3});
  NAVF_vWrite("cr_track/track.1", {});
  testing::internal::CaptureStdout();
  r = Restore();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(r->sHeader.u16Count, 0);
  NAVF_vRecordPoint(r.get(), {5, 5}, 1, FALSE);
  EXPECT_EQ(FileSize("cr_track/track.2"), 10u);
}

// A "track.2" that was never replayed (recording began without a restore) is
// moved to "track.1" rather than continued with a start point in its middle.
TEST_F(NavRing, ANewRecordingDoesNotContinueAFileItDidNotRead) {
  const std::vector<U8> old = Start(0, 0, 1) + Triple(1, 0, 2);
  NAVF_vWrite("cr_track/track.2", old);
  auto t = NewTrack();
  NAVF_vRecordPoint(t.get(), {500, 500}, 1, FALSE);
  EXPECT_EQ(NAVF_vecRead("cr_track/track.1"), old);
  EXPECT_EQ(FileSize("cr_track/track.2"), 10u);
}

TEST_F(NavRing, EraseOnlyInTheNormalRunState) {
  auto t = NewTrack();
  for (S32 i = 0; i < 3; ++i) NAVF_vRecordPoint(t.get(), {i, 0}, 1, FALSE);
  NAVF_vWrite("cr_track/track.1", Start(0, 0, 1));
  NAVF_vSetState(STATE_SIMULATION);
  T_NAV_NVRAM_vEraseCurrentTrack();
  EXPECT_TRUE(NAVF_bExists("cr_track/track.1"));
  EXPECT_TRUE(NAVF_bExists("cr_track/track.2"));
  NAVF_vSetState(STATE_NORMAL_RUN);
  T_NAV_NVRAM_vEraseCurrentTrack();
  EXPECT_FALSE(NAVF_bExists("cr_track/track.1"));
  EXPECT_FALSE(NAVF_bExists("cr_track/track.2"));
  // The next point begins a new file.
  t = NewTrack();
  NAVF_vRecordPoint(t.get(), {9, 9}, 1, FALSE);
  EXPECT_EQ(FileSize("cr_track/track.2"), 10u);
}

TEST_F(NavRing, AFailedAppendIsLoggedOnceAndLeavesTheTrack) {
  std::filesystem::create_directory(NAVF_sPath("cr_track/track.2"));
  auto t = NewTrack();
  testing::internal::CaptureStdout();
  for (S32 i = 0; i < 3; ++i) NAVF_vRecordPoint(t.get(), {i, 0}, 1, FALSE);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(t->sHeader.u16Count, 3);
  EXPECT_NE(log.find("track.2"), std::string::npos);
  EXPECT_EQ(log.find("track.2"), log.rfind("track.2")) << log;
}

}  // namespace
