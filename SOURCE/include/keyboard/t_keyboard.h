// The keyboard task (task 8, mailbox 10, published as 'TKBD'): polls the key
// layer every 40 ms and sends each key change to the head of that key's
// registration list; measures the long go-to, view and power presses; and
// runs the power-down, the reset, the restore of factory defaults and the
// point-of-sale demonstration (its entry points are in t_keyboard_pos.h).
#pragma once

#include "graphics/g_bitmap.h"
#include "sema_id.h"
#include "mbox_id.h"
#include "LSVC/l_svc.h"
#include "keyboard/u_keyboard.h"
#include "view/u_view.h"

constexpr TASK KEYBOARD_TASK = 8;
constexpr S32 KEYBOARD_POLL_FIRST_MS = 10;
constexpr S32 KEYBOARD_POLL_MS = 40;

enum SHUTDOWN_TYPE : U32 { POWER_DOWN = 1, RESET = 2 };

enum SHUTDOWN_MESSAGE : U32 {
  FIRST_SHUTDOWN_MESSAGE = 1,
  SECOND_SHUTDOWN_MESSAGE = 2,
  LAST_SHUTDOWN_MESSAGE = 3,
};

// Command 38 to the keyboard task: exactly one of the two flags set.
typedef struct tag_MSG_INITIATE_SHUTDOWN {
  GENERIC_MESSAGE header;
  BOOLEAN bReset;
  BOOLEAN bPowerOff;
} MSG_INITIATE_SHUTDOWN;

// The task entry; never returns.
void T_KEYBOARD_vMain(void);

// ---- The task's steps, also driven directly by tests -------------------------

// Everything before the loop: publishes 'TKBD', starts the key layer and the
// 40 ms poll timer.
void T_KEYBOARD_vInit(void);
// Handles one received message and disposes of it.
void T_KEYBOARD_vHandleMessage(GENERIC_MESSAGE *pMsg);
// Takes and handles every message waiting in mailbox 10.
void T_KEYBOARD_vServeMailbox(void);
// One poll: delivers the key events and measures the long presses.
void T_KEYBOARD_vPollKeys(void);
// Forgets every registration and measurement and releases the timer, as at
// process start.
void T_KEYBOARD_vResetState(void);

// ---- Shut-down, reset and factory defaults ------------------------------------

// Stops the tasks and ends the process (POWER_DOWN, RESET); returns for any
// other type.
void T_KEYBOARD_vShutdown(SHUTDOWN_TYPE shutdownType);
// Draw function of the shut-down layer (330), called in the view task's thread.
void T_KEYBOARD_vDrawShutdownMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// A reset-to-defaults message to every published task mailbox but this one.
void T_KEYBOARD_vSendResetMessages(void);
// Action of the "Restore Defaults" menu item (menu task's thread).
void T_KEYBOARD_vRestoreFactoryDefaults(void);
