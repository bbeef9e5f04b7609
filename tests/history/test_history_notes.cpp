// The sweep's notes: a question that nobody answers closes itself after its
// time by sending the history task the left key, which answers no; a
// yes-only question refuses left and stays; a note in a sweep split is
// centred in its right-hand pane with narrower lines; a text of more lines
// than a note holds is cut to its ten; an answer whose callback puts up a new
// note leaves the new one up; and the question box is compared with its
// approved picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "history/t_n_history_view.h"
#include "key_message.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "screen_compare.h"
#include "t_n_history_cursor.h"
#include "t_n_history_notes.h"
#include "texts/text_tables.h"

namespace {

using testsupport::Key;

const std::vector<COLOR> kUnitColours(gCOLOR_pcolColorTable, gCOLOR_pcolColorTable + 256);
U32 s_u32Now = 0;
U32 Now() { return s_u32Now; }
int s_nYes = 0, s_nNo = 0;
void Yes() { ++s_nYes; }
void No() { ++s_nNo; }
const char *const kOther = "360 sonar unit is retracting";
// As the retract action does: every note away, then its own notice.
void YesPutsUpAnother() {
  T_N_HISTORY_CONF_vReset(0);
  T_N_HISTORY_CONF_vSetup(kOther, nullptr, nullptr, 0, 15);
}

class SweepNotes : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), SONAR_PPI_DISPLAY_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
    T_N_HISTORY_pfNowMs = Now;
    s_u32Now = 1000;
    s_nYes = s_nNo = 0;
    T_N_HISTORY_CONF_vReset(0);
    Drain();
  }
  void TearDown() override { T_N_HISTORY_CONF_vReset(0); }
  // The key mails that reached the history task's mailbox.
  static std::vector<MSG_KEY_CHANGE> Drain() {
    std::vector<MSG_KEY_CHANGE> out;
    while (RTXCMSG *m = L_MBOX_Receive(M_HISTORY)) {
      const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(m);
      if (g->Cmd == CMD_ID_KEY_CHANGE) out.push_back(*reinterpret_cast<const MSG_KEY_CHANGE *>(m));
      H_MEMORY_vDumpMail(m);
    }
    return out;
  }
  struct PAGE {
    BITMAP *b = G_BUFFERS_pCreateFullScreenBitmap();
    PAGE() { G_BMP_vSet(b, 0); }
    ~PAGE() { G_BUFFERS_vFreeFullScreenBitmap(b); }
  };
};

TEST_F(SweepNotes, AnUnansweredQuestionClosesItselfAsANo) {
  T_N_HISTORY_CONF_vSetup(SWEEP_Auto_Deploy_Question[0], Yes, No, 2, 30);
  PAGE page;
  s_u32Now += 29999;
  T_N_HISTORY_CONF_vRender(page.b, nullptr);
  EXPECT_TRUE(Drain().empty());
  s_u32Now += 1;
  T_N_HISTORY_CONF_vRender(page.b, nullptr);
  std::vector<MSG_KEY_CHANGE> sent = Drain();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].key, KEY_BIT_CURSOR);
  EXPECT_EQ(sent[0].cursor, CURSOR_WEST);
  T_N_HISTORY_CONF_vRender(page.b, nullptr);  // once only
  EXPECT_TRUE(Drain().empty());
  EXPECT_TRUE(T_N_HISTORY_CONF_bHandleKeys(&sent[0]));
  EXPECT_EQ(s_nNo, 1);
  EXPECT_EQ(s_nYes, 0);
  EXPECT_FALSE(T_N_HISTORY_CONF_bNoteUp());
}

TEST_F(SweepNotes, AYesOnlyQuestionRefusesLeftAndStays) {
  T_N_HISTORY_CONF_vSetup(SWEEP_Deploy_Question[0], Yes, nullptr, 1, 0);
  MSG_KEY_CHANGE left = Key(KEY_BIT_CURSOR, CURSOR_WEST), right = Key(KEY_BIT_CURSOR, CURSOR_EAST);
  MSG_KEY_CHANGE menu = Key(0x200), other = Key(KEY_BIT_EXIT);
  EXPECT_TRUE(T_N_HISTORY_CONF_bHandleKeys(&left));
  EXPECT_TRUE(T_N_HISTORY_CONF_bNoteUp());
  EXPECT_TRUE(T_N_HISTORY_CONF_bHandleKeys(&menu));    // refused, taken
  EXPECT_FALSE(T_N_HISTORY_CONF_bHandleKeys(&other));  // left to the views
  // A second note is refused while this one is up.
  T_N_HISTORY_CONF_vSetup(kOther, nullptr, nullptr, 0, 0);
  EXPECT_TRUE(T_N_HISTORY_CONF_bHandleKeys(&right));
  EXPECT_EQ(s_nYes, 1);
  EXPECT_FALSE(T_N_HISTORY_CONF_bNoteUp());
  EXPECT_FALSE(T_N_HISTORY_CONF_bHandleKeys(&right));  // no note: the key goes on
}

TEST_F(SweepNotes, ANoteInASweepSplitUsesTheRightHandPane) {
  EXPECT_EQ(T_N_HISTORY_CONF_u32LineWidth(), 576u);
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, P_NORMAL);
  H_DATABASE_bUpdateEverythingS32(FCID("SZPC"), 40, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_EQ(T_N_HISTORY_CONF_u32LineWidth(), 320u);
  H_DATABASE_bUpdateValueS32(FCID("SZPC"), 60, P_NORMAL);
  EXPECT_EQ(T_N_HISTORY_CONF_u32LineWidth(), 576u);
}

TEST_F(SweepNotes, ATextOfMoreLinesThanANoteHoldsIsCutToTen) {
  // Twenty words each wider than half a line: one a line.
  static std::string text;
  text.clear();
  for (int i = 0; i < 20; ++i) text += "Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww ";
  T_N_HISTORY_CONF_vSetup(text.c_str(), Yes, No, 2, 0);
  CONF_INFO_NODE node{};
  node.pStatement = text.c_str();
  node.pYes = Yes;
  node.pNo = No;
  T_N_HISTORY_CONF_vDivideStatement(&node);
  EXPECT_EQ(node.nLines, 10);
  EXPECT_EQ(node.pYes, &Yes);
  EXPECT_EQ(node.pNo, &No);
  PAGE page;
  T_N_HISTORY_CONF_vRender(page.b, nullptr);
  MSG_KEY_CHANGE right = Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_TRUE(T_N_HISTORY_CONF_bHandleKeys(&right));
  EXPECT_EQ(s_nYes, 1);
}

TEST_F(SweepNotes, AnAnswerThatPutsUpANewNoteLeavesItUp) {
  T_N_HISTORY_CONF_vSetup(SWEEP_Deploy_Question[0], YesPutsUpAnother, nullptr, 1, 0);
  MSG_KEY_CHANGE right = Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_TRUE(T_N_HISTORY_CONF_bHandleKeys(&right));
  EXPECT_TRUE(T_N_HISTORY_CONF_bNoteUp());
  MSG_KEY_CHANGE any = Key(KEY_BIT_EXIT);
  EXPECT_TRUE(T_N_HISTORY_CONF_bHandleKeys(&any));  // a notice: any key closes it
  EXPECT_FALSE(T_N_HISTORY_CONF_bNoteUp());
}

TEST_F(SweepNotes, TheQuestionBox) {
  std::copy(kUnitColours.begin(), kUnitColours.end(), gCOLOR_pcolColorTable);
  COLOR_vSetStandardPalette();
  T_N_HISTORY_CONF_vSetup(SWEEP_Auto_Deploy_Question[0], Yes, No, 2, 0);
  PAGE page;
  T_N_HISTORY_CONF_vRender(page.b, nullptr);
  std::vector<U16> px(800 * 480);
  for (S32 y = 0; y < 480; ++y)
    for (S32 x = 0; x < 800; ++x)
      px[static_cast<size_t>(479 - y) * 800 + x] = G_PIXEL_colorGetPhysicalPixel(page.b, x, 479 - y);
  screentest::CheckScreen(px, 800, 480, "history", "sweep_note_question");
}

}  // namespace
