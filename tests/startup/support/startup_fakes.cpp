// Stand-in for the info task's draw function of the self-test layer: the unit
// tests of the start-up task only see that the layer is registered with it.
#include "info/t_info.h"

void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
