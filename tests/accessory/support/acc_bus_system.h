// A whole unit whose accessory bus (ttyS1) is answered by the simulated
// accessories: the test follows what the unit writes and answers it, and
// reads the buzzer's log and the saved settings.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "acc_sim.h"
#include "nvr_files.h"
#include "system_unit.h"

namespace systemtest {

class AccBusUnitTest : public SystemUnitTest {
 protected:
  using SystemUnitTest::SystemUnitTest;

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
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      Serve();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // How many tones of hz the buzzer has played.
  int Tones(uint32_t hz) const {
    const std::string log = ReadFile(root_ + "/dev/buzzer0");
    std::vector<uint32_t> tones(log.size() / 4);
    if (!tones.empty()) std::memcpy(tones.data(), log.data(), tones.size() * 4);
    int n = 0;
    for (uint32_t f : tones) n += f == hz;
    return n;
  }
  // A setting's value in the saved settings, if its slot is marked stored.
  bool Stored(uint32_t slot, uint32_t *pValue) { return nvrfile::stored(DataDir(), slot, pValue); }
  // The last frames the unit sent on the bus, for a failure's message.
  std::string Heard(size_t last = 16) const {
    std::string out = std::to_string(sim_.heard.size()) + " frames heard:";
    for (size_t i = sim_.heard.size() > last ? sim_.heard.size() - last : 0; i < sim_.heard.size(); ++i)
      out += " " + sim_.heard[i];
    return out + "\n";
  }

  AccessorySim sim_;
  int line_ = -1, out_ = -1;
  std::string written_;
};

}  // namespace systemtest
