// The sonar views offered to the view task: each enable function sends its
// layer registrations (or removals) to the view task's mailbox in order, a
// split view its two panes and then its data boxes, the dual-frequency view
// only for a transducer with a second down frequency.
#include <gtest/gtest.h>

#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "fcid.h"
#include "history/t_n_history.h"
#include "info/t_info.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "s_sonar_enables.h"
#include "sonar/s_transducer.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace {

// One registration or removal copied out of its message, so a test can still check it after the
// message has been freed. A removal fills in only layer and side.
struct SENT {
  bool reg;
  S32 layer, whereUsed;
  SPLIT_WINDOW_TYPE side;
  DRAW_FUNCTION *draw;
  U32 user;
  FOURCHARID flag, divider;
  BOOLEAN bDefault;
  VIEW_TEXT_TABLE pos;
};

class SonarViews : public ::testing::Test {
 protected:
  // The closing Sent() throws its result away. It empties the mailbox, so anything posted while
  // the database was being set up is not counted against the first view a test enables.
  void SetUp() override {
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    Sent();
  }
  // What reached the view task's mailbox since the last call.
  static std::vector<SENT> Sent() {
    // Receives until the mailbox gives null, keeping arrival order, which the tests check by
    // index. Every message is freed here, including those with other commands, which are dropped
    // without a record. The fields must be copied before the free because r and u point into the
    // message.
    std::vector<SENT> out;
    while (RTXCMSG *m = L_MBOX_Receive(M_VIEW)) {
      const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(m);
      if (g->Cmd == CMD_ID_REGISTER_LAYER) {
        const auto *r = reinterpret_cast<const MSG_REGISTER_LAYER *>(m);
        out.push_back({true, r->layer, r->where_used, r->eLocation, r->pDrawFunction, r->user, r->fcidDisplayFlag,
                       r->fcidSplitControl, r->bDisplay, r->pPOSString});
      } else if (g->Cmd == CMD_ID_UNREGISTER_LAYER) {
        const auto *u = reinterpret_cast<const MSG_UNREGISTER_LAYER *>(m);
        // The zeros and nulls here are fillers, not message contents, so checking them on a
        // removal proves nothing.
        out.push_back({false, u->layer, 0, u->eLocation, nullptr, 0, 0, 0, FALSE, nullptr});
      }
      H_MEMORY_vDumpMail(m);
    }
    return out;
  }
};

TEST_F(SonarViews, TheTwoDViewAndItsDataBoxes) {
  vView2D(TRUE);
  std::vector<SENT> s = Sent();
  // An ASSERT, not an EXPECT: a wrong count has to end the test before s[0] and s[1] are indexed.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].layer, SONAR_VIEW_PRIORITY);
  EXPECT_EQ(s[0].draw, &T_N_HISTORY_vDrawFullScreenSonar);
  EXPECT_EQ(s[0].flag, FCID("SVSO"));
  EXPECT_TRUE(s[0].bDefault);
  EXPECT_EQ(s[0].pos, SONAR_Simulation);
  EXPECT_EQ(s[1].layer, INFO_SONAR_VIEW_LAYER);
  EXPECT_EQ(s[1].whereUsed, SONAR_VIEW_PRIORITY);
  EXPECT_EQ(s[1].draw, &T_INFO_vDrawInfoLayer_Instrumentation_SonarView);
  EXPECT_EQ(s[1].user, 0x008C8C56u);
  vView2D(FALSE);
  s = Sent();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_FALSE(s[0].reg);
  // Removal runs in reverse: the data boxes go before the sonar layer that their whereUsed named.
  EXPECT_EQ(s[0].layer, INFO_SONAR_VIEW_LAYER);
  EXPECT_EQ(s[1].layer, SONAR_VIEW_PRIORITY);
}

TEST_F(SonarViews, TheDownAndTwoDViewSendsItsTwoDPaneFirstAndRemovesItLast) {
  vViewPlumbvuePlus2D(TRUE);
  std::vector<SENT> s = Sent();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].side, SPLIT_LEFT_WINDOW);
  EXPECT_EQ(s[0].draw, &T_N_HISTORY_vDrawSonarSplit);
  EXPECT_EQ(s[0].divider, FCID("SZD2"));
  EXPECT_EQ(s[1].side, SPLIT_RIGHT_WINDOW);
  EXPECT_EQ(s[1].draw, &T_N_HISTORY_vDrawPlumbvueSplit);
  EXPECT_EQ(s[2].layer, INFO_PLUMBVUE_VIEW_2D_LAYER);
  vViewPlumbvuePlus2D(FALSE);
  s = Sent();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].layer, INFO_PLUMBVUE_VIEW_2D_LAYER);
  EXPECT_EQ(s[1].side, SPLIT_RIGHT_WINDOW);
  EXPECT_EQ(s[2].side, SPLIT_LEFT_WINDOW);
  // The 360 and 2-D view: the 360 pane first, with its own point-of-sale text.
  vViewPPIDisplay2DCombo(TRUE);
  s = Sent();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].side, SPLIT_RIGHT_WINDOW);
  EXPECT_EQ(s[0].pos, SONAR_Optional_Accessory);
  EXPECT_EQ(s[1].pos, SONAR_Simulation);
  EXPECT_EQ(s[2].user, 0u);
}

TEST_F(SonarViews, TheDualFrequencyViewOnlyWithASecondDownFrequency) {
  const U32 model = S_TRANSDUCER_u32GetBeamsSupportedByModel();
  // Runs two ids past the table to cover out-of-range transducers. Those take a row of 0 without
  // calling the lookup, so the view is expected not to be offered.
  for (U32 t = 0; t < TRANSDUCER_IDS + 2; ++t) {
    H_DATABASE_bUpdateEverythingU32(FCID("YST1"), t, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    const U32 row = t < TRANSDUCER_IDS ? S_TRANSDUCER_u32GetBeamsForTransducer(t) : 0;
    // Bits 1 to 3 count, and the same bit must be set for both transducer and model. A row of 0x3
    // with a model of 0x3 leaves 0x2, so the view is offered; a row of 0x1 leaves 0.
    const bool offered = (row & model & 0xE) != 0;
    vViewTwinrayScreen(TRUE);
    std::vector<SENT> s = Sent();
    ASSERT_EQ(s.size(), offered ? 2u : 0u) << t;
    if (offered) {
      EXPECT_EQ(s[0].layer, SONAR_TWINRAY_VIEW_PRIORITY);
      EXPECT_FALSE(s[0].bDefault) << "offered but not shown until chosen";
      EXPECT_EQ(s[1].layer, INFO_TWINRAY_VIEW_LAYER);
    }
    vViewTwinrayScreen(FALSE);
    s = Sent();
    ASSERT_EQ(s.size(), 2u) << "removed whatever the transducer";
    EXPECT_EQ(s[0].layer, INFO_TWINRAY_VIEW_LAYER);
    EXPECT_EQ(s[1].layer, SONAR_TWINRAY_VIEW_PRIORITY);
  }
  // The loop would also pass if no transducer were ever offered the view, so this pins one known
  // case. It also replaces the out-of-range id the loop left in the database.
  H_DATABASE_bUpdateEverythingU32(FCID("YST1"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  vViewTwinrayScreen(TRUE);
  EXPECT_EQ(Sent().size(), 2u) << "transducer 1 has one";
}

}  // namespace
