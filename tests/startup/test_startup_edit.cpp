// The IP address set-up editor driven key by key: its table of cursor moves
// and edit actions with their clicks, the saves (static, dynamic, unchanged)
// with the message to the Ethernet task and the settings written, the
// "Save Changes?" question, the queue of confirmation boxes, the address
// formatters, and the editor and a box on screen (tests/startup/expected/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "startup/t_startup.h"
#include "t_startup_edit_private.h"
#include "test_surface.h"

namespace {

constexpr MBOX KEYBOARD_MBOX = 10, VIEW_MBOX = 5;

void Set(const char *id, U32 v, U32 priority = P_NORMAL) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
U32 Get(const char *id) {
  U32 v = 0xDEAD;
  H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
  return v;
}

// 'g' accepted, 'b' refused, '-' none; the clicks are taken.
char Click() {
  const bool good = L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_GOOD) == -5;
  const bool bad = L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD) == -5;
  L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
  L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
  return good && bad ? '?' : good ? 'g' : bad ? 'b' : '-';
}

MSG_KEY_CHANGE Key(U32 key, CURSOR_POSITION cursor = CURSOR_UP, U32 count = 1) {
  MSG_KEY_CHANGE k{};
  k.header.Cmd = CMD_ID_KEY_CHANGE;
  k.key = key;
  k.state = KEY_DOWN;
  k.count = count;
  k.cursor = cursor;
  return k;
}
// As the start-up task offers a key: first to the box, then to the editor.
bool Press(U32 key, CURSOR_POSITION cursor = CURSOR_UP, U32 count = 1) {
  const MSG_KEY_CHANGE k = Key(key, cursor, count);
  return T_STARTUP_EDIT_bHandleConfKeys(&k) || T_STARTUP_EDIT_bHandleKeys(&k);
}
bool Cursor(CURSOR_POSITION c, U32 count = 1) { return Press(KEY_BIT_CURSOR, c, count); }

// What reached a mailbox: "keys+MASK/USAGE", "keys-MASK", "layer+N", "layer-N".
std::vector<std::string> Requests() {
  std::vector<std::string> out;
  for (MBOX m : {KEYBOARD_MBOX, VIEW_MBOX}) {
    while (RTXCMSG *p = L_MBOX_Receive(m)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      char text[64] = "";
      if (g->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
        auto *r = reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(p);
        std::snprintf(text, sizeof text, "keys+%X/%u%s", r->keys, static_cast<unsigned>(r->usage),
                      r->repeat ? "r" : "");
      } else if (g->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
        std::snprintf(text, sizeof text, "keys-%X", reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(p)->keys);
      } else if (g->Cmd == CMD_ID_REGISTER_LAYER) {
        std::snprintf(text, sizeof text, "layer+%d", reinterpret_cast<MSG_REGISTER_LAYER *>(p)->layer);
      } else if (g->Cmd == CMD_ID_UNREGISTER_LAYER) {
        std::snprintf(text, sizeof text, "layer-%d", reinterpret_cast<MSG_UNREGISTER_LAYER *>(p)->layer);
      }
      if (text[0] != '\0') out.push_back(text);
      H_MEMORY_vDumpMail(p);
    }
  }
  return out;
}

// The saves sent to the Ethernet task, each copied and released.
std::vector<MSG_SAVE_IP_SETUP> Saves() {
  std::vector<MSG_SAVE_IP_SETUP> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_ETHERNET)) {
    auto *m = reinterpret_cast<MSG_SAVE_IP_SETUP *>(p);
    EXPECT_EQ(m->header.Cmd, CMD_ID_SAVE_IP_SETUP);
    out.push_back(*m);
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

const IPA_EDIT &E() { return *T_STARTUP_EDIT_psBuffer(); }

class IpEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    T_STARTUP_EDIT_vForget();
    Set("TKBD", KEYBOARD_MBOX);
    Set("TVUE", VIEW_MBOX);
    Set("SLNG", 0);
    // The Ethernet task's defaults, then a fixed set-up stored by the user.
    Set("SIPD", 0);
    Set("SIPA", 0xC0A80132);  // 192.168.1.50
    Set("SIPM", 0xFFFFFF00);
    Set("SIPG", 0xC0A80101);
    Set("SMAC", 0x0A0B0C);
    Requests();
    Saves();
    Click();
  }
  void TearDown() override {
    T_STARTUP_EDIT_vForget();
    Requests();
    Saves();
  }
  void Open() {
    T_STARTUP_EDIT_vIPAddressSetup();
    EXPECT_EQ(Click(), 'g');
  }
};

TEST_F(IpEditor, OpeningReadsTheSettingsTakesTheKeysAndShowsTheLayer) {
  Open();
  EXPECT_EQ(T_STARTUP_EDIT_eState(), STARTUP_EDIT_IPADDRESS);
  EXPECT_EQ(E().eState, IPA_EDIT_MODE);
  EXPECT_EQ(E().nMode, 0u);
  EXPECT_STREQ(E().sIPAddress, "192.168.001.050");
  EXPECT_STREQ(E().sSubnetMask, "255.255.255.000");
  EXPECT_STREQ(E().sDefaultGateway, "192.168.001.001");
  EXPECT_FALSE(E().bDirty);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys+FFEF/6", "keys+10/6r", "layer+299"}));
  // Keys other than EXIT and CURSOR are not the editor's.
  EXPECT_FALSE(Press(KEY_BIT_MENU));
  EXPECT_FALSE(Press(KEY_BIT_VIEW));
}

// The cursor table, step by step: moves between lines, the edit actions and
// their clicks (only the first press of a held key clicks).
TEST_F(IpEditor, TheCursorTableMovesAndEdits) {
  Open();
  struct STEP {
    U32 key;
    CURSOR_POSITION cursor;
    U32 count;
    IPA_EDIT_STATE state;
    S32 position;
    const char *address, *mask, *gateway;
    char click;
  } steps[] = {
      {KEY_BIT_CURSOR, CURSOR_NORTH, 1, IPA_EDIT_MODE, 0, "192.168.001.050", "255.255.255.000", "192.168.001.001", 'g'},
      {KEY_BIT_CURSOR, CURSOR_WEST, 1, IPA_EDIT_MODE, 0, "192.168.001.050", "255.255.255.000", "192.168.001.001", 'g'},
      {KEY_BIT_CURSOR, CURSOR_NORTH_EAST, 1, IPA_EDIT_MODE, 0, "192.168.001.050", "255.255.255.000", "192.168.001.001",
       '-'},
      {KEY_BIT_CURSOR, CURSOR_SOUTH, 1, IPA_EDIT_ADDR, 0, "192.168.001.050", "255.255.255.000", "192.168.001.001", 'g'},
      {KEY_BIT_CURSOR, CURSOR_EAST, 1, IPA_EDIT_ADDR_VALUE, 0, "192.168.001.050", "255.255.255.000", "192.168.001.001",
       'g'},
      {KEY_BIT_CURSOR, CURSOR_NORTH, 1, IPA_EDIT_ADDR_VALUE, 0, "193.168.001.050", "255.255.255.000", "192.168.001.001",
       'g'},
      // Held: the repeats step on without clicking.
      {KEY_BIT_CURSOR, CURSOR_NORTH, 2, IPA_EDIT_ADDR_VALUE, 0, "194.168.001.050", "255.255.255.000", "192.168.001.001",
       '-'},
      {KEY_BIT_CURSOR, CURSOR_EAST, 1, IPA_EDIT_ADDR_VALUE, 4, "194.168.001.050", "255.255.255.000", "192.168.001.001",
       'g'},
      {KEY_BIT_CURSOR, CURSOR_SOUTH, 1, IPA_EDIT_ADDR_VALUE, 4, "194.167.001.050", "255.255.255.000", "192.168.001.001",
       'g'},
      {KEY_BIT_CURSOR, CURSOR_WEST, 1, IPA_EDIT_ADDR_VALUE, 0, "194.167.001.050", "255.255.255.000", "192.168.001.001",
       'g'},
      {KEY_BIT_CURSOR, CURSOR_WEST, 1, IPA_EDIT_ADDR, 0, "194.167.001.050", "255.255.255.000", "192.168.001.001", 'g'},
      {KEY_BIT_CURSOR, CURSOR_SOUTH, 1, IPA_EDIT_MASK, 0, "194.167.001.050", "255.255.255.000", "192.168.001.001", 'g'},
      {KEY_BIT_CURSOR, CURSOR_EAST, 1, IPA_EDIT_MASK_VALUE, 0, "194.167.001.050", "255.255.255.000", "192.168.001.001",
       'g'},
      // Up on 255 gives 000.
      {KEY_BIT_CURSOR, CURSOR_NORTH, 1, IPA_EDIT_MASK_VALUE, 0, "194.167.001.050", "000.255.255.000", "192.168.001.001",
       'g'},
      {KEY_BIT_CURSOR, CURSOR_EAST, 1, IPA_EDIT_MASK_VALUE, 4, "194.167.001.050", "000.255.255.000", "192.168.001.001",
       'g'},
      {KEY_BIT_CURSOR, CURSOR_EAST, 1, IPA_EDIT_MASK_VALUE, 8, "194.167.001.050", "000.255.255.000", "192.168.001.001",
       'g'},
      {KEY_BIT_CURSOR, CURSOR_EAST, 1, IPA_EDIT_MASK_VALUE, 12, "194.167.001.050", "000.255.255.000", "192.168.001.001",
       'g'},
      // Down on 000 gives 255.
      {KEY_BIT_CURSOR, CURSOR_SOUTH, 1, IPA_EDIT_MASK_VALUE, 12, "194.167.001.050", "000.255.255.255",
       "192.168.001.001", 'g'},
      // Right on the mask's fourth byte goes to Save, not to the gateway.
      {KEY_BIT_CURSOR, CURSOR_EAST, 1, IPA_EDIT_SAVE, 0, "194.167.001.050", "000.255.255.255", "192.168.001.001", 'g'},
      {KEY_BIT_CURSOR, CURSOR_WEST, 1, IPA_EDIT_SAVE, 0, "194.167.001.050", "000.255.255.255", "192.168.001.001", '-'},
      {KEY_BIT_CURSOR, CURSOR_SOUTH, 1, IPA_EDIT_SAVE, 0, "194.167.001.050", "000.255.255.255", "192.168.001.001", 'g'},
      {KEY_BIT_CURSOR, CURSOR_NORTH, 1, IPA_EDIT_GATE, 0, "194.167.001.050", "000.255.255.255", "192.168.001.001", 'g'},
      {KEY_BIT_CURSOR, CURSOR_EAST, 1, IPA_EDIT_GATE_VALUE, 0, "194.167.001.050", "000.255.255.255", "192.168.001.001",
       'g'},
      {KEY_BIT_CURSOR, CURSOR_NORTH, 1, IPA_EDIT_GATE_VALUE, 0, "194.167.001.050", "000.255.255.255", "193.168.001.001",
       'g'},
      // EXIT from a value goes back to its line.
      {KEY_BIT_EXIT, CURSOR_UP, 1, IPA_EDIT_GATE, 0, "194.167.001.050", "000.255.255.255", "193.168.001.001", 'g'},
      {KEY_BIT_CURSOR, CURSOR_NORTH, 1, IPA_EDIT_MASK, 0, "194.167.001.050", "000.255.255.255", "193.168.001.001", 'g'},
      {KEY_BIT_CURSOR, CURSOR_NORTH, 1, IPA_EDIT_ADDR, 0, "194.167.001.050", "000.255.255.255", "193.168.001.001", 'g'},
      {KEY_BIT_CURSOR, CURSOR_NORTH, 1, IPA_EDIT_MODE, 0, "194.167.001.050", "000.255.255.255", "193.168.001.001", 'g'},
  };
  for (const STEP &s : steps) {
    SCOPED_TRACE(std::to_string(s.key) + " " + std::to_string(s.cursor) + " to state " + std::to_string(s.state));
    EXPECT_TRUE(Press(s.key, s.cursor, s.count));
    EXPECT_EQ(E().eState, s.state);
    EXPECT_EQ(E().nPosition, s.position);
    EXPECT_STREQ(E().sIPAddress, s.address);
    EXPECT_STREQ(E().sSubnetMask, s.mask);
    EXPECT_STREQ(E().sDefaultGateway, s.gateway);
    EXPECT_EQ(Click(), s.click);
  }
  EXPECT_TRUE(E().bDirty);
}

// With dynamic addressing the address lines are skipped: down from the mode
// goes to Save, up from Save to the mode.
TEST_F(IpEditor, DynamicAddressingSkipsTheAddressLines) {
  Open();
  EXPECT_TRUE(Cursor(CURSOR_EAST));
  EXPECT_EQ(E().eState, IPA_EDIT_MODE_VALUE);
  EXPECT_EQ(Click(), 'g');
  EXPECT_TRUE(Cursor(CURSOR_EAST));  // nothing in this cell
  EXPECT_EQ(Click(), '-');
  EXPECT_TRUE(Cursor(CURSOR_SOUTH));
  EXPECT_EQ(E().nMode, 1u);
  EXPECT_TRUE(Cursor(CURSOR_NORTH));
  EXPECT_EQ(E().nMode, 0u);
  EXPECT_TRUE(Cursor(CURSOR_NORTH));
  EXPECT_EQ(E().nMode, 1u);
  EXPECT_TRUE(Cursor(CURSOR_WEST));
  EXPECT_EQ(E().eState, IPA_EDIT_MODE);
  EXPECT_TRUE(Cursor(CURSOR_SOUTH));
  EXPECT_EQ(E().eState, IPA_EDIT_SAVE);
  EXPECT_TRUE(Cursor(CURSOR_NORTH));
  EXPECT_EQ(E().eState, IPA_EDIT_MODE);
}

TEST_F(IpEditor, AStaticSaveWritesTheSettingsAndSendsTheAddressesWithoutLeadingZeros) {
  Open();
  Cursor(CURSOR_SOUTH);                                      // Address
  Cursor(CURSOR_EAST);                                       // its value
  for (int i = 0; i < 3; ++i) Cursor(CURSOR_EAST);           // the fourth byte
  for (int i = 0; i < 10; ++i) Cursor(CURSOR_SOUTH, i + 1);  // 050 -> 040
  Cursor(CURSOR_EAST);                                       // Save
  Requests();
  Click();
  EXPECT_TRUE(Cursor(CURSOR_EAST));
  EXPECT_EQ(Click(), 'g');
  const auto saves = Saves();
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_TRUE(saves[0].bChanged);
  EXPECT_FALSE(saves[0].bDynamic);
  EXPECT_STREQ(saves[0].sIPAddress, "192.168.1.40");
  EXPECT_STREQ(saves[0].sSubnetMask, "255.255.255.0");
  EXPECT_STREQ(saves[0].sDefaultGateway, "192.168.1.1");
  EXPECT_EQ(Get("SIPD"), 0u);
  EXPECT_EQ(Get("SIPA"), 0xC0A80128u);
  EXPECT_EQ(Get("SIPM"), 0xFFFFFF00u);
  // Closed: the keys of mailbox 17 and the layer go.
  EXPECT_EQ(T_STARTUP_EDIT_eState(), STARTUP_EDIT_NONE);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys-FFFE", "layer-299"}));
  EXPECT_FALSE(Press(KEY_BIT_EXIT)) << "a closed editor takes no key";
}

TEST_F(IpEditor, ADynamicSaveSendsEmptyAddresses) {
  Open();
  Cursor(CURSOR_EAST);
  Cursor(CURSOR_SOUTH);  // dynamic
  Cursor(CURSOR_WEST);
  Cursor(CURSOR_SOUTH);  // Save
  Cursor(CURSOR_EAST);
  const auto saves = Saves();
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_TRUE(saves[0].bChanged);
  EXPECT_TRUE(saves[0].bDynamic);
  EXPECT_STREQ(saves[0].sIPAddress, "");
  EXPECT_STREQ(saves[0].sSubnetMask, "");
  EXPECT_STREQ(saves[0].sDefaultGateway, "");
  EXPECT_EQ(Get("SIPD"), 1u);
  EXPECT_EQ(Get("SIPA"), 0xC0A80132u) << "the fixed address stays as it was";
}

TEST_F(IpEditor, ASaveWithoutChangesWritesNothing) {
  Set("SIPD", 0, P_DEFAULT_SETTING);
  Set("SIPA", 0x01020304, P_DEFAULT_SETTING);
  Open();
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_SOUTH);
  ASSERT_EQ(E().eState, IPA_EDIT_SAVE);
  Cursor(CURSOR_EAST);
  const auto saves = Saves();
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_FALSE(saves[0].bChanged);
  // Still the defaults' priority: a default write goes through.
  EXPECT_TRUE(H_DATABASE_bUpdateValueU32(FCID("SIPA"), 7, P_DEFAULT_SETTING));
  EXPECT_TRUE(H_DATABASE_bUpdateValueU32(FCID("SIPD"), 7, P_DEFAULT_SETTING));
}

// EXIT on a line after a change asks "Save Changes?": east saves; EXIT or
// west closes without saving. Without a change EXIT just closes.
TEST_F(IpEditor, ExitAfterAChangeAsksWhetherToSave) {
  for (const std::string answer : {"east", "exit", "west"}) {
    SCOPED_TRACE(answer);
    Open();
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_EAST);
    Cursor(CURSOR_NORTH);  // 193.168.1.50
    Press(KEY_BIT_EXIT);   // back to the line
    Requests();
    Click();
    EXPECT_TRUE(Press(KEY_BIT_EXIT));
    EXPECT_EQ(Click(), 'g');
    const STARTUP_CONF_NODE *box = T_STARTUP_EDIT_psConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->pStatement, "Save Changes?");
    EXPECT_EQ(box->nLines, 1);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"keys+FFEF/6", "keys+10/6r", "layer+300"}));
    EXPECT_EQ(T_STARTUP_EDIT_eState(), STARTUP_EDIT_IPADDRESS) << "the editor stays under its box";
    // Up and down are refused.
    EXPECT_TRUE(Cursor(CURSOR_NORTH));
    EXPECT_EQ(Click(), 'b');
    if (answer == "exit") {
      EXPECT_TRUE(Press(KEY_BIT_EXIT));
    } else {
      EXPECT_TRUE(Cursor(answer == "east" ? CURSOR_EAST : CURSOR_WEST));
    }
    EXPECT_EQ(Click(), 'g');
    EXPECT_EQ(T_STARTUP_EDIT_psConfirmation(), nullptr);
    EXPECT_EQ(T_STARTUP_EDIT_eState(), STARTUP_EDIT_NONE);
    const auto saves = Saves();
    if (answer == "east") {
      ASSERT_EQ(saves.size(), 1u);
      EXPECT_STREQ(saves[0].sIPAddress, "193.168.1.50");
      EXPECT_EQ(Get("SIPA"), 0xC1A80132u);
      Set("SIPA", 0xC0A80132);
    } else {
      EXPECT_TRUE(saves.empty());
      EXPECT_EQ(Get("SIPA"), 0xC0A80132u);
    }
    // Both the editor's and the box's registrations went, and both layers.
    auto r = Requests();
    std::sort(r.begin(), r.end());
    EXPECT_EQ(r, (std::vector<std::string>{"keys-FFFE", "keys-FFFE", "layer-299", "layer-300"}));
  }
  Open();
  EXPECT_TRUE(Press(KEY_BIT_EXIT));
  EXPECT_EQ(T_STARTUP_EDIT_eState(), STARTUP_EDIT_NONE);
  EXPECT_EQ(T_STARTUP_EDIT_psConfirmation(), nullptr);
  EXPECT_TRUE(Saves().empty());
}

// Boxes queue up and show one after the other; a question that wraps to more
// than the ten lines of a box is cut at ten.
TEST_F(IpEditor, ConfirmationBoxesQueueAndLongQuestionsAreCut) {
  static int yes = 0, no = 0;
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += "question ";
  T_STARTUP_EDIT_vConfirmationSetup(
      longText.c_str(), [] { ++yes; }, [] { ++no; });
  T_STARTUP_EDIT_vConfirmationSetup("Second?", nullptr, nullptr);
  const STARTUP_CONF_NODE *first = T_STARTUP_EDIT_psConfirmation();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->nLines, 10);
  for (int i = 0; i < first->nLines; ++i) EXPECT_LE(first->lines[i].u16WidthOfLine, 533);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys+FFEF/6", "keys+10/6r", "layer+300"}))
      << "only the first box takes the keys and the layer";
  EXPECT_TRUE(Cursor(CURSOR_WEST));
  EXPECT_EQ(no, 1);
  EXPECT_EQ(Click(), '-') << "the answer is the caller's";
  ASSERT_NE(T_STARTUP_EDIT_psConfirmation(), nullptr);
  EXPECT_STREQ(T_STARTUP_EDIT_psConfirmation()->pStatement, "Second?");
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(Cursor(CURSOR_EAST));
  EXPECT_EQ(Click(), 'g') << "no answer of its own: the click";
  EXPECT_EQ(T_STARTUP_EDIT_psConfirmation(), nullptr);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys-FFFE", "layer-300"}));
  EXPECT_FALSE(Press(KEY_BIT_EXIT));
}

// A reset to defaults closes the editor; its box, answered later, saves nothing.
TEST_F(IpEditor, AResetClosesTheEditorAndItsBoxThenSavesNothing) {
  Open();
  Cursor(CURSOR_EAST);
  Cursor(CURSOR_NORTH);
  Cursor(CURSOR_WEST);
  Press(KEY_BIT_EXIT);
  ASSERT_NE(T_STARTUP_EDIT_psConfirmation(), nullptr);
  T_STARTUP_EDIT_vResetState();
  EXPECT_EQ(T_STARTUP_EDIT_eState(), STARTUP_EDIT_NONE);
  Cursor(CURSOR_EAST);
  EXPECT_TRUE(Saves().empty());
  EXPECT_EQ(Get("SIPD"), 0u);
}

TEST(IpFormatters, AddressesAndTheMacText) {
  H_DATABASE_vInit();
  char text[IPA_TEXT_BYTES];
  T_STARTUP_EDIT_vFormatAddress(FCID("SIPA"), text);
  EXPECT_STREQ(text, "000.000.000.000") << "a missing item reads as 0";
  Set("SIPA", 0x0A00FF07);
  T_STARTUP_EDIT_vFormatAddress(FCID("SIPA"), text);
  EXPECT_STREQ(text, "010.000.255.007");
  T_STARTUP_EDIT_vFormatAddressLinux(FCID("SIPA"), text);
  EXPECT_STREQ(text, "10.0.255.7");
  char mac[18];
  T_STARTUP_EDIT_vFormatMACAddress(mac);
  EXPECT_STREQ(mac, "02:56:4c:00:00:00");
  Set("SMAC", 0xFF0A0B0C);
  T_STARTUP_EDIT_vFormatMACAddress(mac);
  EXPECT_STREQ(mac, "02:56:4c:0a:0b:0c");
  const struct {
    const char *text;
    U32 value;
  } cases[] = {{"192.168.001.050", 0xC0A80132}, {"10.0.255.7", 0x0A00FF07}, {"1.2", 0x01020000}, {"", 0},
               {"300.1.1.1", 0x2C010101},       {"1.2.3.4.5", 0x01020304}};
  for (const auto &c : cases) {
    U32 v = 0xDEAD;
    T_STARTUP_EDIT_vConvertIPAddress(c.text, &v);
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// The editor on screen: the address byte being edited framed; then the
// "Save Changes?" box over it.
TEST_F(IpEditor, TheEditorAndItsBoxOnScreen) {
  COLOR_vSetStandardPalette();
  Open();
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_EAST);
  Cursor(CURSOR_EAST);
  Cursor(CURSOR_NORTH);
  Surface s(800, 480, 0x2945);
  T_STARTUP_EDIT_vRenderIPAddressSetup(&s.bm, nullptr);
  T_STARTUP_EDIT_vRenderConf(&s.bm, nullptr);
  CheckScreen(s.bm, "startup", "ip_editor");
  Press(KEY_BIT_EXIT);
  Press(KEY_BIT_EXIT);
  ASSERT_NE(T_STARTUP_EDIT_psConfirmation(), nullptr);
  T_STARTUP_EDIT_vRenderIPAddressSetup(&s.bm, nullptr);
  T_STARTUP_EDIT_vRenderConf(&s.bm, nullptr);
  CheckScreen(s.bm, "startup", "ip_editor_confirm");
}

}  // namespace
