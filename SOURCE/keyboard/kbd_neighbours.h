// Services of the menu, tone and instrument-view modules that the keyboard
// and button tasks use (the dialogs come from their own header). Those
// modules are not in every build yet, so their functions are declared weak: the program links without them, and a
// call to one that is absent is skipped (the caller checks the address).
// When a module lands, its own header replaces the matching part here.
#pragma once

#include "g_bitmap.h"
#include "g_fonts.h"
#include "g_icon.h"
#include "h_keyboard.h"
#include "l_svc.h"
#include "types.h"
#include "u_dialog.h"

// ---- Menus -------------------------------------------------------------------

typedef enum tag_MENU_USER_LEVEL : U32 {
  M_BASIC = 1,
  M_ADVANCED = 2,
  M_SUPER_USER = 3,
  M_DIAGNOSTIC = 4,
} MENU_USER_LEVEL;

typedef void M_ACTION_FUNCTION(void);

// Names are 22-language text tables; the menu is identified by their address.
BOOLEAN U_MENU_bRegisterMainActionMenu(const char **pMenuName, const char **pTabName, U32 menuPriority,
                                       M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm,
                                       MENU_USER_LEVEL userLevel) __attribute__((weak));
void T_MENU_vActivateSpecifiedHotMenu(U32 u32View) __attribute__((weak));

// ---- Instrument views' view-selection menu ------------------------------------

void GUI_vRegisterSelectViewMenu(void) __attribute__((weak));
void GUI_vUnRegisterSelectViewMenu(void) __attribute__((weak));

// ---- Tone requests ------------------------------------------------------------

typedef enum tag_TONE_SEQUENCE : U32 {
  TONE_USE_CUSTOM = 0,
} TONE_SEQUENCE;

typedef struct tag_TONE_FREQUENCY {
  float fHigh;  // Hz, for each pitch setting
  float fNormal;
  float fLow;
} TONE_FREQUENCY;

typedef struct tag_TONE_PULSE {
  TONE_FREQUENCY sFreq;
  TICKS ticksToneDuration;   // ms of sound
  TICKS ticksSpaceDuration;  // ms of silence after it
} TONE_PULSE;

typedef struct tag_TONE_BURST {
  U32 u32NumPulses;  // 1..5 of tone[] play
  S32 s32RepeatCount;
  TONE_PULSE tone[5];
  TICKS ticksSpaceBetweenBurstDuration;
} TONE_BURST;

// Command 49 to the tone task ('TTON'), which frees it.
typedef struct tag_MSG_PLAY_TONE {
  GENERIC_MESSAGE header;
  U32 u32Priority;  // not read for a custom tone
  TONE_SEQUENCE StandardToneID;
  const TONE_BURST *pCustomTone;  // must stay valid while it plays
  BOOLEAN bAlarmTone;
} MSG_PLAY_TONE;
