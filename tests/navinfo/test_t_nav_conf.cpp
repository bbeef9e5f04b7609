// The navigation's yes/no questions: the queue, the keys and registrations of
// the first question and the last answer, the removal of questions that
// became pointless, and the size and place of the drawn box.
#include <string>
#include <vector>

#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "key_message.h"
#include "layer_id.h"
#include "navinfo/t_nav_conf.h"
#include "navinfo_test.h"
#include "neighbour_mailboxes.h"
#include "test_surface.h"

using namespace navinfotest;
using testsupport::Key;

namespace {

// The answer callbacks take no arguments, so each one appends its own name here. The tests compare
// the whole list, which checks the order of the answers and that none ran twice.
std::vector<std::string> g_answers;
void Yes1() { g_answers.push_back("yes1"); }
void No1() { g_answers.push_back("no1"); }
void Yes2() { g_answers.push_back("yes2"); }
void No2() { g_answers.push_back("no2"); }
void No4() { g_answers.push_back("no4"); }

// Just the first language's entry is set, the others are null pointers. The tests pass the address
// of the whole array, both to queue a question and to remove it.
const char *kSave[NUMBER_OF_LANGUAGES] = {"Save Current Route"};
const char *kDelete[NUMBER_OF_LANGUAGES] = {"Delete All Waypoints"};
const char *kExport[NUMBER_OF_LANGUAGES] = {"Export Data"};
const char *kStop[NUMBER_OF_LANGUAGES] = {"Stop Radar"};

constexpr COLOR kRim = 0xF800;

// The question queue outlives a test, so TearDown resets it and then drains the requests that the
// reset may have posted. SetUp drains again after publishing the mailboxes, so a test sees only
// what it caused itself.
class NavConf : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    testsupport::PublishKeyboardAndView();
    Requests();
    g_answers.clear();
    ClearSemas();
  }
  void TearDown() override {
    T_NAV_CONF_vReset(0);
    Requests();
  }
  // The keyboard and view requests: "keys+MASK", "keys-MASK", "layer+292", "layer-292".
  static std::vector<std::string> Requests() {
    // Keys are drained before layers, so the list is grouped by kind: it shows the order among key
    // requests and among layer requests, but not which of the two kinds came first.
    std::vector<std::string> out;
    testsupport::TakeKeyRequests(
        [&](const MSG_REGISTER_FOR_KEYS &r) {
          EXPECT_EQ(r.mailbox, M_NAV);
          EXPECT_EQ(r.usage, REGISTER_DIALOG_BOX);
          EXPECT_EQ(r.state, KEY_DOWN);
          // Only the cursor is registered with repeat, which is why a question makes two key
          // registrations: 65519 is 0xFFEF, sixteen bits without the 16 that follows on its own.
          EXPECT_EQ(r.repeat, r.keys == KEY_BIT_CURSOR ? TRUE : FALSE);
          out.push_back("keys+" + std::to_string(r.keys));
        },
        [&](const MSG_UNREGISTER_FOR_KEYS &u) { out.push_back("keys-" + std::to_string(u.keys)); });
    for (int l : testsupport::LayerRequests([](const MSG_REGISTER_LAYER &r) {
           EXPECT_EQ(r.where_used, USED_BY_ALL);
         }))
      out.push_back(l > 0 ? "layer+" + std::to_string(l) : "layer-" + std::to_string(-l));
    return out;
  }
  // TRUE means the question used up the key, FALSE that the key goes on to others.
  static BOOLEAN Press(U32 key, CURSOR_POSITION c = CURSOR_UP) {
    MSG_KEY_CHANGE k = Key(key, c);
    return T_NAV_CONF_bHandleKeys(&k);
  }
  // The box drawn now: the extent of its rim.
  static Extent Box() {
    Surface s(800, 480);
    // The rim's palette entry is overwritten with a colour of its own before drawing, so the
    // bounds of that colour are the box. With no question the extent is empty.
    gCOLOR_pcolColorTable[67] = kRim;
    T_NAV_CONF_vRender(&s.bm, nullptr);
    return s.Bounds(kRim);
  }
};

TEST_F(NavConf, TwoQuestionsAreAnsweredInTurn) {
  T_NAV_CONF_vSetup(&kSave, Yes1, No1);
  T_NAV_CONF_vSetup(&kDelete, Yes2, No2);
  // The second question adds no requests: one registration of keys and layer serves the whole
  // queue.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys+65519", "keys+16", "layer+292"}));

  EXPECT_TRUE(Press(KEY_BIT_EXIT));  // No runs, then the first goes
  EXPECT_EQ(g_answers, std::vector<std::string>{"no1"});
  EXPECT_TRUE(Signalled(106));
  EXPECT_TRUE(Requests().empty()) << "the second question is still shown";

  EXPECT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_EAST));
  EXPECT_EQ(g_answers, (std::vector<std::string>{"no1", "yes2"}));
  // 65534 is 0xFFFE and includes the cursor's bit 16, so this one release covers the separate
  // cursor registration too.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys-65534", "layer-292"}));
  EXPECT_FALSE(Press(KEY_BIT_EXIT)) << "no question: the key goes on";
}

TEST_F(NavConf, KeysTheQuestionRefusesOrPassesOn) {
  T_NAV_CONF_vShowOptions(nullptr, nullptr, "Statement", "Left", "Right", nullptr, nullptr);
  for (CURSOR_POSITION c : {CURSOR_NORTH, CURSOR_SOUTH}) {
    // Cleared before each key, or the signal of the previous key would satisfy the check.
    ClearSemas();
    EXPECT_TRUE(Press(KEY_BIT_CURSOR, c));
    EXPECT_TRUE(Signalled(103));
  }
  for (U32 k : {KEY_BIT_GOTO, KEY_BIT_INFO, KEY_BIT_MARK}) {
    ClearSemas();
    EXPECT_TRUE(Press(k));
    EXPECT_TRUE(Signalled(103));
  }
  for (U32 k : {KEY_BIT_MENU, KEY_BIT_VIEW, KEY_BIT_ZOOM_IN}) EXPECT_FALSE(Press(k));
  EXPECT_TRUE(g_answers.empty());
  // Without an action the answer is the accepted click.
  ClearSemas();
  EXPECT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_WEST));
  EXPECT_TRUE(Signalled(102));
  EXPECT_FALSE(Press(KEY_BIT_EXIT));
}

TEST_F(NavConf, RemovingMatchingQuestionsKeepsTheOthersInOrder) {
  T_NAV_CONF_vSetup(&kSave, Yes1, No1);
  T_NAV_CONF_vSetup(&kExport, nullptr, nullptr);
  T_NAV_CONF_vSetup(&kExport, nullptr, nullptr);
  T_NAV_CONF_vSetup(&kStop, nullptr, No4);
  Requests();
  // The two matching questions stand side by side, so a removal that skipped the entry after a
  // removed one would leave the second behind.
  T_NAV_CONF_vRemoveAllMatching(&kExport);
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(Press(KEY_BIT_EXIT));
  // A leftover export question would use up this EXIT without recording anything, and "no4" would
  // be missing.
  EXPECT_TRUE(Press(KEY_BIT_EXIT));
  EXPECT_EQ(g_answers, (std::vector<std::string>{"no1", "no4"}));
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys-65534", "layer-292"}));

  // The shown one removed as well: the queue empties.
  T_NAV_CONF_vSetup(&kExport, nullptr, nullptr);
  T_NAV_CONF_vRemoveAllMatching(&kExport);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys+65519", "keys+16", "keys-65534", "layer+292", "layer-292"}));
  EXPECT_TRUE(Box().Empty());
}

TEST_F(NavConf, BoxSizeAndPlace) {
  const auto width = [](const char *pc) {
    // The text is measured with the same font and a wrap width of 533, and must fit on one line
    // for its width to set the box's width.
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    EXPECT_EQ(U_DIALOG_u16ExtractTextIntoLines(pc, lines, std_16x17_font_def_ptr, 533), 1);
    return static_cast<S32>(lines[0].u16WidthOfLine);
  };
  // No title, one line: H = 24 + 42.
  T_NAV_CONF_vShowOptions(nullptr, nullptr, "Stop Radar", "Cancel", "OK", nullptr, nullptr);
  Extent e = Box();
  EXPECT_EQ(e.Height(), 66);
  const S32 w1 = width("Stop Radar") + 20;  // wider than both choices
  EXPECT_EQ(e.Width(), w1);
  // The box is centred in the 640 pixels right of column 160: a width of 240 would give (800 - 240
  // - 160) / 2 + 160 = 360.
  EXPECT_EQ(e.left, (800 - w1 - 160) / 2 + 160);
  // Without the reset the next question would queue behind this one and the old box would be
  // measured again.
  T_NAV_CONF_vReset(0);

  // "Confirm:" with its icon, one line: H = 24 + 78.
  T_NAV_CONF_vSetup(&kSave, nullptr, nullptr);
  e = Box();
  EXPECT_EQ(e.Height(), 102);
  EXPECT_EQ(e.bottom, (480 - 102) / 2);
  EXPECT_EQ(e.left, (800 - e.Width() - 160) / 2 + 160);
  T_NAV_CONF_vReset(0);

  // Twenty lines of words: ten are kept and the box holds ten.
  std::string s;
  for (int i = 0; i < 20; ++i) s += std::string(40, 'W') + " ";
  T_NAV_CONF_vShowOptions(nullptr, nullptr, s.c_str(), "No", "Yes", nullptr, nullptr);
  // Each further line adds 24 pixels, so ten lines give 282; all twenty would give 522, more than
  // the 480 rows of the screen.
  EXPECT_EQ(Box().Height(), 24 * 10 + 42);
}

}  // namespace
