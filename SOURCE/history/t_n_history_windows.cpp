// The sonar windows of a view: their layout, the beams to ping for them, their
// depth ranges (the user's, the automatic range and the side-looking range)
// in metres, display units and ping samples, and the drawing of a window with
// its depth lines and depth scale.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_utils.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "history/t_n_history.h"
#include "history/t_n_history_view.h"
#include "info/t_info.h"
#include "runtime/u_reset.h"
#include "sonar/s_depth.h"
#include "sonar/s_fishid.h"
#include "sonar/s_sonar.h"
#include "sonar/s_transducer.h"
#include "system_state.h"
#include "view/t_view.h"

// Beam needs BEAM_NONE written in: zero from the value initialisation is a real beam number, and
// s_bShown would then report beam 0 as shown before any layout was made.
SONAR_VIEW_INFO SonarViewInfo = [] {
  SONAR_VIEW_INFO v{};
  for (SONAR_WINDOW &w : v.Window) w.Beam = BEAM_NONE;
  v.RTSBeam = BEAM_NONE;
  v.unitsDepth = U_FEET;
  v.u32DepthLines = 3;
  v.u32ChartSpeed = 5;
  return v;
}();
// The starting value matches no case of vSetupSonarWindows, so a layout made before a view is set
// leaves every window without a beam.
std::atomic<LAYER_ID> CurrentView{static_cast<LAYER_ID>(-2)};
// 4 stands for the blend of beams 0 and 1: vSelectPingMode pings both for it, and the drawing
// takes the fish of both.
BEAM s_beamSelect = 1;
U32 db_u32SideBeamView = SIDE_BEAM_BOTH;
// Read this through T_N_HISTORY_u32UnZoomedWidth when drawing, which bounds it; vSetupSonarWindows
// uses the raw value, but only as a lookback capped at 200.
U32 s_u32UnZoomedWidth = 400;
float s_fCurrentDepth = 0.0f;
U8 s_db_TransducerSelectArray[3] = {0, 0, 0};
BOOLEAN s_bMSSDeployed = FALSE;
BOOLEAN s_bSweepingUsedAsSide = FALSE;
U32 s_u32PVColor = 0;
BOOLEAN s_bTerrainMode = FALSE;
U32 s_u32ReadBeamPingMask = 0;
BOOLEAN s_bSonarDoNotDisplayScale = FALSE;
std::atomic<BOOLEAN> bForceResample{FALSE};
// Replaces the clock of the automatic range when set; with nullptr the free running millisecond
// timer is read.
U32 (*T_N_HISTORY_pfNowMs)(void) = nullptr;

namespace {

// The last range the automatic choice made. It outlives a spell of manual range, so
// T_N_HISTORY_fGetLowerRangeForDisplay can return it without choosing again.
float s_fCurrentDisplayedLowerRange = 0.0f;
// A peak of the depth that holds for five seconds and then sinks towards the current depth;
// s_TimeStamp is when the peak was last reached.
float s_fDeepestDepth = 0.0f;
U32 s_TimeStamp = 0;
// The metres last turned into digits and samples. They start at -1, which no range from the
// surface down equals, so even the first unforced call recalculates.
float s_fOldUpperDisplayedDepthMetres = -1.0f, s_fOldLowerDisplayedDepthMetres = -1.0f;
float s_fOldLeftLowerDisplayedMetres = -1.0f;
// The depth that the automatic side range is worked out from. It follows the current depth in
// steps of 2 metres or more, so small changes of depth don't rescale the side windows.
float s_fLastDepth = 0.0f;

U32 s_u32Now() {
  return T_N_HISTORY_pfNowMs != nullptr ? T_N_HISTORY_pfNowMs() : H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
}

SONAR_WINDOW &W(U32 i) { return SonarViewInfo.Window[i]; }

// Shows a beam in a window and makes that window the beam's main one, so of two calls for one beam
// the later wins pMain. A lookback of 0 leaves the window's old value in place. Beams from
// DISPLAY_BEAMS up have no entry in s_sBeamInfo, hence the test before the index.
void s_vShow(BEAM b, U32 window, U32 height, U32 lookback = 0) {
  W(window).Beam = b;
  W(window).u32HistoryHeight = height;
  if (lookback != 0) W(window).u32DepthRangeLookback = lookback;
  if (b < DISPLAY_BEAMS) s_sBeamInfo[b].pMain = &W(window);
}

// A split pane's width from its setting, a percentage; a damaged setting is
// taken as the nearest percentage, so a column never runs past its bitmap.
U32 s_u32Pane(bool left, const char *id) {
  // Half and half applies when the fetch leaves the value alone.
  U32 p = 50;
  H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &p, nullptr, nullptr);
  // The cap comes before the cast to signed; the other way round, a huge setting would turn
  // negative and count as 0 percent instead of 100.
  const S32 pc = static_cast<S32>(std::min<U32>(p, 100));
  const S32 w = left ? T_VIEW_s32SplitViewLeftWidth(800, pc) : T_VIEW_s32SplitViewRightWidth(800, pc);
  return static_cast<U32>(std::clamp(w, 0, 800));
}

// The side pair (windows 1 and 2) with the heights of each alone and shared.
void s_vSidePair(U32 leftAlone, U32 leftShared, U32 rightAlone, U32 rightShared) {
  // Both heights are set whichever side is chosen, but only a chosen side gets its beam: 2 on the
  // left, 3 on the right. For example, 800, 398, 800, 399 gives a lone left window 800, and a pair
  // 398 and 399.
  const U32 side = db_u32SideBeamView;
  W(1).u32HistoryHeight = side == SIDE_BEAM_LEFT ? leftAlone : leftShared;
  W(2).u32HistoryHeight = side == SIDE_BEAM_RIGHT ? rightAlone : rightShared;
  if (side == SIDE_BEAM_LEFT || side == SIDE_BEAM_BOTH) s_vShow(2, 1, W(1).u32HistoryHeight);
  if (side == SIDE_BEAM_RIGHT || side == SIDE_BEAM_BOTH) s_vShow(3, 2, W(2).u32HistoryHeight);
  W(1).bVerticalScroll = W(2).bVerticalScroll = TRUE;
}
// The side pair over a pane of w pixels.
void s_vSidePair(U32 w) {
  // Two pixels come off each half, so a pane of 400 gives 198 and 198 with 4 left between them.
  // Below 4 the subtraction would wrap round to a huge unsigned height.
  const U32 half = w >= 4 ? w / 2 - 2 : 0;
  s_vSidePair(w, half, w, half);
}

void s_vGeometry(U32 i, LAYER_ID view) {
  // Fits a window's bitmap header to its scroll direction. Both shapes, 800 by 480 and 480 by 800,
  // hold the same 384000 pixels, so only the header changes and not the buffer. It reads
  // bVerticalScroll and u32HistoryHeight, so the layout must have set both before. A window
  // without a bitmap is left alone, its height included.
  SONAR_HISTORY &h = W(i).ScreenHistory;
  BITMAP *b = h.pBmp;
  if (b == nullptr) return;
  const bool v = W(i).bVerticalScroll != FALSE;
  const S32 wide = v ? 480 : 800, high = v ? 800 : 480;
  // In view 42 windows 0 and 3 share the screen height, so each may fill only 240 rows although
  // its buffer still has 480.
  const S32 full = (view == 42 && (i == 0 || i == 3)) ? 240 : high;
  b->pixels_wide = b->pixels_wide_full_screen = wide;
  b->pixels_high = high;
  b->pixels_high_full_screen = full;
  b->__u32PixelWidthOfBuffer = static_cast<U32>(wide);
  b->__u32PixelHeightOfBuffer = static_cast<U32>(high);
  b->s32ClipLeft = b->s32ClipLeft_full_screen = 0;
  b->s32ClipBottom = b->s32ClipBottom_full_screen = 0;
  // Clip edges are inclusive, hence the last column and row rather than the size.
  b->s32ClipRight = b->s32ClipRight_full_screen = wide - 1;
  b->s32ClipTop = high - 1;
  b->s32ClipTop_full_screen = full - 1;
  // A column is never longer than the bitmap holds.
  W(i).u32HistoryHeight = std::min<U32>(W(i).u32HistoryHeight, static_cast<U32>(full));
}

// A beam also counts as shown when a window holds the blend it feeds, because the blend needs that
// beam's pings.
bool s_bShown(BEAM b) {
  for (const SONAR_WINDOW &w : SonarViewInfo.Window) {
    if (w.Beam == b) return true;
    if (b < DISPLAY_BEAMS && s_sBeamInfo[b].beamBlend != BEAM_NONE && w.Beam == s_sBeamInfo[b].beamBlend) return true;
  }
  return false;
}

// The default is put back after a failed fetch, so a value the fetch may have written on its way
// to failing isn't used.
float s_fItem(const char *id, float whenAbsent = 0.0f) {
  float f = whenAbsent;
  if (!H_DATABASE_bFetchFloat(FCID(id[0], id[1], id[2], id[3]), &f, nullptr, nullptr)) f = whenAbsent;
  return f;
}

// The mask keeps the index within 256 entries.
COLOR s_c(U32 entry) { return gCOLOR_pcolColorTable[entry & 0xFF]; }

U8 s_u8LabelAlpha() { return T_INFO_u8ConvertAlphaVector(0x008C8C56); }

// Draws N evenly spaced lines between U and Lo, the deepest first, counting in tenths of a unit.
// With N = 3, U = 0 and Lo = 60 the first is (3 * 10 * 60 + 2) / 4 = 450, labelled 45, and the
// others come at 30 and 15. The y axis runs upwards: for H = 480 and T = 0 the line for 45 lies at
// 120, a quarter of the way up.
void s_vLines(BITMAP *pBitmap, U32 N, U32 L, U32 R, U32 H, U32 T, U32 U, U32 Lo, bool white) {
  // U >= Lo must end here, since s would be zero or negative and it divides the position below.
  if (N == 0 || U >= Lo || pBitmap == nullptr || H == 0) return;
  // Signed 64-bit sums keep the products of range, height and tenths from overflowing and let the
  // differences go below zero.
  const S64 s = static_cast<S64>(Lo) - U;
  const S64 bottom = 480 - static_cast<S64>(H) - T;
  const LAYER_ID view = U_VIEW_eCurrentView();
  for (U32 i = 0; i < N; ++i) {
    S64 v = ((static_cast<S64>(N) - i) * 10 * s + (N + 1) / 2) / (N + 1) + 10 * static_cast<S64>(U);
    // When a unit has fewer than two pixels, tenths are dropped. A range of 0 to 250 over 480 rows
    // gives 1875 tenths, which becomes 1880 and reads 188. The rounding comes before y is worked
    // out, so the line lies at the depth its label states.
    if (s > static_cast<S64>(H) / 2) v = ((v + 5) / 10) * 10;
    char label[16];
    T_N_HISTORY_vDepthLabel(static_cast<U32>(v), label, sizeof label);
    const BYTE *text = reinterpret_cast<const BYTE *>(label);
    const S32 w = static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, text));
    const S32 y = static_cast<S32>(bottom + (static_cast<S64>(H) * (10 * static_cast<S64>(Lo) - v) + 5 * s) / (10 * s));
    S32 x0 = static_cast<S32>(L);
    // Only windows that begin in the leftmost 160 columns can run under the info boxes. There the
    // line starts no further left than the box width returned for its own row, and which width
    // function is asked depends on the view and on the kind of line.
    if (L < 160) {
      S32 boxes = 0;
      if (white)
        boxes = (view == 33 || view == 35) ? T_INFO_nBoxWidth_TrackChartView(y, y)
                : view == 103              ? 0
                                           : T_INFO_nBoxWidth_SonarView(y, y);
      else
        boxes = (view == 33 || view == 35 || view == 103 || view == 104) ? T_INFO_nBoxWidth_TrackChartView(y, y)
                                                                         : T_INFO_nBoxWidth_SonarView(y, y);
      x0 = std::max(x0, boxes);
    }
    // In view 41 the two panes have the same range, so the labels are left to the pane with white
    // lines, and the other pane's lines run through to R.
    const bool noLabel = !white && view == 41;
    // A labelled line stops one pixel short of its label box, which starts at R - w.
    POINT a{x0, y}, b{noLabel ? static_cast<S32>(R) : static_cast<S32>(R) - w - 1, y};
    G_LINE_vDraw(pBitmap, s_c(white ? 35 : 130), &a, &b);
    if (noLabel) continue;
    // The box is 16 rows high from y - 8, which centres the label on its line.
    POINT box{static_cast<S32>(R) - w, y - 8};
    G_BOX_vDrawFilledAlpha(pBitmap, s_c(128), &box, static_cast<U32>(w + 1), 16, s_u8LabelAlpha());
    POINT at{static_cast<S32>(R) - w + 1, y - 7};
    G_STRING_vPut(pBitmap, s_c(131), &at, std_11x14_font_def_ptr, text);
    if (white) {
      G_LINE_vDraw(pBitmap, s_c(35), &a, &b);
      if (s_u32PVColor == 2) G_LINE_vDraw(pBitmap, s_c(32), &a, &b);
    }
  }
}

}  // namespace

// Rounds a depth in metres to whole display units, halves upwards: 13.6 metres shows as 14, and
// 18.288 metres in feet as 60. The negated comparison sends NaN to 0 together with zero and
// negative depths, and the cap of a million keeps the cast within range.
U32 T_N_HISTORY_u32DepthDigits(double dMetres, UNIT_TYPE u) {
  const double d = dConvertFromInternal(dMetres, D_DEPTH, u);
  if (!(d > 0.0)) return 0;
  return static_cast<U32>(std::trunc(std::min(d, 1.0e6) + 0.5));
}

// Whole units lose their decimal: 450 gives "45" and 155 gives "15.5". The text is cut to fit
// u32Size and is still terminated.
void T_N_HISTORY_vDepthLabel(U32 u32Tenths, char *pcText, U32 u32Size) {
  if (pcText == nullptr || u32Size == 0) return;
  if (u32Tenths % 10 == 0)
    std::snprintf(pcText, u32Size, "%u", u32Tenths / 10);
  else
    std::snprintf(pcText, u32Size, "%u.%u", u32Tenths / 10, u32Tenths % 10);
}

// Turns display units into ping samples by the time of the way down and back. At a speed of 1500,
// 60 metres give 60 * 2000000 / 1500 = 80000, and (80000 + 13) / 26 is 3077; the 13 makes the
// integer division round to the nearest sample. It starts from the rounded digits and not from the
// metres, so the samples drawn match the range printed on the scale.
U32 u32CalculateSamples(U32 u32Digits, UNIT_TYPE DisplayUnits) {
  // A speed not yet known, 0, is raised to 1 so that the division below holds.
  const double c = std::max<U32>(g_u32SpeedOfSoundInWater.load(), 1);
  const double m = dGenericConvert(u32Digits, DisplayUnits, U_METRES);
  return (static_cast<U32>(std::trunc(std::max(m, 0.0) * 2000000.0 / c)) + 13) / 26;
}

// Counts rows from the top, unlike the drawing calls here, whose y runs upwards. In a window from
// 0 to 60 metres that is 480 rows high, 15 metres gives 120.
U32 u32DepthToPixel(const SONAR_WINDOW *w, float fDepth, U32 u32ScreenHeight) {
  // A depth that is no number is at the top, as one above the window.
  if (w == nullptr || !(fDepth > w->fUpperDisplayedMetres)) return 0;
  // Past this test the depth lies between the two limits, so the lower one is the greater and the
  // division has a positive divisor.
  if (fDepth > w->fLowerDisplayedMetres) return u32ScreenHeight;
  return static_cast<U32>(std::trunc(u32ScreenHeight * (fDepth - w->fUpperDisplayedMetres) /
                                         (w->fLowerDisplayedMetres - w->fUpperDisplayedMetres) +
                                     0.5));
}

// Lays out the windows for CurrentView and s_beamSelect. The order matters: clear the old layout,
// place the beams, fit the bitmaps to the heights and scroll directions, then force the ranges so
// that a second window of the view also gets its digits and samples. Call it again after either
// input changes.
void vSetupSonarWindows(void) {
  // s_vShow sets pointers only for beams it places, so a beam that leaves the screen would
  // otherwise keep pointing to a window that now shows something else.
  for (BEAM_INFO &b : s_sBeamInfo) b.pMain = b.pZoom = nullptr;
  for (SONAR_WINDOW &w : SonarViewInfo.Window) {
    w.Beam = BEAM_NONE;
    w.bVerticalScroll = FALSE;
    if (w.ScreenHistory.pBmp != nullptr) G_BMP_vSet(w.ScreenHistory.pBmp, BackGroundColor);
  }
  SonarViewInfo.RTSBeam = BEAM_NONE;
  const BEAM sel = s_beamSelect;
  // RTSBeam takes one real beam, so the blend is represented by beam 1.
  const BEAM sel1 = sel == 4 ? 1 : sel;
  const LAYER_ID view = CurrentView;
  switch (static_cast<S32>(view)) {
    case 33:
      s_vShow(5, 0, 480, 40);
      break;
    case 35:
    case 49:
    case 53:
    case 55:
    case 60:
    case 103:
    case 104:
      SonarViewInfo.RTSBeam = sel1;
      s_vShow(sel, 0, 480, 40);
      break;
    case 38:
      s_vShow(sel, 0, 480, 40);
      // The side pair gets the left pane less 160 pixels, and nothing if the pane is narrower,
      // which would wrap the subtraction. A pane of 400 leaves 240, that is 118 for each of two
      // sides.
      s_vSidePair(s_u32Pane(true, "SZCS") >= 160 ? s_u32Pane(true, "SZCS") - 160 : 0);
      break;
    case 39:
      SonarViewInfo.RTSBeam = 5;
      s_vShow(5, 0, 480, 40);
      break;
    case 40:
      s_vShow(5, 0, 480, 40);
      s_vSidePair(s_u32Pane(false, "SZDS"));
      break;
    case 41:
      SonarViewInfo.RTSBeam = sel1;
      s_vShow(sel, 0, 480, 40);
      s_vShow(5, 1, 480, 40);
      break;
    case 42:
      s_vShow(sel, 0, 240, 40);
      s_vShow(5, 3, 240, 40);
      s_vSidePair(s_u32Pane(false, "SZDZ"));
      break;
    case 46: {
      // The heights depend on the layout and are filled in below; the zeros here are placeholders.
      s_vShow(1, 0, 0, 40);
      s_vShow(2, 1, 0);
      s_vShow(3, 2, 0);
      // These serve every layout not named below, the vertical one included.
      U32 h0 = 239, h12 = 318;
      if (SonarViewInfo.eQuadLayout == QUAD_LAYOUT_3_PANE_FLAT) h0 = h12 = 480;
      if (SonarViewInfo.eQuadLayout == QUAD_LAYOUT_3_PANE_SLANTED) h0 = h12 = 267;
      if (SonarViewInfo.eQuadLayout == QUAD_LAYOUT_HORIZONTAL) h0 = 239, h12 = 237;
      W(0).u32HistoryHeight = h0;
      W(1).u32HistoryHeight = W(2).u32HistoryHeight = h12;
      if (SonarViewInfo.eQuadLayout == QUAD_LAYOUT_VERTICAL) W(1).bVerticalScroll = W(2).bVerticalScroll = TRUE;
      break;
    }
    case 47: {
      s_vShow(1, 0, 240, 40);
      BOOLEAN ro = FALSE;
      H_DATABASE_bFetchBoolean(FCID("FVRO"), &ro, nullptr, nullptr);
      if (ro)
        s_vSidePair(640, 318, 640, 319);
      else
        s_vSidePair(800, 398, 800, 399);
      break;
    }
    case 50:
      // The unzoomed pane looks back over at most 200 columns, and fewer if it is narrower than
      // that.
      s_vShow(sel, 0, 480, std::min<U32>(s_u32UnZoomedWidth, 200));
      // Set by hand because s_vShow would make window 1 the main window of the beam. The same beam
      // feeds both windows, window 0 through pMain and window 1 through pZoom.
      W(1).Beam = sel;
      W(1).u32HistoryHeight = 480;
      if (sel < DISPLAY_BEAMS) s_sBeamInfo[sel].pZoom = &W(1);
      break;
    case 51: {
      s_vShow(1, 0, 480, 40);
      bool t15 = false;
      for (U8 t : s_db_TransducerSelectArray) t15 = t15 || t == 15;
      s_vShow(t15 ? 2 : 0, 1, 480);
      break;
    }
    case 52:
      SonarViewInfo.RTSBeam = sel1;
      s_vShow(sel, 0, 480, 40);
      s_vSidePair(s_u32Pane(false, "SZS2"));
      break;
    case 56:
      s_vShow(1, 0, 240, 40);
      s_vSidePair(640, 318, 640, 319);
      W(4).bVerticalScroll = TRUE;
      W(4).u32HistoryHeight = W(2).u32HistoryHeight;
      // Window 4 shows beam 3 only if the side choice put it in window 2, and pMain stays with
      // window 2.
      if (W(2).Beam == 3) W(4).Beam = 3;
      break;
    case 57:
    case 58:
      SonarViewInfo.RTSBeam = sel1;
      s_vShow(sel, 0, 480, 40);
      W(4).Beam = 3;
      W(4).u32HistoryHeight = 480;
      W(4).u32DepthRangeLookback = 40;
      break;
    default:
      break;
  }
  // After the switch, because it needs the final scroll directions and heights.
  for (U32 i = 0; i < HISTORY_WINDOWS; ++i) s_vGeometry(i, view);
  H_DATABASE_bUpdateEverythingU32(FCID("CSRB"), SonarViewInfo.RTSBeam, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  vCalculateDisplayedDepthRanges(TRUE);
}

// Decides which of beams 0 to 3 ping. In playback the recorded mask alone decides. Otherwise a
// beam's flag is written only if the local sources cover it, and the rest keep their last value.
void vSelectPingMode(void) {
  U32 state = 0;
  H_DATABASE_bFetchU32(FCID("CCST"), &state, nullptr, nullptr);
  if (state == STATE_PLAYBACK) {
    for (BEAM b = 0; b < 4; ++b) s_sBeamInfo[b].bPinging = (s_u32ReadBeamPingMask >> b) & 1u ? TRUE : FALSE;
    return;
  }
  const U32 S = T_N_PING_u32GetSourcesSelectedByLocal();
  const BEAM sel = s_beamSelect;
  if (S & 1u) {
    // The blend needs beam 0 even where no window shows it by itself. Beam 1 pings for every
    // selection, not just its own.
    s_sBeamInfo[0].bPinging = (sel == 0 || sel == 4 || s_bShown(0)) ? TRUE : FALSE;
    s_sBeamInfo[1].bPinging = sel != BEAM_NONE ? TRUE : FALSE;
  }
  const bool pos = state == STATE_POINT_OF_SALE;
  if ((S & 6u) || S_TRANSDUCER_u8CurrentTransducer(0) == 15) {
    // Beam 2 can ping without being shown: at the point of sale, with a Flankvue, or with a
    // Plumbvue while beam 2 is selected or the depth is 5 metres or less.
    s_sBeamInfo[2].bPinging = (pos || s_bShown(2) || S_TRANSDUCER_bIsFlankvue() ||
                               (S_TRANSDUCER_bIsPlumbvue() && (sel == 2 || s_fCurrentDepth <= 5.0f)))
                                  ? TRUE
                                  : FALSE;
  }
  // Unlike beam 2, beam 3 doesn't ping on account of transducer 15; it needs one of the two source
  // bits.
  if (S & 6u)
    s_sBeamInfo[3].bPinging =
        (pos || s_bShown(3) || S_TRANSDUCER_bIsFlankvue() || S_TRANSDUCER_bIsPlumbvue()) ? TRUE : FALSE;
}

// Carries window 0's limits from metres to display digits and from those to samples, and asks for
// a full redraw when either has moved. Only the metres are compared, so a change of display units
// or of the sound speed goes unnoticed unless bForce is set.
void vCalculateDisplayedDepthRanges(BOOLEAN bForce) {
  SONAR_WINDOW &w0 = W(0);
  const UNIT_TYPE u = SonarViewInfo.unitsDepth;
  const LAYER_ID view = CurrentView;
  // The window that shares window 0's range in a split view. It receives digits and samples here
  // but no metres; for view 41 vSetSplitSonarRange copies those.
  SONAR_WINDOW *twin = view == 41 ? &W(1) : view == 42 ? &W(3) : nullptr;
  bool changed = false;
  if (bForce || std::fabs(w0.fUpperDisplayedMetres - s_fOldUpperDisplayedDepthMetres) > 0.0001f) {
    w0.u32UpperDigits = T_N_HISTORY_u32DepthDigits(w0.fUpperDisplayedMetres, u);
    w0.u32UpperSample = u32CalculateSamples(w0.u32UpperDigits, u);
    s_fOldUpperDisplayedDepthMetres = w0.fUpperDisplayedMetres;
    if (twin != nullptr) twin->u32UpperDigits = w0.u32UpperDigits, twin->u32UpperSample = w0.u32UpperSample;
    changed = true;
  }
  if (bForce || std::fabs(w0.fLowerDisplayedMetres - s_fOldLowerDisplayedDepthMetres) > 0.0001f) {
    H_DATABASE_bUpdateEverythingFloat(FCID("CSLD"), w0.fLowerDisplayedMetres, P_NORMAL, D_DEPTH, nullptr,
                                      DB_TIMEOUT_NEVER);
    w0.u32LowerDigits = T_N_HISTORY_u32DepthDigits(w0.fLowerDisplayedMetres, u);
    w0.u32LowerSample = u32CalculateSamples(w0.u32LowerDigits, u);
    s_fOldLowerDisplayedDepthMetres = w0.fLowerDisplayedMetres;
    if (twin != nullptr) twin->u32LowerDigits = w0.u32LowerDigits, twin->u32LowerSample = w0.u32LowerSample;
    changed = true;
  }
  if (!changed) return;
  w0.bTriggerTotalScreenUpdate = TRUE;
  bForceResample = TRUE;
  if (twin != nullptr) twin->bTriggerTotalScreenUpdate = TRUE;
}

// Makes window 1 a copy of window 0's range for the split view. The redraw request is copied as
// well, and overwrites window 1's own, so call this before window 0's request is cleared.
void vSetSplitSonarRange(void) {
  SONAR_WINDOW &a = W(0), &b = W(1);
  b.bTriggerTotalScreenUpdate = a.bTriggerTotalScreenUpdate;
  b.bManualDepthRange = a.bManualDepthRange;
  b.fUpperDisplayedMetres = a.fUpperDisplayedMetres;
  b.fLowerDisplayedMetres = a.fLowerDisplayedMetres;
  b.u32UpperDigits = a.u32UpperDigits;
  b.u32LowerDigits = a.u32LowerDigits;
  b.u32UpperSample = a.u32UpperSample;
  b.u32LowerSample = a.u32LowerSample;
}

// Picks the lower limit from the recent peak depth and not the current one, so a brief shallow
// reading doesn't shrink the range. It only sets metres; vCalculateDisplayedDepthRanges must
// follow to bring digits and samples up to date.
void vAutoSelectLowerDepthRange(void) {
  const U32 now = s_u32Now();
  if (s_fCurrentDepth >= s_fDeepestDepth) {
    s_fDeepestDepth = s_fCurrentDepth;
    s_TimeStamp = now;
  } else {
    // The unsigned difference stays right when the millisecond timer wraps round.
    const U32 age = now - s_TimeStamp;
    // With a peak of 40, a depth of 20 and an age of 10000 the peak falls to 20 * 5000 / 10000 +
    // 20 = 30. The time stamp isn't renewed here, so the next call at about that age shrinks the
    // rest again, to 25.
    if (age > 5000) s_fDeepestDepth = (s_fDeepestDepth - s_fCurrentDepth) * 5000.0f / age + s_fCurrentDepth;
  }
  const UNIT_TYPE u = SonarViewInfo.unitsDepth;
  // The range chosen must reach at least to the window's upper limit, even when the water is
  // shallower.
  const float d = std::max(s_fDeepestDepth, W(0).fUpperDisplayedMetres);
  // The cap keeps the cast to 16 bits from wrapping a great depth round to a small one.
  const U32 digits = std::min<U32>(T_N_HISTORY_u32DepthDigits(d, u), 0xFFFF);
  const U16 r = S_DEPTH_u16SelectDepthRange(static_cast<U16>(digits), u);
  s_fCurrentDisplayedLowerRange = static_cast<float>(dConvertToInternal(r, D_DEPTH, u));
  W(0).fLowerDisplayedMetres = s_fCurrentDisplayedLowerRange;
}

// The stored setting holds either a range or a value that means automatic, and
// T_N_PING_bAutoDepthRange tells them apart for the current units.
float T_N_HISTORY_fGetLowerRangeForDisplay(void) {
  const float f = s_fItem("YSLD");
  if (T_N_PING_bAutoDepthRange(f, SonarViewInfo.unitsDepth)) {
    log_me("[%d]%s: in auto, lower range = %f\n", __LINE__, __func__,
           static_cast<double>(s_fCurrentDisplayedLowerRange));
    return s_fCurrentDisplayedLowerRange;
  }
  log_me("[%d]%s: in manual, lower range = %f\n", __LINE__, __func__, static_cast<double>(f));
  return f;
}

// Sets the side windows' range in metres, then their digits and samples. They have a range setting
// of their own with certain transducers; otherwise they follow window 0 up to a limit, so window
// 0's range must be settled first.
void vSetSideBeamRange(BOOLEAN bForce) {
  SONAR_WINDOW &w1 = W(1), &w2 = W(2), &w4 = W(4);
  const UNIT_TYPE u = SonarViewInfo.unitsDepth;
  const U8 t3 = s_db_TransducerSelectArray[1];
  if (t3 == 3 || t3 == 5 || t3 == 9 || t3 == 10 || t3 == 16 || s_bMSSDeployed) {
    const LAYER_ID v = U_VIEW_eCurrentView();
    // A missing setting reads as 0, which the test for 2 metres further down turns into an
    // automatic range, except with transducer 16.
    w1.fLowerDisplayedMetres = s_bSweepingUsedAsSide ? s_fItem("YASR") : s_fItem("SSDR");
    w4.fLowerDisplayedMetres =
        (s_bSweepingUsedAsSide || v == 56 || v == 57 || v == 58) ? s_fItem("YASR") : s_fItem("SSDR");
    w1.bManualDepthRange = w4.bManualDepthRange = TRUE;
  } else {
    double D = 0;
    if (u == U_FEET)
      D = dGenericConvert(160, U_FEET, U_METRES);
    else if (u == U_FATHOMS)
      D = dGenericConvert(30, U_FATHOMS, U_METRES);
    else if (u == U_METRES)
      D = 50;
    else {
      ERROR_error(__FILE__, __LINE__, "Invalid Units");
      U_RESET_vReset();
    }
    // In metres the limit is 50: window 0 at 30 gives the side windows 30 and its manual flag,
    // while window 0 at 60 gives them 50 and no manual flag.
    if (D >= W(0).fLowerDisplayedMetres) {
      w1.fLowerDisplayedMetres = w4.fLowerDisplayedMetres = W(0).fLowerDisplayedMetres;
      w1.bManualDepthRange = w4.bManualDepthRange = W(0).bManualDepthRange;
    } else {
      w1.fLowerDisplayedMetres = w4.fLowerDisplayedMetres = static_cast<float>(D);
      w1.bManualDepthRange = w4.bManualDepthRange = FALSE;
    }
  }
  // A range of 2 metres or less stands for automatic. The range is then a multiple of the depth,
  // bounded at each step: 10 metres of water is 32.8 feet, four times that is 131.2 feet, below
  // the bound of 150, so the range becomes 40 metres.
  if (w1.fLowerDisplayedMetres <= 2.0f && t3 != 16) {
    if (std::fabs(s_fCurrentDepth - s_fLastDepth) >= 2.0f) s_fLastDepth = s_fCurrentDepth;
    const double f = dGenericConvert(s_fLastDepth, U_METRES, U_FEET);
    double ft = 0;
    if (f <= 10)
      ft = 50;
    else if (f <= 20)
      ft = dGenericConvert(5.0 * s_fLastDepth, U_METRES, U_FEET);
    else if (f <= 25)
      ft = 100;
    else if (f <= 40)
      ft = std::min(4 * f, 150.0);
    else if (f <= 50)
      ft = 150;
    else
      ft = std::min(3 * f, 240.0);
    w1.fLowerDisplayedMetres = static_cast<float>(dGenericConvert(ft, U_FEET, U_METRES));
    H_DATABASE_bUpdateEverythingFloat(FCID("CSIR"), w1.fLowerDisplayedMetres, P_NORMAL, D_DEPTH, nullptr,
                                      DB_TIMEOUT_NEVER);
  } else {
    // Zero tells readers of the item that no automatic side range is in force.
    H_DATABASE_bUpdateEverythingFloat(FCID("CSIR"), 0.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
  }
  // A side window ranges from the surface to its lower metres.
  auto fromSurface = [u](SONAR_WINDOW &w) {
    w.fUpperDisplayedMetres = 0;
    w.u32UpperDigits = w.u32UpperSample = 0;
    w.u32LowerDigits = T_N_HISTORY_u32DepthDigits(w.fLowerDisplayedMetres, u);
    w.u32LowerSample = u32CalculateSamples(w.u32LowerDigits, u);
    w.bTriggerTotalScreenUpdate = TRUE;
    bForceResample = TRUE;
    s_fOldLeftLowerDisplayedMetres = w.fLowerDisplayedMetres;
  };
  // Window 1 goes first, because window 2 takes over its digits and samples just below.
  if (bForce || std::fabs(w1.fLowerDisplayedMetres - s_fOldLeftLowerDisplayedMetres) > 0.0001f) fromSurface(w1);
  bool step5 = false;
  if (bForce || std::fabs(w2.fLowerDisplayedMetres - w1.fLowerDisplayedMetres) > 0.0001f) {
    w2.fUpperDisplayedMetres = w1.fUpperDisplayedMetres;
    w2.fLowerDisplayedMetres = w1.fLowerDisplayedMetres;
    w2.u32UpperDigits = w1.u32UpperDigits;
    w2.u32LowerDigits = w1.u32LowerDigits;
    w2.u32UpperSample = w1.u32UpperSample;
    w2.u32LowerSample = w1.u32LowerSample;
    w2.bManualDepthRange = w1.bManualDepthRange;
    w2.bTriggerTotalScreenUpdate = TRUE;
    // Window 4 is renewed only together with window 2, and then only when forced or with
    // s_bMSSDeployed set.
    step5 = bForce || s_bMSSDeployed;
  }
  if (step5) fromSurface(w4);
}

// ---- Drawing ------------------------------------------------------------------------------

void vDrawDepthLines(BITMAP *pBitmap, U32 N, U32 L, U32 R, U32 H, U32 T, U32 U, U32 Lo) {
  s_vLines(pBitmap, N, L, R, H, T, U, Lo, false);
}

void vDrawDepthLinesWhite(BITMAP *pBitmap, U32 N, U32 L, U32 R, U32 H, U32 T, U32 U, U32 Lo) {
  s_vLines(pBitmap, N, L, R, H, T, U, Lo, true);
}

// Writes the upper limit at the top and the lower one at the bottom, both ending at column R. The
// boxes are 23 rows high, so the top one starts at 480 - 23 = 457.
void vDrawDepthScale(BITMAP *pBitmap, U32 R, U32 U, U32 Lo, U32 H, U32 T, BOOLEAN bManualFlag,
                     BOOLEAN bSuppressDivider) {
  if (pBitmap == nullptr) return;
  char up[12], low[12];
  std::snprintf(up, sizeof up, "%d", static_cast<int>(U));
  std::snprintf(low, sizeof low, "%d", static_cast<int>(Lo));
  const BYTE *tu = reinterpret_cast<const BYTE *>(up), *tl = reinterpret_cast<const BYTE *>(low);
  const S32 wU = static_cast<S32>(G_STRING_u32GetWidth(f15x21_font_def_ptr, tu));
  const S32 wL = static_cast<S32>(G_STRING_u32GetWidth(f15x21_font_def_ptr, tl));
  const S32 r = static_cast<S32>(R), bottom = 480 - static_cast<S32>(H) - static_cast<S32>(T);
  POINT au{r - wU, 457 - static_cast<S32>(T)}, al{r - wL, bottom};
  // At column 799, the screen's right edge, there is nothing to divide from. Elsewhere the divider
  // takes columns R - 2 to R, and the labels move 3 to the left to end beside it.
  if (!bSuppressDivider && R != 799) {
    const U32 entries[3] = {128, 131, 128};
    for (S32 k = 0; k < 3; ++k) {
      POINT a{r - k, bottom}, b{r - k, 479 - static_cast<S32>(T)};
      G_LINE_vDraw(pBitmap, s_c(entries[k]), &a, &b);
    }
    au.x -= 3;
    al.x -= 3;
  }
  const U8 alpha = s_u8LabelAlpha();
  G_BOX_vDrawFilledAlpha(pBitmap, s_c(128), &au, static_cast<U32>(wU + 1), 23, alpha);
  G_BOX_vDrawFilledAlpha(pBitmap, s_c(128), &al, static_cast<U32>(wL + 1), 23, alpha);
  POINT tU{au.x + 1, au.y + 1}, tL{al.x + 1, al.y + 1};
  G_STRING_vPut(pBitmap, s_c(131), &tU, f15x21_font_def_ptr, tu);
  G_STRING_vPut(pBitmap, s_c(131), &tL, f15x21_font_def_ptr, tl);
  if (bManualFlag) {
    POINT m{al.x + 1 - static_cast<S32>(G_ICON_u32GetWidth(&manual_icon)), bottom};
    G_ICON_vPut(pBitmap, &manual_icon, &m);
  }
}

// Draws in layers, each over the last: the history, the fish, the depth lines, the scale. L and R
// are both inclusive, hence the width R - L + 1. A line count of 0 draws no lines.
void vDrawSonarWindow(const BITMAP *pBitmap, const SONAR_WINDOW *pWindow, U32 L, U32 R, U32 H, UNIT_TYPE unitsDepth,
                      U32 u32DepthLines, BOOLEAN bFishID, BOOLEAN bDrawScale) {
  if (pBitmap == nullptr || pWindow == nullptr || R < L) return;
  BITMAP *bmp = const_cast<BITMAP *>(pBitmap);
  // A copy of the header, since the window is const and the copying call takes a pointer it could
  // write through.
  SONAR_HISTORY h = pWindow->ScreenHistory;
  if (h.pBmp != nullptr) vCopyHistoryToBitmap(bmp, &h, R - L + 1, R);
  if (bFishID) {
    // The blended 2-D window shows the fish of both down beams.
    const bool bBlend = pWindow->Beam == 4;
    for (BEAM b : {bBlend ? BEAM_LOW_FREQUENCY : pWindow->Beam, bBlend ? BEAM_200KHZ : BEAM_NONE}) {
      if (b == BEAM_NONE) continue;
      S_FISHID_vDrawStandardFishHistory(bmp, S_FISHID_pGetHistory(b), static_cast<PIXEL>(L), static_cast<PIXEL>(R),
                                        static_cast<PIXEL>(480 - H), 479, pWindow->u32UpperSample,
                                        pWindow->u32LowerSample, unitsDepth, s_c(131), FALSE);
    }
  }
  // The flag hides lines and scale, but a window of beam 5 keeps its lines and loses only the
  // scale.
  if (s_bSonarDoNotDisplayScale && pWindow->Beam != 5) return;
  if (pWindow->Beam == 5)
    vDrawDepthLinesWhite(bmp, u32DepthLines, L, R, H, 0, pWindow->u32UpperDigits, pWindow->u32LowerDigits);
  else
    vDrawDepthLines(bmp, u32DepthLines, L, R, H, 0, pWindow->u32UpperDigits, pWindow->u32LowerDigits);
  // Moving the scale 3 columns to the right puts its divider just outside the window, in R + 1 to
  // R + 3, and lets the labels end at R.
  if (bDrawScale && !s_bSonarDoNotDisplayScale)
    vDrawDepthScale(bmp, std::min<U32>(R + 3, 799), pWindow->u32UpperDigits, pWindow->u32LowerDigits, H, 0,
                    pWindow->bManualDepthRange, FALSE);
}

void T_N_HISTORY_vDrawSonarSimpleOverlay(BITMAP *pBitmap, U32 u32Width, float fLowerDepth, float fUpperDepth,
                                         U32 u32YOffset) {
  // An offset of 480 or more leaves no height, and the depth lines are then skipped.
  const U32 H = u32YOffset < 480 ? 480 - u32YOffset : 0;
  // The units come from the database and not from SonarViewInfo, so the overlay doesn't depend on
  // the sonar view's settings.
  const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_DEPTH);
  const U32 up = T_N_HISTORY_u32DepthDigits(fUpperDepth, u), low = T_N_HISTORY_u32DepthDigits(fLowerDepth, u);
  vDrawDepthLines(pBitmap, 3, 0, u32Width, H, 0, up, low);
  vDrawDepthScale(pBitmap, std::min<U32>(u32Width + 3, 799), up, low, H, 0, FALSE, FALSE);
}
