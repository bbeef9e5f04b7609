// A simulated autopilot beside a whole unit (its executable, started by the
// test, its clock held by the test), in a network namespace of its own joined
// to the unit's (the unit serves the autopilot's port number too): it
// listens on its port at its address, connects to the unit's link port,
// registers, answers the motor initialisation, authenticates under the
// shared key and hands over its data key, and, once connected, reports every
// 5 s of the unit's time so that the unit keeps it found. What the unit sends
// is kept for the test to take. Every wait is bounded, and between looks
// the test's step lets the unit's time go on.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvel/t_korvel_msgs.h"
#include "korvel_wire.h"

namespace korvelpilot {

using korvelwire::Bytes;

struct RECEIVED {
  U32 id = 0;
  Bytes body;
};

class Autopilot {
 public:
  // netns: the named namespace (ip netns) its sockets are made in.
  explicit Autopilot(std::string netns) : netns_(std::move(netns)) {}
  Autopilot(const Autopilot &) = delete;
  Autopilot &operator=(const Autopilot &) = delete;
  ~Autopilot() {
    for (int fd : in_) close(fd);
    if (out_ >= 0) close(out_);
    if (listener_ >= 0) close(listener_);
  }

  // Its own port at its address, where the unit connects to send.
  bool Listen() {
    listener_ = Socket();
    const int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = Address(korvelwire::kPilotIp, korvelwire::kPilotPort);
    return listener_ >= 0 && bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
           listen(listener_, 4) == 0;
  }

  // A connection from its address to the unit's link port; false while the
  // unit has not opened it.
  bool Dial() {
    if (out_ >= 0) return true;
    out_ = Socket();
    sockaddr_in from = Address(korvelwire::kPilotIp, 0), to = Address(korvelwire::kUnitIp, korvelwire::kUnitPort);
    if (out_ >= 0 && bind(out_, reinterpret_cast<sockaddr *>(&from), sizeof from) == 0 &&
        connect(out_, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
      return true;
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
    return false;
  }

  void Send(U32 id, const Bytes &body) {
    const Bytes m = korvelwire::message(id, body);
    EXPECT_EQ(write(out_, m.data(), m.size()), static_cast<ssize_t>(m.size()));
  }

  // What has arrived by now taken in (waiting at most ms for the first of
  // it), and, once connected, the report that is due at the unit's time
  // given (ms).
  void Serve(long long unitMs, int ms = 0) {
    Pump(ms);
    if (!reporting_ || (lastReport_ >= 0 && unitMs - lastReport_ < kReportMs)) return;
    // No depth, no water temperature; the answers are not kept.
    Bytes report;
    korvelwire::put32(report, 1);
    for (U8 b : {0, 0, 0, 1, 4, 90, 0}) report.push_back(b);
    Send(GMSG_ID_KORVEL_STATUS_REPORT, report);
    lastReport_ = unitMs;
  }

  // The first message with that id not taken yet, looked for over at most
  // the rounds given, the step run after each round without it.
  std::optional<RECEIVED> Wait(U32 id, const std::function<void()> &step, int rounds) {
    for (int round = 0; round < rounds; ++round) {
      for (size_t i = 0; i < got_.size(); ++i) {
        if (got_[i].id != id) continue;
        RECEIVED r = got_[i];
        got_.erase(got_.begin() + static_cast<long>(i));
        return r;
      }
      Pump(10);
      step();
    }
    return std::nullopt;
  }
  // The same over 400 rounds; none is a failure.
  std::optional<RECEIVED> Expect(U32 id, const std::function<void()> &step) {
    std::optional<RECEIVED> r = Wait(id, step, 400);
    if (!r) ADD_FAILURE() << "the autopilot got no message 0x" << std::hex << id;
    return r;
  }

  // Registration, the software queries, the motor initialisation, the
  // first-time configuration, authentication under the shared key 00 01 ...
  // 1F and the navigation synchronisation that ends it; from then on it
  // reports. The data key, or nothing (with failures added).
  Bytes Connect(const std::function<void()> &step) {
    using korvelwire::cbc;
    using korvelwire::hex;
    using korvelwire::record;
    Send(GMSG_ID_KORVEL_REGISTER, record({0x02020000, korvelwire::kPilotPort}));
    for (U32 id : {GMSG_ID_KORVEL_REGISTER_ACK, GMSG_ID_KORVEL_SWUPDATE, GMSG_ID_KORVEL_SWUPDATE,
                   GMSG_ID_KRVL_MOTOR_INIT}) {
      if (!Expect(id, step)) return {};
    }
    Send(GMSG_ID_KRVL_MOTORINIT_ACK, record({0, 0, 0}));  // time stamp, count, array count
    if (!Expect(GMSG_ID_KORVEL_STARTUP_CONFIG, step)) return {};
    const Bytes dataKey = korvelwire::dataKey();
    Send(GMSG_ID_KORVEL_AUTH, korvelwire::authRequest());
    const std::optional<RECEIVED> answer = Expect(GMSG_ID_KORVEL_AUTH, step);
    if (!answer) return {};
    const Bytes open = cbc(korvelwire::authKey(), answer->body, false);
    EXPECT_EQ(open.size(), 48u);
    if (open.size() != 48u || Bytes(open.begin() + 16, open.begin() + 32) != dataKey) {
      ADD_FAILURE() << "the unit did not take the data key";
      return {};
    }
    Send(GMSG_ID_KORVEL_STARTUPCONFIG_ACK, record({}));
    const std::optional<RECEIVED> sync = Expect(GMSG_ID_KORVEL_COMMAND, step);
    if (!sync) return {};
    EXPECT_EQ(korvelwire::opened(dataKey, sync->body), hex("01000000" "24000000" "01000000" "00000000"))
        << "the navigation synchronisation {36, 1}";
    reporting_ = true;
    return dataKey;
  }

 private:
  static constexpr long long kReportMs = 5000;

  // A TCP socket of its namespace (it stays there when this thread goes back).
  int Socket() const {
    const int self = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int other = open(("/var/run/netns/" + netns_).c_str(), O_RDONLY | O_CLOEXEC);
    int fd = -1;
    if (self >= 0 && other >= 0 && setns(other, CLONE_NEWNET) == 0) {
      fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (setns(self, CLONE_NEWNET) != 0) ADD_FAILURE() << "the test did not come back to its own network";
    }
    for (int f : {self, other})
      if (f >= 0) close(f);
    return fd;
  }

  static sockaddr_in Address(const char *ip, U16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
  }

  // Reads whole messages from every connection (the unit's to the listener,
  // and ours back) until none is ready; the status answers are dropped.
  void Pump(int ms) {
    for (int round = 0; round < 100; ++round) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}, {out_, POLLIN, 0}};
      for (int s : in_) fds.push_back({s, POLLIN, 0});
      if (poll(fds.data(), fds.size(), round == 0 ? ms : 0) <= 0) return;
      if ((fds[0].revents & POLLIN) != 0) in_.push_back(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
      for (size_t i = 1; i < fds.size(); ++i) {
        if ((fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
        U8 h[korvelwire::kHeaderBytes];
        RECEIVED r;
        bool ok = korvelwire::readAll(fds[i].fd, h, sizeof h);
        if (ok) {
          r = RECEIVED{korvelwire::get32(h + 4), Bytes(korvelwire::get32(h + 12))};
          ok = r.body.empty() || korvelwire::readAll(fds[i].fd, r.body.data(), r.body.size());
        }
        if (!ok) {
          // A connection the unit closed.
          close(fds[i].fd);
          if (i == 1) out_ = -1;
          if (i >= 2) in_.erase(in_.begin() + static_cast<long>(i - 2));
          break;
        }
        if (r.id != GMSG_ID_KORVEL_STATUS_ACK) got_.push_back(r);
      }
    }
  }

  std::string netns_;
  int listener_ = -1, out_ = -1;
  std::vector<int> in_;
  std::vector<RECEIVED> got_;
  bool reporting_ = false;
  long long lastReport_ = -1;
};

}  // namespace korvelpilot
