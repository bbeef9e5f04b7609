// The navigation notes and info boxes while they are not built: a note is
// not shown but goes to the log, and there is no active destination.
#include "LSVC/l_utils.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"

namespace {

void s_vLogNote(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], const char *sParam) {
  const char *pcText = (pMessageText != nullptr && (*pMessageText)[0] != nullptr) ? (*pMessageText)[0] : "";
  log_me("navigation note (not shown): %s%s%s", pcText, sParam != nullptr ? " / " : "",
         sParam != nullptr ? sParam : "");
}

}  // namespace

void T_NAV_vSetNavUINoteWithTimeout(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam,
                                    S32 /*nUINoteCountdown*/, BOOLEAN /*bParamWyptName*/) {
  s_vLogNote(pMessageText, sParam);
}
void T_NAV_vSetNavUINote(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam, BOOLEAN /*bParamWyptName*/) {
  s_vLogNote(pMessageText, sParam);
}
void T_NAV_INFOBOX_vGetKorvelActiveStr(char *pacStr, U8 * /*pu8WayPtIcon*/, BOOLEAN /*bFinal*/) {
  if (pacStr != nullptr) pacStr[0] = '\0';
}
void T_NAV_ALARM_vSetNavUIRawNote(const char *pcText) {
  if (pcText != nullptr) log_me("navigation note (not shown): %.255s", pcText);
}
