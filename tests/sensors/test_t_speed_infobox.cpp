// The trip-log data box draws its dividers in the colour-table entry of the
// panels' lines, as every other box does.
#include <gtest/gtest.h>

#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "info_screen.h"
#include "sensors/t_sensors.h"

TEST(TripLogBox, DividersUseTheColourTablesEntry) {
  H_DATABASE_vInit();
  H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), 4.5f, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
  infotest::Screen s;
  POINT pt{0, 385};
  IBRF_vRenderTripLogInfoBox(s.pBitmap, &pt, VIBD_DOWN, 0);
  const COLOR want = gCOLOR_pcolColorTable[129];
  ASSERT_NE(want, COLOR(129)) << "the entry must differ from its index for the test to tell them apart";
  EXPECT_EQ(s.Row(385 + 59)[4], want) << "the line across";
  EXPECT_EQ(s.Row(385 + 59)[151], want);
  EXPECT_EQ(s.Row(385 + 4)[77], want) << "the line between the two values";
}
