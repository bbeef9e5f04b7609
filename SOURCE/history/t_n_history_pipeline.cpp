// The column pipeline: after each ping the processing task asks for the next
// history steps of its beam. Each step takes the beam's accumulated samples,
// resamples them to the windows that show the beam, colours them, writes them
// into the rings, blends the 2-D beams into the combined 2-D picture and the
// imaging beams into the down-looking one, keeps the raw column in the beam's
// store, keeps the ranges and the water-temperature history up to date, and
// asks the view task to redraw.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "card/t_mmc.h"
#include "database/h_database_position.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "graphics/g_bmp.h"
#include "nav/t_nav_mark.h"
#include "sema_id.h"
#include "sonar/s_filter.h"
#include "sonar/s_fishid.h"
#include "sonar/s_sonar.h"
#include "sonar/s_transducer.h"
#include "sonar/t_n_process.h"
#include "system_state.h"
#include "t_n_history_private.h"
#include "view/t_view.h"

// T_N_HISTORY_vAddColumns runs vProcessAccumulators once for each new column of a beam, then takes
// a temperature reading and recalculates the depth ranges. Within a step,
// bGetAccumulatorAndResample fills the raw store and the static colour columns, and s_vOwnWindow
// and s_vBlend copy those colours into the screen rings. The colour columns outlive the step,
// since beams 0 and 1, and usually 2 and 3, share a combined picture: the second beam of a pair
// blends both and advances the ring, so the lower beam has to come first. RES_TSU guards the
// column stores, RES_S_INFO the view and its ranges.
float fTemperatureReading[800];
float fMinTemperatureReading = 0.0f, fMaxTemperatureReading = 0.0f;
U32 u32TemperatureRange = 20;

namespace {

// Size of the column buffers; s_u32Height limits window heights to it, so a taller window cannot
// run past them.
constexpr U32 COLUMN = 800;
constexpr U32 COMBINED_2D = 4, COMBINED_PV = 5;

COLOR s_aColorColumnMain[4][COLUMN], s_aColorColumnZoom[4][COLUMN];
COLOR s_aColorColumnPlumbvue[COLUMN];
// au8PlumbvueColumnSave carries the imaging column of beam 2 over to the step of beam 3, where the
// two are combined.
U8 au8MainColumn[COLUMN], au8ZoomColumn[COLUMN], au8PlumbvueColumn[COLUMN], au8PlumbvueColumnSave[COLUMN];
U8 u8TsuRedrawColumn[COLUMN];
// Read when a beam has no main window, so that its samples are still fetched into the store.
const SONAR_WINDOW default_sonar_window{};
U32 s_u32DampedPeakSide = 140, s_u32DampedPeakPlumbvue = 140;
BOOLEAN sbPvFilterNeedsInit = TRUE;
S32 s32Line = 0;
U8 su8Filter[1440];

[[maybe_unused]] const bool s_bColumnsWhite = [] {
  for (auto &c : s_aColorColumnMain) std::fill(std::begin(c), std::end(c), static_cast<COLOR>(0xFFFF));
  for (auto &c : s_aColorColumnZoom) std::fill(std::begin(c), std::end(c), static_cast<COLOR>(0xFFFF));
  for (float &t : fTemperatureReading) t = -300.0f;
  return true;
}();

bool s_bSideImaging(U8 t) { return t == 5 || t == 9 || t == 10 || t == 16; }
bool s_bDownImaging(U8 t) { return t == 15 || t == 17 || t == 18; }

// The grey-scale table of a beam's main and zoom columns.
const GRAYSCALE_TABLE *s_pTable(BEAM Beam) {
  const U8 t = S_TRANSDUCER_u8CurrentTransducer(1);
  if ((Beam == 2 || Beam == 3) && s_bSideImaging(t)) return &SidescanGrayScaleTable;
  if (Beam == 3 && s_bDownImaging(t)) return &SidescanGrayScaleTable;
  return &StandardBeamGrayScaleTable;
}

// The beam's window, else its combined beam's.
SONAR_WINDOW *s_pMain(BEAM Beam) {
  const BEAM_INFO &b = s_sBeamInfo[Beam];
  if (b.pMain != nullptr) return b.pMain;
  return b.beamBlend < DISPLAY_BEAMS ? s_sBeamInfo[b.beamBlend].pMain : nullptr;
}
SONAR_WINDOW *s_pZoom(BEAM Beam) {
  const BEAM_INFO &b = s_sBeamInfo[Beam];
  if (b.pZoom != nullptr) return b.pZoom;
  return b.beamBlend < DISPLAY_BEAMS ? s_sBeamInfo[b.beamBlend].pZoom : nullptr;
}

U32 s_u32Height(const SONAR_WINDOW *w) { return w == nullptr ? 0 : std::min<U32>(w->u32HistoryHeight, COLUMN); }
// An empty or reversed range counts as 0 samples instead of wrapping round to a huge unsigned
// count.
U32 s_u32Span(U32 upper, U32 lower) { return lower > upper ? lower - upper : 0; }

bool s_bPlayback() {
  U32 state = 0;
  return H_DATABASE_bFetchU32(FCID("CCST"), &state, nullptr, nullptr) && state == STATE_PLAYBACK;
}

// The sample bytes are left as they are; the count of 0 marks the column as empty.
void s_vEmptyColumn(TSU_STORE_COLUMN &c) {
  c.u32SamplesInStore = 0;
  c.Location.bPositionValid = FALSE;
  c.bNoiseTooHighForBlend = FALSE;
  c.fDepthMetres = 0.0f;
  c.u32TimeStamp = 0;
  c.HeadingSource = HEADING_SOURCE_NO_DATA;
  c.fHeadingTrueDegrees = 0.0f;
  c.u32PingIndex = 0;
}

// The automatic imaging sensitivity: the damped peak of the column sets the
// upper clip of the table.
void s_vAutoSensitivity(U32 &peak, GRAYSCALE_TABLE *pTable) {
  const U32 m = *std::max_element(std::begin(au8MainColumn), std::end(au8MainColumn));
  const U32 lo = S_GRAYSCALE_pu8GetSSSensitivityUE(s_fcidSideViewFreq, 20);
  const U32 hi = S_GRAYSCALE_pu8GetSSSensitivityUE(s_fcidSideViewFreq, 1);
  // The two table values may come in either order, and std::clamp needs the smaller one first.
  const U32 a = std::min(lo, hi), b = std::max(lo, hi);
  // The weights 24 and 1000 add up to 1024, so a new peak moves the old one by about 2 percent:
  // 140 and a new 200 give 144800 >> 10 = 141. The upper clip is then 141 * 308 >> 8 = 169, before
  // clamping.
  peak = std::clamp((m * 24 + peak * 1000) >> 10, a, b);
  const U32 upper = std::clamp((peak * 308) >> 8, a, b);
  S_GRAYSCALE_vRecalulateGrayScaleTableDirect(pTable, POST_PROCESS_SIDESCAN,
                                              S_GRAYSCALE_pu8GetSSSensitivityLE(s_fcidSideViewFreq, 20),
                                              static_cast<U8>(upper), 0);
  vTriggerAllTotalScreenUpdate();
  bForceResample = TRUE;
}

// Takes one column for the beam under RES_TSU: fetches it into the store and the byte columns,
// colours it, records its fish and moves the store on by one column. The result is TRUE only when
// there were new samples; otherwise the colour columns still hold the previous step's colours, and
// the caller has to decide what to show.
BOOLEAN bGetAccumulatorAndResample(BEAM Beam, COLOR *pColorColumnMain, COLOR *pColorColumnZoom, BOOLEAN bResample,
                                   BOOLEAN *pbNoiseTooHigh) {
  BEAM_INFO &bi = s_sBeamInfo[Beam];
  SONAR_WINDOW *pm = s_pMain(Beam);
  const SONAR_WINDOW &M = pm != nullptr ? *pm : default_sonar_window;
  const SONAR_WINDOW *Z = s_pZoom(Beam);
  const SONAR_WINDOW *P = bi.beamBlend == COMBINED_PV ? s_sBeamInfo[COMBINED_PV].pMain : nullptr;
  const U32 Mh = s_u32Height(&M), Zh = s_u32Height(Z), Ph = s_u32Height(P);
  L_MUTEX_HOLD hold(RES_TSU);
  FULL_SCREEN_TSU *store = bi.pTSUStore;
  if (store == nullptr) return FALSE;
  const U32 c = store->u32NextFreeColumn % TSU_COLUMNS;
  TSU_STORE_COLUMN &col = store->aTsuStore[c];

  // Zoom input.
  U32 zStart = 0, zCount = 0, zRows = Zh;
  U8 *zOut = Z != nullptr ? au8ZoomColumn : nullptr;
  if (Z != nullptr) {
    if (SonarViewInfo.bBottomLockZoom) {
      // In bottom lock the window's bounds are distances above and below the bottom. With 200
      // above and 100 below, a depth of 1000 samples starts at 800 and takes 300.
      const U32 d = T_N_PROCESS_u32GetSmoothedDepthInSamples(Beam);
      if (d >= Z->u32UpperSample) {
        zStart = d - Z->u32UpperSample;
        zCount = Z->u32UpperSample + Z->u32LowerSample;
      } else {
        // The bottom is shallower than the part shown above it, so the first rows stay 0. At a
        // depth of 50 with the bounds 200 and 100 and 480 rows, 480 * 150 / 300 = 240 rows are
        // blank and 150 samples fill the other 240, which keeps the scale.
        const U32 div = Z->u32UpperSample + Z->u32LowerSample;
        const U32 n =
            div == 0 ? 0 : std::min<U32>(Zh, static_cast<U32>(static_cast<U64>(Zh) * (Z->u32UpperSample - d) / div));
        std::memset(au8ZoomColumn, 0, n);
        zOut = au8ZoomColumn + n;
        zRows = Zh - n;
        zCount = d + Z->u32LowerSample;
      }
    } else {
      zStart = Z->u32UpperSample;
      zCount = s_u32Span(Z->u32UpperSample, Z->u32LowerSample);
    }
  }
  // Main input; the side image in contour mode reaches only as far as the slant range allows.
  const U8 ti = S_TRANSDUCER_u8CurrentTransducer(1);
  U32 mCount = s_u32Span(M.u32UpperSample, M.u32LowerSample);
  const bool sideImage = ((Beam == 2 || Beam == 3) && s_bSideImaging(ti)) || (Beam == 3 && s_bDownImaging(ti));
  if (sideImage && s_bTerrainMode) {
    const double L = M.fLowerDisplayedMetres, D = s_fCurrentDepth;
    const double cs = std::max<U32>(g_u32SpeedOfSoundInWater.load(), 1);
    // The horizontal range is the other leg of a right triangle with slant range L and depth D.
    // For L = 50, D = 30 and a sound speed of 1500 the leg is 40, giving 53333, and with 13 added
    // for rounding 53346 / 26 = 2051 samples. L not above D gives 0, which also avoids the root of
    // a negative number.
    mCount = L > D ? (static_cast<U32>(std::trunc(std::sqrt(L * L - D * D) * 2000000.0 / cs)) + 13) / 26 : 0;
  }
  const ACCUMULATOR_STATUS r =
      T_N_PROCESS_eGetDataForDisplay(Beam, &col, au8MainColumn, M.u32UpperSample, mCount, zOut, zStart, zCount,
                                     P != nullptr ? au8PlumbvueColumn : nullptr, P != nullptr ? P->u32UpperSample : 0,
                                     P != nullptr ? s_u32Span(P->u32UpperSample, P->u32LowerSample) : 0, &bi.FishList,
                                     Mh, zRows, Ph, bResample, pbNoiseTooHigh);
  BOOLEAN made = FALSE;
  // Each of the three outcomes adds one entry to the beam's fish history, which keeps it in step
  // with the columns of the store.
  if (r == ACCUMULATOR_HAD_NO_DATA) {
    s_vEmptyColumn(col);
    S_FISHID_vAddEmptyFishTargetListToHistory(Beam);
  } else if (r == ACCUMULATOR_HAD_NO_NEW_DATA) {
    // The column written last: one below c when scrolling forward, one above c in reverse, both
    // wrapping at the ends of the store.
    const U32 p = s_bReverseScroll ? (c + 1) % TSU_COLUMNS : (c + TSU_COLUMNS - 1) % TSU_COLUMNS;
    if (bi.bPinging) {
      S_TSU_vCopyTsuColumn(&col, &store->aTsuStore[p]);
      S_FISHID_vDuplicateFishTargetListInHistory(Beam);
    } else {
      s_vEmptyColumn(col);
      S_FISHID_vAddEmptyFishTargetListToHistory(Beam);
    }
  } else {
    made = TRUE;
    // Below the bottom in the bottom-black mode (2-D windows only).
    float fDepth = 0.0f;
    // Mh as the bottom means that no row lies below it, so nothing is blackened unless a depth is
    // found.
    U32 bottom = Mh;
    const U32 yst3 = s_db_TransducerSelectArray[1];
    const bool imagingWindow = s_bDownImaging(static_cast<U8>(yst3)) ? M.Beam == 3 : (M.Beam == 2 || M.Beam == 3);
    if (pm != nullptr && !imagingWindow && SonarViewInfo.BottomView == POST_PROCESS_BOTTOM_BLACK) {
      fDepth = fLookbackForDepth(store, M.u32DepthRangeLookback);
      bottom = fDepth > 0.0f ? u32DepthToPixel(&M, fDepth, Mh) : Mh;
    }
    // Done before the colouring below, so that this column already uses the new clip.
    if (s_bSideScanAutoSensitivity && s_bSideImaging(ti))
      s_vAutoSensitivity(s_u32DampedPeakSide, &SidescanGrayScaleTable);
    if (s_bPlumbvueAutoSensitivity && (s_bSideImaging(ti) || s_bDownImaging(ti)))
      s_vAutoSensitivity(s_u32DampedPeakPlumbvue, &PlumbvueGrayScaleTable);
    // Scaled only after the fetch has filled the store column, so the stored samples stay
    // unscaled.
    if ((Beam == 2 || Beam == 3) && ti == 2) vScaleDaveZaraColumnData(au8MainColumn, Mh);
    S_GRAYSCALE_vCategorize(au8MainColumn, pColorColumnMain, Mh, s_pTable(Beam), bottom, bi.s8Gain);
    if (P != nullptr && Ph <= 480) {
      if (Beam == 2 && !s_bDownImaging(ti)) std::memcpy(au8PlumbvueColumnSave, au8PlumbvueColumn, Ph);
      if (Beam == 3) {
        // With a down-looking transducer beam 3 is alone and is combined with itself; the weights
        // add up to 256, so its values come out unchanged.
        if (s_bDownImaging(ti)) std::memcpy(au8PlumbvueColumnSave, au8PlumbvueColumn, Ph);
        vCombinePlumbvueBeams(au8PlumbvueColumnSave, au8PlumbvueColumn, au8PlumbvueColumnSave);
        if (sbPvFilterNeedsInit) {
          std::memset(su8Filter, 0, sizeof su8Filter);
          sbPvFilterNeedsInit = FALSE;
        }
        if (s_u32PlumbvueFilter != 0)
          S_FILTER_v2D_Flankvue_Filter(Ph, au8PlumbvueColumnSave, au8PlumbvueColumnSave,
                                       static_cast<FILTER_TYPE>(s_u32PlumbvueFilter), &s32Line, su8Filter, 480);
        S_GRAYSCALE_vCategorize(au8PlumbvueColumnSave, s_aColorColumnPlumbvue, Ph, &PlumbvueGrayScaleTable, bottom,
                                bi.s8Gain);
      }
    }
    if (Z != nullptr) {
      // The same depth falls on another row in the zoom window, so its bottom is worked out
      // separately.
      const U32 zBottom = fDepth > 0.0f ? u32DepthToPixel(Z, fDepth, Zh) : Zh;
      S_GRAYSCALE_vCategorize(au8ZoomColumn, pColorColumnZoom, Zh, s_pTable(Beam), zBottom, bi.s8Gain);
    }
    S_FISHID_vAddFishTargetListToHistory(Beam, &bi.FishList);
    if (SonarViewInfo.bFishID) S_FISHID_vCheckAlarm(Beam, s_FishAlarmSize);
    if (bi.beamBlend < DISPLAY_BEAMS) {
      BEAM_INFO &cb = s_sBeamInfo[bi.beamBlend];
      // The first list after the flag was cleared replaces the combined one; later lists are
      // merged into it.
      if (!cb.bFishListDirty) {
        S_FISHID_vCopyFishTargetList(&cb.FishList, &bi.FishList);
        cb.bFishListDirty = TRUE;
      } else {
        S_FISHID_vMergeFishTargetLists(&cb.FishList, &bi.FishList);
      }
      for (U32 i = 0; i < cb.FishList.u8NumberOfTargets && i < FISH_TARGETS_PER_PING; ++i)
        cb.FishList.target[i].pPreviousInstance = nullptr;
    }
  }
  // Advance the store.
  if (!s_bReverseScroll) {
    // The store moves on even for an empty or repeated column, so its columns stay aligned with
    // the steps of the picture.
    store->u32NextFreeColumn = (c + 1) % TSU_COLUMNS;
    store->u32ColumnsInUse = std::min<U32>(TSU_COLUMNS, store->u32ColumnsInUse + 1);
  } else {
    store->u32NextFreeColumn = (c + TSU_COLUMNS - 1) % TSU_COLUMNS;
    // Reverse playback takes position, heading and depth from the column just before the new free
    // one: from c = 10 the free column becomes 9 and column 8 is published.
    const U32 rc = (store->u32NextFreeColumn + TSU_COLUMNS - 1) % TSU_COLUMNS;
    const TSU_STORE_COLUMN &rcol = store->aTsuStore[rc];
    if (rcol.Location.bPositionValid) {
      H_DATABASE_bUpdatePosition(rcol.Location.s32LatitudeMM, rcol.Location.s32LongitudeMM, P_NORMAL,
                                 DB_TIMEOUT_NEVER);
      H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), rcol.fHeadingTrueDegrees, P_NORMAL, D_HEADING, nullptr,
                                        DB_TIMEOUT_NEVER);
      const LAYER_ID v = U_VIEW_eCurrentView();
      if (T_NAV_bIsMyChartView(v) || T_NAV_bIsMyBirdsEyeView(v)) L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
    if (Beam == 0 || Beam == 1) {
      T_N_PROCESS_vUpdateDepthInDatabase(rcol.fDepthMetres);
      H_DATABASE_bUpdateEverythingFloat(Beam == 1 ? FCID("IDE2") : FCID("IDE8"), rcol.fDepthMetres, P_NORMAL, D_DEPTH,
                                        nullptr, DB_TIMEOUT_NEVER);
    }
    // Going back past a column without new data uses up one column; at 0 vProcessAccumulators
    // switches playback to PLAYBACK_MODE_BEGIN.
    if (!made && s_bPlayback() && !bi.bPinging && store->u32ColumnsInUse > 0) store->u32ColumnsInUse -= 1;
  }
  return made;
}

// A column of the store coloured again for the reverse-playback redraw.
bool s_bRedrawFromStore(const SONAR_WINDOW *W, const TSU_STORE_COLUMN &col, BEAM Beam, bool quad, COLOR *out) {
  if (W == nullptr) return false;
  const U32 f = col.u8SampleFactor;
  if (f == 0) return false;
  // The window's bounds are divided by the column's sample factor to index the stored data: an
  // upper bound of 100 and a lower one of 900 with factor 4 start at 25 and span 200. A factor of
  // 0 has been turned away above.
  const U32 start = W->u32UpperSample / f;
  const U32 avail = col.u32SamplesInStore > start ? col.u32SamplesInStore - start : 0;
  const U32 h = s_u32Height(W);
  S_FRESAMPLE_vFastResample(col.au8Data + std::min(start, TSU_DATA_LENGTH),
                            s_u32Span(W->u32UpperSample, W->u32LowerSample) / f, avail, u8TsuRedrawColumn, h);
  if (quad) vScaleDaveZaraColumnData(u8TsuRedrawColumn, h);
  S_GRAYSCALE_vCategorize(u8TsuRedrawColumn, out, h, s_pTable(Beam), h, s_sBeamInfo[Beam].s8Gain);
  return true;
}

// Each beam of the range blended into the combined beam's window W.
void s_vBlend(U8 lo, U8 hi, BEAM combined, SONAR_WINDOW *W, bool zoom, bool playback, BOOLEAN noise) {
  if (W == nullptr) return;
  const SONAR_HISTORY *ring = &W->ScreenHistory;
  if (ring->pBmp == nullptr) return;
  const U32 H = S_TSU_u32FullScreenHeight(ring);
  const U32 h = s_u32Height(W);
  // A window taller than its ring is skipped, since H - h would wrap below zero.
  if (H == 0 || h == 0 || h > H) return;
  for (U8 b = lo; b <= hi; ++b) {
    const BEAM_INFO &bi = s_sBeamInfo[b];
    if (bi.beamBlend == BEAM_NONE || (!bi.bPinging && playback)) continue;
    U32 upper = W->u32UpperSample, lower = W->u32LowerSample;
    if (zoom && SonarViewInfo.bBottomLockZoom) {
      // The lock is resolved for each beam with its own depth, because the blend takes absolute
      // sample bounds and the beams may see different bottoms.
      const U32 d = T_N_PROCESS_u32GetSmoothedDepthInSamples(b);
      upper = d > W->u32UpperSample ? d - W->u32UpperSample : 0;
      lower = d + W->u32LowerSample;
    }
    // The imaging beams are already combined into one column, so both use it; the 2-D beams each
    // bring their own.
    const COLOR *colours =
        combined == COMBINED_PV ? s_aColorColumnPlumbvue : (zoom ? s_aColorColumnZoom[b] : s_aColorColumnMain[b]);
    vBlendColumnInHistory(colours, const_cast<SONAR_HISTORY *>(ring), H - 1, H - h, upper, lower, bi.pfBlend, noise);
  }
}

// The beam's own window: the new column, a blank one, or the last one again.
void s_vOwnWindow(SONAR_WINDOW *W, const COLOR *colours, bool newData, bool playback, bool pinging) {
  // In live operation a step without new data repeats the last column; in playback a beam that is
  // not pinging gets a blank one, so the ring still moves along.
  if (W == nullptr || W->ScreenHistory.pBmp == nullptr) return;
  SONAR_HISTORY *ring = &W->ScreenHistory;
  const U32 H = S_TSU_u32FullScreenHeight(ring);
  const U32 h = std::min(s_u32Height(W), H);
  if (H == 0) return;
  if (newData) {
    // At least one row is passed, because with h = 0 the lower limit would be H, outside the ring.
    vDrawColumnInHistory(colours, ring, H - 1, H - std::max<U32>(h, 1));
  } else if (playback && !pinging) {
    vClearColumnInHistory(ring, H - 1, 0);
    vAdvanceHistory(ring);
  } else {
    vDuplicateColumnInHistory(ring, H - 1, 0);
  }
}

}  // namespace

void vScaleDaveZaraColumnData(U8 *pu8ReturnData, U32 nLength) {
  if (pu8ReturnData == nullptr) return;
  for (U32 i = 0; i < nLength; ++i) {
    const U32 v = pu8ReturnData[i];
    // Multiplies by 2.5 and saturates: 100 becomes 250, and 110 would be 275 and becomes 255.
    pu8ReturnData[i] = static_cast<U8>(std::min<U32>(255, 2 * v + v / 2));
  }
}

void vCombinePlumbvueBeams(U8 *l, U8 *r, U8 *out) {
  const SONAR_WINDOW *P = s_sBeamInfo[COMBINED_PV].pMain;
  vCombinePlumbvueSamples(l, r, out, P != nullptr ? P->u32HistoryHeight : 0);
}

// Combines h rows of the two sides into out, which may be the same buffer as l or r, since a row
// is read before it is written. While the sweep serves as the side image outside side sweep, it
// instead paints the combined imaging windows in one colour and restarts their rings; this happens
// even when h is 0.
void vCombinePlumbvueSamples(U8 *l, U8 *r, U8 *out, U32 h) {
  const bool serving = s_bSweepingUsedAsSide != FALSE;
  U32 sweep = 1;
  H_DATABASE_bFetchU32(FCID("YSPL"), &sweep, nullptr, nullptr);
  const bool sideSweep = s_bMSSDeployed && sweep == 2;
  if (serving && !sideSweep) {
    for (SONAR_WINDOW &w : SonarViewInfo.Window) {
      if (w.Beam != COMBINED_PV || w.ScreenHistory.pBmp == nullptr) continue;
      L_MUTEX_HOLD hold(w.ScreenHistory.Resource);
      G_BMP_vSet(w.ScreenHistory.pBmp, gCOLOR_pcolColorTable[32]);
      w.ScreenHistory.u16NextFreeColumn = 0;
    }
  }
  U32 width = 2;
  BOOLEAN valid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SDBW"), &width, &valid, nullptr) || !valid) width = 2;
  // a weighs the stronger sample and b the weaker one, together 256. Width 2 takes the stronger, 0
  // the weaker and 1 mixes them: 200 and 100 give (90 * 200 + 166 * 100) >> 8 = 135. A missing or
  // invalid setting counts as 2.
  U32 a = 256, b = 0;
  if (width == 0) a = 0, b = 256;
  if (width == 1) a = 90, b = 166;
  if (h == 0 || h > 480) return;
  for (U32 i = 0; i < h; ++i) {
    if (serving && !sideSweep) {
      out[i] = static_cast<U8>(gCOLOR_pcolColorTable[32] & 0xFF);
      continue;
    }
    const U32 hiV = std::max(l[i], r[i]), loV = std::min(l[i], r[i]);
    out[i] = static_cast<U8>((a * hiV + b * loV) >> 8);
  }
}

void vProcessTemperature(void) {
  float t = 0.0f;
  BOOLEAN valid = FALSE;
  const bool got = H_DATABASE_bFetchFloat(FCID("ITMP"), &t, &valid, nullptr);
  u32TemperatureRange = H_DATABASE_CurrentUnits(D_TEMPERATURE) == U_FAHRENHEIT ? 20 : 10;
  // An invalid reading leaves the history unshifted, so the chart stands still meanwhile.
  if (!got || !valid) return;
  // The first valid reading is not stored; it only empties the history and centres the limits on
  // itself, 20 with a range of 10 giving 15 to 25.
  if (bInitialTemperatureCycle) {
    for (float &r : fTemperatureReading) r = -300.0f;
    bInitialTemperatureCycle = FALSE;
    if (t != -300.0f) {
      fMaxTemperatureReading = t + 0.5f * static_cast<float>(u32TemperatureRange);
      fMinTemperatureReading = t - 0.5f * static_cast<float>(u32TemperatureRange);
    }
    return;
  }
  float mx = t, mn = t;
  // Runs from the old end so that no reading is overwritten before it has moved; the one in slot
  // 799 drops out. The limits are found on the way, and the -300 of empty slots is kept out of the
  // minimum.
  for (int i = 798; i >= 0; --i) {
    const float m = fTemperatureReading[i];
    fTemperatureReading[i + 1] = m;
    if (m > mx) mx = m;
    if (m < mn && m != -300.0f) mn = m;
  }
  fTemperatureReading[0] = t;
  fMaxTemperatureReading = mx;
  fMinTemperatureReading = mn;
}

void vProcessAccumulators(U8 u8Beam) {
  if (u8Beam >= 4) return;
  const bool playback = s_bPlayback();
  // Set below once the end fill has reached its end; until it is cleared, playback steps do
  // nothing.
  if (playback && s_bWaitEndFillDone) return;
  // With this transducer beams 2 and 3 are not a pair: beam 2 has no combined picture and beam 3
  // fills the combined imaging one alone.
  const bool b455Down = S_TRANSDUCER_u8CurrentTransducer(0) == 15;
  U8 lo = 0, hi = 1;
  BEAM combined = COMBINED_2D;
  bool finishes = false;
  switch (u8Beam) {
    case 0:
      break;
    case 1:
      finishes = true;
      break;
    case 2:
      lo = hi = 2;
      combined = b455Down ? BEAM_NONE : COMBINED_PV;
      if (!b455Down) hi = 3;
      break;
    default:
      lo = b455Down ? 3 : 2;
      hi = 3;
      combined = COMBINED_PV;
      finishes = true;
      break;
  }
  BEAM_INFO &bi = s_sBeamInfo[u8Beam];
  BEAM_INFO *cb = combined < DISPLAY_BEAMS ? &s_sBeamInfo[combined] : nullptr;
  // The finishing beam clears the combined column, blends its beams into it and only then advances
  // the ring. Without the clearing, the blend would mix with what the earlier beam's step left in
  // that column.
  if (finishes && cb != nullptr) {
    for (SONAR_WINDOW *w : {cb->pMain, cb->pZoom}) {
      if (w == nullptr || w->ScreenHistory.pBmp == nullptr) continue;
      const U32 H = S_TSU_u32FullScreenHeight(&w->ScreenHistory);
      if (H > 0) vClearColumnInHistory(&w->ScreenHistory, H - 1, 0);
    }
    cb->bFishListDirty = FALSE;
  }
  if (!s_bEndFill) {
    BOOLEAN noise = FALSE;
    bool newData = bGetAccumulatorAndResample(u8Beam, s_aColorColumnMain[u8Beam], s_aColorColumnZoom[u8Beam],
                                              bForceResample.load(), &noise) != FALSE;
    if (playback && s_bReverseScroll) {
      L_MUTEX_HOLD hold(RES_TSU);
      const SONAR_WINDOW *M = s_pMain(u8Beam);
      const FULL_SCREEN_TSU *S = bi.pTSUStore;
      if (M != nullptr && S != nullptr && M->ScreenHistory.pBmp != nullptr) {
        // Scrolling back uncovers the old edge of the picture, so the column shown lies a window's
        // width behind the free one: free column 500 and a width of 300 give column 200.
        // TSU_COLUMNS is added first to keep the unsigned difference from wrapping.
        const U32 t =
            (S->u32NextFreeColumn + TSU_COLUMNS - static_cast<U32>(M->ScreenHistory.pBmp->pixels_wide) % TSU_COLUMNS) %
            TSU_COLUMNS;
        const TSU_STORE_COLUMN &col = S->aTsuStore[t];
        const bool quad = (u8Beam == 2 || u8Beam == 3) && S_TRANSDUCER_u8CurrentTransducer(1) == 2;
        newData = s_bRedrawFromStore(M, col, u8Beam, quad, s_aColorColumnMain[u8Beam]);
        if (newData) s_bRedrawFromStore(s_pZoom(u8Beam), col, u8Beam, false, s_aColorColumnZoom[u8Beam]);
      }
    }
    s_vOwnWindow(bi.pMain, s_aColorColumnMain[u8Beam], newData, playback, bi.bPinging != FALSE);
    if (cb != nullptr) s_vBlend(lo, hi, combined, cb->pMain, false, playback, noise);
    // A beam with its own zoom window draws there; otherwise it is blended into the combined
    // beam's zoom window.
    if (bi.pZoom != nullptr)
      s_vOwnWindow(bi.pZoom, s_aColorColumnZoom[u8Beam], newData, playback, bi.bPinging != FALSE);
    else if (cb != nullptr)
      s_vBlend(lo, hi, combined, cb->pZoom, true, playback, noise);
    if (finishes && cb != nullptr) {
      if (cb->pMain != nullptr && cb->pMain->ScreenHistory.pBmp != nullptr) vAdvanceHistory(&cb->pMain->ScreenHistory);
      if (cb->pZoom != nullptr && cb->pZoom->ScreenHistory.pBmp != nullptr) vAdvanceHistory(&cb->pZoom->ScreenHistory);
      if (cb->bFishListDirty)
        S_FISHID_vAddFishTargetListToHistory(combined, &cb->FishList);
      else
        S_FISHID_vDuplicateFishTargetListInHistory(combined);
    }
  }
  if (playback && s_bReverseScroll) {
    const SONAR_WINDOW &w0 = SonarViewInfo.Window[0];
    FULL_SCREEN_TSU *S = s_sBeamInfo[w0.Beam == 0 ? 0 : 1].pTSUStore;
    if (S == nullptr) {
      // Nothing stored yet to play back through: nothing to turn round at.
      log_me("[%d]%s: no column store for window 0 in reverse playback", __LINE__, __func__);
    } else if (s_bEndFill) {
      H_DATABASE_bUpdateValueU32(FCID("CTCU"), TSU_COLUMNS - 1 - S->u32NextFreeColumn, P_NORMAL);
      // In reverse the free column counts down, so reaching 1 or 0 ends the fill: playback is
      // paused at the end and further playback steps are held off.
      if (S->u32NextFreeColumn <= 1) {
        H_DATABASE_bUpdateValueU32(FCID("CPSP"), PLAYBACK_MODE_PAUSED_END, P_NORMAL);
        T_MMC_vSetEndFillDone();
        s_bWaitEndFillDone = TRUE;
      }
    } else if (S->u32ColumnsInUse == 0) {
      H_DATABASE_bUpdateValueU32(FCID("CPSP"), PLAYBACK_MODE_BEGIN, P_NORMAL);
    }
  }
  bForceResample = FALSE;
}

void T_N_HISTORY_vAddColumns(S32 s32NewColumns, BEAM Beam, U8 u8Transducer) {
  if (Beam == 2 && u8Transducer == 15) return;
  // While the cursor is on the picture stands still; the samples gathered meanwhile are dropped,
  // so they do not arrive in one piece afterwards.
  if (s_bCursorActive) {
    T_N_PROCESS_vClearAllAccumulators();
    return;
  }
  // A count of 0 runs no step, yet the temperature and the ranges below are still brought up to
  // date.
  for (S32 i = 0; i < s32NewColumns; ++i) vProcessAccumulators(static_cast<U8>(Beam));
  vProcessTemperature();
  // The view is read anew in each hold of the lock the view task takes a view
  // in under: a view read before may have been left meanwhile, and its ranges
  // would go into the windows laid out for the next one (the zoom band's into
  // the side pane's window, whose labels then kept the band's depth).
  LAYER_ID view;
  {
    // Checked under the lock: a manual range set by the user (or read back at
    // start-up) on another task in between must not be overwritten here.
    L_MUTEX_HOLD hold(RES_S_INFO);
    view = CurrentView;
    if (!SonarViewInfo.Window[0].bManualDepthRange) {
      vAutoSelectLowerDepthRange();
      vCalculateDisplayedDepthRanges(FALSE);
      if (view == SONAR_TWINRAY_VIEW_PRIORITY) vSetSplitSonarRange();
    }
  }
  {
    L_MUTEX_HOLD hold(RES_S_INFO);
    view = CurrentView;
    const S32 v = view;
    if ((v >= 56 && v <= 58) || bSideBeamViewActive(view)) vSetSideBeamRange(FALSE);
    if (view == SONAR_ZOOM_VIEW_PRIORITY) vSetupZoomRange(FALSE);
  }
  // View numbers that are redrawn after new columns; one signal is enough, so the search stops at
  // the first match.
  static constexpr S32 redrawn[] = {33, 35, 36, 38, 39, 40, 41, 42, 46, 47, 48,
                                    49, 50, 51, 52, 53, 55, 57, 58, 60, 103};
  for (S32 r : redrawn)
    if (r == static_cast<S32>(view)) {
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    }
}
