// One navigation tick along a route of 50 points (the target at point 1, so
// the distance to the final point sums 49 legs) beside its arithmetic alone:
// the same rhumb-line bearings and distances computed directly (the goal: the
// tick within 3 times it, the rest being its data-store reads and writes).
#include <benchmark/benchmark.h>

#include "CHARTLIB/nv_math.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "nav/t_nav_twr.h"
#include "system_state.h"
#include "t_nav_private.h"
#include "t_nav_twr_private.h"

namespace {

constexpr U32 kPoints = NAV_ROUTE_POINTS;
const POINT kBoat{1282080, 6094667};

POINT Point(U32 i) { return {kBoat.x + 1000 * static_cast<S32>(i), kBoat.y + 700 * static_cast<S32>(i % 7)}; }

void SetUpRoute() {
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  twr::vResetAll();
  navtask::vResetState();
  ROUTE &r = navtask::s_CurrentRoute;
  for (U32 i = 0; i < kPoints; ++i) {
    WAYPOINT &w = twr::s_Waypoint[0][i];
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.u32DateTime = 1;
    w.pt = Point(i);
    r.anWaypoint[r.nCount++] = static_cast<U16>(i);
  }
  twr::s_nMaxUsedWaypointIndex[0] = kPoints;
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
  for (const char *id : {"INIP", "IDWP"}) H_DATABASE_bUpdateValueU32(FCID(id[0], id[1], id[2], id[3]), 1, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("IOWP"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("IDTM"), 1700000000, P_NORMAL);
  for (const char *id : {"SNCM", "CCNC"})
    H_DATABASE_bUpdateValueBoolean(FCID(id[0], id[1], id[2], id[3]), FALSE, P_NORMAL);
  const struct {
    const char *id;
    float f;
  } reals[] = {{"ITRK", 45.0f}, {"ISOG", 2.0f}, {"IHDG", 30.0f}, {"SNAO", 100.0f}, {"SNAA", 50.0f}};
  for (const auto &v : reals) H_DATABASE_bUpdateValueFloat(FCID(v.id[0], v.id[1], v.id[2], v.id[3]), v.f, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), kBoat.y, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILON"), kBoat.x, P_NORMAL);
}

void TickAlongARouteOf50Points(benchmark::State &state) {
  SetUpRoute();
  U32 now = 1000;
  for (auto _ : state) {
    now += 1000;
    navtask::vTick(now);
    benchmark::ClobberMemory();
  }
}

// The rhumb lines the tick computes: to the target, the legs to the end, the
// course made good, the along-track and off-course tests.
void RhumbLinesAlone(benchmark::State &state) {
  U_CONVERT_vInitialiseConversionUtility();
  for (auto _ : state) {
    double sum = navtask::dDistance(kBoat, Point(1)) + navtask::dBearing(kBoat, Point(1));
    for (U32 i = 1; i + 1 < kPoints; ++i) sum += navtask::dDistance(Point(i), Point(i + 1));
    sum += navtask::dBearing(Point(0), kBoat) + navtask::dDistance(Point(0), kBoat) +
           navtask::dBearing(Point(0), Point(1));
    sum += navtask::dBearing(kBoat, Point(0)) + navtask::dDistance(kBoat, Point(0));
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(TickAlongARouteOf50Points);
BENCHMARK(RhumbLinesAlone);
BENCHMARK_MAIN();
