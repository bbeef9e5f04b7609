// Data-store items written and read by their four-character names, and a
// fresh radar task on a radar view, for the radar task's tests.
#pragma once

#include <gtest/gtest.h>

#include "database/h_database.h"
#include "fcid.h"
#include "key_click.h"
#include "t_radar_private.h"

namespace radarstore {

inline FOURCHARID Id(const char *id) { return FCID(id[0], id[1], id[2], id[3]); }
inline void SetF(const char *id, float v) {
  H_DATABASE_bUpdateEverythingFloat(Id(id), v, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
inline void SetU(const char *id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(Id(id), v, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
inline void SetB(const char *id, BOOLEAN v) {
  H_DATABASE_bUpdateEverythingBoolean(Id(id), v, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
inline float GetF(const char *id) {
  float v = -1;
  H_DATABASE_bFetchFloat(Id(id), &v, nullptr, nullptr);
  return v;
}
inline U32 GetU(const char *id) {
  U32 v = 0xDEAD;
  H_DATABASE_bFetchU32(Id(id), &v, nullptr, nullptr);
  return v;
}
// -1 when the item cannot be read.
inline int GetB(const char *id) {
  BOOLEAN v = 2;
  if (!H_DATABASE_bFetchBoolean(Id(id), &v, nullptr, nullptr)) return -1;
  return v;
}

// A fresh store and task with the full-screen radar view current and no key
// click pending.
class RadarTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    radar::vResetState();
    SetU("CVEW", RADAR_VIEW_PRIORITY);
    testsupport::Click();
  }
  void TearDown() override { radar::vResetState(); }
};

}  // namespace radarstore
