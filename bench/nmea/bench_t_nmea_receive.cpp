// 100,000 sentences of a GPS (the once-a-second set of GGA, RMC, GSA and three
// GSV) through the NMEA task's receiver and parser, beside a plain loop that
// only checks the checksums of the same bytes (the goal: within 10 times it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LSVC/l_options.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "system_state.h"
#include "t_nmea_private.h"

namespace {

constexpr int kSentences = 100000;

void vNoSleep(U32) {}
void vNoRate(U8, U32) {}
void vNoTransmit(U8, const char *, int) {}

std::string Nmea(const std::string &body) {
  U8 sum = 0;
  for (char c : body) sum = static_cast<U8>(sum ^ static_cast<U8>(c));
  char tail[8];
  // The eight bytes hold the star, two digits, CR, LF and the terminator, as an 8-bit sum never
  // needs a third digit.
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// One boat moving north-east, one second per set.
const std::string &Stream() {
  static std::string s;
  if (!s.empty()) return s;
  // Six sentences a set: i runs from 0 to 16,666, which gives 16,667 sets.
  for (int i = 0; s.size() < 1 || i * 6 < kSentences; ++i) {
    // The hour stays at 12, so the clock starts over after 3,600 sets; set 3,725 reads 120205.
    const int sec = i % 60, min = (i / 60) % 60;
    char gga[128], rmc[128];
    // The fractions wrap at 1,000: set 400 has latitude 4807.400 and longitude 01131.200. GGA and
    // RMC of a set agree in time and position.
    std::snprintf(gga, sizeof gga, "GPGGA,12%02d%02d,4807.%03d,N,01131.%03d,E,1,08,0.9,545.4,M,46.9,M,,", min, sec,
                  i % 1000, (i * 3) % 1000);
    std::snprintf(rmc, sizeof rmc, "GPRMC,12%02d%02d,A,4807.%03d,N,01131.%03d,E,010.0,045.0,140626,003.1,W", min, sec,
                  i % 1000, (i * 3) % 1000);
    s += Nmea(gga) + Nmea(rmc) + Nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
         Nmea("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00") +
         Nmea("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00") +
         Nmea("GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00");
  }
  return s;
}

void SetUp() {
  static bool s_bDone = false;
  // The library may call a benchmark function several times while it settles the iteration count,
  // so the setup is done once.
  if (s_bDone) return;
  s_bDone = true;
  opt_nolog = TRUE;
  setenv("VELMAR_ROOT", "/tmp/velmar-bench-nmea", 1);
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  nmea::vResetState();
  // The hooks go in after the state reset, so that the reset can't replace them.
  nmea::g_pfnSleepMs = vNoSleep;
  nmea::g_pfnSetChannelRate = vNoRate;
  nmea::g_pfnTransmit = vNoTransmit;
  nmea::s_u32SystemState = STATE_NORMAL_RUN;
}

// The baseline: the XOR of each sentence's body compared with its two digits.
void PlainChecksumLoop(benchmark::State &state) {
  const std::string &s = Stream();
  for (auto _ : state) {
    int good = 0;
    U8 sum = 0;
    bool in = false;
    for (size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      if (c == '$') {
        sum = 0;
        in = true;
      } else if (c == '*' && in && i + 2 < s.size()) {
        // Handles digits and capital letters, which is what Nmea() writes: 4F gives 4 * 16 + 15 =
        // 79.
        auto hex = [](char h) { return h <= '9' ? h - '0' : h - 'A' + 10; };
        good += sum == static_cast<U8>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
        in = false;
      } else if (in) {
        sum = static_cast<U8>(sum ^ static_cast<U8>(c));
      }
    }
    benchmark::DoNotOptimize(good);
  }
  state.SetItemsProcessed(state.iterations() * kSentences);
}

void ReceiverAndParser(benchmark::State &state) {
  SetUp();
  const std::string &s = Stream();
  NMEA_PORT_INFO *p = T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
  for (auto _ : state) {
    // The text ends with a whole sentence, so the next pass starts on a sentence boundary though
    // the port is kept.
    for (char c : s) T_NMEA_vReceiveByte(p, static_cast<U8>(c));
    benchmark::DoNotOptimize(p->u32PFI);
  }
  state.SetItemsProcessed(state.iterations() * kSentences);
}

}  // namespace

BENCHMARK(PlainChecksumLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(ReceiverAndParser)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
