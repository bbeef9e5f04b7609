// The simulated downrigger link (see acc_sim_downrigger.h).
#include "acc_sim_downrigger.h"

#include <algorithm>

namespace {

// Offsets inside one unit's register block, in register order: unit 1's MANUAL is at 82 + 32 + 13
// = 127.
enum : unsigned { MODE, SPEED_UP, SPEED_DOWN, CYCLE, WAVE, ION, REEL, PARK, OFFSET, MAX_DEPTH, UPPER, LOWER,
                  MAX_BOTTOM, MANUAL };
constexpr unsigned kRegisters = 400;

std::vector<U8> Unhex(const std::string &digits) {
  std::vector<U8> out;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<U8>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace

// The unit count is capped at 6 because snagged_ and toLower_ have six entries.
DownriggerLinkSim::DownriggerLinkSim(AccessorySim &sim, U8 units, U8 modules, U16 version)
    : sim_(sim), units_(std::min<U8>(units, 6)) {
  sim_.AddAccessory(kAddress, 0x0104, "TROLVANELINK");
  std::vector<U16> &r = Regs();
  r.resize(kRegisters, 0);
  r[2] = version;
  r[35] = units_;
  r[37] = modules;
  // Zero in this register means park all, so the idle value has to be set explicitly.
  r[kAll] = kNoCommand;
  r[kStatus] = units_;
  r[kStatus + 1] = modules;
  // Module 0: 20 ft, 15.5 C, 4.2 km/h, light 50, battery 12.5 V.
  const U16 module[5] = {200, 1550, 42, 50, 125};
  if (modules > 0) std::copy(module, module + 5, r.begin() + 273);
}

// The depth is written at once, and Move then leaves it alone until Release; k must be below 6.
void DownriggerLinkSim::Snag(U8 k, U16 u16DepthFtX4) {
  snagged_[k] = true;
  Regs()[kStatus + 3 + 2 * k] = u16DepthFtX4;
}

size_t DownriggerLinkSim::Heard(const std::string &text) const {
  return static_cast<size_t>(std::count(log.begin(), log.end(), "> " + text));
}

U16 DownriggerLinkSim::Target(U8 k) {
  const std::vector<U16> &r = Regs();
  const unsigned b = kBlock + kStride * k;
  const U16 depth = r[kStatus + 3 + 2 * k];
  switch (r[b + MODE]) {
    case 1:  // manual
      return r[b + MANUAL];
    case 2:  // cycle between the limits
      // Between the limits toLower_ keeps the last direction. With limits 40 and 80, a weight at
      // 40 heads down until it reads 80, then back up to 40.
      if (depth <= r[b + UPPER]) toLower_[k] = true;
      if (depth >= r[b + LOWER]) toLower_[k] = false;
      return toLower_[k] ? r[b + LOWER] : r[b + UPPER];
    case 3: {  // above the bottom by the offset, no deeper than the max bottom
      const U16 water = r[kWaterDepth];
      // Offsets at or beyond the water depth give 0 instead of wrapping round. Water 100, offset
      // 20 and max bottom 60 give min(80, 60) = 60.
      const U16 above = water > r[b + OFFSET] ? static_cast<U16>(water - r[b + OFFSET]) : 0;
      return std::min(above, r[b + MAX_BOTTOM]);
    }
    default:  // parked at the surface
      return 0;
  }
}

void DownriggerLinkSim::Move() {
  std::vector<U16> &r = Regs();
  for (U8 k = 0; k < units_; ++k) {
    // Copied before the snag test, so a caught weight still reports a changed mode.
    r[kStatus + 2 + 2 * k] = r[kBlock + kStride * k + MODE];
    if (snagged_[k]) continue;
    U16 &depth = r[kStatus + 3 + 2 * k];
    const U16 target = Target(k);
    // The last step is cut short to land on the target: with step 8, depth 10 goes to 15 for
    // target 15, and to 5 for target 5.
    if (depth < target)
      depth = static_cast<U16>(std::min<unsigned>(depth + u16StepFtX4, target));
    else if (depth > target)
      depth = static_cast<U16>(depth > target + u16StepFtX4 ? depth - u16StepFtX4 : target);
  }
}

void DownriggerLinkSim::AfterWrite() {
  std::vector<U16> &r = Regs();
  const U16 all = r[kAll];
  // The command is used up here, otherwise every later write would carry it out again.
  r[kAll] = kNoCommand;
  for (U8 k = 0; k < units_ && all != kNoCommand; ++k) {
    const unsigned b = kBlock + kStride * k;
    if (all == 0) {
      r[b + MODE] = 0;
    } else if (all == 1) {  // stop: hold where it is
      r[b + MODE] = 1;
      // The present depth becomes the manual target, so Move finds nothing to do.
      r[b + MANUAL] = r[kStatus + 3 + 2 * k];
    }
  }
  for (U8 k = 0; k < units_; ++k) r[kStatus + 2 + 2 * k] = r[kBlock + kStride * k + MODE];
}

std::vector<U8> DownriggerLinkSim::Answer(const std::vector<U8> &req) {
  if (req.size() < 6) return {};
  if (req[0] != kAddress) return sim_.Answer(req);
  const std::string text = AccessorySim::Frame(req);
  // Logged before Reply decides, so requests that get no answer are in the log too; the CR LF is
  // cut off.
  log.push_back("> " + text.substr(0, text.size() - 2));
  std::vector<U8> reply = Reply(req);
  if (!reply.empty()) {
    const std::string frame = AccessorySim::Frame(reply);
    log.push_back("< " + frame.substr(0, frame.size() - 2));
  }
  return reply;
}

// A request without power uses up no fault. A fault reply returns before the bank is touched, so
// no weight moves and no write is stored.
std::vector<U8> DownriggerLinkSim::Reply(const std::vector<U8> &req) {
  if (!powered_) return {};
  const FAULT fault = faults.empty() ? FAULT::NONE : faults.front();
  if (!faults.empty()) faults.pop_front();
  switch (fault) {
    case FAULT::SILENT:
      return {};
    case FAULT::EXCEPTION_2:
    case FAULT::EXCEPTION_3:
      return {kAddress, static_cast<U8>(req[1] | 0x80), static_cast<U8>(fault == FAULT::EXCEPTION_2 ? 2 : 3)};
    default:
      break;
  }
  const unsigned start = (req[2] << 8) | req[3];
  // Moving comes before the read so that the reply holds the new depths; only a read starting
  // exactly at kStatus counts as a step.
  if (req[1] == 0x03 && start == kStatus) Move();
  std::vector<U8> reply = sim_.Answer(req);
  if (req[1] == 0x10) AfterWrite();
  return reply;
}

// textAt_ indexes the whole accumulated output, so the caller must pass the same growing text; an
// unfinished frame waits for the next call.
std::string DownriggerLinkSim::AnswerText(const std::string &written) {
  std::string out;
  for (size_t end; (end = written.find("\r\n", textAt_)) != std::string::npos; textAt_ = end + 2) {
    const std::string text = written.substr(textAt_, end - textAt_);
    sim_.heard.push_back(text);
    if (text.size() < 3 || text[0] != ':') continue;
    // Drops the colon and the two check digits: 15 characters leave 12 digits, or 6 bytes.
    const std::vector<U8> reply = Answer(Unhex(text.substr(1, text.size() - 3)));
    if (!reply.empty()) out += AccessorySim::Frame(reply);
  }
  return out;
}
