// The whole-picture redraw: the newest columns of one window's ring coloured
// again from the column stores with the settings in force now, so that a new
// range, palette or layout changes the whole picture at once. Runs in the view
// task; stops within 16 columns when the view changes meanwhile.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "history/s_tsu.h"
#include "history/t_n_history_view.h"
#include "sonar/s_filter.h"
#include "sonar/s_grayscale.h"
#include "sonar/s_transducer.h"
#include "sonar/t_n_process.h"
#include "t_n_history_private.h"
#include "view/t_view.h"

namespace {

// Repaints the newest N columns of a window's ring from the stored samples. vTotalScreenUpdate
// limits the size, finds the first ring column and passes beams 0 to 3 to s_vSingleBeam and beams
// 4 and 5 to s_vCombined. For each stored column these pick the input range, resample it to the
// window height, filter where set, turn it into colours and write the pixels. Store index and ring
// index both start N columns back and advance together, which keeps samples and screen columns
// paired. The work buffers are shared statics, so only one redraw may run at a time.
constexpr U32 COLUMN = 800;

U8 u8TsuRedrawColumn[COLUMN];
COLOR ColorTsuRedrawColumn[COLUMN];
BOOLEAN sbFilterNeedsInit = TRUE;
S32 s32LineLeft = 0, s32LineRight = 0;
// Filter history for each side, 2400 = 3 x 800 bytes. It is cleared once at first use and then
// carried from column to column and from one redraw to the next, together with the line counters.
U8 su8FilterLeft[2400], su8FilterRight[2400];

U8 u8TsuRedrawColumn2[COLUMN], u8TsuRedrawColumnPVSave[COLUMN];
COLOR ColorTsuRedrawColumn2[COLUMN];
BOOLEAN sbPvFilterNeedsInit = TRUE;
S32 s32Line = 0;
U8 su8Filter[1440];

bool s_bSideImaging(U8 t) { return t == 5 || t == 9 || t == 10 || t == 16; }
bool s_bDownImaging(U8 t) { return t == 15 || t == 17 || t == 18; }

// The window's beam alone does not decide the table: beams 2 and 3 use the sidescan one only with
// a matching transducer, and otherwise fall back to the standard one.
const GRAYSCALE_TABLE *s_pTable(BEAM Beam) {
  const U8 t = S_TRANSDUCER_u8CurrentTransducer(1);
  if (((Beam == 2 || Beam == 3) && s_bSideImaging(t)) || (Beam == 3 && s_bDownImaging(t)))
    return &SidescanGrayScaleTable;
  if (Beam == 5) return &PlumbvueGrayScaleTable;
  return &StandardBeamGrayScaleTable;
}

COLOR *s_pPixel(const BITMAP *b, U32 column, U32 row) {
  // Rows are spaced by the buffer's width, which is not the ring length used for wrapping. With a
  // buffer 1024 wide, column 5 of row 2 is element 2053.
  return reinterpret_cast<COLOR *>(b->pBuffer) + static_cast<size_t>(row) * b->__u32PixelWidthOfBuffer + column;
}

// The bottom-black row of a column: its own depth, else the last one for up
// to five passes, else none (H).
struct BOTTOM_BLACK {
  U32 u32BottomBlackIndex;
  U32 u32BottomBlackCount = 0;
  // After a depth at row 300, five passes without one keep 300 and the sixth gives H. A pass where
  // bApplies is false counts as one without a depth.
  void Next(const SONAR_WINDOW *W, const TSU_STORE_COLUMN &C, U32 H, bool bApplies) {
    if (bApplies && C.fDepthMetres > 0.0f) {
      u32BottomBlackIndex = u32DepthToPixel(W, C.fDepthMetres, H);
      u32BottomBlackCount = 5;
    } else if (u32BottomBlackCount > 0) {
      --u32BottomBlackCount;
    } else {
      u32BottomBlackIndex = H;
    }
  }
};

// The input range of a stored column (start and count in stored samples) and
// the rows n at the top without data; the span in ping samples for blending.
struct RANGE {
  U32 start, count, n, firstSample, span;
};
// f must not be 0. Unlocked, the range runs from U to L. Locked, it runs from U above the bottom d
// to L below it: with U = L = 400, f = 2 and d = 1000 it starts at stored sample 300 and counts
// 400. If the bottom is shallower than U, the part above the surface becomes blank rows: d = 300
// and H = 400 give n = 50 and a count of 350.
RANGE s_Range(const SONAR_WINDOW *W, U32 f, bool bLock, U32 d, U32 H) {
  const U32 U = W->u32UpperSample, L = W->u32LowerSample;
  if (!bLock) return {U / f, (L > U ? L - U : 0) / f, 0, U, L > U ? L - U : 0};
  if (d >= U) return {(d - U) / f, (U + L) / f, 0, d - U, U + L};
  const U32 D = (L + U) / f;
  const U32 n = D == 0 ? 0 : std::min(((U - d) / f) * H / D, H);
  return {0, (L + d) / f, n, 0, L + d};
}

void s_vResample(const TSU_STORE_COLUMN &C, const RANGE &r, U8 *pOut, U32 H) {
  std::memset(pOut, 0, r.n);
  // A range that begins beyond the stored samples has no valid ones; testing first keeps the
  // unsigned subtraction from wrapping.
  const U32 valid = r.start < C.u32SamplesInStore ? C.u32SamplesInStore - r.start : 0;
  S_FRESAMPLE_vFastResample(C.au8Data + std::min(r.start, C.u32TSUDataLength), r.count, valid, pOut + r.n, H - r.n);
}

// Adding len before subtracting keeps the unsigned value from going below zero: next 3, n 10, len
// 800 gives 793.
U32 s_u32Back(U32 next, U32 n, U32 len) { return len == 0 ? 0 : (next + len - n % len) % len; }

// The check every 16 columns; TRUE ends the redraw.
bool s_bStop(U32 remaining) { return remaining % 16 == 0 && T_VIEW_bViewChangedWhileRendering() != FALSE; }

void s_vSingleBeam(SONAR_WINDOW *W, U32 H, U32 N, U32 r, U32 ringLen, POST_PROCESS_MODE BottomView,
                   BOOLEAN bBottomLockZoom) {
  const BEAM b = W->Beam;
  const FULL_SCREEN_TSU *pStore = s_sBeamInfo[b].pTSUStore;
  if (pStore == nullptr) return;
  U32 t;
  {
    L_MUTEX_HOLD hold(RES_TSU);
    t = s_u32Back(pStore->u32NextFreeColumn, N, TSU_COLUMNS);
  }
  const U8 imaging = S_TRANSDUCER_u8CurrentTransducer(1);
  const bool bSideWindow = ((b == 2 || b == 3) && s_bSideImaging(imaging)) || (b == 3 && s_bDownImaging(imaging));
  BOTTOM_BLACK bb{H};
  const BITMAP *bmp = W->ScreenHistory.pBmp;
  const U32 full = S_TSU_u32FullScreenHeight(&W->ScreenHistory);
  for (U32 remaining = N; remaining > 0;) {
    const TSU_STORE_COLUMN &C = pStore->aTsuStore[t];
    // A factor of 0 marks a column without data. Skipping it avoids a division by zero in s_Range,
    // while both indexes below still advance.
    if (C.u8SampleFactor != 0) {
      const U32 f = C.u8SampleFactor;
      bb.Next(W, C, H, BottomView == POST_PROCESS_BOTTOM_BLACK && b != 2 && b != 3);
      RANGE rg = s_Range(W, f, bBottomLockZoom != FALSE, C.u32SmoothedDepthInSamples, H);
      if (s_bTerrainMode && (b == 2 || b == 3)) {
        const double c = g_u32SpeedOfSoundInWater.load(), Dm = C.fDepthMetres, Lm = W->fLowerDisplayedMetres;
        // Depth becomes two-way time in microseconds, is rounded to steps of 26 and is then
        // reduced to stored samples. 15 m at 1500 m/s is 20000 microseconds, or sample 769 when f
        // is 1.
        const U32 s = ((static_cast<U32>(Dm * 2000000.0 / c) + 13) / 26) / f;
        const U32 e =
            Lm * Lm <= Dm * Dm ? 0 : ((static_cast<U32>(std::sqrt(Lm * Lm - Dm * Dm) * 2000000.0 / c) + 13) / 26) / f;
        rg.start = s;
        rg.count = e > s ? e - s : 0;
      }
      s_vResample(C, rg, u8TsuRedrawColumn, H);
      if (s_u32SideScanFilter != 0 && bSideWindow) {
        if (sbFilterNeedsInit) {
          std::memset(su8FilterLeft, 0, sizeof su8FilterLeft);
          std::memset(su8FilterRight, 0, sizeof su8FilterRight);
          sbFilterNeedsInit = FALSE;
        }
        const bool left = b == 2;
        // The filter works in place and on amplitudes, so it has to come before the colouring. The
        // blank rows at the top are left out.
        S_FILTER_v2D_Flankvue_Filter(H - rg.n, u8TsuRedrawColumn + rg.n, u8TsuRedrawColumn + rg.n,
                                     static_cast<FILTER_TYPE>(s_u32SideScanFilter), left ? &s32LineLeft : &s32LineRight,
                                     left ? su8FilterLeft : su8FilterRight, 800);
      }
      if (imaging == 2 && (b == 2 || b == 3)) vScaleDaveZaraColumnData(u8TsuRedrawColumn, H);
      S_GRAYSCALE_vCategorize(u8TsuRedrawColumn, ColorTsuRedrawColumn, H, s_pTable(b), bb.u32BottomBlackIndex,
                              s_sBeamInfo[b].s8Gain);
      for (U32 i = 0; i < H; ++i) *s_pPixel(bmp, r, i) = ColorTsuRedrawColumn[i];
      // Rows below the drawn height are cleared, so a taller earlier picture does not show
      // through.
      for (U32 i = H; i < full; ++i) *s_pPixel(bmp, r, i) = BackGroundColor;
    }
    t = (t + 1) % TSU_COLUMNS;
    r = (r + 1) % ringLen;
    --remaining;
    if (s_bStop(remaining)) return;
  }
}

void s_vCombined(SONAR_WINDOW *W, U32 H, U32 N, U32 r, U32 ringLen, POST_PROCESS_MODE BottomView,
                 BOOLEAN bBottomLockZoom) {
  const BEAM Wb = W->Beam;
  const U8 imaging = S_TRANSDUCER_u8CurrentTransducer(1);
  bool contributes[4] = {};
  U32 t[4] = {};
  {
    // All start positions are taken under one hold, so no beam's index moves on between the reads.
    L_MUTEX_HOLD hold(RES_TSU);
    for (BEAM b = 0; b < 4; ++b) {
      contributes[b] = s_sBeamInfo[b].beamBlend == Wb && s_sBeamInfo[b].pTSUStore != nullptr;
      if (Wb == 5 && b == 2 && s_bDownImaging(imaging)) contributes[b] = false;
      if (contributes[b]) t[b] = s_u32Back(s_sBeamInfo[b].pTSUStore->u32NextFreeColumn, N, TSU_COLUMNS);
    }
  }
  BOTTOM_BLACK bb{H};
  const BITMAP *bmp = W->ScreenHistory.pBmp;
  const U32 full = S_TSU_u32FullScreenHeight(&W->ScreenHistory);
  for (U32 remaining = N; remaining > 0;) {
    // The column starts as background because the beams below paint only their own coloured
    // pixels, in rising beam order.
    for (U32 i = 0; i < full; ++i) *s_pPixel(bmp, r, i) = BackGroundColor;
    // This column's place in the two 2-D stores, taken before the beams move
    // on: a locked band follows the bottom of the same column for both.
    const U32 t0 = t[0], t1 = t[1];
    for (BEAM b = 0; b < 4; ++b) {
      if (!contributes[b]) continue;
      const TSU_STORE_COLUMN &C = s_sBeamInfo[b].pTSUStore->aTsuStore[t[b]];
      // Advanced before the skips that follow, so a beam with an empty or noisy column stays in
      // step with the others.
      t[b] = (t[b] + 1) % TSU_COLUMNS;
      if (C.u8SampleFactor == 0 || (b == 0 && C.bNoiseTooHighForBlend)) continue;
      bb.Next(W, C, H, BottomView == POST_PROCESS_BOTTOM_BLACK);
      U32 d = C.u32SmoothedDepthInSamples;
      if (bBottomLockZoom && contributes[0] && contributes[1]) {
        d = T_N_PROCESS_u32SelectBestDepthInSamples(s_sBeamInfo[1].pTSUStore->aTsuStore[t1].u32SmoothedDepthInSamples,
                                                    s_sBeamInfo[0].pTSUStore->aTsuStore[t0].u32SmoothedDepthInSamples);
      }
      const RANGE rg = s_Range(W, C.u8SampleFactor, bBottomLockZoom != FALSE, d, H);
      // Ping samples per row with eight fractional bits: a span of 800 over 400 rows gives 512, so
      // row 10 lies 20 samples below the first.
      const U32 step = H == 0 ? 0 : rg.span * 256 / H;
      s_vResample(C, rg, u8TsuRedrawColumn2, H);
      if (Wb == 5) {
        // Beam 2 is only saved here and drawn as part of the beam that follows, so it must come
        // earlier in the loop. With a down-imaging transducer beam 2 is left out, and the column
        // is combined with a copy of itself.
        if (b == 2) {
          std::memcpy(u8TsuRedrawColumnPVSave, u8TsuRedrawColumn2, H);
          continue;
        }
        if (s_bDownImaging(imaging)) std::memcpy(u8TsuRedrawColumnPVSave, u8TsuRedrawColumn2, H);
        vCombinePlumbvueBeams(u8TsuRedrawColumnPVSave, u8TsuRedrawColumn2, u8TsuRedrawColumn2);
        if (sbPvFilterNeedsInit) {
          std::memset(su8Filter, 0, sizeof su8Filter);
          sbPvFilterNeedsInit = FALSE;
        }
        const SONAR_WINDOW *pv = s_sBeamInfo[5].pMain;
        // The height limit matches su8Filter, which has room for 3 x 480 bytes.
        if (s_u32PlumbvueFilter != 0 && pv != nullptr && pv->u32HistoryHeight <= 480)
          S_FILTER_v2D_Flankvue_Filter(pv->u32HistoryHeight, u8TsuRedrawColumn2, u8TsuRedrawColumn2,
                                       static_cast<FILTER_TYPE>(s_u32PlumbvueFilter), &s32Line, su8Filter, 480);
      }
      S_GRAYSCALE_vCategorize(u8TsuRedrawColumn2, ColorTsuRedrawColumn2, H, s_pTable(Wb == 5 ? 5 : b),
                              bb.u32BottomBlackIndex, s_sBeamInfo[b].s8Gain);
      BLENDING_FUNCTION *pfBlend = s_sBeamInfo[b].pfBlend;
      for (U32 i = 0; i < H; ++i) {
        const COLOR c = ColorTsuRedrawColumn2[i];
        // Background pixels are passed over, before and after blending, so an earlier beam's
        // colour remains there.
        if (c == BackGroundColor) continue;
        const COLOR v = pfBlend != nullptr ? pfBlend(c, rg.firstSample + ((step * i) >> 8), FALSE) : c;
        if (v != BackGroundColor) *s_pPixel(bmp, r, i) = v;
      }
    }
    r = (r + 1) % ringLen;
    --remaining;
    if (s_bStop(remaining)) return;
  }
}

}  // namespace

void vTotalScreenUpdate(SONAR_WINDOW *pSonarWindow, U32 u32ScreenHeight, U32 u32Width, POST_PROCESS_MODE BottomView,
                        BOOLEAN bBottomLockZoom) {
  if (pSonarWindow == nullptr || pSonarWindow->ScreenHistory.pBmp == nullptr) return;
  const BEAM b = pSonarWindow->Beam;
  if (b > 5) return;
  // At least 1, because the ring length is used as a divisor.
  const U32 ringLen = static_cast<U32>(std::max(pSonarWindow->ScreenHistory.pBmp->pixels_wide, 1));
  // The limit of COLUMN keeps the rows within the 800-entry work buffers.
  const U32 H = std::min({u32ScreenHeight, COLUMN, S_TSU_u32FullScreenHeight(&pSonarWindow->ScreenHistory)});
  // Reverse scrolling repaints the whole ring rather than the visible width. Neither case goes
  // back further than the ring or the sample store reaches.
  const U32 N = std::min(s_bReverseScroll ? ringLen : u32Width, std::min(ringLen, TSU_COLUMNS));
  if (N == 0) return;
  U32 r;
  {
    L_MUTEX_HOLD hold(pSonarWindow->ScreenHistory.Resource);
    r = s_u32Back(pSonarWindow->ScreenHistory.u16NextFreeColumn, N, ringLen);
  }
  if (b <= 3)
    s_vSingleBeam(pSonarWindow, H, N, r, ringLen, BottomView, bBottomLockZoom);
  else
    s_vCombined(pSonarWindow, H, N, r, ringLen, BottomView, bBottomLockZoom);
}
