// Menu keys and value editing: value stepping (grid, limits, acceleration,
// variable steps), and scripted key sequences posted to the menu task's
// mailbox that open the menus, move, edit settings (which reach the data
// store with priority 2 and so the owning task) and answer with clicks.
#include <deque>

#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "menu_fixture.h"
#include "t_menu_keys.h"
#include "Nmea2k/gui.h"
#include "texts/text_tables.h"

namespace {

using menutest::MenuTest;
using menutest::TextTable;

constexpr MBOX OWNER = 20;  // stands in for the task that owns the settings
constexpr FOURCHARID SLIDER_ID = FCID("STSL");
constexpr FOURCHARID SELECT_ID = FCID("STSB");
constexpr FOURCHARID ANGLE_ID = FCID("STAN");

// F(), U() and S() each fill the one member that goes with the data type used beside them; the
// wrong one would hand over the bits of another type.
DB_DATA_TYPE F(float f) {
  DB_DATA_TYPE v;
  v.fVal = f;
  return v;
}
DB_DATA_TYPE U(U32 u) {
  DB_DATA_TYPE v;
  v.u32Val = u;
  return v;
}
DB_DATA_TYPE S(S32 s) {
  DB_DATA_TYPE v;
  v.s32Val = s;
  return v;
}

// ---- Stepping ---------------------------------------------------------------------------------

class MenuStep : public MenuTest {};

// One stepping case: count steps from start in one direction, the value expected afterwards, and
// whether the call should report a change. A value that was limited still counts as moved; one
// already at the limit does not.
struct StepCase {
  const char *name;
  DATA_FORMAT format;
  DB_DATA_TYPE start, min, max, step;
  U32 count;
  bool up;
  DB_DATA_TYPE want;
  bool moved;
};

TEST_F(MenuStep, ValuesLandOnTheStepGridStayWithinTheLimitsAndNeverWrap) {
  // Floats go to the grid below before stepping: 3.2 counts as 3.0, so up gives 3.5 and down 2.5.
  // The signed cases show no such snap: -8 and two steps of 5 make 2. Results past a limit become
  // the limit: 9.5 and five steps of 0.5 would be 12 and give 10, and unsigned 3 - 5 gives 0
  // instead of a huge number.
  const StepCase cases[] = {
      {"float snaps to the grid", DF_FLOAT, F(3.2f), F(0), F(10), F(0.5f), 1, true, F(3.5f), true},
      {"float down snaps", DF_FLOAT, F(3.2f), F(0), F(10), F(0.5f), 1, false, F(2.5f), true},
      {"float at max refused", DF_FLOAT, F(10), F(0), F(10), F(0.5f), 1, true, F(10), false},
      {"float limited to max", DF_FLOAT, F(9.5f), F(0), F(10), F(0.5f), 5, true, F(10), true},
      {"unsigned below zero is the minimum", DF_UNSIGNED32, U(3), U(0), U(100), U(5), 1, false, U(0), true},
      {"unsigned at min refused", DF_UNSIGNED32, U(0), U(0), U(100), U(5), 1, false, U(0), false},
      {"unsigned six steps", DF_UNSIGNED32, U(10), U(0), U(100), U(5), 6, true, U(40), true},
      {"signed down limited", DF_SIGNED32, S(-8), S(-10), S(10), S(5), 1, false, S(-10), true},
      {"signed up", DF_SIGNED32, S(-8), S(-10), S(10), S(5), 2, true, S(2), true},
  };
  for (const StepCase &c : cases) {
    SCOPED_TRACE(c.name);
    DB_DATA_TYPE value{};
    DB_DATA_TYPE units = c.start;
    // Copies, because the stepping functions take the limits and the step by plain pointer and the
    // table is const.
    DB_DATA_TYPE mn = c.min, mx = c.max, st = c.step;
    const DATA_TYPE type = c.format == DF_FLOAT ? D_FLOAT : (c.format == DF_UNSIGNED32 ? D_UNSIGNED32 : D_SIGNED32);
    // Stepping up is given only the maximum, while stepping down is given both limits.
    const BOOLEAN moved = c.up ? T_MENU_bIncrementValue(type, &value, &units, c.format, U_NONE, &mx, &st, c.count)
                               : T_MENU_bDecrementValue(type, &value, &units, c.format, U_NONE, &mn, &mx, &st, c.count);
    EXPECT_EQ(moved != FALSE, c.moved);
    if (c.format == DF_FLOAT) {
      EXPECT_FLOAT_EQ(units.fVal, c.want.fVal);
      // With U_NONE there is no unit conversion, so the stored value and the value in display
      // units must come out equal.
      EXPECT_FLOAT_EQ(value.fVal, c.want.fVal);
    } else {
      // Serves the signed cases as well: the members share their storage, and equal signed numbers
      // have equal bits.
      EXPECT_EQ(units.u32Val, c.want.u32Val);
      EXPECT_EQ(value.u32Val, c.want.u32Val);
    }
  }
}

// One press at a time, as the key handler steps a variable-step slider.
float VarStep(float v, bool up) {
  U32 n = 1;
  // Chooses the step from the value, the two thresholds 10 and 100 and the direction. The level
  // itself is the step size, hence the cast below, and n goes in by address and is then used as
  // the number of steps.
  const STEP_LEVEL e = T_MENU_eGetStepLevel(v, 10.0f, 100.0f, &n, up ? TRUE : FALSE);
  DB_DATA_TYPE value{}, units = F(v), mn = F(0), mx = F(200), st = F(static_cast<float>(e));
  if (up) {
    T_MENU_bIncrementValue(D_FLOAT, &value, &units, DF_FLOAT, U_NONE, &mx, &st, n);
  } else {
    T_MENU_bDecrementValue(D_FLOAT, &value, &units, DF_FLOAT, U_NONE, &mn, &mx, &st, n);
  }
  return units.fVal;
}

TEST_F(MenuStep, VariableStepsCrossTheThresholdsOntoTheCoarserGrid) {
  std::vector<float> up{8};
  while (up.back() < 120) up.push_back(VarStep(up.back(), true));
  // Steps of 1 up to 10, of 5 up to 95, and of 10 from there. The coarse grid already takes over
  // at 95, so upward the value after it is 110, while downward 100 is visited. The two lists are
  // therefore not mirror images.
  std::vector<float> wantUp{8, 9, 10, 15, 20};
  for (float f = 25; f <= 95; f += 5) wantUp.push_back(f);
  wantUp.push_back(110);
  wantUp.push_back(120);
  // Exact comparison is fine here, since all values are small whole numbers, which a float holds
  // exactly.
  EXPECT_EQ(up, wantUp);

  std::vector<float> down{120};
  while (down.back() > 9) down.push_back(VarStep(down.back(), false));
  std::vector<float> wantDown{120, 110, 100};
  for (float f = 95; f >= 10; f -= 5) wantDown.push_back(f);
  wantDown.push_back(9);
  EXPECT_EQ(down, wantDown);

  // Starting off the grid close under a threshold goes straight to the coarser grid: 15, not 10.
  EXPECT_FLOAT_EQ(VarStep(9.5f, true), 15.0f);
}

// ---- Scripted keys ------------------------------------------------------------------------------

int s_nActionRuns = 0;
// Counts its runs, so a test can tell "not yet", "once" and "twice" apart.
void Action(void) { ++s_nActionRuns; }
int s_nGoTo = 0;
void GoTo(void) { ++s_nGoTo; }

class MenuKeys : public MenuTest {
 protected:
  // A deque does not move its elements when more are added at the end, so tables handed out by
  // Name() stay good as further names are made.
  std::deque<TextTable> names_;
  TextTable tab_{"Sonar"};
  TextTable off_{"Off"};
  TextTable a_{"A"}, b_{"B"}, c_{"C"};
  // Takes the tables of a_, b_ and c_, which must therefore be declared before it.
  MENU_TEXT_TABLE choices_[3] = {a_.table(), b_.table(), c_.table()};
  const U32 values_[3] = {10, 20, 30};
  const MENU_LIMITS limits_[1] = {{U_NONE, 0.0f, 10.0f, 0.5f}};

  void SetUp() override {
    MenuTest::SetUp();
    // The hot menu items in these tests are registered for the same layer, 31; with another view
    // on screen they would not belong to it.
    RunAdvancedWithView(static_cast<LAYER_ID>(31));
    s_nActionRuns = 0;
    s_nGoTo = 0;
    // Empties what an earlier test may have left in the owner's mailbox, so that OwnerNews()
    // reports only this test's writes.
    Drain(OWNER);
  }
  void TearDown() override {
    Drain(OWNER);
    MenuTest::TearDown();
  }
  static void Drain(MBOX m) {
    while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
  }
  MENU_TEXT_TABLE Name(const char *s) {
    names_.emplace_back(s);
    return names_.back().table();
  }
  static void Setting(FOURCHARID id, DATA_TYPE type, DB_DATA_TYPE v, U32 priority = P_NORMAL) {
    // The old entry is removed first, so its priority and type cannot affect the new one. One test
    // relies on this to replace a P_NORMAL setting with one of another priority.
    H_DATABASE_vDeleteEntry(id);
    H_DATABASE_bUpdateEverything(id, v, priority, type, nullptr, DB_TIMEOUT_NEVER);
    // Makes OWNER the receiver of changes to this setting, which is how a test sees that a write
    // reached the task that owns it.
    H_DATABASE_bRegisterForDataWithConditions(id, OWNER, TRUE, FALSE, FALSE);
  }
  static DB_DATA_TYPE Stored(FOURCHARID id) {
    // Starts at zero, and the validity flag is not passed on, so a caller cannot tell a setting of
    // 0 from one without a valid value.
    DB_DATA_TYPE v{};
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetch(id, &v, &bValid, nullptr);
    return v;
  }
  // The new-data messages the owner received, as (id, value).
  static std::vector<std::pair<FOURCHARID, U32>> OwnerNews() {
    // Reading empties the mailbox, so a call whose result is ignored clears old news before the
    // step under test. Float values come out as raw bits, because u32Val is read.
    std::vector<std::pair<FOURCHARID, U32>> out;
    while (RTXCMSG *p = L_MBOX_Receive(OWNER)) {
      auto *m = reinterpret_cast<MESSAGE_NEW_DATA *>(p);
      if (m->Header.Cmd == CMD_ID_NEW_DATA) out.emplace_back(m->FourCharId, m->dbValue.u32Val);
      H_MEMORY_vDumpMail(p);
    }
    return out;
  }

  // Posts one key change to the menu task's mailbox and lets it handle it.
  // Returns the clicks it answered with: 'g' accepted, 'b' refused, '-' none.
  char Key(U32 key, KEY_STATE state = KEY_DOWN, U32 count = 1, CURSOR_POSITION cursor = CURSOR_UP) {
    // Both semaphores are cleared before the key is sent, so a click from an earlier key is not
    // taken for the answer to this one.
    L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    MSG_KEY_CHANGE *m = menutest::NewKeyChange(key, state, count, cursor);
    EXPECT_EQ(L_MBOX_Send(M_MENU, &m->header.msghdr, 1, 0), 0);
    Serve();
    const bool good = L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 1) == 0;
    const bool bad = L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 1) == 0;
    // '!' stands for both clicks at once. No test expects it, so a double answer fails whichever
    // letter was wanted.
    return good && bad ? '!' : (good ? 'g' : (bad ? 'b' : '-'));
  }
  // count is the repeat number of a held key: 1 is the first press, higher numbers are its
  // repeats.
  char Cursor(CURSOR_POSITION dir, U32 count = 1) { return Key(KEY_BIT_CURSOR, KEY_DOWN, count, dir); }
  char Release() { return Key(KEY_BIT_CURSOR, KEY_UP, 0, CURSOR_UP); }
  // East and west are ignored for 500 ms after an opening or a vertical
  // move; the stop-watch is set back instead of waiting.
  static void Age() { s_timer -= 1000; }

  // Rows 0 to 2 on the sonar tab are a slider at 0, a selector on its first choice (10) and an
  // action with confirmation. Tests that add a sub-menu give it priority 4, which makes it row 3.
  void BuildMainMenu() {
    Setting(SLIDER_ID, D_FLOAT, F(0));
    Setting(SELECT_ID, D_UNSIGNED32, U(10));
    U_MENU_bRegisterTab(tab_.table(), SONAR_TAB_PRIORITY, nullptr, M_BASIC);
    U_MENU_bRegisterMainSliderMenu(Name("Gain"), tab_.table(), static_cast<MENU_PRIORITY>(1), SLIDER_ID, limits_,
                                   off_.table(), nullptr, nullptr, M_BASIC);
    U_MENU_bRegisterMainSelectorMenu(Name("Mode"), tab_.table(), static_cast<MENU_PRIORITY>(2), SELECT_ID, 3, choices_,
                                     values_, M_BASIC);
    U_MENU_bRegisterMainActionMenu(Name("Reset"), tab_.table(), static_cast<MENU_PRIORITY>(3), Action, TRUE, M_BASIC);
    Serve();
    s_activeTab = SONAR_TAB_PRIORITY;
  }
};

TEST_F(MenuKeys, ASliderIsSteppedByTheKeysAndWrittenWhenTheKeyIsLetGo) {
  BuildMainMenu();
  EXPECT_EQ(Key(KEY_BIT_MENU), 'g');  // no hot menu: the main menu, focus on the tab bar
  ASSERT_EQ(s_activeMenu, MAIN_MENU);
  EXPECT_FALSE(s_bMenuItemActive);
  EXPECT_EQ(Cursor(CURSOR_SOUTH), 'g');  // into the list: the slider
  EXPECT_TRUE(s_bMenuItemActive);
  EXPECT_EQ(s_activeMenuItemIndex, 0);
  EXPECT_EQ(Cursor(CURSOR_EAST), '-') << "east right after a vertical move is ignored";
  Age();
  // Throws away the news from setting up, so that the count of messages below starts at none.
  OwnerNews();
  EXPECT_EQ(Cursor(CURSOR_EAST, 1), 'g');
  EXPECT_EQ(Cursor(CURSOR_EAST, 2), '-') << "repeats click no more";
  EXPECT_FLOAT_EQ(Stored(SLIDER_ID).fVal, 0.0f) << "not written while the key is held";
  EXPECT_TRUE(OwnerNews().empty());
  Release();
  // Two steps of 0.5 from 0.
  EXPECT_FLOAT_EQ(Stored(SLIDER_ID).fVal, 1.0f);
  const auto news = OwnerNews();
  // Two steps but a single message: the slider collects the steps and writes once, on release.
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].first, SLIDER_ID);

  // Held: from the 20th repeat on, several steps an event.
  Cursor(CURSOR_EAST, 1);
  // Eighteen steps take the slider from 1.0 to 10.0, so the last events of this run already meet
  // the maximum.
  for (U32 c = 2; c <= 21; ++c) Cursor(CURSOR_EAST, c);  // 20 single steps, then 2
  Release();
  EXPECT_FLOAT_EQ(Stored(SLIDER_ID).fVal, 10.0f) << "1 + 21 steps of 0.5 stop at the maximum";
  EXPECT_EQ(Cursor(CURSOR_EAST), 'b') << "at the maximum";
  Release();
  EXPECT_FLOAT_EQ(Stored(SLIDER_ID).fVal, 10.0f);
}

TEST_F(MenuKeys, SelectionsStepAndRefuseAtTheEndsAndActionsAskForConfirmation) {
  BuildMainMenu();
  Key(KEY_BIT_MENU);
  Cursor(CURSOR_SOUTH);
  EXPECT_EQ(Cursor(CURSOR_SOUTH), 'g');
  ASSERT_EQ(s_activeMenuItemIndex, 1);
  Age();
  // From 10 the selector goes to 20 and then 30. The third press finds no further choice: it is
  // refused and 30 stays, without a jump back to the first.
  const char kSteps[] = {'g', 'g', 'b'};
  const U32 kValues[] = {20, 30, 30};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Cursor(CURSOR_EAST), kSteps[i]);
    Release();
    EXPECT_EQ(Stored(SELECT_ID).u32Val, kValues[i]);
  }
  EXPECT_EQ(Cursor(CURSOR_WEST), 'g');
  // Read before Release(): unlike the slider, a selector writes at the step itself.
  EXPECT_EQ(Stored(SELECT_ID).u32Val, 20u);
  Release();

  EXPECT_EQ(Cursor(CURSOR_SOUTH), 'g');  // the action with confirmation
  Age();
  // LayerRequests() gives the requests since its last call, so calling it here clears those from
  // opening the menu.
  LayerRequests();
  EXPECT_EQ(Cursor(CURSOR_EAST), 'g');
  EXPECT_TRUE(s_bConfirmActive);
  // "+" asks for a layer to be shown and "-" for it to be taken away; 293 is the layer of the
  // confirmation box.
  EXPECT_EQ(LayerRequests(), (std::vector<std::string>{"+293"}));
  EXPECT_EQ(s_nActionRuns, 0);
  EXPECT_EQ(Cursor(CURSOR_SOUTH), 'b') << "no moving while the box is up";
  Age();
  EXPECT_EQ(Cursor(CURSOR_WEST), 'g');  // cancels
  EXPECT_FALSE(s_bConfirmActive);
  EXPECT_EQ(LayerRequests(), (std::vector<std::string>{"-293"}));
  EXPECT_EQ(s_nActionRuns, 0);
  // The first press opens the box again and the second, with the box open, confirms.
  Cursor(CURSOR_EAST);
  Cursor(CURSOR_EAST);
  EXPECT_EQ(s_nActionRuns, 1) << "runs on the second east only";
  EXPECT_FALSE(s_bConfirmActive);

  // EXIT: the focus to the tab bar, then the menus close.
  EXPECT_EQ(Key(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_activeMenu, MAIN_MENU);
  EXPECT_FALSE(s_bMenuItemActive);
  EXPECT_EQ(Key(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_activeMenu, NO_MENU);
  EXPECT_EQ(Key(KEY_BIT_ZOOM_IN), '-') << "with no menu open other keys are not ours";
}

TEST_F(MenuKeys, TheMenuWritesWithPriorityTwo) {
  struct {
    U32 ownerPriority;
    float want;
  } const cases[] = {{P_NORMAL, 0.5f}, {P_DEFAULT_SETTING, 0.5f}, {P_TESTMODE, 0.0f}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.ownerPriority);
    BuildMainMenu();
    // Must come after BuildMainMenu(), which stores the same setting with P_NORMAL.
    Setting(SLIDER_ID, D_FLOAT, F(0), c.ownerPriority);
    Key(KEY_BIT_MENU);
    Cursor(CURSOR_SOUTH);
    Age();
    Cursor(CURSOR_EAST);
    Release();
    // The menu's write is taken over P_NORMAL and P_DEFAULT_SETTING, giving one step of 0.5.
    // Against P_TESTMODE it does not get through, and the setting stays at 0.
    EXPECT_FLOAT_EQ(Stored(SLIDER_ID).fVal, c.want);
    Key(KEY_BIT_MENU);  // closes
    ASSERT_EQ(s_activeMenu, NO_MENU);
    T_MENU_vReleaseExitKey();
  }
}

TEST_F(MenuKeys, SubMenusOpenFromTheirItemAndExitGoesBackToTheRowLeft) {
  BuildMainMenu();
  const MENU_TEXT_TABLE sub = Name("Advanced sonar");
  U_MENU_bRegisterSubMenu(sub, static_cast<MENU_PRIORITY>(9), nullptr, M_BASIC);
  const MENU_TEXT_TABLE names[1] = {sub};
  U_MENU_bRegisterMainSubMenu(Name("More"), tab_.table(), static_cast<MENU_PRIORITY>(4), names, names, nullptr, 1,
                              M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(Name("Inner"), sub, nullptr, static_cast<MENU_PRIORITY>(1), Action, FALSE, M_BASIC);
  Serve();
  Key(KEY_BIT_MENU);
  EXPECT_EQ(Cursor(CURSOR_NORTH), 'g');  // from the tab bar north: the last item
  ASSERT_EQ(s_activeMenuItemIndex, 3);
  Age();
  LayerRequests();
  EXPECT_EQ(Cursor(CURSOR_EAST), 'g');
  EXPECT_EQ(s_activeMenu, MAIN_SUB_MENU);
  // 275 is the layer of the sub-menu.
  EXPECT_EQ(LayerRequests(), (std::vector<std::string>{"+275"}));
  ASSERT_EQ(s_numActiveMenuItems, 1);
  Age();
  Cursor(CURSOR_EAST);  // the action without confirmation runs at once
  EXPECT_EQ(s_nActionRuns, 1);
  EXPECT_EQ(Key(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_activeMenu, MAIN_MENU);
  EXPECT_EQ(s_activeMenuItemIndex, 3);
  // The only request since the sub-menu opened is the one that removes it: the action run in
  // between never asked for the confirmation layer.
  EXPECT_EQ(LayerRequests(), (std::vector<std::string>{"-275"}));
}

TEST_F(MenuKeys, AnglesWrapWithinTheirRangeAndGoToReachesTheFloatingMenusHandler) {
  const MENU_TEXT_TABLE menu = Name("Heading");
  U_MENU_bRegisterFloatingMenu(menu, GoTo, nullptr, FALSE, nullptr);
  Serve();
  // The range is 0 to 360 in steps of 10, and 360 is the same direction as 0: 350 and one step
  // east gives 0, and 0 and one step west gives 350. The other two cases step without wrapping.
  struct {
    S32 from;
    CURSOR_POSITION dir;
    S32 want;
  } const cases[] = {{350, CURSOR_EAST, 0}, {10, CURSOR_WEST, 0}, {0, CURSOR_WEST, 350}, {180, CURSOR_EAST, 190}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.from);
    Setting(ANGLE_ID, D_SIGNED32, S(c.from));
    U_MENU_bRegisterFloatingMenuAngleAdjustItem(menu, Name("Offset"), nullptr, nullptr, static_cast<MENU_PRIORITY>(1),
                                                ANGLE_ID, 0, 360, 10, FALSE, nullptr, nullptr, M_BASIC);
    U_MENU_ActivateFloatingMenu(menu);
    Serve();
    ASSERT_EQ(s_activeMenu, FLOATING_MENU);
    Age();
    EXPECT_EQ(Cursor(c.dir), 'g');
    // No Release() comes before this, so the angle item writes at the step.
    EXPECT_EQ(Stored(ANGLE_ID).s32Val, c.want);
    EXPECT_EQ(Key(KEY_BIT_GOTO), '-') << "the handler answers for itself";
    Key(KEY_BIT_EXIT);
    ASSERT_EQ(s_activeMenu, NO_MENU);
    T_MENU_vReleaseExitKey();
    U_MENU_bRegisterFloatingMenu(menu, GoTo, nullptr, FALSE, nullptr);
    Serve();
  }
  // One call of the handler for each of the four cases.
  EXPECT_EQ(s_nGoTo, 4);
}

TEST_F(MenuKeys, TheHotMenuIgnoresEastJustAfterOpeningAndShowsOnlyTheEditedItem) {
  Setting(SLIDER_ID, D_FLOAT, F(2));
  U_MENU_bRegisterHotSliderMenu(Name("Gain"), nullptr, static_cast<MENU_PRIORITY>(1), SLIDER_ID, limits_, nullptr,
                                nullptr, nullptr, M_BASIC, static_cast<LAYER_ID>(31), SPLIT_FULL_WINDOW);
  U_MENU_bRegisterHotActionMenu(Name("Run"), nullptr, static_cast<MENU_PRIORITY>(2), Action, FALSE, M_BASIC,
                                static_cast<LAYER_ID>(31), SPLIT_FULL_WINDOW);
  Serve();
  EXPECT_EQ(Key(KEY_BIT_MENU), 'g');
  ASSERT_EQ(s_activeMenu, QUICKPANE_MENU);
  EXPECT_TRUE(s_bShowMenuList);
  EXPECT_EQ(Cursor(CURSOR_EAST), '-');
  EXPECT_TRUE(s_bShowMenuList);
  Release();
  Age();
  EXPECT_EQ(Cursor(CURSOR_EAST), 'g');
  EXPECT_FALSE(s_bShowMenuList) << "only the edited item shows";
  Release();
  // Exactly one step from 2: the press that was ignored just after opening left nothing behind.
  EXPECT_FLOAT_EQ(Stored(SLIDER_ID).fVal, 2.5f);
  // A vertical move ends the editing view: the list comes back and the focus is now on "Run".
  EXPECT_EQ(Cursor(CURSOR_SOUTH), 'g');
  EXPECT_TRUE(s_bShowMenuList);
  EXPECT_EQ(Key(KEY_BIT_INFO), 'b') << "INFO means nothing on an action";
  EXPECT_EQ(Key(KEY_BIT_MARK), 'b');
}

TEST_F(MenuKeys, AnImmediateSliderReachesTheStoreAtEveryStep) {
  Setting(SLIDER_ID, D_FLOAT, F(2));
  U_MENU_bRegisterHotImmediateSliderMenu(Name("Light"), nullptr, static_cast<MENU_PRIORITY>(1), SLIDER_ID, limits_,
                                         nullptr, nullptr, nullptr, M_BASIC, static_cast<LAYER_ID>(31),
                                         SPLIT_FULL_WINDOW);
  Serve();
  Key(KEY_BIT_MENU);
  ASSERT_EQ(s_activeMenu, QUICKPANE_MENU);
  Age();
  EXPECT_EQ(Cursor(CURSOR_EAST, 1), 'g');
  EXPECT_FLOAT_EQ(Stored(SLIDER_ID).fVal, 2.5f);
  Cursor(CURSOR_EAST, 2);
  EXPECT_FLOAT_EQ(Stored(SLIDER_ID).fVal, 3.0f) << "written before the key is let go";
  Release();
  EXPECT_FLOAT_EQ(Stored(SLIDER_ID).fVal, 3.0f);
}

TEST_F(MenuKeys, ExitClosesAConfirmationInASubMenuWithoutLeavingItsRow) {
  BuildMainMenu();
  const MENU_TEXT_TABLE sub = Name("Advanced sonar");
  U_MENU_bRegisterSubMenu(sub, static_cast<MENU_PRIORITY>(9), nullptr, M_BASIC);
  const MENU_TEXT_TABLE names[1] = {sub};
  U_MENU_bRegisterMainSubMenu(Name("More"), tab_.table(), static_cast<MENU_PRIORITY>(4), names, names, nullptr, 1,
                              M_BASIC);
  for (int i = 0; i < 3; ++i) {
    // All three rows ask for confirmation, so the box can be opened from the last one. That shows
    // whether the highlight stays at 2 or falls back to 0.
    U_MENU_bRegisterSubMenuActionMenu(Name("Inner"), sub, nullptr, static_cast<MENU_PRIORITY>(i), Action, TRUE,
                                      M_BASIC);
  }
  Serve();
  Key(KEY_BIT_MENU);
  Cursor(CURSOR_NORTH);
  Age();
  Cursor(CURSOR_EAST);
  ASSERT_EQ(s_activeMenu, MAIN_SUB_MENU);
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_SOUTH);
  ASSERT_EQ(s_activeMenuItemIndex, 2);
  Age();
  Cursor(CURSOR_EAST);
  ASSERT_TRUE(s_bConfirmActive);
  EXPECT_EQ(Key(KEY_BIT_EXIT), 'g');
  EXPECT_FALSE(s_bConfirmActive);
  EXPECT_EQ(s_activeMenu, MAIN_SUB_MENU);
  EXPECT_EQ(s_activeMenuItemIndex, 2) << "the box closes; the highlight stays on its row";
  EXPECT_EQ(s_nActionRuns, 0);
  // With the box gone, a second EXIT leaves the sub-menu and returns to row 3, the item it was
  // opened from.
  Key(KEY_BIT_EXIT);
  EXPECT_EQ(s_activeMenu, MAIN_MENU);
  EXPECT_EQ(s_activeMenuItemIndex, 3);
}

// ---- The instrument pages' entries ---------------------------------------------------------------

class MenuNmea2k : public MenuKeys {
 protected:
  void SetUp() override {
    MenuKeys::SetUp();
    // The page selectors and the offset menu are hung under these two tabs, so the tabs have to be
    // registered before a test adds the entries.
    U_MENU_bRegisterTab(&Startup_Tab_Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC);
    U_MENU_bRegisterTab(&Startup_Tab_Views, SELECT_VIEWS_TAB_PRIORITY, nullptr, M_BASIC);
    Serve();
  }
  static std::vector<MENU_TEXT_TABLE> TabTitles(MENU_TEXT_TABLE pTab) {
    // Walks the menu's own table of tabs and lists the titles in their linked order. A tab that is
    // not found gives an empty list, just like a tab without rows.
    for (const MENU_TAB &t : s_mainMenuTabs)
      if (t.pTabTitle == pTab) return Titles(t.pFirstItem);
    return {};
  }
  static std::vector<MENU_TEXT_TABLE> SubMenuTitles(MENU_TEXT_TABLE pSub) {
    // Skips slots that are not registered, as a slot may still hold the name of a removed menu.
    for (const SUB_MENU &m : s_subMenus)
      if (m.menuRegistered && m.pSubMenuName == pSub) return Titles(m.pFirstItem);
    return {};
  }
};

// The framework reaches the entries through the calls the menu task's start
// handed it; the water-temperature sliders follow the presence of NMEA 2000 data.
TEST_F(MenuNmea2k, TheFrameworkRegistersAndRemovesThePageSelectorsAndTheOffsetMenu) {
  // With NMEA 2000 data the offset menu has four sliders. Without it the water temperature slider
  // is the local one, and one for the auxiliary temperature follows it, which makes five.
  const struct {
    BOOLEAN bConnected;
    std::vector<MENU_TEXT_TABLE> sliders;  // in menu order
  } kCases[] = {
      {TRUE, {&N2K_Depth_Adjustment, &N2K_Heading_Adjustment, &N2K_Temp_Water_Adjustment, &N2K_STW_Adjustment}},
      {FALSE,
       {&N2K_Depth_Adjustment, &N2K_Heading_Adjustment, &N2K_Temp_Water_Adjustment_Local, &N2K_Aux_Temp_Offset,
        &N2K_STW_Adjustment}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.bConnected);
    GUI_vRegisterN2KViewSelectors(TRUE);
    GUI_vRegisterDataOffsetMenus(c.bConnected);
    Serve();
    EXPECT_EQ(TabTitles(&Startup_Tab_Views), (std::vector<MENU_TEXT_TABLE>{&N2K_Data_Box, &N2K_Gauge_View,
                                                                           &N2K_Two_Engine_View,
                                                                           &N2K_One_Engine_View}));
    EXPECT_EQ(TabTitles(&Startup_Tab_Setup), (std::vector<MENU_TEXT_TABLE>{&N2K_Data_Offset}));
    EXPECT_EQ(SubMenuTitles(&N2K_Data_Offset), c.sliders);
    GUI_vRegisterN2KViewSelectors(FALSE);
    // Gets the same flag as the registration, because the flag decides which sliders the menu
    // contains.
    GUI_vUnRegisterDataOffsetMenus(c.bConnected);
    Serve();
    EXPECT_TRUE(TabTitles(&Startup_Tab_Views).empty());
    EXPECT_TRUE(TabTitles(&Startup_Tab_Setup).empty());
    EXPECT_TRUE(SubMenuTitles(&N2K_Data_Offset).empty());
  }
}

TEST_F(MenuNmea2k, APageSelectorWritesThePagesVisibility) {
  // Starts at 1, visible, so that the step west has something to change and the step east brings
  // it back.
  Setting(FCID("SVND"), D_UNKNOWN, U(1));
  GUI_vRegisterN2KViewSelectors(TRUE);
  Serve();
  s_activeTab = SELECT_VIEWS_TAB_PRIORITY;
  Key(KEY_BIT_MENU);
  EXPECT_EQ(Cursor(CURSOR_SOUTH), 'g');  // the first page: the data box
  Age();
  EXPECT_EQ(Cursor(CURSOR_WEST), 'g');
  Release();
  EXPECT_EQ(Stored(FCID("SVND")).u32Val, 0u) << "Hidden";
  EXPECT_EQ(Cursor(CURSOR_EAST), 'g');
  Release();
  EXPECT_EQ(Stored(FCID("SVND")).u32Val, 1u) << "Visible";
}

TEST_F(MenuNmea2k, TheHeadingSliderOfTheOffsetMenuStepsItsOffsetSetting) {
  Setting(FCID("SOD1"), D_FLOAT, F(0));
  Setting(FCID("SOHD"), D_FLOAT, F(0));
  GUI_vRegisterDataOffsetMenus(TRUE);
  Serve();
  s_activeTab = SETUP_TAB_PRIORITY;
  Key(KEY_BIT_MENU);
  Cursor(CURSOR_SOUTH);
  Age();
  EXPECT_EQ(Cursor(CURSOR_EAST), 'g');
  ASSERT_EQ(s_activeMenu, MAIN_SUB_MENU);
  EXPECT_EQ(Cursor(CURSOR_SOUTH), 'g');  // from depth to heading
  Age();
  // Each press is let go before the next, so these are three separate edits of one degree, not one
  // held key.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Cursor(CURSOR_WEST), 'g');
    Release();
  }
  EXPECT_FLOAT_EQ(Stored(FCID("SOHD")).fVal, -3.0f) << "whole degrees";
  // The depth offset is the row above. It would have changed if the step south had not moved the
  // focus.
  EXPECT_FLOAT_EQ(Stored(FCID("SOD1")).fVal, 0.0f);
}

}  // namespace
