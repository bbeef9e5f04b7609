// A network NMEA 2000 gateway for tests and demonstrations: sends the
// heartbeat and a boat's depth, two engines, wind and GPS (and, when asked,
// speed through water) as gateway datagrams to UDP port 60000, a bounded
// number of rounds.
//
//   velmar-n2kgateway [--host A] [--port N] [--rounds N] [--period-ms N]
//                     [--depth M] [--rpm R] [--wind-speed KPH] [--wind-angle DEG]
//                     [--position LAT,LON] [--gateway TEXT] [--depth-source TEXT]
//                     [--engine-source TEXT]... (two: instances 0 and 1)
//                     [--wind-source TEXT] [--gps-source TEXT]
//                     [--stw KPH] [--stw-source TEXT]
// Source texts take "\n" for their line breaks.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Nmea2k/n2k_source.h"
#include "database/h_database.h"
#include "n2k_gateway_datagram.h"

namespace {

// Turns a backslash followed by "n" into a line break, since a break is awkward to type in an
// argument. Other backslashes, including one at the end, stay as they are.
std::string Unescape(const std::string &s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

struct Options {
  std::string host = "127.0.0.1";
  int port = N2KGW_PORT;
  long rounds = 1;
  long periodMs = 1000;
  float depth = 3.0f;
  float rpm = 1500.0f;
  float windSpeed = 20.0f;
  float windAngle = 45.0f;
  float lat = 26.3041f, lon = -78.47445f;
  std::string gateway = "GATEWAY\nRXN,GW,Instance 0\n0000000100";
  std::string depthSource = "Depth\nRXN,DST,Instance 0\n0000000101";
  // Left empty here because Parse appends to it. Defaults at this point would stay in front of the
  // given sources and use up the limit of two.
  std::vector<std::string> engines;
  std::string windSource = "Wind\nRXN,WIND,Instance 0\n0000000103";
  std::string gpsSource = "GPS\nRXN,GPS,Instance 0\n0000000104";
  // Speed through water is sent only when given: a log is not on every boat.
  bool bStw = false;
  float stw = 0.0f;
  std::string stwSource = "Log\nRXN,STW,Instance 0\n0000000105";
};

// Every option takes a value, so the arguments are read in pairs. On false, *o may already be
// partly changed, and main stops without using it.
bool Parse(int argc, char **argv, Options *o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    if (a == "--host") o->host = v;
    else if (a == "--port") o->port = std::atoi(v.c_str());
    else if (a == "--rounds") o->rounds = std::atol(v.c_str());
    else if (a == "--period-ms") o->periodMs = std::atol(v.c_str());
    else if (a == "--depth") o->depth = std::strtof(v.c_str(), nullptr);
    else if (a == "--rpm") o->rpm = std::strtof(v.c_str(), nullptr);
    else if (a == "--wind-speed") o->windSpeed = std::strtof(v.c_str(), nullptr);
    else if (a == "--wind-angle") o->windAngle = std::strtof(v.c_str(), nullptr);
    else if (a == "--position") {
      // Both numbers are required, so a latitude alone is refused.
      if (std::sscanf(v.c_str(), "%f,%f", &o->lat, &o->lon) != 2) return false;
    } else if (a == "--gateway") o->gateway = Unescape(v);
    else if (a == "--depth-source") o->depthSource = Unescape(v);
    else if (a == "--engine-source") o->engines.push_back(Unescape(v));
    else if (a == "--wind-source") o->windSource = Unescape(v);
    else if (a == "--gps-source") o->gpsSource = Unescape(v);
    else if (a == "--stw") {
      char *end = nullptr;
      o->stw = std::strtof(v.c_str(), &end);
      // The text must be a number to its last character: "5x" stops at the "x" and is refused,
      // where the other numeric options would read 5.
      if (end == v.c_str() || *end != '\0') return false;
      o->bStw = true;
    } else if (a == "--stw-source") o->stwSource = Unescape(v);
    else return false;
  }
  // The default pair applies only when no engine was named; one --engine-source gives a single
  // engine.
  if (o->engines.empty()) {
    o->engines = {"Engine\nRXN,ENG,Instance 0\n0000000102", "Engine\nRXN,ENG,Instance 1\n0000000102"};
  }
  // The ranges are checked once all options are read. Text that is not a number turns into 0,
  // which fails here for the port and the rounds; a period of 0 is valid and sends without pauses.
  return o->port > 0 && o->port < 65536 && o->rounds >= 1 && o->rounds <= 100000 && o->periodMs >= 0 &&
         o->periodMs <= 60000 && o->engines.size() <= 2;
}

}  // namespace

// Exits with 2 for unusable arguments and 1 when the socket fails or a datagram could not be sent.
int main(int argc, char **argv) {
  Options o;
  if (!Parse(argc, argv, &o)) {
    std::fprintf(stderr, "usage: velmar-n2kgateway [--host A] [--port N] [--rounds N] [--period-ms N] [--depth M] "
                         "[--rpm R] [--wind-speed KPH] [--wind-angle DEG] [--position LAT,LON] [--gateway TEXT] "
                         "[--depth-source TEXT] [--engine-source TEXT]... [--wind-source TEXT] [--gps-source TEXT] "
                         "[--stw KPH] [--stw-source TEXT]\n");
    return 2;
  }
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) {
    std::perror("socket");
    return 1;
  }
  int on = 1;
  // Without this option the system refuses to send to a broadcast address given as --host.
  setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(o.port));
  // Takes dotted IPv4 addresses only; host names are not looked up.
  if (inet_pton(AF_INET, o.host.c_str(), &to.sin_addr) != 1) {
    std::fprintf(stderr, "velmar-n2kgateway: not an IPv4 address: %s\n", o.host.c_str());
    close(s);
    return 2;
  }
  // The datagrams are built once and sent unchanged in every round, the heartbeat first.
  std::vector<std::array<U8, N2KGW_DATAGRAM_BYTES>> round;
  round.push_back(N2KGW_Encode(DI_MAX, D_UNSIGNED32, NMEA2K_GATEWAY_HEARTBEAT, o.gateway));
  round.push_back(N2KGW_EncodeFloat(DI_DEPTH, D_FLOAT, o.depth, o.depthSource));
  // Both engines share one data id and differ only in their source text. The second turns 100 rpm
  // faster, so the defaults give 1500 and 1600 and the two can be told apart.
  for (size_t e = 0; e < o.engines.size(); ++e)
    round.push_back(N2KGW_EncodeFloat(DI_ENGINE0_RPM, D_FLOAT, o.rpm + 100.0f * static_cast<float>(e), o.engines[e]));
  round.push_back(N2KGW_EncodeFloat(DI_APPARENT_WIND_SPEED, D_FLOAT, o.windSpeed, o.windSource));
  round.push_back(N2KGW_EncodeFloat(DI_APPARENT_WIND_ANGLE, D_FLOAT, o.windAngle, o.windSource));
  round.push_back(N2KGW_EncodeFloat(DI_POSITION_1, D_POSITION_LAT, o.lat, o.gpsSource));
  round.push_back(N2KGW_EncodeFloat(DI_POSITION_2, D_POSITION_LAT, o.lon, o.gpsSource));
  // The speed joins the round only if --stw was given; --stw-source alone does not add it.
  if (o.bStw) round.push_back(N2KGW_EncodeFloat(DI_SPEED_THROUGH_WATER, D_FLOAT, o.stw, o.stwSource));
  int failures = 0;
  for (long r = 0; r < o.rounds; ++r) {
    for (const auto &d : round) {
      // A failed send is counted and the round goes on. Success means only that the system took
      // the datagram, as UDP does not report its arrival.
      if (sendto(s, d.data(), d.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) !=
          static_cast<ssize_t>(d.size()))
        ++failures;
    }
    // No pause follows the last round: three rounds at 1000 ms wait twice.
    if (r + 1 < o.rounds) std::this_thread::sleep_for(std::chrono::milliseconds(o.periodMs));
  }
  close(s);
  if (failures != 0) std::fprintf(stderr, "velmar-n2kgateway: %d datagrams not sent\n", failures);
  return failures == 0 ? 0 : 1;
}
