// The display task's steps: start-up, light and palette by system state,
// whole-screen bitmaps, the video-output choices and check, reset to defaults,
// the POWER key, and the selection moves of the trolling-motor items.
#include <sstream>

#include "display_fixture.h"
#include "graphics/g_bitmap.h"
#include "graphics/h_display.h"

using namespace displaytest;

namespace {

constexpr SEMA kClickGood = 102, kClickBad = 103, kRedraw = 106;

TEST_F(DisplayTest, StartSwitchesThePanelOnAndPublishesItsItems) {
  Start();
  EXPECT_TRUE(Signalled(SEMA_DISPINIT_COMPLETE));
  EXPECT_EQ(Fetch("TDSP"), static_cast<U32>(M_DISPLAY));
  void *pfb = nullptr;
  DB_ATTRIBUTES attr{};
  ASSERT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("DSFB"), &pfb, nullptr, &attr));
  EXPECT_EQ(pfb, static_cast<void *>(H_DISPLAY_psbGetFrameBufferPointer()));
  ASSERT_NE(pfb, nullptr) << "a blank page is on display from the start";
  EXPECT_EQ(static_cast<const U32 *>(pfb)[1000], 0u);
  EXPECT_EQ(attr.DataType, D_POINTER);
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("SPAL"), nullptr, nullptr, &attr));
  EXPECT_EQ(Fetch("SPAL"), 1u);
  ASSERT_NE(attr.ppcText, nullptr);
  EXPECT_STREQ(attr.ppcText[0], "Color Palette");
  EXPECT_EQ(Fetch("MBMS"), 0u);
  // The backlight starts at level 10 of the fitted panel.
  EXPECT_EQ(Fetch("CBAK"), 10u);
  EXPECT_EQ(Read(kBrightness), "0 0");
  // The POWER key; the press-power message is removed once both registrations stand.
  EXPECT_EQ(KeyRequests(), (std::vector<KeyRequest>{{KEY_BIT_POWER, KEY_DOWN, FALSE, REGISTER_CONTRAST}}));
  T_DISPLAY_vHandleSemaphore(SEMA_TIMER_DISPLAY1);
  EXPECT_TRUE(LayerRequests().empty()) << "no retry timer was needed";
}

TEST_F(DisplayTest, StartRetriesTheKeysUntilTheKeyboardTaskRuns) {
  H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), kViewMbox, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  T_DISPLAY_vInit();
  EXPECT_TRUE(Signalled(SEMA_DISPINIT_COMPLETE)) << "the display is ready without the keyboard task";
  T_DISPLAY_vHandleSemaphore(SEMA_TIMER_DISPLAY1);
  EXPECT_TRUE(LayerRequests().empty());
  PublishNeighbours();
  T_DISPLAY_vHandleSemaphore(SEMA_TIMER_DISPLAY1);
  EXPECT_EQ(KeyRequests(), (std::vector<KeyRequest>{{KEY_BIT_POWER, KEY_DOWN, FALSE, REGISTER_CONTRAST}}));
  EXPECT_EQ(LayerRequests(), (std::vector<int>{-PRESS_POWER_LAYER}));
  // Done: later ticks register nothing again.
  T_DISPLAY_vHandleSemaphore(SEMA_TIMER_DISPLAY1);
  EXPECT_TRUE(KeyRequests().empty());
  EXPECT_TRUE(LayerRequests().empty());
}

TEST_F(DisplayTest, SystemStatesSetLightPaletteAndColourTable) {
  Start();
  const struct {
    SYSTEM_STATE state;
    U32 light, palette;
  } cases[] = {
      {STATE_NORMAL_RUN, 4, 3}, {STATE_POINT_OF_SALE, 10, 1}, {STATE_SIMULATION, 4, 3},
      {STATE_BURN_IN, 10, 1},   {STATE_INLINE_TEST, 10, 1},   {STATE_PLAYBACK, 4, 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << "state " << c.state);
    Set("CBAK", 4);
    Set("SPAL", 3);
    Set("CCST", STATE_STARTUP);
    gCOLOR_pcolColorTable[166] = 0x1234;  // the entry the point-of-sale table varies
    Set("CCST", c.state);
    EXPECT_EQ(Fetch("CBAK"), c.light);
    EXPECT_EQ(Fetch("SPAL"), c.palette);
    EXPECT_EQ(gCOLOR_pcolColorTable[166], 0x236A) << "the colour table is set for every state";
    // The panel shows the level the store holds.
    EXPECT_EQ(Read(kBrightness), c.light == 10 ? "0 0" : "50 50");
  }
}

TEST_F(DisplayTest, TheStateAtStartIsApplied) {
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SPAL"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Start();
  EXPECT_EQ(Fetch("SPAL"), 1u);
  EXPECT_EQ(Fetch("CBAK"), 10u);
}

TEST_F(DisplayTest, LightFollowsCbakAndThePanelRevision) {
  Start();
  const struct {
    U32 level;
    const char *file;
  } levels[] = {{5, "45 45"}, {0, "54 54"}, {9, "10 10"}};
  for (const auto &l : levels) {
    Set("CBAK", l.level);
    EXPECT_EQ(Read(kBrightness), l.file) << l.level;
  }
  // A dimmer panel: its table, at full light, and 'CBAK' says so.
  Set("CREV", 0x8);
  EXPECT_EQ(Fetch("CBAK"), 10u);
  EXPECT_EQ(Read(kBrightness), "34 34");
  Set("CBAK", 2);
  EXPECT_EQ(Read(kBrightness), "60 60");
}

TEST_F(DisplayTest, AWholeScreenBitmapIsShownAndItsHeaderFreed) {
  Start();
  std::vector<U32> pixels(G_SCREEN_WIDTH * G_SCREEN_HEIGHT / 2, 0xF800F800u);
  pixels[0] = 0x001F07E0u;
  BITMAP *pHeader = G_BUFFERS_pCreateFullScreenBitmapHeader();
  ASSERT_NE(pHeader, nullptr);
  pHeader->pBuffer = pixels.data();
  auto *pMsg = static_cast<MSG_DISPLAY_SCREEN *>(H_MEMORY_pvMalloc(sizeof(MSG_DISPLAY_SCREEN)));
  *pMsg = MSG_DISPLAY_SCREEN{};
  pMsg->header.Cmd = CMD_ID_DISPLAY_SCREEN;
  pMsg->pBitmap = pHeader;
  Send(&pMsg->header);
  // The page on display now holds the picture; the header is gone (the
  // sanitizer reports it if not), the pixels are still the caller's.
  const U32 *pShown = H_DISPLAY_psbGetFrameBufferPointer()[0];
  ASSERT_NE(pShown, nullptr);
  EXPECT_EQ(pShown[0], 0x001F07E0u);
  EXPECT_EQ(pShown[1000], 0xF800F800u);
  EXPECT_EQ(pShown[pixels.size() - 1], 0xF800F800u);
  pixels.assign(pixels.size(), 0);

  // A request without a bitmap is logged and changes nothing.
  pMsg = static_cast<MSG_DISPLAY_SCREEN *>(H_MEMORY_pvMalloc(sizeof(MSG_DISPLAY_SCREEN)));
  *pMsg = MSG_DISPLAY_SCREEN{};
  pMsg->header.Cmd = CMD_ID_DISPLAY_SCREEN;
  testing::internal::CaptureStdout();
  Send(&pMsg->header);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("without a bitmap"), std::string::npos);
  EXPECT_EQ(H_DISPLAY_psbGetFrameBufferPointer()[0][1000], 0xF800F800u);

  // Shut-down blanks the panel.
  SendCommand(CMD_ID_SHUTDOWN);
  EXPECT_EQ(H_DISPLAY_psbGetFrameBufferPointer()[0][1000], 0u);
}

// ---- Video output ------------------------------------------------------------------------

TEST_F(DisplayTest, VideoOutChoicesFollowTheModel) {
  const struct {
    U32 model, simt;
    std::vector<U32> modes;
  } cases[] = {
      {290, 1, {M_VIDEO_MODE_LCD, M_VIDEO_MODE_NTSC}},
      {291, 1, {M_VIDEO_MODE_LCD, M_VIDEO_MODE_NTSC, M_VIDEO_MODE_PAL, M_VIDEO_MODE_PAL_M}},
      {291, 2, {M_VIDEO_MODE_LCD, M_VIDEO_MODE_NTSC, M_VIDEO_MODE_PAL, M_VIDEO_MODE_PAL_M}},
      {291, 3, {M_VIDEO_MODE_LCD}},
  };
  Start();
  for (const auto &c : cases) {
    Set("SMDL", c.model);
    Set("SIMT", c.simt);
    SendCommand(CMD_ID_RUN_SYSTEM);
    const U32 *p = T_DISPLAY_pu32VideoOutModeValues();
    EXPECT_EQ(std::vector<U32>(p, p + T_DISPLAY_u32VideoOutModeCount()), c.modes) << c.model << "/" << c.simt;
  }
  EXPECT_EQ(Fetch("SVOM"), 0u);
  // The trolling-motor items get their defaults at run-system.
  for (const char *id : {"IPNE", "IPPL", "IPMS", "IPPT"}) {
    U32 v = 99;
    EXPECT_TRUE(H_DATABASE_bFetchU32(Id(id), &v, nullptr, nullptr)) << id;
    EXPECT_EQ(v, 0u) << id;
  }
}

TEST_F(DisplayTest, ATvStandardWaitsForADisplayOnThePortThenSwitches) {
  Start();
  SendCommand(CMD_ID_RUN_SYSTEM);
  Set("SVOM", M_VIDEO_MODE_PAL);
  // No display on the port: NTSC, checked every second.
  EXPECT_EQ(TvCommands(), "omap_dss2_venc.sh on ntsc\n");
  for (int tick = 0; tick < 3; ++tick) T_DISPLAY_vHandleSemaphore(SEMA_TIMER_CHECK_VIDEO_OUT);
  EXPECT_FALSE(T_DISPLAY_bVideoOutConnected());
  EXPECT_EQ(TvCommands(), "omap_dss2_venc.sh on ntsc\n");
  // A display is plugged in: the chosen standard at the next tick.
  Write(kTvDetect, "1\n");
  T_DISPLAY_vHandleSemaphore(SEMA_TIMER_CHECK_VIDEO_OUT);
  EXPECT_TRUE(T_DISPLAY_bVideoOutConnected());
  EXPECT_EQ(TvCommands(), "omap_dss2_venc.sh on ntsc\nomap_dss2_venc.sh on pal\n");
  // Connected: a new choice switches at once; "Off" disconnects.
  Set("SVOM", M_VIDEO_MODE_PAL_M);
  Set("SVOM", M_VIDEO_MODE_LCD);
  EXPECT_FALSE(T_DISPLAY_bVideoOutConnected());
  EXPECT_EQ(TvCommands(),
            "omap_dss2_venc.sh on ntsc\nomap_dss2_venc.sh on pal\nomap_dss2_venc.sh on pal-m\nomap_dss2_venc.sh off\n");
}

TEST_F(DisplayTest, TheVideoCheckEndsWhenTheChoiceIsOff) {
  Start();
  SendCommand(CMD_ID_START_VIDEO_OUT_CHECK);
  SendCommand(CMD_ID_START_VIDEO_OUT_CHECK);  // one check at a time
  EXPECT_EQ(TvCommands(), "omap_dss2_venc.sh on ntsc\n");
  Write(kTvDetect, "1\n");
  T_DISPLAY_vHandleSemaphore(SEMA_TIMER_CHECK_VIDEO_OUT);  // 'SVOM' is not set
  EXPECT_FALSE(T_DISPLAY_bVideoOutConnected());
  EXPECT_EQ(TvCommands(), "omap_dss2_venc.sh on ntsc\nomap_dss2_venc.sh off\n");
  // Choosing "Off" while disconnected leaves the encoder off; a mode the
  // output does not know is logged and taken as off.
  SendCommand(CMD_ID_RUN_SYSTEM);
  testing::internal::CaptureStdout();
  Set("SVOM", 9);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("mode 9 unknown"), std::string::npos);
  Set("SVOM", M_VIDEO_MODE_LCD);
  EXPECT_FALSE(T_DISPLAY_bVideoOutConnected());
  EXPECT_EQ(TvCommands(), "omap_dss2_venc.sh on ntsc\nomap_dss2_venc.sh off\n");
}

// ---- Reset to defaults and the POWER key --------------------------------------------------------

TEST_F(DisplayTest, ResetToDefaultsClosesTheMenuAndRestoresPaletteAndVideo) {
  Start();
  Set("SQCD", TRUE);
  Set("CCST", STATE_POINT_OF_SALE);
  Set("CBAK", 3);
  Set("SPAL", 2);
  Set("SVOM", M_VIDEO_MODE_NTSC);
  Key(KEY_BIT_POWER);
  ASSERT_TRUE(T_DISPLAY_sPowerMenuState().bContrastMenuDisplayed);
  KeyRequests();
  LayerRequests();
  SendCommand(CMD_ID_RESET_POS);
  EXPECT_FALSE(T_DISPLAY_sPowerMenuState().bContrastMenuDisplayed);
  EXPECT_EQ(KeyRequests(), (std::vector<KeyRequest>{{0xFFFE, 0, 0, 0}}));
  EXPECT_EQ(LayerRequests(), (std::vector<int>{-CONTRAST_LAYER}));
  EXPECT_EQ(Fetch("CBAK"), 10u);
  EXPECT_EQ(Fetch("SPAL"), 1u);
  EXPECT_EQ(Fetch("SVOM"), 0u);
}

TEST_F(DisplayTest, PowerBeforeTheQuickSetUpClicksButOpensNoMenu) {
  Start();
  KeyRequests();
  Key(KEY_BIT_POWER);
  EXPECT_TRUE(Signalled(kClickGood));
  EXPECT_FALSE(T_DISPLAY_sPowerMenuState().bContrastMenuDisplayed);
  EXPECT_TRUE(KeyRequests().empty());
  EXPECT_TRUE(LayerRequests().empty());
}

TEST_F(DisplayTest, PowerOpensTheMenuAndExitClosesItRestoringTheLight) {
  Start();
  KeyRequests();
  Set("SQCD", TRUE);
  Set("CBAK", 3);
  Key(KEY_BIT_POWER);
  EXPECT_TRUE(Signalled(kClickGood));
  EXPECT_TRUE(Signalled(kRedraw));
  EXPECT_TRUE(T_DISPLAY_sPowerMenuState().bContrastMenuDisplayed);
  EXPECT_EQ(KeyRequests(), (std::vector<KeyRequest>{{0xFFEE, KEY_DOWN, FALSE, REGISTER_CONTRAST},
                                                    {KEY_BIT_CURSOR, KEY_DOWN, TRUE, REGISTER_CONTRAST}}));
  EXPECT_EQ(LayerRequests(), (std::vector<int>{CONTRAST_LAYER}));
  // Someone changes the light while the menu is only browsed: closing restores it.
  Set("CBAK", 8);
  L_SEMA_SetPending(kClickGood);
  L_SEMA_SetPending(kRedraw);
  Key(KEY_BIT_EXIT);
  EXPECT_TRUE(Signalled(kClickGood));
  EXPECT_TRUE(Signalled(kRedraw));
  EXPECT_FALSE(T_DISPLAY_sPowerMenuState().bContrastMenuDisplayed);
  EXPECT_EQ(KeyRequests(), (std::vector<KeyRequest>{{0xFFFE, 0, 0, 0}}));
  EXPECT_EQ(LayerRequests(), (std::vector<int>{-CONTRAST_LAYER}));
  Settle();
  EXPECT_EQ(Fetch("CBAK"), 3u);
  EXPECT_EQ(Read(kBrightness), "51 51");
}

TEST_F(DisplayTest, TrollingMotorChangesMoveTheSelection) {
  Start();
  SendCommand(CMD_ID_RUN_SYSTEM);
  const struct {
    POWER_KEY_MENU_ITEMS from;
    U32 motor;  // 'IPMS' before the change
    const char *id;
    U32 value;
    POWER_KEY_MENU_ITEMS to;
  } cases[] = {
      // Enabling or disabling the propeller rows leaves a propeller row for the stow row.
      {PwrMnu_Prop_Thrust, NG_UNKNOWN, "IPNE", 1, PwrMnu_Motor_Stow},
      {PwrMnu_Sonar_Control, NG_UNKNOWN, "IPNE", 1, PwrMnu_Sonar_Control},
      // A lock-out moves to the motor row the state shows.
      {PwrMnu_Prop_Control, NG_DEPLOYING, "IPPL", 1, PwrMnu_Motor_Pause},
      {PwrMnu_Prop_Control, NG_PAUSED, "IPPL", 1, PwrMnu_Motor_Stow},
      {PwrMnu_Prop_Thrust, NG_STOWED, "IPPL", 1, PwrMnu_Motor_Deploy},
      {PwrMnu_Prop_Thrust, NG_UNKNOWN, "IPPL", 1, PwrMnu_Motor_Stow},
      {PwrMnu_Backlight_Adj, NG_STOWED, "IPPL", 1, PwrMnu_Backlight_Adj},
      // A new motor state moves a selection on a motor row.
      {PwrMnu_Motor_Stow, NG_DEPLOYED, "IPMS", NG_STOWING, PwrMnu_Motor_Pause},
      {PwrMnu_Motor_Pause, NG_STOWING, "IPMS", NG_STOWED, PwrMnu_Motor_Deploy},
      {PwrMnu_Motor_Deploy, NG_STOWED, "IPMS", NG_ERROR, PwrMnu_Motor_Pause},
      {PwrMnu_Motor_Pause, NG_ERROR, "IPMS", 6, PwrMnu_Motor_Pause},
      {PwrMnu_Motor_Pause, NG_ERROR, "IPMS", 9, PwrMnu_Motor_Pause},
      {PwrMnu_Sonar_Control, NG_STOWING, "IPMS", NG_STOWED, PwrMnu_Sonar_Control},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.id << "=" << c.value << " from " << c.from);
    Set("IPNE", 0);
    Set("IPPL", 0);
    Set("IPMS", c.motor);
    T_DISPLAY_vSelectMenuItem(c.from);
    Set(c.id, c.value);
    EXPECT_EQ(T_DISPLAY_sPowerMenuState().eActiveMenuItem, c.to);
  }
  // The propeller rows are offered while enabled and not locked out.
  Set("IPPL", 0);
  Set("IPNE", 1);
  EXPECT_TRUE(T_DISPLAY_sPowerMenuState().bPropMenuActive);
  Set("IPPL", 1);
  EXPECT_FALSE(T_DISPLAY_sPowerMenuState().bPropMenuActive);
}

TEST_F(DisplayTest, ASecondOwnerOfTheMailboxOrFrameBufferIdIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        H_DATABASE_bUpdateEverythingU32(FCID("TDSP"), 33, P_HIGHEST, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
        T_DISPLAY_vInit();
      },
      ::testing::ExitedWithCode(10), "");
  EXPECT_EXIT(
      {
        H_DATABASE_bUpdateEverythingU32(FCID("DSFB"), 33, P_HIGHEST, D_POINTER, nullptr, DB_TIMEOUT_NEVER);
        T_DISPLAY_vInit();
      },
      ::testing::ExitedWithCode(10), "");
}

}  // namespace
