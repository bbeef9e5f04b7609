// Loading the store at start from a whole set of flash folders: the root
// built on empty folders, a full store that comes back byte for byte, the
// autopilot tracks' names and ids, empty routes, and records whose counts or
// links lie beyond their tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "store_fixture.h"

namespace {

class StoreLoad : public Store {};

TEST_F(StoreLoad, EmptyFoldersStartWithTheRootAndItsFiles) {
  std::filesystem::remove_all(NAVF_sDataDir());
  std::filesystem::create_directories(NAVF_sDataDir());
  T_NAV_vInitTracksWaypointsRoutes();
  for (const char *folder : {"wpts", "routes", "tracks", "wakelines", "cr_track"}) {
    EXPECT_TRUE(NAVF_bExists(folder)) << folder;
  }
  ASSERT_EQ(root(), 0xC000);
  const auto &h = reinterpret_cast<const GROUP_HEADER &>(twr::s_Waypoint[0][0]);
  EXPECT_EQ(std::string(h.sName, strnlen(h.sName, 12)), "Home");
  EXPECT_EQ(h.u8Icon, 1);
  EXPECT_EQ(NAVF_vecList("wpts"), (std::vector<std::string>{"0", "1", "2999"}));
  U32 u32Default = 0;
  H_DATABASE_bFetchU32(FCID("SNDG"), &u32Default, nullptr, nullptr);
  EXPECT_EQ(u32Default, 0xC000u);
  // The root's slots load again as they were written.
  const std::vector<U8> before = Bytes(twr::s_Waypoint[0], 3 * sizeof(WAYPOINT));
  Restart();
  EXPECT_EQ(root(), 0xC000);
  EXPECT_EQ(Bytes(twr::s_Waypoint[0], 3 * sizeof(WAYPOINT)), before);
  EXPECT_EQ(NAVF_vecList("wpts"), (std::vector<std::string>{"0", "1", "2999"}));
}

TEST_F(StoreLoad, AFullStoreComesBackByteForByte) {
  T_NAV_vInitTracksWaypointsRoutes();
  std::vector<U16> ids;
  for (int i = 0; i < 300; ++i) {
    char name[12];
    std::snprintf(name, sizeof name, "W%03d", i);
    WAYPOINT w = MakeWaypoint(name, 1000 * i, -2000 * i, WAYPOINT_STATUS_WAYPOINT, i % 6 == 0, 1600000000 + i,
                              static_cast<U8>(i % 70));
    w.u16Depth = static_cast<U16>(i * 7);
    const U16 id = T_NAV_u16SaveWaypointFromKorvel(&w);
    ASSERT_NE(id, NAV_NO_ITEM) << i;
    ids.push_back(id);
  }
  for (int i = 0; i < 20; ++i) {
    char name[20];
    std::snprintf(name, sizeof name, "ROUTE %d", i);
    // Routes keep to their own side's waypoints.
    const bool bLocked = i % 5 == 0;
    std::vector<U16> points;
    for (int k = 0; points.size() < static_cast<size_t>(3 + i); ++k) {
      const U16 id = ids[(7 * i + k) % ids.size()];
      if ((twr::s_Waypoint[0][id].bWpNotShared != 0) == bLocked) points.push_back(id);
    }
    ROUTE r{};
    r.bRtNotShared = bLocked ? 1 : 0;
    r.u32DateTime = 1650000000 + i;
    std::memcpy(r.sName, name, std::strlen(name));
    for (U16 p : points) r.anWaypoint[r.nCount++] = p;
    ASSERT_NE(T_NAV_u16SaveRouteFromKorvel(&r), NAV_NO_ITEM) << i;
  }
  for (int i = 0; i < 5; ++i) {
    auto t = MakeTrack(5000 * i, 100 * i, 50 + 400 * i);
    const U16 slot = T_NAV_nAddTrack(t.get(), 1690000000 + i, nullptr, FALSE);
    ASSERT_EQ(slot, i);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root(), U_NAV_TWR_u16TrackId(slot, T_NAV_TWR_u16GetUnitID())));
  }
  for (int i = 0; i < 3; ++i) {
    WAKELINE w = Wakeline("AUTOPILOT", 30 + 100 * i, 0x600000000100ull + i);
    ASSERT_NE(T_NAV_u16SaveWakelineFromKorvel(&w), NAV_NO_ITEM);
  }
  // A group of its own with some of the waypoints.
  GROUP_HEADER g{};
  g.u8Status = GROUP_STATUS_HEADER;
  g.u8Icon = 5;
  g.u32DateTime = 77;
  g.u16FirstBodyIndex = NAV_NO_ITEM;
  std::memcpy(g.sName, "FISH", 4);
  const U16 fish = T_NAV_GROUP_DATA_nNewGroup(&g);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root(), fish));
  for (int i = 1; i < 40; i += 3) {
    if (!twr::s_Waypoint[0][ids[i]].bWpNotShared) {
      ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, ids[i]));
    }
  }
  const std::vector<U8> waypoints = Bytes(twr::s_Waypoint[0], sizeof twr::s_Waypoint[0]);
  const std::vector<U8> routes = Bytes(twr::s_Route, sizeof twr::s_Route);
  const std::vector<U8> tracks = Bytes(twr::s_TrackHeader, sizeof twr::s_TrackHeader);
  const std::vector<U8> wakelines = Bytes(twr::s_Wakeline, sizeof twr::s_Wakeline);
  const std::vector<U8> hashes = Bytes(twr::s_WaypointHashTable, sizeof twr::s_WaypointHashTable);
  const std::vector<U8> track2 = NAVF_vecRead("tracks/2");
  const U16 rootBefore = root();
  NAVD_vClear();
  Restart();
  EXPECT_EQ(root(), rootBefore);
  EXPECT_EQ(Bytes(twr::s_Waypoint[0], sizeof twr::s_Waypoint[0]), waypoints);
  EXPECT_EQ(Bytes(twr::s_Route, sizeof twr::s_Route), routes);
  EXPECT_EQ(Bytes(twr::s_TrackHeader, sizeof twr::s_TrackHeader), tracks);
  EXPECT_EQ(Bytes(twr::s_Wakeline, sizeof twr::s_Wakeline), wakelines);
  EXPECT_EQ(Bytes(twr::s_WaypointHashTable, sizeof twr::s_WaypointHashTable), hashes);
  EXPECT_EQ(NAVF_vecRead("tracks/2"), track2);
  EXPECT_EQ(T_NAV_TWR_u16GetWakelineCount(), 3);
  EXPECT_EQ(NAVD_nCount("nvram save waypoint"), 0);
  EXPECT_EQ(NAVD_nCount("autopilot uid"), 0) << "ids made by the link stay";
}

TEST_F(StoreLoad, AFullLengthAutopilotTrackNameIsCutAndGetsANewId) {
  const WAKELINE full = Wakeline("TWELVECHARSX", 4, 0x600000000042ull);
  WriteItem("wakelines", NAV_FILE_WAKELINE, 1, 7, full);
  WAKELINE foreign = Wakeline("FOREIGN", 4, 0x500000000042ull);
  WriteItem("wakelines", NAV_FILE_WAKELINE, 1, 8, foreign);
  const WAKELINE good = Wakeline("GOOD", 4);
  WriteItem("wakelines", NAV_FILE_WAKELINE, 1, 9, good);
  T_NAV_vInitTracksWaypointsRoutes();
  const WAKELINE_HEADER &h = twr::s_Wakeline[7].tHeader;
  EXPECT_EQ(std::string(h.sName, strnlen(h.sName, 12)), "TWELVECHARS");
  EXPECT_NE(h.u64UID, 0x600000000042ull);
  EXPECT_EQ((h.u64UID >> 44) & 0xF, 6u);
  EXPECT_NE(twr::s_Wakeline[8].tHeader.u64UID, 0x500000000042ull) << "an id not made by the link";
  EXPECT_EQ(twr::s_Wakeline[9].tHeader.u64UID, good.tHeader.u64UID);
  EXPECT_EQ(NAVD_nCount("autopilot uid"), 2);
  // The file holds the new name and id.
  const std::vector<U8> file = NAVF_vecRead("wakelines/7");
  ASSERT_EQ(file.size(), 3080u);
  WAKELINE stored;
  std::memcpy(&stored, file.data() + 8, sizeof stored);
  EXPECT_EQ(stored.tHeader.sName[11], '\0');
  EXPECT_EQ(stored.tHeader.u64UID, h.u64UID);
  // Tracks of a store without groups are filed into the new root, so that
  // the next start's collection keeps them.
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(0x4C09));
  Restart();
  EXPECT_EQ(T_NAV_TWR_u16GetWakelineCount(), 3);
}

TEST_F(StoreLoad, ARouteWithoutPointsAndDateLeavesAZeroedSlotAndNoFile) {
  ROUTE empty{};
  empty.bRtNotShared = 1;
  empty.bHide = 1;
  std::memcpy(empty.sName, "EMPTY", 5);
  WriteItem("routes", NAV_FILE_ROUTE, 3, 4, empty);
  T_NAV_vInitTracksWaypointsRoutes();
  EXPECT_EQ(Bytes(&twr::s_Route[4], sizeof(ROUTE)), std::vector<U8>(sizeof(ROUTE), 0));
  EXPECT_EQ(Bytes(&twr::s_RouteBackup[4], sizeof(ROUTE)), std::vector<U8>(sizeof(ROUTE), 0));
  EXPECT_FALSE(NAVF_bExists("routes/4"));
}

TEST_F(StoreLoad, RecordsBeyondTheirTablesAreRemovedAtLoad) {
  ROUTE longRoute = MakeRoute("LONG", {1, 2});
  longRoute.nCount = 51;
  WriteItem("routes", NAV_FILE_ROUTE, 3, 2, longRoute);
  WriteItem("routes", NAV_FILE_ROUTE, 3, 3, MakeRoute("FINE", {}, false, 5));
  WriteItem("wakelines", NAV_FILE_WAKELINE, 1, 1, Wakeline("LONG", 353));
  WriteItem("wakelines", NAV_FILE_WAKELINE, 1, 2, Wakeline("FINE", 352));
  struct {
    U16 u16Count, u16FirstDelta;
    bool bKept;
  } const tracks[] = {{21837, 0, false}, {100, 21835, false}, {21836, 21834, true}, {0, 30000, true}};
  for (U16 i = 0; i < 4; ++i) {
    auto t = MakeTrack(0, 0, 3);
    t->sHeader.u16Count = tracks[i].u16Count;
    t->sHeader.u16FirstDelta = tracks[i].u16FirstDelta;
    NAVF_vWrite("tracks/" + std::to_string(i),
                NAVF_vecItemFile(NAV_FILE_MAGIC, NAV_FILE_TRACK, 3, i, t.get(), sizeof(TRACK)));
  }
  // A waypoint slot of a status no record has.
  WAYPOINT odd = MakeWaypoint("ODD", 1, 1);
  odd.u8Status = 9;
  WriteItem("wpts", NAV_FILE_WAYPOINT, 3, 10, odd);
  T_NAV_vInitTracksWaypointsRoutes();
  EXPECT_EQ(static_cast<U32>(twr::s_Route[2].nCount), 0u);
  EXPECT_FALSE(NAVF_bExists("routes/2"));
  EXPECT_TRUE(NAVF_bExists("routes/3"));
  EXPECT_EQ(twr::s_Wakeline[1].tHeader.nCount, 0u);
  EXPECT_FALSE(NAVF_bExists("wakelines/1"));
  EXPECT_EQ(twr::s_Wakeline[2].tHeader.nCount, 352u);
  for (U16 i = 0; i < 4; ++i) {
    EXPECT_EQ(NAVF_bExists("tracks/" + std::to_string(i)), tracks[i].bKept) << i;
    EXPECT_EQ(twr::s_TrackHeader[i].u16Count, tracks[i].bKept ? tracks[i].u16Count : 0) << i;
  }
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][10].u8Status), WAYPOINT_STATUS_FREE);
  EXPECT_FALSE(NAVF_bExists("wpts/10"));
}

TEST_F(StoreLoad, AGroupBodyLosesOnlyItsLinksBeyondTheTable) {
  T_NAV_vInitTracksWaypointsRoutes();
  WAYPOINT keep = MakeWaypoint("KEEP", 5, 5);
  const U16 w = T_NAV_u16SaveWaypointFromKorvel(&keep);
  const U16 body = reinterpret_cast<GROUP_HEADER &>(twr::s_Waypoint[0][root() & 0xFFF]).u16FirstBodyIndex;
  GROUP_BODY &b = reinterpret_cast<GROUP_BODY &>(twr::s_Waypoint[0][body & 0xFFF]);
  ASSERT_EQ(b.u16Item[0], w);
  b.u16Item[5] = 0x0FA0;  // waypoint slot 4000
  T_NAV_NVRAM_vSaveWaypoint(&twr::s_Waypoint[0][body & 0xFFF], body & 0xFFF, FALSE);
  Restart();
  const GROUP_BODY &loaded = reinterpret_cast<GROUP_BODY &>(twr::s_Waypoint[0][body & 0xFFF]);
  EXPECT_EQ(loaded.u16Item[0], w);
  EXPECT_EQ(loaded.u16Item[5], NAV_NO_ITEM);
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][w].u8Status), WAYPOINT_STATUS_WAYPOINT);
}

TEST_F(StoreLoad, AnEmptiedRouteDoesNotComeBackAfterARestart) {
  T_NAV_vInitTracksWaypointsRoutes();
  ROUTE r = MakeRoute("GONE", {});
  const U16 index = T_NAV_u16SaveRouteFromKorvel(&r);
  ASSERT_NE(index, NAV_NO_ITEM);
  ASSERT_TRUE(NAVF_bExists("routes/" + std::to_string(index)));
  ROUTE empty{};
  T_NAV_vRouteStore(index, &empty, FALSE, FALSE);
  EXPECT_FALSE(NAVF_bExists("routes/" + std::to_string(index)));
  Restart();
  EXPECT_EQ(twr::s_Route[index].u32DateTime, 0u);
}

}  // namespace
