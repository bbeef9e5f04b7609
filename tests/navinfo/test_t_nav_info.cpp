// The cursor information page: how lines are stored and wrapped, the full
// page, scrolling and the keys, closing (every owned line given back), an
// AIS vessel's lines, and the day graph's scale, zero line, marker and
// labels from given series.
#include <dirent.h>
#include <strings.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "LSVC/l_mem.h"
#include "LSVC/l_path.h"
#include "imagery/iit_toolkit.h"
#include "info_screen.h"
#include "database/u_convert.h"
#include "gfx_assets/g_fonts.h"
#include "key_message.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo_test.h"
#include "t_nav_info_private.h"
#include "test_surface.h"

using namespace navinfotest;
using testsupport::Key;

namespace {

// Free blocks of the partition that holds the page's lines.
int FreeLineBlocks() {
  // Counts by taking blocks until the partition gives none and then returning them all, so the
  // partition is left as it was. The result is only exact while nothing else allocates from it.
  const MAP map = H_MEMORY_mapFindPart(NAV_INFO_LINE_BLOCK);
  std::vector<void *> taken;
  while (void *p = L_MEM_Allocate(map)) taken.push_back(p);
  for (void *p : taken) L_MEM_Free(map, p);
  return static_cast<int>(taken.size());
}

// Copies the page's lines as they are stored, one entry for each segment; a slot without text
// becomes an empty string, so the indexes still match those of s_Info.
std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (U32 i = 0; i < s_Info.nCount; ++i) out.emplace_back(s_Info.sLine[i] != nullptr ? s_Info.sLine[i] : "");
  return out;
}

// The lines with each wrapped text joined again (its later segments are one
// indent further in).
std::vector<std::string> Rows() {
  std::vector<std::string> out;
  U32 rowIndent = 0;
  for (U32 i = 0; i < s_Info.nCount; ++i) {
    const std::string line = s_Info.sLine[i] != nullptr ? s_Info.sLine[i] : "";
    // rowIndent is the indent of the row's first segment and stays put while segments are added,
    // so a third or fourth one is joined too. A row of its own must therefore not be indented
    // further than the row before it, or it is taken for a continuation.
    if (i > 0 && s_Info.nIndent[i] > rowIndent && !out.empty()) {
      out.back() += line;
    } else {
      out.push_back(line);
      rowIndent = s_Info.nIndent[i];
    }
  }
  return out;
}

// Pixel width in the 16x17 font, the measure these tests hold against the page's line width.
// Characters have different widths, so a count of them would not do.
S32 Width(const std::string &s) {
  return static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(s.c_str())));
}

// Each test begins with an open, empty page without a photo. The tests look into s_Info directly,
// because the page has no other way to show its stored lines.
class NavInfoPage : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    U_CONVERT_vInitialiseConversionUtility();
    T_NAV_INFO_vSetup(FALSE, TRUE);
    Drain();
  }
  void TearDown() override {
    // Closing the page gives its line blocks back before the base class ends, so that a later test
    // counting free blocks is not short of them.
    T_NAV_INFO_vReset(0);
    DialogTest::TearDown();
  }
  // Returns whether the page took the key, which is also true for a key it refuses with the bad
  // click. A count above 1 makes the press a repeat.
  static bool Press(CURSOR_POSITION c, U32 count = 1) {
    MSG_KEY_CHANGE k = Key(KEY_BIT_CURSOR, c, count);
    return T_NAV_INFO_bHandleKeys(&k) != FALSE;
  }
};

}  // namespace

TEST_F(NavInfoPage, LinesAreStoredCutAndWrapped) {
  // One character more than a line can hold, yet narrow enough in pixels, as the assertion after
  // it makes sure. This separates the limit on characters from the limit on width.
  const std::string narrow(43, 'i');
  ASSERT_LT(Width(narrow), NAV_INFO_LINE_WIDTH);
  const std::string wide = "The harbour master answers on channel twelve from dawn until dusk every day";
  ASSERT_GT(Width(wide), NAV_INFO_LINE_WIDTH);
  const std::string word(60, 'W');  // one word wider than the whole line
  const struct {
    const char *name;
    std::string text;
    S32 indent;
  } cases[] = {{"narrow", narrow, 0}, {"wide", wide, 0}, {"wide indented", wide, 1}, {"one long word", word, 0}};
  for (const auto &c : cases) {
    // Opening again drops the lines of the previous case, so the indexes start at 0 each time.
    T_NAV_INFO_vSetup(FALSE, TRUE);
    ASSERT_TRUE(T_NAV_INFO_bAddLine(c.text.c_str(), FALSE, c.indent)) << c.name;
    const std::vector<std::string> lines = Lines();
    std::string joined;
    for (U32 i = 0; i < lines.size(); ++i) {
      joined += lines[i];
      // Only the first segment has the indent asked for, later ones are one further in. That
      // offset is how a continuation is told from a new row.
      EXPECT_EQ(s_Info.nIndent[i], static_cast<U32>(c.indent) + (i > 0 ? 1u : 0u)) << c.name << " line " << i;
      // The indent takes its share of the width: text and indent together must end by pixel 355,
      // so an indented text has less room for each segment.
      EXPECT_LE(Width(lines[i]) + NAV_INFO_INDENT_STEP * static_cast<S32>(s_Info.nIndent[i]), 355)
          << c.name << ": " << lines[i];
      EXPECT_LE(lines[i].size(), NAV_INFO_LINE_CHARS) << c.name;
    }
    if (c.text == narrow) {
      // The 43rd character is cut off and not wrapped, because only a text that is too wide is
      // split.
      EXPECT_EQ(lines, std::vector<std::string>{std::string(42, 'i')});
    } else {
      EXPECT_GE(lines.size(), 2u) << c.name;
      EXPECT_LT(lines.size(), 10u) << c.name << ": a word too wide must not fill the page";
      // Wrapping loses nothing: the segments put together give the text again, which needs the
      // blank at a break to be kept.
      EXPECT_EQ(joined, c.text) << c.name;
    }
    if (c.text == wide) {
      EXPECT_EQ(lines[1].rfind("until", 0), std::string::npos) << "segments hold whole words";
      EXPECT_EQ(lines[0].back(), ' ') << "a segment keeps the blank after its last word";
    }
  }
}

TEST_F(NavInfoPage, AFullPageRefusesTheNextLineAndFreesItsBlock) {
  for (U32 i = 0; i < NAV_INFO_MAX_LINES; ++i) ASSERT_TRUE(T_NAV_INFO_bAddLine("line", FALSE, 0)) << i;
  const int before = FreeLineBlocks();
  // This block comes from the partition of the page's lines, as a block handed over with TRUE
  // must: the page will free it there. With FALSE the text stays the caller's and the page makes
  // its own copy.
  auto *pBlock = static_cast<char *>(H_MEMORY_pvMalloc(NAV_INFO_LINE_BLOCK));
  std::strcpy(pBlock, "one more");
  EXPECT_EQ(FreeLineBlocks(), before - 1);
  // Ownership passes with the call even when the line is refused, so a caller must not free or use
  // the block after a FALSE.
  EXPECT_FALSE(T_NAV_INFO_bAddLine(pBlock, TRUE, 0));
  EXPECT_EQ(FreeLineBlocks(), before) << "the refused line's block is freed";
  EXPECT_EQ(s_Info.nCount, NAV_INFO_MAX_LINES);
  // A closed page refuses too.
  T_NAV_INFO_vReset(0);
  // The refusal here comes from the page being closed, not from its size: the reset has emptied
  // it.
  EXPECT_FALSE(T_NAV_INFO_bAddLine("late", FALSE, 0));
}

TEST_F(NavInfoPage, ScrollsWithinItsLinesAndStepsTheGraphDayOnly) {
  for (int i = 0; i < 12; ++i) T_NAV_INFO_bAddLine(("line " + std::to_string(i)).c_str(), FALSE, 0);
  // Without a graph 9 lines show: down stops at nTop 3.
  for (int i = 0; i < 5; ++i) {
    ClearSemas();
    EXPECT_TRUE(Press(CURSOR_SOUTH));
    // The last top line is 12 - 9 = 3, so three presses scroll and the fourth and fifth are
    // refused.
    EXPECT_EQ(Signalled(SEMA_KEYCLICK_BAD), i >= 3) << i;
  }
  EXPECT_EQ(s_Info.nTop, 3u);
  // With a graph 5 lines show: down goes on to 7.
  s_Info.bGraphPresent = TRUE;
  for (int i = 0; i < 6; ++i) Press(CURSOR_SOUTH);
  // From 3 the limit is now 12 - 5 = 7: four of the six presses scroll and the last two leave nTop
  // as it is.
  EXPECT_EQ(s_Info.nTop, 7u);
  s_Info.bGraphPresent = FALSE;
  // A held key clicks on its first press only.
  ClearSemas();
  EXPECT_TRUE(Press(CURSOR_NORTH, 2));
  EXPECT_FALSE(Signalled(SEMA_KEYCLICK_GOOD));
  // The repeat made no sound but still scrolled from 7 to 6. That nTop is beyond the limit of 3
  // without a graph does not stop a step up.
  EXPECT_EQ(s_Info.nTop, 6u);
  // East without a graph: refused, nothing changes.
  ClearSemas();
  const S32 date = s_Info.nGraphDate;
  EXPECT_TRUE(Press(CURSOR_EAST));
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_EQ(s_Info.nTop, 6u);
  EXPECT_EQ(s_Info.nGraphDate, date);
  // Diagonals are refused; other keys go on.
  ClearSemas();
  EXPECT_TRUE(Press(CURSOR_NORTH_EAST));
  // A diagonal counts as handled although it does nothing, so it does not go on to another
  // receiver, unlike the zoom key below.
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  MSG_KEY_CHANGE zoom = Key(KEY_BIT_ZOOM_IN);
  EXPECT_FALSE(T_NAV_INFO_bHandleKeys(&zoom));
}

TEST_F(NavInfoPage, ExitAndAReopeningFreeEveryOwnedLine) {
  // The page opened by SetUp() is closed first, so the count taken next is that of a partition
  // without any line of the page.
  T_NAV_INFO_vReset(0);
  Drain();
  const int free0 = FreeLineBlocks();
  for (const U32 key : {KEY_BIT_EXIT, KEY_BIT_INFO}) {
    T_NAV_INFO_vSetup(FALSE, TRUE);
    Drain();
    for (int i = 0; i < 20; ++i) T_NAV_INFO_bAddLine("a line of the page", FALSE, 0);
    // The texts were passed with FALSE and still cost 20 blocks: each line is a copy in a block of
    // the page's own.
    EXPECT_EQ(FreeLineBlocks(), free0 - 20);
    ClearSemas();
    MSG_KEY_CHANGE k = Key(key);
    EXPECT_TRUE(T_NAV_INFO_bHandleKeys(&k));
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
    EXPECT_FALSE(s_Info.bActive);
    std::vector<U32> released;
    // The first handler ignores registrations; the second collects what is released. The exact
    // comparison demands one release with the whole mask, so a key left behind or released twice
    // shows up.
    testsupport::TakeKeyRequests([](const MSG_REGISTER_FOR_KEYS &) {},
                                 [&](const MSG_UNREGISTER_FOR_KEYS &u) { released.push_back(u.keys); });
    EXPECT_EQ(released, std::vector<U32>{0xFFFE});
    Drain();
    EXPECT_EQ(FreeLineBlocks(), free0) << key;
    EXPECT_FALSE(T_NAV_INFO_bHandleKeys(&k)) << "a closed page takes no key";
  }
  // Opening a page that is still open gives its lines back first.
  T_NAV_INFO_vSetup(FALSE, TRUE);
  for (int i = 0; i < 20; ++i) T_NAV_INFO_bAddLine("a line of the page", FALSE, 0);
  // The second opening comes without a close in between. If it only set the count to 0, the 20
  // blocks would be lost for good, which the free count would show.
  T_NAV_INFO_vSetup(FALSE, TRUE);
  Drain();
  EXPECT_EQ(FreeLineBlocks(), free0);
  EXPECT_EQ(s_Info.nCount, 0u);
}

TEST_F(NavInfoPage, AVesselGivesItsTwentyLines) {
  ais_DeviceInfo target{};
  aisTargetINFO &t = target.aisInfo;
  // A field is shown only when its flag is set, so all are set first and the second half of the
  // test clears three of them.
  std::fill(std::begin(t.validityFlag), std::end(t.validityFlag), TRUE);
  std::strcpy(t.Name, "SEA WITCH");
  t.MMSI = 366123456;
  t.ShipType = 30;
  t.ShipDimension = {20, 5, 3, 4};
  t.Sog = 7.5;
  t.Cog = 181.0;
  t.Latitude = 34.2;
  t.Longitude = -77.6;
  t.PosAccuracy = LOWER_TEN_METERS;
  t.Rot = {2.5, TRUE};
  t.TrueHeading = 180;
  t.NavStatus = ENGAGED_IN_FISHING;
  t.TCPA = 12.0;
  t.IMO = 9123456;
  std::strcpy(t.CallSign, "WDC1234");
  std::strcpy(t.Destination, "WILMINGTON");
  t.Draught = 2.5;
  t.LastMsg = 5;
  t.TimeStamp_UTCsec = 42;
  // 1781395200 is a whole number of days, so what is added to it is the time of day. The 17
  // seconds differ from the target's 42 so that the last line shows which of the two was used.
  target.ReceiveLastTime = 1781395200 + 12 * 3600 + 30 * 60 + 17;  // 2026-06-14 12:30:17 UTC
  H_DATABASE_bUpdateEverythingU32(FCID("SITF"), F_24HOUR, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_NAV_INFO_vFillVessel(&target);
  std::vector<std::string> lines = Rows();
  ASSERT_EQ(lines.size(), 26u);  // 20 rows, the dimension's four and the position's two
  EXPECT_EQ(lines[0], "Target Information: ");
  EXPECT_EQ(lines[1], "Name: SEA WITCH");
  EXPECT_EQ(lines[3], "Ship Dimension / vessel length: ");
  EXPECT_EQ(lines[4], " Bow 20");
  EXPECT_EQ(lines[7], " Starboard 4");
  // Six decimals, as printf's plain %f writes a number.
  EXPECT_EQ(lines[8], "Speed: 7.500000");
  EXPECT_EQ(lines[10], "Position: ");
  // rfind() with position 0 looks at the start only, so this checks how the line begins and leaves
  // the digits, which depend on the position format, open.
  EXPECT_EQ(lines[11].rfind(" Latitude: N", 0), 0u) << lines[11];
  EXPECT_EQ(lines[13], "MMSI: 366123456");
  EXPECT_EQ(lines[14], "Position Accuracy: Lower than 10 meters");
  // 0xC2 0xBA is the ordinal sign in UTF-8, two bytes for one character. The TRUE in Rot gives
  // "Right".
  EXPECT_EQ(lines[15], "Rotation:   2.50\xC2\xBA Right");
  EXPECT_EQ(lines[17], "Navigation Status: Engaged in fishing");
  EXPECT_EQ(lines[19], "IMO: 9123456");
  EXPECT_EQ(lines[21], "Call Sign: WDC1234");
  EXPECT_EQ(lines[25], "Time Stamp: 12:30:42") << "the reception minute with the target's second";
  EXPECT_EQ(std::string(T_NAV_INFO_pcText(s_Info.psTitle, 0)), "Target Information");

  // Values without their validity flags show "---"; statuses 0 to 7 by text, others "---".
  const struct {
    U32 status;
    const char *text;
  } statuses[] = {{0, "Under way using engine"}, {1, "At anchor"}, {5, "Moored"}, {7, "Engaged in fishing"},
                  {8, "---"},                     {15, "---"}};
  for (const auto &s : statuses) {
    T_NAV_INFO_vSetup(FALSE, TRUE);
    t.NavStatus = static_cast<enNavStatus>(s.status);
    // The same target is used in each round, so the three flags stay cleared from the first one
    // on.
    t.validityFlag[SHIPDIM_FLAG_INDEX] = FALSE;
    t.validityFlag[SOG_FLAG_INDEX] = FALSE;
    t.validityFlag[NAME_FLAG_INDEX] = FALSE;
    T_NAV_INFO_vFillVessel(&target);
    lines = Rows();
    // An invalid dimension takes one row and drops the four under it: 26 - 4 = 22. All rows after
    // it move up by four, so the navigation status goes from 17 to 13.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[1], "Name: ---");
    EXPECT_EQ(lines[3], "Ship Dimension / vessel length: ---");
    EXPECT_EQ(lines[4], "Speed: ---");
    EXPECT_EQ(lines[13], std::string("Navigation Status: ") + s.text) << s.status;
  }
}

namespace {

// Five different values, so that the colour of a pixel tells which part of the graph drew it.
constexpr COLOR kBack = 0x0001, kMarker = 0x0002, kFrame = 0x0003, kText = 0x0004, kCurve = 0x0005;

class NavInfoGraph : public NavInfoPage {
 protected:
  void SetUp() override {
    NavInfoPage::SetUp();
    const COLOR info[] = {kBack, kMarker, kFrame, kText};
    // Fills four neighbouring entries starting at the background, so the order of the array has to
    // match that of the colour table: background, marker, frame, text. The curve's entry 106 lies
    // elsewhere and is set by itself.
    COLOR_vSetColorTableSection(INFO_COLOR_BACKGROUND, 4, info);
    COLOR_vSetColorTableSection(106, 1, &kCurve);
    // Axis labels carry the user's units, so these are fixed here for the label texts the tests
    // expect.
    H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), U_METRES, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("SUSP"), U_KNOTS, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("SUHD"), U_DEG_TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  }
  // A row of the plot in the frame's colour, but for what the curve and marker cross.
  static bool RowIsFrame(const Surface &s, S32 y) {
    int n = 0;
    for (S32 x = 68; x <= 452; ++x) n += s.At(x, y) == kFrame;
    // The row has 385 pixels from 68 to 452. Asking for more than 300 leaves room for the curve
    // and the marker, while a few stray frame pixels do not pass.
    return n > 300;
  }
  // The text drawn in the graph's font at x, y is there in the text colour.
  static bool TextAt(const Surface &s, S32 x, S32 y, const std::string &text) {
    // Draws the text alone on an empty surface of the same size and uses it as a mask: each of its
    // pixels must be in the text colour in the graph too. Other text in the graph does no harm.
    Surface t(NAV_INFO_GRAPH_WIDTH, NAV_INFO_GRAPH_HEIGHT, kBack);
    POINT p{x, y};
    G_STRING_vPut(&t.bm, kText, &p, std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(text.c_str()));
    int n = 0;
    for (S32 yy = 0; yy < NAV_INFO_GRAPH_HEIGHT; ++yy)
      for (S32 xx = 0; xx < NAV_INFO_GRAPH_WIDTH; ++xx)
        if (t.At(xx, yy) == kText) {
          if (s.At(xx, yy) != kText) return false;
          ++n;
        }
    // A text that drew no pixel at all would match anything, so it counts as not found.
    return n > 0;
  }
  static S32 FontWidth(const std::string &text) {
    return static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(text.c_str())));
  }
};

// The cosine runs twice over the 100 samples. It is at `high` for samples 0 and 50 and at `low`
// for 25 and 75, so both ends given are really reached and the scale can be worked out from them.
std::array<TIDE, 100> TideDay(double low, double high) {
  std::array<TIDE, 100> t{};
  for (int i = 0; i < 100; ++i)
    t[static_cast<size_t>(i)].Intensity =
        static_cast<FLOAT>(low + (high - low) * (0.5 + 0.5 * std::cos(2 * M_PI * i / 50.0)));
  return t;
}

}  // namespace

TEST_F(NavInfoGraph, TideScaleZeroLineAndLabels) {
  // y grows upwards, and the plot is 120 high from 17 to 137. The range is widened to whole
  // metres: -0.4 to 1.2 becomes -1 to 2, and 0 then lies a third of the way up, at 17 + 120 / 3 =
  // 57. For -2.2 to -0.7 it becomes -3 to 0, with 0 at the top, 137.
  const struct {
    double low, high;
    S32 zero;
    const char *minLabel, *maxLabel;
  } cases[] = {{-0.4, 1.2, 57, "-1m", "2m"}, {0.3, 2.6, 77, "0m", "3m"}, {-2.2, -0.7, 17 + 120 * 3 / 3, "-3m", "0m"}};
  for (const auto &c : cases) {
    Surface s(NAV_INFO_GRAPH_WIDTH, NAV_INFO_GRAPH_HEIGHT, kBack);
    auto day = TideDay(c.low, c.high);
    T_NAV_INFO_vDrawTidePanel(&s.bm, day.data(), FALSE, T_NAV_INFO_nMarkerX(0, 12 * 3600));
    EXPECT_TRUE(RowIsFrame(s, c.zero)) << c.low << ".." << c.high;
    // Height labels end at the plot's left edge, x 68, so where they start depends on the width of
    // the text.
    EXPECT_TRUE(TextAt(s, 68 - FontWidth(c.minLabel), 17, c.minLabel)) << c.minLabel;
    EXPECT_TRUE(TextAt(s, 68 - FontWidth(c.maxLabel), 124, c.maxLabel)) << c.maxLabel;
    // The marker at 12:00 local.
    for (S32 y = 18; y <= 136; y += 17) EXPECT_EQ(s.At(260, y), kMarker) << y;
    EXPECT_TRUE(TextAt(s, 68, 2, "0:00"));
    // The label at noon is centred on its column, while those at the two ends of the day are kept
    // inside the plot.
    EXPECT_TRUE(TextAt(s, 260 - FontWidth("12:00") / 2, 2, "12:00"));
    EXPECT_TRUE(TextAt(s, 454 - FontWidth("0:00"), 2, "0:00"));
  }
  // 12-hour labels.
  Surface s(NAV_INFO_GRAPH_WIDTH, NAV_INFO_GRAPH_HEIGHT, kBack);
  // The marker is put at x 68, the start of the day, where it is out of the way of the noon label.
  auto day = TideDay(-0.4, 1.2);
  T_NAV_INFO_vDrawTidePanel(&s.bm, day.data(), TRUE, 68);
  EXPECT_TRUE(TextAt(s, 68, 2, "12AM"));
  EXPECT_TRUE(TextAt(s, 260 - FontWidth("12PM") / 2, 2, "12PM"));
}

TEST_F(NavInfoGraph, AFlatDayLiesOnTheZeroLine) {
  Surface s(NAV_INFO_GRAPH_WIDTH, NAV_INFO_GRAPH_HEIGHT, kBack);
  // A series of equal values has no span to divide by, so it needs a height of its own: the curve
  // is expected halfway between 17 and 137, at 77.
  std::array<TIDE, 100> flat{};
  flat[3].Intensity = 250.0f;  // out of range: drawn as 0
  T_NAV_INFO_vDrawTidePanel(&s.bm, flat.data(), FALSE, 68);
  const Extent curve = s.Bounds(kCurve);
  EXPECT_EQ(curve.bottom, 77);
  EXPECT_EQ(curve.top, 77);
  std::array<CURRENT, 100> still{};
  Surface c(NAV_INFO_GRAPH_WIDTH, NAV_INFO_GRAPH_HEIGHT, kBack);
  T_NAV_INFO_vDrawCurrentPanels(&c.bm, still.data(), FALSE, 68);
  // Both current curves use the same colour, so the rows are limited to 70 to 179, the speed
  // panel. Its zero is at 82.
  EXPECT_EQ(c.Bounds(kCurve, 70, 179).bottom, 82);
  EXPECT_EQ(c.Bounds(kCurve, 70, 179).top, 82);
}

TEST_F(NavInfoGraph, CurrentDirectionsOutOfRangeAndSlackRepeatThePreviousHeight) {
  std::array<CURRENT, 100> day{};
  for (int i = 0; i < 100; ++i) day[static_cast<size_t>(i)] = CURRENT{4, 0, 180.0f, 2.0f};
  // Ten samples with an impossible direction, in the middle of a steady day, so that there are
  // good heights before and after them.
  for (int i = 40; i < 50; ++i) day[static_cast<size_t>(i)] = CURRENT{4, 0, 400.0f, 1.0f};
  Surface s(NAV_INFO_GRAPH_WIDTH, NAV_INFO_GRAPH_HEIGHT, kBack);
  T_NAV_INFO_vDrawCurrentPanels(&s.bm, day.data(), FALSE, T_NAV_INFO_nMarkerX(0, 6 * 3600));
  // The drawing corrects the caller's array in place, so the series passed in is changed
  // afterwards and is no longer what was read.
  EXPECT_EQ(day[45].Intensity, 0.0f) << "direction 400: speed 0";
  EXPECT_EQ(day[45].Direction, 0.0f);
  // The direction curve stays at 180 degrees' height: 1 + 30.
  const Extent dir = s.Bounds(kCurve, 0, 62);
  // Top and bottom are the same row, so the curve has no dip: the corrected samples have direction
  // 0, but their height is taken from the sample before.
  EXPECT_EQ(dir.bottom, 31);
  EXPECT_EQ(dir.top, 31);
  // The speed curve drops to 0 there: nMax 2, 0 at y 82, 2 knots at 142.
  EXPECT_EQ(s.At(68 + 4 * 45, 82), kCurve);
  // Samples are 4 pixels apart, so number 10 is at 68 + 40 = 108. The scale's 2 knots take the
  // full 60 rows above 82.
  EXPECT_EQ(s.At(68 + 4 * 10, 142), kCurve);
  const std::string top = std::string("359") + H_DATABASE_pcUnitsString(U_DEG_TRUE, 0);
  EXPECT_TRUE(TextAt(s, 68 - FontWidth(top), 48, top)) << top;
  // 06:00 is at 68 + 6 * 16 = 164. The rows are taken from both panels, since one marker crosses
  // the speed and the direction plot.
  for (S32 y : {83, 141, 2, 60}) EXPECT_EQ(s.At(164, y), kMarker) << y;
}

TEST_F(NavInfoGraph, MarkerFollowsTheStationsLocalTime) {
  // 12:00 local at a station 7 hours behind UTC is 19:00 UTC.
  EXPECT_EQ(T_NAV_INFO_nMarkerX(-7 * 3600, 1781395200 + 19 * 3600), 260);
  EXPECT_EQ(T_NAV_INFO_nMarkerX(0, 1781395200 + 18 * 3600), 356);
  // The last second of the day is still inside the plot, whose right edge is at 452, and does not
  // go round to the left.
  EXPECT_EQ(T_NAV_INFO_nMarkerX(0, 1781395200 + 24 * 3600 - 1), 450);
}

TEST_F(NavInfoPage, AStationAlreadyOnThePageIsNotAddedAgain) {
  const std::string port = "PORT: Harbour of the Northern Breakwater and the Old Fish Market";
  // Stored in segments, so a comparison with single lines would never find this text again.
  ASSERT_TRUE(T_NAV_INFO_bAddLine(port.c_str(), FALSE, 0));
  ASSERT_GE(s_Info.nCount, 2u) << "the name wraps";
  T_NAV_INFO_bAddLine("  Latitude: N 34 12.000'", FALSE, 1);
  EXPECT_TRUE(T_NAV_INFO_bPageHolds(port.c_str())) << "a wrapped line with its continuation";
  EXPECT_TRUE(T_NAV_INFO_bPageHolds("  Latitude: N 34 12.000'"));
  // The page's text begins with these words, but only a whole text counts as present. Otherwise a
  // station could be left out because of another with a longer name.
  EXPECT_FALSE(T_NAV_INFO_bPageHolds("PORT: Harbour of the Northern Breakwater"));
  EXPECT_FALSE(T_NAV_INFO_bPageHolds("PORT: Carrow"));
}

TEST_F(NavInfoPage, EventLinesInTheUsersUnits) {
  H_DATABASE_bUpdateEverythingU32(FCID("SITF"), F_12HOUR, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), U_FEET, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SUSP"), U_KNOTS, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SUHD"), U_DEG_MAGNETIC, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  // The magnetic variation, used for the headings below because they are set to magnetic.
  H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), 10.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  const std::string feet = H_DATABASE_pcUnitsString(U_FEET, 0);
  const std::string knots = H_DATABASE_pcUnitsString(U_KNOTS, 0);
  const std::string magnetic = H_DATABASE_pcUnitsString(U_DEG_MAGNETIC, 0);
  char line[200], head[40];
  // Heights from metres into feet; the time of day is the event's.
  const TIDE high{0, 103000, 1.0f};
  T_NAV_INFO_vTideEventText(&high, 0, 0, line, sizeof line);
  EXPECT_EQ(std::string(line), "High Tide: 10:30 AM 3.28" + feet);
  // An event kind without a text of its own is still listed, as "Unknown" with its time and
  // height.
  const TIDE other{9, 10000, -0.5f};
  T_NAV_INFO_vTideEventText(&other, 0, 0, line, sizeof line);
  EXPECT_EQ(std::string(line), "Unknown: 1:00 AM -1.64" + feet);
  // Direction 5 with headings magnetic and a variation of 10: 355.
  const CURRENT flood{0, 134500, 5.0f, 1.5f};
  T_NAV_INFO_vCurrentEventText(&flood, 0, 0, head, sizeof head, line, sizeof line);
  EXPECT_EQ(std::string(head), "Max Flood:");
  EXPECT_EQ(std::string(line), "1:45 PM 1.50" + knots + " 355" + magnetic);
  // Slack: the time alone.
  const CURRENT slack{2, 170000, 0.0f, 0.0f};
  T_NAV_INFO_vCurrentEventText(&slack, 0, 0, head, sizeof head, line, sizeof line);
  EXPECT_EQ(std::string(head), "Slack Before Flood:");
  EXPECT_EQ(std::string(line), "5:00 PM");
}

TEST_F(NavInfoPage, ALakeInsideLandTakesTheLandsLineAndKnownTextsAreSkipped) {
  // Carries the state from call to call: which line is the first land's and may still be replaced.
  // One string has to be used for all objects of a page.
  std::string land;
  const struct {
    UCHAR cls;
    const char *text;
    bool accepted;
  } steps[] = {{74, "Land area", true},         {42, "Depth area 5 m to 10 m", true},
               {42, "Depth area 5 m to 10 m", true},  // already on the page: skipped
               {74, "Another land area", true},       // not the first land: an ordinary text
               {70, "Lake Wendell", true},            // replaces the first land's line
               {70, "Lake Moss", false}};             // no land line left to replace: the conversion ends
  for (const auto &s : steps)
    EXPECT_EQ(T_NAV_INFO_bAddObjectText(s.cls, s.text, &land) != FALSE, s.accepted) << s.text;
  // The lake stands where the land was, so the order of the other lines does not change. The
  // skipped text had returned TRUE, which means "go on" and not "added".
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Lake Wendell", "Depth area 5 m to 10 m", "Another land area"}));
}

TEST_F(NavInfoPage, EastAndWestStepTheGraphByADay) {
  const struct {
    CURSOR_POSITION key;
    S32 step;
  } steps[] = {{CURSOR_EAST, 86400}, {CURSOR_WEST, -86400}};
  for (const auto &s : steps) {
    s_Info.bGraphPresent = TRUE;  // a graph whose station cannot be drawn again
    s_Info.nGraphDate = 1213461000;
    ClearSemas();
    EXPECT_TRUE(Press(s.key));
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
    // The date moves before the redraw is tried and stays moved when that fails.
    EXPECT_EQ(s_Info.nGraphDate, 1213461000 + s.step);
    EXPECT_FALSE(s_Info.bGraphPresent) << "a redraw that fails takes the graph away";
    // The flag has to be cleared on the failing path as well, or the page would go on as if data
    // were still being fetched.
    EXPECT_FALSE(s_Info.bRetrievingData);
  }
}

TEST_F(NavInfoPage, TheCursorWaypointGivesItsNameDepthCreationAndKind) {
  T_NAV_vInitTracksWaypointsRoutes();
  H_DATABASE_bUpdateEverythingU32(FCID("SITF"), F_12HOUR, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), U_FEET, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  const std::string feet = H_DATABASE_pcUnitsString(U_FEET, 0);
  const struct {
    U8 status;
    U16 depth;
    const char *name;
    // The start of each expected line. A depth of 0 gives no depth line, and only a temporary
    // waypoint gets a line for its kind.
    std::vector<std::string> lines;
  } cases[] = {
      // A name filling its 12 characters has no terminator; 3.05 m is 10.0 ft.
      {WAYPOINT_STATUS_WAYPOINT, 305, "NORTH LEDGE1", {"Waypoint: NORTH LEDGE1", "Depth: 10.0" + feet, "Created"}},
      {WAYPOINT_STATUS_TEMPORARY, 0, "TMP", {"Waypoint: TMP", "Created", "Temporary"}},
  };
  for (const auto &c : cases) {
    T_NAV_INFO_vSetup(FALSE, TRUE);
    WAYPOINT w{};
    w.u8Status = c.status;
    w.u16Depth = c.depth;
    w.u32DateTime = 1781395200 + 10 * 3600 + 30 * 60;  // 10:30 in the morning, UTC
    w.pt = {-9000000, 5000000};
    // Copies without a terminator. The shorter name ends at the zeros of the struct, while the
    // 12-character one fills the field, so the page has to stop at the field's size by itself.
    std::memcpy(w.sName, c.name, std::strlen(c.name));
    const U16 id = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    ASSERT_NE(id, NAV_NO_ITEM);
    // The page learns of the waypoint under the cursor only through this database entry, so it is
    // set before the call.
    H_DATABASE_bUpdateEverythingU32(FCID("ICWP"), id, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_NAV_INFO_vAddCursorWaypoint();
    ASSERT_EQ(s_Info.nCount, c.lines.size()) << c.name;
    for (U32 i = 0; i < s_Info.nCount; ++i) {
      const std::string line = s_Info.sLine[i];
      // Only the beginning is compared, because the creation line goes on with a date whose format
      // is not set here. Its time is looked for separately.
      EXPECT_EQ(line.substr(0, c.lines[i].size()), c.lines[i]);
      EXPECT_EQ(s_Info.nIndent[i], i == 0 ? 0u : 1u) << line;
      if (c.lines[i] == "Created") {
        EXPECT_NE(line.find(" 10:30 AM"), std::string::npos) << line;
      }
    }
  }
  // No cursor waypoint: no line.
  T_NAV_INFO_vSetup(FALSE, TRUE);
  // The entry still holds the last case's waypoint, which is still in the table, so it has to be
  // overwritten for the page to find none.
  H_DATABASE_bUpdateEverythingU32(FCID("ICWP"), NAV_NO_ITEM, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_NAV_INFO_vAddCursorWaypoint();
  EXPECT_EQ(s_Info.nCount, 0u);
  T_NAV_vInitTracksWaypointsRoutes();
}

namespace {

ATTRIBUTEINFO2 EnumValue(UCHAR v) {
  ATTRIBUTEINFO2 a{};
  a.ucAttributeType = CH2_ATTR_ENUM;
  a.uAttributeValue.ucEnum = v;
  return a;
}
// The values go into the fixed array of the attribute without a check, so the list must fit it.
// The count says how many entries are valid.
ATTRIBUTEINFO2 ListValue(std::vector<UCHAR> v) {
  ATTRIBUTEINFO2 a{};
  a.ucAttributeType = CH2_ATTR_LIST;
  a.uAttributeValue.sList.iNoInList = static_cast<SINT>(v.size());
  std::copy(v.begin(), v.end(), a.uAttributeValue.sList.ucAttributeListValue);
  return a;
}
ATTRIBUTEINFO2 StringValue(const std::string &s) {
  ATTRIBUTEINFO2 a{};
  a.ucAttributeType = CH2_ATTR_STRING;
  // The length is the only mark of where the text ends, so a reader must go by it.
  a.uAttributeValue.sString.iNoOfCharsInString = static_cast<SINT>(s.size());
  std::memcpy(a.uAttributeValue.sString.cString, s.data(), s.size());  // no terminator
  return a;
}

}  // namespace

TEST_F(NavInfoPage, GuideObjectsBecomeTheirLines) {
  // A kind that the line texts do not handle, without a value. It shows that the line is still
  // built around it, from "email: " alone.
  ATTRIBUTEINFO2 real{};
  real.ucAttributeType = CH2_ATTR_REAL;
  const struct {
    const char *what;
    // Keyed by attribute code, so the map's order is that of the codes. The expected lines come in
    // another order, which shows that the layout decides and not the order of the data.
    std::map<U16, ATTRIBUTEINFO2> attributes;
    std::vector<std::string> lines;
  } cases[] = {
      {"category and two sub-categories, '&' in an enumerated text",
       {{204, EnumValue(31)}, {205, ListValue({3, 5})}},
       {"-Hotels and motels-", "--On the pier, Near--"}},
      {"address lines in line order, the city line from three attributes",
       {{221, StringValue("555 0134")}, {109, StringValue("Bait & Tackle")}, {224, StringValue("Carrow")},
        {226, StringValue("ME")}, {202, StringValue("04011")}, {222, StringValue("carrow.example")}},
       {"Bait and Tackle", "Carrow, ME 04011", "tel: 555 0134", "http://carrow.example"}},
      {"an attribute of another kind: its prefix and postfix only", {{210, real}}, {"email: "}},
      {"nothing known", {}, {}},
  };
  for (const auto &c : cases) {
    // Stands in for the reading of an object in the chart: false means the object has no such
    // attribute, and a line that gets none of its attributes is left out.
    const PSG_ATTRIBUTE_READER read = [&c](U16 code, ATTRIBUTEINFO2 *pOut) {
      const auto it = c.attributes.find(code);
      if (it == c.attributes.end()) return false;
      *pOut = it->second;
      return true;
    };
    EXPECT_EQ(T_NAV_INFO_vPsgLines(read, nullptr), c.lines) << c.what;
  }
  // Onto the page after an empty line; the same object again adds nothing.
  const std::vector<std::string> object = {"-Marinas-", "Bait and Tackle of the Northern Breakwater Harbour",
                                           "tel: 555 0134"};
  // The second round returns TRUE as well: an object already on the page is no error, it just adds
  // nothing, not even the empty line before it.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(T_NAV_INFO_bAddPsgObject(object));
  // Rows() and not Lines(), since the long name is stored in more than one segment.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"", "-Marinas-", "Bait and Tackle of the Northern Breakwater Harbour",
                                              "tel: 555 0134"}));
}

namespace {

// The photo page over a card folder under the test's board root, with the
// imagery toolkit set up as the unit does at start.
class NavInfoPhoto : public NavInfoPage {
 protected:
  static constexpr S32 kLoadBytes = 4 << 20;
  void SetUp() override {
    NavInfoPage::SetUp();
    // The base class has opened the page without photos. It is closed and opened again with TRUE,
    // which makes it a photo page.
    T_NAV_INFO_vReset(0);
    T_NAV_INFO_vSetup(TRUE, TRUE);
    Drain();
    // The tests write to the folder under the test's root, while the page is given the board's own
    // path and has to do the same conversion.
    folder_ = L_PATH_Board("/mnt/mmc0/photos/");
    std::filesystem::create_directories(folder_);
    load_.resize(kLoadBytes);
    storage_.resize(IIT_CACHE_STORAGE(64, 1));
    const S32 sizes[1] = {64}, counts[1] = {1};
    void *const storages[1] = {storage_.data()};
    // The toolkit works in the buffers it is given, so they are members of the fixture and must
    // not be resized or freed before iitShutdown().
    ASSERT_EQ(iitInitToolkit(load_.data(), kLoadBytes, 1, sizes, counts, storages), 0);
  }
  void TearDown() override {
    // Shut down first, while load_ and storage_ still exist; they go with the fixture only after
    // this.
    iitShutdown();
    std::filesystem::remove_all(L_PATH_Board("/mnt/mmc0"));
    NavInfoPage::TearDown();
  }
  // A 64 x 48 JPEG of one colour, by cjpeg.
  void Jpeg(const std::string &name, U8 r, U8 g, U8 b) {
    const std::string ppm = folder_ + name + ".ppm";
    {
      // The inner block closes the stream, so the whole picture is on disk before cjpeg reads it.
      std::ofstream f(ppm, std::ios::binary);
      f << "P6\n64 48\n255\n";
      for (int i = 0; i < 64 * 48; ++i) f << r << g << b;
    }
    // The external cjpeg must be found on the path; if it is missing the command's status is not 0
    // and the test fails here.
    ASSERT_EQ(std::system(("cjpeg -quality 95 -outfile " + folder_ + name + " " + ppm).c_str()), 0);
    // The source begins with the same stem as the photo, so it must not be left in the folder that
    // is searched.
    std::filesystem::remove(ppm);
  }
  // The names of the folder in the order a listing reads them.
  std::vector<std::string> Listing() const {
    // Unsorted, with "." and ".." included. The order belongs to the file system and is what the
    // search is expected to follow.
    std::vector<std::string> names;
    DIR *pDir = opendir(folder_.c_str());
    while (const dirent *p = readdir(pDir)) names.emplace_back(p->d_name);
    closedir(pDir);
    return names;
  }
  static U16 Centre() {
    // The pixel in the middle of the 640 pixel wide page, at row 240 and column 320, read as 16
    // bits.
    return static_cast<const U16 *>(static_cast<const void *>(s_aSharedBitmapBuffer))[240 * 640 + 320];
  }
  std::string folder_;
  std::vector<U8> load_, storage_;
};

}  // namespace

TEST_F(NavInfoPhoto, APhotoThatCannotBeReadIsNotShown) {
  // The stem fits, so this file is tried and fails in decoding; the next one must not be taken in
  // its place.
  std::ofstream(folder_ + "4711_front.jpg") << "not a picture";
  std::ofstream(folder_ + "4712.jpg") << "another stem";
  EXPECT_FALSE(T_NAV_INFO_bLoadPhoto("/mnt/mmc0/photos/", "4711"));
  EXPECT_FALSE(s_Info.bPhotoPresent);
  // Nothing is drawn for a photo page without its photo once the search ended.
  s_Info.bRetrievingData = FALSE;
  infotest::Screen s;
  T_NAV_INFO_vRender(s.pBitmap, &s.spec);
  // Looks at the columns from 160 on, the 640 pixels in which the page would be.
  EXPECT_EQ(s.Drawn(160, 0, 799, 479), 0);
}

TEST_F(NavInfoPhoto, TheFirstPhotoOfTheListingWhoseNameBeginsWithTheStemIsLoaded) {
  // The endings differ in case and both count. Red and blue tell which file was really decoded,
  // and green would give away the one that only contains the stem.
  Jpeg("4711a.JPG", 250, 0, 0);
  Jpeg("4711B.jpg", 0, 0, 250);
  Jpeg("0004711.jpg", 0, 250, 0);  // the stem inside the name, not at its start
  // Which of the two comes first depends on the file system, so the expected name is taken from
  // the same listing and not fixed.
  std::string first;
  for (const std::string &n : Listing())
    if (strncasecmp(n.c_str(), "4711", 4) == 0 && first.empty()) first = n;
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(T_NAV_INFO_bLoadPhoto("/mnt/mmc0/photos/", "4711"));
  EXPECT_TRUE(s_Info.bPhotoPresent);
  ASSERT_NE(s_Info.pPhotoName, nullptr);
  // The name is kept with the board's path, not with the converted one under the test's root.
  EXPECT_EQ(std::string(s_Info.pPhotoName), "/mnt/mmc0/photos/" + first);
  // Scaled over the whole page: its red or blue fills the middle.
  const U16 want = first == "4711a.JPG" ? 0xF800 : 0x001F;
  // Red is in the top five bits of the pixel and blue in the lowest five. JPEG changes colours
  // slightly, so 2 steps of 31 are allowed.
  EXPECT_LE(std::abs((Centre() >> 11) - (want >> 11)), 2) << std::hex << Centre();
  EXPECT_LE(std::abs((Centre() & 0x1F) - (want & 0x1F)), 2) << std::hex << Centre();
  // A photo loaded: no other is read.
  EXPECT_FALSE(T_NAV_INFO_bLoadPhoto("/mnt/mmc0/photos/", "0004711"));
}
