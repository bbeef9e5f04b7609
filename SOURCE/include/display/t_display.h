// The display task (task 4, mailbox 4, 'TDSP'): it owns the panel and its
// backlight. It switches the panel on at start and publishes the frame buffer
// ('DSFB'), keeps the palette ('SPAL') and light ('CBAK') in line with the
// system state, shows whole-screen bitmaps sent to it, drives the video (TV)
// output ('SVOM'), and opens and closes the power-key menu.
#pragma once

#include "Platform/dd_lcd.h"
#include "sema_id.h"
#include "mbox_id.h"
#include "graphics/g_bitmap.h"
#include "devices/h_backlight.h"
#include "LSVC/l_svc.h"
#include "LSVC/l_timer.h"
#include "system_state.h"
#include "keyboard/u_keyboard.h"
#include "menu/u_menu.h"
#include "view/u_view.h"

// ---- Runtime objects of the display task -----------------------------------------
constexpr TASK T_DISPLAY_TASK = 4;

// The rows of the power-key menu.
typedef enum tag_POWER_KEY_MENU_ITEMS : U32 {
  PwrMnu_Prop_Control = 0,
  PwrMnu_Prop_Thrust = 1,
  PwrMnu_Motor_Stow = 2,
  PwrMnu_Motor_Deploy = 3,
  PwrMnu_Motor_Pause = 4,
  PwrMnu_Sonar_Control = 5,
  PwrMnu_Backlight_Adj = 6,
  PwrMnu_Contrast_Adj = 7,
  PwrMnu_BowMounted_Adj = 8,
  PwrMnu_Last_Item = 9,
} POWER_KEY_MENU_ITEMS;

// The trolling motor's deploy state ('IPMS').
typedef enum tag_KORVEL_NG_STATE : U32 {
  NG_UNKNOWN = 0,
  NG_STOWED = 1,
  NG_DEPLOYING = 2,
  NG_DEPLOYED = 3,
  NG_STOWING = 4,
  NG_PAUSED = 5,
  NG_ERROR = 7,
} KORVEL_NG_STATE;

// Command 9 (CMD_ID_DISPLAY_SCREEN): show pBitmap on the whole screen. The
// display task frees the bitmap's header (G_BUFFERS_vFreeFullScreenBitmapHeader)
// but not its pixels.
typedef struct tag_MSG_DISPLAY_SCREEN {
  GENERIC_MESSAGE header;
  BITMAP *pBitmap;
} MSG_DISPLAY_SCREEN;

// ---- Task entry and calls --------------------------------------------------------------
void T_DISPLAY_vMain(void);
// Applies a system state to the light, the palette and the colour table.
void T_DISPLAY_vHandleOperatingMode(SYSTEM_STATE state);
// 'CBAK' = eLevel (priority 2).
void T_DISPLAY_vSetBacklightLevel(DISPLAY_BACKLIGHT eLevel);
// 'SPAL' = 1 (priority 2).
void T_DISPLAY_vSetDefaultPalette(void);

// ---- The task's own steps, for the thin loop and for tests -----------------------------
// Everything the task does before its loop: screen, backlight, 'TDSP', the
// POWER key and 'CCST' (retried every 100 ms), 'DSFB', defaults, semaphore 182.
void T_DISPLAY_vInit(void);
// Handles one signalled semaphore of the task's list (its mailbox's drains the mailbox).
void T_DISPLAY_vHandleSemaphore(SEMA sema);
// Handles one message of mailbox 4 and releases it.
void T_DISPLAY_vHandleMessage(GENERIC_MESSAGE *pMsg);
// Stops the task's timers and returns its state to that before T_DISPLAY_vInit.
void T_DISPLAY_vReset(void);

// ---- Task state the power-key menu reads and moves ---------------------------------------
// Owned by the display task's thread; the menu's draw function (in the view
// task's thread) reads them without a lock, and the task asks for a redraw
// after every change.
struct T_DISPLAY_POWER_MENU_STATE {
  BOOLEAN bContrastMenuDisplayed;        // the menu layer is registered and shown
  POWER_KEY_MENU_ITEMS eActiveMenuItem;  // the selected row
  BOOLEAN bBacklightChanged;             // the light was changed since the menu opened
  BOOLEAN bPropMenuEnabled;              // 'IPNE'
  BOOLEAN bPropLockedOut;                // 'IPPL'
  BOOLEAN bPropMenuActive;               // enabled and not locked out: propeller rows offered
  KORVEL_NG_STATE eMotorState;           // 'IPMS'
};
const T_DISPLAY_POWER_MENU_STATE &T_DISPLAY_sPowerMenuState(void);
// Opens the power-key menu: its keys (all but POWER) and its layer over every view.
void T_DISPLAY_vDisplayContrastMenu(void);
// Closes it: its keys (all but POWER) given back, its layer removed, a redraw.
void T_DISPLAY_vRemoveContrastMenu(void);
// For the menu's key handling: choose a row, mark the light changed.
void T_DISPLAY_vSelectMenuItem(POWER_KEY_MENU_ITEMS eItem);
void T_DISPLAY_vMarkBacklightChanged(void);

// ---- The power-key menu's rows, keys and drawing (t_display_menu.cpp) ----------------------
// The layer's draw function (CONTRAST_LAYER, over every view), in the view
// task's thread: it draws the rows as the display task last built them.
void T_DISPLAY_vDrawLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The row selected when the menu opens: the propeller row when offered, else
// the first motor row shown, else the sonar row.
POWER_KEY_MENU_ITEMS T_DISPLAY_eFirstMenuItem(void);
// A key change while the menu is shown, in the display task's thread.
void T_DISPLAY_vHandleMenuKey(const MSG_KEY_CHANGE *pMsg);
// The next or previous choice of a selector, written to its id (priority 2);
// FALSE at the end of the list.
BOOLEAN T_DISPLAY_bIncrementSelector(M_SELECTION_BOX_PARAMETERS *pParams);
BOOLEAN T_DISPLAY_bDecrementSelector(M_SELECTION_BOX_PARAMETERS *pParams);
// Rebuilds the rows and the control records from the data store and moves the
// selection off a row that is no longer shown (display task's thread). TRUE
// when the rows, the selection or a shown value changed.
BOOLEAN T_DISPLAY_bBuildPowerMenu(void);
// Subscribes to, or gives back, the items the menu's rows show besides those
// the task follows anyway.
void T_DISPLAY_vSubscribePowerMenuItems(void);
void T_DISPLAY_vUnsubscribePowerMenuItems(void);
// Whether a changed item is one the open menu shows.
BOOLEAN T_DISPLAY_bIsPowerMenuItem(FOURCHARID id);
// Whether a row is shown, as last built.
BOOLEAN T_DISPLAY_bPowerMenuRowShown(POWER_KEY_MENU_ITEMS eItem);
// Forgets the built rows (with T_DISPLAY_vReset).
void T_DISPLAY_vResetPowerMenu(void);

// The video-output check (command 12, or a change of 'SVOM' while disconnected).
void T_DISPLAY_vStartVideoOutCheck(void);
void T_DISPLAY_vHandleCheckVideoOutPort(void);
void T_DISPLAY_vStopVideoOutCheck(void);
// TRUE while the video output is switched to the chosen TV standard.
BOOLEAN T_DISPLAY_bVideoOutConnected(void);
// The "Video Out" choices of this unit model, built at run-system: their count,
// and each one's value.
U32 T_DISPLAY_u32VideoOutModeCount(void);
const U32 *T_DISPLAY_pu32VideoOutModeValues(void);
