// The drawing of the menu controls: arrows, check marks, actions, sliders,
// progress bars, numeric entries, selection boxes, and the choice columns of
// sub-menu and action-list items. They only draw into the given bitmap (no
// state, no messages, no allocation), so any thread may call them on a
// bitmap of its own. Captions and values are in the standard 11x14 font;
// colours are colour-table entries 64 to 68.
//
// Row controls (check, action, sub-menu, action list) are anchored at the
// lower-left corner of the menu row; value controls (slider, progress bar,
// numeric entry, selection box) at the lower-left corner of their box.
#pragma once

#include "menu/u_menu.h"

// Filled triangles of parallel lines; an even size is drawn one less. Up and
// down: the base runs right from the anchor (its lower-left, resp. upper-left
// end). Right: the base runs up from the anchor (lower-left corner). Left:
// the base runs up from the anchor (lower-right corner).
void U_MENU_vDrawArrowUp(BITMAP *pBitmap, POINT anchor, U32 arrowWidth, COLOR color);
void U_MENU_vDrawArrowDown(BITMAP *pBitmap, POINT anchor, U32 arrowWidth, COLOR color);
void U_MENU_vDrawArrowLeft(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color);
void U_MENU_vDrawArrowRight(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color);

// The small "more" tab (77 by 19): an up mark when more lies above, a down mark
// when more lies below. With bNetworkSetup the anchor is its lower-left corner
// (the network source screen's); otherwise it hangs under a menu of that width.
// Drawn by the menu task's layers and by the network source screen.
void T_MENU_vDrawMoreDownTab(BITMAP *pBitmap, POINT *pAnchor, U32 width, BOOLEAN bUp, BOOLEAN bDown, BOOLEAN bHotMenu,
                             BOOLEAN bNetworkSetup);

// The check mark of a checked item (u32value non-zero); nothing when unchecked.
void U_MENU_vDrawControlCheckBox(BITMAP *pBitmap, POINT anchor, U32 u32value, U32 u32menuWidth, U32 u32subMenuHeight);
void U_MENU_vDrawControlCheckList(BITMAP *pBitmap, POINT anchor, U32 u32value, U32 u32menuWidth, U32 u32subMenuHeight);
// The right arrow of an action row.
void U_MENU_vDrawControlAction(BITMAP *pBitmap, POINT anchor, U32 u32value, U32 u32menuWidth, U32 u32subMenuHeight);

void U_MENU_vDrawControlSlider(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE dbValue, M_SLIDER_PARAMETERS *parameters,
                               DATA_FORMAT dataFormat, U32 u32sliderWidth, U32 u32sliderHeight);
void U_MENU_vDrawControlProgressBar(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE dbValue,
                                    M_PROGRESS_BAR_PARAMETERS *parameters, DATA_FORMAT dataFormat, U32 u32barWidth,
                                    U32 u32barHeight);
void U_MENU_vDrawControlNumericEntry(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE dbValue,
                                     M_NUMERIC_ENTRY_PARAMETERS *parameters, DATA_FORMAT dataFormat, U32 u32numboxWidth,
                                     U32 u32numboxHeight);
void U_MENU_vDrawControlSelectionBox(BITMAP *pBitmap, POINT anchor, U8 u8CurSel, M_SELECTION_BOX_PARAMETERS *parameters,
                                     U32 u32selectorWidth, U32 u32selectorHeight, COLOR backgroundColor);
// A sub-menu row: its arrow, or while open the column of its choices beside
// the row, u32value highlighted.
void U_MENU_vDrawControlSubMenu(BITMAP *pBitmap, POINT anchor, U32 u32value, M_SUB_MENU_PARAMETERS *parameters,
                                U32 u32menuWidth, U32 u32subMenuHeight);
void U_MENU_vDrawControlSubMenuWithNoArrow(BITMAP *pBitmap, POINT anchor, U32 u32value,
                                           M_SUB_MENU_PARAMETERS *parameters, U32 u32menuWidth, U32 u32subMenuHeight);
void U_MENU_vDrawControlActionList(BITMAP *pBitmap, POINT anchor, U32 u32value, M_ACTION_LIST_PARAMETERS *parameters,
                                   U32 u32menuWidth, U32 u32actionListHeight);
