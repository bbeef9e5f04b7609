// The alarm task: the list of held alarms, the alarm in front with its tones,
// the keys that acknowledge it, and the clears shared with the peer units.
#include "alarm/t_alarm.h"
#include "fcid.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstring>

#include "graphics/g_box.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_line.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "t_alarm_private.h"
#include "keyboard/u_keyboard.h"
#include "runtime/u_reset.h"
#include "view/u_view.h"
#include "alarm/u_alarm.h"

using namespace alarm_detail;

namespace {

// ---- The alarm list, guarded by RES_ALARMLIST ----------------------------------
std::array<ALARM_SET_MESSAGE *, NUMBER_OF_SUPPORTED_ALARMS> pAlarmSetMessageList{};
// Counts the filled slots of pAlarmSetMessageList, so it must change together with them under the
// lock. The step from 0 to 1 puts up the alarm layer and keys, and the step back to 0 takes them
// down.
U32 s_u32ActiveAlarmsInList = 0;
// Written only by the alarm task under the lock; read by it without the lock.
std::atomic<S32> s_CurrentAlarmMessageBeingDisplayed{NO_ALARM_SHOWN};

// ---- The task's own state --------------------------------------------------------
std::atomic<MBOX> s_ToneMailbox{0};
// Allocated in T_ALARM_vInit and released in T_ALARM_vResetState. The start and stop helpers
// accept null, so clears and reminders outside that span do no harm.
TIMER_INFO *s_pReminderToneTimer = nullptr;
// Null until T_ALARM_SetupNetworkInterface has run; until then T_ALARM_bSendToNetworkDestinations
// sends nothing and returns FALSE.
void *networkDestinations = nullptr;
// Makes the network set-up a one-time step although the main loop calls it on each pass.
BOOLEAN bRegistered = FALSE;
std::atomic<bool> s_bRunning{true};

// Peers' messages with the one alarm ID go to T_ALARM_bHandleDataRecieve, with their body
// described by DT_NETWORK_ALARM_MESSAGE. The zero entry ends the table and must stay last.
const GMSG_MAP_INFO s_ALARM_MsgMapInfo[] = {
    {GMSG_ID_ALARM_RECEIVE_DATA, T_ALARM_bHandleDataRecieve, &DT_NETWORK_ALARM_MESSAGE, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};

// The error is reported before the reset, since nothing after U_RESET_vReset is expected to run.
// Callers rely on this and have no recovery path behind the call.
[[noreturn]] void s_vFatal(U32 u32Line, const char *pcText) {
  ERROR_error(__FILE__, u32Line, pcText);
  U_RESET_vReset();
}

// The list lock for one scope. The lock nests for its owner.
struct ListLock : L_MUTEX_HOLD {
  // Several holders of this lock call alarm callbacks, so a callback runs with the list locked and
  // should be short.
  ListLock() : L_MUTEX_HOLD(RES_ALARMLIST) {}
};

// The 64-bit parameter takes signed and unsigned 32-bit priorities without changing their value:
// -1 and 4294967295 are both refused. A priority that passes may be used directly as an index into
// the list.
bool s_bValidPriority(S64 s64Priority) { return s64Priority >= 0 && s64Priority < NUMBER_OF_SUPPORTED_ALARMS; }

// Gives the operator key feedback: one semaphore for an accepted key, another for a refused one.
void s_vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// A tone exists when either a standard ID other than 0 or a custom burst is given; ID 0 with a
// null burst means silence.
bool s_bHasTone(TONE_SEQUENCE id, const TONE_BURST *pBurst) { return static_cast<U32>(id) != 0 || pBurst != nullptr; }

// A tone length as a timer delay: a length the tone task cannot give (0, or a
// burst that never ends) must neither spin the reminder nor overflow the timer.
S32 s_s32Delay(U32 u32Ms) {
  // For example 0 becomes 1000, 2500 stays 2500, and 3000000000 becomes 2147483647, where a plain
  // cast would give a negative delay.
  if (u32Ms == 0) return 1000;
  if (u32Ms > static_cast<U32>(INT32_MAX)) return INT32_MAX;
  return static_cast<S32>(u32Ms);
}

// Arms the timer for one reminder. T_ALARM_vHandleReminder arms it again after each tone, which is
// what makes the reminder repeat.
void s_vStartReminder(U32 u32Ms) {
  if (s_pReminderToneTimer != nullptr) L_TIMER_Start(s_pReminderToneTimer, s_s32Delay(u32Ms), 0, SEMA_TIMER_ALARM);
}

// Stopping does not take back a SEMA_TIMER_ALARM that was already signalled, so
// T_ALARM_vHandleReminder checks the alarm in front again.
void s_vStopReminder() {
  if (s_pReminderToneTimer != nullptr) L_TIMER_Stop(s_pReminderToneTimer);
}

// Asks the tone task for a tone by message. Without a mailbox or memory the tone is silently
// skipped, as a missing sound must not stop the alarm from being shown.
void s_vPlayTone(TONE_SEQUENCE id, const TONE_BURST *pBurst) {
  const MBOX mbox = s_ToneMailbox.load();
  if (mbox == 0) return;
  auto *pMsg = static_cast<MSG_PLAY_TONE *>(H_MEMORY_pvMalloc(sizeof(MSG_PLAY_TONE)));
  if (pMsg == nullptr) return;
  std::memset(static_cast<void *>(pMsg), 0, sizeof(*pMsg));
  pMsg->header.Cmd = CMD_ID_PLAY_TONE;
  pMsg->u32Priority = 0;
  pMsg->StandardToneID = id;
  pMsg->pCustomTone = pBurst;
  pMsg->bAlarmTone = TRUE;
  // A successful send hands the message over to the receiver; only after a failed send does it
  // still belong to this function and have to be freed here.
  if (L_MBOX_Send(mbox, &pMsg->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}

// Puts up the drawing layer and takes the alarm keys. vAddAlarm calls it only when the list was
// empty, so one registration serves all alarms held at the same time.
void vEnableAlarmHandling() {
  U_VIEW_bRegisterLayer(T_ALARM_vDrawCurrentAlarm, ALARM_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
  U_KEYBOARD_bRegisterKeys(M_ALARM, ALARM_KEYS, KEY_DOWN, FALSE, FALSE, CURSOR_8, REGISTER_ALARM);
}

// Undoes vEnableAlarmHandling once no alarm is left. The view update is needed to remove the last
// alarm's picture from the screen.
void vDisableAlarmHandling() {
  U_VIEW_bUnRegisterLayer(ALARM_LAYER);
  U_KEYBOARD_bUnregisterKeys(M_ALARM, ALARM_KEYS);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Brings the most important held alarm to the front. Lock held.
void vGetHighestPriorityAlarm() {
  // The lowest filled index wins, so slot 0 is the most important. With slots 2 and 4 filled, 2
  // comes to the front, and 4 follows once 2 is cleared.
  S32 s32Found = NO_ALARM_SHOWN;
  for (S32 i = 0; i < NUMBER_OF_SUPPORTED_ALARMS; ++i) {
    if (pAlarmSetMessageList[i] != nullptr) {
      s32Found = i;
      break;
    }
  }
  // vClearAlarm deals with the last clear itself and vAddAlarm has just filled a slot, so this
  // branch only matters if the count and the slots disagree. It brings both back to the empty
  // state.
  if (s32Found == NO_ALARM_SHOWN) {
    s_u32ActiveAlarmsInList = 0;
    s_CurrentAlarmMessageBeingDisplayed = NO_ALARM_SHOWN;
    vDisableAlarmHandling();
    s_vStopReminder();
    return;
  }
  // When the front does not change, its tones must not start over: adding slot 4 while 2 is in
  // front leaves the running reminder of 2 alone.
  if (s32Found == s_CurrentAlarmMessageBeingDisplayed.load()) return;
  s_CurrentAlarmMessageBeingDisplayed = s32Found;
  s_vStopReminder();
  ALARM_SET_MESSAGE *p = pAlarmSetMessageList[s32Found];
  const bool bReminder = s_bHasTone(p->ReminderToneID, p->pReminderCustomTone);
  if (s_bHasTone(p->InitialToneID, p->pInitialCustomTone)) {
    s_vPlayTone(p->InitialToneID, p->pInitialCustomTone);
    if (bReminder) {
      // The timer alarm's first reminder waits for the length of the reminder tone; other alarms
      // wait for the initial tone and one more second.
      if (s32Found == TIMER_ALARM) {
        s_vStartReminder(T_TONE_u32CalculateToneLength(p->ReminderToneID, p->pReminderCustomTone));
      } else {
        const U32 u32Initial = T_TONE_u32CalculateToneLength(p->InitialToneID, p->pInitialCustomTone);
        // An initial tone of 2000 ms puts the first reminder at 3000 ms. Without the check a
        // length of 4294967295 would wrap to 999 and the reminder would come almost at once;
        // s_s32Delay then limits the value for the timer.
        s_vStartReminder(u32Initial > UINT32_MAX - 1000 ? UINT32_MAX : u32Initial + 1000);
      }
    }
    // The initial tone sounds only the first time the alarm comes to the front.
    p->InitialToneID = TONE_USE_CUSTOM;
    p->pInitialCustomTone = nullptr;
  } else if (bReminder) {
    // Without an initial tone, either because none was given or because it has already sounded,
    // the first reminder comes after one second.
    s_vStartReminder(1000);
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Empties one slot. Lock held.
void vClearAlarm(S32 s32Priority) {
  // An invalid priority or an empty slot is ignored, so a repeated clear, for instance one from a
  // key and one from a peer, lowers the count only once. The cancel callback is not run here;
  // callers that want it run it first.
  if (!s_bValidPriority(s32Priority)) return;
  ALARM_SET_MESSAGE *p = pAlarmSetMessageList[s32Priority];
  if (p == nullptr) return;
  // The slot is emptied before the search for the next alarm, which would otherwise find this one
  // again and use released memory.
  pAlarmSetMessageList[s32Priority] = nullptr;
  H_MEMORY_vDumpMail(p);
  // Only the alarm in front owns the reminder, so clearing one behind it leaves the timer running.
  if (s32Priority == s_CurrentAlarmMessageBeingDisplayed.load()) s_vStopReminder();
  // The test keeps the unsigned count from wrapping below 0.
  if (s_u32ActiveAlarmsInList > 0) --s_u32ActiveAlarmsInList;
  if (s_u32ActiveAlarmsInList > 0) {
    vGetHighestPriorityAlarm();
  } else {
    s_CurrentAlarmMessageBeingDisplayed = NO_ALARM_SHOWN;
    vDisableAlarmHandling();
  }
}

// Callbacks are optional; a null one means the sender does not want to be told.
void s_vRunCallback(ALARM_CALLBACK *pfn) {
  if (pfn != nullptr) pfn();
}

// Takes over the message on all paths: it is either stored in its slot or disposed of before
// returning, so the caller must not touch it afterwards.
void vAddAlarm(ALARM_SET_MESSAGE *pMsg, bool bExtended) {
  U32 u32State = 0;
  // As long as the system state cannot be read, alarms are dropped.
  if (!H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr)) {
    H_MEMORY_vDumpMail(pMsg);
    return;
  }
  // During the inline test nothing is shown, but the cancel callback still runs, so the sender is
  // not left waiting for an acknowledgement.
  if (u32State == STATE_INLINE_TEST) {
    s_vRunCallback(pMsg->pFunctionAlarmCancel);
    H_MEMORY_vDumpMail(pMsg);
    return;
  }
  // The priority is the slot's index: one outside the table is refused.
  const S32 s32Priority = static_cast<S32>(pMsg->Priority);
  if (!s_bValidPriority(s32Priority)) {
    log_me("alarm request with priority %d outside 0..%d dropped", static_cast<int>(s32Priority),
           NUMBER_OF_SUPPORTED_ALARMS - 1);
    H_MEMORY_vDumpMail(pMsg);
    return;
  }
  ListLock lock;
  // A slot holds one alarm. A second request with the same priority cancels and replaces the
  // first, and the count goes for example from 3 to 2 and back to 3. The callback must run before
  // the clear, which releases the message holding its pointer.
  if (ALARM_SET_MESSAGE *pOld = pAlarmSetMessageList[s32Priority]; pOld != nullptr) {
    s_vRunCallback(pOld->pFunctionAlarmCancel);
    vClearAlarm(s32Priority);
  }
  pMsg->bExtended = bExtended ? TRUE : FALSE;
  // Plain and extended requests share one message type. Clearing these members keeps whatever a
  // plain sender left in them from being drawn as choices or called.
  if (!bExtended) {
    pMsg->pLeftChoice = nullptr;
    pMsg->pRightChoice = nullptr;
    pMsg->pFunctionCbLeftKeyAction = nullptr;
    pMsg->pFunctionCbRightKeyAction = nullptr;
  }
  pAlarmSetMessageList[s32Priority] = pMsg;
  // While the timer alarm is in front its own layers are up.
  if (s_u32ActiveAlarmsInList == 0 && s_CurrentAlarmMessageBeingDisplayed.load() != TIMER_ALARM) {
    vEnableAlarmHandling();
  }
  // Slot and count must both be up to date before the search. It brings the new alarm to the front
  // only if no more important one is held.
  ++s_u32ActiveAlarmsInList;
  vGetHighestPriorityAlarm();
}

// Clears an alarm at the request of another task. Unlike an acknowledgement by key, it does not
// run the cancel callback.
void vHandleClear(const ALARM_CLEAR_MESSAGE *pMsg) {
  const S32 s32Priority = static_cast<S32>(pMsg->Priority);
  if (!s_bValidPriority(s32Priority)) {
    log_me("alarm clear with priority %d outside 0..%d dropped", static_cast<int>(s32Priority),
           NUMBER_OF_SUPPORTED_ALARMS - 1);
    return;
  }
  {
    ListLock lock;
    vClearAlarm(s32Priority);
  }
  // Sent even if the slot was empty here, as a peer may still hold the alarm, and sent after the
  // lock is released so that the network does not hold up drawing.
  T_ALARM_bSendToNetworkDestinations(FALSE, static_cast<U32>(s32Priority));
}

// Clears the alarm in front when it is still there; its priority, or -1.
S32 s_s32AcknowledgeShown(ALARM_CALLBACK *pfn) {
  // The caller holds the list lock, so the alarm checked here is the one that gets cleared.
  const S32 s32Shown = s_CurrentAlarmMessageBeingDisplayed.load();
  if (!s_bValidPriority(s32Shown) || pAlarmSetMessageList[s32Shown] == nullptr) return NO_ALARM_SHOWN;
  // The callback runs while the alarm is still in its slot. If it clears that slot itself,
  // vClearAlarm finds it empty and does nothing.
  s_vRunCallback(pfn);
  vClearAlarm(s32Shown);
  return s32Shown;
}

// The alarm in front decides what a key means: the speed alarm and extended alarms accept only
// cursor east or west, the timer alarm passes the key on, and a plain alarm is acknowledged by
// whichever key arrives. The message stays with the caller, which disposes of it.
void vHandleAlarmKey(MSG_KEY_CHANGE *pMsg) {
  const S32 s32Shown = s_CurrentAlarmMessageBeingDisplayed.load();
  const bool bCursor = pMsg->key == KEY_BIT_CURSOR;
  const bool bEast = bCursor && pMsg->cursor == CURSOR_EAST;
  const bool bWest = bCursor && pMsg->cursor == CURSOR_WEST;
  if (s32Shown == SPEED_ALARM) {
    if (!bEast && !bWest) {
      s_vClick(false);
      return;
    }
    // Both directions clear the speed alarm. East first runs the speed alarm's own key handler,
    // while west runs the alarm's cancel callback below.
    if (bEast) S_SPEEDALARM_bHandleKeys();
    s_vClick(true);
    bool bCleared = false;
    {
      ListLock lock;
      // Read again under the lock, because the alarm seen at the top may be gone by now; then
      // nothing is cleared or sent to the peers.
      const S32 s32Now = s_CurrentAlarmMessageBeingDisplayed.load();
      if (s_bValidPriority(s32Now) && pAlarmSetMessageList[s32Now] != nullptr) {
        s_s32AcknowledgeShown(bWest ? pAlarmSetMessageList[s32Now]->pFunctionAlarmCancel : nullptr);
        bCleared = true;
      }
    }
    if (bCleared) T_ALARM_bSendToNetworkDestinations(FALSE, SPEED_ALARM);
    return;
  }
  if (s32Shown == TIMER_ALARM) {
    // The timer alarm is not acknowledged here; its key handler is called only while the timer is
    // displayed or waits for confirmation.
    if (bTimerDisplayed() || bTimerToConfirm()) T_ALARM_bHandleTimerKey(pMsg);
    return;
  }
  if (s32Shown == NO_ALARM_SHOWN) {
    // A key already on its way when the keys went back is ignored.
    if (bTimerDisplayed()) T_ALARM_bHandleTimerKey(pMsg);
    return;
  }
  if (!s_bValidPriority(s32Shown)) return;
  const ALARM_SET_MESSAGE *pShown = pAlarmSetMessageList[s32Shown];
  const bool bExtended = pShown != nullptr && pShown->bExtended;
  // An extended alarm asks a question, so a key that is neither answer gets the refusal click and
  // leaves the alarm up.
  if (bExtended && !bEast && !bWest) {
    s_vClick(false);
    return;
  }
  s_vClick(true);
  bool bCleared = false;
  {
    ListLock lock;
    const S32 s32Now = s_CurrentAlarmMessageBeingDisplayed.load();
    if (s_bValidPriority(s32Now) && pAlarmSetMessageList[s32Now] != nullptr) {
      const ALARM_SET_MESSAGE *p = pAlarmSetMessageList[s32Now];
      ALARM_CALLBACK *pfn = p->pFunctionAlarmCancel;
      // West picks the left choice and east the right one, instead of the cancel callback. A
      // choice without a callback still clears the alarm.
      if (p->bExtended) pfn = bWest ? p->pFunctionCbLeftKeyAction : p->pFunctionCbRightKeyAction;
      s_s32AcknowledgeShown(pfn);
      bCleared = true;
    }
  }
  if (bCleared) T_ALARM_bSendToNetworkDestinations(FALSE, static_cast<U32>(s32Shown));
}

// Adds or removes a peer, depending on bAdd. The address is copied because its port has to be
// replaced by the alarm port.
void T_ALARM_vAddPeer(const ALARM_NETWORK_PEER_ADD_MSG *pMsg) {
  GMSG_ADDRESS address = pMsg->gmsgAddress;
  address.uAddr.Socket.u32Port = ALARM_GMSG_PORT;
  U_NETWORKDEST_bRegisterNetworkDestination(networkDestinations, &address, pMsg->bAdd, 0);
}

// A peer that has disconnected is removed, so later clears are no longer sent to it.
void T_ALARM_bHandlePeerDisconnect(MSG_GMSG_DISCONNECT *pMsg) {
  U_NETWORKDEST_bRegisterNetworkDestination(networkDestinations, &pMsg->Address, FALSE, 0);
}

// Disposes of the held alarms without running their callbacks or telling the peers. The task's
// loop goes on, but with s_bRunning false, T_ALARM_vHandleMessage discards alarm traffic and
// reminders stay silent.
void vHandleShutdown(GENERIC_MESSAGE *pMsg) {
  {
    ListLock lock;
    for (S32 i = 0; i < NUMBER_OF_SUPPORTED_ALARMS && s_u32ActiveAlarmsInList > 0; ++i) {
      if (pAlarmSetMessageList[i] == nullptr) continue;
      H_MEMORY_vDumpMail(pAlarmSetMessageList[i]);
      pAlarmSetMessageList[i] = nullptr;
      --s_u32ActiveAlarmsInList;
    }
  }
  H_MEMORY_vDumpMail(pMsg);
  s_bRunning = false;
}

// The "Lost Source" box of a lost network data source.
void s_vDrawLostSource(BITMAP *pBmp, const char *pcText) {
  const FONT_DEF *pBig = std_16x17_font_def_ptr;
  const FONT_DEF *pSmall = std_11x14_font_def_ptr;
  if (pBig == nullptr || pSmall == nullptr) return;
  // The qualified name is needed because the parameter pcText hides the function of the same name.
  const auto *pcLost = reinterpret_cast<const BYTE *>(alarm_detail::pcText(ALARM_Lost_Source));
  // The box is twice as wide as the big text and two and a half times its font height: a text of
  // 120 pixels gives 240, and a font height of 17 gives 42 after integer division.
  const S32 w = 2 * static_cast<S32>(G_STRING_u32GetWidth(pBig, pcLost));
  const S32 h = static_cast<S32>(G_FONTS_u32GetHeight(pBig)) * 5 / 2;
  const S32 x = (SCREEN_WIDTH - w) / 2;
  const S32 y = (SCREEN_HEIGHT - h) / 2;
  POINT p{x, y};
  G_BOX_vDrawRoundedFilled(pBmp, gCOLOR_pcolColorTable[MENU_COLOR_OUTLINE], &p, static_cast<U32>(w),
                           static_cast<U32>(h), 5);
  // The white box, inset by 2 pixels on each side, leaves the outline colour visible as a border.
  // The size test keeps the unsigned width and height from wrapping for a tiny box.
  p = POINT{x + 2, y + 2};
  if (w > 4 && h > 4) {
    G_BOX_vDrawRoundedFilled(pBmp, gCOLOR_pcolColorTable[COLOR_WHITE], &p, static_cast<U32>(w - 4),
                             static_cast<U32>(h - 4), 5);
  }
  // These two rows and the 245 below are fixed screen positions, whereas the box is centred from
  // the screen size. A change of screen height or font needs all of them adjusted together.
  for (S32 yl : {239, 240}) {
    POINT a{x + 11, yl}, b{x + w - 11, yl};
    G_LINE_vDraw(pBmp, gCOLOR_pcolColorTable[COLOR_BLACK], &a, &b);
  }
  const auto *pcMsg = reinterpret_cast<const BYTE *>(pcText);
  p = POINT{(SCREEN_WIDTH - static_cast<S32>(G_STRING_u32GetWidth(pSmall, pcMsg))) / 2, y + 11};
  G_STRING_vPut(pBmp, gCOLOR_pcolColorTable[COLOR_BLACK], &p, pSmall, pcMsg);
  p = POINT{(SCREEN_WIDTH - static_cast<S32>(G_STRING_u32GetWidth(pBig, pcLost))) / 2, 245};
  G_STRING_vPut(pBmp, gCOLOR_pcolColorTable[COLOR_BLACK], &p, pBig, pcLost);
}

}  // namespace

// ---- Shared helpers ------------------------------------------------------------------

const char *alarm_detail::pcText(const char *const *ppcTable) {
  // Picks the text for the current language, falling back to entry 0 and then to an empty string,
  // so the result is not null. The table needs NUMBER_OF_LANGUAGES entries, with null for a
  // missing translation.
  if (ppcTable == nullptr) return "";
  const int n = nCurrentLanguage();
  const char *pc = (n >= 0 && static_cast<U32>(n) < NUMBER_OF_LANGUAGES) ? ppcTable[n] : nullptr;
  if (pc == nullptr) pc = ppcTable[0];
  return pc != nullptr ? pc : "";
}

// ---- Task steps ------------------------------------------------------------------------

void T_ALARM_vInit(void) {
  // Publishes the alarm mailbox in the database. A true result is taken as a second owner of the
  // item, and the unit is reset.
  if (H_DATABASE_bUpdateEverythingU32(FCID_TALR, M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    s_vFatal(__LINE__, "Somebody else registered the Alarm Task Maibox");
  }
  // The tone mailbox is looked up in the database, and the task waits here, sleeping between
  // attempts, until that item exists.
  U32 u32Tone = 0;
  while (!H_DATABASE_bFetchU32(TTON, &u32Tone, nullptr, nullptr)) L_CLOCK_Sleep(1);
  s_ToneMailbox = static_cast<MBOX>(u32Tone);
  U_MENU_bRegisterMainActionMenu(&ALARM_Timer_Setup, &Startup_Tab_Alarms, MENU_ALARM_TIMER_SETUP, T_ALARM_vInitTimer,
                                 FALSE, M_BASIC);
  U_MENU_bRegisterMainActionMenu(&ALARM_Start_Timer, &Startup_Tab_Alarms, MENU_ALARM_TIMER_START, T_ALARM_vStartTimer,
                                 FALSE, M_BASIC);
  if (s_pReminderToneTimer == nullptr) s_pReminderToneTimer = L_TIMER_Allocate();
  if (s_pReminderToneTimer == nullptr) s_vFatal(__LINE__, "Unable to allocate an Alarm Timer");
  // Changes of these two items arrive as CMD_ID_NEW_DATA and make the task decide again whether
  // the network alarm menus are offered.
  H_DATABASE_bRegisterForDataWithConditions(SNID, M_ALARM, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(CCST, M_ALARM, TRUE, FALSE, FALSE);
  // The first wait clears the (empty) list and redraws.
  L_SEMA_Signal(SEMA_CLEAR_ALARMS);
  U32 u32Timer = 0;
  if (!H_DATABASE_bFetchU32(FCID_STAW, &u32Timer, nullptr, nullptr)) u32Timer = 0;
  T_ALARM_vSetTimerValue(u32Timer);
}

// Does nothing until the Ethernet address is ready. The main loop calls it before each wait, so
// registration follows on the first pass after that.
void T_ALARM_SetupNetworkInterface(void) {
  if (bRegistered || !T_ETHERNET_bIsAddressReady()) return;
  U_GMSG_bRegisterMailbox(M_ALARM, RES_ALARM, SEMA_GMSG_ALARM, s_ALARM_MsgMapInfo, ALARM_GMSG_PORT);
  networkDestinations = U_NETWORKDEST_pvNew();
  bRegistered = TRUE;
}

// Takes over the message. The first switch is served even after shutdown, the second only while
// running; its set-alarm cases return because vAddAlarm then owns the message, and the others
// reach the release at the end.
void T_ALARM_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  if (pMsg == nullptr) return;
  const bool bRunning = s_bRunning.load();
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      vHandleShutdown(pMsg);
      return;
    case CMD_ID_NEW_DATA: {
      // The ID must be copied out before the message is released.
      const FOURCHARID id = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg)->FourCharId;
      H_MEMORY_vDumpMail(pMsg);
      if (id == SNID || id == CCST) T_ALARM_vRegisterMenu();
      return;
    }
    case CMD_ID_RESET_POS:
      H_MEMORY_vDumpMail(pMsg);
      T_ALARM_vSetDefaultSettings(FALSE);
      return;
    case CMD_ID_RUN_SYSTEM:
      H_MEMORY_vDumpMail(pMsg);
      T_ALARM_vRegisterMenu();
      return;
    default:
      break;
  }
  if (!bRunning) {
    H_MEMORY_vDumpMail(pMsg);
    return;
  }
  switch (pMsg->Cmd) {
    case CMD_ID_KEY_CHANGE:
      vHandleAlarmKey(reinterpret_cast<MSG_KEY_CHANGE *>(pMsg));
      break;
    case CMD_ID_SET_ALARM:
      vAddAlarm(reinterpret_cast<ALARM_SET_MESSAGE *>(pMsg), false);
      return;  // kept in its slot or disposed of there
    case CMD_ID_SET_EXT_ALARM:
      vAddAlarm(reinterpret_cast<ALARM_SET_MESSAGE *>(pMsg), true);
      return;
    case CMD_ID_CLEAR_ALARM:
      vHandleClear(reinterpret_cast<const ALARM_CLEAR_MESSAGE *>(pMsg));
      break;
    case CMD_ID_GMSG_RECEIVE:
      U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
      break;
    case CMD_ID_GMSG_DISCONNECT:
      T_ALARM_bHandlePeerDisconnect(reinterpret_cast<MSG_GMSG_DISCONNECT *>(pMsg));
      break;
    case CMD_ID_ALARM_ADD_PEER:
      T_ALARM_vAddPeer(reinterpret_cast<const ALARM_NETWORK_PEER_ADD_MSG *>(pMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

// Empties the mailbox on each wake, so several messages waiting behind one signal are all handled.
void T_ALARM_vServeMailbox(void) {
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) T_ALARM_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
}

void T_ALARM_vHandleReminder(void) {
  if (!s_bRunning.load()) return;
  // The alarm may have been cleared or replaced between the timer's signal and this point, so the
  // one in front is looked up afresh. If it has no reminder tone, the timer is not started again
  // and the cycle ends.
  ListLock lock;
  const S32 s32Shown = s_CurrentAlarmMessageBeingDisplayed.load();
  if (!s_bValidPriority(s32Shown)) return;
  const ALARM_SET_MESSAGE *p = pAlarmSetMessageList[s32Shown];
  if (p == nullptr || !s_bHasTone(p->ReminderToneID, p->pReminderCustomTone)) return;
  s_vPlayTone(p->ReminderToneID, p->pReminderCustomTone);
  // The next reminder is due when this tone has run its length, so the tones follow one another
  // without overlapping.
  s_vStartReminder(T_TONE_u32CalculateToneLength(p->ReminderToneID, p->pReminderCustomTone));
}

// Clears the local list only: the peers are not told and no cancel callbacks run. The redraw is
// signalled even if the list was empty.
void T_ALARM_vHandleClearAllAlarms(void) {
  {
    ListLock lock;
    for (S32 i = 0; i < NUMBER_OF_SUPPORTED_ALARMS; ++i) vClearAlarm(i);
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// The alarm task's body: after initialisation it waits for mail, a reminder or a clear-all
// request, and serves one at a time. That makes it the one thread that changes the alarm in front
// during normal running.
void T_ALARM_vMain(void) {
  T_ALARM_vInit();
  // The 0 ends the list for the wait call and must stay last.
  static const SEMA s_aWaitList[] = {SEMA_MBOX_ALARM, SEMA_TIMER_ALARM, SEMA_CLEAR_ALARMS, 0};
  for (;;) {
    T_ALARM_SetupNetworkInterface();
    switch (L_SEMA_WaitMultiple(s_aWaitList)) {
      case SEMA_MBOX_ALARM:
        T_ALARM_vServeMailbox();
        break;
      case SEMA_TIMER_ALARM:
        T_ALARM_vHandleReminder();
        break;
      case SEMA_CLEAR_ALARMS:
        T_ALARM_vHandleClearAllAlarms();
        break;
      default:
        s_vFatal(__LINE__, "Invalid event");
    }
  }
}

// Puts the task's state back to what it was before T_ALARM_vInit, which can then run again and
// allocate a new timer. Held alarms are released without their callbacks.
void T_ALARM_vResetState(void) {
  {
    ListLock lock;
    for (ALARM_SET_MESSAGE *&p : pAlarmSetMessageList) {
      if (p != nullptr) H_MEMORY_vDumpMail(p);
      p = nullptr;
    }
    s_u32ActiveAlarmsInList = 0;
    s_CurrentAlarmMessageBeingDisplayed = NO_ALARM_SHOWN;
  }
  if (s_pReminderToneTimer != nullptr) {
    L_TIMER_Stop(s_pReminderToneTimer);
    L_TIMER_Release(s_pReminderToneTimer);
    s_pReminderToneTimer = nullptr;
  }
  s_ToneMailbox = 0;
  networkDestinations = nullptr;
  bRegistered = FALSE;
  s_bRunning = true;
  T_ALARM_vResetTimer();
  T_ALARM_vResetMenuState();
}

// Needs no lock because the value is atomic, but the alarm may change right after the call.
S32 T_ALARM_s32AlarmShown(void) { return s_CurrentAlarmMessageBeingDisplayed.load(); }

U32 T_ALARM_u32ActiveAlarms(void) {
  ListLock lock;
  return s_u32ActiveAlarmsInList;
}

// ---- Drawing (view task's thread) -----------------------------------------------------

void T_ALARM_vDrawCurrentAlarm(BITMAP *pBmp, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  if (pBmp == nullptr) return;
  // Held for the whole drawing, because the alarm task could otherwise release the message while
  // its strings and icons are being read.
  ListLock lock;
  const S32 s32Shown = s_CurrentAlarmMessageBeingDisplayed.load();
  if (!s_bValidPriority(s32Shown)) return;
  const ALARM_SET_MESSAGE *p = pAlarmSetMessageList[s32Shown];
  if (p == nullptr) return;
  if (s32Shown == SPEED_ALARM) {
    S_SPEEDALARM_vRender(pBmp);
  } else if (p->pMessageString == nullptr) {
    // nothing to draw (the timer alarm asks its own question)
  } else if (s32Shown >= DATASOURCE_ALARM_ENGINE && s32Shown <= DATASOURCE_ALARM_TANK2) {
    s_vDrawLostSource(pBmp, p->pMessageString);
  } else if (p->bExtended) {
    U_DIALOG_vDrawDialogWithConfirm(pBmp, p->pMessageString, std_11x14_font_def_ptr, 2, 533, p->pLeftChoice,
                                    p->pRightChoice, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER,
                                    p->pFunctionCbLeftKeyAction != nullptr, p->pFunctionCbRightKeyAction != nullptr);
  } else {
    U_DIALOG_vDrawDialog(pBmp, p->pMessageString, std_11x14_font_def_ptr, 2, 533, p->pLeftIcon, p->pRightIcon,
                         JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
  }
}

// ---- Network ---------------------------------------------------------------------------

BOOLEAN T_ALARM_bHandleDataRecieve(MBOX /*Mailbox*/, struct tag_GMSG_INFO *pMsgInfo, void * /*pvParam1*/,
                                   void * /*pvParam2*/) {
  // Handles a peer's message and returns TRUE even for one it drops. Only clears are accepted; a
  // message with activate set is ignored. The clear is not sent on from here, so it cannot bounce
  // between units.
  if (pMsgInfo == nullptr || pMsgInfo->pStructMsg == nullptr) {
    log_me("alarm message from a peer without a body dropped");
    return TRUE;
  }
  const auto *pNet = static_cast<const NETWORK_ALARM_MESSAGE *>(pMsgInfo->pStructMsg);
  if (pNet->activate != 0) return TRUE;
  if (!s_bValidPriority(pNet->priority)) {
    log_me("alarm clear from a peer with priority %u outside 0..%d dropped", static_cast<unsigned>(pNet->priority),
           NUMBER_OF_SUPPORTED_ALARMS - 1);
    return TRUE;
  }
  ListLock lock;
  vClearAlarm(static_cast<S32>(pNet->priority));
  return TRUE;
}

// Sends one message to each registered peer. The result only tells whether the destination list
// exists: it is TRUE even when the list is empty, and failed sends are not reported.
BOOLEAN T_ALARM_bSendToNetworkDestinations(BOOLEAN bActivate, U32 u32Priority) {
  if (networkDestinations == nullptr) return FALSE;
  NETWORK_ALARM_MESSAGE message{bActivate ? 1u : 0u, u32Priority};
  // Both variables start at 0 and carry the position in the list from one U_NETWORKDEST_gapNext
  // call to the next, until it returns null.
  U32 u32Index = 0;
  U32 u32User = 0;
  while (GMSG_ADDRESS *pAddress = U_NETWORKDEST_gapNext(networkDestinations, &u32Index, &u32User)) {
    U_GMSG_bSendMsgNoReply(M_ALARM, pAddress, GMSG_ID_ALARM_RECEIVE_DATA, &DT_NETWORK_ALARM_MESSAGE, &message, 0);
  }
  return TRUE;
}

// The body of the alarm peers' messages: two unsigned 32-bit members.
static const G_DATA_TYPE *const s_NetworkAlarmMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
// Size and member list describe NETWORK_ALARM_MESSAGE to the network layer, so a change to that
// structure must be made here too, and in all units that exchange it.
const G_DATA_TYPE DT_NETWORK_ALARM_MESSAGE =
    DATATYPE_Standard("DT_NETWORK_ALARM_MESSAGE", G_DF_STRUCT, sizeof(NETWORK_ALARM_MESSAGE), s_NetworkAlarmMembers);
