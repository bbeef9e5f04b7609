// A zeroed track on the heap and the whole walk of a track, for the tests of
// the ring and of its files.
#pragma once

#include <memory>
#include <vector>

#include "nav/u_nav.h"

struct TRACK_WALKED {
  POINT pt;
  U16 depth;
  TRACKPOINT_TYPE kind;
};

inline std::unique_ptr<TRACK> NewTrack() {
  auto t = std::make_unique<TRACK>();
  *t = TRACK{};
  return t;
}

inline std::vector<TRACK_WALKED> Walk(const TRACK &t) {
  std::vector<TRACK_WALKED> out;
  U16 it = 0, depth = 0;
  POINT pt{};
  for (TRACKPOINT_TYPE k; (k = U_NAV_eScanTrack(&t, &it, &pt, &depth)) != TRACKPOINT_INVALID;) {
    out.push_back({pt, depth, k});
  }
  return out;
}
