// The network source setup screen on screen (view task's thread, under lock
// 82): the frame and its title, the row of tabs, and the table of the active
// tab: the sources of a sonar, temperature or GPS tab with the one in use
// checked, or the status lines of every tab's chosen source.
#include <algorithm>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "menu/u_menu_controls.h"
#include "t_ethernet_draw.h"
#include "t_ethernet_private.h"
#include "texts/text_tables.h"

using namespace ethdraw;

namespace {

// Paints the whole screen anew on each call, from back to front, so later shapes deliberately
// cover parts of earlier ones and the drawing order matters. The entry routine takes the lock,
// derives the kind of table from the active tab, draws frame and tabs, and then lets the kind pick
// the rows, headings and column lines. Rows hang down from TABLE_TOP in steps of ROW_H, and what
// is inside a row is placed from its bottom edge. The menu state and the lists are only read here;
// s_bScroll is the one shared value written.
constexpr S32 TAB_Y = 410, TAB_H = 36, TAB_BASE = 420;
constexpr S32 TABLE_TOP = 378, ROW_H = 56, HEAD_Y = 389;
// Heights above a row's bottom edge: a single line sits at 21, a pair at 35 and 7, which is 14 to
// either side of it.
constexpr S32 TEXT_ABOVE = 21, CELL_FIRST = 35, CELL_SECOND = 7;

enum TABLE_KIND { KIND_SONAR, KIND_TEMP, KIND_GPS, KIND_STATUS };

TABLE_KIND s_eKind(S8 t) {
  if (t == ETH_STATUS_TAB) return KIND_STATUS;
  if (t >= 4 && t <= 7) return KIND_TEMP;
  if (t == 8) return KIND_GPS;
  return KIND_SONAR;
}

// Only the active temperature tab gets its long name. kLong starts at tab 4, so tab 6 takes entry
// 2, ETH_Tab_Temp3. Tabs 1 and 2 share one label.
const char *s_pcTabLabel(S8 t, bool active) {
  static const char *const *const kLabels[ETH_TABS] = {ETH_Tab_2D,  ETH_Tab_Adv,   ETH_Tab_Adv, ETH_Tab_360,
                                                       ETH_Tab_T1,  ETH_Tab_T2,    ETH_Tab_T3,  ETH_Tab_T4,
                                                       ETH_Tab_GPS, ETH_Tab_Status};
  static const char *const *const kLong[4] = {ETH_Tab_Temp1, ETH_Tab_Temp2, ETH_Tab_Temp3, ETH_Tab_Temp4};
  if (active && t >= 4 && t <= 7) return T_ETHERNET_pcText(kLong[t - 4]);
  return T_ETHERNET_pcText(kLabels[t]);
}

// Inactive temperature tabs all take their width from the T2 label, and tab 3 takes its width from
// the GPS label, so these widths do not follow the tab's own text.
S32 s_s32TabWidth(S8 t, bool active) {
  const S32 space = W16(" ");
  if (t >= 4 && t <= 7) return (active ? W16(s_pcTabLabel(t, true)) : W16(T_ETHERNET_pcText(ETH_Tab_T2))) + space - 2;
  if (t == 3) return W16(T_ETHERNET_pcText(ETH_Tab_GPS)) + space + 4;
  return W16(s_pcTabLabel(t, false)) + space + 4;
}

// Every tab shown, its left edge and width; the active one's position.
void s_vDrawTabs(BITMAP *b, S32 *pActiveX, S32 *pActiveW) {
  // The status tab is drawn leftmost, then the active source tabs by number. Since s_vStep walks a
  // ring, moving east from the last source tab wraps round to the left end of this row.
  S8 order[ETH_TABS];
  U32 n = 0;
  order[n++] = ETH_STATUS_TAB;
  for (S8 t = 0; t < static_cast<S8>(ETH_SOURCE_TABS); ++t) {
    if (s_ethNetSetupCtrl.tabCtrl[t].bActive) order[n++] = t;
  }
  S32 x = 160;
  for (U32 i = 0; i < n; ++i) {
    const S8 t = order[i];
    const bool active = t == s_ethNetSetupCtrl.activeTab;
    const S32 w = s_s32TabWidth(t, active);
    Box(b, ETH_COL_FRAME, x, TAB_Y, w, TAB_H, 4, false);
    Box(b, ETH_COL_FRAME, x + 1, TAB_Y + 1, w - 2, TAB_H - 2, 3, false);
    if (active) {
      Box(b, ETH_COL_BACKGROUND, x + 2, TAB_Y + 2, w - 4, TAB_H - 4, 3, true);
      // Paints over the lower edge of the inner outline, so the active tab runs into the area
      // below it.
      Box(b, ETH_COL_BACKGROUND, x + 2, TAB_Y + 1, w - 4, 3, 0, true);
      *pActiveX = x;
      *pActiveW = w;
    } else {
      Box(b, ETH_COL_CONTENT, x + 2, TAB_Y + 1, w - 4, 3, 0, true);
    }
    const char *label = s_pcTabLabel(t, active);
    Text16(b, ETH_COL_TEXT, x + (w - W16(label)) / 2, TAB_BASE, label);
    // Neighbours share their two-pixel side edge: a tab at 160 that is 80 wide puts the next one
    // at 238.
    x += w - 2;
  }
}

void s_vDoubleLine(BITMAP *b) {
  Line(b, ETH_COL_FRAME, 167, 381, 793, 381);
  Line(b, ETH_COL_FRAME, 167, 382, 793, 382);
}

void s_vColumns(BITMAP *b, std::initializer_list<S32> xs, S32 bottom) {
  for (S32 x : xs) Line(b, ETH_COL_FRAME, x, 381, x, bottom);
}

void s_vIconCentred(BITMAP *b, const ICON *pIcon, S32 cx, S32 y) {
  POINT p{cx - static_cast<S32>(G_ICON_u32GetWidth(pIcon)) / 2, y};
  G_ICON_vPut(b, pIcon, &p);
}

// A cell: on one line centred on cx, or split in two lines when too wide.
void s_vCell(BITMAP *b, U32 col, const char *text, S32 cx, S32 bottom, bool oneLine, bool fromLeft) {
  // cx is the middle of the text, or its left edge when fromLeft is set.
  auto put = [&](const char *t, S32 y) { Text11(b, col, fromLeft ? cx : cx - W11(t) / 2, y, t); };
  if (oneLine) {
    put(text, bottom + TEXT_ABOVE);
    return;
  }
  // The split copies without a length check, so text must not exceed NETSOURCE_COLUMN_CHARS
  // characters; either half then fits its buffer.
  char first[NETSOURCE_COLUMN_CHARS + 1] = {}, second[NETSOURCE_COLUMN_CHARS + 1] = {};
  T_ETHERNET_vBreakASCIIStringInTwo(text, first, second);
  put(first, bottom + CELL_FIRST);
  put(second, bottom + CELL_SECOND);
}

void s_vSourceRows(BITMAP *b, TABLE_KIND kind) {
  const S8 t = s_ethNetSetupCtrl.activeTab;
  const bool selecting = s_ethNetSetupCtrl.eEthMenuState == NET_SOURCE_SELECT;
  const S32 checkW = static_cast<S32>(G_ICON_u32GetWidth(&downrigger_check_icon));
  const S32 checkH = static_cast<S32>(G_ICON_u32GetHeight(&downrigger_check_icon));
  S32 top = TABLE_TOP;
  // Stops before a row would go below zero, which leaves room for six: the sixth reaches from 98
  // down to 42.
  for (const NETSOURCE_ITEM *p = s_sourceLists[t].pHeadItem; p != nullptr && top - ROW_H >= 0; p = p->pNextItem) {
    const S32 bottom = top - ROW_H;
    // Drawn before the row's text and lines, since the filled box would otherwise cover them.
    if (selecting && p == s_ethNetSetupCtrl.pActiveItem) {
      Box(b, ETH_COL_BACKGROUND, 167, bottom, 626, ROW_H, 0, true);
      const S32 ax = kind == KIND_GPS ? 777 : 783;
      // Five upright strokes of falling height, from 16 down to a point, form an arrowhead to the
      // right, centred at 28, half the row's height.
      for (S32 k = 0; k < 5; ++k) Line(b, ETH_COL_FRAME, ax + k, bottom + 20 + 2 * k, ax + k, bottom + 36 - 2 * k);
    }
    Line(b, ETH_COL_FRAME, 167, bottom, 793, bottom);
    const U32 col = p->bGrayed ? ETH_COL_DISABLED : ETH_COL_TEXT;
    Text11(b, col, 257 - W11(p->sourceName) / 2, bottom + TEXT_ABOVE, p->sourceName);
    Text11(b, col, 421 - W11(p->modelStr) / 2, bottom + TEXT_ABOVE, p->modelStr);
    switch (kind) {
      case KIND_SONAR:
        // The width tests choose between one line and two: a text of 156 stays whole, while one of
        // 157 goes to the splitter.
        s_vCell(b, col, p->col3Str, 569, bottom, W11(p->col3Str) <= 156, false);
        s_vCell(b, col, p->col4Str, 695, bottom, W11(p->col4Str) + W11(" ") <= 98, false);
        break;
      case KIND_TEMP:
        // The last argument makes 507 a left edge here, not a centre.
        s_vCell(b, col, p->col3Str, 507, bottom, W11(p->col3Str) + checkW < 390, true);
        break;
      // Serves the GPS tab, as the status tab does not draw its lines through this method.
      default:
        s_vCell(b, col, p->col3Str, 561, bottom, W11(p->col3Str) < 141, false);
        s_vCell(b, col, p->col4Str, 687, bottom, W11(p->col4Str) <= 100, false);
        break;
    }
    // Both icons are placed by the height of the check icon, so the mark keeps its position
    // whether the source is selected or not.
    POINT at{745, bottom + 28 - checkH / 2};
    G_ICON_vPut(b, p->bSelected ? &downrigger_check_icon : &downrigger_empty_icon, &at);
    top = bottom;
  }
}

void s_vStatusLines(BITMAP *b, S32 columnBottom) {
  static const S8 kTabs[ETH_STATUS_LINES] = {0, 2, 3, 4, 5, 6, 7, 8};
  static const char *const *const kLabels[ETH_STATUS_LINES] = {ETH_Status_Sonar, ETH_Tab_Adv,   ETH_Tab_360,
                                                               ETH_Tab_Temp1,    ETH_Tab_Temp2, ETH_Tab_Temp3,
                                                               ETH_Tab_Temp4,    ETH_Tab_GPS};
  S32 shown = 0;
  // Begins at the scroll position and ends at whichever comes first: the total, the end of the
  // arrays, or the number of lines that fit.
  for (U8 k = s_u8StatusTopItem; k < s_u8StatusTotalItems && k < ETH_STATUS_LINES && shown < ETH_STATUS_SHOWN; ++k) {
    const S32 bottom = TABLE_TOP - ROW_H * (shown + 1);
    // Shading follows the place on the screen, not the line number, so the stripes stay still
    // while the text scrolls.
    if (shown % 2 == 0) Box(b, ETH_COL_SHADED, 174, bottom, 612, ROW_H, 0, true);
    Line(b, ETH_COL_FRAME, 174, bottom, 786, bottom);
    const ETH_TAB_MENU_CTRL &tab = s_ethNetSetupCtrl.tabCtrl[kTabs[k]];
    const NETSOURCE_ITEM *p = tab.pSavedItem;
    // A tab without a saved item shows just its label in the disabled colour; a grayed item still
    // shows its name, in that same colour.
    const U32 col = (p == nullptr || p->bGrayed) ? ETH_COL_DISABLED : ETH_COL_TEXT;
    Text11(b, col, 181, bottom + TEXT_ABOVE, T_ETHERNET_pcText(kLabels[k]));
    if (p != nullptr) {
      Text11(b, col, 357, bottom + TEXT_ABOVE, p->sourceName);
      if (tab.typeData == TEMP_SOURCE) Text11(b, col, 547, bottom + TEXT_ABOVE, p->col3Str);
    }
    ++shown;
  }
  // Lets the column line end 25 higher once the last line is in view: with columnBottom 17 it
  // stops at 42, where a sixth row ends, and otherwise runs on down to 17.
  const bool lastShown = s_u8StatusTopItem + ETH_STATUS_SHOWN >= s_u8StatusTotalItems;
  Line(b, ETH_COL_FRAME, 350, 381, 350, columnBottom + (lastShown ? 25 : 0));
}

}  // namespace

void T_ETHERNET_vDrawNetSourceMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  const ETH_MENU_STATE state = s_ethNetSetupCtrl.eEthMenuState;
  // The unit name states share eEthMenuState, and nothing is drawn here for them.
  if (state != TAB_SELECT && state != NET_SOURCE_SELECT) return;
  const S8 active = s_ethNetSetupCtrl.activeTab;
  const TABLE_KIND kind = s_eKind(active);
  const bool more = kind == KIND_STATUS && s_u8StatusTotalItems >= ETH_STATUS_SHOWN + 1;
  s_bScroll = more ? TRUE : FALSE;
  // Lower edge of the frame. When the status lines need scrolling, 17 pixels stay free for the
  // scroll tab, and every height below subtracts low so that the top edges do not move: the outer
  // box is 429 high instead of 446.
  const S32 low = more ? 17 : 0;

  // The frame, the title bar and the content area.
  Box(pBitmap, ETH_COL_BACKGROUND, 159, more ? 16 : -1, 642, more ? 463 : 480, 3, true);
  if (more) {
    POINT anchor{725, 0};
    T_MENU_vDrawMoreDownTab(pBitmap, &anchor, 0, s_u8StatusTopItem > 0 ? TRUE : FALSE,
                            s_u8StatusTopItem + ETH_STATUS_SHOWN < s_u8StatusTotalItems ? TRUE : FALSE, FALSE, TRUE);
  }
  // Frames are two outlines nested one pixel apart, so the inner one starts one further in and is
  // two smaller each way.
  Box(pBitmap, ETH_COL_FRAME, 160, 444, 640, 34, 0, false);
  Box(pBitmap, ETH_COL_FRAME, 161, 445, 638, 32, 0, false);
  const char *title = T_ETHERNET_pcText(ETH_Network_Source_Setup);
  Text16(pBitmap, ETH_COL_TEXT, 160 + (640 - W16(title)) / 2, 452, title);
  Box(pBitmap, ETH_COL_FRAME, 160, low, 640, 446 - low, 3, false);
  Box(pBitmap, ETH_COL_FRAME, 161, low + 1, 638, 444 - low, 3, false);
  Box(pBitmap, ETH_COL_CONTENT, 162, low + 2, 636, 442 - low, 2, true);

  // The tabs, then the content frame over their lower edge, opened under the active one.
  S32 activeX = 160, activeW = 0;
  // Fills in the position of the active tab; if that tab is not in the row, activeW stays 0 and no
  // opening is made below.
  s_vDrawTabs(pBitmap, &activeX, &activeW);
  Box(pBitmap, ETH_COL_FRAME, 160, low, 640, 413 - low, 0, false);
  Box(pBitmap, ETH_COL_FRAME, 161, low + 1, 638, 411 - low, 0, false);
  // The top edge of this outline falls at 410, where it rubs out the lower line of the tabs.
  Box(pBitmap, ETH_COL_CONTENT, 162, low + 2, 636, 409 - low, 0, false);
  // The two frame lines above the table lie at 411 and 412; this clears them between the side
  // edges of the active tab, which joins it to the table.
  if (activeW > 4) Box(pBitmap, ETH_COL_BACKGROUND, activeX + 2, 411, activeW - 4, 2, 0, false);

  // The table: rows first, then its lines and headings over them.
  const S32 columnBottom = more ? 17 : 0;
  switch (kind) {
    case KIND_SONAR:
      s_vSourceRows(pBitmap, kind);
      s_vDoubleLine(pBitmap);
      TextCentred11(pBitmap, ETH_COL_TEXT, 255, HEAD_Y, T_ETHERNET_pcText(ETH_Head_Name));
      TextCentred11(pBitmap, ETH_COL_TEXT, 421, HEAD_Y, T_ETHERNET_pcText(ETH_Head_Model));
      s_vIconCentred(pBitmap, &trans_icon, 569, HEAD_Y - 3);
      s_vIconCentred(pBitmap, &beam_icon, 695, HEAD_Y - 3);
      // Cells and headings are placed by these edges: 569, for instance, is the middle between 493
      // and 646.
      s_vColumns(pBitmap, {350, 493, 646}, 7);
      break;
    case KIND_TEMP: {
      s_vSourceRows(pBitmap, kind);
      s_vDoubleLine(pBitmap);
      TextCentred11(pBitmap, ETH_COL_TEXT, 255, HEAD_Y, T_ETHERNET_pcText(ETH_Head_Name));
      TextCentred11(pBitmap, ETH_COL_TEXT, 421, HEAD_Y, T_ETHERNET_pcText(ETH_Head_Model));
      const S32 checkW = static_cast<S32>(G_ICON_u32GetWidth(&downrigger_check_icon));
      TextCentred11(pBitmap, ETH_COL_TEXT, 493 + (397 - checkW) / 2, HEAD_Y, T_ETHERNET_pcText(ETH_Head_Source));
      s_vColumns(pBitmap, {350, 493}, 7);
      break;
    }
    case KIND_GPS:
      s_vSourceRows(pBitmap, kind);
      s_vDoubleLine(pBitmap);
      TextCentred11(pBitmap, ETH_COL_TEXT, 255, HEAD_Y, T_ETHERNET_pcText(ETH_Head_Name));
      TextCentred11(pBitmap, ETH_COL_TEXT, 421, HEAD_Y, T_ETHERNET_pcText(ETH_Head_Model));
      TextCentred11(pBitmap, ETH_COL_TEXT, 561, HEAD_Y, T_ETHERNET_pcText(ETH_Head_Type));
      TextCentred11(pBitmap, ETH_COL_TEXT, 687, HEAD_Y, T_ETHERNET_pcText(ETH_Head_Fix));
      s_vColumns(pBitmap, {350, 493, 630}, 7);
      break;
    case KIND_STATUS:
      s_vStatusLines(pBitmap, columnBottom);
      s_vDoubleLine(pBitmap);
      // Starts at 357, where s_vStatusLines also puts the source names.
      Text11(pBitmap, ETH_COL_TEXT, 357, HEAD_Y, T_ETHERNET_pcText(ETH_Head_Source));
      break;
  }
}
