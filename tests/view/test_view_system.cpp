// The view and view-key tasks as threads under a board root: layers registered
// by message, the view chosen at run-system, a VIEW key, and the shown screen
// read back through the screenshot tool.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/g_box.h"
#include "database/h_database.h"
#include "graphics/h_display.h"
#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_task.h"
#include "screen_compare.h"
#include "view/t_view.h"
#include "t_viewkey.h"
#include "view_fixture.h"
#include "build_paths.h"

namespace {

bool TEST_bWait(bool (*pred)()) {
  for (int i = 0; i < 500; ++i) {
    if (pred()) return true;
    L_CLOCK_Sleep(10);
  }
  return pred();
}

using Rgb = std::array<int, 3>;
constexpr Rgb kRgbRed{255, 0, 0}, kRgbBlue{0, 0, 255}, kRgbGreen{0, 255, 0}, kRgbWhite{255, 255, 255},
    kRgbBlack{0, 0, 0};

class ViewSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *source = std::getenv("VELMAR_SOURCE_DIR");
    if (source == nullptr) source = build_paths::SourceDir();
    build_ = std::getenv("VELMAR_BUILD_DIR") != nullptr ? std::getenv("VELMAR_BUILD_DIR") : "";
    ASSERT_NE(source, nullptr);
    ASSERT_FALSE(build_.empty());
    char pattern[] = "/tmp/velmar-view-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    ASSERT_EQ(std::system((std::string(source) + "/scripts/board " + root_ + " > /dev/null").c_str()), 0);
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    setenv("VELMAR_CWD", (root_ + "/usr/velmar").c_str(), 1);
    setenv("VELMAR_FB_VSYNC", "0", 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    H_DISPLAY_vInitScreen(0);  // the display task's share on the unit
    L_MBOX_DefineSema(M_VIEW, SEMA_MBOX_VIEW);
    L_MBOX_DefineSema(M_VIEWKEY, SEMA_MBOX_VIEWKEY);
    // The keyboard task's mailbox, so that the view-key task's key request is taken.
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), 10, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  }
  void TearDown() override { std::system(("rm -rf " + root_).c_str()); }

  // The screen as the screenshot tool writes it; empty when it fails.
  std::vector<U8> Shot() {
    const std::string png = root_ + "/shot.png";
    if (std::system((build_ + "/velmar-shot " + root_ + " " + png).c_str()) != 0) return {};
    std::vector<U8> rgb;
    U32 w = 0, h = 0;
    if (!screentest::ReadPngRgb(png, rgb, w, h) || w != 800 || h != 480) return {};
    return rgb;
  }
  static Rgb At(const std::vector<U8> &rgb, int x, int yUp) {
    const size_t i = (static_cast<size_t>(479 - yUp) * 800 + x) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  struct Probe {
    int x, yUp;
    Rgb want;
  };
  // Takes screenshots until every probed pixel shows its colour (at most
  // about 250 shots): a frame composed before the last registration reached
  // the view task can show some of them already.
  std::vector<U8> ShotWhen(std::initializer_list<Probe> probes) {
    std::vector<U8> rgb;
    for (int i = 0; i < 250; ++i) {
      rgb = Shot();
      if (!rgb.empty() &&
          std::all_of(probes.begin(), probes.end(), [&](const Probe &p) { return At(rgb, p.x, p.yUp) == p.want; }))
        return rgb;
      L_CLOCK_Sleep(20);
    }
    return rgb;
  }
  static void Send(MBOX mbox, CMD_ID cmd, U32 key = 0) {
    ASSERT_EQ(L_MBOX_Send(mbox, &viewtest::NewKeyMessage(cmd, key)->msghdr, NORMAL_PRIORITY, 0), 0);
  }

  std::string root_, build_;
};

}  // namespace

TEST_F(ViewSystem, ComposedSplitViewAndOverlayReachTheScreen) {
  using namespace viewtest;
  EXPECT_FALSE(U_VIEW_bRegisterLayer(&FillLayer, SONAR_VIEW_PRIORITY, USED_BY_NONE, User(SONAR_VIEW_PRIORITY, kBlue), 0,
                                     TRUE, nullptr, nullptr, nullptr))
      << "no view task yet";
  ASSERT_EQ(L_TASK_Start(T_VIEW_TASK), 0);
  ASSERT_TRUE(TEST_bWait([] {
    U32 mbox = 0;
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchU32(FCID("TVUE"), &mbox, &valid, nullptr) && valid && mbox == 5;
  }));
  H_DATABASE_bUpdateValueS32(FCID("SSPL"), 50, P_NORMAL);
  ASSERT_TRUE(U_VIEW_bRegisterLayerSplit(&FillLayer, CHART_PLUS_SIDESCAN_VIEW_PRIORITY, USED_BY_NONE,
                                         User(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, kRed), 0, TRUE, nullptr, nullptr,
                                         nullptr, SPLIT_LEFT_WINDOW, FCID("SSPL")));
  ASSERT_TRUE(U_VIEW_bRegisterLayerSplit(&FillLayer, CHART_PLUS_SIDESCAN_VIEW_PRIORITY, USED_BY_NONE,
                                         User(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, kBlue), 0, TRUE, nullptr, nullptr,
                                         nullptr, SPLIT_RIGHT_WINDOW, FCID("SSPL")));
  ASSERT_TRUE(U_VIEW_bRegisterLayer(&FillLayer, SONAR_VIEW_PRIORITY, USED_BY_NONE, User(SONAR_VIEW_PRIORITY, kGreen), 0,
                                    TRUE, nullptr, nullptr, nullptr));
  ASSERT_TRUE(U_VIEW_bRegisterLayer(&SmallBoxLayer, ALARM_LAYER, USED_BY_ALL, User(ALARM_LAYER, kWhite), 0, TRUE,
                                    nullptr, nullptr, nullptr));

  // The view-key task chooses the saved view on the run-system message.
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SVEW"), CHART_PLUS_SIDESCAN_VIEW_PRIORITY, P_NORMAL);
  ASSERT_EQ(L_TASK_Start(T_VIEWKEY_TASK), 0);
  ASSERT_TRUE(TEST_bWait([] {
    U32 mbox = 0;
    return H_DATABASE_bFetchU32(FCID("TVKY"), &mbox, nullptr, nullptr) && mbox == 6;
  }));
  Send(M_VIEWKEY, CMD_ID_RUN_SYSTEM);

  // The overlay was registered last: once it shows, every layer is known.
  std::vector<U8> rgb = ShotWhen({{200, 240, kRgbRed}, {483, 240, kRgbBlue}, {5, 5, kRgbWhite}});
  ASSERT_FALSE(rgb.empty());
  EXPECT_EQ(At(rgb, 200, 240), kRgbRed);
  EXPECT_EQ(At(rgb, 477, 240), kRgbRed);
  EXPECT_EQ(At(rgb, 478, 240), kRgbWhite);
  EXPECT_EQ(At(rgb, 480, 240), kRgbBlack);
  EXPECT_EQ(At(rgb, 482, 240), kRgbWhite);
  EXPECT_EQ(At(rgb, 483, 240), kRgbBlue);
  EXPECT_EQ(At(rgb, 5, 5), kRgbWhite) << "the overlay of every view";

  // The split view may be on screen as the first visible view before the view
  // task has taken the chosen view; VIEW steps from the view it has taken.
  ASSERT_TRUE(TEST_bWait([] { return T_VIEW_eShownView() == CHART_PLUS_SIDESCAN_VIEW_PRIORITY; }));

  // VIEW: the next selectable view.
  Send(M_VIEWKEY, CMD_ID_KEY_CHANGE, T_VIEWKEY_KEY_VIEW);
  rgb = ShotWhen({{200, 240, kRgbGreen}, {600, 240, kRgbGreen}});
  ASSERT_FALSE(rgb.empty());
  EXPECT_EQ(At(rgb, 200, 240), kRgbGreen);
  EXPECT_EQ(At(rgb, 600, 240), kRgbGreen);
  EXPECT_EQ(At(rgb, 5, 5), kRgbWhite);
  EXPECT_EQ(U_VIEW_eCurrentView(), SONAR_VIEW_PRIORITY);
}
