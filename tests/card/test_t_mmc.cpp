// The storage card task: slot polls and flags, the card choice, free space and
// the message overlay, driven through the task's own functions.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "card_task.h"
#include "layer_id.h"
#include "system_state.h"
#include "test_surface.h"

namespace {

using testsupport::LayerRequests;

// Drives the card task by direct calls and reads the results from its flags, the database items,
// the semaphores and the messages it posts. A card put in or taken out goes unnoticed until the
// next poll by T_MMC_vHandleTimer, so tests call that after changing a slot while the task runs.
// Layer requests are used up when read, a positive id for a layer put up and a negative one for a
// layer taken down; tests drain the view mailbox first where older requests would blur the result.
std::vector<int> Layers() {
  return LayerRequests([](const MSG_REGISTER_LAYER &) {});
}

// Composing is more than a read: with BUSY_ENDFILL and enough columns it also moves the status on
// to BUSY_ENDFILL_DONE.
std::string Message() {
  char text[T_MMC_MESSAGE_CHARS + 1];
  T_MMC_vComposeMessage(text, sizeof text);
  return text;
}

// Takes over the string and frees it with the task's own allocator. A null pointer becomes
// "(null)", so that tables can expect it like any other text.
std::string Take(char *p) {
  std::string s = p != nullptr ? p : "(null)";
  if (p != nullptr) H_MEMORY_vFree(p);
  return s;
}

// A kind of card, given by its two properties, and the flag values expected after one poll with it
// in slot 0.
struct FlagCase {
  const char *what;
  bool bWriteProtected;
  bool bChartCard;
  int writeEnabled, hardwareWP, roduvidisWP, roduvidis;
};

// The order of the rows matters, since the task is not restarted between them: the last row's
// chart bit of 1 is left from the chart card before it and outlives the removal in between.
TEST_F(CardTask, FlagsOfTheKindsOfCard) {
  const FlagCase cases[] = {
      {"writable", false, false, 1, 0, 0, 0},
      {"write-protected", true, false, 0, 1, 1, 0},  // chart bits not examined: the no-card values stay
      {"chart card", false, true, 0, 0, 1, 1},
      {"protected chart card", true, true, 0, 1, 1, 1},  // the chart bit keeps the last card's value
  };
  Start();
  for (const auto &c : cases) {
    // Each kind gets a directory of its own, c_rw to c_ro_chart, so the RODUVIDI folder made for
    // one kind cannot turn a plain card into a chart card.
    const std::string card = std::string("c_") + (c.bWriteProtected ? "ro" : "rw") + (c.bChartCard ? "_chart" : "");
    if (c.bChartCard) std::filesystem::create_directories(Card(card) + "/RODUVIDI");
    Insert(0, card, c.bWriteProtected);
    T_MMC_vHandleTimer();
    const CARD_FLAGS f = T_MMC_sGetCardFlags(0);
    EXPECT_EQ(f.bCardPresent, 1) << c.what;
    EXPECT_EQ(f.bWriteEnabled, c.writeEnabled) << c.what;
    EXPECT_EQ(f.bHardwareWP, c.hardwareWP) << c.what;
    EXPECT_EQ(f.bRoduvidisWP, c.roduvidisWP) << c.what;
    EXPECT_EQ(f.bCardRoduvidis, c.roduvidis) << c.what;
    EXPECT_EQ(T_MMC_bIsCardWriteable(0), c.writeEnabled) << c.what;
    EXPECT_EQ(Present(0), TRUE) << c.what;
    Remove(0);
    T_MMC_vHandleTimer();
    EXPECT_EQ(Present(0), FALSE) << c.what;
    EXPECT_FALSE(Mounted(0)) << c.what;
  }
  // The slots are 0 and 1; the numbers just outside that range must be answered with false.
  EXPECT_FALSE(T_MMC_bIsCardWriteable(-1));
  EXPECT_FALSE(T_MMC_bIsCardWriteable(2));
}

TEST_F(CardTask, StartPublishesTheSlotItemsAndMountsCardsFoundAtPowerOn) {
  Insert(1, "boot");
  // Only the initialisation, without a poll: both slots must read as empty although slot 1 already
  // holds a card, and the first timer call below then mounts it.
  T_MMC_vInit();
  U32 mbox = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("TMMC"), &mbox, nullptr, nullptr));
  EXPECT_EQ(mbox, static_cast<U32>(M_MMC));
  EXPECT_EQ(Present(0), FALSE);
  EXPECT_EQ(Present(1), FALSE);
  EXPECT_EQ(T_MMC_sGetCardFlags(1).bHardwareWP, 1);
  T_MMC_vHandleTimer();
  EXPECT_EQ(Present(1), TRUE);
  EXPECT_TRUE(Mounted(1));
  EXPECT_EQ(T_MMC_eReadMMCCardType(1), SD_CARD_PRESENT);
  EXPECT_EQ(T_MMC_eReadMMCCardType(0), NO_CARD_PRESENT);
  EXPECT_EQ(T_MMC_vFindMMCSlot(1), 1);
}

// The pause callback captures nothing, so it reaches the fixture and stores its findings through
// these globals.
CardTask *g_pFixture = nullptr;
std::vector<std::string> g_pauses;

// The pause falls between telling the users and the unmount. What the callback sees at that moment
// proves the order: the slot item is already 0 and the chart pointer null while the card is still
// mounted. Unmounting first would take the files away from users who had not been told.
TEST_F(CardTask, RemovalTellsUsersBeforeTheUnmount) {
  Start();
  Insert(0, "gone");
  T_MMC_vHandleTimer();
  int chart = 5;
  H_DATABASE_bUpdateValueVoidPointer(FCID("CCHA"), &chart, P_NORMAL);
  ASSERT_TRUE(Mounted(0));
  Remove(0);
  g_pFixture = this;
  T_MMC_vSetPause([] {
    // Starts as a non-null pointer, so "null" in the result can only have come from the database.
    void *p = &g_pauses;
    H_DATABASE_bFetchVoidPointer(FCID("CCHA"), &p, nullptr, nullptr);
    g_pauses.push_back(std::string("CSD0=") + std::to_string(Present(0)) + " mounted=" +
                       std::to_string(g_pFixture->Mounted(0)) + " chart=" + (p == nullptr ? "null" : "set"));
  });
  T_MMC_vHandleTimer();
  ASSERT_EQ(g_pauses.size(), 1u);
  EXPECT_EQ(g_pauses[0], "CSD0=0 mounted=1 chart=null");
  EXPECT_FALSE(Mounted(0));
  EXPECT_EQ(T_MMC_sGetCardFlags(0).bCardPresent, 0);
}

TEST_F(CardTask, ShutDownUnmountsAndStopsPolls) {
  Insert(0, "a");
  Insert(1, "b");
  Start();
  ASSERT_TRUE(Mounted(0) && Mounted(1));
  SendCommand(CMD_ID_SHUTDOWN);
  EXPECT_FALSE(Mounted(0));
  EXPECT_FALSE(Mounted(1));
  Remove(0);
  T_MMC_vHandleTimer();  // no poll any more: the flags stay
  EXPECT_EQ(T_MMC_sGetCardFlags(0).bCardPresent, 1);
  SendCommand(CMD_ID_RUN_SYSTEM);  // still drained, without effect
}

// ---- The card choice ----------------------------------------------------------------------

struct ChoiceCase {
  const char *what;
  // An empty list still puts in a card, one without directories; only a list that starts with "-"
  // leaves the slot without a card.
  std::vector<std::string> slot0Dirs;  // empty and "-" for no card
  std::vector<std::string> slot1Dirs;
  const char *expected;  // "(null)" for none
};

// An existing directory on either card is preferred to creating one, and the search goes slot by
// slot before name by name. With IMAGES on slot 0 and SNAPSHOT on slot 1 the answer is IMAGES on
// slot 0, although SNAPSHOT is first in the list. Only when nothing exists is the first name
// created, on the first slot with a card.
TEST_F(CardTask, ChoiceOfCardAndDirectory) {
  const ChoiceCase cases[] = {
      {"existing on slot 1 only", {}, {"SNAPSHOT"}, "/mnt/mmc1/SNAPSHOT"},
      {"neither: created on slot 0", {}, {}, "/mnt/mmc0/SNAPSHOT"},
      {"a later name existing wins over creating", {"IMAGES"}, {}, "/mnt/mmc0/IMAGES"},
      {"slot order first", {"IMAGES"}, {"SNAPSHOT"}, "/mnt/mmc0/IMAGES"},
      {"only slot 1 has a card", {"-"}, {}, "/mnt/mmc1/SNAPSHOT"},
      {"no card", {"-"}, {"-"}, "(null)"},
  };
  Start();
  int n = 0;
  for (const auto &c : cases) {
    const std::vector<std::string> *dirs[] = {&c.slot0Dirs, &c.slot1Dirs};
    for (int slot = 0; slot < 2; ++slot) {
      if (!dirs[slot]->empty() && (*dirs[slot])[0] == "-") continue;
      // The row number in the name gives each row fresh cards, so directories created by an
      // earlier row are not found by a later one.
      const std::string card = "choice" + std::to_string(n) + "_" + std::to_string(slot);
      for (const auto &d : *dirs[slot]) std::filesystem::create_directories(Card(card) + "/" + d);
      Insert(slot, card);
    }
    T_MMC_vHandleTimer();
    char snapshot[] = "SNAPSHOT", images[] = "IMAGES";
    char *list[] = {snapshot, images, nullptr};
    const std::string got = Take(T_MMC_pcDeviceMakeDirectory(list, nullptr));
    EXPECT_EQ(got, c.expected) << c.what;
    if (got != "(null)") {
      // The path returned is the unit's own, such as /mnt/mmc0/IMAGES; on the test machine it lies
      // below root_.
      EXPECT_TRUE(std::filesystem::is_directory(root_.string() + got)) << c.what;
    }
    // Finding no card is not recorded as an error here; the status stays SUCCESS and the caller
    // has to report it.
    EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS) << c.what;
    Remove(0);
    Remove(1);
    T_MMC_vHandleTimer();
    ++n;
  }
}

TEST_F(CardTask, AChartCardIsRefusedOnceWithItsTextThenNoCardIsFound) {
  std::filesystem::create_directories(Card("chart") + "/RODUVIDI");
  Insert(0, "chart");
  // A write-protected card in the other slot, so that no writable card remains to fall back on.
  Insert(1, "locked", true);
  Start();
  testsupport::Drain(testsupport::kViewMbox);
  char snapshot[] = "SNAPSHOT";
  char *list[] = {snapshot, nullptr};
  EXPECT_EQ(T_MMC_pcDeviceMakeDirectory(list, nullptr), nullptr);
  EXPECT_EQ(T_MMC_eGetStatus(), RODUVIDIS_WRITE_DISABLE);
  EXPECT_EQ(Message(), "Writing to Roduvidis cards is not allowed");
  EXPECT_TRUE(T_MMC_bOverlayRegistered());
  EXPECT_EQ(Layers(), std::vector<int>{MMC_MESSAGE_LAYER});
  EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_FALSE(std::filesystem::exists(Card("chart") + "/SNAPSHOT"));
  // This flag marks the refusal as given. The next call passes over the card without a text, and
  // taking the card out clears the mark.
  EXPECT_EQ(T_MMC_sGetCardFlags(0).bQuestionAsked, 1);

  EXPECT_EQ(T_MMC_pcDeviceMakeDirectory(list, nullptr), nullptr);
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);  // the caller reports the missing card
  T_MMC_vSetStatus(NO_MMC);
  EXPECT_EQ(Message(), "No writable MMC/SD card found");
  EXPECT_TRUE(Layers().empty());
  EXPECT_FALSE(std::filesystem::exists(Card("chart") + "/SNAPSHOT"));

  // Taken out and put in again, the card is refused once more with its text.
  Remove(0);
  T_MMC_vHandleTimer();
  Insert(0, "chart");
  T_MMC_vHandleTimer();
  EXPECT_EQ(T_MMC_pcDeviceMakeDirectory(list, nullptr), nullptr);
  EXPECT_EQ(T_MMC_eGetStatus(), RODUVIDIS_WRITE_DISABLE);
}

// The product needs 64 bits and the division has to come last: 16000000 * 512 is 8192000000, past
// 32 bits, and 2560 / 1024 taken first would give 2 and so 4000000 KB instead of 5000000.
// Fractions are dropped: 3 * 1000 / 1024 gives 2.
TEST(CardBlocks, KilobytesIn64Bits) {
  struct {
    U64 blocks, blockSize;
    U32 kb;
  } cases[] = {
      {1000, 4096, 4000},
      {16000000, 512, 8000000},             // 8 GB of 512-byte blocks: past 32 bits as a product
      {2000000, 2560, 5000000},             // a block size that is no multiple of 1024
      {0x200000000ull, 4096, 0xFFFFFFFFu},  // larger than the field: saturated
      {3, 1000, 2},
  };
  for (const auto &c : cases) EXPECT_EQ(T_MMC_u32BlocksToKB(c.blocks, c.blockSize), c.kb) << c.blocks;
}

// ---- The message overlay ----------------------------------------------------------------

struct TextCase {
  SAVE_STATUS status;
  const char *expected;
};

TEST_F(CardTask, OverlayTexts) {
  const TextCase cases[] = {
      {NO_MMC, "No writable MMC/SD card found"},
      {MMC_FULL, "Memory Card Full.  Recording has stopped."},
      {MMC_CREATE_ERROR, "Error creating file.  Recording has stopped."},
      {MMC_WRITE_ERROR, "Error writing to MMC card.  Recording has stopped."},
      {MMC_FILE_TOO_BIG,
       "The sonar recording has reached maximum length and stopped. Start a new recording to continue."},
      {BUSY_ENDFILL, "Acquiring : 50%"},
      {static_cast<SAVE_STATUS>(99), ""},
  };
  // The column count behind the end-fill percentage: 409 reads as 50%. The other texts do not
  // depend on it.
  H_DATABASE_bUpdateValueU32(FCID("CTCU"), 409, P_NORMAL);
  for (const auto &c : cases) {
    T_MMC_vSetStatus(c.status);
    EXPECT_EQ(Message(), c.expected) << c.status;
  }
  // Past a full screen of columns the end-fill is done.
  H_DATABASE_bUpdateValueU32(FCID("CTCU"), 819, P_NORMAL);
  T_MMC_vSetStatus(BUSY_ENDFILL);
  EXPECT_EQ(Message(), "Acquiring : 100%");
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY_ENDFILL_DONE);
  T_MMC_vSetStatus(BUSY_ENDFILL);
  T_MMC_vSetEndFillDone();
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY_ENDFILL_DONE);
  // Only a running end-fill can be marked as done; any other status, here FAILURE, is left alone.
  T_MMC_vSetStatus(FAILURE);
  T_MMC_vSetEndFillDone();
  EXPECT_EQ(T_MMC_eGetStatus(), FAILURE);
}

struct TimerCase {
  SAVE_STATUS status;
  bool gone;  // removed by a draw 3 s after the first
};

// The three seconds run from the first draw, not from setting the status. That draw is at 1000 ms,
// so the draw at 3999 is 2999 ms later and still shows the message, while the one at 4000 reaches
// 3000 ms and removes a finished status.
TEST_F(CardTask, FinishedStatusesLeaveAfterThreeSecondsOthersStay) {
  const TimerCase cases[] = {{MMC_CREATE_ERROR, true}, {NO_MMC, true},        {BUSY, false},
                             {DELETING, false},        {BUSY_ENDFILL, false}, {MMC_FILE_TOO_BIG, false}};
  for (const auto &c : cases) {
    T_MMC_vResetForTest();
    // Puts the overlay up but also sets MMC_CREATE_ERROR, which is why the status under test is
    // set after it.
    T_MMC_vDrawErrorMessage();
    EXPECT_TRUE(T_MMC_bOverlayRegistered());
    T_MMC_vSetStatus(c.status);
    testsupport::Drain(testsupport::kViewMbox);
    Surface screen(800, 480, 0x1234);
    T_MMC_vDrawMessageAt(&screen.bm, 1000);
    EXPECT_LT(screen.Count(0x1234), 800 * 480) << "drawn: " << c.status;
    T_MMC_vDrawMessageAt(&screen.bm, 3999);
    EXPECT_TRUE(T_MMC_bOverlayRegistered()) << c.status;
    // Repainted so that the count below sees only what the last draw did: all 384000 pixels still
    // 0x1234 means that nothing was drawn.
    screen.Fill(0x1234);
    T_MMC_vDrawMessageAt(&screen.bm, 4000);
    EXPECT_EQ(screen.Count(0x1234) == 800 * 480, c.gone) << c.status;
    EXPECT_EQ(!T_MMC_bOverlayRegistered(), c.gone) << c.status;
    EXPECT_EQ(Layers(), c.gone ? std::vector<int>{-MMC_MESSAGE_LAYER} : std::vector<int>{}) << c.status;
  }
}

// The first call finds the overlay down, puts it up and replaces BUSY with the error. The second
// finds it up and must leave the running status as it is.
TEST_F(CardTask, ErrorMessageOnlyWhenTheOverlayIsDown) {
  T_MMC_vSetStatus(BUSY);
  T_MMC_vDrawErrorMessage();
  EXPECT_EQ(T_MMC_eGetStatus(), MMC_CREATE_ERROR);
  T_MMC_vSetStatus(BUSY);
  T_MMC_vDrawErrorMessage();
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY);
}

TEST_F(CardTask, ExitTakesTheOverlayDown) {
  T_MMC_vSetStatus(MMC_FILE_TOO_BIG);
  T_MMC_vDrawErrorMessage();
  // Set a second time because T_MMC_vDrawErrorMessage has just overwritten it.
  T_MMC_vSetStatus(MMC_FILE_TOO_BIG);
  testsupport::Drain(testsupport::kViewMbox);
  // Another key comes first and must leave the overlay up; only EXIT takes it down.
  for (U32 key : {U32{0x0010}, KEY_BIT_EXIT}) {
    auto *p = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    *p = MSG_KEY_CHANGE{};
    p->header.Cmd = CMD_ID_KEY_CHANGE;
    p->key = key;
    T_MMC_vHandleMessage(&p->header);
    EXPECT_EQ(T_MMC_bOverlayRegistered(), key != KEY_BIT_EXIT);
  }
  EXPECT_EQ(Layers(), std::vector<int>{-MMC_MESSAGE_LAYER});
  std::vector<U32> released;
  testsupport::TakeKeyRequests([](const MSG_REGISTER_FOR_KEYS &) {},
                               [&](const MSG_UNREGISTER_FOR_KEYS &m) { released.push_back(m.keys); });
  // EXIT is given back along with the overlay, and no other key is.
  EXPECT_EQ(released, std::vector<U32>{KEY_BIT_EXIT});
  EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_GOOD));
}

// ---- Navigation data on a card inserted later -----------------------------------------------

TEST_F(CardTask, NavigationFilesAskOnlyForACardInsertedLater) {
  std::filesystem::create_directories(Card("nav") + "/VELMAR");
  std::ofstream(Card("nav") + "/VELMAR/TRIP.vWr") << "x";
  H_DATABASE_bUpdateValueU32(FCID("INIP"), 1, P_NORMAL);  // navigating
  Insert(0, "nav");
  Start();
  testsupport::Drain(testsupport::kViewMbox);
  EXPECT_TRUE(Layers().empty()) << "cards found at power-on are not offered";
  // The same card taken out and put in again after the start now counts as inserted later, so its
  // files lead to a question.
  Remove(0);
  T_MMC_vHandleTimer();
  Insert(0, "nav");
  T_MMC_vHandleTimer();
  EXPECT_EQ(Layers(), std::vector<int>{MMC_MESSAGE_LAYER});
  // The question uses the message layer without marking the error overlay as registered.
  EXPECT_FALSE(T_MMC_bOverlayRegistered());
}

// ---- Free space on a small card of its own (root: a private mount namespace) ---------------

TEST_F(CardTask, SpaceCheckOnASmallCard) {
  // After unshare the mounts belong to this process alone, and the private flag set next keeps
  // them from spreading back to the machine's own mount table.
  if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) GTEST_SKIP() << "needs root for a private tmpfs";
  ASSERT_EQ(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
  const std::string card = Card("small");
  ASSERT_EQ(mount("tmpfs", card.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
  Insert(0, "small");
  Start();
  VOL_INFO kb{}, raw{};
  ASSERT_TRUE(T_MMC_bGetVolumeInfoFromDeviceIndex(0, &kb));
  // The raw variant fills the same structure but counts blocks, also in the fields named KB: with
  // 4096-byte blocks the 64 KB card has a total of 16.
  ASSERT_TRUE(T_MMC_bGetRawVolumeInfoFromDeviceIndex(0, &raw));
  ASSERT_GT(raw.u32BytesPerBlock, 0u);
  EXPECT_EQ(kb.u32TotalKB, 64u);
  EXPECT_EQ(raw.u32TotalKB * raw.u32BytesPerBlock / 1024, 64u);
  const U32 block = raw.u32BytesPerBlock;
  const U32 freeBlocks = raw.u32FreeKB;
  // 1 + the blocks of each size must fit in the free blocks.
  U32 fits[] = {block * (freeBlocks - 1), 0};
  U32 tooBig[] = {block * (freeBlocks - 1) + 1, 0};
  U32 twoFiles[] = {block * (freeBlocks - 2), 1, 0};
  U32 twoTooMany[] = {block * (freeBlocks - 2), block + 1, 0};
  EXPECT_TRUE(T_MMC_bDeviceSpaceCheck(0, fits));
  EXPECT_FALSE(T_MMC_bDeviceSpaceCheck(0, tooBig));
  EXPECT_TRUE(T_MMC_bDeviceSpaceCheck(0, twoFiles));
  EXPECT_FALSE(T_MMC_bDeviceSpaceCheck(0, twoTooMany));
  EXPECT_FALSE(T_MMC_bDeviceSpaceCheck(1, fits)) << "no card";
  char name[] = "SNAPSHOT";
  char *list[] = {name, nullptr};
  // Given sizes, the directory call also checks the space: a card that is too full is passed over
  // as if there were none.
  EXPECT_EQ(T_MMC_pcDeviceMakeDirectory(list, tooBig), nullptr);
  EXPECT_EQ(Take(T_MMC_pcDeviceMakeDirectory(list, fits)), "/mnt/mmc0/SNAPSHOT");
  // Filled with non-zero values so that the zeros checked below must come from the failed call.
  VOL_INFO none{1, 2, 3};
  EXPECT_FALSE(T_MMC_bGetVolumeInfoFromDeviceName("/mnt/nothing", &none));
  EXPECT_EQ(none.u32BytesPerBlock + none.u32TotalKB + none.u32FreeKB, 0u);
  // The task lets go of the card before the tmpfs beneath it is unmounted.
  Remove(0);
  T_MMC_vHandleTimer();
  umount(card.c_str());
}

}  // namespace
