// The edit dialogs' frame: keys with and without an open dialog, the closing
// protocol, the reset's sort order, the title box, the name alphabet and the
// case-folding compare.
#include <string>
#include <vector>

#include "key_message.h"
#include "layer_id.h"
#include "navinfo/t_nav_edit.h"
#include "navinfo_test.h"
#include "neighbour_mailboxes.h"
#include "t_nav_edit_private.h"
#include "test_surface.h"

using namespace navinfotest;
using testsupport::Key;

namespace {

const char *kTitle[NUMBER_OF_LANGUAGES] = {"Current Track"};
constexpr COLOR kBox = 0x07E0;

// The dialog state, database, mailboxes and semaphores outlive a single test, so each test starts
// from a fresh database with no requests or signals pending, and ends with the dialog closed.
class NavEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    testsupport::PublishKeyboardAndView();
    Requests();
    ClearSemas();
  }
  void TearDown() override {
    // Closing an open dialog sends requests of its own; the drain after it keeps them out of the
    // next test's counts.
    T_NAV_EDIT_vResetState();
    Requests();
  }
  // Takes the waiting requests as well as counting them, so a call for its effect alone empties
  // the mailboxes and the next call sees only what came since. Registering and unregistering count
  // alike.
  static int Requests() {
    int n = 0;
    testsupport::TakeKeyRequests([&](const MSG_REGISTER_FOR_KEYS &) { ++n; },
                                 [&](const MSG_UNREGISTER_FOR_KEYS &) { ++n; });
    return n + static_cast<int>(testsupport::LayerRequests([](const MSG_REGISTER_LAYER &) {}).size());
  }
  static BOOLEAN Press(U32 key) {
    MSG_KEY_CHANGE k = Key(key);
    return T_NAV_EDIT_bHandleKeys(&k);
  }
};

const U32 kAllKeys[] = {KEY_BIT_VIEW,    KEY_BIT_MENU, KEY_BIT_EXIT, KEY_BIT_CURSOR, KEY_BIT_ZOOM_IN,
                        KEY_BIT_ZOOM_OUT, KEY_BIT_MARK, KEY_BIT_GOTO, KEY_BIT_INFO};

TEST_F(NavEdit, WithoutADialogNoKeyIsTakenAndClosingDoesNothing) {
  for (U32 k : kAllKeys) EXPECT_FALSE(Press(k)) << k;
  EXPECT_FALSE(Signalled(103));
  T_NAV_EDIT_vResetState();
  EXPECT_EQ(Requests(), 0);
}

TEST_F(NavEdit, OpenDialogRefusesTheNavigationKeysAndPassesMenuAndView) {
  T_NAV_EDIT_vOpen(NAV_EDIT_CURRENT_TRACK_APPEARANCE, &kTitle, nullptr);
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_CURRENT_TRACK_APPEARANCE);
  EXPECT_EQ(Requests(), 3) << "two key registrations and the layer";
  for (U32 k : {KEY_BIT_GOTO, KEY_BIT_INFO, KEY_BIT_MARK, KEY_BIT_ZOOM_IN, KEY_BIT_ZOOM_OUT}) {
    // Cleared for each key, or the signals of the first key would satisfy the checks for the later
    // ones.
    ClearSemas();
    // TRUE means taken, not accepted: the key is refused with signal 103 and still reported as
    // handled.
    EXPECT_TRUE(Press(k)) << k;
    EXPECT_TRUE(Signalled(103));
    EXPECT_TRUE(Signalled(106));
  }
  for (U32 k : {KEY_BIT_MENU, KEY_BIT_VIEW}) EXPECT_FALSE(Press(k)) << k;

  T_NAV_EDIT_vResetState();
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(Requests(), 2) << "the keys and the layer given back";
  EXPECT_FALSE(Press(KEY_BIT_GOTO));
}

TEST_F(NavEdit, ResetClosesAndSortsByName) {
  // Starts from an order other than 0, so the 0 read back must come from the reset.
  H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_NAV_EDIT_vReset(P_NORMAL);
  U32 u = 9;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SNWS"), &u, nullptr, nullptr));
  EXPECT_EQ(u, 0u);
  EXPECT_EQ(Requests(), 0);
  T_NAV_EDIT_vOpen(NAV_EDIT_TRACK_DEFAULT, &kTitle, nullptr);
  // Takes the 3 requests of opening, so the count after the reset holds only the 2 of closing.
  Requests();
  T_NAV_EDIT_vReset(P_NORMAL);
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(Requests(), 2);
}

TEST_F(NavEdit, TitleBox) {
  Surface s(800, 480);
  gCOLOR_pcolColorTable[128] = kBox;
  T_NAV_vDrawTitleBox(&s.bm, &kTitle, 0);
  Extent e = s.Bounds(kBox);
  EXPECT_EQ(e.Width(), 384) << "a short title gets the standard box";
  // Centred in the 640 pixels right of a 160 pixel strip: (640 - 384) / 2 = 128, and 128 + 160 =
  // 288.
  EXPECT_EQ(e.left, (800 - 160 - 384) / 2 + 160);
  EXPECT_EQ(e.bottom, 410);
  // Extents include both edges and y grows upwards, so 410 to 459 is a box of 50 rows.
  EXPECT_EQ(e.top, 459);
}

// The scroll and more tabs' marks: triangles of lines two pixels shorter at
// both ends per row, in the mark colour, on their own half of the tab.
TEST(NavTabs, ScrollAndMoreTabMarks) {
  const COLOR kOuter = 0x1111, kBody = 0x2222, kMark = 0x3333, kInner = 0x4444;
  gCOLOR_pcolColorTable[128] = kOuter;
  gCOLOR_pcolColorTable[129] = kBody;
  gCOLOR_pcolColorTable[130] = kMark;
  gCOLOR_pcolColorTable[131] = kInner;
  struct Case {
    bool more, up, down;
    Extent mark;  // the marks' extent, empty for none
    // A scroll mark's rows 30 + 26 + ... + 2 add up to 128 pixels, two marks to 256; a more mark's
    // 23 + 19 + ... + 3 add up to 78.
    int marked;   // pixels in the mark colour
  };
  // Scroll tab at (300, 200): up from (235..264, 191) upwards, down from
  // (267..296, 198) downwards, 8 rows of 30, 26 ... 2. More tab at (300, 200):
  // up from (305..327, 205) upwards, down from (331..353, 210) downwards, 6 rows.
  const Case cases[] = {
      {false, false, false, Extent{}, 0},
      {false, true, false, Extent{235, 191, 264, 198}, 128},
      {false, false, true, Extent{267, 191, 296, 198}, 128},
      {false, true, true, Extent{235, 191, 296, 198}, 256},
      {true, false, false, Extent{}, 0},
      {true, true, false, Extent{305, 205, 327, 210}, 78},
      {true, false, true, Extent{331, 205, 353, 210}, 78},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.more ? "more" : "scroll") + (c.up ? " up" : "") + (c.down ? " down" : ""));
    Surface s(800, 480);
    POINT a{300, 200};
    if (c.more)
      T_NAV_vDrawMoreDownTab(&s.bm, &a, c.up ? TRUE : FALSE, c.down ? TRUE : FALSE);
    else
      T_NAV_vDrawScrollTab(&s.bm, &a, c.up ? TRUE : FALSE, c.down ? TRUE : FALSE);
    EXPECT_EQ(s.Bounds(kMark), c.mark);
    EXPECT_EQ(s.Count(kMark), c.marked);
    if (!c.more && !c.up && !c.down) {
      EXPECT_EQ(s.Count(0), 800 * 480) << "a scroll tab without marks is not drawn";
    } else if (!c.more) {
      // The same extent with one mark or two: the tab keeps its size and reaches five columns past
      // the outermost mark positions, 235 and 296.
      EXPECT_EQ(s.Bounds(kOuter), (Extent{230, 186, 301, 202}));
      // Between the rim, which starts at 230, and the first mark column at 235, so no mark can
      // cover it.
      EXPECT_EQ(s.At(233, 195), kBody);
    } else {
      EXPECT_GT(s.Count(kBody), 0) << "the more tab is always drawn";
    }
  }
}

TEST(NavNames, AlphabetStepsWrapAndStrangersGoToTheEnds) {
  struct STEP {
    char c, next, prev;
  };
  // The order is capitals, small letters, digits, space and further signs up to '+', which wraps
  // to 'A'. '\0' and '#' are not in it: next gives the first character, previous the last. '\0'
  // needs its own case because a strchr search would find the string's terminator.
  for (const STEP &s : {STEP{'A', 'B', '+'}, STEP{'+', 'A', '/'}, STEP{'Z', 'a', 'Y'}, STEP{'z', '0', 'y'},
                        STEP{'9', ' ', '8'}, STEP{'\0', 'A', '+'}, STEP{'#', 'A', '+'}}) {
    EXPECT_EQ(T_NAV_cNextCharInAlphabet(0, s.c), s.next) << int(s.c);
    EXPECT_EQ(T_NAV_cPrevCharInAlphabet(0, s.c), s.prev) << int(s.c);
  }
  // A language without a string of its own steps through the English one.
  EXPECT_EQ(T_NAV_cNextCharInAlphabet(5, '+'), 'A');
  EXPECT_EQ(T_NAV_cPrevCharInAlphabet(99, 'A'), '+');
}

TEST(NavNames, CompareFoldsOnlyTheLatinCapitals) {
  struct CMP {
    const char *a, *b;
    int r;
  };
  // A prefix sorts before the longer text. '[' (0x5B) before "a" (0x61) shows that folding goes to
  // small letters and leaves the signs after 'Z' alone. 0xE9 after "z" needs bytes compared as
  // unsigned, since a signed char would make it negative.
  for (const CMP &c : {CMP{"abc", "ABC", 0}, CMP{"ab", "abc", -1}, CMP{"b", "A", 1}, CMP{"", "", 0},
                       CMP{"abc", "ab", 1}, CMP{"[", "a", -1}, CMP{"\xE9", "z", 1}})
    EXPECT_EQ(T_NAV_EDIT_nStrcmpIgnoreCase(c.a, c.b), c.r) << c.a << " / " << c.b;
}

}  // namespace
