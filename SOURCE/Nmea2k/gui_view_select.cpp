// The view-selection hot menu of a long VIEW press: every view the unit has
// and the user has not hidden, grouped by kind; choosing one makes it the view.
// The menu is kept current from the instrument views' tick and at each
// opening.
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "Nmea2k/gui.h"
#include "Nmea2k/readout_menu.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "texts/text_tables.h"
#include "view/t_view.h"
#include "view/u_view.h"

namespace {

// Makes the layer the view, when the view task has it.
template <LAYER_ID layer, FOURCHARID setting>
void vSetView() {
  // A layer that is not active gets the bad key click; the menu stays open and the setting is not
  // touched.
  if (!T_VIEW_bIsLayerActive(layer)) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  auto *pMsg = static_cast<MSG_SET_VIEW *>(H_MEMORY_pvMalloc(sizeof(MSG_SET_VIEW)));
  *pMsg = MSG_SET_VIEW{};
  pMsg->header.Cmd = CMD_ID_SET_VIEW;
  pMsg->layer = layer;
  // A message that was sent belongs to the view task; one that was refused is freed here.
  if (L_MBOX_Send(M_VIEW, &pMsg->header.msghdr, NORMAL_PRIORITY, 0) != 0) {
    log_me("view menu: the view task took no message for view %d", static_cast<int>(layer));
    H_MEMORY_vFree(pMsg);
  }
  // The same item decides whether the view is offered in the menu.
  H_DATABASE_bUpdateValueBoolean(setting, TRUE, P_NORMAL);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  U_MENU_vClearMenus();
}

// The layer and the item appear twice, as data for the sync and as template arguments. The action
// takes no argument that could name the view, so each row needs its own instance of vSetView. Rows
// start unregistered and are not offered until vSetViewRegisteration marks them.
#define N2K_VIEW_ROW(text, group, layer, fcid) {text, group, layer, vSetView<layer, FCID(fcid)>, FCID(fcid), FALSE}
// A row's group must be one of the names in kGroups, as the group is registered only when a row
// matches it by pointer. The row's index is also its index in s_abRow.
VIEW viewInfo[N2K_VIEW_ROWS] = {
    N2K_VIEW_ROW(&N2K_V_Down_Sonar, &N2K_VGrp_Sonar, PLUMBVUE_PLUS_2D_VIEW_PRIORITY, "SV2D"),
    N2K_VIEW_ROW(&N2K_V_Down_Side, &N2K_VGrp_Sonar, PLUMBVUE_PLUS_SIDESCAN_VIEW_PRIORITY, "SVDS"),
    N2K_VIEW_ROW(&N2K_V_Down_Side_Sonar, &N2K_VGrp_Sonar, PLUMBVUE_PLUS_SIDESCAN_PLUS_2D_VIEW_PRIORITY, "SVDZ"),
    N2K_VIEW_ROW(&N2K_V_Side_Beam, &N2K_VGrp_Sonar, SONAR_SIDEVIEW_AND_DOWN, "SVSB"),
    N2K_VIEW_ROW(&N2K_V_Flankvue, &N2K_VGrp_Sonar, SONAR_SIDEVIEW, "SVSV"),
    N2K_VIEW_ROW(&N2K_V_Sonar, &N2K_VGrp_Sonar, SONAR_VIEW_PRIORITY, "SVSO"),
    N2K_VIEW_ROW(&N2K_V_Sonar_Zoom, &N2K_VGrp_Sonar, SONAR_ZOOM_VIEW_PRIORITY, "SVSZ"),
    N2K_VIEW_ROW(&N2K_V_Split_Sonar, &N2K_VGrp_Sonar, SONAR_TWINRAY_VIEW_PRIORITY, "SVSS"),
    N2K_VIEW_ROW(&N2K_V_Side_Sonar, &N2K_VGrp_Sonar, SONAR_SIDESCAN_PLUS_2D_PRIORITY, "SVS2"),
    N2K_VIEW_ROW(&N2K_V_Plumbvue, &N2K_VGrp_Sonar, PLUMBVUE_VIEW_PRIORITY, "SVDO"),
    N2K_VIEW_ROW(&N2K_V_360, &N2K_VGrp_Sonar, SONAR_PPI_DISPLAY_VIEW_PRIORITY, "SVPD"),
    N2K_VIEW_ROW(&N2K_V_360_Sonar, &N2K_VGrp_Sonar, SONAR_PPI_PLUS_2D_VIEW_PRIORITY, "SVP2"),
    N2K_VIEW_ROW(&N2K_V_Chart, &N2K_VGrp_Chart, CHART_VIEW_PRIORITY, "SVNA"),
    N2K_VIEW_ROW(&N2K_V_Birds_Eye, &N2K_VGrp_Chart, BIRDS_EYE_VIEW_PRIORITY, "SVHI"),
    N2K_VIEW_ROW(&N2K_V_Chart_Down, &N2K_VGrp_Chart, CHART_PLUS_PLUMBVUE_VIEW_PRIORITY, "SVCQ"),
    N2K_VIEW_ROW(&N2K_V_Chart_Chart, &N2K_VGrp_Chart, CHART_PLUS_CHART_VIEW_PRIORITY, "SVCC"),
    N2K_VIEW_ROW(&N2K_V_Chart_Downrigger, &N2K_VGrp_Chart, CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, "SVDC"),
    N2K_VIEW_ROW(&N2K_V_Chart_Weather, &N2K_VGrp_Chart, CHART_PLUS_XMWEATHER_VIEW_PRIORITY, "SVCW"),
    N2K_VIEW_ROW(&N2K_V_Chart_Birds_Eye, &N2K_VGrp_Chart, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, "SVCB"),
    N2K_VIEW_ROW(&N2K_V_Chart_Sonar, &N2K_VGrp_Chart, CHART_PLUS_2D_VIEW_PRIORITY, "SVCO"),
    N2K_VIEW_ROW(&N2K_V_Chart_Side, &N2K_VGrp_Chart, CHART_PLUS_SIDESCAN_VIEW_PRIORITY, "SVCS"),
    N2K_VIEW_ROW(&N2K_V_360_Chart, &N2K_VGrp_Chart, SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, "SVP3"),
    N2K_VIEW_ROW(&N2K_V_Radar, &N2K_VGrp_Radar, RADAR_VIEW_PRIORITY, "SVRD"),
    N2K_VIEW_ROW(&N2K_V_Radar_Chart, &N2K_VGrp_Radar, RADAR_PLUS_CHART_VIEW_PRIORITY, "SVRC"),
    N2K_VIEW_ROW(&N2K_V_Self_Test, &N2K_VGrp_System, DIAGNOSTIC_SELF_TEST, "SVST"),
    N2K_VIEW_ROW(&N2K_V_Accessory_Test, &N2K_VGrp_System, DIAGNOSTIC_ACCESSORY_CATALOG, "SVAC"),
    N2K_VIEW_ROW(&N2K_V_GPS_Diagnostic, &N2K_VGrp_System, DIAGNOSTIC_GPS_CARTOGRAPHY, "SVGD"),
    N2K_VIEW_ROW(&N2K_V_Snapshot, &N2K_VGrp_System, CAPTURE_REVIEW_VIEW_PRIORITY, "SVCR"),
    N2K_VIEW_ROW(&N2K_V_Downrigger, &N2K_VGrp_System, DOWNRIGGER_VIEW_PRIORITY, "SVDR"),
    N2K_VIEW_ROW(&N2K_V_Weather, &N2K_VGrp_System, XMWEATHER_VIEW_PRIORITY, "SVWL"),
};
#undef N2K_VIEW_ROW

// The instrument pages, offered under "Data" by their visibility items.
const struct {
  MENU_TEXT_TABLE pName;
  MENU_PRIORITY priority;
  // Decides, together with SNID, whether the page is offered; choosing the page also sets it to
  // TRUE.
  FOURCHARID fcid;
  M_ACTION_FUNCTION *fun;
} kDataViews[] = {
    {&N2K_One_Engine_View, static_cast<MENU_PRIORITY>(9), FCID("IVN1"), vSetView<NMEA2K_ONEENGINE_VIEW, FCID("IVN1")>},
    {&N2K_Two_Engine_View, static_cast<MENU_PRIORITY>(8), FCID("IVNE"), vSetView<NMEA2K_ENGINE_VIEW, FCID("IVNE")>},
    {&N2K_Data_Box, static_cast<MENU_PRIORITY>(6), FCID("IVND"), vSetView<NMEA2K_DATA_VIEW, FCID("IVND")>},
    {&N2K_Gauge_View, static_cast<MENU_PRIORITY>(7), FCID("IVNG"), vSetView<NMEA2K_GAGUE_VIEW, FCID("IVNG")>},
};

// The order must match the first four places of s_abGroup. The Data group is kept out because its
// entries come from kDataViews and not from viewInfo.
const struct {
  MENU_TEXT_TABLE pName;
  MENU_PRIORITY priority;
} kGroups[] = {{&N2K_VGrp_Sonar, static_cast<MENU_PRIORITY>(6)},
               {&N2K_VGrp_Chart, static_cast<MENU_PRIORITY>(7)},
               {&N2K_VGrp_Radar, static_cast<MENU_PRIORITY>(8)},
               {&N2K_VGrp_System, static_cast<MENU_PRIORITY>(10)}};
// Falls between Radar at 8 and System at 10.
constexpr MENU_PRIORITY kDataGroupPriority = static_cast<MENU_PRIORITY>(9);

// A missing or invalid item counts as off, so a view without a stored setting is not offered.
bool s_bOn(FOURCHARID fcid) {
  BOOLEAN b = FALSE;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchBoolean(fcid, &b, &bValid, nullptr) && bValid && b;
}

// Two separate conditions: the unit has registered the view, and its setting is on.
bool s_bOffered(const VIEW &v) { return v.bRegistered && s_bOn(v.fcid); }

// What the menu task holds now: the menu is kept current by sending only what
// changed, so that the keyboard, which opens it right after asking for it,
// finds it complete and not half withdrawn.
bool s_bQuickpane = false;
bool s_abGroup[5] = {};  // Sonar, Chart, Radar, System, Data
bool s_abRow[N2K_VIEW_ROWS] = {};
bool s_abData[4] = {};
// One past the end of kGroups, so it must be tested for before kGroups is indexed.
constexpr U32 kDataGroup = 4;
// A variable, not just a constant name, because s_vSetGroup passes its address to the menu as it
// does for the names in kGroups.
const MENU_TEXT_TABLE kDataName = &N2K_VGrp_Data;

// Brings one entry to the state wanted; the state is noted only when the
// menu task took the message.
void s_vSetGroup(U32 g, bool bWanted) {
  // Nothing is sent for a group already in the wanted state, which keeps the sync in every tick
  // cheap.
  if (s_abGroup[g] == bWanted) return;
  // Has to be a reference. The menu is given &name as the group's one-entry name list, and a local
  // copy would be gone when this function returns.
  const MENU_TEXT_TABLE &name = g == kDataGroup ? kDataName : kGroups[g].pName;
  const MENU_PRIORITY prio = g == kDataGroup ? kDataGroupPriority : kGroups[g].priority;
  const BOOLEAN bSent =
      bWanted ? U_MENU_bRegisterHotSubMenuWithNoArrow(name, nullptr, prio, &name, &name, nullptr, 1, M_BASIC,
                                                      VIRTUAL_DISPLAY_VIEW_LAYER, SPLIT_FULL_WINDOW)
              : U_MENU_bUnregisterHotMenuItem(name, VIRTUAL_DISPLAY_VIEW_LAYER, SPLIT_FULL_WINDOW);
  // After a refusal the flag keeps its old value, so the next sync finds the difference again and
  // retries.
  if (bSent) s_abGroup[g] = bWanted;
}

// Does for one item what s_vSetGroup does for a group. bHeld is the item's own flag in s_abRow or
// s_abData, changed here once the message was taken.
void s_vSetItem(bool &bHeld, bool bWanted, MENU_TEXT_TABLE name, MENU_TEXT_TABLE group, MENU_PRIORITY prio,
                M_ACTION_FUNCTION *fun) {
  if (bHeld == bWanted) return;
  const BOOLEAN bSent = bWanted ? U_MENU_bRegisterHotSubMenuActionMenu(name, group, nullptr, prio, fun, FALSE, M_BASIC)
                                : U_MENU_bUnregisterSubMenuItem(group, name);
  if (bSent) bHeld = bWanted;
}

// The menu as the views, their settings and the NMEA 2000 data have it now.
void s_vSync() {
  // Tried at each sync until it succeeds, then left alone.
  if (!s_bQuickpane) s_bQuickpane = U_MENU_bRegisterQuickpaneMenu(VIRTUAL_DISPLAY_VIEW_LAYER, SPLIT_FULL_WINDOW);
  bool rows[N2K_VIEW_ROWS];
  // The wanted state is worked out in full before anything is sent, so groups and items are
  // decided from the same readings.
  for (U32 r = 0; r < N2K_VIEW_ROWS; ++r) rows[r] = s_bOffered(viewInfo[r]);
  U32 snid = 0;
  BOOLEAN bValid = FALSE;
  // Data pages need SNID to be present, valid and exactly 1, whatever their own items say.
  const bool bData = H_DATABASE_bFetchU32(FCID("SNID"), &snid, &bValid, nullptr) && bValid && snid == 1;
  bool data[4];
  bool anyData = false;
  // The assignment stands left of the || so that it runs for every page. With anyData first, a
  // first page that is on would end the expression early and leave data[1] to data[3] unset.
  for (U32 d = 0; d < 4; ++d) anyData = (data[d] = bData && s_bOn(kDataViews[d].fcid)) || anyData;
  // Groups before their items, items before their groups go.
  bool groups[5] = {};
  // A group is wanted as soon as one of its rows is offered; one without rows is withdrawn, not
  // shown empty.
  for (U32 g = 0; g < 4; ++g)
    for (U32 r = 0; r < N2K_VIEW_ROWS; ++r) groups[g] = groups[g] || (rows[r] && viewInfo[r].pParentMenuItem == kGroups[g].pName);
  groups[kDataGroup] = anyData;
  // When the last sonar view goes and the first chart view comes, this pass adds the Chart group,
  // the item pass removes the sonar item and adds the chart item, and the last pass removes the
  // Sonar group. No item is added without its parent.
  for (U32 g = 0; g < 5; ++g)
    if (groups[g]) s_vSetGroup(g, true);
  for (U32 r = 0; r < N2K_VIEW_ROWS; ++r) {
    const VIEW &v = viewInfo[r];
    s_vSetItem(s_abRow[r], rows[r], v.pSubMenuItem, v.pParentMenuItem, static_cast<MENU_PRIORITY>(v.pri), v.fun);
  }
  for (U32 d = 0; d < 4; ++d)
    s_vSetItem(s_abData[d], data[d], kDataViews[d].pName, kDataName, kDataViews[d].priority, kDataViews[d].fun);
  for (U32 g = 0; g < 5; ++g)
    if (!groups[g]) s_vSetGroup(g, false);
}

}  // namespace

CViewSelectMenu *CViewSelectMenu::pInstance = nullptr;

CViewSelectMenu *CViewSelectMenu::pGetInstance() {
  // Created at the first call and kept from then on; callers must not delete it.
  if (pInstance == nullptr) pInstance = new CViewSelectMenu();
  return pInstance;
}

// Changes the flag of every row with this layer and sends nothing; the menu follows at the next
// sync. A layer without a row is ignored.
void CViewSelectMenu::vSetViewRegisteration(U32 LayerID, BOOLEAN bRegister) {
  for (VIEW &v : viewInfo)
    if (static_cast<U32>(v.pri) == LayerID) v.bRegistered = bRegister;
}

// Serves the opening as well as the tick. When nothing has changed since the last sync, no entry
// is sent.
void CViewSelectMenu::vRegisterMenuItem() { s_vSync(); }

// The menu stays registered between openings (kept current instead), so that
// an opening never meets it half withdrawn.
void CViewSelectMenu::vUnRegisterMenuItem() {}

// Forgets what the menu task holds without withdrawing it, so the next sync registers every wanted
// entry anew. The settings in the database stay as they are.
void CViewSelectMenu::vResetForTest() {
  for (VIEW &v : viewInfo) v.bRegistered = FALSE;
  s_bQuickpane = false;
  for (bool &b : s_abGroup) b = false;
  for (bool &b : s_abRow) b = false;
  for (bool &b : s_abData) b = false;
}

void GUI_vRegisterSelectViewMenu(void) { CViewSelectMenu::pGetInstance()->vRegisterMenuItem(); }
void GUI_vUnRegisterSelectViewMenu(void) { CViewSelectMenu::pGetInstance()->vUnRegisterMenuItem(); }
// Does the same as GUI_vRegisterSelectViewMenu; this is the name the tick calls.
void GUI_vSyncSelectViewMenu(void) { CViewSelectMenu::pGetInstance()->vRegisterMenuItem(); }
void GUI_vSetViewRegisteration(LAYER_ID view, BOOLEAN bRegistered) {
  CViewSelectMenu::pGetInstance()->vSetViewRegisteration(static_cast<U32>(view), bRegistered);
}
