// The chart cursor and what acts at it: switching the cursor on and off,
// moving it, the cursor waypoint and its Quickpane actions, the map offset,
// the navigation keys, marks, the target and grid waypoints, and the chart
// card menus of the "Chart" tab.
#pragma once

#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "nav/u_nav_twr.h"
#include "types.h"
#include "view/u_view.h"

// ---- The cursor ------------------------------------------------------------------------------

void T_NAV_vMakeCursorActive(void);
void T_NAV_vMakeCursorInactive(void);
// The cursor to a Mercator point (the refused click without a position).
void T_NAV_vMoveCursorToWaypoint(POINT *pptCursorMM);
void T_NAV_vCursorToWaypoint(U32 nIndex);
void T_NAV_vCursorToTWRPoint(ST_POINT_TYPE_INDEX *ptSelectedIndex);
void T_NAV_vCursorToLakeList(U32 nIndex);
void T_NAV_vUpdateCursorDistAndBearing(POINT *pptBoatMM, POINT *pptCursorMM);
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint);
// Quickpane actions on the cursor waypoint and on the last created one.
void T_NAV_vEditCursorWaypoint(void);
void T_NAV_vDeleteCursorWaypoint(void);
void T_NAV_vEditLastWaypoint(void);
void T_NAV_vDeleteLastWaypoint(void);
void T_NAV_vDeleteSelectedWaypoint(U32 nWaypoint);
void T_NAV_vSetMapOffset(void);
void T_NAV_vClearMapOffset(void);
void T_NAV_vResetMoveCopyWakeline(void);

// ---- Keys -------------------------------------------------------------------------------------

// -3 (UNKNOWN_VIEW / UNKNOWN_SPLIT) for the current view or side.
void T_NAV_vCheckKeyRegistration(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
void T_NAV_vHandleKeys(MSG_KEY_CHANGE *pMsg);
void T_NAV_vHandleInfo(void);
// The key handler's steps.
BOOLEAN T_NAV_bSnapshotPreviewHandleKeys(MSG_KEY_CHANGE *pMsg);
void T_NAV_vHandleZoomIn(void);
void T_NAV_vHandleZoomOut(void);
void T_NAV_vHandleCursor(MSG_KEY_CHANGE *pMsg);

// ---- Marks ------------------------------------------------------------------------------------

void T_NAV_vHandleMark(void);
void T_NAV_vHandleNamedMark(const char *sWaypointName);
void T_NAV_vHandleNamedMarkWithIcon(const char *sName, U32 u32Icon, POINT *pPosition, BOOLEAN *pbValid);
BOOLEAN T_NAV_vGetPosBeforeMark(POINT *ptMark);
void T_NAV_vHandleNamedMarkWithoutUpdatingPos(const char *sName, U32 u32Icon, POINT *ptMark, BOOLEAN *pbValid);
void T_NAV_vHoldfixCursorWaypoint(void);
void T_NAV_vHoldfixLastWaypoint(void);

// ---- Target and grid ------------------------------------------------------------------------

void T_NAV_vTargetWaypoint(U32 nIndex);
void T_NAV_vGridWaypoint(U32 nIndex);
void T_NAV_vTargetCursorWaypoint(void);
void T_NAV_vGridCursorWaypoint(void);
void T_NAV_vTargetLastWaypoint(void);
void T_NAV_vGridLastWaypoint(void);
// From the linked unit: set here, not sent back.
void T_NAV_vAddWaypointTarget(U32 nIndex);
void T_NAV_vAddWaypointGrid(U32 nIndex);
void T_NAV_vRemoveTarget(void);
void T_NAV_vRemoveGrid(void);
void T_NAV_vRemoveTargetNow(void);
void T_NAV_vRemoveGridNow(void);

// ---- Chart card menus -------------------------------------------------------------------------

// u32QuickpaneMenu 0: the "Chart" tab; else the Quickpane of view 26 right.
void T_NAV_vRegisterBaseChartMenuItem(U32 TotalFoldersDevice0, U32 TotalFoldersDevice1, U32 Quickpane_Menu);
void T_NAV_vRegisterOverlayChartMenuItem(U32 TotalFoldersDevice0, U32 TotalFoldersDevice1, U32 Quickpane_Menu);
void T_NAV_vSelectLakeListToCursorTo(void);
