// The parts of the navigation task that are not built yet: autopilot events
// and the route menu of the Quickpane. Each answers as an idle one would.
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "menu/u_menu.h"
#include "sema_id.h"
#include "texts/text_tables.h"
#include "nav/t_nav.h"
#include "nav/t_nav_data.h"
#include "runtime/h_memory.h"
#include "t_nav_private.h"

// No autopilot-track handling yet: the data block handed over is released,
// with the track copy it carries.
void T_NAV_KORVEL_vExecuteKorvelCmd(NAV_KORVEL_DATA_MSG *pMsg) {
  if (pMsg == nullptr || pMsg->pData == nullptr) return;
  log_me("navigation: autopilot event %d/%d not handled yet", pMsg->eKrCmd, pMsg->eKrSubCmd);
  if (pMsg->eKrCmd == NAV_KORVEL_WKLN &&
      (pMsg->eKrSubCmd == NAV_KR_WKLN_NAV_STARTED || pMsg->eKrSubCmd == NAV_KR_WKLN_NAV_REVERSED ||
       pMsg->eKrSubCmd == NAV_KR_WKLN_REC_SYNC)) {
    auto *pStart = static_cast<WKLN_NAV_START_MSG *>(pMsg->pData);
    if (pStart->pWakeline != nullptr) H_MEMORY_vFree(pStart->pWakeline);
  }
  H_MEMORY_vFree(pMsg->pData);
  pMsg->pData = nullptr;
}
void T_NAV_KORVEL_vHandleNavTimer(void) {}

void T_NAV_vDeleteRouteMenuInQuickpaneMenu(const ROUTE * /*pRoute*/) {}

