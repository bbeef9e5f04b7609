// The scanner simulator's side of the network tests: a UDP socket on port
// 10001 in the scanner's own network namespace, its answers to the unit (at
// 10.20.0.1 unless another address is given) and the datagrams the master
// sends it, as hex text.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace scannerpeer {

inline std::string Hex(const unsigned char *p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, i == 0 ? "%02X" : " %02X", p[i]);
    s += b;
  }
  return s;
}

// The socket, bound in the namespace named, the caller staying in its own;
// -1 when it cannot be made.
inline int Open(const std::string &netns) {
  const int home = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
  const int there = open(("/var/run/netns/" + netns).c_str(), O_RDONLY | O_CLOEXEC);
  int fd = -1;
  if (home >= 0 && there >= 0 && setns(there, CLONE_NEWNET) == 0) {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(10001);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
      close(fd);
      fd = -1;
    }
    if (setns(home, CLONE_NEWNET) != 0 && fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
  if (home >= 0) close(home);
  if (there >= 0) close(there);
  return fd;
}

// One answer to the unit; TRUE when it went whole.
inline bool Answer(int fd, const std::vector<unsigned char> &d, const char *unit = "10.20.0.1") {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(10001);
  inet_pton(AF_INET, unit, &to.sin_addr);
  return sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to) ==
         static_cast<ssize_t>(d.size());
}

// The datagrams that reach the scanner within about ms milliseconds, or
// fewer once `until` have come; the address of each sender is added to
// *pSenders when given.
// With ms 0 only what has already come is taken, without waiting (a unit
// whose clock the test steps has sent what its step brought).
inline std::vector<std::string> Receive(int fd, int ms, size_t until = SIZE_MAX,
                                        std::set<std::string> *pSenders = nullptr) {
  std::vector<std::string> got;
  pollfd p{fd, POLLIN, 0};
  const int waitMs = ms > 0 ? 10 : 0;
  for (int i = 0; i < std::max(ms / 10, 1) && got.size() < until; ++i) {
    while (poll(&p, 1, waitMs) > 0) {
      unsigned char b[2048];
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = recvfrom(fd, b, sizeof b, 0, reinterpret_cast<sockaddr *>(&from), &len);
      if (n <= 0) continue;
      got.push_back(Hex(b, static_cast<size_t>(n)));
      char text[INET_ADDRSTRLEN] = "";
      if (pSenders != nullptr && inet_ntop(AF_INET, &from.sin_addr, text, sizeof text) != nullptr)
        pSenders->insert(text);
    }
  }
  return got;
}

// A status answer of a warm scanner in standby.
inline std::vector<unsigned char> StandbyStatus() {
  std::vector<unsigned char> status(67, 0);
  status[0] = 0x23;
  status[1] = 0x9A;
  status[2] = 0x01;
  return status;
}

// 4 sweeps of 512 samples a datagram, 1,024 sweeps a turn, from sweep first;
// with echo, each holds echo 5 on samples 100-200 (two samples a byte).
inline std::vector<unsigned char> SweepDatagram(unsigned first, bool echo = false) {
  std::vector<unsigned char> d(44 + 4 * 256, 0);
  d[0] = '{';
  d[37] = 4;
  d[39] = 512 >> 8;
  d[41] = 1024 >> 8;
  d[42] = static_cast<unsigned char>(first);
  d[43] = static_cast<unsigned char>(first >> 8);
  for (unsigned i = 0; echo && i < 4; ++i)
    for (unsigned s = 100; s <= 200; ++s) d[44 + i * 256 + s / 2] |= (s % 2 == 0) ? 0x50 : 0x05;
  return d;
}

// The picture sweeps of echo on lines 0-255, samples 100-200 make: pixels
// of the colour in each quarter ring of radii 100-200 around (480, 240)
// (quarter 0 the upper right, then clockwise) and all pixels of each. The
// picture's At(x, y) counts y upwards.
template <class Picture>
void EchoQuarters(const Picture &p, uint16_t colour, int echo[4], int all[4]) {
  for (int q = 0; q < 4; ++q) echo[q] = all[q] = 0;
  for (int y = 240 - 200; y <= 240 + 200; ++y)
    for (int x = 480 - 200; x <= 480 + 200; ++x) {
      const int dx = x - 480, dy = y - 240, r2 = dx * dx + dy * dy;
      if (r2 < 100 * 100 || r2 > 200 * 200 || dx == 0 || dy == 0) continue;
      const int q = dx > 0 ? (dy > 0 ? 0 : 1) : (dy > 0 ? 3 : 2);
      ++all[q];
      echo[q] += p.At(x, y) == colour ? 1 : 0;
    }
}

}  // namespace scannerpeer
