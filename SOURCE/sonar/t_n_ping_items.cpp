// The ping task's data-store items: the defaults it writes and the items it
// follows, and its reaction to each change. The task keeps a copy of every
// setting that shapes a ping, so that no ping waits on the data store.
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "history/t_n_history.h"
#include "mbox_id.h"
#include "network/u_ping.h"
#include "network/u_server_monitor.h"
#include "runtime/h_memory.h"
#include "s_sonar_enables.h"
#include "sema_id.h"
#include "startup/t_startup.h"
#include "t_n_ping_private.h"
#include "texts/text_tables.h"
#include "view/t_view.h"

namespace {

// Connects the ping task to the data store in two phases. At start-up vRegisterDatabaseItems
// writes defaults, fills g_sPing and subscribes the M_PING mailbox, then asks for the registered
// items to be sent. From then on vHandleNewData takes one change message at a time, picks a case
// by its id, and either copies the value into g_sPing or runs a helper. Some helpers write items
// back, such as ELPM, SSSF or SSSV, so one change can bring about another message. Work on
// sources, beams and system state is largely done under RES_SONAR_SHARE.
constexpr U32 ALL_ONES = 0xFFFFFFFFu;
constexpr U32 ROTATING_360 = TRANSDUCER_ROTATING_360;

void s_vU32(FOURCHARID id, U32 v, U32 priority, DATA_TYPE type = D_UNKNOWN) {
  H_DATABASE_bUpdateEverythingU32(id, v, priority, type, nullptr, DB_TIMEOUT_NEVER);
}
void s_vFloat(FOURCHARID id, float v, U32 priority, const char *const *text = nullptr) {
  H_DATABASE_bUpdateEverythingFloat(id, v, priority, D_DEPTH, text, DB_TIMEOUT_NEVER);
}
void s_vSubscribe(FOURCHARID id, BOOLEAN bInvalid = FALSE, BOOLEAN bUpdated = FALSE) {
  H_DATABASE_bRegisterForDataWithConditions(id, M_PING, TRUE, bInvalid, bUpdated);
}
// Reinterprets the bits through the union instead of converting the number: 0x41200000 gives 10.0,
// not 1092616192. Messages carry floats this way, so a plain cast would yield nonsense depths.
float s_fOf(U32 u32Bits) {
  DB_DATA_TYPE v;
  v.u32Val = u32Bits;
  return v.fVal;
}

// Step 30: the saved source choices, and this unit's own 2-D and side-looking
// sources when it has a transducer.
void s_vRestoreSources(void) {
  static const struct {
    FOURCHARID key;
    U16 source;
  } kSaved[] = {{FCID("SN2D"), SONAR_SOURCE_2D}, {FCID("SNFV"), SONAR_SOURCE_FV}, {FCID("S360"), SONAR_SOURCE_360}};
  for (const auto &k : kSaved) {
    // Set to all ones again if the fetch fails, so a missing or invalid key still updates its
    // source, with ALL_ONES rather than whatever the failed fetch left behind.
    U32 mac = ALL_ONES;
    if (!T_N_PING_bFetchValid(k.key, &mac)) mac = ALL_ONES;
    T_N_PING_vUpdateSonarSource(mac, k.source);
  }
  // Must follow the loop, so that the local choice replaces the saved one for 2-D and
  // side-looking. The 360 source keeps what was saved.
  if (T_STARTUP_bIsSonarTransducerDetected()) {
    T_N_PING_vSwitchToLocalSonar(SONAR_SOURCE_2D);
    log_me("vRegisterDatabaseItems: a transducer of our own: 2-D and side-looking sources are local");
    T_N_PING_vSwitchToLocalSonar(SONAR_SOURCE_FV);
  }
}

// Switching off parks the local ping mask in s32LocalPingMaskSonarOff and writes 0 to ELPM;
// switching on writes the parked mask back. With a mask of 5, off saves 5 and publishes 0, and on
// publishes 5 again. The working mask itself changes when the ELPM message reaches vHandleNewData.
void s_vSonarOnOff(BOOLEAN bOn) {
  {
    L_MUTEX_HOLD hold(RES_SONAR_SHARE);
    g_sPing.bSonarEnabled = bOn;
    const U32 state = U_PING_eGetSystemState();
    // Leaves the whole function, not just the locked block: the enabled flag is already stored,
    // but the masks, the null ping and the view update are skipped.
    if (state == 0) return;
    if (!bOn) {
      g_sPing.s32LocalPingMaskSonarOff = static_cast<S32>(g_sPing.u32LocalPingMask);
      H_DATABASE_bUpdateValueU32(FCID("ELPM"), 0, P_NORMAL);
    } else {
      // Neither 0 nor -1 counts as a parked mask, so for them ELPM stays as it is. In a simulation
      // state even a real parked mask is not written back.
      const S32 saved = g_sPing.s32LocalPingMaskSonarOff;
      if (saved != 0 && T_N_PING_bSimulationState(state)) {
        log_me("System State SIM or POS DO NOT zero ELPM\n");
      } else if (saved != 0 && saved != -1) {
        H_DATABASE_bUpdateValueU32(FCID("ELPM"), static_cast<U32>(saved), P_NORMAL);
      }
    }
  }
  // The descriptor a null ping returns wakes the ping loop at once. It is made
  // outside the lock: it may wait for a descriptor.
  if (bOn) vPerformNullPing();
  T_N_PING_vSetSonarViewEnable();
}

// A repeat of the current mode returns early, so M_PROCESS is told about real changes only. The
// message block is handed over with the send and is not freed here.
void s_vPlaybackMode(U32 v) {
  if (v == g_u32PlaybackMode) return;
  auto *m = static_cast<MSG_NEW_PLAYBACK_STATE *>(H_MEMORY_pvMalloc(sizeof(MSG_NEW_PLAYBACK_STATE)));
  m->Header.Cmd = CMD_ID_NEW_PLAYBACK_STATE;
  m->u32NewPlaybackState = v;
  L_MBOX_Send(M_PROCESS, &m->Header.msghdr, NORMAL_PRIORITY, 0);
  const BOOLEAN r = T_N_HISTORY_bReverseScrollForMode(v, g_sPing.bReverseScroll);
  // Compared before the old direction is overwritten: a new seek is needed only when the scroll
  // direction flips, and not for the end-fill mode. The pinging decision comes last, once the new
  // mode and direction are stored.
  if (r != g_sPing.bReverseScroll && v != PLAYBACK_MODE_END_FILL) g_bNeedSeekPing = TRUE;
  g_sPing.bReverseScroll = r;
  g_u32PlaybackMode = v;
  g_sPing.bSystemPinging = bShouldSystemPing();
}

// Every state updates the pinging and burn-in flags under the lock. Only simulation states go on,
// outside the lock, to load the stored transducer choice and make the 2-D and side-looking sources
// local.
void s_vSystemState(U32 v) {
  {
    L_MUTEX_HOLD hold(RES_SONAR_SHARE);
    vUpdateSystemState(static_cast<SYSTEM_STATE>(v));
    g_sPing.bSystemPinging = bShouldSystemPing();
    g_sPing.bBurnInMode = v == STATE_BURN_IN ? TRUE : FALSE;
  }
  if (!T_N_PING_bSimulationState(v)) return;
  g_sPing.bSystemPinging = bShouldSystemPing();
  H_DATABASE_bFetchU32(FCID("SSTS"), &g_sPing.db_TransducerSelect.u32Val, nullptr, nullptr);
  // Without this, s_vTransducerSelected would find ITXD zero or unreadable and reset the selection
  // to 0.
  H_DATABASE_bUpdateValueU32(FCID("ITXD"), 1, P_NORMAL);  // a transducer counts as detected
  T_N_PING_vSwitchToLocalSonar(SONAR_SOURCE_2D);
  log_me("vHandleNewData: simulation: 2-D and side-looking sources are local");
  T_N_PING_vSwitchToLocalSonar(SONAR_SOURCE_FV);
}

void s_vWriteYst(U32 source, U32 value) {
  T_N_PING_vWriteYst(source, value);
  log_me("vHandleNewData: source %u uses transducer %u", source, value);
}

// The imaging settings kept consistent with the transducer.
void s_vCheckImagingSettings(U32 t) {
  U32 beam = 0, freq = 0;
  if (!T_N_PING_bFetchValid(FCID("SSSV"), &beam) || !T_N_PING_bFetchValid(FCID("SSSF"), &freq)) return;
  const FOURCHARID f3 = FCID("SSF3"), f4 = FCID("SSF4"), f5 = FCID("SSF5");
  bool bFrequencyOk = true;
  switch (t) {
    case 1:
    case 4:
    case 11:
    case 12:
    case 13:
    case 14:
      // Beams 0 to 4 are kept for this group; 5 and above become 1.
      if (beam >= 5) H_DATABASE_bUpdateValueU32(FCID("SSSV"), 1, P_NORMAL);
      break;
    case 2:
    case 3:
    case 9:
      bFrequencyOk = freq == f4;
      break;
    case 5:
      bFrequencyOk = freq == f4 || freq == f3;
      break;
    case 6:
      break;
    case 10:
    case 15:
    case 17:
    case 18:
      bFrequencyOk = freq == f5 || freq == f4;
      break;
    // Also taken when no transducer is selected (0): the beam goes to 1 whatever it was, and the
    // frequency is left alone.
    default:
      H_DATABASE_bUpdateValueU32(FCID("SSSV"), 1, P_NORMAL);
      break;
  }
  if (!bFrequencyOk) H_DATABASE_bUpdateValueU32(FCID("SSSF"), f4, P_NORMAL);
}

// Settles the stored selection, publishes which transducer each source uses, then narrows a mask
// of elements to those this unit should ping. The mask and the change notice go out under the
// lock; the imaging settings are checked after it is released.
void s_vTransducerSelected(U32 v) {
  {
    L_MUTEX_HOLD hold(RES_SONAR_SHARE);
    U32 detected = 0;
    U32 elements = 0;
    // An unreadable, all-ones or zero ITXD means no transducer: the selection becomes 0 and the
    // element mask stays empty, so outside simulation nothing is left to ping.
    if (!H_DATABASE_bFetchU32(FCID("ITXD"), &detected, nullptr, nullptr) || detected == ALL_ONES || detected == 0) {
      g_sPing.db_TransducerSelect.u32Val = 0;
      log_me("vHandleNewData: transducer %u selected, but none was detected", v);
    } else {
      elements = S_TRANSDUCER_u32GetSonarSources(v);
      g_sPing.db_TransducerSelect.u32Val = v;
    }
    const U32 selected = g_sPing.db_TransducerSelect.u32Val;
    // The loop below retries after each 1 ms sleep until CCST can be read, because the state
    // decides between the simulated and the real branch.
    U32 state = 0;
    while (!H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr)) T_N_PING_vSleepMs(1);
    const bool bSimulation = T_N_PING_bSimulationState(state);
    if (bSimulation) {
      // Simulation replaces the mask worked out above. With nothing selected it borrows the
      // elements of transducer 10, though the value written for each source is still the stored
      // selection.
      elements = S_TRANSDUCER_u32GetSonarSources(v != 0 ? v : 10);
      for (U32 s = 0; s < 3; ++s)
        s_vWriteYst(s, S_TRANSDUCER_u32GetElementBit(elements, static_cast<NET_SOURCE_TYPE>(s)) ? selected : 0);
    } else {
      const bool bDetected = T_STARTUP_bIsSonarTransducerDetected() != FALSE;
      for (U16 s = 0; s < 4; ++s) {
        // Sources that are not local keep their current YST value.
        if (U_PING_eGetNetworkClientState(s) != NETWORK_CLIENT_STATE_LOCAL) continue;
        // The 360 source takes the selection directly, without the element and detection tests
        // that the other sources must pass.
        if (s == SONAR_SOURCE_360) {
          s_vWriteYst(s, selected);
          continue;
        }
        const bool bOffered = S_TRANSDUCER_u32GetElementBit(elements, static_cast<NET_SOURCE_TYPE>(s)) != 0;
        const U32 value = bOffered && bDetected ? selected : 0;
        s_vWriteYst(s, value);
        if (value != 0 && (s == SONAR_SOURCE_PV || s == SONAR_SOURCE_FV)) vMenuSideScanFrequency(selected);
      }
    }
    // Any non-zero mask drops the 360 element, whichever bits are set. The loop then clears bit s
    // for each source s in the mask: elements 7 with network mask 5 leave 2.
    const U32 network = g_u32NetworkPingMask;
    if (network != 0) {
      // Sources that come from another unit are not pinged here.
      elements &= ~SONAR_ELEMENT_360;
      for (U32 s = 0; s < 3; ++s) {
        if ((network & (1u << s)) == 0) continue;
        elements &= ~(1u << s);
        log_me("vHandleNewData: source %u comes from another unit", s);
      }
    }
    U32 mac = 0;
    // Only the low 24 bits of SMAC are compared, so 0x12ABCDEF matches a source held as 0xABCDEF.
    // Sources with a different address lose their bit. Simulation skips this, as does an invalid
    // SMAC.
    if (!bSimulation && T_N_PING_bFetchValid(FCID("SMAC"), &mac)) {
      for (U32 s = 0; s < 3; ++s)
        if (g_au32SonarSourceMAC[s] != (mac & 0xFFFFFFu)) elements &= ~(1u << s);
    }
    T_N_PING_vSetPingBitMask(elements & SONAR_ELEMENT_2D, elements & SONAR_ELEMENT_PV, elements & SONAR_ELEMENT_FV,
                             elements & SONAR_ELEMENT_360);
    T_N_PING_vSendTransducerChange(selected);
  }
  // Uses the stored selection rather than v, so a choice refused above is checked as 0.
  s_vCheckImagingSettings(g_sPing.db_TransducerSelect.u32Val);
}

void s_vDeepWater(void) {
  U_PING_vSetDeepWaterMode(TRUE);
  U_PING_vSetDepthKnownCnt(0);
}

}  // namespace

// The setting is converted to the display units first, because the limit depends on them: a shown
// 1.5 is automatic in feet, where the limit is 2, but not in metres or fathoms, where it is 1.
// Other units never give automatic.
BOOLEAN T_N_PING_bAutoDepthRange(float fLowerDepthSetting, UNIT_TYPE DepthUnits) {
  const double shown = dConvertFromInternal(fLowerDepthSetting, D_DEPTH, DepthUnits);
  switch (DepthUnits) {
    case U_FEET:
      return shown < 2.0 ? TRUE : FALSE;
    case U_METRES:
    case U_FATHOMS:
      return shown < 1.0 ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

// Forcing factory defaults raises the priority of the writes that use P. The others keep a fixed
// priority, so SSSR and SASR stay at P_DEFAULT_SETTING even when forced.
void vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults) {
  const U32 P = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  s_vU32(FCID("CSFL"), 83, P);
  s_vU32(FCID("CSF2"), 200, P);
  for (FOURCHARID id : {FCID("SSCL"), FCID("SSSF"), CVEW}) s_vSubscribe(id);
  for (FOURCHARID id : {FCID("SSW1"), FCID("SSW2"), FCID("SSW3")}) s_vU32(id, 0, P);
  for (FOURCHARID id : {SSEN, FCID("ISEN")})
    H_DATABASE_bUpdateEverythingBoolean(id, TRUE, P, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  // Read back because the stored setting may differ from the default just offered. If the read
  // fails, bSonarEnabled is left unchanged.
  BOOLEAN on = TRUE;
  if (H_DATABASE_bFetchBoolean(SSEN, &on, nullptr, nullptr)) g_sPing.bSonarEnabled = on;
  s_vSubscribe(SSEN);
  // All-zero bits are also 0.0 as a float, which the SSMD case treats as the automatic maximum.
  g_sPing.db_MaximumDepthToPing.u32Val = 0;
  for (FOURCHARID id : {FCID("SSMD"), FCID("YSMD")}) s_vFloat(id, g_sPing.db_MaximumDepthToPing.fVal, P);
  for (FOURCHARID id : {FCID("SSMD"), FCID("SSSV")}) s_vSubscribe(id);
  g_sPing.db_u32TransmitCycles.u32Val = 0;
  s_vU32(FCID("SSTC"), 0, P);
  s_vSubscribe(FCID("SSTC"));
  g_sPing.db_u32TransmitPower.u32Val = TXPOWER_AUTO;
  s_vU32(FCID("SSTP"), TXPOWER_AUTO, P);
  s_vSubscribe(FCID("SSTP"));
  g_sPing.unitsDepth = U_FEET;
  s_vU32(FCID("SUDP"), U_FEET, P_UNOWNED, D_UNITS);
  s_vSubscribe(FCID("SUDP"));
  for (FOURCHARID id : {FCID("SSTS"), FCID("SSES")}) s_vSubscribe(id);
  s_vFloat(FCID("SSSR"), 10.0f, P_DEFAULT_SETTING, SONAR_FV_Range);
  s_vSubscribe(FCID("SSSR"));
  s_vFloat(FCID("SASR"), 10.0f, P_DEFAULT_SETTING, SONAR_360_Range);
  s_vSubscribe(FCID("SASR"));
  s_vU32(FCID("SSF5"), 800, P);
  s_vU32(FCID("SSF4"), 455, P);
  s_vU32(FCID("SSF3"), 262, P);
  // Stores the id of the item in use, so the default choice is SSF4, whose own default is 455.
  s_vU32(FCID("SSSF"), FCID("SSF4"), P);
  s_vFloat(FCID("CSPD"), 0.0f, P_NORMAL, SONAR_Ping_Depth);
  s_vFloat(FCID("CSSD"), 0.0f, P_NORMAL, SONAR_Ping_Depth_Side);
  s_vFloat(FCID("CSIR"), 0.0f, P_NORMAL);
  for (FOURCHARID id : {FCID("SJIG"), FCID("YJIG")}) s_vSubscribe(id);
  BOOLEAN jig = g_sPing.bJiggingModeOn;
  if (H_DATABASE_bFetchBoolean(FCID("SJIG"), &jig, nullptr, nullptr)) g_sPing.bJiggingModeOn = jig;
  DB_DATA_TYPE rate;
  // Goes in as the default and is copied out after the call, so a rate already stored can take the
  // place of 11.
  rate.u32Val = 11;
  const DB_ATTRIBUTES plain{D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER};
  H_DATABASE_vReadOrSetDefault(FCID("SRPS"), &rate, P_NORMAL, &plain);
  g_sPing.u32MaxPingsPerSecond = rate.u32Val;
  s_vSubscribe(FCID("SRPS"));
  g_sPing.bRecordingActive = FALSE;
  g_bNeedSeekPing = FALSE;
  g_sPing.bReverseScroll = FALSE;
  {
    L_MUTEX_HOLD hold(RES_SONAR_SHARE);
    U_PING_vSetPlayback(FALSE);
  }
  g_u32PlaybackMode = PLAYBACK_MODE_STOP;
  T_N_PING_vSetSonarViewEnable();
  BOOLEAN tvg = TRUE;
  g_sPing.bSelectTvgView = H_DATABASE_bFetchBoolean(FCID("STVG"), &tvg, nullptr, nullptr) ? tvg : TRUE;
  s_vSubscribe(FCID("STVG"));
  for (FOURCHARID id : {CCST, FCID("YSPS")}) s_vSubscribe(id);
  s_vSubscribe(FCID("YHBT"), TRUE, TRUE);
  s_vU32(FCID("SSPS"), 4, P_NORMAL);
  s_vU32(FCID("SSPA"), 360, P_NORMAL);
  s_vSubscribe(FCID("MSSS"));
  s_vSubscribe(FCID("YSPL"), FALSE, TRUE);
  s_vSubscribe(FCID("YBMT"));
  H_DATABASE_bUpdateEverythingS32(FCID("YMSO"), 0, P, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
  {
    // s_vRestoreSources takes no lock itself, so its caller must hold this one.
    L_MUTEX_HOLD hold(RES_SONAR_SHARE);
    s_vRestoreSources();
  }
  for (FOURCHARID id : {FCID("ECPM"), ENPM, FCID("ELPM")}) s_vSubscribe(id, FALSE, TRUE);
  for (FOURCHARID id : {FCID("YSWA"), FCID("YSLD")}) s_vSubscribe(id);
  s_vU32(FCID("SLFD"), g_sPing.u32DelayAfterLFBeamMS, P_NORMAL);
  s_vSubscribe(FCID("SLFD"));
  s_vU32(FCID("TPNG"), M_PING, P_NORMAL, D_MAILBOX);
  // Has to come after the subscriptions, since it sends the items registered for this mailbox.
  // Starting values thus pass through vHandleNewData like any later change.
  H_DATABASE_vSendMailboxAllRegisteredItems(M_PING);
}

// The value is read as raw 32 bits; cases that hold a depth turn it back into a float with s_fOf.
void vHandleNewData(const MESSAGE_NEW_DATA *pMsg) {
  const U32 v = pMsg->dbValue.u32Val;
  switch (pMsg->FourCharId) {
    case FCID("YSWA"):
      g_sPing.u32WaterType = v & 0xFFFF;
      if (g_sPing.u32WaterType == WATER_SALT_DEEP) s_vDeepWater();
      break;
    case FCID("SSTC"):
      g_sPing.db_u32TransmitCycles.u32Val = v;
      break;
    case FCID("SLFD"):
      g_sPing.u32DelayAfterLFBeamMS = v;
      break;
    case FCID("YSLD"):
      g_sPing.bAutoDepthRange = T_N_PING_bAutoDepthRange(s_fOf(v), g_sPing.unitsDepth);
      break;
    case FCID("SSMD"): {
      // Below 2 ft is the automatic maximum, never a tiny one.
      const bool bReal = s_fOf(v) >= dConvertToInternal(2.0, D_DEPTH, U_FEET);
      g_sPing.db_MaximumDepthToPing.u32Val = bReal ? v : 0;
      break;
    }
    case FCID("YMSD"):
      // Written before the semaphore is signalled, so whoever wakes for the NVRAM update can find
      // the new value.
      H_DATABASE_bUpdateValueU32(FCID("SMDD"), v, P_NORMAL);
      L_SEMA_Signal(SEMA_NVRAM_UPDATE);
      break;
    case FCID("CSRE"):
      g_sPing.bRecordingActive = v != 0 ? TRUE : FALSE;
      if (g_sPing.bRecordingActive) g_sPing.TimeStampOfLastPing = T_N_PING_u32NowMs();
      break;
    case FCID("YJIG"):
      g_sPing.bJiggingModeOn = v != 0 ? TRUE : FALSE;
      log_me("vHandleNewData: jigging %s", g_sPing.bJiggingModeOn ? "on" : "off");
      break;
    case FCID("STVG"):
      g_sPing.bSelectTvgView = v != 0 ? TRUE : FALSE;
      break;
    case FCID("YSPL"):
      g_sPing.u32SweepMode = v;
      break;
    case FCID("ECPM"):
      g_sPing.u32ClientPingMask = v;
      g_sPing.bPingMaskChanged = TRUE;
      log_me("vHandleNewData: sources pinged for clients %X", v);
      break;
    case FCID("ELPM"):
      // The ELPM writes made by s_vSonarOnOff arrive here too, which is how switching the sonar
      // off empties the working mask.
      g_sPing.u32LocalPingMask = v;
      g_sPing.bPingMaskChanged = TRUE;
      log_me("vHandleNewData: sources pinged for this unit %X", v);
      break;
    case FCID("ENPM"):
      g_u32NetworkPingMask = v;
      log_me("vHandleNewData: sources taken from other units %X", v);
      break;
    case FCID("SSEN"):
      s_vSonarOnOff(v != 0 ? TRUE : FALSE);
      break;
    case FCID("SUDP"):
      g_sPing.unitsDepth = static_cast<UNIT_TYPE>(v);
      break;
    case FCID("CPSP"):
      s_vPlaybackMode(v);
      break;
    case FCID("SSTP"):
      g_sPing.db_u32TransmitPower.u32Val = v;
      break;
    case FCID("SSES"):
      log_me("vHandleNewData: element selection %X", v);
      break;
    case FCID("SRPS"):
      g_sPing.u32MaxPingsPerSecond = v;
      break;
    case FCID("SSPS"):
    case FCID("YSPS"):
      g_sPing.u16PPISectorStepFactor = static_cast<U16>(v & 0xFFFF);
      break;
    case FCID("MSSS"):
    case FCID("YMSS"):
      g_u32MSSState = v;
      // Only state 2 counts as deployed; every other value reports FALSE.
      U_PING_vSetMSSDeployState(v == 2 ? TRUE : FALSE);
      break;
    case FCID("SSTS"):
      s_vTransducerSelected(v);
      break;
    case FCID("MHBT"):
    case FCID("YHBT"): {
      U_SERVER_MONITOR_vReceivedMessage(U_PING_s32GetServerMonitorHandle(SONAR_SOURCE_360));
      // When YST3 names the rotating 360 transducer, one heartbeat also counts for the
      // side-looking source's monitor, not just the 360 one.
      U32 yst3 = 0;
      if (H_DATABASE_bFetchU32(FCID("YST3"), &yst3, nullptr, nullptr) && yst3 == ROTATING_360)
        U_SERVER_MONITOR_vReceivedMessage(U_PING_s32GetServerMonitorHandle(SONAR_SOURCE_FV));
      break;
    }
    case FCID("YBMT"):
      // 255 leaves the mounting flag as it was; 0 clears it and any other value sets it.
      if (v != 255) {
        g_sPing.bPodIsBowMounted = v != 0 ? TRUE : FALSE;
        if (g_sPing.bPodIsBowMounted) log_me("vHandleNewData: the 360 head is bow-mounted");
      }
      break;
    case FCID("CCST"):
      s_vSystemState(v);
      break;
    case FCID("SSSV"): {
      L_MUTEX_HOLD hold(RES_SONAR_SHARE);
      // Only the low byte selects the beam, so 0x104 means beam 4. In deep salt water, beams 0 and
      // 4 also restart deep-water mode and its depth-known count.
      U_PING_vSetBeamSelected(static_cast<BEAM>(v & 0xFF));
      const BEAM beam = static_cast<BEAM>(v & 0xFF);
      if (g_sPing.u32WaterType == WATER_SALT_DEEP && (beam == 0 || beam == 4)) s_vDeepWater();
      break;
    }
    case FCID("CVEW"): {
      {
        L_MUTEX_HOLD hold(RES_SONAR_SHARE);
        U_PING_vSetCurrentView(static_cast<LAYER_ID>(v));
      }
      // The first lock has ended with its block, so the one taken below is not nested. Deep-water
      // mode restarts only for the twin-ray view with beam 1.
      if (g_sPing.u32WaterType == WATER_SALT_DEEP && v == SONAR_TWINRAY_VIEW_PRIORITY &&
          U_PING_beamGetBeamSelected() == 1) {
        L_MUTEX_HOLD hold(RES_SONAR_SHARE);
        s_vDeepWater();
      }
      break;
    }
    default:  // forwarded to other units only, or read afresh at every ping
      break;
  }
}
