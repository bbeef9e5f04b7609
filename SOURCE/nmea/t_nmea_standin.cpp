// NMEA 0183, GPS and AIS while they are not built: no serial channels are
// served and no sentences read, so both tasks end at once and the AIS pool is
// empty.
#include "LSVC/l_task.h"
#include "nmea/t_nmea.h"

void T_UART_vMain(void) { L_TASK_Terminate(0); }
void T_NMEA_vMain(void) { L_TASK_Terminate(0); }

// No GPS port is read.
U32 T_NMEA_u32GetExternalIPFI(void) { return 0; }
U32 T_NMEA_u32GetInternalIPFI(void) { return 0; }
U32 T_NMEA_u32GetExternalDataTimeout(void) { return 0; }
BOOLEAN T_NMEA_bScanAisPoints(S32 /*nIndex*/, ais_DeviceInfo** /*ppAisInfo*/) { return FALSE; }
