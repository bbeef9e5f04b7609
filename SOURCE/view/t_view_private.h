// Shared between the modules of the view and view-key tasks only.
#pragma once

#include "chart3d/t_chart_3d.h"
#include "database/h_database.h"
#include "gfx_assets/g_icon.h"
#include "info/t_info.h"
#include "menu/u_menu.h"
#include "nav/t_nav.h"
#include "Nmea2k/gui.h"
#include "view/u_view.h"
#include "view/t_view.h"

// ---- The layer list (t_view_layers) ------------------------------------------------
// Each takes lock 16 itself; the view task's thread is the only writer.
void T_VIEW_vHandleRegisterLayer(MSG_REGISTER_LAYER *pMsg);
void T_VIEW_vHandleUnregisterLayer(MSG_UNREGISTER_LAYER *pMsg);
// Display and split-position items of the layers; FALSE when no layer uses the id.
BOOLEAN T_VIEW_bHandleLayerSettingData(FOURCHARID id, DB_DATA_TYPE dbValue);
// Writes every selectable view's display item back to its default.
void T_VIEW_vResetLayerDisplayDefaults(void);
// The visible list item of a view, or NULL. Read by the view task without the lock.
LAYER_ITEM *T_VIEW_pLayerLocateBackgroundLayer(LAYER_ID layer);
// Frees the whole list (and forgets the view asked for).
void T_VIEW_vFreeLayerList(void);
// A view the view task switches to by itself, for a view that is not in the
// list: written to 'CVEW' as a stand-in, so that the view asked for is kept.
void T_VIEW_vWriteStandInView(LAYER_ID eView);
// The view to show for the view asked for: itself when it is a selectable
// view of the list, else the first selectable view after its place, else the
// first one; NO_VIEW_PRIORITY when there is none.
LAYER_ID T_VIEW_eStandInView(void);
// Every new 'CVEW' value: a stand-in of the view task's own, or a view asked for.
void T_VIEW_vNoteViewWritten(S32 s32View);
// TRUE for a selectable view that is shown.
inline bool T_VIEW_bSelectable(const LAYER_ITEM *p) { return p->where_used == USED_BY_NONE && p->bCurrentDisplayMode; }

// ---- The compositor's state (t_view) -------------------------------------------------
// Marks the frame being drawn as abandoned for a switched view.
void T_VIEW_vViewSwitched(void);

// The capture's frozen copy of the screen, or NULL while the display is live.
BITMAP *T_VIEW_pFrozenBitmap(void);
// A free display page, or NULL; and its return unseen.
U32 *T_VIEW_pu32TakeDisplayPage(void);
void T_VIEW_vReturnDisplayPage(U32 *pu32Page);

// TRUE for a number of the layer numbering (0, the where-used mark of a view, is none).
bool T_VIEW_bKnownLayer(S32 layer);

// ---- The registry's menu entries (t_view_menus.cpp) ------------------------------

// The "Views" tab entry of a view: a selector "Hidden"/"Visible" on its display item.
void T_VIEW_vRegisterViewsMenuEntry(LAYER_ID layer, VIEW_TEXT_TABLE pString, FOURCHARID fcidDisplay);
void T_VIEW_vUnregisterViewsMenuEntry(VIEW_TEXT_TABLE pString);
// The hot menu of one side of a split view with its "Active Side" and "Split
// Position" items, and their removal (the hot menu itself stays).
void T_VIEW_vSetupSplitControls(LAYER_ID layer, SPLIT_WINDOW_TYPE eSplit, FOURCHARID fcidSplitControl);
void T_VIEW_vRemoveSplitControls(LAYER_ID layer, SPLIT_WINDOW_TYPE eSplit);

// ---- The view-key task's keys (t_viewkey.cpp) --------------------------------------

// VIEW and EXIT for mailbox 6 (KEY_DOWN, no repeat, no acceleration,
// NOT_CURSOR_KEY, REGISTER_EXCLUSIVE); FALSE while the keyboard task cannot take it.
BOOLEAN T_VIEWKEY_bRegisterKeys(void);
