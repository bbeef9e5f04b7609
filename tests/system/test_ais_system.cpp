// An AIS receiver on the unit's AIS port beside a GPS on its first serial
// port, both written into "/dev/ttySC0" and "/dev/ttyS0" through the
// pseudo-terminals of velmar-pty: twenty ships' position reports appear as
// ship symbols on the chart view where they are, around the boat at the
// centre; the ship coming head-on, farther off than the closest-approach
// limit but meeting the boat within the time limit, turns red, and the others
// do not. (A port that carries AIS is not read for positions, and the
// simulator reads no serial sentences, so the boat's own fix comes from the
// GPS port.) The screenshot is kept in <build>/ais-shots/.
#include <linux/input.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../ais/support/ais_encoder.h"
#include "CHARTLIB/nv_math.h"
#include "nvr_files.h"
#include "gps_ais_unit.h"
#include "build_paths.h"

namespace {

using systemtest::Screen;

// No chart covers the boat's waters: the chart view shows its background
// (white in the day palette) with the latitude/longitude grid.
constexpr uint16_t kWater = 0xFFFF, kRed = 0xF800;
constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
// Zoom step 15: a pixel is 8 Mercator metres.
constexpr uint32_t kZoomStep = 15;
constexpr int kMercatorPerPixel = 8;
constexpr int kCentreX = systemtest::kChartCentreX, kCentreY = systemtest::kChartCentreY;
// The boat sets out from here northwards at 5 kn.
constexpr double kStartLat = 34.2, kStartLon = -77.6;
constexpr double kBoatKnots = 5.0;
// Collision limits: 0.3 nm, 4 minutes.
constexpr float kCpaLimitNm = 0.3f;
constexpr uint32_t kTcpaLimitMin = 4;
constexpr uint32_t kHeadOnMmsi = 211000777;

struct SHIP {
  int dx, dy;  // pixels from the boat's start, y upwards
  uint32_t mmsi;
  int type, course, speedTenths;
};

// Every ship but two keeps well abeam of the boat's northward track and moves
// away from it; the ship straight ahead comes south at 12 kn, the one astern
// goes south at 12 kn. All lie right of the data column, which gets a depth
// box above the others once the sonar has found the bottom.
const std::vector<SHIP> &Ships() {
  static const std::vector<SHIP> ships = {
      {-290, 200, 366100001, 70, 300, 40},  {-150, 200, 366100002, 60, 240, 30},  {140, 200, 211100003, 52, 60, 20},
      {280, 200, 211100004, 36, 30, 50},    {0, 166, kHeadOnMmsi, 70, 180, 120},  {-150, 80, 244100006, 31, 270, 30},
      {140, 80, 244100007, 33, 90, 20},     {280, 80, 244100008, 55, 120, 30},    {-290, -40, 477100009, 80, 210, 40},
      {-150, -40, 477100010, 37, 330, 20},  {140, -40, 503100012, 30, 100, 20},   {280, -40, 503100013, 40, 60, 60},
      {-290, -105, 503100014, 90, 260, 20}, {-150, -105, 503100011, 50, 250, 30}, {210, -105, 636100015, 20, 110, 30},
      {-290, -170, 636100016, 53, 200, 30}, {-150, -170, 636100017, 0, 280, 20},  {0, -170, 319100018, 80, 180, 120},
      {140, -170, 319100019, 32, 150, 30},  {280, -170, 319100020, 34, 80, 40},
  };
  return ships;
}

POINT MM(double lat, double lon) {
  const POSITION pos = {lat, lon};
  POINT pt{};
  nv_DegrToMeter(&pos, &pt);
  return pt;
}

// The ship's position report, at its pixel offset from the boat's start.
std::string Report(const SHIP &s) {
  const POINT start = MM(kStartLat, kStartLon);
  POINT at = {start.x + s.dx * kMercatorPerPixel, start.y + s.dy * kMercatorPerPixel};
  POSITION pos{};
  nv_MeterToDegr(&at, &pos);
  AisPosition m;
  m.mmsi = s.mmsi;
  m.lat = static_cast<int32_t>(std::lround(pos.lat * 600000.0));
  m.lon = static_cast<int32_t>(std::lround(pos.lon * 600000.0));
  m.course = s.course * 10;
  m.heading = s.course;
  m.speed = s.speedTenths;
  return "!" + AisSentences(AisEncode(m))[0] + "\r\n";
}

// The ship's static report in two sentences: its type gives its symbol.
std::string StaticReport(const SHIP &s, int sequence) {
  AisStatic m;
  m.mmsi = s.mmsi;
  m.shiptype = s.type;
  m.name = "SHIP " + std::to_string(s.mmsi % 100);
  std::string out;
  for (const std::string &part : AisSentences(AisEncode(m), std::to_string(sequence % 10))) out += "!" + part + "\r\n";
  return out;
}

std::string Nmea(const std::string &body) { return systemtest::NmeaSentence(body); }

// Degrees as the receiver writes them: whole degrees and minutes to 1/10,000.
std::string Angle(double degrees, int degreeDigits, char positive, char negative, double *pWritten) {
  const double a = std::fabs(degrees);
  const long tenThousandths = std::lround(a * 600000.0);
  const long whole = tenThousandths / 600000, minutes = tenThousandths % 600000;
  *pWritten = (degrees < 0 ? -1.0 : 1.0) * static_cast<double>(tenThousandths) / 600000.0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld%02ld.%04ld,%c", degreeDigits, whole, minutes / 10000, minutes % 10000,
                degrees < 0 ? negative : positive);
  return buf;
}

uint32_t FloatBits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

bool IsFullChart(const Screen &s) { return systemtest::IsFullChartView(s); }

int NotWater(const Screen &s, int x, int y, int r) {
  const int n = (2 * r + 1) * (2 * r + 1);
  return n - s.Count(kWater, std::max(0, x - r), std::max(0, y - r), std::min(799, x + r), std::min(479, y + r));
}

class AisSystem : public systemtest::GpsAisUnitTest {
 protected:
  AisSystem() : GpsAisUnitTest(build_paths::VelmarExe(), "ais", "ais-shots", 100) {}

  void WriteSettings(std::map<uint32_t, uint32_t> slots) {
    slots[nvrfile::kNver] = kLayout;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
  }

  // The GPS's fix of the second that is due, once a second of the unit's
  // time (the test holds its clock): the boat runs north from its start at
  // 5 kn.
  void GpsTick() {
    if (seconds_ > 0 && ClockMs() < lastFixMs_ + 1000) return;
    lastFixMs_ = ClockMs();
    // A nautical mile is a minute of latitude.
    const double lat = kStartLat + seconds_ * kBoatKnots / 3600.0 / 60.0;
    double writtenLat = 0, writtenLon = 0;
    const std::string pos = Angle(lat, 2, 'N', 'S', &writtenLat) + "," + Angle(kStartLon, 3, 'E', 'W', &writtenLon);
    char time[16];
    std::snprintf(time, sizeof time, "12%02d%02d", seconds_ / 60 % 60, seconds_ % 60);
    Write(gps_, Nmea(std::string("GPGGA,") + time + "," + pos + ",1,08,0.9,12.0,M,-35.0,M,,"));
    Write(gps_, Nmea(std::string("GPRMC,") + time + ",A," + pos + ",005.0,000.0,140626,010.0,W"));
    boat_ = MM(writtenLat, writtenLon);
    ++seconds_;
  }

  // Every ship's static and position reports once, a little apart as a
  // receiver sends them.
  void AisRound() { AisRound(Ships()); }
  void AisRound(const std::vector<SHIP> &ships) {
    int sequence = 0;
    for (const SHIP &s : ships) {
      Write(ais_, StaticReport(s, sequence++));
      Write(ais_, Report(s));
      UnitSleep(15);
    }
  }

  // Lets some milliseconds of the unit's time pass, its held clock stepped,
  // while the GPS goes on.
  void Pause(int ms) {
    for (int t = 0; t < ms; t += 100) {
      GpsTick();
      UnitSleep(100);
    }
    GpsTick();
  }

  // Where a ship is on the screen: the boat of the last fix at the centre.
  POINT Pixel(const SHIP &ship) const {
    const POINT start = MM(kStartLat, kStartLon);
    const int dx = start.x + ship.dx * kMercatorPerPixel - boat_.x,
              dy = start.y + ship.dy * kMercatorPerPixel - boat_.y;
    return {kCentreX + static_cast<S32>(std::lround(dx / static_cast<double>(kMercatorPerPixel))),
            kCentreY + static_cast<S32>(std::lround(dy / static_cast<double>(kMercatorPerPixel)))};
  }

  int seconds_ = 0;
  long long lastFixMs_ = 0;
  POINT boat_{};
};

}  // namespace

TEST_F(AisSystem, TwentyShipsFromTheAisPortAppearOnTheChartAndTheOneHeadOnTurnsRed) {
  ASSERT_GE(gps_, 0) << "velmar-pty did not make ttyS0";
  ASSERT_GE(ais_, 0) << "velmar-pty did not make ttySC0";
  WriteSettings({{nvrfile::slotOf("SLNG"), 0},
                 {nvrfile::slotOf("SMDL"), kDefaultModel},
                 {nvrfile::slotOf("SQCD"), 1},
                 {nvrfile::slotOf("SNCS"), kZoomStep},
                 {nvrfile::slotOf("SAIS"), 1},
                 {nvrfile::slotOf("SLBL"), 1},
                 {nvrfile::slotOf("STCL"), 120},
                 {nvrfile::slotOf("SCPA"), FloatBits(kCpaLimitNm)},
                 {nvrfile::slotOf("STCP"), kTcpaLimitMin}});
  // The unit's clock held and stepped four times as fast, as in the alarm
  // test below: the GPS's seconds and the pauses after each key are the
  // unit's time, so a loaded machine only makes the test slower.
  speedup_ = 4;
  clockControl_ = true;
  directShots_ = true;
  ASSERT_NO_FATAL_FAILURE(StartHeldToNormalState({"nodisclaimer"}));
  // The GPS talks at once, so that its port stays the unit's.
  bool bDetected = false;
  for (int i = 0; i < 60 && !bDetected; ++i) {
    Pause(500);
    bDetected = Log().find("navigation: position source detected") != std::string::npos;
  }
  ASSERT_TRUE(bDetected) << Log();
  Pause(500);
  Press(KEY_ESC);
  Pause(500);
  Screen s = Shot();
  for (int i = 0; i < systemtest::kViewPresses && !IsFullChart(s); ++i) {
    Press(KEY_V);
    Pause(800);
    s = Shot();
  }
  ASSERT_TRUE(IsFullChart(s)) << "VIEW never chose the chart view; log:\n" << Log();

  // The reports come again every round, as from ships under way, until every
  // ship is drawn and the head-on one is red.
  const SHIP &headOn = Ships()[4];
  ASSERT_EQ(headOn.mmsi, kHeadOnMmsi);
  auto allThere = [&](const Screen &shot) {
    for (const SHIP &ship : Ships()) {
      const POINT p = Pixel(ship);
      if (NotWater(shot, p.x, p.y, 5) < 12) return false;
    }
    const POINT h = Pixel(headOn);
    return shot.Count(kRed, h.x - 12, h.y - 12, h.x + 12, h.y + 12) >= 25;
  };
  for (int round = 0; round < 20; ++round) {
    AisRound();
    Pause(600);
    s = Shot();
    ASSERT_FALSE(s.empty());
    if (round >= 2 && allThere(s)) break;
  }
  ASSERT_TRUE(WaitForLog("NMEA: first AIS sentence, AIS menu set up", 1)) << Log();
  // The screenshot the loop ended on is the one checked: a later one could
  // show a redraw under way or the boat a fix further on.
  Keep("ais-chart.png");
  for (const SHIP &ship : Ships()) {
    SCOPED_TRACE(ship.mmsi);
    const POINT p = Pixel(ship);
    EXPECT_GE(NotWater(s, p.x, p.y, 5), 12) << "no ship symbol at (" << p.x << ", " << p.y << ")";
    const int red = s.Count(kRed, p.x - 12, p.y - 12, p.x + 12, p.y + 12);
    if (ship.mmsi == kHeadOnMmsi) {
      EXPECT_GE(red, 25) << "the head-on ship is not red";
    } else {
      EXPECT_LT(red, 15) << "a ship clear of the boat is red";  // a police boat has a red band
    }
  }
  ASSERT_TRUE(RunClock());
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}

// Twenty ships lying still within the closest-approach distance of 0.5 nm
// all alarm; a ship heard first after them, 0.3 nm ahead and coming south at
// 10 kn, alarms as well within 3 s of the unit's time and is drawn red.
TEST_F(AisSystem, AShipThatTurnsDangerousAmongTwentyInAlarmAlarmsToo) {
  ASSERT_GE(gps_, 0) << "velmar-pty did not make ttyS0";
  ASSERT_GE(ais_, 0) << "velmar-pty did not make ttySC0";
  WriteSettings({{nvrfile::slotOf("SLNG"), 0},
                 {nvrfile::slotOf("SMDL"), kDefaultModel},
                 {nvrfile::slotOf("SQCD"), 1},
                 {nvrfile::slotOf("SNCS"), kZoomStep},
                 {nvrfile::slotOf("SAIS"), 1},
                 {nvrfile::slotOf("STCL"), 120},
                 {nvrfile::slotOf("SCPA"), FloatBits(0.5f)},
                 {nvrfile::slotOf("STCP"), 15}});
  // A ring 100 pixels (800 m, 0.43 nm) round the boat's start, clear of the
  // line ahead; MMSIs on both sides of the newcomer's.
  std::vector<SHIP> ring;
  for (int k = 0; k < 20; ++k) {
    const double a = (9.0 + 18.0 * k) * M_PI / 180.0;
    const uint32_t mmsi = (k % 2 == 0 ? 211200000u : 366200000u) + static_cast<uint32_t>(k);
    ring.push_back({static_cast<int>(std::lround(100 * std::sin(a))), static_cast<int>(std::lround(100 * std::cos(a))),
                    mmsi, 70, 90, 0});
  }
  // 0.3 nm (556 m) ahead: 69 pixels.
  const SHIP newcomer{0, 69, 244200777u, 70, 180, 100};
  std::vector<SHIP> all = ring;
  all.push_back(newcomer);

  // The unit's clock held and stepped four times as fast: the GPS's seconds,
  // the ships' rounds and the alarm's 3 s are the unit's time, so a loaded
  // machine only makes the test slower.
  speedup_ = 4;
  clockControl_ = true;
  directShots_ = true;
  ASSERT_NO_FATAL_FAILURE(StartHeldToNormalState({"nodisclaimer"}));
  bool bDetected = false;
  for (int i = 0; i < 60 && !bDetected; ++i) {
    Pause(500);
    bDetected = Log().find("navigation: position source detected") != std::string::npos;
  }
  ASSERT_TRUE(bDetected) << Log();
  Pause(500);
  Press(KEY_ESC);
  Pause(500);
  Screen s = Shot();
  for (int i = 0; i < systemtest::kViewPresses && !IsFullChart(s); ++i) {
    Press(KEY_V);
    Pause(800);
    s = Shot();
  }
  ASSERT_TRUE(IsFullChart(s)) << "VIEW never chose the chart view; log:\n" << Log();

  auto raised = [this]() {
    const std::string log = Log();
    size_t n = 0;
    for (size_t at = log.find("alarm 46 raised"); at != std::string::npos; at = log.find("alarm 46 raised", at + 1)) ++n;
    return n;
  };
  // The twenty for 8 s, until each has raised its alarm.
  const long long ringEnd = ClockMs() + 8000;
  while (ClockMs() < ringEnd || (raised() < ring.size() && ClockMs() < ringEnd + 20000)) {
    AisRound(ring);
    Pause(300);
  }
  ASSERT_EQ(raised(), ring.size()) << Log();

  // Then all 21: the newcomer's alarm and its red symbol within 3 s.
  const std::string line = "alarm 46 raised: AIS Alarm for <" + std::to_string(newcomer.mmsi) + ">";
  const long long start = ClockMs();
  bool bRed = false;
  while (ClockMs() < start + 10000 && !bRed) {
    AisRound(all);
    Pause(300);
    if (Log().find(line) == std::string::npos) continue;
    s = Shot();
    const POINT p = Pixel(newcomer);
    bRed = s.Count(kRed, p.x - 12, p.y - 12, p.x + 12, p.y + 12) >= 25;
  }
  const long long took = ClockMs() - start;
  Keep("ais-newcomer.png");
  EXPECT_NE(Log().find(line), std::string::npos) << Log();
  EXPECT_TRUE(bRed) << "the newcomer is not drawn red";
  EXPECT_LE(took, 3000) << "the newcomer took " << took << " ms of the unit's time to alarm";
  EXPECT_EQ(raised(), all.size()) << Log();
  ASSERT_TRUE(RunClock());
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}
