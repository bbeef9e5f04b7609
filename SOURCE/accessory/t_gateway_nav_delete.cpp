// "Delete All Shared Data" of the navigation menus: refused while something is
// navigated, asked first otherwise; yes deletes the shared waypoints and
// routes here and, while this unit takes part in the link, on the link and
// the other unit too. Also the other unit's delete command read from the link.
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navinfo/t_nav_conf.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "t_gateway_nav_task.h"

namespace gateway_nav {

namespace {

LANG_TEXT GWN_Delete_In_Use = Text(
    "Some navigation data is being used for navigation and cannot be deleted.  Delete all has been canceled.");
LANG_TEXT GWN_Delete_Everywhere =
    Text("Delete All Shared Waypoints from this control head, the Meshlane, and any participating control heads?");
LANG_TEXT GWN_Delete_Here = Text("This will delete all data marked as shared.  Locked data will not be affected.  Continue?");

void vDecOfflineTwice(void) {
  U_MESHLANE_vDecOfflineOperation();
  U_MESHLANE_vDecOfflineOperation();
}

}  // namespace

}  // namespace gateway_nav

using namespace gateway_nav;

void T_GATEWAY_NAV_vDeleteSharedNavData(void) {
  U32 u32Navigating = 0;
  // Only whether something is navigated counts, not whether the item is valid.
  if (H_DATABASE_bFetchU32(FCID("INIP"), &u32Navigating, nullptr, nullptr) && u32Navigating != 0) {
    T_NAV_vSetNavUINote(&GWN_Delete_In_Use.t, nullptr, FALSE);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  T_NAV_CONF_vSetup(s_bIsParticipating ? &GWN_Delete_Everywhere.t : &GWN_Delete_Here.t,
                    T_GATEWAY_NAV_vDoDeleteSharedNavData, nullptr);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_GATEWAY_NAV_vDoDeleteSharedNavData(void) {
  const bool bParticipating = s_bIsParticipating;
  if (bParticipating) T_GATEWAY_NAV_vSendNDDeleteCommand();
  T_NAV_TWR_vDeleteSharedNavData();
  U_MESHLANE_u16SendStorageUpdate();
  U_MESHLANE_u16SendStorageRequest();
  if (bParticipating) vDecOfflineTwice();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_GATEWAY_NAV_vProcessNavDataDeleteCmd(const MSG_SEND_2_ACCESSORY *pReply) {
  if (bReplyHolds(pReply, 1) && U_ACCESSORY_vExtractRegister(pReply->pu8Receive, 0) == NDDC_DELETE_ALL_SHARED) {
    // A task holding the store's lock may be waiting for this task to write
    // its change: the deletion is read again at the next tick, not waited for.
    if (!bTakeStore("delete command")) return;
    T_NAV_TWR_vDeleteSharedNavData();
    L_MUTEX_Unlock(RES_NAV_DATA);
    T_GATEWAY_NAV_vLoadStorageMsg();
    vDecOfflineTwice();
    s_bUIMsgActive = false;
  }
  vClearAttention(NDA_DELETE_COMMAND);
}
