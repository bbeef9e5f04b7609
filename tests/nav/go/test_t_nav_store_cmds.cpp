// The whole-store commands of the menus: exporting all navigation data
// through the card task, and formatting the navigation directories.
#include <filesystem>
#include <string>

#include "LSVC/l_mbox.h"
#include "LSVC/l_utils.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_nav_twr_private.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav_go_support.h"
#include "t_nav_store_cmds_private.h"
#include "texts/text_tables.h"

namespace fs = std::filesystem;

namespace {

// The restart stub writes its argument here, and -1 means it has not run. It sits at namespace
// scope because the stub is a lambda without captures and so cannot reach a fixture member.
int s_nRestartStatus = -1;

class StoreCommands : public NavGo {
 protected:
  void SetUp() override {
    NavGo::SetUp();
    s_nRestartStatus = -1;
    // Both pauses become empty functions so that no test sleeps. SetUp installs the two navcmds
    // hooks afresh for each test, which also undoes a hook that a test replaced for itself.
    navcmds::s_pfnPause = [](U32) {};
    navcmds::s_pfnRestart = [](int nStatus) { s_nRestartStatus = nStatus; };
    twr::s_pfnPause = [](U32) {};  // the wait for the linked unit's deletion
  }
  void TearDown() override {
    twr::s_pfnPause = twr::vSleep;
    NavGo::TearDown();
  }
};

TEST_F(StoreCommands, ExportingAllTwiceDropsTheQueuedQuestionAndAsksTheCardTaskOnce) {
  T_NAV_vExportAllNavData();
  T_NAV_vExportAllNavData();
  ASSERT_EQ(GO_nCount("question"), 2);
  EXPECT_EQ(GO_tLast("question").p, &NAV_DATA_Export_All_Statement);
  EXPECT_EQ(GO_tLast("question").list[0], reinterpret_cast<const void *>(T_NAV_vDoExportAllNavData));
  const MBOX mbox = M_MMC;  // no card task runs in the test
  // 'TMMC' is given the number of the mailbox that the test reads itself, so the test stands in
  // for the card task. The first receive must yield the export message and the second nothing,
  // which shows that two commands led to one request.
  H_DATABASE_bUpdateEverythingU32(FCID("TMMC"), mbox, 2, D_UNSIGNED32, nullptr, 0xFFFFFFFFu);
  T_NAV_vDoExportAllNavData();
  EXPECT_EQ(GO_nCount("questions removed"), 1);
  EXPECT_EQ(GO_tLast("questions removed").p, &NAV_DATA_Export_All_Statement);
  auto *pMsg = reinterpret_cast<GENERIC_MESSAGE *>(L_MBOX_Receive(mbox));
  ASSERT_NE(pMsg, nullptr);
  EXPECT_EQ(pMsg->Cmd, CMD_ID_EXPORT_NAV_DATA);
  H_MEMORY_vFree(pMsg);
  EXPECT_EQ(L_MBOX_Receive(mbox), nullptr);
}

TEST_F(StoreCommands, FormattingEmptiesTheNavigationDirectoriesAndRestartsWithStatusFive) {
  PutWaypoint(12, POINT{100, 200}, "GONE");
  // The file is written explicitly so that the directory holds something. Without the check that
  // it is not empty, the emptiness check after the wipe would prove nothing.
  T_NAV_NVRAM_vSaveWaypoint(&twr::s_Waypoint[0][12], 12, TRUE);
  const std::string wpts = std::string(L_UTILS_cpGetPathnamePtr()) + "/wpts";
  ASSERT_FALSE(fs::is_empty(wpts));
  T_NAV_vWipeNav();
  ASSERT_EQ(GO_nCount("question"), 1);
  EXPECT_EQ(GO_tLast("question").p, &NAV_DATA_Format_Statement);
  EXPECT_EQ(s_nRestartStatus, -1) << "nothing before the Yes";
  T_NAV_vWipeFlash();
  EXPECT_EQ(s_nRestartStatus, 5);
  ASSERT_TRUE(fs::is_directory(wpts));
  EXPECT_TRUE(fs::is_empty(wpts));
}

TEST_F(StoreCommands, DeleteAllIsRefusedDuringNavigationButResetsTheNameCounters) {
  PutWaypoint(12, POINT{100, 200}, "STAYS");
  SetS32("SGID", 7);
  SetS32("SWID", 9);
  SetU32("INIP", 3);
  T_NAV_vDeleteAllNavData();
  EXPECT_EQ(S32Of("SGID"), 1);
  EXPECT_EQ(S32Of("SWID"), 0);
  EXPECT_EQ(GO_tLast("note").p, &NAV_DATA_Delete_All_In_Use);
  EXPECT_EQ(GO_nCount("question"), 0);
  EXPECT_EQ(twr::s_Waypoint[0][12].u8Status, WAYPOINT_STATUS_WAYPOINT);
}

TEST_F(StoreCommands, DeleteAllAsksThenDeletesUnderTheBusyNotice) {
  PutWaypoint(12, POINT{100, 200}, "GOES");
  SetU32("INIP", 0);
  SetS32("SWID", 9);
  T_NAV_vDeleteAllNavData();
  ASSERT_EQ(GO_nCount("question"), 1);
  EXPECT_EQ(GO_tLast("question").p, &NAV_DATA_Delete_All_Statement);
  EXPECT_EQ(GO_tLast("question").list[0], reinterpret_cast<const void *>(T_NAV_vDoDeleteAllNavData));
  // Static, because the hook's lambda has no captures. The hook runs in the middle of the
  // deletion, the one moment at which the busy notice can be sampled while it is up.
  static bool s_bBusyDuringPause = false;
  navcmds::s_pfnPause = [](U32) { s_bBusyDuringPause = T_NAV_bIsBusyNotice() != FALSE; };
  // Set once more because the asking command resets the name counters too; the 0 checked below
  // must come from the deletion itself.
  SetS32("SWID", 9);
  T_NAV_vDoDeleteAllNavData();
  EXPECT_TRUE(s_bBusyDuringPause);
  EXPECT_FALSE(T_NAV_bIsBusyNotice());
  EXPECT_EQ(S32Of("SWID"), 0);
  EXPECT_EQ(twr::s_Waypoint[0][12].u8Status, WAYPOINT_STATUS_FREE);
}

}  // namespace
