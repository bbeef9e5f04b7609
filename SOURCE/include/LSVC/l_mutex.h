// Resources: numbered nesting locks owned by a task.
#pragma once

#include "LSVC/l_svc.h"

// Results are 0 or negated LINUX_SVC_RETURN_CODES; resources run from 1 to 104.
// -23 (lsMUTEX_NESTED) from a lock means the caller already held it: success.
S32 L_MUTEX_LockWait(MUTEX sMutexID);
S32 L_MUTEX_Lock(MUTEX sMutexID);
S32 L_MUTEX_LockTime(MUTEX sMutexID, S32 sTicks);
S32 L_MUTEX_Unlock(MUTEX sMutexID);
S32 L_MUTEX_GetOwnerTaskID(MUTEX sMutexID);
void L_MUTEX_Debug(void);

// Holds a resource for the life of a scope (waiting for it as long as it takes).
class L_MUTEX_HOLD {
 public:
  explicit L_MUTEX_HOLD(MUTEX sMutexID) : m_sMutexID(sMutexID) { L_MUTEX_LockWait(m_sMutexID); }
  ~L_MUTEX_HOLD() { L_MUTEX_Unlock(m_sMutexID); }
  L_MUTEX_HOLD(const L_MUTEX_HOLD &) = delete;
  L_MUTEX_HOLD &operator=(const L_MUTEX_HOLD &) = delete;

 private:
  MUTEX m_sMutexID;
};

// Lock hooks of a file-system layer: resource 15 (RES_FS_FOP).
int FS_X_OS_Lock(void);
int FS_X_OS_Unlock(void);
int FS_X_OS_Init(void);
int FS_X_OS_Exit(void);
int FS_X_OS_GetDate(void);
int FS_X_OS_GetTime(void);
