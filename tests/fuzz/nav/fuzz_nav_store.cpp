// The navigation store fed what other units and the gateway link send it:
// waypoint and route slots in their byte form, peers' waypoints with any slot
// and table, routes naming any ids, and then every pass over the tables (the
// statistics and compaction passes, sorted lists, nearest searches, the
// duplicate and declutter rebuilds). Nothing may be read or written outside
// the tables, whatever the bytes say.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "database/h_database.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "fuzz_nav_support.h"
#include "t_nav_twr_private.h"

namespace {

const ICON kIcon = {nullptr, nullptr, 16, 16, ICON_UNPADDED_BUFFERS, 0, 0};

using Reader = FUZZ_READER;

// One byte gives both the pass and its arguments: which % 6 picks the case and higher bits are
// reused as flags or sort order. For 0x31 (49), 49 % 6 is 1, the order is (49 >> 3) % 7 = 6, and
// bit 0x80 is clear, so the last argument is FALSE.
void Passes(U8 which) {
  static std::vector<ST_POINT_TYPE_INDEX> list(NAV_POINT_LIST_MAX);
  // The list calls below take no capacity, so both buffers are sized for the largest result; this
  // one has room for each waypoint slot of each data space.
  static std::vector<U16> ids(NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS);
  S32 n = 0;
  switch (which % 6) {
    case 0:
      T_NAV_TWR_vStatisticWaypointStore(which & 0x10 ? TRUE : FALSE);
      T_NAV_TWR_vStatisticRouteStore(which & 0x20 ? TRUE : FALSE);
      break;
    case 1:
      T_NAV_vGetSortedPointsList(static_cast<NAV_WPT_SORT_ORDER>((which >> 3) % 7), &n, list.data(), TRUE, TRUE, TRUE,
                                 which & 0x80 ? TRUE : FALSE);
      // Looking up the name of each listed point makes the indices the sort returned be followed
      // back into the tables.
      for (S32 i = 0; i < n; ++i) {
        char ac[24];
        T_NAV_vGetTwrPointName(&list[static_cast<size_t>(i)], ac, sizeof ac, TRUE);
      }
      break;
    case 2:
      T_NAV_vGetSortedWaypoints(static_cast<NAV_WPT_SORT_ORDER>((which >> 3) % 3), &n, ids.data(), TRUE, TRUE);
      break;
    case 3:
      T_NAV_TWR_vScanForDuplicates();
      break;
    case 4:
      H_DATABASE_bUpdateValueS32(FCID("SNCS"), which >> 3, P_NORMAL);
      T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_RIGHT);
      break;
    default:
      // Both shifts stay between 1 and 32768, and the first coordinate reaches at most 25,500,000,
      // so nothing overflows an S32.
      T_NAV_nFindNearbyWaypoint(static_cast<S32>(which) * 100000, 0, 1 << (which & 15), 1 << (which >> 4),
                                static_cast<U16>(which * 7));
      break;
  }
}

}  // namespace

const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT] = {&kIcon};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool bStarted = false;
  if (!bStarted) {
    H_DATABASE_vInit();
    bStarted = true;
  }
  // The tables start afresh for each input, but the database is set up once, so an SNCS value
  // written by Passes carries over to later inputs.
  twr::vResetAll();
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  Reader in{data, size};
  while (in.n > 0) {
    // The low three bits choose the operation, which leaves 0x40 and 0x80 free as flags within a
    // case.
    const U8 op = in.Byte();
    // Shared by the waypoint and route cases, hence the size of the larger record; it is zeroed
    // again for each operation.
    U8 au8[sizeof(ROUTE)] = {};
    switch (op % 8) {
      case 0: {
        const U16 id = in.Word();
        in.Take(au8, sizeof(WAYPOINT));
        T_NAV_vSaveGpWpSlot(id, au8);
        break;
      }
      case 1: {
        const U16 index = in.Word();
        in.Take(au8, sizeof(ROUTE));
        T_NAV_vSaveRouteSlot(index, au8);
        break;
      }
      case 2: {
        const U16 slot = in.Word();
        WAYPOINT w{};
        in.Take(&w, sizeof w);
        T_NAV_TWR_nAddNetworkWaypoint(slot, &w, in.Byte() % 5);
        break;
      }
      case 3: {
        const U16 index = in.Word();
        ROUTE r{};
        in.Take(&r, sizeof r);
        if (op & 0x80) {
          T_NAV_bSaveRoute(index, &r, FALSE);
        } else {
          T_NAV_u16RouteAdd(&r);
        }
        break;
      }
      case 4: {
        WAYPOINT w{};
        in.Take(&w, sizeof w);
        T_NAV_u16WaypointAdd(&w, op & 0x40 ? TRUE : FALSE, op & 0x80 ? TRUE : FALSE);
        break;
      }
      case 5: {
        const U16 id = in.Word();
        // Bit 0x80 is tested first: 0xC5 deletes a waypoint, 0x45 a network waypoint and 0x05 a
        // route.
        if (op & 0x80) {
          T_NAV_bDeleteWaypoint(id, FALSE);
        } else if (op & 0x40) {
          T_NAV_TWR_bDeleteNetworkWaypoint(id, in.Byte() % 5);
        } else {
          T_NAV_bDeleteRoute(id, FALSE);
        }
        break;
      }
      case 6: {
        const U16 id = in.Word();
        T_NAV_u16MoveWaypoint(id);
        T_NAV_u16MoveRoute(id);
        T_NAV_TWR_u16MakeLocal(id);
        break;
      }
      default:
        // Passes run between changes, so they meet the tables in whatever state the preceding
        // operations left.
        Passes(in.Byte());
        break;
    }
  }
  return 0;
}
