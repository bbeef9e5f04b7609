#include "acc_sim.h"

#include <cstdio>

#include "LSVC/l_queue.h"
#include "t_acc_comm_private.h"

namespace {

constexpr QUEUE RX_QUEUE = 4;
AccessorySim *s_pSim = nullptr;

std::string Hex2(unsigned v) {
  char b[4];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

std::vector<U8> Unhex(const std::string &digits) {
  std::vector<U8> out;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<U8>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace

struct SimSeams {
  static S32 Wait(S32 ticks) { return s_pSim->OnWait(ticks); }
  static void Sleep(S32 ms) {
    s_pSim->sleeps.push_back(ms);
    s_pSim->u32NowMs += static_cast<U32>(ms);
  }
  static U32 Now() { return s_pSim->u32NowMs; }
  static void Write(const U8 *p, U32 n) { s_pSim->OnWrite(std::string(reinterpret_cast<const char *>(p), n)); }
};

void AccessorySim::AddAccessory(U8 address, U16 type, const std::string &name, U16 attention) {
  std::vector<U16> regs(17, 0);
  regs[0] = type;
  regs[1] = 2;
  regs[2] = 1234;
  regs[3] = address;
  regs[4] = attention;
  for (size_t i = 0; i < 12; ++i) {
    const U8 c = i < name.size() ? static_cast<U8>(name[i]) : 0;
    regs[8 + i / 2] = static_cast<U16>(i % 2 == 0 ? (c << 8) | (regs[8 + i / 2] & 0xFF) : (regs[8 + i / 2] & 0xFF00) | c);
  }
  banks[address] = regs;
}

void AccessorySim::AddBarometer(U16 u16NextSample, U16 u16Status, const std::vector<U16> &history) {
  AddAccessory(1, 0x0101, "SKYVANE");
  std::vector<U16> &regs = banks[1];
  regs.resize(40, 0);
  regs[14] = u16NextSample;
  regs[15] = u16Status;
  for (size_t i = 0; i < history.size() && 16 + i < regs.size(); ++i) regs[16 + i] = history[i];
}

std::string AccessorySim::AnswerText(const std::string &written) {
  std::string out;
  for (size_t end; (end = written.find("\r\n", textAt_)) != std::string::npos; textAt_ = end + 2) {
    const std::string text = written.substr(textAt_, end - textAt_);
    heard.push_back(text);
    if (text.size() < 3 || text[0] != ':') continue;
    const std::vector<U8> reply = Answer(Unhex(text.substr(1, text.size() - 3)));
    if (!reply.empty()) out += Frame(reply);
  }
  return out;
}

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
  return s + Hex2((0x100 - (sum & 0xFF)) & 0xFF) + "\r\n";
}

std::vector<U8> AccessorySim::Answer(const std::vector<U8> &req) {
  if (req.size() < 6) return {};
  auto it = banks.find(req[0]);
  if (it == banks.end()) return {};
  std::vector<U16> &regs = it->second;
  const unsigned start = (req[2] << 8) | req[3];
  const unsigned count = (req[4] << 8) | req[5];
  const bool bInside = count >= 1 && start + count <= regs.size();
  std::vector<U8> out = {req[0], req[1]};
  if (req[1] == 0x03 && bInside) {
    out.push_back(static_cast<U8>(2 * count));
    for (unsigned i = 0; i < count; ++i) {
      out.push_back(static_cast<U8>(regs[start + i] >> 8));
      out.push_back(static_cast<U8>(regs[start + i] & 0xFF));
    }
  } else if (req[1] == 0x10 && bInside && req.size() >= 7 + 2 * count) {
    for (unsigned i = 0; i < count; ++i) regs[start + i] = static_cast<U16>((req[7 + 2 * i] << 8) | req[8 + 2 * i]);
    out.insert(out.end(), req.begin() + 2, req.begin() + 6);
  } else {
    out = {req[0], static_cast<U8>(req[1] | 0x80), 2};
  }
  return out;
}

void AccessorySim::OnWrite(const std::string &text) {
  heard.push_back(text);
  batches_.clear();
  chatter_ = false;
  if (text.size() < 5 || text[0] != ':') return;
  std::vector<U8> req = Unhex(text.substr(1, text.size() - 5));
  std::vector<U8> reply = Answer(req);
  const SIM_FAULT fault = faults.empty() ? SIM_FAULT::NONE : faults.front();
  if (!faults.empty()) faults.pop_front();
  if (reply.empty() || fault == SIM_FAULT::SILENT) return;
  std::string frame = Frame(reply);
  switch (fault) {
    case SIM_FAULT::BAD_LRC: {
      std::vector<U8> bytes = reply;
      frame = Frame(bytes);
      const unsigned lrc = std::stoul(frame.substr(frame.size() - 4, 2), nullptr, 16);
      frame.replace(frame.size() - 4, 2, Hex2(lrc + 1));
      break;
    }
    case SIM_FAULT::LOWER_CASE:
      for (char &c : frame) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      break;
    case SIM_FAULT::OTHER_ADDRESS: {
      std::vector<U8> other = reply;
      other[0] = static_cast<U8>(other[0] + 2);
      frame = Frame(other);
      break;
    }
    case SIM_FAULT::ZERO_COUNT:
      frame = Frame({reply[0], 0x03, 0x00});
      break;
    case SIM_FAULT::RESTART:
      frame = frame.substr(0, frame.size() / 2) + frame;
      break;
    case SIM_FAULT::EXCEPTION:
      frame = Frame({reply[0], static_cast<U8>(req[1] | 0x80), 2});
      break;
    case SIM_FAULT::CHATTER:
      chatter_ = true;
      return;
    case SIM_FAULT::NOISE_FIRST:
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

S32 AccessorySim::OnWait(S32 ticks) {
  std::string batch;
  if (chatter_) {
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
    const U16 e = static_cast<U8>(c);
    L_QUEUE_Put(RX_QUEUE, &e);
  }
  return 0;
}
