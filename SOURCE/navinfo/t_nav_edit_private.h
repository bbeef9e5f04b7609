// What the navigation edit dialogs share inside the module: the opening
// protocol their set-ups run, and which dialog is open.
#pragma once

#include "navinfo/t_nav_edit.h"

// A dialog's renderer and key handler (called with RES_NAV_EDIT held).
typedef void NAV_EDIT_RENDER(BITMAP *pBitmap);
typedef BOOLEAN NAV_EDIT_KEYS(MSG_KEY_CHANGE *pMsg);

// Makes eState the open dialog with its title (taking over any open one):
// the keys of the navigation mailbox and the dialog layer with pfnDraw (null:
// the frame's own draw function). The caller holds RES_NAV_EDIT and has filled
// the dialog's record.
void T_NAV_EDIT_vOpen(NAV_EDIT_STATE eState, NAV_EDIT_TEXT pTitle, DRAW_FUNCTION *pfnDraw);
NAV_EDIT_STATE T_NAV_EDIT_eState(void);
