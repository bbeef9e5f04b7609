// The ping task (task 12): it owns the ping descriptor pool, follows the system
// state and the sonar settings through its mailbox, decides before each ping
// whether the transceiver transmits or only listens, and pings each time a
// descriptor comes back to the pool.
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "card/t_mmc_record.h"
#include "devices/h_coproc.h"
#include "devices/h_ppi_motor.h"
#include "fcid.h"
#include "history/t_n_history.h"
#include "mbox_id.h"
#include "network/t_ethernet.h"
#include "network/t_net_ping_receive.h"
#include "network/u_gmsg.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "startup/t_startup.h"
#include "t_n_ping_private.h"
#include "view/t_view.h"

// Runs the sonar ping task as a loop that waits on two semaphores and then either drains the
// mailbox or makes one ping. T_N_PING_vInit must finish first, as it fills the descriptor pool
// whose semaphore drives the pings. Messages change g_sPing and the system state; before each wait
// T_N_PING_vBeforeWait turns these into the choice between transmitting and simulating, and
// T_N_PING_vPing picks the kind of ping from the transducer id. The RES_SONAR_SHARE mutex is held
// where client and source states are judged or changed, because other tasks touch them too. After
// a shutdown message the loop only releases mail.
PING_TASK_STATE g_sPing;
std::atomic<U32> g_u32PlaybackMode{PLAYBACK_MODE_STOP};
std::atomic<BOOLEAN> g_bNeedSeekPing{FALSE};
std::atomic<U32> g_u32TimeOfNextRecordedPing{0};
std::atomic<U32> g_u32MSSState{0};
// Bit s stands for sonar source s, so a mask of 5 selects sources 0 and 2;
// T_N_PING_bHandleTransducerChange ignores every peer while it is 0.
std::atomic<U32> g_u32NetworkPingMask{0};
std::atomic<U32> g_au32SonarSourceMAC[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
PING_DESCRIPTOR PingDescriptor[PING_POOL_DESCRIPTORS];

namespace {

constexpr U32 ALL_ONES = 0xFFFFFFFFu;
// T_N_PING_vInit subtracts this from the task's priority number, so a task at 20 goes on at 15.
constexpr S32 PRIORITY_RAISE = 5;
constexpr U32 HISTORY_POLL_MS = 5;
constexpr U32 SWEEP_VIEW_PAUSE_MS = 125;
// Rates 1 to 10 are limits in pings per second; 0, and 11 or more, cause no delay in
// vRecordPingRateDelay.
constexpr U32 PING_RATE_AUTO = 11;

// The queue holds pointers, not descriptors, so taking or returning a descriptor moves one pointer
// and leaves the sample buffers in place.
PING_DESCRIPTOR *QueueOfAvailableDescriptorPointers[PING_POOL_DESCRIPTORS];
// The closing 0 ends the list, as L_SEMA_WaitMultiple is given no count.
const SEMA SemaListMessageOrQueueNotEmpty[3] = {SEMA_MBOX_PING, SEMA_PING_QNE, 0};

U32 s_u32RuntimeNow(void) { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }
void s_vRuntimeSleep(U32 ms) { L_CLOCK_Sleep(static_cast<S32>(ms)); }
// These two pointers are never null: the setters put the runtime functions back when they are
// handed nullptr, so callers need no check.
U32 (*s_pfnNow)(void) = s_u32RuntimeNow;
void (*s_pfnSleep)(U32) = s_vRuntimeSleep;

[[noreturn]] void s_vFatal(const char *pcText, int line) {
  ERROR_error(__FILE__, static_cast<U32>(line), pcText);
  U_RESET_vReset();
}

// Passes nullptr for the validity flag, so a value is taken even when it is marked invalid;
// T_N_PING_bFetchValid is the stricter form.
bool s_bFetchU32(FOURCHARID id, U32 *p) { return H_DATABASE_bFetchU32(id, p, nullptr, nullptr) != FALSE; }

// 'SFEF': an Ethernet link was found at start.
bool s_bNetworkMode(void) {
  BOOLEAN b = FALSE, valid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("SFEF"), &b, &valid, nullptr) && valid && b;
}

// 'ITXD' when it holds a detection (absent and all ones count as 0).
U32 s_u32Detected(void) {
  U32 d = 0;
  return s_bFetchU32(FCID("ITXD"), &d) && d != ALL_ONES ? d : 0;
}

// The sonar clients whose states 'ISEN' follows.
constexpr U16 s_au16JudgedSources[3] = {SONAR_SOURCE_2D, SONAR_SOURCE_FV, SONAR_SOURCE_360};

// TRUE when 'ISEN' was judged on the clients' states now.
bool s_bClientsJudged(void) {
  // Index i pairs aeJudgedClients with s_au16JudgedSources here and in
  // T_N_PING_vSetSonarViewEnable, so both loops must keep the same order. One differing state is
  // enough for a new judgement.
  for (size_t i = 0; i < 3; ++i)
    if (g_sPing.aeJudgedClients[i] != U_PING_eGetNetworkClientState(s_au16JudgedSources[i])) return false;
  return true;
}

void s_vWriteZeroDepths(void) {
  for (FOURCHARID id : {FCID("IDE2"), FCID("IDE8")})
    H_DATABASE_bUpdateEverythingFloat(id, 0.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
}

// The flag and the device layer must change together: programmes are built from the flag, and
// s_bProgrammeStale compares it to notice that a new programme is needed.
void s_vSetSimulation(BOOLEAN bSimulate) {
  g_sPing.bSimulateCoprocessor = bSimulate;
  H_COPROC_vSimulate(bSimulate);
}

// The run command: the transceiver opened and one echo block read and dropped
// before the first programme.
void s_vRunSystem(void) {
  U32 state = 0;
  if (s_bFetchU32(CCST, &state)) {
    L_MUTEX_HOLD hold(RES_SONAR_SHARE);
    // The new state has to be set before bShouldSystemPing is called, since that function reads it
    // back through U_PING_eGetSystemState.
    vUpdateSystemState(static_cast<SYSTEM_STATE>(state));
    g_sPing.bSystemPinging = bShouldSystemPing();
    g_sPing.bBurnInMode = state == STATE_BURN_IN ? TRUE : FALSE;
  }
  if (g_sPing.bSystemPinging) {
    H_COPROC_vInitialize();
    // The transfer block may still be null after the initialisation, and then neither the clearing
    // nor the first read is tried.
    if (gpu8NonCachedDataBlock != nullptr) {
      std::memset(gpu8NonCachedDataBlock, 0, MULTI_TX_SIZE);
      H_COPROC_u32Transfer(gpu8NonCachedDataBlock, COPROC_BLOCK_SIZE, RECEIVE_FROM_COPROC);
    }
  }
  H_DATABASE_bRegisterForDataWithConditions(CCST, M_PING, TRUE, FALSE, FALSE);
  U32 mode = PLAYBACK_MODE_STOP;
  if (s_bFetchU32(CPSP, &mode)) g_u32PlaybackMode = mode;
  H_DATABASE_bRegisterForDataWithConditions(CPSP, M_PING, TRUE, FALSE, FALSE);
  BOOLEAN recording = FALSE;
  if (H_DATABASE_bFetchBoolean(CSRE, &recording, nullptr, nullptr)) g_sPing.bRecordingActive = recording;
  H_DATABASE_bRegisterForDataWithConditions(CSRE, M_PING, TRUE, FALSE, FALSE);
}

void s_vUnregisterAll(void) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  T_N_PING_bUnregisterForAllNetworkData();
}

void s_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      // Registrations go before the clients, each step under its own hold of the mutex, which is
      // released at the end of its scope.
      s_vUnregisterAll();
      {
        L_MUTEX_HOLD hold(RES_SONAR_SHARE);
        T_N_PING_bRemoveAllClients();
      }
      // Set last. Messages still waiting in the same drain are handled, but new data is ignored
      // from here on, and T_N_PING_vMain makes no more pings.
      g_sPing.bShutDown = TRUE;
      break;
    case CMD_ID_NEW_DATA:
      if (!g_sPing.bShutDown) {
        const auto *m = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
        T_N_PING_bControlChangeSend(m->FourCharId, m->dbValue.u32Val, 0, nullptr);
        vHandleNewData(m);
      }
      break;
    case CMD_ID_RESET_POS:
      s_vUnregisterAll();
      // Without a ready address the clients are dropped and three database items go to 0. With one
      // the client lists stay, and only the registrations are renewed.
      if (!T_ETHERNET_bIsAddressReady()) {
        {
          L_MUTEX_HOLD hold(RES_SONAR_SHARE);
          T_N_PING_bRemoveAllClients();
        }
        for (FOURCHARID id : {ENPM, FCID("ECPM"), FCID("YST4")}) H_DATABASE_bUpdateValueU32(id, 0, P_NORMAL);
      }
      vRegisterDatabaseItems(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM:
      s_vRunSystem();
      break;
    case CMD_ID_GMSG_RECEIVE:
      U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
      break;
    case CMD_ID_GMSG_DISCONNECT:
    case CMD_ID_CLIENT_MONITOR_TIMEOUT:
      // Both commands end a client's connection, hence the FALSE below; the loss of a server
      // passes TRUE to the same handler.
      g_sPing.LostClient = TRUE;
      log_me("T_N_PING: a peer connection was lost (command %u)", static_cast<unsigned>(pMsg->Cmd));
      T_N_PING_bHandlePeerDisconnect(pMsg, FALSE);
      break;
    case CMD_ID_NETWORK_REGISTER_4DATA:
      T_NET_PING_RECEIVE_bHandleServerConnection(reinterpret_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(pMsg));
      break;
    case CMD_ID_SERVER_MONITOR_TIMEOUT:
      T_N_PING_bHandlePeerDisconnect(pMsg, TRUE);
      break;
    default:
      break;
  }
}

// Side-imaging transducers (2, 5, 9, 10): the side-scan ping unless the 360
// head is the imaging source.
void s_vPingSideImaging(U32 state) {
  // A simulation, or a network client that wants imaging, gets the side-scan ping whatever view is
  // shown here, so this test comes before the local ones.
  if (T_N_PING_bSimulationState(state) || (g_sPing.u32ClientPingMask & (SONAR_ELEMENT_FV | SONAR_ELEMENT_PV)) != 0) {
    vPerformSideScanPing();
    return;
  }
  // Stays 0 when the item is absent.
  U32 yst3 = 0;
  s_bFetchU32(FCID("YST3"), &yst3);
  const bool bOwnSideImages = yst3 != TRANSDUCER_ROTATING_360 || T_N_HISTORY_bGetNon360FVOrQuadViewLastVisited();
  const U32 sweep = g_sPing.u32SweepMode;
  if (g_u32MSSState == 2 && (sweep == 3 || sweep == 1)) {
    if (T_N_HISTORY_bIsSweepingView(U_VIEW_eCurrentView())) {
      // The pause comes on top of the ping itself, so a sweeping view gets fewer than 1000 / 125 =
      // 8 pings a second.
      T_N_PING_vSleepMs(SWEEP_VIEW_PAUSE_MS);
      vPerformAltDownPing();
    } else if (bOwnSideImages) {
      vPerformSideScanPing();
    } else {
      vPerformAltDownPing();
    }
    // This flag makes the side-scan programme stale at the end of its pass. It stays set until
    // vPerformSideScanPing has sent a new programme; vPerformAltDownPing neither tests nor clears
    // it.
    g_sPing.bSwitchToLocalPing = TRUE;
  } else if (bOwnSideImages) {
    vPerformSideScanPing();
  } else {
    vPerformAltDownPing();
  }
}

// 2-D only transducers (1, 4, 11).
void s_vPing2D(U32 state) {
  const U32 sweep = g_sPing.u32SweepMode;
  if (!T_N_PING_bSimulationState(state) && g_u32MSSState == 2 && (sweep == 3 || sweep == 1)) {
    if (T_N_HISTORY_bIsSweepingView(U_VIEW_eCurrentView())) T_N_PING_vSleepMs(SWEEP_VIEW_PAUSE_MS);
    g_sPing.bSwitchToLocalPing = TRUE;
  }
  vPerformAltDownPing();
}

}  // namespace

// ---- Shared by the task's parts -----------------------------------------------------------

bool T_N_PING_bSimulationState(U32 u32State) { return u32State == STATE_SIMULATION || u32State == STATE_POINT_OF_SALE; }

// The value counts only when the item was found and is marked valid; on false the caller must not
// rely on *pu32Value.
bool T_N_PING_bFetchValid(FOURCHARID id, U32 *pu32Value) {
  BOOLEAN valid = FALSE;
  return H_DATABASE_bFetchU32(id, pu32Value, &valid, nullptr) && valid;
}

// u32Source indexes ids directly and must be 0 to 3; source 2, for example, writes 'YST3'.
void T_N_PING_vWriteYst(U32 u32Source, U32 u32Transducer) {
  static const FOURCHARID ids[4] = {FCID("YST1"), FCID("YST2"), FCID("YST3"), FCID("YST4")};
  H_DATABASE_bUpdateEverythingU32(ids[u32Source], u32Transducer, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// ---- Time --------------------------------------------------------------------------------

U32 T_N_PING_u32NowMs(void) { return s_pfnNow(); }
void T_N_PING_vSleepMs(U32 u32Ms) { s_pfnSleep(u32Ms); }
void T_N_PING_vSetClock(U32 (*pfnNowMs)(void)) { s_pfnNow = pfnNowMs != nullptr ? pfnNowMs : s_u32RuntimeNow; }
void T_N_PING_vSetSleep(void (*pfnSleepMs)(U32)) { s_pfnSleep = pfnSleepMs != nullptr ? pfnSleepMs : s_vRuntimeSleep; }

// ---- The pool -----------------------------------------------------------------------------

void vInitialisePingDescriptorQueue(void) {
  // The queue is defined empty, with entries the size of one pointer, and is filled by the loop
  // below.
  if (L_QUEUE_Define(Q_PING, sizeof(PING_DESCRIPTOR *), PING_POOL_DESCRIPTORS, QueueOfAvailableDescriptorPointers, 0) !=
      0) {
    s_vFatal("Couldn't define queue", __LINE__);
  }
  // The semaphore is attached before the first put, so that the queue's change from empty to not
  // empty signals it and starts the pinging.
  L_QUEUE_DefineSema(Q_PING, SEMA_PING_QNE, QNE);
  U8 *block = nullptr;
  for (U32 i = 0; i < PING_POOL_DESCRIPTORS; ++i) {
    // One allocation serves PING_DESCRIPTORS_PER_BLOCK descriptors; descriptor i takes the slot
    // given by the remainder of i, one stride apart.
    if (i % PING_DESCRIPTORS_PER_BLOCK == 0) block = static_cast<U8 *>(H_MEMORY_pvMalloc(PING_BLOCK_BYTES));
    PING_DESCRIPTOR *p = &PingDescriptor[i];
    p->pu8RawSonarData = block + (i % PING_DESCRIPTORS_PER_BLOCK) * PING_DESCRIPTOR_STRIDE;
    // The corrected samples begin right behind the raw ones, so a raw echo must not exceed
    // SONAR_MAX_SAMPLES; T_N_PING_vExtractChannel keeps to that limit.
    p->pu8GainCorrectedData = p->pu8RawSonarData + SONAR_MAX_SAMPLES;
    p->u16MilliSecondsBetweenPings = 0;
    p->u16MilliSecondsBeforeNextPing = 0;
    if (L_QUEUE_Put(Q_PING, &p) != 0) s_vFatal("Queue initialization failure", __LINE__);
  }
}

// ---- The task -------------------------------------------------------------------------------

void T_N_PING_vInit(void) {
  vRegisterDatabaseItems(FALSE);
  T_N_PING_vClearClientLists();
  vRegisterFcidsOfInterest();
  H_DATABASE_bUpdateValueBoolean(FCID("ISEN"), (s_u32Detected() == 1 && g_sPing.bSonarEnabled) ? TRUE : FALSE,
                                 P_NORMAL);
  vInitialisePingDescriptorQueue();
  L_TASK_SetPriority(0, L_TASK_GetPriority(0) - PRIORITY_RAISE);
  while (!H_DATABASE_bFetch(FCID("TSMG"), nullptr, nullptr, nullptr)) T_N_PING_vSleepMs(HISTORY_POLL_MS);
  // Reached only once 'TSMG' exists in the database. The wait for it polls every 5 ms and has no
  // time limit.
  g_sPing.pSonarTriggerTimer = L_TIMER_Allocate();
  if (g_sPing.pSonarTriggerTimer == nullptr) s_vFatal("No timers available", __LINE__);
  L_TIMER_Start(g_sPing.pSonarTriggerTimer, 500, 0, SEMA_TRIGGER_SONAR);
}

// Transmitting needs three things at once: no simulation state, a network destination or a source
// in the local state, and an enabled sonar. With source 0 local and the sonar on, bSimulate
// becomes FALSE; with the sonar switched off it stays TRUE and the ping data is marked for
// zeroing.
void T_N_PING_vBeforeWait(void) {
  // Tried before every wait until the address is ready, then done once.
  if (!g_sPing.bNetworkSetUp && T_ETHERNET_bIsAddressReady()) {
    T_N_PING_SetupNetworkInterface();
    g_sPing.bNetworkSetUp = TRUE;
  }
  U32 state = 0;
  // Starts TRUE, so only the branch that finds a user for the transceiver can turn transmission
  // on.
  BOOLEAN bSimulate = TRUE;
  {
    L_MUTEX_HOLD hold(RES_SONAR_SHARE);
    state = U_PING_eGetSystemState();
    bool bLocalInUse = T_N_PING_bHaveNetworkDestinations() != FALSE;
    for (U16 s = 0; s < 3; ++s)
      bLocalInUse = bLocalInUse || U_PING_eGetNetworkClientState(s) == NETWORK_CLIENT_STATE_LOCAL;
    // Another task may have switched a sonar source (to this unit's own
    // transducer, or to another unit's) after 'ISEN' was judged: judged again,
    // whichever came first. A simulation shows the sonar in any case (below).
    if (!T_N_PING_bSimulationState(state) && !s_bClientsJudged()) T_N_PING_vSetSonarViewEnable();
    if (T_N_PING_bSimulationState(state)) {
      g_sPing.bZeroAllPingDataBeforeSending = FALSE;
    } else if (bLocalInUse && g_sPing.bSonarEnabled) {
      g_sPing.bZeroAllPingDataBeforeSending = FALSE;
      bSimulate = FALSE;
    } else {
      // Nobody uses this unit's transceiver: it only listens and its echoes are cleared.
      g_sPing.bZeroAllPingDataBeforeSending = TRUE;
    }
  }
  // Applied after the mutex is released; bSimulate and state are local copies, so a change by
  // another task cannot split the decision.
  s_vSetSimulation(bSimulate);
  if (T_N_PING_bSimulationState(state)) {
    L_MUTEX_HOLD hold(RES_SONAR_SHARE);
    // Overrides whatever T_N_PING_vSetSonarViewEnable wrote when the simulation state was entered.
    H_DATABASE_bUpdateValueBoolean(FCID("ISEN"), TRUE, P_NORMAL);
  }
}

void T_N_PING_vHandleMessage(GENERIC_MESSAGE *pMsg) { s_vHandleMessage(pMsg); }

// Takes mail without waiting until none is left. Each message is released right after its handler
// returns, so a handler must neither free it nor keep a pointer to it.
void T_N_PING_vDrainMailbox(void) {
  while (RTXCMSG *p = L_MBOX_Receive(M_PING)) {
    s_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
    H_MEMORY_vDumpMail(p);
  }
  // A wake of the pool's semaphore that made no ping (before the run command,
  // without a transducer) leaves a full pool that never signals again: look
  // at the pool after each drain, so that a change of state pings again.
  if (!g_sPing.bShutDown && L_QUEUE_Inquire(Q_PING) > 0) L_SEMA_Signal(SEMA_PING_QNE);
}

void T_N_PING_vPing(void) {
  const U32 state = U_PING_eGetSystemState();
  // The run state, a wanted source and the sonar switch are all needed; otherwise a null ping
  // takes a descriptor and returns it, which keeps the pool cycling.
  if (!g_sPing.bSystemPinging || (g_sPing.u32ClientPingMask | g_sPing.u32LocalPingMask) == 0 ||
      !g_sPing.bSonarEnabled) {
    vPerformNullPing();
    return;
  }
  const bool bDetected = T_STARTUP_bIsSonarTransducerDetected() != FALSE;
  // Playback in mode PLAYBACK_MODE_BEGIN can pass the test above, yet it is neither a normal run
  // nor a simulation, so it ends in a null ping.
  const bool bAllowed = (bDetected && state == STATE_NORMAL_RUN) || T_N_PING_bSimulationState(state);
  if (!bAllowed) {
    // No descriptor is taken in this case; the pool stays full until T_N_PING_vDrainMailbox
    // signals it again.
    if (state == STATE_STARTUP && !bDetected) {
      log_me("DO NOT Call vPerformNullPing, DMA channel not ready\n");
    } else {
      vPerformNullPing();
    }
    return;
  }
  // The state may reach the task before the run command that opens the
  // transceiver: a ping never goes to a transfer block that does not exist.
  if (gpu8NonCachedDataBlock == nullptr) H_COPROC_vInitialize();
  const U32 t = g_sPing.db_TransducerSelect.u32Val;
  switch (t) {
    case 2:
    case 5:
    case 9:
    case 10:
      s_vPingSideImaging(state);
      break;
    case 1:
    case 4:
    case 11:
      s_vPing2D(state);
      break;
    case TRANSDUCER_ROTATING_360:
      if (T_N_PING_bSimulationState(state)) vPerformSideScanPing();
      break;
    default:  // no transducer, one without a ping of its own, or an id beyond the table
      vPerformNullPing();
      break;
  }
  // Reached after every transducer case, but not after the early returns above, which leave the
  // time stamp of the last ping unchanged.
  vRecordPingRateDelay();
}

void vRecordPingRateDelay(void) {
  const U32 now = T_N_PING_u32NowMs();
  // Unsigned subtraction gives the right interval even when the millisecond counter has wrapped
  // past zero in between.
  const U32 elapsed = now - g_sPing.TimeStampOfLastPing;
  const U32 rate = g_sPing.u32MaxPingsPerSecond;
  // The lower bound also guards the division below. At 4 pings a second the period is 250 ms, so a
  // ping that comes 90 ms after the last one waits 160 ms.
  if (g_sPing.bRecordingActive && rate >= 1 && rate < PING_RATE_AUTO) {
    const U32 period = 1000 / rate;
    if (elapsed < period) T_N_PING_vSleepMs(period - elapsed);
  }
  // Read again after the sleep, so the next interval is measured from the end of this delay.
  g_sPing.TimeStampOfLastPing = T_N_PING_u32NowMs();
}

void T_N_PING_vMain(void) {
  T_N_PING_vInit();
  for (;;) {
    if (g_sPing.bShutDown) {
      // Shut down: messages are still released, pings never made again.
      if (RTXCMSG *p = L_MBOX_ReceiveWait(M_PING)) H_MEMORY_vDumpMail(p);
      continue;
    }
    T_N_PING_vBeforeWait();
    // Returns the semaphore that was signalled, so each turn does one kind of work and
    // T_N_PING_vBeforeWait runs again before the next.
    const S32 sema = L_SEMA_WaitMultiple(SemaListMessageOrQueueNotEmpty);
    if (sema == SEMA_MBOX_PING) {
      T_N_PING_vDrainMailbox();
    } else if (sema == SEMA_PING_QNE) {
      T_N_PING_vPing();
    } else {
      s_vFatal("RTXC Fault", __LINE__);
    }
  }
}

// ---- System state -----------------------------------------------------------------------

BOOLEAN bShouldSystemPing(void) {
  const U32 state = U_PING_eGetSystemState();
  if (state == STATE_PLAYBACK) {
    // Read once into a local, so that all three comparisons see the same mode.
    const U32 mode = g_u32PlaybackMode;
    return (mode == PLAYBACK_MODE_BEGIN || mode == PLAYBACK_MODE_END || mode == PLAYBACK_MODE_END_FILL) ? TRUE : FALSE;
  }
  if (T_N_PING_bSimulationState(state)) return TRUE;
  if (state == 0) return FALSE;
  // A unit on the network without its own transducer does not ping; without a network the missing
  // transducer is left to T_N_PING_vPing.
  if (s_bNetworkMode() && !T_STARTUP_bIsSonarTransducerDetected()) return FALSE;
  return state != STATE_PC_CONNECT ? TRUE : FALSE;
}

// Undoes playback first, then sets up the new state, and stores the state last. An unchanged state
// returns at once, so none of these steps is repeated.
void vUpdateSystemState(SYSTEM_STATE eNewSystemState) {
  const U32 current = U_PING_eGetSystemState();
  if (eNewSystemState == current) return;
  if (current == STATE_PLAYBACK) {
    T_MMC_bOpenPlaybackFile(FALSE, nullptr);
    if (eNewSystemState == STATE_NORMAL_RUN) T_MMC_vCleanupDatabaseAfterPlayback();
    U32 saved = 0;
    if (s_bFetchU32(FCID("SSQS"), &saved)) {
      // The sweep step factor saved before playback.
      H_DATABASE_bUpdateEverythingU32(FCID("SSPS"), saved, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    }
  }
  if (eNewSystemState == STATE_PLAYBACK) {
    s_vSetSimulation(FALSE);
    // Must come before T_N_PING_vSetSonarViewEnable, which reads the playback flag and sets 'ISEN'
    // to TRUE because of it. The other two branches clear the flag first for the same reason.
    U_PING_vSetPlayback(TRUE);
    g_bNeedSeekPing = FALSE;
    g_sPing.bReverseScroll = FALSE;
    T_N_PING_vSetSonarViewEnable();
    g_u32TimeOfNextRecordedPing = 0;
    s_vWriteZeroDepths();
    vUpdateReadBeamPinging(0, TRUE, FALSE);
  } else if (T_N_PING_bSimulationState(eNewSystemState)) {
    s_vSetSimulation(TRUE);
    U_PING_vSetPlayback(FALSE);
    g_bNeedSeekPing = FALSE;
    g_sPing.bReverseScroll = FALSE;
    T_N_PING_vSetSonarViewEnable();
    s_vWriteZeroDepths();
  } else {
    s_vSetSimulation(FALSE);
    U_PING_vSetPlayback(FALSE);
    g_bNeedSeekPing = FALSE;
    g_sPing.bReverseScroll = FALSE;
    T_N_PING_vSetSonarViewEnable();
    T_N_HISTORY_vEnableShortTransmit(TRUE);
  }
  // Until this line U_PING_eGetSystemState still gives the old state, so callers may ask
  // bShouldSystemPing only after this function returns.
  U_PING_vSetSystemState(eNewSystemState);
}

void T_N_PING_vSetSonarViewEnable(void) {
  const bool bNetwork = s_bNetworkMode();
  const U32 detected = s_u32Detected();
  // Records the states this judgement rests on; s_bClientsJudged compares them later to find out
  // whether it still holds.
  for (size_t i = 0; i < 3; ++i) g_sPing.aeJudgedClients[i] = U_PING_eGetNetworkClientState(s_au16JudgedSources[i]);
  // The current flag is the starting value, so it survives when 'SSEN' cannot be fetched.
  BOOLEAN sonarOn = g_sPing.bSonarEnabled;
  H_DATABASE_bFetchBoolean(SSEN, &sonarOn, nullptr, nullptr);
  g_sPing.bSonarEnabled = sonarOn;
  BOOLEAN bEnable = FALSE;
  // The first match wins. Playback enables the view in any case, a connected network source does
  // so even with the local sonar off, and only the last case needs a detected transducer and the
  // sonar switched on.
  if (U_PING_bGetPlayback()) {
    bEnable = TRUE;
  } else if (bNetwork && (U_PING_eGetNetworkClientState(SONAR_SOURCE_2D) == NETWORK_CLIENT_STATE_CONNECTED ||
                          U_PING_eGetNetworkClientState(SONAR_SOURCE_FV) == NETWORK_CLIENT_STATE_CONNECTED ||
                          U_PING_eGetNetworkClientState(SONAR_SOURCE_360) == NETWORK_CLIENT_STATE_CONNECTED)) {
    bEnable = TRUE;
  } else if (detected != 0 && sonarOn) {
    // A local 360 source alone does not enable the view.
    bEnable = (U_PING_eGetNetworkClientState(SONAR_SOURCE_2D) == NETWORK_CLIENT_STATE_LOCAL ||
               U_PING_eGetNetworkClientState(SONAR_SOURCE_FV) == NETWORK_CLIENT_STATE_LOCAL)
                  ? TRUE
                  : FALSE;
  }
  H_DATABASE_bUpdateValueBoolean(FCID("ISEN"), bEnable, P_NORMAL);
}

// ---- Peers ---------------------------------------------------------------------------------

BOOLEAN T_N_PING_bHandleTransducerChange(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *body = static_cast<const sonarTransducerChangeType *>(pMsgInfo->pStructMsg);
  const U32 sender = pMsgInfo->pMsgHeader->SrcAddress.uAddr.Socket.u32Address;
  log_me("T_N_PING_bHandleTransducerChange: transducer %u (beams %08X) from %08X", body->u32TransducerId,
         body->u32SupportedBeams, sender);
  if (body->u32TransducerId >= TRANSDUCER_IDS) {
    // An id this unit does not know would name another transducer if cut to a byte.
    log_me("T_N_PING_bHandleTransducerChange: transducer %u is unknown, the change is ignored", body->u32TransducerId);
    return TRUE;
  }
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  const U32 networkMask = g_u32NetworkPingMask;
  // Without network sources, or with a sender address of 0, no source could be matched to the
  // sender.
  if (networkMask == 0 || sender == 0) return TRUE;
  // The loop goes on after a match, because one peer can serve several sources. With a mask of 5,
  // sources 0 and 2 are compared with the sender and both may be updated.
  for (U16 s = 0; s < 4; ++s) {
    if ((networkMask & (1u << s)) == 0) continue;
    GMSG_ADDRESS server;
    U_PING_vGetServerAddress(&server, s);
    if (server.uAddr.Socket.u32Address != sender) continue;
    // Only a source still registering becomes connected; the transducer id is written for any
    // matching source.
    if (U_PING_eGetNetworkClientState(s) == NETWORK_CLIENT_STATE_REGISTER) {
      log_me("T_N_PING_bHandleTransducerChange: source %u connected", static_cast<unsigned>(s));
      T_N_PING_vSetConnected(static_cast<NET_SOURCE_TYPE>(s));
    }
    T_N_PING_vWriteYst(s, body->u32TransducerId);
  }
  return TRUE;
}

void T_N_PING_vRetract(void) {
  g_sPing.bDeploy = FALSE;
  g_sPing.bSystemPinging = bShouldSystemPing();
  DD_PPI_MOTOR_vGoToHome();
  H_PPI_MOTOR_vInitialize();
  // The two database items below are written only for a bow-mounted head.
  if (g_sPing.bPodIsBowMounted) {
    H_DATABASE_bUpdateValueU32(FCID("YMSS"), 1, P_NORMAL);
    log_me("T_N_PING_vRetract: the bow-mounted head is retracted");
    H_DATABASE_bUpdateValueBoolean(FCID("YMRR"), FALSE, P_NORMAL);
    log_me("T_N_PING_vRetract: its retract request is cleared");
  }
}

// Also puts the runtime clock and sleep functions back, so a replacement must be set again after
// each reset.
void T_N_PING_vResetState(void) {
  g_sPing = PING_TASK_STATE{};
  g_u32PlaybackMode = PLAYBACK_MODE_STOP;
  g_bNeedSeekPing = FALSE;
  g_u32TimeOfNextRecordedPing = 0;
  g_u32MSSState = 0;
  g_u32NetworkPingMask = 0;
  for (auto &m : g_au32SonarSourceMAC) m = 0xFFFFFF;
  s_pfnNow = s_u32RuntimeNow;
  s_pfnSleep = s_vRuntimeSleep;
  T_N_PING_vResetShareState();
}
