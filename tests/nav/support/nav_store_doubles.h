// Recording doubles of the navigation store's neighbours (network notices,
// link requests, groups and the manager, the navigation task, the gateway
// link and the autopilot): every call is logged in order so that tests see
// each notice, and the answers that matter (the linked unit's room, the
// current route, an AIS pool, the root group) are set by the test. The flash
// files have recording doubles of their own (nav_flash_doubles.cpp) for the
// tests that do not write real files.
#pragma once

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
void NAVD_vSetRootGroup(U16 u16Root);
// What the linked unit answers to the delete of shared data (0 by default),
// whether a gateway accessory is found and the manager window is open.
void NAVD_vSetLinkDeleteAnswer(U16 u16Answer);
void NAVD_vSetGatewayFound(bool bFound);
void NAVD_vSetManagerOpen(bool bOpen);
ROUTE *NAVD_pCurrentRoute();
std::vector<ais_DeviceInfo> &NAVD_vecAisPool();
