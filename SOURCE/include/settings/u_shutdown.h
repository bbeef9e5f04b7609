// The ordered shut-down: every task published under a 'T' id is told to shut
// down and given up to 500 ms, one after the other; the settings task goes last
// and is waited for without limit, since it saves every changed setting.
#pragma once

#include "LSVC/l_svc.h"
#include "sema_id.h"

constexpr S32 SHUTDOWN_WAIT_MS = 500;

typedef struct tag_MSG_SHUTDOWN {
  GENERIC_MESSAGE msg;  // Cmd = CMD_ID_SHUTDOWN, no payload
} MSG_SHUTDOWN;

// pfcidNoKillList: zero-terminated task ids not to tell (may be null). The
// keyboard task, which runs the shut-down, is never told. Returns the result
// of the wait for the settings task (0), or 0 when there is none.
S32 U_SHUTDOWN_vShutdown(const FOURCHARID *pfcidNoKillList);
