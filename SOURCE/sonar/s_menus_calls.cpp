// The sonar menu items that follow events rather than the transducer tables:
// jigging, offered while a side-looking imaging transducer works beside a 2-D
// transducer that can jig, and the remote depth alarm of a linked unit's depth
// sensor.
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "s_menus_private.h"
#include "sema_id.h"
#include "sonar/s_sonar.h"
#include "sonar/s_transducer.h"

using namespace sonar_menus;

namespace {

// The twelve 2-D panes, in the order the jigging item is placed on them.
constexpr VIEW_AND_SPLIT JiggingPanes[12] = {
    {SONAR_TWINRAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {SONAR_FLASHER_PRIORITY, SPLIT_FULL_WINDOW},
    {SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {SONAR_SIDEVIEW_AND_DOWN, SPLIT_FULL_WINDOW},
    {MEGA_DIGIT_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {SONAR_3D_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {SONAR_SIDESCAN_PLUS_2D_PRIORITY, SPLIT_LEFT_WINDOW},
    {SONAR_PPI_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {PLUMBVUE_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {PLUMBVUE_PLUS_SIDESCAN_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};

// TRUE while the jigging item stands on the 2-D panes (the history task's thread).
BOOLEAN bRegistered2D = FALSE;

}  // namespace

void vMenuJigging(U32 u32Transducer2D, U32 u32TransducerSI) {
  log_me("vMenuJigging: 2-D transducer %u, side-looking transducer %u", u32Transducer2D, u32TransducerSI);
  const bool bCanJig = u32TransducerSI != 0 && (u32Transducer2D == 2 || u32Transducer2D == 9 || u32Transducer2D == 10);
  if (bCanJig) {
    if (bRegistered2D) return;
    // Marked only once the menu task has been sent the item: a unit whose menu
    // task is not there yet registers it at the next call.
    BOOLEAN bSent = TRUE;
    for (const VIEW_AND_SPLIT &p : JiggingPanes)
      bSent = U_MENU_bRegisterHotSelectorMenu(&SMENU_Jigging_Mode, &Bottomlock_icon, MENU_JIGGING, FCID("YJIG"), 2,
                                              OffOnList, FalseTrue, M_BASIC, p.eView, p.eSplit) &&
              bSent;
    bRegistered2D = bSent;
    log_me("vMenuJigging: jigging offered (%s)", bSent ? "sent" : "not sent");
    return;
  }
  if (!bRegistered2D) return;
  U32 u32Pinged = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("ELPM"), &u32Pinged, &bValid, nullptr) || !bValid) u32Pinged = 0;
  if ((u32Pinged & SONAR_ELEMENT_FV) == 0 && !T_N_PING_bCheckActiveClientList(SONAR_SOURCE_FV)) {
    H_DATABASE_bUpdateValueBoolean(FCID("YJIG"), FALSE, P_NORMAL);
    log_me("vMenuJigging: side-looking imaging used neither here nor by the network, jigging turned off");
  }
  for (const VIEW_AND_SPLIT &p : JiggingPanes) U_MENU_bUnregisterHotMenuItem(&SMENU_Jigging_Mode, p.eView, p.eSplit);
  bRegistered2D = FALSE;
  log_me("vMenuJigging: jigging removed");
}

// Sent at once, not through the record of the enable groups: this runs in the
// link's thread.
void S_TRANSDUCER_vRemoteDepthSensorFound(BOOLEAN bOnOffLine) {
  if (bOnOffLine) {
    U_MENU_bRegisterMainSliderMenu(&SONAR_Remote_Depth_Alarm, &Startup_Tab_Alarms, MENU_REMOTE_DEPTH_ALARM, FCID("CRDA"),
                                   DepthAlarmLimits, &SMENU_Off, nullptr, nullptr, M_BASIC);
    // Offers the linked unit's depth among the data boxes.
    H_DATABASE_bUpdateEverythingU32(FCID("BDER"), FCID("IDER"), P_NORMAL, D_FCID, SMENU_Remote_Depth, DB_TIMEOUT_NEVER);
  } else {
    U_MENU_bUnregisterMainMenuItem(&SONAR_Remote_Depth_Alarm, &Startup_Tab_Alarms);
    H_DATABASE_vDeleteEntry(FCID("BDER"));
  }
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}
