// Opening and closing menus, the active list (the items the open menu shows,
// in order) and its visible window.
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "radar/t_radar.h"
#include "texts/text_tables.h"
#include "t_menu_private.h"
#include "keyboard/u_keyboard.h"

namespace {

// Milliseconds the menu keeps its EXIT registration after closing; passed to L_TIMER_Start in
// T_MENU_vDoRemoveMenus. T_MENU_vReleaseExitKey ends the hold.
constexpr S32 EXIT_HOLD_BACK_MS = 400;
constexpr S32 NAV_NOTE_SECONDS = 5;

// Shared by the hot, info and floating menus. The main menu does not call it, so it relies on keys
// its caller has already taken; the quick menu registers a different key set itself.
void s_vTakeMenuKeys(void) {
  U_KEYBOARD_bRegisterKeys(M_MENU, MENU_KEYS, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_MENU);
  U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_MENU);
}

// Takes off all four layers without tracking which one is up, so a closing path need not know how
// the menu was opened. MENU_LAYER_QUICK is not in this list.
void s_vUnregisterMenuLayers(void) {
  for (LAYER_ID l : {MENU_LAYER_CONFIRM, MENU_LAYER_SUB, MENU_LAYER_MAIN, MENU_LAYER_HOT}) U_VIEW_bUnRegisterLayer(l);
}

// Compares addresses and never reads through p, so p may be an entry left over from a different
// menu's list. That is how the list builder tells whether the old highlight still belongs to the
// menu it is filling.
bool s_bInList(const MENU_ITEM *pHead, const MENU_ITEM *p) {
  if (p == nullptr) return false;
  for (const MENU_ITEM *q = pHead; q != nullptr; q = q->pNextMenu) {
    if (q == p) return true;
  }
  return false;
}

// The index of p in the active list, or -1.
S32 s_s32ListIndex(const MENU_ITEM *p) {
  for (S16 i = 0; i < s_numActiveMenuItems; ++i) {
    if (s_activeMenuList[i] == p) return i;
  }
  return -1;
}

// The highlighted item of the open menu, or null.
MENU_ITEM *s_pHighlighted(void) {
  // The index can be out of step with the list, for instance when the list is empty, so it is
  // checked against the current count and callers must handle null.
  if (s_activeMenuItemIndex < 0 || s_activeMenuItemIndex >= s_numActiveMenuItems) return nullptr;
  return s_activeMenuList[s_activeMenuItemIndex];
}

void s_vRefreshAll(MENU_ITEM *pHead) {
  for (MENU_ITEM *p = pHead; p != nullptr; p = p->pNextMenu) T_MENU_vUpdateDisplayStrings(p, TRUE);
}

// Keeps a re-placed item on the screen row it had: o is that row.
S32 s_s32Replace(S32 i, S32 o) { return (i > o && s_numActiveMenuItems > MENU_WINDOW_ROWS) ? i - o : 0; }

// Appends to the active list without resetting it: the caller zeroes s_numActiveMenuItems first.
// Items above the user level are left out, and with bNeedActive also those whose bActive is off.
// At MAX_ACTIVE_MENU_ITEMS the rest of the chain is dropped silently.
void s_vListFrom(MENU_ITEM *pHead, U32 u32Level, bool bNeedActive) {
  for (MENU_ITEM *p = pHead; p != nullptr && s_numActiveMenuItems < MAX_ACTIVE_MENU_ITEMS; p = p->pNextMenu) {
    if (u32Level < static_cast<U32>(p->activeLevel)) continue;
    if (bNeedActive && !p->bActive) continue;
    s_activeMenuList[s_numActiveMenuItems++] = p;
  }
}

// Bottom index for a window whose top is 0: the last item or the last row, whichever comes first.
// Three items in a larger window give 2; an empty list gives 0, not -1.
S32 s_s32SmallWindowBottom(void) {
  if (s_numActiveMenuItems <= 0) return 0;
  return s_numActiveMenuItems - 1 < MENU_WINDOW_ROWS - 1 ? s_numActiveMenuItems - 1 : MENU_WINDOW_ROWS - 1;
}

// The first hot menu of view whose side is eSide (or the full window when
// bFullToo); -1 when none.
S32 s_s32FindHotMenu(LAYER_ID view, SPLIT_WINDOW_TYPE eSide, bool bFullToo) {
  for (S32 i = 0; i < NUM_HOT_MENUS; ++i) {
    const HOT_MENU &h = s_hotMenus[i];
    // A slot with view 0 is skipped. The first match in array order wins, so with bFullToo a
    // full-window slot can be chosen ahead of an exact side that is stored later.
    if (h.view != 0 && h.view == view && (h.type == eSide || (bFullToo && h.type == SPLIT_FULL_WINDOW))) return i;
  }
  return -1;
}

// Opens the hot menu of slot (after the keys are taken); FALSE when it is empty.
bool s_bOpenHotMenuSlot(S32 slot) {
  HOT_MENU &h = s_hotMenus[slot];
  // The index and slot are stored before the empty test, so they have changed even when this
  // returns false. The active menu is set before the list is rebuilt because the rebuild picks its
  // source from s_activeMenu.
  s_activeMenuItemIndex = h.lastUsedMenuItem;
  s_activeHotMenu = static_cast<U8>(slot);
  if (h.numMenuItems <= 0) return false;
  T_MENU_vSetActiveMenu(QUICKPANE_MENU);
  s_bMenuItemActive = TRUE;
  T_MENU_vUpdateActiveMenuList();
  return true;
}

// Folds up a sub-menu or action list that is still marked open on the highlighted item, so it does
// not show as open next time. It needs the active list and index as they were while the menu was
// up, so call it before either is reset.
void s_vClearOpenChoiceList(void) {
  MENU_ITEM *p = s_pHighlighted();
  if (p == nullptr) return;
  if ((p->control == M_SUB_MENU || p->control == M_SUB_MENU_HOT) && p->parameters.submenu.bIsActive) {
    p->value.u32Val = 0;
    p->parameters.submenu.bIsActive = FALSE;
  } else if ((p->control == M_ACTION_LIST || p->control == M_ACTION_LIST_SHRUNKEN) &&
             p->parameters.actionList.bIsActive) {
    p->value.u32Val = 0;
    p->parameters.actionList.bIsActive = FALSE;
  }
}

// Must run while s_activeMenu still says QUICKPANE_MENU; after a switch it does nothing and the
// place is lost. The slot test also rejects NUM_HOT_MENUS, the value T_MENU_vUpdateActiveHotMenu
// stores when the view has no hot menu.
void s_vKeepHotMenuPlace(void) {
  if (s_activeMenu == QUICKPANE_MENU && s_activeHotMenu < NUM_HOT_MENUS) {
    s_hotMenus[s_activeHotMenu].lastUsedMenuItem = s_activeMenuItemIndex;
  }
}

// A calling item left behind would be picked up by the next list rebuild at the same level and
// would move the highlight, so closing clears every level.
void s_vClearCallingItems(void) {
  for (MENU_ITEM *&p : s_subMenuCallingItem) p = nullptr;
}

}  // namespace

// ---- Layers and levels -------------------------------------------------------------------------

void T_MENU_vRegisterLayer(LAYER_ID layer) {
  DRAW_FUNCTION *pDraw = nullptr;
  switch (layer) {
    case MENU_LAYER_HOT:
      pDraw = T_MENU_vDrawHotMenuLayer;
      break;
    case MENU_LAYER_MAIN:
      pDraw = T_MENU_vDrawMainMenuLayer;
      break;
    case MENU_LAYER_SUB:
      pDraw = T_MENU_vDrawSubMenuLayer;
      break;
    case MENU_LAYER_CONFIRM:
      pDraw = T_MENU_vDrawConfirmMenuLayer;
      break;
    case MENU_LAYER_QUICK:
      pDraw = T_MENU_vDrawQuickMenuLayer;
      break;
    default:
      // An unknown layer is ignored, so a null draw function is never registered.
      return;
  }
  U_VIEW_bRegisterLayer(pDraw, layer, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

U32 T_MENU_u32CurrentUserLevel(void) {
  U32 u32Level = M_ADVANCED;
  BOOLEAN bValid = FALSE;
  // When the database gives no answer the level falls back to M_ADVANCED, set again here in case
  // the failed fetch touched the variable.
  if (!H_DATABASE_bFetchU32(MENU_ID_CUSR, &u32Level, &bValid, nullptr)) u32Level = M_ADVANCED;
  return u32Level;
}

void T_MENU_vReleaseExitKey(void) {
  // No timer means EXIT is not being held back, so an EXIT registration belonging to an open menu
  // is left alone. Clearing the pointer below is what lets the next close start a new hold.
  if (s_pExitTimer == nullptr) return;
  U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_EXIT);
  L_TIMER_Release(s_pExitTimer);
  s_pExitTimer = nullptr;
}

// ---- Opening ---------------------------------------------------------------------------------

void T_MENU_vActivateHotMenu(void) {
  L_TIMER_GetElapsed(&s_timer);
  const LAYER_ID view = U_VIEW_eCurrentView();
  const SPLIT_WINDOW_TYPE eSide = U_VIEW_eCurrentSplit();
  s_activeHotMenu = 0;
  s_menuLevel = 0;
  s_bShowMenuList = TRUE;
  // The keys are taken before the slot is looked up because the fallback to the main menu below
  // registers none of its own.
  s_vTakeMenuKeys();
  const S32 slot = s_s32FindHotMenu(view, eSide, true);
  if (slot >= 0 && s_bOpenHotMenuSlot(slot)) {
    s_vRefreshAll(s_hotMenus[slot].pFirstItem);
    T_MENU_vRegisterLayer(MENU_LAYER_HOT);
    return;
  }
  // No hot menu for this view, or an empty one: the main menu instead.
  T_MENU_vActivateMainMenu();
}

void T_MENU_vActivateMainMenu(void) {
  // Comes first, since the place in the hot menu can be saved only until the active menu becomes
  // MAIN_MENU and the index is zeroed.
  s_vKeepHotMenuPlace();
  T_MENU_vSetActiveMenu(MAIN_MENU);
  s_menuLevel = 0;
  s_TopMenuItem = 0;
  s_bActivatingMainMenu = TRUE;
  s_activeMenuItemIndex = 0;
  U_VIEW_bUnRegisterLayer(MENU_LAYER_HOT);
  // The main menu opens with its index at 0 but no item active, the same state
  // T_MENU_bMoveUpMenuList returns to when moving up from the first item.
  s_bMenuItemActive = FALSE;
  if (s_activeTab >= 0 && s_activeTab < MENU_NUM_TABS) s_vRefreshAll(s_mainMenuTabs[s_activeTab].pFirstItem);
  // The drawer rebuilds the list before its first drawing; rebuilding here as
  // well lets keys act on the right items before the first frame.
  T_MENU_vUpdateActiveMenuList();
  T_MENU_vRegisterLayer(MENU_LAYER_MAIN);
}

void T_MENU_vActivateSpecifiedHotMenu(U32 u32View) {
  MenuLock lock;
  L_TIMER_GetElapsed(&s_timer);
  const SPLIT_WINDOW_TYPE eSide = U_VIEW_eCurrentSplit();
  // A menu may be open already. Its VIEW and EXIT keys are given back, and its layers, calling
  // items, repeat and confirm states are dropped, before the new hot menu is set up from level 0.
  if (s_activeMenu != NO_MENU) U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_VIEW | KEY_BIT_EXIT);
  s_vUnregisterMenuLayers();
  s_vClearCallingItems();
  s_repeatActive = FALSE;
  s_bConfirmActive = FALSE;
  s_TopMenuItem = 0;
  s_menuLevel = 0;
  s_activeHotMenu = 0;
  s_bShowMenuList = TRUE;
  s_vTakeMenuKeys();
  const S32 slot = s_s32FindHotMenu(static_cast<LAYER_ID>(u32View), eSide, true);
  if (slot >= 0 && s_bOpenHotMenuSlot(slot)) {
    T_MENU_vRegisterLayer(MENU_LAYER_HOT);
  } else if (s_activeMenu != NO_MENU) {
    // The menu that was open has lost its layers: it is closed, not left
    // taking keys while nothing shows it.
    T_MENU_vSetActiveMenu(NO_MENU);
  }
}

// Does not change s_activeMenu. The rebuild at the end reads the slot chosen here only while
// QUICKPANE_MENU is active.
void T_MENU_vUpdateActiveHotMenu(void) {
  const LAYER_ID view = U_VIEW_eCurrentView();
  const SPLIT_WINDOW_TYPE eSide = U_VIEW_eCurrentSplit();
  s_TopMenuItem = 0;
  s_bShowMenuList = TRUE;
  // The exact pane first, then the view's full-window hot menu; a view
  // without one shows an empty list rather than another view's items.
  S32 slot = s_s32FindHotMenu(view, eSide, false);
  // Two passes are needed because a single search with bFullToo returns whichever slot is stored
  // first, which may be the full-window one even though the exact pane has its own.
  if (slot < 0) slot = s_s32FindHotMenu(view, SPLIT_FULL_WINDOW, false);
  if (slot >= 0) {
    s_activeHotMenu = static_cast<U8>(slot);
    s_activeMenuItemIndex = s_hotMenus[slot].lastUsedMenuItem;
  } else {
    // One past the last slot means no hot menu: the list builder then lists nothing, and
    // s_vKeepHotMenuPlace saves nothing.
    s_activeHotMenu = NUM_HOT_MENUS;
    s_activeMenuItemIndex = 0;
  }
  s_bMenuItemActive = TRUE;
  T_MENU_vUpdateActiveMenuList();
}

void T_MENU_vActivateQuickMenu(void) {
  MenuLock lock;
  s_bShowMenuList = TRUE;
  s_bQuickConfigMenuDisplayed = TRUE;
  T_MENU_vSetActiveMenu(QUICK_SETUP_MENU);
  s_menuLevel = 0;
  s_activeMenuItemIndex = 0;
  s_bMenuItemActive = TRUE;
  T_MENU_vUpdateActiveMenuList();
  T_MENU_vRegisterLayer(MENU_LAYER_QUICK);
  U_KEYBOARD_bRegisterKeys(M_MENU, QUICK_SETUP_KEYS, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_CONTRAST);
  U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_MENU);
}

// Opens a sub-menu on top of the current menu. A refusal returns before the level, the active menu
// or the list is changed, so the open menu stays usable.
void T_MENU_vActivateSubMenu(S32 subMenuID) {
  if (subMenuID < 0 || subMenuID >= NUM_SUB_MENUS || !s_subMenus[subMenuID].menuRegistered ||
      s_subMenus[subMenuID].numMenuItems <= 0 || s_activeMenu == NO_MENU) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    GUI_vResetReadoutSubMenuStatus();
    return;
  }
  if (s_menuLevel >= MAX_MENU_LEVELS) {
    // Four levels are all the per-level records hold: a fifth is refused.
    log_me("menu: sub-menu level %d refused", static_cast<int>(s_menuLevel + 1));
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  SUB_MENU &sub = s_subMenus[subMenuID];
  // Read now, because the index is reset and the list refilled further down; after that the item
  // that opened the sub-menu could no longer be found.
  MENU_ITEM *pCalling = s_pHighlighted();

  const LAYER_ID view = U_VIEW_eCurrentView();
  if (view >= kReadoutViewFirst && view <= kReadoutViewLast && pCalling != nullptr &&
      pCalling->pMenuTitle == &INFO_Select_Readouts) {
    s_bReadoutMenuActivate = TRUE;
  }
  const MENU_TEXT_TABLE pName = sub.pSubMenuName;
  // Some sub-menus need work or permission before they open. They are recognised by the address of
  // their name table, not by its text. Installation and Tune can refuse here; the other two just
  // trigger their action and go on.
  if (pName == &Installation) {
    if (!T_RADAR_bIsMyRadarView(static_cast<LAYER_ID>(-3), static_cast<SPLIT_WINDOW_TYPE>(-3))) {
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      T_NAV_vSetNavUINoteWithTimeout(&Change_To_RadarView, nullptr, NAV_NOTE_SECONDS, FALSE);
      return;
    }
  } else if (pName == &Trigger_Delays) {
    L_SEMA_Signal(SEMA_RADAR_TRIGGER_DELAY);
  } else if (pName == &Manual_Tune) {
    T_RADAR_vHandleManualTune();
  } else if (pName == &Tune) {
    if (!T_RADAR_bHandleTune()) return;
  }

  s_vRefreshAll(sub.pFirstItem);
  const ACTIVE_MENU eOld = s_activeMenu;
  // The records are indexed by the level being left. From the main menu at level 0, entry 0 gets
  // the calling menu, the calling item and the sub-menu ID, and the level becomes 1. The list
  // builder finds the sub-menu at level - 1, and once the level is back at 0 it finds the calling
  // item at entry 0.
  s_callingMenu[s_menuLevel] = eOld;
  ++s_menuLevel;
  ACTIVE_MENU eNew = eOld;
  bool bRegisterLayer = false;
  // Main sub-menus change kind at each depth, while deeper sub-menus of hot and info menus keep
  // theirs and differ only by s_activeSubMenu. The sub layer is registered on the first step
  // alone; further levels are drawn on the layer already there.
  switch (eOld) {
    case QUICKPANE_MENU:
      eNew = QUICKPANE_SUB_MENU;
      bRegisterLayer = true;
      s_vKeepHotMenuPlace();
      break;
    case MAIN_MENU:
      eNew = MAIN_SUB_MENU;
      bRegisterLayer = true;
      break;
    case MAIN_SUB_MENU:
      eNew = MAIN_SUB_MENU_1;
      break;
    case MAIN_SUB_MENU_1:
      eNew = MAIN_SUB_MENU_2;
      break;
    case MAIN_SUB_MENU_2:
      eNew = MAIN_SUB_MENU_3;
      break;
    case INFO_MENU:
      eNew = INFO_SUB_MENU;
      bRegisterLayer = true;
      break;
    default:
      break;
  }
  T_MENU_vSetActiveMenu(eNew);
  // With the main menu as caller this is the screen row of the calling item: index 9 with top 6
  // gives row 3. It must be worked out before the index is zeroed, and the list builder uses it to
  // put the item back on that row.
  s_currentTopOffset = s_activeMenuItemIndex - s_TopMenuItem;
  s_subMenuCallingItem[s_menuLevel - 1] = pCalling;
  s_activeSubMenu[s_menuLevel - 1] = subMenuID;
  s_currentSubMenuTopOffset = 0;
  s_TopSubMenuItem = 0;
  s_activeMenuItemIndex = 0;
  T_MENU_vUpdateActiveMenuList();
  if (bRegisterLayer) T_MENU_vRegisterLayer(MENU_LAYER_SUB);
}

void T_MENU_vActiveSubMenuByMenuName(MENU_TEXT_TABLE pName) {
  // s_SubMenuIndex is the last index to look at, hence <=; the second test keeps the loop inside
  // the array. If no registered sub-menu has this name, only the readout status is reset.
  for (S32 i = 0; i <= s_SubMenuIndex && i < NUM_SUB_MENUS; ++i) {
    if (s_subMenus[i].menuRegistered && s_subMenus[i].pSubMenuName == pName) {
      T_MENU_vActivateSubMenu(i);
      return;
    }
  }
  GUI_vResetReadoutSubMenuStatus();
}

void T_MENU_vActivateInfoMenu(MSG_ACTIVATE_INFO_MENU *pMessage) {
  S32 slot = -1;
  for (S32 i = 0; i <= s_InfoMenuIndex && i < NUM_INFO_MENUS; ++i) {
    // Names match by address, and a null name in the message matches nothing, even an info menu
    // whose own name is null.
    if (pMessage->pInfoMenuName != nullptr && s_infoMenus[i].pInfoMenuName == pMessage->pInfoMenuName) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    // No such info menu: nothing to show, and no container to index.
    log_me("menu: info menu not registered");
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  s_BottomInfoMenuItem = static_cast<S32>(pMessage->u8numActiveMenus) - 1;
  for (MENU_ITEM *p = s_infoMenus[slot].pFirstItem; p != nullptr; p = p->pNextMenu) {
    // The message replaces the earlier selection completely: each item is switched off, then on
    // again if its title is named. The list builder shows only active info items, so a null or
    // empty title list gives an empty menu.
    p->bActive = FALSE;
    for (U8 k = 0; k < pMessage->u8numActiveMenus && pMessage->pActiveMenus != nullptr; ++k) {
      if (p->pMenuTitle == pMessage->pActiveMenus[k]) p->bActive = TRUE;
    }
  }
  s_activeInfoMenu = slot;
  T_MENU_vSetActiveMenu(INFO_MENU);
  s_menuLevel = 0;
  s_currentInfoMenuTopOffset = 0;
  s_TopInfoMenuItem = 0;
  s_activeMenuItemIndex = 0;
  s_bMenuItemActive = TRUE;
  T_MENU_vUpdateActiveMenuList();
  s_vTakeMenuKeys();
  T_MENU_vRegisterLayer(MENU_LAYER_SUB);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_MENU_vActivateFloatingMenu(MENU_TEXT_TABLE pName) {
  for (S32 i = 0; i < NUM_FLOATING_MENUS; ++i) {
    const FLOATING_MENU_TYPE &f = s_floatingMenus[i];
    if (pName == nullptr || f.pFloatingMenuName != pName) continue;
    // The first menu with this name decides. If it is empty the function returns before any state
    // changes, so whatever was open stays open.
    if (f.numMenuItems <= 0) return;
    s_activeFloatingMenu = i;
    s_menuLevel = 0;
    s_TopMenuItem = 0;
    T_MENU_vSetActiveMenu(FLOATING_MENU);
    s_currentFloatingMenuTopOffset = 0;
    s_TopFloatingMenuItem = 0;
    s_activeMenuItemIndex = 0;
    s_bMenuItemActive = TRUE;
    T_MENU_vUpdateActiveMenuList();
    s_vTakeMenuKeys();
    T_MENU_vRegisterLayer(MENU_LAYER_SUB);
    return;
  }
}

void T_MENU_vOpenSingleCenteredMenu(BOOLEAN bLoopSelection, BOOLEAN bDisplayMenu) {
  s_singleCenteredMenus.bLoopSelection = bLoopSelection;
  T_MENU_vSetActiveMenu(SINGLE_CENTERED_MENU);
  s_menuLevel = 0;
  s_currentSingleCenteredMenuTopOffset = 0;
  s_TopSingleCenteredMenuItem = 0;
  s_TopMenuItem = 0;
  s_activeSingleCenteredMenu = 0;
  s_activeMenuItemIndex = 0;
  s_bMenuItemActive = TRUE;
  T_MENU_vUpdateActiveMenuList();
  // Without display no layer is registered, and only the strings of the highlighted item are
  // refreshed. No keys are taken here in either case.
  if (bDisplayMenu) {
    T_MENU_vRegisterLayer(MENU_LAYER_SUB);
  } else if (MENU_ITEM *p = s_pHighlighted()) {
    T_MENU_vUpdateDisplayStrings(p, TRUE);
  }
}

// Finds the item by title and opens it as a single centered menu. With a location, the main tabs
// of that name are searched first and then the sub-menus; without one, the hot menus of the given
// view. The first match wins, and if there is none nothing changes.
void T_MENU_vActivateSingleCenteredMenu(MSG_ACTIVATE_SINGLE_CENTERED_MENU *pMessage) {
  const MENU_TEXT_TABLE pTitle = pMessage->pSingleCenteredMenuName;
  const MENU_TEXT_TABLE pWhere = pMessage->pMenuLocation;
  MENU_ITEM *pFound = nullptr;
  auto search = [&](MENU_ITEM *pHead) {
    for (MENU_ITEM *p = pHead; p != nullptr && pFound == nullptr; p = p->pNextMenu) {
      if (p->pMenuTitle == pTitle) pFound = p;
    }
  };
  if (pWhere != nullptr) {
    for (MENU_TAB &t : s_mainMenuTabs) {
      if (pFound == nullptr && t.pTabTitle == pWhere && t.numMenuItems > 0) search(t.pFirstItem);
    }
  } else {
    for (HOT_MENU &h : s_hotMenus) {
      if (pFound == nullptr && h.view != 0 && h.view == pMessage->eCurrentView && h.numMenuItems > 0) {
        search(h.pFirstItem);
      }
    }
  }
  for (SUB_MENU &s : s_subMenus) {
    if (pFound == nullptr && pWhere != nullptr && s.menuRegistered && s.pSubMenuName == pWhere && s.numMenuItems > 0) {
      search(s.pFirstItem);
    }
  }
  if (pFound == nullptr) return;
  T_MENU_bAddSingleCenteredMenu(pFound);
  T_MENU_vOpenSingleCenteredMenu(pMessage->bLoopSelection, pMessage->bDisplayMenu);
}

// ---- The active list ------------------------------------------------------------------------

void T_MENU_vUpdateActiveMenuList(void) {
  s_bLoopSelections = FALSE;
  // Taken before the list is emptied. The test is against the array size, not the count, so the
  // entry may come from a previous menu; the hot and info cases check that it belongs to them
  // before using it.
  MENU_ITEM *pOld = (s_activeMenuItemIndex >= 0 && s_activeMenuItemIndex < MAX_ACTIVE_MENU_ITEMS)
                        ? s_activeMenuList[s_activeMenuItemIndex]
                        : nullptr;
  s_numActiveMenuItems = 0;
  if (s_activeMenu == NO_MENU) return;
  const U32 u32Level = T_MENU_u32CurrentUserLevel();
  // Filled when a sub-menu was opened from this level, so it is set when the user comes back from
  // one. The hot and main cases use it once and clear it, so later rebuilds follow the current
  // highlight instead.
  MENU_ITEM **ppCalling =
      (s_menuLevel >= 0 && s_menuLevel < MAX_MENU_LEVELS) ? &s_subMenuCallingItem[s_menuLevel] : nullptr;

  switch (s_activeMenu) {
    case QUICK_SETUP_MENU:
      // The highest possible level passes every item, so the quick menu is the same for all users.
      s_vListFrom(s_quickMenu.pFirstItem, 0xFFFFFFFFu, false);
      s_TopMenuItem = 0;
      if (s_numActiveMenuItems == 0) {
        s_BottomMenuItem = 0;
      } else {
        s_BottomMenuItem = s_numActiveMenuItems <= QUICK_MENU_WINDOW_ROWS ? s_numActiveMenuItems - 1 : 2;
      }
      return;

    case QUICKPANE_MENU: {
      const MENU_ITEM *pHead = s_activeHotMenu < NUM_HOT_MENUS ? s_hotMenus[s_activeHotMenu].pFirstItem : nullptr;
      s_vListFrom(const_cast<MENU_ITEM *>(pHead), u32Level, false);
      MENU_ITEM *pWanted = nullptr;
      if (ppCalling != nullptr && *ppCalling != nullptr) {
        pWanted = *ppCalling;
        *ppCalling = nullptr;
      } else if (s_bInList(pHead, pOld)) {
        pWanted = pOld;
      }
      // The calling item has priority over the old highlight. Either may have dropped out of the
      // list because of the user level; then the index is -1 and the first item is highlighted.
      const S32 i = pWanted != nullptr ? s_s32ListIndex(pWanted) : -1;
      s_activeMenuItemIndex = i >= 0 ? i : 0;
      T_MENU_vUpdateBottomMenuIndex(MENU_WINDOW_ROWS, &s_TopMenuItem);
      return;
    }

    case MAIN_MENU: {
      S32 s32Highest = 0;
      for (S32 t = 0; t < MENU_NUM_TABS; ++t) {
        MENU_TAB &tab = s_mainMenuTabs[t];
        tab.bTabActive = tab.pTabTitle != nullptr && u32Level >= static_cast<U32>(tab.activeLevel);
        if (tab.bTabActive) s32Highest = t;
      }
      // The highest active tab, not the number of them: with tabs 0, 1 and 3 active this is 3.
      // With none active it is 0.
      s_lastTabIndex = s32Highest;
      if (s_activeTab < 0 || s_activeTab >= MENU_NUM_TABS || !s_mainMenuTabs[s_activeTab].bTabActive) {
        // The open tab is gone for this user level: go to the first one left.
        S32 s32First = 0;
        for (S32 t = 0; t < MENU_NUM_TABS; ++t) {
          if (s_mainMenuTabs[t].bTabActive) {
            s32First = t;
            break;
          }
        }
        s_activeTab = s32First;
        s_activeMenuItemIndex = 0;
        s_bMenuItemActive = FALSE;
      }
      const MENU_TAB &tab = s_mainMenuTabs[s_activeTab];
      if (tab.bTabActive) s_vListFrom(tab.pFirstItem, u32Level, false);
      if (ppCalling != nullptr && *ppCalling != nullptr) {
        const S32 i = s_s32ListIndex(*ppCalling);
        *ppCalling = nullptr;
        s_activeMenuItemIndex = i >= 0 ? i : 0;
        // With more items than rows, index 9 and old row 3 give top 6; index 2 and row 3 give top
        // 0. The call that sets the bottom afterwards pulls the top back if the window would run
        // past the end.
        s_TopMenuItem = s_s32Replace(s_activeMenuItemIndex, s_currentTopOffset);
      } else if (s_activeMenuItemIndex >= 0 && s_activeMenuItemIndex < s_numActiveMenuItems) {
        s_TopMenuItem = s_s32Replace(s_activeMenuItemIndex, s_currentTopOffset);
      } else {
        s_activeMenuItemIndex = 0;
        s_TopMenuItem = 0;
        s_bMenuItemActive = FALSE;
      }
      T_MENU_vUpdateBottomMenuIndex(MENU_WINDOW_ROWS, &s_TopMenuItem);
      return;
    }

    case QUICKPANE_SUB_MENU:
    case MAIN_SUB_MENU:
    case MAIN_SUB_MENU_1:
    case MAIN_SUB_MENU_2:
    case MAIN_SUB_MENU_3:
    case INFO_SUB_MENU: {
      // The level was raised when the sub-menu opened, so its own record is one below: level 1
      // reads entry 0. At level 0 there is no record and the list stays empty.
      const S32 level = s_menuLevel - 1;
      const S32 slot = (level >= 0 && level < MAX_MENU_LEVELS) ? s_activeSubMenu[level] : -1;
      if (slot >= 0 && slot < NUM_SUB_MENUS && s_subMenus[slot].menuRegistered) {
        s_vListFrom(s_subMenus[slot].pFirstItem, u32Level, false);
      }
      if (s_activeMenuItemIndex >= 0 && s_activeMenuItemIndex < s_numActiveMenuItems) {
        s_TopSubMenuItem = s_s32Replace(s_activeMenuItemIndex, s_currentSubMenuTopOffset);
      } else {
        s_activeMenuItemIndex = 0;
        s_TopSubMenuItem = 0;
      }
      T_MENU_vUpdateBottomMenuIndex(MENU_WINDOW_ROWS, &s_TopSubMenuItem);
      return;
    }

    case INFO_MENU: {
      const bool bValid = s_activeInfoMenu >= 0 && s_activeInfoMenu < NUM_INFO_MENUS &&
                          s_infoMenus[s_activeInfoMenu].pInfoMenuName != nullptr;
      const MENU_ITEM *pHead = bValid ? s_infoMenus[s_activeInfoMenu].pFirstItem : nullptr;
      s_vListFrom(const_cast<MENU_ITEM *>(pHead), u32Level, true);
      const S32 i = s_bInList(pHead, pOld) ? s_s32ListIndex(pOld) : -1;
      // An old item that belongs to this menu but is now inactive sends the highlight to the first
      // entry and keeps the window top; an item from elsewhere resets both.
      if (s_bInList(pHead, pOld)) {
        s_activeMenuItemIndex = i >= 0 ? i : 0;
      } else {
        s_activeMenuItemIndex = 0;
        s_TopInfoMenuItem = 0;
      }
      T_MENU_vUpdateBottomMenuIndex(MENU_WINDOW_ROWS, &s_TopInfoMenuItem);
      return;
    }

    case FLOATING_MENU:
      if (s_activeFloatingMenu >= 0 && s_activeFloatingMenu < NUM_FLOATING_MENUS) {
        s_vListFrom(s_floatingMenus[s_activeFloatingMenu].pFirstItem, u32Level, true);
      }
      // Floating and single centered menus return to the first item on each rebuild, so a rebuild
      // while one is open loses the user's place.
      s_activeMenuItemIndex = 0;
      s_TopFloatingMenuItem = 0;
      s_currentFloatingMenuTopOffset = 0;
      s_BottomMenuItem = s_s32SmallWindowBottom();
      return;

    case SINGLE_CENTERED_MENU:
      s_vListFrom(s_singleCenteredMenus.pFirstItem, u32Level, true);
      s_activeMenuItemIndex = 0;
      s_TopSingleCenteredMenuItem = 0;
      s_currentSingleCenteredMenuTopOffset = 0;
      s_bLoopSelections = s_singleCenteredMenus.bLoopSelection;
      s_BottomMenuItem = s_s32SmallWindowBottom();
      return;

    default:  // MAIN_GRP_MENU and others: the caller's own window
      return;
  }
}

// ---- The window ----------------------------------------------------------------------------

void T_MENU_vUpdateBottomMenuIndex(U8 u8MaxMenuItems, S32 *ps32CurrentMenuTop) {
  const S32 n = s_numActiveMenuItems;
  const S32 rows = u8MaxMenuItems;
  S32 bottom;
  if (n == 0) {
    bottom = *ps32CurrentMenuTop;
  } else if (n < rows) {
    bottom = *ps32CurrentMenuTop + n - 1;
  } else {
    // With 5 rows and 12 items, top 3 gives bottom 7. Top 9 would give 13, so bottom becomes 11
    // and top 7, which keeps the window full.
    bottom = *ps32CurrentMenuTop + rows - 1;
    if (bottom > n - 1) {
      bottom = n - 1;
      *ps32CurrentMenuTop = n - rows;
    }
  }
  s_BottomMenuItem = bottom;
}

namespace {
S32 *s_ps32WindowTop(void) {
  // The range test relies on the order of ACTIVE_MENU: a value placed between these two would
  // scroll the sub-menu window.
  return (s_activeMenu >= QUICKPANE_SUB_MENU && s_activeMenu <= MAIN_SUB_MENU_3) ? &s_TopSubMenuItem : &s_TopMenuItem;
}
}  // namespace

BOOLEAN T_MENU_bMoveUpMenuList(U8 u8MaxMenuItems) {
  S32 *pTop = s_ps32WindowTop();
  if (s_activeMenuItemIndex <= 0) {
    // Only the main menu can move up past its first item: it leaves the items with none active and
    // reports TRUE. Elsewhere FALSE means nothing moved.
    if (s_activeMenu != MAIN_MENU) return FALSE;
    s_bMenuItemActive = FALSE;
    s_activeMenuItemIndex = 0;
    s_TopMenuItem = 0;
    return TRUE;
  }
  // The window scrolls only when the highlight is on its top row: top 4 and index 4 both become 3,
  // while top 4 and index 6 move just the index.
  if (s_activeMenuItemIndex == *pTop) --*pTop;
  --s_activeMenuItemIndex;
  T_MENU_vUpdateBottomMenuIndex(u8MaxMenuItems, pTop);
  return TRUE;
}

BOOLEAN T_MENU_bMoveDownMenuList(U8 u8MaxMenuItems) {
  S32 *pTop = s_ps32WindowTop();
  // On the bottom row the window moves along with the highlight. With 5 rows and 12 items, top 0
  // and index 4 become top 1 and index 5, and the bottom is then worked out again as 5.
  if (s_activeMenuItemIndex == s_BottomMenuItem) {
    if (s_activeMenuItemIndex >= s_numActiveMenuItems - 1) return FALSE;
    ++*pTop;
    ++s_activeMenuItemIndex;
  } else {
    if (s_numActiveMenuItems <= 0) return FALSE;
    ++s_activeMenuItemIndex;
  }
  T_MENU_vUpdateBottomMenuIndex(u8MaxMenuItems, pTop);
  return TRUE;
}

// ---- Closing ---------------------------------------------------------------------------------

void T_MENU_vDoRemoveMenus(BOOLEAN bWillPopNewMenu) {
  s_vUnregisterMenuLayers();
  U_KEYBOARD_bUnregisterKeys(M_MENU, MENU_CLOSE_KEYS);
  // EXIT stays with the menu task for a moment, so that a second EXIT press
  // does not reach the view below. Only the menu task's own thread can own
  // the hold-back timer; other callers give EXIT back at once.
  if (s_pExitTimer != nullptr || L_TASK_GetID(0) != T_MENU_TASK) {
    U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_EXIT);
  } else {
    s_pExitTimer = L_TIMER_Start(nullptr, EXIT_HOLD_BACK_MS, 0, SEMA_TIMER_EXIT_KEY);
    // If the timer did not start, nothing would later release EXIT, so it is given back now.
    if (s_pExitTimer == nullptr) U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_EXIT);
  }
  // Both calls depend on the active menu, list and index of the menu being closed, so they come
  // before the switch to NO_MENU.
  s_vKeepHotMenuPlace();
  s_vClearOpenChoiceList();
  s_repeatActive = FALSE;
  // When a new menu follows, s_activeMenu keeps the old value and the caller must set the next
  // one, as T_MENU_vUpdateActivateMenu does.
  if (!bWillPopNewMenu) T_MENU_vSetActiveMenu(NO_MENU);
  s_bConfirmActive = FALSE;
  s_vClearCallingItems();
  s_menuLevel = 0;
}

void T_MENU_vRemoveMenus(void) {
  MenuLock lock;
  T_MENU_vDoRemoveMenus(FALSE);
}

void T_MENU_vUpdateActivateMenu(ACTIVE_MENU activeMenu) {
  MenuLock lock;
  // For NO_MENU just the state is set: layers and keys are not touched. For any other menu the old
  // one is torn down first, but opening the new one's list and layer is left to the caller.
  if (activeMenu != NO_MENU) T_MENU_vDoRemoveMenus(TRUE);
  T_MENU_vSetActiveMenu(activeMenu);
}

void T_MENU_vRemoveHotMenuListIfActive(MENU_TEXT_TABLE pMenuTitle) {
  MenuLock lock;
  // Applies only to a hot menu whose list is hidden, leaving just its highlighted item to compare
  // by title; a hot menu showing its list stays open.
  if (s_activeMenu != QUICKPANE_MENU || s_bShowMenuList) return;
  const MENU_ITEM *p = s_pHighlighted();
  if (p != nullptr && p->pMenuTitle == pMenuTitle) T_MENU_vDoRemoveMenus(FALSE);
}

void T_MENU_vDoRemoveSingleCenteredMenu(void) {
  MenuLock lock;
  s_vUnregisterMenuLayers();
  // Unlike T_MENU_vDoRemoveMenus, this path starts no EXIT hold-back timer, and it sets NO_MENU in
  // every case.
  U_KEYBOARD_bUnregisterKeys(M_MENU, MENU_ALL_KEYS_BUT_MENU);
  s_vKeepHotMenuPlace();
  s_vClearOpenChoiceList();
  s_repeatActive = FALSE;
  T_MENU_vSetActiveMenu(NO_MENU);
  s_bConfirmActive = FALSE;
  s_menuLevel = 0;
  s_vClearCallingItems();
}
