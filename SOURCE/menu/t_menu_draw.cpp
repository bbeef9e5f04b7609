// The main menu (a bar of tabs above a list of items), its sub-menus and the
// other list menus (info, floating, single-centred, and the sub-menus of the
// hot menu), with the active row and its control and the more tab. The layer
// draw functions run in the view task's thread and hold the menu lock for the
// whole drawing, so the menu task cannot change the items meanwhile.
#include <cstdio>
#include <cstring>

#include "graphics/g_box.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_line.h"
#include "LSVC/l_mutex.h"
#include "menu_draw_texts.h"
#include "radar/t_radar.h"
#include "texts/text_tables.h"
#include "t_menu_draw_private.h"
#include "Nmea2k/gui.h"
#include "navinfo/t_nav_infobox.h"
#include "nav/t_nav.h"
#include "startup/t_startup.h"
#include "menu/u_menu_controls.h"

// Lays out the menu panels from shared menu state and paints them through small text, icon, box
// and line wrappers. A list drawer works out the width and visible range, paints the rows, and
// leaves the active row's position in s_activeItemAnchor and the width in s_minMenuWidth.
// T_MENU_vDrawMenuActiveItem then paints over that row from these two values, so it has to run
// after the list. For the main menu the tab bar comes first, because its width sets the least
// width of the list. Here y grows upward, so later rows have smaller y.
POINT s_activeItemAnchor;

namespace {

constexpr FOURCHARID CLWC = FCID("CLWC");
constexpr FOURCHARID ICWP = FCID("ICWP");
constexpr FOURCHARID CLRT = FCID("CLRT");
constexpr FOURCHARID ICIT = FCID("ICIT");
constexpr FOURCHARID IRT0 = FCID("IRT0");
constexpr S32 TAB_PITCH = 44;
// The literal 626 in s_tabBar is this limit less the 4 pixels added around the active tab, so the
// two have to change together.
constexpr S32 TAB_BAR_MAX = 630;

// Copies at most maxLen characters, and never more than 31, into a local buffer and terminates it
// there. A source field that fills its whole width without a terminator is therefore read no
// further than maxLen. The final snprintf cuts the result to the n bytes of out.
void s_vCopyName(char *out, size_t n, const char *src, size_t maxLen) {
  char name[32];
  const size_t len = strnlen(src, maxLen < sizeof name ? maxLen : sizeof name - 1);
  std::memcpy(name, src, len);
  name[len] = '\0';
  std::snprintf(out, n, "%s", name);
}

// The item's entry in the active list, within the list's bounds.
MENU_ITEM *s_pItem(S32 i) {
  // The index is tested against both the item count and the array's capacity, so a count larger
  // than the array still cannot lead outside it. Callers have to handle nullptr.
  if (i < 0 || i >= s_numActiveMenuItems || i >= MAX_ACTIVE_MENU_ITEMS) return nullptr;
  return s_activeMenuList[i];
}

// A visible range made safe for the active list: top and bottom within it.
void s_vClampRange(S32 *pTop, S32 *pBottom) {
  // The order matters: top is settled first, then bottom is limited to the last item, raised to
  // top, and finally cut to the window's height. With 3 items, top 5 and bottom 9 become 2 and 2.
  const S32 n = s_numActiveMenuItems;
  // An empty list gives 0 and 0, so the callers still size a panel of one row, which they fill
  // with the "no menus" text.
  if (n <= 0) {
    *pTop = 0;
    *pBottom = 0;
    return;
  }
  if (*pTop < 0) *pTop = 0;
  if (*pTop > n - 1) *pTop = n - 1;
  if (*pBottom > n - 1) *pBottom = n - 1;
  if (*pBottom < *pTop) *pBottom = *pTop;
  if (*pBottom - *pTop > MENU_WINDOW_ROWS - 1) *pBottom = *pTop + MENU_WINDOW_ROWS - 1;
}

// Both tests compare enum ranges and so depend on the order of the ACTIVE_MENU values; a state
// inserted between the limits would be taken as a member.
bool s_bMainLevel(ACTIVE_MENU e) { return e >= MAIN_MENU && e <= MAIN_SUB_MENU_3; }
bool s_bIsMainSubMenuState(ACTIVE_MENU e) {
  return (e >= QUICKPANE_SUB_MENU && e <= MAIN_SUB_MENU_3) || e == INFO_SUB_MENU;
}

}  // namespace

// ---- Helpers ------------------------------------------------------------------------------------

namespace menudraw {

// Only the low eight bits select the colour, so an index of 0x102 reads entry 2.
COLOR Col(U32 index) { return gCOLOR_pcolColorTable[index & 0xFF]; }

// Null or empty text, or a font not yet set, measures 0. Right-aligned callers can thus subtract
// the width without a test of their own, and Text16 draws nothing for the same inputs.
S32 W16(const char *s) {
  if (s == nullptr || *s == '\0' || std_16x17_font_def_ptr == nullptr) return 0;
  return static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(s)));
}
S32 W11(const char *s) {
  if (s == nullptr || *s == '\0' || std_11x14_font_def_ptr == nullptr) return 0;
  return static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(s)));
}
// A missing icon measures 0, so layout sums that include an optional icon need no separate case.
S32 WI(const ICON *pIcon) { return pIcon != nullptr ? static_cast<S32>(G_ICON_u32GetWidth(pIcon)) : 0; }
S32 HI(const ICON *pIcon) { return pIcon != nullptr ? static_cast<S32>(G_ICON_u32GetHeight(pIcon)) : 0; }
S32 FH11(void) { return static_cast<S32>(G_FONTS_u32GetHeight(std_11x14_font_def_ptr)); }
S32 Desc11(void) { return static_cast<S32>(G_FONTS_u32GetDescenderHeight(std_11x14_font_def_ptr)); }
S32 Asc11(void) { return static_cast<S32>(G_FONTS_u32GetAscenderHeight(std_11x14_font_def_ptr)); }
S32 FH16(void) { return static_cast<S32>(G_FONTS_u32GetHeight(std_16x17_font_def_ptr)); }
S32 Desc16(void) { return static_cast<S32>(G_FONTS_u32GetDescenderHeight(std_16x17_font_def_ptr)); }

void Text16(BITMAP *pBitmap, U32 color, S32 x, S32 y, const char *s) {
  if (s == nullptr || *s == '\0' || std_16x17_font_def_ptr == nullptr) return;
  POINT a{x, y};
  G_STRING_vPut(pBitmap, Col(color), &a, std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(s));
}
void Text11(BITMAP *pBitmap, U32 color, S32 x, S32 y, const char *s) {
  if (s == nullptr || *s == '\0' || std_11x14_font_def_ptr == nullptr) return;
  POINT a{x, y};
  G_STRING_vPut(pBitmap, Col(color), &a, std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(s));
}
void Icon(BITMAP *pBitmap, const ICON *pIcon, S32 x, S32 y) {
  if (pIcon == nullptr) return;
  const POINT a{x, y};
  G_ICON_vPut(pBitmap, pIcon, &a);
}
void Box(BITMAP *pBitmap, U32 color, S32 x, S32 y, S32 w, S32 h, U32 radius) {
  // Widths and heights are cast to unsigned below; without this test a negative size would become
  // a huge one.
  if (w <= 0 || h <= 0) return;
  POINT a{x, y};
  G_BOX_vDrawRoundedFilled(pBitmap, Col(color), &a, static_cast<U32>(w), static_cast<U32>(h), radius);
}
void Outline(BITMAP *pBitmap, U32 color, S32 x, S32 y, S32 w, S32 h, U32 radius) {
  if (w <= 0 || h <= 0) return;
  POINT a{x, y};
  G_BOX_vDrawRounded(pBitmap, Col(color), &a, static_cast<U32>(w), static_cast<U32>(h), radius);
}
void Line(BITMAP *pBitmap, U32 color, S32 x0, S32 y0, S32 x1, S32 y1) {
  POINT a{x0, y0};
  POINT b{x1, y1};
  G_LINE_vDraw(pBitmap, Col(color), &a, &b);
}
void Pixel(BITMAP *pBitmap, U32 color, S32 x, S32 y) { Line(pBitmap, color, x, y, x, y); }

void RowBox(BITMAP *pBitmap, S32 x, S32 y, S32 w, U32 outline) {
  Box(pBitmap, MENU_COLOR_ROW, x, y, w, MENU_ROW_HEIGHT, 2);
  Outline(pBitmap, outline, x, y, w, MENU_ROW_HEIGHT, 2);
}
// Draws the row's lower and upper edge lines. Both stop 2 pixels short of each side, which leaves
// the corner pixels of the rounded box alone.
void RowEdges(BITMAP *pBitmap, S32 x, S32 y, S32 w) {
  Line(pBitmap, MENU_COLOR_DARK, x + 2, y + 1, x + w - 3, y + 1);
  Line(pBitmap, MENU_COLOR_FRAME, x + 2, y + 58, x + w - 3, y + 58);
}

S32 IconRise(S32 hi) { return hi > 18 ? 15 - (2 * hi - 19) / 2 : 15 - hi / 2; }

// Builds the title, followed by a space and a route or waypoint name when one applies. The active
// row asks for all names; the sub-menu list passes false and gets only those from
// s_CursoredRouteList. Text longer than n is cut by snprintf.
void RowTitle(const MENU_ITEM *pItem, char *out, size_t n, bool bAllNavigationNames) {
  const char *title = T_MENU_pcText(pItem->pMenuTitle);
  char name[32] = "";
  if (pItem->control == M_ACTION_LIST || pItem->control == M_ACTION_LIST_SHRUNKEN) {
    const FOURCHARID id = pItem->parameters.actionList.FourCharId;
    for (U32 i = 0; i < 5; ++i) {
      // Adding i in the top byte steps through five consecutive ids, each paired with the route at
      // the same index. At most one can match.
      if (id == IRT0 + (i << 24)) s_vCopyName(name, sizeof name, s_CursoredRouteList[i].sName, 20);
    }
    if (bAllNavigationNames) {
      if (id == CLRT) s_vCopyName(name, sizeof name, s_LastSavedRoute.sName, 20);
      if (id == ICIT) s_vCopyName(name, sizeof name, s_CursorWakelineHeader.sName, 12);
      if (id == CLWC || id == ICWP) {
        const WAYPOINT &w = id == CLWC ? s_LastCreatedWaypoint : s_CursorWaypoint;
        // A waypoint with this icon also changes the title itself, not just the name appended to
        // it.
        if (w.u8Icon == KORVEL_HOLDFIX_ICON) title = T_MENU_pcText(&Holdfix);
        s_vCopyName(name, sizeof name, w.sName, 12);
      }
    }
  } else if (bAllNavigationNames && pItem->control == M_ACTION && pItem->priority == MENU_CURRENT_ACTIVE_ROUTE) {
    s_vCopyName(name, sizeof name, s_CurrentTravelingRoute.sName, 20);
  }
  // An empty name leaves the title alone, without a trailing space.
  if (name[0] != '\0') {
    std::snprintf(out, n, "%s %s", title, name);
  } else {
    std::snprintf(out, n, "%s", title);
  }
}

// Returns an icon only when the selector has no value text, since the text takes its place. A
// missing icon table or a selection at or past numberSelections gives nullptr, which callers take
// as nothing to draw.
const ICON *SelectorIcon(const MENU_ITEM *pItem) {
  if (pItem->control != M_SELECTION_BOX || pItem->value_string[0] != '\0') return nullptr;
  const M_SELECTION_BOX_PARAMETERS &s = pItem->parameters.selector;
  if (s.pSelectionIcons == nullptr || s.CurSelection >= s.numberSelections) return nullptr;
  return s.pSelectionIcons[s.CurSelection];
}

bool Unavailable(const MENU_ITEM *pItem) {
  // The priority range is tested first, so checkList.context is read only for items in the data
  // source list.
  return pItem->priority >= MENU_DATA_SOURCES_LIST_START && pItem->priority <= MENU_DATA_SOURCES_LIST_END &&
         !GUI_bIsSourceAvailable(pItem->parameters.checkList.context);
}

}  // namespace menudraw

using namespace menudraw;

// ---- The more tab ---------------------------------------------------------------------------------

void T_MENU_vDrawMoreDownTab(BITMAP *pBitmap, POINT *pAnchor, U32 width, BOOLEAN bUp, BOOLEAN bDown, BOOLEAN bHotMenu,
                             BOOLEAN bNetworkSetup) {
  // With bNetworkSetup the anchor is the tab's own position. Otherwise the list drawers pass the
  // anchor of their top row, and the tab is placed from it: right-aligned to the row width and at
  // a fixed drop. For x 162 and width 300 the tab starts at 388.
  if (pBitmap == nullptr || pAnchor == nullptr) return;
  S32 x = pAnchor->x;
  S32 y = pAnchor->y;
  if (!bNetworkSetup) {
    x = pAnchor->x + static_cast<S32>(width) - 74;
    y = pAnchor->y - 17;
    // The drop does not depend on how many rows are drawn: an anchor y of 400 gives 383 for the
    // hot menu and 29 for the others.
    if (!bHotMenu) y -= 354;
  }
  Box(pBitmap, MENU_COLOR_FRAME, x - 1, y - 1, 77, 19, 3);
  Pixel(pBitmap, MENU_COLOR_FRAME, x + 75, y + 16);
  Box(pBitmap, MENU_COLOR_OUTLINE, x, y, 75, 21, 3);
  Box(pBitmap, MENU_COLOR_ROW, x + 2, y + 2, 71, 17, 2);
  // Each arrow is eight horizontal lines, every one 4 pixels shorter than the last. The up arrow
  // spans x + 5 to x + 35 at its base and x + 19 to x + 21 at its tip; the down arrow is built the
  // same way with y falling.
  for (S32 k = 0; k < 8; ++k) {
    if (bUp) Line(pBitmap, MENU_COLOR_DARK, x + 5 + 2 * k, y + 5 + k, x + 35 - 2 * k, y + 5 + k);
    if (bDown) Line(pBitmap, MENU_COLOR_DARK, x + 39 + 2 * k, y + 12 - k, x + 69 - 2 * k, y + 12 - k);
  }
}

// ---- The control of the active row ------------------------------------------------------------------

void T_MENU_vDrawControl(BITMAP *pBitmap, MENU_CONTROL controlType, POINT anchor, DB_DATA_TYPE dbValue,
                         CONTROL_PARAMETERS *parameters, DATA_FORMAT dataFormat, U32 u32controlWidth,
                         U32 u32controlHeight) {
  // Sends the control to its drawer with the parameters member that belongs to its type, so
  // controlType must match what the parameters hold. Types without a case, such as M_ANGLE_ADJUST,
  // draw nothing here; the active row paints that one itself.
  if (pBitmap == nullptr || parameters == nullptr) return;
  const U32 w = u32controlWidth;
  const U32 h = u32controlHeight;
  switch (controlType) {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    case M_SLIDER_VARIABLE_STEP:
      U_MENU_vDrawControlSlider(pBitmap, anchor, dbValue, &parameters->slider, dataFormat, w, h);
      break;
    case M_PROGRESS_BAR:
      U_MENU_vDrawControlProgressBar(pBitmap, anchor, dbValue, &parameters->progress, dataFormat, w, h);
      break;
    case M_NUMERIC_ENTRY:
      U_MENU_vDrawControlNumericEntry(pBitmap, anchor, dbValue, &parameters->numEntry, dataFormat, w, h);
      break;
    case M_SELECTION_BOX:
      // The selection comes from the parameters, not from dbValue, which this case ignores.
      U_MENU_vDrawControlSelectionBox(pBitmap, anchor, parameters->selector.CurSelection, &parameters->selector, w, h,
                                      Col(MENU_COLOR_ROW));
      break;
    case M_ACTION:
    case M_ACTION_HOT:
    case M_ACTION_EXT:
      U_MENU_vDrawControlAction(pBitmap, anchor, dbValue.u32Val, w, h);
      break;
    case M_SUB_MENU:
      U_MENU_vDrawControlSubMenu(pBitmap, anchor, dbValue.u32Val, &parameters->submenu, w, h);
      break;
    case M_SUB_MENU_HOT:
      U_MENU_vDrawControlSubMenuWithNoArrow(pBitmap, anchor, dbValue.u32Val, &parameters->submenu, w, h);
      break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
      U_MENU_vDrawControlActionList(pBitmap, anchor, dbValue.u32Val, &parameters->actionList, w, h);
      break;
    case M_CHECK_LIST:
      U_MENU_vDrawControlCheckList(pBitmap, anchor, dbValue.u32Val, w, h);
      break;
    case M_CHECK_BOX:
      U_MENU_vDrawControlCheckBox(pBitmap, anchor, dbValue.u32Val, w, h);
      break;
    default:
      break;
  }
}

// ---- The active row --------------------------------------------------------------------------------

void T_MENU_vDrawMenuActiveItem(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  // An empty list or an index outside it ends here, before the anchor is used; in that case the
  // list drawer has not set the anchor either.
  MENU_ITEM *p = s_pItem(s_activeMenuItemIndex);
  if (p == nullptr) return;
  const S32 x = s_activeItemAnchor.x;
  const S32 y = s_activeItemAnchor.y;
  const S32 w = static_cast<S32>(s_minMenuWidth);
  Box(pBitmap, MENU_COLOR_FRAME, x, y, w, MENU_ROW_HEIGHT, 2);
  Outline(pBitmap, MENU_COLOR_OUTLINE, x, y, w, MENU_ROW_HEIGHT, 2);
  Line(pBitmap, MENU_COLOR_ROW, x + 2, y + 1, x + w - 3, y + 1);

  S32 tx = x + 6;
  const S32 ty = y + 37;
  // Main menu and its sub-menu states keep the icon out of the title line. In other states it goes
  // before the title, which moves right by the icon's width plus 6.
  if (p->pMenuIcon != nullptr && !s_bMainLevel(s_activeMenu)) {
    Icon(pBitmap, p->pMenuIcon, x + 6, y + 30 + IconRise(HI(p->pMenuIcon)));
    tx += WI(p->pMenuIcon) + 6;
  }
  const U32 titleColor = Unavailable(p) ? MENU_COLOR_UNAVAILABLE : MENU_COLOR_TEXT;
  char title[96];
  // All navigation names are asked for, so the title can be longer than the one the list drew in
  // the same row.
  RowTitle(p, title, sizeof title, true);
  if (p->control == M_ACTION_EXT && p->parameters.actionExt.bDispIconOnly) {
    // The icon alone.
  } else if (p->control == M_ANGLE_ADJUST) {
    Icon(pBitmap, &Radar_hdg_left_icon, tx, ty);
    const S32 x2 = tx + WI(&Radar_hdg_left_icon) + 4;
    Text16(pBitmap, titleColor, x2, ty, title);
    Icon(pBitmap, &Radar_hdg_right_icon, x2 + W16(title) + 4, ty);
  } else {
    Text16(pBitmap, titleColor, tx, ty, title);
  }
  // A selection box shows its value in its own control, and the angle row has icons around its
  // title, so neither gets the right-aligned value text.
  if (p->control != M_SELECTION_BOX && p->control != M_ANGLE_ADJUST) {
    Text16(pBitmap, MENU_COLOR_TEXT, x + w - W16(p->value_string) - 4, ty, p->value_string);
  }

  // The control; its drawer gets a copy of the item's parameters.
  CONTROL_PARAMETERS par = p->parameters;
  // Most controls work on unitsValue; the sub-menu and action list cases below replace it with the
  // item's plain value before drawing.
  DB_DATA_TYPE v = p->unitsValue;
  const POINT row{x, y};
  switch (p->control) {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
      // Centres the 148-pixel control and then moves it 4 pixels right: in a row 300 wide it
      // starts at x + 80. The variable-step slider and the progress bar start at x + 76.
      T_MENU_vDrawControl(pBitmap, p->control, POINT{x + (w - 148) / 2 + 4, y + 5}, v, &par, p->dataFormat, 148, 20);
      break;
    case M_SLIDER_VARIABLE_STEP:
    case M_PROGRESS_BAR:
      T_MENU_vDrawControl(pBitmap, p->control, POINT{x + (w - 148) / 2, y + 5}, v, &par, p->dataFormat, 148, 20);
      break;
    case M_NUMERIC_ENTRY: {
      // The box width depends on the entry's parameters and data format, so it is measured before
      // the box can be centred.
      const S32 b = static_cast<S32>(T_MENU_u32FindNumericEntryBoxWidth(&par.numEntry, p->dataFormat));
      T_MENU_vDrawControl(pBitmap, p->control, POINT{x + (w - b) / 2, y + 5}, v, &par, p->dataFormat,
                          static_cast<U32>(b), 20);
      break;
    }
    case M_SELECTION_BOX: {
      const S32 s = static_cast<S32>(s_minSelectorWidth);
      // With icons and no text list, the box takes the height of the tallest icon plus 2, so that
      // it does not change size with the selection. It is centred on y + 15: a tallest icon of 24
      // gives height 26 and a lower edge at y + 2.
      if (par.selector.pSelectionList == nullptr && par.selector.pSelectionIcons != nullptr) {
        S32 h = 0;
        // The second condition stops the scan after 256 icons, whatever count the item carries.
        for (U32 i = 0; i < par.selector.numberSelections && i <= 0xFF; ++i) {
          if (HI(par.selector.pSelectionIcons[i]) > h) h = HI(par.selector.pSelectionIcons[i]);
        }
        h += 2;
        T_MENU_vDrawControl(pBitmap, p->control, POINT{x + (w - s) / 2, y + 15 - h / 2}, v, &par, p->dataFormat,
                            static_cast<U32>(s), static_cast<U32>(h));
      } else {
        T_MENU_vDrawControl(pBitmap, p->control, POINT{x + (w - s) / 2, y + 15 - FH11() / 2}, v, &par, p->dataFormat,
                            static_cast<U32>(s), static_cast<U32>(FH11()));
      }
      break;
    }
    case M_SUB_MENU:
    case M_SUB_MENU_HOT:
      // An item with an icon shows it in place of the drawn sub-menu control, at the same spot the
      // main list uses.
      if (p->pMenuIcon != nullptr) {
        Icon(pBitmap, p->pMenuIcon, x + w - WI(p->pMenuIcon) - 10, y + (MENU_ROW_HEIGHT - HI(p->pMenuIcon)) / 2);
      } else {
        v = p->value;
        T_MENU_vDrawControl(pBitmap, p->control, row, v, &par, p->dataFormat, static_cast<U32>(w), 30);
      }
      break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
      v = p->value;
      T_MENU_vDrawControl(pBitmap, p->control, row, v, &par, p->dataFormat, static_cast<U32>(w), 30);
      break;
    case M_ACTION:
    case M_ACTION_HOT:
    case M_ACTION_EXT:
      T_MENU_vDrawControl(pBitmap, p->control, row, v, &par, p->dataFormat, static_cast<U32>(w), 30);
      break;
    case M_CHECK_LIST:
    case M_CHECK_BOX:
      // The empty button is painted first for an unset value; the control's drawer then paints on
      // top of it.
      if (v.u32Val == 0) Icon(pBitmap, &unselected_radio_button, x + w - 35, y + 18);
      T_MENU_vDrawControl(pBitmap, p->control, row, v, &par, p->dataFormat, static_cast<U32>(w), MENU_ROW_HEIGHT);
      break;
    case M_ANGLE_ADJUST: {
      const M_ANGLE_ADJUST_PARAMETERS &a = par.angleadjust;
      Icon(pBitmap, a.pChkIcon, x + 6, y + 9);
      Text11(pBitmap, MENU_COLOR_TEXT, x + 6 + WI(a.pChkIcon) + 4, y + 9, T_MENU_pcText(a.pChkItemName));
      break;
    }
    default:
      break;
  }
}

// ---- The main menu ---------------------------------------------------------------------------------

namespace {
// The tab bar's figures shared by the tabs and the list.
struct TAB_BAR {
  S32 n;      // active tabs
  S32 A;      // active tab width
  S32 T;      // bar total
  S32 pitch;  // of the inactive tabs
  S32 frame;  // frame width
};

// Works out the bar once for both the tab drawing and the returned width. In either branch, pitch
// times the inactive tabs plus A plus 4 equals T. Four inactive tabs and an active width of 100
// give 176 + 100 + 4 = 280.
TAB_BAR s_tabBar(void) {
  TAB_BAR b{0, 0, 0, TAB_PITCH, 0};
  // s_lastTabIndex is inclusive and is limited here to the last entry of the tab array.
  const S32 last = s_lastTabIndex < MENU_NUM_TABS ? s_lastTabIndex : MENU_NUM_TABS - 1;
  for (S32 t = 0; t <= last; ++t) b.n += s_mainMenuTabs[t].bTabActive ? 1 : 0;
  const MENU_TAB *pActive = (s_activeTab >= 0 && s_activeTab < MENU_NUM_TABS) ? &s_mainMenuTabs[s_activeTab] : nullptr;
  b.A = pActive != nullptr ? W11(T_MENU_pcText(pActive->pTabTitle)) + WI(pActive->pTabIcon) + 16 : 16;
  const S32 others = b.n > 0 ? b.n - 1 : 0;
  b.T = TAB_PITCH * others + b.A + 4;
  if (b.T <= TAB_BAR_MAX || others == 0) {
    // One tab alone never needs a narrower pitch (and must not divide by zero).
    b.frame = b.T + 6;
  } else {
    b.T = TAB_BAR_MAX;
    b.frame = TAB_BAR_MAX + 6;
    // The inactive tabs share what the active one leaves, and the rounding remainder goes back to
    // the active tab. With 11 inactive tabs and A at 200, the sum 688 is too wide: pitch becomes
    // 38 and A becomes 208, which makes exactly 630.
    b.pitch = (626 - b.A) / others;
    // An active title wider than 626 would make the pitch negative; zero stacks the inactive tabs
    // and holds the active one to 626.
    if (b.pitch < 0) b.pitch = 0;
    b.A = 626 - others * b.pitch;
  }
  return b;
}

// The tab is drawn at full TAB_PITCH width even when the bar uses a narrower pitch. Neighbours
// then overlap, so the order of drawing decides which part of each stays visible.
void s_vInactiveTab(BITMAP *pBitmap, const MENU_TAB &tab, S32 x, S32 y, S32 fH) {
  Box(pBitmap, MENU_COLOR_ROW, x, y, TAB_PITCH, fH + 6, 3);
  Outline(pBitmap, MENU_COLOR_DARK, x, y, TAB_PITCH, fH + 6, 3);
  Icon(pBitmap, tab.pTabIcon, x + (TAB_PITCH - WI(tab.pTabIcon)) / 2, y + (fH - HI(tab.pTabIcon) + 6) / 2 + 1);
}
}  // namespace

U32 T_MENU_vDrawMainMenuTabs(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  const TAB_BAR b = s_tabBar();
  const S32 off = s_s32MainMenuOffset;
  const S32 fH = FH11();
  Box(pBitmap, MENU_COLOR_FRAME, off + 160, 471 - fH, b.frame, fH + 10, 3);
  const S32 y = 470 - fH;
  const S32 last = s_lastTabIndex < MENU_NUM_TABS ? s_lastTabIndex : MENU_NUM_TABS - 1;
  S32 x = off + 163;
  for (S32 t = 0; t < s_activeTab && t <= last; ++t) {
    if (!s_mainMenuTabs[t].bTabActive) continue;
    s_vInactiveTab(pBitmap, s_mainMenuTabs[t], x, y, fH);
    Line(pBitmap, MENU_COLOR_OUTLINE, x + 1, y + 3, x + b.pitch, y + 3);
    x += b.pitch;
  }
  const S32 xa = b.pitch != TAB_PITCH ? x + 1 : x;
  // Left edge of the rightmost tab: its 44 pixels end at off + 163 + T, the end of the bar. With T
  // at 280 it runs from off + 399 to off + 443.
  S32 xr = off + b.T + 119;
  // This side is drawn from the far end inward, so where tabs overlap, the one nearer the active
  // tab lies on top, as on the left side.
  for (S32 t = last; t > s_activeTab; --t) {
    if (!s_mainMenuTabs[t].bTabActive) continue;
    s_vInactiveTab(pBitmap, s_mainMenuTabs[t], xr, y, fH);
    Line(pBitmap, MENU_COLOR_OUTLINE, xr, y + 3, off + b.T + 160, y + 3);
    xr -= b.pitch;
  }
  // The active tab comes last because it has to cover the edges of both neighbours.
  if (s_activeTab >= 0 && s_activeTab < MENU_NUM_TABS && s_mainMenuTabs[s_activeTab].bTabActive) {
    const MENU_TAB &tab = s_mainMenuTabs[s_activeTab];
    Box(pBitmap, MENU_COLOR_OUTLINE, xa, y, b.A + 4, fH + 8, 3);
    // The fill reaches 2 pixels below the tab's lower edge, which opens the tab towards the panel
    // under it.
    Box(pBitmap, MENU_COLOR_FRAME, xa + 2, y - 2, b.A, fH + 8, 3);
    const char *title = T_MENU_pcText(tab.pTabTitle);
    const S32 ty = y + Desc11() + 5;
    const S32 wi = WI(tab.pTabIcon);
    // Half the space left beside icon and title: 8 pixels at normal width, more when the squeezed
    // bar handed its rounding remainder to this tab.
    const S32 g = (b.A - W11(title) - wi) / 2;
    Icon(pBitmap, tab.pTabIcon, xa + 2 + g, ty + (fH - Desc11() - Asc11()) / 2 - HI(tab.pTabIcon) / 2);
    Text11(pBitmap, MENU_COLOR_TEXT, xa + 4 + wi + g, ty, title);
  }
  return static_cast<U32>(b.T);
}

void T_MENU_vDrawMainMenuItems(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/, U32 tabBarWidth) {
  const S32 off = s_s32MainMenuOffset;
  const S32 fH = FH11();
  S32 w = static_cast<S32>(tabBarWidth) + 2;
  const S32 measured = static_cast<S32>(T_MENU_u32FindMinMenuWidths(s_numActiveMenuItems));
  // The list is at least as wide as the tab bar plus 2 and grows when its items need more. The
  // result is stored because the active row is drawn with the same width.
  if (measured > w) w = measured;
  s_minMenuWidth = static_cast<U32>(w);

  S32 top = s_TopMenuItem;
  S32 bottom = s_BottomMenuItem;
  // Only the local copies are limited; the shared scroll positions are left as the menu task set
  // them.
  s_vClampRange(&top, &bottom);
  const S32 k = bottom - top;
  // The lower edge moves down by one pitch for each further row while the height grows by the same
  // amount, so the upper edge stays at 474 - fH for any number of rows.
  Box(pBitmap, MENU_COLOR_FRAME, off + 160, 412 - fH - MENU_ROW_PITCH * k, w + 4, MENU_ROW_PITCH * k + 62, 3);
  Box(pBitmap, MENU_COLOR_OUTLINE, off + 161, 413 - fH - MENU_ROW_PITCH * k, w + 2, MENU_ROW_PITCH * k + 60, 3);
  const S32 x = off + 162;
  const S32 yt = 414 - fH;
  Pixel(pBitmap, MENU_COLOR_FRAME, x + w + 1, yt + 58);
  Pixel(pBitmap, MENU_COLOR_FRAME, x + w + 1, yt + 59);
  Pixel(pBitmap, MENU_COLOR_FRAME, x + w, yt + 59);
  Pixel(pBitmap, MENU_COLOR_FRAME, x + w, yt + 60);

  const S32 n = s_numActiveMenuItems;
  // The tab appears only when items are hidden above or below the visible range. It is drawn
  // before the rows, which therefore cover any part they share with it.
  if (n > 0 && (top > 0 || bottom < n - 1)) {
    POINT a{x, yt};
    T_MENU_vDrawMoreDownTab(pBitmap, &a, static_cast<U32>(w), top > 0, bottom < n - 1, FALSE, FALSE);
  }
  if (s_menuLevel >= 0 && s_menuLevel < MAX_MENU_LEVELS) {
    // Saves the scroll position for this level from the shared values, not from the limited
    // copies. The order of the fields is bottom, top, active.
    MenuItemRange[s_menuLevel] = {s_BottomMenuItem, s_TopMenuItem, s_activeMenuItemIndex};
  }
  // The placeholder row does not touch s_activeItemAnchor, and the active row's drawer finds no
  // item and returns.
  if (n <= 0) {
    Box(pBitmap, MENU_COLOR_OUTLINE, x - 1, yt, w + 2, MENU_ROW_HEIGHT, 2);
    RowBox(pBitmap, x, yt, w, MENU_COLOR_OUTLINE);
    Text16(pBitmap, MENU_COLOR_TEXT, x + 6, yt + 37, T_MENU_pcText(&No_Menus_Available));
    RowEdges(pBitmap, x, yt, w);
    return;
  }
  for (S32 i = top; i <= bottom; ++i) {
    MENU_ITEM *p = s_pItem(i);
    if (p == nullptr) break;
    const S32 y = yt - MENU_ROW_PITCH * (i - top);
    // Has to happen for the row that matches the active index, since the active row is later
    // painted at this point.
    if (i == s_activeMenuItemIndex) s_activeItemAnchor = {x, y};
    if (i == top) Box(pBitmap, MENU_COLOR_OUTLINE, x - 1, y, w + 2, MENU_ROW_HEIGHT, 2);
    RowBox(pBitmap, x, y, w, MENU_COLOR_OUTLINE);
    Text16(pBitmap, MENU_COLOR_ROW_TEXT, x + 6, y + 37, T_MENU_pcText(p->pMenuTitle));
    if (const ICON *pSel = SelectorIcon(p)) {
      Icon(pBitmap, pSel, x + w - WI(pSel) - 2, y - HI(pSel) / 2 + 15);
    } else {
      Text16(pBitmap, MENU_COLOR_ROW_TEXT, x + w - W16(p->value_string) - 2, y + 7, p->value_string);
    }
    RowEdges(pBitmap, x, y, w);
    if ((p->control == M_SUB_MENU || p->control == M_SUB_MENU_HOT) && p->pMenuIcon != nullptr) {
      Icon(pBitmap, p->pMenuIcon, x + w - WI(p->pMenuIcon) - 10, y + (MENU_ROW_HEIGHT - HI(p->pMenuIcon)) / 2);
    }
  }
}

void T_MENU_vDrawMainMenuLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || s_bMenuHidden) return;
  // The lock comes first: the rebuild changes the list the menu task reads.
  MenuLock lock;
  // The pending rebuild has to come before the tabs and rows, which measure and draw the active
  // list. The flag is cleared even when another menu is open, and then no rebuild is done.
  if (s_bActivatingMainMenu) {
    if (s_activeMenu == MAIN_MENU) T_MENU_vUpdateActiveMenuList();
    s_bActivatingMainMenu = FALSE;
  }
  if (s_activeMenu != MAIN_MENU) return;
  const U32 u32Bar = T_MENU_vDrawMainMenuTabs(pBitmap, psWindowSpec);
  T_MENU_vDrawMainMenuItems(pBitmap, psWindowSpec, u32Bar);
  // The active row is optional here, whereas the sub-menu layer always asks for it.
  if (s_bMenuItemActive) T_MENU_vDrawMenuActiveItem(pBitmap, psWindowSpec);
}

// ---- Sub-menus and the other list menus ----------------------------------------------------------------

void T_MENU_vDrawSubMenuItems(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  // The state selects where the scroll range and header come from. A menu index outside its table
  // leaves the header empty, and the header box is then left out.
  const ACTIVE_MENU e = s_activeMenu;
  const S32 fH = FH11();
  S32 top = 0;
  S32 bottom = 0;
  const char *header = "";
  switch (e) {
    case INFO_MENU:
      top = s_TopInfoMenuItem;
      bottom = s_BottomInfoMenuItem;
      if (s_activeInfoMenu >= 0 && s_activeInfoMenu < NUM_INFO_MENUS) {
        header = T_MENU_pcText(s_infoMenus[s_activeInfoMenu].pInfoMenuName);
      }
      break;
    case FLOATING_MENU:
      top = s_TopFloatingMenuItem;
      bottom = s_BottomMenuItem;
      if (s_activeFloatingMenu >= 0 && s_activeFloatingMenu < NUM_FLOATING_MENUS) {
        const FLOATING_MENU_TYPE &f = s_floatingMenus[s_activeFloatingMenu];
        header = f.bDisplayAltName ? f.aStrAltName : T_MENU_pcText(f.pFloatingMenuName);
      }
      break;
    case SINGLE_CENTERED_MENU:
      top = s_TopSingleCenteredMenuItem;
      bottom = s_BottomMenuItem;
      header = T_MENU_pcText(s_singleCenteredMenus.pSingleCenteredMenuName);
      break;
    default: {
      top = s_TopSubMenuItem;
      bottom = s_BottomMenuItem;
      // The open sub-menu is stored under the level above, while its scroll range is saved under
      // the current level: at level 2 the slot comes from s_activeSubMenu[1] and the range goes to
      // MenuItemRange[2].
      const S32 level = s_menuLevel - 1;
      const S32 slot = (level >= 0 && level < MAX_MENU_LEVELS) ? s_activeSubMenu[level] : -1;
      if (slot >= 0 && slot < NUM_SUB_MENUS) header = T_MENU_pcText(s_subMenus[slot].pSubMenuName);
      if (s_menuLevel >= 0 && s_menuLevel < MAX_MENU_LEVELS) {
        MenuItemRange[s_menuLevel] = {s_BottomMenuItem, s_TopSubMenuItem, s_activeMenuItemIndex};
      }
      break;
    }
  }
  s_vClampRange(&top, &bottom);
  S32 w = static_cast<S32>(T_MENU_u32FindMinMenuWidths(s_numActiveMenuItems));
  // A long header widens the whole list, so that its text fits the box above the rows.
  if (w + 4 < W11(header)) w = W11(header) + 4;
  s_minMenuWidth = static_cast<U32>(w);

  S32 L = 0;
  if (e == QUICKPANE_SUB_MENU) L = s_s32MainMenuOffset + 332;
  // Centres the menu on a width of 800: a list 300 wide starts at 250. Other states start at the
  // left edge, apart from the quickpane, which follows the main menu's offset.
  if (e == SINGLE_CENTERED_MENU) L = (800 - w) / 2;
  S32 x0 = L;
  S32 y0 = 476;
  // A drawn header moves the list's upper edge from 476 down to the header's lower edge. The
  // single-centred menu never draws its header, though the header's width has already counted in
  // w.
  if (e != SINGLE_CENTERED_MENU && header[0] != '\0') {
    Box(pBitmap, MENU_COLOR_FRAME, L - 1, 467 - fH, w + 4, fH + 12, 3);
    Box(pBitmap, MENU_COLOR_OUTLINE, L, 468 - fH, w + 2, fH + 10, 3);
    Box(pBitmap, MENU_COLOR_ROW, L + 2, 470 - fH, w - 2, fH + 6, 3);
    Text11(pBitmap, MENU_COLOR_TEXT, L + 2 + (w - W11(header)) / 2, 470 - fH + (fH + 8) / 2 - 8, header);
    x0 = L + 2;
    y0 = 470 - fH;
  }

  // The active item's icon: beside the header in the readout views, else at the origin.
  MENU_ITEM *pActive = s_pItem(s_activeMenuItemIndex);
  POINT iconAnchor{0, 0};
  const LAYER_ID view = U_VIEW_eCurrentView();
  if (view >= kReadoutViewFirst && view <= kReadoutViewLast && pActive != nullptr && pActive->pMenuIcon != nullptr &&
      (s_bIsMainSubMenuState(e) || e == SINGLE_CENTERED_MENU)) {
    iconAnchor = {L + 2 + w + 8, 470 - fH - HI(pActive->pMenuIcon)};
    Icon(pBitmap, pActive->pMenuIcon, iconAnchor.x, iconAnchor.y);
  }

  const S32 k = bottom - top;
  // Derived downward from y0, so the panel's upper edge meets y0 however many rows there are.
  const S32 yl = y0 - 61 - MENU_ROW_PITCH * k;
  Box(pBitmap, MENU_COLOR_FRAME, x0 - 3, yl, w + 4, MENU_ROW_PITCH * k + 61, 3);
  Box(pBitmap, MENU_COLOR_OUTLINE, x0 - 2, yl + 1, w + 2, MENU_ROW_PITCH * k + 61, 3);
  const S32 yt = yl + MENU_ROW_PITCH * k + 2;
  const S32 x = x0 - 1;
  Pixel(pBitmap, MENU_COLOR_OUTLINE, x0 - 2, yt + 58);
  Pixel(pBitmap, MENU_COLOR_OUTLINE, x0 + w - 1, yt + 58);
  Pixel(pBitmap, MENU_COLOR_FRAME, x0 - 3, yt + 57);
  Pixel(pBitmap, MENU_COLOR_FRAME, x0 + w, yt + 57);
  const S32 n = s_numActiveMenuItems;
  if (n > 0 && (top > 0 || bottom < n - 1)) {
    POINT a{x, yt};
    T_MENU_vDrawMoreDownTab(pBitmap, &a, static_cast<U32>(w), top > 0, bottom < n - 1, FALSE, FALSE);
  }
  if (n <= 0) {
    RowBox(pBitmap, x, yt, w, MENU_COLOR_OUTLINE);
    Text16(pBitmap, MENU_COLOR_TEXT, x + 6, yt + 37, T_MENU_pcText(&No_Menus_Available));
    RowEdges(pBitmap, x, yt, w);
    return;
  }
  for (S32 i = top; i <= bottom; ++i) {
    MENU_ITEM *p = s_pItem(i);
    if (p == nullptr) break;
    const S32 y = yt - MENU_ROW_PITCH * (i - top);
    // The control type is tested first because bDispIconAlways has meaning only for M_ACTION_EXT.
    const bool bIconAlways = p->control == M_ACTION_EXT && p->parameters.actionExt.bDispIconAlways;
    if (i == s_activeMenuItemIndex) {
      s_activeItemAnchor = {x, y};
      // An item that always shows its icon has it inside the row, so it is not drawn at the shared
      // icon position as well.
      if (!bIconAlways) Icon(pBitmap, p->pMenuIcon, iconAnchor.x, iconAnchor.y);
    }
    RowBox(pBitmap, x, y, w, MENU_COLOR_OUTLINE);
    if (p->control == M_CHECK_LIST || p->control == M_CHECK_BOX) {
      // The empty button is drawn for both states and the filled one goes over it at the same
      // place when the value is not zero.
      Icon(pBitmap, &unselected_radio_button, x + w - 35, y + (MENU_ROW_HEIGHT - 22) / 2 - 1);
      if (p->unitsValue.u32Val != 0) {
        Icon(pBitmap, &selected_radio_button, x + w - 35, y + (MENU_ROW_HEIGHT - 22) / 2 - 1);
      }
    }
    const U32 color = Unavailable(p) ? MENU_COLOR_UNAVAILABLE : MENU_COLOR_ROW_TEXT;
    S32 tx = x + 6;
    if (bIconAlways && p->pMenuIcon != nullptr) {
      Icon(pBitmap, p->pMenuIcon, x + 6, y + 30 + IconRise(HI(p->pMenuIcon)));
      // The title starts after the icon: 20 pixels of icon put it at x + 32.
      tx += WI(p->pMenuIcon) + 6;
    }
    if (!(p->control == M_ACTION_EXT && p->parameters.actionExt.bDispIconOnly)) {
      char title[96];
      // Passing false keeps most navigation names out of the list; the active row adds them when
      // it is painted over this one.
      RowTitle(p, title, sizeof title, false);
      Text16(pBitmap, color, tx, y + 37, title);
    }
    if (p->control == M_SELECTION_BOX && p->value_string[0] == '\0') {
      const ICON *pSel = SelectorIcon(p);
      if (pSel != nullptr && pActive != nullptr && pActive->pMenuIcon != nullptr) {
        Icon(pBitmap, pSel, x + w - WI(pSel) - 4, y + 7 - HI(pSel) / 2 + 15);
      }
    } else {
      Text16(pBitmap, MENU_COLOR_ROW_TEXT, x + w - W16(p->value_string) - 4, y + 7, p->value_string);
    }
    RowEdges(pBitmap, x, y, w);
  }
}

void T_MENU_vDrawSubMenuLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || s_bMenuHidden) return;
  MenuLock lock;
  // Lets through only the states that T_MENU_vDrawSubMenuItems can lay out. MAIN_MENU is not among
  // them, so the two layers never draw a list for the same state.
  switch (s_activeMenu) {
    case QUICKPANE_SUB_MENU:
    case MAIN_SUB_MENU:
    case MAIN_SUB_MENU_1:
    case MAIN_SUB_MENU_2:
    case MAIN_SUB_MENU_3:
    case INFO_MENU:
    case FLOATING_MENU:
    case SINGLE_CENTERED_MENU:
    case INFO_SUB_MENU:
      break;
    default:
      return;
  }
  T_MENU_vDrawSubMenuItems(pBitmap, psWindowSpec);
  T_MENU_vDrawMenuActiveItem(pBitmap, psWindowSpec);
}
