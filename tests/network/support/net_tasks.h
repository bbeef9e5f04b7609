// Starts the network message task (without its 250 ms timer: tests drive the
// time-out ticks) and its socket thread as tasks 51 and 52.
#pragma once

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "mbox_id.h"
#include "sema_id.h"
#include "test_tasks.h"
#include "u_gmsg_private.h"

inline bool NetStartMessageTasks() {
  L_MBOX_DefineSema(M_GMSG, SEMA_MBOX_GMSG);
  bool ok = TEST_s32StartTask(51, [] {
              T_GMSG_vInit(FALSE);
              static const SEMA list[] = {SEMA_MBOX_GMSG, 0};
              for (;;) {
                L_SEMA_WaitMultiple(list);
                T_GMSG_vServeMailbox();
              }
            }) == 0;
  return ok && TEST_s32StartTask(52, T_GMSG_vSocketMain) == 0;
}
