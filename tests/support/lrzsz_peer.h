// Peers of channel 0's rings for XMODEM tests: a pump that shows the peer
// every byte the unit sends, and Debian's lrzsz (sx, rx) on the slave side of
// a pseudo-terminal whose master is pumped to and from the rings.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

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
  explicit Pump(std::function<void(U8)> onByte)
      : Pump([onByte = std::move(onByte)](const U8 *p, size_t n) {
          for (size_t i = 0; i < n; ++i) onByte(p[i]);
        }) {}
  explicit Pump(std::function<void(const U8 *, size_t)> onRun) : onRun_(std::move(onRun)) {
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
  std::function<void()> idle_;

 private:
  std::function<void(const U8 *, size_t)> onRun_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::vector<U8> sent_;
  std::thread thread_;
};

// lrzsz on the slave side of a pseudo-terminal, its master pumped to and from
// channel 0's rings.
class LrzszPeer {
 public:
  explicit LrzszPeer(std::vector<std::string> argv) : bEmptiesInput_(argv.at(0) == "rx") {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, slave, 0);
    posix_spawn_file_actions_adddup2(&fa, slave, 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> args;
    for (auto &a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    EXPECT_EQ(posix_spawnp(&pid_, args[0], &fa, nullptr, args.data(), environ), 0) << argv[0];
    posix_spawn_file_actions_destroy(&fa);
    close(slave);
    bSeen_ = !SystemCall().empty();
    // What the unit sends at once after an answer of rx would be lost, so it
    // waits for that turnaround, until rx reads its terminal again.
    pump_ = std::make_unique<Pump>(std::function<void(const U8 *, size_t)>([this](const U8 *p, size_t n) {
      if (answered_.exchange(false)) WaitForTurnaround();
      for (size_t done = 0; done < n;) {
        const ssize_t w = write(master_, p + done, n - done);
        if (w > 0)
          done += static_cast<size_t>(w);
        else if (Ended())
          break;
        else
          usleep(100);
      }
    }));
    // rx empties its output too as it ends, so its last ACK must be read the
    // moment it is written: a thread of its own waits on the master.
    reader_ = std::thread([this] {
      U8 buf[256];
      while (!stopReading_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) continue;
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) {
          usleep(1000);
          continue;
        }
        for (ssize_t i = 0; i < n; ++i) {
          const U16 e = buf[i];
          if (bEmptiesInput_) answered_ = true;
          while (L_QUEUE_Put(RX, &e) != 0) usleep(100);
        }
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
    close(master_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // The peer's system call now, as the kernel shows it: "running",
  // "<number> <first argument> ...", or "" when it cannot be looked at.
  std::string SystemCall() const {
    std::ifstream f("/proc/" + std::to_string(pid_) + "/syscall");
    std::string line;
    std::getline(f, line);
    return line;
  }
  bool Ended() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
  }
  // Until the peer waits in a read of its terminal, having emptied its input
  // on the way there, or has ended. Where the kernel does not show a
  // process's system call, a pause long enough for that turnaround.
  void WaitForTurnaround() const {
    if (!bSeen_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      return;
    }
    const std::string reading = std::to_string(SYS_read) + " 0x0 ";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (SystemCall().rfind(reading, 0) != 0 && !Ended() && std::chrono::steady_clock::now() < end) usleep(20);
  }
  // rx empties its input right after all it sends (its 'C', ACK and NAK).
  const bool bEmptiesInput_;
  std::atomic<bool> answered_{false};
  bool bSeen_ = false;
  int master_ = -1;
  pid_t pid_ = -1;
  std::unique_ptr<Pump> pump_;
  std::atomic<bool> stopReading_{false};
  std::thread reader_;
};

}  // namespace lrzsz
