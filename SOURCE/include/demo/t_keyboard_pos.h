// The point-of-sale demonstration of the keyboard task: a tutorial script
// (from a card's "POSDemo.txt" or built in) that switches views, sets values,
// simulates keys and shows balloons, photos and chapters; or, without a
// script, a default tour of three views. Everything but the draw function runs
// in the keyboard task's thread; the draw function of layer 327 runs in the
// view task's. Lock 40 guards what both read.
//
// The keyboard task calls the five entry points of the first section from its
// own loop; the rest are the steps they are made of, also driven by tests.
#pragma once

#include "graphics/g_bitmap.h"
#include "sema_id.h"
#include "database/h_database.h"
#include "LSVC/l_svc.h"
#include "keyboard/u_keyboard.h"
#include "view/u_view.h"

constexpr RESOURCE RES_POS_TUTORIAL = 40;        // script, balloon, chapter and photo state
constexpr U32 POS_SHOPPER_QUIET_MS = 180000;     // the demonstration restarts after this
constexpr U32 POS_MAX_SCRIPT_BYTES = 64 * 1024;  // a larger card file is not played

// ---- Entry points of the keyboard task's loop -------------------------------------

// Registers the entry points below with the keyboard task (its hook); called
// once at program start, before the keyboard task runs.
void T_KEYBOARD_vPOSRegister(void);

// Run-system message (command 39): the point-of-sale start.
void T_KEYBOARD_vPOSRunSystem(void);
// A new-data message: acts on 'CCST', 'SDBV', 'CSD0' and 'CSD1', ignores the rest.
void T_KEYBOARD_vPOSNewData(const MESSAGE_NEW_DATA *pMsg);
// Semaphore 75: one tick of the demonstration.
void T_KEYBOARD_vPOSTick(void);
// A key poll that reported a change: a shopper is at the unit.
void T_KEYBOARD_vPOSKeysChanged(void);
// A key-change message addressed to the keyboard task itself (the tutorial's
// keys). Does not free the message.
void T_KEYBOARD_vPOSKeyChange(const MSG_KEY_CHANGE *pMsg);

// ---- The specified steps ------------------------------------------------------------

void T_KEYBOARD_vHandleTutorialStart(void);
void T_KEYBOARD_vRestartTutorial(void);
// One script step; the caller holds lock 40.
void T_KEYBOARD_vProcessPOSScript(void);
// Draw function of layer 327 (POS_MESSAGE_LAYER).
void T_KEYBOARD_vDrawPOSMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

typedef enum tag_SCRIPT_LINE : U32 { BLANK_LINE = 1, COMMENT_LINE = 2, VALID_LINE = 3 } SCRIPT_LINE;

typedef enum tag_POS_COMMAND : U32 {
  BAD_COMMAND = 1,
  CHAPTER = 2,
  END_CHAPTER = 3,
  CHANGE_VIEW = 4,
  CHANGE_KEY = 5,
  WAIT = 6,
  BALLOON = 7,
  END_BALLOON = 8,
  NO_BALLOON = 9,
  MORE_INFO = 10,
  END_MORE_INFO = 11,
  SET_DB_ITEM = 12,
  SHOALMAPON = 13,
  SHOALMAPOFF = 14,
  PHOTO = 15,
  EXIT_MESSAGE_BOX = 16,
} POS_COMMAND;

typedef enum tag_ERROR_CODE : U32 {
  NO_ERROR = 0,
  ERR_NO_VIEW = 1,
  ERR_BAD_VIEW = 2,
  ERR_NO_CHAPTER = 3,
  ERR_NO_KEY = 4,
  ERR_BAD_KEY = 5,
  ERR_NO_WAIT = 6,
  ERR_NO_BALLOON = 7,
  ERR_BALLOON_PARAMETERS = 8,
  ERR_NO_FCID = 9,
  ERR_NO_FCID_DATA = 10,
  ERR_POINTER_IN_BALLOON = 11,
  ERR_BAD_ANNOTATION = 12,
  ERR_NO_NAME = 13,
  ERR_NO_PHOTO = 14,
} ERROR_CODE;

constexpr U32 POS_LINE_CHARS = 100;  // a script line, with its terminator

// Reads the next line of the script (from gotoOffset when given, else from the
// current position) into scriptLine (POS_LINE_CHARS bytes); a longer line is cut.
SCRIPT_LINE T_KEYBOARD_eGetScriptLine(char *scriptLine, U32 *lineOffset, U32 *gotoOffset);
POS_COMMAND T_KEYBOARD_eGetCommand(const char *scriptLine);
// Copies the word at stringStart into token, at most u32Size - 1 characters;
// FALSE for an empty word.
BOOLEAN T_KEYBOARD_bGetToken(char *token, const char *stringStart, U32 u32Size);
// Simulates one key press named by the script line "KEY name".
void T_KEYBOARD_vHandlePOSKeyChange(const char *scriptLine);

// ---- Queries and seams for tests --------------------------------------------------

// The English message of an error code ("" for NO_ERROR or an unknown code).
const char *T_KEYBOARD_pcPOSErrorMessage(ERROR_CODE eError);

typedef struct tag_POS_STATUS {
  BOOLEAN bPOSMode;
  BOOLEAN bInTutorial;
  BOOLEAN bUseDefaultPOS;
  BOOLEAN bUsingExtScript;
  ERROR_CODE eError;
  U32 u32CurOffset;
  U32 u32PreambleCount;
  S32 s32StackTop;
  S32 s32ActiveChapter;
  char acTopChapter[30];
  BOOLEAN bBalloonActive;
  BOOLEAN bBalloonMoreInfo;
  char acBalloonTitle[40];
  char acBalloonText[500];
  POINT balloonAnchor;
  U32 u32BalloonWidth;
  U32 u32BalloonLines;
  POINT exitBoxAnchor;
  U32 u32DefaultStep;
} POS_STATUS;
// A copy of the demonstration's state, taken under lock 40.
POS_STATUS T_KEYBOARD_sPOSStatus(void);

// The demonstration timer: by default the runtime timer on semaphore 75. A
// test may take the starts itself (u32Ms is the one-shot delay); NULL restores.
typedef void POS_TIMER_START_FUNCTION(U32 u32Ms);
void T_KEYBOARD_vSetPOSTimerStart(POS_TIMER_START_FUNCTION *pfn);
// The view look-up of "VIEW" lines: by default T_VIEW_GetSelectableView.
typedef LAYER_ID POS_VIEW_LOOKUP_FUNCTION(const char *pcName);
void T_KEYBOARD_vSetPOSViewLookup(POS_VIEW_LOOKUP_FUNCTION *pfn);
// How long a "PHOTO" line waits for its picture (default 5,000 ms).
void T_KEYBOARD_vSetPOSPhotoTimeout(U32 u32Ms);
// The built-in script of a language (NULL when it has none) and its length.
const char *T_KEYBOARD_pcInternalScript(U32 u32Lang, U32 *pu32Size);
// Forgets every demonstration state, as at process start (frees a card script
// and a photo, releases the timer).
void T_KEYBOARD_vPOSResetState(void);

// ---- What the demonstration needs of the keyboard task's key lists -------------------

// The first registration of the key bit whose mailbox is not mboxSkip: its
// mailbox and flag; FALSE when no such entry. Provided by the keyboard task,
// whose lists only its own thread may read.
BOOLEAN T_KEYBOARD_bFindKeyReceiver(U32 u32KeyBit, MBOX mboxSkip, MBOX *pMailbox, U32 *pu32Flag);
