// The start-up task: initialisation, system states, the start-up keys and the
// 2-second housekeeping (see t_startup.h).
#include "startup/t_startup.h"
#include "sema_id.h"
#include "mbox_id.h"

#include <unistd.h>

#include <cstring>

#include "cmd_id.h"
#include "fcid.h"
#include "Platform/dd_pwm.h"
#include "gfx_assets/g_icondata.h"
#include "gfx_assets/g_ttf.h"
#include "graphics/h_display.h"
#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_config.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_options.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "keyboard/t_keyboard.h"
#include "settings/t_nvram.h"
#include "t_startup_edit_private.h"
#include "t_startup_private.h"
#include "tone/t_tone.h"
#include "texts/text_tables.h"
#include "keyboard/u_keyboard.h"
#include "database/u_model.h"
#include "runtime/u_reset.h"
#include "database/u_version.h"

// Mailboxes that receive the run-system message, in the order they get it.
const MBOX mboxTaskMailboxes[STARTUP_RUN_SYSTEM_MAILBOXES] = {
    4,  10, 15, 14, 6,  5,  2,  26, 18, 12, 23, 27, 22, 38, 42, 44, 11, 29, 13, 40, 41, 16,
    33, 19, 20, 21, 24, 25, 32, 8,  9,  31, 69, 47, 48, 59, 60, 61, 63, 64, 70, 62, 71,
};

namespace {

// ---- Runtime objects of the neighbours this task starts or talks to -------------
// (the menu task's, T_MENU_TASK and M_MENU, come from t_menu.h; the tone
// task's key-click and fish-alarm semaphores from t_tone.h)
constexpr TASK T_DISPLAY_TASK = 4;
constexpr TASK T_VIEW_TASK_NUMBER = 5;
constexpr TASK T_VIEWKEY_TASK_NUMBER = 6;
constexpr TASK T_KEYBOARD_TASK = 8;
constexpr TASK T_NVRAM_TASK = 14;

constexpr S32 PRIORITY_STARTING = 2;  // table priority of a task while it starts
constexpr S32 PRIORITY_LEAST = 100;   // this task's own after every start attempt

constexpr S32 START_TIMER_MS = 8000;
constexpr S32 MENU_TIMER_MS = 5000;
constexpr S32 DBPOLL_MS = 2000;
constexpr S32 KEY_START_DELAY_MS = 6000;  // keys that start wait until this long after start
constexpr S32 KEY_START_DELAY_MAX_MS = 3000;
// Equal to one housekeeping period, because the banner timer loses this amount at each 2-second
// tick.
constexpr S32 BANNER_TIME_MS = 2000;
// 300 ticks of 2 seconds are the 600 seconds of AGE_STEP_SECONDS, so a change to DBPOLL_MS, this
// count or the step needs the others adjusted too.
constexpr U32 AGE_TICKS = 300;  // 2-second ticks per operating-time step
constexpr U32 AGE_STEP_SECONDS = 600;

constexpr U32 KEYS_STARTUP = 0xFBFE;  // every key but POWER
// Wider than KEYS_STARTUP by bit 10. Registrations here use the narrower mask; this one serves for
// giving keys back.
constexpr U32 KEYS_ALL_BUT_POWER = 0xFFFE;

constexpr U32 MODEL_DEFAULT = 291;
constexpr U32 MODEL_UNKNOWN_CODE = 513;
// Besides being the default of the missing serial items, this value in 'SENU' sends a unit without
// a transducer to burn-in rather than to the point-of-sale state.
constexpr U32 SERIAL_UNPROGRAMMED = 0xFFFFFFFFu;

// ---- The task's state -------------------------------------------------------------
struct StartupState {
  // Holds the intended state until the start, which publishes it in 'CCST'. After that it follows
  // 'CCST', because each new value of that item is copied back here.
  SYSTEM_STATE eState = STATE_NORMAL_RUN;
  BOOLEAN bSystemStarted = FALSE;
  // Moves from inactive to active when the disclaimer is put up and to finished on a key. Finished
  // differs from inactive so that the second start attempt does not put it up again.
  DISCLAIMER eDisclaimerState = DISCLAIMER_INACTIVE;
  BOOLEAN bInMenu = FALSE;
  S32 s32MenuLine = 0;
  // One timer does all the work: the start countdown, then the menu time, then the periodic
  // housekeeping. It is null before the initialisation and after shutdown, so users check it
  // first.
  TIMER_INFO *pTimer = nullptr;
  S32 s32TransducerConnectedTimer = BANNER_TIME_MS;
  U32 u32AgeCountdown = AGE_TICKS;
  BOOLEAN bQuickConfigMenuDisplayed = FALSE;
  char personalString[STARTUP_PERSONAL_STRING_SIZE] = {};
  BOOLEAN bDiagnosticMode = FALSE;
  // The value of 'SVST' from before the system status state switched it on, kept for putting back
  // at shutdown.
  BOOLEAN bInitialState = FALSE;
  int numSequence = 0;
  BOOLEAN viewKeyDown = FALSE;
  // Cursor presses matched so far; at the full length the next press decides between on and off.
  U32 u32SuperUserPresses = 0;
  // The table priorities of the display and view tasks, which stay raised until the end of the
  // initialisation.
  S32 s32DisplayPriority = 0;
  S32 s32ViewPriority = 0;
  BOOLEAN bEditorFromStatus = FALSE;  // the IP editor was opened from the self-test view
};

StartupState s;
// Read by other tasks' threads (the sonar and network tasks).
std::atomic<BOOLEAN> s_bTransducerConnected{TRUE};

U32 s_u32RuntimeNow() { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }
void s_vRuntimeSleep(S32 s32Ms) { L_CLOCK_Sleep(s32Ms); }
// The key delay, the wait for the settings task and the longer pauses go through these two
// pointers, so a test can run them without real time. The 100 us polls call the clock directly.
U32 (*s_pfnNow)(void) = s_u32RuntimeNow;
void (*s_pfnSleep)(S32) = s_vRuntimeSleep;

// The start-up menu rows.
struct STARTUP_MENU_ROW {
  const char **pString;
  // The two flags mark the row highlighted when the menu opens: the first counts with a
  // transducer, the second without. One row carries each.
  BOOLEAN bIsNormalDefault;
  BOOLEAN bIsSimulatedDefault;
  SYSTEM_STATE state;
};
// The position in this table is the menu line, so the order of the rows is what the user sees and
// what the start uses to find the state.
const STARTUP_MENU_ROW s_structStartupMenu[STARTUP_MENU_ROWS] = {
    {Startup_Normal, TRUE, FALSE, STATE_NORMAL_RUN},
    {Startup_Simulator, FALSE, TRUE, STATE_SIMULATION},
    {Startup_System_Status, FALSE, FALSE, STATE_DIAGNOSTIC},
};

// VIEW walks this list forwards and EXIT backwards, both wrapping round. The last page is skipped
// while 'IPFI' has no valid value.
const LAYER_ID layerSequence[3] = {DIAGNOSTIC_SELF_TEST, DIAGNOSTIC_ACCESSORY_CATALOG, DIAGNOSTIC_GPS_CARTOGRAPHY};

// The identity items every unit must have.
struct MY_ITEM {
  FOURCHARID item;
  U32 defaultValue;
  U32 domesticDefault;  // kept for the table's shape; the start-up does not read it
  const char *const *pName;
};
const MY_ITEM s_sMyItems[] = {
    {SMDL, MODEL_DEFAULT, MODEL_DEFAULT, nullptr},
    {CREV, 0, 0, nullptr},
    {FCID("SEDB"), SERIAL_UNPROGRAMMED, SERIAL_UNPROGRAMMED, nullptr},
    {FCID("SEDU"), SERIAL_UNPROGRAMMED, SERIAL_UNPROGRAMMED, nullptr},
    {FCID("SEIB"), SERIAL_UNPROGRAMMED, SERIAL_UNPROGRAMMED, nullptr},
    {FCID("SEIU"), SERIAL_UNPROGRAMMED, SERIAL_UNPROGRAMMED, nullptr},
    {FCID("SENB"), SERIAL_UNPROGRAMMED, SERIAL_UNPROGRAMMED, nullptr},
    {FCID("SENU"), SERIAL_UNPROGRAMMED, SERIAL_UNPROGRAMMED, nullptr},
    {FCID("SETB"), SERIAL_UNPROGRAMMED, SERIAL_UNPROGRAMMED, nullptr},
};

// Languages as 'SLNG' holds them.
enum : U32 {
  LANG_ENGLISH = 0,
  LANG_DANISH = 1,
  LANG_DUTCH = 2,
  LANG_FINNISH = 3,
  LANG_FRENCH = 4,
  LANG_GERMAN = 5,
  LANG_GREEK = 6,
  LANG_HUNGARIAN = 7,
  LANG_ITALIAN = 8,
  LANG_NORWEGIAN = 9,
  LANG_POLISH = 10,
  LANG_PORTUGUESE = 11,
  LANG_SPANISH = 12,
  LANG_SWEDISH = 13,
  LANG_CZECH = 14,
  LANG_CROATIAN = 15,
  LANG_RUSSIAN = 16,
  LANG_BULGARIAN = 17,
  LANG_ESTONIAN = 18,
  LANG_LATVIAN = 19,
  LANG_LITHUANIAN = 20,
  LANG_TURKISH = 21,
  // 1 and 2 are also Danish and Dutch, so these readings hold only where
  // MODEL_bInternationalModel2() is true; s_vCheckLanguage converts them there.
  LANG_CROATIAN_OBSOLETE = 1,  // values of older software on the second international models
  LANG_RUSSIAN_OBSOLETE = 2,
};

// Paired by position with s_languageValues. The list runs alphabetically after English while the
// stored values do not: position 1 is Bulgarian, stored as 17. A new language needs an entry in
// both arrays and a new count at each registration.
const MENU_TEXT_TABLE s_languageChoices[22] = {
    &Startup_Lang_English, &Startup_Lang_Bulgarian,  &Startup_Lang_Croatian,   &Startup_Lang_Czech,
    &Startup_Lang_Danish,  &Startup_Lang_Dutch,      &Startup_Lang_Estonian,   &Startup_Lang_Finnish,
    &Startup_Lang_French,  &Startup_Lang_German,     &Startup_Lang_Greek,      &Startup_Lang_Hungarian,
    &Startup_Lang_Italian, &Startup_Lang_Latvian,    &Startup_Lang_Lithuanian, &Startup_Lang_Norwegian,
    &Startup_Lang_Polish,  &Startup_Lang_Portuguese, &Startup_Lang_Russian,    &Startup_Lang_Spanish,
    &Startup_Lang_Swedish, &Startup_Lang_Turkish,
};
const U32 s_languageValues[22] = {
    LANG_ENGLISH,  LANG_BULGARIAN, LANG_CROATIAN,   LANG_CZECH,     LANG_DANISH, LANG_DUTCH,
    LANG_ESTONIAN, LANG_FINNISH,   LANG_FRENCH,     LANG_GERMAN,    LANG_GREEK,  LANG_HUNGARIAN,
    LANG_ITALIAN,  LANG_LATVIAN,   LANG_LITHUANIAN, LANG_NORWEGIAN, LANG_POLISH, LANG_PORTUGUESE,
    LANG_RUSSIAN,  LANG_SPANISH,   LANG_SWEDISH,    LANG_TURKISH,
};
const MENU_TEXT_TABLE s_languageChoices3[3] = {&Startup_Lang_English, &Startup_Lang_Croatian, &Startup_Lang_Russian};
const U32 s_languageValues3[3] = {LANG_ENGLISH, LANG_CROATIAN, LANG_RUSSIAN};
const MENU_TEXT_TABLE s_offOn[2] = {&Startup_Off, &Startup_On};
const MENU_TEXT_TABLE s_offVisible[2] = {&Startup_Off, &Startup_Visible};
const U32 s_zeroOne[2] = {0, 1};
const MENU_TEXT_TABLE s_waterTypes[3] = {&Startup_Fresh, &Startup_Salt_Shallow, &Startup_Salt_Deep};
// The display order is not the numeric order: the second choice, shallow salt water, is stored as
// 2 and the third, deep salt water, as 1.
const U32 s_waterTypeValues[3] = {0, 2, 1};

// Writable: the quick configuration lowers the maxima until the program restarts.
MENU_LIMITS s_depthLimits[] = {
    {U_FEET, 1.0f, 3280.0f, 1.0f},
    {U_METRES, 0.0f, 1000.0f, 1.0f},
    {U_FATHOMS, 0.0f, 545.0f, 1.0f},
    {U_NONE, 1.0f, 10.0f, 1.0f},
};
const MENU_STEP_LEVELS s_depthStepLevels[] = {
    {U_FEET, 50.0f, 150.0f},
    {U_METRES, 15.0f, 45.0f},
    {U_FATHOMS, 10.0f, 25.0f},
    {U_NONE, 15.0f, 45.0f},
};

// ---- Small helpers -----------------------------------------------------------------
[[noreturn]] void s_vFatal(const char *pcText, U32 u32Line) {
  ERROR_error(__FILE__, u32Line, pcText);
  U_RESET_vReset();
}

// The mailbox published under id: its value when it can be fetched, is valid and
// is not 0; else 0.
MBOX T_STARTUP_mboxFetchMailbox(FOURCHARID id) {
  U32 u32Value = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(id, &u32Value, &bValid, nullptr) || !bValid) return 0;
  return static_cast<MBOX>(u32Value);
}

// Waits until the task publishes its mailbox under id, polling every 100 us. A
// task that has no thread will never publish it (its entry ended at once, or
// the command line left it out): the start goes on without it.
void s_vWaitForMailbox(FOURCHARID id, TASK task, const char *pcName) {
  while (T_STARTUP_mboxFetchMailbox(id) == 0) {
    // The mailbox is looked at once more after the thread is found missing, since the task may
    // have published it and ended between the two checks.
    if (!L_TASK_bHasThread(task) && T_STARTUP_mboxFetchMailbox(id) == 0) {
      log_me("STARTUP: %s task %d is not running, going on without it", pcName, task);
      return;
    }
    L_CLOCK_SleepNanos(100000);
  }
}

// Starts a task at the raised table priority 2. The old priority is restored at
// once, or handed back in *ps32Saved for a later restore.
void T_STARTUP_vExecWithHighPriority(TASK task, S32 *ps32Saved) {
  // The old priority has to be read before it is overwritten. The short pause after the start
  // gives the new task time to run while it is still raised; with ps32Saved the caller must
  // restore it, as T_STARTUP_vInit does for the display and view tasks.
  const S32 s32Old = L_TASK_GetPriority(task);
  L_TASK_SetPriority(task, PRIORITY_STARTING);
  L_TASK_Start(task);
  L_CLOCK_SleepNanos(100000);
  if (ps32Saved != nullptr) {
    *ps32Saved = s32Old;
  } else {
    L_TASK_SetPriority(task, s32Old);
  }
}

void s_vWriteU32(const char *id, U32 value) {
  // All four characters are read, so id must hold at least four.
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), value, P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_TIMEOUT_NEVER);
}

void s_vSetView(LAYER_ID layer) { H_DATABASE_bUpdateValueS32(CVEW, layer, P_NORMAL); }

BOOLEAN s_bFetchBoolean(const char *id, BOOLEAN *pbValue) {
  return H_DATABASE_bFetchBoolean(FCID(id[0], id[1], id[2], id[3]), pbValue, nullptr, nullptr);
}

void s_vStartTimer(S32 s32Ms, SEMA sema) {
  // A period of 0 gives a single expiry, unlike the repeating housekeeping timer. Without a timer
  // the call does nothing.
  if (s.pTimer != nullptr) L_TIMER_Start(s.pTimer, s32Ms, 0, sema);
}

void s_vStopTimerAndClear(SEMA sema) {
  // The timer is stopped first and the semaphore cleared second. The other way round, an expiry
  // between the two steps would stay signalled and be taken for a later event.
  if (s.pTimer != nullptr) L_TIMER_Stop(s.pTimer);
  L_SEMA_SetPending(sema);
}

// Registers a start-up screen synchronously, so that the task goes on only after
// the view task has stored it. The acknowledgement comes on the start timer's
// semaphore, which the caller has stopped and cleared.
void s_vRegisterLayerAndWait(DRAW_FUNCTION *pfnDraw, LAYER_ID layer) {
  const MBOX mboxView = T_STARTUP_mboxFetchMailbox(FCID("TVUE"));
  // Without a view task nobody would answer the synchronous send below.
  if (mboxView == 0) return;
  auto *pMsg = static_cast<MSG_REGISTER_LAYER *>(H_MEMORY_pvMalloc(sizeof(MSG_REGISTER_LAYER)));
  std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
  pMsg->header.Cmd = CMD_ID_REGISTER_LAYER;
  pMsg->layer = layer;
  pMsg->where_used = USED_BY_NONE;
  pMsg->pDrawFunction = pfnDraw;
  pMsg->fcidDisplayFlag = 0;
  pMsg->bDisplay = TRUE;
  pMsg->user = 0;
  pMsg->eLocation = SPLIT_FULL_WINDOW;
  pMsg->fcidSplitControl = 0;
  pMsg->flag = FALSE;
  if (L_MBOX_SendWait(mboxView, &pMsg->header.msghdr, NORMAL_PRIORITY, SEMA_TIMER_STARTUP) != 0) {
    log_me("STARTUP: layer %d not registered", layer);
  }
  // This message was sent synchronously, so the sender frees it. Messages sent with L_MBOX_Send
  // belong to the receiver once the send succeeds.
  H_MEMORY_vFree(pMsg);
}

void s_vSendToSettings(CMD_ID cmd, FOURCHARID id) {
  const MBOX mbox = T_STARTUP_mboxFetchMailbox(FCID("TNVR"));
  if (mbox == 0) return;
  auto *pMsg = static_cast<MSG_NVRAM_WRITE_TO_HEADER *>(H_MEMORY_pvMalloc(sizeof(MSG_NVRAM_WRITE_TO_HEADER)));
  std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
  pMsg->msg.Cmd = cmd;
  pMsg->id = id;
  // The settings task frees the message it receives; only a refused one is still ours. If that
  // task has not published its mailbox, the request is dropped without a report.
  if (L_MBOX_Send(mbox, &pMsg->msg.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}

// 'SLNG' back to English, stored at once when the settings task runs.
void T_STARTUP_vResetLanguage() {
  H_DATABASE_bUpdateValueU32(SLNG, LANG_ENGLISH, P_NORMAL);
  s_vSendToSettings(CMD_ID_WRITE_TO_NVR, SLNG);
}

void s_vCheckLanguage() {
  U32 u32Lang = 0;
  // The model must be registered before this check. A missing language, or any but English on a
  // domestic model, becomes English. On the second international models 1 turns into 15 and 2 into
  // 16; both tests use the value fetched at the top, so one conversion cannot trigger the other.
  if (!H_DATABASE_bFetchU32(SLNG, &u32Lang, nullptr, nullptr) || (MODEL_bDomesticModel() && u32Lang != LANG_ENGLISH)) {
    T_STARTUP_vResetLanguage();
  } else if (MODEL_bInternationalModel2()) {
    if (u32Lang == LANG_CROATIAN_OBSOLETE) H_DATABASE_bUpdateValueU32(SLNG, LANG_CROATIAN, P_NORMAL);
    if (u32Lang == LANG_RUSSIAN_OBSOLETE) H_DATABASE_bUpdateValueU32(SLNG, LANG_RUSSIAN, P_NORMAL);
  }
}

void s_vRegisterModel() {
  U32 u32Model = 0;
  BOOLEAN bValid = FALSE;
  // T_STARTUP_vNVRVirginSetup has already given a missing model its default, so a failure here
  // means that the data store itself does not work.
  if (!H_DATABASE_bFetchU32(SMDL, &u32Model, &bValid, nullptr) || !bValid) {
    s_vFatal("Registering for SMDL", __LINE__);
  }
  MODEL_bRegisterModel(static_cast<MODEL_TYPE>(u32Model));
}

// Personal text of the owner: up to four lines, for the splash screen.
BOOLEAN T_STARTUP_bReadPersonalizationData() {
  const MBOX mbox = T_STARTUP_mboxFetchMailbox(FCID("TNVR"));
  if (mbox == 0) return FALSE;
  PERSONALIZATION_DATA_BLOCK block{};
  auto *pMsg = static_cast<MSG_READ_PERSONALIZED *>(H_MEMORY_pvMalloc(sizeof(MSG_READ_PERSONALIZED)));
  std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
  pMsg->msg.Cmd = CMD_ID_READ_PERSONALIZED;
  // The block lives on this function's stack, which is why the request is sent synchronously: the
  // settings task fills it while this task waits.
  pMsg->pPersonData = &block;
  pMsg->bSuccess = FALSE;
  BOOLEAN bSuccess = FALSE;
  // The success flag is read from the message before it is freed, and only when the exchange
  // itself worked.
  if (L_MBOX_SendWait(mbox, &pMsg->msg.msghdr, NORMAL_PRIORITY, SEMA_PERSONAL_DATA) == 0) bSuccess = pMsg->bSuccess;
  H_MEMORY_vFree(pMsg);
  if (bSuccess) {
    static_assert(sizeof block == STARTUP_PERSONAL_STRING_SIZE - 1, "the text keeps a terminating zero");
    std::memcpy(s.personalString, &block, sizeof block);
    s.personalString[STARTUP_PERSONAL_STRING_SIZE - 1] = '\0';
    // The splash screen is already up by now, so it has to be drawn again to show the text.
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  }
  return bSuccess;
}

void T_STARTUP_vSetupMenuTabs() {
  // The tabs come first because the menus below are attached to the Setup tab. A model of neither
  // international kind gets no language menu, in line with s_vCheckLanguage holding domestic
  // models to English.
  U_MENU_bRegisterTab(&Startup_Tab_Views, STARTUP_SELECT_VIEWS_TAB, &ViewsTab_icon, STARTUP_M_BASIC);
  U_MENU_bRegisterTab(&Startup_Tab_Alarms, STARTUP_ALARM_TAB, &AlarmsTab_icon, STARTUP_M_BASIC);
  U_MENU_bRegisterTab(&Startup_Tab_Setup, STARTUP_SETUP_TAB, &SetupTab_icon, STARTUP_M_BASIC);
  U_MENU_bRegisterTab(&Startup_Tab_Accessories, STARTUP_ACCESSORY_TAB, &AccessoriesTab_icon, STARTUP_M_BASIC);
  if (MODEL_bInternationalModel1()) {
    U_MENU_bRegisterMainSelectorMenu(&Startup_Language, &Startup_Tab_Setup, MENU_SET_LANGUAGE, SLNG, 22,
                                     s_languageChoices, s_languageValues, STARTUP_M_BASIC);
  } else if (MODEL_bInternationalModel2()) {
    U_MENU_bRegisterMainSelectorMenu(&Startup_Language, &Startup_Tab_Setup, MENU_SET_LANGUAGE, SLNG, 3,
                                     s_languageChoices3, s_languageValues3, STARTUP_M_BASIC);
  }
  U_MENU_bRegisterMainSelectorMenu(&Startup_Sonar, &Startup_Tab_Setup, MENU_SONAR_ENABLED, FCID("SSEN"), 2, s_offOn,
                                   s_zeroOne, STARTUP_M_BASIC);
}

// The first-start quick configuration: defaults restored when the unit never
// stored 'SQCD', and the quick items prepared when defaults were restored.
void s_vPrepareQuickConfig() {
  U32 u32Dummy = 0;
  // Whether 'SQCD' exists is what counts, not its value: FALSE is stored straight away, so the
  // next start finds the item and leaves the settings alone.
  if (!H_DATABASE_bFetchU32(FCID("SQCD"), &u32Dummy, nullptr, nullptr)) {
    H_DATABASE_bUpdateValueBoolean(FCID("SQCD"), FALSE, P_NORMAL);
    H_DATABASE_bUpdateValueBoolean(FCID("SSRD"), TRUE, P_NORMAL);
    T_KEYBOARD_vRestoreFactoryDefaults();
  }
  BOOLEAN bRestored = FALSE;
  if (!s_bFetchBoolean("SRDF", &bRestored) || !bRestored) return;
  // The same table is handed to the depth slider below, so the lower maxima of 1500 feet, 500
  // metres and 250 fathoms have to be in place by then. T_STARTUP_vResetState puts the wide ones
  // back.
  s_depthLimits[0].fMaximum = 1500.0f;
  s_depthLimits[1].fMaximum = 500.0f;
  s_depthLimits[2].fMaximum = 250.0f;
  H_DATABASE_bUpdateEverythingFloat(FCID("SSMD"), 0.0f, P_DEFAULT_SETTING, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
  if (MODEL_bInternationalModel1()) {
    U_MENU_bRegisterQuickSelectorMenu(&Startup_Language, MENU_SET_LANGUAGE, SLNG, 22, s_languageChoices,
                                      s_languageValues, STARTUP_M_BASIC);
  } else if (MODEL_bInternationalModel2()) {
    U_MENU_bRegisterQuickSelectorMenu(&Startup_Language, MENU_SET_LANGUAGE, SLNG, 3, s_languageChoices3,
                                      s_languageValues3, STARTUP_M_BASIC);
  }
  H_DATABASE_bUpdateEverythingU32(FCID("SSWA"), 0, 5, D_UNKNOWN, Startup_Water_Type, DB_TIMEOUT_NEVER);
  U_MENU_bRegisterQuickSelectorMenu(&Startup_Water_Type, MENU_WATER_TYPE, FCID("SSWA"), 3, s_waterTypes,
                                    s_waterTypeValues, STARTUP_M_BASIC);
  U_MENU_bRegisterQuickVarStepSliderMenu(&Startup_Max_Depth, MENU_MAX_DEPTH_TO_PING, FCID("SSMD"), s_depthLimits,
                                         s_depthStepLevels, &Startup_Auto, nullptr, nullptr, STARTUP_M_BASIC);
}

// Restores the factory defaults once after a software update from a card asked for it.
void T_STARTUP_vResetDefaultConfigAfterMMCUpdate() {
  BOOLEAN bRestore = FALSE;
  if (s_bFetchBoolean("SSRD", &bRestore) && bRestore) {
    T_KEYBOARD_vRestoreFactoryDefaults();
    // Cleared only after the restore, so a unit switched off in between tries again at its next
    // start.
    H_DATABASE_bUpdateValueBoolean(FCID("SSRD"), FALSE, P_NORMAL);
  }
}

void T_STARTUP_vStartQuickConfig() {
  T_MENU_vActivateQuickMenu();
  s.bQuickConfigMenuDisplayed = TRUE;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_STARTUP_vCheckDiagnosticMode(PHASE ePhase) {
  // The start phase reads 'CCST', so the state must be published first. It switches 'SVST' on, the
  // display flag of the self-test page, after saving its value; the shutdown phase puts that value
  // back and does nothing if the state was not system status.
  if (ePhase == PHASE_STARTUP) {
    U32 u32State = 0;
    if (H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr) && u32State == STATE_DIAGNOSTIC) {
      s.bDiagnosticMode = TRUE;
      BOOLEAN bShown = FALSE;
      s_bFetchBoolean("SVST", &bShown);
      s.bInitialState = bShown;
      H_DATABASE_bUpdateValueBoolean(FCID("SVST"), TRUE, P_NORMAL);
    }
  } else if (s.bDiagnosticMode) {
    H_DATABASE_bUpdateValueBoolean(FCID("SVST"), s.bInitialState, P_NORMAL);
  }
}

void T_STARTUP_vSendRunSystemToAll() {
  for (MBOX mbox : mboxTaskMailboxes) {
    // Each mailbox gets a message of its own, because every receiver frees what it gets. A refused
    // message is logged and freed, and the remaining mailboxes are still served.
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
    pMsg->Cmd = CMD_ID_RUN_SYSTEM;
    if (L_MBOX_Send(mbox, &pMsg->msghdr, NORMAL_PRIORITY, 0) != 0) {
      log_me("STARTUP: run system not sent to mailbox %d", mbox);
      H_MEMORY_vFree(pMsg);
    }
  }
}

void T_STARTUP_vSendVideoOutCheck() {
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
  pMsg->Cmd = CMD_ID_START_VIDEO_OUT_CHECK;
  if (L_MBOX_Send(M_DISPLAY, &pMsg->msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}

// Sleeps until the key-started wait is over: 6 s after program start, at most 3 s,
// not at all in the normal state.
void s_vKeyStartDelay(S32 s32Delay) {
  // With a key 1 second after program start 5000 ms remain, cut to 3000. At 4.5 seconds the full
  // 1500 ms are slept, and after 6 seconds the value is negative and there is no wait.
  if (s.eState != STATE_NORMAL_RUN && s32Delay > 0) {
    s_pfnSleep(s32Delay < KEY_START_DELAY_MAX_MS ? s32Delay : KEY_START_DELAY_MAX_MS);
  }
}

void T_STARTUP_vHandleCursor(CURSOR_POSITION cursor) {
  // The menu time restarts on every cursor press, even a wrong one. It must come before the
  // switch: after T_STARTUP_vStartSystem it would replace the periodic housekeeping timer with a
  // single 5-second run.
  s_vStartTimer(MENU_TIMER_MS, -1);
  switch (cursor) {
    case CURSOR_EAST:
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      T_STARTUP_vStartSystem();
      break;
    case CURSOR_SOUTH:
      // The highlight stops at the first and last row instead of wrapping; a press beyond gives
      // the error click and redraws nothing.
      if (s.s32MenuLine < STARTUP_MENU_ROWS - 1) {
        ++s.s32MenuLine;
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
      } else {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      }
      break;
    case CURSOR_NORTH:
      if (s.s32MenuLine > 0) {
        --s.s32MenuLine;
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
      } else {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      }
      break;
    default:
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      break;
  }
}

void T_STARTUP_vOpenStartupMenu() {
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  const BOOLEAN bTransducer = s_bTransducerConnected.load();
  for (S32 row = 0; row < STARTUP_MENU_ROWS; ++row) {
    // With a transducer this selects row 0, the normal start; without one, row 1, the simulator.
    if (bTransducer ? s_structStartupMenu[row].bIsNormalDefault : s_structStartupMenu[row].bIsSimulatedDefault) {
      s.s32MenuLine = row;
    }
  }
  U_VIEW_bUnRegisterLayer(TRANSDUCER_NOT_DETECTED_LAYER);
  // Registering the menu borrows this semaphore for its acknowledgement. A running countdown could
  // signal it and end that wait early.
  s_vStopTimerAndClear(SEMA_TIMER_STARTUP);
  if (T_STARTUP_mboxFetchMailbox(FCID("TVUE")) != 0) {
    s_vRegisterLayerAndWait(T_STARTUP_vDisplayStartupMenu, STARTUP_MENU_VIEW_PRIORITY);
    // Clears what the acknowledgement may have left, so it is not mistaken for an expiry that
    // starts the system. The 8 seconds set next are shortened to the menu time by the key handler
    // that called this.
    L_SEMA_SetPending(SEMA_TIMER_STARTUP);
    s_vStartTimer(START_TIMER_MS, SEMA_TIMER_STARTUP);
  }
  // Shown only after its layer is registered.
  s_vSetView(STARTUP_MENU_VIEW_PRIORITY);
  s.bInMenu = TRUE;
}

// The hidden super-user switch of the system status state: these cursor presses
// in order, then north switches the super-user menus on, south off.
constexpr CURSOR_POSITION kSuperUserSequence[] = {CURSOR_WEST, CURSOR_EAST,  CURSOR_WEST,
                                                  CURSOR_EAST, CURSOR_NORTH, CURSOR_SOUTH};
constexpr U32 kSuperUserLength = sizeof kSuperUserSequence / sizeof kSuperUserSequence[0];

S32 s_s32StepSequence(S32 s32Index, S32 s32Step) {
  // Adding 3 keeps the remainder from going negative: from page 0 a step of -1 gives 2. If that
  // page is skipped for want of a valid 'IPFI', the same step again gives 1. Only one page can be
  // skipped, so one extra step is enough.
  S32 next = (s32Index + s32Step + 3) % 3;
  if (layerSequence[next] == DIAGNOSTIC_GPS_CARTOGRAPHY) {
    U32 u32Fix = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("IPFI"), &u32Fix, &bValid, nullptr) || !bValid) next = (next + s32Step + 3) % 3;
  }
  return next;
}

void T_STARTUP_vHandleDiagnosticModeKeys(const MSG_KEY_CHANGE *pKey) {
  const BOOLEAN bPress = pKey->state == KEY_DOWN;
  switch (pKey->key) {
    case KEY_BIT_VIEW:
      // VIEW, EXIT and MENU break off the hidden cursor sequence, on release as well as on press.
      s.u32SuperUserPresses = 0;
      if (!bPress) {
        s.viewKeyDown = FALSE;
        break;
      }
      s.viewKeyDown = TRUE;
      s.numSequence = s_s32StepSequence(s.numSequence, 1);
      s_vSetView(layerSequence[s.numSequence]);
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      break;
    case KEY_BIT_EXIT:
      s.u32SuperUserPresses = 0;
      if (bPress) {
        s.numSequence = s_s32StepSequence(s.numSequence, -1);
        s_vSetView(layerSequence[s.numSequence]);
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      }
      s.viewKeyDown = FALSE;
      break;
    case KEY_BIT_MENU:
      s.u32SuperUserPresses = 0;
      if (bPress && layerSequence[s.numSequence] == DIAGNOSTIC_SELF_TEST &&
          T_STARTUP_EDIT_eState() == STARTUP_EDIT_NONE) {
        // MENU on the self-test view opens the IP address set-up. The status
        // keys are given back first: they outrank the editor's registration,
        // and closing the editor takes one registration of each key away.
        U_KEYBOARD_bUnregisterKeys(M_STARTUP, KEYS_STARTUP);
        // Remembered so that T_STARTUP_vAfterEditor knows that it has to register the status keys
        // again.
        s.bEditorFromStatus = TRUE;
        T_STARTUP_EDIT_vIPAddressSetup();
      } else if (bPress) {
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      }
      break;
    case KEY_BIT_CURSOR:
      if (bPress) {
        // Right and wrong presses sound the same, so the clicks give no hint of progress through
        // the sequence.
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        if (s.u32SuperUserPresses < kSuperUserLength) {
          // A wrong press sets the count to 0 and is not itself taken as a new beginning: after
          // west, west the sequence needs another west to get going.
          if (pKey->cursor == kSuperUserSequence[s.u32SuperUserPresses]) {
            ++s.u32SuperUserPresses;
          } else {
            s.u32SuperUserPresses = 0;
          }
        } else if (pKey->cursor == CURSOR_NORTH || pKey->cursor == CURSOR_SOUTH) {
          const BOOLEAN bOn = pKey->cursor == CURSOR_NORTH;
          s.u32SuperUserPresses = 0;
          H_DATABASE_bUpdateValueBoolean(FCID("SMSU"), bOn, P_NORMAL);
          // The new setting is signalled for storing first; the half-second pause then sets the
          // confirming tone apart from the key click. Large and small fish tones tell on from off.
          L_SEMA_Signal(SEMA_NVRAM_UPDATE);
          s_pfnSleep(500);
          L_SEMA_Signal(bOn ? SEMA_FISH_ALARM_LARGE : SEMA_FISH_ALARM_SMALL);
        } else {
          s.u32SuperUserPresses = 0;
        }
      }
      s.viewKeyDown = FALSE;
      break;
    default:
      if (bPress) L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      break;
  }
}

void T_STARTUP_vHandleShutdown() {
  if (s.pTimer != nullptr) {
    // The pointer is cleared with the release because late semaphores are still handled after
    // shutdown, and they test it before stopping the timer.
    L_TIMER_Release(s.pTimer);
    s.pTimer = nullptr;
  }
  U_VIEW_bUnRegisterLayer(TRANSDUCER_NOT_DETECTED_LAYER);
  U_VIEW_bUnRegisterLayer(STARTUP_SPLASH_VIEW_PRIORITY);
  U_VIEW_bUnRegisterLayer(STARTUP_MENU_VIEW_PRIORITY);
  U_VIEW_bUnRegisterLayer(STARTUP_CHART_DISCLAIMER);
  T_STARTUP_vCheckDiagnosticMode(PHASE_SHUTDOWN);
}

// Once the IP editor opened from the self-test view and its boxes are closed,
// the status keys come back.
void T_STARTUP_vAfterEditor() {
  // All three must hold: the editor came from the self-test page, it is closed, and no box of it
  // is left. This is called after each key that the editor takes, so in most cases it returns
  // here.
  if (!s.bEditorFromStatus || T_STARTUP_EDIT_eState() != STARTUP_EDIT_NONE ||
      T_STARTUP_EDIT_psConfirmation() != nullptr)
    return;
  s.bEditorFromStatus = FALSE;
  // The same registration as at the start of the system status state, with releases included,
  // which the page keys rely on.
  U_KEYBOARD_bRegisterKeys(M_STARTUP, KEYS_STARTUP, KEY_CHANGE, FALSE, FALSE, CURSOR_4, REGISTER_SYSTEM_STATUS);
}

}  // namespace

// ---- Interfaces -----------------------------------------------------------------------

BOOLEAN T_STARTUP_bIsSonarTransducerDetected(void) { return s_bTransducerConnected.load(); }

void T_STARTUP_vRemoveQuickConfigMenu(void) {
  // The flag makes a second call harmless, so no key registration is given back twice.
  if (!s.bQuickConfigMenuDisplayed) return;
  U_KEYBOARD_bUnregisterKeys(M_MENU, KEYS_ALL_BUT_POWER);
  U_VIEW_bUnRegisterLayer(QUICK_CONFIGURE_LAYER);
  s.bQuickConfigMenuDisplayed = FALSE;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  // The language item exists only on international models; the removal is asked for on all of them
  // and its result is not used.
  U_MENU_bUnregisterQuickMenuItem(&Startup_Language);
  U_MENU_bUnregisterQuickMenuItem(&Startup_Water_Type);
  U_MENU_bUnregisterQuickMenuItem(&Startup_Max_Depth);
  // With 'SRDF' off the next start does not open the quick menu again. 'SQCD' records that the
  // configuration was completed.
  H_DATABASE_bUpdateValueBoolean(FCID("SRDF"), FALSE, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(FCID("SQCD"), TRUE, P_NORMAL);
}

SYSTEM_STATE T_STARTUP_eState(void) { return s.eState; }
BOOLEAN T_STARTUP_bSystemStarted(void) { return s.bSystemStarted; }
DISCLAIMER T_STARTUP_eDisclaimerState(void) { return s.eDisclaimerState; }
BOOLEAN T_STARTUP_bInMenu(void) { return s.bInMenu; }
S32 T_STARTUP_s32MenuLine(void) { return s.s32MenuLine; }
const char *T_STARTUP_pcPersonalString(void) { return s.personalString; }
S32 T_STARTUP_s32TransducerBannerTimer(void) { return s.s32TransducerConnectedTimer; }
// The row is not checked: it must lie between 0 and STARTUP_MENU_ROWS - 1.
const char **T_STARTUP_ppcMenuRowText(S32 s32Row) { return s_structStartupMenu[s32Row].pString; }

void T_STARTUP_vResetState(void) {
  // Released before the state is overwritten, as the only pointer to the timer would be lost with
  // it.
  if (s.pTimer != nullptr) L_TIMER_Release(s.pTimer);
  s = StartupState{};
  T_STARTUP_EDIT_vForget();
  s_bTransducerConnected = TRUE;
  s_depthLimits[0].fMaximum = 3280.0f;
  s_depthLimits[1].fMaximum = 1000.0f;
  s_depthLimits[2].fMaximum = 545.0f;
}

// Null puts the real clock back; the same goes for the sleep function below.
void T_STARTUP_vSetClock(U32 (*pfnNowMs)(void)) { s_pfnNow = pfnNowMs != nullptr ? pfnNowMs : s_u32RuntimeNow; }
void T_STARTUP_vSetSleep(void (*pfnSleepMs)(S32)) { s_pfnSleep = pfnSleepMs != nullptr ? pfnSleepMs : s_vRuntimeSleep; }

// ---- Initialisation -------------------------------------------------------------------

void T_STARTUP_vNVRVirginSetup(void) {
  int attempts = 0;
  while (T_STARTUP_mboxFetchMailbox(FCID("TNVR")) == 0) {
    // The fiftieth failed look is fatal, after 49 pauses of 100 ms, or about 4.9 seconds. Unlike
    // the view, keyboard and menu tasks, the settings task cannot be done without, since what
    // follows would take every stored item for missing.
    if (++attempts >= 50) s_vFatal("STARTUP: Where's tNVRAM", __LINE__);
    s_pfnSleep(100);
  }
  // From here on every stored setting is in the data store.
  const DB_ATTRIBUTES attributes{D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER};
  for (const MY_ITEM &row : s_sMyItems) {
    U32 u32Value = 0;
    // Only a missing item gets its default, which is also sent to the settings task for the
    // header. Stored values stay as they are, except a model of 0, which counts as not set and
    // becomes 291.
    if (!H_DATABASE_bFetchU32(row.item, &u32Value, nullptr, nullptr)) {
      DB_DATA_TYPE value;
      value.u32Val = row.defaultValue;
      H_DATABASE_vReadOrSetDefault(row.item, &value, P_NORMAL, &attributes);
      s_vSendToSettings(CMD_ID_WRITE_TO_HEADER, row.item);
    } else if (row.item == SMDL && u32Value == 0) {
      H_DATABASE_bUpdateEverythingU32(row.item, row.defaultValue, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
      s_vSendToSettings(CMD_ID_WRITE_TO_HEADER, row.item);
    }
  }
}

void T_STARTUP_vChooseInitialState(void) {
  // Makes a proposal only: the state takes effect when the countdown ends or a key starts the
  // system, and the start-up menu can still replace it.
  BOOLEAN bDetected = S_DETECT_bTransducerConnected();
  BOOLEAN bDemo = TRUE;
  const BOOLEAN bHaveDemo = s_bFetchBoolean("SDEN", &bDemo);
  // This also suppresses the banner, since the branch that registers it is then out of reach.
  if (bHaveDemo && !bDemo) bDetected = TRUE;  // demonstration off: behave as with a transducer
  s_bTransducerConnected = bDetected;
  // Replaces the 0xFFFFFFFF that T_STARTUP_vInit wrote while the answer was not yet known.
  s_vWriteU32("ITXD", bDetected ? 1u : 0u);

  BOOLEAN bSonar = TRUE;
  const BOOLEAN bHaveSonar = s_bFetchBoolean("SSEN", &bSonar);
  BOOLEAN bNetwork = FALSE;
  BOOLEAN bNetworkValid = FALSE;
  const BOOLEAN bHaveNetwork = H_DATABASE_bFetchBoolean(FCID("SFEF"), &bNetwork, &bNetworkValid, nullptr);
  if ((bHaveSonar && !bSonar) || (bHaveDemo && !bDemo)) {
    s.eState = STATE_NORMAL_RUN;
    s.s32TransducerConnectedTimer = 0;
  } else if (bDetected || (bHaveNetwork && bNetworkValid && bNetwork)) {
    s.eState = STATE_NORMAL_RUN;
    s.s32TransducerConnectedTimer = 0;
  } else {
    U_VIEW_bRegisterLayer(T_STARTUP_vDrawTransducerNotDetected, TRANSDUCER_NOT_DETECTED_LAYER, USED_BY_ALL, 0, 0, FALSE,
                          nullptr, nullptr, nullptr);
    U32 u32Serial = 0;
    if (H_DATABASE_bFetchU32(FCID("SENU"), &u32Serial, nullptr, nullptr) && u32Serial == SERIAL_UNPROGRAMMED) {
      s.eState = STATE_BURN_IN;  // new from the factory
    } else {
      s.eState = STATE_POINT_OF_SALE;  // the shop demonstration
    }
  }
}

void T_STARTUP_vInit(void) {
  // A TRUE result is taken to mean that the item already existed, so a second start of this task
  // ends here.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TTAR"), M_STARTUP, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    s_vFatal("Somebody else registered the Startup Task Mailbox", __LINE__);
  }
  s_bTransducerConnected = FALSE;
  s_vWriteU32("ITXD", 0xFFFFFFFFu);
  s_vWriteU32("ECPM", 0);
  s_vWriteU32("ELPM", 0);
  s_vWriteU32("ENPM", 0);
  DD_PWM_vInitPrescalers();
  s_vWriteU32("CCST", STATE_STARTUP);
  H_DATABASE_bRegisterForDataWithConditions(CCST, M_STARTUP, TRUE, FALSE, FALSE);
  G_TRUETYPE_bInit();
  U_FONTS_vSelectFontSet(LANG_ENGLISH);

  // The 8 seconds count from here: the rest of the initialisation is part of them.
  s.pTimer = L_TIMER_Allocate();
  if (s.pTimer == nullptr) s_vFatal("NO TIMER", __LINE__);
  // A signal left on the semaphore would otherwise count as an expiry and start the system too
  // early.
  L_SEMA_SetPending(SEMA_TIMER_STARTUP);
  s_vStartTimer(START_TIMER_MS, SEMA_TIMER_STARTUP);

  T_STARTUP_vExecWithHighPriority(T_DISPLAY_TASK, &s.s32DisplayPriority);
  for (;;) {
    if (L_SEMA_WaitTicks(SEMA_DISPINIT_COMPLETE, 100) == 0) break;
    // The extra wait of one tick catches a task that reported completion and ended between the two
    // checks. Only a task that is gone without having reported makes this one set up the screen
    // itself.
    if (!L_TASK_bHasThread(T_DISPLAY_TASK) && L_SEMA_WaitTicks(SEMA_DISPINIT_COMPLETE, 1) != 0) {
      // A display task that ended without reporting leaves the screen to us.
      log_me("STARTUP: display task is not running, starting the screen here");
      H_DISPLAY_vInitScreen(M_DISPLAY);
      break;
    }
  }

  T_STARTUP_vExecWithHighPriority(T_VIEW_TASK_NUMBER, &s.s32ViewPriority);
  // The splash layer below is registered with the view task, so that task gets the chance to
  // publish its mailbox first.
  s_vWaitForMailbox(FCID("TVUE"), T_VIEW_TASK_NUMBER, "view");
  U_VIEW_bRegisterLayer(T_STARTUP_vDisplaySplashScreen, STARTUP_SPLASH_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE, nullptr,
                        nullptr, nullptr);
  s_vSetView(STARTUP_SPLASH_VIEW_PRIORITY);

  T_STARTUP_vExecWithHighPriority(T_VIEWKEY_TASK_NUMBER, nullptr);
  // The settings task must be running before the next call, which waits for its mailbox and treats
  // its absence as fatal.
  T_STARTUP_vExecWithHighPriority(T_NVRAM_TASK, nullptr);
  T_STARTUP_vNVRVirginSetup();

  std::memset(s.personalString, 0, sizeof s.personalString);
  T_STARTUP_bReadPersonalizationData();

  T_STARTUP_vExecWithHighPriority(T_KEYBOARD_TASK, nullptr);
  s_vWaitForMailbox(TKBD, T_KEYBOARD_TASK, "keyboard");
  // Only presses are asked for here; the system status state registers again later for releases
  // too.
  U_KEYBOARD_bRegisterKeys(M_STARTUP, KEYS_STARTUP, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_STARTUP);

  // Needs the model item that the virgin setup guarantees, and comes before the menus and the
  // language check, which depend on the kind of model.
  s_vRegisterModel();
  H_DATABASE_bRegisterForDataWithConditions(SMDL, M_STARTUP, TRUE, FALSE, FALSE);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);

  VERSION_bDetectVersionChange();

  DB_DATA_TYPE age;
  age.u32Val = 0;
  const DB_ATTRIBUTES ageAttributes{D_TIME, Startup_Time_Of_Operation, 18000};
  H_DATABASE_vReadOrSetDefault(FCID("SAGE"), &age, P_NORMAL, &ageAttributes);
  // 'SAGS' begins as a copy of the operating time, and the housekeeping raises both by the same
  // step.
  s_vWriteU32("SAGS", age.u32Val);

  H_DATABASE_bUpdateValueBoolean(FCID("SDEN"), TRUE, P_UNOWNED);  // a stored value stays

  T_STARTUP_vExecWithHighPriority(T_MENU_TASK, nullptr);
  s_vWaitForMailbox(FCID("TMNU"), T_MENU_TASK, "menu");
  T_STARTUP_vSetupMenuTabs();

  DB_DATA_TYPE selfTest;
  selfTest.u32Val = FALSE;
  const DB_ATTRIBUTES selfTestAttributes{D_UNKNOWN, Startup_Self_Test, DB_TIMEOUT_NEVER};
  // The item must exist before the next registration, which names it as the display flag of the
  // self-test page.
  H_DATABASE_vReadOrSetDefault(FCID("SVST"), &selfTest, P_NORMAL, &selfTestAttributes);
  U_VIEW_bRegisterLayer(T_STARTUP_vDrawSelfTestView, DIAGNOSTIC_SELF_TEST, USED_BY_NONE, 0, FCID("SVST"), FALSE,
                        nullptr, nullptr, nullptr);
  U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_SonarView, INFO_SELF_TEST_LAYER, DIAGNOSTIC_SELF_TEST, 0,
                        0, TRUE, nullptr, nullptr, nullptr);

  // The stored language is put right before the quick menu offers it for selection.
  s_vCheckLanguage();
  s_vPrepareQuickConfig();
  T_STARTUP_vChooseInitialState();

  // Both tasks ran raised through the whole initialisation, so the splash screen did not have to
  // wait behind the other work.
  L_TASK_SetPriority(T_DISPLAY_TASK, s.s32DisplayPriority);
  L_TASK_SetPriority(T_VIEW_TASK_NUMBER, s.s32ViewPriority);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  s.eDisclaimerState = DISCLAIMER_INACTIVE;
}

// ---- Starting the system -----------------------------------------------------------------

void T_STARTUP_vStartSystem(void) {
  // A start can take two calls. The first puts up the disclaimer and starts nothing; the key that
  // confirms it makes the state finished and calls again. Countdown, keys and an outside change of
  // 'CCST' all come through here.
  if (s.eDisclaimerState == DISCLAIMER_INACTIVE) {
    if (s.bInMenu) s.eState = s_structStartupMenu[s.s32MenuLine].state;
    if (!opt_nodisclaimer &&
        (s.eState == STATE_NORMAL_RUN || s.eState == STATE_SIMULATION || s.eState == STATE_PRE_POINT_OF_SALE)) {
      // The countdown is not restarted on this path, so the disclaimer stays until a key is
      // pressed. Stopping it also frees the semaphore for the acknowledgement of the registration.
      s_vStopTimerAndClear(SEMA_TIMER_STARTUP);
      if (T_STARTUP_mboxFetchMailbox(FCID("TVUE")) != 0) {
        s_vRegisterLayerAndWait(T_STARTUP_vDisplayDisclaimer, STARTUP_CHART_DISCLAIMER);
      }
      s_vSetView(STARTUP_CHART_DISCLAIMER);
      s.eDisclaimerState = DISCLAIMER_ACTIVE;  // the start now waits for a key
    }
  }
  // The body runs once per program run. While the disclaimer is active a further call passes over
  // it.
  if (!s.bSystemStarted && s.eDisclaimerState != DISCLAIMER_ACTIVE) {
    s.bSystemStarted = TRUE;
    if (s.pTimer != nullptr) L_TIMER_Stop(s.pTimer);
    // Taken again because the menu line may have decided the state without the first block having
    // run.
    if (s.bInMenu) s.eState = s_structStartupMenu[s.s32MenuLine].state;
    // Published before the diagnostic check and the quick configuration test, which both read it
    // back from the data store.
    s_vWriteU32("CCST", s.eState);
    log_me("STARTUP: system state %u", static_cast<unsigned>(s.eState));
    T_STARTUP_vCheckDiagnosticMode(PHASE_STARTUP);

    // Given back before the status keys are registered, or this call would take those away as
    // well.
    U_KEYBOARD_bUnregisterKeys(M_STARTUP, KEYS_ALL_BUT_POWER);
    if (s.eState == STATE_DIAGNOSTIC) {
      U_KEYBOARD_bRegisterKeys(M_STARTUP, KEYS_STARTUP, KEY_CHANGE, FALSE, FALSE, CURSOR_4, REGISTER_SYSTEM_STATUS);
      s_vSetView(DIAGNOSTIC_SELF_TEST);
    }

    U32 u32State = 0;
    H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr);
    if (u32State == STATE_NORMAL_RUN || u32State == STATE_SIMULATION) {
      U32 u32Dummy = 0;
      if (!H_DATABASE_bFetchU32(FCID("SQCD"), &u32Dummy, nullptr, nullptr)) {
        H_DATABASE_bUpdateValueBoolean(FCID("SSRD"), TRUE, P_NORMAL);
        T_KEYBOARD_vRestoreFactoryDefaults();
      }
      BOOLEAN bRestored = FALSE;
      // 'SRDF' decides whether the quick menu opens. It stays set until
      // T_STARTUP_vRemoveQuickConfigMenu clears it, so a configuration that was cut short is
      // offered again.
      if (s_bFetchBoolean("SRDF", &bRestored) && bRestored) {
        H_DATABASE_bUpdateValueBoolean(FCID("SQCD"), FALSE, P_NORMAL);
        s_pfnSleep(1000);
        T_STARTUP_vStartQuickConfig();
      }
    }
    // The system status pages are shown from the state's own view settings,
    // which a restore of the defaults would take back at once: a restore that
    // is due waits for the next normal start.
    if (s.eState != STATE_DIAGNOSTIC) T_STARTUP_vResetDefaultConfigAfterMMCUpdate();

    // Sent only now, so the tasks that begin their work on this message find the state published
    // and any restore already asked for.
    T_STARTUP_vSendRunSystemToAll();
    log_me("STARTUP: run system sent to %d mailboxes", STARTUP_RUN_SYSTEM_MAILBOXES);

    // The timer now repeats and signals the housekeeping semaphore instead of the start one.
    // Without it there would be no operating time and no end to the banner, so a failure is fatal.
    if (s.pTimer == nullptr || L_TIMER_Start(s.pTimer, DBPOLL_MS, DBPOLL_MS, SEMA_TIMER_DBPOLL) == nullptr) {
      s_vFatal("Timer Problems", __LINE__);
    }
    // All three are removed whichever of them was up, as this point can be reached from the splash
    // screen, the menu or the disclaimer.
    U_VIEW_bUnRegisterLayer(STARTUP_SPLASH_VIEW_PRIORITY);
    U_VIEW_bUnRegisterLayer(STARTUP_MENU_VIEW_PRIORITY);
    U_VIEW_bUnRegisterLayer(STARTUP_CHART_DISCLAIMER);
    if (s.eState == STATE_NORMAL_RUN || s.eState == STATE_SIMULATION) {
      U_MENU_bRegisterMainSelectorMenu(&Startup_Demonstration, &Startup_Tab_Setup, MENU_DEMO_ENABLED, FCID("SDEN"), 2,
                                       s_offVisible, s_zeroOne, STARTUP_M_BASIC);
    }
  }
  // Reached by every call, including one that only put up the disclaimer and one made after the
  // system has started.
  T_STARTUP_vSendVideoOutCheck();
  L_TASK_SetPriority(0, PRIORITY_LEAST);
}

// ---- Keys, new data, housekeeping ------------------------------------------------------

void T_STARTUP_vHandleKey(const GENERIC_MESSAGE *pMsg) {
  const auto *pKey = reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg);
  // The clock is read on entry, so the delay counts from the key press and not from the end of the
  // handling before it.
  const S32 s32Delay = KEY_START_DELAY_MS - static_cast<S32>(s_pfnNow());
  // The confirmation box gets the key first and the editor only if the box did not take it. A key
  // taken by either goes no further.
  if (T_STARTUP_EDIT_bHandleConfKeys(pKey) || T_STARTUP_EDIT_bHandleKeys(pKey)) {
    T_STARTUP_vAfterEditor();
    return;
  }
  if (T_STARTUP_EDIT_eState() != STARTUP_EDIT_NONE || T_STARTUP_EDIT_psConfirmation() != nullptr) {
    // Nothing behind the editor takes keys while it is open.
    if (pKey->state == KEY_DOWN) L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  // Tested before the plain started check below, because this is the one state whose keys stay in
  // use after the start.
  if (s.eState == STATE_DIAGNOSTIC && s.bSystemStarted) {
    T_STARTUP_vHandleDiagnosticModeKeys(pKey);
    return;
  }
  if (s.bSystemStarted) return;  // the start-up keys are given back at the start
  if (s.eDisclaimerState == DISCLAIMER_ACTIVE) {
    // This state turns into a normal start when the disclaimer is confirmed, and so has no key
    // delay.
    if (s.eState == STATE_PRE_POINT_OF_SALE) {
      s.eState = STATE_NORMAL_RUN;
    } else {
      s_vKeyStartDelay(s32Delay);
    }
    // Set before the call, which would otherwise find the disclaimer still active and start
    // nothing.
    s.eDisclaimerState = DISCLAIMER_FINISHED;
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    T_STARTUP_vStartSystem();
    return;
  }
  switch (pKey->key) {
    case KEY_BIT_EXIT:
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      s_vKeyStartDelay(s32Delay);
      T_STARTUP_vStartSystem();
      break;
    case KEY_BIT_MENU:
      if (!s.bInMenu) {
        T_STARTUP_vOpenStartupMenu();
      } else {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      }
      // Comes after the menu has been opened, so that these 5 seconds replace the 8 set there. A
      // repeated MENU press also extends the time.
      s_vStartTimer(MENU_TIMER_MS, -1);
      break;
    case KEY_BIT_CURSOR:
      // Outside the menu a cursor key is ignored without a click.
      if (s.bInMenu) T_STARTUP_vHandleCursor(pKey->cursor);
      break;
    default:
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      break;
  }
}

void T_STARTUP_vHandleNewData(const MESSAGE_NEW_DATA *pMsg) {
  if (pMsg->FourCharId == SMDL) {
    MODEL_bRegisterModel(static_cast<MODEL_TYPE>(pMsg->dbValue.u32Val));
    // The new model may not offer the language in use, so the language goes back to English.
    T_STARTUP_vResetLanguage();
  } else if (pMsg->FourCharId == CCST) {
    s.eState = static_cast<SYSTEM_STATE>(pMsg->dbValue.u32Val);
    // Cleared before the start, which would otherwise put the state of the highlighted menu row in
    // place of the one just received.
    s.bInMenu = FALSE;
    if (s.eState == STATE_INLINE_TEST) {
      U_VIEW_bUnRegisterLayer(TRANSDUCER_NOT_DETECTED_LAYER);
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
    // A state set by another task starts the system at once. The message about this task's own
    // write arrives with the system already started and begins nothing.
    if (!s.bSystemStarted) T_STARTUP_vStartSystem();
  }
}

void T_STARTUP_vHandleDBPOLLTimer(void) {
  U32 u32Age = 0;
  if (H_DATABASE_bFetchU32(FCID("SAGE"), &u32Age, nullptr, nullptr)) {
    // Counts only the ticks at which the operating time could be read. From 1200 seconds, the
    // 300th tick stores 1800 in both items; up to ten minutes are lost at switch-off.
    if (--s.u32AgeCountdown == 0) {
      s.u32AgeCountdown = AGE_TICKS;
      H_DATABASE_bUpdateValueU32(FCID("SAGE"), u32Age + AGE_STEP_SECONDS, P_NORMAL);
      H_DATABASE_bUpdateValueU32(FCID("SAGS"), u32Age + AGE_STEP_SECONDS, P_NORMAL);
    }
  }
  if (!s_bTransducerConnected.load()) {
    U32 u32State = 0;
    if (H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr) && u32State == STATE_BURN_IN) {
      // 4000 less 2000 leaves 2000 at every tick, so the banner stays. Once the state is no longer
      // burn-in, the next tick brings it to 0 and removes it.
      s.s32TransducerConnectedTimer = 2 * BANNER_TIME_MS;  // up for the whole burn-in
    }
    if (s.s32TransducerConnectedTimer >= 0) {
      s.s32TransducerConnectedTimer -= BANNER_TIME_MS;
      // A start value of 2000 reaches 0 at the first tick and -2000 at the second, with a removal
      // each time. From then on the outer test fails and the banner is left alone.
      if (s.s32TransducerConnectedTimer <= 0) {
        U_VIEW_bUnRegisterLayer(TRANSDUCER_NOT_DETECTED_LAYER);
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
      }
    }
  }
}

// ---- The loop ------------------------------------------------------------------------------

void T_STARTUP_vHandleMessage(GENERIC_MESSAGE *pMsg, BOOLEAN *pbShutdown) {
  // After shutdown messages are still received and freed but no longer acted on, so that senders
  // do not fill the mailbox.
  if (!*pbShutdown) {
    switch (pMsg->Cmd) {
      case CMD_ID_SHUTDOWN:
        T_STARTUP_vHandleShutdown();
        *pbShutdown = TRUE;
        break;
      case CMD_ID_NEW_DATA:
        T_STARTUP_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
        break;
      case CMD_ID_RESET_POS:
        T_STARTUP_EDIT_vResetState();
        T_STARTUP_vAfterEditor();
        break;
      case CMD_ID_KEY_CHANGE:
        T_STARTUP_vHandleKey(pMsg);
        break;
      default:
        break;
    }
  }
  // The one place where a received message is released: the handlers above must neither free it
  // nor keep a pointer to it.
  H_MEMORY_vDumpMail(pMsg);
}

void T_STARTUP_vHandleSemaphore(SEMA sema, BOOLEAN *pbShutdown) {
  switch (sema) {
    case SEMA_MBOX_STARTUP:
      // Empties the mailbox on each signal, so messages that came in together do not wait for
      // another one.
      for (RTXCMSG *pMsg = L_MBOX_Receive(M_STARTUP); pMsg != nullptr; pMsg = L_MBOX_Receive(M_STARTUP)) {
        T_STARTUP_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(pMsg), pbShutdown);
      }
      break;
    case SEMA_TIMER_STARTUP:
      // An expiry may still be pending when the shutdown arrives. It is cleared here, and the
      // system is not started any more.
      if (*pbShutdown) {
        if (s.pTimer != nullptr) L_TIMER_Stop(s.pTimer);
        L_SEMA_SetPending(SEMA_TIMER_STARTUP);
      } else {
        T_STARTUP_vStartSystem();
      }
      break;
    case SEMA_TIMER_DBPOLL:
      if (*pbShutdown) {
        if (s.pTimer != nullptr) L_TIMER_Stop(s.pTimer);
        L_SEMA_SetPending(SEMA_TIMER_DBPOLL);
      } else {
        H_DATABASE_vSendAllInvalidData();
        T_STARTUP_vHandleDBPOLLTimer();
      }
      break;
    default:
      break;  // 120 outside the personal-text read
  }
}

void T_STARTUP_vMain(void) {
  T_STARTUP_vInit();
  // Set only when the mailbox, the screens and the initial state are all in place.
  bStartupTaskInitialized = TRUE;
  static const SEMA s_waitList[] = {SEMA_MBOX_STARTUP, SEMA_TIMER_DBPOLL, SEMA_TIMER_STARTUP, SEMA_PERSONAL_DATA, 0};
  BOOLEAN bShutdown = FALSE;
  // The loop does not end at shutdown: it goes on to release incoming mail and to clear late timer
  // signals.
  for (;;) {
    const S32 sema = L_SEMA_WaitMultiple(s_waitList);
    T_STARTUP_vHandleSemaphore(sema, &bShutdown);
  }
}
