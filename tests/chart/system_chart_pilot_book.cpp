// The unit's executable with a card holding a pilot book (in the charts'
// "RODUVIDI/CHARTS/PB/", upper-case names as on a FAT card): the top index is
// found at start ('IPPB', which brings the chart + pilot-book view into the
// VIEW rotation) and shown in the view's right half; cursor east walks the
// visible links and the available buttons, GOTO follows the selection (a link
// to "2.HTM#moorings" asks for "ch1/2.pbp"), and scrolling past either end
// of a page stays there with the refused click.
// Screenshots are kept in <build>/chart-shots/.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>

#include "nvr_files.h"
#include "screen_compare.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using systemtest::Screen;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
// The right half of the split at 50 %: the pilot book from this column on.
constexpr int kPageLeft = 483;
// The frame's lines (title rule and button bar) and the page's background.
constexpr uint16_t kFrameLine = 0xB5B4;
// The refused click's second tone at the normal pitch.
constexpr uint32_t kRefusedTone = 990;

const char *const kPages[][2] = {
    {"index.pbp",
     "<html><head><title>Velmar Coast Pilot</title></head><body>\n"
     "<h2>Velmar Coast Pilot</h2>\n"
     "<p>Harbours, anchorages and approaches of the demonstration coast, from the north cape to the southern "
     "islands.</p>\n"
     "<p><a href=\"CH1/INDEX.HTM\">1. North Shore</a></p>\n"
     "<p><a href=\"ch2/index.htm\">2. South Shore</a></p>\n"
     "</body></html>\n"},
    {"ch1/index.pbp",
     "<html><body><h3>1. North Shore</h3>\n"
     "<p><a href=\"1.htm\">1.1 Approaches</a></p>\n"
     "<p><a href=\"2.HTM#moorings\">1.2 Moorings</a></p>\n"
     "<p><a href=\"skarn.htm\">Skarn Harbour</a></p>\n"
     "</body></html>\n"},
    {"ch1/2.pbp",
     "<html><body><h3>1.2 Moorings</h3><a name=\"moorings\"></a>\n"
     "<p>Visitors' moorings lie north of the breakwater in 4 m.</p></body></html>\n"},
    {"ch1/skarn.pbp",
     "<html><body><h3>Skarn Harbour</h3>\n"
     "<!-- Skarn Harbour --><p>A small fishing harbour behind the islet.</p>\n"
     "<!-- Skarn Marina --><p>The marina has 40 berths for visitors.</p></body></html>\n"},
    {"ch2/index.pbp",
     "<html><body><h3>2. South Shore</h3>\n"
     "<p><a href=\"../index.htm\">Back to the contents</a></p>\n"
     "</body></html>\n"},
};

class PilotBookSystem : public systemtest::SystemUnitTest {
 protected:
  // The unit's clock in the test's hands, eight times as fast while stepped:
  // its start, the key holds and the looks after each key are unit time, so
  // a loaded machine only makes the test slower. The screen is read directly
  // after each step, as the test looks some three hundred times.
  PilotBookSystem() : SystemUnitTest(build_paths::VelmarExe(), "pilotbook", "chart-shots", 100) {
    speedup_ = 8;
    clockControl_ = true;
    directShots_ = true;
  }

  // The pilot book on a card in slot 0, before the unit starts: in the
  // charts' own folder, with the upper-case names of a FAT card.
  void InsertPilotBookCard() {
    const std::string card = root_ + "/cards/pilot";
    const std::string pb = card + "/RODUVIDI/CHARTS/PB/";
    auto upper = [](std::string name) {
      for (char &c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return name;
    };
    for (const auto &page : kPages) {
      std::filesystem::create_directories(std::filesystem::path(pb + upper(page[0])).parent_path());
      std::ofstream(pb + upper(page[0])) << page[1];
    }
    // A page long enough to scroll.
    std::ofstream approaches(pb + "CH1/1.PBP");
    approaches << "<html><body><h3>1.1 Approaches</h3>\n";
    for (int i = 1; i <= 30; ++i) approaches << "<p>Leg " << i << ": steer 045 for half a mile.</p>\n";
    approaches << "</body></html>\n";
    approaches.close();
    const std::string source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_EQ(std::system((source + "/tools/board/velmar-card " + root_ + " insert 0 " + card).c_str()), 0);
  }

  // Settings with the view on, the card in, the unit started and VIEW until
  // the chart + pilot-book view shows the top index.
  void StartOnTheBook() {
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                                {nvrfile::slotOf("SLNG"), 0},
                                                {nvrfile::slotOf("SMDL"), kDefaultModel},
                                                {nvrfile::slotOf("SQCD"), 1},
                                                {nvrfile::slotOf("SVCH"), 1}}));
    InsertPilotBookCard();
    Start({"nodisclaimer"});
    ASSERT_TRUE(HoldClock()) << Log();
    ASSERT_TRUE(StepUntilLog("pilot book: the card in slot 0 has one", 30000)) << Log();
    ASSERT_TRUE(Shows("index.pbp")) << Log();
    Screen s = Settled(Screen{});
    for (int i = 0; i < systemtest::kViewPresses && !IsPilotBook(s); ++i) s = Key(KEY_V);
    ASSERT_TRUE(IsPilotBook(s)) << "VIEW never chose the chart + pilot-book view; log:\n" << Log();
    // The chart half has no GPS: its "No GPS Receiver Connected" note stands
    // on the alarm layer, over the book, and takes the keys until a key
    // dismisses it (one of the VIEW presses may already have).
    ASSERT_TRUE(StepUntilLog("navigation error: No GPS Receiver Connected", 10000)) << Log();
    for (int i = 0; i < 5 && StepUntil([this] { return NoteShown(Shot()); }, 1000); ++i) Key(KEY_ESC);
    ASSERT_FALSE(NoteShown(Shot())) << "the no-GPS note stays over the book";
    UnitSleep(800);
    Settled(Screen{});
  }

  // A note box across the page: its frame over the white row between the
  // top index's two links.
  static bool NoteShown(const Screen &s) {
    if (s.empty()) return false;
    int n = 0;
    for (int x = kPageLeft + 10; x < 740; ++x) n += s.At(x, 222) != 0xFFFF ? 1 : 0;
    return n > 200;
  }

  // The frame of the pilot book in the right half: its title rule and the
  // rule over the buttons.
  static bool IsPilotBook(const Screen &s) {
    return !s.empty() && s.Count(kFrameLine, kPageLeft + 10, 434, 797, 435) > 500 &&
           s.Count(kFrameLine, kPageLeft + 10, 37, 797, 38) > 500;
  }

  // The right half only, the left (the chart pane) black, for the approved picture.
  static std::vector<U16> RightHalf(const Screen &s) {
    std::vector<U16> px(s.px.begin(), s.px.end());
    for (size_t y = 0; y < 480; ++y)
      for (size_t x = 0; x < kPageLeft; ++x) px[y * 800 + x] = 0;
    return px;
  }

  // Tones the buzzer has played at a frequency.
  size_t Tones(uint32_t hz) const {
    const std::string raw = systemtest::ReadFile(root_ + "/dev/buzzer0");
    size_t n = 0;
    for (size_t i = 0; i + 4 <= raw.size(); i += 4) {
      uint32_t f = 0;
      std::memcpy(&f, raw.data() + i, 4);
      n += f == hz ? 1 : 0;
    }
    return n;
  }

  // A key, half a second of the unit's time (a menu takes east and west only
  // that long after it opens or its highlight moves), and the screen once
  // what the key brought stands still.
  Screen Key(U16 code) {
    const Screen before = Shot();
    Hold(code, 100);
    UnitSleep(500);
    return Settled(before);
  }

  // The key, and within 5 s of the unit's time one more of what count
  // counts; the screen then left to stand still.
  bool KeyAdds(U16 code, const std::function<size_t()> &count) {
    const size_t before = count();
    Hold(code, 100);
    const bool added = StepUntil([&] { return count() > before; }, 5000);
    Settled(Screen{});
    return added;
  }
  // The key's refused click is heard.
  bool Refused(U16 code) {
    return KeyAdds(code, [this] { return Tones(kRefusedTone); });
  }

  bool Shows(const std::string &path) {
    return StepUntilLog("pilot book: showing file:////mnt/mmc0/roduvidi/charts/pb/" + path, 10000);
  }

  // Lines of the log naming a page shown (the log's lines end in "\r\n").
  size_t Showings(const std::string &path) const {
    const std::string log = Log(), line = "pilot book: showing file:////mnt/mmc0/roduvidi/charts/pb/" + path;
    size_t n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
      const size_t end = at + line.size();
      n += end < log.size() && (log[end] == '\r' || log[end] == '\n') ? 1 : 0;
    }
    return n;
  }
  // GOTO, and the page it leads to shown once more.
  bool GotoShows(const std::string &path) {
    return KeyAdds(KEY_G, [this, &path] { return Showings(path); });
  }
};

// Pixels that differ in the page area of the right half (rows 52 to 420
// from the top).
int PageChanges(const Screen &a, const Screen &b) {
  int n = 0;
  for (int y = 59; y <= 427; ++y)
    for (int x = kPageLeft; x < 778; ++x) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
  return n;
}
// Pixels that differ in the button bar.
int ButtonChanges(const Screen &a, const Screen &b) {
  int n = 0;
  for (int y = 0; y < 36; ++y)
    for (int x = kPageLeft; x < 800; ++x) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
  return n;
}

}  // namespace

TEST_F(PilotBookSystem, TheTopIndexIsShownAndTheKeysWalkTheBook) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheBook());
  const Screen index = Shot("pilot-book-index.png");
  screentest::CheckScreen(RightHalf(index), 800, 480, "chart", "pilot_book_index");

  // The top index is shorter than the page area: both ways refused.
  EXPECT_TRUE(Refused(KEY_UP)) << "no refused click at the top";
  EXPECT_TRUE(Refused(KEY_DOWN)) << "no refused click at the bottom";

  // East selects the first link, then the second; GOTO follows it.
  Key(KEY_RIGHT);
  const Screen first = Shot("pilot-book-first-link.png");
  EXPECT_GT(PageChanges(index, first), 20) << "the first link is not shown selected";
  Key(KEY_RIGHT);
  const Screen second = Shot("pilot-book-second-link.png");
  EXPECT_GT(PageChanges(first, second), 20) << "the selection did not move";
  ASSERT_TRUE(GotoShows("ch2/index.pbp")) << Log();

  // On a chapter index: its one link, then past the unavailable previous
  // button to home, which leads back to the top index.
  Key(KEY_RIGHT);
  const Screen link = Shot("pilot-book-chapter-link.png");
  Key(KEY_RIGHT);
  const Screen home = Shot("pilot-book-chapter-home.png");
  EXPECT_GT(ButtonChanges(link, home), 20) << "the home button is not shown selected";
  EXPECT_GT(PageChanges(link, home), 20) << "the link is still shown selected";
  ASSERT_TRUE(GotoShows("index.pbp")) << Log();

  // The first chapter, and its second page by a link to "2.HTM#moorings".
  Key(KEY_RIGHT);
  ASSERT_TRUE(GotoShows("ch1/index.pbp")) << Log();
  Key(KEY_RIGHT);
  Key(KEY_RIGHT);
  ASSERT_TRUE(GotoShows("ch1/2.pbp")) << Log();
  EXPECT_EQ(Log().find("2.htm"), std::string::npos) << Log();

  // Page 2 has no links: east selects the previous button (page 1 exists).
  Key(KEY_RIGHT);
  Shot("pilot-book-previous.png");
  ASSERT_TRUE(GotoShows("ch1/1.pbp")) << Log();

  // Page 1 is longer than the page area: refused at the top, then down to its
  // end (ZOOM OUT a page at a time) and refused there, the view unchanged.
  const Screen top = Shot("pilot-book-long-top.png");
  EXPECT_TRUE(Refused(KEY_UP)) << "no refused click at the top of a long page";
  for (int i = 0; i < 6; ++i) Key(KEY_MINUS);
  const Screen bottom = Shot("pilot-book-long-bottom.png");
  EXPECT_GT(PageChanges(top, bottom), 500) << "the long page did not scroll";
  EXPECT_TRUE(Refused(KEY_DOWN)) << "no refused click at the bottom of a long page";
  const Screen still = Shot("pilot-book-long-still.png");
  EXPECT_EQ(PageChanges(bottom, still), 0) << "the page moved past its end";
}

// The chart's Port Info opens this view with its left half, the chart,
// active (so that the chart cursor stays on), and the book takes its keys
// only while its right half is active: the view's "Active Side" in its hot
// menu (MENU, then RIGHT) hands the keys to the book. From there the cursor
// and GOTO alone reach the long page of the first chapter and lead back to
// the top index, and "Active Side" Left gives the keys back to the chart.
TEST_F(PilotBookSystem, FromTheChartHalfTheKeysReachALongChapterAndBack) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheBook());

  // The chart half active, as Port Info leaves it: the book takes no keys.
  Key(KEY_M);
  Key(KEY_LEFT);
  Key(KEY_ESC);
  Key(KEY_RIGHT);
  EXPECT_FALSE(GotoShows("ch1/index.pbp")) << "GOTO followed a link while the chart half is active";

  // "Active Side" Right: the book has the keys.
  Key(KEY_M);
  Key(KEY_RIGHT);
  Key(KEY_ESC);

  // First link, the first chapter; its first link, the long page.
  Key(KEY_RIGHT);
  ASSERT_TRUE(GotoShows("ch1/index.pbp")) << Log();
  Key(KEY_RIGHT);
  ASSERT_TRUE(GotoShows("ch1/1.pbp")) << Log();
  const Screen top = Shot();
  for (int i = 0; i < 6; ++i) Key(KEY_MINUS);
  const Screen bottom = Shot("pilot-book-long-chapter-end.png");
  EXPECT_GT(PageChanges(top, bottom), 500) << "the long page did not scroll";

  // Back: the page has no links and no page before it, so east selects
  // home, which leads to the chapter's index, and home there to the top.
  Key(KEY_RIGHT);
  ASSERT_TRUE(GotoShows("ch1/index.pbp")) << Log();
  for (int i = 0; i < 4; ++i) Key(KEY_RIGHT);
  ASSERT_TRUE(GotoShows("index.pbp")) << Log();

  // "Active Side" Left: the keys go back to the chart half.
  Key(KEY_M);
  Key(KEY_LEFT);
  Key(KEY_ESC);
  Key(KEY_RIGHT);
  EXPECT_FALSE(GotoShows("ch1/index.pbp")) << "GOTO followed a link after the chart half took the keys back";
}
