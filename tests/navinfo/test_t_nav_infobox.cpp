// The navigation boxes that draw themselves and the big-digit panels, drawn
// over a blank screen: what is drawn (and what is not) for the navigation
// state, the autopilot's contour mode, the time and the position's validity.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "fcid.h"
#include "info/t_info.h"
#include "info_screen.h"
#include "navinfo/t_nav_infobox.h"
#include "navinfo/t_nav_infobox_boxes.h"
#include "nav/u_nav.h"
#include "navinfo_test.h"

using infotest::Screen;

namespace {

// Each test fills the item store, draws a box or the panels on a blank screen and then looks at
// the pixels, mostly by counting or probing colours of the shared table. Items go in through the
// Set helpers, which can also let one expire by moving the store's clock on. Where the exact
// content matters, the box is compared with a reference drawn from explicitly named items. SetUp
// must run first, since it installs the clock and gives the items that the boxes read.
COLOR Entry(U32 n) { return gCOLOR_pcolColorTable[n]; }

// The store's clock; an invalid value is one whose second to live has passed.
time_t g_now = 1000;
time_t Now() { return g_now; }
// The invalid case gets a life of one second, which Age then outruns by two: written at 1000, the
// item is read at 1002. Valid items never time out, so moving the clock leaves them alone.
U32 TimeOut(BOOLEAN bValid) { return bValid ? DB_TIMEOUT_NEVER : 1; }
void Age(BOOLEAN bValid) {
  if (!bValid) g_now += 2;
}
// Only the first four characters of id are used, so a longer string such as "INIP1" may be passed.
// The clock moves after the write, so the new value itself is the one that expires.
void SetU32(const char *id, U32 v, DATA_TYPE t = D_UNKNOWN, BOOLEAN bValid = TRUE) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, t, nullptr, TimeOut(bValid));
  Age(bValid);
}
void SetFloat(const char *id, float f, DATA_TYPE t, BOOLEAN bValid = TRUE) {
  H_DATABASE_bUpdateEverythingFloat(FCID(id[0], id[1], id[2], id[3]), f, P_NORMAL, t, nullptr, TimeOut(bValid));
  Age(bValid);
}

class NavInfoBox : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vSetClock(Now);
    H_DATABASE_vInit();
    // The two times differ, as do the two distances below, so a box that shows the wrong one of a
    // pair gives different pixels.
    H_DATABASE_bUpdateEverythingS32(FCID("ITTG"), 754, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingS32(FCID("IETM"), 3, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
    SetFloat("ISPD", 6.5f, D_SPEED);
    SetFloat("IXTE", 0.02f, D_DISTANCE);
    SetFloat("IDTG", 12.5f, D_DISTANCE);
    SetFloat("IDST", 3.25f, D_DISTANCE);
  }
  void TearDown() override { H_DATABASE_vSetClock(nullptr); }
  // The box drawn by the function at its usual place, as rows of pixels.
  static std::vector<COLOR> Box(INFO_RENDER_FUNCTION *pfn) {
    Screen s;
    POINT pt{0, 385};
    pfn(s.pBitmap, &pt, VIBD_DOWN, 0);
    return Pixels(s);
  }
  // The reference for the stacked boxes: the same place on a new screen, with the two items named
  // by the test instead of chosen by the navigation state.
  static std::vector<COLOR> Dual(FOURCHARID upper, FOURCHARID lower) {
    Screen s;
    POINT pt{0, 385};
    vRenderDualInfoBox2(s.pBitmap, &pt, 0, upper, lower);
    return Pixels(s);
  }
  // Copies 94 rows of 156 pixels from row 385 up. Two results are equal only if every pixel of the
  // box matches; anything drawn outside it is not seen here.
  static std::vector<COLOR> Pixels(const Screen &s) {
    std::vector<COLOR> v;
    for (int y = 385; y < 385 + 94; ++y) v.insert(v.end(), s.Row(y), s.Row(y) + 156);
    return v;
  }
  static bool Blank(const std::vector<COLOR> &v) {
    for (COLOR c : v)
      if (c != infotest::kBlank) return false;
    return true;
  }
};

TEST_F(NavInfoBox, StackedBoxesDrawOnlyWhileNavigating) {
  struct Case {
    const char *state;
    bool drawn;
  } cases[] = {{nullptr, false}, {"INIP0", false}, {"IPNO0", false}, {"INIP1", true}, {"IPNO1", true}};
  // The fifth character of a state is the value for the item named by the first four: "IPNO1" sets
  // IPNO to 1. The null case leaves both state items out of the store.
  for (const Case &c : cases) {
    H_DATABASE_vInit();
    // Run again for each case, because emptying the store removes the speed, times and distances
    // along with the previous case's state.
    SetUp();
    if (c.state != nullptr) SetU32(c.state, static_cast<U32>(c.state[4] - '0'));
    EXPECT_EQ(!Blank(Box(IBRF_vRenderTimeToGoOverSpeedInfoBox)), c.drawn) << (c.state ? c.state : "none");
    EXPECT_EQ(!Blank(Box(IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox)), c.drawn)
        << (c.state ? c.state : "none");
  }
}

// Each title of the stacked boxes ends inside the 156-pixel box, also the
// widest ("Speed" of the lower box).
TEST_F(NavInfoBox, StackedTitlesStayInsideTheirBox) {
  SetU32("INIP", 1);
  for (auto pfn : {IBRF_vRenderTimeToGoOverSpeedInfoBox, IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox}) {
    Screen s;
    POINT pt{0, 385};
    pfn(s.pBitmap, &pt, VIBD_DOWN, 0);
    for (int y = 385; y < 385 + 94; ++y)
      for (int x = 156; x < 200; ++x) ASSERT_EQ(s.Row(y)[x], infotest::kBlank) << x << "," << y;
  }
}

TEST_F(NavInfoBox, ContourModeShowsElapsedTimeAndDistanceTravelled) {
  SetU32("INIP", 1);
  for (U32 mode : {0u, 1u, 9u}) {
    SetU32("IPMD", mode);
    const bool contour = mode == 9;
    const auto timeBox = Box(IBRF_vRenderTimeToGoOverSpeedInfoBox);
    const auto xteBox = Box(IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox);
    EXPECT_EQ(timeBox, Dual(contour ? FCID("IETM") : FCID("ITTG"), FCID("ISPD"))) << mode;
    // Drawing the other item must give a different picture, otherwise the equality above would
    // also hold for the wrong choice.
    EXPECT_NE(timeBox, Dual(contour ? FCID("ITTG") : FCID("IETM"), FCID("ISPD"))) << mode;
    EXPECT_EQ(xteBox, Dual(FCID("IXTE"), contour ? FCID("IDST") : FCID("IDTG"))) << mode;
    EXPECT_NE(xteBox, Dual(FCID("IXTE"), contour ? FCID("IDTG") : FCID("IDST"))) << mode;
  }
}

TEST_F(NavInfoBox, TimeBoxesNeedAValidTime) {
  for (INFO_RENDER_FUNCTION *pfn : {IBRF_vRenderTimeDateInfoBox, IBRF_vRenderTimeOnlyInfoBox}) {
    // Removes the valid time left by the previous function, so the first check again sees no time
    // at all.
    H_DATABASE_vInit();
    EXPECT_TRUE(Blank(Box(pfn))) << "no time";
    SetU32("IDTM", 1700000000u, D_TIME, FALSE);
    EXPECT_TRUE(Blank(Box(pfn))) << "invalid time";
    SetU32("IDTM", 1700000000u, D_TIME);
    const auto v = Box(pfn);
    EXPECT_FALSE(Blank(v));
    // The background alone makes the box non-blank, so the text colour is counted as well.
    EXPECT_GT(std::count(v.begin(), v.end(), Entry(131)), 50);
  }
}

TEST_F(NavInfoBox, InvalidPositionBlinksItsCoordinates) {
  EXPECT_TRUE(Blank(Box(IBRF_vRenderPositionInfoBox))) << "no position item";
  // The longitude stays valid throughout; only the latitude expires in the second pass, and that
  // alone must blank the text of both coordinates.
  SetFloat("ILND", -88.5f, D_POSITION_LON);
  for (BOOLEAN bValid : {TRUE, FALSE}) {
    SetFloat("ILTD", 44.25f, D_POSITION_LAT, bValid);
    int anText[2] = {};
    for (int phase = 0; phase < 2; ++phase) {
      T_INFO_vHandleBlinkTimer();
      const auto v = Box(IBRF_vRenderPositionInfoBox);
      EXPECT_FALSE(Blank(v)) << "the background is always drawn";
      // Counts are filed under the blink state, not the call order, so the phase the timer starts
      // in does not matter.
      anText[T_INFO_bBlinkState() ? 1 : 0] = static_cast<int>(std::count(v.begin(), v.end(), Entry(131)));
    }
    EXPECT_GT(anText[1], 40);
    if (bValid)
      EXPECT_EQ(anText[0], anText[1]);
    else
      EXPECT_EQ(anText[0], 0);
  }
}

TEST_F(NavInfoBox, BigDigitPanelsStackDownFrom361) {
  // The B items hold the id of the item whose value the panel shows: BDEP names IDEP, and the
  // depth is read from there. BSPD names ISPD, which SetUp has filled.
  SetU32("BDEP", FCID("IDEP"), D_FCID);
  SetFloat("IDEP", 12.5f, D_DEPTH);
  SetU32("BHDG", FCID("IHDG"), D_FCID);
  SetFloat("IHDG", 90, D_HEADING);
  SetU32("BSPD", FCID("ISPD"), D_FCID);
  for (bool navigating : {false, true}) {
    SetU32("INIP", navigating ? 1 : 0);
    Screen s;
    T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews(s.pBitmap);
    for (int x : {0, 196}) {
      // The left column is drawn in both states, the right one at 196 only while navigating.
      // Comparing each probe with this flag also proves that the right side stays free of these
      // colours otherwise.
      const bool column = x == 0 || navigating;
      for (int n = 0; n < 4; ++n) {
        // The panels start at rows 361, 241, 121 and 1, so the probes at y + 118 fall on rows 479,
        // 359, 239 and 119.
        const int y = 361 - 120 * n;
        EXPECT_EQ(s.At(x + 1, y + 118) == Entry(128), column) << x << " " << n;
        EXPECT_EQ(s.At(x + 90, y + 118) == Entry(129), column) << x << " " << n;
        EXPECT_EQ(s.At(x + 194, y + 50) == Entry(131), column) << x << " " << n;
        EXPECT_EQ(s.At(x + 196, y + 50) == Entry(128), column) << x << " " << n;
      }
      EXPECT_EQ(s.At(x + 1, 479) == Entry(128), column);
      EXPECT_EQ(s.At(x + 5, 0) == Entry(128), column);
    }
    // Depth, heading and speed panels carry their digits.
    EXPECT_GT(s.Count(Entry(131), 0, 361, 192, 361 + 117), 200);
  }
}

TEST_F(NavInfoBox, DepthPanelIsBlankWithTheSonarOff) {
  SetU32("BDEP", FCID("IDEP"), D_FCID);
  SetFloat("IDEP", 12.5f, D_DEPTH);
  H_DATABASE_bUpdateEverythingBoolean(FCID("ISEN"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Screen s;
  T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews(s.pBitmap);
  // The bounds are inclusive: columns 0 to 192 are 193 pixels and rows 361 to 478 are 118. The
  // whole panel must have the one colour, without a single digit pixel.
  EXPECT_EQ(s.Count(Entry(128), 0, 361, 192, 361 + 117), 193 * 118);
}

TEST_F(NavInfoBox, ActiveTargetIsEmptyWithoutNavigationOrWaypoint) {
  char ac[32];
  U8 icon = 77;
  // Filled with text and without a terminator, so an empty string shows that the call wrote it.
  // The icon's 77 likewise shows at the end that none of the three calls touched it.
  std::memset(ac, 'x', sizeof ac);
  T_NAV_INFOBOX_vGetKorvelActiveStr(ac, &icon, FALSE);
  EXPECT_STREQ(ac, "");
  SetU32("IPMD", 5);
  T_NAV_INFOBOX_vGetKorvelActiveStr(ac, &icon, FALSE);
  EXPECT_STREQ(ac, "");
  SetU32("INIP", 1);
  // Navigating now, but with 0xFFFF as the waypoint the text still has to be empty.
  SetU32("IDWP", 0xFFFF);
  T_NAV_INFOBOX_vGetKorvelActiveStr(ac, &icon, FALSE);
  EXPECT_STREQ(ac, "");
  EXPECT_EQ(icon, 77);
}

}  // namespace

namespace {

// The whole bird's-eye panels while navigating, with the five self-drawn
// boxes beside them as a view's box column shows them.
TEST_F(NavInfoBox, ScreenOfPanelsAndBoxes) {
  SetU32("INIP", 1);
  SetU32("SUSP", U_KNOTS);
  SetU32("SUDS", U_NAUT_MILES_FT);
  SetU32("YUDP", U_FEET);
  SetU32("SUHD", U_DEG_TRUE);
  SetU32("SITF", F_12HOUR);
  SetU32("SIDF", F_MMDDYY);
  SetU32("BDEP", FCID("IDEP"), D_FCID);
  SetFloat("IDEP", 12.5f, D_DEPTH);
  SetU32("BHDG", FCID("IHDG"), D_FCID);
  SetFloat("IHDG", 92, D_HEADING);
  SetU32("BSPD", FCID("ISPD"), D_FCID);
  SetU32("BTTG", FCID("ITTG"), D_FCID);
  SetU32("BXTE", FCID("IXTE"), D_FCID);
  SetU32("BBRG", FCID("IBRG"), D_FCID);
  SetFloat("IBRG", 88, D_HEADING);
  SetU32("BDTG", FCID("IDTG"), D_FCID);
  // Unlike the other B items, this one holds a pointer to a drawing function, not the id of an
  // item.
  H_DATABASE_bUpdateEverythingVoidPointer(FCID("BPOS"), reinterpret_cast<void *>(&IBRF_vRenderPositionInfoBox),
                                          P_NORMAL, D_POINTER, nullptr, DB_TIMEOUT_NEVER);
  SetFloat("ILTD", 44.25f, D_POSITION_LAT);
  SetFloat("ILND", -88.5f, D_POSITION_LON);
  SetU32("IDTM", 1700000000u, D_TIME);
  Screen s;
  T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews(s.pBitmap);
  INFO_RENDER_FUNCTION *apfn[] = {IBRF_vRenderTimeToGoOverSpeedInfoBox,
                                  IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox, IBRF_vRenderTimeDateInfoBox,
                                  IBRF_vRenderTimeOnlyInfoBox, IBRF_vRenderPositionInfoBox};
  // The boxes start at rows 385, 289, 193, 97 and 1. The step of 96 leaves two rows between boxes
  // 94 high.
  for (int n = 0; n < 5; ++n) {
    POINT pt{560, 385 - 96 * n};
    apfn[n](s.pBitmap, &pt, VIBD_DOWN, 0);
  }
  ::CheckScreen(*s.pBitmap, "navinfo", "panels");
}

}  // namespace
