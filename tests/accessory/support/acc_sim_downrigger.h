// The downrigger link on the simulated bus, written from its register map:
// address 4 with the common registers (identity 0-13, its software version
// chosen), the attention word 4, the water depth 32, the active-unit count
// 35-37, the all-units command 50, a block of 32 registers per unit from 82
// (mode, speeds, cycle time, wave, ion volts, reel, park depth, offset, max
// depth, upper and lower limit, max bottom, manual depth), module 0 at 273
// and the status from 368. The weights move toward the depth their mode asks
// for by one step each time the status is read: the unit reads it once a
// tick, so they follow the unit's clock and never the wall clock. The link
// can lose power, answer exception 2 or 3 or stay silent, and it logs every
// frame it hears and sends.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "acc_sim.h"

class DownriggerLinkSim {
 public:
  static constexpr U8 kAddress = 4;
  enum class FAULT { NONE, SILENT, EXCEPTION_2, EXCEPTION_3 };

  // The link in the bank of sim at address 4: units downriggers (at most 6),
  // modules speed-and-temperature modules, all parked at the surface.
  DownriggerLinkSim(AccessorySim &sim, U8 units, U8 modules, U16 version = 3000);

  // Faults for the next replies of address 4, first first.
  std::deque<FAULT> faults;
  // Every frame of address 4, as "> " + what the unit wrote and "< " + the reply.
  std::vector<std::string> log;
  // Feet x 4 a weight moves per status read.
  U16 u16StepFtX4 = 8;

  // Answers every whole frame written so far (from where the last call
  // stopped), for every address the accessory sim has; returns the replies.
  std::string AnswerText(const std::string &written);
  // The binary reply to one request (empty for none).
  std::vector<U8> Answer(const std::vector<U8> &request);

  // Power off: nothing answers; on again: the units keep their modes.
  void Power(bool bOn) { powered_ = bOn; }
  // A weight caught where it is: it stays at depth until released.
  void Snag(U8 k, U16 u16DepthFtX4);
  void Release(U8 k) { snagged_[k] = false; }

  U16 Mode(U8 k) const { return Reg(kBlock + kStride * k); }
  U16 Depth(U8 k) const { return Reg(kStatus + 3 + 2 * k); }
  U16 Reg(unsigned r) const { return sim_.banks.at(kAddress)[r]; }
  // How many frames of address 4 the log holds with this text.
  size_t Heard(const std::string &text) const;

 private:
  static constexpr unsigned kBlock = 82, kStride = 32, kStatus = 368, kAll = 50, kWaterDepth = 32;
  static constexpr U16 kNoCommand = 0xFFFF;
  std::vector<U16> &Regs() { return sim_.banks[kAddress]; }
  std::vector<U8> Reply(const std::vector<U8> &request);
  U16 Target(U8 k);
  void Move();
  void AfterWrite();
  AccessorySim &sim_;
  U8 units_;
  bool powered_ = true;
  bool snagged_[6] = {};
  bool toLower_[6] = {};
  size_t textAt_ = 0;
};
