// What the chart task asks of the navigation task: the chart menus it
// registers again when the cards or the chart source change, the contour
// choice that a lake-chart card change drops, and which chart pane carries
// the cursor (T_NAV_bIsMyChartPlusChartLeftView, the overlay's).
#pragma once

#include "layer_id.h"
#include "view/u_view.h"
#include "nav/t_nav_overlay.h"

// Registers the "Chart Detail Level" item (and its custom layer menu) again.
void T_NAV_vRegisterChartDetailMenuItem(void);
// Registers or removes the "Lake List" action for the open lake-chart data set.
void T_NAV_vRegisterLakeList(void);
// Before a lake-chart card is (re)opened: drops the contour chosen for contour
// following.
void T_NAV_KORVEL_vOnShoalmapCardOpen(void);
