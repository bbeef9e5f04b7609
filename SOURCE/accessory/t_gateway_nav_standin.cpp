// The gateway link's navigation side while it is not built: no linked unit
// holds anything, so it always has room.
#include "accessory/t_gateway_nav.h"

S16 T_GATEWAY_NAV_s16GetMeshlaneEmptyWaypoints(void) { return 2950; }
S16 T_GATEWAY_NAV_s16GetMeshlaneEmptyRoutes(void) { return 50; }
S16 T_GATEWAY_NAV_s16AvailableLocalRoutes(void) { return 50; }
BOOLEAN T_GATEWAY_NAV_bGatewayFound(void) { return FALSE; }
BOOLEAN T_GATEWAY_NAV_bIsParticipating(void) { return FALSE; }
BOOLEAN T_GATEWAY_NAV_bIsSyncInProgress(void) { return FALSE; }
void T_GATEWAY_NAV_vStartBulkDeleteAll(void) {}
BOOLEAN T_GATEWAY_bLocalSupportGroupNavData(void) { return FALSE; }
