// The remote's battery gauge on the data boxes: one segment per started ten
// per cent, red when only one or two are left, none while the charge is
// unknown.
#include <gtest/gtest.h>

#include <string>

#include "database/u_convert.h"
#include "db_test_support.h"
#include "gfx_assets/g_ttf.h"
#include "info_screen.h"
#include "t_btremote_keys.h"
#include "t_btremote_private.h"
#include "texts/text_tables.h"

TEST(RemoteBatteryGauge, SegmentsFollowTheCharge) {
  constexpr COLOR kGreen = 0x07E0, kRed = 0xF800, kGrey = 0xAD55;
  const struct {
    U32 charge;
    int height;  // of the fill, in pixels
    COLOR colour;
  } cases[] = {{100, 49, kGreen}, {91, 49, kGreen}, {25, 14, kGreen}, {21, 14, kGreen},
               {20, 9, kRed},     {15, 9, kRed},    {1, 4, kRed},     {255, 49, kGreen}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.charge) + " %");
    infotest::Screen s;
    btremote::s_u32BatteryStatus = c.charge;
    T_BTREMOTE_vDrawBatteryLife(s.pBitmap);
    EXPECT_EQ(s.Count(c.colour, 766, 431, 799, 479), 34 * c.height);
    EXPECT_EQ(s.Count(c.colour, 766, 431 + c.height, 799, 479), 0) << "above the fill";
    EXPECT_EQ(s.Count(kGrey, 764, 429, 765, 479), 2 * 51) << "the frame's side";
    EXPECT_EQ(s.Count(kGrey, 764, 429, 799, 430), 36 * 2) << "the frame's foot";
    EXPECT_EQ(s.Drawn(0, 0, 799, 428) + s.Drawn(0, 0, 763, 479), 0) << "outside the corner";
  }
  infotest::Screen s;
  btremote::s_u32BatteryStatus = 0;
  T_BTREMOTE_vDrawBatteryLife(s.pBitmap);
  EXPECT_EQ(s.DrawnAll(), 0);
}

namespace {

void Indirect(const char (&box)[5], FOURCHARID shown) {
  H_DATABASE_bUpdateEverythingU32(FCID(box), shown, P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER);
}

class RemoteDataBoxes : public dbtest::StoreTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(G_TRUETYPE_bInit()); }
  void SetUp() override {
    dbtest::StoreTest::SetUp();
    btremote::keys::vResetState();
    btremote::s_u32BatteryStatus = 100;
    Indirect("BDEP", FCID("IDEP"));
    Indirect("BSPD", FCID("ISPD"));
    Indirect("BHDG", FCID("IHDG"));
    Indirect("BVLT", FCID("IVLT"));
    Indirect("BXTE", FCID("IXTE"));
    Indirect("BBRG", FCID("IBRG"));
    // The units a person chose: feet and miles per hour.
    H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), U_FEET, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("SUSP"), U_MPH, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 23.4f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), 4.5f, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingFloat(FCID("IVLT"), 12.6f, P_NORMAL, D_VOLTAGE, nullptr, DB_TIMEOUT_NEVER);
  }
  void TearDown() override {
    btremote::keys::vResetState();
    dbtest::StoreTest::TearDown();
  }
};

TEST_F(RemoteDataBoxes, PageOneShowsDepthSpeedAndVoltageWithTheGauge) {
  infotest::Screen s;
  T_BTREMOTE_vDrawRemoteInfoLayer(s.pBitmap, &s.spec);
  EXPECT_GT(s.Count(0x07E0, 766, 431, 799, 479), 0) << "the battery gauge";
  EXPECT_EQ(s.Count(0, 0, 238, 799, 241), 800 * 4) << "the line across";
  // The course has no reading: its box stays white.
  EXPECT_EQ(s.Count(0xFFFF, 402, 0, 799, 237), 398 * 238);
  EXPECT_LT(s.Count(0xFFFF, 0, 0, 397, 237), 398 * 238) << "the voltage box";
  ::CheckScreen(*s.pBitmap, "sensors", "remote_data_boxes");
}

// A depth as the sonar publishes it (metres chosen, a time-out of a few
// seconds, its own name text) is a steady reading: its box shows title, value
// and unit in both phases of the blink.
TEST_F(RemoteDataBoxes, AValidSonarDepthInMetresIsShownAtEveryDrawing) {
  H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), U_METRES, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), static_cast<float>(dConvertToInternal(27.7, D_DEPTH, U_METRES)),
                                    P_NORMAL, D_DEPTH, nullptr, 6);
  dbtest::g_tNow += 3;  // still within its time-out
  H_DATABASE_vSendAllInvalidData();
  BOOLEAN bValid = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("IDEP"), nullptr, &bValid, nullptr));
  ASSERT_TRUE(bValid);
  for (int drawing = 0; drawing < 2; ++drawing) {
    SCOPED_TRACE("drawing " + std::to_string(drawing));
    infotest::Screen s;
    T_BTREMOTE_vDrawRemoteInfoLayer(s.pBitmap, &s.spec);
    // The value's large digits in the box's lower part, the title and the unit
    // in its top row (rows from the bottom).
    EXPECT_GT(s.Count(0, 0, 246, 397, 420), 3000) << "the value";
    EXPECT_GT(s.Count(0, 0, 428, 200, 479), 300) << "the title";
    EXPECT_GT(s.Count(0, 330, 428, 397, 479), 100) << "the unit";
  }
}

TEST_F(RemoteDataBoxes, PageTwoTitlesAndAnInvalidReadingBlinks) {
  btremote::keys::s_u32DataBarPage = 2;
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 123.0f, P_NORMAL, D_HEADING, nullptr, 2);
  dbtest::g_tNow += 100'000;  // the heading is stale
  H_DATABASE_vSendAllInvalidData();
  BOOLEAN bValid = TRUE;
  H_DATABASE_bFetchU32(FCID("IHDG"), nullptr, &bValid, nullptr);
  ASSERT_FALSE(bValid);
  int drawn[2] = {};
  for (int &d : drawn) {
    infotest::Screen s;
    T_BTREMOTE_vDrawRemoteInfoLayer(s.pBitmap, &s.spec);
    d = 398 * 238 - s.Count(0xFFFF, 402, 0, 799, 237);
  }
  EXPECT_GT(drawn[0], 0) << "shown on the first drawing";
  EXPECT_EQ(drawn[1], 0) << "hidden on the next";
}

}  // namespace

namespace {

class RemoteMessageBox : public dbtest::StoreTest {
 protected:
  void TearDown() override {
    T_BTREMOTE_vCloseMessageBox();
    dbtest::StoreTest::TearDown();
  }
};

TEST_F(RemoteMessageBox, TheDeclutterConfirmationShowsOnCentredRightOfTheMenus) {
  infotest::Screen s;
  T_BTREMOTE_vRenderMessageBox(s.pBitmap, &s.spec);
  EXPECT_EQ(s.DrawnAll(), 0) << "no box, nothing drawn";
  T_BTREMOTE_vShowMessageBox(&BTR_Chart_Declutter);
  T_BTREMOTE_vRenderMessageBox(s.pBitmap, &s.spec);
  EXPECT_EQ(s.Drawn(0, 0, 159, 479), 0) << "the menus' column stays clear";
  EXPECT_GT(s.DrawnAll(), 0);
  ::CheckScreen(*s.pBitmap, "sensors", "remote_message_box");
  T_BTREMOTE_vCloseMessageBox();
  infotest::Screen after;
  T_BTREMOTE_vRenderMessageBox(after.pBitmap, &after.spec);
  EXPECT_EQ(after.DrawnAll(), 0);
}

}  // namespace

TEST(RemotePairingMessage, TellsHowToPairInABoxRightOfTheMenus) {
  infotest::Screen s;
  T_BTREMOTE_vRenderSyncMessage(s.pBitmap, &s.spec);
  EXPECT_EQ(s.Drawn(0, 0, 159, 479), 0);
  EXPECT_GT(s.DrawnAll(), 0);
  ::CheckScreen(*s.pBitmap, "sensors", "remote_pairing_message");
}
