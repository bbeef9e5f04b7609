/*
 * Turns a reset request into the full shutdown, peak log included.
 */
#include "runtime/u_reset.h"

#include "runtime/h_shutdown.h"

void U_RESET_vReset() { H_SHUTDOWN_vShutdown(); }
