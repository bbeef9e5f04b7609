// The navigation edit dialogs not built yet: none opens (each request goes to
// the log), and the information page has nothing to reset.
#include "LSVC/l_utils.h"
#include "navinfo/t_nav_alarm.h"

namespace {

const char *s_pcText(const char *(*pText)[NUMBER_OF_LANGUAGES]) {
  return (pText != nullptr && (*pText)[0] != nullptr) ? (*pText)[0] : "";
}

}  // namespace

BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(void (*/*pfnSelect*/)(ST_POINT_TYPE_INDEX *),
                                        const char *(*/*pConfirmText*/)[NUMBER_OF_LANGUAGES],
                                        const char *(*pTitle)[NUMBER_OF_LANGUAGES], BOOLEAN /*bOtherUnits*/,
                                        BOOLEAN /*bWakelineEnds*/) {
  log_me("point list (not shown): %s", s_pcText(pTitle));
  return FALSE;
}
void T_NAV_INFO_vReset(U32 /*u32Priority*/) {}
void T_NAV_EDIT_vUpdateWyptStateTable(void) { log_me("waypoint edit dialog: share field (no dialog yet)"); }
