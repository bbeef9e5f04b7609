// The running unit with its serial ports as pseudo-terminals, the GPS
// receiver writing into its first port (ttyS0) and the AIS receiver into its
// AIS port (ttySC0).
#pragma once

#include <unistd.h>

#include <string>

#include "nmea_sentence.h"
#include "system_unit.h"

namespace systemtest {

class GpsAisUnitTest : public SystemUnitTest {
 protected:
  using SystemUnitTest::SystemUnitTest;

  void SetUp() override {
    SystemUnitTest::SetUp();
    StartSerialPorts();
    gps_ = OpenSerialInput("ttyS0");
    ais_ = OpenSerialInput("ttySC0");
  }
  void TearDown() override {
    for (int fd : {gps_, ais_})
      if (fd >= 0) close(fd);
    SystemUnitTest::TearDown();
  }
  static void Write(int fd, const std::string &bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int gps_ = -1, ais_ = -1;
};

}  // namespace systemtest
