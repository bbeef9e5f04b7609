// The menu model and the menu task's state, shared by the parts of the menu
// task: model and registrations, activation, layout, keys and drawing. Only
// the menu task changes it, with the menu lock (8) held for each message; the
// draw functions read it in the view task's thread holding the same lock.
#pragma once

#include "LSVC/l_mutex.h"
#include "sema_id.h"
#include "LSVC/l_timer.h"
#include "database/h_database.h"
#include "gfx_assets/g_icon.h"
#include "Nmea2k/gui.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "view/u_view.h"
#include "menu/t_menu.h"
#include "keyboard/u_keyboard.h"
#include "menu/u_menu.h"

// The menu lock (resource 8) for the life of a scope; a nested hold counts as held.
struct MenuLock : L_MUTEX_HOLD {
  MenuLock() : L_MUTEX_HOLD(RES_MENU) {}
};

// The instrument readout views, whose hot menus carry the readout sub-menus.
constexpr LAYER_ID kReadoutViewFirst = static_cast<LAYER_ID>(67);
constexpr LAYER_ID kReadoutViewLast = static_cast<LAYER_ID>(70);

// ---- The model -------------------------------------------------------------------

// One item; records come from the program allocator, zero-filled.
typedef struct menu_item {
  MENU_TEXT_TABLE pMenuTitle;  // identity: compared by address
  DB_DATA_TYPE value;          // the setting in internal units; a choice list's highlight
  char value_string[32];       // the value text shown beside the title
  MENU_CONTROL control;
  CONTROL_PARAMETERS parameters;
  MENU_USER_LEVEL activeLevel;
  MENU_PRIORITY priority;
  struct menu_item *pNextMenu;
  const ICON *pMenuIcon;
  UNIT_TYPE units;          // display units
  DB_DATA_TYPE unitsValue;  // the value in them, clamped: what the keys step
  DATA_TYPE DataType;
  DATA_FORMAT dataFormat;
  BOOLEAN bActive;  // info, floating and single-centred menus: listed
} MENU_ITEM;

typedef struct tag_MENU_TAB {
  MENU_TEXT_TABLE pTabTitle;
  MENU_USER_LEVEL activeLevel;
  const ICON *pTabIcon;
  S16 numMenuItems;
  BOOLEAN bTabActive;
  MENU_ITEM *pFirstItem;
  MENU_ITEM *pLastItem;
} MENU_TAB;

typedef struct tag_HOT_MENU {
  LAYER_ID view;  // 0: free slot
  SPLIT_WINDOW_TYPE type;
  S16 numMenuItems;
  MENU_ITEM *pFirstItem;
  MENU_ITEM *pLastItem;
  S32 lastUsedMenuItem;
} HOT_MENU;

typedef struct tag_QUICK_MENU {
  S16 numMenuItems;
  MENU_ITEM *pFirstItem;
  MENU_ITEM *pLastItem;
} QUICK_MENU;
typedef QUICK_MENU USED_BY_ALL_HOT_MENUS;

typedef struct tag_SUB_MENU {
  MENU_TEXT_TABLE pSubMenuName;
  const ICON *pHelperIcon;
  BOOLEAN menuRegistered;
  S16 numMenuItems;
  MENU_ITEM *pFirstItem;
  MENU_ITEM *pLastItem;
  S32 lastUsedMenuItem;
} SUB_MENU;

typedef struct tag_INFO_MENU_TYPE {
  MENU_TEXT_TABLE pInfoMenuName;  // null: free slot
  S16 numMenuItems;
  MENU_ITEM *pFirstItem;
  MENU_ITEM *pLastItem;
} INFO_MENU_TYPE;

typedef struct tag_FLOATING_MENU_TYPE {
  MENU_TEXT_TABLE pFloatingMenuName;  // null: free slot
  char aStrAltName[20];
  BOOLEAN bDisplayAltName;
  M_ACTION_FUNCTION *GoToKeyHandler;
  M_ACTION_FUNCTION *ExitKeyHandler;
  S16 numMenuItems;
  MENU_ITEM *pFirstItem;
  MENU_ITEM *pLastItem;
} FLOATING_MENU_TYPE;

typedef struct tag_SINGLE_CENTERED_MENU_TYPE {
  MENU_TEXT_TABLE pSingleCenteredMenuName;
  S16 numMenuItems;
  MENU_ITEM *pFirstItem;
  MENU_ITEM *pLastItem;
  BOOLEAN bLoopSelection;
} SINGLE_CENTERED_MENU_TYPE;

typedef struct tag_MENU_ITEM_RANGE {
  S32 s32_BottomMenuItem;
  S32 s32_TopMenuItem;
  S32 s32_LastActiveMenuIndex;
} MENU_ITEM_RANGE;

constexpr S32 MENU_NUM_TABS = NUM_TAB_PRIORITIES;
constexpr int NUM_HOT_MENUS = 48;
constexpr int NUM_SUB_MENUS = 70;
constexpr int NUM_INFO_MENUS = 4;
constexpr int NUM_FLOATING_MENUS = 4;
constexpr int MAX_ACTIVE_MENU_ITEMS = 60;
constexpr int MAX_MENU_LEVELS = 4;
constexpr U8 MENU_WINDOW_ROWS = 7;        // main, hot, sub, info, floating, single-centred
constexpr U8 QUICK_MENU_WINDOW_ROWS = 3;  // the quick set-up menu

// Menu layers (overlays of every view).
constexpr LAYER_ID MENU_LAYER_HOT = QUICKPANE_MENU_LAYER;     // 273
constexpr LAYER_ID MENU_LAYER_MAIN = MAIN_MENU_LAYER;         // 274
constexpr LAYER_ID MENU_LAYER_SUB = SUB_MENU_LAYER;           // 275
constexpr LAYER_ID MENU_LAYER_CONFIRM = CONFIRM_MENU_LAYER;   // 293
constexpr LAYER_ID MENU_LAYER_QUICK = QUICK_CONFIGURE_LAYER;  // 329

// Key sets of the menu task.
constexpr U32 MENU_KEYS = 0xFB8A;        // view, exit, mark, go-to, info, soft keys, two spare bits
constexpr U32 MENU_CLOSE_KEYS = 0xFB92;  // the same with the cursor, without exit
constexpr U32 MENU_ALL_KEYS_BUT_MENU = 0xFB9A;
constexpr U32 QUICK_SETUP_KEYS = 0xFFEE;  // every key but power and cursor

// Semaphores signalled by the menu task.

constexpr FOURCHARID MENU_ID_TMNU = FCID("TMNU");
constexpr FOURCHARID MENU_ID_CUSR = FCID("CUSR");
constexpr FOURCHARID MENU_ID_SUSR = FCID("SUSR");

// Containers.
extern MENU_TAB s_mainMenuTabs[NUM_TAB_PRIORITIES];
extern HOT_MENU s_hotMenus[NUM_HOT_MENUS];
extern QUICK_MENU s_quickMenu;
extern USED_BY_ALL_HOT_MENUS s_savedHotMenuItems;
extern SUB_MENU s_subMenus[NUM_SUB_MENUS];
extern INFO_MENU_TYPE s_infoMenus[NUM_INFO_MENUS];
extern FLOATING_MENU_TYPE s_floatingMenus[NUM_FLOATING_MENUS];
extern SINGLE_CENTERED_MENU_TYPE s_singleCenteredMenus;

// State shared by activation, keys and drawing.
extern ACTIVE_MENU s_activeMenu;
extern MENU_ITEM *s_activeMenuList[MAX_ACTIVE_MENU_ITEMS];
extern S16 s_numActiveMenuItems;
extern S32 s_activeMenuItemIndex;
extern BOOLEAN s_bMenuItemActive;
extern S32 s_menuLevel;
extern ACTIVE_MENU s_callingMenu[MAX_MENU_LEVELS];
extern MENU_ITEM *s_subMenuCallingItem[MAX_MENU_LEVELS];
extern S32 s_activeSubMenu[MAX_MENU_LEVELS];
extern S32 s_TopMenuItem;
extern S32 s_BottomMenuItem;
extern S32 s_TopSubMenuItem;
extern S32 s_TopInfoMenuItem;
extern S32 s_BottomInfoMenuItem;
extern S32 s_TopFloatingMenuItem;
extern S32 s_TopSingleCenteredMenuItem;
extern S32 s_currentTopOffset;
extern S32 s_currentSubMenuTopOffset;
extern S32 s_currentInfoMenuTopOffset;
extern S32 s_currentFloatingMenuTopOffset;
extern S32 s_currentSingleCenteredMenuTopOffset;
extern MENU_ITEM_RANGE MenuItemRange[MAX_MENU_LEVELS];
extern S32 s_activeTab;
extern U8 s_activeHotMenu;
extern S32 s_activeInfoMenu;
extern S32 s_activeFloatingMenu;
extern S32 s_activeSingleCenteredMenu;
extern S32 s_lastTabIndex;
extern S32 s_SubMenuIndex;
extern S32 s_InfoMenuIndex;
extern BOOLEAN s_bConfirmActive;
extern BOOLEAN s_repeatActive;
extern BOOLEAN s_bShowMenuList;
extern BOOLEAN s_bActivatingMainMenu;
extern BOOLEAN s_bMenuHidden;
extern BOOLEAN s_bQuickConfigMenuDisplayed;
extern BOOLEAN s_bReadoutMenuActivate;
extern BOOLEAN s_bLoopSelections;
extern S32 s_s32MainMenuOffset;
extern TIMER_INFO *s_pExitTimer;
extern U32 s_timer;  // stop-watch of the open menu (L_TIMER_GetElapsed)

// Layout results and the navigation-item caches of the last measurement.
extern U32 s_minMenuWidth;
extern U32 s_minSelectorWidth;
extern ROUTE s_CursoredRouteList[5];
extern ROUTE s_LastSavedRoute;
extern ROUTE s_CurrentTravelingRoute;
extern WAYPOINT s_LastCreatedWaypoint;
extern WAYPOINT s_CursorWaypoint;
extern WAKELINE_HEADER s_CursorWakelineHeader;

// ---- Model (t_menu_model.cpp) ---------------------------------------------------------
// Builds an item from a registration; null when a sub-menu it names finds no slot.
MENU_ITEM *T_MENU_pMenuItemInitEntry(MSG_ADD_MENU_ITEM *pMessage);
// TRUE when added; FALSE when it replaced the item of the same title in place
// (pNew is then released).
BOOLEAN T_MENU_bInsertItem(MENU_ITEM **pHead, MENU_ITEM **pTail, MENU_ITEM *pNew);
// Removes and releases the first item titled pDelete; FALSE when there is none.
BOOLEAN T_MENU_bDeleteItem(MENU_ITEM **pHead, MENU_ITEM **pTail, MENU_TEXT_TABLE pDelete);
// The slot of a sub-menu name, taking a free one when needed; -1 when all 70
// hold other names. pIcon: the helper icon for a new slot, or for an existing
// one when bSetIcon.
S32 T_MENU_s32RegisterSubMenuName(MENU_TEXT_TABLE pName, const ICON *pIcon, BOOLEAN bSetIcon);
// A fresh zero-filled item record, and its release.
MENU_ITEM *T_MENU_pNewItem(void);
void T_MENU_vFreeItem(MENU_ITEM *pItem);
// A copy of an item in a fresh record, unlinked.
MENU_ITEM *T_MENU_pCopyItem(const MENU_ITEM *pItem);
// Releases every item of a list and empties it.
void T_MENU_vFreeList(MENU_ITEM **pHead, MENU_ITEM **pTail, S16 *pCount);
void T_MENU_vClearFloatingMenu(S32 s32Slot);
void T_MENU_vClearSingleCenteredMenu(void);
// Empties every container and resets the state (task start, tests).
void T_MENU_vResetModel(void);

// ---- Task and registrations (t_menu.cpp) ------------------------------------------
void T_MENU_vInit(void);
// Hands the instrument pages' menu entries (t_menu_n2k.cpp) to their framework.
void T_MENU_vInstallNmea2kMenus(void);
void T_MENU_vHandleMessage(GENERIC_MESSAGE *pMsg);
// Handles every message waiting in the mailbox, each under the menu lock.
void T_MENU_vServeMailbox(void);
void T_MENU_vHandleSemaphore(SEMA sema);
void T_MENU_vRegisterMenuItem(MSG_ADD_MENU_ITEM *pMessage);
void T_MENU_vRegisterSingleCenteredMenuItem(MSG_ADD_SINGLE_CENTERED_MENU_ITEM *pMessage);
BOOLEAN T_MENU_bAddSingleCenteredMenu(MENU_ITEM *pMenuFound);
// Writes the open-menu state and mirrors it in 'CMNU'.
void T_MENU_vSetActiveMenu(ACTIVE_MENU eMenu);
// TRUE when the open menu shows or leads through this item.
BOOLEAN T_MENU_bItemInUse(const MENU_ITEM *pItem);

// ---- Activation (t_menu_activate.cpp) ----------------------------------------------
void T_MENU_vActivateHotMenu(void);
void T_MENU_vActivateMainMenu(void);
void T_MENU_vActivateSubMenu(S32 subMenuID);
void T_MENU_vActiveSubMenuByMenuName(MENU_TEXT_TABLE pName);
void T_MENU_vUpdateActiveHotMenu(void);
void T_MENU_vUpdateActiveMenuList(void);
void T_MENU_vUpdateBottomMenuIndex(U8 u8MaxMenuItems, S32 *ps32CurrentMenuTop);
BOOLEAN T_MENU_bMoveUpMenuList(U8 u8MaxMenuItems);
BOOLEAN T_MENU_bMoveDownMenuList(U8 u8MaxMenuItems);
void T_MENU_vDoRemoveMenus(BOOLEAN bWillPopNewMenu);
void T_MENU_vActivateInfoMenu(MSG_ACTIVATE_INFO_MENU *pMessage);
void T_MENU_vActivateFloatingMenu(MENU_TEXT_TABLE pName);
void T_MENU_vActivateSingleCenteredMenu(MSG_ACTIVATE_SINGLE_CENTERED_MENU *pMessage);
// The opening steps of the single-centred menu once it holds its item.
void T_MENU_vOpenSingleCenteredMenu(BOOLEAN bLoopSelection, BOOLEAN bDisplayMenu);
// The user level used by the lists: 'CUSR', M_ADVANCED while it holds no value.
U32 T_MENU_u32CurrentUserLevel(void);
// Gives back the EXIT key and its hold-back timer.
void T_MENU_vReleaseExitKey(void);

// ---- Layout (t_menu_layout.cpp) ------------------------------------------------------
void T_MENU_vUpdateDisplayStrings(MENU_ITEM *currentItem, BOOLEAN bForceUpdate);
U8 T_MENU_u8FindPrecision(float stepValue);
U32 T_MENU_u32FindNumericEntryBoxWidth(M_NUMERIC_ENTRY_PARAMETERS *parameters, DATA_FORMAT dataFormat);
U32 T_MENU_u32FindMinSelBoxWidth(M_SELECTION_BOX_PARAMETERS *parameters);
U32 T_MENU_u32FindMinMenuWidths(S16 numMenuItems);
// The current-language text of a table ("" for none).
const char *T_MENU_pcText(MENU_TEXT_TABLE pText);

// ---- Keys (t_menu_keys.cpp) -------------------------------------------------------------
void T_MENU_vHandleKeyChange(MSG_KEY_CHANGE *pMsg);

// ---- Drawing (t_menu_draw.cpp) -----------------------------------------------------------
DRAW_FUNCTION T_MENU_vDrawHotMenuLayer;
DRAW_FUNCTION T_MENU_vDrawMainMenuLayer;
DRAW_FUNCTION T_MENU_vDrawSubMenuLayer;
DRAW_FUNCTION T_MENU_vDrawConfirmMenuLayer;
DRAW_FUNCTION T_MENU_vDrawQuickMenuLayer;

// Registers a menu layer over every view (user word 0, no control item, visible).
void T_MENU_vRegisterLayer(LAYER_ID layer);
