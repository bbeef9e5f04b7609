// The parts of the sonar engine not built yet: no 360 menus and no replay
// files for the simulator.
#include "s_synthsim.h"
#include "sonar/s_sonar.h"

void vMenuPPIDisplay(BOOLEAN) {}
void vMenuSweepingSonarSettings(BOOLEAN) {}

// No echo stream to replay: the descriptor is left as it was.
float S_SYNTHSIM_fSynthesizeReturn(PING_DESCRIPTOR *) { return 0.0f; }
