#include "u_reset.h"

#include "h_shutdown.h"

void U_RESET_vReset() { H_SHUTDOWN_vShutdown(); }
