// Stand-ins for the menu, dialog, tone, speed-alarm and network services that
// the alarm task calls, each recording its calls, and a fixture that brings
// the alarm task up with the tone, view and keyboard mailboxes published, so
// that a test reads the tones, layers and key registrations from them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "t_alarm_private.h"
#include "alarm/t_alarm.h"
#include "types.h"

struct FAKE_CALL {
  std::string what;           // the function's name without its prefix
  S64 s64Arg = 0;             // priority, id, mailbox ...
  const void *pv = nullptr;   // menu name, text, address ...
  const void *pv2 = nullptr;  // tab or sub-menu name, second text
  std::vector<U32> data;      // further numbers (network message, address)
};

std::vector<FAKE_CALL> FAKE_vecCalls();
std::vector<FAKE_CALL> FAKE_vecCalls(const std::string &what);
void FAKE_vClear();
int FAKE_nCount(const std::string &what);

// Answers of the stand-ins.
void FAKE_vSetAddressReady(bool bReady);
bool FAKE_bAddressReady();
void FAKE_vAdd(FAKE_CALL c);
// Tone lengths: a standard tone n lasts n * 100 ms; a custom burst 700 ms.
U32 FAKE_u32ToneLength(TONE_SEQUENCE id, const TONE_BURST *pBurst);

// Mailboxes the fixture publishes.
constexpr MBOX MB_TONE = 18;
constexpr MBOX MB_VIEW = 5;
constexpr MBOX MB_KEYB = 10;

struct TONE_PLAYED {
  U32 id;
  const TONE_BURST *pBurst;
  bool operator==(const TONE_PLAYED &o) const { return id == o.id && pBurst == o.pBurst; }
};

class AlarmFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A request as a sender builds it (the task disposes of it).
  static ALARM_SET_MESSAGE *NewAlarm(S32 priority, const char *text, ALARM_CALLBACK *cancel = nullptr,
                                     U32 initialTone = 0, U32 reminderTone = 0);
  static void Send(ALARM_SET_MESSAGE *p, bool bExtended = false);
  static void Clear(S32 priority);
  static void Key(U32 key, CURSOR_POSITION cursor = CURSOR_UP, U32 count = 0);

  // The tones sent to the tone task since the last call.
  static std::vector<TONE_PLAYED> Tones();
  // Layers registered and removed (positive: registered, negative: removed).
  static std::vector<S32> LayerEvents();
  // Key registrations: +keys registered, -keys unregistered.
  static std::vector<S64> KeyEvents();
  static bool Signalled(SEMA s);
  static void DrainAll();
};
