// Tide station records from the input: a reference record and a subordinate
// one, each with a type word of the input, written into a port table of our
// writer both as tide stations (ports 1, 2) and as current stations (3, 4)
// writer and read through the port database; every call of the tide library
// on both ends with a status, every daily result with each slot an event of
// the requested day or none, and no series writes past its records.
#include <cstdlib>
#include <cstring>

#include "porttable.h"
#include "tide_fuzz_calls.h"

namespace {

uint16_t Word(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::vector<uint8_t> GuideFile(const uint8_t *data, size_t size) {
  // Input: type of the reference, type of the subordinate, length of the
  // reference record (low 11 bits), then the reference record's bytes and the
  // subordinate's.
  const uint16_t refType = Word(data), subType = Word(data + 2);
  const size_t refLength = std::min<size_t>(Word(data + 4) & 0x7FF, size - 6);
  std::vector<uint8_t> ref(data + 6, data + 6 + refLength), sub(data + 6 + refLength, data + size);
  chartgen::PortTable t = chartgen::SamplePortTable();
  t.languages.resize(1);
  t.iconModes.resize(1);
  chartgen::PortSite a, b;
  a.name = "Reference";
  b.name = "Subordinate";
  a.qualifier = b.qualifier = chartgen::kQualifierTideStation;
  a.services = {{4, 0, std::nullopt}};
  b.services = {{4, 1, std::nullopt}};
  b.x = 1000;
  chartgen::PortSite c = a, d = b;
  c.qualifier = d.qualifier = chartgen::kQualifierCurrentStation;
  c.services = {{5, 0, std::nullopt}};
  d.services = {{5, 1, std::nullopt}};
  c.x = 2000;
  d.x = 3000;
  t.sites = {a, b, c, d};
  t.tideStations = std::vector<chartgen::Station>{{refType, 0, -1, ref}, {subType, chartgen::kTabTideStations, 0, sub}};
  t.currentStations =
      std::vector<chartgen::Station>{{refType, 0, -1, ref}, {subType, chartgen::kTabCurrentStations, 0, sub}};
  return chartgen::BuildGuideFile(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 6) return 0;
  const std::vector<uint8_t> file = GuideFile(data, size);
  tide_fuzz::RunEveryCall(file, data[0] % 2 ? 20000 : -93000, {1, 2, 3, 4});
  return 0;
}
