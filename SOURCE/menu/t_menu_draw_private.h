// Shared by the menu layer drawers (t_menu_draw.cpp, t_menu_draw_hot.cpp):
// the active row's anchor, the measuring and drawing helpers, and the parts
// that every list drawer ends with. Everything here runs in the view task's
// thread with the menu lock (8) held by the layer draw function.
#pragma once

#include <cstddef>

#include "gfx_assets/g_fonts.h"
#include "menu/u_menu_controls.h"
#include "t_menu_private.h"

// Colour-table entries of the menus besides the menu section (graphics/g_bitmap.h).
constexpr U32 MENU_COLOR_UNAVAILABLE = COLOR_GREY;
constexpr U32 MENU_COLOR_QUICK_FILL = INFO_COLOR_BACKGROUND;
constexpr U32 MENU_COLOR_QUICK_TEXT = INFO_COLOR_FOREGROUND;

constexpr S32 MENU_ROW_HEIGHT = 60;
constexpr S32 MENU_ROW_PITCH = 59;

// The lower-left corner of the active item's row, set while a list is drawn.
extern POINT s_activeItemAnchor;

namespace menudraw {

COLOR Col(U32 index);
S32 W16(const char *s);
S32 W11(const char *s);
S32 WI(const ICON *pIcon);
S32 HI(const ICON *pIcon);
// Height, descender and ascender of the 11x14 and 16x17 fonts.
S32 FH11(void);
S32 Desc11(void);
S32 Asc11(void);
S32 FH16(void);
S32 Desc16(void);

void Text16(BITMAP *pBitmap, U32 color, S32 x, S32 y, const char *s);
void Text11(BITMAP *pBitmap, U32 color, S32 x, S32 y, const char *s);
void Icon(BITMAP *pBitmap, const ICON *pIcon, S32 x, S32 y);
// A rounded filled box, and a rounded outline.
void Box(BITMAP *pBitmap, U32 color, S32 x, S32 y, S32 w, S32 h, U32 radius);
void Outline(BITMAP *pBitmap, U32 color, S32 x, S32 y, S32 w, S32 h, U32 radius);
void Line(BITMAP *pBitmap, U32 color, S32 x0, S32 y0, S32 x1, S32 y1);
void Pixel(BITMAP *pBitmap, U32 color, S32 x, S32 y);

// A list row: the box in colour 65 outlined in 67, and its two edges.
void RowBox(BITMAP *pBitmap, S32 x, S32 y, S32 w, U32 outline);
void RowEdges(BITMAP *pBitmap, S32 x, S32 y, S32 w);

// The offset of an icon drawn before a title, whose baseline is y + 37.
S32 IconRise(S32 hi);

// The title of a row into out (of n): the item's title in the current
// language, or Holdfix for an action list naming a hold-position waypoint,
// followed by a blank and the navigation item's name where the list names one
// (bAllNavigationNames FALSE: only the cursored routes 'IRT0' to 'IRT4'), and
// for the current-route action the name of the route travelled.
void RowTitle(const MENU_ITEM *pItem, char *out, size_t n, bool bAllNavigationNames);
// The current icon of an icon selector (a selection box without texts), or null.
const ICON *SelectorIcon(const MENU_ITEM *pItem);
// TRUE when the item's title is drawn greyed: a data source not available.
bool Unavailable(const MENU_ITEM *pItem);

}  // namespace menudraw

// The active row over the list at s_activeItemAnchor; the caller holds lock 8.
void T_MENU_vDrawMenuActiveItem(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
U32 T_MENU_vDrawMainMenuTabs(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_MENU_vDrawMainMenuItems(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, U32 tabBarWidth);
void T_MENU_vDrawSubMenuItems(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_MENU_vDrawControl(BITMAP *pBitmap, MENU_CONTROL controlType, POINT anchor, DB_DATA_TYPE dbValue,
                         CONTROL_PARAMETERS *parameters, DATA_FORMAT dataFormat, U32 u32controlWidth,
                         U32 u32controlHeight);
void T_MENU_vDrawHotMenuItems(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_MENU_vDrawQuickpaneMenuTabs(BITMAP *pBitmap, POINT *pAnchor, U32 width);
void T_MENU_vDrawQuickMenuItems(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
