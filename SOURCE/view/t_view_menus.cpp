// The menu entries of the layer registry: a view's selector in the "Views"
// tab, and the split controls in the hot menu of each side of a split view.
#include "database/h_database.h"
#include "fcid.h"
#include "t_view_private.h"
#include "texts/text_tables.h"

namespace {

const MENU_TEXT_TABLE s_aVisibility[] = {&VIEW_Hidden, &VIEW_Visible};
const U32 s_au32Visibility[] = {0, 1};
const MENU_TEXT_TABLE s_aSides[] = {&VIEW_Left, &VIEW_Right};
const U32 s_au32Sides[] = {SPLIT_LEFT_WINDOW, SPLIT_RIGHT_WINDOW};
// Per cent of the screen width for the left side, whatever the units.
const MENU_LIMITS s_aSplitLimits[] = {{U_NONE, 20.0f, 80.0f, 10.0f}};

// The registry keeps a view's name as the first text of its table; the menus
// know the table by its address, which is the same.
MENU_TEXT_TABLE s_pTable(VIEW_TEXT_TABLE pString) {
  return reinterpret_cast<MENU_TEXT_TABLE>(const_cast<const char **>(pString));
}

}  // namespace

void T_VIEW_vRegisterViewsMenuEntry(LAYER_ID layer, VIEW_TEXT_TABLE pString, FOURCHARID fcidDisplay) {
  // The tab lists the views in layer order.
  U_MENU_bRegisterMainSelectorMenu(s_pTable(pString), &Startup_Tab_Views, static_cast<MENU_PRIORITY>(layer),
                                   fcidDisplay, 2, s_aVisibility, s_au32Visibility, M_BASIC);
}

void T_VIEW_vUnregisterViewsMenuEntry(VIEW_TEXT_TABLE pString) {
  U_MENU_bUnregisterMainMenuItem(s_pTable(pString), &Startup_Tab_Views);
}

void T_VIEW_vSetupSplitControls(LAYER_ID layer, SPLIT_WINDOW_TYPE eSplit, FOURCHARID fcidSplitControl) {
  U_MENU_bRegisterQuickpaneMenu(layer, eSplit);
  // The icon set has no split-control icons yet (select_active_side,
  // adjust_screen_size): the items go without an icon.
  U_MENU_bRegisterHotSelectorMenu(&VIEW_Active_Side, nullptr, MENU_SELECT_ACTIVE_SIDE, CVAS, 2, s_aSides, s_au32Sides,
                                  M_BASIC, layer, eSplit);
  U_MENU_bRegisterHotSliderMenu(&VIEW_Split_Position, nullptr, MENU_SET_SPLIT_LOCATION, fcidSplitControl,
                                s_aSplitLimits, &VIEW_Left, &VIEW_Right, nullptr, M_BASIC, layer, eSplit);
}

void T_VIEW_vRemoveSplitControls(LAYER_ID layer, SPLIT_WINDOW_TYPE eSplit) {
  U_MENU_bUnregisterHotMenuItem(&VIEW_Split_Position, layer, eSplit);
  U_MENU_bUnregisterHotMenuItem(&VIEW_Active_Side, layer, eSplit);
}
