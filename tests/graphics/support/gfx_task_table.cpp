// The graphics benchmark starts no tasks: every row of its task table is empty
// (the graphics tests use the runtime tests' table).
#include <atomic>

#include "LSVC/l_config.h"

std::atomic<BOOLEAN> bStartupTaskInitialized{FALSE};
const TASK_PARAM TaskParams[ntasks] = {};
