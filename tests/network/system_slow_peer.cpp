// The whole unit in a network of its own ("eth0" a veth inside it), in the
// normal state: a peer that promised a 200,000-byte message to the sonar
// service (TCP 50688) and then sends a byte every 2 s of the unit's time costs
// only its own message. Another peer's request to the same service is answered
// within 1 s of the unit's time while the drip goes on, and the dripping
// connection is dropped once its message has had its 10 s. The messages are
// written here from the wire format alone (72-byte little-endian header).
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/input.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "nvr_files.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
constexpr uint32_t kSignature = 0x47534D47, kTestId = 0x2, kStatusId = 0x1, kRequestFlag = 1;
constexpr uint16_t kServicePort = 50688, kPeerPort = 50999;
constexpr const char *kUnitIp = "10.20.0.1";

void Put(std::vector<uint8_t> &w, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint64_t Get(const uint8_t *p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}
// An address: type 0, IPv4 bytes, port, two words unused.
void PutAddress(std::vector<uint8_t> &w, const char *ip, uint16_t port) {
  in_addr a{};
  inet_pton(AF_INET, ip, &a);
  Put(w, 0, 4);
  const auto *b = reinterpret_cast<const uint8_t *>(&a.s_addr);
  w.insert(w.end(), b, b + 4);
  Put(w, port, 4);
  Put(w, 0, 8);
}
std::vector<uint8_t> Header(uint32_t id, uint32_t flags, uint32_t size, uint16_t srcPort, uint64_t token,
                            uint64_t replyToken) {
  std::vector<uint8_t> w;
  Put(w, kSignature, 4);
  Put(w, id, 4);
  Put(w, flags, 4);
  Put(w, size, 4);
  PutAddress(w, kUnitIp, srcPort);
  PutAddress(w, kUnitIp, kServicePort);
  Put(w, token, 8);
  Put(w, replyToken, 8);
  return w;
}

class SlowPeerSystem : public systemtest::SystemUnitTest {
 protected:
  // The clock runs ten times as fast while stepped: the start-up and the
  // drip's half minute of the unit's time are not paid for in real time.
  SlowPeerSystem() : SystemUnitTest(build_paths::VelmarExe(), "slowpeer", "slowpeer-shots", 100) {
    speedup_ = 10;
    clockControl_ = true;
  }

  void TearDown() override {
    for (int fd : {slow_, quick_, listener_, answer_})
      if (fd >= 0) close(fd);
    SystemUnitTest::TearDown();
  }

  // Runs f on a thread that has joined the unit's network: the sockets it
  // makes belong there and serve any thread afterwards.
  bool InNetwork(const std::function<void()> &f) const {
    bool ok = false;
    std::thread t([&] {
      const int ns = open(("/proc/" + std::to_string(pid_) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
      if (ns < 0) return;
      ok = setns(ns, CLONE_NEWNET) == 0;
      close(ns);
      if (ok) f();
    });
    t.join();
    return ok;
  }
  // A connection to the unit's sonar service (non-blocking once connected); -1 when refused.
  static int Connect() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kServicePort);
    inet_pton(AF_INET, kUnitIp, &to.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
      close(fd);
      return -1;
    }
    fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
  }
  static bool SendAll(int fd, const std::vector<uint8_t> &w) {
    return send(fd, w.data(), w.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(w.size());
  }
  // Reads what has come back to the quick peer, on its own connection or on
  // one the unit opened to its listener, into answer; TRUE once a whole
  // message is there.
  bool TakeAnswer(std::vector<uint8_t> *answer) {
    if (answer_ < 0) answer_ = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    uint8_t buf[512];
    for (int fd : {quick_, answer_}) {
      if (fd < 0) continue;
      for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) answer->insert(answer->end(), buf, buf + n);
    }
    return answer->size() >= 72 && answer->size() >= 72 + Get(answer->data() + 12, 4);
  }
  // The unit's network code runs on the machine's time, so the clock stands
  // while the answer is looked for: up to 500 ms of real time, a poll on
  // the connections between looks; TRUE once the answer is whole.
  bool AnswerWhileHeld(std::vector<uint8_t> *answer) {
    for (int i = 0; i < 25; ++i) {
      if (TakeAnswer(answer)) return true;
      pollfd p[2] = {{quick_, POLLIN, 0}, {answer_ >= 0 ? answer_ : listener_, POLLIN, 0}};
      poll(p, 2, 20);
    }
    return TakeAnswer(answer);
  }
  // TRUE when the unit has closed the connection.
  static bool Closed(int fd) {
    uint8_t buf[64];
    for (;;) {
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }

  int slow_ = -1, quick_ = -1, listener_ = -1, answer_ = -1;
};

}  // namespace

TEST_F(SlowPeerSystem, ADrippingPeerCostsOnlyItsOwnMessage) {
  using nvrfile::slotOf;
  ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                              {slotOf("SLNG"), 0},
                                              {slotOf("SMDL"), kDefaultModel},
                                              {slotOf("SQCD"), 1}}));
  StartHeldToNormalState({"nodisclaimer"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(AddUnitsEth0("10.20.0.1/24"));
  // The quick peer's listener for the unit's answer; then the service, once it listens.
  ASSERT_TRUE(InNetwork([&] {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(kPeerPort);
    inet_pton(AF_INET, kUnitIp, &at.sin_addr);
    if (bind(listener_, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 || listen(listener_, 4) != 0) {
      close(listener_);
      listener_ = -1;
    }
  }));
  ASSERT_GE(listener_, 0);
  for (int t = 0; t < 30000 && slow_ < 0; t += 250) {
    ASSERT_TRUE(InNetwork([&] { slow_ = Connect(); }));
    if (slow_ < 0) {
      ASSERT_TRUE(StepClock(250)) << Log();
    }
  }
  ASSERT_GE(slow_, 0) << "the sonar service did not listen\n" << Log();

  // The slow peer: a header promising 200,000 bytes and its first byte.
  std::vector<uint8_t> promise = Header(kTestId, 0, 200000, kPeerPort + 1, 0, ~0ull);
  promise.push_back(0x42);
  ASSERT_TRUE(SendAll(slow_, promise));
  // Two drips, 2 s of the unit's time apart, before the quick peer asks.
  for (int drip = 0; drip < 2; ++drip) {
    ASSERT_TRUE(StepClock(2000)) << Log();
    ASSERT_TRUE(SendAll(slow_, {0x42}));
  }
  ASSERT_TRUE(InNetwork([&] { quick_ = Connect(); }));
  ASSERT_GE(quick_, 0);
  // A request the service has no row for: its status answer comes back to
  // the quick peer. Version 1, U8 200, U32 70000.
  std::vector<uint8_t> request = Header(kTestId, kRequestFlag, 9, kPeerPort, 7, 11);
  Put(request, 1, 4);
  Put(request, 200, 1);
  Put(request, 70000, 4);
  ASSERT_TRUE(SendAll(quick_, request));
  std::vector<uint8_t> answer;
  int waitedMs = 0;
  for (; waitedMs <= 1000 && !AnswerWhileHeld(&answer); waitedMs += 100) {
    ASSERT_TRUE(StepClock(100)) << Log();
  }
  ASSERT_LE(waitedMs, 1000) << "no answer within 1 s of the unit's time while the slow peer drips\n" << Log();
  EXPECT_EQ(Get(answer.data(), 4), kSignature);
  EXPECT_EQ(Get(answer.data() + 4, 4), kStatusId);
  EXPECT_EQ(Get(answer.data() + 64, 8), 11u) << "the answer carries the request's reply token";
  EXPECT_FALSE(Closed(slow_)) << "the slow peer's connection is still within its time";

  // The drip goes on every 2 s: the message has 10 s in all, then the unit
  // drops the connection (within a few seconds more on the unit's clock).
  bool bDropped = false;
  for (int t = 0; t < 20000 && !bDropped; t += 2000) {
    SendAll(slow_, {0x42});
    ASSERT_TRUE(StepClock(2000)) << Log();
    bDropped = Closed(slow_);
  }
  EXPECT_TRUE(bDropped) << "the dripping connection outlived its message's deadline\n" << Log();

  ASSERT_TRUE(RunClock());
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}
