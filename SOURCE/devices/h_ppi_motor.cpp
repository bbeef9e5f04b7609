// The rotating sonar head model, under lock 67 (see h_ppi_motor.h).
#include "devices/h_ppi_motor.h"

#include "database/h_database.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"

namespace {
// Position, direction and sector are shared by the methods below, which hold lock 67 while they
// use them. Clockwise steps add to the position, anticlockwise steps subtract.
S32 s_s32CurrentPPIPosition = PPI_START_POSITION;
BOOLEAN s_bRotatingClockwise = TRUE;
BOOLEAN s_bSweepAreaOn = FALSE;
S32 s_s32SweepAreaStart = -1800;
S32 s_s32SweepAreaRange = 0;
BOOLEAN s_bInitialized = FALSE;
U32 s_u32StepFactor = 0;
BOOLEAN s_bIsSweeping = TRUE;
S32 s_s32SweepStep = 0;
U32 s_u32CurrentRotationCount = 0;
BOOLEAN s_bPassZero = FALSE;
BOOLEAN s_bReadyToSweepingArea = FALSE;
U32 s_u32Edge1 = 0;
U32 s_u32Edge2 = 0;

// Holds lock 67 for one operation; the lock nests, so a set-up inside another
// operation takes it again.
struct PpiLock : L_MUTEX_HOLD {
  PpiLock() : L_MUTEX_HOLD(RES_PPI_MOTOR) {}
};

U32 u32StepFactorSetting() {
  U32 value = 0;
  // A failed fetch gives 0, whatever it left in value.
  if (!H_DATABASE_bFetchU32(FCID("YSPS"), &value, nullptr, nullptr)) value = 0;
  return value;
}

void H_PPI_MOTOR_vInitializePosition() {
  PpiLock lock;
  s_u32StepFactor = u32StepFactorSetting();
  s_bInitialized = TRUE;
  s_bRotatingClockwise = TRUE;
  s_s32CurrentPPIPosition = PPI_START_POSITION;
}

S32 s32Wrap(S32 position) {
  // The remainder keeps the sign of the position, so -1 stays -1 here and becomes
  // PPI_STEPS_PER_REVOLUTION - 1 below.
  position %= PPI_STEPS_PER_REVOLUTION;
  return position < 0 ? position + PPI_STEPS_PER_REVOLUTION : position;
}
}  // namespace

void H_PPI_MOTOR_vInitialize(void) { H_PPI_MOTOR_vInitializePosition(); }

S32 H_PPI_MOTOR_s32Step(S32 s32Steps, BOOLEAN *pbClockwise) {
  PpiLock lock;
  // A first step sets the model up itself, which replaces the position and direction, so
  // initialize before setting a sector.
  if (!s_bInitialized) H_PPI_MOTOR_vInitializePosition();
  S32 position = s_s32CurrentPPIPosition + (s_bRotatingClockwise ? s32Steps : -s32Steps);
  if (s_bSweepAreaOn) {
    // The sector runs anticlockwise from start for range steps, edges included. Start 500 with
    // range 200 covers 300 to 500; start 100 with range 400 crosses 0, so outside is above 100 and
    // below PPI_STEPS_PER_REVOLUTION - 300.
    const S32 start = s_s32SweepAreaStart;
    const S32 range = s_s32SweepAreaRange;
    bool outside;
    if (start < range)  // the sector crosses position 0
      outside = start < position && position < start + PPI_STEPS_PER_REVOLUTION - range;
    else
      outside = position > start || position < start - range;
    // Only the direction turns; the position keeps its step past the edge, and the next call steps
    // back.
    if (outside) s_bRotatingClockwise = s_bRotatingClockwise ? FALSE : TRUE;
  }
  // Wrapping follows the sector test, which needs the raw value: with a sector of 0 to 200, -1
  // must count as outside. One correction is enough only for steps of up to one revolution.
  if (position >= PPI_STEPS_PER_REVOLUTION) position -= PPI_STEPS_PER_REVOLUTION;
  if (position < 0) position += PPI_STEPS_PER_REVOLUTION;
  s_s32CurrentPPIPosition = position;
  if (pbClockwise != nullptr) *pbClockwise = s_bRotatingClockwise;
  return position;
}

void H_PPI_MOTOR_vSetSweepArea(S32 s32StartSweep, S32 s32SweepRange) {
  PpiLock lock;
  // The model is placed on the sector's clockwise end without moving the motor, so the
  // anticlockwise direction set below leads into the sector.
  s_s32CurrentPPIPosition = s32StartSweep;
  s_s32SweepAreaStart = s32StartSweep;
  s_s32SweepAreaRange = s32SweepRange;
  s_bRotatingClockwise = FALSE;
  s_bSweepAreaOn = TRUE;
}

void H_PPI_MOTOR_vSweepAreaStart(void) {
  PpiLock lock;
  // Only reverses the direction, so a second call undoes the first.
  s_bRotatingClockwise = s_bRotatingClockwise ? FALSE : TRUE;
}

void H_PPI_MOTOR_vReturnFullSweep(void) {
  PpiLock lock;
  s_s32SweepAreaStart = -1800;
  s_s32SweepAreaRange = 0;
  s_bSweepAreaOn = FALSE;
  s_s32SweepStep = 0;
  s_u32CurrentRotationCount = 0;
  H_PPI_MOTOR_vInitializePosition();
}

void H_PPI_MOTOR_vMoveToSidePosition(void) {
  PpiLock lock;
  DD_PPI_MOTOR_vGoToHome();
  H_PPI_MOTOR_vInitializePosition();
}

void H_PPI_MOTOR_vTurningDirection(BOOLEAN bClockwise) {
  PpiLock lock;
  s_bRotatingClockwise = bClockwise;
}

BOOLEAN H_PPI_MOTOR_bIsTurningClockwise(void) {
  PpiLock lock;
  return s_bRotatingClockwise;
}

void H_PPI_MOTOR_vStartSweeping(BOOLEAN bStatus) {
  PpiLock lock;
  s_bIsSweeping = bStatus;
}

void H_PPI_MOTOR_vSetPositionAndLimit(S32 s32RightEdge, S32 s32Range) {
  PpiLock lock;
  // A full circle has no edges to drive to: the position and the stored edges stay as they were.
  if (s32Range == PPI_STEPS_PER_REVOLUTION) {
    s_bRotatingClockwise = TRUE;
    s_bReadyToSweepingArea = FALSE;
    return;
  }
  // Right edge 100 with range 400 gives -300, stored as PPI_STEPS_PER_REVOLUTION - 300 with
  // s_bPassZero set.
  S32 left = s32RightEdge - s32Range;
  s_bPassZero = left < 0 ? TRUE : FALSE;
  if (s_bPassZero) left += PPI_STEPS_PER_REVOLUTION;
  const S32 right = s32Wrap(s32RightEdge);
  const S32 current = s_s32CurrentPPIPosition;
  const bool inside = s_bPassZero ? (current >= left || current <= right) : (current >= left && current <= right);
  if (inside) log_me("[%d]: bInSweeping = TRUE, left %d right %d current %d\n", __LINE__, left, right, current);
  if (s32RightEdge + 32 > PPI_STEPS_PER_REVOLUTION) log_me("special condition\n");
  // Drive to the nearer edge, one step every 2 ms.
  const S32 toLeft = s32Wrap(current - left);    // anticlockwise steps to the left edge
  const S32 toRight = s32Wrap(right - current);  // clockwise steps to the right edge
  // The right edge is approached only clockwise and the left only anticlockwise; a tie goes right.
  // From 50 between those edges it is 50 steps right against 350 left.
  const bool clockwise = toRight <= toLeft;
  const S32 steps = clockwise ? toRight : toLeft;
  DD_PPI_MOTOR_vSetEN(TRUE, 0);
  DD_PPI_MOTOR_vSetupSteps(0);
  S32 position = current;
  // The lock is held throughout, so 500 steps keep other callers waiting for at least a second.
  for (S32 i = 0; i < steps; ++i) {
    DD_PPI_MOTOR_vStep(clockwise ? TRUE : FALSE, 0);
    position = s32Wrap(position + (clockwise ? 1 : -1));
    L_CLOCK_Sleep(2);
  }
  s_s32CurrentPPIPosition = position;
  DD_PPI_MOTOR_vSetEN(FALSE, 0);
  // The drive ran with a step set-up of 0; the database setting is read afresh and put back for
  // sweeping.
  s_u32StepFactor = u32StepFactorSetting();
  DD_PPI_MOTOR_vSetupSteps(s_u32StepFactor);
  log_me("stepfactor = %d\n", static_cast<int>(s_u32StepFactor));
  log_me("Stopped at : %d\r\n", position);
  s_u32Edge1 = static_cast<U32>(left % PPI_STEPS_PER_REVOLUTION);
  s_u32Edge2 = static_cast<U32>(right % PPI_STEPS_PER_REVOLUTION);
  // From the right edge sweep anticlockwise into the sector, from the left clockwise.
  s_bRotatingClockwise = clockwise ? FALSE : TRUE;
  s_bReadyToSweepingArea = TRUE;
}

void DD_PPI_MOTOR_vInitialize(BOOLEAN) {}
void DD_PPI_MOTOR_vStep(BOOLEAN, U32) {}
void DD_PPI_MOTOR_vGoToHome(void) {}
void DD_PPI_MOTOR_vStartMSSISwitchControl(void) {}
void DD_PPI_MOTOR_vSetEN(BOOLEAN, U32) {}
void DD_PPI_MOTOR_vSetupSteps(U32) {}
