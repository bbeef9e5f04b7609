// Shared by the sonar engine's tests: a board root of its own with the sonar
// transceiver's model answering a quiet scene, the ping task's state and pool
// set up afresh, the neighbours the ping task asks (the start-up's detection,
// the sonar views and menus) as settable fakes, and mailbox 9 read back the
// way the processing task would take it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "alarm/t_alarm.h"
#include "database/h_database.h"
#include "sonar/s_coproc.h"
#include "sonar/s_sonar.h"

// What T_STARTUP_bIsSonarTransducerDetected answers (TRUE unless a test says).
extern std::atomic<BOOLEAN> g_bTestTransducerDetected;

// The enable functions of the sonar views and menus called, in order: the
// function's name and its argument.
struct ENABLE_CALL {
  std::string name;
  BOOLEAN bEnable;
  bool operator==(const ENABLE_CALL &) const = default;
};
std::vector<ENABLE_CALL> &EnableCalls();

// What the ping task handed the message layer (the sonar sharing's sends are
// recorded, never made): "async", "nowait", "alt" (a raw ping image),
// "disconnect" or "register"; the body in its wire form.
struct SENT_MESSAGE {
  std::string how;
  U32 ip;
  U32 port;
  U32 id;
  std::vector<U8> body;
};
std::vector<SENT_MESSAGE> &SentMessages();
// Whether the recorded sends succeed (TRUE unless a test says).
extern BOOLEAN g_bTestSendsSucceed;

// A ping that reached mailbox 9, copied before its descriptor went back.
struct TAKEN_PING {
  PING_DESCRIPTOR d;
  std::vector<U8> samples;
};

// No noise, no pacing: a bottom at 12 m and the seabed beside the boat.
constexpr const char *kQuietScene = "noise 0 0\npacing off\nbottom 0 12 200 1\nseabed 100 60\nconverter 512 520 700\n";

class SonarTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Items as the unit's other tasks leave them.
  static void U32Item(const char *id, U32 v, DATA_TYPE type = D_UNKNOWN);
  static void FloatItem(const char *id, float v);
  static U32 Item(const char *id, U32 whenAbsent = 0xDEADu);
  static float FloatOf(const char *id);

  // The ping pool (queue 9) with its 21 descriptors.
  static void MakePool();
  static S32 FreeDescriptors();
  // Everything waiting in mailbox 9: pings copied and their descriptors
  // returned; the other messages counted by command.
  std::vector<TAKEN_PING> TakePings(std::vector<U32> *pOtherCommands = nullptr);
  // Throws away what waits in a mailbox.
  static void Drain(MBOX mbox);
  // The set and clear mails waiting in the alarm task's mailbox, taken out.
  struct ALARM_MAIL {
    U32 cmd;
    ALARM_PRIORITY priority;
    std::string text;
    ALARM_CALLBACK *pCancel;
    const TONE_BURST *pTone;
    const TONE_BURST *pReminder;
  };
  static std::vector<ALARM_MAIL> AlarmMails();
  // The programmes the transceiver received since its reset.
  static std::vector<std::vector<U8>> Programmes(std::vector<U32> *pPingsBefore = nullptr);

  std::filesystem::path root_;
};

// The unit's sample of a depth at 1463 m/s.
inline U16 SamplesOf(float d) { return static_cast<U16>((static_cast<U32>(d * 2000000.0f / 1463.0f) + 13) / 26); }
