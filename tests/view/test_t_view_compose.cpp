// The compositor: split geometry, what a frame holds and in which order, the
// redraw pacing, expedited frames and the display freeze.
#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "LSVC/l_clock.h"
#include "LSVC/l_timer.h"
#include "view_fixture.h"

using namespace viewtest;

namespace {

const FOURCHARID kSplitPos = FCID("SSPL");
const FOURCHARID CMNU = FCID("CMNU");

// Only raises the signal for a normal, paced redraw. Nothing is drawn until Settle() or a direct
// call of the semaphore handler serves it.
void Request() { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

// Allocates a message whose bytes are all zero except Cmd. A larger size makes room for a message
// type that starts with the generic header, as MSG_SET_VIEW does in the set-view test.
GENERIC_MESSAGE *NewMessage(CMD_ID cmd, size_t size = sizeof(GENERIC_MESSAGE)) {
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(static_cast<U32>(size)));
  std::memset(static_cast<void *>(pMsg), 0, size);
  pMsg->Cmd = cmd;
  return pMsg;
}

}  // namespace

// Every row follows one rule: with the percentage held to 0..100, the left width is percent * 640
// / 100 + 158, and the divider takes the next 5 columns. At 20 percent that is 128 + 158 = 286, so
// the left side ends at 285, the right side starts at 291 and is 800 - 291 = 509 wide. At 100
// percent the right side starts at 803, beyond the screen, and its width becomes -3, so callers
// must cope with a negative width.
TEST(SplitGeometry, PanesAndDividerFollowTheSplitPosition) {
  struct Row {
    S32 percent;
    S32 leftWidth, rightWidth, rightClipLeft, leftClipRight;
  } rows[] = {
      {20, 286, 509, 291, 285},
      {50, 478, 317, 483, 477},  // left 0..477, divider 478..482, right 483..799
      {80, 670, 125, 675, 669},
      // A corrupt setting is held at the ends of the screen, without overflow.
      {0, 158, 637, 163, 157},
      {-5, 158, 637, 163, 157},
      {100, 798, -3, 803, 797},
      {1000, 798, -3, 803, 797},
      {INT_MAX, 798, -3, 803, 797},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(T_VIEW_s32SplitViewLeftWidth(800, r.percent), r.leftWidth) << r.percent;
    EXPECT_EQ(T_VIEW_s32SplitViewRightWidth(800, r.percent), r.rightWidth) << r.percent;
    EXPECT_EQ(T_VIEW_s32SplitViewClipLeft(800, r.percent, SPLIT_RIGHT_WINDOW), r.rightClipLeft) << r.percent;
    EXPECT_EQ(T_VIEW_s32SplitViewClipRight(800, r.percent, SPLIT_LEFT_WINDOW), r.leftClipRight) << r.percent;
    // The outer edges do not depend on the split position: the left side starts at 0 and the right
    // side ends at 799, even when the right side has no width.
    EXPECT_EQ(T_VIEW_s32SplitViewClipLeft(800, r.percent, SPLIT_LEFT_WINDOW), 0);
    EXPECT_EQ(T_VIEW_s32SplitViewClipRight(800, r.percent, SPLIT_RIGHT_WINDOW), 799);
  }
}

// Fixture for the frame tests. SplitScene() leaves view 38 as the current view, with one overlay
// of its own, one used by every view and one that belongs to a different view and must stay out of
// the frame.
class Compose : public ViewTest {
 protected:
  // A split view (38) at p percent, red left and blue right, with overlays.
  void SplitScene(S32 percent) {
    // The position is stored before the sides are registered, so they find it when they join the
    // list.
    H_DATABASE_bUpdateValueS32(kSplitPos, percent, P_NORMAL);
    Register(NORMAL_VIEW_PRIORITIES, USED_BY_NONE, kGreen);
    RegisterSide(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, kRed, kSplitPos);
    RegisterSide(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, kBlue, kSplitPos);
    Register(INFO_CHART_SIDESCAN_LAYER, CHART_PLUS_SIDESCAN_VIEW_PRIORITY, kYellow, 0, &SmallBoxLayer);
    Register(INFO_SONAR_VIEW_LAYER, SONAR_VIEW_PRIORITY, kWhite, 0, &SmallBoxLayer);  // another view's overlay
    Register(ALARM_LAYER, USED_BY_ALL, kGreen, 0, &SmallBoxLayer);
    Settle();
    SetView(CHART_PLUS_SIDESCAN_VIEW_PRIORITY);
  }
};

TEST_F(Compose, SplitViewFrameHoldsBothSidesTheDividerAndTheOverlaysInOrder) {
  SplitScene(50);
  ASSERT_EQ(g_frames.size(), 1u) << "the view switch composes one expedited frame";
  const Frame &f = g_frames.back();
  // The points sit on both sides of each edge. The 5 divider columns are white at 478 and 482 and
  // black from 479 to 481. The small overlay box covers (0,0) but no longer (10,5), where the red
  // side shows again.
  struct Pixel {
    int x, y;
    COLOR color;
  } pixels[] = {
      {200, 240, kRed},   {477, 240, kRed},  {478, 240, kWhite}, {479, 240, kBlack}, {481, 0, kBlack},
      {482, 479, kWhite}, {483, 240, kBlue}, {799, 479, kBlue},  {0, 0, kGreen},  // the overlay of every view, drawn
                                                                                  // last over the view's own overlay
      {10, 5, kRed},
  };
  for (const Pixel &p : pixels) EXPECT_EQ(f.At(p.x, p.y), p.color) << p.x << "," << p.y;
  // Layer 38 appears twice because each side has its own draw call, left before right. The overlay
  // registered for the sonar view is missing from the list, which shows that overlays are filtered
  // by the view they belong to.
  EXPECT_EQ(CalledLayers(), (std::vector<int>{38, 38, 247, 314})) << "sides, then overlays in layer order";
  EXPECT_EQ(g_calls[0].spec.drawWindowType, SPLIT_LEFT_WINDOW);
  EXPECT_EQ(g_calls[0].spec.drawWindow.s32ClipRight, 477);
  EXPECT_EQ(g_calls[1].spec.drawWindowType, SPLIT_RIGHT_WINDOW);
  EXPECT_EQ(g_calls[1].spec.drawWindow.s32ClipLeft, 483);
  EXPECT_EQ(g_calls[1].spec.drawWindow.s32ClipRight, 799);
  // The clip top holds the highest row number, 479, and not 0.
  EXPECT_EQ(g_calls[1].spec.drawWindow.s32ClipTop, 479);
  // Each side keeps the user word from its own registration, although the split position is shared
  // between them.
  EXPECT_EQ(g_calls[1].spec.u32User, User(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, kBlue));
  for (const DrawCall &c : g_calls) {
    // An overlay is also told the number of the view being composed, 38, and not its own layer
    // number.
    EXPECT_EQ(c.spec.currentLayer, CHART_PLUS_SIDESCAN_VIEW_PRIORITY);
    EXPECT_TRUE(c.spec.bExpedited);
  }
}

TEST_F(Compose, SplitPositionsMoveTheDivider) {
  SplitScene(20);
  // The scene already starts at 20, so the first pass writes an unchanged value and its frame
  // depends on the explicit request below.
  for (S32 percent : {20, 80, 50}) {
    H_DATABASE_bUpdateValueS32(kSplitPos, percent, P_NORMAL);
    // Lets the view task take over the new position before a frame is asked for.
    Settle();
    // Moves the test clock well past the 100 ms pacing, so the request is composed at once instead
    // of waiting for the timer.
    g_nowMs += 1000;
    Request();
    Settle();
    // The share of the 640 movable columns. At 80 percent P is 512, so red ends at 669, the
    // divider covers 670..674 and blue starts at 675, as in the geometry table.
    const S32 P = percent * 640 / 100;
    const Frame &f = g_frames.back();
    EXPECT_EQ(f.At(P + 157, 100), kRed) << percent;
    EXPECT_EQ(f.At(P + 158, 100), kWhite) << percent;
    EXPECT_EQ(f.At(P + 160, 100), kBlack) << percent;
    EXPECT_EQ(f.At(P + 162, 100), kWhite) << percent;
    EXPECT_EQ(f.At(P + 163, 100), kBlue) << percent;
  }
}

TEST_F(Compose, QuickMenuDimsTheInactiveSideExceptOnTheBirdsEyeSplits) {
  SplitScene(50);
  H_DATABASE_bUpdateValueU32(CMNU, 2, P_NORMAL);
  // The active side is the right one at start, so this is a real change, and it brings a frame
  // without any Request().
  H_DATABASE_bUpdateValueS32(FCID("CVAS"), SPLIT_LEFT_WINDOW, P_NORMAL);
  g_nowMs += 1000;
  Settle();  // the side change asks for a frame
  ASSERT_EQ(g_frames.size(), 2u);
  EXPECT_EQ(g_frames.back().At(300, 200), kRed) << "the active side is not dimmed";
  // Only checks that the colour has changed; the strength of the dimming is left open.
  EXPECT_NE(g_frames.back().At(600, 200), kBlue) << "the inactive side is dimmed";

  // The quick menu stays on and the left side stays active, so the kind of view is the only thing
  // that differs from the check above.
  RegisterSide(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, kRed, kSplitPos);
  RegisterSide(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, kBlue, kSplitPos);
  Settle();
  SetView(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY);
  EXPECT_EQ(g_frames.back().At(600, 200), kBlue) << "view 25 is never dimmed";
}

TEST_F(Compose, HiddenCurrentViewShowsGreyWithOverlaysThenTheFirstVisibleView) {
  const FOURCHARID kShow = FCID("SVWA");
  H_DATABASE_bUpdateValueBoolean(kShow, TRUE, P_NORMAL);
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue, kShow);
  Register(ALARM_LAYER, USED_BY_ALL, kGreen, 0, &SmallBoxLayer);
  Settle();
  SetView(SONAR_VIEW_PRIORITY);
  g_frames.clear();
  // Hides the view that is on the screen. Its layer remains in the list, so the compositor must
  // notice the display item and not just a missing layer.
  H_DATABASE_bUpdateValueBoolean(kShow, FALSE, P_NORMAL);
  g_nowMs += 1000;
  Request();
  Settle();
  // One request leads to two frames while the clock stands still: the second comes from the switch
  // to the chart view and is not held back by the pacing.
  ASSERT_EQ(g_frames.size(), 2u);
  EXPECT_EQ(g_frames[0].At(400, 240), kGrey) << "no view: grey";
  EXPECT_EQ(g_frames[0].At(5, 5), kGreen) << "with the overlays";
  EXPECT_EQ(CurrentView(), CHART_VIEW_PRIORITY);
  EXPECT_EQ(g_frames[1].At(400, 240), kRed) << "then the first visible view";

  // Without any view the grey page stays and 'CVEW' becomes -2.
  ASSERT_TRUE(U_VIEW_bUnRegisterLayer(CHART_VIEW_PRIORITY));
  Settle();
  EXPECT_EQ(CurrentView(), NO_VIEW_PRIORITY);
  EXPECT_EQ(g_frames.back().At(400, 240), kGrey);
}

TEST_F(Compose, BurstsOfRequestsGiveOneFrameAtMostEvery100Ms) {
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Settle();
  SetView(CHART_VIEW_PRIORITY);
  g_frames.clear();

  g_nowMs += 150;
  Request();
  Settle();
  EXPECT_EQ(g_frames.size(), 1u) << "150 ms after the last frame: at once";

  // The ten requests end 30 ms after the last frame, so each of them falls inside the 100 ms
  // window.
  for (int i = 0; i < 10; ++i) {
    g_nowMs += 3;
    Request();
    Settle();
  }
  EXPECT_EQ(g_frames.size(), 1u) << "ten requests within 30 ms wait for the timer";
  // The timer runs in real time while the pacing reads the test clock, so the clock is moved by
  // hand afterwards: 30 + 97 = 127 ms since the last frame.
  ASSERT_EQ(L_SEMA_WaitTicks(SEMA_TIMER_VIEW_UPDATE, 1000), 0) << "the refresh timer fires";
  g_nowMs += 97;
  Request();  // a request left over when the timer fires is merged into its frame
  T_VIEW_vHandleSemaphore(SEMA_TIMER_VIEW_UPDATE);
  Settle();
  EXPECT_EQ(g_frames.size(), 2u) << "one frame for the whole burst";
}

// The refresh timer's frame clears any pending redraw signal; an expedited
// request among them is composed then, and later requests are heard again.
TEST_F(Compose, AnExpeditedRequestPendingWhenTheTimerFiresIsNotLost) {
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);
  Settle();
  SetView(CHART_VIEW_PRIORITY);
  // The first request is composed at once and starts a new 100 ms window; the second, 3 ms later,
  // has to wait for the timer.
  g_nowMs += 150;
  Request();
  Settle();
  g_nowMs += 3;
  Request();
  Settle();
  ASSERT_EQ(L_SEMA_WaitTicks(SEMA_TIMER_VIEW_UPDATE, 1000), 0) << "the refresh timer fires";
  g_nowMs += 97;
  g_frames.clear();
  g_calls.clear();
  // Two things are now outstanding: the timer's frame and the expedited mark with its redraw
  // signal. If the timer's frame cleared the signal but left the mark, later expedited requests
  // would count as already pending and be ignored.
  T_VIEW_vRequestExpeditedViewUpdate();  // signalled after the timer: the timer is served first
  T_VIEW_vHandleSemaphore(SEMA_TIMER_VIEW_UPDATE);
  Settle();
  ASSERT_EQ(g_frames.size(), 1u);
  EXPECT_TRUE(g_calls.back().spec.bExpedited);
  // The next switch reaches the screen at once.
  g_frames.clear();
  // 20 ms is inside the pacing window, so only an expedited frame can appear here.
  g_nowMs += 20;
  SetView(SONAR_VIEW_PRIORITY);
  ASSERT_EQ(g_frames.size(), 1u);
  EXPECT_EQ(g_frames.back().At(400, 240), kBlue);
}

TEST_F(Compose, RealClockPacingKeepsFrames100MsApart) {
  // A null clock puts the view task back on the real millisecond tick, so this test really waits.
  T_VIEW_vSetClock(nullptr);
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Settle();
  // Taken before the frame that starts the pacing, so that the bound holds
  // however late this thread runs afterwards.
  const U32 first = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  SetView(CHART_VIEW_PRIORITY);
  const size_t before = g_frames.size();
  for (int i = 0; i < 5; ++i) {
    Request();
    Settle();
  }
  EXPECT_EQ(g_frames.size(), before);
  ASSERT_EQ(L_SEMA_WaitTicks(SEMA_TIMER_VIEW_UPDATE, 1000), 0);
  T_VIEW_vHandleSemaphore(SEMA_TIMER_VIEW_UPDATE);
  EXPECT_EQ(g_frames.size(), before + 1);
  // Time is counted in whole milliseconds, so the bound allows one less than 100. The unsigned
  // difference stays right if the tick wraps in between.
  EXPECT_GE(H_TICK_u32ReadFreeRunningTimerInMilliSeconds() - first, 99u);
}

TEST_F(Compose, ExpeditedRequestCancelsANormalFrameAndIsComposedAtOnce) {
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Register(ALARM_LAYER, USED_BY_ALL, kGreen, 0, &SmallBoxLayer);
  Settle();
  SetView(CHART_VIEW_PRIORITY);
  g_frames.clear();
  g_calls.clear();
  const int unseen = g_unseen;
  // Another task asks for an expedited frame while the view is drawn.
  g_pfnDuringDraw = [](const DrawCall &c) {
    // Only a normal frame asks for the expedited one. Without this condition each expedited frame
    // would ask for another, without end.
    if (!c.spec.bExpedited) T_VIEW_vRequestExpeditedViewUpdate();
  };
  g_nowMs += 1000;
  Request();
  L_SEMA_SetPending(SEMA_VIEW_UPDATE);
  // The handler is called directly instead of through Settle(), so the state between the cancelled
  // frame and its replacement can be checked.
  T_VIEW_vHandleSemaphore(SEMA_VIEW_UPDATE);
  EXPECT_TRUE(g_frames.empty()) << "the cancelled frame is never shown";
  EXPECT_EQ(g_unseen, unseen + 1) << "its page goes back";
  EXPECT_EQ(CalledLayers(), (std::vector<int>{28})) << "no overlay after the cancel";
  EXPECT_TRUE(T_VIEW_bViewUpdateCancelled());
  // The request that cancelled the frame has left its signal raised, and this is what brings the
  // replacement.
  ASSERT_TRUE(Signalled(SEMA_VIEW_UPDATE));
  Settle();
  ASSERT_EQ(g_frames.size(), 1u);
  EXPECT_TRUE(g_calls.back().spec.bExpedited);
  // The first 28 belongs to the cancelled frame; the rest is the complete expedited frame.
  EXPECT_EQ(CalledLayers(), (std::vector<int>{28, 28, 314}));
}

TEST_F(Compose, ExpeditedRequestDuringAnExpeditedFrameAddsOneMore) {
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Settle();
  SetView(CHART_VIEW_PRIORITY);
  g_frames.clear();
  // Static, because a lambda that captures nothing can still reach it and so fits a plain function
  // pointer. It is set to 0 separately for when the test is repeated in one process.
  static int s_asked;
  s_asked = 0;
  g_pfnDuringDraw = [](const DrawCall &) {
    if (s_asked++ == 0) {
      T_VIEW_vRequestExpeditedViewUpdate();
      T_VIEW_vRequestExpeditedViewUpdate();  // a second request adds nothing
    }
  };
  T_VIEW_vRequestExpeditedViewUpdate();
  T_VIEW_vRequestExpeditedViewUpdate();  // pending and not started: nothing
  Settle();
  EXPECT_EQ(g_frames.size(), 2u) << "the frame is shown, and one more follows";
  for (const DrawCall &c : g_calls) EXPECT_TRUE(c.spec.bExpedited);
  // Back to normal pacing afterwards.
  g_nowMs += 20;
  // 20 ms after the last frame a normal request must wait for the timer again, so the count stays
  // at 2.
  Request();
  Settle();
  EXPECT_EQ(g_frames.size(), 2u);
}

TEST_F(Compose, NoFreePageSkipsTheFrame) {
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Settle();
  SetView(CHART_VIEW_PRIORITY);
  g_frames.clear();
  g_calls.clear();
  // Marks every display page as busy.
  g_idle.fill(false);
  g_nowMs += 1000;
  Request();
  Settle();
  EXPECT_TRUE(g_frames.empty());
  // No draw function ran, so the free page is looked for before any layer is drawn.
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(T_VIEW_s32RefreshesSinceLastRequest(), 2) << "counted, though skipped";
  // Reading the counter also clears it.
  EXPECT_EQ(T_VIEW_s32RefreshesSinceLastRequest(), 0);
}

TEST_F(Compose, FrozenDisplayShowsTheCaptureWithLiveAlarmsUntilTheSnapshotIsSaved) {
  // Static, because the name table is passed on by address and a layer keeps pointing at it.
  static const char *const kShowName[NUMBER_OF_LANGUAGES] = {"Card"};
  // The card message layer is hidden by its display item, yet it must still be drawn while the
  // display is frozen.
  H_DATABASE_bUpdateEverythingBoolean(FCID("SVWC"), FALSE, P_NORMAL, D_UNKNOWN, kShowName, DB_TIMEOUT_NEVER);
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Register(MENU0_LAYER, USED_BY_ALL, kBlue, 0, &SmallBoxLayer);
  Register(ALARM_LAYER, SONAR_VIEW_PRIORITY, kGreen, 0, &SmallBoxLayer);  // another view's overlay
  Register(MMC_MESSAGE_LAYER, USED_BY_ALL, kWhite, FCID("SVWC"), &SmallBoxLayer);
  Settle();
  SetView(CHART_VIEW_PRIORITY);
  g_frames.clear();
  g_calls.clear();

  T_VIEW_vToggleDisplayUpdateFreeze(TRUE);
  g_nowMs += 1000;
  Request();
  T_VIEW_vRequestExpeditedViewUpdate();
  Settle();
  EXPECT_TRUE(g_frames.empty()) << "redraw requests change nothing while frozen";
  // While frozen, the same timer semaphore drives the frames, so they come without any request.
  ASSERT_EQ(L_SEMA_WaitTicks(SEMA_TIMER_VIEW_UPDATE, 1000), 0) << "the frozen-frame timer";
  T_VIEW_vHandleSemaphore(SEMA_TIMER_VIEW_UPDATE);
  ASSERT_EQ(g_frames.size(), 1u);
  // No layer here draws yellow, so this colour can only come from the capture.
  EXPECT_EQ(g_frames[0].At(400, 240), kYellow) << "the captured screen";
  // The freeze goes by layer number: the alarm is drawn although it belongs to the sonar view and
  // the card message although it is hidden, while the menu overlay used by every view is left out.
  EXPECT_EQ(CalledLayers(), (std::vector<int>{314, 316})) << "only the alarm and card messages";

  // Stands for the end of saving the snapshot; this signal ends the freeze.
  L_SEMA_Signal(SEMA_VIEW_RELEASE_BITMAP);
  L_SEMA_SetPending(SEMA_VIEW_RELEASE_BITMAP);
  T_VIEW_vHandleSemaphore(SEMA_VIEW_RELEASE_BITMAP);
  // The absence of a signal is the proof, so a passing test waits the full 600 ticks.
  EXPECT_EQ(L_SEMA_WaitTicks(SEMA_TIMER_VIEW_UPDATE, 600), -lsTIMEOUT) << "the frozen-frame timer stopped";
  g_nowMs += 1000;
  Request();
  Settle();
  ASSERT_EQ(g_frames.size(), 2u);
  EXPECT_EQ(g_frames[1].At(400, 240), kRed) << "live again";
}

TEST_F(Compose, SetViewCommandSwitchesTheViewAndUnknownViewsAreDropped) {
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);
  Settle();
  SetView(CHART_VIEW_PRIORITY);
  // The lambda returns nothing, as ASSERT_EQ needs, and a failed send leaves only the lambda, not
  // the test.
  auto send = [](S32 layer) {
    auto *pMsg = reinterpret_cast<MSG_SET_VIEW *>(NewMessage(CMD_ID_SET_VIEW, sizeof(MSG_SET_VIEW)));
    pMsg->layer = static_cast<LAYER_ID>(layer);
    ASSERT_EQ(L_MBOX_Send(M_VIEW, &pMsg->header.msghdr, NORMAL_PRIORITY, 0), 0);
  };
  // No layer has this number, so the command must leave the current view alone.
  send(9999);
  Settle();
  EXPECT_EQ(CurrentView(), CHART_VIEW_PRIORITY);
  send(SONAR_VIEW_PRIORITY);
  Settle();
  EXPECT_EQ(CurrentView(), SONAR_VIEW_PRIORITY);
  EXPECT_EQ(g_frames.back().At(400, 240), kBlue);
}

TEST_F(Compose, AnotherTasksWriteOfTheCurrentViewSwitchesTheScreen) {
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);
  Settle();
  SetView(CHART_VIEW_PRIORITY);
  std::thread other([] { H_DATABASE_bUpdateValueS32(FCID("CVEW"), SONAR_VIEW_PRIORITY, P_NORMAL); });
  // The write must be complete before Settle() looks for its effect.
  other.join();
  Settle();
  EXPECT_EQ(g_frames.back().At(400, 240), kBlue);
  EXPECT_TRUE(g_calls.back().spec.bExpedited);
}

// Does not use the fixture, because the start of the view task is itself under test and has to end
// the process.
TEST(ViewStart, ASecondViewTaskIsAFatalError) {
  UseTempDataDir();
  H_DATABASE_vInit();
  // Publishes a mailbox number under the view task's item before the task starts, as if another
  // view task were already running. The task's own number would be 5.
  H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), 33, P_HIGHEST, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  T_VIEW_vSetDisplayCalls(&kMemoryDisplay);
  // The start runs in a child process, so its exit with code 10 does not end the test program.
  EXPECT_EXIT(T_VIEW_vInit(), ::testing::ExitedWithCode(10), "");
  // The child is gone by now, but the log file it wrote remains for this process to read.
  std::ifstream log(std::string(std::getenv("VELMAR_CWD")) + "/FATAL.LOG");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // The message is matched letter for letter, so a change to its wording must be made here as
  // well.
  EXPECT_NE(text.find("Somebody else registered the View Task Maibox"), std::string::npos) << text;
}
