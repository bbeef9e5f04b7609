// The group tree as damaged flash or a linked unit may leave it: group
// headers and bodies with any links, next bodies and parents, routes and
// track counts of any value, then the start-up's search for the root and its
// collection, the membership and visibility walks, links added and removed,
// groups deleted, a record received over the PC link and a shared block
// received from a linked unit. Nothing may be read or written outside the
// tables and no walk may run for ever, whatever the bytes say.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LSVC/l_path.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fuzz_nav_support.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group_data.h"
#include "system_state.h"
#include "t_nav_twr_private.h"

namespace {

using Reader = FUZZ_READER;

// Files go to a data directory of this process; only the writes that the
// point-of-sale state allows (the overridden ones) are made.
void Setup() {
  static const std::filesystem::path s_dir = FUZZ_MakeDataDir("groups");
  (void)s_dir;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_POINT_OF_SALE, 2, D_UNSIGNED32, nullptr, 0xFFFFFFFFu);
  H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1700000000, 2, D_UNSIGNED32, nullptr, 0xFFFFFFFFu);
}

void FillTables(Reader &r) {
  // A sound root first, most of the time, so that the damage lies below it.
  if (r.Byte() & 1) T_NAV_GROUP_DATA_bBuildRootGroup();
  for (U32 k = r.Byte() % 64; k > 0 && r.n >= 30; --k) {
    const U16 slot = r.Word() % NAV_WAYPOINT_SLOTS;
    r.Take(&twr::s_Waypoint[0][slot], sizeof(WAYPOINT));
  }
  for (U32 k = r.Byte() % 8; k > 0 && r.n >= 1 + sizeof(ROUTE); --k) {
    r.Take(&twr::s_Route[r.Byte() % NAV_ROUTE_SLOTS], sizeof(ROUTE));
  }
  for (U32 k = r.Byte() % 4; k > 0; --k) {
    const U8 i = r.Byte() % NAV_TRACK_SLOTS;
    twr::s_TrackHeader[i].u16Count = r.Word();
    twr::s_Wakeline[i].tHeader.nCount = r.Word();
  }
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  T_NAV_TWR_vHashWaypoints();
}

void Walks(Reader &r) {
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  for (U32 k = r.Byte() % 8; k > 0 && r.n >= 4; --k) {
    const U16 a = r.Word(), b = r.Word();
    switch (a % 7) {
      case 0:
        T_NAV_GROUP_DATA_bIsInAnyGroup(b);
        T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(b);
        break;
      case 1:
        T_NAV_GROUP_DATA_bAddLink(a & 1 ? root : static_cast<U16>(0xC000 | (a % 3000)), b);
        break;
      case 2:
        T_NAV_GROUP_DATA_bRemoveLink(a & 1 ? root : static_cast<U16>(0xC000 | (a % 3000)), b);
        break;
      case 3:
        T_NAV_GROUP_DATA_bDeleteGroup(static_cast<U16>(0xC000 | (b % 3000)));
        break;
      case 4: {
        U16 ids[16];
        for (U16 &id : ids) id = r.Word();
        T_NAV_GROUP_DATA_bAddLinks(a & 1 ? root : static_cast<U16>(0xC000 | (a % 3000)), ids, 1 + b % 16);
        break;
      }
      case 5:
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);
        break;
      default:
        T_NAV_GROUP_DATA_bChangeu7UnitID(static_cast<U16>((1 + b % 31) * 64));
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Setup();
  twr::vResetAll();
  Reader r{data, size};
  FillTables(r);
  T_NAV_GROUP_DATA_vInitGroups();
  Walks(r);
  // A record of the PC link: the next bytes, header and body.
  std::vector<U8> record(r.p, r.p + std::min<size_t>(r.n, sizeof(TRACK) + 8));
  if (record.size() >= 8 && record[0] != 1) T_NAV_vConvertAndSaveItem(record.data(), static_cast<U32>(record.size()));
  // A shared block of a linked unit, from the same bytes.
  const U32 nWaypoints = static_cast<U32>(r.n / sizeof(WAYPOINT));
  std::vector<WAYPOINT> waypoints(nWaypoints);
  if (nWaypoints > 0) std::memcpy(waypoints.data(), r.p, nWaypoints * sizeof(WAYPOINT));
  T_NAV_vStoreAllSyncedGroupNavDataReceived(waypoints.data(), nWaypoints, nullptr, 0);
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
  return 0;
}
