// The navigation task's chart and sonar split views while the task is not
// built: there are no chart views to split, so nothing is registered.
#include "nav/t_nav_sonar.h"

void T_NAV_vEnableSonar360Displays(BOOLEAN /*bEnable*/) {}
void T_NAV_vEnableSonarAdvancedDisplays(BOOLEAN /*bEnable*/, U32 /*u32Transducer*/) {}
void T_NAV_vEnableSonar2DDisplays(BOOLEAN /*bEnable*/) {}
