// PROJ's cs2cs (Debian's proj-bin) as the oracle of the lake chart's UTM:
// easting and northing of points in a given zone, one run per zone and
// hemisphere.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct Projection {
  double lat, lon;
  int zone;
  int hemisphere;  // below 1: southern
};

inline std::vector<std::pair<double, double>> Cs2cs(const std::vector<Projection> &points) {
  std::vector<std::pair<double, double>> out(points.size());
  std::vector<bool> done(points.size());
  for (size_t first = 0; first < points.size(); ++first) {
    if (done[first]) continue;
    const Projection &g = points[first];
    std::string input;
    std::vector<size_t> members;
    for (size_t i = first; i < points.size(); ++i) {
      if (points[i].zone != g.zone || (points[i].hemisphere < 1) != (g.hemisphere < 1)) continue;
      members.push_back(i);
      done[i] = true;
      input += std::to_string(points[i].lon) + " " + std::to_string(points[i].lat) + "\n";
    }
    const std::string cmd = "printf -- '" + input + "' | cs2cs -f %.4f +proj=longlat +datum=WGS84 +to +proj=utm +zone=" +
                            std::to_string(g.zone) + (g.hemisphere < 1 ? " +south" : "") + " +datum=WGS84";
    FILE *pipe = popen(cmd.c_str(), "r");
    for (size_t i : members) {
      double e = 0, n = 0, h = 0;
      if (pipe == nullptr || std::fscanf(pipe, "%lf %lf %lf", &e, &n, &h) != 3) ADD_FAILURE() << "cs2cs: " << cmd;
      out[i] = {e, n};
    }
    if (pipe != nullptr) pclose(pipe);
  }
  return out;
}
