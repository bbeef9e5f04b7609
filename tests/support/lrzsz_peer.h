// Peers of channel 0's rings for XMODEM tests: a pump that shows the peer
// every byte the unit sends, and Debian's lrzsz (sx, rx) on a pseudo-terminal
// or a socket pumped to and from the rings.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LSVC/l_clock.h"
#include "LSVC/l_queue.h"

extern char **environ;

namespace lrzsz {

constexpr QUEUE TX = 1, RX = 2;  // channel 0
constexpr U8 ACK = 0x06;

// Moves bytes between channel 0's rings and a peer: the peer sees every byte
// the unit sends, one at a time or in runs of what the ring held, and may
// answer through Feed.
class Pump {
 public:
  explicit Pump(std::function<void(U8)> onByte, std::function<void()> idle = {})
      : Pump(
            [onByte = std::move(onByte)](const U8 *p, size_t n) {
              for (size_t i = 0; i < n; ++i) onByte(p[i]);
            },
            std::move(idle)) {}
  // idle runs on the pump's thread whenever the unit has nothing to send.
  explicit Pump(std::function<void(const U8 *, size_t)> onRun, std::function<void()> idle = {})
      : idle_(std::move(idle)), onRun_(std::move(onRun)) {
    thread_ = std::thread([this] {
      std::vector<U8> run;
      while (!stop_) {
        U8 c = 0;
        run.clear();
        while (run.size() < 4096 && L_QUEUE_Get(TX, &c) == 0) run.push_back(c);
        if (!run.empty()) {
          {
            std::lock_guard<std::mutex> g(m_);
            sent_.insert(sent_.end(), run.begin(), run.end());
          }
          onRun_(run.data(), run.size());
        } else {
          if (idle_) idle_();
          usleep(200);
        }
      }
    });
  }
  ~Pump() {
    stop_ = true;
    thread_.join();
  }
  std::vector<U8> sent() {
    std::lock_guard<std::mutex> g(m_);
    return sent_;
  }

 private:
  const std::function<void()> idle_;
  std::function<void(const U8 *, size_t)> onRun_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::vector<U8> sent_;
  std::thread thread_;
};

// lrzsz as the computer. sx runs on the slave side of a pseudo-terminal whose
// master is pumped to and from channel 0's rings. rx runs on a socket pair
// instead: it empties its terminal's input after all it sends and its output
// as it ends, which on a pseudo-terminal loses the unit's bytes and its own
// last ACK; a socket keeps both.
// Once the peer has spoken, everything the unit sends is owed an answer (a
// block its ACK, an ACK the next block, an EOT its ACK, which rx gives only
// after a second of real silence): the unit's clock stands still from the
// unit's bytes until the peer answers or ends, as a real line's pace would
// allow, so the unit's character waits never run out because this machine
// was slow to schedule lrzsz. A peer that owes an answer for OWED_MAX_MS of
// real time lets the clock run again, so the unit's own time-outs still end
// an exchange with a peer that went quiet.
class LrzszPeer {
 public:
  explicit LrzszPeer(std::vector<std::string> argv) : bReceiver_(argv.at(0) == "rx") {
    int child = -1;
    if (bReceiver_) {
      int sv[2] = {-1, -1};
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
      fd_ = sv[0];
      child = sv[1];
    } else {
      fd_ = posix_openpt(O_RDWR | O_NOCTTY);
      EXPECT_GE(fd_, 0);
      grantpt(fd_);
      unlockpt(fd_);
      child = open(ptsname(fd_), O_RDWR | O_NOCTTY);
      EXPECT_GE(child, 0);
      termios t{};
      tcgetattr(child, &t);
      cfmakeraw(&t);
      tcsetattr(child, TCSANOW, &t);
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, child, 0);
    posix_spawn_file_actions_adddup2(&fa, child, 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> args;
    for (auto &a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    EXPECT_EQ(posix_spawnp(&pid_, args[0], &fa, nullptr, args.data(), environ), 0) << argv[0];
    posix_spawn_file_actions_destroy(&fa);
    close(child);
    pump_ = std::make_unique<Pump>(
        std::function<void(const U8 *, size_t)>([this](const U8 *p, size_t n) {
          // Held before the peer can see the bytes, so that its answer always
          // finds the hold to release.
          if (answers_ > 0) Owe();
          for (size_t done = 0; done < n;) {
            const ssize_t w =
                bReceiver_ ? send(fd_, p + done, n - done, MSG_NOSIGNAL) : write(fd_, p + done, n - done);
            if (w > 0)
              done += static_cast<size_t>(w);
            else if (Ended())
              break;
            else
              usleep(100);
          }
        }),
        [this] { ReleaseIfOverdue(); });
    // The peer's bytes are read as they come, on a thread of their own.
    reader_ = std::thread([this] {
      U8 buf[256];
      while (!stopReading_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) continue;
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) {
          usleep(1000);
          continue;
        }
        for (ssize_t i = 0; i < n; ++i) {
          const U16 e = buf[i];
          while (L_QUEUE_Put(RX, &e) != 0) usleep(100);
        }
        answers_ += static_cast<U64>(n);
        Answered();
      }
    });
  }
  // The peer's exit status (waits at most about 10 s, then kills it).
  int Finish() {
    int status = -1;
    for (int i = 0; i < 1000 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pump_.reset();
    stopReading_ = true;
    reader_.join();
    Answered();
    close(fd_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  bool Ended() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
  }
  static constexpr U64 OWED_MAX_MS = 5000;
  static U64 RealMs() {
    return static_cast<U64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
  }
  void Owe() {
    std::lock_guard<std::mutex> g(oweMutex_);
    if (!owed_) owedSince_ = RealMs();
    owed_ = true;
    L_CLOCK_vHold();
  }
  void Answered() {
    std::lock_guard<std::mutex> g(oweMutex_);
    if (!owed_) return;
    owed_ = false;
    L_CLOCK_vRun();
  }
  void ReleaseIfOverdue() {
    bool bOverdue = false;
    {
      std::lock_guard<std::mutex> g(oweMutex_);
      bOverdue = owed_ && RealMs() - owedSince_ >= OWED_MAX_MS;
    }
    if (bOverdue || (owed_ && Ended())) Answered();
  }
  const bool bReceiver_;
  std::atomic<U64> answers_{0};
  std::mutex oweMutex_;
  std::atomic<bool> owed_{false};
  U64 owedSince_ = 0;
  int fd_ = -1;
  pid_t pid_ = -1;
  std::unique_ptr<Pump> pump_;
  std::atomic<bool> stopReading_{false};
  std::thread reader_;
};

}  // namespace lrzsz
