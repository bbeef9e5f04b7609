// The wireless remote's dongle on the unit's first serial port (written into
// "/dev/ttyS0" through velmar-pty, the unit's sentences read back from
// "tmp/serial/ttyS0.out"), on the unit's stepped clock: the dongle's HELLO is
// acknowledged and answered by a request for its mode, repeated every second
// until the dongle acknowledges it; its mode "normal operation" connects the
// remote, and more than 45 s of silence drops both again.
#include <linux/input.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "nvr_files.h"
#include "remote_dongle.h"
#include "system_unit.h"

namespace {

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;

class RemoteSystem : public RemoteDongleTest {
 protected:
  // The minute of silence before the dongle is dropped passes at ten times
  // real time; the sentences between still come one a second of its time.
  RemoteSystem() : RemoteDongleTest("remote", "remote-shots") { speedup_ = 10; }
};

}  // namespace

TEST_F(RemoteSystem, TheDongleIsAskedForItsModeUntilItAnswersAndIsDroppedWhenSilent) {
  ASSERT_GE(dongle_, 0) << "velmar-pty did not make ttyS0";
  using nvrfile::slotOf;
  ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                              {slotOf("SLNG"), 0},
                                              {slotOf("SMDL"), kDefaultModel},
                                              {slotOf("SQCD"), 1}}));
  StartHeldToNormalState({"nodisclaimer"});
  const std::string request = "$PQVL127,01*02";
  // The dongle says HELLO until it is acknowledged (the port is read once the
  // serial task has handed it to the NMEA task).
  for (int i = 0; i < 20 && Heard("$PQVL125,04*05") == 0; ++i) {
    Say("$PQVL102,00*04");
    ASSERT_TRUE(StepClock(500));
  }
  ASSERT_TRUE(StepUntil([&] { return Heard("$PQVL125,04*05") >= 1 && Heard(request) >= 1; }, 5000)) << Log();
  // Unacknowledged, the request comes again once a second.
  const size_t first = Heard(request);
  ASSERT_TRUE(StepClock(3000));
  const size_t again = Heard(request) - first;
  EXPECT_GE(again, 2u);
  EXPECT_LE(again, 4u);
  // Acknowledged, it stops.
  Say("$PQVL125,02*03");
  ASSERT_TRUE(StepUntilLog("BLUETOOTH_TYPE_ACK cs=2", 3000)) << Log();
  const size_t acknowledged = Heard(request);
  ASSERT_TRUE(StepClock(3000));
  EXPECT_EQ(Heard(request), acknowledged);
  // The dongle in normal operation: the remote is there.
  Say("$PQVL101,01,05*2F");
  ASSERT_TRUE(StepUntilLog("BTR T_BTREMOTE_vHandleDongleConnected eDongleMode=5", 3000)) << Log();
  // Silence: gone at the first heartbeat check more than 45 s later.
  const std::string gone = "dongle and remote are gone";
  ASSERT_TRUE(StepClock(45000));
  EXPECT_EQ(Log().find(gone), std::string::npos);
  EXPECT_TRUE(StepUntilLog(gone, 17000)) << Log();
  ASSERT_TRUE(RunClock()) << Log();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(60), 2) << Log();
}
