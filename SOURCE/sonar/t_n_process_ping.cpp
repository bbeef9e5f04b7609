// The work of the processing task for one ping: recording, the noise cut-off
// and the ping-to-ping filters, two gain passes (detection and display), the
// depth offset, noise removal, the bottom depth, the ping rate, fish, the
// beam's accumulator, the descriptor's return, the 360 hand-off, and the
// number of history columns the ping is worth.
#include <algorithm>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "card/t_mmc_record.h"
#include "fcid.h"
#include "history/t_n_history.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "sonar/s_depth.h"
#include "sonar/s_filter.h"
#include "sonar/s_fishid.h"
#include "system_state.h"
#include "t_n_process_private.h"
#include "view/t_view.h"

namespace {

// Carries one ping from descriptor to display. T_N_PROCESS_vProcessPing checks and records it,
// runs vProcessRawSonar, gives the descriptor back, and finishes the 360 and column work from
// copied fields. Inside vProcessRawSonar, vFilterSonarData leaves the filtered ping in
// s_u8TemporaryStore and the average in s_u8ExpAveragedData; the gain passes read those, and
// depth, fish and accumulator steps follow on the shifted result. These scratch buffers are
// statics used here without a lock, so pings must be processed one at a time.
U8 s_u8TemporaryStore[SONAR_MAX_SAMPLES];
U8 s_u8ExpAveragedData[SONAR_MAX_SAMPLES];
U8 s_u8PreviousRawData[PROCESS_SLOTS][SONAR_MAX_SAMPLES];
float s_fPreviousNoiseCutoff[PROCESS_SLOTS];
U8 s_u8TmpTvgData[SONAR_MAX_SAMPLES];
FISH_TARGET_LIST s_PingFish;
float sfPlaybackDepth[4];

// The ping rate: the last 64 periods of 200 kHz pings.
U32 s_au32LastPeriod[64];
// Must equal the sum of the 64 entries of s_au32LastPeriod; change both together.
U32 s_u32PeriodSum = 0;
U32 s_u32LastPingMs = 0;
U32 s_u32PeriodIndex = 0;

// The id must have at least four characters, as all four are read.
bool s_bFetchU32(const char *id, U32 *v) {
  return H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), v, nullptr, nullptr) != FALSE;
}
U32 s_u32Item(const char *id, U32 whenAbsent = 0) {
  U32 v = whenAbsent;
  return s_bFetchU32(id, &v) ? v : whenAbsent;
}

bool s_bSideScan(U8 t) { return t == 5 || t == 9 || t == 10 || t == 16; }
bool s_bPlumbvue(U8 t) { return t == 15 || t == 17 || t == 18; }

// Ownership of the descriptor ends here: the caller must not touch it afterwards. A failed put
// resets the unit.
void s_vReturn(PING_DESCRIPTOR *p) {
  if (L_QUEUE_Put(Q_PING, &p) != 0) {
    ERROR_error(__FILE__, __LINE__, "Couldn't return descriptor to queue");
    U_RESET_vReset();
  }
}

void s_vPingRate(void) {
  const U32 now = T_N_PROCESS_u32NowMs();
  const U32 period = now - s_u32LastPingMs;
  s_u32LastPingMs = now;
  // The oldest period leaves the sum as the new one enters, so the mean needs no loop.
  s_u32PeriodSum = s_u32PeriodSum - s_au32LastPeriod[s_u32PeriodIndex] + period;
  s_au32LastPeriod[s_u32PeriodIndex] = period;
  U32 mean = s_u32PeriodSum / 64;
  // A period over one and a half times the mean, or under half of it, restarts the average. With
  // 64 entries of 100, a period of 200 makes the sum 6500, the mean 101 and the limit 151, so the
  // ring is refilled with 200. This also seeds the empty ring on the first ping.
  if (period > (3 * (s_u32PeriodSum / 64)) / 2 || period < s_u32PeriodSum / 128) {
    std::fill(std::begin(s_au32LastPeriod), std::end(s_au32LastPeriod), period);
    s_u32PeriodSum = 64 * period;
    mean = period;
  }
  H_DATABASE_bUpdateEverythingU32(FCID("CSPT"), mean, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  s_u32PeriodIndex = (s_u32PeriodIndex + 1) % 64;
}

// The samples a depth offset moves a ping by (0 within 3 cm).
U32 s_u32OffsetSamples(float o, U32 period) {
  if (o <= 0.03f && o >= -0.03f) return 0;
  const U32 c = std::max<U32>(g_u32SpeedOfSoundInWater.load(), 1);
  const U32 p = std::max<U32>(period, 1);
  const float a = std::min(o > 0 ? o : -o, 100000.0f);
  // Two-way travel time rounded to the nearest sample: 0.5 m at 1500 m/s is 666 microseconds, and
  // (666 + 13) / 26 gives 26 samples for a 26 microsecond period.
  return (static_cast<U32>(a * 2000000.0f / static_cast<float>(c)) + p / 2) / p;
}

// Moves the three buffers by the depth offset; the new sample count.
U32 s_u32ShiftByOffset(PING_DESCRIPTOR *P, U32 n, float o) {
  if (o <= 0.03f && o >= -0.03f) return n;
  // The raw, display and detection buffers move together, so that one index means the same depth
  // in all three.
  const U32 k = s_u32OffsetSamples(o, P->u32SamplePeriodMicroSeconds);
  U8 *bufs[3] = {P->pu8RawSonarData, P->pu8GainCorrectedData, s_u8TmpTvgData};
  // The shift covers the whole buffer, so nothing survives; the copies below rely on k being
  // smaller than the buffer.
  if (k >= SONAR_MAX_SAMPLES) {
    for (U8 *b : bufs) std::memset(b, 0, SONAR_MAX_SAMPLES);
    return o > 0 ? SONAR_MAX_SAMPLES : 0;
  }
  if (o > 0) {
    // Samples pushed beyond the end of the buffer are lost.
    const U32 moved = std::min(n, SONAR_MAX_SAMPLES - k);
    for (U8 *b : bufs) {
      std::memmove(b + k, b, moved);
      std::memset(b, 0, k);
    }
    return std::min(n + k, SONAR_MAX_SAMPLES);
  }
  if (k >= n) {
    for (U8 *b : bufs) std::memset(b, 0, n);
    return 0;
  }
  // A negative offset drops the first k samples and zeroes the k freed at the end, so no old
  // echoes remain there.
  for (U8 *b : bufs) {
    std::memmove(b, b + k, n - k);
    std::memset(b + n - k, 0, k);
  }
  return n - k;
}

// Two-way travel time: 22 m at 1500 m/s is 29333 microseconds. Zero or negative distances give 0,
// and the floor of 1 on the speed avoids a division by zero.
U32 s_u32MetresToUs(float d) {
  const U32 c = std::max<U32>(g_u32SpeedOfSoundInWater.load(), 1);
  return d > 0 ? static_cast<U32>(d * 2000000.0f / static_cast<float>(c)) : 0;
}

void vProcessRawSonar(PING_DESCRIPTOR *P) {
  PROCESS_STATE &s = g_sProcess;
  const BEAM B = P->Beam;
  const U8 T = P->u8Transducer;
  const int slot = T_N_PROCESS_nSlot(B);
  // The descriptor's count is cut to the buffer size, because the copies and shifts below trust
  // it.
  U32 n = std::min(P->u32NumberOfSamples, SONAR_MAX_SAMPLES);
  P->u32NumberOfSamples = n;
  const U8 L = static_cast<U8>(s_u32Item("SSCL", 5));
  U32 cutoff = 0;
  // Has to run before the gain passes: it fills the buffers they read and sets bExpAverageSelect,
  // which picks between them.
  vFilterSonarData(P, &cutoff);

  const bool down = B == 0 || B == 1 || B == BEAM_NONE;
  const BOOLEAN suppression = (down || (B == 2 && s_bPlumbvue(T))) ? TRUE : FALSE;
  // The average is refreshed only for beams 0, 1 and BEAM_NONE; another beam reading it would get
  // a different beam's ping.
  U8 *first =
      ((s.bExpAverageSelect && (B == 0 || B == 1)) || B == BEAM_NONE) ? s_u8ExpAveragedData : s_u8TemporaryStore;
  const WATER_TYPE water = static_cast<WATER_TYPE>(s.u32WaterType);
  S_TVG_TvgRawSonar(P, first, P->pu8GainCorrectedData, L, suppression, water, 0);

  const bool imagingOnly = ((B == 2 || B == 3) && s_bSideScan(T)) || (B == 3 && s_bPlumbvue(T)) ||
                           ((B == 2 || B == 3) && s.u32MSSState == 2);
  if (!imagingOnly) {
    U32 scale = 0;
    if (!s.bSelectTvgView) scale = B == 0 ? 308 : (B == 1 || B == 2) ? 1 : 0;
    if (B < 4) {
      // The count makes the switch to averaged data slow both ways. Six pings in a row deeper than
      // 50 m bring it above 5; from the cap of 13, the eighth shallower ping brings it back to 5.
      // A shallower ping at 5 or less clears it.
      U32 &cnt = s.au32ThresholdCntForExpAvg[B];
      if (s.fCurrentDepth > 50.0f)
        cnt = std::min<U32>(cnt + 1, 13);
      else
        cnt = cnt > 5 ? cnt - 1 : 0;
    }
    U8 *in = s_u8TemporaryStore;
    if (s.bExpAverageSelect && (B == 0 || B == 1))
      in = s.au32ThresholdCntForExpAvg[B] > 5 ? s_u8ExpAveragedData : s_u8TemporaryStore;
    else if (B == BEAM_NONE)
      in = s_u8ExpAveragedData;
    S_TVG_TvgRawSonar(P, in, s_u8TmpTvgData, L, suppression, water, scale);
  }

  // The depth offset.
  float o = 0.0f;
  const bool haveOffset = H_DATABASE_bFetchFloat(FCID("YDPO"), &o, nullptr, nullptr) != FALSE;
  if (!haveOffset) o = 0.0f;
  P->fDepthOffsetFeet = (haveOffset && o > 0) ? o * 3.2808333f : 0.0f;
  n = s_u32ShiftByOffset(P, n, o);
  P->u32NumberOfSamples = n;
  // The signed shift, needed again for simulated fish, whose depths are not in the shifted
  // buffers.
  const S64 k = static_cast<S64>(s_u32OffsetSamples(o, P->u32SamplePeriodMicroSeconds)) * (o > 0 ? 1 : -1);

  if (cutoff != 0) {
    // The cap matters because a cutoff of 256 would turn into 0 as a U8.
    S_FILTER_vNoiseRemoval(n, P->pu8RawSonarData, s_u8TmpTvgData, s_u8TmpTvgData,
                           static_cast<U8>(std::min<U32>(cutoff, 255)));
  }

  // Depth.
  if (B == 2 || B == 3) {
    // Beams 2 and 3 search for no bottom of their own; they take the choice made from the stored
    // readings.
    P->fDepthMetres = fSelectBestDepth();
  } else {
    const char *item = B == 1 ? "IDE2" : T == 15 ? "IDE4" : B == BEAM_NONE ? "IDES" : "IDE8";
    float depth = 0.0f;
    const U32 c = std::max<U32>(g_u32SpeedOfSoundInWater.load(), 1);
    if (!P->bSimulated) {
      const U32 stop = n * P->u32SamplePeriodMicroSeconds;
      U32 start = 0;
      if (s.u32WaterType == WATER_SALT_DEEP && B != BEAM_NONE) {
        // Skips the water near the transducer: 5 percent of the lower depth, at most 22 m, so 100
        // m starts at 5 m. Without a lower depth, the constants over c are two-way times: 0.6096 m
        // for a ping reaching up to 60.96 m, 3.048 m beyond that.
        if (s.fLowerDepth > 0)
          start = s_u32MetresToUs(std::min(0.05f * s.fLowerDepth, 22.0f));
        else
          start = stop <= 121920000u / c ? 1219200u / c : 6096000u / c;
      } else {
        float sssd = 0.3048f;
        H_DATABASE_bFetchFloat(FCID("SSSD"), &sssd, nullptr, nullptr);
        start = s_u32MetresToUs(sssd);
      }
      const U32 t = S_DEPTH_u32FindDepth(P, start, stop);
      // Half the sound speed per microsecond of two-way time: 20000 microseconds at 1500 m/s is 15
      // m.
      depth = static_cast<float>(c * 5e-7 * t);
    } else {
      // A simulated depth has not been through the buffer shift, so the offset is added by hand.
      depth = o + P->fDepthMetres;
    }
    if (s.u32SystemState == STATE_PLAYBACK && s.bReverseScroll) {
      // In reverse playback this ping alone decides: the other entries are cleared, the short beam
      // is passed as invalid, and nothing goes to the database.
      std::fill(std::begin(sfPlaybackDepth), std::end(sfPlaybackDepth), 0.0f);
      if ((B == 0 || B == 1) && depth > 0) sfPlaybackDepth[B] = depth;
      P->fDepthMetres = T_N_PROCESS_fSelectBestDepthInMeters(sfPlaybackDepth[1], sfPlaybackDepth[0], -1.0f);
    } else {
      // Stored before the selection, because fSelectBestDepth reads the readings back from the
      // database.
      H_DATABASE_bUpdateEverythingFloat(FCID(item[0], item[1], item[2], item[3]), depth, P_NORMAL, D_DEPTH, nullptr, 2);
      P->fDepthMetres = fSelectBestDepth();
      T_N_PROCESS_vUpdateDepthInDatabase(P->fDepthMetres);
    }
    if (B == 1) s_vPingRate();
  }

  // Fish.
  s_PingFish = FISH_TARGET_LIST{};
  if (P->bSimulated) {
    s_PingFish = P->SimulatedFishList;
    // The sum is made in S64 and held at 0, so that a fish at sample 10 moved by -26 does not wrap
    // to a huge depth.
    for (U32 i = 0; i < std::min<U32>(s_PingFish.u8NumberOfTargets, FISH_TARGETS_PER_PING); ++i)
      s_PingFish.target[i].u32DepthInSamples =
          static_cast<U32>(std::max<S64>(static_cast<S64>(s_PingFish.target[i].u32DepthInSamples) + k, 0));
  } else if (!imagingOnly && B != BEAM_NONE && !((B == 2 || B == 3) && s_bSideScan(T))) {
    U8 cut = 255;
    if (B == 0)
      cut = P->u32TransmitFrequencyHertz == 50000 ? s.u8FishIDCutOffThreshold50kHz : s.u8FishIDCutOffThreshold83kHz;
    else if (B == 1)
      cut = s.u8FishIDCutOffThreshold200kHz;
    else
      cut = s.u8FishIDCutOffThreshold455kHz;
    // Above the beam's noise limit no scan is made, and the list stays empty.
    if (P->u8PeakNoiseLevel < cut) S_FISHID_vScanForFish(&s_PingFish, P, s.u32WaterType, s.u32FishSensitivity);
  }

  // Accumulate.
  if (slot >= 0 && B < 4) {
    // An imaging-only ping skipped the detection pass, so s_u8TmpTvgData is not its own data and
    // is not handed on.
    if (imagingOnly)
      vOverwriteAccumulator(B, P);
    else
      vPlaceInAccumulator(B, P, &s_PingFish,
                          (B <= 1 || (B == 2 && s_bPlumbvue(T))) ? s_u8TmpTvgData : P->pu8GainCorrectedData);
  }
  U32 rts = 0;
  // Signalled after the accumulator is updated, so that the woken task finds this ping in it.
  if (s_bFetchU32("CSRB", &rts) && rts == B) L_SEMA_Signal(SEMA_RTS);
}

}  // namespace

float T_N_PROCESS_fNoiseCutoff(U32 u32Slot) { return u32Slot < PROCESS_SLOTS ? s_fPreviousNoiseCutoff[u32Slot] : 0; }

// Works out the cutoff and prepares the filtered and averaged data. The results stay in the static
// buffers; a beam without a slot returns with those and the cutoff unchanged.
void vFilterSonarData(PING_DESCRIPTOR *P, U32 *pu32NoiseCutoff) {
  PROCESS_STATE &s = g_sProcess;
  const int slot = T_N_PROCESS_nSlot(P->Beam);
  if (slot < 0) return;
  const U32 n = std::min(P->u32NumberOfSamples, SONAR_MAX_SAMPLES);
  const U32 z = s_u32Item("SSZC", 0);
  const U32 f = S_TRANSDUCER_u8CurrentTransducer(0) == 11 ? s_u32Item("YSNU", 0) : s_u32Item("YSNF", 0);
  U32 cutoff = z;
  if (f > 0) {
    const float noise = P->u8NoiseLevel, peak = P->u8PeakNoiseLevel;
    // A peak below the noise (or a huge 'YSNF') must not push the target out
    // of what a cutoff can be.
    const U32 target = static_cast<U32>(std::clamp(noise + f * 0.02f * (peak - noise), 0.0f, 4.0e9f));
    const float prev = s_fPreviousNoiseCutoff[slot];
    const S32 d = static_cast<S32>(static_cast<S64>(target) - static_cast<S64>(prev));
    // The cutoff moves towards its target a fraction per ping. Noise 40, peak 90 and f 25 give a
    // target of 65; from 45 the step is 20 at rate 0.15, so the new value is 48. Rises are limited
    // to 20 before the rate, falls are not, but they use 0.04.
    const S32 step = std::min(d, 20);
    const float rate = d <= 0 ? 0.04f : (peak - noise > 20) ? 0.15f : (f == 125 ? 0.9f : 0.6f);
    s_fPreviousNoiseCutoff[slot] = prev + static_cast<float>(step) * rate;
    cutoff = std::max(static_cast<U32>(std::max(s_fPreviousNoiseCutoff[slot], 0.0f)), z);
    if (P->Beam == 0 || P->Beam == 1) s.bExpAverageSelect = TRUE;
    S_FILTER_v2of2Filter(n, P->pu8RawSonarData, s_u8PreviousRawData[slot], s_u8TemporaryStore);
  } else {
    s_fPreviousNoiseCutoff[slot] = 0.0f;
    s.bExpAverageSelect = FALSE;
    std::memcpy(s_u8TemporaryStore, P->pu8RawSonarData, n);
    // Keeps the previous ping current while the filter is off, so that it has one to compare with
    // when f rises above 0.
    std::memcpy(s_u8PreviousRawData[slot], P->pu8RawSonarData, n);
  }
  if (P->Beam == 0 || P->Beam == 1)
    S_FILTER_vGetExponentialAverageData(n, P->Beam, s_u8TemporaryStore, s_u8ExpAveragedData,
                                        static_cast<U8>(std::min<U32>(s.u32ExpAverageFactor, 255)));
  else if (P->Beam == BEAM_NONE)
    S_FILTER_vGetExponentialAverageData(n, P->Beam, s_u8TemporaryStore, s_u8ExpAveragedData, 10);
  if (pu32NoiseCutoff != nullptr) *pu32NoiseCutoff = cutoff;
}

// Each source needs both its own switch and permission, from the sonar being enabled or its bit in
// the network selection. Beam 3 serves two sources, so either is enough.
BOOLEAN bCheckAddColumns(BEAM Beam, U8, U8) {
  const PROCESS_STATE &s = g_sProcess;
  auto allowed = [&](NET_SOURCE_TYPE src) {
    return s.bSonarEnabled || S_TRANSDUCER_u32GetElementBit(s.u32SonarNetworkElementSelect, src) != 0;
  };
  const U32 t1 = s_u32Item("YST1"), t2 = s_u32Item("YST2"), t3 = s_u32Item("YST3");
  if (Beam == 0 || Beam == 1 || (Beam == 2 && S_TRANSDUCER_u8CurrentTransducer(0) == 15))
    return (t1 != 0 && allowed(static_cast<NET_SOURCE_TYPE>(SONAR_SOURCE_2D))) ? TRUE : FALSE;
  if (Beam == 2) return (t3 != 0 && allowed(static_cast<NET_SOURCE_TYPE>(SONAR_SOURCE_FV))) ? TRUE : FALSE;
  if (Beam == 3) {
    if (t2 != 0 && allowed(static_cast<NET_SOURCE_TYPE>(SONAR_SOURCE_PV))) return TRUE;
    return (t3 != 0 && allowed(static_cast<NET_SOURCE_TYPE>(SONAR_SOURCE_FV))) ? TRUE : FALSE;
  }
  return FALSE;
}

// Gives beam B s columns for every five pings, spread evenly. With s at 3, pings 1 to 5 emit 0, 1,
// 0, 1 and 1. Unless jigging, it also fills in for beams that drop out of the ping sequence.
void T_N_PROCESS_vPaceColumns(COLUMN_PACER &pc, BEAM B, U32 s, BOOLEAN bJigging, U8 u8Transducer,
                              void (*pfEmit)(S32, BEAM, U8)) {
  if (B >= 4) return;
  if (s != pc.u32ChartSpeed) {
    std::fill(std::begin(pc.su32PingCnt), std::end(pc.su32PingCnt), 0u);
    std::fill(std::begin(pc.su32ColumnCnt), std::end(pc.su32ColumnCnt), 0u);
    pc.u32ChartSpeed = s;
  }
  pc.su32PingCnt[B] += 1;
  const U32 x = s * pc.su32PingCnt[B];
  const S32 k = static_cast<S32>(static_cast<float>(x) * 0.2f - static_cast<float>(pc.su32ColumnCnt[B]));
  if (k > 0) {
    // A multiple of 5 leaves no fraction owed, so both counts can restart without losing a column,
    // which keeps them small.
    if (x % 5 == 0) {
      pc.su32PingCnt[B] = pc.su32ColumnCnt[B] = 0;
    } else {
      pc.su32ColumnCnt[B] += static_cast<U32>(k);
    }
    pfEmit(k, B, u8Transducer);
  }
  if (bJigging) return;
  // A beam number lower than the last one marks a new round of beams.
  if (!pc.bFirstTime && B < pc.LastBeam) pc.u32Cycle += 1;
  if (pc.u32Cycle >= 2) {
    // A beam seen in only one of the last two rounds gets this ping's column count, so its history
    // keeps scrolling with the rest. After 0, 2, 3, then 0, 3, the next 0 supplies beam 2. That
    // ping also opens the next round.
    for (BEAM i = 0; i < 4; ++i)
      if (pc.bBeamSeq1[i] != pc.bBeamSeq2[i] && k > 0) pfEmit(k, i, u8Transducer);
    pc.u32Cycle = 0;
    std::fill(std::begin(pc.bBeamSeq1), std::end(pc.bBeamSeq1), FALSE);
    std::fill(std::begin(pc.bBeamSeq2), std::end(pc.bBeamSeq2), FALSE);
    pc.bBeamSeq1[B] = TRUE;
  } else if (pc.u32Cycle == 0) {
    pc.bBeamSeq1[B] = TRUE;
  } else {
    pc.bBeamSeq2[B] = TRUE;
  }
  pc.LastBeam = B;
  pc.bFirstTime = false;
}

// A speed of 5 is one column per ping. At 4x playback deeper than 50 m it becomes 40, or eight
// columns per ping.
void vAddNewColumns(U32, BEAM Beam, U8 u8Transducer) {
  const PROCESS_STATE &s = g_sProcess;
  U32 speed = s_u32Item("SSSP", 5);
  if (s.u32SystemState == STATE_PLAYBACK) {
    if (s.u32PlaybackMode == PLAYBACK_MODE_4XFORWARD || s.u32PlaybackMode == PLAYBACK_MODE_4XREVERSE) speed *= 4;
    if (s.u32PlaybackMode == PLAYBACK_MODE_2XFORWARD || s.u32PlaybackMode == PLAYBACK_MODE_2XREVERSE) speed *= 2;
  }
  if (s.fCurrentDepth > 50.0f) speed *= 2;
  T_N_PROCESS_vPaceColumns(g_sProcess.Pacer, Beam, speed, s.bJiggingModeOn, u8Transducer, T_N_HISTORY_vAddColumns);
}

// Takes ownership of the descriptor and returns it to the queue exactly once on each path.
void T_N_PROCESS_vProcessPing(PING_DESCRIPTOR *P) {
  PROCESS_STATE &s = g_sProcess;
  if (T_N_PROCESS_nSlot(P->Beam) < 0 || P->pu8RawSonarData == nullptr || P->pu8GainCorrectedData == nullptr) {
    // A recording or a peer can name any beam: such a ping has no state here.
    log_me("T_N_PROCESS: ping of beam %u returned unprocessed", P->Beam);
    s_vReturn(P);
    return;
  }
  if (!s.bSonarEnabled && P->bIsLocal) {
    s_vReturn(P);
    return;
  }
  // The first ping of each beam, so that a run shows what reached processing.
  static bool s_bSeen[PROCESS_SLOTS] = {};
  const int slot = T_N_PROCESS_nSlot(P->Beam);
  if (!s_bSeen[slot]) {
    s_bSeen[slot] = true;
    log_me("T_N_PROCESS: first ping of beam %u: %u Hz, %u cycles, %u samples, noise %u peak %u", P->Beam,
           P->u32TransmitFrequencyHertz, P->u8TransmitCycles, P->u32NumberOfSamples, P->u8NoiseLevel,
           P->u8PeakNoiseLevel);
  }
  // Recorded first, because the depth offset later shifts the raw samples in place.
  if (s.bRecordSonarActive) T_MMC_vSaveRawDataToMMC(P);
  if (s.bPrepareForPlayback && P->u32PingIndex != 0) {
    T_N_HISTORY_vPrepareForPlayback();
    s.bPrepareForPlayback = FALSE;
  }
  if (P->u8TransmitCycles != 0) vProcessRawSonar(P);
  if (P->Beam == 0 || P->Beam == 1) s.u32LastProcessed2DBeam = P->Beam;
  // Copied out now, since the descriptor may be reused as soon as it is back in the queue.
  const U32 ts = P->u32TimeStampMilliSeconds, pos = P->u32PPIPositionInfo;
  const U8 T = P->u8Transducer, cycles = P->u8TransmitCycles;
  const BEAM B = P->Beam;
  s_vReturn(P);

  // The 360 hand-off.
  bool bPPI = false;
  const bool live360 = (s.u32MSSSweepState == 1 || s.u32MSSSweepState == 3) && T == 16 && (B == 2 || B == 3);
  const U32 state = s.u32SystemState;
  const bool stored = state == STATE_SIMULATION || state == STATE_POINT_OF_SALE || state == STATE_PLAYBACK;
  if (live360 || stored) {
    if (state == STATE_PLAYBACK) {
      U32 sps = 0;
      BOOLEAN valid = FALSE;
      if (H_DATABASE_bFetchU32(FCID("YSPS"), &sps, &valid, nullptr) && valid && sps != (pos & 0x7F))
        H_DATABASE_bUpdateEverythingU32(FCID("SSPS"), pos & 0x7F, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    }
    // Bit 0 lets beam 2 through and bit 1 beam 3. The position word holds a signed value in its
    // upper 16 bits, a flag in bit 7 and a number in the low 7 bits: 0xFFFF0085 gives -1, TRUE and
    // 5.
    const U32 spb = s_u32Item("SSPB");
    if ((B == 2 && (spb & 1u)) || (B == 3 && (spb & 2u)))
      T_N_HISTORY_vProcessPPISonar(static_cast<S32>(pos) >> 16, B, pos & 0x7F, (pos & 0x80u) ? TRUE : FALSE);
    bPPI = live360 && !stored;
  }

  // While the refill count runs, each ping that gets here uses up one and adds no columns.
  if (s.u32RefillAccumulatorBeams != 0) {
    --s.u32RefillAccumulatorBeams;
    return;
  }
  // Playback bypasses the source check. While jigging with 'YST3' on, beams 2 and 3 add columns
  // only if the last 2D ping was beam 1.
  if (((!bPPI && bCheckAddColumns(B, cycles, T)) || state == STATE_PLAYBACK) &&
      (!(B == 2 || B == 3) || !s.bJiggingModeOn || s_u32Item("YST3") == 0 || s.u32LastProcessed2DBeam == 1))
    vAddNewColumns(ts, B, T);
}
