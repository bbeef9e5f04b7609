// Resources: numbered locks owned by a task, which may lock them again.
#include "LSVC/l_mutex.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>

#include "LSVC/l_clock.h"
#include "LSVC/l_config.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"

namespace {

struct MUTEX_INFO {
  // The owner's identity (L_TASK_s32SelfKey): every thread that is no task
  // still owns on its own, though it is reported as 70. Only the owner writes
  // its own key in or out, so comparing against the caller's key needs no lock.
  std::atomic<S32> s32OwnerKey{0};
  std::atomic<TASK> OwningTaskID{0};
  std::atomic<U32> NestLevel{0};  // changed only by the owner
  pthread_mutex_t MutexStruct = PTHREAD_MUTEX_INITIALIZER;
};

MUTEX_INFO s_mutexes[nres + 1];

bool s_bValid(MUTEX m) { return m >= 1 && m <= nres; }

// mode: 0 blocking, 1 one try, 2 until the deadline.
S32 s_s32Lock(MUTEX sMutexID, int mode, S32 sTicks) {
  if (!s_bValid(sMutexID)) return -lsMUTEX_INVALID;
  MUTEX_INFO &mi = s_mutexes[sMutexID];
  const S32 key = L_TASK_s32SelfKey();
  if (mi.s32OwnerKey.load() == key) {
    return (mi.NestLevel++ == 0) ? 0 : -lsMUTEX_NESTED;
  }
  int rc;
  if (mode == 0) {
    rc = pthread_mutex_lock(&mi.MutexStruct);
  } else if (mode == 1) {
    rc = pthread_mutex_trylock(&mi.MutexStruct);
  } else {
    struct timespec deadline, wake;
    L_CLOCK_PrepTimeoutTicks(&deadline, sTicks);
    do {
      L_CLOCK_vWakeRaw(&deadline, &wake);
      rc = pthread_mutex_clocklock(&mi.MutexStruct, CLOCK_MONOTONIC, &wake);
    } while (rc == ETIMEDOUT && !L_CLOCK_bPassed(&deadline));
  }
  if (rc != 0) return -lsMUTEX_BUSY;
  mi.s32OwnerKey = key;
  mi.OwningTaskID = L_TASK_PublicID(key);
  mi.NestLevel = 1;
  return 0;
}

}  // namespace

S32 L_MUTEX_LockWait(MUTEX sMutexID) { return s_s32Lock(sMutexID, 0, 0); }
S32 L_MUTEX_Lock(MUTEX sMutexID) { return s_s32Lock(sMutexID, 1, 0); }
S32 L_MUTEX_LockTime(MUTEX sMutexID, S32 sTicks) { return s_s32Lock(sMutexID, 2, sTicks); }

S32 L_MUTEX_Unlock(MUTEX sMutexID) {
  if (!s_bValid(sMutexID)) return -lsMUTEX_INVALID;
  MUTEX_INFO &mi = s_mutexes[sMutexID];
  if (mi.s32OwnerKey.load() != L_TASK_s32SelfKey()) return -lsMUTEX_BUSY;
  if (--mi.NestLevel > 0) return -lsMUTEX_NESTED;
  mi.OwningTaskID = 0;
  mi.s32OwnerKey = 0;
  pthread_mutex_unlock(&mi.MutexStruct);
  L_CLOCK_vNoteWake();
  return 0;
}

S32 L_MUTEX_GetOwnerTaskID(MUTEX sMutexID) {
  if (!s_bValid(sMutexID)) return -lsMUTEX_INVALID;
  return s_mutexes[sMutexID].OwningTaskID.load();
}

void L_MUTEX_Debug(void) {
  log_me("mutex information (%d total)", nres);
  for (int n = 1; n <= nres; ++n) {
    MUTEX_INFO &mi = s_mutexes[n];
    const TASK owner = mi.OwningTaskID.load();
    log_me("  %02d %s: task #%d (%s) nest %d mutex.lock %d", n, str_mutexes[n], owner, get_task_name(owner),
           static_cast<int>(mi.NestLevel.load()), mi.MutexStruct.__data.__lock);
  }
}

int FS_X_OS_Lock(void) { return L_MUTEX_LockWait(15); }
int FS_X_OS_Unlock(void) { return L_MUTEX_Unlock(15); }
int FS_X_OS_Init(void) { return 0; }
int FS_X_OS_Exit(void) { return 0; }
int FS_X_OS_GetDate(void) { return 0; }
int FS_X_OS_GetTime(void) { return 0; }
