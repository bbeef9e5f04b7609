// The unit on a board whose accessory port is a pseudo-terminal of velmar-pty:
// after the start it polls the bus, and everything it writes there decodes
// with pymodbus as identity polls (function 3, 14 registers from 0) of the
// addresses 30 down to 1, cycle after cycle, while the line carries noise and
// broken replies for 30 s of its time; the unit runs on.
#include <linux/input.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "oracle_tool.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

class AccBusSystem : public systemtest::SystemUnitTest {
 protected:
  AccBusSystem() : SystemUnitTest(build_paths::VelmarExe(), "accbus", "accbus-shots", 100) {}
};

}  // namespace

TEST_F(AccBusSystem, PollsOnlyIdentityReadsInOrderThroughNoise) {
  speedup_ = 4;
  StartSerialPorts();
  const int line = OpenSerialInput("ttyS1");
  ASSERT_GE(line, 0) << "velmar-pty did not make ttyS1";
  Start({"nodisclaimer"});
  ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
  Press(KEY_ESC);
  ASSERT_TRUE(WaitForLog("STARTUP: run system sent to")) << Log();
  // Noise, a reply with a wrong check, one from the broadcast address, a
  // reply cut short by a new ':' and a stray CR: none is a good reply.
  const std::string noise[] = {"\x01\x7f zz\r\n", ":0103020004F7\r\n", ":0003020004F7\r\n", ":1E0302:00\r", "ABC\r"};
  // 30 s of the unit's time: a piece every 200 ms.
  for (int i = 0; i < 150; ++i) {
    const std::string &n = noise[i % 5];
    ASSERT_EQ(write(line, n.data(), n.size()), static_cast<ssize_t>(n.size()));
    UnitSleep(200);
  }
  close(line);
  EXPECT_EQ(kill(pid_, 0), 0) << "the unit ended";
  EXPECT_EQ(Log().find("error:"), std::string::npos) << Log();

  const std::string sent = systemtest::ReadFile(root_ + "/tmp/serial/ttyS1.out");
  std::string lines;
  size_t frames = 0;
  for (size_t at = 0; at < sent.size();) {
    const size_t end = sent.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a frame without CR LF: " << sent.substr(at);
    lines += "REQ " + sent.substr(at, end - at) + "\n";
    ++frames;
    at = end + 2;
  }
  ASSERT_GE(frames, 60u);
  const auto rows = RunOracleTool("/usr/bin/python3 " + build_paths::Source("tests/accessory/modbus_oracle.py"), lines);
  ASSERT_EQ(rows.size(), frames);
  for (size_t i = 0; i < rows.size(); ++i)
    ASSERT_EQ(rows[i], (std::vector<double>{3, 30.0 - static_cast<double>(i % 30), 0, 14})) << "frame " << i;
}
