// Power pins of earlier boards: every function returns at once.
#include "Platform/dd_power_pins.h"

void DD_POWER_vSetupPins(void) {}
