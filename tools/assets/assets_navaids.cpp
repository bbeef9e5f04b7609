// The navaid shapes that the generator draws: every buoy shape in every
// colour pattern, beacons, topmarks, calling-in arrows and photo marks. The
// large (near) and small (far) sets share the arrangement of a shape
// standing on its position mark, the topmarks above it; the shapes are given
// in continuous coordinates (pixel x spans x to x + 1), y upwards.
#include "assets_navaids.h"

#include <map>

#include "assets_common.h"

namespace assets {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Colour indices given to Paint, Outlined and Canvas::Put, in the same number space as the colour
// argument of Topmark.
enum : int {
  kBlack = 0,
  kBrown = 1,
  kDarkGrey = 8,
  kRed = 9,
  kGreen = 10,
  kYellow = 11,
  kBlue = 12,
  kMagenta = 13,
  kCyan = 6,
  kWhite = 15,
};

// The frame of a size: the image, the pivot, the centre line and the base of
// the shapes.
struct Frame {
  int w, h;
  // Whole pixel indices, while cx and base are continuous: near pivot column 12 spans 12 to 13, so
  // the centre line is 12.5.
  SymbolPivot pivot;
  // The base rests on the position mark. Near, the disc of radius 2.5 around y 2.5 ends at 5.0;
  // far, radius 1.5 around 1.5 ends at 3.0. Changing a pivot or a radius in PositionMark means
  // changing the base too.
  double cx, base;
  bool near;
};

// Pivot, centre line and base are fixed per size and do not follow w and h, so the image must be
// large enough for them: the near super buoy spans x 1.5 to 23.5 and the near topmarks end at y
// 27.5.
Frame FrameOf(const std::string &size, int w, int h, const std::string &where) {
  if (size == "near") return {w, h, {12, 2}, 12.5, 5.0, true};
  if (size == "far") return {w, h, {8, 1}, 8.5, 3.0, false};
  Fail(where + ": a size is near or far, not " + size);
}

// Ends the run on an unknown letter. Blue, magenta and cyan have no letter, since b is taken by
// black.
int LetterColour(char c, const std::string &where) {
  static const std::map<char, int> kLetters = {{'r', kRed},   {'g', kGreen}, {'y', kYellow},  {'b', kBlack},
                                               {'w', kWhite}, {'n', kBrown}, {'e', kDarkGrey}};
  const auto it = kLetters.find(c);
  if (it == kLetters.end()) Fail(where + ": not a colour letter: " + std::string(1, c));
  return it->second;
}

struct Pattern {
  // Empty means no colours were given, which Banded fills with white.
  std::vector<int> colours;  // top first, or left first
  bool stripes = false;
  bool mooring = false;
};

// Colours sit at the even positions and joiners at the odd ones. "m:r|w" sets mooring, leaves
// "r|w", and gives red, white with stripes true; "rw" fails at its second character.
Pattern ParsePattern(std::string text, const std::string &where) {
  Pattern p;
  if (text.rfind("m:", 0) == 0) {
    p.mooring = true;
    text = text.substr(2);
  }
  // Must come before the loop, which would look up the lone dash as a colour letter and fail.
  if (text == "-") return p;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i % 2 == 1) {
      if (text[i] != '-' && text[i] != '|') Fail(where + ": colours are joined by - or |");
      p.stripes = text[i] == '|';
      continue;
    }
    p.colours.push_back(LetterColour(text[i], where));
  }
  return p;
}

// The extent of a shape.
struct Extent {
  // Starts inverted, so that the first set pixel replaces all four bounds; a mask with no set
  // pixel keeps x1 and y1 at -1.
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};
// The bounds are inclusive pixel indices, hence the + 1 wherever a width or height is taken from
// them.
Extent ExtentOf(const Mask &m) {
  Extent e;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.Get(x, y)) e = {std::min(e.x0, x), std::min(e.y0, y), std::max(e.x1, x), std::max(e.y1, y)};
  return e;
}

// Fills a shape with the pattern's bands (white without colours) and
// outlines it in black.
void Banded(Canvas &c, const Mask &m, const Pattern &p) {
  const Extent e = ExtentOf(m);
  const auto colour = [&](int x, int y) {
    // Must return before the band arithmetic: with no colours there is no element to index.
    if (p.colours.empty()) return static_cast<int>(kWhite);
    const int n = static_cast<int>(p.colours.size());
    // Splits the extent into n equal parts by integer division. Bands count down from y1 because y
    // runs upwards and the first colour is the top one: for rows 5 to 19 and three colours, rows
    // 19 to 15 give 0, 14 to 10 give 1 and 9 to 5 give 2.
    const int k = p.stripes ? (x - e.x0) * n / (e.x1 - e.x0 + 1) : (e.y1 - y) * n / (e.y1 - e.y0 + 1);
    return p.colours[static_cast<size_t>(std::clamp(k, 0, n - 1))];
  };
  Outlined(c, m, colour, kBlack);
}

// The position mark: a small circle with its centre on the pivot.
void PositionMark(Canvas &c, const Frame &f) {
  // Adding 0.5 goes from the pivot's pixel index to the centre of that pixel.
  const double px = f.pivot.x + 0.5, py = f.pivot.y + 0.5;
  const Mask disc = Disc(c.w, c.h, px, py, f.near ? 2.5 : 1.5);
  Paint(c, Edge(disc), kBlack);
  c.Put(f.pivot.x, f.pivot.y, kBlack);
}

// Takes its size from the frame, so masks combined by Add or Remove have equal dimensions.
Mask Poly(const Frame &f, std::vector<Point> pts) { return Polygon(f.w, f.h, pts); }

// Corners are offsets from the centre line x and the base b, in pixels. The far shapes are drawn
// separately rather than scaled, so a new shape needs an entry in both branches; a name missing
// from the branch in use falls through to Fail.
Mask BuoyShape(const Frame &f, const std::string &shape, const std::string &where) {
  const double x = f.cx, b = f.base;
  if (f.near) {
    if (shape == "conical") return Poly(f, {{x - 6, b}, {x + 6, b}, {x, b + 13.5}});
    if (shape == "can") return Poly(f, {{x - 5.5, b}, {x + 5.5, b}, {x + 4.5, b + 11}, {x - 4.5, b + 11}});
    if (shape == "pillar") return Poly(f, {{x - 5.5, b}, {x + 5.5, b}, {x + 2, b + 15}, {x - 2, b + 15}});
    if (shape == "spar") return Poly(f, {{x - 2, b}, {x + 2, b}, {x + 1.5, b + 15}, {x - 1.5, b + 15}});
    if (shape == "diamond") return Poly(f, {{x, b}, {x + 5.5, b + 7}, {x, b + 14}, {x - 5.5, b + 7}});
    if (shape == "barrel") {
      return Poly(f, {{x - 6, b},
                      {x + 6, b},
                      {x + 8, b + 2},
                      {x + 8, b + 5},
                      {x + 6, b + 7},
                      {x - 6, b + 7},
                      {x - 8, b + 5},
                      {x - 8, b + 2}});
    }
    if (shape == "super") {
      // A flat hull with a narrow tower joined on top, merged into one mask so that the bands and
      // the outline run over both as one body.
      Mask m = Poly(f, {{x - 11, b}, {x + 11, b}, {x + 11, b + 4}, {x - 11, b + 4}});
      m.Add(Poly(f, {{x - 3, b + 4}, {x + 3, b + 4}, {x + 2, b + 9}, {x - 2, b + 9}}));
      return m;
    }
    if (shape == "spherical") {
      // The disc reaches half a pixel below the base (10.5 - 6 = 4.5 against 5).
      Mask m = Disc(f.w, f.h, x, b + 5.5, 6);
      // Cuts off all below the base, giving the sphere a flat foot and keeping it out of the
      // position mark's rows.
      m.Remove(Poly(f, {{0, 0}, {double(f.w), 0}, {double(f.w), b}, {0, b}}));
      return m;
    }
  } else {
    if (shape == "conical") return Poly(f, {{x - 4.5, b}, {x + 4.5, b}, {x, b + 8}});
    if (shape == "can") return Poly(f, {{x - 3.5, b}, {x + 3.5, b}, {x + 3, b + 6}, {x - 3, b + 6}});
    if (shape == "pillar") return Poly(f, {{x - 3.5, b}, {x + 3.5, b}, {x + 1.5, b + 8}, {x - 1.5, b + 8}});
    if (shape == "spar") return Poly(f, {{x - 1.5, b}, {x + 1.5, b}, {x + 1.5, b + 8}, {x - 1.5, b + 8}});
    if (shape == "diamond") return Poly(f, {{x, b}, {x + 3.5, b + 4}, {x, b + 8}, {x - 3.5, b + 4}});
    if (shape == "barrel") {
      return Poly(f, {{x - 4, b}, {x + 4, b}, {x + 5.5, b + 2}, {x + 4, b + 4}, {x - 4, b + 4}, {x - 5.5, b + 2}});
    }
    if (shape == "super") {
      Mask m = Poly(f, {{x - 7.5, b}, {x + 7.5, b}, {x + 7.5, b + 3}, {x - 7.5, b + 3}});
      m.Add(Poly(f, {{x - 2, b + 3}, {x + 2, b + 3}, {x + 1.5, b + 6}, {x - 1.5, b + 6}}));
      return m;
    }
    if (shape == "spherical") {
      // Centre 6 and radius 4 reach down to 2, one pixel under the far base of 3, which the next
      // step cuts away.
      Mask m = Disc(f.w, f.h, x, b + 3, 4);
      m.Remove(Poly(f, {{0, 0}, {double(f.w), 0}, {double(f.w), b}, {0, b}}));
      return m;
    }
  }
  Fail(where + ": not a buoy shape: " + shape);
}

Canvas Buoy(const Frame &f, const std::string &shape, const Pattern &p, const std::string &where) {
  Canvas c(f.w, f.h);
  const Mask body = BuoyShape(f, shape, where);
  Banded(c, body, p);
  if (p.mooring) {
    // The mooring ring on top.
    const Extent e = ExtentOf(body);
    // The top row's upper edge is y1 + 1, and a centre r above it makes the ring rest on the body.
    // With y1 = 18 and r = 2.2 the ring spans 19 to 23.4.
    const double r = f.near ? 2.2 : 1.5;
    Paint(c, Edge(Disc(f.w, f.h, f.cx, e.y1 + 1 + r, r)), kBlack);
  }
  // Painted last, so that the mark stays whole where it meets the body.
  PositionMark(c, f);
  return c;
}

// The pattern colours the tower and the daymark boards; stake, lattice and structure have fixed
// colours and ignore it.
Canvas Beacon(const Frame &f, const std::string &shape, const Pattern &p, const std::string &where) {
  Canvas c(f.w, f.h);
  const double x = f.cx, b = f.base;
  const double s = f.near ? 1.0 : 0.6;    // the small set's scale upwards
  const double sw = f.near ? 1.0 : 0.75;  // and across
  // Line takes pixel indices, unlike Poly, so the continuous values are converted here: top is 20
  // near and 12 far, left is 12 and 8, the pivot's column.
  const int top = static_cast<int>(b + 15 * s);
  const int left = static_cast<int>(x - 0.5);  // the pixel column on the centre line
  if (shape == "tower") {
    Banded(c, Poly(f, {{x - 4 * sw, b}, {x + 4 * sw, b}, {x + 2 * sw, b + 15 * s}, {x - 2 * sw, b + 15 * s}}), p);
  } else if (shape == "stake") {
    Paint(c, Line(f.w, f.h, left, static_cast<int>(b), left, top, f.near ? 2 : 1), kBlack);
  } else if (shape == "lattice") {
    const std::vector<Point> pts = {
        {x - 4.5 * s, b}, {x + 4.5 * s, b}, {x + 1.5 * s, b + 15 * s}, {x - 1.5 * s, b + 15 * s}};
    Paint(c, Edge(Poly(f, pts)), kBlack);
    // Cross bracing between the legs.
    const int n = f.near ? 3 : 2;
    // Each panel gets two crossing diagonals. The half width shrinks linearly from 4.5 to 1.5,
    // matching the legs: near, panel 0 runs from y 5 to 10 with half widths 4.5 and 3.5, giving
    // lines (8,5) to (15,9) and (16,5) to (9,9). The - 1 turns a right or upper edge into the last
    // pixel inside it.
    for (int k = 0; k < n; ++k) {
      const double y0 = b + 15 * s * k / n, y1 = b + 15 * s * (k + 1) / n;
      const double w0 = 4.5 * s - 3 * s * k / n, w1 = 4.5 * s - 3 * s * (k + 1) / n;
      Paint(c, Line(f.w, f.h, int(x - w0), int(y0), int(x + w1 - 1), int(y1 - 1)), kBlack);
      Paint(c, Line(f.w, f.h, int(x + w0 - 1), int(y0), int(x - w1), int(y1 - 1)), kBlack);
    }
  } else if (shape == "structure") {
    Outlined(
        c, Poly(f, {{x - 4 * s, b}, {x + 4 * s, b}, {x + 3 * s, b + 11 * s}, {x - 3 * s, b + 11 * s}}),
        [](int, int) { return static_cast<int>(kWhite); }, kBlack);
    Paint(c,
          Poly(f, {{x - 4.5 * s, b + 11 * s},
                   {x + 4.5 * s, b + 11 * s},
                   {x + 4.5 * s, b + 12.5 * s},
                   {x - 4.5 * s, b + 12.5 * s}}),
          kBlack);
    Paint(c, Poly(f, {{x - 2 * s, b + 12.5 * s}, {x + 2 * s, b + 12.5 * s}, {x, b + 16.5 * s}}), kBlack);
  } else if (shape == "square" || shape == "triangle" || shape == "downtriangle") {
    // A daymark board on its post.
    const double boardBase = b + 7 * s;
    // Drawn before the board, which then covers the post's upper end.
    Paint(c, Line(f.w, f.h, left, static_cast<int>(b), left, static_cast<int>(boardBase), f.near ? 2 : 1), kBlack);
    // The upright triangle is the default; the branches below replace it for the other two boards.
    Mask board = Poly(f, {{x - 4.5 * s, boardBase}, {x + 4.5 * s, boardBase}, {x, boardBase + 8.5 * s}});
    if (shape == "square") {
      board = Poly(f, {{x - 4 * s, boardBase},
                       {x + 4 * s, boardBase},
                       {x + 4 * s, boardBase + 8 * s},
                       {x - 4 * s, boardBase + 8 * s}});
    } else if (shape == "downtriangle") {
      board = Poly(f, {{x, boardBase}, {x + 4.5 * s, boardBase + 8.5 * s}, {x - 4.5 * s, boardBase + 8.5 * s}});
    }
    Banded(c, board, p);
  } else {
    Fail(where + ": not a beacon shape: " + shape);
  }
  PositionMark(c, f);
  return c;
}

// Holds just the staff and the topmark, without a position mark, in the same frame as the bodies
// so that the two line up when laid over each other at the pivot.
Canvas Topmark(const Frame &f, const std::string &shape, int colour, const std::string &where) {
  Canvas c(f.w, f.h);
  const double x = f.cx;
  // The topmark's zone above the bodies, and its staff down to them.
  const double z = f.near ? 20.5 : 11.0, t = f.near ? 7.0 : 4.0, hw = f.near ? 3.5 : 2.5;
  const int staff = static_cast<int>(x - 0.5);
  Paint(c, Line(f.w, f.h, staff, f.near ? 15 : 8, staff, static_cast<int>(z)), kBlack);
  Mask m(f.w, f.h);
  const double mid = z + t / 2;
  if (shape == "coneup") {
    m = Poly(f, {{x - hw, z}, {x + hw, z}, {x, z + t}});
  } else if (shape == "conedown") {
    m = Poly(f, {{x - hw, z + t}, {x + hw, z + t}, {x, z}});
  } else if (shape == "sphere") {
    m = Disc(f.w, f.h, x, mid, t / 2 - 0.2);
  } else if (shape == "spheres") {
    // Two diameters fall 0.2 short of the zone's height, which keeps the spheres apart: near, r =
    // 1.7 gives 20.5 to 23.9 and 24.1 to 27.5.
    const double r = t / 4 - 0.05;
    m = Disc(f.w, f.h, x, z + r, r);
    m.Add(Disc(f.w, f.h, x, z + t - r, r));
  } else if (shape == "can") {
    m = Poly(f, {{x - hw + 1, z}, {x + hw - 1, z}, {x + hw - 1, z + t}, {x - hw + 1, z + t}});
  } else if (shape == "board") {
    m = Poly(f, {{x - hw, z + 1}, {x + hw, z + 1}, {x + hw, z + t - 1}, {x - hw, z + t - 1}});
  } else if (shape == "cross") {
    // Rounded to pixel columns symmetric about the staff: 9 to 15 around 12 near, 6 to 10 around 8
    // far.
    const int x0 = static_cast<int>(x - hw + 0.5), x1 = static_cast<int>(x + hw - 0.5);
    const int y0 = static_cast<int>(z), y1 = static_cast<int>(z + t - 0.5);
    m = Line(f.w, f.h, x0, y0, x1, y1, f.near ? 2 : 1);
    m.Add(Line(f.w, f.h, x0, y1, x1, y0, f.near ? 2 : 1));
  } else if (shape == "north" || shape == "south" || shape == "east" || shape == "west") {
    // Two cones: the lower and the upper, each pointing up or down.
    const bool lowerUp = shape == "north" || shape == "west";
    const bool upperUp = shape == "north" || shape == "east";
    // Near, each cone is 3.25 high with half a pixel between them; far, there is no room for a gap
    // and each is 2 high.
    const double gap = f.near ? 0.5 : 0.0, half = (t - gap) / 2, w2 = hw - 0.5;
    const auto cone = [&](double y0, bool up) {
      return up ? Poly(f, {{x - w2, y0}, {x + w2, y0}, {x, y0 + half}})
                : Poly(f, {{x - w2, y0 + half}, {x + w2, y0 + half}, {x, y0}});
    };
    m = cone(z, lowerUp);
    m.Add(cone(z + half + gap, upperUp));
  } else {
    Fail(where + ": not a topmark shape: " + shape);
  }
  Outlined(
      c, m, [colour](int, int) { return colour; }, kBlack);
  return c;
}

// A direction on the image of a bearing (clockwise from north).
Point Towards(double bearing, double r) {
  // Sine gives x and cosine gives y because a bearing starts at north and turns clockwise: 90
  // degrees yields (r, 0).
  const double a = bearing * kPi / 180;
  return {r * std::sin(a), r * std::cos(a)};
}

// A calling-in point: a ring on the position and the arrows of its traffic.
Canvas Arrow(int w, int h, bool twoWay, double bearing) {
  Canvas c(w, h);
  // The integer division comes first, so this is the centre of pixel w / 2, the one the caller
  // passes as the pivot.
  const double cx = w / 2 + 0.5, cy = h / 2 + 0.5;
  Paint(c, Edge(Disc(w, h, cx, cy, 4)), kMagenta);
  c.Put(w / 2, h / 2, kMagenta);
  for (const double b : twoWay ? std::vector<double>{bearing, bearing + 180} : std::vector<double>{bearing}) {
    // u points along the arrow and n to its right: bearing 0 gives u = (0, 1) and n = (1, 0). The
    // at helper below turns distances along and across the arrow into image coordinates.
    const Point u = Towards(b, 1), n = {u.second, -u.first};
    const auto at = [&](double along, double across) {
      return Point{cx + u.first * along + n.first * across, cy + u.second * along + n.second * across};
    };
    // The shaft starts at 5, one pixel clear of the ring's radius of 4; the head starts at 9,
    // overlapping the shaft's end so that no seam shows, and reaches 14 from the centre.
    Paint(c, Polygon(w, h, {at(5, -1), at(10, -1), at(10, 1), at(5, 1)}), kMagenta);
    Paint(c, Polygon(w, h, {at(9, -3.5), at(14, 0), at(9, 3.5)}), kMagenta);
  }
  return c;
}

// A panoramic photo: a camera on the position and the wedge it looks along.
Canvas Photo(int w, int h, double bearing) {
  Canvas c(w, h);
  const double cx = w / 2 + 0.5, cy = h / 2 + 0.5;
  const auto ray = [&](double b, double r) {
    const Point d = Towards(b, r);
    return Point{cx + d.first, cy + d.second};
  };
  std::vector<Point> wedge = {{cx, cy}};
  // Seven points 10 degrees apart approximate the arc, from 30 degrees left of the bearing to 30
  // degrees right.
  for (int k = -3; k <= 3; ++k) wedge.push_back(ray(bearing + 10.0 * k, 10.5));
  Outlined(
      c, Polygon(w, h, wedge), [](int, int) { return static_cast<int>(kCyan); }, kBlue);
  // The camera, upright whatever its direction.
  const int x = w / 2, y = h / 2;
  // The bounds are pixel edges: x - 3 to x + 4 covers seven columns and y - 2 to y + 3 five rows,
  // both centred on the position pixel. Painted after the wedge, whose apex it covers.
  Paint(c, Polygon(w, h, {{x - 3.0, y - 2.0}, {x + 4.0, y - 2.0}, {x + 4.0, y + 3.0}, {x - 3.0, y + 3.0}}), kBlack);
  Paint(c, Polygon(w, h, {{x - 2.0, y + 3.0}, {x + 1.0, y + 3.0}, {x + 1.0, y + 4.0}, {x - 2.0, y + 4.0}}), kBlack);
  for (const auto &[dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) c.Put(x + dx - 1 + 1, y + dy - 1 + 1, kWhite);
  // Must follow the white pixels, as it overwrites one of them and leaves three.
  c.Put(x, y, kBlack);
  return c;
}

int Number(const std::string &word, const std::string &where) { return ParseInt(word, where); }
double Degrees(const std::string &word, const std::string &where) { return ParseReal(word, where); }

}  // namespace

Mask Flare(int w, int h, double x0, double y0, double x1, double y1, double halfWidth) {
  // The two end points must differ, since the direction is found by dividing by their distance.
  const double len = std::hypot(x1 - x0, y1 - y0);
  const Point u = {(x1 - x0) / len, (y1 - y0) / len}, n = {-u.second, u.first};
  std::vector<Point> pts = {{x0, y0}};
  for (int k = 0; k <= 12; ++k) {
    // The angle sweeps a half circle in 15 degree steps, from the n side over the far tip to the
    // other side. For (0, 0) to (0, 10) with half width 3 it passes (-3, 10), (0, 13) and (3, 10),
    // so the flare extends the half width beyond (x1, y1).
    const double a = -kPi / 2 + kPi * k / 12;
    pts.emplace_back(x1 + halfWidth * (n.first * std::sin(a) * -1 + u.first * std::cos(a)),
                     y1 + halfWidth * (n.second * std::sin(a) * -1 + u.second * std::cos(a)));
  }
  return Polygon(w, h, pts);
}

// Expects at least one word. Results are appended to out, and malformed values end the run through
// Fail, so false means solely that the first word is not a navaid and out is untouched.
bool GenerateNavaids(const std::vector<std::string> &w, int width, int height, const std::string &where,
                     std::vector<GeneratedSymbol> &out) {
  const std::string &op = w[0];
  const auto need = [&](size_t n) {
    if (w.size() < n) Fail(where + ": " + op + " needs more values");
  };
  if (op == "buoy" || op == "buoys" || op == "beacon" || op == "beacons") {
    need(5);
    const Frame f = FrameOf(w[2], width, height, where);
    // Of the four words accepted here, just the plural ones end in s.
    const bool many = op.back() == 's';
    if (!many && w.size() != 5) Fail(where + ": one pattern for " + op);
    const int first = Number(w[1], where);
    // Patterns start at word 4 and take consecutive indices: "buoys 40 near can r g w" yields 40
    // red, 41 green and 42 white.
    for (size_t k = 4; k < w.size(); ++k) {
      const Pattern p = ParsePattern(w[k], where);
      Canvas c = op.rfind("buoy", 0) == 0 ? Buoy(f, w[3], p, where) : Beacon(f, w[3], p, where);
      out.push_back({first + static_cast<int>(k - 4), std::move(c), f.pivot});
    }
    return true;
  }
  if (op == "topmark") {
    need(5);
    const Frame f = FrameOf(w[2], width, height, where);
    out.push_back({Number(w[1], where), Topmark(f, w[3], LetterColour(w[4].at(0), where), where), f.pivot});
    return true;
  }
  if (op == "arrow") {
    need(4);
    if (w[2] != "one" && w[2] != "two") Fail(where + ": an arrow is one or two way");
    // The pivot uses the same integer halves as Arrow's centre pixel, so both must change
    // together.
    out.push_back(
        {Number(w[1], where), Arrow(width, height, w[2] == "two", Degrees(w[3], where)), {width / 2, height / 2}});
    return true;
  }
  if (op == "photo") {
    need(3);
    out.push_back({Number(w[1], where), Photo(width, height, Degrees(w[2], where)), {width / 2, height / 2}});
    return true;
  }
  return false;
}

}  // namespace assets
