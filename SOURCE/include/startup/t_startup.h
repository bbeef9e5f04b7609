// The start-up task (task 17, mailbox 17, published as 'TTAR'): brings the unit
// from power-on into its system state. It starts the display, view, view-key,
// settings, keyboard and menu tasks, fills in the unit-identity items a new
// unit lacks, shows the splash screen, the start-up menu and the chart
// disclaimer, writes the chosen state to 'CCST', sends the run-system message
// to every task of its list, and afterwards sweeps the data store for expired
// values every 2 seconds and counts the operating time.
#pragma once

#include "system_state.h"

#include <atomic>

#include "database/h_database.h"
#include "sema_id.h"
#include "mbox_id.h"
#include "LSVC/l_svc.h"
#include "LSVC/l_timer.h"
#include "dialog/u_dialog.h"
#include "keyboard/u_keyboard.h"
#include "view/u_view.h"

// ---- Runtime objects -----------------------------------------------------------
constexpr TASK T_STARTUP_TASK = 17;

// ---- System states ('CCST') ------------------------------------------------------

typedef enum tag_DISCLAIMER : U32 {
  DISCLAIMER_INACTIVE = 0,  // not shown yet
  DISCLAIMER_ACTIVE = 1,    // on screen, waiting for a key
  DISCLAIMER_FINISHED = 2,  // accepted
} DISCLAIMER;

typedef enum tag_PHASE : U32 {
  PHASE_STARTUP = 1,
  PHASE_SHUTDOWN = 2,
} PHASE;

// The number of mailboxes that receive the run-system message.
constexpr int STARTUP_RUN_SYSTEM_MAILBOXES = 43;
extern const MBOX mboxTaskMailboxes[STARTUP_RUN_SYSTEM_MAILBOXES];

// ---- Interfaces for other tasks ---------------------------------------------------
// The task entry; never returns.
void T_STARTUP_vMain(void);
// TRUE when a sonar transducer was detected (or the demonstration is off). Final
// before bStartupTaskInitialized is set; callable from any thread.
BOOLEAN T_STARTUP_bIsSonarTransducerDetected(void);
// Called by the menu task when the first-start quick configuration menu closes.
void T_STARTUP_vRemoveQuickConfigMenu(void);

// ---- System status view ----------------------------------------------------------------
// The self-test view (layer DIAGNOSTIC_SELF_TEST): the unit's identity and
// health on one screen; MENU there opens the IP address set-up editor.
void T_STARTUP_vDrawSelfTestView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// ---- IP address set-up editor -------------------------------------------------------------
// A full-screen editor of the addressing mode, address, subnet mask and
// gateway, run in the start-up task; a save writes 'SIPD', 'SIPA', 'SIPM' and
// 'SIPG' and sends MSG_SAVE_IP_SETUP to the Ethernet task. Its yes/no
// confirmation boxes queue up; the head is the one on screen.

typedef enum tag_STARTUP_EDIT_STATE : U32 {
  STARTUP_EDIT_NONE = 0,
  STARTUP_EDIT_IPADDRESS = 1,
} STARTUP_EDIT_STATE;

// The editor's cursor: a line selected, or its value being changed.
typedef enum tag_IPA_EDIT_STATE : U32 {
  IPA_EDIT_NONE = 0,
  IPA_EDIT_MODE = 1,
  IPA_EDIT_MODE_VALUE = 2,
  IPA_EDIT_ADDR = 3,
  IPA_EDIT_ADDR_VALUE = 4,
  IPA_EDIT_MASK = 5,
  IPA_EDIT_MASK_VALUE = 6,
  IPA_EDIT_GATE = 7,
  IPA_EDIT_GATE_VALUE = 8,
  IPA_EDIT_SAVE = 9,
  IPA_EDIT_STATE_COUNT = 10,
} IPA_EDIT_STATE;

// An address as text: four bytes of exactly three digits, separated by dots.
constexpr U32 IPA_TEXT_BYTES = 17;

// The edit buffer.
typedef struct tag_IPA_EDIT {
  IPA_EDIT_STATE eState;
  U32 nMode;      // 0 static addressing, other dynamic
  S32 nPosition;  // first character of the byte being edited: 0, 4, 8 or 12
  char sIPAddress[IPA_TEXT_BYTES];
  char sSubnetMask[IPA_TEXT_BYTES];
  char sDefaultGateway[IPA_TEXT_BYTES];
  BOOLEAN bDirty;  // changed since the editor opened
} IPA_EDIT;

// Command 94 to the Ethernet task (mailbox 45), no semaphore: the saved set-up.
typedef struct tag_MSG_SAVE_IP_SETUP {
  GENERIC_MESSAGE header;
  BOOLEAN bChanged;  // FALSE: the fields below carry nothing
  BOOLEAN bDynamic;
  char sIPAddress[IPA_TEXT_BYTES];  // "%d.%d.%d.%d"; empty with dynamic addressing
  char sSubnetMask[IPA_TEXT_BYTES];
  char sDefaultGateway[IPA_TEXT_BYTES];
} MSG_SAVE_IP_SETUP;

// One pending confirmation.
constexpr U32 STARTUP_CONF_LINES = 10;
typedef struct STARTUP_CONF_INFO_TAG {
  struct STARTUP_CONF_INFO_TAG *pNext;
  const char *pStatement;  // the question, in one language
  U32 nLang;               // the language at creation
  int nLines;
  LINEOFTEXT lines[STARTUP_CONF_LINES];
  void (*pYes)(void);
  void (*pNo)(void);
} STARTUP_CONF_NODE;

// Opens the editor with the stored settings.
void T_STARTUP_EDIT_vIPAddressSetup(void);
// Each TRUE when it consumed the key (only while the editor, or a box, is open).
BOOLEAN T_STARTUP_EDIT_bHandleConfKeys(const MSG_KEY_CHANGE *pKeyMsg);
BOOLEAN T_STARTUP_EDIT_bHandleKeys(const MSG_KEY_CHANGE *pKeyMsg);
// Closes the editor if open: its key registrations (mask 0xFFFE of mailbox
// 17) and its layer go.
void T_STARTUP_EDIT_vResetState(void);
// Queues a yes/no box; either answer may be NULL (then a click only).
void T_STARTUP_EDIT_vConfirmationSetup(const char *pStatement, void (*pYes)(void), void (*pNo)(void));
// The answers of "Save Changes?".
void T_STARTUP_EDIT_vEditSave(void);
void T_STARTUP_EDIT_vEditCancel(void);
// The U32 address item as "%03d.%03d.%03d.%03d" (0 when it cannot be read),
// the first number from the most significant byte; 16 bytes and the zero.
void T_STARTUP_EDIT_vFormatAddress(FOURCHARID fcid, char *sAddress);
// The same as "%d.%d.%d.%d".
void T_STARTUP_EDIT_vFormatAddressLinux(FOURCHARID fcid, char *sAddress);
// The unit's MAC text "xx:xx:xx:xx:xx:xx" (18 bytes): the vendor prefix and
// the low 24 bits of 'SMAC' (0 when it cannot be read).
void T_STARTUP_EDIT_vFormatMACAddress(char *sAddress);
// A dotted text into a U32 (up to four decimal numbers, missing ones 0, the
// low byte of each from the most significant byte down).
void T_STARTUP_EDIT_vConvertIPAddress(const char *sAddress, U32 *pu32Address);
// Draw functions of the editor (STARTUP_EDIT_LAYER) and of the boxes (STARTUP_CONF_LAYER).
void T_STARTUP_EDIT_vRenderIPAddressSetup(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_STARTUP_EDIT_vRenderConf(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// A yes/no box centred on the bitmap: "Confirm:" with its icon, the wrapped
// lines of a question, "No" left and "Yes" right, in the texts of a language
// (the boxes of this editor and the questions of other tasks look alike).
void T_STARTUP_EDIT_vDrawConfirmBox(BITMAP *pBitmap, const LINEOFTEXT *pLines, int nLines, U32 u32Language);
// The editor's state and buffer, and the boxes queued (for the screens and tests).
STARTUP_EDIT_STATE T_STARTUP_EDIT_eState(void);
const IPA_EDIT *T_STARTUP_EDIT_psBuffer(void);
const STARTUP_CONF_NODE *T_STARTUP_EDIT_psConfirmation(void);

// ---- The screens (view task's thread) -------------------------------------------
void T_STARTUP_vDisplaySplashScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_STARTUP_vDisplayStartupMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_STARTUP_vDisplayDisclaimer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_STARTUP_vDrawTransducerNotDetected(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// ---- The task's steps, for the thin loop and for tests ----------------------------
// Everything before the loop (the initialisation of the task).
void T_STARTUP_vInit(void);
// Handles one message of mailbox 17 and releases it; *pbShutdown becomes TRUE on
// the shut-down command.
void T_STARTUP_vHandleMessage(GENERIC_MESSAGE *pMsg, BOOLEAN *pbShutdown);
// Handles one signalled semaphore of the task's wait list.
void T_STARTUP_vHandleSemaphore(SEMA sema, BOOLEAN *pbShutdown);
// Starts the chosen state (or shows the disclaimer first).
void T_STARTUP_vStartSystem(void);
// One key-change message (command 37).
void T_STARTUP_vHandleKey(const GENERIC_MESSAGE *pMsg);
// One new-data message (command 2).
void T_STARTUP_vHandleNewData(const MESSAGE_NEW_DATA *pMsg);
// The 2-second housekeeping after the expiry sweep.
void T_STARTUP_vHandleDBPOLLTimer(void);
// The identity defaults (needs the settings task's 'TNVR').
void T_STARTUP_vNVRVirginSetup(void);
// The transducer detection and the initial state at the end of the initialisation.
void T_STARTUP_vChooseInitialState(void);

// ---- Read-only views of the task's state, for the screens and tests ---------------
SYSTEM_STATE T_STARTUP_eState(void);
BOOLEAN T_STARTUP_bSystemStarted(void);
DISCLAIMER T_STARTUP_eDisclaimerState(void);
BOOLEAN T_STARTUP_bInMenu(void);
S32 T_STARTUP_s32MenuLine(void);
const char *T_STARTUP_pcPersonalString(void);
S32 T_STARTUP_s32TransducerBannerTimer(void);
// Returns the task's state to that before T_STARTUP_vInit (tests only).
void T_STARTUP_vResetState(void);

// The clock of the key handling's start delay (ms since program start); tests
// put their own in. NULL restores the runtime's.
void T_STARTUP_vSetClock(U32 (*pfnNowMs)(void));
// What the task does to sleep (ms); tests put their own in. NULL restores it.
void T_STARTUP_vSetSleep(void (*pfnSleepMs)(S32 s32Ms));
