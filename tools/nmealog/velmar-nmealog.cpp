// velmar-nmealog: the sentences of a GPS on a moving boat, once a second
// (GGA, RMC, GSA and three GSV), for replaying into the unit's serial port.
//
//   velmar-nmealog [--lat DEG] [--lon DEG] [--knots KN] [--course DEG]
//                  [--seconds N] [--start UNIX_TIME] [--from SECOND] [--burst]
//
// The boat sails a rhumb line at constant speed from the start position
// (north and east positive); --from skips the first seconds, so that a second
// run continues the first. The default start is the boat simulator's, on the
// demonstration chart, heading north into the water below its bay.
// Positions are written to a ten-thousandth of a minute (under 0.2 m). One
// line per sentence, CR LF ended, to standard output: each second's sentences
// a second after the last, as a receiver sends them, or all at once with
// --burst (for programs that pace the replay themselves).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace {

constexpr double kMetresPerDegree = 111319.49;  // along a meridian, spherical
constexpr double kKnot = 1852.0 / 3600.0;

void Put(const std::string &body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  std::printf("$%s*%02X\r\n", body.c_str(), sum & 0xFF);
}

std::string Angle(double deg, int degreeDigits, char pos, char neg) {
  const char hemi = deg < 0 ? neg : pos;
  deg = std::fabs(deg);
  int whole = static_cast<int>(deg);
  long tenThousandths = std::lround((deg - whole) * 60.0 * 10000.0);
  if (tenThousandths >= 600000) {
    ++whole;
    tenThousandths -= 600000;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%0*d%02ld.%04ld,%c", degreeDigits, whole, tenThousandths / 10000,
                tenThousandths % 10000, hemi);
  return buf;
}

double Arg(int argc, char **argv, const char *name, double fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::strtod(argv[i + 1], nullptr);
  return fallback;
}

}  // namespace

int main(int argc, char **argv) {
  bool burst = false;
  for (int i = 1; i < argc; i += 2) {
    if (std::strcmp(argv[i], "--burst") == 0) {
      burst = true;
      --i;  // a flag without a value
      continue;
    }
    const char *known[] = {"--lat", "--lon", "--knots", "--course", "--seconds", "--start", "--from"};
    bool ok = i + 1 < argc;
    bool found = false;
    for (const char *k : known) found = found || std::strcmp(argv[i], k) == 0;
    if (!ok || !found) {
      std::fprintf(stderr,
                   "usage: velmar-nmealog [--lat DEG] [--lon DEG] [--knots KN] [--course DEG] [--seconds N] "
                   "[--start UNIX_TIME] [--from SECOND] [--burst]\n");
      return 1;
    }
  }
  const double lat0 = Arg(argc, argv, "--lat", 34.325);
  const double lon0 = Arg(argc, argv, "--lon", -83.95833333333333);
  const double knots = Arg(argc, argv, "--knots", 10.0);
  const double course = Arg(argc, argv, "--course", 0.0);
  const long seconds = static_cast<long>(Arg(argc, argv, "--seconds", 60));
  const long from = static_cast<long>(Arg(argc, argv, "--from", 0));
  const time_t start = static_cast<time_t>(Arg(argc, argv, "--start", 1781440519.0));
  const double rad = course * M_PI / 180.0;
  const double metres = knots * kKnot;
  for (long s = from; s < from + seconds; ++s) {
    if (!burst && s > from) {
      std::fflush(stdout);
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const double lat = lat0 + metres * s * std::cos(rad) / kMetresPerDegree;
    const double lon = lon0 + metres * s * std::sin(rad) / (kMetresPerDegree * std::cos(lat * M_PI / 180.0));
    const time_t t = start + s;
    struct tm utc {};
    gmtime_r(&t, &utc);
    char hms[40], dmy[40];
    std::snprintf(hms, sizeof hms, "%02d%02d%02d", utc.tm_hour, utc.tm_min, utc.tm_sec);
    std::snprintf(dmy, sizeof dmy, "%02d%02d%02d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year % 100);
    const std::string pos = Angle(lat, 2, 'N', 'S') + "," + Angle(lon, 3, 'E', 'W');
    char speed[64];
    std::snprintf(speed, sizeof speed, "%05.1f,%05.1f", knots, course);
    Put(std::string("GPGGA,") + hms + "," + pos + ",1,08,0.9,545.4,M,46.9,M,,");
    Put(std::string("GPRMC,") + hms + ",A," + pos + "," + speed + "," + dmy + ",003.1,W");
    Put("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    Put("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
    Put("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00");
    Put("GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00");
  }
  return 0;
}
