// The weather view task while it is not built: it publishes its mailbox and
// the data task's mailbox as the receiver's driver, so that the accessory
// manager's reports reach the data task, writes the start values of the
// weather near the boat and the alert radius, shows the answer to a point
// request on the information page and weather alerts on their banner, and
// releases every message.
#include <initializer_list>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_xmweather_alert_private.h"
#include "texts/text_tables.h"
#include "weather/t_xmweather.h"

namespace {

// A unit in the shop shows no weather alerts.
bool bPointOfSale() {
  U32 u32State = 0;
  return H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) && u32State == STATE_POINT_OF_SALE;
}

}  // namespace

void T_XMWEATHER_vMain(void) {
  xmweather::vResetAlertRing();
  H_DATABASE_bUpdateEverythingU32(FCID("TX05"), M_XMWEATHER, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("XX05"), M_XMWEATHER_DATA, P_NORMAL, D_MAILBOX, XMWeather_Name,
                                  DB_TIMEOUT_NEVER);
  for (FOURCHARID id : {FCID("IXCL"), FCID("IXCV"), FCID("IXCW"), FCID("IXFW"), FCID("IXFS")})
    H_DATABASE_bUpdateEverythingU32(id, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("IXCC"), 7, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  DB_DATA_TYPE v{};
  v.fVal = static_cast<float>(dConvertToInternal(60.0, D_DISTANCE, U_STAT_MILES));
  const DB_ATTRIBUTES a = {D_DISTANCE, nullptr, DB_TIMEOUT_NEVER};
  H_DATABASE_vReadOrSetDefault(FCID("SWLA"), &v, P_NORMAL, &a);
  const SEMA waits[] = {SEMA_MBOX_XMWEATHER, 0};
  for (;;) {
    L_SEMA_WaitMultiple(waits);
    while (RTXCMSG *p = L_MBOX_Receive(M_XMWEATHER)) {
      auto *pMsg = reinterpret_cast<GENERIC_MESSAGE *>(p);
      if (pMsg->Cmd == CMD_ID_XMWEATHER_INFO_RESPONSE)
        T_XMWEATHER_vHandleInfoResponse(reinterpret_cast<MSG_XMWEATHER_INFO_RESPONSE *>(pMsg));
      else if (pMsg->Cmd == CMD_ID_XMWEATHER_WARNING_ALERT && !bPointOfSale())
        xmweather::vQueueWarningAlert(reinterpret_cast<MSG_XMWEATHER_WARNING_ALERT *>(pMsg)->u8AlertType);
      else if (pMsg->Cmd == CMD_ID_KEY_CHANGE)
        xmweather::bHandleBannerKey(reinterpret_cast<MSG_KEY_CHANGE *>(pMsg));
      H_MEMORY_vDumpMail(p);
    }
  }
}
