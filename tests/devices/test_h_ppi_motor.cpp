// The rotating head model: positions wrap at 1,600 steps and the direction
// reverses as soon as the head leaves an active sector.
#include <gtest/gtest.h>

#include "database/h_database.h"
#include "devices/h_ppi_motor.h"

namespace {

class PpiMotorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    H_PPI_MOTOR_vReturnFullSweep();
  }
  // Steps once; the position and the direction for the next ping.
  std::pair<S32, bool> Step(S32 steps) {
    BOOLEAN clockwise = 2;
    const S32 position = H_PPI_MOTOR_s32Step(steps, &clockwise);
    return {position, clockwise == TRUE};
  }
};

TEST_F(PpiMotorTest, FullCirclesWrapAndNeverReverse) {
  EXPECT_EQ(Step(500), (std::pair<S32, bool>{100, true}));  // from 1,200
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(Step(250).second);
  H_PPI_MOTOR_vTurningDirection(FALSE);
  EXPECT_FALSE(H_PPI_MOTOR_bIsTurningClockwise());
  S32 before = Step(0).first;
  EXPECT_EQ(Step(300).first, (before - 300 + 1600) % 1600);
}

TEST_F(PpiMotorTest, SectorInsideTheCircleReversesAtBothEnds) {
  H_PPI_MOTOR_vSetSweepArea(400, 200);  // arc 200 .. 400, anticlockwise from 400
  EXPECT_EQ(Step(100), (std::pair<S32, bool>{300, false}));
  EXPECT_EQ(Step(110), (std::pair<S32, bool>{190, true}));  // left the sector at 200
  EXPECT_EQ(Step(110), (std::pair<S32, bool>{300, true}));
  EXPECT_EQ(Step(110), (std::pair<S32, bool>{410, false}));  // left it at 400
}

TEST_F(PpiMotorTest, SectorAcrossZeroKeepsDirectionInsideAndReversesOutside) {
  H_PPI_MOTOR_vSetSweepArea(100, 300);                        // arc 1,400 through 0 to 100
  EXPECT_EQ(Step(250), (std::pair<S32, bool>{1450, false}));  // inside
  EXPECT_EQ(Step(60), (std::pair<S32, bool>{1390, true}));    // passed 1,400: back again
  EXPECT_EQ(Step(200), (std::pair<S32, bool>{1590, true}));
  EXPECT_EQ(Step(20), (std::pair<S32, bool>{10, true}));     // through 0, still inside
  EXPECT_EQ(Step(110), (std::pair<S32, bool>{120, false}));  // passed 100
}

TEST_F(PpiMotorTest, ReturnFullSweepEndsTheSector) {
  H_PPI_MOTOR_vSetSweepArea(400, 200);
  H_PPI_MOTOR_vReturnFullSweep();
  EXPECT_EQ(Step(0).first, 1200);
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(Step(97).second);
}

TEST_F(PpiMotorTest, SettingUpReadsTheStepFactorAndStartsAt1200Clockwise) {
  H_DATABASE_bUpdateValueU32(FCID("YSPS"), 3, P_NORMAL);
  H_PPI_MOTOR_vTurningDirection(FALSE);
  H_PPI_MOTOR_vMoveToSidePosition();
  EXPECT_TRUE(H_PPI_MOTOR_bIsTurningClockwise());
  EXPECT_EQ(Step(0).first, 1200);
}

TEST_F(PpiMotorTest, DrivingToASectorEdgeEndsReadyToSweepIntoIt) {
  H_PPI_MOTOR_vSetPositionAndLimit(1210, 20);  // nearer edge: the right one, 10 steps away
  EXPECT_EQ(Step(0).first, 1210);
  EXPECT_FALSE(H_PPI_MOTOR_bIsTurningClockwise()) << "from the right edge the sweep goes anticlockwise";
  H_PPI_MOTOR_vSetPositionAndLimit(0, 1600);
  EXPECT_TRUE(H_PPI_MOTOR_bIsTurningClockwise());
}

}  // namespace
