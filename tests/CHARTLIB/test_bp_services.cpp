// Site records (name, position, icon position, services, range), the service
// catalogue with its texts and icons, its lists, and a site's service tree
// in a node array: shared groups, a 100-node array, chains that do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port_tables.h"

namespace {

using chartgen::CatalogueEntry;
using chartgen::PortService;
using chartgen::PortSite;
using chartgen::PortTable;
using port_tables::Pairs;
using port_tables::Site;
using port_tables::TreeText;
using PairList = std::vector<std::pair<SLONG, SLONG>>;

// Exercises the read side of an opened port table through a C-style API, where each call returns a
// status and fills buffers the caller provides. The table's SiteQual filter is set before site
// queries and decides between BP_OK and BP_REM_FILTERED. Catalogue texts and icons also depend on
// the language and graphic mode chosen earlier on the same table. Lists come back as a count
// followed by kind and number pairs, kind 0 for groups and 1 for items. The service trees are
// built inside a caller's node array, and later calls walk that array without the table.
class BpServices : public port_tables::PortFiles {};

TEST_F(BpServices, SiteRecords) {
  auto t = OpenTable(chartgen::SamplePortTable());
  t->SiteQual = GENERIC_SITE;
  char name[40];
  EXPECT_EQ(bp_GetPortName(t.get(), 11, name, sizeof name), BP_OK);
  EXPECT_STREQ(name, "port alma marina");
  // The filler shows a write past the given size: with size 5 the buffer must hold "port" and its
  // zero, and byte 5 must still be '#'.
  std::fill(std::begin(name), std::end(name), '#');
  EXPECT_EQ(bp_GetPortName(t.get(), 11, name, 5), BP_OK);
  EXPECT_EQ(std::string(name, 6), std::string("port\0#", 6)) << "cut and ended in the buffer's last byte";
  // Size 1 leaves room for the terminator alone, so the result is an empty string and still BP_OK.
  EXPECT_EQ(bp_GetPortName(t.get(), 11, name, 1), BP_OK);
  EXPECT_EQ(name[0], 0);
  // Site numbers run from 1 to 12 in the sample, so 0 and 13 are the nearest numbers outside on
  // either side.
  EXPECT_EQ(bp_GetPortName(t.get(), 0, name, 10), BP_ERR_OUTSIDE_TABLE);
  EXPECT_EQ(bp_GetPortName(t.get(), 13, name, 10), BP_ERR_OUTSIDE_TABLE);
  POINT at{}, icon{};
  EXPECT_EQ(bp_GetPortCoord(t.get(), 2, &at), BP_OK);
  EXPECT_EQ(at.x, -92000);
  EXPECT_EQ(at.y, 6523000);
  // The icon position comes back as a full coordinate, not as a distance from the site: here 30
  // less in x and 20 more in y.
  EXPECT_EQ(bp_GetPortIconCoord(t.get(), 2, &icon), BP_OK);
  EXPECT_EQ(icon.x, -92000 - 30);
  EXPECT_EQ(icon.y, 6523000 + 20);
  SINT count = 0;
  EXPECT_EQ(bp_GetPortNumItems(t.get(), 1, &count), BP_OK);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(bp_GetPortNumItems(t.get(), 2, &count), BP_OK);
  EXPECT_EQ(count, 0);
  // A site the filter turns away still answers.
  t->SiteQual = TOWN;
  // BP_REM_FILTERED is a remark and not a failure: the outputs are written all the same. The name
  // and position held other sites' values before, so the new values prove the write.
  EXPECT_EQ(bp_GetPortName(t.get(), 1, name, sizeof name), BP_REM_FILTERED);
  EXPECT_STREQ(name, "Port Alma");
  EXPECT_EQ(bp_GetPortCoord(t.get(), 1, &at), BP_REM_FILTERED);
  EXPECT_EQ(at.x, -120000);
  // Ranges 2^(r - 4): the sample's r is the site number minus 1 modulo 9.
  struct Case {
    SITE_QUALIFIER filter;
    BOOL all;
    DOUBLE range;
  } ranges[] = {{GENERIC_SITE, 0, 16.0}, {TOWN, 0, 0.25}, {TOWN, 1, 16.0}, {PORT, 0, 0.125}, {PARK, 0, 0.0}};
  for (const Case &c : ranges) {
    t->SiteQual = c.filter;
    // Starting at -1 proves that the call writes 0.0 itself when nothing matches, rather than
    // leaving the variable alone.
    DOUBLE range = -1;
    EXPECT_EQ(bp_GetMaxSiteRange(t.get(), &range, c.all), BP_OK);
    EXPECT_EQ(range, c.range) << c.filter << " " << c.all;
  }
  t->SiteQual = PORT;
  DOUBLE range = -1;
  // The icon variant takes no "all" flag, so it follows the filter: PORT gives 0.125, as in the
  // site case above.
  EXPECT_EQ(bp_GetMaxIconsRange(t.get(), &range), BP_OK);
  EXPECT_EQ(range, 0.125);
  t->SiteQual = HUT;
  EXPECT_EQ(bp_GetMaxSiteRange(t.get(), &range, 0), BP_OK);
  EXPECT_EQ(range, 4.0);
  // A table whose only site has no range gives 0.0 even with the filter ignored. The variable
  // still holds 4.0 from HUT, so the zero must be written.
  PortTable noRange = port_tables::SmallTable({Site("A", 0, 0)});
  auto none = OpenTable(noRange);
  EXPECT_EQ(bp_GetMaxSiteRange(none.get(), &range, 1), BP_OK);
  EXPECT_EQ(range, 0.0);
}

TEST_F(BpServices, CatalogueEntriesTextsAndIcons) {
  auto t = OpenTable(chartgen::SamplePortTable());
  // Numbers start at 1 within each kind, with 8 items and 3 groups in the sample. A number out of
  // range and an unknown kind are told apart by different remarks.
  struct Case {
    SINT kind, number;
    ERRORCODE status;
    SINT icon;
  } codes[] = {{BP_KIND_ITEM, 0, BP_REM_NUMBER_RANGE, 0},
               {BP_KIND_ITEM, 1, BP_OK, 4},
               {BP_KIND_ITEM, 8, BP_OK, 8},
               {BP_KIND_ITEM, 9, BP_REM_NUMBER_RANGE, 0},
               {BP_KIND_GROUP, 0, BP_REM_NUMBER_RANGE, 0},
               {BP_KIND_GROUP, 3, BP_OK, 3},
               {BP_KIND_GROUP, 4, BP_REM_NUMBER_RANGE, 0},
               {5, 1, BP_REM_UNSUPPORTED, 0}};
  for (const Case &c : codes) {
    SINT icon = 0, token = 0;
    EXPECT_EQ(bp_GetIconCode(t.get(), c.kind, c.number, &icon), c.status) << c.kind << " " << c.number;
    // The text code must accept and refuse the same kind and number pairs as the icon code.
    EXPECT_EQ(bp_GetTokenCode(t.get(), c.kind, c.number, &token), c.status);
    if (c.status == BP_OK) {
      EXPECT_EQ(icon, c.icon);
    }
  }
  char text[BP_TEXT_BYTES];
  // The text is English without a call to bp_SetLanguage, so OpenTable has already left a language
  // chosen. It has not done so for the graphic mode, as the icon check further down shows.
  EXPECT_EQ(bp_GetToken(t.get(), BP_KIND_ITEM, 3, text, sizeof text), BP_OK);
  EXPECT_STREQ(text, "Engine repairs");
  // The size counts the terminator: 7 bytes hold the six letters of "Engine" and the zero.
  EXPECT_EQ(bp_GetToken(t.get(), BP_KIND_ITEM, 3, text, 7), BP_OK);
  EXPECT_STREQ(text, "Engine");
  ASSERT_EQ(bp_SetLanguage(t.get(), 4), BP_OK);
  EXPECT_EQ(bp_GetToken(t.get(), BP_KIND_ITEM, 8, text, sizeof text), BP_OK);
  EXPECT_STREQ(text, "Hafendaten");
  // This call takes the text's own id, not a catalogue number. Id 18 is the last one; 19 is an
  // error, while a catalogue number past its end, such as item 9 below, is only a remark.
  EXPECT_EQ(bp_GetTokenStringById(t.get(), 18, text, sizeof text), BP_OK);
  EXPECT_STREQ(text, "Liegepl\xE4tze");
  EXPECT_EQ(bp_GetTokenStringById(t.get(), 19, text, sizeof text), BP_ERR_OUTSIDE_TABLE);
  EXPECT_EQ(bp_GetToken(t.get(), BP_KIND_ITEM, 9, text, sizeof text), BP_REM_NUMBER_RANGE);

  BP_ICON icon{};
  EXPECT_EQ(bp_GetIcon(t.get(), BP_KIND_ITEM, 1, &icon), BP_ERR_NO_TABLE) << "no graphic mode chosen";
  // Mode 1 doubles the bitmap from 16 to 32 bytes. Item 1 has icon code 4, which leads to icon id
  // 103, and the sample fills that bitmap with 3 * 17 + mode, so the bytes prove both the icon and
  // the mode.
  for (SINT mode : {0, 1}) {
    ASSERT_EQ(bp_SetGrphMode(t.get(), mode), BP_OK);
    EXPECT_EQ(bp_GetIcon(t.get(), BP_KIND_ITEM, 1, &icon), BP_OK);
    EXPECT_EQ(icon.ulIconId, 103u);
    ASSERT_EQ(icon.ulDataLength, static_cast<UINT32>(16 << mode));
    EXPECT_EQ(icon.ucData[0], 3 * 17 + mode);
    EXPECT_EQ(icon.ucData[icon.ulDataLength - 1], 3 * 17 + mode);
    // Standard icons are asked for by icon id, without going through the catalogue; an id that
    // does not exist is a remark.
    EXPECT_EQ(bp_GetStandardIcon(t.get(), 106, &icon), BP_OK);
    EXPECT_EQ(icon.ucData[0], 6 * 17 + mode);
    EXPECT_EQ(bp_GetStandardIcon(t.get(), 99, &icon), BP_REM_NO_ICON);
  }
  // Without a language there is no text.
  BPTABLE bare = *t;
  // Only the text table is cleared in the copy. The chart and the catalogue stay usable, so
  // BP_ERR_NO_TABLE can come from nothing but the missing language.
  bare.TokenTab = {};
  EXPECT_EQ(bp_GetToken(&bare, BP_KIND_ITEM, 1, text, sizeof text), BP_ERR_NO_TABLE);
  EXPECT_EQ(bp_GetTokenStringById(&bare, 1, text, sizeof text), BP_ERR_NO_TABLE);
}

TEST_F(BpServices, CatalogueLists) {
  auto t = OpenTable(chartgen::SamplePortTable());
  // One slot for the count and two for each of up to 20 pairs; the max argument counts pairs, not
  // slots.
  SLONG list[1 + 2 * 20];
  // BP_REM_LIST_FULL means that the limit was reached, not that something was left out: Fuel has
  // just two items, yet max 2 gives the remark with both listed. Group 0 stands for the top level.
  struct Case {
    const char *what;
    ERRORCODE (*fn)(const BPTABLE *, SINT, SLONG *, SINT);
    SINT group, max;
    ERRORCODE status;
    PairList pairs;
  } cases[] = {
      {"items of Fuel", bp_GetItemsDown, 2, 10, BP_OK, {{1, 1}, {1, 2}}},
      {"items of Fuel, one", bp_GetItemsDown, 2, 1, BP_REM_LIST_FULL, {{1, 1}}},
      {"items of Fuel, two", bp_GetItemsDown, 2, 2, BP_REM_LIST_FULL, {{1, 1}, {1, 2}}},
      {"groups of Services", bp_GetGroupsDown, 1, 10, BP_OK, {{0, 2}}},
      {"groups of Fuel", bp_GetGroupsDown, 2, 10, BP_OK, {}},
      {"top items", bp_GetItemsDown, 0, 10, BP_OK, {{1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The count must be zeroed before each call, because these functions add after the pairs
    // already counted.
    list[0] = 0;
    EXPECT_EQ(c.fn(t.get(), c.group, list, c.max), c.status);
    EXPECT_EQ(Pairs(list), c.pairs);
  }
  // The lists append to what the list holds.
  list[0] = 0;
  EXPECT_EQ(bp_GetPrincipalGroups(t.get(), list, 10), BP_OK);
  EXPECT_EQ(bp_GetPrincipalItems(t.get(), list, 10), BP_OK);
  EXPECT_EQ(Pairs(list), (PairList{{0, 1}, {0, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}}));
  // Unlike the two calls before it, this one starts the list anew: the seven pairs are not doubled
  // to fourteen.
  EXPECT_EQ(bp_GetAllPrincipalServices(t.get(), list, 10), BP_OK);
  EXPECT_EQ(Pairs(list), (PairList{{0, 1}, {0, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}}));
  // The limit covers groups and items together, so max 3 takes both groups and then one item.
  EXPECT_EQ(bp_GetAllPrincipalServices(t.get(), list, 3), BP_REM_LIST_FULL);
  EXPECT_EQ(Pairs(list), (PairList{{0, 1}, {0, 3}, {1, 4}}));
  EXPECT_EQ(bp_GetAllSubServices(t.get(), 0, 1, list, 10), BP_OK);
  EXPECT_EQ(Pairs(list), (PairList{{0, 2}}));
  EXPECT_EQ(bp_GetAllSubServices(t.get(), 0, 3, list, 10), BP_OK);
  EXPECT_EQ(Pairs(list), (PairList{{1, 3}}));
  // An unknown group has no sub-services, whereas asking below an item is refused as unsupported.
  EXPECT_EQ(bp_GetAllSubServices(t.get(), 0, 9, list, 10), BP_REM_NO_SUB_SERVICES);
  EXPECT_EQ(bp_GetAllSubServices(t.get(), 1, 1, list, 10), BP_REM_UNSUPPORTED);
  PortTable empty = chartgen::SamplePortTable();
  // With items and groups both gone, the top level is empty, and this is reported by a remark of
  // its own instead of BP_OK with an empty list.
  empty.items.clear();
  empty.groups.clear();
  auto e = OpenTable(empty);
  EXPECT_EQ(bp_GetAllPrincipalServices(e.get(), list, 10), BP_REM_NO_PRINCIPAL);
}

TEST_F(BpServices, ASitesServiceTree) {
  auto t = OpenTable(chartgen::SamplePortTable());
  t->SiteQual = GENERIC_SITE;
  // The tree's links point into this array, so it must outlive every use of the tree and must not
  // be moved.
  PORTSERV nodes[100];
  // Diesel and Petrol share Fuel (in Services); later entries come first.
  ASSERT_EQ(bp_GetPortBPServices(t.get(), 1, nodes, 100), BP_OK);
  EXPECT_EQ(nodes[0].ServCode, 0);
  // The text nests each node as kind, number and children. Item 2 is put in front of item 1 under
  // the one Fuel node, so six items and three groups take nine nodes besides the root.
  EXPECT_EQ(TreeText(nodes[0].Children), "(1 8)(1 7)(1 6)(0 3 (1 3))(0 1 (0 2 (1 2)(1 1)))");
  SLONG list[1 + 2 * 100];
  // Only the root's direct children are listed, in tree order, and the nodes are the sole input.
  EXPECT_EQ(bp_GetPortPrincipalServices(nodes, list, 100), BP_OK);
  EXPECT_EQ(Pairs(list), (PairList{{1, 8}, {1, 7}, {1, 6}, {0, 3}, {0, 1}}));
  EXPECT_EQ(bp_GetPortPrincipalServices(nodes, list, 3), BP_REM_LIST_FULL);
  EXPECT_EQ(Pairs(list), (PairList{{1, 8}, {1, 7}, {1, 6}}));
  // An item has nothing below it and group 9 is not in the tree; both give the same remark. Max 0
  // is allowed and reports a full list.
  struct Case {
    SINT kind, number, max;
    ERRORCODE status;
    PairList pairs;
  } subs[] = {{BP_KIND_GROUP, 1, 10, BP_OK, {{0, 2}}},           {BP_KIND_GROUP, 2, 10, BP_OK, {{1, 2}, {1, 1}}},
              {BP_KIND_GROUP, 2, 1, BP_REM_LIST_FULL, {{1, 2}}}, {BP_KIND_GROUP, 2, 0, BP_REM_LIST_FULL, {}},
              {BP_KIND_ITEM, 8, 10, BP_REM_NO_PRINCIPAL, {}},    {BP_KIND_GROUP, 9, 10, BP_REM_NO_PRINCIPAL, {}}};
  for (const Case &c : subs) {
    EXPECT_EQ(bp_GetPortSubServices(nodes, c.kind, c.number, list, c.max), c.status) << c.kind << c.number;
    // With max 0 the count must drop to zero, since the case before left one pair in the list.
    EXPECT_EQ(Pairs(list), c.pairs);
  }
  // The search goes down the levels, as item 1 lies under Services and Fuel, and returns the node
  // itself. The first item read took the first node after the root.
  EXPECT_EQ(bp_VisitTree(nodes[0].Children, BP_KIND_ITEM, 1), &nodes[1]);
  EXPECT_EQ(bp_VisitTree(nodes[0].Children, BP_KIND_GROUP, 3)->Children->ServCode, 3);

  // A site without services: an empty tree.
  EXPECT_EQ(bp_GetPortBPServices(t.get(), 2, nodes, 100), BP_REM_NO_SERVICES);
  // The array still held site 1's tree, so the root's link must be cleared even when there is
  // nothing to build.
  EXPECT_EQ(nodes[0].Children, nullptr);
  EXPECT_EQ(bp_GetPortPrincipalServices(nodes, list, 10), BP_REM_NO_PRINCIPAL);
  EXPECT_EQ(bp_GetPortSubServices(nodes, BP_KIND_GROUP, 1, list, 10), BP_REM_NO_PRINCIPAL);
  // The filter decides after the tree is built.
  t->SiteQual = TOWN;
  EXPECT_EQ(bp_GetPortBPServices(t.get(), 1, nodes, 100), BP_REM_FILTERED);
  // The previous call emptied the root, so this tree was built afresh although the status is
  // BP_REM_FILTERED.
  EXPECT_EQ(TreeText(nodes[0].Children), "(1 8)(1 7)(1 6)(0 3 (1 3))(0 1 (0 2 (1 2)(1 1)))");
}

TEST_F(BpServices, TreesAgainstTheSizeOfTheArray) {
  // 20 top groups, 20 groups below them, 60 items in the lower groups: a
  // site of the first n items needs n + 2 * min(n, 20) nodes and the root.
  PortTable table = port_tables::SmallTable({});
  // The catalogue is cleared first so that the groups and items pushed below are numbered from 1.
  table.groups.clear();
  table.items.clear();
  // The last field is the parent group, 0 for a top group. Groups 1 to 20 are on top, and 21 to 40
  // each hang below one of them.
  for (uint16_t g = 1; g <= 20; ++g) table.groups.push_back({1, 1, 0});
  for (uint16_t g = 1; g <= 20; ++g) table.groups.push_back({1, 1, g});
  // Items spread over the lower groups in turn: items 1, 21 and 41 all land in group 21, so an
  // item after the twentieth costs only its own node.
  for (uint16_t i = 0; i < 60; ++i) table.items.push_back({1, 1, static_cast<uint16_t>(21 + i % 20)});
  // With the root, these sites need 59 + 40 + 1 = 100, 60 + 40 + 1 = 101 and 3 + 6 + 1 = 10 nodes.
  for (int n : {59, 60, 3}) {
    std::vector<PortService> services;
    for (int i = 1; i <= n; ++i) services.push_back({static_cast<uint16_t>(i), -1, {}});
    table.sites.push_back(Site("S" + std::to_string(n), 0, 0, chartgen::kQualifierPort, services));
  }
  auto t = OpenTable(table);
  PORTSERV nodes[100];
  // Walks without recursion: it follows the brothers and stacks each node's children. A null child
  // needs no test, as the inner loop then ends at once.
  auto count = [](const PORTSERV *p) {
    int n = 0;
    std::vector<const PORTSERV *> stack = {p};
    while (!stack.empty()) {
      const PORTSERV *q = stack.back();
      stack.pop_back();
      for (; q != nullptr; q = q->Brothers) {
        ++n;
        stack.push_back(q->Children);
      }
    }
    return n;
  };
  // 59 items: 99 nodes and the root, exactly the array.
  EXPECT_EQ(bp_GetPortBPServices(t.get(), 1, nodes, 100), BP_OK);
  EXPECT_EQ(count(nodes[0].Children), 99);
  EXPECT_NE(bp_VisitTree(nodes[0].Children, BP_KIND_ITEM, 59), nullptr);
  // 60 items: the last finds the array full; it is missing and said so.
  EXPECT_EQ(bp_GetPortBPServices(t.get(), 2, nodes, 100), BP_REM_LIST_FULL);
  EXPECT_EQ(count(nodes[0].Children), 99);
  EXPECT_EQ(bp_VisitTree(nodes[0].Children, BP_KIND_ITEM, 60), nullptr);
  // Three items in an 8-node array: the third's chain of three does not fit
  // in the one node left; the first two stay.
  EXPECT_EQ(bp_GetPortBPServices(t.get(), 3, nodes, 8), BP_REM_LIST_FULL);
  // The root and two chains of three use 7 of the 8 nodes. A chain goes in whole or not at all, so
  // no trace of groups 3 and 23 may remain.
  EXPECT_EQ(TreeText(nodes[0].Children), "(0 2 (0 22 (1 2)))(0 1 (0 21 (1 1)))");
  // The root alone.
  EXPECT_EQ(bp_GetPortBPServices(t.get(), 3, nodes, 1), BP_REM_LIST_FULL);
  // Size 1 still gives a valid empty root, while size 0 has no room even for that and is an
  // argument error.
  EXPECT_EQ(nodes[0].Children, nullptr);
  EXPECT_EQ(bp_GetPortBPServices(t.get(), 3, nodes, 0), BP_ERR_ARGUMENT);
}

TEST_F(BpServices, ABrokenCatalogueDoesNotBreakTheTree) {
  // A group chain that loops and an item outside the item table.
  PortTable table = port_tables::SmallTable({});
  // Group 1 names group 2 as its parent and group 2 names group 1, so following parents never
  // reaches 0.
  table.groups = {{1, 1, 2}, {1, 1, 1}};
  table.items = {{1, 1, 1}, {1, 1, 0}};
  // The bad item 9 stands between two good ones, to show that it is skipped and does not end the
  // reading.
  table.sites.push_back(Site("A", 0, 0, chartgen::kQualifierPort, {{1, -1, {}}, {9, -1, {}}, {2, -1, {}}}));
  auto t = OpenTable(table);
  PORTSERV nodes[20];
  const ERRORCODE status = bp_GetPortBPServices(t.get(), 1, nodes, 20);
  // Neither the loop nor the unknown item shows in the status; a caller sees BP_OK.
  EXPECT_EQ(status, BP_OK);
  EXPECT_NE(bp_VisitTree(nodes[0].Children, BP_KIND_ITEM, 2), nullptr);
  // Item 1 must still be reachable from the root although its group chain has no top.
  EXPECT_NE(bp_VisitTree(nodes[0].Children, BP_KIND_ITEM, 1), nullptr);
  EXPECT_EQ(bp_VisitTree(nodes[0].Children, BP_KIND_ITEM, 9), nullptr);
}

TEST_F(BpServices, CatalogueRecordsPointingOutsideTheirTables) {
  // Item 1's icon code past the icon table, item 2's text past the text
  // table, and text 5's offset past the end of its table.
  PortTable table = chartgen::SamplePortTable();
  table.items[0].icon = 9;
  table.items[1].token = 40;
  chartgen::PortTableLayout layout;
  std::vector<uint8_t> bytes = chartgen::BuildGuideFile(table, &layout);
  // Text ids count from 1 and each offset takes two bytes, so text 5 is entry 4: 12 + 2 * 4 = 20
  // bytes into the first language's table.
  const size_t text5 = layout.languageTables[0] + 12 + 2 * 4;
  bytes[text5] = 0xFF;
  bytes[text5 + 1] = 0xFF;
  auto t = port_tables::Load(Open(bytes), port_tables::Format::kGuide);
  // This table comes from Load with altered bytes, so the language and graphic mode are chosen
  // here by hand.
  ASSERT_EQ(bp_SetLanguage(t.get(), 1), BP_OK);
  ASSERT_EQ(bp_SetGrphMode(t.get(), 0), BP_OK);
  BP_ICON icon{};
  EXPECT_EQ(bp_GetIcon(t.get(), BP_KIND_ITEM, 1, &icon), BP_ERR_OUTSIDE_TABLE);
  // A bad record fails alone: item 3's icon and, below, text 6 right after the damaged offset
  // still read correctly.
  EXPECT_EQ(bp_GetIcon(t.get(), BP_KIND_ITEM, 3, &icon), BP_OK);
  char text[BP_TEXT_BYTES];
  EXPECT_EQ(bp_GetToken(t.get(), BP_KIND_ITEM, 2, text, sizeof text), BP_ERR_OUTSIDE_TABLE);
  // The buffer was never initialised, so the failing call itself must have ended it as an empty
  // string.
  EXPECT_STREQ(text, "");
  EXPECT_EQ(bp_GetTokenStringById(t.get(), 5, text, sizeof text), BP_ERR_OUTSIDE_TABLE);
  EXPECT_EQ(bp_GetTokenStringById(t.get(), 6, text, sizeof text), BP_OK);
  EXPECT_STREQ(text, "Engine repairs");
  // A language name longer than the list takes is cut.
  PortTable named = chartgen::SamplePortTable();
  named.languages[1].name = std::string(40, 'L');
  auto u = OpenTable(named);
  // Each language takes its code, up to BP_MAX_LANGUAGE_NAME characters and a zero, hence the + 2;
  // the first slot is the count.
  SLONG list[1 + 5 * (BP_MAX_LANGUAGE_NAME + 2)];
  EXPECT_EQ(bp_GetSupportedLanguage(u.get(), list, 2), BP_REM_MORE);
  const SLONG *p = list + 1 + 1 + 7 + 1;  // past the count, English and its terminator
  EXPECT_EQ(*p++, 2);
  std::string name;
  while (*p != 0) name += static_cast<char>(*p++);
  // The cut name still ends in a zero, or the loop above would run on past it.
  EXPECT_EQ(name, std::string(BP_MAX_LANGUAGE_NAME, 'L'));
}

}  // namespace
