// The unit with a factory test station on serial channel 0 (a
// pseudo-terminal of velmar-pty): a '?' at the start of a line enters the
// factory test, the unit answers in its test state with its own view, runs
// the station's commands and ends with status 10 on '#x'.
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "channel0_unit.h"

namespace {

class InlineSystem : public channel0::UnitTest {
 protected:
  InlineSystem() : UnitTest("inl", "inl-shots") { clockControl_ = true; }
  // One command line and its reply after what was already sent. Sent again
  // (up to three times) when the reply does not come: the NMEA task's GPS
  // search may still be resetting the port early on, and a reset port drops
  // its bytes up to the next line end.
  bool Exchange(const std::string &line, const std::string &reply) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const size_t from = Output().size();
      Send(line);
      if (WaitForOutput(reply, from, 5)) return true;
    }
    return false;
  }
};

// The loop-back plug on ports 2 and 3: a thread copies each byte a port
// sends ("ttySCn.out", from its end when the plug goes in) into its input.
class LoopBack {
 public:
  explicit LoopBack(const std::string &root) {
    for (int n = 0; n < 2; ++n) {
      const std::string base = root + "/tmp/serial/ttySC" + std::to_string(n);
      ports_[n].out = base + ".out";
      ports_[n].in = open((base + ".in").c_str(), O_WRONLY | O_CLOEXEC);
      ports_[n].at = std::filesystem::exists(ports_[n].out) ? std::filesystem::file_size(ports_[n].out) : 0;
    }
    thread_ = std::thread([this] {
      while (!stop_) {
        bool moved = false;
        for (Port &p : ports_) {
          if (p.in < 0) continue;
          const std::string more = Since(p.out, p.at);
          if (more.empty()) continue;
          if (write(p.in, more.data(), more.size()) == static_cast<ssize_t>(more.size())) p.at += more.size();
          moved = true;
        }
        if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  ~LoopBack() {
    stop_ = true;
    thread_.join();
    for (Port &p : ports_)
      if (p.in >= 0) close(p.in);
  }

 private:
  // What the file holds past offset at (read from there, not from its start).
  static std::string Since(const std::string &path, size_t at) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(at));
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
  }
  struct Port {
    std::string out;
    int in = -1;
    size_t at = 0;
  };
  Port ports_[2];
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The status dialog on the test view: the view's background over most of
// the screen, something else drawn in its middle.
bool IsStatusView(const systemtest::Screen &s) {
  if (s.empty()) return false;
  const uint16_t background = s.At(20, 20);
  const int band = 800 * 81;  // the rows 200 to 280 around the middle
  return s.Count(background, 0, 0, 799, 479) > 800 * 300 && s.Count(background, 0, 200, 799, 280) < band - 500;
}

}  // namespace

TEST_F(InlineSystem, StationEntersRunsCommandsAndExits) {
  ASSERT_NO_FATAL_FAILURE(StartOnChannel0([&] {
    // Ports 2 and 3 exist before the unit opens them (it opens each once, at
    // its start), so that the loop-back test really sends on them.
    for (const char *port : {"ttySC0", "ttySC1"}) {
      const int fd = OpenSerialInput(port);
      ASSERT_GE(fd, 0) << "velmar-pty did not make " << port;
      close(fd);
    }
    // The test tank: a hard bottom at 30.4 m.
    std::ofstream(root_ + "/dev/sonar0.scene") << "noise 4 8\nbottom 0 30.4 200 1\n";
  }));

  // Sent again each second until answered: the NMEA task may hold the
  // channel for a while; a '?' after the entry is an ordinary byte.
  bool entered = false;
  for (int i = 0; i < 40 && !entered; ++i) {
    Send("\r\n?");
    entered = WaitForOutput("#ACK\n\r", 0, 1);
  }
  ASSERT_TRUE(entered) << Log();
  EXPECT_TRUE(Exchange("#rCCST\r", "9\n\r")) << Output();
  EXPECT_TRUE(Exchange("#rCVEW\r", "331\n\r")) << Output();
  EXPECT_TRUE(Exchange("#v\r", "7.670\n\r")) << Output();
  // The station's message in the test view's status dialog.
  EXPECT_TRUE(Exchange("#dHello\r", "Hello")) << Output();
  EXPECT_TRUE(IsStatusView(ShotWhen(IsStatusView, "inline_hello.png"))) << Log();
  EXPECT_TRUE(Exchange("#t20,10.0.0.1\r", "Ethernet Test Pass ping address 10.0.0.1grep Failed!\n\r")) << Output();
  EXPECT_NE(systemtest::ReadFile(root_ + "/tmp/commands.log").find("ping -c 1 10.0.0.1 > /dev/null"),
            std::string::npos);
  EXPECT_TRUE(Exchange("#t20,1.2.3.4;reboot\r", "bad address")) << Output();
  EXPECT_EQ(systemtest::ReadFile(root_ + "/tmp/commands.log").find("reboot"), std::string::npos);
  // The display test: the screen blue, green, red and black in turn, 500 ms
  // apart; MENU accepted once they have all been shown.
  Send("#t2,1\r");
  for (uint16_t colour : {uint16_t{0x001F}, uint16_t{0x07E0}, uint16_t{0xF800}, uint16_t{0x0000}}) {
    const auto whole = [colour](const systemtest::Screen &s) {
      return !s.empty() && s.Count(colour, 0, 0, 799, 479) == 800 * 480;
    };
    EXPECT_TRUE(whole(ShotWhen(whole, ""))) << colour;
  }
  {
    const size_t from = Output().size();
    bool passed = false;
    for (int i = 0; i < 5 && !passed; ++i) {
      Press(KEY_M);
      passed = WaitForOutput("Pass", from, 2);
    }
    EXPECT_TRUE(passed) << Output();
  }

  // Over the tank: the decision on one period, the report on the next.
  EXPECT_TRUE(Exchange("#t7,0,200,0,1,100,255,90,110,20,3000\r", "Sonar Test ")) << Output();
  EXPECT_TRUE(WaitForOutput("\n\r", Output().rfind("Sonar Test "))) << Output();
  {
    const std::string out = Output();
    int signal = 0, depth = 0, noise = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + out.rfind("Sonar Test "), "Sonar Test Pass,%d,%d,%d", &signal, &depth, &noise),
              3)
        << out;
    EXPECT_GE(depth, 90);
    EXPECT_LE(depth, 110);
  }
  Send("#S\r");

  // A card holding the test file in the left slot, none in the right one.
  const std::string card = root_ + "/cards/test";
  std::filesystem::create_directories(card);
  std::ofstream(card + "/TEST.TXT") << "test\n";
  ASSERT_EQ(std::system((std::string(std::getenv("VELMAR_SOURCE_DIR")) + "/tools/board/velmar-card " + root_ +
                         " insert 0 " + card)
                            .c_str()),
            0);
  EXPECT_TRUE(Exchange("#t16,0\r", "MMC Test Pass in Left slot\n\r")) << Output();
  EXPECT_TRUE(Exchange("#t17,1\r", "MMC Test Pass in Right slot\n\r")) << Output();

  // No loop-back plug on ports 2 and 3.
  EXPECT_TRUE(Exchange("#t18\r", "External NMEA Test Fail\n\r")) << Output();
  // The plug in: what each port sends comes back to it. The unit's clock is
  // held, so the 250 ms the test waits for each byte do not follow the
  // machine's pace.
  {
    LoopBack plug(root_);
    ASSERT_TRUE(HoldClock()) << Log();
    EXPECT_TRUE(Exchange("#t18\r", "External NMEA Test Pass %TEST PASSED\n\n\r")) << Output();
    ASSERT_TRUE(RunClock()) << Log();
  }

  // The keypad: MENU first is refused, then the sixteen keys in the test's
  // order pass. The clock is stepped through each press and release, so the
  // keyboard's poll sees every one. The test gives no answer of its own to
  // its start, so the whole round is tried again when "Pass" does not come.
  {
    bool passed = false;
    for (int attempt = 0; attempt < 3 && !passed; ++attempt) {
      Send("#t1,30000\r");
      ASSERT_TRUE(Exchange("#v\r", "7.670\n\r")) << Output();
      ASSERT_TRUE(HoldClock()) << Log();
      Press(KEY_M);
      const size_t from = Output().size();
      for (U16 key : {KEY_V, KEY_M, KEY_ESC, KEY_F1, KEY_F2, KEY_F3, KEY_P, KEY_G, KEY_K, KEY_I, KEY_MINUS, KEY_EQUAL,
                      KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT})
        Press(key);
      passed = WaitForOutput("Pass", from, 5);
      ASSERT_TRUE(RunClock()) << Log();
    }
    EXPECT_TRUE(passed) << Output();
  }
  EXPECT_TRUE(Exchange("#rSTTP\r", "163907\n\r")) << Output();  // tests 1, 2, 7, 16 and 18 passed

  // The closing test marks the run passed and stores the limits the tests
  // were given (beam row 0 of the sonar test among them) in "sonar.dat".
  EXPECT_TRUE(Exchange("#t31\r", "#ACK\n\r")) << Output();
  EXPECT_TRUE(Exchange("#rSTTP\r", std::to_string(163907u | 1u << 30) + "\n\r")) << Output();
  std::string stored;
  const auto le16 = [&stored](size_t at) {
    return static_cast<uint8_t>(stored[at]) | static_cast<uint8_t>(stored[at + 1]) << 8;
  };
  EXPECT_TRUE(Within(10, [&] {
    stored = systemtest::ReadFile(DataFile("sonar.dat"));
    return stored.size() == 508 && le16(40) == 200;
  })) << stored.size();
  if (stored.size() == 508) {
    EXPECT_EQ(le16(50), 90) << "row 0's least depth";
    EXPECT_EQ(le16(52), 110) << "row 0's greatest depth";
    EXPECT_EQ(stored.find_first_not_of('\0', 264), std::string::npos) << "264 to 507 are zeros";
  }

  EXPECT_TRUE(Exchange("#x\r", "#ACK\n\r")) << Output();
  EXPECT_EQ(WaitExit(), 10) << Log();
}
