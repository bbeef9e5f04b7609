// The benchmarks' navigation store: fresh tables in a running unit's state,
// with the root group built.
#pragma once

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
