// The AIS target checks while the AIS decoder is not built: the pool is empty,
// so no target ever times out or is a collision risk.
#include "nmea/t_nmea.h"

BOOLEAN T_NMEA_bAisCheckTimeout(S32 /*nIndex*/, ais_DeviceInfo* /*pAisInfo*/) { return FALSE; }
BOOLEAN T_NMEA_bAisHasAlarm(ais_DeviceInfo* /*pAisInfo*/) { return FALSE; }
