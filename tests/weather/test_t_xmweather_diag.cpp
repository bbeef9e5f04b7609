// The receiver's diagnostic page through the task's key handling: scrolling
// at "SYNC:" and "AUD:", the ends of the list, "CLEAR NVM" confirmed once
// (the key's repeats answer nothing) with Yes sending the clear command once,
// "DEBUG" switching the receiver's mode, EXIT closing the page; and its
// values as the receiver's status gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "info_screen.h"
#include "key_message.h"
#include "mbox_id.h"
#include "neighbour_mailboxes.h"
#include "t_xmweather_data_private.h"
#include "t_xmweather_private.h"
#include "weather/t_xmweather.h"

namespace {

using namespace xmweather;

class WeatherDiagnostics : public ::testing::Test {
 protected:
  // The order matters: state and dialogs left by an earlier test are cleared first, then the page
  // is opened, and the second drain removes what opening it sent, so that a test sees just its own
  // messages.
  void SetUp() override {
    H_DATABASE_vInit();
    testsupport::PublishKeyboardAndView();
    xmweather::vResetState();
    vResetViewState();
    while (bConfirmationPending()) T_XMWEATHER_vCancelConf();
    DrainAll();
    T_XMWEATHER_vDiagnostics();
    DrainAll();
  }
  void TearDown() override {
    while (bConfirmationPending()) T_XMWEATHER_vCancelConf();
    DrainAll();
  }
  static void DrainAll() {
    for (MBOX b : {M_XMWEATHER, M_XMWEATHER_DATA, testsupport::kViewMbox, testsupport::kKeyboardMbox})
      testsupport::Drain(b);
    // Takes back clicks already signalled, so that Signalled reports later ones.
    L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
  }
  // A count of 1 is a new press; 2 and up are the repeats of a held key, which the dialog ignores.
  static void Cursor(CURSOR_POSITION c, U32 count = 1) {
    MSG_KEY_CHANGE k = testsupport::Key(KEY_BIT_CURSOR, c, count);
    vHandleMessage(&k.header);
  }
  static void Exit() {
    MSG_KEY_CHANGE k = testsupport::Key(KEY_BIT_EXIT);
    vHandleMessage(&k.header);
  }
  // Commands the data task was sent, with the debug flag of each 108.
  static std::vector<std::string> DataCommands() {
    std::vector<std::string> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_XMWEATHER_DATA)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      if (g->Cmd == CMD_ID_XMWEATHER_DIAGNOSTIC_DEBUG)
        out.push_back(reinterpret_cast<MSG_XMWEATHER_DEBUG *>(p)->bDebugMode ? "108 on" : "108 off");
      else
        out.push_back(std::to_string(g->Cmd));
      H_MEMORY_vDumpMail(p);
    }
    return out;
  }
  // Layers taken off the screen come out as negative numbers, so one list shows opening and
  // closing in order.
  static std::vector<int> Layers() {
    return testsupport::LayerRequests([](const MSG_REGISTER_LAYER &) {});
  }
};

}  // namespace

TEST_F(WeatherDiagnostics, DownFromSyncShowsTheSecondHalfWithAudAndUpComesBack) {
  s_View.u32DiagnosticItem = XMD_SYNC;
  Cursor(CURSOR_SOUTH);
  EXPECT_EQ(s_View.u8TopLine, 15);
  EXPECT_EQ(s_View.u32DiagnosticItem, XMD_AUD);
  EXPECT_EQ(pcDiagnosticLabel(15), std::string("AUD:"));
  EXPECT_EQ(u32DiagnosticItem(15), XMD_AUD);
  Cursor(CURSOR_NORTH);
  EXPECT_EQ(s_View.u8TopLine, 0);
  EXPECT_EQ(s_View.u32DiagnosticItem, XMD_SYNC);
}

TEST_F(WeatherDiagnostics, TheEndsOfTheListKeepTheItemWithAnAcceptedClick) {
  Cursor(CURSOR_NORTH);
  EXPECT_EQ(s_View.u32DiagnosticItem, XMD_SIGNAL_STRENGTH);
  EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_GOOD));
  s_View.u32DiagnosticItem = XMD_DEBUG_VALUE;
  Cursor(CURSOR_SOUTH);
  EXPECT_EQ(s_View.u32DiagnosticItem, XMD_DEBUG_VALUE);
}

// The press that opens the dialog must not also answer it. Its repeats therefore give no click,
// command or layer change, and saying Yes takes a new press with count 1. The drain before the
// repeats keeps the opening press out of these checks.
TEST_F(WeatherDiagnostics, ClearNvmConfirmsOnceAndYesSendsTheClearOnce) {
  s_View.u32DiagnosticItem = XMD_CLEAR_NVM;
  Cursor(CURSOR_EAST);
  EXPECT_TRUE(bConfirmationPending());
  EXPECT_EQ(Layers(), std::vector<int>{XMWEATHER_CONF_LAYER});
  DrainAll();
  Cursor(CURSOR_EAST, 2);  // the key held: its repeats answer nothing
  Cursor(CURSOR_EAST, 3);
  EXPECT_FALSE(testsupport::Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_TRUE(DataCommands().empty());
  EXPECT_TRUE(Layers().empty());
  Cursor(CURSOR_EAST);  // Yes
  EXPECT_EQ(DataCommands(), std::vector<std::string>{std::to_string(CMD_ID_XMWEATHER_DIAGNOSTIC_CLEAR_NVM)});
  EXPECT_FALSE(bConfirmationPending());
  EXPECT_EQ(Layers(), std::vector<int>{-XMWEATHER_CONF_LAYER});
  EXPECT_EQ(s_View.u32DiagnosticItem, XMD_CLEAR_NVM);  // the page stays
}

// CURSOR_WEST answers No. The first EXIT closes the dialog and leaves the page open; the second
// closes the page, which puts the removal of XMWEATHER_INFO_LAYER at the end of the list.
TEST_F(WeatherDiagnostics, NoAndExitLeaveTheReceiversMemoryAlone) {
  s_View.u32DiagnosticItem = XMD_CLEAR_NVM;
  Cursor(CURSOR_EAST);
  Cursor(CURSOR_WEST);
  EXPECT_FALSE(bConfirmationPending());
  Cursor(CURSOR_EAST);
  Exit();
  EXPECT_FALSE(bConfirmationPending());
  EXPECT_EQ(s_View.u32DiagnosticItem, XMD_CLEAR_NVM);  // EXIT was the dialog's
  EXPECT_TRUE(DataCommands().empty());
  Exit();
  EXPECT_EQ(s_View.u32DiagnosticItem, XMD_NONE);
  EXPECT_TRUE(Layers() == std::vector<int>({XMWEATHER_CONF_LAYER, -XMWEATHER_CONF_LAYER, XMWEATHER_CONF_LAYER,
                                            -XMWEATHER_CONF_LAYER, -XMWEATHER_INFO_LAYER}));
}

TEST_F(WeatherDiagnostics, DebugSwitchesTheReceiversModeEachTime) {
  s_View.u32DiagnosticItem = XMD_DEBUG_VALUE;
  // No receiver answers here, so the test sets the confirmed mode by hand. The command asks for
  // its opposite: 0 sends on and 1 sends off, with either cursor direction.
  s_sXMStatus.u8DiaDebugEnableCfm = 0;
  Cursor(CURSOR_EAST);
  s_sXMStatus.u8DiaDebugEnableCfm = 1;
  Cursor(CURSOR_WEST);
  EXPECT_EQ(DataCommands(), (std::vector<std::string>{"108 on", "108 off"}));
}

TEST_F(WeatherDiagnostics, ValuesReadAsTheReceiverGivesThem) {
  // Each hex digit is read as a decimal digit, the last one as tenths: 0x1234 is 123.4, not 4660.
  EXPECT_DOUBLE_EQ(dDecimalWord(0x1234), 123.4);
  auto &q = s_sXMStatus.sEnhSigQual;
  q.sat1_ber_msb = 0x12;
  q.sat1_ber_lsb = 0x34;
  char v[64];
  vDiagnosticValue(6, v, sizeof v);
  EXPECT_EQ(std::string(v), "123.4   0.0   0.0");
  q.tuner_lock_status = 1;
  q.sat_terr_ant_status = 7;
  q.tuner_status = 0xAB;
  vDiagnosticValue(1, v, sizeof v);
  EXPECT_EQ(std::string(v), "L, S, xab");
  // Lock and antenna status pick their texts from tables, so values past the end must give a dash;
  // the tuner status is printed as plain hex and keeps its value.
  q.tuner_lock_status = 9;  // beyond the tables
  q.sat_terr_ant_status = 200;
  vDiagnosticValue(1, v, sizeof v);
  EXPECT_EQ(std::string(v), "-, -, xab");
  s_sXMStatus.u16SignalStrength = 4;
  vDiagnosticValue(0, v, sizeof v);
  EXPECT_EQ(std::string(v), "Good");
  s_sXMStatus.u16SignalStrength = 5;
  vDiagnosticValue(0, v, sizeof v);
  EXPECT_EQ(std::string(v), "--");
}

TEST_F(WeatherDiagnostics, ThePageDrawsItsFifteenLinesAndTheDialogItsQuestion) {
  infotest::Screen s;
  T_XMWEATHER_vDrawDiagnostics(s.pBitmap, &s.spec);
  EXPECT_GT(s.Drawn(239, 39, 560, 415), 300 * 300);
  EXPECT_EQ(s.Drawn(0, 0, 180, 479), 0);
  ::CheckScreen(*s.pBitmap, "weather", "diagnostics");
  s_View.u32DiagnosticItem = XMD_CLEAR_NVM;
  Cursor(CURSOR_EAST);
  infotest::Screen c;
  T_XMWEATHER_vRenderConf(c.pBitmap, &c.spec);
  EXPECT_GT(c.Drawn(300, 180, 500, 300), 1000);
  ::CheckScreen(*c.pBitmap, "weather", "clear_nvm");
}
