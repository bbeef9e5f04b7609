// The one task the data-store tests may start.
#pragma once

#include <functional>

#include "l_svc.h"

constexpr TASK DBTEST_TASK = 31;

// What the task runs when started with L_TASK_Start(DBTEST_TASK).
void DBTEST_vSetTaskBody(std::function<void()> body);
