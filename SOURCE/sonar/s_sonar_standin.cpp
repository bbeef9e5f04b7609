// The parts of the sonar engine not built yet: no 360 menus.
#include "sonar/s_sonar.h"

void vMenuPPIDisplay(BOOLEAN) {}
void vMenuSweepingSonarSettings(BOOLEAN) {}
void vMenuBowMounted360Offset(BOOLEAN) {}
