// Power pins of earlier boards: every function returns at once.
#include "dd_power_pins.h"

void DD_POWER_vSetupPins(void) {}
