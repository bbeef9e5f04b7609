// Key registration: the messages through which a task asks the keyboard task
// for keys and gives them back, the key-change message it receives in return,
// and the client functions that send the requests.
#pragma once

#include "devices/h_keyboard.h"
#include "LSVC/l_svc.h"
#include "types.h"

// Key bits of registration masks and key-change messages. Their order is not
// that of HKEY_ID. Bit 0x0400 and the bits above 0x2000 name no key.
constexpr U32 KEY_BIT_POWER = 0x0001;
constexpr U32 KEY_BIT_VIEW = 0x0002;
constexpr U32 KEY_BIT_MENU = 0x0004;
constexpr U32 KEY_BIT_EXIT = 0x0008;
constexpr U32 KEY_BIT_CURSOR = 0x0010;
constexpr U32 KEY_BIT_ZOOM_IN = 0x0020;
constexpr U32 KEY_BIT_ZOOM_OUT = 0x0040;
constexpr U32 KEY_BIT_MARK = 0x0080;
constexpr U32 KEY_BIT_GOTO = 0x0100;
constexpr U32 KEY_BIT_INFO = 0x0200;
constexpr U32 KEY_BIT_SOFT_KEY_1 = 0x0800;
constexpr U32 KEY_BIT_SOFT_KEY_2 = 0x1000;
constexpr U32 KEY_BIT_SOFT_KEY_3 = 0x2000;

// The rank of a registration: for each key only the head of its list (the
// highest rank, the newest among equals) receives the key.
enum KEY_USAGE : U32 {
  REGISTER_BASIC = 1,
  REGISTER_EXCLUSIVE = 2,
  REGISTER_VIEW = 3,
  REGISTER_POP_UP = 4,
  REGISTER_MENU = 5,
  REGISTER_DIALOG_BOX = 6,
  REGISTER_POS_TUTORIAL = 7,
  REGISTER_SYSTEM_STATUS = 8,
  REGISTER_PC_CONNECT = 9,
  REGISTER_ALARM = 10,
  REGISTER_CONTRAST = 11,
  REGISTER_SCREEN_CAPTURE = 12,
  REGISTER_STARTUP = 13,
  REGISTER_REFLASH = 14,
  REGISTER_DIAGNOSTIC = 15,
};

// Command 35 to the keyboard task.
typedef struct tag_MSG_REGISTER_FOR_KEYS {
  GENERIC_MESSAGE header;
  U32 keys;         // key mask
  U32 flag;         // copied into every key-change message of this registration
  MBOX mailbox;     // where the key changes go
  KEY_STATE state;  // presses, releases or both
  KEY_USAGE usage;
  CURSOR_MODE cursor_mode;
  BOOLEAN repeat;
  BOOLEAN accelerate;
  BOOLEAN pass;  // the keyboard task's own mark
} MSG_REGISTER_FOR_KEYS;

// Command 36 to the keyboard task.
typedef struct tag_MSG_UNREGISTER_FOR_KEYS {
  GENERIC_MESSAGE header;
  U32 keys;
  MBOX mailbox;
} MSG_UNREGISTER_FOR_KEYS;

// Command 37, from the keyboard task to the head of a key's list; the
// receiver disposes of it.
typedef struct tag_MSG_KEY_CHANGE {
  GENERIC_MESSAGE header;
  U32 key;                 // one key bit
  KEY_STATE state;         // KEY_DOWN (press or repeat) or KEY_UP
  U32 count;               // repeat count; 0 for a key without repeat
  CURSOR_POSITION cursor;  // the cursor key's direction, else CURSOR_UP
  U32 flag;                // the registration's flag
} MSG_KEY_CHANGE;

// Asks the keyboard task ('TKBD') to send the keys of u32Keys to mboxOwner.
// FALSE, and nothing sent, while the keyboard task has not published 'TKBD'.
BOOLEAN U_KEYBOARD_bRegisterKeys(MBOX mboxOwner, U32 u32Keys, KEY_STATE state, BOOLEAN bRepeat, BOOLEAN bAccelerate,
                                 CURSOR_MODE cursorMode, KEY_USAGE usage);
// Gives back one registration of mboxOwner for each key of u32Keys.
BOOLEAN U_KEYBOARD_bUnregisterKeys(MBOX mboxOwner, U32 u32Keys);
