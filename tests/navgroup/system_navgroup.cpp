// The waypoint manager in the running unit (the simulator with the demonstration
// card, its clock 4 times faster) over a
// store of 25 root waypoints and the group "FISHING" built beforehand with the
// store's own calls: MENU MENU RIGHT RIGHT DOWN DOWN RIGHT opens the frame with
// row 0, the group first in A to Z, boxed in white and the instruction line
// "Default Group: Home"; EXIT
// EXIT closes it and the frame is gone. A second run hides "MARK 00" through
// the multi-selection and deletes it through its row menu, watching its file.
// A third plans a route of three waypoints with the keys, watching its file,
// and travels it.
// Screenshots are kept in <build>/navgroup-shots/.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "database/u_version.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav_data_dir.h"
#include "navgroup/t_nav_group_data.h"
#include "nvr_files.h"
#include "screen_compare.h"
#include "system_state.h"
#include "system_unit.h"
#include "t_nav_twr_private.h"

namespace {

using systemtest::Screen;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291, kAge = 3600;
// The manager's frame fill and the highlighted row's white and black.
constexpr uint16_t kFrameFill = 0xD6DF, kWhite = 0xFFFF, kBlack = 0x0000;

// The frame's fill over most of it, and the list box's two side lines in the fill.
bool IsManager(const Screen &s) {
  if (s.empty() || s.Count(kFrameFill, 161, 1, 798, 478) < 100000) return false;
  const uint16_t rim = s.At(163, 134);
  return rim != kFrameFill && s.At(477, 134) == rim && s.At(162, 134) == kFrameFill && s.At(478, 134) == kFrameFill;
}
bool IsGone(const Screen &s) { return !s.empty() && s.Count(kFrameFill, 161, 1, 798, 478) < 20000; }

// An empty store with its root group, in the data directory of this process.
void FreshStore() {
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  std::filesystem::remove_all(NAVF_sDataDir());
  std::filesystem::create_directories(NAVF_sDataDir());
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  twr::vResetAll();
  T_NAV_NVRAM_vInit();
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_GROUP_DATA_vInitGroups();
}

// The store: 25 waypoints in the root and an empty group; the id of "MARK 00".
U16 BuildStore() {
  FreshStore();
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  U16 first = NAV_NO_ITEM;
  for (int i = 0; i < 25; ++i) {
    WAYPOINT w{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.u32DateTime = 1700000000;
    w.pt = POINT{3000 * i, 6000000};
    const std::string name = "MARK " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    std::memcpy(w.sName, name.data(), name.size());
    const U16 id = T_NAV_nAddWaypoint(&w, FALSE);
    if (i == 0) first = id;
    T_NAV_GROUP_DATA_bAddLink(root, id);
  }
  GROUP_HEADER h{};
  h.u8Status = GROUP_STATUS_HEADER;
  h.u32DateTime = 1700000000;
  h.u16ParentIndex = NAV_NO_ITEM;
  h.u16FirstBodyIndex = NAV_NO_ITEM;
  std::memcpy(h.sName, "FISHING", 7);
  T_NAV_GROUP_DATA_bAddLink(root, T_NAV_GROUP_DATA_nNewGroup(&h));
  return first;
}

class NavGroupSystem : public systemtest::SystemUnitTest {
 protected:
  NavGroupSystem() : SystemUnitTest(VELMAR_EXE, "navgroup", "navgroup-shots", 100) { speedup_ = 4; }
  // The main menu's "Nav" tab, its "Waypoints, Routes, Tracks".
  Screen Open(const std::string &keepAs) {
    for (U16 k : {KEY_M, KEY_M, KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_DOWN}) {
      Press(k);
      UnitSleep(200);
    }
    // The tab's list settles before RIGHT opens its entry.
    UnitSleep(400);
    // Slow to open on a busy machine: a second RIGHT too soon would open the
    // first row's menu.
    PressUntil(KEY_RIGHT, IsManager, 10);
    return ShotWhen(IsManager, keepAs, 5);
  }
  // The unit started over the store, its first start's quick set-up left;
  // skips when the build signals no position source.
  void StartOverStore() {
    std::filesystem::copy(NAVF_sDataDir(), DataDir(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // The settings of a unit that already keeps its waypoints in groups on this
    // version ('SFVR', and 'SAGS' equal to 'SAGE'): without them the start takes
    // the store for one from before groups, refiles every item into the root and
    // drops the group.
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                                {nvrfile::slotOf("SLNG"), 0},
                                                {nvrfile::slotOf("SMDL"), kDefaultModel},
                                                {nvrfile::slotOf("SQCD"), 1},
                                                {nvrfile::slotOf("SFVR"), VERSION_NUMBER},
                                                {nvrfile::slotOf("SAGS"), kAge},
                                                {nvrfile::slotOf("SAGE"), kAge}}));
    // The simulator's position makes the navigation task offer its "Nav" tab.
    ASSERT_TRUE(InsertDemoCard());
    Start({"nodisclaimer"});
    const Screen splash = ShotWhen(systemtest::IsSplash, "");
    ASSERT_TRUE(systemtest::IsSplash(splash)) << Log();
    const Screen menu = PressUntil(KEY_M, [&splash](const Screen &x) { return !x.empty() && x.px != splash.px; });
    PressUntil(KEY_DOWN, [&menu](const Screen &x) { return !x.empty() && x.px != menu.px; });
    Press(KEY_RIGHT);
    ASSERT_TRUE(WaitForLog("STARTUP: system state 4")) << Log();
    if (!WaitForLog("navigation: position source detected", 20))
      GTEST_SKIP() << "no position source is signalled in this build";
    // The first start's quick set-up, left with EXIT.
    UnitSleep(500);
    Press(KEY_ESC);
    UnitSleep(500);
  }
  // The keys, each given the unit's time to act.
  void Keys(std::initializer_list<U16> keys) {
    for (U16 k : keys) {
      Press(k);
      UnitSleep(200);
    }
  }
  // Waits (bounded, in unit time) until the condition holds.
  bool Until(const std::function<bool()> &f, int unitMs) {
    for (int t = 0; t < unitMs; t += 100) {
      if (f()) return true;
      UnitSleep(100);
    }
    return f();
  }
};

}  // namespace

TEST_F(NavGroupSystem, OpensBrowsesAndCloses) {
  BuildStore();
  StartOverStore();
  if (HasFatalFailure() || IsSkipped()) return;

  Screen s = Open("navgroup-open.png");
  ASSERT_TRUE(IsManager(s)) << Log();
  // Row 0 boxed: black outline round a white fill at base 347.
  EXPECT_EQ(s.At(230, 347), kBlack);
  EXPECT_EQ(s.At(229, 350), kWhite);
  // The instruction line and row 0 as the manager's own picture shows them:
  // "Default Group: Home", and the group "FISHING" first in A to Z (before
  // "MARK 00" in byte order), boxed with its folder icon.
  std::vector<U16> px;
  U32 w = 0, h = 0;
  ASSERT_TRUE(screentest::ReadPng565(screentest::EnvOr("VELMAR_SOURCE_DIR", VELMAR_SOURCE_DIR_DEFAULT) +
                             "/tests/navgroup/expected/manager_frame.png",
                         px, w, h));
  const auto differ = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += px[static_cast<size_t>(479 - y) * w + x] != s.At(x, y);
    return n;
  };
  EXPECT_EQ(differ(169, 6, 400, 28), 0) << "the instruction line differs from \"Default Group: Home\"";
  EXPECT_EQ(differ(192, 338, 330, 378), 0) << "row 0 is not the group \"FISHING\"";

  // EXIT moves the focus to the lower bar, the next EXIT closes the window.
  Press(KEY_ESC);
  UnitSleep(300);
  s = PressUntil(KEY_ESC, IsGone);
  Keep("navgroup-exit.png");
  EXPECT_TRUE(IsGone(s)) << "EXIT EXIT left the frame";
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}

// Hiding one waypoint through the multi-selection and deleting it through its
// row menu, with the keys of a user: the hidden bit (bit 6 of the record's
// first byte) reaches its file, and the confirmed delete removes the file.
TEST_F(NavGroupSystem, HidesAndDeletesAWaypoint) {
  const U16 mark = BuildStore();
  StartOverStore();
  if (HasFatalFailure() || IsSkipped()) return;
  const std::string file = DataFile("wpts/" + std::to_string(mark));
  auto firstByte = [&]() {
    std::FILE *f = std::fopen(file.c_str(), "rb");
    int c = -1;
    if (f != nullptr && std::fseek(f, NAV_FILE_HEADER_SIZE, SEEK_SET) == 0) c = std::fgetc(f);
    if (f != nullptr) std::fclose(f);
    return c;
  };
  ASSERT_GE(firstByte(), 0) << file;
  EXPECT_EQ(firstByte() & 0x40, 0);
  ASSERT_TRUE(IsManager(Open(""))) << Log();

  // EXIT to the lower bar, its options, "Select Multiple and . . .", "Hide"
  // (the eighth entry); "MARK 00" is row 1 under the group; UP UP to the
  // "Done" bar, RIGHT.
  Keys({KEY_ESC, KEY_RIGHT, KEY_DOWN, KEY_RIGHT});
  Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT});
  Keys({KEY_DOWN, KEY_RIGHT, KEY_UP, KEY_UP, KEY_RIGHT});
  EXPECT_TRUE(Until([&] { return firstByte() >= 0 && (firstByte() & 0x40) != 0; }, 3000)) << Log();
  Shot("navgroup-hidden.png");

  // The row's menu: "Delete", "Selected", and "Yes" to "Delete Waypoint?".
  Keys({KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});
  EXPECT_TRUE(Until([&] { return !std::filesystem::exists(file); }, 3000)) << Log();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}

namespace {
// Three waypoints in the root; their ids in the order of their names.
std::vector<U16> BuildThreePoints() {
  FreshStore();
  std::vector<U16> ids;
  for (int i = 0; i < 3; ++i) {
    WAYPOINT w{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.u32DateTime = 1700000000;
    w.pt = POINT{3000 * i, 6000000 + 2000 * i};
    const std::string name = std::string("WP ") + static_cast<char>('A' + i);
    std::memcpy(w.sName, name.data(), name.size());
    ids.push_back(T_NAV_nAddWaypoint(&w, FALSE));
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), ids.back());
  }
  return ids;
}
}  // namespace

// Planning a route with the keys of a user: options, "New", "New Route", its
// dialog's "Plan Route", RIGHT on the three waypoint rows, UP to the lower
// bar, RIGHT: the route's file holds "RT001" and the three ids in order; then
// "Travel", "Forward" on its row closes the window.
TEST_F(NavGroupSystem, PlansARouteAndTravelsIt) {
  const std::vector<U16> ids = BuildThreePoints();
  StartOverStore();
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(IsManager(Open(""))) << Log();
  const std::string file = DataFile("routes/0");
  ASSERT_FALSE(std::filesystem::exists(file));

  // The lower bar's options, "New", its third entry "New Route"; in the
  // dialog, three rows down to "Plan Route".
  Keys({KEY_ESC, KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_RIGHT});
  Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT});
  // "RT001" is row 0 before the waypoints: each is picked in turn.
  Keys({KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_RIGHT});
  Keys({KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_RIGHT});
  ROUTE r{};
  auto stored = [&]() {
    const std::string bytes = systemtest::ReadFile(file);
    if (bytes.size() != NAV_FILE_HEADER_SIZE + sizeof(ROUTE)) return false;
    std::memcpy(&r, bytes.data() + NAV_FILE_HEADER_SIZE, sizeof r);
    return r.nCount == 3;
  };
  ASSERT_TRUE(Until(stored, 3000)) << Log();
  EXPECT_EQ(std::string(r.sName, strnlen(r.sName, sizeof r.sName)), "RT001");
  EXPECT_EQ(std::vector<U16>(r.anWaypoint, r.anWaypoint + 3), ids);
  Shot("navgroup-route.png");

  // Down to the route's row, its menu, "Travel", "Forward".
  Keys({KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_RIGHT});
  const Screen s = PressUntil(KEY_RIGHT, IsGone, 5, 1);
  Keep("navgroup-travel.png");
  EXPECT_TRUE(IsGone(s)) << "Travel Forward left the window open";
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}
