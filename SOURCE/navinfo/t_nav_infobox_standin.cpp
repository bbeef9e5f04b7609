// The navigation dialogs while they are not built: no note is shown and there
// is no active destination.
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"

void T_NAV_vSetNavUINoteWithTimeout(const char *(* /*pMessageText*/)[NUMBER_OF_LANGUAGES], char * /*sParam*/,
                                    S32 /*nUINoteCountdown*/, BOOLEAN /*bParamWyptName*/) {}
void T_NAV_vSetNavUINote(const char *(* /*pMessageText*/)[NUMBER_OF_LANGUAGES], char * /*sParam*/,
                         BOOLEAN /*bParamWyptName*/) {}
void T_NAV_INFOBOX_vGetKorvelActiveStr(char *pacStr, U8 * /*pu8WayPtIcon*/, BOOLEAN /*bFinal*/) {
  if (pacStr != nullptr) pacStr[0] = '\0';
}
void T_NAV_ALARM_vSetNavUIRawNote(const char * /*pcText*/) {}
