// The share dialogs: "Lock All" leaves the waypoints of shared routes shared
// and counts them, a state toggled back writes nothing, a new order keeps the
// chosen states, the first rows refuse north, the question when more is
// shared than the linked unit takes, and the saves.
#include <cstring>
#include <string>

#include "accessory/t_gateway_nav.h"
#include "info_screen.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo_test.h"
#include "t_nav_edit_private.h"
#include "test_surface.h"

using namespace navinfotest;

namespace {

// Fixture for both share dialogs. It starts from an empty store, and its helpers tell the states
// in the open dialog (StateOf) from the flags in the stored records (Locked).
class ShareDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    T_NAV_vInitTracksWaypointsRoutes();
  }
  void TearDown() override {
    DialogTest::TearDown();
    T_NAV_vInitTracksWaypointsRoutes();
  }
  static U16 Add(const char *name, U32 date) {
    WAYPOINT w{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.u32DateTime = date;
    w.pt = {-9000000 + static_cast<S32>(date % 100000), 5000000};
    std::memcpy(w.sName, name, strnlen(name, sizeof w.sName - 1));
    return T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
  }
  // Overwrites the whole slot, so nothing of an earlier route is left, and sets the flag, which is
  // inverted: a locked route has bRtNotShared at 1.
  static void Route(U16 slot, const char *name, std::initializer_list<U16> points, bool bLocked = false) {
    ROUTE *r = T_NAV_pGetRoute(slot);
    *r = ROUTE{};
    r->u32DateTime = 1700000000u;
    r->bRtNotShared = bLocked ? 1 : 0;
    std::memcpy(r->sName, name, std::strlen(name));
    for (U16 id : points) r->anWaypoint[r->nCount++] = id;
  }
  // Looks the waypoint up by its id, because its row changes with the sort order. If it is missing
  // the test is marked as failed, and a state is still returned so that the rest can run.
  static WYPT_SHARE_STATUS StateOf(U16 id) {
    const SHARE_VIEW v = T_NAV_EDIT_sShareWaypointsView();
    for (U32 i = 0; i < v.nCount; ++i)
      if (v.pStatus[i].sortedIndex == id) return v.pStatus[i].eShareState;
    ADD_FAILURE() << "waypoint " << id << " not listed";
    return WYPT_SHARED;
  }
  static bool Locked(U16 id) { return T_NAV_pGetWaypoint(id)->bWpNotShared != 0; }
};

TEST_F(ShareDialogs, LockAllKeepsTheWaypointsOfSharedRoutesShared) {
  const U16 a = Add("ALPHA", 1000), b = Add("BRAVO", 2000), c = Add("CHARLIE", 3000);
  Route(0, "LOOP", {a, b});
  ASSERT_TRUE(T_NAV_EDIT_bShareWaypointSetup());
  EXPECT_EQ(T_NAV_EDIT_sShareWaypointsView().sharedCount, 3u);
  // The dialog opens on Share All; one step down is Lock All, and "e" carries it out.
  PressKeys("s" "e");  // Lock All
  // ALPHA and BRAVO belong to the shared route LOOP and can't be locked while it is shared.
  // CHARLIE is in no route, so it is the only one locked, and 3 - 1 = 2 stay shared.
  EXPECT_EQ(StateOf(a), WYPT_NOT_LOCKABLE);
  EXPECT_EQ(StateOf(b), WYPT_NOT_LOCKABLE);
  EXPECT_EQ(StateOf(c), WYPT_LOCKED);
  EXPECT_EQ(T_NAV_EDIT_sShareWaypointsView().sharedCount, 2u) << "the two that stay shared are counted";
  // Toggling a waypoint of the route is refused with the link's message.
  T_GATEWAY_NAV_vGetGatewayMsgBuffer()[0] = '\0';
  PressKeys("sss");  // the first waypoint, ALPHA
  ClearSemas();
  PressKeys("e");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_EQ(std::string(T_GATEWAY_NAV_vGetGatewayMsgBuffer()),
            "The waypoint cannot be locked because it is used in a shared route");
  PressKeys("x" "e");  // Save Changes? yes
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  // Only now are the stored records looked at: until the save the choices exist in the dialog
  // alone.
  EXPECT_FALSE(Locked(a));
  EXPECT_FALSE(Locked(b));
  EXPECT_TRUE(Locked(c));
}

TEST_F(ShareDialogs, AStateToggledBackWritesNothing) {
  const U16 a = Add("ALPHA", 1000);
  Add("BRAVO", 2000);
  ASSERT_TRUE(T_NAV_EDIT_bShareWaypointSetup());
  // Three steps pass Lock All and the sort row to the first waypoint.
  PressKeys("sss" "e" "e");  // ALPHA locked, then shared again
  EXPECT_EQ(StateOf(a), WYPT_SHARED);
  // The flag records that something was toggled, not that the result differs. EXIT therefore still
  // asks, and the "e" below answers yes to a save that finds no changed state.
  EXPECT_TRUE(T_NAV_EDIT_sShareWaypointsView().bIsDirty);
  const WAYPOINT before = *T_NAV_pGetWaypoint(a);
  T_NAV_pGetWaypoint(a)->u32DateTime = 4242;  // a save of the record would bring the copy back
  PressKeys("x" "e");
  EXPECT_EQ(T_NAV_pGetWaypoint(a)->u32DateTime, 4242u) << "not written";
  EXPECT_EQ(T_NAV_pGetWaypoint(a)->bWpNotShared, before.bWpNotShared);
}

TEST_F(ShareDialogs, ANewOrderKeepsTheChosenStates) {
  // By name: ALPHA, BRAVO, CHARLIE; by time, the newest first: BRAVO, ALPHA,
  // CHARLIE.
  const U16 a = Add("ALPHA", 2000), b = Add("BRAVO", 3000), c = Add("CHARLIE", 1000);
  H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), NAV_WPT_SORT_BY_NAME, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(T_NAV_EDIT_bShareWaypointSetup());
  PressKeys("ssss" "e");  // BRAVO locked
  // Two steps up from BRAVO pass ALPHA and reach the sort row, where "e" goes on to the next
  // order.
  PressKeys("nn" "e");  // the sort row: by time
  const SHARE_VIEW v = T_NAV_EDIT_sShareWaypointsView();
  EXPECT_EQ(v.eSortBy, static_cast<U32>(NAV_WPT_SORT_BY_TIME));
  EXPECT_EQ(v.pStatus[0].sortedIndex, b) << "the newest first";
  // The lock has to follow the waypoint and not the row: BRAVO was second by name and is first by
  // time.
  EXPECT_EQ(StateOf(b), WYPT_LOCKED);
  EXPECT_EQ(StateOf(a), WYPT_SHARED);
  EXPECT_EQ(StateOf(c), WYPT_SHARED);
  U32 order = 99;
  H_DATABASE_bFetchU32(FCID("SNWS"), &order, nullptr, nullptr);
  EXPECT_EQ(order, static_cast<U32>(NAV_WPT_SORT_BY_TIME));
  // Goes from time to distance, the last order, so the next "e" must be refused.
  PressKeys("e");
  ClearSemas();
  PressKeys("e");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "nothing after distance";
}

TEST_F(ShareDialogs, NorthOnShareAllIsRefusedInBoth) {
  const U16 a = Add("ALPHA", 1000);
  Route(2, "OUT", {a, Add("BRAVO", 1001)});
  // The same waypoints and route serve both dialogs, since the refusals do not depend on what is
  // listed.
  for (bool bRoutes : {false, true}) {
    ASSERT_TRUE(bRoutes ? T_NAV_EDIT_bShareRoutesSetup() : T_NAV_EDIT_bShareWaypointSetup());
    ClearSemas();
    PressKeys("n");
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << bRoutes;
    ClearSemas();
    PressKeys("w");
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "west on Share All, " << bRoutes;
    T_NAV_EDIT_vResetState();
  }
}

TEST_F(ShareDialogs, NothingToListOpensNothing) {
  EXPECT_FALSE(T_NAV_EDIT_bShareWaypointSetup());
  EXPECT_FALSE(T_NAV_EDIT_bShareRoutesSetup());
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

TEST_F(ShareDialogs, MoreThanTheLinkTakesAsksToDiscard) {
  // One waypoint more than the limit, all of them shared because a new record has the flag clear.
  // The zero-padded numbers keep the names the same length.
  for (U32 i = 0; i < SHARE_WAYPOINT_LIMIT + 1; ++i) {
    char ac[12];
    std::snprintf(ac, sizeof ac, "W%04u", static_cast<unsigned>(i));
    Add(ac, 1000 + i);
  }
  ASSERT_TRUE(T_NAV_EDIT_bShareWaypointSetup());
  // Toggling twice leaves the number shared at the limit plus one but marks the dialog as changed,
  // so EXIT has something to ask about.
  PressKeys("sss" "e" "e");  // one locked and shared again: one over the limit, and changed
  SHARE_VIEW v = T_NAV_EDIT_sShareWaypointsView();
  ASSERT_TRUE(v.bTooMany);
  EXPECT_EQ(v.nCountTooMany, 1);
  PressKeys("x");
  EXPECT_EQ(std::string(T_NAV_EDIT_pcTooManyMsg()),
            "Too much data is selected for transfer to the Meshlane.  You are 1 waypoint(s) and 0 route(s) over the "
            "limit.  Discard changes and exit?");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SHARE_WAYPOINTS) << "the question is up";
  // Here "e" agrees to discard, whereas in the usual question the same key saves. Nothing over the
  // limit gets stored this way.
  PressKeys("e");  // yes: discard
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

TEST_F(ShareDialogs, RoutesLockedAllAndOneSharedAgain) {
  const U16 a = Add("ALPHA", 1000), b = Add("BRAVO", 1001);
  Route(1, "EAST", {a, b});
  Route(4, "WEST", {b, a}, true);
  ASSERT_TRUE(T_NAV_EDIT_bShareRoutesSetup());
  // WEST was stored as locked, so only EAST counts at first.
  EXPECT_EQ(T_NAV_EDIT_sShareRoutesView().sharedCount, 1u);
  PressKeys("s" "e");  // Lock All
  EXPECT_EQ(T_NAV_EDIT_sShareRoutesView().sharedCount, 0u);
  PressKeys("sss" "e");  // WEST shared again
  EXPECT_EQ(T_NAV_EDIT_sShareRoutesView().sharedCount, 1u);
  PressKeys("x" "e");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  // Both flags are now the reverse of what they were at the start, so the save must have written
  // both routes.
  EXPECT_EQ(T_NAV_pGetRoute(1)->bRtNotShared, 1u);
  EXPECT_EQ(T_NAV_pGetRoute(4)->bRtNotShared, 0u);
}

TEST_F(ShareDialogs, DialogsAsDrawn) {
  const U16 a = Add("ALPHA", 1000), b = Add("BRAVO", 2000);
  const U16 c = Add("CHARLIE", 3000);
  Add("DELTA", 4000);
  Route(0, "LOOP", {a, b});
  // Set in the stored record before the dialog opens, so the picture has a locked waypoint beside
  // the two of the shared route and the free DELTA.
  T_NAV_pGetWaypoint(c)->bWpNotShared = 1;
  ASSERT_TRUE(T_NAV_EDIT_bShareWaypointSetup());
  PressKeys("ssss");  // BRAVO selected
  {
    infotest::Screen s;
    T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
    ::CheckScreen(*s.pBitmap, "navinfo", "share_waypoints");
  }
  T_NAV_EDIT_vResetState();
  // Added only after the waypoint picture was taken. With LOOP shared and HOME locked, the routes
  // picture shows both states.
  Route(3, "HOME", {b, a}, true);
  ASSERT_TRUE(T_NAV_EDIT_bShareRoutesSetup());
  PressKeys("ss");
  {
    infotest::Screen s;
    T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
    ::CheckScreen(*s.pBitmap, "navinfo", "share_routes");
  }
}

}  // namespace
