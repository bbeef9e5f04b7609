// Searching the whole tree from the criterion dialogs, over the real store:
// the dialogs are filled and saved as the edit window does it, and the
// result menu's actions run as the menu window runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "key_click.h"
#include "press.h"
#include "manager_fixture.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_conf.h"

using testsupport::Click;

namespace {

class Search : public Manager {
 protected:
  void SetUp() override {
    Manager::SetUp();
    *T_NAV_pGetCurrentRoute() = ROUTE{};
    T_NAV_GROUP_vSetup();
  }
  void TearDown() override {
    T_NAV_CONF_vReset(0);
    *T_NAV_pGetCurrentRoute() = ROUTE{};
    Manager::TearDown();
  }
  // The open dialog's field n.
  static EDIT_FIELD &Field(int n) {
    return reinterpret_cast<POPUP_EDIT_WINDOW *>(s_pPopupWindow)->pEditFields[n];
  }
  // Saves the open dialog as its save line does; the click of the update.
  static char Save() {
    auto *w = reinterpret_cast<POPUP_EDIT_WINDOW *>(s_pPopupWindow);
    Click();
    EXPECT_TRUE(w->pUpdateDataFunc(w));
    const char c = Click();
    w->pSaveFunc(w->pData, w->u32Index);
    w->parent.bActive = FALSE;
    return c;
  }
  static void Type(int n, const char *text) {
    EDIT_FIELD &f = Field(n);
    std::memset(f.value_string, 0, f.string_len);
    std::memcpy(f.value_string, text, std::strlen(text));
  }
  static size_t ByName(const char *name) {
    T_NAV_GROUP_vSearchByName(0);
    Type(0, name);
    Save();
    return s_u16ListCount;
  }
  // The tree of the issue: G1 with W1, W2 and R1 = W1, W3; G2 with W1; T1.
  void Tree() {
    g1 = Group("G1", root);
    w1 = Wpt("W1", 100, 100, g1, 7, kDate);
    w2 = Wpt("W2", 200, 200, g1, 1, kDate);
    w3 = Wpt("W3", 300, 300, NAV_NO_ITEM, 2, kDate);
    r1 = Route("R1", {w1, w3}, g1);
    g2 = Group("G2", root);
    T_NAV_GROUP_DATA_bAddLink(g2, w1);
    t1 = Track("T1", root);
  }
  static constexpr U32 kDate = 1700000000;
  U16 g1 = 0, g2 = 0, w1 = 0, w2 = 0, w3 = 0, r1 = 0, t1 = 0;
};

TEST_F(Search, EveryLinkIsFoundOnceWithItsParents) {
  Tree();
  EXPECT_EQ(ByName(""), 9u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"G1", "W1", "W2", "R1", "W1", "W3", "G2", "W1", "T1"}));
  const std::vector<U16> parents(s_u16CurrentParentID, s_u16CurrentParentID + 9);
  const std::vector<U16> grand(s_u16CurrentGrandParentID, s_u16CurrentGrandParentID + 9);
  const U16 none = NAV_NO_ITEM;
  EXPECT_EQ(parents, (std::vector<U16>{root, g1, g1, g1, r1, r1, root, g2, root}));
  EXPECT_EQ(grand, (std::vector<U16>{none, root, root, root, g1, g1, none, root, none}));
  EXPECT_EQ(s_GroupMgrMode, MODE_SEARCH);
  EXPECT_STREQ(s_strLowSelectionBarText, "Done");
  EXPECT_STREQ(s_strInstructionText, "Search Results");
  EXPECT_EQ(s_u16SearchResultListCount, 9u);

  EXPECT_EQ(ByName("w1"), 3u) << "case-blind";
  EXPECT_EQ(ByName("zz"), 0u);

  // W1's icon: only waypoints are tested.
  T_NAV_GROUP_vSearchByIcon(0);
  Field(0).value_string[0] = 7;
  Save();
  EXPECT_EQ(s_u16ListCount, 3u);

  // "All" lists groups, routes and tracks too.
  T_NAV_GROUP_vSearchByIconCategory(0);
  Field(0).value_string[0] = ICONCATEGORY_DEFAULT;
  Save();
  EXPECT_EQ(s_u16ListCount, 9u);
}

TEST_F(Search, DistanceInTheUsersUnitBetweenTheLimits) {
  // Metres along the equator per nautical mile, as the unit measures it.
  const double perNm = 1e6 / T_NAV_GROUP_dDistanceFrom(POINT{0, 0}, POINT{1000000, 0}, U_NAUT_MILES);
  SetS32("ILAT", 0);
  SetS32("ILON", 0);
  auto At = [&](const char *name, double nm) {
    return Wpt(name, static_cast<S32>(std::lround(nm * perNm)), 0, root);
  };
  At("N51", 51.0);
  At("N54", 54.05);  // 100.1 km
  At("N60", 60.0);
  SetUnits(U_KM);
  struct {
    const char *min, *max;
    std::vector<std::string> found;
  } const cases[] = {
      {"100     ", "120     ", {"N54", "N60"}},
      {"0       ", "0       ", {"N51", "N54", "N60"}},
      {"00000000", "00000000", {"N51", "N54", "N60"}},
      {"105     ", "0       ", {"N60"}},  // no maximum above the minimum: at least the minimum
  };
  for (const auto &c : cases) {
    T_NAV_GROUP_vSearchByDistance(0);
    EXPECT_STREQ(Field(0).name[0], "Dist. Min (km)");
    Type(0, c.min);
    Type(1, c.max);
    Save();
    EXPECT_EQ(Names(), c.found) << c.min << " - " << c.max;
  }
}

TEST_F(Search, DatesAsTheUnitShowsThemAndImpossibleOnesFindNothing) {
  H_DATABASE_bUpdateEverythingU32(FCID("SIDF"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  const U32 day = 1773576000;  // 15 March 2026, 12:00 UTC
  Wpt("MARCH", 1, 1, root, 0, day);
  Wpt("LATER", 2, 2, root, 0, day + 86400);
  H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), day, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  T_NAV_GROUP_vSearchByDate(0);
  EXPECT_STREQ(Field(0).name[0], "mm/dd/yy");
  EXPECT_STREQ(Field(0).value_string, "03/15/26") << "today";
  EXPECT_EQ(Save(), '-');
  EXPECT_EQ(Names(), (std::vector<std::string>{"MARCH"}));

  struct {
    const char *date;
    char click;
    size_t found;
  } const cases[] = {{"03/16/26", '-', 1}, {"02/29/26", 'b', 0}, {"02/29/24", '-', 0}, {"13/01/26", 'b', 0},
                     {"04/31/26", 'b', 0}, {"00/10/26", 'b', 0}};
  for (const auto &c : cases) {
    T_NAV_GROUP_vSearchByDate(0);
    Type(0, c.date);
    EXPECT_EQ(Save(), c.click) << c.date;
    EXPECT_EQ(s_u16ListCount, c.found) << c.date;
  }
}

TEST_F(Search, AGroupCycleEndsTheWalk) {
  const U16 a = Group("A", root), b = Group("B", a);
  Wpt("W", 1, 1, b);
  // A damaged table: B's body also links A.
  GROUP_SLOT *body = T_NAV_pGetGroupSlot(T_NAV_GROUP_pHeader(b)->u16FirstBodyIndex);
  ASSERT_NE(body, nullptr);
  for (U16 &link : body->tBody.u16Item)
    if (link == NAV_NO_ITEM) {
      link = a;
      break;
    }
  EXPECT_EQ(ByName(""), 4u);  // A, B, W, and A once more as B's link
}

TEST_F(Search, JumpToEntersTheResultsDirectory) {
  Tree();
  ByName("W3");
  ASSERT_EQ(s_u16ListCount, 1u);
  T_NAV_GROUP_vSearchJumpTo(0);
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s_u16CurrentGroupID, r1);
  EXPECT_EQ(s_u16ParentGroupID, g1);
  EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), w3);
  EXPECT_STREQ(s_strGroupPath[s_u16CurrentGroupPathDepth - 1], "R1");
  EXPECT_STREQ(s_strGroupPath[s_u16CurrentGroupPathDepth - 2], "G1");
  EXPECT_EQ(s_u16SearchResultListCount, 0u);

  ByName("W2");
  T_NAV_GROUP_vSearchJumpTo(0);
  EXPECT_EQ(s_u16CurrentGroupID, g1);
  EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), w2);

  ByName("G2");
  T_NAV_GROUP_vExitSearch(0);
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s_u16CurrentGroupID, root);
  EXPECT_EQ(s_u16CurrentGroupPathDepth, 1u);
}

TEST_F(Search, DeleteTakesThePointOutOfItsRouteAndAlwaysDropsTheRow) {
  Tree();
  ByName("W3");
  T_NAV_GROUP_vSearchDeleteEX(0);
  T_NAV_GROUP_vNavConfYes();
  const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(r1));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::vector<U16>(r->anWaypoint, r->anWaypoint + r->nCount), (std::vector<U16>{w1}));
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(w3), nullptr) << "linked nowhere else, collected";
  EXPECT_EQ(s_u16ListCount, 0u);
  EXPECT_EQ(s_GroupMgrMode, MODE_SEARCH);

  // W2 is navigated: refused in its group, the row still goes.
  ROUTE *cur = T_NAV_pGetCurrentRoute();
  cur->nCount = 1;
  cur->anWaypoint[0] = w2;
  ByName("W2");
  T_NAV_GROUP_vSearchDeleteEX(0);
  Click();
  T_NAV_GROUP_vNavConfYes();
  EXPECT_EQ(Click(), 'b');
  EXPECT_NE(T_NAV_GROUP_pWaypoint(w2), nullptr);
  EXPECT_EQ(s_u16ListCount, 0u);

  // A group loses the one link only.
  ByName("G2");
  T_NAV_GROUP_vSearchDeleteEX(0);
  T_NAV_GROUP_vNavConfYes();
  EXPECT_EQ(ByName("G2"), 0u);
  EXPECT_EQ(ByName("W1"), 2u) << "in G1 and R1";
}

}  // namespace

namespace {

const char *MenuText(const GROUP_MGR_MENU_ITEM *e) { return e == nullptr ? "" : e->strName[0]; }

TEST_F(Search, KeysOfTheResults) {
  Tree();
  ByName("W");
  ASSERT_EQ(s_u16ListCount, 5u);
  EXPECT_EQ(Down(), 'g');
  EXPECT_EQ(s_u16HighLightSearchResultListIndex, 1u);
  EXPECT_EQ(Left(), 'b') << "no level to go up to";
  // RIGHT on a result: "Jump To" and "Delete".
  EXPECT_EQ(Right(), 'g');
  ASSERT_TRUE(s_pPopupWindow != nullptr && s_pPopupWindow->bActive);
  EXPECT_STREQ(MenuText(s_MenuWindow.pMenu), "Jump To");
  EXPECT_STREQ(MenuText(s_MenuWindow.pMenu->next), "Delete");
  EXPECT_EQ(Right(), 'g');  // jump: W2 in G1
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s_u16CurrentGroupID, g1);
  EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), w2);

  // EXIT twice leaves the results for the root; so does RIGHT on the "Done" bar.
  ByName("W");
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_GroupMgrMode, MODE_SEARCH);
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s_u16CurrentGroupID, root);
  ByName("W");
  Up();
  ASSERT_EQ(s_InputState, STATE_OPTIONS_MENU);
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_STREQ(s_strLowSelectionBarText, "Options");
}

// While marking, a group or route row offers "Open" and the toggle of its mark.
TEST_F(Search, MarkingADirectoryRowGoesThroughItsMenu) {
  Tree();
  ASSERT_TRUE(T_NAV_GROUP_bEnterDirectory(g1, r1));
  T_NAV_GROUP_vSelectMultipleAndHide(0);
  ASSERT_TRUE(T_NAV_GROUP_bEnterDirectory(g1, r1));
  EXPECT_EQ(Right(), 'g');
  EXPECT_STREQ(MenuText(s_MenuWindow.pMenu), "Open");
  EXPECT_STREQ(MenuText(s_MenuWindow.pMenu->next), "Select");
  Down();
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(s_u16SelectedCount, 1u);
  EXPECT_EQ(Right(), 'g');
  EXPECT_STREQ(MenuText(s_MenuWindow.pMenu->next), "Deselect");
  EXPECT_EQ(Right(), 'g');  // "Open"
  EXPECT_EQ(s_u16CurrentGroupID, r1);
  EXPECT_EQ(s_GroupMgrMode, MODE_MULTI_SELECT);

  // Purposes that pick waypoints only open the row at once.
  ASSERT_TRUE(T_NAV_GROUP_bEnterDirectory(g1, r1));
  s_GroupMultiSelectMode = GROUP_MULTI_SELECT_EXPORT_TO_KORVEL;
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(s_u16CurrentGroupID, r1);
  EXPECT_FALSE(s_pPopupWindow != nullptr && s_pPopupWindow->bActive);
}

}  // namespace

#include "t_gateway_nav_task.h"

namespace {

std::vector<std::string> Level(const GROUP_MGR_MENU_ITEM *e) {
  std::vector<std::string> v;
  for (; e != nullptr; e = e->next) v.emplace_back(MenuText(e));
  return v;
}

// With a second unit on line the options offer the delete of shared data.
TEST_F(Search, TheOptionsMenuOfASharedUnit) {
  for (const bool bGateway : {false, true}) {
    gateway_nav::s_bGatewayFound = bGateway ? TRUE : FALSE;
    T_NAV_GROUP_vOpenOptionsMenu();
    const GROUP_MGR_MENU_ITEM *all = s_MenuWindow.pMenu;
    while (all != nullptr && std::string(MenuText(all)) != "Select All and. . .") all = all->next;
    ASSERT_NE(all, nullptr);
    std::vector<std::string> want{"Delete", "Export", "Share", "Lock", "Show", "Hide"};
    if (bGateway) want.insert(want.begin() + 1, "Delete All Shared Data");
    EXPECT_EQ(Level(all->first_child), want) << bGateway;
    s_MenuWindow.parent.bActive = FALSE;
  }
  gateway_nav::s_bGatewayFound = FALSE;
}

}  // namespace

#include "test_surface.h"

namespace {

COLOR Table(U32 n) { return gCOLOR_pcolColorTable[n]; }

// The distance dialog in kilometres over the frame fill: its two limits, the
// "Enter" line, the minimum's first digit being edited.
TEST_F(Search, PictureOfTheDistanceDialog) {
  ASSERT_EQ(T_NAV_GROUP_u32FontHeight(), 22u) << "the layout is that of a 22-pixel font";
  SetUnits(U_KM);
  T_NAV_GROUP_vSearchByDistance(0);
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(Press(KEY_BIT_CURSOR, CURSOR_NORTH), 'g');
  Surface s(800, 480, Table(65));
  T_NAV_GROUP_vEditWindowDraw(s_pPopupWindow, &s.bm);
  EXPECT_EQ(s_pPopupWindow->nHeight, 4 * (22 + 15));
  CheckScreen(s.bm, "navgroup", "search_distance");
}

// The results of "W" in the frame, the second highlighted: W1 found in G1,
// the path naming its group.
TEST_F(Search, PictureOfTheResults) {
  ASSERT_EQ(T_NAV_GROUP_u32FontHeight(), 22u) << "the layout is that of a 22-pixel font";
  // 24-hour clock, month/day/year, UTC.
  SetS32("SITF", 4);
  SetS32("SIDF", 0);
  Tree();
  ByName("W");
  EXPECT_EQ(Down(), 'g');
  Surface s(800, 480, Table(32));
  WINDOW_SPECIFICATION ws{};
  ws.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  T_NAV_GROUP_vRender(&s.bm, &ws);
  CheckScreen(s.bm, "navgroup", "search_results");
}

}  // namespace
