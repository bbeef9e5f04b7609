// Every kind of timed wait the runtime offers, for the clock's tests.
#pragma once

#include <functional>

#include "types.h"

// Calls around once for each timed wait of the runtime, each of ticks: a sleep,
// a sleep a stop cuts short, a semaphore, a mailbox, lock 9 (held meanwhile by
// task 15, which sleeps in the unit's time), a memory partition with no free block, and a one-shot timer.
// around calls the wait it is given, which is TRUE when it ended by time-out.
// Afterwards the clock runs freely again and task 15 has let the lock go and
// ended (checked).
void TEST_vForEachTimedWait(S32 ticks, const std::function<void(const char *, const std::function<bool()> &)> &around);
