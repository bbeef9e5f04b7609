// Which key click a task gave: 'g' accepted, 'b' refused, '?' both, '-' none.
// The clicks are taken, so the next call sees only newer ones.
#pragma once

#include "LSVC/l_sema.h"
#include "sema_id.h"

namespace testsupport {

inline char Click() {
  const bool good = L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_GOOD) == -5;
  const bool bad = L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD) == -5;
  L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
  L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
  return good && bad ? '?' : good ? 'g' : bad ? 'b' : '-';
}

}  // namespace testsupport
