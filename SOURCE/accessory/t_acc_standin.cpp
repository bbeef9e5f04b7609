// The gateway link while it is not built: no second unit, so its task ends at
// once, but for the link's navigation task, which disposes of the navigation
// requests as the link does while no gateway is found.
#include "LSVC/l_mbox.h"
#include "LSVC/l_task.h"
#include "accessory/t_acc.h"
#include "accessory/t_gateway.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"

void T_GATEWAY_vMain(void) { L_TASK_Terminate(0); }

// Each request's payload is freed, a waiting sender released, any other
// message freed: nothing piles up in mailbox 43.
void T_GATEWAY_NAV_vMain(void) {
  for (;;) {
    RTXCMSG *p = L_MBOX_ReceiveWait(M_GWNAVDATA);
    if (p == nullptr) continue;
    auto *m = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
    if (m->Header.Cmd == CMD_ID_GATEWAY_DATA) {
      H_MEMORY_vFree(m->gwdata);
      m->gwdata = nullptr;
    }
    H_MEMORY_vDumpMail(p);
  }
}
