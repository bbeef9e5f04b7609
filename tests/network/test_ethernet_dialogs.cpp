// The lost and missing source dialogs by key scripts: the question each case
// asks (this unit's own source, the one other unit's by name, several, none),
// what Yes and No choose, the dialog coming back once a source is listed,
// two dialogs one after the other, the keys kept for an open source screen,
// and the dialog on screen (tests/network/expected/).
#include "eth_screen_fixture.h"

using namespace ethscreen;

namespace {

class EthDialog : public EthScreen {
 protected:
  void SetUp() override {
    EthScreen::SetUp();
    Add("HERE", 1, 1, OWN, SONAR_SOURCE_2D);
    Add("BOAT", 1, 1, 0x2, SONAR_SOURCE_2D);
    EXPECT_TRUE(T_ETHERNET_bSelectNetSource(0, Item(0, "BOAT"), FALSE));
    g_switches.clear();
    Requests();
  }
  static const ETH_DIALOG_CTRL &Slot(U32 s) { return s_DialogCtrl[s]; }
};

TEST_F(EthDialog, ALost2DSourceWithThisUnitsTransducerOffersTheLocalOne) {
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, 0x2);
  EXPECT_STREQ(Slot(0).sText1, "2D Sonar Source lost.");
  EXPECT_STREQ(Slot(0).sText2, "Switch to Local?");
  EXPECT_TRUE(Slot(0).bShown);
  EXPECT_EQ(Slot(0).u32UniqueID, OWN);
  EXPECT_EQ(List(0), "BOATgs HERE") << "the lost unit's source is grayed";
  EXPECT_EQ(s_ethNetSetupCtrl.eNetDialogState, NET_DIALOG_SHOWN);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys+FFEF", "keys+10", "layer+278"}));
  // Up and down are refused; right is Yes.
  Cursor(CURSOR_NORTH);
  EXPECT_EQ(Click(), 'b');
  Cursor(CURSOR_EAST);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(List(0), "BOATg HEREs");
  EXPECT_EQ(g_switches, (std::vector<std::string>{"local 0"}));
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, ETH_MENU_NONE) << "no screen opens";
  EXPECT_EQ(s_ethNetSetupCtrl.eNetDialogState, NET_DIALOG_HIDDEN);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys-FFFF", "layer-278"}));
}

TEST_F(EthDialog, WithoutATransducerTheOneOtherUnitIsNamedAndChosen) {
  g_transducer = false;
  Add("CHARLIE", 1, 1, 0x3, SONAR_SOURCE_2D);
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, 0x2);
  EXPECT_STREQ(Slot(0).sText2, "Switch to CHARLIE?");
  EXPECT_EQ(Slot(0).u32UniqueID, 0x3u);
  Surface s(800, 480, 0x2945);
  T_ETHERNET_vDrawDialogMenu(&s.bm, nullptr);
  CheckScreen(s.bm, "network", "source_dialog");
  Cursor(CURSOR_EAST);
  EXPECT_EQ(List(0), "BOATg CHARLIEs HERE");
  EXPECT_EQ(g_switches, (std::vector<std::string>{"network 0 3"}));
  // Two more units: several to choose from, none remembered.
  Add("DELTA", 1, 1, 0x4, SONAR_SOURCE_2D);
  Add("FOXTROT", 1, 1, 0x6, SONAR_SOURCE_2D);
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, 0x3);
  EXPECT_STREQ(Slot(0).sText2, "Switch to a different source?");
  EXPECT_EQ(Slot(0).u32UniqueID, 0xFFFFFFFFu);
  // Yes chooses the first available and opens the source screen.
  Cursor(CURSOR_EAST);
  EXPECT_EQ(List(0), "BOATg CHARLIEg DELTAs FOXTROT HERE");
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, TAB_SELECT);
}

TEST_F(EthDialog, WithNothingElseItOffersTurnOffAndComesBackNamingANewSource) {
  g_transducer = false;
  T_ETHERNET_vDeleteNetSource(OWN, 1, SONAR_SOURCE_2D);  // this unit's own is not available either
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, 0x2);
  EXPECT_STREQ(Slot(0).sText2, "Turn Off");
  EXPECT_TRUE(s_bNoSourceActive[0]);
  Cursor(CURSOR_EAST);
  EXPECT_EQ(List(0), "BOATgs HEREg") << "nothing chosen";
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, ETH_MENU_NONE);
  EXPECT_TRUE(Slot(0).bConfirmed);
  Requests();
  // Raised again while answered: not shown.
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, 0xFFFFFFFFu);
  EXPECT_FALSE(Slot(0).bShown);
  EXPECT_TRUE(Requests().empty());
  // Another unit's 2-D source is listed: the dialog is back, naming it.
  Add("ECHO", 1, 1, 0x5, SONAR_SOURCE_2D);
  EXPECT_TRUE(Slot(0).bShown);
  EXPECT_STREQ(Slot(0).sText1, "2D Sonar Source not found.");
  EXPECT_STREQ(Slot(0).sText2, "Switch to ECHO?");
  EXPECT_FALSE(s_bNoSourceActive[0]);
  // EXIT is No: nothing chosen.
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(List(0), "BOATgs ECHO HEREg");
}

TEST_F(EthDialog, TwoDialogsComeOneAfterTheOther) {
  Add("HERE", 0, 3, OWN, GPS_SOURCE);
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, 0x2);
  T_ETHERNET_vShowDialog(DIA_GPS_SOURCE_NOT_FOUND, 0xFFFFFFFFu);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys+FFEF", "keys+10", "layer+278"})) << "one layer for both";
  EXPECT_STREQ(Slot(8).sText1, "GPS Source not found.");
  EXPECT_STREQ(Slot(8).sText2, "Switch to Local?");
  EXPECT_EQ(T_ETHERNET_nGetNextDialog(), 0);
  Cursor(CURSOR_WEST);  // No to the first
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(T_ETHERNET_nGetNextDialog(), 8);
  EXPECT_TRUE(Requests().empty());
  Cursor(CURSOR_EAST);  // Yes to the second
  EXPECT_EQ(T_ETHERNET_nGetNextDialog(), -1);
  EXPECT_EQ(List(8), "HEREs");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys-FFFF", "layer-278"}));
}

TEST_F(EthDialog, WithTheSourceScreenOpenTheKeysStayAndInfoActsOnTheScreen) {
  T_ETHERNET_vNetworkSourceSetup();
  Cursor(CURSOR_EAST);
  Cursor(CURSOR_SOUTH);
  ASSERT_EQ(s_ethNetSetupCtrl.eEthMenuState, NET_SOURCE_SELECT);
  ASSERT_EQ(s_ethNetSetupCtrl.pActiveItem, Item(0, "BOAT"));
  Requests();
  Click();
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, 0x2);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"layer+278"})) << "the keys are held already";
  Press(KEY_BIT_INFO);  // the screen underneath: gives BOAT up
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(List(0), "BOATg HERE");
  Press(KEY_BIT_MENU);
  EXPECT_EQ(Click(), 'b');
  Cursor(CURSOR_WEST);
  EXPECT_EQ(s_ethNetSetupCtrl.eNetDialogState, NET_DIALOG_HIDDEN);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"layer-278"})) << "the keys stay with the screen";
  EXPECT_TRUE(s_ethNetSetupCtrl.bKeysRegistered);
  Press(KEY_BIT_EXIT);
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, ETH_MENU_NONE);
  EXPECT_FALSE(s_ethNetSetupCtrl.bKeysRegistered);
}

TEST_F(EthDialog, ASourceThatCameBackClosesTheDialogAtTheNextDrawing) {
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, 0x2);
  Requests();
  T_ETHERNET_vDismissDialogByMessage(DIA_SONAR_2D_SOURCE_LOST);
  EXPECT_FALSE(Slot(0).bShown);
  EXPECT_FALSE(Slot(0).bConfirmed);
  Surface s(800, 480, 0x2945);
  T_ETHERNET_vDrawDialogMenu(&s.bm, nullptr);
  EXPECT_EQ(s.Count(0x2945), 800 * 480) << "nothing drawn";
  EXPECT_EQ(s_ethNetSetupCtrl.eNetDialogState, NET_DIALOG_HIDDEN);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys-FFFF", "layer-278"}));
  // Types outside 1 to 18 do nothing.
  T_ETHERNET_vShowDialog(static_cast<DIALOG_TYPE_ENUM>(19), 0x2);
  T_ETHERNET_vShowDialog(DIA_NO_DIALOG, 0x2);
  EXPECT_EQ(T_ETHERNET_nGetNextDialog(), -1);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(EthDialog, YesWhenTheRememberedCandidateHasGoneOpensTheSourceScreen) {
  g_transducer = false;
  Add("CHARLIE", 1, 1, 0x3, SONAR_SOURCE_2D);
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, 0x2);
  ASSERT_EQ(Slot(0).u32UniqueID, 0x3u);
  s_DialogCtrl[0].u32UniqueID = 0x9;  // no such unit any more
  Cursor(CURSOR_EAST);
  EXPECT_EQ(s_ethNetSetupCtrl.eEthMenuState, TAB_SELECT);
  EXPECT_EQ(List(0), "BOATgs CHARLIE HERE");
}

}  // namespace
