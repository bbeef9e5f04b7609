// The parts of the manager not built yet: their menu entries refuse.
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

#define GROUP_MGR_LATER(name)                              \
  void name(U32 /*u32Unused*/) {                           \
    log_me("manager: %s is not offered yet", #name);       \
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);                      \
  }
GROUP_MGR_LATER_ACTIONS(GROUP_MGR_LATER)
#undef GROUP_MGR_LATER
