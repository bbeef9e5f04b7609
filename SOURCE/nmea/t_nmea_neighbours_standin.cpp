// The parts of the NMEA task that are not built yet answer as idle: no GPS
// data is shared over the network and no unit asks for detail, no NMEA 0183
// sentences are written, the GPS status page is not offered, and AIS
// sentences are not decoded (the pool stays empty, so there is nothing to
// recompute).
#include "LSVC/l_utils.h"
#include "t_nmea_private.h"

BOOLEAN T_NMEA_bSendToNetworkDestinations(const char* /*pcText*/, U32 /*eSource*/) { return FALSE; }
BOOLEAN T_NMEA_bNetworkWantsDetail(U32 /*eSource*/) { return FALSE; }
void T_NMEA_vSetupNetworkInterface(void) {}
void T_NMEA_vRequestNetworkDetail(BOOLEAN /*bDetail*/) {}
void T_NMEA_vStopNetworkSharing(void) {}
void T_NMEA_vOutputPass(void) {}
void T_NMEA_vRegisterDiagnosticView(void) {}
