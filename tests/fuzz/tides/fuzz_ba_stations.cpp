// BA-style station records from the input: a standard port (simple or
// sectioned layout), a secondary port of it and a stream table tied to it,
// written into a port table of our writer and read through the port
// database by every call of the tide library.
#include <cstdlib>
#include <cstring>

#include "porttable.h"
#include "tide_fuzz_calls.h"

namespace {

uint16_t Word(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Input: flags (bit 0: sectioned layout, bit 1: secondary with tabulated
// times, bit 2: feet), the standard port record's length and bytes, the
// secondary's length and bytes, then the stream table.
std::vector<uint8_t> GuideFile(const uint8_t *data, size_t size) {
  size_t at = 1;
  auto take = [&](bool rest) {
    size_t n = size - at;
    if (!rest && size - at >= 2) {
      n = std::min<size_t>(Word(data + at) & 0x7FF, size - at - 2);
      at += 2;
    } else if (!rest) {
      n = 0;
    }
    std::vector<uint8_t> out(data + at, data + at + n);
    at += n;
    return out;
  };
  const std::vector<uint8_t> standard = take(false), secondary = take(false), stream = take(true);
  const uint16_t flags = data[0];
  const uint16_t standardType = static_cast<uint16_t>((flags & 1 ? 0x9000 : 0x8000) | (flags & 4 ? 1 : 0));
  const uint16_t secondaryType = static_cast<uint16_t>(0x8000 | (flags & 2 ? 8 : 0));
  chartgen::PortTable t = chartgen::SamplePortTable();
  t.languages.resize(1);
  t.iconModes.resize(1);
  chartgen::PortSite a, b, c;
  a.name = "Standard";
  b.name = "Secondary";
  c.name = "Stream";
  a.qualifier = b.qualifier = chartgen::kQualifierTideStation;
  c.qualifier = chartgen::kQualifierCurrentStation;
  a.services = {{4, 0, std::nullopt}};
  b.services = {{4, 1, std::nullopt}};
  c.services = {{5, 0, std::nullopt}};
  b.x = 1000;
  c.x = 2000;
  t.sites = {a, b, c};
  t.tideStations = std::vector<chartgen::Station>{{standardType, 0, -1, standard},
                                                  {secondaryType, chartgen::kTabTideStations, 0, secondary}};
  t.currentStations = std::vector<chartgen::Station>{{0x2000, chartgen::kTabTideStations, 0, stream}};
  return chartgen::BuildGuideFile(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const std::vector<uint8_t> file = GuideFile(data, size);
  tide_fuzz::RunEveryCall(file, data[0] & 8 ? 20000 : 0, {1, 2, 3});
  return 0;
}
