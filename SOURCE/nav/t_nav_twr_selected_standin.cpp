// The navigation manager's items over its chart preview while the manager
// is not built: there is no list to draw.
#include "nav/t_nav_overlay.h"

void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO* /*pNVI*/, U16* /*pTwrItemsToShow*/) {}
