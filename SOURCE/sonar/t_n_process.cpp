// The sonar processing task (task 11): its settings from the data store, the
// commands of mailbox 9, and the return accumulators in which the pings of
// each receive beam pile up between two history columns.
#include <algorithm>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "card/t_mmc.h"
#include "card/t_mmc_record.h"
#include "fcid.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "sonar/s_depth.h"
#include "sonar/s_depthalarm.h"
#include "sonar/s_filter.h"
#include "sonar/s_fishid.h"
#include "system_state.h"
#include "t_n_process_private.h"
#include "texts/text_tables.h"
#include "view/t_view.h"

// Receives mail one message at a time, turns it into settings, ping processing or playback
// changes, and keeps the results in g_sProcess. Ping samples reach a beam's accumulator through
// vPlaceInAccumulator or vOverwriteAccumulator, which fill the half named by u8Use.
// T_N_PROCESS_eGetDataForDisplay reads that half out as a picture column and then switches to the
// other one, so the last column stays readable while new pings pile up. Accumulator contents are
// guarded by one mutex per beam. T_N_PROCESS_vStart must run before the first message is handled,
// because it assigns those mutexes, subscribes to the settings and loads the supported beams.
PROCESS_STATE g_sProcess;

namespace {

// Indexed by beam. The half named by u8Use takes new pings, while the other keeps the column
// handed out last, until the next switch empties it.
RETURN_ACCUMULATOR Accumulator[ACCUMULATORS];
// The index is the beam number, so the order here must match Accumulator. Separate locks let one
// beam be drawn while another takes in a ping.
constexpr RESOURCE kAccumulatorLock[ACCUMULATORS] = {RES_ACC_83, RES_ACC_200, RES_ACC_455_L, RES_ACC_455_R};

// The imaging sharpening filter's row rings and line counters of beams 2 and 3.
constexpr U32 SHARPEN_ROW = 800;
// Index 0 serves beam 2 and index 1 beam 3, each with three rows of 800 bytes, so the two sides do
// not mix in the filter.
U8 s_au8SharpenRing[2][3 * SHARPEN_ROW];
S32 s_as32SharpenLine[2];
bool s_bSharpenRingsCleared = false;

// The id must have at least four characters, since id[0] to id[3] are read without a length check.
// Items written through these helpers do not time out.
void s_vU32(const char *id, U32 v, U32 priority, DATA_TYPE type = D_UNKNOWN, const char *const *text = nullptr) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, priority, type, text, DB_TIMEOUT_NEVER);
}
void s_vFloat(const char *id, float v, U32 priority, const char *const *text = nullptr) {
  H_DATABASE_bUpdateEverythingFloat(FCID(id[0], id[1], id[2], id[3]), v, priority, D_DEPTH, text, DB_TIMEOUT_NEVER);
}
void s_vBool(const char *id, BOOLEAN v, U32 priority) {
  H_DATABASE_bUpdateEverythingBoolean(FCID(id[0], id[1], id[2], id[3]), v, priority, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
}
// Changes to a subscribed item arrive in this task's mailbox as CMD_ID_NEW_DATA and end up in
// s_vNewData, which needs a case for the id or drops the message.
void s_vSubscribe(const char *id) {
  H_DATABASE_bRegisterForDataWithConditions(FCID(id[0], id[1], id[2], id[3]), M_PROCESS, TRUE, FALSE, FALSE);
}

float s_fOf(DB_DATA_TYPE v) { return v.fVal; }

// Metres per second, used by T_N_PROCESS_u32DepthToSamples. Any water type other than WATER_FRESH
// counts as 1500.
void s_vSpeedOfSound(U32 u32WaterType) { g_u32SpeedOfSoundInWater = u32WaterType == WATER_FRESH ? 1463u : 1500u; }

// 'YSSV': the down-beam selection, restricted to the beams the 2-D transducer has.
void s_vSelectBeam(U32 v) {
  // Values 0, 1, 2 and 4 are kept, anything else becomes 4: both 3 and 7 turn into 4.
  BEAM sel = (v == 3 || v > 4) ? 4 : static_cast<BEAM>(v);
  U32 t = 0;
  H_DATABASE_bFetchU32(FCID("YST1"), &t, nullptr, nullptr);
  // Both the transducer and this model must support a beam, hence the AND of the two masks.
  const U32 b = S_TRANSDUCER_u32GetBeamsForTransducerAndSource(t, SONAR_SOURCE_2D) & g_sProcess.u32SupportedBeams;
  // Selections 0 and 4 need bit 1 or bit 2 of the mask, and selection 2 needs bit 3; otherwise
  // selection 1 is used. With mask 0x2 a request for 2 becomes 1, while a request for 0 stands.
  if (((b & 0x6u) == 0 && (sel == 4 || sel == 0)) || ((b & 0x8u) == 0 && sel == 2)) {
    sel = 1;
  } else if (sel == 0) {
    // The two counts are preset only when selection 0 survives the check above; the other
    // selections leave the history as it was.
    g_sProcess.DepthHistory.u32HFBeamValidCnt = 0;
    g_sProcess.DepthHistory.u32LFBeamValidCnt = 6;
  }
  g_sProcess.BeamSelected = sel;
}

// Hands a ping descriptor back to the Q_PING pool. The queue entry is the pointer itself, hence
// &p. A descriptor that could not go back would be lost to the ping side, so a failed put resets
// the unit.
void s_vReturnDescriptor(PING_DESCRIPTOR *p) {
  if (p == nullptr) return;
  if (L_QUEUE_Put(Q_PING, &p) != 0) {
    ERROR_error(__FILE__, __LINE__, "Couldn't return descriptor to queue");
    U_RESET_vReset();
  }
}

// Copies one changed item into g_sProcess. The value is a union, so depth items must be read as
// float and the others as U32; ids without a case are ignored.
void s_vNewData(const MESSAGE_NEW_DATA *m) {
  PROCESS_STATE &s = g_sProcess;
  const U32 u = m->dbValue.u32Val;
  switch (m->FourCharId) {
    case FCID("SSN2"):
      s.u8FishIDCutOffThreshold200kHz = static_cast<U8>(u);
      break;
    case FCID("SSN4"):
      s.u8FishIDCutOffThreshold455kHz = static_cast<U8>(u);
      break;
    case FCID("SSN5"):
      s.u8FishIDCutOffThreshold50kHz = static_cast<U8>(u);
      break;
    case FCID("SSN8"):
      s.u8FishIDCutOffThreshold83kHz = static_cast<U8>(u);
      break;
    case FCID("YSDA"):
      s.fDepthAlarm = s_fOf(m->dbValue);
      break;
    case FCID("CRDA"):
      s.fRemoteDepthAlarm = s_fOf(m->dbValue);
      break;
    case FCID("YSWA"):
      s.u32WaterType = u;
      // The sound speed must change along with the type, or later depths would be converted with
      // the old one. Depths already stored in samples are not recalculated.
      s_vSpeedOfSound(u);
      break;
    case FCID("YSLD"):
      s.fLowerDepth = s_fOf(m->dbValue);
      break;
    case FCID("YSFS"):
      s.u32FishSensitivity = u;
      break;
    case FCID("SEAF"):
      s.u32ExpAverageFactor = u;
      break;
    case FCID("SEAS"):
      s.bExpAverageSelect = u != 0 ? TRUE : FALSE;
      // Averaging restarts from fresh data with each message that turns it on, even when it was on
      // before.
      if (s.bExpAverageSelect) S_FILTER_vInitExponentialAverageData();
      break;
    case FCID("YTVG"):
      s.bSelectTvgView = u != 0 ? TRUE : FALSE;
      break;
    case FCID("YSPL"):
      s.u32MSSSweepState = u;
      break;
    case FCID("SSSL"):
      s.u32SideScanFilter = u;
      break;
    case FCID("ENPM"):
      s.u32SonarNetworkElementSelect = u;
      break;
    case FCID("FVTM"):
      // Just the low byte counts: 0x01 turns terrain mode on, 0x100 does not.
      s.bTerrainMode = (u & 0xFF) != 0 ? TRUE : FALSE;
      break;
    case FCID("CVEW"):
      s.CurrentView = static_cast<LAYER_ID>(static_cast<S32>(u));
      break;
    case FCID("YJIG"):
      s.bJiggingModeOn = u != 0 ? TRUE : FALSE;
      log_me("T_N_PROCESS: jigging mode %s", s.bJiggingModeOn ? "on" : "off");
      break;
    case FCID("YMSS"):
    case FCID("MSSS"):
      s.u32MSSState = u;
      log_me("T_N_PROCESS: 360 head state %u", u);
      break;
    case FCID("CSRE"):
      if (u != 0) {
        if (T_MMC_bOpenSonarMMCFiles()) {
          s.bRecordSonarActive = TRUE;
        } else {
          L_SEMA_Signal(SEMA_KEYCLICK_BAD);
          // Takes the request back, so that the item does not claim a recording whose files could
          // not be opened. Should this 0 return as a message, it does nothing while no recording
          // is active.
          H_DATABASE_bUpdateValueU32(FCID("CSRE"), 0, P_NORMAL);
          T_MMC_vDrawErrorMessage();
        }
      } else if (s.bRecordSonarActive) {
        T_MMC_vCloseSonarMMCFiles(FALSE);
        s.bRecordSonarActive = FALSE;
      }
      break;
    case FCID("ISEN"):
      s.bSonarEnabled = u != 0 ? TRUE : FALSE;
      // Without the entry, readers of the depth no longer find the last value measured before the
      // sonar was switched off.
      if (!s.bSonarEnabled) H_DATABASE_vDeleteEntry(FCID("IDEP"));
      break;
    case FCID("IDER"):
      // The comparison runs when a remote depth arrives, so a new CRDA limit takes effect with the
      // next IDER message.
      S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_REMOTE_DEPTH, s_fOf(m->dbValue),
                                                        s.fRemoteDepthAlarm);
      break;
    case FCID("CCST"):
      s.u32SystemState = u;
      // A request flag: entering playback sets it, and leaving playback does not clear it here.
      if (u == STATE_PLAYBACK) s.bPrepareForPlayback = TRUE;
      break;
    case FCID("YSSF"): {
      const bool unsupported = (u == FCID("SSF3") && (s.u32SupportedBeams & 0x1000u) == 0) ||
                               (u == FCID("SSF5") && (s.u32SupportedBeams & 0x800u) == 0);
      log_me("T_N_PROCESS: side-view frequency %.4s %s", reinterpret_cast<const char *>(&u),
             unsupported ? "not supported" : "accepted");
      break;
    }
    case FCID("YSSV"):
      s_vSelectBeam(u);
      break;
    default:
      break;
  }
}

// Empties both halves of the beam before asking for a column, so that no samples of earlier pings
// get into the gap. Location and depth stay as they were.
void s_vBlankColumn(const MSG_BLANK_SCROLL_PING *m) {
  const BEAM B = m->Beam;
  if (B >= ACCUMULATORS) {
    // The short transmit has no picture; any other beam is nobody's.
    if (B != BEAM_NONE) log_me("T_N_PROCESS: blank column of beam %u ignored", B);
    return;
  }
  {
    RETURN_ACCUMULATOR &a = Accumulator[B];
    // The lock ends with this block, so the column below is added with the accumulator released.
    L_MUTEX_HOLD hold(a.Resource);
    a.u32NumberOfSamples[0] = a.u32NumberOfSamples[1] = 0;
    a.bNoiseTooHigh[0] = a.bNoiseTooHigh[1] = FALSE;
    a.u8Use = 0;
    a.FishTargetList.u8NumberOfTargets = 0;
    a.FishTargetList.bSimulatedFishList = FALSE;
    a.u32TimeStamp = 0;
    a.u32PingIndex = 0;
  }
  if (bCheckAddColumns(B, 5, S_TRANSDUCER_u8CurrentTransducer(1))) vAddNewColumns(0, B, 0);
}

U32 s_u32Now(void) { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }

}  // namespace

// pfNowMs, when set, replaces the hardware timer as the clock. T_N_PROCESS_vResetState replaces
// the whole state, including this hook.
U32 T_N_PROCESS_u32NowMs(void) { return g_sProcess.pfNowMs != nullptr ? g_sProcess.pfNowMs() : s_u32Now(); }

// Beams with an accumulator map to their own number and BEAM_NONE to the short transmit slot. Any
// other beam gives -1, which the caller must check before using it as an index.
int T_N_PROCESS_nSlot(BEAM Beam) {
  if (Beam < ACCUMULATORS) return Beam;
  return Beam == BEAM_NONE ? static_cast<int>(PROCESS_SLOT_SHORT_TX) : -1;
}

// Two-way travel time in microseconds, divided by 26 and rounded to nearest. At 1463 m/s, 10 m
// gives 20000000 / 1463 = 13670, and (13670 + 13) / 26 = 526 samples.
U32 T_N_PROCESS_u32DepthToSamples(float fDepthMetres) {
  // At least 1, so that a speed still at zero cannot cause a division by zero.
  const U32 c = std::max<U32>(g_u32SpeedOfSoundInWater.load(), 1);
  // Written as a negated comparison so that NaN gives 0 too, along with zero and negative depths.
  if (!(fDepthMetres > 0.0f)) return 0;
  // The cap keeps the value within 32 bits, with room for the 13 added below.
  const double travel = std::min(2000000.0 * fDepthMetres / c, 4.0e9);
  return (static_cast<U32>(travel) + 13) / 26;
}

// ---- Settings ------------------------------------------------------------------------------

void T_N_PROCESS_vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults) {
  PROCESS_STATE &s = g_sProcess;
  const U32 P = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  // These presets bridge the time until the stored values arrive as messages and replace them.
  s.u32WaterType = 0;
  s.u32FishSensitivity = 5;
  s.u8FishIDCutOffThreshold50kHz = 80;
  s.u8FishIDCutOffThreshold83kHz = 100;
  s.u8FishIDCutOffThreshold200kHz = 160;
  s.u8FishIDCutOffThreshold455kHz = 255;
  s.bSelectTvgView = TRUE;
  s.bExpAverageSelect = TRUE;
  // Read once here, since the item is not subscribed; later changes come as
  // CMD_ID_NEW_PLAYBACK_STATE.
  H_DATABASE_bFetchU32(FCID("CPSP"), &s.u32PlaybackMode, nullptr, nullptr);
  s_vSubscribe("CSRE");
  s_vSubscribe("CCST");
  // Of each pair the saved setting is written first and the control second.
  // T_N_PING_vUpdateLocalDatabaseItems relies on this order when it runs before these defaults
  // exist, so keep it when adding a pair.
  s_vFloat("SSDA", 0.0f, P, SONAR_Depth_Alarm);
  s_vFloat("YSDA", 0.0f, P, SONAR_Depth_Alarm);
  s_vSubscribe("YSDA");
  s_vFloat("CRDA", 0.0f, P, SONAR_Remote_Depth_Alarm);
  s_vSubscribe("CRDA");
  s_vSubscribe("IDER");
  s_vU32("SSCL", 5, P);
  // Fetched directly because the STVG and YTVG defaults below depend on it; the subscribed message
  // would come too late.
  H_DATABASE_bFetchU32(FCID("CCST"), &s.u32SystemState, nullptr, nullptr);
  s_vU32("SSNF", 25, P);
  s_vU32("YSNF", 25, P);
  s_vU32("SSNU", 75, P);
  s_vU32("YSNU", 75, P);
  s.u32SideScanFilter = 0;
  s_vU32("SSSL", 0, P);
  s_vSubscribe("SSSL");
  s_vFloat("SDPO", 0.0f, P, SONAR_Depth_Offset);
  s_vFloat("YDPO", 0.0f, P, SONAR_Depth_Offset);
  s_vU32("SSZC", 0, P);
  s_vU32("SSWA", WATER_FRESH, P, D_UNKNOWN, SONAR_Water_Type);
  s_vU32("YSWA", WATER_FRESH, P, D_UNKNOWN, SONAR_Water_Type);
  s_vSubscribe("YSWA");
  s_vU32("SDBW", 2, P, D_UNKNOWN, SONAR_Plumbvue_Beam_Width);
  s_vSubscribe("SDBW");
  s_vU32("SSFS", 5, P, D_UNKNOWN, SONAR_Finscan_Sensitivity);
  s_vU32("YSFS", 5, P, D_UNKNOWN, SONAR_Finscan_Sensitivity);
  s_vSubscribe("YSFS");
  s_vU32("SSN8", 100, P);
  s_vU32("SSN5", 80, P);
  s_vU32("SSN2", 160, P);
  s_vU32("SSN4", 255, P);
  for (const char *id : {"SSN8", "SSN5", "SSN2", "SSN4"}) s_vSubscribe(id);
  s_vU32("CSRB", BEAM_NONE, P_UNOWNED);
  // The value is itself an item id: BDEP names IDEP as the item to read. It is written at normal
  // priority whether or not defaults are forced.
  s_vU32("BDEP", FCID("IDEP"), P_NORMAL, D_FCID, SONAR_Depth);
  H_DATABASE_bUpdateEverythingS32(FCID("SSDB"), 1637, P, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
  s_vFloat("SSSD", 0.3048f, P);
  H_DATABASE_bUpdateEverythingS32(FCID("SSMB"), 3, P, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
  s_vU32("TSNR", M_PROCESS, P_NORMAL, D_MAILBOX);
  s_vSubscribe("ISEN");
  const BOOLEAN tvg = (s.u32SystemState == STATE_SIMULATION || s.u32SystemState == STATE_POINT_OF_SALE) ? FALSE : TRUE;
  s_vBool("STVG", tvg, P);
  s_vBool("YTVG", tvg, P);
  s_vSubscribe("YTVG");
  s_vBool("SEAS", TRUE, P);
  S_FILTER_vInitExponentialAverageData();
  s_vU32("SEAF", 3, P);
  for (const char *id : {"SEAS", "SEAF", "FVTM", "SJIG", "YJIG"}) s_vSubscribe(id);
  s_vBool("SJIG", FALSE, P);
  BOOLEAN jig = FALSE;
  // Read back after the write, because the store may have kept a stronger earlier value instead of
  // the default.
  H_DATABASE_bFetchBoolean(FCID("SJIG"), &jig, nullptr, nullptr);
  s.bJiggingModeOn = jig;
  for (const char *id : {"YSSV", "YSSF", "YSLD", "CVEW", "ENPM", "YMSS", "YSPL"}) s_vSubscribe(id);
  // Must follow the subscriptions, as it sends the registered items. Their current values then
  // overwrite the presets made at the top.
  H_DATABASE_vSendMailboxAllRegisteredItems(M_PROCESS);
}

// ---- The task ---------------------------------------------------------------------------------

void T_N_PROCESS_vResetState(void) {
  g_sProcess = PROCESS_STATE{};
  std::fill(std::begin(bNoiseTooHighFlag), std::end(bNoiseTooHighFlag), FALSE);
  vInitializeAccumulators();
  std::memset(s_au8SharpenRing, 0, sizeof s_au8SharpenRing);
  s_as32SharpenLine[0] = s_as32SharpenLine[1] = 0;
  s_bSharpenRingsCleared = false;
  S_FILTER_vInitExponentialAverageData();
  S_DEPTH_vResetTrackers();
}

void T_N_PROCESS_vStart(void) {
  g_sProcess.Pacer = COLUMN_PACER{};
  T_N_PROCESS_vRegisterDatabaseItems(FALSE);
  vInitializeAccumulators();
  std::fill(std::begin(g_sProcess.au32ThresholdCntForExpAvg), std::end(g_sProcess.au32ThresholdCntForExpAvg), 0u);
  S_DEPTHALARM_vInitDepthAlarms();
  // The settings sent above wait in the mailbox until T_N_PROCESS_vMain reads them, so this mask
  // is in place before s_vSelectBeam needs it.
  g_sProcess.u32SupportedBeams = S_TRANSDUCER_u32GetBeamsSupportedByModel();
  g_sProcess.DepthHistory = BEAM_DEPTH_HISTORY{1, 0, 0, 0, 0, 0, 0, 0};
}

// Takes ownership of the message: both ways out for a non-null one free it exactly once, so
// handlers must copy what they want to keep.
void T_N_PROCESS_vHandleMessage(RTXCMSG *pMsg) {
  if (pMsg == nullptr) return;
  const auto *g = reinterpret_cast<GENERIC_MESSAGE *>(pMsg);
  PROCESS_STATE &s = g_sProcess;
  if (s.bShutDown) {
    // After a shut-down only descriptors go back, so the ping side never starves.
    if (g->Cmd == CMD_ID_SONAR_PROCESS_PING)
      s_vReturnDescriptor(reinterpret_cast<PING_MESSAGE *>(pMsg)->pReturnDescriptor);
    H_MEMORY_vDumpMail(pMsg);
    return;
  }
  switch (g->Cmd) {
    case CMD_ID_SHUTDOWN:
      // The files are closed before bShutDown is set, because from then on no message reaches the
      // recording code.
      if (s.bRecordSonarActive) {
        T_MMC_vCloseSonarMMCFiles(FALSE);
        s.bRecordSonarActive = FALSE;
      }
      s.bShutDown = TRUE;
      break;
    case CMD_ID_NEW_DATA:
      s_vNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      T_N_PROCESS_vRegisterDatabaseItems(TRUE);
      break;
    case CMD_ID_SONAR_PROCESS_PING: {
      PING_DESCRIPTOR *p = reinterpret_cast<PING_MESSAGE *>(pMsg)->pReturnDescriptor;
      // The message is freed below, but the descriptor it carries is a separate object and is not
      // returned by this handler.
      if (p != nullptr) T_N_PROCESS_vProcessPing(p);
      break;
    }
    case CMD_ID_BLANK_SCROLL_PING:
      s_vBlankColumn(reinterpret_cast<MSG_BLANK_SCROLL_PING *>(pMsg));
      break;
    case CMD_ID_NEW_PLAYBACK_STATE:
      T_N_PROCESS_vSetPlaybackMode(reinterpret_cast<MSG_NEW_PLAYBACK_STATE *>(pMsg)->u32NewPlaybackState);
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_N_PROCESS_vMain(void) {
  T_N_PROCESS_vStart();
  // Settings and pings that arrive before this semaphore is signalled stay queued in the mailbox.
  L_SEMA_Wait(SEMA_TNHIST_WAIT);
  for (;;) {
    RTXCMSG *m = L_MBOX_ReceiveWait(M_PROCESS);
    // An empty receive ends the task only after a shut-down; otherwise it waits again.
    if (m == nullptr) {
      if (g_sProcess.bShutDown) return;
      continue;
    }
    T_N_PROCESS_vHandleMessage(m);
  }
}

// Works out the scroll direction for the new mode and, in playback, brings the history and the
// playback file in line with it. Outside playback a leftover reverse direction is simply undone.
void T_N_PROCESS_vSetPlaybackMode(U32 m) {
  PROCESS_STATE &s = g_sProcess;
  if (m == s.u32PlaybackMode) return;
  if (s.u32SystemState == STATE_PLAYBACK) {
    const BOOLEAN r = T_N_HISTORY_bReverseScrollForMode(m, s.bReverseScroll);
    const BOOLEAN o = s.bReverseScroll;
    s.bReverseScroll = r;
    // Leaving the end-fill mode sets the direction without a file seek or an accumulator refill,
    // even if the direction stays the same.
    if (s.u32PlaybackMode == PLAYBACK_MODE_END_FILL) {
      T_N_HISTORY_vSetReverseScroll(r, FALSE);
    } else if (r != o) {
      if (m == PLAYBACK_MODE_END_FILL) {
        T_N_HISTORY_vSetReverseScroll(r, TRUE);
      } else {
        U32 stamps[4] = {};
        // The stamps are looked up before the history is turned round, and the file is moved to
        // them, so that reading goes on from the pings of the columns on show.
        T_N_HISTORY_vLookupColumnPingTimeStamps(r, stamps);
        T_MMC_vSeekPingsInPlaybackFile(stamps);
        T_N_HISTORY_vSetReverseScroll(r, FALSE);
      }
      // Reached on a change of direction, with or without the seek, but not when leaving the
      // end-fill mode.
      s.u32RefillAccumulatorBeams = 6;
    }
  } else if (s.bReverseScroll) {
    s.bReverseScroll = FALSE;
    T_N_HISTORY_vSetReverseScroll(FALSE, FALSE);
  }
  // Stored last, since the branches above still need the mode being left.
  s.u32PlaybackMode = m;
}

// ---- Accumulators ---------------------------------------------------------------------------

void vInitializeAccumulators(void) {
  for (U32 b = 0; b < ACCUMULATORS; ++b) {
    RETURN_ACCUMULATOR &a = Accumulator[b];
    a.u32NumberOfSamples[0] = a.u32NumberOfSamples[1] = 0;
    a.bNoiseTooHigh[0] = a.bNoiseTooHigh[1] = FALSE;
    a.Location = SONAR_PING_LOCATION{};
    a.fDepthMetres = 0.0f;
    a.u32DepthInSamples = a.u32SmoothedDepthInSamples = 0;
    a.u8Use = 0;
    a.u32RtsSamples = 0;
    a.FishTargetList = FISH_TARGET_LIST{};
    a.u32TimeStamp = a.u32PingIndex = 0;
    a.Resource = kAccumulatorLock[b];
  }
}

// Gives the accumulator without locking it, so the caller must hold its Resource while using it.
// The result is null for a beam that has none.
RETURN_ACCUMULATOR *T_N_PROCESS_pGetAccumulator(BEAM Beam) {
  return Beam < ACCUMULATORS ? &Accumulator[Beam] : nullptr;
}

// Merges a ping into the current half by keeping the stronger value at each sample, so that a
// brief echo survives until the column is drawn. The samples come from pu8Samples, which must hold
// as many as the descriptor states, up to SONAR_MAX_SAMPLES.
void vPlaceInAccumulator(BEAM Beam, const PING_DESCRIPTOR *pPing, const FISH_TARGET_LIST *pFish, const U8 *pu8Samples) {
  if (Beam >= ACCUMULATORS || pPing == nullptr || pu8Samples == nullptr) return;
  RETURN_ACCUMULATOR &a = Accumulator[Beam];
  L_MUTEX_HOLD hold(a.Resource);
  const U32 u = a.u8Use & 1u;
  const U32 n = std::min(pPing->u32NumberOfSamples, SONAR_MAX_SAMPLES);
  const U32 m = std::min(n, a.u32NumberOfSamples[u]);
  U8 *d = a.pu8Data[u];
  for (U32 i = 0; i < m; ++i) d[i] = std::max(d[i], pu8Samples[i]);
  // Samples beyond the old length have nothing to compare with and are copied. With 300 stored and
  // 500 arriving, 300 are merged and 200 copied; with 200 arriving, nothing is copied and the
  // count stays 300.
  std::memcpy(d + m, pu8Samples + m, n - m);
  // The RTS copy holds the newest ping alone, not the merged maximum.
  std::memcpy(a.pu8RtsData, pu8Samples, n);
  a.u32NumberOfSamples[u] = std::max(a.u32NumberOfSamples[u], n);
  a.u32RtsSamples = n;
  a.Location = pPing->Location;
  a.fDepthMetres = pPing->fDepthMetres;
  const U32 dep = T_N_PROCESS_u32DepthToSamples(pPing->fDepthMetres);
  a.u32DepthInSamples = dep;
  // The first depth and simulated depths are taken directly; later ones count for one eighth. From
  // 800, a new 880 gives (880 + 5600) >> 3 = 810. A real ping with depth 0 leaves the smoothed
  // value alone.
  if (pPing->bSimulated || a.u32SmoothedDepthInSamples == 0)
    a.u32SmoothedDepthInSamples = dep;
  else if (dep != 0)
    a.u32SmoothedDepthInSamples = (dep + 7 * a.u32SmoothedDepthInSamples) >> 3;
  // One noisy ping marks the whole column; a later quiet one does not clear the mark.
  if (bNoiseTooHighFlag[Beam]) a.bNoiseTooHigh[u] = TRUE;
  if (pFish != nullptr) S_FISHID_vMergeFishTargetLists(&a.FishTargetList, pFish);
  // Zero means not yet set, so a column carries the time and index of its first ping.
  if (a.u32TimeStamp == 0) a.u32TimeStamp = pPing->u32TimeStampMilliSeconds;
  if (a.u32PingIndex == 0) a.u32PingIndex = pPing->u32PingIndex;
}

// Unlike vPlaceInAccumulator, this makes the half hold exactly this ping: samples, smoothed depth,
// time and index are replaced. The fish list is left alone.
void vOverwriteAccumulator(BEAM Beam, const PING_DESCRIPTOR *pPing) {
  if (Beam >= ACCUMULATORS || pPing == nullptr || pPing->pu8GainCorrectedData == nullptr) return;
  RETURN_ACCUMULATOR &a = Accumulator[Beam];
  L_MUTEX_HOLD hold(a.Resource);
  const U32 u = a.u8Use & 1u;
  const U32 n = std::min(pPing->u32NumberOfSamples, SONAR_MAX_SAMPLES);
  std::memcpy(a.pu8Data[u], pPing->pu8GainCorrectedData, n);
  std::memcpy(a.pu8RtsData, pPing->pu8GainCorrectedData, n);
  a.u32NumberOfSamples[u] = n;
  a.u32RtsSamples = n;
  a.Location = pPing->Location;
  a.fDepthMetres = pPing->fDepthMetres;
  a.u32DepthInSamples = a.u32SmoothedDepthInSamples = T_N_PROCESS_u32DepthToSamples(pPing->fDepthMetres);
  if (bNoiseTooHighFlag[Beam]) a.bNoiseTooHigh[u] = TRUE;
  a.u32TimeStamp = pPing->u32TimeStampMilliSeconds;
  a.u32PingIndex = pPing->u32PingIndex;
}

// Unlike vInitializeAccumulators, this may run while other tasks use the accumulators, since it
// locks each one in turn. The RTS copy and the choice of half are kept.
void T_N_PROCESS_vClearAllAccumulators(void) {
  for (U32 b = 0; b < ACCUMULATORS; ++b) {
    RETURN_ACCUMULATOR &a = Accumulator[b];
    L_MUTEX_HOLD hold(a.Resource);
    a.u32NumberOfSamples[0] = a.u32NumberOfSamples[1] = 0;
    a.bNoiseTooHigh[0] = a.bNoiseTooHigh[1] = FALSE;
    a.Location = SONAR_PING_LOCATION{};
    a.fDepthMetres = 0.0f;
    a.u32DepthInSamples = a.u32SmoothedDepthInSamples = 0;
    a.FishTargetList.u8NumberOfTargets = 0;
    a.FishTargetList.bSimulatedFishList = FALSE;
    a.u32TimeStamp = a.u32PingIndex = 0;
  }
}

// A result of 0 means that no depth is known or that the beam has no accumulator.
U32 T_N_PROCESS_u32GetSmoothedDepthInSamples(BEAM Beam) {
  if (Beam >= ACCUMULATORS) return 0;
  L_MUTEX_HOLD hold(Accumulator[Beam].Resource);
  return Accumulator[Beam].u32SmoothedDepthInSamples;
}

void T_N_PROCESS_vGetRtsDataForDisplay(BEAM Beam, U8 *pu8DisplayDestination, U32 u32InputOffset,
                                       U32 u32InputSamplesToUse, U32 u32SizeOfDestination) {
  if (Beam >= ACCUMULATORS || pu8DisplayDestination == nullptr) return;
  RETURN_ACCUMULATOR &a = Accumulator[Beam];
  L_MUTEX_HOLD hold(a.Resource);
  const U32 offset = std::min(u32InputOffset, SONAR_MAX_SAMPLES);
  // The extent is the part that holds data, while the length below is the span asked for. With 500
  // samples, offset 100 and 600 requested, the extent is 400 and the length 600, provided the
  // buffer is that long.
  const U32 extent = offset < a.u32RtsSamples ? a.u32RtsSamples - offset : 0;
  const U32 len = std::min(u32InputSamplesToUse, SONAR_MAX_SAMPLES - offset);
  S_FRESAMPLE_vFastResample(a.pu8RtsData + offset, len, extent, pu8DisplayDestination, u32SizeOfDestination);
}

namespace {

// Tells whether a column takes the imaging path, with terrain offset and sharpening. That needs
// beam 2 or 3 and either a listed transducer or a 360 head in state 2; transducers 15, 17 and 18
// qualify for beam 3 alone.
bool s_bImagingColumn(BEAM Beam) {
  if (Beam != 2 && Beam != 3) return false;
  const U8 t = S_TRANSDUCER_u8CurrentTransducer(1);
  if (t == 5 || t == 9 || t == 10 || t == 16) return true;
  if (Beam == 3 && (t == 15 || t == 17 || t == 18)) return true;
  return g_sProcess.u32MSSState == 2;
}

// From the full-resolution half: a zoom or down-looking column.
void s_vResampleFrom(const U8 *half, U32 a, U32 offset, U32 len, U8 *dest, U32 size) {
  if (dest == nullptr) return;
  const U32 o = std::min(offset, SONAR_MAX_SAMPLES);
  const U32 extent = o < a ? a - o : 0;
  S_FRESAMPLE_vFastResample(half + o, std::min(len, SONAR_MAX_SAMPLES - o), extent, dest, size);
}

// Tries ICHT, then IHDC, then IHDG, and takes the first that can be fetched and is marked valid.
// If none is, the heading stays 0 with no source.
void s_vHeading(TSU_STORE_COLUMN *c) {
  float f = 0.0f;
  BOOLEAN valid = FALSE;
  c->HeadingSource = HEADING_SOURCE_NO_DATA;
  c->fHeadingTrueDegrees = 0.0f;
  if (H_DATABASE_bFetchFloat(FCID("ICHT"), &f, &valid, nullptr) && valid) {
    c->fHeadingTrueDegrees = f;
  } else if (H_DATABASE_bFetchFloat(FCID("IHDC"), &f, &valid, nullptr) && valid) {
    c->fHeadingTrueDegrees = f;
    c->HeadingSource = HEADING_SOURCE_COMPASS;
  } else if (H_DATABASE_bFetchFloat(FCID("IHDG"), &f, &valid, nullptr) && valid) {
    c->fHeadingTrueDegrees = f;
    c->HeadingSource = HEADING_SOURCE_GPS;
  }
}

}  // namespace

// Holds the beam's lock throughout, so that all outputs show the same pings. The half is first
// thinned into the history store, the display is drawn from that store, and zoom and plumbvue come
// from the half itself. Null destinations are skipped, but the display also needs a store.
ACCUMULATOR_STATUS T_N_PROCESS_eGetDataForDisplay(BEAM Beam, TSU_STORE_COLUMN *pTsuStore, U8 *pu8DisplayDestination,
                                                  U32 u32InputOffset, U32 u32InputSamplesToUse, U8 *pu8ZoomDestination,
                                                  U32 u32ZoomInputOffset, U32 u32ZoomInputSamplesToUse,
                                                  U8 *pu8PlumbvueDestination, U32 u32PlumbvueInputOffset,
                                                  U32 u32PlumbvueInputSamplesToUse, FISH_TARGET_LIST *pFishTargetList,
                                                  U32 u32SizeOfDisplayDestination, U32 u32SizeOfZoomDestination,
                                                  U32 u32SizeOfPlumbvueDestination, BOOLEAN bForceResample,
                                                  BOOLEAN *pbNoiseTooHigh) {
  if (Beam >= ACCUMULATORS) return ACCUMULATOR_HAD_NO_DATA;
  RETURN_ACCUMULATOR &acc = Accumulator[Beam];
  L_MUTEX_HOLD hold(acc.Resource);
  BOOLEAN noise = FALSE;
  // In terrain mode an imaging column starts at the bottom instead of the requested offset.
  const U32 localOffset = g_sProcess.bTerrainMode ? T_N_PROCESS_u32DepthToSamples(acc.fDepthMetres) : u32InputOffset;
  // A value above 1 would index outside the two halves, so it is set back to 0 and the column is
  // marked noisy.
  if (acc.u8Use > 1) {
    log_me("T_N_PROCESS: accumulator %u uses half %u", Beam, acc.u8Use);
    acc.u8Use = 0;
    noise = TRUE;
  }
  U32 h = acc.u8Use;
  const bool current = acc.u32NumberOfSamples[h] != 0;
  if (current) {
    noise = noise || acc.bNoiseTooHigh[h];
  } else {
    // No ping came since the last column, so look at the half handed out before. Unless a resample
    // is forced, nothing is drawn and the status tells whether that older column exists.
    h ^= 1u;
    noise = acc.bNoiseTooHigh[h];
    if (!bForceResample) {
      acc.FishTargetList.u8NumberOfTargets = 0;
      acc.FishTargetList.bSimulatedFishList = FALSE;
      acc.u32TimeStamp = acc.u32PingIndex = 0;
      if (pbNoiseTooHigh != nullptr) *pbNoiseTooHigh = noise;
      return acc.u32NumberOfSamples[h] == 0 ? ACCUMULATOR_HAD_NO_DATA : ACCUMULATOR_HAD_NO_NEW_DATA;
    }
  }
  if (pbNoiseTooHigh != nullptr) *pbNoiseTooHigh = noise;
  const U32 a = acc.u32NumberOfSamples[h];
  U32 f = 1;
  if (pTsuStore != nullptr && pTsuStore->au8Data != nullptr && pTsuStore->u32TSUDataLength != 0) {
    const U32 L = pTsuStore->u32TSUDataLength;
    // Rounded up so that the thinned column fits the store: 2500 samples into 1000 places give
    // factor 3 and 833 stored samples. An empty half still gives 1, which keeps the divisions
    // valid.
    f = std::max<U32>((a + L - 1) / L, 1);
    pTsuStore->u8SampleFactor = static_cast<U8>(f);
    pTsuStore->u32SamplesInStore = a / f;
    S_FRESAMPLE_vFastResample(acc.pu8Data[h], a, a, pTsuStore->au8Data, pTsuStore->u32SamplesInStore);
    pTsuStore->Location = acc.Location;
    pTsuStore->fDepthMetres = acc.fDepthMetres;
    pTsuStore->u32SmoothedDepthInSamples = acc.u32SmoothedDepthInSamples;
    pTsuStore->bNoiseTooHighForBlend = acc.bNoiseTooHigh[h];
    pTsuStore->u32TimeStamp = acc.u32TimeStamp;
    pTsuStore->u32PingIndex = acc.u32PingIndex;
    s_vHeading(pTsuStore);
  }
  if (pu8DisplayDestination != nullptr && pTsuStore != nullptr && pTsuStore->au8Data != nullptr) {
    if (!s_bSharpenRingsCleared) {
      std::memset(s_au8SharpenRing, 0, sizeof s_au8SharpenRing);
      s_bSharpenRingsCleared = true;
    }
    const U32 inStore = pTsuStore->u32SamplesInStore;
    // The display reads the thinned store, so requested sample counts are divided by the same
    // factor: with factor 3, 1500 samples become 500.
    const U32 use = u32InputSamplesToUse / f;
    if (!s_bImagingColumn(Beam) || u32SizeOfDisplayDestination == 0) {
      const U32 start = std::min(u32InputOffset / f, inStore);
      S_FRESAMPLE_vFastResample(pTsuStore->au8Data + start, use, inStore - start, pu8DisplayDestination,
                                u32SizeOfDisplayDestination);
    } else {
      const U32 start = std::min(localOffset / f, inStore);
      // The window's end stays put while its start moves down to the bottom: 500 with a start of
      // 200 leaves 300, and a start beyond the window leaves 0.
      const U32 len = g_sProcess.bTerrainMode ? (use > start ? use - start : 0) : use;
      S_FRESAMPLE_vFastResample(pTsuStore->au8Data + start, len, inStore - start, pu8DisplayDestination,
                                u32SizeOfDisplayDestination);
      if (g_sProcess.u32SideScanFilter != 0) {
        const U32 k = Beam == 2 ? 0 : 1;
        // Filters in place. The line counter and row ring carry over from column to column, so
        // each side must keep its own pair.
        S_FILTER_v2D_Flankvue_Filter(u32SizeOfDisplayDestination, pu8DisplayDestination, pu8DisplayDestination,
                                     static_cast<FILTER_TYPE>(g_sProcess.u32SideScanFilter), &s_as32SharpenLine[k],
                                     s_au8SharpenRing[k], SHARPEN_ROW);
      }
    }
  }
  s_vResampleFrom(acc.pu8Data[h], a, u32ZoomInputOffset, u32ZoomInputSamplesToUse, pu8ZoomDestination,
                  u32SizeOfZoomDestination);
  s_vResampleFrom(acc.pu8Data[h], a, u32PlumbvueInputOffset, u32PlumbvueInputSamplesToUse, pu8PlumbvueDestination,
                  u32SizeOfPlumbvueDestination);
  // Must come before the list is emptied below, or the caller would get no targets.
  if (pFishTargetList != nullptr) S_FISHID_vCopyFishTargetList(pFishTargetList, &acc.FishTargetList);
  // After new data the halves switch and the one now in use is emptied, which leaves the column
  // just read available for a forced resample. Redrawing an older column does not switch, so it
  // can be repeated.
  if (current) {
    acc.u8Use ^= 1u;
    acc.u32NumberOfSamples[acc.u8Use] = 0;
    acc.bNoiseTooHigh[acc.u8Use] = FALSE;
  }
  acc.FishTargetList.u8NumberOfTargets = 0;
  acc.FishTargetList.bSimulatedFishList = FALSE;
  acc.u32TimeStamp = acc.u32PingIndex = 0;
  return ACCUMULATOR_HAD_NEW_DATA;
}
