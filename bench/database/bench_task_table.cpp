// The data-store benchmarks start no task: the runtime gets a table of empty rows.
#include <atomic>

#include "LSVC/l_config.h"

std::atomic<BOOLEAN> bStartupTaskInitialized{FALSE};

const TASK_PARAM TaskParams[ntasks] = {};
