// The whole unit with a PC or a test station on serial channel 0 (a
// pseudo-terminal of velmar-pty): in English, the quick set-up done, started
// past its splash into the normal run, and the line to type into.
#pragma once

#include <linux/input.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "nvr_files.h"
#include "system_unit.h"
#include "build_paths.h"

namespace channel0 {

class UnitTest : public systemtest::SystemUnitTest {
 protected:
  UnitTest(const char *rootName, const char *shotsDir) : SystemUnitTest(build_paths::VelmarExe(), rootName, shotsDir, 100) {}
  // Looks (real time, bounded) until done holds.
  static bool Within(int seconds, const std::function<bool()> &done) {
    for (int i = 0; i < seconds * 20; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }
  std::string Output() const { return systemtest::ReadFile(root_ + "/tmp/serial/ttyS0.out"); }
  // Until the output after its first `from` bytes holds text.
  bool WaitForOutput(const std::string &text, size_t from, int seconds = 10) {
    return Within(seconds, [&] {
      const std::string out = Output();
      return out.size() > from && out.find(text, from) != std::string::npos;
    });
  }
  void Send(const std::string &s) { ASSERT_EQ(write(line_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  // Starts the unit at 4 times the machine's pace and takes it into its
  // normal run; beforeStart prepares the board once channel 0 exists.
  void StartOnChannel0(const std::function<void()> &beforeStart = {}) {
    speedup_ = 4;
    StartSerialPorts();
    line_ = OpenSerialInput("ttyS0");
    ASSERT_GE(line_, 0) << "velmar-pty did not make ttyS0";
    using nvrfile::slotOf;
    std::map<uint32_t, uint32_t> slots = {
        {slotOf("SLNG"), 0}, {slotOf("SQCD"), 0}, {slotOf("SFEF"), 1}, {slotOf("SMDL"), 291}};
    slots[nvrfile::kNver] = 0xFFFFFFF8u;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
    if (beforeStart) {
      ASSERT_NO_FATAL_FAILURE(beforeStart());
    }
    Start({"nodisclaimer"});
    ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
    Press(KEY_ESC);
    ASSERT_TRUE(WaitForLog("STARTUP: run system sent to")) << Log();
  }
  int line_ = -1;
};

}  // namespace channel0
