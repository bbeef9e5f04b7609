// The part of the navigation task that is not built yet: the route menu of
// the Quickpane. It answers as an idle one would.
#include "nav/t_nav.h"
#include "nav/t_nav_data.h"
#include "t_nav_private.h"

void T_NAV_vDeleteRouteMenuInQuickpaneMenu(const ROUTE * /*pRoute*/) {}

