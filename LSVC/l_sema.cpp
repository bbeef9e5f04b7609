// Semaphores: two-state events with a time stamp and at most one waiter.
#include "LSVC/l_sema.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "LSVC/l_clock.h"
#include "LSVC/l_config.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"

namespace {

constexpr U8 SEMA_WAITING = 0x01;    // bit 0: a task waits on it
constexpr U8 SEMA_SIGNALLED = 0x02;  // bit 1: signalled, not yet taken

struct SEMA_INFO {
  std::atomic<U8> u8SemaState{0};  // read unlocked by the waiter between wake-ups
  TASK WaitingTaskID = 0;          // reported waiter, 0 when none
  TASK_WAITER *pWaiter = nullptr;  // what the waiter sleeps on
  U64 u64FireTimestamp = 0;        // clock nanoseconds of the signal
  U64 u64FireOrder = 0;            // the count of signals up to this one's
  std::mutex SemaMutex;
};

SEMA_INFO s_semas[nsemas + 1];
// Signals are counted, so that a list's wait takes the one signalled first
// even where the clock read the same for both: a held clock always does, and
// the tone task, sent the refused click and then the accepted one for the
// same key, played the accepted one by the order of its list.
std::atomic<U64> s_signals{0};

bool s_bValid(SEMA s) { return s >= 1 && s <= nsemas; }

// The valid entries of a zero-terminated list, in list order, each once.
struct SEMA_LIST {
  std::array<SEMA, nsemas> inOrder;  // list order: decides ties
  std::array<SEMA, nsemas> locking;  // ascending: the order locks are taken in
  int count = 0;
};

bool s_bCollect(const SEMA *sp, SEMA_LIST &l) {
  if (sp == nullptr) return false;
  std::array<bool, nsemas + 1> seen{};
  for (; *sp != 0; ++sp) {
    const SEMA s = *sp;
    if (!s_bValid(s) || seen[s]) continue;
    seen[s] = true;
    l.inOrder[l.count++] = s;
  }
  if (l.count == 0) return false;
  std::copy(l.inOrder.begin(), l.inOrder.begin() + l.count, l.locking.begin());
  // One global order for every list, so that overlapping lists cannot deadlock.
  std::sort(l.locking.begin(), l.locking.begin() + l.count);
  return true;
}

void s_vLockAll(const SEMA_LIST &l) {
  for (int i = 0; i < l.count; ++i) s_semas[l.locking[i]].SemaMutex.lock();
}

void s_vUnlockAll(const SEMA_LIST &l) {
  for (int i = l.count - 1; i >= 0; --i) s_semas[l.locking[i]].SemaMutex.unlock();
}

bool s_bAnySignalled(const SEMA_LIST &l) {
  for (int i = 0; i < l.count; ++i)
    if (s_semas[l.inOrder[i]].u8SemaState.load() & SEMA_SIGNALLED) return true;
  return false;
}

// The wait on a list; deadline null = no limit. The number that fired, -1 on
// time-out, -2 or -6.
S32 s_s32Wait(const SEMA *spSemaphores, const struct timespec *deadline) {
  SEMA_LIST l;
  if (!s_bCollect(spSemaphores, l)) return -lsSEMA_INVALID;
  const TASK me = L_TASK_PublicID(L_TASK_s32SelfKey());
  TASK_WAITER *w = L_TASK_pSelfWaiter();

  s_vLockAll(l);
  for (int i = 0; i < l.count; ++i) {
    if (s_semas[l.locking[i]].u8SemaState.load() & SEMA_WAITING) {
      s_vUnlockAll(l);
      return -lsSEMA_WAIT_CONFLICT;
    }
  }
  for (int i = 0; i < l.count; ++i) {
    SEMA_INFO &si = s_semas[l.locking[i]];
    si.WaitingTaskID = me;
    si.pWaiter = w;
    si.u8SemaState.fetch_or(SEMA_WAITING);
  }
  // The waiter's lock is taken before the semaphore locks are released, and a
  // signaller takes it before waking us: no signal is lost in between.
  pthread_mutex_lock(&w->mutex);
  s_vUnlockAll(l);

  L_TASK_Deactivate();
  L_TASK_vWaitBegin(&w->mutex, &w->cond);
  bool bTimedOut = false;
  bool bEnd = false;
  for (;;) {
    if (s_bAnySignalled(l)) break;
    if (L_TASK_bEndRequested()) {
      bEnd = true;
      break;
    }
    if (deadline != nullptr) {
      if (L_CLOCK_iCondWait(&w->cond, &w->mutex, deadline) == ETIMEDOUT && !s_bAnySignalled(l)) {
        bTimedOut = true;
        break;
      }
    } else {
      pthread_cond_wait(&w->cond, &w->mutex);
    }
  }
  L_TASK_vWaitEnd();
  pthread_mutex_unlock(&w->mutex);
  L_TASK_Activate();

  S32 result = -lsTIMEOUT;
  s_vLockAll(l);
  if (!bTimedOut && !bEnd) {
    SEMA chosen = 0;
    U64 best = 0;
    for (int i = 0; i < l.count; ++i) {
      SEMA_INFO &si = s_semas[l.inOrder[i]];
      if ((si.u8SemaState.load() & SEMA_SIGNALLED) && (chosen == 0 || si.u64FireOrder < best)) {
        chosen = l.inOrder[i];
        best = si.u64FireOrder;
      }
    }
    if (chosen != 0) s_semas[chosen].u8SemaState.fetch_and(static_cast<U8>(~SEMA_SIGNALLED));
    result = chosen;
  }
  for (int i = 0; i < l.count; ++i) {
    SEMA_INFO &si = s_semas[l.locking[i]];
    si.u8SemaState.fetch_and(static_cast<U8>(~SEMA_WAITING));
    si.WaitingTaskID = 0;
    si.pWaiter = nullptr;
  }
  s_vUnlockAll(l);
  if (bEnd) L_TASK_vEndSelf();
  return result;
}

S32 s_s32WaitOne(SEMA s, const struct timespec *deadline) {
  const SEMA list[2] = {s, 0};
  if (!s_bValid(s)) return -lsSEMA_INVALID;
  const S32 rc = s_s32Wait(list, deadline);
  return rc > 0 ? 0 : rc;
}

}  // namespace

S32 L_SEMA_Signal(SEMA sSemaphore) {
  if (!s_bValid(sSemaphore)) return -lsSEMA_INVALID;
  SEMA_INFO &si = s_semas[sSemaphore];
  std::lock_guard<std::mutex> g(si.SemaMutex);
  if (si.u8SemaState.load() & SEMA_SIGNALLED) return -lsSEMA_OVERRUN;
  si.u64FireTimestamp = L_CLOCK_qwGetTimeInNans();
  si.u64FireOrder = s_signals.fetch_add(1, std::memory_order_relaxed) + 1;
  si.u8SemaState.fetch_or(SEMA_SIGNALLED);
  if ((si.u8SemaState.load() & SEMA_WAITING) && si.pWaiter != nullptr) {
    pthread_mutex_lock(&si.pWaiter->mutex);
    pthread_cond_signal(&si.pWaiter->cond);
    pthread_mutex_unlock(&si.pWaiter->mutex);
    L_CLOCK_vNoteWake();
  }
  return 0;
}

S32 L_SEMA_SignalMultiple(const SEMA *spSemaphores) {
  SEMA_LIST l;
  if (!s_bCollect(spSemaphores, l)) return -lsSEMA_INVALID;
  for (int i = 0; i < l.count; ++i) L_SEMA_Signal(l.inOrder[i]);
  return 0;
}

S32 L_SEMA_SetPending(SEMA sSemaphore) {
  if (!s_bValid(sSemaphore)) return -lsSEMA_INVALID;
  SEMA_INFO &si = s_semas[sSemaphore];
  std::lock_guard<std::mutex> g(si.SemaMutex);
  if (!(si.u8SemaState.load() & SEMA_WAITING)) si.u8SemaState.fetch_and(static_cast<U8>(~SEMA_SIGNALLED));
  return 0;
}

S32 L_SEMA_SetPendingMultiple(const SEMA *spSemaphores) {
  SEMA_LIST l;
  if (!s_bCollect(spSemaphores, l)) return -lsSEMA_INVALID;
  for (int i = 0; i < l.count; ++i) L_SEMA_SetPending(l.inOrder[i]);
  return 0;
}

S32 L_SEMA_GetWaitingTaskID(SEMA sSemaphore) {
  if (!s_bValid(sSemaphore)) return -lsSEMA_INVALID;
  SEMA_INFO &si = s_semas[sSemaphore];
  std::lock_guard<std::mutex> g(si.SemaMutex);
  const U8 state = si.u8SemaState.load();
  if (state & SEMA_WAITING) return si.WaitingTaskID;
  return (state & SEMA_SIGNALLED) ? -lsSEMA_DONE : -lsSEMA_PENDING;
}

S32 L_SEMA_Wait(SEMA sSemaphore) { return s_s32WaitOne(sSemaphore, nullptr); }

S32 L_SEMA_WaitTicks(SEMA sSemaphore, S32 sTicks) {
  struct timespec deadline;
  L_CLOCK_PrepTimeoutTicks(&deadline, sTicks);
  return s_s32WaitOne(sSemaphore, &deadline);
}

S32 L_SEMA_WaitSeconds(SEMA sSemaphore, S32 sSeconds) {
  struct timespec deadline;
  L_CLOCK_PrepTimeoutSeconds(&deadline, sSeconds);
  return s_s32WaitOne(sSemaphore, &deadline);
}

S32 L_SEMA_WaitMultiple(const SEMA *spSemaphores) { return s_s32Wait(spSemaphores, nullptr); }

S32 L_SEMA_WaitMultipleTicks(const SEMA *spSemaphores, S32 sTicks) {
  struct timespec deadline;
  L_CLOCK_PrepTimeoutTicks(&deadline, sTicks);
  return s_s32Wait(spSemaphores, &deadline);
}

void L_SEMA_Debug(void) {
  static const char *const names[4] = {"pending", "waiting", "done", "reset"};
  log_me("semaphore information (%d total)", nsemas);
  for (int n = 1; n <= nsemas; ++n) {
    SEMA_INFO &si = s_semas[n];
    U8 state;
    TASK task;
    U64 stamp;
    {
      std::lock_guard<std::mutex> g(si.SemaMutex);
      state = si.u8SemaState.load() & 3u;
      task = si.WaitingTaskID;
      stamp = si.u64FireTimestamp;
    }
    log_me("  %02d %s: %s task #%d (%s) fired at %lld mutex.lock %d", n, str_semaphores[n], names[state], task,
           get_task_name(task), static_cast<long long>(stamp), si.SemaMutex.native_handle()->__data.__lock);
  }
}
