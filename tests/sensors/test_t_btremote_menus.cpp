// The wireless remote's menus, as the requests the remote task sends the menu
// task: the tree registered once, the check boxes of each key map with their
// gaps, the groups rebuilt when equipment appears, and the pairing of a new
// remote.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "db_test_support.h"
#include "fcid.h"
#include "keyboard/u_keyboard.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "runtime/h_memory.h"
#include "t_btremote_keys.h"
#include "t_btremote_private.h"

namespace {

// A request without a parent name shows as "-", so a missing name is visible in a failed
// comparison.
std::string En(MENU_TEXT_TABLE p) { return p != nullptr ? (*p)[0] : "-"; }

// Menu requests as "+parent>item@priority" (check boxes "#context") and
// "-parent>item".
std::vector<std::string> Requests() {
  // Messages of other kinds are freed without an entry. An empty result means that no item was
  // added or removed, not that the mailbox was empty.
  std::vector<std::string> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_MENU)) {
    const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(p);
    if (g->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
      const auto *m = reinterpret_cast<const MSG_ADD_MENU_ITEM *>(p);
      const MENU_DESCRIPTOR &d = m->descriptor;
      // The parent is the sub-menu if the request names one and otherwise the tab, so an item
      // placed directly in a tab reads "+Accessories>Wireless Remote@644".
      std::string s = "+" + En(m->pSubMenuName != nullptr ? m->pSubMenuName : m->pTabName) + ">" + En(d.pMenuName) +
                      "@" + std::to_string(d.menuPriority);
      // The context is the check box's index in the flat selection table, the same number that
      // T_BTREMOTE_bSelect() takes.
      if (d.control == M_CHECK_BOX) s += "#" + std::to_string(d.parameters.checkList.context);
      out.push_back(s);
    } else if (g->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
      const auto *m = reinterpret_cast<const MSG_REMOVE_MENU *>(p);
      out.push_back("-" + En(m->pSubMenuName != nullptr ? m->pSubMenuName : m->pTabName) + ">" + En(m->pMenuName));
    }
    H_MEMORY_vFree(p);
  }
  return out;
}

// Keeps the entries that begin with the prefix, in their order. Ending the prefix with ">" selects
// the children of one parent, while a bare "+Sonar" matches the items of every parent whose name
// begins that way.
std::vector<std::string> Under(const std::vector<std::string> &all, const std::string &prefix) {
  std::vector<std::string> out;
  std::copy_if(all.begin(), all.end(), std::back_inserter(out),
               [&](const std::string &s) { return s.rfind(prefix, 0) == 0; });
  return out;
}

void Drain(MBOX mbox) {
  while (RTXCMSG *p = L_MBOX_Receive(mbox)) H_MEMORY_vFree(p);
}

BOOLEAN NoLakeChart(U32) { return FALSE; }

// Starts each test without a lake chart and with the menu tree not yet registered, so a test
// decides itself when the tree appears.
class RemoteMenus : public dbtest::StoreTest {
 protected:
  void SetUp() override {
    dbtest::StoreTest::SetUp();
    btremote::vResetState();
    // Set after the reset and before the initialisation, so the start already gets the answer that
    // no slot has a lake chart.
    btremote::keys::g_pfnSlotHasLakeChart = NoLakeChart;
    T_BTREMOTE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    Drain(M_NMEA);
  }
  void TearDown() override {
    for (MBOX m : {M_NMEA, M_MENU, M_KEYB, M_BT_REMOTE}) Drain(m);
    btremote::vResetState();
    dbtest::StoreTest::TearDown();
  }
  // Passes an equipment or card value straight to the menu handler. The handler has to accept the
  // id, or the test fails.
  static void NewData(const char (&id)[5], U32 v) {
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = FCID(id);
    m.dbValue.u32Val = v;
    m.bValid = TRUE;
    EXPECT_TRUE(T_BTREMOTE_bMenusNewData(&m));
  }
};

TEST_F(RemoteMenus, TheTreeIsRegisteredOnceInTheAccessoriesTab) {
  T_BTREMOTE_vSetupAccessoryMenu(TRUE);
  const auto all = Requests();
  ASSERT_FALSE(all.empty());
  // The parent entry is sent before anything that goes into it.
  EXPECT_EQ(all.front(), "+Accessories>Wireless Remote@644");
  // Each menu numbers its items from 6 upwards. A check box thus has priority 6 plus its position,
  // and an option that is left out leaves its number unused.
  EXPECT_EQ(Under(all, "+Wireless Remote>"),
            (std::vector<std::string>{"+Wireless Remote>Sonar (2D)@6", "+Wireless Remote>Sonar (PV)@7",
                                      "+Wireless Remote>Sonar (FV)@8", "+Wireless Remote>Sonar (360)@9",
                                      "+Wireless Remote>Chart (Vellacor)@10", "+Wireless Remote>Chart (Roduvidis)@11",
                                      "+Wireless Remote>Radar (Remote)@12", "+Wireless Remote>Options@13"}));
  EXPECT_EQ(Under(all, "+Sonar (2D)>"),
            (std::vector<std::string>{"+Sonar (2D)>Sonar 2D +/- Keys@6", "+Sonar (2D)>Sonar 2D Menu Key@7",
                                      "+Sonar (2D)>Sonar 2D Menu (Press and Hold)@8"}));
  EXPECT_EQ(Under(all, "+Sonar 2D +/- Keys>"),
            (std::vector<std::string>{"+Sonar 2D +/- Keys>Sensitivity@6#0", "+Sonar 2D +/- Keys>Chart Speed@7#1",
                                      "+Sonar 2D +/- Keys>Surface Clutter@8#2", "+Sonar 2D +/- Keys>Lower Range@9#3",
                                      "+Sonar 2D +/- Keys>Noise Filter@10#4"}));
  // The held key's check boxes carry the held entries of the table.
  EXPECT_EQ(Under(all, "+Radar Menu (Press and Hold)>").front(), "+Radar Menu (Press and Hold)>Transmit@6#98");
  // Without the aerial-photo card the overlay's position is a gap.
  EXPECT_EQ(Under(all, "+Chart (Roduvidis) Menu Key>"),
            (std::vector<std::string>{"+Chart (Roduvidis) Menu Key>Chart Detail Level@6#79",
                                      "+Chart (Roduvidis) Menu Key>Chart Declutter@7#80",
                                      "+Chart (Roduvidis) Menu Key>Chart Orientation@8#81",
                                      "+Chart (Roduvidis) Menu Key>Waypoint Proximity Flags@10#83"}));
  // Without a lake chart only zoom and casting rings.
  EXPECT_EQ(Under(all, "+Chart (Vellacor) +/- Keys>").size(), 2u);
  // Without the 360 head or an autopilot, three held-MARK options.
  EXPECT_EQ(Under(all, "+Mark (Press and Hold)>"),
            (std::vector<std::string>{"+Mark (Press and Hold)>Power Off@6#103", "+Mark (Press and Hold)>MOB@7#104",
                                      "+Mark (Press and Hold)>Sonar@10#107"}));
  EXPECT_EQ(Under(all, "+Options>"),
            (std::vector<std::string>{"+Options>Mark (Press and Hold)@6", "+Options>Sync New Remote@7"}));
  // A repeated call finds the tree registered and sends nothing, so the menu task does not get the
  // items twice.
  T_BTREMOTE_vSetupAccessoryMenu(TRUE);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(RemoteMenus, TheDonglesFirstMessageRegistersTheTree) {
  auto *m = static_cast<MSG_BLUETOOTH_REMOTE_GENERIC *>(H_MEMORY_pvCalloc(1, sizeof(MSG_BLUETOOTH_REMOTE_GENERIC)));
  m->Header.Cmd = CMD_ID_BLUETOOTH_REMOTE_RX;
  m->eMsgtype = BLUETOOTH_TYPE_HELLO;
  T_BTREMOTE_vHandleMessage(&m->Header);
  // This flag is what the menu code keeps to remember that the tree has been set up.
  EXPECT_TRUE(btremote::menus::s_bDongleConnectedMenuSetup);
  EXPECT_EQ(Under(Requests(), "+Accessories>"), std::vector<std::string>{"+Accessories>Wireless Remote@644"});
}

TEST_F(RemoteMenus, AnAerialCardRebuildsTheRoduvidisGroupWithTheOverlay) {
  T_BTREMOTE_vSetupAccessoryMenu(TRUE);
  // Discards the first registration, so that the list below holds only what the card causes.
  Requests();
  NewData("IPEN", 1);
  const auto all = Requests();
  // Removed as registered: four check boxes in each menu sub-menu.
  EXPECT_EQ(Under(all, "-Chart (Roduvidis) Menu Key>").size(), 4u);
  EXPECT_EQ(Under(all, "-Chart (Roduvidis) Menu (Press and Hold)>").size(), 4u);
  // Only the Roduvidis entry is taken out of the remote's menu, and its sub-menus are then built
  // anew.
  EXPECT_EQ(Under(all, "-Wireless Remote>"), std::vector<std::string>{"-Wireless Remote>Chart (Roduvidis)"});
  const auto menuKey = Under(all, "+Chart (Roduvidis) Menu Key>");
  // The fourth entry is read next, so the size is asserted first.
  ASSERT_EQ(menuKey.size(), 5u);
  // The overlay fills the gap exactly: position 3 gives priority 6 + 3 = 9 and index 79 + 3 = 82.
  // The other options keep their numbers, so stored choices stay valid.
  EXPECT_EQ(menuKey[3], "+Chart (Roduvidis) Menu Key>Chart Aerial Overlay@9#82");
  EXPECT_TRUE(Under(all, "+Sonar").empty());  // other groups stay
  NewData("IPEN", 0);
  // The removal follows what was registered and not the new state. All five check boxes go,
  // although only four are registered again without the card.
  EXPECT_EQ(Under(Requests(), "-Chart (Roduvidis) Menu Key>").size(), 5u);
}

TEST_F(RemoteMenus, TheOptionsFollowThe360HeadAndTheAutopilot) {
  NewData("YMSS", 1);  // before the tree: only remembered
  EXPECT_TRUE(Requests().empty());
  T_BTREMOTE_vSetupAccessoryMenu(TRUE);
  // The three options that need no equipment, and the one for the 360 head that was remembered
  // before the tree existed.
  EXPECT_EQ(Under(Requests(), "+Mark (Press and Hold)>").size(), 4u);
  // What counts is whether the value is zero. Going from 1 to 2 leaves the head present, so the
  // group is not rebuilt.
  NewData("YMSS", 2);  // still there: no rebuild
  EXPECT_TRUE(Requests().empty());
  NewData("SIUF", 1);
  auto all = Requests();
  EXPECT_EQ(Under(all, "-Mark (Press and Hold)>").size(), 4u);
  EXPECT_EQ(Under(all, "+Mark (Press and Hold)>").size(), 5u);
  NewData("SIUF", 1);  // noted once
  EXPECT_TRUE(Requests().empty());
  NewData("YMSS", 0);
  all = Requests();
  EXPECT_EQ(Under(all, "-Mark (Press and Hold)>").size(), 5u);
  // The autopilot's option stays when the head goes, which leaves the three basic options and that
  // one.
  EXPECT_EQ(Under(all, "+Mark (Press and Hold)>").size(), 4u);
}

TEST_F(RemoteMenus, SyncNewRemoteAsksForPairingAndHoldsTheKeysUntilTheRemoteIsThere) {
  T_BTREMOTE_vSyncNewRemote();
  RTXCMSG *p = L_MBOX_Receive(M_NMEA);
  ASSERT_NE(p, nullptr);
  const auto *g = reinterpret_cast<const MSG_BLUETOOTH_REMOTE_GENERIC *>(p);
  EXPECT_EQ(g->eMsgtype, BLUETOOTH_TYPE_SET_MODE);
  EXPECT_EQ(g->u8Value, 4);  // pairing
  H_MEMORY_vFree(p);
  EXPECT_TRUE(btremote::menus::s_bSyncMessage);
  // Counts the key registrations alone, as the pairing message may send the keyboard task other
  // requests too.
  U32 registrations = 0;
  while (RTXCMSG *k = L_MBOX_Receive(M_KEYB)) {
    registrations += reinterpret_cast<const GENERIC_MESSAGE *>(k)->Cmd == CMD_ID_REGISTER_FOR_KEYS ? 1 : 0;
    H_MEMORY_vFree(k);
  }
  EXPECT_EQ(registrations, 2u);
  // A unit key other than EXIT leaves the pairing message; EXIT ends it.
  MSG_KEY_CHANGE key{};
  key.header.Cmd = CMD_ID_KEY_CHANGE;
  key.key = KEY_BIT_MENU;
  // The message stays open on MENU, so an accidental key does not break off the pairing.
  T_BTREMOTE_vHandleKeys(&key.header);
  EXPECT_TRUE(btremote::menus::s_bSyncMessage);
  key.key = KEY_BIT_EXIT;
  T_BTREMOTE_vHandleKeys(&key.header);
  EXPECT_FALSE(btremote::menus::s_bSyncMessage);
  // Leaving the message gives the keys back. Without this the remote task would go on receiving
  // the unit's keys.
  p = L_MBOX_Receive(M_KEYB);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<const GENERIC_MESSAGE *>(p)->Cmd, CMD_ID_UNREGISTER_FOR_KEYS);
  H_MEMORY_vFree(p);
  // The dongle reporting normal operation ends it too.
  T_BTREMOTE_vSyncNewRemote();
  // Drops the new key registrations, which this second round does not check.
  Drain(M_KEYB);
  T_BTREMOTE_vHandleDongleConnected(DONGLE_OP_MODE_NORMAL);
  EXPECT_FALSE(btremote::menus::s_bSyncMessage);
}

}  // namespace
