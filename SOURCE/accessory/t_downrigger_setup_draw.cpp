// The downrigger set-up screen's picture ("Edit Downrigger"): the frame and
// title, the tab row, then the link grid, a unit tab's rows or the table of
// every unit, and last the "Save Changes?" box. Rows count upwards from the
// bitmap's bottom.
#include <algorithm>
#include <cstdio>

#include "LSVC/l_mutex.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "menu/u_menu_controls.h"
#include "t_downrigger_private.h"
#include "texts/text_tables.h"

using namespace downrigger;

namespace {

// Redraws the whole screen from the shared menu state on each call, holding the same lock as the
// code that opens it. The frame and body go down first, then the tab row, whose active tab opens
// into the body, then one of three pages chosen by the active tab's index, and the confirm box on
// top. Unit pages show the tab's working copy, so steps appear before they are saved; the "All"
// page reads the units' own records. Nothing here changes the model.
constexpr int COL_FRAME = 64, COL_BODY = 65, COL_LINE = 67, COL_CONFIRM_TEXT = 68, COL_CONFIRM = 71, COL_SHADE = 35;
constexpr U32 ALPHA_VECTOR = 0x8C8C56;
constexpr S32 LEFT = 184, WIDTH = 432, RIGHT = LEFT + WIDTH;  // inside the frame
// The tabs reach from 306 to the title box at 342 and overlap the top of the body box, which lets
// the active tab's lower line be painted away.
constexpr S32 TAB_Y = 306, TAB_H = 36;
constexpr S32 GRID_RIGHT = 614;
// Nine rows fit: the ninth is at 276 - 8 * 30 = 36 and the Save box below it at 6. Another row
// would push Save off the bottom.
constexpr S32 ROW_X = 400, ROW_TOP = 276, ROW_PITCH = 30, ROW_H = 28;
constexpr S32 ARROW_H = 17;

const FONT_DEF *Big() { return std_16x17_font_def_ptr; }
const FONT_DEF *Small() { return std_11x14_font_def_ptr; }
COLOR Col(int n) { return gCOLOR_pcolColorTable[n]; }
const BYTE *B(const char *s) { return reinterpret_cast<const BYTE *>(s); }
S32 Width(const FONT_DEF *f, const char *s) { return static_cast<S32>(G_STRING_u32GetWidth(f, B(s))); }
S32 Height(const FONT_DEF *f) { return static_cast<S32>(G_STRING_u32GetHeight(f)); }
const char *Txt(const char *const *p) { return T_DOWNRIGGER_pcText(p); }

void Text(BITMAP *b, const FONT_DEF *f, int colour, S32 x, S32 y, const char *s) {
  POINT p{x, y};
  G_STRING_vPut(b, Col(colour), &p, f, B(s));
}
void Filled(BITMAP *b, int colour, S32 x, S32 y, S32 w, S32 h) {
  POINT p{x, y};
  G_BOX_vDrawFilled(b, Col(colour), &p, static_cast<U32>(w), static_cast<U32>(h));
}
void Outline(BITMAP *b, int colour, S32 x, S32 y, S32 w, S32 h) {
  POINT p{x, y};
  G_BOX_vDraw(b, Col(colour), &p, static_cast<U32>(w), static_cast<U32>(h));
}
// Two nested outlines one pixel apart make a line two pixels thick, which is why fills inside such
// a box are inset by 2.
void DoubleOutline(BITMAP *b, S32 x, S32 y, S32 w, S32 h) {
  Outline(b, COL_LINE, x, y, w, h);
  Outline(b, COL_LINE, x + 1, y + 1, w - 2, h - 2);
}
void Shade(BITMAP *b, S32 x, S32 y, S32 w, S32 h) {
  POINT p{x, y};
  G_BOX_vDrawFilledAlpha(b, Col(COL_SHADE), &p, static_cast<U32>(w), static_cast<U32>(h),
                         T_INFO_u8ConvertAlphaVector(ALPHA_VECTOR));
}
void Icon(BITMAP *b, const ICON *pIcon, S32 x, S32 y) {
  const POINT p{x, y};
  G_ICON_vPut(b, pIcon, &p);
}
void RightArrow(BITMAP *b, int colour, S32 x, S32 y) { U_MENU_vDrawArrowRight(b, POINT{x, y}, ARROW_H, Col(colour)); }

// ---- Tabs -------------------------------------------------------------------------

void vTabs(BITMAP *b) {
  const U8 nTabs = s_DLMenuCtrl.u8NumTabs;
  const S32 space = Width(Big(), " ");
  const S32 linksW = Width(Big(), Txt(DR_Links)) + space + 4, allW = Width(Big(), Txt(DR_All)) + space + 4;
  U8 nUnits = 0;
  // Units are counted rather than tabs, because a link's tab is as wide as its units together.
  for (U8 t = 1; t + 1 < nTabs; ++t) nUnits = static_cast<U8>(nUnits + s_aMenuTabs[t].u8NumLinks);
  // Neighbouring tabs share their two-pixel border, so each unit's share is widened by 2. With
  // widths of 72 and 60 for the outer tabs and four units, it is (432 - 132) / 4 + 2 = 77. No
  // units would mean a division by zero, hence the test.
  S32 unitW = nUnits > 0 ? (WIDTH - linksW - allW) / nUnits + 2 : 0;
  S32 lw = linksW;
  // When a unit's share is wider than both outer tabs, the row is divided evenly instead: in the
  // same example 432 / 6 + 2 = 74 for each.
  if (nUnits > 0 && linksW < unitW && allW < unitW) lw = unitW = WIDTH / (nUnits + 2) + 2;
  S32 x = LEFT;
  for (U8 t = 0; t < nTabs; ++t) {
    const bool bLinks = t == 0, bAll = t + 1 == nTabs;
    const DL_MENU_TAB &tab = s_aMenuTabs[t];
    // The last tab takes whatever is left up to the right edge, which absorbs the rounding of the
    // divisions. A link of two units at 74 gets 2 * 72 + 2 = 146.
    const S32 w = bAll ? RIGHT - x : bLinks ? lw : tab.u8NumLinks * (unitW - 2) + 2;
    const bool bShown = t == s_DLMenuCtrl.u8activeMenuTab;
    if (bShown) Filled(b, COL_FRAME, x + 2, TAB_Y + 2, w - 4, TAB_H - 4);
    DoubleOutline(b, x, TAB_Y, w, TAB_H);
    // Once the cursor has left the tab row, the line under the active tab is painted in the body
    // colour, so tab and page look joined.
    if (bShown && s_DLMenuCtrl.eState != TAB_SELECT) Filled(b, COL_BODY, x + 2, TAB_Y - 2, w - 4, 4);
    const S32 yText = TAB_Y + 11;  // the baseline, room below for descenders
    if (bLinks || bAll) {
      const char *s = Txt(bLinks ? DR_Links : DR_All);
      Text(b, Big(), COL_LINE, x + (w - Width(Big(), s)) / 2, yText, s);
    } else {
      // One small box per unit of the tab, with its number.
      for (U8 k = 0; k < tab.u8NumLinks; ++k) {
        const S32 bx = x + k * (unitW - 2) + 4, bw = unitW - 8;
        Outline(b, COL_LINE, bx, TAB_Y + 5, bw, TAB_H - 10);
        // The characters of tabName are in the same order as the tab's units, so character k is
        // the number of its unit k.
        const char digit[2] = {tab.tabName[k], '\0'};
        Text(b, Big(), COL_LINE, bx + (bw - Width(Big(), digit)) / 2, yText, digit);
      }
    }
    // Stepping back 2 lays the next tab's left border over this one's right border.
    x += w - 2;
  }
}

// ---- The Links tab ---------------------------------------------------------------------

void vLinksTab(BITMAP *b) {
  const S32 space = Width(Big(), " ");
  // Six equal columns end exactly at GRID_RIGHT; pixels lost in the division widen the gap beside
  // the labels.
  const S32 c = (WIDTH - 4 * space - Width(Big(), Txt(DR_Link_A))) / 6, x0 = GRID_RIGHT - 6 * c;
  constexpr S32 SHADE_Y = 81, SHADE_H = 170, ROW1 = 221, PITCH = 34;
  for (int i = 0; i < 6; ++i) {
    const S32 x = x0 + i * c;
    if (i % 2 == 0) Shade(b, x, SHADE_Y, c, SHADE_H);
    const char digit[2] = {static_cast<char>('1' + i), '\0'};
    Text(b, Big(), COL_LINE, x + (c - Width(Big(), digit)) / 2, SHADE_Y + SHADE_H + 6, digit);
  }
  // Both positions count from 1 inside the grid: row 1 is the first link and column 1 the first
  // unit.
  const U8 row = s_DLMenuCtrl.u8MenuVertPos, col = s_DLMenuCtrl.u8MenuHorizPos;
  const DL_EDIT_STATE e = s_DLMenuCtrl.eState;
  const S32 labelX = LEFT + 2 * space;
  for (U8 l = 0; l < 4; ++l) {
    const S32 y = ROW1 - l * PITCH;
    const char *label = l < 3 ? Txt(l == 0 ? DR_Link_A : l == 1 ? DR_Link_B : DR_Link_C) : Txt(DR_Save);
    Text(b, Big(), COL_LINE, labelX, y, label);
    // The Save line is recognised by the state alone, the link labels by state and row together.
    const bool bAtLabel = (e == LINK_SELECT && row == l + 1) || (e == LINK_SAVE && l == 3);
    if (bAtLabel) {
      const S32 w = Width(Big(), label);
      Outline(b, COL_LINE, labelX - 4, y - 5, w + 8, Height(Big()) + 8);
      RightArrow(b, COL_LINE, labelX + w + 8, y - 2);
    }
    if (l == 3) continue;
    for (U8 i = 0; i < 6; ++i) {
      const DL_LINK_STATUS s = s_eLinks[l].eLinkStatus[i];
      const bool bCursor = e == LINK_EDIT && row == l + 1 && col == i + 1;
      // DISABLED is tested first, so an unavailable cell keeps its icon even with the cursor on
      // it.
      const ICON *pIcon = s == DISABLED ? &downrigger_unavailable_icon
                          : bCursor     ? (s == IN_LINK ? &downrigger_check_selected_icon : &downrigger_selected_icon)
                          : s == IN_LINK ? &downrigger_check_icon
                                         : &downrigger_empty_icon;
      Icon(b, pIcon, x0 + i * c + (c - pIcon->nWidth) / 2, y - 2);
    }
  }
}

// ---- A unit or link tab ------------------------------------------------------------------------

float fRowValue(const DL_MENU_TAB &t, DL_EDIT_STATE e) {
  const DOWNRIGGER_CONTROL &d = t.dlTempSettings;
  switch (e) {
    case EDIT_MANUAL_DEPTH: return t.fManualDepth;
    case EDIT_OFFSET: return t.fOffset;
    case EDIT_WAVE: return t.fWave;
    case EDIT_MAX_BOTTOM: return t.fMaxBottom;
    case EDIT_UPPER_LIMIT: return t.fUpperLimit;
    case EDIT_LOWER_LIMIT: return t.fLowerLimit;
    case EDIT_CYCLE_TIME: return static_cast<float>(d.u32CycleTimeSeconds);
    case EDIT_PIC: return static_cast<float>(d.u32PosIonCtrlVoltsX10);
    case EDIT_SPEED_UP: return static_cast<float>(d.u32SpeedUp);
    case EDIT_SPEED_DOWN: return static_cast<float>(d.u32SpeedDown);
    case EDIT_PARK: return t.fParkDepth;
    case EDIT_REEL: return t.fReel;
    default: return 0;
  }
}

const char *pcModeName(U32 mode) {
  switch (mode) {
    case DL_MODE_MANUAL: return Txt(DR_Manual);
    case DL_MODE_CYCLE: return Txt(DR_Cycle);
    case DL_MODE_BOTTOM_TRACK: return Txt(DR_Bottom_Track);
    // A unit that is off, or in another mode without a name here, is shown as dashes.
    default: return "---";
  }
}

// A value box at ROW_X with its lower edge at y, filled while it is edited.
void vValueBox(BITMAP *b, S32 y, S32 w, bool bEdited, const char *text) {
  POINT p{ROW_X, y};
  // The fill goes down before the outlines, which it would otherwise cover.
  if (bEdited) G_BOX_vDrawRoundedFilled(b, Col(COL_FRAME), &p, static_cast<U32>(w), ROW_H, 3);
  G_BOX_vDrawRounded(b, Col(COL_LINE), &p, static_cast<U32>(w), ROW_H, 3);
  POINT q{ROW_X + 1, y + 1};
  G_BOX_vDrawRounded(b, Col(COL_LINE), &q, static_cast<U32>(w - 2), ROW_H - 2, 3);
  Text(b, Small(), COL_LINE, ROW_X + 5, y + 7, text);
}

void vUnitTab(BITMAP *b, const DL_MENU_TAB &t) {
  const S32 space = Width(Big(), " ");
  S32 y = ROW_TOP;
  for (const DL_TAB_SETTINGS &r : s_aTabSettings) {
    // Hidden rows are passed over without moving y, so the rows below close up: in manual mode
    // seven rows are drawn and Save sits at 276 - 7 * 30 = 66.
    if (!r.bvalid) continue;
    const char *name = Txt(r.pSettingName);
    // Names are right-aligned to end one space before the value boxes, whatever their length in
    // the current language.
    Text(b, Big(), COL_LINE, ROW_X - space - Width(Big(), name), y + 6, name);
    char value[32];
    S32 w;
    if (r.eCurState == EDIT_MODE) {
      std::snprintf(value, sizeof value, "%s", pcModeName(t.dlTempSettings.u32Mode));
      // This width is worked out in T_DOWNRIGGER_vEditDownriggerSetup, which registers the drawing
      // of this screen.
      w = s_s32ModeBoxWidth;
    } else {
      w = T_DOWNRIGGER_s32FormatValueString(fRowValue(t, r.eCurState), value, r.eCurState, TRUE);
    }
    vValueBox(b, y, w + Width(Small(), " ") + 6, s_DLMenuCtrl.eState == r.eCurState, value);
    y -= ROW_PITCH;
  }
  const char *save = Txt(DR_Save);
  const S32 w = Width(Big(), save) + 2 * space;
  // SAVE_SETTINGS is the state that vSetRows links after the last row.
  const bool bAt = s_DLMenuCtrl.eState == SAVE_SETTINGS;
  POINT p{ROW_X, y};
  if (bAt) G_BOX_vDrawRoundedFilled(b, Col(COL_FRAME), &p, static_cast<U32>(w), ROW_H, 3);
  G_BOX_vDrawRounded(b, Col(COL_LINE), &p, static_cast<U32>(w), ROW_H, 3);
  Text(b, Big(), COL_LINE, ROW_X + space, y + 6, save);
  if (bAt) RightArrow(b, COL_LINE, ROW_X + w + 6, y + 5);
}

// ---- The All tab ----------------------------------------------------------------------

// A row of the All tab: its record field, whether it is a depth, and the
// mode it belongs to (0: every mode).
struct ALL_ROW {
  const char *const *name;
  DL_EDIT_STATE state;
  U32 DOWNRIGGER_CONTROL::*field;
  bool bDepth;
  U32 mode;
};
// The order here is the order on screen, from the top down. The row count is also written into the
// loop and the shading height in vAllTab, so a new row needs changes there too.
const ALL_ROW kAllRows[13] = {
    {DR_Reel, EDIT_REEL, &DOWNRIGGER_CONTROL::u32Reel, true, 0},
    {DR_Mode, EDIT_MODE, &DOWNRIGGER_CONTROL::u32Mode, false, 0},
    {DR_Depth, EDIT_MANUAL_DEPTH, &DOWNRIGGER_CONTROL::u32ManualDepth, true, DL_MODE_MANUAL},
    {DR_PIC, EDIT_PIC, &DOWNRIGGER_CONTROL::u32PosIonCtrlVoltsX10, false, 0},
    {DR_Park, EDIT_PARK, &DOWNRIGGER_CONTROL::u32ParkDepth, true, 0},
    {DR_Spd_Up, EDIT_SPEED_UP, &DOWNRIGGER_CONTROL::u32SpeedUp, false, 0},
    {DR_Spd_Dn, EDIT_SPEED_DOWN, &DOWNRIGGER_CONTROL::u32SpeedDown, false, 0},
    {DR_Upper, EDIT_UPPER_LIMIT, &DOWNRIGGER_CONTROL::u32UpperLimit, true, DL_MODE_CYCLE},
    {DR_Lower, EDIT_LOWER_LIMIT, &DOWNRIGGER_CONTROL::u32LowerLimit, true, DL_MODE_CYCLE},
    {DR_Cyc_Time, EDIT_CYCLE_TIME, &DOWNRIGGER_CONTROL::u32CycleTimeSeconds, false, DL_MODE_CYCLE},
    {DR_Offset, EDIT_OFFSET, &DOWNRIGGER_CONTROL::u32Offset, true, DL_MODE_BOTTOM_TRACK},
    {DR_Wave, EDIT_WAVE, &DOWNRIGGER_CONTROL::u32Wave, true, DL_MODE_BOTTOM_TRACK},
    {DR_Max_Depth, EDIT_MAX_BOTTOM, &DOWNRIGGER_CONTROL::u32MaxBottom, true, DL_MODE_BOTTOM_TRACK},
};

void vAllValue(const ALL_ROW &r, const DOWNRIGGER_CONTROL &d, char (&value)[32]) {
  // Dashes are the default, and stay for a row that does not belong to the unit's mode or for a
  // mode without an abbreviation.
  std::snprintf(value, sizeof value, "---");
  if (r.state == EDIT_MODE) {
    const char *const *abbrev = d.u32Mode == DL_MODE_MANUAL         ? DR_Mode_M
                                : d.u32Mode == DL_MODE_CYCLE        ? DR_Mode_C
                                : d.u32Mode == DL_MODE_BOTTOM_TRACK ? DR_Mode_B
                                                                    : nullptr;
    if (abbrev != nullptr) std::snprintf(value, sizeof value, "%s", Txt(abbrev));
    return;
  }
  if (r.mode != 0 && d.u32Mode != r.mode) return;
  // The member pointer lets one path read every field of the table.
  const U32 v = d.*r.field;
  // Depth records are in quarter feet, so 1520 becomes 380 ft and is then converted; other fields
  // are used as they are.
  const float f = r.bDepth ? static_cast<float>(dGenericConvert(v / 4, U_FEET, H_DATABASE_CurrentUnits(D_DEPTH)))
                           : static_cast<float>(v);
  // Units are left out to keep the text narrow enough for six columns, and the returned width is
  // not needed because the caller centres the text itself.
  T_DOWNRIGGER_s32FormatValueString(f, value, r.state, FALSE);
}

void vAllTab(BITMAP *b) {
  S32 widest = 0;
  for (const ALL_ROW &r : kAllRows) widest = std::max(widest, Width(Small(), Txt(r.name)));
  const S32 space = Width(Small(), " ");
  // The width is always divided by six, so the columns keep their places when fewer units are
  // present.
  const S32 c = (WIDTH - 2 * space - widest) / 6, x0 = GRID_RIGHT - 6 * c;
  // The shading starts at 265 - 12 * 21 - 5 = 8, just below the thirteenth row.
  constexpr S32 HEAD_Y = 286, ROW1 = 265, PITCH = 21, SHADE_Y = ROW1 - 12 * PITCH - 5;
  const U8 n = s_u8NumDownRiggers > DL_MAX_DOWNRIGGERS ? DL_MAX_DOWNRIGGERS : s_u8NumDownRiggers;
  for (U8 i = 0; i < n; ++i) {
    const S32 x = x0 + i * c;
    if (i % 2 == 0) Shade(b, x, SHADE_Y, c, HEAD_Y + Height(Small()) - SHADE_Y + 2);
    const char digit[2] = {static_cast<char>('1' + i), '\0'};
    Text(b, Small(), COL_LINE, x + (c - Width(Small(), digit)) / 2, HEAD_Y, digit);
  }
  for (int r = 0; r < 13; ++r) {
    const S32 y = ROW1 - r * PITCH;
    Text(b, Small(), COL_LINE, LEFT + space, y, Txt(kAllRows[r].name));
    for (U8 i = 0; i < n; ++i) {
      char value[32];
      vAllValue(kAllRows[r], s_aDownrigger[i], value);
      Text(b, Small(), COL_LINE, x0 + i * c + (c - Width(Small(), value)) / 2, y, value);
    }
  }
}

}  // namespace

void T_DOWNRIGGER_vDrawConfirmMenu(BITMAP *b) {
  const S32 icon = confirm_icon.nWidth;
  const char *yes = Txt(DR_Yes), *no = Txt(DR_No), *confirm = Txt(DR_Confirm), *question = Txt(DR_Save_Changes);
  const S32 space = Width(Big(), " ");
  // The box is as wide as the widest of its three lines: the two answers with room for their
  // arrows, the title with its icon, or the question.
  const S32 w = std::max({Width(Big(), yes) + Width(Big(), no) + 68, 3 * icon + Width(Big(), confirm),
                          Width(Big(), question)}) +
                17;
  constexpr S32 H = 102;
  // Centred on the whole bitmap, not on the set-up frame.
  const S32 x = (b->pixels_wide - w) / 2, y = (b->pixels_high - H) / 2;
  POINT outer{x, y}, inner{x + 1, y + 1}, fill{x + 2, y + 2};
  G_BOX_vDrawRoundedFilled(b, Col(COL_CONFIRM), &fill, static_cast<U32>(w - 4), H - 4, 3);
  G_BOX_vDrawRounded(b, Col(COL_LINE), &outer, static_cast<U32>(w), H, 5);
  G_BOX_vDrawRounded(b, Col(COL_LINE), &inner, static_cast<U32>(w - 2), H - 2, 3);
  // Divides the title above it from the question and answers below; y grows upwards.
  Filled(b, COL_LINE, x + 1, y + 68, w - 2, 1);
  const S32 cx = x + (w - 2 * icon - space - Width(Big(), confirm)) / 2;
  Icon(b, &confirm_icon, cx, y + 77 - 3);
  Text(b, Big(), COL_CONFIRM_TEXT, cx + icon + space, y + 77, confirm);
  Text(b, Big(), COL_CONFIRM_TEXT, x + (w - Width(Big(), question)) / 2, y + 42, question);
  const S32 half = ARROW_H / 2;
  U_MENU_vDrawArrowLeft(b, POINT{x + 16 + half, y + 5}, ARROW_H, Col(COL_CONFIRM_TEXT));
  Text(b, Big(), COL_CONFIRM_TEXT, x + 16 + half + 8, y + 5, no);
  // The right-hand answer is placed from the right edge inwards, its text ending 4 pixels before
  // the arrow's position, so its length does not matter.
  const S32 rightBase = x + w - 17 - half;
  U_MENU_vDrawArrowRight(b, POINT{rightBase, y + 5}, ARROW_H, Col(COL_CONFIRM_TEXT));
  Text(b, Big(), COL_CONFIRM_TEXT, rightBase - 4 - Width(Big(), yes), y + 5, yes);
}

void T_DOWNRIGGER_vDrawEditDownrigger(BITMAP *b, WINDOW_SPECIFICATION_POINTER) {
  // Held for the whole drawing so that the tabs, their unit counts and the active index cannot be
  // changed halfway by code that takes the same lock.
  L_MUTEX_HOLD hold(RES_DOWNLINK);
  // One pixel outside the inner boxes on each side: 183 to 617 around 184 to 616.
  POINT frame{183, 1};
  G_BOX_vDrawRoundedFilled(b, Col(COL_FRAME), &frame, 434, 391, 3);
  DoubleOutline(b, LEFT, 342, WIDTH, 51);
  const char *title = Txt(DR_Edit_Downrigger);
  Text(b, Big(), COL_LINE, (b->pixels_wide - Width(Big(), title)) / 2, 359, title);
  // The body is drawn before the tabs, because the active tab has to paint over part of its top
  // border.
  DoubleOutline(b, LEFT, 2, WIDTH, 307);
  Filled(b, COL_BODY, LEFT + 2, 4, WIDTH - 4, 303);
  vTabs(b);
  const U8 tab = s_DLMenuCtrl.u8activeMenuTab;
  // The "All" tab is found by the tab count, not by a fixed index, because linking units changes
  // how many tabs there are.
  if (tab == 0)
    vLinksTab(b);
  else if (tab + 1 >= s_DLMenuCtrl.u8NumTabs)
    vAllTab(b);
  else if (tab < s_aMenuTabs.size())
    vUnitTab(b, s_aMenuTabs[tab]);
  // Drawn last so that it lies over whichever page is shown.
  if (s_DLMenuCtrl.bConfirmActive) T_DOWNRIGGER_vDrawConfirmMenu(b);
}
