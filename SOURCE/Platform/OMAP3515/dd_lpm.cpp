// Low-power modes of earlier boards: every function returns at once.
#include "Platform/dd_lpm.h"

void DD_LPM_vClearLPM(void) {}
void DD_LPM_vSetLPM(void) {}
void DD_LPM_vHighImpedanceLPM(void) {}
