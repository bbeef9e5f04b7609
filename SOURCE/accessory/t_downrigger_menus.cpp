// The downrigger task's menus and views: the Quickpane items of the two
// downrigger views, the TrolvaneLink sub-menu of the Accessories tab, the
// zone-alarm slider of the Alarms tab, and the registration of the views.
#include <iterator>

#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "chart/t_chart.h"
#include "database/h_database.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_box.h"
#include "layer_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "sema_id.h"
#include "t_downrigger_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

using namespace downrigger;

namespace {

// Names, park commands and activate commands are matched by position: entry i in each table
// belongs to the same unit. The lists are registered with the first n entries, so units must stay
// in order without gaps.
const MENU_TEXT_TABLE aDownriggerChoices[DL_MAX_DOWNRIGGERS] = {&DR_1, &DR_2, &DR_3, &DR_4, &DR_5, &DR_6};
M_ACTION_FUNCTION *const aParkFunctions[DL_MAX_DOWNRIGGERS] = {
    T_DOWNRIGGER_vPark1MenuCmd, T_DOWNRIGGER_vPark2MenuCmd, T_DOWNRIGGER_vPark3MenuCmd,
    T_DOWNRIGGER_vPark4MenuCmd, T_DOWNRIGGER_vPark5MenuCmd, T_DOWNRIGGER_vPark6MenuCmd};
M_ACTION_FUNCTION *const aActivateFunctions[DL_MAX_DOWNRIGGERS] = {
    T_DOWNRIGGER_vActivate1MenuCmd, T_DOWNRIGGER_vActivate2MenuCmd, T_DOWNRIGGER_vActivate3MenuCmd,
    T_DOWNRIGGER_vActivate4MenuCmd, T_DOWNRIGGER_vActivate5MenuCmd, T_DOWNRIGGER_vActivate6MenuCmd};
const BOOLEAN bConfirm[DL_MAX_DOWNRIGGERS] = {FALSE, FALSE, FALSE, FALSE, FALSE, FALSE};
const MENU_TEXT_TABLE aDownriggerMenuName[1] = {&DR_TrolvaneLink};
// Text and value pair up by position, Off with 0 and On with 1. Only the size of the text table is
// passed on, so both tables must keep the same length.
const MENU_TEXT_TABLE OnOffControlStrings[2] = {&DR_Off, &DR_On};
const U32 OnOffControlValues[2] = {0, 1};
// The last row (no unit) serves every other depth unit.
const MENU_LIMITS DownriggerAlarmLimits[4] = {
    {U_FEET, 0, 100, 1}, {U_METRES, 0, 35, 0.5f}, {U_FATHOMS, 0, 20, 0.1f}, {U_NONE, 0, 100, 1}};

struct QUICKPANE {
  LAYER_ID view;
  SPLIT_WINDOW_TYPE split;
};
// Each pane is a view together with its split window, and the pairs must match the Quickpane menus
// registered in T_DOWNRIGGER_vRegisterViews. Removing and adding items both walk this table, so an
// item is taken away from the same place it was put.
constexpr QUICKPANE kQuickpanes[] = {{DOWNRIGGER_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
                                     {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW}};
// Each item T_DOWNRIGGER_vSetupMenus can add must be listed here, or it would outlive the next
// set-up.
const MENU_TEXT_TABLE kQuickpaneItems[] = {&DR_Stop_All, &DR_Park_All, &DR_Activate_All, &DR_Park_Single,
                                           &DR_Activate_Single};

// A value that is missing, marked not valid or stored as FALSE all reads as false.
bool bFetchTrue(FOURCHARID id) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(id, &b, &bValid, nullptr) && bValid && b;
}

constexpr U32 INFO_ALPHA_VECTOR = 0x8C8C56;

// A view switch 'SVDR'/'SVDC': kept when stored, else on, with its text.
void vViewSwitch(FOURCHARID id, const char *const *pText) {
  BOOLEAN b = TRUE, bValid = FALSE;
  // b is set again because its content isn't relied on after a failed fetch or one marked not
  // valid. A valid FALSE is kept, so a view the user switched off stays off after a restart of the
  // registration.
  if (!H_DATABASE_bFetchBoolean(id, &b, &bValid, nullptr) || !bValid) b = TRUE;
  H_DATABASE_bUpdateEverythingBoolean(id, b, P_NORMAL, D_UNKNOWN, pText, DB_TIMEOUT_NEVER);
}

}  // namespace

void T_DOWNRIGGER_vRegisterViews(void) {
  // The switches are stored before the views that name them as their on/off setting are
  // registered.
  vViewSwitch(FCID("SVDR"), DR_Downrigger_View);
  vViewSwitch(FCID("SVDC"), DR_Chart_Downrigger_View);
  U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawDownriggerView, DOWNRIGGER_VIEW_PRIORITY, USED_BY_NONE, 0, FCID("SVDR"), TRUE, nullptr, nullptr,
                        DR_POS_Required);
  // The information layer is tied to the view's own layer by its priority; the same drawing
  // function serves the split view further down.
  U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawDownriggerInfoLayer, INFO_DOWNRIGGER_VIEW_LAYER, DOWNRIGGER_VIEW_PRIORITY,
                        INFO_ALPHA_VECTOR, 0, TRUE, nullptr, nullptr, nullptr);
  U_MENU_bRegisterQuickpaneMenu(DOWNRIGGER_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  // The two halves of the split view are registered separately but share the layer, the switch
  // 'SVDC' and the id 'SZDR'. These must stay the same in both calls for the halves to belong
  // together.
  U_VIEW_bRegisterLayerSplit(T_DOWNRIGGER_vDrawSplitDownriggerView, CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, USED_BY_NONE, 0, FCID("SVDC"), TRUE,
                             nullptr, nullptr, DR_POS_Required, SPLIT_LEFT_WINDOW, FCID("SZDR"));
  U_VIEW_bRegisterLayerSplit(T_DOWNRIGGER_vDrawSplitChartView, CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, USED_BY_NONE, 0,
                             FCID("SVDC"), TRUE, nullptr, nullptr, nullptr, SPLIT_RIGHT_WINDOW, FCID("SZDR"));
  U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawDownriggerInfoLayer, INFO_CHART_PLUS_DOWNRIGGER_VIEW_LAYER,
                        CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, INFO_ALPHA_VECTOR, 0, TRUE, nullptr, nullptr, nullptr);
  U_MENU_bRegisterQuickpaneMenu(CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
}

void T_DOWNRIGGER_vSetupMenus(void) {
  // Everything is removed first, whatever was there before, so this can be called again when the
  // number of units changes. With no units it stops after the removal and the panes stay without
  // downrigger items.
  for (const QUICKPANE &q : kQuickpanes)
    for (MENU_TEXT_TABLE item : kQuickpaneItems) U_MENU_bUnregisterHotMenuItem(item, q.view, q.split);
  // The tables of names and commands hold DL_MAX_DOWNRIGGERS entries, so a larger count must not
  // reach the list registrations.
  const U8 n = s_u8NumDownRiggers > DL_MAX_DOWNRIGGERS ? DL_MAX_DOWNRIGGERS : s_u8NumDownRiggers;
  if (n == 0) return;
  for (const QUICKPANE &q : kQuickpanes) {
    U_MENU_bRegisterHotActionMenu(&DR_Stop_All, &quickpane_stop_all, MENU_STOP_ALL_DOWNRIGGERS,
                                  T_DOWNRIGGER_vStopAllMenuCmd, FALSE, M_BASIC, q.view, q.split);
    U_MENU_bRegisterHotActionMenu(&DR_Park_All, &quickpane_park_all_icon, MENU_PARK_ALL_DOWNRIGGERS,
                                  T_DOWNRIGGER_vParkAllMenuCmd, FALSE, M_BASIC, q.view, q.split);
    U_MENU_bRegisterHotActionMenu(&DR_Activate_All, &quickpane_activate_all_icon, MENU_ACTIVATE_ALL_DOWNRIGGERS,
                                  T_DOWNRIGGER_vActivateAllMenuCmd, FALSE, M_BASIC, q.view, q.split);
    // With one unit the three commands for all units already cover it, so the pick lists are left
    // out. With 3 units each pane gets five items, and both lists offer three choices.
    if (n < 2) continue;
    U_MENU_bRegisterHotActionListShrunkenMenu(&DR_Park_Single, &quickpane_park_single_icon, MENU_PARK_DOWNRIGGER,
                                              aDownriggerChoices, aParkFunctions, n, M_BASIC, q.view, q.split, 0,
                                              bConfirm);
    U_MENU_bRegisterHotActionListShrunkenMenu(&DR_Activate_Single, &quickpane_activate_single_icon,
                                              MENU_ACTIVATE_DOWNRIGGER, aDownriggerChoices, aActivateFunctions, n,
                                              M_BASIC, q.view, q.split, 0, bConfirm);
  }
}

void T_DOWNRIGGER_vSetupAccessoryMenu(BOOLEAN bEnable) {
  if (!bEnable) {
    // These items go before the sub-menu that holds them, the reverse of the order in which they
    // are added. The position control is unregistered without asking whether 'SMSU' had let it in.
    U_MENU_bUnregisterSubMenuItem(&DR_TrolvaneLink, &DR_Control_POS_Downriggers);
    U_MENU_bUnregisterSubMenuItem(&DR_TrolvaneLink, &DR_Downrigger_Setup);
    U_MENU_bUnregisterMainMenuItem(&DR_TrolvaneLink, &Startup_Tab_Accessories);
    return;
  }
  // The sub-menu comes first because the items below name it as their parent.
  U_MENU_bRegisterMainSubMenu(&DR_TrolvaneLink, &Startup_Tab_Accessories, MENU_DOWNRIGGER, nullptr,
                              aDownriggerMenuName, nullptr, 1, M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&DR_Downrigger_Setup, &DR_TrolvaneLink, &quickpane_downrigger_setup_icon,
                                    MENU_SETUP_DOWNRIGGERS, T_DOWNRIGGER_vEditDownriggerSetup, FALSE, M_BASIC);
  // The selector works on the database value 'SDME' itself, so no command function is needed here.
  U_MENU_bRegisterSubMenuSelectorMenu(&DR_Mode_Display, &DR_TrolvaneLink, &missing_icon_icon1,
                                      MENU_DOWNRIGGER_MODEDISPLAY, FCID("SDME"), std::size(OnOffControlStrings),
                                      OnOffControlStrings, OnOffControlValues, M_BASIC);
  // 'SMSU' is read only at this moment. If it changes later, the item follows only when this
  // function runs again.
  if (bFetchTrue(FCID("SMSU")))
    U_MENU_bRegisterSubMenuSelectorMenu(&DR_Control_POS_Downriggers, &DR_TrolvaneLink, &missing_icon_icon1,
                                        MENU_DOWNRIGGER_POS_CONTROL, FCID("SDPS"), std::size(OnOffControlStrings),
                                        OnOffControlStrings, OnOffControlValues, M_BASIC);
}

void T_DOWNRIGGER_vRegisterZoneAlarmSlider(void) {
  // Without a valid water depth nothing is registered. Returning here doesn't remove a slider
  // registered earlier; that is left to the caller.
  if (!s_Depth.bValid) return;
  // The slider edits 'SDDA' directly. Its limits come from the table above, which has a row each
  // for feet, metres and fathoms, so the range and the fineness of the steps follow the depth
  // unit.
  U_MENU_bRegisterMainSliderMenu(&DR_Zone_Alarm, &Startup_Tab_Alarms, MENU_DOWNRIGGER_ZONE_ALARM, FCID("SDDA"),
                                 DownriggerAlarmLimits, &DR_Off, nullptr, nullptr, M_BASIC);
}
