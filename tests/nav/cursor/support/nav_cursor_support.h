// Tests of the cursor, the navigation keys, marks, target and grid, the
// data-store reactions and the chart card menus: a fresh store and navigation
// state for each test, key messages built as the keyboard task sends them,
// and recording stand-ins of the neighbours (menus, keys, views, notes, the
// chart, the link requests, the autopilot link, the icon chooser).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/h_database.h"
#include "keyboard/u_keyboard.h"
#include "nav/t_nav.h"
#include "nav/t_nav_cursor.h"
#include "nav/u_nav_twr.h"
#include "nav_items.h"
#include "t_nav_cursor_private.h"

// One call seen by a stand-in.
struct CURSOR_CALL {
  std::string what;
  U32 a = 0, b = 0, c = 0;
  const void *p = nullptr;  // a text table
  const void *tab = nullptr;
  std::string s{};  // a note's parameter, a list's confirmations
  S32 view = 0, side = 0;
  std::vector<const void *> texts{};
  std::vector<U32> values{};
};

std::vector<CURSOR_CALL> CUR_vecCalls(const std::string &what);
int CUR_nCount(const std::string &what);
CURSOR_CALL CUR_tLast(const std::string &what);
void CUR_vClearCalls();

// What the neighbours answer.
struct CURSOR_WORLD {
  LAYER_ID eView = CHART_VIEW_PRIORITY;
  SPLIT_WINDOW_TYPE eSplit = SPLIT_FULL_WINDOW;
  bool bMssView = false, bSonarCursorView = false, bRadarView = false;
  bool bChartCardOpen = false, bCustomLayersNeeded = false, bWaypointClose = true;
  U32 au32FolderMasks[2] = {0, 0};  // the own-depth-chart folders of card devices 0 and 1
};
CURSOR_WORLD &CUR_tWorld();

class NavCursor : public NavItems {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // A valid fix with a heading.
  static void Gps(POINT ptBoat, float fHeading = 0.0f);
  // The chart pane's scale, pixels per metre times 2^20.
  static void Scale(S32 s32Scale, const char *id = "ICPM");
  // The cursor on at a position with a heading.
  static void Cursor(POINT pt, float fHeading = 0.0f);
  static POINT CursorAt();
  // One key message as the keyboard task sends it.
  static void Key(U32 u32Key, KEY_STATE eState = KEY_DOWN, U32 u32Count = 1, CURSOR_POSITION eCursor = CURSOR_UP);
  static void CursorKey(CURSOR_POSITION eCursor, U32 u32Count);
  // Whether an accepted or refused click or a redraw was asked for since the
  // last look.
  static bool Accepted();
  static bool Refused();
  static bool Redrawn();
  // A saved route in a slot through these waypoint ids.
  static void PutRoute(U32 slot, std::initializer_list<U16> ids);
};
