// Recording doubles of the navigation store's neighbours (network notices,
// link requests, the manager, the navigation task and its notes, the gateway
// link and the autopilot): every call is logged in order so that tests see
// each notice, and the answers that matter (the linked unit's room, the
// current route, an AIS pool, the root group) are set by the test. The flash
// files have recording doubles of their own (nav_flash_doubles.cpp) for the
// tests that do not write real files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "nav/u_nav_twr.h"
#include "nmea/t_nmea.h"
#include "types.h"

struct NAV_CALL {
  std::string what;
  U32 a = 0;  // slot, index or id
  U32 b = 0;  // count, override flag or second id
  S32 c = 0;  // data space
  WAYPOINT waypoint{};
  ROUTE route{};
  std::string text;      // a note's text
  std::vector<U16> ids;  // lists handed to the autopilot
};

std::vector<NAV_CALL> NAVD_vecCalls();
std::vector<NAV_CALL> NAVD_vecCalls(const std::string &what);
int NAVD_nCount(const std::string &what);
NAV_CALL NAVD_tLast(const std::string &what);
void NAVD_vClear();
void NAVD_vAdd(const char *what, U32 a = 0, U32 b = 0, S32 c = 0, const WAYPOINT *w = nullptr,
               const ROUTE *r = nullptr);

// Resets every answer: room on the linked unit, empty current route, empty AIS pool.
void NAVD_vReset();
void NAVD_vSetLinkRoom(S16 s16Waypoints, S16 s16Routes, S16 s16LocalRoutes);
// The root that the group tree's doubles (nav_table_doubles.cpp, for the
// table tests) answer; none after a reset.
void NAVD_vSetRootGroup(U16 u16Root);
U16 NAVD_u16RootGroup();
// What the linked unit answers to the delete of shared data (0 by default),
// whether a gateway accessory is found and the manager window is open.
void NAVD_vSetLinkDeleteAnswer(U16 u16Answer);
void NAVD_vSetGatewayFound(bool bFound);
void NAVD_vSetManagerOpen(bool bOpen);
// Run inside each link request that waits for the gateway link (waypoint and
// route adds, deletes, edits and saves), after it is logged; none after a reset.
void NAVD_vSetLinkWait(std::function<void()> wait);
ROUTE *NAVD_pCurrentRoute();
// The track the navigation task records (null: none).
void NAVD_vSetCurrentTrack(TRACK *pTrack);
std::vector<ais_DeviceInfo> &NAVD_vecAisPool();
