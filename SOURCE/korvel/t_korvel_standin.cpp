// The autopilot link while it is not built: no autopilot found, so nothing is
// held or paused; the motor commands are still posted, to a mailbox nobody reads.
#include "database/h_database.h"
#include "korvel/t_korvel.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_task.h"
#include "runtime/h_memory.h"

BOOLEAN T_KORVEL_bIsHoldfixActive(void) { return FALSE; }
BOOLEAN T_KORVEL_bIsNavigationPaused(void) { return FALSE; }
U16 T_KORVEL_u16GetHoldfixIndex(void) { return 0xFFFF; }
void T_KORVEL_vGetActiveStr(char *pacDestStr) {
  if (pacDestStr != nullptr) pacDestStr[0] = '\0';
}
BOOLEAN U_NAV_KORVEL_bIsKorvelNavigationEnabled(void) {
  BOOLEAN bValue = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("IPNE"), &bValue, nullptr, nullptr)) return FALSE;
  return bValue != 0 ? TRUE : FALSE;
}

namespace {

void s_vSendKorvelCommand(U32 u32SubCommand) {
  auto *pMsg = static_cast<MSG_KORVEL_COMMAND *>(H_MEMORY_pvMallocNoWait(sizeof(MSG_KORVEL_COMMAND)));
  if (pMsg == nullptr) return;
  *pMsg = MSG_KORVEL_COMMAND{};
  pMsg->header.Cmd = CMD_ID_KORVEL;
  pMsg->u32SubCommand = u32SubCommand;
  if (L_MBOX_Send(M_KORVEL, &pMsg->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vDumpMail(&pMsg->header.msghdr);
}

}  // namespace

void U_KORVEL_vStowMotor(void) { s_vSendKorvelCommand(KORVEL_SUBCMD_STOW); }
void U_KORVEL_vDeployMotor(void) { s_vSendKorvelCommand(KORVEL_SUBCMD_DEPLOY); }
void U_KORVEL_vPauseMotor(void) { s_vSendKorvelCommand(KORVEL_SUBCMD_PAUSE); }
// No autopilot: it holds nothing to erase.
void U_KORVEL_vDeleteAllTWR(void) {}

// Its task: nothing to run yet, so it ends at once.
void T_KORVEL_vMain(void) { L_TASK_Terminate(0); }
