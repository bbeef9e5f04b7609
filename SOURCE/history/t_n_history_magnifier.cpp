// The magnifiers of the imaging panes. The image is rebuilt from the column
// stores rather than cut out of the picture, interpolating between
// neighbouring pings, so it keeps its detail at 4 and 6 times.
#include "t_n_history_magnifier.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "history/s_tsu.h"
#include "sonar/s_filter.h"
#include "sonar/s_sonar.h"
#include "sonar/s_transducer.h"
#include "t_n_history_private.h"

// Two magnifier windows, one down-looking and one side-looking, are kept as shared state and work
// in two phases. The update functions read cursor and factor from the database, skip the work when
// nothing they compare has changed, place the window in the pane, then fill its bitmap from the
// column stores. The draw functions later copy that bitmap into a pane with a frame and cursor
// marks, so they show whatever the last update left. Initialisation must come first, because it
// sets the force flag that makes the first update build a picture. Setting changes merely raise
// that flag again.
FV_ZOOM_WINDOW_TYPE PvZoomWin{}, FvZoomWin{};

namespace {

// The down-looking picture's combined beam.
constexpr U32 COMBINED_PV = 5;
// Two pixels share a U32, hence the division by 2. Placement clamps the bitmap to the same two
// maxima, so these must change together.
constexpr size_t ZOOM_BUFFER_WORDS = static_cast<size_t>(ZOOM_WINDOW_MAX_WIDTH) * ZOOM_WINDOW_MAX_HEIGHT / 2;
U32 s_u32PvZoomBuffer[ZOOM_BUFFER_WORDS];
U32 s_u32FvZoomBuffer[ZOOM_BUFFER_WORDS];
BITMAP s_PvZoomBitmap, s_FvZoomBitmap;
// Indexed by the stored zoom setting. Entry 0 means off and is rejected before lookup, so a factor
// in use is at least 2, which the column reuse in the builders relies on.
constexpr U8 s_u8PvZoomTable[4] = {0, 2, 4, 6};
constexpr U8 s_u8FvZoomTable[4] = {0, 2, 4, 6};

// Down-looking working columns, kept from one build to the next.
U8 s_au8PvPrevL[480], s_au8PvPrevR[480], s_au8PvNextL[480], s_au8PvNextR[480], s_au8PvL[480], s_au8PvR[480],
    s_au8PvColumn[480];
COLOR s_aPvColours[480];
// Filter history for the down-looking columns, three times the 480 passed as the filter's width.
// It and the line counter below carry on from one build to the next.
U8 s_au8PvRing[1440];
S32 s_s32PvLine = 0;
bool s_bPvRingZeroed = false;

// Side-looking working rows.
U8 s_au8FvPrev[ZOOM_WINDOW_MAX_WIDTH], s_au8FvNext[ZOOM_WINDOW_MAX_WIDTH], s_au8FvRow[ZOOM_WINDOW_MAX_WIDTH];
COLOR s_aFvColours[ZOOM_WINDOW_MAX_WIDTH];
// Left and right have separate rings and line counters, so the filter history of one side does not
// mix with the other's.
U8 s_au8FvRingL[960], s_au8FvRingR[960];
S32 s_s32FvLineL = 0, s_s32FvLineR = 0;
bool s_bFvRingsZeroed = false;

COLOR s_col(U32 entry) { return gCOLOR_pcolColorTable[entry & 0xFF]; }

// The id must hold at least four characters. The result is true when the fetch succeeds and the
// valid flag is still set, so callers must test it before trusting the value.
bool s_bReadU32(const char *id, U32 *pv) {
  BOOLEAN valid = TRUE;
  return H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), pv, &valid, nullptr) && valid;
}
bool s_bReadS32(const char *id, S32 *pv) {
  BOOLEAN valid = TRUE;
  return H_DATABASE_bFetchS32(FCID(id[0], id[1], id[2], id[3]), pv, &valid, nullptr) && valid;
}

// The layer and side of a pane, -3 standing for the current ones.
void s_vPane(const WINDOW_SPECIFICATION *ps, bool bDrawnSide, S32 *pLayer, S32 *pSide) {
  // Updating passes bDrawnSide true and goes by the side being drawn; drawing passes false and
  // goes by the active window.
  S32 v = ps->currentLayer, s = bDrawnSide ? ps->drawWindowType : ps->activeWindow;
  if (v == UNKNOWN_VIEW) v = U_VIEW_eCurrentView();
  if (s == UNKNOWN_SPLIT) s = U_VIEW_eCurrentSplit();
  *pLayer = v;
  *pSide = s;
}

bool s_bPvPane(S32 v, S32 s) {
  // A layer listed without a side carries the magnifier in either half; the others carry it in one
  // half only.
  if (v == 39) return true;
  if (v == 41) return s == SPLIT_RIGHT_WINDOW;
  return (v == 40 || v == 33 || v == 42) && s == SPLIT_LEFT_WINDOW;
}

bool s_bFvPane(S32 v, S32 s) {
  if (v == 47) return true;
  if (v == 38) return s == SPLIT_LEFT_WINDOW;
  return (v == 40 || v == 42 || v == 52) && s == SPLIT_RIGHT_WINDOW;
}

// The cursor and the factor, or false when the magnifier is off.
bool s_bCursorAndFactor(const char *zoomId, const U8 *table, POINT *pCursor, S32 *pFactor) {
  // Position and factor are written to the caller only after every read has succeeded, so a false
  // result leaves them untouched.
  BOOLEAN on = FALSE, valid = TRUE;
  if (!H_DATABASE_bFetchBoolean(FCID("ICAC"), &on, &valid, nullptr) || !valid || !on) return false;
  U32 index = 0;
  if (!s_bReadU32(zoomId, &index) || index == 0 || index > 3) return false;
  S32 x = 0, y = 0;
  if (!s_bReadS32("ICPX", &x) || !s_bReadS32("ICPY", &y)) return false;
  *pCursor = POINT{x, y};
  *pFactor = table[index];
  return true;
}

// Cursor, factor and the two flags are compared and nothing else. Another input that changes on
// its own needs bForceUpdate to bring about a rebuild.
bool s_bUnchanged(const FV_ZOOM_WINDOW_TYPE &w, POINT c, S32 f) {
  return !w.bForceUpdate && w.bActive && w.ptCursor.x == c.x && w.ptCursor.y == c.y && w.s32ZoomFactor == f;
}

// The index of a column some pings back from the write position, and the next one.
void s_vColumns(U32 n, double F, U32 *pIdx, U32 *pNext) {
  // The position is n - 1 - F, counted back from the newest column n - 1, and the pair returned
  // encloses it. With n = 100 and F = 9.25, back is 10, so the columns are 89 and 90 and the
  // wanted position is 89.75. The callers' weight, floor(F + 1) - F, gives the matching 0.75.
  const long back = static_cast<long>(std::trunc(F + 1.0));
  long idx = (static_cast<long>(n) - 1 - back) % static_cast<long>(TSU_COLUMNS);
  // The remainder keeps the sign of a negative left side, so the index is lifted back into the
  // ring here.
  if (idx < 0) idx += TSU_COLUMNS;
  *pIdx = static_cast<U32>(idx);
  *pNext = *pIdx == TSU_COLUMNS - 1 ? 0 : *pIdx + 1;
}

// Expects a between 0 and 1, which keeps the result between the two samples. The fraction is
// dropped: 10 and 13 at 0.5 give 11.
U8 s_u8Mix(U8 prev, U8 next, double a) {
  return static_cast<U8>(std::trunc(static_cast<double>(prev) + a * (static_cast<double>(next) - prev)));
}

// One column's samples from min to max resampled onto n outputs.
void s_vResample(const TSU_STORE_COLUMN &c, S32 s32Min, S32 s32Max, U8 *out, S32 n, U32 offsetFloor) {
  // Each early return leaves the output as it was, so callers clear it beforehand.
  if (n <= 0 || c.au8Data == nullptr || c.u8SampleFactor == 0) return;
  const S32 f = c.u8SampleFactor;
  // Limits arrive in full-rate samples, while the store keeps one per sample factor. Limits of 200
  // and 1000 with a factor of 4 give offset 50 and length 200. A floor of 80 moves the start to 80
  // but keeps the length, so the span slides deeper instead of shrinking.
  U32 offset = static_cast<U32>(std::max<S32>(s32Min, 0) / f);
  offset = std::max(offset, offsetFloor);
  // The resampler is told how much data remains past the offset, apart from the length asked for.
  // The test before the subtraction stops the unsigned value from wrapping.
  const U32 have = std::min(c.u32SamplesInStore, c.u32TSUDataLength);
  const U32 extent = have > offset ? have - offset : 0;
  const S32 length = (s32Max - s32Min) / f;
  if (length <= 0 || offset >= c.u32TSUDataLength) return;
  S_FRESAMPLE_vFastResample(c.au8Data + offset, static_cast<U32>(length), extent, out, static_cast<U32>(n));
}

// The lock covers just this read. A build takes the position once, so its columns are counted from
// one fixed point even if the store advances meanwhile.
U32 s_u32WritePosition(U32 beam) {
  L_MUTEX_HOLD hold(RES_TSU);
  return TSUStore[beam].u32NextFreeColumn % TSU_COLUMNS;
}

void s_vPutColumn(BITMAP *b, S32 i, S32 h, const COLOR *colours) {
  // Sample 0 is the shallowest and goes to the highest row: with h = 240, colours[0] lands on row
  // 239.
  for (S32 j = 0; j < h; ++j) G_PIXEL_vPut(b, i, j, colours[h - 1 - j]);
}

void s_vTicks(BITMAP *b, const FV_ZOOM_WINDOW_TYPE &z, bool bDown) {
  const S32 L = z.s32LeftEdge, R = z.s32RightEdge, T = z.s32TopEdge, B = z.s32BottomEdge;
  const S32 cx = z.ptCursor.x, cy = z.ptCursor.y, wx = z.ptWindow.x, wy = z.ptWindow.y;
  const S32 w = z.s32ZoomWidth, h = z.s32ZoomHeight;
  const COLOR c = s_col(36);
  // The mark is 3 wide, so starting at cx - 1 centres it on the cursor. Near the pane's sides it
  // is held at L + 2 or R - 5.
  const S32 x0 = cx >= R - 5 ? R - 5 : std::max(cx - 1, L + 2);
  // Each mark is 36 long and straddles the window edge, 24 outside and 12 over the picture.
  POINT p{x0, wy - 24};
  G_BOX_vDrawFilled(b, c, &p, 3, 36);
  p = POINT{x0, wy + h - 12};
  G_BOX_vDrawFilled(b, c, &p, 3, 36);
  S32 y0 = cy >= T - 5 ? T - 5 : cy < 3 ? 2 : cy - 1;
  // Down-looking marks are also kept above the pane's bottom edge, which can lie well above row 0
  // when the picture fills just the upper half.
  if (bDown && y0 <= B + 1) y0 = B + 2;
  p = POINT{wx - 24, y0};
  G_BOX_vDrawFilled(b, c, &p, 36, 3);
  p = POINT{wx + w - 12, y0};
  G_BOX_vDrawFilled(b, c, &p, 36, 3);
}

BOOLEAN s_bDraw(FV_ZOOM_WINDOW_TYPE &z, bool bCarried, bool bDown, BITMAP *pBitmap, U32 *pFactor, S32 *pTopOffset) {
  // This test comes before pBitmap is used, so callers may pass a null bitmap as long as bCarried
  // is false. Both outputs are optional and are set to 0 here, so no stale factor remains.
  if (!z.bActive || !bCarried || z.pBitmap == nullptr) {
    if (pFactor != nullptr) *pFactor = 0;
    if (pTopOffset != nullptr) *pTopOffset = 0;
    return FALSE;
  }
  const S32 wx = z.ptWindow.x, wy = z.ptWindow.y, w = z.s32ZoomWidth, h = z.s32ZoomHeight;
  // Painting order matters: a 5-pixel surround, a 3-pixel border, the picture, then the marks,
  // which overlap the picture. The filled border of the side-looking case depends on the picture
  // covering its middle.
  POINT p{wx - 5, wy - 5};
  G_BOX_vDrawFilled(pBitmap, s_col(35), &p, static_cast<U32>(w + 10), static_cast<U32>(h + 10));
  p = POINT{wx - 3, wy - 3};
  if (bDown)
    G_BOX_vDraw(pBitmap, s_col(36), &p, static_cast<U32>(w + 6), static_cast<U32>(h + 6));
  else
    G_BOX_vDrawFilled(pBitmap, s_col(36), &p, static_cast<U32>(w + 6), static_cast<U32>(h + 6));
  // The source row is counted from the opposite end to y: for a 240-high bitmap, y = 0 reads
  // physical row 239.
  for (S32 y = 0; y < h; ++y)
    for (S32 x = 0; x < w; ++x)
      G_PIXEL_vPut(pBitmap, wx + x, wy + y,
                   G_PIXEL_colorGetPhysicalPixel(z.pBitmap, x, z.pBitmap->pixels_high - 1 - y));
  s_vTicks(pBitmap, z, bDown);
  if (pFactor != nullptr) *pFactor = static_cast<U32>(z.s32ZoomFactor);
  if (pTopOffset != nullptr) *pTopOffset = z.s32TopOffset;
  return TRUE;
}

}  // namespace

void T_N_HISTORY_vInitZoomWindows(void) {
  struct {
    FV_ZOOM_WINDOW_TYPE *z;
    BITMAP *b;
    U32 *buffer;
  } both[2] = {{&PvZoomWin, &s_PvZoomBitmap, s_u32PvZoomBuffer}, {&FvZoomWin, &s_FvZoomBitmap, s_u32FvZoomBuffer}};
  for (auto &m : both) {
    *m.z = FV_ZOOM_WINDOW_TYPE{};
    // 320 by 240 is a starting size. Placement recreates the bitmap over the same buffer once the
    // pane asks for another size.
    m.z->pBitmap = G_BUFFERS_pCreateBitmap(320, 240, m.b, m.buffer);
    m.z->s32ZoomWidth = 320;
    m.z->s32ZoomHeight = 240;
    if (m.z->pBitmap != nullptr) G_BMP_vSet(m.z->pBitmap, s_col(0));
    // Without this, the first update could be skipped as unchanged.
    m.z->bForceUpdate = TRUE;
    m.z->bActive = FALSE;
  }
}

// Nothing is rebuilt here. The flag is picked up by the next update of the window concerned, and
// ids in neither list are ignored.
void T_N_HISTORY_vZoomWindowSettingChanged(FOURCHARID fcid) {
  for (const char *id : {"SDSC", "SSDL", "SDSL", "SDSN", "SDSS"})
    if (fcid == FCID(id[0], id[1], id[2], id[3])) PvZoomWin.bForceUpdate = TRUE;
  for (const char *id :
       {"SZD2", "SZP2", "SZS2", "SZCS", "SZDS", "SZDZ", "SSSC", "SSSL", "SSVL", "SSSN", "SSSS", "SSWV"})
    if (fcid == FCID(id[0], id[1], id[2], id[3])) FvZoomWin.bForceUpdate = TRUE;
}

void T_N_HISTORY_vPlaceZoomWindow(FV_ZOOM_WINDOW_TYPE *pWin, const U32 *pu32Buffer, S32 cx, S32 cy) {
  FV_ZOOM_WINDOW_TYPE &z = *pWin;
  // The window takes half the pane less a 5-pixel margin on each side, centred on the cursor and
  // pushed inwards at the edges. With L = 160 and R = 800 the width is 310 if the maximum allows.
  // A cursor at 480 puts the left edge at 325, one at 200 puts it at 165, and one at 780 at 485.
  const S32 L = z.s32LeftEdge, R = z.s32RightEdge, T = z.s32TopEdge, B = z.s32BottomEdge;
  const S32 W = z.s32Width;
  // No pane gives more than the buffer holds; a larger one is cut, never overrun.
  const S32 w = std::clamp(W / 2 - 10, 0, ZOOM_WINDOW_MAX_WIDTH);
  const S32 h = std::clamp((T - B) / 2 - 10, 0, ZOOM_WINDOW_MAX_HEIGHT);
  S32 x = cx - W / 4;
  if (cx - L < W / 4)
    x = L;
  else if (R - cx < W / 4)
    x = R - W / 2;
  const S32 q = (T - B) / 4;
  S32 y = cy - q;
  if (cy - B < q)
    y = B;
  else if (cy >= T || T - cy < q)
    y = T - (T - B) / 2;
  z.ptWindow = POINT{x + 5, y + 5};
  // The bitmap header is chosen by address, so pWin must be one of the two global windows and
  // pu32Buffer the buffer belonging to it.
  BITMAP *b = pWin == &PvZoomWin ? &s_PvZoomBitmap : &s_FvZoomBitmap;
  // The bitmap is recreated only when its size changes. It is made at least 1 by 1, while the
  // stored size may be 0, which the builders treat as nothing to draw.
  if (z.pBitmap == nullptr || w != z.s32ZoomWidth || h != z.s32ZoomHeight) {
    z.pBitmap =
        G_BUFFERS_pCreateBitmap(static_cast<U32>(std::max(w, 1)), static_cast<U32>(std::max(h, 1)), b, pu32Buffer);
    z.s32ZoomWidth = w;
    z.s32ZoomHeight = h;
  }
  // Clearing matters because an update may stop after placement, and the old picture would then be
  // shown at the new position.
  if (z.pBitmap != nullptr) G_BMP_vSet(z.pBitmap, s_col(0));
}

// ---- Down-looking --------------------------------------------------------------------------

void T_N_HISTORY_vBuildPvZoomColumn(U32 u32Index, U8 *u8ZoomColumnL, U8 *u8ZoomColumnR, S32 s32WindowHeight,
                                    S32 s32MinDepthL, S32 s32MaxDepthL, S32 s32MinDepthR, S32 s32MaxDepthR) {
  if (s32WindowHeight <= 0) return;
  // Rows that the resampler does not reach, or a column without data, must read as 0 rather than
  // as the previous ping.
  std::memset(u8ZoomColumnL, 0, static_cast<size_t>(s32WindowHeight));
  std::memset(u8ZoomColumnR, 0, static_cast<size_t>(s32WindowHeight));
  const U32 i = u32Index % TSU_COLUMNS;
  s_vResample(TSUStore[2].aTsuStore[i], s32MinDepthL, s32MaxDepthL, u8ZoomColumnL, s32WindowHeight, 0);
  // The right column's deepest sample stays 0.
  s_vResample(TSUStore[3].aTsuStore[i], s32MinDepthR, s32MaxDepthR, u8ZoomColumnR, s32WindowHeight - 1, 0);
}

BOOLEAN T_N_HISTORY_bUpdatePvZoomWindow(WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  FV_ZOOM_WINDOW_TYPE &z = PvZoomWin;
  if (psWindowSpec == nullptr) return FALSE;
  S32 v = 0, side = 0;
  s_vPane(psWindowSpec, true, &v, &side);
  POINT c{};
  S32 f = 0;
  // TRUE from this function means the magnifier is on for this pane, even if the existing picture
  // was kept. FALSE also clears bActive, so the draw function reports factor 0.
  if (!s_bPvPane(v, side) || !s_bCursorAndFactor("IPVZ", s_u8PvZoomTable, &c, &f)) {
    z.bActive = FALSE;
    return FALSE;
  }
  if (s_bUnchanged(z, c, f)) return TRUE;
  z.s32ZoomFactor = f;
  z.ptCursor = c;
  z.pGrayScaleTable = &PlumbvueGrayScaleTable;
  z.bForceUpdate = FALSE;
  z.eView = psWindowSpec->currentLayer;

  const WINDOW_LOCATION &clip = psWindowSpec->drawWindow;
  // The left edge is held at 160 or more, whatever the clip says.
  const S32 L = std::max<S32>(clip.s32ClipLeft, 160), R = clip.s32ClipRight, T = clip.s32ClipTop;
  S32 B = clip.s32ClipBottom;
  // The down-looking picture fills the upper half of this pane.
  if (v == 42) B = clip.s32ClipBottom + (clip.s32ClipTop - clip.s32ClipBottom) / 2 + 3;
  z.s32LeftEdge = L, z.s32RightEdge = R, z.s32TopEdge = T, z.s32BottomEdge = B;
  z.s32TopOffset = 0;
  z.s32Width = R - L;
  z.s32Height = T - B;
  T_N_HISTORY_vPlaceZoomWindow(&z, s_u32PvZoomBuffer, c.x, c.y);
  T_N_HISTORY_vSetSonarColorTable(s_u32PVColor);

  // Chooses the store whose write position marks the newest ping. Store 3 is used for these three
  // transducers, or when store 2 holds no columns.
  U32 transducer = S_TRANSDUCER_u8CurrentTransducer(1);
  const U32 newest =
      (transducer == 15 || transducer == 17 || transducer == 18 || TSUStore[2].u32ColumnsInUse == 0) ? 3 : 2;
  const SONAR_WINDOW *P = s_sBeamInfo[COMBINED_PV].pMain;
  const S32 w = z.s32ZoomWidth, h = z.s32ZoomHeight;
  // Set before the checks below, so a pane without usable data still shows the cleared window.
  z.bActive = TRUE;
  if (P == nullptr || z.pBitmap == nullptr || w <= 0 || h <= 0 || T <= B) return TRUE;
  const U32 n = s_u32WritePosition(newest);

  const S32 cx = c.x, cy = c.y, wx = z.ptWindow.x, wy = z.ptWindow.y;
  // Samples per pane row; lo and hi are then the samples at the window's top and bottom. With
  // samples 0 to 4000, T = 480, B = 80, cy = 280, wy = 185, h = 190 and f = 4, s is 10. The window
  // shows 23.75 pane rows either side of the cursor, giving lo = 1762 and hi = 2237.
  const double s = (static_cast<double>(P->u32LowerSample) - P->u32UpperSample) / (T - B);
  const S32 lo = std::max<S32>(0, static_cast<S32>(std::trunc(s * ((T - cy) - static_cast<double>(wy + h - cy) / f))));
  const S32 hi = static_cast<S32>(std::trunc(s * ((T - cy) + static_cast<double>(cy - wy) / f)));
  const S32 q = z.s32Height / 4;
  S32 rows[3];
  // Indices into the colour column of the three depth lines at quarters of the pane, magnified
  // about the cursor. They may fall outside the window, so they are range-checked when drawn.
  for (S32 k = 1; k <= 3; ++k) rows[k - 1] = h - (cy - wy) - f * (B + 1 + k * q - cy);
  if (!s_bPvRingZeroed) {
    std::memset(s_au8PvRing, 0, sizeof s_au8PvRing);
    s_s32PvLine = 0;
    s_bPvRingZeroed = true;
  }
  const S32 W = z.s32Width;
  U32 previous = TSU_COLUMNS;
  U32 depthLines = 0;
  {
    // The setting is copied once under its lock, so the lock is not held during the build and one
    // picture does not mix two settings.
    L_MUTEX_HOLD hold(RES_S_INFO);
    depthLines = SonarViewInfo.u32DepthLines;
  }
  for (S32 i = 0; i < w; ++i) {
    // Pings back from the newest; the right-hand pane counts from its own right edge.
    const double base = v == 41 ? 2.0 * W + 164 : W + 156.0;
    // One output column is 1/f of a ping, and F shrinks as i grows, so newer pings lie to the
    // right. At the cursor's own column F does not depend on the factor, which keeps that ping in
    // place while zooming.
    const double F = base - cx - static_cast<double>(wx + i - cx) / f;
    U32 idx = 0, nxt = 0;
    s_vColumns(n, F, &idx, &nxt);
    if (i == 0) {
      T_N_HISTORY_vBuildPvZoomColumn(idx, s_au8PvPrevL, s_au8PvPrevR, h, lo, hi, lo, hi);
      T_N_HISTORY_vBuildPvZoomColumn(nxt, s_au8PvNextL, s_au8PvNextR, h, lo, hi, lo, hi);
    } else if (idx != previous) {
      // With a factor of at least 2, F moves by half a ping or less per step, so the index
      // advances by one at most. The old next column is then the new previous one, and a single
      // column has to be built.
      std::memcpy(s_au8PvPrevL, s_au8PvNextL, static_cast<size_t>(h));
      std::memcpy(s_au8PvPrevR, s_au8PvNextR, static_cast<size_t>(h));
      T_N_HISTORY_vBuildPvZoomColumn(nxt, s_au8PvNextL, s_au8PvNextR, h, lo, hi, lo, hi);
    }
    previous = idx;
    // Lies above 0 and up to 1. A whole F gives 1, which takes the next column alone.
    const double a = std::floor(F + 1.0) - F;
    for (S32 k = 0; k < h; ++k) {
      s_au8PvL[k] = s_u8Mix(s_au8PvPrevL[k], s_au8PvNextL[k], a);
      s_au8PvR[k] = s_u8Mix(s_au8PvPrevR[k], s_au8PvNextR[k], a);
    }
    // Left and right are interpolated separately before being combined. The filter carries its
    // line counter and ring from column to column, so the columns must be processed in order.
    vCombinePlumbvueSamples(s_au8PvL, s_au8PvR, s_au8PvColumn, static_cast<U32>(h));
    if (s_u32PlumbvueFilter != 0)
      S_FILTER_v2D_Flankvue_Filter(static_cast<U32>(h), s_au8PvColumn, s_au8PvColumn,
                                   static_cast<FILTER_TYPE>(s_u32PlumbvueFilter), &s_s32PvLine, s_au8PvRing, 480);
    S_GRAYSCALE_vCategorize(s_au8PvColumn, s_aPvColours, static_cast<U32>(h), z.pGrayScaleTable, static_cast<U32>(h),
                            s_sBeamInfo[COMBINED_PV].s8Gain);
    // Drawn into the colours after grading, so neither the filter nor the gain alters the lines.
    if (depthLines != 0)
      for (S32 r : rows)
        if (r >= 0 && r < h) s_aPvColours[r] = s_col(s_u32PVColor == 2 ? 32 : 35);
    s_vPutColumn(z.pBitmap, i, h, s_aPvColours);
  }
  return TRUE;
}

// ---- Side-looking --------------------------------------------------------------------------

void T_N_HISTORY_vBuildFvZoomRow(U32 u32Index, U8 *u8ZoomRow, S32 s32LCPixel, S32 s32RCPixel, S32 s32WindowWidth,
                                 S32 s32MinDepthL, S32 s32MaxDepthL, S32 s32MinDepthR, S32 s32MaxDepthR,
                                 BOOLEAN bLeftBeamActive, BOOLEAN bRightBeamActive) {
  // Done once per run, before the first filter call. Later rows and builds continue from the same
  // history.
  if (!s_bFvRingsZeroed) {
    std::memset(s_au8FvRingL, 0, sizeof s_au8FvRingL);
    std::memset(s_au8FvRingR, 0, sizeof s_au8FvRingR);
    s_s32FvLineL = s_s32FvLineR = 0;
    s_bFvRingsZeroed = true;
  }
  const S32 w = std::min(s32WindowWidth, ZOOM_WINDOW_MAX_WIDTH);
  if (w <= 0) return;
  std::memset(u8ZoomRow, 0, static_cast<size_t>(w));
  const U32 i = u32Index % TSU_COLUMNS;
  // In contour mode the water above the bottom is skipped.
  auto bottomFloor = [](const TSU_STORE_COLUMN &c) -> U32 {
    // 0 means no floor: contour mode is off, or a divisor below would be zero.
    if (!s_bTerrainMode || c.u8SampleFactor == 0 || g_u32SpeedOfSoundInWater.load() == 0) return 0;
    // With the speed in metres per second this is the two-way travel time in microseconds, rounded
    // to the nearest step of 26. A depth of 10 m at 1500 gives 13333, then 513; a sample factor of
    // 4 makes that stored sample 128.
    const double d =
        std::floor((std::floor(2000000.0 * c.fDepthMetres / g_u32SpeedOfSoundInWater.load()) + 13.0) / 26.0);
    return d > 0 ? static_cast<U32>(d) / c.u8SampleFactor : 0;
  };
  const TSU_STORE_COLUMN &l = TSUStore[2].aTsuStore[i];
  if (bLeftBeamActive && l.u8SampleFactor != 0 && s32MaxDepthL > 0 && s32MaxDepthL - s32MinDepthL > 0) {
    // The left side fills the pixels before LC; m drops to 0 or less when that side is outside the
    // window. Samples are written and filtered nearest first, then turned round. With w = 310 and
    // LC = 101, m is 100 and 101 entries are reversed: the nearest sample ends at pixel 100 and
    // the unused zero at pixel 0.
    const S32 m = std::min(w, s32LCPixel - 1);
    if (m > 0) {
      s_vResample(l, s32MinDepthL, s32MaxDepthL, u8ZoomRow, m, bottomFloor(l));
      if (s_u32SideScanFilter != 0)
        S_FILTER_v2D_Flankvue_Filter(static_cast<U32>(m), u8ZoomRow, u8ZoomRow,
                                     static_cast<FILTER_TYPE>(s_u32SideScanFilter), &s_s32FvLineL, s_au8FvRingL, 320);
      // Slant range grows to the left, the nearest sample beside the track.
      std::reverse(u8ZoomRow, u8ZoomRow + std::min(m, w - 1) + 1);
    }
  }
  const TSU_STORE_COLUMN &r = TSUStore[3].aTsuStore[i];
  if (bRightBeamActive && r.u8SampleFactor != 0 && s32MaxDepthR > 0 && s32MaxDepthR - s32MinDepthR > 0) {
    // A negative RC means the track lies left of the window; the row then starts at pixel 0 and
    // minDepthR accounts for the hidden part. The last pixel stays 0.
    const S32 RC = std::max(s32RCPixel, 0);
    const S32 n = w - RC - 1;
    if (n > 0) {
      s_vResample(r, s32MinDepthR, s32MaxDepthR, u8ZoomRow + RC, n, bottomFloor(r));
      if (s_u32SideScanFilter != 0)
        S_FILTER_v2D_Flankvue_Filter(static_cast<U32>(n), u8ZoomRow + RC, u8ZoomRow + RC,
                                     static_cast<FILTER_TYPE>(s_u32SideScanFilter), &s_s32FvLineR, s_au8FvRingR, 320);
    }
  }
}

void T_N_HISTORY_vUpdateFvZoomWindow(WINDOW_SPECIFICATION_POINTER psWindowSpec, S32 s32LeftEdge) {
  FV_ZOOM_WINDOW_TYPE &z = FvZoomWin;
  if (psWindowSpec == nullptr) return;
  S32 v = 0, side = 0;
  s_vPane(psWindowSpec, true, &v, &side);
  // A pane that cannot carry this magnifier leaves its state alone, whereas switching off the
  // cursor or the zoom clears bActive.
  if (!s_bFvPane(v, side)) return;
  POINT c{};
  S32 f = 0;
  if (!s_bCursorAndFactor("IFVZ", s_u8FvZoomTable, &c, &f)) {
    z.bActive = FALSE;
    return;
  }
  if (s_bUnchanged(z, c, f)) return;
  z.s32ZoomFactor = f;
  z.ptCursor = c;
  z.eView = psWindowSpec->currentLayer;
  z.bForceUpdate = FALSE;
  U32 t = 0;
  s_bReadU32("YST3", &t);
  const bool sidescan = t == 5 || t == 9 || t == 10 || t == 16;
  z.pGrayScaleTable = sidescan ? &SidescanGrayScaleTable : &StandardBeamGrayScaleTable;
  z.s32TopOffset = static_cast<S32>(G_ICON_u32GetHeight(sidescan ? &c2_FV_boat_icon : &Spanview_Boat_icon)) + 2;

  const WINDOW_LOCATION &clip = psWindowSpec->drawWindow;
  // Placement and marks stay at least 48 rows below the clip top, while the height used for
  // counting pings subtracts the icon's real offset. An offset of 32 lowers T by 48 but the height
  // by 32.
  const S32 L = s32LeftEdge, R = clip.s32ClipRight, T = clip.s32ClipTop - std::max<S32>(z.s32TopOffset, 48);
  const S32 B = clip.s32ClipBottom;
  z.s32LeftEdge = L, z.s32RightEdge = R, z.s32TopEdge = T, z.s32BottomEdge = B;
  z.s32Width = R - L;
  z.s32Height = clip.s32ClipTop - z.s32TopOffset - B;
  T_N_HISTORY_vPlaceZoomWindow(&z, s_u32FvZoomBuffer, c.x, c.y);
  z.bActive = TRUE;

  const SONAR_WINDOW *P2 = s_sBeamInfo[2].pMain, *P3 = s_sBeamInfo[3].pMain;
  if ((P2 == nullptr && P3 == nullptr) || z.pBitmap == nullptr) return;
  const S32 w = z.s32ZoomWidth, h = z.s32ZoomHeight, W = z.s32Width, H = z.s32Height;
  const S32 cx = c.x, cy = c.y, wx = z.ptWindow.x, wy = z.ptWindow.y;
  // Maps a pane x to a window x with the cursor as the fixed point. With cx = 480, wx = 325 and f
  // = 4, pane x 480 becomes 155 and 490 becomes 195.
  auto image = [&](S32 x) { return (cx - wx) + f * (x - cx); };
  const U32 sides = db_u32SideBeamView;
  bool left = false, right = false;
  // xl and xr are the inner ends of the two sides in the pane, with a gap of 5 between them when
  // both show. LC and RC are the same ends in the window, and c1 and c2 bound the centre line.
  // With one side shown, LC and RC leave the gap loop below empty.
  S32 xl = 0, xr = 0, LC = 0, RC = 0, c1 = 0, c2 = 0;
  if (sides == SIDE_BEAM_RIGHT) {
    right = true;
    xr = L;
  } else if (sides == SIDE_BEAM_BOTH) {
    left = right = true;
    xl = L + (W - 5) / 2;
    xr = L + (W + 5) / 2;
    LC = image(xl);
    RC = image(xr);
    c1 = image(L + (W - 3) / 2);
    c2 = image(L + (W + 3) / 2);
  } else if (sides == SIDE_BEAM_LEFT) {
    left = true;
    xl = R;
    LC = w;
  } else {
    return;
  }
  if (left && P2 == nullptr) left = false;
  if (right && P3 == nullptr) right = false;
  const U32 n = s_u32WritePosition(TSUStore[2].u32ColumnsInUse != 0 ? 2 : 3);
  S32 minR = 0, maxR = 0, minL = 0, maxL = 0;
  // The width test prevents a division by zero. With samples 0 to 3200, xr = 480, R = 800, cx =
  // 640, wx = 485, w = 310 and f = 4, s is 10 and the range is 1212 to 1987. If the window begins
  // before xr, the minimum is held at 0.
  if (right && R > xr) {
    const double s = (static_cast<double>(P3->u32LowerSample) - P3->u32UpperSample) / (R - xr);
    minR = std::max<S32>(0, static_cast<S32>(s * ((cx - xr) - static_cast<double>(cx - wx) / f)));
    maxR = static_cast<S32>(s * ((cx - xr) + static_cast<double>(wx + w - cx) / f));
  }
  if (left && xl > L) {
    const double s = (static_cast<double>(P2->u32LowerSample) - P2->u32UpperSample) / (xl - L);
    minL = std::max<S32>(0, static_cast<S32>(s * ((xl - cx) - static_cast<double>(wx + w - cx) / f)));
    maxL = static_cast<S32>(s * ((xl - cx) + static_cast<double>(cx - wx) / f));
  }
  const COLOR lineColour = s_col(s_u32FVColor == 2 ? 32 : 35);
  // One gain serves the whole row, the left beam's whenever that side is shown.
  const S8 gain = left ? s_sBeamInfo[2].s8Gain : s_sBeamInfo[3].s8Gain;
  U32 previous = TSU_COLUMNS;
  for (S32 j = 0; j < h; ++j) {
    // The newest ping is at the top of the picture.
    const double F = H - cy - static_cast<double>(wy + j - cy) / f;
    U32 idx = 0, nxt = 0;
    s_vColumns(n, F, &idx, &nxt);
    const BOOLEAN bl = left ? TRUE : FALSE, br = right ? TRUE : FALSE;
    if (j == 0) {
      T_N_HISTORY_vBuildFvZoomRow(idx, s_au8FvPrev, LC, RC, w, minL, maxL, minR, maxR, bl, br);
      T_N_HISTORY_vBuildFvZoomRow(nxt, s_au8FvNext, LC, RC, w, minL, maxL, minR, maxR, bl, br);
    } else if (idx != previous) {
      // As in the down-looking build, the rows move by one ping at most, so the old next row is
      // reused.
      std::memcpy(s_au8FvPrev, s_au8FvNext, static_cast<size_t>(w));
      T_N_HISTORY_vBuildFvZoomRow(nxt, s_au8FvNext, LC, RC, w, minL, maxL, minR, maxR, bl, br);
    }
    previous = idx;
    const double a = std::floor(F + 1.0) - F;
    for (S32 k = 0; k < w; ++k) s_au8FvRow[k] = s_u8Mix(s_au8FvPrev[k], s_au8FvNext[k], a);
    S_GRAYSCALE_vCategorize(s_au8FvRow, s_aFvColours, static_cast<U32>(w), z.pGrayScaleTable, static_cast<U32>(w),
                            gain);
    // Outside contour mode the gap between the sides is painted over the graded samples, with the
    // centre line in colour 131 and background around it.
    if (!s_bTerrainMode)
      for (S32 k = std::max(LC, 0); k < std::min(RC - 1, w); ++k)
        s_aFvColours[k] = (k >= c1 && k < c2 - 1) ? s_col(131) : BackGroundColor;
    // Seven lines at eighths of the pane, each f pixels wide like a magnified one-pixel line. The
    // middle one is left out when both sides show, since the track is there.
    if (s_bSideLineOn) {
      for (S32 b = 1; b <= 7; ++b) {
        if (left && right && b == 4) continue;
        const S32 a0 = image(L + b * (W / 8));
        for (S32 k = std::max(a0, 0); k < std::min(a0 + f, w); ++k) s_aFvColours[k] = lineColour;
      }
    }
    for (S32 k = 0; k < w; ++k) G_PIXEL_vPut(z.pBitmap, k, j, s_aFvColours[k]);
  }
}

// ---- Drawing, by the active cursor's info layer ---------------------------------------------

BOOLEAN T_N_HISTORY_bDrawPvZoomWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, U32 *pZoomFactor,
                                      S32 *pTopOffset) {
  // Going through s_bDraw even here sets the caller's factor and offset to 0.
  if (pBitmap == nullptr || psWindowSpec == nullptr)
    return s_bDraw(PvZoomWin, false, true, pBitmap, pZoomFactor, pTopOffset);
  S32 v = 0, side = 0;
  s_vPane(psWindowSpec, false, &v, &side);
  S32 cx = 0, cy = 0;
  // This mark depends on the cursor position and the current view, not on the magnifier being
  // active. It is drawn 240 rows below the cursor.
  if (s_bReadS32("ICPX", &cx) && s_bReadS32("ICPY", &cy) && U_VIEW_eCurrentView() == 42 &&
      U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW) {
    // The cursor's mark repeated in the 2-D half of the pane.
    const S32 iw = static_cast<S32>(G_ICON_u32GetWidth(&Cursor_icon)),
              ih = static_cast<S32>(G_ICON_u32GetHeight(&Cursor_icon));
    POINT at{cx - iw / 2 + 1, cy - ih / 2 - 240};
    G_ICON_vPut(pBitmap, &Cursor_icon, &at);
  }
  return s_bDraw(PvZoomWin, s_bPvPane(v, side), true, pBitmap, pZoomFactor, pTopOffset);
}

BOOLEAN T_N_HISTORY_bDrawFvZoomWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, U32 *pZoomFactor,
                                      S32 *pTopOffset) {
  S32 v = 0, side = 0;
  if (psWindowSpec != nullptr) s_vPane(psWindowSpec, false, &v, &side);
  // The null test on psWindowSpec comes before the pane check, so the zero defaults of v and side
  // are not taken for a real pane.
  const bool carried = pBitmap != nullptr && psWindowSpec != nullptr && s_bFvPane(v, side);
  return s_bDraw(FvZoomWin, carried, false, pBitmap, pZoomFactor, pTopOffset);
}
