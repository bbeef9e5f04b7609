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

// A unit serial number that, centred in its half, would start left of the
// bitmap's clip rectangle is shown as "+++++" (narrower, around the middle);
// merely wider than its box, it is drawn as it is.
TEST_F(StatusView, ASerialNumberBeyondTheClipIsShownAsPluses) {
  Set("SEDU", 81203);
  Set("SEIU", 1);
  Set("SENU", 1234);
  // The serial's row: its half box at x 166, 313 wide; its text 10 above the
  // box, found by the text colour (entry 199) between the row's labels.
  auto textColumns = [](const Surface &s, S32 x0, S32 x1) {
    int n = 0;
    for (S32 y = 275; y < 300; ++y)
      for (S32 x = x0; x <= x1; ++x) n += s.At(x, y) == gCOLOR_pcolColorTable[199];
    return n;
  };
  Surface whole(800, 480, 0x1234);
  T_STARTUP_vDrawSelfTestView(&whole.bm, nullptr);
  ASSERT_GT(textColumns(whole, 250, 270), 0) << "the serial's first digits";
  Surface clipped(800, 480, 0x1234);
  clipped.bm.s32ClipLeft = 250;
  T_STARTUP_vDrawSelfTestView(&clipped.bm, nullptr);
  EXPECT_EQ(textColumns(clipped, 250, 270), 0) << "no digits left of the pluses";
  EXPECT_GT(textColumns(clipped, 300, 340), 0) << "the pluses in the middle of the half";
}

}  // namespace
