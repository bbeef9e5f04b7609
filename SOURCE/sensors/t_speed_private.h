// The speed task's state and steps, for its tests.
#pragma once

#include "LSVC/l_svc.h"
#include "types.h"

namespace speed {

extern S32 s_s32SpeedCalibration;
extern float s_fTimeLogDistance;  // metres
extern U32 s_u32TimeLogTime;      // whole seconds
extern BOOLEAN s_bPOS_mode, s_bInlinetest_mode, s_bStateKnown;
extern BOOLEAN s_bWaterSpeedDetected, s_bFirstPaddleWheelDetected, s_bSpeedDetected;
extern U32 s_nTicks;        // the stop-watch of the previous poll
extern U32 s_nExcessTicks;  // milliseconds not yet counted as a whole second
extern float fCurrentSpeedx10;

// Back to the state of a fresh start.
void vResetState(void);
// The point-of-sale state's wandering speed; uDraw picks the step (0 to 9).
float T_SPEED_fSimulateSpeed(U32 uDraw);

}  // namespace speed

void T_SPEED_vInit(void);
void T_SPEED_vHandleMessage(GENERIC_MESSAGE *pMsg);
// One tick of the poll timer: polls once the system state is known.
void T_SPEED_vHandleTick(void);
