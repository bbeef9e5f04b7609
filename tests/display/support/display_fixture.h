// Shared by the display task tests: a board root of its own (frame-buffer
// stand-ins, brightness file, TV detect file, command log) with immediate
// vertical sync, an empty data store, and the display task's steps driven from
// the test's thread. The keyboard and view tasks are stood in for by their
// published mailboxes, whose requests the test reads back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "neighbour_mailboxes.h"
#include "display/t_display.h"
#include "view/u_view.h"

namespace displaytest {

using testsupport::kKeyboardMbox;
using testsupport::kViewMbox;
using testsupport::Signalled;
constexpr const char *kBrightness = "/sys/devices/platform/omapdss/generic-bl/backlight/omap3evm-bklight/brightness";
constexpr const char *kTvDetect = "/sys/devices/platform/omapdss/display2/venc_tv_detect";

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmar-disp-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char *dir : {"/dev/input", "/tmp", "/sys/devices/platform/omapdss/display2",
                            "/sys/devices/platform/omapdss/generic-bl/backlight/omap3evm-bklight"})
      std::filesystem::create_directories(root_ + dir);
    MakeFile("/dev/fb0", 768000);
    MakeFile("/dev/fb1", 3072000);
    MakeFile("/dev/fb2", 768000);
    Write(kBrightness, "");
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    setenv("VELMAR_CWD", (root_ + "/tmp").c_str(), 1);
    setenv("VELMAR_FB_VSYNC", "0", 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    L_MBOX_DefineSema(M_DISPLAY, SEMA_MBOX_DISPLAY);
    for (SEMA s : {SEMA_DISPINIT_COMPLETE, SEMA(102), SEMA(103), SEMA(106)}) L_SEMA_SetPending(s);
  }
  void TearDown() override {
    // The task's own thread, when a test started it, still owns its state and mailbox.
    if (!bTaskThread_) T_DISPLAY_vReset();
    for (MBOX m : {bTaskThread_ ? kKeyboardMbox : M_DISPLAY, kKeyboardMbox, kViewMbox}) testsupport::Drain(m);
    std::filesystem::remove_all(root_);
  }

  // The keyboard and view tasks are running.
  static void PublishNeighbours() { testsupport::PublishKeyboardAndView(); }
  // Start as the start-up task sees it, then what the task's loop would do.
  void Start() {
    PublishNeighbours();
    T_DISPLAY_vInit();
    Settle();
  }
  void Settle() {
    for (int guard = 0; guard < 100 && Signalled(SEMA_MBOX_DISPLAY); ++guard) {
      L_SEMA_SetPending(SEMA_MBOX_DISPLAY);
      T_DISPLAY_vHandleSemaphore(SEMA_MBOX_DISPLAY);
    }
  }
  void Send(GENERIC_MESSAGE *pMsg) {
    ASSERT_EQ(L_MBOX_Send(M_DISPLAY, &pMsg->msghdr, NORMAL_PRIORITY, 0), 0);
    Settle();
  }
  void SendCommand(CMD_ID cmd) {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    *pMsg = GENERIC_MESSAGE{};
    pMsg->Cmd = cmd;
    Send(pMsg);
  }
  void Key(U32 key, CURSOR_POSITION cursor = CURSOR_UP) {
    auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    *pMsg = MSG_KEY_CHANGE{};
    pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
    pMsg->key = key;
    pMsg->state = KEY_DOWN;
    pMsg->cursor = cursor;
    Send(&pMsg->header);
  }
  static FOURCHARID Id(const char *id) { return FCID(id[0], id[1], id[2], id[3]); }
  void Set(const char *id, U32 value) {
    H_DATABASE_bUpdateValueU32(Id(id), value, P_NORMAL);
    Settle();
  }
  static U32 Fetch(const char *id) {
    U32 v = 0xDEAD;
    H_DATABASE_bFetchU32(Id(id), &v, nullptr, nullptr);
    return v;
  }

  // Requests the keyboard task received: {keys, state, repeat, usage} for a
  // registration, {keys, 0, 0, 0} for a release.
  struct KeyRequest {
    U32 keys;
    U32 state;
    BOOLEAN repeat;
    U32 usage;
    bool operator==(const KeyRequest &o) const {
      return keys == o.keys && state == o.state && repeat == o.repeat && usage == o.usage;
    }
  };
  static std::vector<KeyRequest> KeyRequests() {
    std::vector<KeyRequest> out;
    testsupport::TakeKeyRequests(
        [&](const MSG_REGISTER_FOR_KEYS &r) {
          EXPECT_EQ(r.mailbox, M_DISPLAY);
          EXPECT_EQ(r.cursor_mode, CURSOR_4);
          EXPECT_FALSE(r.accelerate);
          out.push_back({r.keys, r.state, r.repeat, r.usage});
        },
        [&](const MSG_UNREGISTER_FOR_KEYS &r) {
          EXPECT_EQ(r.mailbox, M_DISPLAY);
          out.push_back({r.keys, 0, 0, 0});
        });
    return out;
  }
  // Layers the view task was asked for: +layer registered, -layer removed.
  static std::vector<int> LayerRequests() {
    return testsupport::LayerRequests([](const MSG_REGISTER_LAYER &r) {
      EXPECT_EQ(r.where_used, USED_BY_ALL);
      EXPECT_NE(r.pDrawFunction, nullptr);
    });
  }

  void MakeFile(const std::string &path, size_t size) {
    std::ofstream(root_ + path).close();
    std::filesystem::resize_file(root_ + path, size);
  }
  void Write(const std::string &path, const std::string &content) { std::ofstream(root_ + path) << content; }
  std::string Read(const std::string &path) {
    std::ifstream in(root_ + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The TV-out commands run so far, one per line.
  std::string TvCommands() {
    std::string out;
    std::istringstream in(Read("/tmp/commands.log"));
    for (std::string line; std::getline(in, line);)
      if (line.find("omap_dss2_venc.sh") != std::string::npos)
        out += line.substr(line.find("omap_dss2_venc.sh")) + "\n";
    return out;
  }

  std::string root_;
  bool bTaskThread_ = false;
};

}  // namespace displaytest
