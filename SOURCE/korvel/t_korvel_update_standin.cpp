// The autopilot's software versions while the autopilot link is not built: no
// autopilot part is known, so there is nothing to update or query.
#include "korvel/t_korvel.h"

U16 T_KORVEL_u16GetVersion(void) { return 0; }
U16 T_KORVEL_u16GetRemoteSwVersion(void) { return 0; }
BOOLEAN U_KORVEL_bRequestSwUpdate(U32 /*u32ModelCode*/, U16 /*u16Port*/) { return FALSE; }
void U_KORVEL_vQuerySoftwareVersions(BOOLEAN /*bController*/, BOOLEAN /*bRemote*/) {}
