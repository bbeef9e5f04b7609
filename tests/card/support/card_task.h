// A board root with the two card slots, the card driver's watcher and the card
// task's state fresh for each test; cards go in and out through the board's
// card tool, as a user would put them in.
#pragma once

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "card/t_mmc.h"
#include "database/h_database.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "mbox_id.h"
#include "neighbour_mailboxes.h"
#include "t_mmc_task.h"
#include "test_tasks.h"

class CardTask : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmar_cardtask_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char *dir :
         {"dev", "mnt", "tmp", "usr/velmar", "cards", "sys/class/mmc_host/mmc1", "sys/class/mmc_host/mmc2"}) {
      std::filesystem::create_directories(root_ / dir);
    }
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    setenv("VELMAR_CWD", (root_ / "usr/velmar").c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    L_MBOX_DefineSema(M_MMC, SEMA_MBOX_MMC);
    DD_SD_vSetDelays(1, 1);
    DD_SD_vInit();
    // The watcher must see "dev" before a test may end and take the board away.
    ASSERT_TRUE(TEST_bWaitUntil([] { return DD_SD_bWatching() != FALSE; }));
    T_MMC_vResetForTest();
    T_MMC_vSetPause([] {});
    testsupport::PublishKeyboardAndView();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // A card directory of the board's "cards" folder, made when missing.
  std::string Card(const std::string &name) {
    std::filesystem::create_directories(root_ / "cards" / name);
    return (root_ / "cards" / name).string();
  }
  void Insert(int slot, const std::string &card, bool bWriteProtected = false) {
    Tool("insert " + std::to_string(slot) + " " + Card(card) + (bWriteProtected ? " ro" : ""));
  }
  void Remove(int slot) { Tool("remove " + std::to_string(slot)); }
  // The tool's words are split at spaces; bash runs it with no shell or env
  // started before it, as every program started costs tens of milliseconds on
  // a busy machine and the tests put cards in and out many times.
  void Tool(const std::string &args) {
    const char *src = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    std::vector<std::string> words = {"bash", std::string(src) + "/tools/board/velmar-card", root_.string()};
    std::istringstream in(args);
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<char *> argv;
    for (auto &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "bash", nullptr, nullptr, argv.data(), environ), 0) << args;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) ASSERT_EQ(errno, EINTR) << args;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << words[1] << " " << words[2] << " " << args;
  }

 public:
  bool Mounted(int slot) const { return std::filesystem::is_symlink(root_ / ("mnt/mmc" + std::to_string(slot))); }

 protected:
  static BOOLEAN Present(int slot) {
    BOOLEAN b = FALSE, bValid = FALSE;
    H_DATABASE_bFetchBoolean(slot == 0 ? FCID("CSD0") : FCID("CSD1"), &b, &bValid, nullptr);
    return bValid ? b : 2;
  }
  // Init and the first poll, as at power-on.
  void Start() {
    T_MMC_vInit();
    T_MMC_vHandleTimer();
  }
  void SendCommand(CMD_ID cmd) {
    auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    *p = GENERIC_MESSAGE{};
    p->Cmd = cmd;
    T_MMC_vHandleMessage(p);
  }

  std::filesystem::path root_;
};
