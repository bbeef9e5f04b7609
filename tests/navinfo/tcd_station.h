// A station of Debian's harmonic data (libtcd with xtide-data) as a primary
// record of our port-table writer: its zone, datum and constituents, each
// matched to the tide library's row of the same speed.
#pragma once

#include <tcd.h>

#include <cmath>
#include <string>
#include <vector>

#include "TC_comm.h"
#include "tide_tables.h"

namespace navinfotest {

struct TcdStation {
  bool found = false;
  int zoneMinutes = 0;
  double datum = 0;
  std::vector<tide_tables::Constituent> rows;
};

inline TcdStation ReadTcdStation(const char *name) {
  TcdStation s;
  static const bool opened = open_tide_db(const_cast<char *>(VELMAR_TCD_FILE));
  if (!opened) return s;
  const NV_INT32 index = find_station(const_cast<char *>(name));
  TIDE_RECORD rec;
  if (index < 0 || read_tide_record(index, &rec) < 0) return s;
  const DB_HEADER_PUBLIC header = get_tide_db_header();
  s.datum = rec.datum_offset;
  s.zoneMinutes = (rec.zone_offset / 100) * 60 + rec.zone_offset % 100;
  for (NV_U_INT32 k = 0; k < header.constituents; ++k) {
    if (rec.amplitude[k] == 0) continue;
    if (std::string(get_constituent(static_cast<NV_INT32>(k))) == "M1") continue;  // another nodal convention
    const double speed = get_speed(static_cast<NV_INT32>(k));
    for (int row = 0; row < TC_CONSTITUENTS; ++row) {
      const constituent &c = constituent_table[static_cast<size_t>(row)];
      if (std::fabs(360.0 * 3600.0 * std::ldexp(1.0, c.shift) / c.scaled_period - speed) > 2e-6) continue;
      s.rows.push_back({row, rec.amplitude[k], rec.epoch[k]});
      break;
    }
  }
  s.found = true;
  return s;
}

}  // namespace navinfotest
