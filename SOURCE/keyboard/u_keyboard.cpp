/*
 * Lets a caller ask the keyboard task, by message, to route keys to a mailbox or to stop doing so.
 * Both requests first look up the keyboard task's mailbox in the database, then fill a zeroed
 * block and pass it to a shared send helper. TRUE means only that the request was queued, not that
 * the keyboard task has acted on it.
 */
#include "keyboard/u_keyboard.h"
#include "fcid.h"

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"

namespace {

// The keyboard task's mailbox, when it has published a valid one.
bool s_bKeyboardMailbox(MBOX *pMbox) {
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  // On failure *pMbox keeps its old value, so the result must be tested before the mailbox is
  // used.
  if (!H_DATABASE_bFetchU32(TKBD, &u32Mbox, &bValid, nullptr) || !bValid) return false;
  *pMbox = static_cast<MBOX>(u32Mbox);
  return true;
}

// Sends a filled request; a mailbox that does not exist leaves the block to us.
BOOLEAN s_bSend(MBOX mbox, GENERIC_MESSAGE *pMsg) {
  if (L_MBOX_Send(mbox, &pMsg->msghdr, NORMAL_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(pMsg);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOLEAN U_KEYBOARD_bRegisterKeys(MBOX mboxOwner, U32 u32Keys, KEY_STATE state, BOOLEAN bRepeat, BOOLEAN bAccelerate,
                                 CURSOR_MODE cursorMode, KEY_USAGE usage) {
  MBOX mbox = 0;
  // Looked up before the allocation, so that this early return has no block to free.
  if (!s_bKeyboardMailbox(&mbox)) return FALSE;
  auto *pMsg = static_cast<MSG_REGISTER_FOR_KEYS *>(H_MEMORY_pvMalloc(sizeof(MSG_REGISTER_FOR_KEYS)));
  *pMsg = MSG_REGISTER_FOR_KEYS{};  // flag and pass stay 0
  pMsg->header.Cmd = CMD_ID_REGISTER_FOR_KEYS;
  pMsg->keys = u32Keys;
  pMsg->mailbox = mboxOwner;
  pMsg->state = state;
  pMsg->usage = usage;
  pMsg->cursor_mode = cursorMode;
  pMsg->repeat = bRepeat;
  pMsg->accelerate = bAccelerate;
  return s_bSend(mbox, &pMsg->header);
}

BOOLEAN U_KEYBOARD_bUnregisterKeys(MBOX mboxOwner, U32 u32Keys) {
  MBOX mbox = 0;
  if (!s_bKeyboardMailbox(&mbox)) return FALSE;
  auto *pMsg = static_cast<MSG_UNREGISTER_FOR_KEYS *>(H_MEMORY_pvMalloc(sizeof(MSG_UNREGISTER_FOR_KEYS)));
  *pMsg = MSG_UNREGISTER_FOR_KEYS{};
  pMsg->header.Cmd = CMD_ID_UNREGISTER_FOR_KEYS;
  pMsg->keys = u32Keys;
  pMsg->mailbox = mboxOwner;
  return s_bSend(mbox, &pMsg->header);
}
