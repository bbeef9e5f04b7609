// The manager's keys: an open pop-up sees them first, otherwise the key acts
// by the focus (list, lower bar, upper bar) and the mode. Every key the
// handler uses gives exactly one click: accepted (102) or refused (103).
#include <algorithm>
#include <bitset>
#include <cstdio>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "keyboard/u_keyboard.h"
#include "nav/t_nav.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_mark.h"
#include "nav/t_nav_route.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "texts/text_tables.h"
#include "t_nav_group_delete.h"
#include "t_nav_group_priv.h"

namespace {
// The preview zoom is kept within 8 to 25, both ends included. bZoom refuses a step that would
// leave this range and does not clamp it.
constexpr S32 PREVIEW_ZOOM_MIN = 8, PREVIEW_ZOOM_MAX = 25;

void Accept() { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void Refuse() { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
// Accepted or refused by the outcome.
void Click(bool bAccepted) { bAccepted ? Accept() : Refuse(); }

// A route can be the shown directory just as a group can, with its waypoints as the list. Going up
// and the upper bar both depend on this test.
bool bIsRouteShown() { return T_NAV_GROUP_eKind(s_u16CurrentGroupID) == GMK_ROUTE; }

// Up one level, highlighting the directory just left; FALSE when there is none.
bool bUpOneLevel() {
  // A shown route can be left whatever kind the parent id has, while a shown group needs a parent
  // that is itself a group. When neither holds, nothing has been changed yet, so the caller can
  // simply refuse the key.
  if (T_NAV_GROUP_eKind(s_u16ParentGroupID) != GMK_GROUP && !bIsRouteShown()) return false;
  // Kept before the directory changes, because it is passed on as the item to highlight in the
  // parent.
  const U16 left = s_u16CurrentGroupID;
  if (s_u16CurrentGroupPathDepth > 0) --s_u16CurrentGroupPathDepth;
  T_NAV_GROUP_bEnterDirectory(s_u16ParentGroupID, left);
  return true;
}

// The page from list index u16First again, with the search results' parents.
void vCopyPage(U16 u16First) {
  // The highlight is a row on the page, not a list index. Passing the same row again means that
  // scrolling moves the items under a highlight that stays in place.
  const U16 highlight = s_u16HighlightIndex;
  T_NAV_GROUP_vShowPage(u16First, highlight);
  if (s_GroupMgrMode == MODE_SEARCH)
    std::copy_n(s_u16CurrentParentID + u16First, s_u16ShowItemsCount, s_u16ShowCurrentParentID);
}

// Steps the stored zoom by one and returns false, without writing, when the value cannot be
// fetched, is not valid or would leave the range. From 25 a step of 1 gives 26 and is refused;
// from 24 it gives 25 and is written.
bool bZoom(S32 s32Step) {
  S32 v = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("INCN"), &v, &bValid, nullptr) || !bValid) return false;
  const S32 next = v + s32Step;
  if (next < PREVIEW_ZOOM_MIN || next > PREVIEW_ZOOM_MAX) return false;
  H_DATABASE_bUpdateEverythingS32(FCID("INCN"), next, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
  return true;
}

// The reorder mode moves the highlighted point with the highlight.
void vMovePoint(bool bUp) {
  // The position handed over is a list index, the page start plus the row: with a page starting at
  // 3 and the highlight on row 2, point 5 is moved. The callers run this before they change the
  // highlight or the page, since both still have to describe the old position.
  if (s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE && s_u16HighlightIndex < s_u16ShowItemsCount)
    T_NAV_GROUP_vRouteEditChangeWaypointOrder(s_u16FirstShowItemIndexInList + s_u16HighlightIndex, bUp ? TRUE : FALSE);
}

// Tries three moves in order: one row up on the page, then the page one item back, then the focus
// down to the lower bar. With the page starting at 4 and the highlight on row 0, the page starts
// at 3 afterwards and the highlight stays on row 0. Reordering never takes the third move, so the
// focus stays with the point being moved.
void vListUp() {
  vMovePoint(true);
  if (s_u16HighlightIndex != 0 && s_u16HighlightIndex < s_u16ShowItemsCount) {
    --s_u16HighlightIndex;
    T_NAV_GROUP_vComputeChartScale();
  } else if (s_u16FirstShowItemIndexInList > 0) {
    vCopyPage(static_cast<U16>(s_u16FirstShowItemIndexInList - 1));
    T_NAV_GROUP_vComputeChartScale();
  } else if (s_GroupMgrMode != MODE_REORDER_WAYPOINT_IN_ROUTE) {
    s_u16HighlightIndex = NAV_NO_ITEM;
    s_InputState = STATE_OPTIONS_MENU;
  }
  Accept();
  // The index into all search results follows the highlight, and the root path is fetched again
  // for the new result. This is skipped when the move above has just left the list, since no
  // result is highlighted then.
  if (s_GroupMgrMode == MODE_SEARCH && s_InputState == STATE_ITEM_LIST) {
    if (s_u16HighLightSearchResultListIndex > 0) --s_u16HighLightSearchResultListIndex;
    T_NAV_GROUP_vGetRootPath();
  }
}

void vListDown() {
  vMovePoint(false);
  if (s_u16HighlightIndex + 1 < s_u16ShowItemsCount) {
    ++s_u16HighlightIndex;
    // The scale is computed after the highlight has moved, so that it can follow the newly
    // highlighted item.
    T_NAV_GROUP_vComputeChartScale();
  } else if (s_u16FirstShowItemIndexInList + s_u16ShowItemsCount < s_u16ListCount) {
    vCopyPage(static_cast<U16>(s_u16FirstShowItemIndexInList + 1));
    T_NAV_GROUP_vComputeChartScale();
  } else {
    Refuse();
    return;
  }
  Accept();
  if (s_GroupMgrMode == MODE_SEARCH) {
    if (s_u16HighLightSearchResultListIndex + 1 < s_u16SearchResultListCount) ++s_u16HighLightSearchResultListIndex;
    T_NAV_GROUP_vGetRootPath();
  }
}

// Right acts on the highlighted row as the mode demands. The helpers report whether they could
// act, and that result picks the click.
void vListRight() {
  switch (s_GroupMgrMode) {
    case MODE_BROWSE:
      Click(T_NAV_GROUP_bOpenBrowseItemMenu());
      return;
    case MODE_SEARCH:
      Click(T_NAV_GROUP_bOpenSearchResultMenu());
      return;
    case MODE_MULTI_SELECT: {
      const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(T_NAV_GROUP_u16HighlightedItem());
      // Groups and routes get a menu instead of a mark, as they can be opened as well as marked.
      // Other rows are marked directly.
      if (kind == GMK_GROUP || kind == GMK_ROUTE) {
        Click(T_NAV_GROUP_bOpenMultiSelectDirectoryMenu());
        return;
      }
      Click(T_NAV_GROUP_bMarkRow(T_NAV_GROUP_u16HighlightedItem()));
      return;
    }
    case MODE_EDIT_ROUTE:
    case MODE_EDIT_GROUP:
    case MODE_REORDER_WAYPOINT_IN_ROUTE:
      Click(T_NAV_GROUP_bEditModeRight());
      return;
    case MODE_PASTE: {
      // Browsing for the target: groups (not the one being pasted) and routes open.
      const U16 id = T_NAV_GROUP_u16HighlightedItem();
      const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(id);
      // The item being pasted is the first of the marked ids. Keeping it closed stops a group from
      // being chosen as a target inside itself.
      const bool bOpens = kind == GMK_ROUTE || (kind == GMK_GROUP && id != s_u16SelectedIDs[0]);
      if (bOpens) T_NAV_GROUP_vOpenDirectory(0);
      Click(bOpens);
      return;
    }
    default:
      // The other modes' choices come with their own dialogs.
      log_me("manager: right in mode %u not offered", static_cast<unsigned>(s_GroupMgrMode));
      Refuse();
      return;
  }
}

void vItemList(CURSOR_POSITION eDir) {
  switch (eDir) {
    case CURSOR_NORTH:
      vListUp();
      break;
    case CURSOR_SOUTH:
      vListDown();
      break;
    case CURSOR_WEST:
      // The order of the tests matters: bUpOneLevel changes the directory as it answers, so the
      // modes that must stay in their list are ruled out before it is called.
      if (s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE || s_GroupMgrMode == MODE_SEARCH || !bUpOneLevel()) {
        Refuse();
      } else {
        T_NAV_GROUP_vComputeChartScale();
        Accept();
      }
      break;
    case CURSOR_EAST:
      vListRight();
      break;
    default:
      break;
  }
}

void vLowerBar(CURSOR_POSITION eDir) {
  switch (eDir) {
    case CURSOR_NORTH:
      s_InputState = STATE_SORTBY_MENU;
      Accept();
      break;
    case CURSOR_SOUTH:
      // An empty list never gets the focus from here, because row 0 would not exist.
      if (s_u16ShowItemsCount == 0) {
        Refuse();
        break;
      }
      s_InputState = STATE_ITEM_LIST;
      s_u16HighlightIndex = 0;
      T_NAV_GROUP_vComputeChartScale();
      // Leaving the list in this mode put up the route edit prompts, so coming back has to restore
      // those for moving a point.
      if (s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE) T_NAV_GROUP_vShowReorderPrompts();
      Accept();
      break;
    case CURSOR_WEST:
      if (s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE || !bUpOneLevel()) {
        Refuse();
      } else {
        s_InputState = STATE_ITEM_LIST;
        Accept();
      }
      break;
    case CURSOR_EAST:
      // Right on the lower bar carries out the action of the current mode: the options menu when
      // browsing, otherwise mostly the step that completes or ends the mode.
      if (s_GroupMgrMode == MODE_BROWSE) {
        T_NAV_GROUP_vOpenOptionsMenu();
        Accept();
      } else if (s_GroupMgrMode == MODE_WAYPOINTSETTINGS) {
      } else if (s_GroupMgrMode == MODE_MULTI_SELECT) {
        T_NAV_GROUP_vConfirmMultiSelect();
        Accept();
      } else if (s_GroupMgrMode == MODE_PASTE) {
        T_NAV_GROUP_vPasteSelectedItems();
        Accept();
      } else if (s_GroupMgrMode == MODE_SEARCH) {
        T_NAV_GROUP_vExitSearch(0);
        Accept();
      } else if (s_GroupMgrMode == MODE_EDIT_GROUP || s_GroupMgrMode == MODE_EDIT_ROUTE ||
                 s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE) {
        T_NAV_GROUP_vFinishEdit();
        Accept();
      } else {
        T_NAV_GROUP_vReturnToBrowseState();
        Accept();
      }
      break;
    default:
      break;
  }
}

// Reverses the shown route in place and saves it, unless it is being navigated.
void vReverseRoute() {
  const U16 index = T_NAV_GROUP_u16Index(s_u16CurrentGroupID);
  // Checked before the list is touched, so a refusal leaves both the display and the record in
  // their old order.
  if (T_NAV_bIsRouteActive(index)) {
    T_NAV_vSetNavUINote(&NAV_Data_In_Use_No_Edit, nullptr, FALSE);
    Refuse();
    return;
  }
  ROUTE *r = T_NAV_pGetRoute(index);
  if (r == nullptr) {
    Refuse();
    return;
  }
  std::reverse(s_u16ListIDs, s_u16ListIDs + s_u16ListCount);
  vCopyPage(s_u16FirstShowItemIndexInList);
  // Must come before the copy below: until then the record still holds the points in their old
  // order.
  T_NAV_bStoreOldRoute(index);
  // Limited to the points a route record can hold, whatever the list count says.
  std::copy_n(s_u16ListIDs, std::min<U32>(s_u16ListCount, NAV_ROUTE_POINTS), r->anWaypoint);
  T_NAV_bSaveRoute(index, r, FALSE);
  Accept();
}

void vUpperBar(CURSOR_POSITION eDir) {
  const bool bSearch = s_GroupMgrMode == MODE_SEARCH;
  switch (eDir) {
    case CURSOR_SOUTH:
      s_InputState = STATE_OPTIONS_MENU;
      Accept();
      break;
    case CURSOR_EAST:
    case CURSOR_WEST: {
      const bool bRight = eDir == CURSOR_EAST;
      if (bSearch) {
        Refuse();
      } else if (bIsRouteShown()) {
        if (bRight)
          vReverseRoute();
        else
          Refuse();
      } else if (bRight ? s_s16SortByMenuSelection <= 4 : s_s16SortByMenuSelection >= 1) {
        const S16 step = bRight ? 1 : -1;
        s_s16SortByMenuSelection = static_cast<S16>(s_s16SortByMenuSelection + step);
        // The order moves by the same step as the selection, so the two keep a fixed distance.
        // Changing one alone would sort by something other than the selected entry.
        s_SortByOrder = static_cast<SORTBY_ORDER>(static_cast<S32>(s_SortByOrder) + step);
        T_NAV_GROUP_vShowItemListSortByOrder();
        Accept();
      } else {
        Refuse();
      }
      break;
    }
    default:
      Refuse();
      break;
  }
}

// Exit works in two stages. From the list it only moves the focus to the lower bar; from either
// bar it leaves the mode, and the edit modes ask about discarding first.
void vExitKey() {
  if (s_InputState == STATE_ITEM_LIST) {
    s_u16HighlightIndex = NAV_NO_ITEM;
    s_InputState = STATE_OPTIONS_MENU;
    // The moved point stays where it is; the lower bar offers the save.
    if (s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE) T_NAV_GROUP_vShowRouteEditPrompts();
    Accept();
    return;
  }
  switch (s_GroupMgrMode) {
    case MODE_BROWSE:
      T_NAV_GROUP_vExitMainWindow();
      Accept();
      break;
    case MODE_SEARCH:
      T_NAV_GROUP_vExitSearch(0);
      Accept();
      break;
    case MODE_EDIT_GROUP:
    case MODE_EDIT_ROUTE:
    case MODE_REORDER_WAYPOINT_IN_ROUTE:
      T_NAV_GROUP_vAskDiscard();
      Accept();
      break;
    default:
      T_NAV_GROUP_vReturnToBrowseState();
      Accept();
      break;
  }
}

// The mark and the go to call the navigation engine, which takes its own
// locks and may wait (its busy notice): neither runs under the manager's lock.
void vMarkKey() {
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if (s_GroupMgrMode == MODE_SEARCH) T_NAV_GROUP_vExitSearch(0);
    // Cleared before the mark, so that the id of an earlier mark cannot be taken for the result of
    // this one when the directory is entered again below.
    s_u16NewMarkedWpUid = NAV_NO_ITEM;
  }
  BOOLEAN bCursor = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) && bCursor)
    H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  // The mark gives its own click and reports its waypoint through the highlight.
  T_NAV_vHandleMark();
  // The lock is taken anew for the list state, after the engine has returned.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_InputState = STATE_ITEM_LIST;
  T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, s_u16NewMarkedWpUid);
}

void vGoToKey() {
  // Stays at this value unless a list row is highlighted while browsing or searching. The id is
  // copied under the lock and used after its release.
  U16 id = NAV_NO_ITEM;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if ((s_GroupMgrMode == MODE_BROWSE || s_GroupMgrMode == MODE_SEARCH) && s_InputState == STATE_ITEM_LIST)
      id = T_NAV_GROUP_u16HighlightedItem();
  }
  if (T_NAV_GROUP_eKind(id) != GMK_WAYPOINT) {
    Refuse();
    return;
  }
  // The navigation engine gives the click.
  T_NAV_vGoToWaypoint(id);
  T_NAV_GROUP_vExitMainWindow();
}
}  // namespace

U16 T_NAV_GROUP_u16HighlightedItem(void) {
  // The bound covers an empty page and a highlight that has been taken off the list; both give
  // NAV_NO_ITEM instead of reading past the shown rows.
  return s_u16HighlightIndex < s_u16ShowItemsCount ? s_u16ShowItemIDs[s_u16HighlightIndex] : NAV_NO_ITEM;
}

// Returns TRUE when the manager used the key. FALSE comes back for a null message, in the sleep
// state, or when an active pop-up declines the key, which then does not reach the list or the bars
// either.
BOOLEAN T_NAV_GROUP_bHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return FALSE;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    // Any key runs the alarm window's exit handler, even in the sleep state, and is then still
    // handled as usual.
    if (s_pPopupAlarmWindow != nullptr && s_pPopupAlarmWindow->pExitHandleFunc != nullptr)
      s_pPopupAlarmWindow->pExitHandleFunc();
    if (s_InputState == STATE_SLEEP) return FALSE;
    if (s_pPopupWindow != nullptr && s_pPopupWindow->bActive && s_pPopupWindow->pKeyHandleFunc != nullptr) {
      const BOOLEAN bUsed = s_pPopupWindow->pKeyHandleFunc(s_pPopupWindow, pMsg);
      if (bUsed) L_SEMA_Signal(SEMA_VIEW_UPDATE);
      return bUsed;
    }
    switch (pMsg->key) {
      // Only passed over here. Both keys are carried out after this block, once the lock has been
      // released.
      case KEY_BIT_MARK:
      case KEY_BIT_GOTO:
        break;
      case KEY_BIT_EXIT:
        vExitKey();
        break;
      case KEY_BIT_ZOOM_IN:
      case KEY_BIT_ZOOM_OUT:
        // Zooming in lowers the stored value by one and zooming out raises it.
        Click(bZoom(pMsg->key == KEY_BIT_ZOOM_IN ? -1 : 1));
        break;
      case KEY_BIT_CURSOR:
        if (s_InputState == STATE_ITEM_LIST)
          vItemList(pMsg->cursor);
        else if (s_InputState == STATE_OPTIONS_MENU)
          vLowerBar(pMsg->cursor);
        else if (s_InputState == STATE_SORTBY_MENU)
          vUpperBar(pMsg->cursor);
        break;
      default:
        Refuse();
        break;
    }
  }
  if (pMsg->key == KEY_BIT_MARK) vMarkKey();
  if (pMsg->key == KEY_BIT_GOTO) vGoToKey();
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}
