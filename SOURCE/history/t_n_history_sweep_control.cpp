// The unit's side of the 360 head: what the head is told to do for the view
// ('YSPL'), the user's sweep modes (quick sweep, isolated sector, a quick
// sweep inside the sector) driven by the INFO and EXIT keys, deploy and
// retract with their notes, timers and alarms, auto-deploy by speed,
// maintenance warnings from the deployment count, the heading offset and
// find home. It runs in the history task; the head answers through
// data-store items written by its link.
#include <algorithm>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "devices/h_ppi_motor.h"
#include "fcid.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "sonar/s_sonar.h"
#include "sonar/t_n_process.h"
#include "system_state.h"
#include "t_n_history_cursor.h"
#include "t_n_history_imaging.h"
#include "t_n_history_notes.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"
#include "texts/text_tables.h"
#include "tone/t_tone.h"
#include "view/u_view.h"

// These stay null until they are assigned, and s_vStart and s_vStop do nothing with a null timer.
// A signal from any of them that this code starts is answered in
// T_N_HISTORY_vHandleSweepSemaphore.
TIMER_INFO *s_pSidePositionLockDelay = nullptr, *s_pStartSweepingDelay = nullptr, *pMSSDepthDelayTimer = nullptr,
           *pMSSViewOffsetDelayTimer = nullptr, *pMSSDelayYASRUpdateTimer = nullptr, *s_pMSSRetractDoneTimer = nullptr,
           *s_pDeploymentMessageTimer = nullptr;
U32 T_N_HISTORY_u32RetractPauseMs = 100;
// Retracting is set by the retract action and ends with the next head state report, except that
// state 0 is ignored in simulation. The cancelled flag holds back the timed auto-deploy question
// until the head reports state 1 or 0.
BOOLEAN s_bMSSRetracting = FALSE, s_bMSSWaitConfirm = FALSE, s_bAutoDeployUserCancelled = FALSE;
// 255 is neither mount type, so a first report of 0 or 1 differs from it and takes effect in
// T_N_HISTORY_vMountType. Until then s_bBow() treats the head as a pod.
U32 s_bPodIsBowMounted = 255;
U32 s_u32NumberOf360Clients = 1;
U32 s_u32360HeadingOffsetEnabled = 0;
S32 s_s32HeadingOffsetDegrees = 0;
BOOLEAN s_bMaintWarningAck = FALSE, s_bRetractButtonPressed = FALSE;

U32 s_u32DeploymentCounter = 0;

namespace {

constexpr S32 N = static_cast<S32>(MSS_STEPS);
// In head steps: 45 of 1600 is a little over 10 degrees. A narrower quick sweep is refused when
// INFO confirms it.
constexpr S32 QUICK_SWEEP_MIN = 45;
constexpr U32 CHECK_KEY = KEY_BIT_INFO;

// Set once and not reset, so the first maintenance warning is raised at most once a run, however
// many counts follow.
BOOLEAN s_bMaint1Raised = FALSE;
// A view change can stop the side lock timer after its semaphore was already signalled. The flag
// lets the handler tell such a late signal from a valid one.
BOOLEAN s_bSideLockRunning = FALSE, s_bStartSweepingRunning = FALSE, s_bDepthDelayRunning = FALSE;
U32 s_u32PendingViewOffset = 1;

void s_vClick(bool good) { L_SEMA_Signal(good ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }
// The remainder of a negative number is negative in C++, so a turn is added before the second
// remainder. For example -10 gives 1590, 1600 gives 0, and the marker -1600 also gives 0, so
// markers must be tested before they are passed here.
S32 s_s32Mod(S32 v) { return ((v % N) + N) % N; }
bool s_bSimOrPos() { return s_u32SystemState == STATE_SIMULATION || s_u32SystemState == STATE_POINT_OF_SALE; }
bool s_bPlayback() { return s_u32SystemState == STATE_PLAYBACK; }
bool s_bIn(S32 v, std::initializer_list<S32> l) { return std::find(l.begin(), l.end(), v) != l.end(); }
bool s_bSideView(S32 v) { return s_bIn(v, {33, 38, 39, 40, 41, 42, 47, 52}); }

// The fallback is returned whenever the fetch fails, whatever it may have left in v.
U32 s_u32Item(FOURCHARID id, U32 whenAbsent) {
  U32 v = whenAbsent;
  return H_DATABASE_bFetchU32(id, &v, nullptr, nullptr) ? v : whenAbsent;
}
void s_vPut(FOURCHARID id, U32 v) { H_DATABASE_bUpdateValueU32(id, v, P_NORMAL); }
void s_vPutS32(FOURCHARID id, S32 v) { H_DATABASE_bUpdateValueS32(id, v, P_NORMAL); }

// Stopping first makes a repeated start begin the delay again, which the depth and view-offset
// delays rely on to wait for the last change.
void s_vStart(TIMER_INFO *t, S32 first, S32 period, SEMA s) {
  if (t == nullptr) return;
  L_TIMER_Stop(t);
  L_TIMER_Start(t, first, period, s);
}
void s_vStop(TIMER_INFO *t) {
  if (t != nullptr) L_TIMER_Stop(t);
}

// Sends whatever the descriptor holds now, so a caller must set SweepStatus first; delayed writes
// send the status of the moment the timer fires.
void s_vWriteSweepStatus() { s_vPut(FCID("YSPL"), s_MSSObject.SweepStatus); }

bool s_bBow() { return s_bPodIsBowMounted == 1; }
template <size_t K>
const char *s_pcText(const char *(&t)[K]) {
  // The language index is used unchecked, so each text table needs an entry for every value
  // nCurrentLanguage() can return.
  return t[nCurrentLanguage()];
}

void s_vDeployQuestion() {
  T_N_HISTORY_CONF_vSetup(s_pcText(s_bBow() ? SWEEP_Bow_Start_Question : SWEEP_Deploy_Question),
                          T_N_HISTORY_vDeployAction, nullptr, 1, 0);
  s_bMSSWaitConfirm = TRUE;
}

// The sector to the head: the link's items in the normal run, the
// simulated head's motor otherwise. Display steps become head steps.
void s_vSectorToHead(S32 start, S32 range) {
  // The heading offset turns display steps into head steps; the range is a width and is not
  // shifted. With 10 degrees the offset is 44 steps, so a display start of 1580 becomes 1624 and
  // wraps to 24. T_N_HISTORY_vSweepSector subtracts the same offset on the way back.
  const S32 o = T_N_HISTORY_s32HeadingOffsetSteps();
  if (s_u32SystemState == STATE_NORMAL_RUN) {
    s_vPutS32(FCID("YQSS"), s_s32Mod(start + o));
    s_vPutS32(FCID("YQSR"), range);
    // Written last, so the start and range are already in the store when the quick sweep is
    // switched on.
    s_vPutS32(FCID("YQSO"), 1);
  } else {
    H_PPI_MOTOR_vSetSweepArea(s_s32Mod(start + o), range);
  }
}

// T_N_HISTORY_vSweepSector ignores -1 for both start and range, so these values mark the quick
// sweep as gone without overwriting the sector on display.
void s_vQuickSweepOff() {
  s_vPutS32(FCID("YQSS"), -1);
  s_vPutS32(FCID("YQSR"), -1);
  s_vPutS32(FCID("YQSO"), FALSE);
}

// The sweep's own registrations of EXIT and INFO, each held at most once:
// the keyboard keeps one entry per registration, and the cursor's EXIT and
// the 360 views' INFO are entries of their own that a second release here
// would take away.
BOOLEAN s_bSweepExitHeld = FALSE, s_bSweepInfoHeld = FALSE;

// The registration's own result is kept in held, so a failed registration is tried again at the
// next request. Releasing a key that is not held does nothing, which leaves the other owners'
// entries alone.
void s_vHold(BOOLEAN &held, U32 key, bool on) {
  if (on == (held != FALSE)) return;
  if (on) {
    held = U_KEYBOARD_bRegisterKeys(M_HISTORY, key, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
  } else {
    U_KEYBOARD_bUnregisterKeys(M_HISTORY, key);
    held = FALSE;
  }
}
void s_vExitKey(bool on) { s_vHold(s_bSweepExitHeld, KEY_BIT_EXIT, on); }
void s_vInfoKey(bool on) { s_vHold(s_bSweepInfoHeld, CHECK_KEY, on); }

// The sector or the heading offset is to be adjusted with the keys: the
// picture unmoved and full, the menus closed, EXIT and INFO held.
void s_vEnterAdjusting() {
  s_PPIDisplayDescriptor.s32CursorOffset = POINT{0, 0};
  s_vPut(FCID("SSPO"), 1);
  s_vClick(true);
  U_MENU_vClearMenus();
  s_vExitKey(true);
  s_vInfoKey(true);
}

// A message that was sent belongs to the alarm task; one that could not be sent is freed here. It
// is freed through its header pointer, so the header has to be the first member of each alarm
// message.
void s_vSendAlarm(RTXCMSG *m, const char *what) {
  if (L_MBOX_Send(M_ALARM, m, 3, 0) != 0) {
    log_me("[%d]%s: %s not sent", __LINE__, __func__, what);
    H_MEMORY_vFree(m);
  }
}

}  // namespace

// ---- Alarms -------------------------------------------------------------------------------

void T_N_HISTORY_vMaintenanceWarningAcknowledged(void) { s_bMaintWarningAck = TRUE; }
void T_N_HISTORY_vAutoDeployUserCancelled(void) { s_bAutoDeployUserCancelled = TRUE; }

// An unknown priority returns before anything is allocated. Only the overdue warning is an
// extended alarm with an OK choice; its callback sets s_bMaintWarningAck, which stops later
// deployment counts from raising it again.
void T_N_HISTORY_vAlarm(ALARM_PRIORITY ePriority) {
  const char *text = nullptr;
  bool extended = false;
  switch (ePriority) {
    case MAINTENANCE_ALARM1:
      text = s_pcText(SWEEP_Maintenance_Due);
      break;
    case MAINTENANCE_ALARM2:
      text = s_pcText(SWEEP_Maintenance_Overdue);
      extended = true;
      break;
    case RETRACTION_ALARM:
      text = s_pcText(SWEEP_Retraction_Alarm);
      break;
    case DEPLOYMENT_ALARM:
      text = s_pcText(SWEEP_Deployment_Alarm);
      break;
    default:
      return;
  }
  auto *m = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
  if (m == nullptr) return;
  // Fields not filled below must read as null or zero, such as the right-hand choice and its
  // callback in a plain alarm.
  std::memset(m, 0, sizeof *m);
  m->header.Cmd = extended ? CMD_ID_SET_EXT_ALARM : CMD_ID_SET_ALARM;
  m->Priority = ePriority;
  m->pMessageString = text;
  m->InitialToneID = TONE_ALARM_ALERT;
  if (extended) {
    m->pRightChoice = s_pcText(SWEEP_OK);
    m->pFunctionCbRightKeyAction = T_N_HISTORY_vMaintenanceWarningAcknowledged;
  }
  s_vSendAlarm(&m->header.msghdr, "alarm");
}

void T_N_HISTORY_vClearAlarm(ALARM_PRIORITY ePriority) {
  auto *m = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
  if (m == nullptr) return;
  std::memset(m, 0, sizeof *m);
  m->header.Cmd = CMD_ID_CLEAR_ALARM;
  m->Priority = ePriority;
  s_vSendAlarm(&m->header.msghdr, "alarm clear");
}

// ---- Sweep status ------------------------------------------------------------------------

void T_N_HISTORY_vHandleSweepingStatus(LAYER_ID eView) {
  // The view decides the status in this order: side views, view 46, sweeping views, then the rest.
  // Some branches only set SweepStatus and leave writing 'YSPL' to a timer or to a later caller.
  MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  const S32 v = static_cast<S32>(eView);
  s_bSweepingUsedAsSide = s_u32Item(FCID("YST3"), 0) == 16 ? TRUE : FALSE;
  const bool active = s_u32SweepingSetting != SWEEP_SETTING_OFF;
  if (s_bSideView(v)) {
    if (s_bSweepingUsedAsSide) {
      s_bNon360FVOrQuadViewLastVisited = FALSE;
      // SIDE_SWEEP is not written to 'YSPL' here. The lock timer's handler writes it when the
      // delay ends, so passing quickly through a side view does not turn the head.
      s_vStart(s_pSidePositionLockDelay, 2000, 2000, SEMA_TIMER_SIDE_POSTION_LOCK);
      s_bSideLockRunning = TRUE;
      M.SweepStatus = SIDE_SWEEP;
      float r = 0.0f;
      if (H_DATABASE_bFetchFloat(FCID("YASR"), &r, nullptr, nullptr))
        H_DATABASE_bUpdateValueFloat(FCID("YSSR"), r, P_NORMAL);
    } else {
      s_bNon360FVOrQuadViewLastVisited = TRUE;
      // Pinging is stopped only when there is a single client; with more of them the head keeps
      // the status it was last told.
      if (s_u32NumberOf360Clients == 1) {
        M.SweepStatus = SWEEP_NO_PINGING;
        s_vWriteSweepStatus();
      }
    }
    if (M.bLastSonarIsSweepingView) s_bClearFVBuffer = TRUE;
    M.bLastSonarIsSweepingView = FALSE;
  } else if (v == 46) {
    s_bNon360FVOrQuadViewLastVisited = TRUE;
    if (s_u32NumberOf360Clients == 1) {
      M.SweepStatus = SWEEP_NO_PINGING;
      s_vWriteSweepStatus();
    }
  } else if (T_N_HISTORY_bIsSweepingView(eView)) {
    // A side lock still pending is cancelled, since this view decides the status and its write
    // itself.
    if (s_bSideLockRunning) s_vStop(s_pSidePositionLockDelay), s_bSideLockRunning = FALSE;
    s_bNon360FVOrQuadViewLastVisited = FALSE;
    M.SweepStatus = active ? SWEEP_IN_AREA : FULL_SWEEP;
    if (!active) vSetSideBeamRange(TRUE);
    // The store still says side sweep, so the new status waits for the start-sweeping timer
    // instead of being written at once. In the other cases it goes out directly.
    if (s_bSweepingUsedAsSide && s_u32Item(FCID("YSPL"), 0) == SIDE_SWEEP) {
      s_vStart(s_pStartSweepingDelay, 2000, 2000, SEMA_TIMER_START_SWEEPING);
      s_bStartSweepingRunning = TRUE;
    } else {
      s_vWriteSweepStatus();
    }
    M.bLastSonarIsSweepingView = TRUE;
  } else {
    // For the remaining views the status is worked out but not written. It follows the last sonar
    // view used: a sweeping view keeps the full or sector sweep, otherwise the head is parked for
    // side use or not pinging.
    if (s_bSideLockRunning) s_vStop(s_pSidePositionLockDelay), s_bSideLockRunning = FALSE;
    if (M.bLastSonarIsSweepingView)
      M.SweepStatus = active ? SWEEP_IN_AREA : FULL_SWEEP;
    else
      M.SweepStatus = s_bSweepingUsedAsSide ? SIDE_SWEEP : SWEEP_NO_PINGING;
  }
}

void T_N_HISTORY_vSweepViewChanged(LAYER_ID eView) {
  if (s_bMSSDeployed) {
    T_N_HISTORY_vHandleSweepingStatus(eView);
    s_u8IsolateSweepSetuped = 0;
    // The side status is written only after the lock delay, so 'YSPL' still shows what the head
    // was doing before. If that was not a side sweep, the buffer holds data from another mode and
    // is to be cleared.
    if (T_N_HISTORY_bIsSideOrDownView(eView) && s_bSweepingUsedAsSide && s_u32Item(FCID("YSPL"), 0) != SIDE_SWEEP)
      s_bClearFVBuffer = TRUE;
    return;
  }
  // With the head not deployed, leaving the sweeping views takes the deploy question away, and
  // entering one asks it afresh, provided a head is connected and this is not playback.
  if (!T_N_HISTORY_bIsSweepingView(eView)) {
    T_N_HISTORY_CONF_vReset(0);
  } else if (s_bMSSConnected && !s_bPlayback()) {
    T_N_HISTORY_CONF_vReset(0);
    s_vDeployQuestion();
  }
}

// ---- Sweeping settings -------------------------------------------------------------------

void T_N_HISTORY_vSetSweepingSetting(SWEEPING_SETTING_STATUS s) {
  // Both copies change before the store does, so when this 'YASS' value is reported back,
  // T_N_HISTORY_vSweepingSettingWord finds no change and does not repeat its switch-off work.
  s_MSSObject.SweepingSetting = s;
  s_u32SweepingSetting = s;
  U32 word = s;
  // The left edge travels in the same word as the setting: edge 300 gives 3000 + 100005 = 103005,
  // whose last digit is setting 5. The added 100000 keeps an edge of 0 (100005) apart from a plain
  // setting, which is below 11.
  if (s == QUICK_SWEEP_IN_ISOLATE_SETTING && s_bQuickSweepLeftEdgeSet)
    word = static_cast<U32>(s_s32QuickSweepLeftEdge * 10 + 100005);
  s_vPut(FCID("YASS"), word);
}

void T_N_HISTORY_vCreateIsolateSweepArea(void) {
  MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  // Zero here makes a later EXIT from adjusting restore this sector rather than return to the full
  // sweep. The saved pair is also what a quick sweep inside the sector goes back to.
  M.bIsLastSweepFull = 0;
  M.s32SweepStartSaved = M.s32SweepStart;
  M.s32SweepRangeSaved = M.s32SweepRange;
  T_N_HISTORY_vSetSweepingSetting(ISOLATE_SWEEP_ON);
  const S32 o = T_N_HISTORY_s32HeadingOffsetSteps();
  s_vPutS32(FCID("YISS"), s_s32Mod(M.s32SweepStart + o + N));
  s_vPutS32(FCID("YISR"), M.s32SweepRange);
  s_vPutS32(FCID("YISO"), 1);
  if (s_bSimOrPos()) H_PPI_MOTOR_vSetSweepArea(s_s32Mod(M.s32SweepStart + o), M.s32SweepRange);
}

void T_N_HISTORY_vClearIsolateSweepArea(void) {
  MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  M.bIsLastSweepFull = 1;
  T_N_HISTORY_vSetSweepingSetting(SWEEP_SETTING_OFF);
  s_vPut(FCID("PPIZ"), 0);
  s_PPIDisplayDescriptor.s32CursorOffset = POINT{0, 0};
  M.s32SweepDisplayRange = 0;
  // -1600 lies outside the steps 0 to 1599 and stands for no display sector.
  M.s32SweepDisplayStart = -1600;
  M.s32SweepStart = M.s32SweepRange = -1;
  if (s_bSimOrPos()) {
    H_PPI_MOTOR_vReturnFullSweep();
  } else {
    log_me("resume full sweep\n");
    // The isolate switch goes off first and the short sleep separates it from the zeros, so the
    // range and start are not cleared while the sector is still switched on.
    s_vPutS32(FCID("YISO"), 0);
    L_CLOCK_Sleep(2);
    s_vPutS32(FCID("YISR"), 0);
    s_vPutS32(FCID("YISS"), 0);
  }
  s_vExitKey(false);
  T_N_HISTORY_vResumeFullSweepItems(FALSE);
}

void T_N_HISTORY_vResumeFullSweep(void) {
  T_N_HISTORY_vClearIsolateSweepArea();
  U_MENU_vClearMenus();
}

void T_N_HISTORY_vSetIsolateSweepArea(void) {
  MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  // Also refused while the sector is already being adjusted or the heading offset is, since these
  // modes share INFO and EXIT.
  if (!s_bMSSDeployed || s_u32SweepingSetting == QUICK_SWEEP_ON || s_u32SweepingSetting == ISOLATE_SWEEP_SETTING ||
      s_u32360HeadingOffsetEnabled != 0) {
    s_vClick(false);
    return;
  }
  s_vEnterAdjusting();
  // The setting is changed without writing 'YASS'; the store learns of the sector when INFO
  // confirms it through T_N_HISTORY_vCreateIsolateSweepArea.
  M.SweepingSetting = ISOLATE_SWEEP_SETTING;
  s_u32SweepingSetting = ISOLATE_SWEEP_SETTING;
  if (M.s32SweepStartSaved >= 0 && M.s32SweepRangeSaved > 0) {
    M.s32SweepStart = M.s32SweepStartSaved;
    M.s32SweepRange = M.s32SweepRangeSaved;
  } else {
    // The default is centred on straight ahead: it runs from step 222 back over 444 steps to -222,
    // about 50 degrees to each side. It is also used after a reported 'YISR' of 0, which clears
    // the saved range.
    M.s32SweepStart = M.s32SweepStartSaved = 222;
    M.s32SweepRange = M.s32SweepRangeSaved = 444;
  }
  // The simulated head takes head steps within one turn.
  if (s_bSimOrPos())
    H_PPI_MOTOR_vSetSweepArea(s_s32Mod(M.s32SweepStart + T_N_HISTORY_s32HeadingOffsetSteps()), M.s32SweepRange);
}

void T_N_HISTORY_vSetHeadingOffsetStartArea(void) {
  // The offset mode can be entered only with every sweep setting off, so its INFO and EXIT are not
  // confused with those of a sector.
  if (!s_bMSSDeployed || s_u32360HeadingOffsetEnabled != 0 || s_u32SweepingSetting != SWEEP_SETTING_OFF) {
    s_vClick(false);
    return;
  }
  s_vEnterAdjusting();
  s_u32360HeadingOffsetEnabled = 1;
  H_DATABASE_bUpdateEverythingU32(FCID("MHLE"), 1, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
}

void T_N_HISTORY_vFindHome(void) {
  if (!s_bMSSDeployed) {
    s_vClick(false);
    return;
  }
  s_vClick(true);
  // The motor's mutex is held until the function returns, so the request is written and the menus
  // are closed under it.
  L_MUTEX_HOLD hold(RES_PPI_MOTOR);
  H_DATABASE_bUpdateValueBoolean(FCID("YHM1"), TRUE, P_NORMAL);
  U_MENU_vClearMenus();
}

void T_N_HISTORY_vSetSweepSpeed(void) { s_vClick(true); }

namespace {

// A sector sent while a quick sweep inside the isolate sector is opened or
// left: the simulated head sweeps it, a real head is told its start and range.
void s_vSectorWhileSetting(S32 start, S32 range) {
  // Unlike s_vSectorToHead this leaves 'YQSO' alone: the sector is only being set, and the quick
  // sweep is switched on when INFO confirms it.
  const S32 o = T_N_HISTORY_s32HeadingOffsetSteps();
  if (s_bSimOrPos()) {
    H_PPI_MOTOR_vSetSweepArea(s_s32Mod(start + o), range);
  } else {
    s_vPutS32(FCID("YQSS"), s_s32Mod(start + o));
    s_vPutS32(FCID("YQSR"), range);
  }
}

// The flag and the edge must change together, because the flag decides whether 'YASS' carries the
// edge.
void s_vNoLeftEdge() {
  s_s32QuickSweepLeftEdge = -1600;
  s_bQuickSweepLeftEdgeSet = FALSE;
}

// INFO in the quick sweep inside the isolate sector: the part of the sector
// swept so far since the head last turned becomes the quick sweep.
void s_vQuickSweepInIsolate() {
  // The sector runs counter-clockwise from start, so a clockwise head enters at start - range and
  // leaves at start. The two directions therefore measure the swept part from opposite edges, and
  // p may have wrapped past step 0.
  MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  const S32 p = s_s32PPISector, start = M.s32SweepStart, range = M.s32SweepRange;
  if (s_bClockwise) {
    // With start 222 and range 444, a head at 100 has swept 100 + 444 - 222 = 322 steps. At 1500,
    // which is 100 steps before zero, it has swept 1500 + 444 - 1600 - 222 = 122. A head standing
    // at start has swept the full range.
    S32 span = range;
    if (p < start) span = p + range - start;
    if (p > start) span = p + range - N - start;
    if (p != start && span < 44) {
      s_vClick(false);
      return;
    }
    s_vExitKey(true);
    // The head's position becomes the start, since a sector extends counter-clockwise from its
    // start; going back over span ends at the edge where the head came in.
    M.s32SweepDisplayStart = s_s32Mod(p);
    log_me("[%d]: display start = %d, range = %d\n", __LINE__, M.s32SweepDisplayStart, range);
    M.s32QuickSweepRangeInIsolate = span;
    T_N_HISTORY_vSetSweepingSetting(QUICK_SWEEP_IN_ISOLATE_SETTING);
    s_vSectorWhileSetting(M.s32SweepDisplayStart, span);
    s_vNoLeftEdge();
    return;
  }
  // Turning counter-clockwise, the swept part is start - p, plus a turn if the head has passed
  // zero. With start 222, a head at 100 has swept 122 steps and one at 1500 has swept 222 + 1600 -
  // 1500 = 322. Less than 44 is refused.
  if ((p < start && start - p < 44) || (p > start && start + N - p < 44)) {
    s_vClick(false);
    return;
  }
  s_vExitKey(true);
  M.s32SweepDisplayStart = start;
  M.s32QuickSweepRangeInIsolate = start < p ? start + N - p : start - p;
  // The edge and its flag must be set before the setting changes below, because
  // T_N_HISTORY_vSetSweepingSetting packs the edge into 'YASS'.
  s_s32QuickSweepLeftEdge = p;
  M.s32SweepDisplayRange = 0;
  s_bQuickSweepLeftEdgeSet = TRUE;
  log_me("Isolate Sweeping Range is %d\n", M.s32QuickSweepRangeInIsolate);
  T_N_HISTORY_vSetSweepingSetting(QUICK_SWEEP_IN_ISOLATE_SETTING);
  s_vSectorWhileSetting(start, M.s32QuickSweepRangeInIsolate);
}

// INFO by sweeping setting; a refusal plays the refused click, the steps
// themselves none (the head's answer is what the user sees).
void s_vCheckKey() {
  // INFO steps through two cycles: off, quick sweep setting, quick sweep on and off again; and
  // isolate setting, isolate on, quick sweep setting inside it, that quick sweep on and back to
  // isolate on.
  MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  const S32 o = T_N_HISTORY_s32HeadingOffsetSteps();
  switch (s_u32SweepingSetting) {
    case SWEEP_SETTING_OFF:
      s_vExitKey(true);
      // Starting from 0, a second INFO is refused until the range has grown to at least 45 steps.
      M.s32SweepRange = 0;
      M.s32SweepStart = s_s32Mod(s_s32PPISector + o);
      T_N_HISTORY_vSetSweepingSetting(QUICK_SWEEP_SETTING);
      s_vPutS32(FCID("YQSS"), M.s32SweepStart);
      if (s_bSimOrPos()) H_PPI_MOTOR_vSweepAreaStart();
      break;
    case QUICK_SWEEP_SETTING:
      if (M.s32SweepRange < QUICK_SWEEP_MIN) {
        s_vClick(false);
        break;
      }
      M.SweepStatus = SWEEP_IN_AREA;
      T_N_HISTORY_vSetSweepingSetting(QUICK_SWEEP_ON);
      s_vSectorToHead(M.s32SweepStart, M.s32SweepRange);
      s_vExitKey(false);
      break;
    case QUICK_SWEEP_ON:
      M.SweepStatus = FULL_SWEEP;
      T_N_HISTORY_vSetSweepingSetting(SWEEP_SETTING_OFF);
      s_vQuickSweepOff();
      // Restores the view offset last taken over by the view-offset timer.
      s_vPut(FCID("SSPO"), s_MSSObject.u32PPIViewOffsetSaved);
      // The -1600 markers and zero ranges leave no sector behind for the next quick sweep to pick
      // up.
      M.s32SweepStart = M.s32SweepDisplayStart = -1600;
      M.s32SweepRange = M.s32SweepDisplayRange = 0;
      if (s_bSimOrPos()) H_PPI_MOTOR_vReturnFullSweep();
      break;
    case ISOLATE_SWEEP_SETTING:
      M.SweepStatus = SWEEP_IN_AREA;
      T_N_HISTORY_vCreateIsolateSweepArea();
      s_vExitKey(false);
      s_vInfoKey(false);  // the views' own INFO stays
      break;
    case ISOLATE_SWEEP_ON:
      s_vQuickSweepInIsolate();
      break;
    case QUICK_SWEEP_IN_ISOLATE_SETTING:
      // Here the display range is tested, not the sweep range: in settings 5 and 6 'YQSR' reports
      // go to the display range so that the isolate sector stays intact.
      if (M.s32SweepDisplayRange < QUICK_SWEEP_MIN) {
        s_vClick(false);
        break;
      }
      T_N_HISTORY_vSetSweepingSetting(QUICK_SWEEP_IN_ISOLATE_ON);
      s_vSectorToHead(M.s32SweepDisplayStart, M.s32SweepDisplayRange);
      s_vNoLeftEdge();
      s_vExitKey(false);
      break;
    case QUICK_SWEEP_IN_ISOLATE_ON:
      T_N_HISTORY_vSetSweepingSetting(ISOLATE_SWEEP_ON);
      s_vNoLeftEdge();
      // The saved pair is the isolate sector as it was confirmed. A real head only has its quick
      // sweep switched off, since its isolate items were not touched.
      M.s32SweepStart = M.s32SweepStartSaved;
      M.s32SweepRange = M.s32SweepRangeSaved;
      M.s32QuickSweepRangeInIsolate = 0;
      if (s_bSimOrPos())
        H_PPI_MOTOR_vSetSweepArea(s_s32Mod(M.s32SweepStart + o), M.s32SweepRange);
      else
        s_vQuickSweepOff();
      break;
    default:
      break;
  }
  // The head follows the status it is told, a refused step's too.
  s_vWriteSweepStatus();
}

// EXIT while a sweep setting is being made (settings 1, 3 and 5): it is
// left without a click. FALSE in the other settings.
bool s_bLeaveSetting() {
  MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  switch (s_u32SweepingSetting) {
    case ISOLATE_SWEEP_SETTING:
      // Set when the sector was last cleared, so there is no earlier sector to return to and EXIT
      // means the full sweep.
      if (M.bIsLastSweepFull) {
        T_N_HISTORY_vClearIsolateSweepArea();
      } else {
        // Back to the sector kept before this adjustment.
        M.s32SweepStart = M.s32SweepStartSaved;
        M.s32SweepRange = M.s32SweepRangeSaved;
        T_N_HISTORY_vCreateIsolateSweepArea();
      }
      s_vInfoKey(false);
      break;
    case QUICK_SWEEP_SETTING:
      T_N_HISTORY_vSetSweepingSetting(SWEEP_SETTING_OFF);
      M.s32SweepStart = -1600;
      s_vPutS32(FCID("YQSO"), FALSE);
      s_vPutS32(FCID("YQSS"), -1);
      M.s32SweepRange = 0;
      if (s_bSimOrPos()) H_PPI_MOTOR_vReturnFullSweep();
      break;
    case QUICK_SWEEP_IN_ISOLATE_SETTING:
      T_N_HISTORY_vSetSweepingSetting(ISOLATE_SWEEP_ON);
      M.s32QuickSweepRangeInIsolate = 0;
      M.s32SweepStart = M.s32SweepStartSaved;
      M.s32SweepRange = M.s32SweepRangeSaved;
      s_vSectorWhileSetting(M.s32SweepStartSaved, M.s32SweepRangeSaved);
      s_vNoLeftEdge();
      break;
    default:
      return false;
  }
  // In heading-offset mode EXIT stays registered, as it is still needed to leave that mode.
  if (s_u32360HeadingOffsetEnabled == 0) s_vExitKey(false);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return true;
}

// EXIT in heading-offset mode: the adjusted angle is dropped for the stored one.
void s_vLeaveHeadingOffset() {
  s_u32360HeadingOffsetEnabled = 0;
  H_DATABASE_bUpdateEverythingU32(FCID("MHLE"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  S32 deg = 0;
  // Without a stored angle the offset falls back to 0. After INFO has stored an angle, this fetch
  // returns that new one, so EXIT then keeps it.
  s_s32HeadingOffsetDegrees = H_DATABASE_bFetchS32(FCID("YMHL"), &deg, nullptr, nullptr) ? deg : 0;
  T_N_HISTORY_vClearIsolateSweepArea();
  s_vQuickSweepOff();
  s_vInfoKey(false);
  s_vExitKey(false);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

}  // namespace

BOOLEAN T_N_HISTORY_bSweepDeployed(void) { return (s_bMSSDeployed && !s_bMSSRetracting) ? TRUE : FALSE; }

// INFO (the check key) and EXIT of the sweep settings and the heading-offset
// mode. TRUE when used; FALSE leaves the key to the dialogs and the cursor.
BOOLEAN T_N_HISTORY_bSweepKey(const MSG_KEY_CHANGE *pKey) {
  if (pKey == nullptr) return FALSE;
  const bool adjustingOffset = s_u32360HeadingOffsetEnabled != 0;
  if (pKey->key == KEY_BIT_EXIT) {
    // A sweep setting in progress is left before the heading offset is considered, so one EXIT
    // undoes one thing. EXIT works even while the head is retracting, unlike INFO.
    if (s_bLeaveSetting()) return TRUE;
    // An open 360 enhance dialog closes before the heading offset is left.
    if (!adjustingOffset || T_N_HISTORY_bSweepEnhanceDialogActive()) return FALSE;
    s_vLeaveHeadingOffset();
    return TRUE;
  }
  if (pKey->key != CHECK_KEY || !T_N_HISTORY_bSweepDeployed()) return FALSE;
  if (adjustingOffset) {
    // The angle turned with the cursor pad is stored; the mode stays until EXIT.
    H_DATABASE_bUpdateValueS32(FCID("YMHL"), s_s32HeadingOffsetDegrees, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("SMHL"), s_s32HeadingOffsetDegrees, P_NORMAL);
    s_bMSSDataLocked = FALSE;
    log_me("[%d]%s: heading offset %d stored", __LINE__, __func__, s_s32HeadingOffsetDegrees);
    s_vClick(true);
    return TRUE;
  }
  s_vCheckKey();
  return TRUE;
}

// ---- Deploy and retract -----------------------------------------------------------------

void T_N_HISTORY_vDeployAction(void) {
  T_N_HISTORY_CONF_vReset(0);
  const U32 menu = s_u32Item(FCID("CMNU"), 0);
  // With the head already deployed the action is refused, except when 'CMNU' is 3.
  if (s_bMSSDeployed && menu != 3) {
    s_vClick(false);
    return;
  }
  s_vClick(true);
  s_bMSSWaitConfirm = FALSE;
  // Also set on a yes, so the timed auto-deploy question is not asked again while the head is on
  // its way; a reported state 1 or 0 lifts it.
  s_bAutoDeployUserCancelled = TRUE;
  if (s_bSimOrPos()) {
    // Simulation has no head to answer, so the deployed state is written directly as if it had
    // been reported.
    s_vPut(FCID("MSSS"), 2);
    return;
  }
  if (!s_bMSSDeployed && s_bMSSConnected) {
    // Makes T_N_HISTORY_vHandleSweepingStatus choose a sweeping status even in a view that is
    // neither a sweep nor a side view, where it would otherwise pick no pinging or side sweep.
    s_MSSObject.bLastSonarIsSweepingView = TRUE;
    T_N_HISTORY_vHandleSweepingStatus(U_VIEW_eCurrentView());
  }
  s_vWriteSweepStatus();
  // The deploy and retract requests are written as opposites, here and in the retract action, so
  // that both are not left standing.
  H_DATABASE_bUpdateValueBoolean(FCID("YMDR"), TRUE, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(FCID("YMRR"), FALSE, P_NORMAL);
  if (s_u32Item(FCID("YST3"), 0) == 16) {
    float r = 0.0f;
    if (H_DATABASE_bFetchFloat(FCID("SASR"), &r, nullptr, nullptr))
      H_DATABASE_bUpdateValueFloat(FCID("SSSR"), r, P_NORMAL);
  }
  if (s_bBow()) s_vPut(FCID("MBMS"), 1);
}

void T_N_HISTORY_vRetractAction(void) {
  const U32 menu = s_u32Item(FCID("CMNU"), 0);
  // Read before any work is done, because the state write at the end depends on how the head stood
  // at the key press.
  const bool undeployed = !s_bMSSDeployed;
  if (undeployed && menu != 3) {
    s_vClick(false);
    return;
  }
  s_vClick(true);
  T_N_HISTORY_CONF_vReset(0);
  // The sector is dropped first, while the head still counts as deployed, so the next deployment
  // does not start in an old sector.
  if (s_MSSObject.SweepStatus == SWEEP_IN_AREA) T_N_HISTORY_vClearIsolateSweepArea();
  if (menu == 2) U_MENU_vClearMenus();
  s_bMSSRetracting = TRUE;
  T_N_HISTORY_CONF_vSetup(s_pcText(s_bBow() ? SWEEP_Stopping : SWEEP_Retracting), nullptr, nullptr, 0, 15);
  if (T_N_HISTORY_u32RetractPauseMs != 0) L_CLOCK_Sleep(static_cast<S32>(T_N_HISTORY_u32RetractPauseMs));
  if (s_bSimOrPos()) {
    s_vPut(FCID("MSSS"), 1);
  } else {
    s_vPutS32(FCID("YISR"), 0);
    s_vPutS32(FCID("YISS"), 0);
    s_vPut(FCID("YASS"), 0);
    s_vPutS32(FCID("YQSO"), 0);
    s_vPutS32(FCID("YQSS"), -1);
    s_vPutS32(FCID("YQSR"), -1);
    // The stored status returns to the full sweep while SweepStatus in the descriptor is left as
    // it is; the state report that follows resets it.
    s_vPut(FCID("YSPL"), FULL_SWEEP);
    H_DATABASE_bUpdateValueBoolean(FCID("YMDR"), FALSE, P_NORMAL);
    H_DATABASE_bUpdateValueBoolean(FCID("YMRR"), TRUE, P_NORMAL);
    log_me("[%d]%s: retract requested", __LINE__, __func__);
    if (s_bSideView(static_cast<S32>(U_VIEW_eCurrentView()))) vTriggerAllTotalScreenUpdate();
    if (s_bBow()) s_vPut(FCID("MBMS"), 0);
  }
  if (undeployed) s_vPut(FCID("MSSS"), TRUE);
}

// ---- The head's reports ------------------------------------------------------------------

void T_N_HISTORY_vHeadState(U32 v) {
  if (v == 0 && s_bSimOrPos()) return;
  // A report ends the retraction, even one of an unknown state or one that playback ignores below.
  // In simulation state 0 has already returned and does not.
  s_bMSSRetracting = FALSE;
  if (s_bPlayback() && v != 2) return;
  MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  const LAYER_ID view = U_VIEW_eCurrentView();
  switch (v) {
    case 1: {
      T_N_HISTORY_CONF_vReset(0);
      // Taken before the flag is cleared, so the picture and cursor are reset only on the change
      // from deployed to retracted and not on a repeated report.
      const bool wasDeployed = s_bMSSDeployed;
      M.SweepStatus = SWEEP_NO_PINGING;
      s_bMSSDeployed = FALSE;
      M.bMSSEnabled = TRUE;
      s_bMSSConnected = TRUE;
      s_bAutoDeployUserCancelled = FALSE;
      s_vPut(FCID("MBMS"), 0);
      T_N_HISTORY_vSweepMenus(TRUE, FALSE);
      if (wasDeployed) {
        T_N_HISTORY_vClearMssPicture();
        vMakeCursorInactive();
      }
      // Asked after the reset above, which would otherwise close the new question.
      if (T_N_HISTORY_bIsSweepingView(view) && !s_bPlayback()) s_vDeployQuestion();
      break;
    }
    case 2:
      s_bMSSConnected = TRUE;
      s_bMSSDeployed = TRUE;
      M.bMSSEnabled = TRUE;
      T_N_HISTORY_vClearMssPicture();
      T_N_HISTORY_CONF_vReset(0);
      T_N_HISTORY_vHandleSweepingStatus(view);
      s_vPut(FCID("MBMS"), 1);
      if (T_N_HISTORY_bIsSweepingView(view)) {
        H_DATABASE_bUpdateValueBoolean(FCID("SMVW"), TRUE, P_HIGHEST);
        if (!s_bSimOrPos()) L_SEMA_Signal(SEMA_NVRAM_UPDATE);
      }
      T_N_HISTORY_vSweepMenus(TRUE, TRUE);
      vSetSideBeamRange(TRUE);
      break;
    case 0:
      T_N_HISTORY_CONF_vReset(0);
      // bMSSEnabled is cleared here and set by states 1 and 2, so repeated reports of a missing
      // head clear the picture once.
      if (!s_bSimOrPos() && M.bMSSEnabled) {
        M.bMSSEnabled = FALSE;
        T_N_HISTORY_vClearMssPicture();
      }
      s_bMSSConnected = FALSE;
      s_bMSSDeployed = FALSE;
      s_bAutoDeployUserCancelled = FALSE;
      M.SweepStatus = SWEEP_NO_PINGING;
      if (!s_bSimOrPos()) {
        T_N_HISTORY_vClearIsolateSweepArea();
        // T_N_HISTORY_vClearIsolateSweepArea leaves the start and range at -1, so the no-sector
        // values have to be set after it.
        M.s32SweepStart = M.s32SweepDisplayStart = -1600;
        M.s32SweepRange = M.s32SweepDisplayRange = 0;
      }
      T_N_HISTORY_vSweepMenus(FALSE, FALSE);
      break;
    default:
      log_me("[%d]%s: head state %u ignored", __LINE__, __func__, v);
      break;
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_N_HISTORY_vHeadEvent(U32 v) {
  switch (v) {
    case 1:  // partial deployment
      T_N_HISTORY_vAlarm(DEPLOYMENT_ALARM);
      // The alarm is shown for the length of this timer; its handler then clears it.
      s_vStart(s_pDeploymentMessageTimer, 5000, 0, SEMA_TIMER_DEPLOYMENT_MSG);
      s_vPut(FCID("YMSE"), 0);
      break;
    case 2:  // retraction finished
      // Stopped first, or the wait would run out and raise the retraction alarm for a retraction
      // that has succeeded.
      s_vStop(s_pMSSRetractDoneTimer);
      s_vPut(FCID("YMSS"), 1);
      H_DATABASE_bUpdateValueBoolean(FCID("YMRR"), FALSE, P_NORMAL);
      // The event is returned to 0, which the default case ignores, so that the next event of the
      // same kind is again a change.
      s_vPut(FCID("YMSE"), 0);
      T_N_HISTORY_vClearAlarm(RETRACTION_ALARM);
      break;
    case 3:  // retraction stalled
      s_vStop(s_pMSSRetractDoneTimer);
      s_vPut(FCID("YMSE"), 0);
      H_DATABASE_bUpdateValueBoolean(FCID("YMRR"), FALSE, P_NORMAL);
      // An alarm already standing from the timeout is cleared before the stall raises its own, so
      // it is not raised on top of itself.
      T_N_HISTORY_vClearAlarm(RETRACTION_ALARM);
      T_N_HISTORY_vAlarm(RETRACTION_ALARM);
      break;
    default:
      break;
  }
}

void T_N_HISTORY_vRetractRequested(U32 v) {
  // A bow-mounted head has no retraction to wait for, and in simulation or without a connected
  // head no answer would come.
  if (v == 0 || s_bSimOrPos() || !s_bMSSConnected || s_bBow()) return;
  // The flag covers one request: it is used up here without starting the wait, and the next
  // request is timed again.
  if (s_bRetractButtonPressed) {
    H_DATABASE_bUpdateValueBoolean(FCID("YBT2"), FALSE, P_NORMAL);
    s_bRetractButtonPressed = FALSE;
    return;
  }
  // Event 2 or 3 stops this timer; if neither arrives in time, its handler raises the retraction
  // alarm.
  s_vStart(s_pMSSRetractDoneTimer, 7000, 0, SEMA_TIMER_RETRACT_WAIT);
}

void T_N_HISTORY_vDeploymentCount(U32 v) {
  s_u32DeploymentCounter = v;
  // Counts below 5000 raise nothing, 5000 to 5749 raise the first warning once, and from 5750 each
  // new count raises the overdue warning until it is acknowledged.
  if (v >= 5750) {
    if (!s_bMaintWarningAck) T_N_HISTORY_vAlarm(MAINTENANCE_ALARM2);
  } else if (v >= 5000 && !s_bMaint1Raised) {
    s_bMaint1Raised = TRUE;
    T_N_HISTORY_vAlarm(MAINTENANCE_ALARM1);
  }
}

void T_N_HISTORY_vSweepingSettingWord(U32 v) {
  // Plain settings are single digits, so a smaller word carries no edge. The word 103005 gives
  // 103005 % 100000 = 3005, divided by 10 the edge 300, and its last digit the setting 5.
  if (v < 11) {
    s_bQuickSweepLeftEdgeSet = FALSE;
    s_s32QuickSweepLeftEdge = -1600;
  } else {
    s_bQuickSweepLeftEdgeSet = TRUE;
    s_s32QuickSweepLeftEdge = static_cast<S32>((v % 100000) / 10);
  }
  const U32 s = v % 10;
  const U32 old = s_u32SweepingSetting;
  if (s >= SWEEP_NUM_ITEMS) return;
  s_u32SweepingSetting = s;
  s_MSSObject.SweepingSetting = static_cast<SWEEPING_SETTING_STATUS>(s);
  MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  // Runs only on a real change to off. A switch-off made here through
  // T_N_HISTORY_vSetSweepingSetting has already changed the setting, so its report passes by.
  if (old != SWEEP_SETTING_OFF && s == SWEEP_SETTING_OFF) {
    M.s32SweepDisplayStart = -1600;
    M.s32SweepDisplayRange = 0;
    s_PPIDisplayDescriptor.s32CursorOffset = POINT{0, 0};
    M.s32SweepStart = M.s32SweepRange = -1;
    if (s_bSimOrPos()) {
      s_vPutS32(FCID("YISO"), 0);
      L_CLOCK_Sleep(2);
      s_vPutS32(FCID("YISS"), 0);
      s_vPutS32(FCID("YISR"), 0);
      H_PPI_MOTOR_vReturnFullSweep();
    }
    T_N_HISTORY_vResumeFullSweepItems(FALSE);
    if (s_u32360HeadingOffsetEnabled == 0) s_vExitKey(false);
  } else if (s > 3) {
    // Settings 4 to 6 have an isolate sector in force, which is what the resume items end. Setting
    // 3 is still being adjusted and is left with EXIT.
    T_N_HISTORY_vResumeFullSweepItems(TRUE);
  }
}

void T_N_HISTORY_vSweepSector(FOURCHARID Id, S32 v) {
  MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  const S32 o = T_N_HISTORY_s32HeadingOffsetSteps();
  const U32 s = s_u32SweepingSetting;
  switch (Id) {
    case FCID("YISS"):
      // The reverse of the offset added when sending: with an offset of 44, a stored 266 becomes
      // display step 222. The saved copy follows, so returning from a quick sweep uses the sector
      // last reported.
      M.s32SweepStart = M.s32SweepStartSaved = s_s32Mod(v - o + N);
      s_u8IsolateSweepSetuped = 0;
      break;
    case FCID("YISR"):
      M.s32SweepRange = M.s32SweepRangeSaved = v;
      s_u8IsolateSweepSetuped = 0;
      break;
    case FCID("YQSS"):
      if (v == -1) break;
      // While a quick sweep lies inside the isolate sector its start goes to the display fields.
      // In setting 4 the report is ignored so the sector stands, and with the sweep off a step of
      // 1 or more is ignored too.
      if (s == 5 || s == 6)
        M.s32SweepDisplayStart = s_s32Mod(v - o + N);
      else if (s != 4 && (s != 0 || v < 1))
        M.s32SweepStart = s_s32Mod(v - o + N);
      break;
    case FCID("YQSR"):
      // Drops the -1 written when a quick sweep is switched off, as well as an empty range.
      if (v < 1) break;
      if (s == 5 || s == 6)
        M.s32SweepDisplayRange = v;
      else if (s != 4)
        M.s32SweepRange = v;
      break;
    case FCID("YQSO"):
      // The quick sweep is confirmed, so there is no setting left for EXIT to leave.
      if (v == 1) s_vExitKey(false);
      break;
    default:
      break;
  }
}

void T_N_HISTORY_vSweepDepthChanged(void) {
  // Each change restarts the delay, so the depth is sent once it has settled rather than at every
  // step.
  s_vStart(pMSSDepthDelayTimer, 500, 0, SEMA_TIMER_MSS_DEPTH);
  s_bDepthDelayRunning = TRUE;
}

void T_N_HISTORY_vSweepViewOffset(U32 v) {
  // Only the last value within the delay is taken over, when the timer's handler copies it to the
  // descriptor.
  s_u32PendingViewOffset = v;
  s_vStart(pMSSViewOffsetDelayTimer, 500, 0, SEMA_TIMER_MSS_VIEW_OFFSET);
}

// ---- Auto-deploy and mount type ----------------------------------------------------------

namespace {
float s_fAutoDeploySpeed = 0.0f, s_fCurrentSpeed = 0.0f;
// A set speed below 0.1 means auto-deploy is off. With 5.0 set it holds at a speed of 3.0 but not
// at 6.0.
bool s_bAutoDeployOn() { return s_fAutoDeploySpeed >= 0.1f && s_fAutoDeploySpeed >= s_fCurrentSpeed; }
}  // namespace

void T_N_HISTORY_vAutoDeploySpeed(FOURCHARID, U32 u32FloatBits) {
  float f = 0.0f;
  // The item carries the bits of a float in an integer, so they are copied; a cast would convert
  // the number instead.
  std::memcpy(&f, &u32FloatBits, sizeof f);
  s_fAutoDeploySpeed = f;
  if (s_bAutoDeployOn() && T_N_HISTORY_bIsSweepingView(U_VIEW_eCurrentView()) && !s_bMSSDeployed && s_bMSSConnected &&
      !s_bPlayback())
    s_vDeployQuestion();
}

void T_N_HISTORY_vAutoDeployOnSpeed(float fSpeed) {
  s_fCurrentSpeed = fSpeed;
  // The negated comparison also returns for a speed that is not a number, and a set speed of 0
  // asks nothing at standstill.
  if (s_bMSSDeployed || !(fSpeed < s_fAutoDeploySpeed)) return;
  if (T_N_HISTORY_bIsSweepingView(U_VIEW_eCurrentView())) {
    // In a sweeping view the plain question is asked even after an earlier cancel; the cancel flag
    // holds back only the timed question of the other views.
    if (s_bMSSConnected && !s_bPlayback()) s_vDeployQuestion();
  } else if (s_bAutoDeployOn() && s_bMSSConnected && !s_bAutoDeployUserCancelled && !s_bPlayback()) {
    T_N_HISTORY_CONF_vSetup(s_pcText(s_bBow() ? SWEEP_Bow_Auto_Start_Question : SWEEP_Auto_Deploy_Question),
                            T_N_HISTORY_vDeployAction, T_N_HISTORY_vAutoDeployUserCancelled, 2, 30);
  }
}

void T_N_HISTORY_vMountType(U32 v) {
  if (v == s_bPodIsBowMounted) return;
  // The items are removed while the old mount type still stands and added again after it has
  // changed, so they do not mix the two types.
  T_N_HISTORY_vSweepMenus(FALSE, FALSE);
  s_bPodIsBowMounted = v;
  if (v == 1) {
    H_DATABASE_bUpdateEverythingFloat(FCID("SSAS"), 0.0f, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
    U_MENU_bUnregisterMainMenuItem(&SWEEP_360_Retract_Alarm, &Startup_Tab_Alarms);
    vMenuBowMounted360Offset(TRUE);
  }
  if (s_bMSSConnected) T_N_HISTORY_vSweepMenus(TRUE, s_bMSSDeployed);
}

// ---- Timers -----------------------------------------------------------------------------

void T_N_HISTORY_vHandleSweepSemaphore(SEMA sSemaphore) {
  switch (sSemaphore) {
    case SEMA_TIMER_SIDE_POSTION_LOCK:
      // The flag is already down if the view changed after the signal was sent; the late signal
      // then writes nothing.
      if (s_bSideLockRunning) {
        s_vStop(s_pSidePositionLockDelay);
        s_bSideLockRunning = FALSE;
        s_vWriteSweepStatus();
      }
      break;
    case SEMA_TIMER_MSS_DEPTH: {
      if (s_bBow()) break;
      s_vStop(pMSSDepthDelayTimer);
      s_bDepthDelayRunning = FALSE;
      const U32 d = s_u32Item(FCID("SMDD"), 0);
      // Depths 1 to 100 are passed on and 0 is a request to retract. Larger values do neither. An
      // absent item reads as 0 and so also retracts.
      if (d >= 1 && d <= 100)
        s_vPut(FCID("YMSD"), d);
      else if (d == 0)
        H_DATABASE_bUpdateValueBoolean(FCID("YMRR"), TRUE, P_NORMAL);
      break;
    }
    case SEMA_TIMER_MSS_VIEW_OFFSET:
      // The saved copy is what the end of a quick sweep writes back to 'SSPO'.
      s_MSSObject.u32PPIViewOffset = s_MSSObject.u32PPIViewOffsetSaved = s_u32PendingViewOffset;
      s_bPPIDisplayReset = TRUE;
      break;
    case SEMA_TIMER_MSS_YASR_DELAY:
      s_bPPIDisplayReset = TRUE;
      break;
    case SEMA_TIMER_START_SWEEPING:
      s_vStop(s_pStartSweepingDelay);
      s_bStartSweepingRunning = FALSE;
      // Sends the status as it stands now, so a view change during the delay is already taken into
      // account.
      s_vWriteSweepStatus();
      break;
    case SEMA_TIMER_RETRACT_WAIT:
      s_vStop(s_pMSSRetractDoneTimer);
      T_N_HISTORY_vAlarm(RETRACTION_ALARM);
      break;
    case SEMA_TIMER_DEPLOYMENT_MSG:
      s_vStop(s_pDeploymentMessageTimer);
      T_N_HISTORY_vClearAlarm(DEPLOYMENT_ALARM);
      break;
    default:
      break;
  }
}

// The head's tasks of the table are never started: each ends itself.
void T_MSSCONTROL_vMain(void) { L_TASK_Terminate(0); }
void T_MSS_UPDATER_vMain(void) { L_TASK_Terminate(0); }
void T_MSSBCAST_vMain(void) { L_TASK_Terminate(0); }
