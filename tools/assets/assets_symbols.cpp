// The chart's symbol bitmap sets from text sources, into the tables the
// raster library prints: images of 4 bits per pixel (palette indices 0 to 15,
// index 7 the transparent one), two pixels a byte with the first in the high
// nibble, rows padded to whole 32-bit words, the bottom row first; beside each
// set a table of pivots, the image pixel (from the lower-left corner, y up)
// that is placed on the object's position.
//
// Source format ('#' lines are comments; coordinates have y upwards):
//   set TABLE ID WIDTH HEIGHT COUNT PIVOTS [PIVOTS2]
//       the images that follow belong to this set; PIVOTS2 is a second pivot
//       table (the object-information page's), equal to the first unless an
//       image says otherwise
//   image INDEX [pivot X Y] [objinfo X Y] [at X Y]
//   <rows, top row first>   one character a pixel: a hex digit is a palette
//   <drawing commands>      index, '.' is left clear; the rows (one block)
//   end                     are put with their lower-left corner at (X, Y),
//                           centred when no "at" is given; rows and
//                           commands are drawn in their order:
//     line X0 Y0 X1 Y1 C [WIDTH]    pixel to pixel
//     rect X Y W H C | frame X Y W H C
//     disc CX CY R C [O] | ring CX CY R C     centres on the pixel grid's
//     poly C [O] X Y X Y ...                  corners (pixel x spans x to
//                                             x + 1); O an outline colour
//     arc CX CY R A0 A1 C [WIDTH]             degrees counter-clockwise
//                                             from east, A0 to A1
//     dots CX CY R N C [SIZE]                 N dots round a circle
//     flare X0 Y0 X1 Y1 HALFWIDTH C [O]       a light's teardrop, narrow at
//                                             (X0, Y0)
//   copy INDEX from SOURCE [recolour A=B ...] [shift DX DY] [pivot X Y] [objinfo X Y]
//   and the navaid shapes of assets_navaids.cpp, drawn by the generator.
// Without a pivot an image's pivot is its centre. Every image of a set must
// be drawn, none twice, none empty.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "assets_common.h"
#include "assets_navaids.h"

namespace assets {
namespace {

constexpr int kTransparentIndex = 7;

struct Image {
  Canvas canvas;
  SymbolPivot pivot{0, 0};
  std::optional<SymbolPivot> objinfo;
  std::string where;
};

struct Set {
  std::string table, pivots, pivots2, where;
  int id = 0, width = 0, height = 0, count = 0;
  std::map<int, Image> images;
};

double Real(const std::string &word, const std::string &where) { return ParseReal(word, where); }
int Int(const std::string &word, const std::string &where) { return ParseInt(word, where); }

int Colour(const std::string &word, const std::string &where) {
  const int c = word.size() == 1 ? HexDigit(word[0]) : -1;
  if (c < 0 || c == kTransparentIndex) Fail(where + ": not a palette colour (0-f but 7): " + word);
  return c;
}

bool IsRow(const std::string &line) {
  return !line.empty() && line.find_first_not_of("0123456789abcdefABCDEF.") == std::string::npos;
}

// One drawing command of an image block.
void Draw(Canvas &c, const std::vector<std::string> &w, const std::string &where) {
  const auto need = [&](size_t n) {
    if (w.size() < n) Fail(where + ": " + w[0] + " needs more values");
  };
  const std::string &op = w[0];
  if (op == "line") {
    need(6);
    const int width = w.size() > 6 ? Int(w[6], where) : 1;
    Paint(c, Line(c.w, c.h, Int(w[1], where), Int(w[2], where), Int(w[3], where), Int(w[4], where), width),
          Colour(w[5], where));
  } else if (op == "rect" || op == "frame") {
    need(6);
    const int x = Int(w[1], where), y = Int(w[2], where), ww = Int(w[3], where), hh = Int(w[4], where);
    Mask m = Polygon(c.w, c.h, {{x, y}, {x + ww, y}, {x + ww, y + hh}, {x, y + hh}});
    Paint(c, op == "rect" ? m : Edge(m), Colour(w[5], where));
  } else if (op == "disc" || op == "ring") {
    need(5);
    const Mask m = Disc(c.w, c.h, Real(w[1], where), Real(w[2], where), Real(w[3], where));
    if (op == "ring") {
      Paint(c, Edge(m), Colour(w[4], where));
    } else if (w.size() > 5) {
      Outlined(
          c, m, [&](int, int) { return Colour(w[4], where); }, Colour(w[5], where));
    } else {
      Paint(c, m, Colour(w[4], where));
    }
  } else if (op == "poly") {
    need(8);
    const int fill = Colour(w[1], where);
    size_t k = 2;
    int outline = -1;
    if ((w.size() - 2) % 2 == 1) outline = Colour(w[k++], where);
    std::vector<Point> pts;
    for (; k + 1 < w.size(); k += 2) pts.emplace_back(Real(w[k], where), Real(w[k + 1], where));
    const Mask m = Polygon(c.w, c.h, pts);
    if (outline >= 0) {
      Outlined(
          c, m, [&](int, int) { return fill; }, outline);
    } else {
      Paint(c, m, fill);
    }
  } else if (op == "arc") {
    need(7);
    const double cx = Real(w[1], where), cy = Real(w[2], where), r = Real(w[3], where);
    const double a0 = Real(w[4], where), a1 = Real(w[5], where);
    const double half = (w.size() > 7 ? Real(w[7], where) : 1.0) / 2;
    const int colour = Colour(w[6], where);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        double a = std::atan2(dy, dx) * 180 / 3.14159265358979323846;
        if (a < a0) a += 360;
        if (std::fabs(std::hypot(dx, dy) - r) <= half && a >= a0 && a <= a1) c.Put(x, y, colour);
      }
    }
  } else if (op == "dots") {
    need(6);
    const double cx = Real(w[1], where), cy = Real(w[2], where), r = Real(w[3], where);
    const int n = Int(w[4], where), colour = Colour(w[5], where);
    const double size = w.size() > 6 ? Real(w[6], where) : 1.0;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * 3.14159265358979323846 * k / n;
      const int x = static_cast<int>(std::floor(cx + r * std::cos(a))),
                y = static_cast<int>(std::floor(cy + r * std::sin(a)));
      for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) c.Put(x + dx, y + dy, colour);
    }
  } else if (op == "flare") {
    need(7);
    const Mask m =
        Flare(c.w, c.h, Real(w[1], where), Real(w[2], where), Real(w[3], where), Real(w[4], where), Real(w[5], where));
    if (w.size() > 7) {
      Outlined(
          c, m, [&](int, int) { return Colour(w[6], where); }, Colour(w[7], where));
    } else {
      Paint(c, m, Colour(w[6], where));
    }
  } else {
    Fail(where + ": unknown drawing command " + op);
  }
}

// Words of "KEY X Y" options after the first two words of a line.
void Options(const std::vector<std::string> &w, size_t from, const std::string &where, Image &img,
             std::optional<SymbolPivot> *at, std::map<int, int> *recolour, SymbolPivot *shift) {
  for (size_t k = from; k < w.size();) {
    const std::string &key = w[k];
    if ((key == "pivot" || key == "objinfo" || key == "at" || key == "shift") && k + 2 < w.size()) {
      const SymbolPivot p{Int(w[k + 1], where), Int(w[k + 2], where)};
      if (key == "pivot") img.pivot = p;
      if (key == "objinfo") img.objinfo = p;
      if (key == "at" && at != nullptr) *at = p;
      if (key == "shift" && shift != nullptr) *shift = p;
      k += 3;
    } else if (key == "recolour" && recolour != nullptr) {
      for (++k; k < w.size() && w[k].size() == 3 && w[k][1] == '='; ++k) {
        (*recolour)[Colour(w[k].substr(0, 1), where)] = Colour(w[k].substr(2, 1), where);
      }
    } else {
      Fail(where + ": unexpected " + key);
    }
  }
}

void Store(Set &set, int index, Image img) {
  if (index < 0 || index >= set.count) Fail(img.where + ": image " + std::to_string(index) + " outside the set");
  if (set.images.count(index) != 0) Fail(img.where + ": image " + std::to_string(index) + " drawn twice");
  set.images[index] = std::move(img);
}

void ParseFile(const std::string &path, std::vector<Set> &sets) {
  const auto lines = ReadLines(path);
  Set *set = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string where = path + ":" + std::to_string(i + 1);
    const std::string &line = lines[i];
    const auto w = Split(line);
    if (w.empty() || line[0] == '#') continue;
    if (w[0] == "set") {
      if (w.size() != 7 && w.size() != 8) Fail(where + ": expected set TABLE ID WIDTH HEIGHT COUNT PIVOTS [PIVOTS2]");
      sets.push_back(Set{w[1],
                         w[6],
                         w.size() == 8 ? w[7] : "",
                         where,
                         Int(w[2], where),
                         Int(w[3], where),
                         Int(w[4], where),
                         Int(w[5], where),
                         {}});
      set = &sets.back();
      continue;
    }
    if (set == nullptr) Fail(where + ": an image before its set");
    if (w[0] == "image") {
      if (w.size() < 2) Fail(where + ": expected image INDEX");
      Image img{Canvas(set->width, set->height), {set->width / 2, set->height / 2}, std::nullopt, where};
      std::optional<SymbolPivot> at;
      Options(w, 2, where, img, &at, nullptr, nullptr);
      // The rows (one block) and the commands, drawn in their order.
      std::vector<std::string> rows;
      std::vector<std::pair<std::vector<std::string>, std::string>> commands;
      size_t rowsAt = 0;  // the number of commands before the rows
      for (++i;; ++i) {
        if (i >= lines.size()) Fail(where + ": missing end");
        const std::string here = path + ":" + std::to_string(i + 1);
        const std::string &l = lines[i];
        if (l == "end") break;
        if (l.empty() || l[0] == '#') continue;
        if (IsRow(l)) {
          if (rows.empty()) rowsAt = commands.size();
          if (!rows.empty() && commands.size() != rowsAt) Fail(here + ": the rows of an image are one block");
          if (!rows.empty() && rows.front().size() != l.size()) Fail(here + ": rows differ in width");
          rows.push_back(l);
        } else {
          commands.emplace_back(Split(l), here);
        }
      }
      const auto paintRows = [&]() {
        const int rw = static_cast<int>(rows.front().size()), rh = static_cast<int>(rows.size());
        if (rw > set->width || rh > set->height) Fail(where + ": the rows are larger than the image");
        const SymbolPivot origin = at.value_or(SymbolPivot{(set->width - rw) / 2, (set->height - rh) / 2});
        for (int r = 0; r < rh; ++r) {
          for (int k = 0; k < rw; ++k) {
            const char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(k)];
            if (ch == '.') continue;
            const int c = HexDigit(ch);
            if (c == kTransparentIndex) Fail(where + ": index 7 is the transparent one; write '.'");
            const int x = origin.x + k, y = origin.y + rh - 1 - r;
            if (!img.canvas.In(x, y)) Fail(where + ": the rows reach outside the image");
            img.canvas.Put(x, y, c);
          }
        }
      };
      for (size_t k = 0; k <= commands.size(); ++k) {
        if (!rows.empty() && k == rowsAt) paintRows();
        if (k < commands.size()) Draw(img.canvas, commands[k].first, commands[k].second);
      }
      Store(*set, Int(w[1], where), std::move(img));
      continue;
    }
    if (w[0] == "copy") {
      if (w.size() < 4 || w[2] != "from") Fail(where + ": expected copy INDEX from SOURCE ...");
      const int source = Int(w[3], where);
      const auto it = set->images.find(source);
      if (it == set->images.end()) Fail(where + ": image " + w[3] + " is not drawn yet");
      Image img = it->second;
      img.where = where;
      std::map<int, int> recolour;
      SymbolPivot shift{0, 0};
      Options(w, 4, where, img, nullptr, &recolour, &shift);
      Canvas moved(set->width, set->height);
      for (int y = 0; y < set->height; ++y) {
        for (int x = 0; x < set->width; ++x) {
          int c = it->second.canvas.Get(x, y);
          if (c == kClear) continue;
          if (recolour.count(c) != 0) c = recolour[c];
          moved.Put(x + shift.x, y + shift.y, c);
        }
      }
      img.canvas = moved;
      Store(*set, Int(w[1], where), std::move(img));
      continue;
    }
    std::vector<GeneratedSymbol> made;
    if (!GenerateNavaids(w, set->width, set->height, where, made)) Fail(where + ": unknown command " + w[0]);
    for (GeneratedSymbol &g : made) Store(*set, g.index, Image{std::move(g.canvas), g.pivot, std::nullopt, where});
  }
}

std::vector<uint8_t> Encode(const Set &set) {
  const int rowBytes = (set.width * 4 + 31) / 32 * 4;
  std::vector<uint8_t> out;
  for (const auto &[index, img] : set.images) {
    for (int y = 0; y < set.height; ++y) {
      std::vector<uint8_t> row(static_cast<size_t>(rowBytes), kTransparentIndex << 4 | kTransparentIndex);
      for (int x = 0; x < set.width; ++x) {
        int c = img.canvas.Get(x, y);
        if (c == kClear) c = kTransparentIndex;
        uint8_t &b = row[static_cast<size_t>(x / 2)];
        b = x % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | c << 4) : static_cast<uint8_t>((b & 0xF0) | c);
      }
      out.insert(out.end(), row.begin(), row.end());
    }
  }
  return out;
}

std::string PivotTable(const Set &set, const std::string &name, bool second) {
  std::ostringstream o;
  o << "const std::array<PL_PIVOT, " << set.count << "> " << name << " = {{\n";
  for (const auto &[index, img] : set.images) {
    const SymbolPivot p = second && img.objinfo ? *img.objinfo : img.pivot;
    o << "    {" << p.x << ", " << p.y << "},  // " << index << "\n";
  }
  o << "}};\n\n";
  return o.str();
}

}  // namespace

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int Symbols(int argc, char **argv) {
  if (argc < 3) Fail("usage: velmar-assets symbols OUT.cpp HEADER SOURCE.txt...");
  std::vector<Set> sets;
  for (int i = 2; i < argc; ++i) ParseFile(argv[i], sets);
  std::ostringstream o;
  o << "// Generated by velmar-assets; do not edit.\n#include \"" << argv[1] << "\"\n\n";
  for (const Set &set : sets) {
    for (int k = 0; k < set.count; ++k) {
      const auto it = set.images.find(k);
      if (it == set.images.end()) Fail(set.where + ": image " + std::to_string(k) + " of " + set.table + " is missing");
      const Image &img = it->second;
      if (std::all_of(img.canvas.px.begin(), img.canvas.px.end(), [](int c) { return c == kClear; })) {
        Fail(img.where + ": image " + std::to_string(k) + " is empty");
      }
      for (const SymbolPivot &p : {img.pivot, img.objinfo.value_or(img.pivot)}) {
        if (!img.canvas.In(p.x, p.y)) Fail(img.where + ": the pivot lies outside the image");
      }
    }
    o << "// Set " << set.id << ": " << set.count << " images of " << set.width << " x " << set.height << ".\n";
    o << "const U8 " << set.table << "[] = {\n" << Bytes(Encode(set)) << "};\n\n";
    o << PivotTable(set, set.pivots, false);
    if (!set.pivots2.empty()) o << PivotTable(set, set.pivots2, true);
  }
  WriteIfChanged(argv[0], o.str());
  return 0;
}

}  // namespace assets
