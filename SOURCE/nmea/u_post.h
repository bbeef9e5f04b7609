// A request posted to a task's mailbox: a copy of the filled record from the
// program allocator, sent with mailbox priority 3 without waiting; the
// receiver releases it.
#pragma once

#include <cstring>

#include "LSVC/l_mbox.h"
#include "runtime/h_memory.h"

namespace nmeapost {

template <class MSG>
BOOLEAN bPost(MBOX mbox, CMD_ID cmd, const MSG &fill) {
  auto *p = static_cast<MSG *>(H_MEMORY_pvMalloc(sizeof(MSG)));
  std::memcpy(static_cast<void *>(p), &fill, sizeof(MSG));
  p->Header.Cmd = cmd;
  if (L_MBOX_Send(mbox, &p->Header.msghdr, NORMAL_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(p);
    return FALSE;
  }
  return TRUE;
}

}  // namespace nmeapost
