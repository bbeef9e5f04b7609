// Build-time generator of the unit's compiled-in assets: bitmap fonts, the
// TrueType font with the unit's 8-bit character maps, icons and images, the
// 22-language text tables, and the chart fill patterns and symbol bitmaps.
// Each command writes C++ sources into the build tree.
//
//   velmar-assets fonts    OUT.cpp FONTLIST.txt FONT_DIR
//   velmar-assets ttf      OUT.cpp FONT.ttf
//   velmar-assets pictures OUT.cpp OUT.h SOURCE.txt...
//   velmar-assets texts    OUT.cpp OUT.h CATALOGUE.txt
//   velmar-assets patterns OUT.cpp HEADER SOURCE.txt...
//   velmar-assets symbols  OUT.cpp HEADER SOURCE.txt...
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "assets_common.h"

namespace assets {

void Fail(const std::string &msg) {
  std::cerr << "velmar-assets: " << msg << "\n";
  std::exit(1);
}

std::vector<uint8_t> ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadLines(const std::string &path) {
  std::ifstream in(path);
  if (!in) Fail("cannot read " + path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void WriteIfChanged(const std::string &path, const std::string &text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == text) return;
    }
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) Fail("cannot write " + path);
}

namespace {
template <class T>
std::string Hex(const std::vector<T> &data, int digits, int perLine) {
  std::string s;
  char buf[16];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(buf, sizeof buf, "0x%0*llX,", digits, static_cast<unsigned long long>(data[i]));
    s += buf;
    s += ((i + 1) % perLine == 0) ? "\n" : " ";
  }
  return s;
}
}  // namespace

std::string Bytes(const std::vector<uint8_t> &data) { return Hex(data, 2, 16); }
std::string Words16(const std::vector<uint16_t> &data) { return Hex(data, 4, 12); }
std::string Words32(const std::vector<uint32_t> &data) { return Hex(data, 8, 8); }

std::vector<std::string> Split(const std::string &s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

double ParseReal(const std::string &word, const std::string &where) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(word, &used);
  } catch (const std::exception &) {
    used = 0;
  }
  if (used != word.size()) Fail(where + ": not a number: " + word);
  return v;
}

int ParseInt(const std::string &word, const std::string &where) {
  const double v = ParseReal(word, where);
  if (v != std::floor(v) || std::fabs(v) > 1e9) Fail(where + ": not a whole number: " + word);
  return static_cast<int>(v);
}

}  // namespace assets

int main(int argc, char **argv) {
  if (argc < 2) assets::Fail("usage: velmar-assets fonts|ttf|pictures|texts|patterns|symbols ...");
  const std::string cmd = argv[1];
  if (cmd == "fonts") return assets::Fonts(argc - 2, argv + 2);
  if (cmd == "ttf") return assets::Ttf(argc - 2, argv + 2);
  if (cmd == "pictures") return assets::Pictures(argc - 2, argv + 2);
  if (cmd == "texts") return assets::Texts(argc - 2, argv + 2);
  if (cmd == "patterns") return assets::Patterns(argc - 2, argv + 2);
  if (cmd == "symbols") return assets::Symbols(argc - 2, argv + 2);
  assets::Fail("unknown command " + cmd);
}
