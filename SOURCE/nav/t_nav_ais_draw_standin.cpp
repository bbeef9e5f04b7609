// AIS targets are not drawn yet: the overlay walks the pool, each target draws nothing.
#include "nav/t_nav_overlay.h"

void T_NAV_vRenderAIS(struct tag_ais_DeviceInfo* /*pAisInfo*/, NAV_VIEW_INFO* /*pNVI*/, BOOLEAN /*bRadar*/) {}
