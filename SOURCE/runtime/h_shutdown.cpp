#include "h_shutdown.h"

#include <unistd.h>

void H_SHUTDOWN_vShutdown() { DD_POWER_vShutdown(); }
