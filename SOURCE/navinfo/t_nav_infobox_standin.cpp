// The info boxes while they are not built: there is no active destination.
#include "navinfo/t_nav_infobox.h"

void T_NAV_INFOBOX_vGetKorvelActiveStr(char *pacStr, U8 * /*pu8WayPtIcon*/, BOOLEAN /*bFinal*/) {
  if (pacStr != nullptr) pacStr[0] = '\0';
}
