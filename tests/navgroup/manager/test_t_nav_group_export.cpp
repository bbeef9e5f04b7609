// The marks' waypoint icon and their exports, over the real store: the
// questions' stored answers are run as the confirmation dialog runs them; the
// autopilot link's preset lists, the linked unit's waypoint edits and the
// card task's export request are recorded by link-time wrappers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "manager_fixture.h"
#include "nav/t_nav_data_records.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_conf.h"
#include "press.h"
#include "runtime/h_memory.h"
#include "t_nav_group_delete.h"
#include "texts/text_tables.h"

namespace {
struct KORVEL_EXPORT {
  std::vector<U16> waypoints, wakelines;
};
std::vector<KORVEL_EXPORT> s_korvel;
std::vector<U32> s_edits;
int s_exportRequests = 0;
}  // namespace

// The linker's wrappers of the three calls (their C++ symbol names).
void WrapExportToKorvel(U16, U16 *, U16, U16 *) __asm__("__wrap__Z24U_KORVEL_vExportToKorveltPttS_");
U16 WrapWaypointEdit(U32, WAYPOINT *) __asm__("__wrap__Z30U_MESHLANE_u16SendWayPointEditjP16_tag_WAYPOINT_V1");
void WrapExportSelect(void) __asm__("__wrap__Z26T_NAV_vExportSelectNavDatav");

// The autopilot link owns the lists: the double frees them as it would.
void WrapExportToKorvel(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wakelines, U16 *pu16Wakelines) {
  KORVEL_EXPORT e;
  e.waypoints.assign(pu16Waypoints, pu16Waypoints + u16Waypoints);
  e.wakelines.assign(pu16Wakelines, pu16Wakelines + u16Wakelines);
  s_korvel.push_back(e);
  H_MEMORY_vFree(pu16Waypoints);
  H_MEMORY_vFree(pu16Wakelines);
}
U16 WrapWaypointEdit(U32 id, WAYPOINT * /*pNewWaypoint*/) {
  s_edits.push_back(id);
  return 0;
}
void WrapExportSelect(void) { ++s_exportRequests; }

namespace {

class Export : public Manager {
 protected:
  void SetUp() override {
    Manager::SetUp();
    s_korvel.clear();
    s_edits.clear();
    s_exportRequests = 0;
    H_DATABASE_bUpdateValueBoolean(FCID("SIUF"), TRUE, P_NORMAL);  // autopilot tracks are listed
    T_NAV_GROUP_vSetup();
  }
  void TearDown() override {
    T_NAV_CONF_vReset(0);
    H_DATABASE_bUpdateValueBoolean(FCID("SIUF"), FALSE, P_NORMAL);
    Manager::TearDown();
  }
  // Marks each row in its directory.
  static void Mark(const std::vector<std::pair<U16, U16>> &rows) {
    for (const auto &[dir, id] : rows) {
      ASSERT_TRUE(T_NAV_GROUP_bEnterDirectory(dir, id));
      EXPECT_TRUE(T_NAV_GROUP_bMarkRow(id)) << id;
    }
  }
  static U16 Locked(const char *name, U8 icon) {
    WAYPOINT w{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.bWpNotShared = 1;
    w.u8Icon = icon;
    w.u32DateTime = 1000;
    std::memcpy(w.sName, name, strnlen(name, sizeof w.sName));
    const U16 id = T_NAV_nAddWaypoint(&w, FALSE);
    EXPECT_NE(id, NAV_NO_ITEM);
    return id;
  }
  static void Answer(bool bYes) { (bYes ? T_NAV_GROUP_vNavConfYes : T_NAV_GROUP_vNavConfNo)(); }
  static SELECT_EXPORT_DATA &Handed() {
    static SELECT_EXPORT_DATA d;
    d = SELECT_EXPORT_DATA{};
    d.SelectedExportCount = 0xFFFF;
    T_NAV_GROUP_vExportSelectedDataItems(&d);
    return d;
  }
};

// Marks over a route, a group, a man-overboard-icon waypoint and two others:
// only the two others change, the shared one with an edit for the linked unit.
TEST_F(Export, IconChangesOnlyOrdinaryWaypoints) {
  const U16 shared = Wpt("S", 10, 10, root, 3), mob = Wpt("M", 20, 20, root, MOB_ICON);
  const U16 locked = Locked("L", 3);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, locked));
  const U16 g = Group("G", root), inside = Wpt("IN", 30, 30, g, 3);
  const U16 r = Route("R", {inside}, root);
  T_NAV_GROUP_bEnterDirectory(root, NAV_NO_ITEM);
  T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon(0);
  EXPECT_EQ(std::string(s_strLowSelectionBarText), "Select Icon");
  Mark({{root, shared}, {root, mob}, {root, locked}, {root, g}, {root, r}});
  T_NAV_GROUP_vConfirmMultiSelect();
  auto *w = reinterpret_cast<POPUP_EDIT_WINDOW *>(s_pPopupWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parent.nHeight, 4 * (static_cast<S32>(T_NAV_GROUP_u32FontHeight()) + 15));
  EXPECT_EQ(w->u32Index, NAV_NO_ITEM);
  // Icon 12 of the full list, then Save.
  w->pEditFields[0].highlight = -1;
  w->pEditFields[1].value_string[0] = 12;
  w->pEditFields[2].highlight = 0;
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(shared)->u8Icon, ICONCATEGORY_DEFAULT_ARRAY[12]);
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(locked)->u8Icon, ICONCATEGORY_DEFAULT_ARRAY[12]);
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(mob)->u8Icon, MOB_ICON);
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(inside)->u8Icon, 3) << "a group's or route's members are not marks";
  EXPECT_EQ(std::count(s_edits.begin(), s_edits.end(), shared), 1);
  EXPECT_EQ(std::count(s_edits.begin(), s_edits.end(), locked), 0);
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s_u16SelectedCount, 0);
}

// Cancel of the icon dialog: marking goes on with the marks.
TEST_F(Export, IconCancelKeepsMarking) {
  const U16 a = Wpt("A", 10, 10, root);
  T_NAV_GROUP_bEnterDirectory(root, NAV_NO_ITEM);
  T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon(0);
  Mark({{root, a}});
  T_NAV_GROUP_vConfirmMultiSelect();
  ASSERT_NE(s_pPopupWindow, nullptr);
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_GroupMultiSelectMode, GROUP_MULTI_SELECT_SETWAYPOINTICON);
  EXPECT_EQ(s_FuncPtr_MultiSelectDone, T_NAV_GROUP_vSetWaypointIconForSelectedItems);
  EXPECT_EQ(s_u16SelectedCount, 1);
  EXPECT_EQ(s_GroupMgrMode, MODE_MULTI_SELECT);
}

// The card export: "No" goes back to marking; "Yes" asks the card task and
// hands the count and the ids in marking order; zero marks hand a count of 0.
TEST_F(Export, CardExportHandsTheMarksInOrder) {
  const U16 g = Group("FISHING", root);
  const U16 a = Wpt("A", 10, 10, root), b = Wpt("B", 20, 20, g), c = Wpt("C", 30, 30, root);
  T_NAV_GROUP_bEnterDirectory(root, NAV_NO_ITEM);
  T_NAV_GROUP_vSelectMultipleAndExport(0);
  EXPECT_EQ(std::string(s_strLowSelectionBarText), "Export Selected");
  Mark({{root, c}, {g, b}, {root, a}});
  T_NAV_GROUP_vConfirmMultiSelect();
  Answer(false);
  EXPECT_EQ(s_exportRequests, 0);
  EXPECT_EQ(s_GroupMultiSelectMode, GROUP_MULTI_SELECT_EXPORT);
  EXPECT_EQ(s_u16SelectedCount, 3);
  EXPECT_EQ(std::string(s_strLowSelectionBarText), "Export Selected");
  T_NAV_GROUP_vConfirmMultiSelect();
  Answer(true);
  EXPECT_EQ(s_exportRequests, 1);
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s_u16SelectedCount, 0);
  const SELECT_EXPORT_DATA &d = Handed();
  ASSERT_EQ(d.SelectedExportCount, 3);
  EXPECT_EQ(std::vector<U16>(d.SelectedExportIDs, d.SelectedExportIDs + 3), (std::vector<U16>{c, b, a}));

  T_NAV_GROUP_vSelectMultipleAndExport(0);
  T_NAV_GROUP_vConfirmMultiSelect();
  Answer(true);
  EXPECT_EQ(s_exportRequests, 2);
  EXPECT_EQ(Handed().SelectedExportCount, 0);
}

// What the card task then copies for the card holds the marked waypoints and no other.
TEST_F(Export, CardCopyHoldsOnlyTheMarkedWaypoints) {
  const U16 g = Group("FISHING", root);
  const U16 a = Wpt("ALPHA", 10, 10, root), c = Wpt("CHARLIE", 30, 30, g);
  Wpt("BRAVO", 20, 20, root);
  T_NAV_GROUP_bEnterDirectory(root, NAV_NO_ITEM);
  T_NAV_GROUP_vSelectMultipleAndExport(0);
  Mark({{root, a}, {g, c}});
  T_NAV_GROUP_vConfirmMultiSelect();
  Answer(true);
  std::vector<std::string> names;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    T_NAV_vInitializeNavDataBuffer();
    NAV_DATA_SPACE *pData = T_NAV_nGetSelectNavDataSpace();
    ASSERT_NE(pData, nullptr);
    T_NAV_DATA_vCopySelectedBufferSegment(pData);
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
      const WAYPOINT &w = pData->pWaypoint[i];
      if (w.u8Status == WAYPOINT_STATUS_WAYPOINT) names.emplace_back(w.sName, strnlen(w.sName, sizeof w.sName));
    }
    T_NAV_vFreeNavDataBuffer();
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ALPHA", "CHARLIE"}));
}

// The autopilot export: two lists, each in marking order, tracks by index.
TEST_F(Export, AutopilotListsAreSeparate) {
  const U16 w1 = Wpt("W1", 10, 10, root), w2 = Wpt("W2", 20, 20, root);
  const U16 k1 = Wakeline("K1", root), k2 = Wakeline("K2", root);
  T_NAV_GROUP_bEnterDirectory(root, NAV_NO_ITEM);
  T_NAV_GROUP_vSelectMultipleAndExportToKorvel(0);
  Mark({{root, k2}, {root, w2}, {root, k1}, {root, w1}});
  T_NAV_GROUP_vConfirmMultiSelect();
  Answer(false);
  EXPECT_TRUE(s_korvel.empty());
  EXPECT_EQ(s_GroupMultiSelectMode, GROUP_MULTI_SELECT_EXPORT_TO_KORVEL);
  T_NAV_GROUP_vConfirmMultiSelect();
  Click();
  Answer(true);
  EXPECT_EQ(Click(), 'g');
  ASSERT_EQ(s_korvel.size(), 1u);
  EXPECT_EQ(s_korvel[0].waypoints, (std::vector<U16>{w2, w1}));
  EXPECT_EQ(s_korvel[0].wakelines, (std::vector<U16>{T_NAV_GROUP_u16Index(k2), T_NAV_GROUP_u16Index(k1)}));
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s_u16SelectedCount, 0);
}

// Marks that disagree with the counters send nothing and give the refused click.
TEST_F(Export, AutopilotMismatchSendsNothing) {
  const U16 w1 = Wpt("W1", 10, 10, root);
  T_NAV_GROUP_bEnterDirectory(root, NAV_NO_ITEM);
  T_NAV_GROUP_vSelectMultipleAndExportToKorvel(0);
  Mark({{root, w1}});
  s_nWaypointsSelected = 2;
  T_NAV_GROUP_vConfirmMultiSelect();
  Click();
  Answer(true);
  EXPECT_EQ(Click(), 'b');
  EXPECT_TRUE(s_korvel.empty());
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
}

}  // namespace
