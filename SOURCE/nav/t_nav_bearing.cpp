// The bearing to the navigation target, for the sonar views that point their
// boat at it.
#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "database/h_database.h"
#include "fcid.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "t_nav_private.h"

float T_NAV_vGetTargetBearing(U32 u32NavigationTarget) {
  S32 lat = 0, lon = 0;
  BOOLEAN latValid = FALSE, lonValid = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &latValid, nullptr) || !latValid ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &lon, &lonValid, nullptr) || !lonValid)
    return 0.0f;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (navtask::s_CurrentRoute.nCount == 0 || u32NavigationTarget >= NAV_ROUTE_POINTS) return 0.0f;
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(navtask::s_CurrentRoute.anWaypoint[u32NavigationTarget]);
  if (pWaypoint == nullptr) return 0.0f;
  const POINT boat{lon, lat};
  DOUBLE angle = 0.0;
  nv_RouteAngle(&boat, &pWaypoint->pt, &angle);
  return static_cast<float>(angle);
}
