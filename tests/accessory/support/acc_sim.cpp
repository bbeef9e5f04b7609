/*
 * Plays the far end of the accessory bus and of a gateway between two units, both in Modbus ASCII
 * frames. Accessory requests arrive through OnWrite, whose reply OnWait later delivers in batches
 * on a simulated clock, or through AnswerText, which finds whole frames in a growing output text;
 * both paths end in the same Answer over register banks and firmware receivers. Install must come
 * before the seams are used, since they reach the simulator through one static pointer. The
 * gateway holds a store for each unit, shows one unit what the other wrote, and raises attention
 * bits to announce it.
 */
#include "acc_sim.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>

#include "LSVC/l_queue.h"
#include "t_acc_comm_private.h"
#include "nav/u_nav_twr.h"
#include "util/u_crc16.h"

namespace {

constexpr QUEUE RX_QUEUE = 4;
// Set by Install and cleared by Uninstall. The seams use it unchecked, so they may run only
// between the two, and one simulator at a time can be installed.
AccessorySim *s_pSim = nullptr;

// Masks to one byte, so a caller may pass a value that has run over: 0x100 gives "00".
std::string Hex2(unsigned v) {
  char b[4];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

// Works on pairs of digits, so an odd last digit is dropped; a pair that does not start as a
// number makes std::stoul throw.
std::vector<U8> Unhex(const std::string &digits) {
  std::vector<U8> out;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<U8>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace

// The seams carry no object argument, so these static functions forward to the installed
// simulator.
struct SimSeams {
  static S32 Wait(S32 ticks) { return s_pSim->OnWait(ticks); }
  static void Sleep(S32 ms) {
    // No real time passes: the length is kept for the test to look at and the simulated clock
    // jumps ahead by it.
    s_pSim->sleeps.push_back(ms);
    s_pSim->u32NowMs += static_cast<U32>(ms);
  }
  static U32 Now() { return s_pSim->u32NowMs; }
  static void Write(const U8 *p, U32 n) { s_pSim->OnWrite(std::string(reinterpret_cast<const char *>(p), n)); }
};

// Builds a fresh bank of 17 registers, replacing one already at this address. The name takes
// registers 8 to 13, two characters each with the first in the high byte, padded with zeros and
// cut at 12: "SKYVANE" gives 0x534B in register 8 and 0x4500 in register 11.
void AccessorySim::AddAccessory(U8 address, U16 type, const std::string &name, U16 attention) {
  std::vector<U16> regs(17, 0);
  regs[0] = type;
  regs[1] = 2;
  regs[2] = 1234;
  regs[3] = address;
  regs[4] = attention;
  for (size_t i = 0; i < 12; ++i) {
    const U8 c = i < name.size() ? static_cast<U8>(name[i]) : 0;
    // Each character replaces its own half of the register and keeps the other half, set or still
    // zero.
    regs[8 + i / 2] = static_cast<U16>(i % 2 == 0 ? (c << 8) | (regs[8 + i / 2] & 0xFF) : (regs[8 + i / 2] & 0xFF00) | c);
  }
  banks[address] = regs;
}

void AccessorySim::AddBarometer(U16 u16NextSample, U16 u16Status, const std::vector<U16> &history) {
  AddAccessory(1, 0x0101, "SKYVANE");
  std::vector<U16> &regs = banks[1];
  // The history needs registers 16 to 39, beyond the basic 17; a read past the bank's end would be
  // refused. That leaves room for 24 samples, and further ones are dropped.
  regs.resize(40, 0);
  regs[14] = u16NextSample;
  regs[15] = u16Status;
  for (size_t i = 0; i < history.size() && 16 + i < regs.size(); ++i) regs[16 + i] = history[i];
}

namespace {

// A full block is one sequence register and 32 data registers, 64 bytes; in block 0 the first 4 of
// those are the checksum word, leaving 60 of the image.
constexpr unsigned REG_PROGRAM = 5, REG_BLOCK = 16, BLOCK_REGS = 33;

// High byte first. The vector must reach at + 1, as nothing is checked here.
unsigned Word(const std::vector<U8> &v, size_t at) { return (v[at] << 8) | v[at + 1]; }

}  // namespace

// Starts from an empty receiver, so an earlier download at this address is forgotten. Answer hands
// it the writes that start at the program and block registers; other requests still go to the
// address's bank.
DownloadReceiver &AccessorySim::AddDownloadReceiver(U8 address, const std::vector<U8> &image, bool bLittleEndian) {
  DownloadReceiver &r = receivers[address] = DownloadReceiver{};
  r.image = image;
  r.bLittleEndian = bLittleEndian;
  return r;
}

// A sound write is acknowledged with its first six bytes (address, function, start, count).
// Otherwise the reason is kept in problems for the test and the unit gets an exception reply with
// code 2. The request must have at least six bytes, which both callers check first.
std::vector<U8> DownloadReceiver::Take(const std::vector<U8> &req) {
  const std::string problem = Check(req);
  if (problem.empty()) return {req.begin(), req.begin() + 6};
  problems.push_back(problem);
  return {req[0], static_cast<U8>(req[1] | 0x80), 2};
}

// Checks a write and, when it is sound, takes it.
std::string DownloadReceiver::Check(const std::vector<U8> &req) {
  const unsigned start = Word(req, 2), count = Word(req, 4);
  // The byte count and the real length must both agree with the register count: a full block of 33
  // registers has 66 data bytes and 73 in all.
  if (req.size() < 7 || count == 0 || req[6] != 2 * count || req.size() != 7 + 2 * count) return "frame size";
  if (start == REG_PROGRAM) {
    if (count != 1 || Word(req, 7) != 2) return "program mode value";
    programMode = true;
    return "";
  }
  if (start != REG_BLOCK) return "register " + std::to_string(start);
  if (!programMode) return "block before program mode";
  // The top bit marks the last block and the low 15 bits number it: 0x8003 is block 3, the last.
  const unsigned seq = Word(req, 7);
  // Seven header bytes and the two sequence bytes come before the data.
  size_t at = 9;
  size_t bytes = 2 * (count - 1);
  // The image's words arrive with their bytes exchanged for a little-endian part.
  auto decode = [&](size_t from, size_t n) {
    // Returns bytes in image order: 12 34 on the line becomes 34 12 for a little-endian part. n is
    // even here, as the data is whole registers.
    std::vector<U8> out;
    for (size_t i = 0; i < n; i += 2) {
      out.push_back(req[from + i + (bLittleEndian ? 1 : 0)]);
      out.push_back(req[from + i + (bLittleEndian ? 0 : 1)]);
    }
    return out;
  };
  const bool last = (seq & 0x8000) != 0;
  if (seq == 0) {
    if (count != BLOCK_REGS) return "block 0 size";
    U32 sum = 0;
    for (U8 b : image) sum += b;
    // The word that brings the image's byte sum to zero in 32 bits: a sum of 6 wants 0xFFFFFFFA. A
    // little-endian part gets its halves exchanged, 0xFFFAFFFF.
    const U32 want = 0u - sum;
    const U32 first = (static_cast<U32>(Word(req, 9)) << 16) | Word(req, 11);
    if (first != (bLittleEndian ? (want << 16) | (want >> 16) : want)) return "first word";
    at += 4;
    bytes -= 4;
    // Block 0 begins a new download. Since it is tested before the repeat case, a block 0 sent
    // again also starts over here and does not count in repeats.
    got.clear();
    dataBlocks = 0;
    ended = false;
  } else if (seq == lastRaw_ && !got.empty()) {
    // The unit did not hear the reply and sends the same block again.
    const std::vector<U8> data = decode(at, bytes);
    // The repeat must equal the tail of what was taken, in length and in bytes.
    if (bytes != lastBytes || !std::equal(data.begin(), data.end(), got.end() - static_cast<long>(bytes)))
      return "block " + std::to_string(seq & 0x7FFF) + " sent again with other bytes";
    // Nothing else moves, so the repeated data is not appended a second time.
    ++repeats;
    return "";
  } else {
    if (ended) return "block after the last";
    // The sum is made in more than 15 bits, so the numbering does not wrap: after 0x7FFF no
    // further block fits.
    if ((seq & 0x7FFF) != lastSequence + 1u) return "sequence " + std::to_string(seq & 0x7FFF);
    if (!last && count != BLOCK_REGS) return "data block size";
  }
  const std::vector<U8> data = decode(at, bytes);
  // Must precede the comparison below, which reads the image from got.size() on for as many bytes
  // as the block has.
  if (got.size() + bytes > image.size()) return "beyond the image";
  if (!std::equal(data.begin(), data.end(), image.begin() + static_cast<long>(got.size())))
    return "block " + std::to_string(seq & 0x7FFF) + " bytes";
  if (last && got.size() + bytes != image.size()) return "image short";
  // State advances only after the checks have passed, so a refused data block can be sent again
  // correctly under the same number.
  got.insert(got.end(), data.begin(), data.end());
  // Counts the blocks between the first and the last, neither of them included.
  if (seq != 0 && !last) ++dataBlocks;
  ended = last;
  lastSequence = static_cast<U16>(seq & 0x7FFF);
  // Kept with the last-block bit, so that a repeat of the last block is recognised before the test
  // for blocks after the end.
  lastRaw_ = static_cast<U16>(seq);
  lastBytes = static_cast<U32>(bytes);
  return "";
}

namespace {
// Every whole frame of written from at on, answered by answer (binary
// request to binary reply, empty for none); each text heard is kept.
std::string sAnswerFrames(const std::string &written, size_t &at, std::vector<std::string> &heard,
                          const std::function<std::vector<U8>(const std::vector<U8> &)> &answer) {
  std::string out;
  // at moves past each whole frame and stays put at a partial one, which is answered on a later
  // call once its line end has come. The caller therefore passes the whole text written so far
  // each time.
  for (size_t end; (end = written.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string text = written.substr(at, end - at);
    heard.push_back(text);
    if (text.size() < 3 || text[0] != ':') continue;
    // Leaves off the colon and the two LRC digits, which are not compared: ":010300000001FB" gives
    // the six bytes 01 03 00 00 00 01.
    const std::vector<U8> reply = answer(Unhex(text.substr(1, text.size() - 3)));
    if (!reply.empty()) out += AccessorySim::Frame(reply);
  }
  return out;
}
}  // namespace

std::string AccessorySim::AnswerText(const std::string &written) {
  return sAnswerFrames(written, textAt_, heard, [this](const std::vector<U8> &req) { return Answer(req); });
}

// Each unit has its own position and its own list of frames heard, so the two outputs can be
// served in any order.
std::string GatewayPeer::AnswerText(int unit, const std::string &written) {
  return sAnswerFrames(written, textAt_[unit], heard[unit], [this, unit](const std::vector<U8> &req) { return Answer(unit, req); });
}

// The simulator must stay alive until Uninstall, as the seams keep using it through the pointer.
void AccessorySim::Install() {
  s_pSim = this;
  acccomm::g_seams = acccomm::SEAMS{SimSeams::Wait, SimSeams::Sleep, SimSeams::Now, SimSeams::Write};
}

void AccessorySim::Uninstall() {
  s_pSim = nullptr;
  acccomm::vResetState();
}

std::string AccessorySim::Frame(const std::vector<U8> &bytes) {
  std::string s = ":";
  unsigned sum = 0;
  for (U8 b : bytes) {
    s += Hex2(b);
    sum += b;
  }
  // The LRC is the two's complement of the byte sum: 01 03 02 00 05 adds up to 0x0B and gets F5.
  // The outer mask turns 0x100, from a sum of zero, into 00.
  return s + Hex2((0x100 - (sum & 0xFF)) & 0xFF) + "\r\n";
}

// Answers one binary request without its LRC. An empty result means silence on the bus, for a
// short request or an address nobody has; a request a bank cannot meet gets an exception reply
// instead.
std::vector<U8> AccessorySim::Answer(const std::vector<U8> &req) {
  if (req.size() < 6) return {};
  const auto rx = receivers.find(req[0]);
  // Asked before the banks, because registers 5 and 16 also exist in a bank and the write would
  // land there.
  if (rx != receivers.end() && req[1] == 0x10) {
    const unsigned start = Word(req, 2);
    if (start == REG_PROGRAM || start == REG_BLOCK) return rx->second.Take(req);
  }
  auto it = banks.find(req[0]);
  if (it == banks.end()) return {};
  std::vector<U16> &regs = it->second;
  const unsigned start = (req[2] << 8) | req[3];
  const unsigned count = (req[4] << 8) | req[5];
  // The whole range must lie in the bank: with 17 registers, 9 from register 8 on fit and 10 do
  // not.
  const bool bInside = count >= 1 && start + count <= regs.size();
  std::vector<U8> out = {req[0], req[1]};
  if (req[1] == 0x03 && bInside) {
    out.push_back(static_cast<U8>(2 * count));
    for (unsigned i = 0; i < count; ++i) {
      out.push_back(static_cast<U8>(regs[start + i] >> 8));
      out.push_back(static_cast<U8>(regs[start + i] & 0xFF));
    }
  } else if (req[1] == 0x10 && bInside && req.size() >= 7 + 2 * count) {
    // The data starts at byte 7, after the byte count; the reply then echoes start and count.
    for (unsigned i = 0; i < count; ++i) regs[start + i] = static_cast<U16>((req[7 + 2 * i] << 8) | req[8 + 2 * i]);
    out.insert(out.end(), req.begin() + 2, req.begin() + 6);
  } else {
    out = {req[0], static_cast<U8>(req[1] | 0x80), 2};
  }
  return out;
}

// Takes one whole frame from the bus code and prepares its reply for the coming OnWait calls,
// changed by the next fault in the queue if there is one.
void AccessorySim::OnWrite(const std::string &text) {
  heard.push_back(text);
  // A new request drops what was left of the previous reply and ends any chatter.
  batches_.clear();
  chatter_ = false;
  if (text.size() < 5 || text[0] != ':') return;
  // Strips the colon, the two LRC digits and the line end, five characters in all.
  std::vector<U8> req = Unhex(text.substr(1, text.size() - 5));
  // Carried out before the fault is applied, so a write changes its bank even when the reply is
  // then lost or spoilt.
  std::vector<U8> reply = Answer(req);
  const SIM_FAULT fault = faults.empty() ? SIM_FAULT::NONE : faults.front();
  // One fault is used up by each well-formed request, also when the address has no accessory and
  // there is no reply to spoil.
  if (!faults.empty()) faults.pop_front();
  if (reply.empty() || fault == SIM_FAULT::SILENT) return;
  std::string frame = Frame(reply);
  switch (fault) {
    case SIM_FAULT::BAD_LRC: {
      std::vector<U8> bytes = reply;
      frame = Frame(bytes);
      const unsigned lrc = std::stoul(frame.substr(frame.size() - 4, 2), nullptr, 16);
      // The two digits before the line end; Hex2 wraps FF to 00, so the digits always differ from
      // the right ones.
      frame.replace(frame.size() - 4, 2, Hex2(lrc + 1));
      break;
    }
    case SIM_FAULT::LOWER_CASE:
      for (char &c : frame) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      break;
    case SIM_FAULT::OTHER_ADDRESS: {
      std::vector<U8> other = reply;
      other[0] = static_cast<U8>(other[0] + 2);
      // Framed anew, so the LRC is right and the address is the one thing wrong.
      frame = Frame(other);
      break;
    }
    case SIM_FAULT::ZERO_COUNT:
      frame = Frame({reply[0], 0x03, 0x00});
      break;
    case SIM_FAULT::RESTART:
      // Half a frame, then a whole one: the receiver has to begin again at the second colon.
      frame = frame.substr(0, frame.size() / 2) + frame;
      break;
    case SIM_FAULT::EXCEPTION:
      frame = Frame({reply[0], static_cast<U8>(req[1] | 0x80), 2});
      break;
    case SIM_FAULT::CHATTER:
      chatter_ = true;
      // No batch is queued; OnWait makes up the characters until the next write.
      return;
    case SIM_FAULT::NOISE_FIRST:
      // The noise holds a colon and a line end of its own, so a false start comes before the real
      // frame.
      frame = "\x01zz\r:0" + std::string("\n") + frame;
      break;
    default:
      break;
  }
  // Two batches: the 40 ms silence limit applies between them.
  const size_t half = frame.size() / 2;
  batches_.push_back(frame.substr(0, half));
  batches_.push_back(frame.substr(half));
}

// Stands in for waiting on received characters: 0 when a batch was put in the queue, -1 on a
// timeout. A timeout moves the clock by the full wait, counting a tick as a millisecond.
S32 AccessorySim::OnWait(S32 ticks) {
  std::string batch;
  if (chatter_) {
    // Digits without a colon or a line end on each wait, so the line is never silent and no frame
    // ever completes; at 2 ms a batch, 100 ms take 50 waits.
    batch = "0123456789ABCDEF";
  } else if (!batches_.empty()) {
    batch = batches_.front();
    batches_.pop_front();
  }
  if (batch.empty()) {
    u32NowMs += static_cast<U32>(ticks);
    return -1;
  }
  u32NowMs += 2;  // the time a batch takes on the line
  ++u32WaitsAnswered;
  for (char c : batch) {
    // Through U8 first, so that a character above 0x7F is not sign-extended.
    const U16 e = static_cast<U8>(c);
    L_QUEUE_Put(RX_QUEUE, &e);
  }
  return 0;
}

GatewayPeer::GatewayPeer(U16 v) : u16Version(v) {
  for (int u = 0; u < 2; ++u) {
    store[u].assign(kRegisters, 0);
    attn[u].assign(kRegisters, 0);
  }
}

namespace {
// These registers are kept in attn for each unit: a read shows the unit its own bits, and a write
// clears the bits it names.
bool bAttentionRegister(unsigned r) { return r == 4 || (r >= 67 && r <= 72); }

// The sensor blocks (depth 800, water 880, auxiliary temperature 896): the
// reader finds the writer's alarm halves crossed, and a write of an alarm
// or a cancel raises the bit of the reader's depth or temperature attention
// that names the register where the reader finds it.
struct SensorBlock {
  unsigned base, attnRegister;
  U16 bitOwnAlarm, bitOwnCancel, bitRemoteAlarm, bitRemoteCancel;  // the reader's R+1, R, R+5, R+7
};
constexpr SensorBlock kBlocks[] = {{800, 72, 0x0001, 0x0002, 0x0020, 0x0040},
                                   {880, 71, 0x0001, 0x0004, 0x0040, 0x0010},
                                   {896, 71, 0x0002, 0x0008, 0x0080, 0x0020}};
const SensorBlock *pBlock(unsigned r) {
  for (const SensorBlock &b : kBlocks)
    if (r >= b.base && r < b.base + 8) return &b;
  // Null for a register outside the three blocks of eight, which callers take as an ordinary
  // register.
  return nullptr;
}
// The writer's register a reader's register of a block shows.
unsigned uCrossed(const SensorBlock &b, unsigned r) {
  // Indexed by the reader's offset: reading 801 shows what the other unit wrote at 805. The table
  // is its own inverse, so it serves for both directions.
  static constexpr unsigned kFrom[8] = {7, 5, 6, 3, 4, 1, 2, 0};
  return b.base + kFrom[r - b.base];
}
// The bit of the reader's downrigger attention a write of register r
// raises: a unit's configuration (0x0004 << k), the command, the zone alarm.
U16 u16DownriggerBit(unsigned r) {
  constexpr unsigned kConfig = 562, kStride = 17, kUnits = 6, kCommand = 718, kZoneAlarm = 719;
  // Register 580 is 18 past the first, so unit 1 and bit 0x0008. Six units end at 0x0080, below
  // the command's bit.
  if (r >= kConfig && r < kConfig + kStride * kUnits) return static_cast<U16>(0x0004U << ((r - kConfig) / kStride));
  if (r == kCommand) return 0x0100;
  if (r == kZoneAlarm || r == kZoneAlarm + 1) return 0x0200;
  return 0;
}
}  // namespace

namespace {
// The command and waypoint blocks and the route messages; the link's slots
// and tables from 0x1000.
constexpr unsigned kNavFirst = 368, kNavRoutesEnd = 560;
// Each area spans 32 registers, one per message of a transfer, and pairs by index with its bit in
// kRouteBits; the two arrays must stay in step.
constexpr unsigned kRouteAreas[] = {384, 416, 448, 496, 528};
constexpr U16 kRouteBits[] = {256, 512, 1024, 2048, 4096};
// The slot tables number items from 1 and the tracked ones from 0. Routes lie 32 addresses apart,
// one address per message.
constexpr unsigned kSlotWaypoint = 0x1000, kSlotRoute = 0x2000, kTrackedWaypoint = 0x3000, kTrackedRoute = 0x4000,
                   kWaypointTracking = 0x5000,
                   kRouteTracking = 0x5F00, kWaypointHash = 0x6000, kRouteHash = 0x6F00;

// The storage block's registers the link fills itself (48-51, 56-61).
U16 NavStatus(const GatewayPeer &p, unsigned r) {
  switch (r) {
    case 48:
      return static_cast<U16>(p.navSequence >> 16);
    case 49:
      return static_cast<U16>(p.navSequence);
    case 50:
      return p.NavStored(false);
    case 51:
      return p.NavStored(true);
    case 56:
      return static_cast<U16>(p.navWaypoints.size());
    case 57:
      return static_cast<U16>(p.navRoutes.size());
    case 58:
    case 59:
    case 60:
    case 61: {
      // Tracking marks are 1 for stored and 2 for removed since tracking began. Even registers
      // count waypoints and odd ones routes, so 61 is the number of routes removed.
      const U8 want = r < 60 ? 1 : 2;
      const std::vector<U8> &list = r % 2 == 0 ? p.navWaypointTracking : p.navRouteTracking;
      return static_cast<U16>(std::count(list.begin(), list.end(), want));
    }
    default:
      return 0;
  }
}

// Returns exactly n registers, with zeros where v has none, so a short or empty block still fills
// a reply.
std::vector<U16> Take(const std::vector<U16> &v, size_t from, size_t n) {
  std::vector<U16> out(n, 0);
  for (size_t i = 0; i < n && from + i < v.size(); ++i) out[i] = v[from + i];
  return out;
}
std::vector<U16> Join(std::vector<U16> a, const std::vector<U16> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// A route area's first register and its attention bit, or 0.
unsigned RouteArea(unsigned r, U16 *pBit) {
  // Any register inside an area finds it: 390 gives 384 and bit 256. The bit is left untouched
  // when no area matches, so the caller sets it to 0 beforehand.
  for (size_t i = 0; i < std::size(kRouteAreas); ++i)
    if (r >= kRouteAreas[i] && r < kRouteAreas[i] + 32) {
      *pBit = kRouteBits[i];
      return kRouteAreas[i];
    }
  return 0;
}
}  // namespace

U16 GatewayPeer::NavStored(bool bRoutes) const {
  const auto &v = bRoutes ? navRoutes : navWaypoints;
  // Removed items leave empty slots behind, so the vector's size can exceed this count.
  return static_cast<U16>(std::count_if(v.begin(), v.end(), [](const std::vector<U16> &b) { return !b.empty(); }));
}

// The link's hash of a stored item, the one each unit keeps for its own: for
// a waypoint the CRC-16 of the record the block decodes into (a shared, shown
// waypoint, as a unit stores it), for a route the CRC-16 of its registers.
U16 GatewayPeer::u16BlockHash(const std::vector<U16> &regs) {
  std::vector<U8> bytes;
  // Fifteen registers are taken as a waypoint and any other length as a route.
  if (regs.size() == 15) {
    WAYPOINT w{};
    w.u8Status = static_cast<U8>(regs[0] & 0x3F);
    w.u8Icon = static_cast<U8>(regs[1]);
    w.u16Depth = regs[2];
    w.u32DateTime = static_cast<U32>(regs[3]) << 16 | regs[4];
    w.pt.x = static_cast<S32>(static_cast<U32>(regs[5]) << 16 | regs[6]);
    w.pt.y = static_cast<S32>(static_cast<U32>(regs[7]) << 16 | regs[8]);
    for (size_t i = 0; i < 6; ++i) w.sName[2 * i] = static_cast<char>(regs[9 + i] >> 8), w.sName[2 * i + 1] = static_cast<char>(regs[9 + i]);
    bytes.resize(sizeof w);
    // Hashes the record's bytes as they lie in memory, so the result follows the layout of
    // WAYPOINT.
    std::memcpy(bytes.data(), &w, sizeof w);
  } else {
    for (U16 r : regs) bytes.push_back(static_cast<U8>(r >> 8)), bytes.push_back(static_cast<U8>(r));
  }
  U16 crc = 0;
  U_CRC16_vCrc16(&crc, bytes.data(), static_cast<U16>(bytes.size()), TRUE);
  return crc == 0 || crc == 0xFFFF ? 1 : crc;  // 0 and 0xFFFF mean an empty slot
}

void GatewayPeer::RemoveWaypointSlot(size_t i) {
  // While tracking runs, the item is copied before the slot is cleared, so it can still be read by
  // its tracked number. The slot is emptied, not erased, so that the others keep their numbers.
  if (navTracking) navWaypointsGone[i] = navWaypoints[i], navWaypointTracking[i] = 2;
  navWaypoints[i].clear();
}

void GatewayPeer::RemoveRouteSlot(size_t i) {
  // The routes may have been filled in without their messages; the list must reach slot i before
  // it is used.
  navRouteMessages.resize(navRoutes.size());
  if (navTracking) navRoutesGone[i] = navRouteMessages[i], navRouteTracking[i] = 2;
  navRoutes[i].clear();
  navRouteMessages[i].clear();
}

void GatewayPeer::NavStoreChanged(int writer) {
  ++navSequence;
  // The writer's partner is told, not the writer itself.
  attn[1 - writer][4] |= 0x0201;
}

// Handles the waypoint and route registers. A block write is kept for the other unit to read, may
// change the shared slots, and raises the other unit's attention; a write to a slot address
// removes that item. Reads give the other unit's blocks, stored items, tracking marks or hashes.
std::vector<U8> GatewayPeer::NavAnswer(int unit, const std::vector<U8> &req) {
  const int other = 1 - unit;
  const unsigned start = Word(req, 2), count = Word(req, 4);
  const std::vector<U8> refused = {req[0], static_cast<U8>(req[1] | 0x80), 2};
  // 125 registers make 250 bytes, which still fit the reply's one-byte count.
  if (count == 0 || count > 125) return refused;
  U16 bit = 0;
  const unsigned area = RouteArea(start, &bit);
  const bool bBlock = start <= 377 || area != 0;
  if (req[1] == 0x10) {
    if (req.size() < 7 + 2 * count) return {req[0], static_cast<U8>(req[1] | 0x80), 3};
    std::vector<U16> w;
    for (unsigned i = 0; i < count; ++i) w.push_back(static_cast<U16>(Word(req, 7 + 2 * i)));
    if (bBlock) {
      // Kept under its exact start address, so the messages of a route transfer stay apart and a
      // later write to the same start replaces the earlier one.
      navBlock[unit][start] = w;
      // A route message raises its area's bit only when its first two registers are equal and not
      // zero, which marks the transfer's last message. Other blocks have a bit each: 369 gives
      // 0x0001 and 371 gives 0x0004.
      bit = area != 0 ? (w.size() >= 3 && w[0] == w[1] && w[0] != 0 ? bit : 0)
                      : static_cast<U16>(start == 368   ? 0x8000
                                         : start == 376 ? 0x2000
                                         : start == 377 ? 0x4000
                                                        : 1U << (start - 369));
      if (start == 377 && w[0] != 4 && w[0] != 5) bit = 0;  // the link's own commands
      if (start == 377 && (w[0] == 1 || w[0] == 2)) {
        // Starting records afresh; stopping keeps the record for reading.
        navTracking = w[0] == 1;
        if (navTracking) {
          navWaypointsGone.clear(), navRoutesGone.clear();
          for (auto [items, list] : {std::pair{&navWaypoints, &navWaypointTracking}, std::pair{&navRoutes, &navRouteTracking}}) {
            list->assign(items->size(), 0);
            // Items present at the start are marked 8, so they count neither as stored nor as
            // removed since.
            for (size_t i = 0; i < items->size(); ++i) (*list)[i] = (*items)[i].empty() ? 0 : 8;
          }
        }
      }
      auto find = [&](const std::vector<U16> &b) {
        // Compares whole blocks; the vector's size stands for not found.
        return std::find(navWaypoints.begin(), navWaypoints.end(), b) - navWaypoints.begin();
      };
      auto remove = [&](const std::vector<U16> &b) {
        const size_t i = static_cast<size_t>(find(b));
        if (i == navWaypoints.size()) return false;
        RemoveWaypointSlot(i);
        return true;
      };
      auto add = [&](const std::vector<U16> &b) {
        // A waypoint already stored is not added twice, and the false result keeps the sequence
        // from moving.
        if (static_cast<size_t>(find(b)) != navWaypoints.size()) return false;
        auto free = std::find_if(navWaypoints.begin(), navWaypoints.end(), [](const auto &x) { return x.empty(); });
        // Taken before the vector grows, which invalidates the iterator; for an appended item the
        // index is that of the new last slot.
        const size_t i = static_cast<size_t>(free - navWaypoints.begin());
        if (free == navWaypoints.end()) navWaypoints.emplace_back(), navWaypointTracking.push_back(0);
        navWaypoints[i] = b;
        // The slot has a new item, so its removed one must no longer be offered.
        navWaypointsGone.erase(i);
        if (navTracking) navWaypointTracking[i] = 1;
        return true;
      };
      bool bChanged = false;
      if ((start == 369 || start == 371 || start == 375) && w.size() >= 15) {
        const std::vector<U16> b(w.begin(), w.begin() + 15);
        // Register 371 removes the waypoint; 369 and 375 add it.
        bChanged = start == 371 ? remove(b) : add(b);
      }
      if (start == 370 && w.size() >= 30) {
        // A change carries the old waypoint and then the new one. Removing first frees a slot the
        // new one can take, and an old one that is not found does not stop the new from being
        // added.
        remove(std::vector<U16>(w.begin(), w.begin() + 15));
        add(std::vector<U16>(w.begin() + 15, w.begin() + 30));
        bChanged = true;
      }
      if (start == 376 && w[0] == 2) {
        // Judged before the slots are emptied; clearing an empty store is no change.
        bChanged = NavStored(false) != 0 || NavStored(true) != 0;
        for (size_t i = 0; i < navWaypoints.size(); ++i)
          if (!navWaypoints[i].empty()) RemoveWaypointSlot(i);
        for (size_t i = 0; i < navRoutes.size(); ++i)
          if (!navRoutes[i].empty()) RemoveRouteSlot(i);
      }
      if (area != 0 && bit != 0) {  // a route transfer complete: the header names the route
        // The header is message 0 of the same transfer, written earlier at the area's first
        // register; w is the last message.
        const std::vector<U16> header = Take(navBlock[unit][area], 0, 17);
        auto same = [&](const std::vector<U16> &r) {
          // Registers 0 to 6 are left out of the match. A stored route must not be longer than the
          // header's 17 registers.
          return !r.empty() && std::equal(r.begin() + 7, r.end(), header.begin() + 7);
        };
        if (area == 384 || area == 496) {
          auto it = std::find_if(navRoutes.begin(), navRoutes.end(), same);
          if (area == 496 && it != navRoutes.end()) {
            RemoveRouteSlot(static_cast<size_t>(it - navRoutes.begin()));
            bChanged = true;
          }
          if (area == 384 && it == navRoutes.end()) {
            auto free = std::find_if(navRoutes.begin(), navRoutes.end(), [](const auto &x) { return x.empty(); });
            if (free == navRoutes.end()) {
              // insert returns a valid iterator to the new slot; the old one does not survive the
              // growth.
              free = navRoutes.insert(navRoutes.end(), std::vector<U16>{});
              navRouteTracking.push_back(0);
            }
            const size_t i = static_cast<size_t>(free - navRoutes.begin());
            *free = header;
            navRouteMessages.resize(navRoutes.size());
            navRouteMessages[i].clear();
            // The last message's number is included: with w[1] = 2, messages 0, 1 and 2 are kept
            // for reading back.
            for (unsigned k = 0; k <= w[1]; ++k) navRouteMessages[i].push_back(navBlock[unit][area + k]);
            navRoutesGone.erase(i);
            if (navTracking) navRouteTracking[i] = 1;
            bChanged = true;
          }
        } else if (area != 528) {
          // The areas at 416 and 448 move the sequence without touching the stored routes; the one
          // at 528 only raises its bit.
          bChanged = true;
        }
      }
      if (bChanged) NavStoreChanged(unit);
      if (bit != 0) attn[other][70] |= bit, attn[other][4] |= 0x000D;
    } else if (count == 1 && (start & 0xF000) == kSlotWaypoint && start > kSlotWaypoint &&
               w[0] == start - kSlotWaypoint && w[0] <= navWaypoints.size() && !navWaypoints[w[0] - 1].empty()) {
      // The value repeats the number in the address, counted from 1: writing 3 to 0x1003 empties
      // index 2.
      RemoveWaypointSlot(w[0] - 1u);
      NavStoreChanged(unit);
    } else if (count == 1 && (start & 0xF000) == kTrackedWaypoint && w[0] == start - kTrackedWaypoint &&
               w[0] < navWaypoints.size() && !navWaypoints[w[0]].empty()) {
      // Counted from 0 here: writing 3 to 0x3003 empties index 3.
      RemoveWaypointSlot(w[0]);
      NavStoreChanged(unit);
    } else if (count == 1 && (start & 0xF000) == kSlotRoute && w[0] >= 1 && start == kSlotRoute + 32u * w[0] &&
               w[0] <= navRoutes.size() && !navRoutes[w[0] - 1].empty()) {
      // Writing 2 to 0x2040 empties index 1.
      RemoveRouteSlot(w[0] - 1u);
      NavStoreChanged(unit);
    } else if (count == 1 && (start & 0xF000) == kTrackedRoute && start == kTrackedRoute + 32u * w[0] &&
               w[0] < navRoutes.size() && !navRoutes[w[0]].empty()) {
      RemoveRouteSlot(w[0]);
      NavStoreChanged(unit);
    } else {
      // An address outside the tables, a value that does not match it and a slot already empty all
      // end here.
      return refused;
    }
    std::vector<U8> out(req.begin(), req.begin() + 6);
    return out;
  }
  if (req[1] != 0x03) return {req[0], static_cast<U8>(req[1] | 0x80), 1};
  std::vector<U16> v;
  const std::vector<U16> seq = {static_cast<U16>(navSequence >> 16), static_cast<U16>(navSequence)};
  if (bBlock) {
    // The other unit's block: a unit does not read back what it wrote itself.
    const std::vector<U16> &w = navBlock[other][start];
    if (start == 369 || start == 371)
      v = Join(Join(seq, {NavStored(false)}), Join(Take(w, 15, 2), Take(w, 0, 15)));
    else if (start == 370)
      v = Join(Join(seq, {NavStored(false)}), Take(w, 0, 30));
    else if (area != 0 && w.size() >= 3 && w[0] == w[1] && w[0] != 0)  // the status message
      v = Join(Join(Take(w, 0, 3), Join(seq, {NavStored(false), NavStored(true)})), Take(w, 3, 4));
    else
      v = w;
  } else if ((start & 0xF000) == kSlotRoute || (start & 0xF000) == kTrackedRoute) {
    // A stored route read by message: by its number from 1, or its slot from 0.
    const bool bTracked = (start & 0xF000) == kTrackedRoute;
    // 0x2041 is route number 2, message 1, so index 1 in the slot numbering.
    const size_t n = (start & 0xFFF) / 32, k = (start & 0xFFF) % 32;
    const size_t i = bTracked ? n : n - 1;
    if (!bTracked && n == 0) return refused;
    const std::vector<std::vector<U16>> *msgs = nullptr;
    if (i < navRoutes.size() && !navRoutes[i].empty() && i < navRouteMessages.size()) msgs = &navRouteMessages[i];
    // A removed route can be read by its tracked number, not by its slot number.
    if (msgs == nullptr && bTracked && navRoutesGone.count(i) != 0) msgs = &navRoutesGone[i];
    if (msgs == nullptr || k >= msgs->size()) return refused;
    const std::vector<U16> &w = (*msgs)[k];
    // The last message is given as a status message: its first three registers, the sequence, both
    // counts, then four more of its own, 11 in all.
    v = k + 1 == msgs->size() ? Join(Join(Take(w, 0, 3), Join(seq, {NavStored(false), NavStored(true)})), Take(w, 3, 4))
                              : w;
  } else if (start >= kTrackedWaypoint && start < kTrackedWaypoint + navWaypoints.size() &&
             navWaypoints[start - kTrackedWaypoint].empty() && navWaypointsGone.count(start - kTrackedWaypoint) != 0) {
    v = navWaypointsGone[start - kTrackedWaypoint];
  } else if (start > kSlotWaypoint && start <= kSlotWaypoint + navWaypoints.size()) {
    // An empty slot is not refused: it reads as zeros once padded below.
    v = navWaypoints[start - kSlotWaypoint - 1];
  } else if (start >= kTrackedWaypoint && start < kTrackedWaypoint + navWaypoints.size()) {
    v = navWaypoints[start - kTrackedWaypoint];
  } else if (count <= 50 && start >= kWaypointTracking && start < kWaypointHash) {
    const bool bRoutes = start >= kRouteTracking;
    const std::vector<U8> &list = bRoutes ? navRouteTracking : navWaypointTracking;
    // Lists from the asked index to the end; the cut to count comes below, and indexes past the
    // end read as 0.
    for (unsigned i = start - (bRoutes ? kRouteTracking : kWaypointTracking); i < list.size(); ++i) v.push_back(list[i]);
  } else if (count <= 50 && start >= kWaypointHash && start < kRouteHash + 0x100) {
    const bool bRoutes = start >= kRouteHash;
    const auto &items = bRoutes ? navRoutes : navWaypoints;
    for (unsigned i = start - (bRoutes ? kRouteHash : kWaypointHash); i < items.size(); ++i)
      v.push_back(items[i].empty() ? 0 : u16BlockHash(items[i]));
  } else {
    return refused;
  }
  // Brings the answer to exactly the registers asked for, cut or padded with zeros, to match the
  // byte count.
  v = Take(v, 0, count);
  std::vector<U8> out = {req[0], req[1], static_cast<U8>(2 * count)};
  for (U16 x : v) out.push_back(static_cast<U8>(x >> 8)), out.push_back(static_cast<U8>(x));
  return out;
}

DownloadReceiver &GatewayPeer::ExpectFirmware(const std::vector<U8> &image, U16 u16New) {
  // Reads as 0xFFFF until the download has ended without a problem; Answer then puts the new
  // version in place.
  u16Version = 0xFFFF;
  u16NewVersion = u16New;
  download.assign(1, DownloadReceiver{});
  download[0].image = image;
  return download[0];
}

std::vector<U8> GatewayPeer::Answer(int unit, const std::vector<U8> &req) {
  if (req.size() < 6 || req[0] != 3) return {};
  if (!download.empty() && req[1] == 0x10 && (Word(req, 2) == REG_PROGRAM || Word(req, 2) == REG_BLOCK)) {
    std::vector<U8> reply = download[0].Take(req);
    // A single refused write during the download leaves an entry in problems and so keeps the new
    // version from appearing.
    if (download[0].ended && download[0].problems.empty()) u16Version = u16NewVersion;
    return reply;
  }
  const int other = 1 - unit;
  const unsigned start = (req[2] << 8) | req[3];
  const unsigned count = (req[4] << 8) | req[5];
  std::vector<U8> out = {req[0], req[1]};
  // Sent on before the range check below, since these addresses are not served from the plain
  // register store.
  if ((start >= kNavFirst && start < kNavRoutesEnd) || start >= kSlotWaypoint) return NavAnswer(unit, req);
  if (count == 0 || start + count > kRegisters) return {req[0], static_cast<U8>(req[1] | 0x80), 2};
  if (req[1] == 0x03) {
    out.push_back(static_cast<U8>(2 * count));
    for (unsigned i = 0; i < count; ++i) {
      const unsigned r = start + i;
      const SensorBlock *b = pBlock(r);
      // A plain register shows the other unit's value, crossed within a sensor block, while
      // attention registers are the reader's own. The lines after it override registers that the
      // gateway fills itself.
      U16 v = bAttentionRegister(r) ? attn[unit][r] : store[other][b != nullptr ? uCrossed(*b, r) : r];
      if (r == 0) v = static_cast<U16>(unit);
      if (r == 2) v = u16Version;
      // Registers 52 to 55 lie between the status registers but come from the store.
      if (r >= 48 && r <= 61 && (r < 52 || r > 55)) v = NavStatus(*this, r);
      if (r == 64) v = navMode[unit];
      out.push_back(static_cast<U8>(v >> 8));
      out.push_back(static_cast<U8>(v & 0xFF));
    }
    return out;
  }
  if (req[1] != 0x10 || req.size() < 7 + 2 * count) return {req[0], static_cast<U8>(req[1] | 0x80), 3};
  for (unsigned i = 0; i < count; ++i) {
    const unsigned r = start + i;
    const U16 v = static_cast<U16>((req[7 + 2 * i] << 8) | req[8 + 2 * i]);
    if (bAttentionRegister(r)) {
      attn[unit][r] = static_cast<U16>(attn[unit][r] & ~v);
      // Bit 0 alone announces nothing: with 0x0005 pending, clearing 0x0004 leaves 0x0001, which
      // is dropped as well.
      if ((attn[unit][r] & 0xFFFE) == 0) attn[unit][r] = 0;
      // Blocks still waiting after one is read are news again: the unit reads
      // one block an attention.
      if (r == 70 && attn[unit][70] != 0) attn[unit][4] |= 0x000D;
      // An acknowledgement is not stored, so the other unit does not see it.
      continue;
    }
    store[unit][r] = v;
    if (r == 7 && v == 165) {
      ++resets;
      // The unit that asked for the reset gets the attention itself.
      attn[unit][4] |= 0x8001;
    }
    if (r == 65) attn[other][4] |= 0x0005;
    // Bit 0 must be set and bits 1 to 3 hold a mode from 1 to 5: a write of 7 gives mode 3. The
    // writer reads it back at register 64.
    if (r == 65 && (v & 1) != 0 && (v >> 1 & 7) >= 1 && (v >> 1 & 7) <= 5) navMode[unit] = static_cast<U16>(v >> 1 & 7);
    if (r == 66) attn[other][4] |= 0x0009;
    if (const U16 bit = u16DownriggerBit(r); bit != 0) {
      attn[other][69] |= bit;
      attn[other][4] |= 0x0005;
    }
    if (const SensorBlock *b = pBlock(r)) {
      const unsigned k = r - b->base;
      // Chosen by the writer's offset: a write to 805 raises 0x0001 in the other unit's register
      // 72, and that unit finds the value at 801.
      const U16 bit = k == 5 ? b->bitOwnAlarm : k == 7 ? b->bitOwnCancel : k == 1 ? b->bitRemoteAlarm
                    : k == 0 ? b->bitRemoteCancel : 0;
      if (bit != 0) {
        attn[other][b->attnRegister] |= bit;
        attn[other][4] |= 0x0045;
      }
    }
  }
  out.insert(out.end(), req.begin() + 2, req.begin() + 6);
  return out;
}
