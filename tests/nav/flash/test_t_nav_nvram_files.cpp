// The item files on flash: their bytes, the scan that reads them back and
// removes damaged ones, the point-of-sale rule, saves that leave the old file
// or the new one, the shared track buffer, and the folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "LSVC/l_mutex.h"
#include "nav/t_nav_data.h"
#include "nav_flash_dir.h"

namespace {

// The fixed values reappear as little-endian bytes in the golden file test, so changing one here
// means changing the expected hex string there.
WAYPOINT PikeHole() {
  WAYPOINT w = MakeWaypoint("PIKE HOLE", 1282080, 6094667, WAYPOINT_STATUS_WAYPOINT, false, 0x6a2ea007, FISH1_ICON);
  w.u16Depth = 1234;
  return w;
}

std::unique_ptr<TRACK> SomeTrack(U32 nPoints) {
  // The record is 131,072 bytes long, so it lives on the heap rather than on the stack.
  auto t = std::make_unique<TRACK>();
  *t = TRACK{};
  for (U32 i = 0; i < nPoints; ++i) {
    // Point i lies at (1000 + 7i, -2000 - 3i) with depth 100 + i, so point 2 is (1014, -2006) at
    // depth 102. Point 5 is a break, so callers need at least 6 points to have one in the track.
    U_NAV_vAddTrackPoint(t.get(), POINT{1000 + static_cast<S32>(i * 7), -2000 - static_cast<S32>(i * 3)},
                         static_cast<U16>(100 + i), i == 5 ? TRUE : FALSE);
  }
  // Copies the ten letters without the terminating zero; the track was cleared beforehand, so the
  // rest of the name field is zero.
  std::memcpy(t->sHeader.sName, "TRACK NAME", 10);
  t->sHeader.u32DateTime = 0x12345678;
  return t;
}

WAKELINE SomeWakeline() {
  WAKELINE w{};
  // The count has to match the number of points filled in below: (0, 0), (1, -1) and (2, -2).
  w.tHeader.nCount = 3;
  std::memcpy(w.tHeader.sName, "WK0001", 6);
  w.tHeader.u64UID = 0x0000600000000123ull;
  for (U32 i = 0; i < 3; ++i) w.aTrackPoints[i] = POINT{static_cast<S32>(i), -static_cast<S32>(i)};
  return w;
}

// Comparing records as byte vectors covers every field at once, and gtest prints the differing
// bytes when a check fails.
std::vector<U8> Bytes(const void *p, size_t n) {
  const U8 *b = static_cast<const U8 *>(p);
  return std::vector<U8>(b, b + n);
}

using NavFiles = NavFlash;

TEST_F(NavFiles, GoldenWaypointFile) {
  const WAYPOINT w = PikeHole();
  // The file is an 8-byte header and the 28-byte record, numbers low byte first. The header holds
  // the magic 10420200, type 02, a byte 03 and the index 0500. In the record, depth 1234 is 0x04D2
  // and reads d204, and x = 1282080 is 0x139020 and reads 20901300. The name ends in three zero
  // bytes that fill its 12-byte field.
  T_NAV_NVRAM_vSaveWaypoint(&w, 5, FALSE);
  EXPECT_EQ(NAVF_sHex(NAVF_vecRead("wpts/5")),
            "10420200020305000103d20407a02e6a209013004bff5c0050494b4520484f4c45000000");
  EXPECT_EQ(NAVF_vecList("wpts"), std::vector<std::string>{"5"}) << "no temporary file stays";
}

TEST_F(NavFiles, EveryKindHasItsHeaderAndSize) {
  const ROUTE r = MakeRoute("ROUTE 7", {1, 2, 0xC005});
  const auto t = SomeTrack(40);
  const WAKELINE k = SomeWakeline();
  T_NAV_NVRAM_vSaveRoute(&r, 7, FALSE);
  T_NAV_NVRAM_vSaveTrack(t.get(), 49, FALSE);
  T_NAV_NVRAM_vSaveWakeline(&k, 12, FALSE);
  struct Case {
    const char *file;
    size_t size;
    const char *header;
    const void *record;
  };
  // Sizes are the 8-byte header plus the record: 8 + 128 = 136 for a route, 8 + 3072 = 3080 for a
  // wakeline. Header byte 4 is the type, and bytes 6 and 7 are the index, so slot 49 reads 3100.
  // Byte 5 is 01 for wakelines and 03 for the other kinds.
  for (const Case &c :
       {Case{"routes/7", 136, "1042020003030700", &r}, Case{"tracks/49", 131080, "1042020001033100", t.get()},
        Case{"wakelines/12", 3080, "1042020004010c00", &k}}) {
    // The size check must stop the test on failure, because the lines after it read the header and
    // the record from this vector.
    const std::vector<U8> bytes = NAVF_vecRead(c.file);
    ASSERT_EQ(bytes.size(), c.size) << c.file;
    EXPECT_EQ(NAVF_sHex(std::vector<U8>(bytes.begin(), bytes.begin() + 8)), c.header) << c.file;
    // Past the header the file is a plain image of the struct in memory, so a change to a struct's
    // layout changes the file format too.
    EXPECT_EQ(std::memcmp(bytes.data() + 8, c.record, c.size - 8), 0) << c.file;
  }
  // Indexes beyond their tables are refused.
  const WAYPOINT w = PikeHole();
  // 3000 and 50 are the first indexes past the last slots, 2999 and 49.
  T_NAV_NVRAM_vSaveWaypoint(&w, 3000, FALSE);
  T_NAV_NVRAM_vSaveRoute(&r, 50, FALSE);
  T_NAV_NVRAM_vSaveTrack(t.get(), 50, FALSE);
  T_NAV_NVRAM_vSaveWakeline(&k, 50, FALSE);
  // No valid waypoint was saved in this test, so its folder stays empty, while the other three
  // still hold the one file saved above.
  EXPECT_TRUE(NAVF_vecList("wpts").empty());
  EXPECT_EQ(NAVF_vecList("routes").size(), 1u);
  EXPECT_EQ(NAVF_vecList("tracks").size(), 1u);
  EXPECT_EQ(NAVF_vecList("wakelines").size(), 1u);
}

TEST_F(NavFiles, ScanRoundTripsEveryKind) {
  const WAYPOINT w = PikeHole();
  WAYPOINT group{};
  group.u8Status = GROUP_STATUS_HEADER;
  std::memcpy(group.sName, "HOME", 4);
  const ROUTE r = MakeRoute("ROUTE 7", {1, 2, 0xC005}, true);
  const auto t = SomeTrack(40);
  const WAKELINE k = SomeWakeline();
  T_NAV_NVRAM_vSaveWaypoint(&w, 5, FALSE);
  // A group header is stored as a waypoint record, here in the last slot, so the bound has to
  // reach the full table size.
  T_NAV_NVRAM_vSaveWaypoint(&group, 2999, FALSE);
  T_NAV_NVRAM_vSaveRoute(&r, 7, FALSE);
  T_NAV_NVRAM_vSaveTrack(t.get(), 3, FALSE);
  T_NAV_NVRAM_vSaveWakeline(&k, 12, FALSE);

  auto waypoints = std::make_unique<WAYPOINT[]>(NAV_WAYPOINT_SLOTS);
  ROUTE routes[NAV_ROUTE_SLOTS] = {};
  TRACK_HEADER headers[NAV_TRACK_SLOTS] = {};
  auto wakelines = std::make_unique<WAKELINE[]>(NAV_WAKELINE_SLOTS);
  // The wakeline bound starts at 4 to show that the scan does not add to the old value: slot 12
  // must give 13, not 17.
  S32 nWaypointBound = 0, nWakelineBound = 4;
  T_NAV_NVRAM_vScan(headers, waypoints.get(), &nWaypointBound, routes);
  // Wakelines have a scan of their own; the one above fills track headers, waypoints and routes.
  T_NAV_NVRAM_vScanWakeline(wakelines.get(), &nWakelineBound);

  EXPECT_EQ(Bytes(&waypoints[5], 28), Bytes(&w, 28));
  EXPECT_EQ(Bytes(&waypoints[2999], 28), Bytes(&group, 28));
  // The bound is one past the highest slot loaded: 2999 + 1.
  EXPECT_EQ(nWaypointBound, 3000);
  EXPECT_EQ(Bytes(&routes[7], 128), Bytes(&r, 128));
  // For tracks the scan hands back just the 60-byte header; the points are read later by loading
  // the track.
  EXPECT_EQ(Bytes(&headers[3], 60), Bytes(&t->sHeader, 60));
  EXPECT_EQ(Bytes(&wakelines[12], sizeof(WAKELINE)), Bytes(&k, sizeof(WAKELINE)));
  EXPECT_EQ(nWakelineBound, 13);
  for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) {
    if (i != 3) {
      EXPECT_EQ(headers[i].u16Count, 0) << i;
    }
  }
  // Every file is still there.
  EXPECT_EQ(NAVF_vecList("wpts"), (std::vector<std::string>{"2999", "5"}));
}

// Files made byte by byte: what the scan keeps, loads and removes.
TEST_F(NavFiles, ScanRemovesDamagedFilesAndKeepsOthers) {
  const WAYPOINT w = PikeHole();
  const ROUTE r = MakeRoute("R9", {4, 5});
  const auto t = SomeTrack(10);
  // Room for the longest record, the waypoint at its start.
  std::vector<U8> big(sizeof(WAKELINE));
  std::memcpy(big.data(), &w, sizeof w);
  struct Case {
    const char *what;
    const char *file;
    std::vector<U8> bytes;
    bool kept;
    int loadedSlot;  // slot the record lands in, -1 for none
  };
  // A file with a wrong magic, size or index for its kind is removed, and so is a temporary file.
  // A file whose type does not belong to the folder is kept but not loaded. The slot comes from
  // the index in the header, not from the file name, so "routes/7" with index 9 lands in slot 9.
  const Case cases[] = {
      {"waypoint index 2999", "wpts/a", NAVF_vecItemFile(NAV_FILE_MAGIC, 2, 3, 2999, &w, 28), true, 2999},
      {"waypoint index 3000", "wpts/b", NAVF_vecItemFile(NAV_FILE_MAGIC, 2, 3, 3000, &w, 28), false, -1},
      {"wrong magic", "wpts/c", NAVF_vecItemFile(0x00024211, 2, 3, 4, &w, 28), false, -1},
      {"unknown type", "wpts/d", NAVF_vecItemFile(NAV_FILE_MAGIC, 9, 3, 4, &w, 28), true, -1},
      {"a route file among waypoints", "wpts/e", NAVF_vecItemFile(NAV_FILE_MAGIC, 3, 3, 4, &r, 128), true, -1},
      {"short waypoint", "wpts/f", NAVF_vecItemFile(NAV_FILE_MAGIC, 2, 3, 4, &w, 27), false, -1},
      {"long waypoint", "wpts/g", NAVF_vecItemFile(NAV_FILE_MAGIC, 2, 3, 4, big.data(), 29), false, -1},
      {"no whole header", "wpts/h", {0x10, 0x42, 0x02, 0x00, 0x02}, false, -1},
      {"an unfinished save", "wpts/6.tmp", NAVF_vecItemFile(NAV_FILE_MAGIC, 2, 3, 6, &w, 28), false, -1},
      {"route named 7 with index 9", "routes/7", NAVF_vecItemFile(NAV_FILE_MAGIC, 3, 3, 9, &r, 128), true, 9},
      {"route index 50", "routes/50", NAVF_vecItemFile(NAV_FILE_MAGIC, 3, 3, 50, &r, 128), false, -1},
      {"track of 131,079 bytes", "tracks/1", NAVF_vecItemFile(NAV_FILE_MAGIC, 1, 3, 1, t.get(), 131071), false, -1},
      {"track of 131,080 bytes", "tracks/2", NAVF_vecItemFile(NAV_FILE_MAGIC, 1, 3, 2, t.get(), 131072), true, 2},
      {"a route file among tracks", "tracks/3", NAVF_vecItemFile(NAV_FILE_MAGIC, 3, 3, 49, &r, 128), true, -1},
      {"autopilot track index 50", "wakelines/50", NAVF_vecItemFile(NAV_FILE_MAGIC, 4, 1, 50, big.data(), 3072), false,
       -1},
  };
  for (const Case &c : cases) NAVF_vWrite(c.file, c.bytes);

  auto waypoints = std::make_unique<WAYPOINT[]>(NAV_WAYPOINT_SLOTS);
  ROUTE routes[NAV_ROUTE_SLOTS] = {};
  TRACK_HEADER headers[NAV_TRACK_SLOTS] = {};
  auto wakelines = std::make_unique<WAKELINE[]>(NAV_WAKELINE_SLOTS);
  S32 nBound = 0, nWakelineBound = 0;
  // Output is captured around both scans, since a removal in either one has to leave a log line.
  testing::internal::CaptureStdout();
  T_NAV_NVRAM_vScan(headers, waypoints.get(), &nBound, routes);
  T_NAV_NVRAM_vScanWakeline(wakelines.get(), &nWakelineBound);
  const std::string log = testing::internal::GetCapturedStdout();

  for (const Case &c : cases) {
    EXPECT_EQ(NAVF_bExists(c.file), c.kept) << c.what;
    if (!c.kept) {
      EXPECT_NE(log.find(NAVF_sPath(c.file)), std::string::npos) << c.what << ": a log line names it";
    }
  }
  EXPECT_EQ(Bytes(&waypoints[2999], 28), Bytes(&w, 28));
  EXPECT_EQ(nBound, 3000);
  // Several rejected files carry index 4 or 6, so a record loaded by mistake would show up here.
  // The assert stops at the first bad slot instead of reporting thousands.
  for (U32 s = 0; s < 2999; ++s) ASSERT_EQ(waypoints[s].u8Status, 0) << s;
  EXPECT_EQ(Bytes(&routes[9], 128), Bytes(&r, 128));
  // The file is named 7 but its header says 9, so slot 7 stays empty.
  EXPECT_EQ(routes[7].nCount, 0u);
  EXPECT_EQ(Bytes(&headers[2], 60), Bytes(&t->sHeader, 60));
  EXPECT_EQ(headers[1].u16Count, 0);
  // The route file among the tracks carries index 49, a valid track slot, so its type alone keeps
  // it out.
  EXPECT_EQ(headers[49].u16Count, 0) << "a route record never lands in the track table";
  EXPECT_EQ(nWakelineBound, 0);
  // The track file was made with 131,071 record bytes, and the 8-byte header brings it to 131,079.
  EXPECT_NE(log.find("131079 bytes instead of 131080"), std::string::npos);
}

TEST_F(NavFiles, PointOfSaleStateWritesAndRemovesOnlyWithTheOverride) {
  const WAYPOINT w = PikeHole();
  struct Case {
    const char *what;
    bool bHasState;
    SYSTEM_STATE eState;
    BOOLEAN bOverride;
    bool bWrites;
  };
  // A write goes through when the override is set, or when a state is present and it is not point
  // of sale. A missing state counts like point of sale.
  const Case cases[] = {
      {"normal run", true, STATE_NORMAL_RUN, FALSE, true},
      {"simulation", true, STATE_SIMULATION, FALSE, true},
      {"point of sale", true, STATE_POINT_OF_SALE, FALSE, false},
      {"point of sale, overridden", true, STATE_POINT_OF_SALE, TRUE, true},
      {"no state", false, STATE_NORMAL_RUN, FALSE, false},
      {"no state, overridden", false, STATE_NORMAL_RUN, TRUE, true},
  };
  for (const Case &c : cases) {
    // Each case starts without the file. Otherwise one left by the case before would look like a
    // save that went through.
    NAVF_vSetState(STATE_NORMAL_RUN);
    T_NAV_NVRAM_vDeleteWaypoint(5, TRUE);
    if (c.bHasState) {
      NAVF_vSetState(c.eState);
    } else {
      // Removing the state's database entry is how the "no state" cases are made.
      H_DATABASE_vDeleteEntry(FCID("CCST"));
    }
    T_NAV_NVRAM_vSaveWaypoint(&w, 5, c.bOverride);
    EXPECT_EQ(NAVF_bExists("wpts/5"), c.bWrites) << c.what << ": save";

    // The file is put back under the normal-run state, because a refused save has left nothing for
    // the delete to act on.
    NAVF_vSetState(STATE_NORMAL_RUN);
    T_NAV_NVRAM_vSaveWaypoint(&w, 5, FALSE);
    if (c.bHasState) {
      NAVF_vSetState(c.eState);
    } else {
      H_DATABASE_vDeleteEntry(FCID("CCST"));
    }
    T_NAV_NVRAM_vDeleteWaypoint(5, c.bOverride);
    // The expectation is reversed here: where writing is allowed the delete removes the file, and
    // where it is refused the file stays.
    EXPECT_EQ(NAVF_bExists("wpts/5"), !c.bWrites) << c.what << ": delete";
  }
  // A delete of a file that is not there is no failure.
  NAVF_vSetState(STATE_NORMAL_RUN);
  testing::internal::CaptureStdout();
  // Slot 33 was not saved in this test, and the normal-run state lets the delete go ahead, so
  // silence shows that a missing file is accepted.
  T_NAV_NVRAM_vDeleteRoute(33, FALSE);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A save that cannot be finished leaves the item's old file whole, and the
// failure is logged once until a save to that folder works again.
TEST_F(NavFiles, FailedSaveKeepsTheOldFileAndIsLoggedOnce) {
  WAYPOINT w = PikeHole();
  T_NAV_NVRAM_vSaveWaypoint(&w, 5, FALSE);
  const std::vector<U8> before = NAVF_vecRead("wpts/5");
  // The temporary file cannot be made: a folder stands in its place.
  std::filesystem::create_directory(NAVF_sPath("wpts/5.tmp"));
  std::filesystem::create_directory(NAVF_sPath("wpts/6.tmp"));
  // With a changed depth, a save that did get through would alter the file, so the comparison with
  // the old bytes has meaning.
  w.u16Depth = 999;
  testing::internal::CaptureStdout();
  T_NAV_NVRAM_vSaveWaypoint(&w, 5, FALSE);
  // Three saves fail for two different slots, yet one line is expected: the log is held back per
  // folder, not per item.
  T_NAV_NVRAM_vSaveWaypoint(&w, 6, FALSE);
  T_NAV_NVRAM_vSaveWaypoint(&w, 5, FALSE);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(NAVF_vecRead("wpts/5"), before);
  EXPECT_FALSE(NAVF_bExists("wpts/6"));
  size_t n = 0;
  for (size_t at = log.find("NVRAM: cannot"); at != std::string::npos; at = log.find("NVRAM: cannot", at + 1)) ++n;
  EXPECT_EQ(n, 1u) << log;

  // Other folders log their own failure.
  std::filesystem::create_directory(NAVF_sPath("routes/1.tmp"));
  const ROUTE r = MakeRoute("R", {1});
  testing::internal::CaptureStdout();
  T_NAV_NVRAM_vSaveRoute(&r, 1, FALSE);
  // The waypoint folder's failure has already been logged, and that must not silence the routes
  // folder.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("routes/1"), std::string::npos);

  // A save that works re-arms the log line.
  T_NAV_NVRAM_vSaveWaypoint(&w, 7, FALSE);
  testing::internal::CaptureStdout();
  // The folder "6.tmp" is still in the way, so this save fails again. Its line appears because the
  // save to slot 7 worked in between.
  T_NAV_NVRAM_vSaveWaypoint(&w, 6, FALSE);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("wpts/6"), std::string::npos);
}

TEST_F(NavFiles, LoadTrackHoldsTheSharedBufferUntilReleased) {
  const auto t = SomeTrack(300);
  T_NAV_NVRAM_vSaveTrack(t.get(), 4, FALSE);
  TRACK *p = T_NAV_NVRAM_pLoadTrack(4);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(T_NAV_DATA_bTrackCompare(p, t.get()));
  // An owner of 0 means that nobody holds the buffer. Loading takes the mutex and leaves it held,
  // so each load needs its own release.
  EXPECT_NE(L_MUTEX_GetOwnerTaskID(RES_STATIC_TRACK), 0);
  T_NAV_NVRAM_vReleaseTrack();
  EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_STATIC_TRACK), 0);

  // A missing, cut or foreign file and a bad index load as an empty track.
  std::vector<U8> foreign = NAVF_vecRead("tracks/4");
  // The first 5000 bytes keep the header whole but cut the record short.
  NAVF_vWrite("tracks/5", std::vector<U8>(foreign.begin(), foreign.begin() + 5000));
  // Byte 4 is the type in the file header, so this is a track file in everything but its type.
  foreign[4] = NAV_FILE_ROUTE;
  NAVF_vWrite("tracks/6", foreign);
  // A count beyond the ring or a first entry outside it.
  std::vector<U8> overfull = NAVF_vecRead("tracks/4");
  // The record starts at byte 8 with the point count, low byte first: 0x4D + 0x55 * 256 = 21,837.
  overfull[8] = 0x4D;  // 21,837 points
  overfull[9] = 0x55;
  NAVF_vWrite("tracks/8", overfull);
  overfull = NAVF_vecRead("tracks/4");
  // Bytes 10 and 11 hold the first entry's index. The file was read afresh, so its count is valid
  // and this is the one wrong value.
  overfull[10] = 0x4B;  // first entry 21,835
  overfull[11] = 0x55;
  NAVF_vWrite("tracks/9", overfull);
  // Track 7 was not written and stands for the missing file; -1 and 50 lie just outside the slots
  // 0 to 49.
  for (S32 index : {5, 6, 7, 8, 9, -1, 50}) {
    testing::internal::CaptureStdout();
    p = T_NAV_NVRAM_pLoadTrack(index);
    testing::internal::GetCapturedStdout();
    // A failed load still gives a usable pointer to a track with no points, and it still has to be
    // released.
    EXPECT_EQ(p->sHeader.u16Count, 0) << index;
    T_NAV_NVRAM_vReleaseTrack();
  }
}

TEST_F(NavFiles, InitEraseAndRemoveDir) {
  // Erasing takes away the folders themselves, not just the files in them.
  T_NAV_NVRAM_vErase();
  for (const char *folder : {"wpts", "routes", "tracks", "wakelines", "cr_track"}) {
    EXPECT_FALSE(NAVF_bExists(folder)) << folder;
  }
  // Init makes the data directory too.
  std::filesystem::remove_all(NAVF_sDataDir());
  T_NAV_NVRAM_vInit();
  for (const char *folder : {"wpts", "routes", "tracks", "wakelines", "cr_track"}) {
    struct stat st {};
    ASSERT_EQ(stat(NAVF_sPath(folder).c_str(), &st), 0) << folder;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
  }
  const WAYPOINT w = PikeHole();
  T_NAV_NVRAM_vSaveWaypoint(&w, 1, FALSE);
  T_NAV_NVRAM_vSaveWaypoint(&w, 2, FALSE);
  // A file that is no navigation item must not keep the folder from being removed.
  NAVF_vWrite("wpts/notes.txt", {1, 2, 3});
  T_NAV_NVRAM_vRemoveDir("wpts");
  EXPECT_FALSE(NAVF_bExists("wpts"));
  EXPECT_TRUE(NAVF_bExists("routes"));
  // Only the navigation folders can be removed.
  NAVF_vWrite("settings.dat", {1});
  testing::internal::CaptureStdout();
  // The parent folder holds the data directory, so removing it would take "settings.dat" along;
  // the last check looks for that file.
  T_NAV_NVRAM_vRemoveDir("..");
  T_NAV_NVRAM_vRemoveDir("/tmp");
  T_NAV_NVRAM_vScanData(nullptr, "cr_track", nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("no navigation folder"), std::string::npos);
  EXPECT_TRUE(NAVF_bExists("settings.dat"));
}

TEST_F(NavFiles, DeleteAllWaypointFilesFollowsThePointOfSaleRule) {
  const WAYPOINT w = PikeHole();
  // Covers the first slot, one in between and the last; with the extra file below, the folder
  // holds four entries.
  for (U16 i : {0, 17, 2999}) T_NAV_NVRAM_vSaveWaypoint(&w, i, FALSE);
  NAVF_vWrite("wpts/notes", {1});
  NAVF_vSetState(STATE_POINT_OF_SALE);
  T_NAV_NVRAM_vDeleteAllWaypoints(FALSE);
  EXPECT_EQ(NAVF_vecList("wpts").size(), 4u);
  // With the override the files go, including "notes", which is no item file. The folder itself
  // stays, unlike after T_NAV_NVRAM_vRemoveDir.
  T_NAV_NVRAM_vDeleteAllWaypoints(TRUE);
  EXPECT_TRUE(NAVF_vecList("wpts").empty());
  EXPECT_TRUE(NAVF_bExists("wpts"));
}

}  // namespace
