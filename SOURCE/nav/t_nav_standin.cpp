// The parts of the navigation task that are not built yet: the snapshot
// menus. Each answers as an idle one would.
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "menu/u_menu.h"
#include "sema_id.h"
#include "texts/text_tables.h"
#include "nav/t_nav.h"
#include "nav/t_nav_data.h"
#include "runtime/h_memory.h"
#include "t_nav_private.h"

// No snapshot view yet.
void T_NAV_vViewSnapshot(void) {}
void T_NAV_vUnRegisterSnapshotPreviewLayer(void) {}
void T_NAV_vDeleteRouteMenuInQuickpaneMenu(const ROUTE * /*pRoute*/) {}

