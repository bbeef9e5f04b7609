// Stand-ins for the neighbours of the info task that its tests do not link:
// the alarm timer's once-a-second check and the font-set selection.
#include "info_links.h"

void T_ALARM_vCheckTimer(void) {}
void U_FONTS_vSelectFontSet(U32 /*nLang*/) {}
