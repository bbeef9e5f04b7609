// Two units sharing a sonar, each a process of its own in its network
// namespace on one bridged network (root): unit A (10.50.0.1) serves its own
// transducer, unit B (10.50.0.2, no transducer of its own) takes A's 2-D and
// side-looking sources. B registers and is listed at A; A's saved settings reach B as
// notices, which connect B's source; A's pings reach B's sonar processing
// through A's multicast streams, samples intact; a change made on B goes to A
// as a request and is applied there, and A's own change reaches B, neither
// ever coming back to where it was made; when A stops, B reports its
// sources lost and leaves them.
#include <string>
#include <vector>

#include "net_units.h"

namespace {

class SonarSharing : public NetUnitsTest {
 protected:
  void SetUp() override { StartUnits("vsn", "tests/sonar/net_sonar_unit", 2); }
};

TEST_F(SonarSharing, UnitBTakesUnitAsSonarAndItsControlsTravelOneWay) {
  Do(1, "serve");
  Do(1, "set SSNF 3");  // a saved setting of A's, sent to every new client
  Do(1, "pump 20");
  Do(2, "register 10.50.0.1 0");
  Do(2, "register 10.50.0.1 2");
  ASSERT_TRUE(Until(1, "clients 2", "clients 1"));
  EXPECT_EQ(Ask(1, "clients 0"), "clients 1");
  ASSERT_TRUE(Until(2, "state 0", "state 4")) << "A's first notice connects B's source";
  ASSERT_TRUE(Until(2, "state 2", "state 4"));
  EXPECT_EQ(Ask(2, "item YSNF"), "item YSNF 3");
  EXPECT_EQ(Ask(2, "item SSNF"), "item SSNF -") << "B's own saved setting stays as it was";
  EXPECT_EQ(Ask(1, "item ECPM"), "item ECPM 5");
  EXPECT_EQ(Ask(2, "item ENPM"), "item ENPM 5");
  EXPECT_EQ(Reports(2), (std::vector<std::string>{"report connect", "report connect"}));

  // A's 2-D and side-looking pings through its streams (B joins them a moment after registering).
  for (const char *beam : {"1", "2"}) {
    bool bSeen = false;
    for (int i = 0; i < 100 && !bSeen; ++i) {
      EXPECT_EQ(Ask(1, std::string("ping ") + beam + " 3000 1"), "sent 1");
      PumpAll();
      bSeen = Ask(2, "pings") != "pings 0 0";
    }
    ASSERT_TRUE(bSeen) << beam;
    EXPECT_EQ(Ask(1, std::string("ping ") + beam + " 3000 5"), "sent 5");
    ASSERT_TRUE(Until(2, "pings", "pings 5 0")) << beam;
  }

  // B's change goes to A as a request and is applied there; nothing comes back to B.
  const std::string controlsOfB = Ask(2, "controls");
  Do(2, "set YSNF 7");
  ASSERT_TRUE(Until(1, "item SSNF", "item SSNF 7"));
  EXPECT_EQ(Ask(1, "item YSNF"), "item YSNF 7");
  for (int i = 0; i < 5; ++i) PumpAll();
  EXPECT_EQ(Ask(2, "controls"), controlsOfB);
  // A's own change reaches B as a notice; B does not pass it back.
  const std::string controlsOfA = Ask(1, "controls");
  Do(1, "set YSNF 9");
  ASSERT_TRUE(Until(2, "item YSNF", "item YSNF 9"));
  for (int i = 0; i < 5; ++i) PumpAll();
  EXPECT_EQ(Ask(1, "controls"), controlsOfA);
  EXPECT_EQ(Ask(2, "item SSNF"), "item SSNF -");

  // A stops: B reports both sources lost (codes 10 and 12, the connection ended) and leaves them.
  NetEnd(units[1]);
  ASSERT_TRUE(Until(2, "state 0", "state 5"));
  EXPECT_EQ(Ask(2, "state 2"), "state 5");
  EXPECT_EQ(Reports(2), (std::vector<std::string>{"report lost 10 4", "report lost 12 4"}));
  EXPECT_EQ(Ask(2, "item ENPM"), "item ENPM 0");
  EXPECT_EQ(Ask(2, "item YST1"), "item YST1 0");
}

}  // namespace
