// The buzzer: a tone sounds while the device is open, at the frequency written.
#pragma once

#include "types.h"

void H_TONE_vInit(void);
void H_TONE_vStartTone(float fFrequency);
void H_TONE_vStopTone(void);
