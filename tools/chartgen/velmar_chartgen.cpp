// velmar-chartgen FILE [LEFT,BOTTOM,RIGHT,TOP,GRIDX,GRIDY ...]: writes a chart
// cell with the given maps (Mercator metres and card-grid units), or with the
// test fixture's map when none is given. Put it in "RODUVIDI/CHARTS/" of a
// card directory, named NAME.NV2.
#include <cstdio>
#include <string>
#include <vector>

#include "chartgen.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velmar-chartgen FILE [LEFT,BOTTOM,RIGHT,TOP,GRIDX,GRIDY ...]\n");
    return 2;
  }
  std::vector<chartgen::MapHeader> maps;
  for (int i = 2; i < argc; ++i) {
    chartgen::MapHeader m;
    char tail = 0;
    if (std::sscanf(argv[i], "%d,%d,%d,%d,%d,%d%c", &m.left, &m.bottom, &m.right, &m.top, &m.resolutionX,
                    &m.resolutionY, &tail) != 6) {
      std::fprintf(stderr, "velmar-chartgen: a map is LEFT,BOTTOM,RIGHT,TOP,GRIDX,GRIDY, not \"%s\"\n", argv[i]);
      return 2;
    }
    m.code = static_cast<uint16_t>(i - 1);
    maps.push_back(m);
  }
  if (maps.empty()) maps.push_back(chartgen::FixtureMap());
  if (!chartgen::WriteFile(argv[1], chartgen::BuildCell(maps))) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
