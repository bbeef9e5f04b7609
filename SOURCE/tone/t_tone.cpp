// The tone task (see t_tone.h). A sound runs as a small state machine on the
// task's one timer: semaphore 78 ends a pulse's sound, semaphore 79 ends a
// silence and starts the next pulse or burst.
#include "tone/t_tone.h"
#include "fcid.h"

#include <limits>

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "devices/h_tone.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "texts/text_tables.h"
#include "history/t_n_history.h"
#include "menu/u_menu.h"
#include "runtime/u_reset.h"

namespace {

// Plays one tone burst at a time, driven by semaphores and messages. T_TONE_vMain hands each
// semaphore to T_TONE_vHandleSemaphore, which empties the mailbox, steps the running burst or
// starts a click or fish alarm. T_TONE_vGenerateTone installs a burst, after which
// T_TONE_vHandleTonePulseStart and T_TONE_vHandleTonePulseCompletion carry it on through the
// timer. s_pCurrentBurst ties them together: it is set while a burst runs, silences included, and
// null otherwise. T_TONE_vInit must come first, because it loads the settings and allocates the
// timer.
const FOURCHARID STON = FCID("STON");
const FOURCHARID STMD = FCID("STMD");

// ---- The standard bursts --------------------------------------------------------------
// Frequencies high / normal / low in Hz, times in ms; unused pulses stay zero.

constexpr TONE_BURST toneTestBurst = {
    3, 2, {{{2575, 1575, 875}, 100, 0}, {{1650, 650, 250}, 200, 100}, {{3500, 2500, 1500}, 100, 0}}, 1000};
constexpr TONE_BURST toneStartBurst = {1, 1, {{{1500, 1000, 500}, 50, 0}}, 0};
constexpr TONE_BURST toneKeyClickGood = {1, 1, {{{1390, 1010, 800}, 70, 0}}, 0};
// Sounds for 70 ms, then for 110 ms slightly lower. The 10 ms pause is not reached, as a single
// burst ends without one.
constexpr TONE_BURST toneKeyClickBad = {2, 1, {{{1390, 1010, 830}, 70, 0}, {{1330, 990, 800}, 110, 0}}, 10};
constexpr TONE_BURST toneLargeFish = {1, 4, {{{4200, 2090, 1390}, 40, 20}}, 0};
constexpr TONE_BURST toneSmallFish = {1, 2, {{{3670, 1390, 810}, 40, 20}}, 0};
constexpr TONE_BURST toneGeneralAlert = {1, 3, {{{4140, 2070, 1380}, 150, 50}}, 0};
constexpr TONE_BURST toneAlarmAlert = {1, 1, {{{4140, 2070, 1380}, 150, 50}}, 0};

// By standard tone number; the medium fish alarm has no burst of its own.
constexpr const TONE_BURST *s_apStandardBursts[NUM_STANDARD_TONES] = {
    nullptr,        &toneTestBurst, &toneStartBurst, &toneKeyClickGood, &toneKeyClickBad,
    &toneLargeFish, &toneSmallFish, &toneSmallFish,  &toneGeneralAlert, &toneAlarmAlert,
};

// ---- Menu choices ------------------------------------------------------------------------
const MENU_TEXT_TABLE s_apPitchChoices[] = {&TONE_High, &TONE_Medium, &TONE_Low};
// Must keep the order of s_apPitchChoices, as a text and its value share an index; the count 3 in
// s_vRegisterMenus covers both tables.
const U32 s_au32PitchValues[] = {PITCH_HIGH, PITCH_NORMAL, PITCH_LOW};
const MENU_TEXT_TABLE s_apModeChoices[] = {&TONE_No_Sounds, &TONE_Alarms_Only, &TONE_All_Sounds};
const U32 s_au32ModeValues[] = {TONE_MODE_SILENT, TONE_MODE_ALARMS_ONLY, TONE_MODE_ALL};

// ---- Task state (the task's thread only) ---------------------------------------------------
const TONE_BURST *s_pCurrentBurst = nullptr;
// Index of the pulse that sounds or, during a silence, of the one to come; once it equals
// u32NumPulses the burst is finished.
U32 s_u32PulseSequence = 0;
U32 s_u32BurstSequence = 0;
TONE_PITCH s_eTonePitch = PITCH_NORMAL;
TONE_MODE s_eToneMode = TONE_MODE_ALL;
BOOLEAN s_bKeyclickOn = TRUE;
// Null until T_TONE_vInit and again after T_TONE_vReset; the two calls below then do nothing.
TIMER_INFO *s_pclkTimer1 = nullptr;

// ---- The timer, through the seam -----------------------------------------------------------
void s_vRuntimeTimerStart(U32 u32Ms, SEMA sema) {
  if (s_pclkTimer1 != nullptr) L_TIMER_Start(s_pclkTimer1, static_cast<S32>(u32Ms), 0, sema);
}
void s_vRuntimeTimerStop(void) {
  if (s_pclkTimer1 != nullptr) L_TIMER_Stop(s_pclkTimer1);
}
constexpr T_TONE_TIMER_CALLS kRuntimeTimer = {s_vRuntimeTimerStart, s_vRuntimeTimerStop};
T_TONE_TIMER_CALLS s_timer = kRuntimeTimer;

// A burst the task can play: 1..5 pulses and a repeat count of at least one
// burst or "until replaced". Anything else would read past the pulse table or
// never end as asked.
bool s_bPlayable(const TONE_BURST *pBurst) {
  return pBurst != nullptr && pBurst->u32NumPulses >= 1 && pBurst->u32NumPulses <= TONE_MAX_PULSES &&
         (pBurst->s32RepeatCount >= 1 || pBurst->s32RepeatCount == TONE_REPEAT_FOREVER);
}

float T_TONE_fPickFrequency(const TONE_FREQUENCY &freq) {
  switch (s_eTonePitch) {
    case PITCH_HIGH:
      return freq.fHigh;
    case PITCH_LOW:
      return freq.fLow;
    default:
      return freq.fNormal;
  }
}

// Runs for the first pulse and again after each silence. For toneKeyClickBad the index goes 0, 1
// and then 2, which is no longer below its two pulses, so the third call ends the burst and sounds
// nothing.
void T_TONE_vHandleTonePulseStart(void) {
  s_timer.pfnStop();
  if (s_pCurrentBurst == nullptr) return;
  if (s_u32PulseSequence >= s_pCurrentBurst->u32NumPulses) {
    // The burst is complete: the sound ends, or the next burst follows a pause.
    s_u32PulseSequence = 0;
    ++s_u32BurstSequence;
    // The count was raised just before, so a repeat count of 2 sees 1, pauses, then sees 2 and
    // ends. Forever is tested first, which keeps its marker out of the unsigned cast.
    if (s_pCurrentBurst->s32RepeatCount != TONE_REPEAT_FOREVER &&
        s_u32BurstSequence >= static_cast<U32>(s_pCurrentBurst->s32RepeatCount)) {
      s_pCurrentBurst = nullptr;
    } else {
      // The pause leads back into this method, which then finds index 0 and starts the first pulse
      // of the next burst.
      s_timer.pfnStart(s_pCurrentBurst->ticksSpaceBetweenBurstDuration, SEMA_TIMER_TONE2);
    }
    return;
  }
  const TONE_PULSE &pulse = s_pCurrentBurst->tone[s_u32PulseSequence];
  H_TONE_vStartTone(T_TONE_fPickFrequency(pulse.sFreq));
  T_N_HISTORY_vUpdateToneState(FALSE);
  s_timer.pfnStart(pulse.ticksToneDuration, SEMA_TIMER_TONE1);
}

// The buzzer is switched off before the burst is checked, so an expiry handled after the sound was
// ended still leaves it silent.
void T_TONE_vHandleTonePulseCompletion(void) {
  H_TONE_vStopTone();
  T_N_HISTORY_vUpdateToneState(TRUE);
  s_timer.pfnStop();
  if (s_pCurrentBurst == nullptr) return;
  const TICKS space = s_pCurrentBurst->tone[s_u32PulseSequence].ticksSpaceDuration;
  // A space of zero becomes 1 ms, because the sequence goes on only when the timer signals. The
  // space belongs to the pulse just ended, so it is read before the index advances.
  s_timer.pfnStart(space != 0 ? space : 1, SEMA_TIMER_TONE2);
  ++s_u32PulseSequence;
}

// A valid burst replaces the running one at once; a refused one leaves it playing. Just the
// pointer is kept, so the burst must outlive its sound. This matters for a custom tone, whose
// message is disposed of right after handling.
void T_TONE_vGenerateTone(const TONE_BURST *pTone) {
  if (s_eToneMode == TONE_MODE_SILENT) return;
  if (!s_bPlayable(pTone)) {
    if (pTone != nullptr) {
      log_me("T_TONE: burst of %u pulses, %d repeats refused", static_cast<unsigned>(pTone->u32NumPulses),
             static_cast<int>(pTone->s32RepeatCount));
    } else {
      log_me("T_TONE: no burst to play");
    }
    return;
  }
  s_pCurrentBurst = pTone;
  s_u32PulseSequence = 0;
  s_u32BurstSequence = 0;
  T_TONE_vHandleTonePulseStart();
}

// Ends the sound at once: the buzzer is silenced and no timer remains armed.
void s_vSilence(void) {
  s_timer.pfnStop();
  if (s_pCurrentBurst != nullptr) {
    s_pCurrentBurst = nullptr;
    T_N_HISTORY_vUpdateToneState(TRUE);
  }
  H_TONE_vStopTone();
}

// Changes the database alone; after a forced reset s_eTonePitch and s_eToneMode follow when the
// new values reach s_vHandleNewData.
void T_TONE_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  if (bForceFactoryDefaults) {
    H_DATABASE_bUpdateValueU32(STON, PITCH_NORMAL, P_NORMAL);
    H_DATABASE_bUpdateValueU32(STMD, TONE_MODE_ALL, P_NORMAL);
    return;
  }
  // Default priority: a setting restored from the settings files stays.
  H_DATABASE_bUpdateEverythingU32(STON, PITCH_NORMAL, P_DEFAULT_SETTING, D_UNKNOWN, TONE_Alarm_Tone, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(STMD, TONE_MODE_ALL, P_DEFAULT_SETTING, D_UNKNOWN, TONE_Tone_Mode, DB_TIMEOUT_NEVER);
}

void s_vRegisterMenus(void) {
  U_MENU_bRegisterMainSelectorMenu(&TONE_Alarm_Tone, &Startup_Tab_Alarms, MENU_TONE_FREQUENCY, STON, 3,
                                   s_apPitchChoices, s_au32PitchValues, M_BASIC);
  U_MENU_bRegisterMainSelectorMenu(&TONE_Sound_Control, &Startup_Tab_Setup, MENU_TONE_MODE, STMD, 3, s_apModeChoices,
                                   s_au32ModeValues, M_BASIC);
}

void s_vHandleNewData(const MESSAGE_NEW_DATA *pMsg) {
  if (!pMsg->bValid) return;
  const U32 u32Value = pMsg->dbValue.u32Val;
  if (pMsg->FourCharId == CKCK) {
    // The low byte alone counts, so 0x100 is taken as off.
    s_bKeyclickOn = static_cast<BOOLEAN>(u32Value & 0xFFu) ? TRUE : FALSE;
  } else if (pMsg->FourCharId == STON) {
    if (u32Value >= PITCH_HIGH && u32Value <= PITCH_LOW) {
      if (u32Value != s_eTonePitch) {
        s_eTonePitch = static_cast<TONE_PITCH>(u32Value);
        // Let the user hear the new pitch (T_TONE_vGenerateTone keeps silent mode silent).
        T_TONE_vGenerateTone(&toneTestBurst);
      }
    } else {
      // Out of range: 0 is written back as PITCH_HIGH and other values as PITCH_LOW, and the old
      // pitch stays in use until a valid value arrives.
      H_DATABASE_bUpdateValueU32(STON, u32Value == 0 ? PITCH_HIGH : PITCH_LOW, P_NORMAL);
    }
  } else if (pMsg->FourCharId == STMD) {
    s_eToneMode = static_cast<TONE_MODE>(u32Value);
    // "No Sounds" means silence now, also for a sound that repeats until replaced.
    if (s_eToneMode == TONE_MODE_SILENT) s_vSilence();
  }
}

void T_TONE_vHandlePlayTone(const MSG_PLAY_TONE *pMsg) {
  if (s_eToneMode == TONE_MODE_ALARMS_ONLY && !pMsg->bAlarmTone) return;
  // A standard burst wins over pCustomTone, which serves when the lookup finds none. If both are
  // null, T_TONE_vGenerateTone refuses.
  const TONE_BURST *pBurst = T_TONE_pFindToneBurst(pMsg->StandardToneID);
  T_TONE_vGenerateTone(pBurst != nullptr ? pBurst : pMsg->pCustomTone);
}

void T_TONE_vHandleShutdown(void) { s_vSilence(); }

}  // namespace

const TONE_BURST *T_TONE_pFindToneBurst(TONE_SEQUENCE tone_sequence) {
  if (tone_sequence == TONE_USE_CUSTOM || tone_sequence >= NUM_STANDARD_TONES) return nullptr;
  return s_apStandardBursts[tone_sequence];
}

// Length in ms. A burst that repeats forever gives the largest U32; no burst, or a repeat count of
// zero or less, gives 0.
U32 T_TONE_u32CalculateToneLength(TONE_SEQUENCE tone_sequence, const TONE_BURST *ptone_burst) {
  const TONE_BURST *pBurst = T_TONE_pFindToneBurst(tone_sequence);
  if (pBurst == nullptr) pBurst = ptone_burst;
  if (pBurst == nullptr) return 0;
  if (pBurst->s32RepeatCount == TONE_REPEAT_FOREVER) return std::numeric_limits<U32>::max();
  if (pBurst->s32RepeatCount <= 0) return 0;
  const U32 u32Pulses = pBurst->u32NumPulses < TONE_MAX_PULSES ? pBurst->u32NumPulses : TONE_MAX_PULSES;
  U64 u64Burst = pBurst->ticksSpaceBetweenBurstDuration;
  for (U32 i = 0; i < u32Pulses; ++i)
    u64Burst += U64{pBurst->tone[i].ticksToneDuration} + pBurst->tone[i].ticksSpaceDuration;
  // For toneTestBurst this is 1000 + 100 + 300 + 100 = 1500 per burst, times 2 = 3000, with the
  // pause after the last burst counted in. The 64-bit product is capped instead of wrapping.
  const U64 u64Total = u64Burst * static_cast<U64>(pBurst->s32RepeatCount);
  return u64Total > std::numeric_limits<U32>::max() ? std::numeric_limits<U32>::max() : static_cast<U32>(u64Total);
}

void T_TONE_vInit(void) {
  H_TONE_vInit();
  if (H_DATABASE_bUpdateEverythingU32(TTON, M_TONE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Tone Task Maibox");
    U_RESET_vReset();
  }
  // Comes before the fetches below, so that they find at least the default settings.
  T_TONE_vSetDefaultSettings(FALSE);

  U32 u32Value = PITCH_NORMAL;
  BOOLEAN bValid = FALSE;
  s_eTonePitch = (H_DATABASE_bFetchU32(STON, &u32Value, &bValid, nullptr) && bValid) ? static_cast<TONE_PITCH>(u32Value)
                                                                                     : PITCH_NORMAL;
  H_DATABASE_bRegisterForDataWithConditions(STON, M_TONE, TRUE, FALSE, FALSE);
  if (H_DATABASE_bFetchU32(STMD, &u32Value, &bValid, nullptr) && bValid) {
    s_eToneMode = static_cast<TONE_MODE>(u32Value);
  } else {
    s_eToneMode = TONE_MODE_ALL;
    H_DATABASE_bUpdateValueU32(STMD, TONE_MODE_ALL, P_NORMAL);
  }
  H_DATABASE_bRegisterForDataWithConditions(STMD, M_TONE, TRUE, FALSE, FALSE);

  s_bKeyclickOn = TRUE;
  H_DATABASE_bUpdateEverythingBoolean(CKCK, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bRegisterForDataWithConditions(CKCK, M_TONE, TRUE, FALSE, FALSE);

  s_vRegisterMenus();

  // Must precede the power-on beep: without a timer the start call does nothing, and no semaphore
  // would end the sound. A timer already held is kept.
  if (s_pclkTimer1 == nullptr) s_pclkTimer1 = L_TIMER_Allocate();
  if (s_pclkTimer1 == nullptr) {
    ERROR_error(__FILE__, __LINE__, "T_TONE: no timer free");
    U_RESET_vReset();
  }
  // The power-on beep.
  if (s_eToneMode == TONE_MODE_ALL) T_TONE_vGenerateTone(&toneStartBurst);
}

// Takes over the message: whatever the command, even an unknown one, it is disposed of at the end,
// so a handler must not keep a pointer into it.
void T_TONE_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      T_TONE_vHandleShutdown();
      break;
    case CMD_ID_NEW_DATA:
      s_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      T_TONE_vSetDefaultSettings(TRUE);
      break;
    case CMD_ID_PLAY_TONE:
      T_TONE_vHandlePlayTone(reinterpret_cast<const MSG_PLAY_TONE *>(pMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_TONE_vHandleSemaphore(SEMA sema) {
  switch (sema) {
    case SEMA_MBOX_TONE:
      while (RTXCMSG *pMsg = L_MBOX_Receive(M_TONE)) T_TONE_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(pMsg));
      break;
    case SEMA_TIMER_TONE1:
      T_TONE_vHandleTonePulseCompletion();
      break;
    case SEMA_TIMER_TONE2:
      T_TONE_vHandleTonePulseStart();
      break;
    default:
      // Requests by semaphore: dropped while a sound plays, nothing is queued.
      if (s_pCurrentBurst != nullptr) break;
      if (sema == SEMA_KEYCLICK_GOOD || sema == SEMA_KEYCLICK_BAD) {
        // Clicks need the mode for all sounds, whereas the fish alarms below also play with alarms
        // only; silent mode is left to T_TONE_vGenerateTone.
        if (s_bKeyclickOn && s_eToneMode == TONE_MODE_ALL)
          T_TONE_vGenerateTone(sema == SEMA_KEYCLICK_GOOD ? &toneKeyClickGood : &toneKeyClickBad);
      } else if (sema == SEMA_FISH_ALARM_LARGE) {
        T_TONE_vGenerateTone(&toneLargeFish);
      } else if (sema == SEMA_FISH_ALARM_MEDIUM || sema == SEMA_FISH_ALARM_SMALL) {
        T_TONE_vGenerateTone(&toneSmallFish);
      }
      break;
  }
}

// Also TRUE during the silences between pulses and bursts.
BOOLEAN T_TONE_bIsPlaying(void) { return s_pCurrentBurst != nullptr ? TRUE : FALSE; }

void T_TONE_vMain(void) {
  T_TONE_vInit();
  static const SEMA kSemaphores[] = {SEMA_MBOX_TONE,         SEMA_TIMER_TONE1,      SEMA_TIMER_TONE2,
                                     SEMA_KEYCLICK_GOOD,     SEMA_KEYCLICK_BAD,     SEMA_FISH_ALARM_LARGE,
                                     SEMA_FISH_ALARM_MEDIUM, SEMA_FISH_ALARM_SMALL, 0};
  for (;;) {
    const S32 s32Sema = L_SEMA_WaitMultiple(kSemaphores);
    if (s32Sema > 0) T_TONE_vHandleSemaphore(s32Sema);
  }
}

void T_TONE_vReset(void) {
  // The timer is stopped while it is still held, then released and its pointer cleared, so that
  // the next T_TONE_vInit allocates a new one.
  s_timer.pfnStop();
  H_TONE_vStopTone();
  if (s_pclkTimer1 != nullptr) L_TIMER_Release(s_pclkTimer1);
  s_pclkTimer1 = nullptr;
  s_pCurrentBurst = nullptr;
  s_u32PulseSequence = 0;
  s_u32BurstSequence = 0;
  s_eTonePitch = PITCH_NORMAL;
  s_eToneMode = TONE_MODE_ALL;
  s_bKeyclickOn = TRUE;
}

// The calls are copied, so the caller's structure may go away while its functions must remain;
// null brings back the runtime timer.
void T_TONE_vSetTimerCalls(const T_TONE_TIMER_CALLS *pCalls) { s_timer = pCalls != nullptr ? *pCalls : kRuntimeTimer; }
