// The frame of the navigation edit dialogs: which one is open (at most one),
// the layer it is drawn on, the key entry the navigation task offers keys to,
// and the pieces every dialog draws with (title box, scroll tabs, names),
// the name alphabet's stepping and a case-folding compare.
#pragma once

#include "LSVC/l_svc.h"
#include "database/h_database.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "keyboard/u_keyboard.h"
#include "navinfo/t_nav_alphabet.h"
#include "types.h"
#include "view/u_view.h"

// The dialog state and every dialog's record; recursive.
constexpr MUTEX RES_NAV_EDIT = 10;

// The open dialog.
typedef enum tag_NAV_EDIT_STATE : U32 {
  NAV_EDIT_NONE = 0,
  NAV_EDIT_SELECT_TRACK = 1,
  NAV_EDIT_CURRENT_TRACK_APPEARANCE = 2,
  NAV_EDIT_TRACK = 3,
  NAV_EDIT_TRACK_DEFAULT = 4,
  NAV_EDIT_SELECT_WAYPOINT = 5,
  NAV_EDIT_WAYPOINT = 6,
  NAV_EDIT_SELECT_ROUTE = 7,
  NAV_EDIT_ROUTE = 8,
  NAV_EDIT_ROUTE_INFO = 9,
  NAV_EDIT_SHARE_WAYPOINTS = 10,
  NAV_EDIT_SHARE_ROUTES = 11,
  NAV_EDIT_AIS_CPA_LIMIT = 12,
  NAV_AIS_LIST = 13,
  NAV_EDIT_SELECT_TWR_POINT = 14,
  NAV_EDIT_NUMBER_OF_STATES
} NAV_EDIT_STATE;

typedef const char *(*NAV_EDIT_TEXT)[NUMBER_OF_LANGUAGES];

// Draw function of the dialog layer (view task): the open dialog.
void T_NAV_EDIT_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// The navigation task offers keys here after the questions and the manager:
// TRUE when the open dialog used the key, or swallowed it with the refused
// click (GOTO, INFO, MARK and the zoom keys while a dialog is open).
BOOLEAN T_NAV_EDIT_bHandleKeys(MSG_KEY_CHANGE *pMsg);
// Closes the open dialog (nothing when none is open).
void T_NAV_EDIT_vResetState(void);
// Reset to defaults: closes the open dialog and sorts the lists by name
// ('SNWS' = 0 at that data-store priority).
void T_NAV_EDIT_vReset(U32 u32Priority);

// The dialogs' title box at the top of the screen; the second form draws the
// table's text of language nLang.
void T_NAV_vDrawTitleBoxString(BITMAP *pBitmap, const char *pcTitle);
void T_NAV_vDrawTitleBox(BITMAP *pBitmap, NAV_EDIT_TEXT pTitle, U32 nLang);
// A list's tab at its top right corner (the anchor): arrows for rows above
// and below; nothing when there are none.
void T_NAV_vDrawScrollTab(BITMAP *pBitmap, POINT *pAnchor, BOOLEAN bUp, BOOLEAN bDown);
// The AIS list's "more" tab, always drawn, lower left corner at the anchor.
void T_NAV_vDrawMoreDownTab(BITMAP *pBitmap, POINT *pAnchor, BOOLEAN bUp, BOOLEAN bDown);
// The pixel width of a waypoint, route or track name, and the name drawn at
// the anchor (whose x moves past it).
U32 T_NAV_EDIT_u32GetWidthWaypointName(const FONT_DEF *pFont, const char *pcName);
void T_NAV_EDIT_vRenderWyptRteTrkName(BITMAP *pBitmap, COLOR color, POINT *pAnchor, const FONT_DEF *pFont,
                                      const char *pcName);
// Compares two texts with 'A' to 'Z' taken as 'a' to 'z': -1, 0 or 1.
int T_NAV_EDIT_nStrcmpIgnoreCase(const char *s1, const char *s2);
