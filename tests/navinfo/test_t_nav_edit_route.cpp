// The route editor and the route information: appending points (never the
// same waypoint twice in a row, never a 51st), the point menu's moves and
// deletes, name editing, the questions and note of a route too short to save,
// the save, and the legs with their bearings in magnetic degrees.
#include <cmath>
#include <cstring>
#include <string>

#include "CHARTLIB/nv_math.h"
#include "database/u_convert.h"
#include "info_screen.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo_test.h"
#include "t_nav_edit_private.h"
#include "test_surface.h"

using namespace navinfotest;

namespace {

const char *kTitle[NUMBER_OF_LANGUAGES] = {"Edit Route"};
const char *kInfoTitle[NUMBER_OF_LANGUAGES] = {"Route Info"};
const char *kSelectTitle[NUMBER_OF_LANGUAGES] = {"Select Route"};

// The value 0xFFFFFFFF names no route slot, so a test can tell a callback that never ran from one
// that ran for slot 0.
U32 s_nSaved = 0xFFFFFFFFu, s_nCancelled = 0xFFFFFFFFu;
void Saved(U32 n) { s_nSaved = n; }
void Cancelled(U32 n) { s_nCancelled = n; }

// Fixture for the route tests. The store is global, so SetUp and TearDown both empty it; nothing a
// test puts there may reach the next one.
class RouteEdit : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    T_NAV_vInitTracksWaypointsRoutes();
    // These are statics and outlive the fixture object, so each test has to clear what the last
    // one recorded.
    s_nSaved = s_nCancelled = 0xFFFFFFFFu;
    // Three waypoints, listed by name: A, B, C.
    for (const char *name : {"A", "B", "C"}) ids_[name[0] - 'A'] = Add(name, 45.0 + (name[0] - 'A') * 0.01, 10.0);
  }
  void TearDown() override {
    DialogTest::TearDown();
    T_NAV_vInitTracksWaypointsRoutes();
  }
  // Adds a waypoint at a position in degrees and returns the id the store gave it. The record
  // starts zeroed and at most sizeof - 1 bytes of the name are copied, so the name keeps its
  // terminator.
  static U16 Add(const char *name, double lat, double lon) {
    WAYPOINT w{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.u32DateTime = 1700000000u;
    POSITION pos{lat, lon};
    // The record holds the projected point, not degrees; the legs test later overwrites this same
    // field directly.
    nv_DegrToMeter(&pos, &w.pt);
    std::memcpy(w.sName, name, strnlen(name, sizeof w.sName - 1));
    return T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
  }
  // Route slot 3 with the points given as list letters.
  void MakeRoute(const std::string &points, const char *name = "TRIP") {
    // Writes straight into the stored route and so goes round the editor's own checks. That is how
    // a test gets a route of no points or one point, which the editor would refuse to save.
    ROUTE *r = T_NAV_pGetRoute(3);
    *r = ROUTE{};
    r->u32DateTime = 1700000000u;
    // Copies no terminator and relies on the record having just been cleared, so the name must be
    // shorter than sName.
    std::memcpy(r->sName, name, std::strlen(name));
    // Only the letters A to C are valid, since they index ids_. "ABC" stores ids_[0], ids_[1],
    // ids_[2] and leaves nCount at 3, counting up from the cleared 0.
    for (char c : points) r->anWaypoint[r->nCount++] = ids_[c - 'A'];
  }
  // The slot must stay the one MakeRoute fills. Saved and Cancelled receive this number, which the
  // tests expect as 3.
  void Open() { T_NAV_EDIT_vEditRouteSetup(3, Saved, Cancelled, &kTitle); }
  // Spells the editor's working copy as letters, not the stored route. A waypoint that is none of
  // the three adds no letter, so a stray id shows up as a string that is too short.
  std::string Points() const {
    const RTE_EDIT_VIEW v = T_NAV_EDIT_sRouteEditView();
    std::string s;
    for (U32 i = 0; i < v.Route.nCount; ++i)
      for (int k = 0; k < 3; ++k)
        if (v.Route.anWaypoint[i] == ids_[k]) s += static_cast<char>('A' + k);
    return s;
  }
  static RTE_EDIT_STATE State() { return T_NAV_EDIT_sRouteEditView().eState; }
  U16 ids_[3] = {};
};

// A walk from the name row: the route's points before, the keys, the points
// and state after, and whether the last key was refused.
struct Walk {
  // In the keys, n, s, e and w are the cursor directions. Adjacent literals such as "se" "w" "e"
  // join into one string; the gaps only set the steps apart for the reader.
  const char *what, *before, *keys, *after;
  RTE_EDIT_STATE end;
  bool refused;
};

TEST_F(RouteEdit, PointsAreAppendedMovedAndDeleted) {
  // "s" goes from the name to the points and "e" enters them: on All for an empty route, otherwise
  // on the route's own points. For "B after A", "w" then crosses to All on A, "s" moves to B and
  // "e" appends it, which puts the focus back on the route with "AB".
  const Walk walks[] = {
      {"an empty route opens on All", "", "se", "", RTE_EDIT_WPTS_ALL, false},
      {"append A", "", "se" "e", "A", RTE_EDIT_WPTS_RTE, false},
      {"A after A is refused", "A", "se" "w" "e", "A", RTE_EDIT_WPTS_ALL, true},
      {"B after A is appended", "A", "se" "w" "s" "e", "AB", RTE_EDIT_WPTS_RTE, false},
      {"up on the first of All is refused", "", "se" "n", "", RTE_EDIT_WPTS_ALL, true},
      {"down past the last of All is refused", "", "se" "sss", "", RTE_EDIT_WPTS_ALL, true},
      {"the first point's menu opens on Down", "AB", "se" "e", "AB", RTE_EDIT_MENU_DOWN, false},
      {"the only point's menu opens on Delete", "A", "se" "e", "A", RTE_EDIT_MENU_DEL, false},
      {"the last point's menu opens on Up", "AB", "se" "s" "e", "AB", RTE_EDIT_MENU_UP, false},
      {"moving the second up makes it first and the menu Down", "AB", "se" "s" "e" "e", "BA", RTE_EDIT_MENU_DOWN,
       false},
      {"moving the first down makes it last and the menu Up", "AB", "se" "e" "e", "BA", RTE_EDIT_MENU_UP, false},
      {"down from Up of the last point is Delete", "AB", "se" "s" "e" "s", "AB", RTE_EDIT_MENU_DEL, false},
      {"up from Delete of the only point is refused", "A", "se" "e" "n", "A", RTE_EDIT_MENU_DEL, true},
      {"down from Delete is refused", "AB", "se" "e" "s" "s", "AB", RTE_EDIT_MENU_DEL, true},
      {"deleting the only point returns to All", "A", "se" "e" "e", "", RTE_EDIT_WPTS_ALL, false},
      {"deleting the last point keeps the menu", "ABC", "se" "ss" "e" "s" "e", "AB", RTE_EDIT_MENU_DEL, false},
      {"west from the menu returns to the route", "AB", "se" "e" "w", "AB", RTE_EDIT_WPTS_RTE, false},
      {"up on the first route point is refused", "AB", "se" "n", "AB", RTE_EDIT_WPTS_RTE, true},
  };
  // Each walk rebuilds the route and opens the editor anew, so no row of the table depends on the
  // one before it.
  for (const Walk &w : walks) {
    MakeRoute(w.before);
    Open();
    ASSERT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_ROUTE) << w.what;
    const std::string keys(w.keys);
    // All keys but the last go first and the signals are then cleared, so the refusal checked
    // below can only come from the last key. For "sesss" that is the third step down in All, after
    // B and C were reached.
    PressKeys(keys.substr(0, keys.size() - 1));
    ClearSemas();
    PressKeys(keys.substr(keys.size() - 1));
    EXPECT_EQ(Points(), w.after) << w.what;
    EXPECT_EQ(State(), w.end) << w.what;
    EXPECT_EQ(Signalled(SEMA_KEYCLICK_BAD), w.refused) << w.what;
    // Closes the editor, so that the next walk opens it from the start with its own route.
    T_NAV_EDIT_vResetState();
  }
}

TEST_F(RouteEdit, AFiftyFirstPointIsRefused) {
  MakeRoute("");
  ROUTE *r = T_NAV_pGetRoute(3);
  // Fills every place with A and B in turn, so no waypoint follows itself. The count has to be
  // written with the points, because the editor reads both from this record.
  for (U32 i = 0; i < NAV_ROUTE_POINTS; ++i) r->anWaypoint[r->nCount++] = ids_[i % 2];
  Open();
  // C differs from the last point, so the rule against repeating a waypoint can't be what refuses
  // it; only the full route can.
  PressKeys("se" "w" "ss");  // All, on C
  ClearSemas();
  PressKeys("e");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  // A refused append must also leave the count alone, not just sound the bad click.
  EXPECT_EQ(T_NAV_EDIT_sRouteEditView().Route.nCount, NAV_ROUTE_POINTS);
}

TEST_F(RouteEdit, NameGrowsByABlankAndShrinksBack) {
  MakeRoute("AB", "LAKES");
  Open();
  // The first "e" starts editing on the first letter. Five more steps pass the end of the
  // five-letter name, and the sixth place is made as a blank.
  PressKeys("e" "eeeee");
  EXPECT_EQ(std::string(T_NAV_EDIT_sRouteEditView().Route.sName), "LAKES ");
  // Going back from a trailing blank drops it again, so stepping too far right does not lengthen
  // the name. The cursor is now on 'S'.
  PressKeys("w");
  EXPECT_EQ(std::string(T_NAV_EDIT_sRouteEditView().Route.sName), "LAKES");
  PressKeys("n");  // 'S' steps to 'T'
  EXPECT_EQ(std::string(T_NAV_EDIT_sRouteEditView().Route.sName), "LAKET");
  EXPECT_TRUE(T_NAV_EDIT_sRouteEditView().bDirty);
}

TEST_F(RouteEdit, ARouteOfOnePointIsNeverSaved) {
  MakeRoute("A");
  Open();
  // This "x" only leaves the name; the editor stays open, as the walk down to Save shows.
  PressKeys("e" "n" "x");  // a changed name
  // Two steps reach Save because no Shared row is offered here; SharedRowOnlyWithALink covers the
  // case with one more row.
  PressKeys("s" "s");       // Save
  ASSERT_EQ(State(), RTE_EDIT_SAVE);
  ClearSemas();
  PressKeys("e");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "Can't Save Incomplete Route";
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_ROUTE);
  // EXIT asks to discard; "no" keeps the editor, "yes" drops the changes.
  PressKeys("x");
  // "No" must leave everything as it was: the editor open and the cancel callback not yet called.
  PressKeys("w");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_ROUTE);
  EXPECT_EQ(s_nCancelled, 0xFFFFFFFFu);
  // EXIT raises the question again, and this time "e" answers yes. The cancel callback gets the
  // slot number.
  PressKeys("x" "e");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(s_nCancelled, 3u);
  // Reads the stored route, which still has the name MakeRoute gave it although the editor's copy
  // was changed.
  EXPECT_EQ(std::string(T_NAV_pGetRoute(3)->sName), "TRIP") << "nothing stored";
}

TEST_F(RouteEdit, ExitAsksAndYesSavesALongerRoute) {
  MakeRoute("AB");
  Open();
  // Enters the points, crosses to All on A, goes down two to C and appends it, giving "ABC".
  PressKeys("se" "w" "ss" "e");  // C appended
  // The first EXIT leaves the point list and the second asks about the changes. With two or more
  // points the question offers to save, where the route of one point could only be discarded.
  PressKeys("x" "x");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_ROUTE) << "Save Changes? is up";
  PressKeys("e");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(s_nSaved, 3u);
  // The route is copied out of the store after the editor has closed, so this checks what was
  // saved and not the editor's view.
  ROUTE r{};
  T_NAV_vCopyRoute(3, &r);
  ASSERT_EQ(r.nCount, 3u);
  EXPECT_EQ(r.anWaypoint[2], ids_[2]);
}

TEST_F(RouteEdit, SharedRowOnlyWithALink) {
  MakeRoute("AB");
  Open();
  // The same two keys are used before and after the link setting changes: without it they end on
  // Save, with it on the Shared row that then lies between.
  PressKeys("ss");
  EXPECT_EQ(State(), RTE_EDIT_SAVE);
  T_NAV_EDIT_vResetState();
  // The editor was closed first and is opened again after this write, so the rows are built with
  // the new setting.
  H_DATABASE_bUpdateEverythingBoolean(FCID("SNLF"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Open();
  PressKeys("ss");
  EXPECT_EQ(State(), RTE_EDIT_SHARE);
  // "e" opens the choice and "n" changes it. The flag is stored inverted, so 1 means the route is
  // not shared.
  PressKeys("e" "n");
  EXPECT_EQ(T_NAV_EDIT_sRouteEditView().Route.bRtNotShared, 1u);
  // The second "e" ends the choice and goes on to Save, so "n" comes back up to the Shared row.
  PressKeys("e" "n");
  EXPECT_EQ(State(), RTE_EDIT_SHARE) << "up from Save";
}

TEST_F(RouteEdit, LegsOfARouteWithMagneticBearings) {
  H_DATABASE_bUpdateEverythingU32(FCID("SUHD"), U_DEG_MAGNETIC, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  // A variation of 10 degrees, which is taken off a true bearing to give the magnetic one.
  H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), 10.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  // A to B due north, B to C on a true bearing of 5 degrees.
  WAYPOINT *pA = T_NAV_pGetWaypoint(ids_[0]);
  WAYPOINT *pB = T_NAV_pGetWaypoint(ids_[1]);
  WAYPOINT *pC = T_NAV_pGetWaypoint(ids_[2]);
  // Moves the stored waypoints in place, in projected units with y to the north. SetUp's positions
  // would not give such exact bearings.
  pB->pt = POINT{pA->pt.x, pA->pt.y + 2000};
  const double r = 5.0 * M_PI / 180.0;
  // Bearings run clockwise from north, so the sine goes to x and the cosine to y. At 5 degrees C
  // lies about 872 east and 9962 north of B.
  pC->pt = POINT{pB->pt.x + static_cast<S32>(std::lround(10000 * std::sin(r))),
                 pB->pt.y + static_cast<S32>(std::lround(10000 * std::cos(r)))};
  MakeRoute("ABC");
  T_NAV_EDIT_vRouteInfoSetup(3, &kInfoTitle);
  ASSERT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_ROUTE_INFO);
  const ROUTE_INFO_VIEW v = T_NAV_EDIT_sRouteInfoView();
  EXPECT_EQ(v.nRteTop, -1) << "the boat's row first";
  ASSERT_TRUE(v.abLeg[0] && v.abLeg[1]);
  // Three points have two legs between them, so the entry at the last point's index stays unset.
  EXPECT_FALSE(v.abLeg[2]) << "no leg after the last point";
  // True 0 less 10 is -10, which has to wrap to 350. The second leg gives 5 - 10 = -5, hence 355.
  EXPECT_NEAR(v.fBRG[0], 350.0, 0.1);
  EXPECT_NEAR(v.fBRG[1], 355.0, 0.1);
  // The leg from A to B is 2000 units long and the one from B to C about 10000.
  EXPECT_GT(v.fDTG[1], v.fDTG[0]);
  // Three points and the boat fit: nothing to scroll.
  ClearSemas();
  PressKeys("s");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  PressKeys("x");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

// SetUp does not reset these two, so the test sets the slot back itself before it opens the list a
// second time.
U32 s_nPicked = 0xFFFFFFFFu;
BOOLEAN s_bPickedReverse = FALSE;
void Picked(U32 slot, BOOLEAN bReverse) {
  s_nPicked = slot;
  s_bPickedReverse = bReverse;
}

TEST_F(RouteEdit, SelectRouteWithItsDirection) {
  // With no route to list the setup returns FALSE and leaves no dialog open, so the caller has
  // nothing to close.
  EXPECT_FALSE(T_NAV_EDIT_bSelectRouteSetup(TRUE, Picked, nullptr, &kTitle)) << "no route yet";
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  MakeRoute("AB");
  ASSERT_TRUE(T_NAV_EDIT_bSelectRouteSetup(TRUE, Picked, nullptr, &kTitle));
  EXPECT_EQ(T_NAV_EDIT_sSelectRouteView(nullptr).nPosition, -1) << "the direction row first";
  ClearSemas();
  // On the direction row west means forward and east means reversed. Asking for the direction
  // already set is refused and does not toggle it.
  PressKeys("w");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "already forward";
  PressKeys("e");
  BOOLEAN bReverse = FALSE;
  // The direction comes back through the pointer; the calls that don't need it pass nullptr.
  T_NAV_EDIT_sSelectRouteView(&bReverse);
  EXPECT_TRUE(bReverse);
  ClearSemas();
  PressKeys("e");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "already reversed";
  ClearSemas();
  PressKeys("n");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "nothing above the direction row";
  // Goes from the direction row at -1 to the only route at position 0, so the next step down has
  // nowhere to go.
  PressKeys("s");
  ClearSemas();
  PressKeys("s");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "one route only";
  PressKeys("e");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(s_nPicked, 3u);
  EXPECT_TRUE(s_bPickedReverse);
  // Without the direction row the list starts on the route; a question comes
  // first when the opener gives one.
  const char *ask[NUMBER_OF_LANGUAGES] = {"Navigate?"};
  // Back to the unused value, so that the check while the question is up would notice a pick made
  // too early.
  s_nPicked = 0xFFFFFFFFu;
  ASSERT_TRUE(T_NAV_EDIT_bSelectRouteSetup(FALSE, Picked, &ask, &kTitle));
  EXPECT_EQ(T_NAV_EDIT_sSelectRouteView(nullptr).nPosition, 0);
  PressKeys("e");
  EXPECT_EQ(s_nPicked, 0xFFFFFFFFu) << "the question is up";
  PressKeys("e");
  EXPECT_EQ(s_nPicked, 3u);
  // The first pick left this TRUE, so FALSE shows that the second callback wrote it and that the
  // direction does not carry over between openings.
  EXPECT_FALSE(s_bPickedReverse);
}

// The editor with its point menu open, the route information with the
// boat's leg in nautical miles, and the select-route list reversed.
TEST_F(RouteEdit, DialogsAsDrawn) {
  // The unit, date and time settings are all fixed here, so the drawings compared below do not
  // hang on defaults or on what another test left.
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_bUpdateEverythingU32(FCID("SIDF"), F_MMDDYY, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SITF"), F_12HOUR, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SUHD"), U_DEG_TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), U_NAUT_MILES_FT, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SNLF"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  MakeRoute("ABC");
  Open();
  PressKeys("se" "s" "e");  // the second point's menu, on Up
  {
    // Each dialog is drawn on a Screen of its own in its own block, so nothing from one picture
    // remains under the next.
    infotest::Screen s;
    T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
    ::CheckScreen(*s.pBitmap, "navinfo", "route_editor");
  }
  T_NAV_EDIT_vResetState();
  const WAYPOINT *pA = T_NAV_pGetWaypoint(ids_[0]);
  // Puts the boat 3000 units west and 3000 south of A, so there is a leg to it. The cast keeps the
  // bits of a signed coordinate in a U32 entry; the two entries in degrees below give about the
  // same place.
  H_DATABASE_bUpdateEverythingU32(FCID("ILON"), static_cast<U32>(pA->pt.x - 3000), P_NORMAL, D_UNKNOWN, nullptr, 4);
  H_DATABASE_bUpdateEverythingU32(FCID("ILAT"), static_cast<U32>(pA->pt.y - 3000), P_NORMAL, D_UNKNOWN, nullptr, 4);
  H_DATABASE_bUpdateEverythingFloat(FCID("ILTD"), 44.98f, P_NORMAL, D_UNKNOWN, nullptr, 4);
  H_DATABASE_bUpdateEverythingFloat(FCID("ILND"), 9.97f, P_NORMAL, D_UNKNOWN, nullptr, 4);
  T_NAV_EDIT_vRouteInfoSetup(3, &kInfoTitle);
  {
    infotest::Screen s;
    T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
    ::CheckScreen(*s.pBitmap, "navinfo", "route_info");
  }
  T_NAV_EDIT_vResetState();
  // No callback is needed, because this part only draws the list and never picks from it.
  ASSERT_TRUE(T_NAV_EDIT_bSelectRouteSetup(TRUE, nullptr, nullptr, &kSelectTitle));
  PressKeys("e" "s");  // reversed, the route selected
  {
    infotest::Screen s;
    T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
    ::CheckScreen(*s.pBitmap, "navinfo", "select_route");
  }
}

}  // namespace
