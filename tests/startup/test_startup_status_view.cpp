// The system status view's self-test page, drawn with the unit's fonts and
// colours and compared with the PNGs in tests/startup/expected/: a unit with
// a fixed address and unprogrammed serial numbers, and one whose voltage,
// operating time, serial numbers and model cannot be read.
#include <gtest/gtest.h>

#include "database/h_database.h"
#include "fcid.h"
#include "startup/t_startup.h"
#include "test_surface.h"

namespace {

void Set(const char *id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

class StatusView : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    COLOR_vSetStandardPalette();
    Set("SLNG", 0);
    Set("SIPD", 0);  // a fixed address: shown from the setting, every byte in three digits
    Set("SIPA", 0xC0A80132);
    Set("SMAC", 0x0A0B0C);
  }
};

TEST_F(StatusView, AUnitWithUnprogrammedSerialNumbers) {
  for (const char *id : {"SEIB", "SEDB", "SETB", "SEDU", "SEIU", "SENU"}) Set(id, 0xFFFFFFFFu);
  H_DATABASE_bUpdateEverythingFloat(FCID("IVLT"), 13.8f, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
  Set("SAGE", 7199);  // one hour, not two
  Set("SMDL", 291);
  Surface s(800, 480, 0);
  T_STARTUP_vDrawSelfTestView(&s.bm, nullptr);
  CheckScreen(s.bm, "startup", "self_test");
}

TEST_F(StatusView, ValuesThatCannotBeReadShowDashes) {
  Set("SEIB", 1);
  Set("SETB", 2);
  Surface s(800, 480, 0);
  T_STARTUP_vDrawSelfTestView(&s.bm, nullptr);
  CheckScreen(s.bm, "startup", "self_test_missing");
}

}  // namespace
