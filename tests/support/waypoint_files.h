// The saved waypoints a unit's store folder holds, read back from its files
// (group slots share the folder and are passed over), for whole-unit tests.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_nav_twr.h"
#include "system_unit.h"

namespace systemtest {

inline std::vector<WAYPOINT> WaypointFiles(const std::string &wpts) {
  std::vector<WAYPOINT> out;
  std::error_code ec;
  for (const auto &e : std::filesystem::directory_iterator(wpts, ec)) {
    const std::string bytes = ReadFile(e.path().string());
    if (bytes.size() != NAV_FILE_HEADER_SIZE + sizeof(WAYPOINT)) continue;
    WAYPOINT w;
    std::memcpy(&w, bytes.data() + NAV_FILE_HEADER_SIZE, sizeof w);
    if (w.u8Status == WAYPOINT_STATUS_WAYPOINT) out.push_back(w);
  }
  return out;
}

}  // namespace systemtest
