// Queues: fixed rings of equal-sized elements between producers and consumers.
#include "LSVC/l_queue.h"

#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "LSVC/l_clock.h"
#include "LSVC/l_config.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"

namespace {

// A ring larger than this is refused as out of memory rather than attempted.
constexpr U64 QUEUE_MAX_BYTES = 64ull * 1024ull * 1024ull;

// One ring and its bookkeeping, guarded by QueueMutex. A null ptrQueueBase means there is no ring
// yet. Put and get pointers are equal both when the ring is empty and when it is full, so only
// QueueCount tells the two apart.
struct QUEUE_INFO {
  QUEUE_PARAM QueueParam{};  // current width and depth
  U8 *ptrQueueBase = nullptr;
  U8 *ptrQueueEnd = nullptr;
  U32 QueueCount = 0;
  U8 *ptrQueuePut = nullptr;
  U8 *ptrQueueGet = nullptr;
  // Null while the ring lies in a caller's buffer, which is never freed here.
  void *ptrQueueCreated = nullptr;  // a ring this queue allocated itself
  // May exceed the current ring, because a smaller definition reuses the block.
  size_t sizQueueCreated = 0;
  // Indexed by queue condition; 0 means no semaphore is attached.
  SEMA QueueSemas[4] = {0, 0, 0, 0};  // QNE, QNF, QF, QE
  // It has to be recursive: s_s32Ensure calls L_QUEUE_Define, which locks it again, while the
  // transfer already holds it.
  pthread_mutex_t QueueMutex;         // recursive
  pthread_cond_t QueueCond;           // monotonic; shared by both directions
};

// Indexed directly by queue number, so entry 0 is unused.
QUEUE_INFO s_queues[nqueues + 1];
std::once_flag s_initOnce;

// Each public function gets here before it touches a queue, since the mutexes and conditions are
// not usable until this has run.
void s_vInit() {
  std::call_once(s_initOnce, [] {
    for (int n = 1; n <= nqueues; ++n) {
      s_queues[n].QueueParam = QueueParams[n - 1];
      CLOCK_internalInitRecursiveMutex(&s_queues[n].QueueMutex);
      CLOCK_internalInitCond(&s_queues[n].QueueCond);
    }
  });
}

bool s_bValid(QUEUE q) { return q >= 1 && q <= nqueues; }

// The result is ignored on purpose of the two-state semaphore: a signal not yet taken absorbs
// further ones. Three puts may therefore leave one QNE signal, and its receiver has to expect more
// than one element.
void s_vSignal(const QUEUE_INFO &qi, int cond) {
  if (qi.QueueSemas[cond] != 0) L_SEMA_Signal(qi.QueueSemas[cond]);
}

// Under QueueMutex: gives the queue its default ring on first use.
S32 s_s32Ensure(QUEUE queue, QUEUE_INFO &qi) {
  // After a failed allocation the base is null again, so the next transfer retries with the shape
  // still held in QueueParam.
  if (qi.ptrQueueBase != nullptr) return 0;
  return L_QUEUE_Define(queue, qi.QueueParam.QParamWidth, qi.QueueParam.QParamDepth, nullptr, 0);
}

// Under QueueMutex.
S32 s_s32Put(QUEUE_INFO &qi, const void *ptrElement) {
  if (qi.QueueCount >= qi.QueueParam.QParamDepth) return -lsQUEUE_FULL;
  std::memcpy(qi.ptrQueuePut, ptrElement, qi.QueueParam.QParamWidth);
  qi.ptrQueuePut += qi.QueueParam.QParamWidth;
  // With width 4 and depth 3 the ring is 12 bytes: the third put moves the pointer from offset 8
  // to 12, the end, and so back to 0.
  if (qi.ptrQueuePut >= qi.ptrQueueEnd) qi.ptrQueuePut = qi.ptrQueueBase;
  ++qi.QueueCount;
  // QNE is signalled on every put, not just the one that ends emptiness; QF only on the put that
  // fills the ring.
  s_vSignal(qi, QNE);
  if (qi.QueueCount == qi.QueueParam.QParamDepth) s_vSignal(qi, QF);
  // Producers and consumers sleep on the same condition. Waking a single thread could pick one
  // that still cannot proceed and leave the right one asleep.
  pthread_cond_broadcast(&qi.QueueCond);
  L_CLOCK_vNoteWake();
  return 0;
}

// Under QueueMutex.
S32 s_s32Get(QUEUE_INFO &qi, void *ptrElement) {
  if (qi.QueueCount == 0) return -lsQUEUE_EMPTY;
  // Must be read before the count drops. With depth 3, the get from 3 to 2 signals QNF and the get
  // from 2 to 1 does not.
  const bool bWasFull = qi.QueueCount >= qi.QueueParam.QParamDepth;
  std::memcpy(ptrElement, qi.ptrQueueGet, qi.QueueParam.QParamWidth);
  qi.ptrQueueGet += qi.QueueParam.QParamWidth;
  if (qi.ptrQueueGet >= qi.ptrQueueEnd) qi.ptrQueueGet = qi.ptrQueueBase;
  --qi.QueueCount;
  if (bWasFull) s_vSignal(qi, QNF);
  if (qi.QueueCount == 0) s_vSignal(qi, QE);
  pthread_cond_broadcast(&qi.QueueCond);
  L_CLOCK_vNoteWake();
  return 0;
}

// Put or get, retried after each wake-up. mode: 0 once, 1 no limit, 2 until the deadline.
S32 s_s32Transfer(QUEUE queue, void *ptrElement, bool bPut, int mode, const struct timespec *deadline) {
  s_vInit();
  if (!s_bValid(queue)) return -lsQUEUE_INVALID;
  // A null element is reported as full or empty without looking at the ring.
  if (ptrElement == nullptr) return bPut ? -lsQUEUE_FULL : -lsQUEUE_EMPTY;
  QUEUE_INFO &qi = s_queues[queue];
  pthread_mutex_lock(&qi.QueueMutex);
  S32 rc = s_s32Ensure(queue, qi);
  if (rc == 0) {
    const S32 failure = bPut ? -lsQUEUE_FULL : -lsQUEUE_EMPTY;
    // Tells L_TASK_Terminate where this task sleeps. It sets the end flag first and then
    // broadcasts under this same mutex, so the request is either seen by the check below or wakes
    // the wait.
    L_TASK_vWaitBegin(&qi.QueueMutex, &qi.QueueCond);
    bool bEnd = false;
    for (;;) {
      rc = bPut ? s_s32Put(qi, ptrElement) : s_s32Get(qi, ptrElement);
      if (rc != failure || mode == 0) break;
      if (L_TASK_bEndRequested()) {
        bEnd = true;
        break;
      }
      if (mode == 2) {
        // An element or a free place may have appeared just as the time ran out, so one last try
        // decides the result.
        if (L_CLOCK_iCondWait(&qi.QueueCond, &qi.QueueMutex, deadline) == ETIMEDOUT) {
          rc = bPut ? s_s32Put(qi, ptrElement) : s_s32Get(qi, ptrElement);
          break;
        }
      } else {
        // The mutex is released during the sleep, and another thread may take the element or place
        // first; hence the loop tries again instead of assuming success.
        pthread_cond_wait(&qi.QueueCond, &qi.QueueMutex);
      }
    }
    L_TASK_vWaitEnd();
    if (bEnd) {
      // L_TASK_vEndSelf does not return, so the mutex has to be released here or the queue would
      // stay locked.
      pthread_mutex_unlock(&qi.QueueMutex);
      L_TASK_vEndSelf();
    }
  }
  pthread_mutex_unlock(&qi.QueueMutex);
  return rc;
}

S32 s_s32Timed(QUEUE queue, void *ptrElement, bool bPut, S64 s64Millis) {
  struct timespec deadline;
  // Limits long waits to the 32-bit range: 3000000 seconds arrive as 3000000000 and become
  // 2147483647.
  L_CLOCK_PrepTimeoutTicks(&deadline, static_cast<S32>(s64Millis > 0x7FFFFFFF ? 0x7FFFFFFF : s64Millis));
  return s_s32Transfer(queue, ptrElement, bPut, 2, &deadline);
}

}  // namespace

// Sets shape and ring together and discards what was queued. A caller's buffer is used in place,
// so it must outlive its use as the ring, and its first QueueCount elements count as already
// queued. Without a buffer the ring starts empty, whatever QueueCount says.
S32 L_QUEUE_Define(QUEUE queue, U32 QueueWidth, U32 QueueDepth, void *QueueBuffer, U32 QueueCount) {
  s_vInit();
  if (!s_bValid(queue)) return -lsQUEUE_INVALID;
  // An empty shape or more elements than the ring holds cannot describe a ring.
  if (QueueWidth == 0 || QueueDepth == 0 || QueueCount > QueueDepth) return -lsQUEUE_INVALID;
  // Widened before multiplying: 65536 by 65536 would give 0 in 32 bits and slip past the size
  // limit.
  const U64 bytes = static_cast<U64>(QueueWidth) * QueueDepth;
  QUEUE_INFO &qi = s_queues[queue];
  pthread_mutex_lock(&qi.QueueMutex);
  U8 *base;
  U32 count;
  if (QueueBuffer != nullptr) {
    std::free(qi.ptrQueueCreated);
    qi.ptrQueueCreated = nullptr;
    qi.sizQueueCreated = 0;
    base = static_cast<U8 *>(QueueBuffer);
    count = QueueCount;
  } else {
    // An own block that is large enough is kept, so redefining to an equal or smaller size cannot
    // fail for lack of memory.
    if (qi.ptrQueueCreated == nullptr || qi.sizQueueCreated < bytes) {
      std::free(qi.ptrQueueCreated);
      qi.ptrQueueCreated = nullptr;
      qi.sizQueueCreated = 0;
      void *p = bytes <= QUEUE_MAX_BYTES ? std::malloc(static_cast<size_t>(bytes)) : nullptr;
      if (p == nullptr) {
        // The queue is left without a ring until a later definition succeeds.
        qi.ptrQueueBase = qi.ptrQueueEnd = qi.ptrQueuePut = qi.ptrQueueGet = nullptr;
        qi.QueueCount = 0;
        pthread_mutex_unlock(&qi.QueueMutex);
        return -lsQUEUE_NO_MEMORY;
      }
      qi.ptrQueueCreated = p;
      qi.sizQueueCreated = static_cast<size_t>(bytes);
    }
    base = static_cast<U8 *>(qi.ptrQueueCreated);
    count = 0;
  }
  qi.QueueParam.QParamWidth = QueueWidth;
  qi.QueueParam.QParamDepth = QueueDepth;
  qi.ptrQueueBase = base;
  qi.ptrQueueEnd = base + bytes;
  qi.QueueCount = count;
  qi.ptrQueueGet = base;
  qi.ptrQueuePut = base + static_cast<U64>(count) * QueueWidth;
  // A buffer handed over full puts the pointer at the end; it wraps to the base, where the oldest
  // element is.
  if (qi.ptrQueuePut >= qi.ptrQueueEnd) qi.ptrQueuePut = base;
  pthread_mutex_unlock(&qi.QueueMutex);
  return 0;
}

S32 L_QUEUE_DefineSema(QUEUE queue, SEMA sema, S32 qcond) {
  s_vInit();
  if (!s_bValid(queue)) return -lsQUEUE_INVALID;
  if (qcond < 0 || qcond > 3) return -lsQCOND_INVALID;
  if (sema < 0 || sema > nsemas) return -lsSEMA_INVALID;
  QUEUE_INFO &qi = s_queues[queue];
  pthread_mutex_lock(&qi.QueueMutex);
  // Passing 0 detaches the semaphore. Attaching signals nothing by itself, even if the condition
  // already holds.
  qi.QueueSemas[qcond] = sema;
  pthread_mutex_unlock(&qi.QueueMutex);
  return 0;
}

S32 L_QUEUE_Put(QUEUE queue, const void *ptrElement) {
  // The cast only serves the shared signature; with bPut true the element is just read.
  return s_s32Transfer(queue, const_cast<void *>(ptrElement), true, 0, nullptr);
}
S32 L_QUEUE_PutWait(QUEUE queue, const void *ptrElement) {
  return s_s32Transfer(queue, const_cast<void *>(ptrElement), true, 1, nullptr);
}
S32 L_QUEUE_PutWaitTicks(QUEUE queue, const void *ptrElement, S32 sTicks) {
  return s_s32Timed(queue, const_cast<void *>(ptrElement), true, sTicks);
}
S32 L_QUEUE_PutWaitSeconds(QUEUE queue, const void *ptrElement, S32 sSeconds) {
  return s_s32Timed(queue, const_cast<void *>(ptrElement), true, static_cast<S64>(sSeconds) * 1000);
}
S32 L_QUEUE_Get(QUEUE queue, void *ptrElement) { return s_s32Transfer(queue, ptrElement, false, 0, nullptr); }
S32 L_QUEUE_GetWait(QUEUE queue, void *ptrElement) { return s_s32Transfer(queue, ptrElement, false, 1, nullptr); }
S32 L_QUEUE_GetWaitTicks(QUEUE queue, void *ptrElement, S32 sTicks) {
  return s_s32Timed(queue, ptrElement, false, sTicks);
}
S32 L_QUEUE_GetWaitSeconds(QUEUE queue, void *ptrElement, S32 sSeconds) {
  return s_s32Timed(queue, ptrElement, false, static_cast<S64>(sSeconds) * 1000);
}

// Empties the ring by moving the get pointer up to the put pointer; the bytes and the ring stay.
// An already empty queue signals nothing and wakes nobody.
S32 L_QUEUE_Purge(QUEUE queue) {
  s_vInit();
  if (!s_bValid(queue)) return -lsQUEUE_INVALID;
  QUEUE_INFO &qi = s_queues[queue];
  pthread_mutex_lock(&qi.QueueMutex);
  if (qi.QueueCount > 0) {
    const bool bWasFull = qi.QueueCount >= qi.QueueParam.QParamDepth;
    qi.ptrQueueGet = qi.ptrQueuePut;
    qi.QueueCount = 0;
    if (bWasFull) s_vSignal(qi, QNF);
    s_vSignal(qi, QE);
    pthread_cond_broadcast(&qi.QueueCond);
    L_CLOCK_vNoteWake();
  }
  pthread_mutex_unlock(&qi.QueueMutex);
  return 0;
}

// The count is a snapshot and may be outdated once the mutex is released. A queue not yet used
// reports 0 and gets no ring from this call.
S32 L_QUEUE_Inquire(QUEUE queue) {
  s_vInit();
  if (!s_bValid(queue)) return -lsQUEUE_INVALID;
  QUEUE_INFO &qi = s_queues[queue];
  pthread_mutex_lock(&qi.QueueMutex);
  const S32 n = static_cast<S32>(qi.QueueCount);
  pthread_mutex_unlock(&qi.QueueMutex);
  return n;
}

void L_QUEUE_Debug(void) {
  s_vInit();
  log_me("queue information (%d total)", nqueues);
  for (int n = 1; n <= nqueues; ++n) {
    QUEUE_INFO &qi = s_queues[n];
    const int lockWord = qi.QueueMutex.__data.__lock;  // as it was, before the dump takes it
    pthread_mutex_lock(&qi.QueueMutex);
    log_me("  %02d %s: width %d depth %d count %d QNE %d QNF %d QF %d QE %d mutex.lock %d", n, str_queues[n],
           static_cast<int>(qi.QueueParam.QParamWidth), static_cast<int>(qi.QueueParam.QParamDepth),
           static_cast<int>(qi.QueueCount), qi.QueueSemas[QNE], qi.QueueSemas[QNF], qi.QueueSemas[QF],
           qi.QueueSemas[QE], lockWord);
    pthread_mutex_unlock(&qi.QueueMutex);
  }
}
