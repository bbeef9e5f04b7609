// The readout and dial widgets: value fitting and its cache, titles and units
// shrinking together, typed formatting (times, dates, pressure, engine speed,
// the next waypoint's name), text anchors, scale-number places and readings
// outside or without a range.
#include <cstring>
#include <string>

#include "Nmea2k/nmea2k_data.h"
#include "Nmea2k/widgets.h"
#include "gfx_assets/g_ttf.h"
#include "n2k_test.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav_twr.h"
#include "test_surface.h"

namespace {

// Background of most test surfaces; Ink takes any other pixel value as drawn, so a test that
// measures ink must draw in another colour.
constexpr COLOR kPaper = 0xFFFF;

// Calls of the half-day hook since SetUp, which resets the count for each test.
int g_halfDayChanges;
void CountHalfDay() { ++g_halfDayChanges; }

// A readout slot: title at the left, unit at the right, value right-aligned.
tGAUGE_TEXT Slot(U32 tx, U32 ux, FONT_JUSTFIED title = LEFT_JUSTFIED) {
  // Zeroing the rest leaves the fitted sizes and the cached value length at 0, the state of a slot
  // that has not been fitted yet.
  tGAUGE_TEXT e{};
  e.u32tfont = 24, e.u32tx = tx, e.u32ty = 28, e.tJustified = title;
  // Unit and value share ux as their right edge, so the room for the value is ux - tx: Slot(100,
  // 190) leaves 90 pixels.
  e.u32ufont = 24, e.u32ux = ux, e.u32uy = 34, e.uJustified = RIGHT_JUSTFIED;
  e.u32dfont = 64, e.u32dx = ux, e.u32dy = 152, e.dJustified = RIGHT_JUSTFIED;
  return e;
}

// Everything on the surface that is not paper.
Extent Ink(const Surface &s) {
  // Starts inside out, left and bottom past the far edges and right and top at -1, so the first
  // inked pixel sets all four limits.
  Extent e{s.bm.pixels_wide, s.bm.pixels_high, -1, -1};
  for (S32 y = 0; y < s.bm.pixels_high; ++y)
    for (S32 x = 0; x < s.bm.pixels_wide; ++x)
      if (s.At(x, y) != kPaper) {
        e.left = std::min(e.left, x), e.right = std::max(e.right, x);
        // Rows count upwards from the lower edge, so the smallest y is the bottom of the ink.
        e.bottom = std::min(e.bottom, y), e.top = std::max(e.top, y);
      }
  // right still at -1 means that no pixel differed; the default Extent stands for that, and
  // callers test it with Empty().
  return e.right < 0 ? Extent{} : e;
}

// A text widget bound to one slot, and a white page to draw on.
struct OneSlot {
  // The widget keeps its fitted sizes in the array it is given, which is why the tests can read
  // them back from t; the array must therefore live as long as w.
  explicit OneSlot(tGAUGE_TEXT slot) : t{slot} { w.Initiaze(t, 1, nullptr, 0); }
  tGAUGE_TEXT t[1];
  CDigitalWnd w;
  Surface s{800, 480, kPaper};
};

class Widgets : public N2kTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(G_TRUETYPE_bInit()); }
  void SetUp() override {
    N2kTest::SetUp();
    g_halfDayChanges = 0;
    // 0 names neither half of the day: formatting a morning time sets 1, an afternoon time 2.
    CDigitalWnd::s_u8HalfDay = 0;
    // Replaces the redraw of the static page with a counter, so the tests can see when a redraw is
    // asked for without drawing a page.
    CDigitalWnd::s_pfnHalfDayChanged = CountHalfDay;
  }
  void TearDown() override {
    // The hook is static and outlives the test, so the real redraw function is put back before the
    // base fixture is torn down.
    CDigitalWnd::s_pfnHalfDayChanged = GUI_vSetRedrawStaticPart;
    N2kTest::TearDown();
  }
  // Formats one raw 32-bit value. The type says how the bits are read, and the item can override
  // the usual format, as it does for pressure, engine speed and waypoint names.
  static std::string Text(U32 raw, DATA_TYPE type, DATA_ID id) {
    DB_DATA_TYPE d{};
    d.u32Val = raw;
    char s[64];
    CDigitalWnd::vFormatValue(&d, type, id, s, sizeof s);
    return s;
  }
  // A float travels as its bit pattern; converting it to U32 by value would turn 12.34 into 12 and
  // lose the fraction.
  static std::string Text(float v, DATA_ID id) { return Text(Bits(v), D_FLOAT, id); }
};

TEST_F(Widgets, ValueIsRefittedWhenItsLengthChangesAndKeptWhileItDoesNot) {
  OneSlot o(Slot(100, 190));
  o.w.DrawValue(&o.s.bm, const_cast<char *>("9.9"), 0u, 0u);
  const U32 first = o.t[0].u32dfontreal;
  EXPECT_EQ(o.t[0].u32dvalstrcnt, 3u);
  o.w.DrawValue(&o.s.bm, const_cast<char *>("10.0"), 0u, 0u);
  EXPECT_EQ(o.t[0].u32dvalstrcnt, 4u);
  EXPECT_LT(o.t[0].u32dfontreal, first) << "four figures in a 90-pixel box are drawn smaller";
  // The value is measured with fixed-width figures, the way the fit has to see it, against the 190
  // - 100 = 90 pixels of the box.
  EXPECT_LE(G_TRUETYPE_u32GetWidthNumWidthFixed(const_cast<char *>("10.0"), o.t[0].u32dfontreal, 0), 90u);
  // Another value of the same length keeps the size, even a narrow one.
  const U32 fitted = o.t[0].u32dfontreal;
  o.w.DrawValue(&o.s.bm, const_cast<char *>("1..1"), 0u, 0u);
  EXPECT_EQ(o.t[0].u32dfontreal, fitted);
  // Size 0 marks the slot as unfitted, so the next value is measured afresh even if its length is
  // unchanged.
  o.w.RecalcTUVFontSizeEnable();
  EXPECT_EQ(o.t[0].u32dfontreal, 0u);
}

TEST_F(Widgets, ACentredTitleSlotNeverShrinksItsValue) {
  tGAUGE_TEXT t[1] = {Slot(100, 120, CENTER_JUSTFIED)};
  CDigitalWnd w;
  w.Initiaze(t, 1, nullptr, 0);
  // Eleven characters at size 64 cannot fit the 20 pixels between 100 and 120, yet the centred
  // title keeps the nominal size.
  w.CalcFontSize(0, "123456789.5");
  EXPECT_EQ(t[0].u32dfontreal, 64u);
}

TEST_F(Widgets, AHugeValueStopsAtTheSmallestSizeAndIsStillDrawn) {
  OneSlot o(Slot(100, 110));
  // What "%0.1f" makes of the largest float a gateway can send.
  char huge[64];
  // 3.4e38 prints 39 figures, a point and one decimal: 41 characters, well inside the 64 of the
  // buffer.
  std::snprintf(huge, sizeof huge, "%0.1f", 3.4e38);
  o.w.DrawValue(&o.s.bm, huge, 0u, 0u);
  EXPECT_GE(o.t[0].u32dfontreal, N2K_SMALLEST_VALUE_FONT);
  // Leaves room for a search that stops one size above the smallest.
  EXPECT_LT(o.t[0].u32dfontreal, N2K_SMALLEST_VALUE_FONT + 2);
  EXPECT_FALSE(Ink(o.s).Empty());
}

TEST_F(Widgets, TitleAndUnitShrinkTogetherKeepingFivePixelsBetween) {
  tGAUGE_TEXT t[1] = {Slot(4, 130)};
  CDigitalWnd w;
  w.Initiaze(t, 1, nullptr, 0);
  char title[] = "Water Temperature", unit[] = "deg F";
  U32 ts = 0, us = 0;
  w.CalcFontSize(0, title, unit, &ts, &us);
  EXPECT_LT(ts, 24u);
  EXPECT_EQ(24u - ts, 24u - us) << "both lowered by the same steps";
  // 130 - 4 leaves 126 pixels between the two anchors; less the gap of 5, title and unit may take
  // 121 together.
  EXPECT_LE(G_TRUETYPE_u32GetWidth(title, ts, 0) + G_TRUETYPE_u32GetWidth(unit, us, 0), 130u - 4u - 5u);
  // One size larger would overflow, so the fit stopped at the first size that goes in and did not
  // shrink further than needed.
  EXPECT_GT(G_TRUETYPE_u32GetWidth(title, ts + 1, 0) + G_TRUETYPE_u32GetWidth(unit, us + 1, 0), 130u - 4u - 5u);
  // Stored: a second call gives the same sizes without fitting again.
  t[0].u32tfontreal = 9;
  // The 9 planted in the slot comes back, which shows that the sizes are read from the slot; a new
  // fit would have replaced it.
  w.CalcFontSize(0, title, unit, &ts, &us);
  EXPECT_EQ(ts, 9u);
}

TEST_F(Widgets, CentredShortTitlesAreCappedAt77Pixels) {
  OneSlot o(Slot(400, 500, CENTER_JUSTFIED));
  o.w.DrawTitle(&o.s.bm, const_cast<char *>("Barometric Pressure"), 0);
  EXPECT_LE(Ink(o.s).Width(), 77 + 2);
  // Ink measures the whole surface, so the first title has to be wiped before the second is drawn.
  o.s.Fill(kPaper);
  o.w.DrawTitle(&o.s.bm, const_cast<char *>("Depth"), 0);  // five letters: never shrunk
  // The ink can be a little narrower than the measured width, hence the 3 pixels of slack.
  EXPECT_GE(static_cast<U32>(Ink(o.s).Width()) + 3, G_TRUETYPE_u32GetWidth(const_cast<char *>("Depth"), 24, 0));
}

TEST_F(Widgets, TextsAreAnchoredByTheirJustification) {
  struct Case {
    FONT_JUSTFIED j;
    const char *what;
  } cases[] = {{RIGHT_JUSTFIED, "right"}, {CENTER_JUSTFIED, "centre"}, {LEFT_JUSTFIED, "left"}};
  for (const Case &c : cases) {
    t_TEXT text[1] = {{40, 400, 100, c.j, 0}};
    CDigitalWnd w;
    w.Initiaze(nullptr, 0, text, 1);
    Surface s(800, 480, kPaper);
    // None of these characters reaches below the baseline, so the lowest inked row is the baseline
    // itself.
    w.DrawText(&s.bm, const_cast<char *>("H88H"), 0);
    const Extent e = Ink(s);
    ASSERT_FALSE(e.Empty()) << c.what;
    // The anchor is the edge, or the middle, that must stay at x = 400 whatever the width of the
    // text.
    const S32 anchor = c.j == RIGHT_JUSTFIED ? e.right : c.j == LEFT_JUSTFIED ? e.left : (e.left + e.right) / 2;
    EXPECT_NEAR(anchor, 400, 3) << c.what;
    EXPECT_NEAR(e.bottom, 480 - 100, 2) << c.what << ": the layout y is the baseline, from the top";
  }
}

TEST_F(Widgets, TwelveHourTimesNameTheHalfDayAndAskForOneRedrawAtTheChange) {
  Item("SITF", 3);
  EXPECT_EQ(Text(15 * 60, D_TIME, DI_CURRENT_LOCAL_TIME), "0:15");
  EXPECT_EQ(CDigitalWnd::s_u8HalfDay, 1);
  // Taken after the first time is formatted, because leaving the initial 0 may itself count as a
  // change.
  const int morning = g_halfDayChanges;
  EXPECT_EQ(Text(15 * 60 + 60, D_TIME, DI_CURRENT_LOCAL_TIME), "0:16");
  EXPECT_EQ(g_halfDayChanges, morning) << "no redraw while the half stays";
  // Noon keeps its 12, while a quarter past midnight printed as 0:15 above; only hours after 12
  // are reduced, so 13:05 becomes 1:05.
  EXPECT_EQ(Text(12 * 3600 + 30 * 60, D_TIME, DI_CURRENT_LOCAL_TIME), "12:30");
  EXPECT_EQ(CDigitalWnd::s_u8HalfDay, 2);
  EXPECT_EQ(g_halfDayChanges, morning + 1);
  EXPECT_EQ(Text(13 * 3600 + 5 * 60, D_TIME, DI_CURRENT_LOCAL_TIME), "1:05");
  EXPECT_EQ(g_halfDayChanges, morning + 1);
}

// Format 4 is the 24-hour clock and drops whole days, so 86460 seconds print as 0:01. Formats 0
// and 5 give 0:00 for any time tried here. Engine hours are durations: they run past 24 and keep
// their hours even under the 12-hour format 3.
TEST_F(Widgets, TimesByFormatAndItem) {
  struct Case {
    U32 sitf;
    U32 seconds;
    DATA_ID id;
    const char *text;
  } cases[] = {
      {4, 13 * 3600 + 5 * 60, DI_CURRENT_LOCAL_TIME, "13:05"},
      {4, 86400 + 60, DI_CURRENT_LOCAL_TIME, "0:01"},
      {0, 13 * 3600 + 5 * 60, DI_CURRENT_LOCAL_TIME, "0:00"},
      {5, 13 * 3600 + 5 * 60, DI_CURRENT_LOCAL_TIME, "0:00"},
      {4, 130 * 3600 + 7 * 60, DI_ENGINE_HOURS, "130:07"},
      {3, 30 * 3600 + 7 * 60, DI_ENGINE_HOURS1, "30:07"},
  };
  for (const Case &c : cases) {
    Item("SITF", c.sitf);
    EXPECT_EQ(Text(c.seconds, D_TIME, c.id), c.text) << "SITF " << c.sitf << ", " << c.seconds << " s";
  }
}

TEST_F(Widgets, TheLocalOffsetMovesLocalTimesButNotUniversalTime) {
  Item("SITF", 4);
  // The offset is in minutes and negative, so it is stored as a signed value. With the hour that
  // SDST adds, the shift is -300 + 60 = -240 minutes, and 13:00 becomes 9:00.
  H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), -300, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Item("SDST", 1);
  EXPECT_EQ(Text(13 * 3600, D_TIME, DI_CURRENT_LOCAL_TIME), "9:00");
  EXPECT_EQ(Text(13 * 3600, D_TIME, DI_UTC_TIME), "13:00");
}

TEST_F(Widgets, DatesPrintTheYearInTwoPaddedFigures) {
  const U32 march4th2005 = 1109894400;  // 2005-03-04 00:00 UTC
  struct Case {
    U32 sidf;
    // The last field is the one padded with a blank, whichever it is: the year in formats 0 and 1,
    // the day in format 2, where the year comes first as 05.
    const char *text;
  } cases[] = {{0, "03/04/ 5"}, {1, "04/03/ 5"}, {2, "05/03/ 4"}};
  for (const Case &c : cases) {
    Item("SIDF", c.sidf);
    EXPECT_EQ(Text(march4th2005, D_DATETIME, DI_CURRENT_LOCAL_DATE), c.text);
  }
  Item("SIDF", 0);
  EXPECT_EQ(Text(951782400, D_DATETIME, DI_CURRENT_LOCAL_DATE), "02/29/ 0");  // a leap day
  // The 366th day of 2008: a conversion that gave each year 365 days would already be in January.
  EXPECT_EQ(Text(1230681600, D_DATETIME, DI_CURRENT_LOCAL_DATE), "12/31/ 8");
}

TEST_F(Widgets, NumbersByItem) {
  Item("SUPN", 35);
  EXPECT_EQ(Text(29.92f, DI_BAROMETRIC_PRESSURE), "29.92");
  Item("SUPN", 36);
  // The fraction is cut off, not rounded: 1013.7 gives 1013. Engine speeds are cut the same way,
  // and a negative one is shown as 0.
  EXPECT_EQ(Text(1013.7f, DI_BAROMETRIC_PRESSURE), "1013");
  EXPECT_EQ(Text(3500.9f, DI_ENGINE0_RPM), "3500");
  EXPECT_EQ(Text(-5.0f, DI_ENGINE3_RPM), "0");
  EXPECT_EQ(Text(12.34f, DI_DEPTH), "12.3");
  EXPECT_EQ(Text(7u, D_UNSIGNED32, DI_DEPTH), "7");
  EXPECT_EQ(Text(static_cast<U32>(-7), D_SIGNED32, DI_DEPTH), "-7");
  // Days, hours and minutes: 2 * 86400 + 3 * 3600 + 4 * 60 seconds are 2:03:04. The item is still
  // the depth, so here the type alone picks the format.
  EXPECT_EQ(Text(2 * 86400 + 3 * 3600 + 4 * 60, D_LONG_TIME, DI_DEPTH), "2:03:04");
  EXPECT_EQ(Text(1.0f, DI_DEPTH), "1.0");
}

TEST_F(Widgets, TheNextWaypointsNameIsDashesWhenNoWaypointHasTheId) {
  EXPECT_EQ(Text(4321u, D_UNSIGNED32, DI_NEXT_WAYPOINT_NUMBER), "4321");
  EXPECT_EQ(Text(4321u, D_UNKNOWN, DI_NEXT_WAYPOINT_DISPLAY_OF_WPT_NAME), "---");
  // An id too wide for the 16 bits of a waypoint number also gives dashes.
  EXPECT_EQ(Text(0x12345678u, D_UNKNOWN, DI_NEXT_WAYPOINT_DISPLAY_OF_WPT_NAME), "---");
  // A stored waypoint is named, its name not needing a NUL.
  WAYPOINT *w = T_NAV_pGetWaypoint(static_cast<U16>(5));
  ASSERT_NE(w, nullptr);
  // The waypoint belongs to the shared store, so the test works on it in place and writes this
  // copy back at the end.
  const WAYPOINT saved = *w;
  w->u8Status = WAYPOINT_STATUS_WAYPOINT;
  // Fills the whole field and leaves no terminator, so the formatter has to stop at the field's
  // size; reading on would add characters to the expected text.
  std::memset(w->sName, 'A', sizeof w->sName);
  EXPECT_EQ(Text(5u, D_UNKNOWN, DI_NEXT_WAYPOINT_DISPLAY_OF_WPT_NAME), std::string(sizeof w->sName, 'A'));
  *w = saved;
}

TEST_F(Widgets, PositionsOnlyForTheFirstPositionItem) {
  EXPECT_EQ(Text(0u, D_POINTER, DI_DEPTH), "");
  EXPECT_EQ(Text(0u, D_POINTER, DI_POSITION_1), "---") << "no network position here";
}

// A dial about (400, 240) whose grid steps are 30 degrees apart, every third major.
GAUGEPROPERTY Dial(S32 dir) {
  GAUGEPROPERTY p{};
  // 240 degrees from 0 in 8 steps make 30 degrees a step; dir is 1 or -1 and turns the scale one
  // way or the other.
  p.mark = {0.0f, 240.0f, 8, 3, 8, 0, dir};
  p.text = {20, FALSE};
  p.radius = {{400, 240}, 100, 120, 130};
  // Readings run from 0 to 100, so one grid step is worth 12.5.
  p.range = {100, 100, 0, 0};
  return p;
}

TEST_F(Widgets, ScaleNumbersSitOnTheTextRadius) {
  struct Case {
    S32 dir;
    U32 step;
    POINT at;
  } cases[] = {
      {1, 0, {400 - 100, 240}},      // 0 degrees: left of the centre
      {1, 2, {400 - 50, 240 - 86}},  // 60 degrees: cos 0.5, sin 0.866, truncated
      {1, 3, {400, 240 - 100}},      // 90 degrees: above
      {-1, 3, {400, 240 + 100}},     // turning the other way: below
      {1, 6, {400 + 100, 240}},      // 180 degrees: right of the centre
  };
  // The 60-degree case shows the truncation: 100 * 0.866 = 86.6 moves the label by 86, not 87.
  for (const Case &c : cases) {
    const POINT p = CDigitalGauge::ptScaleLabel(Dial(c.dir), c.step);
    EXPECT_EQ(p.x, c.at.x) << "step " << c.step;
    EXPECT_EQ(p.y, c.at.y) << "step " << c.step;
  }
  // Drawn centred there: the number of step 3 ("37") around (400, 140).
  GAUGEPROPERTY table[1] = {Dial(1)};
  // Limits the scale to one number, so the ink measured below is that label alone. Step 3 of 8
  // stands for 37.5 and is printed as 37.
  table[0].mark.u32FirstGridNum = 3, table[0].mark.u32LastGridNum = 3;
  CDigitalGauge g;
  g.Initialize(table, 1);
  Surface s(800, 480, kPaper);
  g.DrawText(&s.bm, 0);
  const Extent e = Ink(s);
  ASSERT_FALSE(e.Empty());
  EXPECT_NEAR((e.left + e.right) / 2, 400, 3);
  EXPECT_NEAR((e.bottom + e.top) / 2, 140, 4);
}

TEST_F(Widgets, ReadingsAreClampedAndNoRangeMeansTheStartAngle) {
  GAUGEPROPERTY p = Dial(1);
  EXPECT_FLOAT_EQ(CDigitalGauge::fFraction(p, 50.0f), 0.5f);
  EXPECT_FLOAT_EQ(CDigitalGauge::fFraction(p, 150.0f), 1.0f);
  EXPECT_FLOAT_EQ(CDigitalGauge::fFraction(p, -5.0f), 0.0f);
  // Equal limits leave no span to divide by; the fraction is then 0 whatever the reading.
  p.range = {0, 0, 0, 0};
  EXPECT_FLOAT_EQ(CDigitalGauge::fFraction(p, 77.0f), 0.0f);

  // A pointer with no range stands where a reading at the minimum puts it.
  std::vector<U8> px(8 * 40 * 4, 255);
  const IMAGE32 pointer = {px.data(), nullptr, 8, 40, 0, static_cast<U32>(px.size())};
  GAUGEPROPERTY ranged[1] = {Dial(1)}, bare[1] = {Dial(1)};
  bare[0].range = {0, 0, 0, 0};
  CDigitalGauge a, b;
  a.Initialize(ranged, 1), b.Initialize(bare, 1);
  Surface sa(800, 480, 0), sb(800, 480, 0);
  a.DrawOnlyFloatPointer(&sa.bm, &pointer, 20, 0, 0.0f);
  b.DrawOnlyFloatPointer(&sb.bm, &pointer, 20, 0, 77.0f);
  // Two blank surfaces would also be equal, so this first makes sure that the 8 by 40 white
  // pointer was really drawn.
  EXPECT_GT(sa.Count(0xFFFF), 100);
  EXPECT_EQ(sa.TopDown(), sb.TopDown());
  // A catalogue item without a range gives the dial none.
  b.SetSourceFromCSV(DI_NULL, 0);
  EXPECT_EQ(bare[0].range.s32MaxTrueValue, bare[0].range.s32MinTrueValue);
}

// Slots 1 and 5 lie past a table of one, text 0 lies past an empty table, and the last call passes
// a null string. Each must return without touching the surface.
TEST_F(Widgets, DrawingOutsideTheTablesDrawsNothing) {
  OneSlot o(Slot(4, 262));
  o.w.DrawValue(&o.s.bm, const_cast<char *>("12.5"), 0u, 1u);
  o.w.DrawTitle(&o.s.bm, const_cast<char *>("Depth"), 5u);
  o.w.DrawText(&o.s.bm, const_cast<char *>("x"), 0u);
  o.w.DrawValue(&o.s.bm, static_cast<char *>(nullptr), 0u, 0u);
  EXPECT_TRUE(Ink(o.s).Empty());
}

}  // namespace
