// One-bit fill patterns from text pictures, into the pattern tables of the
// raster library.
//
// Source format, one block per pattern ('#' lines are comments):
//   pattern TABLE INDEX WIDTH HEIGHT
//   stamp X Y [X Y ...]   the rows below are put with their top-left corner at
//   <rows, top row first>  each (X, Y) (Y counts rows from the top), wrapping
//   stamp ...              round the pattern's edges, so that motifs may cross
//   <rows>                 them; '#' is a set pixel, '.' a clear one
//   end
// Rows straight after the pattern line are stamped at 0 0. The patterns of one
// table share its size, and their indices run from 0 without a gap.
//
// Output: the tables as C++ arrays, each row ceil(WIDTH / 8) bytes, rows top
// first, and within a byte the leftmost pixel in bit 0, the order in which
// the raster library reads its patterns.
#include <map>
#include <sstream>

#include "assets_common.h"

namespace assets {
namespace {

struct Pattern {
  std::string where;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height, top row first
};

struct Table {
  int width = 0, height = 0;
  std::map<int, Pattern> patterns;
};

int Number(const std::string &word, const std::string &where) {
  const int v = ParseInt(word, where);
  if (v < 0) Fail(where + ": not a number: " + word);
  return v;
}

// Puts the rows of a motif at each of the positions, wrapping round.
void Stamp(Pattern &p, const std::vector<std::pair<int, int>> &at, const std::vector<std::string> &rows) {
  for (const auto &[x0, y0] : at) {
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        if (rows[r][c] != '#') continue;
        const size_t x = (static_cast<size_t>(x0) + c) % static_cast<size_t>(p.width);
        const size_t y = (static_cast<size_t>(y0) + r) % static_cast<size_t>(p.height);
        p.pixels[y * static_cast<size_t>(p.width) + x] = 1;
      }
    }
  }
}

void ParseFile(const std::string &path, std::map<std::string, Table> &tables) {
  const auto lines = ReadLines(path);
  Pattern *cur = nullptr;
  std::vector<std::pair<int, int>> at;
  std::vector<std::string> rows;
  auto flush = [&]() {
    if (cur != nullptr && !rows.empty()) Stamp(*cur, at, rows);
    rows.clear();
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string where = path + ":" + std::to_string(i + 1);
    const std::string &line = lines[i];
    const auto w = Split(line);
    if (cur == nullptr) {
      if (w.empty() || line[0] == '#') continue;
      if (w.size() != 5 || w[0] != "pattern") Fail(where + ": expected pattern TABLE INDEX WIDTH HEIGHT");
      Table &t = tables[w[1]];
      const int index = Number(w[2], where), width = Number(w[3], where), height = Number(w[4], where);
      if (width == 0 || height == 0) Fail(where + ": empty pattern size");
      if (t.patterns.empty()) {
        t.width = width;
        t.height = height;
      } else if (t.width != width || t.height != height) {
        Fail(where + ": " + w[1] + " holds patterns of another size");
      }
      if (t.patterns.count(index) != 0) Fail(where + ": " + w[1] + " pattern " + w[2] + " drawn twice");
      cur = &t.patterns[index];
      cur->where = where;
      cur->width = width;
      cur->height = height;
      cur->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
      at = {{0, 0}};
      continue;
    }
    if (line == "end") {
      flush();
      cur = nullptr;
      continue;
    }
    if (!w.empty() && w[0] == "stamp") {
      flush();
      if (w.size() < 3 || w.size() % 2 == 0) Fail(where + ": expected stamp X Y [X Y ...]");
      at.clear();
      for (size_t k = 1; k + 1 < w.size(); k += 2) at.emplace_back(Number(w[k], where), Number(w[k + 1], where));
      continue;
    }
    if (line.empty() || line.find_first_not_of("#.") != std::string::npos) {
      Fail(where + ": a row holds other characters than '#' and '.'");
    }
    if (!rows.empty() && rows.front().size() != line.size()) Fail(where + ": rows differ in width");
    if (static_cast<int>(line.size()) > cur->width) Fail(where + ": a row is wider than the pattern");
    rows.push_back(line);
    if (static_cast<int>(rows.size()) > cur->height) Fail(where + ": more rows than the pattern is high");
  }
  if (cur != nullptr) Fail(cur->where + ": missing end");
}

std::vector<uint8_t> Encode(const Table &t) {
  const int rowBytes = (t.width + 7) / 8;
  std::vector<uint8_t> out;
  for (const auto &[index, p] : t.patterns) {
    for (int y = 0; y < t.height; ++y) {
      std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
      for (int x = 0; x < t.width; ++x) {
        if (p.pixels[static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)] != 0) {
          row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(1u << (x % 8));
        }
      }
      out.insert(out.end(), row.begin(), row.end());
    }
  }
  return out;
}

}  // namespace

int Patterns(int argc, char **argv) {
  if (argc < 3) Fail("usage: velmar-assets patterns OUT.cpp HEADER SOURCE.txt...");
  std::map<std::string, Table> tables;
  for (int i = 2; i < argc; ++i) ParseFile(argv[i], tables);
  std::ostringstream o;
  o << "// Generated by velmar-assets; do not edit.\n#include \"" << argv[1] << "\"\n\n";
  for (const auto &[name, t] : tables) {
    int expected = 0;
    for (const auto &[index, p] : t.patterns) {
      if (index != expected++) Fail(name + ": pattern " + std::to_string(expected - 1) + " is missing");
    }
    o << "// " << t.patterns.size() << " patterns of " << t.width << " x " << t.height << ".\n";
    o << "const U8 " << name << "[] = {\n" << Bytes(Encode(t)) << "};\n\n";
  }
  WriteIfChanged(argv[0], o.str());
  return 0;
}

}  // namespace assets
