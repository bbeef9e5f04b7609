// The keyboard and view tasks stood in for by mailboxes that a test publishes
// under their ids and reads back: what a module under test asked of them.
// Each area checks the requests its own module makes through the callbacks.
#pragma once

#include <vector>

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "keyboard/u_keyboard.h"
#include "view/u_view.h"

namespace testsupport {

constexpr MBOX kKeyboardMbox = 10;  // 'TKBD'
constexpr MBOX kViewMbox = 5;       // 'TVUE'

inline bool Signalled(SEMA sema) { return L_SEMA_GetWaitingTaskID(sema) == -lsSEMA_DONE; }

// The keyboard and view tasks are running.
inline void PublishKeyboardAndView() {
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), kKeyboardMbox, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), kViewMbox, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
}

// Throws away whatever waits in the mailbox.
inline void Drain(MBOX mbox) {
  while (RTXCMSG *p = L_MBOX_Receive(mbox)) H_MEMORY_vDumpMail(p);
}

// Layers the view task was asked for: +layer registered, -layer removed. Each
// registration is shown to check first.
template <class Check>
std::vector<int> LayerRequests(Check check) {
  std::vector<int> out;
  while (RTXCMSG *p = L_MBOX_Receive(kViewMbox)) {
    auto *pMsg = reinterpret_cast<GENERIC_MESSAGE *>(p);
    if (pMsg->Cmd == CMD_ID_REGISTER_LAYER) {
      auto *r = reinterpret_cast<MSG_REGISTER_LAYER *>(p);
      check(*r);
      out.push_back(r->layer);
    } else if (pMsg->Cmd == CMD_ID_UNREGISTER_LAYER) {
      out.push_back(-reinterpret_cast<MSG_UNREGISTER_LAYER *>(p)->layer);
    }
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

// Every key registration and release the keyboard task received, in order,
// each passed to its callback before the message is disposed of.
template <class OnRegister, class OnUnregister>
void TakeKeyRequests(OnRegister onRegister, OnUnregister onUnregister) {
  while (RTXCMSG *p = L_MBOX_Receive(kKeyboardMbox)) {
    auto *pMsg = reinterpret_cast<GENERIC_MESSAGE *>(p);
    if (pMsg->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
      onRegister(*reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(p));
    } else if (pMsg->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
      onUnregister(*reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(p));
    }
    H_MEMORY_vDumpMail(p);
  }
}

}  // namespace testsupport
