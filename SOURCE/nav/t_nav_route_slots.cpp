// The route items at the cursor: when the chart cursor rests on a waypoint
// that saved routes pass through, each of those routes (at most five) gets an
// item of its own, held in route slot k ('IRTk'). Every action exists once
// per slot, so that it only has to read its slot's item to know its route.
// Also the actions of the route saved last ('CLRT') and the go-to menu's
// items of run system.
#include "LSVC/l_utils.h"
#include "gfx_assets/g_icondata.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

namespace navtask {

// Ties menu items to routes through numbered slots: registering a slot writes its route index to
// the data store and adds a hot item, and the parameterless menu callbacks read that index back
// when chosen. The flags below record which slots have an item, so registering twice or removing
// an absent item does nothing to the menu. When routes change, all slots are emptied first and
// then filled again from a new lookup of the routes through the cursor waypoint. The go-to menu's
// lists use the same slots and callbacks.
BOOLEAN s_aDisplayRoutesMenu[NAV_ROUTE_SLOT_COUNT] = {FALSE, FALSE, FALSE, FALSE, FALSE};
const MENU_TEXT_TABLE s_aDisplayedRoutes[NAV_ROUTE_SLOT_COUNT] = {
    &NAV_Route_Slot_0, &NAV_Route_Slot_1, &NAV_Route_Slot_2, &NAV_Route_Slot_3, &NAV_Route_Slot_4};

// View 28 always gets the full-window split, without reading 'CVAS'. In other views 'CVAS'
// decides, and the full window is the fallback when it is absent. A missing 'CVEW' counts as view
// 0, so its split is still read.
void vSlotPane(U32 *pu32View, U32 *pu32Split) {
  U32 u32View = 0, u32Split = SPLIT_FULL_WINDOW;
  if (!bHasU32(FCID("CVEW"), &u32View)) u32View = 0;
  if (u32View != 28 && !bHasU32(FCID("CVAS"), &u32Split)) u32Split = SPLIT_FULL_WINDOW;
  if (u32View == 28) u32Split = SPLIT_FULL_WINDOW;
  *pu32View = u32View;
  *pu32Split = u32Split;
}

void vRebuildRouteSlots(U32 u32View, U32 u32Split, U32 u32CursorWaypoint) {
  // Runs before the waypoint is checked, so a cursor that rests on no waypoint still leaves every
  // slot empty.
  T_NAV_vUnregister_Routes_Under_Cursor_Menu(u32View, u32Split, -1);
  // The range is tested before the cast to 16 bits; without it 0x10005 would be looked up as
  // waypoint 5.
  if (u32CursorWaypoint > 0xFFFF || u32CursorWaypoint == NAV_NO_ITEM) return;
  const S32 nRoutes = T_NAV_vGetRoutesUsingWaypoint(static_cast<U16>(u32CursorWaypoint), s_aRoutesUnderCursor);
  if (nRoutes <= 0) return;
  for (U32 s = 0; s < NAV_ROUTE_SLOT_COUNT; ++s) {
    // A route keeps its place in the array as its slot number. Negative entries hold no route, and
    // their slots stay without an item.
    if (s_aRoutesUnderCursor[s] >= 0)
      T_NAV_vRegister_Routes_Under_Cursor_Menu(u32View, u32Split, s, static_cast<U32>(s_aRoutesUnderCursor[s]));
  }
}

}  // namespace navtask

using namespace navtask;

namespace {

// Slot 3 gives 'IRT3'. The digit is made by adding to '0', so this holds for single-digit slots
// only.
FOURCHARID idSlot(U32 k) { return FCID('I', 'R', 'T', static_cast<char>('0' + k)); }

// The slot's route; 0xFFFFFFFF (no route) when the slot is empty.
U32 u32SlotRoute(U32 k) {
  U32 u32Route = 0xFFFFFFFFu;
  return k < NAV_ROUTE_SLOT_COUNT && bHasU32(idSlot(k), &u32Route) ? u32Route : 0xFFFFFFFFu;
}

U32 u32LastSavedRoute(void) {
  U32 u32Route = 0xFFFFFFFFu;
  return bHasU32(FCID("CLRT"), &u32Route) ? u32Route : 0xFFFFFFFFu;
}

void vEditRoute(U32 u32Route) {
  // The limit also stops the no-route value 0xFFFFFFFF, which the cast would otherwise turn into
  // 0xFFFF.
  if (u32Route < NAV_ROUTE_SLOTS) T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(static_cast<U16>(u32Route));
}

// The choices of a slot's item at the cursor.
constexpr MENU_TEXT_TABLE kFourChoices[] = {&NAV_Travel_Forward, &NAV_Travel_Reverse, &NAV_Edit, &NAV_Delete};
// Runs parallel to kFourChoices: only "Delete" asks for confirmation. kTwoConfirm is the same for
// the last two choices alone.
constexpr BOOLEAN kFourConfirm[] = {FALSE, FALSE, FALSE, TRUE};
constexpr BOOLEAN kTwoConfirm[] = {FALSE, TRUE};
// The row is the slot, and the columns follow the order of kFourChoices. A callback receives no
// argument, so each slot needs functions of its own.
M_ACTION_FUNCTION *const kSlotFour[NAV_ROUTE_SLOT_COUNT][4] = {
    {T_NAV_vTravelForwardRoute0, T_NAV_vTravelReverseRoute0, T_NAV_vEditCursoredRoute0, T_NAV_vDeleteCursoredRoute0},
    {T_NAV_vTravelForwardRoute1, T_NAV_vTravelReverseRoute1, T_NAV_vEditCursoredRoute1, T_NAV_vDeleteCursoredRoute1},
    {T_NAV_vTravelForwardRoute2, T_NAV_vTravelReverseRoute2, T_NAV_vEditCursoredRoute2, T_NAV_vDeleteCursoredRoute2},
    {T_NAV_vTravelForwardRoute3, T_NAV_vTravelReverseRoute3, T_NAV_vEditCursoredRoute3, T_NAV_vDeleteCursoredRoute3},
    {T_NAV_vTravelForwardRoute4, T_NAV_vTravelReverseRoute4, T_NAV_vEditCursoredRoute4, T_NAV_vDeleteCursoredRoute4},
};

}  // namespace

// ---- Registration ----------------------------------------------------------------------------------

void T_NAV_vRegister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, U32 u32Index,
                                              U32 u32RouteIndex) {
  if (u32Index >= NAV_ROUTE_SLOT_COUNT) return;
  // Written before the test for an existing item, so a slot that is already on the menu still
  // takes the new route index.
  vWriteU32(idSlot(u32Index), u32RouteIndex);
  S32 s32Travelled = -1;
  if (!H_DATABASE_bFetchS32(FCID("CCRT"), &s32Travelled, nullptr, nullptr)) s32Travelled = -1;
  if (s_aDisplayRoutesMenu[u32Index]) return;
  // The sign is tested first because -1, meaning no travelled route, would become 0xFFFFFFFF in
  // the cast and could equal a route index of that value.
  const bool bTravelled = s32Travelled >= 0 && static_cast<U32>(s32Travelled) == u32RouteIndex;
  // The travelled route's item offers only "Edit" and "Delete".
  const U32 u32First = bTravelled ? 2 : 0;
  // Both tables are entered at u32First. For the travelled route that is 2, which leaves 4 - 2 = 2
  // entries, "Edit" and "Delete", matched by kTwoConfirm; otherwise all four are passed with
  // kFourConfirm.
  U_MENU_bRegisterHotActionListMenu(
      s_aDisplayedRoutes[u32Index], &quickpane_route_icon, static_cast<MENU_PRIORITY>(MENU_CURSORED_ROUTE_0 + u32Index),
      &kFourChoices[u32First], &kSlotFour[u32Index][u32First], 4 - u32First, M_BASIC,
      static_cast<LAYER_ID>(u32CurrentView), static_cast<SPLIT_WINDOW_TYPE>(u32CurrentSplit), idSlot(u32Index),
      bTravelled ? kTwoConfirm : kFourConfirm);
  s_aDisplayRoutesMenu[u32Index] = TRUE;
}

// An index of -1 removes the items of all slots, any other value only that slot's.
void T_NAV_vUnregister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, S32 s32Index) {
  for (U32 k = 0; k < NAV_ROUTE_SLOT_COUNT; ++k) {
    if (s32Index != -1 && static_cast<S32>(k) != s32Index) continue;
    if (!s_aDisplayRoutesMenu[k]) continue;
    // As 32 bits, -1 is 0xFFFFFFFF, the value u32SlotRoute uses for no route.
    vWriteS32(idSlot(k), -1);
    U_MENU_bUnregisterHotMenuItem(s_aDisplayedRoutes[k], static_cast<LAYER_ID>(u32CurrentView),
                                  static_cast<SPLIT_WINDOW_TYPE>(u32CurrentSplit));
    s_aDisplayRoutesMenu[k] = FALSE;
  }
}

// ---- Per-slot actions -----------------------------------------------------------------------------

#define NAV_SLOT_ACTIONS(k)                                                                          \
  void T_NAV_vTravelForwardRoute##k(void) { T_NAV_vTravelSelectedRoute(u32SlotRoute(k), 0, FALSE); } \
  void T_NAV_vTravelReverseRoute##k(void) { T_NAV_vTravelSelectedRoute(u32SlotRoute(k), 0, TRUE); }  \
  void T_NAV_vForwardFromPoint##k(void) { T_NAV_vTravelCursoredRouteFromPoint(k, FALSE); }           \
  void T_NAV_vReverseFromPoint##k(void) { T_NAV_vTravelCursoredRouteFromPoint(k, TRUE); }            \
  void T_NAV_vEditCursoredRoute##k(void) { vEditRoute(u32SlotRoute(k)); }                            \
  void T_NAV_vDeleteCursoredRoute##k(void) { T_NAV_vDeleteCursoredRoute(k); }
// Each line defines six functions for one slot; the digit is pasted into their names and must be a
// plain literal. The from-point functions hand on the slot number, the travel functions the route
// read from the slot. An empty slot therefore reaches T_NAV_vTravelSelectedRoute as 0xFFFFFFFF,
// while edit and delete test the range first.
NAV_SLOT_ACTIONS(0)
NAV_SLOT_ACTIONS(1)
NAV_SLOT_ACTIONS(2)
NAV_SLOT_ACTIONS(3)
NAV_SLOT_ACTIONS(4)
#undef NAV_SLOT_ACTIONS

void T_NAV_vDeleteCursoredRoute(U32 u32Index) {
  if (u32Index >= NAV_ROUTE_SLOT_COUNT) return;
  const U32 u32Cursor = T_NAV_nCursorWaypoint();
  // Must be read before the slots are unregistered, since that overwrites the slot's route with
  // -1.
  const U32 u32Route = u32SlotRoute(u32Index);
  U32 u32View = 0, u32Split = 0;
  vSlotPane(&u32View, &u32Split);
  T_NAV_vUnregister_Routes_Under_Cursor_Menu(u32View, u32Split, -1);
  if (u32Route < NAV_ROUTE_SLOTS) T_NAV_bDeleteRoute(static_cast<U16>(u32Route), FALSE);
  // Runs even when nothing was deleted, because the items of all slots were removed above. The
  // routes are looked up afresh, so a remaining route may land in another slot than before.
  vRebuildRouteSlots(u32View, u32Split, u32Cursor);
}

// ---- The route saved last --------------------------------------------------------------------------

void T_NAV_vTravelForward(void) { T_NAV_vTravelSelectedRoute(u32LastSavedRoute(), 0, FALSE); }
void T_NAV_vTravelReverse(void) { T_NAV_vTravelSelectedRoute(u32LastSavedRoute(), 0, TRUE); }
void T_NAV_vEditLastSavedRoute(void) { vEditRoute(u32LastSavedRoute()); }
void T_NAV_vDeleteLastSavedRoute(void) {
  const U32 u32Route = u32LastSavedRoute();
  // Without a saved route this logs 4294967295, and the range test below then skips the deletion.
  log_me("navigation: deleting the route saved last (%u)", static_cast<unsigned>(u32Route));
  if (u32Route < NAV_ROUTE_SLOTS) T_NAV_bDeleteRoute(static_cast<U16>(u32Route), FALSE);
}

void T_NAV_vUnregister_Last_Saved_Route_Menu(void) {
  const U32 u32Last = u32LastSavedRoute();
  const U32 u32Cursor = T_NAV_nCursorWaypoint();
  vUnregisterFromNavPanes(&NAV_Route);
  // The slots depend on the waypoint under the cursor, so without one there is nothing to rebuild.
  if (u32Cursor != NAV_NO_ITEM) {
    for (U32 k = 0; k < NAV_ROUTE_SLOT_COUNT; ++k) {
      if (u32SlotRoute(k) != u32Last) continue;
      U32 u32View = 0, u32Split = 0;
      vSlotPane(&u32View, &u32Split);
      // One call renews all slots, hence the break: the slot values this loop compares have just
      // been rewritten.
      vRebuildRouteSlots(u32View, u32Split, u32Cursor);
      break;
    }
  }
  s_bLastRouteMenuCreated = FALSE;
}

// ---- The go-to menu's items ----------------------------------------------------------------------

void T_NAV_vRegisterGoToMenuItems(void) {
  // The menu comes first because every item below names it as its parent.
  U_MENU_bRegisterInfoMenu(&NAV_GoTo_Menu);
  struct ACTION {
    MENU_TEXT_TABLE pName;
    MENU_PRIORITY ePriority;
    M_ACTION_FUNCTION *pfn;
  };
  // These single items are bound to the functions of slot 0, so they act on whatever route 'IRT0'
  // holds. The other slots are reached through the lists further down.
  const ACTION actions[] = {
      {&NAV_Go_To_Point, MENU_GO_TO_WAYPOINT, T_NAV_vGoToWaypointInMenu},
      {&NAV_Forward_From_Point, MENU_FORWARD_FROM_POINT, T_NAV_vForwardFromPoint0},
      {&NAV_Reverse_From_Point, MENU_REVERSE_FROM_POINT, T_NAV_vReverseFromPoint0},
      {&NAV_Travel_Forward, MENU_TRAVEL_FORWARD, T_NAV_vTravelForwardRoute0},
      {&NAV_Travel_Reverse, MENU_TRAVEL_REVERSE, T_NAV_vTravelReverseRoute0},
  };
  for (const ACTION &a : actions)
    U_MENU_bRegisterInfoActionMenu(a.pName, &NAV_GoTo_Menu, a.ePriority, a.pfn, FALSE, M_BASIC);

  // Kept for the life of the registrations.
  static const MENU_TEXT_TABLE s_apFourChoices[] = {&NAV_Forward_From_Point, &NAV_Reverse_From_Point,
                                                    &NAV_Travel_Forward, &NAV_Travel_Reverse};
  // The columns follow s_apFourChoices. The from-point pair stands first so that a list can be cut
  // to those two by its count alone.
  static M_ACTION_FUNCTION *const s_apfnSlots[NAV_ROUTE_SLOT_COUNT][4] = {
      {T_NAV_vForwardFromPoint0, T_NAV_vReverseFromPoint0, T_NAV_vTravelForwardRoute0, T_NAV_vTravelReverseRoute0},
      {T_NAV_vForwardFromPoint1, T_NAV_vReverseFromPoint1, T_NAV_vTravelForwardRoute1, T_NAV_vTravelReverseRoute1},
      {T_NAV_vForwardFromPoint2, T_NAV_vReverseFromPoint2, T_NAV_vTravelForwardRoute2, T_NAV_vTravelReverseRoute2},
      {T_NAV_vForwardFromPoint3, T_NAV_vReverseFromPoint3, T_NAV_vTravelForwardRoute3, T_NAV_vTravelReverseRoute3},
      {T_NAV_vForwardFromPoint4, T_NAV_vReverseFromPoint4, T_NAV_vTravelForwardRoute4, T_NAV_vTravelReverseRoute4},
  };
  static const BOOLEAN s_abNoConfirm[4] = {FALSE, FALSE, FALSE, FALSE};
  for (U32 k = 0; k < NAV_ROUTE_SLOT_COUNT; ++k) {
    const auto ePriority = static_cast<MENU_PRIORITY>(MENU_GOTO_ROUTE0 + k);
    // Each slot has two lists under the same priority and slot item. This one offers all four
    // choices; the next passes a count of 2 with the same tables, so it ends after "from point"
    // forward and reverse.
    U_MENU_bRegisterInfoActionListMenu(s_aGoToRouteLists[k], &NAV_GoTo_Menu, ePriority, s_apFourChoices, s_apfnSlots[k],
                                       4, M_BASIC, idSlot(k), s_abNoConfirm);
    U_MENU_bRegisterInfoActionListMenu(s_aGoToTravelledRouteLists[k], &NAV_GoTo_Menu, ePriority, s_apFourChoices,
                                       s_apfnSlots[k], 2, M_BASIC, idSlot(k), s_abNoConfirm);
  }
}
