// The linked unit's room for shared navigation data, as the gateway link
// reports it.
#pragma once

#include "types.h"

// Free waypoints (2,950 minus those held) and routes (50 minus those held) on
// the linked unit, never below 0.
S16 T_GATEWAY_NAV_s16GetMeshlaneEmptyWaypoints(void);
S16 T_GATEWAY_NAV_s16GetMeshlaneEmptyRoutes(void);
// Routes and waypoints this unit may still share.
S16 T_GATEWAY_NAV_s16AvailableLocalRoutes(void);
S16 T_GATEWAY_NAV_s16AvailableLocalWaypoints(void);
// Routes stored on the link.
S16 T_GATEWAY_NAV_s16GetMeshlaneRoutesUsed(void);
// TRUE while the other unit is connected to the link.
BOOLEAN T_GATEWAY_NAV_bGetRemoteOnLine(void);
// Real-time synchronisation is never offered: always FALSE.
BOOLEAN T_GATEWAY_NAV_bIsRealTimeSyncEnabled(void);
// Shows a message of the link on the alarm layer, replacing the one up.
void T_GATEWAY_NAV_vSetGatewayFeedbackMsg(const char *pcText);
// TRUE while the gateway accessory is found on the accessory bus.
BOOLEAN T_GATEWAY_NAV_bGatewayFound(void);
// TRUE when this unit takes part in the link's shared navigation data.
BOOLEAN T_GATEWAY_NAV_bIsParticipating(void);
// TRUE while a local or a remote synchronisation of the two units' data runs.
BOOLEAN T_GATEWAY_NAV_bIsSyncInProgress(void);
// When this unit takes part in the link: shows the synchronisation view and
// deletes all data on the linked unit.
void T_GATEWAY_NAV_vStartBulkDeleteAll(void);
// Takes ownership of per-slot change lists (one byte a slot: 0 none, 1 now
// shared, 2 now locked) of routes and of waypoints, both or one of them, and
// synchronises the linked unit with them when this unit takes part; the
// lists are given back to the allocator when it does not.
void T_GATEWAY_NAV_vStartBulkShare(U16 u16MaxinListRt, BOOLEAN *pShareChangesRt, U16 u16MaxinListWpt,
                                   BOOLEAN *pShareChangesWpt);
// After an import: per-slot lists of this unit's waypoints and routes (1 = to
// send); the caller's two pointers are cleared, the lists taken over.
void T_GATEWAY_NAV_vStartBulkAdd(U16 u16WaypointCount, U8 **ppWaypointFlags, U16 u16RouteCount, U8 **ppRouteFlags);
void T_GATEWAY_NAV_vStartBulkRouteShare(U16 u16MaxinList, BOOLEAN *pShareChanges);
void T_GATEWAY_NAV_vStartBulkWayptShare(U16 u16MaxinList, BOOLEAN *pShareChanges);
// Whether the linked unit keeps group data of its own (then waypoint edits
// reach it with the groups, not one by one).
BOOLEAN T_GATEWAY_bLocalSupportGroupNavData(void);
// The 257-byte buffer the link task builds its messages in; it stays valid
// while the message is shown.
char *T_GATEWAY_NAV_vGetGatewayMsgBuffer(void);
// Shows a message of the link through the alarm task.
void T_GATEWAY_NAV_vSetGatewayAlarm(const char *pcText);
