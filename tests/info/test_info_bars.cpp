// Backgrounds of boxes and bars, the data boxes and the waypoint indicator
// bar, probed over a blank screen at the coordinates they are laid out at.
#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/g_box.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "info_fixture.h"
#include "alarm/t_alarm.h"
#include "gfx_assets/g_fonts.h"
#include "history/t_n_history.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "view/u_view.h"
#include "info_screen.h"
#include "t_info_private.h"

using namespace infotest;

// ---- Navigation and autopilot as a test sets them ------------------------------------

namespace {
std::string g_name = "ABCDEFGHIJK";
bool g_holdfix = false;
bool g_paused = false;
std::string g_activeStr;
// Two pixels share a byte, so the 30 x 20 icon takes 300 bytes.
constexpr U8 kIconData[30 * 20 / 2] = {};  // index 0 everywhere: opaque
// Index 15 does not occur in the data, so no pixel of the icon is left out.
constexpr U8 kTransparent = 15;
const ICON kWaypointIcon = {kIconData, &kTransparent, 30, 20, ICON_TRANSPARENT_COLOR, sizeof kIconData, 1};
}  // namespace

// Only entry 0 is filled and the rest are null, which is enough because T_NAV_u8GetWaypointIcon
// below answers 0 for every waypoint.
const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT] = {&kWaypointIcon};
void T_NAV_vCopyWaypointName(U32 /*index*/, char *sName, U32 nLimit) {
  std::snprintf(sName, nLimit, "%s", g_name.c_str());
}
U8 T_NAV_u8GetWaypointIcon(U32 /*index*/) { return 0; }
BOOLEAN T_KORVEL_bIsHoldfixActive(void) { return g_holdfix; }
BOOLEAN T_KORVEL_bIsNavigationPaused(void) { return g_paused; }
U16 T_KORVEL_u16GetHoldfixIndex(void) { return 7; }
// Writes up to 12 characters and a terminator, so the caller's buffer must hold 13 bytes.
void T_KORVEL_vGetActiveStr(char *pacDestStr) { std::snprintf(pacDestStr, 13, "%s", g_activeStr.c_str()); }

namespace {

// Reads the table at the time of the call, so a test that changes an entry gets the new colour
// from here on.
COLOR Entry(U32 i) { return gCOLOR_pcolColorTable[i]; }

class InfoDraw : public InfoTest {
 protected:
  // The navigation answers are globals that outlive a test, so each test starts by putting them
  // back. Otherwise a hold or a name set by one test would show up in the next.
  void SetUp() override {
    InfoTest::SetUp();
    g_name = "ABCDEFGHIJK";
    g_holdfix = g_paused = false;
    g_activeStr.clear();
  }
  Screen s;
};

// ---- The box styles ---------------------------------------------------------------------

TEST_F(InfoDraw, EveryStyleFillsItsBoxInItsColour) {
  T_INFO_vSetAlpha(0x80);  // palette 1: alpha 128
  // Entries 128 to 131 run from white to black and 32, 35 and 36 are fixed colours, all set by
  // InfoTest::SetUp. The last two rows use values 0 and 21, which must draw nothing, just like
  // IBS_NONE.
  struct Case {
    INFO_BOX_STYLE style;
    int entry;  // colour of the middle; -1: nothing drawn
    bool blended;
    int edgeEntry;  // colour of the left edge's middle; -1: as the middle
  } cases[] = {
      {IBS_NONE, -1, false, -1},
      {IBS_GRAY_ROUNDED_BORDER, 128, false, 130},
      {IBS_GRAY_ROUNDED_BORDER_SANS_BACKGROUND, -1, false, -1},
      {IBS_RED_ROUNDED_BORDER, 128, false, 36},
      {IBS_BLACK_ROUNDED_BAR, 131, false, -1},
      {IBS_ALWAYS_BLACK_ROUNDED_BAR, 32, false, -1},
      {IBS_DK_GRAY_ROUNDED_BAR, 130, false, -1},
      {IBS_LT_GRAY_ROUNDED_BAR, 129, false, -1},
      {IBS_WHITE_ROUNDED_BAR, 128, false, -1},
      {IBS_ALWAYS_WHITE_ROUNDED_BAR, 35, false, -1},
      {IBS_BLACK_BAR, 131, false, -1},
      {IBS_ALWAYS_BLACK_BAR, 32, false, -1},
      {IBS_RED_BAR, -1, false, -1},
      {IBS_DK_GRAY_BAR, 130, false, -1},
      {IBS_LT_GRAY_BAR, 129, false, -1},
      {IBS_WHITE_BAR, 128, false, -1},
      {IBS_ALWAYS_WHITE_BAR, 35, false, -1},
      {IBS_SEMITRANSPARENT_WHITE_BAR, 128, true, -1},
      {IBS_SEMITRANSPARENT_WHITE_ROUNDED_BAR, 128, true, -1},
      {IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER, 128, true, 130},
      {static_cast<INFO_BOX_STYLE>(0), -1, false, -1},
      {static_cast<INFO_BOX_STYLE>(21), -1, false, -1},
  };
  for (const Case &c : cases) {
    // Cleared for each style, or the box of the style before would be counted as drawn by this
    // one.
    s.Fill(kBlank);
    // The arguments are width, height, x and y, so the box covers x 100 to 139 and y 100 to 129.
    // The probes at x 99, x 140 and y 130 are the first pixels outside it.
    T_INFO_vDrawInfoBar(s.pBitmap, 40, 30, 100, 100, c.style);
    if (c.entry < 0) {
      EXPECT_EQ(s.DrawnAll(), 0) << "style " << c.style;
      continue;
    }
    // A blended style mixes its entry with what is already on the screen, here kBlank, at the
    // alpha set above.
    const COLOR mid = c.blended ? G_COLOR_colorBlendBackground(Entry(c.entry), kBlank, 0x80) : Entry(c.entry);
    EXPECT_EQ(s.At(120, 115), mid) << "style " << c.style;
    // Probed halfway up the edge, away from the corners, which the rounded styles cut off.
    EXPECT_EQ(s.At(100, 115), c.edgeEntry < 0 ? mid : Entry(c.edgeEntry)) << "style " << c.style;
    EXPECT_EQ(s.At(99, 115), kBlank) << "style " << c.style;
    EXPECT_EQ(s.At(140, 115), kBlank) << "style " << c.style;
    EXPECT_EQ(s.At(120, 130), kBlank) << "style " << c.style;
  }
}

// In this view the framed style goes from a 130 edge around 128 to a 128 edge around 131. The
// semitransparent one keeps its 130 edge.
TEST_F(InfoDraw, FramedStyleInA360ViewSwapsItsColoursButTheGrayBorderStays) {
  PutS32("CVEW", SONAR_PPI_DISPLAY_VIEW_PRIORITY);
  T_INFO_vDrawInfoBar(s.pBitmap, 40, 30, 100, 100, IBS_GRAY_ROUNDED_BORDER);
  EXPECT_EQ(s.At(100, 115), Entry(128));
  EXPECT_EQ(s.At(120, 115), Entry(131));
  s.Fill(kBlank);
  T_INFO_vDrawInfoBar(s.pBitmap, 40, 30, 100, 100, IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER);
  EXPECT_EQ(s.At(100, 115), Entry(130));
}

TEST_F(InfoDraw, NegativeCoordinatesCountFromTheRightAndTop) {
  // A negative x is taken from 800 and a negative y from 480: 800 - 160 = 640 and 480 - 10 = 470.
  // The 20 x 10 box therefore fills x 640 to 659 and y 470 to 479, right up to the top row.
  T_INFO_vDrawInfoBar(s.pBitmap, 20, 10, -160, -10, IBS_WHITE_BAR);
  EXPECT_EQ(s.At(640, 470), Entry(128));
  EXPECT_EQ(s.At(659, 479), Entry(128));
  EXPECT_EQ(s.At(639, 470), kBlank);
  EXPECT_EQ(s.At(660, 470), kBlank);
  EXPECT_EQ(s.At(645, 469), kBlank);
}

// ---- Data boxes ---------------------------------------------------------------------------

class InfoBox : public InfoDraw {
 protected:
  // Places a box 94 high at (0, 97), so it covers y 97 to 190. The fonts are for the value, for
  // title and units, and for small tenths, in that order. The result is the width drawn, or 0 when
  // the item does not exist.
  S32 Draw(const char *id, S32 minWidth, INFO_JUSTIFICATION j = INSTRUMENTATION_JUSTIFY_RIGHT,
           DIGITS_FORMAT f = DONT_FORCE, INFO_BOX_STYLE style = IBS_WHITE_BAR) {
    return T_INFO_nDrawDigitsInfoBox(s.pBitmap, minWidth, 94, 0, 97, Id(id), f34x62_font_def_ptr,
                                     std_16x17_font_def_ptr, f18x32_font_def_ptr, f, style, j, 0);
  }
  static S32 W(const FONT_DEF *f, const char *t) {
    return static_cast<S32>(G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE *>(t)));
  }
  // The screen with exactly this text drawn, on the same background.
  static int TextPixels(const FONT_DEF *f, const char *t, S32 x, S32 y, COLOR c) {
    Screen ref;
    POINT pt{x, y};
    G_STRING_vPut(ref.pBitmap, c, &pt, f, reinterpret_cast<const BYTE *>(t));
    return ref.DrawnAll();
  }
};

TEST_F(InfoBox, ValueUnitsTitleAndSmallTenthsWhereTheyBelong) {
  // Draw passes DONT_FORCE here, so the small tenths come from this setting.
  PutU32("SFMT", SMALL_TENTHS);
  PutU32("YUDP", U_METRES);
  PutFloat("IDEP", 12.3f, D_DEPTH);
  const S32 w = Draw("IDEP", 156);
  EXPECT_EQ(w, 156);
  const S32 big = W(f34x62_font_def_ptr, "12."), small = W(f18x32_font_def_ptr, "3");
  const S32 uw = W(std_16x17_font_def_ptr, "m");
  const S32 c = static_cast<S32>(G_FONTS_u32GetCoreHeight(std_16x17_font_def_ptr));
  // The title row hangs from the top of the box: 97 + 94 = 191, less 2 and the height of the font.
  const S32 t = 97 + 94 - 2 - c;
  // The value ends at the right edge; "12." in the big font, "3" in the small one.
  Screen ref;
  // The background goes first because it would cover text drawn before it.
  T_INFO_vDrawInfoBar(ref.pBitmap, 156, 94, 0, 97, IBS_WHITE_BAR);
  // Starting at 156 less both widths makes the value end at the right edge. The same point serves
  // both calls, so the small "3" follows on from "12.".
  POINT v{156 - (big + small), 101};
  G_STRING_vPut(ref.pBitmap, Entry(131), &v, f34x62_font_def_ptr, reinterpret_cast<const BYTE *>("12."));
  G_STRING_vPut(ref.pBitmap, Entry(131), &v, f18x32_font_def_ptr, reinterpret_cast<const BYTE *>("3"));
  POINT tick{156 - uw - 8, t};
  G_BOX_vDraw(ref.pBitmap, Entry(129), &tick, 2, static_cast<U32>(c + 2));
  POINT u{156 - uw - 2, t};
  G_STRING_vPut(ref.pBitmap, Entry(131), &u, std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>("m"));
  POINT title{4, t};
  G_STRING_vPut(ref.pBitmap, Entry(131), &title, std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>("Depth"));
  // Compares all 800 x 480 pixels of 2 bytes, so a stray pixel outside the box fails too.
  EXPECT_EQ(std::memcmp(ref.pBitmap->pBuffer, s.pBitmap->pBuffer, 800 * 480 * 2), 0);
  // The tick stands only in boxes wider than 155.
  EXPECT_EQ(s.At(156 - uw - 8, t + 1), Entry(129));
  s.Fill(kBlank);
  // One pixel narrower than the width that still had a tick, so no pixel of entry 129 may remain.
  Draw("IDEP", 155);
  EXPECT_EQ(s.Count(Entry(129), 0, 97, 155, 190), 0);
}

TEST_F(InfoBox, LargeTenthsDrawTheWholeValueInTheValueFont) {
  PutU32("YUDP", U_METRES);
  PutFloat("IDEP", 12.3f, D_DEPTH);
  Draw("IDEP", 156, INSTRUMENTATION_JUSTIFY_RIGHT, LARGE_TENTHS);
  const S32 big = W(f34x62_font_def_ptr, "12.3");
  // The big digits reach above the small font's height.
  EXPECT_GT(s.Count(Entry(131), 156 - W(f34x62_font_def_ptr, "3"), 101 + 33, 155, 101 + 62), 0);
  // Left of the value nothing may be drawn. The check stops at y 140 to stay below the title.
  EXPECT_EQ(s.Count(Entry(131), 0, 101, 155 - big, 140), 0);
}

TEST_F(InfoBox, InvalidValueBlinksWhileItsBackgroundStays) {
  // Static because the clock is a plain function pointer, and a lambda without captures can reach
  // only such variables.
  static time_t now = 1'000'000;
  H_DATABASE_vSetClock([] { return now; });
  PutU32("YUDP", U_METRES);
  // The last argument is the timeout. With 4 seconds allowed and the clock moved on by 10, the
  // value is still stored but no longer valid.
  H_DATABASE_bUpdateEverythingFloat(Id("IDEP"), 12.3f, P_NORMAL, D_DEPTH, nullptr, 4);
  now += 10;  // expired
  const int bg = 156 * 94;
  ASSERT_FALSE(T_INFO_bBlinkState());
  EXPECT_EQ(Draw("IDEP", 156), 156);
  // All 156 x 94 = 14664 pixels have the background colour, so nothing at all was drawn on it.
  EXPECT_EQ(s.Count(Entry(128), 0, 97, 155, 190), bg);  // the box without value, units or title
  // Each call flips the blink phase, so the value appears after the first one and is gone again
  // after the second.
  T_INFO_vHandleBlinkTimer();
  s.Fill(kBlank);
  Draw("IDEP", 156);
  EXPECT_GT(s.Count(Entry(131), 0, 97, 155, 190), 100);
  T_INFO_vHandleBlinkTimer();
  s.Fill(kBlank);
  Draw("IDEP", 156);
  EXPECT_EQ(s.Count(Entry(128), 0, 97, 155, 190), bg);
}

TEST_F(InfoBox, MissingItemDrawsNothingAndPlaceholderShowsDashes) {
  EXPECT_EQ(Draw("INON", 156), 0);
  EXPECT_EQ(s.DrawnAll(), 0);
  // A missing item gives width 0 and an untouched screen, while "INVL" is drawn as dashes and gets
  // at least the width of its text.
  EXPECT_EQ(Draw("INVL", 20, INSTRUMENTATION_JUSTIFY_RIGHT, DONT_FORCE, IBS_NONE),
            std::max(20, W(f34x62_font_def_ptr, "---")));
  const S32 dashes = W(f34x62_font_def_ptr, "---");
  // Right-justified dashes would start at 20 less their width. When they are wider than that, the
  // start is held at 0 and does not go off the screen.
  EXPECT_EQ(s.Count(Entry(131), 0, 0, 799, 479),
            TextPixels(f34x62_font_def_ptr, "---", std::max(20 - dashes, 0), 101, Entry(131)));
}

TEST_F(InfoBox, CrossTrackWhileHoldingPositionShowsDashesWithoutUnits) {
  PutU32("SUDS", U_NAUT_MILES_FT);
  PutFloat("IXTE", 500.0f, D_DISTANCE);
  // These two items together put the autopilot into holding position, where a cross-track error
  // has no meaning, so the stored 500 m must not appear.
  PutU32("IPUF", 1);
  PutU32("IPMD", KORVEL_HOLDFIX_MODE);
  const S32 dashes = W(f34x62_font_def_ptr, "---");
  EXPECT_EQ(Draw("IXTE", 0, INSTRUMENTATION_JUSTIFY_RIGHT, DONT_FORCE, IBS_NONE), std::max(dashes, 4));
  // Dashes and the title "XTE", nothing else.
  const int expected = TextPixels(f34x62_font_def_ptr, "---", 0, 101, Entry(131));
  // The y of 0 is not where the box puts its title. Only the pixel count is used, so any place
  // where the text fits will do.
  const int title = TextPixels(std_16x17_font_def_ptr, "XTE", 4, 0, Entry(131));
  EXPECT_EQ(s.Count(Entry(131), 0, 0, 799, 479), expected + title);
  // Continuous navigation hides cross-track and VMG in the white-text box too.
  PutU32("IPUF", 0);
  PutU32("SNCM", 1);
  PutU32("CCNC", 1);
  s.Fill(kBlank);
  EXPECT_EQ(
      T_INFO_nDrawBlackDigitsInfoBox(s.pBitmap, 0, 94, 0, 97, Id("IXTE"), f34x62_font_def_ptr, std_16x17_font_def_ptr,
                                     f18x32_font_def_ptr, DONT_FORCE, IBS_NONE, INSTRUMENTATION_JUSTIFY_RIGHT, 0),
      std::max(dashes, 4));
}

// In a radar view text without a background changes from entry 131 to the fixed white of entry 35,
// as the depth shows. The "MOBX" item is the exception and stays at 131.
TEST_F(InfoBox, ManOverboardItemsKeepTheNormalColoursInARadarView) {
  PutS32("CVEW", RADAR_VIEW_PRIORITY);
  PutFloat("MOBX", 10.0f, D_FLOAT);
  PutU32("YUDP", U_METRES);
  PutFloat("IDEP", 10.0f, D_DEPTH);
  Draw("MOBX", 156, JUSTIFY_RIGHT, DONT_FORCE, IBS_NONE);
  EXPECT_GT(s.Count(Entry(131), 0, 0, 799, 479), 0);
  EXPECT_EQ(s.Count(Entry(35), 0, 0, 799, 479), 0);
  s.Fill(kBlank);
  Draw("IDEP", 156, JUSTIFY_RIGHT, DONT_FORCE, IBS_NONE);
  EXPECT_GT(s.Count(Entry(35), 0, 0, 799, 479), 0);
  EXPECT_EQ(s.Count(Entry(131), 0, 0, 799, 479), 0);
}

TEST_F(InfoBox, TitleWithTheSmallFontMovesAndRightTextStopsAtTheEdge) {
  POINT pt{10, 20};
  // With this font the title is shifted by 2 to the right and 1 up, and the caller's point is
  // changed to match.
  T_INFO_vDrawInfoBoxTitle(s.pBitmap, &pt, Id("IDEP"), std_11x14_font_def_ptr, 0);
  EXPECT_EQ(pt.x, 12);
  EXPECT_EQ(pt.y, 21);
  EXPECT_EQ(TextPixels(std_11x14_font_def_ptr, "Depth", 12, 21, Entry(131)), s.Count(Entry(131), 0, 0, 799, 479));
  s.Fill(kBlank);
  static const char *text[22] = {"A long text"};
  // The text is to end at x 10 but is wider than that, so its start would be negative. It is drawn
  // from x 0 instead.
  T_INFO_vDrawTextRight(s.pBitmap, 10, 100, &text, std_16x17_font_def_ptr, 0);
  EXPECT_EQ(TextPixels(std_16x17_font_def_ptr, "A long text", 0, 100, Entry(131)), s.Count(Entry(131), 0, 0, 799, 479));
}

TEST_F(InfoBox, SpeedBoxTurnsItsPropellerWhileTheAutopilotNavigates) {
  PutU32("SUSP", U_KNOTS);
  PutFloat("ISPD", 3.0f, D_SPEED);
  PutU32("IPUF", 1);
  PutU32("IPNE", 1);
  PutU32("IPMD", KORVEL_WAKELINE_FWD_MODE);
  PutU32("IPRP", 1);
  PutFloat("IPPT", 2.0f, D_FLOAT);
  const S32 c = static_cast<S32>(G_FONTS_u32GetCoreHeight(std_16x17_font_def_ptr));
  const S32 t = 97 + 94 - 2 - c;
  // The propeller stands 4 pixels under the title, 24 x 24.
  auto propeller = [&] { return s.Count(0x0000, 4, t - 28, 27, t - 5); };
  // Entry 131 is black as well, so text drawn with it would be counted as propeller. The next
  // SetUp loads the normal colours again.
  gCOLOR_pcolColorTable[131] = 0x1111;  // apart from the propeller's black
  Draw("ISPD", 156);
  EXPECT_GT(propeller(), 20);
  T_INFO_vHandleBlinkTimer();  // the next frame, also drawn while the blink is on
  s.Fill(kBlank);
  Draw("ISPD", 156);
  EXPECT_GT(propeller(), 20);
  // Propeller stopped in manual mode with nothing on: no propeller.
  PutU32("IPRP", 0);
  PutU32("IPMD", KORVEL_MANUAL_MODE);
  s.Fill(kBlank);
  Draw("ISPD", 156);
  // Looks at a larger area than before, so a propeller drawn slightly elsewhere would be found
  // too.
  EXPECT_EQ(s.Count(0x0000, 4, t - 40, 40, t - 5), 0);
}

TEST_F(InfoBox, MeasureAddsValueAndUnits) {
  PutU32("YUDP", U_METRES);
  PutFloat("IDEP", 12.3f, D_DEPTH);
  const S32 v = W(f34x62_font_def_ptr, "12.3"), u = W(std_16x17_font_def_ptr, "m");
  // The plain bar adds 1 to the two widths and the bordered style 13, so the border costs 12
  // pixels. A larger minimum such as 500 replaces the sum, but a missing item still measures 0.
  EXPECT_EQ(T_INFO_nMeasureInfoBox(0, Id("IDEP"), f34x62_font_def_ptr, std_16x17_font_def_ptr, IBS_WHITE_BAR, 0),
            v + u + 1);
  EXPECT_EQ(
      T_INFO_nMeasureInfoBox(0, Id("IDEP"), f34x62_font_def_ptr, std_16x17_font_def_ptr, IBS_GRAY_ROUNDED_BORDER, 0),
      v + u + 13);
  EXPECT_EQ(T_INFO_nMeasureInfoBox(500, Id("IDEP"), f34x62_font_def_ptr, std_16x17_font_def_ptr, IBS_WHITE_BAR, 0),
            500);
  EXPECT_EQ(T_INFO_nMeasureInfoBox(500, Id("INON"), f34x62_font_def_ptr, std_16x17_font_def_ptr, IBS_WHITE_BAR, 0), 0);
}

// ---- The waypoint indicator bar ------------------------------------------------------------

class InfoIndicator : public InfoDraw {
 protected:
  POINT at{159, 0};
  static S32 TextWidth(const std::string &t) {
    return static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(t.c_str())));
  }
  // Checks the frame of a bar W wide around content h high at (159, 0).
  void ExpectFrame(S32 W, S32 h) {
    const COLOR f = Entry(131);
    EXPECT_EQ(s.At(159 + W / 2, 8 + h), f);  // top
    EXPECT_EQ(s.At(159 + W / 2, 10 + h), f);
    EXPECT_EQ(s.At(159 + W / 2, 11 + h), kBlank);
    EXPECT_EQ(s.At(159 + W, 5), f);  // right
    EXPECT_EQ(s.At(159 + W + 2, 5), f);
    EXPECT_EQ(s.At(159 + W + 3, 5), kBlank);
    EXPECT_EQ(s.At(156, 5), f);  // left
    EXPECT_EQ(s.At(155, 5), kBlank);
  }
};

// Two ways of having no target: the items do not exist at all, or they exist and say 0.
TEST_F(InfoIndicator, NothingToNavigateToDrawsNothing) {
  T_INFO_vDrawInfoLayer_WaypointIndicatorBar(s.pBitmap, &at);
  EXPECT_EQ(s.DrawnAll(), 0);
  PutU32("INIP", 0);
  PutU32("IPNO", 0);
  PutU32("IPMD", KORVEL_WAKELINE_FWD_MODE);
  T_INFO_vDrawInfoLayer_WaypointIndicatorBar(s.pBitmap, &at);
  EXPECT_EQ(s.DrawnAll(), 0);
}

TEST_F(InfoIndicator, TargetWaypointWithItsIconAndNoAutopilotIcon) {
  PutU32("INIP", 1);
  PutU32("IDWP", 5);
  // The bar is as wide as the icon and the text plus 16 pixels of spacing.
  const S32 W = 16 + 30 + TextWidth("ABCDEFGHIJK");
  T_INFO_vDrawInfoLayer_WaypointIndicatorBar(s.pBitmap, &at);
  EXPECT_EQ(at.x, 159);
  ExpectFrame(W, 20);
  // The waypoint icon at (x + 4, 4), 30 x 20.
  EXPECT_NE(s.At(163, 4), Entry(128));
  // First column to the right of the icon, at half its height, where only the background may show.
  EXPECT_EQ(s.At(163 + 30, 4 + 10), Entry(128));
  // The waypoint's name is cut to 11 characters.
  g_name = "ABCDEFGHIJKLMNOP";
  // The name now has 16 characters but W was computed from 11, so the frame fits only if the name
  // is cut.
  s.Fill(kBlank);
  T_INFO_vDrawInfoLayer_WaypointIndicatorBar(s.pBitmap, &at);
  ExpectFrame(W, 20);
}

TEST_F(InfoIndicator, HoldingPositionShowsTheHoldWaypointWithTheNavigationIcon) {
  g_holdfix = true;
  // The navigation icon and a gap of 4 come first, and everything behind them moves right by L.
  const S32 L = static_cast<S32>(G_ICON_u32GetWidth(&KorvelNav_icon)) + 4;
  const S32 W = L + 16 + 30 + TextWidth("ABCDEFGHIJK");
  T_INFO_vDrawInfoLayer_WaypointIndicatorBar(s.pBitmap, &at);
  ExpectFrame(W, 20);
  // The waypoint icon moved right by L; the navigation icon at (x + 4, 4).
  EXPECT_EQ(s.At(163 + L + 29, 4 + 10), s.At(163 + L, 4 + 10));
  // Pixels that are not blank, less those of the background, leave the pixels of the icon itself.
  EXPECT_GT(s.Drawn(163, 4, 163 + L - 5, 24) - s.Count(Entry(128), 163, 4, 163 + L - 5, 24), 0);
}

TEST_F(InfoIndicator, RecordModeWithHeadingHoldShiftsTheTextAndDrawsTheAutopilotIcon) {
  PutU32("IPMD", KORVEL_RECORD_MODE);
  PutU32("IPAH", 1);
  g_activeStr = "REC";
  // Here L is the bare icon width, without the gap of 4 that the navigation icon gets in the test
  // above.
  const S32 L = static_cast<S32>(G_ICON_u32GetWidth(&Korvel_Autopilot_icon));
  const S32 iw = static_cast<S32>(G_ICON_u32GetWidth(&rec_active_icon));
  // The content is at least 26 high, and a taller record icon raises the whole frame.
  const S32 h = std::max<S32>(26, static_cast<S32>(G_ICON_u32GetHeight(&rec_active_icon)));
  const S32 W = L + 16 + iw + TextWidth("REC");
  T_INFO_vDrawInfoLayer_WaypointIndicatorBar(s.pBitmap, &at);
  ExpectFrame(W, h);
  // The heading-hold icon at the bar's left edge, the record icon after L + 4.
  EXPECT_GT(s.Drawn(159, 0, 159 + L - 1, 17) - s.Count(Entry(128), 159, 0, 159 + L - 1, 17), 0);
}

TEST_F(InfoIndicator, WeatherViewsRaiseTheBarBy26) {
  PutS32("CVEW", XMWEATHER_VIEW_PRIORITY);
  PutU32("INIP", 1);
  T_INFO_vDrawInfoLayer_WaypointIndicatorBar(s.pBitmap, &at);
  EXPECT_EQ(s.At(170, 5), Entry(128));  // the background reaches below the raised frame
  EXPECT_EQ(s.At(156, 5), kBlank);
  // Without the shift the bottom frame would lie at y -3 to -1, off the screen. Raised by 26 it is
  // at 23 to 25, and the left side shows at y 27 and no longer at y 5.
  EXPECT_EQ(s.At(156, 27), Entry(131));
  EXPECT_EQ(s.At(170, 24), Entry(131));  // the bottom frame at y = 23..25
}

}  // namespace
