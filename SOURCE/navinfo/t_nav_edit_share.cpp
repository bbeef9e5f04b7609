// The share dialogs: which of this unit's waypoints and routes the linked
// unit gets, item by item or all at once. Nothing changes before Save; the
// save rewrites only the records whose flag changed and hands the list of
// changes to the navigation-data link. A waypoint that a shared route uses
// cannot be locked, and more than the linked unit can take is never saved.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway_nav.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "menu/u_menu_controls.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_conf.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_nav_edit_common.h"
#include "t_nav_edit_private.h"
#include "texts/text_tables.h"

using namespace navedit;

namespace {

constexpr U32 COLOR_BACKGROUND = 128, COLOR_PANEL = 129, COLOR_RIM = 130, COLOR_TEXT = 131;
// Both static arrays below have this size, and the listing call gets a bare pointer with no
// capacity. The build therefore stops if the slots of all data spaces together could outgrow it.
constexpr U32 WPT_LIST_MAX = 12000;
static_assert(NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS <= WPT_LIST_MAX);
// Negative positions are the fixed rows above the list, and items count from 0. For waypoints -3
// is Share All, -2 Lock All and -1 the sort order; for routes -2 is Share All and -1 Lock All. The
// key functions and the renders both spell these numbers out, so a new fixed row means changing
// all of them.
constexpr S32 WPT_FIRST_ROW = -3, RTE_FIRST_ROW = -2;
constexpr S32 WPT_ROWS = 5, RTE_ROWS = 6;

// The working state of one share dialog. Setup fills it from the records, the key functions change
// it, the renders draw it, and the save functions compare it with the records. It is guarded by
// RES_NAV_EDIT; the helpers in this namespace take no lock and rely on their callers holding it.
struct SHARE {
  S32 nPosition = 0;
  // First row of the scrolled window. It starts at the first fixed row and so may be negative; the
  // renders clamp it to 0 to find the first item to draw.
  S32 nTop = 0;
  U32 nCount = 0;
  U32 sharedCount = 0;
  U32 nLang = 0;
  BOOLEAN bIsDirty = FALSE;
  BOOLEAN bTooMany = FALSE;
  // Meaningful only while bTooMany is TRUE, because vCheckLimit leaves the old number standing
  // once the count is back within the limit.
  S32 nCountTooMany = 0;
};

struct WPT_SHARE : SHARE {
  NAV_WPT_SORT_ORDER eSortBy = NAV_WPT_SORT_BY_NAME;
};
// The ids in the current sort order. The states below run parallel to it: entry i of both means
// the same waypoint once vReorderStates has run. Entries from nCount on are leftovers, since
// resetting s_WptShare clears neither array.
U16 s_au16ShareWptIds[WPT_LIST_MAX];
TMP_SHARE_STATUS s_aShareStatus[WPT_LIST_MAX];
WPT_SHARE s_WptShare;

// Both arrays go by list position, not by route slot: bNotShared[i] belongs to the route in slot
// au16SortedIndexes[i]. TRUE means locked.
struct RTE_SHARE : SHARE {
  U16 au16SortedIndexes[NAV_ROUTE_SLOTS] = {};
  BOOLEAN bNotShared[NAV_ROUTE_SLOTS] = {};
};
RTE_SHARE s_RteShare;

// The finished question must outlive the function that builds it, as the confirmation gets it by
// address and T_NAV_EDIT_pcTooManyMsg returns it. The confirmation takes one text per language,
// hence the table.
char s_pTooManyMsg[200];
const char *s_apTooManyMsg[NUMBER_OF_LANGUAGES];

void vListWaypoints() {
  S32 n = 0;
  T_NAV_vGetSortedWaypoints(s_WptShare.eSortBy, &n, s_au16ShareWptIds, TRUE, FALSE);
  // The count comes back signed. Without the clamp a negative one would turn into a huge U32 and
  // send each loop over the list past the arrays.
  s_WptShare.nCount = static_cast<U32>(std::clamp<S32>(n, 0, static_cast<S32>(WPT_LIST_MAX)));
}

// The list in its new order: every waypoint keeps the state chosen for it.
void vReorderStates() {
  // Position i gets the state whose id the new list has there, by a swap with a later entry;
  // entries before i are already final. With ids 7, 3, 9 and states for 3, 9, 7, step 0 swaps in 7
  // and gives 7, 9, 3, then step 1 swaps in 3 and gives 7, 3, 9. An id without a state leaves the
  // entry alone; drawing and saving go by the id inside the state, so id and choice stay together.
  const U32 n = s_WptShare.nCount;
  for (U32 i = 0; i < n; ++i) {
    if (s_aShareStatus[i].sortedIndex == s_au16ShareWptIds[i]) continue;
    for (U32 j = i + 1; j < n; ++j) {
      if (s_aShareStatus[j].sortedIndex == s_au16ShareWptIds[i]) {
        std::swap(s_aShareStatus[i], s_aShareStatus[j]);
        break;
      }
    }
  }
}

void vCheckLimit(SHARE &s, U32 u32Limit) {
  // Exactly at the limit is still allowed. Three items above it set the flag and an excess of 3.
  s.bTooMany = s.sharedCount > u32Limit ? TRUE : FALSE;
  if (s.bTooMany) s.nCountTooMany = static_cast<S32>(s.sharedCount - u32Limit);
}

// Closes the dialog without touching a record. It also clicks, so callers that end with it must
// not click again.
void vShareCancel() {
  T_NAV_EDIT_vResetState();
  vClick();
}

// Up and down over the fixed rows and the items; the shown rows follow.
void vMove(SHARE &s, S32 nFirst, S32 nRows, bool bUp, const MSG_KEY_CHANGE *pMsg) {
  // Up stops at the first fixed row, down at the last item. With one item the positions run from
  // nFirst to 0, and a further step down gets the refusing click.
  if (bUp ? s.nPosition <= nFirst : s.nPosition + 1 >= static_cast<S32>(s.nCount)) {
    vClick(false);
    return;
  }
  s.nPosition += bUp ? -1 : 1;
  // The window moves by the least amount that keeps the position inside. With 5 waypoint rows and
  // nTop at -3, positions up to 1 leave it alone, position 4 brings it to 0, and position 5 to 1,
  // which is the first time the drawn items scroll.
  if (s.nPosition < s.nTop) s.nTop = s.nPosition;
  if (s.nPosition > s.nTop + nRows - 1) ++s.nTop;
  vStepClick(pMsg);
}

// EXIT: leave, ask to save, or (over the limit) ask to discard.
void vExit(SHARE &s, NAV_CONF_ACTION *pfnSave) {
  // An unchanged dialog closes without a question even if it was opened over the limit, since
  // there is nothing to save.
  if (!s.bIsDirty) return vShareCancel();
  if (s.bTooMany)
    T_NAV_EDIT_vTooManyCnfrmSetup();
  else
    T_NAV_CONF_vSetup(&Save_Changes, pfnSave, T_NAV_EDIT_vShareCancel);
  vClick();
}

// Moves the sort order one step without wrapping round; either end refuses. From
// NAV_WPT_SORT_BY_WAYPOINTS or above, a step in either direction leads to the order by time.
void vSortStep(bool bNext) {
  WPT_SHARE &s = s_WptShare;
  const U32 now = s.eSortBy;
  U32 next = now;
  if (now >= NAV_WPT_SORT_BY_WAYPOINTS)
    next = NAV_WPT_SORT_BY_TIME;
  else if (bNext ? now < NAV_WPT_SORT_BY_DISTANCE : now > NAV_WPT_SORT_BY_NAME)
    next = bNext ? now + 1 : now - 1;
  if (next == now) return vClick(false);
  s.eSortBy = static_cast<NAV_WPT_SORT_ORDER>(next);
  // The order is stored at once and does not set bIsDirty, so it stays even when the share changes
  // are discarded.
  H_DATABASE_bUpdateValueU32(FCID("SNWS"), next, P_NORMAL);
  // The list has to come first, because vReorderStates matches the states against the new ids.
  vListWaypoints();
  vReorderStates();
  vClick();
}

// Changes the working state only. The caller checks the limit again afterwards, so no branch here
// does it. Any cursor value other than north, south or east counts as west.
void vWaypointKeys(const MSG_KEY_CHANGE *pMsg) {
  WPT_SHARE &s = s_WptShare;
  const CURSOR_POSITION c = pMsg->cursor;
  if (c == CURSOR_NORTH || c == CURSOR_SOUTH) return vMove(s, WPT_FIRST_ROW, WPT_ROWS, c == CURSOR_NORTH, pMsg);
  const bool bRight = c == CURSOR_EAST;
  if (s.nPosition == -1) return vSortStep(bRight);
  if (s.nPosition < -1) {
    if (!bRight) return vClick(false);
    // Share All, or Lock All, which leaves the not-lockable waypoints shared
    // and counts them.
    const bool bShare = s.nPosition == -3;
    // The total is counted afresh rather than adjusted. With 10 waypoints, 2 of them not lockable,
    // Share All gives 10 and Lock All gives 2.
    U32 nShared = 0;
    for (U32 i = 0; i < s.nCount; ++i) {
      WYPT_SHARE_STATUS &e = s_aShareStatus[i].eShareState;
      if (e != WYPT_NOT_LOCKABLE) e = bShare ? WYPT_SHARED : WYPT_LOCKED;
      if (e != WYPT_LOCKED) ++nShared;
    }
    s.sharedCount = nShared;
    // Dirty means touched, not different: two toggles that cancel out still bring up the save
    // question. The save then compares record by record and rewrites nothing.
    s.bIsDirty = TRUE;
    return vClick();
  }
  // The position is a valid index here: the negative rows were handled above, vMove stops at the
  // last item, and the dialog does not open on an empty list.
  WYPT_SHARE_STATUS &e = s_aShareStatus[s.nPosition].eShareState;
  if (e == WYPT_NOT_LOCKABLE) {
    T_GATEWAY_NAV_vSetGatewayFeedbackMsg(pcText(SHR_Waypoint_in_shared_route, s.nLang));
    return vClick(false);
  }
  e = e == WYPT_LOCKED ? WYPT_SHARED : WYPT_LOCKED;
  // Adding the unsigned -1 wraps round and takes one away, so 5 becomes 4.
  s.sharedCount += e == WYPT_SHARED ? 1 : static_cast<U32>(-1);
  s.bIsDirty = TRUE;
  vClick();
}

// As for waypoints, but without a sort row and without items that refuse locking, so the totals of
// the two upper rows are simply nCount and 0.
void vRouteKeys(const MSG_KEY_CHANGE *pMsg) {
  RTE_SHARE &s = s_RteShare;
  const CURSOR_POSITION c = pMsg->cursor;
  if (c == CURSOR_NORTH || c == CURSOR_SOUTH) return vMove(s, RTE_FIRST_ROW, RTE_ROWS, c == CURSOR_NORTH, pMsg);
  const bool bRight = c == CURSOR_EAST;
  if (s.nPosition < 0) {
    if (!bRight) return vClick(false);
    const bool bShare = s.nPosition == -2;
    for (U32 i = 0; i < s.nCount; ++i) s.bNotShared[i] = bShare ? FALSE : TRUE;
    s.sharedCount = bShare ? s.nCount : 0;
    s.bIsDirty = TRUE;
    return vClick();
  }
  BOOLEAN &b = s.bNotShared[s.nPosition];
  b = b ? FALSE : TRUE;
  // b already holds the new state here: TRUE means the route has just been locked and leaves the
  // total.
  s.sharedCount += b ? static_cast<U32>(-1) : 1;
  s.bIsDirty = TRUE;
  vClick();
}

// ---- Drawing ----

void vText(BITMAP *pBitmap, S32 x, S32 y, const char *pc, U32 color = COLOR_TEXT) {
  POINT t{x, y};
  G_STRING_vPut(pBitmap, cColor(color), &t, std_16x17_font_def_ptr, pb(pc));
}
S32 nWidth(const char *pc) { return static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, pb(pc))); }

struct FRAME {
  S32 x, w;
};

// Centres the frame on x = 480. A text 100 wide with 188 more gives w = 288 and x = 160 + 352 / 2
// = 336. At the cap of 790 the halved remainder is -75, so x is 85 and the frame stays centred.
FRAME sFrame(S32 wMore, const char *pcBase) {
  const S32 w = std::min(790, nWidth(pcBase) + wMore);
  return FRAME{160 + (640 - w) / 2, w};
}

// Three boxes nested one pixel apart make the border: background, a text-coloured ring, then the
// panel. The scroll tab sits on the upper edge, 105 + 298 = 403, since y grows upwards.
void vFrame(BITMAP *pBitmap, const FRAME &f, bool bUp, bool bDown) {
  POINT p{f.x, 105};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, static_cast<U32>(f.w), 298, 5);
  p = POINT{f.x + 1, 106};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, static_cast<U32>(f.w - 2), 296, 4);
  p = POINT{f.x + 2, 107};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_PANEL), &p, static_cast<U32>(f.w - 4), 294, 3);
  POINT tab{f.x + f.w - 1, 403};
  T_NAV_vDrawScrollTab(pBitmap, &tab, bUp ? TRUE : FALSE, bDown ? TRUE : FALSE);
}

// A row's highlight across the frame with the arrow at its right end.
void vSelected(BITMAP *pBitmap, const FRAME &f, S32 y) {
  POINT p{f.x + 6, y - 5};
  G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, static_cast<U32>(f.w - 12), 25);
  U_MENU_vDrawArrowRight(pBitmap, POINT{f.x + f.w - 20, y}, 15, cColor(COLOR_TEXT));
}

// The highlight has to be drawn first because it is filled. It lies one pixel inside the rim, 25
// high in 27, so both stay visible.
void vButton(BITMAP *pBitmap, const FRAME &f, S32 y, const char *pc, bool bSelected) {
  if (bSelected) vSelected(pBitmap, f, y);
  POINT p{f.x + 5, y - 6};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, static_cast<U32>(f.w - 10), 27, 3);
  vText(pBitmap, f.x + 12, y, pc);
}

void vStateIcon(BITMAP *pBitmap, const FRAME &f, S32 y, bool bLocked) {
  const ICON *pIcon = bLocked ? &wpt_mngmnt_lock_icon : &wpt_mngmnt_check;
  POINT p{f.x + f.w - 48, y - 3};
  G_ICON_vPut(pBitmap, pIcon, &p);
}

const char *pcOrder(U32 e, U32 nLang) {
  switch (e) {
    case NAV_WPT_SORT_BY_NAME:
      return pcText(SHR_Name, nLang);
    case NAV_WPT_SORT_BY_TIME:
      return pcText(SHR_Time, nLang);
    case NAV_WPT_SORT_BY_DISTANCE:
      return pcText(SHR_Distance, nLang);
    // Covers NAV_WPT_SORT_BY_WAYPOINTS and any unknown value, the same group that vSortStep sends
    // to the order by time.
    default:
      return pcText(SHR_Waypoints, nLang);
  }
}

}  // namespace

// ---- Opening ----

BOOLEAN T_NAV_EDIT_bShareWaypointSetup(void) {
  // Reads the flags into fresh states and opens the dialog on its first row. The result is FALSE,
  // with no dialog opened, when there are no waypoints.
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  s_WptShare = WPT_SHARE{};
  s_WptShare.eSortBy = eStoredOrder();
  vListWaypoints();
  U32 nShared = 0;
  for (U32 i = 0; i < s_WptShare.nCount; ++i) {
    const U16 id = s_au16ShareWptIds[i];
    const WAYPOINT *pW = T_NAV_pGetWaypoint(id);
    TMP_SHARE_STATUS &st = s_aShareStatus[i];
    st.sortedIndex = id;
    // A waypoint that cannot be fetched counts as shared. Whether a shared route uses it is asked
    // only for waypoints that are not locked.
    if (pW != nullptr && pW->bWpNotShared) {
      st.eShareState = WYPT_LOCKED;
      continue;
    }
    ++nShared;
    st.eShareState = T_NAV_TWR_bIsWaypointInSharedRoute(id) ? WYPT_NOT_LOCKABLE : WYPT_SHARED;
  }
  s_WptShare.sharedCount = nShared;
  vCheckLimit(s_WptShare, SHARE_WAYPOINT_LIMIT);
  if (s_WptShare.nCount == 0) return FALSE;
  s_WptShare.nPosition = s_WptShare.nTop = WPT_FIRST_ROW;
  // The language is fixed at opening, so all texts of one dialog agree.
  s_WptShare.nLang = static_cast<U32>(nCurrentLanguage());
  T_NAV_EDIT_vOpen(NAV_EDIT_SHARE_WAYPOINTS, &SHR_Select_shared_waypoints, nullptr);
  return TRUE;
}

BOOLEAN T_NAV_EDIT_bShareRoutesSetup(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  s_RteShare = RTE_SHARE{};
  S32 n = 0;
  T_NAV_vGetRoutes(&n, s_RteShare.au16SortedIndexes);
  s_RteShare.nCount = static_cast<U32>(std::clamp<S32>(n, 0, static_cast<S32>(NAV_ROUTE_SLOTS)));
  for (U32 i = 0; i < s_RteShare.nCount; ++i) {
    const ROUTE *pR = T_NAV_pGetRoute(s_RteShare.au16SortedIndexes[i]);
    // The condition groups as (route found and flag set), so a route that cannot be fetched counts
    // as shared.
    s_RteShare.bNotShared[i] = pR != nullptr && pR->bRtNotShared ? TRUE : FALSE;
    if (!s_RteShare.bNotShared[i]) ++s_RteShare.sharedCount;
  }
  vCheckLimit(s_RteShare, SHARE_ROUTE_LIMIT);
  if (s_RteShare.nCount == 0) return FALSE;
  s_RteShare.nPosition = s_RteShare.nTop = RTE_FIRST_ROW;
  s_RteShare.nLang = static_cast<U32>(nCurrentLanguage());
  T_NAV_EDIT_vOpen(NAV_EDIT_SHARE_ROUTES, &SHR_Select_shared_routes, nullptr);
  return TRUE;
}

// ---- Keys ----

BOOLEAN T_NAV_EDIT_bShareWaypointsHandleKeys(MSG_KEY_CHANGE *pMsg) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const bool bOpen = T_NAV_EDIT_eState() == NAV_EDIT_SHARE_WAYPOINTS;
  // The shared editor keys decide what is an exit and what a cursor step; this dialog adds only
  // its own two actions.
  const BOOLEAN bUsed = T_NAV_EDIT_bEditorKeys(
      pMsg, bOpen, [] { vExit(s_WptShare, T_NAV_EDIT_vDoSaveSharedWaypoints); }, vWaypointKeys);
  // Cursor keys are what can change the shared total, so the limit is checked after them and is up
  // to date when EXIT asks for it.
  if (bUsed && pMsg->key == KEY_BIT_CURSOR) vCheckLimit(s_WptShare, SHARE_WAYPOINT_LIMIT);
  return bUsed;
}

BOOLEAN T_NAV_EDIT_bShareRoutesHandleKeys(MSG_KEY_CHANGE *pMsg) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const bool bOpen = T_NAV_EDIT_eState() == NAV_EDIT_SHARE_ROUTES;
  const BOOLEAN bUsed =
      T_NAV_EDIT_bEditorKeys(pMsg, bOpen, [] { vExit(s_RteShare, T_NAV_EDIT_vDoSaveSharedRoutes); }, vRouteKeys);
  if (bUsed && pMsg->key == KEY_BIT_CURSOR) vCheckLimit(s_RteShare, SHARE_ROUTE_LIMIT);
  return bUsed;
}

// The locked entry given to the confirmations as their discard action; code that already holds the
// lock calls vShareCancel directly.
void T_NAV_EDIT_vShareCancel(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  vShareCancel();
}

// ---- The question over the limit ----

void T_NAV_EDIT_vTooManyCnfrmSetup(void) {
  // vExit comes here with the lock already held, so the mutex must let its owner take it again.
  // The same goes for the saving functions below.
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const U32 nLang = static_cast<U32>(nCurrentLanguage());
  char acText[201];
  // Worked on as a copy, because the split writes terminators into the text and the language
  // tables are constant.
  std::snprintf(acText, sizeof acText, "%s", pcText(SHR_Meshlane_too_much_cnfrm, nLang));
  // The text's two '#' take the counts; the blank after each stays with it.
  char *apPiece[3] = {acText, nullptr, nullptr};
  // "Drop # points and # routes" becomes "Drop ", "points and " and "routes". With counts 3 and 0
  // the format puts it together as "Drop 3 points and 0 routes".
  for (int i = 1; i < 3; ++i) {
    char *pc = std::strchr(apPiece[i - 1], '#');
    if (pc == nullptr) break;
    *pc = '\0';
    apPiece[i] = pc[1] == ' ' ? pc + 2 : pc + 1;
  }
  // The route excess may be left from an earlier check, so it counts only while its flag is set.
  const S32 nRoutes = s_RteShare.bTooMany ? s_RteShare.nCountTooMany : 0;
  // Bounded: a long translation or large counts are cut, never overrun.
  const int n = apPiece[2] != nullptr
                    ? std::snprintf(s_pTooManyMsg, sizeof s_pTooManyMsg, "%s%d %s%d %s", apPiece[0],
                                    static_cast<int>(s_WptShare.nCountTooMany), apPiece[1], static_cast<int>(nRoutes),
                                    apPiece[2])
                    : std::snprintf(s_pTooManyMsg, sizeof s_pTooManyMsg, "%s", acText);
  // snprintf returns the length it would have needed: 199 characters fit beside the terminator,
  // and 200 or more means the text was cut.
  if (n < 0 || static_cast<size_t>(n) >= sizeof s_pTooManyMsg) log_me("share: the over-the-limit question was cut");
  for (const char *&pc : s_apTooManyMsg) pc = s_pTooManyMsg;
  // The only action offered is to discard; saving is not a choice while the total is over the
  // limit.
  T_NAV_CONF_vSetup(&s_apTooManyMsg, T_NAV_EDIT_vShareCancel, nullptr);
}

// Points into the static buffer, which the next question overwrites.
const char *T_NAV_EDIT_pcTooManyMsg(void) { return s_pTooManyMsg; }

// ---- Saving ----

void T_NAV_EDIT_vSaveSharedWaypoints(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (s_WptShare.nCount == 0) return;
  const U16 u16Max = T_NAV_TWR_u16GetMaxUsedWaypoint();
  // One entry per waypoint id: 0 unchanged, 1 now shared, 2 now locked. The zeroed allocation
  // supplies the 0, and at least one entry is requested so that an empty range is not mistaken for
  // missing memory.
  auto *pList = static_cast<BOOLEAN *>(H_MEMORY_pvCalloc(std::max<U32>(u16Max, 1), sizeof(BOOLEAN)));
  if (pList == nullptr) {
    log_me("share waypoints: no memory for the change list, nothing saved");
    return;
  }
  for (U32 i = 0; i < s_WptShare.nCount; ++i) {
    const TMP_SHARE_STATUS &st = s_aShareStatus[i];
    // The dialog cannot change these, so there is nothing to write.
    if (st.eShareState == WYPT_NOT_LOCKABLE) continue;
    WAYPOINT w{};
    // The record is copied now, not at opening, so the write-back changes the flag and keeps the
    // other fields as they currently are.
    T_NAV_vCopyWaypoint(st.sortedIndex, &w);
    const bool bLocked = st.eShareState == WYPT_LOCKED;
    if (bLocked == (w.bWpNotShared != 0)) continue;
    w.bWpNotShared = bLocked ? 1 : 0;
    // The list ends at u16Max; the test keeps a higher id from writing behind it.
    if (st.sortedIndex < u16Max) pList[st.sortedIndex] = bLocked ? 2 : 1;
    U_MESHLANE_vIncOfflineOperation();
    T_NAV_vSaveWaypoint(st.sortedIndex, &w, FALSE, FALSE);
  }
  // These calls follow the loop so that they come after all records are rewritten. The list is
  // handed over and not freed here. If no flag differed, it goes out with all entries 0.
  U_MESHLANE_u16SendStorageUpdate();
  T_NAV_TWR_vHashWaypoints();
  T_GATEWAY_NAV_vStartBulkWayptShare(u16Max, pList);
}

void T_NAV_EDIT_vSaveSharedRoutes(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (s_RteShare.nCount == 0) return;
  const U16 u16Max = T_NAV_TWR_u16GetMaxUsedRoute();
  auto *pList = static_cast<BOOLEAN *>(H_MEMORY_pvCalloc(std::max<U32>(u16Max, 1), sizeof(BOOLEAN)));
  if (pList == nullptr) {
    log_me("share routes: no memory for the change list, nothing saved");
    return;
  }
  for (U32 i = 0; i < s_RteShare.nCount; ++i) {
    // The change list goes by slot, while the choice in bNotShared goes by list position i; mixing
    // the two up would lock the wrong route.
    const U16 slot = s_RteShare.au16SortedIndexes[i];
    ROUTE r{};
    T_NAV_vCopyRoute(slot, &r);
    const bool bLocked = s_RteShare.bNotShared[i] != FALSE;
    if (bLocked == (r.bRtNotShared != 0)) continue;
    r.bRtNotShared = bLocked ? 1 : 0;
    if (slot < u16Max) pList[slot] = bLocked ? 2 : 1;
    T_NAV_vRouteStore(slot, &r, FALSE, FALSE);
    U_MESHLANE_vIncOfflineOperation();
  }
  U_MESHLANE_u16SendStorageUpdate();
  T_NAV_TWR_vHashRoutes();
  T_GATEWAY_NAV_vStartBulkRouteShare(u16Max, pList);
}

// Save action of the confirmation. After the save, vShareCancel merely closes the dialog and gives
// the click.
void T_NAV_EDIT_vDoSaveSharedWaypoints(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  T_NAV_EDIT_vSaveSharedWaypoints();
  vShareCancel();
}

void T_NAV_EDIT_vDoSaveSharedRoutes(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  T_NAV_EDIT_vSaveSharedRoutes();
  vShareCancel();
}

SHARE_VIEW T_NAV_EDIT_sShareWaypointsView(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const WPT_SHARE &s = s_WptShare;
  // The numbers are copies taken under the lock, but the last member refers to the live state
  // array.
  return SHARE_VIEW{s.nPosition, s.nTop, s.nCount, s.sharedCount, s.bIsDirty, s.bTooMany, s.nCountTooMany,
                    s.eSortBy, s_aShareStatus};
}

SHARE_VIEW T_NAV_EDIT_sShareRoutesView(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const RTE_SHARE &s = s_RteShare;
  return SHARE_VIEW{s.nPosition, s.nTop, s.nCount, s.sharedCount, s.bIsDirty, s.bTooMany, s.nCountTooMany,
                    NAV_WPT_SORT_BY_NAME, nullptr};
}

// ---- Drawing ----

void T_NAV_vShareWaypointsRender(BITMAP *pBitmap) {
  if (pBitmap == nullptr) return;
  // The edit lock is taken before the data lock further down, in both renders. Taking them the
  // other way round elsewhere could deadlock.
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const WPT_SHARE &s = s_WptShare;
  T_NAV_vDrawTitleBox(pBitmap, &SHR_Select_shared_waypoints, s.nLang);
  const FRAME f = sFrame(188, pcText(SHR_Sort_By, s.nLang));
  // More below: with 7 waypoints and nTop at -3, 0 + 5 < 7 shows the down mark; at nTop 2, 7 < 7
  // is false and it goes.
  vFrame(pBitmap, f, s.nTop > 0, std::max(s.nTop, 0) + WPT_ROWS < static_cast<S32>(s.nCount));
  vButton(pBitmap, f, 369, pcText(SHR_Share_all, s.nLang), s.nPosition == -3);
  vButton(pBitmap, f, 336, pcText(SHR_Lock_all, s.nLang), s.nPosition == -2);
  if (s.nPosition == -1) vSelected(pBitmap, f, 303);
  vText(pBitmap, f.x + 12, 303, pcText(SHR_Sort_By, s.nLang));
  const char *pcOrd = pcOrder(s.eSortBy, s.nLang);
  // Right-aligned, leaving 40 pixels for the arrow that vSelected draws at the row's end.
  vText(pBitmap, f.x + f.w - 40 - nWidth(pcOrd), 303, pcOrd);
  vText(pBitmap, f.x + 12, 270, pcText(SHR_Waypoints, s.nLang), COLOR_RIM);
  const char *pcShared = pcText(SHR_Shared, s.nLang);
  vText(pBitmap, f.x + f.w - 20 - nWidth(pcShared), 270, pcShared, COLOR_RIM);
  L_MUTEX_HOLD navData(RES_NAV_DATA);
  char ac[NAV_WAYPOINT_NAME_LEN + 1];
  for (S32 i = 0; i < WPT_ROWS; ++i) {
    const S32 pos = std::max(s.nTop, 0) + i, y = 237 - 33 * i;
    if (pos >= static_cast<S32>(s.nCount)) break;
    if (pos == s.nPosition) vSelected(pBitmap, f, y);
    // The buffer is one byte longer than a name and cleared for each row, so a name of full length
    // still ends in a zero and a shorter one shows nothing of the row before.
    std::memset(ac, 0, sizeof ac);
    T_NAV_vCopyWaypointName(s_aShareStatus[pos].sortedIndex, ac, NAV_WAYPOINT_NAME_LEN);
    const WYPT_SHARE_STATUS e = s_aShareStatus[pos].eShareState;
    // The rim colour marks a waypoint that cannot be locked.
    vText(pBitmap, f.x + 12, y, ac, e == WYPT_NOT_LOCKABLE ? COLOR_RIM : COLOR_TEXT);
    vStateIcon(pBitmap, f, y, e == WYPT_LOCKED);
  }
}

void T_NAV_vShareRoutesRender(BITMAP *pBitmap) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const RTE_SHARE &s = s_RteShare;
  T_NAV_vDrawTitleBox(pBitmap, &SHR_Select_shared_routes, s.nLang);
  const FRAME f = sFrame(302, pcText(SHR_Shared, s.nLang));
  vFrame(pBitmap, f, s.nTop > 0, std::max(s.nTop, 0) + RTE_ROWS < static_cast<S32>(s.nCount));
  vButton(pBitmap, f, 369, pcText(SHR_Share_all, s.nLang), s.nPosition == -2);
  vButton(pBitmap, f, 336, pcText(SHR_Lock_all, s.nLang), s.nPosition == -1);
  vText(pBitmap, f.x + 12, 303, pcText(SHR_Routes, s.nLang), COLOR_RIM);
  const char *pcShared = pcText(SHR_Shared, s.nLang);
  vText(pBitmap, f.x + f.w - 20 - nWidth(pcShared), 303, pcShared, COLOR_RIM);
  L_MUTEX_HOLD navData(RES_NAV_DATA);
  for (S32 i = 0; i < RTE_ROWS; ++i) {
    const S32 pos = std::max(s.nTop, 0) + i, y = 270 - 33 * i;
    if (pos >= static_cast<S32>(s.nCount)) break;
    if (pos == s.nPosition) vSelected(pBitmap, f, y);
    const ROUTE *pR = T_NAV_pGetRoute(s.au16SortedIndexes[pos]);
    char ac[NAV_ROUTE_NAME_LEN + 1] = {};
    // A stored name may fill its field without a terminator; the extra zero byte supplies it. A
    // route that cannot be fetched gets an empty name but keeps its row and icon.
    if (pR != nullptr) std::memcpy(ac, pR->sName, NAV_ROUTE_NAME_LEN);
    vText(pBitmap, f.x + 12, y, ac);
    vStateIcon(pBitmap, f, y, s.bNotShared[pos] != FALSE);
  }
}
