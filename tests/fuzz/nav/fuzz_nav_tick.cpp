// The navigation tick, the boat simulator and the track recording fed any
// values a GPS, the settings files, another unit or the autopilot could leave
// in the data store: positions anywhere (also beyond the Mercator plane),
// speeds, headings, limits and spacings of any bits (NaN and infinities
// included), a current route of any waypoint ids, any system state and
// interval. Nothing may be read or written outside the tables, no conversion
// may overflow and no walk may run for ever.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "fuzz_nav_support.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "system_state.h"
#include "t_nav_private.h"
#include "t_nav_twr_private.h"

// The alarms and notes are not what this target looks at.
void T_NAV_vUpdateAlarms(BOOLEAN, BOOLEAN, BOOLEAN, BOOLEAN, NAV_ARRIVAL_FUNCTION *) {}
void T_NAV_vUpdateKorvelAlarms(BOOLEAN, BOOLEAN) {}
void T_NAV_vSetNavUINote(const char *(*)[NUMBER_OF_LANGUAGES], char *, BOOLEAN) {}

namespace {

using Reader = FUZZ_READER;

U32 Long(Reader &r) {
  U32 u = 0;
  r.Take(&u, sizeof u);
  return u;
}
float Real(Reader &r) {
  float f = 0;
  r.Take(&f, sizeof f);
  return f;
}

void Setup() {
  static const std::filesystem::path s_dir = FUZZ_MakeDataDir("tick");
  (void)s_dir;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  twr::vResetAll();
  navtask::vResetState();
}

void PutS32(const char *id, S32 s) { H_DATABASE_bUpdateValueS32(FCID(id[0], id[1], id[2], id[3]), s, P_NORMAL); }
void PutU32(const char *id, U32 u) { H_DATABASE_bUpdateValueU32(FCID(id[0], id[1], id[2], id[3]), u, P_NORMAL); }
void PutFloat(const char *id, float f) { H_DATABASE_bUpdateValueFloat(FCID(id[0], id[1], id[2], id[3]), f, P_NORMAL); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Setup();
  Reader r{data, size};
  static const U32 kStates[] = {STATE_NORMAL_RUN, STATE_SIMULATION, STATE_POINT_OF_SALE, STATE_PLAYBACK};
  PutU32("CCST", kStates[r.Byte() % 4]);
  PutU32("CPSP", r.Byte() % 16);
  const U8 flags = r.Byte();
  if (flags & 1) {
    PutS32("SNLT", static_cast<S32>(Long(r)));
    PutS32("SNLN", static_cast<S32>(Long(r)));
  }
  if (flags & 2) PutU32("SDTM", r.Byte());
  T_NAV_vInitSimulation();

  // Waypoints anywhere, and a current route of any ids towards any point.
  for (U32 k = r.Byte() % 8; k > 0; --k) {
    WAYPOINT &w = twr::s_Waypoint[0][r.Word() % NAV_WAYPOINT_SLOTS];
    w.u8Status = r.Byte() % 4;
    w.pt.x = static_cast<S32>(Long(r));
    w.pt.y = static_cast<S32>(Long(r));
  }
  twr::s_nMaxUsedWaypointIndex[0] = NAV_WAYPOINT_SLOTS;
  ROUTE &route = navtask::s_CurrentRoute;
  route.nCount = r.Byte() % (NAV_ROUTE_POINTS + 1);
  for (U32 i = 0; i < route.nCount; ++i) route.anWaypoint[i] = r.Word();
  PutU32("INIP", r.Byte() % 64);
  PutU32("IDWP", r.Word());
  PutU32("IOWP", r.Word());
  const char *const reals[] = {"ITRK", "ISOG", "IHDG", "SNAO", "SNAA", "SIOC", "SIAA", "CNDA", "SNTD", "IDEP", "IHDC"};
  for (const char *id : reals) {
    if (r.Byte() & 1) PutFloat(id, Real(r));
  }
  const char *const words[] = {"SNCM", "CCNC", "IPNO", "IPMD", "ICAC", "IPFI", "SAIS", "IDLT", "IDLN", "ICLT", "ICLN"};
  for (const char *id : words) {
    if (r.Byte() & 1) PutU32(id, Long(r));
  }
  PutS32("SNTI", static_cast<S32>(Long(r)));
  navtask::s_ptOWT = {static_cast<S32>(Long(r)), static_cast<S32>(Long(r))};
  navtask::s_u32TimeOWT = Long(r);
  navtask::s_u16MOBWaypoint = (r.Byte() & 1) ? r.Word() : NAV_NO_ITEM;

  // Ticks a second apart (or any step), the position moved by the input.
  U32 now = Long(r);
  for (U32 k = 1 + r.Byte() % 6; k > 0; --k) {
    if (r.Byte() & 1) {
      PutS32("ILAT", static_cast<S32>(Long(r)));
      PutS32("ILON", static_cast<S32>(Long(r)));
    }
    now += (r.Byte() & 1) ? 1000 : Long(r);
    navtask::vTick(now);
  }
  return 0;
}
