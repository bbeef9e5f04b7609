// The date and time panel: a self-contained editor for setting the unit's clock
// by hand. A Time row (hours, minutes, seconds), a Date row (month, day, year)
// and a Save row, worked with the cursor key, with a confirmation when the user
// leaves with unsaved changes. Saving hands the time to L_UTILS_vSetSysDate.
//
// The set-up function shows the panel as a layer over every view and registers
// its keys for mailbox 62; the task that owns that mailbox passes each
// key-change message to U_DATETIME_bHandleKeys. The draw function runs in the
// view task's thread; the panel's state is shared with it under a lock.
#pragma once

#include "graphics/g_bitmap.h"
#include "mbox_id.h"
#include "keyboard/u_keyboard.h"
#include "view/u_view.h"

// The field or row under the cursor.
typedef enum tag_DATE_TIME_MENU_STATE : U32 {
  EDIT_SAVE = 0,
  EDIT_DATE = 1,
  EDIT_TIME = 2,
  EDIT_HOURS = 3,
  EDIT_MINUTES = 4,
  EDIT_SECONDS = 5,
  EDIT_MONTH = 6,
  EDIT_DAY = 7,
  EDIT_YEAR = 8,
} DATE_TIME_MENU_STATE;

typedef struct tag_DATE_TIME_MENU_CTRL {
  DATE_TIME_MENU_STATE eMenuState;
  BOOLEAN bConfirm;          // the confirmation is shown
  BOOLEAN bDateTimeChanged;  // a field changed since the panel opened or was last saved
} DATE_TIME_MENU_CTRL;

// The values being edited.
typedef struct tag_DATE_TIME_VALUES {
  U32 u32Hours;    // 0 to 23
  U32 u32Minutes;  // 0 to 59
  U32 u32Seconds;  // 0 to 59
  U32 u32Month;    // 1 to 12 (0 until first stepped)
  U32 u32Day;      // 1 to 31 (0 until first stepped)
  U32 u32Year;     // 0 to 38, years since 2000
} DATE_TIME_VALUES;

// The mailbox the panel's keys are registered for.
constexpr U32 DATETIME_KEYS_BUT_CURSOR = 0xFFEF;

// Shows the panel from 00:00:00 with month, day and year 0, on the Time row.
void U_DATETIME_vDateTimeSetup(void);
// The layer's draw function (DATETIME_MENU_LAYER).
void U_DATETIME_vDrawDateTimeMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Handles one key-change message; plays the accepted or refused click.
void U_DATETIME_bHandleKeys(MSG_KEY_CHANGE *pMsg);

// The panel's state, for tests.
DATE_TIME_MENU_CTRL U_DATETIME_sMenuCtrl(void);
DATE_TIME_VALUES U_DATETIME_sValues(void);
BOOLEAN U_DATETIME_bIsOpen(void);
// The clock time the values stand for (seconds since 1970, UTC): a day beyond
// the month's length is taken as the month's last day, and a month or day of 0
// as 1.
U32 U_DATETIME_u32ClockTime(const DATE_TIME_VALUES &values);
