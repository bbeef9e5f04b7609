// The history rings of the scrolling sonar pictures and the column stores:
// writing, blending, clearing, repeating and advancing a column, copying the
// newest columns to the screen, and the column-store helpers.
#include "history/s_tsu.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "graphics/g_bmp.h"
#include "history/t_n_history_view.h"
#include "runtime/u_reset.h"
#include "runtime/u_store.h"
#include "view/t_view.h"

BEAM_INFO s_sBeamInfo[DISPLAY_BEAMS];
FULL_SCREEN_TSU TSUStore[4];
COLOR BackGroundColor = 0;
std::atomic<BOOLEAN> s_bReverseScroll{FALSE};

namespace {

using HISTORY_BUFFERS = U32[HISTORY_WINDOWS][HISTORY_BUFFER_WORDS];
// The column stores of the four beams: the first two for the 2-D pictures,
// the last two for the side-looking ones.
using TSU_DATA = U8[4][TSU_COLUMNS][TSU_DATA_LENGTH];
BITMAP s_aHistoryBitmap[HISTORY_WINDOWS];

// Pixels and samples only: mapped at first use (zeroed), so that a process
// that shows no sonar picture neither maps nor has scanned their 10 MB.
HISTORY_BUFFERS &historyBuffers() {
  static HISTORY_BUFFERS &r = *U_STORE_pMap<HISTORY_BUFFERS>("the sonar history buffers");
  return r;
}
TSU_DATA &tsuData() {
  static TSU_DATA &r = *U_STORE_pMap<TSU_DATA>("the sonar column stores");
  return r;
}

COLOR *s_pPixel(const BITMAP *b, U32 column, U32 row) {
  return reinterpret_cast<COLOR *>(b->pBuffer) + static_cast<size_t>(row) * b->__u32PixelWidthOfBuffer + column;
}

U32 s_u32Columns(const SONAR_HISTORY *h) { return static_cast<U32>(std::max(h->pBmp->pixels_wide, 1)); }

}  // namespace

U32 S_TSU_u32FullScreenHeight(const SONAR_HISTORY *pHistory) {
  return static_cast<U32>(std::max(pHistory->pBmp->pixels_high_full_screen, 0));
}

void vInitializeHistory(SONAR_HISTORY *pHistory, RESOURCE Resource, U32 *pu32Store) {
  // The header of a history buffer is ours; another buffer gets one of its own.
  BITMAP *b = nullptr;
  HISTORY_BUFFERS &h = historyBuffers();
  for (U32 i = 0; i < HISTORY_WINDOWS; ++i)
    if (pu32Store == h[i]) b = &s_aHistoryBitmap[i];
  pHistory->pBmp = G_BUFFERS_pCreateBitmap(HISTORY_BITMAP_WIDTH, HISTORY_BITMAP_HEIGHT, b, pu32Store);
  G_BMP_vSet(pHistory->pBmp, gCOLOR_pcolColorTable[0]);
  pHistory->u16NextFreeColumn = 0;
  pHistory->Resource = Resource;
}

void S_TSU_vInitialiseHistories(void) {
  for (U32 b = 0; b < DISPLAY_BEAMS; ++b) {
    BEAM_INFO &bi = s_sBeamInfo[b];
    bi.bPinging = FALSE;
    bi.beamBlend = BEAM_NONE;
    bi.pfBlend = nullptr;
    bi.pMain = bi.pZoom = nullptr;
    bi.s8Gain = 0;
    bi.pTSUStore = nullptr;
    bi.FishList = FISH_TARGET_LIST{};
    if (b >= 4) continue;
    for (U32 c = 0; c < TSU_COLUMNS; ++c) {
      TSU_STORE_COLUMN &col = TSUStore[b].aTsuStore[c];
      col.au8Data = tsuData()[b][c];
      col.u32TSUDataLength = TSU_DATA_LENGTH;
    }
    bi.pTSUStore = &TSUStore[b];
    vResetTotalScreenUpdateStore(&TSUStore[b]);
  }
  s_sBeamInfo[0].beamBlend = 4;
  s_sBeamInfo[1].beamBlend = 4;
  const U8 t3 = s_db_TransducerSelectArray[1];
  s_sBeamInfo[2].beamBlend = (t3 == 15 || t3 == 17 || t3 == 18) ? BEAM_NONE : 5;
  s_sBeamInfo[3].beamBlend = 5;
  for (U32 i = 0; i < HISTORY_WINDOWS; ++i)
    vInitializeHistory(&SonarViewInfo.Window[i].ScreenHistory, RES_HISTORY, historyBuffers()[i]);
}

U16 u16GetFreeColumn(SONAR_HISTORY *pHistory, BOOLEAN bNext) {
  L_MUTEX_HOLD hold(pHistory->Resource);
  const U32 W = s_u32Columns(pHistory);
  const U32 c = pHistory->u16NextFreeColumn % W;
  const bool up = (bNext != FALSE) != (s_bReverseScroll != FALSE);
  return static_cast<U16>(up ? (c + 1) % W : (c + W - 1) % W);
}

void vAdvanceHistory(SONAR_HISTORY *pHistory) {
  L_MUTEX_HOLD hold(pHistory->Resource);
  pHistory->u16NextFreeColumn = u16GetFreeColumn(pHistory, TRUE);
}

void vDrawColumnInHistory(const COLOR *pNewColumn, SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel) {
  L_MUTEX_HOLD hold(pHistory->Resource);
  const BITMAP *b = pHistory->pBmp;
  const U32 H = S_TSU_u32FullScreenHeight(pHistory);
  const U32 c = pHistory->u16NextFreeColumn % s_u32Columns(pHistory);
  if (H > 0 && u32UpperPixel < H && u32LowerPixel <= u32UpperPixel) {
    const U32 first = H - 1 - u32UpperPixel;
    const U32 n = u32UpperPixel - u32LowerPixel + 1;
    for (U32 i = 0; i < n; ++i) *s_pPixel(b, c, first + i) = pNewColumn[i];
    for (U32 r = first + n; r < H; ++r) *s_pPixel(b, c, r) = BackGroundColor;
  }
  vAdvanceHistory(pHistory);
}

void vBlendColumnInHistory(const COLOR *pNewColumn, SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel,
                           U32 u32UpperSample, U32 u32LowerSample, BLENDING_FUNCTION *pfBlend, BOOLEAN bNoiseTooHigh) {
  if (pfBlend == nullptr || u32LowerPixel > u32UpperPixel) return;
  L_MUTEX_HOLD hold(pHistory->Resource);
  const U32 H = S_TSU_u32FullScreenHeight(pHistory);
  if (u32UpperPixel >= H) return;
  const U32 c = pHistory->u16NextFreeColumn % s_u32Columns(pHistory);
  const U32 N = u32UpperPixel - u32LowerPixel;
  const U32 shifted = N == 0 ? 0 : static_cast<U32>((static_cast<U64>(u32LowerSample - u32UpperSample) * 256) / N);
  for (U32 i = 0; i <= N; ++i) {
    const COLOR col = pfBlend(pNewColumn[i], u32UpperSample + ((shifted * i) >> 8), bNoiseTooHigh);
    if (col != BackGroundColor) *s_pPixel(pHistory->pBmp, c, H - 1 - u32UpperPixel + i) = col;
  }
}

void vClearColumnInHistory(SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel) {
  L_MUTEX_HOLD hold(pHistory->Resource);
  const U32 H = S_TSU_u32FullScreenHeight(pHistory);
  if (u32UpperPixel >= H || u32LowerPixel > u32UpperPixel) return;
  const U32 c = pHistory->u16NextFreeColumn % s_u32Columns(pHistory);
  for (U32 r = H - 1 - u32UpperPixel; r <= H - 1 - u32LowerPixel; ++r)
    *s_pPixel(pHistory->pBmp, c, r) = BackGroundColor;
}

void vDuplicateColumnInHistory(SONAR_HISTORY *pHistory, U32, U32) {
  L_MUTEX_HOLD hold(pHistory->Resource);
  const U32 H = S_TSU_u32FullScreenHeight(pHistory);
  const U32 c = pHistory->u16NextFreeColumn % s_u32Columns(pHistory);
  const U32 prev = u16GetFreeColumn(pHistory, FALSE);
  for (U32 r = 0; r < H; ++r) *s_pPixel(pHistory->pBmp, c, r) = *s_pPixel(pHistory->pBmp, prev, r);
  vAdvanceHistory(pHistory);
}

void vCopyHistoryToBitmap(BITMAP *pBmp, SONAR_HISTORY *pHistory, U32 u32DestinationWidthInPixels, U32 u32XOffset) {
  if (u32DestinationWidthInPixels == 0 || u32DestinationWidthInPixels - 1 > u32XOffset) {
    ERROR_error(__FILE__, __LINE__, "Invalid Columns/Offset");
    U_RESET_vReset();
  }
  L_MUTEX_HOLD hold(pHistory->Resource);
  const U32 W = s_u32Columns(pHistory);
  const U32 H = std::min<U32>(S_TSU_u32FullScreenHeight(pHistory), static_cast<U32>(pBmp->pixels_high_full_screen));
  const U32 width = u32DestinationWidthInPixels;
  const U32 c = pHistory->u16NextFreeColumn % W;
  const U32 k = c == 0 ? std::min(W, width) : std::min(c, width);
  // n neighbouring columns from the ring's column from go to the screen's
  // from x on, row by row: both are stored by rows, and the screen drops
  // what lies past its buffer's right edge.
  auto copy = [&](U32 from, U32 x, U32 n) {
    const U32 bufferWidth = static_cast<U32>(pBmp->__u32PixelWidthOfBuffer);
    if (x >= bufferWidth) return;
    n = std::min(n, bufferWidth - x);
    for (U32 r = 0; r < H; ++r) std::memcpy(s_pPixel(pBmp, x, r), s_pPixel(pHistory->pBmp, from, r), n * sizeof(COLOR));
  };
  // The k columns before c (or the ring's end when c is 0) end at u32XOffset.
  const U32 firstColumn = c == 0 ? W - k : c - k;
  copy(firstColumn, u32XOffset + 1 - k, k);
  if (width > k && c != 0) {
    const U32 rest = std::min(width - k, W - c);
    copy(W - rest, u32XOffset + 1 - width, rest);
  }
}

namespace {

// The part of a line's run v0 .. v1 (step d, +1 or -1) that lies within
// lo .. hi: its first value in the run's direction and how many follow.
bool bClipRun(S32 v0, S32 v1, S32 d, S32 lo, S32 hi, S32 &first, U32 &n) {
  const S32 from = std::max(std::min(v0, v1), lo);
  const S32 to = std::min(std::max(v0, v1), hi);
  if (from > to) return false;
  first = d > 0 ? from : to;
  n = static_cast<U32>(to - from) + 1;
  return true;
}

}  // namespace

void vCopyHistoryToBitmapGeneric(BITMAP *pBmp, const SONAR_WINDOW *pWindow, const POINT *pDeepOldest,
                                 const POINT *pShallowYoungest) {
  if (pBmp == nullptr || pWindow == nullptr || pDeepOldest == nullptr || pShallowYoungest == nullptr) return;
  const SONAR_HISTORY &h = pWindow->ScreenHistory;
  if (h.pBmp == nullptr) return;
  const U32 W = s_u32Columns(&h);
  const U32 H = S_TSU_u32FullScreenHeight(&h);
  // The head of the 360 sonar serving the side images shows only while it sweeps sideways.
  const bool blank = s_bSweepingUsedAsSide != FALSE;
  if (H == 0 && !blank) return;
  const S32 dx = pShallowYoungest->x < pDeepOldest->x ? 1 : -1;
  const S32 dy = pShallowYoungest->y < pDeepOldest->y ? 1 : -1;
  U32 column = h.u16NextFreeColumn % W == 0 ? W - 1 : h.u16NextFreeColumn % W - 1;
  const bool contour = s_bTerrainMode && db_u32SideBeamView == SIDE_BEAM_BOTH;
  // Samples past the last row shown repeat it.
  const U32 lastRow = std::min(contour && H / 2 >= 3 ? H / 2 - 3 : H - 1, H - 1);
  const COLOR blankColour = gCOLOR_pcolColorTable[32];
  const bool vertical = pWindow->bVerticalScroll != FALSE;
  // Both buffers are read and written directly, not pixel by pixel through
  // the drawing module: this runs for every pixel of a full-screen picture on
  // each frame.
  COLOR *const screen = reinterpret_cast<COLOR *>(pBmp->pBuffer);
  const ptrdiff_t screenStride = pBmp->__u32PixelWidthOfBuffer;
  const COLOR *const history = reinterpret_cast<const COLOR *>(h.pBmp->pBuffer);
  const ptrdiff_t historyStride = h.pBmp->__u32PixelWidthOfBuffer;
  // The screen's memory index of logical x, y (y counts up from the bottom row).
  auto at = [&](S32 x, S32 y) {
    return static_cast<ptrdiff_t>(pBmp->pixels_high_full_screen - 1 - y) * screenStride + x;
  };
  if (!vertical) {
    // A picture that scrolls sideways goes row by row: the history and the
    // screen are both stored by rows, and a row's neighbouring history
    // columns are neighbours on the screen too, in the same order when the
    // newest is at the right (a copy of a run at a time) or the other way.
    S32 yFirst = 0, xFirst = 0;
    U32 rows = 0, cols = 0;
    if (!bClipRun(pShallowYoungest->y, pDeepOldest->y, dy, pBmp->s32ClipBottom, pBmp->s32ClipTop, yFirst, rows) ||
        !bClipRun(pShallowYoungest->x, pDeepOldest->x, dx, pBmp->s32ClipLeft, pBmp->s32ClipRight, xFirst, cols))
      return;
    const U32 firstRow = static_cast<U32>((yFirst - pShallowYoungest->y) * dy);
    // The history column of the first line shown: one older per line before it.
    const U32 skipped = static_cast<U32>((xFirst - pShallowYoungest->x) * dx);
    const U32 firstColumn = (column + W - skipped % W) % W;
    // The leftmost pixel shown and its column.
    const S32 xLeft = dx < 0 ? xFirst - static_cast<S32>(cols - 1) : xFirst;
    const U32 leftColumn = dx < 0 ? (firstColumn + W - (cols - 1) % W) % W : firstColumn;
    for (U32 i = 0; i < rows; ++i) {
      // A cancelled update is looked for once a row.
      if (T_VIEW_bViewUpdateCancelled()) return;
      COLOR *const to = screen + at(xLeft, yFirst + dy * static_cast<S32>(i));
      if (blank) {
        std::fill(to, to + cols, blankColour);
        continue;
      }
      const COLOR *const from = history + static_cast<ptrdiff_t>(std::min(firstRow + i, lastRow)) * historyStride;
      if (dx < 0) {
        for (U32 done = 0, c = leftColumn; done < cols;) {
          const U32 run = std::min(cols - done, W - c);
          std::memcpy(to + done, from + c, run * sizeof(COLOR));
          done += run;
          c = (c + run) % W;
        }
      } else {
        for (U32 k = 0, c = leftColumn; k < cols; ++k, c = c == 0 ? W - 1 : c - 1) to[k] = from[c];
      }
    }
    return;
  }
  // A picture that scrolls up goes line by line, a line (a screen row) a
  // history column, clipped once.
  const S32 lineFrom = pShallowYoungest->y, lineTo = pDeepOldest->y, lineStep = dy;
  S32 runFirst = 0;
  U32 n = 0;
  const bool bAnyRun =
      bClipRun(pShallowYoungest->x, pDeepOldest->x, dx, pBmp->s32ClipLeft, pBmp->s32ClipRight, runFirst, n);
  const U32 firstRow = static_cast<U32>((runFirst - pShallowYoungest->x) * dx);
  for (S32 line = lineFrom;; line += lineStep) {
    // A cancelled update is looked for once a line, as in the other scroll.
    if (T_VIEW_bViewUpdateCancelled()) return;
    if (bAnyRun && line >= pBmp->s32ClipBottom && line <= pBmp->s32ClipTop) {
      ptrdiff_t to = at(runFirst, line);
      if (blank) {
        for (U32 i = 0; i < n; ++i, to += dx) screen[to] = blankColour;
      } else {
        ptrdiff_t from = static_cast<ptrdiff_t>(std::min(firstRow, lastRow)) * historyStride + column;
        // The row of the sample after the one being put.
        U32 next = firstRow;
        for (U32 i = 0; i < n; ++i, to += dx) {
          screen[to] = history[from];
          if (++next <= lastRow) from += historyStride;
        }
      }
    }
    column = column == 0 ? W - 1 : column - 1;
    if (line == lineTo) break;
  }
}

void S_TSU_vCopyTsuColumn(TSU_STORE_COLUMN *DestColumn, const TSU_STORE_COLUMN *SrcColumn) {
  if (DestColumn == nullptr || SrcColumn == nullptr) return;
  U8 *own = DestColumn->au8Data;
  *DestColumn = *SrcColumn;
  DestColumn->au8Data = own;
  if (own != nullptr && SrcColumn->au8Data != nullptr)
    std::memcpy(own, SrcColumn->au8Data, std::min(SrcColumn->u32TSUDataLength, TSU_DATA_LENGTH));
}

void S_TSU_vResetColumn(TSU_STORE_COLUMN *p) {
  if (p == nullptr) return;
  p->u8SampleFactor = 1;
  p->u32SamplesInStore = 0;
  p->fDepthMetres = 0.0f;
  p->bNoiseTooHighForBlend = FALSE;
  p->Location.bPositionValid = FALSE;
  p->u32TimeStamp = 0;
  p->HeadingSource = HEADING_SOURCE_NO_DATA;
  p->fHeadingTrueDegrees = 0.0f;
  p->u32PingIndex = 0;
  if (p->au8Data != nullptr) std::memset(p->au8Data, 0, std::min(p->u32TSUDataLength, TSU_DATA_LENGTH));
}

void vResetTotalScreenUpdateStore(FULL_SCREEN_TSU *pTsu) {
  if (pTsu == nullptr) return;
  L_MUTEX_HOLD hold(RES_TSU);
  pTsu->u32NextFreeColumn = 0;
  pTsu->u32ColumnsInUse = 0;
  for (TSU_STORE_COLUMN &c : pTsu->aTsuStore) S_TSU_vResetColumn(&c);
}

float fLookbackForDepth(FULL_SCREEN_TSU *pTsu, U32) {
  if (pTsu == nullptr) return 0.0f;
  L_MUTEX_HOLD hold(RES_TSU);
  U32 c = pTsu->u32NextFreeColumn % TSU_COLUMNS;
  float d = 0.0f;
  for (int k = 0; k < 5; ++k) {
    c = (c + TSU_COLUMNS - 1) % TSU_COLUMNS;
    d = pTsu->aTsuStore[c].fDepthMetres;
    if (d != 0.0f) return d;
  }
  return d;
}
