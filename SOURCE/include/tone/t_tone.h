// The tone task (task 18, mailbox 18, 'TTON'): every sound of the unit on the
// buzzer. A sound is a TONE_BURST of up to five pulses, repeated with a pause
// between bursts. Other tasks ask for one by signalling a semaphore (key
// clicks, fish alarms: dropped while a sound plays) or by sending a
// MSG_PLAY_TONE (a standard tone or a burst of their own: replaces whatever
// plays). The task owns the sound settings 'STON' (pitch), 'STMD' (mode) and
// 'CKCK' (key clicks on).
#pragma once

#include "LSVC/l_svc.h"
#include "sema_id.h"
#include "mbox_id.h"
#include "LSVC/l_timer.h"
#include "types.h"

typedef U32 TICKS;  // milliseconds

// ---- Runtime objects of the tone task -----------------------------------------
constexpr TASK T_TONE_TASK = 18;
// Any task signals these to ask for a sound.

// ---- Sounds ---------------------------------------------------------------------

// A pulse's frequency for each pitch setting, in Hz.
typedef struct tag_TONE_FREQUENCY {
  float fHigh;
  float fNormal;
  float fLow;
} TONE_FREQUENCY;

typedef struct tag_TONE_PULSE {
  TONE_FREQUENCY sFreq;
  TICKS ticksToneDuration;   // ms of sound
  TICKS ticksSpaceDuration;  // ms of silence after it
} TONE_PULSE;

constexpr U32 TONE_MAX_PULSES = 5;

typedef struct tag_TONE_BURST {
  U32 u32NumPulses;    // 1..5: the first u32NumPulses of tone[] play
  S32 s32RepeatCount;  // bursts to play; -1 = until another sound replaces it
  TONE_PULSE tone[TONE_MAX_PULSES];
  TICKS ticksSpaceBetweenBurstDuration;  // pause between bursts, none after the last
} TONE_BURST;

constexpr S32 TONE_REPEAT_FOREVER = -1;

// Standard tone numbers.
typedef enum tag_TONE_SEQUENCE : U32 {
  TONE_USE_CUSTOM = 0,
  TONE_TEST = 1,
  TONE_START = 2,
  TONE_KEYCLICK_GOOD = 3,
  TONE_KEYCLICK_BAD = 4,
  TONE_LARGE_FISH = 5,
  TONE_MEDIUM_FISH = 6,
  TONE_SMALL_FISH = 7,
  TONE_GENERAL_ALERT = 8,
  TONE_ALARM_ALERT = 9,
  NUM_STANDARD_TONES = 10,
} TONE_SEQUENCE;

// 'STON'.
typedef enum tag_TONE_PITCH : U32 {
  PITCH_HIGH = 1,
  PITCH_NORMAL = 2,
  PITCH_LOW = 3,
} TONE_PITCH;

// 'STMD'.
typedef enum tag_TONE_MODE : U32 {
  TONE_MODE_SILENT = 0,
  TONE_MODE_ALARMS_ONLY = 1,
  TONE_MODE_ALL = 2,
} TONE_MODE;

// Command 49 (CMD_ID_PLAY_TONE) to the tone task ('TTON'), which frees it.
typedef struct tag_MSG_PLAY_TONE {
  GENERIC_MESSAGE header;
  U32 u32Priority;                // not read by the tone task
  TONE_SEQUENCE StandardToneID;   // 1..9 a standard tone; otherwise pCustomTone
  const TONE_BURST *pCustomTone;  // must stay valid while it plays
  BOOLEAN bAlarmTone;             // an alarm: heard also in "Alarms Only"
} MSG_PLAY_TONE;

// ---- Task entry and calls from any task -------------------------------------------

void T_TONE_vMain(void);

// Play time in ms of a standard tone (1..9), else of ptone_burst (0 when it is
// null): repeat count x (every played pulse's tone and silence + the pause
// between bursts). A burst that repeats until replaced never ends: 0xFFFFFFFF.
// Reads only constant tables and the burst given.
U32 T_TONE_u32CalculateToneLength(TONE_SEQUENCE tone_sequence, const TONE_BURST *ptone_burst);

// The built-in burst of a standard tone 1..9; null for any other number.
const TONE_BURST *T_TONE_pFindToneBurst(TONE_SEQUENCE tone_sequence);

// ---- The task's own steps, for the thin loop and for tests ---------------------------
// Everything the task does before its loop (settings, 'TTON', menus, timer, start beep).
void T_TONE_vInit(void);
// Handles one signalled semaphore of the task's list (its mailbox's drains the mailbox).
void T_TONE_vHandleSemaphore(SEMA sema);
// Handles one message of mailbox 18 and releases it.
void T_TONE_vHandleMessage(GENERIC_MESSAGE *pMsg);
// TRUE while a sound is playing.
BOOLEAN T_TONE_bIsPlaying(void);
// Silences the buzzer and returns the task's state to that before T_TONE_vInit.
void T_TONE_vReset(void);

// ---- Seam: the task's one timer ------------------------------------------------------
// The task arms its timer once (one-shot) for ms milliseconds on a semaphore,
// or stops it. Tests put their own calls in to run sounds in virtual time;
// NULL restores the runtime's timer.
typedef struct tag_T_TONE_TIMER_CALLS {
  void (*pfnStart)(U32 u32Ms, SEMA sema);
  void (*pfnStop)(void);
} T_TONE_TIMER_CALLS;
void T_TONE_vSetTimerCalls(const T_TONE_TIMER_CALLS *pCalls);
