// The ping cycles: how deep to ping and to listen, the bandwidths, powers and
// cycles of a programme, when a programme is replaced (only at the end of a
// full pass through its sequences), and how an echo block becomes one ping
// descriptor per receive channel.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_options.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_utils.h"
#include "devices/h_coproc.h"
#include "devices/h_ppi_motor.h"
#include "fcid.h"
#include "history/t_n_history.h"
#include "network/u_ping.h"
#include "s_synthsim.h"
#include "t_n_ping_private.h"

namespace {

// Makes one ping per call: it gathers the settings, takes descriptors from the pool, renews the
// transmit programme if needed, reads one echo block and hands each filled descriptor to
// X_pingDataDirector. s_bRunPass replaces a programme only when a pass is over and a compared
// setting has changed or a null ping came in between. The sequence echoed by the transceiver, not
// the one requested, decides which beam a descriptor holds. Programme and echo share
// gpu8NonCachedDataBlock, so encoding, sending and reading must stay in that order. A descriptor
// that is not handed on must go back to the pool.
constexpr float MIN_DEPTH_METRES = 2.1336f;  // 7 ft
// Limits only the 200 kHz sequence of programmes that also use the low frequency: with a listening
// depth of 500 m it listens to 350 m, while the low frequency keeps the full 500 m.
constexpr float LF_LISTEN_LIMIT_METRES = 350.0f;
// Beyond this ping depth the low frequency joins the programme even when no view, beam or client
// asks for it.
constexpr float LF_DEPTH_METRES = 200.0f;
constexpr U8 IGNORED_ARGUMENT = 236;
constexpr U32 NOTHING_WANTED_PAUSE_MS = 100;
constexpr U32 FAILED_READ_PAUSE_MS = 20;
constexpr U32 FAILED_READ_LOG_EVERY = 100;

// The listening depth varies from ping to ping, so that a second bottom echo
// of an earlier ping does not fall at the same place in every ping.
const float fNewPingDepth[16] = {1.294f, 1.345f, 1.385f, 1.228f, 1.263f, 1.338f, 1.322f, 1.279f,
                                 1.326f, 1.307f, 1.221f, 1.245f, 1.398f, 1.251f, 1.273f, 1.306f};

// The default is also the starting value, so it is the result when the fetch stores nothing.
// Validity is not asked for.
U32 s_u32Fetch(FOURCHARID id, U32 u32Default) {
  U32 v = u32Default;
  H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  return v;
}
float s_fFetch(FOURCHARID id, float fDefault) {
  float f = fDefault;
  H_DATABASE_bFetchFloat(id, &f, nullptr, nullptr);
  return f;
}

U32 s_u32WantedSources(void) { return g_sPing.u32ClientPingMask | g_sPing.u32LocalPingMask; }

// Whether the low-frequency beam is in use.
bool s_bLowFrequencyUsed(void) {
  const BEAM beam = U_PING_beamGetBeamSelected();
  return beam == 0 || beam == 4 || U_PING_layeridGetCurrentView() == SONAR_TWINRAY_VIEW_PRIORITY;
}

// ---- The settings a programme is built from ----

struct PING_SETTINGS {
  // Sets the automatic power and cycles, while the listening depth below sets how many samples are
  // taken.
  float fDepthToPing;
  float fDepthToListen;
  // Gives the imaging sample count; the 2-D sequences do not use it.
  float fRangeToAcquire;
  U32 u32View;
  // The frequencies are in kHz, as in the echoed pulses.
  U32 u32Frequency200;
  U32 u32FrequencyLF;
  U32 u32FrequencyImaging;
  U8 u8Bandwidth200;
  U8 u8BandwidthLF;
  U8 u8BandwidthImaging;
  // True for any network destination, so a programme includes the low frequency as soon as one
  // exists.
  bool bClientUsingLFBeam;
  // Filled and compared only by the side-scan ping; vPerformAltDownPing leaves it 0.
  U32 u32Sources;
};

// Depths of the 2-D source: the clients' when only they want it.
void s_vDepths(PING_SETTINGS &s) {
  // A local wish for the 2-D source wins over a client's. The network depths apply only when the
  // client bit is set and the local one is not.
  const U32 local = g_sPing.u32LocalPingMask, client = g_sPing.u32ClientPingMask;
  if ((local & SONAR_ELEMENT_2D) == 0 && (client & SONAR_ELEMENT_2D) != 0) {
    s.fDepthToListen = g_sPing.fNetworkActualDepthToListen;
    s.fDepthToPing = g_sPing.fNetworkActualDepthToPing;
    // A listening depth of practically 0 means the clients gave none, and both depths become 10 m.
    if (std::fabs(s.fDepthToListen) < 0.05f) s.fDepthToListen = s.fDepthToPing = 10.0f;
  } else {
    // More than a plain read: each call moves on the depth search and the variation of the
    // listening depth.
    s.fDepthToPing = fLocalFindDepthToPing(&s.fDepthToListen);
  }
}

// Jigging: the depths follow the lower range shown (T_N_PING_vModifyPingDepth).
float s_fJiggingDepth(void) {
  // Kept only so that the log line appears when the depth changes. The start value of -1 matches
  // no result, as these are at least 12 m.
  static float s_fLast = -1.0f;
  const float r = T_N_HISTORY_fGetLowerRangeForDisplay();
  // A lower range of 6 m gives 12 m, and one of 18 m gives 20 m.
  const float j = r < 10.0f ? 12.0f : r + 2.0f;
  if (j != s_fLast) log_me("T_N_PING_vModifyPingDepth: jigging, lower range %.1f m, pinging to %.1f m", r, j);
  s_fLast = j;
  return j;
}

// A bandwidth of 0 comes only from a setting whose low byte is 0.
U8 s_u8Bandwidth(BEAM beam, U8 u8WhenZero) {
  const U8 bw = u8FetchBandwidth(beam);
  return bw != 0 ? bw : u8WhenZero;
}

// The 200 kHz and low-frequency beams share one power, while each beam kind has its own cycle
// count.
struct POWER_AND_CYCLES {
  TXPOWER down;
  TXPOWER imaging;
  U8 cycles200;
  U8 cyclesLF;
  U8 cyclesImaging;
};

POWER_AND_CYCLES s_PowerAndCycles(float fDepthToPing) {
  POWER_AND_CYCLES pc{};
  const U32 power = g_sPing.db_u32TransmitPower.u32Val;
  // Burn-in overrides the power setting, and a fixed setting overrides the automatic choice. In
  // automatic mode the depth decides only the power of the down beams; imaging uses TXPOWER_HI.
  if (g_sPing.bBurnInMode) {
    pc.down = pc.imaging = TXPOWER_MED;
  } else if (power != TXPOWER_AUTO) {
    pc.down = pc.imaging = static_cast<TXPOWER>(power);
  } else {
    pc.down = H_XMITPOWER_eSelectTransmitPower(fDepthToPing);
    pc.imaging = TXPOWER_HI;
  }
  const U32 cycles = g_sPing.db_u32TransmitCycles.u32Val;
  const U32 t = g_sPing.db_TransducerSelect.u32Val;
  // A setting other than 0 applies to all three beams; 0 asks for a count by depth.
  if (cycles != 0) {
    pc.cycles200 = pc.cyclesLF = pc.cyclesImaging = static_cast<U8>(cycles);
  } else {
    // At 20 m, beam 1 gets 5 + 5 * 0.3275 = 6.6, cut to 6 cycles, or 11 on transducer 11, which
    // adds 5.
    pc.cycles200 = S_TXCYCLES_u8CalculateTxCycles(BEAM_200KHZ, fDepthToPing, 0.0f, t);
    pc.cyclesLF = S_TXCYCLES_u8CalculateTxCycles(BEAM_LOW_FREQUENCY, fDepthToPing, 0.0f, t);
    pc.cyclesImaging = S_TXCYCLES_u8CalculateTxCycles(BEAM_IMAGING_1, fDepthToPing, 0.0f, t);
  }
  return pc;
}

bool s_bLowFrequencyWanted(const PING_SETTINGS &s) {
  return s_bLowFrequencyUsed() || s.fDepthToPing > LF_DEPTH_METRES || s.bClientUsingLFBeam;
}

// Whether a pass is complete and the programme must be replaced: any value
// it was built from has changed (the side-scan ping also compares the imaging
// values), or a null ping came in between.
bool s_bProgrammeStale(const PING_PROGRAMME_MEMORY &m, const PING_SETTINGS &s, bool bSideScan) {
  // Depth and range count as changed only beyond 0.05 m, so rounding noise does not cause a new
  // programme. A value added here must also be stored by s_vRemember, or the programme would be
  // stale at the end of every pass.
  bool stale = m.CurrentBeamSelected != U_PING_beamGetBeamSelected() ||
               m.ePreviousTxPower != g_sPing.db_u32TransmitPower.u32Val ||
               m.u32PreviousTransmitCycles != g_sPing.db_u32TransmitCycles.u32Val ||
               std::fabs(m.fLastDepthPinged - s.fDepthToPing) > 0.05f || m.u8LastBWControl200KHz != s.u8Bandwidth200 ||
               m.u8LastBWControlLF != s.u8BandwidthLF || m.bPreviousSimulateState != g_sPing.bSimulateCoprocessor ||
               m.u32PreviousView != s.u32View || m.bPreviousBurnInMode != g_sPing.bBurnInMode ||
               std::fabs(m.fPreviousRangeToAcquire - s.fRangeToAcquire) > 0.05f ||
               m.u32PreviousTransmitFrequencyHighkHz != s.u32Frequency200 ||
               m.u32PreviousTransmitFrequencyLowkHz != s.u32FrequencyLF ||
               g_sPing.u32CurrentTransducer != g_sPing.db_TransducerSelect.u32Val ||
               m.bPreviousClientUsingLFBeam != s.bClientUsingLFBeam;
  if (bSideScan) {
    stale = stale || m.u8LastBWControlFV != s.u8BandwidthImaging ||
            m.u32PreviousSideViewFrequency != s.u32FrequencyImaging || m.u32PreviousSonarSources != s.u32Sources ||
            g_sPing.bPingMaskChanged || g_sPing.bSwitchToLocalPing;
  }
  // A null ping may have loaded its own programme into the transceiver, so the real one must be
  // sent again even if no setting has changed.
  return stale || g_sPing.bLastPingWasNullPing;
}

void s_vRemember(PING_PROGRAMME_MEMORY &m, const PING_SETTINGS &s) {
  m.CurrentBeamSelected = U_PING_beamGetBeamSelected();
  m.ePreviousTxPower = g_sPing.db_u32TransmitPower.u32Val;
  m.u32PreviousTransmitCycles = g_sPing.db_u32TransmitCycles.u32Val;
  m.fLastDepthPinged = s.fDepthToPing;
  m.u8LastBWControl200KHz = s.u8Bandwidth200;
  m.u8LastBWControlLF = s.u8BandwidthLF;
  m.u8LastBWControlFV = s.u8BandwidthImaging;
  m.u32PreviousSideViewFrequency = s.u32FrequencyImaging;
  m.bPreviousSimulateState = g_sPing.bSimulateCoprocessor;
  m.u32PreviousView = s.u32View;
  m.bPreviousBurnInMode = g_sPing.bBurnInMode;
  m.fPreviousRangeToAcquire = s.fRangeToAcquire;
  m.u32PreviousTransmitFrequencyHighkHz = s.u32Frequency200;
  m.u32PreviousTransmitFrequencyLowkHz = s.u32FrequencyLF;
  m.bPreviousClientUsingLFBeam = s.bClientUsingLFBeam;
  m.u32PreviousSonarSources = s.u32Sources;
  // Kept in g_sPing and not in m, so both kinds of ping share it.
  g_sPing.u32CurrentTransducer = g_sPing.db_TransducerSelect.u32Val;
}

// Counts down the pass; at its end rebuilds and sends the programme when it is
// stale. build fills the programme; the result says whether one was sent.
template <class BUILD>
bool s_bRunPass(PING_PROGRAMME_MEMORY &m, const PING_SETTINGS &s, bool bSideScan, BUILD build) {
  // With 4 sequences the sending ping sets the count to 3, the next three pings count it down to
  // 0, and the fifth starts a new pass. Changed settings wait until then.
  if (m.s8BeamSequenceCountDown > 0) {
    --m.s8BeamSequenceCountDown;
    return false;
  }
  const bool bStale = s_bProgrammeStale(m, s, bSideScan);
  // Cleared only after the stale test above, which reads it.
  g_sPing.bLastPingWasNullPing = FALSE;
  if (!bStale) {
    m.s8BeamSequenceCountDown = static_cast<S8>(m.s8BeamSequenceSave - 1);
    return false;
  }
  MULTI_TX programme{};
  build(programme);
  // The transfer block must exist here; T_N_PING_vPing opens the transceiver before it calls a
  // ping when the block is null.
  S_COPROC_vEncodeMultiTx(&programme, gpu8NonCachedDataBlock);
  // The count is taken from the encoded block while it still holds the programme, because the next
  // echo read overwrites it.
  m.s8BeamSequenceSave = static_cast<S8>(gpu8NonCachedDataBlock[MULTI_TX_OFS_COUNT]);
  H_COPROC_u32Transfer(gpu8NonCachedDataBlock, MULTI_TX_SIZE, SEND_TO_COPROC);
  // The settings are stored only when a programme was sent, so a skipped rebuild cannot hide a
  // change.
  s_vRemember(m, s);
  m.s8BeamSequenceCountDown = static_cast<S8>(m.s8BeamSequenceSave - 1);
  return true;
}

void s_vPosition(PING_DESCRIPTOR *p) {
  BOOLEAN latValid = FALSE, lonValid = FALSE;
  // Starts from the position already in the descriptor. That value can remain when a fetch fails,
  // so readers must check bPositionValid, which needs both coordinates.
  S32 lat = p->Location.s32LatitudeMM, lon = p->Location.s32LongitudeMM;
  const bool bLat = H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &latValid, nullptr) && latValid;
  const bool bLon = H_DATABASE_bFetchS32(FCID("ILON"), &lon, &lonValid, nullptr) && lonValid;
  p->Location.s32LatitudeMM = lat;
  p->Location.s32LongitudeMM = lon;
  p->Location.bPositionValid = bLat && bLon ? TRUE : FALSE;
}

// One echo block into the transfer block: its result when it holds an echo,
// 0 when the read failed or was short (logged; a brief pause keeps a failing
// device from turning the loop into a spin).
U32 s_u32ReadEcho(void) {
  if (gpu8NonCachedDataBlock == nullptr) {
    T_N_PING_vSleepMs(FAILED_READ_PAUSE_MS);
    return 0;
  }
  const U32 r = H_COPROC_u32Transfer(gpu8NonCachedDataBlock, COPROC_BLOCK_SIZE, RECEIVE_FROM_COPROC);
  if (S_DEMULTIPLEX_bEchoRead(r)) {
    // Logs the recovery once, with the length of the failed run, and then starts the count anew.
    if (g_sPing.u32FailedReads != 0)
      log_me("T_N_PING: echo blocks are read again after %u failed reads", g_sPing.u32FailedReads);
    g_sPing.u32FailedReads = 0;
    return r;
  }
  // The first failed read of a run is told, then the 100th, 1000th and so on:
  // a transceiver that stays silent (or is not there) is not told every 2 s.
  const U32 n = g_sPing.u32FailedReads++;
  // Climbs 100, 1000, 10000 until it reaches n, so after 250 failures it stands at 1000 and
  // nothing is logged. The division in the loop stops it before the multiplication could overflow.
  U32 u32Next = FAILED_READ_LOG_EVERY;
  while (u32Next < n && u32Next <= 0xFFFFFFFFu / 10) u32Next *= 10;
  if (n == 0 || n == u32Next) {
    log_me("T_N_PING: no echo block (read result %d); the ping is dropped", static_cast<int>(r));
  }
  T_N_PING_vSleepMs(FAILED_READ_PAUSE_MS);
  return 0;
}

// The simulator fills the descriptor in place of the echo; FALSE when it
// filled nothing (no replay files), so that nothing stale is processed.
bool s_bSynthesize(PING_DESCRIPTOR *p) {
  // Marks the descriptor as empty. The beam found from the echo is overwritten, and only a beam
  // set by the simulator shows that data was filled in.
  p->Beam = BEAM_NONE;
  S_SYNTHSIM_fSynthesizeReturn(p);
  if (p->Beam == BEAM_NONE) return false;
  // No noise samples come with synthetic data, so levels left from an earlier use of the
  // descriptor are cleared.
  p->u8NoiseLevel = 0;
  p->u8PeakNoiseLevel = 0;
  return true;
}

// Both imaging beams go out under one source, and every other beam counts as 2-D.
NET_SOURCE_TYPE s_eSourceOf(const PING_DESCRIPTOR *p) {
  return (p->Beam == BEAM_IMAGING_1 || p->Beam == BEAM_IMAGING_2) ? SONAR_SOURCE_FV : SONAR_SOURCE_2D;
}

}  // namespace

// ---- Echoes ---------------------------------------------------------------------------------

namespace {

// Finds the pulse of a receive channel: the first one driving the channel's
// element (for the down channel also with a frequency); 3 when none does.
U8 u8FindMatchingPulse(const TX_SEQUENCE &seq, U8 u8OutputBit, bool bNeedFrequency) {
  // The lowest matching index wins when several pulses drive the same output.
  for (U8 i = 0; i < 3; ++i) {
    const TX_PULSE &p = seq.TxPulse[i];
    if ((p.u8TxOutput & u8OutputBit) != 0 && (!bNeedFrequency || p.u16TxFreq != 0)) return i;
  }
  // One past the last pulse, which the caller recognises by i > 2.
  return 3;
}

}  // namespace

// The echoed sequence into the channel's descriptor; Beam 255 for a channel
// that was not received or whose pulse is not one this unit expects.
void vConvertSideScanTxSequenceToPingDescriptor(const TX_SEQUENCE &seq, U8 u8Channel, U32 u32Frequency200,
                                                PING_DESCRIPTOR *p) {
  // Indexed by channel, like kOutput. A set bit in bRxEnable means that the channel was not
  // received: 0x04 drops channel 1 and leaves channels 0 and 2.
  static const U8 kRxDisabled[3] = {0x02, 0x04, 0x10};
  static const U8 kOutput[3] = {0x1, 0x2, 0x4};
  // Set first, so that each early return leaves the descriptor marked as unused; its other fields
  // then keep their old contents.
  p->Beam = BEAM_NONE;
  if ((seq.bRxEnable & kRxDisabled[u8Channel]) != 0) return;
  const U8 i = u8FindMatchingPulse(seq, kOutput[u8Channel], u8Channel == 0);
  if (i > 2) return;
  const TX_PULSE &pulse = seq.TxPulse[i];
  if (u8Channel == 0) {
    if (pulse.u16TxFreq == 400) return;  // an echo of the short transmit
    // Only an exact match in kHz counts as the 200 kHz beam. With the setting at 200, a pulse of
    // 83 becomes the low-frequency beam.
    p->Beam = pulse.u16TxFreq == u32Frequency200 ? BEAM_200KHZ : BEAM_LOW_FREQUENCY;
  } else {
    p->Beam = u8Channel == 1 ? BEAM_IMAGING_1 : BEAM_IMAGING_2;
  }
  // The pulse gives kHz, so 83 becomes 83000 Hz.
  p->u32TransmitFrequencyHertz = static_cast<U32>(pulse.u16TxFreq) * 1000;
  p->u32SamplePeriodMicroSeconds = SONAR_SAMPLE_PERIOD_US;
  p->u8TransmitCycles = pulse.u8TxCycles;
  // Provisional for real echoes: T_N_PING_vExtractChannel replaces it with the number of samples
  // actually taken.
  p->u32NumberOfSamples = seq.u16Samples;
  p->u8TransmitPower = 1;
  p->u8Transducer = static_cast<U8>(g_sPing.db_TransducerSelect.u32Val);
}

// The channel's noise and echo out of the block: at most 50 noise samples,
// and an echo bounded by the descriptor's buffer and by what the bytes read
// hold, so that nothing stale is taken.
void T_N_PING_vExtractChannel(const TX_SEQUENCE &seq, const U8 *pu8Start, U32 u32Held, U8 u8Channel,
                              PING_DESCRIPTOR *p) {
  // The echoed noise count may exceed the 50 samples kept, and the full count is still needed to
  // find where the echo begins.
  const U32 noiseEchoed = seq.u16NoiseSamples;
  const U32 noise = std::min({noiseEchoed, ECHO_MAX_NOISE_SAMPLES, u32Held});
  // With 1000 samples held, 60 of noise and 3000 requested, the echo can have at most 940. The
  // test for noise reaching the end comes first, as the unsigned subtraction would otherwise wrap
  // to a huge count.
  const U32 echo = noiseEchoed >= u32Held
                       ? 0
                       : std::min({static_cast<U32>(seq.u16Samples), SONAR_MAX_SAMPLES, u32Held - noiseEchoed});
  U8 *noiseData = g_sPing.au8NoiseData;
  // The sum below runs over all 50 places however many were read, so leftovers of an earlier
  // channel must be cleared.
  std::memset(noiseData, 0, ECHO_MAX_NOISE_SAMPLES);
  S_DEMULTIPLEX_vGetExtractRxData(pu8Start, u8Channel, static_cast<U16>(noise), 0, noiseData, nullptr);
  // Skips all echoed noise samples, not just the ones kept, so that the echo starts at its first
  // sample.
  S_DEMULTIPLEX_vGetExtractRxData(pu8Start, u8Channel, static_cast<U16>(noiseEchoed), static_cast<U16>(echo), nullptr,
                                  p->pu8RawSonarData);
  p->u32NumberOfSamples = echo;
  U32 sum = 0;
  U8 peak = 0;
  for (U32 k = 0; k < ECHO_MAX_NOISE_SAMPLES; ++k) {
    sum += noiseData[k];
    peak = std::max(peak, noiseData[k]);
  }
  // Divides by the fixed size: 25 samples of 10 give 250 / 50 = 5. The mean of bytes fits a byte.
  p->u8NoiseLevel = static_cast<U8>(sum / ECHO_MAX_NOISE_SAMPLES);
  p->u8PeakNoiseLevel = peak;
}

// ---- Depths ---------------------------------------------------------------------------------

float fLocalFindDepthToPing(float *pfDepthToListen) {
  // The network sonar client asks from its own task as well.
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  PING_TASK_STATE &t = g_sPing;
  float d = 0.0f;
  BOOLEAN valid = FALSE;
  if (!H_DATABASE_bFetchFloat(FCID("IDEP"), &d, &valid, nullptr) || !valid) {
    d = 0.0f;
    // The fourth invalid depth in a row resets the known count; up to three are tolerated, and one
    // valid depth starts this count again.
    if (++t.u32InvalidDepthCnt > 3) U_PING_vSetDepthKnownCnt(0);
  } else {
    t.u32InvalidDepthCnt = 0;
    U_PING_vIncrementDepthKnownCnt(1);
  }
  U_PING_vSetCurrentDepth(d);
  // More than four known depths end deep-water mode. Until then an active mode pings and listens
  // over the transducer's whole range and leaves the search and variation counters alone.
  if (U_PING_u32GetDepthKnownCnt() > 4) {
    U_PING_vSetDeepWaterMode(FALSE);
  } else if (U_PING_bGetDeepWaterMode()) {
    const float range = S_TRANSDUCER_fMaximumDepthRangeMetres();
    if (pfDepthToListen != nullptr) *pfDepthToListen = range;
    return std::max(range, MIN_DEPTH_METRES);
  }
  float csld = 10.0f;
  const bool bHaveLower = H_DATABASE_bFetchFloat(FCID("CSLD"), &csld, nullptr, nullptr) != FALSE;
  if (!bHaveLower) csld = 10.0f;
  // The base is the greatest of the depth, 10 m and the lower range shown, if there is one.
  float base = std::max(d, 10.0f);
  if (bHaveLower) base = std::max(base, csld);
  if (std::fabs(d) < 0.05f) {
    // No bottom: the search deepens by 5 m per ping.
    base = std::max(base, std::max(csld, 60.0f) + 5.0f * t.u16DepthSearchThrottle);
    // With a lower range up to 60 m the base grows 60, 65, 70 m from call to call until a bottom
    // is found, which sets the count back to 0. The limit below still applies.
    ++t.u16DepthSearchThrottle;
  } else {
    t.u16DepthSearchThrottle = 0;
  }
  const float factor = fNewPingDepth[t.iNewPingIndex];
  // At a base of 40 m and a factor of 1.294 the result is 40 * 2.294 = 91.8 m, or 113.8 m when the
  // low frequency is used. From 60 m on only the factor counts, so 80 m gives 103.5 m.
  float listen = base < 60.0f ? base * (factor + (s_bLowFrequencyUsed() ? 1.55f : 1.0f)) : base * factor;
  // Runs through 0 to 15 and starts again, which keeps it inside fNewPingDepth.
  t.iNewPingIndex = t.iNewPingIndex > 14 ? 0 : t.iNewPingIndex + 1;
  float m = t.db_MaximumDepthToPing.fVal;
  // An automatic setting is replaced by the greatest range of the transducer.
  if (T_N_PING_bAutoDepthRange(m, t.unitsDepth)) m = S_TRANSDUCER_fMaximumDepthRangeMetres();
  // The lower bound is applied last, so it wins even over a smaller maximum.
  listen = std::max(std::min(listen, m), MIN_DEPTH_METRES);
  if (pfDepthToListen != nullptr) *pfDepthToListen = listen;
  // Pings a quarter deeper than the base, so 40 m gives 50 m, under the same two limits.
  return std::max(std::min(1.25f * base, m), MIN_DEPTH_METRES);
}

// For each beam a fixed setting other than 0 comes first, cut to its low byte; s_u8Bandwidth
// replaces the 0 this can leave.
U8 u8FetchBandwidth(BEAM beam) {
  switch (beam) {
    case BEAM_LOW_FREQUENCY: {
      const U32 fixed = s_u32Fetch(FCID("SSW1"), 0);
      if (fixed != 0) return static_cast<U8>(fixed);
      // The order matters: above 60 kHz the result is 1 whatever the range, and only lower
      // frequencies go on to the check for a manual range beyond 350 m.
      if (s_u32Fetch(FCID("CSFL"), 0) > 60) return 1;
      if (!g_sPing.bAutoDepthRange && s_fFetch(FCID("CSLD"), 0.0f) > 350.0f) return 2;
      return 3;
    }
    case BEAM_200KHZ: {
      const U32 fixed = s_u32Fetch(FCID("SSW2"), 0);
      if (fixed != 0) return static_cast<U8>(fixed);
      return g_sPing.bSelectTvgView ? 3 : 1;
    }
    case BEAM_IMAGING_1:
    case BEAM_IMAGING_2: {
      const U32 fixed = s_u32Fetch(FCID("SSW3"), 0);
      if (fixed != 0) return static_cast<U8>(fixed);
      const U32 t = g_sPing.db_TransducerSelect.u32Val;
      return (t == 5 || t == 9 || t == 10 || t == TRANSDUCER_ROTATING_360) ? 2 : 3;
    }
    default:
      return 3;
  }
}

// ---- The pool ---------------------------------------------------------------------------------

PING_DESCRIPTOR *T_N_PING_pTakeDescriptor(void) {
  PING_DESCRIPTOR *p = nullptr;
  L_QUEUE_GetWait(Q_PING, &p);
  return p;
}

// Accepts nullptr and does nothing with it.
void T_N_PING_vReturnDescriptor(PING_DESCRIPTOR *p) {
  if (p != nullptr) L_QUEUE_PutWait(Q_PING, &p);
}

// ---- The pings --------------------------------------------------------------------------------

void vPerformAltDownPing(void) {
  // Makes a ping with the down beams only and uses one descriptor. Every way out before the
  // hand-over at the end returns that descriptor.
  PING_SETTINGS s{};
  s.u8Bandwidth200 = s_u8Bandwidth(BEAM_200KHZ, 1);
  s.u8BandwidthLF = s_u8Bandwidth(BEAM_LOW_FREQUENCY, 2);
  s.fRangeToAcquire = s_fFetch(FCID("SSSR"), 0.0f);
  s.u32View = s_u32Fetch(CVEW, 0);
  s.u32Frequency200 = s_u32Fetch(FCID("CSF2"), 200);
  s.u32FrequencyLF = s_u32Fetch(FCID("CSFL"), 83);
  PING_DESCRIPTOR *p = T_N_PING_pTakeDescriptor();
  // Checked after the wait for a descriptor, so a change of the wanted sources during the wait
  // still counts. The pause keeps the returned descriptor from starting the next attempt at once.
  if ((s_u32WantedSources() & SONAR_ELEMENT_2D) == 0) {
    T_N_PING_vReturnDescriptor(p);
    T_N_PING_vSleepMs(NOTHING_WANTED_PAUSE_MS);
    return;
  }
  p->u32PingIndex = 0;
  p->bReversePing = FALSE;
  s_vDepths(s);
  // Jigging replaces both depths, but s_vDepths has already run and moved its counters.
  if (g_sPing.bJiggingModeOn) s.fDepthToPing = s.fDepthToListen = s_fJiggingDepth();
  s.bClientUsingLFBeam = T_N_PING_bHaveNetworkDestinations() != FALSE;
  // The function given here runs only if s_bRunPass finds the programme stale, so the depth and
  // range shown in the database are those of the programme sent.
  s_bRunPass(g_sPing.AltDown, s, false, [&](MULTI_TX &m) {
    const POWER_AND_CYCLES pc = s_PowerAndCycles(s.fDepthToPing);
    H_DATABASE_bUpdateValueFloat(FCID("CSPD"), s.fDepthToPing, P_NORMAL);
    H_DATABASE_bUpdateValueFloat(FCID("CSSD"), s.fRangeToAcquire, P_NORMAL);
    const BOOLEAN sim = g_sPing.bSimulateCoprocessor;
    if (s_bLowFrequencyWanted(s)) {
      S_COPROC_vBuildTxSequence200kHzAltLFAltShortTransmit(
          &m, pc.cycles200, pc.down, s.u8Bandwidth200,
          S_SONAR_u16DepthToSamples(std::min(s.fDepthToListen, LF_LISTEN_LIMIT_METRES)),
          static_cast<U16>(s.u32Frequency200), pc.cyclesLF, pc.down, s.u8BandwidthLF,
          S_SONAR_u16DepthToSamples(s.fDepthToListen), static_cast<U16>(s.u32FrequencyLF), sim, IGNORED_ARGUMENT,
          FALSE);
    } else {
      S_COPROC_vBuildTxSequenceForSingleDownAltShortTransmit(
          &m, pc.cycles200, pc.down, s.u8Bandwidth200, S_SONAR_u16DepthToSamples(s.fDepthToListen),
          static_cast<U16>(s.u32Frequency200), 0, sim, IGNORED_ARGUMENT, FALSE);
    }
  });
  // Position and time are taken before the echo is read, so the duration of the read does not
  // shift them.
  s_vPosition(p);
  p->u32TimeStampMilliSeconds = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  const U32 r = s_u32ReadEcho();
  if (r == 0) {
    T_N_PING_vReturnDescriptor(p);
    return;
  }
  TX_SEQUENCE echoed{}, seq{};
  U8 *start = nullptr;
  S_DEMULTIPLEX_bExtractTxSequence(gpu8NonCachedDataBlock, &echoed, &start);
  S_COPROC_vCopyAndConvertEndianTxSequence(&echoed, &seq);
  // A 400 kHz pulse, the short transmit, leaves BEAM_NONE, so such an echo makes no ping and its
  // descriptor goes straight back.
  vConvertSideScanTxSequenceToPingDescriptor(seq, 0, s_u32Fetch(FCID("CSF2"), 200), p);
  if (p->Beam == BEAM_NONE) {
    T_N_PING_vReturnDescriptor(p);
    return;
  }
  if (g_sPing.bSimulateCoprocessor) {
    if (!s_bSynthesize(p)) {
      T_N_PING_vReturnDescriptor(p);
      return;
    }
  } else {
    T_N_PING_vExtractChannel(seq, start, S_DEMULTIPLEX_u32SamplesHeld(r), 0, p);
  }
  // The descriptor is handed on here and must not be touched or returned afterwards.
  X_pingDataDirector(s_eSourceOf(p), FALSE, NETWORK_SONAR_PROCESS, 0, p, nullptr, nullptr);
}

// Makes one ping with up to three receive channels, down, imaging 1 and imaging 2, each with its
// own descriptor. An entry of d is set to nullptr when its descriptor is dealt with, so the last
// loop returns exactly those left over.
void vPerformSideScanPing(void) {
  PING_SETTINGS s{};
  s.u8Bandwidth200 = s_u8Bandwidth(BEAM_200KHZ, 1);
  s.u8BandwidthLF = s_u8Bandwidth(BEAM_LOW_FREQUENCY, 2);
  s.u8BandwidthImaging = s_u8Bandwidth(BEAM_IMAGING_2, 2);
  // Two steps: 'SSSF' holds the id of another item, and that item holds the frequency in kHz. The
  // fallbacks are 'SSF4' for the id and 455 for the frequency.
  s.u32FrequencyImaging = s_u32Fetch(s_u32Fetch(FCID("SSSF"), FCID("SSF4")), 455);
  s.fRangeToAcquire = s_fFetch(FCID("SSSR"), 0.0f);
  const float shown = s_fFetch(FCID("CSIR"), 0.0f);
  // A positive range in 'CSIR' takes the place of the one from 'SSSR'.
  if (shown > 0.0f) s.fRangeToAcquire = shown;
  s.u32View = s_u32Fetch(CVEW, 0);
  s.u32Frequency200 = s_u32Fetch(FCID("CSF2"), 200);
  s.u32FrequencyLF = s_u32Fetch(FCID("CSFL"), 83);
  PING_DESCRIPTOR *d[3];
  // All three are taken before anything is sent, so the ping waits here until the pool has given
  // up enough of them.
  for (auto &p : d) p = T_N_PING_pTakeDescriptor();
  s.u32Sources = s_u32WantedSources();
  if ((s.u32Sources & (SONAR_ELEMENT_2D | SONAR_ELEMENT_PV | SONAR_ELEMENT_FV)) == 0) {
    for (auto *p : d) T_N_PING_vReturnDescriptor(p);
    T_N_PING_vSleepMs(NOTHING_WANTED_PAUSE_MS);
    return;
  }
  for (auto *p : d) {
    p->u32PingIndex = 0;
    p->bReversePing = FALSE;
  }
  const bool bImaging = (s.u32Sources & (SONAR_ELEMENT_PV | SONAR_ELEMENT_FV)) != 0;
  const bool b2D = (s.u32Sources & SONAR_ELEMENT_2D) != 0;
  s_vDepths(s);
  if (g_sPing.bJiggingModeOn) {
    const float j = s_fJiggingDepth();
    s.fDepthToPing = s.fDepthToListen = j;
    // When imaging needs more than the jigging depth, both depths follow its range: 20 m of
    // jigging and 30 m of range give 30 m.
    if (bImaging && s.fRangeToAcquire > j) s.fDepthToPing = s.fDepthToListen = s.fRangeToAcquire;
  }
  s.bClientUsingLFBeam = T_N_PING_bHaveNetworkDestinations() != FALSE;
  const bool bSent = s_bRunPass(g_sPing.SideScan, s, true, [&](MULTI_TX &m) {
    const POWER_AND_CYCLES pc = s_PowerAndCycles(s.fDepthToPing);
    H_DATABASE_bUpdateValueFloat(FCID("CSPD"), s.fDepthToPing, P_NORMAL);
    H_DATABASE_bUpdateValueFloat(FCID("CSSD"), s.fRangeToAcquire, P_NORMAL);
    const BOOLEAN sim = g_sPing.bSimulateCoprocessor;
    const U16 n200 = S_SONAR_u16DepthToSamples(s.fDepthToListen);
    const U16 nImaging = S_SONAR_u16DepthToSamples(s.fRangeToAcquire);
    const U16 f200 = static_cast<U16>(s.u32Frequency200), fLF = static_cast<U16>(s.u32FrequencyLF),
              fImaging = static_cast<U16>(s.u32FrequencyImaging);
    // The choice goes by wanted sources: imaging alone gets a single sequence, and 2-D is combined
    // with the low frequency, imaging, both or neither. The early return above ensures that at
    // least one source is wanted.
    if (!b2D) {
      S_COPROC_vBuildSingleBeamSSPing455kHzLR(&m, BEAM_IMAGING_2, pc.cyclesImaging, pc.imaging, s.u8BandwidthImaging,
                                              nImaging, fImaging, sim);
    } else if (s_bLowFrequencyWanted(s)) {
      const U16 nLimited = S_SONAR_u16DepthToSamples(std::min(s.fDepthToListen, LF_LISTEN_LIMIT_METRES));
      if (bImaging) {
        S_COPROC_vBuildTxSequence200kHzAltLFParHighFrequencyAltShortTx(
            &m, pc.cycles200, pc.down, s.u8Bandwidth200, nLimited, f200, pc.cyclesLF, pc.down, s.u8BandwidthLF, n200,
            fLF, pc.cyclesImaging, pc.imaging, s.u8BandwidthImaging, nImaging, fImaging, sim, FALSE);
      } else {
        S_COPROC_vBuildTxSequence200kHzAltLFAltShortTx(&m, pc.cycles200, pc.down, s.u8Bandwidth200, nLimited, f200,
                                                       pc.cyclesLF, pc.down, s.u8BandwidthLF, n200, fLF, sim, FALSE);
      }
    } else if (bImaging) {
      S_COPROC_vBuildTxSequence200kHzParHighFrequencyAltShortTransmit(
          &m, pc.cycles200, pc.down, s.u8Bandwidth200, n200, f200, pc.cyclesImaging, pc.imaging, s.u8BandwidthImaging,
          nImaging, fImaging, sim, FALSE);
    } else {
      S_COPROC_vBuildTxSequence200kHzAltShortTransmit(&m, pc.cycles200, pc.down, s.u8Bandwidth200, n200, f200, sim,
                                                      FALSE);
    }
  });
  // The two requests are cleared only once a programme was sent, so one that arrives in the middle
  // of a pass is kept until the pass ends.
  if (bSent) {
    g_sPing.bSwitchToLocalPing = FALSE;
    g_sPing.bPingMaskChanged = FALSE;
  }
  const U32 state = U_PING_eGetSystemState();
  const bool bSimulationState = T_N_PING_bSimulationState(state);
  for (auto *p : d) s_vPosition(p);
  // One reading for all three, so that the channels of a ping carry the same time.
  const U32 now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  for (auto *p : d) p->u32TimeStampMilliSeconds = now;
  const U32 r = s_u32ReadEcho();
  if (r != 0) {
    TX_SEQUENCE echoed{}, seq{};
    U8 *start = nullptr;
    S_DEMULTIPLEX_bExtractTxSequence(gpu8NonCachedDataBlock, &echoed, &start);
    S_COPROC_vCopyAndConvertEndianTxSequence(&echoed, &seq);
    const U32 f200 = s_u32Fetch(FCID("CSF2"), 200);
    for (U8 c = 0; c < 3; ++c) vConvertSideScanTxSequenceToPingDescriptor(seq, c, f200, d[c]);
    const U32 held = S_DEMULTIPLEX_u32SamplesHeld(r);
    for (U8 c = 0; c < 3; ++c) {
      PING_DESCRIPTOR *p = d[c];
      // From here p alone refers to the descriptor, so the loop at the end cannot return it a
      // second time.
      d[c] = nullptr;
      if (p->Beam == BEAM_NONE) {
        T_N_PING_vReturnDescriptor(p);
        continue;
      }
      if (g_sPing.bSimulateCoprocessor) {
        // The option counts microseconds: 50 becomes 50000 ns, waited once for each channel
        // received.
        if (opt_sleeper != 0) L_CLOCK_SleepNanos(static_cast<U64>(opt_sleeper) * 1000u);
        if (!s_bSynthesize(p)) {
          T_N_PING_vReturnDescriptor(p);
          continue;
        }
      } else {
        T_N_PING_vExtractChannel(seq, start, held, c, p);
      }
      if (bSimulationState) {
        // Packs the direction into bit 7, the position into bits 16 to 31 and the step factor into
        // the low bits: clockwise, position 100 and factor 8 give 0x00640088. The cast to U16 cuts
        // a negative position to 16 bits. A factor of 128 or more would run into the direction
        // bit.
        p->u32PPIPositionInfo = (static_cast<U32>(g_sPing.bClockwise ? 1 : 0) << 7) |
                                (static_cast<U32>(static_cast<U16>(g_sPing.s16PPIStepperPosition)) << 16) |
                                g_sPing.u16PPISectorStepFactor;
      }
      X_pingDataDirector(s_eSourceOf(p), FALSE, NETWORK_SONAR_PROCESS, 0, p, nullptr, nullptr);
    }
  }
  // After a failed read all three are still here; otherwise each entry is already nullptr.
  for (auto *p : d)
    if (p != nullptr) T_N_PING_vReturnDescriptor(p);
  if (bSimulationState) {
    // The simulated 360 head moves one step per ping.
    g_sPing.s16PPIStepperPosition =
        static_cast<S16>(H_PPI_MOTOR_s32Step(g_sPing.u16PPISectorStepFactor, &g_sPing.bClockwise));
  }
}

void vPerformNullPing(void) {
  PING_DESCRIPTOR *p = T_N_PING_pTakeDescriptor();
  U8 *b = gpu8NonCachedDataBlock;
  if (b != nullptr) {
    // A null programme leaves zero sample counts in sequences 0 and 1 (a real
    // echo block has its power byte, never zero, at offset 23).
    const bool bLoaded = b[23] == 0 && b[24] == 0 && b[54] == 0 && b[55] == 0;
    // The block still shows the last programme or echo, so repeated null pings do not send the
    // same programme again.
    if (!bLoaded) {
      MULTI_TX m{};
      // Two sequences with no samples and no pulses: the transceiver neither transmits nor
      // records.
      m.u8NumberOfSequences = 2;
      for (U32 s = 0; s < 2; ++s) {
        m.MultiSonar[s].u16Samples = 0;
        for (auto &pulse : m.MultiSonar[s].TxPulse) vSetTxPulse(&pulse, 0, 0, TXMODE_NONE, 0, TRUE);
      }
      S_COPROC_vEncodeMultiTx(&m, b);
      H_COPROC_u32Transfer(b, MULTI_TX_SIZE, SEND_TO_COPROC);
    }
  }
  // The result is not needed, but a failed read brings its pause, which slows down a loop of null
  // pings.
  s_u32ReadEcho();
  // Tells s_bProgrammeStale that the real programme has to be sent again.
  g_sPing.bLastPingWasNullPing = TRUE;
  // The descriptor was never filled; taking and returning it only keeps the ping loop in step with
  // the pool.
  T_N_PING_vReturnDescriptor(p);
}
