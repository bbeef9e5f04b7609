// The manager window's drawing (layer 276, in the view task under
// RES_NAV_DATA): the frame with its title, selection bars, list with path and
// scroll bar, the chart preview of the highlighted item and its information
// panel.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "chart/t_chart.h"
#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "nav/t_nav.h"
#include "nav/t_nav_overlay.h"
#include "nav/u_nav.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_group_draw.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"

namespace {
using namespace gmdraw;
// Two columns of 315 pixels: the list spans x 163 to 478 and the right side 481 to 796, leaving a
// gap of 3. PATH_W is the list width less 6 on either side, as content starts at x 169 (169 + 303
// = 472). Heights count upward from the bottom, so the title bar at 471 - h lies above the
// instruction bar at 3.
constexpr S32 LIST_X = 163, LIST_W = 315, RIGHT_X = 481, RIGHT_W = 315, PATH_W = 303;

// The name of an item, terminated, in the caller's buffer.
void vName(U16 id, char *buf, size_t n) {
  U32 len = 0;
  const char *p = T_NAV_GROUP_pcName(id, &len);
  buf[0] = '\0';
  if (p == nullptr) return;
  // Bounded by both the reported length and n - 1, so a name lacking a terminator is cut to fit,
  // at most 23 characters in a 24-byte buffer. n must be at least 1, because n - 1 is unsigned.
  const size_t k = strnlen(p, std::min<size_t>(len, n - 1));
  std::memcpy(buf, p, k);
  buf[k] = '\0';
}

const ICON *pKindIcon(U16 id) {
  switch (T_NAV_GROUP_eKind(id)) {
    case GMK_GROUP:
      return &wpt_mngmnt_group_icon;
    case GMK_WAYPOINT: {
      const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id);
      // A missing waypoint or an icon number outside the table falls back to entry 0, which keeps
      // the index in range for both icon tables.
      const U8 icon = w != nullptr && w->u8Icon < NAV_LARGE_ICON_COUNT ? w->u8Icon : 0;
      // Bits 12 and 13 of the id pick the table: 0x0005 takes the large icon, 0x1005 the remote
      // one.
      return (id & 0x3000) == 0 ? g_NAV_Icons_Large[icon] : g_NAV_Icons_Remote[icon];
    }
    case GMK_ROUTE:
      return &wpt_mngmnt_route_icon;
    case GMK_TRACK:
      return &wpt_mngmnt_track_icon;
    case GMK_WAKELINE:
      return &Korvel_Wakeline_icon;
    default:
      return nullptr;
  }
}

// An index at or past the number of shown items gives NAV_NO_ITEM, so the preview and the panel do
// not pick up a leftover id from a longer page.
U16 u16Highlighted(void) {
  return s_u16HighlightIndex < s_u16ShowItemsCount ? s_u16ShowItemIDs[s_u16HighlightIndex] : NAV_NO_ITEM;
}

// ---- Frame pieces ------------------------------------------------------------------------------

void vSelectionBars(BITMAP *b, S32 h) {
  static const char *const *const s_apSortNames[] = {NAVGRP_A_To_Z, NAVGRP_Z_To_A,    NAVGRP_Newest,
                                                     NAVGRP_Oldest, NAVGRP_Distance, NAVGRP_Icon};
  // Both bars are h + 6 high with 3 pixels between them. With h = 17 the low bar covers 402 to 425
  // and the high bar starts at 428.
  const S32 yHigh = 462 - 2 * h, yLow = 453 - 3 * h;
  Double(b, DARK_GREY, LIST_X, yHigh, LIST_W, h + 6, 3);
  if (s_InputState == STATE_SORTBY_MENU) Filled(b, WHITE, LIST_X + 3, yHigh + 3, LIST_W - 6, h);
  Put(b, BLACK, 169, 471 - 2 * h, s_strHighSelectionBarText);
  const S32 tw = Width(s_strHighSelectionBarText);
  // The bar's own text decides what is drawn beside it, so whoever fills s_strHighSelectionBarText
  // must use the table text of the current language or the arrow and the sort name do not appear.
  if (std::strcmp(s_strHighSelectionBarText, Text(NAVGRP_Reverse)) == 0) {
    Triangle(b, 171 + tw + h / 4, yHigh + (h + 6) / 2, true, h);
  } else if (std::strcmp(s_strHighSelectionBarText, Text(NAVGRP_Sort_By)) == 0 && s_GroupMgrMode != MODE_SEARCH) {
    // Clamped to the six entries of s_apSortNames, whose order must match the numbering of
    // s_s16SortByMenuSelection.
    const S16 sel = std::clamp<S16>(s_s16SortByMenuSelection, 0, 5);
    const char *name = Text(s_apSortNames[sel]);
    const S32 nw = Width(name);
    Rounded(b, DARK_GREY, 320, 464 - 2 * h, nw + 6, h + 2, 2);
    Put(b, BLACK, 323, 471 - 2 * h, name);
    if (s_InputState == STATE_SORTBY_MENU) {
      // An arrow shows only where another choice exists: selection 0 has just the right one,
      // selection 5 just the left one.
      if (sel <= 4) Triangle(b, 335 + nw, yHigh + (h + 6) / 2, true, h);
      if (sel >= 1) Triangle(b, 311, yHigh + (h + 6) / 2, false, h);
    }
  }
  Double(b, DARK_GREY, LIST_X, yLow, LIST_W, h + 6, 3);
  if (s_InputState == STATE_OPTIONS_MENU) Filled(b, WHITE, LIST_X + 3, yLow + 3, LIST_W - 6, h);
  Put(b, BLACK, 169, 462 - 3 * h, s_strLowSelectionBarText);
  if (s_InputState == STATE_OPTIONS_MENU)
    Triangle(b, 171 + Width(s_strLowSelectionBarText) + h / 4, yLow + (h + 6) / 2, true, h);
}

void vPathBar(BITMAP *b, S32 h) {
  Filled(b, BLACK, 169, 2 * h + 14, PATH_W, 3);
  // The depth counter is limited to the levels the path array holds, which keeps the reads below
  // in bounds.
  const S32 depth = std::min<S32>(s_u16CurrentGroupPathDepth, GROUP_MGR_PATH_LEVELS);
  if (depth <= 0) return;
  const ICON *hollow = &wpt_mngmnt_Hollow_Address_Bar_Arrow_icon, *solid = &wpt_mngmnt_Solid_Address_Bar_Arrow_icon;
  S32 budget = PATH_W, first = depth;
  // Works from the deepest level back to the root and stops at the first name that no longer fits,
  // so the nearest directories survive. With names 100 wide and an arrow of 12, each level costs
  // 118: 303 falls to 185, 67, then -51, and two levels are shown.
  for (S32 level = depth - 1; level >= 0; --level) {
    budget -= Width(s_strGroupPath[level]) + 6 + IconW(hollow);
    if (budget <= 0) break;
    first = level;
  }
  const S32 base = h + 18;
  S32 x = 169;
  auto vArrow = [&](const ICON *p) {
    Icon(b, p, x + 3, base + (h - IconH(p)) / 2);
    x += 3 + IconW(p);
  };
  // Levels left out: the bar begins with an arrow.
  if (first > 0) x -= 3;
  for (S32 level = first; level < depth; ++level) {
    // The root has no arrow before it. The solid arrow marks the step into the deepest level,
    // hollow ones the steps before it.
    if (level > 0) vArrow(level == depth - 1 && depth > 1 ? solid : hollow);
    Put(b, BLACK, x + 3, base, s_strGroupPath[level]);
    x += 3 + Width(s_strGroupPath[level]);
  }
}

void vScrollBar(BITMAP *b, S32 h) {
  Icon(b, &scroll_down_arrow_icon, 169, 2 * h + 18);
  // The track fills the space between the two arrows and shrinks by 5 pixels for each pixel of
  // font height: h = 17 gives a track of 301 starting at 72.
  const S32 trackY = 2 * h + 38, trackH = 386 - 5 * h;
  Filled(b, DARK_GREY, 169, trackY, 21, trackH);
  Icon(b, &scroll_up_arrow_icon, 169, trackY + trackH + 3);
  const S32 count = s_u16ListCount, shown = s_u16ShowItemsCount, first = s_u16FirstShowItemIndexInList;
  // An empty list keeps its arrows and track but gets no thumb, which also keeps count from being
  // a zero divisor.
  if (shown == 0 || count == 0 || trackH <= 0) return;
  const S32 thumbH = shown * trackH / count;
  // Measured from the bottom, so the offset is the share of items after the page. With 20 items, 5
  // shown and a track of 300, the thumb is 75 high and sits 225 up on the first page and at 0 on
  // the last.
  const S32 y = trackY + std::max(0, count - first - shown) * trackH / count;
  Rounded(b, WHITE, 170, y, 19, thumbH, 2);
  RoundedFilled(b, MID_GREY, 171, y + 1, 17, thumbH - 2, 2);
}

void vRows(BITMAP *b, S32 h) {
  const U16 n = T_NAV_GROUP_u16RowsPerPage(static_cast<U32>(h));
  // The page size is stored as a side effect of drawing, so it follows the current font height.
  s_u16MaxShowItems = n;
  const S32 rows = n;
  // Bottom of the lowest row, with the spare height split evenly above and below the block. With h
  // = 17 and 12 rows, 353 - 312 - 6 leaves 35, so B is 52 + 17 = 69.
  const S32 B = 2 * h + 18 + (438 - 5 * h - (h + 9) * rows - 6) / 2;
  const bool bSelecting = s_GroupMgrMode == MODE_MULTI_SELECT || s_GroupMgrMode == MODE_PASTE;
  for (S32 k = 0; k < rows && k < s_u16ShowItemsCount && k < static_cast<S32>(GROUP_MGR_PAGE_MAX); ++k) {
    const U16 id = s_u16ShowItemIDs[k];
    if (id == NAV_NO_ITEM) break;
    U32 len = 0;
    // An item without a name leaves its row blank; the rows after it stay in place because the
    // position depends on k alone.
    if (T_NAV_GROUP_pcName(id, &len) == nullptr) continue;
    // Row 0 is the topmost, since y grows upward. The pitch of h + 9 leaves 3 pixels between boxes
    // of h + 6.
    const S32 base = B + (rows - 1 - k) * (h + 9);
    const ICON *icon = pKindIcon(id);
    if (icon != nullptr) {
      const S32 iw = IconW(icon);
      // Icons up to 34 wide start at 197. Wider ones are aligned to end at 231, where the name
      // begins, so an icon of 40 starts at 191.
      Icon(b, icon, iw > 34 ? 231 - iw : 197, base + (h + 6 - IconH(icon)) / 2);
    }
    char name[24];
    vName(id, name, sizeof name);
    const S32 nw = Width(name);
    const bool bSelected =
        bSelecting && T_NAV_GROUP_bItemSelected(id, s_u16CurrentGroupID, s_u16ParentGroupID) != FALSE;
    const bool bHighlighted = s_InputState == STATE_ITEM_LIST && k == s_u16HighlightIndex;
    if (!bSelected && !bHighlighted) {
      Put(b, BLACK, 231, base + 7, name);
      continue;
    }
    // Highlight and selection combine: highlighted only is black on white in a black frame,
    // selected only is white on blue in a blue frame, and both together give black text on blue in
    // a black frame.
    Double(b, bHighlighted ? BLACK : BLUE, 225, base, nw + 12, h + 6, 3);
    Filled(b, bSelected ? BLUE : WHITE, 227, base + 2, nw + 8, h + 2);
    Put(b, bHighlighted ? BLACK : WHITE, 231, base + 7, name);
    if (bHighlighted) {
      Triangle(b, 246 + nw, base + (h + 6) / 2, true, h);
      // The right edge of the highlighted box (225 + nw + 12) is recorded as the anchor of the
      // item's menu, so the anchor follows the row as it was last drawn.
      s_PtItemListRightClickMenu = POINT{237 + nw, base};
    }
  }
}

// ---- Chart preview and item panel --------------------------------------------------------------

void vChartPreview(BITMAP *b, WINDOW_SPECIFICATION_POINTER ws, S32 h) {
  const S32 ph = 226 - h;
  Double(b, DARK_GREY, RIGHT_X, 242, RIGHT_W, ph, 2);
  const U16 id = u16Highlighted();
  // Cleared on each draw, so ids from the previously highlighted item do not stay in the list
  // handed to the chart.
  std::fill(std::begin(s_u16ItemsToDisplayOnChart), std::end(s_u16ItemsToDisplayOnChart), NAV_NO_ITEM);
  switch (T_NAV_GROUP_eKind(id)) {
    case GMK_WAYPOINT:
      T_NAV_vCopyWaypointPoint(id, &positionChartCenter);
      s_u16ItemsToDisplayOnChart[0] = id;
      break;
    case GMK_GROUP:
      // The copy has no bound of its own: s_u16ShowGroupListCount must not exceed the size of
      // s_u16ItemsToDisplayOnChart.
      std::copy_n(s_u16ShowGroupListIDs, s_u16ShowGroupListCount, s_u16ItemsToDisplayOnChart);
      T_NAV_GROUP_vComputeCenterPosition(&positionChartCenter, nullptr, nullptr);
      break;
    case GMK_ROUTE:
      s_u16ItemsToDisplayOnChart[0] = id;
      T_NAV_GROUP_vComputeCenterPosition(&positionChartCenter, nullptr, nullptr);
      break;
    case GMK_TRACK: {
      const TRACK_HEADER *t = T_NAV_pGetTrackHeader(T_NAV_GROUP_u16Index(id));
      // A track is centred on its first point. If its header is missing, the centre of the last
      // preview stays in use.
      if (t != nullptr) positionChartCenter = t->ptFirst;
      s_u16ItemsToDisplayOnChart[0] = id;
      break;
    }
    case GMK_WAKELINE: {
      const WAKELINE_HEADER *k = T_NAV_pGetWakelineHeader(T_NAV_GROUP_u16Index(id));
      // The corners are added in 64 bits, because two large 32-bit coordinates such as
      // 2,000,000,000 and 1,000,000,000 would overflow before the division.
      if (k != nullptr)
        positionChartCenter = POINT{static_cast<S32>((static_cast<S64>(k->ptLowerLeft.x) + k->ptUpperRight.x) / 2),
                                    static_cast<S32>((static_cast<S64>(k->ptLowerLeft.y) + k->ptUpperRight.y) / 2)};
      s_u16ItemsToDisplayOnChart[0] = id;
      break;
    }
    default:
      break;
  }
  // The window lies 3 pixels inside the frame and is written to the caller's specification, so it
  // outlasts this call. The layer below is changed only in a local copy.
  ws->drawWindow = WINDOW_LOCATION{484, 465 - h, 793, 245};
  WINDOW_SPECIFICATION window = *ws;
  window.currentLayer = NAV_GROUP_MAIN_LAYER;
  T_CHART_vDrawChartInPopupWindow(b, &window, &positionChartCenter, s_u16ItemsToDisplayOnChart);
}

// Lays out the item panel from the bottom up: Value and Boxes draw at row and then move it up by
// their height plus the gap g. The call made last therefore ends up on top.
struct PANEL {
  BITMAP *b;
  S32 x, y, W, h, g, s;
  S32 row;  // bottom of the next row
  void Outline(S32 H) { Double(b, DARK_GREY, x, y, W, H, 3); }
  void Value(const char *label, const char *value) {
    // The label takes 32 percent of the width. For 315 that is 100, so the value box runs from 581
    // for 212 pixels and ends 3 short of the panel's edge.
    const S32 vx = x + W * 32 / 100, vw = W - W * 32 / 100 - 3;
    Put(b, BLACK, x + 8, row + 3, label);
    Double(b, DARK_GREY, vx, row, vw, h + 6, 3);
    Put(b, BLACK, vx + 6, row + 3, value);
    row += h + 6 + g;
  }
  void Boxes(std::initializer_list<const ICON *> icons) {
    S32 bx = x + W * 32 / 100;
    // Spreads up to three squares over the value column. With W = 315 and s = 27 the step is 104 -
    // 13 = 91, and the third square ends at 790, inside the panel.
    const S32 step = ((W * 68 / 100 - 5) / 2) - s / 2;
    for (const ICON *p : icons) {
      Double(b, DARK_GREY, bx, row, s, s, 3);
      Icon(b, p, bx + (s - IconW(p)) / 2, row + (s - IconH(p)) / 2);
      bx += step;
    }
    row += s + g;
  }
};

const ICON *ShareIcon(bool bLocked) { return bLocked ? &wpt_mngmnt_lock_icon : &wpt_mngmnt_check; }
const ICON *ShowIcon(bool bHidden) { return bHidden ? &wpt_mngmnt_not_visible_icon : &wpt_mngmnt_visible_icon; }

void vItemPanel(BITMAP *b, S32 h) {
  PANEL p{b, RIGHT_X, h + 12, RIGHT_W, h, 0, 0, 0};
  const S32 H = 226 - h;
  if (s_InputState != STATE_ITEM_LIST) {
    p.Outline(H);
    const char *l1 = Text(NAVGRP_Select_An_Item_To), *l2 = Text(NAVGRP_View_Information);
    Put(b, BLACK, p.x + (p.W - Width(l1)) / 2, p.y + H / 2 + 9, l1);
    Put(b, BLACK, p.x + (p.W - Width(l2)) / 2, p.y + H / 2 - h, l2);
    return;
  }
  const U16 id = u16Highlighted();
  U32 len = 0;
  if (T_NAV_GROUP_pcName(id, &len) == nullptr) return;
  p.Outline(H);
  // When six rows cannot fit, only the frame is drawn. With H = 226 - h this happens from a font
  // height of 27 upward.
  if (H - 4 < 6 * h + 36) return;
  // The height left after six rows is split into seven gaps, and the remainder enlarges the icon
  // squares. With h = 17, 67 spare pixels give gaps of 9 and squares of 23 + 4 = 27.
  p.g = (H - 6 * h - 40) / 7;
  p.s = h + 6 + (H - 6 * h - 40) % 7;
  p.row = p.y + p.g;
  char name[24];
  vName(id, name, sizeof name);
  const U16 index = T_NAV_GROUP_u16Index(id);
  switch (T_NAV_GROUP_eKind(id)) {
    case GMK_WAYPOINT: {
      const WAYPOINT w = *T_NAV_GROUP_pWaypoint(id);
      // The time text has to begin with the same "Created" label and two separating characters,
      // which are skipped here because the row draws its own label.
      p.Value(Text(NAVGRP_Created), T_NAV_GROUP_sGetCreateTimeText(w.u32DateTime) + std::strlen(Text(NAVGRP_Created)) + 2);
      POSITION pos{};
      nv_MeterToDegr(&w.pt, &pos);
      U32 u32Format = 0;
      H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
      char acLon[U_NAV_POSITION_TEXT_SIZE] = "", acLat[U_NAV_POSITION_TEXT_SIZE] = "";
      const U32 lang = static_cast<U32>(nCurrentLanguage());
      U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, acLon, static_cast<NAV_FORMAT_ENUM>(u32Format), lang, IPS_SPACE);
      U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, acLat, static_cast<NAV_FORMAT_ENUM>(u32Format), lang, IPS_SPACE);
      p.Value(Text(NAVGRP_Long), acLon);
      p.Value(Text(NAVGRP_Lat), acLat);
      p.Boxes({pKindIcon(id), ShareIcon(w.bWpNotShared != 0), ShowIcon(w.bHide != 0)});
      p.Value(Text(NAVGRP_Icon_Cat), Text(s_StringListIconCategory[T_NAV_GROUP_eIconCategory(w.u8Icon)]));
      break;
    }
    case GMK_GROUP: {
      const GROUP_HEADER *g = T_NAV_GROUP_pHeader(id);
      p.Value(Text(NAVGRP_Created), T_NAV_GROUP_sGetCreateTimeText(g->u32DateTime) + std::strlen(Text(NAVGRP_Created)) + 2);
      p.Boxes({&wpt_mngmnt_group_icon, ShareIcon(g->bWpNotShared != 0), ShowIcon(g->bHide != 0)});
      break;
    }
    case GMK_ROUTE: {
      const ROUTE *r = T_NAV_pGetRoute(index);
      p.Value(Text(NAVGRP_Created), T_NAV_GROUP_sGetCreateTimeText(r->u32DateTime) + std::strlen(Text(NAVGRP_Created)) + 2);
      p.Boxes({&wpt_mngmnt_route_icon, ShareIcon(r->bRtNotShared != 0), ShowIcon(r->bHide != 0)});
      break;
    }
    case GMK_TRACK: {
      const TRACK_HEADER *t = T_NAV_pGetTrackHeader(index);
      p.Value(Text(NAVGRP_Created), T_NAV_GROUP_sGetCreateTimeText(t->u32DateTime) + std::strlen(Text(NAVGRP_Created)) + 2);
      // ShowIcon takes a hidden flag while tracks report visibility, so the value is inverted. The
      // wakeline case below does the same.
      p.Boxes({ShowIcon(T_NAV_bGetTrackVisibility(index) == FALSE)});
      break;
    }
    case GMK_WAKELINE: {
      const WAKELINE_HEADER *k = T_NAV_pGetWakelineHeader(index);
      p.Value(Text(NAVGRP_Created), T_NAV_GROUP_sGetCreateTimeText(k->u32DateTime) + std::strlen(Text(NAVGRP_Created)) + 2);
      p.Boxes({ShowIcon(k->u32Visible == 0)});
      break;
    }
    default:
      return;
  }
  p.Value(Text(NAVGRP_Name), name);
}

// The shown directory was deleted elsewhere: the default group, else the root
// (which becomes the default group).
void vFallBackIfVanished(void) {
  const U16 cur = s_u16CurrentGroupID;
  bool bVanished = false;
  // Only groups and routes can count as vanished. A group is also lost when one of its parents is
  // no longer valid, even if its own header still exists.
  if (T_NAV_GROUP_eKind(cur) == GMK_GROUP)
    bVanished = T_NAV_GROUP_pHeader(cur) == nullptr || T_NAV_GROUP_bIsValidAllParentGroup(cur) == FALSE;
  else if (T_NAV_GROUP_eKind(cur) == GMK_ROUTE) {
    U32 len = 0;
    bVanished = T_NAV_GROUP_pcName(cur, &len) == nullptr;
  }
  if (!bVanished) return;
  const U16 def = T_NAV_GROUP_DATA_nGetDefaultGroup();
  if (T_NAV_GROUP_pHeader(def) != nullptr && T_NAV_GROUP_bIsValidAllParentGroup(def)) {
    T_NAV_GROUP_bEnterGroup(def, NAV_NO_ITEM);
    T_NAV_GROUP_vGenerateGroupPath(def);
  } else {
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    T_NAV_GROUP_bEnterGroup(root, NAV_NO_ITEM);
    T_NAV_GROUP_vGenerateGroupPath(root);
    // Makes the root the default, so the next lookup of the default group does not return the
    // unusable one again.
    T_NAV_GROUP_DATA_bSetDefaultGroup(root);
  }
  if (s_InputState != STATE_ITEM_LIST) s_u16HighlightIndex = NAV_NO_ITEM;
}
}  // namespace

// Paints from back to front: the frame fill covers the whole window, so it must come before the
// bars, list and panels.
void T_NAV_GROUP_vDrawMainFrame(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  BITMAP *b = pBitmap;
  const S32 h = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  Rounded(b, DARK_GREY, 160, 0, 640, 480, 2);
  Filled(b, FRAME_FILL, 161, 1, 638, 478);
  Bar(b, LIST_X, 471 - h, 634, h + 6, true);
  const char *title = Text(NAVGRP_Title);
  Put(b, BLACK, LIST_X + (634 - Width(title, std_16x17_font_def_ptr)) / 2, 478 - h, title, std_16x17_font_def_ptr);
  vSelectionBars(b, h);
  // The list box ends 3 pixels below the lower selection bar: with h = 17 it runs from 29 to 399
  // and the bar starts at 402.
  const S32 boxH = 438 - 4 * h;
  Double(b, DARK_GREY, LIST_X, h + 12, LIST_W, boxH, 3);
  if (s_InputState != STATE_ITEM_LIST && s_u16ShowItemsCount == 0) {
    const char *empty = Text(T_NAV_GROUP_eKind(s_u16CurrentGroupID) == GMK_ROUTE ? NAVGRP_Empty_Route : NAVGRP_Empty_Group);
    Put(b, BLACK, LIST_X + (LIST_W - Width(empty)) / 2, h + 21 + boxH / 2, empty);
  } else {
    vRows(b, h);
  }
  vPathBar(b, h);
  vScrollBar(b, h);
  vChartPreview(b, psWindowSpec, h);
  vItemPanel(b, h);
  Bar(b, LIST_X, 3, 634, h + 6, true);
  Put(b, BLACK, 169, 12, s_strInstructionText);
}

void T_NAV_GROUP_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (s_InputState == STATE_SLEEP || pBitmap == nullptr || psWindowSpec == nullptr) return;
  // Held across the whole draw, because the pointers to names, headers and waypoints used below
  // refer to shared navigation data. The fallback runs first so that the frame shows a directory
  // that still exists, and popups come last to lie on top.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vFallBackIfVanished();
  T_NAV_GROUP_vDrawMainFrame(pBitmap, psWindowSpec);
  T_NAV_GROUP_vDrawPopups(pBitmap);
}

void T_NAV_GROUP_vDrawPopups(BITMAP *pBitmap) {
  // The alarm window is drawn before the ordinary popup, so the popup covers it where they
  // overlap.
  if (s_pPopupAlarmWindow != nullptr && s_pPopupAlarmWindow->parent.bActive && s_pPopupAlarmWindow->parent.pDrawFunc)
    s_pPopupAlarmWindow->parent.pDrawFunc(&s_pPopupAlarmWindow->parent, pBitmap);
  if (s_pPopupWindow != nullptr && s_pPopupWindow->bActive && s_pPopupWindow->pDrawFunc != nullptr)
    s_pPopupWindow->pDrawFunc(s_pPopupWindow, pBitmap);
}

// ---- Notes and menus ------------------------------------------------------------------------

namespace {
constexpr U16 NOTE_WIDTH = 426, NOTE_LINE_GAP = 2;
constexpr S32 SCREEN_W = 800, SCREEN_H = 480;

void vNote(POPUP_WINDOW *pWin, BITMAP *pBitmap, JUSTIFICATION eText) {
  // pWin must be the parent member of a POPUP_ALARMWINDOW, as passed by T_NAV_GROUP_vDrawPopups;
  // the cast relies on that member being at the start.
  const POPUP_ALARMWINDOW *n = reinterpret_cast<const POPUP_ALARMWINDOW *>(pWin);
  if (n->pStrMessage == nullptr) return;
  U_DIALOG_vDrawDialog(pBitmap, n->pStrMessage, Small(), NOTE_LINE_GAP, NOTE_WIDTH, nullptr, nullptr, eText,
                       JUSTIFICATION_CENTER);
}
}  // namespace

void T_NAV_GROUP_vDrawAlarmMessage(POPUP_WINDOW *pWin, BITMAP *pBitmap) { vNote(pWin, pBitmap, JUSTIFICATION_CENTER); }
void T_NAV_GROUP_vDrawAlarmMessageLeft(POPUP_WINDOW *pWin, BITMAP *pBitmap) {
  vNote(pWin, pBitmap, JUSTIFICATION_LEFT);
}

BOOLEAN T_NAV_GROUP_bMenuDraw(BITMAP *pBitmap, GROUP_MGR_MENU_ITEM *pMenu, POINT *pptAnchor, BOOLEAN bCenter) {
  if (pMenu == nullptr) return FALSE;
  const S32 h = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  S32 n = 0, widest = 0;
  for (const GROUP_MGR_MENU_ITEM *e = pMenu; e != nullptr; e = e->next, ++n)
    widest = std::max(widest, Width(Text(e->strName)));
  // Room for the widest name, a blank, the arrow of h / 4 lines and 6 pixels of margin on each
  // side.
  const S32 w = widest + h / 4 + Width(" ") + 12;
  const S32 pitch = h + 4;
  const S32 x = pptAnchor->x, y = pptAnchor->y;
  // The number of entries placed above the anchor row; entry i is drawn at y + (above - i) *
  // pitch. A centred menu of 5 entries has 2 above.
  S32 above = bCenter ? (n - 1) / 2 : 0;
  // Pulls the menu down when its top would leave the screen: y = 440, a pitch of 21 and 2 above
  // would reach 503, so above becomes 40 / 21 - 1 = 0.
  if (y + (above + 1) * pitch > SCREEN_H) above = (SCREEN_H - y) / pitch - 1;
  // Lifts the menu when its last entry would fall below 0: y = 30, pitch 21 and 5 entries with
  // none above give 4 - 1 = 3, which puts the last entry at 9. Being last, this correction wins if
  // both apply.
  if (y < pitch * (n - 1 - above)) above = n - 1 - y / pitch;
  // Shifts the menu left so that it ends at 799: x = 700 with w = 150 gives dx = 51.
  const S32 dx = x + w >= SCREEN_W ? x + w - (SCREEN_W - 1) : 0;
  GROUP_MGR_MENU_ITEM *expanded = nullptr;
  POINT subAnchor{0, 0};
  S32 i = 0;
  for (GROUP_MGR_MENU_ITEM *e = pMenu; e != nullptr; e = e->next, ++i) {
    const S32 rx = x - dx, ry = y + (above - i) * pitch;
    const bool bLit = e->status != GROUP_MGR_MENU_ITEM_STATE_IDLE;
    Rounded(pBitmap, BLACK, rx, ry, w, h + 6, 3);
    RoundedFilled(pBitmap, bLit ? WHITE : FRAME_FILL, rx + 1, ry + 1, w - 2, h + 4, 3);
    Put(pBitmap, BLACK, rx + 6, ry + 6, Text(e->strName));
    if (e->status == GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED) {
      const S32 yc = ry + (h + 6) / 2;
      // Builds the arrow from vertical lines, starting with a single point at the right and
      // growing by 4 pixels with each step to the left.
      for (S32 k = 0; k < h / 4; ++k) {
        POINT a{rx + w - 6 - k, yc - 2 * k}, b{rx + w - 6 - k, yc + 2 * k};
        G_LINE_vDraw(pBitmap, C(BLACK), &a, &b);
      }
    }
    if (e->status == GROUP_MGR_MENU_ITEM_STATE_EXPANDED) {
      expanded = e;
      subAnchor = POINT{rx + w, ry};
    }
  }
  // The submenu is drawn after the loop so that later entries do not paint over it. It is centred
  // on the right edge of its parent entry, and an entry without children ends the recursion at the
  // null check.
  if (expanded != nullptr) T_NAV_GROUP_bMenuDraw(pBitmap, expanded->first_child, &subAnchor, TRUE);
  return TRUE;
}
