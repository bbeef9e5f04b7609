// Stand-ins for the neighbours of the info task that its tests do not link:
// the alarm timer's once-a-second check and the font-set selection.
#include "alarm/t_alarm.h"
#include "gfx_assets/g_fonts.h"
#include "history/t_n_history.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "view/u_view.h"

void T_ALARM_vCheckTimer(void) {}
void U_FONTS_vSelectFontSet(U32 /*nLang*/) {}
