// Power pins of earlier boards: nothing to set up here. (The power-down lives with the shut-down.)
#pragma once

#include "types.h"

void DD_POWER_vSetupPins(void);
