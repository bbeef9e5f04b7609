// The parts of the NMEA task that are not built yet answer as idle: AIS
// sentences are not decoded (the pool stays empty, so there is nothing to
// recompute).
#include "LSVC/l_utils.h"
#include "t_nmea_private.h"

void T_NMEA_vAisDecodeAndRecompute(const char* /*pcSentence*/, U32 /*u32Time*/) {}
void T_NMEA_vAisRecompute(void) {}
void T_NMEA_vSetupAisMenus(void) { log_me("NMEA: AIS sentences seen; the AIS decoder is not built"); }
