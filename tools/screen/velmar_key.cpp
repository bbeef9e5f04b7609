// velmar-key BOARD_ROOT KEY...: presses the unit's keys by name through the key
// device under the board root, one after another, each held long enough for the
// keyboard task's 40 ms poll to see the press and then the release.
// KEY:TIME holds the key for TIME ("POWER:3s", "UP:800ms"). Times are the
// unit's: with VELMAR_SPEEDUP=N (a unit whose clock runs N times faster) they
// last N times less real time.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "key_device.h"
#include "view_keys.h"

namespace {

// Three polls each way: a press is seen before its release, the release before
// the next press, however the polls fall.
constexpr int kHoldMs = 120;
constexpr int kGapMs = 150;
constexpr int kMaxHoldMs = 60000;
// How long to wait for a unit that is starting to open its key device.
constexpr int kOpenWaitMs = 10000;

struct Press {
  U16 code;
  int holdMs;
};

// "3s", "1.5s", "800ms" in milliseconds; -1 when not a time we take.
int ParseTime(const std::string &text) {
  char *end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !(value > 0)) return -1;
  double ms = -1;
  if (std::strcmp(end, "s") == 0) {
    ms = value * 1000;
  } else if (std::strcmp(end, "ms") == 0) {
    ms = value;
  }
  return ms >= 1 && ms <= kMaxHoldMs ? static_cast<int>(ms) : -1;
}

void Usage() {
  std::fprintf(stderr, "usage: velmar-key BOARD_ROOT KEY[:TIME]...\n  KEY:");
  size_t count = 0;
  const VIEW_UNIT_KEY *keys = VIEW_pUnitKeyTable(count);
  for (size_t i = 0; i < count; ++i) std::fprintf(stderr, " %s", keys[i].name);
  std::fprintf(stderr, "\n  TIME: how long the key is held, e.g. 3s or 800ms (at most 60s)\n");
}

void Sleep(int ms) { L_CLOCK_Sleep(ms); }

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    Usage();
    return 2;
  }
  std::string root = argv[1];
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root == "/") root.clear();

  // Every key is checked before the first is sent.
  std::vector<Press> presses;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t colon = arg.find(':');
    const std::string name = arg.substr(0, colon);
    Press p{VIEW_u16UnitKeyCode(name.c_str()), kHoldMs};
    if (p.code == 0) {
      std::fprintf(stderr, "velmar-key: no unit key \"%s\"\n", name.c_str());
      Usage();
      return 2;
    }
    if (colon != std::string::npos && (p.holdMs = ParseTime(arg.substr(colon + 1))) < 0) {
      std::fprintf(stderr, "velmar-key: bad hold time in \"%s\"\n", arg.c_str());
      Usage();
      return 2;
    }
    presses.push_back(p);
  }

  KeyDevice keys(root + "/dev/input/event0", "velmar-key");
  if (!keys.Open(kOpenWaitMs)) return 1;
  for (const Press &p : presses) {
    if (!keys.Send(p.code, 1)) return 1;
    Sleep(p.holdMs);
    if (!keys.Send(p.code, 0)) return 1;
    Sleep(kGapMs);
  }
  return 0;
}
