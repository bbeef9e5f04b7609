#include "Platform/dd_power.h"
#include "LSVC/l_utils.h"

// Status 10 tells the parent to power the unit off (or restart it).
void DD_POWER_vShutdown() { lm_exit(__FILE__, __LINE__, 10); }
