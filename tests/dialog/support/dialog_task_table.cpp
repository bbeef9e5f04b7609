// The dialog tests start no tasks: every row of their task table is empty.
#include <atomic>

#include "l_config.h"

std::atomic<BOOLEAN> bStartupTaskInitialized{FALSE};
const TASK_PARAM TaskParams[ntasks] = {};
