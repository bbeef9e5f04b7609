// The ping data director, through which every ping (live or played back)
// passes on its way to the network clients and to the processing task, and
// the recorded-ping reader (task 60), which plays back pings recorded on the
// storage card and keeps 'CSBP', the beams that the recording holds.
#include <algorithm>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_utils.h"
#include "card/t_mmc_record.h"
#include "fcid.h"
#include "history/t_n_history.h"
#include "mbox_id.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "t_n_ping_private.h"
#include "view/t_view.h"

namespace {

// Decides where each ping goes and, during playback, supplies the pings. The reader takes one free
// descriptor per pass, has it filled from the card, updates the beam mask, waits out the ping's
// delay and hands it to the director. The director offers live pings to the network first, then
// either puts the descriptors back or passes them on in a message to a processing mailbox.
// Ownership goes with the call: afterwards the caller must not touch a descriptor. The beam
// countdowns in g_sPing and the due time of the next ping carry over from pass to pass.
constexpr U32 IDLE_SLEEP_MS = 500;
// A beam outlives its last ping by this many reads: pinging at read 1 and then silent, it is still
// in the mask at reads 2 to 13 and drops out at read 14.
constexpr U32 BEAM_PRESENT_READS = 12;
constexpr U32 ENDED_DELAY_MS = 300;

[[noreturn]] void s_vFatal(const char *pcText, int line) {
  ERROR_error(__FILE__, static_cast<U32>(line), pcText);
  U_RESET_vReset();
}

// Puts a dropped ping back without waiting: the queue holds all 21, so a full
// one means a descriptor was returned twice.
void s_vDropNow(PING_DESCRIPTOR *p, const char *pcText) {
  if (L_QUEUE_Put(Q_PING, &p) != 0) s_vFatal(pcText, __LINE__);
}

bool s_bAnyClientConnected(void) {
  for (U16 s = 0; s < 4; ++s)
    if (U_PING_eGetNetworkClientState(s) == NETWORK_CLIENT_STATE_CONNECTED) return true;
  return false;
}

NET_SOURCE_TYPE s_eSourceOf(BEAM beam) {
  return (beam == BEAM_IMAGING_1 || beam == BEAM_IMAGING_2) ? SONAR_SOURCE_FV : SONAR_SOURCE_2D;
}

// The reader starts each read from a clean record.
void s_vResetDescriptor(PING_DESCRIPTOR *p) {
  p->Beam = BEAM_NONE;
  p->u8AdcChannel = 0;
  p->u8TransmitCycles = 0;
  p->u8TransmitPower = 0;
  p->u32NumberOfSamples = 0;
  p->bSimulated = FALSE;
  p->u32SamplePeriodMicroSeconds = 0;
  p->u16MilliSecondsBetweenPings = 0;
  p->u16MilliSecondsBeforeNextPing = 0;
  p->Location.bPositionValid = FALSE;
  p->fDepthMetres = 0.0f;
  p->fDepthOffsetFeet = 0.0f;
  p->u8NoiseLevel = 0;
  p->u8PeakNoiseLevel = 0;
  p->u8Transducer = 0;
  p->u32TransmitFrequencyHertz = 0;
  p->u32TimeStampMilliSeconds = 0;
  p->u8BandwidthControl = 0;
  p->u32PingIndex = 0;
  p->bReversePing = FALSE;
  p->u32PPIPositionInfo = 0;
  p->SimulatedFishList.u8NumberOfTargets = 0;
  p->SimulatedFishList.bSimulatedFishList = TRUE;
}

}  // namespace

// pReturn1 must not be null, as it is read on every path; the other two matter for 3D pings. The
// tests run from general to special, so blank and 3D pings leave before the checks on beams that a
// peer supplies.
void X_pingDataDirector(NET_SOURCE_TYPE eNetSourceType, BOOLEAN isRecordPlayback, networkSonarProcessType processType,
                        int blankPing, PING_DESCRIPTOR *pReturn1, PING_DESCRIPTOR *pReturn2,
                        PING_DESCRIPTOR *pReturn3) {
  PING_DESCRIPTOR *const all[3] = {pReturn1, pReturn2, pReturn3};
  if (pReturn1->Beam == BEAM_NONE) pReturn1->u32TransmitFrequencyHertz = 200000;
  if (!isRecordPlayback) {
    pReturn1->bIsLocal = FALSE;
    if (g_sPing.bZeroAllPingDataBeforeSending) {
      // The unit only listens and has no use of its own for the echo.
      for (PING_DESCRIPTOR *p : all)
        if (p != nullptr) std::memset(p->pu8RawSonarData, 0, std::min(p->u32NumberOfSamples, SONAR_MAX_SAMPLES));
    }
    // This has to come before every path below that gives the descriptors away. It also means that
    // peers still get live pings while this unit shows a recording and drops them locally.
    T_N_PING_bSendToNetworkDestinations(processType, blankPing, pReturn1, pReturn2, pReturn3, eNetSourceType);
  }
  const U32 state = U_PING_eGetSystemState();
  const bool bPlaybackShowsRecording = state == STATE_PLAYBACK && !isRecordPlayback;
  // The bound on the source is tested before the source is used as a client number.
  const bool bShownFromPeer =
      state != STATE_PLAYBACK && eNetSourceType <= SONAR_SOURCE_360 &&
      U_PING_eGetNetworkClientState(static_cast<U16>(eNetSourceType)) == NETWORK_CLIENT_STATE_CONNECTED &&
      g_u32MSSState == 0;
  if (bPlaybackShowsRecording || bShownFromPeer) {
    if (processType == NETWORK_SONAR_PROCESS_3D) {
      s_vDropNow(pReturn1, "Couldn't return descriptor 1 to queue");
      s_vDropNow(pReturn2, "Couldn't return descriptor 2 to queue");
      s_vDropNow(pReturn3, "Couldn't return descriptor 3 to queue");
    } else {
      s_vDropNow(pReturn1, "Couldn't return descriptor to queue");
    }
    return;
  }
  if (processType == NETWORK_SONAR_PROCESS_BLANK) {
    auto *m = static_cast<MSG_BLANK_SCROLL_PING *>(H_MEMORY_pvMalloc(sizeof(MSG_BLANK_SCROLL_PING)));
    std::memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_BLANK_SCROLL_PING;
    // The beam is copied before the descriptor goes back, since another task may take and refill
    // it at once. The processing task gets no descriptor for a blank scroll.
    m->Beam = pReturn1->Beam;
    pReturn1->bIsLocal = TRUE;
    T_N_PING_vReturnDescriptor(pReturn1);
    L_MBOX_Send(M_PROCESS, &m->Header.msghdr, NORMAL_PRIORITY, 0);
    return;
  }
  if (processType == NETWORK_SONAR_PROCESS_3D) {
    auto *m = static_cast<TRIPLE_PING_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(TRIPLE_PING_MESSAGE)));
    std::memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_SONAR_PROCESS_TRIPLE_PING;
    for (int i = 0; i < 3; ++i) {
      m->apReturnDescriptor[i] = all[i];
      if (all[i] != nullptr) all[i]->bIsLocal = TRUE;
    }
    m->bBlankPing = blankPing != 0 ? TRUE : FALSE;
    L_MBOX_Send(M_3D_PROCESS, &m->Header.msghdr, NORMAL_PRIORITY, 0);
    return;
  }
  const BEAM beam = pReturn1->Beam;
  const U32 network = g_u32NetworkPingMask;
  // In simulation, point of sale and playback the imaging beams skip this filter. Otherwise a ping
  // is dropped when a peer supplies side view, when a sweeping view is up in sweep state 2, or
  // when a peer supplies the 360 data for a rotating transducer.
  const bool bOwnStates = state != STATE_SIMULATION && state != STATE_POINT_OF_SALE && state != STATE_PLAYBACK;
  if (bOwnStates && (beam == BEAM_IMAGING_1 || beam == BEAM_IMAGING_2)) {
    U32 yst3 = 0;
    H_DATABASE_bFetchU32(FCID("YST3"), &yst3, nullptr, nullptr);
    const bool bSideFromPeer = (network & SONAR_ELEMENT_FV) != 0;
    const bool bSweeping = g_u32MSSState == 2 && T_N_HISTORY_bIsSweepingView(U_VIEW_eCurrentView());
    const bool bHeadFromPeer = yst3 == TRANSDUCER_ROTATING_360 && (network & SONAR_ELEMENT_360) != 0;
    if (bSideFromPeer || bSweeping || bHeadFromPeer) {
      T_N_PING_vReturnDescriptor(pReturn1);
      return;
    }
  }
  if (state != STATE_PLAYBACK && (beam == BEAM_LOW_FREQUENCY || beam == BEAM_200KHZ) &&
      (network & SONAR_ELEMENT_2D) != 0) {
    T_N_PING_vReturnDescriptor(pReturn1);
    return;
  }
  auto *m = static_cast<PING_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(PING_MESSAGE)));
  std::memset(m, 0, sizeof *m);
  m->Header.Cmd = CMD_ID_SONAR_PROCESS_PING;
  m->pReturnDescriptor = pReturn1;
  // Set before the send, because the receiver owns the descriptor from then on.
  pReturn1->bIsLocal = TRUE;
  L_MBOX_Send(M_PROCESS, &m->Header.msghdr, NORMAL_PRIORITY, 0);
}

void vUpdateReadBeamPinging(BEAM Beam, BOOLEAN bInitialize, BOOLEAN bClearBeam) {
  PING_TASK_STATE &t = g_sPing;
  if (bInitialize) {
    std::memset(t.su8BeamPingCountDown, 0, sizeof t.su8BeamPingCountDown);
    t.su32OldBeamPingingMask = 0;
    H_DATABASE_bUpdateEverythingU32(FCID("CSBP"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    return;
  }
  // Leaves before the countdowns age, so such a read costs no beam any of its time, and the
  // four-entry array is not indexed out of range.
  if (Beam > BEAM_IMAGING_2) return;
  U32 mask = 0;
  for (U32 b = 0; b < 4; ++b) {
    // The bit is set from the count before it is lowered, so a count of 1 still shows the beam
    // this once.
    if (t.su8BeamPingCountDown[b] == 0) continue;
    mask |= 1u << b;
    --t.su8BeamPingCountDown[b];
  }
  if (bClearBeam) {
    mask &= ~(1u << Beam);
    t.su8BeamPingCountDown[Beam] = 0;
  } else {
    mask |= 1u << Beam;
    t.su8BeamPingCountDown[Beam] = BEAM_PRESENT_READS;
  }
  if (mask != t.su32OldBeamPingingMask) {
    H_DATABASE_bUpdateValueU32(FCID("CSBP"), mask, P_NORMAL);
    t.su32OldBeamPingingMask = mask;
  }
}

void T_N_PING_vRecordPlayback(void) {
  if (!U_PING_bGetPlayback()) {
    T_N_PING_vSleepMs(IDLE_SLEEP_MS);
    return;
  }
  // One copy serves the whole pass, so a change of mode by another task takes effect at the next
  // pass.
  const U32 mode = g_u32PlaybackMode;
  if (mode == PLAYBACK_MODE_PAUSED || mode == PLAYBACK_MODE_PAUSED_BEGIN || mode == PLAYBACK_MODE_PAUSED_END) {
    T_N_PING_vSleepMs(IDLE_SLEEP_MS);
    return;
  }
  // While a peer's pings are shown the recording is paced by the clock;
  // otherwise by sleeping between reads.
  const bool bTimePaced = s_bAnyClientConnected();
  if (bTimePaced) {
    const U32 due = g_u32TimeOfNextRecordedPing;
    // The signed difference survives the wrap of the millisecond clock: due at 0x10 with the clock
    // at 0xFFFFFFF0 gives a wait of 32 ms. A due time of 0 means that no ping has been scheduled
    // yet.
    const S32 wait = static_cast<S32>(due - T_N_PING_u32NowMs());
    if (due != 0 && wait > 0) {
      // Asleep until the ping is due (at most the idle sleep, so that a change
      // of mode is seen), never spinning.
      T_N_PING_vSleepMs(std::min(static_cast<U32>(wait), IDLE_SLEEP_MS));
      return;
    }
  }
  PING_DESCRIPTOR *p = T_N_PING_pTakeDescriptor();
  s_vResetDescriptor(p);
  S32 delay = 0;
  // Taking and clearing the request in one step keeps a new request that arrives during the read;
  // an unfinished seek is put back below.
  BOOLEAN seek = g_bNeedSeekPing.exchange(FALSE);
  const U32 r = T_MMC_u32ReadPingFromMMC(p, &delay, static_cast<PLAYBACK_MODE_TYPE>(mode), &seek);
  if (seek) g_bNeedSeekPing = TRUE;  // not done yet
  auto sleepPaced = [&] {
    if (!bTimePaced && delay > 0) T_N_PING_vSleepMs(static_cast<U32>(delay));
  };
  // Each case disposes of the descriptor exactly once, by returning it or by handing it to the
  // director. The pause comes before that, so the ping is shown when it is due.
  switch (r) {
    case T_MMC_PING_NONE:
      sleepPaced();
      T_N_PING_vReturnDescriptor(p);
      break;
    case T_MMC_PING_BLANK:
      vUpdateReadBeamPinging(p->Beam, FALSE, TRUE);
      sleepPaced();
      X_pingDataDirector(s_eSourceOf(p->Beam), TRUE, NETWORK_SONAR_PROCESS_BLANK, 0, p, nullptr, nullptr);
      break;
    case T_MMC_PING_BEAM_ENDED: {
      vUpdateReadBeamPinging(p->Beam, FALSE, TRUE);
      U32 beams = 0;
      H_DATABASE_bFetchU32(FCID("CSBP"), &beams, nullptr, nullptr);
      if (beams == 0) {
        // The last beam has ended: playback pauses at the end.
        H_DATABASE_bUpdateValueU32(CPSP, PLAYBACK_MODE_PAUSED_END, P_NORMAL);
        delay = ENDED_DELAY_MS;
      }
      sleepPaced();
      T_N_PING_vReturnDescriptor(p);
      break;
    }
    default:
      vUpdateReadBeamPinging(p->Beam, FALSE, FALSE);
      sleepPaced();
      X_pingDataDirector(s_eSourceOf(p->Beam), TRUE, NETWORK_SONAR_PROCESS, 0, p, nullptr, nullptr);
      break;
  }
  if (s_bAnyClientConnected()) {
    const U32 due = g_u32TimeOfNextRecordedPing;
    // Counting from the previous due time keeps lateness from adding up: due at 1000 with a delay
    // of 50, the next is due at 1050 even if this read ended at 1020.
    g_u32TimeOfNextRecordedPing = (due == 0 ? T_N_PING_u32NowMs() : due) + static_cast<U32>(std::max<S32>(delay, 0));
  }
}

void T_READ_RECORD_PINGDATA_vMain(void) {
  for (;;) T_N_PING_vRecordPlayback();
}
