// Weak stand-ins of what the display task calls in modules that are not in
// every build yet (see display_links.h). Each does the least its caller relies
// on; the module's own definition replaces it at link time.
#include "display_links.h"

#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"

#define DISPLAY_WEAK __attribute__((weak))

DISPLAY_WEAK U32 S_TRANSDUCER_u32GetElementBit(U32 u32SonarElementSelection, NET_SOURCE_TYPE eNetSourceType) {
  switch (eNetSourceType) {
    case SONAR_SOURCE_2D:
      return u32SonarElementSelection & 1u;
    case SONAR_SOURCE_PV:
      return u32SonarElementSelection & 2u;
    case SONAR_SOURCE_FV:
      return u32SonarElementSelection & 4u;
    case SONAR_SOURCE_360:
      return u32SonarElementSelection & 8u;
    default:
      return u32SonarElementSelection;
  }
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

DISPLAY_WEAK void U_KORVEL_vStowMotor(void) { s_vSendKorvelCommand(KORVEL_SUBCMD_STOW); }
DISPLAY_WEAK void U_KORVEL_vDeployMotor(void) { s_vSendKorvelCommand(KORVEL_SUBCMD_DEPLOY); }
DISPLAY_WEAK void U_KORVEL_vPauseMotor(void) { s_vSendKorvelCommand(KORVEL_SUBCMD_PAUSE); }
