// The task table of the data-store tests: one task (DBTEST_TASK) whose body a
// test sets; every other row is empty.
#include "db_task_table.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "l_config.h"

std::atomic<BOOLEAN> bStartupTaskInitialized{FALSE};

namespace {

std::mutex s_bodyLock;
std::function<void()> s_body;

void vTestTaskEntry(void) {
  std::function<void()> body;
  {
    std::lock_guard<std::mutex> guard(s_bodyLock);
    body = s_body;
  }
  if (body) body();
}

}  // namespace

static_assert(DBTEST_TASK == 31, "the row below is task 31");
const TASK_PARAM TaskParams[ntasks] = {
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},  // tasks 1-15
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},  // tasks 16-30
    TASK_ROW(DBTEST_TASK, &vTestTaskEntry),
};

void DBTEST_vSetTaskBody(std::function<void()> body) {
  std::lock_guard<std::mutex> guard(s_bodyLock);
  s_body = std::move(body);
}
