// The task table of the view tests: the view task (5) and the view-key task (6)
// with their real entries; every other row is empty.
#include <atomic>

#include "LSVC/l_config.h"
#include "view/t_view.h"

std::atomic<BOOLEAN> bStartupTaskInitialized{FALSE};

const TASK_PARAM TaskParams[ntasks] = {
    {},
    {},
    {},
    {},  // tasks 1-4
    TASK_ROW(T_VIEW_TASK, T_VIEW_vMain),
    TASK_ROW(T_VIEWKEY_TASK, T_VIEWKEY_vMain),
};
