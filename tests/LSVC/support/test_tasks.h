// Runtime tests bring their own task table: task n runs whatever body the test
// set for it, so a test decides what each started task does.
#pragma once

#include <functional>

#include "LSVC/l_svc.h"

// The body task n runs when started (replacing an earlier one); an empty body
// makes the task return at once.
void TEST_vSetTaskBody(TASK n, std::function<void()> body);

// Starts task n with the given body; the result of L_TASK_Start.
S32 TEST_s32StartTask(TASK n, std::function<void()> body);

// Waits (up to about 5 s) until task n has no thread any more; TRUE when it has none.
bool TEST_bWaitTaskEnded(TASK n);

// Polls pred every millisecond for up to about 5 s; its last answer.
bool TEST_bWaitUntil(const std::function<bool()> &pred);

// Steps the held runtime clock by u64Ms of unit time and waits for the step's
// end (up to about 10 s of real time, looked for in real time: the runtime's
// own sleeps stand still with the held clock); TRUE when it stands held there.
bool TEST_bStepHeldClock(U64 u64Ms);
