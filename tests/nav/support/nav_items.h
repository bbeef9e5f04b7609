// The navigation task's tests' common ground: data-store items written and
// read by their four-character names, the system state, waypoints put
// straight into the own table, and a fresh store for each test.
#pragma once

#include <gtest/gtest.h>

#include "database/h_database.h"
#include "nav/u_nav_twr.h"
#include "system_state.h"

class NavItems : public ::testing::Test {
 public:
  // An empty data store and navigation tables, an empty data directory, the
  // normal-run state, the flash files set up and the task at program start
  // with its default settings.
  static void FreshStore();
  static void SetState(SYSTEM_STATE eState);
  // A value written with priority 2 (a missing item is made).
  static void SetU32(const char *id, U32 u);
  static void SetS32(const char *id, S32 s);
  static void SetFloat(const char *id, float f);
  static void SetBool(const char *id, bool b);
  static bool Has(const char *id);
  // The value, which the item must have.
  static U32 U32Of(const char *id);
  static S32 S32Of(const char *id);
  static float FloatOf(const char *id);
  static bool BoolOf(const char *id);
  // A waypoint in the own table at a slot; its id.
  static U16 PutWaypoint(U32 slot, POINT pt, const char *name = "WP", U8 u8Status = WAYPOINT_STATUS_WAYPOINT,
                         U8 u8Icon = 0);
};
