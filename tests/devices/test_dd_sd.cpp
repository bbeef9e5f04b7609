// Storage cards on a board root: card nodes appearing in "dev" wake the card
// task once per change; mounting links the slot's mount point to the card.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "board_root.h"
#include "Platform/dd_sd.h"
#include "Platform/dd_sd_host.h"
#include "LSVC/l_sema.h"

namespace fs = std::filesystem;

namespace {

// The tests play the kernel driver by creating and deleting entries in a temporary sysfs and
// device tree, then watch what the card module makes of them. SetUp starts the module's watcher
// and waits until it is looking, because nodes created earlier would not count as changes. From
// there a card's life runs through Insert, the wake-up on SEMA_TIMER_MMC, DD_SD_bInitCard to
// mount, and DD_SD_vUmount. A mount is a symbolic link under mnt, so Mounted needs only the file
// system, while card type, write permission and CID are asked of the module.
constexpr const char *CID = "1b534d3030303030103fe1e3ce00c5b1";

class CardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(board_("sys/class/mmc_host/mmc1"));
    fs::create_directories(board_("sys/class/mmc_host/mmc2"));
    board_.Write("card/CHARTS/readme.txt", "chart card");
    DD_SD_vSetDelays(10, 5);
    DD_SD_vInit();
    // Polls for at least five seconds in steps of a millisecond; the assertion after it ends the
    // test if the watcher never came up.
    for (int i = 0; i < 5000 && !DD_SD_bWatching(); ++i) usleep(1000);
    ASSERT_TRUE(DD_SD_bWatching());
    // Done after the watcher is up, so that the first Woken of a test answers to that test's own
    // nodes.
    L_SEMA_SetPending(SEMA_TIMER_MMC);
  }

  // The driver's view of a card in slot 0: its sysfs entry, then its nodes.
  void Insert(bool bPartition = true, const std::string &cid = CID) {
    board_.Write("sys/class/mmc_host/mmc1/mmc1:0001/cid", cid + "\n");
    board_.Write("sys/class/mmc_host/mmc1/mmc1:0001/type", "SD\n");
    fs::create_directories(board_("sys/class/mmc_host/mmc1/mmc1:0001/block/mmcblk1"));
    // Both nodes link to the same directory, which lets a mounted card be read like a real one.
    fs::create_directory_symlink(board_("card"), board_("dev/mmcblk1"));
    if (bPartition) fs::create_directory_symlink(board_("card"), board_("dev/mmcblk1p1"));
  }

  void Remove() {
    // Deletes the links themselves, never the card directory behind them. A partition node that
    // was not created is no error, so this also suits a card inserted without one.
    fs::remove(board_("dev/mmcblk1p1"));
    fs::remove(board_("dev/mmcblk1"));
    fs::remove_all(board_("sys/class/mmc_host/mmc1/mmc1:0001"));
  }

  // A check that expects no wake-up uses up its whole time, hence the short waits passed there.
  bool Woken(S32 ms = 2000) { return L_SEMA_WaitTicks(SEMA_TIMER_MMC, ms) == 0; }

  // Looks at the link and not at its target, so a link left dangling still counts as mounted; a
  // missing one gives false without throwing.
  bool Mounted(int slot) {
    std::error_code ec;
    return fs::is_symlink(board_("mnt/mmc" + std::to_string(slot)), ec);
  }

  BoardRoot board_;
};

TEST_F(CardTest, InsertWakesOnceMountsAndRemovalUnmounts) {
  Insert();
  EXPECT_TRUE(Woken());
  EXPECT_FALSE(Woken(150)) << "whole device and partition are one insertion";
  ASSERT_TRUE(DD_SD_bIsCardPresent(0));
  EXPECT_FALSE(DD_SD_bIsCardPresent(1));
  ASSERT_TRUE(DD_SD_bInitCard(0));
  EXPECT_EQ(board_.Read("mnt/mmc0/CHARTS/readme.txt"), "chart card");
  EXPECT_EQ(DD_SD_eReadCardType(0), SD_CARD_PRESENT);
  EXPECT_TRUE(DD_SD_bIsHardwareWriteEnabled(0));
  // Slot 0 belongs to host mmc1, so the two numbers differ by one.
  EXPECT_EQ(s_sSDStatus[0].nLogicalID, 1);
  EXPECT_STREQ(s_sSDStatus[0].cFullName, "mmc1:0001");
  U8 cid[16];
  DD_SD_vGetCID(0, cid);
  // The 32 hex digits become 16 bytes in text order: the leading "1b" is byte 0, the closing "b1"
  // byte 15.
  EXPECT_EQ(cid[0], 0x1b);
  EXPECT_EQ(cid[15], 0xb1);

  Remove();
  EXPECT_TRUE(Woken());
  EXPECT_FALSE(Woken(150));
  EXPECT_FALSE(DD_SD_bIsCardPresent(0));
  DD_SD_vUmount(0);
  EXPECT_FALSE(Mounted(0));
  EXPECT_TRUE(fs::exists(board_("card/CHARTS/readme.txt"))) << "unmounting never touches the card";
  EXPECT_EQ(DD_SD_eReadCardType(0), NO_CARD_PRESENT);
  EXPECT_FALSE(DD_SD_bIsHardwareWriteEnabled(0));
}

TEST_F(CardTest, WriteProtectedCardMountsReadOnly) {
  board_.Write("sys/block/mmcblk1/ro", "1\n");
  Insert();
  ASSERT_TRUE(Woken());
  ASSERT_TRUE(DD_SD_bInitCard(0));
  EXPECT_TRUE(Mounted(0));
  EXPECT_FALSE(DD_SD_bIsHardwareWriteEnabled(0));
  EXPECT_EQ(DD_SD_eReadCardType(0), SD_CARD_PRESENT);
}

TEST_F(CardTest, CardWithoutPartitionTableMountsTheWholeDevice) {
  Insert(false);
  ASSERT_TRUE(Woken());
  ASSERT_TRUE(DD_SD_bInitCard(0));
  // The mount link holds the resolved directory and not the path of the device node, hence the
  // canonical path on the other side.
  EXPECT_EQ(fs::read_symlink(board_("mnt/mmc0")), fs::canonical(board_("card")));
  EXPECT_TRUE(DD_SD_bIsHardwareWriteEnabled(0));
}

TEST_F(CardTest, NodesOfOtherBlockDevicesAreIgnored) {
  for (const char *name : {"mmcblk0", "mmcblk3", "mmcblk0p1", "sda1", "mmcblkX"})
    board_.Write(std::string("dev/") + name, "");
  EXPECT_FALSE(Woken(200));
}

TEST_F(CardTest, MissingCardOrSysfsFailsWithoutMounting) {
  EXPECT_FALSE(DD_SD_bInitCard(0));  // no card entry at all
  // The entry is built up piece by piece to show which piece each answer depends on.
  board_.Write("sys/class/mmc_host/mmc1/mmc1:0001/cid", CID);
  EXPECT_FALSE(DD_SD_bIsCardPresent(0));  // entry without a block device
  fs::create_directories(board_("sys/class/mmc_host/mmc1/mmc1:0001/block/mmcblk1"));
  EXPECT_TRUE(DD_SD_bIsCardPresent(0));
  EXPECT_FALSE(DD_SD_bInitCard(0));  // sysfs says a card, but no node to mount
  EXPECT_FALSE(Mounted(0));
  EXPECT_EQ(DD_SD_eReadCardType(0), NO_CARD_PRESENT);
  EXPECT_FALSE(DD_SD_bIsCardPresent(7));
  EXPECT_FALSE(DD_SD_bInitCard(2));
}

TEST_F(CardTest, BrokenCidKeepsTheOldOne) {
  Insert();
  ASSERT_TRUE(DD_SD_bInitCard(0));
  U8 before[16];
  DD_SD_vGetCID(0, before);
  DD_SD_vUmount(0);
  // The first is too short, the second has the full length but starts with characters that are not
  // hex digits. Remounting each time makes the module read the file again.
  for (const char *bad : {"1b534d30", "zz534d3030303030103fe1e3ce00c5b1"}) {
    board_.Write("sys/class/mmc_host/mmc1/mmc1:0001/cid", bad);
    ASSERT_TRUE(DD_SD_bInitCard(0)) << "a card with an unreadable CID still mounts";
    U8 after[16];
    DD_SD_vGetCID(0, after);
    EXPECT_EQ(0, memcmp(before, after, sizeof after)) << bad;
    DD_SD_vUmount(0);
  }
}

TEST_F(CardTest, BusyUnmountIsRetriedUpToFiveTimes) {
  Insert();
  ASSERT_TRUE(DD_SD_bInitCard(0));
  DD_SD_HOST_vSimulateBusy("/mnt/mmc0", 3);
  DD_SD_vUmount(0);
  EXPECT_FALSE(Mounted(0)) << "fourth attempt succeeds";

  ASSERT_TRUE(DD_SD_bInitCard(0));
  DD_SD_HOST_vSimulateBusy("/mnt/mmc0", 5);
  DD_SD_vUmount(0);
  EXPECT_TRUE(Mounted(0)) << "five busy attempts: given up";
  // The slot is given up even though its link is still there.
  EXPECT_EQ(DD_SD_eReadCardType(0), NO_CARD_PRESENT);
  DD_SD_HOST_vSimulateBusy("/mnt/mmc0", 0);
}

TEST_F(CardTest, StartUnmountsWhatAnEarlierRunLeftMounted) {
  Insert();
  ASSERT_TRUE(DD_SD_bInitCard(0));
  // A second start in the same process stands for a restart: nothing was unmounted in between, so
  // the start itself has to clear the link.
  DD_SD_vInit();
  EXPECT_FALSE(Mounted(0));
  EXPECT_EQ(DD_SD_eReadCardType(0), NO_CARD_PRESENT);
}

}  // namespace
