// The power-key count-down, the stop procedure, and the reset to defaults.
#include <atomic>
#include <cstring>

#include "Platform/dd_keyboard.h"
#include "sema_id.h"
#include "gfx_assets/g_fonts.h"
#include "database/h_database.h"
#include "devices/h_keyboard.h"
#include "runtime/h_memory.h"
#include "runtime/h_shutdown.h"
#include "menu/t_menu.h"
#include "tone/t_tone.h"
#include "dialog/u_dialog.h"
#include "menu/u_menu.h"
#include "kbd_texts.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "texts/text_tables.h"
#include "keyboard/t_keyboard.h"
#include "t_keyboard_local.h"
#include "runtime/u_reset.h"
#include "settings/u_shutdown.h"

namespace {


constexpr U32 SHUTDOWN_BUFFER_BYTES = 100;
constexpr S32 POWER_RELEASE_POLL_MS = 250;
constexpr int POWER_RELEASE_POLLS = 20;

// The general shut-down spares these; the stop procedure tells the network
// and display tasks itself afterwards.
const FOURCHARID s_aNoKillList[] = {
    FCID("TDSP"), FCID("TKBD"), FCID("TSND"), FCID("TMSG"), FCID("TSLP"), FCID("TETH"), 0};

// The spared tasks in the order they are stopped. Each is told with a message
// and an acknowledgement semaphore of its own: a task that answers late keeps
// both, and its answer can never end the wait for the next task. 105 is not
// among them because a task that was late in the general shut-down may still
// answer on it. The four are completion semaphores of devices this unit lacks,
// which nothing else signals or waits on.
struct SPARED_TASK {
  FOURCHARID id;
  S32 s32WaitMs;
  S32 s32PauseAfterMs;
  SEMA sema;
};
const SPARED_TASK s_aSpared[] = {
    {FCID("TMSG"), 500, 0, 97},
    {FCID("TSLP"), 2000, 2000, 98},
    {FCID("TETH"), 500, 0, 99},
    {FCID("TDSP"), 500, 0, 100},
};

// The power hold: steps taken (0..2) and when the press began.
U32 s_u32PowerPressTick;
U32 keypress_time;

// Read by the draw function in the view task's thread.
std::atomic<SHUTDOWN_MESSAGE> s_shutdown_message{FIRST_SHUTDOWN_MESSAGE};
// Written and read only by the draw function.
BYTE s_byteShutdownMessageBuffer[SHUTDOWN_BUFFER_BYTES];

const char *s_pcText(const char *const *table) {
  const int lang = nCurrentLanguage();
  const char *p = (lang >= 0 && lang < static_cast<int>(NUMBER_OF_LANGUAGES)) ? table[lang] : nullptr;
  return p != nullptr ? p : table[0];
}

// The count-down text: the text with its "{...}" placeholder replaced by the
// digit, cut to the buffer.
void s_vFillCountDown(const char *pcText, char cDigit) {
  char *out = reinterpret_cast<char *>(s_byteShutdownMessageBuffer);
  size_t n = 0;
  const size_t room = SHUTDOWN_BUFFER_BYTES - 1;
  const char *p = pcText;
  while (*p != '\0' && *p != '{' && n < room) out[n++] = *p++;
  if (*p == '{') {
    if (n < room) out[n++] = cDigit;
    const char *close = std::strchr(p, '}');
    p = close != nullptr ? close + 1 : p + std::strlen(p);
    while (*p != '\0' && n < room) out[n++] = *p++;
  }
  out[n] = '\0';
}

void s_vCopyBounded(const char *pcText, size_t max) {
  char *out = reinterpret_cast<char *>(s_byteShutdownMessageBuffer);
  size_t n = 0;
  while (pcText[n] != '\0' && n < max) {
    out[n] = pcText[n];
    ++n;
  }
  out[n] = '\0';
}

void s_vStopSparedTasks() {
  for (const SPARED_TASK &t : s_aSpared) {
    U32 u32Mbox = 0;
    if (!H_DATABASE_bFetchU32(t.id, &u32Mbox, nullptr, nullptr)) continue;
    auto *pMsg = static_cast<MSG_SHUTDOWN *>(H_MEMORY_pvMalloc(sizeof(MSG_SHUTDOWN)));
    *pMsg = MSG_SHUTDOWN{};
    pMsg->msg.Cmd = CMD_ID_SHUTDOWN;
    const S32 rc =
        L_MBOX_SendWaitTicks(static_cast<MBOX>(u32Mbox), &pMsg->msg.msghdr, SHUTDOWN_PRIORITY, t.sema, t.s32WaitMs);
    if (rc == 0 || rc == -lsMBOX_INVALID) {
      H_MEMORY_vFree(pMsg);
    } else {
      // Passed over: the late task keeps the message.
      const char name[5] = {static_cast<char>(t.id), static_cast<char>(t.id >> 8), static_cast<char>(t.id >> 16),
                            static_cast<char>(t.id >> 24), '\0'};
      log_me("keyboard: %s did not answer the shut-down within %d ms", name, static_cast<int>(t.s32WaitMs));
    }
    if (t.s32PauseAfterMs > 0) L_CLOCK_Sleep(t.s32PauseAfterMs);
  }
}

void s_vUnregisterLayer() { U_VIEW_bUnRegisterLayer(SHUTDOWN_LAYER); }

}  // namespace

void T_KEYBOARD_vPowerPressed(U32 u32Now) { s_u32PowerPressTick = u32Now; }

void T_KEYBOARD_vPowerReleased(void) { s_vUnregisterLayer(); }

void T_KEYBOARD_vProcessPowerDown(U32 u32Now) {
  const U32 t = u32Now - s_u32PowerPressTick;
  if (t < 1000) {
    keypress_time = 0;
  } else if (keypress_time == 0) {
    keypress_time = 1;
    s_shutdown_message = FIRST_SHUTDOWN_MESSAGE;
    U_VIEW_bRegisterLayer(T_KEYBOARD_vDrawShutdownMessage, SHUTDOWN_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                          nullptr);
  } else if (t >= 2000 && keypress_time == 1) {
    keypress_time = 2;
    s_shutdown_message = SECOND_SHUTDOWN_MESSAGE;
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  } else if (t > 2999 && keypress_time == 2) {
    s_shutdown_message = LAST_SHUTDOWN_MESSAGE;
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    T_KEYBOARD_vShutdown(POWER_DOWN);
  }
}

void T_KEYBOARD_vResetPowerState(void) {
  s_u32PowerPressTick = 0;
  keypress_time = 0;
  s_shutdown_message = FIRST_SHUTDOWN_MESSAGE;
  s_byteShutdownMessageBuffer[0] = 0;
}

void T_KEYBOARD_vDrawShutdownMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  switch (s_shutdown_message.load()) {
    case FIRST_SHUTDOWN_MESSAGE:
      s_vFillCountDown(s_pcText(KEYBOARD_TEXT::Shutdown_in_seconds), '2');
      break;
    case SECOND_SHUTDOWN_MESSAGE:
      s_vFillCountDown(s_pcText(KEYBOARD_TEXT::Shutdown_in_seconds), '1');
      break;
    case LAST_SHUTDOWN_MESSAGE:
      s_vCopyBounded(s_pcText(KEYBOARD_TEXT::Shutting_Down), 98);
      break;
  }
  S32 s32Width = static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, s_byteShutdownMessageBuffer) + 14);
  if (s32Width >= pBitmap->pixels_wide) s32Width = pBitmap->pixels_wide - 2;
  if (s32Width < 0) s32Width = 0;
  U_DIALOG_vDrawDialog(pBitmap, reinterpret_cast<const char *>(s_byteShutdownMessageBuffer), std_16x17_font_def_ptr, 2,
                       static_cast<U16>(s32Width), nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void T_KEYBOARD_vShutdown(SHUTDOWN_TYPE shutdownType) {
  log_me("keyboard: shut-down (%s)", shutdownType == RESET        ? "reset"
                                     : shutdownType == POWER_DOWN ? "power down"
                                                                  : "other");
  U_SHUTDOWN_vShutdown(s_aNoKillList);
  s_vStopSparedTasks();
  if (shutdownType == RESET) U_RESET_vReset();
  if (shutdownType == POWER_DOWN) {
    // Keeps the key's release from reaching the next start.
    for (int i = 0; i < POWER_RELEASE_POLLS && H_KEYBOARD_bIsPowerPressed(); ++i) L_CLOCK_Sleep(POWER_RELEASE_POLL_MS);
    H_SHUTDOWN_vShutdown();
  }
}

void T_KEYBOARD_vSendResetMessages(void) {
  MULTI_FETCH_CONTROL_STRUCTURE ctl{};
  ctl.cMatch = 'T';
  ctl.__bNotFirst = FALSE;
  while (H_DATABASE_bFetchNextBeginningWith(&ctl)) {
    const MBOX mbox = static_cast<MBOX>(ctl.data.u32Val);
    if (mbox == M_KEYB) continue;
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    *pMsg = GENERIC_MESSAGE{};
    pMsg->Cmd = CMD_ID_RESET_POS;
    if (L_MBOX_Send(mbox, &pMsg->msghdr, NORMAL_PRIORITY, 0) != 0) {
      log_me("keyboard: no reset message for mailbox %d, which does not exist", static_cast<int>(mbox));
      H_MEMORY_vFree(pMsg);
    }
  }
}

void T_KEYBOARD_vRestoreFactoryDefaults(void) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("SDBV"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_KEYBOARD_vSendResetMessages();
  H_DATABASE_bUpdateValueBoolean(FCID("SRDF"), TRUE, P_NORMAL);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_KEYBOARD_vRegisterMenuItem(void) {
  U_MENU_bRegisterMainActionMenu(&KEYBOARD_TEXT::Restore_Defaults, &Startup_Tab_Setup, MENU_RESTORE_FACTORY_DEFAULTS,
                                 T_KEYBOARD_vRestoreFactoryDefaults, TRUE, M_BASIC);
}
