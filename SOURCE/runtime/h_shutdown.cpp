/*
 * Logs how full the memory partitions ever got, then powers down.
 */
#include "runtime/h_shutdown.h"

#include "Platform/dd_power.h"
#include "runtime/h_memory.h"

#include <unistd.h>

void H_SHUTDOWN_vShutdown() {
  H_MEMORY_vLogPeaks();
  DD_POWER_vShutdown();
}
