// The view-preset button task (task 31, mailbox 32, published as 'TBUT'): a
// short press of a soft key recalls the view stored for it; a 2-second hold
// stores the view on screen into it ("Shortcut Saved" and a beep).
#pragma once

#include "graphics/g_bitmap.h"
#include "sema_id.h"
#include "mbox_id.h"
#include "LSVC/l_svc.h"
#include "keyboard/u_keyboard.h"
#include "view/u_view.h"

constexpr TASK BUTTON_TASK = 31;
constexpr U32 BUTTON_KEYS = KEY_BIT_SOFT_KEY_1 | KEY_BIT_SOFT_KEY_2 | KEY_BIT_SOFT_KEY_3;
constexpr S32 BUTTON_HOLD_MS = 2000;
constexpr S32 BUTTON_HINT_LEAD_MS = 500;  // the hint goes this long before the hold would end
constexpr S32 BUTTON_SAVED_MS = 1000;

enum BUTTON_TIMER_USE : U32 {
  BUTTON_KEY_DOWN = 1,
  BUTTON_HELPER_MESSAGE = 2,
  BUTTON_SAVED_MESSAGE = 3,
  BUTTON_TIMER_NOT_IN_USE = 4,
};

// The task entry; never returns.
void T_BUTTON_vMain(void);
// Draw function of the message layer (305), called in the view task's thread.
void T_BUTTON_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// ---- The task's steps, also driven directly by tests -------------------------

// Everything before the loop: 'TBUT', the soft keys, the stored views, the timer.
void T_BUTTON_vInit(void);
// Handles one received message and disposes of it.
void T_BUTTON_vHandleMessage(GENERIC_MESSAGE *pMsg);
// Takes and handles every message waiting in mailbox 32.
void T_BUTTON_vServeMailbox(void);
// The timer's expiry (semaphore 68).
void T_BUTTON_vHandleTimer(void);
// What the message layer shows now.
BUTTON_TIMER_USE T_BUTTON_eMessage(void);
// Forgets the state and releases the timer, as at process start.
void T_BUTTON_vResetState(void);
