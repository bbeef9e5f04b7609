// The sonar history task (task 30, mailbox 31, 'TSMG'): it sets up the
// pictures, lets the processing task begin, enables the transducers and sonar
// sources in use, sets the windows up when the view changes, reacts to its
// settings and keys, and helps the processing task through playback.
#include <cstdio>
#include <initializer_list>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "cmd_id.h"
#include "devices/h_ppi_motor.h"
#include "fcid.h"
#include "graphics/g_bmp.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "sonar/s_fishid.h"
#include "sonar/s_speedalarm.h"
#include "sonar/s_sonar.h"
#include "sonar/s_transducer.h"
#include "sonar/t_n_process.h"
#include "system_state.h"
#include "t_n_history_magnifier.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"
#include "view/t_view.h"

// Runs the sonar history task around one loop that waits on a semaphore list, then either drains
// the mailbox or handles the timer or update that woke it. The first enabling of transducers
// happens at once; later changes restart a delay timer, whose semaphore brings the loop to the
// delayed enabling. View changes, playback and settings mostly raise shared flags that ask for a
// full redraw. Initialisation must finish before the loop starts, because it allocates the timers
// and prepares the history stores.
std::atomic<BOOLEAN> gbSonarWindowsSetup{FALSE};
std::atomic<BOOLEAN> s_bEndFill{FALSE}, s_bWaitEndFillDone{FALSE};
std::atomic<BOOLEAN> bRtsWindowUpdateable{FALSE};
std::atomic<BOOLEAN> s_bToneComplete{TRUE};
std::atomic<BOOLEAN> s_bEnableShortTxPing{TRUE};
U32 s_u32OldPlaybackMode = PLAYBACK_MODE_FORWARD;
U32 s_u32LocalPingMask = 0, s_u32NetworkPingMask = 0, s_db_SonarElementSelect = 0, db_SonarEnabled = 0;
U32 s_u32LocalTransducer = 10, s_u32CurrentTransducer = 10, s_u32SupportedBeams = 0, s_u32SupportedBeamsLast2D = 0;
// s_bInitTransducer turns TRUE after the first full enabling; from then on
// T_N_HISTORY_vUpdateAllViews goes through the selection delay.
BOOLEAN s_bInitTransducer = FALSE, s_bTransducerChanged = FALSE, s_bDaveZaraChange = FALSE, s_b2DBeamChange = FALSE;
U32 s_u32SystemState = 0;
BOOLEAN s_bMSSViewEnabled = FALSE, s_bCompassReady = FALSE, s_bPPIDisplayReset = FALSE;
TIMER_INFO *s_pTransducerSelectionDelay = nullptr;
// The side-looking view empties the side stores at its next drawing.
std::atomic<BOOLEAN> s_bClearFVBuffer{FALSE};

std::atomic<BOOLEAN> s_bNon360FVOrQuadViewLastVisited{TRUE};

namespace {

// Each restart begins the wait again, so changes at 0, 500 and 1500 ms lead to one enabling at
// about 3500 ms.
constexpr U32 TRANSDUCER_SELECTION_DELAY_MS = 2000;


// The timers in the order they are allocated; the first is the selection delay.
TIMER_INFO *s_apTimers[9] = {};

// The same list as SemaList but without SEMA_RTS. A semaphore added to one belongs in the other
// too, or its timer goes unnoticed in some views. The 0 ends the list.
constexpr SEMA SemaListNoRts[] = {SEMA_MBOX_HISTORY,
                                  SEMA_UPDATE_HISTORY,
                                  SEMA_TIMER_TRANSELECTION,
                                  SEMA_TIMER_SIDE_POSTION_LOCK,
                                  SEMA_TIMER_SWEEP_SPEED_ALARM,
                                  SEMA_TIMER_MSS_VIEW_OFFSET,
                                  SEMA_TIMER_MSS_YASR_DELAY,
                                  SEMA_TIMER_START_SWEEPING,
                                  SEMA_TIMER_RETRACT_WAIT,
                                  SEMA_TIMER_DEPLOYMENT_MSG,
                                  SEMA_TIMER_MSS_DEPTH,
                                  0};
constexpr SEMA SemaList[] = {SEMA_MBOX_HISTORY,
                             SEMA_UPDATE_HISTORY,
                             SEMA_RTS,
                             SEMA_TIMER_TRANSELECTION,
                             SEMA_TIMER_SIDE_POSTION_LOCK,
                             SEMA_TIMER_SWEEP_SPEED_ALARM,
                             SEMA_TIMER_MSS_VIEW_OFFSET,
                             SEMA_TIMER_MSS_YASR_DELAY,
                             SEMA_TIMER_START_SWEEPING,
                             SEMA_TIMER_RETRACT_WAIT,
                             SEMA_TIMER_DEPLOYMENT_MSG,
                             SEMA_TIMER_MSS_DEPTH,
                             0};
// Used while the sonar is disabled and there is no network source. Timer semaphores do not wake
// the task in that state.
constexpr SEMA SemaListMailbox[] = {SEMA_MBOX_HISTORY, 0};

bool s_bIn(S32 v, std::initializer_list<S32> set) {
  for (S32 s : set)
    if (s == v) return true;
  return false;
}

bool s_bSimOrPos() { return s_u32SystemState == STATE_SIMULATION || s_u32SystemState == STATE_POINT_OF_SALE; }

// The id needs at least four characters. After a failed read the default is put back, whatever the
// fetch left in v.
U32 s_u32Item(const char *id, U32 whenAbsent) {
  U32 v = whenAbsent;
  if (!H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr)) v = whenAbsent;
  return v;
}

// The sources to enable: the mask in use while the sonar is on, else only the
// network's; an 'ISEN' that cannot be read counts as off.
U32 s_u32EnableMask() {
  BOOLEAN on = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("ISEN"), &on, nullptr, nullptr) && on) return s_db_SonarElementSelect;
  return s_u32NetworkPingMask;
}

void s_vRestartSelectionDelay() {
  // The timer is null until T_N_HISTORY_vInitialise has allocated it; a restart before that does
  // nothing.
  if (s_pTransducerSelectionDelay == nullptr) return;
  L_TIMER_Stop(s_pTransducerSelectionDelay);
  L_TIMER_Start(s_pTransducerSelectionDelay, TRANSDUCER_SELECTION_DELAY_MS, TRANSDUCER_SELECTION_DELAY_MS,
                SEMA_TIMER_TRANSELECTION);
}

// Once set by the shutdown message, new data is no longer handled, though its messages are still
// released.
bool s_bStopped = false;

}  // namespace

// Called without a null test by T_N_HISTORY_vUpdateAllViews, so it must point to a function at all
// times.
void (*T_N_HISTORY_pfRestartSelectionDelay)(void) = s_vRestartSelectionDelay;

// ---- Shared steps --------------------------------------------------------------------------

void vTriggerAllTotalScreenUpdate(void) {
  // vVerifyAndUpdateWindowSettings calls this with RES_S_INFO already held, so the lock has to
  // allow nested holding by one task.
  L_MUTEX_HOLD hold(RES_S_INFO);
  for (SONAR_WINDOW &w : SonarViewInfo.Window) w.bTriggerTotalScreenUpdate = TRUE;
}

void T_N_HISTORY_vRepaint(void) {
  // The flags are set before the signal, so that the task woken by it finds them.
  vTriggerAllTotalScreenUpdate();
  bForceResample = TRUE;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- Predicates and accessors --------------------------------------------------------------

BOOLEAN bVerticalScrollingWindow(LAYER_ID eLayer, SPLIT_WINDOW_TYPE eSplit) {
  // Layer 47 scrolls vertically in whichever split; the others do so in one half only. For layer
  // 40 the right window gives TRUE and the left one FALSE. Each layer named here is also in
  // bSideBeamViewActive.
  if (eLayer == 47) return TRUE;
  if (eSplit == SPLIT_RIGHT_WINDOW && s_bIn(eLayer, {52, 40, 42})) return TRUE;
  return (eSplit == SPLIT_LEFT_WINDOW && eLayer == 38) ? TRUE : FALSE;
}

BOOLEAN bSideBeamViewActive(LAYER_ID CurrentLayer) {
  return s_bIn(CurrentLayer, {36, 38, 40, 42, 46, 47, 48, 52}) ? TRUE : FALSE;
}

BOOLEAN T_N_HISTORY_bIsSideOrDownView(LAYER_ID eView) {
  // Not the same set as bSideBeamViewActive: 33, 39 and 41 are added, while 36, 46 and 48 are
  // absent.
  return s_bIn(eView, {33, 38, 39, 40, 41, 42, 47, 52}) ? TRUE : FALSE;
}

U8 T_N_HISTORY_u8CurrentFVTransducer(void) { return s_db_TransducerSelectArray[1]; }
BOOLEAN T_N_HISTORY_bGetNon360FVOrQuadViewLastVisited(void) { return s_bNon360FVOrQuadViewLastVisited.load(); }
void T_N_HISTORY_vClearFVBuffer(void) { s_bClearFVBuffer = TRUE; }
void T_N_HISTORY_vEnableShortTransmit(BOOLEAN bEnable) {
  // The transducer is checked only at this call, so a later change of transducer does not alter
  // the stored value. A request to disable is always stored.
  s_bEnableShortTxPing = (bEnable && !S_TRANSDUCER_bIsPlumbvue()) ? TRUE : FALSE;
}
void T_N_HISTORY_vUpdateToneState(BOOLEAN bComplete) { s_bToneComplete = bComplete; }
U32 s_u32MSSIconYoffset = 0;
void T_N_HISTORY_vUpdateFVPVMSSiconDataboxOffset(U32 u32Yoffset) { s_u32MSSIconYoffset = u32Yoffset; }

BOOLEAN T_N_HISTORY_bReverseScrollForMode(U32 u32PlaybackMode, BOOLEAN bReverseScroll) {
  // Both range tests depend on the order of the PLAYBACK_MODE values. End fill counts as reverse
  // and stop as forward; a mode outside both groups keeps the direction passed in.
  if ((u32PlaybackMode >= PLAYBACK_MODE_4XREVERSE && u32PlaybackMode <= PLAYBACK_MODE_REVERSE_SLOW) ||
      u32PlaybackMode == PLAYBACK_MODE_END_FILL)
    return TRUE;
  if ((u32PlaybackMode >= PLAYBACK_MODE_FORWARD_SLOW && u32PlaybackMode <= PLAYBACK_MODE_4XFORWARD) ||
      u32PlaybackMode == PLAYBACK_MODE_STOP)
    return FALSE;
  return bReverseScroll;
}

// ---- Transducers and sources ---------------------------------------------------------------

void T_N_HISTORY_vUpdateAllViews(void) {
  const bool simPos = s_bSimOrPos();
  const U32 m = s_u32EnableMask();
  // Switching everything off leaves s_bInitTransducer as it was, so switching on again after a
  // first enabling takes the delayed route.
  if (m == 0) {
    S_TRANSDUCER_vEnable(FALSE);
  } else if (s_bInitTransducer) {
    T_N_HISTORY_pfRestartSelectionDelay();
    log_me("[%d]%s: transducer selection delay restarted", __LINE__, __func__);
    T_N_HISTORY_v2DTable();
  } else {
    S_TRANSDUCER_vEnable(TRUE);
    // In simulation and point of sale this one item stands in for YST1, YST2 and YST3.
    const U32 ssts = s_u32Item("SSTS", 10);
    U32 t2 = 0, ti = 0;
    if (S_TRANSDUCER_u32GetElementBit(m, SONAR_SOURCE_2D)) {
      t2 = simPos ? ssts : s_u32Item("YST1", 0);
      if (t2 != 0) S_TRANSDUCER_v2DEnable(static_cast<U8>(t2));
    }
    if (S_TRANSDUCER_u32GetElementBit(m, SONAR_SOURCE_PV)) {
      ti = simPos ? ssts : s_u32Item("YST2", 0);
      if (ti != 0) S_TRANSDUCER_vImagingEnable(static_cast<U8>(ti));
    }
    if (S_TRANSDUCER_u32GetElementBit(m, SONAR_SOURCE_FV)) {
      // Overwrites the value from the PV branch: with YST2 = 5 and YST3 = 7, both are enabled in
      // turn but the composite call below gets 7.
      ti = simPos ? ssts : s_u32Item("YST3", 0);
      if (ti != 0) S_TRANSDUCER_vImagingEnable(static_cast<U8>(ti));
      // t2 is still 0 here when the 2D source is not in the mask.
      vMenuJigging(t2, ti);
    }
    S_TRANSDUCER_vCompositeEnable(static_cast<U8>(ti), m);
    if (S_TRANSDUCER_u32GetElementBit(m, SONAR_SOURCE_360)) {
      if (simPos) {
        // The simulated head is transducer 16.
        vMenuSweepingSonarSettings(TRUE);
        vMenuPPIDisplay(TRUE);
        S_TRANSDUCER_vOrbvueEnable(TRANSDUCER_ROTATING_360);
        s_bMSSViewEnabled = TRUE;
        S_TRANSDUCER_vComposite360Enable(TRANSDUCER_ROTATING_360, m);
      } else {
        const U32 t4 = s_u32Item("YST4", 0);
        // Without a head the composite set-up still runs, with 0, but the 360 enabling is skipped.
        if (t4 == 0) {
          S_TRANSDUCER_vComposite360Enable(0, m);
        } else {
          S_TRANSDUCER_vOrbvueEnable(static_cast<U8>(t4));
          s_bMSSViewEnabled = TRUE;
          S_TRANSDUCER_vComposite360Enable(static_cast<U8>(t4), m);
        }
      }
    } else if (s_bMSSViewEnabled && !simPos) {
      log_me("[%d]%s: Disable MSS views!", __LINE__, __func__);
      s_bMSSViewEnabled = FALSE;
    }
    // Set only at the end of the immediate route, so the next call with a mask other than 0
    // restarts the delay instead.
    s_bInitTransducer = TRUE;
    T_N_HISTORY_v2DTable();
  }
  T_N_HISTORY_vRepaint();
}

void T_N_HISTORY_vDelayedTransducerEnable(void) {
  // Stopped first, so that this enabling is not repeated by the same timer. The settings are read
  // afresh below, so the latest values count, not those from when the delay began.
  if (s_pTransducerSelectionDelay != nullptr) L_TIMER_Stop(s_pTransducerSelectionDelay);
  const U32 m = s_u32EnableMask();
  const bool simPos = s_bSimOrPos();
  // Either of these changes needs the transducers disabled before they are enabled again; the
  // flags are cleared so it happens once.
  if (s_bDaveZaraChange || s_b2DBeamChange) {
    S_TRANSDUCER_vEnable(FALSE);
    s_bDaveZaraChange = s_b2DBeamChange = FALSE;
  }
  log_me("[%d]%s: s_bTransducerChanged = %d, u32SonarElementSelect = %d", __LINE__, __func__,
         static_cast<int>(s_bTransducerChanged), static_cast<int>(m));
  S_TRANSDUCER_vEnable(TRUE);
  if (S_TRANSDUCER_u32GetElementBit(m, SONAR_SOURCE_2D)) {
    const U32 t = s_u32Item("YST1", 0);
    if (t != 0) S_TRANSDUCER_v2DEnable(static_cast<U8>(t));
  }
  U32 ti = 0;
  if (S_TRANSDUCER_u32GetElementBit(m, SONAR_SOURCE_PV)) {
    ti = s_u32Item("YST2", 0);
    if (ti != 0) S_TRANSDUCER_vImagingEnable(static_cast<U8>(ti));
  }
  if (S_TRANSDUCER_u32GetElementBit(m, SONAR_SOURCE_FV)) {
    ti = s_u32Item("YST3", 0);
    if (ti != 0) S_TRANSDUCER_vImagingEnable(static_cast<U8>(ti));
    // Follows the FV item: the rotating head if YST3 names it, otherwise the local transducer. It
    // is updated before the sweeping status is handled.
    s_u32CurrentTransducer = ti == TRANSDUCER_ROTATING_360 ? TRANSDUCER_ROTATING_360 : s_u32LocalTransducer;
    T_N_HISTORY_vHandleSweepingStatus(U_VIEW_eCurrentView());
  }
  S_TRANSDUCER_vCompositeEnable(static_cast<U8>(ti), m);
  if (S_TRANSDUCER_u32GetElementBit(m, SONAR_SOURCE_360)) {
    const U32 t4 = simPos ? TRANSDUCER_ROTATING_360 : s_u32Item("YST4", 0);
    if (t4 != 0) S_TRANSDUCER_vOrbvueEnable(static_cast<U8>(t4));
    // Also called with t4 = 0, when no head was enabled above.
    S_TRANSDUCER_vComposite360Enable(static_cast<U8>(t4), m);
  }
  s_bTransducerChanged = FALSE;
  log_me("[%d]%s: s_bTransducerChanged = %d", __LINE__, __func__, static_cast<int>(s_bTransducerChanged));
}

// ---- Windows of a view ---------------------------------------------------------------------

void vVerifyAndUpdateWindowSettings(LAYER_ID LayerId) {
  L_MUTEX_HOLD hold(RES_S_INFO);
  // Repeated calls for the same layer end here, so the set-up below runs only on a real change of
  // view.
  if (LayerId == CurrentView.load()) return;
  CurrentView = LayerId;
  vSetupSonarWindows();
  // Together with a non-zero u32RTSWidth, this makes T_N_HISTORY_vMain wait on the list that
  // includes SEMA_RTS.
  bRtsWindowUpdateable = s_bIn(LayerId, {4, 35, 41, 49, 52, 53, 55, 57}) ? TRUE : FALSE;
  SONAR_WINDOW &w0 = SonarViewInfo.Window[0];
  if (LayerId == SONAR_ZOOM_VIEW_PRIORITY) {
    w0.fUpperDisplayedMetres = 0.0f;
  } else {
    float f = 0.0f;
    // If SSUD cannot be read, the window keeps the upper depth it had.
    if (H_DATABASE_bFetchFloat(FCID("SSUD"), &f, nullptr, nullptr)) w0.fUpperDisplayedMetres = f;
  }
  // The general ranges come first; then at most one special range is set, with zoom tested before
  // side beam and split sonar.
  vCalculateDisplayedDepthRanges(TRUE);
  if (LayerId == SONAR_ZOOM_VIEW_PRIORITY)
    vSetupZoomRange(TRUE);
  else if (bSideBeamViewActive(LayerId))
    vSetSideBeamRange(TRUE);
  else if (LayerId == PLUMBVUE_PLUS_2D_VIEW_PRIORITY || LayerId == SONAR_TWINRAY_VIEW_PRIORITY)
    vSetSplitSonarRange();
  // Only the flags are raised here; unlike T_N_HISTORY_vRepaint, nothing signals SEMA_VIEW_UPDATE.
  vTriggerAllTotalScreenUpdate();
  bForceResample = TRUE;
  vSelectPingMode();
}

// ---- Playback ------------------------------------------------------------------------------

void T_N_HISTORY_vPrepareForPlayback(void) {
  for (U32 b = 0; b < 4; ++b) {
    // Taken per store, so other tasks can get at the stores between two resets. The reset takes
    // the same lock again inside.
    L_MUTEX_HOLD hold(RES_TSU);
    vResetTotalScreenUpdateStore(&TSUStore[b]);
  }
  for (SONAR_WINDOW &w : SonarViewInfo.Window) {
    SONAR_HISTORY &h = w.ScreenHistory;
    // A window whose history has no bitmap yet has nothing to clear.
    if (h.pBmp == nullptr) continue;
    // Pixels and write column are reset under one hold, so a copy to the screen cannot see the
    // cleared ring with its old position.
    L_MUTEX_HOLD hold(h.Resource);
    G_BMP_vSet(h.pBmp, BackGroundColor);
    h.u16NextFreeColumn = 0;
  }
  for (BEAM b = 0; b < DISPLAY_BEAMS; ++b) S_FISHID_vInitialiseHistory(b);
  T_N_PROCESS_vClearAllAccumulators();
  vTriggerAllTotalScreenUpdate();
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_N_HISTORY_vSetReverseScroll(BOOLEAN bReverseScroll, BOOLEAN bEndFill) {
  // Compared as truth values, so any two non-zero values count as the same direction.
  if ((bReverseScroll != FALSE) != (s_bReverseScroll.load() != FALSE)) {
    s_bReverseScroll = bReverseScroll;
    S_FISHID_vSetReverseScroll(bReverseScroll);
    // What was accumulated in the old direction is dropped before columns arrive in the new one.
    T_N_PROCESS_vClearAllAccumulators();
    vTriggerAllTotalScreenUpdate();
  }
  // Without a change nothing more is done, so asking for end fill twice does not empty the
  // pictures a second time.
  if ((bEndFill != FALSE) == (s_bEndFill.load() != FALSE)) return;
  if (bEndFill) {
    T_N_HISTORY_vPrepareForPlayback();
    H_DATABASE_bUpdateValueU32(FCID("CTCU"), 0, P_NORMAL);
    // Raised last, after the stores and pictures have been emptied for the fill.
    s_bEndFill = TRUE;
  } else {
    vTriggerAllTotalScreenUpdate();
    s_bEndFill = FALSE;
    s_bWaitEndFillDone = FALSE;
  }
}

// ---- The task ------------------------------------------------------------------------------

void T_N_HISTORY_vInitialise(void) {
  s_bStopped = false;
  t_n_history::vRegisterDatabaseItems(FALSE);
  for (TIMER_INFO *&t : s_apTimers) {
    t = L_TIMER_Allocate();
    // The task cannot work without its timers, so a failed allocation resets the unit.
    if (t == nullptr) {
      ERROR_error(__FILE__, __LINE__, "No timers available");
      U_RESET_vReset();
    }
  }
  // Each of the nine slots goes to one named pointer; a further timer needs a larger array as well
  // as an assignment here.
  s_pTransducerSelectionDelay = s_apTimers[0];
  s_pSweepSpeedAlarmDelay = s_apTimers[3];
  s_pSidePositionLockDelay = s_apTimers[1];
  s_pStartSweepingDelay = s_apTimers[2];
  pMSSDepthDelayTimer = s_apTimers[4];
  pMSSViewOffsetDelayTimer = s_apTimers[5];
  pMSSDelayYASRUpdateTimer = s_apTimers[6];
  s_pMSSRetractDoneTimer = s_apTimers[7];
  s_pDeploymentMessageTimer = s_apTimers[8];
  s_u32SupportedBeams = S_TRANSDUCER_u32GetBeamsSupportedByModel();
  // Must come before the blend functions are assigned, because it sets pfBlend to null for each
  // beam.
  S_TSU_vInitialiseHistories();
  S_SPEEDALARM_vInitSpeedAlarms();
  s_sBeamInfo[0].pfBlend = colorBlend83;
  s_sBeamInfo[1].pfBlend = colorBlend200;
  const U8 t3 = s_db_TransducerSelectArray[1];
  // The same three transducers get BEAM_NONE for this beam in S_TSU_vInitialiseHistories; the two
  // tests have to stay alike.
  s_sBeamInfo[2].pfBlend = (t3 == 15 || t3 == 17 || t3 == 18) ? nullptr : colorBlendPVLeft;
  s_sBeamInfo[3].pfBlend = colorBlendPVRight;
  for (BEAM b = 0; b < DISPLAY_BEAMS; ++b) S_FISHID_vInitialiseHistory(b);
  T_N_HISTORY_vInitZoomWindows();
  // Set before the semaphore is signalled, so a task released by it already sees the windows as
  // set up.
  gbSonarWindowsSetup = TRUE;
  L_SEMA_Signal(SEMA_TNHIST_WAIT);
}

BOOLEAN T_N_HISTORY_bHandleMessage(RTXCMSG *pMessage) {
  const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(pMessage);
  switch (g->Cmd) {
    case CMD_ID_SHUTDOWN:
      s_bStopped = true;
      break;
    case CMD_ID_NEW_DATA:
      if (!s_bStopped) {
        L_MUTEX_HOLD hold(RES_S_INFO);
        t_n_history::vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMessage));
      }
      break;
    case CMD_ID_RESET_POS:
      t_n_history::vRegisterDatabaseItems(TRUE);
      vMakeCursorInactive();
      break;
    case CMD_ID_KEY_CHANGE:
      vHandleKeys(reinterpret_cast<MSG_KEY_CHANGE *>(pMessage));
      // A key may have changed the depth settings, so the lower range is chosen again, except
      // while the cursor is active or the range is manual.
      if (!s_bCursorActive) {
        L_MUTEX_HOLD hold(RES_S_INFO);
        if (!SonarViewInfo.Window[0].bManualDepthRange) {
          vAutoSelectLowerDepthRange();
          vCalculateDisplayedDepthRanges(FALSE);
        }
      }
      break;
    case CMD_ID_RUN_SYSTEM:
      vSetupZoomLevelOrBottomRangeMenu();
      vCheckKeyRegistration(UNKNOWN_VIEW, UNKNOWN_SPLIT);  // the keyboard task runs by now
      break;
    default:
      break;
  }
  // Releases the message for every command, unknown ones included; it must not be used after this.
  H_MEMORY_vDumpMail(pMessage);
  return s_bStopped ? TRUE : FALSE;
}

void T_N_HISTORY_vHandleSemaphore(SEMA sSemaphore) {
  switch (sSemaphore) {
    // The task draws nothing itself here; it passes the signal on to the view update.
    case SEMA_RTS:
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    case SEMA_TIMER_TRANSELECTION:
      T_N_HISTORY_vDelayedTransducerEnable();
      break;
    case SEMA_TIMER_SWEEP_SPEED_ALARM:
      T_N_HISTORY_vSpeedAlarmDelayElapsed();
      break;
    case SEMA_MBOX_HISTORY:
    // No work of its own, but waking lets T_N_HISTORY_vMain choose its semaphore list again with
    // the current settings.
    case SEMA_UPDATE_HISTORY:
      break;
    default:
      T_N_HISTORY_vHandleSweepSemaphore(sSemaphore);
      break;
  }
}

void T_N_HISTORY_vMain(void) {
  T_N_HISTORY_vInitialise();
  // The task goes no further until all three items can be read; there is no time limit.
  for (FOURCHARID id : {FCID("TVUE"), FCID("TPNG"), FCID("TSNR")}) {
    U32 mbox = 0;
    while (!H_DATABASE_bFetchU32(id, &mbox, nullptr, nullptr)) L_CLOCK_Sleep(5);
  }
  H_PPI_MOTOR_vInitialize();
  for (;;) {
    // Keeps this value after the mailbox-only wait, which leads straight to reading the mailbox.
    SEMA s = SEMA_MBOX_HISTORY;
    if (db_SonarEnabled == 0 && s_u32NetworkPingMask == 0)
      L_SEMA_WaitMultiple(SemaListMailbox);
    else
      s = static_cast<SEMA>(
          L_SEMA_WaitMultiple(SonarViewInfo.u32RTSWidth != 0 && bRtsWindowUpdateable ? SemaList : SemaListNoRts));
    if (s != SEMA_MBOX_HISTORY) {
      T_N_HISTORY_vHandleSemaphore(s);
      continue;
    }
    // One wake-up empties the whole mailbox. The handler stands first in the || so that messages
    // behind a shutdown are still handled and released.
    bool stopped = false;
    while (RTXCMSG *m = L_MBOX_Receive(M_HISTORY)) stopped = T_N_HISTORY_bHandleMessage(m) || stopped;
    if (stopped) break;
    // The stored settings have had their reactions (they wait in the mailbox from the start).
    static bool s_bRunning = false;
    if (!s_bRunning) log_me("T_N_HISTORY: sonar history running");
    s_bRunning = true;
  }
  // Stopped: every later message is only released, which answers a sender that waits.
  for (;;) {
    if (RTXCMSG *m = L_MBOX_ReceiveWait(M_HISTORY)) H_MEMORY_vDumpMail(m);
  }
}
