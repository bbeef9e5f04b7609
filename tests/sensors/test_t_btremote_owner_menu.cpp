// The remote against the real menu task: an option whose menu the radar owns
// opens the radar's own hot-menu item as the single-centred menu, the remote's
// steps change the radar's setting through it, and the end of the
// confirmation closes it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "menu/t_menu.h"
#include "menu/u_menu.h"
#include "sema_id.h"
#include "t_btremote_keys.h"
#include "t_btremote_private.h"
#include "test_tasks.h"
#include "texts/text_tables.h"

namespace {

using namespace btremote::keys;

SPLIT_WINDOW_TYPE Full() { return SPLIT_FULL_WINDOW; }

U32 Fetch(FOURCHARID id) {
  U32 u = 0xFFFFFFFFu;
  H_DATABASE_bFetchU32(id, &u, nullptr, nullptr);
  return u;
}

bool TaskUp(FOURCHARID id) {
  U32 u = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(id, &u, &bValid, nullptr) && bValid;
}

// Waits, up to 5 s of real time, for the menu task's thread to have done
// something. The unit's clock stands still meanwhile, so the runtime's own
// waits would never end: this one counts the machine's time.
bool Within5s(const std::function<bool()> &done) {
  for (int i = 0; i < 5000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

constexpr U32 PLUS = 3;  // the dongle's number of the PLUS key
constexpr LAYER_ID RADAR_VIEW = static_cast<LAYER_ID>(65);
constexpr MENU_LIMITS kGainLimits[] = {{U_NONE, 0, 100, 1}};

// The running menu task, the remote on the full-screen radar view, and the
// unit's clock held half a second after its start (the menus take no
// sideways step before that).
class RemoteOwnerMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The menu task keeps its files in the data directory: a scratch one.
    ASSERT_NE(mkdtemp(dir_), nullptr);
    setenv("VELMAR_CWD", dir_, 1);
    H_DATABASE_vInit();
    L_MBOX_DefineSema(M_MENU, SEMA_MBOX_MENU);
    ASSERT_EQ(TEST_s32StartTask(T_MENU_TASK, T_MENU_vMain), 0);
    ASSERT_TRUE(TEST_bWaitUntil([] { return TaskUp(FCID("TMNU")); }));
    btremote::vResetState();
    T_BTREMOTE_vInit();
    g_pfnCurrentSplit = Full;
    s_eCurrentView = RADAR_VIEW;
    L_CLOCK_vSetSpeedup(1000);
    L_CLOCK_vStep(600ull * 1000 * 1000);
    ASSERT_TRUE(Within5s([] { return L_CLOCK_bHeld() != FALSE; }));
  }
  void TearDown() override {
    L_CLOCK_vRun();
    std::filesystem::remove_all(dir_);
  }
  static void Plus(U32 u32Ms) {
    T_BTREMOTE_vHandleKeyEvent(PLUS, REMOTE_KEY_PRESS, u32Ms);
    T_BTREMOTE_vHandleKeyEvent(PLUS, REMOTE_KEY_RELEASE, u32Ms + 100);
  }
  char dir_[40] = "/tmp/velmar-btremote-menu-XXXXXX";
};

TEST_F(RemoteOwnerMenu, TheRadarsGainItemOpensStepsByTheRemotesKeysAndClosesAtTheEnd) {
  // The radar's own gain item in its hot menu of the full-screen radar view.
  H_DATABASE_bUpdateEverythingU32(FCID("CRGN"), 40, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(U_MENU_bRegisterHotSliderMenu(&RADAR_Gain, nullptr, MENU_RADAR_XMGAIN, FCID("CRGN"), kGainLimits, nullptr,
                                            nullptr, nullptr, M_BASIC, RADAR_VIEW, SPLIT_FULL_WINDOW));
  ASSERT_TRUE(T_BTREMOTE_bSetSelected(FCID("SK72"), 1));  // the radar's +/- keys act on "Gain"
  for (U32 i = 0; i < 3; ++i) Plus(1000 + 300 * i);
  EXPECT_TRUE(Within5s([] { return Fetch(FCID("CRGN")) == 43; })) << Fetch(FCID("CRGN"));
  EXPECT_EQ(Fetch(FCID("CMNU")), static_cast<U32>(SINGLE_CENTERED_MENU));
  EXPECT_EQ(s_u32ConfirmationsOpened, 1u);

  // The confirmation timer runs out: the menu closes, the setting stays.
  T_BTREMOTE_vClearVisualConfirmation();
  EXPECT_EQ(Fetch(FCID("CMNU")), static_cast<U32>(NO_MENU));
  EXPECT_EQ(Fetch(FCID("CRGN")), 43u);
}

// The radar's range is confirmed by a message box: the radar's own range
// item is opened hidden, PLUS steps it to the next shorter range, and the
// box's statement is that item's selection.
TEST_F(RemoteOwnerMenu, TheRadarRangeBoxShowsTheSelectionOfTheRadarsOwnHiddenItem) {
  static const MENU_TEXT_TABLE kRanges[] = {&BTR_Low, &BTR_Med, &BTR_High};
  static const U32 kRangeValues[] = {1, 2, 3};
  H_DATABASE_bUpdateEverythingU32(FCID("CRRG"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(U_MENU_bRegisterHotSelectorMenu(&RADAR_Range, nullptr, MENU_RADAR_XMRANGE, FCID("CRRG"), 3, kRanges,
                                              kRangeValues, M_BASIC, RADAR_VIEW, SPLIT_FULL_WINDOW));
  Plus(1000);  // "Range" is the radar's default +/- option
  EXPECT_TRUE(Within5s([] { return Fetch(FCID("CRRG")) == 1; })) << Fetch(FCID("CRRG"));
  EXPECT_EQ(s_pMessageBoxString, &RADAR_Range);
  char acSelection[48] = {};
  T_MENU_vGetSelection(&RADAR_Range, acSelection);
  EXPECT_STREQ(acSelection, "Low");
  T_BTREMOTE_vClearVisualConfirmation();
  EXPECT_EQ(Fetch(FCID("CMNU")), static_cast<U32>(NO_MENU));
}

}  // namespace
