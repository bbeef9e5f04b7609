// The contour label goes to the autopilot's menus, not built yet: it reaches
// nothing.
#include "korvel/t_korvel.h"

void U_KORVEL_vUpdateContourStr(const char * /*pcText*/) {}
