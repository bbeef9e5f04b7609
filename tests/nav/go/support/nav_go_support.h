// Going places' tests: a fresh store and navigation state for each test,
// helpers that write items as a GPS, the cursor or the views would, saved
// routes and waypoints put straight into the tables, the tick with the boat
// simulator, and recording stand-ins of the neighbours (menus, notes,
// errors, the question queue, the point list, the autopilot link, the link
// requests, the cursor waypoint, the views).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "nav/u_nav_twr.h"
#include "nav_items.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_nav_route_private.h"

// One call seen by a stand-in.
struct GO_CALL {
  std::string what;
  U32 a = 0, b = 0, c = 0;
  const void *p = nullptr;  // a text table or a function
  std::string s{};          // a parameter text
  S32 view = 0, side = 0;
  std::vector<const void *> list{};  // the names or functions of a list
  std::vector<U32> ids{};            // the points of a route
};

std::vector<GO_CALL> GO_vecCalls(const std::string &what);
int GO_nCount(const std::string &what);
GO_CALL GO_tLast(const std::string &what);
void GO_vClearCalls();

// What the neighbours answer.
struct GO_WORLD {
  LAYER_ID eView = static_cast<LAYER_ID>(28);
  SPLIT_WINDOW_TYPE eSplit = SPLIT_FULL_WINDOW;
  bool bMssView = false, bSonarCursorView = false, bFlankView = false, bRadarView = false;
  U16 u16TrackNearCursor = NAV_NO_ITEM;
  bool bTrackClose = false, bWaypointClose = false, bConnectedBefore = false;
  void *pContour = nullptr;  // what the contour search finds
  bool bManagerOpen = false;
};
GO_WORLD &GO_tWorld();

class NavGo : public NavItems {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  static void Gps(POINT ptBoat, U32 u32Time = 1700000000);
  // The cursor at a position, active, on a waypoint (0xFFFF none).
  static void Cursor(POINT pt, U32 u32Waypoint = NAV_NO_ITEM);
  // A saved route in a slot through these waypoint ids.
  static void PutRoute(U32 slot, std::initializer_list<U16> ids, const char *name = "ROUTE", U32 u32Date = 1000);
  // The current route's points.
  static std::vector<U16> Route();
  // The simulated boat at a start and one tick of one second.
  void StartSimulator(POINT ptStart);
  void Tick();
  // Whether an accepted or refused click or a redraw was asked for since the
  // last look.
  static bool Accepted();
  static bool Refused();
  static bool Redrawn();

 private:
  U32 u32Ms_ = 100000;
};
