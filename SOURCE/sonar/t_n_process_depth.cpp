// The depth the unit shows and alarms on: per-beam validity counters keep the
// choice from flapping, the 200 kHz beam is preferred in shallow water and the
// low-frequency beam in deep water, and the choice is published as 'IDEP' at
// most four times a second.
#include <cmath>

#include "database/u_convert.h"
#include "fcid.h"
#include "sonar/s_depthalarm.h"
#include "system_state.h"
#include "t_n_process_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace {

// Turns up to three depth readings into one and publishes it. fSelectBestDepth takes the stored
// readings, blanks those the selected beam does not allow, and hands them to
// T_N_PROCESS_fSelectBestDepthInMeters, which weighs them against the run counters in
// g_sProcess.DepthHistory. T_N_PROCESS_vUpdateDepthInDatabase then stores the result and passes it
// to the depth alarm. Each selection advances the shared counters, so an extra call per ping
// shortens the runs. The noise flags at the end are separate, with their own damped state.
constexpr LAYER_ID TWINRAY_VIEW = static_cast<LAYER_ID>(51);

// One reading of the other kind ends a run, so at most one of the two counters is non-zero after a
// call.
void s_vCount(bool valid, U32 &v, U32 &inv) {
  if (valid) {
    ++v;
    inv = 0;
  } else {
    ++inv;
    v = 0;
  }
}

}  // namespace

float T_N_PROCESS_fSelectBestDepthInMeters(float f200, float fLF, float fS) {
  PROCESS_STATE &s = g_sProcess;
  BEAM_DEPTH_HISTORY &h = s.DepthHistory;
  s_vCount(fS > 0.0f && fS <= 6.0f, h.u32ShortTxBeamValidCnt, h.u32ShortTxBeamInValidCnt);
  // A 200 kHz reading beyond 150 m counts as valid only with beam 1 selected outside the twin
  // view; otherwise both counters keep their values.
  if (f200 <= 0.0f)
    s_vCount(false, h.u32HFBeamValidCnt, h.u32HFBeamInValidCnt);
  else if (f200 <= 150.0f)
    s_vCount(true, h.u32HFBeamValidCnt, h.u32HFBeamInValidCnt);
  else if (s.BeamSelected == 1 && s.CurrentView != TWINRAY_VIEW)
    s_vCount(true, h.u32HFBeamValidCnt, h.u32HFBeamInValidCnt);
  s_vCount(fLF > 150.0f, h.u32LFBeamValidCnt, h.u32LFBeamInValidCnt);

  bool b200 = f200 > 0.0f, bLF = fLF > 0.0f, bS = fS > 0.0f;
  // The first run that holds decides: six good readings in a row lock a beam in, eight bad ones
  // drop it.
  if (h.u32ShortTxBeamInValidCnt > 7) {
    bS = false;
  } else if (h.u32ShortTxBeamValidCnt > 5) {
    bS = true, b200 = false, bLF = false;
  } else if (h.u32HFBeamInValidCnt > 7) {
    b200 = false;
  } else if (h.u32HFBeamValidCnt > 5) {
    b200 = f200 >= 0.0f, bLF = false, bS = false;
  } else if (h.u32LFBeamInValidCnt > 7) {
    bLF = false;
  } else if (h.u32LFBeamValidCnt > 5) {
    b200 = false, bS = false;
  }
  if (bS && fS <= 6.0f) return fS;
  if (s.u32WaterType == WATER_SALT_DEEP) {
    if (b200 && bLF) {
      if (s.fLowerDepth > 350.0f || f200 > 150.0f) return fLF;
      // With 100 m at 200 kHz, a low-frequency 108 m agrees within 10 percent and gives 100; 130 m
      // disagrees but is under 150, so still 100; 160 m wins.
      if (std::fabs(f200 - fLF) <= 0.1f * f200) return f200;
      return fLF >= 150.0f ? fLF : f200;
    }
    if (b200) return f200;
    if (bLF) return fLF;
    return 0.0f;
  }
  if (b200 && bLF) return (s.fLowerDepth > 350.0f || f200 > 175.0f) ? fLF : f200;
  if (b200) return f200;
  // A lone low-frequency reading of 40 m gives 0, meaning no depth.
  if (bLF && fLF > 150.0f) return fLF;
  return 0.0f;
}

float fSelectBestDepth(void) {
  const PROCESS_STATE &s = g_sProcess;
  float a = 0.0f, b = 0.0f, sh = 0.0f;
  BOOLEAN va = FALSE, vb = FALSE, vs = FALSE;
  if (!H_DATABASE_bFetchFloat(FCID("IDE2"), &a, &va, nullptr)) a = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("IDE8"), &b, &vb, nullptr)) b = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("IDES"), &sh, &vs, nullptr)) sh = 0.0f;
  const bool ua = va && a > 0.0f, ub = vb && b > 0.0f, us = vs && sh > 0.0f;
  float f200 = 0.0f, fLF = 0.0f;
  if (s.BeamSelected == 4 || U_VIEW_eCurrentView() == TWINRAY_VIEW) {
    f200 = a, fLF = b;
  } else if (s.BeamSelected == 0) {
    f200 = ua ? a : 0.0f, fLF = b;
  } else if (s.BeamSelected == 1) {
    f200 = a, fLF = ub ? b : 0.0f;
  } else {
    f200 = ua ? a : 0.0f, fLF = ub ? b : 0.0f;
  }
  return T_N_PROCESS_fSelectBestDepthInMeters(f200, fLF, us ? sh : 0.0f);
}

// Samples count as 26 microseconds of two-way travel: at 1500 m/s, 1000 samples are 19.5 m. The
// zero short-beam depth counts as a bad reading in the shared history.
U32 T_N_PROCESS_u32SelectBestDepthInSamples(U32 u32DepthSamples200, U32 u32DepthSamplesLF) {
  const double c = static_cast<double>(g_u32SpeedOfSoundInWater.load());
  const float d = T_N_PROCESS_fSelectBestDepthInMeters(static_cast<float>(u32DepthSamples200 * 26 * (c * 5e-7)),
                                                       static_cast<float>(u32DepthSamplesLF * 26 * (c * 5e-7)), 0.0f);
  return T_N_PROCESS_u32DepthToSamples(d);
}

void T_N_PROCESS_vUpdateDepthInDatabase(float fDepthInMetres) {
  PROCESS_STATE &s = g_sProcess;
  const U32 now = T_N_PROCESS_u32NowMs();
  if (s.bPublishedOnce && now - s.u32LastPublishMs <= 250) return;
  const bool playback = s.u32SystemState == STATE_PLAYBACK;
  if (!playback) {
    // Live, the interval starts even when the depth is rejected below; in playback only a
    // published depth starts it.
    s.u32LastPublishMs = now;
    s.bPublishedOnce = true;
  }
  const float v = static_cast<float>(dConvertToInternal(fDepthInMetres, D_DEPTH, U_METRES));
  // The negated test also rejects NaN, leaving the current depth and the alarm untouched.
  if (!(v > 0.0f)) return;
  if (playback) {
    H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), v, P_NORMAL, D_DEPTH, SONAR_Depth, DB_TIMEOUT_NEVER);
    s.u32LastPublishMs = now;
    s.bPublishedOnce = true;
  } else {
    H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), v, P_NORMAL, D_DEPTH, SONAR_Depth, 6);
  }
  s.fCurrentDepth = fDepthInMetres;
  S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, v, s.fDepthAlarm);
}

namespace {

float s_afDampedNoise[NOISE_FLAG_BEAMS];
U32 s_au32NoiseMs[NOISE_FLAG_BEAMS];

}  // namespace

BOOLEAN bNoiseTooHighFlag[NOISE_FLAG_BEAMS];

// Nothing on this unit measures the noise, so the flags stay clear; the rule
// is kept for a caller that does.
void T_N_PROCESS_vUpdateNoiseTooHighFlags(BEAM Beam, U8 u8NoiseMeasure) {
  if (Beam >= NOISE_FLAG_BEAMS) return;
  const U32 now = T_N_PROCESS_u32NowMs();
  const U32 ms = now - s_au32NoiseMs[Beam];
  float &v = s_afDampedNoise[Beam];
  // A louder measure is taken at once; a quieter one lets the value decay by 500 / (500 + ms), so
  // 200 falls to 100 after 500 ms.
  if (u8NoiseMeasure > v) {
    v = u8NoiseMeasure;
    s_au32NoiseMs[Beam] = now;
  } else if (ms == 0) {
    v = v * 5.0f / 6.0f;
  } else {
    const float a = 500.0f / static_cast<float>(ms);
    v = v * a / (a + 1.0f);
    s_au32NoiseMs[Beam] = now;
  }
  const float threshold = Beam == 0 ? 145.0f : 255.0f;
  // The 25 between setting and clearing stops flicker: beam 0 sets at 170 and clears at 145.
  if (v >= threshold + 25.0f)
    bNoiseTooHighFlag[Beam] = TRUE;
  else if (v <= threshold)
    bNoiseTooHighFlag[Beam] = FALSE;
}
