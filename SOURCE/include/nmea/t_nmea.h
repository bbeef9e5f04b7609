// NMEA 0183, GPS and AIS: the serial channel task and the NMEA task, named
// by the task table.
#pragma once

#include "types.h"

void T_UART_vMain(void);
void T_NMEA_vMain(void);

// The position fix indicator last parsed from the external (internal) GPS
// port, and the external port's data time-out counter; 0 when the port does
// not exist.
U32 T_NMEA_u32GetExternalIPFI(void);
U32 T_NMEA_u32GetInternalIPFI(void);
U32 T_NMEA_u32GetExternalDataTimeout(void);
