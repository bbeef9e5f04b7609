// Menu entries: the types through which every task describes its menu
// entries, the messages of the menu commands (17 to 34) and the client
// functions that post them to the menu task ('TMNU').
//
// Every name (tab, item, sub-menu, info, floating and single-centred menu,
// caption, suffix) is a 22-language text table, and the menu task identifies
// containers and items by the table's address, never by its wording. Every
// pointer handed over (texts, lists, icons, value arrays, limits, functions)
// is kept, not copied: it must stay valid while the entry is registered.
#pragma once

#include "gfx_assets/g_icon.h"
#include "database/h_database.h"
#include "LSVC/l_svc.h"
#include "layer_id.h"
#include "menu/menu_priority.h"
#include "types.h"
#include "view/u_view.h"

// A text: the address of a table of one text per language.
typedef const char *(*MENU_TEXT_TABLE)[NUMBER_OF_LANGUAGES];
// A list of texts, one per choice.
typedef const MENU_TEXT_TABLE *MENU_TEXT_LIST;

// The lowest user level ('CUSR') at which a tab or an item is listed.
typedef enum tag_MENU_USER_LEVEL : U32 {
  // Levels start at 1, so a level left zero equals none of these names. The values rise with the
  // access they stand for: an entry marked M_ADVANCED (2) is listed at user levels 2, 3 and 4 but
  // not at 1.
  M_BASIC = 1,
  M_ADVANCED = 2,
  M_SUPER_USER = 3,
  M_DIAGNOSTIC = 4,
} MENU_USER_LEVEL;

// The slot, and so the place, of a main-menu tab.
typedef enum tag_TAB_PRIORITY : U32 {
  // The number is the slot itself, so changing a value moves the tab. The slots run from 0 to 11
  // without a gap.
  ALARM_TAB_PRIORITY = 0,
  SONAR_TAB_PRIORITY = 1,
  SIDEVIEW_TAB_PRIORITY = 2,
  SONAR_3D_TAB_PRIORITY = 3,
  NAV_TAB_PRIORITY = 4,
  CHART_TAB_PRIORITY = 5,
  SETUP_TAB_PRIORITY = 6,
  SELECT_VIEWS_TAB_PRIORITY = 7,
  ACCESSORY_TAB_PRIORITY = 8,
  NETWORK_TAB_PRIORITY = 9,
  DATA_TAB_PRIORITY = 10,
  PLATINUM_TAB_PRIORITY = 11,
  // One past the last slot, not a tab. A tab added at the end takes the value 12 and moves this
  // count to 13.
  NUM_TAB_PRIORITIES = 12,
} TAB_PRIORITY;

// The kind of control of an item, and with it its member of CONTROL_PARAMETERS.
typedef enum tag_MENU_CONTROL : U32 {
  // The 18 controls share 12 parameter structures, so the kind of control alone does not name a
  // structure one to one. The variable-step slider, for example, uses the slider's structure,
  // which carries the extra pLevels pointer for it.
  M_SLIDER = 0,
  M_PROGRESS_BAR = 1,
  M_SELECTION_BOX = 2,
  M_SELECTION_BUTTONS = 3,
  M_NUMERIC_ENTRY = 4,
  M_ALPHA_NUMERIC_ENTRY = 5,
  M_ACTION = 6,
  M_SUB_MENU = 7,
  M_ACTION_LIST = 8,
  M_ACTION_LIST_SHRUNKEN = 9,
  M_CHECK_LIST = 10,
  M_CHECK_BOX = 11,
  M_ACTION_HOT = 12,
  M_SUB_MENU_HOT = 13,
  M_SLIDER_VARIABLE_STEP = 14,
  M_SLIDER_IMMEDIATE = 15,
  M_ACTION_EXT = 16,
  M_ANGLE_ADJUST = 17,
} MENU_CONTROL;

// Functions of menu entries: called in the menu task's thread with the menu
// lock held; they must not wait for the menu task.
typedef void M_ACTION_FUNCTION(void);
// The context is the number given when the entry was registered, handed back unchanged in meaning,
// so one function can serve several entries and tell them apart by it.
typedef BOOLEAN GET_CHECK_FUNC(U32 u32Context);
// To the compiler this is the same type as GET_CHECK_FUNC, since both take a U32 and return a
// BOOLEAN. Passing the two functions in the wrong order therefore compiles without a message.
typedef BOOLEAN SET_CHECK_FUNC(U32 u32Context);

// One row of limits per display unit, the list ended by a U_NONE row, which is
// itself used for every unit without a row of its own.
typedef struct tag_MENU_LIMITS {
  // The U_NONE row does two jobs: it ends the list, for which no count is passed, and it supplies
  // the limits of units not listed. A list of a single U_NONE row thus gives the same limits in
  // every unit.
  UNIT_TYPE Units;
  // The limits are in the row's own display unit, so rows for different units describe the same
  // range with different numbers.
  float fMinimum;
  float fMaximum;
  // The size of a single step. On a variable-step slider it is the base that is taken once, five
  // times or ten times, so an increment of 0.5 gives steps of 0.5, 2.5 and 5.
  float fIncrement;
} MENU_LIMITS;

// Parallel to the limits rows: a variable-step slider steps by one increment
// up to fStep1, by five up to fStep2 and by ten above.
typedef struct tag_MENU_STEP_LEVELS {
  // Rows are matched by position with the MENU_LIMITS list, so both lists need the same units in
  // the same order and the same number of rows.
  UNIT_TYPE Units;
  // With an increment of 1, fStep1 of 10 and fStep2 of 50, the slider moves by 1 up to 10, by 5
  // from there up to 50, and by 10 beyond.
  float fStep1;
  // Must lie above fStep1 for the band of five-increment steps to exist at all. Both thresholds
  // are values on the slider's scale, not numbers of steps.
  float fStep2;
} MENU_STEP_LEVELS;

// Members marked (menu) are working fields of the menu task's own copy; the
// clients leave them zero.
typedef struct tag_M_SLIDER_PARAMETERS {
  // A four-character database identifier, not a pointer to the value. The menu task reaches the
  // setting through it, so the entry holds no address of the client's variable.
  FOURCHARID FourCharId;           // the setting edited
  DB_DATA_TYPE minValue;           // (menu)
  DB_DATA_TYPE maxValue;           // (menu)
  DB_DATA_TYPE stepValue;          // (menu)
  DB_DATA_TYPE accelStep1;         // (menu)
  DB_DATA_TYPE accelStep2;         // (menu)
  MENU_TEXT_TABLE valueStrSuffix;  // shown behind the value; the table Hidden hides the value
  MENU_TEXT_TABLE pCtrlTextLeft;
  MENU_TEXT_TABLE pCtrlTextRight;
  // Room for 11 characters and the terminating zero; a wider range or more decimals must still
  // format within that.
  char maxString[12];  // (menu) the formatted limits
  char minString[12];  // (menu)
  // No row count travels with this pointer. A reader of the list has the U_NONE row as its end, so
  // a list without that row has no end.
  const MENU_LIMITS *pLimits;
  // Like pLimits it comes without a count; the rows correspond to those of pLimits, whose U_NONE
  // row marks the end of both.
  const MENU_STEP_LEVELS *pLevels;  // variable-step sliders only
  U8 u8precision;                   // (menu) decimals shown
} M_SLIDER_PARAMETERS;

typedef struct tag_M_PROGRESS_BAR_PARAMETERS {
  // The members resemble the slider's but lack the two acceleration steps, so those after
  // stepValue lie at other offsets. The entry must be read through the union member that its
  // control names.
  FOURCHARID FourCharId;
  DB_DATA_TYPE minValue;   // (menu)
  DB_DATA_TYPE maxValue;   // (menu)
  DB_DATA_TYPE stepValue;  // (menu)
  MENU_TEXT_TABLE valueStrSuffix;
  MENU_TEXT_TABLE pCtrlTextLeft;
  MENU_TEXT_TABLE pCtrlTextRight;
  char maxString[12];  // (menu)
  char minString[12];  // (menu)
  // Same list form as the slider's limits, ended by a U_NONE row, so one static table can serve a
  // slider and a progress bar of the same setting.
  const MENU_LIMITS *pLimits;
  U8 u8precision;  // (menu)
} M_PROGRESS_BAR_PARAMETERS;

typedef struct tag_M_NUMERIC_ENTRY_PARAMETERS {
  FOURCHARID FourCharId;
  // The slider and the progress bar hold the minimum first. Code that handles these structures
  // alike must go by member name, because reading one through the other would exchange the two
  // limits.
  DB_DATA_TYPE maxValue;   // (menu) maximum first
  DB_DATA_TYPE minValue;   // (menu)
  DB_DATA_TYPE stepValue;  // (menu)
  MENU_TEXT_TABLE valueStrSuffix;
  MENU_TEXT_TABLE pCtrlTextLeft;
  MENU_TEXT_TABLE pCtrlTextRight;
  char maxString[12];  // (menu)
  char minString[12];  // (menu)
  // The client supplies the range through this list; maxValue, minValue and stepValue above stay
  // zero in what the client sends.
  const MENU_LIMITS *pLimits;
  U8 u8precision;  // (menu)
} M_NUMERIC_ENTRY_PARAMETERS;

typedef struct tag_M_SELECTION_BOX_PARAMETERS {
  FOURCHARID FourCharId;
  // One of pSelectionList and pSelectionIcons is null, and which one it is decides whether the
  // choices appear as words or as pictures.
  MENU_TEXT_LIST pSelectionList;       // one text per choice, or null for icons
  const ICON *const *pSelectionIcons;  // one icon per choice, or null for texts
  // Runs parallel to the texts or icons, and its numbers need not be consecutive. With the values
  // 5, 10 and 20, position 1 stands for the value 10.
  const U32 *pSelectionValueArray;     // the value of each choice
  // Holds a position from 0, not a value from pSelectionValueArray. Being a U8 it reaches 255, so
  // a list can have at most 256 choices that it can point at, although numberSelections is wider.
  U8 CurSelection;                     // (menu) the position shown
  // The common length of the value array and of the text or icon list in use. Neither list carries
  // an end mark, so a count larger than the arrays would read past them.
  U32 numberSelections;
} M_SELECTION_BOX_PARAMETERS;

typedef struct tag_M_SELECTION_BUTTONS_PARAMETERS {
  FOURCHARID FourCharId;
  // There is no value array beside the texts as in the selection box, so a button is told from the
  // others by its position alone.
  MENU_TEXT_LIST pButtonText;
  U32 numberButtons;
} M_SELECTION_BUTTONS_PARAMETERS;

typedef struct tag_M_ALPHA_NUMERIC_ENTRY_PARAMETERS {
  // Unlike the numeric entry, this structure names no setting and carries no limits; the length is
  // the whole of its parameters.
  U32 maxStringLength;
} M_ALPHA_NUMERIC_ENTRY_PARAMETERS;

typedef struct tag_M_ACTION_PARAMETERS {
  // Runs while the menu lock is held. Since the T_MENU_ functions called by other tasks take that
  // same lock and wait for it, long work in here holds those tasks up as well.
  M_ACTION_FUNCTION *pt2Function;
  BOOLEAN confirm;  // TRUE: the user confirms first
} M_ACTION_PARAMETERS;

typedef struct tag_M_SUB_MENU_PARAMETERS {
  // Choice i shows pSubMenuChoices[i] and opens the sub-menu pSubMenuNames[i], so the two lists
  // must be reordered together. The caption may differ from the sub-menu's own name because they
  // are separate texts.
  MENU_TEXT_LIST pSubMenuChoices;    // captions of the choices
  MENU_TEXT_LIST pSubMenuNames;      // the sub-menus they open, same order
  const ICON *const *pSubMenuIcons;  // or null
  // Counts the captions and the names, and the icons too when pSubMenuIcons is not null.
  U32 numberChoices;
  // A single function for the whole list, not one per choice as in the action list. It runs under
  // the menu lock like the other entry functions.
  M_ACTION_FUNCTION *pt2Function;  // called before the sub-menu opens, or null
  BOOLEAN bIsActive;               // the choice list is open
  S32 lastUsedMenuItem;            // (menu)
  S32 subMenuID;                   // (menu) slot of the first name
} M_SUB_MENU_PARAMETERS;

typedef struct tag_M_ACTION_LIST_PARAMETERS {
  // Parallel to pt2Function and, when given, to bConfirm: with three choices, choice 2 uses the
  // third element of each array.
  MENU_TEXT_LIST pActionListChoices;
  U32 numberChoices;
  // An array of function pointers, so the array itself must outlive the registration and not just
  // the functions it points to.
  M_ACTION_FUNCTION *const *pt2Function;  // one per choice
  BOOLEAN bIsActive;
  S32 lastUsedMenuItem;     // (menu)
  FOURCHARID FourCharId;    // the list's current choice, or a navigation item
  // Lets one list mix choices that ask for confirmation with choices that act at once; the flag is
  // looked up at the same position as the function.
  const BOOLEAN *bConfirm;  // one flag per choice, or null
} M_ACTION_LIST_PARAMETERS;

typedef struct tag_M_CHECK_LIST_PARAMETERS {
  // Passed as the argument to both getCheck and setCheck. For a group of boxes sharing the same
  // pair of functions, it is what distinguishes one box from the next.
  U32 context;
  GET_CHECK_FUNC *getCheck;
  SET_CHECK_FUNC *setCheck;
} M_CHECK_LIST_PARAMETERS;

typedef struct tag_M_ACTION_EXT_PARAMETERS {
  // The first two members have the same types and order as those of M_ACTION_PARAMETERS; the icon
  // flags follow them.
  M_ACTION_FUNCTION *pt2Function;
  BOOLEAN confirm;
  BOOLEAN bDispIconAlways;
  BOOLEAN bDispIconOnly;
} M_ACTION_EXT_PARAMETERS;

typedef struct tag_M_ANGLE_ADJUST_PARAMETERS {
  FOURCHARID FourCharId;
  // The client gives the range directly here instead of through a MENU_LIMITS list, so there are
  // no rows per display unit and the same numbers hold whatever unit is set.
  DB_DATA_TYPE minValue;  // whole numbers from the client
  DB_DATA_TYPE maxValue;
  DB_DATA_TYPE stepValue;
  DB_DATA_TYPE accelStep1;     // (menu)
  DB_DATA_TYPE accelStep2;     // (menu)
  const MENU_LIMITS *pLimits;  // not given by the client
  BOOLEAN bWrapOver;
  MENU_TEXT_TABLE pChkItemName;
  const ICON *pChkIcon;
  M_ACTION_FUNCTION *fnCbOnInfo;
} M_ANGLE_ADJUST_PARAMETERS;

// The members share one piece of storage and the union does not record which is in use. The
// control of the enclosing descriptor is the sole record, so control and parameters must be
// written as a pair; filling a second member overwrites the first.
typedef union tag_CONTROL_PARAMETERS {
  // Starts as an all-zero slider: every member's fields are zero or null.
  tag_CONTROL_PARAMETERS() : slider{} {}
  // The constructor zeroes this member, which is the largest, and that covers the others. A new
  // member larger than the slider would begin with a tail that the constructor does not set.
  M_SLIDER_PARAMETERS slider;
  M_PROGRESS_BAR_PARAMETERS progress;
  M_SELECTION_BOX_PARAMETERS selector;
  M_SELECTION_BUTTONS_PARAMETERS button;
  M_NUMERIC_ENTRY_PARAMETERS numEntry;
  M_ALPHA_NUMERIC_ENTRY_PARAMETERS alphaEntry;
  M_ACTION_PARAMETERS action;
  M_SUB_MENU_PARAMETERS submenu;
  M_ACTION_LIST_PARAMETERS actionList;
  M_CHECK_LIST_PARAMETERS checkList;
  M_ACTION_EXT_PARAMETERS actionExt;
  M_ANGLE_ADJUST_PARAMETERS angleadjust;
} CONTROL_PARAMETERS;

// One menu entry.
typedef struct tag_MENU_DESCRIPTOR {
  // Two tables with the same wording are two different entries, and the same table must be passed
  // to register, activate and unregister. A table defined once and shared by address meets this; a
  // copy in another source file does not.
  MENU_TEXT_TABLE pMenuName;  // caption and identity
  MENU_PRIORITY menuPriority;
  MENU_USER_LEVEL menuUserLevel;
  // Selects the member of parameters to read. Changing it without refilling parameters would make
  // the old bytes be taken for another structure.
  MENU_CONTROL control;
  CONTROL_PARAMETERS parameters;
} MENU_DESCRIPTOR;

// ---- Messages to the menu task ----------------------------------------------------

typedef struct tag_MSG_ADD_MENU_TAB {  // command 17
  // The header is the first member of each message here, so a receiver can look at the command
  // through a GENERIC_MESSAGE before it knows which structure it holds.
  GENERIC_MESSAGE header;
  MENU_TEXT_TABLE pTabName;
  TAB_PRIORITY priority;
  const ICON *pTabIcon;
  MENU_USER_LEVEL menuUserLevel;
} MSG_ADD_MENU_TAB;

// One message serves items of several kinds of container. The client functions show which members
// name the container: the tab for main items, view with splitType for hot items, pSubMenuName for
// sub-menu items and pInfoMenuName for info items. Quick items are registered without a container.
typedef struct tag_MSG_ADD_MENU_ITEM {  // commands 18 and 24 (pTabName: the floating menu)
  GENERIC_MESSAGE header;
  MENU_TEXT_TABLE pTabName;
  LAYER_ID view;
  SPLIT_WINDOW_TYPE splitType;
  MENU_TEXT_TABLE pSubMenuName;
  MENU_TEXT_TABLE pInfoMenuName;
  const ICON *pMenuIcon;
  // The descriptor travels inside the message by value, so the client's own descriptor may go out
  // of scope after posting. What its pointers refer to may not.
  MENU_DESCRIPTOR descriptor;
} MSG_ADD_MENU_ITEM;

typedef struct tag_MSG_ADD_SUB_MENU {  // command 19; only the name and icon are kept
  GENERIC_MESSAGE header;
  MENU_TEXT_TABLE pSubMenuName;
  // The type does not match the content: a MENU_PRIORITY has to be cast to be stored here. The
  // enumeration has U32 as its underlying type, so numbers beyond the tab slots can be held too.
  TAB_PRIORITY priority;  // carries a MENU_PRIORITY
  const ICON *pMenuIcon;
  MENU_USER_LEVEL menuUserLevel;
} MSG_ADD_SUB_MENU;

// A hot menu has no name table. The pair of view and split type identifies it, and the same pair
// must be given when its items are registered or removed.
typedef struct tag_MSG_ADD_HOT_MENU {  // command 20
  GENERIC_MESSAGE header;
  LAYER_ID view;
  SPLIT_WINDOW_TYPE type;
} MSG_ADD_HOT_MENU;

typedef struct tag_MSG_ADD_INFO_MENU {  // command 21
  GENERIC_MESSAGE header;
  MENU_TEXT_TABLE pInfoMenuName;
} MSG_ADD_INFO_MENU;

// The two key handlers belong to the menu as a whole, whereas the functions of its items come
// later with command 24.
typedef struct tag_MSG_ADD_FLOATING_MENU {  // command 22
  GENERIC_MESSAGE header;
  MENU_TEXT_TABLE pFloatingMenuName;
  M_ACTION_FUNCTION *GoToKeyHandler;
  M_ACTION_FUNCTION *ExitKeyHandler;
  BOOLEAN bDisplayAltName;
  // Unlike the other texts this one is copied into the message, so the caller's string can be
  // discarded after the call. It is a plain string and not a table of languages. A name of 25
  // characters arrives as its first 19.
  char aStrAltName[20];  // zero-terminated within the 20
} MSG_ADD_FLOATING_MENU;

typedef struct tag_MSG_REMOVE_FLOATING_MENU {  // command 23
  GENERIC_MESSAGE header;
  MENU_TEXT_TABLE pFloatingMenuName;
} MSG_REMOVE_FLOATING_MENU;

// Activating needs the same data as removing, so the structure is shared and the command number in
// the header is what tells 23 from 25.
typedef MSG_REMOVE_FLOATING_MENU MSG_ACTIVATE_FLOATING_MENU;  // command 25

typedef struct tag_MSG_REMOVE_SINGLE_CENTERED_MENU {  // command 26
  GENERIC_MESSAGE header;
  MENU_TEXT_TABLE pSingleCenteredMenuName;
} MSG_REMOVE_SINGLE_CENTERED_MENU;

// Repeats the members of MSG_ADD_MENU_ITEM in the same order up to the descriptor and adds two
// flags behind them. A member inserted in one of the two structures ends that match.
typedef struct tag_MSG_ADD_SINGLE_CENTERED_MENU_ITEM {  // command 27
  GENERIC_MESSAGE header;
  MENU_TEXT_TABLE pTabName;  // the single-centred menu's name
  LAYER_ID view;
  SPLIT_WINDOW_TYPE splitType;
  MENU_TEXT_TABLE pSubMenuName;
  MENU_TEXT_TABLE pInfoMenuName;
  const ICON *pMenuIcon;
  MENU_DESCRIPTOR descriptor;
  BOOLEAN bDisplayMenu;
  BOOLEAN bLoopSelection;
} MSG_ADD_SINGLE_CENTERED_MENU_ITEM;

typedef struct tag_MSG_ACTIVATE_SINGLE_CENTERED_MENU {  // command 28
  GENERIC_MESSAGE header;
  // An item's title and not a container's name, because the functions that register single-centred
  // items take no name other than the title.
  MENU_TEXT_TABLE pSingleCenteredMenuName;  // an item's title
  LAYER_ID eCurrentView;
  BOOLEAN bDisplayMenu;
  BOOLEAN bLoopSelection;
  MENU_TEXT_TABLE pMenuLocation;
} MSG_ACTIVATE_SINGLE_CENTERED_MENU;

typedef struct tag_MSG_REMOVE_TAB {  // command 29
  GENERIC_MESSAGE header;
  MENU_TEXT_TABLE pTabName;
} MSG_REMOVE_TAB;

// The members stand in another order than in MSG_ADD_MENU_ITEM: the item's title comes first and
// pInfoMenuName precedes the view. The item is located by title together with its tab, its view
// and split type, or its sub-menu.
typedef struct tag_MSG_REMOVE_MENU {  // command 30
  GENERIC_MESSAGE header;
  MENU_TEXT_TABLE pMenuName;
  MENU_TEXT_TABLE pTabName;
  MENU_TEXT_TABLE pInfoMenuName;  // not read
  LAYER_ID view;
  SPLIT_WINDOW_TYPE splitType;
  MENU_TEXT_TABLE pSubMenuName;
} MSG_REMOVE_MENU;

typedef struct tag_MSG_ACTIVATE_INFO_MENU {  // command 31
  GENERIC_MESSAGE header;
  MENU_TEXT_TABLE pInfoMenuName;
  // The array stays with the caller and is read later in the menu task, so it must not be a local
  // variable of the function that posts the message.
  const MENU_TEXT_TABLE *pActiveMenus;  // titles of the items to show
  U8 u8numActiveMenus;
} MSG_ACTIVATE_INFO_MENU;

// Three commands without data share this structure; the command number in the header carries the
// whole request.
typedef struct tag_MSG_CLEAR_MENU {  // commands 32, 33 and 34
  GENERIC_MESSAGE header;
} MSG_CLEAR_MENU;

// ---- Client functions (any task) ------------------------------------------------------
// Each posts one message to the menu task's mailbox ('TMNU') with mailbox
// priority 3 and returns TRUE; while 'TMNU' holds no valid value it sends
// nothing and returns FALSE (or just returns). TRUE says only that the message
// was posted. Containers must be registered before their items.

BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                         MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                         MENU_USER_LEVEL userLevel);
// Takes icons where the text version takes pSelectionList. The icon array, the value array and
// numSelctions describe the same choices and must agree in length.
BOOLEAN U_MENU_bRegisterMainIconSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                             MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                             const ICON *const *pSelectionIcons, const U32 *pSelectionValues,
                                             MENU_USER_LEVEL userLevel);
// The left, right and suffix texts are of the same type, so an exchanged pair compiles and shows
// up only on the screen.
BOOLEAN U_MENU_bRegisterMainSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                       FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                       MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                       MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel);
// pLevels must have its rows in the order of pLimits, since the thresholds for a unit are found at
// the position of that unit's limits.
BOOLEAN U_MENU_bRegisterMainVarStepSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                              MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                              const MENU_LIMITS *pLimits, const MENU_STEP_LEVELS *pLevels,
                                              MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                              MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel);
// The parameters are the same as those of U_MENU_bRegisterMainSliderMenu, so the name of the
// function called is all that decides between the two controls. The numeric entry below has this
// parameter list as well.
BOOLEAN U_MENU_bRegisterMainProgBarMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                        MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                        MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainNumEntryMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                         MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                         MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel);
// Choice i uses element i of pt2Function and of bConfirm, so u32numActionItems must not exceed the
// length of either array. A null bConfirm is allowed.
BOOLEAN U_MENU_bRegisterMainActionListMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                           MENU_PRIORITY menuPriority, MENU_TEXT_LIST pActionListChoices,
                                           M_ACTION_FUNCTION *const *pt2Function, U32 u32numActionItems,
                                           MENU_USER_LEVEL userLevel, FOURCHARID fourCharId, const BOOLEAN *bConfirm);
// With bConfirm TRUE the function runs after the user has agreed; either way it runs in the menu
// task and not in the task that registered it.
BOOLEAN U_MENU_bRegisterMainActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                       M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel);
// pSumMenuChoices holds the captions and pSumMenuNames the sub-menus they open. Both have the same
// type and must be in the same order. The sub-menus themselves are registered separately with
// U_MENU_bRegisterSubMenu.
BOOLEAN U_MENU_bRegisterMainSubMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                    MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                    const ICON *const *pSubMenuIcons, U32 u32numSubMenus, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainSubMenuWithIcon(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, const ICON *pMenuIcon,
                                            MENU_PRIORITY menuPriority, MENU_TEXT_LIST pSumMenuChoices,
                                            MENU_TEXT_LIST pSumMenuNames, const ICON *const *pSubMenuIcons,
                                            U32 u32numSubMenus, MENU_USER_LEVEL userLevel);
// p2Function is called before the sub-menu opens, which gives the client a moment to bring
// settings up to date that the sub-menu's items will show.
BOOLEAN U_MENU_bRegisterMainSubMenuWithAction(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                              MENU_PRIORITY menuPriority, MENU_TEXT_LIST pSumMenuChoices,
                                              MENU_TEXT_LIST pSumMenuNames, const ICON *const *pSubMenuIcons,
                                              U32 u32numSubMenus, MENU_USER_LEVEL userLevel,
                                              M_ACTION_FUNCTION *p2Function);

// The hot variants take an icon where the main variants take the tab, and name their container at
// the end by view and splitType. That pair must already be registered through
// U_MENU_bRegisterQuickpaneMenu.
BOOLEAN U_MENU_bRegisterHotSelectorMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                        const U32 *pSelectionValues, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotIconSelectorMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon,
                                            MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                            const ICON *const *pSelectionIcons, const U32 *pSelectionValues,
                                            MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotSliderMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                      FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                      MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                      MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                      SPLIT_WINDOW_TYPE splitType);
// Limits and levels are paired row by row as in the main-menu version; the two lists can be shared
// between both registrations of one setting.
BOOLEAN U_MENU_bRegisterHotVarStepSliderMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon,
                                             MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                             const MENU_LIMITS *pLimits, const MENU_STEP_LEVELS *pLevels,
                                             MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                             MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                             SPLIT_WINDOW_TYPE splitType);
// Has the same parameters as U_MENU_bRegisterHotSliderMenu, so a change from one kind of slider to
// the other needs nothing but the other function name.
BOOLEAN U_MENU_bRegisterHotImmediateSliderMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon,
                                               MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                               const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                               MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                               MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotProgBarMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                       FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                       MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                       MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                       SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotNumEntryMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                        MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                        MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType);
// FourCharId and bConfirm come last here, after the view and split type, whereas the main-menu
// version has them directly after the user level.
BOOLEAN U_MENU_bRegisterHotActionListMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                          MENU_TEXT_LIST pActionListChoices, M_ACTION_FUNCTION *const *pt2Function,
                                          U32 u32numActionItems, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                          SPLIT_WINDOW_TYPE splitType, FOURCHARID FourCharId, const BOOLEAN *bConfirm);
BOOLEAN U_MENU_bRegisterHotActionListShrunkenMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon,
                                                  MENU_PRIORITY menuPriority, MENU_TEXT_LIST pActionListChoices,
                                                  M_ACTION_FUNCTION *const *pt2Function, U32 u32numActionItems,
                                                  MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType,
                                                  FOURCHARID FourCharId, const BOOLEAN *bConfirm);
BOOLEAN U_MENU_bRegisterHotActionMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                      M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel,
                                      LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
// The sub-menus named in pSumMenuNames are the same kind of container that main-menu entries open,
// so one sub-menu can be reached from a tab and from a hot menu by passing the same name table.
BOOLEAN U_MENU_bRegisterHotSubMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                   MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                   const ICON *const *pSubMenuIcons, U32 u32numSubMenus, MENU_USER_LEVEL userLevel,
                                   LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotSubMenuWithNoArrow(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon,
                                              MENU_PRIORITY menuPriority, MENU_TEXT_LIST pSumMenuChoices,
                                              MENU_TEXT_LIST pSumMenuNames, const ICON *const *pSubMenuIcons,
                                              U32 u32numSubMenus, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                              SPLIT_WINDOW_TYPE splitType);

// In the sub-menu variants the item's title comes first and the containing sub-menu second. Both
// are text tables, so exchanging them compiles but names the wrong container.
BOOLEAN U_MENU_bRegisterSubMenuSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                            const ICON *pMenuIcon, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                            const U32 *pSelectionValues, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuIconSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                                const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                                FOURCHARID FourCharId, U32 numSelctions,
                                                const ICON *const *pSelectionIcons, const U32 *pSelectionValues,
                                                MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                          const ICON *pMenuIcon, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                          const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                          MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                          MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuProgBarMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                           const ICON *pMenuIcon, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                           const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                           MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                           MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuNumEntryMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                            const ICON *pMenuIcon, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                            MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                            MENU_USER_LEVEL userLevel);
// Takes no confirmation flags, unlike the main, hot and info versions of the action list. A choice
// that needs the user's consent cannot ask for it through this call.
BOOLEAN U_MENU_bRegisterSubMenuActionListMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                              const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                              MENU_TEXT_LIST pActionListChoices, M_ACTION_FUNCTION *const *pt2Function,
                                              U32 u32numActionItems, MENU_USER_LEVEL userLevel, FOURCHARID FourCharId);
BOOLEAN U_MENU_bRegisterSubMenuActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                          const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                          M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterHotSubMenuActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                             const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                             M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm,
                                             MENU_USER_LEVEL userLevel);
// Places an entry that opens further sub-menus inside a sub-menu: pSubMenuName is the container,
// while pSumMenuNames lists the ones it leads to.
BOOLEAN U_MENU_bRegisterSubMenuSubMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName, const ICON *pMenuIcon,
                                       MENU_PRIORITY menuPriority, MENU_TEXT_LIST pSumMenuChoices,
                                       MENU_TEXT_LIST pSumMenuNames, const ICON *const *pSubMenuIcons,
                                       U32 u32numSubMenus, MENU_USER_LEVEL userLevel);
// getCheck comes before setCheck, and the compiler cannot tell them apart. u32Context is handed to
// both, so boxes sharing the two functions need different contexts.
BOOLEAN U_MENU_bRegisterSubMenuCheckBoxMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                            const ICON *pMenuIcon, MENU_PRIORITY menuPriority, U32 u32Context,
                                            GET_CHECK_FUNC *getCheck, SET_CHECK_FUNC *setCheck,
                                            MENU_USER_LEVEL userLevel);
// Same parameters as the check box version. A list of several lines is built by calling this once
// per line with the line's own context.
BOOLEAN U_MENU_bRegisterSubMenuCheckListMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                             const ICON *pMenuIcon, MENU_PRIORITY menuPriority, U32 u32Context,
                                             GET_CHECK_FUNC *getCheck, SET_CHECK_FUNC *setCheck,
                                             MENU_USER_LEVEL userLevel);

// The info menu named second has to be registered first with U_MENU_bRegisterInfoMenu. Which of
// its items appear is decided later by the titles passed to U_MENU_ActivateInfoMenu.
BOOLEAN U_MENU_bRegisterInfoActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pInfoMenuName,
                                       MENU_PRIORITY menuPriority, M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm,
                                       MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterInfoActionListMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pInfoMenuName,
                                           MENU_PRIORITY menuPriority, MENU_TEXT_LIST pActionListChoices,
                                           M_ACTION_FUNCTION *const *pt2Function, U32 u32numActionItems,
                                           MENU_USER_LEVEL userLevel, FOURCHARID fourCharId, const BOOLEAN *bConfirm);

// No container is passed because there is one quick menu. T_MENU_vActivateQuickMenu opens it with
// the items registered up to then, so these calls belong before it.
BOOLEAN U_MENU_bRegisterQuickSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                          U32 numSelctions, MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                          MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterQuickSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                        const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                        MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                        MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterQuickVarStepSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                               const MENU_STEP_LEVELS *pLevels, MENU_TEXT_TABLE pControlTextLeft,
                                               MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                               MENU_USER_LEVEL userLevel);

// The container comes first and the item second, the reverse of the main, sub-menu and info
// variants.
BOOLEAN U_MENU_bRegisterFloatingMenuSliderItem(MENU_TEXT_TABLE pFloatingMenuName, MENU_TEXT_TABLE pSliderName,
                                               const ICON *pFloatingMenuItemIcon, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                               MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                               MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterFloatingMenuActionExtItem(MENU_TEXT_TABLE pFloatingMenuName,
                                                  MENU_TEXT_TABLE pFloatingMenuItemName,
                                                  const ICON *pFloatingMenuItemIcon, BOOLEAN bDispIconAlways,
                                                  BOOLEAN bDispIconOnly, MENU_PRIORITY menuItemPriority,
                                                  M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm,
                                                  MENU_USER_LEVEL userLevel);
// The range is passed as three whole numbers and not as a limits list, so it does not change with
// the display unit.
BOOLEAN U_MENU_bRegisterFloatingMenuAngleAdjustItem(MENU_TEXT_TABLE pFloatingMenuName, MENU_TEXT_TABLE pMenuItemName,
                                                    const ICON *pItemIcon, M_ACTION_FUNCTION *fnCbOnInfo,
                                                    MENU_PRIORITY menuPriority, FOURCHARID FourCharId, S32 s32MinVal,
                                                    S32 s32MaxVal, S32 s32StepVal, BOOLEAN bWrapOver,
                                                    MENU_TEXT_TABLE pChkItemName, const ICON *pChkIcon,
                                                    MENU_USER_LEVEL userLevel);

// Takes no priority, user level or container. The title alone identifies the item, and it is also
// what U_MENU_vActivateSingleCenteredMenu expects.
BOOLEAN U_MENU_bRegisterSingleCenteredMenuSelectorMenu(MENU_TEXT_TABLE pMenuName, FOURCHARID FourCharId,
                                                       U32 u32numSelections, MENU_TEXT_LIST pSelectionList,
                                                       const U32 *pSelectionValues, BOOLEAN bDisplayMenu,
                                                       BOOLEAN bLoopValues);
BOOLEAN U_MENU_bRegisterSingleCenteredMenuSliderMenu(MENU_TEXT_TABLE pMenuName, FOURCHARID FourCharId,
                                                     const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                                     MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                                     BOOLEAN bDisplayMenu, BOOLEAN bLoopValues);
// Carries an icon as its second parameter, which the selector and the plain slider versions do not
// have, so their argument lists cannot be reused unchanged.
BOOLEAN U_MENU_bRegisterSingleCenteredMenuVarStepSliderMenu(
    MENU_TEXT_TABLE pMenuName, const ICON *pIcon, FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
    const MENU_STEP_LEVELS *pLevels, MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
    MENU_TEXT_TABLE pValueSuffix, BOOLEAN bDisplayMenu, BOOLEAN bLoopValues);

// Must be posted before the items that name this tab. When both come from one task, calling in
// that order is enough to post them in that order.
BOOLEAN U_MENU_bRegisterTab(MENU_TEXT_TABLE pTabName, TAB_PRIORITY priority, const ICON *pTabIcon,
                            MENU_USER_LEVEL userLevel);
// Nothing but the name and the icon is kept by the menu task, so priority and userLevel do not
// influence how the sub-menu is shown. Access is set on the items and on the entry that opens it.
BOOLEAN U_MENU_bRegisterSubMenu(MENU_TEXT_TABLE pSubMenuName, MENU_PRIORITY priority, const ICON *pMenuIcon,
                                MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterQuickpaneMenu(LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
// Creates the container; it shows nothing until U_MENU_ActivateInfoMenu is called with the same
// table.
BOOLEAN U_MENU_bRegisterInfoMenu(MENU_TEXT_TABLE pMenuTitle);
// pStrAltName null: no alternative name (bDisplayAltName is sent FALSE); at
// most 19 of its characters are kept.
BOOLEAN U_MENU_bRegisterFloatingMenu(MENU_TEXT_TABLE pMenuTitle, M_ACTION_FUNCTION *fnCbOnGoTo,
                                     M_ACTION_FUNCTION *fnCbOnExit, BOOLEAN bDisplayAltName, const char *pStrAltName);
// Returns nothing, so a caller cannot learn from it whether the message was posted. The menu and
// its items have to be registered beforehand.
void U_MENU_ActivateFloatingMenu(MENU_TEXT_TABLE pFloatingMenuName);
// TRUE comes back before the menu task has acted on the message. Texts, icons and functions of the
// menu may still be in use at that moment and must stay valid beyond the return.
BOOLEAN U_MENU_bUnregisterFloatingMenu(MENU_TEXT_TABLE pFloatingMenuName);
// pMenuName is the title of a registered item. The two flags are sent again here, although they
// were also given at registration.
void U_MENU_vActivateSingleCenteredMenu(MENU_TEXT_TABLE pMenuName, LAYER_ID eCurrentView, BOOLEAN bDisplayMenu,
                                        BOOLEAN bLoopValues, MENU_TEXT_TABLE pMenuLocation);
BOOLEAN U_MENU_bUnregisterSingleCenteredMenu(MENU_TEXT_TABLE pSingleCenteredMenuName);
// pActiveMenus lists the titles of the items to show, compared by table address. The U8 count
// allows up to 255 of them.
void U_MENU_ActivateInfoMenu(MENU_TEXT_TABLE pInfoMenuName, const MENU_TEXT_TABLE *pActiveMenus, U8 u8numActiveMenus);
BOOLEAN U_MENU_bUnregisterTab(MENU_TEXT_TABLE pTabName);
// Both tables must be those used at registration; the title comes first and the tab second, as in
// the register functions.
BOOLEAN U_MENU_bUnregisterMainMenuItem(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName);
// The sub-menu comes first and the item second, opposite to U_MENU_bUnregisterMainMenuItem and to
// the functions that register sub-menu items. Both have the same type, so the order has to be
// checked by eye.
BOOLEAN U_MENU_bUnregisterSubMenuItem(MENU_TEXT_TABLE pSubMenuName, MENU_TEXT_TABLE pSubMenuItemName);
// Needs the view and the split type of the registration, since an entry of the same title may
// exist in the hot menus of several views.
BOOLEAN U_MENU_bUnregisterHotMenuItem(MENU_TEXT_TABLE pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bUnregisterQuickMenuItem(MENU_TEXT_TABLE pMenuName);
// This call and the two below post a message without data and return before it is handled, so the
// caller must not assume that the screen has changed when they return.
void U_MENU_vClearMenus(void);
void U_MENU_vHideMenus(void);
void U_MENU_vRestoreMenus(void);

// Prints value with "%.0f", "%.1f", "%.2f" (precision 0, 1, 2) or "%.3f" (any
// other); the caller's buffer must hold the text.
void U_MENU_vPrecisionFormat(char *endString, float value, int precision);
