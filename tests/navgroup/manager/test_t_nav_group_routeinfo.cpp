// The route information page: its legs against the independent rhumb-line
// script, the magnetic correction, legs without a stored start, the page's
// size, rows and scrolling, its keys, and what it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "info_page_fixture.h"
#include "press.h"
#include "build_paths.h"

namespace {

// The script's length (nautical miles) and course (degrees) of a leg.
std::pair<double, double> Oracle(POINT from, POINT to) {
  const char *src = std::getenv("VELMAR_SOURCE_DIR");
  const std::string cmd = std::string("python3 -S ") + (src != nullptr ? src : build_paths::SourceDir()) +
                          "/tests/navgroup/rhumb_distance.py " + std::to_string(from.x) + " " +
                          std::to_string(from.y) + " " + std::to_string(to.x) + " " + std::to_string(to.y) + " leg";
  std::unique_ptr<FILE, int (*)(FILE *)> p(popen(cmd.c_str(), "r"), pclose);
  double d = NAN, c = NAN;
  if (p == nullptr || std::fscanf(p.get(), "%lf %lf", &d, &c) != 2) ADD_FAILURE() << cmd;
  return {d, c};
}

POINT At(double lat, double lon) {
  const POSITION pos{lat, lon};
  POINT p{};
  nv_DegrToMeter(&pos, &p);
  return p;
}

class RouteInfo : public ManagerInRoot {
 protected:
  // The info page of a route of these points, highlighted in the root.
  void Show(U16 route) {
    s_InputState = STATE_ITEM_LIST;
    ShowInfo(route, T_NAV_GROUP_vRouteInfo, T_NAV_GROUP_vRouteInfoHandleKeys);
  }
  U16 Points(const char *name, const std::vector<POINT> &pts) {
    std::vector<U16> ids;
    for (size_t i = 0; i < pts.size(); ++i) {
      char n[40];
      std::snprintf(n, sizeof n, "%s%02zu", name, i);
      ids.push_back(Wpt(n, pts[i].x, pts[i].y, root));
    }
    return Route(name, ids, root);
  }
  static void SetVariation(float v) {
    H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), v, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
  }
};

TEST_F(RouteInfo, LegsMatchTheRhumbLineScriptOnAPageOfSevenRows) {
  const std::vector<POINT> pts{At(0, 0), At(0, 1), At(1, 1)};
  Show(Points("L", pts));
  ExpectInfoPagePlace();
  if (T_NAV_GROUP_u32FontHeight() == 22) {
    EXPECT_EQ(s_u16MaxShowItemsForRouteInfo, 7);
  }
  EXPECT_EQ(s_u16ListCountForRouteInfo, 3);
  EXPECT_EQ(s_u16ShowItemsCountForRouteInfo, 2);
  const double expected[] = {90.0, 0.0};
  for (int k = 0; k < 2; ++k) {
    const auto [nm, course] = Oracle(pts[k], pts[k + 1]);
    EXPECT_NEAR(s_fBRGArray[k], course, 1e-4) << k;
    EXPECT_NEAR(s_fBRGArray[k], expected[k], 1e-3) << k;
    EXPECT_NEAR(s_fDTGArray[k], nm * 1852.0, 0.05) << k;
    EXPECT_NEAR(s_fDTGArray[k], 111120.0, 1.0) << k;
  }
}

// The heading unit magnetic ('SUHD' 31) with 'IMGV' turns a true 005 into 355.
TEST_F(RouteInfo, MagneticBearingsNeedTheVariation) {
  const double a = 5.0 * M_PI / 180.0;
  const U16 r = Points("M", {POINT{0, 0}, POINT{static_cast<S32>(std::lround(100000 * std::sin(a))),
                                                static_cast<S32>(std::lround(100000 * std::cos(a)))}});
  const struct {
    U32 unit;
    bool bVariation;
    float shown;
  } cases[] = {{U_DEG_MAGNETIC, false, 5.0f}, {U_DEG_MAGNETIC, true, 355.0f}, {U_DEG_TRUE, true, 5.0f}};
  // 'IMGV' is never set before the first case.
  for (const auto &c : cases) {
    if (c.bVariation) SetVariation(10.0f);
    H_DATABASE_bUpdateEverythingU32(FCID("SUHD"), c.unit, P_NORMAL, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
    Show(r);
    EXPECT_NEAR(s_fBRGArray[0], c.shown, 0.01) << c.unit << " " << c.bVariation;
  }
}

// A leg whose start is not stored has no values, whatever route was shown before.
TEST_F(RouteInfo, LegWithoutAStoredStartShowsNoValues) {
  Show(Points("A", {At(0, 0), At(0, 1), At(1, 1)}));
  ASSERT_FALSE(std::isnan(s_fDTGArray[0]));
  const U16 gone = Wpt("GONE", 0, 0, root);
  const U16 b = Wpt("B", 1000, 1000, root), c = Wpt("C", 5000, 1000, root);
  const U16 r = Route("HOLE", {gone, b, c}, root);
  ASSERT_TRUE(T_NAV_bDeleteWaypoint(gone, TRUE));
  Show(r);
  EXPECT_TRUE(std::isnan(s_fDTGArray[0]));
  EXPECT_TRUE(std::isnan(s_fBRGArray[0]));
  EXPECT_NEAR(s_fBRGArray[1], 90.0, 1e-3);
}

// One waypoint: no row; 20 waypoints scroll one leg at a time to leg 18.
TEST_F(RouteInfo, RowsAndScrolling) {
  Show(Points("ONE", {POINT{0, 0}}));
  EXPECT_EQ(s_u16ShowItemsCountForRouteInfo, 0);
  EXPECT_EQ(Down(), 'b');
  EXPECT_EQ(Up(), 'b');

  std::vector<POINT> pts;
  for (S32 i = 0; i < 20; ++i) pts.push_back(POINT{1000 * i, 0});
  Show(Points("T", pts));
  const U16 rows = s_u16MaxShowItemsForRouteInfo;
  ASSERT_GT(rows, 1);
  ASSERT_LT(rows, 19);
  EXPECT_EQ(s_u16ShowItemsCountForRouteInfo, rows);
  for (U16 i = 1; i < rows; ++i) EXPECT_EQ(Down(), 'g');
  EXPECT_EQ(s_u16HighlightIndexForRouteInfo, rows - 1);
  for (U16 first = 1; first + rows <= 19; ++first) {
    EXPECT_EQ(Down(), 'g');
    EXPECT_EQ(s_u16FirstShowItemIndexInListForRouteInfo, first);
    EXPECT_EQ(s_u16ShowItemsCountForRouteInfo, rows);
  }
  EXPECT_EQ(s_u16FirstShowItemIndexInListForRouteInfo + s_u16ShowItemsCountForRouteInfo - 1, 18);
  EXPECT_EQ(Down(), 'b') << "leg 18 is the last row";
  for (U16 i = 1; i < rows; ++i) EXPECT_EQ(Up(), 'g');
  EXPECT_EQ(s_u16HighlightIndexForRouteInfo, 0);
  EXPECT_EQ(Up(), 'g');
  EXPECT_EQ(s_u16FirstShowItemIndexInListForRouteInfo, 19 - rows - 1);
  EXPECT_EQ(Left(), 'b');
  EXPECT_EQ(Right(), 'b');
  EXPECT_EQ(Press(KEY_BIT_CURSOR, CURSOR_NORTH_EAST), '-') << "diagonals do nothing";
  EXPECT_EQ(Press(KEY_BIT_MARK), 'b');
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_pPopupWindow, nullptr);
  EXPECT_EQ(s_InputState, STATE_ITEM_LIST);
}

// A row that is not a route opens an empty page; a route draws its page.
TEST_F(RouteInfo, DrawsOnlyALiveRoute) {
  const U16 w = Wpt("W", 0, 0, root);
  s_u16CurrentGroupIDForRouteInfo = NAV_NO_ITEM;
  Show(w);
  Surface s(800, 480, 0);
  s_pPopupWindow->pDrawFunc(s_pPopupWindow, &s.bm);
  EXPECT_EQ(s.Count(0), 800 * 480);
  Show(Points("D", {At(0, 0), At(0, 1), At(1, 1)}));
  s_pPopupWindow->pDrawFunc(s_pPopupWindow, &s.bm);
  EXPECT_LT(s.Count(0), 800 * 480 - 384 * 300);
}

// Nine points off a coast, the boat's position known, drawn over the manager:
// the title, seven legs with lengths in kilometres and true bearings, each
// with its unit, the scroll bar's thumb over seven of eight legs, the footer.
TEST_F(RouteInfo, PictureOfAPage) {
  ASSERT_NO_FATAL_FAILURE(PictureSettings());
  for (const char *id : {"ILAT", "ILON", "ILTD", "ILND"}) SetS32(id, 1000);
  const U16 r = Points("COAST", {At(57.70, 11.80), At(57.72, 11.75), At(57.76, 11.72), At(57.80, 11.70),
                                 At(57.85, 11.66), At(57.88, 11.60), At(57.93, 11.57), At(57.97, 11.52),
                                 At(58.02, 11.50)});
  T_NAV_pGetRoute(T_NAV_GROUP_u16Index(r))->u32DateTime = 1700000000;
  Show(r);
  EXPECT_EQ(Down(), 'g');
  CheckPicture("route_info");
}

}  // namespace
