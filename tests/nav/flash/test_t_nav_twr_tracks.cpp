// The saved-track table: slots, names and files of new tracks, the
// appearance words in the settings, renaming and deleting, the walk of
// visible tracks, the data-space variants, and deleting all navigation data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "LSVC/l_mutex.h"
#include "nav/t_nav_data.h"
#include "nav_flash_dir.h"

namespace {

// Builds a track whose points lie 100 apart in x on one y: Track(-50, 0) runs through -50, 50 and
// 150. It lives on the heap because a track is large; its file takes 131080 bytes.
std::unique_ptr<TRACK> Track(S32 x, S32 y, U32 nPoints = 3) {
  auto t = std::make_unique<TRACK>();
  *t = TRACK{};
  for (U32 i = 0; i < nPoints; ++i) U_NAV_vAddTrackPoint(t.get(), {x + static_cast<S32>(i) * 100, y}, 1, FALSE);
  return t;
}

// A missing value fails the test here, with the id in the message. HasValue is the one to use
// where absence is a valid result.
U32 Word(const char *id) {
  U32 v = 0;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr)) << id;
  return v;
}
bool HasValue(const char *id) {
  U32 v = 0;
  return H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr) != FALSE;
}
void SetWord(const char *id, U32 v) { H_DATABASE_bUpdateValueU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL); }
// Starts from -1 so that a fetch that leaves the variable alone cannot look like the 0 the counter
// checks expect.
S32 SignedWord(const char *id) {
  S32 v = -1;
  H_DATABASE_bFetchS32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
  return v;
}

// The length is bounded by the field, so a name that fills it without a terminator is still read
// correctly.
std::string Name(const TRACK_HEADER &h) { return std::string(h.sName, strnlen(h.sName, sizeof h.sName)); }

// Replaces the store's pause function by one that only logs the requested milliseconds, so the
// delete tests can check each wait without spending the time.
class NavTracks : public NavFlash {
 protected:
  void SetUp() override {
    NavFlash::SetUp();
    twr::s_pfnPause = [](U32 ms) { NAVD_vAdd("pause", ms); };
  }
  void TearDown() override {
    // The pause pointer is static and outlives the test, so the real sleep goes back in before the
    // base fixture is torn down.
    twr::s_pfnPause = twr::vSleep;
    NavFlash::TearDown();
  }
};

TEST_F(NavTracks, NewTracksTakeTheFirstFreeSlotANameAndAFile) {
  for (U32 i = 0; i < 10; ++i) {
    auto t = Track(0, static_cast<S32>(i));
    EXPECT_EQ(T_NAV_nAddTrack(t.get(), 1000 + i, nullptr, FALSE), i);
  }
  // The default name is the slot number plus one in two digits: slot 0 gives "01", slot 9 gives
  // "10".
  EXPECT_EQ(Name(*T_NAV_pGetTrackHeader(0)), "01");
  EXPECT_EQ(Name(*T_NAV_pGetTrackHeader(9)), "10");
  EXPECT_EQ(T_NAV_pGetTrackHeader(9)->u32DateTime, 1009u);
  EXPECT_EQ(NAVF_vecRead("tracks/9").size(), 131080u);

  // The name is kept to 19 characters, set in the caller's track too.
  auto t = Track(5, 5);
  // Slots 0 to 9 are taken, so freeing 4 makes it the first free slot and the next add must land
  // there, not in 10.
  T_NAV_vDeleteTrack(4, FALSE);
  EXPECT_FALSE(NAVF_bExists("tracks/4"));
  // The name has 20 letters, one more than is kept, so the final T is dropped.
  EXPECT_EQ(T_NAV_nAddTrack(t.get(), 77, "ABCDEFGHIJKLMNOPQRST", FALSE), 4);
  EXPECT_EQ(Name(*T_NAV_pGetTrackHeader(4)), "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(Name(t->sHeader), "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(t->sHeader.u32DateTime, 77u);
  const std::vector<U8> file = NAVF_vecRead("tracks/4");
  ASSERT_EQ(file.size(), 131080u);
  // From byte 8 on, the file must equal the caller's track byte for byte, including the name and
  // date that the add has just put into it.
  EXPECT_EQ(std::memcmp(file.data() + 8, t.get(), sizeof(TRACK)), 0);

  // A full table refuses the 51st track and writes no file.
  for (U32 i = 10; i < 50; ++i) ASSERT_EQ(T_NAV_nAddTrack(t.get(), 0, nullptr, FALSE), i);
  const size_t nFiles = NAVF_vecList("tracks").size();
  EXPECT_EQ(nFiles, 50u);
  EXPECT_EQ(T_NAV_nAddTrack(t.get(), 0, "FIFTY-ONE", FALSE), NAV_NO_ITEM);
  EXPECT_EQ(NAVF_vecList("tracks").size(), nFiles);
  EXPECT_EQ(T_NAV_pGetTrackHeader(50), nullptr);

  // In the point-of-sale state the slot is taken but no file is written.
  T_NAV_vDeleteTrack(30, TRUE);
  NAVF_vSetState(STATE_POINT_OF_SALE);
  EXPECT_EQ(T_NAV_nAddTrack(t.get(), 0, nullptr, FALSE), 30);
  EXPECT_FALSE(NAVF_bExists("tracks/30"));
}

TEST_F(NavTracks, AppearanceWords) {
  // Colour and style nibbles: track n in bits 4 (n mod 8) of word n / 8 + 1.
  EXPECT_FALSE(HasValue("SNC3"));
  // With no word stored, colour reads as 16, which no nibble can hold, so it can be told from a
  // stored colour. The style without a word is 4.
  EXPECT_EQ(T_NAV_nGetTrackColor(17), 16u);
  EXPECT_EQ(T_NAV_nGetTrackStyle(17), 4u);
  T_NAV_bSetTrackColor(17, 5);
  // Track 17 is in word 17 / 8 + 1 = 3 at bit 4 * (17 mod 8) = 4, so colour 5 becomes 0x50.
  EXPECT_EQ(Word("SNC3"), 0x50u);
  EXPECT_EQ(T_NAV_nGetTrackColor(17), 5u);
  // Track 16 shares that word. Now that the word exists, its untouched nibble reads 0 and no
  // longer the 16 of a missing word.
  EXPECT_EQ(T_NAV_nGetTrackColor(16), 0u);
  T_NAV_bSetTrackColor(49, 0xAB);
  // Track 49 is in word 7 at bit 4, and only the low nibble of 0xAB is kept: 0xB shifted by 4 is
  // 0xB0.
  EXPECT_EQ(Word("SNC7"), 0xB0u);
  T_NAV_bSetTrackStyle(0, 3);
  T_NAV_bSetTrackStyle(7, 2);
  // Track 7 uses the top nibble, 2 shifted by 28, and track 0 the lowest, 3. Both survive in one
  // word.
  EXPECT_EQ(Word("SNS1"), 0x20000003u);
  // The old nibble has to be cleared before the new one goes in: merging 1 into 3 with a plain OR
  // would leave 3.
  T_NAV_bSetTrackStyle(0, 1);
  EXPECT_EQ(Word("SNS1"), 0x20000001u);
  T_NAV_bSetTrackColor(50, 1);
  EXPECT_FALSE(HasValue("SNC8"));
  // Index 50 would fall into word 7, which exists by now, yet it reads 16: the range check comes
  // before the word is looked at.
  EXPECT_EQ(T_NAV_nGetTrackColor(50), 16u);

  // Visibility: all visible without a value; hiding keeps the other bits.
  for (U32 i = 0; i < 50; ++i) EXPECT_TRUE(T_NAV_bGetTrackVisibility(i)) << i;
  EXPECT_FALSE(T_NAV_bGetTrackVisibility(50));
  T_NAV_vSetTrackVisibility(3, FALSE);
  // Clearing bit 3 in a word of all ones gives 0xFFFFFFF7. The second word, for tracks from 32 on,
  // is not created by this.
  EXPECT_EQ(Word("SNTV"), 0xFFFFFFF7u);
  EXPECT_FALSE(HasValue("SNV2"));
  T_NAV_vSetTrackVisibility(32, FALSE);
  // Track 32 is bit 0 of the second word, so only the last digit changes, from F to E.
  EXPECT_EQ(Word("SNV2"), 0xFFFFFFFEu);
  EXPECT_FALSE(T_NAV_bGetTrackVisibility(32));
  EXPECT_TRUE(T_NAV_bGetTrackVisibility(33));
  T_NAV_vSetTrackVisibility(3, TRUE);
  EXPECT_EQ(Word("SNTV"), 0xFFFFFFFFu);
  T_NAV_vSetTrackVisibility(50, FALSE);

  // The data-space form shows every track of a space.
  TRACK_HEADER headers[2] = {};
  NAV_DATA_SPACE space{};
  space.pTrackHeader = headers;
  space.u16TrackCount = 2;
  // Track 32 is hidden in the own table and lies beyond the space's two headers, but the answer is
  // still TRUE: for a space just the limit of 50 slots counts. A null space falls back to the own
  // table, where 32 is hidden.
  EXPECT_TRUE(T_NAV_bGetTrackVisibilityEX(&space, 32));
  EXPECT_FALSE(T_NAV_bGetTrackVisibilityEX(&space, 50));
  EXPECT_FALSE(T_NAV_bGetTrackVisibilityEX(nullptr, 32));
}

// With SNRC at 16 the new track's colour varies from add to add within 0 to 14; with a smaller
// value that colour is used as it stands.
TEST_F(NavTracks, NewTrackAppearanceFromTheDefaults) {
  SetWord("SNDS", 2);
  SetWord("SNRC", 16);
  SetWord("SNDV", 0x100);  // a zero low byte: hidden
  // All ones in the word make any damage to the nibbles of tracks 1 to 7 visible.
  SetWord("SNC1", 0xFFFFFFFF);
  std::set<U32> colours;
  auto t = Track(0, 0);
  // The test needs colour 14 to turn up at least once. If the fifteen colours are equally likely,
  // 150 draws miss it about three times in 100,000 runs.
  for (int i = 0; i < 150; ++i) {
    ASSERT_EQ(T_NAV_nAddTrack(t.get(), 0, nullptr, FALSE), 0);
    colours.insert(T_NAV_nGetTrackColor(0));
    // The OR with 15 masks track 0's own nibble, which changes with each pass; the other 28 bits
    // must still be ones.
    EXPECT_EQ(Word("SNC1") | 15u, 0xFFFFFFFFu) << "the other tracks' nibbles stay";
    T_NAV_vDeleteTrack(0, FALSE);
  }
  EXPECT_EQ(*colours.rbegin(), 14u);
  EXPECT_GE(colours.size(), 10u);
  EXPECT_EQ(colours.count(15), 0u);

  SetWord("SNRC", 9);
  ASSERT_EQ(T_NAV_nAddTrack(t.get(), 0, nullptr, FALSE), 0);
  EXPECT_EQ(T_NAV_nGetTrackColor(0), 9u);
  EXPECT_EQ(T_NAV_nGetTrackStyle(0), 2u);
  EXPECT_FALSE(T_NAV_bGetTrackVisibility(0));
  // Deleting a hidden track makes its slot visible again; colour and style stay.
  T_NAV_vDeleteTrack(0, FALSE);
  EXPECT_TRUE(T_NAV_bGetTrackVisibility(0));
  EXPECT_EQ(T_NAV_nGetTrackColor(0), 9u);
  EXPECT_EQ(T_NAV_pGetTrackHeader(0)->u16Count, 0);
  EXPECT_EQ(T_NAV_pGetTrackHeader(0)->ptLast.x, 0);
}

TEST_F(NavTracks, RenameListAndCopy) {
  // The 400 points are there to show that a rename rewrites the header's name without losing the
  // point count.
  auto t = Track(0, 0, 400);
  ASSERT_EQ(T_NAV_nAddTrack(t.get(), 5, "ZULU", FALSE), 0);
  ASSERT_EQ(T_NAV_nAddTrack(t.get(), 6, "ALPHA", FALSE), 1);
  ASSERT_EQ(T_NAV_nAddTrack(t.get(), 7, "MIKE", FALSE), 2);
  T_NAV_vRenameTrack(0, "BRAVO, A NAME TOO LONG");
  EXPECT_EQ(Name(*T_NAV_pGetTrackHeader(0)), "BRAVO, A NAME TOO L");
  // Reads the track back from its file, since a rename that changed just the header in memory
  // would be lost at the next start. The pointer is not used after the release below.
  TRACK *p = T_NAV_NVRAM_pLoadTrack(0);
  EXPECT_EQ(Name(p->sHeader), "BRAVO, A NAME TOO L");
  EXPECT_EQ(p->sHeader.u16Count, 400);
  T_NAV_NVRAM_vReleaseTrack();

  U32 n = 0;
  U16 order[NAV_TRACK_SLOTS] = {};
  // The slots come back ordered by name, not by number: ALPHA in 1, the renamed BRAVO in 0, MIKE
  // in 2.
  T_NAV_vGetTracks(&n, order);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 0);
  EXPECT_EQ(order[2], 2);

  // Six bytes hold five letters and the terminator: "MIKE" fits, while the long name is cut to
  // "BRAVO". The count and date pointers may be null, as the second call shows.
  char acName[6];
  U16 u16Count = 0;
  U32 u32Date = 0;
  T_NAV_vCopyTrackInfo(2, acName, sizeof acName, &u16Count, &u32Date);
  EXPECT_STREQ(acName, "MIKE");
  EXPECT_EQ(u16Count, 400);
  EXPECT_EQ(u32Date, 7u);
  T_NAV_vCopyTrackInfo(0, acName, sizeof acName, nullptr, nullptr);
  EXPECT_STREQ(acName, "BRAVO");

  // A track whose file is gone renames to an empty header: the slot is free.
  std::filesystem::remove(NAVF_sPath("tracks/2"));
  // Standard output is captured so that anything printed about the missing file stays out of the
  // test's own output.
  testing::internal::CaptureStdout();
  T_NAV_vRenameTrack(2, "X");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(T_NAV_pGetTrackHeader(2)->u16Count, 0);
}

TEST_F(NavTracks, WalkOfVisibleTracksNearAPosition) {
  // Boxes: slot 0 around (0, 0), slot 1 far north, slot 2 hidden, slot 4
  // across the date line east of the centre, slot 3 free.
  auto near = Track(-50, 0);
  auto north = Track(0, 5000000);
  auto seam = Track(-NAV_MAX_X + 100, 0);
  // All five tracks are added before one is deleted. If slot 3 were freed earlier, the next add
  // would take it and the seam track would not land in slot 4.
  ASSERT_EQ(T_NAV_nAddTrack(near.get(), 0, nullptr, FALSE), 0);
  ASSERT_EQ(T_NAV_nAddTrack(north.get(), 0, nullptr, FALSE), 1);
  ASSERT_EQ(T_NAV_nAddTrack(near.get(), 0, nullptr, FALSE), 2);
  ASSERT_EQ(T_NAV_nAddTrack(near.get(), 0, nullptr, FALSE), 3);
  ASSERT_EQ(T_NAV_nAddTrack(seam.get(), 0, nullptr, FALSE), 4);
  T_NAV_vSetTrackVisibility(2, FALSE);
  T_NAV_vDeleteTrack(3, FALSE);

  struct Case {
    const char *what;
    POINT centre;
    S32 limit;
    std::vector<S32> slots;
  };
  // In the third case the centre is at y 4998999, 1001 from the north track with a limit of 1000.
  // In the fourth, the centre is 200 short of the date line and the seam track starts 100 beyond
  // it, so they are 300 apart although their x values are nearly a whole turn apart.
  const Case cases[] = {
      {"around the origin", {0, 0}, 1000, {0}},
      {"wide enough for the north track", {0, 0}, 5000000, {0, 1}},
      {"just out of reach", {0, 5000000 - 1001}, 1000, {}},
      {"at the date line's other side", {NAV_MAX_X - 200, 0}, 1000, {4}},
  };
  for (const Case &c : cases) {
    std::vector<S32> found;
    // The index is both input and output: the walk goes on with the slot after it. It starts at -1
    // to include slot 0 and must go back unchanged between calls.
    S32 index = -1;
    TRACK_HEADER *pHeader = nullptr;
    while (T_NAV_bScanVisibleTracks(&c.centre, c.limit, &index, &pHeader)) {
      found.push_back(index);
      EXPECT_EQ(pHeader, T_NAV_pGetTrackHeader(static_cast<U32>(index)));
    }
    EXPECT_EQ(found, c.slots) << c.what;
    EXPECT_EQ(index, 50) << c.what;
  }
  // Starting from the last slot leaves nothing to look at, so the walk ends at once with 50. The
  // header pointer may be null here, as no track is found.
  S32 index = 49;
  const POINT origin{0, 0};
  EXPECT_FALSE(T_NAV_bScanVisibleTracks(&origin, 1000, &index, nullptr));
  EXPECT_EQ(index, 50);
}

TEST_F(NavTracks, DataSpaceAndCardImportForms) {
  TRACK_HEADER headers[NAV_TRACK_SLOTS] = {};
  NAV_DATA_SPACE space{};
  space.pTrackHeader = headers;
  space.u16TrackCount = NAV_TRACK_SLOTS;
  auto t = Track(10, 10);
  // For a data space the caller picks the slot, here 7, and no free one is searched. The default
  // name still follows the slot number, giving "08".
  EXPECT_EQ(T_NAV_nAddTrackEX(&space, t.get(), 9, nullptr, FALSE, 7), 7);
  EXPECT_EQ(Name(headers[7]), "08");
  EXPECT_EQ(headers[7].u32DateTime, 9u);
  EXPECT_EQ(T_NAV_pGetTrackHeaderEX(&space, 7), &headers[7]);
  EXPECT_EQ(T_NAV_nAddTrackEX(&space, t.get(), 9, nullptr, FALSE, 50), NAV_NO_ITEM);
  EXPECT_TRUE(NAVF_vecList("tracks").empty()) << "no file for a data space";
  EXPECT_EQ(NAVD_nCount("group garbage collection"), 0);
  // A point count above zero marks a slot as used, so this fills the space. The add still succeeds
  // and takes over slot 3, after one collection.
  for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) headers[i].u16Count = 1;
  EXPECT_EQ(T_NAV_nAddTrackEX(&space, t.get(), 9, "FULL", FALSE, 3), 3);
  EXPECT_EQ(NAVD_nCount("group garbage collection"), 1) << "a full space is collected once";
  T_NAV_vDeleteTrackEX(&space, 3, FALSE);
  EXPECT_EQ(headers[3].u16Count, 0);
  EXPECT_EQ(Name(headers[3]), "");

  // A space of two headers has no third.
  space.u16TrackCount = 2;
  EXPECT_EQ(T_NAV_pGetTrackHeaderEX(&space, 2), nullptr);
  EXPECT_EQ(T_NAV_nAddTrackEX(&space, t.get(), 9, nullptr, FALSE, 2), NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_pGetTrackHeaderEX(nullptr, 2), T_NAV_pGetTrackHeader(2));

  // The card-import set exists only while an import runs.
  EXPECT_EQ(T_NAV_pGetTrackHeaderFromMMC(0), nullptr);
  EXPECT_EQ(T_NAV_nAddTrackFromMMC(t.get(), 5), NAV_NO_ITEM);
  TRACK_HEADER mmc[NAV_TRACK_SLOTS] = {};
  mmc[0].u16Count = 4;
  twr::s_pTrackHeader_MMC = mmc;
  // Slot 0 has four points and counts as used, so the first free slot is 1.
  EXPECT_EQ(T_NAV_nAddTrackFromMMC(t.get(), 5), 1);
  EXPECT_EQ(mmc[1].u32DateTime, 5u);
  EXPECT_EQ(mmc[1].u16Count, t->sHeader.u16Count);
  EXPECT_EQ(T_NAV_pGetTrackHeaderFromMMC(1), &mmc[1]);
  EXPECT_EQ(T_NAV_pGetTrackHeaderFromMMC(50), nullptr);
  // The static pointer refers to an array on this test's stack and must be cleared before the test
  // returns.
  twr::s_pTrackHeader_MMC = nullptr;
}

// Two tracks are equal when their names and the points in use match. The date and the entries
// beyond the point count do not matter.
TEST_F(NavTracks, TrackCompare) {
  auto a = Track(0, 0, 30), b = Track(0, 0, 30);
  EXPECT_TRUE(T_NAV_DATA_bTrackCompare(a.get(), b.get()));
  b->sHeader.u32DateTime = 5;
  b->aDelta[40] = {1, 1, 1};  // not in use
  EXPECT_TRUE(T_NAV_DATA_bTrackCompare(a.get(), b.get()));
  b->aDelta[3].u16Depth = 2;
  EXPECT_FALSE(T_NAV_DATA_bTrackCompare(a.get(), b.get()));
  // A fresh copy takes away the depth change, so the name is the only difference left to find.
  b = Track(0, 0, 30);
  std::memcpy(b->sHeader.sName, "X", 1);
  EXPECT_FALSE(T_NAV_DATA_bTrackCompare(a.get(), b.get()));
  EXPECT_FALSE(T_NAV_DATA_bTrackCompare(a.get(), nullptr));
}

// Fill puts data into the tables and the files and clears the call log last, so the counts in the
// tests below come from the delete alone.
class NavDeleteAll : public NavTracks {
 protected:
  // Two tracks, an autopilot track, a used route with no points, routes, a
  // group slot and waypoints (one of them the cursor and target waypoint).
  void Fill() {
    auto t = Track(0, 0);
    T_NAV_nAddTrack(t.get(), 1, nullptr, FALSE);
    T_NAV_nAddTrack(t.get(), 1, nullptr, FALSE);
    T_NAV_vSetTrackVisibility(1, FALSE);
    twr::s_Wakeline[4].tHeader.nCount = 2;
    T_NAV_NVRAM_vSaveWakeline(&twr::s_Wakeline[4], 4, FALSE);
    for (U32 i : {0u, 1u, 2998u}) {
      // PutWaypoint sets the table entry and the save after it writes the file, so the tests can
      // check the two separately. With the group slot this makes four waypoint files.
      PutWaypoint(0, i, MakeWaypoint("W", static_cast<S32>(i), 0, WAYPOINT_STATUS_WAYPOINT, i == 2998));
      T_NAV_NVRAM_vSaveWaypoint(&twr::s_Waypoint[0][i], static_cast<U16>(i), FALSE);
    }
    WAYPOINT group{};
    group.u8Status = GROUP_STATUS_HEADER;
    PutWaypoint(0, 5, group);
    T_NAV_NVRAM_vSaveWaypoint(&group, 5, FALSE);
    PutRoute(0, MakeRoute("R0", {0, 1}));
    ROUTE empty{};
    // The date is the only field set, so the route has no points yet still counts as used and must
    // be deleted too.
    empty.u32DateTime = 44;
    PutRoute(3, empty);
    for (U16 i : {0, 3}) T_NAV_NVRAM_vSaveRoute(&twr::s_Route[i], i, FALSE);
    for (const char *id : {"ICWP", "ITWP"}) SetWord(id, 1);
    SetWord("IGWP", 2000);
    // The two counters get values other than zero so that their reset can be seen.
    H_DATABASE_bUpdateValueS32(FCID("SWID"), 57, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("SIID"), 12, P_NORMAL);
    NAVD_vClear();
  }
};

TEST_F(NavDeleteAll, EverythingGoesAndTheCountersStartAgain) {
  Fill();
  T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
  for (const char *folder : {"tracks", "routes", "wpts", "wakelines"}) {
    EXPECT_TRUE(NAVF_vecList(folder).empty()) << folder;
  }
  for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) ASSERT_EQ(T_NAV_pGetTrackHeader(i)->u16Count, 0);
  EXPECT_TRUE(T_NAV_bGetTrackVisibility(1));
  EXPECT_EQ(twr::s_Wakeline[4].tHeader.nCount, 0u);
  for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) ASSERT_FALSE(twr::bIsRouteUsed(twr::s_Route[i])) << i;
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) ASSERT_EQ(twr::s_Waypoint[0][i].u8Status, 0) << i;
  EXPECT_EQ(twr::s_Waypoint[0][2998].bWpNotShared, 1) << "freeing keeps the flag bits";
  EXPECT_LE(T_NAV_TWR_nGetMaxUsedWaypointIndex(0), 1);
  EXPECT_EQ(SignedWord("SWID"), 0);
  EXPECT_EQ(SignedWord("SIID"), 0);
  EXPECT_EQ(T_NAV_s32GetMaxWayPointCounter(), 0);

  // The neighbours, in order; the pause is the one second with the lock held.
  std::vector<std::string> seen;
  for (const NAV_CALL &c : NAVD_vecCalls()) {
    // Repeats that follow each other directly become one entry, so two "link offline +1" in a row
    // count as one step. The same call coming back later would appear again and break the expected
    // order.
    if (seen.empty() || seen.back() != c.what) seen.push_back(c.what);
  }
  const std::vector<std::string> expected = {"autopilot delete all", "link delete shared", "pause",
                                             "link offline +1",      "group build root",   "link storage update",
                                             "link storage request", "link offline -1",    "network transfer"};
  std::vector<std::string> filtered;
  for (const std::string &s : seen) {
    // Calls that are not in the expected list are dropped, so others may come in between, but the
    // nine listed ones must keep their order.
    if (std::find(expected.begin(), expected.end(), s) != expected.end()) filtered.push_back(s);
  }
  EXPECT_EQ(filtered, expected);
  // Offline is raised twice and lowered twice, so the link ends at the level it started from.
  EXPECT_EQ(NAVD_nCount("link offline +1"), 2);
  EXPECT_EQ(NAVD_nCount("link offline -1"), 2);
  EXPECT_EQ(NAVD_tLast("pause").a, 1000u);
  EXPECT_EQ(NAVD_nCount("pause"), 1);
  EXPECT_EQ(NAVD_nCount("cursor to menu"), 51);
  const NAV_CALL del = NAVD_tLast("network delete");
  EXPECT_EQ(del.a, 0u);
  EXPECT_EQ(del.b, 3000u);
  EXPECT_EQ(NAVD_tLast("cursor waypoint").a, NAV_NO_ITEM);
  EXPECT_EQ(NAVD_nCount("remove target"), 1);
  EXPECT_EQ(NAVD_nCount("remove grid"), 0);
  EXPECT_EQ(NAVD_nCount("unregister last route menu"), 1);
  EXPECT_EQ(NAVD_nCount("gateway bulk delete all"), 0);
  EXPECT_EQ(NAVD_nCount("manager refresh"), 0);
  // The rescans are on again: a new waypoint is declutter-checked.
  EXPECT_EQ(twr::s_bTemporarilyDisableScanForDuplicates, 0);
  EXPECT_EQ(twr::s_bTemporarilyDisableDeclutterScan, 0);
  EXPECT_FALSE(T_NAV_TWR_bGetMultiWaypointFlag());
}

TEST_F(NavDeleteAll, ALinkedUnitThatTakesPartDeletesInBulk) {
  Fill();
  // This answer moves the work to the gateway: one bulk delete replaces the storage request and
  // the offline count is not lowered here. The next test shows that the answer alone is enough for
  // the bulk delete.
  NAVD_vSetLinkDeleteAnswer(0x0101);
  NAVD_vSetGatewayFound(true);
  NAVD_vSetManagerOpen(true);
  T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
  EXPECT_EQ(NAVD_nCount("gateway bulk delete all"), 1);
  EXPECT_EQ(NAVD_nCount("link storage request"), 0);
  EXPECT_EQ(NAVD_nCount("link offline -1"), 0);
  EXPECT_EQ(NAVD_nCount("manager refresh"), 1);
  EXPECT_EQ(NAVD_tLast("pause").a, 5000u) << "the gateway's five seconds come last";
  // The two pauses are the usual one of 1000 ms and then the 5000 ms one.
  EXPECT_EQ(NAVD_nCount("pause"), 2);
}

// The link's delete command waits for the link's task, which takes the store
// itself: the store is free while it waits, and its answer still decides.
TEST_F(NavDeleteAll, TheLinksDeleteCommandWaitsWithTheStoreFree) {
  Fill();
  NAVD_vSetLinkDeleteAnswer(0x0101);
  bool bWaited = false, bStoreFree = false;
  NAVD_vSetLinkWait([&] {
    bWaited = true;
    // Zero means the lock was free. The nested result means this task already held it, which is
    // the failure the test looks for, but that lock was counted too and has to be undone. After
    // other results there is nothing to unlock.
    const S32 r = L_MUTEX_Lock(RES_NAV_DATA);
    bStoreFree = r == 0;
    if (r == 0 || r == -lsMUTEX_NESTED) L_MUTEX_Unlock(RES_NAV_DATA);
  });
  T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
  // The callback captures local variables by reference, so it is taken out before they go out of
  // scope.
  NAVD_vSetLinkWait(nullptr);
  EXPECT_TRUE(bWaited);
  EXPECT_TRUE(bStoreFree);
  EXPECT_EQ(NAVD_nCount("gateway bulk delete all"), 1);
  EXPECT_TRUE(NAVF_vecList("wpts").empty());
}

TEST_F(NavDeleteAll, PointOfSaleKeepsTheFilesWithoutTheOverride) {
  Fill();
  NAVF_vSetState(STATE_POINT_OF_SALE);
  T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
  EXPECT_EQ(NAVF_vecList("tracks").size(), 2u);
  EXPECT_EQ(NAVF_vecList("wpts").size(), 4u);
  EXPECT_EQ(NAVF_vecList("routes").size(), 2u);
  // The counters start again even though the files were kept.
  EXPECT_EQ(SignedWord("SWID"), 0);
  // The tables were emptied by the first delete and are filled again. Saves without the override
  // write nothing in this state, so the files removed next are those of the first Fill.
  Fill();
  T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
  EXPECT_TRUE(NAVF_vecList("tracks").empty());
  EXPECT_TRUE(NAVF_vecList("wpts").empty());
}

TEST_F(NavDeleteAll, KeepDataOnNetworkRemovesOnlyFiles) {
  Fill();
  T_NAV_vDeleteAllTracksWaypointsRoutesForKeepDataOnNetwork(FALSE);
  for (const char *folder : {"tracks", "routes", "wpts"}) EXPECT_TRUE(NAVF_vecList(folder).empty()) << folder;
  EXPECT_EQ(twr::s_Waypoint[0][1].u8Status, WAYPOINT_STATUS_WAYPOINT) << "the table stays for the peers";
  EXPECT_EQ(T_NAV_pGetTrackHeader(0)->u16Count, 0);
  // Unlike the full delete, which makes the slots visible again, this form leaves track 0 hidden
  // although it was visible before.
  EXPECT_FALSE(T_NAV_bGetTrackVisibility(0));
  EXPECT_FALSE(twr::bIsRouteUsed(twr::s_Route[0]));
  EXPECT_EQ(SignedWord("SWID"), 0);
}

}  // namespace
