// The gateway link's "Delete All Shared Data" while the link's navigation side
// is not built: nothing is shared with a linked unit, so nothing is deleted;
// the request is logged.
#include "LSVC/l_utils.h"

void T_GATEWAY_NAV_vDeleteSharedNavData(void) { log_me("gateway: delete all shared data (no linked unit, nothing deleted)"); }
