// A whole unit on the simulated accessory bus (ttyS1), with a GPS on ttyS0
// where the test wants one, its clock held and stepped by the test: the
// settings such a unit starts from, its ports, the bus answered on a thread of
// its own, and the stepping loops, which give the test a turn (a fix on the
// GPS, say) before each 100 ms of the unit's time.
#pragma once

#include <fcntl.h>
#include <linux/input.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "acc_bus_system.h"
#include "nmea_sentence.h"
#include "nvr_files.h"
#include "system_unit.h"

namespace systemtest {

class HeldBusUnitTest : public AccBusUnitTest {
 protected:
  // speedup: how many times faster than real time the unit's clock runs
  // while the test steps it.
  HeldBusUnitTest(const char *exe, const char *rootName, const char *shotsDir, U32 speedup)
      : AccBusUnitTest(exe, rootName, shotsDir, 100) {
    speedup_ = speedup;
    clockControl_ = true;
    directShots_ = true;
  }
  void TearDown() override {
    StopServing();
    for (int *fd : {&line_, &out_, &gps_}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
    AccBusUnitTest::TearDown();
  }

  // The settings of a unit past its first start (layout, language, model,
  // quick-start done) and the test's own, written before Start.
  bool WriteSettings(const std::map<uint32_t, uint32_t> &own = {}) {
    std::map<uint32_t, uint32_t> slots = own;
    slots.insert({{nvrfile::kNver, 0xFFFFFFF8u},
                  {nvrfile::slotOf("SLNG"), 0},
                  {nvrfile::slotOf("SMDL"), 291},
                  {nvrfile::slotOf("SQCD"), 1}});
    return nvrfile::writeFiles(DataDir(), slots);
  }
  // The serial ports made, the bus's input open and, with a GPS, ttyS0's.
  void OpenPorts(bool withGps) {
    StartSerialPorts();
    line_ = OpenSerialInput("ttyS1");
    ASSERT_GE(line_, 0) << "velmar-pty did not make ttyS1";
    if (!withGps) return;
    gps_ = OpenSerialInput("ttyS0");
    ASSERT_GE(gps_, 0) << "velmar-pty did not make ttyS0";
  }
  // One fix at 45.3 N 87.3 W on the GPS; TRUE when it was written whole.
  bool SendFix() {
    static const std::string rmc = NmeaSentence("GPRMC,120000,A,4518.000,N,08718.000,W,0.0,0.0,131226,,");
    return write(gps_, rmc.data(), rmc.size()) == static_cast<ssize_t>(rmc.size());
  }

  // What the test does before each 100 ms of the unit's time the loops below
  // let pass.
  virtual void EachTenth() {}
  // The clock held: stepped 100 ms at a time until done holds or unitMs have
  // passed; done's last answer (FALSE at once when the clock stops answering).
  bool StepFed(const std::function<bool()> &done, int unitMs) {
    for (int t = 0; t < unitMs && !done(); t += 100) {
      EachTenth();
      if (!StepClock(100)) return false;
    }
    return done();
  }
  // The clock held: steps of stepMs, a screenshot each shotMs, until the
  // screen matches or unitMs have passed; the last screenshot.
  Screen StepUntilShot(const std::function<bool(const Screen &)> &pred, int unitMs, int stepMs = 100,
                       int shotMs = 100) {
    Screen s = Shot();
    for (int t = 0; t < unitMs && !pred(s);) {
      if (t % 100 == 0) EachTenth();
      if (!StepClock(stepMs)) break;
      t += stepMs;
      if (t % shotMs == 0) s = Shot();
    }
    return s;
  }
  // The unit started, its clock held from its first moment and stepped to
  // the splash; the bus served from then on, and EXIT pressed on the splash.
  void StartPastSplash() {
    Start({"nodisclaimer"});
    ASSERT_TRUE(HoldClock()) << Log();
    ASSERT_TRUE(IsSplash(StepUntilShot(IsSplash, 60000))) << Log();
    StartServing();
    Press(KEY_ESC);
  }

  // What the simulation answers to all the unit has written on the bus.
  virtual std::string Answer(const std::string &written) { return sim_.AnswerText(written); }
  // The bus answered all the time on a thread of its own, so that key presses
  // and screenshots never keep a reply from the unit. The simulation is the
  // thread's while it runs: the test reads and changes it under mutex_.
  void StartServing() {
    serving_ = true;
    server_ = std::thread([this] {
      while (serving_) {
        {
          std::lock_guard<std::mutex> hold(mutex_);
          if (out_ < 0) out_ = open((root_ + "/tmp/serial/ttyS1.out").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
          if (out_ >= 0) {
            char buf[4096];
            for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) written_.append(buf, static_cast<size_t>(n));
            const std::string reply = Answer(written_);
            if (!reply.empty() && write(line_, reply.data(), reply.size()) < 0) break;
          }
        }
        // A poll of the unit's output, not a wait for its time to pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void StopServing() {
    serving_ = false;
    if (server_.joinable()) server_.join();
  }
  // The first frame heard, at from or later, that begins with prefix; npos
  // when none has.
  size_t HeardAt(const std::string &prefix, size_t from = 0) const {
    for (size_t i = from; i < sim_.heard.size(); ++i)
      if (sim_.heard[i].rfind(prefix, 0) == 0) return i;
    return std::string::npos;
  }
  // The bus no longer served and the unit told to stop; its exit status.
  int StopUnit() {
    StopServing();
    kill(pid_, SIGTERM);
    return WaitExit();
  }

  std::mutex mutex_;
  int gps_ = -1;

 private:
  std::atomic<bool> serving_{false};
  std::thread server_;
};

}  // namespace systemtest
