// The waypoint, route and track manager's calls that other modules make.
#pragma once

#include "nav/u_nav_twr.h"
#include "types.h"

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
// Opens the route edit dialog for that saved route; FALSE when it cannot.
BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(U16 u16RouteIndex);
// Opens the edit dialog of the autopilot track in that slot.
void T_NAV_GROUP_vEditSelectedWakeline_Setup(U32 u32Index, U32 u32Unused);
// Marks the waypoint slot as lying in a visible group.
void T_NAV_GROUP_vSetWaypointVisible(U32 u32Slot);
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
