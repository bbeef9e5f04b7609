// The waypoint, route and track manager's own types and module state. The
// manager has no task: its keys, menu actions and timer run in the navigation
// task, its draw function in the view task under RES_NAV_DATA, and every
// writer of the lists below holds that lock as well.
#pragma once

#include <bitset>

#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "nav/u_nav_twr.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "types.h"

// ---- Enumerations ----------------------------------------------------------------------

typedef enum tag_GROUP_MGR_INPUT_STATE : U32 {
  STATE_SLEEP = 0,
  STATE_ITEM_LIST = 1,
  STATE_OPTIONS_MENU = 2,
  STATE_SORTBY_MENU = 3
} GROUP_MGR_INPUT_STATE;

typedef enum tag_GROUP_MGR_MODE : U32 {
  MODE_INVALID = 0,
  MODE_BROWSE = 1,
  MODE_EDIT_GROUP = 2,
  MODE_EDIT_ROUTE = 3,
  MODE_MULTI_SELECT = 4,
  MODE_SEARCH = 5,
  MODE_PASTE = 6,
  MODE_WAYPOINTSETTINGS = 7,
  MODE_REORDER_WAYPOINT_IN_ROUTE = 8,
  MODE_WAKELINE_SETTINGS = 9
} GROUP_MGR_MODE;

typedef enum tag_GROUP_MGR_MULTI_SELECT_MODE : U32 {
  GROUP_MULTI_SELECT_INVALID = 0,
  GROUP_MULTI_SELECT_DELETE = 1,
  GROUP_MULTI_SELECT_EXPORT = 2,
  GROUP_MULTI_SELECT_DUPLICATE = 3,
  GROUP_MULTI_SELECT_MOVE = 4,
  GROUP_MULTI_SELECT_SHARE = 5,
  GROUP_MULTI_SELECT_LOCK = 6,
  GROUP_MULTI_SELECT_SHOW = 7,
  GROUP_MULTI_SELECT_HIDE = 8,
  GROUP_MULTI_SELECT_SETWAYPOINTICON = 9,
  GROUP_MULTI_SELECT_EXPORT_TO_KORVEL = 10
} GROUP_MGR_MULTI_SELECT_MODE;

typedef enum tag_SORTBY_ORDER : U32 {
  SORTBY_ATOZ = 0,
  SORTBY_ZTOA = 1,
  SORTBY_NEWEST = 2,
  SORTBY_OLDEST = 3,
  SORTBY_DISTANCE = 4,
  SORTBY_ICON = 5
} SORTBY_ORDER;

typedef enum tag_SEARCHBY_MENU_MODE : U32 {
  SEARCHBY_NAME = 0,
  SEARCHBY_DATE = 1,
  SEARCHBY_DISTANCE = 2,
  SEARCHBY_ICON = 3,
  SEARCHBY_ICON_CATEGORY = 4
} SEARCHBY_MENU_MODE;

typedef enum tag_CHANGE_ITEM_MODE : U32 {
  CHANGE_ITEM_TO_SHARE = 0,
  CHANGE_ITEM_TO_LOCK = 1,
  CHANGE_ITEM_TO_HIDE = 2,
  CHANGE_ITEM_TO_SHOW = 3
} CHANGE_ITEM_MODE;

typedef enum tag_ICONCATEGORY_MENU : U32 {
  ICONCATEGORY_DEFAULT = 0,
  ICONCATEGORY_ENVIRONMENT = 1,
  ICONCATEGORY_FISH = 2,
  ICONCATEGORY_RECREATION = 3,
  ICONCATEGORY_NAVIGATION = 4,
  ICONCATEGORY_SUPPLIES = 5,
  ICONCATEGORY_ALERTS = 6,
  ICONCATEGORY_GEOMETRY = 7
} ICONCATEGORY_MENU;

typedef enum tag_GROUP_MGR_MENU_ITEM_STATE : U32 {
  GROUP_MGR_MENU_ITEM_STATE_IDLE = 0,
  GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED = 1,
  GROUP_MGR_MENU_ITEM_STATE_EXPANDED = 2
} GROUP_MGR_MENU_ITEM_STATE;

// The kind of an edit field, valued by its character code.
typedef enum tag_GROUP_MGR_EDIT_TYPE : U32 {
  EDIT_TYPE_INVALID = 0,
  EDIT_TYPE_SAVE = '\n',
  EDIT_TYPE_STATIC = ' ',
  EDIT_TYPE_00 = '0',
  EDIT_TYPE_01 = '1',
  EDIT_TYPE_03 = '3',
  EDIT_TYPE_05 = '5',
  EDIT_TYPE_07 = '7',
  EDIT_TYPE_09 = '9',
  EDIT_TYPE_ICON_ARRAY = 'A',
  EDIT_TYPE_YESNO = 'B',
  EDIT_TYPE_CHAR = 'C',
  EDIT_TYPE_ICON = 'I',
  EDIT_TYPE_STRING_LIST = 'L',
  EDIT_TYPE_MIXED_CHAR = 'M',
  EDIT_TYPE_COLOR = 'O',
  EDIT_TYPE_WAKELINESTYLE = 'P',
  EDIT_TYPE_WAKELINECOLOR = 'R',
  EDIT_TYPE_NS = 'S',
  EDIT_TYPE_TRACKSTYLE = 'T',
  EDIT_TYPE_ICON_VAR = 'V',
  EDIT_TYPE_EW = 'W'
} GROUP_MGR_EDIT_TYPE;

// ---- Records -----------------------------------------------------------------------------

struct tag_POPUP_WINDOW;
struct tag_MSG_KEY_CHANGE;
typedef const char *const *GROUP_MGR_TEXT;  // a 22-language text table

typedef struct tag_POPUP_WINDOW {
  GROUP_MGR_TEXT strTitle;
  BOOLEAN bActive;
  POINT ptAnchor;
  S32 nWidth;
  S32 nHeight;
  GROUP_MGR_TEXT *ppStrFooter;
  void (*pDrawFunc)(struct tag_POPUP_WINDOW *pPopup, BITMAP *pBitmap);
  BOOLEAN (*pKeyHandleFunc)(struct tag_POPUP_WINDOW *pPopup, struct tag_MSG_KEY_CHANGE *pKey);
  void (*pDestoryFunc)(struct tag_POPUP_WINDOW *pPopup);
  void *pData;
} POPUP_WINDOW;

typedef struct tag_POPUP_ALARMWINDOW {
  POPUP_WINDOW parent;
  const char *pStrMessage;
  U32 nUINoteCountdown;
  BOOLEAN (*pExitHandleFunc)(void);
} POPUP_ALARMWINDOW;

typedef struct tag_EDIT_FIELD {
  GROUP_MGR_TEXT name;
  S16 highlight;
  GROUP_MGR_EDIT_TYPE type;
  U16 string_len;
  char *value_string;
  const char *candidate_mask;
  S16 left_part_percent;
  BOOLEAN bInactive;
  void (*pHookDataFunc)(struct tag_POPUP_EDIT_WINDOW *pDialog);
  const void *pDisplayList;
  U16 nDisplayList;
  BOOLEAN bDisabled;
} EDIT_FIELD;

typedef struct tag_POPUP_EDIT_WINDOW {
  POPUP_WINDOW parent;
  EDIT_FIELD *pEditFields;
  BOOLEAN bDirty;
  BOOLEAN (*pUpdateDataFunc)(struct tag_POPUP_EDIT_WINDOW *pDialog);
  void (*pSaveFunc)(void *pData, U16 u32Index);
  void (*pCancelFunc)(U16 u32Index);
  void *pData;
  U16 u32Index;
  BOOLEAN bOutside;
} POPUP_EDIT_WINDOW;

typedef struct tag_GROUP_MGR_MENU_ITEM {
  GROUP_MGR_MENU_ITEM_STATE status;
  GROUP_MGR_TEXT strName;
  struct tag_GROUP_MGR_MENU_ITEM *parent;
  struct tag_GROUP_MGR_MENU_ITEM *first_child;
  void (*p2Function)(U32 u32Arg);
  struct tag_GROUP_MGR_MENU_ITEM *last;
  struct tag_GROUP_MGR_MENU_ITEM *next;
} GROUP_MGR_MENU_ITEM;

typedef struct tag_POPUP_MENU_WINDOW {
  POPUP_WINDOW parent;
  GROUP_MGR_MENU_ITEM *pMenu;
  BOOLEAN bVeticalCentered;
  void *pData;
} POPUP_MENU_WINDOW;

typedef struct tag_SEARCHBYMODE {
  U8 u8Status;
  FLOAT uDsitance;
  FLOAT uDsitanceMin;
  FLOAT uDsitanceMax;
  U8 u8Icon;
  U16 u16Depth;
  char sDateTime[12];
  POINT pt;
  char sName[20];
  U8 u8IconCategory;
} SEARCHBYMODE;

typedef struct tag_WAYPOINT_SETTINGS {
  U8 u8DefaultWaypointIcon;
  BOOLEAN s_bTurnOnSelection;
} WAYPOINT_SETTINGS;
typedef struct tag_WAYPOINT_ICON {
  U8 u8WaypointIconUsed;
} WAYPOINT_ICON;

// One element of the sort buffer: a 4-byte key read by the sort order.
typedef struct tag_CMP_DATA {
  union {
    const char *pBuff;
    U8 u8Buff;
    U32 u32Buff;
    float fBuff;
  } puff;
  U16 u16ListIDs;
} CMP_DATA;

typedef struct tag_TRACK_INFO {
  TRACK_HEADER trackHeader;
  U8 u8TrackVisible;
  U8 u8TrackStyle;
  U8 u8TrackColor;
} TRACK_INFO;
typedef struct tag_WAKELINE_INFO {
  WAKELINE_HEADER WakelineHeader;
  U8 u8WakelineVisible;
  U8 u8WakelineStyle;
  U8 u8WakelineColor;
} WAKELINE_INFO;

// ---- Limits --------------------------------------------------------------------------------

constexpr U32 GROUP_MGR_LIST_MAX = 3150;
constexpr U32 GROUP_MGR_PAGE_MAX = 32;
constexpr U32 GROUP_MGR_PATH_LEVELS = 16;
constexpr U32 GROUP_MGR_PATH_NAME = 20;
constexpr U32 GROUP_MGR_KORVEL_EXPORT_MAX = 16;
constexpr U32 GROUP_MGR_ENTITY_MAX = 20;

// ---- Icon categories -----------------------------------------------------------------------

extern const U8 ICONCATEGORY_DEFAULT_ARRAY[72];
extern const U8 ICONCATEGORY_ENVIRONMENT_ARRAY[16];
extern const U8 ICONCATEGORY_FISH_ARRAY[9];
extern const U8 ICONCATEGORY_RECREATION_ARRAY[7];
extern const U8 ICONCATEGORY_NAVIGATION_ARRAY[17];
extern const U8 ICONCATEGORY_SUPPLIES_ARRAY[5];
extern const U8 ICONCATEGORY_ALERTS_ARRAY[6];
extern const U8 ICONCATEGORY_GEOMETRY_ARRAY[7];
extern const U8 ICONCATEGORY_ICE_ARRAY[5];
extern const U8 ICONCATEGORY_MOB_ARRAY[1];
// The category of an icon as the item panel names it: the first of
// Environment ... Geometry that holds it, else ICONCATEGORY_DEFAULT ("All").
ICONCATEGORY_MENU T_NAV_GROUP_eIconCategory(U8 u8Icon);
// The categories' names, by ICONCATEGORY_MENU.
extern const GROUP_MGR_TEXT s_StringListIconCategory[8];

// ---- Module state --------------------------------------------------------------------------

extern GROUP_MGR_INPUT_STATE s_InputState;
extern GROUP_MGR_MODE s_GroupMgrMode;
extern GROUP_MGR_MULTI_SELECT_MODE s_GroupMultiSelectMode;
extern void (*s_FuncPtr_MultiSelectDone)(U32);
// The waypoints and autopilot tracks marked for the export to the autopilot.
extern U16 s_nWaypointsSelected, s_nWakelinesSelected;
extern POPUP_WINDOW *s_pPopupWindow;
extern POPUP_ALARMWINDOW *s_pPopupAlarmWindow;
extern U16 s_u16CurrentGroupID;
extern U16 s_u16ParentGroupID;
extern char s_strGroupPath[GROUP_MGR_PATH_LEVELS][GROUP_MGR_PATH_NAME];
extern U16 s_u16CurrentGroupPathDepth;
extern U16 s_u16ListIDs[GROUP_MGR_LIST_MAX];
extern U16 s_u16ListCount;
extern U16 s_u16CurrentParentID[GROUP_MGR_LIST_MAX];
extern U16 s_u16CurrentGrandParentID[GROUP_MGR_LIST_MAX];
extern U16 s_u16ShowItemIDs[GROUP_MGR_PAGE_MAX];
extern U16 s_u16ShowItemsCount;
extern U16 s_u16ShowCurrentParentID[GROUP_MGR_LIST_MAX];
extern U16 s_u16FirstShowItemIndexInList;
extern U16 s_u16HighlightIndex;
extern U16 s_u16MaxShowItems;
extern U16 s_u16SearchResultListCount;
extern U16 s_u16HighLightSearchResultListIndex;
extern SEARCHBY_MENU_MODE s_SearchbyFlag;
extern SORTBY_ORDER s_SortByOrder;
extern S16 s_s16SortByMenuSelection;
extern CMP_DATA s_CmpDataList[GROUP_MGR_LIST_MAX];
extern U16 s_u16SelectedIDs[GROUP_MGR_LIST_MAX];
extern U16 s_u16SelectedIDParents[GROUP_MGR_LIST_MAX];
extern U16 s_u16SelectedIDGrandparents[GROUP_MGR_LIST_MAX];
extern U16 s_u16SelectedCount;
// Route points selected through their route by the last toggle, by route position.
extern BOOLEAN s_bSelectedWaypointInRoute[NAV_ROUTE_POINTS];
extern U16 s_u16CurrentEditGroupID;
extern U16 s_u16NewMarkedWpUid;
extern U16 s_u16ShowGroupListIDs[GROUP_MGR_LIST_MAX];
extern U16 s_u16ShowGroupListCount;
extern U16 s_u16GroupEntityArray[GROUP_MGR_ENTITY_MAX];
extern FLOAT s_u16GroupDistance;
extern U16 s_u16ItemsToDisplayOnChart[GROUP_MGR_LIST_MAX + 1];
extern POINT positionChartCenter;
extern char s_strHighSelectionBarText[64];
extern char s_strLowSelectionBarText[64];
extern char s_strInstructionText[256];
extern POINT s_PtItemListRightClickMenu;

// Back to the state of program start (window closed, lists empty).
void T_NAV_GROUP_vResetState(void);

// ---- Helpers of the manager's modules --------------------------------------------------------

typedef enum tag_GROUP_MGR_KIND : U8 {
  GMK_NONE = 0,
  GMK_WAYPOINT,
  GMK_GROUP,
  GMK_ROUTE,
  GMK_TRACK,
  GMK_WAKELINE
} GROUP_MGR_KIND;

// The manager's reading of an id, and the index it uses with the store.
GROUP_MGR_KIND T_NAV_GROUP_eKind(U16 id);
U16 T_NAV_GROUP_u16Index(U16 id);
// The header of a group id (status 16), else null.
GROUP_HEADER *T_NAV_GROUP_pHeader(U16 id);
// A stored waypoint (a used slot), else null.
WAYPOINT *T_NAV_GROUP_pWaypoint(U16 id);
// An item's stored name (not terminated; at most *pu32Len characters), null when the
// item is not stored (a free slot counts as missing).
const char *T_NAV_GROUP_pcName(U16 id, U32 *pu32Len);
// The standard 11x14 font's height.
U32 T_NAV_GROUP_u32FontHeight(void);
// Rows per page for that font height.
U16 T_NAV_GROUP_u16RowsPerPage(U32 h);
// The page from list index u16First, highlighting u16Highlight.
void T_NAV_GROUP_vShowPage(U16 u16First, U16 u16Highlight);
// The walks of the group tree, marking visited bodies and groups so that a
// cycle in a damaged table ends them.
class GROUP_MGR_VISITED {
 public:
  // TRUE the first time a group slot is seen.
  bool bFirst(U16 id) {
    const U32 s = id == NAV_ROOT_SEPARATOR_ID ? NAV_WAYPOINT_SLOTS - 1 : id & 0x0FFFu;
    if (s >= NAV_WAYPOINT_SLOTS || m_seen.test(s)) return false;
    m_seen.set(s);
    return true;
  }

 private:
  std::bitset<NAV_WAYPOINT_SLOTS> m_seen;
};
// Calls f(link) for each link of the group's body chain, in chain order,
// until f answers false; stops at a body already walked.
template <class F>
void T_NAV_GROUP_vForEachLink(const GROUP_HEADER *pHeader, GROUP_MGR_VISITED &bodies, F &&f) {
  for (U16 id = pHeader->u16FirstBodyIndex; id != NAV_NO_ITEM;) {
    const GROUP_SLOT *p = T_NAV_pGetGroupSlot(id);
    if (p == nullptr || p->tBody.u8Status != GROUP_STATUS_BODY || !bodies.bFirst(id)) return;
    for (U16 link : p->tBody.u16Item) {
      if (link != NAV_NO_ITEM && !f(link)) return;
    }
    id = p->tBody.u16NextIndex;
  }
}

// ---- Searching -----------------------------------------------------------------------------

// The first place of the needle in the source, letters of either case equal;
// the source's end for an empty needle; null when it is not there.
char *stristr(const char *pstrSource, const char *pStrTofind);
// The criteria of the running search, and the category an icon-category search tests.
extern SEARCHBYMODE s_pSearchByMode;
extern ICONCATEGORY_MENU s_SearchbyIconCategoryFlag;
// The "Search By" dialogs (menu actions).
void T_NAV_GROUP_vSearchByName(U32 u32Unused);
void T_NAV_GROUP_vSearchByDate(U32 u32Unused);
void T_NAV_GROUP_vSearchByDistance(U32 u32Unused);
void T_NAV_GROUP_vSearchByIcon(U32 u32Unused);
void T_NAV_GROUP_vSearchByIconCategory(U32 u32Unused);
// The dialogs' field texts into their record (always TRUE; an impossible
// mm/dd/yy date gives the refused click).
BOOLEAN T_NAV_GROUP_bUpdateSearchDate(POPUP_EDIT_WINDOW *pEditWin);
// The dialogs' save: runs the search by the criterion nIndex and shows the results.
void T_NAV_GROUP_vSearchData(void *pData, U16 nIndex);
// Appends the matches below the group to the results, once per link.
void T_NAV_GROUP_vRecursionGetData(U16 indexGroup, U16 u16Parentindex, SEARCHBY_MENU_MODE ByMode);
// One described item against the running search's criteria.
BOOLEAN T_NAV_GROUP_vComparionData(void *pData, SEARCHBY_MENU_MODE ByMode);
// The path header for the highlighted result.
void T_NAV_GROUP_vGetRootPath(void);
// The result menu's "Jump To" and "Delete" (its question, then the delete).
void T_NAV_GROUP_vSearchJumpTo(U32 u32Unused);
void T_NAV_GROUP_vSearchDeleteEX(U32 u32Unused);
void T_NAV_GROUP_vSearchDelete(void);
// Back to browsing in the root.
void T_NAV_GROUP_vExitSearch(U32 u32Unused);
// The result menu of the highlighted row; FALSE when its kind has none.
bool T_NAV_GROUP_bOpenSearchResultMenu(void);
// The small menu of a group or route row while marking; FALSE when none opens.
bool T_NAV_GROUP_bOpenMultiSelectDirectoryMenu(void);

// ---- Sorting -------------------------------------------------------------------------------

// Sorts the list in place by the order and drops the root group from it.
void T_NAV_GROUP_vSortByOrder(SORTBY_ORDER eOrder);
// Sorts by the current order and shows the first page without a highlight.
void T_NAV_GROUP_vShowItemListSortByOrder(void);
int T_NAV_GROUP_iCmpA2Z(const void *pDataX, const void *pDataY);
int T_NAV_GROUP_iiCmpZ2A(const void *pDataX, const void *pDataY);
int T_NAV_GROUP_iCmpNewest(const void *pDataX, const void *pDataY);
int T_NAV_GROUP_iCmpOldest(const void *pDataX, const void *pDataY);
int T_NAV_GROUP_iCmpDistance(const void *pDataX, const void *pDataY);
int T_NAV_GROUP_iCmpIcon(const void *pDataX, const void *pDataY);

// ---- Distances -----------------------------------------------------------------------------

// The boat's position ('ILAT', 'ILON'); (0, 0) when either is missing.
void T_NAV_GROUP_vBoatPosition(POINT *pBoat);
// The user's distance unit ('SUDS'; nautical miles when unset).
UNIT_TYPE T_NAV_GROUP_eDistanceUnits(void);
// Rhumb-line distance from the boat in that unit.
double T_NAV_GROUP_dDistanceFrom(const POINT &boat, const POINT &pt, UNIT_TYPE eUnits);
// The farthest waypoint of a group at any depth, route points included.
double T_NAV_GROUP_dGroupDistanceFrom(const POINT &boat, U16 u16GroupId, UNIT_TYPE eUnits);

// ---- Keys, notes and closing -----------------------------------------------------------------

BOOLEAN T_NAV_GROUP_bHandleKeys(struct tag_MSG_KEY_CHANGE *pMsg);
void T_NAV_GROUP_vSelectItem(U32 u32Unused);
// The highlighted row's id, none when no row is highlighted.
U16 T_NAV_GROUP_u16HighlightedItem(void);
// Ticks since the shown note was armed; wraps after 0xFFFF.
extern U32 s_u32NavTimerCount;
void T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(char *pcText, U32 u32Countdown);
BOOLEAN T_NAV_GROUP_vExitAlarmMessage(void);
void T_NAV_GROUP_vDrawAlarmMessage(POPUP_WINDOW *pWin, BITMAP *pBitmap);
void T_NAV_GROUP_vDrawAlarmMessageLeft(POPUP_WINDOW *pWin, BITMAP *pBitmap);
void T_NAV_GROUP_vExitMainWindow(void);
void T_NAV_GROUP_vExitDialog(void);

// ---- Option menus ----------------------------------------------------------------------------

void T_NAV_GROUP_vMenuWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap);
BOOLEAN T_NAV_GROUP_bMenuDraw(BITMAP *pBitmap, GROUP_MGR_MENU_ITEM *pMenu, POINT *pptAnchor, BOOLEAN bCenter);
BOOLEAN T_NAV_GROUP_bMenuWindowHandleKeys(POPUP_WINDOW *pWin, struct tag_MSG_KEY_CHANGE *pMsg);
// Shows the menu rooted at pRoot at the anchor, its root highlighted.
void T_NAV_GROUP_vOpenMenu(GROUP_MGR_MENU_ITEM *pRoot, POINT ptAnchor, BOOLEAN bCentred);
// The item menu of the highlighted row in browse mode; FALSE when its kind has none.
bool T_NAV_GROUP_bOpenBrowseItemMenu(void);
// "Reorder" and "Delete" for the highlighted point of the route being edited; FALSE on any other row.
bool T_NAV_GROUP_bOpenRouteEditPointMenu(void);
// The options menu of the lower bar in browse mode, its optional entries switched.
void T_NAV_GROUP_vOpenOptionsMenu(void);
// The open menu window (one at a time).
extern POPUP_MENU_WINDOW s_MenuWindow;
// Roots named by the key handler and its tests.
extern GROUP_MGR_MENU_ITEM s_MenuNew, s_GroupMenuOpen, s_WaypointMenuEdit, s_sWaypointMenuCursorTo,
    s_WaypointMenuReorderInRoute, s_RouteMenuOpen, s_RouteEditMenuReorder, s_TrackMenuEdit, s_WakelineMenuEdit;
// The options menu's root while a second unit is on line.
extern GROUP_MGR_MENU_ITEM s_MenuNewShared;
// The prompts of the route edit ("Save <route>", "Edit Route: <route>, then select Save") for the shown route;
// nothing when no route is shown.
void T_NAV_GROUP_vShowRouteEditPrompts(void);
// The prompts while a point of the shown route is being moved ("Options", the reorder instruction).
void T_NAV_GROUP_vShowReorderPrompts(void);

// ---- Waypoint and autopilot-track actions ----------------------------------------------------

void T_NAV_GROUP_vWaypointGoTo(U32 u32Unused);
void T_NAV_GROUP_vWaypointTarget(U32 u32Unused);
void T_NAV_GROUP_vWaypointGrid(U32 u32Unused);
void T_NAV_GROUP_vWaypointCursorTo(U32 u32Unused);
void T_NAV_GROUP_vNavToWakelineStart(U32 u32Unused);
void T_NAV_GROUP_vNavToWakelineEnd(U32 u32Unused);
void T_NAV_GROUP_vBackTrack(U32 u32Unused);

// The manager's menu actions, each called with an unused word.
#define GROUP_MGR_BUILT_ACTIONS(X) \
  X(T_NAV_GROUP_vSelectMultipleAndDuplicate) X(T_NAV_GROUP_vSelectMultipleAndMove) \
  X(T_NAV_GROUP_vSelectMultipleAndShare) X(T_NAV_GROUP_vSelectMultipleAndLock) \
  X(T_NAV_GROUP_vSelectAllAndShare) X(T_NAV_GROUP_vSelectAllAndLock) \
  X(T_NAV_GROUP_vMoveGroup) X(T_NAV_GROUP_vCopyHighlightedItem) X(T_NAV_GROUP_vCutHighlightedItem) \
  X(T_NAV_GROUP_vDupicateRoute) X(T_NAV_GROUP_vMoveRoute) X(T_NAV_GROUP_vDupicateTrack) X(T_NAV_GROUP_vMoveTrack) \
  X(T_NAV_GROUP_vDupicateWakeline) X(T_NAV_GROUP_vMoveWakeline) \
  X(T_NAV_GROUP_vSelectAllAndExport) \
  X(T_NAV_GROUP_vSelectAllAndDelete) \
  X(T_NAV_GROUP_vSelectMultipleAndHide) \
  X(T_NAV_GROUP_vSelectMultipleAndShow) \
  X(T_NAV_GROUP_vSelectMultipleAndDelete) \
  X(T_NAV_GROUP_vSelectAllAndShow) X(T_NAV_GROUP_vSelectAllAndHide) X(T_NAV_GROUP_vSetAsDefaultGroup) X(T_NAV_GROUP_vDeleteGroupEX) \
  X(T_NAV_GROUP_vDeleteWaypointEX) X(T_NAV_GROUP_vDeleteAllInstancesWaypoint) X(T_NAV_GROUP_vDeleteRouteEX) \
  X(T_NAV_GROUP_vDeleteAllInstancesRoute) X(T_NAV_GROUP_vDeleteTrackEX) X(T_NAV_GROUP_vDeleteAllInstancesTrack) \
  X(T_NAV_GROUP_vDeleteWakelineEX) X(T_NAV_GROUP_vDeleteAllInstancesWakeline) \
  X(T_NAV_GROUP_vNewGroup) X(T_NAV_GROUP_vNewRoute) X(T_NAV_GROUP_vNewWaypoint) X(T_NAV_GROUP_vNewWakeline) \
  X(T_NAV_GROUP_vStopWakelineRecording) X(T_NAV_GROUP_vEditGroup) X(T_NAV_GROUP_vEditRoute) \
  X(T_NAV_GROUP_vAddRemoveGroup) X(T_NAV_GROUP_vAddRemoveRoute) X(T_NAV_GROUP_vRouteEditReorder) \
  X(T_NAV_GROUP_vTravelRouteForward) X(T_NAV_GROUP_vTravelRouteReverse) X(T_NAV_GROUP_vSaveAsWaypoint) \
  X(T_NAV_GROUP_vSaveAsRoute) X(T_NAV_GROUP_vRouteInfo) X(T_NAV_GROUP_vSaveAsTrack) \
  X(T_NAV_GROUP_vEditTrack) X(T_NAV_GROUP_vEditWakeline) X(T_NAV_GROUP_vWakelineInfo) \
  X(T_NAV_GROUP_vSelectMultipleAndExport) X(T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon) \
  X(T_NAV_GROUP_vSelectMultipleAndExportToKorvel)
#define GROUP_MGR_DECLARE(name) void name(U32 u32Unused);
GROUP_MGR_BUILT_ACTIONS(GROUP_MGR_DECLARE)
#undef GROUP_MGR_DECLARE

// ---- Edit window and dialogs ---------------------------------------------------------------

// The step of one value by its kind ('\xFF' when the kind has no rule).
char T_NAV_GROUP_cEditWindowStepValue(EDIT_FIELD *pEditField, char oldValue, GROUP_MGR_EDIT_TYPE type,
                                      BOOLEAN bForward);
BOOLEAN T_NAV_GROUP_bEditWindowHandleKeys(POPUP_WINDOW *pWin, struct tag_MSG_KEY_CHANGE *pMsg);
BOOLEAN T_NAV_GROUP_bEditWaypointSettingsWindowHandleKeys(POPUP_WINDOW *pWin, struct tag_MSG_KEY_CHANGE *pMsg);
void T_NAV_GROUP_vEditWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap);
// A dialog 384 pixels wide at x = 288, centred vertically, driven by the edit
// window's draw and keys; it becomes the open pop-up (not yet active).
void T_NAV_GROUP_vSetupEditWindow(POPUP_EDIT_WINDOW *w, GROUP_MGR_TEXT title, S32 height, EDIT_FIELD *pFields,
                                  BOOLEAN (*pUpdate)(POPUP_EDIT_WINDOW *), void (*pSave)(void *, U16), void *pData,
                                  U16 u16Index);
void T_NAV_GROUP_vEditWindowSaveAndExit(void);
// One row of a dialog; a highlight of 0 is the row the dialog opens on, -1 any other.
EDIT_FIELD T_NAV_GROUP_tEditField(GROUP_MGR_TEXT name, GROUP_MGR_EDIT_TYPE type, U16 len, char *value,
                                  const char *mask, S16 highlight, S16 percent = 0, const void *list = nullptr,
                                  U16 n = 0);
// A name field's text into a record: no trailing blanks, the first character kept.
void T_NAV_GROUP_vCopyEditName(char *dst, size_t size, const char *src, size_t len);
// The title bar of an information page with its text centred.
void T_NAV_GROUP_vDrawInfoTitle(BITMAP *pBitmap, const POPUP_WINDOW *pWin, const char *pcTitle);
// The route information page: the route shown, its points, and per leg its
// bearing (degrees in the heading unit) and length (metres; NaN when a point
// of the leg is not stored); the page's scroll state.
extern U16 s_u16CurrentGroupIDForRouteInfo, s_u16ListCountForRouteInfo;
extern U16 s_u16ListIDsForRouteInfo[NAV_ROUTE_POINTS];
extern float s_fBRGArray[NAV_ROUTE_POINTS], s_fDTGArray[NAV_ROUTE_POINTS];
extern U16 s_u16FirstShowItemIndexInListForRouteInfo, s_u16ShowItemsCountForRouteInfo, s_u16HighlightIndexForRouteInfo,
    s_u16MaxShowItemsForRouteInfo;
void T_NAV_GROUP_vRouteInfoWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap);
BOOLEAN T_NAV_GROUP_vRouteInfoHandleKeys(POPUP_WINDOW *pWin, struct tag_MSG_KEY_CHANGE *pMsg);
void T_NAV_GROUP_vEditWindowCancelAndExit(void);
// The answers of the manager's yes/no questions: the stored action under the lock.
extern void (*s_FuncPtr_NavConf_Yes)(void);
extern void (*s_FuncPtr_NavConf_No)(void);
void T_NAV_GROUP_vNavConfYes(void);
void T_NAV_GROUP_vNavConfNo(void);
// A "new" dialog's default-name number, given back when it is left.
extern BOOLEAN s_bNewGroupCreated, s_bNewWaypointCreated, s_bNewRouteCreated;
extern S32 s_s32OldGroupCount2Name, s_s32OldWaypointCount2Name;
// The icon chooser before a mark is open: MARK saves it.
extern BOOLEAN s_bMarkFlag;

// Route and group dialogs, new items and "Exit and Discard?" of an edit
// mode; the undo state of an edit (none: nothing to undo).
extern ROUTE s_RouteBackupForEdit;
extern U16 s_u16RouteIndexBackupForEdit, s_u16RouteIndexBackupForDelete;
extern U16 s_u16NewAddedItemParentGroupID, s_u16GroupIndexBackupForDelete;
extern POPUP_EDIT_WINDOW s_EditRouteGroupWindow;
void T_NAV_GROUP_vForgetEditBackups(void);
BOOLEAN T_NAV_GROUP_bUpdateEditDataRoute(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vSaveRouteHeader(void *pData, U16 nIndex);
BOOLEAN T_NAV_GROUP_bUpdateEditDataGroup(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vSaveGroupHeader(void *pData, U16 nIndex);
void T_NAV_GROUP_vDiscardChangesConfirm(void);
// "Save As" of a waypoint and of a route: a copy under a new name.
BOOLEAN T_NAV_GROUP_vUpdateSaveAsDataWaypoint(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vWaypointSaveAs(void *pData, U16 nIndex);
BOOLEAN T_NAV_GROUP_bUpdateSaveAsDataRoute(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vSaveAsRouteHeader(void *pData, U16 nIndex);
BOOLEAN T_NAV_GROUP_bUpdateEditDataSaveAsTrack(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vDoSaveAsTrack(void *pData, U16 nIndex);
// Route editing: the points of the shown route, the copy of a route in the
// share state it carries (its id, none when a point could not be linked),
// and the stored waypoint equal to one (the hide flag not compared).
void T_NAV_GROUP_vRouteEditDelete(U32 u32Unused);
void T_NAV_GROUP_vRouteEditChangeWaypointOrder(S32 Index, BOOLEAN IsUp);
U16 T_NAV_GROUP_u16CopyRouteContent(ROUTE *pEditRoute);
U16 T_NAV_GROUP_u16FindWaypoint(WAYPOINT *pWaypoint);
// The keys of the edit modes: right on a row (FALSE refused), right on the
// lower bar (the edit kept), EXIT outside the list (asks to discard).
bool T_NAV_GROUP_bEditModeRight(void);
void T_NAV_GROUP_vFinishEdit(void);
void T_NAV_GROUP_vAskDiscard(void);

// Waypoint dialog: from a waypoint row, or alone over a view for a waypoint id.
void T_NAV_GROUP_vEditWaypoint(U32 u32Unused);
BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(U16 nIndex);
extern char s_strOriginWpLat[32], s_strOriginWpLon[32];
BOOLEAN T_NAV_GROUP_vUpdateEditDataWaypoint(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vSaveWaypoint(void *pData, U16 nIndex);
void T_NAV_GROUP_vEditIconCategoryChange(POPUP_EDIT_WINDOW *pEditWin);
// The waypoint dialog's window (the one record every opening fills).
extern POPUP_EDIT_WINDOW s_EditWaypointWindow;
// The choices of the "Shared" and "Visible" rows of every dialog.
typedef struct tag_ICON ICON;
extern const ICON *const s_IconListShareLock[2];
extern const ICON *const s_IconListShowHide[2];

// Share state.
void T_NAV_GROUP_vOperateShareProperty(BOOLEAN *pbDisabled, U8 *pu8Shared);
// Gives the item linked in the parent the share state: 1 done or nothing to
// do, -1 no room for the copy (the item keeps its place and state).
S32 T_NAV_GROUP_s32HandleShareLockSelectedItem(U16 uId, U16 uParentGpIndex, BOOLEAN bDestNotShared);
// A deep copy of the group in that state, linked under the parent; its id, or
// none when no group slot was free.
U16 T_NAV_GROUP_u16CopySelectedGroupContent(U16 FromIndexGroup, U16 ToParentIndexGroup, BOOLEAN bNotShared);

// Every direct member of the group shared (CHANGE_ITEM_TO_SHARE) or locked
// (CHANGE_ITEM_TO_LOCK): 1 done, -1 a copy found no room.
S32 T_NAV_GROUP_s32ChangeAllItemShareOrHide(U16 indexGroup, CHANGE_ITEM_MODE changeMode);

// Move, duplicate and paste: TRUE for a move; the marks are pasted into the
// shown directory. The pause after each item moved into a group (milliseconds
// of unit time) lets the link to a second unit run during long moves.
extern BOOLEAN s_bCutSelectedItems;
extern U32 s_u32PasteMovePauseMs;
void T_NAV_GROUP_vPasteSelectedItems(void);
void T_NAV_GROUP_vCopySelectedItems(U32 u32Unused);
void T_NAV_GROUP_vCutSelectedItems(U32 u32Unused);

// Bulk share and lock: the running mode (0 none, 1 share, 2 lock), per slot
// the mode whose copy now fills it and the shared item a locked copy replaces.
constexpr U8 GROUP_MGR_BULK_SHARE = 1;
constexpr U8 GROUP_MGR_BULK_LOCK = 2;
extern U8 s_BulkShareMode;
extern U8 s_u8WptBulkFlag[NAV_WAYPOINT_SLOTS];
extern U8 s_u8RtBulkFlag[NAV_ROUTE_SLOTS];
extern U16 s_u16WptDeleteFlag[NAV_WAYPOINT_SLOTS];
extern U16 s_u16RtDeleteFlag[NAV_ROUTE_SLOTS];
// The pauses of the bulk operations (unit-time milliseconds); tests replace it.
extern void (*s_pfnGroupMgrPause)(U32 u32Milliseconds);
void T_NAV_GROUP_vShareSelectedItems(U32 u32Unused);
void T_NAV_GROUP_vNoShareSelectedItems(U32 u32Unused);
BOOLEAN T_NAV_GROUP_bStopBulkMode(void);

// Waypoint settings and the icon before a mark.
extern U8 s_u8DefaultWaypointIcon, s_u8WaypointIconUsed;
extern BOOLEAN s_bTurnOnSelectionForMark;
extern POINT posSavedBeforeMark;
// A dialog alone over a view: the manager's keys, layer 276 drawing only the
// pop-ups, and the mode of such dialogs.
void T_NAV_GROUP_vRegisterDialogAlone(void);
void T_NAV_GROUP_vWaypointSettings_Setup(void);
void T_NAV_GROUP_vSelectWaypointIconForMark(void);
void T_NAV_GROUP_vEditWaypointSettingsDiag(U32 u32Unused);
BOOLEAN T_NAV_GROUP_vUpdateEditWaypointSettings(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vSaveWaypointSettings(void *pData, U16 nIndex);
BOOLEAN T_NAV_GROUP_vUpdateEditWaypointIcon(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vSaveWaypointIcon(void *pData, U16 nIndex);
// The "New Waypoint Icon" chooser inside the manager ("All", the first icon) with these save and cancel.
void T_NAV_GROUP_vOpenWaypointIconChooser(void (*pSave)(void *, U16), void (*pCancel)(U16));
// The active note, then the active pop-up over it.
void T_NAV_GROUP_vDrawPopups(BITMAP *pBitmap);
void T_NAV_GROUP_vWaypointSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// Track and autopilot-track dialogs: update, save and the style hooks (the
// track's "Color" row shows only for the line styles 1 to 3).
BOOLEAN T_NAV_GROUP_bUpdateEditDataTrack(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vSaveTrack(void *pData, U16 nIndex);
void T_NAV_GROUP_vEditTrackStyleChange(POPUP_EDIT_WINDOW *pEditWin);
BOOLEAN T_NAV_GROUP_bUpdateEditDataWakeline(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vSaveWakeline(void *pData, U16 nIndex);
void T_NAV_GROUP_vEditWakelineStyleChange(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vWakelineSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The autopilot-track information page of a slot; TRUE from the manager's
// menu, FALSE alone over a view.
void T_NAV_GROUP_vSelectedWakelineInfo(U32 nWakelineIndex, U32 bFromManagerMenu);
void T_NAV_GROUP_vWakelineInfoWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap);
BOOLEAN T_NAV_GROUP_vWakelineInfoHandleKeys(POPUP_WINDOW *pWin, struct tag_MSG_KEY_CHANGE *pMsg);
void T_NAV_GROUP_vWakelineInfoSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The marks' waypoint icon and their exports to the card and to the autopilot.
extern U16 s_u16SelectedForExportCount;
void T_NAV_GROUP_vSetWaypointIconForSelectedItems(U32 u32Unused);
void T_NAV_GROUP_vSaveWaypointIconForMultiSelect(void *pData, U16 nIndex);
void T_NAV_GROUP_vCancelWaypointIconForMultiSelect(U16 nIndex);
void T_NAV_GROUP_vExportSelectedItems(U32 u32Unused);
void T_NAV_GROUP_vDoExportSelectedItems(void);
void T_NAV_GROUP_vCancelExportSelectedItems(void);
void T_NAV_GROUP_vExportSelectedItemsToKorvel(U32 u32Unused);
void T_NAV_GROUP_vDoExportSelectedItemsToKorvel(void);
void T_NAV_GROUP_vCancelExportSelectedItemsToKorvel(void);
