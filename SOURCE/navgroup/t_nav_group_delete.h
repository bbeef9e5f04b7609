// The manager's deleting, showing and hiding: the answers its questions
// run, the undo list of the group add/remove mode and the visibility table.
#pragma once

#include "t_nav_group_priv.h"

constexpr U32 GROUP_MGR_UNDO_MAX = 3150;
// An undo entry of a removal (the others are additions).
constexpr U32 GROUP_MGR_UNDO_REMOVED = 0x80000000u;
extern U32 s_GroupEditUndoList[GROUP_MGR_UNDO_MAX];
extern U32 s_u32GroupEditUndoListCount;
// The item and directory a delete question was put up for.
extern U16 s_u16PendingDeleteItem;
extern U16 s_u16PendingDeleteDirectory;

// Answers of the delete questions.
void T_NAV_GROUP_vDeleteWaypoint(void);
void T_NAV_GROUP_vDeleteRoute(void);
void T_NAV_GROUP_vDeleteWakeline(void);
void T_NAV_GROUP_vDeleteTrack(void);
void T_NAV_GROUP_vDeleteGroup(void);
void T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm(void);
void T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm(void);
void T_NAV_GROUP_vDeleteAllInstancesWakelineMsgConfirm(void);
void T_NAV_GROUP_vRemoveItemConfirm(void);
// With the note, the root becomes the default group.
void T_NAV_GROUP_vResetDefaultToRoot(void);
// After a group was cut off: the default group must still hang from the root.
void T_NAV_GROUP_vUpdateDefaultGroup(void);

// Showing and hiding.
void T_NAV_GROUP_vHideOneItem(U16 u16Id);
void T_NAV_GROUP_vShowOneItem(U16 u16Id);
void T_NAV_GROUP_vHideSelectedItems(U32 u32Unused);
void T_NAV_GROUP_vShowSelectedItems(U32 u32Unused);
void T_NAV_GROUP_vCheckWPVisible(U16 u16GroupId);
// Marks one own waypoint slot visible until the next rebuild of the table.
void T_NAV_GROUP_vMarkWaypointVisible(U32 u32Index);
// Puts up the busy notice with one level of the navigation data lock let go,
// so that the view task can draw it.
void T_NAV_GROUP_vStartBusyUnlocked(void);

// Multi-selection: may the row be marked in the current purpose; the
// confirming step of the lower bar; the delete of the marks.
bool T_NAV_GROUP_bMayMark(U16 u16Id);
// Marks or unmarks the highlighted row u16Id as the east key does, counting
// the export's waypoints and autopilot tracks; false when it may not.
bool T_NAV_GROUP_bMarkRow(U16 u16Id);
// Starts marking for Share, Lock or the export to the autopilot with the done
// action given; false (with the note of Share and Lock) when the shown
// directory does not take that purpose.
bool T_NAV_GROUP_bStartMarkingFor(GROUP_MGR_MULTI_SELECT_MODE ePurpose, void (*pfnDone)(U32));
void T_NAV_GROUP_vConfirmMultiSelect(void);
void T_NAV_GROUP_vDeleteSelectedConfirm(U32 u32Unused);
void T_NAV_GROUP_vDeleteSelectedItemsEx(void);
void T_NAV_GROUP_vCancelDeleteSelectedItemsEx(void);
void T_NAV_GROUP_vSelectAllAndDeleteShared(U32 u32Unused);
