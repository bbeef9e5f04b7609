// The unit with a barometer on its accessory bus (the simulated accessory
// answering on the pseudo-terminal of ttyS1, the unit's clock twice as fast):
// the barometer is found, its rising history raises "Pressure Increasing"
// with the general alert (three pulses of 2070 Hz), VIEW comes round to the
// barometer view, and the info box, offered in the empty data box, is
// remembered as offered in the settings.
#include <linux/input.h>
#include <signal.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "acc_sim.h"
#include "nvr_files.h"
#include "system_unit.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
// The graph's frame and segments: colour-table entry 137 in every palette.
constexpr uint16_t kGraphGrey = 0xB5B4;

uint32_t FloatBits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

class BarometerSystem : public systemtest::SystemUnitTest {
 protected:
  BarometerSystem() : SystemUnitTest(VELMAR_EXE, "barometer", "barometer-shots", 100) { speedup_ = 2; }

  // Answers what the unit wrote on the bus so far. The bus task waits 40 ms
  // of its time for a reply to begin: the output is followed closely.
  void Serve() {
    if (out_ < 0) out_ = open((root_ + "/tmp/serial/ttyS1.out").c_str(), O_RDONLY | O_CLOEXEC);
    if (out_ < 0) return;
    char buf[4096];
    for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) written_.append(buf, static_cast<size_t>(n));
    const std::string reply = sim_.AnswerText(written_);
    if (!reply.empty()) {
      ASSERT_EQ(write(line_, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
    }
  }
  // Serves the bus for ms of real time, or until the predicate holds.
  bool ServeUntil(const std::function<bool()> &done, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      Serve();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  int Tones(uint32_t hz) const {
    const std::string log = systemtest::ReadFile(root_ + "/dev/buzzer0");
    std::vector<uint32_t> tones(log.size() / 4);
    if (!tones.empty()) std::memcpy(tones.data(), log.data(), tones.size() * 4);
    int n = 0;
    for (uint32_t f : tones) n += f == hz;
    return n;
  }
  bool Stored(uint32_t slot, uint32_t *pValue) {
    const auto statbit = systemtest::ReadFile(DataFile("nvr_statbit.dat"));
    const auto entries = systemtest::ReadFile(DataFile("nvr_entries.dat"));
    const std::vector<unsigned char> s(statbit.begin(), statbit.end()), e(entries.begin(), entries.end());
    if (!nvrfile::bitSet(s, slot) || e.size() < 4 * size_t(slot) + 4) return false;
    *pValue = nvrfile::getU32(e, 4 * size_t(slot));
    return true;
  }
  // The last frames the unit sent on the bus, for a failure's message.
  std::string Heard() const {
    std::string out = std::to_string(sim_.heard.size()) + " frames heard:";
    for (size_t i = sim_.heard.size() > 12 ? sim_.heard.size() - 12 : 0; i < sim_.heard.size(); ++i)
      out += " " + sim_.heard[i];
    return out + "\n";
  }
  AccessorySim sim_;
  int line_ = -1, out_ = -1;
  std::string written_;
};

}  // namespace

TEST_F(BarometerSystem, FoundAlarmsOnARisingHistoryAndShowsItsView) {
  using nvrfile::slotOf;
  // Trending running, the next sample far off; the history rises 2.5 mbar a
  // step, beyond twice the 1.0 mbar alarm setting.
  sim_.AddBarometer(60, 0x0080, {10300, 10300, 10250, 10200, 10150});
  ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                              {slotOf("SLNG"), 0},
                                              {slotOf("SMDL"), kDefaultModel},
                                              {slotOf("SQCD"), 1},
                                              {slotOf("SBPA"), FloatBits(1.0f)},
                                              {slotOf("SIS2"), 0}}));  // a data box left empty
  StartSerialPorts();
  line_ = OpenSerialInput("ttyS1");
  ASSERT_GE(line_, 0) << "velmar-pty did not make ttyS1";
  Start({"nodisclaimer"});
  ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
  Press(KEY_ESC);
  ASSERT_TRUE(WaitForLog("STARTUP: run system sent to")) << Log();

  const int before = Tones(2070);
  ASSERT_TRUE(ServeUntil([&] { return Log().find("barometer: alarm 52 raised: Pressure Increasing") != std::string::npos; }, 8000))
      << Heard() << Log();
  ServeUntil([] { return false; }, RealMs(4000));
  EXPECT_EQ(Tones(2070) - before, 3);

  bool bView = false;
  for (int i = 0; i < 12 && !bView; ++i) {
    ASSERT_EQ(KeyTool({"VIEW"}), 0);
    ServeUntil([] { return false; }, 400);
    bView = Shot().Count(kGraphGrey, 160, 0, 799, 330) > 8000;
  }
  EXPECT_TRUE(bView) << "VIEW never showed the barometer view";
  if (bView) Keep("barometer-view.png");

  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
  uint32_t f01 = 0;
  EXPECT_TRUE(Stored(slotOf("SF01"), &f01)) << Log();
  EXPECT_EQ(f01, 1u);
  close(line_);
  if (out_ >= 0) close(out_);
}
