// The whole unit in a network of its own ("eth0" a veth inside it), started
// held in the normal state, fed by the gateway simulator (velmar-n2kgateway)
// run in that network, with the unit's clock stepped by the test.
#pragma once

#include <linux/input.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "nvr_files.h"
#include "system_unit.h"
#include "build_paths.h"

namespace n2ksystem {

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;

// The data page's navy grid: the line between its first two columns.
constexpr uint16_t kGridNavy = 0x198A;
inline bool IsDataPage(const systemtest::Screen &s) { return !s.empty() && s.Count(kGridNavy, 266, 0, 267, 479) > 700; }

// Pixels that differ between two screens, and how many of them lie outside a
// cell (x0..x1, rows top..bottom counted from the top of the screen).
struct Changes {
  int changed = 0, outside = 0;
};
inline Changes ChangedPixels(const systemtest::Screen &before, const systemtest::Screen &after, int x0, int x1,
                             int top, int bottom) {
  Changes c;
  for (int row = 0; row < 480; ++row)
    for (int x = 0; x < 800; ++x) {
      const size_t i = static_cast<size_t>(row) * 800 + static_cast<size_t>(x);
      if (before.px[i] == after.px[i]) continue;
      ++c.changed;
      if (x < x0 || x > x1 || row < top || row > bottom) ++c.outside;
    }
  return c;
}

class N2kUnitTest : public systemtest::SystemUnitTest {
 protected:
  // Four times as fast while stepped: every round goes out with the clock
  // held, so the unit's time between rounds is the same on any machine and
  // only costs less real time.
  explicit N2kUnitTest(const char *rootName) : SystemUnitTest(build_paths::VelmarExe(), rootName, "n2k-shots", 100) {
    speedup_ = 4;
    clockControl_ = true;
  }

  // One round of the gateway's datagrams (heartbeat, depth, both engines, wind,
  // GPS) with this depth and the extra options.
  bool SendRound(float depth, const std::string &extra = "") const {
    return InUnitsNetwork(std::string(build_paths::N2kGatewayExe()) + " --host 10.20.0.1 --rounds 1 --depth " +
                          std::to_string(depth) + extra + " >/dev/null") == 0;
  }
  // A round with this depth and the extra options, then a second of the
  // unit's time, and the screen once the page shows more than 100 pixels of
  // the cell x0-x1, rows top-bottom from the top, changed from before, looked
  // at for 10 s of real time at most with the clock held: what the unit does
  // with a round within that second, a loaded machine may still have on its
  // way to the screen as the step is answered (once in a two-core run the
  // screen had no change yet).
  systemtest::Screen RoundChangesCell(const systemtest::Screen &before, float depth, const std::string &extra,
                                      int x0, int x1, int top, int bottom, const std::string &keepAs) {
    if (!SendRound(depth, extra) || !StepClock(1000)) {
      ADD_FAILURE() << "the gateway simulator or the unit's clock failed";
      return {};
    }
    return ShotWhen(
        [&](const systemtest::Screen &s) {
          return IsDataPage(s) && ChangedPixels(before, s, x0, x1, top, bottom).changed > 100;
        },
        keepAs, 10);
  }
  // The unit's clock held: a round, then 250 ms of the unit's time, until the
  // predicate holds or unitMs have passed (the data stays fresh throughout).
  bool FeedUntil(float depth, const std::function<bool()> &done, int unitMs, const std::string &extra = "") {
    for (int t = 0; t < unitMs; t += 250) {
      if (!SendRound(depth, extra)) {
        ADD_FAILURE() << "the gateway simulator failed";
        return false;
      }
      if (!StepClock(250)) {
        ADD_FAILURE() << "the unit's clock did not answer";
        return false;
      }
      if (done()) return true;
    }
    return done();
  }
  // Started in the normal state, its clock held from the start and stepped so
  // that what the unit does between the gateway's rounds does not follow the
  // machine's pace; then "eth0" in the unit's network.
  void StartInNetwork(std::map<uint32_t, uint32_t> settings) {
    using nvrfile::slotOf;
    settings.insert({{nvrfile::kNver, kLayout}, {slotOf("SLNG"), 0}, {slotOf("SMDL"), kDefaultModel}, {slotOf("SQCD"), 1}});
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), settings));
    StartHeldToNormalState({"nodisclaimer"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(AddUnitsEth0("10.20.0.1/24"));
  }
};

}  // namespace n2ksystem
