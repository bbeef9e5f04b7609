// Operations on the whole store: items received over the PC link, deleting
// the shared data for the linked unit, backup and restore, rewriting and
// replacing the shared regions, the checksums of their big-endian forms, and
// the export selection and card-import sets of tables.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "store_fixture.h"

namespace {

// Each test starts with the tables set up by the store's own initialisation. The call log is
// cleared last in SetUp, so the calls made during set-up don't count towards what a test expects.
class StoreWhole : public Store {
 protected:
  void SetUp() override {
    Store::SetUp();
    T_NAV_vInitTracksWaypointsRoutes();
    NAVD_vClear();
  }
  // Goes through the real save, so the store picks the slot. The tests use the returned number
  // directly as an index into s_Waypoint[0].
  U16 Add(const char *name, S32 x, bool bLocked = false) {
    WAYPOINT w = MakeWaypoint(name, x, 100, WAYPOINT_STATUS_WAYPOINT, bLocked);
    return T_NAV_u16SaveWaypointFromKorvel(&w);
  }
  U16 AddRoute(const char *name, std::initializer_list<U16> points, bool bLocked = false) {
    ROUTE r = MakeRoute(name, points, bLocked);
    return T_NAV_u16SaveRouteFromKorvel(&r);
  }
};

// The tests below spell this waypoint out as big-endian hex and as a fixed CRC, so a change to any
// field here means working those literals out again. For example, the depth 1234 appears there as
// 04d2 and the x of 1282080 as 00139020.
WAYPOINT PikeHole() {
  WAYPOINT w = MakeWaypoint("PIKE HOLE", 1282080, 6094667, WAYPOINT_STATUS_WAYPOINT, false, 1781440519, 3);
  w.u16Depth = 1234;
  return w;
}

// A record as the PC link carries it: the 8-byte header, then the body, all
// big-endian.
std::vector<U8> Record(U8 u8Type, U8 u8Version, U16 u16Size, U16 u16Index, const void *pBody, size_t nBody) {
  std::vector<U8> r(8 + nBody);
  r[0] = u8Type;
  r[1] = u8Version;
  r[2] = static_cast<U8>(u16Size >> 8);
  r[3] = static_cast<U8>(u16Size);
  r[4] = static_cast<U8>(u16Index >> 8);
  r[5] = static_cast<U8>(u16Index);
  std::memcpy(r.data() + 8, pBody, nBody);
  // Only a body of its type's length has a big-endian form.
  const size_t anBody[] = {0, sizeof(TRACK), sizeof(WAYPOINT), sizeof(ROUTE), sizeof(WAKELINE)};
  // The conversion works in place on a whole structure, so running it on a shorter body would go
  // past the end of the vector. A header alone, or a waypoint body labelled as type 4, is
  // therefore left as copied.
  if (u8Type < 5 && nBody == anBody[u8Type]) T_NAV_DATA_vGNDHostToBigEndian(u8Type, r.data() + 8);
  return r;
}

// ---- The PC link --------------------------------------------------------------------------------

TEST_F(StoreWhole, AReceivedWaypointRecordReplacesItsSlotEvenAtThePointOfSale) {
  NAVF_vSetState(STATE_POINT_OF_SALE);
  const WAYPOINT pike = PikeHole();
  // The size field counts the header too: 8 + 28 = 36, written as 0024 in the hex below.
  std::vector<U8> rec = Record(2, 3, 36, 5, &pike, sizeof pike);
  EXPECT_EQ(NAVF_sHex(std::vector<U8>(rec.begin(), rec.end())),
            "0203002400050000010304d26a2ea00700139020005cff4b50494b4520484f4c45000000");
  T_NAV_vConvertAndSaveItem(rec.data(), static_cast<U32>(rec.size()));
  EXPECT_EQ(Bytes(&twr::s_Waypoint[0][5], 28), Bytes(&pike, 28));
  EXPECT_EQ(NAVF_vecRead("wpts/5").size(), 36u) << "written with the override";
  EXPECT_EQ(twr::s_WaypointHashTable[5], T_NAV_TWR_u16HashWaypoint(&pike));
  // The maximum is one past the highest slot in use, so slot 5 means at least 6.
  EXPECT_GE(twr::s_nMaxUsedWaypointIndex[0], 6);
}

TEST_F(StoreWhole, ReceivedRecordsOutsideTheirTablesChangeNothing) {
  const WAYPOINT pike = PikeHole();
  ROUTE longRoute = MakeRoute("LONG", {1});
  longRoute.nCount = 51;
  const ROUTE route = MakeRoute("R", {3, 4});
  // Both tables are copied whole, so a rejected record that lands in some other slot than the one
  // it names is noticed as well.
  const std::vector<U8> waypoints = Bytes(twr::s_Waypoint[0], sizeof twr::s_Waypoint[0]);
  const std::vector<U8> routes = Bytes(twr::s_Route, sizeof twr::s_Route);
  struct {
    const char *what;
    std::vector<U8> rec;
    // The length handed to the call is kept apart from the vector's size. The "shorter than its
    // size" case owns all 136 bytes but announces 100, so only the length argument can get it
    // refused.
    U32 length;
  } cases[] = {
      {"waypoint index 3000", Record(2, 3, 36, 3000, &pike, sizeof pike), 36},
      {"route index 50", Record(3, 3, 136, 50, &route, sizeof route), 136},
      {"route of 51 points", Record(3, 3, 136, 7, &longRoute, sizeof longRoute), 136},
      {"size not of the type", Record(2, 3, 40, 5, &pike, sizeof pike), 36},
      {"shorter than its size", Record(3, 3, 136, 7, &route, sizeof route), 100},
      {"a version not known", Record(3, 1, 136, 7, &route, sizeof route), 136},
      {"an autopilot track", Record(4, 1, 36, 1, &pike, sizeof pike), 36},
      {"only a header", Record(2, 3, 36, 5, &pike, 0), 8},
  };
  for (auto &c : cases) {
    T_NAV_vConvertAndSaveItem(c.rec.data(), c.length);
    EXPECT_EQ(Bytes(twr::s_Waypoint[0], sizeof twr::s_Waypoint[0]), waypoints) << c.what;
    EXPECT_EQ(Bytes(twr::s_Route, sizeof twr::s_Route), routes) << c.what;
  }
  // The table comparisons can't see the flash, so this checks that no dropped route left a file
  // behind.
  EXPECT_EQ(NAVF_vecList("routes"), std::vector<std::string>{});
}

TEST_F(StoreWhole, AReceivedRouteAndTrackAreStored) {
  const ROUTE route = MakeRoute("FROM PC", {3, 4, 5});
  std::vector<U8> rec = Record(3, 3, 136, 7, &route, sizeof route);
  T_NAV_vConvertAndSaveItem(rec.data(), static_cast<U32>(rec.size()));
  EXPECT_EQ(Bytes(&twr::s_Route[7], sizeof(ROUTE)), Bytes(&route, sizeof route));
  EXPECT_EQ(Bytes(&twr::s_RouteBackup[7], sizeof(ROUTE)), Bytes(&route, sizeof route));
  EXPECT_TRUE(NAVF_bExists("routes/7"));
  auto t = MakeTrack(1000, 2000, 300);
  // The size field is 0 here and the track is still accepted, whereas a waypoint record with a
  // size that doesn't fit its type is dropped.
  std::vector<U8> trackRec = Record(1, 3, 0, 9, t.get(), sizeof(TRACK));
  // Visibility is switched off first, so that finding it on afterwards proves that receiving the
  // track turned it on.
  T_NAV_vSetTrackVisibility(9, FALSE);
  T_NAV_vConvertAndSaveItem(trackRec.data(), static_cast<U32>(trackRec.size()));
  EXPECT_EQ(Bytes(&twr::s_TrackHeader[9], 60), Bytes(&t->sHeader, 60));
  EXPECT_TRUE(T_NAV_bGetTrackVisibility(9));
  TRACK *pLoaded = T_NAV_NVRAM_pLoadTrack(9);
  EXPECT_TRUE(T_NAV_DATA_bTrackCompare(pLoaded, t.get()));
  T_NAV_NVRAM_vReleaseTrack();
  // A track record whose count lies beyond the ring is dropped.
  t->sHeader.u16Count = 30000;
  trackRec = Record(1, 3, 0, 10, t.get(), sizeof(TRACK));
  T_NAV_vConvertAndSaveItem(trackRec.data(), static_cast<U32>(trackRec.size()));
  EXPECT_EQ(twr::s_TrackHeader[10].u16Count, 0u);
  EXPECT_FALSE(NAVF_bExists("tracks/10"));
}

// ---- Deleting the shared data -----------------------------------------------------------------

TEST_F(StoreWhole, DeletingTheSharedDataKeepsWhatLockedRoutesUse) {
  // ITWP names none of the waypoints made here, while ICWP below names the one that will be
  // deleted. That is why the test later expects the cursor waypoint set to 0xFFFF but no "remove
  // target" call.
  H_DATABASE_bUpdateValueU32(FCID("ITWP"), 0xFFFF, P_NORMAL);
  const U16 usedByLocked = Add("IN LOCKED", 1), usedByShared = Add("IN SHARED", 2), locked = Add("LOCKED", 3, true);
  H_DATABASE_bUpdateValueU32(FCID("ICWP"), usedByShared, P_NORMAL);
  const U16 lockedRoute = AddRoute("LOCKED ROUTE", {locked}, true);
  // A locked route whose point is shared, as the linked unit may have left it.
  twr::s_Route[lockedRoute].anWaypoint[1] = usedByLocked;
  twr::s_Route[lockedRoute].nCount = 2;
  const U16 sharedRoute = AddRoute("SHARED ROUTE", {usedByShared});
  ASSERT_NE(sharedRoute, NAV_NO_ITEM);
  // Saving the items above was logged too; clearing here makes the counts below cover the deletion
  // alone.
  NAVD_vClear();
  T_NAV_TWR_vDeleteSharedNavData();
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][usedByLocked].u8Status), WAYPOINT_STATUS_WAYPOINT);
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][usedByLocked].bWpNotShared), 1) << "now locked";
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][usedByShared].u8Status), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][locked].u8Status), WAYPOINT_STATUS_WAYPOINT);
  // A free route slot is recognised by a point count of 0 together with a time of 0, so both are
  // checked.
  EXPECT_EQ(static_cast<U32>(twr::s_Route[sharedRoute].nCount), 0u);
  EXPECT_EQ(twr::s_Route[sharedRoute].u32DateTime, 0u);
  EXPECT_EQ(static_cast<U32>(twr::s_Route[lockedRoute].nCount), 2u);
  EXPECT_FALSE(NAVF_bExists("routes/" + std::to_string(sharedRoute)));
  EXPECT_FALSE(NAVF_bExists("wpts/" + std::to_string(usedByShared)));
  EXPECT_TRUE(NAVF_bExists("wpts/" + std::to_string(usedByLocked)));
  // No group links the deleted items any more.
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(usedByShared));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(U_NAV_TWR_u16RouteId(sharedRoute)));
  EXPECT_EQ(NAVD_tLast("nav note").text, "All shared waypoints and routes have been deleted.  All locked data remain.");
  EXPECT_EQ(NAVD_nCount("link offline +1"), 2);
  EXPECT_EQ(NAVD_tLast("cursor waypoint").a, 0xFFFFu);
  EXPECT_EQ(NAVD_nCount("remove target"), 0);
  EXPECT_EQ(NAVD_nCount("manager refresh directory"), 1);
  // Field b is the slot count of the notice: one edit notice spans all 3,000 slots of the table
  // instead of naming single waypoints.
  EXPECT_EQ(NAVD_tLast("network edit").b, 3000u);
  EXPECT_FALSE(T_NAV_TWR_bGetMultiWaypointFlag());
}

TEST_F(StoreWhole, DeletingEverythingEmptiesTheAutopilotTracksAndBuildsANewRoot) {
  for (int i = 0; i < 2; ++i) {
    WAKELINE w = Wakeline("GONE", 3);
    ASSERT_NE(T_NAV_u16SaveWakelineFromKorvel(&w), NAV_NO_ITEM);
  }
  Add("W", 1);
  ASSERT_EQ(T_NAV_TWR_u16GetWakelineCount(), 2);
  // The pause function is a global pointer that outlives the test. The no-op spares the waits of
  // the deletion, and vSleep is put back right after it. An ASSERT placed between the two could
  // return early and leave the no-op in place for later tests.
  twr::s_pfnPause = [](U32) {};
  T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
  twr::s_pfnPause = twr::vSleep;
  EXPECT_EQ(T_NAV_TWR_u16GetWakelineCount(), 0);
  EXPECT_EQ(NAVF_vecList("wakelines"), std::vector<std::string>{});
  WAKELINE w = Wakeline("NEW", 3);
  // Slot 0 is handed out again, which shows that the table was really emptied and not just its
  // count reset.
  EXPECT_EQ(T_NAV_u16SaveWakelineFromKorvel(&w), 0);
  EXPECT_EQ(T_NAV_TWR_u16GetWakelineCount(), 1);
  // The new root files what comes after.
  ASSERT_NE(root(), NAV_NO_ITEM);
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][root() & 0xFFF].u8Status), GROUP_STATUS_HEADER);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(0x4C00));
}

// ---- Backup, restore, rewrite, replace --------------------------------------------------------

TEST_F(StoreWhole, ARestoreBringsTheSharedRegionsBackAndFreesTheBackup) {
  const U16 a = Add("A", 1), b = Add("B", 2);
  const U16 r = AddRoute("R", {a, b});
  const std::vector<U8> waypoints = Bytes(twr::s_Waypoint[0], sizeof twr::s_Waypoint[0]);
  const std::vector<U8> routes = Bytes(twr::s_Route, sizeof twr::s_Route);
  EXPECT_FALSE(T_NAV_bRestoreAllWaypointsRoutes()) << "no backup held";
  ASSERT_TRUE(T_NAV_bBackupAllWaypointsRoutes());
  EXPECT_FALSE(T_NAV_bBackupAllWaypointsRoutes()) << "one backup at a time";
  // From here each kind of change is made once: a field edited directly in the table, a waypoint
  // added, a route altered and a route added. The restore has to undo all four, including the
  // files of the two new items.
  twr::s_Waypoint[0][a].u16Depth = 999;
  const U16 c = Add("C", 3);
  ROUTE changed = twr::s_Route[r];
  changed.anWaypoint[0] = c;
  T_NAV_bSaveRoute(r, &changed, FALSE);
  const U16 extra = AddRoute("EXTRA", {c});
  ASSERT_TRUE(T_NAV_bRestoreAllWaypointsRoutes());
  EXPECT_EQ(Bytes(twr::s_Waypoint[0], sizeof twr::s_Waypoint[0]), waypoints);
  EXPECT_EQ(Bytes(twr::s_Route, sizeof twr::s_Route), routes);
  EXPECT_FALSE(NAVF_bExists("wpts/" + std::to_string(c)));
  EXPECT_FALSE(NAVF_bExists("routes/" + std::to_string(extra)));
  // Backups of a large shared region come and go without running the
  // allocator dry.
  for (U16 i = 0; i < 2700; ++i) twr::s_Waypoint[0][200 + i] = MakeWaypoint("M", i, 0);
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  NAVF_vSetState(STATE_POINT_OF_SALE);  // the files are not the point here
  // The filled slots alone come to 2,700 x 28 = 75,600 bytes, so twelve backups that were never
  // released would hold over 900,000. A restore that kept its backup would also make the next
  // round's backup fail.
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(T_NAV_bBackupAllWaypointsRoutes()) << i;
    ASSERT_TRUE(T_NAV_bRestoreAllWaypointsRoutes()) << i;
  }
}

TEST_F(StoreWhole, ReplacingTheSharedRegionsTakesASpaceUpToTheLockedItems) {
  const U16 old = Add("OLD", 1);
  Add("LOCKED", 2, true);
  std::vector<WAYPOINT> w(3);
  // The replacement writes from slot 0 upwards, so the new space has to carry the root group's two
  // slots itself or the root would be lost.
  w[0] = twr::s_Waypoint[0][0];  // the root's slots stay as they are
  w[1] = twr::s_Waypoint[0][1];
  w[2] = MakeWaypoint("NEW", 7, 7);
  std::vector<ROUTE> r(1, MakeRoute("NEW ROUTE", {2}));
  NAV_DATA_SPACE space{w.data(), r.data(), nullptr, nullptr, 0, 3, 1, 0};
  EXPECT_FALSE(T_NAV_bReplaceSharedNavDataSpace(nullptr));
  // A space without waypoints is refused even though it offers a route.
  NAV_DATA_SPACE empty{w.data(), r.data(), nullptr, nullptr, 0, 0, 1, 0};
  EXPECT_FALSE(T_NAV_bReplaceSharedNavDataSpace(&empty));
  // A count of 2,999 covers slots 0 to 2998, which is far enough to run into the region of the
  // locked waypoint saved above.
  std::vector<WAYPOINT> big(2999);
  NAV_DATA_SPACE tooBig{big.data(), nullptr, nullptr, nullptr, 0, 2999, 0, 0};
  EXPECT_FALSE(T_NAV_bReplaceSharedNavDataSpace(&tooBig)) << "it would reach the locked items";
  // A route beyond its points and a space that claims more slots than a
  // table has are taken only as far as they hold.
  r.push_back(MakeRoute("LONG", {}));
  r[1].nCount = 60;
  space.u16RouteCount = 2;
  space.pRoute = r.data();
  ASSERT_TRUE(T_NAV_bReplaceSharedNavDataSpace(&space));
  // An unusable route is skipped on its own: the call still succeeds and route 0 is stored.
  EXPECT_EQ(twr::s_Route[1].u32DateTime, 0u) << "the route of 60 points is not taken";
  EXPECT_EQ(Name(twr::s_Waypoint[0][2]), "NEW");
  EXPECT_TRUE(NAVF_bExists("wpts/2"));
  // The old waypoint may itself have been in slot 2, which now holds "NEW"; only a different slot
  // can be expected to be free.
  if (old != 2) {
    EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][old].u8Status), WAYPOINT_STATUS_FREE) << "the old region went";
  }
  EXPECT_EQ(std::string(twr::s_Route[0].sName), "NEW ROUTE");
  EXPECT_TRUE(NAVF_bExists("routes/0"));
  EXPECT_EQ(T_NAV_s16GetMaxShareWaypointIndex(), 2);
}

TEST_F(StoreWhole, TheSolidStoreMirrorsTheTableOnFlash) {
  const U16 a = Add("A", 1);
  // Sets up a mismatch in each direction: a used slot whose file is gone, and a well-formed file
  // for slot 1500, which is free.
  std::filesystem::remove(NAVF_sPath("wpts/" + std::to_string(a)));
  NAVF_vWrite("wpts/1500", NAVF_vecItemFile(NAV_FILE_MAGIC, 2, 3, 1500, &twr::s_Waypoint[0][a], 28));
  T_NAV_vSolidStoreAllWaypointsRoutes();
  EXPECT_TRUE(NAVF_bExists("wpts/" + std::to_string(a)));
  EXPECT_FALSE(NAVF_bExists("wpts/1500")) << "a free slot keeps no file";
}

// ---- Checksums -------------------------------------------------------------------------------

TEST_F(NavFlash, TheChecksumsAreCrc32OverTheBigEndianForms) {
  // This test uses the NavFlash fixture, without StoreWhole's initialisation, so this waypoint in
  // slot 0 is the only record in the table.
  PutWaypoint(0, 0, PikeHole());
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  EXPECT_EQ(T_NAV_u32HashAllSharedNavData(), 0xC62783FEu);
  const std::vector<U8> record = NAVF_vecFromHex("010304d26a2ea00700139020005cff4b50494b4520484f4c45000000");
  // No length is passed, so the buffer has to reach as far as the store's shared region. Here that
  // is one waypoint of 28 bytes and no route.
  EXPECT_EQ(T_NAV_u32HashAllSharedNavDataInBuffer(record.data()), 0xC62783FEu);
  // All of it: the one record, 2,999 free slots and 50 free routes.
  std::vector<U8> all(84000 + 6400, 0);
  std::memcpy(all.data(), record.data(), record.size());
  EXPECT_EQ(T_NAV_u32HashAllNavData(), crc32(0, all.data(), static_cast<uInt>(all.size())));
  T_NAV_TWR_vSetFlashHashCorrectFlag(TRUE);
  EXPECT_TRUE(T_NAV_TWR_bIsFlashHashCorrect());
}

// ---- The sets of tables of an export and an import ----------------------------------------------

TEST_F(StoreWhole, TheSelectionAndImportSetsAreMadeZeroedAndFreed) {
  T_NAV_vInitializeNavDataBuffer();
  NAV_DATA_SPACE *p = T_NAV_nGetSelectNavDataSpace();
  ASSERT_NE(p->pWaypoint, nullptr);
  EXPECT_EQ(p->u16WaypointCount, 3000);
  EXPECT_EQ(p->u16RouteCount, 50);
  EXPECT_EQ(p->u16TrackCount, 50);
  EXPECT_EQ(p->u16WakelineCount, 50);
  EXPECT_EQ(Bytes(p->pWaypoint, 84000), std::vector<U8>(84000, 0));
  T_NAV_vFreeNavDataBuffer();
  // Freeing releases the tables but not the structure that describes them, so p may still be read
  // and now shows a null pointer and a zero count.
  EXPECT_EQ(p->pWaypoint, nullptr);
  EXPECT_EQ(p->u16WaypointCount, 0);

  T_NAV_vInitializeImportingBuffer();
  WAYPOINT w = PikeHole();
  // The import set adds at its maximum used index: with 17 set, the next waypoint goes to slot 17.
  // At 3000 the table is full and an add yields NAV_NO_ITEM.
  T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(17);
  EXPECT_EQ(T_NAV_nAddWaypointFromMMC(&w, FALSE), 17);
  EXPECT_EQ(Name(*T_NAV_pGetWaypointFromMMC(17)), "PIKE HOLE");
  T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(3000);
  EXPECT_EQ(T_NAV_u16WaypointAddFromMMC(&w), NAV_NO_ITEM);
  EXPECT_NE(T_NAV_pGetRouteFromMMC(49), nullptr);
  EXPECT_NE(T_NAV_pGetTrackHeaderFromMMC(0), nullptr);
  EXPECT_NE(T_NAV_pGetWakelineHeaderFromMMC(0), nullptr);
  T_NAV_vFreeImportingBuffer();
  EXPECT_EQ(T_NAV_pGetWaypointDataSpaceOnMMC(), nullptr);
  EXPECT_EQ(T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC(), 0);
  // After the free, the getters must answer null and not an address inside the released tables.
  EXPECT_EQ(T_NAV_pGetRouteFromMMC(0), nullptr);
}

}  // namespace
