// The parts of the manager not built yet: no dialog, edit, search or
// multi-select of its own; it still gives new waypoints and routes their
// default names, and its menu entries for those parts refuse.
#include <algorithm>
#include <cstdio>

#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"

#include "LSVC/l_sema.h"
#include "sema_id.h"
#include "t_nav_group_delete.h"
#include "t_nav_group_priv.h"

// The store's and the engine's calls into the visibility table.
void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void) { T_NAV_GROUP_vRebuildVisibleTable(); }
void T_NAV_GROUP_vSetWaypointVisible(U32 u32Slot) { T_NAV_GROUP_vMarkWaypointVisible(u32Slot); }
// "WP" and the waypoint counter plus one; the counter takes that number at
// once, so that the next mark is named one further.
char *T_NAV_GROUP_pGetDefaultWaypointName(void) {
  // Room for any counter; the waypoint record takes the first characters.
  static char s_acName[24];
  constexpr S32 WAYPOINT_COUNTER_MAX = 99999;
  const S32 n = T_NAV_s32GetMaxWayPointCounter() + 1;
  std::snprintf(s_acName, sizeof s_acName, "WP%03ld", static_cast<long>(n));
  H_DATABASE_bUpdateEverythingS32(FCID("SWID"), std::min(n, WAYPOINT_COUNTER_MAX), P_NORMAL, D_SIGNED32, nullptr,
                                  DB_TIMEOUT_NEVER);
  return s_acName;
}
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
// Nothing is ever selected without the window.
void T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pSelection) {
  if (pSelection != nullptr) pSelection->SelectedExportCount = 0;
}

#define GROUP_MGR_LATER(name)                              \
  void name(U32 /*u32Unused*/) {                           \
    log_me("manager: %s is not offered yet", #name);       \
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);                      \
  }
GROUP_MGR_LATER_ACTIONS(GROUP_MGR_LATER)
#undef GROUP_MGR_LATER
