// The demonstration script language: every command played from a card script,
// chapters opened with the cursor key, the balloons and the exit box as
// pixels, the error dialog, bounded reading of hostile scripts, the built-in
// script and the default tour. The keyboard task's steps are driven directly;
// the demonstration timer's starts are recorded instead of waited for.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "demo_fixture.h"
#include "graphics/g_bmp.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "test_tasks.h"

namespace demotest {
namespace {

constexpr SEMA SEMA_CLICK_GOOD = 102;
constexpr SEMA SEMA_CLICK_BAD = 103;

bool Signalled(SEMA s) { return L_SEMA_WaitTicks(s, 0) == 0; }

U32 U32Of(const char (&id)[5]) {
  U32 v = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(FCID(id), &v, &bValid, nullptr) && bValid ? v : 0xDEADBEEFu;
}

void Key(U32 key, KEY_STATE state, CURSOR_POSITION cursor = CURSOR_ILLEGAL) {
  MSG_KEY_CHANGE m{};
  m.header.Cmd = CMD_ID_KEY_CHANGE;
  m.key = key;
  m.state = state;
  m.count = 1;
  m.cursor = cursor;
  T_KEYBOARD_vPOSKeyChange(&m);
}

void NewData(const char (&id)[5], U32 value) {
  MESSAGE_NEW_DATA m{};
  m.Header.Cmd = CMD_ID_NEW_DATA;
  m.FourCharId = FCID(id);
  m.dbValue.u32Val = value;
  m.bValid = TRUE;
  T_KEYBOARD_vPOSNewData(&m);
}

const char kEveryCommand[] =
    "// every command of the language\r\n"
    "CHAPTER Main\r\n"
    "exitmessagebox 100 50\r\n"
    "SET SABC 0x10\r\n"
    "VIEW Sonar\r\n"
    "KEY +\r\n"
    "KEY cursor_left\r\n"
    "WAIT 2.5\r\n"
    "BALLOON 275 200 420 4 \"Fish finder\" 10 20\r\n"
    "[BULLET] Sharp sonar\r\n"
    "   // a comment inside the body\r\n"
    "Second line\r\n"
    "ENDBALLOON\r\n"
    "SHOALMAPON\r\n"
    "SHOALMAPOFF\r\n"
    "PHOTO OFF\r\n"
    "NOBALLOON\r\n"
    "MOREINFO Extra\r\n"
    "BALLOON 10 10 200 1 \"More\"\r\n"
    "ENDBALLOON\r\n"
    "WAIT 1\r\n"
    "ENDMOREINFO\r\n"
    "ENDCHAPTER\r\n"
    "CHAPTER EXTRA\r\n"
    "VIEW Chart plus sonar\r\n"
    "ENDCHAPTER\r\n";

TEST_F(DemoTest, CardScriptPlaysEveryCommandAndItsChapters) {
  PutCardScript(kEveryCommand);
  T_KEYBOARD_vPOSRunSystem();
  StartScript();
  EXPECT_TRUE(T_KEYBOARD_sPOSStatus().bUsingExtScript);

  Tick();  // preamble done, CHAPTER Main
  POS_STATUS s = T_KEYBOARD_sPOSStatus();
  EXPECT_EQ(s.s32StackTop, 0);
  EXPECT_STREQ(s.acTopChapter, "MAIN");
  EXPECT_EQ(U32Of("CDSM"), static_cast<U32>(TRUE)) << "balloons shown: the views hide their own message";
  Tick();  // EXITMESSAGEBOX
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().exitBoxAnchor.x, 100);
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().exitBoxAnchor.y, 50);
  Tick();  // SET
  EXPECT_EQ(U32Of("SABC"), 0x10u);
  EXPECT_EQ(LastDelay(), 300u);
  Tick();  // VIEW
  EXPECT_EQ(CurrentView(), VIEW_SONAR);
  Tick();  // KEY +
  Tick();  // KEY cursor_left
  const std::vector<KEYMSG> keys = DrainKeys();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, 0x20u);
  EXPECT_EQ(keys[0].cursor, CURSOR_ILLEGAL);
  EXPECT_EQ(keys[1].key, 0x10u);
  EXPECT_EQ(keys[1].cursor, CURSOR_WEST);
  for (const KEYMSG &k : keys) {
    EXPECT_EQ(k.state, KEY_DOWN);
    EXPECT_EQ(k.count, 1u);
    EXPECT_EQ(k.flag, KEY_FLAG);
  }
  Tick();  // WAIT 2.5
  EXPECT_EQ(LastDelay(), 2500u);
  Tick();  // BALLOON
  s = T_KEYBOARD_sPOSStatus();
  EXPECT_TRUE(s.bBalloonActive);
  EXPECT_STREQ(s.acBalloonTitle, "Fish finder");
  EXPECT_STREQ(s.acBalloonText, "[BULLET] Sharp sonar\nSecond line\n\r");
  EXPECT_EQ(s.balloonAnchor.x, 275);
  EXPECT_EQ(s.u32BalloonLines, 4u);
  Tick();  // SHOALMAPON
  Tick();  // SHOALMAPOFF
  Tick();  // PHOTO OFF
  Tick();  // NOBALLOON
  EXPECT_FALSE(T_KEYBOARD_sPOSStatus().bBalloonActive);
  Tick();  // MOREINFO Extra: offered, not taken
  s = T_KEYBOARD_sPOSStatus();
  EXPECT_EQ(s.s32StackTop, 1);
  EXPECT_STREQ(s.acTopChapter, "EXTRA");
  EXPECT_TRUE(s.bBalloonMoreInfo);
  Tick();  // BALLOON More, still offering
  EXPECT_TRUE(T_KEYBOARD_sPOSStatus().bBalloonMoreInfo);
  EXPECT_STREQ(T_KEYBOARD_sPOSStatus().acBalloonText, "\r") << "an immediate ENDBALLOON";
  Tick();  // WAIT 1
  Tick();  // ENDMOREINFO: the offer is withdrawn
  s = T_KEYBOARD_sPOSStatus();
  EXPECT_EQ(s.s32StackTop, 0);
  EXPECT_FALSE(s.bBalloonMoreInfo);
  Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST);
  EXPECT_TRUE(Signalled(SEMA_CLICK_BAD)) << "nothing to open";
  Tick();  // ENDCHAPTER of the main chapter: loops to its start
  Tick();
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().exitBoxAnchor.x, 100) << "EXITMESSAGEBOX again";

  // Second round: the shopper opens the offered chapter.
  ASSERT_TRUE(TickUntil([] { return T_KEYBOARD_sPOSStatus().bBalloonMoreInfo != FALSE; }));
  DrainAll();
  Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST);
  EXPECT_TRUE(Signalled(SEMA_CLICK_GOOD));
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().s32ActiveChapter, 1);
  Tick();  // VIEW Chart plus sonar, the chapter's first line
  EXPECT_EQ(CurrentView(), VIEW_CHART);
  Tick();  // its ENDCHAPTER: back after the ENDMOREINFO
  s = T_KEYBOARD_sPOSStatus();
  EXPECT_EQ(s.s32ActiveChapter, 0);
  EXPECT_EQ(s.s32StackTop, 0);
  Tick();  // the main chapter's ENDCHAPTER
  Tick();
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().eError, NO_ERROR);
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().exitBoxAnchor.x, 100);
}

TEST_F(DemoTest, BalloonAndExitBoxAreDrawnWhereTheScriptPutsThem) {
  PutCardScript(
      "CHAPTER Main\n"
      "EXITMESSAGEBOX\n"
      "BALLOON 275 200 420 4 \"Title\"\n"
      "[BULLET]One\n[HSPACE 13]Two\nThree\nFour\n"
      "ENDBALLOON\n"
      "WAIT 3\n");
  T_KEYBOARD_vPOSRunSystem();
  StartScript();
  for (int i = 0; i < 3; ++i) Tick();
  ASSERT_TRUE(T_KEYBOARD_sPOSStatus().bBalloonActive);
  const COLOR bg = 0x1234;
  BITMAP *pScreen = Screen(bg);
  T_KEYBOARD_vDrawPOSMessage(pScreen, nullptr);

  // Outer box 438 x 144 at (275, 200): x 275..712, y 200..343.
  struct PROBE {
    S32 x, y;
    COLOR want;
    const char *what;
  };
  const PROBE probes[] = {
      {493, 200, White(), "outer bottom edge"},   {493, 199, bg, "below the balloon"},
      {493, 343, White(), "outer top edge"},      {493, 344, bg, "above the balloon"},
      {275, 272, White(), "outer left edge"},     {274, 272, bg, "left of the balloon"},
      {712, 272, White(), "outer right edge"},    {713, 272, bg, "right of the balloon"},
      {279, 272, Black(), "black frame"},         {700, 215, White(), "inner box"},
      {400, 307, Black(), "bar under the title"}, {292, 296, Black(), "bullet"},
      {789, 34, White(), "exit box right edge"},  {790, 34, bg, "right of the exit box"},
      {780, 20, White(), "exit box bottom edge"}, {780, 19, bg, "below the exit box"},
  };
  for (const PROBE &p : probes) EXPECT_EQ(Pixel(pScreen, p.x, p.y), p.want) << p.what;
  Shot(pScreen, "balloon");

  // Hidden balloons are parsed but not drawn.
  H_DATABASE_bUpdateValueBoolean(FCID("SDBV"), FALSE, P_NORMAL);
  T_KEYBOARD_vPOSResetState();
  DrainAll();
  T_KEYBOARD_vPOSRunSystem();
  StartScript();
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_FALSE(T_KEYBOARD_sPOSStatus().bBalloonActive);
  EXPECT_STREQ(T_KEYBOARD_sPOSStatus().acBalloonTitle, "Title");
  BITMAP *pHidden = Screen(bg);
  T_KEYBOARD_vDrawPOSMessage(pHidden, nullptr);
  EXPECT_EQ(Pixel(pHidden, 493, 272), bg);
}

TEST_F(DemoTest, ScriptErrorsStopTheScriptAndShowTheirDialog) {
  std::filesystem::create_directories(root_ + "/usr/velmar/posphoto");
  const struct {
    const char *line;
    ERROR_CODE e;
  } cases[] = {
      {"VIEW", ERR_NO_VIEW},
      {"VIEW Radar", ERR_BAD_VIEW},
      {"CHAPTER", ERR_NO_CHAPTER},
      {"MOREINFO Nowhere", ERR_NO_CHAPTER},
      {"KEY", ERR_NO_KEY},
      {"KEY +1", ERR_BAD_KEY},
      {"WAIT", ERR_NO_WAIT},
      {"WAIT soon", ERR_NO_WAIT},
      {"BALLOON", ERR_NO_BALLOON},
      {"BALLOON 1 2 3 \"t\"", ERR_BALLOON_PARAMETERS},
      {"BALLOON 1 2 3 4 \"t", ERR_BALLOON_PARAMETERS},
      {"SET", ERR_NO_FCID},
      {"SET TKBD 5", ERR_NO_FCID},
      {"SET SABC", ERR_NO_FCID_DATA},
      {"SET SABC 12x", ERR_NO_FCID_DATA},
      {"PHOTO", ERR_NO_NAME},
      {"PHOTO nothere.png", ERR_NO_PHOTO},
  };
  const COLOR bg = 0x1234;
  BITMAP *pScreen = Screen(bg);  // full-screen surfaces are few: one for every case
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    T_KEYBOARD_vPOSResetState();
    DrainAll();
    PutCardScript(std::string("CHAPTER Main\n") + c.line + "\nWAIT 1\nENDCHAPTER\nCHAPTER Other\nWAIT 1\n");
    T_KEYBOARD_vPOSRunSystem();
    StartScript();
    Tick();  // CHAPTER Main
    Tick();
    EXPECT_EQ(T_KEYBOARD_sPOSStatus().eError, c.e);
    const U32 n = DelayCount();
    Tick();
    EXPECT_EQ(DelayCount(), n) << "a stopped script starts no timer";
    EXPECT_EQ(U32Of("TKBD"), static_cast<U32>(MB_KBD));
    G_BMP_vSet(pScreen, bg);
    T_KEYBOARD_vDrawPOSMessage(pScreen, nullptr);
    int nFill = 0;
    for (S32 y = 220; y < 260; ++y) {
      for (S32 x = 200; x < 600; ++x) nFill += Pixel(pScreen, x, y) == gCOLOR_pcolColorTable[128] ? 1 : 0;
    }
    EXPECT_GT(nFill, 1000) << "a dialog in the middle of the screen";
    EXPECT_EQ(Pixel(pScreen, 5, 240), bg);
    if (c.e == ERR_NO_WAIT) Shot(pScreen, "error");
  }
  // The error message is the system's own.
  EXPECT_STREQ(T_KEYBOARD_pcPOSErrorMessage(ERR_NO_WAIT), "No wait time in POS script");
  EXPECT_STREQ(T_KEYBOARD_pcPOSErrorMessage(ERR_BAD_VIEW), "Bad view name in POS script");

  // An annotation the balloon drawing does not know stops the script at its next step.
  T_KEYBOARD_vPOSResetState();
  PutCardScript("CHAPTER Main\nBALLOON 10 10 300 1 \"t\"\n[SPARKLE] x\nENDBALLOON\nWAIT 1\n");
  T_KEYBOARD_vPOSRunSystem();
  StartScript();
  Tick();
  Tick();
  T_KEYBOARD_vDrawPOSMessage(pScreen, nullptr);
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().eError, ERR_BAD_ANNOTATION);
  EXPECT_STREQ(T_KEYBOARD_pcPOSErrorMessage(ERR_BAD_ANNOTATION), "Error in text annotation");
}

TEST_F(DemoTest, HostileScriptsAreReadWithinBounds) {
  // A script larger than the cap is not played: the built-in one runs.
  PutCardScript(std::string(POS_MAX_SCRIPT_BYTES + 1, 'x'));
  T_KEYBOARD_vPOSRunSystem();
  Tick();
  EXPECT_FALSE(T_KEYBOARD_sPOSStatus().bUsingExtScript);
  EXPECT_FALSE(T_KEYBOARD_sPOSStatus().bUseDefaultPOS);

  // Over-long lines, words and balloon bodies, zero bytes and no final line end.
  T_KEYBOARD_vPOSResetState();
  std::string body;
  for (int i = 0; i < 30; ++i) body += std::string(90, 'b') + "\n";
  std::string script = "CHAPTER " + std::string(200, 'C') + "\n" + "BALLOON 1 2 300 3 \"" + std::string(50, 'T') +
                       "\" 5\n" + body + "ENDBALLOON\n" + "KEY " + std::string(300, 'K') + "\n";
  script += std::string("VIEW S\0nar", 10) + "\nWAIT 99999999999\nWAIT";
  PutCardScript(script);
  T_KEYBOARD_vPOSRunSystem();
  StartScript();
  Tick();  // the chapter: its name cut to fit
  EXPECT_EQ(std::string(T_KEYBOARD_sPOSStatus().acTopChapter), std::string(29, 'C'));
  Tick();  // the balloon: title and body cut to fit
  POS_STATUS s = T_KEYBOARD_sPOSStatus();
  EXPECT_EQ(std::string(s.acBalloonTitle), std::string(39, 'T'));
  EXPECT_LT(std::strlen(s.acBalloonText), sizeof s.acBalloonText);
  EXPECT_EQ(s.acBalloonText[std::strlen(s.acBalloonText) - 1], '\r');
  T_KEYBOARD_vDrawPOSMessage(Screen(0), nullptr);
  Tick();
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().eError, ERR_BAD_KEY);

  // A chapter offered by MOREINFO that the script does not have is reported
  // at once instead of being searched for ever.
  T_KEYBOARD_vPOSResetState();
  PutCardScript("CHAPTER Main\nMOREINFO Ghost\nWAIT 1\nENDMOREINFO\n");
  T_KEYBOARD_vPOSRunSystem();
  StartScript();
  Tick();
  Tick();
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().eError, ERR_NO_CHAPTER);
}

TEST_F(DemoTest, WithoutACardTheBuiltInScriptPlays) {
  std::filesystem::create_directories(root_ + "/usr/velmar/posphoto");
  std::ofstream(root_ + "/usr/velmar/posphoto/BOAT.PNG") << "picture";
  T_KEYBOARD_vPOSRunSystem();
  StartScript();
  EXPECT_FALSE(T_KEYBOARD_sPOSStatus().bUsingExtScript);
  ASSERT_TRUE(TickUntil([] { return std::string(T_KEYBOARD_sPOSStatus().acBalloonTitle) == "Welcome aboard"; }));
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().exitBoxAnchor.y, 20);
  BITMAP *pScreen = Screen(0x2945);
  T_KEYBOARD_vDrawPOSMessage(pScreen, nullptr);
  EXPECT_EQ(Pixel(pScreen, 493, 200), White()) << "the welcome balloon";
  Shot(pScreen, "welcome");
  // The whole main chapter plays and loops without an error.
  ASSERT_TRUE(TickUntil([] { return T_KEYBOARD_sPOSStatus().bBalloonMoreInfo != FALSE; }));
  ASSERT_TRUE(TickUntil([] { return std::string(T_KEYBOARD_sPOSStatus().acBalloonTitle) == "Welcome aboard"; }));
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().eError, NO_ERROR);
  EXPECT_FALSE(DrainKeys().empty());
  // The chapter it offers shows a view and a photo.
  ASSERT_TRUE(TickUntil([] { return T_KEYBOARD_sPOSStatus().bBalloonMoreInfo != FALSE; }));
  Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST);
  ASSERT_TRUE(TickUntil([] { return CurrentView() == VIEW_SONAR; }));
  ASSERT_TRUE(TickUntil([] { return T_KEYBOARD_sPOSStatus().s32ActiveChapter == 0; }));
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().eError, NO_ERROR);
}

TEST_F(DemoTest, ExitKeyAndCardChangeRestartTheTutorial) {
  PutCardScript("CHAPTER Main\nWAIT 1\nKEY MENU\nENDCHAPTER\n");
  T_KEYBOARD_vPOSRunSystem();
  StartScript();
  Tick();
  Tick();
  DrainAll();
  Key(KEY_BIT_EXIT, KEY_DOWN);
  POS_STATUS s = T_KEYBOARD_sPOSStatus();
  EXPECT_FALSE(s.bInTutorial);
  EXPECT_EQ(s.u32PreambleCount, 7u);
  EXPECT_EQ(s.u32CurOffset, 0u);
  EXPECT_EQ(s.exitBoxAnchor.x, -1);
  EXPECT_EQ(LastDelay(), POS_SHOPPER_QUIET_MS);
  EXPECT_TRUE(Signalled(SEMA_CLICK_GOOD));
  // Other keys are refused with a click.
  Tick();
  ASSERT_TRUE(T_KEYBOARD_sPOSStatus().bInTutorial);
  Key(KEY_BIT_MENU, KEY_DOWN);
  EXPECT_TRUE(Signalled(SEMA_CLICK_BAD));
  EXPECT_EQ(U32Of("CKCK"), static_cast<U32>(TRUE));

  // A card with a script appearing in slot 1 restarts the tutorial with it.
  std::filesystem::remove(root_ + "/mnt/mmc0/POSDemo.txt");
  PutCardScript("CHAPTER Slot1\nWAIT 1\n", 1);
  NewData("CSD1", 1);
  EXPECT_FALSE(T_KEYBOARD_sPOSStatus().bInTutorial);
  StartScript();
  Tick();
  EXPECT_STREQ(T_KEYBOARD_sPOSStatus().acTopChapter, "SLOT1");
}

TEST_F(DemoTest, OtherLanguagesTourThreeViewsAndPauseForAShopper) {
  H_DATABASE_bUpdateValueU32(FCID("SLNG"), 5, P_NORMAL);
  T_KEYBOARD_vPOSRunSystem();
  Tick();  // the tutorial start finds no script
  ASSERT_TRUE(T_KEYBOARD_sPOSStatus().bUseDefaultPOS);
  const struct {
    S32 view;
    U32 delay;
  } tour[] = {{VIEW_SONAR, 5000}, {VIEW_SONAR, 85000}, {VIEW_CHART, 20000}, {VIEW_SONAR, 5000}};
  for (const auto &t : tour) {
    Tick();
    EXPECT_EQ(CurrentView(), t.view);
    EXPECT_EQ(LastDelay(), t.delay);
  }
  // A shopper: the tour pauses for three quiet minutes, then starts again at step 0.
  T_KEYBOARD_vPOSKeysChanged();
  EXPECT_EQ(LastDelay(), POS_SHOPPER_QUIET_MS);
  EXPECT_EQ(U32Of("CKCK"), static_cast<U32>(TRUE));
  EXPECT_EQ(U32Of("SCPP"), 0u);
  Tick();
  EXPECT_EQ(LastDelay(), 2u);
  EXPECT_EQ(T_KEYBOARD_sPOSStatus().u32DefaultStep, 0u);
  EXPECT_EQ(U32Of("CKCK"), static_cast<U32>(FALSE));
  // Leaving the point-of-sale state ends the tour.
  NewData("CCST", 3);
  EXPECT_FALSE(T_KEYBOARD_sPOSStatus().bPOSMode);
}

TEST_F(DemoTest, LeavingThePointOfSaleStateGivesTheKeysBack) {
  PutCardScript("CHAPTER Main\nWAIT 1\n");
  T_KEYBOARD_vPOSRunSystem();
  StartScript();
  Tick();
  auto keyRequests = [](U32 cmd) {
    std::vector<U32> keys;
    while (RTXCMSG *p = L_MBOX_Receive(MB_KBD)) {
      const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(p);
      if (g->Cmd == cmd && cmd == CMD_ID_REGISTER_FOR_KEYS) {
        keys.push_back(reinterpret_cast<const MSG_REGISTER_FOR_KEYS *>(p)->keys);
      } else if (g->Cmd == cmd) {
        keys.push_back(reinterpret_cast<const MSG_UNREGISTER_FOR_KEYS *>(p)->keys);
      }
      H_MEMORY_vDumpMail(p);
    }
    return keys;
  };
  DrainAll();
  NewData("CCST", 3);
  EXPECT_EQ(keyRequests(CMD_ID_UNREGISTER_FOR_KEYS), std::vector<U32>{0xFFFEu});
  const POS_STATUS s = T_KEYBOARD_sPOSStatus();
  EXPECT_FALSE(s.bPOSMode);
  EXPECT_FALSE(s.bInTutorial);
  EXPECT_FALSE(s.bUsingExtScript);
  // A card change outside the state restarts nothing.
  const U32 n = DelayCount();
  NewData("CSD0", 1);
  EXPECT_EQ(DelayCount(), n);
  // Back in the state the tutorial starts again and takes the keys.
  NewData("CCST", 6);
  EXPECT_EQ(LastDelay(), 2u);
  Tick();
  EXPECT_TRUE(T_KEYBOARD_sPOSStatus().bInTutorial);
  EXPECT_EQ(keyRequests(CMD_ID_REGISTER_FOR_KEYS), std::vector<U32>{0xFFFEu});
}

TEST_F(DemoTest, TheRuntimeTimerPacesTheSteps) {
  T_KEYBOARD_vSetPOSTimerStart(nullptr);
  PutCardScript("CHAPTER Main\nWAIT 0.04\nWAIT 0.1\n");
  L_SEMA_SetPending(SEMA_TIMER_POS);
  T_KEYBOARD_vPOSRunSystem();  // the first tick after 100 ms
  auto fired = [] { return L_SEMA_WaitTicks(SEMA_TIMER_POS, 0) == 0; };
  ASSERT_TRUE(TEST_bWaitUntil(fired));
  Tick();  // the tutorial start: the preamble follows after 100 ms
  ASSERT_TRUE(TEST_bWaitUntil(fired));
  while (T_KEYBOARD_sPOSStatus().u32PreambleCount > 1) Tick();  // 10 s each: not waited for
  Tick();                                                       // CHAPTER
  ASSERT_TRUE(TEST_bWaitUntil(fired));
  Tick();  // WAIT 0.04: no wait at all
  EXPECT_TRUE(fired());
  Tick();  // WAIT 0.1
  ASSERT_TRUE(TEST_bWaitUntil(fired));
}

TEST_F(DemoTest, LinesCommandsAndWaitsAreReadAsWritten) {
  const struct {
    const char *line;
    POS_COMMAND e;
  } commands[] = {
      {"chapter x", CHAPTER},    {"EndChapter", END_CHAPTER},
      {"VIEW a b", CHANGE_VIEW}, {"KEY +", CHANGE_KEY},
      {"KEYS +", BAD_COMMAND},   {"SETX a", BAD_COMMAND},
      {"wait 1", WAIT},          {"", BAD_COMMAND},
      {" VIEW x", BAD_COMMAND},  {"ENDMOREINFOENDMOREINFO", BAD_COMMAND},
      {"PHOTO x", PHOTO},        {"ExitMessageBox", EXIT_MESSAGE_BOX},
  };
  for (const auto &c : commands) EXPECT_EQ(T_KEYBOARD_eGetCommand(c.line), c.e) << c.line;

  const struct {
    const char *arg;
    U32 ms;
  } waits[] = {{"2", 2000}, {"2.5", 2500}, {"0.25", 200}, {"0.04", 0}, {"12", 12000}};
  for (const auto &w : waits) {
    SCOPED_TRACE(w.arg);
    T_KEYBOARD_vPOSResetState();
    PutCardScript(std::string("CHAPTER Main\nWAIT ") + w.arg + "\n");
    T_KEYBOARD_vPOSRunSystem();
    StartScript();
    Tick();
    Tick();
    EXPECT_EQ(LastDelay(), w.ms);
  }
}

}  // namespace
}  // namespace demotest
