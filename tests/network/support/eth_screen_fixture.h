// A fixture for the Ethernet task's screens and dialogs: this unit ("HERE",
// id 0x0A0B0C) with fresh lists and tabs, the keyboard, view and menu task
// mailboxes published and read back as requests, the key clicks taken one by
// one, and keys pressed as the keyboard task sends them. The transducer, the
// sonar switches and the column texts of the neighbours are the test's own
// (defined at the end: include this header in one file of an executable), so
// that the pictures do not follow their wording.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "key_click.h"
#include "key_message.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "network/t_ethernet.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_ethernet_private.h"
#include "test_surface.h"
#include "texts/text_tables.h"

namespace ethscreen {

inline bool g_transducer = true;
inline std::vector<std::string> g_switches;

constexpr U32 OWN = 0x0A0B0C;
constexpr MBOX KEYBOARD_MBOX = 10, VIEW_MBOX = 5, MENU_MBOX = 15;

inline void Set(FOURCHARID id, U32 v, U32 priority = P_NORMAL) {
  H_DATABASE_bUpdateEverythingU32(id, v, priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
inline U32 Get(FOURCHARID id) {
  U32 v = 0xABCD;
  H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  return v;
}

using testsupport::Click;

inline void Press(U32 key, CURSOR_POSITION cursor = CURSOR_UP) {
  MSG_KEY_CHANGE k = testsupport::Key(key, cursor);
  T_ETHERNET_vHandleKeys(&k);
}
inline void Cursor(CURSOR_POSITION c) { Press(KEY_BIT_CURSOR, c); }

// What the keyboard, view and menu tasks were asked: "keys+MASK", "keys-MASK",
// "layer+N", "layer-N", "tab+", "tab-", "item+PRIORITY", "item-".
inline std::vector<std::string> Requests() {
  std::vector<std::string> out;
  for (MBOX m : {KEYBOARD_MBOX, VIEW_MBOX, MENU_MBOX}) {
    while (RTXCMSG *p = L_MBOX_Receive(m)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      char text[64] = "";
      switch (g->Cmd) {
        case CMD_ID_REGISTER_FOR_KEYS:
          std::snprintf(text, sizeof text, "keys+%X", reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(p)->keys);
          break;
        case CMD_ID_UNREGISTER_FOR_KEYS:
          std::snprintf(text, sizeof text, "keys-%X", reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(p)->keys);
          break;
        case CMD_ID_REGISTER_LAYER:
          std::snprintf(text, sizeof text, "layer+%d", reinterpret_cast<MSG_REGISTER_LAYER *>(p)->layer);
          break;
        case CMD_ID_UNREGISTER_LAYER:
          std::snprintf(text, sizeof text, "layer-%d", reinterpret_cast<MSG_UNREGISTER_LAYER *>(p)->layer);
          break;
        case CMD_ID_REGISTER_MENU_TAB:
          std::snprintf(text, sizeof text, "tab+");
          break;
        case CMD_ID_UNREGISTER_MENU_TAB:
          std::snprintf(text, sizeof text, "tab-");
          break;
        case CMD_ID_REGISTER_MENU_ITEM:
          std::snprintf(text, sizeof text, "item+%u",
                        static_cast<unsigned>(reinterpret_cast<MSG_ADD_MENU_ITEM *>(p)->descriptor.menuPriority));
          break;
        case CMD_ID_UNREGISTER_MENU_ITEM:
          std::snprintf(text, sizeof text, "item-");
          break;
        default:
          break;
      }
      if (text[0] != '\0') out.push_back(text);
      H_MEMORY_vDumpMail(p);
    }
  }
  return out;
}

inline void Add(const char *name, U32 col3, U32 col4, U32 id, NET_SOURCE_TYPE t, U32 model = 12) {
  T_ETHERNET_vAddNetSource(name, model, col3, col4, id, t, FALSE);
}

inline NETSOURCE_ITEM *Item(U32 t, const char *name) {
  for (NETSOURCE_ITEM *p = s_sourceLists[t].pHeadItem; p != nullptr; p = p->pNextItem) {
    if (std::strcmp(p->sourceName, name) == 0) return p;
  }
  return nullptr;
}

// A list as "name[g][s]" per item (grayed, selected).
inline std::string List(U32 t) {
  std::string out;
  for (const NETSOURCE_ITEM *p = s_sourceLists[t].pHeadItem; p != nullptr; p = p->pNextItem) {
    if (!out.empty()) out += " ";
    out += std::string(p->sourceName) + (p->bGrayed ? "g" : "") + (p->bSelected ? "s" : "");
  }
  return out;
}

class EthScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    COLOR_vSetStandardPalette();
    T_ETHERNET_vResetState();
    Set(FCID("SLNG"), 0);
    Set(FCID("SMAC"), OWN);
    Set(FCID("SSET"), 1);
    T_ETHERNET_vSaveUnitName("HERE", THIS_UNIT_NAME, P_NORMAL);
    Set(FCID("SSFB"), 0);  // no first-boot choice
    Set(FCID("TKBD"), KEYBOARD_MBOX);
    Set(FCID("TVUE"), VIEW_MBOX);
    Set(FCID("TMNU"), MENU_MBOX);
    g_transducer = true;
    g_switches.clear();
    Requests();
    Click();
  }
  void TearDown() override {
    T_ETHERNET_vResetState();
    Requests();
  }
};

}  // namespace ethscreen

// ---- The neighbours, as these tests want them (this header is included by
// one source file of each test executable) ----
BOOLEAN T_STARTUP_bIsSonarTransducerDetected(void) { return ethscreen::g_transducer ? TRUE : FALSE; }
BOOLEAN T_N_PING_vSwitchToLocalSonar(U32 t) {
  ethscreen::g_switches.push_back("local " + std::to_string(t));
  return TRUE;
}
void T_N_PING_vSwitchToNetworkSonar(U32 t, U32, U32 id) {
  ethscreen::g_switches.push_back("network " + std::to_string(t) + " " + std::to_string(id));
}
BOOLEAN T_TEMP_bIsSensorPresent(U8) { return FALSE; }
namespace {
const char *kTransducer[NUMBER_OF_LANGUAGES] = {"Dual Beam Plus"};
const char *kImaging[NUMBER_OF_LANGUAGES] = {"Side Imaging XL"};
const char *kFix[NUMBER_OF_LANGUAGES] = {"3D Fix"};
}  // namespace
const char *const *S_TRANSDUCER_pasGetTransducerName(U32 t) { return t == 9 ? kImaging : kTransducer; }
const char *S_TRANSDUCER_pbyteGetFrequencyString(U32 t, U32) { return t == 9 ? "455/800" : "83/200"; }
const char *const *T_NMEA_pFixTypeFromEnum(U32) { return kFix; }
