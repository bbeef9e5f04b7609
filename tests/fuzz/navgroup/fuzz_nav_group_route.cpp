// Route records as damaged flash or another unit may leave them (counts up to
// 2^30, any hide and share bits, any point ids) through the manager's route
// actions: the information page opened, drawn and scrolled, points moved in
// the shown route, the route copied to its share state and travelled. The
// damaged record sits in the table's last slot and the copy's source on the
// heap at its exact size, so a read past its 50 points leaves the object.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "fuzz_nav_group_keys.h"
#include "fuzz_nav_group_support.h"
#include "fuzz_nav_support.h"
#include "keyboard/u_keyboard.h"
#include "key_message.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "system_state.h"
#include "t_nav_group_priv.h"
#include "t_nav_store_cmds_private.h"
#include "t_nav_twr_private.h"

namespace {

// A record of any bits: the count field takes whatever 30 bits come.
void FillRoute(FUZZ_READER &r, ROUTE *pRoute) {
  *pRoute = ROUTE{};
  const U8 b = r.Byte();
  const U32 count = r.Long();
  pRoute->nCount = (b & 0x80) ? count : count % (NAV_ROUTE_POINTS + 1);
  pRoute->bHide = (b >> 5) & 1;
  pRoute->bRtNotShared = (b >> 6) & 1;
  pRoute->u32DateTime = r.Long() | 1;
  r.Take(pRoute->sName, sizeof pRoute->sName);
  // Mostly ids of the first waypoint slots, so that some legs have both ends.
  for (U16 &id : pRoute->anWaypoint) id = (r.Byte() & 1) ? r.Word() : static_cast<U16>(r.Byte() % 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FUZZ_vStoreSetup("route-actions");
  FUZZ_vFreshManager();
  *T_NAV_pGetCurrentRoute() = ROUTE{};
  FUZZ_READER r{data, size};
  // Waypoints in the first slots, of any kind and place.
  for (U16 slot = 0; slot < 24; ++slot) {
    WAYPOINT &w = twr::s_Waypoint[0][slot];
    w.u8Status = r.Byte() % 4;
    w.u32DateTime = 1000 + slot;
    w.bWpNotShared = r.Byte() & 1;
    w.pt = POINT{static_cast<S32>(r.Word()) * 300, static_cast<S32>(r.Word()) * 300};
    w.sName[0] = static_cast<char>('A' + slot);
  }
  const U16 last = NAV_ROUTE_SLOTS - 1;
  FillRoute(r, &twr::s_Route[last]);
  if (r.Byte() & 1) FillRoute(r, &twr::s_Route[r.Byte() % last]);
  T_NAV_GROUP_DATA_vInitGroups();
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  const U16 route = U_NAV_TWR_u16RouteId(last);
  T_NAV_GROUP_DATA_bAddLink(root, route);
  T_NAV_GROUP_vSetup();
  BITMAP screen = FUZZ_tScreen();

  // The information page: opened on the route's row, drawn while scrolled.
  T_NAV_GROUP_bEnterDirectory(root, route);
  T_NAV_GROUP_vRouteInfo(0);
  for (U32 k = r.Byte() % 64; k > 0; --k) {
    FUZZ_vCursorKey(r.Byte() & 1 ? CURSOR_NORTH : CURSOR_SOUTH);
    if (s_pPopupWindow != nullptr && s_pPopupWindow->pDrawFunc != nullptr)
      s_pPopupWindow->pDrawFunc(s_pPopupWindow, &screen);
  }
  T_NAV_GROUP_vResetState();

  // Points moved inside the shown route, at any list position.
  T_NAV_GROUP_bEnterRoute(route, NAV_NO_ITEM);
  T_NAV_GROUP_vRouteEditReorder(0);
  for (U32 k = r.Byte() % 16; k > 0; --k) {
    const U8 b = r.Byte();
    T_NAV_GROUP_vRouteEditChangeWaypointOrder(static_cast<S8>(b >> 1), b & 1);
  }
  T_NAV_GROUP_vSwitchToBrowseMode();

  // The copy in the share state the record asks for, read from a heap record.
  auto copy = std::make_unique<ROUTE>();
  FillRoute(r, copy.get());
  T_NAV_GROUP_u16CopyRouteContent(copy.get());

  // Travelled forward or in reverse from the route's row.
  T_NAV_GROUP_bEnterDirectory(root, route);
  (r.Byte() & 1) ? T_NAV_GROUP_vTravelRouteReverse(0) : T_NAV_GROUP_vTravelRouteForward(0);
  if (T_NAV_pGetCurrentRoute()->nCount > NAV_ROUTE_POINTS) std::abort();
  T_NAV_GROUP_vResetState();
  return 0;
}
