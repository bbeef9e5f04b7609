#include "runtime/h_shutdown.h"

#include "Platform/dd_power.h"

#include <unistd.h>

void H_SHUTDOWN_vShutdown() { DD_POWER_vShutdown(); }
