// NMEA 0183, GPS and AIS: the serial channel task and the NMEA task, named
// by the task table, and the AIS target pool that other modules read.
#pragma once

#include "LSVC/l_svc.h"
#include "types.h"

void T_UART_vMain(void);
void T_NMEA_vMain(void);

// The position fix indicator last parsed from the external (internal) GPS
// port, and the external port's data time-out counter; 0 when the port does
// not exist.
U32 T_NMEA_u32GetExternalIPFI(void);
U32 T_NMEA_u32GetInternalIPFI(void);
U32 T_NMEA_u32GetExternalDataTimeout(void);

// The kind of a GPS position fix.
typedef enum tag_GPSFixType : U32 {
  GPS_FIXTYPE_UNKNOWN = 0,
  GPS_FIXTYPE_NONE = 1,
  GPS_FIXTYPE_2D = 2,
  GPS_FIXTYPE_3D = 3,
  GPS_FIXTYPE_ENHANCED = 4,
  GPS_FIXTYPE_FIX = 5,
} GPSFixType;

// The position sources of the NMEA task ('SGPP').
typedef enum tag_GPS_SOURCE_ID : U32 {
  ID_NETWORK_GPS = 4,
  ID_EXTERNAL_GPS = 6,
  ID_INTERNAL_GPS = 7,
  ID_NMEA2K_GPS = 10,
  ID_AUTO_SELECT = 13,
} GPS_SOURCE_ID;

// The 22-language text of a fix type ("Unknown" for anything else).
const char *const *T_NMEA_pFixTypeFromEnum(U32 fixEnum);

// ---- AIS targets ------------------------------------------------------------------------

// The AIS target pool and its services belong to the AIS decoder.
#include "ais/ais_pool.h"
