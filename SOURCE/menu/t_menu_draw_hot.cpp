// The hot menu (its whole list, or only its active row with small tabs), the
// quick set-up menu of the first start, and the confirmation box. Each layer
// draw function holds the menu lock for the whole drawing.
#include <cstdio>
#include <cstring>

#include "gfx_assets/g_icondata.h"
#include "LSVC/l_mutex.h"
#include "menu_draw_texts.h"
#include "radar/t_radar.h"
#include "texts/text_tables.h"
#include "t_menu_draw_private.h"
#include "dialog/u_dialog.h"
#include "menu/u_menu_controls.h"

using namespace menudraw;

namespace {

constexpr S32 QUICK_PROMPT_MAX_WIDTH = 776;
constexpr U16 QUICK_PROMPT_MAX_LINES = 2;

// Gives null for an index outside the count or the array, which the row loops take as the end of
// the list.
MENU_ITEM *s_pItem(S32 i) {
  if (i < 0 || i >= s_numActiveMenuItems || i >= MAX_ACTIVE_MENU_ITEMS) return nullptr;
  return s_activeMenuList[i];
}

// A row's value: its text right-aligned, or an icon selector's icon.
void s_vRowValue(BITMAP *pBitmap, const MENU_ITEM *p, S32 x, S32 y, S32 w, U32 color) {
  if (const ICON *pSel = SelectorIcon(p)) {
    // The icon is centred on y + 22 whatever its height: one 20 high is placed at y + 12. Icon and
    // text both end 4 pixels before the row's right edge.
    Icon(pBitmap, pSel, x + w - WI(pSel) - 4, y + 7 - HI(pSel) / 2 + 15);
  } else {
    Text16(pBitmap, color, x + w - W16(p->value_string) - 4, y + 7, p->value_string);
  }
}

// Keeps the active index inside a window of `rows` rows over n items.
void s_vFollowActive(S32 *pTop, S32 *pBottom, S32 n, S32 rows) {
  const S32 a = s_activeMenuItemIndex;
  if (*pBottom > n - 1) *pBottom = n - 1;
  // With rows 3, n 5 and a window of 0 to 2, moving to row 3 gives bottom 3 and top 1. A list that
  // fits keeps its top.
  if (a > *pBottom) {
    *pBottom = a;
    if (n > rows) *pTop = a - (rows - 1);
  }
  // Also when the window lies below the active row (not reached by the keys,
  // but the drawing must never show a window without it).
  if (a >= 0 && a < *pTop) {
    *pTop = a;
    *pBottom = a + rows - 1 < n - 1 ? a + rows - 1 : n - 1;
  }
  // The last three limits repair a window that arrives inconsistent: the top is not negative, and
  // between one and `rows` rows are shown.
  if (*pTop < 0) *pTop = 0;
  if (*pBottom - *pTop > rows - 1) *pBottom = *pTop + rows - 1;
  if (*pBottom < *pTop) *pBottom = *pTop;
}

// One small tab with its triangle: up above the row, down below it.
void s_vSmallTab(BITMAP *pBitmap, S32 x, S32 y, S32 w, bool bUp) {
  const S32 tx = x + w - 41;
  // The tab overlaps the 60 pixel high row by 5 pixels: it spans y + 55 to y + 78 above, or y - 18
  // to y + 5 below.
  const S32 ty = bUp ? y + 55 : y - 18;
  Box(pBitmap, MENU_COLOR_FRAME, tx, ty, 43, 23, 3);
  Box(pBitmap, MENU_COLOR_OUTLINE, tx + 1, ty + 1, 41, 21, 3);
  Box(pBitmap, MENU_COLOR_ROW, tx + 3, ty + 3, 37, 17, 2);
  // Eight lines, each 4 pixels shorter than the one before, make the triangle. Its base is 30 wide
  // and its tip, 2 wide, points away from the row.
  for (S32 k = 0; k < 8; ++k) {
    const S32 ly = bUp ? y + 64 + k : y - 5 - k;
    Line(pBitmap, MENU_COLOR_DARK, x + w - 35 + 2 * k, ly, x + w - 5 - 2 * k, ly);
  }
}

}  // namespace

// ---- Hot menu -------------------------------------------------------------------------------------

void T_MENU_vDrawQuickpaneMenuTabs(BITMAP *pBitmap, POINT *pAnchor, U32 width) {
  if (pBitmap == nullptr || pAnchor == nullptr) return;
  const S32 n = s_numActiveMenuItems;
  // With three items the first shows a tab below, the second both tabs and the last a tab above.
  if (s_activeMenuItemIndex > 0) s_vSmallTab(pBitmap, pAnchor->x, pAnchor->y, static_cast<S32>(width), true);
  if (s_activeMenuItemIndex < n - 1) s_vSmallTab(pBitmap, pAnchor->x, pAnchor->y, static_cast<S32>(width), false);
}

void T_MENU_vDrawHotMenuItems(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  const S32 n = s_numActiveMenuItems;
  // On the first item the window goes back to the top, so that a position left by an earlier list
  // cannot carry over.
  if (s_activeMenuItemIndex == 0) {
    s_TopMenuItem = 0;
    s_BottomMenuItem = MENU_WINDOW_ROWS - 1;
  }
  S32 top = s_TopMenuItem;
  S32 bottom = s_BottomMenuItem;
  if (n > 0) {
    // The corrected window is stored again, so the next key moves on from the rows that are on
    // screen. An empty list leaves it alone.
    s_vFollowActive(&top, &bottom, n, MENU_WINDOW_ROWS);
    s_TopMenuItem = top;
    s_BottomMenuItem = bottom;
  }
  const S32 w = static_cast<S32>(T_MENU_u32FindMinMenuWidths(static_cast<S16>(n)));
  // Kept for later drawing: the single-row view and the confirmation box take their width and
  // centre from it.
  s_minMenuWidth = static_cast<U32>(w);
  const S32 x = (640 - w) / 2 + 159;
  const S32 r = n < MENU_WINDOW_ROWS ? n : MENU_WINDOW_ROWS;
  // The frame grows downwards from a fixed top edge at 479: three rows give y = 474 - 177 = 297
  // and height 182, the empty box 415 + 64.
  const S32 y = n > 0 ? 474 - MENU_ROW_PITCH * r : 415;
  Box(pBitmap, MENU_COLOR_FRAME, x, y, w + 4, n > 0 ? MENU_ROW_PITCH * r + 5 : 64, 3);
  Box(pBitmap, MENU_COLOR_OUTLINE, x + 1, y + 1, w + 2, n > 0 ? MENU_ROW_PITCH * r + 3 : 62, 3);
  const S32 rx = x + 2;
  if (n <= 0) {
    RowBox(pBitmap, rx, y + 2, w, MENU_COLOR_OUTLINE);
    Text16(pBitmap, MENU_COLOR_TEXT, rx + 6, y + 2 + 37, T_MENU_pcText(&No_Menus_Available));
    RowEdges(pBitmap, rx, y + 2, w);
    return;
  }
  if (top > 0 || bottom < n - 1) {
    POINT a{x + 1, y + 1};
    T_MENU_vDrawMoreDownTab(pBitmap, &a, static_cast<U32>(w), top > 0, bottom < n - 1, TRUE, FALSE);
  }
  // Rows are stacked downwards with item `top` highest. With y 297 and three rows they lie at 417,
  // 358 and 299; the pitch of 59 lets neighbouring 60 pixel rows share a border line.
  const S32 yFirst = y + 1 + MENU_ROW_PITCH * r - 58;
  for (S32 i = top; i <= bottom; ++i) {
    MENU_ITEM *p = s_pItem(i);
    if (p == nullptr) break;
    const S32 ry = yFirst - MENU_ROW_PITCH * (i - top);
    // The anchor recorded here outlives this drawing: the active row, the single-row view and the
    // confirmation box are placed by it.
    if (i == s_activeMenuItemIndex) s_activeItemAnchor = {rx, ry};
    RowBox(pBitmap, rx, ry, w, MENU_COLOR_OUTLINE);
    S32 tx = rx + 6;
    if (p->pMenuIcon != nullptr) {
      Icon(pBitmap, p->pMenuIcon, rx + 6, ry + 30 + IconRise(HI(p->pMenuIcon)));
      tx += WI(p->pMenuIcon) + 6;
    }
    char title[96];
    RowTitle(p, title, sizeof title, true);
    Text16(pBitmap, MENU_COLOR_ROW_TEXT, tx, ry + 37, title);
    s_vRowValue(pBitmap, p, rx, ry, w, MENU_COLOR_ROW_TEXT);
    RowEdges(pBitmap, rx, ry, w);
  }
}

void T_MENU_vDrawHotMenuLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || s_bMenuHidden) return;
  MenuLock lock;
  // Tested under the lock, since the menu task may have switched menus while this drawing waited
  // for it.
  if (s_activeMenu != QUICKPANE_MENU) return;
  if (s_activeHotMenu >= NUM_HOT_MENUS || s_hotMenus[s_activeHotMenu].numMenuItems <= 0) {
    T_MENU_vDoRemoveMenus(FALSE);
    return;
  }
  if (s_bShowMenuList) {
    T_MENU_vDrawHotMenuItems(pBitmap, psWindowSpec);
  } else {
    MENU_ITEM *p = s_pItem(s_activeMenuItemIndex);
    if (p == nullptr) return;
    // This view skips the list drawing, so the row's strings are brought up to date here.
    T_MENU_vUpdateDisplayStrings(p, FALSE);
    const S32 x = s_activeItemAnchor.x;
    const S32 y = s_activeItemAnchor.y;
    // Position and width come from the last drawing of the whole list, which therefore has to come
    // before this view.
    const S32 w = static_cast<S32>(s_minMenuWidth);
    Outline(pBitmap, MENU_COLOR_FRAME, x - 2, y - 2, w + 4, 64, 3);
    POINT a{x, y};
    T_MENU_vDrawQuickpaneMenuTabs(pBitmap, &a, static_cast<U32>(w));
    // Drawn after the tabs so that it runs unbroken across the part where they overlap the row.
    Outline(pBitmap, MENU_COLOR_OUTLINE, x - 1, y - 1, w + 2, 62, 3);
  }
  T_MENU_vDrawMenuActiveItem(pBitmap, psWindowSpec);
}

// ---- Quick set-up menu ----------------------------------------------------------------------------

void T_MENU_vDrawQuickMenuItems(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  const S32 n = s_numActiveMenuItems;
  const char *title = T_MENU_pcText(&Quick_Setup);
  S32 w = static_cast<S32>(T_MENU_u32FindMinMenuWidths(static_cast<S16>(n)));
  if (W16(title) > w) w = W16(title);
  s_minMenuWidth = static_cast<U32>(w);
  S32 h = 0;
  S32 y = 0;
  if (n > QUICK_MENU_WINDOW_ROWS) {
    // The same result as the formula gives for three rows, 60 * 3 + 34 = 214 and (480 - 214) / 2 =
    // 133; a longer list scrolls inside this frame.
    h = 214;
    y = 133;
  } else {
    h = 60 * n + 34;
    y = (480 - h) / 2;
  }
  const S32 x = (960 - w) / 2 - 1;
  Box(pBitmap, MENU_COLOR_ROW, x, y, w + 4, h + 2, 3);
  Outline(pBitmap, MENU_COLOR_QUICK_TEXT, x + 1, y + 1, w + 2, h, 3);
  Text16(pBitmap, MENU_COLOR_QUICK_TEXT, x + 1 + (w - W16(title)) / 2 + 1, y + 1 + h - 24, title);

  // The prompt above the frame, in at most two lines.
  LINEOFTEXT lines[U_DIALOG_MAX_LINES] = {};
  const char *prompt = T_MENU_pcText(&Choose_Settings);
  U16 L = U_DIALOG_u16ExtractTextIntoLines(prompt, lines, std_16x17_font_def_ptr, QUICK_PROMPT_MAX_WIDTH);
  if (L > QUICK_PROMPT_MAX_LINES) L = QUICK_PROMPT_MAX_LINES;
  if (L > 0) {
    S32 b = 0;
    for (U16 i = 0; i < L; ++i) b = lines[i].u16WidthOfLine > b ? lines[i].u16WidthOfLine : b;
    if (L == 2) b += 20;
    // 17 pixels a line, with gaps of 7 around and between them: 31 for one line, 55 for two.
    const S32 bh = 17 * L + 7 * (L + 1);
    const S32 by = y + h + 2;
    Box(pBitmap, MENU_COLOR_QUICK_FILL, (960 - b) / 2 - 2, by, b + 4, bh, 3);
    Outline(pBitmap, MENU_COLOR_QUICK_TEXT, (960 - b) / 2 - 2, by, b + 4, bh, 3);
    for (U16 i = 0; i < L; ++i) {
      char line[U_DIALOG_MAX_CHARS_IN_LINE + 1];
      const size_t len = lines[i].u8NumberOfCharsInLine;
      std::memcpy(line, lines[i].pcStartOfText, len);
      line[len] = '\0';
      Text16(pBitmap, MENU_COLOR_QUICK_TEXT, (960 - lines[i].u16WidthOfLine) / 2, by + bh - 24 * (i + 1), line);
    }
  }

  if (n <= 0) return;
  S32 top = s_TopMenuItem;
  S32 bottom = s_BottomMenuItem;
  // Works on copies: unlike the hot menu, the stored window is not changed here.
  s_vFollowActive(&top, &bottom, n, QUICK_MENU_WINDOW_ROWS);
  if (top > 0 || bottom < n - 1) {
    POINT a{x + 1, y + 1};
    T_MENU_vDrawMoreDownTab(pBitmap, &a, static_cast<U32>(w), top > 0, bottom < n - 1, TRUE, FALSE);
  }
  const S32 rx = x + 1;
  // The lowest row ends up at y + 3: for two items the first is at y + 62, for three or more at y
  // + 121.
  const S32 yFirst = y + 2 + (n < 4 ? MENU_ROW_PITCH * n - 58 : 119);
  for (S32 i = top; i <= bottom; ++i) {
    MENU_ITEM *p = s_pItem(i);
    if (p == nullptr) break;
    const S32 ry = yFirst - MENU_ROW_PITCH * (i - top);
    if (i == s_activeMenuItemIndex) s_activeItemAnchor = {rx, ry};
    RowBox(pBitmap, rx, ry, w, MENU_COLOR_QUICK_TEXT);
    Text16(pBitmap, MENU_COLOR_QUICK_TEXT, rx + 6, ry + 37, T_MENU_pcText(p->pMenuTitle));
    s_vRowValue(pBitmap, p, rx, ry, w, MENU_COLOR_QUICK_TEXT);
    RowEdges(pBitmap, rx, ry, w);
  }
}

void T_MENU_vDrawQuickMenuLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr) return;
  MenuLock lock;
  // Only the quick set-up menu's own list may be drawn in its frame.
  if (s_quickMenu.numMenuItems <= 0 || s_activeMenu != QUICK_SETUP_MENU) return;
  T_MENU_vDrawQuickMenuItems(pBitmap, psWindowSpec);
  // Must follow the list drawing, which sets the anchor.
  T_MENU_vDrawMenuActiveItem(pBitmap, psWindowSpec);
}

// ---- Confirmation box ----------------------------------------------------------------------------

void T_MENU_vDrawConfirmMenuLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  MenuLock lock;
  const MENU_ITEM *p = s_pItem(s_activeMenuItemIndex);
  if (p == nullptr || s_activeMenu == NO_MENU) return;
  const S32 fh = FH16();
  const S32 dh = Desc16();
  const S32 a = fh - dh - 1;

  char title[128];
  if (p->control == M_ACTION_LIST || p->control == M_ACTION_LIST_SHRUNKEN) {
    const M_ACTION_LIST_PARAMETERS &l = p->parameters.actionList;
    const U32 v = p->value.u32Val;
    // An index past the choices gives an empty string instead of reading beyond the array.
    const char *choice =
        (l.pActionListChoices != nullptr && v < l.numberChoices) ? T_MENU_pcText(l.pActionListChoices[v]) : "";
    std::snprintf(title, sizeof title, "%s %s", choice, T_MENU_pcText(p->pMenuTitle));
  } else {
    std::snprintf(title, sizeof title, "%s", T_MENU_pcText(p->pMenuTitle));
  }
  const char *yes = T_MENU_pcText(&Yes);
  const char *no = T_MENU_pcText(&No);
  const char *confirm = T_MENU_pcText(&Confirm);
  S32 m = W16(yes) + W16(no) + 2 * (a + 8);
  // Counts the icon twice although it is drawn once, on the left, so that the centred heading has
  // room for it.
  const S32 m2 = W16(confirm) + 2 * WI(&confirm_icon) + 28;
  const S32 m3 = W16(title) + 16;
  if (m2 > m) m = m2;
  if (m3 > m) m = m3;
  S32 x = 0;
  // An anchor at 329, a width of 300 and m 200 give x = 329 + 150 - 101 = 378. Wider boxes are cut
  // to 640 and start at -1, which puts the outline at 0.
  if (m <= 636) {
    x = s_activeItemAnchor.x + static_cast<S32>(s_minMenuWidth) / 2 - (m + 2) / 2;
  } else {
    m = 640;
    x = -1;
  }
  const S32 height = static_cast<S32>(pBitmap->pixels_high);
  const S32 ay = s_activeItemAnchor.y;
  // The box starts 24 below the row's lower edge and is pushed back near either end of the bitmap:
  // for height 480, a row at 20 gives 0 and one at 400 gives 373.
  S32 y = ay - 24;
  if (ay <= 23) y = 0;
  if (ay >= height - 106) y = height - 107;

  Box(pBitmap, MENU_COLOR_FRAME, x, y, m + 2, 108, 3);
  Box(pBitmap, MENU_COLOR_OUTLINE, x + 1, y + 1, m, 106, 3);
  Box(pBitmap, MENU_COLOR_CONFIRM, x + 3, y + 3, m - 4, 102, 2);

  const S32 yTitle = y + 106 - 2 * fh;
  Text16(pBitmap, MENU_COLOR_TEXT, x + 1 + (m - W16(title)) / 2, yTitle, title);
  // The heading lies above the title although it is drawn second: with a font height of 17 the
  // title is at y + 72 and the heading at y + 93.
  const S32 yConfirm = yTitle + fh + 4;
  const S32 cx = x + 1 + (m - W16(confirm)) / 2;
  Text16(pBitmap, MENU_COLOR_TEXT, cx, yConfirm, confirm);
  Icon(pBitmap, &confirm_icon, cx - 10 - WI(&confirm_icon), yConfirm - 1);
  Line(pBitmap, MENU_COLOR_TEXT, x + 1, yConfirm - dh - 1, x + m - 1, yConfirm - dh - 1);

  // No stands on the left and Yes on the right to match the keys: in t_menu_keys.cpp west closes
  // the box and east runs the action.
  const S32 xl = x + 1 + a / 2 + 8;
  // A negative size would turn into a huge unsigned one.
  U_MENU_vDrawArrowLeft(pBitmap, POINT{xl, y + 9}, static_cast<U32>(a > 0 ? a : 0), Col(MENU_COLOR_TEXT));
  Text16(pBitmap, MENU_COLOR_TEXT, xl + 7, y + 10, no);
  const S32 xr = x + m - 8 - a / 2;
  U_MENU_vDrawArrowRight(pBitmap, POINT{xr, y + 9}, static_cast<U32>(a > 0 ? a : 0), Col(MENU_COLOR_TEXT));
  Text16(pBitmap, MENU_COLOR_TEXT, xr - 5 - W16(yes), y + 10, yes);
}
