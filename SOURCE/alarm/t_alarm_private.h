// Shared between the alarm task's modules only.
#pragma once

#include "alarm_links.h"
#include "system_state.h"
#include "sema_id.h"
#include "database/h_database.h"
#include "alarm/t_alarm.h"
#include "texts/text_tables.h"

namespace alarm_detail {

// The key clicks (SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD) are the tone task's (t_tone.h).


constexpr FOURCHARID FCID_TALR = FCID("TALR");
constexpr FOURCHARID FCID_TTON = FCID("TTON");
constexpr FOURCHARID FCID_CCST = FCID("CCST");
constexpr FOURCHARID FCID_SNID = FCID("SNID");
constexpr FOURCHARID FCID_STAW = FCID("STAW");
constexpr FOURCHARID FCID_ITAW = FCID("ITAW");

// The key sets of the alarm layer, the timer editor and the timer question.
constexpr U32 ALARM_KEYS = 0x3FE;
constexpr U32 TIMER_EDITOR_KEYS = 0x3EE;

// A text of the current language (English when the language has none).
const char *pcText(const char *const *ppcTable);

// The timer's part of the key routing: the editor is open / the question is up.
bool bTimerDisplayed();
bool bTimerToConfirm();

// A screen of the unit.
constexpr S32 SCREEN_WIDTH = 800;
constexpr S32 SCREEN_HEIGHT = 480;

}  // namespace alarm_detail
