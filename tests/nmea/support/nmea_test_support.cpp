/*
 * Closes the loop between the NMEA task and simulated receivers without hardware or real pauses.
 * Bytes the task transmits go through a hook to the receiver in that channel's slot, which cuts
 * them into sentences and frames, logs them and may queue a reply. The reply waits until the test
 * calls Answer(), which feeds it to the task byte by byte. SetUp() installs the hooks and clears
 * the shared slots and records, so receivers are attached after it.
 */
#include "nmea_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "LSVC/l_queue.h"
#include "database/u_convert.h"
#include "store_priority.h"
#include "t_nmea_net.h"
#include "t_uart_private.h"

namespace {

// Indexed by channel and not owned: an attached receiver must outlive the traffic on its channel.
FakeReceiver *s_receivers[4] = {};

// Adds the pause to a total instead of waiting, so tests can check it without spending the time.
void vSleep(U32 ms) { NmeaTest::u32SleptMs += ms; }

// The change is recorded even when no receiver is attached; an attached one also logs it in order
// with the sentences around it.
void vSetRate(U8 port, U32 rate) {
  NmeaTest::rates.emplace_back(port, rate);
  if (port < 4 && s_receivers[port] != nullptr) s_receivers[port]->Rate(rate);
}

// The test process is no unit on a network, whatever its host's interfaces.
BOOLEAN bNoNetwork(void) { return FALSE; }

void vTransmit(U8 port, const char *p, int n) {
  if (port < 4 && s_receivers[port] != nullptr) s_receivers[port]->Bytes(p, n);
}

std::string Hex2(unsigned v) {
  char b[4];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

}  // namespace

// The hooks are plain functions without a fixture object, so what they record has to be static.
U32 NmeaTest::u32SleptMs = 0;
std::vector<std::pair<U8, U32>> NmeaTest::rates;
std::string NmeaTest::boardRoot;

// The checksum is the XOR of the characters between '$' and '*': "AB" gives 41 ^ 42 = 03, hence
// "$AB*03".
std::string Nmea(const std::string &body) {
  U8 sum = 0;
  for (char c : body) sum = static_cast<U8>(sum ^ static_cast<U8>(c));
  return "$" + body + "*" + Hex2(sum) + "\r\n";
}

// Length and checksum go high byte first and are kept to 15 bits. A payload of the single byte 81
// becomes A0 A2 00 01 81 00 81 B0 B3, 8 bytes more than the payload.
std::string SirfFrame(const std::string &payload) {
  std::string f = "\xA0\xA2";
  f += static_cast<char>((payload.size() >> 8) & 0x7F);
  f += static_cast<char>(payload.size() & 0xFF);
  f += payload;
  unsigned sum = 0;
  for (char c : payload) sum += static_cast<U8>(c);
  sum &= 0x7FFF;
  f += static_cast<char>(sum >> 8);
  f += static_cast<char>(sum & 0xFF);
  f += "\xB0\xB3";
  return f;
}

// The length goes low byte first, and the two running sums cover class, id, length and payload but
// not B5 62. Class 1, id 2 without payload gives sums 03 and 0A.
std::string UbxFrame(U8 cls, U8 id, const std::string &payload) {
  std::string body;
  body += static_cast<char>(cls);
  body += static_cast<char>(id);
  body += static_cast<char>(payload.size() & 0xFF);
  body += static_cast<char>(payload.size() >> 8);
  body += payload;
  U8 a = 0, b = 0;
  for (char c : body) {
    a = static_cast<U8>(a + static_cast<U8>(c));
    b = static_cast<U8>(b + a);
  }
  return std::string("\xB5\x62") + body + static_cast<char>(a) + static_cast<char>(b);
}

// ---- Fake receivers ---------------------------------------------------------------------------

void FakeReceiver::Bytes(const char *p, int n) {
  // A sentence or frame may arrive over several calls, so an unfinished rest stays here for the
  // next one. Each pass of the loop removes one item or returns.
  pending_.append(p, static_cast<size_t>(n));
  for (;;) {
    if (pending_.empty()) return;
    const U8 first = static_cast<U8>(pending_[0]);
    if (first == '$') {
      const size_t end = pending_.find("\r\n");
      if (end == std::string::npos) return;
      const std::string s = pending_.substr(0, end);
      pending_.erase(0, end + 2);
      // Logged before the handler runs and with the rate now in force, so a test can see at which
      // rate a sentence was sent.
      heard_.push_back({s, rate_});
      OnSentence(s);
    } else if (first == 0xB5 && pending_.size() >= 6) {
      const size_t len = static_cast<U8>(pending_[4]) | (static_cast<size_t>(static_cast<U8>(pending_[5])) << 8);
      // Both frame kinds carry 8 bytes around the payload, so a length field of 4 means waiting
      // for 12 bytes.
      if (pending_.size() < len + 8) return;
      const std::string f = pending_.substr(0, len + 8);
      pending_.erase(0, len + 8);
      heard_.push_back({"UBX " + Hex2(static_cast<U8>(f[2])) + " " + Hex2(static_cast<U8>(f[3])), rate_});
      OnFrame(f);
    } else if (first == 0xA0 && pending_.size() >= 4) {
      const size_t len = (static_cast<size_t>(static_cast<U8>(pending_[2])) << 8) | static_cast<U8>(pending_[3]);
      if (pending_.size() < len + 8) return;
      const std::string f = pending_.substr(0, len + 8);
      pending_.erase(0, len + 8);
      heard_.push_back({"SIRF " + std::to_string(static_cast<U8>(f[4])), rate_});
      OnFrame(f);
    } else if (first == 0xB5 || first == 0xA0) {
      // The start of a frame whose length field is not in yet: wait, or the branch below would log
      // it as junk.
      return;
    } else {
      // Dropping a single byte lets the next pass look for a start again right behind it.
      heard_.push_back({"JUNK " + Hex2(first), rate_});
      pending_.erase(0, 1);
    }
  }
}

void FakeReceiver::Rate(U32 u32Rate) {
  rate_ = u32Rate;
  heard_.push_back({"RATE " + std::to_string(u32Rate), u32Rate});
}

std::vector<std::string> FakeReceiver::Sentences(const std::string &prefix) const {
  std::vector<std::string> out;
  for (const LINE_EVENT &e : heard_)
    if (e.text.rfind(prefix, 0) == 0) out.push_back(e.text);
  return out;
}

// The swap empties the queue, so each reply is handed out once.
std::string FakeReceiver::TakeAnswer() {
  std::string a;
  a.swap(answer_);
  return a;
}

void FakeReceiver::Say(const std::string &sentenceBody) { answer_ += Nmea(sentenceBody); }

// The last matching command wins, and -1 means none was heard. The offset 13 is the length of
// "$PUBX,40,GSV,", so names must have three letters; "0,8" after it yields 8.
int UbloxReceiver::RateOf(const std::string &sentence) const {
  int rate = -1;
  for (const std::string &s : Sentences("$PUBX,40," + sentence + ",")) {
    int a = 0, b = 0;
    if (std::sscanf(s.c_str() + 13, "%d,%d", &a, &b) == 2) rate = b;
  }
  return rate;
}

void UbloxReceiver::OnSentence(const std::string &s) {
  // The '*' right after 04 limits the match to the poll without fields.
  if (s.rfind("$PUBX,04*", 0) == 0) Say("PUBX,04,073731.00,091202,113851.00,1196,15D,1930035,-2660.664,43");
}

void SirfReceiver::OnSentence(const std::string &s) {
  if (s.rfind("$PSRF101,", 0) == 0) Say("PSRFTXT,Version GSW3.2.4");
  if (s.rfind("$PSRF100,0,", 0) == 0) {
    bBinary = true;
    std::string geodetic(91, '\0');  // geodetic navigation data
    geodetic[0] = 41;
    // Goes out raw because Say() would wrap the binary frame as a sentence.
    SayRaw(SirfFrame(geodetic));
  }
}

void SirfReceiver::OnFrame(const std::string &f) {
  // Offset 4 is the first payload byte, behind the two start bytes and the length.
  if (f.size() > 4 && static_cast<U8>(f[4]) == 0x81) {
    bBinary = false;
    Say("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  }
}

// ---- The fixture -----------------------------------------------------------------------------

void NmeaTest::SetUp() {
  boardRoot = "/tmp/velmar-nmea-test-" + std::to_string(getpid());
  std::filesystem::create_directories(boardRoot + "/tmp");
  setenv("VELMAR_ROOT", boardRoot.c_str(), 1);
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  nmea::vResetState();
  uarttask::vResetState();
  nmea::g_pfnSleepMs = vSleep;
  nmea::g_pfnSetChannelRate = vSetRate;
  nmea::g_pfnTransmit = vTransmit;
  nmea::g_pfnNetAddressReady = bNoNetwork;
  for (FakeReceiver *&r : s_receivers) r = nullptr;
  u32SleptMs = 0;
  rates.clear();
  for (QUEUE q = 1; q <= 8; ++q) L_QUEUE_Purge(q);
  SetState(STATE_NORMAL_RUN);
  T_NMEA_vSetDefaultSettings(FALSE);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SCCG"), TRUE, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void NmeaTest::TearDown() {
  nmea::vResetState();
  uarttask::vResetState();
  // A receiver declared in a test body is already gone here, so its slot must not keep the
  // pointer.
  for (FakeReceiver *&r : s_receivers) r = nullptr;
  std::filesystem::remove_all(boardRoot);
}

// The state is held both in the store and in the task's own variable; setting one alone would
// leave them disagreeing.
void NmeaTest::SetState(U32 u32State) {
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), u32State, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  nmea::s_u32SystemState = u32State;
}

// The record is created on first use; later calls return the existing one with its state kept.
NMEA_PORT_INFO *NmeaTest::Port(U32 eSource) {
  NMEA_PORT_INFO *p = nmea::pPortOfSource(eSource);
  return p != nullptr ? p : T_NMEA_pInitPortInfo(eSource);
}

void NmeaTest::Feed(NMEA_PORT_INFO *p, const std::string &bytes) {
  // The cast keeps bytes from 80 up, such as a frame's A0, from turning negative where char is
  // signed.
  for (char c : bytes) T_NMEA_vReceiveByte(p, static_cast<U8>(c));
}

// The channel must be 0 to 3. A new receiver replaces the one attached before.
void NmeaTest::Attach(U8 u8Channel, FakeReceiver *r) { s_receivers[u8Channel] = r; }

void NmeaTest::Answer(NMEA_PORT_INFO *p) {
  FakeReceiver *r = s_receivers[p->pSerialInfo->u8Port];
  // The queue is emptied before feeding starts, so replies provoked by these bytes wait for the
  // next Answer().
  if (r != nullptr) Feed(p, r->TakeAnswer());
}

// The id needs four characters, as id[0] to id[3] form the field code; the same holds for the
// readers below.
U32 NmeaTest::U32Of(const char *id, BOOLEAN *pbValid) {
  U32 u = 0;
  H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &u, pbValid, nullptr);
  return u;
}

S32 NmeaTest::S32Of(const char *id) {
  S32 s = 0;
  H_DATABASE_bFetchS32(FCID(id[0], id[1], id[2], id[3]), &s, nullptr, nullptr);
  return s;
}

float NmeaTest::FloatOf(const char *id, BOOLEAN *pbValid) {
  float f = 0.0f;
  H_DATABASE_bFetchFloat(FCID(id[0], id[1], id[2], id[3]), &f, pbValid, nullptr);
  return f;
}

bool NmeaTest::Has(const char *id) {
  DB_DATA_TYPE v;
  BOOLEAN bValid = FALSE;
  // An entry that can be fetched but is marked invalid counts as absent.
  return H_DATABASE_bFetch(FCID(id[0], id[1], id[2], id[3]), &v, &bValid, nullptr) && bValid;
}

U32 NmeaTest::TimeoutOf(const char *id) {
  DB_ATTRIBUTES a{};
  DB_DATA_TYPE v;
  H_DATABASE_bFetch(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, &a);
  return a.u32TimeOut;
}

U32 NmeaTest::PriorityOf(const char *id) { return StorePriorityOf(FCID(id[0], id[1], id[2], id[3])); }
