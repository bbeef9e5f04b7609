// A whole unit with the wireless remote's dongle on its first serial port: the
// dongle's sentences are written into "/dev/ttyS0" through velmar-pty and the
// unit's are read back from "tmp/serial/ttyS0.out", on the unit's stepped
// clock.
#pragma once

#include <unistd.h>

#include <string>

#include "system_unit.h"
#include "build_paths.h"

class RemoteDongleTest : public systemtest::SystemUnitTest {
 protected:
  RemoteDongleTest(const char *pcName, const char *pcShots) : SystemUnitTest(build_paths::VelmarExe(), pcName, pcShots, 100) {
    speedup_ = 4;
    clockControl_ = true;
  }
  void SetUp() override {
    SystemUnitTest::SetUp();
    StartSerialPorts();
    dongle_ = OpenSerialInput("ttyS0");
  }
  void TearDown() override {
    if (dongle_ >= 0) close(dongle_);
    SystemUnitTest::TearDown();
  }
  void Say(const std::string &sentence) {
    const std::string line = sentence + "\r\n";
    ASSERT_EQ(write(dongle_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  // How often the unit has written that sentence so far.
  size_t Heard(const std::string &sentence) const {
    const std::string out = systemtest::ReadFile(root_ + "/tmp/serial/ttyS0.out");
    size_t n = 0;
    for (size_t at = out.find(sentence); at != std::string::npos; at = out.find(sentence, at + 1)) ++n;
    return n;
  }
  int dongle_ = -1;
};
