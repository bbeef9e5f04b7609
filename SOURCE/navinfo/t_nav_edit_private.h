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

// ---- The CPA limits dialog -------------------------------------------------------

typedef enum tag_AIS_EDIT_STATE : U32 {
  AIS_EDIT_NONE = 0,
  AIS_EDIT_CPA = 1,
  AIS_EDIT_CPA_VALUE = 2,
  AIS_EDIT_TCPA = 3,
  AIS_EDIT_TCPA_VALUE = 4,
  AIS_EDIT_SAVE = 5,
} AIS_EDIT_STATE;

BOOLEAN T_NAV_EDIT_bEditAisCPALimitsHandleKeys(MSG_KEY_CHANGE *pMsg);
void T_NAV_vAisLimitsRender(BITMAP *pBitmap);
// Moves to the next digit of the field edited in state, or on past its last.
void T_NAV_vAisLimitsRight(AIS_EDIT_STATE state);
// The yes and no of the "Save Changes?" question.
void T_NAV_vAisLimitsSave(void);
void T_NAV_vAisLimitsCancel(void);
// What the dialog shows: its field state and the two texts.
AIS_EDIT_STATE T_NAV_EDIT_eAisLimitsState(void);
void T_NAV_EDIT_vAisLimitsTexts(char acCPA[8], char acTCPA[6]);
