// The view-key task: VIEW and EXIT step through the selectable views, the view
// at start, and the view kept at shut-down.
#include <ctime>
#include <fstream>
#include <string>

#include "view_fixture.h"

using namespace viewtest;

namespace {

const FOURCHARID SVEW = FCID("SVEW");
const FOURCHARID CCST = FCID("CCST");
const FOURCHARID kShowB = FCID("SVWB");

void SendKey(CMD_ID cmd, U32 key = 0) { T_VIEWKEY_vHandleMessage(NewKeyMessage(cmd, key)); }

// The view task's two flags as they stood at each data-store write. The store
// reads its clock under its lock before it takes the value, so nobody can have
// heard of the value yet.
struct FlagsAtWrite {
  bool bCancelled, bChanged;
};
std::vector<FlagsAtWrite> g_flagsAtWrite;
time_t ClockNotingTheFlags() {
  g_flagsAtWrite.push_back({T_VIEW_bViewUpdateCancelled() != FALSE, T_VIEW_bViewChangedWhileRendering() != FALSE});
  return time(nullptr);
}
class StoreClockNotingTheFlags {
 public:
  StoreClockNotingTheFlags() {
    g_flagsAtWrite.clear();
    H_DATABASE_vSetClock(&ClockNotingTheFlags);
  }
  ~StoreClockNotingTheFlags() { H_DATABASE_vSetClock(nullptr); }
  StoreClockNotingTheFlags(const StoreClockNotingTheFlags &) = delete;
  StoreClockNotingTheFlags &operator=(const StoreClockNotingTheFlags &) = delete;
};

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

// The view task composes the new view as soon as the new 'CVEW' reaches it,
// which can be before the key task has gone on: the abandoning of the old
// view's frame must come first, or it hits the new view's frame, which is then
// never shown and nothing asks for another.
TEST_F(ViewKeys, TheOldViewIsAbandonedBeforeTheNewOneIsPublished) {
  ThreeViews(TRUE);
  SetView(CHART_VIEW_PRIORITY);
  for (U32 key : {T_VIEWKEY_KEY_VIEW, T_VIEWKEY_KEY_EXIT}) {
    ASSERT_FALSE(T_VIEW_bViewUpdateCancelled()) << "a frame has cleared the flags";
    ASSERT_FALSE(T_VIEW_bViewChangedWhileRendering());
    {
      StoreClockNotingTheFlags clock;
      SendKey(CMD_ID_KEY_CHANGE, key);
    }
    ASSERT_EQ(g_flagsAtWrite.size(), 1u) << "one write, of 'CVEW', for key " << key;
    EXPECT_TRUE(g_flagsAtWrite[0].bCancelled) << "key " << key;
    EXPECT_TRUE(g_flagsAtWrite[0].bChanged) << "key " << key;
    Settle();
    ASSERT_FALSE(g_frames.empty());
    EXPECT_EQ(g_frames.back().At(400, 240), key == T_VIEWKEY_KEY_VIEW ? kBlue : kGreen) << "key " << key;
  }
  EXPECT_EQ(CurrentView(), CHART_VIEW_PRIORITY);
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

// A busy unit: keys come before the view task has taken in the view the last
// one asked for. Each still takes one step, from the view asked for.
TEST_F(ViewKeys, KeysFasterThanTheViewTaskEachTakeAStep) {
  ThreeViews(TRUE);
  SetView(CHART_VIEW_PRIORITY);
  SendKey(CMD_ID_KEY_CHANGE, T_VIEWKEY_KEY_VIEW);
  SendKey(CMD_ID_KEY_CHANGE, T_VIEWKEY_KEY_VIEW);
  EXPECT_EQ(CurrentView(), NORMAL_VIEW_PRIORITIES);
  SendKey(CMD_ID_KEY_CHANGE, T_VIEWKEY_KEY_EXIT);
  SendKey(CMD_ID_KEY_CHANGE, T_VIEWKEY_KEY_EXIT);
  EXPECT_EQ(CurrentView(), CHART_VIEW_PRIORITY);
  Settle();
  EXPECT_EQ(g_frames.back().At(400, 240), kGreen) << "the screen follows";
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
      {"a computer connected first keeps its view", 8, 49, CHART_VIEW_PRIORITY},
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

TEST_F(ViewKeys, FirstRunSystemAsksTheKeyboardTaskForViewAndExit) {
  DrainKeyboard();
  H_DATABASE_bUpdateValueU32(CCST, 3, P_NORMAL);
  SendKey(CMD_ID_RUN_SYSTEM);
  const std::vector<MSG_REGISTER_FOR_KEYS> requests = DrainKeyboard();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].mailbox, M_VIEWKEY);
  EXPECT_EQ(requests[0].keys, T_VIEWKEY_KEY_VIEW | T_VIEWKEY_KEY_EXIT);
  EXPECT_EQ(requests[0].state, KEY_DOWN);
  EXPECT_FALSE(requests[0].repeat);
  EXPECT_FALSE(requests[0].accelerate);
  EXPECT_EQ(requests[0].cursor_mode, NOT_CURSOR_KEY);
  EXPECT_EQ(requests[0].usage, REGISTER_EXCLUSIVE);
  SendKey(CMD_ID_RUN_SYSTEM);
  EXPECT_TRUE(DrainKeyboard().empty()) << "only on the first run-system message";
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
