// The wireless remote's keys: the key maps and their check marks, the remote
// view of each unit view, and what presses, releases and held keys send to
// the unit's tasks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "db_test_support.h"
#include "fcid.h"
#include "keyboard/t_keyboard.h"
#include "keyboard/u_keyboard.h"
#include "menu/t_menu.h"
#include "menu/u_menu.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_btremote_keys.h"
#include "t_btremote_private.h"
#include "texts/text_tables.h"

namespace {

using namespace btremote::keys;

// What the remote's code sees as the unit's split window and lake charts. The tests set these
// variables directly, and Split() and Slot() pass them on through the function pointers that
// SetUp() installs.
SPLIT_WINDOW_TYPE g_split = SPLIT_FULL_WINDOW;
SPLIT_WINDOW_TYPE Split() { return g_split; }
bool g_slot[2] = {false, false};
// A slot number above 1 answers FALSE before g_slot is indexed, so a caller may ask about a slot
// that does not exist here.
BOOLEAN Slot(U32 u) { return u < 2 && g_slot[u] ? TRUE : FALSE; }

// Single-centred menus the remote registered ("+name shown loop") and
// removed ("-name"), kept from the menu task's mailbox by Keys().
std::vector<std::string> g_menus;

// Key changes a mailbox received, as "key,state,direction".
std::vector<std::string> Keys(MBOX mbox) {
  // Empties the mailbox, so a second call returns only what arrived since the first. Menu requests
  // go to g_menus instead of the result, which is why some tests call Keys(M_MENU) and drop what
  // it returns. A command of another kind fails the test.
  std::vector<std::string> out;
  while (RTXCMSG *p = L_MBOX_Receive(mbox)) {
    // The command in the common header decides which message type the pointer is cast to, so it
    // has to be looked at before the other fields.
    const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(p);
    if (g->Cmd == CMD_ID_KEY_CHANGE) {
      const auto *k = reinterpret_cast<const MSG_KEY_CHANGE *>(p);
      out.push_back(std::to_string(k->key) + (k->state == KEY_DOWN ? ",down," : ",up,") + std::to_string(k->cursor));
    } else if (g->Cmd == CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM) {
      const auto *m = reinterpret_cast<const MSG_ADD_SINGLE_CENTERED_MENU_ITEM *>(p);
      g_menus.push_back(std::string("+") + (*m->descriptor.pMenuName)[0] + (m->bDisplayMenu ? " shown" : " hidden") +
                        (m->bLoopSelection ? " loop" : ""));
    } else if (g->Cmd == CMD_ID_ACTIVATE_SINGLE_CENTERED_MENU) {
      // "@" marks a request to open a menu that another subsystem owns, while "+" is a menu that
      // the remote registers itself. Tests comparing g_menus therefore fail if the remote takes
      // the wrong one of the two ways.
      const auto *m = reinterpret_cast<const MSG_ACTIVATE_SINGLE_CENTERED_MENU *>(p);
      g_menus.push_back(std::string("@") + (*m->pSingleCenteredMenuName)[0] + (m->bDisplayMenu ? " shown" : " hidden") +
                        (m->bLoopSelection ? " loop" : ""));
    } else if (g->Cmd == CMD_ID_UNREGISTER_SINGLE_CENTERED_MENU) {
      g_menus.push_back(std::string("-") + (*reinterpret_cast<const MSG_REMOVE_SINGLE_CENTERED_MENU *>(p)->pSingleCenteredMenuName)[0]);
    } else {
      ADD_FAILURE() << "command " << g->Cmd;
    }
    // The receiver owns the message and has to free it. The entries built above are strings of
    // their own, so nothing points into it afterwards.
    H_MEMORY_vFree(p);
  }
  return out;
}

void Drain(MBOX mbox) {
  while (RTXCMSG *p = L_MBOX_Receive(mbox)) H_MEMORY_vFree(p);
}

// Builds an id from a string that is known only at run time, as the case tables need. It reads
// four characters, so a shorter string must not be passed.
FOURCHARID Id(const char *p) { return FCID(p[0], p[1], p[2], p[3]); }

// The English text of a menu name; null for none.
const char *En(MENU_TEXT_TABLE p) { return p != nullptr ? (*p)[0] : nullptr; }

// The value starts at 99, which is outside every key map's options. If the fetch writes nothing,
// the result cannot be mistaken for option 0.
U32 Stored(FOURCHARID id) {
  U32 u = 99;
  H_DATABASE_bFetchU32(id, &u, nullptr, nullptr);
  return u;
}

// Stores a mailbox number as the value of a task's id, in place of the task that would announce
// it. The parameter type accepts an array of exactly five characters, which is a four-letter
// literal and its terminating zero.
void Register(const char (&id)[5], MBOX mbox) {
  H_DATABASE_bUpdateEverythingU32(FCID(id), mbox, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
}

// Gives each test a fresh remote state in the full-screen 2-D sonar view. Keys and changed
// settings are handed to the remote's handlers by direct calls, and the results are read from the
// mailboxes and from the module's own variables.
class RemoteKeys : public dbtest::StoreTest {
 protected:
  // The store is set up first, since the initialisation and the registrations below work on the
  // database.
  void SetUp() override {
    dbtest::StoreTest::SetUp();
    btremote::vResetState();
    T_BTREMOTE_vInit();
    g_split = SPLIT_FULL_WINDOW;
    g_slot[0] = g_slot[1] = false;
    // Assigned after the reset and the initialisation, so that whatever those leave in the two
    // pointers is replaced by the test's own answers.
    g_pfnCurrentSplit = Split;
    g_pfnSlotHasLakeChart = Slot;
    s_eCurrentView = static_cast<LAYER_ID>(49);  // full-screen 2-D sonar
    Register("TMNU", M_MENU);
    Register("TVUE", M_VIEW);
    // Drops what the start has queued, so that a test sees only the messages it causes itself.
    Drain(M_NMEA);
    g_menus.clear();
  }
  // Empties the mailboxes that the tests may have filled, so a message left unread is freed here
  // and does not turn up in the next test.
  void TearDown() override {
    for (MBOX m : {M_NMEA, M_MENU, M_VIEWKEY, M_NAV, M_HISTORY, M_KEYB, M_BT_REMOTE, M_VIEW}) Drain(m);
    btremote::vResetState();
    dbtest::StoreTest::TearDown();
  }
  // The time in milliseconds is an argument and not read from a clock, so a test can place a
  // release exactly on the short or the held side of the limit without waiting.
  static void Key(U32 n, REMOTE_KEY_STATE s, U32 ms) { T_BTREMOTE_vHandleKeyEvent(n, s, ms); }
  // Hands a changed value straight to the key handler, without writing it to the database. The
  // handler must recognise the id, or the expectation at the end fails the calling test.
  static void NewData(FOURCHARID id, U32 v) {
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = id;
    m.dbValue.u32Val = v;
    m.bValid = TRUE;
    EXPECT_TRUE(T_BTREMOTE_bKeysNewData(&m));
  }
};

// Dongle key numbers.
constexpr U32 MARK = 1, MINUS = 2, PLUS = 3, MENU = 4, VIEW1 = 6, VIEW2 = 7;
const std::string kEast = std::to_string(CURSOR_EAST), kWest = std::to_string(CURSOR_WEST);
// The cursor key's part of an entry from Keys(). Joined with kEast or kWest it makes a whole
// entry, and one step of a menu is such a pair, down and then up.
const std::string kCursorDown = std::to_string(KEY_BIT_CURSOR) + ",down,", kCursorUp = std::to_string(KEY_BIT_CURSOR) + ",up,";

// The test sets no key map, so each entry checked is the option that the start itself chooses. The
// texts prove that the table looked up belongs to the right view.
TEST_F(RemoteKeys, TheDefaultKeyMapIsTheFirstOptionOfEveryTable) {
  const struct {
    REMOTE_KEY_VIEW view;
    const char *plusMinus, *menu;
  } rows[] = {{REMOTE_VIEW_SONAR_2D, "Sensitivity", "Beam Select"},
              {REMOTE_VIEW_SONAR_PV, "Down Sensitivity", "Imaging Frequency"},
              {REMOTE_VIEW_SONAR_FV, "FV Sensitivity", "Contour Mode"},
              {REMOTE_VIEW_SONAR_360, "360 Sensitivity", "Deploy/Retract"},
              {REMOTE_VIEW_CHART_VQX, "Zoom", "Vessel Offset"},
              {REMOTE_VIEW_CHART_NAV, "Zoom", "Chart Detail Level"},
              {REMOTE_VIEW_RADAR, "Range", "Transmit"}};
  for (const auto &r : rows) {
    SCOPED_TRACE(r.plusMinus);
    // One row for each remote view. Its columns are the keys and its values are option numbers
    // within that key's table, not positions in the whole selection table.
    const U32 *defs = s_u32ViewKeyDefs[r.view];
    EXPECT_STREQ(En(pAction(r.view, FALSE, defs[REMOTE_KEY_PLUS])->pString), r.plusMinus);
    EXPECT_STREQ(En(pAction(r.view, FALSE, defs[REMOTE_KEY_MINUS])->pString), r.plusMinus);
    EXPECT_STREQ(En(pAction(r.view, TRUE, defs[REMOTE_KEY_MENU])->pString), r.menu);
    // The held action of a key stands seven columns after its short one. Both tables begin with
    // the same option, so the default menu text is the same for a short and a held press.
    EXPECT_STREQ(En(pAction(r.view, TRUE, defs[REMOTE_KEY_MENU + 7])->pString), r.menu);
    // The held MARK has one table for all views, so pMarkAction() takes no view, yet the chosen
    // option is kept in every view's row.
    EXPECT_STREQ(En(pMarkAction(defs[REMOTE_KEY_MARK + 7])->pString), "Power Off");
  }
  // An invalid view has no table and gives null, so a caller has to check the result before it
  // reads pString.
  EXPECT_EQ(pAction(REMOTE_VIEW_INVALID, TRUE, 0), nullptr);
}

// The selection table is flat, and an option's index is the start of its group plus its position.
// Each start is the sum of the counts before it: 0 + 5 = 5 for 'SK13', 5 + 7 = 12 for 'SK14', and
// so on up to 103 + 5 = 108 at the end.
TEST_F(RemoteKeys, TheSelectionTableHoldsEveryGroupInViewOrder) {
  // 2-D, PV, FV, 360, own lake charts, other charts, radar: plus/minus,
  // menu, held menu; then the held MARK.
  const struct {
    const char *id;
    U32 first, count;
  } groups[] = {{"SK12", 0, 5},   {"SK13", 5, 7},   {"SK14", 12, 7},  {"SK22", 19, 6},  {"SK23", 25, 4},
                {"SK24", 29, 4},  {"SK32", 33, 6},  {"SK33", 39, 5},  {"SK34", 44, 5},  {"SK42", 49, 6},
                {"SK43", 55, 5},  {"SK44", 60, 5},  {"SK52", 65, 5},  {"SK53", 70, 3},  {"SK54", 73, 3},
                {"SK62", 76, 3},  {"SK63", 79, 5},  {"SK64", 84, 5},  {"SK72", 89, 4},  {"SK73", 93, 5},
                {"SK74", 98, 5},  {"SK01", 103, 5}};
  U32 total = 0;
  // The loop runs over the module's number of settings, so the table above needs one row for each
  // of them, in the same order.
  for (U32 g = 0; g < BT_KEYMAP_SETTINGS; ++g) {
    SCOPED_TRACE(groups[g].id);
    EXPECT_EQ(T_BTREMOTE_fcidKeyMap(g), Id(groups[g].id));
    for (U32 i = 0; i < groups[g].count; ++i) {
      EXPECT_EQ(s_RemoteMenuMap[groups[g].first + i].fcid, Id(groups[g].id));
      EXPECT_EQ(s_RemoteMenuMap[groups[g].first + i].u32MenuPosition, i);
      // Only position 0 of each group is marked at the start, which agrees with the option numbers
      // of 0 in the key map.
      EXPECT_EQ(T_BTREMOTE_bIsSelected(groups[g].first + i) != FALSE, i == 0);
    }
    total += groups[g].count;
  }
  // With the counts adding up to the size of the table, no entry lies outside the groups listed
  // above.
  EXPECT_EQ(total, BT_MENU_COUNT);
}

TEST_F(RemoteKeys, ChoosingACheckBoxMovesTheMarkWithinItsGroupAndWritesTheSetting) {
  // Index 8 is resolved to its group and its position in it: the group starts at 5, so the
  // position is 3.
  EXPECT_TRUE(T_BTREMOTE_bSelect(5 + 3));  // 2-D MENU: "Pingflux"
  // The setting holds the position within the group, not the index 8 of the whole table.
  EXPECT_EQ(Stored(FCID("SK13")), 3u);
  // Indexes 5 to 11 are the whole group, so this proves that the old mark at 5 is gone as well as
  // that the new one is set.
  for (U32 i = 5; i < 12; ++i) EXPECT_EQ(T_BTREMOTE_bIsSelected(i) != FALSE, i == 8) << i;
  EXPECT_TRUE(T_BTREMOTE_bIsSelected(12));  // the held group keeps its own mark
  EXPECT_TRUE(T_BTREMOTE_bIsSelected(0));
  // BT_MENU_COUNT is the first index past the table. Choosing it is refused, and asking about it
  // reports no mark.
  EXPECT_FALSE(T_BTREMOTE_bSelect(BT_MENU_COUNT));
  EXPECT_FALSE(T_BTREMOTE_bIsSelected(BT_MENU_COUNT));
}

TEST_F(RemoteKeys, AKeyMapValueBeyondItsTableIsOptionZero) {
  // Settings written by another unit or an older version, read at start.
  H_DATABASE_bUpdateEverythingU32(FCID("SK13"), 99, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SK14"), 7, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);  // one past
  H_DATABASE_bUpdateEverythingU32(FCID("SK72"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);  // the last
  // 'SK13' and 'SK14' have seven options each, so 99 and 7 both fall back to 0. 'SK72' has four,
  // so its 3 is the last valid value and is kept.
  T_BTREMOTE_vLoadSettings();
  EXPECT_EQ(s_u32ViewKeyDefs[REMOTE_VIEW_SONAR_2D][REMOTE_KEY_MENU], 0u);
  EXPECT_EQ(s_u32ViewKeyDefs[REMOTE_VIEW_SONAR_2D][REMOTE_KEY_MENU + 7], 0u);
  EXPECT_EQ(s_u32ViewKeyDefs[REMOTE_VIEW_RADAR][REMOTE_KEY_PLUS], 3u);
  EXPECT_TRUE(T_BTREMOTE_bIsSelected(5));
  EXPECT_TRUE(T_BTREMOTE_bIsSelected(12));
  EXPECT_TRUE(T_BTREMOTE_bIsSelected(89 + 3));
  // Unchecked, 'SK12' = 6 would mark the second option of the next group.
  H_DATABASE_bUpdateEverythingU32(FCID("SK12"), 6, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_BTREMOTE_vLoadSettings();
  EXPECT_TRUE(T_BTREMOTE_bIsSelected(0));
  EXPECT_FALSE(T_BTREMOTE_bIsSelected(6));
  EXPECT_EQ(s_u32ViewKeyDefs[REMOTE_VIEW_SONAR_2D][REMOTE_KEY_PLUS], 0u);
  // The store held 99 for this setting until the load, so the load also writes the corrected
  // option back and does not only correct its own copy.
  EXPECT_EQ(Stored(FCID("SK13")), 0u);
  // The same for a change arriving while the task runs.
  const struct {
    const char *id;
    U32 value, expected;
    REMOTE_KEY_VIEW view;
    U32 column;
  } cases[] = {{"SK12", 4, 4, REMOTE_VIEW_SONAR_2D, REMOTE_KEY_PLUS}, {"SK12", 5, 0, REMOTE_VIEW_SONAR_2D, REMOTE_KEY_MINUS},
               {"SK53", 2, 2, REMOTE_VIEW_CHART_VQX, REMOTE_KEY_MENU}, {"SK63", 4, 4, REMOTE_VIEW_CHART_NAV, REMOTE_KEY_MENU},
               {"SK64", 0xFFFFFFFF, 0, REMOTE_VIEW_CHART_NAV, REMOTE_KEY_MENU + 7},
               {"SK01", 4, 4, REMOTE_VIEW_RADAR, REMOTE_KEY_MARK + 7}, {"SK01", 5, 0, REMOTE_VIEW_SONAR_2D, REMOTE_KEY_MARK + 7}};
  // Each limit is tried from both sides: 'SK12' has five options, so 4 is kept and 5 becomes 0.
  // One setting serves both PLUS and MINUS, and 'SK01' serves the rows of different views, so the
  // cases look at different columns and rows.
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.value));
    NewData(Id(c.id), c.value);
    EXPECT_EQ(s_u32ViewKeyDefs[c.view][c.column], c.expected);
  }
}

TEST_F(RemoteKeys, EachUnitViewAndSideIsClassedIntoItsRemoteView) {
  const REMOTE_KEY_VIEW INV = REMOTE_VIEW_INVALID, S2D = REMOTE_VIEW_SONAR_2D, PV = REMOTE_VIEW_SONAR_PV,
                        FV = REMOTE_VIEW_SONAR_FV, S360 = REMOTE_VIEW_SONAR_360, NAV = REMOTE_VIEW_CHART_NAV,
                        VQX = REMOTE_VIEW_CHART_VQX, RAD = REMOTE_VIEW_RADAR;
  const SPLIT_WINDOW_TYPE F = SPLIT_FULL_WINDOW, L = SPLIT_LEFT_WINDOW, R = SPLIT_RIGHT_WINDOW;
  // For a chart view, the chart select says which slots count. With 0 a lake chart in either slot
  // gives VQX, with 2 only the first slot counts, with 4 only the second, and with 1 or 3 the
  // result is NAV even when both slots have one. In split views the side decides: view 40 is PV on
  // the left and FV on the right.
  const struct {
    S32 view;
    SPLIT_WINDOW_TYPE split;
    U32 chartSelect;
    bool slot0, slot1;
    REMOTE_KEY_VIEW expected;
  } cases[] = {
      {28, F, 0, false, false, NAV}, {28, F, 0, false, true, VQX}, {28, F, 0, true, false, VQX},
      {28, F, 1, true, true, NAV},  // internal charts: never the lake charts
      {28, F, 2, false, true, NAV},  {28, F, 2, true, false, VQX}, {28, F, 4, true, false, NAV},
      {21, F, 4, false, true, VQX},  {32, F, 3, true, true, NAV},  {29, L, 0, false, false, NAV},
      {29, R, 0, false, false, INV}, {106, F, 0, false, false, INV}, {33, R, 0, false, false, NAV},
      {33, L, 0, false, false, PV},  {35, R, 0, true, false, VQX},  {35, F, 0, false, false, S2D},
      {38, L, 0, false, false, FV},  {43, F, 0, false, false, PV},  {40, L, 0, false, false, PV},
      {40, R, 0, false, false, FV},  {41, R, 0, false, false, PV},  {41, L, 0, false, false, S2D},
      {52, R, 0, false, false, FV},  {42, L, 0, false, false, S2D}, {53, F, 0, false, false, S2D},
      {47, F, 0, false, false, FV},  {46, L, 0, false, false, FV},  {46, R, 0, false, false, PV},
      {59, F, 0, false, false, S360}, {57, R, 0, false, false, S360}, {57, L, 0, false, false, S2D},
      {58, L, 0, false, false, NAV}, {65, F, 0, false, false, RAD}, {66, L, 0, false, false, NAV},
      {66, R, 0, false, false, RAD}, {104, R, 0, false, false, NAV}, {104, L, 0, false, false, INV},
      {54, F, 0, false, false, INV}, {20, F, 0, false, false, INV}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.view) + " split " + std::to_string(c.split) + " chart " +
                 std::to_string(c.chartSelect));
    // All five inputs are set for every case, so no case depends on what the one before it left
    // behind.
    s_eCurrentView = static_cast<LAYER_ID>(c.view);
    g_split = c.split;
    s_u32ChartSelect = c.chartSelect;
    g_slot[0] = c.slot0;
    g_slot[1] = c.slot1;
    EXPECT_EQ(T_BTREMOTE_eActiveView(), c.expected);
  }
  NewData(FCID("SCSL"), 1);
  s_eCurrentView = static_cast<LAYER_ID>(28);
  EXPECT_EQ(T_BTREMOTE_eActiveView(), NAV);
}

// MENU in the 2-D view: "RTS Window" on a short press, "Sonar Colors" held.
TEST_F(RemoteKeys, AMenuReleaseAfter1000msIsShortAndAfter1001msHeld) {
  NewData(FCID("SK13"), 2);
  NewData(FCID("SK14"), 5);
  // A release handled before the timer is judged by its time stamps: 1000 ms is still short and
  // 1001 ms is held, though no timer has fired. Once the timer has fired the press counts as held,
  // even if the stamps are only 1000 ms apart.
  const struct {
    U32 releaseAfter;
    bool timerFired;
    const char *expected;
  } cases[] = {{999, false, "RTS Window"}, {1000, false, "RTS Window"}, {1001, false, "Sonar Colors"},
               {1000, true, "Sonar Colors"}, {5000, true, "Sonar Colors"}};
  U32 t = 10'000;
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.releaseAfter) + (c.timerFired ? " timer fired" : ""));
    // Closes the confirmation of the previous case. Its text would otherwise still be there and
    // could pass for the result of this one.
    T_BTREMOTE_vClearVisualConfirmation();
    Key(MENU, REMOTE_KEY_PRESS, t);
    EXPECT_TRUE(btremote::bTimerRunning(SEMA_TIMER_BT_BUTTON));
    // The press only starts the timer. Which of the two actions is meant is not known before the
    // release or the timer.
    EXPECT_EQ(s_pMessageBoxString, nullptr);
    if (c.timerFired) {
      // The held action runs while the key is still down. The state then waits for the release,
      // which ends the press without acting a second time.
      T_BTREMOTE_vHandleButtonTimer();
      EXPECT_STREQ(En(s_pMessageBoxString), c.expected);
      EXPECT_EQ(s_eKey, KEY_WAITING_FOR_RELEASE);
      // Reading the steps here also empties the mailbox, so the check after the release sees only
      // what the release itself has added.
      EXPECT_EQ(Keys(M_MENU), (std::vector<std::string>{kCursorDown + kEast, kCursorUp + kEast}));
    }
    Key(MENU, REMOTE_KEY_RELEASE, t + c.releaseAfter);
    EXPECT_FALSE(btremote::bTimerRunning(SEMA_TIMER_BT_BUTTON));
    EXPECT_STREQ(En(s_pMessageBoxString), c.expected);
    EXPECT_EQ(s_eKey, KEY_NONE);
    // One step of the open menu, and only one: a release after the held
    // action is ignored.
    if (!c.timerFired)
      EXPECT_EQ(Keys(M_MENU), (std::vector<std::string>{kCursorDown + kEast, kCursorUp + kEast}));
    else
      EXPECT_TRUE(Keys(M_MENU).empty());
    EXPECT_TRUE(btremote::bTimerRunning(SEMA_TIMER_BT_CONF));
    t += 20'000;
  }
  // The millisecond clock wraps between press and release.
  T_BTREMOTE_vClearVisualConfirmation();
  // The press is 256 ms before the wrap and the release 744 ms after it. The unsigned difference
  // is 256 + 744 = 1000, so the press is still a short one.
  Key(MENU, REMOTE_KEY_PRESS, 0xFFFFFF00u);
  Key(MENU, REMOTE_KEY_RELEASE, 0x000002E8u);  // 1000 ms later
  EXPECT_STREQ(En(s_pMessageBoxString), "RTS Window");
}

TEST_F(RemoteKeys, PlusPlusPlusStepsOneOpenMenuThreeTimes) {
  for (int i = 0; i < 3; ++i) {
    // The presses follow each other while the first confirmation is still open, as its timer is
    // not run between them. They are separate short presses of 100 ms each.
    Key(PLUS, REMOTE_KEY_PRESS, 1000 + 300 * i);
    Key(PLUS, REMOTE_KEY_RELEASE, 1100 + 300 * i);
  }
  // One confirmation serves all three presses, and each of them adds one step, so the menu task
  // gets six cursor messages.
  EXPECT_EQ(s_u32ConfirmationsOpened, 1u);
  EXPECT_STREQ(En(s_pMenuString), "Sensitivity");
  const std::vector<std::string> step{kCursorDown + kEast, kCursorUp + kEast};
  std::vector<std::string> three;
  for (int i = 0; i < 3; ++i) three.insert(three.end(), step.begin(), step.end());
  EXPECT_EQ(Keys(M_MENU), three);
  EXPECT_TRUE(btremote::bTimerRunning(SEMA_TIMER_BT_CONF));
  // MINUS after PLUS closes and reopens it before stepping back.
  Key(MINUS, REMOTE_KEY_PRESS, 5000);
  Key(MINUS, REMOTE_KEY_RELEASE, 5100);
  EXPECT_EQ(s_u32ConfirmationsOpened, 2u);
  // Closing and reopening the confirmation does not lose the step: the MINUS that reopens it also
  // moves the value back by one.
  EXPECT_EQ(Keys(M_MENU), (std::vector<std::string>{kCursorDown + kWest, kCursorUp + kWest}));
  // MINUS after MINUS starts afresh too.
  Key(MINUS, REMOTE_KEY_PRESS, 6000);
  Key(MINUS, REMOTE_KEY_RELEASE, 6100);
  EXPECT_EQ(s_u32ConfirmationsOpened, 3u);
  // The confirmation timer closes it.
  T_BTREMOTE_vClearVisualConfirmation();
  EXPECT_EQ(s_pMenuString, nullptr);
  EXPECT_FALSE(btremote::bTimerRunning(SEMA_TIMER_BT_CONF));
}

// The direction depends on the option and not on the view. Only option 0, the range, sends PLUS to
// the west. Options 1 and 3 of the same radar view keep PLUS to the east.
TEST_F(RemoteKeys, TheRadarRangeSwapsTheCursorDirection) {
  s_eCurrentView = static_cast<LAYER_ID>(65);
  const struct {
    U32 option;  // 'SK72'
    U32 key;
    std::string direction;
  } cases[] = {{0, PLUS, kWest}, {0, MINUS, kEast}, {1, PLUS, kEast}, {1, MINUS, kWest}, {3, PLUS, kEast}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + " key " + std::to_string(c.key));
    NewData(FCID("SK72"), c.option);
    Key(c.key, REMOTE_KEY_PRESS, 1000);
    Key(c.key, REMOTE_KEY_RELEASE, 1100);
    EXPECT_EQ(Keys(M_MENU), (std::vector<std::string>{kCursorDown + c.direction, kCursorUp + c.direction}));
    // The next case may choose another option, so this one's confirmation is closed and the next
    // press opens its own.
    T_BTREMOTE_vClearVisualConfirmation();
  }
}

TEST_F(RemoteKeys, ADoubleViewKeyPressIsIgnoredUntilARelease) {
  Key(VIEW1, REMOTE_KEY_PRESS, 1000);
  // A view key acts on its press, without waiting for the release. VIEW1 is passed on as the
  // unit's EXIT key, and VIEW2 further down as its VIEW key.
  EXPECT_EQ(Keys(M_VIEWKEY), std::vector<std::string>{std::to_string(KEY_BIT_EXIT) + ",down," + std::to_string(CURSOR_UP)});
  Key(VIEW2, REMOTE_KEY_PRESS, 1050);  // pairing a remote: nothing for the unit
  EXPECT_TRUE(Keys(M_VIEWKEY).empty());
  EXPECT_TRUE(btremote::s_bDoublePress);
  // While the double press lasts, further presses are dropped before they take effect. MENU
  // neither starts the button timer nor becomes the current key.
  Key(VIEW2, REMOTE_KEY_PRESS, 1100);
  Key(MENU, REMOTE_KEY_PRESS, 1100);
  EXPECT_FALSE(btremote::bTimerRunning(SEMA_TIMER_BT_BUTTON));
  EXPECT_EQ(s_eKey, KEY_NONE);
  // A single release ends the double press, although two view keys were pressed, and the next
  // press is accepted again.
  Key(VIEW1, REMOTE_KEY_RELEASE, 1200);
  EXPECT_FALSE(btremote::s_bDoublePress);
  Key(VIEW2, REMOTE_KEY_PRESS, 1300);
  EXPECT_EQ(Keys(M_VIEWKEY), std::vector<std::string>{std::to_string(KEY_BIT_VIEW) + ",down," + std::to_string(CURSOR_UP)});
}

TEST_F(RemoteKeys, APressWhileAnotherKeyIsHeldIsIgnoredAndItsReleaseEndsTheHeldKey) {
  // Option 2 is not the default, so its text proves that the MENU action ran with the chosen
  // option.
  NewData(FCID("SK13"), 2);
  Key(MENU, REMOTE_KEY_PRESS, 1000);
  Key(PLUS, REMOTE_KEY_PRESS, 1100);  // ignored
  EXPECT_TRUE(Keys(M_MENU).empty());
  Key(PLUS, REMOTE_KEY_RELEASE, 1200);  // counts as MENU's release: short
  // The time is counted from MENU's press at 1000 to the release at 1200. Those 200 ms make it a
  // short press, whichever key number the release carries.
  EXPECT_STREQ(En(s_pMessageBoxString), "RTS Window");
  EXPECT_EQ(Keys(M_MENU).size(), 2u);
  Key(MENU, REMOTE_KEY_RELEASE, 1300);  // ignored
  EXPECT_TRUE(Keys(M_MENU).empty());
  // Key numbers outside 1-7 are no keys.
  Key(0, REMOTE_KEY_PRESS, 1400);
  Key(8, REMOTE_KEY_PRESS, 1400);
  EXPECT_EQ(s_eKey, KEY_NONE);
}

TEST_F(RemoteKeys, AnInvalidViewLeavesPlusMinusAndMenuAlone) {
  s_eCurrentView = static_cast<LAYER_ID>(54);
  Key(PLUS, REMOTE_KEY_PRESS, 1000);
  Key(PLUS, REMOTE_KEY_RELEASE, 1100);
  Key(MENU, REMOTE_KEY_PRESS, 2000);
  Key(MENU, REMOTE_KEY_RELEASE, 2100);
  EXPECT_TRUE(Keys(M_MENU).empty());
  // Neither a cursor step nor a confirmation results, since a view without a key table gives PLUS
  // and MENU no action to show.
  EXPECT_EQ(s_u32ConfirmationsOpened, 0u);
}

TEST_F(RemoteKeys, AHeldMarkPowersTheUnitOffByDefaultInEveryView) {
  // The shutdown request goes to the keyboard task, whose mailbox the fixture does not register.
  // Only this test needs it.
  Register("TKBD", M_KEYB);
  s_eCurrentView = static_cast<LAYER_ID>(54);  // even where the other keys do nothing
  Key(MARK, REMOTE_KEY_PRESS, 1000);
  // Calling the timer's handler stands for the time running out with MARK still down. The action
  // belongs to this moment and not to the release.
  T_BTREMOTE_vHandleButtonTimer();
  Key(MARK, REMOTE_KEY_RELEASE, 3000);
  RTXCMSG *p = L_MBOX_Receive(M_KEYB);
  ASSERT_NE(p, nullptr);
  const auto *m = reinterpret_cast<const MSG_INITIATE_SHUTDOWN *>(p);
  EXPECT_EQ(m->header.Cmd, CMD_ID_INITIATE_SHUTDOWN);
  // The two flags tell a restart from switching off, so both are checked.
  EXPECT_FALSE(m->bReset);
  EXPECT_TRUE(m->bPowerOff);
  H_MEMORY_vFree(p);
  // The release comes 2000 ms after the press, which would count as held by its time stamps alone.
  // The action has already run, so it must not be repeated.
  EXPECT_EQ(L_MBOX_Receive(M_KEYB), nullptr);  // once, not again on release
}

TEST_F(RemoteKeys, ZoomGoesToTheChartOrSonarTaskAsAZoomKey) {
  s_eCurrentView = static_cast<LAYER_ID>(28);  // chart; zoom is its default
  Key(PLUS, REMOTE_KEY_PRESS, 1000);
  Key(PLUS, REMOTE_KEY_RELEASE, 1100);
  Key(MINUS, REMOTE_KEY_PRESS, 2000);
  Key(MINUS, REMOTE_KEY_RELEASE, 2100);
  const std::string in = std::to_string(KEY_BIT_ZOOM_IN), out = std::to_string(KEY_BIT_ZOOM_OUT);
  // Zoom is sent as a whole key stroke, down and up together, with a cursor direction of 0. Two
  // presses make four messages and the releases add none.
  EXPECT_EQ(Keys(M_NAV), (std::vector<std::string>{in + ",down,0", in + ",up,0", out + ",down,0", out + ",up,0"}));
  s_eCurrentView = static_cast<LAYER_ID>(56);
  NewData(FCID("SK42"), 5);
  // No release follows here. Both messages are there all the same, since zoom acts on the press.
  // In this view they go to the sonar's mailbox instead of the chart's.
  Key(PLUS, REMOTE_KEY_PRESS, 3000);
  EXPECT_EQ(Keys(M_HISTORY), (std::vector<std::string>{in + ",down,0", in + ",up,0"}));
}

TEST_F(RemoteKeys, DataBoxPressesShowHideAndTurnTheirPage) {
  constexpr U32 DATA_BOX = 5;
  Key(DATA_BOX, REMOTE_KEY_PRESS, 1000);
  Key(DATA_BOX, REMOTE_KEY_RELEASE, 1200);
  EXPECT_TRUE(s_bDataBarDisplayOn);
  Key(DATA_BOX, REMOTE_KEY_PRESS, 2000);
  // The timer makes this press a held one, which turns the page and leaves the boxes shown. A
  // short press would have switched them off.
  T_BTREMOTE_vHandleButtonTimer();  // held: the other page
  Key(DATA_BOX, REMOTE_KEY_RELEASE, 3500);
  EXPECT_TRUE(s_bDataBarDisplayOn);
  EXPECT_EQ(s_u32DataBarPage, 2u);
  // A unit key hides them; the page stays for the next time.
  MSG_KEY_CHANGE k{};
  k.header.Cmd = CMD_ID_KEY_CHANGE;
  k.key = KEY_BIT_MENU;
  // Keys of the unit itself arrive here as key change messages and not through
  // T_BTREMOTE_vHandleKeyEvent().
  T_BTREMOTE_vHandleKeys(&k.header);
  EXPECT_FALSE(s_bDataBarDisplayOn);
  EXPECT_EQ(s_u32DataBarPage, 2u);
  // So does PLUS, and a change of view, which also closes a confirmation.
  for (U32 key : {PLUS, 0u}) {
    Key(DATA_BOX, REMOTE_KEY_PRESS, 4000);
    Key(DATA_BOX, REMOTE_KEY_RELEASE, 4100);
    ASSERT_TRUE(s_bDataBarDisplayOn);
    if (key == PLUS) {
      Key(PLUS, REMOTE_KEY_PRESS, 4200);
      Key(PLUS, REMOTE_KEY_RELEASE, 4300);
      EXPECT_STREQ(En(s_pMenuString), "Sensitivity");
    } else {
      // The new view arrives as the 'CVEW' value. The handler takes it over as the current view,
      // and neither the data boxes nor a confirmation survive the change.
      NewData(FCID("CVEW"), 28);
      EXPECT_EQ(s_pMenuString, nullptr);
      EXPECT_EQ(s_eCurrentView, static_cast<LAYER_ID>(28));
    }
    EXPECT_FALSE(s_bDataBarDisplayOn);
  }
}

TEST_F(RemoteKeys, AnOptionWithoutItsOwnersMenuGetsTheRemotesForTheConfirmation) {
  NewData(FCID("SK12"), 1);  // "Chart Speed": a slider of the remote's own
  for (int i = 0; i < 2; ++i) {
    Key(PLUS, REMOTE_KEY_PRESS, 1000 + 300 * i);
    Key(PLUS, REMOTE_KEY_RELEASE, 1100 + 300 * i);
  }
  EXPECT_EQ(Keys(M_MENU).size(), 4u);
  // Both presses step the same menu, so it is registered once while the mailbox got two steps,
  // which are four messages.
  EXPECT_EQ(g_menus, std::vector<std::string>{"+Chart Speed shown"});
  T_BTREMOTE_vClearVisualConfirmation();  // the confirmation timer ran out
  // Called only to move the waiting menu requests into g_menus.
  Keys(M_MENU);
  EXPECT_EQ(g_menus, (std::vector<std::string>{"+Chart Speed shown", "-Chart Speed"}));
  // A MENU option with a message box: its menu hidden, its values looping.
  g_menus.clear();
  NewData(FCID("SK13"), 4);  // "Sonar": off and on
  Key(MENU, REMOTE_KEY_PRESS, 5000);
  Key(MENU, REMOTE_KEY_RELEASE, 5100);
  Keys(M_MENU);
  EXPECT_EQ(g_menus, std::vector<std::string>{"+Sonar hidden loop"});
  // The held MARK's options stop at their ends, but for the sonar's.
  g_menus.clear();
  // g_menus is emptied before this call, so the removal of the "Sonar" menu is part of the list
  // expected below and must come before the new registration.
  T_BTREMOTE_vClearVisualConfirmation();
  NewData(FCID("SK01"), 2);
  T_BTREMOTE_vKeyMark(2);
  Keys(M_MENU);
  EXPECT_EQ(g_menus, (std::vector<std::string>{"-Sonar", "+360 Deploy/Retract hidden"}));
}

// What the menu task is asked, in order: an owner's item opened ("open"), a
// cursor step ("step"), anything else by its command.
struct MenuRequest {
  std::string what;
  // The addresses of the text tables are kept and not the words, so a test can tell the owner's
  // table from another one with the same text.
  MENU_TEXT_TABLE name = nullptr, place = nullptr;
  LAYER_ID view{};
  BOOLEAN shown = FALSE, loop = FALSE;
};

// Unlike Keys(), this keeps menu requests and cursor messages in one list, so their order can be
// checked. Fields that a request does not carry keep their defaults.
std::vector<MenuRequest> Requests() {
  std::vector<MenuRequest> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_MENU)) {
    const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(p);
    MenuRequest r;
    if (g->Cmd == CMD_ID_ACTIVATE_SINGLE_CENTERED_MENU) {
      const auto *m = reinterpret_cast<const MSG_ACTIVATE_SINGLE_CENTERED_MENU *>(p);
      r = {"open", m->pSingleCenteredMenuName, m->pMenuLocation, m->eCurrentView, m->bDisplayMenu, m->bLoopSelection};
    } else if (g->Cmd == CMD_ID_KEY_CHANGE && reinterpret_cast<const MSG_KEY_CHANGE *>(p)->key == KEY_BIT_CURSOR) {
      // The down and the up message each count as one entry, so a single press gives "open" and
      // then "step" twice.
      r.what = "step";
    } else if (g->Cmd == CMD_ID_UNREGISTER_SINGLE_CENTERED_MENU) {
      r.what = "unregister";
      r.name = reinterpret_cast<const MSG_REMOVE_SINGLE_CENTERED_MENU *>(p)->pSingleCenteredMenuName;
    } else {
      r.what = "command " + std::to_string(g->Cmd);
    }
    out.push_back(r);
    H_MEMORY_vFree(p);
  }
  return out;
}

// Writes which menu is open to the database, as no menu task runs in these tests to do so.
void SetOpenMenu(ACTIVE_MENU e) {
  H_DATABASE_bUpdateEverythingU32(FCID("CMNU"), e, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// Every option whose single-centred menu another subsystem owns opens that
// owner's item: found by the owner's own text table in the owner's tab or
// sub-menu (none: the hot menu of the current view), before the steps that
// change it; clearing the confirmation closes it through the menu task.
TEST_F(RemoteKeys, AnOwnersOptionOpensTheOwnersMenuWhichItsStepsReachAndTheClearingCloses) {
  const MENU_TEXT_TABLE kHot = nullptr;
  const struct {
    const char *keyMap;  // 'SKvk': plus/minus (k 2) or a short MENU press (k 3)
    U32 option;
    U32 unitView;
    // Puts a lake chart in slot 0. View 28 is then classed as VQX, whose keys follow 'SK52' and
    // 'SK53', and otherwise as NAV with 'SK62' and 'SK63'.
    bool lakeChart;
    MENU_TEXT_TABLE name, place;
  } cases[] = {
      {"SK12", 0, 49, false, &SONAR_Sensitivity, kHot},
      {"SK12", 2, 49, false, &SMENU_Surface_Clutter, &SONAR_Tab_Sonar},
      {"SK12", 3, 49, false, &SMENU_Lower_Range, kHot},
      {"SK13", 0, 49, false, &SONAR_Beam_Select, &SONAR_Tab_Sonar},
      {"SK13", 2, 49, false, &SMENU_RTS_Window, &SONAR_Tab_Sonar},
      {"SK13", 3, 49, false, &SMENU_Pingflux, &SONAR_Tab_Sonar},
      {"SK13", 5, 49, false, &SMENU_Sonar_Colors, &SONAR_Tab_Sonar},
      {"SK13", 6, 49, false, &SONAR_Finscan, &SONAR_Tab_Sonar},
      {"SK22", 0, 39, false, &SMENU_Down_Sensitivity, kHot},
      {"SK22", 4, 39, false, &SMENU_Lower_Range, kHot},
      {"SK32", 0, 47, false, &SMENU_FV_Sensitivity, kHot},
      {"SK32", 4, 47, false, &SONAR_FV_Range, kHot},
      {"SK33", 2, 47, false, &SMENU_FV_Colors, kHot},
      {"SK42", 0, 56, false, &SWEEP_360_Sensitivity, kHot},
      {"SK42", 1, 56, false, &SWEEP_360_Speed, kHot},
      {"SK43", 3, 56, false, &SWEEP_360_Color, &SWEEP_360_Sonar_Settings},
      {"SK52", 1, 28, true, &NAV_Casting_Rings, &NAV_Tab_Nav},
      {"SK53", 1, 28, true, &NAV_Chart_Orientation, &NAV_Tab_Nav},
      {"SK62", 1, 28, false, &NAV_Casting_Rings, &NAV_Tab_Nav},
      {"SK62", 2, 28, false, &NAV_Shaded_Depth, &NAV_Tab_Chart},
      {"SK63", 0, 28, false, &NAV_Chart_Detail_Level, &NAV_Tab_Chart},
      {"SK63", 2, 28, false, &NAV_Chart_Orientation, &NAV_Tab_Nav},
      {"SK72", 0, 65, false, &RADAR_Range, kHot},
      {"SK72", 1, 65, false, &RADAR_Gain, kHot},
      {"SK72", 2, 65, false, &RADAR_STC, kHot},
      {"SK72", 3, 65, false, &RADAR_FTC, kHot},
      {"SK73", 2, 65, false, &RADAR_Interference_Rejection, &RADAR_Radar},
      {"SK73", 3, 65, false, &RADAR_Radar_Colors, &RADAR_Radar},
      {"SK73", 4, 65, false, &RADAR_Range_Rings, &RADAR_Radar},
  };
  U32 ms = 1000;
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.keyMap) + " option " + std::to_string(c.option) + " \"" + (*c.name)[0] + "\"");
    s_eCurrentView = static_cast<LAYER_ID>(c.unitView);
    g_slot[0] = c.lakeChart;
    NewData(Id(c.keyMap), c.option);
    // The fourth character names the key: "SK13" is the MENU key and "SK12" the plus/minus keys,
    // which are tested with PLUS.
    const bool bMenuKey = c.keyMap[3] == '3';
    Key(bMenuKey ? MENU : PLUS, REMOTE_KEY_PRESS, ms);
    Key(bMenuKey ? MENU : PLUS, REMOTE_KEY_RELEASE, ms + 100);
    ms += 1000;
    const std::vector<MenuRequest> r = Requests();
    // The first entry is read below and at least one step has to follow it, so a shorter list ends
    // the test here.
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[0].what, "open");
    EXPECT_EQ(r[0].name, c.name);
    EXPECT_EQ(r[0].place, c.place);
    EXPECT_EQ(static_cast<U32>(r[0].view), c.unitView);
    // A menu confirmation shows the owner's menu; a message box shows the
    // value while the menu stays hidden. The MENU key's values loop.
    const bool bBox = bMenuKey || c.name == &RADAR_Range;
    // The range is the one plus/minus option among the cases that uses a message box. Its menu
    // therefore stays hidden like those of the MENU key, but its values do not loop.
    EXPECT_EQ(r[0].shown, bBox ? FALSE : TRUE);
    EXPECT_EQ(r[0].loop, bMenuKey ? TRUE : FALSE);
    for (size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i].what, "step") << i;
    EXPECT_EQ(bBox ? s_pMessageBoxString : s_pMenuString, c.name);
    // The menu task has opened it; the confirmation's end closes it.
    SetOpenMenu(SINGLE_CENTERED_MENU);
    T_BTREMOTE_vClearVisualConfirmation();
    // No menu task is running, so this value can only come from the clearing itself, which sets it
    // in addition to sending the request below.
    EXPECT_EQ(Stored(FCID("CMNU")), static_cast<U32>(NO_MENU));
    const std::vector<MenuRequest> end = Requests();
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].what, "unregister");
    EXPECT_EQ(end[0].name, c.name);
  }
}

TEST_F(RemoteKeys, ClearingWithNoConfirmationOpenLeavesTheUsersMenuOpen) {
  // A main menu that the user has opened is not the remote's to close. Without a confirmation of
  // its own, the clearing must leave the open menu's value alone and send nothing.
  SetOpenMenu(MAIN_MENU);
  T_BTREMOTE_vClearVisualConfirmation();
  EXPECT_EQ(Stored(FCID("CMNU")), static_cast<U32>(MAIN_MENU));
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
