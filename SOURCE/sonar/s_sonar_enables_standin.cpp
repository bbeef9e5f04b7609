// The 360 sweep view while it is not built: enabling or removing it changes
// nothing.
#include "s_sonar_enables.h"

void vViewPPIDisplay(BOOLEAN) {}
