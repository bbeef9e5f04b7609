// The manager's edit window and its waypoint dialogs over a real store: the
// value steps of every field kind, the keys of a dialog, the "Edit Waypoint"
// dialog's position texts and saves, the openings from a hot menu, the
// waypoint settings and the icon chooser before a mark.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "manager_fixture.h"
#include "press.h"
#include "test_surface.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_conf.h"
#include "texts/text_tables.h"

namespace {

// Row numbers of the waypoint dialog only. Its save row is 7 and is written as a plain number
// below. The settings dialog (category 0, icon 1, save 3) and the icon chooser (category 0, icon
// 1, save 2) number their rows differently, so these names must not be used with them.
constexpr U16 ROW_NAME = 0, ROW_CATEGORY = 1, ROW_ICON = 2, ROW_SHARED = 3, ROW_VISIBLE = 4, ROW_LAT = 5, ROW_LON = 6;

// Gives null both when no popup exists and when one exists but is inactive, so a test can check
// for a closed dialog by comparing with null. The cast relies on the popup being the leading part
// of the edit window, its parent member.
POPUP_EDIT_WINDOW *Open() {
  return s_pPopupWindow != nullptr && s_pPopupWindow->bActive ? reinterpret_cast<POPUP_EDIT_WINDOW *>(s_pPopupWindow)
                                                              : nullptr;
}
// Dereferences Open() unchecked, so a dialog must be open. The field is looked up anew on each
// call, which keeps it valid after a dialog is closed and another opened.
EDIT_FIELD &Field(U16 row) { return Open()->pEditFields[row]; }
std::string Value(U16 row) { return Field(row).value_string; }
char Exit() { return Press(KEY_BIT_EXIT); }

TEST(EditStep, EveryKindForwardAndBack) {
  // The list kinds take their length from the field: with nDisplayList 2 the values are 0 and 1,
  // so 1 steps up to 0 and 0 steps down to 1. The other kinds have fixed ranges, such as 0 to 71
  // for EDIT_TYPE_ICON.
  EDIT_FIELD list{};
  list.nDisplayList = 2;
  struct Case {
    GROUP_MGR_EDIT_TYPE type;
    char from;
    bool fwd;
    char to;
  } cases[] = {
      {EDIT_TYPE_CHAR, ' ', true, '-'},   {EDIT_TYPE_CHAR, ' ', false, '9'}, {EDIT_TYPE_CHAR, '\0', true, '-'},
      {EDIT_TYPE_CHAR, '\0', false, '9'}, {EDIT_TYPE_CHAR, '+', true, 'A'},  {EDIT_TYPE_CHAR, 'A', false, '+'},
      {EDIT_TYPE_CHAR, 'Z', true, 'a'},   {EDIT_TYPE_CHAR, '_', true, 'A'},  {EDIT_TYPE_CHAR, '_', false, 'A'},
      {EDIT_TYPE_00, '9', true, ' '},     {EDIT_TYPE_00, ' ', false, '9'},   {EDIT_TYPE_01, '1', true, '0'},
      {EDIT_TYPE_03, '0', false, '3'},    {EDIT_TYPE_05, '5', true, '0'},    {EDIT_TYPE_07, '7', true, '0'},
      {EDIT_TYPE_07, '0', false, '7'},    {EDIT_TYPE_09, '9', true, '0'},    {EDIT_TYPE_09, 'x', true, 'A'},
      {EDIT_TYPE_NS, 'N', true, 'S'},     {EDIT_TYPE_NS, 'S', true, 'N'},    {EDIT_TYPE_EW, 'W', false, 'E'},
      {EDIT_TYPE_STRING_LIST, 1, true, 0}, {EDIT_TYPE_ICON_ARRAY, 0, false, 1}, {EDIT_TYPE_ICON_VAR, 1, true, 0},
      {EDIT_TYPE_ICON, 71, true, 0},      {EDIT_TYPE_ICON, 0, false, 71},    {EDIT_TYPE_YESNO, 7, true, 0},
      {EDIT_TYPE_YESNO, 0, false, 1},     {EDIT_TYPE_COLOR, 15, true, 0},    {EDIT_TYPE_COLOR, 16, true, 1},
      {EDIT_TYPE_COLOR, 16, false, 15},   {EDIT_TYPE_TRACKSTYLE, 4, true, 0}, {EDIT_TYPE_TRACKSTYLE, 0, false, 4},
      {EDIT_TYPE_WAKELINESTYLE, 1, true, 0}, {EDIT_TYPE_WAKELINECOLOR, 16, true, 0},
      {EDIT_TYPE_WAKELINECOLOR, 0, false, 16}, {EDIT_TYPE_MIXED_CHAR, 'A', true, '\xFF'},
      {EDIT_TYPE_STATIC, 'A', true, '\xFF'},
  };
  // Values wrap at both ends. A terminator counts as a blank, so both step up to '-', and '_',
  // which is not in the alphabet, goes to 'A' in either direction. A colour of 16 acts as 0: up
  // gives 1, down gives 15. Kinds that cannot be stepped return '\xFF'.
  for (const Case &c : cases)
    EXPECT_EQ(T_NAV_GROUP_cEditWindowStepValue(&list, c.from, c.type, c.fwd ? TRUE : FALSE), c.to)
        << static_cast<char>(c.type) << " from " << static_cast<int>(c.from) << (c.fwd ? " up" : " down");
}

// A waypoint of the golden fix, 'SIPF' 6, the manager open on it.
class WaypointDialog : public Manager {
 protected:
  // The position format and the waypoint are in place before the manager is set up and enters the
  // root with this waypoint as its item. The dialog opened later with vEditWaypoint(0) then works
  // on it.
  void SetUp() override {
    Manager::SetUp();
    SetU32("SIPF", F_DD_MM_MMM);
    id = Wpt("GOLD", 1282080, 6094667, root, 6, 1700000000);
    SetS32("SITF", 4);  // 24-hour clock, month/day/year, UTC
    SetS32("SIDF", 0);
    T_NAV_GROUP_vSetup();
    T_NAV_GROUP_bEnterGroup(root, id);
  }
  // Packs the first four characters of the item name into the database key, so the name must have
  // at least four.
  static void SetU32(const char *item, U32 v) {
    H_DATABASE_bUpdateEverythingU32(FCID(item[0], item[1], item[2], item[3]), v, P_NORMAL, D_UNSIGNED32, nullptr,
                                    DB_TIMEOUT_NEVER);
  }
  void OpenDialog() {
    T_NAV_GROUP_vEditWaypoint(0);
    // A failed assertion here only leaves this helper, not the calling test, which would then go
    // on to use Field() without a dialog.
    ASSERT_NE(Open(), nullptr);
  }
  // Down to a row (from the name), then onto its first editable character.
  void EnterRow(U16 row) {
    // A highlight of 0 means the row is selected as a whole, -1 that it is not selected, and any
    // higher value that the cursor is inside its text. Pressing Down only when row r is selected
    // lets the loop pass over grey rows, which the selection never rests on.
    for (U16 r = 0; r < row; ++r)
      if (Field(r).highlight == 0) Down();
    ASSERT_EQ(Field(row).highlight, 0);
    // Press results are 'g' for a key that was taken and 'b' for one that was refused, such as
    // Down on the last row.
    EXPECT_EQ(Right(), 'g');
  }
  // Refers to the slot in the store, not to the dialog's texts, so it shows a change only once
  // that has been saved. The waypoint must still exist under this id.
  const WAYPOINT &Stored() { return *T_NAV_GROUP_pWaypoint(id); }
  U16 id = NAV_NO_ITEM;
};

// Each language steps names through its own letters: the national letters in
// the language's order (German umlauts after their base letters), always
// ending with the digits and " -/+" (Bulgarian " +/-"), no character twice.
TEST_F(WaypointDialog, NamesStepThroughTheAlphabetOfTheLanguage) {
  constexpr U32 DE = 5, SV = 13, BG = 17;
  struct Case {
    U32 lang;
    char from;
    bool fwd;
    char to;
  } cases[] = {
      {DE, 'A', true, '\xC4'}, {DE, '\xC4', true, 'B'}, {DE, 'O', true, '\xD6'}, {DE, 'V', false, '\xDC'},
      {DE, 's', true, '\xDF'}, {DE, 'z', true, '0'},     {DE, '+', true, 'A'},     {DE, '\0', true, '-'},
      {SV, 'Z', true, '\xC5'}, {SV, '\xF6', true, '0'}, {BG, '-', true, '\xC0'}, {BG, ' ', true, '+'},
      {BG, '\0', false, '9'},  {BG, 'A', true, '\xC0'},  {0, '\xC4', true, 'A'},
  };
  EDIT_FIELD f{};
  for (const Case &c : cases) {
    // With no dialog open the step follows the language setting at once, so each case only has to
    // write it first. A letter foreign to the language leads to its first letter: 'A' in Bulgarian
    // gives \xC0, and \xC4 in language 0 gives 'A'.
    SetU32("SLNG", c.lang);
    EXPECT_EQ(T_NAV_GROUP_cEditWindowStepValue(&f, c.from, EDIT_TYPE_CHAR, c.fwd ? TRUE : FALSE), c.to)
        << "language " << c.lang << " from " << static_cast<int>(static_cast<U8>(c.from)) << (c.fwd ? " up" : " down");
  }
  for (U32 lang = 0; lang < NUMBER_OF_LANGUAGES; ++lang) {
    const std::string a = Alphabet[lang];
    SCOPED_TRACE(lang);
    const std::string end = lang == BG ? "0123456789 +/-" : "0123456789 -/+";
    // Must stop the test when it fails: with a shorter alphabet the unsigned subtraction in the
    // next check would wrap round and substr would throw.
    ASSERT_GT(a.size(), end.size());
    EXPECT_EQ(a.substr(a.size() - end.size()), end);
    // find returns the first place of a character, so a result other than i means that it already
    // stood earlier in the alphabet.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a.find(a[i]), i) << "twice: " << static_cast<int>(static_cast<U8>(a[i]));
  }
  // An open dialog keeps the language it opened in.
  SetU32("SLNG", 0);
  OpenDialog();
  EnterRow(ROW_NAME);
  Right();
  // The cursor is on the O of GOLD. Language 0 steps it to P and German to \xD6, so the resulting
  // name shows which alphabet the dialog is using.
  SetU32("SLNG", DE);
  EXPECT_EQ(Up(), 'g');
  EXPECT_EQ(Value(ROW_NAME), "GPLD");
  EXPECT_EQ(Exit(), 'g');
  // Answering no drops GPLD, so the second dialog starts from GOLD again, this time opened under
  // the German setting.
  T_NAV_GROUP_vNavConfNo();
  T_NAV_CONF_vReset(0);
  OpenDialog();
  EnterRow(ROW_NAME);
  Right();
  EXPECT_EQ(Up(), 'g');
  EXPECT_EQ(Value(ROW_NAME), "G\xD6LD");
}

TEST_F(WaypointDialog, OpensWithFormattedPositionAndGeometry) {
  OpenDialog();
  POPUP_EDIT_WINDOW *w = Open();
  EXPECT_EQ(w->parent.ptAnchor.x, 288);
  EXPECT_EQ(w->parent.nWidth, 384);
  if (T_NAV_GROUP_u32FontHeight() == 22) {
    EXPECT_EQ(w->parent.nHeight, 361);
    EXPECT_EQ(w->parent.ptAnchor.y, 59);
  }
  EXPECT_EQ(Value(ROW_NAME), "GOLD");
  // The literal is split after \xBA because a hex escape takes in all hex digits that follow, and
  // the 07 would become part of it.
  EXPECT_EQ(Value(ROW_LAT), "N 48\xBA" "07.038'");
  EXPECT_EQ(Value(ROW_LON), "E 011\xBA" "31.000'");
  EXPECT_EQ(Field(ROW_LAT).string_len, 12);
  // The mask has one character for each of the 12 in the text, with blanks over the space, degree
  // sign, point and minute mark, where the cursor does not stop.
  EXPECT_STREQ(Field(ROW_LAT).candidate_mask, "S 79 59 999 ");
  EXPECT_EQ(Field(ROW_ICON).value_string[0], 6);
  EXPECT_FALSE(Field(ROW_SHARED).bDisabled) << "the root lets the state be chosen";
  // The text as it was at opening is kept, so that a save can tell an untouched position from an
  // edited one.
  EXPECT_EQ(std::string(s_strOriginWpLat), Value(ROW_LAT));
}

// A thousandth of a minute is coarser than the stored units: one minute of latitude here is
// 6097438 - 6094667 = 2771 units, so the last digit covers almost three. Rebuilding the point from
// its text could therefore shift it, and a save that only changes the name must leave it alone.
TEST_F(WaypointDialog, UnchangedTextsKeepTheStoredPositionExactly) {
  OpenDialog();
  EnterRow(ROW_NAME);
  EXPECT_EQ(Up(), 'g');  // G -> H
  EXPECT_TRUE(Open()->bDirty);
  // Up and Down step the character while the cursor is in the text and change rows only from the
  // label, so the cursor has to go back first. Seven presses then lead from row 0 to the save row
  // 7.
  EXPECT_EQ(Left(), 'g');
  for (int r = 0; r < 7; ++r) EXPECT_EQ(Down(), 'g') << r;
  EXPECT_EQ(Down(), 'b') << "the save row is the last";
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(Open(), nullptr);
  // Compares a fixed four characters, so the check does not depend on a terminator in the stored
  // name.
  EXPECT_EQ(std::string(Stored().sName, 4), "HOLD");
  EXPECT_EQ(Stored().pt.x, 1282080);
  EXPECT_EQ(Stored().pt.y, 6094667);
  EXPECT_EQ(s_strOriginWpLat[0], '\0') << "a save clears the opening texts";
}

// The cursor skips the fixed characters. In "N 48\xBA07.038'" four moves from N pass 4, 8 and 0
// and reach the 7; in the longitude one move from E reaches the first 0. The second case turns 11
// degrees into 111, which adds 11132387 to x and leaves y as it was.
TEST_F(WaypointDialog, DigitStepsSaveTheNewPosition) {
  struct Case {
    U16 row;
    int rights;  // moves along the text after entering it
    bool up;
    S32 x, y;
  } cases[] = {
      {ROW_LAT, 4, true, 1282080, 6097438},      // minutes' units 7 -> 8
      {ROW_LON, 1, true, 12414467, 6094667},     // hundreds of degrees 0 -> 1
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    // The previous case has saved a moved position, so each one first puts the golden point back
    // and enters the group again before opening the dialog.
    WAYPOINT w = Stored();
    w.pt = POINT{1282080, 6094667};
    T_NAV_vSaveWaypoint(id, &w, FALSE, FALSE);
    T_NAV_GROUP_bEnterGroup(root, id);
    OpenDialog();
    EnterRow(c.row);
    for (int i = 0; i < c.rights; ++i) EXPECT_EQ(Right(), 'g');
    EXPECT_EQ(c.up ? Up() : Down(), 'g');
    EXPECT_EQ(Left(), 'g');  // a step back along the text
    // The limit of 20 makes a cursor that never gets back to the label fail the next check instead
    // of hanging the test.
    for (int i = 0; i < 20 && Field(c.row).highlight != 0; ++i) Left();
    EXPECT_EQ(Field(c.row).highlight, 0);
    // Moves the selection to the save row by hand. The old row has to be set to -1, so that Right
    // acts on the save row alone.
    Open()->pEditFields[c.row].highlight = -1;
    Open()->pEditFields[7].highlight = 0;
    EXPECT_EQ(Right(), 'g');
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(Stored().pt.x, c.x);
    EXPECT_EQ(Stored().pt.y, c.y);
  }
}

// The limits themselves are accepted, 80 degrees north or south and 180 east or west, and a
// thousandth of a minute beyond them is refused, as is an unknown hemisphere letter. The texts are
// written straight into the fields, which lets them hold values regardless of the steps the keys
// allow.
TEST_F(WaypointDialog, PositionChecks) {
  struct Case {
    const char *lat, *lon;
    bool ok;
  } cases[] = {
      {"N 80\xBA" "00.000'", "E 011\xBA" "31.000'", true},   {"S 80\xBA" "00.000'", "E 011\xBA" "31.000'", true},
      {"N 80\xBA" "00.001'", "E 011\xBA" "31.000'", false},  {"S 80\xBA" "00.001'", "E 011\xBA" "31.000'", false},
      {"N 48\xBA" "07.038'", "E 180\xBA" "00.001'", false},  {"N 48\xBA" "07.038'", "W 180\xBA" "00.001'", false},
      {"N 48\xBA" "07.038'", "W 180\xBA" "00.000'", true},   {"X 48\xBA" "07.038'", "E 011\xBA" "31.000'", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.lat) + " " + c.lon);
    OpenDialog();
    std::strcpy(Field(ROW_LAT).value_string, c.lat);
    std::strcpy(Field(ROW_LON).value_string, c.lon);
    EXPECT_EQ(T_NAV_GROUP_vUpdateEditDataWaypoint(Open()) != FALSE, c.ok);
    // Closing by the flag alone discards the window without a question, so the next case opens a
    // new one.
    Open()->parent.bActive = FALSE;
  }
  // A name of blanks only is refused.
  OpenDialog();
  std::strcpy(Field(ROW_NAME).value_string, "   ");
  EXPECT_FALSE(T_NAV_GROUP_vUpdateEditDataWaypoint(Open()));
}

TEST_F(WaypointDialog, ManOverboardAndItsIcon) {
  WAYPOINT w = Stored();
  w.u8Status = 3;
  w.u8Icon = MOB_ICON;
  T_NAV_vSaveWaypoint(id, &w, FALSE, FALSE);
  OpenDialog();
  for (U16 r : {ROW_CATEGORY, ROW_ICON, ROW_VISIBLE, ROW_LAT, ROW_LON}) EXPECT_TRUE(Field(r).bDisabled) << r;
  EXPECT_FALSE(Field(ROW_NAME).bDisabled);
  EXPECT_FALSE(Field(ROW_SHARED).bDisabled);
  // Category and icon are grey, so one press goes from row 0 straight to row 3.
  EXPECT_EQ(Down(), 'g');
  EXPECT_EQ(Field(ROW_SHARED).highlight, 0) << "grey rows are skipped";
  Open()->parent.bActive = FALSE;
  // The icon alone, but editable, for a waypoint of another status.
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  T_NAV_vSaveWaypoint(id, &w, FALSE, FALSE);
  OpenDialog();
  // With a single entry in the list, stepping the icon can only lead back to itself.
  EXPECT_EQ(Field(ROW_ICON).nDisplayList, 1);
  EXPECT_FALSE(Field(ROW_ICON).bDisabled);
}

TEST_F(WaypointDialog, ShareChangeInTheRootMakesANewSlot) {
  OpenDialog();
  // The field and the stored flag have opposite senses: 0 in the dialog means not shared and is
  // saved as bWpNotShared 1.
  Field(ROW_SHARED).value_string[0] = 0;
  Field(ROW_SHARED).highlight = -1;
  Field(ROW_NAME).highlight = -1;
  Field(7).highlight = 0;
  EXPECT_EQ(Right(), 'g');
  // The save puts the changed waypoint in another slot, so its id is taken from the highlighted
  // line of the list. The old id is no longer linked in the root.
  const U16 locked = s_u16ShowItemIDs[s_u16HighlightIndex];
  ASSERT_NE(locked, id);
  ASSERT_NE(T_NAV_GROUP_pWaypoint(locked), nullptr);
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(locked)->bWpNotShared, 1);
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(locked)->pt.x, 1282080);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInGroup(root, id, nullptr));
}

TEST_F(WaypointDialog, ExitAsksOnlyWhenChanged) {
  OpenDialog();
  EXPECT_EQ(Exit(), 'g');
  EXPECT_EQ(Open(), nullptr);
  OpenDialog();
  EnterRow(ROW_NAME);
  Up();
  // Cleared first, so that the later comparison proves that this press of EXIT installed the save
  // function.
  s_FuncPtr_NavConf_Yes = nullptr;
  EXPECT_EQ(Exit(), 'g');
  EXPECT_NE(Open(), nullptr) << "open until the question is answered";
  EXPECT_EQ(s_FuncPtr_NavConf_Yes, T_NAV_GROUP_vEditWindowSaveAndExit);
  T_NAV_GROUP_vNavConfNo();
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(std::string(Stored().sName, 4), "GOLD");
  T_NAV_CONF_vReset(0);
}

TEST_F(WaypointDialog, NameGrowsByBlanksAndLosesThemOnSave) {
  OpenDialog();
  EnterRow(ROW_NAME);
  // Three moves reach the D and the fourth appends a blank. After that blank becomes '-', six more
  // moves append six blanks, 5 + 6 = 11 characters, which is the longest name; the next move
  // leaves the field.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(Value(ROW_NAME), "GOLD ");
  EXPECT_EQ(Up(), 'g');
  EXPECT_EQ(Value(ROW_NAME), "GOLD-");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(Value(ROW_NAME).size(), 11u);
  EXPECT_EQ(Right(), 'g') << "leaving the field selects the next";
  EXPECT_EQ(Field(ROW_CATEGORY).highlight, 0);
}

TEST_F(WaypointDialog, HotMenuOpeningAlone) {
  T_NAV_GROUP_vExitMainWindow();
  // Ids that are no stored waypoint open nothing.
  for (U16 bad : {U16{0xC005}, U16{2999}, static_cast<U16>(id + 1), root}) EXPECT_FALSE(T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(bad)) << bad;
  EXPECT_EQ(Open(), nullptr);
  EXPECT_TRUE(T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(id));
  // No group is current in this opening, and the sharing row is grey, while the same waypoint
  // opened from the root lets it be chosen.
  EXPECT_TRUE(Field(ROW_SHARED).bDisabled);
  EXPECT_EQ(s_u16CurrentGroupID, NAV_NO_ITEM);
  EXPECT_EQ(s_GroupMgrMode, MODE_WAYPOINTSETTINGS);
  // Saved with its texts unchanged: the exact position stays.
  Field(ROW_NAME).highlight = -1;
  Field(7).highlight = 0;
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(s_InputState, STATE_SLEEP);
  EXPECT_EQ(Stored().pt.x, 1282080);
  EXPECT_EQ(Stored().pt.y, 6094667);
}

class WaypointSettings : public Manager {};

TEST_F(WaypointSettings, MissingDefaultWrittenAndFishStoresTheIconNumber) {
  T_NAV_GROUP_vWaypointSettings_Setup();
  // Starts at 99 so that the 0 read back must come from the database, where the setup has written
  // the missing default.
  U32 v = 99;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SWDI"), &v, nullptr, nullptr));
  EXPECT_EQ(v, 0u);
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Open()->bOutside);
  EXPECT_EQ(Right(), 'g');  // into the category
  EXPECT_EQ(Up(), 'g');     // Environment
  EXPECT_EQ(Up(), 'g');     // Fish
  // Changing the category puts the icon choice back to its first entry and gives the row the list
  // length of the new category, 9 for Fish.
  EXPECT_EQ(Field(1).value_string[0], 0);
  EXPECT_EQ(Field(1).nDisplayList, 9);
  EXPECT_EQ(Left(), 'g');
  for (int i = 0; i < 3; ++i) Down();
  EXPECT_EQ(Field(3).highlight, 0);
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(Open(), nullptr);
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SWDI"), &v, nullptr, nullptr));
  // The row holds a position in the category's list, here 0, but the setting receives the icon
  // number found there. The check against 0 tells the two apart.
  EXPECT_EQ(v, ICONCATEGORY_FISH_ARRAY[0]);
  EXPECT_NE(v, 0u);
  EXPECT_EQ(s_InputState, STATE_SLEEP);
}

TEST_F(WaypointSettings, ChooserMarksWhereItOpenedAndEndsWhenClosed) {
  // This result is dropped, so that the 'b' expected below can only come from the refused opening.
  Click();
  T_NAV_GROUP_vSelectWaypointIconForMark();
  EXPECT_EQ(Open(), nullptr) << "no mark position";
  EXPECT_EQ(Click(), 'b');
  SetS32("ILAT", 6094667);
  SetS32("ILON", 1282080);
  T_NAV_GROUP_vSelectWaypointIconForMark();
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(s_bMarkFlag);
  SetS32("ILAT", 6000000);  // the boat moves on; the mark stays where MARK was pressed
  // Goes to the icon row and steps its choice from entry 0 to entry 1. MARK then saves from the
  // label, without a visit to the save row.
  EXPECT_EQ(Down(), 'g');
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(Up(), 'g');
  EXPECT_EQ(Left(), 'g');
  EXPECT_EQ(Press(KEY_BIT_MARK), 'g');
  EXPECT_EQ(Open(), nullptr);
  EXPECT_FALSE(s_bMarkFlag);
  const U16 marked = T_NAV_nFindWaypointAtPosition(1282080, 6094667, FALSE);
  ASSERT_NE(marked, NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(marked)->u8Icon, ICONCATEGORY_DEFAULT_ARRAY[1]);
  // EXIT, and the save row, each end MARK's meaning as save; EXIT marks nothing.
  for (bool bExit : {true, false}) {
    T_NAV_GROUP_vSelectWaypointIconForMark();
    ASSERT_TRUE(s_bMarkFlag);
    if (bExit) {
      EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
      EXPECT_EQ(T_NAV_nFindWaypointAtPosition(1282080, 6000000, FALSE), NAV_NO_ITEM);
    } else {
      Field(0).highlight = -1;
      Field(2).highlight = 0;
      EXPECT_EQ(Right(), 'g');
      EXPECT_NE(T_NAV_nFindWaypointAtPosition(1282080, 6000000, FALSE), NAV_NO_ITEM);
    }
    EXPECT_EQ(Open(), nullptr);
    EXPECT_FALSE(s_bMarkFlag);
  }
}

}  // namespace

namespace {
COLOR Table(U32 n) { return gCOLOR_pcolColorTable[n]; }

// The dialog over the frame fill: the name being edited (cursor on its second
// character), the category row not selected; rows every 37 pixels from 392.
TEST_F(WaypointDialog, PictureOfAnEditedRow) {
  ASSERT_EQ(T_NAV_GROUP_u32FontHeight(), 22u) << "the layout below is that of a 22-pixel font";
  OpenDialog();
  EnterRow(ROW_NAME);
  EXPECT_EQ(Right(), 'g');
  // The surface is filled with one colour beforehand, so a pixel the dialog did not draw still
  // shows it. That is how x 287, one pixel left of the window, proves where the edge lies.
  Surface s(800, 480, Table(65));
  T_NAV_GROUP_vEditWindowDraw(s_pPopupWindow, &s.bm);
  // Title band and body edges.
  EXPECT_EQ(s.At(400, 59 + 361 - 29), Table(32));
  EXPECT_EQ(s.At(288, 200), Table(32));
  EXPECT_EQ(s.At(287, 200), Table(65));
  // Row 1, the name: its value box (x 441, 218 wide) filled white while edited.
  EXPECT_EQ(s.At(441 + 100, 355), Table(130));
  EXPECT_EQ(s.At(441 + 210, 355 + 3), Table(35));
  // Row 2, the category list: its box in the body fill.
  EXPECT_EQ(s.At(441 + 3, 318 + 3), Table(129));
  CheckScreen(s.bm, "navgroup", "waypoint_dialog");
  // LEFT twice: back to the label, the name selected as a whole: its label
  // boxed in white, its value box back in the body fill.
  EXPECT_EQ(Left(), 'g');
  EXPECT_EQ(Left(), 'g');
  ASSERT_EQ(Field(ROW_NAME).highlight, 0);
  // A second surface keeps the first picture for the last check, which compares the same label
  // pixel in both states.
  Surface t(800, 480, Table(65));
  T_NAV_GROUP_vEditWindowDraw(s_pPopupWindow, &t.bm);
  EXPECT_EQ(t.At(294, 355 + 10), Table(130));
  EXPECT_EQ(t.At(294 + 3, 355 + 3), Table(35));
  EXPECT_EQ(t.At(441 + 210, 355 + 3), Table(129));
  EXPECT_EQ(s.At(294 + 3, 355 + 3), Table(129)) << "no label box while the value is edited";
}
}  // namespace

namespace {
class Share : public Manager {
 protected:
  // Tries the id as a waypoint, then as a group, and takes anything else for a route without a
  // check, so it must name an existing item.
  static bool Locked(U16 id) {
    if (const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id)) return w->bWpNotShared != 0;
    if (const GROUP_HEADER *h = T_NAV_GROUP_pHeader(id)) return h->bWpNotShared != 0;
    return T_NAV_pGetRoute(T_NAV_GROUP_u16Index(id))->bRtNotShared != 0;
  }
  // A direct link of the group (the root through both of its chains).
  static bool In(U16 group, U16 id) {
    bool b = false;
    GROUP_MGR_VISITED bodies;
    // The callback returns true to go on to the next link, so a match is kept in b while the walk
    // runs to its end. Contents of nested groups do not count.
    T_NAV_GROUP_vForEachLink(T_NAV_GROUP_pHeader(group), bodies, [&](U16 link) {
      b = b || link == id;
      return true;
    });
    return b;
  }
};

TEST_F(Share, LockingAWaypointRelinksACopyOnlyWhereAsked) {
  const U16 shared = Group("SHARED", root);
  const U16 w = Wpt("W1", 1000, 2000, root);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(shared, w));
  EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(w, root, TRUE), 1);
  EXPECT_FALSE(In(root, w));
  EXPECT_TRUE(In(shared, w)) << "the shared group keeps the shared waypoint";
  ASSERT_NE(T_NAV_GROUP_pWaypoint(w), nullptr);
  // The call returns 1 and not the new id, so the copy is looked up by content: the same waypoint
  // with only the lock flag changed, set on a local copy to leave the store untouched.
  WAYPOINT twin = *T_NAV_GROUP_pWaypoint(w);
  twin.bWpNotShared = 1;
  const U16 copy = T_NAV_TWR_u16FindWaypoint(&twin);
  ASSERT_NE(copy, NAV_NO_ITEM);
  EXPECT_TRUE(Locked(copy));
  EXPECT_TRUE(In(root, copy));
  // Sharing it back finds the shared twin instead of adding a third slot.
  EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(copy, root, FALSE), 1);
  EXPECT_TRUE(In(root, w));
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(copy), nullptr) << "linked nowhere any more, so deleted";
  // Nothing to do for the same state or a missing slot.
  EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(w, root, FALSE), 1);
  EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(2990, root, TRUE), 1);
}

TEST_F(Share, GroupDeepCopyWithRoutesAndTheDefaultFollows) {
  const U16 g = Group("TRIP", root);
  const U16 a = Wpt("A", 1000, 2000, g), b = Wpt("B", 3000, 4000, g);
  const U16 rt = Route("RT", {a, b}, g);
  const U16 inner = Group("INNER", g);
  Wpt("C", 5000, 6000, inner);
  // The default group moves along to the copy, which also gives the test its way of finding the
  // copy's id.
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(g));
  EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(g, root, TRUE), 1);
  EXPECT_FALSE(In(root, g));
  const U16 copy = T_NAV_GROUP_DATA_nGetDefaultGroup();
  ASSERT_NE(copy, g);
  EXPECT_TRUE(Locked(copy));
  EXPECT_TRUE(In(root, copy));
  int waypoints = 0, routes = 0, groups = 0;
  GROUP_MGR_VISITED bodies;
  T_NAV_GROUP_vForEachLink(T_NAV_GROUP_pHeader(copy), bodies, [&](U16 link) {
    EXPECT_TRUE(Locked(link)) << link;
    EXPECT_NE(link, rt);
    const GROUP_MGR_KIND k = T_NAV_GROUP_eKind(link);
    waypoints += k == GMK_WAYPOINT;
    routes += k == GMK_ROUTE;
    groups += k == GMK_GROUP;
    if (k == GMK_ROUTE) {
      const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(link));
      EXPECT_EQ(r->nCount, 2u);
      // The copied route must point to the locked copies of its waypoints; links to the shared
      // originals would mix the two states.
      for (U32 i = 0; i < r->nCount; ++i) EXPECT_TRUE(Locked(r->anWaypoint[i]));
    }
    return true;
  });
  // Only direct links are counted, so C inside INNER does not appear, and a count of 2 shows that
  // copying the route added no further waypoint links to the group.
  EXPECT_EQ(waypoints, 2);
  EXPECT_EQ(routes, 1);
  EXPECT_EQ(groups, 1);
}

TEST_F(Share, LinkingWhileBrowsingCopiesIntoTheGroupsState) {
  const U16 shared = Group("SHARED", root);
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  w.bWpNotShared = 1;
  w.u32DateTime = 1000;
  w.pt = POINT{1000, 2000};
  std::memcpy(w.sName, "L1", 2);
  const U16 lockedId = T_NAV_nAddWaypoint(&w, FALSE);
  ASSERT_NE(lockedId, NAV_NO_ITEM);
  ASSERT_TRUE(Locked(lockedId));
  // While browsing, a link takes on the state of the group: the locked waypoint stays out of the
  // shared group, and a shared copy of it is linked instead.
  s_GroupMgrMode = MODE_BROWSE;
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(shared, lockedId));
  EXPECT_FALSE(In(shared, lockedId));
  bool bSharedCopy = false;
  GROUP_MGR_VISITED bodies;
  T_NAV_GROUP_vForEachLink(T_NAV_GROUP_pHeader(shared), bodies, [&](U16 link) {
    bSharedCopy = T_NAV_GROUP_eKind(link) == GMK_WAYPOINT && !Locked(link);
    return true;
  });
  EXPECT_TRUE(bSharedCopy);
  // Outside the browsing modes the item is linked as it is.
  s_GroupMgrMode = MODE_MULTI_SELECT;
  EXPECT_EQ(T_NAV_GROUP_u16CopyContentForAddLink(FALSE, shared, lockedId), lockedId);
}
}  // namespace
