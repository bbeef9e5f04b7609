// The autopilot-track table: tracks received and filed into the default
// group, the full table, deletes and overwrites with their files, the closest
// point, the tracks at the cursor and ahead of it, and the back-track made
// from the current track.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/u_convert.h"
#include "nav/t_nav.h"
#include "nav/u_nav.h"
#include "nav_store_fixture.h"

namespace {

// The unit converts distances with its tables, set up at start.
class NavWakelines : public NavStore {
 protected:
  // The base fixture has to be up first. The distance and angle results checked in these tests are
  // then worked out through the conversion tables, hence the tolerances on them.
  void SetUp() override {
    NavStore::SetUp();
    U_CONVERT_vInitialiseConversionUtility();
  }
};

// Builds a record in memory only; nothing is filed. The zeroed record lets nCount serve as both
// write index and final count, and pads a short name with zeros. A 12-character name fills the
// field with no terminator. The number of points is not checked here, so callers must stay within
// the 352 a track holds. A date of 0 means undated, which the store may replace with the clock.
WAKELINE Track(const char *name, std::initializer_list<POINT> points, U32 date = 0) {
  WAKELINE w{};
  w.tHeader.u32DateTime = date;
  std::memcpy(w.tHeader.sName, name, strnlen(name, 12));
  for (const POINT &p : points) w.aTrackPoints[w.tHeader.nCount++] = p;
  return w;
}

// The length is bounded because a name may fill all 12 bytes without a terminator.
std::string NameOf(const WAKELINE_HEADER &h) { return std::string(h.sName, strnlen(h.sName, 12)); }

TEST_F(NavWakelines, AReceivedTrackIsDatedDrawnWideAndFiled) {
  H_DATABASE_bUpdateValueU32(FCID("IDTM"), 1700000000, P_NORMAL);
  WAKELINE w = Track("FROM PILOT", {{1, 2}, {3, 4}});
  // Style and colour start with values other than the expected 1 and 17, so the checks below show
  // that receiving a track overwrites them.
  w.tHeader.u32Style = 0;
  w.tHeader.u32Color = 3;
  const U16 slot = T_NAV_u16SaveWakelineFromKorvel(&w);
  ASSERT_EQ(slot, 0);
  const WAKELINE_HEADER &h = twr::s_Wakeline[0].tHeader;
  EXPECT_EQ(h.u32DateTime, 1700000000u);
  EXPECT_EQ(h.u32Style, 1u);
  EXPECT_EQ(h.u32Color, 17u);
  EXPECT_EQ(NAVD_tLast("group add link").a, 0xC005u) << "the default group";
  EXPECT_EQ(NAVD_tLast("group add link").b, 0x4C00u);
  EXPECT_EQ(NAVD_tLast("nvram save wakeline").a, 0u);
  EXPECT_EQ(NAVD_nCount("cursor to menu"), 1);
  EXPECT_EQ(T_NAV_TWR_u16GetWakelineCount(), 1);
  EXPECT_EQ(T_NAV_TWR_u16GetMaxUsedWakeline(), 1);
  // A dated track keeps its date; a track added by the import keeps its look.
  WAKELINE imported = Track("CARD", {{5, 6}}, 42);
  // The same colour 3 that the received track lost must survive here, because this add does not go
  // through the receiving call.
  imported.tHeader.u32Color = 3;
  EXPECT_EQ(T_NAV_u16WakelineAdd(&imported), 1);
  EXPECT_EQ(twr::s_Wakeline[1].tHeader.u32DateTime, 42u);
  EXPECT_EQ(twr::s_Wakeline[1].tHeader.u32Color, 3u);
}

TEST_F(NavWakelines, TheFiftyFirstTrackIsRefusedAndTheTableStays) {
  for (int i = 0; i < 50; ++i) {
    WAKELINE w = Track("T", {{i, i}}, 7);
    ASSERT_EQ(T_NAV_u16WakelineAdd(&w), i);
  }
  // Drops the calls recorded while filling the table, so the zero counts below speak for the
  // refused track alone.
  NAVD_vClear();
  WAKELINE extra = Track("EXTRA", {{9, 9}}, 7);
  EXPECT_EQ(T_NAV_u16SaveWakelineFromKorvel(&extra), NAV_NO_ITEM);
  EXPECT_EQ(NAVD_nCount("group add link"), 0);
  EXPECT_EQ(NAVD_nCount("nvram save wakeline"), 0);
  EXPECT_EQ(T_NAV_TWR_u16GetWakelineCount(), 50);
  // Records beyond their 352 points are never taken.
  T_NAV_bDeleteWakeline(3, FALSE);
  // Slot 3 has just been freed, so a refusal can no longer come from a full table. Only the count
  // is raised, to one above the limit; the point array itself is not overrun.
  WAKELINE big = Track("BIG", {{1, 1}}, 7);
  big.tHeader.nCount = 353;
  EXPECT_EQ(T_NAV_u16WakelineAdd(&big), NAV_NO_ITEM);
  EXPECT_FALSE(T_NAV_bSaveWakeline(3, &big, FALSE));
}

TEST_F(NavWakelines, DeletesAndEmptyOverwritesTakeTheFileAlong) {
  WAKELINE w = Track("T", {{1, 1}}, 7);
  ASSERT_EQ(T_NAV_u16WakelineAdd(&w), 0);
  NAVD_vClear();
  EXPECT_TRUE(T_NAV_bDeleteWakeline(0, TRUE));
  EXPECT_EQ(NAVD_tLast("nvram delete wakeline").b, 1u) << "with the caller's override";
  EXPECT_EQ(T_NAV_TWR_u16GetWakelineCount(), 0);
  // A slot counts as free when its nCount is 0. Name and points stay behind after a delete, so a
  // reader must test the count before using them.
  EXPECT_EQ(NameOf(twr::s_Wakeline[0].tHeader), "T") << "only the count goes";
  NAVD_vClear();
  EXPECT_FALSE(T_NAV_bDeleteWakeline(0, FALSE)) << "a free slot";
  EXPECT_EQ(NAVD_nCount("cursor to menu"), 1) << "the menus are rebuilt all the same";
  // Slots run from 0 to 49, so 50 is the first index out of range.
  EXPECT_FALSE(T_NAV_bDeleteWakeline(50, FALSE));
  // An empty record over a used slot leaves no file to come back.
  ASSERT_TRUE(T_NAV_bSaveWakeline(4, &w, FALSE));
  EXPECT_EQ(T_NAV_TWR_u16GetWakelineCount(), 1);
  WAKELINE empty{};
  NAVD_vClear();
  // Saving a record with no points succeeds but acts as a delete: the stored file of slot 4 is
  // removed and the slot no longer counts as used.
  ASSERT_TRUE(T_NAV_bSaveWakeline(4, &empty, FALSE));
  EXPECT_EQ(NAVD_tLast("nvram delete wakeline").a, 4u);
  EXPECT_EQ(T_NAV_TWR_u16GetWakelineCount(), 0);
}

TEST_F(NavWakelines, TheClosestPointOfEqualOnesIsTheFirst) {
  // Seen from (0, 0), points 1 and 2 tie at 1000 times the square root of 2, about 1414, while the
  // others lie 5000 and about 2828 away. The tie must go to the lower index, 1. Equal parts east
  // and north give the angle of 45 degrees.
  const WAKELINE w = Track("T", {{5000, 0}, {1000, 1000}, {1000, 1000}, {-2000, -2000}}, 7);
  const POINT here{0, 0};
  S32 nAngle = 0, nDistance = 0;
  EXPECT_EQ(T_NAV_u32FindClosestWakelinePoint2Pos(&here, &w, &nAngle, &nDistance), 1u);
  EXPECT_NEAR(nDistance, 1414, 20);
  EXPECT_NEAR(nAngle, 45, 1);
  // The boat's position, and with none (0, 0).
  H_DATABASE_bUpdateValueS32(FCID("ILON"), 5000, P_NORMAL);
  // With the boat at (5000, 100), point 0 at (5000, 0) is 100 away and becomes the closest.
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), 100, P_NORMAL);
  EXPECT_EQ(T_NAV_u32FindClosestWakelinePoint(&w, &nAngle, &nDistance), 0u);
  // The record is put straight into the table, because the next call takes a slot number and
  // writes its result into that slot's header.
  twr::s_Wakeline[2] = w;
  T_NAV_vSetWakelineClosest(2);
  EXPECT_EQ(twr::s_Wakeline[2].tHeader.u32ClosestTP, 0u);
  EXPECT_NEAR(twr::s_Wakeline[2].tHeader.u32ClosestDTG, 100u, 2u);
}

TEST_F(NavWakelines, TracksUnderAndAheadOfTheCursor) {
  WAKELINE w = Track("T", {{0, 0}, {0, 500}, {0, 1000}}, 7);
  w.tHeader.u32Visible = 1;
  w.tHeader.u32DisplayedOnChart = 1;
  twr::s_Wakeline[5] = w;
  // The cursor is 30 across and 20 up from point 1, about 36 away and so inside both limits. The
  // search also has a side effect: it stores the closest point in the track's header.
  EXPECT_EQ(T_NAV_nFindNearbyWakeline(POINT{30, 520}, 50, 40), 5);
  EXPECT_EQ(twr::s_Wakeline[5].tHeader.u32ClosestTP, 1u);
  // No match is reported as -1 here, whereas the start and end search below answers NAV_NO_ITEM.
  EXPECT_EQ(T_NAV_nFindNearbyWakeline(POINT{300, 520}, 50, 40), -1);
  twr::s_Wakeline[5].tHeader.u32DisplayedOnChart = 0;
  EXPECT_EQ(T_NAV_nFindNearbyWakeline(POINT{30, 520}, 50, 40), -1) << "only tracks drawn on the chart";
  twr::s_Wakeline[5].tHeader.u32DisplayedOnChart = 1;

  // Looking north from below the start: the start is ahead.
  POINT found{};
  // The start lies 300 ahead and the end 1300 ahead, both within 2000, and the nearer one is
  // given.
  EXPECT_EQ(T_NAV_nFindNearbyWakelineStartEnd(POINT{0, -300}, 100, 2000, 0, &found), 5);
  EXPECT_EQ(found.y, 0);
  // Standing on the start: only the end is offered.
  EXPECT_EQ(T_NAV_nFindNearbyWakelineStartEnd(POINT{0, 0}, 100, 2000, 0, &found), 5);
  EXPECT_EQ(found.y, 1000);
  // Looking south from the start: neither lies ahead.
  EXPECT_EQ(T_NAV_nFindNearbyWakelineStartEnd(POINT{0, 0}, 100, 2000, 180, &found), NAV_NO_ITEM);
  // Too far across the direction of view.
  EXPECT_EQ(T_NAV_nFindNearbyWakelineStartEnd(POINT{400, -300}, 100, 2000, 0, &found), NAV_NO_ITEM);
}

TEST_F(NavWakelines, TheBoxAndTheSearchesByIdAndContent) {
  // The box takes each limit on its own: x runs from -7 to 5 and y from -3 to 9, so neither corner
  // is a point of the track.
  WAKELINE w = Track("T", {{5, -3}, {-7, 9}, {2, 2}}, 7);
  T_NAV_KORVEL_vCalculateLLURPoints(&w);
  EXPECT_EQ(w.tHeader.ptLowerLeft.x, -7);
  EXPECT_EQ(w.tHeader.ptLowerLeft.y, -3);
  EXPECT_EQ(w.tHeader.ptUpperRight.x, 5);
  EXPECT_EQ(w.tHeader.ptUpperRight.y, 9);
  w.tHeader.u64UID = 0x600012345678ull;
  ASSERT_EQ(T_NAV_u16WakelineAdd(&w), 0);
  ASSERT_EQ(T_NAV_u16WakelineAdd(&w), 1);
  EXPECT_EQ(T_NAV_u16FindWakelineByUid(0x600012345678ull), 0);
  EXPECT_EQ(T_NAV_u16FindWakeline(&w), 0);
  WAKELINE moved = w;
  // One coordinate of the last point changed by 1 is enough to make the content differ.
  moved.aTrackPoints[2].x = 3;
  EXPECT_EQ(T_NAV_u16FindWakeline(&moved), NAV_NO_ITEM);
  WAKELINE renamed = w;
  std::memcpy(renamed.tHeader.sName, "OTHER", 5);
  EXPECT_EQ(T_NAV_u16FindWakelineTrackPoints(&renamed), 0) << "the points alone";
  EXPECT_FALSE(T_NAV_bCompareWakelines(&w, &renamed));
}

TEST_F(NavWakelines, PropertiesAndListsByNameTimeAndDistance) {
  const char *names[] = {"CHARLIE", "ALPHA", "BRAVO"};
  // Slots 0, 1 and 2 get dates 100, 101, 102 and distances 30, 20, 10. The name order is therefore
  // 1, 2, 0, and newest first and nearest first both give 2, 1, 0.
  for (U32 i = 0; i < 3; ++i) {
    WAKELINE w = Track(names[i], {{0, 0}}, 100 + i);
    w.tHeader.u32ClosestDTG = 30 - 10 * i;
    T_NAV_u16WakelineAdd(&w);
  }
  U32 n = 0;
  U16 idx[50];
  T_NAV_vGetWakelines(&n, idx);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(std::vector<U16>(idx, idx + 3), (std::vector<U16>{1, 2, 0}));
  T_NAV_vGetSortedWakelines(NAV_WPT_SORT_BY_TIME, n, idx);
  EXPECT_EQ(std::vector<U16>(idx, idx + 3), (std::vector<U16>{2, 1, 0})) << "newest first";
  T_NAV_vGetSortedWakelines(NAV_WPT_SORT_BY_DISTANCE, n, idx);
  EXPECT_EQ(std::vector<U16>(idx, idx + 3), (std::vector<U16>{2, 1, 0})) << "nearest first";
  twr::s_Wakeline[1].tHeader.u32Style = 7;
  EXPECT_EQ(T_NAV_nGetWakelineStyle(1), 0u) << "an unknown style reads thin";
  // Unknown styles are handled differently in each direction: a stored 7 reads as 0, but setting 5
  // succeeds and stores 1.
  EXPECT_TRUE(T_NAV_bSetWakelineStyle(1, 5));
  EXPECT_EQ(twr::s_Wakeline[1].tHeader.u32Style, 1u);
  // The new name is exactly 12 characters long. Renaming keeps 11 of them, so the last letter is
  // lost.
  T_NAV_vRenameWakeline(1, "TWELVE CHARS");
  EXPECT_EQ(NameOf(twr::s_Wakeline[1].tHeader), "TWELVE CHAR");
  EXPECT_FALSE(T_NAV_bSetWakelineColor(50, 3));
  WAKELINE_HEADER copy{};
  T_NAV_vCopyWakelineHeader(1, &copy);
  EXPECT_EQ(NameOf(copy), "TWELVE CHAR");
}

// ---- The back-track ---------------------------------------------------------------------------

// A current track of points stepping east by the given metres.
std::unique_ptr<TRACK> CurrentTrack(std::initializer_list<S32> steps) {
  auto t = std::make_unique<TRACK>();
  std::memset(t.get(), 0, sizeof(TRACK));
  POINT p{100000, 0};  // on the equator a Mercator metre is a metre
  // The starting point goes in before the steps, so n steps make n + 1 points; four steps give the
  // five points a back-track needs.
  U_NAV_vAddTrackPoint(t.get(), p, 0, FALSE);
  for (S32 s : steps) {
    p.x += s;
    U_NAV_vAddTrackPoint(t.get(), p, 0, FALSE);
  }
  return t;
}

class NavBackTrack : public NavStore {
 protected:
  void SetUp() override {
    NavStore::SetUp();
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_bUpdateValueU32(FCID("IDTM"), 1234, P_NORMAL);
  }
  void TearDown() override {
    // The store only borrows the track. The test's own pointer has already released it by now, so
    // the reference must go before the base fixture is taken down.
    NAVD_vSetCurrentTrack(nullptr);
    NavStore::TearDown();
  }
  // Makes the back-track and answers its x positions, newest first.
  std::vector<S32> Make(TRACK *pTrack, DOUBLE dSpacing) {
    // Slot 0 must be free beforehand, since the result is read from there. An empty answer then
    // means that no back-track was made. Positions are given relative to the starting x of 100000.
    NAVD_vSetCurrentTrack(pTrack);
    T_NAV_TWR_vCreateBackTrackWkln(dSpacing);
    std::vector<S32> xs;
    const WAKELINE &w = twr::s_Wakeline[0];
    for (U32 i = 0; i < w.tHeader.nCount; ++i) xs.push_back(w.aTrackPoints[i].x - 100000);
    return xs;
  }
};

TEST_F(NavBackTrack, FivePointsAreTakenNewestFirstAndNamedFromTheCounter) {
  H_DATABASE_bUpdateValueU32(FCID("SIID"), 1, P_NORMAL);
  auto t = CurrentTrack({100, 100, 100, 100});
  EXPECT_EQ(Make(t.get(), 50), (std::vector<S32>{400, 300, 200, 100, 0}));
  const WAKELINE_HEADER &h = twr::s_Wakeline[0].tHeader;
  EXPECT_EQ(NameOf(h), "WK0001");
  U32 u32Next = 0;
  H_DATABASE_bFetchU32(FCID("SIID"), &u32Next, nullptr, nullptr);
  EXPECT_EQ(u32Next, 2u);
  EXPECT_EQ(h.u32Visible, 1u);
  EXPECT_EQ(h.u32DateTime, 1234u);
  EXPECT_EQ(h.u32Style, 1u);
  EXPECT_EQ(h.u32Color, 17u);
  EXPECT_NEAR(h.u32TotalLengthFt, 400 / 0.3048, 15);
  EXPECT_EQ(h.ptLowerLeft.x, 100000);
  EXPECT_EQ(h.ptUpperRight.x, 100400);
  EXPECT_EQ(NAVD_nCount("autopilot uid"), 1);
  EXPECT_EQ(NAVD_tLast("autopilot follow back-track").a, 0u);
  EXPECT_EQ(NAVD_tLast("group add link").b, 0x4C00u);
}

TEST_F(NavBackTrack, LimitsAsATable) {
  // The length limits fit a mile of about 1609 metres. At least 0.1 mile is 161 metres: five steps
  // of 30 make 150 and a sixth would make 180, so 6 points. At most 2 miles is 3219 metres: 21
  // steps of 150 make 3150 and one more would make 3300, so 22 points.
  struct {
    const char *what;
    std::vector<S32> steps;
    DOUBLE spacing;
    float sibt;  // metres; 0 = no value
    // In the first case the newest four points are taken, and the 300 metre step to the oldest
    // exceeds an eighth of a mile, about 201 metres. In the last case the whole track is only 1800
    // metres long, so the point limit ends it, not the length.
    size_t points;
  } const cases[] = {
      {"stops before a step of an eighth of a mile", {300, 100, 100, 100}, 50, 0, 4},
      {"steps within the spacing are passed over", {20, 20, 20, 20, 100}, 50, 0, 4},
      {"the greatest length at least 0.1 mile", std::vector<S32>(20, 30), 10, 10, 6},
      {"the greatest length at most 2 miles", std::vector<S32>(200, 150), 10, 100000, 22},
      {"never beyond 352 points", std::vector<S32>(600, 3), 1, 100000, 352},
  };
  for (const auto &c : cases) {
    // Each case needs an empty table, because Make reads slot 0 and would otherwise see the
    // previous case's track.
    twr::vResetAll();
    if (c.sibt > 0) {
      H_DATABASE_bUpdateValueFloat(FCID("SIBT"), c.sibt, P_NORMAL);
    } else {
      H_DATABASE_vDeleteEntry(FCID("SIBT"));
    }
    auto t = std::make_unique<TRACK>();
    std::memset(t.get(), 0, sizeof(TRACK));
    POINT p{100000, 0};  // on the equator a Mercator metre is a metre
    U_NAV_vAddTrackPoint(t.get(), p, 0, FALSE);
    for (S32 s : c.steps) {
      p.x += s;
      U_NAV_vAddTrackPoint(t.get(), p, 0, FALSE);
    }
    EXPECT_EQ(Make(t.get(), c.spacing).size(), c.points) << c.what;
  }
}

TEST_F(NavBackTrack, FourPointsOrNoRoomMakeNothing) {
  // Three steps make a track of four points, which is refused. The minimum applies to the current
  // track, not to the points taken: the table above has a five-point track that yields a
  // back-track of four.
  auto t = CurrentTrack({100, 100, 100});
  Make(t.get(), 50);
  EXPECT_EQ(twr::s_Wakeline[0].tHeader.nCount, 0u);
  EXPECT_EQ(NAVD_nCount("autopilot follow back-track"), 0);
  // A count of 1 is all it takes to make a slot look used.
  for (U32 i = 0; i < 50; ++i) twr::s_Wakeline[i].tHeader.nCount = 1;
  auto five = CurrentTrack({100, 100, 100, 100});
  NAVD_vSetCurrentTrack(five.get());
  T_NAV_TWR_vCreateBackTrackWkln(50);
  EXPECT_EQ(NAVD_nCount("autopilot follow back-track"), 0) << "a full table: nothing to follow";
}

TEST_F(NavWakelines, OtherSpacesAndTheImportTable) {
  std::vector<WAKELINE_HEADER> headers(3);
  NAV_DATA_SPACE space{nullptr, nullptr, nullptr, headers.data(), 3, 0, 0, 0};
  WAKELINE_HEADER h{};
  // The count must not be 0, or the added headers would still read as free and the space would
  // never fill up.
  h.nCount = 4;
  EXPECT_EQ(T_NAV_nAddWakelineHeaderEX(&space, &h, FALSE), 0);
  EXPECT_EQ(T_NAV_nAddWakelineHeaderEX(&space, &h, FALSE), 1);
  EXPECT_EQ(T_NAV_nAddWakelineHeaderEX(&space, &h, FALSE), 2);
  // The collection frees nothing here, as all three headers have points, so the add still fails
  // after it.
  EXPECT_EQ(T_NAV_nAddWakelineHeaderEX(&space, &h, FALSE), NAV_NO_ITEM);
  EXPECT_EQ(NAVD_nCount("group garbage collection"), 1) << "a full space is collected once";
  T_NAV_vDeleteWakelineEX(&space, 1, FALSE);
  EXPECT_EQ(headers[1].nCount, 0u);
  EXPECT_EQ(T_NAV_nAddWakelineHeaderEX(nullptr, &h, FALSE), NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_pGetWakelineHeaderEX(&space, 3), nullptr);
  EXPECT_EQ(T_NAV_nAddWakelineHeaderFromMMC(&h, 5, nullptr, FALSE), NAV_NO_ITEM) << "no import running";
  // The low 16 bits of 0x10000 are 0, which selects slot 0.
  EXPECT_EQ(T_NAV_pGetWakelineHeader(0x10000), &twr::s_Wakeline[0].tHeader) << "the low 16 bits count";
  EXPECT_EQ(T_NAV_pGetWakelineHeader(50), nullptr);
}

}  // namespace
