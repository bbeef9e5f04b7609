// Accessory power switch: every function returns at once.
#include "Platform/dd_accpower.h"

void DD_ACCPOWER_vPowerOn(void) {}
void DD_ACCPOWER_vPowerOff(void) {}
