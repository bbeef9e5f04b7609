// The chart items that depend on the chart cards: the chart detail level with
// its custom layer sub-menu, the lake list of a lake-chart card, and the own
// depth charts' layers that a card holds, offered as a base layer and as an
// overlay with its transparency, on the "Chart" tab and on the Quickpane of
// the right pane of the chart-plus-chart view. Also run by the chart task.
#include <algorithm>

#include "LSVC/l_sema.h"
#include "chart/t_chart.h"
#include "chart/t_chart_layer.h"
#include "chart/u_chart_generic.h"
#include "menu/u_menu.h"
#include "nav/t_nav_chart.h"
#include "nav/t_nav_cursor.h"
#include "navinfo/t_nav_alarm.h"
#include "sema_id.h"
#include "t_nav_cardmenus_private.h"
#include "t_nav_cursor_private.h"
#include "t_nav_neighbours.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

using namespace navtask;

namespace {

// Each card device's folder mask becomes two static lists, one for the base layer and one for the
// overlay, and the registration functions hand them to the menu task. vLakeChartCardMenus reads
// both masks and runs the base and overlay registration twice, for the main tab (0) and for the
// Quickpane (1). Each run first rebuilds the lists of the devices that have folders, then uses
// data-store items to pick the device whose list is shown. vStandardChartCardMenus takes all of
// this away again. Two flags remember whether the overlay items are registered, so they have to
// change together with the registrations.
constexpr U32 LAYER_ROWS = 63;
constexpr U32 ROW_SATELLITE = 1;
constexpr U32 VALUE_SATELLITE_LAND = 37, VALUE_SATELLITE_CONTOUR = 38;
constexpr U32 CHART_SOURCE_BOTH_CARDS = 4;
constexpr LAYER_ID QUICKPANE_VIEW = CHART_PLUS_CHART_VIEW_PRIORITY;
constexpr SPLIT_WINDOW_TYPE QUICKPANE_SIDE = SPLIT_RIGHT_WINDOW;

// The folder kinds in their row order; the row is the folder's path index.
const MENU_TEXT_TABLE kDepthloomLayers[LAYER_ROWS] = {
    &NAV_Layer_0,  &NAV_Layer_1,  &NAV_Layer_2,  &NAV_Layer_3,  &NAV_Layer_4,  &NAV_Layer_5,  &NAV_Layer_6,
    &NAV_Layer_7,  &NAV_Layer_8,  &NAV_Layer_9,  &NAV_Layer_10, &NAV_Layer_11, &NAV_Layer_12, &NAV_Layer_13,
    &NAV_Layer_14, &NAV_Layer_15, &NAV_Layer_16, &NAV_Layer_17, &NAV_Layer_18, &NAV_Layer_19, &NAV_Layer_20,
    &NAV_Layer_21, &NAV_Layer_22, &NAV_Layer_23, &NAV_Layer_24, &NAV_Layer_25, &NAV_Layer_26, &NAV_Layer_27,
    &NAV_Layer_28, &NAV_Layer_29, &NAV_Layer_30, &NAV_Layer_31, &NAV_Layer_32, &NAV_Layer_33, &NAV_Layer_34,
    &NAV_Layer_35, &NAV_Layer_36, &NAV_Layer_37, &NAV_Layer_38, &NAV_Layer_39, &NAV_Layer_40, &NAV_Layer_41,
    &NAV_Layer_42, &NAV_Layer_43, &NAV_Layer_44, &NAV_Layer_45, &NAV_Layer_46, &NAV_Layer_47, &NAV_Layer_48,
    &NAV_Layer_49, &NAV_Layer_50, &NAV_Layer_51, &NAV_Layer_52, &NAV_Layer_53, &NAV_Layer_54, &NAV_Layer_55,
    &NAV_Layer_56, &NAV_Layer_57, &NAV_Layer_58, &NAV_Layer_59, &NAV_Layer_60, &NAV_Layer_61, &NAV_Layer_62,
};

const MENU_LIMITS kTransparency[] = {{U_NONE, 0, 100, 10}};

// The menu task keeps pointers into the lists after a registration: they are
// static, one per device and menu, rewritten only by the next registration.
CHART_LAYER_LIST s_aBaseLists[2];
CHART_LAYER_LIST s_aOverlayLists[2];

// These two flags speak of the overlay selector and its slider, not of the base layer item. The
// overlay registration handles device 0 first and reads them again when it comes to device 1, so a
// stale TRUE would keep device 1's list from being offered.
BOOLEAN s_bRegisteredMainMenu = FALSE;
BOOLEAN s_bRegisteredQuickpaneMenu = FALSE;

// The id needs at least four characters. A failed fetch gives 0, so callers cannot tell a missing
// item from a stored 0; in the comparisons below it then counts as neither card 1 nor source 4.
U32 u32Read(const char *id) {
  U32 u = 0;
  return H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &u, nullptr, nullptr) ? u : 0;
}

// Text and value share one index, so both arrays grow together. A full list drops further entries
// without notice. The longest overlay list just fits: "Off" plus rows 1 to 62 makes 63 entries.
void vAppend(CHART_LAYER_LIST *pList, MENU_TEXT_TABLE pText, U32 u32Value) {
  if (pList->u32Count >= CHART_LAYER_LIST_MAX) return;
  pList->apTexts[pList->u32Count] = pText;
  pList->au32Values[pList->u32Count] = u32Value;
  ++pList->u32Count;
}

// The device must be 0 or 1 and its list must already be built, because the menu receives pointers
// straight into the static arrays and the count as it stands now.
void vRegisterBase(U32 d, U32 u32Quickpane) {
  const CHART_LAYER_LIST &l = s_aBaseLists[d];
  if (u32Quickpane == 0) {
    U_MENU_bRegisterMainSelectorMenu(&CHART_Base_Layer, &NAV_Tab_Chart, MENU_DEPTHLOOM_BASE_LAYER_MENU, FCID("CCAB"),
                                     l.u32Count, l.apTexts, l.au32Values, M_BASIC);
  } else {
    U_MENU_bRegisterHotSelectorMenu(&CHART_Base_Layer, nullptr, MENU_BASE_QUICKPANE_DEPTHLOOM, FCID("CARB"), l.u32Count,
                                    l.apTexts, l.au32Values, M_BASIC, QUICKPANE_VIEW, QUICKPANE_SIDE);
  }
}

void vRemoveBase(U32 u32Quickpane) {
  if (u32Quickpane == 0)
    U_MENU_bUnregisterMainMenuItem(&CHART_Base_Layer, &NAV_Tab_Chart);
  else
    U_MENU_bUnregisterHotMenuItem(&CHART_Base_Layer, QUICKPANE_VIEW, QUICKPANE_SIDE);
}

// Selector and slider are registered as a pair and vRemoveMainOverlay removes them as a pair, so
// that the transparency is not left on the tab without an overlay to apply it to.
void vRegisterMainOverlay(U32 d) {
  const CHART_LAYER_LIST &l = s_aOverlayLists[d];
  U_MENU_bRegisterMainSelectorMenu(&CHART_Overlay, &NAV_Tab_Chart, MENU_DEPTHLOOM_OVERLAY_LAYER_MENU, FCID("CCAO"),
                                   l.u32Count, l.apTexts, l.au32Values, M_BASIC);
  U_MENU_bRegisterMainSliderMenu(&CHART_Overlay_Transparency, &NAV_Tab_Chart, MENU_DEPTHLOOM_MAIN_TRANSPARENCY,
                                 FCID("CALT"), kTransparency, nullptr, nullptr, nullptr, M_BASIC);
}

void vRemoveMainOverlay(void) {
  U_MENU_bUnregisterMainMenuItem(&CHART_Overlay, &NAV_Tab_Chart);
  U_MENU_bUnregisterMainMenuItem(&CHART_Overlay_Transparency, &NAV_Tab_Chart);
}

void vRegisterHotOverlay(U32 d) {
  const CHART_LAYER_LIST &l = s_aOverlayLists[d];
  U_MENU_bRegisterHotSelectorMenu(&CHART_Overlay, nullptr, MENU_OVERLAY_QUICKPANE_DEPTHLOOM, FCID("CARO"), l.u32Count,
                                  l.apTexts, l.au32Values, M_BASIC, QUICKPANE_VIEW, QUICKPANE_SIDE);
  U_MENU_bRegisterHotSliderMenu(&CHART_Overlay_Transparency, nullptr, MENU_TRANSPARENCY_QUICKPANE_DEPTHLOOM,
                                FCID("CART"), kTransparency, nullptr, nullptr, nullptr, M_BASIC, QUICKPANE_VIEW,
                                QUICKPANE_SIDE);
}

void vRemoveHotOverlay(void) {
  U_MENU_bUnregisterHotMenuItem(&CHART_Overlay, QUICKPANE_VIEW, QUICKPANE_SIDE);
  U_MENU_bUnregisterHotMenuItem(&CHART_Overlay_Transparency, QUICKPANE_VIEW, QUICKPANE_SIDE);
}

// An overlay list offers a choice beside "Off"; a card holding nothing but
// the satellite folder offers none.
bool bUsableOverlay(U32 d, U32 u32Mask) {
  const CHART_LAYER_LIST &l = s_aOverlayLists[d];
  // "Off" is in every built overlay list, so a count of 2 means that at least one folder was
  // found. The list has to be built from the same mask before this is asked.
  if (l.u32Count < 2) return false;
  const bool bSatellite = U_CHART_GENERIC_bIsFolderOnCard(u32Mask, d, ROW_SATELLITE) != FALSE;
  // The satellite folder alone is mask 1 << 1 = 2. Its list has two entries and passes the count
  // test, but is turned down here; with one more folder, such as mask 6, the overlay is usable.
  return !(bSatellite && u32Mask == (1u << ROW_SATELLITE));
}

}  // namespace

// ---- The lists ------------------------------------------------------------------------------------

void navtask::vBuildBaseLayerList(U32 u32Mask, U32 u32Device, CHART_LAYER_LIST *pList) {
  *pList = CHART_LAYER_LIST{};
  bool bSatellite = false;
  for (U32 row = 0; row < LAYER_ROWS; ++row) {
    if (!U_CHART_GENERIC_bIsFolderOnCard(u32Mask, u32Device, row)) continue;
    // The value is the row plus one, so 0 does not occur as a base layer value.
    vAppend(pList, kDepthloomLayers[row], row + 1);
    bSatellite = bSatellite || row == ROW_SATELLITE;
  }
  if (!bSatellite) return;
  // The two satellite views go right after the first entry.
  const CHART_LAYER_LIST found = *pList;
  *pList = CHART_LAYER_LIST{};
  // The satellite row itself was found, so entry 0 exists even when row 0 is absent. With rows 0,
  // 1 and 4 the values 1, 2, 5 become 1, 38, 37, 2, 5; with rows 1 and 4 only, they become 2, 38,
  // 37, 5.
  vAppend(pList, found.apTexts[0], found.au32Values[0]);
  vAppend(pList, &NAV_Layer_38, VALUE_SATELLITE_CONTOUR);
  vAppend(pList, &NAV_Layer_37, VALUE_SATELLITE_LAND);
  for (U32 i = 1; i < found.u32Count; ++i) vAppend(pList, found.apTexts[i], found.au32Values[i]);
}

void navtask::vBuildOverlayLayerList(U32 u32Mask, U32 u32Device, CHART_LAYER_LIST *pList) {
  *pList = CHART_LAYER_LIST{};
  vAppend(pList, &NAV_Layer_Off, 0);
  for (U32 row = 1; row < LAYER_ROWS; ++row) {
    // Here the value is the plain row, because 0 is taken by "Off". The same folder therefore has
    // different values in the two lists: row 4 is 5 as a base layer and 4 as an overlay, and the
    // two must not be mixed up.
    if (U_CHART_GENERIC_bIsFolderOnCard(u32Mask, u32Device, row)) vAppend(pList, kDepthloomLayers[row], row);
  }
}

// The pointer leads into static storage, so its contents change with the next registration for
// that device. Before the first one the list is empty, and a device other than 0 or 1 gives a null
// pointer.
const CHART_LAYER_LIST *navtask::pBaseLayerList(U32 u32Device) {
  return u32Device < 2 ? &s_aBaseLists[u32Device] : nullptr;
}
const CHART_LAYER_LIST *navtask::pOverlayLayerList(U32 u32Device) {
  return u32Device < 2 ? &s_aOverlayLists[u32Device] : nullptr;
}

// The counterpart of vLakeChartCardMenus: it removes the items of both panes, clears both flags so
// that a later registration starts afresh, and brings back the map offset item which the
// lake-chart menus take off.
void navtask::vStandardChartCardMenus(void) {
  U_MENU_bUnregisterMainMenuItem(&NAV_Lake_List, &NAV_Tab_Chart);
  vRemoveBase(0);
  vRemoveMainOverlay();
  s_bRegisteredMainMenu = FALSE;
  vRemoveHotOverlay();
  vRemoveBase(1);
  s_bRegisteredQuickpaneMenu = FALSE;
  vRegisterMapOffsetItem();
}

void navtask::vLakeChartCardMenus(void) {
  const U32 m1 = T_CHART_vGetDepthloomMask(1), m0 = T_CHART_vGetDepthloomMask(0);
  // With both masks at 0 no layer item is touched, but the lake list and the map offset below are
  // still brought up to date.
  if (m0 != 0 || m1 != 0) {
    for (U32 u32Quickpane : {0u, 1u}) {
      T_NAV_vRegisterBaseChartMenuItem(m0, m1, u32Quickpane);
      T_NAV_vRegisterOverlayChartMenuItem(m0, m1, u32Quickpane);
    }
  }
  T_NAV_vRegisterLakeList();
  vRemoveMapOffsetItems();
}

// ---- Registration ---------------------------------------------------------------------------------

void T_NAV_vRegisterChartDetailMenuItem(void) {
  static const MENU_TEXT_TABLE s_apLevels[] = {&NAV_Detail_Basic, &NAV_Detail_Navigation, &NAV_Detail_Underwater,
                                               &NAV_Detail_All, &NAV_Detail_Custom};
  // Each level's value equals its index, and Custom stands last so that registering 4 entries
  // instead of 5 leaves out just that one.
  static const U32 s_au32Levels[] = {0, 1, 2, 3, 4};
  // Removed before the source is looked at, since the CSM_SHOALMAP branch returns without
  // registering a detail level and would otherwise leave the earlier one on the tab.
  U_MENU_bUnregisterMainMenuItem(&NAV_Chart_Detail_Level, &NAV_Tab_Chart);
  U32 u32Source = 0;
  if (bValidU32(FCID("IPCS"), &u32Source) && u32Source == CSM_SHOALMAP) {
    T_CHART_LAYER_vSetupCustomChartLayerMenu(FALSE);
    return;
  }
  const bool bCustom = T_CHART_LAYER_bIsCustomNeeded() != FALSE;
  U_MENU_bRegisterMainSelectorMenu(&NAV_Chart_Detail_Level, &NAV_Tab_Chart, MENU_CHART_DETAIL_LEVEL, FCID("SCDL"),
                                   bCustom ? 5 : 4, s_apLevels, s_au32Levels, M_BASIC);
  U32 u32Level = 0;
  // The sub-menu needs both conditions: Custom is offered and level 4 is the stored one. A stored
  // 4 from a time when Custom was offered does not bring it up by itself.
  T_CHART_LAYER_vSetupCustomChartLayerMenu(bCustom && bValidU32(FCID("SCDL"), &u32Level) && u32Level == 4 ? TRUE
                                                                                                          : FALSE);
}

void T_NAV_vRegisterBaseChartMenuItem(U32 TotalFoldersDevice0, U32 TotalFoldersDevice1, U32 Quickpane_Menu) {
  const U32 m[2] = {TotalFoldersDevice0, TotalFoldersDevice1};
  const U32 u32Source = u32Read("SCSL");
  const U32 u32Card = u32Read("CACR");
  for (U32 d = 0; d < 2; ++d) {
    // A device with mask 0 keeps the list of its last registration; it is neither emptied nor
    // offered in this call.
    if (m[d] != 0) vBuildBaseLayerList(m[d], d, &s_aBaseLists[d]);
  }
  for (U32 d = 0; d < 2; ++d) {
    if (m[d] == 0) continue;
    // One folder leaves nothing to choose between, so no selector is shown for it.
    if (s_aBaseLists[d].u32Count < 2) {
      vRemoveBase(Quickpane_Menu);
      continue;
    }
    const U32 other = m[1 - d];
    bool bRegister = false;
    if (Quickpane_Menu == 0) {
      // With folders on both devices, source 4 selects device 1 and any other source device 0, so
      // the two tests are never both true. With masks 3 and 5 and source 4, device 0 gets false
      // and device 1 gets true. A device that is alone is taken whatever the source.
      bRegister = d == 0 ? !(other != 0 && u32Source == CHART_SOURCE_BOTH_CARDS)
                         : (other == 0 || u32Source == CHART_SOURCE_BOTH_CARDS);
    } else {
      // The Quickpane goes by "CACR" instead of the source: 1 selects device 1, anything else, a
      // missing item included, device 0.
      bRegister = d == 0 ? (other == 0 || u32Card != 1) : (other == 0 || u32Card == 1);
    }
    if (bRegister) vRegisterBase(d, Quickpane_Menu);
  }
}

void T_NAV_vRegisterOverlayChartMenuItem(U32 TotalFoldersDevice0, U32 TotalFoldersDevice1, U32 Quickpane_Menu) {
  const U32 m[2] = {TotalFoldersDevice0, TotalFoldersDevice1};
  const U32 u32Source = u32Read("SCSL");
  const U32 u32Card0 = u32Read("CSD0"), u32Card1 = u32Read("CSD1");
  const U32 u32Card = u32Read("CACR");
  // TRUE chooses device 0's list, FALSE device 1's.
  const bool M = u32Source == CHART_SOURCE_BOTH_CARDS ? false : (u32Card0 != 0 ? true : u32Card1 == 0);
  // Like M, TRUE stands for device 0. Device 0 wins if "CSD0" is set and "CACR" is not 1;
  // otherwise "CSD1" decides. With "CACR" 1 and "CSD1" 0 the result is still TRUE, so device 0 is
  // used when device 1 has nothing set.
  const bool Q = (u32Card != 1 && u32Card0 != 0) ? true : u32Card1 == 0;
  for (U32 d = 0; d < 2; ++d) {
    if (m[d] != 0) vBuildOverlayLayerList(m[d], d, &s_aOverlayLists[d]);
  }
  if (m[0] != 0) {
    // This reads the list built just above, so the rebuild has to come first. In device 0's
    // branches each registration or removal sets the matching flag at once.
    const bool bUsable = bUsableOverlay(0, m[0]);
    if (Quickpane_Menu == 0) {
      if (bUsable && M) {
        vRegisterMainOverlay(0);
        s_bRegisteredMainMenu = TRUE;
      } else {
        vRemoveMainOverlay();
        s_bRegisteredMainMenu = FALSE;
      }
    } else if (bUsable && Q) {
      vRegisterHotOverlay(0);
      s_bRegisteredQuickpaneMenu = TRUE;
    } else {
      vRemoveHotOverlay();
      s_bRegisteredQuickpaneMenu = FALSE;
    }
  }
  if (m[1] != 0) {
    const bool bUsable = bUsableOverlay(1, m[1]);
    if (Quickpane_Menu != 0 && !s_bRegisteredQuickpaneMenu) {
      if (bUsable && !Q)
        vRegisterHotOverlay(1);
      else
        vRemoveHotOverlay();
    } else if (!s_bRegisteredMainMenu) {
      if (bUsable && !M) {
        vRegisterMainOverlay(1);
        s_bRegisteredMainMenu = TRUE;
      } else {
        vRemoveMainOverlay();
        s_bRegisteredMainMenu = FALSE;
      }
    }
  }
}

void T_NAV_vRegisterLakeList(void) {
  // Run again after a card change, this also takes the item away once the lake list has no
  // records.
  if (U_CHART_GENERIC_nLakeListGetNumberOfRecords() != 0) {
    U_MENU_bRegisterMainActionMenu(&NAV_Lake_List, &NAV_Tab_Chart, MENU_CHART_LOCATIONS,
                                   T_NAV_vSelectLakeListToCursorTo, FALSE, M_BASIC);
  } else {
    U_MENU_bUnregisterMainMenuItem(&NAV_Lake_List, &NAV_Tab_Chart);
  }
}

void T_NAV_vSelectLakeListToCursorTo(void) {
  // The chosen lake's index goes to T_NAV_vCursorToLakeList, which moves the cursor. The setup can
  // fail although the item was registered, since the records were counted earlier; the user then
  // gets the empty-list message.
  if (!T_NAV_EDIT_bSelectLakeListSetup(T_NAV_vCursorToLakeList, nullptr, &NAV_Select_Lake)) {
    T_NAV_vSetNavUIError(&NAV_Lake_List_Empty);
    vClick(false);
    return;
  }
  vClick(true);
}
