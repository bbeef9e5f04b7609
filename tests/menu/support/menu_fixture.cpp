#include "menu_fixture.h"

#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "view/u_view.h"

namespace menutest {

namespace {
void s_vDrain(MBOX m) {
  while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
}
}  // namespace

MSG_KEY_CHANGE *NewKeyChange(U32 key, KEY_STATE state, U32 count, CURSOR_POSITION cursor) {
  auto *m = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
  *m = MSG_KEY_CHANGE{};
  m->header.Cmd = CMD_ID_KEY_CHANGE;
  m->key = key;
  m->state = state;
  m->count = count;
  m->cursor = cursor;
  return m;
}

void MenuTest::SetUp() {
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  // Emptied before T_MENU_vInit, so that an earlier test's messages are gone but anything posted
  // during the start is kept.
  for (MBOX m : {M_MENU, VIEW_STAND_IN, KEYBOARD_STAND_IN}) s_vDrain(m);
  T_MENU_vInit();
  layersUp_.clear();
}

void MenuTest::TearDown() {
  s_vDrain(M_MENU);
  L_MUTEX_LockWait(RES_MENU);
  T_MENU_vResetModel();
  L_MUTEX_Unlock(RES_MENU);
  for (MBOX m : {VIEW_STAND_IN, KEYBOARD_STAND_IN}) s_vDrain(m);
}

void MenuTest::PublishViewAndKeyboard() {
  H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), VIEW_STAND_IN, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), KEYBOARD_STAND_IN, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
}

void MenuTest::SetView(LAYER_ID view, SPLIT_WINDOW_TYPE side) {
  H_DATABASE_bUpdateValueS32(FCID("CVEW"), view, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("CVAS"), side, P_NORMAL);
  // The menu task subscribed to both: its new-data messages are not needed here.
  Serve();
}

// Only writes the value; the caller serves the mailbox when the menu code has to see the new-data
// message.
void MenuTest::SetUserLevel(U32 level) { H_DATABASE_bUpdateValueU32(MENU_ID_CUSR, level, P_NORMAL); }

void MenuTest::RunAdvancedWithView(LAYER_ID view) {
  PublishViewAndKeyboard();
  GENERIC_MESSAGE run{};
  // This message lives on the stack, so it goes straight to the handler; a mailbox receiver would
  // free it.
  run.Cmd = CMD_ID_RUN_SYSTEM;
  T_MENU_vHandleMessage(&run);
  Serve();
  SetUserLevel(M_ADVANCED);
  Serve();
  SetView(view, SPLIT_FULL_WINDOW);
}

U32 MenuTest::Cmnu() {
  // Starts at a value other than 0, so a fetch that leaves v alone can't pass for "no menu".
  U32 v = 0xFFFF;
  BOOLEAN bValid = FALSE;
  H_DATABASE_bFetchU32(CMNU, &v, &bValid, nullptr);
  return v;
}

std::vector<MENU_TEXT_TABLE> MenuTest::Titles(const MENU_ITEM *pHead) {
  std::vector<MENU_TEXT_TABLE> out;
  for (const MENU_ITEM *p = pHead; p != nullptr; p = p->pNextMenu) out.push_back(p->pMenuTitle);
  return out;
}

std::vector<MENU_TEXT_TABLE> MenuTest::ActiveTitles() {
  std::vector<MENU_TEXT_TABLE> out;
  for (S16 i = 0; i < s_numActiveMenuItems; ++i) out.push_back(s_activeMenuList[i]->pMenuTitle);
  return out;
}

std::vector<std::string> MenuTest::LayerRequests() {
  std::vector<std::string> out;
  while (RTXCMSG *p = L_MBOX_Receive(VIEW_STAND_IN)) {
    auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
    if (g->Cmd == CMD_ID_REGISTER_LAYER) {
      out.push_back("+" + std::to_string(reinterpret_cast<MSG_REGISTER_LAYER *>(p)->layer));
    } else if (g->Cmd == CMD_ID_UNREGISTER_LAYER) {
      out.push_back("-" + std::to_string(reinterpret_cast<MSG_UNREGISTER_LAYER *>(p)->layer));
    }
    // Messages with other commands are freed too, but not reported.
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

// Replays the requests in order: "+273" adds layer 273 and a later "-273" takes it out. This uses
// them up, so requests already read through LayerRequests are missing from layersUp_.
void MenuTest::UpdateLayers() {
  for (const std::string &r : LayerRequests()) {
    const int layer = std::stoi(r.substr(1));
    if (r[0] == '+') {
      layersUp_.insert(layer);
    } else {
      layersUp_.erase(layer);
    }
  }
}

std::vector<std::pair<bool, U32>> MenuTest::KeyRequests() {
  std::vector<std::pair<bool, U32>> out;
  while (RTXCMSG *p = L_MBOX_Receive(KEYBOARD_STAND_IN)) {
    auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
    if (g->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
      out.emplace_back(true, reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(p)->keys);
    } else if (g->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
      out.emplace_back(false, reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(p)->keys);
    }
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

}  // namespace menutest
