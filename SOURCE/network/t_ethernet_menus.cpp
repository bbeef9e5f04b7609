// The network menus and the source setup screen: the "Network" tab of the
// main menu, the screen where the user picks the unit whose sonar,
// temperature and GPS this unit uses, the key registration that the screens
// and the source dialogs share, and the dispatch of their keys. Everything
// here runs under lock 82.
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "sema_id.h"
#include "t_ethernet_private.h"
#include "texts/text_tables.h"

// Drives the network screens as a state machine: eEthMenuState tells whether the row of tabs or
// the item list has the cursor, and key presses move between the two. A key message is offered to
// a shown source dialog first and otherwise goes to the handler of the current state, which
// answers with a good or bad click. activeTab and pActiveItem belong together, so whoever changes
// the tab must reload the item. Screen and dialog share one key registration, so closing either
// must keep the keys while the other is up.
U8 s_u8StatusTopItem = 0;
U8 s_u8StatusTotalItems = ETH_STATUS_LINES;
BOOLEAN s_bScroll = FALSE;

namespace {

constexpr U32 KEYS_BUT_CURSOR = 0xFFEF;
constexpr U32 FIRST_TEMP_TAB = 4;
constexpr U32 LAST_TEMP_TAB = 7;
constexpr U32 NO_SOURCE = 0x00FFFFFFu;

void s_vGood() { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void s_vBad() { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
void s_vRedraw() { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

// Paired by index with the values below: ETH_Off goes with 0 and ETH_On with 1.
const MENU_TEXT_TABLE s_ShareChoices[2] = {&ETH_Off, &ETH_On};
const U32 s_ShareValues[2] = {0, 1};

// The first item of the active tab's list (none for the status tab).
NETSOURCE_ITEM *s_pHeadOfActive() {
  const S8 t = s_ethNetSetupCtrl.activeTab;
  return (t >= 0 && t < static_cast<S8>(ETH_TABS)) ? s_sourceLists[t].pHeadItem : nullptr;
}

// Walks the tabs as a ring and skips source tabs that are not active; the status tab is always a
// stop. Adding ETH_TABS before the modulo keeps a step back from tab 0 in range: with ten tabs, (0
// - 1 + 10) % 10 is 9. pActiveItem is left alone, so the caller must set it afterwards.
void s_vStep(S8 s8Step) {
  S8 t = s_ethNetSetupCtrl.activeTab;
  for (U32 n = 0; n < ETH_TABS; ++n) {
    t = static_cast<S8>((t + s8Step + static_cast<S8>(ETH_TABS)) % static_cast<S8>(ETH_TABS));
    if (t == ETH_STATUS_TAB || s_ethNetSetupCtrl.tabCtrl[t].bActive) break;
  }
  s_ethNetSetupCtrl.activeTab = t;
}

// Choosing the highlighted source: a temperature tab toggles it.
void s_vChoose() {
  // p is passed on unchecked, so callers test pActiveItem for null first. The result of the call
  // only decides which click is heard.
  const S8 t = s_ethNetSetupCtrl.activeTab;
  NETSOURCE_ITEM *p = s_ethNetSetupCtrl.pActiveItem;
  BOOLEAN ok;
  if (t >= static_cast<S8>(FIRST_TEMP_TAB) && t <= static_cast<S8>(LAST_TEMP_TAB)) {
    ok = T_ETHERNET_bToggleNetSource(t, p);
  } else {
    ok = T_ETHERNET_bSelectNetSource(t, p, TRUE);
  }
  ok ? s_vGood() : s_vBad();
}

}  // namespace

// ---- Menus ---------------------------------------------------------------------------------

void T_ETHERNET_vRegisterNetworkMenus(BOOLEAN bNetworkEnable) {
  if (bNetworkEnable) {
    // The tab comes before the items that name it as their parent; removal below runs the other
    // way round, with the tab last.
    U_MENU_bRegisterTab(&ETH_Network, NETWORK_TAB_PRIORITY, &NetworkTab_icon, M_BASIC);
    U_MENU_bRegisterMainActionMenu(&ETH_Unit_Name, &ETH_Network, MENU_UNIT_NAME, T_ETHERNET_vUnitNameSetup, FALSE,
                                   M_BASIC);
    U_MENU_bRegisterMainActionMenu(&ETH_Network_Source_Setup, &ETH_Network, MENU_NETWORK_SOURCE_SETUP,
                                   T_ETHERNET_vNetworkSourceSetup, FALSE, M_BASIC);
    U_MENU_bRegisterMainSelectorMenu(&ETH_Share_Waypoints, &ETH_Network, MENU_SHARE_NAVIGATION_DATA, FCID("SEND"), 2,
                                     s_ShareChoices, s_ShareValues, M_BASIC);
    return;
  }
  U_MENU_bUnregisterMainMenuItem(&ETH_Unit_Name, &ETH_Network);
  U_MENU_bUnregisterMainMenuItem(&ETH_Network_Source_Setup, &ETH_Network);
  U_MENU_bUnregisterMainMenuItem(&ETH_Share_Waypoints, &ETH_Network);
  U_MENU_bUnregisterTab(&ETH_Network);
}

// ---- Keys ----------------------------------------------------------------------------------

void T_ETHERNET_vHoldKeys(MBOX mbox, KEY_USAGE usage, BOOLEAN bHold, BOOLEAN *pbHeld) {
  // Only a difference between wanted and held reaches the keyboard, so repeated calls neither
  // register twice nor release keys that were not taken. The cursor key is registered apart
  // because its flags and cursor mode differ, yet one call with both masks releases the two.
  if (bHold && !*pbHeld) {
    U_KEYBOARD_bRegisterKeys(mbox, KEYS_BUT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, usage);
    U_KEYBOARD_bRegisterKeys(mbox, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, usage);
    *pbHeld = TRUE;
  } else if (!bHold && *pbHeld) {
    U_KEYBOARD_bUnregisterKeys(mbox, KEYS_BUT_CURSOR | KEY_BIT_CURSOR);
    *pbHeld = FALSE;
  }
}

// bWanted must speak for the screens and the dialog together, since both rest on the single flag
// bKeysRegistered. Callers such as T_ETHERNET_vRemoveEthMenus already hold the lock, so the same
// thread must be able to take it again.
void T_ETHERNET_vUpdateKeyRegistration(BOOLEAN bWanted) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  T_ETHERNET_vHoldKeys(M_ETHERNET, REGISTER_DIALOG_BOX, bWanted, &s_ethNetSetupCtrl.bKeysRegistered);
}

// Acts on key-down messages only; null and other key states are dropped without a click.
void T_ETHERNET_vHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr || pMsg->state != KEY_DOWN) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  if (s_ethNetSetupCtrl.eNetDialogState == NET_DIALOG_SHOWN) {
    T_ETHERNET_vHandleDialogKey(pMsg);
    return;
  }
  switch (s_ethNetSetupCtrl.eEthMenuState) {
    case UNIT_EDIT_NONE:
    case UNIT_EDIT_NAME:
    case UNIT_EDIT_SAVE:
      T_ETHERNET_vHandleUnitNameKey(pMsg);
      break;
    case TAB_SELECT:
    case NET_SOURCE_SELECT:
      T_ETHERNET_vHandleSourceScreenKey(pMsg);
      break;
    default:
      s_vBad();  // keys still held a moment after everything closed
      break;
  }
  s_vRedraw();
}

// ---- The source setup screen ----------------------------------------------------------------

void T_ETHERNET_vNetworkSourceSetup(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  // The source dialog may ask for this screen while one is already open, and then nothing changes.
  if (s_ethNetSetupCtrl.eEthMenuState != ETH_MENU_NONE) return;
  s_ethNetSetupCtrl.eEthMenuState = TAB_SELECT;
  T_ETHERNET_vUpdateKeyRegistration(TRUE);
  U_VIEW_bRegisterLayer(T_ETHERNET_vDrawNetSourceMenu, ETHERNET_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  // The layer is registered by now, but drawing takes the same lock, so the view task cannot see
  // the old tab or item in between.
  s_ethNetSetupCtrl.activeTab = ETH_STATUS_TAB;
  s_ethNetSetupCtrl.pActiveItem = s_sourceLists[ETH_STATUS_TAB].pHeadItem;
  for (U32 t = 0; t < ETH_SOURCE_TABS; ++t) {
    ETH_TAB_MENU_CTRL &tab = s_ethNetSetupCtrl.tabCtrl[t];
    U32 v = 0;
    // A failed fetch or the no-source value leaves the tab's earlier u32SelectedValue in place.
    if (H_DATABASE_bFetchU32(tab.fcid, &v, nullptr, nullptr) && v != NO_SOURCE) tab.u32SelectedValue = v;
  }
  s_vGood();
  s_vRedraw();
}

void T_ETHERNET_vRemoveEthMenus(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  s_ethNetSetupCtrl.eEthMenuState = ETH_MENU_NONE;
  // A dialog still on view needs the keys, so they are released only when none is shown.
  T_ETHERNET_vUpdateKeyRegistration(s_ethNetSetupCtrl.eNetDialogState == NET_DIALOG_SHOWN ? TRUE : FALSE);
  U_VIEW_bUnRegisterLayer(ETHERNET_MENU_LAYER);
  s_vRedraw();
}

void T_ETHERNET_vNextTab(void) { s_vStep(1); }
void T_ETHERNET_vPrevTab(void) { s_vStep(-1); }

// In the row of tabs, east and west change the tab, and south enters the list or scrolls the
// status lines. In the list, north and south move the highlight, east or INFO chooses, and EXIT
// returns to the tabs. The caller holds the lock and passes a message that is not null.
void T_ETHERNET_vHandleSourceScreenKey(const MSG_KEY_CHANGE *pMsg) {
  ETH_NET_SETUP_MENU_CTRL &c = s_ethNetSetupCtrl;
  const bool bSelect = c.eEthMenuState == NET_SOURCE_SELECT;
  const bool bStatus = c.activeTab == ETH_STATUS_TAB;
  switch (pMsg->key) {
    case KEY_BIT_CURSOR:
      break;
    case KEY_BIT_INFO:
      if (bSelect && c.pActiveItem != nullptr) {
        s_vChoose();
      } else {
        s_vBad();
      }
      return;
    case KEY_BIT_EXIT:
      if (bSelect) {
        c.eEthMenuState = TAB_SELECT;
        // Back at the head item, so that south enters the list from its top again.
        c.pActiveItem = s_pHeadOfActive();
      } else {
        T_ETHERNET_vRemoveEthMenus();
      }
      s_vGood();
      return;
    default:
      s_vBad();
      return;
  }
  switch (pMsg->cursor) {
    case CURSOR_NORTH:
      if (bSelect) {
        if (c.pActiveItem != nullptr && c.pActiveItem->pPrevItem != nullptr) {
          c.pActiveItem = c.pActiveItem->pPrevItem;
        } else {
          // No reset of pActiveItem is needed here, as it is already the first item or null.
          c.eEthMenuState = TAB_SELECT;
        }
        s_vGood();
      } else if (bStatus && s_u8StatusTopItem > 0) {
        --s_u8StatusTopItem;
        s_vGood();
      } else {
        s_vBad();
      }
      break;
    case CURSOR_SOUTH:
      if (bSelect) {
        if (c.pActiveItem != nullptr && c.pActiveItem->pNextItem != nullptr) {
          c.pActiveItem = c.pActiveItem->pNextItem;
          s_vGood();
        } else {
          s_vBad();
        }
      } else if (c.pActiveItem != nullptr) {
        // A list is entered only when it has an item; an empty tab falls through to the tests
        // below.
        c.eEthMenuState = NET_SOURCE_SELECT;
        s_vGood();
      } else if (bStatus && s_u8StatusTotalItems >= ETH_STATUS_SHOWN + 1 &&
                 s_u8StatusTopItem < s_u8StatusTotalItems - ETH_STATUS_SHOWN) {
        // The top line stops at total minus shown: with 8 lines and 6 shown it goes no further
        // than 2.
        ++s_u8StatusTopItem;
        s_vGood();
      } else {
        s_vBad();
      }
      break;
    case CURSOR_EAST:
      if (bSelect) {
        if (c.pActiveItem != nullptr) {
          s_vChoose();
        } else {
          s_vBad();
        }
      } else {
        T_ETHERNET_vNextTab();
        // Must follow the tab change, or the item would still point into the previous tab's list.
        c.pActiveItem = s_pHeadOfActive();
        s_vGood();
      }
      break;
    case CURSOR_WEST:
      if (bSelect) {
        s_vBad();
      } else {
        T_ETHERNET_vPrevTab();
        c.pActiveItem = s_pHeadOfActive();
        s_vGood();
      }
      break;
    default:
      s_vBad();
      break;
  }
}

// ---- Two-line cells ----------------------------------------------------------------------

void T_ETHERNET_vBreakASCIIStringInTwo(const char *inString, char *line1, char *line2) {
  // Looks for the space nearest the middle, with front moving left and rear moving right, front
  // tested first. "GPS Antenna" has 11 characters, so the search starts at 5 and 6 and finds the
  // space at 3, giving "GPS" and "Antenna".
  const int n = static_cast<int>(std::strlen(inString));
  int front = n / 2, rear = front + 1;
  int at = -1;
  while (rear - front < n) {
    if (front >= 0 && front < n && inString[front] == ' ') {
      if (rear - front + 1 < n) at = front;
      break;
    }
    if (rear < n && inString[rear] == ' ') {
      // Refuses a space that is the last character, which would leave the second line empty; the
      // search then ends and the text stays whole.
      if (rear - front + 3 < n) at = rear;
      break;
    }
    --front;
    ++rear;
  }
  // Without a usable space the whole text lands in line1, which therefore needs room for all of it
  // and the terminator.
  if (at < 0) {
    std::strcpy(line1, inString);
    line2[0] = '\0';
    return;
  }
  // The space at the break is dropped from both lines.
  std::memcpy(line1, inString, static_cast<size_t>(at));
  line1[at] = '\0';
  std::strcpy(line2, inString + at + 1);
}
