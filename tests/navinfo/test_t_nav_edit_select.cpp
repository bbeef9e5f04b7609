// The select-waypoint and select-track lists: the sort row and its orders in
// 'SNWS', moving and scrolling with their ends refused, the footer of the
// highlighted item, picking directly or after the question, and empty lists.
#include <cstring>
#include <string>
#include <vector>

#include "info_screen.h"
#include "list_dialog_test.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "t_nav_edit_private.h"

using namespace navinfotest;

namespace {

const char *kTitle[NUMBER_OF_LANGUAGES] = {"Select Waypoint"};
const char *kAsk[NUMBER_OF_LANGUAGES] = {"Go There?"};

class SelectList : public ListDialogTest {
 protected:
  void SetUp() override {
    ListDialogTest::SetUp();
    T_NAV_vInitTracksWaypointsRoutes();
    // A track is listed only if its header counts points, so zero counts make the track list
    // empty. The counts are cleared again in TearDown for the tests that follow.
    for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) T_NAV_pGetTrackHeader(i)->u16Count = 0;
  }
  void TearDown() override {
    ListDialogTest::TearDown();
    for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) T_NAV_pGetTrackHeader(i)->u16Count = 0;
    T_NAV_vInitTracksWaypointsRoutes();
  }
  // The date also shifts the point in x, which keeps waypoints with different dates apart: 100
  // gives -8999900 and 200 gives -8999800.
  static U16 AddWaypoint(const char *name, U32 date) {
    WAYPOINT w{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.u32DateTime = date;
    w.pt = {-9000000 + static_cast<S32>(date % 100000), 5000000};
    std::memcpy(w.sName, name, strnlen(name, sizeof w.sName));
    return T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
  }
  static BOOLEAN OpenWaypoints(U32 order, NAV_CONF_TEXT pAsk = nullptr) {
    // The list takes its first order from this entry, so it has to be written before the setup
    // call.
    H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), order, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    return T_NAV_EDIT_bSelectWaypointSetup(Picked, pAsk, &kTitle, TRUE);
  }
  static U32 Order() {
    // 99 is none of the orders, so a fetch that yields nothing fails the comparison and does not
    // pass for order 0.
    U32 u = 99;
    H_DATABASE_bFetchU32(FCID("SNWS"), &u, nullptr, nullptr);
    return u;
  }
  // Draws the dialog on a fresh surface and asks whether anything landed in the footer's
  // rectangle. The sort row has no item to describe, so there the area stays empty.
  static bool FooterDrawn() {
    infotest::Screen s;
    T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
    return s.Drawn(289, 7, 670, 84) > 0;
  }
};

TEST_F(SelectList, EmptyListsOpenNothing) {
  EXPECT_FALSE(OpenWaypoints(0));
  EXPECT_FALSE(T_NAV_EDIT_bSelectTrackSetup(Picked, nullptr, &kTitle));
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

TEST_F(SelectList, OneWaypointFromTheSortRowAndBack) {
  const U16 id = AddWaypoint("ONE", 100);
  ASSERT_TRUE(OpenWaypoints(0));
  // Position -1 is the sort row above the items; the items themselves count from 0.
  EXPECT_EQ(T_NAV_EDIT_sSelectWaypointView().nPosition, -1);
  EXPECT_FALSE(FooterDrawn());
  // Clicks gives one mark for each key: '+' for a good click, '-' for a refusal and '.' when the
  // dialog signals neither.
  EXPECT_EQ(Clicks("s"), "+");
  EXPECT_EQ(T_NAV_EDIT_sSelectWaypointView().nPosition, 0);
  EXPECT_TRUE(FooterDrawn());
  EXPECT_EQ(Clicks("swn"), "--+") << "down past the last, left on an item, up";
  EXPECT_FALSE(FooterDrawn());
  EXPECT_EQ(Clicks("n"), "-");
  EXPECT_EQ(Clicks("se"), "+.") << "the select function plays its own click";
  EXPECT_EQ(g_picked, std::vector<U32>{id});
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

TEST_F(SelectList, SortRowStepsThroughTheOrdersAndKeepsThem) {
  AddWaypoint("B", 200);
  AddWaypoint("A", 100);
  // Each case gives the stored order, the keys and the mark expected for each key. From 0, "eee"
  // goes by name, by time, by distance and is then refused, hence "++-"; from 2, "ww" goes back
  // through time to name.
  struct Case {
    U32 stored;
    const char *keys, *clicks;
    U32 order;
  } cases[] = {
      {5, "e", "+", NAV_WPT_SORT_BY_TIME},  // "Waypoints" of the point list: right and left both give Time
      {5, "w", "+", NAV_WPT_SORT_BY_TIME},
      {0, "w", "-", NAV_WPT_SORT_BY_NAME},
      {0, "eee", "++-", NAV_WPT_SORT_BY_DISTANCE},
      {2, "ww", "++", NAV_WPT_SORT_BY_NAME},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(OpenWaypoints(c.stored));
    if (c.stored == 5) {
      EXPECT_EQ(T_NAV_EDIT_sSelectWaypointView().u32SortBy, NAV_WPT_SORT_BY_WAYPOINTS);
    }
    EXPECT_EQ(Clicks(c.keys), c.clicks) << c.stored << c.keys;
    EXPECT_EQ(T_NAV_EDIT_sSelectWaypointView().u32SortBy, c.order) << c.stored << c.keys;
    // The stored order is compared only where a step was accepted, since a refused key has nothing
    // to store.
    if (std::string(c.clicks).find('+') != std::string::npos) {
      EXPECT_EQ(Order(), c.order);
    }
    EXPECT_EQ(T_NAV_EDIT_sSelectWaypointView().nPosition, -1);
    T_NAV_EDIT_vResetState();
  }
  // Sorted by time, the newer first.
  ASSERT_TRUE(OpenWaypoints(NAV_WPT_SORT_BY_TIME));
  // B has date 200 and A 100, so B is the first item under the sort row although A comes first by
  // name.
  PressKeys("se");
  ASSERT_EQ(g_picked.size(), 1u);
  EXPECT_EQ(std::string(T_NAV_pGetWaypoint(static_cast<U16>(g_picked[0]))->sName, 1), "B");
}

TEST_F(SelectList, FiftyTracksScrollOneRowAtATimeAndAskFirst) {
  // Any count above zero puts the track in the list; all 50 slots are used so that it must scroll.
  for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) T_NAV_pGetTrackHeader(i)->u16Count = 3;
  ASSERT_TRUE(T_NAV_EDIT_bSelectTrackSetup(Picked, &kAsk, &kTitle));
  EXPECT_EQ(T_NAV_EDIT_sSelectTrackView().nCount, 50u);
  // The track list has no sort row and opens on position 0, so north is refused at once.
  EXPECT_EQ(Clicks("nw"), "--") << "up from the first, left";
  // Eight steps reach position 8 with the top still at 0: nine rows fit, and the next step is the
  // first to scroll.
  PressKeys(std::string(8, 's'));
  EXPECT_EQ(T_NAV_EDIT_sSelectTrackView().nTop, 0);
  // A held key scrolls on with one click.
  ClearSemas();
  // The third argument makes this a repeat of a held key and not a new press. It still moves the
  // list by one row but must not click again.
  MSG_KEY_CHANGE held = testsupport::Key(KEY_BIT_CURSOR, CURSOR_SOUTH, 2);
  EXPECT_TRUE(T_NAV_EDIT_bHandleKeys(&held));
  EXPECT_FALSE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(T_NAV_EDIT_sSelectTrackView().nPosition, 9);
  EXPECT_EQ(T_NAV_EDIT_sSelectTrackView().nTop, 1);
  // From 9, forty steps reach the last track at 49, and with nine rows showing the top is 49 - 8 =
  // 41.
  PressKeys(std::string(40, 's'));
  EXPECT_EQ(T_NAV_EDIT_sSelectTrackView().nTop, 41);
  EXPECT_EQ(Clicks("s"), "-");
  PressKeys("e");  // the question
  EXPECT_TRUE(g_picked.empty());
  PressKeys("e");  // Yes
  // The callback gets the track's slot, and only after the question has been answered.
  EXPECT_EQ(g_picked, std::vector<U32>{49});
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

// The waypoint list with an item highlighted and its footer.
TEST_F(SelectList, WaypointListAsDrawn) {
  H_DATABASE_bUpdateEverythingU32(FCID("SIDF"), F_MMDDYY, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SITF"), F_12HOUR, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  // The numbers all have three digits, so the order by name is the order in which they were added.
  for (U32 n = 0; n < 12; ++n) AddWaypoint(("WPT" + std::to_string(100 + n)).c_str(), 1700000000u + 3600 * n);
  ASSERT_TRUE(OpenWaypoints(NAV_WPT_SORT_BY_NAME));
  PressKeys("ss");
  infotest::Screen s;
  T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
  ::CheckScreen(*s.pBitmap, "navinfo", "select_waypoint");
}

ST_POINT_TYPE_INDEX g_point{};
int g_nPointPicks = 0;
NAV_EDIT_STATE g_eStateAtPick = NAV_EDIT_NONE;
// The entry is copied while the callback runs, so the test can look at it after the list has
// closed. The dialog's state is noted at the same moment to show which of the two comes first.
void PointPicked(ST_POINT_TYPE_INDEX *p) {
  g_point = *p;
  ++g_nPointPicks;
  g_eStateAtPick = T_NAV_EDIT_eState();
}

TEST_F(SelectList, PointListMovesWithoutScrollingToTheEighthAndOffersWakelinesOnlyWithTheAutopilot) {
  for (U32 n = 0; n < 12; ++n) AddWaypoint(("P" + std::to_string(10 + n)).c_str(), 100 + n);
  H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), NAV_WPT_SORT_BY_WAKELINES, P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_TIMEOUT_NEVER);
  // FALSE here reports an empty list, yet the dialog is open: the keys below still work on it, and
  // another order can bring entries in.
  EXPECT_FALSE(T_NAV_EDIT_bSelectTWRPointSetup(PointPicked, nullptr, &kTitle, TRUE, FALSE))
      << "no autopilot: Routes instead of Wakelines, and there are none";
  EXPECT_EQ(T_NAV_EDIT_sSelectPointView().u32SortBy, NAV_WPT_SORT_BY_ROUTES);
  EXPECT_EQ(Clicks("e"), "-") << "Routes is the last order offered";
  // Five steps lead from Routes back to the order by name, and each one is accepted even where the
  // order has no entries to show.
  EXPECT_EQ(Clicks("wwwww"), "+++++");
  EXPECT_EQ(Order(), NAV_WPT_SORT_BY_NAME);
  EXPECT_EQ(T_NAV_EDIT_sSelectPointView().nCount, 12u);
  EXPECT_EQ(Clicks("w"), "-");
  // From the sort row at -1, eight steps end on position 7 and nothing has scrolled. The ninth
  // reaches position 8 and moves the top to 0, so the sort row leaves the view; the names start at
  // P10, so position 8 is P18.
  PressKeys(std::string(8, 's'));
  EXPECT_EQ(T_NAV_EDIT_sSelectPointView().nPosition, 7);
  EXPECT_EQ(T_NAV_EDIT_sSelectPointView().nTop, -1) << "the sort row and eight entries";
  PressKeys("s");
  EXPECT_EQ(T_NAV_EDIT_sSelectPointView().nTop, 0);
  PressKeys("e");
  EXPECT_EQ(g_nPointPicks, 1);
  EXPECT_EQ(g_eStateAtPick, NAV_EDIT_SELECT_TWR_POINT) << "the opener gets the entry before the list closes";
  EXPECT_EQ(std::string(T_NAV_pGetWaypoint(static_cast<U16>(g_point.nIndex))->sName, 3), "P18");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  T_NAV_EDIT_vResetState();

  H_DATABASE_bUpdateEverythingBoolean(FCID("IPNE"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), NAV_WPT_SORT_BY_ROUTES, P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_TIMEOUT_NEVER);
  // There are still no routes, so the result is not checked; only the orders offered matter here.
  T_NAV_EDIT_bSelectTWRPointSetup(PointPicked, nullptr, &kTitle, TRUE, TRUE);
  EXPECT_EQ(Clicks("ee"), "+-") << "Wakelines with the autopilot, then the end";
}

// The autopilot's Cursor To opens the point list even when it is empty, and
// the picked waypoint becomes the cursor waypoint.
TEST_F(SelectList, AutopilotCursorToOpensThePointList) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("IPNE"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), NAV_WPT_SORT_BY_NAME, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ClearSemas();
  T_NAV_vSelectTWRPointToCursorTo();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_TWR_POINT);
  EXPECT_EQ(T_NAV_EDIT_sSelectPointView().nCount, 0u);
  // The empty list must be left with EXIT before the waypoint is added, so that the second opening
  // builds it anew with one entry.
  PressKeys("x");
  const U16 id = AddWaypoint("CURSOR", 100);
  T_NAV_vSelectTWRPointToCursorTo();
  ASSERT_EQ(T_NAV_EDIT_sSelectPointView().nCount, 1u);
  PressKeys("se");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  U32 u = 0;
  // The pick is checked through the database entry, where the id of the cursor waypoint ends up.
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("ICWP"), &u, nullptr, nullptr));
  EXPECT_EQ(u, id);
}

TEST_F(SelectList, PointListAsDrawn) {
  H_DATABASE_bUpdateEverythingU32(FCID("SIDF"), F_MMDDYY, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SITF"), F_12HOUR, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  for (U32 n = 0; n < 5; ++n) AddWaypoint(("HARBOUR" + std::to_string(n)).c_str(), 1700000000u + 3600 * n);
  H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), NAV_WPT_SORT_BY_NAME, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(T_NAV_EDIT_bSelectTWRPointSetup(PointPicked, nullptr, &kTitle, TRUE, FALSE));
  // The first step leaves the sort row and the second highlights HARBOUR1, so the picture shows a
  // selection within the list.
  PressKeys("ss");
  infotest::Screen s;
  T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
  ::CheckScreen(*s.pBitmap, "navinfo", "select_point");
}

}  // namespace
