// The NMEA 2000 gateway receiver's GPS list while it is not built: no gateway
// GPS is kept or chosen.
#include "network/t_ethernet.h"

void T_ETHBCAST_vRestoreDefault(void) {}
void T_ETHBCAST_vAddGPSinfo(const char *, U32, U8) {}
void T_ETHBCAST_vSwtichGPS(void) {}
