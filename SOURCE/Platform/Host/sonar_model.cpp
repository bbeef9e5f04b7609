// The PC stand-in of the sonar transceiver: a deterministic scene answering the
// programme it holds (see sonar_model.h).
#include "Platform/sonar_model.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"
#include "Platform/dd_sonar.h"

namespace {

// Computes the sample blocks a sonar would return for a described scene. Scene text is parsed into
// a SCENE, DD_SONAR_nWrite stores a programme of transmit sequences, and DD_SONAR_nRead plays the
// next sequence: it builds echo levels per channel, adds the gain loss and noise, frames the block
// and sleeps for the time a ping takes. The SONAR_MODEL functions script the scene, inject faults
// and report what happened. They share s_model under s_mutex, and noise and texture come from a
// hash, so the same scene, step and sequence give the same bytes.
constexpr U32 MAX_NOISE_SAMPLES = 256;
constexpr U32 MAX_ECHO_SAMPLES = 55000;
constexpr U32 SAMPLE_US = 26;
// Shortest time between paced reads: a ping of 384 samples would last 9,984 us and is stretched to
// this.
constexpr U64 MIN_CYCLE_US = 10000;
constexpr size_t MAX_POINTS = 256;  // of each kind of scene line
constexpr U32 PROGRAMMES_KEPT = 256;
constexpr float RING_METRES = 0.3f;
constexpr U8 RING_LEVEL = 160;

// Goes through the same parser as a scene file. The bottom point at 1600 repeats the one at 0, so
// the depth has no jump where the loop wraps.
const char *const kDefaultScene = R"(# The default scene: a bottom between 8 and 30 m that repeats every 1600
# pings, surface clutter, fish in the water column, and two objects on the
# side channels.
sound 1463
seed 7
noise 4 8
loop 1600
transducer on
converter 512 520 300
second 0.45
clutter 2.5 70
bottom 0 12 200 1.5
bottom 300 18 185 2
bottom 600 30 170 3
bottom 900 22 210 1.2
bottom 1200 8 230 0.6
bottom 1600 12 200 1.5
fish 60 5 150 0.15
fish 140 9 170 0.1
fish 400 14 160 0.2
fish 700 20 190 0.12
fish 1000 6 140 0.25
fish 1300 4 150 0.15
seabed 120 50
object 250 1 20 8 2 240
object 850 2 35 10 3 230
pacing on
)";

// Depth and tail are in metres; the tail is how far below the bottom its echo fades. Values
// between two points are interpolated by s_Bottom.
struct BOTTOM_POINT {
  U32 ping;
  float depth, level, tail;
};
// The ping is the one at which the fish is on the beam's axis; speed is metres per ping.
struct FISH {
  U32 ping;
  float depth, level, speed;
};
// Visible for a number of pings from its first one. The range is measured along the slant, and the
// height sets the length of the shadow.
struct OBJECT {
  U32 ping;
  U32 channel;
  float range;
  U32 pings;
  float height, level;
};
enum FAULT_KIND { FAULT_EMPTY, FAULT_FAIL, FAULT_SHORT };
// The read number counts from 1 since the scene was set. The byte count matters for FAULT_SHORT
// alone.
struct FAULT {
  U32 read;
  FAULT_KIND kind;
  U32 bytes;
};

// These initial values hold for directives a text leaves out: an empty text gives no bottom, fish
// or clutter, just noise and the ring of the transmission.
struct SCENE {
  U32 sound = 1463;
  U32 seed = 1;
  U32 noiseFloor = 4, noiseSpread = 8;
  U32 loop = 0;
  bool transducer = true;
  U16 adc[3] = {512, 520, 300};
  float second = 0.45f;
  float clutterDepth = 0.0f, clutterLevel = 0.0f;
  float seabedNear = 0.0f, seabedFar = 0.0f;
  bool pacing = true;
  U32 stop = 0;  // reads are empty after this many echo blocks (0: never)
  U32 stopSpeedup = 0;  // the unit clock's speed-up once the scene has stopped (0: left as it is)
  bool stopHold = false;  // the unit's clock stands still once the scene has stopped
  std::vector<BOTTOM_POINT> bottom;
  std::vector<FISH> fish;
  std::vector<OBJECT> objects;
  std::vector<FAULT> faults;
  std::string trace;
};

struct PROGRAMME_RECORD {
  std::array<U8, MULTI_TX_SIZE> bytes;
  U32 pingsBefore;
};

// Outlives a change of scene: s_vUseScene resets the read count and the stop, while the programme,
// its position and the injected faults stay.
struct MODEL {
  SCENE scene;
  U8 programme[MULTI_TX_SIZE] = {};
  bool bHaveProgramme = false;
  U32 u32NextSequence = 0;
  U32 u32Programmes = 0;
  U32 u32Pings = 0;  // echo blocks made
  // Echo blocks made with a programme: the scene's step. Reads before the first
  // programme hear nothing and move nothing, so the scene's pings count from
  // the first transmit whenever that comes.
  U32 u32Steps = 0;
  U32 u32Reads = 0;  // reads since the scene was set, for its scripted faults
  // Injected from outside for the next read, which clears it; 0 means no cut.
  U32 u32ShortRead = 0;
  bool bFailRead = false;
  bool bEmptyRead = false;
  // When the latest paced read is due to return; the next ping's duration is added to it.
  U64 u64NextReadMicros = 0;
  bool bStopped = false;  // the scene's stop has been reached (and its clock set)
  std::vector<PROGRAMME_RECORD> programmes;
  FILE *pTrace = nullptr;
};

std::mutex s_mutex;
MODEL s_model;
bool s_bSceneSet = false;

// ---- Scene text ----

bool s_bNumber(const std::string &w, double lo, double hi, double *pOut) {
  char *end = nullptr;
  // strtod reports overflow through errno alone and does not clear it on success.
  errno = 0;
  const double v = std::strtod(w.c_str(), &end);
  // Trailing characters are refused, so "12x" is no number. The range test is written as a
  // negation so that "nan", which strtod accepts, fails it too.
  if (w.empty() || end == nullptr || *end != '\0' || errno != 0 || !(v >= lo && v <= hi)) return false;
  *pOut = v;
  return true;
}

// One directive; an explanation of what is wrong, or "" when it was applied.
std::string s_sApply(SCENE &sc, const std::vector<std::string> &w) {
  const std::string &k = w[0];
  double v[6] = {};
  // Wants exactly n numbers after the keyword and leaves them in v. Ranges past n are zero-filled
  // and not looked at.
  auto nums = [&](size_t n, const std::array<std::pair<double, double>, 6> &ranges) -> bool {
    if (w.size() != n + 1) return false;
    for (size_t i = 0; i < n; ++i)
      if (!s_bNumber(w[i + 1], ranges[i].first, ranges[i].second, &v[i])) return false;
    return true;
  };
  // The limit on pings keeps sums within 32 bits: an object's first ping plus its duration is at
  // most 2,000,000,000.
  constexpr double PINGS = 1e9, DEPTH = 2000.0, LEVEL = 255.0;
  auto onOff = [&](bool *p) {
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return false;
    *p = w[1] == "on";
    return true;
  };
  auto full = [&](size_t n) { return n >= MAX_POINTS; };
  if (k == "sound") {
    if (!nums(1, {{{1000, 2000}}})) return "wants a speed of 1000 to 2000 m/s";
    sc.sound = static_cast<U32>(v[0]);
  } else if (k == "seed") {
    if (!nums(1, {{{0, 4294967295.0}}})) return "wants a number";
    sc.seed = static_cast<U32>(v[0]);
  } else if (k == "noise") {
    if (!nums(2, {{{0, LEVEL}, {0, LEVEL}}})) return "wants a floor and a spread of 0 to 255";
    sc.noiseFloor = static_cast<U32>(v[0]);
    sc.noiseSpread = static_cast<U32>(v[1]);
  } else if (k == "loop") {
    if (!nums(1, {{{0, PINGS}}})) return "wants a number of pings";
    sc.loop = static_cast<U32>(v[0]);
  } else if (k == "stop") {
    // Three forms: "stop 40", "stop 40 10" with a speed-up of the clock, and "stop 40 hold". The
    // hold form is tried first because its last word is no number.
    const bool hold = w.size() == 3 && w[2] == "hold" && s_bNumber(w[1], 1, PINGS, &v[0]);
    if (!hold && !nums(1, {{{1, PINGS}}}) && !nums(2, {{{1, PINGS}, {1, 1000}}}))
      return "wants a number of pings and perhaps a speed-up of 1 to 1000 or hold";
    sc.stop = static_cast<U32>(v[0]);
    sc.stopHold = hold;
    sc.stopSpeedup = w.size() == 3 && !hold ? static_cast<U32>(v[1]) : 0;
  } else if (k == "transducer") {
    if (!onOff(&sc.transducer)) return "wants on or off";
  } else if (k == "pacing") {
    if (!onOff(&sc.pacing)) return "wants on or off";
  } else if (k == "converter") {
    if (!nums(3, {{{0, 1023}, {0, 1023}, {0, 1023}}})) return "wants three words of 0 to 1023";
    for (int i = 0; i < 3; ++i) sc.adc[i] = static_cast<U16>(v[i]);
  } else if (k == "thermistor") {
    if (w.size() == 2 && w[1] == "off") {
      // All ten bits set. The thermistor shares its word with the second number of "converter", so
      // whichever line comes later wins.
      sc.adc[1] = 0x3FF;
    } else {
      if (!nums(1, {{{0, 1023}}})) return "wants a word of 0 to 1023 or off";
      sc.adc[1] = static_cast<U16>(v[0]);
    }
  } else if (k == "bottom") {
    if (!nums(4, {{{0, PINGS}, {0.1, DEPTH}, {0, LEVEL}, {0.05, 100}}}))
      return "wants a ping, a depth (0.1 to 2000), a level and a tail (0.05 to 100)";
    if (full(sc.bottom.size())) return "too many bottom points";
    sc.bottom.push_back(
        {static_cast<U32>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])});
    // Sorted so that s_Bottom can walk the points in order. The sort is stable: of two points at
    // ping 100 with depths 10 and 20, step 100 gives 10 and the following steps start from 20.
    std::stable_sort(sc.bottom.begin(), sc.bottom.end(),
                     [](const BOTTOM_POINT &a, const BOTTOM_POINT &b) { return a.ping < b.ping; });
  } else if (k == "second") {
    if (!nums(1, {{{0, 1}}})) return "wants a fraction of 0 to 1";
    sc.second = static_cast<float>(v[0]);
  } else if (k == "clutter") {
    if (!nums(2, {{{0, 100}, {0, LEVEL}}})) return "wants a depth (0 to 100) and a level";
    sc.clutterDepth = static_cast<float>(v[0]);
    sc.clutterLevel = static_cast<float>(v[1]);
  } else if (k == "fish") {
    if (!nums(4, {{{0, PINGS}, {0.1, DEPTH}, {0, LEVEL}, {0.001, 100}}}))
      return "wants a ping, a depth, a level and a speed (0.001 to 100 m per ping)";
    if (full(sc.fish.size())) return "too many fish";
    sc.fish.push_back(
        {static_cast<U32>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])});
  } else if (k == "seabed") {
    if (!nums(2, {{{0, LEVEL}, {0, LEVEL}}})) return "wants two levels";
    sc.seabedNear = static_cast<float>(v[0]);
    sc.seabedFar = static_cast<float>(v[1]);
  } else if (k == "object") {
    if (!nums(6, {{{0, PINGS}, {1, 2}, {0.1, DEPTH}, {1, PINGS}, {0, 100}, {0, LEVEL}}}))
      return "wants a ping, a channel (1 or 2), a range, a number of pings, a height and a level";
    if (full(sc.objects.size())) return "too many objects";
    sc.objects.push_back({static_cast<U32>(v[0]), static_cast<U32>(v[1]), static_cast<float>(v[2]),
                          static_cast<U32>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5])});
  } else if (k == "fault") {
    if (w.size() < 3 || !s_bNumber(w[1], 1, PINGS, &v[0])) return "wants a read number and empty, fail or short";
    FAULT f{static_cast<U32>(v[0]), FAULT_EMPTY, 0};
    if (w[2] == "empty" && w.size() == 3) {
      f.kind = FAULT_EMPTY;
    } else if (w[2] == "fail" && w.size() == 3) {
      f.kind = FAULT_FAIL;
    } else if (w[2] == "short" && w.size() == 4 && s_bNumber(w[3], 0, COPROC_BLOCK_SIZE, &v[1])) {
      f.kind = FAULT_SHORT;
      f.bytes = static_cast<U32>(v[1]);
    } else {
      return "wants empty, fail or short BYTES";
    }
    if (full(sc.faults.size())) return "too many faults";
    sc.faults.push_back(f);
  } else if (k == "trace") {
    // The name is appended to the board root, so one that could climb out of it is refused.
    if (w.size() != 2 || w[1].find("..") != std::string::npos) return "wants a file in the board root";
    sc.trace = w[1];
  } else {
    return "is no directive of a scene";
  }
  return "";
}

bool s_bParse(const char *pcText, SCENE &sc) {
  // A null text counts as an empty one.
  std::istringstream in(pcText != nullptr ? pcText : "");
  std::string line;
  bool ok = true;
  for (U32 n = 1; std::getline(in, line); ++n) {
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    // A bad line changes nothing in the scene and parsing goes on, so a false result still comes
    // with a usable scene.
    const std::string why = s_sApply(sc, w);
    if (!why.empty()) {
      log_me("sonar scene line %u: \"%s\" %s; the line is skipped", n, w[0].c_str(), why.c_str());
      ok = false;
    }
  }
  return ok;
}

// ---- The scene at a step ----

U32 s_u32Step(const SCENE &sc, U32 ping) { return sc.loop != 0 ? ping % sc.loop : ping; }

// Linear between neighbours, and constant before the first and after the last point. In the
// default scene step 150 lies halfway from ping 0 to 300: depth 15 m, level 192.5, tail 1.75 m.
BOTTOM_POINT s_Bottom(const SCENE &sc, U32 step) {
  // Depth 0 tells the callers that there is no bottom.
  if (sc.bottom.empty()) return {0, 0.0f, 0.0f, 1.0f};
  if (step <= sc.bottom.front().ping) return sc.bottom.front();
  for (size_t i = 1; i < sc.bottom.size(); ++i) {
    const BOTTOM_POINT &a = sc.bottom[i - 1], &b = sc.bottom[i];
    // Once this lets a pair through, the step is past a.ping, so the unsigned subtraction below
    // cannot wrap.
    if (step > b.ping) continue;
    const float f = b.ping == a.ping ? 1.0f : static_cast<float>(step - a.ping) / static_cast<float>(b.ping - a.ping);
    return {step, a.depth + (b.depth - a.depth) * f, a.level + (b.level - a.level) * f, a.tail + (b.tail - a.tail) * f};
  }
  return sc.bottom.back();
}

// The sample of the two-way travel to a depth, rounded as the unit rounds it.
U32 s_u32Sample(float depth, U32 c) {
  if (!(depth > 0.0f)) return 0;
  // Microseconds there and back: 12 m at 1463 m/s is 16,404 us, and (16,404 + 13) / 26 gives
  // sample 631.
  const float travel = depth * 2000000.0f / static_cast<float>(c);
  // Checked before the cast, which is undefined for a float that does not fit. The result lies
  // past the end of the level buffers.
  if (travel > 4.0e9f) return 0xFFFFFFFFu;
  return (static_cast<U32>(travel) + 13) / SAMPLE_US;
}

// The inverse of s_u32Sample: sample 631 at 1463 m/s is about 12 m.
float s_fRange(U32 k, U32 c) { return static_cast<float>(k) * SAMPLE_US * 1e-6f * static_cast<float>(c) / 2.0f; }

// Stands in for a random generator without state: a value depends on its four inputs and not on
// the order of calls. Wrapping products are intended.
U32 s_u32Hash(U32 a, U32 b, U32 c, U32 d) {
  U32 h = a * 0x9E3779B1u ^ b * 0x85EBCA77u ^ c * 0xC2B2AE3Du ^ d * 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
float s_fTexture(const SCENE &sc, U32 step, U32 k, U32 ch, float lo, float hi) {
  // The shifted seed and channel keep this apart from the noise, which hashes the same step and
  // similar sample numbers. The low 16 bits are spread over lo to hi.
  return lo + (hi - lo) * static_cast<float>(s_u32Hash(sc.seed + 1, step, k, ch + 8) & 0xFFFF) / 65535.0f;
}

// The loss the time-varied gain removes, by frequency, at times after the
// transmit: what the unit's gain curves attenuate by.
struct LOSS_CURVE {
  // Holds up to 0.5 ms after the transmit.
  U8 first;
  U8 at[10];  // 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 400 ms
  // Reached at 1000 ms, on a straight line from the 400 ms value.
  U8 last;
};
const float kLossMs[10] = {0.5f, 1, 2, 5, 10, 20, 50, 100, 200, 400};
const LOSS_CURVE kLoss[5] = {
    {200, {200, 200, 186, 146, 131, 117, 95, 78, 61, 42}, 20},  // 50 kHz
    {195, {175, 133, 114, 93, 78, 64, 45, 31, 17, 4}, 4},       // 83 kHz
    {200, {200, 139, 120, 99, 84, 67, 48, 34, 24, 16}, 12},     // 200 kHz
    {210, {193, 143, 110, 71, 49, 22, 5, 5, 5, 5}, 5},          // 455 kHz
    {210, {193, 143, 118, 62, 33, 16, 5, 5, 5, 5}, 5},          // 800 kHz
};
// The limits lie between the table's frequencies, so 77 kHz takes the 83 kHz curve.
const LOSS_CURVE &s_Curve(U32 kHz) {
  if (kHz < 60) return kLoss[0];
  if (kHz < 100) return kLoss[1];
  if (kHz < 300) return kLoss[2];
  if (kHz < 500) return kLoss[3];
  return kLoss[4];
}
float s_fLoss(const LOSS_CURVE &c, float ms) {
  if (ms <= kLossMs[0]) return c.first;
  for (int i = 1; i < 10; ++i) {
    if (ms > kLossMs[i]) continue;
    // At 3 ms on the 200 kHz curve this is a third of the way from 120 at 2 ms to 99 at 5 ms,
    // giving 113.
    const float f = (ms - kLossMs[i - 1]) / (kLossMs[i] - kLossMs[i - 1]);
    return c.at[i - 1] + (c.at[i] - c.at[i - 1]) * f;
  }
  return c.at[9] + (c.last - c.at[9]) * std::min(1.0f, (ms - 400.0f) / 600.0f);
}

// Half the beam's opening angle, degrees: low frequencies see wider.
float s_fHalfBeamDegrees(U32 kHz) { return kHz < 60 ? 22.0f : kHz < 100 ? 30.0f : kHz < 300 ? 10.0f : 5.0f; }

void s_vRaise(std::vector<float> &lvl, U32 from, U32 to, float level) {
  // Callers may pass a range that runs past the end. Where echoes overlap, the stronger one stays.
  to = std::min<U32>(to, static_cast<U32>(lvl.size()));
  for (U32 k = from; k < to; ++k) lvl[k] = std::max(lvl[k], level);
}

// A bottom echo at sample k0: its hardness over the tail, then what lies under it.
void s_vBottomEcho(const SCENE &sc, U32 step, U32 ch, std::vector<float> &lvl, U32 k0, U32 tail, float level) {
  const U32 n = static_cast<U32>(lvl.size());
  // Six tails are enough: the shape is then about 0.003, which leaves less than one level even
  // from 255.
  for (U32 k = k0; k < n && k < k0 + 6 * tail; ++k) {
    const float after = static_cast<float>(k - k0) / static_cast<float>(tail);
    // Falls straight from 1 to 0.4 over the first tail and exponentially after it; both parts meet
    // at 0.4.
    const float shape = after < 1.0f ? 1.0f - 0.6f * after : 0.4f * std::exp(-(after - 1.0f));
    lvl[k] = std::max(lvl[k], level * shape * s_fTexture(sc, step, k, ch, 0.85f, 1.1f));
  }
}

// Levels (after gain) of the down-looking channel.
void s_vDownEcho(const SCENE &sc, U32 step, U32 kHz, U32 cycles, std::vector<float> &lvl) {
  const U32 c = sc.sound;
  const U32 n = static_cast<U32>(lvl.size());
  for (U32 k = 0; k < n && sc.clutterDepth > 0.0f; ++k) {
    const float r = s_fRange(k, c);
    if (r >= sc.clutterDepth) break;
    // Fades in a straight line to nothing at the clutter depth: with 2.5 m and level 70 it is 35
    // at 1.25 m, before the texture.
    lvl[k] = std::max(lvl[k], sc.clutterLevel * (1.0f - r / sc.clutterDepth) * s_fTexture(sc, step, k, 0, 0.3f, 1.0f));
  }
  const BOTTOM_POINT b = s_Bottom(sc, step);
  if (b.depth > 0.0f) {
    const U32 k0 = s_u32Sample(b.depth, c);
    // At least one sample, since s_vBottomEcho divides by it. A 1.5 m tail under 12 m runs from
    // sample 631 to 710, so 79 samples.
    const U32 tail = std::max<U32>(1, s_u32Sample(b.depth + b.tail, c) - k0);
    s_vBottomEcho(sc, step, 0, lvl, k0, tail, b.level);
    // The echo that travelled down and up twice appears at double the depth, weakened by the
    // scene's factor: 200 * 0.45 = 90.
    s_vBottomEcho(sc, step, 0, lvl, s_u32Sample(2.0f * b.depth, c), tail, b.level * sc.second);
  }
  // A pulse lasts cycles / f. A fish echo rises to its peak and falls again
  // over an odd number of samples (at least five), as the envelope of a real
  // echo does: the fish scan knows a fish by that symmetry.
  const U32 half = std::max<U32>(2, (kHz != 0 ? cycles * 1000 / kHz / SAMPLE_US : 0) / 2);
  const float edge = std::tan(s_fHalfBeamDegrees(kHz) * 3.14159265f / 180.0f);
  for (const FISH &f : sc.fish) {
    // Converted before subtracting, because the step may come before the fish's ping and the
    // unsigned difference would wrap.
    const float x = (static_cast<float>(step) - static_cast<float>(f.ping)) * f.speed;
    // The beam's radius at the fish's depth. At 5 m and 10 degrees it is 0.88 m, so the default
    // fish at ping 60, moving 0.15 m a ping, shows from step 55 to 65.
    const float halfWidth = f.depth * edge;
    if (std::fabs(x) > halfWidth || (b.depth > 0.0f && f.depth >= b.depth)) continue;
    // Off the axis the fish is further away: the echo draws an arch.
    const U32 k = s_u32Sample(std::sqrt(f.depth * f.depth + x * x), c);
    const float q = x / halfWidth;
    // Full strength on the axis, half at the edge of the beam.
    const float peak = f.level * (1.0f - 0.5f * q * q);
    // 2 * half + 1 samples: 40 cycles at 200 kHz last 200 us, or 7 samples, so half is 3 and the
    // echo has 7. Both ends are at 0.65 of the peak.
    for (U32 i = 0; i <= 2 * half; ++i) {
      const U32 d = i < half ? half - i : i - half;
      s_vRaise(lvl, k + i, k + i + 1, peak * (1.0f - 0.35f * static_cast<float>(d) / static_cast<float>(half)));
    }
  }
}

// Levels of a side-looking channel (1 or 2): dark water down to the nadir,
// then the seabed, and objects with their shadows.
void s_vSideEcho(const SCENE &sc, U32 step, U32 ch, std::vector<float> &lvl) {
  const U32 c = sc.sound;
  const U32 n = static_cast<U32>(lvl.size());
  const BOTTOM_POINT b = s_Bottom(sc, step);
  // Without a bottom the side channels show no seabed and no objects; the shadow below divides by
  // the depth.
  if (n == 0 || !(b.depth > 0.0f)) return;
  const U32 k0 = s_u32Sample(b.depth, c);
  // Kept beyond the depth so that the division in the loop has a positive divisor, even when the
  // bottom lies past the last sample.
  const float far = std::max(s_fRange(n - 1, c), b.depth + 0.1f);
  for (U32 k = k0; k < n; ++k) {
    const float f = (s_fRange(k, c) - b.depth) / (far - b.depth);
    const float level = sc.seabedNear + (sc.seabedFar - sc.seabedNear) * std::min(f, 1.0f);
    // Assigned and not raised, so from the bottom's sample on the seabed replaces the ring written
    // earlier.
    lvl[k] = level * s_fTexture(sc, step, k, ch, 0.5f, 1.2f);
  }
  for (const OBJECT &o : sc.objects) {
    // A slant range shorter than the depth would put the object in open water, so it is skipped.
    // The default object at ping 250 shows for 8 pings, 250 to 257.
    if (o.channel != ch || step < o.ping || step >= o.ping + o.pings || o.range < b.depth) continue;
    const U32 k1 = s_u32Sample(o.range, c);
    const U32 k2 = std::max(k1 + 2, s_u32Sample(o.range + 0.3f, c));
    s_vRaise(lvl, k1, k2, o.level);
    // By similar triangles: 2 m high at 20 m over a 17 m bottom gives a shadow of about 2.35 m
    // behind the object.
    const float shadow = o.height * o.range / b.depth;
    const U32 k3 = std::min<U32>(n, s_u32Sample(o.range + 0.3f + shadow, c));
    // Clears the seabed and whatever an earlier object left there, so the order of objects in the
    // scene matters. Noise still fills the shadow.
    for (U32 k = k2; k < k3; ++k) lvl[k] = 0.0f;
  }
}

U16 s_u16Le(const U8 *p) { return static_cast<U16>(p[0] | (p[1] << 8)); }

struct PULSE_FOUND {
  bool found;
  U32 kHz;
  U32 cycles;
};

// The transmitting pulse that drives the element of a channel.
PULSE_FOUND s_Pulse(const U8 *seq, U8 outputBit) {
  // The first pulse that qualifies wins. A channel for which none does hears the ring and noise
  // but no echo.
  for (size_t p = 0; p < 3; ++p) {
    const U8 *q = seq + p * TX_PULSE_SIZE;
    const U8 mode = q[TX_PULSE_OFS_MODE];
    const U16 f = s_u16Le(q + TX_PULSE_OFS_FREQ);
    if ((q[TX_PULSE_OFS_OUTPUT] & outputBit) != 0 && f != 0 && mode != TXMODE_NONE && mode != 0)
      return {true, f, q[TX_PULSE_OFS_CYCLES]};
  }
  return {false, 0, 0};
}

// True for a pulse on whichever output, since the ring is heard on channels that did not send it.
bool s_bTransmits(const U8 *seq) {
  for (size_t p = 0; p < 3; ++p) {
    const U8 *q = seq + p * TX_PULSE_SIZE;
    const U8 mode = q[TX_PULSE_OFS_MODE];
    if (mode != TXMODE_NONE && mode != 0 && s_u16Le(q + TX_PULSE_OFS_FREQ) != 0) return true;
  }
  return false;
}

// The samples of one ping: noise before the transmission, then the echo of
// each enabled channel with the loss that the gain removes.
void s_vMakeSamples(const SCENE &sc, U32 step, const U8 *seq, U32 noise, U32 echo, U8 *out) {
  // A set bit switches that channel's receiver off.
  static const U8 kRxDisabled[3] = {0x02, 0x04, 0x10};
  static const U8 kOutput[3] = {0x1, 0x2, 0x4};
  const U8 enable = seq[TX_SEQ_OFS_RX_ENABLE];
  const bool bTransmits = sc.transducer && s_bTransmits(seq);
  // Static to keep its storage between pings, hence shared: callers must hold s_mutex.
  static std::vector<float> lvl;
  for (U32 ch = 0; ch < 3; ++ch) {
    const bool bEnabled = (enable & kRxDisabled[ch]) == 0;
    // Empty for a disabled channel, whose samples are written as 0 further down without reading
    // it.
    lvl.assign(bEnabled ? echo : 0, 0.0f);
    const PULSE_FOUND p = s_Pulse(seq, kOutput[ch]);
    if (bEnabled && bTransmits) {
      // The transmission rings in every receiver for the first centimetres.
      const U32 ring = s_u32Sample(RING_METRES, sc.sound);
      // At 1463 m/s the ring covers 16 samples, falling from 160 to 10. It is laid down first so
      // that the echoes can be put over it.
      for (U32 k = 0; k < ring && k < echo; ++k)
        lvl[k] = RING_LEVEL * (1.0f - static_cast<float>(k) / static_cast<float>(ring));
      if (p.found) {
        if (ch == 0)
          s_vDownEcho(sc, step, p.kHz, p.cycles, lvl);
        else
          s_vSideEcho(sc, step, ch, lvl);
      }
    }
    // The gain curve of the pulse heard, or of the first transmitting one.
    U32 kHz = p.found ? p.kHz : 200;
    // Chosen by frequency alone; a sequence that names no frequency keeps the 200 kHz curve.
    for (U32 q = 0; q < 3 && !p.found; ++q) {
      const U8 *pulse = seq + q * TX_PULSE_SIZE;
      if (s_u16Le(pulse + TX_PULSE_OFS_FREQ) != 0) {
        kHz = s_u16Le(pulse + TX_PULSE_OFS_FREQ);
        break;
      }
    }
    const LOSS_CURVE &curve = s_Curve(kHz);
    // The channels are interleaved, so one channel's samples lie three bytes apart.
    U8 *o = out + ch;
    for (U32 i = 0; i < noise + echo; ++i, o += 3) {
      if (!bEnabled) {
        *o = 0;
        continue;
      }
      const U32 h = s_u32Hash(sc.seed, step, i, ch);
      // The spread is inclusive: floor 4 and spread 8 give 4 to 12.
      U32 v = sc.noiseFloor + (sc.noiseSpread != 0 ? h % (sc.noiseSpread + 1) : 0);
      if (i >= noise) {
        const U32 k = i - noise;
        const float level = lvl[k];
        if (level >= 1.0f) {
          // The loss is added because the reader's gain curve takes it off again. Level 90 at
          // sample 631 is 16.4 ms after the transmit, where the 200 kHz loss is 73, so the byte is
          // 163. Sums above 255 are clipped.
          const float ms = static_cast<float>(k) * SAMPLE_US / 1000.0f;
          v = std::max<U32>(v, static_cast<U32>(std::min(255.0f, level + s_fLoss(curve, ms))));
        }
      }
      *o = static_cast<U8>(std::min<U32>(v, 255));
    }
  }
}

void s_vTrace(MODEL &m, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void s_vTrace(MODEL &m, const char *fmt, ...) {
  if (m.pTrace == nullptr) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(m.pTrace, fmt, ap);
  va_end(ap);
  // Flushed at once so that the trace is complete up to the last event if the process dies.
  std::fflush(m.pTrace);
}

// Under s_mutex.
void s_vUseScene(MODEL &m, SCENE &&sc) {
  if (m.pTrace != nullptr) std::fclose(m.pTrace);
  m.pTrace = nullptr;
  m.scene = std::move(sc);
  // Scripted faults count from the new scene's first read. The ping and step counts stay;
  // SONAR_MODEL_bSetScene clears them itself.
  m.u32Reads = 0;
  m.bStopped = false;
  if (!m.scene.trace.empty()) {
    // Appends, so reopening the device adds to an earlier trace.
    m.pTrace = std::fopen(L_PATH_Board(("/" + m.scene.trace).c_str()).c_str(), "a");
    if (m.pTrace == nullptr) log_me("sonar scene: the trace file %s cannot be opened", m.scene.trace.c_str());
  }
}

// Call with s_mutex held. Functions that need a scene call it first, so the default is loaded on
// first use and does not replace one that was set.
void s_vDefaultSceneIfNone(void) {
  if (s_bSceneSet) return;
  SCENE sc;
  s_bParse(kDefaultScene, sc);
  s_vUseScene(s_model, std::move(sc));
  s_bSceneSet = true;
}

}  // namespace

// ---- The device ---------------------------------------------------------------------------

int DD_SONAR_nOpen(const char *pcPlatformPath) {
  // The board root's node stands for the device: no node, no transceiver.
  const int fd = open(L_PATH_Board(pcPlatformPath).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return fd;
  std::ifstream f(L_PATH_Board((std::string(pcPlatformPath) + ".scene").c_str()));
  if (f) {
    std::stringstream text;
    text << f.rdbuf();
    SCENE sc;
    // Parsed before taking the lock. Bad lines are logged and do not keep the device from opening.
    s_bParse(text.str().c_str(), sc);
    std::lock_guard<std::mutex> lock(s_mutex);
    s_vUseScene(s_model, std::move(sc));
    s_bSceneSet = true;
    log_me("sonar model: the scene of %s.scene", pcPlatformPath);
  } else {
    std::lock_guard<std::mutex> lock(s_mutex);
    // Without a scene file, one given earlier through SONAR_MODEL_bSetScene stays in force.
    s_vDefaultSceneIfNone();
  }
  return fd;
}

void DD_SONAR_vClose(int nHandle) {
  if (nHandle > 0) close(nHandle);
}

long DD_SONAR_nWrite(int nHandle, const U8 *pu8Data, size_t size) {
  if (nHandle <= 0 || pu8Data == nullptr) {
    errno = EBADF;
    return -1;
  }
  if (size != MULTI_TX_SIZE) {  // the transceiver takes whole programmes only
    errno = EINVAL;
    return -1;
  }
  std::lock_guard<std::mutex> lock(s_mutex);
  MODEL &m = s_model;
  std::memcpy(m.programme, pu8Data, MULTI_TX_SIZE);
  m.bHaveProgramme = true;
  // A new programme starts from its first sequence, even if the old one was partway through.
  m.u32NextSequence = 0;
  ++m.u32Programmes;
  PROGRAMME_RECORD r;
  std::memcpy(r.bytes.data(), pu8Data, MULTI_TX_SIZE);
  r.pingsBefore = m.u32Pings;
  // Drops the oldest record. SONAR_MODEL_bProgramme works out the first index still held from the
  // total and the size of this list.
  if (m.programmes.size() >= PROGRAMMES_KEPT) m.programmes.erase(m.programmes.begin());
  m.programmes.push_back(r);
  if (m.pTrace != nullptr) {
    s_vTrace(m, "programme %u after ping %u: %u sequences:", m.u32Programmes, m.u32Pings, pu8Data[MULTI_TX_OFS_COUNT]);
    for (size_t i = 0; i < MULTI_TX_SIZE; ++i) s_vTrace(m, "%s%02X", i % TX_SEQUENCE_SIZE == 0 ? " " : "", pu8Data[i]);
    s_vTrace(m, "\n");
  }
  return static_cast<long>(size);
}

long DD_SONAR_nRead(int nHandle, U8 *pu8Data, size_t size) {
  if (nHandle <= 0 || pu8Data == nullptr) {
    errno = EBADF;
    return -1;
  }
  // Set under the lock but slept on after it is released, so that writes and scripting calls are
  // not held up for a ping.
  U64 waitUntil = 0;
  long result = 0;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_vDefaultSceneIfNone();
    MODEL &m = s_model;
    const SCENE &sc = m.scene;
    ++m.u32Reads;
    bool bFail = m.bFailRead, bEmpty = m.bEmptyRead;
    U32 shortRead = m.u32ShortRead;
    // Injected faults strike one read and are gone, even if that read fails for another reason.
    m.bFailRead = m.bEmptyRead = false;
    m.u32ShortRead = 0;
    for (const FAULT &f : sc.faults) {
      if (f.read != m.u32Reads) continue;
      bFail = bFail || f.kind == FAULT_FAIL;
      bEmpty = bEmpty || f.kind == FAULT_EMPTY;
      if (f.kind == FAULT_SHORT) shortRead = f.bytes;
    }
    // Counted in steps, so reads before the first programme do not bring the stop nearer. From
    // here reads are empty, unless a fault makes one fail.
    if (sc.stop != 0 && m.u32Steps >= sc.stop) {
      bEmpty = true;
      if (!m.bStopped) {
        m.bStopped = true;
        // The picture stands still from here: what a test then does with it
        // (looks, presses keys) gets the unit's seconds at the pace it asks,
        // as the readouts' lifetimes run on in the unit's time.
        if (sc.stopSpeedup != 0) L_CLOCK_vSetSpeedup(sc.stopSpeedup);
        if (sc.stopHold) L_CLOCK_vHold();
        s_vTrace(m, "the scene stops after %u pings\n", m.u32Steps);
      }
    }
    // A failure outranks an empty read. Both return before a sequence is played or a ping counted,
    // and without pacing.
    if (bFail) {
      s_vTrace(m, "read %u fails\n", m.u32Reads);
      errno = EIO;
      return -1;
    }
    if (bEmpty) {
      s_vTrace(m, "read %u is empty\n", m.u32Reads);
      return 0;
    }
    // Stays zero without a programme, which makes both sample counts 0: the block is then just its
    // header and trailer.
    U8 sequence[TX_SEQUENCE_SIZE] = {};
    U32 played = 0;
    if (m.bHaveProgramme) {
      // Capped so that the copy below stays within the stored programme.
      const U32 count = std::min<U32>(m.programme[MULTI_TX_OFS_COUNT], MULTI_TX_SEQUENCES);
      if (count > 0) {
        played = m.u32NextSequence % count;
        std::memcpy(sequence, m.programme + played * TX_SEQUENCE_SIZE, TX_SEQUENCE_SIZE);
        // Sequences go round: a count of 3 plays 0, 1, 2, 0.
        m.u32NextSequence = (played + 1) % count;
      }
    }
    const U32 noise = std::min<U32>(s_u16Le(sequence + TX_SEQ_OFS_NOISE_SAMPLES), MAX_NOISE_SAMPLES);
    const U32 echo = std::min<U32>(s_u16Le(sequence + TX_SEQ_OFS_SAMPLES), MAX_ECHO_SAMPLES);
    const size_t whole = ECHO_OFS_SAMPLES + 3 * static_cast<size_t>(noise + echo) + ECHO_TRAILER_SIZE;
    // Sized for the two limits applied above. Static because it is over 160 KB, and guarded by
    // s_mutex.
    static U8 block[ECHO_OFS_SAMPLES + 3 * (MAX_NOISE_SAMPLES + MAX_ECHO_SAMPLES) + ECHO_TRAILER_SIZE];
    const U32 ping = m.u32Pings++;
    const U32 step = m.bHaveProgramme ? m.u32Steps++ : m.u32Steps;
    // The block opens with the ping number, low byte first.
    for (int b = 0; b < 4; ++b) block[b] = static_cast<U8>(ping >> (8 * b));
    std::memcpy(block + ECHO_OFS_SEQUENCE, sequence, TX_SEQUENCE_SIZE);
    s_vMakeSamples(sc, s_u32Step(sc, step), sequence, noise, echo, block + ECHO_OFS_SAMPLES);
    U8 *words = block + whole - ECHO_TRAILER_SIZE;
    for (int w = 0; w < 3; ++w) {
      // Ten-bit words, low byte first: 520 becomes 08 02.
      const U16 word = sc.adc[w] & 0x3FF;
      words[2 * w] = static_cast<U8>(word);
      words[2 * w + 1] = static_cast<U8>(word >> 8);
    }
    size_t give = std::min(whole, size);
    if (shortRead != 0) give = std::min<size_t>(give, shortRead);
    // A block cut short still ends in its converter words, as the device's would.
    if (give >= ECHO_TRAILER_SIZE && give < whole) {
      // The samples give up their last bytes to the trailer, so the total is still the number of
      // bytes asked for.
      std::memcpy(pu8Data, block, give - ECHO_TRAILER_SIZE);
      std::memcpy(pu8Data + give - ECHO_TRAILER_SIZE, words, ECHO_TRAILER_SIZE);
    } else {
      std::memcpy(pu8Data, block, give);
    }
    result = static_cast<long>(give);
    s_vTrace(m, "ping %u: sequence %u, %u noise and %u echo samples, %ld bytes\n", ping, played, noise, echo, result);
    if (sc.pacing) {
      // A ping lasts as long as its samples take to arrive.
      const U64 now = L_CLOCK_qwGetTimeInMicros();
      const U64 duration = std::max<U64>(MIN_CYCLE_US, static_cast<U64>(SAMPLE_US) * (noise + echo));
      // Counted from the last deadline while that is ahead, otherwise from now, so a late reader
      // gets no burst of pings to catch up. With 2000 samples (52 ms) and a deadline of 100 ms,
      // reading at 90 ms ends at 152, and at 130 ms ends at 182.
      m.u64NextReadMicros = std::max(m.u64NextReadMicros, now) + duration;
      waitUntil = m.u64NextReadMicros;
    }
  }
  if (waitUntil != 0) L_CLOCK_SleepUntilMicros(waitUntil);
  return result;
}

// ---- Scripting ------------------------------------------------------------------------------

BOOLEAN SONAR_MODEL_bSetScene(const char *pcText) {
  SCENE sc;
  const bool ok = s_bParse(pcText, sc);
  std::lock_guard<std::mutex> lock(s_mutex);
  s_vUseScene(s_model, std::move(sc));
  s_bSceneSet = true;
  // The new scene starts at its ping 0. The programme and its next sequence are kept.
  s_model.u32Pings = 0;
  s_model.u32Steps = 0;
  return ok ? TRUE : FALSE;
}

const char *SONAR_MODEL_pcDefaultScene(void) { return kDefaultScene; }

// Computes one channel for a given ping without moving the model's ping, step or sequence. Bad
// arguments leave the output untouched.
void SONAR_MODEL_vChannelSamples(U32 u32Ping, U32 u32Channel, U32 u32kHz, U8 u8Cycles, U8 *pu8Out, U32 u32Samples) {
  static const U8 kOutput[3] = {0x1, 0x2, 0x4};
  if (pu8Out == nullptr || u32Channel > 2) return;
  const U32 n = std::min(u32Samples, MAX_ECHO_SAMPLES);
  // One pulse driving the channel's element, every receiver listening.
  U8 sequence[TX_SEQUENCE_SIZE] = {};
  // Low byte first, as s_u16Le reads it back.
  sequence[TX_PULSE_OFS_FREQ] = static_cast<U8>(u32kHz);
  sequence[TX_PULSE_OFS_FREQ + 1] = static_cast<U8>(u32kHz >> 8);
  sequence[TX_PULSE_OFS_CYCLES] = u8Cycles;
  sequence[TX_PULSE_OFS_MODE] = TXMODE_TIMER;
  sequence[TX_PULSE_OFS_OUTPUT] = kOutput[u32Channel];
  std::vector<U8> block(3 * static_cast<size_t>(n));
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_vDefaultSceneIfNone();
    s_vMakeSamples(s_model.scene, s_u32Step(s_model.scene, u32Ping), sequence, 0, n, block.data());
  }
  for (U32 i = 0; i < n; ++i) pu8Out[i] = block[3 * static_cast<size_t>(i) + u32Channel];
  // Samples past the model's limit are filled with 0, so the caller's buffer is fully written.
  for (U32 i = n; i < u32Samples; ++i) pu8Out[i] = 0;
}

void SONAR_MODEL_vSetConverterWords(U16 a, U16 b, U16 c) {
  std::lock_guard<std::mutex> lock(s_mutex);
  // Loads the default first, or a later first use would load it over these words.
  s_vDefaultSceneIfNone();
  s_model.scene.adc[0] = a;
  s_model.scene.adc[1] = b;
  s_model.scene.adc[2] = c;
}

void SONAR_MODEL_vInjectShortRead(U32 u32Bytes) {
  std::lock_guard<std::mutex> lock(s_mutex);
  // Unlike a scripted fault it survives a change of scene and waits for the next read.
  s_model.u32ShortRead = u32Bytes;
}

void SONAR_MODEL_vInjectReadFailure(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_model.bFailRead = true;
}

void SONAR_MODEL_vInjectEmptyRead(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_model.bEmptyRead = true;
}

void SONAR_MODEL_vSetPacing(BOOLEAN bOn) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_vDefaultSceneIfNone();
  // Holds until another scene is set, which brings its own pacing.
  s_model.scene.pacing = bOn != FALSE;
}

U32 SONAR_MODEL_u32Programmes(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_model.u32Programmes;
}

U32 SONAR_MODEL_u32Pings(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_model.u32Pings;
}

BOOLEAN SONAR_MODEL_bProgramme(U32 u32Index, U8 *pu8Programme187, U32 *pu32PingsBefore) {
  std::lock_guard<std::mutex> lock(s_mutex);
  const MODEL &m = s_model;
  // Indexes count from the first programme since the reset. After 300 writes 256 are held, so
  // first is 44 and index 43 gives FALSE.
  const U32 first = m.u32Programmes - static_cast<U32>(m.programmes.size());
  if (u32Index < first || u32Index >= m.u32Programmes) return FALSE;
  const PROGRAMME_RECORD &r = m.programmes[u32Index - first];
  if (pu8Programme187 != nullptr) std::memcpy(pu8Programme187, r.bytes.data(), MULTI_TX_SIZE);
  if (pu32PingsBefore != nullptr) *pu32PingsBefore = r.pingsBefore;
  return TRUE;
}

float SONAR_MODEL_fBottomDepth(U32 u32Ping) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_vDefaultSceneIfNone();
  return s_Bottom(s_model.scene, s_u32Step(s_model.scene, u32Ping)).depth;
}

U32 SONAR_MODEL_u32BottomSample(U32 u32Ping) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_vDefaultSceneIfNone();
  const SCENE &sc = s_model.scene;
  // Counted from the start of the echo, so the noise samples that precede it in a block are not
  // included.
  return s_u32Sample(s_Bottom(sc, s_u32Step(sc, u32Ping)).depth, sc.sound);
}

void SONAR_MODEL_vReset(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  // Closed first, because the assignment below drops the pointer.
  if (s_model.pTrace != nullptr) std::fclose(s_model.pTrace);
  s_model = MODEL{};
  s_bSceneSet = false;
  s_vDefaultSceneIfNone();
}
