// The link's navigation task while it is not built: it disposes of what is
// sent to it, as it does while no gateway is found.
#include "LSVC/l_mbox.h"
#include "LSVC/l_task.h"
#include "accessory/t_acc.h"
#include "accessory/t_gateway.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"

namespace {

// Each request's payload is freed, a waiting sender released, any other
// message freed: nothing piles up in the mailbox.
[[noreturn]] void vDrain(MBOX mbox) {
  for (;;) {
    RTXCMSG *p = L_MBOX_ReceiveWait(mbox);
    if (p == nullptr) continue;
    auto *m = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
    if (m->Header.Cmd == CMD_ID_GATEWAY_DATA) {
      H_MEMORY_vFree(m->gwdata);
      m->gwdata = nullptr;
    }
    H_MEMORY_vDumpMail(p);
  }
}

}  // namespace

void T_GATEWAY_NAV_vMain(void) { vDrain(M_GWNAVDATA); }
