// The navigation dialogs' and information pages' calls that other modules
// make: the navigation notes and the info boxes' active destination text.
#pragma once

#include "database/h_database.h"
#include "types.h"

// Shows a navigation note for nUINoteCountdown seconds.
void T_NAV_vSetNavUINoteWithTimeout(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam,
                                    S32 nUINoteCountdown, BOOLEAN bParamWyptName);
// The same for 5 seconds.
void T_NAV_vSetNavUINote(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam, BOOLEAN bParamWyptName);
// The active destination text of the info boxes (at most 12 characters).
void T_NAV_INFOBOX_vGetKorvelActiveStr(char *pacStr, U8 *pu8WayPtIcon, BOOLEAN bFinal);
