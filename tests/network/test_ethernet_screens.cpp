// The network menus, the source setup screen and the unit-name editor, by key
// scripts: the "Network" tab's entries, the screen's tabs, status scrolling
// and choosing, the name editor with its question, and the pictures of each
// (tests/network/expected/).
#include "eth_screen_fixture.h"

using namespace ethscreen;

namespace {

// ---- Menus ----

TEST_F(EthScreen, TheNetworkTabComesWithItsThreeEntriesAndGoesWithThem) {
  T_ETHERNET_vRegisterNetworkMenus(TRUE);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"tab+", "item+354", "item+355", "item+505"}));
  T_ETHERNET_vRegisterNetworkMenus(FALSE);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"item-", "item-", "item-", "tab-"}));
  H_DATABASE_vDeleteEntry(FCID("TMNU"));
  T_ETHERNET_vRegisterNetworkMenus(FALSE);
  EXPECT_TRUE(Requests().empty()) << "nothing reaches a menu task that does not run";
}

// ---- The source setup screen ----

TEST_F(EthScreen, OnlyTheStatusTabAndItsEightLinesScrollSixAtATime) {
  T_ETHERNET_vNetworkSourceSetup();
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, TAB_SELECT);
  EXPECT_EQ(s_ethNetSetupCtrl.activeTab, ETH_STATUS_TAB);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys+FFEF", "keys+10", "layer+277"}));
  // A second opening while it is open changes nothing.
  T_ETHERNET_vNetworkSourceSetup();
  EXPECT_EQ(Click(), '-');
  struct STEP {
    U32 key;
    CURSOR_POSITION cursor;
    char click;
    U8 top;
  } steps[] = {
      {KEY_BIT_CURSOR, CURSOR_EAST, 'g', 0},  {KEY_BIT_CURSOR, CURSOR_WEST, 'g', 0},
      {KEY_BIT_CURSOR, CURSOR_NORTH, 'b', 0}, {KEY_BIT_CURSOR, CURSOR_SOUTH, 'g', 1},
      {KEY_BIT_CURSOR, CURSOR_SOUTH, 'g', 2}, {KEY_BIT_CURSOR, CURSOR_SOUTH, 'b', 2},
      {KEY_BIT_INFO, CURSOR_UP, 'b', 2},      {KEY_BIT_MENU, CURSOR_UP, 'b', 2},
      {KEY_BIT_CURSOR, CURSOR_NORTH, 'g', 1}, {KEY_BIT_CURSOR, CURSOR_NORTH, 'g', 0},
      {KEY_BIT_CURSOR, CURSOR_NORTH, 'b', 0},
  };
  for (const STEP &s : steps) {
    SCOPED_TRACE(std::to_string(s.key) + " " + std::to_string(s.cursor));
    Press(s.key, s.cursor);
    EXPECT_EQ(Click(), s.click);
    EXPECT_EQ(s_u8StatusTopItem, s.top);
    EXPECT_EQ(s_ethNetSetupCtrl.activeTab, ETH_STATUS_TAB);
  }
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, ETH_MENU_NONE);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys-FFFF", "layer-277"}));
}

TEST_F(EthScreen, TabsStepOverHiddenOnesAndSourcesAreHighlightedAndChosen) {
  Add("ALPHA", 1, 1, 0x1, SONAR_SOURCE_2D);
  Add("BRAVO", 1, 1, 0x2, SONAR_SOURCE_2D);
  Add("HERE", 0, 3, OWN, GPS_SOURCE);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, Item(0, "BRAVO"), FALSE));
  T_ETHERNET_vNetworkSourceSetup();
  Click();
  // Right from the status tab: 2D, then GPS (the tabs between are hidden), then status again.
  const S8 tabs[] = {0, 8, ETH_STATUS_TAB, 0};
  for (S8 t : tabs) {
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Click(), 'g');
    EXPECT_EQ(s_ethNetSetupCtrl.activeTab, t);
  }
  EXPECT_EQ(s_ethNetSetupCtrl.pActiveItem, Item(0, "ALPHA")) << "the head of the tab's list";
  Cursor(CURSOR_SOUTH);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, NET_SOURCE_SELECT);
  Cursor(CURSOR_SOUTH);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_ethNetSetupCtrl.pActiveItem, Item(0, "BRAVO"));
  Cursor(CURSOR_SOUTH);
  EXPECT_EQ(Click(), 'b') << "at the last source";
  Cursor(CURSOR_WEST);
  EXPECT_EQ(Click(), 'b');
  // Right on the chosen source gives it up; right on another chooses it.
  Cursor(CURSOR_EAST);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(List(0), "ALPHA BRAVO");
  Cursor(CURSOR_NORTH);
  Click();
  Press(KEY_BIT_INFO);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(List(0), "ALPHAs BRAVO");
  EXPECT_EQ(g_switches.back(), "network 0 1");
  // Exit goes back to the tab row with the first source highlighted; up at the first source too.
  Cursor(CURSOR_SOUTH);
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, TAB_SELECT);
  EXPECT_EQ(s_ethNetSetupCtrl.pActiveItem, Item(0, "ALPHA"));
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_NORTH);
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, TAB_SELECT);
}

TEST_F(EthScreen, CursorDownOnATabWithAnEmptyListIsRefused) {
  Add("TEMPO", 0, 0, 0x3, TEMP_SOURCE);
  T_ETHERNET_vNetworkSourceSetup();
  Cursor(CURSOR_EAST);
  ASSERT_EQ(s_ethNetSetupCtrl.activeTab, 4);
  // Every source of the list goes: the tab stays shown but its list is empty.
  T_ETHERNET_vRemoveAllNetSources();
  s_ethNetSetupCtrl.pActiveItem = nullptr;
  Click();
  Cursor(CURSOR_SOUTH);
  EXPECT_EQ(Click(), 'b');
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, TAB_SELECT);
}

TEST(EthernetText, TextsSplitAtTheSpaceNearestTheirMiddle) {
  const struct {
    const char *in, *first, *second;
  } cases[] = {
      {"ALPHA BRAVO", "ALPHA", "BRAVO"},
      {"ABCDEFGH", "ABCDEFGH", ""},
      {"AB", "AB", ""},
      {"A B", "A", "B"},
      {"Dual Beam Plus", "Dual Beam", "Plus"},
      {"ABCD EF", "ABCD", "EF"},
      {"Aux. Temperature", "Aux.", "Temperature"},
      {"", "", ""},
  };
  for (const auto &c : cases) {
    char first[21] = {}, second[21] = {};
    T_ETHERNET_vBreakASCIIStringInTwo(c.in, first, second);
    EXPECT_STREQ(first, c.first) << c.in;
    EXPECT_STREQ(second, c.second) << c.in;
  }
}

// The screen with each kind of table.
TEST_F(EthScreen, TheSourceScreenOnScreen) {
  Add("ALPHA", 1, 1, 0x1, SONAR_SOURCE_2D, 13);
  Add("BRAVO BOAT", 9, 1, 0x2, SONAR_SOURCE_2D, 7);
  Add("HERE", 1, 1, OWN, SONAR_SOURCE_2D, 12);
  Add("HERE", 0, 3, OWN, GPS_SOURCE, 12);
  Add("CHARLIE", 0, 2, 0x4, GPS_SOURCE, 37);
  Add("DECK", 1, 0, 0x5, TEMP_SOURCE, 41);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, Item(0, "BRAVO BOAT"), FALSE));
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(8, Item(8, "HERE"), FALSE));
  ASSERT_TRUE(T_ETHERNET_bToggleNetSource(4, Item(4, "DECK")));
  T_ETHERNET_vDeleteNetSource(0x1, 1, SONAR_SOURCE_2D);  // ALPHA is gone: grayed
  T_ETHERNET_vNetworkSourceSetup();
  Surface s(800, 480, 0x2945);
  T_ETHERNET_vDrawNetSourceMenu(&s.bm, nullptr);
  CheckScreen(s.bm, "network", "source_status");

  Cursor(CURSOR_EAST);
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_SOUTH);
  ASSERT_EQ(s_ethNetSetupCtrl.pActiveItem, Item(0, "BRAVO BOAT"));
  s.Fill(0x2945);
  T_ETHERNET_vDrawNetSourceMenu(&s.bm, nullptr);
  CheckScreen(s.bm, "network", "source_sonar");

  Press(KEY_BIT_EXIT);
  Cursor(CURSOR_EAST);
  ASSERT_EQ(s_ethNetSetupCtrl.activeTab, 4);
  s.Fill(0x2945);
  T_ETHERNET_vDrawNetSourceMenu(&s.bm, nullptr);
  CheckScreen(s.bm, "network", "source_temperature");

  Cursor(CURSOR_EAST);
  ASSERT_EQ(s_ethNetSetupCtrl.activeTab, 8);
  Cursor(CURSOR_SOUTH);
  s.Fill(0x2945);
  T_ETHERNET_vDrawNetSourceMenu(&s.bm, nullptr);
  CheckScreen(s.bm, "network", "source_gps");
}

// ---- The unit-name editor ----

TEST_F(EthScreen, TheNameEditorAsksBeforeItSavesAndASavedNameRenamesThisUnitsSources) {
  Add("HERE", 1, 1, OWN, SONAR_SOURCE_2D);
  Add("HERE", 0, 3, OWN, GPS_SOURCE);
  Add("OTHER", 1, 1, 0x7, SONAR_SOURCE_2D);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, Item(0, "HERE"), FALSE));
  Set(FCID("SSET"), 0);
  T_ETHERNET_vUnitNameSetup();
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, UNIT_EDIT_NONE);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys+FFEF", "keys+10", "layer+277"}));
  const struct {
    CURSOR_POSITION c;
    U32 key;
    ETH_MENU_STATE state;
    S32 position;
    const char *name;
    char click;
  } steps[] = {
      {CURSOR_NORTH, KEY_BIT_CURSOR, UNIT_EDIT_NONE, 0, "HERE", 'b'},
      {CURSOR_WEST, KEY_BIT_CURSOR, UNIT_EDIT_NONE, 0, "HERE", 'b'},
      {CURSOR_EAST, KEY_BIT_CURSOR, UNIT_EDIT_NAME, 0, "HERE", 'g'},
      {CURSOR_EAST, KEY_BIT_CURSOR, UNIT_EDIT_NAME, 1, "HERE", 'g'},
      {CURSOR_SOUTH, KEY_BIT_CURSOR, UNIT_EDIT_NAME, 1, "HDRE", 'g'},
      {CURSOR_NORTH, KEY_BIT_CURSOR, UNIT_EDIT_NAME, 1, "HERE", 'g'},
      {CURSOR_NORTH, KEY_BIT_CURSOR, UNIT_EDIT_NAME, 1, "HFRE", 'g'},
      {CURSOR_WEST, KEY_BIT_CURSOR, UNIT_EDIT_NAME, 0, "HFRE", 'g'},
      {CURSOR_WEST, KEY_BIT_CURSOR, UNIT_EDIT_NONE, 0, "HFRE", 'g'},
      {CURSOR_UP, KEY_BIT_MENU, UNIT_EDIT_NONE, 0, "HFRE", 'b'},
      // EXIT after a change: the question on the save row.
      {CURSOR_UP, KEY_BIT_EXIT, UNIT_EDIT_SAVE, 0, "HFRE", 'g'},
      {CURSOR_UP, KEY_BIT_EXIT, UNIT_EDIT_SAVE, 0, "HFRE", 'b'},
      {CURSOR_SOUTH, KEY_BIT_CURSOR, UNIT_EDIT_SAVE, 0, "HFRE", 'b'},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(std::string(s.name) + " " + std::to_string(s.c));
    Press(s.key, s.c);
    EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, s.state);
    EXPECT_EQ(s_UnitNameMenuCtrl.nPosition, s.position);
    EXPECT_STREQ(s_UnitNameMenuCtrl.sName, s.name);
    EXPECT_EQ(Click(), s.click);
  }
  EXPECT_TRUE(s_UnitNameMenuCtrl.bConfirm);
  Surface pic(800, 480, 0x2945);
  T_ETHERNET_vDrawEditUnitName(&pic.bm, nullptr);
  CheckScreen(pic.bm, "network", "unit_name_confirm");

  // Right saves: 'SSET', the three settings, and this unit's sources renamed.
  Cursor(CURSOR_EAST);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, ETH_MENU_NONE);
  EXPECT_EQ(Get(FCID("SSET")), 1u);
  EXPECT_EQ(Get(FCID("SUN0")), 0x48465245u);
  EXPECT_EQ(List(0), "HFREs OTHER");
  EXPECT_EQ(List(8), "HFRE");
  char saved[13];
  T_ETHERNET_vGetUnitName(saved, SONAR_SOURCE_NAME_2D);
  EXPECT_STREQ(saved, "HFRE") << "the chosen own source was saved again under its new name";
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys-FFFF", "layer-277"}));
}

TEST_F(EthScreen, LeftOnTheQuestionRestoresTheNameAndTheLastPositionLeadsToSave) {
  T_ETHERNET_vUnitNameSetup();
  Cursor(CURSOR_EAST);
  for (int i = 0; i < 11; ++i) Cursor(CURSOR_EAST);
  EXPECT_EQ(s_UnitNameMenuCtrl.nPosition, 11);
  Cursor(CURSOR_NORTH);  // a character at the last position: the gap becomes spaces
  EXPECT_STREQ(s_UnitNameMenuCtrl.sName, "HERE       A");
  Cursor(CURSOR_EAST);
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, UNIT_EDIT_SAVE);
  EXPECT_EQ(s_UnitNameMenuCtrl.nPosition, 0);
  Press(KEY_BIT_EXIT);
  EXPECT_TRUE(s_UnitNameMenuCtrl.bConfirm);
  Click();
  Cursor(CURSOR_WEST);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, ETH_MENU_NONE);
  EXPECT_STREQ(s_UnitNameMenuCtrl.sName, "HERE");
  EXPECT_FALSE(s_UnitNameMenuCtrl.bNameChanged);
  char name[13];
  T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
  EXPECT_STREQ(name, "HERE");
  // A name unchanged closes on EXIT at once.
  T_ETHERNET_vUnitNameSetup();
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, ETH_MENU_NONE);
  // The saved name of twelve characters, spaces kept.
  T_ETHERNET_vUnitNameSetup();
  Cursor(CURSOR_EAST);
  for (int i = 0; i < 11; ++i) Cursor(CURSOR_EAST);
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_EAST);
  Cursor(CURSOR_EAST);
  T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
  EXPECT_STREQ(name, "HERE       +");
  EXPECT_EQ(Get(FCID("SUN2")), 0x2020202Bu);
}

TEST_F(EthScreen, OnlyOneNetworkScreenAtATime) {
  T_ETHERNET_vNetworkSourceSetup();
  T_ETHERNET_vUnitNameSetup();
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, TAB_SELECT);
  Press(KEY_BIT_EXIT);
  T_ETHERNET_vUnitNameSetup();
  T_ETHERNET_vNetworkSourceSetup();
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, UNIT_EDIT_NONE);
}

}  // namespace
