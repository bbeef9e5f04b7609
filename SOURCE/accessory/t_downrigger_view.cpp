// The downrigger views' pictures: a narrow sonar picture followed by one
// column per unit, each unit's weight at its depth, the selected unit (and
// those linked to it) on a grey band with its targets marked at the picture's
// edge; and the message layer that reports the link's transient states.
#include <chrono>
#include <cstdio>
#include <thread>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "chart/t_chart.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_box.h"
#include "history/t_n_history.h"
#include "info/t_info.h"
#include "layer_id.h"
#include "t_downrigger_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

using namespace downrigger;

namespace downrigger {
// Index into s_aDownrigger of the selected unit. When it lies at or past the unit count, the
// column drawing simply finds no selected unit and highlights nothing.
U8 s_u8ActiveDownrigger = 0;
// The status the message step saw last. A difference from s_eAccesoryStatus means a new message,
// whose hold time then starts afresh.
ACCESSORY_STATUS s_eOldAccessoryStatus = ACCESSORY_NOT_FOUND;
U32 s_u32MessageTime = 0;
BOOLEAN s_bViewKeysRegistered = FALSE;
}  // namespace downrigger

namespace {

constexpr int COL_BACKGROUND = 128, COL_COLUMN = 233, COL_POINTER_OUTER = 35, COL_POINTER_INNER = 32, COL_LABEL = 131;
constexpr U32 SCREEN_W = 800, SCREEN_H = 480;
constexpr int COL_CYCLE_BAND = 40;
constexpr U32 CYCLE_BAND_ALPHA_VECTOR = 0x8C8C56;
constexpr U32 MESSAGE_HOLD_TICKS = 15000;  // 3 s of the 200 us free-running tick

COLOR Col(int n) { return gCOLOR_pcolColorTable[n]; }

void Filled(BITMAP *b, int colour, S32 x, S32 y, U32 w, U32 h) {
  POINT p{x, y};
  G_BOX_vDrawFilled(b, Col(colour), &p, w, h);
}

void Outline(BITMAP *b, int colour, S32 x, S32 y, U32 w, U32 h) {
  POINT p{x, y};
  G_BOX_vDraw(b, Col(colour), &p, w, h);
}

void Icon(BITMAP *b, const ICON *pIcon, S32 x, S32 y) {
  const POINT p{x, y};
  G_ICON_vPut(b, pIcon, &p);
}

// Indexed by unit, then by state (0 active, 1 stopped, 2 error), then 0 for highlighted and 1 for
// plain. pUnitIcon computes its indices from this order, so the two must change together.
const ICON *const kUnitIcons[DL_MAX_DOWNRIGGERS][3][2] = {
#define DR_UNIT_ICONS(n)                                                                 \
  {{&downrigger_##n##_activeHighlighted_icon, &downrigger_##n##_activeNonHighlighted_icon}, \
   {&downrigger_##n##_stoppedHighlighted_icon, &downrigger_##n##_stoppedNonHighlighted_icon}, \
   {&downrigger_##n##_errorHighlighted_icon, &downrigger_##n##_errorNonHighlighted_icon}}
    DR_UNIT_ICONS(1), DR_UNIT_ICONS(2), DR_UNIT_ICONS(3), DR_UNIT_ICONS(4), DR_UNIT_ICONS(5), DR_UNIT_ICONS(6),
#undef DR_UNIT_ICONS
};

const ICON *pUnitIcon(U32 i, bool bHighlighted) {
  const DOWNRIGGER_CONTROL &d = s_aDownrigger[i];
  // The active flag is tested first, so a unit marked both active and without power still gets the
  // active picture.
  const int state = d.bDownriggerActive ? 0 : d.bCommsPowerLoss ? 2 : 1;
  return kUnitIcons[i][state][bHighlighted ? 0 : 1];
}

// A tab's depth (user's depth unit) in whole feet, rounded.
U32 u32TabFeet(float f) {
  const double ft = dGenericConvert(f, H_DATABASE_CurrentUnits(D_DEPTH), U_FEET);
  // Adding a half before the cut rounds to the nearest foot: 12.5 ft gives 13, 12.4 ft gives 12.
  // The result is unsigned, so the depth must not be negative.
  return static_cast<U32>(ft + 0.5);
}

// A tab number past the end of the table falls back to tab 0, so the table must hold at least one
// tab.
const DL_MENU_TAB &Tab(const DOWNRIGGER_CONTROL &d) {
  return s_aMenuTabs[d.u8TabNo < s_aMenuTabs.size() ? d.u8TabNo : 0];
}

// A label: the tab's value as a whole number, right-aligned against xRight,
// its baseline 8 rows below the marker's row.
void Label(BITMAP *b, S32 xRight, S32 yRow, float f) {
  char text[16];
  // The cast cuts the fraction, so 12.7 is shown as 12, and the value stays in the user's unit
  // although the rows are worked out in feet.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(f));
  const BYTE *s = reinterpret_cast<const BYTE *>(text);
  POINT p{xRight - static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, s)), yRow - 8};
  G_STRING_vPut(b, Col(COL_LABEL), &p, std_16x17_font_def_ptr, s);
}

// A marker with its right edge at xm, centred on row y.
void Marker(BITMAP *b, const ICON *pIcon, S32 xm, S32 y) { Icon(b, pIcon, xm - pIcon->nWidth, y - pIcon->nHeight / 2); }

// The vertical scale of one picture: lower is the deeper limit and the greater number, both limits
// are in feet, and yOffset is the number of rows kept free at the bottom. Lower must exceed upper.
struct PICTURE {
  U32 lower, upper, yOffset;
  U32 Row(U32 d) const { return T_DOWNRIGGER_u32DepthToRow(lower, upper, yOffset, d); }
};

void vModeMarkers(BITMAP *b, const PICTURE &pic, const DOWNRIGGER_CONTROL &d, S32 xm, S32 yCur) {
  const DL_MENU_TAB &t = Tab(d);
  if (d.u32Mode == DL_MODE_CYCLE) {
    const U32 yU = pic.Row(u32TabFeet(t.fUpperLimit)), yL = pic.Row(u32TabFeet(t.fLowerLimit));
    // A limit outside the picture leaves out the markers altogether. A depth beyond the lower edge
    // wraps in the unsigned arithmetic: with a 0 to 100 ft picture, 110 ft gives row 42949624,
    // which this same test catches.
    if (yU > SCREEN_H || yL > SCREEN_H) return;
    // Rows count upwards, so the shallower upper limit has the greater row. The last condition
    // also keeps yU - yL from wrapping when the limits coincide or are swapped.
    if (s_DLMenuCtrl.eState == CTRL_DOWNRIGGER && U_VIEW_eCurrentView() == DOWNRIGGER_VIEW_PRIORITY && yU > yL) {
      // While the band is moved from the view it is shown over the picture.
      POINT p{0, static_cast<S32>(yL)};
      const U8 alpha = T_INFO_u8ConvertAlphaVector(CYCLE_BAND_ALPHA_VECTOR);
      G_BOX_vDrawFilledAlpha(b, Col(COL_CYCLE_BAND), &p, static_cast<U32>(xm), yU - yL, alpha);
      G_BOX_vDrawFilledAlpha(b, Col(COL_POINTER_OUTER), &p, static_cast<U32>(xm), yU - yL, alpha);
    }
    const ICON &line = downrigger_cycle_line_icon, &top = downrigger_cycle_top_icon;
    // Segments are stacked upwards from the lower limit and stop before one would pass the middle
    // of the top marker. With 20-row segments, a 10-row marker, yL 100 and yU 150, they start at
    // 100 and 120. The markers are drawn afterwards so that they cover the line's ends.
    for (S32 y = static_cast<S32>(yL); y <= static_cast<S32>(yU) + top.nHeight / 2 - line.nHeight; y += line.nHeight)
      Icon(b, &line, xm - line.nWidth, y);
    Marker(b, &top, xm, static_cast<S32>(yU));
    Label(b, xm - top.nWidth, static_cast<S32>(yU), t.fUpperLimit);
    Marker(b, &downrigger_cycle_bottom_icon, xm, static_cast<S32>(yL));
    Label(b, xm - downrigger_cycle_bottom_icon.nWidth, static_cast<S32>(yL), t.fLowerLimit);
    Marker(b, &downrigger_actual_icon, xm, yCur);
  } else if (d.u32Mode == DL_MODE_BOTTOM_TRACK) {
    // The average depth is in quarter feet: 200 with an offset of 10 ft puts the target at 40 ft.
    // An offset greater than the depth gives a negative target, whose row comes out above the
    // picture: -5 ft on a 0 to 100 ft scale is row 503, and nothing is drawn.
    const S32 ft = static_cast<S32>(s_u16DrAvgDepth / 4) - static_cast<S32>(u32TabFeet(t.fOffset));
    const U32 yT = pic.Row(static_cast<U32>(ft));
    if (yT > SCREEN_H) return;
    Marker(b, &downrigger_actual_icon, xm, yCur);
    const ICON &offset = downrigger_mode_offset_icon;
    // The icon hangs below the target row, its top edge on it, unlike the other markers, which are
    // centred.
    Icon(b, &offset, xm - offset.nWidth, static_cast<S32>(yT) - offset.nHeight);
    Label(b, xm - offset.nWidth, static_cast<S32>(yT), t.fOffset);
  } else {
    const S32 yT = static_cast<S32>(pic.Row(u32TabFeet(t.fManualDepth)));
    Marker(b, &downrigger_actual_icon, xm, yCur);
    Marker(b, &downrigger_mode_manual_icon, xm, yT);
    Label(b, xm - downrigger_mode_manual_icon.nWidth, yT, t.fManualDepth);
  }
}

// Lower edge of the icon of the selected column or one linked to it.
S32 yTargetIcon(const PICTURE &pic, const DOWNRIGGER_CONTROL &d, S32 yCur, S32 h) {
  // A stopped unit's icon hangs below its weight's row. The settings of its tab play no part while
  // it is stopped.
  if (!d.bDownriggerActive) return yCur - h;
  const DL_MENU_TAB &t = Tab(d);
  if (d.u32Mode == DL_MODE_CYCLE) {
    const S32 yU = static_cast<S32>(pic.Row(u32TabFeet(t.fUpperLimit)));
    const S32 yL = static_cast<S32>(pic.Row(u32TabFeet(t.fLowerLimit)));
    // Cycling places the icon midway between the two limits, not at the weight: rows 100 and 200
    // with a 40-row icon give a lower edge of 130.
    return yL + (yU - yL) / 2 - h / 2;
  }
  if (d.u32Mode == DL_MODE_BOTTOM_TRACK) return yCur - h / 2;
  // Any other mode counts as manual, and the icon sits at the wanted depth while the separate
  // marker shows the actual one.
  return static_cast<S32>(pic.Row(u32TabFeet(t.fManualDepth))) - h / 2;
}

// Draws the sonar first because that call reports the depth limits the columns are scaled by. With
// no units it raises the no-downrigger message instead, but only from an idle status, so that a
// programming or error message being shown is not replaced.
void vSonarAndColumns(BITMAP *pBitmap, U32 u32Right, U32 u32PictureWidth, U32 u32FirstColumn, BOOLEAN bExpedite) {
  (void)u32Right;
  U32 lower = 0, upper = 0;
  T_N_HISTORY_vDrawSonarOverlay(pBitmap, u32PictureWidth, &lower, &upper, bExpedite, 0);
  if (s_u8NumDownRiggers > 0) {
    T_DOWNRIGGER_vDrawDownriggerColumns(pBitmap, lower, upper, u32FirstColumn, 0);
  } else if (s_eAccesoryStatus == ACCESSORY_NOT_FOUND || s_eAccesoryStatus == ACCESSORY_READY) {
    s_eAccesoryStatus = ACCESSORY_NO_DOWNRIGGERS_FOUND;
    U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawMessage, DOWNRIGGER_MESSAGE_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE,
                          nullptr, nullptr, nullptr);
  }
}

// Polls every 5 ms until the sonar windows exist. Both views call it before they take
// RES_DOWNLINK, since waiting with the lock held would block its other users for as long as the
// wait lasts.
void vWaitForSonarWindows() {
  while (!gbSonarWindowsSetup.load()) L_CLOCK_Sleep(5);
}

void vDialog(BITMAP *b, const char *const *pText, U32 u32BoxWidth) {
  const int n = nCurrentLanguage();
  // A language number outside the table falls back to the first text rather than reading past the
  // array.
  U_DIALOG_vDrawDialog(b, pText[n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? n : 0], std_16x17_font_def_ptr,
                       0, static_cast<U16>(u32BoxWidth), nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_CENTER);
}

}  // namespace

// Icon width plus 3 pixels. The first unit's active icon stands for the width of them all, so the
// icons of the table need one common width.
U32 T_DOWNRIGGER_u32ColumnPitch(void) { return static_cast<U32>(downrigger_1_activeHighlighted_icon.nWidth) + 3; }

// Maps a depth to a row counted from the bottom, rounded to the nearest: on a 0 to 100 ft picture
// without offset, 25 ft gives (75 * 480 + 50) / 100 - 1 = 359. The limits must differ, or this
// divides by zero.
U32 T_DOWNRIGGER_u32DepthToRow(U32 u32LowerDepthFt, U32 u32UpperDepthFt, U32 u32YOffset, U32 u32DepthFt) {
  const U32 h = SCREEN_H - u32YOffset;
  const U32 range = u32LowerDepthFt - u32UpperDepthFt;
  return ((u32LowerDepthFt - u32DepthFt) * h + range / 2) / range + u32YOffset - 1;
}

void T_DOWNRIGGER_vDrawDownriggerColumns(BITMAP *pBitmap, U32 u32LowerDepthFt, U32 u32UpperDepthFt, U32 u32XOffset,
                                         U32 u32YOffset) {
  // A picture without a depth range has no rows to place the units on.
  if (u32LowerDepthFt <= u32UpperDepthFt) return;
  const PICTURE pic{u32LowerDepthFt, u32UpperDepthFt, u32YOffset};
  const S32 W = downrigger_1_activeHighlighted_icon.nWidth;
  const U32 pitch = T_DOWNRIGGER_u32ColumnPitch();
  const U32 n = s_u8NumDownRiggers < DL_MAX_DOWNRIGGERS ? s_u8NumDownRiggers : DL_MAX_DOWNRIGGERS;
  const U32 sel = s_u8ActiveDownrigger;
  // Link number 0 means not linked, so a selection outside the units present links nothing.
  const U8 u8SelLink = sel < n ? s_aDownrigger[sel].u8LinkNo : 0;
  const U32 hBand = SCREEN_H - u32YOffset;
  for (U32 i = 0; i < n; ++i) {
    const DOWNRIGGER_CONTROL &d = s_aDownrigger[i];
    const S32 x = static_cast<S32>(u32XOffset + i * pitch);
    // The current depth is kept in quarter feet, and the fraction is dropped: 203 is drawn at 50
    // ft.
    const S32 yCur = static_cast<S32>(pic.Row(d.u32CurrentDepthFtX4 / 4));
    const bool bSelected = i == sel;
    const bool bLinked = !bSelected && u8SelLink != 0 && d.u8LinkNo == u8SelLink;
    const ICON *pIcon = pUnitIcon(i, bSelected || bLinked);
    const S32 h = pIcon->nHeight;
    if (!bSelected && !bLinked) {
      Icon(pBitmap, pIcon, x, d.bDownriggerActive ? yCur - h / 2 : yCur - h);
      continue;
    }
    // Painted before the icon, which would otherwise be covered. The band is one pixel narrower
    // than the column pitch, which leaves a gap between neighbouring bands.
    Filled(pBitmap, COL_COLUMN, x, static_cast<S32>(u32YOffset), static_cast<U32>(W + 2), hBand);
    const S32 yIcon = yTargetIcon(pic, d, yCur, h);
    if (bLinked) {
      Icon(pBitmap, pIcon, x, yIcon);
      continue;
    }
    if (i + 1 < n) {
      // Skips the run of units linked to the selected one, so the right arrow stands beyond the
      // whole group. With four units, unit 1 selected and linked to unit 2, the arrow goes beside
      // column 2. When the run reaches the last unit there is no arrow.
      U32 last = i;
      if (d.u8LinkNo != 0)
        while (last + 1 < n && s_aDownrigger[last + 1].u8LinkNo == d.u8LinkNo) ++last;
      if (last + 1 < n)
        Icon(pBitmap, &downrigger_right_column_arrow_icon, static_cast<S32>(u32XOffset + last * pitch) + W + 2,
             static_cast<S32>(u32YOffset));
    }
    if (i > 0)
      Icon(pBitmap, &downrigger_left_column_arrow_icon, x - downrigger_left_column_arrow_icon.nWidth,
           static_cast<S32>(u32YOffset));
    if (d.bDownriggerActive) vModeMarkers(pBitmap, pic, d, static_cast<S32>(u32XOffset) - 1, yCur);
    Icon(pBitmap, pIcon, x, yIcon);
    const S32 xPointer = static_cast<S32>(u32XOffset);
    // The pointer runs from the first column's left edge to the selected column at mid-icon
    // height, so its width is 0 when the first unit is selected. The outer box starts one row
    // lower and is two rows taller, which frames the inner one.
    Outline(pBitmap, COL_POINTER_OUTER, xPointer, yIcon - 1 + h / 2, static_cast<U32>(x - xPointer), 4);
    Outline(pBitmap, COL_POINTER_INNER, xPointer, yIcon + h / 2, static_cast<U32>(x - xPointer), 2);
  }
}

void T_DOWNRIGGER_vDrawDownriggerView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  Filled(pBitmap, COL_BACKGROUND, 0, 0, SCREEN_W, SCREEN_H);
  vWaitForSonarWindows();
  L_MUTEX_HOLD hold(RES_DOWNLINK);
  // The columns take their room from the right edge and the sonar gets the rest. With three units
  // and 40-pixel icons the pitch is 43, colStart is 671, the sonar is 669 wide and the first
  // column starts at 672.
  const U32 colStart = SCREEN_W - s_u8NumDownRiggers * T_DOWNRIGGER_u32ColumnPitch();
  vSonarAndColumns(pBitmap, SCREEN_W - 1, colStart - 2, colStart + 1, psWindowSpec->bExpedited);
}

void T_DOWNRIGGER_vDrawSplitDownriggerView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  Filled(pBitmap, COL_BACKGROUND, 0, 0, SCREEN_W, SCREEN_H);
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  const U32 r = static_cast<U32>(w.s32ClipRight), t = static_cast<U32>(w.s32ClipTop);
  vWaitForSonarWindows();
  L_MUTEX_HOLD hold(RES_DOWNLINK);
  // Same division as in the full view, but measured from the right edge of the clip window instead
  // of the screen's.
  const U32 colStart = r - s_u8NumDownRiggers * T_DOWNRIGGER_u32ColumnPitch();
  Filled(pBitmap, COL_BACKGROUND, w.s32ClipLeft, w.s32ClipBottom, r, t);
  vSonarAndColumns(pBitmap, r, colStart - 1, colStart + 2, psWindowSpec->bExpedited);
}

void T_DOWNRIGGER_vDrawSplitChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  T_CHART_vDrawChartView(pBitmap, psWindowSpec);
}

// Advances the message state and returns TRUE while a message is still to be drawn; on FALSE the
// caller removes the layer. It runs only when the layer is drawn, so hold times end at the first
// draw after they expire.
BOOLEAN T_DOWNRIGGER_bMessageStep(U32 u32Now) {
  if (s_eAccesoryStatus != s_eOldAccessoryStatus) {
    s_eOldAccessoryStatus = s_eAccesoryStatus;
    s_u32MessageTime = u32Now;
  }
  // The unsigned difference stays right when the tick counter wraps: a start at 0xFFFFFF00 and a
  // present of 100 give 356 ticks.
  const bool bHeld = u32Now - s_u32MessageTime > MESSAGE_HOLD_TICKS;
  switch (static_cast<U32>(s_eAccesoryStatus)) {
    case ACCESSORY_PROGRAMMING:
      return TRUE;
    case ACCESSORY_FATAL_ERROR_REPROGRAMMING:
      // Both statuses are set together, so the next step does not take this change for a new
      // message and restart the hold time.
      if (bHeld) s_eAccesoryStatus = s_eOldAccessoryStatus = ACCESSORY_FOUND;
      return TRUE;
    case ACCESSORY_PROGRAMMING_SUCCESSFUL:
      if (bHeld) {
        s_eAccesoryStatus = s_eOldAccessoryStatus = ACCESSORY_READY;
        T_DOWNRIGGER_vAskTimer();
      }
      return TRUE;
    case ACCESSORY_DEPTH_TOO_SHALLOW:
      if (bHeld) s_eAccesoryStatus = s_eOldAccessoryStatus = ACCESSORY_READY;
      return TRUE;
    case ACCESSORY_NO_DOWNRIGGERS_FOUND: {
      const LAYER_ID v = U_VIEW_eCurrentView();
      // This message has no time limit: it stays until a unit appears or the user leaves the two
      // downrigger views.
      if ((v == DOWNRIGGER_VIEW_PRIORITY || v == CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY) && s_u8NumDownRiggers == 0)
        return TRUE;
      s_eAccesoryStatus = s_bUnitFound ? ACCESSORY_READY : ACCESSORY_NOT_FOUND;
      return FALSE;
    }
    default:
      return FALSE;
  }
}

void T_DOWNRIGGER_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  // Taken before the step, which may move the status on. The draw on which the hold expires then
  // still shows the old message, and the following draw removes the layer.
  const ACCESSORY_STATUS eShown = s_eAccesoryStatus;
  if (!T_DOWNRIGGER_bMessageStep(static_cast<U32>(L_CLOCK_qwGetTimeInMicros() / 200))) {
    U_VIEW_bUnRegisterLayer(DOWNRIGGER_MESSAGE_LAYER);
    return;
  }
  const U32 w = static_cast<U32>(pBitmap->pixels_wide);
  switch (static_cast<U32>(eShown)) {
    case ACCESSORY_PROGRAMMING:
      vDialog(pBitmap, DR_Reprogramming, w - 30);
      break;
    case ACCESSORY_FATAL_ERROR_REPROGRAMMING:
      vDialog(pBitmap, DR_Reprogramming_Failure, w - 30);
      break;
    case ACCESSORY_PROGRAMMING_SUCCESSFUL:
      vDialog(pBitmap, DR_Reprogramming_Success, w - 30);
      break;
    case ACCESSORY_DEPTH_TOO_SHALLOW:
      vDialog(pBitmap, DR_Settings_Exceed_Depth, w - 30);
      break;
    default:
      vDialog(pBitmap, DR_No_Downrigger_Found, w - 190);
      break;
  }
}
