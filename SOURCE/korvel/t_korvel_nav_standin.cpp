// The contour label goes to the autopilot's menus, not built yet: it reaches
// nothing.
#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav.h"
#include "runtime/h_memory.h"

void U_KORVEL_vUpdateContourStr(const char * /*pcText*/) {}

// The two start choices of the contour menu go to the navigation task's own
// mailbox, which computes the contour track.
namespace {
void s_vPostFollowContour(int nChoice) {
  auto *pMsg = static_cast<NAV_KORVEL_DATA_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(NAV_KORVEL_DATA_MSG)));
  if (pMsg == nullptr) return;
  *pMsg = NAV_KORVEL_DATA_MSG{};
  pMsg->msg.Cmd = CMD_ID_NAV_KORVEL;
  pMsg->eKrCmd = NAV_KORVEL_FTC;
  pMsg->eKrSubCmd = nChoice;
  if (L_MBOX_Send(M_NAV, &pMsg->msg.msghdr, 3, 0) != 0) H_MEMORY_vDumpMail(&pMsg->msg.msghdr);
}
}  // namespace
void U_NAV_KORVEL_vFollowContour_1(void) { s_vPostFollowContour(1); }
void U_NAV_KORVEL_vFollowContour_2(void) { s_vPostFollowContour(2); }

