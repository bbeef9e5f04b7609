// The route slots at the cursor: five slots for six routes, a registered
// slot that keeps its choices, the travelled route's two choices, deleting a
// slot's route rebuilding the others, every slot's choices acting on its own
// 'IRTk', the end of a travel giving its slot the four choices back, the
// route saved last and the go-to menu's registration.
#include <string>
#include <vector>

#include "nav/t_nav_twr.h"
#include "nav_go_support.h"
#include "t_nav_twr_private.h"
#include "texts/text_tables.h"

namespace {

const POINT kBoat{200000, 300000};

// All routes meet in one waypoint, the hub, and the cursor stands on it, so each saved route is a
// candidate for a slot. View 28 is published as the current view, the same one the slots are built
// for.
class RouteSlots : public NavGo {
 protected:
  void SetUp() override {
    NavGo::SetUp();
    Gps(kBoat);
    hub_ = PutWaypoint(1, POINT{kBoat.x + 500, kBoat.y}, "HUB");
    SetU32("CVEW", 28);
  }
  // Saved routes through the hub in slots 10.., newer ones later.
  void Routes(int n) {
    for (int i = 0; i < n; ++i) {
      const U16 other = PutWaypoint(10 + static_cast<U32>(i), POINT{kBoat.x + 100 * i, kBoat.y + 900});
      PutRoute(10 + static_cast<U32>(i), {other, hub_}, "R", 1000 + 10 * static_cast<U32>(i));
    }
  }
  void Rebuild() {
    // The cursor is put on the hub first, because later rebuilds inside the module have only the
    // published cursor to go by.
    Cursor(POINT{kBoat.x + 500, kBoat.y}, hub_);
    navtask::vRebuildRouteSlots(28, SPLIT_FULL_WINDOW, hub_);
  }
  // The routes of the five slots, -1 for a slot never filled.
  std::vector<S32> Slots() {
    std::vector<S32> v;
    for (int k = 0; k < 5; ++k) {
      const std::string id = std::string("IRT") + static_cast<char>('0' + k);
      // A slot that was filled and then emptied holds -1 as well, so both kinds of empty slot read
      // the same here.
      v.push_back(Has(id.c_str()) ? S32Of(id.c_str()) : -1);
    }
    return v;
  }
  U16 hub_ = 0;
};

TEST_F(RouteSlots, SixRoutesTakeFiveSlots) {
  Routes(6);
  Rebuild();
  const auto items = GO_vecCalls("hot list");
  ASSERT_EQ(items.size(), 5u);
  for (U32 k = 0; k < 5; ++k) {
    EXPECT_EQ(items[k].p, navtask::s_aDisplayedRoutes[k]);
    EXPECT_EQ(items[k].a, 110u + k);
    EXPECT_EQ(items[k].b, FCID('I', 'R', 'T', static_cast<char>('0' + k)));
    EXPECT_EQ(items[k].c, 1u) << "with its icon";
    EXPECT_EQ(items[k].s, "---c") << "only Delete asks";
    EXPECT_EQ(items[k].view, 28);
  }
  // Only the range is checked, not which of the six routes is left out or in what order they
  // appear.
  for (S32 r : Slots()) {
    EXPECT_GE(r, 10);
    EXPECT_LE(r, 15);
  }
}

TEST_F(RouteSlots, ARegisteredSlotKeepsItsChoices) {
  Routes(1);
  T_NAV_vRegister_Routes_Under_Cursor_Menu(28, SPLIT_FULL_WINDOW, 2, 10);
  // The slot is already registered, so only its route number changes, from 10 to 33, and no second
  // list is made.
  T_NAV_vRegister_Routes_Under_Cursor_Menu(28, SPLIT_FULL_WINDOW, 2, 33);
  EXPECT_EQ(GO_nCount("hot list"), 1);
  EXPECT_EQ(S32Of("IRT2"), 33);
  // Removal empties only registered slots.
  SetS32("IRT4", 7);
  // The -1 stands for all slots. Slot 4 was given a number but never registered, so its 7 must
  // survive.
  T_NAV_vUnregister_Routes_Under_Cursor_Menu(28, SPLIT_FULL_WINDOW, -1);
  EXPECT_EQ(S32Of("IRT2"), -1);
  EXPECT_EQ(S32Of("IRT4"), 7);
  EXPECT_EQ(GO_nCount("hot remove"), 1);
}

TEST_F(RouteSlots, TheTravelledRouteOffersEditAndDelete) {
  Routes(2);
  SetS32("CCRT", 11);
  Rebuild();
  const auto items = GO_vecCalls("hot list");
  ASSERT_EQ(items.size(), 2u);
  // The order of the slots is not assumed: the travelled route is recognised by its shorter list.
  const GO_CALL travelled = items[0].list.size() == 4 ? items[0] : items[1];
  ASSERT_EQ(travelled.list.size(), 4u) << "two choices, each name and function";
  // Names and functions alternate in the list, so the names are at the even places, 0 and 2.
  EXPECT_EQ(travelled.list[0], &NAV_Edit);
  EXPECT_EQ(travelled.list[2], &NAV_Delete);
  EXPECT_EQ(travelled.s, "-c");
}

TEST_F(RouteSlots, DeletingSlotTwoOfThreeRebuildsTheOthers) {
  Routes(3);
  Rebuild();
  const std::vector<S32> before = Slots();
  ASSERT_EQ(before[3], -1);
  GO_vClearCalls();
  T_NAV_vDeleteCursoredRoute2();
  EXPECT_EQ(T_NAV_pGetRoute(static_cast<U16>(before[2]))->nCount, 0u) << "the slot's route is deleted";
  const std::vector<S32> after = Slots();
  // The first two slots keep their routes and their order; the third is emptied.
  EXPECT_EQ(std::vector<S32>(after.begin(), after.begin() + 2), (std::vector<S32>{before[0], before[1]}));
  EXPECT_EQ(after[2], -1);
  // All three registered slots are taken down, then the two routes that are left are put up again.
  EXPECT_EQ(GO_nCount("hot remove"), 3);
  EXPECT_EQ(GO_nCount("hot list"), 2);
}

TEST_F(RouteSlots, EverySlotsChoicesActOnItsOwnRoute) {
  Routes(5);
  Rebuild();
  const std::vector<S32> slots = Slots();
  void (*const forward[])(void) = {T_NAV_vTravelForwardRoute0, T_NAV_vTravelForwardRoute1, T_NAV_vTravelForwardRoute2,
                                   T_NAV_vTravelForwardRoute3, T_NAV_vTravelForwardRoute4};
  void (*const reverse[])(void) = {T_NAV_vTravelReverseRoute0, T_NAV_vTravelReverseRoute1, T_NAV_vTravelReverseRoute2,
                                   T_NAV_vTravelReverseRoute3, T_NAV_vTravelReverseRoute4};
  void (*const fromPoint[])(void) = {T_NAV_vForwardFromPoint0, T_NAV_vForwardFromPoint1, T_NAV_vForwardFromPoint2,
                                     T_NAV_vForwardFromPoint3, T_NAV_vForwardFromPoint4};
  void (*const reverseFromPoint[])(void) = {T_NAV_vReverseFromPoint0, T_NAV_vReverseFromPoint1,
                                            T_NAV_vReverseFromPoint2, T_NAV_vReverseFromPoint3,
                                            T_NAV_vReverseFromPoint4};
  void (*const edit[])(void) = {T_NAV_vEditCursoredRoute0, T_NAV_vEditCursoredRoute1, T_NAV_vEditCursoredRoute2,
                                T_NAV_vEditCursoredRoute3, T_NAV_vEditCursoredRoute4};
  for (U32 k = 0; k < 5; ++k) {
    struct Choice {
      void (*pfn)(void);
      BOOLEAN bReverse;
      U32 u32Target;  // 'INIP' after the choice
    };
    // The hub is position 1, the last point. Forward from it the order is origin, other, hub,
    // which gives index 2; in reverse the hub comes first, which gives index 1, as in a normal
    // reverse start.
    for (const Choice &c : {Choice{forward[k], FALSE, 1}, Choice{reverse[k], TRUE, 1}, Choice{fromPoint[k], FALSE, 2},
                            Choice{reverseFromPoint[k], TRUE, 1}}) {
      // Each choice starts without a navigation, so the checks below cannot pass on what the
      // choice before it left.
      T_NAV_vEndNavigationNow();
      c.pfn();
      EXPECT_EQ(S32Of("CCRT"), slots[k]) << k;
      EXPECT_EQ(navtask::s_bCurrentRouteIsInReverse, c.bReverse) << k;
      EXPECT_EQ(U32Of("INIP"), c.u32Target) << k;
      EXPECT_EQ(GO_tLast("link travel").a, static_cast<U32>(slots[k])) << k;
    }
    edit[k]();
    EXPECT_EQ(static_cast<S32>(GO_tLast("edit route").a), slots[k]) << k;
  }
}

TEST_F(RouteSlots, TheEndOfATravelGivesItsSlotFourChoicesBack) {
  Routes(2);
  Rebuild();
  const std::vector<S32> slots = Slots();
  T_NAV_vTravelForwardRoute1();
  // The reaction to 'CCRT' swaps the slot to its two choices (not built here): as it would.
  T_NAV_vUnregister_Routes_Under_Cursor_Menu(28, SPLIT_FULL_WINDOW, 1);
  T_NAV_vRegister_Routes_Under_Cursor_Menu(28, SPLIT_FULL_WINDOW, 1, static_cast<U32>(slots[1]));
  EXPECT_EQ(GO_tLast("hot list").list.size(), 4u);
  T_NAV_vEndNavigationNow();
  const GO_CALL back = GO_tLast("hot list");
  EXPECT_EQ(back.p, navtask::s_aDisplayedRoutes[1]);
  // Eight entries are four pairs of name and function, against two pairs while the route was
  // travelled.
  EXPECT_EQ(back.list.size(), 8u) << "four choices again";
  EXPECT_EQ(S32Of("IRT1"), slots[1]);
}

TEST_F(RouteSlots, TheRouteSavedLast) {
  Routes(2);
  // Names route 11 as the one saved last; the four functions below read their route from this item
  // and not from a menu slot.
  SetU32("CLRT", 11);
  T_NAV_vTravelReverse();
  EXPECT_EQ(S32Of("CCRT"), 11);
  EXPECT_TRUE(navtask::s_bCurrentRouteIsInReverse);
  // Called while the reverse travel still runs, so the direction has to change without ending it
  // first.
  T_NAV_vTravelForward();
  EXPECT_FALSE(navtask::s_bCurrentRouteIsInReverse);
  T_NAV_vEditLastSavedRoute();
  EXPECT_EQ(GO_tLast("edit route").a, 11u);
  // Route 11 is still the travelled one, so the travel is ended before the route is deleted.
  T_NAV_vEndNavigationNow();
  T_NAV_vDeleteLastSavedRoute();
  EXPECT_EQ(T_NAV_pGetRoute(11)->nCount, 0u);
}

TEST_F(RouteSlots, RemovingTheRouteSavedLastRebuildsTheSlotsHoldingIt) {
  Routes(3);
  Rebuild();
  const std::vector<S32> slots = Slots();
  SetU32("CLRT", static_cast<U32>(slots[1]));
  // No menu was built here, so the flag is set by hand to give the removal something to remove.
  navtask::s_bLastRouteMenuCreated = TRUE;
  GO_vClearCalls();
  T_NAV_vUnregister_Last_Saved_Route_Menu();
  int nRoute = 0;
  for (const GO_CALL &c : GO_vecCalls("hot remove")) nRoute += c.p == &NAV_Route;
  EXPECT_EQ(nRoute, 16);
  EXPECT_EQ(GO_nCount("hot list"), 3) << "the slots were registered again";
  EXPECT_FALSE(navtask::s_bLastRouteMenuCreated);
  // Without a cursor waypoint only the item goes.
  SetU32("ICWP", NAV_NO_ITEM);
  GO_vClearCalls();
  T_NAV_vUnregister_Last_Saved_Route_Menu();
  EXPECT_EQ(GO_nCount("hot list"), 0);
}

}  // namespace
