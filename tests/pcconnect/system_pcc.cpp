// The unit with a computer on serial channel 0 (a pseudo-terminal of
// velmar-pty): a '#' line connects, the screen becomes the PC-connect view,
// keys are refused and the unit answers in PC-connect state; '#Q' gives the
// channel back and, after a line end, a new '#' connects again.
#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "channel0_unit.h"
#include "screen_compare.h"

namespace {

class PccSystem : public channel0::UnitTest {
 protected:
  PccSystem() : UnitTest("pcc", "pcc-shots") {}
  bool WaitForOutput(const std::string &text, int seconds = 10) { return UnitTest::WaitForOutput(text, 0, seconds); }
  // Sends the line once a second until the reply comes: until then the NMEA
  // task may hold the channel, looking for a GPS for 20 s of the unit's time.
  bool Connect(const std::string &line, const std::string &reply, int seconds = 15) {
    for (int i = 0; i < seconds; ++i) {
      Send(line);
      if (WaitForOutput(reply, 1)) return true;
    }
    return false;
  }
};

// Most of the screen in one colour with a band of another at the top: the
// PC-connect view, nothing else drawn over it.
bool IsPcConnectView(const systemtest::Screen &s) {
  const uint16_t background = s.At(400, 200);
  const uint16_t title = s.At(400, 475);
  return title != background && s.Count(background, 0, 0, 799, 400) > 795 * 400;
}

}  // namespace

TEST_F(PccSystem, ConnectsAnswersQuitsAndConnectsAgain) {
  ASSERT_NO_FATAL_FAILURE(StartOnChannel0());

  ASSERT_TRUE(Connect("\r#T\r\n", "#1234567890\r\n")) << Log();
  Send("#RCCST\r");
  EXPECT_TRUE(WaitForOutput("#CCST0x00000008\r\n"));
  const systemtest::Screen view = ShotWhen(IsPcConnectView, "pc_connect.png");
  ASSERT_TRUE(IsPcConnectView(view)) << Log();
  screentest::CheckScreen(view.px, 800, 480, "pcconnect", "pc_connect");

  // The keys belong to the connection: MENU plays the refused click (its
  // normal pulse, then the lower one) and opens nothing.
  constexpr uint32_t kClick = 1010, kRefused = 990;
  const size_t before = BuzzerTones().size();
  Press(KEY_M);
  EXPECT_TRUE(Within(10, [&] { return BuzzerTones().size() >= before + 2; }));
  const std::vector<uint32_t> tones = BuzzerTones();
  EXPECT_EQ(
      std::vector<uint32_t>(tones.begin() + static_cast<std::ptrdiff_t>(std::min(before, tones.size())), tones.end()),
      (std::vector<uint32_t>{kClick, kRefused}));
  EXPECT_TRUE(IsPcConnectView(Shot())) << Log();

  Send("#Q\r");
  ASSERT_TRUE(WaitForOutput("#ACK\n\r"));
  EXPECT_FALSE(IsPcConnectView(ShotWhen([](const systemtest::Screen &s) { return !IsPcConnectView(s); }, "")));
  // The released channel first waits for a line end; then '#' connects again.
  EXPECT_TRUE(Connect("\r#C\r", "#2\r\n")) << Log();
  EXPECT_EQ(Log().find("error:"), std::string::npos) << Log();
}
