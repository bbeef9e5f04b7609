// Port tables holding tide stations, written with our port-table writer and
// read through the port database, for the tide library's tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "TIDELIB/tc_tides.h"
#include "port_tables.h"

namespace tide_tables {

constexpr uint16_t kTideItem = 4;     // the sample catalogue's item of table 13
constexpr uint16_t kCurrentItem = 5;  // and of table 14
constexpr float kNotGiven = -1.0f;  // written as the all-ones marker

inline void PutWord(std::vector<uint8_t> &d, uint16_t v) {
  d.push_back(static_cast<uint8_t>(v));
  d.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutReal(std::vector<uint8_t> &d, double v, bool given = true) {
  uint32_t bits = 0xFFFFFFFFu;
  if (given) {
    const float f = static_cast<float>(v);
    std::memcpy(&bits, &f, sizeof bits);
  }
  for (int k = 0; k < 4; ++k) d.push_back(static_cast<uint8_t>(bits >> (8 * k)));
}

// A NOAA tide primary record: zone in minutes, the mean level, and per
// constituent row its amplitude and phase (degrees); rows not listed are 0.
struct Constituent {
  int row;
  double amplitude, phase;
};
// Every constituent row (amplitude, phase), those not listed 0.
inline void PutRows(std::vector<uint8_t> &d, const std::vector<Constituent> &list, int rows) {
  std::vector<std::pair<double, double>> rowsData(static_cast<size_t>(rows), {0.0, 0.0});
  for (const auto &c : list) rowsData[static_cast<size_t>(c.row)] = {c.amplitude, c.phase};
  for (const auto &[a, p] : rowsData) {
    PutReal(d, a);
    PutReal(d, p);
  }
}

inline std::vector<uint8_t> PrimaryRecord(int16_t zoneMinutes, double datum, const std::vector<Constituent> &list,
                                          int rows = 133) {
  std::vector<uint8_t> d;
  PutWord(d, 0);
  PutWord(d, static_cast<uint16_t>(zoneMinutes));
  d.resize(16, 0);
  for (int k = 0; k < 4; ++k) PutReal(d, 0, false);
  PutReal(d, datum);
  PutRows(d, list, rows);
  return d;
}

// A NOAA reversing current primary record: zone in minutes, flood and ebb
// directions (degrees), the mean speed and the constituent rows (knots).
inline std::vector<uint8_t> CurrentRecord(int16_t zoneMinutes, double flood, double ebb, double datum,
                                          const std::vector<Constituent> &list, int rows = 133) {
  std::vector<uint8_t> d;
  PutWord(d, 0);
  PutWord(d, static_cast<uint16_t>(zoneMinutes));
  d.resize(20, 0);
  PutReal(d, flood);
  d.resize(36, 0);
  PutReal(d, ebb);
  PutReal(d, datum);
  PutRows(d, list, rows);
  return d;
}

// A NOAA rotary current primary record: the reversing layout's header, the
// first series' rows, the second series' datum and rows.
inline std::vector<uint8_t> RotaryRecord(int16_t zoneMinutes, double flood, double ebb, double datumA,
                                         const std::vector<Constituent> &a, double datumB,
                                         const std::vector<Constituent> &b, int rows = 40) {
  std::vector<uint8_t> d = CurrentRecord(zoneMinutes, flood, ebb, datumA, a, rows);
  PutReal(d, datumB);
  PutRows(d, b, rows);
  return d;
}

// A NOAA current secondary record: slack before flood, maximum flood, slack
// before ebb, maximum ebb (minutes), flood and ebb ratios (NaN: not given),
// then its flood and ebb directions (degrees).
inline std::vector<uint8_t> CurrentSecondaryRecord(int16_t zoneMinutes, const std::vector<double> &six, double flood,
                                                   double ebb) {
  std::vector<uint8_t> d;
  PutWord(d, 0);
  PutWord(d, static_cast<uint16_t>(zoneMinutes));
  for (double v : six) PutReal(d, v, !std::isnan(v));
  d.resize(44, 0);
  PutReal(d, flood);
  d.resize(60, 0);
  PutReal(d, ebb);
  return d;
}

// A NOAA tide secondary record: HW time (min), ratio, offset; LW time,
// ratio, offset (offsets in the reference's unit); NaN marks a value not
// given.
inline std::vector<uint8_t> SecondaryRecord(int16_t zoneMinutes, const std::vector<double> &six) {
  std::vector<uint8_t> d;
  PutWord(d, 0);
  PutWord(d, static_cast<uint16_t>(zoneMinutes));
  for (double v : six) PutReal(d, v, !std::isnan(v));
  return d;
}

// A BA stream table: per hour -6 .. +6 the direction (degrees), the spring
// and the neap rate (knots); a missing rate is not given.
struct StreamHour {
  int16_t direction;
  double spring, neap;
};
inline std::vector<uint8_t> StreamRecord(const std::vector<StreamHour> &hours) {
  std::vector<uint8_t> d;
  PutWord(d, 0);
  PutWord(d, 0);
  PutReal(d, 0);
  for (const StreamHour &h : hours) {
    d.push_back(0);
    PutWord(d, static_cast<uint16_t>(h.direction));
    PutReal(d, h.spring, h.spring == h.spring);
    PutWord(d, 0);
    PutReal(d, h.neap, h.neap == h.neap);
  }
  return d;
}

struct StationSite {
  std::string name;
  uint16_t type = 0;
  std::vector<uint8_t> record;
  int reference = -1;  // the reference station's record: its index among the stations with tides
  bool withTides = true;
  bool current = false;  // a current station (table 14) instead of a tide station
  bool referenceTides = false;  // a current station whose reference is a tide station
};

// A table of the sample catalogue whose sites are the stations, in order
// (port code k + 1 for site k, names in that order too).
inline chartgen::PortTable Table(const std::vector<StationSite> &stations) {
  std::vector<chartgen::PortSite> sites;
  std::vector<chartgen::Station> tides, currents;
  for (const auto &s : stations) {
    std::vector<chartgen::Station> &records = s.current ? currents : tides;
    const uint16_t table = s.current ? chartgen::kTabCurrentStations : chartgen::kTabTideStations;
    std::vector<chartgen::PortService> services;
    if (s.withTides) {
      services.push_back({s.current ? kCurrentItem : kTideItem, static_cast<int32_t>(records.size()), std::nullopt});
    }
    sites.push_back(port_tables::Site(
        s.name, 1000 * static_cast<int32_t>(sites.size()), 6000000,
        s.current ? chartgen::kQualifierCurrentStation : chartgen::kQualifierTideStation, services));
    if (s.withTides) {
      const uint16_t referenceTable = s.referenceTides ? static_cast<uint16_t>(chartgen::kTabTideStations) : table;
      records.push_back({s.type, static_cast<uint16_t>(s.reference >= 0 ? referenceTable : 0), s.reference, s.record});
    }
  }
  chartgen::PortTable t = port_tables::SmallTable(sites);
  t.tideStations = tides;
  if (!currents.empty()) t.currentStations = currents;
  return t;
}

class TideFiles : public port_tables::PortFiles {
 protected:
  std::unique_ptr<BPTABLE> Stations(const std::vector<StationSite> &stations) {
    auto t = OpenTable(Table(stations));
    tc_SetLocalTimeOffset(t.get(), 0);
    return t;
  }
};

}  // namespace tide_tables
