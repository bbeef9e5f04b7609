// Shared by the gateway receiver and its simulation.
#pragma once

#include "types.h"

// The gateway position (degrees).
void T_ETHBCAST_vSetGatewayPosition(double dLatitude, double dLongitude);
float T_ETHBCAST_fGatewayLatitude(void);
// The simulation as at process start.
void T_SIMULATION_vResetState(void);
