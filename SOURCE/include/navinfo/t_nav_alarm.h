// Navigation notes with a text of the caller's own.
#pragma once

// Shows the text (at most 255 characters) as a navigation note.
void T_NAV_ALARM_vSetNavUIRawNote(const char *pcText);
