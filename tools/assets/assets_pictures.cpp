// Icons and images from text pictures, into the stored formats of the unit.
//
// Source format, one block per picture ('#' lines are comments):
//   icon NAME FORMAT          palette icon; FORMAT: padded, unpadded, transparent,
//   <rows, top row first>     rle or rle_transparent; one character a pixel: a hex
//   end                       digit is an icon palette index, '.' is transparent
//   image NAME | image32 NAME [plain] | icon32 NAME
//   color C RRGGBB[AA]        full-colour pictures name their colours per block;
//   <rows, top row first>     '.' is transparent (32-bit pictures only)
//   end
// image: 16-bit IMAGE; image32: IMAGE32 (plain: no runs, for rotated drawing);
// icon32: an ICON_PNG_IMAGE32 icon (16-bit data when both sides are 60 or more,
// else plain 32-bit entries, so that it can also be drawn rotated).
#include <algorithm>
#include <array>
#include <map>
#include <sstream>

#include "assets_common.h"
#include "util/u_rle_nibble.h"

namespace assets {
namespace {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

constexpr int kTransparent = -1;

struct Picture {
  std::string kind, name, format, where;
  bool plain = false;
  int width = 0, height = 0;
  std::vector<int> index;  // palette icons: index or kTransparent, top row first
  std::vector<Rgba> rgba;  // full colour, top row first
};

// Nibble run-length coding: the marker is the least frequent nibble; runs of 4
// or more (at most 128) become run codes; the marker's own nibbles are coded
// as short runs of it.
std::vector<uint8_t> NibbleRle(const std::vector<uint8_t> &nibbles) {
  std::array<size_t, 16> counts{};
  for (uint8_t v : nibbles) counts[v]++;
  const uint8_t m = static_cast<uint8_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());
  std::vector<uint8_t> out{m};
  for (size_t i = 0; i < nibbles.size();) {
    const uint8_t v = nibbles[i];
    size_t run = 1;
    while (i + run < nibbles.size() && nibbles[i + run] == v && run < 128) ++run;
    if (run >= 4) {
      const size_t count = run - 1;
      out.push_back(m);
      if (run <= 8) {
        out.push_back(static_cast<uint8_t>(count));
      } else {
        out.push_back(static_cast<uint8_t>(8 + (count >> 4)));
        out.push_back(static_cast<uint8_t>(count & 15));
      }
      out.push_back(v);
    } else if (v == m) {
      out.push_back(m);
      out.push_back(static_cast<uint8_t>(run - 1));
    } else {
      for (size_t k = 0; k < run; ++k) out.push_back(v);
    }
    i += run;
  }
  std::vector<uint8_t> bytes((out.size() + 1) / 2, 0);
  for (size_t k = 0; k < out.size(); ++k) bytes[k / 2] |= static_cast<uint8_t>(k % 2 ? out[k] : out[k] << 4);
  // The unit's decoder must give back every nibble.
  NIBBLE_RLE_STATE s;
  U_RLE_NIBBLE_vInitBounded(&s, bytes.data(), bytes.size());
  for (uint8_t v : nibbles) {
    if (U_RLE_NIBBLE_u8GetNext(&s) != v || s.bOverrun) Fail("nibble coding does not decode back");
  }
  return bytes;
}

std::vector<uint8_t> PackNibbles(const std::vector<uint8_t> &nibbles) {
  std::vector<uint8_t> bytes((nibbles.size() + 1) / 2, 0);
  for (size_t k = 0; k < nibbles.size(); ++k) {
    bytes[k / 2] |= static_cast<uint8_t>(k % 2 ? nibbles[k] : nibbles[k] << 4);
  }
  return bytes;
}

// Rows bottom first.
template <class T>
std::vector<T> BottomUp(const std::vector<T> &v, int w, int h) {
  std::vector<T> out;
  for (int y = h - 1; y >= 0; --y)
    out.insert(out.end(), v.begin() + static_cast<ptrdiff_t>(y) * w, v.begin() + static_cast<ptrdiff_t>(y + 1) * w);
  return out;
}

std::vector<uint16_t> EncodeImage16(const Picture &p) {
  std::vector<uint16_t> out;
  const auto px = BottomUp(p.rgba, p.width, p.height);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width;) {
      const Rgba &e = px[static_cast<size_t>(y) * p.width + x];
      // 0xFFFF is the run marker: white is stored a hair darker.
      uint16_t c = static_cast<uint16_t>(((e.r >> 3) << 11) | ((e.g >> 2) << 5) | (e.b >> 3));
      if (c == 0xFFFF) c = 0xFFDF;
      int run = 1;
      while (x + run < p.width && px[static_cast<size_t>(y) * p.width + x + run] == e && run < 65535) ++run;
      out.push_back(c);
      if (run >= 3) {
        out.push_back(0xFFFF);
        out.push_back(static_cast<uint16_t>(run - 1));
      } else if (run == 2) {
        out.push_back(c);
      }
      x += run;
    }
  }
  return out;
}

std::vector<uint8_t> EncodeImage32(const Picture &p, bool plain) {
  std::vector<uint8_t> out;
  auto px = BottomUp(p.rgba, p.width, p.height);
  for (auto &e : px) {
    if (e.a == 0) e = Rgba{};  // never mistaken for a run entry
  }
  auto put = [&](const Rgba &e) { out.insert(out.end(), {e.r, e.g, e.b, e.a}); };
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width;) {
      const Rgba &e = px[static_cast<size_t>(y) * p.width + x];
      int run = 1;
      while (!plain && x + run < p.width && px[static_cast<size_t>(y) * p.width + x + run] == e && run < 65536) ++run;
      put(e);
      if (run >= 3) {
        put(Rgba{90, static_cast<uint8_t>((run - 1) & 255), static_cast<uint8_t>((run - 1) >> 8), 0});
      } else if (run == 2) {
        put(e);
      }
      x += run;
    }
  }
  return out;
}

std::string ArrayU8(const std::string &id, const std::vector<uint8_t> &d) {
  return "const U8 " + id + "[] = {\n" + Bytes(d) + "};\n";
}

// Emits one palette icon in its format.
std::string EmitIcon(const Picture &p, std::string &decl) {
  const std::string n = p.name;
  std::ostringstream o;
  const bool anyTransparent = std::count(p.index.begin(), p.index.end(), kTransparent) > 0;
  std::vector<uint8_t> colors, mask;
  for (int v : p.index) {
    colors.push_back(static_cast<uint8_t>(v == kTransparent ? 0 : v));
    mask.push_back(v == kTransparent ? 15 : 0);
  }
  // For the formats with a transparent index: the first index the picture does not use.
  int transparentIndex = -1;
  for (int i = 0; i < 16 && transparentIndex < 0; ++i) {
    if (std::find(p.index.begin(), p.index.end(), i) == p.index.end()) transparentIndex = i;
  }
  const std::string W = std::to_string(p.width), H = std::to_string(p.height);
  std::string body;
  o << "namespace {\n";
  if (p.format == "padded") {
    const int stride = (p.width + 7) / 8 * 8;
    auto words = [&](const std::vector<uint8_t> &nib) {
      std::vector<uint32_t> w(static_cast<size_t>(stride) * p.height / 8, 0);
      for (int k = 0; k < p.height; ++k) {
        for (int x = 0; x < p.width; ++x) {
          w[(static_cast<size_t>(k) * stride + x) >> 3] |= uint32_t{nib[static_cast<size_t>(k) * p.width + x]}
                                                           << ((7 - (x & 7)) * 4);
        }
      }
      return w;
    };
    auto bitmap = [&](const std::string &id) {
      return "const BITMAP " + id + "_bm = {const_cast<U32 *>(" + id + "), " + W + ", " + H + ", 0, " + H + " - 1, " +
             W + " - 1, 0, " + W + ", " + H + ", 0, " + H + " - 1, " + W + " - 1, 0, " + std::to_string(stride) +
             "u, " + H + "u};\n";
    };
    o << "const U32 " << n << "_c[] = {\n" << Words32(words(colors)) << "};\n" << bitmap(n + "_c");
    if (anyTransparent) o << "const U32 " << n << "_m[] = {\n" << Words32(words(mask)) << "};\n" << bitmap(n + "_m");
    body = "&" + n + "_c_bm, " + (anyTransparent ? "&" + n + "_m_bm" : std::string("nullptr")) + ", " + W + ", " + H +
           ", ICON_PADDED_BITMAPS, sizeof(" + n + "_c), " + (anyTransparent ? "sizeof(" + n + "_m)" : std::string("0"));
  } else if (p.format == "unpadded" || p.format == "rle") {
    const bool rle = p.format == "rle";
    o << ArrayU8(n + "_c", rle ? NibbleRle(colors) : PackNibbles(colors));
    if (anyTransparent) o << ArrayU8(n + "_m", rle ? NibbleRle(mask) : PackNibbles(mask));
    body = n + "_c, " + (anyTransparent ? n + "_m" : std::string("nullptr")) + ", " + W + ", " + H + ", " +
           (rle ? "ICON_RLE_BUFFERS" : "ICON_UNPADDED_BUFFERS") + ", sizeof(" + n + "_c), " +
           (anyTransparent ? "sizeof(" + n + "_m)" : std::string("0"));
  } else if (p.format == "transparent" || p.format == "rle_transparent") {
    const bool rle = p.format == "rle_transparent";
    if (transparentIndex < 0) Fail(p.where + ": every index is used; no transparent index left");
    for (size_t k = 0; k < colors.size(); ++k) {
      if (p.index[k] == kTransparent) colors[k] = static_cast<uint8_t>(transparentIndex);
    }
    o << ArrayU8(n + "_c", rle ? NibbleRle(colors) : PackNibbles(colors));
    o << "const U8 " << n << "_t = " << transparentIndex << ";\n";
    body = n + "_c, &" + n + "_t, " + W + ", " + H + ", " +
           (rle ? "ICON_RLE_TRANSPARENT_COLOR" : "ICON_TRANSPARENT_COLOR") + ", sizeof(" + n + "_c), 1";
  } else {
    Fail(p.where + ": unknown icon format " + p.format);
  }
  o << "}  // namespace\nextern const ICON " << n << ";\nconst ICON " << n << " = {" << body << "};\n\n";
  decl += "extern const ICON " + n + ";\n";
  return o.str();
}

std::string EmitFullColour(const Picture &p, std::string &decl) {
  const std::string n = p.name, W = std::to_string(p.width), H = std::to_string(p.height);
  std::ostringstream o;
  o << "namespace {\n";
  const bool big = p.width >= 60 && p.height >= 60;
  if (p.kind == "image" || (p.kind == "icon32" && big)) {
    o << "const U16 " << n << "_d[] = {\n" << Words16(EncodeImage16(p)) << "};\n";
  } else {
    o << ArrayU8(n + "_d", EncodeImage32(p, p.plain || p.kind == "icon32"));
  }
  o << "}  // namespace\n";
  if (p.kind == "icon32") {
    o << "extern const ICON " << n << ";\nconst ICON " << n << " = {" << n << "_d, nullptr, " << W << ", " << H
      << ", ICON_PNG_IMAGE32, sizeof(" << n << "_d), 0};\n\n";
    decl += "extern const ICON " + n + ";\n";
  } else {
    const std::string type = p.kind == "image" ? "IMAGE" : "IMAGE32";
    o << "extern const " << type << " " << n << ";\nconst " << type << " " << n << " = {" << n << "_d, nullptr, " << W
      << ", " << H << ", 0, sizeof(" << n << "_d)};\n\n";
    decl += "extern const " + type + " " + n + ";\n";
  }
  return o.str();
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void ParseFile(const std::string &path, std::vector<Picture> &pictures) {
  const auto lines = ReadLines(path);
  Picture *cur = nullptr;
  std::map<char, Rgba> colours;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string where = path + ":" + std::to_string(i + 1);
    const std::string &line = lines[i];
    const auto w = Split(line);
    if (cur == nullptr) {
      if (w.empty() || line[0] == '#') continue;
      Picture p;
      p.kind = w[0];
      p.where = where;
      if (p.kind == "icon" && w.size() == 3) {
        p.name = w[1], p.format = w[2];
      } else if ((p.kind == "image" || p.kind == "icon32") && w.size() == 2) {
        p.name = w[1];
      } else if (p.kind == "image32" && (w.size() == 2 || (w.size() == 3 && w[2] == "plain"))) {
        p.name = w[1], p.plain = w.size() == 3;
      } else {
        Fail(where + ": expected icon, image, image32 or icon32");
      }
      pictures.push_back(p);
      cur = &pictures.back();
      colours.clear();
      continue;
    }
    if (line == "end") {
      if (cur->height == 0) Fail(cur->where + ": empty picture");
      cur = nullptr;
      continue;
    }
    if (cur->kind != "icon" && w.size() == 3 && w[0] == "color" && w[1].size() == 1) {
      const unsigned long v = std::stoul(w[2], nullptr, 16);
      const bool alpha = w[2].size() == 8;
      if (w[2].size() != 6 && !alpha) Fail(where + ": colour RRGGBB or RRGGBBAA");
      colours[w[1][0]] = alpha ? Rgba{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}
                               : Rgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
      continue;
    }
    if (cur->width == 0) cur->width = static_cast<int>(line.size());
    if (static_cast<int>(line.size()) != cur->width || cur->width == 0) Fail(where + ": rows differ in width");
    for (char c : line) {
      if (cur->kind == "icon") {
        const int v = c == '.' ? kTransparent : HexValue(c);
        if (c != '.' && v < 0) Fail(where + ": not a palette index: " + std::string(1, c));
        cur->index.push_back(v);
      } else if (c == '.' && cur->kind != "image") {
        cur->rgba.push_back(Rgba{});
      } else {
        auto it = colours.find(c);
        if (it == colours.end()) Fail(where + ": colour not named: " + std::string(1, c));
        cur->rgba.push_back(it->second);
      }
    }
    cur->height++;
  }
  if (cur != nullptr) Fail(cur->where + ": missing end");
}

}  // namespace

int Pictures(int argc, char **argv) {
  if (argc < 3) Fail("usage: velmar-assets pictures OUT.cpp OUT.h SOURCE.txt...");
  std::vector<Picture> pictures;
  for (int i = 2; i < argc; ++i) ParseFile(argv[i], pictures);

  std::string header = argv[1];
  header = header.substr(header.find_last_of('/') + 1);
  std::string decl =
      "// Generated by velmar-assets; do not edit.\n#pragma once\n\n#include \"gfx_assets/g_icon.h\"\n#include \"gfx_assets/g_image.h\"\n\n";
  std::string text = "// Generated by velmar-assets; do not edit.\n#include \"" + header + "\"\n\n";
  for (const Picture &p : pictures) text += p.kind == "icon" ? EmitIcon(p, decl) : EmitFullColour(p, decl);
  WriteIfChanged(argv[0], text);
  WriteIfChanged(argv[1], decl);
  return 0;
}

}  // namespace assets
