// The manager window over a real store: how it reads ids, opening in the
// default group, entering groups and routes (pages, caps, empty and vanished
// directories), the preview zoom, the six sort orders, the distances from the
// boat against an independent oracle, and walks over damaged tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "manager_fixture.h"
#include "build_paths.h"

namespace {

// The oracle's rhumb-line distance in nautical miles between two Mercator points.
double Oracle(POINT from, POINT to) {
  // The environment variable, when set, takes precedence over the source directory known from the
  // build, so the tests can run against a moved source tree.
  const char *src = std::getenv("VELMAR_SOURCE_DIR");
  std::string cmd = std::string("python3 -S ") + (src != nullptr ? src : build_paths::SourceDir()) +
                    "/tests/navgroup/rhumb_distance.py " + std::to_string(from.x) + " " + std::to_string(from.y) +
                    " " + std::to_string(to.x) + " " + std::to_string(to.y);
  // The pointer closes the pipe with pclose on every way out, and skips that when popen returned
  // null.
  std::unique_ptr<FILE, int (*)(FILE *)> p(popen(cmd.c_str(), "r"), pclose);
  double d = NAN;
  // A failure is recorded but does not stop the test. The NAN returned then also fails any
  // EXPECT_NEAR it reaches, since comparisons with NaN are false.
  if (p == nullptr || std::fscanf(p.get(), "%lf", &d) != 1) ADD_FAILURE() << cmd;
  return d;
}

TEST_F(Manager, IdsAreReadByTheirKindBitsWithinTheirTables) {
  const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
  // Any unit id but our own will do. Both choices are multiples of 64 and leave the low six bits
  // free for the track's slot: 0x8000 | 64 | 7 is 0x8047, track 7 of unit 64.
  const U16 other = static_cast<U16>(unit == 64 ? 128 : 64);
  // The pairs sit on both sides of each table's end: 0x0BB7 is 2999, the last of 3000 waypoint
  // slots, and 0x31 is 49, the last of 50 routes or tracks. Waypoints and groups keep their whole
  // id as index, while routes and tracks are reduced to the slot.
  const struct {
    U16 id;
    GROUP_MGR_KIND kind;
    U16 index;
  } cases[] = {
      {0x0000, GMK_WAYPOINT, 0x0000},
      {0x0BB7, GMK_WAYPOINT, 0x0BB7},
      {0x0BB8, GMK_NONE, 0},
      {0x1005, GMK_WAYPOINT, 0x1005},  // another unit's waypoint
      {0xC005, GMK_GROUP, 0xC005},
      {0xCBB8, GMK_NONE, 0},
      {0x8800, GMK_ROUTE, 0},
      {0x8831, GMK_ROUTE, 49},
      {0x8832, GMK_NONE, 0},
      {0x8C00, GMK_NONE, 0},  // a route test by (id & 0xC800)
      {static_cast<U16>(0x8000 | unit | 7), GMK_TRACK, 7},
      {static_cast<U16>(0x8000 | unit | 50), GMK_NONE, 0},
      {static_cast<U16>(0x8000 | other | 7), GMK_NONE, 0},  // another unit's track
      {0x4C00, GMK_WAKELINE, 0},
      {0x4C31, GMK_WAKELINE, 49},
      {0x4C32, GMK_NONE, 0},
      {0xFFFF, GMK_NONE, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(T_NAV_GROUP_eKind(c.id), c.kind) << std::hex << c.id;
    // An id of no kind has no index to check, so the zeros in those rows are fillers.
    if (c.kind != GMK_NONE) {
      EXPECT_EQ(T_NAV_GROUP_u16Index(c.id), c.index) << std::hex << c.id;
    }
  }
}

TEST_F(Manager, OpensInTheDefaultGroupWithPeerButNoTemporaryWaypoints) {
  // The row count before the first opening. Setting up the window replaces it with one worked out
  // from the font height, which is checked below.
  EXPECT_EQ(s_u16MaxShowItems, 12);
  EXPECT_FALSE(T_NAV_GROUP_vWindowExist());
  EXPECT_TRUE(T_NAV_GROUP_vKeepInputStateMode());
  for (int i = 0; i < 3; ++i) Wpt(("W" + std::to_string(i)).c_str(), 1000 * i, 0, root);
  Group("FISHING", root);
  // Two waypoints from other units differ in name, status and table. The ordinary one must be
  // listed and the temporary one left out.
  WAYPOINT peer{};
  peer.u8Status = WAYPOINT_STATUS_WAYPOINT;
  std::memcpy(peer.sName, "PEER", 4);
  T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &peer, 1);
  WAYPOINT temp = peer;
  temp.u8Status = WAYPOINT_STATUS_TEMPORARY;
  std::memcpy(temp.sName, "TEMP", 4);
  T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &temp, 2);

  T_NAV_GROUP_vSetup();
  EXPECT_TRUE(T_NAV_GROUP_vWindowExist());
  EXPECT_FALSE(T_NAV_GROUP_vKeepInputStateMode());
  EXPECT_EQ(s_InputState, STATE_ITEM_LIST);
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s_u16CurrentGroupID, root);
  EXPECT_EQ(s_u16MaxShowItems, T_NAV_GROUP_u16RowsPerPage(T_NAV_GROUP_u32FontHeight()));
  // Groups, own waypoints and the peer's waypoint stand in one common name order, whatever order
  // they were added in.
  EXPECT_EQ(Names(), (std::vector<std::string>{"FISHING", "PEER", "W0", "W1", "W2"}));
  EXPECT_EQ(s_u16HighlightIndex, 0);
  EXPECT_EQ(s_u16CurrentGroupPathDepth, 1);
  EXPECT_STREQ(s_strGroupPath[0], "Home");
  EXPECT_STREQ(s_strHighSelectionBarText, "Sort By");
  EXPECT_STREQ(s_strLowSelectionBarText, "Options");
  EXPECT_STREQ(s_strInstructionText, "Default Group: Home");
}

TEST_F(Manager, PreviewZoomFitsTheHighlightedItem) {
  const struct {
    const char *what;
    std::vector<POINT> points;  // waypoints of a group; empty: see below
    S32 expected;
  } groups[] = {
      {"1 km east-west", {{0, 0}, {1000, 0}}, 14},     {"1 km north-south", {{0, 0}, {0, 1000}}, 15},
      {"one place", {{5000, 5000}, {5000, 5000}}, 8}, {"10 x 3 km", {{0, 0}, {10000, 3000}}, 18},
      {"5,000 km", {{-2500000, 0}, {2500000, 0}}, 25}, {"empty group", {}, 11},
  };
  T_NAV_GROUP_vSetup();
  for (const auto &c : groups) {
    const U16 g = Group("G", root);
    for (const POINT &p : c.points) Wpt("P", p.x, p.y, g);
    // Puts a known zoom in place before every row. The empty group expects this same 11 back,
    // which shows that a group without points leaves the zoom alone.
    SetS32("INCN", 11);
    T_NAV_GROUP_bEnterGroup(root, g);
    EXPECT_EQ(Incn(), c.expected) << c.what;
    // Unlinks the group again, so that the root holds just the group of the current row.
    T_NAV_GROUP_DATA_bRemoveLink(root, g);
  }
  const U16 w = Wpt("ONE", 0, 0, root);
  // The zoom still stands at 11 from the empty group, so 16 must come from this entry. The track
  // below expects 15, again a value different from the one before it.
  T_NAV_GROUP_bEnterGroup(root, w);
  EXPECT_EQ(Incn(), 16);
  const U16 t = Track("TRK", root);
  T_NAV_GROUP_bEnterGroup(root, t);
  EXPECT_EQ(Incn(), 15);
}

TEST_F(Manager, NamesSortByBytesAToZAndFoldedZToA) {
  // The two orders are not mirror images. By bytes 'Z' (0x5A) precedes 'a' (0x61), so "Zulu" leads
  // A to Z; with case folded it also leads Z to A. Names that differ in case alone put the lower
  // case first in Z to A, whichever was added first, as the last two rows show.
  const struct {
    SORTBY_ORDER order;
    std::vector<const char *> names;
    std::vector<std::string> expected;
  } cases[] = {
      {SORTBY_ATOZ, {"alpha", "Zulu"}, {"Zulu", "alpha"}},
      {SORTBY_ZTOA, {"alpha", "Zulu"}, {"Zulu", "alpha"}},
      {SORTBY_ATOZ, {"beta", "Beta"}, {"Beta", "beta"}},
      {SORTBY_ZTOA, {"Beta", "beta"}, {"beta", "Beta"}},
      {SORTBY_ZTOA, {"b", "B", "a", "bb", "C"}, {"C", "bb", "b", "B", "a"}},
  };
  for (const auto &c : cases) {
    const U16 g = Group("S", root);
    for (const char *n : c.names) Wpt(n, 0, 0, g);
    s_SortByOrder = c.order;
    T_NAV_GROUP_bEnterGroup(g, NAV_NO_ITEM);
    EXPECT_EQ(Names(), c.expected) << c.order;
    T_NAV_GROUP_DATA_bRemoveLink(root, g);
  }
}

TEST_F(Manager, TimeDistanceAndIconOrders) {
  // The last two arguments of each waypoint are its icon and its creation time. They are chosen so
  // that time, icon and distance each give a different order. The point of route FAR is linked to
  // no group, so it does not appear as a row of its own.
  const U16 g = Group("S", root);
  Wpt("OLD", 0, 100000, g, 5, 100);
  Wpt("NEW", 0, 1000, g, 0, 300);
  const U16 mid = Wpt("MID", 0, 50000, g, 71, 200);
  Wpt("a", 0, 2000, g, 5, 150);
  Route("EMPTY", {}, g);
  Route("FAR", {Wpt("RP", 0, 75000, NAV_NO_ITEM)}, g);
  Track("TRK", g);
  Group("SUB", g);
  const struct {
    // In both orders the track, the routes and the group come before the waypoints. Times run 300,
    // 200, 150, 100. Icons run down 71, 5, 5, 0, with OLD ahead of "a" at the equal icon.
    SORTBY_ORDER order;
    std::vector<std::string> expected;
  } cases[] = {
      {SORTBY_NEWEST, {"TRK", "EMPTY", "FAR", "SUB", "NEW", "MID", "a", "OLD"}},
      {SORTBY_ICON, {"TRK", "EMPTY", "FAR", "SUB", "MID", "OLD", "a", "NEW"}},
  };
  for (const auto &c : cases) {
    s_SortByOrder = c.order;
    T_NAV_GROUP_bEnterGroup(g, NAV_NO_ITEM);
    std::vector<std::string> names = Names();
    // Equal creation times keep no defined order among themselves.
    if (c.order == SORTBY_NEWEST) std::sort(names.begin() + 1, names.begin() + 3);
    EXPECT_EQ(names, c.expected) << c.order;
  }
  // Nearest first; a track is 0 away, an empty group too, a route without
  // points after every route with points.
  s_SortByOrder = SORTBY_DISTANCE;
  T_NAV_GROUP_bEnterGroup(g, NAV_NO_ITEM);
  std::vector<std::string> names = Names();
  // The group and the track are both 0 away and may come in either order, so the test sorts these
  // two itself. FAR ranks by its point at 75000, between MID at 50000 and OLD at 100000.
  std::sort(names.begin(), names.begin() + 2);
  EXPECT_EQ(names, (std::vector<std::string>{"SUB", "TRK", "NEW", "a", "MID", "FAR", "OLD", "EMPTY"}));
  // The root's own id never shows in a list.
  s_u16ListIDs[0] = root;
  // The root's id with its top two bits cleared, which must be dropped too. The list is filled by
  // hand, so it is the sort that has to remove both forms.
  s_u16ListIDs[1] = static_cast<U16>(root & 0x3FFF);
  s_u16ListIDs[2] = mid;
  s_u16ListCount = 3;
  T_NAV_GROUP_vSortByOrder(SORTBY_ATOZ);
  EXPECT_EQ(Names(), (std::vector<std::string>{"MID"}));
}

TEST(ManagerCompare, EqualKeysCompareEqualAndNotANumberComesLast) {
  // NaN compares false with everything. A comparison built on < and > alone would call it equal to
  // 1 and to 2, which are not equal to each other, and qsort needs a consistent order. The
  // expected results place NaN after every number and equal to itself.
  auto Dist = [](float x, float y) {
    CMP_DATA a{}, b{};
    a.puff.fBuff = x;
    b.puff.fBuff = y;
    return T_NAV_GROUP_iCmpDistance(&a, &b);
  };
  EXPECT_EQ(Dist(1, 1), 0);
  EXPECT_EQ(Dist(1, 2), -1);
  EXPECT_EQ(Dist(NAN, 1), 1);
  EXPECT_EQ(Dist(1, NAN), -1);
  EXPECT_EQ(Dist(NAN, NAN), 0);
  WAYPOINT w{};
  std::memcpy(w.sName, "SAMENAMESAME", 12);  // fills the field: no terminator
  CMP_DATA a{}, b{};
  // Both keys point at the same twelve bytes, so the comparison has to stop at the end of the
  // field. The ids differ and the result must still be 0: the id does not break ties.
  a.puff.pBuff = b.puff.pBuff = w.sName;
  a.u16ListIDs = 1;
  b.u16ListIDs = 2;
  EXPECT_EQ(T_NAV_GROUP_iCmpA2Z(&a, &b), 0);
  EXPECT_EQ(T_NAV_GROUP_iiCmpZ2A(&a, &b), 0);
  // A sort over many equal and NaN keys ends ordered.
  std::vector<CMP_DATA> v(400);
  // Every third key is NaN and the rest run through 0 to 4, so each value occurs many times.
  for (size_t i = 0; i < v.size(); ++i) v[i].puff.fBuff = i % 3 == 0 ? NAN : static_cast<float>(i % 5);
  std::qsort(v.data(), v.size(), sizeof(CMP_DATA), T_NAV_GROUP_iCmpDistance);
  // Checking neighbours is enough. A NaN left in front of a number would compare as 1 here.
  for (size_t i = 1; i < v.size(); ++i) EXPECT_LE(T_NAV_GROUP_iCmpDistance(&v[i - 1], &v[i]), 0) << i;
}

TEST_F(Manager, DistancesWithoutABoatPositionAreFromZeroZero) {
  POSITION east{0, 1};
  POINT pt{};
  nv_DegrToMeter(&east, &pt);
  const double nm = Oracle(POINT{0, 0}, pt);
  // One degree along the equator is about 60 nautical miles. This checks the oracle itself before
  // its result is used for the three units.
  EXPECT_NEAR(nm, 60.0001, 5e-5);
  const struct {
    UNIT_TYPE unit;
    double expected;
  } units[] = {{U_NAUT_MILES, nm}, {U_KM, nm * 1.852}, {U_STAT_MILES, nm * 1852 / 1609.3472}};
  for (const auto &u : units) {
    SetUnits(u.unit);
    // Starts at a distance that cannot occur, so a call that writes nothing fails.
    FLOAT d = -1;
    T_NAV_GROUP_vCalDistance(pt, &d);
    EXPECT_NEAR(d, u.expected, 1e-4) << u.unit;
  }
  // The same distances once more against plain numbers: 60.0001 nautical miles are 111.12 km or
  // 69.0467 statute miles. These do not depend on the oracle.
  SetUnits(U_KM);
  FLOAT km = 0;
  T_NAV_GROUP_vCalDistance(pt, &km);
  EXPECT_NEAR(km, 111.12, 1e-3);
  SetUnits(U_STAT_MILES);
  T_NAV_GROUP_vCalDistance(pt, &km);
  EXPECT_NEAR(km, 69.0467, 1e-3);
}

TEST_F(Manager, AGroupIsAsFarAsItsFarthestWaypointAtAnyDepth) {
  // The boat's position comes from the database, with latitude as y and longitude as x, matching
  // the point below.
  SetS32("ILAT", 6000000);
  SetS32("ILON", 100000);
  const POINT boat{100000, 6000000};
  const U16 g = Group("G", root);
  const U16 sub = Group("SUB", g);
  const U16 deep = Group("DEEP", sub);
  Wpt("NEAR", 100500, 6000000, g);
  Wpt("MID", 150000, 6010000, deep);
  // The farthest waypoint is linked to no group and can be reached only through the route two
  // levels down. If the walk skipped routes, MID would win and the distance would be too short.
  const U16 far = Wpt("FAR", 400000, 5900000, NAV_NO_ITEM);
  Route("R", {far}, sub);
  Group("EMPTY", g);
  FLOAT d = 0;
  T_NAV_GROUP_vCalGroupDistance(g, &d);
  EXPECT_NEAR(d, Oracle(boat, POINT{400000, 5900000}), 1e-6);
  // d still holds the large distance from before, so the 0 proves that an empty group writes its
  // result.
  T_NAV_GROUP_vCalGroupDistance(Group("NONE", root), &d);
  EXPECT_EQ(d, 0);
}

TEST_F(Manager, DirectoryEdges) {
  T_NAV_GROUP_vSetup();
  // The third page keeps the re-entered row in view.
  const U16 g = Group("BIG", root);
  std::vector<U16> ids;
  for (int i = 0; i < 25; ++i) {
    char name[8];
    // The two-digit names make the name order equal to the order of creation, so ids[22] is row 22
    // of the list.
    std::snprintf(name, sizeof name, "N%02d", i);
    ids.push_back(Wpt(name, 100 * i, 0, g));
  }
  const U16 rows = s_u16MaxShowItems;
  T_NAV_GROUP_bEnterGroup(g, ids[22]);
  // The page start is the row rounded down to a full page. With 10 rows to a page, row 22 gives a
  // first row of 20 and a highlight of 2.
  EXPECT_EQ(s_u16FirstShowItemIndexInList, 22 - 22 % rows);
  EXPECT_EQ(s_u16HighlightIndex, 22 % rows);
  EXPECT_EQ(s_u16ShowItemIDs[s_u16HighlightIndex], ids[22]);
  // An empty route puts the focus on the lower bar.
  const U16 empty = Route("EMPTY", {}, root);
  // The depth is set by hand so that the route's name lands in level 1, the last one the path then
  // has.
  s_u16CurrentGroupPathDepth = 2;
  T_NAV_GROUP_bEnterRoute(empty, NAV_NO_ITEM);
  EXPECT_EQ(s_u16CurrentGroupID, empty);
  // The parent is the group shown just before, not the root the route is linked in.
  EXPECT_EQ(s_u16ParentGroupID, g);
  EXPECT_EQ(s_u16ListCount, 0);
  EXPECT_EQ(s_u16HighlightIndex, NAV_NO_ITEM);
  EXPECT_EQ(s_InputState, STATE_OPTIONS_MENU);
  EXPECT_STREQ(s_strHighSelectionBarText, "Reverse");
  EXPECT_STREQ(s_strGroupPath[1], "EMPTY");
  // Entering a route with the path cleared or past its 16 levels writes no level.
  for (U16 depth : {0, 17}) {
    // Depth 0 would write before the first level and depth 17 behind the sixteenth. Both entries
    // must succeed all the same.
    s_u16CurrentGroupPathDepth = depth;
    EXPECT_TRUE(T_NAV_GROUP_bEnterRoute(empty, NAV_NO_ITEM));
  }
  // The route vanishes elsewhere: the refresh shows the default group.
  T_NAV_bDeleteRoute(T_NAV_GROUP_u16Index(empty), TRUE);
  T_NAV_GROUP_vRefreshDirectory();
  EXPECT_EQ(s_u16CurrentGroupID, root);
  EXPECT_EQ(s_InputState, STATE_ITEM_LIST);
  // Autopilot tracks are listed once an autopilot has been connected.
  Wakeline("WAKE", g);
  T_NAV_GROUP_bEnterGroup(g, NAV_NO_ITEM);
  EXPECT_EQ(s_u16ListCount, 25);
  // SIUF is what lets the track show. The count goes from 25 to 26 though the group itself has not
  // changed.
  H_DATABASE_bUpdateEverythingBoolean(FCID("SIUF"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_NAV_GROUP_bEnterGroup(g, NAV_NO_ITEM);
  EXPECT_EQ(s_u16ListCount, 26);
  // The shown group and the default group both vanish: the drawing falls
  // back to the root and makes it the default group.
  T_NAV_GROUP_DATA_bSetDefaultGroup(g);
  T_NAV_GROUP_DATA_bRemoveLink(root, g);
  T_NAV_GROUP_DATA_bDeleteGroup(g);
  // Two bytes for each of 800 x 480 pixels, static because 768,000 bytes are too much to put on a
  // stack without need.
  static U32 pixels[800 * 480 / 2];
  BITMAP screen{};
  G_BUFFERS_pCreateBitmap(800, 480, &screen, pixels);
  WINDOW_SPECIFICATION ws{};
  ws.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  // No refresh is asked for after the deletion, so it is the drawing itself that must notice the
  // missing group.
  T_NAV_GROUP_vRender(&screen, &ws);
  EXPECT_EQ(s_u16CurrentGroupID, root);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), root);
}

TEST_F(Manager, TheRootListStopsAt3150) {
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  WAYPOINT peer{};
  peer.u8Status = WAYPOINT_STATUS_WAYPOINT;
  std::memcpy(peer.sName, "PEER", 4);
  for (S32 table = 1; table <= 3; ++table) {
    // Three tables of 1100 make 3300 peer waypoints, more than the list holds even without our
    // own.
    for (int i = 0; i < 1100; ++i) T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &peer, table);
  }
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  Wpt("OWN", 0, 0, root);
  T_NAV_GROUP_vSetup();
  EXPECT_EQ(s_u16ListCount, GROUP_MGR_LIST_MAX);
  // Our own waypoint was added last and must still be in the capped list.
  EXPECT_EQ(Names()[0], "OWN");
}

TEST_F(Manager, DamagedTablesEndEveryWalk) {
  const U16 a = Group("A", root);
  const U16 b = Group("B", a);
  Wpt("IN_A", 0, 0, a);
  Wpt("IN_B", 5000, 0, b);
  // B links back to A, and B's chain comes back to its own first body.
  GROUP_SLOT body{};
  body.tBody.u8Status = GROUP_STATUS_BODY;
  body.tBody.u16NextIndex = NAV_NO_ITEM;
  std::fill(std::begin(body.tBody.u16Item), std::end(body.tBody.u16Item), NAV_NO_ITEM);
  body.tBody.u16Item[0] = a;
  const U16 firstB = T_NAV_GROUP_pHeader(b)->u16FirstBodyIndex;
  GROUP_SLOT second = *T_NAV_pGetGroupSlot(firstB);
  const U16 loopBody = static_cast<U16>(0xC000 | 2990);
  body.tBody.u16NextIndex = firstB;
  // The loop body is stored before B's first body is pointed at it, so the chain never leads to an
  // unwritten slot. Afterwards it runs from the first body to the loop body and back. Slot 2990
  // lies near the end of the table, away from the few groups made here.
  ASSERT_TRUE(T_NAV_bSetGroupSlot(loopBody, &body));
  second.tBody.u16NextIndex = loopBody;
  ASSERT_TRUE(T_NAV_bSetGroupSlot(firstB, &second));
  // A's parent link comes back to B.
  GROUP_SLOT ha = *T_NAV_pGetGroupSlot(a);
  ha.tHeader.u16ParentIndex = b;
  ASSERT_TRUE(T_NAV_bSetGroupSlot(a, &ha));

  T_NAV_GROUP_vSetup();
  T_NAV_GROUP_bEnterGroup(b, NAV_NO_ITEM);
  // A and IN_B appear once each, although the chain would offer them again without end. In this
  // test a walk that does not stop shows as a hang.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "IN_B"}));
  FLOAT d = 0;
  T_NAV_GROUP_vCalGroupDistance(a, &d);
  EXPECT_GT(d, 0);
  s_u16ShowGroupListCount = 0;
  T_NAV_GROUP_vShowGroupList(a);
  // A contains B and B contains A, so a count of 2 means each group was visited once.
  EXPECT_EQ(s_u16ShowGroupListCount, 2);
  // The gathering cut the chain that came back.
  EXPECT_EQ(T_NAV_pGetGroupSlot(loopBody)->tBody.u16NextIndex, NAV_NO_ITEM);
  T_NAV_GROUP_vGenerateGroupPath(b);
  // The path holds B and A and ends where the parent link returns to B. Since the parents never
  // reach the root, the check below must refuse B.
  EXPECT_EQ(s_u16CurrentGroupPathDepth, 2);
  EXPECT_FALSE(T_NAV_GROUP_bIsValidAllParentGroup(b));
  EXPECT_TRUE(T_NAV_GROUP_bIsValidAllParentGroup(root));
}

TEST_F(Manager, ARowIsSelectedThroughAnySelectedAncestor) {
  const U16 a = Group("A", root);
  const U16 b = Group("B", a);
  const U16 w = Wpt("W", 0, 0, b);
  // The mark is on A, two levels above the waypoint. Neither W nor B is marked, so the answers
  // below must come from walking up through the parents.
  s_u16SelectedIDs[0] = a;
  s_u16SelectedIDParents[0] = root;
  s_u16SelectedCount = 1;
  EXPECT_FALSE(T_NAV_GROUP_bItemSelected(w, b, a));  // browse mode
  s_GroupMgrMode = MODE_MULTI_SELECT;
  EXPECT_TRUE(T_NAV_GROUP_bItemSelected(w, b, a));
  EXPECT_TRUE(T_NAV_GROUP_bItemSelected(b, a, root));
  s_u16SelectedIDs[0] = w;
  s_u16SelectedIDParents[0] = b;
  EXPECT_TRUE(T_NAV_GROUP_bItemSelected(w, b, a));
  // The mark is the pair of item and directory. The same waypoint seen in the root is a different
  // row and is not selected.
  EXPECT_FALSE(T_NAV_GROUP_bItemSelected(w, root, NAV_NO_ITEM));
}

}  // namespace
