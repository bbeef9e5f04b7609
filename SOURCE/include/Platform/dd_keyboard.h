// The key pad's device layer: the "keyboard" reader thread turns input events
// from "/dev/input/event0" into sixteen pressed flags, one per switch.
#pragma once

#include <cstddef>

#include "types.h"

enum DKEY_INDEX : U8 {
  DKEY_POWER = 0,
  DKEY_MENU = 1,
  DKEY_EXIT = 2,
  DKEY_VIEW = 3,
  DKEY_ZOOM_IN = 4,
  DKEY_ZOOM_OUT = 5,
  DKEY_MARK = 6,
  DKEY_GOTO = 7,
  DKEY_INFO = 8,
  DKEY_CURSOR_UP = 9,
  DKEY_CURSOR_DOWN = 10,
  DKEY_CURSOR_LEFT = 11,
  DKEY_CURSOR_RIGHT = 12,
  DKEY_SOFT_KEY_1 = 13,
  DKEY_SOFT_KEY_2 = 14,
  DKEY_SOFT_KEY_3 = 15,
  DKEY_NUM_KEYS = 16,
};

// One input key code and the switch it stands for.
typedef struct {
  U16 code;
  DKEY_INDEX dkey;
} DKEY_CODE;

// The key codes this unit takes (PC keys, see dd_keyboard.cpp), for the
// viewer's help text; *pnCount gets their number.
const DKEY_CODE *DD_KEYBOARD_pKeyCodes(int *pnCount);
// The switch of an input key code, or DKEY_NUM_KEYS for a code the unit ignores.
DKEY_INDEX DD_KEYBOARD_eSwitchOfCode(U16 u16Code);

void DD_KEYBOARD_vInit(void);
// The reader thread's decoding of the key device's bytes: each whole input
// event of a key the unit takes sets its switch; a partial event waits for
// the bytes that complete it.
void DD_KEYBOARD_vTakeBytes(const U8 *pData, size_t size);
void DD_KEYBOARD_vGetState(BOOLEAN *pbList);
void DD_KEYBOARD_vPhasedScan(void);

// The millisecond clock of the key layers (the runtime's by default); tests
// put their own in so that repeats need no real waiting. Null restores it.
typedef U32 (*DD_KEYBOARD_CLOCK)(void);
void DD_KEYBOARD_vSetClock(DD_KEYBOARD_CLOCK pfnNow);
U32 DD_KEYBOARD_u32Now(void);
