// Port queries: the filters and the questions about one site they answer,
// names by prefix (letter case aside) and inside a walk, the pages of the
// alphabetical walk, secondary ports, areas, the nearest sites with their
// table of 50 candidates, sites by service, and sites whose records point
// outside their tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "port_tables.h"

namespace {

using chartgen::PortService;
using chartgen::PortSite;
using chartgen::PortTable;
using port_tables::Codes;
using port_tables::Site;
using Codes_t = std::vector<SLONG>;

class BpQueries : public port_tables::PortFiles {
 protected:
  // The sample: sorted by name the sites are 2 Beacon Hill, 3 Carrow,
  // 12 Carrow Quay, 4 Deep Pond, 6 Eddy Sound, 7 Fell Hut, 8 Gull Start,
  // 9 Haven Resort, 10 Isle Park, 1 Port Alma, 11 port alma marina,
  // 5 Port Alma Tide.
  std::unique_ptr<BPTABLE> Sample(chartgen::PortTableLayout *layout = nullptr) {
    // Pass a layout to learn where the records were placed, which the checks on single records
    // need.
    return OpenTable(chartgen::SamplePortTable(), port_tables::Format::kGuide, layout);
  }

  // A table in a file whose bytes the edit changed first (a guide file: the
  // block starts at address 0).
  template <typename EDIT>
  std::unique_ptr<BPTABLE> Edited(const PortTable &table, EDIT &&edit) {
    // The layout gives the edit the offsets of the tables and records, so no test needs fixed file
    // positions.
    chartgen::PortTableLayout layout;
    std::vector<uint8_t> bytes = chartgen::BuildGuideFile(table, &layout);
    edit(bytes, layout);
    auto t = port_tables::Load(Open(bytes), port_tables::Format::kGuide);
    // The changed bytes go through Load instead of OpenTable, so the language is chosen here.
    bp_SetLanguage(t.get(), 1);
    return t;
  }

  // Writes the low byte first: 0x00FFFFF0 becomes F0 FF FF 00.
  static void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

  static Codes_t ByName(BPTABLE *t, const std::string &text, SINT mode, SINT max, ERRORCODE *pStatus,
                        UINT32 *pRange = nullptr, BOOL restart = TRUE) {
    // Without a range from the caller the place is lost on return, so such a call can only read a
    // first page. To go on, the caller passes its own range and restart FALSE.
    UINT32 range[2] = {0, 0};
    // Element 0 is the count, so max may be at most 63.
    SLONG list[64];
    *pStatus = bp_GetPortCodesByName(t, text.c_str(), mode, pRange != nullptr ? pRange : range, restart, list, max);
    return Codes(list);
  }

  // The position of this walk is kept in the table, so every call depends on the ones before it.
  static Codes_t Page(BPTABLE *t, SINT direction, SINT max, ERRORCODE *pStatus) {
    SLONG list[64];
    *pStatus = bp_GetSiteCodesByNameIdx(t, direction, list, max);
    return Codes(list);
  }
};

TEST_F(BpQueries, FiltersAndWhatTheyAnswerForOneSite) {
  auto t = Sample();
  SITE_QUALIFIER q = VOID_QUALIFIER;
  EXPECT_EQ(bp_GetSiteQualifier(t.get(), 5, &q), BP_REM_FILTERED) << "the load sets the filter to ports";
  // The qualifier is filled in even though the site is filtered out.
  EXPECT_EQ(q, TIDE_STATION);
  ASSERT_EQ(bp_SetSiteFilters(t.get(), GENERIC_SITE, ALL_SITES, nullptr), BP_OK);
  // In order of site code, starting at code 1. The last two, a port and a point of interest, are
  // the secondary sites 11 and 12.
  const SITE_QUALIFIER expected[] = {PORT, POINT_OF_INTEREST, TOWN,   LAKE_POND, TIDE_STATION, CURRENT_STATION,
                                     HUT,  STARTING_POINT,    RESORT, PARK,      PORT,         POINT_OF_INTEREST};
  for (SINT code = 1; code <= 12; ++code) {
    EXPECT_EQ(bp_GetSiteQualifier(t.get(), code, &q), BP_OK);
    EXPECT_EQ(q, expected[code - 1]) << code;
  }
  // The two filters combine: the ports are sites 1 and 11, of which only 11 is secondary, so PORT
  // with SECONDARY_SITES leaves one. VOID_SITES lets nothing through whatever the qualifier.
  struct Case {
    SITE_QUALIFIER qualifier;
    SITE_TYPE type;
    SINT count;
  } counts[] = {{GENERIC_SITE, ALL_SITES, 12},     {PORT, ALL_SITES, 2},
                {GENERIC_SITE, PRIMARY_SITES, 10}, {GENERIC_SITE, SECONDARY_SITES, 2},
                {PORT, SECONDARY_SITES, 1},        {TOWN, VOID_SITES, 0},
                {PARK, PRIMARY_SITES, 1}};
  for (const Case &c : counts) {
    ASSERT_EQ(bp_SetSiteFilters(t.get(), c.qualifier, c.type, nullptr), BP_OK);
    // Starts at -1, so a call that leaves the count untouched fails the comparison.
    SINT count = -1;
    EXPECT_EQ(bp_GetPortsNumber(t.get(), &count), BP_OK);
    EXPECT_EQ(count, c.count) << c.qualifier << " " << c.type;
  }
  // A filtered site still reports its main port: 11 gives 1 under TOWN. A site without a main port
  // and a code past the last site both set the result to 0, and only the status tells them apart.
  struct Main {
    SITE_QUALIFIER qualifier;
    SINT site;
    ERRORCODE status;
    SINT main;
  } mains[] = {{GENERIC_SITE, 11, BP_OK, 1},
               {GENERIC_SITE, 12, BP_OK, 3},
               {GENERIC_SITE, 1, BP_REM_NO_MAIN_PORT, 0},
               {TOWN, 11, BP_REM_FILTERED, 1},
               {GENERIC_SITE, 13, BP_ERR_OUTSIDE_TABLE, 0}};
  for (const Main &m : mains) {
    // Written straight to the field, which changes the filter without setting up a walk as
    // bp_SetSiteFilters does.
    t->SiteQual = m.qualifier;
    SINT main = -1;
    EXPECT_EQ(bp_GetMainPort(t.get(), m.site, &main), m.status) << m.site;
    EXPECT_EQ(main, m.main) << m.site;
  }
  t->SiteQual = GENERIC_SITE;
  // A site with a main port is secondary, one without is primary. The check accepts either status,
  // since finding no main port is a normal outcome here; the selection is what must match.
  struct Select {
    SITE_TYPE type;
    SINT site;
    SINT selected;
  } selects[] = {{ALL_SITES, 1, 1},
                 {PRIMARY_SITES, 1, 1},
                 {PRIMARY_SITES, 11, 0},
                 {SECONDARY_SITES, 11, 1},
                 {SECONDARY_SITES, 1, 0}};
  for (const Select &s : selects) {
    t->SiteType = s.type;
    SINT selected = -1;
    const ERRORCODE status = bp_SelectSiteByType(t.get(), s.site, &selected);
    EXPECT_TRUE(status == BP_OK || status == BP_REM_NO_MAIN_PORT) << std::hex << status;
    EXPECT_EQ(selected, s.selected) << s.site;
  }
}

TEST_F(BpQueries, NamesByPrefix) {
  PortTable table = chartgen::SamplePortTable();
  // Longer than the 50 characters a query text may have, so the limit is tested on the text and
  // not on the name.
  const std::string longName(55, 'Q');
  // The sample has 12 sites, so these six get codes 13 to 18 in the order they are added.
  table.sites.push_back(Site(longName, 5000, 6530000));
  table.sites.push_back(Site("Bay", 100, 6530000));
  table.sites.push_back(Site("BAY", 200, 6530000));
  table.sites.push_back(Site("bay", 300, 6530000));
  table.sites.push_back(Site("Bayfield", 400, 6530000));
  table.sites.push_back(Site("bAY", 500, 6530000));
  auto t = OpenTable(table);
  ASSERT_EQ(bp_SetSiteFilters(t.get(), GENERIC_SITE, ALL_SITES, nullptr), BP_OK);
  // Equal names apart from case keep the order of their codes, hence 14, 15, 16, 18 before
  // Bayfield, 17. A text of 51 characters is refused although site 13 does begin with it. With a
  // maximum of 3, two of the five matches for Bay remain, so the status is BP_REM_MORE.
  struct Case {
    const char *what;
    std::string text;
    SINT mode, max;
    ERRORCODE status;
    Codes_t codes;
  } cases[] = {
      {"51 characters", std::string(51, 'Q'), 0, 10, BP_REM_NO_NAME, {}},
      {"50 characters", std::string(50, 'Q'), 0, 10, BP_OK, {13}},
      {"no name begins with it", "Zed", 0, 10, BP_REM_NO_NAME, {}},
      {"the first name of the index", "Bay", 0, 10, BP_OK, {14, 15, 16, 18, 17}},
      {"letter case aside", "bAY", 0, 3, BP_REM_MORE, {14, 15, 16}},
      {"a longer prefix", "BAYF", 0, 10, BP_OK, {17}},
      {"mode 1: the first name only", "bay", 1, 10, BP_OK, {14}},
      {"the runs of Carrow", "carrow", 0, 10, BP_OK, {3, 12}},
      {"every name", "", 0, 30, BP_OK, {14, 15, 16, 18, 17, 2, 3, 12, 4, 6, 7, 8, 9, 10, 1, 11, 5, 13}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ERRORCODE status = 0;
    EXPECT_EQ(ByName(t.get(), c.text, c.mode, c.max, &status), c.codes);
    EXPECT_EQ(status, c.status);
  }
  // Pages of 4 of every name: each call goes on after the last name returned.
  UINT32 range[2] = {0, 0};
  ERRORCODE status = 0;
  Codes_t all;
  // Eighteen names take four full pages with BP_REM_MORE and a fifth of two names with BP_OK. The
  // range carries the place from call to call.
  for (BOOL restart = TRUE;; restart = FALSE) {
    const Codes_t page = ByName(t.get(), "", 0, 4, &status, range, restart);
    all.insert(all.end(), page.begin(), page.end());
    if (status != BP_REM_MORE) break;
    EXPECT_EQ(page.size(), 4u);
  }
  EXPECT_EQ(status, BP_OK);
  EXPECT_EQ(all, cases[8].codes);
  // Only tide stations: mode 1 looks at the first matching name alone.
  ASSERT_EQ(bp_SetFilterQualifier(t.get(), TIDE_STATION), BP_OK);
  EXPECT_EQ(ByName(t.get(), "PORT ALMA T", 1, 4, &status), Codes_t{5});
  EXPECT_EQ(status, BP_OK);
  // The first match is site 1, a port, so mode 1 stops there with BP_REM_FILTERED. Mode 0 passes
  // over 1 and 11 and reaches the tide station 5.
  EXPECT_EQ(ByName(t.get(), "Port Alma", 1, 4, &status), Codes_t{});
  EXPECT_EQ(status, BP_REM_FILTERED);
  EXPECT_EQ(ByName(t.get(), "Port Alma", 0, 4, &status), Codes_t{5});
  EXPECT_EQ(status, BP_OK);
}

TEST_F(BpQueries, NamesInsideAWalk) {
  auto t = Sample();
  WALKINFOTABLE walk{};
  ASSERT_EQ(bp_SetSiteFilters(t.get(), GENERIC_SITE, ALL_SITES, &walk), BP_OK);
  // Positions in the name index count from 0: Beacon Hill is 0, the Carrows 1 and 2, Isle Park 8
  // and the Port Almas 9 to 11. The walk's fields hold these positions, not site codes.
  EXPECT_EQ(walk.FirstIdx, 0);
  EXPECT_EQ(walk.LastIdx, 11);
  SLONG list[20];
  // Forwards from the start: the Carrows; the walk goes on after them.
  EXPECT_EQ(bp_GetSiteCodesByName(t.get(), "CARROW", 0, &walk, BP_WALK_FIRST, list, 10), BP_OK);
  EXPECT_EQ(Codes(list), (Codes_t{3, 12}));
  // Next is one past the last name returned and previous one before the first, so the walk can
  // turn either way from here.
  EXPECT_EQ(walk.NextIdx, 3);
  EXPECT_EQ(walk.PrevIdx, 0);
  // Backwards from the end: the Port Almas, in alphabetical order.
  EXPECT_EQ(bp_GetSiteCodesByName(t.get(), "port alma", 0, &walk, BP_WALK_LAST, list, 10), BP_OK);
  EXPECT_EQ(Codes(list), (Codes_t{1, 11, 5}));
  EXPECT_EQ(walk.PrevIdx, 8);
  // Two at a time backwards: the last two, then on from there.
  EXPECT_EQ(bp_GetSiteCodesByName(t.get(), "port alma", 0, &walk, BP_WALK_LAST, list, 2), BP_OK);
  EXPECT_EQ(Codes(list), (Codes_t{11, 5}));
  // Positions 10 and 11 were returned, so the walk stands before them at 9, where the remaining
  // Port Alma is.
  EXPECT_EQ(walk.PrevIdx, 9);
  EXPECT_EQ(bp_GetSiteCodesByName(t.get(), "port alma", 0, &walk, BP_WALK_PREVIOUS, list, 2), BP_OK);
  // Asking for two gives one: Isle Park at position 8 no longer matches.
  EXPECT_EQ(Codes(list), (Codes_t{1}));
  // Nothing found: an empty list.
  EXPECT_EQ(bp_GetSiteCodesByName(t.get(), "Zed", 0, &walk, BP_WALK_FIRST, list, 10), BP_OK);
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(bp_GetSiteCodesByName(t.get(), std::string(51, 'a').c_str(), 0, &walk, BP_WALK_FIRST, list, 10),
            BP_REM_NO_NAME);
}

TEST_F(BpQueries, PagesOfTheAlphabeticalWalk) {
  auto t = Sample();
  ASSERT_EQ(bp_SetSiteFilters(t.get(), GENERIC_SITE, ALL_SITES, nullptr), BP_OK);
  // The steps share the table's walk and must run in this order. Twelve names in pages of five
  // give 5, 5 and 2: a page stops at the end of the index, and only the next call wraps.
  // Backwards, pages of seven give 7 and then the remaining 5, each still in alphabetical order.
  // An unknown direction gives BP_OK and no names.
  struct Step {
    SINT direction;
    ERRORCODE status;
    Codes_t codes;
  } steps[] = {
      {BP_WALK_FIRST, BP_OK, {2, 3, 12, 4, 6}},
      {BP_WALK_NEXT, BP_OK, {7, 8, 9, 10, 1}},
      {BP_WALK_NEXT, BP_OK, {11, 5}},
      {BP_WALK_NEXT, BP_OK, {2, 3, 12, 4, 6}},             // wrapped to the start
      {BP_WALK_PREVIOUS, BP_OK, {7, 8, 9, 10, 1, 11, 5}},  // backwards from the start wraps to the end
      {BP_WALK_PREVIOUS, BP_OK, {2, 3, 12, 4, 6}},
      {BP_WALK_LAST, BP_OK, {7, 8, 9, 10, 1, 11, 5}},
      {5, BP_OK, {}},
  };
  SINT max = 5;
  for (const Step &s : steps) {
    SCOPED_TRACE(s.direction);
    // Backward pages here hold 7 so that both halves of the index show.
    max = s.direction == BP_WALK_PREVIOUS || s.direction == BP_WALK_LAST ? 7 : 5;
    ERRORCODE status = 0;
    EXPECT_EQ(Page(t.get(), s.direction, max, &status), s.codes);
    EXPECT_EQ(status, s.status);
  }
  // A filter no name passes: empty pages.
  ASSERT_EQ(bp_SetSiteFilters(t.get(), GENERIC_SITE, VOID_SITES, nullptr), BP_OK);
  // The sample's only park, site 10, is a primary site. Setting a filter that matches nothing
  // still succeeds; the page is what reports it.
  ASSERT_EQ(bp_SetSiteFilters(t.get(), PARK, SECONDARY_SITES, nullptr), BP_OK);
  ERRORCODE status = 0;
  EXPECT_EQ(Page(t.get(), BP_WALK_FIRST, 5, &status), Codes_t{});
  EXPECT_EQ(status, BP_REM_NO_NAME);
}

TEST_F(BpQueries, ANewFilterStartsItsWalkAtItsOwnFirstName) {
  // The table's own walk is not cleared by bp_SetSiteFilters: a filter whose
  // only name is the index's first must not keep the last filter's start.
  PortTable table = port_tables::SmallTable({Site("Alpha", 0, 0, chartgen::kQualifierHut), Site("Bravo", 10, 0),
                                             Site("Charlie", 20, 0), Site("Delta", 30, 0)});
  auto t = OpenTable(table);
  ASSERT_EQ(bp_SetSiteFilters(t.get(), PORT, ALL_SITES, nullptr), BP_OK);
  // Alpha, at position 0, is a hut, so the walk over ports starts at Bravo.
  EXPECT_EQ(t->WalkNameInd.FirstIdx, 1);
  ERRORCODE status = 0;
  EXPECT_EQ(Page(t.get(), BP_WALK_FIRST, 4, &status), (Codes_t{2, 3, 4}));
  ASSERT_EQ(bp_SetSiteFilters(t.get(), HUT, ALL_SITES, nullptr), BP_OK);
  // Here 0 is a real position, the only one that passes: first and last coincide and the walk
  // holds one name.
  EXPECT_EQ(t->WalkNameInd.FirstIdx, 0);
  EXPECT_EQ(t->WalkNameInd.LastIdx, 0);
  EXPECT_EQ(Page(t.get(), BP_WALK_FIRST, 4, &status), Codes_t{1});
  EXPECT_EQ(status, BP_OK);
}

TEST_F(BpQueries, SecondaryPorts) {
  PortTable table = chartgen::SamplePortTable();
  // Index 6 is site code 7. Main port 1 now has two secondary sites, 7 and 11, with different
  // qualifiers.
  table.sites[6].mainPort = 1;  // Fell Hut, a hut
  auto t = OpenTable(table);
  t->SiteQual = GENERIC_SITE;
  UINT32 range[2] = {0, 0};
  SLONG list[10];
  EXPECT_EQ(bp_GetSecondaryPortCodesByMainPortCode(t.get(), 1, range, TRUE, list, 5), BP_OK);
  EXPECT_EQ(Codes(list), (Codes_t{7, 11}));
  EXPECT_EQ(bp_GetSecondaryPortCodesByMainPortCode(t.get(), 1, range, TRUE, list, 1), BP_REM_MORE);
  EXPECT_EQ(Codes(list), Codes_t{7});
  // A full list gives BP_REM_MORE even when it holds the last site, so a caller must be ready for
  // one more call that finds nothing and returns BP_REM_NO_SITE.
  EXPECT_EQ(bp_GetSecondaryPortCodesByMainPortCode(t.get(), 1, range, FALSE, list, 1), BP_REM_MORE);
  EXPECT_EQ(Codes(list), Codes_t{11});
  EXPECT_EQ(bp_GetSecondaryPortCodesByMainPortCode(t.get(), 1, range, FALSE, list, 1), BP_REM_NO_SITE);
  EXPECT_EQ(bp_GetSecondaryPortCodesByMainPortCode(t.get(), 3, range, TRUE, list, 5), BP_OK);
  EXPECT_EQ(Codes(list), Codes_t{12});
  EXPECT_EQ(bp_GetSecondaryPortCodesByMainPortCode(t.get(), 2, range, TRUE, list, 5), BP_REM_NO_SITE);
  // The qualifier filter applies to the secondary sites, so the hut drops out and only port 11 is
  // left.
  t->SiteQual = PORT;
  EXPECT_EQ(bp_GetSecondaryPortCodesByMainPortCode(t.get(), 1, range, TRUE, list, 5), BP_OK);
  EXPECT_EQ(Codes(list), Codes_t{11});
}

TEST_F(BpQueries, Areas) {
  // Sites on a line of x, one at each end of the plane.
  std::vector<PortSite> sites;
  // Site code i + 1 lies at x = -50000 + 10000 * i and y = 1000 * i, so code 3 is at -30000, 2000.
  for (int i = 0; i < 10; ++i) sites.push_back(Site("S" + std::to_string(i), -50000 + 10000 * i, 1000 * i));
  sites.push_back(Site("East", 20000000, 500));
  sites.push_back(Site("West", -20000000, 600));
  auto t = OpenTable(port_tables::SmallTable(sites));
  t->SiteQual = GENERIC_SITE;
  // The area is left, bottom, right, top. In the first case x admits codes 3 to 7, but code 7 has
  // y 6000, above the top of 5000. BP_REM_NO_X_RANGE means no site lies between the left and right
  // edges; BP_REM_NONE_IN_AREA means some do but y rules them out. Across the meridian the western
  // site 12 comes before the eastern 11, although the area starts in the east.
  struct Case {
    const char *what;
    SLONG area[4];
    SINT max;
    ERRORCODE status;
    Codes_t codes;
  } cases[] = {
      {"x and y", {-30000, 1000, 10000, 5000}, 10, BP_OK, {3, 4, 5, 6}},
      {"edges included", {-50000, 0, -40000, 1000}, 10, BP_OK, {1, 2}},
      {"zero width between sites", {-45000, -9999999, -45000, 9999999}, 10, BP_REM_NO_X_RANGE, {}},
      {"zero width on a site", {-40000, 0, -40000, 9999}, 10, BP_OK, {2}},
      {"y excludes the x range", {-30000, 8000, 10000, 9000}, 10, BP_REM_NONE_IN_AREA, {}},
      {"a full list", {-50000, 0, 40000, 9000}, 3, BP_REM_MORE, {1, 2, 3}},
      {"across the 180th meridian", {19999000, 0, -19999000, 1000}, 10, BP_OK, {12, 11}},
      {"across it, outside y", {19999000, 700, -19999000, 1000}, 10, BP_REM_NONE_IN_AREA, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    UINT32 range[2] = {0, 0};
    SLONG list[20];
    EXPECT_EQ(bp_GetPortCodesByArea(t.get(), c.area, TRUE, range, list, c.max), c.status);
    EXPECT_EQ(Codes(list), c.codes);
  }
  // A full list goes on where it stopped.
  const SLONG area[4] = {-50000, 0, 40000, 9000};
  UINT32 range[2] = {0, 0};
  SLONG list[20];
  Codes_t all;
  // The first call restarts and the ones in the loop do not. Ten sites in fours give pages of 4, 4
  // and 2, so the loop normally ends long before its limit of ten calls.
  ERRORCODE status = bp_GetPortCodesByArea(t.get(), area, TRUE, range, list, 4);
  for (int calls = 0; calls < 10; ++calls) {
    const Codes_t got = Codes(list);
    all.insert(all.end(), got.begin(), got.end());
    if (status != BP_REM_MORE) break;
    status = bp_GetPortCodesByArea(t.get(), area, FALSE, range, list, 4);
  }
  EXPECT_EQ(all, (Codes_t{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(status, BP_OK);
}

TEST_F(BpQueries, TheNearestSites) {
  // Sites 1 and 2 at the same place, 3 farther, 60 more farther still.
  std::vector<PortSite> sites = {Site("A", 1000, 6500000), Site("B", 1000, 6500000), Site("C", 1500, 6500000)};
  // These get codes 4 to 63 with x rising by 100. Seen from x = 0 the codes are then also the
  // order of distance, which the checks on list[1] and list[50] use.
  for (int i = 0; i < 60; ++i) sites.push_back(Site("F" + std::to_string(i), 10000 + 100 * i, 6500000));
  auto t = OpenTable(port_tables::SmallTable(sites));
  t->SiteQual = GENERIC_SITE;
  for (bool planar : {false, true}) {
    SCOPED_TRACE(planar);
    // Both queries take the same arguments, so one set of checks covers the rhumb-line and the
    // planar distance.
    auto query = planar ? bp_SmartGetClosestPortCodes : bp_GetClosestPortCodes;
    SLONG list[1 + 60];
    EXPECT_EQ(query(t.get(), 1200, 6500000, list, 1), BP_OK);
    EXPECT_EQ(Codes(list), Codes_t{1}) << "of two at the same distance the first in the index";
    // From 1400, site 3 is 100 away and sites 1 and 2 are both 400 away; the second place goes to
    // site 1.
    EXPECT_EQ(query(t.get(), 1400, 6500000, list, 2), BP_OK);
    EXPECT_EQ(Codes(list), (Codes_t{3, 1}));
    // More than the 50 candidates the query keeps: 50, and more follow.
    EXPECT_EQ(query(t.get(), 0, 6500000, list, 60), BP_REM_MORE);
    ASSERT_EQ(list[0], BP_MAX_CANDIDATES);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[50], 50);
    // Thirteen sites remain here too, yet the status is BP_OK: the caller got as many as it asked
    // for. BP_REM_MORE appears when the request exceeds the candidate table.
    EXPECT_EQ(query(t.get(), 0, 6500000, list, 50), BP_OK);
    EXPECT_EQ(list[0], 50);
    t->SiteQual = PARK;
    EXPECT_EQ(query(t.get(), 0, 6500000, list, 5), BP_REM_NO_SITE);
    t->SiteQual = GENERIC_SITE;
  }
  SLONG list[8];
  // A list of no length is an error and not an empty answer.
  EXPECT_EQ(bp_GetClosestPortCodes(t.get(), 0, 6500000, list, 0), BP_ERR_ARGUMENT);
  EXPECT_EQ(bp_GetClosestPortCodes(t.get(), 0, 99999999, list, 3), NV_ERR_ROUTE_POINT) << "a position off the plane";
  // The planar distance goes the short way round the world.
  auto world = OpenTable(port_tables::SmallTable({Site("W", -20000000, 0), Site("M", 0, 0), Site("E", 19000000, 0)}));
  world->SiteQual = GENERIC_SITE;
  // Measured straight across the plane W is 40000000 away and would come last. Round the meridian
  // it is the closest, ahead of E at 1000000 and M at 20000000.
  EXPECT_EQ(bp_SmartGetClosestPortCodes(world.get(), 20000000, 0, list, 3), BP_OK);
  EXPECT_EQ(Codes(list), (Codes_t{1, 3, 2}));
}

TEST_F(BpQueries, SitesByService) {
  auto t = Sample();
  ASSERT_EQ(bp_SetSiteFilters(t.get(), GENERIC_SITE, ALL_SITES, nullptr), BP_OK);
  SLONG list[20];
  // The pages come in alphabetical order, so the pilot book gives Carrow, 3, before Port Alma, 1.
  // A group matches only through items directly under it; those of its subgroups do not count,
  // which leaves group 1 empty.
  struct Case {
    SINT kind, service;
    Codes_t page;
  } cases[] = {
      {BP_KIND_ITEM, 1, {1, 11}},   // Diesel
      {BP_KIND_ITEM, 7, {3, 1}},    // the pilot book
      {BP_KIND_GROUP, 2, {1, 11}},  // an item of the Fuel group
      {BP_KIND_GROUP, 1, {}},       // no item hangs right under Services
      {BP_KIND_ITEM, 4, {11, 5}},   // tides
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.service);
    const ERRORCODE status = bp_GetAllPortCodesByService(t.get(), BP_WALK_FIRST, c.kind, c.service, list, 10);
    EXPECT_EQ(Codes(list), c.page);
    // The same lack of sites has two statuses: the page answers BP_REM_NO_NAME, the check
    // BP_REM_NO_SITE.
    EXPECT_EQ(status, c.page.empty() ? BP_REM_NO_NAME : BP_OK);
    EXPECT_EQ(bp_CheckSitesForService(t.get(), c.kind, c.service), c.page.empty() ? BP_REM_NO_SITE : BP_OK);
  }
  // Nearest first, the site type filter not applied (11 is a secondary port).
  ASSERT_EQ(bp_SetSiteFilters(t.get(), PORT, PRIMARY_SITES, nullptr), BP_OK);
  EXPECT_EQ(bp_SmartGetPortCodesByService(t.get(), -120000, 6520000, BP_KIND_ITEM, 1, list, 5), BP_OK);
  EXPECT_EQ(Codes(list), (Codes_t{1, 11}));
  // From the other side of the two ports the order turns round, which shows that the distance
  // decides and not the name or the code.
  EXPECT_EQ(bp_GetPortCodesByService(t.get(), -80000, 6550000, BP_KIND_ITEM, 1, list, 5), BP_OK);
  EXPECT_EQ(Codes(list), (Codes_t{11, 1}));
  // The qualifier filter is still PORT, so the current station that offers item 5 does not pass
  // it.
  EXPECT_EQ(bp_GetPortCodesByService(t.get(), 0, 6550000, BP_KIND_ITEM, 5, list, 5), BP_REM_NO_SITE)
      << "currents: a current station only";
  // One site's services.
  chartgen::PortTableLayout layout;
  auto u = Sample(&layout);
  BOOL found = FALSE;
  // These functions take the address of a site's record, made of the start of the site table and
  // the record's offset, not a site code.
  const UINT32 port = u->SiteDataTab.BeginOfTabAddr + layout.siteRecords[0];
  EXPECT_EQ(bp_PortSupportItem(u.get(), port, 2, &found), BP_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(bp_PortSupportItem(u.get(), port, 4, &found), BP_OK);
  EXPECT_FALSE(found);
  EXPECT_EQ(bp_PortSupportGroup(u.get(), port, 3, &found), BP_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(bp_PortSupportGroup(u.get(), port, 1, &found), BP_OK);
  EXPECT_FALSE(found);
  // One byte further is still inside the table but not the start of a record, and is refused.
  EXPECT_EQ(bp_PortSupportItem(u.get(), port + 1, 2, &found), BP_ERR_OUTSIDE_TABLE);
}

TEST_F(BpQueries, SitesWhoseRecordsPointOutsideTheirTablesAreLeftOut) {
  const PortTable table = chartgen::SamplePortTable();
  // Each case breaks one link of the same site, index 1, which is code 2, Beacon Hill.
  struct Case {
    const char *what;
    int site;   // the site (0-based) whose record is broken
    int field;  // 0 geographic record's site, 1 name record's site, 2 port data offset, 3 name offset
  } cases[] = {{"a geographic record", 1, 0}, {"a name record", 1, 1}, {"port data", 1, 2}, {"a name", 1, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto t = Edited(table, [&](std::vector<uint8_t> &b, const chartgen::PortTableLayout &l) {
      // The layout numbers the tables: 10 holds the sites, 9 the names and 8 the geographic
      // records.
      const uint32_t sites = l.tables.at(10), names = l.tables.at(9), geo = l.tables.at(8);
      size_t namePos = 0, geoPos = 0;
      // Name and geographic records are sorted, each in its own order, so the site's record has to
      // be looked up in both before it can be changed.
      for (size_t i = 0; i < l.nameOrder.size(); ++i) {
        if (l.nameOrder[i] == c.site) namePos = i;
        if (l.geoOrder[i] == c.site) geoPos = i;
      }
      switch (c.field) {
        case 0:
          Put32(b, geo + l.geoRecords[geoPos] + 8, 0x00FFFFF0);
          break;
        case 1:
          // Small enough to lie within the site table, so this tests the check for a record's
          // start and not just the check of the table's end.
          Put32(b, names + l.nameRecords[namePos] + 8, 13);  // inside a record
          break;
        case 2:
          Put32(b, sites + l.siteRecords[c.site], 0x7FFFFFFF);
          break;
        default:
          Put32(b, names + l.nameRecords[namePos], 0xFFFFFF00);
          break;
      }
    });
    ASSERT_EQ(bp_SetSiteFilters(t.get(), GENERIC_SITE, ALL_SITES, nullptr), BP_OK);
    SLONG list[20];
    // The nearest sites to Beacon Hill: the others, in order.
    const ERRORCODE status = bp_SmartGetClosestPortCodes(t.get(), -92000, 6523000, list, 12);
    EXPECT_EQ(status, BP_OK);
    const Codes_t nearest = Codes(list);
    const bool bGone = std::find(nearest.begin(), nearest.end(), 2) == nearest.end();
    // The search by distance goes from the geographic record through the site record to the port
    // data. Breaking either of those links loses the site; the name record and the name play no
    // part.
    EXPECT_EQ(bGone, c.field == 0 || c.field == 2);
    EXPECT_EQ(nearest.size(), bGone ? 11u : 12u);
    ERRORCODE page = 0;
    const Codes_t names = Page(t.get(), BP_WALK_FIRST, 20, &page);
    EXPECT_EQ(page, BP_OK);
    // The alphabetical walk goes from the name record to the site and its port data, so those two
    // faults leave 11 names. With a bad name offset the site is still listed, as the page returns
    // codes and not names.
    EXPECT_EQ(names.size(), c.field == 0 ? 12u : c.field == 3 ? 12u : 11u);
    char name[40];
    // Reading a name by code starts at the site, so neither the geographic record nor the name
    // record's link back to the site matters. It needs the port data and the name offset, and
    // fails when either is bad.
    EXPECT_EQ(bp_GetPortName(t.get(), 2, name, sizeof name), c.field == 0   ? BP_OK
                                                             : c.field == 1 ? BP_OK
                                                                            : BP_ERR_OUTSIDE_TABLE);
  }
  // A service list that runs past the table, and a qualifier code nobody
  // knows, which ends a query.
  auto overrun = Edited(table, [&](std::vector<uint8_t> &b, const chartgen::PortTableLayout &l) {
    // Bytes 6 and 7 of the port data of site 1 become 65535, which makes its service list run past
    // the table.
    const size_t at = l.tables.at(10) + l.portData[0] + 6;
    b[at] = 0xFF;
    b[at + 1] = 0xFF;
  });
  overrun->SiteQual = GENERIC_SITE;
  UINT32 offset = 0;
  EXPECT_EQ(bp_CheckPortDataService(overrun.get(), 1, 2, &offset), BP_ERR_OVERRUN);
  PORTSERV nodes[10];
  EXPECT_EQ(bp_GetPortBPServices(overrun.get(), 1, nodes, 10), BP_ERR_OVERRUN);
  // The same fault does not end a question about all sites: the search passes over site 1 and
  // finds the item at site 3.
  EXPECT_EQ(bp_CheckSitesForService(overrun.get(), BP_KIND_ITEM, 6), BP_OK) << "site 3 still offers it";
  SLONG list[20];
  auto invalid = Edited(table, [&](std::vector<uint8_t> &b, const chartgen::PortTableLayout &l) {
    const size_t at = l.tables.at(10) + l.portData[3];
    // The code sits five bits up in the byte, so 3 is stored as 0x60.
    b[at] = static_cast<uint8_t>(3 << 5);  // qualifier code 3
    b[at + 1] = 0;
  });
  // The walk's ends are found without reaching it; a page reaches it.
  ASSERT_EQ(bp_SetSiteFilters(invalid.get(), GENERIC_SITE, ALL_SITES, nullptr), BP_OK);
  EXPECT_EQ(bp_GetSiteCodesByNameIdx(invalid.get(), BP_WALK_FIRST, list, 20), BP_ERR_QUALIFIER);
  // A search by distance meets the bad site as well, and returns the error instead of leaving that
  // site out.
  EXPECT_EQ(bp_GetClosestPortCodes(invalid.get(), 0, 6500000, list, 5), BP_ERR_QUALIFIER);
  // Starts as a valid qualifier to show that the failed call resets it to VOID_QUALIFIER.
  SITE_QUALIFIER q = PORT;
  EXPECT_EQ(bp_GetSiteQualifier(invalid.get(), 4, &q), BP_ERR_QUALIFIER);
  EXPECT_EQ(q, VOID_QUALIFIER);
}

}  // namespace
