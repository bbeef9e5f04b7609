// velmar-chartgen FILE [--sample | --demo | LEFT,BOTTOM,RIGHT,TOP,GRIDX,GRIDY ...]:
// writes a chart cell with the given maps (Mercator metres and card-grid
// units), with the test fixture's map when none is given, with --sample
// the fixture map with its layers, features and texts in two languages, or
// with --demo the harbour chart round each of the boat simulator's start
// positions (depths invented). Put it in "RODUVIDI/CHARTS/" of a card
// directory, named NAME.NV2.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chartgen.h"
#include "harbour.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velmar-chartgen FILE [--sample | --demo | LEFT,BOTTOM,RIGHT,TOP,GRIDX,GRIDY ...]\n");
    return 2;
  }
  std::vector<uint8_t> cell;
  if (argc == 3 && std::strcmp(argv[2], "--sample") == 0) {
    cell = chartgen::BuildChart(chartgen::SampleChart());
  } else if (argc == 3 && std::strcmp(argv[2], "--demo") == 0) {
    cell = chartgen::BuildChart(harbour::DemoChart());
  } else {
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
    cell = chartgen::BuildCell(maps);
  }
  if (!chartgen::WriteFile(argv[1], cell)) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
