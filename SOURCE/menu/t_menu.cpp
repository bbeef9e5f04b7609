// The menu task: its start, its loop, and the registration messages through
// which the other tasks build the menus.
#include <cstring>

#include "runtime/h_memory.h"
#include "system_state.h"
#include "fcid.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "radar/t_radar.h"
#include "texts/text_tables.h"
#include "t_menu_private.h"
#include "keyboard/u_keyboard.h"
#include "runtime/u_reset.h"

namespace {

constexpr FOURCHARID IPCS = FCID("IPCS");
constexpr S32 MAIN_MENU_OFFSET_BIRDS_EYE = 38;

const U32 kUserModeValues[] = {M_BASIC, M_ADVANCED};
const MENU_TEXT_TABLE kUserModeChoices[] = {&MENU_Normal, &MENU_Advanced};

// Every slot is searched, not only those up to s_lastTabIndex: that index
// follows the user level while the main menu is open, and a registered tab
// must not lose its items because the user chose the normal level.
S32 s_s32FindTab(MENU_TEXT_TABLE pName) {
  if (pName == nullptr) return -1;
  for (S32 i = 0; i < MENU_NUM_TABS; ++i) {
    if (s_mainMenuTabs[i].pTabTitle == pName) return i;
  }
  return -1;
}

S32 s_s32FindSubMenu(MENU_TEXT_TABLE pName) {
  if (pName == nullptr) return -1;
  for (S32 i = 0; i <= s_SubMenuIndex && i < NUM_SUB_MENUS; ++i) {
    if (s_subMenus[i].menuRegistered && s_subMenus[i].pSubMenuName == pName) return i;
  }
  return -1;
}

S32 s_s32FindInfoMenu(MENU_TEXT_TABLE pName) {
  if (pName == nullptr) return -1;
  for (S32 i = 0; i <= s_InfoMenuIndex && i < NUM_INFO_MENUS; ++i) {
    if (s_infoMenus[i].pInfoMenuName == pName) return i;
  }
  return -1;
}

S32 s_s32FindFloatingMenu(MENU_TEXT_TABLE pName) {
  if (pName == nullptr) return -1;
  for (S32 i = 0; i < NUM_FLOATING_MENUS; ++i) {
    if (s_floatingMenus[i].pFloatingMenuName == pName) return i;
  }
  return -1;
}

// Inserts and counts; TRUE when the item was added (not a replacement).
BOOLEAN s_bInsertCounted(MENU_ITEM **pHead, MENU_ITEM **pTail, S16 *pCount, MENU_ITEM *pItem) {
  if (!T_MENU_bInsertItem(pHead, pTail, pItem)) return FALSE;
  ++*pCount;
  return TRUE;
}

BOOLEAN s_bDeleteCounted(MENU_ITEM **pHead, MENU_ITEM **pTail, S16 *pCount, MENU_TEXT_TABLE pName) {
  if (!T_MENU_bDeleteItem(pHead, pTail, pName)) return FALSE;
  --*pCount;
  return TRUE;
}

void s_vRegisterTab(const MSG_ADD_MENU_TAB *pMsg) {
  if (static_cast<U32>(pMsg->priority) >= MENU_NUM_TABS) {
    log_me("menu: tab priority %u out of range", static_cast<unsigned>(pMsg->priority));
    return;
  }
  const S32 slot = static_cast<S32>(pMsg->priority);
  MENU_TAB &t = s_mainMenuTabs[slot];
  t.pTabTitle = pMsg->pTabName;
  t.pTabIcon = pMsg->pTabIcon;
  t.activeLevel = pMsg->menuUserLevel;
  t.bTabActive = TRUE;
  if (s_lastTabIndex < slot) s_lastTabIndex = slot;
  T_MENU_vUpdateActiveMenuList();
}

void s_vRemoveTab(const MSG_REMOVE_TAB *pMsg) {
  const S32 slot = s_s32FindTab(pMsg->pTabName);
  if (slot < 0) return;
  // The tab's items stay: a tab registered again gets them back.
  s_mainMenuTabs[slot].pTabTitle = nullptr;
  s_mainMenuTabs[slot].bTabActive = FALSE;
  if (s_activeTab == slot) {
    s_activeTab = 0;
    for (S32 i = 0; i <= s_lastTabIndex && i < MENU_NUM_TABS; ++i) {
      if (s_mainMenuTabs[i].bTabActive) {
        s_activeTab = i;
        break;
      }
    }
  }
  T_MENU_vUpdateActiveMenuList();
}

void s_vRegisterSubMenu(const MSG_ADD_SUB_MENU *pMsg) {
  for (S32 i = 0; i < NUM_SUB_MENUS; ++i) {
    if (s_subMenus[i].menuRegistered && s_subMenus[i].pSubMenuName == pMsg->pSubMenuName) return;
  }
  if (T_MENU_s32RegisterSubMenuName(pMsg->pSubMenuName, pMsg->pMenuIcon, FALSE) < 0) {
    log_me("menu: no sub-menu slot left");
  }
}

// The slot of the hot menu of (view, type), registering it when needed; -1
// when all 48 are taken.
S32 s_s32RegisterHotMenu(LAYER_ID view, SPLIT_WINDOW_TYPE type) {
  for (S32 i = 0; i < NUM_HOT_MENUS; ++i) {
    HOT_MENU &h = s_hotMenus[i];
    if (h.view == 0) {
      h.view = view;
      h.type = type;
      h.lastUsedMenuItem = 0;
      for (const MENU_ITEM *p = s_savedHotMenuItems.pFirstItem; p != nullptr; p = p->pNextMenu) {
        s_bInsertCounted(&h.pFirstItem, &h.pLastItem, &h.numMenuItems, T_MENU_pCopyItem(p));
      }
      return i;
    }
    if (h.view == view && h.type == type) return i;
  }
  log_me("menu: no hot menu slot left for view %d", static_cast<int>(view));
  return -1;
}

void s_vRegisterInfoMenu(const MSG_ADD_INFO_MENU *pMsg) {
  if (pMsg->pInfoMenuName == nullptr) return;
  for (S32 i = 0; i < NUM_INFO_MENUS; ++i) {
    if (s_infoMenus[i].pInfoMenuName == nullptr || s_infoMenus[i].pInfoMenuName == pMsg->pInfoMenuName) {
      s_infoMenus[i].pInfoMenuName = pMsg->pInfoMenuName;
      if (s_InfoMenuIndex < i) s_InfoMenuIndex = i;
      return;
    }
  }
  log_me("menu: no info menu slot left");
}

void s_vRegisterFloatingMenu(const MSG_ADD_FLOATING_MENU *pMsg) {
  S32 slot = NUM_FLOATING_MENUS - 1;
  for (S32 i = 0; i < NUM_FLOATING_MENUS; ++i) {
    if (s_floatingMenus[i].pFloatingMenuName == nullptr ||
        s_floatingMenus[i].pFloatingMenuName == pMsg->pFloatingMenuName) {
      slot = i;
      break;
    }
  }
  T_MENU_vClearFloatingMenu(slot);
  FLOATING_MENU_TYPE &f = s_floatingMenus[slot];
  f.pFloatingMenuName = pMsg->pFloatingMenuName;
  f.GoToKeyHandler = pMsg->GoToKeyHandler;
  f.ExitKeyHandler = pMsg->ExitKeyHandler;
  f.bDisplayAltName = pMsg->bDisplayAltName;
  if (pMsg->bDisplayAltName) {
    std::memcpy(f.aStrAltName, pMsg->aStrAltName, sizeof f.aStrAltName);
    f.aStrAltName[sizeof f.aStrAltName - 1] = '\0';
  }
}

void s_vRegisterFloatingItem(MSG_ADD_MENU_ITEM *pMsg) {
  const S32 slot = s_s32FindFloatingMenu(pMsg->pTabName);
  if (slot < 0) return;
  MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(pMsg);
  if (pItem == nullptr) return;
  pItem->bActive = TRUE;
  FLOATING_MENU_TYPE &f = s_floatingMenus[slot];
  s_bInsertCounted(&f.pFirstItem, &f.pLastItem, &f.numMenuItems, pItem);
}

void s_vRemoveFloatingMenu(const MSG_REMOVE_FLOATING_MENU *pMsg) {
  const S32 slot = s_s32FindFloatingMenu(pMsg->pFloatingMenuName);
  if (slot < 0) return;
  // The open floating menu is never cleared under the user's eyes.
  if (s_activeMenu == FLOATING_MENU && slot == s_activeFloatingMenu) return;
  T_MENU_vClearFloatingMenu(slot);
}

void s_vRemoveSingleCenteredMenu(const MSG_REMOVE_SINGLE_CENTERED_MENU *pMsg) {
  if (pMsg->pSingleCenteredMenuName != s_singleCenteredMenus.pSingleCenteredMenuName) return;
  if (s_activeMenuItemIndex == 0) return;
  // Close before clearing, so that the open menu never shows a released item.
  T_MENU_vDoRemoveMenus(FALSE);
  T_MENU_vClearSingleCenteredMenu();
}

void s_vRemoveMenuItem(const MSG_REMOVE_MENU *pMsg) {
  if (pMsg->pTabName != nullptr) {
    const S32 slot = s_s32FindTab(pMsg->pTabName);
    if (slot < 0) return;
    MENU_TAB &t = s_mainMenuTabs[slot];
    if (s_bDeleteCounted(&t.pFirstItem, &t.pLastItem, &t.numMenuItems, pMsg->pMenuName)) T_MENU_vUpdateActiveMenuList();
    return;
  }
  if (pMsg->pSubMenuName != nullptr) {
    const S32 slot = s_s32FindSubMenu(pMsg->pSubMenuName);
    if (slot < 0) return;
    SUB_MENU &s = s_subMenus[slot];
    if (s_bDeleteCounted(&s.pFirstItem, &s.pLastItem, &s.numMenuItems, pMsg->pMenuName)) T_MENU_vUpdateActiveMenuList();
    return;
  }
  if (pMsg->view == USED_BY_ALL) {
    s_bDeleteCounted(&s_savedHotMenuItems.pFirstItem, &s_savedHotMenuItems.pLastItem, &s_savedHotMenuItems.numMenuItems,
                     pMsg->pMenuName);
  }
  for (HOT_MENU &h : s_hotMenus) {
    const bool bMatch = pMsg->view == USED_BY_ALL ? h.view != 0
                                                  : h.view == pMsg->view && (h.type == pMsg->splitType ||
                                                                             pMsg->splitType == SPLIT_FULL_WINDOW);
    if (!bMatch) continue;
    if (s_bDeleteCounted(&h.pFirstItem, &h.pLastItem, &h.numMenuItems, pMsg->pMenuName)) T_MENU_vUpdateActiveMenuList();
  }
}

void s_vHandleNewData(const MESSAGE_NEW_DATA *pMsg) {
  const FOURCHARID id = pMsg->FourCharId;
  if (id == CVAS) {
    if (s_activeMenu == QUICKPANE_MENU) T_MENU_vUpdateActiveHotMenu();
  } else if (id == SLNG || id == MENU_ID_CUSR) {
    T_MENU_vUpdateActiveMenuList();
  } else if (id == IPCS) {
    if (T_NAV_bGPSDetected()) L_SEMA_Signal(SEMA_GPS_DETECTED);
    T_MENU_vUpdateActiveMenuList();
  } else if (id == CVEW) {
    if (s_activeMenu == QUICKPANE_MENU) T_MENU_vUpdateActiveHotMenu();
    s_s32MainMenuOffset = pMsg->dbValue.s32Val == BIRDS_EYE_VIEW_PRIORITY ? MAIN_MENU_OFFSET_BIRDS_EYE : 0;
  }
}

void s_vRunSystem(void) {
  U32 u32Level = M_ADVANCED;
  U32 u32State = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchU32(CCST, &u32State, &bValid, nullptr) && bValid && u32State == STATE_POINT_OF_SALE) {
    u32Level = M_ADVANCED;
  } else {
    U32 u32Saved = 0;
    if (H_DATABASE_bFetchU32(MENU_ID_SUSR, &u32Saved, &bValid, nullptr) && bValid) u32Level = u32Saved;
  }
  H_DATABASE_bUpdateValueU32(MENU_ID_CUSR, u32Level, P_NORMAL);
  H_DATABASE_bRegisterForDataWithConditions(MENU_ID_CUSR, M_MENU, TRUE, FALSE, FALSE);
  U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_MENU, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_EXCLUSIVE);
  // The message is posted to our own mailbox and filed after this one.
  U_MENU_bRegisterMainSelectorMenu(&MENU_User_Mode, &Startup_Tab_Setup, MENU_USER_MODE, MENU_ID_CUSR, 2,
                                   kUserModeChoices, kUserModeValues, M_BASIC);
}

void s_vShutdown(void) {
  U32 u32Level = 0;
  BOOLEAN bValid = FALSE;
  H_DATABASE_bFetchU32(MENU_ID_CUSR, &u32Level, &bValid, nullptr);
  H_DATABASE_bUpdateValueU32(MENU_ID_SUSR, u32Level == M_ADVANCED ? M_ADVANCED : M_BASIC, P_NORMAL);
  T_MENU_vDoRemoveMenus(FALSE);
  U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_MENU);
}

void s_vResetToDefaults(void) {
  s_activeTab = 0;
  for (S32 i = 0; i <= s_lastTabIndex && i < MENU_NUM_TABS; ++i) {
    if (s_mainMenuTabs[i].bTabActive) {
      s_activeTab = i;
      break;
    }
  }
  H_DATABASE_bUpdateValueU32(MENU_ID_CUSR, M_ADVANCED, P_NORMAL);
  if (s_activeMenu != QUICK_SETUP_MENU) T_MENU_vDoRemoveMenus(FALSE);
}

}  // namespace

// ---- State helpers ------------------------------------------------------------------------

void T_MENU_vSetActiveMenu(ACTIVE_MENU eMenu) {
  s_activeMenu = eMenu;
  H_DATABASE_bUpdateValueU32(CMNU, eMenu, P_NORMAL);
}

BOOLEAN T_MENU_bItemInUse(const MENU_ITEM *pItem) {
  if (pItem == nullptr || s_activeMenu == NO_MENU) return FALSE;
  for (S16 i = 0; i < s_numActiveMenuItems && i < MAX_ACTIVE_MENU_ITEMS; ++i) {
    if (s_activeMenuList[i] == pItem) return TRUE;
  }
  for (const MENU_ITEM *p : s_subMenuCallingItem) {
    if (p == pItem) return TRUE;
  }
  return FALSE;
}

// ---- Registrations -------------------------------------------------------------------------

void T_MENU_vRegisterMenuItem(MSG_ADD_MENU_ITEM *pMessage) {
  MENU_ITEM **ppHead = nullptr;
  MENU_ITEM **ppTail = nullptr;
  S16 *pCount = nullptr;
  BOOLEAN bRebuild = TRUE;
  if (pMessage->pTabName != nullptr) {
    const S32 slot = s_s32FindTab(pMessage->pTabName);
    if (slot < 0) return;
    ppHead = &s_mainMenuTabs[slot].pFirstItem;
    ppTail = &s_mainMenuTabs[slot].pLastItem;
    pCount = &s_mainMenuTabs[slot].numMenuItems;
  } else if (pMessage->pSubMenuName != nullptr) {
    const S32 slot = s_s32FindSubMenu(pMessage->pSubMenuName);
    if (slot < 0) return;
    ppHead = &s_subMenus[slot].pFirstItem;
    ppTail = &s_subMenus[slot].pLastItem;
    pCount = &s_subMenus[slot].numMenuItems;
  } else if (pMessage->pInfoMenuName != nullptr) {
    const S32 slot = s_s32FindInfoMenu(pMessage->pInfoMenuName);
    if (slot < 0) return;
    ppHead = &s_infoMenus[slot].pFirstItem;
    ppTail = &s_infoMenus[slot].pLastItem;
    pCount = &s_infoMenus[slot].numMenuItems;
  } else if (pMessage->splitType == SPLIT_QUICK_WINDOW) {
    ppHead = &s_quickMenu.pFirstItem;
    ppTail = &s_quickMenu.pLastItem;
    pCount = &s_quickMenu.numMenuItems;
    bRebuild = FALSE;
  }
  if (ppHead != nullptr) {
    MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(pMessage);
    if (pItem == nullptr) return;
    if (s_bInsertCounted(ppHead, ppTail, pCount, pItem) && bRebuild) T_MENU_vUpdateActiveMenuList();
    return;
  }

  // Hot menus.
  const LAYER_ID view = pMessage->view;
  if (view != USED_BY_ALL) {
    bool bKnown = false;
    for (const HOT_MENU &h : s_hotMenus) bKnown = bKnown || h.view == view;
    if (!bKnown) s_s32RegisterHotMenu(view, pMessage->splitType);
  }
  bool bAnyHotMenu = false;
  for (const HOT_MENU &h : s_hotMenus) bAnyHotMenu = bAnyHotMenu || h.view != 0;
  if (view == USED_BY_ALL && bAnyHotMenu) {
    // Kept for the hot menus registered later; before the first hot menu
    // exists such an item reaches nothing and is lost.
    MENU_ITEM *pSaved = T_MENU_pMenuItemInitEntry(pMessage);
    if (pSaved != nullptr) {
      s_bInsertCounted(&s_savedHotMenuItems.pFirstItem, &s_savedHotMenuItems.pLastItem,
                       &s_savedHotMenuItems.numMenuItems, pSaved);
    }
  }
  for (HOT_MENU &h : s_hotMenus) {
    if (h.view == 0) continue;
    if (view != USED_BY_ALL && h.view != view) continue;
    if (view != USED_BY_ALL && h.type != pMessage->splitType) continue;
    MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(pMessage);
    if (pItem == nullptr) return;
    if (s_bInsertCounted(&h.pFirstItem, &h.pLastItem, &h.numMenuItems, pItem)) T_MENU_vUpdateActiveMenuList();
  }
}

BOOLEAN T_MENU_bAddSingleCenteredMenu(MENU_ITEM *pMenuFound) {
  // Copy first: pMenuFound may be the single-centred menu's own item.
  MENU_ITEM *pCopy = T_MENU_pCopyItem(pMenuFound);
  T_MENU_vClearSingleCenteredMenu();
  T_MENU_vUpdateDisplayStrings(pCopy, TRUE);
  pCopy->bActive = TRUE;
  SINGLE_CENTERED_MENU_TYPE &m = s_singleCenteredMenus;
  m.pFirstItem = pCopy;
  m.pLastItem = pCopy;
  m.numMenuItems = 1;
  m.pSingleCenteredMenuName = pCopy->pMenuTitle;
  return TRUE;
}

void T_MENU_vRegisterSingleCenteredMenuItem(MSG_ADD_SINGLE_CENTERED_MENU_ITEM *pMessage) {
  MenuLock lock;
  MSG_ADD_MENU_ITEM item{};
  item.header = pMessage->header;
  item.pTabName = pMessage->pTabName;
  item.view = pMessage->view;
  item.splitType = pMessage->splitType;
  item.pSubMenuName = pMessage->pSubMenuName;
  item.pInfoMenuName = pMessage->pInfoMenuName;
  item.pMenuIcon = pMessage->pMenuIcon;
  item.descriptor = pMessage->descriptor;
  MENU_ITEM *pBuilt = T_MENU_pMenuItemInitEntry(&item);
  if (pBuilt == nullptr) return;
  if (s_activeMenu == SINGLE_CENTERED_MENU) {
    // The open menu is about to lose its item: close it before it is released.
    T_MENU_vDoRemoveMenus(TRUE);
  }
  T_MENU_bAddSingleCenteredMenu(pBuilt);
  T_MENU_vFreeItem(pBuilt);
  T_MENU_vOpenSingleCenteredMenu(pMessage->bLoopSelection, pMessage->bDisplayMenu);
}

void T_MENU_vGetSelection(MENU_TEXT_TABLE pMenuTitle, char *pSelection) {
  MenuLock lock;
  if (s_activeMenu != SINGLE_CENTERED_MENU || pSelection == nullptr) return;
  if (s_activeMenuItemIndex < 0 || s_activeMenuItemIndex >= s_numActiveMenuItems) return;
  MENU_ITEM *pItem = s_activeMenuList[s_activeMenuItemIndex];
  if (pItem == nullptr || pItem->pMenuTitle != pMenuTitle) return;
  T_MENU_vUpdateDisplayStrings(pItem, TRUE);
  std::memcpy(pSelection, pItem->value_string, sizeof pItem->value_string);
  pSelection[sizeof pItem->value_string - 1] = '\0';
}

// ---- The task -------------------------------------------------------------------------------

void T_MENU_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(MENU_ID_TMNU, M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Menu Task Maibox");
    U_RESET_vReset();
  }
  MenuLock lock;
  T_MENU_vResetModel();
  if (s_pExitTimer != nullptr) {
    L_TIMER_Release(s_pExitTimer);
    s_pExitTimer = nullptr;
  }
  for (FOURCHARID id : {SLNG, CVEW, CVAS, IPCS})
    H_DATABASE_bRegisterForDataWithConditions(id, M_MENU, TRUE, FALSE, FALSE);
  H_DATABASE_bUpdateEverythingU32(CMNU, NO_MENU, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_MENU_vInstallNmea2kMenus();
}

void T_MENU_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      s_vShutdown();
      break;
    case CMD_ID_NEW_DATA:
      s_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      s_vResetToDefaults();
      break;
    case CMD_ID_REGISTER_MENU_TAB:
      s_vRegisterTab(reinterpret_cast<MSG_ADD_MENU_TAB *>(pMsg));
      break;
    case CMD_ID_REGISTER_MENU_ITEM:
      T_MENU_vRegisterMenuItem(reinterpret_cast<MSG_ADD_MENU_ITEM *>(pMsg));
      break;
    case CMD_ID_REGISTER_SUB_MENU:
      s_vRegisterSubMenu(reinterpret_cast<MSG_ADD_SUB_MENU *>(pMsg));
      break;
    case CMD_ID_REGISTER_HOT_MENU: {
      const auto *p = reinterpret_cast<MSG_ADD_HOT_MENU *>(pMsg);
      if (p->view != 0) s_s32RegisterHotMenu(p->view, p->type);
      break;
    }
    case CMD_ID_REGISTER_INFO_MENU:
      s_vRegisterInfoMenu(reinterpret_cast<MSG_ADD_INFO_MENU *>(pMsg));
      break;
    case CMD_ID_REGISTER_FLOATING_MENU:
      if (s_activeMenu != FLOATING_MENU) s_vRegisterFloatingMenu(reinterpret_cast<MSG_ADD_FLOATING_MENU *>(pMsg));
      break;
    case CMD_ID_UNREGISTER_FLOATING_MENU:
      if (s_activeMenu == FLOATING_MENU) s_vRemoveFloatingMenu(reinterpret_cast<MSG_REMOVE_FLOATING_MENU *>(pMsg));
      break;
    case CMD_ID_REGISTER_FLOATING_MENU_ITEM:
      if (s_activeMenu != FLOATING_MENU) s_vRegisterFloatingItem(reinterpret_cast<MSG_ADD_MENU_ITEM *>(pMsg));
      break;
    case CMD_ID_ACTIVATE_FLOATING_MENU:
      if (s_activeMenu != FLOATING_MENU) {
        T_MENU_vActivateFloatingMenu(reinterpret_cast<MSG_ACTIVATE_FLOATING_MENU *>(pMsg)->pFloatingMenuName);
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
      }
      break;
    case CMD_ID_UNREGISTER_SINGLE_CENTERED_MENU:
      if (s_activeMenu == SINGLE_CENTERED_MENU) {
        s_vRemoveSingleCenteredMenu(reinterpret_cast<MSG_REMOVE_SINGLE_CENTERED_MENU *>(pMsg));
      }
      break;
    case CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM:
      T_MENU_vRegisterSingleCenteredMenuItem(reinterpret_cast<MSG_ADD_SINGLE_CENTERED_MENU_ITEM *>(pMsg));
      break;
    case CMD_ID_ACTIVATE_SINGLE_CENTERED_MENU:
      if (s_activeMenu != SINGLE_CENTERED_MENU) {
        T_MENU_vActivateSingleCenteredMenu(reinterpret_cast<MSG_ACTIVATE_SINGLE_CENTERED_MENU *>(pMsg));
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
      }
      break;
    case CMD_ID_UNREGISTER_MENU_TAB:
      s_vRemoveTab(reinterpret_cast<MSG_REMOVE_TAB *>(pMsg));
      break;
    case CMD_ID_UNREGISTER_MENU_ITEM:
      s_vRemoveMenuItem(reinterpret_cast<MSG_REMOVE_MENU *>(pMsg));
      break;
    case CMD_ID_ACTIVATE_INFO_MENU:
      if (s_activeMenu != INFO_MENU) T_MENU_vActivateInfoMenu(reinterpret_cast<MSG_ACTIVATE_INFO_MENU *>(pMsg));
      break;
    case CMD_ID_CLEAR_MENU:
      T_MENU_vDoRemoveMenus(FALSE);
      T_NAV_GROUP_vShutdown();
      break;
    case CMD_ID_HIDE_MENU:
      s_bMenuHidden = TRUE;
      break;
    case CMD_ID_RESTORE_MENU:
      s_bMenuHidden = FALSE;
      break;
    case CMD_ID_KEY_CHANGE:
      T_MENU_vHandleKeyChange(reinterpret_cast<MSG_KEY_CHANGE *>(pMsg));
      break;
    case CMD_ID_RUN_SYSTEM:
      s_vRunSystem();
      break;
    default:
      break;
  }
}

void T_MENU_vServeMailbox(void) {
  while (RTXCMSG *pMsg = L_MBOX_Receive(M_MENU)) {
    {
      MenuLock lock;
      T_MENU_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(pMsg));
    }
    H_MEMORY_vDumpMail(pMsg);
  }
}

void T_MENU_vHandleSemaphore(SEMA sema) {
  if (sema == SEMA_TIMER_EXIT_KEY) {
    MenuLock lock;
    T_MENU_vReleaseExitKey();
  } else if (sema == SEMA_MBOX_MENU) {
    T_MENU_vServeMailbox();
  }
}

void T_MENU_vMain(void) {
  T_MENU_vInit();
  static const SEMA kSemaphores[] = {SEMA_TIMER_EXIT_KEY, SEMA_MBOX_MENU, 0};
  for (;;) {
    const S32 s32Sema = L_SEMA_WaitMultiple(kSemaphores);
    if (s32Sema > 0) T_MENU_vHandleSemaphore(s32Sema);
  }
}
