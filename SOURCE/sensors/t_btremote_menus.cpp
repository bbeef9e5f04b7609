// The "Wireless Remote" menus in the "Accessories" tab: per view, which
// option the remote's MINUS/PLUS pair, MENU key and held MENU key act on (one
// check box per option, moving like a radio button within its key map), the
// held MARK's option and the pairing of a new remote. Options that need
// equipment the unit does not have are left out until it appears; their
// priorities keep their gaps so option numbers never shift.
#include "LSVC/l_utils.h"
#include "fcid.h"
#include "keyboard/u_keyboard.h"
#include "mbox_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "t_btremote_keys.h"
#include "t_btremote_private.h"
#include "texts/text_tables.h"

namespace btremote::menus {

// Builds a three-level menu tree from constant tables, takes it down again, and rebuilds single
// groups when a database value changes what is on offer. The flags below decide which rows are
// registered and, later, which are unregistered, so a flag must not change the offer while rows
// built under it still stand. Setup therefore loads the flags first, and new data goes through
// vRebuild, which removes a group, changes the flag and puts the group back. The pairing message
// has its own state, begun by the sync action and ended by completed pairing or by EXIT.
BOOLEAN s_bDongleConnectedMenuSetup = FALSE;
BOOLEAN s_bSyncMessage = FALSE;
// The menus test this only against zero.
U32 s_u32SonarHeadState = 0;  // 'YMSS'
// A latch: a non-zero value sets it, and after that only vResetState clears it, so the row stays
// once it has been offered.
BOOLEAN s_bAutopilotSeen = FALSE;  // 'SIUF'
BOOLEAN s_bAerialCard = FALSE;     // 'IPEN'
// Kept as a copy because T_BTREMOTE_bIsUsingShoalmap may answer differently by the time the rows
// have to be removed.
BOOLEAN s_bLakeChartMenus = FALSE;  // what the own-brand chart group was registered with

namespace {

using keys::pAction;
using keys::pMarkAction;

// One group of sub-menus: a view's three key sub-menus, in the order of
// their priorities under "Wireless Remote".
struct ViewGroup {
  REMOTE_KEY_VIEW eView;
  char cDigit;  // of its key-map settings
  MENU_TEXT_TABLE pName;
  MENU_TEXT_TABLE apKeys[3];  // plus/minus, menu key, menu held
};
// The position here is also the menu priority, the index into kGroupNames and, times three, the
// index into kKeyNames. VQX_GROUP and NAV_GROUP are positions in it too, so a new order has to be
// carried through all of them.
const ViewGroup kGroups[] = {
    {REMOTE_VIEW_SONAR_2D, '1', &BTR_Sonar_2D,
     {&BTR_Sonar_2D_PM_Keys, &BTR_Sonar_2D_Menu_Key, &BTR_Sonar_2D_Menu_Press_and_Hold}},
    {REMOTE_VIEW_SONAR_PV, '2', &BTR_Sonar_PV,
     {&BTR_Sonar_PV_PM_Keys, &BTR_Sonar_PV_Menu_Key, &BTR_Sonar_PV_Menu_Press_and_Hold}},
    {REMOTE_VIEW_SONAR_FV, '3', &BTR_Sonar_FV,
     {&BTR_Sonar_FV_PM_Keys, &BTR_Sonar_FV_Menu_Key, &BTR_Sonar_FV_Menu_Press_and_Hold}},
    {REMOTE_VIEW_SONAR_360, '4', &BTR_Sonar_360,
     {&BTR_Sonar_360_PM_Keys, &BTR_Sonar_360_Menu_Key, &BTR_Sonar_360_Menu_Press_and_Hold}},
    {REMOTE_VIEW_CHART_VQX, '5', &BTR_Chart_Vellacor,
     {&BTR_Chart_Vellacor_PM_Keys, &BTR_Chart_Vellacor_Menu_Key, &BTR_Chart_Vellacor_Menu_Press_and_Hold}},
    {REMOTE_VIEW_CHART_NAV, '6', &BTR_Chart_Roduvidis,
     {&BTR_Chart_Roduvidis_PM_Keys, &BTR_Chart_Roduvidis_Menu_Key, &BTR_Chart_Roduvidis_Menu_Press_and_Hold}},
    {REMOTE_VIEW_RADAR, '7', &BTR_Radar_Remote, {&BTR_Radar_PM_Keys, &BTR_Radar_Menu_Key, &BTR_Radar_Menu_Press_and_Hold}},
};
constexpr U32 VIEW_GROUPS = sizeof kGroups / sizeof kGroups[0];

// Each sub-menu's one-entry name list holds its own name.
const MENU_TEXT_TABLE kMainNames[] = {&BTR_Wireless_Remote};
const MENU_TEXT_TABLE kGroupNames[] = {&BTR_Sonar_2D,         &BTR_Sonar_PV,        &BTR_Sonar_FV,     &BTR_Sonar_360,
                                       &BTR_Chart_Vellacor,   &BTR_Chart_Roduvidis, &BTR_Radar_Remote, &BTR_Options};
// Indexed by 3 * group + key: group 4, key 1 gives 13, BTR_Chart_Vellacor_Menu_Key. The entry
// after the 21 view rows belongs to the held MARK.
const MENU_TEXT_TABLE kKeyNames[] = {
    &BTR_Sonar_2D_PM_Keys,        &BTR_Sonar_2D_Menu_Key,        &BTR_Sonar_2D_Menu_Press_and_Hold,
    &BTR_Sonar_PV_PM_Keys,        &BTR_Sonar_PV_Menu_Key,        &BTR_Sonar_PV_Menu_Press_and_Hold,
    &BTR_Sonar_FV_PM_Keys,        &BTR_Sonar_FV_Menu_Key,        &BTR_Sonar_FV_Menu_Press_and_Hold,
    &BTR_Sonar_360_PM_Keys,       &BTR_Sonar_360_Menu_Key,       &BTR_Sonar_360_Menu_Press_and_Hold,
    &BTR_Chart_Vellacor_PM_Keys,  &BTR_Chart_Vellacor_Menu_Key,  &BTR_Chart_Vellacor_Menu_Press_and_Hold,
    &BTR_Chart_Roduvidis_PM_Keys, &BTR_Chart_Roduvidis_Menu_Key, &BTR_Chart_Roduvidis_Menu_Press_and_Hold,
    &BTR_Radar_PM_Keys,           &BTR_Radar_Menu_Key,           &BTR_Radar_Menu_Press_and_Hold,
    &BTR_Mark_Press_and_Hold};
// The slot after the seven views, both as priority and as index into kGroupNames.
constexpr U32 OPTIONS_GROUP = 7;

// The sum is right only while the MENU_PRIORITY enumerators follow one another without gaps.
MENU_PRIORITY ePriority(U32 n) { return static_cast<MENU_PRIORITY>(MENU_PRIORITY_0 + n); }

// Whether an option's check box is offered now.
bool bOffered(REMOTE_KEY_VIEW eView, U32 u32Key, U32 u32Option) {
  // Key 0 is the plus/minus sub-menu; the same option numbers under the menu keys are not
  // affected.
  if (eView == REMOTE_VIEW_CHART_VQX && u32Key == 0 && u32Option >= 2 && u32Option <= 4)
    return s_bLakeChartMenus != FALSE;  // depth colours and highlights
  // Applies to the pressed and the held MENU key alike (keys 1 and 2), but not to plus/minus.
  if (eView == REMOTE_VIEW_CHART_NAV && u32Key != 0 && u32Option == 3) return s_bAerialCard != FALSE;
  return true;
}
bool bMarkOffered(U32 u32Option) {
  if (u32Option == 2) return s_u32SonarHeadState != 0;  // deploy and retract
  if (u32Option == 3) return s_bAutopilotSeen != FALSE;  // holdfix
  return true;
}

// Keys 0 to 2 become the digits '2' to '4': view '5' with key 1 gives "SK53".
FOURCHARID fcidKeyMap(char cView, U32 u32Key) { return FCID('S', 'K', cView, static_cast<char>('2' + u32Key)); }

// Serves both directions so that the same loops and the same bOffered test choose the rows.
// Parents are registered before their children, and children are unregistered before their
// parents.
void vViewGroup(U32 g, BOOLEAN bEnable) {
  const ViewGroup &v = kGroups[g];
  if (bEnable)
    U_MENU_bRegisterSubMenuSubMenu(v.pName, &BTR_Wireless_Remote, nullptr, ePriority(g), &kGroupNames[g],
                                   &kGroupNames[g], nullptr, 1, M_BASIC);
  for (U32 k = 0; k < 3; ++k) {
    MENU_TEXT_TABLE pSub = v.apKeys[k];
    if (bEnable)
      U_MENU_bRegisterSubMenuSubMenu(pSub, v.pName, nullptr, ePriority(k), &kKeyNames[3 * g + k], &kKeyNames[3 * g + k],
                                     nullptr, 1, M_BASIC);
    // The pressed and the held MENU key share one option list; only their key maps, and so their
    // first option numbers, differ.
    const BOOLEAN bMenu = k != 0 ? TRUE : FALSE;
    const U32 first = keys::u32GroupFirst(fcidKeyMap(v.cDigit, k));
    for (U32 o = 0; o < keys::u32Options(v.eView, bMenu); ++o) {
      // A skipped option still uses up its o: with 2 to 4 left out, an option 5 keeps priority 5
      // and number first + 5, which is what T_BTREMOTE_bSelect is registered with.
      if (!bOffered(v.eView, k, o)) continue;
      MENU_TEXT_TABLE pRow = pAction(v.eView, bMenu, o)->pString;
      if (bEnable)
        U_MENU_bRegisterSubMenuCheckBoxMenu(pRow, pSub, nullptr, ePriority(o), first + o, T_BTREMOTE_bIsSelected,
                                            T_BTREMOTE_bSelect, M_BASIC);
      else
        U_MENU_bUnregisterSubMenuItem(pSub, pRow);
    }
  }
  if (bEnable) return;
  // The rows are gone by now, so the emptied key sub-menus can go, and the view's own menu last.
  for (MENU_TEXT_TABLE pSub : v.apKeys) U_MENU_bUnregisterSubMenuItem(v.pName, pSub);
  U_MENU_bUnregisterSubMenuItem(&BTR_Wireless_Remote, v.pName);
}

// The counterpart of vViewGroup for the held MARK and the pairing action, with the same order:
// parents first when registering, last when removing.
void vOptionsGroup(BOOLEAN bEnable) {
  const U32 first = keys::u32GroupFirst(FCID("SK01"));
  if (bEnable) {
    U_MENU_bRegisterSubMenuSubMenu(&BTR_Options, &BTR_Wireless_Remote, nullptr, ePriority(OPTIONS_GROUP),
                                   &kGroupNames[OPTIONS_GROUP], &kGroupNames[OPTIONS_GROUP], nullptr, 1, M_BASIC);
    U_MENU_bRegisterSubMenuSubMenu(&BTR_Mark_Press_and_Hold, &BTR_Options, nullptr, ePriority(0),
                                   &kKeyNames[3 * VIEW_GROUPS], &kKeyNames[3 * VIEW_GROUPS], nullptr, 1, M_BASIC);
    U_MENU_bRegisterSubMenuActionMenu(&BTR_Sync_New_Remote, &BTR_Options, nullptr, ePriority(1),
                                      T_BTREMOTE_vSyncNewRemote, FALSE, M_BASIC);
  }
  // Rows left out by bMarkOffered keep their place in the count, as in vViewGroup.
  for (U32 o = 0; o < keys::u32MarkOptions(); ++o) {
    if (!bMarkOffered(o)) continue;
    if (bEnable)
      U_MENU_bRegisterSubMenuCheckBoxMenu(pMarkAction(o)->pString, &BTR_Mark_Press_and_Hold, nullptr, ePriority(o),
                                          first + o, T_BTREMOTE_bIsSelected, T_BTREMOTE_bSelect, M_BASIC);
    else
      U_MENU_bUnregisterSubMenuItem(&BTR_Mark_Press_and_Hold, pMarkAction(o)->pString);
  }
  if (bEnable) return;
  U_MENU_bUnregisterSubMenuItem(&BTR_Options, &BTR_Mark_Press_and_Hold);
  U_MENU_bUnregisterSubMenuItem(&BTR_Options, &BTR_Sync_New_Remote);
  U_MENU_bUnregisterSubMenuItem(&BTR_Wireless_Remote, &BTR_Options);
}

// Removes a group with the conditions it was registered under, lets
// vChange change them, and registers it again when the tree is there.
template <typename F>
void vRebuild(U32 g, F vChange) {
  const bool bRegistered = s_bDongleConnectedMenuSetup != FALSE;
  // Removal has to run under the old flags. If a flag went to FALSE first, bOffered or
  // bMarkOffered would skip rows that are still registered and leave them behind.
  if (bRegistered) g == OPTIONS_GROUP ? vOptionsGroup(FALSE) : vViewGroup(g, FALSE);
  vChange();
  // Without a registered tree only the flag changes.
  if (bRegistered) g == OPTIONS_GROUP ? vOptionsGroup(TRUE) : vViewGroup(g, TRUE);
}

constexpr U32 VQX_GROUP = 4, NAV_GROUP = 5;

}  // namespace

// Clears flags only. It unregisters neither menus nor the message layer, so a tree that is still
// registered has to be taken down beforehand.
void vResetState(void) {
  s_bDongleConnectedMenuSetup = FALSE;
  s_bSyncMessage = FALSE;
  s_u32SonarHeadState = 0;
  s_bAutopilotSeen = FALSE;
  s_bAerialCard = FALSE;
  s_bLakeChartMenus = FALSE;
}

}  // namespace btremote::menus

using namespace btremote;
using namespace btremote::menus;

void T_BTREMOTE_vSetupAccessoryMenu(BOOLEAN bEnable) {
  if (bEnable) {
    // A repeated call must not register the tree twice.
    if (s_bDongleConnectedMenuSetup) return;
    log_me("BTR T_BTREMOTE_vSetupAccessoryMenu\n");
    // The conditions have to be in place before the first group is registered below, because
    // vViewGroup and vOptionsGroup read them.
    s_bLakeChartMenus = T_BTREMOTE_bIsUsingShoalmap();
    U32 u = 0;
    if (H_DATABASE_bFetchU32(FCID("YMSS"), &u, nullptr, nullptr)) s_u32SonarHeadState = u;
    // A stored zero does not clear the latch.
    if (H_DATABASE_bFetchU32(FCID("SIUF"), &u, nullptr, nullptr) && u != 0) s_bAutopilotSeen = TRUE;
    if (H_DATABASE_bFetchU32(FCID("IPEN"), &u, nullptr, nullptr)) s_bAerialCard = u != 0 ? TRUE : FALSE;
    U_MENU_bRegisterMainSubMenu(&BTR_Wireless_Remote, &Startup_Tab_Accessories, MENU_BTREMOTE, kMainNames, kMainNames,
                                nullptr, 1, M_BASIC);
    for (U32 g = 0; g < VIEW_GROUPS; ++g) vViewGroup(g, TRUE);
    vOptionsGroup(TRUE);
    s_bDongleConnectedMenuSetup = TRUE;
    return;
  }
  if (!s_bDongleConnectedMenuSetup) return;
  // The groups go while their parent "Wireless Remote" still exists; the main item follows after
  // them.
  for (U32 g = 0; g < VIEW_GROUPS; ++g) vViewGroup(g, FALSE);
  vOptionsGroup(FALSE);
  U_MENU_bUnregisterMainMenuItem(&BTR_Wireless_Remote, &Startup_Tab_Accessories);
  s_bDongleConnectedMenuSetup = FALSE;
}

void T_BTREMOTE_vSyncNewRemote(void) {
  // T_BTREMOTE_vSendGenericMessage takes no arguments, so the type and value are put into the
  // shared link state before it is called at the end.
  s_eLastMsgType = BLUETOOTH_TYPE_SET_MODE;
  s_u8LastValue = 4;  // pairing
  U_MENU_vClearMenus();
  // Paired with the vKeyRegister(FALSE) in T_BTREMOTE_vPairingDone or in T_BTREMOTE_vHandleKeys.
  keys::vKeyRegister(TRUE);
  s_bSyncMessage = TRUE;
  U_VIEW_bRegisterLayer(T_BTREMOTE_vRenderSyncMessage, INFO_BT_CONF_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  T_BTREMOTE_vSendGenericMessage();
}

void T_BTREMOTE_vPairingDone(void) {
  // Pairing can finish after the user has left with EXIT; the layer and keys were given up then
  // and must not be released again.
  if (!s_bSyncMessage) return;
  U_VIEW_bUnRegisterLayer(INFO_BT_CONF_LAYER);
  keys::vKeyRegister(FALSE);
  s_bSyncMessage = FALSE;
}

void T_BTREMOTE_vHandleKeys(const GENERIC_MESSAGE *pMsg) {
  const auto *k = reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg);
  // Read before vClearDataBar runs, so the choice below rests on the state at the moment of the
  // key press.
  const bool bDataBoxes = keys::s_bDataBarDisplayOn != FALSE;
  keys::vClearDataBar();
  if (k->key == KEY_BIT_EXIT && s_bSyncMessage) {
    // The user gives up waiting for the pairing.
    U_VIEW_bUnRegisterLayer(INFO_BT_CONF_LAYER);
    if (!bDataBoxes) keys::vKeyRegister(FALSE);
    s_bSyncMessage = FALSE;
  }
}

void T_BTREMOTE_vSubscribeMenuItems(void) {
  H_DATABASE_bRegisterForDataWithConditions(FCID("YMSS"), M_BT_REMOTE, TRUE, FALSE, TRUE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("SIUF"), M_BT_REMOTE, TRUE, FALSE, TRUE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPEN"), M_BT_REMOTE, TRUE, FALSE, FALSE);
}

// Returns TRUE for an id that belongs to the menus even if nothing changed, and FALSE for other
// ids.
BOOLEAN T_BTREMOTE_bMenusNewData(const MESSAGE_NEW_DATA *pMsg) {
  const FOURCHARID id = pMsg->FourCharId;
  const U32 u = pMsg->dbValue.u32Val;
  if (id == FCID("YMSS")) {
    // Only a step between zero and non-zero changes the rows: 0 to 3 rebuilds the group, 3 to 1
    // just stores the value.
    if ((s_u32SonarHeadState == 0) != (u == 0))
      vRebuild(OPTIONS_GROUP, [&] { s_u32SonarHeadState = u; });
    s_u32SonarHeadState = u;
  } else if (id == FCID("SIUF")) {
    // Only the first non-zero value rebuilds; later ones, zero included, are ignored.
    if (u != 0 && !s_bAutopilotSeen) vRebuild(OPTIONS_GROUP, [] { s_bAutopilotSeen = TRUE; });
  } else if (id == FCID("IPEN")) {
    // Rebuilds on each message, even when the value is the same as before.
    vRebuild(NAV_GROUP, [&] { s_bAerialCard = u != 0 ? TRUE : FALSE; });
  } else if (id == FCID("CSD0") || id == FCID("CSD1")) {
    // The message's value is not used: the question is asked afresh, and only after the old rows
    // have been removed.
    vRebuild(VQX_GROUP, [] { s_bLakeChartMenus = T_BTREMOTE_bIsUsingShoalmap(); });
  } else {
    return FALSE;
  }
  return TRUE;
}
