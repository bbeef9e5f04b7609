// The lake list: the lakes of a range of first letters (or the surveyed ones)
// sorted by name without regard to case, the sort row stepping through the
// ranges, the wrap between the sort row and the last lake, the pick handing
// over the lake's index, the limit of the list buffer, and a lake's point.
// The lake-chart card's list is this file's own (its accessors below).
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "chart/u_chart_generic.h"
#include "info_screen.h"
#include "list_dialog_test.h"
#include "nav/t_nav_cursor.h"
#include "navinfo/t_nav_alarm.h"
#include "t_nav_edit_private.h"

using namespace navinfotest;

namespace {

struct LAKE {
  std::string name;
  bool bNamed = true;
  bool bHiDef = false;
  std::string county;
  double acres = 0, lat = 45.0, lon = -93.0, scale = 0;
};
std::vector<LAKE> g_lakes;
std::string g_info;

const char *kTitle[NUMBER_OF_LANGUAGES] = {"Select Lake to Move Cursor To"};

class LakeList : public ListDialogTest {
 protected:
  void SetUp() override {
    ListDialogTest::SetUp();
    g_lakes.clear();
  }
  void TearDown() override {
    ListDialogTest::TearDown();
    g_lakes.clear();
  }
  static void Add(const char *name, bool bHiDef = false) {
    LAKE l;
    l.name = name;
    l.bHiDef = bHiDef;
    g_lakes.push_back(l);
  }
  // The names listed, in order.
  static std::string Listed(NAV_LAKELIST_SORT_ORDER e) {
    std::vector<U16> v(12000);
    U32 n = 0;
    T_NAV_EDIT_vGetSortedLakeLists(e, &n, v.data());
    std::string out;
    for (U32 i = 0; i < n; ++i) out += (i ? "," : "") + g_lakes[v[i]].name;
    return out;
  }
};

TEST_F(LakeList, RangesByFirstLetterAndSurveyEachSortedWithoutRegardToCase) {
  Add("beaver");
  Add("Alder");
  Add("");
  Add("unnamed");
  g_lakes.back().bNamed = false;
  Add("apple");
  Add("Zebra", true);
  Add("Gull");
  Add("mud", true);
  Add("7 Mile", true);
  Add("ALDER");
  Add("[Pond");
  struct Case {
    NAV_LAKELIST_SORT_ORDER e;
    const char *listed;
  } cases[] = {
      {NAV_LAKELIST_SORT_BY_A_F, "Alder,ALDER,apple,beaver"},
      {NAV_LAKELIST_SORT_BY_G_L, "Gull"},
      {NAV_LAKELIST_SORT_BY_M_R, "mud"},
      {NAV_LAKELIST_SORT_BY_S_Z, "Zebra"},
      {NAV_LAKELIST_SORT_BY_HI_DEF, "7 Mile,mud,Zebra"},  // digits only under Hi-Def
  };
  for (const Case &c : cases) {
    std::string got = Listed(c.e);
    // Equal names may come in either order.
    if (c.e == NAV_LAKELIST_SORT_BY_A_F && got.rfind("ALDER,Alder", 0) == 0) got.replace(0, 11, "Alder,ALDER");
    EXPECT_EQ(got, c.listed) << c.e;
  }
  for (auto [a, b, want] : {std::tuple{"Alder", "apple", -1}, {"beaver", "BEAVER", 0}, {"mud", "Mu", 1},
                            {"Mu", "mud", -1}, {"[Pond", "zebra", -1}}) {
    g_lakes.clear();
    Add(a);
    Add(b);
    const U16 i0 = 0, i1 = 1;
    EXPECT_EQ(T_NAV_EDIT_nCompareLakeListItemsByName(&i0, &i1), want) << a << " " << b;
  }
}

TEST_F(LakeList, SortRowStepsTheRangesAndWrapsWithTheLastLake) {
  for (int n = 0; n < 12; ++n) Add(("Lake" + std::to_string(10 + n)).c_str());
  EXPECT_FALSE(T_NAV_EDIT_bSelectLakeListSetup(Picked, nullptr, &kTitle)) << "no lake in A - F: nothing opens";
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  Add("Cedar");
  Add("Deer", true);
  ASSERT_TRUE(T_NAV_EDIT_bSelectLakeListSetup(Picked, nullptr, &kTitle));
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_WAYPOINT);
  EXPECT_TRUE(T_NAV_EDIT_bLakeListMode());
  EXPECT_EQ(T_NAV_EDIT_sSelectWaypointView().nCount, 2u);
  EXPECT_EQ(Clicks("w"), "-") << "A - F is the first range";
  EXPECT_EQ(Clicks("e"), "+");
  SELECT_LIST_VIEW v = T_NAV_EDIT_sSelectWaypointView();
  EXPECT_EQ(v.u32SortBy, NAV_LAKELIST_SORT_BY_G_L);
  EXPECT_EQ(v.nCount, 12u);
  EXPECT_EQ(v.nPosition, -1);
  // Up from the sort row to the last lake, the last nine shown.
  EXPECT_EQ(Clicks("n"), "+");
  v = T_NAV_EDIT_sSelectWaypointView();
  EXPECT_EQ(v.nPosition, 11);
  EXPECT_EQ(v.nTop, 3);
  EXPECT_EQ(Clicks("s"), "+") << "down from the last lake to the sort row";
  v = T_NAV_EDIT_sSelectWaypointView();
  EXPECT_EQ(v.nPosition, -1);
  EXPECT_EQ(v.nTop, -1);
  EXPECT_EQ(Clicks("eeee"), "+++-") << "M - R, S - Z, Hi-Def is the last";
  EXPECT_EQ(T_NAV_EDIT_sSelectWaypointView().nCount, 1u);
  EXPECT_EQ(Clicks("www"), "+++");
  // In G - L: a lake picked with EAST, the list closed.
  EXPECT_EQ(Clicks("sswe"), "++-.");
  ASSERT_EQ(g_picked.size(), 1u);
  EXPECT_EQ(g_lakes[g_picked[0]].name, "Lake11");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_TRUE(T_NAV_EDIT_bLakeListMode()) << "until the next waypoint or point list";
  T_NAV_EDIT_bSelectTWRPointSetup(nullptr, nullptr, &kTitle, TRUE, FALSE);
  EXPECT_FALSE(T_NAV_EDIT_bLakeListMode());
}

// The list buffer holds 12,000 indexes of 16 bits: a longer list is cut there.
TEST_F(LakeList, AListLongerThanItsBufferStopsAtTwelveThousand) {
  for (int n = 0; n < 70000; ++n) {
    LAKE l;
    l.name = n < 13000 ? "a" + std::to_string(n) : "m";
    l.bHiDef = n >= 60000 && n % 2 == 0;
    g_lakes.push_back(l);
  }
  std::vector<U16> v(12001, 0xBEEF);
  U32 n = 0;
  T_NAV_EDIT_vGetSortedLakeLists(NAV_LAKELIST_SORT_BY_A_F, &n, v.data());
  EXPECT_EQ(n, 12000u);
  EXPECT_EQ(v[12000], 0xBEEF);
  T_NAV_EDIT_vGetSortedLakeLists(NAV_LAKELIST_SORT_BY_HI_DEF, &n, v.data());
  EXPECT_EQ(n, (65536u - 60000u) / 2) << "indexes past 16 bits are left out";
  ASSERT_TRUE(T_NAV_EDIT_bSelectLakeListSetup(Picked, nullptr, &kTitle));
  EXPECT_EQ(T_NAV_EDIT_sSelectWaypointView().nCount, 12000u);
  PressKeys("ns");
  EXPECT_EQ(T_NAV_EDIT_sSelectWaypointView().nPosition, -1);
}

TEST_F(LakeList, ALakesPointAndScale) {
  Add("Alder");
  g_lakes[0].lat = 46.5;
  g_lakes[0].lon = -94.25;
  g_lakes[0].scale = 17;
  POINT pt{7, 7};
  S32 nScale = 3;
  EXPECT_FALSE(T_NAV_vCopyLakeListPoint(1, &pt, &nScale));
  EXPECT_EQ(pt.x, 7);
  EXPECT_EQ(nScale, 3);
  ASSERT_TRUE(T_NAV_vCopyLakeListPoint(0, &pt, &nScale));
  POSITION pos{46.5, -94.25};
  POINT want{};
  nv_DegrToMeter(&pos, &want);
  EXPECT_EQ(pt.x, want.x);
  EXPECT_EQ(pt.y, want.y);
  EXPECT_EQ(nScale, 17);
}

TEST_F(LakeList, TheChartMenusActionOpensItOrSaysItIsEmpty) {
  ClearSemas();
  T_NAV_vSelectLakeListToCursorTo();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  Add("Alder");
  ClearSemas();
  T_NAV_vSelectLakeListToCursorTo();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_WAYPOINT);
}

// A lake with its county, one without (its position instead), the survey code
// after a surveyed lake's name, and a name too long for the row.
TEST_F(LakeList, LakeListAsDrawn) {
  Add("Alder Lake");
  g_lakes.back().county = "Hubbard County";
  g_lakes.back().acres = 512;
  Add("Big Sandy", true);
  g_lakes.back().acres = 9380;
  Add("Calloway Flowage of the Upper Northern Branch Reservoir");
  Add("Dutchman");
  ASSERT_TRUE(T_NAV_EDIT_bSelectLakeListSetup(Picked, nullptr, &kTitle));
  PressKeys("ss");
  infotest::Screen s;
  T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
  ::CheckScreen(*s.pBitmap, "navinfo", "lake_list");
  PressKeys("n");
  infotest::Screen s2;
  T_NAV_EDIT_vRender(s2.pBitmap, &s2.spec);
  ::CheckScreen(*s2.pBitmap, "navinfo", "lake_list_county");
}

}  // namespace

// The lake-chart card's lake list, as the chart's accessors give it.
U32 U_CHART_GENERIC_nLakeListGetNumberOfRecords(void) { return static_cast<U32>(g_lakes.size()); }
BOOLEAN U_CHART_GENERIC_bLakeListIsRecordValid(U32 n) { return n < g_lakes.size() ? TRUE : FALSE; }
const char *U_CHART_GENERIC_pcLakeListGetName(U32 n) {
  return n < g_lakes.size() && g_lakes[n].bNamed ? g_lakes[n].name.c_str() : nullptr;
}
double U_CHART_GENERIC_fLakeListGetLatitude(U32 n) { return n < g_lakes.size() ? g_lakes[n].lat : 0.0; }
double U_CHART_GENERIC_fLakeListGetLongitude(U32 n) { return n < g_lakes.size() ? g_lakes[n].lon : 0.0; }
BOOLEAN U_CHART_GENERIC_bLakeListIsHiDef(U32 n) { return n < g_lakes.size() && g_lakes[n].bHiDef ? TRUE : FALSE; }
const char *U_CHART_GENERIC_pcLakeListGetHiDefCode(void) { return "HD"; }
const char *U_CHART_GENERIC_pcLakeListGetInfo1(U32 n) { return n < g_lakes.size() ? g_lakes[n].county.c_str() : ""; }
const char *U_CHART_GENERIC_pcLakeListGetInfo2(U32 n) {
  g_info.clear();
  if (n < g_lakes.size() && g_lakes[n].acres > 0)
    g_info = (g_lakes[n].bHiDef ? "Survey, " : "") + std::to_string(static_cast<int>(g_lakes[n].acres)) + " Acres";
  return g_info.c_str();
}
double U_CHART_GENERIC_fLakeListGetChartScale(U32 n) { return n < g_lakes.size() ? g_lakes[n].scale : 0.0; }
