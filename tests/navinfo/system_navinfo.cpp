// The navigation alarms and notes in the running unit (normal run, its clock
// four times faster, the GPS on its first serial port and the AIS receiver on
// the AIS port through velmar-pty): MARK shows its note on the alarm layer
// and the note goes by itself within 7 s; a ship coming head-on within the
// closest-approach limits ('SCPA' 0.5 nm, 'STCP' 15 min) makes the buzzer
// play the general alert (3 pulses of 2070 Hz) once while it stays in alarm.
#include <linux/input.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../ais/support/ais_encoder.h"
#include "CHARTLIB/nv_math.h"
#include "nvr_files.h"
#include "gps_ais_unit.h"
#include "build_paths.h"

namespace {

using systemtest::Screen;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
constexpr double kLat = 34.2, kLon = -77.6;
constexpr uint32_t kHeadOnMmsi = 244999001;
// The alarm box's rim (the info palette's entry 130 of the day palette).
constexpr uint16_t kBoxRim = 0x424A;

uint32_t FloatBits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

std::string Nmea(const std::string &body) { return systemtest::NmeaSentence(body); }

// 0.3 nm north of the boat, coming south at 10 kn.
std::string HeadOnReport() {
  AisPosition m;
  m.mmsi = kHeadOnMmsi;
  m.lat = static_cast<int32_t>(std::lround((kLat + 0.3 / 60.0) * 600000.0));
  m.lon = static_cast<int32_t>(std::lround(kLon * 600000.0));
  m.course = 1800;
  m.heading = 180;
  m.speed = 100;
  return "!" + AisSentences(AisEncode(m))[0] + "\r\n";
}

int RimPixels(const Screen &s) { return s.Count(kBoxRim, 0, 0, 799, 479); }

class NavInfoSystem : public systemtest::GpsAisUnitTest {
 protected:
  NavInfoSystem() : GpsAisUnitTest(build_paths::VelmarExe(), "navinfo", "navinfo-shots", 100) { speedup_ = 4; }
  // A fix of the boat lying still, every 200 ms (under a second of the unit's time).
  void Pause(int ms, bool bAis = false) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      const std::string pos = "3412.0000,N,07736.0000,W";
      char time[16];
      std::snprintf(time, sizeof time, "12%02d%02d", fixes_ / 60 % 60, fixes_ % 60);
      ++fixes_;
      Write(gps_, Nmea(std::string("GPGGA,") + time + "," + pos + ",1,08,0.9,12.0,M,-35.0,M,,"));
      Write(gps_, Nmea(std::string("GPRMC,") + time + ",A," + pos + ",000.0,000.0,140626,010.0,W"));
      if (bAis) Write(ais_, HeadOnReport());
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  std::map<uint32_t, int> Tones() const {
    const std::string log = systemtest::ReadFile(root_ + "/dev/buzzer0");
    std::vector<uint32_t> tones(log.size() / 4);
    if (!tones.empty()) std::memcpy(tones.data(), log.data(), tones.size() * 4);
    std::map<uint32_t, int> n;
    for (uint32_t f : tones) ++n[f];
    return n;
  }
  int fixes_ = 0;
};

}  // namespace

TEST_F(NavInfoSystem, MarkNoteGoesByItselfAndAHeadOnShipAlarmsOnce) {
  ASSERT_GE(gps_, 0) << "velmar-pty did not make ttyS0";
  ASSERT_GE(ais_, 0) << "velmar-pty did not make ttySC0";
  ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                              {nvrfile::slotOf("SLNG"), 0},
                                              {nvrfile::slotOf("SMDL"), kDefaultModel},
                                              {nvrfile::slotOf("SQCD"), 1},
                                              {nvrfile::slotOf("SAIS"), 1},
                                              {nvrfile::slotOf("SCPA"), FloatBits(0.5f)},
                                              {nvrfile::slotOf("STCP"), 15}}));
  Start({"nodisclaimer"});
  ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
  Press(KEY_ESC);
  ASSERT_TRUE(WaitForLog("STARTUP: run system sent to")) << Log();
  bool bDetected = false;
  for (int i = 0; i < 40 && !bDetected; ++i) {
    Pause(250);
    bDetected = Log().find("navigation: position source detected") != std::string::npos;
  }
  ASSERT_TRUE(bDetected) << Log();
  Press(KEY_ESC);
  Pause(300);
  const int before = RimPixels(Shot());

  // MARK: the note's box, gone again within 7 s of the unit's time.
  bool bNote = false;
  Screen s;
  for (int attempt = 0; attempt < 3 && !bNote; ++attempt) {
    Press(KEY_K);
    for (int i = 0; i < 10 && !bNote; ++i) {
      Pause(100);
      bNote = Log().find("navigation note: Waypoint {XXX} Created") != std::string::npos;
    }
  }
  ASSERT_TRUE(bNote) << Log();
  const auto noted = Clock::now();
  s = ShotWhen([&](const Screen &x) { return RimPixels(x) > before + 300; }, "navinfo-note.png", 3);
  EXPECT_GT(RimPixels(s), before + 300) << "no note box";
  bool bGone = false;
  while (!bGone && Clock::now() < noted + std::chrono::milliseconds(RealMs(7000))) {
    Pause(100);
    bGone = RimPixels(Shot()) < before + 100;
  }
  EXPECT_TRUE(bGone) << "the note is still shown 7 s after MARK";

  // The ship head-on: its alarm's tone once, while it stays in alarm.
  const int generalBefore = Tones()[2070];
  bool bAlarm = false;
  for (int i = 0; i < 40 && !bAlarm; ++i) {
    Pause(250, true);
    bAlarm = Log().find("alarm 46 raised: AIS Alarm for <244999001>") != std::string::npos;
  }
  ASSERT_TRUE(bAlarm) << Log();
  Pause(RealMs(6000), true);
  std::string heard;
  for (const auto &[f, n] : Tones()) heard += std::to_string(f) + " Hz x " + std::to_string(n) + "; ";
  EXPECT_EQ(Tones()[2070] - generalBefore, 3) << heard;
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}
