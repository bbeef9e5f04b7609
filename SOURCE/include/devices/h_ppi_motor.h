// The rotating sonar head: where the head points (steps 0..1599 of one
// revolution) and which way it turns, with an optional sweep sector.
#pragma once

#include "LSVC/l_svc.h"

constexpr S32 PPI_STEPS_PER_REVOLUTION = 1600;
constexpr S32 PPI_START_POSITION = 1200;
constexpr MUTEX RES_PPI_MOTOR = 67;

void H_PPI_MOTOR_vInitialize(void);
S32 H_PPI_MOTOR_s32Step(S32 s32Steps, BOOLEAN *pbClockwise);
void H_PPI_MOTOR_vSetSweepArea(S32 s32StartSweep, S32 s32SweepRange);
void H_PPI_MOTOR_vSweepAreaStart(void);
void H_PPI_MOTOR_vReturnFullSweep(void);
void H_PPI_MOTOR_vMoveToSidePosition(void);
void H_PPI_MOTOR_vTurningDirection(BOOLEAN bClockwise);
BOOLEAN H_PPI_MOTOR_bIsTurningClockwise(void);
void H_PPI_MOTOR_vStartSweeping(BOOLEAN bStatus);
void H_PPI_MOTOR_vSetPositionAndLimit(S32 s32RightEdge, S32 s32Range);

// The motor driver of an earlier board: empty here.
void DD_PPI_MOTOR_vInitialize(BOOLEAN bStepClockWise);
void DD_PPI_MOTOR_vStep(BOOLEAN bStepClockWise, U32 u32StepDelay);
void DD_PPI_MOTOR_vGoToHome(void);
void DD_PPI_MOTOR_vStartMSSISwitchControl(void);
void DD_PPI_MOTOR_vSetEN(BOOLEAN bSetEN, U32 u32Delay);
void DD_PPI_MOTOR_vSetupSteps(U32 u32StepFactor);
