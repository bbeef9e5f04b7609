// The waypoint, route and track manager: its state, how it reads item ids,
// opening the window, entering groups and routes, the path of names and the
// texts of its bars. Every function that writes the lists holds RES_NAV_DATA
// (recursive), which the draw function holds for its whole run, so refreshes
// from the gateway, network and card tasks never rewrite a list mid-drawing.
#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "chart/t_chart.h"
#include "database/h_database.h"
#include "gfx_assets/g_fonts.h"
#include "keyboard/u_keyboard.h"
#include "korvel/t_korvel.h"
#include "mbox_id.h"
#include "menu/t_menu.h"
#include "nav/t_nav.h"
#include "navgroup/t_nav_group_data.h"
#include "sema_id.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"

// ---- State ---------------------------------------------------------------------------------

GROUP_MGR_INPUT_STATE s_InputState;
GROUP_MGR_MODE s_GroupMgrMode;
GROUP_MGR_MULTI_SELECT_MODE s_GroupMultiSelectMode;
void (*s_FuncPtr_MultiSelectDone)(U32);
U16 s_nWaypointsSelected;
U16 s_nWakelinesSelected;
POPUP_WINDOW *s_pPopupWindow;
POPUP_ALARMWINDOW *s_pPopupAlarmWindow;
// The directory on show: a group's id, or a route's id after T_NAV_GROUP_bEnterRoute, so code that
// needs a group has to check the kind first.
U16 s_u16CurrentGroupID;
// The shown group's parent; for a route, the directory it was entered from.
U16 s_u16ParentGroupID;
// Names along the path with the root first. s_u16CurrentGroupPathDepth tells how many levels
// count; names beyond it are leftovers of earlier paths.
char s_strGroupPath[GROUP_MGR_PATH_LEVELS][GROUP_MGR_PATH_NAME];
U16 s_u16CurrentGroupPathDepth;
// The whole content of the shown directory. Entries from s_u16ListCount on carry no item;
// s_u16ShowItemIDs is a copy of one page of it.
U16 s_u16ListIDs[GROUP_MGR_LIST_MAX];
U16 s_u16ListCount;
U16 s_u16CurrentParentID[GROUP_MGR_LIST_MAX];
U16 s_u16CurrentGrandParentID[GROUP_MGR_LIST_MAX];
U16 s_u16ShowItemIDs[GROUP_MGR_PAGE_MAX];
U16 s_u16ShowItemsCount;
U16 s_u16ShowCurrentParentID[GROUP_MGR_LIST_MAX];
// List position of the page's first row. The highlighted item is therefore at this value plus
// s_u16HighlightIndex in s_u16ListIDs.
U16 s_u16FirstShowItemIndexInList;
// Row within the page, not within the list. It is NAV_NO_ITEM while the page is empty, so compare
// it with s_u16ShowItemsCount before using it as an index.
U16 s_u16HighlightIndex;
U16 s_u16MaxShowItems;
U16 s_u16SearchResultListCount;
U16 s_u16HighLightSearchResultListIndex;
SEARCHBY_MENU_MODE s_SearchbyFlag;
SORTBY_ORDER s_SortByOrder;
S16 s_s16SortByMenuSelection;
CMP_DATA s_CmpDataList[GROUP_MGR_LIST_MAX];
// Runs in parallel with s_u16SelectedIDParents: entry i of both describes one selected item, so an
// entry must be written or removed in both.
U16 s_u16SelectedIDs[GROUP_MGR_LIST_MAX];
U16 s_u16SelectedIDParents[GROUP_MGR_LIST_MAX];
U16 s_u16SelectedIDGrandparents[GROUP_MGR_LIST_MAX];
U16 s_u16SelectedCount;
BOOLEAN s_bSelectedWaypointInRoute[NAV_ROUTE_POINTS];
U16 s_u16CurrentEditGroupID;
U16 s_u16NewMarkedWpUid;
U16 s_u16ShowGroupListIDs[GROUP_MGR_LIST_MAX];
U16 s_u16ShowGroupListCount;
U16 s_u16GroupEntityArray[GROUP_MGR_ENTITY_MAX];
FLOAT s_u16GroupDistance;
U16 s_u16ItemsToDisplayOnChart[GROUP_MGR_LIST_MAX + 1];
POINT positionChartCenter;
char s_strHighSelectionBarText[64];
char s_strLowSelectionBarText[64];
char s_strInstructionText[256];
POINT s_PtItemListRightClickMenu;

namespace {
// Rows per page until the window has been opened once.
constexpr U16 ROWS_BEFORE_FIRST_OPENING = 12;
// Key masks of the window: every key but the cursor, and the cursor.
constexpr U32 KEYS_BUT_CURSOR = 0xFFEF;
}  // namespace

// Id arrays are filled with NAV_NO_ITEM and not with zeros, because id 0 lies in the waypoint
// range of T_NAV_GROUP_eKind. A new state variable needs its start value here, and in
// INITIAL_STATE too if zero is wrong for it at program start.
void T_NAV_GROUP_vResetState(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_InputState = STATE_SLEEP;
  s_GroupMgrMode = MODE_INVALID;
  s_GroupMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
  s_FuncPtr_MultiSelectDone = nullptr;
  s_nWaypointsSelected = 0;
  s_nWakelinesSelected = 0;
  s_pPopupWindow = nullptr;
  s_pPopupAlarmWindow = nullptr;
  s_u16CurrentGroupID = NAV_NO_ITEM;
  s_u16ParentGroupID = NAV_NO_ITEM;
  std::memset(s_strGroupPath, 0, sizeof s_strGroupPath);
  s_u16CurrentGroupPathDepth = 0;
  std::fill(std::begin(s_u16ListIDs), std::end(s_u16ListIDs), NAV_NO_ITEM);
  s_u16ListCount = 0;
  std::fill(std::begin(s_u16CurrentParentID), std::end(s_u16CurrentParentID), NAV_NO_ITEM);
  std::fill(std::begin(s_u16CurrentGrandParentID), std::end(s_u16CurrentGrandParentID), NAV_NO_ITEM);
  std::fill(std::begin(s_u16ShowItemIDs), std::end(s_u16ShowItemIDs), NAV_NO_ITEM);
  s_u16ShowItemsCount = 0;
  std::fill(std::begin(s_bSelectedWaypointInRoute), std::end(s_bSelectedWaypointInRoute), FALSE);
  std::fill(std::begin(s_u16ShowCurrentParentID), std::end(s_u16ShowCurrentParentID), NAV_NO_ITEM);
  s_u16FirstShowItemIndexInList = 0;
  s_u16HighlightIndex = 0;
  // A usable page size until T_NAV_GROUP_vSetup works out the real one from the font height.
  s_u16MaxShowItems = ROWS_BEFORE_FIRST_OPENING;
  s_u16SearchResultListCount = 0;
  s_u16HighLightSearchResultListIndex = 0;
  s_SearchbyFlag = SEARCHBY_NAME;
  s_SortByOrder = SORTBY_ATOZ;
  s_s16SortByMenuSelection = SORTBY_ATOZ;
  std::memset(static_cast<void *>(s_CmpDataList), 0, sizeof s_CmpDataList);
  std::fill(std::begin(s_u16SelectedIDs), std::end(s_u16SelectedIDs), NAV_NO_ITEM);
  std::fill(std::begin(s_u16SelectedIDParents), std::end(s_u16SelectedIDParents), NAV_NO_ITEM);
  std::fill(std::begin(s_u16SelectedIDGrandparents), std::end(s_u16SelectedIDGrandparents), NAV_NO_ITEM);
  s_u16SelectedCount = 0;
  s_u16CurrentEditGroupID = NAV_NO_ITEM;
  T_NAV_GROUP_vForgetEditBackups();
  s_u16NewMarkedWpUid = 0;
  std::fill(std::begin(s_u16ShowGroupListIDs), std::end(s_u16ShowGroupListIDs), NAV_NO_ITEM);
  s_u16ShowGroupListCount = 0;
  std::fill(std::begin(s_u16GroupEntityArray), std::end(s_u16GroupEntityArray), NAV_NO_ITEM);
  s_u16GroupDistance = 0;
  std::fill(std::begin(s_u16ItemsToDisplayOnChart), std::end(s_u16ItemsToDisplayOnChart), NAV_NO_ITEM);
  positionChartCenter = POINT{0, 0};
  s_strHighSelectionBarText[0] = s_strLowSelectionBarText[0] = s_strInstructionText[0] = '\0';
  s_PtItemListRightClickMenu = POINT{0, 0};
}

namespace {
// The state of program start, before any call.
struct INITIAL_STATE {
  // Runs among the static constructors and sets just those values for which the zero of static
  // storage will not do. Lists left at zero, such as s_u16ListIDs, count as empty because their
  // count is zero too.
  INITIAL_STATE() {
    s_u16CurrentGroupID = s_u16ParentGroupID = s_u16CurrentEditGroupID = NAV_NO_ITEM;
    s_u16MaxShowItems = ROWS_BEFORE_FIRST_OPENING;
    std::fill(std::begin(s_u16ShowItemIDs), std::end(s_u16ShowItemIDs), NAV_NO_ITEM);
    std::fill(std::begin(s_u16SelectedIDs), std::end(s_u16SelectedIDs), NAV_NO_ITEM);
    std::fill(std::begin(s_u16ItemsToDisplayOnChart), std::end(s_u16ItemsToDisplayOnChart), NAV_NO_ITEM);
  }
} s_initial;
}  // namespace

// ---- Icon categories -----------------------------------------------------------------------

const U8 ICONCATEGORY_DEFAULT_ARRAY[72] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                           18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                                           36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
                                           54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71};
// The bounds of these arrays are written out. Removing an icon without lowering the bound leaves a
// trailing 0, and T_NAV_GROUP_eIconCategory would then find icon 0 in that category.
const U8 ICONCATEGORY_ENVIRONMENT_ARRAY[16] = {DUCK1_ICON,   TIMBER_ICON,     WEED1_ICON,     WRECK1_ICON,
                                               STUMP_ICON,   DROP_OFF_ICON,   REEF_ICON_ICON, GOOD_CATCH_ICON,
                                               SAND_BAR_ICON, ROCKS1_ICON,    GRAVEL_ICON,    SAND_ICON,
                                               TURKEY_ICON,  GROUSE_ICON,     MUD_ICON,       GRASS_ICON};
const U8 ICONCATEGORY_FISH_ARRAY[9] = {FISH1_ICON,   BASS_ICON,     PANFISH_ICON,  TROUT_ICON, STRIPER_ICON,
                                       REDFISH_ICON, SAILFISH_ICON, MACKERAL_ICON, LOBSTER_ICON};
const U8 ICONCATEGORY_RECREATION_ARRAY[7] = {CAMP1_ICON, RESTAURANT1_ICON, PLAYGROUND_ICON, BEACH_ICON,
                                             WATER_SKI_ICON, SWIM_AREA_ICON, PICNIC_ICON};
const U8 ICONCATEGORY_NAVIGATION_ARRAY[17] = {
    ANCHOR1_ICON, AIRPORT1_ICON, BOATRAMP1_ICON, BRIDGE_ICON_ICON, BUOY1_ICON,       HOME1_ICON,
    MOOR1_ICON,   PIER1_ICON,    SLIP1_ICON,     COAST_GUARD_ICON, CAR_ICON,         DAM_ICON,
    INFORMATION_ICON, BEACON_ICON, WAYPOINT_SNAPSHOT_ICON, WAYPOINT_RECORDING_ICON, KORVEL_HOLDFIX_ICON};
const U8 ICONCATEGORY_SUPPLIES_ARRAY[5] = {BEVERAGE1_ICON, GAS1_ICON, PHONE1_ICON, SHOWER_ICON, WATER_ICON};
const U8 ICONCATEGORY_ALERTS_ARRAY[6] = {DANGER1_ICON, ROCKS1_ICON, NO_ANCHOR_ICON,
                                         NO_HORN_ICON, MOB_ICON,    RESTRICTED_AREA_ICON};
const U8 ICONCATEGORY_GEOMETRY_ARRAY[7] = {WAYPOINT1_ICON, CIRCLE_ICON, CROSS1_ICON, FINE_CROSS_ICON,
                                           DIAMOND_ICON,   FLAG_ICON,   PATTERN_ICON};
const U8 ICONCATEGORY_ICE_ARRAY[5] = {ICE_ICON, CRACK_IN_ICE_ICON, GOOD_ICE_HOLE_ICON, BAD_ICE_HOLE_ICON,
                                      THIN_ICE_ICON};
const U8 ICONCATEGORY_MOB_ARRAY[1] = {MOB_ICON};

ICONCATEGORY_MENU T_NAV_GROUP_eIconCategory(U8 u8Icon) {
  struct CATEGORY {
    const U8 *p;
    size_t n;
    ICONCATEGORY_MENU e;
  };
  // The order decides when an icon is in two tables: ROCKS1_ICON stands under both environment and
  // alerts and is reported as ICONCATEGORY_ENVIRONMENT. An icon in none of these tables gets
  // ICONCATEGORY_DEFAULT.
  static const CATEGORY s_aCategories[] = {
      {ICONCATEGORY_ENVIRONMENT_ARRAY, std::size(ICONCATEGORY_ENVIRONMENT_ARRAY), ICONCATEGORY_ENVIRONMENT},
      {ICONCATEGORY_FISH_ARRAY, std::size(ICONCATEGORY_FISH_ARRAY), ICONCATEGORY_FISH},
      {ICONCATEGORY_RECREATION_ARRAY, std::size(ICONCATEGORY_RECREATION_ARRAY), ICONCATEGORY_RECREATION},
      {ICONCATEGORY_NAVIGATION_ARRAY, std::size(ICONCATEGORY_NAVIGATION_ARRAY), ICONCATEGORY_NAVIGATION},
      {ICONCATEGORY_SUPPLIES_ARRAY, std::size(ICONCATEGORY_SUPPLIES_ARRAY), ICONCATEGORY_SUPPLIES},
      {ICONCATEGORY_ALERTS_ARRAY, std::size(ICONCATEGORY_ALERTS_ARRAY), ICONCATEGORY_ALERTS},
      {ICONCATEGORY_GEOMETRY_ARRAY, std::size(ICONCATEGORY_GEOMETRY_ARRAY), ICONCATEGORY_GEOMETRY}};
  for (const CATEGORY &c : s_aCategories) {
    if (std::find(c.p, c.p + c.n, u8Icon) != c.p + c.n) return c.e;
  }
  return ICONCATEGORY_DEFAULT;
}

// ---- Ids -----------------------------------------------------------------------------------

GROUP_MGR_KIND T_NAV_GROUP_eKind(U16 id) {
  if (id == NAV_NO_ITEM) return GMK_NONE;
  // The kind is told by the high bits and the number by the low ones: 5 is a waypoint, 0xC005 a
  // group, 0x8803 route 3 and 0x4C07 wakeline 7. Bits 12 and 13 are not tested for waypoints,
  // groups, routes and wakelines. A number beyond its kind's range gives GMK_NONE.
  if ((id & 0xC000) == 0 && (id & 0x0FFF) <= 2999) return GMK_WAYPOINT;
  if ((id & 0xC000) == 0xC000 && (id & 0x0FFF) <= 2999) return GMK_GROUP;
  if ((id & 0xC800) == 0x8800 && (id & 0x07FF) <= 49) return GMK_ROUTE;
  // Bit 11 separates tracks from routes. A track id also carries unit bits (mask 0x17C0) that must
  // equal this unit's own, so a track id of another unit is GMK_NONE and has neither name nor list
  // row.
  if ((id & 0xC800) == 0x8000 && (id & 0x003F) <= 49 && (id & 0x17C0) == T_NAV_GROUP_DATA_u16Getu7UnitID())
    return GMK_TRACK;
  if ((id & 0xCE00) == 0x4C00 && (id & 0x01FF) <= 49) return GMK_WAKELINE;
  return GMK_NONE;
}

// Turns an id into the number the T_NAV getters for routes, tracks and wakelines take: 0x8803
// becomes 3 and 0x4C07 becomes 7. Waypoint and group ids come back unchanged, as does an id of no
// known kind, so check the kind before using the result.
U16 T_NAV_GROUP_u16Index(U16 id) {
  switch (T_NAV_GROUP_eKind(id)) {
    case GMK_ROUTE:
      // Takes off just the route marking 0x8800; bits 12 and 13 stay in the result.
      return id & 0x37FF;
    case GMK_TRACK:
    case GMK_WAKELINE:
      return id & 0x003F;
    default:
      return id;
  }
}

// Null for an id of another kind and for a slot whose status is not that of a header. The walks up
// the parent chain rely on this null to stop at a group that has gone.
GROUP_HEADER *T_NAV_GROUP_pHeader(U16 id) {
  if (T_NAV_GROUP_eKind(id) != GMK_GROUP) return nullptr;
  GROUP_SLOT *p = T_NAV_pGetGroupSlot(id);
  return p != nullptr && p->tHeader.u8Status == GROUP_STATUS_HEADER ? &p->tHeader : nullptr;
}

WAYPOINT *T_NAV_GROUP_pWaypoint(U16 id) {
  if (T_NAV_GROUP_eKind(id) != GMK_WAYPOINT) return nullptr;
  WAYPOINT *w = T_NAV_pGetWaypoint(id);
  // Depends on the numeric order of the status values: GROUP_STATUS_HEADER and everything above it
  // is refused like a free slot. A new waypoint status has to be numbered below it.
  return w != nullptr && w->u8Status != WAYPOINT_STATUS_FREE && w->u8Status < GROUP_STATUS_HEADER ? w : nullptr;
}

// Returns a pointer into the stored record, so hold RES_NAV_DATA for as long as the name is read.
// The name may fill its field without a terminator; read at most *pu32Len characters. On null the
// length is not written. A non-null result also serves as the test that the item exists, as in
// T_NAV_GROUP_bEnterRoute.
const char *T_NAV_GROUP_pcName(U16 id, U32 *pu32Len) {
  const U16 index = T_NAV_GROUP_u16Index(id);
  switch (T_NAV_GROUP_eKind(id)) {
    case GMK_WAYPOINT: {
      const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id);
      if (w == nullptr) return nullptr;
      *pu32Len = NAV_WAYPOINT_NAME_LEN;
      return w->sName;
    }
    case GMK_GROUP: {
      const GROUP_HEADER *g = T_NAV_GROUP_pHeader(id);
      if (g == nullptr) return nullptr;
      *pu32Len = NAV_GROUP_NAME_LEN;
      return g->sName;
    }
    case GMK_ROUTE: {
      const ROUTE *r = T_NAV_pGetRoute(index);
      // A route without points still exists if it carries a date; both must be zero for the slot
      // to count as empty. Tracks and wakelines are judged by their count alone.
      if (r == nullptr || (r->nCount == 0 && r->u32DateTime == 0)) return nullptr;
      *pu32Len = NAV_ROUTE_NAME_LEN;
      return r->sName;
    }
    case GMK_TRACK: {
      const TRACK_HEADER *t = T_NAV_pGetTrackHeader(index);
      if (t == nullptr || t->u16Count == 0) return nullptr;
      *pu32Len = NAV_TRACK_NAME_LEN;
      return t->sName;
    }
    case GMK_WAKELINE: {
      const WAKELINE_HEADER *k = T_NAV_pGetWakelineHeader(index);
      if (k == nullptr || k->nCount == 0) return nullptr;
      *pu32Len = NAV_WAKELINE_NAME_LEN;
      return k->sName;
    }
    default:
      return nullptr;
  }
}

U32 T_NAV_GROUP_u32FontHeight(void) { return std_11x14_font_def_ptr->u32Height; }

U16 T_NAV_GROUP_u16RowsPerPage(U32 h) {
  // With a height of 14 this is (429 - 70) / 23 = 15 rows. From 86 on, 5 * h exceeds 429 and the
  // unsigned subtraction would wrap to a huge number, hence the 0.
  const U32 n = h >= 86 ? 0 : (429 - 5 * h) / (h + 9);
  return static_cast<U16>(std::min<U32>(n, GROUP_MGR_PAGE_MAX));
}

// ---- Queries ---------------------------------------------------------------------------------

BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void) { return s_InputState == STATE_SLEEP ? TRUE : FALSE; }

BOOLEAN T_NAV_GROUP_vNavGroup(void) { return FALSE; }

// An item counts as selected if it was picked itself under the same parent, or if its parent, its
// grandparent or a group further up was picked. The parent is compared because one item can be
// linked in several groups, and picking it in one must not mark it in the others.
BOOLEAN T_NAV_GROUP_bItemSelected(U16 u16ItemId, U16 u16ParentId, U16 u16GrandparentId) {
  if (s_GroupMgrMode != MODE_MULTI_SELECT && s_GroupMgrMode != MODE_PASTE) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U16 n = std::min<U16>(s_u16SelectedCount, GROUP_MGR_LIST_MAX);
  for (U16 i = 0; i < n; ++i) {
    const U16 sel = s_u16SelectedIDs[i];
    // Without this, an empty entry would match an item whose parent is NAV_NO_ITEM.
    if (sel == NAV_NO_ITEM) continue;
    if (sel == u16ParentId) return TRUE;
    if (sel == u16ItemId && s_u16SelectedIDParents[i] == u16ParentId) return TRUE;
    if (u16GrandparentId == NAV_NO_ITEM) continue;
    // The grandparent and every group above it; a repeat ends a damaged chain.
    GROUP_MGR_VISITED seen;
    // The chain is climbed anew for each selected entry, so the set of visited groups has to start
    // empty each time.
    for (U16 g = u16GrandparentId; g != NAV_NO_ITEM && seen.bFirst(g);) {
      if (sel == g) return TRUE;
      const GROUP_HEADER *h = T_NAV_GROUP_pHeader(g);
      if (h == nullptr) break;
      g = h->u16ParentIndex;
    }
  }
  return FALSE;
}

// Climbs from the group to the top and accepts it just when the top is the root group. A missing
// header anywhere on the way gives FALSE, and a group seen before ends the climb, so a ring of
// parents cannot hang it.
BOOLEAN T_NAV_GROUP_bIsValidAllParentGroup(U16 u16GroupId) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  GROUP_MGR_VISITED seen;
  U16 top = u16GroupId;
  for (U16 g = u16GroupId; seen.bFirst(g);) {
    const GROUP_HEADER *h = T_NAV_GROUP_pHeader(g);
    if (h == nullptr) return FALSE;
    top = g;
    if (h->u16ParentIndex == NAV_NO_ITEM) break;
    g = h->u16ParentIndex;
  }
  return top == T_NAV_GROUP_DATA_nGetRootGroup() && T_NAV_GROUP_pHeader(top) != nullptr ? TRUE : FALSE;
}

// ---- Path and bar texts ----------------------------------------------------------------------

namespace {
const char *Text(const char *const *table) { return table[nCurrentLanguage()]; }

// pDest must have room for GROUP_MGR_PATH_NAME bytes. A longer name is cut to one byte less, and
// the terminator is added here since the stored name may have none.
void vCopyName(char *pDest, const char *pName, U32 u32Len) {
  const size_t n = strnlen(pName, std::min<size_t>(u32Len, GROUP_MGR_PATH_NAME - 1));
  std::memcpy(pDest, pName, n);
  pDest[n] = '\0';
}

// The name at level depth - 1, kept inside the 16 levels.
void vWriteCurrentLevel(U16 id) {
  const U16 depth = s_u16CurrentGroupPathDepth;
  // At depth 0 the index depth - 1 would be -1. For an id without a name the level keeps its old
  // text.
  if (depth == 0 || depth > GROUP_MGR_PATH_LEVELS) return;
  U32 len = 0;
  const char *p = T_NAV_GROUP_pcName(id, &len);
  if (p != nullptr) vCopyName(s_strGroupPath[depth - 1], p, len);
}

// "Default Group: " and the default group's path from the root, joined by
// '/', kept within 127 characters.
void vDefaultGroupInstruction(void) {
  std::string path;
  GROUP_MGR_VISITED seen;
  for (U16 g = T_NAV_GROUP_DATA_nGetDefaultGroup(); g != NAV_NO_ITEM && seen.bFirst(g);) {
    const GROUP_HEADER *h = T_NAV_GROUP_pHeader(g);
    if (h == nullptr) break;
    const std::string name(h->sName, strnlen(h->sName, NAV_GROUP_NAME_LEN));
    // The walk goes from the default group upwards, so each parent is put in front: "Bass" becomes
    // "Lake/Bass", then "Home/Lake/Bass".
    std::string joined = path.empty() ? name : name + "/" + path;
    // Stops before the parent that would make the path too long, so the names nearest the default
    // group stay and those towards the root are left out.
    if (joined.size() > 127) break;
    path = std::move(joined);
    g = h->u16ParentIndex;
  }
  std::snprintf(s_strInstructionText, sizeof s_strInstructionText, "%s: %s", Text(NAVGRP_Default_Group),
                path.c_str());
}

// The text is copied, so a change of language shows after the next call, not at once.
void vSetHighBar(bool bGroup) {
  std::snprintf(s_strHighSelectionBarText, sizeof s_strHighSelectionBarText, "%s",
                Text(bGroup ? NAVGRP_Sort_By : NAVGRP_Reverse));
}
}  // namespace

// Rebuilds the whole path from the parent links, whatever depth was counted before. With more than
// 16 levels the 16 nearest the group are kept and the root end is dropped.
void T_NAV_GROUP_vGenerateGroupPath(U16 u16GroupId) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (u16GroupId == NAV_NO_ITEM) {
    s_u16CurrentGroupPathDepth = 0;
    return;
  }
  // A route id leaves path and depth as they are, which keeps the route's name that
  // vWriteCurrentLevel put at the last level.
  if (T_NAV_GROUP_eKind(u16GroupId) != GMK_GROUP) return;
  // Written from level 15 down, then moved to the start: the root first.
  char acLevels[GROUP_MGR_PATH_LEVELS][GROUP_MGR_PATH_NAME] = {};
  U32 n = 0;
  GROUP_MGR_VISITED seen;
  for (U16 g = u16GroupId; g != NAV_NO_ITEM && n < GROUP_MGR_PATH_LEVELS && seen.bFirst(g);) {
    const GROUP_HEADER *h = T_NAV_GROUP_pHeader(g);
    if (h == nullptr) break;
    vCopyName(acLevels[GROUP_MGR_PATH_LEVELS - 1 - n], h->sName, NAV_GROUP_NAME_LEN);
    ++n;
    g = h->u16ParentIndex;
  }
  // For a group two levels below the root n is 3: the root's name is at level 13, the group's at
  // 15, and the three move to levels 0 to 2. With n = 0 nothing is copied and the depth becomes 0.
  std::memcpy(s_strGroupPath, acLevels[GROUP_MGR_PATH_LEVELS - n], n * GROUP_MGR_PATH_NAME);
  s_u16CurrentGroupPathDepth = static_cast<U16>(n);
}

void T_NAV_GROUP_vSwitchToBrowseMode(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vDefaultGroupInstruction();
  // The upper bar offers sorting in a group and reversing elsewhere, so its text depends on the
  // directory current at this moment; entering another one sets it again.
  vSetHighBar(T_NAV_GROUP_eKind(s_u16CurrentGroupID) == GMK_GROUP);
  std::snprintf(s_strLowSelectionBarText, sizeof s_strLowSelectionBarText, "%s", Text(NAVGRP_Options));
  s_GroupMgrMode = MODE_BROWSE;
  T_NAV_vActivateUpdateHideStatus();
}

// ---- Entering directories -------------------------------------------------------------------

void T_NAV_GROUP_vShowPage(U16 u16First, U16 u16Highlight) {
  // Takes no lock itself; the callers here hold RES_NAV_DATA. The highlight is stored unchecked,
  // so the caller must pass a row that exists on the page.
  s_u16FirstShowItemIndexInList = u16First;
  // A first row at or past the end of the list gives 0 instead of a wrapped count. With 20 items,
  // a first row of 12 and 12 rows per page, 8 rows are shown and the rest stay NAV_NO_ITEM.
  const U16 left = s_u16ListCount > u16First ? static_cast<U16>(s_u16ListCount - u16First) : 0;
  s_u16ShowItemsCount = std::min<U16>(std::min<U16>(s_u16MaxShowItems, GROUP_MGR_PAGE_MAX), left);
  std::fill(std::begin(s_u16ShowItemIDs), std::end(s_u16ShowItemIDs), NAV_NO_ITEM);
  std::copy_n(s_u16ListIDs + u16First, s_u16ShowItemsCount, s_u16ShowItemIDs);
  s_u16HighlightIndex = u16Highlight;
}

namespace {
// Page and highlight for the child (none: the first page); FALSE when the
// page is empty, after which the focus is on the lower bar.
bool bPageFor(U16 u16Child) {
  U16 first = 0, highlight = 0;
  // At least 1, because T_NAV_GROUP_u16RowsPerPage can give 0 and the remainder below would then
  // divide by zero.
  const U16 rows = std::max<U16>(1, std::min<U16>(s_u16MaxShowItems, GROUP_MGR_PAGE_MAX));
  if (u16Child != NAV_NO_ITEM) {
    const U16 *begin = s_u16ListIDs, *end = s_u16ListIDs + s_u16ListCount;
    const U16 *it = std::find(begin, end, u16Child);
    if (it != end) {
      const U16 p = static_cast<U16>(it - begin);
      // Pages start at multiples of the row count: with 12 rows, a child at position 27 is on the
      // page starting at 24, in row 3. A child that is not in the list gets the first page.
      first = static_cast<U16>(p - p % rows);
      highlight = static_cast<U16>(p % rows);
    }
  }
  T_NAV_GROUP_vShowPage(first, highlight);
  if (s_u16ShowItemsCount > 0) return true;
  s_u16ShowItemIDs[0] = NAV_NO_ITEM;
  s_u16HighlightIndex = NAV_NO_ITEM;
  // A sleeping window stays asleep; any other state would make T_NAV_GROUP_vHandleNewData treat it
  // as open.
  if (s_InputState != STATE_SLEEP) s_InputState = STATE_OPTIONS_MENU;
  return false;
}

bool bListed(U16 id, bool bKorvelSeen) {
  switch (T_NAV_GROUP_eKind(id)) {
    case GMK_WAYPOINT:
    case GMK_GROUP:
    case GMK_ROUTE:
    case GMK_TRACK:
      return true;
    case GMK_WAKELINE:
      // Wakelines stay hidden until a Korvel has been connected at some time.
      return bKorvelSeen;
    default:
      return false;
  }
}
}  // namespace

// Fills s_u16ListIDs from the group's links, sorts it and picks the page holding the child. The
// result is TRUE even when the group does not exist, so it does not tell whether the directory
// changed; s_u16CurrentGroupID does.
BOOLEAN T_NAV_GROUP_bEnterGroup(U16 u16GroupId, U16 u16ChildToHighlight) {
  const bool bKorvelSeen = U_NAV_KORVEL_bIsKorvelConnectedBefore() != FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const GROUP_HEADER *h = T_NAV_GROUP_pHeader(u16GroupId);
  if (h == nullptr) {
    // The previous list stays.
    if (s_u16ShowItemsCount > 0) {
      // The rows still on show belong to the old directory, so the chart scale is computed for
      // them again. With no rows the focus goes to the lower bar, as in bPageFor.
      T_NAV_GROUP_vComputeChartScale();
    } else {
      s_u16HighlightIndex = NAV_NO_ITEM;
      if (s_InputState != STATE_SLEEP) s_InputState = STATE_OPTIONS_MENU;
    }
  } else {
    s_u16CurrentGroupID = u16GroupId;
    s_u16ParentGroupID = h->u16ParentIndex;
    vWriteCurrentLevel(u16GroupId);
    std::fill(std::begin(s_u16ListIDs), std::end(s_u16ListIDs), NAV_NO_ITEM);
    s_u16ListCount = 0;
    GROUP_MGR_VISITED bodies;
    // One bit for each possible U16 id, so a repeated link is found without searching the list.
    std::bitset<0x10000> listed;
    T_NAV_GROUP_vForEachLink(h, bodies, [&](U16 link) {
      // A link met twice is reported and left out, and the walk goes on; returning true asks for
      // the next link.
      if (listed.test(link)) {
        T_NAV_GROUP_DATA_vDisplayGroupNavDataError(__FILE__, __LINE__);
        return true;
      }
      if (!T_NAV_GROUP_DATA_bIsValidGroupNavData(link) || !bListed(link, bKorvelSeen)) return true;
      listed.set(link);
      s_u16ListIDs[s_u16ListCount++] = link;
      // Ends the walk as soon as the list is full, which keeps the write above within the array on
      // every call.
      return s_u16ListCount < GROUP_MGR_LIST_MAX;
    });
    if (u16GroupId == T_NAV_GROUP_DATA_nGetRootGroup()) {
      // The root also lists the stored waypoints of other units.
      S32 pos = -1;
      WAYPOINT *w = nullptr;
      // The count is tested first, so a full list starts no further scan. The scan position
      // doubles as the waypoint's id.
      while (s_u16ListCount < GROUP_MGR_LIST_MAX && T_NAV_bScanWaypoints(&pos, &w, TRUE)) {
        if (w->u8Status != WAYPOINT_STATUS_FREE && w->u8Status != WAYPOINT_STATUS_TEMPORARY)
          s_u16ListIDs[s_u16ListCount++] = static_cast<U16>(pos);
      }
    }
    // Sorting must come before bPageFor, since the child's page and row follow from its place in
    // the sorted list.
    T_NAV_GROUP_vSortByOrder(s_SortByOrder);
    if (bPageFor(u16ChildToHighlight)) T_NAV_GROUP_vComputeChartScale();
  }
  vSetHighBar(true);
  if (T_NAV_GROUP_eKind(s_u16CurrentGroupID) != GMK_ROUTE) T_NAV_GROUP_vGenerateGroupPath(s_u16CurrentGroupID);
  return TRUE;
}

BOOLEAN T_NAV_GROUP_bEnterRoute(U16 u16RouteId, U16 u16ChildToHighlight) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  U32 len = 0;
  // The name lookup is used here as a test that the route exists; the name itself is written to
  // the path further down.
  const ROUTE *r = T_NAV_GROUP_eKind(u16RouteId) == GMK_ROUTE && T_NAV_GROUP_pcName(u16RouteId, &len) != nullptr
                       ? T_NAV_pGetRoute(T_NAV_GROUP_u16Index(u16RouteId))
                       : nullptr;
  // Unlike in T_NAV_GROUP_bEnterGroup the old list goes even if the route is missing: the page is
  // then empty and bPageFor moves the focus to the lower bar.
  std::fill(std::begin(s_u16ListIDs), std::end(s_u16ListIDs), NAV_NO_ITEM);
  s_u16ListCount = 0;
  if (r != nullptr) {
    // Entering a route again, as T_NAV_GROUP_vHandleNewData does to refresh it, must not make the
    // route its own parent.
    if (T_NAV_GROUP_eKind(s_u16CurrentGroupID) != GMK_ROUTE) s_u16ParentGroupID = s_u16CurrentGroupID;
    s_u16CurrentGroupID = u16RouteId;
    vWriteCurrentLevel(u16RouteId);
    // The stored count is capped, so a damaged record cannot make the copy read past the route's
    // points. The points are not sorted: their order is the route.
    s_u16ListCount = static_cast<U16>(std::min<U32>(r->nCount, NAV_ROUTE_POINTS));
    std::copy_n(r->anWaypoint, s_u16ListCount, s_u16ListIDs);
  }
  bPageFor(u16ChildToHighlight);
  vSetHighBar(false);
  return TRUE;
}

BOOLEAN T_NAV_GROUP_bEnterDirectory(U16 u16DirectoryId, U16 u16ChildToHighlight) {
  switch (T_NAV_GROUP_eKind(u16DirectoryId)) {
    case GMK_GROUP:
      return T_NAV_GROUP_bEnterGroup(u16DirectoryId, u16ChildToHighlight);
    case GMK_ROUTE:
      return T_NAV_GROUP_bEnterRoute(u16DirectoryId, u16ChildToHighlight);
    // Waypoints, tracks and wakelines are no directories; the lists stay untouched.
    default:
      return FALSE;
  }
}

void T_NAV_GROUP_vOpenDirectory(U32 /*u32Unused*/) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Covers the empty page as well: its count is 0, so a highlight of NAV_NO_ITEM ends here.
  if (s_u16HighlightIndex >= s_u16ShowItemsCount) return;
  // Must come before entering, because vWriteCurrentLevel writes at depth - 1: from a group at
  // depth 1 a route's name goes to level 1, behind the group's. For a group the path is built
  // afresh anyway.
  ++s_u16CurrentGroupPathDepth;
  T_NAV_GROUP_bEnterDirectory(s_u16ShowItemIDs[s_u16HighlightIndex], NAV_NO_ITEM);
  // On an empty directory the highlight keeps the NAV_NO_ITEM that bPageFor set.
  if (s_u16ShowItemsCount > 0) s_u16HighlightIndex = 0;
}

// ---- Opening the window ------------------------------------------------------------------

void T_NAV_GROUP_vSetup(void) {
  T_MENU_vUpdateActivateMenu(MAIN_GRP_MENU);
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_FuncPtr_MultiSelectDone = nullptr;
    s_GroupMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
    s_u16HighlightIndex = 0;
    // The depth, the input state and the row count have to be set before the directory is entered:
    // the first says where the name is written, bPageFor may change the second for an empty page,
    // and the third sets the page size.
    s_u16CurrentGroupPathDepth = 1;
    s_InputState = STATE_ITEM_LIST;
    s_u16MaxShowItems = T_NAV_GROUP_u16RowsPerPage(T_NAV_GROUP_u32FontHeight());
    const U16 def = T_NAV_GROUP_DATA_nGetDefaultGroup();
    T_NAV_GROUP_bEnterDirectory(def, NAV_NO_ITEM);
    T_NAV_GROUP_vComputeChartScale();
    if (T_NAV_GROUP_eKind(def) != GMK_ROUTE) T_NAV_GROUP_vGenerateGroupPath(def);
  }
  // Keys and drawing layer are registered after the list has been filled and the lock released, so
  // the first key or drawing finds a finished page.
  U_KEYBOARD_bRegisterKeys(M_NAV, KEYS_BUT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_NAV_GROUP_vRender, NAV_GROUP_MAIN_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
  T_CHART_vEnableChartInPopupWindow(TRUE);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// ---- New data ----------------------------------------------------------------------------

void T_NAV_GROUP_vHandleNewData(MESSAGE_NEW_DATA *pMessage) {
  bool bRedraw = false;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    // An alarm popup is closed by any call, even with a null message or while the window sleeps,
    // so this stands before the checks that return early.
    if (s_pPopupAlarmWindow != nullptr && s_pPopupAlarmWindow->pExitHandleFunc != nullptr) {
      s_pPopupAlarmWindow->pExitHandleFunc();
      bRedraw = true;
    }
    // While another popup handles the keys, the list beneath it is left alone and the message is
    // dropped.
    if (pMessage == nullptr || s_InputState == STATE_SLEEP ||
        (s_pPopupWindow != nullptr && s_pPopupWindow->pKeyHandleFunc != nullptr)) {
      if (bRedraw) L_SEMA_Signal(SEMA_VIEW_UPDATE);
      return;
    }
    if (pMessage->FourCharId == FCID("CLWC")) {
      const U16 id = static_cast<U16>(pMessage->dbValue.u32Val);
      s_InputState = STATE_ITEM_LIST;
      // Reads the current directory again, so that a newly added item appears, and turns to the
      // page holding it. An empty result may change the input state set above to
      // STATE_OPTIONS_MENU.
      T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, id);
      bRedraw = true;
    } else if (pMessage->FourCharId == FCID("CLRT")) {
      log_me("[%d]%s: last saved route index = %d", __LINE__, __func__, static_cast<int>(pMessage->dbValue.s32Val));
    }
  }
  if (bRedraw) L_SEMA_Signal(SEMA_VIEW_UPDATE);
}
