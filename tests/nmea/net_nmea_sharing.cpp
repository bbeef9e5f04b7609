// Two units sharing a GPS, each a process of its own in its network
// namespace on one bridged network (root): unit 1 has a u-blox receiver on
// its first serial port and serves, unit 2 registers with it as its network
// source. The client's 'ILAT' follows the server's receiver at priority 4; the
// client's status page asks for the full set and the server's receiver is
// switched to the diagnostic rates, back to the chart rates when the client
// leaves the page; ten seconds without a sentence make the client report its
// server lost (CONNECTION_LOST_TIMEOUT), after which nothing more is taken.
#include <string>
#include <vector>

#include "net_units.h"

namespace {

class GpsSharing : public NetUnitsTest {
 protected:
  void SetUp() override { StartUnits("vnm", "tests/nmea/net_nmea_unit", 2); }
};

}  // namespace

TEST_F(GpsSharing, TheClientFollowsTheServersReceiverAndNoticesItsSilence) {
  Do(1, "gps");
  Do(2, "register 10.50.0.1");
  ASSERT_TRUE(Until(1, "clients", "clients 1"));
  EXPECT_EQ(Reports(2), std::vector<std::string>{"report connect"});
  // The server's sentences reach the client's network GPS port.
  Do(1, "feed 48.1173");
  ASSERT_TRUE(Until(2, "lat", "lat 6094667 4"));
  Do(1, "feed 47.5");
  EXPECT_TRUE(Until(2, "lat", "lat 5992655 4"));
  // The status page on the client: the server's receiver sends the full set.
  EXPECT_EQ(Ask(1, "gsv"), "gsv 0");  // the brief set the client asked for on registering
  Do(2, "view 153");
  EXPECT_TRUE(Until(1, "gsv", "gsv 8"));
  Do(2, "view 1");
  EXPECT_TRUE(Until(1, "gsv", "gsv 0"));
  // Ten seconds of silence on the client's clock.
  Do(2, "clock 9000");
  Do(2, "check");
  Do(2, "pump 50");
  EXPECT_TRUE(Reports(2).empty());
  Do(2, "clock 1500");
  Do(2, "check");
  Do(2, "pump 50");
  EXPECT_EQ(Reports(2), std::vector<std::string>{"report lost 3"});
  // The server's later sentences are not taken.
  Do(1, "feed 46.0");
  Do(1, "pump 200");
  Do(2, "pump 200");
  EXPECT_EQ(Ask(2, "lat"), "lat 5992655 4");
}
