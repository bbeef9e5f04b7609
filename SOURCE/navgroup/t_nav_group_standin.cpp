// The manager while it is not built: its window is never up, it has no
// default names and nothing to highlight.
#include <cstdio>

#include "LSVC/l_utils.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"

void T_NAV_GROUP_vShutdown(void) {}
void T_NAV_GROUP_vReset(U32 /*u32Priority*/) {}
// No pop-up note to count down, no visibility table to fill.
void T_NAV_vHandleUpdateNAVUITimer(void) {}
void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void) {}
void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 /*u16GroupId*/, U16 /*u16ItemId*/) {}
char *T_NAV_GROUP_pGetDefaultWaypointName(void) { return nullptr; }
// "RT" and the number of the first free shared route slot plus one.
char *T_NAV_GROUP_pGetDefaultRouteName(void) {
  static char s_acName[NAV_ROUTE_NAME_LEN + 1];
  const U16 u16Slot = T_NAV_u16FindAvailableRoute(FALSE);
  if (u16Slot == NAV_NO_ITEM) return nullptr;
  std::snprintf(s_acName, sizeof s_acName, "RT%03u", static_cast<unsigned>(u16Slot) + 1);
  return s_acName;
}
// No edit dialog without the manager.
BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(U16 u16RouteIndex) {
  log_me("route edit dialog (not shown): route %u", static_cast<unsigned>(u16RouteIndex));
  return FALSE;
}
void T_NAV_GROUP_vEditSelectedWakeline_Setup(U32 u32Index, U32 /*u32Unused*/) {
  log_me("autopilot-track edit dialog (not shown): slot %u", static_cast<unsigned>(u32Index));
}
void T_NAV_GROUP_vSetWaypointVisible(U32 /*u32Slot*/) {}
void T_NAV_GROUP_vSetCurrentHighlight(U16 /*u16ItemId*/) {}
BOOLEAN T_NAV_GROUP_vWindowExist(void) { return FALSE; }
void T_NAV_GROUP_vRefreshData(void) {}
// No note line without the window: the note goes to the log.
void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(char *pcText, U32 /*u32Seconds*/) {
  if (pcText != nullptr) log_me("manager note: %s", pcText);
}
// Never in copy or paste: the item is linked as it is.
U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN /*bDestinationLocked*/, U16 /*u16ParentId*/, U16 u16ItemId) {
  return u16ItemId;
}
void T_NAV_GROUP_vRefreshDirectory(void) {}
// Nothing is ever selected without the window.
void T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pSelection) {
  if (pSelection != nullptr) pSelection->SelectedExportCount = 0;
}
void T_NAV_GROUP_vReturnToBrowseState(void) {}
