/*
 * Gives three soft keys a stored view each: a short press writes the key's view to CVEW, and a
 * hold saves the view found in CVEW under the key. One task loop waits for mail and for a single
 * timer. A press starts the timer, and its expiry either saves the view or takes the message down,
 * depending on s_ebuttontimer, which also selects the text the draw function shows. T_BUTTON_vInit
 * has to run first, since it registers the keys and allocates the timer.
 */
#include "keyboard/t_button.h"
#include "sema_id.h"
#include "fcid.h"

#include <atomic>

#include "gfx_assets/g_fonts.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "menu/t_menu.h"
#include "tone/t_tone.h"
#include "dialog/u_dialog.h"
#include "menu/u_menu.h"
#include "kbd_texts.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "runtime/u_reset.h"

namespace {

constexpr FOURCHARID FCID_TBUT = FCID("TBUT");
constexpr COLOR INFO_BACKGROUND_ENTRY = 131;
constexpr COLOR INFO_FOREGROUND_ENTRY = 128;

// eCurrentLayer mirrors the store item fcID, so a short press needs no read of the store; code
// that changes one must change the other.
typedef struct tag_KEY_CONTROL {
  U32 key;
  FOURCHARID fcID;
  LAYER_ID eDefaultLayerID;
  LAYER_ID eCurrentLayer;
} KEY_CONTROL;

KEY_CONTROL s_KeyControl[3] = {
    {KEY_BIT_SOFT_KEY_1, FCID("SKY1"), SONAR_SIDEVIEW, SONAR_SIDEVIEW},
    {KEY_BIT_SOFT_KEY_2, FCID("SKY2"), SONAR_SIDESCAN_PLUS_2D_PRIORITY, SONAR_SIDESCAN_PLUS_2D_PRIORITY},
    {KEY_BIT_SOFT_KEY_3, FCID("SKY3"), CHART_PLUS_2D_VIEW_PRIORITY, CHART_PLUS_2D_VIEW_PRIORITY},
};

// Two beeps: 100 ms, a 100 ms pause, 500 ms.
const TONE_BURST s_toneburst = {
    2, 1, {{{2000.0f, 1200.0f, 1000.0f}, 100, 100}, {{2000.0f, 1200.0f, 1000.0f}, 500, 0}}, 0};

CLKBLK *s_pTimer;
// Row in s_KeyControl of the press still being timed, or -1 when there is none or its hold has
// already been saved.
S32 s_s32KeyPressed = -1;
std::atomic<BUTTON_TIMER_USE> s_ebuttontimer{BUTTON_TIMER_NOT_IN_USE};  // also read by the draw function

[[noreturn]] void s_vFatal(U32 u32Line, const char *pcText) {
  ERROR_error(__FILE__, u32Line, pcText);
  U_RESET_vReset();
}

const char *s_pcText(const char *const *table) {
  const int lang = nCurrentLanguage();
  const char *p = (lang >= 0 && lang < static_cast<int>(NUMBER_OF_LANGUAGES)) ? table[lang] : nullptr;
  return p != nullptr ? p : table[0];
}

// The key must equal a table entry exactly, so a value with two key bits set finds no row and
// gives -1.
S32 s_s32Row(U32 key) {
  for (S32 i = 0; i < 3; ++i) {
    if (s_KeyControl[i].key == key) return i;
  }
  return -1;
}

// Resets both the store items and their mirrors. CVEW is not written, so the current view stays as
// it is until a key is used.
void T_BUTTON_vSetDefaults() {
  for (KEY_CONTROL &k : s_KeyControl) {
    H_DATABASE_bUpdateValueU32(k.fcID, static_cast<U32>(k.eDefaultLayerID), P_NORMAL);
    k.eCurrentLayer = k.eDefaultLayerID;
  }
}

// Setting the pointer to null also marks the task as shut down: T_BUTTON_vHandleKeyChange tests it
// before it touches the timer.
void T_BUTTON_vHandleShutdown() {
  if (s_pTimer != nullptr) {
    L_TIMER_Stop(s_pTimer);
    L_TIMER_Release(s_pTimer);
    s_pTimer = nullptr;
  }
  U_KEYBOARD_bUnregisterKeys(M_BUTTON, BUTTON_KEYS);
}

// The state is set before the layer is registered, because the draw function removes the layer
// again when it finds no message state.
void T_BUTTON_vSetupMessage(S32 row) {
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  s_s32KeyPressed = row;
  s_ebuttontimer = BUTTON_KEY_DOWN;
  L_TIMER_Start(s_pTimer, BUTTON_HOLD_MS, 0, SEMA_TIMER_BUTTON);
  U_VIEW_bRegisterLayer(T_BUTTON_vDrawMessage, BUTTON_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_BUTTON_vHandleKeyChange(const MSG_KEY_CHANGE *pMsg) {
  const S32 row = s_s32Row(pMsg->key);
  if (row < 0) return;
  // After the shut-down the timer is gone: a key still in the mailbox does nothing.
  if (s_pTimer == nullptr) return;
  if (pMsg->state != KEY_UP) {
    T_BUTTON_vSetupMessage(row);
    return;
  }
  // -1 on a release means the hold has run out and the view is saved; returning here leaves the
  // saved message its full time.
  if (s_s32KeyPressed == -1) return;
  const S32 left = L_TIMER_GetRemaining(s_pTimer);
  // With this state the next expiry ends the hint instead of saving a view.
  s_ebuttontimer = BUTTON_HELPER_MESSAGE;
  // The hint stays for the unused part of the hold less BUTTON_HINT_LEAD_MS. The test keeps the
  // time from going negative: a remainder equal to the lead gives 0.
  L_TIMER_Start(s_pTimer, left > BUTTON_HINT_LEAD_MS ? left - BUTTON_HINT_LEAD_MS : 0, 0, SEMA_TIMER_BUTTON);
  H_DATABASE_bUpdateValueU32(CVEW, static_cast<U32>(s_KeyControl[row].eCurrentLayer), P_NORMAL);
  s_s32KeyPressed = -1;
}

void T_BUTTON_vKillMessage() {
  if (s_pTimer != nullptr) L_TIMER_Stop(s_pTimer);
  s_ebuttontimer = BUTTON_TIMER_NOT_IN_USE;
  U_VIEW_bUnRegisterLayer(BUTTON_MESSAGE_LAYER);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  s_s32KeyPressed = -1;
}

// TTON holds the number of the tone task's mailbox; without that item there is no beep. The
// message carries only a pointer to the burst, which therefore has to be static.
void s_vBeep() {
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(TTON, &u32Mbox, nullptr, nullptr)) return;
  auto *pMsg = static_cast<MSG_PLAY_TONE *>(H_MEMORY_pvMalloc(sizeof(MSG_PLAY_TONE)));
  *pMsg = MSG_PLAY_TONE{};
  pMsg->header.Cmd = CMD_ID_PLAY_TONE;
  pMsg->u32Priority = 0;
  pMsg->StandardToneID = TONE_USE_CUSTOM;
  pMsg->pCustomTone = &s_toneburst;
  pMsg->bAlarmTone = FALSE;
  // A non-zero result means nobody took the message, so it is still owned here and must be freed.
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), &pMsg->header.msghdr, NORMAL_PRIORITY, 0) != 0) {
    log_me("button: tone mailbox %u does not exist", static_cast<unsigned>(u32Mbox));
    H_MEMORY_vFree(pMsg);
  }
}

}  // namespace

void T_BUTTON_vInit(void) {
  // A true result is taken to mean that the item existed already, and a second button task must
  // not run.
  if (H_DATABASE_bUpdateEverythingU32(FCID_TBUT, M_BUTTON, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    s_vFatal(__LINE__, "Somebody else registered the Button Task Maibox");
  }
  U_KEYBOARD_bRegisterKeys(M_BUTTON, BUTTON_KEYS, KEY_CHANGE, FALSE, FALSE, CURSOR_4, REGISTER_EXCLUSIVE);
  const DB_ATTRIBUTES attrs{D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER};
  for (KEY_CONTROL &k : s_KeyControl) {
    DB_DATA_TYPE value{};
    value.u32Val = static_cast<U32>(k.eDefaultLayerID);
    // The default goes in through value, and whatever value holds afterwards becomes the key's
    // view.
    H_DATABASE_vReadOrSetDefault(k.fcID, &value, P_NORMAL, &attrs);
    k.eCurrentLayer = static_cast<LAYER_ID>(value.s32Val);
  }
  s_pTimer = L_TIMER_Allocate();
  if (s_pTimer == nullptr) s_vFatal(__LINE__, "No Timers");
}

// Cmd decides which message type the pointer is cast to. The mail is released here for known and
// unknown commands alike, so a handler must not keep the pointer or free it.
void T_BUTTON_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  if (pMsg == nullptr) return;
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      T_BUTTON_vHandleShutdown();
      break;
    case CMD_ID_RESET_POS:
      T_BUTTON_vSetDefaults();
      break;
    case CMD_ID_KEY_CHANGE:
      T_BUTTON_vHandleKeyChange(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

// Empties the mailbox, so one wake-up can serve several messages.
void T_BUTTON_vServeMailbox(void) {
  while (RTXCMSG *p = L_MBOX_Receive(M_BUTTON)) T_BUTTON_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
}

// Expiry in BUTTON_KEY_DOWN means the key was held long enough; in the other states the time of a
// message is over.
void T_BUTTON_vHandleTimer(void) {
  if (s_ebuttontimer != BUTTON_KEY_DOWN) {
    T_BUTTON_vKillMessage();
    return;
  }
  // Also keeps -1 from being used as an index into s_KeyControl below.
  if (s_s32KeyPressed == -1) return;
  U32 u32View = 0;
  if (!H_DATABASE_bFetchU32(CVEW, &u32View, nullptr, nullptr)) {
    // Nothing to store; the hint must not stay up with no timer left to end it.
    T_BUTTON_vKillMessage();
    return;
  }
  KEY_CONTROL &k = s_KeyControl[s_s32KeyPressed];
  k.eCurrentLayer = static_cast<LAYER_ID>(u32View);
  H_DATABASE_bUpdateValueU32(k.fcID, u32View, P_NORMAL);
  // Changed before the restart, so that the next expiry removes the message and does not save
  // again.
  s_ebuttontimer = BUTTON_SAVED_MESSAGE;
  if (s_pTimer != nullptr) L_TIMER_Start(s_pTimer, BUTTON_SAVED_MS, 0, SEMA_TIMER_BUTTON);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  s_vBeep();
  s_s32KeyPressed = -1;
}

BUTTON_TIMER_USE T_BUTTON_eMessage(void) { return s_ebuttontimer; }

void T_BUTTON_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  switch (s_ebuttontimer.load()) {
    case BUTTON_KEY_DOWN:
    case BUTTON_HELPER_MESSAGE: {
      POINT anchor{0, 0};
      U_DIALOG_u32DrawMessageBlock(
          pBitmap, s_pcText(KEYBOARD_TEXT::Radio_press_and_hold), std_11x14_font_def_ptr, 0, JUSTIFICATION_CENTER,
          JUSTIFICATION_BOTTOM, &anchor, static_cast<U32>(pBitmap->pixels_wide_full_screen),
          gCOLOR_pcolColorTable[INFO_BACKGROUND_ENTRY], gCOLOR_pcolColorTable[INFO_FOREGROUND_ENTRY]);
      return;
    }
    case BUTTON_SAVED_MESSAGE: {
      const char *pc = s_pcText(KEYBOARD_TEXT::Shortcut_Saved);
      S32 s32Width =
          static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(pc)) + 9);
      if (s32Width > pBitmap->pixels_wide - 10) s32Width = pBitmap->pixels_wide - 10;
      // The cast to U16 below would turn a width of -4 into 65532.
      if (s32Width < 0) s32Width = 0;
      U_DIALOG_vDrawDialog(pBitmap, pc, std_16x17_font_def_ptr, 0, static_cast<U16>(s32Width), nullptr, nullptr,
                           JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
      return;
    }
    // No message is due, so the layer takes itself down.
    default:
      U_VIEW_bUnRegisterLayer(BUTTON_MESSAGE_LAYER);
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      return;
  }
}

// Leaves the store and the key registration alone. The timer is gone afterwards, so key changes
// are ignored until T_BUTTON_vInit has run again.
void T_BUTTON_vResetState(void) {
  if (s_pTimer != nullptr) {
    L_TIMER_Stop(s_pTimer);
    L_TIMER_Release(s_pTimer);
    s_pTimer = nullptr;
  }
  s_s32KeyPressed = -1;
  s_ebuttontimer = BUTTON_TIMER_NOT_IN_USE;
  for (KEY_CONTROL &k : s_KeyControl) k.eCurrentLayer = k.eDefaultLayerID;
}

void T_BUTTON_vMain(void) {
  T_BUTTON_vInit();
  // The 0 ends the list. The loop has no exit, so the task goes on serving mail after
  // CMD_ID_SHUTDOWN.
  static const SEMA s_aWaitList[] = {SEMA_MBOX_BUTTON, SEMA_TIMER_BUTTON, 0};
  for (;;) {
    switch (L_SEMA_WaitMultiple(s_aWaitList)) {
      case SEMA_MBOX_BUTTON:
        T_BUTTON_vServeMailbox();
        break;
      case SEMA_TIMER_BUTTON:
        T_BUTTON_vHandleTimer();
        break;
      default:
        break;
    }
  }
}
