// The navigation data service while it is not built: no display unit on the
// network is told of the own waypoints, none is followed, the service's
// message map is empty (a request is answered as not handled) and the units
// that follow this one are only dropped from the destination table.
#include "LSVC/l_utils.h"
#include "nav/t_nav_network.h"
#include "network/u_gmsg.h"
#include "t_nav_private.h"

void T_NAV_NETWORK_vAddWaypoint(U16 /*u16FirstSlot*/, U16 /*u16Count*/, const WAYPOINT* /*pWaypoint*/) {}
void T_NAV_NETWORK_vEditWaypoint(U16 /*u16FirstSlot*/, U16 /*u16Count*/, const WAYPOINT* /*pWaypoint*/,
                                 int /*nSpace*/) {}
void T_NAV_NETWORK_vDeleteWaypoint(U16 /*u16FirstSlot*/, U16 /*u16Count*/, int /*nSpace*/) {}
void T_NAV_NETWORK_vMultiWaypointTransfer(void) {}

BOOLEAN T_NAV_NETWORK_bInit(NAV_WAYPOINT_CALLBACK* /*pfnCallback*/) { return TRUE; }
int T_NAV_NETWORK_nGetPeer(U32 /*u32IpAddress*/) { return -1; }

namespace navtask {

const GMSG_MAP_INFO s_NAV_MsgMapInfo[] = {{0, nullptr, nullptr, nullptr, nullptr}};
void vWaypointCallback(U32 /*u32IpAddress*/, U16 /*u16Index*/, U16 /*u16Count*/, WAYPOINT* /*pWaypointData*/,
                       NAV_NETWORK_OP /*eNetworkOp*/) {}

}  // namespace navtask

BOOLEAN T_NAV_vUnregisterForAllNetworkData(void) {
  if (navtask::s_pNetworkDestinations != nullptr) {
    U_NETWORKDEST_pvFree(navtask::s_pNetworkDestinations);
    navtask::s_pNetworkDestinations = U_NETWORKDEST_pvNew();
  }
  return TRUE;
}

BOOLEAN T_NAV_bRegisterForNetworkData(U32 u32Ip, U32 u32Port) {
  log_me("navigation data of %08X:%u not asked for (no navigation data service yet)", static_cast<unsigned>(u32Ip),
         static_cast<unsigned>(u32Port));
  return FALSE;
}

BOOLEAN T_NAV_bUnregisterForNetworkData(U32 u32Ip, U32 u32Port) {
  log_me("navigation data of %08X:%u not stopped (no navigation data service yet)", static_cast<unsigned>(u32Ip),
         static_cast<unsigned>(u32Port));
  return FALSE;
}
