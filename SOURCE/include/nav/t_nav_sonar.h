// The navigation task's split views of chart and sonar, which follow the
// sonar types a unit has (its own or another unit's).
#pragma once

#include "types.h"

// With TRUE registers once the split view of chart and 360 sweep with its
// information layer; with FALSE, outside the simulation and point-of-sale
// states, removes them.
void T_NAV_vEnableSonar360Displays(BOOLEAN bEnable);
// With TRUE and an imaging transducer registers once the split views of chart
// and side-looking and of chart and down-looking imaging; with FALSE, outside
// the simulation and point-of-sale states, removes them.
void T_NAV_vEnableSonarAdvancedDisplays(BOOLEAN bEnable, U32 u32Transducer);
// With TRUE registers once the split views of chart and 2-D sonar; with
// FALSE removes them.
void T_NAV_vEnableSonar2DDisplays(BOOLEAN bEnable);
