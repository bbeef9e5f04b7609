// The screen capture and the capture review view, driven through the view
// task's messages and semaphores with the card task's list and loads stood in
// for by this file: MARK and the freeze, the review state machine and its hot
// menu, browsing, deleting, the full image, and the review's screens.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "card/t_mmc_record.h"
#include "card/t_mmc_snapshot.h"
#include "fcid.h"
#include "nav/t_nav_mark.h"
#include "system_state.h"
#include "t_view_capture.h"
#include "t_view_private.h"
#include "test_surface.h"
#include "texts/text_tables.h"
#include "view_fixture.h"

using namespace viewtest;

// ---- The card task's list and the navigation task, as this file keeps them ------------------

namespace {
struct Entry {
  std::string name;
  THUMBNAIL_TYPE type;
};
std::vector<Entry> g_list;
// An index into g_list, not a position; -1 makes T_MMC_eFindLatestThumbnail answer THUMBNAIL_NONE.
int g_latest = -1;
int g_marks = 0;
// The answer T_MMC_bOpenPlaybackFile gives, so that a test can let a playback fail to open.
bool g_bPlaybackOpens = true;
std::string g_playback;

// Compares whole paths and takes the first match. A null or unknown name gives -1, which StepFrom
// passes on as no entry.
int Index(const char *name) {
  for (size_t i = 0; i < g_list.size(); ++i)
    if (name != nullptr && g_list[i].name == name) return static_cast<int>(i);
  return -1;
}
// Every finder below answers through this. Out of range it leaves *pos alone and writes the text
// "None" only if bNone is set; in range it reports the position counted from 1. The copy is
// unbounded, so the caller's buffer must hold the longest name in g_list.
THUMBNAIL_TYPE Give(int i, char *out, U32 *pos, bool bNone = false) {
  if (i < 0 || i >= static_cast<int>(g_list.size())) {
    if (bNone && out != nullptr) std::strcpy(out, "None");
    return THUMBNAIL_NONE;
  }
  if (out != nullptr) std::strcpy(out, g_list[static_cast<size_t>(i)].name.c_str());
  if (pos != nullptr) *pos = static_cast<U32>(i + 1);
  return g_list[static_cast<size_t>(i)].type;
}
// Walks from i without wrapping and returns -1 once it leaves the list. With ThreeEntries, a step
// of 1 from index 0 gives 1, but with bImages it passes the recording and gives 2.
int StepFrom(int i, int step, bool bImages) {
  // Without this, an unknown name (-1) stepped forward would land on index 0 and look like a
  // neighbour.
  if (i < 0) return -1;
  for (i += step; i >= 0 && i < static_cast<int>(g_list.size()); i += step)
    if (!bImages || g_list[static_cast<size_t>(i)].type == THUMBNAIL_IMAGE_TYPE) return i;
  return -1;
}
}  // namespace

THUMBNAIL_TYPE T_MMC_eFindFirstThumbNail(char *n, U32 *p) { return Give(0, n, p); }
// An empty list gives index -1 here, which Give answers with THUMBNAIL_NONE.
THUMBNAIL_TYPE T_MMC_eFindLastThumbNail(char *n, U32 *p) { return Give(static_cast<int>(g_list.size()) - 1, n, p); }
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNailImage(char *n, U32 *p) {
  for (size_t i = 0; i < g_list.size(); ++i)
    if (g_list[i].type == THUMBNAIL_IMAGE_TYPE) return Give(static_cast<int>(i), n, p);
  return THUMBNAIL_NONE;
}
THUMBNAIL_TYPE T_MMC_eFindLastThumbNailImage(char *n, U32 *p) {
  for (int i = static_cast<int>(g_list.size()) - 1; i >= 0; --i)
    if (g_list[static_cast<size_t>(i)].type == THUMBNAIL_IMAGE_TYPE) return Give(i, n, p);
  return THUMBNAIL_NONE;
}
// The four neighbour finders pass bNone, so running off either end writes "None" into the name;
// the first, last and latest finders leave the name as it was.
THUMBNAIL_TYPE T_MMC_eFindNextThumbNail(const char *c, char *n, U32 *p) {
  return Give(StepFrom(Index(c), 1, false), n, p, true);
}
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNail(const char *c, char *n, U32 *p) {
  return Give(StepFrom(Index(c), -1, false), n, p, true);
}
THUMBNAIL_TYPE T_MMC_eFindNextThumbNailImage(const char *c, char *n, U32 *p) {
  return Give(StepFrom(Index(c), 1, true), n, p, true);
}
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNailImage(const char *c, char *n, U32 *p) {
  return Give(StepFrom(Index(c), -1, true), n, p, true);
}
// The wanted type is ignored: the entry at g_latest is given whatever its kind.
THUMBNAIL_TYPE T_MMC_eFindLatestThumbnail(char *n, THUMBNAIL_TYPE, U32 *p) { return Give(g_latest, n, p); }
U32 T_MMC_u32ThumbNailsInList(void) { return static_cast<U32>(g_list.size()); }
// The name is kept even when the answer is FALSE, so a test can check which file was tried in a
// refused playback.
BOOLEAN T_MMC_bOpenPlaybackFile(BOOLEAN bOpen, const char *pFilename) {
  if (bOpen && pFilename != nullptr) g_playback = pFilename;
  return g_bPlaybackOpens ? TRUE : FALSE;
}
void T_NAV_vHandleMark(void) { ++g_marks; }

namespace {

constexpr MBOX kCard = M_MMC;
constexpr MBOX kMenu = M_MENU;

// What the card task was asked for.
struct CardRequest {
  CMD_ID cmd;
  std::string name;
};

// A hot-menu item as the menu task saw it: +name registered, -name removed.
std::string MenuName(MENU_TEXT_TABLE t) { return t == nullptr ? "?" : (*t)[0]; }

// Drives the view task from the test's thread and plays the card and menu tasks itself: what the
// view sends them stays in their mailboxes until Serve or Menu takes it out. Requests therefore
// stay unanswered for as long as a test wants.
class Capture : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    UseUnitColoursAndClock();
    g_list.clear();
    g_latest = -1;
    g_marks = 0;
    g_bPlaybackOpens = true;
    g_playback.clear();
    L_MBOX_DefineSema(kCard, SEMA_MBOX_MMC);
    // The view finds the card task through this entry; tests delete it to make the card task
    // absent.
    H_DATABASE_bUpdateEverythingU32(TMMC, kCard, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), kMenu, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    // Starts these as not signalled, so that a later look sees only what the test itself caused.
    for (SEMA s : {SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD, SEMA_VIEW_RELEASE_BITMAP}) L_SEMA_SetPending(s);
  }
  void TearDown() override {
    // Both mailboxes are emptied while the view's state still exists, because answering a load
    // writes into buffers the view supplied.
    Serve();
    Menu();
    ViewTest::TearDown();
  }

  // Hands the message straight to the view task's handler instead of its mailbox, then serves
  // whatever the handling raised. The message comes from the H_MEMORY heap and is not freed here.
  void Send(GENERIC_MESSAGE *p) {
    T_VIEW_vHandleMessage(p);
    Settle();
  }
  void RunSystem() {
    auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    *p = GENERIC_MESSAGE{};
    p->Cmd = CMD_ID_RUN_SYSTEM;
    Send(p);
  }
  void Key(U32 key, CURSOR_POSITION cursor = CURSOR_UP) {
    auto *p = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    *p = MSG_KEY_CHANGE{};
    p->header.Cmd = CMD_ID_KEY_CHANGE;
    p->key = key;
    p->state = KEY_DOWN;
    p->cursor = cursor;
    Send(&p->header);
  }
  void Cursor(CURSOR_POSITION c) { Key(KEY_BIT_CURSOR, c); }
  // The accepted (1), refused (-1) or no click (0) since the last look.
  static int Clicked() {
    // Both semaphores are read before either is cleared. If both were signalled since the last
    // look, the accepted click wins and the refused one goes unseen.
    const bool good = Signalled(SEMA_KEYCLICK_GOOD), bad = Signalled(SEMA_KEYCLICK_BAD);
    L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    return good ? 1 : bad ? -1 : 0;
  }

  // The card task: answers loads as it would, keeps what else it was asked.
  std::vector<CardRequest> Serve() {
    std::vector<CardRequest> asked;
    // Runs until the mailbox is empty and returns the requests in the order sent, loads included.
    // Commands without a case of their own are returned with an empty name.
    while (RTXCMSG *m = L_MBOX_Receive(kCard)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(m);
      CardRequest r{g->Cmd, ""};
      switch (g->Cmd) {
        case CMD_ID_LOAD_THUMBNAIL: {
          auto *p = reinterpret_cast<MSG_LOAD_THUMBNAIL *>(m);
          // The name is copied now because its block is freed below, apart from the message.
          r.name = p->pFilename;
          THUMBNAIL_DATA_FILE *d = p->pThumbnailDestination->snapshot;
          // The picture and its data depend only on the entry's index, so screens come out the
          // same in each run. Index 0 gives seed 1 and the time 1700003600.
          const U32 seed = static_cast<U32>(Index(p->pFilename) + 1);
          for (U32 k = 0; k < THUMBNAIL_PIXELS; ++k)
            d->ImageData[k] = static_cast<COLOR>(((k / 200) * 0x0841 * seed + (k % 200) * 0x20 * seed) & 0xFFFF);
          d->header.WaypointValid = TRUE;
          d->header.Image_Waypoint.u32DateTime = 1700000000 + 3600 * seed;
          d->header.Image_Waypoint.pt = POINT{-9000000 + 1000 * static_cast<S32>(seed), 5000000};
          // The name is built from the seed, not from the file: the first of ThreeEntries is the
          // file S00003.DAT but shows as S00001.PNG.
          std::snprintf(d->header.Image_Waypoint.sName, 12, "S%05u.PNG", static_cast<unsigned>(seed));
          p->pThumbnailDestination->u32CardSizeKB = 7800000;
          p->pThumbnailDestination->u32CardAvailableKB = 5000000;
          H_MEMORY_vFree(p->pFilename);
          break;
        }
        case CMD_ID_LOAD_RECORDING: {
          // Recordings are asked for with the same message type as thumbnails, but the answer goes
          // into the recording header instead of the snapshot.
          auto *p = reinterpret_cast<MSG_LOAD_THUMBNAIL *>(m);
          r.name = p->pFilename;
          SONAR_RECORD_THUMB_HEADER *h = p->pThumbnailDestination->recording;
          h->bWaypointValid = TRUE;
          h->RecordingStartWaypoint.u32DateTime = 1700003000;
          h->RecordingStartWaypoint.pt = POINT{-8990000, 5001000};
          std::snprintf(h->RecordingStartWaypoint.sName, 12, "R00004.SON");
          h->u32NumberOfPings = 3000;
          h->u32PingSizeBytes = 2072;
          // In milliseconds: 754 s, or 12 min 34 s.
          h->u32TotalTimeMs = 754000;
          h->u32FirstPingPeriodMs = 250;
          h->u32BeamMask = 3;
          H_MEMORY_vFree(p->pFilename);
          break;
        }
        case CMD_ID_LOAD_BMP: {
          auto *p = reinterpret_cast<MSG_LOAD_BITMAP *>(m);
          r.name = p->pFileName;
          auto *px = reinterpret_cast<COLOR *>(p->pBitmap->pBuffer);
          // Red grows to the right and green with the row in memory. Column 799 gives 799 / 25 =
          // 31, the most five bits hold; row 479 gives 479 / 8 = 59, which fits green's six.
          for (U32 i = 0; i < 800 * 480; ++i) px[i] = static_cast<COLOR>(((i % 800) / 25) << 11 | ((i / 800) / 8) << 5);
          H_MEMORY_vFree(p->pFileName);
          // Signalled only once the pixels are in place, since the requester may use them from
          // then on. It is cleared before the message is released; 0 means that nobody waits.
          if (g->msghdr.sema != 0) {
            L_SEMA_Signal(g->msghdr.sema);
            g->msghdr.sema = 0;
          }
          break;
        }
        case CMD_ID_DELETE_IMAGE: {
          // Only noted. A test that wants the deletion done changes g_list itself and then calls
          // T_VIEW_vDeleteComplete.
          r.name = reinterpret_cast<MSG_DELETE_IMAGE *>(m)->FileName;
          break;
        }
        default:
          break;
      }
      asked.push_back(r);
      H_MEMORY_vDumpMail(m);
    }
    return asked;
  }
  // The hot-menu items registered (+) and removed (-) since the last look.
  std::vector<std::string> Menu() {
    // Each item reads as sign, first text of its name, @ and view number, in the order sent, so
    // comparisons also check the order. Registrations that carry a tab name are left out.
    std::vector<std::string> out;
    while (RTXCMSG *m = L_MBOX_Receive(kMenu)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(m);
      if (g->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        auto *p = reinterpret_cast<MSG_ADD_MENU_ITEM *>(m);
        if (p->pTabName == nullptr)
          out.push_back("+" + MenuName(p->descriptor.pMenuName) + "@" + std::to_string(p->view));
      } else if (g->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        auto *p = reinterpret_cast<MSG_REMOVE_MENU *>(m);
        // The readout menus follow the view on screen; they are not this test's.
        if (p->pSubMenuName != &INFO_Select_Readouts && p->pMenuName != &INFO_Select_Readouts)
          out.push_back("-" + MenuName(p->pMenuName) + "@" + std::to_string(p->view));
      }
      H_MEMORY_vDumpMail(m);
    }
    return out;
  }
  // Run system, the review view current and shown.
  void Review(bool bSettleSlots = true) {
    Register(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, USED_BY_NONE, kGreen);  // the view of a playback
    RunSystem();
    SetView(CAPTURE_REVIEW_VIEW_PRIORITY);
    // Frames answers the card requests after each frame, so the second frame is composed with the
    // loads the first one asked for.
    if (bSettleSlots) Frames(2);
    // What getting here sent to the menu and keyboard is dropped, so that a test sees only the
    // messages of its own steps.
    Menu();
    DrainKeyboard();
  }
  // Frames composed one after another, with the card task answering between.
  void Frames(int n) {
    // The order matters: a frame may ask for loads, and their answers show only in the next one. A
    // test that needs a loaded picture on screen has to allow for that extra frame.
    for (int i = 0; i < n; ++i) {
      T_VIEW_vHandleRefreshDisplay();
      Serve();
    }
  }
  static std::string CurrentName() { return g_review.psCurrentThumbnail->sName; }
  static U32 Top() { return g_review.scroll.u32TopThumbNailPosition; }
};

std::vector<Entry> ThreeEntries() {
  // The recording lies between two images, so a step from image to image has to skip an entry, and
  // position 2 is always the recording.
  return {{"/mnt/mmc0/SNAPSHOT/S00003.DAT", THUMBNAIL_IMAGE_TYPE},
          {"/mnt/mmc0/RECORD/R00004.DAT", THUMBNAIL_RECORDING_TYPE},
          {"/mnt/mmc0/SNAPSHOT/S00001.DAT", THUMBNAIL_IMAGE_TYPE}};
}

// ---- MARK ---------------------------------------------------------------------------------

TEST_F(Capture, MarkMarksAWaypointWhileSnapshotsAreOff) {
  RunSystem();
  Key(KEY_BIT_MARK);
  EXPECT_EQ(g_marks, 1);
  EXPECT_EQ(Clicked(), 1);
  // A soft key with no use here gets the refusal click, which shows that the accepted click above
  // belongs to MARK.
  Key(KEY_BIT_SOFT_KEY_1);
  EXPECT_EQ(Clicked(), -1);
  EXPECT_EQ(g_marks, 1);
  EXPECT_TRUE(Serve().empty());
}

TEST_F(Capture, MarkFreezesAndSavesOnlyOnceUntilTheCardTaskReports) {
  RunSystem();
  // The setting alone makes the view ask the keyboard for MARK; Settle lets it see the change.
  SetU32("SCSC", 2);
  Settle();
  std::vector<MSG_REGISTER_FOR_KEYS> keys = DrainKeyboard();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].keys, KEY_BIT_MARK);
  EXPECT_EQ(keys[0].usage, REGISTER_SCREEN_CAPTURE);
  g_dumpColor = kYellow;
  // Used in place of Serve because the test needs the bitmap's pointer, which Serve does not keep.
  // It takes the requests without reporting any picture as saved.
  auto sent = [&]() {
    std::vector<BITMAP *> dumps;
    while (RTXCMSG *m = L_MBOX_Receive(kCard)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(m);
      if (g->Cmd == CMD_ID_SCREEN_DUMP) dumps.push_back(reinterpret_cast<MSG_GET_SCREEN_DUMP *>(m)->pBitmap);
      H_MEMORY_vDumpMail(m);
    }
    return dumps;
  };
  Key(KEY_BIT_MARK);
  EXPECT_EQ(Clicked(), 1);
  EXPECT_EQ(g_marks, 0);
  const std::vector<BITMAP *> dumps = sent();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0], T_VIEW_pFrozenBitmap());
  // Dump fills the whole page with g_dumpColor, so one pixel stands for all of them.
  EXPECT_EQ(reinterpret_cast<COLOR *>(dumps[0]->pBuffer)[1234], kYellow) << "the screen as it was";
  // Frozen: redraws show the picture, and a second MARK is refused.
  Key(KEY_BIT_MARK);
  EXPECT_EQ(Clicked(), -1);
  EXPECT_TRUE(sent().empty());
  // The card task saved it: the screen goes on and the next MARK captures.
  T_VIEW_vSnapshotSaveComplete();
  // Settle does not look at this semaphore, so its handling is called directly, here and in the
  // other tests that end a freeze.
  T_VIEW_vHandleSemaphore(SEMA_VIEW_RELEASE_BITMAP);
  EXPECT_EQ(T_VIEW_pFrozenBitmap(), nullptr);
  Key(KEY_BIT_MARK);
  EXPECT_EQ(Clicked(), 1);
  EXPECT_EQ(sent().size(), 1u);
  // Snapshots off again: MARK goes back.
  T_VIEW_vSnapshotSaveComplete();
  // The second capture is still frozen at this point and has to end before snapshots are switched
  // off.
  T_VIEW_vHandleSemaphore(SEMA_VIEW_RELEASE_BITMAP);
  SetU32("SCSC", 0);
  Settle();
  std::vector<U32> released;
  // Read by hand because DrainKeyboard returns registrations only and would discard the releases
  // looked for here.
  while (RTXCMSG *m = L_MBOX_Receive(kKeyboardMailbox)) {
    auto *g = reinterpret_cast<GENERIC_MESSAGE *>(m);
    if (g->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) released.push_back(reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(m)->keys);
    H_MEMORY_vDumpMail(m);
  }
  EXPECT_EQ(released, std::vector<U32>{KEY_BIT_MARK});
}

TEST_F(Capture, WithoutTheCardTaskMarkNeitherFreezesNorClicksYes) {
  RunSystem();
  SetU32("SCSC", 2);
  Settle();
  H_DATABASE_vDeleteEntry(TMMC);
  Key(KEY_BIT_MARK);
  EXPECT_EQ(Clicked(), -1);
  EXPECT_EQ(T_VIEW_pFrozenBitmap(), nullptr);
  // A capture that cannot be sent does not fall back to marking a waypoint.
  EXPECT_EQ(g_marks, 0);
}

TEST_F(Capture, AFreezeThatTheCardTaskNeverEndsEndsByItself) {
  RunSystem();
  SetU32("SCSC", 2);
  Settle();
  Key(KEY_BIT_MARK);
  EXPECT_EQ(Clicked(), 1);
  // Takes the capture request but never reports the picture as saved, which leaves the freeze to
  // its own limit.
  Serve();
  ASSERT_NE(T_VIEW_pFrozenBitmap(), nullptr);
  int frames = 0;
  while (T_VIEW_pFrozenBitmap() != nullptr && frames < 100) {
    // Each handled timer signal is one frozen frame. The test's clock does not move, so the limit
    // is a count of frames: 60 for 30 s, or 500 ms a frame. The bound of 100 ends the loop if the
    // freeze never does.
    T_VIEW_vHandleSemaphore(SEMA_TIMER_VIEW_UPDATE);
    ++frames;
  }
  EXPECT_EQ(frames, 60) << "30 s of frozen frames";
  EXPECT_EQ(T_VIEW_pFrozenBitmap(), nullptr);
  Key(KEY_BIT_MARK);
  EXPECT_EQ(Clicked(), -1) << "no second capture while the first is still the card task's";
  // The card task answers late: its picture is given back, captures work again.
  T_VIEW_vSnapshotSaveComplete();
  T_VIEW_vHandleSemaphore(SEMA_VIEW_RELEASE_BITMAP);
  Key(KEY_BIT_MARK);
  EXPECT_EQ(Clicked(), 1);
}

TEST_F(Capture, MarkWhileRecordingMarksAndWhilePlayingBackPausesFirst) {
  Review();
  // With a recording running, MARK sets a waypoint even though snapshots are on.
  T_VIEW_vSetSRViewState(SR_VIEW_RECORDING);
  SetU32("SCSC", 2);
  Settle();
  Key(KEY_BIT_MARK);
  EXPECT_EQ(g_marks, 1);
  EXPECT_EQ(Clicked(), 1);
  T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
  Settle();
  g_list = ThreeEntries();
  T_VIEW_vSetSRViewState(SR_VIEW_PLAYBACK);
  // Playback is put into forward so that the paused mode found after MARK can only come from the
  // key.
  SetU32("CPSP", PLAYBACK_MODE_FORWARD);
  Key(KEY_BIT_MARK);
  EXPECT_EQ(GetU32("CPSP"), static_cast<U32>(PLAYBACK_MODE_PAUSED));
  EXPECT_NE(T_VIEW_pFrozenBitmap(), nullptr);
}

// ---- The state machine and the hot menu ----------------------------------------------------

TEST_F(Capture, PlaybackTakesTheUnitIntoItsStateAndBack) {
  Review();
  // This state has to come back when playback ends, so it is set to a known one first.
  SetU32("CCST", STATE_SIMULATION);
  // An arbitrary number, expected again in SSQS once playback has started.
  SetU32("SSPS", 77);
  T_VIEW_vSetSRViewState(SR_VIEW_PLAYBACK);
  Settle();
  EXPECT_EQ(GetU32("CCST"), static_cast<U32>(STATE_PLAYBACK));
  EXPECT_EQ(GetU32("CPSP"), static_cast<U32>(PLAYBACK_MODE_FORWARD));
  EXPECT_EQ(GetU32("SSQS"), 77u);
  // The view Review registered for this purpose.
  EXPECT_EQ(CurrentView(), CHART_PLUS_SIDESCAN_VIEW_PRIORITY);
  EXPECT_EQ(Menu(),
            (std::vector<std::string>{"-Start Recording@71", "-Delete All Images@71", "-Delete All Recordings@71",
                                      "-Pings Per Second@71", "+Stop Playback@-1", "+Playback Speed@-1"}));
  T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
  Settle();
  EXPECT_EQ(GetU32("CCST"), static_cast<U32>(STATE_SIMULATION));
  EXPECT_EQ(GetU32("CPSP"), static_cast<U32>(PLAYBACK_MODE_STOP));
  EXPECT_EQ(CurrentView(), CAPTURE_REVIEW_VIEW_PRIORITY);

  T_VIEW_vToggleRecordingState();
  Settle();
  BOOLEAN csre = FALSE;
  H_DATABASE_bFetchBoolean(CSRE, &csre, nullptr, nullptr);
  EXPECT_TRUE(csre);
  EXPECT_EQ(GetU32("CPSP"), static_cast<U32>(PLAYBACK_MODE_RECORD));
  EXPECT_EQ(T_VIEW_eGetSRViewState(), SR_VIEW_RECORDING);
  // Drops the items that the start of the recording changed, so that the list below holds only
  // what stopping it does.
  Menu();
  T_VIEW_vToggleRecordingState();
  Settle();
  H_DATABASE_bFetchBoolean(CSRE, &csre, nullptr, nullptr);
  EXPECT_FALSE(csre);
  EXPECT_EQ(Clicked(), 1);
  EXPECT_EQ(Menu(),
            (std::vector<std::string>{"-Pings Per Second@71", "-Stop Recording@-1", "+Start Recording@71",
                                      "+Delete All Images@71", "+Delete All Recordings@71", "+Pings Per Second@71"}));
}

TEST_F(Capture, TheSpeedItemFollowsThePlaybackMode) {
  Review();
  g_list = ThreeEntries();
  T_VIEW_vSetSRViewState(SR_VIEW_PLAYBACK);
  Settle();
  Menu();
  SetU32("CPSP", PLAYBACK_MODE_PAUSED_BEGIN);
  Settle();
  EXPECT_EQ(Menu(), std::vector<std::string>{"+Playback Speed@-1"}) << "the item again, with list 1";
  EXPECT_EQ(T_VIEW_u32PlaybackSpeedMenu(), 1u);
  EXPECT_EQ(GetU32("CPSM"), static_cast<U32>(PLAYBACK_MODE_PAUSED));
  // Writes the value that is already there: the view must compare and not register the item again.
  SetU32("CPSP", PLAYBACK_MODE_PAUSED_BEGIN);
  Settle();
  EXPECT_TRUE(Menu().empty()) << "no change, no message";
  // Stop Playback from another view closes the open menu with EXIT.
  SetView(CHART_PLUS_SIDESCAN_VIEW_PRIORITY);
  T_VIEW_vStopPlayback();
  Settle();
  EXPECT_EQ(T_VIEW_eGetSRViewState(), SR_VIEW_THUMBNAILS);
}

// ---- Browsing ----------------------------------------------------------------------------

TEST_F(Capture, BrowsingThreeEntriesWrapsBothWays) {
  g_list = ThreeEntries();
  Review();
  EXPECT_EQ(CurrentName(), g_list[0].name);
  EXPECT_EQ(Top(), 1u);
  // The review holds three neighbouring entries at a time; with three in the list, each slot has
  // one of its own.
  EXPECT_EQ(g_review.psNextThumbnail->sName, g_list[1].name);
  EXPECT_EQ(g_review.psNextNextThumbnail->sName, g_list[2].name);
  // Each step gives the key, the position expected after the next frame (counted from 1) and the
  // click.
  struct Step {
    CURSOR_POSITION key;
    U32 top;
    int click;
  } steps[] = {
      {CURSOR_SOUTH, 2, 1}, {CURSOR_SOUTH, 3, 1}, {CURSOR_SOUTH, 1, 1},  // the last: emptied, refilled from the first
      {CURSOR_NORTH, 3, 1},                                              // from the first to the last
      {CURSOR_NORTH, 2, 1}, {CURSOR_NORTH, 1, 1}, {CURSOR_NORTH_EAST, 1, 1},  // another direction: only a redraw
  };
  for (const Step &s : steps) {
    Cursor(s.key);
    EXPECT_EQ(Clicked(), s.click) << s.key;
    Frames(1);
    EXPECT_EQ(Top(), s.top) << s.key;
    // Positions start at 1 and g_list at 0: position 3 is g_list[2].
    EXPECT_EQ(CurrentName(), g_list[s.top - 1].name) << s.key;
  }
  Cursor(CURSOR_WEST);
  EXPECT_EQ(Clicked(), -1) << "nothing to the left of the thumbnails";
}

TEST_F(Capture, TheCursorKeyIsTheReviewsWhileItIsShown) {
  g_list = ThreeEntries();
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);
  // Review is not used here because it would drop the key request this test looks for.
  RunSystem();
  DrainKeyboard();
  SetView(CAPTURE_REVIEW_VIEW_PRIORITY);
  std::vector<MSG_REGISTER_FOR_KEYS> keys = DrainKeyboard();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].keys, KEY_BIT_CURSOR);
  EXPECT_EQ(keys[0].usage, REGISTER_VIEW);
  EXPECT_EQ(keys[0].cursor_mode, CURSOR_4);
  EXPECT_TRUE(keys[0].repeat);
  EXPECT_FALSE(keys[0].accelerate);
  SetView(CAPTURE_REVIEW_VIEW_PRIORITY);
  EXPECT_TRUE(DrainKeyboard().empty()) << "once";
  // Loads the current thumbnail before the cursor opens it as a full image.
  Frames(2);
  Cursor(CURSOR_EAST);
  ASSERT_EQ(T_VIEW_eGetSRViewState(), SR_VIEW_FULLIMAGE);
  // The view-key task gives the image's page back on its key; the next view
  // takes the key back and the full image goes back to its thumbnails.
  ASSERT_NE(g_review.pFileImage.load(), nullptr);
  T_VIEWKEY_vHandleMessage(NewKeyMessage(CMD_ID_KEY_CHANGE, T_VIEWKEY_KEY_VIEW));
  // Checked before Settle: the page must be back as soon as the view-key task has handled its key,
  // not only when the view task gets to run.
  EXPECT_EQ(g_review.pFileImage.load(), nullptr);
  Settle();
  EXPECT_EQ(CurrentView(), SONAR_VIEW_PRIORITY);
  EXPECT_EQ(T_VIEW_eGetSRViewState(), SR_VIEW_THUMBNAILS);
  // The releases are read by hand, as DrainKeyboard would drop them.
  std::vector<U32> released;
  while (RTXCMSG *m = L_MBOX_Receive(kKeyboardMailbox)) {
    auto *g = reinterpret_cast<GENERIC_MESSAGE *>(m);
    if (g->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) released.push_back(reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(m)->keys);
    H_MEMORY_vDumpMail(m);
  }
  EXPECT_EQ(released, std::vector<U32>{KEY_BIT_CURSOR});
}

TEST_F(Capture, AnotherViewGivesTheFullImagesPageBack) {
  g_list = ThreeEntries();
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);
  Review();
  Cursor(CURSOR_EAST);
  ASSERT_NE(g_review.pFileImage.load(), nullptr);
  // Switched through CVEW without the view-key task, so here the view task itself has to give the
  // page back.
  SetView(SONAR_VIEW_PRIORITY);
  EXPECT_EQ(T_VIEW_eGetSRViewState(), SR_VIEW_THUMBNAILS);
  EXPECT_EQ(g_review.pFileImage.load(), nullptr);
}

TEST_F(Capture, TheHotMenuOffersTheDeletionOfTheCurrentKind) {
  g_list = ThreeEntries();
  Review();
  // Position 2 is a recording, so "Delete Image" gives way to "Delete Recording". The whole set is
  // removed and registered anew, in menu order.
  Cursor(CURSOR_SOUTH);
  Frames(1);
  EXPECT_EQ(Menu(), (std::vector<std::string>{"-Start Recording@71", "-Delete Image@71", "-Delete All Images@71",
                                              "-Delete All Recordings@71", "-Pings Per Second@71",
                                              "+Start Recording@71", "+Delete Recording@71", "+Delete All Images@71",
                                              "+Delete All Recordings@71", "+Pings Per Second@71"}));
}

TEST_F(Capture, DeletingTheLastEntryMovesBackAndTheOnlyOneLeavesTheListEmpty) {
  g_list = ThreeEntries();
  Review();
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_SOUTH);
  Frames(1);
  ASSERT_EQ(Top(), 3u);
  T_VIEW_vDeleteCurrentImage();
  EXPECT_EQ(Clicked(), 1);
  // The frame's Serve takes the delete request; the entry stays in g_list until the next line
  // removes it.
  Frames(1);
  g_list.pop_back();  // the card task did it
  T_VIEW_vDeleteComplete();
  Frames(1);
  EXPECT_EQ(CurrentName(), g_list[1].name);
  // Position 3 no longer exists, so the review steps back to the new last entry.
  EXPECT_EQ(Top(), 2u);

  g_list.resize(1);
  // Makes the review read the changed list again, which now holds just the first entry.
  T_VIEW_vDeleteAllComplete();  // as after a card change
  Frames(1);
  T_VIEW_vDeleteCurrentImage();
  Frames(1);
  const auto asked = Serve();
  g_list.clear();
  T_VIEW_vDeleteComplete();
  Frames(1);
  EXPECT_EQ(g_review.psCurrentThumbnail->eType, THUMBNAIL_NONE);
  Frame shown = g_frames.back();
  Surface s(800, 480);
  // Two bytes a pixel: 800 * 480 * 2 = 768000 bytes, top row first.
  std::memcpy(s.Pixels(), shown.pixels.data(), shown.pixels.size() * 2);
  CheckScreen(s.bm, "view", "review_empty");
}

TEST_F(Capture, DeletionsAreRefusedWithoutAnEntry) {
  Review();
  // The list is empty, so none of the three kinds of deletion has anything to work on.
  for (auto fn : {T_VIEW_vDeleteCurrentImage, T_VIEW_vDeleteAllImages, T_VIEW_vDeleteAllRecordings}) {
    fn();
    EXPECT_EQ(Clicked(), -1);
  }
}

TEST_F(Capture, TheFullImageStepsThroughTheImagesAndGivesItsPageBack) {
  g_list = ThreeEntries();
  Review();
  Cursor(CURSOR_EAST);
  EXPECT_EQ(Clicked(), 1);
  ASSERT_EQ(T_VIEW_eGetSRViewState(), SR_VIEW_FULLIMAGE);
  // Answers the load of the image, so that the frame below has its pixels to show.
  std::vector<CardRequest> asked = Serve();
  ASSERT_NE(g_review.pFileImage.load(), nullptr);
  Frames(1);
  {
    Surface s(800, 480);
    std::memcpy(s.Pixels(), g_frames.back().pixels.data(), 800 * 480 * 2);
    CheckScreen(s.bm, "view", "review_full_image");
  }
  Cursor(CURSOR_SOUTH);  // the next image, past the recording
  EXPECT_EQ(Clicked(), 1);
  EXPECT_EQ(CurrentName(), g_list[2].name);
  asked = Serve();
  bool loaded = false;
  for (const auto &r : asked)
    loaded = loaded || (r.cmd == CMD_ID_LOAD_BMP && r.name == "/mnt/mmc0/SNAPSHOT/S00001.PNG");
  EXPECT_TRUE(loaded);
  Cursor(CURSOR_SOUTH);  // after the last: the first
  EXPECT_EQ(CurrentName(), g_list[0].name);
  Cursor(CURSOR_NORTH);  // before the first: the last
  EXPECT_EQ(CurrentName(), g_list[2].name);
  Cursor(CURSOR_WEST);
  EXPECT_EQ(T_VIEW_eGetSRViewState(), SR_VIEW_THUMBNAILS);
  EXPECT_EQ(g_review.pFileImage.load(), nullptr);
  // ShowPage keeps the shown page taken and frees the one before. A full image page not given back
  // would make this 2.
  EXPECT_EQ(std::count(g_idle.begin(), g_idle.end(), false), 1) << "only the page on display is taken";
}

TEST_F(Capture, ARecordingStartsPlaybackAndAnImproperThumbnailDoesNotOpen) {
  g_list = ThreeEntries();
  Review();
  Cursor(CURSOR_SOUTH);
  Frames(1);
  // Discards the click of the step down, so that the next look sees only the answer to opening.
  Clicked();
  g_bPlaybackOpens = false;
  Cursor(CURSOR_EAST);
  EXPECT_EQ(Clicked(), -1);
  // The recording's .SON is opened, under the name of its .DAT entry in the list.
  EXPECT_EQ(g_playback, "/mnt/mmc0/RECORD/R00004.SON");
  g_bPlaybackOpens = true;
  Cursor(CURSOR_EAST);
  EXPECT_EQ(Clicked(), 1);
  EXPECT_EQ(T_VIEW_eGetSRViewState(), SR_VIEW_PLAYBACK);
  // The card of the playback leaves: back to the thumbnails.
  H_DATABASE_bUpdateEverythingBoolean(FCID("CSD0"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Settle();
  // The entry was TRUE and settled before, so this is a change the view task can see as a card
  // leaving.
  H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), FALSE, P_NORMAL);
  Settle();
  EXPECT_EQ(T_VIEW_eGetSRViewState(), SR_VIEW_THUMBNAILS);

  Cursor(CURSOR_NORTH);
  Frames(1);
  Clicked();
  // Set by hand on the loaded entry; opening it must be refused without leaving the thumbnails.
  g_review.psCurrentThumbnail->bWrongSizeThumbnail = TRUE;
  Cursor(CURSOR_EAST);
  EXPECT_EQ(Clicked(), -1);
  EXPECT_EQ(T_VIEW_eGetSRViewState(), SR_VIEW_THUMBNAILS);
}

TEST_F(Capture, TheThumbnailsScreen) {
  g_list = ThreeEntries();
  Review();
  Frames(1);
  Surface s(800, 480);
  std::memcpy(s.Pixels(), g_frames.back().pixels.data(), 800 * 480 * 2);
  CheckScreen(s.bm, "view", "review_thumbnails");
  // The recording at position 2 becomes the current entry, for the second picture.
  Cursor(CURSOR_SOUTH);
  Frames(1);
  std::memcpy(s.Pixels(), g_frames.back().pixels.data(), 800 * 480 * 2);
  CheckScreen(s.bm, "view", "review_recording_entry");
}

// ---- Images for other tasks ---------------------------------------------------------------

TEST_F(Capture, ASnapshotImageIsAskedForOnlyWhenItCanBeLoaded) {
  BITMAP *p = nullptr;
  EXPECT_TRUE(T_VIEW_bRequestSnapshotImage(&p, "/mnt/mmc0/IMAGES/S00007.whatever", SEMA_MMC_MISC));
  ASSERT_NE(p, nullptr);
  const auto asked = Serve();
  ASSERT_EQ(asked.size(), 1u);
  // Whatever extension the caller gives, the file asked for ends in .PNG.
  EXPECT_EQ(asked[0].name, "/mnt/mmc0/IMAGES/S00007.PNG");
  EXPECT_TRUE(Signalled(SEMA_MMC_MISC));
  H_DATABASE_vDeleteEntry(TMMC);
  // The refused call must leave p as it was: its page and header from the first request are given
  // back just below.
  EXPECT_FALSE(T_VIEW_bRequestSnapshotImage(&p, "S1", SEMA_MMC_MISC)) << "nobody to load it";
  T_VIEW_vReturnDisplayPage(p->pBuffer);
  // The page and the bitmap's header are given back separately; returning one does not release the
  // other.
  G_BUFFERS_vFreeFullScreenBitmapHeader(p);
  std::vector<BITMAP *> held;
  // Takes pages until none is left. The display has four, so the loop ends after at most four
  // grants.
  for (;;) {
    BITMAP *q = nullptr;
    // Published again because it was deleted above; without it the refusal would come from the
    // absent card task and not from the lack of pages.
    H_DATABASE_bUpdateEverythingU32(TMMC, kCard, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    if (!T_VIEW_bRequestSnapshotImage(&q, "S1", 0)) {
      EXPECT_EQ(q, nullptr) << "no page free";
      break;
    }
    held.push_back(q);
  }
  // Answered while the pages are still held: each load writes through its bitmap into the page, so
  // giving them back first would let it write into memory no longer owned.
  Serve();
  for (BITMAP *q : held) {
    T_VIEW_vReturnDisplayPage(q->pBuffer);
    G_BUFFERS_vFreeFullScreenBitmapHeader(q);
  }
}

}  // namespace
