// The waypoint manager in the running unit (the simulator with the demonstration
// card, its clock 4 times faster, held and stepped by the test through the
// start-up menu and from the hide on) over a store of 25 root waypoints and the group "FISHING" built beforehand with the
// store's own calls: MENU MENU RIGHT RIGHT DOWN DOWN RIGHT opens the frame with
// row 0, the group first in A to Z, boxed in white and the instruction line
// "Default Group: Home"; EXIT
// EXIT closes it and the frame is gone. A second run, on the chart view with
// "MARK 00" drawn near the boat, hides it through the multi-selection, sees
// it leave the chart, and deletes it through its row menu, watching its file.
// A third plans a route of three waypoints with the keys, watching its file,
// and travels it. A fourth moves a waypoint into the group and exports marked
// waypoints to the card, reading the files the unit wrote.
// Screenshots are kept in <build>/navgroup-shots/.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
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
#include "nav/t_nav_data_records.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav_data_dir.h"
#include "navgroup/t_nav_group_data.h"
#include "nvr_files.h"
#include "runtime/h_memory.h"
#include "screen_compare.h"
#include "system_state.h"
#include "system_unit.h"
#include "t_nav_twr_private.h"
#include "build_paths.h"

namespace {

using systemtest::Screen;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291, kAge = 3600;
// The manager's frame fill and the highlighted row's white and black.
constexpr uint16_t kFrameFill = 0xD6DF, kWhite = 0xFFFF, kBlack = 0x0000;
// The simulator's start for this model, in Mercator metres, and the chart's
// scale: 8 Mercator metres a pixel, so that "MARK 00", 1 km east of the start,
// stays in the pane while the boat sails its square.
constexpr POINT kSimStart{-117220, 6532084};
constexpr S32 kMarkEast = 1000;
constexpr uint32_t kChartScale = 15;
// The blue heart of the waypoint symbol, a colour the chart does not use.
constexpr uint16_t kWaypointBlue = 0x2254;
// The boat's yellow.
constexpr uint16_t kBoat = 0xFEC0;

// The frame's fill over most of it, and the list box's two side lines in the fill.
bool IsManager(const Screen &s) {
  if (s.empty() || s.Count(kFrameFill, 161, 1, 798, 478) < 100000) return false;
  const uint16_t rim = s.At(163, 134);
  return rim != kFrameFill && s.At(477, 134) == rim && s.At(162, 134) == kFrameFill && s.At(478, 134) == kFrameFill;
}
bool IsGone(const Screen &s) { return !s.empty() && s.Count(kFrameFill, 161, 1, 798, 478) < 20000; }

// The centre of the waypoint blue in a rectangle (y upwards), and how many
// pixels have it.
using systemtest::Spot;
Spot WaypointBlue(const Screen &s, int x0, int y0, int x1, int y1) {
  return systemtest::ColourCentre(s, kWaypointBlue, x0, y0, x1, y1);
}
// "MARK 00" on the full chart view: its symbol east of the boat, right of the
// data column.
Spot MarkOnChart(const Screen &s) {
  if (!systemtest::IsFullChartView(s)) return {};
  return WaypointBlue(s, systemtest::kChartCentreX + 40, 0, 799, 479);
}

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

// A waypoint of the store, linked nowhere yet; its id.
U16 NewWaypoint(const std::string &name, POINT pt) {
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  w.u32DateTime = 1700000000;
  w.pt = pt;
  std::memcpy(w.sName, name.data(), std::min(name.size(), sizeof w.sName));
  return T_NAV_nAddWaypoint(&w, FALSE);
}
// An empty group linked into the root; its id.
U16 NewGroup(const char *name) {
  GROUP_HEADER h{};
  h.u8Status = GROUP_STATUS_HEADER;
  h.u32DateTime = 1700000000;
  h.u16ParentIndex = NAV_NO_ITEM;
  h.u16FirstBodyIndex = NAV_NO_ITEM;
  std::memcpy(h.sName, name, strnlen(name, sizeof h.sName));
  const U16 id = T_NAV_GROUP_DATA_nNewGroup(&h);
  T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), id);
  return id;
}

// The store: 25 waypoints in the root and an empty group; the id of "MARK 00".
U16 BuildStore() {
  FreshStore();
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  U16 first = NAV_NO_ITEM;
  for (int i = 0; i < 25; ++i) {
    // "MARK 00" near the boat's start, the others far from it.
    const std::string name = "MARK " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    const U16 id = NewWaypoint(name, i == 0 ? POINT{kSimStart.x + kMarkEast, kSimStart.y} : POINT{3000 * i, 6000000});
    if (i == 0) first = id;
    T_NAV_GROUP_DATA_bAddLink(root, id);
  }
  NewGroup("FISHING");
  return first;
}

class NavGroupSystem : public systemtest::SystemUnitTest {
 protected:
  NavGroupSystem() : SystemUnitTest(build_paths::VelmarExe(), "navgroup", "navgroup-shots", 100) {
    speedup_ = 4;
    clockControl_ = true;
  }
  // The main menu's "Nav" tab, its "Waypoints, Routes, Tracks". The menu
  // opens on its first tab, and on the tab last left once it has been opened.
  // The manager opened from the chart with the keys of a user. A key lost on
  // a loaded machine, or one taken before the screen it was meant for was
  // drawn, leaves another menu (or the first start's quick set-up) open
  // instead: back to the chart and open it again, up to three times.
  // The menu keeps the tab it was left on, so the later tries take either way.
  Screen Open(const std::string &keepAs, bool bFirstTime = true) {
    Screen s = OpenOnce(keepAs, bFirstTime);
    for (int attempt = 1; attempt < 3 && !IsManager(s); ++attempt) {
      BackToChart();
      s = OpenOnce(keepAs, attempt == 1 ? bFirstTime : !bFirstTime);
    }
    return s;
  }
  // EXIT out of whatever is open, then the chart view again: lost keys in the
  // main menu may have chosen another view, whose menu has other tabs.
  void BackToChart() {
    for (int i = 0; i < 4; ++i) {
      Press(KEY_ESC);
      UnitSleep(300);
    }
    ShotWhen(IsGone, "", 5);
    ChartView();
  }
  Screen OpenOnce(const std::string &keepAs, bool bFirstTime) {
    std::vector<U16> keys = {KEY_M, KEY_M, KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_DOWN};
    if (!bFirstTime) keys = {KEY_M, KEY_M, KEY_DOWN, KEY_DOWN};
    for (U16 k : keys) {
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
                                                {nvrfile::slotOf("SAGE"), kAge},
                                                {nvrfile::slotOf("SNCS"), kChartScale}}));
    // The simulator's position makes the navigation task offer its "Nav" tab.
    ASSERT_TRUE(InsertDemoCard());
    Start({"nodisclaimer"});
    // The splash's and the start-up menu's waits are the unit's time: held
    // from the start and stepped, they cannot run out while a loaded machine
    // takes the screenshots.
    ASSERT_TRUE(HoldClock()) << Log();
    Screen splash = Shot();
    for (int t = 0; t < 20000 && !systemtest::IsSplash(splash); t += 100) {
      UnitSleep(100);
      splash = Shot();
    }
    ASSERT_TRUE(systemtest::IsSplash(splash)) << Log();
    const Screen menu = PressStepping(KEY_M, [&splash](const Screen &x) { return x.px != splash.px; });
    PressStepping(KEY_DOWN, [&menu](const Screen &x) { return x.px != menu.px; });
    // "Simulator" taken: the start logs its state.
    PressStepping(
        KEY_RIGHT, [this](const Screen &) { return Log().find("STARTUP: system state") != std::string::npos; }, 4000);
    ASSERT_TRUE(RunClock()) << Log();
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
  // With the clock held: the key, then steps of 100 ms until the screen
  // matches, for at most unitMs of the unit's time; pressed again (up to 3
  // times in all) when it does not, as a press the keyboard's poll missed on a
  // loaded machine is lost. The last screenshot.
  Screen PressStepping(U16 code, const std::function<bool(const Screen &)> &pred, int unitMs = 1500) {
    Screen s;
    for (int attempt = 0; attempt < 3 && (s.empty() || !pred(s)); ++attempt) {
      Press(code);
      s = Shot();
      for (int t = 0; t < unitMs && (s.empty() || !pred(s)); t += 100) {
        UnitSleep(100);
        s = Shot();
      }
    }
    return s;
  }
  // VIEW until the full chart view is on the screen.
  Screen ChartView() {
    Screen s = Shot();
    for (int i = 0; i < systemtest::kViewPresses && !systemtest::IsFullChartView(s); ++i) {
      Press(KEY_V);
      s = ShotWhen(systemtest::IsFullChartView, "", 2);
    }
    return s;
  }
  // With the clock held: the screen once the unit has drawn what its time so
  // far asks for, two screenshots alike.
  Screen StillShot() {
    Screen last;
    return ShotWhen(
        [&last](const Screen &now) {
          const bool bSame = !last.empty() && now.px == last.px;
          last = now;
          return bSame;
        },
        "", 20);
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
  ASSERT_TRUE(screentest::ReadPng565(screentest::EnvOr("VELMAR_SOURCE_DIR", build_paths::SourceDir()) +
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

  // DOWN to "MARK 00", its menu, five DOWNs to "Cursor To", RIGHT: the
  // window closes onto the chart view.
  Keys({KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN});
  Press(KEY_RIGHT);
  const auto onChart = [](const Screen &x) { return IsGone(x) && systemtest::IsFullChartView(x); };
  s = ShotWhen(onChart, "navgroup-cursor-to.png", 10);
  EXPECT_TRUE(onChart(s)) << "\"Cursor To\" did not close the window onto the chart view; log:\n" << Log();
  s = Open("navgroup-reopen.png", false);
  ASSERT_TRUE(IsManager(s)) << Log();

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
// row menu, with the keys of a user: the waypoint drawn on the chart view
// leaves it within 6 s of the hide, the hidden bit (bit 6 of the record's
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

  // The chart view with "MARK 00" drawn on it, 1 km east of the boat.
  ASSERT_TRUE(systemtest::IsFullChartView(ChartView())) << "VIEW never chose the chart view; log:\n" << Log();
  const Screen shown = ShotWhen([](const Screen &s) { return MarkOnChart(s).n >= 10; }, "navgroup-mark-shown.png");
  const Spot icon = MarkOnChart(shown);
  ASSERT_GE(icon.n, 10) << "no waypoint drawn east of the boat";
  // The symbol's box on the screen (the boat hardly moves while the test runs).
  const auto iconPixels = [&icon](const Screen &s) {
    return WaypointBlue(s, icon.x - 30, icon.y - 30, icon.x + 30, icon.y + 30).n;
  };
  ASSERT_TRUE(IsManager(Open(""))) << Log();

  // EXIT to the lower bar, its options, "Select Multiple and . . .", "Hide"
  // (the eighth entry); "MARK 00" is row 1 under the group; UP UP to the
  // "Done" bar, RIGHT, from when on the clock is stepped by the test.
  Keys({KEY_ESC, KEY_RIGHT, KEY_DOWN, KEY_RIGHT});
  Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT});
  Keys({KEY_DOWN, KEY_RIGHT, KEY_UP, KEY_UP});
  ASSERT_TRUE(HoldClock()) << Log();
  const long long hideMs = ClockMs();
  Press(KEY_RIGHT);
  EXPECT_TRUE(Until([&] { return firstByte() >= 0 && (firstByte() & 0x40) != 0; }, 3000)) << Log();
  // EXIT EXIT closes the manager over the chart view.
  Press(KEY_ESC);
  UnitSleep(200);
  Press(KEY_ESC);
  // The chart, looked at after each step until 6 s have passed since RIGHT.
  // The navigation picture draws the boat after the waypoints, so with the
  // boat at the pane's centre the waypoints' turn has come.
  const auto boatDrawn = [](const Screen &x) {
    using systemtest::kChartCentreX;
    using systemtest::kChartCentreY;
    return x.Count(kBoat, kChartCentreX - 20, kChartCentreY - 20, kChartCentreX + 20, kChartCentreY + 20) > 30;
  };
  const auto hidden = [&](const Screen &x) {
    return systemtest::IsFullChartView(x) && boatDrawn(x) && iconPixels(x) == 0;
  };
  Screen s = StillShot();
  while (ClockMs() - hideMs < 6000 && !hidden(s)) {
    UnitSleep(static_cast<int>(std::min(250LL, 6000 - (ClockMs() - hideMs))));
    s = StillShot();
  }
  Keep("navgroup-mark-hidden.png");
  EXPECT_TRUE(systemtest::IsFullChartView(s)) << "EXIT EXIT did not close the manager onto the chart view";
  EXPECT_TRUE(boatDrawn(s)) << "no boat at the centre";
  EXPECT_EQ(iconPixels(s), 0) << "the hidden waypoint is still on the chart " << ClockMs() - hideMs
                              << " ms after the hide";
  ASSERT_TRUE(RunClock()) << Log();

  // The manager again, at row 0; the row's menu of "MARK 00": "Delete",
  // "Selected", and "Yes" to "Delete Waypoint?". A key lost on a loaded
  // machine leaves another menu open instead: EXIT back to the chart and
  // open it again.
  ASSERT_TRUE(IsManager(Open("", false))) << Log();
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
    ids.push_back(NewWaypoint(std::string("WP ") + static_cast<char>('A' + i), POINT{3000 * i, 6000000 + 2000 * i}));
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), ids.back());
  }
  return ids;
}
}  // namespace

// Planning a route with the keys of a user: options, "New", "New Route", its
// dialog's "Plan Route", RIGHT on the three waypoint rows, UP to the lower
// bar, RIGHT: the route's file holds "RT001" and the three ids in order; then
// "Travel", "Forward" on its row closes the window, and the navigation
// begins along the route toward its first point.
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

  // Down to the route's row, its menu, "Travel", "Forward". The navigation
  // task names the point it heads for, and then the route, as it takes them
  // into the current route. A key lost on a loaded machine leaves another
  // menu open instead: EXIT back and travel from the manager opened again,
  // where the route is row 0.
  const std::string toFirst = "navigation note: Navigation started toward waypoint {XXX} / WP A";
  const std::string along = "navigation note: Navigation begun along route {XXX} / RT001";
  Keys({KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_RIGHT});
  Screen s = PressUntil(KEY_RIGHT, IsGone, 5, 1);
  for (int attempt = 1; attempt < 3 && !WaitForLog(along, 10); ++attempt) {
    BackToChart();
    if (!IsManager(Open("", false))) continue;
    Keys({KEY_RIGHT, KEY_DOWN, KEY_RIGHT});
    s = PressUntil(KEY_RIGHT, IsGone, 5, 1);
  }
  Keep("navgroup-travel.png");
  EXPECT_TRUE(IsGone(s)) << "Travel Forward left the window open";
  const std::string log = Log();
  const size_t first = log.find("navigation note: Navigation started toward waypoint");
  ASSERT_NE(log.find(along), std::string::npos) << log;
  EXPECT_EQ(first, log.find(toFirst)) << "the navigation did not head for the route's first point first:\n" << log;
  EXPECT_LT(first, log.find(along)) << log;
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}

namespace {
// Four waypoints in the root and the group "FISHING" (last in A to Z) holding
// a fifth, "ECHO" (an empty group would put the focus on the lower bar): the
// waypoints' ids in the order of their names, then the group's.
constexpr const char *kPoints[] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO"};
std::vector<U16> BuildPointsAndGroup() {
  FreshStore();
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  std::vector<U16> ids;
  for (int i = 0; i < 5; ++i) {
    ids.push_back(NewWaypoint(kPoints[i], POINT{4000 * i, 6000000 + 1000 * i}));
    if (i < 4) T_NAV_GROUP_DATA_bAddLink(root, ids.back());
  }
  ids.push_back(NewGroup("FISHING"));
  T_NAV_GROUP_DATA_bAddLink(ids.back(), ids[4]);
  return ids;
}

// A group slot as its file in "wpts" holds it.
bool SlotOnFile(const std::string &wpts, U16 id, GROUP_SLOT *pSlot) {
  const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(id, 0);
  if (ref.eKind != NAV_ITEM_GROUP) return false;
  const std::string bytes = systemtest::ReadFile(wpts + "/" + std::to_string(ref.u16Index));
  if (bytes.size() != NAV_FILE_HEADER_SIZE + sizeof(GROUP_SLOT)) return false;
  std::memcpy(pSlot, bytes.data() + NAV_FILE_HEADER_SIZE, sizeof *pSlot);
  return true;
}
// The items a group's body files hold, its chain followed from its header
// file (through the root's separator to its locked chain).
std::vector<U16> MembersOnFile(const std::string &wpts, U16 group) {
  std::vector<U16> items;
  GROUP_SLOT s{};
  if (!SlotOnFile(wpts, group, &s) || s.tHeader.u8Status != GROUP_STATUS_HEADER) return items;
  U16 body = s.tHeader.u16FirstBodyIndex;
  for (int n = 0; body != NAV_NO_ITEM && n < 300; ++n) {
    if (!SlotOnFile(wpts, body, &s) || s.tBody.u8Status != GROUP_STATUS_BODY) break;
    for (U16 item : s.tBody.u16Item)
      if (item != NAV_NO_ITEM) items.push_back(item);
    body = s.tBody.u16NextIndex;
  }
  return items;
}
bool Holds(const std::vector<U16> &items, U16 id) { return std::find(items.begin(), items.end(), id) != items.end(); }

// The names of the waypoints (not group slots) in an exported DATA.VWR, read
// as the card import reads it; false when a record is not read whole.
bool ExportedWaypoints(const std::string &path, std::vector<std::string> *pNames) {
  pNames->clear();
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  bool bOk = true;
  NAV_DATA_STRUCTURE_HEADER h{};
  while (std::fread(&h, 1, sizeof h, f) == sizeof h) {
    void *body = T_NAV_DATA_pvReadItem(f, &h);
    if (body == nullptr) {
      bOk = false;
      break;
    }
    const auto *w = static_cast<const WAYPOINT *>(body);
    if (h.u8Type == NAV_FILE_WAYPOINT && w->u8Status == WAYPOINT_STATUS_WAYPOINT)
      pNames->emplace_back(w->sName, strnlen(w->sName, sizeof w->sName));
    H_MEMORY_vFree(body);
  }
  std::fclose(f);
  std::sort(pNames->begin(), pNames->end());
  return bOk;
}
}  // namespace

// Moving a waypoint into a group and exporting marked waypoints to the card,
// with the keys of a user: RIGHT on "ALPHA", "Move", RIGHT on "FISHING" opens
// it at "ECHO", UP to "Paste here", RIGHT: the group's body file holds ALPHA's id and
// the root's no longer. Then the lower bar's "Select Multiple and . . .",
// "Export", RIGHT on "BRAVO" and "DELTA", UP to the bar, RIGHT, and "Yes":
// the card's VELMAR/DATA.VWR holds those two waypoints and no other (not
// ALPHA, CHARLIE nor ECHO). A key
// lost on a loaded machine leaves the files as they were: EXIT back to the
// chart and do it again from the manager opened anew.
TEST_F(NavGroupSystem, MovesAWaypointIntoAGroupAndExportsMarks) {
  const std::vector<U16> ids = BuildPointsAndGroup();
  const U16 alpha = ids[0], fishing = ids[5], root = T_NAV_GROUP_DATA_nGetRootGroup();
  // The demonstration chart card is never written: a plain card in slot 1
  // takes the export.
  const std::string card = root_ + "/cards/plain";
  std::filesystem::create_directories(card);
  ASSERT_EQ(std::system((std::string(std::getenv("VELMAR_SOURCE_DIR")) + "/tools/board/velmar-card " + root_ +
                         " insert 1 " + card)
                            .c_str()),
            0);
  StartOverStore();
  if (HasFatalFailure() || IsSkipped()) return;
  const std::string wpts = DataFile("wpts");
  ASSERT_TRUE(Holds(MembersOnFile(wpts, root), alpha));
  ASSERT_FALSE(Holds(MembersOnFile(wpts, fishing), alpha));
  // The group's file is written before the root's: moved once both are.
  const auto moved = [&] {
    return Holds(MembersOnFile(wpts, fishing), alpha) && !Holds(MembersOnFile(wpts, root), alpha);
  };

  // Rows in A to Z: ALPHA, BRAVO, CHARLIE, DELTA, FISHING. The waypoint's
  // menu: "Edit", "Delete", "Duplicate", "Save As", "Move".
  ASSERT_TRUE(systemtest::IsFullChartView(ChartView())) << "VIEW never chose the chart view; log:\n" << Log();
  for (int attempt = 0; attempt < 3 && !moved(); ++attempt) {
    if (attempt > 0) BackToChart();
    if (!IsManager(Open("", attempt == 0))) continue;
    Keys({KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT});
    Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT, KEY_UP, KEY_RIGHT});
    Until(moved, 3000);
  }
  Shot("navgroup-moved.png");
  ASSERT_TRUE(moved()) << Log();
  EXPECT_FALSE(Holds(MembersOnFile(wpts, root), alpha)) << "ALPHA is still linked in the root";
  EXPECT_TRUE(Holds(MembersOnFile(wpts, root), fishing));

  // Rows now: BRAVO, CHARLIE, DELTA, FISHING. The options' second entry opens
  // the marking entries, "Export" the second of them.
  const std::string vwr = card + "/VELMAR/DATA.VWR";
  const auto exported = [&] { return std::filesystem::exists(vwr); };
  for (int attempt = 0; attempt < 3 && !exported(); ++attempt) {
    BackToChart();
    if (!IsManager(Open("", false))) continue;
    Keys({KEY_ESC, KEY_RIGHT, KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_RIGHT});
    Keys({KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_RIGHT, KEY_UP, KEY_UP, KEY_UP, KEY_RIGHT});
    Keys({KEY_RIGHT});
    Until(exported, 5000);
  }
  Shot("navgroup-exported.png");
  ASSERT_TRUE(exported()) << Log();
  // The file may still be being written when it first appears.
  std::vector<std::string> names;
  const auto whole = [&] { return ExportedWaypoints(vwr, &names) && names.size() >= 2; };
  Until(whole, 5000);
  EXPECT_TRUE(ExportedWaypoints(vwr, &names)) << "a record of DATA.VWR was not read";
  EXPECT_EQ(names, (std::vector<std::string>{"BRAVO", "DELTA"}));
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}
