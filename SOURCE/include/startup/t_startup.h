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
void T_STARTUP_vDrawSelfTestView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// ---- IP address set-up editor -------------------------------------------------------------
// Each TRUE when it consumed the key.
BOOLEAN T_STARTUP_EDIT_bHandleConfKeys(const GENERIC_MESSAGE *pKeyMsg);
BOOLEAN T_STARTUP_EDIT_bHandleKeys(const GENERIC_MESSAGE *pKeyMsg);
void T_STARTUP_EDIT_vResetState(void);
// The unit's MAC text "xx:xx:xx:xx:xx:xx" (18 bytes): the vendor prefix and
// the low 24 bits of 'SMAC' (0 when it cannot be read).
void T_STARTUP_EDIT_vFormatMACAddress(char *sAddress);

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
