// The sonar system tests' clock and their comparison of a screen with its
// expected picture.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "screen_compare.h"
#include "system_unit.h"

namespace sonartest {

// How many times faster than real time the sonar system tests run the unit's
// clock. The transceiver paces its pings on that clock and the scenes stop
// after a number of pings, so the pictures follow the ping count, not the
// machine's pace; the tests only wait less.
constexpr U32 kSonarSpeedup = 4;

// Said after a scene's stop: the transceiver puts the unit's clock back to
// real time when its scene stops. The readouts of a picture that stands
// still live on in the unit's time (the depth for 6 s after its last ping),
// so what a test does with that picture (screenshots until it stands still,
// keys and the views they bring) must not take four of the unit's seconds
// for each second a loaded machine takes; the harness follows with its own
// speed-up of 1 for the key holds.
constexpr const char *kStopAtRealTime = " 1";

// Said after a scene's stop instead: the unit's clock stands still from the
// stop, and the test steps it by the unit time its keys and pauses take, so
// the readouts of the still picture live on whatever the machine's pace.
constexpr const char *kStopAndHold = " hold";

// Compares the whole screen with its expected picture. The depth readout's
// value (published at most every 250 ms of the unit's time) and the
// water-temperature trace's first column (the first reading among the first
// pings) follow the unit's pace: their tests take the clock on in jumps
// (jumpSteps_), so that the pace is the same on any machine. The value is also
// checked to be drawn: its digits are hundreds of pixels of a colour other
// than the box's face.
inline void CheckSonarScreen(const systemtest::Screen &s, const std::string &name) {
  const screentest::Area value{0, 26, 158, 96};
  std::map<uint16_t, int> colours;
  for (U32 row = value.y0; row < value.y1; ++row)
    for (U32 x = value.x0; x < value.x1; ++x) ++colours[s.px[row * 800 + x]];
  int face = 0, digits = 0;
  for (const auto &[colour, n] : colours) {
    if (n > face)
      digits = face, face = n;
    else if (n > digits)
      digits = n;
  }
  EXPECT_GT(digits, 300) << "the depth readout shows no value";
  screentest::CheckScreen(s.px, 800, 480, "sonar", name, {});
}

}  // namespace sonartest
