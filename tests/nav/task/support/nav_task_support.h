// The navigation task's tests: a data directory of the test process for the
// navigation files, the task's state back to its start, helpers that write
// items as a GPS, a route or the cursor would, and recording stand-ins of the
// task's neighbours that tests look at (alarms, notes, menus, the cursor
// readout, the autopilot, the AIS pool and the network layer).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/h_database.h"
#include "nav/t_nav.h"
#include "nav/u_nav_twr.h"
#include "nav_data_dir.h"
#include "nav_items.h"
#include "nmea/t_nmea.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_nav_private.h"

// One call seen by a stand-in.
struct TASK_CALL {
  std::string what;
  U32 a = 0, b = 0, c = 0, d = 0;
  const void *p = nullptr;  // a text table, a function or a record
  S32 view = 0, side = 0;
};

std::vector<TASK_CALL> NAVT_vecCalls(const std::string &what);
int NAVT_nCount(const std::string &what);
TASK_CALL NAVT_tLast(const std::string &what);
void NAVT_vClearCalls();

// What the autopilot reports (points and the bearing and distance left).
struct NAVT_AUTOPILOT {
  POINT ptCurrent{}, ptTarget{}, ptOrigin{};
  U32 u32BearingDeg = 0, u32RemainFt = 0;
  bool bPaused = false;
};
NAVT_AUTOPILOT &NAVT_tAutopilot();
// The AIS pool the tick walks, and the targets that time out or alarm.
struct NAVT_AIS_TARGET {
  ais_DeviceInfo info{};
  bool bTimesOut = false, bAlarm = false;
};
std::vector<NAVT_AIS_TARGET> &NAVT_vecAisPool();
// The Ethernet interface's address state the task sees.
void NAVT_vSetAddressReady(bool bReady);
// The IPv4 addresses whose waypoints this unit follows.
void NAVT_vSetKnownPeers(std::vector<U32> peers);

// A fresh store, empty navigation folders, empty tables, the task's state as
// at program start, the conversions set up and the stand-ins' records empty.
class NavTask : public NavItems {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // A GPS's writes: the position and, when given, speed, course and time.
  static void Gps(POINT ptBoat, float fSog = 0.0f, float fCog = 0.0f, U32 u32Time = 0);
  // A navigation along the current route through these waypoint ids (point 0
  // the origin) towards point nTarget, with 'IDWP', 'IOWP' and 'ITRK'.
  static void Navigate(std::initializer_list<U16> ids, U32 nTarget, float fTrack);
  // Whether a semaphore has been signalled (and clears it).
  static bool Signalled(SEMA sema);
  // A waypoint of the first peer's space (space 1) at a slot.
  static WAYPOINT &Remote(U32 slot, POINT pt, const char *name = "R");
};
