// The sweep control's menu items: deploy and retract in "Accessories" while
// the head is connected (a pod), start and stop pinging on the sweep panes
// (a bow-mounted head), retract, isolate and home on the sweep panes while
// deployed, and "Resume Full Sweep" while a sector is on.
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"
#include "texts/text_tables.h"

// Registers and removes the sweep control's menu items as the head connects, deploys or has a
// sector isolated. T_N_HISTORY_vSweepMenus passes the connection and deployment states to two
// helpers, which choose between the pod and bow-mounted sets by s_bPodIsBowMounted and give the
// per-pane items to s_vHot. The connection items are set again on every connected call, the
// deployed items only when the state flips. The start item depends on the shared s_bMSSDeployed,
// not on the argument, so that flag must be current before the call.
BOOLEAN s_bResumeFullRegistered = FALSE;

namespace {

BOOLEAN s_bMSSConnectMenuRegistered = FALSE, s_bMSSDeployMenuRegistered = FALSE;

struct PANE {
  LAYER_ID view;
  SPLIT_WINDOW_TYPE split;
};
// The full sweep view, and the right-hand sweep pane of the two splits.
constexpr PANE kPanes[] = {{SONAR_PPI_DISPLAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
                           {SONAR_PPI_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
                           {SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW}};
// The same with the left-hand sides of the splits.
constexpr PANE kPanesBothSides[] = {{SONAR_PPI_DISPLAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
                                    {SONAR_PPI_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
                                    {SONAR_PPI_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
                                    {SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
                                    {SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW}};

// The same call serves both directions, with K taken from the length of the pane list. Removal
// goes by name, view and split alone, so it must be given the panes that were used to register.
template <size_t K>
void s_vHot(bool on, MENU_TEXT_TABLE name, const ICON *icon, MENU_PRIORITY p, M_ACTION_FUNCTION *f,
            const PANE (&panes)[K]) {
  for (const PANE &pn : panes) {
    if (on)
      U_MENU_bRegisterHotActionMenu(name, icon, p, f, FALSE, M_BASIC, pn.view, pn.split);
    else
      U_MENU_bUnregisterHotMenuItem(name, pn.view, pn.split);
  }
}

// A failed fetch counts as not offered, whatever is left in b.
bool s_bFindHomeOffered() {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("SMSU"), &b, nullptr, nullptr) && b;
}

void s_vConnectItems(bool on) {
  const bool bow = s_bPodIsBowMounted == 1;
  if (on && !bow) {
    U_MENU_bRegisterMainActionMenu(&SWEEP_Retract_360_Sonar, &Startup_Tab_Accessories, MENU_PPI_MAIN_RETRACT,
                                   T_N_HISTORY_vRetractAction, FALSE, M_BASIC);
    U_MENU_bRegisterMainActionMenu(&SWEEP_Deploy_360_Sonar, &Startup_Tab_Accessories, MENU_PPI_MAIN_DEPLOY,
                                   T_N_HISTORY_vDeployAction, FALSE, M_BASIC);
  } else {
    // Reached on disconnection and also for a connected bow-mounted head, so pod items registered
    // before the mount type changed are taken away.
    U_MENU_bUnregisterMainMenuItem(&SWEEP_Retract_360_Sonar, &Startup_Tab_Accessories);
    U_MENU_bUnregisterMainMenuItem(&SWEEP_Deploy_360_Sonar, &Startup_Tab_Accessories);
  }
  // With a connected bow-mounted head, undeployed registers the start item and deployed removes
  // it; the stop item then takes the same panes at the same priority.
  s_vHot(on && bow && !s_bMSSDeployed, &SWEEP_Start_360_Ping, &quickpane_start_ping_icon, MENU_PPI_RETRACT,
         T_N_HISTORY_vDeployAction, kPanes);
}

void s_vDeployedItems(bool on) {
  const bool bow = s_bPodIsBowMounted == 1;
  s_vHot(on && !bow, &SWEEP_Retract, &Retract_icon, MENU_PPI_RETRACT, T_N_HISTORY_vRetractAction, kPanesBothSides);
  s_vHot(on && bow, &SWEEP_Stop_360_Ping, &quickpane_stop_ping_icon, MENU_PPI_RETRACT, T_N_HISTORY_vRetractAction,
         kPanes);
  s_vHot(on, &SWEEP_Isolate_Sweep_Area, &Isolate_icon, MENU_ISOLATE_SWEEP_AREA, T_N_HISTORY_vSetIsolateSweepArea,
         kPanes);
  // The setting is read only while registering, so changing it during a deployment alters this
  // menu at the next one.
  s_vHot(on && s_bFindHomeOffered(), &SWEEP_Home, &ResumeFull_icon, MENU_MSS_FINDHOME, T_N_HISTORY_vFindHome,
         kPanesBothSides);
}

}  // namespace

void T_N_HISTORY_vSweepMenus(BOOLEAN bConnected, BOOLEAN bDeployed) {
  if (bConnected) {
    s_vConnectItems(true);
    s_bMSSConnectMenuRegistered = TRUE;
  } else if (s_bMSSConnectMenuRegistered) {
    s_vConnectItems(false);
    s_bMSSConnectMenuRegistered = FALSE;
  }
  if (bDeployed && !s_bMSSDeployMenuRegistered) {
    s_vDeployedItems(true);
    s_bMSSDeployMenuRegistered = TRUE;
  } else if (!bDeployed && s_bMSSDeployMenuRegistered) {
    s_vDeployedItems(false);
    s_bMSSDeployMenuRegistered = FALSE;
  }
}

void T_N_HISTORY_vResumeFullSweepItems(BOOLEAN bRegister) {
  // Repeated requests for the same state end here, so the item is not registered twice.
  if (bRegister == s_bResumeFullRegistered) return;
  s_bResumeFullRegistered = bRegister;
  const bool on = bRegister != FALSE;
  s_vHot(on, &SWEEP_Resume_Full_Sweep, &ResumeFull_icon, MENU_RESUME_FULL_SWEEP, T_N_HISTORY_vResumeFullSweep,
         {PANE{SONAR_PPI_DISPLAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW}});
  s_vHot(on, &SWEEP_Resume_Full_Sweep, &ResumeFull_icon, MENU_ISOLATE_SWEEP_AREA, T_N_HISTORY_vResumeFullSweep,
         {PANE{SONAR_PPI_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
          PANE{SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW}});
}
