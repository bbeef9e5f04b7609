// The info task: its mailbox and defaults, the palette, the blink phase, and
// the readout catalogue offered in the readout menus and rebuilt on
// semaphore 113. The menu client is replaced by a recorder.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/h_memory.h"
#include "info_fixture.h"
#include "alarm/t_alarm.h"
#include "gfx_assets/g_fonts.h"
#include "history/t_n_history.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "view/u_view.h"
#include "t_info_private.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "test_tasks.h"
#include "texts/text_tables.h"

using namespace infotest;

namespace {

// One recorded call to a menu registration or unregistration function. Members a call has no value
// for stay zero or empty: a sub-menu entry has no fcid and no values, and an "unregister" entry
// fills only what, name and parent.
struct MenuCall {
  std::string what;  // "selector", "submenu", "subselector", "unregister"
  MENU_TEXT_TABLE name;
  MENU_TEXT_TABLE parent;  // tab or sub-menu
  U32 priority;
  FOURCHARID fcid;
  std::vector<std::string> choices;  // English
  std::vector<U32> values;
  U32 level;
};
// Calls are appended in the order they arrive, so the tests can check the sequence by index.
// Nothing here empties the list between the steps of a test; a test that wants only the calls of
// its next step clears it first.
std::vector<MenuCall> g_menu;
// The task thread registers while the test thread reads.
std::mutex g_menuLock;

// Copies element 0 of each text table into a string, so a record stays readable whatever the
// caller later does with its list. The list must hold at least n entries; n = 0 gives an empty
// vector.
std::vector<std::string> English(U32 n, MENU_TEXT_LIST list) {
  std::vector<std::string> out;
  for (U32 i = 0; i < n; ++i) out.emplace_back((*list[i])[0]);
  return out;
}

}  // namespace

// The four U_MENU functions stand outside the unnamed namespace because they need external
// linkage: the task's own calls must link to them. Each one records the call under the lock and
// answers TRUE, so the task sees registration succeed.
BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                         MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                         MENU_USER_LEVEL userLevel) {
  const std::lock_guard<std::mutex> lock(g_menuLock);
  // The id values are copied by pointer range, which reads exactly numSelctions of them. Choice i
  // and value i therefore belong together in the record.
  g_menu.push_back({"selector", pMenuName, pTabName, static_cast<U32>(menuPriority), FourCharId,
                    English(numSelctions, pSelectionList),
                    std::vector<U32>(pSelectionValues, pSelectionValues + numSelctions), userLevel});
  return TRUE;
}
BOOLEAN U_MENU_bRegisterMainSubMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                    MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST /*pSumMenuNames*/,
                                    const ICON *const * /*pSubMenuIcons*/, U32 u32numSubMenus,
                                    MENU_USER_LEVEL userLevel) {
  const std::lock_guard<std::mutex> lock(g_menuLock);
  // The separate list of sub-menu names and the icons are not recorded; choices comes from
  // pSumMenuChoices alone.
  g_menu.push_back({"submenu",
                    pMenuName,
                    pTabName,
                    static_cast<U32>(menuPriority),
                    0,
                    English(u32numSubMenus, pSumMenuChoices),
                    {},
                    userLevel});
  return TRUE;
}
BOOLEAN U_MENU_bRegisterSubMenuSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                            const ICON * /*pMenuIcon*/, MENU_PRIORITY menuPriority,
                                            FOURCHARID FourCharId, U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                            const U32 *pSelectionValues, MENU_USER_LEVEL userLevel) {
  const std::lock_guard<std::mutex> lock(g_menuLock);
  g_menu.push_back({"subselector", pMenuName, pSubMenuName, static_cast<U32>(menuPriority), FourCharId,
                    English(numSelctions, pSelectionList),
                    std::vector<U32>(pSelectionValues, pSelectionValues + numSelctions), userLevel});
  return TRUE;
}
BOOLEAN U_MENU_bUnregisterSubMenuItem(MENU_TEXT_TABLE pSubMenuName, MENU_TEXT_TABLE pSubMenuItemName) {
  const std::lock_guard<std::mutex> lock(g_menuLock);
  // The sub-menu comes first in the parameters but is stored as parent, with the item as name, so
  // the entry lines up with the "subselector" record it cancels.
  g_menu.push_back({"unregister", pSubMenuItemName, pSubMenuName, 0, 0, {}, {}, 0});
  return TRUE;
}

namespace {

// Only element 0, the English text, is set; the language fills the other 21 pointers with null.
// The two "Water Temperature" names share their first ten characters, "Water Temp", and differ
// only in the last one, which makes them a tie for a sort on ten characters.
const char *kDepthText[22] = {"Depth"};
const char *kAaaText[22] = {"Aaa first"};
const char *kTwinA[22] = {"Water Temperature A"};
const char *kTwinB[22] = {"Water Temperature B"};
const char *kZebra[22] = {"Zebra"};

// Drives the task's functions directly on the test thread, so a check can follow each call without
// waiting. Only TheTaskLoopServesItsMailboxAndSemaphore113 starts the real task and has to poll
// for results.
class InfoTask : public InfoTest {
 protected:
  void SetUp() override {
    InfoTest::SetUp();
    g_menu.clear();
    L_MBOX_DefineSema(M_INFO, SEMA_MBOX_INFO);
    // Put to pending so that a later "done" state proves a signal given during the test and not
    // one left from before.
    L_SEMA_SetPending(SEMA_VIEW_UPDATE_NUMBER);
  }
  // Messages still waiting are taken out and released before the base fixture is torn down, so
  // none reaches the next test.
  void TearDown() override {
    while (RTXCMSG *p = L_MBOX_Receive(M_INFO)) H_MEMORY_vDumpMail(p);
    InfoTest::TearDown();
  }
  static constexpr SEMA SEMA_VIEW_UPDATE_NUMBER = 106;

  // Hands a bare command to the handler as if it had arrived by mail. The message is allocated
  // from the H_MEMORY heap, and the helper neither frees it nor touches it after the call.
  static void Command(CMD_ID cmd) {
    auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    m->Cmd = cmd;
    T_INFO_vHandleMessage(m);
  }
  // The value travels only in the message; the database is not written. A test that sends SPAL = 3
  // while the store still holds 2 thus shows that the handler acts on the message's value.
  static void NewData(const char *id, U32 value) {
    auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
    m->Header.Cmd = CMD_ID_NEW_DATA;
    m->FourCharId = Id(id);
    m->dbValue.u32Val = value;
    m->bValid = TRUE;
    T_INFO_vHandleMessage(&m->Header);
  }
  static U32 Fetch(const char *id, DB_ATTRIBUTES *attrs = nullptr) {
    // A start value other than 0 keeps an item that the fetch leaves unset from passing as a
    // genuine zero, which several tests expect.
    U32 v = 0xBAD;
    H_DATABASE_bFetchU32(Id(id), &v, nullptr, attrs);
    return v;
  }
  // The readout selectors of the last rebuild.
  static std::vector<MenuCall> Selectors() {
    // Returns copies taken under the lock, since in the task loop test the other thread may be
    // appending. The result covers everything since the last clear, so two rebuilds without a
    // clear give ten selectors.
    const std::lock_guard<std::mutex> lock(g_menuLock);
    std::vector<MenuCall> out;
    for (const MenuCall &c : g_menu)
      if (c.what == "subselector") out.push_back(c);
    return out;
  }
};

TEST_F(InfoTask, StartPublishesTheMailboxDefaultsAndTimer) {
  // A stored user choice outranks the defaults of the start.
  H_DATABASE_bUpdateEverythingU32(Id("SIS2"), Id("BSPD"), P_NVR, D_FCID, nullptr, DB_TIMEOUT_NEVER);
  // SIS2 was stored before this call, so the table below expects BSPD there, while the other
  // selectors get their defaults. The reset at the end of the test shows the default that was held
  // back, BTMP.
  T_INFO_vInit();
  DB_ATTRIBUTES a{};
  EXPECT_EQ(Fetch("TINF", &a), static_cast<U32>(M_INFO));
  EXPECT_EQ(a.DataType, D_MAILBOX);
  const std::pair<const char *, const char *> defaults[] = {
      {"SIS1", "BDEP"}, {"SIS2", "BSPD"}, {"SIS3", "BPOS"}, {"SIS4", "BTMO"}, {"SIS5", "BSPD"},
      {"CISB", "BBRG"}, {"CISH", "BHDG"}, {"CISS", "BSPD"}, {"CIS1", "BCTD"}, {"CIS2", "BTSP"}};
  for (const auto &[sel, item] : defaults) {
    EXPECT_EQ(Fetch(sel, &a), Id(item)) << sel;
    EXPECT_EQ(a.DataType, D_FCID) << sel;
  }
  EXPECT_EQ(Fetch("SFMT"), static_cast<U32>(SMALL_TENTHS));
  EXPECT_EQ(Fetch("ITAW", &a), 0u);
  EXPECT_EQ(a.DataType, D_TIME);
  // A 'B' item holds the id of the live item it shows: BTAW carries the name "Timer" and points to
  // ITAW, which holds the time.
  EXPECT_EQ(Fetch("BTAW", &a), Id("ITAW"));
  EXPECT_EQ(a.DataType, D_FCID);
  EXPECT_STREQ(a.ppcText[0], "Timer");
  // Nothing before the system runs: no menus, no blink.
  T_INFO_vHandleInfoboxUpdate();
  EXPECT_TRUE(g_menu.empty());
  // A reset to defaults replaces the user's choices.
  Command(CMD_ID_RESET_POS);
  EXPECT_EQ(Fetch("SIS2"), Id("BTMP"));
}

TEST_F(InfoTask, MailboxHeldByAnotherTaskIsFatal) {
  H_DATABASE_bUpdateEverythingU32(Id("TINF"), 44, P_HIGHEST, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  // The exit check runs the start in a child process, so ending with code 10 does not end the test
  // program.
  EXPECT_EXIT(T_INFO_vInit(), ::testing::ExitedWithCode(10), "");
}

TEST_F(InfoTask, PaletteFollowsTheSettingAndPicksTheAlphaByte) {
  PutU32("SPAL", 2);
  T_INFO_vInit();
  EXPECT_EQ(gCOLOR_pcolColorTable[128], 0x2815);
  EXPECT_EQ(gCOLOR_pcolColorTable[131], 0xFFFF);
  // The alpha vector packs several alphas into one number and the palette picks the byte. For
  // 0x8C8C56, palettes 1 and 4 give the low byte 0x56 (86), while palettes 2 and 3 give 0x8C
  // (140).
  EXPECT_EQ(T_INFO_u8ConvertAlphaVector(0x8C8C56), 0x8C);
  // Changes count only once the system runs.
  NewData("SPAL", 3);
  EXPECT_EQ(gCOLOR_pcolColorTable[128], 0x2815);
  Command(CMD_ID_RUN_SYSTEM);
  struct Case {
    U32 pal;
    COLOR c128, c129, c130, c131;
    U8 alpha;
  } cases[] = {{3, 0x0000, 0x5AF5, 0x424A, 0xFFFF, 0x8C},
               {4, 0xFFFF, 0xB5B4, 0x424A, 0x0000, 0x56},
               {1, 0xFFFF, 0xB5B4, 0x424A, 0x0000, 0x56},
               {2, 0x2815, 0x7BFF, 0x8C94, 0xFFFF, 0x8C}};
  // The palettes are sent one after another on the same running system, so each step must replace
  // what the one before it left. Ending on 2 checks the way back to the start-up palette.
  for (const Case &c : cases) {
    NewData("SPAL", c.pal);
    EXPECT_EQ(gCOLOR_pcolColorTable[128], c.c128) << c.pal;
    EXPECT_EQ(gCOLOR_pcolColorTable[129], c.c129) << c.pal;
    EXPECT_EQ(gCOLOR_pcolColorTable[130], c.c130) << c.pal;
    EXPECT_EQ(gCOLOR_pcolColorTable[131], c.c131) << c.pal;
    EXPECT_EQ(T_INFO_u8ConvertAlphaVector(0x8C8C56), c.alpha) << c.pal;
  }
}

TEST_F(InfoTask, BlinkTimerTogglesStepsThePropellerAndAsksForARedraw) {
  T_INFO_vInit();
  EXPECT_FALSE(T_INFO_bBlinkState());
  T_INFO_vHandleBlinkTimer();
  EXPECT_TRUE(T_INFO_bBlinkState());
  // This is the semaphore that SetUp left pending; "done" means the blink timer signalled it to
  // ask for a redraw.
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(106), -lsSEMA_DONE);
  T_INFO_vHandleBlinkTimer();
  EXPECT_FALSE(T_INFO_bBlinkState());
  T_INFO_vHandleBlinkTimer();
  EXPECT_EQ(T_INFO_nPropIconId(), 0);  // three steps: round once
  // The timer runs only after the first run-system message.
  L_SEMA_SetPending(SEMA_TIMER_INFO);
  Command(CMD_ID_RUN_SYSTEM);
  // The wait polls because the semaphore is signalled by a running timer, some time after the
  // command returns.
  EXPECT_TRUE(TEST_bWaitUntil([] { return L_SEMA_GetWaitingTaskID(SEMA_TIMER_INFO) == -lsSEMA_DONE; }));
}

TEST_F(InfoTask, RunSystemRegistersTheSetupMenus) {
  T_INFO_vInit();
  Command(CMD_ID_RUN_SYSTEM);
  ASSERT_GE(g_menu.size(), 3u);
  EXPECT_EQ(g_menu[0].what, "selector");
  EXPECT_STREQ((*g_menu[0].name)[0], "Digits Format");
  EXPECT_STREQ((*g_menu[0].parent)[0], "Setup");
  // Compares addresses, not texts: the entries must hang on the very same tab object, and a second
  // table that also reads "Setup" would fail.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(g_menu[i].parent, &Startup_Tab_Setup) << "the start-up task's Setup tab";
  EXPECT_EQ(g_menu[0].priority, 164u);
  EXPECT_EQ(g_menu[0].fcid, Id("SFMT"));
  EXPECT_EQ(g_menu[0].choices, (std::vector<std::string>{"Small tenths", "Large tenths", "No tenths"}));
  EXPECT_EQ(g_menu[0].values, (std::vector<U32>{1, 2, 3}));
  EXPECT_EQ(g_menu[0].level, static_cast<U32>(M_ADVANCED));
  EXPECT_STREQ((*g_menu[1].name)[0], "Units - Depth");
  EXPECT_EQ(g_menu[1].priority, 138u);
  EXPECT_EQ(g_menu[1].fcid, Id("YUDP"));
  EXPECT_EQ(g_menu[1].level, static_cast<U32>(M_BASIC));
  EXPECT_EQ(g_menu[1].values.back(), static_cast<U32>(U_FATHOMS));
  EXPECT_EQ(g_menu[2].what, "submenu");
  EXPECT_STREQ((*g_menu[2].name)[0], "Select Readouts");
  EXPECT_EQ(g_menu[2].priority, 151u);
  EXPECT_EQ(g_menu[2].level, static_cast<U32>(M_ADVANCED));
  const auto sel = Selectors();
  ASSERT_EQ(sel.size(), 5u);
  for (U32 i = 0; i < 5; ++i) {
    EXPECT_EQ((*sel[i].name)[0], "Readout " + std::to_string(i + 1));
    EXPECT_EQ(sel[i].parent, &INFO_Select_Readouts);
    EXPECT_EQ(sel[i].priority, 6 + i);
    // The selectors differ only by their index: i = 0 gives "Readout 1", priority 6 and SIS1, and
    // i = 4 gives "Readout 5", priority 10 and SIS5.
    EXPECT_EQ(sel[i].fcid, FCID('S', 'I', 'S', static_cast<char>('1' + i)));
    EXPECT_EQ(sel[i].level, static_cast<U32>(M_BASIC));
  }
  // Only 'B' items with a unit text are offered: "Timer" of the task itself.
  EXPECT_EQ(sel[0].choices, (std::vector<std::string>{"Off", "Timer"}));
  // Values run parallel to choices: "Off" stores 0, which names no item, and "Timer" stores the id
  // of the 'B' item, not that of the live item behind it.
  EXPECT_EQ(sel[0].values, (std::vector<U32>{0, Id("BTAW")}));
}

TEST_F(InfoTask, ReadoutsAreSortedAndRebuiltOnSemaphore113) {
  T_INFO_vInit();
  Command(CMD_ID_RUN_SYSTEM);
  // Another task adds readouts: named ones are offered, sorted on 10 characters.
  PutU32("BDEP", Id("IDEP"), D_FCID, kDepthText);
  PutU32("BAAA", Id("IAAA"), D_FCID, kAaaText);
  PutU32("BTWA", Id("ITWA"), D_FCID, kTwinA);
  PutU32("BTWB", Id("ITWB"), D_FCID, kTwinB);
  PutU32("BZZZ", Id("IZZZ"), D_FCID, kZebra);
  PutU32("BBRG", Id("IBRG"), D_FCID);  // no name: not offered
  // Drops the records of the first registration, so index 0 below is the first call of the
  // rebuild.
  g_menu.clear();
  T_INFO_vHandleInfoboxUpdate();
  // The old selectors go first, then the sub-menu comes again.
  ASSERT_GE(g_menu.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g_menu[i].what, "unregister");
  EXPECT_EQ(g_menu[5].what, "submenu");
  const auto sel = Selectors();
  ASSERT_EQ(sel.size(), 5u);
  // Seven choices are expected: "Off", "Timer" and the five named items added above. BBRG has no
  // name and does not count.
  const std::vector<std::string> &c = sel[4].choices;
  // "Aaa first" sorts before "Off"; the two names equal in their first 10
  // characters keep the order in which the store yields them.
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[0], "Aaa first");
  EXPECT_EQ(c[1], "Depth");
  EXPECT_EQ(c[2], "Off");
  EXPECT_EQ(c[3], "Timer");
  EXPECT_EQ(c[6], "Zebra");
  const bool aFirst =
      std::find(c.begin(), c.end(), "Water Temperature A") < std::find(c.begin(), c.end(), "Water Temperature B");
  // Walks the store's 'B' items to see which twin it yields first. The order is looked up and not
  // assumed, so the test holds whichever way the store arranges its entries.
  MULTI_FETCH_CONTROL_STRUCTURE m{};
  m.cMatch = 'B';
  bool storeGivesAFirst = true;
  while (H_DATABASE_bFetchNextBeginningWith(&m)) {
    if (m.id == Id("BTWA")) break;
    if (m.id == Id("BTWB")) {
      storeGivesAFirst = false;
      break;
    }
  }
  EXPECT_EQ(aFirst, storeGivesAFirst);
  // "Off" has moved to index 2, and its value 0 must have moved with it; otherwise a choice in the
  // menu would select another item.
  EXPECT_EQ(sel[4].values[2], 0u);
}

TEST_F(InfoTask, CatalogueStopsAtFiftyChoices) {
  T_INFO_vInit();
  Command(CMD_ID_RUN_SYSTEM);
  static const char *names[60][22];
  static char text[60][8];
  // Builds sixty distinct ids and names: i = 0 gives BAAX with "R00", and i = 59 gives BCHX with
  // "R59", since 59 / 26 = 2 and 59 % 26 = 7. With "Off" and "Timer" that makes 62 candidates for
  // 50 places.
  for (int i = 0; i < 60; ++i) {
    std::snprintf(text[i], sizeof text[i], "R%02d", i);
    names[i][0] = text[i];
    PutU32((std::string("B") + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26) + "X").c_str(),
           Id("IDEP"), D_FCID, names[i]);
  }
  g_menu.clear();
  T_INFO_vHandleInfoboxUpdate();
  EXPECT_EQ(Selectors().at(0).choices.size(), 50u);
}

TEST_F(InfoTask, NmeaViewsWithdrawTheReadoutSelectorsUntilAnotherView) {
  T_INFO_vInit();
  Command(CMD_ID_RUN_SYSTEM);
  // The view is only stored here; the menus change at the next infobox update, which compares it
  // with what is registered.
  PutS32("CVEW", NMEA2K_ENGINE_VIEW);
  g_menu.clear();
  T_INFO_vHandleInfoboxUpdate();
  EXPECT_TRUE(Selectors().empty());
  EXPECT_EQ(g_menu.back().what, "submenu");  // "Select Readouts" without its selectors
  g_menu.clear();
  T_INFO_vHandleInfoboxUpdate();
  EXPECT_TRUE(g_menu.empty());  // still there: nothing to do
  PutS32("CVEW", SONAR_VIEW_PRIORITY);
  T_INFO_vHandleInfoboxUpdate();
  EXPECT_EQ(Selectors().size(), 5u);
}

TEST_F(InfoTask, LanguageChangeRebuildsTheMenus) {
  T_INFO_vInit();
  Command(CMD_ID_RUN_SYSTEM);
  g_menu.clear();
  // The rebuild happens inside the message handler, so no semaphore or infobox update is needed
  // before the check.
  NewData("SLNG", 5);
  EXPECT_EQ(Selectors().size(), 5u);
}

TEST_F(InfoTask, TheTaskLoopServesItsMailboxAndSemaphore113) {
  ASSERT_EQ(TEST_s32StartTask(INFO_TASK, [] { T_INFO_vMain(); }), 0);
  // TINF appears when the task's start publishes its mailbox, so waiting for it keeps the command
  // from being sent too early.
  ASSERT_TRUE(TEST_bWaitUntil([] { return Fetch("TINF") == static_cast<U32>(M_INFO); }));
  auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  m->Cmd = CMD_ID_RUN_SYSTEM;
  ASSERT_EQ(L_MBOX_Send(M_INFO, &m->msghdr, NORMAL_PRIORITY, 0), 0);
  ASSERT_TRUE(TEST_bWaitUntil([] { return Selectors().size() == 5; }));
  // The item must be stored before the semaphore is signalled, or the rebuild could run without
  // it.
  PutU32("BDEP", Id("IDEP"), D_FCID, kDepthText);
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  ASSERT_TRUE(TEST_bWaitUntil([] {
    const auto sel = Selectors();
    // The list was not cleared, so ten selectors are the five of the start plus five of the
    // rebuild, and the last one offers "Depth", "Off" and "Timer". Size and content are tested
    // together because the task registers the selectors one at a time while this thread polls.
    return sel.size() == 10 && sel.back().choices.size() == 3 && sel.back().choices[0] == "Depth";
  }));
}

TEST_F(InfoTask, SelectionAndSettingQueries) {
  PutU32("IDEP", 1, D_DEPTH);
  PutU32("BDEP", Id("IDEP"), D_FCID);
  PutU32("BXXX", Id("IXXX"), D_FCID);  // names a missing item
  PutU32("SIS1", Id("BDEP"), D_FCID);
  PutU32("SIS2", Id("BXXX"), D_FCID);
  PutU32("SIS3", 0, D_FCID);
  PutU32("SIS4", Id("BDEP"), D_UNKNOWN);
  // A valid selection is an item of type D_FCID that names an existing item. SIS1 passes through
  // BDEP, and BDEP through IDEP. BXXX names a missing item, SIS3 holds 0, SIS4 has the right value
  // under the wrong type, and NONE was never stored.
  EXPECT_TRUE(T_INFO_bFCIDIsValidSelection(Id("SIS1")));
  EXPECT_TRUE(T_INFO_bFCIDIsValidSelection(Id("BDEP")));
  EXPECT_FALSE(T_INFO_bFCIDIsValidSelection(Id("BXXX")));
  EXPECT_FALSE(T_INFO_bFCIDIsValidSelection(Id("SIS3")));
  EXPECT_FALSE(T_INFO_bFCIDIsValidSelection(Id("SIS4")));
  EXPECT_FALSE(T_INFO_bFCIDIsValidSelection(Id("NONE")));
  // This query looks only for a stored value other than 0, so IDEP passes with 1 although its type
  // is D_DEPTH. A missing item counts as zero.
  EXPECT_TRUE(T_INFO_bFCIDNonZero(Id("IDEP")));
  EXPECT_FALSE(T_INFO_bFCIDNonZero(Id("SIS3")));
  EXPECT_FALSE(T_INFO_bFCIDNonZero(Id("NONE")));
  struct Case {
    S32 view;
    S32 side;
    BOOLEAN mss, split;
  } cases[] = {{56, 2, TRUE, TRUE}, {57, 3, TRUE, TRUE},   {58, 2, FALSE, TRUE},
               {57, 1, TRUE, TRUE}, {49, 1, FALSE, FALSE}, {59, 1, FALSE, FALSE}};
  // In these cases the answers follow the view: 57 gives the same result for sides 1 and 3. View
  // 58 counts as split without being an Mss view, so the two queries cannot stand in for each
  // other.
  for (const Case &c : cases) {
    PutS32("CVEW", c.view);
    PutS32("CVAS", c.side);
    EXPECT_EQ(T_INFO_bIsMssView(), c.mss) << c.view << "/" << c.side;
    EXPECT_EQ(T_INFO_bIsMssSplit(), c.split) << c.view << "/" << c.side;
  }
}

}  // namespace
