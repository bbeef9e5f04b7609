// Low-power modes of earlier boards: nothing to set here.
#pragma once

#include "types.h"

void DD_LPM_vClearLPM(void);
void DD_LPM_vSetLPM(void);
void DD_LPM_vHighImpedanceLPM(void);
