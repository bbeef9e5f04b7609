#include "keyboard/t_keyboard.h"
#include "sema_id.h"
#include "fcid.h"

#include <atomic>
#include <iterator>

#include "Platform/dd_keyboard.h"
#include "database/h_database.h"
#include "devices/h_keyboard.h"
#include "runtime/h_memory.h"
#include "menu/t_menu.h"
#include "tone/t_tone.h"
#include "dialog/u_dialog.h"
#include "menu/u_menu.h"
#include "Nmea2k/gui.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "t_keyboard_local.h"
#include "runtime/u_reset.h"

namespace {

// The demonstration's entry points, set by the demonstration at start.
std::atomic<const KEYBOARD_POS_HOOK *> s_pPOSHook{nullptr};

constexpr U32 GOTO_LONG_PRESS_MS = 1499;  // a long press once more than this has passed
constexpr U32 VIEW_LONG_PRESS_MS = 1000;
constexpr U32 KEY_BITS_ALL = 0x3BFF;  // every bit that names a key

// One registration of one key.
typedef struct tag_KEY_USER {
  U32 key_ID;
  KEY_USAGE usage;
  KEY_STATE state;
  CURSOR_MODE cursor_mode;
  BOOLEAN repeat;
  BOOLEAN accelerate;
  MBOX mailbox;
  U32 flag;
  struct tag_KEY_USER *next;
} KEY_USER;

KEY_USER *s_pKeyPower, *s_pKeyMenu, *s_pKeyView, *s_pKeyExit, *s_pKeyCursor, *s_pKeyZoomIn, *s_pKeyZoomOut, *s_pKeyMark,
    *s_pKeyGoto, *s_pKeyInfo, *s_pKeySoftKey1, *s_pKeySoftKey2, *s_pKeySoftKey3;

typedef struct tag_KEY_CROSS_REFERENCE {
  HKEY_ID hKey;
  U32 KeyName;  // the key bit
  KEY_USER **pListHead;
} KEY_CROSS_REFERENCE;

// In HKEY_ID order.
const KEY_CROSS_REFERENCE s_crossKey[HKEY_NUM_KEYS] = {
    {HKEY_POWER, KEY_BIT_POWER, &s_pKeyPower},
    {HKEY_MENU, KEY_BIT_MENU, &s_pKeyMenu},
    {HKEY_EXIT, KEY_BIT_EXIT, &s_pKeyExit},
    {HKEY_VIEW, KEY_BIT_VIEW, &s_pKeyView},
    {HKEY_CURSOR, KEY_BIT_CURSOR, &s_pKeyCursor},
    {HKEY_ZOOM_IN, KEY_BIT_ZOOM_IN, &s_pKeyZoomIn},
    {HKEY_ZOOM_OUT, KEY_BIT_ZOOM_OUT, &s_pKeyZoomOut},
    {HKEY_MARK, KEY_BIT_MARK, &s_pKeyMark},
    {HKEY_GOTO, KEY_BIT_GOTO, &s_pKeyGoto},
    {HKEY_INFO, KEY_BIT_INFO, &s_pKeyInfo},
    {HKEY_SOFT_KEY_1, KEY_BIT_SOFT_KEY_1, &s_pKeySoftKey1},
    {HKEY_SOFT_KEY_2, KEY_BIT_SOFT_KEY_2, &s_pKeySoftKey2},
    {HKEY_SOFT_KEY_3, KEY_BIT_SOFT_KEY_3, &s_pKeySoftKey3},
};

// Every key but power, in the order registrations and the key layer take them.
constexpr HKEY_ID s_aSetupOrder[] = {HKEY_MENU,    HKEY_VIEW,       HKEY_EXIT,       HKEY_CURSOR,
                                     HKEY_ZOOM_IN, HKEY_ZOOM_OUT,   HKEY_MARK,       HKEY_GOTO,
                                     HKEY_INFO,    HKEY_SOFT_KEY_1, HKEY_SOFT_KEY_2, HKEY_SOFT_KEY_3};

// The head each key was last set up for in the key layer (power: unused);
// null for an empty list, s_forgotten when that head has been freed.
const KEY_USER *s_pKeyOld[HKEY_NUM_KEYS];
const KEY_USER s_forgotten{};

CLKBLK *s_pPollTimer;

// Go-to hold.
U32 s_u32GotoPressTick, s_u32GotoPressCount, s_u32GotoMeasured;
bool s_bGotoTriggered;
// View key.
U32 s_u32ViewPressTick;
bool s_bViewMenuOpened;
KEY_STATE s_eLastViewState = KEY_UP;

[[noreturn]] void s_vFatal(U32 u32Line, const char *pcText) {
  ERROR_error(__FILE__, u32Line, pcText);
  U_RESET_vReset();
}

U32 T_KEYBOARD_u32GetCrossPeferenceIndexHKEY(HKEY_ID hKey) { return static_cast<U32>(hKey); }

KEY_USER *T_KEYBOARD_pkey_userInitEntry(U32 u32KeyBit, const MSG_REGISTER_FOR_KEYS *pMsg) {
  auto *p = static_cast<KEY_USER *>(H_MEMORY_pvMalloc(sizeof(KEY_USER)));
  *p = KEY_USER{};
  p->key_ID = u32KeyBit;
  p->usage = pMsg->usage;
  p->state = pMsg->state;
  p->cursor_mode = pMsg->cursor_mode;
  p->repeat = pMsg->repeat;
  p->accelerate = pMsg->accelerate;
  p->mailbox = pMsg->mailbox;
  p->flag = pMsg->flag;
  return p;
}

// Before the first entry of no higher rank: the newest of equal rank leads.
void T_KEYBOARD_bInsertKey(KEY_USER **ppHead, KEY_USER *pNew) {
  KEY_USER **pp = ppHead;
  while (*pp != nullptr && (*pp)->usage > pNew->usage) pp = &(*pp)->next;
  pNew->next = *pp;
  *pp = pNew;
}

// Removes the first entry of the mailbox.
void T_KEYBOARD_vDeleteKey(HKEY_ID hKey, MBOX mbox) {
  for (KEY_USER **pp = s_crossKey[hKey].pListHead; *pp != nullptr; pp = &(*pp)->next) {
    if ((*pp)->mailbox != mbox) continue;
    KEY_USER *pGone = *pp;
    *pp = pGone->next;
    // A later entry may get the same block: the key layer must be set up again
    // even when the new head has the old address.
    if (s_pKeyOld[hKey] == pGone) s_pKeyOld[hKey] = &s_forgotten;
    H_MEMORY_vFree(pGone);
    return;
  }
}

void T_KEYBOARD_vReConfigure() {
  for (HKEY_ID k : s_aSetupOrder) {
    const KEY_USER *pHead = *s_crossKey[k].pListHead;
    if (pHead == s_pKeyOld[k]) continue;
    s_pKeyOld[k] = pHead;
    if (pHead != nullptr) {
      H_KEYBOARD_vSetupKey(k, pHead->repeat, pHead->accelerate, pHead->cursor_mode);
    } else {
      H_KEYBOARD_vSetupKey(k, FALSE, FALSE, CURSOR_4);
    }
  }
}

bool s_bMailboxOk(MBOX mbox) { return mbox >= 1 && mbox <= nmboxes; }

void T_KEYBOARD_vRegisterKey(MSG_REGISTER_FOR_KEYS *pMsg) {
  if (!s_bMailboxOk(pMsg->mailbox) || (pMsg->keys & KEY_BITS_ALL) == 0) {
    log_me("keyboard: registration of keys 0x%X for mailbox %d dropped", static_cast<unsigned>(pMsg->keys),
           static_cast<int>(pMsg->mailbox));
    return;
  }
  if (pMsg->keys == KEY_BIT_POWER) {
    T_KEYBOARD_bInsertKey(&s_pKeyPower, T_KEYBOARD_pkey_userInitEntry(KEY_BIT_POWER, pMsg));
  } else {
    for (HKEY_ID k : s_aSetupOrder) {
      const U32 bit = s_crossKey[k].KeyName;
      if ((pMsg->keys & bit) != 0)
        T_KEYBOARD_bInsertKey(s_crossKey[k].pListHead, T_KEYBOARD_pkey_userInitEntry(bit, pMsg));
    }
  }
  pMsg->pass = TRUE;
  T_KEYBOARD_vReConfigure();
}

void T_KEYBOARD_vUnRegisterKey(const MSG_UNREGISTER_FOR_KEYS *pMsg) {
  if (!s_bMailboxOk(pMsg->mailbox)) {
    log_me("keyboard: unregistration for mailbox %d dropped", static_cast<int>(pMsg->mailbox));
    return;
  }
  for (const KEY_CROSS_REFERENCE &x : s_crossKey) {
    if ((pMsg->keys & x.KeyName) != 0) T_KEYBOARD_vDeleteKey(x.hKey, pMsg->mailbox);
  }
  T_KEYBOARD_vReConfigure();
}

void T_KEYBOARD_vSendKeyMail(MBOX mbox, const MSG_KEY_CHANGE &filled) {
  auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
  *pMsg = filled;
  pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
  if (L_MBOX_Send(mbox, &pMsg->header.msghdr, EXTREMELY_HIGH_PRIORITY, 0) != 0) {
    log_me("keyboard: key 0x%X for mailbox %d not sent", static_cast<unsigned>(filled.key), static_cast<int>(mbox));
    H_MEMORY_vFree(pMsg);
  }
}

bool s_bWants(KEY_STATE wanted, KEY_STATE state) { return wanted == state || wanted == KEY_CHANGE; }

void T_KEYBOARD_vHandleEvent(HKEY_ID hKey, KEY_STATE state, U32 u32Count, CURSOR_POSITION cursor) {
  if (hKey >= HKEY_NUM_KEYS) return;
  const U32 now = DD_KEYBOARD_u32Now();
  if (hKey == HKEY_GOTO && state == KEY_DOWN && u32Count <= 1) {
    s_u32GotoPressTick = now;
    ++s_u32GotoPressCount;
  }
  if (hKey == HKEY_POWER) {
    if (state == KEY_DOWN) T_KEYBOARD_vPowerPressed(now);
    if (state == KEY_UP) T_KEYBOARD_vPowerReleased();
  }
  // The view hold is measured from every press, so that a long press is never
  // taken from an older one.
  if (hKey == HKEY_VIEW && state == KEY_DOWN) s_u32ViewPressTick = now;

  const KEY_USER *pHead = *s_crossKey[T_KEYBOARD_u32GetCrossPeferenceIndexHKEY(hKey)].pListHead;
  if (pHead == nullptr) {
    if (state == KEY_DOWN) L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  MSG_KEY_CHANGE msg{};
  msg.key = pHead->key_ID;
  msg.state = state;
  msg.count = u32Count;
  msg.cursor = cursor;
  msg.flag = pHead->flag;

  if (hKey != HKEY_VIEW) {
    if (s_bWants(pHead->state, state)) T_KEYBOARD_vSendKeyMail(pHead->mailbox, msg);
    return;
  }
  // The view press is held back until the release, so that a long press
  // (the view-selection menu) is not also taken as a short one.
  if (state == KEY_DOWN) {
    s_eLastViewState = KEY_DOWN;
    return;
  }
  if (state == KEY_UP) {
    msg.state = s_eLastViewState;
    if (pHead->state == msg.state || pHead->state == KEY_CHANGE) T_KEYBOARD_vSendKeyMail(pHead->mailbox, msg);
    msg.state = KEY_UP;
    if (s_bWants(pHead->state, KEY_UP)) T_KEYBOARD_vSendKeyMail(pHead->mailbox, msg);
    s_eLastViewState = KEY_UP;
  }
}

void T_KEYBOARD_vProcessGoTo(U32 now) {
  if (s_u32GotoMeasured != s_u32GotoPressCount) {
    s_u32GotoMeasured = s_u32GotoPressCount;
    s_bGotoTriggered = false;
  }
  if (!s_bGotoTriggered && now - s_u32GotoPressTick > GOTO_LONG_PRESS_MS) {
    L_SEMA_Signal(SEMA_KEYBOARD_LONG_GOTO);
    s_bGotoTriggered = true;
  }
}

void T_KEYBOARD_vProcessViewKeyDown(U32 now) {
  if (now - s_u32ViewPressTick <= VIEW_LONG_PRESS_MS) {
    s_bViewMenuOpened = false;
    return;
  }
  if (s_bViewMenuOpened) return;
  GUI_vUnRegisterSelectViewMenu();
  GUI_vRegisterSelectViewMenu();
  T_MENU_vActivateSpecifiedHotMenu(VIRTUAL_DISPLAY_VIEW_LAYER);
  s_bViewMenuOpened = true;
}

void s_vFreeList(KEY_USER **ppHead) {
  while (*ppHead != nullptr) {
    KEY_USER *p = *ppHead;
    *ppHead = p->next;
    H_MEMORY_vFree(p);
  }
}

}  // namespace

void T_KEYBOARD_vSetPOSHook(const KEYBOARD_POS_HOOK *pHook) { s_pPOSHook.store(pHook); }

void T_KEYBOARD_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(TKBD, M_KEYB, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    s_vFatal(__LINE__, "Somebody else registered the Keyboard Task Maibox");
  }
  H_DATABASE_bRegisterForDataWithConditions(SMDL, M_KEYB, TRUE, FALSE, FALSE);
  H_KEYBOARD_vInit();
  H_DATABASE_bUpdateEverythingBoolean(CKCK, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  s_pPollTimer = L_TIMER_Allocate();
  if (s_pPollTimer == nullptr) s_vFatal(__LINE__, "No Timers");
  L_TIMER_Start(s_pPollTimer, KEYBOARD_POLL_FIRST_MS, KEYBOARD_POLL_MS, SEMA_TIMER_KEYB);
  H_DATABASE_bUpdateEverythingBoolean(FCID("CDSM"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void T_KEYBOARD_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  if (pMsg == nullptr) return;
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      // The sender gets its answer before the unit stops.
      H_MEMORY_vDumpMail(pMsg);
      T_KEYBOARD_vShutdown(POWER_DOWN);
      return;
    case CMD_ID_INITIATE_SHUTDOWN: {
      const auto *p = reinterpret_cast<const MSG_INITIATE_SHUTDOWN *>(pMsg);
      const bool bReset = p->bReset != FALSE;
      const bool bPowerOff = p->bPowerOff != FALSE;
      H_MEMORY_vDumpMail(pMsg);
      if (bPowerOff && !bReset) T_KEYBOARD_vShutdown(POWER_DOWN);
      if (bReset && !bPowerOff) T_KEYBOARD_vShutdown(RESET);
      return;
    }
    case CMD_ID_NEW_DATA: {
      const auto *p = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
      if (p->FourCharId == SMDL) T_KEYBOARD_vSendResetMessages();
      if (const KEYBOARD_POS_HOOK *h = s_pPOSHook.load()) h->pfNewData(p);  // takes only the demonstration's ids
      break;
    }
    case CMD_ID_REGISTER_FOR_KEYS:
      T_KEYBOARD_vRegisterKey(reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(pMsg));
      break;
    case CMD_ID_UNREGISTER_FOR_KEYS:
      T_KEYBOARD_vUnRegisterKey(reinterpret_cast<const MSG_UNREGISTER_FOR_KEYS *>(pMsg));
      break;
    case CMD_ID_KEY_CHANGE:
      // Only the tutorial registers this task for keys.
      if (const KEYBOARD_POS_HOOK *h = s_pPOSHook.load())
        h->pfKeyChange(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
      break;
    case CMD_ID_RUN_SYSTEM:
      T_KEYBOARD_vRegisterMenuItem();
      if (const KEYBOARD_POS_HOOK *h = s_pPOSHook.load()) h->pfRunSystem();
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_KEYBOARD_vServeMailbox(void) {
  while (RTXCMSG *p = L_MBOX_Receive(M_KEYB)) T_KEYBOARD_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
}

void T_KEYBOARD_vPollKeys(void) {
  if (H_KEYBOARD_bProcessKeys()) {
    // A shopper at the unit pauses the demonstration before the keys are delivered.
    if (const KEYBOARD_POS_HOOK *h = s_pPOSHook.load()) h->pfKeysChanged();
    HKEY_ID hKey;
    KEY_STATE state;
    U32 u32Count;
    CURSOR_POSITION cursor;
    while (H_KEYBOARD_bFetchKeyEvent(&hKey, &state, &u32Count, &cursor))
      T_KEYBOARD_vHandleEvent(hKey, state, u32Count, cursor);
  }
  const U32 now = DD_KEYBOARD_u32Now();
  if (H_KEYBOARD_bIsDown(HKEY_GOTO)) {
    T_KEYBOARD_vProcessGoTo(now);
  } else if (H_KEYBOARD_bIsDown(HKEY_POWER)) {
    T_KEYBOARD_vProcessPowerDown(now);
  }
  if (H_KEYBOARD_bIsDown(HKEY_VIEW)) T_KEYBOARD_vProcessViewKeyDown(now);
}

void T_KEYBOARD_vResetState(void) {
  for (const KEY_CROSS_REFERENCE &x : s_crossKey) s_vFreeList(x.pListHead);
  for (const KEY_USER *&p : s_pKeyOld) p = nullptr;
  if (s_pPollTimer != nullptr) {
    L_TIMER_Stop(s_pPollTimer);
    L_TIMER_Release(s_pPollTimer);
    s_pPollTimer = nullptr;
  }
  s_u32GotoPressTick = s_u32GotoPressCount = s_u32GotoMeasured = 0;
  s_bGotoTriggered = false;
  s_u32ViewPressTick = 0;
  s_bViewMenuOpened = false;
  s_eLastViewState = KEY_UP;
  T_KEYBOARD_vResetPowerState();
  if (const KEYBOARD_POS_HOOK *h = s_pPOSHook.load()) h->pfResetState();
}

// The script's simulated keys: the lists are this task's alone, and the
// script runs in this task's thread, so no lock is taken.
BOOLEAN T_KEYBOARD_bFindKeyReceiver(U32 u32KeyBit, MBOX mboxSkip, MBOX *pMailbox, U32 *pu32Flag) {
  for (const KEY_CROSS_REFERENCE &x : s_crossKey) {
    if (x.KeyName != u32KeyBit) continue;
    for (const KEY_USER *p = *x.pListHead; p != nullptr; p = p->next) {
      if (p->mailbox == mboxSkip) continue;
      if (pMailbox != nullptr) *pMailbox = p->mailbox;
      if (pu32Flag != nullptr) *pu32Flag = p->flag;
      return TRUE;
    }
    return FALSE;
  }
  return FALSE;
}

void T_KEYBOARD_vMain(void) {
  T_KEYBOARD_vInit();
  // The demonstration registered before the task started; its timer joins the list.
  const KEYBOARD_POS_HOOK *pHook = s_pPOSHook.load();
  const SEMA aWaitList[] = {SEMA_MBOX_KEYB, SEMA_TIMER_KEYB, SEMA_SERIAL_KEYBOARD_DISABLE,
                            pHook != nullptr ? pHook->semaTimer : SEMA{0}, 0};
  for (;;) {
    const SEMA sema = static_cast<SEMA>(L_SEMA_WaitMultiple(aWaitList));
    if (pHook != nullptr && sema == pHook->semaTimer) {
      pHook->pfTick();
      continue;
    }
    switch (sema) {
      case SEMA_TIMER_KEYB:
        T_KEYBOARD_vPollKeys();
        break;
      case SEMA_MBOX_KEYB:
        T_KEYBOARD_vServeMailbox();
        break;
      default:  // the serial-keyboard signal (a photo load waits for it itself): nothing to do here
        break;
    }
  }
}
