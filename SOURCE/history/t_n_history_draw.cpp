// The 2-D sonar views' draw functions, run in the view task's thread: the
// full view with its colour bar and real-time strip, the 2-D pane of the split
// views, the dual-frequency view and the 2-D picture that another view embeds.
// Each takes a consistent copy of its windows under lock 28 and then draws
// from the copy: the columns themselves were coloured by the column pipeline.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "sema_id.h"
#include "sonar/s_filter.h"
#include "sonar/s_transducer.h"
#include "sonar/t_n_process.h"
#include "t_n_history_private.h"

// Draws the 2-D sonar views, each working from a private frame. A draw function calls s_Frame,
// which checks the window settings and copies them under one lock, then s_vTotal, which recolours
// a window when its redraw flag was set, and only then vDrawSonarWindow. The order matters because
// the drawing reads the window copy that the redraw was given. Where a real-time strip is shown,
// s_vStripValues fills 480 sample values and one of the strip painters turns them into rows.
// CursorWindow is shared state: the full, split and dual-frequency views set it to the area in
// which the cursor may move.
WINDOW_LOCATION CursorWindow{0, 479, 799, 0};

namespace {

constexpr U32 STRIP_ROWS = 480;
// Shared scratch for the colour strip, rewritten in full by each s_vColourStrip call, so its
// contents mean nothing between calls.
COLOR ColorRTSColumn[STRIP_ROWS];

}  // namespace

namespace t_n_history {

// Settings check, copy and flag handling happen under one hold of the lock, so the windows and the
// general settings in the frame belong together. Every window is copied, but bTotal is filled only
// for the indices passed in; the rest stay FALSE from the zeroed frame, so s_vTotal does nothing
// for them.
FRAME s_Frame(LAYER_ID layer, BOOLEAN bExpedited, std::initializer_list<U32> windows) {
  FRAME f{};
  L_MUTEX_HOLD hold(RES_S_INFO);
  vVerifyAndUpdateWindowSettings(layer);
  for (U32 i = 0; i < HISTORY_WINDOWS; ++i) f.Window[i] = SonarViewInfo.Window[i];
  bool bRedrawLeft = false;
  for (U32 i : windows) {
    f.bTotal[i] = SonarViewInfo.Window[i].bTriggerTotalScreenUpdate != FALSE;
    // Only a normal frame consumes the request. An expedited frame leaves the flag set, because
    // s_vTotal skips the redraw then and the request would otherwise be lost.
    if (!bExpedited) SonarViewInfo.Window[i].bTriggerTotalScreenUpdate = FALSE;
    bRedrawLeft = bRedrawLeft || (bExpedited && f.bTotal[i]);
  }
  // A view change is shown by an expedited frame, which leaves the redraw to
  // the next normal one; ask for that frame, since without pings (sonar off,
  // paused playback) no new column would ever bring it.
  if (bRedrawLeft) L_SEMA_Signal(SEMA_VIEW_UPDATE);
  f.RTSBeam = SonarViewInfo.RTSBeam;
  f.u32RTSWidth = SonarViewInfo.u32RTSWidth;
  f.u32DepthLines = SonarViewInfo.u32DepthLines;
  f.BottomView = SonarViewInfo.BottomView;
  f.unitsDepth = SonarViewInfo.unitsDepth;
  f.bFishID = SonarViewInfo.bFishID;
  f.bColorIntensityBar = SonarViewInfo.bColorIntensityBar;
  f.bBottomLockZoom = SonarViewInfo.bBottomLockZoom;
  return f;
}

// Runs on the frame's copy after s_Frame has released its lock, so a long redraw doesn't hold up
// other users of SonarViewInfo. The height and width must be those later drawn, or the recoloured
// columns won't match the pane.
void s_vTotal(FRAME &f, U32 i, BOOLEAN bExpedited, U32 height, U32 width) {
  if (!bExpedited && f.bTotal[i]) vTotalScreenUpdate(&f.Window[i], height, width, f.BottomView, f.bBottomLockZoom);
}

}  // namespace t_n_history

using t_n_history::FRAME;
using t_n_history::s_Frame;
using t_n_history::s_vTotal;

namespace {

COLOR s_c(U32 entry) { return gCOLOR_pcolColorTable[entry & 0xFF]; }

void s_vHLine(BITMAP *b, COLOR c, S32 x0, S32 x1, S32 y) {
  POINT a{x0, y}, e{x1, y};
  G_LINE_vDraw(b, c, &a, &e);
}
void s_vVLine(BITMAP *b, COLOR c, S32 x, S32 y0, S32 y1) {
  POINT a{x, y0}, e{x, y1};
  G_LINE_vDraw(b, c, &a, &e);
}

// The colour strip: row i (0 the shallowest) in the colour of sample i.
void s_vColourStrip(BITMAP *b, const U8 *values, BEAM beam, S32 x0, U32 width) {
  // The gain table is indexed only for display beams; a beam outside it is coloured with gain 0.
  const S8 gain = beam < DISPLAY_BEAMS ? s_sBeamInfo[beam].s8Gain : 0;
  S_GRAYSCALE_vCategorize(values, ColorRTSColumn, STRIP_ROWS, &StandardBeamGrayScaleTable, 0, gain);
  for (U32 i = 0; i < STRIP_ROWS; ++i)
    s_vHLine(b, ColorRTSColumn[i], x0, x0 + static_cast<S32>(width) - 1, 479 - static_cast<S32>(i));
}

// The amplitude strip: a bar per row, as long as its sample is strong.
void s_vAmplitudeStrip(BITMAP *b, const U8 *values, S32 x0) {
  // The background box wipes the previous frame's bars, which matters because rows with a zero
  // length draw nothing at all.
  POINT at{x0, 0};
  G_BOX_vDrawFilled(b, s_c(128), &at, 100, 480);
  // The factor is a fraction of 65536. With 25600 a full sample of 255 gives 255 * 25600 / 65536 =
  // 99, so the bar ends on the last column of the 100 pixel box, while a sample of 2 gives 0 and
  // is skipped.
  const U32 k = s_bSelectTvgView ? 36408 : 25600;
  for (U32 i = 0; i < STRIP_ROWS; ++i) {
    const S32 len = static_cast<S32>((values[i] * k) / 65536);
    if (len == 0) continue;
    s_vHLine(b, s_c(131), x0, x0 + len, 479 - static_cast<S32>(i));
  }
}

// Fills one value per screen row, the shallowest first. The buffer is cleared before anything
// else, so an early return or a short column leaves blank rows and not the last frame's samples.
// Only the full view follows the scrolled-back history; the split pane passes false and takes the
// live data.
void s_vStripValues(const SONAR_WINDOW &w, BEAM beam, U8 *values, bool fullView) {
  std::memset(values, 0, STRIP_ROWS);
  const U32 span = w.u32LowerSample > w.u32UpperSample ? w.u32LowerSample - w.u32UpperSample : 0;
  if (fullView && s_bEndFill) return;
  if (fullView && s_bReverseScroll && beam < 4) {
    // Lock 27 must cover both the choice of column and the resampling, since the column data is
    // read in place and not copied first.
    L_MUTEX_HOLD hold(RES_TSU);
    const FULL_SCREEN_TSU &S = TSUStore[beam];
    const TSU_STORE_COLUMN &col = S.aTsuStore[S.u32NextFreeColumn % TSU_COLUMNS];
    // Stored columns may be decimated, so screen samples are divided by the column's factor; the
    // lower bound of 1 prevents a division by zero. For samples 100 to 500 at factor 2, start is
    // 50 and count is 200. If the column holds 220 samples, 170 of them are available from there
    // on.
    const U32 f = std::max<U32>(col.u8SampleFactor, 1);
    const U32 start = w.u32UpperSample / f;
    const U32 count = w.u32LowerSample / f > start ? w.u32LowerSample / f - start : 0;
    // Compared before subtracting, because the values are unsigned and a start beyond the stored
    // samples would wrap to a huge count.
    const U32 avail = start >= col.u32SamplesInStore ? 0 : col.u32SamplesInStore - start;
    S_FRESAMPLE_vFastResample(col.au8Data + std::min(start, TSU_DATA_LENGTH), count, avail, values, STRIP_ROWS);
    return;
  }
  T_N_PROCESS_vGetRtsDataForDisplay(beam, values, w.u32UpperSample, span, STRIP_ROWS);
}

WINDOW_LOCATION s_Clip(const WINDOW_SPECIFICATION *ps) {
  return ps != nullptr ? ps->drawWindow : WINDOW_LOCATION{0, 479, 799, 0};
}

}  // namespace

void T_N_HISTORY_vDrawFullScreenSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr) return;
  const BOOLEAN exp = psWindowSpec != nullptr ? psWindowSpec->bExpedited : FALSE;
  // A missing window specification counts as a normal frame, so the pending redraw is carried out
  // and its flag cleared.
  FRAME f = s_Frame(SONAR_VIEW_PRIORITY, exp, {0});
  U32 W = 800;
  if (f.bColorIntensityBar) {
    // 32 boxes of 15 rows fill the 480 rows exactly, entry 0 at the bottom. The boxes take columns
    // 769 to 798 between border lines, which leaves 766 columns for the picture.
    for (U32 k = 0; k < 32; ++k) {
      POINT at{769, static_cast<S32>(15 * k)};
      G_BOX_vDrawFilled(pBitmap, s_c(k), &at, 30, 15);
    }
    s_vVLine(pBitmap, s_c(128), 799, 0, 479);
    s_vVLine(pBitmap, s_c(128), 768, 0, 479);
    s_vVLine(pBitmap, s_c(131), 767, 0, 479);
    s_vVLine(pBitmap, s_c(128), 766, 0, 479);
    W = 766;
  }
  // The strip and a three pixel gap come off the right of the history. With W 800 and a strip of
  // 100, width is 697: the history ends at column 696 and the strip starts at 700. The limit of W
  // - 4 keeps at least one history column, so right can't wrap below zero.
  const U32 R = std::min<U32>(f.u32RTSWidth, W > 4 ? W - 4 : 0);
  const U32 width = R > 0 ? W - R - 3 : W;
  const U32 right = width - 1;
  CursorWindow = s_Clip(psWindowSpec);
  // The cursor is kept on the history: its window ends where the strip's gap begins, whatever the
  // caller's clip was.
  CursorWindow.s32ClipRight = static_cast<S32>(right);
  s_vTotal(f, 0, exp, 480, width);
  vDrawSonarWindow(pBitmap, &f.Window[0], 0, right, 480, f.unitsDepth, f.u32DepthLines, f.bFishID, TRUE);
  if (bTemperatureOverlay) {
    const POINT at{0, 387};
    T_N_HISTORY_vDrawTemperatureChart(pBitmap, &at, R > 0 ? W - R - 3 : W, 40);
  }
  if (f.RTSBeam <= 3 && R > 0) {
    static U8 values[STRIP_ROWS];
    s_vStripValues(f.Window[0], f.RTSBeam, values, true);
    // The strip's width also selects its kind: exactly 100 pixels means amplitude bars, other
    // widths mean colours.
    if (R == 100)
      s_vAmplitudeStrip(pBitmap, values, static_cast<S32>(W - 100));
    else
      s_vColourStrip(pBitmap, values, f.RTSBeam, static_cast<S32>(W - R), R);
  }
}

void T_N_HISTORY_vDrawSonarSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  const BOOLEAN exp = psWindowSpec->bExpedited;
  FRAME f = s_Frame(psWindowSpec->currentLayer, exp, {0});
  const WINDOW_LOCATION clip = psWindowSpec->drawWindow;
  if (clip.s32ClipRight < clip.s32ClipLeft) return;
  const U32 paneWidth = static_cast<U32>(clip.s32ClipRight - clip.s32ClipLeft + 1);
  // A pane too narrow for the strip, its gap and some history loses the strip altogether. With a
  // pane from 0 to 399 and a strip of 100 the history ends at column 296.
  const U32 R = paneWidth > f.u32RTSWidth + 4 ? f.u32RTSWidth : 0;
  const S32 right = R > 0 ? clip.s32ClipRight - static_cast<S32>(R) - 3 : clip.s32ClipRight;
  // Two panes can be drawn in one frame, yet there is one CursorWindow. Only the active pane may
  // set it, and a pane is recognised by its left edge: 0 is the left pane, above 0 the right one.
  const bool cursorPane = psWindowSpec->drawWindowType == SPLIT_FULL_WINDOW ||
                          (clip.s32ClipLeft == 0 && psWindowSpec->activeWindow == SPLIT_LEFT_WINDOW) ||
                          (clip.s32ClipLeft > 0 && psWindowSpec->activeWindow == SPLIT_RIGHT_WINDOW);
  if (cursorPane) CursorWindow = clip;
  s_vTotal(f, 0, exp, 480, static_cast<U32>(right - clip.s32ClipLeft + 1));
  const SONAR_WINDOW &w = f.Window[0];
  vDrawSonarWindow(pBitmap, &w, static_cast<U32>(clip.s32ClipLeft), static_cast<U32>(right), 480, f.unitsDepth,
                   f.u32DepthLines, f.bFishID, TRUE);
  vDrawDepthLines(pBitmap, f.u32DepthLines, static_cast<U32>(clip.s32ClipLeft), static_cast<U32>(clip.s32ClipRight),
                  480, 0, w.u32UpperDigits, w.u32LowerDigits);
  if (f.RTSBeam <= 3 && R > 0) {
    static U8 values[STRIP_ROWS];
    s_vStripValues(w, f.RTSBeam, values, false);
    if (R == 100)
      vDrawAScopeRTS(pBitmap, values, static_cast<U32>(clip.s32ClipRight) - 100, 100);
    else
      s_vColourStrip(pBitmap, values, f.RTSBeam, clip.s32ClipRight - static_cast<S32>(R), R);
  }
}

void T_N_HISTORY_vDrawTwinrayView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr) return;
  const BOOLEAN exp = psWindowSpec != nullptr ? psWindowSpec->bExpedited : FALSE;
  FRAME f = s_Frame(SONAR_TWINRAY_VIEW_PRIORITY, exp, {0, 1});
  CursorWindow = s_Clip(psWindowSpec);
  CursorWindow.s32ClipRight = 799;
  // The redraw widths must equal the column counts drawn below: 160 to 477 is 318 columns and 481
  // to 799 is 319.
  s_vTotal(f, 1, exp, 480, 318);
  s_vTotal(f, 0, exp, 480, 319);
  vDrawSonarWindow(pBitmap, &f.Window[1], 160, 477, 480, f.unitsDepth, 0, f.bFishID, TRUE);
  vDrawSonarWindow(pBitmap, &f.Window[0], 481, 799, 480, f.unitsDepth, 0, f.bFishID, TRUE);
  // Both panes were drawn with zero depth lines so that one set can run across the two of them,
  // labelled from window 0's range.
  vDrawDepthLines(pBitmap, f.u32DepthLines, 160, 799, 480, 0, f.Window[0].u32UpperDigits, f.Window[0].u32LowerDigits);
  U32 t = 0;
  H_DATABASE_bFetchU32(FCID("YST1"), &t, nullptr, nullptr);
  // Only beams that both the transducer and the model support count towards the label. When 83 and
  // 50 kHz are both present, 83 wins.
  const U32 b =
      S_TRANSDUCER_u32GetBeamsForTransducerAndSource(t, SONAR_SOURCE_2D) & S_TRANSDUCER_u32GetBeamsSupportedByModel();
  const char *low = (b & BEAM_MASK_83_DOWN) ? "83kHz" : (b & BEAM_MASK_50_DOWN) ? "50kHz" : "455kHz";
  POINT l{161, 1}, h{482, 1};
  G_STRING_vPut(pBitmap, s_colorFrequencyIndicator, &l, std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(low));
  G_STRING_vPut(pBitmap, s_colorFrequencyIndicator, &h, std_11x14_font_def_ptr,
                reinterpret_cast<const BYTE *>("200kHz"));
  POINT box{0, 0};
  G_BOX_vDrawFilled(pBitmap, BackGroundColor, &box, 160, 480);
}

void T_N_HISTORY_vDrawSonarOverlay(BITMAP *pBitmap, U32 u32Width, U32 *lowerDepth, U32 *upperDepth, BOOLEAN bExpedite,
                                   U32 u32YOffset) {
  FRAME f = s_Frame(DOWNRIGGER_VIEW_PRIORITY, bExpedite, {0});
  // The embedding view may keep rows for itself: an offset of 120 leaves 360 rows, and 480 or more
  // leaves none, in which case only the depths are reported.
  const U32 H = u32YOffset < 480 ? 480 - u32YOffset : 0;
  const U32 width = std::min<U32>(u32Width, 800);
  if (pBitmap != nullptr && width > 0 && H > 0) {
    s_vTotal(f, 0, bExpedite, H, width);
    vDrawSonarWindow(pBitmap, &f.Window[0], 0, width - 1, H, f.unitsDepth, f.u32DepthLines, f.bFishID, TRUE);
  }
  auto feet = [](float m) {
    // Depths are clamped at the surface and then rounded to whole feet, so 10 m becomes 33 and a
    // negative limit becomes 0.
    return static_cast<U32>(std::lround(std::max(0.0, dGenericConvert(m, U_METRES, U_FEET))));
  };
  if (lowerDepth != nullptr) *lowerDepth = feet(f.Window[0].fLowerDisplayedMetres);
  if (upperDepth != nullptr) *upperDepth = feet(f.Window[0].fUpperDisplayedMetres);
}


