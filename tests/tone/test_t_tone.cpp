// The tone task's steps in virtual time: the test stands in for the task's
// timer and delivers each expiry itself, so every sound is recorded as a tone
// log of (frequency, start, length) that is exact to the millisecond.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "devices/h_tone.h"
#include "LSVC/l_mbox.h"
#include "tone/t_tone.h"
#include "tone_log.h"
#include "temp_dir.h"

namespace {

using tonetest::g_nowMs;

const FOURCHARID STON = FCID("STON");
const FOURCHARID STMD = FCID("STMD");
const FOURCHARID CKCK = FCID("CKCK");

// One pulse as heard: frequency, start and length in ms.
struct Tone {
  U32 hz;
  U32 at;
  U32 ms;
  bool operator==(const Tone &o) const { return hz == o.hz && at == o.at && ms == o.ms; }
};
std::ostream &operator<<(std::ostream &os, const Tone &t) {
  return os << "{" << t.hz << " Hz at " << t.at << " for " << t.ms << "}";
}

// The timer of the task, run by the test.
struct Armed {
  bool bOn = false;
  U32 u32DueMs = 0;
  SEMA sema = 0;
};
Armed g_timer;
void FakeStart(U32 u32Ms, SEMA sema) { g_timer = {true, g_nowMs + u32Ms, sema}; }
void FakeStop(void) { g_timer.bOn = false; }
constexpr T_TONE_TIMER_CALLS kFakeTimer = {FakeStart, FakeStop};

void UseTempDataDir() {
  static const bool done = [] {
    const std::string dir = testsupport::MakeProcessTempDir("tone");
    if (!dir.empty()) setenv("VELMAR_CWD", dir.c_str(), 1);
    return true;
  }();
  (void)done;
}

class ToneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTempDataDir();
    H_TONE_vStopTone();  // no buzzer handle left from another board root
    board_.Write("dev/buzzer0", "");
    H_DATABASE_vInit();
    L_MBOX_DefineSema(M_TONE, SEMA_MBOX_TONE);
    T_TONE_vSetTimerCalls(&kFakeTimer);
    g_timer = {};
    g_nowMs = 0;
    tonetest::ClearHistory();
  }
  void TearDown() override {
    T_TONE_vReset();
    T_TONE_vSetTimerCalls(nullptr);
    while (RTXCMSG *p = L_MBOX_Receive(M_TONE)) H_MEMORY_vDumpMail(p);
  }

  // The task's start, with its power-on beep played out and forgotten.
  void Start() {
    T_TONE_vInit();
    Drain();
    RunToSilence();
    ClearLog();
  }
  void ClearLog() {
    board_.Write("dev/buzzer0", "");
    tonetest::ClearHistory();
    ASSERT_FALSE(g_timer.bOn) << "the log is cleared between sounds";
    g_nowMs = 0;
  }
  // What the task's loop does with its mailbox.
  void Drain() { T_TONE_vHandleSemaphore(SEMA_MBOX_TONE); }
  // Delivers every timer expiry due within the next ms milliseconds.
  void Advance(U32 ms) {
    const U32 end = g_nowMs + ms;
    while (g_timer.bOn && g_timer.u32DueMs <= end) {
      g_nowMs = g_timer.u32DueMs;
      g_timer.bOn = false;
      T_TONE_vHandleSemaphore(g_timer.sema);
    }
    g_nowMs = end;
  }
  void RunToSilence() {
    for (int guard = 0; guard < 10000 && g_timer.bOn; ++guard) Advance(g_timer.u32DueMs - g_nowMs);
    EXPECT_FALSE(g_timer.bOn) << "the sound never ends";
  }
  void PlayTone(TONE_SEQUENCE id, const TONE_BURST *pCustom = nullptr, BOOLEAN bAlarm = TRUE) {
    auto *pMsg = static_cast<MSG_PLAY_TONE *>(H_MEMORY_pvMalloc(sizeof(MSG_PLAY_TONE)));
    *pMsg = MSG_PLAY_TONE{};
    pMsg->header.Cmd = CMD_ID_PLAY_TONE;
    pMsg->StandardToneID = id;
    pMsg->pCustomTone = pCustom;
    pMsg->bAlarmTone = bAlarm;
    ASSERT_EQ(L_MBOX_Send(M_TONE, &pMsg->header.msghdr, NORMAL_PRIORITY, 0), 0);
    Drain();
  }
  void SendCommand(CMD_ID cmd) {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    *pMsg = GENERIC_MESSAGE{};
    pMsg->Cmd = cmd;
    ASSERT_EQ(L_MBOX_Send(M_TONE, &pMsg->msghdr, NORMAL_PRIORITY, 0), 0);
    Drain();
  }
  void Set(FOURCHARID id, U32 value) {
    H_DATABASE_bUpdateValueU32(id, value, P_NORMAL);
    Drain();
  }
  static U32 Fetch(FOURCHARID id) {
    U32 v = 0xDEAD;
    H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
    return v;
  }

  // The tone log: each pulse's frequency from the buzzer, its start and end
  // from what the sonar history was told.
  std::vector<Tone> Log() {
    const std::vector<U32> hz = tonetest::Frequencies(board_);
    std::vector<Tone> out;
    std::lock_guard<std::mutex> g(tonetest::g_historyLock);
    size_t k = 0;
    for (size_t i = 0; i < tonetest::g_history.size(); ++i) {
      const auto &e = tonetest::g_history[i];
      if (e.bComplete) {
        if (!out.empty() && out.back().ms == 0) out.back().ms = e.u32AtMs - out.back().at;
        continue;
      }
      out.push_back({k < hz.size() ? hz[k] : 0, e.u32AtMs, 0});
      ++k;
    }
    EXPECT_EQ(k, hz.size()) << "every frequency the buzzer got belongs to a pulse";
    return out;
  }

  BoardRoot board_;
};

// ---- Sounds as the buzzer hears them ------------------------------------------------------

TEST_F(ToneTest, StandardTonesPlayTheirPulsesBurstsAndPauses) {
  const struct {
    TONE_SEQUENCE id;
    TONE_PITCH pitch;
    std::vector<Tone> log;
  } cases[] = {
      {TONE_KEYCLICK_GOOD, PITCH_NORMAL, {{1010, 0, 70}}},
      // A silence of 0 is 1 ms; no pause follows the last burst.
      {TONE_KEYCLICK_BAD, PITCH_NORMAL, {{1010, 0, 70}, {990, 71, 110}}},
      {TONE_LARGE_FISH, PITCH_HIGH, {{4200, 0, 40}, {4200, 60, 40}, {4200, 120, 40}, {4200, 180, 40}}},
      {TONE_MEDIUM_FISH, PITCH_LOW, {{810, 0, 40}, {810, 60, 40}}},
      {TONE_SMALL_FISH, PITCH_NORMAL, {{1390, 0, 40}, {1390, 60, 40}}},
      {TONE_GENERAL_ALERT, PITCH_NORMAL, {{2070, 0, 150}, {2070, 200, 150}, {2070, 400, 150}}},
      {TONE_ALARM_ALERT, PITCH_HIGH, {{4140, 0, 150}}},
      {TONE_START, PITCH_LOW, {{500, 0, 50}}},
      // Two bursts of three pulses, one second apart.
      {TONE_TEST,
       PITCH_LOW,
       {{875, 0, 100}, {250, 101, 200}, {1500, 401, 100}, {875, 1502, 100}, {250, 1603, 200}, {1500, 1903, 100}}},
  };
  Start();
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << "tone " << c.id);
    // The pitch is taken from the store before the start; the change of pitch plays its test burst.
    Set(STON, c.pitch);
    RunToSilence();
    ClearLog();
    PlayTone(c.id);
    RunToSilence();
    EXPECT_EQ(Log(), c.log);
    EXPECT_FALSE(T_TONE_bIsPlaying());
    ClearLog();
  }
}

TEST_F(ToneTest, SemaphoreRequestsPlayClicksAndFishAlarms) {
  const struct {
    SEMA sema;
    std::vector<U32> hz;
  } cases[] = {
      {SEMA_KEYCLICK_GOOD, {1010}},
      {SEMA_KEYCLICK_BAD, {1010, 990}},
      {SEMA_FISH_ALARM_LARGE, {2090, 2090, 2090, 2090}},
      {SEMA_FISH_ALARM_MEDIUM, {1390, 1390}},
      {SEMA_FISH_ALARM_SMALL, {1390, 1390}},
  };
  Start();
  for (const auto &c : cases) {
    T_TONE_vHandleSemaphore(c.sema);
    RunToSilence();
    EXPECT_EQ(tonetest::Frequencies(board_), c.hz) << "semaphore " << c.sema;
    ClearLog();
  }
}

TEST_F(ToneTest, NoClickWhileASoundPlaysButAnAlarmMessageInterrupts) {
  Start();
  // A click asked for during the large-fish alarm (in a pulse and in a silence) is lost.
  T_TONE_vHandleSemaphore(SEMA_FISH_ALARM_LARGE);
  Advance(10);
  T_TONE_vHandleSemaphore(SEMA_KEYCLICK_GOOD);
  Advance(40);
  T_TONE_vHandleSemaphore(SEMA_KEYCLICK_BAD);
  T_TONE_vHandleSemaphore(SEMA_FISH_ALARM_SMALL);
  RunToSilence();
  EXPECT_EQ(Log(), (std::vector<Tone>{{2090, 0, 40}, {2090, 60, 40}, {2090, 120, 40}, {2090, 180, 40}}));
  ClearLog();

  // An alarm message replaces a click in its middle, from its first pulse.
  T_TONE_vHandleSemaphore(SEMA_KEYCLICK_BAD);
  Advance(30);
  PlayTone(TONE_ALARM_ALERT);
  RunToSilence();
  EXPECT_EQ(tonetest::Frequencies(board_), (std::vector<U32>{1010, 2070}));
  EXPECT_EQ(Log().back(), (Tone{2070, 30, 150}));
  ClearLog();

  // Once silent again, a click is heard.
  T_TONE_vHandleSemaphore(SEMA_KEYCLICK_GOOD);
  RunToSilence();
  EXPECT_EQ(tonetest::Frequencies(board_), (std::vector<U32>{1010}));
}

// ---- Mode, key clicks and pitch --------------------------------------------------------------

TEST_F(ToneTest, ModeAndKeyClickSettingDecideWhatIsHeard) {
  enum Request { kClick, kFish, kAlarmMsg, kPlainMsg };
  const struct {
    TONE_MODE mode;
    BOOLEAN bClicks;
    Request request;
    bool bHeard;
  } cases[] = {
      {TONE_MODE_ALL, TRUE, kClick, true},
      {TONE_MODE_ALL, FALSE, kClick, false},
      {TONE_MODE_ALARMS_ONLY, TRUE, kClick, false},
      {TONE_MODE_SILENT, TRUE, kClick, false},
      {TONE_MODE_ALL, FALSE, kFish, true},
      {TONE_MODE_ALARMS_ONLY, TRUE, kFish, true},
      {TONE_MODE_SILENT, TRUE, kFish, false},
      {TONE_MODE_ALARMS_ONLY, TRUE, kAlarmMsg, true},
      {TONE_MODE_ALARMS_ONLY, TRUE, kPlainMsg, false},
      {TONE_MODE_ALL, FALSE, kPlainMsg, true},
      {TONE_MODE_SILENT, TRUE, kAlarmMsg, false},
  };
  Start();
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " clicks " << int(c.bClicks) << " request " << c.request);
    Set(STMD, c.mode);
    H_DATABASE_bUpdateValueBoolean(CKCK, c.bClicks, P_NORMAL);
    Drain();
    switch (c.request) {
      case kClick:
        T_TONE_vHandleSemaphore(SEMA_KEYCLICK_GOOD);
        break;
      case kFish:
        T_TONE_vHandleSemaphore(SEMA_FISH_ALARM_MEDIUM);
        break;
      case kAlarmMsg:
        PlayTone(TONE_GENERAL_ALERT, nullptr, TRUE);
        break;
      case kPlainMsg:
        PlayTone(TONE_GENERAL_ALERT, nullptr, FALSE);
        break;
    }
    RunToSilence();
    EXPECT_EQ(!tonetest::Frequencies(board_).empty(), c.bHeard);
    ClearLog();
  }
}

TEST_F(ToneTest, ChoosingNoSoundsSilencesASoundThatRepeatsUntilReplaced) {
  Start();
  static const TONE_BURST endless = {1, TONE_REPEAT_FOREVER, {{{700, 600, 500}, 30, 30}}, 0};
  PlayTone(TONE_USE_CUSTOM, &endless);
  Advance(75);  // in the second pulse
  ASSERT_TRUE(T_TONE_bIsPlaying());
  Set(STMD, TONE_MODE_SILENT);
  EXPECT_FALSE(T_TONE_bIsPlaying());
  EXPECT_FALSE(g_timer.bOn);
  EXPECT_EQ(Log(), (std::vector<Tone>{{600, 0, 30}, {600, 60, 15}})) << "ended when the mode changed";
}

TEST_F(ToneTest, PitchChangesPlayTheTestBurstAndBadPitchesAreCorrected) {
  Start();
  // The same pitch again: nothing.
  Set(STON, PITCH_NORMAL);
  EXPECT_FALSE(T_TONE_bIsPlaying());
  // A new pitch: the test burst at that pitch.
  Set(STON, PITCH_HIGH);
  RunToSilence();
  EXPECT_EQ(tonetest::Frequencies(board_), (std::vector<U32>{2575, 1650, 3500, 2575, 1650, 3500}));
  ClearLog();
  // Out of range: 0 becomes high, anything above low becomes low (and is then heard as low).
  Set(STON, 0);
  Drain();
  EXPECT_EQ(Fetch(STON), static_cast<U32>(PITCH_HIGH));
  EXPECT_FALSE(T_TONE_bIsPlaying()) << "high was the pitch already";
  Set(STON, 7);
  Drain();
  EXPECT_EQ(Fetch(STON), static_cast<U32>(PITCH_LOW));
  RunToSilence();
  EXPECT_EQ(tonetest::Frequencies(board_).front(), 875u);
  ClearLog();
  // Silent: the pitch is taken but the test burst is not played.
  Set(STMD, TONE_MODE_SILENT);
  Set(STON, PITCH_NORMAL);
  EXPECT_TRUE(tonetest::Frequencies(board_).empty());
  Set(STMD, TONE_MODE_ALL);
  T_TONE_vHandleSemaphore(SEMA_KEYCLICK_GOOD);
  RunToSilence();
  EXPECT_EQ(tonetest::Frequencies(board_), (std::vector<U32>{1010}));
}

// ---- Custom bursts ----------------------------------------------------------------------------

TEST_F(ToneTest, ACustomBurstThatRepeatsForeverPlaysUntilReplaced) {
  Start();
  static const TONE_BURST endless = {2, TONE_REPEAT_FOREVER, {{{0, 3000, 0}, 20, 10}, {{0, 3100, 0}, 20, 0}}, 50};
  PlayTone(TONE_USE_CUSTOM, &endless);
  Advance(10 * 101 - 1);  // ten whole bursts of 20 + 10 + 20 + 1 + 50 ms
  EXPECT_TRUE(T_TONE_bIsPlaying());
  const auto hz = tonetest::Frequencies(board_);
  ASSERT_EQ(hz.size(), 20u);
  for (size_t i = 0; i < hz.size(); ++i) EXPECT_EQ(hz[i], i % 2 ? 3100u : 3000u) << i;
  // A standard number above 9 plays the custom burst too; a standard tone replaces it.
  PlayTone(TONE_KEYCLICK_GOOD);
  RunToSilence();
  EXPECT_EQ(tonetest::Frequencies(board_).back(), 1010u);
}

TEST_F(ToneTest, BurstsThatCannotBePlayedAreRefused) {
  Start();
  TONE_BURST bad = {6, 1, {{{0, 1234, 0}, 10, 0}}, 0};
  const struct {
    U32 pulses;
    S32 repeats;
  } cases[] = {{0, 1}, {6, 1}, {1000000, 1}, {1, 0}, {1, -2}};
  for (const auto &c : cases) {
    bad.u32NumPulses = c.pulses;
    bad.s32RepeatCount = c.repeats;
    testing::internal::CaptureStdout();
    PlayTone(static_cast<TONE_SEQUENCE>(42), &bad);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(T_TONE_bIsPlaying()) << c.pulses << " " << c.repeats;
    EXPECT_NE(out.find("refused"), std::string::npos) << out;
  }
  PlayTone(TONE_USE_CUSTOM, nullptr);
  EXPECT_FALSE(T_TONE_bIsPlaying());
  EXPECT_TRUE(tonetest::Frequencies(board_).empty());
}

TEST(ToneLength, StandardAndCustomBursts) {
  const struct {
    TONE_SEQUENCE id;
    U32 ms;
  } cases[] = {{TONE_KEYCLICK_GOOD, 70}, {TONE_KEYCLICK_BAD, 190}, {TONE_TEST, 3000},         {TONE_LARGE_FISH, 240},
               {TONE_SMALL_FISH, 120},   {TONE_MEDIUM_FISH, 120},  {TONE_GENERAL_ALERT, 600}, {TONE_ALARM_ALERT, 200},
               {TONE_START, 50},         {TONE_USE_CUSTOM, 0}};
  for (const auto &c : cases) EXPECT_EQ(T_TONE_u32CalculateToneLength(c.id, nullptr), c.ms) << c.id;
  TONE_BURST custom = {2, 3, {{{0, 1, 0}, 10, 5}, {{0, 1, 0}, 20, 0}, {{0, 1, 0}, 999, 999}}, 100};
  EXPECT_EQ(T_TONE_u32CalculateToneLength(TONE_USE_CUSTOM, &custom), 3u * (10 + 5 + 20 + 100));
  // A standard number wins over the burst given; a number above 9 takes the burst.
  EXPECT_EQ(T_TONE_u32CalculateToneLength(TONE_KEYCLICK_GOOD, &custom), 70u);
  EXPECT_EQ(T_TONE_u32CalculateToneLength(NUM_STANDARD_TONES, &custom), 3u * 135);
  custom.s32RepeatCount = TONE_REPEAT_FOREVER;
  EXPECT_EQ(T_TONE_u32CalculateToneLength(TONE_USE_CUSTOM, &custom), 0xFFFFFFFFu);
  custom.u32NumPulses = 99;  // only the five pulses that exist count
  custom.s32RepeatCount = 1;
  EXPECT_EQ(T_TONE_u32CalculateToneLength(TONE_USE_CUSTOM, &custom), 10u + 5 + 20 + 999 + 999 + 100);
}

// ---- Start, settings, reset and shut-down ------------------------------------------------------

TEST_F(ToneTest, StartPublishesTheMailboxWritesDefaultsAndBeeps) {
  T_TONE_vInit();
  U32 mbox = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("TTON"), &mbox, nullptr, nullptr));
  EXPECT_EQ(mbox, static_cast<U32>(M_TONE));
  EXPECT_EQ(Fetch(STON), static_cast<U32>(PITCH_NORMAL));
  EXPECT_EQ(Fetch(STMD), static_cast<U32>(TONE_MODE_ALL));
  BOOLEAN b = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchBoolean(CKCK, &b, nullptr, nullptr));
  EXPECT_TRUE(b);
  DB_ATTRIBUTES attr{};
  ASSERT_TRUE(H_DATABASE_bFetch(STON, nullptr, nullptr, &attr));
  ASSERT_NE(attr.ppcText, nullptr);
  EXPECT_STREQ(attr.ppcText[0], "Alarm Tone");
  ASSERT_TRUE(H_DATABASE_bFetch(STMD, nullptr, nullptr, &attr));
  ASSERT_NE(attr.ppcText, nullptr);
  EXPECT_STREQ(attr.ppcText[0], "Tone Mode");
  RunToSilence();
  EXPECT_EQ(Log(), (std::vector<Tone>{{1000, 0, 50}}));
}

TEST_F(ToneTest, StoredSettingsWinOverTheDefaults) {
  // As the settings task restores them, before the tone task starts.
  H_DATABASE_bUpdateEverythingU32(STON, PITCH_LOW, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(STMD, TONE_MODE_ALARMS_ONLY, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_TONE_vInit();
  EXPECT_FALSE(T_TONE_bIsPlaying()) << "no power-on beep unless all sounds are on";
  T_TONE_vHandleSemaphore(SEMA_FISH_ALARM_SMALL);
  RunToSilence();
  EXPECT_EQ(tonetest::Frequencies(board_), (std::vector<U32>{810, 810}));
  // Reset to defaults: normal pitch and all sounds, written as the user's choice.
  SendCommand(CMD_ID_RESET_POS);
  Drain();
  EXPECT_EQ(Fetch(STON), static_cast<U32>(PITCH_NORMAL));
  EXPECT_EQ(Fetch(STMD), static_cast<U32>(TONE_MODE_ALL));
  EXPECT_TRUE(H_DATABASE_bUpdateValueU32(STMD, TONE_MODE_SILENT, P_DEFAULT_SETTING)) << "held at priority 2";
}

TEST_F(ToneTest, ShutDownSilencesTheBuzzerForGood) {
  Start();
  PlayTone(TONE_TEST);
  Advance(50);
  ASSERT_TRUE(T_TONE_bIsPlaying());
  SendCommand(CMD_ID_SHUTDOWN);
  EXPECT_FALSE(T_TONE_bIsPlaying());
  EXPECT_FALSE(g_timer.bOn);
  EXPECT_EQ(tonetest::Frequencies(board_).size(), 1u);
  const auto log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].ms, 50u);
}

TEST_F(ToneTest, UnknownCommandsAreReleased) {
  Start();
  SendCommand(CMD_ID_RUN_SYSTEM);
  EXPECT_EQ(L_MBOX_Receive(M_TONE), nullptr);
  EXPECT_FALSE(T_TONE_bIsPlaying());
}

TEST_F(ToneTest, ASecondOwnerOfTheMailboxIdIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        H_DATABASE_bUpdateEverythingU32(FCID("TTON"), 33, P_HIGHEST, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
        T_TONE_vInit();
      },
      ::testing::ExitedWithCode(10), "");
}

}  // namespace
