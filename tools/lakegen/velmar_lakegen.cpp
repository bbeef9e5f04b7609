// velmar-lakegen ROOT: writes the sample lake-chart data set into
// ROOT/Shoalmap/ (ROOT ends in "/"), for trying the lake chart on a PC.
#include <cstdio>
#include <string>

#include "lakegen.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmar-lakegen ROOT/\n");
    return 2;
  }
  std::string root = argv[1];
  if (root.empty() || root.back() != '/') root += '/';
  if (!lakegen::Write(root, lakegen::Sample())) {
    std::fprintf(stderr, "velmar-lakegen: cannot write %sShoalmap/\n", root.c_str());
    return 1;
  }
  return 0;
}
