// A port table of 500 random sites read back through the engine's queries and
// compared with an independent oracle (python3) that answers the same
// questions from the sites themselves: names by prefix in pages of 4, the
// alphabetical walk both ways, the sites of 20 random areas, the 1, 5 and 50
// nearest sites to 20 random points by the rhumb-line and the planar
// distance, sites by service, and every site's service tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "port_tables.h"
#include "build_paths.h"

namespace {

using chartgen::PortService;
using chartgen::PortSite;
using chartgen::PortTable;

// The scene and the list of questions grow with these. One round asks 64 questions, so ten rounds,
// the extra empty prefix, the two later filters and the 560 tree questions make 1203.
constexpr int kSites = 500;
constexpr int kItems = 15;
constexpr int kRounds = 10;

// The scene and the questions draw from one engine in turn, so a draw added or removed anywhere
// changes everything after it. The seed fixes the sequence of mt19937, but how
// uniform_int_distribution maps it to a range is left to the standard library.
class Random {
 public:
  explicit Random(uint32_t seed) : m_engine(seed) {}
  // Both ends are included.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
  // The draw runs from 0 to 99, so 0 percent never holds and 100 percent always does.
  bool Chance(int percent) { return Int(0, 99) < percent; }
  // The vector must not be empty: its upper bound would be -1, below the lower one. The result
  // refers into the vector, so a caller passing a temporary has to copy the element in the same
  // statement.
  template <typename T>
  const T &Pick(const std::vector<T> &v) {
    return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))];
  }

 private:
  std::mt19937 m_engine;
};

// Names hold spaces, and both readers split lines at white space; hex keeps a name in one field,
// "a b" becoming 612062. An empty string becomes "-" so that its field does not vanish.
std::string Hex(const std::string &s) {
  if (s.empty()) return "-";
  std::string out;
  char b[3];
  // Read as unsigned, since a negative char would be widened and print as more than two digits.
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

std::string FromHex(const std::string &h) {
  if (h == "-") return "";
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

// The list holds its count in element 0 and the codes from element 1: status 0 with {2, 5, 9}
// gives "0:5,9". An empty list leaves nothing after the colon, which the test's count of useful
// answers relies on.
std::string Answer(ERRORCODE status, const SLONG *pList) {
  char b[16];
  std::snprintf(b, sizeof b, "%x:", status);
  std::string s = b;
  for (SLONG k = 1; k <= pList[0]; ++k) s += (k > 1 ? "," : "") + std::to_string(pList[k]);
  return s;
}

// Capitals are only added, never removed, so a query cut from a mixed-case name keeps the capitals
// it has.
std::string RandomCase(Random &r, const std::string &s) {
  std::string out = s;
  for (char &c : out) {
    if (c >= 'a' && c <= 'z' && r.Chance(30)) c = static_cast<char>(c - 32);
  }
  return out;
}

// A Mercator position: in a cluster where most sites are, or anywhere.
std::pair<int32_t, int32_t> RandomPosition(Random &r) {
  // The cluster reaches 200000 each way from its centre, dense enough for small areas and near
  // points to meet several sites. The braces evaluate x before y, which keeps the order of the
  // draws fixed.
  if (r.Chance(40)) return {1000000 + r.Int(-200000, 200000), 6000000 + r.Int(-200000, 200000)};
  return {r.Int(-20000000, 20000000), r.Int(-14000000, 14000000)};
}

struct Scene {
  PortTable table;
  std::string text;  // the scene as the oracle reads it
};

// Builds the table and the oracle's text side by side from the same values, so both describe the
// same sites. Codes are positions plus one in both.
Scene RandomScene(Random &r) {
  Scene s;
  PortTable &t = s.table;
  t = port_tables::SmallTable({});
  // The last number is the parent group, counted from 1, with 0 for none. Groups 3, 4 and 5 form a
  // chain three levels deep; group 6 stands alone.
  t.groups = {{1, 1, 0}, {1, 2, 1}, {1, 3, 0}, {1, 1, 3}, {1, 2, 4}, {1, 3, 0}};
  t.items.clear();
  for (int i = 0; i < kItems; ++i) t.items.push_back({1, 4, static_cast<uint16_t>(r.Int(0, 6))});
  std::ostringstream text;
  for (size_t g = 0; g < t.groups.size(); ++g) text << "g " << g + 1 << " " << t.groups[g].parent << "\n";
  for (size_t i = 0; i < t.items.size(); ++i) text << "i " << i + 1 << " " << t.items[i].parent << "\n";
  const std::vector<std::string> words = {"port", "bay",    "cove",  "harbour", "isle", "point", "rock",
                                          "sand", "saint",  "north", "south",   "east", "west",  "haven",
                                          "quay", "marina", "beach", "reef",    "cape", "sound"};
  const std::vector<uint8_t> qualifiers = {chartgen::kQualifierPort,        chartgen::kQualifierPointOfInterest,
                                           chartgen::kQualifierTown,        chartgen::kQualifierLakePond,
                                           chartgen::kQualifierTideStation, chartgen::kQualifierCurrentStation,
                                           chartgen::kQualifierHut,         chartgen::kQualifierStartingPoint,
                                           chartgen::kQualifierResort,      chartgen::kQualifierPark};
  for (int i = 0; i < kSites; ++i) {
    PortSite site;
    // About a third of the sites get a single word and 70 percent of those no number, so some 117
    // sites share 20 names apart from letter case. Ties in the alphabetical order are therefore
    // common.
    for (int w = r.Int(1, 3); w > 0; --w) site.name += (site.name.empty() ? "" : " ") + r.Pick(words);
    if (r.Chance(30)) site.name += " " + std::to_string(r.Int(1, 9));
    site.name = RandomCase(r, site.name);
    std::tie(site.x, site.y) = RandomPosition(r);
    site.qualifier = r.Pick(qualifiers);
    site.range = static_cast<uint8_t>(r.Int(0, 20));
    if (r.Chance(20)) {
      site.mainPort = r.Int(1, kSites);
      // A site may not be its own main port. The main port may have a later code or be a secondary
      // port itself.
      if (site.mainPort == i + 1) site.mainPort = 0;
    }
    // The set drops repeated draws and sorts the items, so ten draws may leave fewer than ten
    // services. A quarter of the sites offer none.
    std::set<int> items;
    if (!r.Chance(25)) {
      for (int n = r.Int(1, 10); n > 0; --n) items.insert(r.Int(1, kItems));
    }
    for (int item : items) site.services.push_back(PortService{static_cast<uint16_t>(item), -1, {}});
    std::string list;
    for (const PortService &e : site.services) list += (list.empty() ? "" : ",") + std::to_string(e.item);
    // The cast prints the qualifier as a number instead of a character. The range is not written,
    // so the oracle cannot take it into account.
    text << "s " << i + 1 << " " << site.x << " " << site.y << " " << int(site.qualifier) << " " << site.mainPort << " "
         << Hex(site.name) << " " << (list.empty() ? "-" : list) << "\n";
    t.sites.push_back(site);
  }
  s.text = text.str();
  return s;
}

// The questions, one a line.
std::vector<std::string> RandomQueries(Random &r, const PortTable &t) {
  // The order of the lines matters: a filter holds until the next F line, and the W and P lines go
  // on from where the walk stands.
  std::vector<std::string> q;
  auto filter = [&] {
    const int qual = r.Chance(60) ? 11 : r.Int(1, 10);
    // Type 3 is listed three times among six, so it comes up in half the draws.
    const int type = r.Pick(std::vector<int>{3, 3, 3, 1, 2, 0});
    q.push_back("F " + std::to_string(qual) + " " + std::to_string(type));
  };
  auto point = [&] {
    const auto [x, y] = RandomPosition(r);
    return std::to_string(x) + " " + std::to_string(y);
  };
  auto service = [&] {
    // The first number is the kind: 1 is followed by one of the 15 items, 0 by one of the 6
    // groups.
    return r.Chance(70) ? "1 " + std::to_string(r.Int(1, kItems)) : "0 " + std::to_string(r.Int(1, 6));
  };
  for (int round = 0; round < kRounds; ++round) {
    if (round % 5 == 0) {
      q.push_back("F 11 3");
    } else {
      filter();
    }
    for (int k = 0; k < 4; ++k) {
      // No word in the scene begins with z, so this text finds nothing, however short it is cut.
      // The other texts are the first one to eight characters of a real name.
      std::string text = r.Chance(15) ? "zz q" : r.Pick(t.sites).name;
      text = RandomCase(r, text.substr(0, static_cast<size_t>(r.Int(1, 8))));
      q.push_back("N " + std::to_string(r.Int(0, 3) == 0 ? 1 : 0) + " 4 " + Hex(text));
    }
    if (round == 0) q.push_back("N 0 4 -");
    // From here 36 questions form one walk: 16 pages each way cover up to 64 names, then the
    // direction alternates. The final 5 is none of the directions used elsewhere.
    q.push_back("W 0 4");
    for (int k = 0; k < 15; ++k) q.push_back("W 2 4");
    q.push_back("W 1 4");
    for (int k = 0; k < 15; ++k) q.push_back("W 3 4");
    for (int dir : {2, 3, 2, 5}) q.push_back("W " + std::to_string(dir) + " 4");
    for (int k = 0; k < 2; ++k) {
      int32_t left = 0, bottom = 0, right = 0, top = 0;
      if (k == 1 && round % 5 == 0) {
        // Across the 180th meridian.
        left = r.Int(15000000, 20000000);
        // A left edge greater than the right one marks an area that crosses the meridian, such as
        // 17000000 to -17000000.
        right = r.Int(-20000000, -15000000);
        bottom = r.Int(-14000000, 0);
        top = r.Int(0, 14000000);
      } else {
        const auto [x, y] = RandomPosition(r);
        // These are half sizes, so 0 gives an area without width. An edge can reach 28000000,
        // beyond the range of the sites but well within 32 bits.
        const int32_t w = r.Chance(50) ? r.Int(0, 150000) : r.Int(0, 8000000);
        const int32_t h = r.Chance(50) ? r.Int(0, 150000) : r.Int(0, 8000000);
        left = x - w;
        right = x + w;
        bottom = y - h;
        top = y + h;
      }
      q.push_back("A " + std::to_string(left) + " " + std::to_string(bottom) + " " + std::to_string(right) + " " +
                  std::to_string(top) + " " + std::to_string(r.Int(3, 12)));
    }
    for (int k = 0; k < 2; ++k) {
      // One point serves all three list lengths and both distances, so the answers differ only by
      // those.
      const std::string p = point();
      for (int max : {1, 5, 50}) {
        for (const char *measure : {"r", "p"})
          q.push_back(std::string("C ") + measure + " " + p + " " + std::to_string(max));
      }
    }
    const std::string p = point(), svc = service();
    for (const char *measure : {"r", "p"}) q.push_back(std::string("S ") + measure + " " + p + " " + svc + " 5");
    // The service stays the same for all six pages while the direction changes.
    const std::string page = service();
    for (int dir : {0, 2, 2, 3, 1, 3}) q.push_back("P " + std::to_string(dir) + " " + page + " 4");
    q.push_back("K " + service());
  }
  filter();
  // 100 nodes are ample for 15 items and 6 groups. The later questions allow only 12, which can be
  // too few for a site with many items.
  for (int code = 1; code <= kSites; ++code) q.push_back("T " + std::to_string(code) + " 100");
  q.push_back("F 11 3");
  for (int code = 1; code <= 60; ++code) q.push_back("T " + std::to_string(code) + " 12");
  return q;
}

std::string CallsAnswer(const std::vector<std::string> &calls) {
  std::string s;
  for (const std::string &c : calls) s += (s.empty() ? "" : ";") + c;
  return s;
}

// The engine's answer to one question, in the oracle's form.
std::string EngineAnswer(BPTABLE *t, const std::string &line) {
  std::istringstream in(line);
  std::string q;
  in >> q;
  // One element for the count and 64 for codes; the longest list asked for is 50.
  SLONG list[1 + 64];
  char b[32];
  if (q == "F") {
    int qual = 0, type = 0;
    in >> qual >> type;
    std::snprintf(b, sizeof b, "F %x",
                  bp_SetSiteFilters(t, static_cast<SITE_QUALIFIER>(qual), static_cast<SITE_TYPE>(type), nullptr));
    return b;
  }
  if (q == "N") {
    int mode = 0, max = 0;
    std::string hex;
    in >> mode >> max >> hex;
    const std::string text = FromHex(hex);
    // The engine keeps its place between pages here, so the array must outlive the loop, and only
    // the first call restarts.
    UINT32 range[2] = {0, 0};
    std::vector<std::string> calls;
    // 500 names in pages of 4 need about 125 calls; the limit only stops a query that never ends.
    for (BOOL restart = TRUE; calls.size() < 1000; restart = FALSE) {
      const ERRORCODE status = bp_GetPortCodesByName(t, text.c_str(), mode, range, restart, list, max);
      calls.push_back(Answer(status, list));
      // The last status is recorded before the loop ends, so the page boundaries and the final
      // status are compared too.
      if (status != BP_REM_MORE) break;
    }
    return "N " + CallsAnswer(calls);
  }
  if (q == "W") {
    int dir = 0, max = 0;
    in >> dir >> max;
    return "W " + Answer(bp_GetSiteCodesByNameIdx(t, dir, list, max), list);
  }
  if (q == "P") {
    int dir = 0, kind = 0, service = 0, max = 0;
    in >> dir >> kind >> service >> max;
    return "P " + Answer(bp_GetAllPortCodesByService(t, dir, kind, service, list, max), list);
  }
  if (q == "A") {
    // Left, bottom, right, top, in the order the questions write them.
    SLONG area[4];
    int max = 0;
    in >> area[0] >> area[1] >> area[2] >> area[3] >> max;
    UINT32 range[2] = {0, 0};
    std::vector<std::string> calls;
    for (BOOL restart = TRUE; calls.size() < 1000; restart = FALSE) {
      const ERRORCODE status = bp_GetPortCodesByArea(t, area, restart, range, list, max);
      calls.push_back(Answer(status, list));
      if (status != BP_REM_MORE) break;
    }
    return "A " + CallsAnswer(calls);
  }
  if (q == "C" || q == "S") {
    std::string measure;
    SLONG x = 0, y = 0;
    int kind = 0, service = 0, max = 0;
    in >> measure >> x >> y;
    if (q == "S") in >> kind >> service;
    in >> max;
    ERRORCODE status = 0;
    if (q == "C") {
      status =
          measure == "r" ? bp_GetClosestPortCodes(t, x, y, list, max) : bp_SmartGetClosestPortCodes(t, x, y, list, max);
    } else {
      status = measure == "r" ? bp_GetPortCodesByService(t, x, y, kind, service, list, max)
                              : bp_SmartGetPortCodesByService(t, x, y, kind, service, list, max);
    }
    return q + " " + Answer(status, list);
  }
  if (q == "K") {
    int kind = 0, service = 0;
    in >> kind >> service;
    std::snprintf(b, sizeof b, "K %x", bp_CheckSitesForService(t, kind, service));
    return b;
  }
  if (q == "T") {
    int code = 0, nodes = 0;
    in >> code >> nodes;
    // The vector clears the nodes, and element 0 is read whatever the status, so the number of
    // nodes must be at least 1.
    std::vector<PORTSERV> array(static_cast<size_t>(nodes));
    const ERRORCODE status = bp_GetPortBPServices(t, code, array.data(), nodes);
    std::snprintf(b, sizeof b, "T %x ", status);
    return b + port_tables::TreeText(array[0].Children);
  }
  return "? " + line;
}

// Returns one line for each line the script prints. The checks are EXPECT, because ASSERT can only
// be used in functions returning void.
std::vector<std::string> RunOracle(const std::string &scene, const std::vector<std::string> &queries) {
  // mkdtemp replaces the six X characters in place, so this has to be a writable array.
  char dir[] = "/tmp/velmar-bp-oracle-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  const std::string scenePath = std::string(dir) + "/scene", queryPath = std::string(dir) + "/queries";
  // The temporary stream closes at the end of the statement, which puts the scene on disk before
  // the script starts.
  std::ofstream(scenePath) << scene;
  {
    std::ofstream out(queryPath);
    for (const std::string &line : queries) out << line << "\n";
  }
  const std::string command = std::string("python3 ") + build_paths::Source("tests/CHARTLIB/bp_oracle.py") + " " + scenePath + " " + queryPath;
  std::vector<std::string> lines;
  FILE *pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  if (pipe != nullptr) {
    std::string line;
    // An int, so that the end of the stream differs from a byte of 0xFF. A last line without a
    // newline is not kept and would show up as a wrong number of answers.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += static_cast<char>(c);
      }
    }
    // pclose waits for the script to end, so the files are removed only afterwards; rmdir then
    // needs the directory empty.
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  std::remove(scenePath.c_str());
  std::remove(queryPath.c_str());
  rmdir(dir);
  return lines;
}

class BpOracle : public port_tables::PortFiles {};

TEST_F(BpOracle, FiveHundredRandomSitesAnswerAsTheOracleDoes) {
  Random r(5400);
  const Scene scene = RandomScene(r);
  const std::vector<std::string> queries = RandomQueries(r, scene.table);
  auto t = OpenTable(scene.table, port_tables::Format::kChart);
  std::vector<std::string> engine;
  // All questions go to one table in order, since filters and walk positions live in it.
  for (const std::string &line : queries) engine.push_back(EngineAnswer(t.get(), line));
  const std::vector<std::string> oracle = RunOracle(scene.text, queries);
  ASSERT_EQ(oracle.size(), queries.size());
  int failures = 0;
  size_t found = 0;
  // Stops after ten differences, as one wrong walk position can spoil many later answers.
  for (size_t i = 0; i < queries.size() && failures < 10; ++i) {
    if (engine[i] != oracle[i]) {
      ++failures;
      ADD_FAILURE() << queries[i] << "\n engine: " << engine[i] << "\n oracle: " << oracle[i];
    }
    // An answer counts when something follows its first colon: "W 0:5,9" does, "W 0:" does not,
    // nor do the F and K answers, which have no colon. With 1203 questions more than 300 must
    // count.
    if (engine[i].find(":") != std::string::npos && engine[i].find(":") + 1 < engine[i].size()) ++found;
  }
  // The questions found something often enough to mean something.
  EXPECT_GT(found, queries.size() / 4);
}

}  // namespace
