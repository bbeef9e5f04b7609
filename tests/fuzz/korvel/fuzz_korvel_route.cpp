// Any route record the autopilot may announce as travelled: header fields
// from the input (flags included, so temporary, unified and repeated routes
// all occur), then any number of point records (more than a route holds
// included) with any names, statuses and coordinates, handed to the follow
// handler. Built with KORVEL_FUZZ_UPDATE, a three-point route is travelled
// first and the record goes to the update handler instead. The unit's
// navigation, waypoints and routes are cleared after each input.
#include <cstdint>
#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel_msgs.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "fuzz_korvel_support.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FUZZ_bKorvelStart();
  GMSG_HEADER hdr{};
  GMSG_vMakeSocketAddress(&hdr.SrcAddress, 0x0200000A, 40000);
  GMSG_INFO info{};
  info.pMsgHeader = &hdr;
#ifdef KORVEL_FUZZ_UPDATE
  GMSG_KRVL_U_WAYPOINT start[3] = {};
  for (int i = 0; i < 3; ++i) {
    start[i].u8status = 1;
    start[i].s32coordX = -558000000 + i * 12000;
    start[i].s32coordY = 270000000;
  }
  GMSG_KRVL_U_ROUTE travelled{};
  travelled.daWaypts = DATATYPE_DYNAMIC_ARRAY{3, start};
  info.pStructMsg = &travelled;
  T_KORVEL_bGmsgFollowRoute(M_KORVEL, &info, nullptr, nullptr);
  korvel_detail::s_link.s_bRouteActive = size > 0 && (data[0] & 1) != 0 ? TRUE : FALSE;
  if (size > 0 && (data[0] & 2) != 0) korvel_detail::s_link.s_u16ActiveRouteNdx = NAV_NO_ITEM;
#else
  korvel_detail::s_link.s_bRouteActive = size > 0 && (data[0] & 1) != 0 ? TRUE : FALSE;
#endif
  GMSG_KRVL_U_ROUTE r{};
  const size_t nHeader = offsetof(GMSG_KRVL_U_ROUTE, daWaypts);
  const size_t at = size < nHeader ? size : nHeader;
  std::memcpy(&r, data, at);
  std::vector<GMSG_KRVL_U_WAYPOINT> points((size - at) / sizeof(GMSG_KRVL_U_WAYPOINT));
  if (!points.empty()) std::memcpy(points.data(), data + at, points.size() * sizeof(GMSG_KRVL_U_WAYPOINT));
  r.daWaypts = DATATYPE_DYNAMIC_ARRAY{static_cast<S32>(points.size()), points.empty() ? nullptr : points.data()};
  info.pStructMsg = &r;
#ifdef KORVEL_FUZZ_UPDATE
  T_KORVEL_bGmsgUpdateRoute(M_KORVEL, &info, nullptr, nullptr);
#else
  T_KORVEL_bGmsgFollowRoute(M_KORVEL, &info, nullptr, nullptr);
#endif
  T_NAV_vCancelNavigation();
  for (MBOX box : {M_NAV, M_KORVEL, M_ALARM}) {
    while (RTXCMSG *p = L_MBOX_Receive(box)) H_MEMORY_vDumpMail(p);
  }
  S32 nPos = -1;
  WAYPOINT *w = nullptr;
  while (T_NAV_bScanWaypoints(&nPos, &w, FALSE)) {
    if (w->u8Status != 0) T_NAV_bDeleteWaypoint(static_cast<U16>(nPos), TRUE);
  }
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) T_NAV_bDeleteRoute(i, TRUE);
  return 0;
}
