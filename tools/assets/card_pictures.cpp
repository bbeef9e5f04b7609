// Build-time generator of the card module's two built-in pictures: example
// screens of the weather chart view and of the lake-chart view, each with its
// data panel, as 800 x 480 8-bit RGB PNG files (not interlaced, filter 0 on
// every row, image data in IDAT chunks of 16,384 bytes), written as C++ arrays.
//
//   velmar-card-pictures OUT.cpp [PREVIEW_DIR]
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_box.h"
#include "graphics/g_circle.h"
#include "graphics/g_line.h"
#include "LSVC/l_config.h"

// The drawing library stands on the runtime; this tool starts no task.
const TASK_PARAM TaskParams[ntasks] = {};

namespace {

constexpr U32 kWidth = 800, kHeight = 480, kPanel = 210;
constexpr size_t kIdatBytes = 16384;

COLOR Rgb(U8 r, U8 g, U8 b) { return G_COLOR_colorFromRGB888(r, g, b); }

struct Canvas {
  std::vector<U32> buffer = std::vector<U32>(kWidth * kHeight / 2);
  BITMAP bm{};
  Canvas() { G_BUFFERS_pCreateBitmap(kWidth, kHeight, &bm, buffer.data()); }
  void Box(S32 x, S32 y, U32 w, U32 h, COLOR c) {
    POINT p{x, y};
    G_BOX_vDrawFilled(&bm, c, &p, w, h);
  }
  void Disc(S32 x, S32 y, U32 d, COLOR c) {
    POINT p{x, y};
    G_CIRCLE_vDrawFilled(&bm, c, &p, d);
  }
  void Ring(S32 x, S32 y, U32 d, COLOR c) {
    POINT p{x, y};
    G_CIRCLE_vDraw(&bm, c, &p, d);
  }
  void Line(S32 x0, S32 y0, S32 x1, S32 y1, COLOR c) {
    POINT a{x0, y0}, b{x1, y1};
    G_LINE_vDraw(&bm, c, &a, &b);
  }
  void Text(S32 x, S32 y, const char *s, COLOR c, const FONT_DEF *f = std_16x17_font_def_ptr) {
    POINT p{x, y};
    G_STRING_vPut(&bm, c, &p, f, reinterpret_cast<const BYTE *>(s));
  }
  // The boat: a triangle pointing up from its base at (x, y).
  void Boat(S32 x, S32 y, S32 w) {
    Line(x, y, x + w / 2, y + 28, Rgb(0, 0, 0));
    Line(x + w / 2, y + 28, x + w, y, Rgb(0, 0, 0));
    Line(x, y, x + w, y, Rgb(0, 0, 0));
  }
  // The white legend box at the lower left.
  void Legend(const char *text, U32 w) {
    Box(8, 8, w, 26, Rgb(255, 255, 255));
    Text(14, 15, text, Rgb(0, 0, 0), std_11x14_font_def_ptr);
  }
  // The panel at the right: a title and rows of label and value.
  void Panel(const char *title, const std::vector<std::pair<const char *, const char *>> &rows) {
    const S32 left = kWidth - kPanel;
    Box(left, 0, kPanel, kHeight, Rgb(24, 32, 48));
    Line(left, 0, left, kHeight - 1, Rgb(200, 208, 220));
    Box(left, kHeight - 40, kPanel, 40, Rgb(40, 64, 104));
    Text(left + 12, kHeight - 28, title, Rgb(255, 255, 255));
    S32 y = kHeight - 76;
    for (const auto &[label, value] : rows) {
      Text(left + 12, y, label, Rgb(150, 170, 200), std_11x14_font_def_ptr);
      Text(left + 12, y - 22, value, Rgb(255, 255, 255));
      Line(left + 8, y - 32, kWidth - 9, y - 32, Rgb(60, 72, 96));
      y -= 54;
    }
  }
  // Logical rows (y up) to RGB rows, top first.
  std::vector<U8> Rgb888() const {
    std::vector<U8> out;
    const COLOR *px = reinterpret_cast<const COLOR *>(bm.pBuffer);
    for (U32 row = 0; row < kHeight; ++row) {
      for (U32 x = 0; x < kWidth; ++x) {
        const COLOR c = px[row * bm.__u32PixelWidthOfBuffer + x];
        out.push_back(static_cast<U8>(G_COLOR_u32Red(c) * 255 / 31));
        out.push_back(static_cast<U8>(G_COLOR_u32Green(c) * 255 / 63));
        out.push_back(static_cast<U8>(G_COLOR_u32Blue(c) * 255 / 31));
      }
    }
    return out;
  }
};

void Chunk(std::vector<U8> *png, const char *type, const U8 *data, size_t size) {
  const U32 n = static_cast<U32>(size);
  const U8 length[4] = {static_cast<U8>(n >> 24), static_cast<U8>(n >> 16), static_cast<U8>(n >> 8),
                        static_cast<U8>(n)};
  png->insert(png->end(), length, length + 4);
  const size_t start = png->size();
  png->insert(png->end(), type, type + 4);
  png->insert(png->end(), data, data + size);
  const uLong crc = crc32(0, png->data() + start, static_cast<uInt>(size + 4));
  const U8 c[4] = {static_cast<U8>(crc >> 24), static_cast<U8>(crc >> 16), static_cast<U8>(crc >> 8),
                   static_cast<U8>(crc)};
  png->insert(png->end(), c, c + 4);
}

std::vector<U8> Png(const Canvas &canvas) {
  const std::vector<U8> rgb = canvas.Rgb888();
  std::vector<U8> raw;
  for (U32 row = 0; row < kHeight; ++row) {
    raw.push_back(0);  // filter 0
    raw.insert(raw.end(), rgb.begin() + row * kWidth * 3, rgb.begin() + (row + 1) * kWidth * 3);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<U8> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
  packed.resize(packedSize);
  std::vector<U8> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const U8 ihdr[13] = {0, 0, kWidth >> 8, kWidth & 0xFF, 0, 0, kHeight >> 8, kHeight & 0xFF, 8, 2, 0, 0, 0};
  Chunk(&png, "IHDR", ihdr, sizeof ihdr);
  for (size_t at = 0; at < packed.size(); at += kIdatBytes) {
    Chunk(&png, "IDAT", packed.data() + at, std::min(kIdatBytes, packed.size() - at));
  }
  Chunk(&png, "IEND", nullptr, 0);
  return png;
}

// A coast of overlapping discs along a wavy line.
void Coast(Canvas *c, COLOR land, const std::vector<POINT> &centres, U32 d) {
  for (const POINT &p : centres) c->Disc(p.x, p.y, d, land);
}

Canvas Weather() {
  Canvas c;
  const COLOR sea = Rgb(120, 170, 215), land = Rgb(222, 206, 160), grid = Rgb(150, 190, 225);
  c.Box(0, 0, kWidth - kPanel, kHeight, sea);
  for (S32 x = 60; x < static_cast<S32>(kWidth - kPanel); x += 120) c.Line(x, 0, x, kHeight - 1, grid);
  for (S32 y = 40; y < static_cast<S32>(kHeight); y += 100) c.Line(0, y, kWidth - kPanel - 1, y, grid);
  Coast(&c, land, {{-40, 420}, {40, 470}, {120, 430}, {30, 330}, {-20, 250}, {60, 400}, {170, 480}}, 150);
  Coast(&c, land, {{520, -40}, {590, 20}, {470, 10}, {560, 90}}, 140);
  // Rain bands: light, moderate, heavy.
  const COLOR bands[] = {Rgb(90, 200, 90), Rgb(240, 220, 60), Rgb(230, 80, 50)};
  const struct {
    S32 x, y;
    U32 d;
  } cells[] = {{300, 300, 170}, {380, 250, 130}, {250, 180, 110}, {450, 380, 90}};
  for (int band = 0; band < 3; ++band) {
    for (const auto &cell : cells) c.Disc(cell.x, cell.y, cell.d * (3 - band) / 3, bands[band]);
  }
  // Wind barbs across the water.
  for (S32 x = 130; x < 560; x += 110) {
    for (S32 y = 90; y < 460; y += 120) {
      c.Line(x, y, x + 24, y + 18, Rgb(30, 40, 70));
      c.Line(x + 24, y + 18, x + 18, y + 28, Rgb(30, 40, 70));
      c.Line(x + 18, y + 14, x + 12, y + 24, Rgb(30, 40, 70));
    }
  }
  // The boat.
  c.Boat(200, 120, 20);
  c.Legend("Precip. 1 hr", 150);
  c.Panel("Weather", {{"Wind", "14 kn NE"},
                      {"Air Temp.", "64 F"},
                      {"Pressure", "1013 mb"},
                      {"Waves", "3 ft"},
                      {"Visibility", "6 mi"},
                      {"Storm Cells", "2 nearby"},
                      {"Updated", "12:05"}});
  return c;
}

Canvas Shoalmap() {
  Canvas c;
  const COLOR land = Rgb(214, 200, 150), deep = Rgb(70, 120, 190), shoal = Rgb(170, 215, 235);
  c.Box(0, 0, kWidth - kPanel, kHeight, land);
  // The lake: shallow rim, then ever deeper water inwards with its contours.
  const struct { S32 x, y; } basin[] = {{180, 240}, {300, 290}, {420, 220}, {330, 140}, {230, 330}};
  const U32 sizes[] = {300, 250, 200, 150, 100};
  const COLOR fills[] = {shoal, Rgb(130, 190, 225), Rgb(100, 160, 210), Rgb(85, 140, 200), deep};
  // Each depth's area drawn over a slightly larger one in the contour colour:
  // the contour shows only where the area ends.
  for (int level = 0; level < 5; ++level) {
    if (level > 0) {
      for (const auto &b : basin) c.Disc(b.x, b.y, sizes[level] + 3, Rgb(40, 80, 140));
    }
    for (const auto &b : basin) c.Disc(b.x, b.y, sizes[level], fills[level]);
  }
  const char *depths[] = {"5", "10", "15", "20"};
  // Each label inside its band, on a diagonal from the deepest point.
  for (int level = 1; level < 5; ++level) {
    const S32 r = static_cast<S32>(sizes[level]) / 2 - 12;
    c.Text(420 + r * 707 / 1000 - 6, 220 - r * 707 / 1000 - 5, depths[level - 1], Rgb(20, 40, 90),
           std_11x14_font_def_ptr);
  }
  // A track along the east shore and the boat.
  for (S32 i = 1; i < 8; ++i) c.Disc(468 - i * 14, 114 + i * 22, 4, Rgb(200, 30, 30));
  c.Boat(456, 100, 24);
  c.Legend("Scale 1/4 mi", 130);
  c.Panel("Lake Chart", {{"Depth", "18.4 ft"},
                         {"Water Temp.", "62 F"},
                         {"Speed", "2.6 mph"},
                         {"Contours", "5 ft"},
                         {"Shallow Water", "6 ft"},
                         {"Lake", "Pine Lake"},
                         {"Area", "412 acres"}});
  return c;
}

void Emit(FILE *out, const char *name, const std::vector<U8> &png) {
  std::fprintf(out, "extern const U8 %s[] = {", name);
  for (size_t i = 0; i < png.size(); ++i) std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n  " : "", png[i]);
  std::fprintf(out, "\n};\nextern const int %s_size = %zu;\n", name, png.size());
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velmar-card-pictures OUT.cpp [PREVIEW_DIR]\n");
    return 1;
  }
  const std::vector<U8> weather = Png(Weather()), shoalmap = Png(Shoalmap());
  if (weather.empty() || shoalmap.empty()) return 1;
  FILE *out = std::fopen(argv[1], "w");
  if (out == nullptr) return 1;
  std::fprintf(out, "// Generated by velmar-card-pictures: the built-in pictures. Do not edit.\n");
  std::fprintf(out, "#include \"u_mmc_pictures.h\"\n\n");
  Emit(out, "s_u8WeatherImage_code", weather);
  Emit(out, "s_u8ShoalmapImage_code", shoalmap);
  if (std::fclose(out) != 0) return 1;
  if (argc > 2) {
    for (const auto &[name, png] : {std::pair{"weather.png", &weather}, std::pair{"shoalmap.png", &shoalmap}}) {
      FILE *f = std::fopen((std::string(argv[2]) + "/" + name).c_str(), "wb");
      if (f == nullptr) return 1;
      std::fwrite(png->data(), 1, png->size(), f);
      std::fclose(f);
    }
  }
  return 0;
}
