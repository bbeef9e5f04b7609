// The contour label the navigation task shows becomes the autopilot's active
// name, set in the caller's thread.
#include "korvel/t_korvel.h"
#include "t_korvel_private.h"

void U_KORVEL_vUpdateContourStr(const char *pcText) { T_KORVEL_vSetActiveStr(pcText); }
