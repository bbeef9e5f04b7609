// The benchmarks' navigation store: fresh tables in a running unit's state,
// with the root group built.
#pragma once

#include <cstdio>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group_data.h"
#include "system_state.h"

inline void BENCH_vFreshNavStore() {
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, 2, D_UNSIGNED32, nullptr, 0xFFFFFFFFu);
  T_NAV_NVRAM_vInit();
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_GROUP_DATA_vInitGroups();
}

// Waypoints in groups of u32PerGroup under the root, named by the format
// with their number; every fourth group hidden when asked.
inline void BENCH_vGroupedWaypoints(U32 u32Waypoints, U32 u32PerGroup, const char *pcNameFormat, bool bHideEveryFourth) {
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  U16 group = NAV_NO_ITEM;
  for (U32 i = 0; i < u32Waypoints; ++i) {
    if (i % u32PerGroup == 0) {
      GROUP_HEADER h{};
      h.u8Status = GROUP_STATUS_HEADER;
      h.bHide = bHideEveryFourth && (i / u32PerGroup) % 4 == 3 ? 1 : 0;
      h.u32DateTime = 500;
      h.u16ParentIndex = NAV_NO_ITEM;
      h.u16FirstBodyIndex = NAV_NO_ITEM;
      std::snprintf(h.sName, sizeof h.sName, "G%u", i / u32PerGroup);
      group = T_NAV_GROUP_DATA_nNewGroup(&h);
      T_NAV_GROUP_DATA_bAddLink(root, group);
    }
    WAYPOINT w{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.u32DateTime = 1000 + i;
    w.pt = POINT{static_cast<S32>(i) * 100, 6000000};
    std::snprintf(w.sName, sizeof w.sName, pcNameFormat, i);
    const U16 id = T_NAV_nAddWaypoint(&w, FALSE);
    if (id != NAV_NO_ITEM) T_NAV_GROUP_DATA_bAddLink(group, id);
  }
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
}
