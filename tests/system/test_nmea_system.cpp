// A GPS on the unit's first serial port: a replayed log of a moving boat
// (velmar-nmealog) written into "/dev/ttyS0" through the pseudo-terminals of
// velmar-pty makes the navigation task of a unit in the normal-run state
// record the current track in "cr_track/track.2"; the recorded points are the
// log's positions in Mercator metres, spaced by the recording rule. Killed and
// started again, the unit restores the track and goes on after a break.
#include <fcntl.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "nmea_sentence.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

constexpr int kSetsPerSecond = 4;  // the log's seconds arrive four times as fast
constexpr int kFirstRun = 48, kSecondRun = 48;
constexpr double kMinSpacingM = 4.8;  // the smaller of the two default spacings (5 m, 16 ft)

struct TRACK_POINT {
  POINT pt;
  bool bAfterGap;
};

std::vector<unsigned char> ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The points of a current-track ring file: a start point (x, y, depth), then
// steps (dx, dy, depth); a break is two marker steps before the next step.
std::vector<TRACK_POINT> DecodeRing(const std::vector<unsigned char> &b) {
  std::vector<TRACK_POINT> out;
  if (b.size() < 10) return out;
  auto u16 = [&](size_t i) { return static_cast<uint16_t>(b[i] | (b[i + 1] << 8)); };
  auto s16 = [&](size_t i) { return static_cast<int16_t>(u16(i)); };
  POINT pt{static_cast<S32>(u16(0) | (u16(2) << 16)), static_cast<S32>(u16(4) | (u16(6) << 16))};
  out.push_back({pt, false});
  bool gap = false;
  for (size_t i = 10; i + 6 <= b.size(); i += 6) {
    const int16_t dx = s16(i), dy = s16(i + 2);
    if (dx == 0x7FFF && dy == 0x7FFF) continue;
    if (dx == -0x8000 && dy == -0x8000) {
      gap = true;
      continue;
    }
    pt.x += dx;
    pt.y += dy;
    out.push_back({pt, gap});
    gap = false;
  }
  return out;
}

class NmeaSystem : public systemtest::SystemUnitTest {
 protected:
  NmeaSystem() : SystemUnitTest(build_paths::VelmarExe(), "nmea", "nmea-shots", 100) {}

  void SetUp() override {
    SystemUnitTest::SetUp();
    StartSerialPorts();
    feed_ = OpenSerialInput("ttyS0");
    ASSERT_GE(feed_, 0) << "velmar-pty did not make ttyS0";
  }

  void TearDown() override {
    if (feed_ >= 0) close(feed_);
    SystemUnitTest::TearDown();
  }

  // The log's sentences of seconds [from, from + n), one second per line group.
  std::vector<std::string> Log(int from, int n) {
    const std::string cmd =
        build_ + "/velmar-nmealog --burst --lat 48.1173 --lon 11.5167 --course 45 --from " + std::to_string(from) + " --seconds " + std::to_string(n);
    FILE *p = popen(cmd.c_str(), "r");
    std::vector<std::string> sets;
    if (p == nullptr) return sets;
    char line[256];
    std::string set;
    int lines = 0;
    while (std::fgets(line, sizeof line, p) != nullptr) {
      set += line;
      if (++lines % 6 == 0) {
        sets.push_back(set);
        set.clear();
      }
    }
    pclose(p);
    return sets;
  }

  // The positions of the log's GGA sentences in Mercator metres.
  static std::vector<POINT> Positions(const std::vector<std::string> &sets) {
    std::vector<POINT> out;
    for (const std::string &s : sets) {
      int latD = 0, lonD = 0;
      double latM = 0, lonM = 0;
      char ns = 0, ew = 0;
      if (std::sscanf(s.c_str(), "$GPGGA,%*[^,],%2d%lf,%c,%3d%lf,%c", &latD, &latM, &ns, &lonD, &lonM, &ew) != 6)
        continue;
      POSITION pos{(latD + latM / 60.0) * (ns == 'S' ? -1 : 1), (lonD + lonM / 60.0) * (ew == 'W' ? -1 : 1)};
      POINT pt{};
      if (nv_DegrToMeter(&pos, &pt) == 0x80000000u) out.push_back(pt);
    }
    return out;
  }

  // Each set, then its share of a second of the unit's time: with the clock
  // held (BootHeld), the log's pace is the unit's on any machine.
  void Feed(const std::vector<std::string> &sets) {
    for (const std::string &s : sets) {
      ASSERT_EQ(write(feed_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
      UnitSleep(1000 / kSetsPerSecond);
    }
  }

  // The normal state reached with the unit's clock held; the test steps it,
  // four times as fast as real time (a set reaches the unit within a step).
  void BootHeld() {
    clockControl_ = true;
    speedup_ = 4;
    StartHeldToNormalState({"nodisclaimer"});
  }

  // SIGTERM with the clock running again (the way out waits on it); the exit status.
  int Stop() {
    EXPECT_TRUE(RunClock()) << Log();
    kill(pid_, SIGTERM);
    return WaitExit();
  }

  void BootToNormalState() {
    Start({"nodisclaimer"});
    ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
    Press(KEY_ESC);
    ASSERT_TRUE(WaitForLog("STARTUP: system state 3")) << Log();
    ASSERT_TRUE(WaitForLog("STARTUP: run system sent to")) << Log();
  }

  std::string Log() const { return SystemUnitTest::Log(); }

  // "$BODY*CS\r\n" (or "!BODY..."): the start character and body given.
  static std::string Sentence(const std::string &start) {
    return systemtest::NmeaSentence(start.substr(1), start[0]);
  }

  int feed_ = -1;
};

}  // namespace

TEST_F(NmeaSystem, ReplayedGpsLogIsRecordedAsTheCurrentTrackAndGoesOnAfterARestart) {
  const std::vector<std::string> first = Log(0, kFirstRun);
  const std::vector<std::string> second = Log(kFirstRun, kSecondRun);
  ASSERT_EQ(first.size(), static_cast<size_t>(kFirstRun));
  std::vector<POINT> logged = Positions(first);
  const std::vector<POINT> logged2 = Positions(second);
  logged.insert(logged.end(), logged2.begin(), logged2.end());

  ASSERT_NO_FATAL_FAILURE(BootHeld());
  Feed(first);
  ASSERT_TRUE(StepUntilLog("NMEA: GPS detected on source 6", 5000)) << Log();
  const std::string ring = DataFile("cr_track/track.2");
  const std::vector<TRACK_POINT> before = DecodeRing(ReadBytes(ring));
  ASSERT_GE(before.size(), 5u) << "track.2 holds too few points; log:\n" << Log();

  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  ASSERT_NO_FATAL_FAILURE(BootHeld());
  Feed(second);
  EXPECT_EQ(Stop(), 2) << Log();

  const std::vector<TRACK_POINT> track = DecodeRing(ReadBytes(ring));
  ASSERT_GT(track.size(), before.size());
  // The points recorded before the restart are still the track's first ones.
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(track[i].pt.x, before[i].pt.x) << i;
    EXPECT_EQ(track[i].pt.y, before[i].pt.y) << i;
  }
  int gaps = 0, afterGap = 0;
  for (size_t i = 0; i < track.size(); ++i) {
    const POINT p = track[i].pt;
    bool matched = false;
    for (const POINT &l : logged) matched = matched || (std::abs(l.x - p.x) <= 1 && std::abs(l.y - p.y) <= 1);
    EXPECT_TRUE(matched) << "point " << i << " (" << p.x << ", " << p.y << ") is no position of the log";
    if (track[i].bAfterGap) {
      ++gaps;
      continue;
    }
    if (gaps > 0) ++afterGap;
    if (i == 0) continue;
    // Mercator metres back to true metres at this latitude.
    const double secant = 1.0 / std::cos(48.12 * M_PI / 180.0);
    const double d = std::hypot(p.x - track[i - 1].pt.x, p.y - track[i - 1].pt.y) / secant;
    EXPECT_GE(d, kMinSpacingM) << "points " << i - 1 << " and " << i << " closer than the spacing";
  }
  EXPECT_EQ(gaps, 1) << "one break where the unit was off";
  EXPECT_GE(afterGap, 3) << "the track goes on after the break";
}

// AIS on every port: the GPS on the first serial port sends AIS sentences
// between its positions, and two AIS receivers on the AIS ports send AIS
// and, now and then, positions of their own elsewhere. The boat's track holds
// only the GPS's positions, and every port's AIS is heard.
TEST_F(NmeaSystem, AisOnTheGpsPortAndOnTwoAisPortsLeavesTheTrackToTheGps) {
  const std::vector<std::string> sets = Log(0, kFirstRun);
  ASSERT_EQ(sets.size(), static_cast<size_t>(kFirstRun));
  const std::vector<POINT> logged = Positions(sets);
  const int ais = OpenSerialInput("ttySC0"), ais2 = OpenSerialInput("ttySC1");
  ASSERT_GE(ais, 0) << "velmar-pty did not make ttySC0";
  ASSERT_GE(ais2, 0) << "velmar-pty did not make ttySC1";
  const std::string vdm = Sentence("!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0");
  // Each AIS receiver's own fix, far from the boat and from each other.
  const std::string there = Sentence("$GPGGA,120000,4000.000,N,01000.000,E,1,08,0.9,10.0,M,46.9,M,,") +
                            Sentence("$GPRMC,120000,A,4000.000,N,01000.000,E,005.0,090.0,140626,003.1,W");
  const std::string farther = Sentence("$GPGGA,120000,3000.000,N,00500.000,E,1,08,0.9,10.0,M,46.9,M,,") +
                              Sentence("$GPRMC,120000,A,3000.000,N,00500.000,E,005.0,270.0,140626,003.1,W");

  ASSERT_NO_FATAL_FAILURE(BootHeld());
  // The GPS first, until the unit has found it: on a loaded machine the AIS
  // receivers' own fixes could otherwise reach the unit before any of the
  // GPS's, and a unit with no GPS yet takes the first port that gives one.
  size_t next = 0;
  for (; next < sets.size() && Log().find("NMEA: GPS detected on source 6") == std::string::npos; ++next) {
    ASSERT_EQ(write(feed_, sets[next].data(), sets[next].size()), static_cast<ssize_t>(sets[next].size()));
    UnitSleep(1000 / kSetsPerSecond);
  }
  ASSERT_LT(next, sets.size() / 2) << "the GPS was not found within half the log; log:\n" << Log();
  for (; next < sets.size(); ++next) {
    const std::string &set = sets[next];
    // AIS after the set's first sentence, and the bare 8 bytes without a checksum.
    const size_t cut = set.find('\n') + 1;
    const std::string gps = set.substr(0, cut) + vdm + "!AIVDO\r\n" + set.substr(cut) + vdm;
    ASSERT_EQ(write(feed_, gps.data(), gps.size()), static_cast<ssize_t>(gps.size()));
    const std::string a = vdm + there + vdm, b = vdm + farther;
    ASSERT_EQ(write(ais, a.data(), a.size()), static_cast<ssize_t>(a.size()));
    ASSERT_EQ(write(ais2, b.data(), b.size()), static_cast<ssize_t>(b.size()));
    UnitSleep(1000 / kSetsPerSecond);
  }
  close(ais);
  close(ais2);
  EXPECT_TRUE(StepUntilLog("NMEA: GPS detected on source 6", 5000)) << Log();
  EXPECT_TRUE(StepUntilLog("NMEA: AIS heard on source 11", 5000)) << Log();
  EXPECT_TRUE(StepUntilLog("NMEA: AIS heard on source 12", 5000)) << Log();
  EXPECT_TRUE(StepUntilLog("NMEA: first AIS sentence, AIS menu set up", 5000)) << Log();
  EXPECT_EQ(Log().find("AIS heard on source 6"), std::string::npos) << Log();
  EXPECT_EQ(Stop(), 2) << Log();

  const std::vector<TRACK_POINT> track = DecodeRing(ReadBytes(DataFile("cr_track/track.2")));
  // The GPS's positions kept coming: the track grew all along.
  EXPECT_GE(track.size(), 5u) << "track.2 holds too few points; log:\n" << Log();
  for (size_t i = 0; i < track.size(); ++i) {
    const POINT p = track[i].pt;
    bool matched = false;
    for (const POINT &l : logged) matched = matched || (std::abs(l.x - p.x) <= 1 && std::abs(l.y - p.y) <= 1);
    EXPECT_TRUE(matched) << "point " << i << " (" << p.x << ", " << p.y << ") is no position of the GPS";
  }
}

// The heading sensor and the remote's dongle of tests/nmea/accessory_fake.py
// on the first serial port: the dongle's hello is acknowledged with its own
// checksum digits and the identified sensor is asked for its heading rate.
TEST_F(NmeaSystem, TheRemotesDongleIsAcknowledgedAndTheHeadingSensorSetUp) {
  BootToNormalState();
  const std::string cmd = std::string("python3 ") + build_paths::Source("tests/nmea") + "/accessory_fake.py " + root_ + " 40";
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char line[256];
  while (std::fgets(line, sizeof line, p) != nullptr) out += line;
  EXPECT_EQ(pclose(p), 0) << out << Log();
  EXPECT_NE(out.find("hello acknowledged"), std::string::npos) << out;
  EXPECT_NE(out.find("compass set up"), std::string::npos) << out;
}
