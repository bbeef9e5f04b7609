// The waypoint, route and track manager's calls that other modules make.
#pragma once

#include "CHARTLIB/nv_math.h"
#include "database/h_database.h"
#include "nav/u_nav_twr.h"
#include "types.h"
#include "view/u_view.h"

// Takes the manager window down when it is up.
void T_NAV_GROUP_vShutdown(void);
// On a reset to defaults (with the priority of the defaults): closes the manager.
void T_NAV_GROUP_vReset(U32 u32Priority);
// Once a second from the navigation task: counts down the manager's pop-up note.
void T_NAV_vHandleUpdateNAVUITimer(void);
// Recomputes which waypoints lie in visible groups (walking from the root).
void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void);
// Removes every link to the item from the group and, recursively, from its
// subgroups and routes.
void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 u16GroupId, U16 u16ItemId);
// The default name of a new waypoint, in a static buffer; null when there is none.
char *T_NAV_GROUP_pGetDefaultWaypointName(void);
// "RT%03d" of the first free shared route slot plus one; null when none is free.
char *T_NAV_GROUP_pGetDefaultRouteName(void);
// Advances the default group name counter 'SGID' by one (from 1 when it has no value).
void T_NAV_GROUP_vUpdateGroupNameCounter(void);
// Opens the route edit dialog for that saved route; FALSE when it cannot.
BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(U16 u16RouteIndex);
// Opens the edit dialog of the autopilot track in that slot.
void T_NAV_GROUP_vEditSelectedWakeline_Setup(U32 u32Index, U32 u32Unused);
// Marks the waypoint slot as lying in a visible group.
void T_NAV_GROUP_vSetWaypointVisible(U32 u32Slot);
// TRUE when own waypoint slot u32Index lay in a visible group at the last
// recomputation (or was marked since); FALSE for slots beyond the table.
BOOLEAN T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(U32 u32Index);
// Rebuilds that table from the tree at once (what the hide-status tick runs).
void T_NAV_GROUP_vRebuildVisibleTable(void);
// The item to highlight when the manager's list is next shown.
void T_NAV_GROUP_vSetCurrentHighlight(U16 u16ItemId);
// TRUE while the manager window is open.
BOOLEAN T_NAV_GROUP_vWindowExist(void);
// Enters the default group again and rebuilds the shown path and list.
void T_NAV_GROUP_vRefreshData(void);
// Shows the text on the manager's note line for that many seconds; the text
// is kept by pointer.
void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(char *pcText, U32 u32Seconds);
// The item to link into a group of that side: outside the manager's copy and
// paste the item itself; in them a copy of the other side's item.
U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN bDestinationLocked, U16 u16ParentId, U16 u16ItemId);
// Reads the shown folder again after the navigation data changed.
void T_NAV_GROUP_vRefreshDirectory(void);
// The items the user selected for an export: their number and ids.
void T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pSelection);
// Leaves the selection mode for browsing the current group again.
void T_NAV_GROUP_vReturnToBrowseState(void);

// ---- The manager window ----------------------------------------------------------------


// Opens the window ("Waypoints, Routes, Tracks") in the default group.
void T_NAV_GROUP_vSetup(void);
// Opens "Waypoint Settings" (the default waypoint icon and whether MARK asks
// for one) alone over the current view.
void T_NAV_GROUP_vWaypointSettings_Setup(void);
// Shows a group or a route, keeping the row of that id in view (0xFFFF: the
// first page). Always TRUE.
BOOLEAN T_NAV_GROUP_bEnterGroup(U16 u16GroupId, U16 u16ChildToHighlight);
BOOLEAN T_NAV_GROUP_bEnterRoute(U16 u16RouteId, U16 u16ChildToHighlight);
// A group or a route id; FALSE and nothing changed for any other id.
BOOLEAN T_NAV_GROUP_bEnterDirectory(U16 u16DirectoryId, U16 u16ChildToHighlight);
// Opens the highlighted group or route one level down.
void T_NAV_GROUP_vOpenDirectory(U32 u32Unused);
// Rebuilds the path of names from the root to the group.
void T_NAV_GROUP_vGenerateGroupPath(U16 u16GroupId);
void T_NAV_GROUP_vSwitchToBrowseMode(void);
// TRUE only while the window is closed.
BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void);
// Whether a row counts as selected in the multi-select and paste modes.
BOOLEAN T_NAV_GROUP_bItemSelected(U16 u16ItemId, U16 u16ParentId, U16 u16GrandparentId);
// The group's ancestors reach the root group.
BOOLEAN T_NAV_GROUP_bIsValidAllParentGroup(U16 u16GroupId);
// Whether the linked unit carries group data (never).
BOOLEAN T_NAV_GROUP_vNavGroup(void);
// The window's layer (276) draw function and its frame.
void T_NAV_GROUP_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_NAV_GROUP_vDrawMainFrame(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The chart preview's zoom 'INCN' for the highlighted row.
void T_NAV_GROUP_vComputeChartScale(void);
// Gathers a group's members (at any depth) for the preview.
void T_NAV_GROUP_vShowGroupList(U16 u16GroupId);
void T_NAV_GROUP_vComputeCenterPosition(POINT *pPosition, POINT *pPositionMin, POINT *pPositionMax);
// Distance from the boat in the user's distance unit ('SUDS').
void T_NAV_GROUP_vCalDistance(POINT ptWaypointMM, FLOAT *pfDistance);
// The farthest waypoint of the group at any depth, route points included; 0 when none.
void T_NAV_GROUP_vCalGroupDistance(U16 u16GroupId, FLOAT *pfDistance);
// "Created: <time> <date>" in a static buffer that the next call overwrites.
char *T_NAV_GROUP_sGetCreateTimeText(U32 u32DateTime);
// A new-data message the navigation task forwards ('CLWC': highlight the
// waypoint last created).
void T_NAV_GROUP_vHandleNewData(MESSAGE_NEW_DATA *pMessage);
