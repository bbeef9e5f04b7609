// The key layer: thirteen logical keys with press, release, timed auto-repeat,
// a repeat count and the combined cursor key with its direction.
#pragma once

#include "types.h"

enum HKEY_ID : U32 {
  HKEY_POWER = 0,
  HKEY_MENU = 1,
  HKEY_EXIT = 2,
  HKEY_VIEW = 3,
  HKEY_CURSOR = 4,
  HKEY_ZOOM_IN = 5,
  HKEY_ZOOM_OUT = 6,
  HKEY_MARK = 7,
  HKEY_GOTO = 8,
  HKEY_INFO = 9,
  HKEY_SOFT_KEY_1 = 10,
  HKEY_SOFT_KEY_2 = 11,
  HKEY_SOFT_KEY_3 = 12,
  HKEY_NUM_KEYS = 13,
};

enum KEY_STATE : U32 { KEY_UP = 1, KEY_DOWN = 2, KEY_CHANGE = 3 };

enum CURSOR_POSITION : U32 {
  CURSOR_NORTH = 1,
  CURSOR_NORTH_EAST = 2,
  CURSOR_EAST = 3,
  CURSOR_SOUTH_EAST = 4,
  CURSOR_SOUTH = 5,
  CURSOR_SOUTH_WEST = 6,
  CURSOR_WEST = 7,
  CURSOR_NORTH_WEST = 8,
  CURSOR_UP = 9,        // no cursor switch pressed
  CURSOR_ILLEGAL = 10,  // a combination that is no direction
};

enum CURSOR_MODE : U32 { CURSOR_4 = 1, CURSOR_8 = 2, NOT_CURSOR_KEY = 3 };

typedef U32 TICKS;

typedef struct {
  KEY_STATE state;
  CURSOR_POSITION cursor;
  CURSOR_MODE c_mode;
  BOOLEAN changed;
  BOOLEAN repeat;
  BOOLEAN accelerate;
  S32 count_down;
  U32 acceleration_count;
  TICKS elapsed;
} H_KEY_STATE;

void H_KEYBOARD_vInit(void);
BOOLEAN H_KEYBOARD_bProcessKeys(void);
BOOLEAN H_KEYBOARD_bFetchKeyEvent(HKEY_ID *phKey, KEY_STATE *pState, U32 *pu32RepeatCount, CURSOR_POSITION *pCursor);
BOOLEAN H_KEYBOARD_bIsDown(HKEY_ID hKey);
BOOLEAN H_KEYBOARD_bIsPowerPressed(void);
void H_KEYBOARD_vSetupKey(HKEY_ID key, BOOLEAN bRepeat, BOOLEAN bAccelerate, CURSOR_MODE cursor_mode);
