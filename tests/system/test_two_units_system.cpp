// Two units on fresh boards, as scripts/run makes them: each board carries
// factory data of its own (scripts/board), and nothing in the test gives the
// units an identity. Each unit runs in a network namespace of its own (root)
// joined by a bridge, with its service-location agent beside it: unit A
// (10.50.0.1) pings the scene of its board; unit B (10.50.0.2), without a
// transducer, gets GPS sentences on its first serial port. The two have
// distinct names, serial numbers and ids; B lists A's 2-D sonar under A's name
// and shows it; each lists the other under its own name and id only; a mark
// made on B reaches A within 2 s.
#include <linux/input.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "board_factory.h"
#include "net_two_units.h"
#include "nvr_files.h"
#include "system_unit.h"

namespace {

using boardfactory::AddSettings;
using boardfactory::Factory;
using boardfactory::ReadFactory;
using nvrfile::slotOf;

// A unit that has found a network before (so that it runs normally without a
// transducer), in English, the quick set-up done.
std::map<uint32_t, uint32_t> RunSettings(const std::map<uint32_t, uint32_t> &more) {
  std::map<uint32_t, uint32_t> slots = {{slotOf("SLNG"), 0}, {slotOf("SQCD"), 0}, {slotOf("SFEF"), 1}};
  for (const auto &[slot, v] : more) slots[slot] = v;
  return slots;
}

using twounits::ShowsTheBottom;

// The sources a log shows added to its source lists: (list, name, id) of each
// "bAddItems = 1" line.
struct Listed {
  int list;
  std::string name;
  uint32_t id;
  bool operator<(const Listed &o) const { return std::tie(list, name, id) < std::tie(o.list, o.name, o.id); }
};
std::set<Listed> ListedSources(const std::string &log) {
  std::set<Listed> out;
  const std::string head = "T_SLP_CLIENT_vUpdateGenericMenu: bAddItems = 1 sourceType= ";
  for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
    const size_t end = log.find('\n', at);
    const std::string line = log.substr(at + head.size(), end == std::string::npos ? std::string::npos : end - at);
    const size_t name = line.find(" name = "), model = line.find(" modelId = "), mac = line.find(" mac = ");
    if (name == std::string::npos || model == std::string::npos || mac == std::string::npos) continue;
    // The id without the tag of the unit's instance (its top byte).
    out.insert({std::atoi(line.c_str()), line.substr(name + 8, model - name - 8),
                static_cast<uint32_t>(std::strtoll(line.c_str() + mac + 7, nullptr, 10)) & 0xFFFFFF});
  }
  return out;
}

// Unit B is the fixture's own unit (its board root, screen, keys and serial
// ports); unit A runs on the second board root.
class TwoUnitsSystem : public NetTwoUnitsTest {
 protected:
  TwoUnitsSystem() : NetTwoUnitsTest("two-units-b", "two-units-shots", "two-units-a", "vtu") { directShots_ = true; }

  void TearDown() override {
    StopGps();
    NetTwoUnitsTest::TearDown();
  }

  bool WaitFor(const std::function<bool()> &done, int ms) {
    for (int waited = 0; waited <= ms; waited += 50) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The GPS log's sentences into B's first serial port, one of its seconds
  // for each second of B's time, until StopGps (at most 480 of them).
  void StartGps() {
    const int fd = OpenSerialInput("ttyS0");
    ASSERT_GE(fd, 0) << "velmar-pty did not make ttyS0";
    const std::string log = "/velmar-nmealog --burst --lat 48.1173 --lon 11.5167 --course 45 --from 0 --seconds 480";
    FILE *p = popen((build_ + log).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> sets;
    std::string set;
    char line[256];
    for (int lines = 1; std::fgets(line, sizeof line, p) != nullptr; ++lines) {
      set += line;
      if (lines % 6 == 0) sets.push_back(std::move(set)), set.clear();
    }
    pclose(p);
    ASSERT_FALSE(sets.empty());
    gps_ = std::thread([this, fd, sets] {
      for (size_t i = 0; i < sets.size() && !stopGps_; ++i) {
        if (write(fd, sets[i].data(), sets[i].size()) < 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(RealMs(1000)));
      }
      close(fd);
    });
  }

  void StopGps() {
    stopGps_ = true;
    if (gps_.joinable()) gps_.join();
  }

  // MARK on B until its first mark is reported; the time of the press that made it.
  bool Mark(std::chrono::steady_clock::time_point *pressed) {
    const std::string note = "Waypoint {XXX} Created";
    for (int attempt = 0; attempt < 5; ++attempt) {
      *pressed = std::chrono::steady_clock::now();
      Press(KEY_K);
      if (WaitFor([&] { return Log().find(note) != std::string::npos; }, 3000)) return true;
    }
    return false;
  }

  std::thread gps_;
  std::atomic<bool> stopGps_{false};
};

TEST_F(TwoUnitsSystem, FreshBoardsGiveTwoUnitsOfTheirOwnThatShareSonarAndMarks) {
  // The identities the boards were made with: distinct, and programmed.
  const Factory a = ReadFactory(otherRoot_ + "/usr/velmar"), b = ReadFactory(DataDir());
  ASSERT_TRUE(a.complete) << "unit A's board has no factory data";
  ASSERT_TRUE(b.complete) << "unit B's board has no factory data";
  EXPECT_NE(a.Name(), b.Name());
  EXPECT_NE(a.SerialNumber(), b.SerialNumber());
  EXPECT_NE(a.id & 0xFFFFFF, b.id & 0xFFFFFF);
  for (const Factory &f : {a, b}) {
    EXPECT_NE(f.serial, 0xFFFFFFFFu) << "an unprogrammed serial number";
    EXPECT_NE(f.id & 0xFFFFFF, 0u) << "no unit id";
    EXPECT_NE(f.id, 1u) << "the production placeholder";
  }
  ASSERT_FALSE(HasFailure());

  // Unit A: the side-looking transducer 10 and its 200 kHz down beam in a
  // range fixed at 0-80 ft, pinging a flat bottom at 20 m for as long as it runs.
  std::ofstream(otherRoot_ + "/dev/sonar0.scene") << "noise 4 8\nclutter 2 70\nsecond 0.45\nseabed 130 45\n"
                                                     "bottom 0 20 210 2\n";
  float lower = 80.0f * 0.3048f;
  uint32_t lowerBits = 0;
  std::memcpy(&lowerBits, &lower, 4);
  ASSERT_TRUE(AddSettings(otherRoot_ + "/usr/velmar", RunSettings({{slotOf("SSTS"), 10},
                                                                   {slotOf("SSSV"), 1},
                                                                   {slotOf("SSSP"), 10},
                                                                   {slotOf("SUDP"), 11},
                                                                   {slotOf("SSLD"), lowerBits}})));
  // Unit B: no transducer, the first start's choice of sources still to make.
  ASSERT_TRUE(AddSettings(DataDir(), RunSettings({{slotOf("SSFB"), 29}})));
  ASSERT_TRUE(InsertDemoCard());
  StartSerialPorts();
  // Both units on a clock eight times as fast: what the units announce and
  // follow on their clocks comes in less real time. B's key holds and the
  // GPS's seconds follow it.
  speedup_ = 8;
  ASSERT_NO_FATAL_FAILURE(StartGps());
  setenv("VELMAR_SPEEDUP", std::to_string(speedup_).c_str(), 1);
  otherPid_ = SpawnIn(1, otherRoot_, {"nodisclaimer"});
  pid_ = SpawnIn(2, root_, {"nodisclaimer", "fake_transducer"});
  unsetenv("VELMAR_SPEEDUP");
  ASSERT_GT(otherPid_, 0);
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(WaitForLog("STARTUP: system state 3", 30)) << Log();

  // B takes A's 2-D sonar (10.50.0.1 in the order of the address's bytes) and shows it.
  ASSERT_TRUE(WaitForLog("T_N_PING_vSetConnected: source 0 comes from 0100320A", 40)) << Log() << "\nunit A:\n"
                                                                                      << OtherLog();
  // Each view is looked at for 0.1 s (0.8 s of B's time) once it has come;
  // a picture not yet full is seen again on the next round.
  const systemtest::Screen s = PressRoundUntil(KEY_V, ShowsTheBottom, 100, 40);
  Keep("two_units_b_two_d_view.png");
  EXPECT_TRUE(ShowsTheBottom(s)) << Log();

  // Each follows the other's waypoints once.
  ASSERT_TRUE(WaitFor([&] { return Log().find("T_NAV_NETWORK: 0100320A followed") != std::string::npos; }, 30000))
      << Log();
  ASSERT_TRUE(WaitFor([&] { return OtherLog().find("T_NAV_NETWORK: 0200320A followed") != std::string::npos; }, 30000))
      << OtherLog();

  // B lists A's 2-D sonar under A's name and id; A lists B's GPS under B's.
  const auto lists = [](const std::set<Listed> &listed, int list, const Factory &f) {
    return listed.count({list, f.Name(), f.id & 0xFFFFFF}) == 1;
  };
  EXPECT_TRUE(lists(ListedSources(Log()), 0, a)) << Log();
  constexpr int kGpsList = 5;  // GPS_SOURCE
  EXPECT_TRUE(WaitFor([&] { return lists(ListedSources(OtherLog()), kGpsList, b); }, 20000)) << OtherLog();
  // Every source either unit lists is one of the two, under its own name and
  // id, and no name stands for two ids.
  for (const std::string &log : {Log(), OtherLog()}) {
    std::map<std::string, std::set<uint32_t>> idsOfName;
    for (const Listed &l : ListedSources(log)) {
      EXPECT_TRUE((l.name == a.Name() && l.id == (a.id & 0xFFFFFF)) ||
                  (l.name == b.Name() && l.id == (b.id & 0xFFFFFF)))
          << l.name << " " << l.id;
      idsOfName[l.name].insert(l.id);
    }
    for (const auto &[name, ids] : idsOfName) EXPECT_EQ(ids.size(), 1u) << name;
  }

  // A mark on B, at its GPS position in its chart view, reaches A within 2 s
  // of the units' time.
  const systemtest::Screen chart = PressRoundUntil(KEY_V, systemtest::IsFullChartView, 100, 40);
  ASSERT_TRUE(systemtest::IsFullChartView(chart)) << Log();
  const size_t before = OtherLog().size();
  std::chrono::steady_clock::time_point pressed;
  ASSERT_TRUE(Mark(&pressed)) << Log();
  const std::string applied = "T_NAV_NETWORK: slice of 0200320A applied to space 1";
  EXPECT_TRUE(WaitFor([&] { return OtherLog().find(applied, before) != std::string::npos; }, RealMs(2000)))
      << OtherLog();
  EXPECT_LE(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(RealMs(2000) + 100))
      << "the mark reached A later than 2 s after MARK";
}

}  // namespace
