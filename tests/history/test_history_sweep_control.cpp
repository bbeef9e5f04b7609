// The 360 head's control: deploy from a hot menu while deployed is refused
// and from the main menu accepted; a retraction that does not finish in time,
// or stalls, raises the retraction alarm; a quick sweep narrower than 45 steps
// is refused and a wider one is sent to the head; the sweeping-setting word
// carries the quick sweep's left edge; the deployment count raises the
// maintenance alarms; an auto-deploy question answered no holds off further
// questions; a retracted head in a sweep view is offered deployment.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "history/t_n_history.h"
#include "history/t_n_history_view.h"
#include "key_message.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_n_history_cursor.h"
#include "t_n_history_notes.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"

namespace {

using testsupport::Key;

// Fake clock in milliseconds, handed to the module through Now. SetUp leaves its value alone, so
// it carries on from test to test; add to it instead of assuming it starts at 0.
U32 s_u32Now = 0;
U32 Now() { return s_u32Now; }

// The tests share the module's globals, the database and the alarm mailbox, so a global that a new
// test changes has to be put back in SetUp or it leaks into the next test.
class SweepControl : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    // Three loops write the starting zeros, each in the type its entries are used with: U32 here,
    // then booleans, then S32.
    for (const char *id : {"CMNU", "MSSS", "YMSS", "YSPL", "YMSE", "YASS", "MBMS", "YST3", "PPIZ", "SSPO", "MHLE"})
      SetU32(id, 0);
    for (const char *id : {"YMDR", "YMRR", "YBT2", "YHM1", "SMVW"})
      H_DATABASE_bUpdateEverythingBoolean(FCID(id[0], id[1], id[2], id[3]), FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_TIMEOUT_NEVER);
    for (const char *id : {"YQSS", "YQSR", "YQSO", "YISS", "YISR", "YISO", "YMHL", "SMHL"})
      H_DATABASE_bUpdateEverythingS32(FCID(id[0], id[1], id[2], id[3]), 0, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
    SetU32("CVEW", 0);
    // From here time passes for the module just when a test moves s_u32Now, so time-outs can be
    // tested without waiting.
    T_N_HISTORY_pfNowMs = Now;
    T_N_HISTORY_u32RetractPauseMs = 0;
    s_u32SystemState = STATE_NORMAL_RUN;
    s_bMSSDeployed = s_bMSSConnected = FALSE;
    s_bPodIsBowMounted = 0;
    s_u32SweepingSetting = SWEEP_SETTING_OFF;
    s_u32360HeadingOffsetEnabled = 0;
    s_bMaintWarningAck = FALSE;
    T_N_HISTORY_CONF_vReset(0);
    // The result is thrown away on purpose: draining the mailbox keeps alarms left by an earlier
    // test or by the set-up out of a test's first comparison.
    Alarms();
  }
  // Some tests end with a question still up, so the note is reset here as well as in SetUp.
  void TearDown() override { T_N_HISTORY_CONF_vReset(0); }
  static void SetU32(const char *id, U32 v) {
    H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
  }
  static U32 U32Of(const char *id) {
    // A fetch that leaves v untouched returns 57005, which stands out in a failed comparison where
    // 0 could pass for a real value.
    U32 v = 0xDEAD;
    H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
  }
  // Signed entries come through the unsigned fetch and are cast back: a stored -1 is read as
  // 0xFFFFFFFF and becomes -1 again.
  static S32 S32Of(const char *id) { return static_cast<S32>(U32Of(id)); }
  // The alarms set (+priority) and cleared (-priority) since the last call.
  static std::vector<S32> Alarms() {
    std::vector<S32> out;
    // Runs until the mailbox is empty, so two calls in a row never report the same message.
    // Messages with other commands are taken out and freed without being recorded.
    while (RTXCMSG *m = L_MBOX_Receive(M_ALARM)) {
      const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(m);
      if (g->Cmd == CMD_ID_SET_ALARM || g->Cmd == CMD_ID_SET_EXT_ALARM)
        out.push_back(reinterpret_cast<const ALARM_SET_MESSAGE *>(m)->Priority);
      else if (g->Cmd == CMD_ID_CLEAR_ALARM)
        out.push_back(-reinterpret_cast<const ALARM_CLEAR_MESSAGE *>(m)->Priority);
      // g points into m, so the priority has to be copied out before the message is released.
      H_MEMORY_vDumpMail(m);
    }
    return out;
  }
};

TEST_F(SweepControl, DeployWhileDeployedIsRefusedExceptFromTheMainMenu) {
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  SetU32("CMNU", 2);
  T_N_HISTORY_vDeployAction();
  EXPECT_FALSE(U32Of("YMDR"));
  SetU32("CMNU", 3);
  // The refused call left nothing behind, so the same call with CMNU at 3 is enough to show that
  // the menu decides.
  T_N_HISTORY_vDeployAction();
  EXPECT_TRUE(U32Of("YMDR"));
  EXPECT_FALSE(U32Of("YMRR"));
}

TEST_F(SweepControl, ARetractionThatDoesNotFinishRaisesTheAlarm) {
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  T_N_HISTORY_vRetractAction();
  EXPECT_TRUE(U32Of("YMRR"));
  EXPECT_EQ(U32Of("YSPL"), static_cast<U32>(FULL_SWEEP));
  EXPECT_EQ(S32Of("YQSS"), -1);
  EXPECT_TRUE(T_N_HISTORY_CONF_bNoteUp());  // "360 sonar unit is retracting"
  T_N_HISTORY_vRetractRequested(1);
  EXPECT_TRUE(Alarms().empty());
  // Calling the handler directly takes the place of the timer running out. The empty list just
  // before shows that the request alone raises nothing.
  T_N_HISTORY_vHandleSweepSemaphore(SEMA_TIMER_RETRACT_WAIT);  // 7 s later
  EXPECT_EQ(Alarms(), std::vector<S32>{RETRACTION_ALARM});
  // A stall: the alarm is cleared and raised again; a finish clears it.
  T_N_HISTORY_vHeadEvent(3);
  // The order counts: the clear is posted before the new set, so the alarm ends up raised.
  EXPECT_EQ(Alarms(), (std::vector<S32>{-RETRACTION_ALARM, RETRACTION_ALARM}));
  EXPECT_EQ(U32Of("YMSE"), 0u);
  T_N_HISTORY_vHeadEvent(2);
  EXPECT_EQ(Alarms(), std::vector<S32>{-RETRACTION_ALARM});
  EXPECT_EQ(U32Of("YMSS"), 1u);
  // A partial deployment: the alarm for 5 s.
  T_N_HISTORY_vHeadEvent(1);
  T_N_HISTORY_vHandleSweepSemaphore(SEMA_TIMER_DEPLOYMENT_MSG);
  // Both messages are collected in one read, so this also checks that the set comes before the
  // clear.
  EXPECT_EQ(Alarms(), (std::vector<S32>{DEPLOYMENT_ALARM, -DEPLOYMENT_ALARM}));
}

TEST_F(SweepControl, AQuickSweepNarrowerThanFortyFiveStepsIsRefused) {
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  // The head's step at the first key press becomes the left edge, YQSS.
  s_s32PPISector = 500;
  MSG_KEY_CHANGE info = Key(KEY_BIT_INFO);
  EXPECT_TRUE(T_N_HISTORY_bSweepKey(&info));
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(QUICK_SWEEP_SETTING));
  EXPECT_EQ(S32Of("YQSS"), 500);
  s_MSSObject.s32SweepRange = 40;  // the head has opened 40 steps
  // The key is still consumed when the sector is refused, and the setting stays in its adjusting
  // state so that the user can go on opening it.
  EXPECT_TRUE(T_N_HISTORY_bSweepKey(&info));
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(QUICK_SWEEP_SETTING));
  // Exactly 45 is accepted, so the limit is inclusive.
  s_MSSObject.s32SweepRange = 45;
  EXPECT_TRUE(T_N_HISTORY_bSweepKey(&info));
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(QUICK_SWEEP_ON));
  EXPECT_EQ(S32Of("YQSS"), 500);
  EXPECT_EQ(S32Of("YQSR"), 45);
  EXPECT_EQ(S32Of("YQSO"), 1);
  EXPECT_EQ(U32Of("YSPL"), static_cast<U32>(SWEEP_IN_AREA));
  EXPECT_EQ(U32Of("YASS"), static_cast<U32>(QUICK_SWEEP_ON));
  // Again: back to the full sweep.
  EXPECT_TRUE(T_N_HISTORY_bSweepKey(&info));
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(SWEEP_SETTING_OFF));
  EXPECT_EQ(S32Of("YQSO"), 0);
  EXPECT_EQ(U32Of("YSPL"), static_cast<U32>(FULL_SWEEP));
  // A retracted head has no quick sweep.
  s_bMSSDeployed = FALSE;
  // False means that the key was not consumed here.
  EXPECT_FALSE(T_N_HISTORY_bSweepKey(&info));
}

TEST_F(SweepControl, TheSettingWordCarriesTheQuickSweepLeftEdge) {
  // The word splits as 100000 + 123 x 10 + 5: the last digit is the setting, the digits before it
  // the edge, and the leading 1 goes with an edge being present.
  T_N_HISTORY_vSweepingSettingWord(101235);
  EXPECT_EQ(s_u32SweepingSetting, 5u);
  EXPECT_TRUE(s_bQuickSweepLeftEdgeSet);
  EXPECT_EQ(s_s32QuickSweepLeftEdge, 123);
  // The way back: the edge remembered from the word above is packed with the setting into the same
  // 101235, so this call has to come before the word 4 clears the edge.
  T_N_HISTORY_vSetSweepingSetting(QUICK_SWEEP_IN_ISOLATE_SETTING);
  EXPECT_EQ(U32Of("YASS"), 101235u);
  T_N_HISTORY_vSweepingSettingWord(4);
  EXPECT_FALSE(s_bQuickSweepLeftEdgeSet);
  // With no edge in the word, the edge is put a whole turn of 1600 steps below zero, outside the
  // valid steps 0 to 1599.
  EXPECT_EQ(s_s32QuickSweepLeftEdge, -1600);
  T_N_HISTORY_vSweepingSettingWord(0);
  EXPECT_EQ(s_MSSObject.s32SweepStart, -1);
}

TEST_F(SweepControl, TheDeploymentCountRaisesTheMaintenanceAlarms) {
  T_N_HISTORY_vDeploymentCount(4999);
  EXPECT_TRUE(Alarms().empty());
  T_N_HISTORY_vDeploymentCount(5000);
  T_N_HISTORY_vDeploymentCount(5001);
  // The counts 5000 and 5001 raise one alarm between them, whereas 5750 and 5751 below raise one
  // each until the warning is acknowledged.
  EXPECT_EQ(Alarms(), std::vector<S32>{MAINTENANCE_ALARM1});
  T_N_HISTORY_vDeploymentCount(5750);
  T_N_HISTORY_vDeploymentCount(5751);
  EXPECT_EQ(Alarms(), (std::vector<S32>{MAINTENANCE_ALARM2, MAINTENANCE_ALARM2}));
  T_N_HISTORY_vMaintenanceWarningAcknowledged();  // "OK"
  T_N_HISTORY_vDeploymentCount(5752);
  EXPECT_TRUE(Alarms().empty());
}

TEST_F(SweepControl, AnAutoDeployQuestionAnsweredNoHoldsOffFurtherQuestions) {
  s_bMSSConnected = TRUE;
  U32 bits = 0;
  const float speed = 3.0f;
  // The speed travels as the float's bit pattern in a U32; a plain cast would pass the integer 3
  // instead.
  std::memcpy(&bits, &speed, sizeof bits);
  T_N_HISTORY_vAutoDeploySpeed(FCID("SADS"), bits);
  // 2.0 lies below the 3.0 just set, so the question comes up.
  T_N_HISTORY_vAutoDeployOnSpeed(2.0f);
  ASSERT_TRUE(T_N_HISTORY_CONF_bNoteUp());
  s_u32Now += 30000;  // nobody answers: it closes itself as a no
  // Drawing is what notices the time-out: it posts a key message to M_HISTORY, and the note closes
  // once that message has been passed to its key handler.
  T_N_HISTORY_CONF_vRender(nullptr, nullptr);
  RTXCMSG *m = L_MBOX_Receive(M_HISTORY);
  ASSERT_NE(m, nullptr);
  T_N_HISTORY_CONF_bHandleKeys(reinterpret_cast<MSG_KEY_CHANGE *>(m));
  H_MEMORY_vDumpMail(m);
  EXPECT_FALSE(T_N_HISTORY_CONF_bNoteUp());
  EXPECT_TRUE(s_bAutoDeployUserCancelled);
  T_N_HISTORY_vAutoDeployOnSpeed(2.0f);
  EXPECT_FALSE(T_N_HISTORY_CONF_bNoteUp());
  // The next report of the head lifts the hold.
  T_N_HISTORY_vHeadState(1);
  T_N_HISTORY_vAutoDeployOnSpeed(2.0f);
  EXPECT_TRUE(T_N_HISTORY_CONF_bNoteUp());
}

TEST_F(SweepControl, ARetractedHeadInASweepViewIsOfferedDeployment) {
  SetU32("CVEW", SONAR_PPI_DISPLAY_VIEW_PRIORITY);
  T_N_HISTORY_vHeadState(1);
  EXPECT_TRUE(s_bMSSConnected);
  EXPECT_FALSE(s_bMSSDeployed);
  EXPECT_TRUE(T_N_HISTORY_CONF_bNoteUp());
  MSG_KEY_CHANGE yes = Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_TRUE(T_N_HISTORY_CONF_bHandleKeys(&yes));
  // The answer just files the request; the head's own report, state 2 below, is what marks it as
  // deployed.
  EXPECT_TRUE(U32Of("YMDR"));
  T_N_HISTORY_vHeadState(2);
  EXPECT_TRUE(s_bMSSDeployed);
  EXPECT_EQ(U32Of("YSPL"), static_cast<U32>(FULL_SWEEP));
  EXPECT_TRUE(U32Of("SMVW"));
}

TEST_F(SweepControl, AnIsolatedSectorIsSetConfirmedAndResumedToFullSweep) {
  MSG_KEY_CHANGE info = Key(KEY_BIT_INFO);
  T_N_HISTORY_vSetIsolateSweepArea();  // refused while retracted
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(SWEEP_SETTING_OFF));
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  // With no saved sector the default applies: start 222, range 444. The start is the clockwise
  // edge, so the sector runs back to 222 - 444 = -222 and is centred straight ahead.
  s_MSSObject.s32SweepStartSaved = -1;
  s_MSSObject.s32SweepRangeSaved = 0;
  T_N_HISTORY_vSetIsolateSweepArea();
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(ISOLATE_SWEEP_SETTING));
  EXPECT_EQ(s_MSSObject.s32SweepStart, 222);
  EXPECT_EQ(s_MSSObject.s32SweepRange, 444);
  EXPECT_TRUE(T_N_HISTORY_bSweepKey(&info));
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(ISOLATE_SWEEP_ON));
  EXPECT_EQ(S32Of("YISS"), 222);
  EXPECT_EQ(S32Of("YISR"), 444);
  EXPECT_EQ(S32Of("YISO"), 1);
  EXPECT_EQ(U32Of("YASS"), 4u);
  EXPECT_EQ(U32Of("YSPL"), static_cast<U32>(SWEEP_IN_AREA));
  // The head's own sector report moves it, less the heading offset.
  H_DATABASE_bUpdateValueS32(FCID("YMHL"), 10, P_NORMAL);
  // 10 degrees make 44 steps (10 x 4.45, truncated), so the reported 300 becomes 300 - 44 = 256.
  T_N_HISTORY_vSweepSector(FCID("YISS"), 300);
  EXPECT_EQ(s_MSSObject.s32SweepStart, 256);
  T_N_HISTORY_vResumeFullSweep();
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(SWEEP_SETTING_OFF));
  EXPECT_EQ(S32Of("YISO"), 0);
  EXPECT_EQ(S32Of("YISS"), 0);
  // The module marks "no sector" with -1, while the database entry YISS goes to 0.
  EXPECT_EQ(s_MSSObject.s32SweepStart, -1);
}

TEST_F(SweepControl, TheHeadingOffsetIsStoredWithInfoAndLeftWithExit) {
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  T_N_HISTORY_vSetHeadingOffsetStartArea();
  EXPECT_EQ(U32Of("MHLE"), 1u);
  EXPECT_EQ(s_u32360HeadingOffsetEnabled, 1u);
  T_N_HISTORY_vSetHeadingOffsetStartArea();  // already adjusting: refused, nothing changes
  s_s32HeadingOffsetDegrees = 25;            // as the cursor keys turned it
  MSG_KEY_CHANGE info = Key(KEY_BIT_INFO), exit = Key(KEY_BIT_EXIT);
  // Info writes the angle to both entries; leaving the mode takes the separate exit key below.
  EXPECT_TRUE(T_N_HISTORY_bSweepKey(&info));
  EXPECT_EQ(S32Of("YMHL"), 25);
  EXPECT_EQ(S32Of("SMHL"), 25);
  EXPECT_EQ(T_N_HISTORY_s32HeadingOffsetSteps(), 111);  // 25 x 4.45, truncated
  EXPECT_TRUE(T_N_HISTORY_bSweepKey(&exit));
  EXPECT_EQ(U32Of("MHLE"), 0u);
  EXPECT_EQ(s_u32360HeadingOffsetEnabled, 0u);
  EXPECT_EQ(S32Of("YQSS"), -1);
  EXPECT_EQ(S32Of("YQSO"), 0);
}

}  // namespace
