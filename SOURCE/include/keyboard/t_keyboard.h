// The keyboard task (task 8, mailbox 10, published as 'TKBD'): polls the key
// layer every 40 ms and sends each key change to the head of that key's
// registration list; measures the long go-to, view and power presses; and
// runs the power-down, the reset, the restore of factory defaults and the
// point-of-sale demonstration (its entry points are in t_keyboard_pos.h).
#pragma once

#include "database/h_database.h"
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

// The point-of-sale demonstration runs in this task's thread but stands beside
// it: it registers its entry points at start, before the task runs, and the
// task calls them while they are set.
typedef struct tag_KEYBOARD_POS_HOOK {
  SEMA semaTimer;                                   // its timer, waited for with the task's own signals
  void (*pfRunSystem)(void);                        // the run-system message (command 39)
  void (*pfNewData)(const MESSAGE_NEW_DATA *pMsg);  // every new-data message
  void (*pfTick)(void);                             // a signal of semaTimer
  void (*pfKeysChanged)(void);                      // a key poll that reported a change
  void (*pfKeyChange)(const MSG_KEY_CHANGE *pMsg);  // a key change sent to the task itself
  void (*pfResetState)(void);                       // the task's state is reset
} KEYBOARD_POS_HOOK;
// NULL takes the hook away; the hook must live as long as it is set.
void T_KEYBOARD_vSetPOSHook(const KEYBOARD_POS_HOOK *pHook);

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
