// MARK with snapshots on, from the view task's key to the card task's files:
// the screen freezes with the card's message live over it, the click sounds,
// S00001.PNG is the frozen screen (pngcheck and the Python writer agree) with
// its thumbnail, semaphore 135 ends the freeze, and a MARK in between is
// refused. With snapshots off MARK marks a waypoint.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "card_oracle.h"
#include "card_task.h"
#include "nav/t_nav_mark.h"
#include "t_mmc_snapshot_task.h"
#include "t_view_private.h"
#include "view/t_view.h"

namespace {
// Runs the view task and the card task by hand in one thread, so the test decides when each gets
// its turn. A key message goes straight to the view task's handler, and whatever it asks of the
// card task waits until T_MMC_vDrainMailbox is called. The display calls are replaced by four
// pages in memory: a shown frame is copied to g_shown and its page goes back to the idle ones. The
// picture a capture takes comes from g_pScreen, so a test sets that before it presses MARK.
int g_marks = 0;
}
void T_NAV_vHandleMark(void) { ++g_marks; }

namespace {

// Counted in 16-bit pixels: 384000 of them, so a page of U32 has kPage / 2 = 192000 words and Dump
// copies kPage * 2 = 768000 bytes.
constexpr size_t kPage = 800 * 480;
std::array<std::vector<U32>, 4> g_pages;
std::array<bool, 4> g_idle;
std::vector<std::vector<COLOR>> g_shown;
const cardoracle::Screen *g_pScreen = nullptr;

// Hands out the lowest idle page and marks it busy; null once all four are out, until one comes
// back through FreePage.
U32 *GetPage() {
  for (int i = 0; i < 4; ++i)
    if (g_idle[i]) {
      g_idle[i] = false;
      return g_pages[i].data();
    }
  return nullptr;
}
void FreePage(U32 *p) {
  for (int i = 0; i < 4; ++i)
    if (g_pages[i].data() == p) g_idle[i] = true;
}
// The pixels are copied before the page is freed, because a freed page may be handed out and drawn
// over again. The size of g_shown is thus the number of frames shown.
void ShowPage(BITMAP *pBitmap) {
  const auto *px = reinterpret_cast<const COLOR *>(pBitmap->pBuffer);
  g_shown.emplace_back(px, px + kPage);
  FreePage(pBitmap->pBuffer);
}
// What the screen shows when MARK is pressed.
void Dump(U32 *p) { std::memcpy(p, g_pScreen->buffer.data(), kPage * 2); }
const T_VIEW_DISPLAY_CALLS kDisplay = {GetPage, FreePage, ShowPage, Dump};

class CaptureToCard : public CardTask {
 protected:
  void SetUp() override {
    CardTask::SetUp();
    g_marks = 0;
    for (auto &p : g_pages) p.assign(kPage / 2, 0);
    g_idle.fill(true);
    g_shown.clear();
    L_MBOX_DefineSema(M_VIEW, SEMA_MBOX_VIEW);
    T_VIEW_vSetDisplayCalls(&kDisplay);
    // Cleared so that a signal seen later was raised within this test.
    for (SEMA s : {SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD, SEMA_VIEW_RELEASE_BITMAP}) L_SEMA_SetPending(s);
  }
  // The view task is reset while the display calls are still in place, and the card fixture goes
  // last, in reverse of SetUp.
  void TearDown() override {
    T_VIEW_vReset();
    T_VIEW_vSetDisplayCalls(nullptr);
    CardTask::TearDown();
  }
  // The view task's loop: its mailbox until it is empty.
  static void View() {
    while (RTXCMSG *p = L_MBOX_Receive(M_VIEW)) T_VIEW_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
  }
  // Bypasses the mailbox for the message itself, then empties the mailbox so that follow-up
  // messages are handled before the return. Commands without a key use the same structure with key
  // 0.
  static void ToView(CMD_ID cmd, U32 key = 0) {
    auto *p = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    *p = MSG_KEY_CHANGE{};
    p->header.Cmd = cmd;
    p->key = key;
    p->state = KEY_DOWN;
    T_VIEW_vHandleMessage(&p->header);
    View();
  }
  // Gives 1 for the good click, -1 for the bad one and 0 for silence, then clears both, so each
  // call reports only the clicks since the one before.
  static int Clicked() {
    const bool good = testsupport::Signalled(SEMA_KEYCLICK_GOOD), bad = testsupport::Signalled(SEMA_KEYCLICK_BAD);
    L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    return good ? 1 : bad ? -1 : 0;
  }
  void StartBoth() {
    Insert(0, "c");
    Start();
    T_VIEW_vInit();
    ToView(CMD_ID_RUN_SYSTEM);
    testsupport::Drain(testsupport::kKeyboardMbox);
  }
};

TEST_F(CaptureToCard, MarkSavesTheFrozenScreen) {
  const std::string card = Card("c");
  cardoracle::Screen screen(21);
  g_pScreen = &screen;
  StartBoth();
  // The setting that makes MARK take a snapshot; without it MARK counts a waypoint, as the second
  // test shows.
  H_DATABASE_bUpdateValueU32(FCID("SCSC"), 2, P_NORMAL);
  View();

  ToView(CMD_ID_KEY_CHANGE, KEY_BIT_MARK);
  EXPECT_EQ(Clicked(), 1);
  ASSERT_NE(T_VIEW_pFrozenBitmap(), nullptr) << "frozen";
  ToView(CMD_ID_KEY_CHANGE, KEY_BIT_MARK);
  EXPECT_EQ(Clicked(), -1) << "one capture at a time";
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  T_VIEW_vHandleSemaphore(SEMA_VIEW_UPDATE);
  EXPECT_TRUE(g_shown.empty()) << "redraws change nothing while frozen";

  // The card task has not run before this line, so the second MARK above was sure to fall within
  // the first capture.
  T_MMC_vDrainMailbox();  // the card task saves it
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  EXPECT_TRUE(testsupport::Signalled(SEMA_VIEW_RELEASE_BITMAP));
  View();                                           // the card's message layer arrives
  T_VIEW_vHandleSemaphore(SEMA_TIMER_VIEW_UPDATE);  // a frozen frame, with the message live
  ASSERT_EQ(g_shown.size(), 1u);
  // Counts the pixels that differ from the captured picture: more than 1000 proves that a message
  // was drawn, fewer than 96000 of the 384000 that the picture still surrounds it.
  size_t differ = 0;
  for (size_t i = 0; i < kPage; ++i)
    differ += g_shown[0][i] != reinterpret_cast<const COLOR *>(screen.buffer.data())[i];
  EXPECT_GT(differ, 1000u) << "the message over the picture";
  EXPECT_LT(differ, kPage / 4) << "the picture around it";

  // Cleared and then handled by hand, as the task would do on waking from the semaphore.
  L_SEMA_SetPending(SEMA_VIEW_RELEASE_BITMAP);
  T_VIEW_vHandleSemaphore(SEMA_VIEW_RELEASE_BITMAP);
  EXPECT_EQ(T_VIEW_pFrozenBitmap(), nullptr) << "live again";

  const std::string png = card + "/SNAPSHOT/S00001.PNG";
  int status = -1;
  const std::string check = cardoracle::Shell("pngcheck " + png, &status);
  EXPECT_EQ(status, 0) << check;
  cardoracle::WriteFile(root_ / "screen.raw", screen.Raw565());
  cardoracle::Python("png-unit " + (root_ / "screen.raw").string() + " " + (root_ / "python.png").string());
  EXPECT_TRUE(cardoracle::ReadFile(png) == cardoracle::ReadFile(root_ / "python.png")) << "byte-identical";
  cardoracle::Python("png-read " + png + " " + (root_ / "decoded.raw").string());
  EXPECT_TRUE(cardoracle::ReadFile(root_ / "decoded.raw") == screen.Rgb888());
  EXPECT_EQ(std::filesystem::file_size(card + "/SNAPSHOT/S00001.DAT"), 48032u);

  ToView(CMD_ID_KEY_CHANGE, KEY_BIT_MARK);
  EXPECT_EQ(Clicked(), 1) << "the next capture is taken";
  T_MMC_vDrainMailbox();
  EXPECT_TRUE(std::filesystem::exists(card + "/SNAPSHOT/S00002.PNG"));
  EXPECT_EQ(g_marks, 0);
}

TEST_F(CaptureToCard, WithSnapshotsOffMarkMarksAWaypoint) {
  cardoracle::Screen screen(2);
  g_pScreen = &screen;
  StartBoth();
  ToView(CMD_ID_KEY_CHANGE, KEY_BIT_MARK);
  EXPECT_EQ(g_marks, 1);
  EXPECT_EQ(Clicked(), 1);
  EXPECT_EQ(T_VIEW_pFrozenBitmap(), nullptr);
  // Lets the card task work off its mailbox first, so that a snapshot request sent by mistake
  // would have left its directory by the time of the check.
  T_MMC_vDrainMailbox();
  EXPECT_FALSE(std::filesystem::exists(Card("c") + "/SNAPSHOT"));
}

}  // namespace
