// The unit's executable with a chart card whose photo index names aerial
// photos in "RODUVIDI/CHARTS/TOPDOWN/", made at test time: a JPEG of four
// coloured quadrants (cjpeg), a tiled photo container (velmar-tpg) and a
// lossless untiled JPEG 2000 photo (Pillow). A GPS on the first
// serial port holds the boat still on the demonstration harbour, making way
// at 5 knots on a course of 30 degrees; the chart view at scale 12 (a pixel a Mercator metre) with
// the photos over land and water ('SPCO' 2) and without transparency ('SPOT'
// 0) shows each photo under the chart's symbols, in place, north up, and
// turned with the chart when it is course up ('SCOR' 2).
// The unit's clock is the test's: held, and stepped by a second with each GPS
// fix, so that nothing on the screen follows the machine's pace.
// Screenshots are kept in <build>/chart-shots/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "chartgen.h"
#include "harbour.h"
#include "nmea_sentence.h"
#include "nvr_files.h"
#include "screen_compare.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using systemtest::Screen;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
// The chart view, with its data column at the left.
constexpr uint32_t kChartView = 28;
constexpr uint32_t kScale12 = 12;  // a pixel a Mercator metre on the harbour's map
constexpr double kCourse = 30.0;
// The data column at the left: its depth box comes once the sonar has found
// the bottom, which is not the chart's to wait for; the pictures compare the
// chart pane.
constexpr screentest::Area kDataColumn{0, 0, 160, 480};
// The boat: the demonstration card's first start, as a GPS writes it.
constexpr const char *kLat = "5040.8558", *kLon = "00103.1776";
constexpr double kLatDeg = 50 + 40.8558 / 60, kLonDeg = -(1 + 3.1776 / 60);

struct RGB {
  uint8_t r, g, b;
};

// A photo's four quadrants, north-west, north-east, south-west, south-east.
struct Quadrants {
  RGB nw, ne, sw, se;
};
constexpr Quadrants kJpegQuadrants{{200, 40, 40}, {40, 170, 40}, {40, 60, 200}, {210, 190, 30}};
constexpr Quadrants kTpgQuadrants{{150, 40, 170}, {30, 170, 170}, {230, 120, 20}, {110, 80, 40}};
constexpr Quadrants kJp2Quadrants{{250, 100, 150}, {100, 200, 100}, {60, 130, 230}, {180, 150, 110}};

// A photo's place relative to the boat, in metres east and north.
struct Place {
  int left, bottom, right, top;
};
constexpr Place kJpegPlace{-100, -80, 100, 80};
constexpr Place kTpgPlace{-290, 40, -34, 200};
constexpr Place kJp2Place{60, -200, 300, -40};

// Near enough to the colour for a photo that went through JPEG compression.
bool Near(uint16_t px, RGB c, int slack) {
  const int r = (px >> 11) << 3, g = ((px >> 5) & 63) << 2, b = (px & 31) << 3;
  return std::abs(r - c.r) <= slack && std::abs(g - c.g) <= slack && std::abs(b - c.b) <= slack;
}

struct Spot {
  double x = 0, y = 0;  // centre, y upwards
  int n = 0;
  int x0 = 800, y0 = 480, x1 = -1, y1 = -1;  // bounds, inclusive
};
template <typename Pred>
Spot Find(const Screen &s, Pred match) {
  Spot c;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 800; ++x)
      if (match(s.At(x, y))) {
        c.x += x;
        c.y += y;
        ++c.n;
        c.x0 = std::min(c.x0, x);
        c.x1 = std::max(c.x1, x);
        c.y0 = std::min(c.y0, y);
        c.y1 = std::max(c.y1, y);
      }
  if (c.n > 0) {
    c.x /= c.n;
    c.y /= c.n;
  }
  return c;
}
Spot FindNear(const Screen &s, RGB c, int slack) {
  return Find(s, [&](uint16_t px) { return Near(px, c, slack); });
}

class ChartPhotosSystem : public systemtest::SystemUnitTest {
 protected:
  ChartPhotosSystem() : SystemUnitTest(build_paths::VelmarExe(), "chartphotos", "chart-shots", 100) {
    speedup_ = 8;  // until the unit runs: its start-up's waits
    clockControl_ = true;
  }

  void SetUp() override {
    SystemUnitTest::SetUp();
    if (HasFatalFailure()) return;
    POSITION pos{kLatDeg, kLonDeg};
    ASSERT_EQ(nv_DegrToMeter(&pos, &boat_), 0x80000000u);
    StartSerialPorts();
    gps_ = OpenSerialInput("ttyS0");
    ASSERT_GE(gps_, 0) << "velmar-pty did not make ttyS0";
    card_ = root_ + "/cards/photos";
    topdown_ = card_ + "/RODUVIDI/CHARTS/TOPDOWN";
    std::filesystem::create_directories(topdown_);
  }
  void TearDown() override {
    if (gps_ >= 0) close(gps_);
    SystemUnitTest::TearDown();
  }

  // A PPM of the quadrants, w x h pixels.
  std::string Ppm(const std::string &name, const Quadrants &q, int w, int h) {
    const std::string path = root_ + "/tmp/" + name + ".ppm";
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << w << " " << h << "\n255\n";
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const RGB c = y < h / 2 ? (x < w / 2 ? q.nw : q.ne) : (x < w / 2 ? q.sw : q.se);
        f.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
      }
    return path;
  }
  void Run(const std::string &command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  // The photo of the quadrants in the TOPDOWN folder as NAME (its kind by
  // its extension), w x h pixels.
  void MakePhoto(const std::string &name, const Quadrants &q, int w, int h) {
    const std::string ppm = Ppm(name, q, w, h), out = topdown_ + "/" + name;
    const std::string ext = name.substr(name.rfind('.') + 1);
    if (ext == "JPG") {
      Run("cjpeg -quality 95 -sample 1x1 -outfile " + out + " " + ppm);
    } else if (ext == "TPG") {
      Run(build_ + "/velmar-tpg " + ppm + " " + out + " 64");
    } else {
      // Untiled: the whole photo is one tile larger than the allocator's
      // 64 KB row, decoded while the unit's other tasks hold large blocks.
      Run("/usr/bin/python3 -c \"from PIL import Image; Image.open('" + ppm + "').save('" + out +
          "', 'JPEG2000', irreversible=False)\"");
    }
  }
  chartgen::Photo IndexEntry(const std::string &name, const Place &p, int w, int h) const {
    chartgen::Photo photo;
    photo.left = boat_.x + p.left;
    photo.right = boat_.x + p.right;
    photo.bottom = boat_.y + p.bottom;
    photo.top = boat_.y + p.top;
    photo.resolutionX = w;
    photo.resolutionY = h;
    photo.rangeLower = 0;
    photo.rangeUpper = 30;
    photo.path = name;
    photo.blocks = 2;
    return photo;
  }

  // The demonstration chart with the photo index beside it, on a card in
  // slot 0; the settings; the unit started, its clock held once it runs.
  void StartWithPhotos(const std::vector<chartgen::Photo> &photos, uint32_t orientation) {
    const std::string charts = card_ + "/RODUVIDI/CHARTS/";
    ASSERT_TRUE(chartgen::WriteFile(charts + "DEMO.NV2", chartgen::BuildChart(harbour::DemoChart())));
    ASSERT_TRUE(chartgen::WriteFile(charts + "DEMO.AP", chartgen::BuildPhotoIndex(photos)));
    Run(std::string(std::getenv("VELMAR_SOURCE_DIR")) + "/tools/board/velmar-card " + root_ + " insert 0 " + card_);
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                                {nvrfile::slotOf("SLNG"), 0},
                                                {nvrfile::slotOf("SMDL"), kDefaultModel},
                                                {nvrfile::slotOf("SQCD"), 1},
                                                {nvrfile::slotOf("SVEW"), kChartView},
                                                {nvrfile::slotOf("SNCS"), kScale12},
                                                {nvrfile::slotOf("SCOR"), orientation},
                                                {nvrfile::slotOf("SPCO"), 2},
                                                {nvrfile::slotOf("SPOT"), 0}}));
    // No key at the splash: it ends by itself after 8 s of the unit's time,
    // and an EXIT that comes after it would step the view back.
    Start({"nodisclaimer"});
    ASSERT_TRUE(WaitForLog("STARTUP: run system sent to", 30)) << Log();
    ASSERT_TRUE(HoldClock()) << Log();
    speedup_ = 1;
  }

  // One GPS fix (position, course and speed), then a second of the unit's time.
  void Fix() {
    const std::string set =
        systemtest::NmeaSentence(std::string("GPGGA,120000,") + kLat + ",N," + kLon + ",W,1,08,0.9,10.0,M,46.9,M,,") +
        systemtest::NmeaSentence(std::string("GPRMC,120000,A,") + kLat + ",N," + kLon +
                                 ",W,005.0,030.0,140626,003.1,W");
    ASSERT_EQ(write(gps_, set.data(), set.size()), static_cast<ssize_t>(set.size()));
    ASSERT_TRUE(StepClock(1000)) << Log();
  }

  // The chart pane (right of the data column) the same in both.
  static bool SamePane(const Screen &a, const Screen &b) {
    if (a.empty() || b.empty()) return false;
    for (int y = 0; y < 480; ++y)
      for (int x = static_cast<int>(kDataColumn.x1); x < 800; ++x)
        if (a.At(x, y) != b.At(x, y)) return false;
    return true;
  }

  // Fixes until the screen shows what pred asks and its chart pane stands
  // still (the same in two screenshots a second of unit time apart); that
  // screen, kept as keepAs.
  template <typename Pred>
  Screen Settled(Pred pred, const std::string &keepAs) {
    Screen last;
    for (int i = 0; i < 60; ++i) {
      Fix();
      if (HasFatalFailure()) return {};
      // No screenshot until the chart has a position to draw round.
      if (Log().find("navigation: position source detected") == std::string::npos) continue;
      Screen now = Shot();
      if (!now.empty() && pred(now) && SamePane(now, last)) {
        Keep(keepAs);
        return now;
      }
      last = std::move(now);
    }
    Keep(keepAs);
    return last;
  }

  // The pane's centre, where the boat is (y upwards).
  static constexpr int kCx = systemtest::kChartCentreX, kCy = systemtest::kChartCentreY;
  // A point east and north of the boat on the screen, with the chart turned
  // by the angle (degrees, the chart's rotation: the course points up).
  static void ScreenOf(double east, double north, double turn, double *x, double *y) {
    const double a = turn * M_PI / 180;
    *x = kCx + east * std::cos(a) - north * std::sin(a);
    *y = kCy + east * std::sin(a) + north * std::cos(a);
  }

  // The JPEG of quadrants round the boat, 400 x 320 pixels; the unit started
  // with the chart orientation; the screen once it shows the photo.
  Screen JpegQuadrantsShown(uint32_t orientation, const std::string &keepAs) {
    MakePhoto("QUADS.JPG", kJpegQuadrants, 400, 320);
    if (HasFatalFailure()) return {};
    StartWithPhotos({IndexEntry("QUADS.JPG", kJpegPlace, 400, 320)}, orientation);
    if (HasFatalFailure()) return {};
    return Settled([](const Screen &x) { return FindNear(x, kJpegQuadrants.ne, 24).n > 4000; }, keepAs);
  }

  POINT boat_{};
  int gps_ = -1;
  std::string card_, topdown_;
};

// A quadrant's colour and the side of the photo's middle it lies on (dx -1
// west, 1 east; dy -1 south, 1 north).
struct Quad {
  RGB c;
  int dx, dy;
  const char *name;
};
std::array<Quad, 4> QuadsOf(const Quadrants &q) {
  return {{{q.nw, -1, 1, "north-west"},
           {q.ne, 1, 1, "north-east"},
           {q.sw, -1, -1, "south-west"},
           {q.se, 1, -1, "south-east"}}};
}

// The quadrants' colours, each where it should be: centre and extent.
void ExpectQuadrants(const Screen &s, const Quadrants &q, const Place &p, int slack, const char *what) {
  const double midX = (p.left + p.right) / 2.0, midY = (p.bottom + p.top) / 2.0;
  const double halfW = (p.right - p.left) / 2.0, halfH = (p.top - p.bottom) / 2.0;
  for (const Quad &quad : QuadsOf(q)) {
    const Spot f = FindNear(s, quad.c, slack);
    SCOPED_TRACE(std::string(what) + " " + quad.name);
    // Most of the quadrant shows: the chart's symbols lie over a little of it.
    EXPECT_GT(f.n, static_cast<int>(halfW * halfH * 0.8));
    const double x0 = systemtest::kChartCentreX + midX + (quad.dx < 0 ? -halfW : 0);
    const double y0 = systemtest::kChartCentreY + midY + (quad.dy < 0 ? -halfH : 0);
    EXPECT_NEAR(f.x0, x0, 1.5);
    EXPECT_NEAR(f.x1 + 1, x0 + halfW, 1.5);
    EXPECT_NEAR(f.y0, y0, 1.5);
    EXPECT_NEAR(f.y1 + 1, y0 + halfH, 1.5);
  }
}

}  // namespace

// North up: the JPEG's four 100 x 80 m quadrants as 100 x 80 pixels round
// the boat, the chart's soundings and the boat drawn over them.
TEST_F(ChartPhotosSystem, JpegQuadrantsUnderTheChartNorthUp) {
  const Screen s = JpegQuadrantsShown(0, "photos-jpeg-north.png");
  ASSERT_FALSE(s.empty()) << Log();
  ExpectQuadrants(s, kJpegQuadrants, kJpegPlace, 24, "JPEG");
  EXPECT_EQ(Log().find("no imagery toolkit yet"), std::string::npos);
  screentest::CheckScreen(s.px, 800, 480, "chart", "photos_jpeg_north", {kDataColumn});
}

// Course up: the chart turned so that the course of 30 degrees points up,
// and the photo's quadrants turned with it round the boat, as the chart's
// channel buoys are.
TEST_F(ChartPhotosSystem, JpegQuadrantsTurnWithTheChartCourseUp) {
  const Screen s = JpegQuadrantsShown(2, "photos-jpeg-course-up.png");
  ASSERT_FALSE(s.empty()) << Log();
  // Each quadrant's middle, 50 m east or west and 40 m north or south of the boat.
  for (const Quad &q : QuadsOf(kJpegQuadrants)) {
    double x = 0, y = 0;
    ScreenOf(50.0 * q.dx, 40.0 * q.dy, kCourse, &x, &y);
    const Spot f = FindNear(s, q.c, 24);
    EXPECT_GT(f.n, 100 * 80 * 8 / 10) << q.name;
    EXPECT_NEAR(f.x, x, 3) << q.name;
    EXPECT_NEAR(f.y, y, 3) << q.name;
  }
  // The red channel buoy, 110 m west and 120 m north of the boat, turned by
  // as much.
  double bx = 0, by = 0;
  ScreenOf(-110, 120, kCourse, &bx, &by);
  const Spot red = Find(s, [](uint16_t px) { return px == 0xF800; });
  EXPECT_GT(s.Count(0xF800, static_cast<int>(bx) - 12, static_cast<int>(by) - 12, static_cast<int>(bx) + 12,
                    static_cast<int>(by) + 12),
            20)
      << "the red buoy is not turned with the photo (its red is centred at " << red.x << ", " << red.y << ")";
  screentest::CheckScreen(s.px, 800, 480, "chart", "photos_jpeg_course_up", {kDataColumn});
}

// A tiled photo container and a JPEG 2000 photo, both a pixel a metre, each
// in its place north-west and south-east of the boat, under the chart.
TEST_F(ChartPhotosSystem, TiledContainerAndJpeg2000UnderTheChart) {
  MakePhoto("WEST.TPG", kTpgQuadrants, 256, 160);
  MakePhoto("EAST.JP2", kJp2Quadrants, 240, 160);
  StartWithPhotos({IndexEntry("WEST.TPG", kTpgPlace, 256, 160), IndexEntry("EAST.JP2", kJp2Place, 240, 160)}, 0);
  const Screen s = Settled(
      [](const Screen &x) {
        return FindNear(x, kTpgQuadrants.ne, 24).n > 4000 && FindNear(x, kJp2Quadrants.ne, 8).n > 4000;
      },
      "photos-tpg-jp2.png");
  ASSERT_FALSE(s.empty()) << Log();
  ExpectQuadrants(s, kTpgQuadrants, kTpgPlace, 24, "TPG");
  // Lossless: the JPEG 2000 photo's own colours.
  ExpectQuadrants(s, kJp2Quadrants, kJp2Place, 8, "JPEG 2000");
  screentest::CheckScreen(s.px, 800, 480, "chart", "photos_tpg_jp2", {kDataColumn});
}
