// Accessory power switch: nothing to switch on this hardware.
#pragma once

#include "types.h"

void DD_ACCPOWER_vPowerOn(void);
void DD_ACCPOWER_vPowerOff(void);
