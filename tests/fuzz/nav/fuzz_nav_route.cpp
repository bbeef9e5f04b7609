// The current route driven by what the autopilot link and the linked unit
// may hand over (reloads with any array and count, updated routes of any
// count and target, the next point, the go-to target, the remaining route, a
// saved route's points) between arrivals, skips, reversals and travels of
// saved routes holding any ids, with 'INIP' at any value. Nothing may be read
// or written outside the route, the leg list or the tables, and the route
// never holds more than its 50 points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "fuzz_nav_support.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "t_nav_route_private.h"
#include "t_nav_twr_private.h"

namespace {

using Reader = FUZZ_READER;

// A fresh store and navigation state in the simulation state, with the
// navigation settings' defaults.
void Setup() {
  static const std::filesystem::path s_dir = FUZZ_MakeDataDir("route");
  (void)s_dir;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  T_NAV_vSetDefaultSettings(FALSE);
  twr::vResetAll();
  navtask::vResetState();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_SIMULATION, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
}

void PutU32(const char *id, U32 u) { H_DATABASE_bUpdateValueU32(FCID(id[0], id[1], id[2], id[3]), u, P_NORMAL); }

// A route as another device could describe it: any count, any ids (mostly
// of the first waypoint slots, so that some exist).
void FillRoute(Reader &r, ROUTE *pRoute) {
  *pRoute = ROUTE{};
  const U8 b = r.Byte();
  pRoute->nCount = (b & 0x80) ? r.Long() : b % (NAV_ROUTE_POINTS + 1);
  for (U32 i = 0; i < NAV_ROUTE_POINTS; ++i) pRoute->anWaypoint[i] = (r.Byte() & 1) ? r.Word() : r.Byte() % 16;
  pRoute->u32DateTime = r.Long();
}

void Check(void) {
  const ROUTE &route = navtask::s_CurrentRoute;
  if (route.nCount > NAV_ROUTE_POINTS) std::abort();
  if (navtask::s_nRoutePointUsed < 0 || navtask::s_nRoutePointUsed > navtask::NAV_ROUTE_LEG_POINTS) std::abort();
  if (navtask::s_nRoutePointTarget < 0 || navtask::s_nRoutePointTarget > navtask::NAV_ROUTE_LEG_POINTS) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Setup();
  Reader r{data, size};
  // Waypoints in the first slots, some at the boat; saved routes of any ids.
  for (U32 slot = 0; slot < 16; ++slot) {
    WAYPOINT &w = twr::s_Waypoint[0][slot];
    w.u8Status = r.Byte() % 4;
    w.pt = POINT{static_cast<S32>(100000 + 300 * slot), static_cast<S32>(100000 + (r.Byte() & 0x3F))};
  }
  twr::s_nMaxUsedWaypointIndex[0] = 16;
  for (U32 k = r.Byte() % 4; k > 0; --k) FillRoute(r, &twr::s_Route[r.Byte() % NAV_ROUTE_SLOTS]);
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 100000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 100000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  PutU32("INIP", 0);

  for (U32 step = 0; step < 24 && r.n > 0; ++step) {
    ROUTE given{};
    switch (r.Byte() % 15) {
      case 0: {
        const U32 n = r.Byte() % 64;
        auto *pIds = static_cast<U16 *>(H_MEMORY_pvMalloc((n + 1) * sizeof(U16)));
        for (U32 i = 0; i <= n; ++i) pIds[i] = r.Byte() % 20;
        T_NAV_bReLoadCurrentRoute(pIds, r.Word(), n);
        break;
      }
      case 1:
        FillRoute(r, &given);
        T_NAV_bUpdateCurrentRoute(&given, r.Word(), r.Byte() & 1);
        break;
      case 2:
        T_NAV_vUnifiedNextRouteWaypoint(r.Word() % 64);
        break;
      case 3: {
        WAYPOINT w{};
        w.pt = POINT{static_cast<S32>(r.Long()), static_cast<S32>(r.Long())};
        T_NAV_bUpdateCurrentGoToWayPt(&w, r.Word());
        break;
      }
      case 4:
        FillRoute(r, &given);
        T_NAV_vUpdateCurrentRoute(&given);
        break;
      case 5:
        T_NAV_vSendRemainingCurrentRoute();
        break;
      case 6:
        T_NAV_bReverseCurrentRoute();
        break;
      case 7:
        T_NAV_vOnArrival(nullptr);
        break;
      case 8:
        T_NAV_vSkipCurrentRouteWaypoint();
        break;
      case 9:
        T_NAV_vTravelSavedRoute(r.Byte() % 64, r.Byte(), r.Byte() & 1);
        break;
      case 10:
        T_NAV_vReverseRoute();
        break;
      case 11: {
        FillRoute(r, &given);
        POINT start{static_cast<S32>(r.Long()), static_cast<S32>(r.Long())};
        T_NAV_vTravelRoute(&given, (r.Byte() & 1) ? NAV_NO_ITEM : r.Byte() % 64, r.Word(), r.Byte() & 1, &start);
        break;
      }
      case 12:
        PutU32("INIP", r.Byte() % 64);
        break;
      case 13:
        T_NAV_vEndNavigationNow();
        break;
      default:
        T_NAV_bWaypointToCurrentRoute(r.Word() % 32);
        break;
    }
    Check();
  }
  T_NAV_vEndNavigationNow();
  return 0;
}
