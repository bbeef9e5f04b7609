// The navigation keys: registration by pane, the track-memory warning, EXIT,
// the zoom keys with their limits and the long press, the chart cursor's
// accelerated steps, snapping, turning with the chart and its limits, the
// bird's-eye cursor, INFO, and the refusals of each key.
#include "LSVC/l_mbox.h"
#include "accessory/u_accessory.h"
#include "mbox_id.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_alarm.h"
#include "nav_cursor_support.h"
#include "texts/text_tables.h"

namespace {

// The scale is a fixed-point number with 20 fraction bits, in pixels per metre: 1 << 20 is one
// pixel per metre, and three times that makes a pixel a third of a metre.
constexpr S32 kOnePixelPerMetre = 1 << 20;
const POINT kBoat{100000, 200000};

class NavKeys : public NavCursor {
 protected:
  // Position and scale are what a cursor step needs; the refusal cases take one of them away
  // again.
  void SetUp() override {
    NavCursor::SetUp();
    Gps(kBoat);
    Scale(kOnePixelPerMetre);
  }
};

TEST_F(NavKeys, TheCursorZoomAndInfoKeysFollowTheNavigationPanes) {
  T_NAV_vCheckKeyRegistration(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  const auto keys = CUR_vecCalls("keys");
  // Asserted before the indexing below, which relies on the order zoom, INFO, cursor.
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].a, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT);
  EXPECT_EQ(keys[0].b, static_cast<U32>(KEY_CHANGE));
  EXPECT_EQ(keys[1].a, KEY_BIT_INFO);
  EXPECT_EQ(keys[2].a, KEY_BIT_CURSOR);
  EXPECT_EQ(keys[2].c, 3u) << "repeated and accelerated";
  EXPECT_EQ(keys[2].view, static_cast<S32>(CURSOR_8));
  // Going from one navigation pane to another leaves the keys as they are; registering again would
  // make the count 6.
  T_NAV_vCheckKeyRegistration(CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
  EXPECT_EQ(CUR_nCount("keys"), 3) << "registered once";
  // Leaving the navigation panes gives the keys back in one call, as a mask. It also clears the
  // way for the check below, where a registration would be seen in the count.
  T_NAV_vCheckKeyRegistration(static_cast<LAYER_ID>(1), SPLIT_FULL_WINDOW);
  EXPECT_EQ(CUR_tLast("keys removed").a, 0x270u);
  // A right pane of view 29 is not a navigation pane.
  T_NAV_vCheckKeyRegistration(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
  EXPECT_EQ(CUR_nCount("keys"), 3);
}

TEST_F(NavKeys, AnyKeyFirstOnlyTakesTheTrackMemoryWarningAway) {
  // Both flags are set, as for a warning on the screen. The first key is used up by it, with
  // neither click.
  navtask::s_bTrackingMemoryWarning = navtask::s_bTrackingMemoryWarningDisplayed = TRUE;
  Key(KEY_BIT_EXIT);
  EXPECT_FALSE(Accepted());
  EXPECT_FALSE(Refused());
  EXPECT_EQ(CUR_tLast("layer removed").a, static_cast<U32>(INFO_TRACKING_MEMORY_WARNING_LAYER));
  EXPECT_EQ(CUR_tLast("keys removed").a, KEY_BIT_EXIT);
  Key(KEY_BIT_EXIT);
  EXPECT_TRUE(Refused()) << "the second press is handled: EXIT with the cursor off";
}

TEST_F(NavKeys, ExitSwitchesTheCursorOff) {
  Cursor(kBoat);
  Key(KEY_BIT_EXIT);
  EXPECT_TRUE(Accepted());
  EXPECT_FALSE(BoolOf("ICAC"));
  // The waypoint under the cursor is forgotten too, so nothing can act on it while the cursor is
  // off.
  EXPECT_EQ(U32Of("ICWP"), NAV_NO_ITEM);
}

// The zoom table: a quick press and release of a zoom key on a pane.
struct ZOOM_CASE {
  const char *name;
  LAYER_ID eView;
  SPLIT_WINDOW_TYPE eSplit;
  // The data item with this pane's zoom step; panes have separate ones, so the left chart of the
  // double view changes SNCL and not SNCS.
  const char *item;
  // Smaller numbers are closer: zooming in from 9 gives 8.
  S32 s32Start;
  // An open card moves the chart's closest step from 8 to 9.
  bool bCard;
  U32 u32Key;
  S32 s32End;
  bool bAccepted;
};

TEST_F(NavKeys, ZoomStepsWithinTheLimitsOfEachPane) {
  const ZOOM_CASE cases[] = {
      {"chart in to 8 without a card", CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCS", 9, false, KEY_BIT_ZOOM_IN, 8,
       true},
      {"chart stops at 8", CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCS", 8, false, KEY_BIT_ZOOM_IN, 8, false},
      {"chart stops at 9 with a card", CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCS", 9, true, KEY_BIT_ZOOM_IN, 9,
       false},
      {"chart out to 25", CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCS", 24, false, KEY_BIT_ZOOM_OUT, 25, true},
      {"chart stops at 25", CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCS", 25, false, KEY_BIT_ZOOM_OUT, 25, false},
      {"weather stops at 13", XMWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCW", 13, false, KEY_BIT_ZOOM_IN, 13,
       false},
      {"weather in to 13", XMWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNCW", 14, false, KEY_BIT_ZOOM_IN, 13, true},
      {"weather stops at 22", CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, "SNCW", 22, false,
       KEY_BIT_ZOOM_OUT, 22, false},
      {"bird's eye", BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW, "SNBS", 12, false, KEY_BIT_ZOOM_IN, 11, true},
      {"left chart of chart-chart", CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, "SNCL", 12, false,
       KEY_BIT_ZOOM_IN, 11, true},
  };
  for (const ZOOM_CASE &c : cases) {
    SCOPED_TRACE(c.name);
    CUR_tWorld().eView = c.eView;
    CUR_tWorld().eSplit = c.eSplit;
    CUR_tWorld().bChartCardOpen = c.bCard;
    SetS32(c.item, c.s32Start);
    // Asking takes a click away, so these two calls drop what an earlier case may have left.
    Accepted();
    Refused();
    // A step needs the press and the release together, since a release after a long hold does not
    // zoom.
    Key(c.u32Key, KEY_DOWN);
    Key(c.u32Key, KEY_UP);
    EXPECT_EQ(S32Of(c.item), c.s32End);
    EXPECT_EQ(Accepted(), c.bAccepted);
    EXPECT_EQ(Refused(), !c.bAccepted);
    EXPECT_FALSE(BoolOf("KZHD"));
  }
}

TEST_F(NavKeys, ZoomingInWritesTheZoomChangeAndTheAutoRangeOfANavigation) {
  SetS32("SNCS", 12);
  // With a navigation under way, zooming by hand also sets IARO; it starts false here so that the
  // change is seen.
  SetU32("INIP", 1);
  SetBool("IARO", false);
  Key(KEY_BIT_ZOOM_IN, KEY_DOWN);
  Key(KEY_BIT_ZOOM_IN, KEY_UP);
  EXPECT_EQ(S32Of("KZMC"), 1);
  EXPECT_EQ(FloatOf("KSMC"), 0.0f);
  EXPECT_EQ(S32Of("KTMC"), 0);
  EXPECT_TRUE(BoolOf("IARO"));
}

TEST_F(NavKeys, ALongPressReportedByTheTickDoesNotZoomOnRelease) {
  SetS32("SNCS", 12);
  Key(KEY_BIT_ZOOM_IN, KEY_DOWN);
  // The tick 1,800 ms after the press reports the held key (the press's
  // stamp set here: the test's clock may still read 0).
  navtask::s_u32ZoomKeyDownTime = 1000;
  // The tick is given 2800 against a press at 1000, a difference of exactly 1800, so the limit
  // itself already counts as a long press.
  navtask::vTick(1000 + 1800);
  EXPECT_TRUE(BoolOf("KZHD"));
  Key(KEY_BIT_ZOOM_IN, KEY_UP);
  // A quick release would have gone from 12 to 11. The release also clears the held mark, so the
  // next press starts afresh.
  EXPECT_EQ(S32Of("SNCS"), 12);
  EXPECT_FALSE(BoolOf("KZHD"));
  EXPECT_FALSE(Accepted());
  EXPECT_FALSE(Refused());
  EXPECT_EQ(CUR_nCount("declutter"), 2) << "the press and the release end the declutter";
}

TEST_F(NavKeys, TheHeldCursorKeyAcceleratesFromOnePixel) {
  // Pixels per step: 1, 7, 13, 19 (one metre per pixel here).
  const S32 afterEach[] = {1, 8, 21, 40};
  // Each repeat adds six pixels to the step, 6k - 5 for repeat k; the table holds the sums: 1, 1 +
  // 7 = 8, 8 + 13 = 21, 21 + 19 = 40.
  for (U32 k = 1; k <= 4; ++k) {
    CursorKey(CURSOR_NORTH, k);
    EXPECT_EQ(CursorAt().y, kBoat.y + afterEach[k - 1]) << "repeat " << k;
    EXPECT_EQ(CursorAt().x, kBoat.x);
    EXPECT_EQ(Accepted(), k == 1) << "a click on the press only";
    EXPECT_TRUE(Redrawn());
  }
  EXPECT_TRUE(BoolOf("ICAC")) << "switched on at the boat";
  EXPECT_GT(FloatOf("ICBD"), 39.0f);
  EXPECT_NEAR(FloatOf("ICBH"), 0.0f, 0.01f);
}

TEST_F(NavKeys, AStepMovesAtLeastOneMetreWhenAPixelIsShorter) {
  // One pixel is now 0.33 metres, which in whole metres would be 0 and leave the cursor stuck; it
  // is raised to 1. Seven pixels are 2.33 metres and become 2.
  Scale(3 * kOnePixelPerMetre);
  CursorKey(CURSOR_EAST, 1);
  EXPECT_EQ(CursorAt().x, kBoat.x + 1);
  CursorKey(CURSOR_EAST, 2);
  EXPECT_EQ(CursorAt().x, kBoat.x + 1 + 2) << "7 pixels of a third of a metre";
}

TEST_F(NavKeys, HeadUpTurnsTheStepsWithTheCursorHeadingButNotOnTheWeatherPane) {
  SetU32("SCOR", 1);
  // With a cursor heading of 90 the key for up moves east, so x grows and y stays.
  Cursor(kBoat, 90.0f);
  CursorKey(CURSOR_NORTH, 1);
  EXPECT_EQ(CursorAt().x, kBoat.x + 1);
  EXPECT_EQ(CursorAt().y, kBoat.y);
  CUR_tWorld().eView = XMWEATHER_VIEW_PRIORITY;
  // The weather pane reads its own scale entry; without it the step would be refused instead of
  // going north.
  Scale(kOnePixelPerMetre, "IWPM");
  Cursor(kBoat, 90.0f);
  CursorKey(CURSOR_NORTH, 1);
  EXPECT_EQ(CursorAt().x, kBoat.x);
  EXPECT_EQ(CursorAt().y, kBoat.y + 1);
}

TEST_F(NavKeys, TheCursorStopsAtTheNorthLimitAndWrapsWest) {
  // Three metres below the limit: the first step of 1 leaves two, and the second of 7 is cut to
  // those two and refused with the cursor at the limit.
  Cursor(POINT{kBoat.x, 15433198 - 3});
  CursorKey(CURSOR_NORTH, 1);
  CursorKey(CURSOR_NORTH, 2);
  EXPECT_EQ(CursorAt().y, 15433198);
  EXPECT_TRUE(Refused());
  // Starts at -20038298 and goes 1 + 7 = 8 west to -20038306. Adding the world's width of 40076600
  // gives 20038294, which is 20038300 - 6; unlike the north limit this is no refusal.
  Cursor(POINT{-20038300 + 2, kBoat.y});
  CursorKey(CURSOR_WEST, 1);
  CursorKey(CURSOR_WEST, 2);
  EXPECT_EQ(CursorAt().x, 20038300 - 6) << "eight metres west of x = -20,038,298";
  EXPECT_FALSE(Refused());
}

TEST_F(NavKeys, TheCursorSnapsToAWaypointHoldsForFourRepeatsAndMovesOn) {
  // Four metres north of the boat: the first step of one pixel ends three pixels short of it, near
  // enough to snap.
  const U16 id = PutWaypoint(3, POINT{kBoat.x, kBoat.y + 4});
  CursorKey(CURSOR_NORTH, 1);
  EXPECT_EQ(CursorAt().y, kBoat.y + 4) << "snapped";
  EXPECT_EQ(U32Of("ICWP"), id);
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(CUR_tLast("hot list").p, &NAV_Cursor_Waypoint);
  // Repeats 2 to 5 are swallowed, so that a held key does not carry the cursor past the waypoint
  // before it can be released.
  for (U32 k = 2; k <= 5; ++k) {
    CursorKey(CURSOR_NORTH, k);
    EXPECT_EQ(CursorAt().y, kBoat.y + 4) << "held, repeat " << k;
    EXPECT_FALSE(Accepted());
  }
  // By its number this repeat would move 6 * 6 - 5 = 31 pixels; after a snap the acceleration
  // starts again from one.
  CursorKey(CURSOR_NORTH, 6);
  EXPECT_EQ(CursorAt().y, kBoat.y + 5) << "a one-pixel step";
  EXPECT_EQ(U32Of("ICWP"), NAV_NO_ITEM) << "within 6 pixels of the last snap: not snapped again";
  EXPECT_TRUE(Accepted());
}

// Ignored without a sound, unlike the refusals in the last table, which give the refused click.
TEST_F(NavKeys, AnIllegalDirectionDoesNothing) {
  CursorKey(CURSOR_ILLEGAL, 1);
  EXPECT_FALSE(Has("ICLT"));
  EXPECT_FALSE(Accepted());
  EXPECT_FALSE(Refused());
}

TEST_F(NavKeys, TheBirdsEyeCursorTurnsThreeDegreesAndWraps) {
  CUR_tWorld().eView = BIRDS_EYE_VIEW_PRIORITY;
  // The bird's-eye view has a scale entry of its own; the one from SetUp does not serve it.
  SetS32("IBPM", kOnePixelPerMetre);
  Cursor(kBoat, 10.0f);
  CursorKey(CURSOR_EAST, 1);
  EXPECT_EQ(FloatOf("ICHD"), 13.0f);
  EXPECT_EQ(CursorAt().x, kBoat.x) << "turned without moving";
  EXPECT_EQ(CursorAt().y, kBoat.y);
  EXPECT_TRUE(Accepted());
  // 358 + 3 = 361 wraps to 1. This is repeat 2 and still turns three degrees, so turning does not
  // accelerate.
  SetFloat("ICHD", 358.0f);
  CursorKey(CURSOR_EAST, 2);
  EXPECT_EQ(FloatOf("ICHD"), 1.0f);
  // Heading 0 makes forward the same as north, so the move shows in y alone.
  SetFloat("ICHD", 0.0f);
  CursorKey(CURSOR_NORTH, 1);
  EXPECT_EQ(CursorAt().y, kBoat.y + 8) << "eight pixels forward";
  EXPECT_FALSE(Has("ICBD")) << "no distance and bearing";
}

TEST_F(NavKeys, InfoWithTheCursorOffShowsChartInfo) {
  Key(KEY_BIT_INFO);
  EXPECT_EQ(CUR_tLast("info menu").p, &NAV_Chart_Info);
  // Here a is the number of entries; the vessel entry comes as a fourth, at the end, once the AIS
  // menus are registered.
  EXPECT_EQ(CUR_tLast("info menu").a, 3u);
  EXPECT_TRUE(Accepted());
  navtask::s_bAISMenusRegistered = TRUE;
  Key(KEY_BIT_INFO);
  EXPECT_EQ(CUR_tLast("info menu").a, 4u);
  EXPECT_EQ(CUR_tLast("info menu").texts.back(), &NAV_Nearest_Target_Vessel);
}

TEST_F(NavKeys, InfoWithTheCursorOnAsksTheChartAtTheCursor) {
  // Switches the cursor on and moves it one metre off the boat, so that y + 1 below proves the
  // cursor's position was asked for and not the boat's.
  CursorKey(CURSOR_NORTH, 1);
  Accepted();
  Key(KEY_BIT_INFO);
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(CUR_tLast("port info").b, static_cast<U32>(kBoat.y + 1));
}

// Of the chart-and-weather view only the right side is the weather pane: INFO
// with the cursor on asks the chart on the left side and the weather receiver
// (a point request to the accessory bus) on the right.
TEST_F(NavKeys, InfoOnTheWeatherSplitAsksTheChartOnItsChartSide) {
  CursorKey(CURSOR_NORTH, 1);
  Accepted();
  CUR_tWorld().eView = CHART_PLUS_XMWEATHER_VIEW_PRIORITY;
  // Empties the mailbox and counts what was in it, so each call reports the requests since the one
  // before. The messages are freed here because no accessory task takes them in this test.
  const auto requests = [] {
    int n = 0;
    while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM)) {
      ++n;
      U_ACCESSORY_vFreeMessage(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p));
    }
    return n;
  };
  // Throws away whatever was waiting before the first key.
  requests();
  CUR_tWorld().eSplit = SPLIT_LEFT_WINDOW;
  Key(KEY_BIT_INFO);
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(CUR_nCount("port info"), 1);
  EXPECT_EQ(requests(), 0);
  CUR_tWorld().eSplit = SPLIT_RIGHT_WINDOW;
  Key(KEY_BIT_INFO);
  EXPECT_TRUE(Accepted());
  // Still the one from the left side, as the record is not cleared in between.
  EXPECT_EQ(CUR_nCount("port info"), 1) << "no chart request";
  EXPECT_EQ(requests(), 1);
  T_NAV_INFO_vReset(0);
}

TEST_F(NavKeys, MarkAndGotoGoToTheirHandlers) {
  Key(KEY_BIT_GOTO);
  EXPECT_EQ(CUR_nCount("goto"), 1);
  // With STOS on, MARK opens the icon chooser first, and the flag checked below remembers that a
  // mark is under way.
  SetBool("STOS", true);
  Key(KEY_BIT_MARK);
  EXPECT_EQ(CUR_nCount("icon chooser"), 1) << "the icon comes first";
  EXPECT_TRUE(navtask::s_bOnMarkedWaypoint);
}

// Every key's refusal: the refused click and nothing changed.
TEST_F(NavKeys, MissingItemsRefuseEachKey) {
  struct REFUSAL {
    const char *name;
    // Plain function pointers: the lambdas capture nothing, so they can use the fixture's static
    // helpers but not its members.
    void (*arrange)();
    void (*press)();
  };
  const REFUSAL cases[] = {
      {"EXIT with the cursor off", [] {}, [] { Key(KEY_BIT_EXIT); }},
      {"a key not handled", [] {}, [] { Key(KEY_BIT_MENU); }},
      {"cursor without a position", [] { H_DATABASE_vDeleteEntry(FCID("ILAT")); }, [] { CursorKey(CURSOR_NORTH, 1); }},
      {"cursor outside a navigation pane", [] { CUR_tWorld().eView = static_cast<LAYER_ID>(1); },
       [] { CursorKey(CURSOR_NORTH, 1); }},
      {"cursor without the pane's scale", [] { SetS32("ICPM", 0); }, [] { CursorKey(CURSOR_NORTH, 1); }},
      {"zoom without its item", [] { H_DATABASE_vDeleteEntry(FCID("SNCS")); },
       [] {
         Key(KEY_BIT_ZOOM_OUT, KEY_DOWN);
         Key(KEY_BIT_ZOOM_OUT, KEY_UP);
       }},
      {"info on the weather pane at the point of sale",
       [] {
         CUR_tWorld().eView = XMWEATHER_VIEW_PRIORITY;
         SetState(STATE_POINT_OF_SALE);
       },
       [] { Key(KEY_BIT_INFO); }},
      {"info with the cursor on but no cursor position", [] { SetBool("ICAC", true); }, [] { Key(KEY_BIT_INFO); }},
  };
  for (const REFUSAL &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh store with position and scale, so that the one thing arrange
    // takes away is what causes the refusal.
    NavCursor::TearDown();
    SetUp();
    c.arrange();
    c.press();
    EXPECT_TRUE(Refused());
    EXPECT_FALSE(Accepted());
    // A missing ICLT means the key was refused before any cursor position was written.
    EXPECT_FALSE(Has("ICLT"));
  }
}

TEST_F(NavKeys, InfoWithoutAFixShowsTheError) {
  // With the cursor off INFO needs the boat's position, and its loss is explained by an error text
  // as well as the refused click.
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  Key(KEY_BIT_INFO);
  EXPECT_EQ(CUR_tLast("error").p, &NAV_GPS_Fix_Required);
  EXPECT_TRUE(Refused());
}

}  // namespace
