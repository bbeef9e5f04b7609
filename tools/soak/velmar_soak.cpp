// velmar-soak BOARD_ROOT PID [--minutes N] [--pairs N] [--seed S] [--key-ms MS]
//
// Drives a running unit for a long while and samples its memory: first N pairs
// of VIEW then DOWN, DOWN pressed 15 ms after VIEW's release (the sequence that
// once reached the history task's fatal path), then for the given minutes a
// random key (POWER left out) every --key-ms, while GGA and RMC of a boat under
// way, with AIS position reports between them, go down ttyS0 once a second
// (through velmar-pty's FIFO under the board root). The unit's resident size
// (VmRSS of PID) is printed at the start and once a minute; at the end the
// start, highest and last figures and the spread over the last 20 minutes.
// Exits 0 when the unit is still running at the end, 1 when it stopped.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "key_device.h"
#include "view_keys.h"

namespace {

using Clock = std::chrono::steady_clock;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

long RssKb(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

bool Alive(long pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

std::string Sentence(const std::string &body, char lead) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum & 0xFF);
  return lead + body + tail;
}

std::string Angle(double deg, int digits, char pos, char neg) {
  const char hemi = deg < 0 ? neg : pos;
  deg = std::fabs(deg);
  const int whole = static_cast<int>(deg);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%0*d%07.4f,%c", digits, whole, (deg - whole) * 60.0, hemi);
  return buf;
}

// One second of a GPS under way, with AIS between the position sentences.
std::string FeedSecond(long second) {
  const double lat = 43.0 + second * 2.0e-5, lon = 5.0;
  const long t = second % 86400;
  char hms[16];
  std::snprintf(hms, sizeof hms, "%02ld%02ld%02ld.00", t / 3600, t / 60 % 60, t % 60);
  const std::string pos = Angle(lat, 2, 'N', 'S') + "," + Angle(lon, 3, 'E', 'W');
  std::string out;
  out += Sentence(std::string("GPGGA,") + hms + "," + pos + ",1,08,0.9,2.0,M,47.0,M,,", '$');
  out += Sentence("AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0", '!');
  out += Sentence(std::string("GPRMC,") + hms + ",A," + pos + ",7.2,0.0,151226,,,A", '$');
  out += "!AIVDO\r\n";
  return out;
}

struct Options {
  double minutes = 30;
  int pairs = 0;
  unsigned seed = 1;
  int keyMs = 400;
};

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velmar-soak BOARD_ROOT PID [--minutes N] [--pairs N] [--seed S] [--key-ms MS]\n");
    return 2;
  }
  const std::string root = argv[1];
  const long pid = std::strtol(argv[2], nullptr, 10);
  Options o;
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char *v = argv[i + 1];
    if (name == "--minutes") {
      o.minutes = std::strtod(v, nullptr);
    } else if (name == "--pairs") {
      o.pairs = std::atoi(v);
    } else if (name == "--seed") {
      o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    } else if (name == "--key-ms") {
      o.keyMs = std::max(200, std::atoi(v));
    } else {
      std::fprintf(stderr, "velmar-soak: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (pid <= 0 || !Alive(pid)) {
    std::fprintf(stderr, "velmar-soak: no process %s\n", argv[2]);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  KeyDevice keys(root + "/dev/input/event0", "velmar-soak");
  if (!keys.Open(10000)) return 1;
  // Non-blocking: a feed the unit does not take is dropped, never waited on.
  const int feed = open((root + "/tmp/serial/ttyS0.in").c_str(), O_WRONLY | O_NONBLOCK);
  if (feed < 0) std::fprintf(stderr, "velmar-soak: no ttyS0 feed (velmar-pty not running?): keys only\n");

  auto press = [&keys](U16 code, int holdMs, int gapMs) {
    keys.Send(code, 1);
    SleepMs(holdMs);
    keys.Send(code, 0);
    SleepMs(gapMs);
  };
  const U16 view = VIEW_u16UnitKeyCode("VIEW"), down = VIEW_u16UnitKeyCode("DOWN");
  for (int i = 0; i < o.pairs && Alive(pid); ++i) {
    press(view, 80, 15);
    press(down, 80, 300);
  }
  if (o.pairs > 0) {
    std::printf("pairs %d VIEW/DOWN: unit %s\n", o.pairs, Alive(pid) ? "running" : "STOPPED");
    std::fflush(stdout);
  }

  size_t count = 0;
  const VIEW_UNIT_KEY *table = VIEW_pUnitKeyTable(count);
  std::vector<U16> pool;
  for (size_t i = 0; i < count; ++i)
    if (std::strcmp(table[i].name, "POWER") != 0) pool.push_back(table[i].code);
  std::mt19937 rng(o.seed);

  std::vector<long> rss{RssKb(pid)};
  std::printf("minute 0 rss %ld kB\n", rss.back());
  std::fflush(stdout);
  const long totalMs = static_cast<long>(o.minutes * 60000);
  const Clock::time_point start = Clock::now();
  long elapsed = 0, nextFeed = 0, nextSample = 60000, second = 0;
  while (elapsed < totalMs && Alive(pid)) {
    if (feed >= 0 && elapsed >= nextFeed) {
      const std::string s = FeedSecond(second++);
      if (write(feed, s.data(), s.size()) < 0 && errno != EAGAIN) std::perror("velmar-soak: feed");
      nextFeed += 1000;
    }
    const U16 k = pool[rng() % pool.size()];
    press(k, 100, o.keyMs - 100);
    elapsed = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    if (elapsed >= nextSample) {
      rss.push_back(RssKb(pid));
      std::printf("minute %ld rss %ld kB\n", nextSample / 60000, rss.back());
      std::fflush(stdout);
      nextSample += 60000;
    }
  }
  if (feed >= 0) close(feed);
  const bool alive = Alive(pid);
  const long top = *std::max_element(rss.begin(), rss.end());
  std::printf("rss start %ld kB, max %ld kB, end %ld kB\n", rss.front(), top, rss.back());
  if (rss.size() > 21) {
    const auto last = std::minmax_element(rss.end() - 21, rss.end());
    std::printf("last 20 minutes: %ld..%ld kB (%.1f %%)\n", *last.first, *last.second,
                100.0 * (*last.second - *last.first) / *last.first);
  }
  std::printf("unit %s\n", alive ? "running" : "STOPPED");
  return alive ? 0 : 1;
}
