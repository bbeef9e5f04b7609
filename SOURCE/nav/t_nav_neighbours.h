// What the cursor, the navigation keys, the marks and the chart card menus ask
// of their neighbours: the navigation dialogs' key handlers, the manager's icon
// chooser and edit dialog, the chart's information and card questions, the
// autopilot's waypoint deletion and the navigation menus' own items.
#pragma once

#include "chart/t_chart_layer.h"
#include "database/h_database.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "nav/t_nav_overlay.h"
#include "nav/u_nav_twr.h"
#include "navinfo/t_nav_conf.h"
#include "navinfo/t_nav_edit.h"
#include "navinfo/t_nav_info.h"
#include "navinfo/t_nav_weather.h"
#include "types.h"
#include "view/u_view.h"

typedef const char *(*NAV_TEXT)[NUMBER_OF_LANGUAGES];

// The navigation dialogs and the manager: TRUE when they used the key (the
// questions', the edit dialogs' and the information page's in navinfo/).
BOOLEAN T_NAV_GROUP_bHandleKeys(MSG_KEY_CHANGE *pMsg);
// The manager: the icon chooser before a mark, the autopilot track's
// information, the waypoint edit dialog (FALSE: not opened), new data.
void T_NAV_GROUP_vSelectWaypointIconForMark(void);
void T_NAV_GROUP_vSelectedWakelineInfo(U32 u32Track, U32 u32Mode);
BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(U16 u16Waypoint);
void T_NAV_GROUP_vHandleNewData(MESSAGE_NEW_DATA *pMsg);
// The chart (its declutter and custom layer set are the chart layers', in
// chart/t_chart_layer.h): whether a folder kind is among the first u32Count
// own-depth-chart folders of a card device (the count T_CHART_vGetDepthloomMask
// gives).
BOOLEAN U_CHART_GENERIC_bIsFolderOnCard(U32 u32Count, U32 u32Device, U32 u32Row);
// The autopilot deletes its copy of the waypoint.
void U_KORVEL_vDeleteWaypoint(const WAYPOINT *pWaypoint);
// The navigation menus: the waypoint and route items that follow the link.
void T_NAV_vRegisterWaypointAndRouteMenuItems(void);
