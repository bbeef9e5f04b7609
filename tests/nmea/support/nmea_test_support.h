// The NMEA task's tests: a fresh store and task state per test, a board root
// of the test process (the clock commands land there), the task's seams
// recorded (pauses, channel rates, the bytes sent), and fake receivers that
// read what the unit sends and answer as a receiver of their family would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/h_database.h"
#include "system_state.h"
#include "t_nmea_private.h"

// What a receiver on the line heard from the unit, one entry per sentence,
// frame or rate change ("RATE 4800"), in order.
struct LINE_EVENT {
  std::string text;  // a sentence without CR LF, "UBX cc ii" / "SIRF mm" for frames, "RATE n"
  U32 u32RateAtSend = 0;
};

// A receiver on a serial channel: every byte the unit transmits comes here,
// is split into sentences and frames and logged; Answer() holds what the
// receiver sends back.
class FakeReceiver {
 public:
  virtual ~FakeReceiver() = default;
  void Bytes(const char *p, int n);
  void Rate(U32 u32Rate);
  const std::vector<LINE_EVENT> &Heard() const { return heard_; }
  std::vector<std::string> Sentences(const std::string &prefix) const;
  // Bytes the receiver has sent since the last call.
  std::string TakeAnswer();
  U32 u32Rate() const { return rate_; }

 protected:
  virtual void OnSentence(const std::string & /*s*/) {}
  virtual void OnFrame(const std::string & /*f*/) {}
  void Say(const std::string &sentenceBody);  // adds '$', the checksum and CR LF
  void SayRaw(const std::string &bytes) { answer_ += bytes; }
  std::vector<LINE_EVENT> heard_;
  U32 rate_ = 38400;

 private:
  std::string pending_;
  std::string answer_;
};

// Plain NMEA: hears everything and answers nothing.
class PlainReceiver : public FakeReceiver {};

// u-blox: answers the $PUBX,04 poll with its time sentence and keeps the
// sentence rates it was given ($PUBX,40).
class UbloxReceiver : public FakeReceiver {
 public:
  int RateOf(const std::string &sentence) const;

 protected:
  void OnSentence(const std::string &s) override;
};

// SiRF: answers the hot start with its identification text, switches to
// binary on $PSRF100,0 (then sends a navigation frame) and back to NMEA on
// the binary switch frame.
class SirfReceiver : public FakeReceiver {
 public:
  bool bBinary = false;

 protected:
  void OnSentence(const std::string &s) override;
  void OnFrame(const std::string &f) override;
};

// A SiRF binary frame around a payload, and a UBX frame.
std::string SirfFrame(const std::string &payload);
std::string UbxFrame(U8 cls, U8 id, const std::string &payload);
// "$body*CS\r\n".
std::string Nmea(const std::string &body);

class NmeaTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  static void SetState(U32 u32State);
  // The port record of a source, set up as at start.
  static NMEA_PORT_INFO *Port(U32 eSource);
  // Feeds bytes through the port's receiver.
  static void Feed(NMEA_PORT_INFO *p, const std::string &bytes);
  // The receiver on a channel (null: none, bytes are only counted).
  static void Attach(U8 u8Channel, FakeReceiver *r);
  // Feeds what the receiver on the port's channel has answered.
  static void Answer(NMEA_PORT_INFO *p);
  static U32 U32Of(const char *id, BOOLEAN *pbValid = nullptr);
  static S32 S32Of(const char *id);
  static float FloatOf(const char *id, BOOLEAN *pbValid = nullptr);
  static bool Has(const char *id);
  static U32 TimeoutOf(const char *id);
  static U32 PriorityOf(const char *id);
  // Pauses asked for since the last clear, in ms.
  static U32 u32SleptMs;
  static std::vector<std::pair<U8, U32>> rates;  // channel rate changes, in order
  static std::string boardRoot;
};
