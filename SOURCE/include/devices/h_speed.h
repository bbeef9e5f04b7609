// The paddle-wheel water-speed sensor "/dev/pwheel0": a cumulative pulse count.
#pragma once

#include "types.h"

void DD_SPEED_vInit(void);
U32 DD_SPEED_u32GetPulses(void);
void H_SPEED_vInit(void);
// The speed (m/s) since the previous call; TRUE when a plausible speed was measured.
BOOLEAN H_SPEED_bGetSpeed(float *pfData);
// The speed (m/s) of u32Pulses counted in u32Ticks (> 0) milliseconds.
float H_SPEED_fCalculateSpeed(U32 u32Pulses, U32 u32Ticks);
// Tests start each case from a closed sensor and a first call.
void H_SPEED_vResetForTest(void);
