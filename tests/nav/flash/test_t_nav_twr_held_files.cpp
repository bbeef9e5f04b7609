// Waypoint files written together: the batch writes the files single saves
// write, and the store's held saves reach their files once, at the held
// write, while every other save goes out at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "nav/t_nav_data.h"
#include "nav/t_nav_twr.h"
#include "nav_flash_dir.h"

namespace {

using NavHeldFiles = NavFlash;

// The index goes into the name, the position and the sixth argument, so no two waypoints give the
// same file: 7 gives "HELD7", 7000, -3500 and 0x6a2ea007.
WAYPOINT Numbered(int i) {
  const std::string name = "HELD" + std::to_string(i);
  return MakeWaypoint(name.c_str(), 1000 * i, -500 * i, WAYPOINT_STATUS_WAYPOINT, false, 0x6a2ea000u + i, 3);
}

// The bytes of the single saves serve as the reference. The folder is emptied in between and
// checked, so a file left by a single save cannot pass for one the batch wrote.
TEST_F(NavHeldFiles, ABatchWritesTheFilesThatSingleSavesWrite) {
  std::vector<WAYPOINT> table(NAV_WAYPOINT_SLOTS);
  const std::vector<U16> slots = {0, 7, 1234, 2998};
  for (U16 s : slots) table[s] = Numbered(s);
  std::vector<std::vector<U8>> single;
  for (U16 s : slots) {
    T_NAV_NVRAM_vSaveWaypoint(&table[s], s, FALSE);
    single.push_back(NAVF_vecRead("wpts/" + std::to_string(s)));
  }
  T_NAV_NVRAM_vDeleteAllWaypoints(FALSE);
  ASSERT_TRUE(NAVF_vecList("wpts").empty());

  T_NAV_NVRAM_vSaveWaypoints(table.data(), slots.data(), static_cast<U32>(slots.size()), FALSE);
  // The list is in text order, not number order, so "7" comes after "2998".
  EXPECT_EQ(NAVF_vecList("wpts"), (std::vector<std::string>{"0", "1234", "2998", "7"})) << "no temporary file stays";
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(NAVF_vecRead("wpts/" + std::to_string(slots[i])), single[i]);
}

TEST_F(NavHeldFiles, ABatchKeepsThePointOfSaleRule) {
  std::vector<WAYPOINT> table(NAV_WAYPOINT_SLOTS);
  const std::vector<U16> slots = {3, 4};
  for (U16 s : slots) table[s] = Numbered(s);
  NAVF_vSetState(STATE_POINT_OF_SALE);
  T_NAV_NVRAM_vSaveWaypoints(table.data(), slots.data(), 2, FALSE);
  EXPECT_TRUE(NAVF_vecList("wpts").empty());
  // The same call with TRUE as its last argument writes in this state, which shows that the state
  // alone held the first batch back.
  T_NAV_NVRAM_vSaveWaypoints(table.data(), slots.data(), 2, TRUE);
  EXPECT_EQ(NAVF_vecList("wpts"), (std::vector<std::string>{"3", "4"}));
}

TEST_F(NavHeldFiles, HeldSavesReachTheirFilesOnceAtTheHeldWrite) {
  std::vector<U16> ids;
  for (int i = 0; i < 4; ++i) {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    // The hold is switched on and off inside one lock scope, so it covers just this add. The file
    // must still be missing after the hold has ended.
    T_NAV_TWR_vHoldWaypointFiles(TRUE);
    WAYPOINT w = Numbered(i);
    ids.push_back(T_NAV_u16WaypointAdd(&w, TRUE, TRUE));
    T_NAV_TWR_vHoldWaypointFiles(FALSE);
  }
  for (U16 id : ids) ASSERT_NE(id, NAV_NO_ITEM);
  EXPECT_TRUE(NAVF_vecList("wpts").empty()) << "held saves wait for the held write";

  // Another task's save meanwhile goes out at once; a held waypoint removed
  // meanwhile gets no file.
  WAYPOINT other = Numbered(9);
  const U16 idOther = T_NAV_u16WaypointAdd(&other, TRUE, TRUE);
  ASSERT_NE(idOther, NAV_NO_ITEM);
  EXPECT_EQ(NAVF_vecList("wpts"), std::vector<std::string>{std::to_string(idOther)});
  T_NAV_vRemoveWaypoint(ids[1], FALSE);

  T_NAV_TWR_vWriteHeldWaypointFiles();
  std::vector<std::string> expected = {std::to_string(ids[0]), std::to_string(ids[2]), std::to_string(ids[3]),
                                       std::to_string(idOther)};
  // The ids are sorted as text to match the folder listing, where "10" would come before "9".
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NAVF_vecList("wpts"), expected);
  for (U16 id : {ids[0], ids[2], ids[3]}) {
    // The expected file is built from the store's present copy rather than from Numbered, so it
    // includes whatever the add set in the waypoint.
    WAYPOINT stored{};
    T_NAV_vCopyWaypoint(id, &stored);
    EXPECT_EQ(NAVF_vecRead("wpts/" + std::to_string(id)),
              NAVF_vecItemFile(NAV_FILE_MAGIC, NAV_FILE_WAYPOINT, NAV_FILE_VERSION, id, &stored, sizeof stored));
  }

  // Written once: a second held write has nothing left to write.
  T_NAV_NVRAM_vDeleteWaypoint(ids[0], FALSE);
  T_NAV_TWR_vWriteHeldWaypointFiles();
  EXPECT_FALSE(NAVF_bExists("wpts/" + std::to_string(ids[0])));
}

}  // namespace
