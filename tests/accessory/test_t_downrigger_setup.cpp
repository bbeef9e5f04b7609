// The downrigger set-up screen: tabs and the link grid from the saved masks
// (stale bits dropped), stepping each setting against its bounds, the value
// texts, the screen's keys with its "Save Changes?" box, and the direct
// control of a unit from the view with its one-second time-out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "key_click.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_downrigger_private.h"
#include "test_surface.h"

namespace {

using namespace downrigger;
using testsupport::Click;

// The screen runs here without its task: the tests write the module's state, call its functions
// directly and read the state back. Click() hands over the last key sound, 'g' or 'b' in these
// tests; where its result is thrown away, earlier sounds must not count in the next check.
class DownriggerSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    vResetState();
    Units(U_FEET);
    Click();
  }
  // Messages left in the module's mailbox belong to whoever receives them, so they are taken out
  // and freed here; otherwise they would leak and turn up in the next test.
  void TearDown() override {
    vResetState();
    Click();
    while (RTXCMSG *p = L_MBOX_Receive(M_DOWNRIGGER)) H_MEMORY_vFree(p);
  }
  static void Units(UNIT_TYPE u) {
    H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), u, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  }
  // n units, each with its own settings told apart by the reel, none in a link.
  static void Present(U8 n, std::array<U8, 4> masks = {0x3F, 0, 0, 0}) {
    s_u8NumDownRiggers = n;
    // All slots are rewritten, also those past n, so nothing of an earlier case survives. Depths
    // are stored in quarter feet: unit 2 gets a reel of (200 + 10) * 4 = 840, that is 210 ft.
    for (U8 i = 0; i < DL_MAX_DOWNRIGGERS; ++i) {
      DOWNRIGGER_CONTROL &d = s_aDownrigger[i];
      d = DOWNRIGGER_CONTROL{};
      d.u8DrNo = i;
      d.u32Mode = DL_MODE_MANUAL;
      d.u32Reel = (200 + 10 * i) * 4;
      d.u32MaxDepth = 300 * 4;
      d.u32ManualDepth = 40 * 4;
      d.u32UpperLimit = 10 * 4;
      d.u32LowerLimit = 50 * 4;
      d.u32CycleTimeSeconds = 20;
      d.u32SpeedUp = d.u32SpeedDown = 3;
      d.u32PosIonCtrlVoltsX10 = 7;
    }
    // Element 0 holds the units in no link, elements 1 to 3 hold Links A to C. Unit 1 is bit 5 and
    // unit 6 is bit 0, so 0x18 (011000) means units 2 and 3, and 0x27 (100111) means units 1, 4, 5
    // and 6.
    s_aSavedLinks = masks;
  }
  static std::string TabNames() {
    std::string s;
    for (U8 t = 0; t < s_DLMenuCtrl.u8NumTabs; ++t) s += std::string(t ? "," : "") + s_aMenuTabs[t].tabName;
    return s;
  }
  // Calls the key handler directly with a key-down message on the stack. A count of 1 is the first
  // press; higher counts stand for a held key, whose repeats are silent and may take larger steps.
  static void Key(U32 key, U32 cursor = 0, U32 count = 1) {
    MSG_KEY_CHANGE m{};
    m.key = key;
    m.state = KEY_DOWN;
    m.cursor = static_cast<CURSOR_POSITION>(cursor);
    m.count = count;
    T_DOWNRIGGER_vHandleKeys(&m);
  }
  static void Cursor(U32 cursor, U32 count = 1) { Key(KEY_BIT_CURSOR, cursor, count); }
  // Turns a link's row into text, unit 1 first: x is in the link, o could join it, and - is any
  // other status, met here for units that do not exist or belong to another link.
  static std::string Cells(U8 link) {
    std::string s;
    for (DL_LINK_STATUS e : s_eLinks[link].eLinkStatus) s += e == IN_LINK ? 'x' : e == NOT_IN_LINK ? 'o' : '-';
    return s;
  }
};

// Units 2 and 3 in Link A show as - in Links B and C. In the stale case two units leave only the
// bits 0x30 valid: 0x28 & 0x30 = 0x20 keeps unit 1 in Link A, and the unlinked mask becomes 0x3F
// without 0x20, which is 0x1F.
TEST_F(DownriggerSetup, TabsAndTheLinkGridFollowTheSavedMasks) {
  const struct {
    const char *what;
    U8 units;
    std::array<U8, 4> masks, kept;
    const char *tabs;
    const char *cells[3];
  } cases[] = {
      {"units 2 and 3 in Link A", 6, {0x27, 0x18, 0, 0}, {0x27, 0x18, 0, 0}, "Links,1,23,4,5,6,All",
       {"oxxooo", "o--ooo", "o--ooo"}},
      {"two units: one link", 2, {0x3F, 0, 0, 0}, {0x3F, 0, 0, 0}, "Links,1,2,All", {"oo----", "------", "------"}},
      // The demonstration links (1+3, 2+6, 4+5) left over with two units: only
      // unit 1's place in Link A is still true.
      {"stale bits are dropped", 2, {0, 0x28, 0x11, 0x06}, {0x1F, 0x20, 0, 0}, "Links,1,2,All",
       {"xo----", "------", "------"}},
      {"no unit", 0, {0x3F, 0, 0, 0}, {0x3F, 0, 0, 0}, "Links,All", {"------", "------", "------"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Present(c.units, c.masks);
    T_DOWNRIGGER_vEditDownriggerSetup();
    EXPECT_EQ(Click(), 'g');
    EXPECT_EQ(s_DLMenuCtrl.eState, TAB_SELECT);
    EXPECT_EQ(TabNames(), c.tabs);
    EXPECT_EQ(s_aSavedLinks, c.kept);
    for (U8 l = 0; l < 3; ++l) EXPECT_EQ(Cells(l), c.cells[l]) << "Link " << static_cast<char>('A' + l);
    T_DOWNRIGGER_vResetSetupScreen();
  }
}

TEST_F(DownriggerSetup, TheStaleCaseLeavesUnitTwoUnlinkedOnATabOfItsOwn) {
  Present(2, {0, 0x28, 0x11, 0x06});
  T_DOWNRIGGER_vEditDownriggerSetup();
  // Unit 2 was only in Link B, which two units cannot have: it is unlinked,
  // so unit 1 alone is Link A and unit 2 has its own tab.
  EXPECT_EQ(s_aDownrigger[0].u8LinkNo, 1);
  EXPECT_EQ(s_aDownrigger[1].u8LinkNo, 0);
}

// Tab 0 is Links and tab 1 is unit 1, so units 2 and 3, at indices 1 and 2, share tab 2. Present()
// gave them reels of 210 and 220 ft; the first unit's 210 wins for both.
TEST_F(DownriggerSetup, ALinksSecondUnitTakesOverTheFirstsSettings) {
  Present(6, {0x27, 0x18, 0, 0});
  T_DOWNRIGGER_vEditDownriggerSetup();
  EXPECT_EQ(s_aDownrigger[1].u8TabNo, 2);
  EXPECT_EQ(s_aDownrigger[2].u8TabNo, 2);
  EXPECT_EQ(s_aDownrigger[2].u32Reel, s_aDownrigger[1].u32Reel);
  EXPECT_EQ(s_aMenuTabs[2].u8NumLinks, 2);
  EXPECT_FLOAT_EQ(s_aMenuTabs[2].fReel, 210.0f);
}

TEST_F(DownriggerSetup, TabDepthsFollowTheUsersDepthUnit) {
  Present(1);
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fManualDepth, 40);
  Units(U_METRES);
  T_DOWNRIGGER_vDepthUnitChanged();
  EXPECT_NEAR(s_aMenuTabs[1].fManualDepth, 12.19f, 0.01f);
  // Not while the user edits a tab: the edit stays as typed.
  T_DOWNRIGGER_vEditDownriggerSetup();
  s_aMenuTabs[1].fManualDepth = 13;
  Units(U_FEET);
  T_DOWNRIGGER_vDepthUnitChanged();
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fManualDepth, 13);
}

TEST_F(DownriggerSetup, StepsStopAtTheirBounds) {
  // One step of one setting: changed is the expected return value and to the value afterwards. A
  // step that would overshoot is cut to the bound and still counts as a change, so 997 + 5 = 1002
  // ends at 999 and returns true. Starting on the bound returns false and leaves the value alone.
  struct Case {
    const char *what;
    UNIT_TYPE units;
    DL_EDIT_STATE row;
    float from;
    U32 step;
    bool up;
    bool changed;
    float to;
  };
  const Case cases[] = {
      {"cycle 997 + 5", U_FEET, EDIT_CYCLE_TIME, 997, 5, true, true, 999},
      {"cycle at 999", U_FEET, EDIT_CYCLE_TIME, 999, 5, true, false, 999},
      {"cycle 8 - 5", U_FEET, EDIT_CYCLE_TIME, 8, 5, false, true, 5},
      {"cycle at 5", U_FEET, EDIT_CYCLE_TIME, 5, 1, false, false, 5},
      {"PIC 11 + 5", U_FEET, EDIT_PIC, 11, 5, true, true, 12},
      {"speed up by one whatever the step", U_FEET, EDIT_SPEED_UP, 3, 10, true, true, 4},
      {"speed down at 1", U_FEET, EDIT_SPEED_DOWN, 1, 1, false, false, 1},
      {"mode down from manual", U_FEET, EDIT_MODE, DL_MODE_MANUAL, 1, false, false, DL_MODE_MANUAL},
      {"mode up from bottom track", U_FEET, EDIT_MODE, DL_MODE_BOTTOM_TRACK, 1, true, false, DL_MODE_BOTTOM_TRACK},
      {"mode up from manual", U_FEET, EDIT_MODE, DL_MODE_MANUAL, 1, true, true, DL_MODE_CYCLE},
      {"upper limit in feet stops at 3", U_FEET, EDIT_UPPER_LIMIT, 4, 5, false, true, 3},
      {"upper limit at 3 ft", U_FEET, EDIT_UPPER_LIMIT, 3, 1, false, false, 3},
      {"lower limit in feet stops at 4", U_FEET, EDIT_LOWER_LIMIT, 12, 10, false, true, 4},
      {"upper limit in metres stops at 1", U_METRES, EDIT_UPPER_LIMIT, 1.5f, 1, false, true, 1},
      {"lower limit in metres stops at 2", U_METRES, EDIT_LOWER_LIMIT, 2, 1, false, false, 2},
      {"manual depth up to the maximum", U_FEET, EDIT_MANUAL_DEPTH, 298, 5, true, true, 300},
      {"manual depth at 0", U_FEET, EDIT_MANUAL_DEPTH, 0, 1, false, false, 0},
      {"park up to 50 ft", U_FEET, EDIT_PARK, 48, 5, true, true, 50},
      {"wave up to 20 ft", U_FEET, EDIT_WAVE, 20, 1, true, false, 20},
      {"reel down to 100 ft", U_FEET, EDIT_REEL, 104, 10, false, true, 100},
      {"no such row", U_FEET, SAVE_SETTINGS, 0, 1, true, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The unit has to be set before the tabs are filled, because filling them converts the depths.
    // The value under test is then written over the converted one, so from and to are in the
    // case's own unit.
    Units(c.units);
    Present(1);
    T_DOWNRIGGER_vUpdateTabs(FALSE);
    DL_MENU_TAB &t = s_aMenuTabs[1];
    // The limits push each other when they meet, so they start far apart and a step is stopped by
    // its own bound. For the lower limit, which goes down to 2, the upper one is moved to 1 below.
    t.fUpperLimit = 2;
    t.fLowerLimit = 200;
    // Depths are floats on the tab itself, the other settings whole numbers in dlTempSettings, so
    // a case uses one of the two pointers. For SAVE_SETTINGS both stay null and the return value
    // alone is checked.
    float *pf = nullptr;
    U32 *pu = nullptr;
    switch (c.row) {
      case EDIT_CYCLE_TIME: pu = &t.dlTempSettings.u32CycleTimeSeconds; break;
      case EDIT_PIC: pu = &t.dlTempSettings.u32PosIonCtrlVoltsX10; break;
      case EDIT_SPEED_UP: pu = &t.dlTempSettings.u32SpeedUp; break;
      case EDIT_SPEED_DOWN: pu = &t.dlTempSettings.u32SpeedDown; break;
      case EDIT_MODE: pu = &t.dlTempSettings.u32Mode; break;
      case EDIT_UPPER_LIMIT: pf = &t.fUpperLimit; break;
      case EDIT_LOWER_LIMIT: pf = &t.fLowerLimit; t.fUpperLimit = 1; break;
      case EDIT_MANUAL_DEPTH: pf = &t.fManualDepth; break;
      case EDIT_PARK: pf = &t.fParkDepth; break;
      case EDIT_WAVE: pf = &t.fWave; break;
      case EDIT_REEL: pf = &t.fReel; break;
      default: break;
    }
    if (pf != nullptr) *pf = c.from;
    if (pu != nullptr) *pu = static_cast<U32>(c.from);
    const BOOLEAN b = c.up ? T_DOWNRIGGER_bIncrementCtrlSetting(c.step, 1, c.row)
                           : T_DOWNRIGGER_bDecrementCtrlSetting(c.step, 1, c.row);
    EXPECT_EQ(b != FALSE, c.changed);
    if (pf != nullptr) {
      EXPECT_FLOAT_EQ(*pf, c.to);
    }
    if (pu != nullptr) {
      EXPECT_EQ(*pu, static_cast<U32>(c.to));
    }
  }
}

// Raising the upper limit by 5 takes it from 10 to 15, past the lower limit at 12, which is pushed
// to 15 + 1 = 16. Lowering that by 10 gives 6 and pushes the upper limit to 6 - 1 = 5. They stay
// at least 1 apart.
TEST_F(DownriggerSetup, LimitsPushEachOtherAndTheReelMovesTheMaximum) {
  Present(1);
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  DL_MENU_TAB &t = s_aMenuTabs[1];
  t.fUpperLimit = 10;
  t.fLowerLimit = 12;
  EXPECT_TRUE(T_DOWNRIGGER_bIncrementCtrlSetting(5, 1, EDIT_UPPER_LIMIT));
  EXPECT_FLOAT_EQ(t.fUpperLimit, 15);
  EXPECT_FLOAT_EQ(t.fLowerLimit, 16) << "the lower limit stays below the upper";
  EXPECT_TRUE(T_DOWNRIGGER_bDecrementCtrlSetting(10, 1, EDIT_LOWER_LIMIT));
  EXPECT_FLOAT_EQ(t.fLowerLimit, 6);
  EXPECT_FLOAT_EQ(t.fUpperLimit, 5);
  // A 500 ft reel with the maximum at 300 ft lets the weight reach 475 ft.
  t.fReel = 490;
  // The maximum is 95 % of the reel: 500 * 0.95 = 475 here and 200 * 0.95 = 190 below. The unit's
  // own u32MaxDepth changes with the step itself, without a save.
  EXPECT_TRUE(T_DOWNRIGGER_bIncrementCtrlSetting(10, 1, EDIT_REEL));
  EXPECT_FLOAT_EQ(t.fReel, 500);
  EXPECT_FLOAT_EQ(t.fMax, 475);
  EXPECT_EQ(s_aDownrigger[0].u32MaxDepth, 475u * 4);
  // Shortened to 200 ft: the deepest bottom-track depth comes up to 190 ft.
  t.fReel = 210;
  t.fMaxBottom = 250;
  EXPECT_TRUE(T_DOWNRIGGER_bDecrementCtrlSetting(10, 1, EDIT_REEL));
  EXPECT_FLOAT_EQ(t.fMaxBottom, 190);
  EXPECT_FLOAT_EQ(t.fMax, 190);
}

// Depths round to whole numbers with halves away from zero (499.5 gives 500, -2.5 gives -3), but
// the cycle time is cut off (20.9 gives 20). A park depth gets a minus sign unless it is 0, while
// an offset keeps its own sign. PIC counts tenths of a volt, so 7 reads 0.7.
TEST_F(DownriggerSetup, ValueTexts) {
  const std::string ft = H_DATABASE_pcUnitsString(U_FEET, 0), v = H_DATABASE_pcUnitsString(U_VOLTS, 0);
  const struct {
    DL_EDIT_STATE row;
    float value;
    BOOLEAN units;
    std::string text;
  } cases[] = {
      {EDIT_PARK, 10, TRUE, "-10" + ft},  {EDIT_PARK, 0, TRUE, "0" + ft},
      {EDIT_MANUAL_DEPTH, 30.4f, TRUE, "30" + ft}, {EDIT_REEL, 499.5f, FALSE, "500"},
      {EDIT_OFFSET, -2.5f, TRUE, "-3" + ft},  {EDIT_CYCLE_TIME, 20.9f, TRUE, "20sec"},
      {EDIT_CYCLE_TIME, 20, FALSE, "20"},      {EDIT_PIC, 7, TRUE, "0.7" + v},
      {EDIT_SPEED_UP, 3, TRUE, "3"},           {EDIT_MODE, 1, TRUE, ""},
  };
  for (const auto &c : cases) {
    // The buffer starts with undefined contents, so even the mode row, which has no text, must
    // write a terminator to compare equal to the empty string.
    char text[32];
    const S32 w = T_DOWNRIGGER_s32FormatValueString(c.value, text, c.row, c.units);
    EXPECT_EQ(text, c.text) << c.row << " " << c.value;
    if (c.row != EDIT_MODE) {
      EXPECT_GT(w, 0) << c.row;
    }
  }
}

// The steps form one path: each starts where the one before it ended, so their order matters. Row
// 0 is the tab row, rows 1 to 3 are Links A to C and row 4 is Save; column 0 is the link itself
// and the columns after it are the units. On a unit's cell both up and down put it into the link.
TEST_F(DownriggerSetup, TheLinksTabWalksItsGridAndSaves) {
  Present(2);
  T_DOWNRIGGER_vEditDownriggerSetup();
  Click();
  const struct {
    U32 key, cursor;
    char click;
    DL_EDIT_STATE state;
    U8 row, col;
  } steps[] = {
      {KEY_BIT_CURSOR, CURSOR_NORTH, 'b', TAB_SELECT, 0, 0},
      {KEY_BIT_CURSOR, CURSOR_WEST, 'g', TAB_SELECT, 0, 0},    // to Links
      {KEY_BIT_CURSOR, CURSOR_SOUTH, 'g', LINK_SELECT, 1, 0},  // Link A
      {KEY_BIT_CURSOR, CURSOR_WEST, 'b', LINK_SELECT, 1, 0},
      {KEY_BIT_CURSOR, CURSOR_EAST, 'g', LINK_EDIT, 1, 1},     // unit 1
      {KEY_BIT_CURSOR, CURSOR_SOUTH, 'g', LINK_EDIT, 1, 1},    // in
      {KEY_BIT_CURSOR, CURSOR_EAST, 'g', LINK_EDIT, 1, 2},     // unit 2
      {KEY_BIT_CURSOR, CURSOR_NORTH, 'g', LINK_EDIT, 1, 2},    // in
      {KEY_BIT_CURSOR, CURSOR_EAST, 'b', LINK_EDIT, 1, 2},     // 3-6 are not there
      {KEY_BIT_EXIT, 0, 'g', LINK_SELECT, 1, 0},
      {KEY_BIT_CURSOR, CURSOR_SOUTH, 'g', LINK_SELECT, 2, 0},  // Link B: all unavailable
      {KEY_BIT_CURSOR, CURSOR_EAST, 'b', LINK_SELECT, 2, 0},
      {KEY_BIT_CURSOR, CURSOR_SOUTH, 'g', LINK_SELECT, 3, 0},
      {KEY_BIT_CURSOR, CURSOR_EAST, 'b', LINK_SELECT, 3, 0},
      {KEY_BIT_CURSOR, CURSOR_SOUTH, 'g', LINK_SAVE, 4, 0},
      {KEY_BIT_CURSOR, CURSOR_SOUTH, 'b', LINK_SAVE, 4, 0},
      {KEY_BIT_CURSOR, CURSOR_EAST, 'g', TAB_SELECT, 0, 0},    // saved
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    Key(steps[i].key, steps[i].cursor);
    EXPECT_EQ(Click(), steps[i].click);
    EXPECT_EQ(s_DLMenuCtrl.eState, steps[i].state);
    EXPECT_EQ(s_DLMenuCtrl.u8MenuVertPos, steps[i].row);
    EXPECT_EQ(s_DLMenuCtrl.u8MenuHorizPos, steps[i].col);
  }
  // Units 1 and 2 are bits 0x20 and 0x10, so Link A is 0x30 and the unlinked mask is 0x3F - 0x30 =
  // 0x0F. The bits of the absent units 3 to 6 stay in it.
  EXPECT_EQ(s_aSavedLinks, (std::array<U8, 4>{0x0F, 0x30, 0, 0}));
  EXPECT_EQ(s_aDownrigger[1].u8LinkNo, 1);
  EXPECT_EQ(TabNames(), "Links,12,All");
  EXPECT_FALSE(s_DLMenuCtrl.bSaveSettings);
  // The exit key on the tab row closes the screen.
  Key(KEY_BIT_EXIT);
  EXPECT_EQ(Click(), 'g');
  EXPECT_FALSE(s_DLMenuCtrl.bMenuActive);
  EXPECT_EQ(s_DLMenuCtrl.eState, NO_STATE);
}

// The exit key and moving up past the mode row both have to ask before an edit is lost. While the
// box is up, eState is already back on the tab row and bConfirmActive alone tells that it is open.
// Left reloads the tab from the unit, right writes the tab to the unit.
TEST_F(DownriggerSetup, UnsavedEditsAskBeforeLeavingTheirRow) {
  Present(1);
  T_DOWNRIGGER_vEditDownriggerSetup();
  Cursor(CURSOR_SOUTH);  // Mode
  Cursor(CURSOR_SOUTH);  // Depth (manual mode)
  EXPECT_EQ(s_DLMenuCtrl.eState, EDIT_MANUAL_DEPTH);
  Click();
  Cursor(CURSOR_EAST);
  EXPECT_EQ(Click(), 'g');
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fManualDepth, 41);
  Key(KEY_BIT_EXIT);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_DLMenuCtrl.eState, TAB_SELECT);
  EXPECT_TRUE(s_DLMenuCtrl.bConfirmActive);
  Cursor(CURSOR_SOUTH);
  EXPECT_EQ(Click(), 'b') << "up and down do not answer the box";
  Cursor(CURSOR_WEST);  // No: the tab is reloaded
  EXPECT_FALSE(s_DLMenuCtrl.bConfirmActive);
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fManualDepth, 40);
  EXPECT_EQ(s_aDownrigger[0].u32ManualDepth, 40u * 4);
  // Again, and Yes: the unit takes the new depth.
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_SOUTH);
  // Starts from the reloaded 40 ft. A repeat count of 2 still steps by 1, so 40 + 1 + 1 = 42,
  // stored in the unit as 168.
  Cursor(CURSOR_EAST);
  Cursor(CURSOR_EAST, 2);  // a repeat: silent
  Click();
  Cursor(CURSOR_NORTH);  // back to the mode row
  Cursor(CURSOR_NORTH);  // the tab row: asks
  EXPECT_TRUE(s_DLMenuCtrl.bConfirmActive);
  Cursor(CURSOR_EAST);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_aDownrigger[0].u32ManualDepth, 42u * 4);
  EXPECT_FALSE(s_DLMenuCtrl.bSaveSettings);
}

TEST_F(DownriggerSetup, RowsFollowTheTabsMode) {
  Present(1);
  T_DOWNRIGGER_vEditDownriggerSetup();
  std::vector<DL_EDIT_STATE> walked;
  const auto Walk = [&] {
    walked.clear();
    // The state is put back by hand, since returning by key with an unsaved mode change would open
    // the "Save Changes?" box.
    s_DLMenuCtrl.eState = TAB_SELECT;
    // Notes each row on the way down to the Save box and stops there. The limit of 12 ends the
    // loop should Save never be reached.
    for (Cursor(CURSOR_SOUTH); s_DLMenuCtrl.eState != SAVE_SETTINGS && walked.size() < 12; Cursor(CURSOR_SOUTH))
      walked.push_back(s_DLMenuCtrl.eState);
  };
  Walk();
  EXPECT_EQ(walked, (std::vector<DL_EDIT_STATE>{EDIT_MODE, EDIT_MANUAL_DEPTH, EDIT_PIC, EDIT_SPEED_UP,
                                                EDIT_SPEED_DOWN, EDIT_PARK, EDIT_REEL}));
  s_DLMenuCtrl.eState = EDIT_MODE;
  // This changes the mode in the tab's working copy. The rows follow that copy at once, while the
  // unit takes the mode when Save is used at the end.
  Cursor(CURSOR_EAST);  // cycle
  Walk();
  EXPECT_EQ(walked, (std::vector<DL_EDIT_STATE>{EDIT_MODE, EDIT_UPPER_LIMIT, EDIT_LOWER_LIMIT, EDIT_CYCLE_TIME,
                                                EDIT_PIC, EDIT_SPEED_UP, EDIT_SPEED_DOWN, EDIT_PARK, EDIT_REEL}));
  s_DLMenuCtrl.eState = EDIT_MODE;
  Cursor(CURSOR_EAST);  // bottom track
  Walk();
  EXPECT_EQ(walked[1], EDIT_OFFSET);
  EXPECT_EQ(walked[3], EDIT_MAX_BOTTOM);
  // Save on the Save box, and up from it to the reel.
  Cursor(CURSOR_NORTH);
  EXPECT_EQ(s_DLMenuCtrl.eState, EDIT_REEL);
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_EAST);
  EXPECT_EQ(s_DLMenuCtrl.eState, TAB_SELECT);
  EXPECT_EQ(s_aDownrigger[0].u32Mode, static_cast<U32>(DL_MODE_BOTTOM_TRACK));
}

TEST_F(DownriggerSetup, UpAndDownMoveTheSelectedUnitUntilASecondPassesWithoutAKey) {
  // With the clock held, the timer still shows its full 1000 when it is read. The time-out is then
  // brought about by calling its function.
  L_CLOCK_vHold();
  Present(2);
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  // A parked unit is not moved.
  Cursor(CURSOR_NORTH);
  EXPECT_EQ(Click(), 'b');
  EXPECT_EQ(s_DLMenuCtrl.eState, NO_STATE);
  s_aDownrigger[0].bDownriggerActive = TRUE;
  // Held down on a manual unit: 1 ft for nine events, then 5.
  for (U32 count = 1; count <= 10; ++count) Cursor(CURSOR_SOUTH, count);
  EXPECT_EQ(Click(), 'g') << "one click for the press";
  EXPECT_EQ(s_DLMenuCtrl.eState, CTRL_DOWNRIGGER);
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fManualDepth, 40 + 9 + 5);
  ASSERT_NE(s_pTimeoutTimer, nullptr);
  EXPECT_EQ(L_TIMER_GetRemaining(s_pTimeoutTimer), 1000);
  EXPECT_EQ(s_aDownrigger[0].u32ManualDepth, 40u * 4) << "the unit is told when control ends";
  T_DOWNRIGGER_vControlTimeout();
  EXPECT_EQ(s_DLMenuCtrl.eState, NO_STATE);
  EXPECT_EQ(s_aDownrigger[0].u32ManualDepth, 54u * 4);
  EXPECT_TRUE(s_aDownrigger[0].bConfigChanged);
  // A cycling unit moves its band as one; moving the selection ends control.
  s_aDownrigger[0].u32Mode = DL_MODE_CYCLE;
  s_aDownrigger[0].u32CurrentDepthFtX4 = 30 * 4;
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  Cursor(CURSOR_NORTH);
  EXPECT_EQ(Click(), 'g');
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fUpperLimit, 9);
  EXPECT_FLOAT_EQ(s_aMenuTabs[1].fLowerLimit, 49);
  EXPECT_EQ(static_cast<S16>(s_aDownrigger[0].s16CycleOffset), 20 * 4);
  // Selecting unit 2 ends control of unit 1 without waiting for the time-out: its limit is stored
  // as 9 * 4 = 36 and the timer is gone.
  Cursor(CURSOR_EAST);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_DLMenuCtrl.eState, NO_STATE);
  EXPECT_EQ(s_u8ActiveDownrigger, 1);
  EXPECT_EQ(s_aDownrigger[0].u32UpperLimit, 9u * 4);
  EXPECT_EQ(s_pTimeoutTimer, nullptr);
  L_CLOCK_vRun();
}

// The screen over a plain background: the link grid being edited, a cycling
// link's rows, the table of every unit, and the "Save Changes?" box.
TEST_F(DownriggerSetup, ThePictures) {
  // The palette has to be in place before a Surface takes its background from entry 128.
  COLOR_vSetStandardPalette();
  Present(6, {0x27, 0x18, 0, 0});
  const U32 modes[6] = {DL_MODE_MANUAL, DL_MODE_CYCLE, DL_MODE_CYCLE, DL_MODE_BOTTOM_TRACK, DL_MODE_MANUAL, 0};
  for (int i = 0; i < 6; ++i) {
    s_aDownrigger[i].u32Mode = modes[i];
    s_aDownrigger[i].u32ParkDepth = 10 * 4;
    s_aDownrigger[i].u32Offset = 15 * 4;
    s_aDownrigger[i].u32Wave = 5 * 4;
    s_aDownrigger[i].u32MaxBottom = 250 * 4;
  }
  T_DOWNRIGGER_vEditDownriggerSetup();
  const auto Shot = [](const char *name) {
    Surface s(800, 480, gCOLOR_pcolColorTable[128]);
    T_DOWNRIGGER_vDrawEditDownrigger(&s.bm, nullptr);
    CheckScreen(s.bm, "accessory", name);
  };
  Cursor(CURSOR_WEST);   // Links
  Cursor(CURSOR_SOUTH);  // Link A
  Cursor(CURSOR_EAST);   // unit 1
  Cursor(CURSOR_EAST);   // unit 2, in the link
  Shot("downrigger_setup_links");
  // The first exit goes from the grid to the link's row, the second to the tab row. From Links,
  // right then leads to "1" and on to "23".
  Key(KEY_BIT_EXIT);
  Key(KEY_BIT_EXIT);
  Cursor(CURSOR_EAST);
  Cursor(CURSOR_EAST);   // "23"
  Cursor(CURSOR_SOUTH);  // Mode
  Cursor(CURSOR_SOUTH);  // Upper Limit
  Cursor(CURSOR_SOUTH);  // Lower Limit
  // This edit stays unsaved, which is what makes the exit key below open the box.
  Cursor(CURSOR_EAST);   // 51
  Shot("downrigger_setup_cycle");
  Key(KEY_BIT_EXIT);
  Shot("downrigger_setup_confirm");
  Cursor(CURSOR_WEST);   // No
  // Left goes from "23" to "1" and Links, then wraps round to All, the last tab.
  for (int i = 0; i < 3; ++i) Cursor(CURSOR_WEST);  // "1", Links, All
  Shot("downrigger_setup_all");
}

}  // namespace
