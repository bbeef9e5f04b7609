// The route editor and the route information. The editor names a route of
// the table, builds its points from the saved waypoints, moves and deletes
// them through a small menu, sets whether the route is shared with a linked
// unit and saves it; a route of fewer than two points is never saved. The
// information lists the route's points with the bearing and distance of each
// leg, and of the boat's leg to the first point. Keys run in the navigation
// task, drawing in the view task, both under lock 10; waypoint records are
// read under lock 9 inside it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/u_convert.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "menu/u_menu_controls.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_conf.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "t_nav_edit_common.h"
#include "t_nav_edit_private.h"
#include "texts/text_tables.h"

using namespace navedit;

namespace {

constexpr U32 COLOR_BACKGROUND = 128, COLOR_PANEL = 129, COLOR_RIM = 130, COLOR_TEXT = 131;
constexpr U32 WPT_LIST_MAX = 12000;
// T_NAV_vGetSortedWaypoints is given the id array without its size, so this check is what
// guarantees room for a waypoint in every slot of every data space.
static_assert(NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS <= WPT_LIST_MAX);
// Cursor positions in the name run from 0 to 18; a step right from 18 leaves the name for the Save
// row.
constexpr S32 NAME_LAST_POSITION = 18;
constexpr S32 LIST_ROWS = 8, INFO_ROWS = 8;

// State of the open editor, guarded by lock 10. nPosition has two uses: the character cursor while
// the name is edited and the selected row in the list of all waypoints. A change between these
// uses has to reset it.
struct RTE_EDIT {
  S32 nPosition = 0;
  S32 nTop = 0;
  U32 nCount = 0;
  RTE_EDIT_STATE eState = RTE_EDIT_NONE;
  NAV_WPT_SORT_ORDER eSortBy = NAV_WPT_SORT_BY_NAME;
  // Selected point and first visible row of the route's own list. The point menu acts on
  // nRtePosition, so it must stay below Route.nCount while that list or the menu is open.
  S32 nRtePosition = 0;
  S32 nRteTop = 0;
  U32 nIndex = 0;
  // Working copy of the route. Edits stay here until T_NAV_vERSave stores them, so a cancel has
  // nothing to undo in the table.
  ROUTE Route{};
  U32 nLang = 0;
  RTE_EDIT_DONE *pSave = nullptr;
  RTE_EDIT_DONE *pCancel = nullptr;
  NAV_EDIT_TEXT pTitle = nullptr;
  // Set by each edit and cleared only by a new setup. It decides whether leaving the editor asks
  // first and whether the Save row stores anything.
  BOOLEAN bDirty = FALSE;
};
U16 s_au16RteWptIds[WPT_LIST_MAX];
RTE_EDIT s_RteEdit;

// State of the information page. The route and its leg figures are taken once at setup, while the
// boat's leg is worked out anew at each drawing.
struct RTE_INFO {
  // Row -1 is the boat's current position, above point 0, so the page opens with it on top.
  S32 nRteTop = -1;
  U32 nIndex = 0;
  ROUTE Route{};
  U32 nLang = 0;
  UNIT_TYPE unitsBRG = U_DEG_TRUE;
  UNIT_TYPE unitsDTG = U_NAUT_MILES;
  NAV_EDIT_TEXT pTitle = nullptr;
  // Entry i of these three arrays describes the leg from point i to point i + 1, so a route of n
  // points uses the first n - 1. The figures mean something only where abLeg is true.
  bool abLeg[NAV_ROUTE_POINTS] = {};
  double fBRG[NAV_ROUTE_POINTS] = {};
  double fDTG[NAV_ROUTE_POINTS] = {};
};
RTE_INFO s_RteInfo;

S32 nPoints() { return static_cast<S32>(s_RteEdit.Route.nCount); }

// ---- Route editor: name ----

void T_NAV_vERNameStep(bool bNext, const MSG_KEY_CHANGE *pMsg) {
  // Changes the character under the cursor directly in the working copy; bNext is true for the up
  // key.
  T_NAV_EDIT_vNameStep(s_RteEdit.Route.sName, s_RteEdit.nPosition, s_RteEdit.nLang, bNext);
  s_RteEdit.bDirty = TRUE;
  vStepClick(pMsg);
}

// ---- Route editor: moves ----

void vEnterWaypointsRow() {
  // Both lists go back to their first row whenever the Waypoints row is entered or left for, so no
  // old scroll position outlives a visit.
  s_RteEdit.nRteTop = s_RteEdit.nPosition = s_RteEdit.nTop = s_RteEdit.nRtePosition = 0;
  s_RteEdit.eState = RTE_EDIT_WPTS;
}

// Up and down in a list of nCount rows of which LIST_ROWS show from *pnTop.
void vListMove(S32 *pnPosition, S32 *pnTop, S32 nCount, bool bUp, const MSG_KEY_CHANGE *pMsg) {
  // The list stops at both ends instead of wrapping. An empty list refuses both directions, since
  // position 0 is already its first row and 1 >= 0 holds.
  if (bUp ? *pnPosition <= 0 : *pnPosition + 1 >= nCount) {
    vClick(false);
    return;
  }
  *pnPosition += bUp ? -1 : 1;
  // Scrolls just far enough to keep the selected row visible. With 8 rows and top 0, a step from
  // row 7 to row 8 gives top 8 - 7 = 1.
  if (*pnPosition < *pnTop) *pnTop = *pnPosition;
  if (*pnPosition > *pnTop + LIST_ROWS - 1) *pnTop = *pnPosition - (LIST_ROWS - 1);
  vStepClick(pMsg);
}

// Adds the waypoint selected in the list of all waypoints to the end of the route, then moves the
// selection to the route list, onto the new point.
void vAppendPoint() {
  ROUTE &r = s_RteEdit.Route;
  const S32 n = nPoints();
  // Tested before the id is read, because with no saved waypoints position 0 is not a valid row.
  const bool bHasRow = s_RteEdit.nPosition >= 0 && static_cast<U32>(s_RteEdit.nPosition) < s_RteEdit.nCount;
  const U16 id = bHasRow ? s_au16RteWptIds[s_RteEdit.nPosition] : 0;
  // A route holds 50 points and never the same waypoint twice in a row.
  if (!bHasRow || n >= static_cast<S32>(NAV_ROUTE_POINTS) || (n > 0 && r.anWaypoint[n - 1] == id)) {
    vClick(false);
    return;
  }
  r.anWaypoint[n] = id;
  r.nCount = static_cast<U32>(n + 1);
  s_RteEdit.bDirty = TRUE;
  s_RteEdit.nRtePosition = n;
  // Puts the new point on the last visible row once the list is full: n = 7 still gives top 0, n =
  // 8 gives top 1 and shows points 1 to 8.
  s_RteEdit.nRteTop = n < LIST_ROWS - 1 ? 0 : n + 1 - LIST_ROWS;
  s_RteEdit.eState = RTE_EDIT_WPTS_RTE;
  vClick();
}

// Both indexes must be valid points; vMenuKey refuses the move at either end of the route before
// calling this.
void vSwapPoints(S32 a, S32 b) { std::swap(s_RteEdit.Route.anWaypoint[a], s_RteEdit.Route.anWaypoint[b]); }

// Handles a cursor key while the point menu is open. The route has at least one point here,
// because the route list is never entered empty and deleting the last point leaves the menu.
void vMenuKey(CURSOR_POSITION c) {
  const S32 i = s_RteEdit.nRtePosition, n = nPoints();
  const bool bFirst = i == 0, bLast = i == n - 1;
  // A reference into the editor, so each assignment to e below changes the editor's state at once.
  RTE_EDIT_STATE &e = s_RteEdit.eState;
  if (c == CURSOR_WEST) {
    e = RTE_EDIT_WPTS_RTE;
    vClick();
    return;
  }
  switch (e) {
    case RTE_EDIT_MENU_UP:
      if (c == CURSOR_NORTH) {
        vClick(false);
      } else if (c == CURSOR_EAST) {
        if (bFirst) {
          vClick(false);
          return;
        }
        // The selection follows the moved point, so repeated presses carry the same point further
        // up the route.
        vSwapPoints(i, i - 1);
        s_RteEdit.nRtePosition = i - 1;
        s_RteEdit.nRteTop = std::min(s_RteEdit.nRteTop, s_RteEdit.nRtePosition);
        s_RteEdit.bDirty = TRUE;
        // The menu does not offer Up for the first point, so the selection must move on to Down.
        // With A, B, C and B selected, one press gives B, A, C with B at position 0 and Down
        // selected.
        if (s_RteEdit.nRtePosition == 0) e = RTE_EDIT_MENU_DOWN;
        vClick();
      } else {
        // The last point has no Down item, so the step goes straight to Delete.
        e = bLast ? RTE_EDIT_MENU_DEL : RTE_EDIT_MENU_DOWN;
        vClick();
      }
      return;
    case RTE_EDIT_MENU_DOWN:
      if (c == CURSOR_NORTH) {
        if (bFirst) {
          vClick(false);
          return;
        }
        e = RTE_EDIT_MENU_UP;
        vClick();
      } else if (c == CURSOR_EAST) {
        if (bLast) {
          vClick(false);
          return;
        }
        vSwapPoints(i, i + 1);
        s_RteEdit.nRtePosition = i + 1;
        // The point moved by a single row, so one step of scrolling is enough to keep it visible.
        if (s_RteEdit.nRtePosition > s_RteEdit.nRteTop + LIST_ROWS - 1) ++s_RteEdit.nRteTop;
        s_RteEdit.bDirty = TRUE;
        // The counterpart of the move up: at the end of the route Down disappears from the menu,
        // so Up becomes the selected item.
        if (s_RteEdit.nRtePosition == n - 1) e = RTE_EDIT_MENU_UP;
        vClick();
      } else {
        e = RTE_EDIT_MENU_DEL;
        vClick();
      }
      return;
    default:  // Delete
      if (c == CURSOR_NORTH) {
        // Looks for the nearest item drawn above Delete: Down, or Up for the last point. A single
        // point has neither, and the key is refused.
        if (!bLast) {
          e = RTE_EDIT_MENU_DOWN;
        } else if (!bFirst) {
          e = RTE_EDIT_MENU_UP;
        } else {
          vClick(false);
          return;
        }
        vClick();
      } else if (c == CURSOR_EAST) {
        ROUTE &r = s_RteEdit.Route;
        // Closes the gap left by the deleted id. With n = 5 and i = 1, the three ids at 2 to 4
        // move to 1 to 3. The ranges overlap, hence memmove; for the last point the length is 0.
        std::memmove(&r.anWaypoint[i], &r.anWaypoint[i + 1], sizeof(U16) * static_cast<size_t>(n - 1 - i));
        r.anWaypoint[n - 1] = 0;
        r.nCount = static_cast<U32>(n - 1);
        s_RteEdit.bDirty = TRUE;
        // With no point left there is nothing to select in the route list, so the editor falls
        // back to the list of all waypoints.
        if (n - 1 == 0) {
          s_RteEdit.nRtePosition = s_RteEdit.nRteTop = 0;
          e = RTE_EDIT_WPTS_ALL;
        } else {
          // n is still the count before the deletion, so n - 2 is the new last index. The menu
          // stays open on Delete, and the next press removes the point that moved into this place.
          s_RteEdit.nRtePosition = std::min(s_RteEdit.nRtePosition, n - 2);
          s_RteEdit.nRteTop = std::min(s_RteEdit.nRteTop, s_RteEdit.nRtePosition);
        }
        vClick();
      } else {
        vClick(false);
      }
      return;
  }
}

// Moves between the rows of the editor and into their values. Up, down and right are tested first;
// what remains in a state is handled as left.
void vCursorKey(const MSG_KEY_CHANGE *pMsg) {
  const CURSOR_POSITION c = pMsg->cursor;
  const bool bUp = c == CURSOR_NORTH, bDown = c == CURSOR_SOUTH, bRight = c == CURSOR_EAST;
  RTE_EDIT &r = s_RteEdit;
  // Changes the row and resets nPosition, so that the name is entered at its first character and
  // no list row is taken for a cursor position.
  auto go = [](RTE_EDIT_STATE e) {
    s_RteEdit.eState = e;
    s_RteEdit.nPosition = 0;
    vClick();
  };
  switch (r.eState) {
    case RTE_EDIT_NAME:
      if (bRight) return go(RTE_EDIT_NAME_VALUE);
      if (bDown) return go(RTE_EDIT_WPTS);
      return vClick();
    case RTE_EDIT_NAME_VALUE:
      if (bUp || bDown) return T_NAV_vERNameStep(bUp, pMsg);
      // Both functions take lock 10 again and may change eState themselves when the cursor runs
      // off either end of the name.
      if (bRight)
        T_NAV_vERNameRight();
      else
        T_NAV_vERNameLeft();
      return vStepClick(pMsg);
    case RTE_EDIT_WPTS:
      // An empty route has no point to select, so the entry goes to the list of all waypoints;
      // otherwise it goes to the route's own list. The state must be set after vEnterWaypointsRow,
      // which sets RTE_EDIT_WPTS.
      if (bRight) {
        vEnterWaypointsRow();
        r.eState = nPoints() == 0 ? RTE_EDIT_WPTS_ALL : RTE_EDIT_WPTS_RTE;
        return vClick();
      }
      // The Share row exists only while a linked unit is found. The way up from Save and the
      // drawing make the same test, and the three must agree or the selection could land on a row
      // that is not drawn.
      if (bDown) return go(bLinkFound() ? RTE_EDIT_SHARE : RTE_EDIT_SAVE);
      return go(RTE_EDIT_NAME);
    case RTE_EDIT_WPTS_ALL:
      if (bUp || bDown) return vListMove(&r.nPosition, &r.nTop, static_cast<S32>(r.nCount), bUp, pMsg);
      if (bRight) return vAppendPoint();
      vEnterWaypointsRow();
      return vClick();
    case RTE_EDIT_WPTS_RTE:
      if (bUp || bDown) return vListMove(&r.nRtePosition, &r.nRteTop, nPoints(), bUp, pMsg);
      if (bRight) {
        // Opens the menu on the first item it will show: Delete for a single point, Down for the
        // first of several, Up for the others. These cases must match the items built in
        // vPointMenu.
        r.eState = nPoints() == 1                             ? RTE_EDIT_MENU_DEL
                   : r.nRtePosition == 0 && nPoints() > 1 ? RTE_EDIT_MENU_DOWN
                                                              : RTE_EDIT_MENU_UP;
        return vClick();
      }
      // nPosition is left alone here, so the list of all waypoints comes back at the row it was
      // left on.
      r.eState = RTE_EDIT_WPTS_ALL;
      return vClick();
    case RTE_EDIT_MENU_UP:
    case RTE_EDIT_MENU_DOWN:
    case RTE_EDIT_MENU_DEL:
      return vMenuKey(c);
    case RTE_EDIT_SAVE:
      if (bRight) {
        // Save without a change ends like a cancel: the table is not written and the opener gets
        // pCancel, not pSave.
        if (!r.bDirty) return T_NAV_vERCancel();
        if (nPoints() > 1) return T_NAV_vERSave();
        T_NAV_vSetNavUINote(&RTE_Cant_Save_Incomplete_Route, nullptr, FALSE);
        return vClick(false);
      }
      if (bDown) return vClick();
      return go(bLinkFound() ? RTE_EDIT_SHARE : RTE_EDIT_WPTS);
    case RTE_EDIT_SHARE:
      if (bRight) return go(RTE_EDIT_SHARE_VALUE);
      if (bDown) return go(RTE_EDIT_SAVE);
      return go(RTE_EDIT_WPTS);
    case RTE_EDIT_SHARE_VALUE:
      if (bUp || bDown) {
        // The flag is stored inverted, 1 meaning not shared. With two values, up and down both
        // toggle it.
        r.Route.bRtNotShared = r.Route.bRtNotShared ? 0 : 1;
        r.bDirty = TRUE;
        return vClick();
      }
      return go(bRight ? RTE_EDIT_SAVE : RTE_EDIT_SHARE);
    default:
      return;
  }
}

// Exit goes back one level at a time: from the menu to the route list, from a list or a value to
// its row, and from a row out of the editor.
void vExitKey() {
  RTE_EDIT &r = s_RteEdit;
  switch (r.eState) {
    case RTE_EDIT_NAME:
    case RTE_EDIT_WPTS:
    case RTE_EDIT_SAVE:
    case RTE_EDIT_SHARE:
      // An unchanged route is closed without a question.
      if (!r.bDirty) return T_NAV_vERCancel();
      // A route too short to save can only be dropped; "no" keeps editing.
      if (nPoints() > 1)
        T_NAV_CONF_vSetup(&Save_Changes, T_NAV_vERSave, T_NAV_vERCancel);
      else
        T_NAV_CONF_vSetup(&RTE_Discard_Incomplete_Route, T_NAV_vERCancel, nullptr);
      return vClick();
    case RTE_EDIT_NAME_VALUE:
      // Leaves the value but keeps the characters already changed; bDirty makes the exit from the
      // row ask about them.
      r.nPosition = 0;
      r.eState = RTE_EDIT_NAME;
      return vClick();
    case RTE_EDIT_WPTS_ALL:
    case RTE_EDIT_WPTS_RTE:
      vEnterWaypointsRow();
      return vClick();
    case RTE_EDIT_MENU_UP:
    case RTE_EDIT_MENU_DOWN:
    case RTE_EDIT_MENU_DEL:
      r.eState = RTE_EDIT_WPTS_RTE;
      return vClick();
    case RTE_EDIT_SHARE_VALUE:
      r.nPosition = 0;
      r.eState = RTE_EDIT_SHARE;
      return vClick();
    default:
      T_NAV_EDIT_vResetState();
      return;
  }
}

// ---- Route editor: ending ----

// Closes the editor and hands the slot to the opener's function.
void vFinish(RTE_EDIT_DONE *pDone) {
  // The slot is copied under the lock because the opener's function gets it after this hold has
  // ended.
  U32 nIndex = 0;
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    // Resets the shared state only if the route editor still owns it, so that another page opened
    // meanwhile is not closed.
    if (T_NAV_EDIT_eState() == NAV_EDIT_ROUTE) T_NAV_EDIT_vResetState();
    s_RteEdit.eState = RTE_EDIT_NONE;
    nIndex = s_RteEdit.nIndex;
  }
  // Called last, when the editor is already closed. The opener's function may therefore open
  // another page, which a later reset would have closed again.
  if (pDone != nullptr) pDone(nIndex);
  vClick();
}

// ---- Drawing helpers ----

void vText(BITMAP *pBitmap, S32 x, S32 y, const char *pc, U32 color = COLOR_TEXT,
           const FONT_DEF *pFont = std_16x17_font_def_ptr) {
  POINT t{x, y};
  G_STRING_vPut(pBitmap, cColor(color), &t, pFont, pb(pc));
}
S32 nWidth(const char *pc, const FONT_DEF *pFont = std_16x17_font_def_ptr) {
  return static_cast<S32>(G_STRING_u32GetWidth(pFont, pb(pc)));
}

// A label at x on its baseline, framed and filled while selected.
void vLabel(BITMAP *pBitmap, S32 x, S32 y, const char *pc, bool bSelected) {
  const S32 w = nWidth(pc);
  if (bSelected) {
    POINT p{x - 5, y - 5};
    G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, static_cast<U32>(w + 9), 27, 3);
    // One pixel inside the rim on each side, 7 against 9 extra pixels of width and 25 against 27
    // of height, so the fill leaves the rim visible.
    p = POINT{x - 4, y - 4};
    G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, static_cast<U32>(w + 7), 25);
  }
  vText(pBitmap, x, y, pc);
}

// A highlighted list row from x to xArrow with the arrow at its end.
void vRowHighlight(BITMAP *pBitmap, S32 x, S32 y, S32 xArrow) {
  POINT p{x - 4, y - 4};
  G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, static_cast<U32>(xArrow - x + 16), 23);
  U_MENU_vDrawArrowRight(pBitmap, POINT{xArrow, y}, 15, cColor(COLOR_TEXT));
}

// The caller holds lock 9. The copy is limited to one byte less than the buffer, so the zero set
// here still ends a name of full length.
void vName(U16 id, char (&ac)[NAV_WAYPOINT_NAME_LEN + 1]) {
  std::memset(ac, 0, sizeof ac);
  T_NAV_vCopyWaypointName(id, ac, NAV_WAYPOINT_NAME_LEN);
}

void vListFrame(BITMAP *pBitmap, S32 x, const char *pcHead) {
  POINT p{x, 88};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, 248, 238, 3);
  vText(pBitmap, x + 246 - nWidth(pcHead, std_11x14_font_def_ptr), 328, pcHead, COLOR_TEXT, std_11x14_font_def_ptr);
}

// Draws the menu for the selected point, yRow being the height of its row. Up is left out for the
// first point and Down for the last, so it has one to three items.
void vPointMenu(BITMAP *pBitmap, S32 yRow) {
  const RTE_EDIT &r = s_RteEdit;
  const bool bFirst = r.nRtePosition == 0, bLast = r.nRtePosition == nPoints() - 1;
  struct ITEM {
    RTE_EDIT_STATE e;
    const char *pc;
  } items[3];
  int n = 0;
  if (!bFirst) items[n++] = {RTE_EDIT_MENU_UP, pcText(RTE_Up, r.nLang)};
  if (!bLast) items[n++] = {RTE_EDIT_MENU_DOWN, pcText(RTE_Down, r.nLang)};
  items[n++] = {RTE_EDIT_MENU_DEL, pcText(RTE_Delete, r.nLang)};
  // At least 90 pixels wide, otherwise the widest text plus 30 for the margin and the arrow, so
  // longer translations still fit.
  S32 w = 90;
  for (int i = 0; i < n; ++i) w = std::max(w, nWidth(items[i].pc) + 30);
  const S32 h = 22 * n + 4;
  // Beside the point, inside the waypoint frame.
  const S32 x = std::min(700, 797 - w);
  // y grows upwards. Three items give h = 70: row 0 at y = 290 puts the top at 307, while row 7 at
  // y = 94 would give 111 and is raised to 150, so that the box ends at 80, inside the frame.
  const S32 yTop = std::clamp(yRow + 17, 80 + h, 364);
  POINT p{x, yTop - h};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_PANEL), &p, static_cast<U32>(w), static_cast<U32>(h), 3);
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, static_cast<U32>(w), static_cast<U32>(h), 3);
  for (int i = 0; i < n; ++i) {
    const S32 y = yTop - 20 - 22 * i;
    if (items[i].e == r.eState) {
      POINT f{x + 3, y - 4};
      G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &f, static_cast<U32>(w - 6), 20);
      U_MENU_vDrawArrowRight(pBitmap, POINT{x + w - 16, y}, 13, cColor(COLOR_TEXT));
    }
    vText(pBitmap, x + 8, y, items[i].pc);
  }
}

// The frame of the route lists: four boxes from (x, 109), w by 263.
void vListPanel(BITMAP *pBitmap, S32 x, S32 w) {
  POINT p{x, 109};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_BACKGROUND), &p, static_cast<U32>(w), 263, 4);
  p = POINT{x + 1, 110};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, static_cast<U32>(w - 2), 261, 4);
  p = POINT{x + 2, 111};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, static_cast<U32>(w - 4), 259, 2);
  p = POINT{x + 3, 112};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_PANEL), &p, static_cast<U32>(w - 6), 257, 2);
}

// ---- Route information ----

// Bearing (degrees, in the opening's heading unit) and distance (metres) from
// a to b; the magnetic variation is taken as it is now.
void vLeg(const POINT &a, const POINT &b, UNIT_TYPE unitsBRG, double *pdBrg, double *pdDist) {
  // nv_RouteAngle works on the metre points, while nv_CalcDistance needs both points in degrees
  // and the bearing from the first step.
  double brg = 0, nm = 0;
  nv_RouteAngle(&a, &b, &brg);
  POSITION pa{}, pbPos{};
  nv_MeterToDegr(&a, &pa);
  nv_MeterToDegr(&b, &pbPos);
  nv_CalcDistance(&pa, &pbPos, brg, &nm);
  float fVar = 0;
  // Applied after the distance, which needs the uncorrected bearing. Adding 360 first keeps the
  // result from going negative: bearing 5 with variation 10 gives 355.
  if (unitsBRG == U_DEG_MAGNETIC && H_DATABASE_bFetchFloat(FCID("IMGV"), &fVar, nullptr, nullptr))
    brg = std::fmod(brg + 360.0 - fVar, 360.0);
  *pdBrg = brg;
  *pdDist = dConvertToInternal(nm, D_DISTANCE, U_NAUT_MILES);
}

// Writes one leg's figures right-aligned, the distance ending at x = 595 and the bearing at x =
// 665, so that they form columns whatever their length.
void vLegLine(BITMAP *pBitmap, S32 y, double dBrg, double dDist) {
  const RTE_INFO &r = s_RteInfo;
  // The smaller font keeps the leg's two figures apart and clear of the names.
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  // A copy, because the formatter gets the unit by address; the label below is then read from u
  // and matches the number as formatted.
  UNIT_TYPE u = r.unitsDTG;
  char acDist[INFO_VALUE_STRING_SIZE] = {}, ac[64];
  T_INFO_vFormatDistance(dDist, &u, acDist);
  const char *pcUnit = H_DATABASE_pcUnitsString(u, r.nLang);
  std::snprintf(ac, sizeof ac, "%.24s%.12s", acDist, pcUnit != nullptr ? pcUnit : "");
  vText(pBitmap, 595 - nWidth(ac, pFont), y, ac, COLOR_TEXT, pFont);
  const char *pcBrgUnit = H_DATABASE_pcUnitsString(r.unitsBRG, r.nLang);
  // The bearing is padded to three digits, so 7.2 is shown as 007.
  std::snprintf(ac, sizeof ac, "%03.0f%.12s", dBrg, pcBrgUnit != nullptr ? pcBrgUnit : "");
  vText(pBitmap, 665 - nWidth(ac, pFont), y, ac, COLOR_TEXT, pFont);
}

// Gives the boat's position in chart metres. It fails if one of the four values cannot be fetched
// or is marked invalid, and *pPt is then left as it was.
bool bBoatPoint(POINT *pPt) {
  U32 x = 0, y = 0;
  float fLat = 0, fLon = 0;
  BOOLEAN vx = FALSE, vy = FALSE, vLat = FALSE, vLon = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("ILON"), &x, &vx, nullptr) || !H_DATABASE_bFetchU32(FCID("ILAT"), &y, &vy, nullptr) ||
      !H_DATABASE_bFetchFloat(FCID("ILTD"), &fLat, &vLat, nullptr) ||
      !H_DATABASE_bFetchFloat(FCID("ILND"), &fLon, &vLon, nullptr))
    return false;
  // Latitude and longitude serve only as a check here; the point itself comes from x and y.
  if (!vx || !vy || !vLat || !vLon) return false;
  *pPt = POINT{static_cast<S32>(x), static_cast<S32>(y)};
  return true;
}

}  // namespace

// ---- Route editor ----

void T_NAV_EDIT_vEditRouteSetup(U32 nIndex, RTE_EDIT_DONE *pSave, RTE_EDIT_DONE *pCancel, NAV_EDIT_TEXT pTitle) {
  // A slot out of range returns before anything is touched, so a page that is already open keeps
  // its state.
  if (!T_NAV_EDIT_bSlotInRange("route editor", nIndex, NAV_ROUTE_SLOTS)) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  s_RteEdit = RTE_EDIT{};
  s_RteEdit.pTitle = pTitle;
  s_RteEdit.eState = RTE_EDIT_NAME;
  s_RteEdit.eSortBy = eStoredOrder();
  S32 n = 0;
  T_NAV_vGetSortedWaypoints(s_RteEdit.eSortBy, &n, s_au16RteWptIds, FALSE, TRUE);
  // Keeps the count within the id array, and a negative count becomes 0, since list rows are
  // compared against it before they index the array.
  s_RteEdit.nCount = static_cast<U32>(std::clamp<S32>(n, 0, static_cast<S32>(WPT_LIST_MAX)));
  s_RteEdit.nIndex = nIndex;
  s_RteEdit.nLang = static_cast<U32>(nCurrentLanguage());
  T_NAV_vCopyRoute(nIndex, &s_RteEdit.Route);
  // Ends the name at its last byte, whatever the table held, because it is drawn as a C string.
  s_RteEdit.Route.sName[NAV_ROUTE_NAME_LEN - 1] = '\0';
  // The point count bounds each access to anWaypoint in the editor, so a stored count above the
  // array size is cut down here once.
  if (s_RteEdit.Route.nCount > NAV_ROUTE_POINTS) s_RteEdit.Route.nCount = NAV_ROUTE_POINTS;
  s_RteEdit.pSave = pSave;
  s_RteEdit.pCancel = pCancel;
  // Opened last and still under the lock, so the view task cannot draw a half-filled editor.
  T_NAV_EDIT_vOpen(NAV_EDIT_ROUTE, pTitle, nullptr);
}

void T_NAV_vERNameRight(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  // Stepping past the last position finishes the name and jumps to the Save row, with the cursor
  // reset for the next use of nPosition.
  if (++s_RteEdit.nPosition > NAME_LAST_POSITION) {
    s_RteEdit.nPosition = 0;
    s_RteEdit.eState = RTE_EDIT_SAVE;
    return;
  }
  T_NAV_EDIT_vNameRestCursor(s_RteEdit.Route.sName, s_RteEdit.nPosition);
}

void T_NAV_vERNameLeft(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  // Must come before the decrement, as it works on the position the cursor is about to leave.
  T_NAV_EDIT_vNameDropBlank(s_RteEdit.Route.sName, s_RteEdit.nPosition);
  // Left from the first character returns to the Name row.
  if (--s_RteEdit.nPosition < 0) {
    s_RteEdit.nPosition = 0;
    s_RteEdit.eState = RTE_EDIT_NAME;
  }
}

BOOLEAN T_NAV_vEditRouteHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  return T_NAV_EDIT_bEditorKeys(pMsg, s_RteEdit.eState != RTE_EDIT_NONE, vExitKey, vCursorKey);
}

// Stores the working copy and closes the editor. It does not count the points itself: vCursorKey
// and vExitKey check that there are at least two before they call it or offer it.
void T_NAV_vERSave(void) {
  RTE_EDIT_DONE *pDone = nullptr;
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    // T_NAV_bSaveRoute gets a copy by pointer, so whatever it may write there does not reach the
    // editor's own route.
    ROUTE route = s_RteEdit.Route;
    // On failure the editor stays open with its edits, and the opener's function is not called.
    if (!T_NAV_bSaveRoute(static_cast<U16>(s_RteEdit.nIndex), &route, FALSE)) {
      log_me("route editor: route %u not stored, the editor stays open", static_cast<unsigned>(s_RteEdit.nIndex));
      vClick(false);
      return;
    }
    pDone = s_RteEdit.pSave;
  }
  // Sent only after a successful store and outside this function's hold on the lock, before the
  // opener's function runs.
  U_MESHLANE_u16SendStorageUpdate();
  vFinish(pDone);
}

void T_NAV_vERCancel(void) { vFinish(s_RteEdit.pCancel); }

RTE_EDIT_VIEW T_NAV_EDIT_sRouteEditView(void) {
  // The view is a copy made under the lock, so its fields belong to the same moment.
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  return RTE_EDIT_VIEW{s_RteEdit.eState, s_RteEdit.nPosition, s_RteEdit.nTop, s_RteEdit.nRtePosition,
                       s_RteEdit.nRteTop, s_RteEdit.Route, s_RteEdit.bDirty};
}

void T_NAV_vEditRouteRender(BITMAP *pBitmap) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const RTE_EDIT &r = s_RteEdit;
  if (r.eState == RTE_EDIT_NONE) return;
  const RTE_EDIT_STATE e = r.eState;
  // y counts upwards from the bottom edge: the title bar is at 430 to 480 and the Save button near
  // 0. Fills overwrite what lies beneath, so each must be drawn before its rim and text.
  POINT p{160, 0};
  G_BOX_vDrawFilled(pBitmap, cColor(COLOR_PANEL), &p, 640, 480);
  p = POINT{160, 430};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, 640, 50, 5);
  p = POINT{161, 431};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, 638, 48, 3);
  p = POINT{162, 432};
  G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, 636, 46);
  if (r.pTitle != nullptr) {
    const char *pcTitle = pcText(*r.pTitle, r.nLang);
    vText(pBitmap, 160 + (640 - nWidth(pcTitle)) / 2, 450, pcTitle);
  }
  // Name.
  const char *pcName = pcText(RTE_Name, r.nLang);
  vLabel(pBitmap, 175, 389, pcName, e == RTE_EDIT_NAME);
  // The box starts 15 pixels after the label and ends at x = 795, so its width depends on the
  // length of the label in the current language.
  const S32 xBox = 175 + nWidth(pcName) + 15;
  if (e == RTE_EDIT_NAME_VALUE) {
    p = POINT{xBox + 1, 385};
    G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, static_cast<U32>(795 - xBox - 2), 25);
  }
  p = POINT{xBox, 384};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, static_cast<U32>(795 - xBox), 27, 3);
  if (e != RTE_EDIT_NAME_VALUE) {
    vText(pBitmap, xBox + 5, 389, r.Route.sName);
  } else {
    T_NAV_EDIT_vDrawEditedText(pBitmap, r.Route.sName, xBox + 5, 389, r.nPosition);
  }
  // The waypoint frame and its two lists.
  p = POINT{160, 78};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, 638, 288, 3);
  p = POINT{161, 79};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, 636, 286, 3);
  const char *pcWpts = pcText(RTE_Waypoints, r.nLang);
  // The frame's title sits on its top rim, which passes behind it.
  p = POINT{171, 353};
  G_BOX_vDrawFilled(pBitmap, cColor(COLOR_PANEL), &p, static_cast<U32>(nWidth(pcWpts) + 26), 21);
  if (e == RTE_EDIT_WPTS) vRowHighlight(pBitmap, 175, 357, 175 + nWidth(pcWpts) + 4);
  vText(pBitmap, 175, 357, pcWpts);
  vListFrame(pBitmap, 174, pcText(RTE_All, r.nLang));
  vListFrame(pBitmap, 464, pcText(RTE_In_Route, r.nLang));
  char ac[NAV_WAYPOINT_NAME_LEN + 1];
  // Relies on the order of the enumeration: the route list and the three menu states must stay
  // consecutive. The point keeps its highlight while its menu is open.
  const bool bRouteSelected = e >= RTE_EDIT_WPTS_RTE && e <= RTE_EDIT_MENU_DEL;
  {
    // Lock 9 is taken inside lock 10, as elsewhere in these pages. Taking them in the opposite
    // order could deadlock with the other task.
    L_MUTEX_HOLD navData(RES_NAV_DATA);
    for (S32 i = 0; i < LIST_ROWS; ++i) {
      const S32 y = 290 - 28 * i;
      const S32 a = r.nTop + i;
      // Rows past the end stay empty, but the loop goes on because the other list may be longer.
      if (a < static_cast<S32>(r.nCount)) {
        if (e == RTE_EDIT_WPTS_ALL && a == r.nPosition) vRowHighlight(pBitmap, 180, y, 400);
        vName(s_au16RteWptIds[a], ac);
        vText(pBitmap, 180, y, ac);
      }
      const S32 b = r.nRteTop + i;
      if (b < nPoints()) {
        if (bRouteSelected && b == r.nRtePosition) vRowHighlight(pBitmap, 470, y, 688);
        vName(r.Route.anWaypoint[b], ac);
        vText(pBitmap, 470, y, ac);
      }
    }
  }
  // Drawn after the lists so that it covers them. The row is counted from the top of the visible
  // part: position 9 with top 4 gives 290 - 28 * 5 = 150.
  if (e >= RTE_EDIT_MENU_UP && e <= RTE_EDIT_MENU_DEL) vPointMenu(pBitmap, 290 - 28 * (r.nRtePosition - r.nRteTop));
  if (bLinkFound()) {
    const char *pcShared = pcText(RTE_Shared, r.nLang), *pcYes = pcText(RTE_Yes, r.nLang);
    const char *pcNo = pcText(RTE_No, r.nLang);
    vLabel(pBitmap, 175, 50, pcShared, e == RTE_EDIT_SHARE);
    // Sized for the wider of the two words, so the box does not change when the value is toggled.
    const S32 x = 175 + nWidth(pcShared) + 15, w = std::max(nWidth(pcYes), nWidth(pcNo)) + 10;
    if (e == RTE_EDIT_SHARE_VALUE) {
      p = POINT{x + 1, 46};
      G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, static_cast<U32>(w - 2), 25);
    }
    p = POINT{x, 45};
    G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, static_cast<U32>(w), 27, 3);
    vText(pBitmap, x + 5, 50, r.Route.bRtNotShared ? pcNo : pcYes);
  }
  const char *pcSave = pcText(Save, r.nLang);
  const S32 wSave = nWidth(pcSave);
  if (e == RTE_EDIT_SAVE) {
    p = POINT{170, 8};
    G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, static_cast<U32>(wSave + 18), 25);
    U_MENU_vDrawArrowRight(pBitmap, POINT{wSave + 176, 12}, 17, cColor(COLOR_TEXT));
  }
  vText(pBitmap, 175, 12, pcSave);
  p = POINT{170, 7};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, static_cast<U32>(wSave + 20), 27, 3);
}

// ---- Route information ----

void T_NAV_EDIT_vRouteInfoSetup(U32 nIndex, NAV_EDIT_TEXT pTitle) {
  if (!T_NAV_EDIT_bSlotInRange("route information", nIndex, NAV_ROUTE_SLOTS)) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  s_RteInfo = RTE_INFO{};
  s_RteInfo.pTitle = pTitle;
  s_RteInfo.nLang = static_cast<U32>(nCurrentLanguage());
  s_RteInfo.nIndex = nIndex;
  T_NAV_vCopyRoute(nIndex, &s_RteInfo.Route);
  // The leg arrays have NAV_ROUTE_POINTS entries, so the count is limited before they are filled.
  if (s_RteInfo.Route.nCount > NAV_ROUTE_POINTS) s_RteInfo.Route.nCount = NAV_ROUTE_POINTS;
  // The units are fixed at opening because the bearings are stored already converted; the boat's
  // leg uses the same ones.
  s_RteInfo.unitsBRG = H_DATABASE_CurrentUnits(D_HEADING);
  s_RteInfo.unitsDTG = H_DATABASE_CurrentUnits(D_DISTANCE);
  {
    L_MUTEX_HOLD navData(RES_NAV_DATA);
    const ROUTE &r = s_RteInfo.Route;
    // Written as i + 1 < nCount because nCount is unsigned: for an empty route nCount - 1 would
    // wrap to a huge number.
    for (U32 i = 0; i + 1 < r.nCount; ++i) {
      // The pointers lead into the waypoint table, so they are used only while lock 9 is held.
      const WAYPOINT *pA = T_NAV_pGetWaypoint(r.anWaypoint[i]);
      const WAYPOINT *pB = T_NAV_pGetWaypoint(r.anWaypoint[i + 1]);
      // A leg of a waypoint that no longer exists is shown without figures.
      if (pA == nullptr || pB == nullptr) continue;
      vLeg(pA->pt, pB->pt, s_RteInfo.unitsBRG, &s_RteInfo.fBRG[i], &s_RteInfo.fDTG[i]);
      s_RteInfo.abLeg[i] = true;
    }
  }
  T_NAV_EDIT_vOpen(NAV_EDIT_ROUTE_INFO, pTitle, nullptr);
}

BOOLEAN T_NAV_vRouteInfoHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (pMsg->key == KEY_BIT_EXIT) {
    T_NAV_EDIT_vResetState();
    vClick();
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) return FALSE;
  RTE_INFO &r = s_RteInfo;
  // The top row runs from -1 to nCount - 8. Ten points scroll down to top 2, showing 2 to 9; seven
  // points and the boat's row fit without scrolling.
  if (pMsg->cursor == CURSOR_NORTH && r.nRteTop > -1) {
    --r.nRteTop;
    vStepClick(pMsg);
  } else if (pMsg->cursor == CURSOR_SOUTH && r.nRteTop + INFO_ROWS < static_cast<S32>(r.Route.nCount)) {
    ++r.nRteTop;
    vStepClick(pMsg);
  } else {
    vClick(false);
  }
  return TRUE;
}

ROUTE_INFO_VIEW T_NAV_EDIT_sRouteInfoView(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  ROUTE_INFO_VIEW v{};
  v.nRteTop = s_RteInfo.nRteTop;
  v.nCount = s_RteInfo.Route.nCount;
  // Copies the arrays whole; entries beyond the last leg are false and zero from the setup.
  for (U32 i = 0; i < NAV_ROUTE_POINTS; ++i) {
    v.abLeg[i] = s_RteInfo.abLeg[i];
    v.fBRG[i] = s_RteInfo.fBRG[i];
    v.fDTG[i] = s_RteInfo.fDTG[i];
  }
  return v;
}

void T_NAV_vRouteInfoRender(BITMAP *pBitmap) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const RTE_INFO &r = s_RteInfo;
  char ac[96];
  // The precisions limit the title to 60 + 2 + 20 characters, which fits the 96 bytes with its
  // ending zero.
  std::snprintf(ac, sizeof ac, "%.60s: %.20s", r.pTitle != nullptr ? pcText(*r.pTitle, r.nLang) : "", r.Route.sName);
  T_NAV_vDrawTitleBoxString(pBitmap, ac);
  vListPanel(pBitmap, 289, 382);
  const S32 nCount = static_cast<S32>(r.Route.nCount);
  POINT tab{669, 110};
  // Shows the same limits that the key handler applies, so the tab points only where a key can
  // still scroll.
  T_NAV_vDrawScrollTab(pBitmap, &tab, r.nRteTop != -1, r.nRteTop + INFO_ROWS < nCount);
  char acName[NAV_WAYPOINT_NAME_LEN + 1];
  {
    L_MUTEX_HOLD navData(RES_NAV_DATA);
    for (S32 i = 0; i < INFO_ROWS; ++i) {
      const S32 pos = r.nRteTop + i, y = 340 - 32 * i;
      if (pos >= nCount) break;
      if (pos == -1) {
        vText(pBitmap, 296, y, pcText(RTE_Current_Position, r.nLang));
        POINT boat{};
        // An empty route has no first point; the boat's row is then drawn without figures.
        const WAYPOINT *pFirst = nCount > 0 ? T_NAV_pGetWaypoint(r.Route.anWaypoint[0]) : nullptr;
        if (pFirst != nullptr && bBoatPoint(&boat)) {
          double brg = 0, dist = 0;
          vLeg(boat, pFirst->pt, r.unitsBRG, &brg, &dist);
          vLegLine(pBitmap, y - 16, brg, dist);
        }
        continue;
      }
      vName(r.Route.anWaypoint[pos], acName);
      vText(pBitmap, 296, y, acName);
      // A leg's figures stand 16 pixels below its first point, halfway to the next row. The last
      // row is at y = 116, so its figures would fall at 100, below the panel's lower edge at 109,
      // and are left out.
      if (i < INFO_ROWS - 1 && pos + 1 < nCount && r.abLeg[pos]) vLegLine(pBitmap, y - 16, r.fBRG[pos], r.fDTG[pos]);
    }
  }
  // Information box: the route's creation and its point count.
  T_NAV_EDIT_vDrawFooter(pBitmap, 7, 78, r.Route.u32DateTime, pcText(RTE_Created, r.nLang));
  std::snprintf(ac, sizeof ac, "%d %.40s", static_cast<int>(nCount), pcText(RTE_Waypoints, r.nLang));
  vText(pBitmap, 310, 52, ac);
}

// ---- Select route ----

namespace {

// State of the route selection. Rows from 0 up index au16SortedIndexes, which gives the table
// slot; with bAskDirection there is also a row -1 for the direction.
struct RTE_SEL {
  S32 nPosition = 0;
  S32 nTop = 0;
  U16 au16SortedIndexes[NAV_ROUTE_SLOTS] = {};
  U32 nCount = 0;
  U32 nLang = 0;
  BOOLEAN bAskDirection = FALSE;
  BOOLEAN bReverse = FALSE;
  RTE_SELECT_FUNCTION *pSelect = nullptr;
  // May be null, in which case the choice takes effect without a question.
  NAV_CONF_TEXT pConfirmation = nullptr;
  NAV_EDIT_TEXT pTitle = nullptr;
};
RTE_SEL s_RteSel;

// The lowest valid position, used both as the limit for moving up and for the scroll tab.
S32 nFirstRow() { return s_RteSel.bAskDirection ? -1 : 0; }

void vSelectKeys(const MSG_KEY_CHANGE *pMsg) {
  RTE_SEL &s = s_RteSel;
  const CURSOR_POSITION c = pMsg->cursor;
  if (c == CURSOR_NORTH || c == CURSOR_SOUTH) {
    const bool bUp = c == CURSOR_NORTH;
    // Refuses to leave the list at either end. Past this test the position changes by exactly one,
    // so one step of scrolling is enough below.
    if (bUp ? s.nPosition <= nFirstRow() : s.nPosition + 1 >= static_cast<S32>(s.nCount)) return vClick(false);
    s.nPosition += bUp ? -1 : 1;
    if (s.nPosition < s.nTop) s.nTop = s.nPosition;
    if (s.nPosition > s.nTop + LIST_ROWS - 1) ++s.nTop;
    return vStepClick(pMsg);
  }
  if (s.nPosition < 0) {
    // The direction row: east to reverse, west back to forward.
    const bool bReverse = c == CURSOR_EAST;
    // A key towards the direction already set is refused, so the accepting click means a real
    // change.
    if ((s.bReverse != FALSE) == bReverse) return vClick(false);
    s.bReverse = bReverse ? TRUE : FALSE;
    return vClick();
  }
  // From here on a route is selected, and only right chooses it.
  if (c != CURSOR_EAST) return;
  if (s.pConfirmation != nullptr) {
    T_NAV_CONF_vSetup(s.pConfirmation, T_NAV_vSRSelect, T_NAV_vSRCancel);
    return vClick();
  }
  T_NAV_vSRSelect();
}

void vSelectExit() {
  // The test matters because T_NAV_vSRCancel also comes here as the "no" of the confirmation, when
  // the selection may no longer be the open page.
  if (T_NAV_EDIT_eState() == NAV_EDIT_SELECT_ROUTE) T_NAV_EDIT_vResetState();
  vClick();
}

}  // namespace

BOOLEAN T_NAV_EDIT_bSelectRouteSetup(BOOLEAN bAskDirection, RTE_SELECT_FUNCTION *pSelect, NAV_CONF_TEXT pConfirmation,
                                     NAV_EDIT_TEXT pTitle) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  // Built in a local first, so that with no routes the function returns FALSE and leaves s_RteSel
  // and the open page as they were.
  RTE_SEL s{};
  S32 n = 0;
  T_NAV_vGetRoutes(&n, s.au16SortedIndexes);
  s.nCount = static_cast<U32>(std::clamp<S32>(n, 0, static_cast<S32>(NAV_ROUTE_SLOTS)));
  if (s.nCount == 0) return FALSE;
  s.bAskDirection = bAskDirection;
  // With a direction to ask for, the selection starts on that row, above the routes.
  s.nPosition = s.nTop = bAskDirection ? -1 : 0;
  s.pSelect = pSelect;
  s.pConfirmation = pConfirmation;
  s.pTitle = pTitle;
  s.nLang = static_cast<U32>(nCurrentLanguage());
  s_RteSel = s;
  T_NAV_EDIT_vOpen(NAV_EDIT_SELECT_ROUTE, pTitle, nullptr);
  return TRUE;
}

BOOLEAN T_NAV_vSelectRouteHandleKeys(MSG_KEY_CHANGE *pMsg) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  return T_NAV_EDIT_bEditorKeys(pMsg, T_NAV_EDIT_eState() == NAV_EDIT_SELECT_ROUTE, vSelectExit, vSelectKeys);
}

void T_NAV_vSRSelect(void) {
  RTE_SELECT_FUNCTION *pSelect = nullptr;
  U32 slot = 0;
  BOOLEAN bReverse = FALSE;
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    const RTE_SEL &s = s_RteSel;
    // The direction row and an index past the list choose nothing, and the page stays open.
    if (s.nPosition < 0 || static_cast<U32>(s.nPosition) >= s.nCount) return;
    slot = s.au16SortedIndexes[s.nPosition];
    bReverse = s.bReverse;
    pSelect = s.pSelect;
    // Closed before pSelect is called, so that the function may open a page of its own.
    if (T_NAV_EDIT_eState() == NAV_EDIT_SELECT_ROUTE) T_NAV_EDIT_vResetState();
  }
  // Called after this hold has ended, with the table slot and not the list row. The click sounds
  // here only when there is no function to call.
  if (pSelect != nullptr)
    pSelect(slot, bReverse);
  else
    vClick();
}

void T_NAV_vSRCancel(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  vSelectExit();
}

SELECT_LIST_VIEW T_NAV_EDIT_sSelectRouteView(BOOLEAN *pbReverse) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (pbReverse != nullptr) *pbReverse = s_RteSel.bReverse;
  return SELECT_LIST_VIEW{s_RteSel.nPosition, s_RteSel.nTop, s_RteSel.nCount, 0};
}

void T_NAV_vSelectRouteRender(BITMAP *pBitmap) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const RTE_SEL &s = s_RteSel;
  T_NAV_vDrawTitleBox(pBitmap, s.pTitle, s.nLang);
  vListPanel(pBitmap, 328, 304);
  POINT p{};
  POINT tab{630, 110};
  T_NAV_vDrawScrollTab(pBitmap, &tab, s.nTop > nFirstRow(), s.nTop + LIST_ROWS < static_cast<S32>(s.nCount));
  // Held to the end of the function, because the footer below still reads a route in the table
  // through a pointer.
  L_MUTEX_HOLD navData(RES_NAV_DATA);
  for (S32 i = 0; i < LIST_ROWS; ++i) {
    const S32 pos = s.nTop + i, y = 340 - 32 * i;
    if (pos >= static_cast<S32>(s.nCount)) break;
    if (pos == s.nPosition) {
      p = POINT{335, y - 3};
      G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, 290, 23);
      U_MENU_vDrawArrowRight(pBitmap, POINT{607, y}, 15, cColor(COLOR_TEXT));
    }
    if (pos < 0) {
      vText(pBitmap, 341, y, pcText(RTE_Direction, s.nLang));
      const char *pc = pcText(s.bReverse ? RTE_Reverse : RTE_Forward, s.nLang);
      p = POINT{494, y - 2};
      G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, 111, 21, 3);
      vText(pBitmap, 494 + (111 - nWidth(pc, std_11x14_font_def_ptr)) / 2, y + 2, pc, COLOR_TEXT,
            std_11x14_font_def_ptr);
      continue;
    }
    const ROUTE *pR = T_NAV_pGetRoute(s.au16SortedIndexes[pos]);
    // One byte longer than the stored name and zeroed, so a name that fills its field is still
    // ended. A route that cannot be found leaves an empty row.
    char ac[NAV_ROUTE_NAME_LEN + 1] = {};
    if (pR != nullptr) std::memcpy(ac, pR->sName, NAV_ROUTE_NAME_LEN);
    vText(pBitmap, 341, y, ac);
  }
  // The direction row describes no route, and -1 must not index the list, so the footer is left
  // out.
  if (s.nPosition < 0) return;
  const ROUTE *pR = T_NAV_pGetRoute(s.au16SortedIndexes[s.nPosition]);
  if (pR == nullptr) return;
  T_NAV_EDIT_vDrawFooter(pBitmap, 7, 78, pR->u32DateTime, pcText(RTE_Created, s.nLang));
  char ac[64];
  std::snprintf(ac, sizeof ac, "%d %.40s", static_cast<int>(pR->nCount), pcText(RTE_Waypoints, s.nLang));
  vText(pBitmap, 310, 52, ac);
}
