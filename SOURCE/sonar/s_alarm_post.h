// The set and clear mails of the sonar's own alarms to the alarm task.
#pragma once

#include "LSVC/l_svc.h"
#include "alarm/t_alarm.h"

// Sends the set mail (bSet) or the clear mail (with mailbox priority
// clearPriority) of an alarm with custom tones; nothing when the alarm task is
// not registered yet.
void S_ALARM_vPost(ALARM_PRIORITY Priority, bool bSet, const char *pcText, const TONE_BURST *pInitialTone,
                   const TONE_BURST *pReminderTone, ALARM_CALLBACK *pfnCancel, PRIORITY clearPriority);
// The current language's entry of a 22-language table, else its first.
const char *S_ALARM_pcText(const char *const *pTable);
