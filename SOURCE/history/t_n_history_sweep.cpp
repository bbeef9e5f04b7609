// The 360 head's sweep accumulation: every ping of beam 2 or 3 becomes the
// columns of the polar picture it covers. The raw samples go to the
// processing module's polar store (one column per head step); the colour
// store here holds each step's row at display resolution, interpolated
// across the steps between two pings of a beam. A full rebuild recolours
// every row from the raw store when a picture setting changes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "fcid.h"
#include "history/s_tsu.h"
#include "sema_id.h"
#include "sonar/s_filter.h"
#include "sonar/t_n_process.h"
#include "system_state.h"
#include "t_n_history_cursor.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"

COLOR s_aPPIColorData[MSS_STEPS][MSS_COLOR_SAMPLES];
float s_fMssDepth[MSS_STEPS];
U8 s_u8PPIAlphaBlending[MSS_STEPS];
S32 s_s32PPISector = 0;
U32 s_nNumberOfPPISectors = MSS_STEPS, s_u32PPISectorStepFactor = 4;
BOOLEAN s_bClockwise = FALSE, s_bMSSSweepLineHide = FALSE, s_bMSSDataLocked = FALSE;
float s_fLockedLat = 0.0f, s_fLockedLon = 0.0f;
U32 s_u32SweepScanFilter = 0;
BOOLEAN s_bSweepTerrainMode = FALSE;
BOOLEAN s_bQuickSweepLeftEdgeSet = FALSE;
S32 s_s32QuickSweepLeftEdge = -1600;
BOOLEAN s_bMSSConnected = FALSE, s_bClearMSSBuffer = FALSE;
MSS_STATUS_DESCRIPTOR s_MSSObject{
    FULL_SWEEP, FALSE, 10, 10, FALSE, SWEEP_SETTING_OFF, 1, -1, -1, 0, -1, 0, -1, 0, FALSE, FALSE, 1, 0, 1, 1, FALSE};

namespace {

constexpr U32 N = MSS_COLOR_SAMPLES;
constexpr U32 FILTER_RING = 3 * N;
constexpr S32 STEPS = static_cast<S32>(MSS_STEPS);

// The ping path's working state (the processing task's thread).
struct BEAM_STATE {
  S32 Pos = -1;  // the column expected for the next ping
  U8 Previous[N]{};
  BOOLEAN bFilterNeedsInit = TRUE;
  S32 s32Line = 0;
  U8 u8Filter[FILTER_RING]{};
};
BEAM_STATE s_Left, s_Right;
U8 TempPPIValue[N];
U8 AveragePPIValue[MSS_MAX_STEP_FACTOR][N];
COLOR AvgPPIColor[MSS_MAX_STEP_FACTOR][N];
BOOLEAN bPPIinited = FALSE, bAvgReady = FALSE;
BOOLEAN bIniting = FALSE, bLock = FALSE;
// The rebuild's own filter ring.
BOOLEAN s_bRebuildFilterInit = TRUE;
S32 s_s32RebuildLine = 0;
U8 s_u8RebuildFilter[FILTER_RING];

U32 s_u32Item(const char *id, U32 whenAbsent) {
  U32 v = whenAbsent;
  if (!H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr)) v = whenAbsent;
  return v;
}

S32 s_s32Mod(S32 v) { return ((v % STEPS) + STEPS) % STEPS; }

// Samples from the transducer to a depth in metres (26 us a sample).
U32 s_u32BottomSamples(float fDepth) {
  const U32 c = std::max<U32>(g_u32SpeedOfSoundInWater.load(), 1);
  return (static_cast<U32>(2000000.0f * fDepth / static_cast<float>(c)) + 13) / 26;
}

void s_vSharpen(U8 *pu8Column, U32 u32Samples, S32 *ps32Line, U8 *pu8Ring, BOOLEAN *pbInit) {
  if (*pbInit) {
    std::memset(pu8Ring, 0, FILTER_RING);
    *pbInit = FALSE;
  }
  S_FILTER_v2D_Flankvue_Filter(u32Samples, pu8Column, pu8Column, static_cast<FILTER_TYPE>(s_u32SweepScanFilter),
                               ps32Line, pu8Ring, N);
}

void s_vColour(const U8 *pu8Column, COLOR *pRow, U32 u32Samples, BEAM Beam) {
  S_GRAYSCALE_vCategorize(pu8Column, pRow, u32Samples, &SweepscanGrayScaleTable, u32Samples, s_sBeamInfo[Beam].s8Gain);
}

// Step 2 of a ping: FALSE when the ping is dropped by the sweep setting.
bool s_bSectorKeeps(S32 p, BOOLEAN bClockwise, U32 u32Factor) {
  switch (s_u32SweepingSetting) {
    case QUICK_SWEEP_SETTING:
      return T_N_HISTORY_bQuickSweepDrop(p, bClockwise, u32Factor) == FALSE;
    case QUICK_SWEEP_ON:
    case QUICK_SWEEP_IN_ISOLATE_SETTING:
    case QUICK_SWEEP_IN_ISOLATE_ON:
      bIniting = FALSE;
      return T_N_HISTORY_bInSweepSector(p) != FALSE;
    default:
      bIniting = bLock = FALSE;
      return true;
  }
}

// Step 4's quick-sweep bookkeeping of a beam-3 ping.
void s_vQuickSweepFields(S32 p) {
  MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  if (s_u32SweepingSetting == QUICK_SWEEP_SETTING) {
    M.s32SweepRange = s_s32Mod(M.s32SweepStart - p + STEPS) % 800;
    return;
  }
  if (s_u32SweepingSetting != QUICK_SWEEP_IN_ISOLATE_SETTING) return;
  const S32 start = M.s32SweepStart, range = M.s32SweepRange, sec = s_s32PPISector;
  const bool inside =
      start >= range ? (start - range < sec && sec <= start) : (sec <= start || sec > start + STEPS - range);
  if (!inside) return;
  if (s_bQuickSweepLeftEdgeSet && s_s32QuickSweepLeftEdge > -1600) {
    M.s32SweepDisplayStart = sec;
    M.s32SweepDisplayRange = sec - s_s32QuickSweepLeftEdge + (sec < s_s32QuickSweepLeftEdge ? STEPS : 0);
  } else {
    const S32 sum = M.s32SweepDisplayStart - p + STEPS;
    M.s32SweepDisplayRange = sum >= 0 ? sum % 800 : (p - M.s32SweepDisplayStart - STEPS) % 800;
  }
}

// Step 10: with the zoomed picture under the cursor the colour store stays
// as it is, locked to the boat's position and heading of this moment.
bool s_bCursorLock(void) {
  if (s_u32Item("PPIZ", 0) == 0 || !s_bCursorActive) return false;
  if (s_bMSSDataLocked) return true;
  const bool sim = s_u32SystemState == STATE_SIMULATION || s_u32SystemState == STATE_POINT_OF_SALE;
  BOOLEAN vh = FALSE, vt = FALSE, vn = FALSE;
  float lat = 0.0f, lon = 0.0f;
  S32 x = 0, y = 0;
  const bool ok = H_DATABASE_bFetchFloat(sim ? FCID("IHDG") : FCID("IHDC"), &s_fLockedHeading, &vh, nullptr) &&
                  H_DATABASE_bFetchS32(FCID("ILAT"), &y, nullptr, nullptr) &&
                  H_DATABASE_bFetchS32(FCID("ILON"), &x, nullptr, nullptr) &&
                  H_DATABASE_bFetchFloat(FCID("ILTD"), &lat, &vt, nullptr) &&
                  H_DATABASE_bFetchFloat(FCID("ILND"), &lon, &vn, nullptr);
  s_ptLockedPosition = POINT{x, y};
  s_fLockedLat = lat;
  s_fLockedLon = lon;
  s_bLockedPosValid = (ok && vh && vt && vn) ? TRUE : FALSE;
  s_bMSSDataLocked = TRUE;
  return true;
}

}  // namespace

U32 T_N_HISTORY_u32PPIMaxSamples(void) {
  return std::min<U32>(std::max<U32>(s_PPIDisplayDescriptor.u32MaxSamples, 1), N);
}

S32 T_N_HISTORY_s32HeadingOffsetSteps(void) {
  S32 deg = 0;
  if (!H_DATABASE_bFetchS32(FCID("YMHL"), &deg, nullptr, nullptr)) deg = 0;
  return static_cast<S32>(static_cast<float>(deg) * 4.45f);
}

BOOLEAN T_N_HISTORY_bQuickSweepDrop(S32 s32Step, BOOLEAN bClockwise, U32 u32Factor) {
  if (bClockwise && !bIniting) {
    bIniting = bLock = TRUE;
    return TRUE;
  }
  if (!bLock) return FALSE;
  if (s32Step == s_s32Mod(s_MSSObject.s32SweepStart + STEPS - static_cast<S32>(u32Factor))) bLock = FALSE;
  return TRUE;
}

BOOLEAN T_N_HISTORY_bInSweepSector(S32 p) {
  const S32 start = s_MSSObject.s32SweepStart, range = s_MSSObject.s32SweepRange;
  if (range < start) return (start - range <= p && p <= start) ? TRUE : FALSE;
  return (p <= start || p >= start + STEPS - range) ? TRUE : FALSE;
}

void T_N_HISTORY_vResetSweepAccumulation(void) {
  s_Left = BEAM_STATE{};
  s_Right = BEAM_STATE{};
  bPPIinited = bAvgReady = bIniting = bLock = FALSE;
  s_bClockwise = FALSE;
  s_bMSSSweepLineHide = FALSE;
  s_bMSSDataLocked = FALSE;
}

void T_N_HISTORY_vProcessPPISonar(S32 s32CurrentPosition, BEAM Beam, U32 u32TargetFactor, BOOLEAN bClockwise) {
  if (Beam != 2 && Beam != 3) return;
  // A factor above 16 (a damaged position word or a peer's setting) would
  // run past the 16 interpolation rows.
  U32 factor = std::min(u32TargetFactor, MSS_MAX_STEP_FACTOR);
  bClockwise = bClockwise ? TRUE : FALSE;

  // 1. The sweep window's samples and the heading offset.
  U32 U = 0, L = 0;
  {
    L_MUTEX_HOLD hold(RES_S_INFO);
    U = SonarViewInfo.Window[4].u32UpperSample;
    L = SonarViewInfo.Window[4].u32LowerSample;
  }
  const S32 p = s_s32Mod(s_s32Mod(s32CurrentPosition) - T_N_HISTORY_s32HeadingOffsetSteps() + STEPS);

  // 2. The sector test.
  if (!s_bSectorKeeps(p, bClockwise, factor)) {
    s_bMSSSweepLineHide = TRUE;
    return;
  }
  s_bMSSSweepLineHide = FALSE;

  // 4. Which column; beam 3 looks the opposite way.
  S32 c = p;
  if (Beam == 3) {
    s_s32PPISector = s_bClockwise ? p + static_cast<S32>(factor) : p;
    c = (p + 800) % STEPS;
    s_vQuickSweepFields(p);
  }

  // 5. Steps lost between two pings of the beam are filled by this one.
  BEAM_STATE &B = Beam == 2 ? s_Left : s_Right;
  S32 g = 0;
  if (B.Pos != -1 && B.Pos != c && bClockwise == s_bClockwise) g = std::abs(c - B.Pos);
  bool filled = false;
  S32 first = c;
  if (g > 0 && g < 10 * static_cast<S32>(factor)) {
    if (Beam == 3) log_me("Try to add the lost data from %d - %d steps\n", B.Pos, c);
    if (bClockwise) first = B.Pos;
    factor += static_cast<U32>(g);
    filled = true;
  }
  B.Pos = bClockwise ? first + static_cast<S32>(factor) : first + g - static_cast<S32>(factor);
  c = s_s32Mod(first);

  // 6. The raw store takes the ping in every step it covers.
  std::memset(TempPPIValue, 0, sizeof TempPPIValue);
  T_N_PROCESS_vRefreshMssRtsDataForDisplay(Beam, TempPPIValue, U, L, N, static_cast<U32>(c));
  for (U32 k = 1; k < factor; ++k)
    T_N_PROCESS_vRefreshMssRtsDataForDisplay(Beam, TempPPIValue, U, L, N, static_cast<U32>((c + k) % STEPS));

  // 7. Terrain mode starts the picture at the bottom.
  if (s_bSweepTerrainMode) {
    const U32 b = s_u32BottomSamples(s_fCurrentDepth);
    std::memset(TempPPIValue, 0, sizeof TempPPIValue);
    T_N_PROCESS_vFetchMssRtsDataForDisplay(TempPPIValue, b, L > b ? L - b : 0, N, static_cast<U32>(c));
  }

  // 8. To the picture's radius.
  const U32 M = T_N_HISTORY_u32PPIMaxSamples();
  {
    U8 wide[N];
    std::memcpy(wide, TempPPIValue, N);
    S_FRESAMPLE_vFastResample(wide, N, N, TempPPIValue, M);
  }

  // 9. The depth of the covered columns.
  for (U32 k = 0; k < factor; ++k) s_fMssDepth[(c + k) % STEPS] = s_fCurrentDepth;

  // 10.
  if (s_bCursorLock()) return;

  // 11.
  if (s_u32SweepScanFilter != 0) s_vSharpen(TempPPIValue, M, &B.s32Line, B.u8Filter, &B.bFilterNeedsInit);

  // 12. Interpolation across the covered steps.
  bool straight = true;
  if (bClockwise == s_bClockwise) {
    if (bPPIinited && factor >= 3 && !filled) {
      for (U32 i = 0; i < M; ++i) {
        const S32 prev = B.Previous[i], d = prev - TempPPIValue[i];
        for (U32 k = 0; k < factor; ++k) {
          const S32 num = d * static_cast<S32>(bClockwise ? k + 1 : factor - k);
          const S32 q = num >= 0 ? num / static_cast<S32>(factor)
                                 : -((-num + static_cast<S32>(factor) - 1) / static_cast<S32>(factor));
          AveragePPIValue[k][i] = static_cast<U8>(prev - q);
        }
      }
      std::memcpy(B.Previous, TempPPIValue, N);
      for (U32 k = 0; k < factor; ++k) s_vColour(AveragePPIValue[k], AvgPPIColor[k], M, Beam);
      bAvgReady = TRUE;
      straight = false;
    } else if (!bPPIinited) {
      std::memset(AveragePPIValue, 0, sizeof AveragePPIValue);
      std::memset(AvgPPIColor, 0, sizeof AvgPPIColor);
      bPPIinited = TRUE;
    }
  } else {
    std::memset(AveragePPIValue, 0, sizeof AveragePPIValue);
    std::memset(AvgPPIColor, 0, sizeof AvgPPIColor);
    bPPIinited = TRUE;
  }
  if (straight) {
    std::memcpy(B.Previous, TempPPIValue, N);
    bAvgReady = FALSE;
    s_vColour(TempPPIValue, s_aPPIColorData[c], M, Beam);
  }

  // 13. Every covered row.
  for (U32 k = 0; k < factor; ++k) {
    COLOR *row = s_aPPIColorData[(c + k) % STEPS];
    if (bAvgReady && k < MSS_MAX_STEP_FACTOR)
      std::memcpy(row, AvgPPIColor[k], sizeof AvgPPIColor[k]);
    else if (row != s_aPPIColorData[c])
      std::memcpy(row, s_aPPIColorData[c], sizeof s_aPPIColorData[c]);
  }

  // 14.
  if (T_N_HISTORY_bIsSweepingView(CurrentView.load())) L_SEMA_Signal(SEMA_VIEW_UPDATE);
  s_bClockwise = bClockwise;
}

void T_N_HISTORY_vRecalculateMSSData(void) {
  if (!s_bMSSDeployed || !s_bMSSConnected) return;
  s_bPPIDisplayReset = FALSE;
  U32 U = 0, L = 0;
  {
    L_MUTEX_HOLD hold(RES_S_INFO);
    U = SonarViewInfo.Window[4].u32UpperSample;
    L = SonarViewInfo.Window[4].u32LowerSample;
  }
  const U32 M = T_N_HISTORY_u32PPIMaxSamples();
  L_MUTEX_HOLD hold(RES_MSS);
  U8 work[N], previous[N]{};
  for (S32 i = s_s32PPISector; i < s_s32PPISector + STEPS; ++i) {
    const U32 col = static_cast<U32>(s_s32Mod(i));
    std::memset(work, 0, sizeof work);
    if (s_bSweepTerrainMode) {
      const U32 b = s_u32BottomSamples(s_fMssDepth[col]);
      T_N_PROCESS_vFetchMssRtsDataForDisplay(work, b, L > b ? L - b : 0, N, col);
    } else {
      T_N_PROCESS_vFetchMssRtsDataForDisplay(work, U, L, N, col);
    }
    U8 wide[N];
    std::memcpy(wide, work, N);
    S_FRESAMPLE_vFastResample(wide, N, N, work, M);
    if (s_u32SweepScanFilter != 0) s_vSharpen(work, M, &s_s32RebuildLine, s_u8RebuildFilter, &s_bRebuildFilterInit);
    // Neighbouring steps of a coarse sweep are averaged.
    if (i != s_s32PPISector && s_u32PPISectorStepFactor >= 3) {
      U8 current[N];
      std::memcpy(current, work, N);
      for (U32 k = 0; k < M; ++k) work[k] = static_cast<U8>((current[k] + previous[k]) >> 1);
      std::memcpy(previous, current, N);
    } else {
      std::memcpy(previous, work, N);
    }
    s_vColour(work, s_aPPIColorData[col], M, 2);
  }
}

void T_N_HISTORY_vClearMssPicture(void) {
  // Each call takes its own locks: the rebuild takes lock 28 before lock 98,
  // and holding 98 around it would turn that order round.
  T_N_PROCESS_vClearMssBuffer();
  T_N_HISTORY_vRecalculateMSSData();
}
