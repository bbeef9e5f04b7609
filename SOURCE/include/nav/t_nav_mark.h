// The navigation calls of the screen capture, the sonar recorder and the
// recorded-ping playback: marking waypoints, a waypoint's slot, and which
// views show the chart.
#pragma once

#include "layer_id.h"
#include "nav/t_nav.h"
#include "types.h"

// Marks a waypoint at the boat's position (the MARK key's own function).
void T_NAV_vHandleMark(void);
// Marks a waypoint with that name and icon at the cursor or the boat; gives the
// mark's Mercator position and whether one was had (either pointer may be NULL).
void T_NAV_vHandleNamedMarkWithIcon(const char *sName, U32 u32Icon, POINT *pPosition, BOOLEAN *pbValid);
// The waypoint's slot, or NULL when there is none.
WAYPOINT *T_NAV_pGetWaypoint(U32 nWaypoint);
// -3 means the current view.
BOOLEAN T_NAV_bIsMyChartView(LAYER_ID eView);
BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID eView);
