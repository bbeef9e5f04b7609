// Service location's two further task-table entries: task 47 has nothing to
// do on this platform (the agent is velmar-slpd beside the program) and ends
// at once; task 48 exercises the service module while 'ISLP' is TRUE (it is
// not started by the program).
#include <unistd.h>

#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "network/gsocket.h"
#include "network/service.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"

namespace {

constexpr FOURCHARID TSLT = FCID("TSLT");
constexpr FOURCHARID ISLP = FCID("ISLP");

BOOLEAN s_bRunSlpTest = FALSE;
BOOLEAN s_bStopping = FALSE;

struct TEST_SERVICE {
  const char *name;
  U16 port;
  const char *attributes;
};
const TEST_SERVICE kTestServices[] = {
    {"MyServiceA", 50000, "(Option=1)"}, {"MyServiceB", 50001, "(Option=2)"}, {"MyServiceC", 50002, "(Option=3)"}};

void s_vDrain(void) {
  while (RTXCMSG *p = L_MBOX_Receive(M_SLPTEST)) {
    auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
    if (g->Cmd == CMD_ID_SHUTDOWN) s_bStopping = TRUE;
    if (g->Cmd == CMD_ID_NEW_DATA) {
      auto *m = reinterpret_cast<MESSAGE_NEW_DATA *>(g);
      if (m->FourCharId == ISLP) s_bRunSlpTest = m->dbValue.u32Val != 0 ? TRUE : FALSE;
    }
    H_MEMORY_vDumpMail(p);
  }
}

}  // namespace

void T_SLPD_vMain(void) { L_TASK_Terminate(0); }

// One round of the exerciser: the service types, and a search of each.
BOOLEAN T_SLPTEST_bListAndSearch(SERVICE_HANDLE h) {
  SERVICE_TYPE_INFO types;
  if (!SERVICE_bGetServiceTypeInfo(h, &types)) return FALSE;
  log_me("*");
  for (int i = 0; i < types.nCount; ++i) {
    SERVICE_SEARCH_INFO info;
    if (SERVICE_bSearch(h, &info, types.pcServiceTypes[i], nullptr, 0, nullptr, SERVICE_SEARCH_GLOBAL)) {
      log_me("*");
      SERVICE_bFreeSearchInfo(&info);
    }
  }
  SERVICE_bFreeServiceTypeInfo(&types);
  return TRUE;
}

// Registers the three test services at "eth0"; the handle, or NULL.
SERVICE_HANDLE T_SLPTEST_hRegisterTestServices(void) {
  U32 own = 0;
  GSOCKET_bGetLocalAddress(&own, "eth0");
  SERVICE_HANDLE h = SERVICE_hOpenServiceHandle();
  if (h == nullptr) return nullptr;
  for (const TEST_SERVICE &s : kTestServices) {
    GMSG_ADDRESS a;
    GMSG_vMakeSocketAddress(&a, own, s.port);
    SERVICE_bRegister(h, s.name, nullptr, &a, s.attributes);
  }
  return h;
}

void T_SLPTEST_vMain(void) {
  L_MBOX_DefineSema(M_SLPTEST, SEMA_MBOX_SLPTEST);
  if (H_DATABASE_bUpdateEverythingU32(TSLT, M_SLPTEST, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the SLPTEST Task Maibox");
    U_RESET_vReset();
  }
  H_DATABASE_bRegisterForDataWithConditions(ISLP, M_SLPTEST, TRUE, FALSE, FALSE);
  BOOLEAN run = FALSE, valid = FALSE;
  s_bRunSlpTest = (H_DATABASE_bFetchBoolean(ISLP, &run, &valid, nullptr) && valid && run) ? TRUE : FALSE;
  for (;;) {
    L_SEMA_Wait(SEMA_MBOX_SLPTEST);
    s_vDrain();
    if (s_bRunSlpTest) {
      SERVICE_HANDLE h = T_SLPTEST_hRegisterTestServices();
      for (;;) {
        if (h == nullptr || !T_SLPTEST_bListAndSearch(h)) L_CLOCK_Sleep(1000);
      }
    }
    if (s_bStopping) {
      for (;;) H_MEMORY_vDumpMail(L_MBOX_ReceiveWait(M_SLPTEST));
    }
  }
}
