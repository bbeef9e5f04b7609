// The menu model: the containers, the items and their order, and the state
// that activation, keys and drawing share.
#include <cstring>
#include <new>

#include "runtime/h_memory.h"
#include "LSVC/l_utils.h"
#include "t_menu_private.h"

MENU_TAB s_mainMenuTabs[NUM_TAB_PRIORITIES];
HOT_MENU s_hotMenus[NUM_HOT_MENUS];
QUICK_MENU s_quickMenu;
USED_BY_ALL_HOT_MENUS s_savedHotMenuItems;
SUB_MENU s_subMenus[NUM_SUB_MENUS];
INFO_MENU_TYPE s_infoMenus[NUM_INFO_MENUS];
FLOATING_MENU_TYPE s_floatingMenus[NUM_FLOATING_MENUS];
SINGLE_CENTERED_MENU_TYPE s_singleCenteredMenus;

ACTIVE_MENU s_activeMenu = NO_MENU;
MENU_ITEM *s_activeMenuList[MAX_ACTIVE_MENU_ITEMS];
S16 s_numActiveMenuItems;
S32 s_activeMenuItemIndex;
BOOLEAN s_bMenuItemActive;
S32 s_menuLevel;
ACTIVE_MENU s_callingMenu[MAX_MENU_LEVELS];
MENU_ITEM *s_subMenuCallingItem[MAX_MENU_LEVELS];
S32 s_activeSubMenu[MAX_MENU_LEVELS];
S32 s_TopMenuItem;
S32 s_BottomMenuItem;
S32 s_TopSubMenuItem;
S32 s_TopInfoMenuItem;
S32 s_BottomInfoMenuItem;
S32 s_TopFloatingMenuItem;
S32 s_TopSingleCenteredMenuItem;
S32 s_currentTopOffset;
S32 s_currentSubMenuTopOffset;
S32 s_currentInfoMenuTopOffset;
S32 s_currentFloatingMenuTopOffset;
S32 s_currentSingleCenteredMenuTopOffset;
MENU_ITEM_RANGE MenuItemRange[MAX_MENU_LEVELS];
S32 s_activeTab;
U8 s_activeHotMenu;
S32 s_activeInfoMenu;
S32 s_activeFloatingMenu;
S32 s_activeSingleCenteredMenu;
S32 s_lastTabIndex;
S32 s_SubMenuIndex;
S32 s_InfoMenuIndex;
BOOLEAN s_bConfirmActive;
BOOLEAN s_repeatActive;
BOOLEAN s_bShowMenuList;
BOOLEAN s_bActivatingMainMenu;
BOOLEAN s_bMenuHidden;
BOOLEAN s_bQuickConfigMenuDisplayed;
BOOLEAN s_bReadoutMenuActivate;
BOOLEAN s_bLoopSelections;
S32 s_s32MainMenuOffset;
TIMER_INFO *s_pExitTimer;
U32 s_timer;

// ---- Records -------------------------------------------------------------------------

MENU_ITEM *T_MENU_pNewItem(void) {
  void *pv = H_MEMORY_pvMalloc(sizeof(MENU_ITEM));
  std::memset(pv, 0, sizeof(MENU_ITEM));
  return new (pv) MENU_ITEM;
}

void T_MENU_vFreeItem(MENU_ITEM *pItem) {
  if (pItem != nullptr) H_MEMORY_vFree(pItem);
}

MENU_ITEM *T_MENU_pCopyItem(const MENU_ITEM *pItem) {
  MENU_ITEM *pCopy = T_MENU_pNewItem();
  *pCopy = *pItem;
  pCopy->pNextMenu = nullptr;
  return pCopy;
}

void T_MENU_vFreeList(MENU_ITEM **pHead, MENU_ITEM **pTail, S16 *pCount) {
  MENU_ITEM *pItem = *pHead;
  while (pItem != nullptr) {
    MENU_ITEM *pNext = pItem->pNextMenu;
    T_MENU_vFreeItem(pItem);
    pItem = pNext;
  }
  *pHead = nullptr;
  *pTail = nullptr;
  *pCount = 0;
}

void T_MENU_vClearFloatingMenu(S32 s32Slot) {
  if (s32Slot < 0 || s32Slot >= NUM_FLOATING_MENUS) return;
  FLOATING_MENU_TYPE &m = s_floatingMenus[s32Slot];
  T_MENU_vFreeList(&m.pFirstItem, &m.pLastItem, &m.numMenuItems);
  m.pFloatingMenuName = nullptr;
}

void T_MENU_vClearSingleCenteredMenu(void) {
  SINGLE_CENTERED_MENU_TYPE &m = s_singleCenteredMenus;
  T_MENU_vFreeList(&m.pFirstItem, &m.pLastItem, &m.numMenuItems);
  m.pSingleCenteredMenuName = nullptr;
}

// ---- Sub-menu names ----------------------------------------------------------------------

S32 T_MENU_s32RegisterSubMenuName(MENU_TEXT_TABLE pName, const ICON *pIcon, BOOLEAN bSetIcon) {
  for (S32 i = 0; i < NUM_SUB_MENUS; ++i) {
    SUB_MENU &s = s_subMenus[i];
    if (!s.menuRegistered) {
      s.menuRegistered = TRUE;
      s.pSubMenuName = pName;
      s.pHelperIcon = pIcon;
      s.pFirstItem = nullptr;
      s.pLastItem = nullptr;
      s.numMenuItems = 0;
      s.lastUsedMenuItem = 0;
      if (s_SubMenuIndex < i) s_SubMenuIndex = i;
      return i;
    }
    if (s.pSubMenuName == pName) {
      if (bSetIcon && s.pHelperIcon != pIcon) s.pHelperIcon = pIcon;
      return i;
    }
  }
  return -1;
}

// ---- Item set-up ---------------------------------------------------------------------------

namespace {

// The data-store id a value control shows, or 0.
FOURCHARID s_fcidOfControl(const MENU_DESCRIPTOR &d) {
  switch (d.control) {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    case M_SLIDER_VARIABLE_STEP:
      return d.parameters.slider.FourCharId;
    case M_PROGRESS_BAR:
      return d.parameters.progress.FourCharId;
    case M_NUMERIC_ENTRY:
      return d.parameters.numEntry.FourCharId;
    case M_SELECTION_BOX:
      return d.parameters.selector.FourCharId;
    case M_ANGLE_ADJUST:
      return d.parameters.angleadjust.FourCharId;
    default:
      return 0;
  }
}

}  // namespace

MENU_ITEM *T_MENU_pMenuItemInitEntry(MSG_ADD_MENU_ITEM *pMessage) {
  MENU_ITEM *pItem = T_MENU_pNewItem();
  const MENU_DESCRIPTOR &d = pMessage->descriptor;
  const CONTROL_PARAMETERS &in = d.parameters;
  CONTROL_PARAMETERS &out = pItem->parameters;

  pItem->pMenuTitle = d.pMenuName;
  pItem->activeLevel = d.menuUserLevel;
  pItem->control = d.control;
  pItem->priority = d.menuPriority;
  pItem->pMenuIcon = pMessage->pMenuIcon;

  const FOURCHARID fcid = s_fcidOfControl(d);
  if (fcid != 0) {
    DB_DATA_TYPE value;
    BOOLEAN bValid = FALSE;
    DB_ATTRIBUTES attr{};
    H_DATABASE_bFetch(fcid, &value, &bValid, &attr);
    pItem->value = value;
    if (bValid) {
      // A data type without a storage format is not stepped or converted: the
      // item is shown as a plain number rather than taking the unit down.
      const DATA_FORMAT eFormat = H_DATABASE_DataType(attr.DataType);
      if (eFormat != DF_ERROR) {
        pItem->DataType = attr.DataType;
        pItem->dataFormat = eFormat;
      } else {
        log_me("menu: item %08X has a data type without format (%u)", static_cast<unsigned>(fcid),
               static_cast<unsigned>(attr.DataType));
      }
    }
  }

  switch (d.control) {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    case M_SLIDER_VARIABLE_STEP:
      out.slider.FourCharId = in.slider.FourCharId;
      out.slider.pLimits = in.slider.pLimits;
      out.slider.valueStrSuffix = in.slider.valueStrSuffix;
      out.slider.pCtrlTextLeft = in.slider.pCtrlTextLeft;
      out.slider.pCtrlTextRight = in.slider.pCtrlTextRight;
      if (d.control == M_SLIDER_VARIABLE_STEP) out.slider.pLevels = in.slider.pLevels;
      break;
    case M_PROGRESS_BAR:
      out.progress.FourCharId = in.progress.FourCharId;
      out.progress.pLimits = in.progress.pLimits;
      out.progress.valueStrSuffix = in.progress.valueStrSuffix;
      out.progress.pCtrlTextLeft = in.progress.pCtrlTextLeft;
      out.progress.pCtrlTextRight = in.progress.pCtrlTextRight;
      break;
    case M_NUMERIC_ENTRY:
      out.numEntry.FourCharId = in.numEntry.FourCharId;
      out.numEntry.pLimits = in.numEntry.pLimits;
      out.numEntry.valueStrSuffix = in.numEntry.valueStrSuffix;
      out.numEntry.pCtrlTextLeft = in.numEntry.pCtrlTextLeft;
      out.numEntry.pCtrlTextRight = in.numEntry.pCtrlTextRight;
      break;
    case M_SELECTION_BOX:
      out.selector.FourCharId = in.selector.FourCharId;
      out.selector.pSelectionList = in.selector.pSelectionList;
      out.selector.pSelectionIcons = in.selector.pSelectionIcons;
      out.selector.pSelectionValueArray = in.selector.pSelectionValueArray;
      out.selector.numberSelections = in.selector.numberSelections;
      out.selector.CurSelection = 0;
      break;
    case M_ACTION:
    case M_ACTION_HOT:
      out.action.pt2Function = in.action.pt2Function;
      out.action.confirm = in.action.confirm;
      break;
    case M_ACTION_EXT:
      out.actionExt = in.actionExt;
      break;
    case M_SUB_MENU:
    case M_SUB_MENU_HOT: {
      const M_SUB_MENU_PARAMETERS &s = in.submenu;
      out.submenu.pSubMenuChoices = s.pSubMenuChoices;
      out.submenu.pSubMenuNames = s.pSubMenuNames;
      out.submenu.pSubMenuIcons = s.pSubMenuIcons;
      out.submenu.numberChoices = s.numberChoices;
      out.submenu.pt2Function = s.pt2Function;
      out.submenu.bIsActive = FALSE;
      pItem->value.u32Val = 0;
      for (U32 i = 0; i < s.numberChoices && s.pSubMenuNames != nullptr; ++i) {
        const ICON *pIcon = s.pSubMenuIcons != nullptr ? s.pSubMenuIcons[i] : nullptr;
        const S32 s32Slot = T_MENU_s32RegisterSubMenuName(s.pSubMenuNames[i], pIcon, s.pSubMenuIcons != nullptr);
        if (s32Slot < 0) {
          log_me("menu: no sub-menu slot left; item dropped");
          T_MENU_vFreeItem(pItem);
          return nullptr;
        }
        if (i == 0) out.submenu.subMenuID = s32Slot;
      }
      break;
    }
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
      out.actionList.pActionListChoices = in.actionList.pActionListChoices;
      out.actionList.numberChoices = in.actionList.numberChoices;
      out.actionList.pt2Function = in.actionList.pt2Function;
      out.actionList.FourCharId = in.actionList.FourCharId;
      out.actionList.bConfirm = in.actionList.bConfirm;
      out.actionList.bIsActive = FALSE;
      out.actionList.lastUsedMenuItem = 0;
      pItem->value.u32Val = 0;
      break;
    case M_CHECK_LIST:
    case M_CHECK_BOX:
      out.checkList = in.checkList;
      break;
    case M_ANGLE_ADJUST: {
      const M_ANGLE_ADJUST_PARAMETERS &a = in.angleadjust;
      out.angleadjust.FourCharId = a.FourCharId;
      out.angleadjust.minValue = a.minValue;
      out.angleadjust.maxValue = a.maxValue;
      out.angleadjust.stepValue = a.stepValue;
      out.angleadjust.bWrapOver = a.bWrapOver;
      out.angleadjust.pChkItemName = a.pChkItemName;
      out.angleadjust.pChkIcon = a.pChkIcon;
      out.angleadjust.fnCbOnInfo = a.fnCbOnInfo;
      break;
    }
    default:  // M_SELECTION_BUTTONS, M_ALPHA_NUMERIC_ENTRY: nothing kept
      break;
  }
  return pItem;
}

// ---- Order, replacement and deletion --------------------------------------------------

BOOLEAN T_MENU_bInsertItem(MENU_ITEM **pHead, MENU_ITEM **pTail, MENU_ITEM *pNew) {
  for (MENU_ITEM *p = *pHead; p != nullptr; p = p->pNextMenu) {
    if (p->pMenuTitle == pNew->pMenuTitle) {
      // Same title: the new description replaces the old one where it stands.
      MENU_ITEM *pKeepNext = p->pNextMenu;
      *p = *pNew;
      p->pNextMenu = pKeepNext;
      T_MENU_vFreeItem(pNew);
      T_MENU_vUpdateDisplayStrings(p, FALSE);
      return FALSE;
    }
  }
  pNew->pNextMenu = nullptr;
  if (*pHead == nullptr) {
    *pHead = pNew;
    *pTail = pNew;
    return TRUE;
  }
  if (pNew->priority == NO_PRIORITY) {
    (*pTail)->pNextMenu = pNew;
    *pTail = pNew;
    return TRUE;
  }
  if (pNew->priority < (*pHead)->priority || (*pHead)->priority == NO_PRIORITY) {
    pNew->pNextMenu = *pHead;
    *pHead = pNew;
    return TRUE;
  }
  MENU_ITEM *pPrev = *pHead;
  for (MENU_ITEM *p = pPrev->pNextMenu; p != nullptr; pPrev = p, p = p->pNextMenu) {
    if (p->priority == NO_PRIORITY || p->priority >= pNew->priority) {
      pNew->pNextMenu = p;
      pPrev->pNextMenu = pNew;
      return TRUE;
    }
  }
  pPrev->pNextMenu = pNew;
  *pTail = pNew;
  return TRUE;
}

BOOLEAN T_MENU_bDeleteItem(MENU_ITEM **pHead, MENU_ITEM **pTail, MENU_TEXT_TABLE pDelete) {
  MENU_ITEM *pPrev = nullptr;
  for (MENU_ITEM *p = *pHead; p != nullptr; pPrev = p, p = p->pNextMenu) {
    if (p->pMenuTitle != pDelete) continue;
    if (T_MENU_bItemInUse(p)) {
      // The open menu shows this item or leads through it: close the menus
      // first, so that no list or calling item is left pointing at it.
      T_MENU_vRemoveMenus();
    }
    if (pPrev == nullptr) {
      *pHead = p->pNextMenu;
    } else {
      pPrev->pNextMenu = p->pNextMenu;
    }
    if (*pTail == p) *pTail = pPrev;
    T_MENU_vFreeItem(p);
    return TRUE;
  }
  return FALSE;
}

// ---- Whole model ------------------------------------------------------------------------

void T_MENU_vResetModel(void) {
  for (MENU_TAB &t : s_mainMenuTabs) {
    T_MENU_vFreeList(&t.pFirstItem, &t.pLastItem, &t.numMenuItems);
    t = MENU_TAB{};
  }
  for (HOT_MENU &h : s_hotMenus) {
    T_MENU_vFreeList(&h.pFirstItem, &h.pLastItem, &h.numMenuItems);
    h = HOT_MENU{};
  }
  T_MENU_vFreeList(&s_quickMenu.pFirstItem, &s_quickMenu.pLastItem, &s_quickMenu.numMenuItems);
  T_MENU_vFreeList(&s_savedHotMenuItems.pFirstItem, &s_savedHotMenuItems.pLastItem, &s_savedHotMenuItems.numMenuItems);
  for (SUB_MENU &s : s_subMenus) {
    T_MENU_vFreeList(&s.pFirstItem, &s.pLastItem, &s.numMenuItems);
    s = SUB_MENU{};
  }
  for (INFO_MENU_TYPE &m : s_infoMenus) {
    T_MENU_vFreeList(&m.pFirstItem, &m.pLastItem, &m.numMenuItems);
    m = INFO_MENU_TYPE{};
  }
  for (S32 i = 0; i < NUM_FLOATING_MENUS; ++i) {
    T_MENU_vClearFloatingMenu(i);
    s_floatingMenus[i] = FLOATING_MENU_TYPE{};
  }
  T_MENU_vClearSingleCenteredMenu();
  s_singleCenteredMenus = SINGLE_CENTERED_MENU_TYPE{};

  s_activeMenu = NO_MENU;
  for (MENU_ITEM *&p : s_activeMenuList) p = nullptr;
  s_numActiveMenuItems = 0;
  s_activeMenuItemIndex = 0;
  s_bMenuItemActive = FALSE;
  s_menuLevel = 0;
  for (int i = 0; i < MAX_MENU_LEVELS; ++i) {
    s_callingMenu[i] = NO_MENU;
    s_subMenuCallingItem[i] = nullptr;
    s_activeSubMenu[i] = 0;
    MenuItemRange[i] = MENU_ITEM_RANGE{};
  }
  s_TopMenuItem = s_BottomMenuItem = s_TopSubMenuItem = 0;
  s_TopInfoMenuItem = s_BottomInfoMenuItem = s_TopFloatingMenuItem = s_TopSingleCenteredMenuItem = 0;
  s_currentTopOffset = s_currentSubMenuTopOffset = s_currentInfoMenuTopOffset = 0;
  s_currentFloatingMenuTopOffset = s_currentSingleCenteredMenuTopOffset = 0;
  s_activeTab = 0;
  s_activeHotMenu = 0;
  s_activeInfoMenu = s_activeFloatingMenu = s_activeSingleCenteredMenu = 0;
  s_lastTabIndex = s_SubMenuIndex = s_InfoMenuIndex = 0;
  s_bConfirmActive = s_repeatActive = s_bShowMenuList = s_bActivatingMainMenu = FALSE;
  s_bMenuHidden = s_bQuickConfigMenuDisplayed = s_bReadoutMenuActivate = s_bLoopSelections = FALSE;
  s_s32MainMenuOffset = 0;
  s_timer = 0;
}
