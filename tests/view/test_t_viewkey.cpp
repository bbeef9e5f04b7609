// The view-key task: VIEW and EXIT step through the selectable views, the view
// at start, and the view kept at shut-down.
#include <fstream>
#include <string>

#include "view_fixture.h"

using namespace viewtest;

namespace {

const FOURCHARID SVEW = FCID("SVEW");
const FOURCHARID CCST = FCID("CCST");
const FOURCHARID kShowB = FCID("SVWB");
constexpr SEMA SEMA_KEYCLICK_GOOD = 102, SEMA_KEYCLICK_BAD = 103;

void SendKey(CMD_ID cmd, U32 key = 0) {
  struct KeyMsg {
    GENERIC_MESSAGE header;
    U32 key, state, count, cursor, flag;
  };
  auto *pMsg = static_cast<KeyMsg *>(H_MEMORY_pvMalloc(sizeof(KeyMsg)));
  *pMsg = KeyMsg{};
  pMsg->header.Cmd = cmd;
  pMsg->key = key;
  pMsg->state = 2;
  pMsg->count = 1;
  T_VIEWKEY_vHandleMessage(&pMsg->header);
}

class ViewKeys : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    T_VIEWKEY_vInit();
  }
  // Views A (20), B (28) and C (49), B's visibility on its own item.
  void ThreeViews(BOOLEAN bShowB) {
    H_DATABASE_bUpdateValueBoolean(kShowB, bShowB, P_NORMAL);
    Register(NORMAL_VIEW_PRIORITIES, USED_BY_NONE, kRed);
    Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kGreen, kShowB);
    Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);
    Register(MENU0_LAYER, USED_BY_ALL, kWhite, 0, &SmallBoxLayer);  // overlays are never stepped to
    Settle();
  }
  LAYER_ID Key(U32 key) {
    SendKey(CMD_ID_KEY_CHANGE, key);
    Settle();
    return CurrentView();
  }
};

}  // namespace

TEST_F(ViewKeys, ViewAndExitStepThroughTheVisibleViewsAndWrap) {
  ThreeViews(TRUE);
  SetView(CHART_VIEW_PRIORITY);
  EXPECT_EQ(Key(T_VIEWKEY_KEY_VIEW), SONAR_VIEW_PRIORITY);
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(Key(T_VIEWKEY_KEY_VIEW), NORMAL_VIEW_PRIORITIES);
  EXPECT_EQ(Key(T_VIEWKEY_KEY_EXIT), SONAR_VIEW_PRIORITY);
  EXPECT_EQ(Key(T_VIEWKEY_KEY_EXIT), CHART_VIEW_PRIORITY);
  EXPECT_EQ(g_frames.back().At(400, 240), kGreen) << "the screen follows";
  L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
  EXPECT_EQ(Key(0x80), CHART_VIEW_PRIORITY) << "another key changes nothing";
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_FALSE(Signalled(SEMA_KEYCLICK_GOOD));
}

TEST_F(ViewKeys, AHiddenCurrentViewStepsToTheFirstViewBothWays) {
  ThreeViews(TRUE);
  SetView(CHART_VIEW_PRIORITY);
  H_DATABASE_bUpdateValueBoolean(kShowB, FALSE, P_NORMAL);
  Settle();  // the view task hears of it; no frame yet
  SendKey(CMD_ID_KEY_CHANGE, T_VIEWKEY_KEY_VIEW);
  EXPECT_EQ(CurrentView(), NORMAL_VIEW_PRIORITIES);
  H_DATABASE_bUpdateValueS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL);
  SendKey(CMD_ID_KEY_CHANGE, T_VIEWKEY_KEY_EXIT);
  EXPECT_EQ(CurrentView(), NORMAL_VIEW_PRIORITIES);
}

TEST_F(ViewKeys, OneViewStaysAndNoViewGivesNone) {
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kGreen);
  Settle();
  SetView(CHART_VIEW_PRIORITY);
  EXPECT_EQ(Key(T_VIEWKEY_KEY_VIEW), CHART_VIEW_PRIORITY);
  EXPECT_EQ(Key(T_VIEWKEY_KEY_EXIT), CHART_VIEW_PRIORITY);
  ASSERT_TRUE(U_VIEW_bUnRegisterLayer(CHART_VIEW_PRIORITY));
  Settle();
  EXPECT_EQ(Key(T_VIEWKEY_KEY_VIEW), NO_VIEW_PRIORITY);
  EXPECT_EQ(Key(T_VIEWKEY_KEY_EXIT), NO_VIEW_PRIORITY);
}

TEST_F(ViewKeys, FirstRunSystemChoosesTheViewToStartWith) {
  struct Row {
    const char *what;
    S32 state;  // -1: no 'CCST'
    S32 saved;  // -1000: no 'SVEW'
    LAYER_ID expected;
  } rows[] = {
      {"simulation, saved 49", 4, 49, SONAR_VIEW_PRIORITY},
      {"normal, saved 20", 3, 20, NORMAL_VIEW_PRIORITIES},
      {"point-of-sale ignores the saved view", 6, 49, CHART_PLUS_SIDESCAN_VIEW_PRIORITY},
      {"no system state", -1, 49, CHART_PLUS_SIDESCAN_VIEW_PRIORITY},
      {"nothing saved", 3, -1000, CHART_PLUS_SIDESCAN_VIEW_PRIORITY},
      {"a saved number that is no view", 3, 9999, CHART_PLUS_SIDESCAN_VIEW_PRIORITY},
      {"diagnostic leaves the view alone", 7, 49, CHART_VIEW_PRIORITY},
      {"inline test leaves the view alone", 9, 49, CHART_VIEW_PRIORITY},
  };
  for (const Row &r : rows) {
    H_DATABASE_vDeleteEntry(CCST);
    H_DATABASE_vDeleteEntry(SVEW);
    if (r.state >= 0) H_DATABASE_bUpdateValueU32(CCST, static_cast<U32>(r.state), P_NORMAL);
    if (r.saved != -1000) H_DATABASE_bUpdateValueS32(SVEW, r.saved, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL);
    T_VIEWKEY_vReset();
    SendKey(CMD_ID_RUN_SYSTEM);
    EXPECT_EQ(CurrentView(), r.expected) << r.what;
  }
  H_DATABASE_bUpdateValueS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL);
  SendKey(CMD_ID_RUN_SYSTEM);
  EXPECT_EQ(CurrentView(), CHART_VIEW_PRIORITY) << "only the first run-system message";
}

TEST_F(ViewKeys, ShutDownKeepsTheViewInTheRunningStatesOnly) {
  struct Row {
    U32 state;
    S32 view;
    S32 savedAfter;
  } rows[] = {
      {3, SONAR_VIEW_PRIORITY, SONAR_VIEW_PRIORITY},
      {11, CHART_VIEW_PRIORITY, CHART_VIEW_PRIORITY},
      {4, NO_VIEW_PRIORITY, CHART_VIEW_PRIORITY},  // no view: nothing kept
      {7, SONAR_VIEW_PRIORITY, CHART_VIEW_PRIORITY},
  };
  for (const Row &r : rows) {
    H_DATABASE_bUpdateValueU32(CCST, r.state, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("CVEW"), r.view, P_NORMAL);
    SendKey(CMD_ID_SHUTDOWN);
    S32 saved = 0;
    ASSERT_TRUE(H_DATABASE_bFetchS32(SVEW, &saved, nullptr, nullptr)) << r.state;
    EXPECT_EQ(saved, r.savedAfter) << "state " << r.state;
  }
}

TEST_F(ViewKeys, ResetToDefaultsShowsTheDefaultViewUnlessInlineTest) {
  H_DATABASE_bUpdateValueU32(CCST, 9, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL);
  SendKey(CMD_ID_RESET_POS);
  EXPECT_EQ(CurrentView(), CHART_VIEW_PRIORITY);
  H_DATABASE_bUpdateValueU32(CCST, 3, P_NORMAL);
  SendKey(CMD_ID_RESET_POS);
  EXPECT_EQ(CurrentView(), CHART_PLUS_SIDESCAN_VIEW_PRIORITY);
}

TEST_F(ViewKeys, ExitWithoutTheCurrentViewItemIsAFatalError) {
  H_DATABASE_vInit();  // 'CVEW' gone
  EXPECT_EXIT(SendKey(CMD_ID_KEY_CHANGE, T_VIEWKEY_KEY_EXIT), ::testing::ExitedWithCode(10), "");
  std::ifstream log(std::string(std::getenv("VELMAR_CWD")) + "/FATAL.LOG");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("T_VIEW, no CVEW item"), std::string::npos) << text;
}
