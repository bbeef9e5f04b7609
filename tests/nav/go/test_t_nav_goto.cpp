// The go-to key and its entries: the refusals with their texts and clicks,
// what lies under the cursor (waypoint, position, autopilot track, contour),
// the "GoTo Menu" by the routes through the cursor waypoint, the point list
// and its callback, the other entries, and the contour azimuth rounding.
#include <vector>

#include "nav/t_nav_twr.h"
#include "nav_go_support.h"
#include "t_nav_twr_private.h"
#include "texts/text_tables.h"

namespace {

// Each test prepares the cursor, the autopilot items and the neighbours' answers, calls one go-to
// function and looks at which path it took. A target in the current route shows as INIP 1 with
// IDWP naming it; a command to the autopilot leaves INIP at 0; a menu or list leaves it at 0 too,
// until a choice is made. The click tells whether the request was accepted or refused. Items and
// answers must be set after SetUp and before the call, and the table tests run SetUp for each row
// so that one row's world cannot decide the next.
const POINT kBoat{200000, 300000};
const POINT kCursor{200400, 300300};

class GoTo : public NavGo {
 protected:
  // The position is needed by nearly all paths, since a go-to without one is refused. The waypoint
  // is the one saved point that the list, the menus and the cursor can offer.
  void SetUp() override {
    NavGo::SetUp();
    Gps(kBoat);
    wp_ = PutWaypoint(5, POINT{kBoat.x + 800, kBoat.y}, "PIKE");
  }
  U16 wp_ = 0;
};

TEST_F(GoTo, RefusalsGiveTheirTextAndTheRefusedClick) {
  struct Case {
    const char *what;
    // This is a plain function pointer, so the lambdas cannot capture the fixture. That is why
    // they reach the static helpers through NavGo:: and get the neighbours' answers as a
    // parameter.
    void (*arrange)(GO_WORLD &w);
    const char *kind;  // "note", "error" or "" for the click alone
    const void *pText;
    U32 u32Ticks;
  };
  // Each row spoils one thing. Where only ICAC is set, the cursor is active but has no position to
  // go to, and the refusal comes without a text.
  const Case cases[] = {
      {"360 sweep view", [](GO_WORLD &w) { w.bMssView = true; }, "", nullptr, 0},
      {"man overboard", [](GO_WORLD &) { navtask::s_u16MOBWaypoint = 3; }, "note", &NAV_MOB_In_Progress, 2},
      {"no position", [](GO_WORLD &) { H_DATABASE_vRelinquishOwnership(FCID("ILON")); }, "error", &NAV_GPS_Fix_Required,
       0},
      {"cursor position unreadable", [](GO_WORLD &) { NavGo::SetBool("ICAC", true); }, "", nullptr, 0},
      {"autopilot and the cursor too far",
       [](GO_WORLD &) {
         NavGo::Cursor(kCursor);
         NavGo::SetBool("IPNE", true);
       },
       "note", &NAV_Too_Far_For_Autopilot, 3},
      {"autopilot and its track too far",
       [](GO_WORLD &w) {
         // A track is found near the cursor, but bTrackClose keeps its default of false, so this
         // row is refused for the track's distance.
         NavGo::Cursor(kCursor);
         NavGo::SetBool("IPNE", true);
         NavGo::SetBool("IPUF", true);
         w.u16TrackNearCursor = 4;
       },
       "note", &NAV_Too_Far_For_Autopilot, 3},
      {"no waypoint slot for the cursor point",
       [](GO_WORLD &) {
         NavGo::Cursor(kCursor);
         // Going to a bare position needs a slot for a temporary waypoint. With the table full,
         // the go-to fails before the route is touched.
         for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot)
           NavGo::PutWaypoint(slot, POINT{1, static_cast<S32>(slot)});
       },
       "error", &NAV_Out_Of_Waypoint_Memory, 0},
      {"the current route refuses the point (playback)",
       [](GO_WORLD &) {
         NavGo::Cursor(kCursor);
         NavGo::SetState(STATE_PLAYBACK);
       },
       "", nullptr, 0},
      {"a track under the cursor, autopilot navigation off",
       [](GO_WORLD &w) {
         NavGo::Cursor(kCursor);
         NavGo::SetBool("IPUF", true);
         w.u16TrackNearCursor = 4;
       },
       "note", &NAV_Autopilot_Navigation_Off, 3},
  };
  for (const Case &c : cases) {
    SetUp();
    c.arrange(GO_tWorld());
    T_NAV_vHandleGoTo();
    // Each of these reports what was asked for since it was last looked at, so a row reads each
    // one once.
    EXPECT_TRUE(Refused()) << c.what;
    EXPECT_FALSE(Accepted()) << c.what;
    EXPECT_EQ(U32Of("INIP"), 0u) << c.what;
    if (*c.kind != '\0') {
      const GO_CALL shown = GO_tLast(c.kind);
      EXPECT_EQ(shown.p, c.pText) << c.what;
      EXPECT_EQ(shown.a, c.u32Ticks) << c.what;
    } else {
      EXPECT_EQ(GO_nCount("note") + GO_nCount("error"), 0) << c.what;
    }
  }
}

TEST_F(GoTo, WithoutACursorThePointListOpens) {
  T_NAV_vHandleGoTo();
  const GO_CALL list = GO_tLast("point list");
  EXPECT_EQ(list.p, &NAV_Select_Point_To_Go_To);
  EXPECT_EQ(list.a, TRUE);
  EXPECT_EQ(list.b, TRUE);
  // The list gets the callback that takes the chosen entry. Later tests call that function
  // directly with an entry of their own.
  EXPECT_EQ(list.list[0], reinterpret_cast<const void *>(&T_NAV_vGoToPoint));
  EXPECT_TRUE(Accepted());
  // Nothing to choose from: no waypoints and no autopilot tracks.
  SetUp();
  // SetUp saves a waypoint, so the tables are emptied after it. The neighbours offer no track by
  // default, which leaves the list without entries.
  twr::vResetAll();
  T_NAV_vHandleGoTo();
  EXPECT_EQ(GO_tLast("error").p, &NAV_No_Saved_Waypoints);
  EXPECT_EQ(GO_nCount("point list"), 0);
  EXPECT_TRUE(Refused());
}

TEST_F(GoTo, TheCursorPositionBecomesATemporaryTarget) {
  Cursor(kCursor);
  T_NAV_vHandleGoTo();
  EXPECT_TRUE(Accepted());
  EXPECT_TRUE(Redrawn());
  ASSERT_EQ(U32Of("INIP"), 1u);
  const U16 target = static_cast<U16>(U32Of("IDWP"));
  const WAYPOINT *p = T_NAV_pGetWaypoint(target);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->u8Status, WAYPOINT_STATUS_TEMPORARY);
  EXPECT_EQ(p->pt.x, kCursor.x);
  EXPECT_EQ(p->pt.y, kCursor.y);
  // This link is what lets the temporary point be found under the cursor again; the end of the
  // navigation has to undo it.
  EXPECT_EQ(U32Of("ICWP"), target) << "the new waypoint is the cursor waypoint";
  EXPECT_EQ(GO_tLast("link add to route").a, target);
}

TEST_F(GoTo, ARefusedGoToOfThePositionLeavesNoPointBehind) {
  Cursor(kCursor);
  SetState(STATE_PLAYBACK);
  // The count is taken just before the call. Whether the point was made and removed or never made,
  // the total must come back to this value.
  const S32 nBefore = T_NAV_TWR_nGetWaypointCount();
  T_NAV_vHandleGoTo();
  EXPECT_TRUE(Refused());
  EXPECT_EQ(T_NAV_TWR_nGetWaypointCount(), nBefore);
  EXPECT_EQ(U32Of("ICWP"), NAV_NO_ITEM);
}

TEST_F(GoTo, ASonarCursorAlwaysGoesToThePosition) {
  GO_tWorld().bSonarCursorView = true;
  GO_tWorld().eView = static_cast<LAYER_ID>(39);
  // With a chart cursor, a route through the cursor waypoint would open the menu. The route is
  // there to show that a sonar cursor passes over both the menu and the waypoint.
  PutRoute(0, {wp_}, "R");
  Cursor(kCursor, wp_);
  T_NAV_vHandleGoTo();
  EXPECT_EQ(GO_nCount("info menu"), 0);
  ASSERT_EQ(U32Of("INIP"), 1u);
  EXPECT_NE(U32Of("IDWP"), wp_);
  EXPECT_EQ(U32Of("ICWP"), wp_) << "a sonar cursor keeps the chart's cursor waypoint";
}

TEST_F(GoTo, TheCursorWaypointOutsideRoutesIsTheTarget) {
  Cursor(kCursor, wp_);
  T_NAV_vHandleGoTo();
  EXPECT_EQ(U32Of("IDWP"), wp_);
  EXPECT_TRUE(Accepted());
}

TEST_F(GoTo, TheGoToMenuShowsTheRoutesThroughTheCursorWaypoint) {
  struct Case {
    std::vector<U32> routes;
    S32 travelled;
    std::vector<const void *> items;
  };
  // A single route offers its travel items directly, but the two for the whole route vanish when
  // it is already travelled. Several routes get one item each, numbered by place and not by slot:
  // with slots 1, 2, 3 and slot 2 travelled, the marked item is number 1. A travelled route
  // outside the list, such as 9, marks nothing.
  const Case cases[] = {
      {{1},
       -1,
       {&NAV_Go_To_Point, &NAV_Forward_From_Point, &NAV_Reverse_From_Point, &NAV_Travel_Forward, &NAV_Travel_Reverse}},
      {{1}, 1, {&NAV_Go_To_Point, &NAV_Forward_From_Point, &NAV_Reverse_From_Point}},
      {{1, 2, 3}, 2, {&NAV_Go_To_Point, &NAV_GoTo_Route_0, &NAV_GoTo_Travelled_Route_1, &NAV_GoTo_Route_2}},
      {{1, 2}, 9, {&NAV_Go_To_Point, &NAV_GoTo_Route_0, &NAV_GoTo_Route_1}},
  };
  for (const Case &c : cases) {
    SetUp();
    U32 date = 100;
    // Dates rise with the slots (110, 120, 130), so the expected order is the same by either.
    for (U32 r : c.routes) PutRoute(r, {wp_}, "R", date += 10);
    SetS32("CCRT", c.travelled);
    Cursor(kCursor, wp_);
    T_NAV_vHandleGoTo();
    const GO_CALL menu = GO_tLast("info menu");
    EXPECT_EQ(menu.p, &NAV_GoTo_Menu);
    EXPECT_EQ(menu.list, c.items) << c.routes.size() << " routes, travelled " << c.travelled;
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(U32Of("INIP"), 0u);
  }
}

TEST_F(GoTo, AutopilotGoesToTheWaypointAndHoldsAtAHoldfix) {
  const U16 holdfix = PutWaypoint(6, POINT{kBoat.x + 100, kBoat.y}, "HOLD", WAYPOINT_STATUS_WAYPOINT, 71);
  SetBool("IPNE", true);
  // With the same cursor position but no ICBD, a refusal row above is turned down as too far. This
  // value lets the command through.
  SetFloat("ICBD", 100.0f);
  for (U16 id : {wp_, holdfix}) {
    Cursor(kCursor, id);
    T_NAV_vHandleGoTo();
    // The last recorded command is read on each pass, so the first waypoint's command need not be
    // cleared before the second.
    const GO_CALL sent = GO_tLast("autopilot goto");
    EXPECT_EQ(sent.a, id);
    EXPECT_EQ(sent.b, id == holdfix ? TRUE : FALSE);
    EXPECT_TRUE(Accepted());
  }
  EXPECT_EQ(U32Of("INIP"), 0u) << "the autopilot navigates, not the current route";
}

TEST_F(GoTo, TheAutopilotTrackMenuCarriesTheTracksName) {
  SetBool("IPNE", true);
  SetBool("IPUF", true);
  GO_tWorld().u16TrackNearCursor = 7;
  GO_tWorld().bTrackClose = true;
  Cursor(kCursor);
  T_NAV_vHandleGoTo();
  EXPECT_EQ(GO_tLast("cursor track").a, 7u);
  EXPECT_EQ(GO_tLast("floating").p, &NAV_Navigate_Wakeline);
  // The items come back in the order they were added. The first two are known by a number, the
  // third by its text table.
  const auto items = GO_vecCalls("floating item");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].a, 600u);
  EXPECT_EQ(items[1].a, 601u);
  EXPECT_EQ(items[2].p, &NAV_GoTo_Position);
  EXPECT_EQ(GO_tLast("floating shown").p, &NAV_Navigate_Wakeline);
}

TEST_F(GoTo, TheListsRouteEndsTravelTowardsThem) {
  PutRoute(4, {wp_, PutWaypoint(7, POINT{kBoat.x + 1600, kBoat.y})}, "TWO");
  struct Case {
    U32 u32End;
    BOOLEAN bReverse;
  };
  // The chosen end is the destination. The route runs from wp_ to the farther point, so going to
  // its start means travelling it backwards.
  for (const Case c : {Case{ST_POINT_START, TRUE}, Case{ST_POINT_END, FALSE}}) {
    SetUp();
    // SetUp has just wiped the tables, so the route is stored again for each end.
    PutRoute(4, {wp_, PutWaypoint(7, POINT{kBoat.x + 1600, kBoat.y})}, "TWO");
    ST_POINT_TYPE_INDEX e{};
    e.nIndex = 4;
    e.nType = ST_POINT_ROUTE;
    e.nRouteStartEnd = c.u32End;
    T_NAV_vGoToPoint(&e);
    EXPECT_EQ(navtask::s_bCurrentRouteIsInReverse, c.bReverse);
    EXPECT_EQ(GO_tLast("link travel").b, c.bReverse);
    EXPECT_TRUE(Accepted());
  }
}

TEST_F(GoTo, TheListsOtherChoices) {
  struct Case {
    const char *what;
    bool bAutopilot;
    U32 u32Type;
    bool bClose;
    bool bAccepted;
    const char *sent;  // the autopilot command, or "" for none
  };
  // Closeness matters only with the autopilot on, and there only for waypoints and tracks: the
  // plain waypoint and the autopilot route are accepted although bClose is false.
  const Case cases[] = {
      {"waypoint", false, ST_POINT_WAYPOINT, false, true, ""},
      {"autopilot track without autopilot", false, ST_POINT_WAKELINE, true, false, ""},
      {"unknown kind", false, 7, true, false, ""},
      {"waypoint by autopilot", true, ST_POINT_WAYPOINT, true, true, "autopilot goto"},
      {"far waypoint by autopilot", true, ST_POINT_WAYPOINT, false, false, ""},
      {"track by autopilot", true, ST_POINT_WAKELINE, true, true, "autopilot track"},
      {"far track by autopilot", true, ST_POINT_WAKELINE, false, false, ""},
      {"route by autopilot", true, ST_POINT_ROUTE, false, true, "autopilot route"},
  };
  for (const Case &c : cases) {
    SetUp();
    SetBool("IPNE", c.bAutopilot);
    GO_tWorld().bTrackClose = GO_tWorld().bWaypointClose = c.bClose;
    ST_POINT_TYPE_INDEX e{};
    // The index means a waypoint id for a waypoint entry, and a track or route number otherwise.
    e.nIndex = c.u32Type == ST_POINT_WAYPOINT ? wp_ : 1;
    e.nType = c.u32Type;
    e.nWakelineStartEnd = ST_POINT_START;
    T_NAV_vGoToPoint(&e);
    EXPECT_EQ(Accepted(), c.bAccepted) << c.what;
    EXPECT_EQ(Refused(), !c.bAccepted) << c.what;
    if (*c.sent != '\0') {
      EXPECT_EQ(GO_nCount(c.sent), 1) << c.what;
    }
    if (c.bAutopilot && !c.bAccepted) {
      EXPECT_EQ(GO_tLast("note").p, &NAV_Too_Far_For_Autopilot) << c.what;
    }
    // The redraw is expected after a refused choice as well.
    EXPECT_TRUE(Redrawn()) << c.what;
  }
}

TEST_F(GoTo, AGoToDuringATravelAppendsTheWaypoint) {
  const U16 other = PutWaypoint(8, POINT{kBoat.x + 2000, kBoat.y}, "OTHER");
  PutRoute(2, {other}, "R");
  T_NAV_vTravelSelectedRoute(2, 0, FALSE);
  T_NAV_vGoToWaypoint(wp_);
  EXPECT_EQ(Route().back(), wp_);
  EXPECT_TRUE(Accepted());
  // The route is origin, other, wp_ by now. Asking for wp_ again gives only the note, and the size
  // stays at 3.
  T_NAV_vGoToWaypoint(wp_);
  EXPECT_EQ(GO_tLast("note").p, &NAV_Waypoint_In_Route);
  EXPECT_EQ(Route().size(), 3u);
}

TEST_F(GoTo, TheOtherEntries) {
  SetU32("CLWC", wp_);
  T_NAV_vGoToLastWaypoint();
  EXPECT_EQ(U32Of("IDWP"), wp_);
  EXPECT_TRUE(Accepted());
  SetUp();
  SetU32("ICWP", NAV_NO_ITEM);
  T_NAV_vGoToWaypointInMenu();
  EXPECT_EQ(U32Of("INIP"), 0u);
  // Without a cursor waypoint the menu entry does nothing at all: not even the refused click is
  // given.
  EXPECT_FALSE(Accepted() || Refused());
  SetU32("ICWP", wp_);
  T_NAV_vGoToWaypointInMenu();
  EXPECT_EQ(U32Of("IDWP"), wp_);
}

TEST_F(GoTo, AContourAtTheCursorOffersToFollowIt) {
  int selection = 0;
  GO_tWorld().pContour = &selection;
  SetBool("IPNE", true);
  SetBool("SCCL", true);
  SetFloat("ICBD", 100.0f);
  SetS32("SCON", 10);
  SetS32("SCOT", -20);
  Cursor(kCursor);
  T_NAV_vHandleGoTo();
  const GO_CALL search = GO_tLast("contour search");
  // The search starts at the cursor shifted by SCON and SCOT: 200400 + 10 gives 200410, and 300300
  // - 20 gives 300280. The recorded values are unsigned, hence the casts.
  EXPECT_EQ(static_cast<S32>(search.a), kCursor.x + 10);
  EXPECT_EQ(static_cast<S32>(search.b), kCursor.y - 20);
  EXPECT_EQ(GO_tLast("floating shown").p, &NAV_Go_To);
  EXPECT_TRUE(navtask::s_bInGoToContourMenu);
  EXPECT_EQ(U32Of("INIP"), 0u);

  // Azimuths that are not quarter turns are planted, so the rounding in place shows: 44 becomes 0
  // and -135 becomes -90.
  navtask::s_anAzimuthFromStart[0] = 44;
  navtask::s_anAzimuthFromStart[1] = -135;
  T_NAV_vHandleGoTo_ShowFollowContour();
  EXPECT_EQ(navtask::s_anAzimuthFromStart[0], 0);
  EXPECT_EQ(navtask::s_anAzimuthFromStart[1], -90);
  EXPECT_EQ(GO_tLast("contour shown").p, &selection);
  EXPECT_EQ(GO_nCount("chart rendered"), 1);
  // IPFO is back at zero before the menu opens, and the menu's slider edits that same item, so
  // following starts without an offset left from before.
  EXPECT_EQ(FloatOf("IPFO"), 0.0f);
  EXPECT_EQ(GO_tLast("floating shown").p, &NAV_Follow_The_Contour);
  EXPECT_EQ(GO_tLast("floating slider").b, FCID("IPFO"));
  EXPECT_FALSE(navtask::s_bInGoToContourMenu);

  // "GoTo Position" forgets the contour and goes to the cursor.
  T_NAV_vHandleGoTo_GoToCursorPosition();
  EXPECT_EQ(GO_tLast("contour freed").p, &selection);
  EXPECT_EQ(navtask::s_pContourAddr, nullptr);
  EXPECT_EQ(GO_nCount("autopilot goto"), 1);
}

TEST_F(GoTo, NoContourGoesToThePositionWithOneClick) {
  SetBool("IPNE", true);
  SetBool("SCCL", true);
  SetFloat("ICBD", 100.0f);
  Cursor(kCursor);
  T_NAV_vHandleGoTo();
  // The neighbours find no contour here, so the search is followed at once by the command to the
  // autopilot, with no menu between.
  EXPECT_EQ(GO_nCount("contour search"), 1);
  EXPECT_EQ(GO_nCount("autopilot goto"), 1);
  EXPECT_TRUE(Accepted());
  // No contour is held after that go-to, so asking to follow one has to be refused.
  T_NAV_vHandleGoTo_ShowFollowContour();
  EXPECT_TRUE(Refused()) << "no contour chosen";
}

TEST(ContourAzimuth, RoundsToAQuarterTurnTowardZero) {
  // The results fit adding 45, dividing by 90 with the remainder dropped, and multiplying back: 45
  // gives 90 / 90 = 1, so 90, while -100 gives -55 / 90 = 0. Negative angles therefore leave zero
  // only at -135, and 359 becomes 360 rather than wrapping to 0.
  const int cases[][2] = {{44, 0}, {-44, 0}, {45, 90}, {135, 180}, {-100, 0}, {-135, -90}, {0, 0}, {359, 360}};
  for (const auto &c : cases) EXPECT_EQ(T_NAV_nRoundContourAzimuth(c[0]), c[1]) << c[0];
}

}  // namespace
