// Task services: the numbered tasks of the task table as POSIX threads.
#include "LSVC/l_task.h"

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "LSVC/l_clock.h"
#include "LSVC/l_config.h"
#include "LSVC/l_options.h"
#include "LSVC/l_utils.h"

namespace {

// A PC's libraries need far more stack than the unit's table sizes; every task
// gets at least this much, with a guard page below it.
#ifdef VELMAR_SANITIZE
constexpr size_t STACK_FLOOR = 2u * 1024u * 1024u;
#else
constexpr size_t STACK_FLOOR = 512u * 1024u;
#endif
constexpr size_t STACK_EXTRA = 16384;  // added to the table's size, as on the unit

struct TASK_INFO {
  TASK_PARAM TaskParam{};              // priority half: the thread priority
  std::atomic<pthread_t> ThreadID{0};  // running thread, 0 when none
  TASK_WAITER waiter{};                // TaskMutex and TaskCond
  void *TaskStackPtr = nullptr;        // whole mapping, guard page first
  size_t TaskStackMapped = 0;
  pthread_t JoinHandle{};  // the last thread started, until joined
  bool bJoinable = false;
  bool bStarted = false;  // under s_startMutex
  std::atomic<bool> bEndRequested{false};
  // Where the thread sleeps in a runtime wait, so that an end request can wake it.
  std::mutex waitLock;
  pthread_mutex_t *pWaitMutex = nullptr;
  pthread_cond_t *pWaitCond = nullptr;
  // Active time.
  std::mutex statsLock;
  std::atomic<int> active_count{0};
  struct timeval activ_time {};
  struct timeval accum_time {};
};

TASK_INFO s_tasks[ntasks + 2];  // 1..69 tasks, 70 the main thread
std::once_flag s_initOnce;
std::mutex s_startMutex;  // the start-up lock
std::condition_variable s_startCond;
std::atomic<S32> s_nextThreadKey{MAIN_THREAD_TASK + 1};

thread_local TASK_INFO *t_pTask = nullptr;  // set in a task's own thread
thread_local S32 t_s32Key = 0;

void s_vInitWaiter(TASK_WAITER &w) {
  CLOCK_internalInitRecursiveMutex(&w.mutex);
  CLOCK_internalInitCond(&w.cond);
}

// The waiter of a thread that is no task (and not the main thread's record).
struct THREAD_WAITER {
  TASK_WAITER w;
  THREAD_WAITER() { s_vInitWaiter(w); }
  ~THREAD_WAITER() {
    pthread_cond_destroy(&w.cond);
    pthread_mutex_destroy(&w.mutex);
  }
};

// Thread priority from a table priority: on Linux the time-sharing policy's
// range is the single value 0, so this is 0 for every task, unless the unit
// runs on one core (L_CLOCK_bOneCore), where every task is first in first out,
// the table's least urgent 100 at 2, above the threads that raise themselves.
PRIORITY s_threadPriority(S32 s32TablePriority) {
  if (L_CLOCK_bOneCore()) {
    const int max = sched_get_priority_max(SCHED_FIFO);
    return static_cast<PRIORITY>(std::max(2, std::min(102 - s32TablePriority, max - 1)));
  }
  const int p = 100 - s32TablePriority;
  const int max = sched_get_priority_max(SCHED_OTHER);
  const int min = sched_get_priority_min(SCHED_OTHER);
  if (p <= 0 || max < 1) return 0;
  return static_cast<PRIORITY>(std::max(min, std::min(p, max - 1)));
}

void s_vInit() {
  std::call_once(s_initOnce, [] {
    L_CLOCK_qwGetTimeInNans();  // the runtime's clock starts with the runtime
    for (int n = 1; n <= MAIN_THREAD_TASK; ++n) {
      TASK_INFO &t = s_tasks[n];
      if (n <= ntasks) {
        t.TaskParam = TaskParams[n - 1];
        t.TaskParam.TParamPriority = s_threadPriority(TaskParams[n - 1].TParamPriority);
      }
      s_vInitWaiter(t.waiter);
    }
    s_tasks[MAIN_THREAD_TASK].ThreadID = pthread_self();
  });
}

bool s_bValid(TASK n) { return n >= 1 && n <= MAIN_THREAD_TASK; }

// The calling thread's record, when it is a task or the main thread.
TASK_INFO *s_pSelfRecord() {
  s_vInit();
  if (t_pTask != nullptr) return t_pTask;
  if (pthread_equal(s_tasks[MAIN_THREAD_TASK].ThreadID.load(), pthread_self())) return &s_tasks[MAIN_THREAD_TASK];
  return nullptr;
}

TASK s_resolve(TASK sTaskID) { return sTaskID == 0 ? L_TASK_GetID(0) : sTaskID; }

void s_vAddInterval(TASK_INFO &t, const struct timeval &now) {
  long usec = (now.tv_sec - t.activ_time.tv_sec) * 1000000L + (now.tv_usec - t.activ_time.tv_usec);
  if (usec < 0) usec = 0;
  t.accum_time.tv_sec += usec / 1000000L;
  t.accum_time.tv_usec += usec % 1000000L;
  if (t.accum_time.tv_usec >= 1000000L) {
    t.accum_time.tv_sec += 1;
    t.accum_time.tv_usec -= 1000000L;
  }
}

// The end of a task's thread: close its active interval and give up the record.
void s_vFinish(TASK_INFO &t) {
  {
    std::lock_guard<std::mutex> g(t.statsLock);
    if (t.active_count.load() > 0) {
      struct timeval now;
      lm_gettime(&now);
      s_vAddInterval(t, now);
      t.active_count = 0;
    }
  }
  t.bEndRequested = false;
  t.ThreadID = 0;
}

void *s_pvTrampoline(void *arg) {
  TASK_INFO *t = static_cast<TASK_INFO *>(arg);
  t_pTask = t;
  t_s32Key = static_cast<S32>(t - s_tasks);
  t->ThreadID = pthread_self();
  L_TASK_Activate();
  // The attributes alone are not relied on. Best effort: a refused policy
  // (no privileges) leaves the thread time-shared, which everything works with.
  struct sched_param sp {};
  sp.sched_priority = t->TaskParam.TParamPriority;
  const int refused = pthread_setschedparam(pthread_self(), sp.sched_priority != 0 ? SCHED_FIFO : SCHED_OTHER, &sp);
  // On one core the tasks' order rests on the policy: a test whose pictures
  // then differ from run to run says why.
  static std::atomic<bool> s_bToldRefused{false};
  if (refused != 0 && L_CLOCK_bOneCore() && !s_bToldRefused.exchange(true))
    std::fprintf(stderr, "task: first-in-first-out scheduling refused on one core: %s\n", std::strerror(refused));
  {
    std::lock_guard<std::mutex> g(s_startMutex);
    t->bStarted = true;
  }
  s_startCond.notify_all();
  L_CLOCK_vNoteWake();
  if (t->TaskParam.TParamStartFunction != nullptr) t->TaskParam.TParamStartFunction();
  s_vFinish(*t);
  return nullptr;
}

bool s_bAllocateStack(TASK_INFO &t) {
  if (t.TaskStackPtr != nullptr) return true;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  size_t size = std::max<size_t>(static_cast<size_t>(t.TaskParam.TParamStackSize) + STACK_EXTRA, STACK_FLOOR);
  size = (size + page - 1) / page * page;
  void *p = mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (p == MAP_FAILED) return false;
  // The stack grows down: a guard page at the low end turns an overflow into a fault.
  mprotect(p, page, PROT_NONE);
  t.TaskStackPtr = p;
  t.TaskStackMapped = size + page;
  return true;
}

}  // namespace

S32 L_TASK_Start(TASK sTaskID) {
  s_vInit();
  sTaskID = s_resolve(sTaskID);
  if (sTaskID < 1 || sTaskID > ntasks) return -lsTASK_INVALID;
  if (task_disabled[sTaskID - 1]) return 0;
  TASK_INFO &t = s_tasks[sTaskID];

  std::unique_lock<std::mutex> lock(s_startMutex);
  // A second thread on the same stack would corrupt both.
  if (t.ThreadID.load() != 0) return -lsTASK_START;
  if (t.bJoinable) {
    // The previous thread has left its entry; wait until it is off the stack.
    pthread_join(t.JoinHandle, nullptr);
    t.bJoinable = false;
  }
  if (!s_bAllocateStack(t)) return -lsTASK_MEMORY;

  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return -lsTASK_PARAMS;
  struct sched_param sp {};
  sp.sched_priority = t.TaskParam.TParamPriority;
  const int policy = sp.sched_priority != 0 ? SCHED_FIFO : SCHED_OTHER;
  if (pthread_attr_setschedpolicy(&attr, policy) != 0 || pthread_attr_setschedparam(&attr, &sp) != 0 ||
      pthread_attr_setstack(&attr, static_cast<char *>(t.TaskStackPtr) + page, t.TaskStackMapped - page) != 0) {
    pthread_attr_destroy(&attr);
    return -lsTASK_PARAMS;
  }
  t.bStarted = false;
  t.bEndRequested = false;
  pthread_t handle;
  const int rc = pthread_create(&handle, &attr, s_pvTrampoline, &t);
  pthread_attr_destroy(&attr);
  if (rc != 0) return -lsTASK_START;
  t.JoinHandle = handle;
  t.bJoinable = true;

  L_TASK_Deactivate();
  s_startCond.wait(lock, [&t] { return t.bStarted; });
  lock.unlock();
  L_TASK_Activate();
  return 0;
}

TASK L_TASK_GetID(pthread_t ThreadID) {
  s_vInit();
  if (ThreadID == 0) {
    if (t_pTask != nullptr) return static_cast<TASK>(t_pTask - s_tasks);
    return MAIN_THREAD_TASK;
  }
  for (int n = 1; n <= MAIN_THREAD_TASK; ++n) {
    const pthread_t id = s_tasks[n].ThreadID.load();
    if (id != 0 && pthread_equal(id, ThreadID)) return n;
  }
  return MAIN_THREAD_TASK;
}

S32 L_TASK_Terminate(TASK sTaskID) {
  s_vInit();
  sTaskID = s_resolve(sTaskID);
  if (sTaskID < 1 || sTaskID > ntasks) return -lsTASK_INVALID;
  TASK_INFO &t = s_tasks[sTaskID];
  if (&t == t_pTask) L_TASK_vEndSelf();
  if (t.ThreadID.load() == 0) return 0;
  // Ending a thread from a signal handler could leave it holding a runtime
  // lock; instead it ends itself at its next runtime wait.
  t.bEndRequested = true;
  pthread_mutex_t *m;
  pthread_cond_t *c;
  {
    std::lock_guard<std::mutex> g(t.waitLock);
    m = t.pWaitMutex;
    c = t.pWaitCond;
  }
  if (m != nullptr && c != nullptr) {
    pthread_mutex_lock(m);
    pthread_cond_broadcast(c);
    pthread_mutex_unlock(m);
    L_CLOCK_vNoteWake();
  }
  return 0;
}

S32 L_TASK_GetPriority(TASK sTaskID) {
  s_vInit();
  sTaskID = s_resolve(sTaskID);
  if (!s_bValid(sTaskID)) return -lsTASK_INVALID;
  return 100 - static_cast<S32>(s_tasks[sTaskID].TaskParam.TParamPriority);
}

S32 L_TASK_SetPriority(TASK sTaskID, S32 sPriority) {
  s_vInit();
  sTaskID = s_resolve(sTaskID);
  if (!s_bValid(sTaskID)) return -lsTASK_INVALID;
  TASK_INFO &t = s_tasks[sTaskID];
  if (sPriority != 0) t.TaskParam.TParamPriority = s_threadPriority(100 - sPriority);
  const pthread_t id = t.ThreadID.load();
  if (id == 0) return 0;
  struct sched_param sp {};
  sp.sched_priority = t.TaskParam.TParamPriority;
  if (pthread_setschedparam(id, sp.sched_priority != 0 ? SCHED_FIFO : SCHED_OTHER, &sp) != 0) return -lsTASK_PARAMS;
  return 0;
}

void L_TASK_vRaiseSelf(void) {
  struct sched_param sp {};
  // On one core below every task: such a thread is woken by the world outside
  // (a key, a card, real time) at any moment, and the sanitizers' inner locks
  // spin with a yield, which gives the core to no thread less urgent than the
  // yielding one. Woken while a less urgent task held such a lock, the key
  // thread spun for ever.
  sp.sched_priority = L_CLOCK_bOneCore() ? 1 : 98;
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
}

namespace {
// The waiter a task number names: 0 = the caller's own; null when the task has no thread.
S32 s_waiterOf(TASK sTaskID, TASK_WAITER **ppWaiter) {
  s_vInit();
  *ppWaiter = nullptr;
  if (sTaskID == 0) {
    *ppWaiter = L_TASK_pSelfWaiter();
    return 0;
  }
  if (!s_bValid(sTaskID)) return -lsTASK_INVALID;
  if (s_tasks[sTaskID].ThreadID.load() != 0) *ppWaiter = &s_tasks[sTaskID].waiter;
  return 0;
}
}  // namespace

S32 L_TASK_LockMutex(TASK sTaskID) {
  TASK_WAITER *w;
  const S32 rc = s_waiterOf(sTaskID, &w);
  if (w != nullptr) pthread_mutex_lock(&w->mutex);
  return rc;
}

S32 L_TASK_UnlockMutex(TASK sTaskID) {
  TASK_WAITER *w;
  const S32 rc = s_waiterOf(sTaskID, &w);
  if (w != nullptr) pthread_mutex_unlock(&w->mutex);
  return rc;
}

S32 L_TASK_SignalConditional(TASK sTaskID) {
  TASK_WAITER *w;
  const S32 rc = s_waiterOf(sTaskID, &w);
  if (w != nullptr) {
    pthread_mutex_lock(&w->mutex);
    pthread_cond_signal(&w->cond);
    pthread_mutex_unlock(&w->mutex);
    L_CLOCK_vNoteWake();
  }
  return rc;
}

S32 L_TASK_WaitConditional(TASK sTaskID) {
  TASK_WAITER *w;
  const S32 rc = s_waiterOf(sTaskID, &w);
  if (w != nullptr) pthread_cond_wait(&w->cond, &w->mutex);
  return rc;
}

S32 L_TASK_WaitConditionalTimed(TASK sTaskID, const struct timespec *ExpiryTimer) {
  TASK_WAITER *w;
  const S32 rc = s_waiterOf(sTaskID, &w);
  if (w == nullptr || rc != 0) return rc;
  if (ExpiryTimer == nullptr) {
    pthread_cond_wait(&w->cond, &w->mutex);
    return 0;
  }
  return L_CLOCK_iCondWait(&w->cond, &w->mutex, ExpiryTimer) == ETIMEDOUT ? -lsTIMEOUT : 0;
}

void L_TASK_Activate(void) {
  TASK_INFO *t = s_pSelfRecord();
  if (t == nullptr) return;
  std::lock_guard<std::mutex> g(t->statsLock);
  if (t->active_count.fetch_add(1) == 0) lm_gettime(&t->activ_time);
}

void L_TASK_Deactivate(void) {
  TASK_INFO *t = s_pSelfRecord();
  if (t == nullptr) return;
  std::lock_guard<std::mutex> g(t->statsLock);
  if (t->active_count.load() <= 0) return;
  if (t->active_count.fetch_sub(1) == 1) {
    struct timeval now;
    lm_gettime(&now);
    s_vAddInterval(*t, now);
  }
}

TASK_WAITER *L_TASK_pSelfWaiter(void) {
  TASK_INFO *t = s_pSelfRecord();
  if (t != nullptr) return &t->waiter;
  thread_local THREAD_WAITER tw;
  return &tw.w;
}

S32 L_TASK_s32SelfKey(void) {
  if (t_s32Key != 0) return t_s32Key;
  TASK_INFO *t = s_pSelfRecord();
  t_s32Key = (t != nullptr) ? static_cast<S32>(t - s_tasks) : s_nextThreadKey.fetch_add(1);
  return t_s32Key;
}

BOOLEAN L_TASK_bHasThread(TASK sTaskID) {
  s_vInit();
  return (s_bValid(sTaskID) && s_tasks[sTaskID].ThreadID.load() != 0) ? TRUE : FALSE;
}

void L_TASK_vWaitBegin(pthread_mutex_t *pMutex, pthread_cond_t *pCond) {
  TASK_INFO *t = t_pTask;
  if (t == nullptr) return;
  std::lock_guard<std::mutex> g(t->waitLock);
  t->pWaitMutex = pMutex;
  t->pWaitCond = pCond;
}

void L_TASK_vWaitEnd(void) { L_TASK_vWaitBegin(nullptr, nullptr); }

BOOLEAN L_TASK_bEndRequested(void) { return (t_pTask != nullptr && t_pTask->bEndRequested.load()) ? TRUE : FALSE; }

void L_TASK_vEndSelf(void) {
  TASK_INFO *t = t_pTask;
  if (t != nullptr) {
    L_TASK_vWaitEnd();
    s_vFinish(*t);
  }
  pthread_exit(nullptr);
}

void L_TASK_Debug(void) {
  s_vInit();
  struct timeval now;
  lm_gettime(&now);
  // Each task's active time, open intervals included.
  struct timeval each[ntasks + 2]{};
  long long total = 0;
  for (int n = 1; n <= MAIN_THREAD_TASK; ++n) {
    TASK_INFO &t = s_tasks[n];
    std::lock_guard<std::mutex> g(t.statsLock);
    struct timeval acc = t.accum_time;
    if (t.active_count.load() > 0) {
      long usec = (now.tv_sec - t.activ_time.tv_sec) * 1000000L + (now.tv_usec - t.activ_time.tv_usec);
      if (usec > 0) {
        acc.tv_sec += usec / 1000000L;
        acc.tv_usec += usec % 1000000L;
        if (acc.tv_usec >= 1000000L) {
          acc.tv_sec += 1;
          acc.tv_usec -= 1000000L;
        }
      }
    }
    each[n] = acc;
    total += static_cast<long long>(acc.tv_sec) * 1000000LL + acc.tv_usec;
  }
  const U64 run = L_CLOCK_qwGetTimeInMicros();
  log_me("run time %d.%06d accumulated time %d.%06d", static_cast<int>(run / 1000000u),
         static_cast<int>(run % 1000000u), static_cast<int>(total / 1000000LL), static_cast<int>(total % 1000000LL));
  log_me("task information (%d total)", MAIN_THREAD_TASK);
  for (int n = 1; n <= MAIN_THREAD_TASK; ++n) {
    TASK_INFO &t = s_tasks[n];
    const long long mine = static_cast<long long>(each[n].tv_sec) * 1000000LL + each[n].tv_usec;
    const int pct = total > 0 ? static_cast<int>(mine * 100 / total) : 0;
    log_me("  %02d %s: active %d time (%d%%) %d.%06d priority %d pthread ID #%lu mutex.lock %d", n, str_tasks[n],
           t.active_count.load(), pct, static_cast<int>(each[n].tv_sec), static_cast<int>(each[n].tv_usec),
           static_cast<int>(t.TaskParam.TParamPriority), static_cast<unsigned long>(t.ThreadID.load()),
           t.waiter.mutex.__data.__lock);
  }
}
