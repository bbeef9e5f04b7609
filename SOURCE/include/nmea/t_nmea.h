// NMEA 0183, GPS and AIS: the serial channel task and the NMEA task, named
// by the task table, their getters and requests, and the AIS target pool that
// other modules read.
#pragma once

#include "LSVC/l_svc.h"
#include "types.h"

void T_UART_vMain(void);
void T_NMEA_vMain(void);

// The serial channel task's view of its channels (0 to 3).
BOOLEAN T_UART_bChannelIsOwned(U8 u8Channel);
// The channel's transmit (bTxNotRx) or receive queue; -1 above channel 3.
int T_UART_nGetQueue(U8 u8Channel, BOOLEAN bTxNotRx);
// Moves the channel's transmit queue into the driver.
void T_UART_vHandleTransmit(U8 u8Port);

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

// The position sources of the NMEA task ('SGPP', 'CGPS'); each writes with the
// data-store priority of the same number.
typedef enum tag_GPS_SOURCE_ID : U32 {
  ID_INVALID = 0,
  ID_NETWORK_GPS = 4,
  ID_GATEWAY_ATTACHED_GPS = 5,
  ID_EXTERNAL_GPS = 6,
  ID_INTERNAL_GPS = 7,
  ID_REMOTE_EXTERNAL_GPS = 8,
  ID_REMOTE_INTERNAL_GPS = 9,
  ID_NMEA2K_GPS = 10,
  ID_EXTERNAL_AIS = 11,
  ID_EXTERNAL_AIS2 = 12,
  ID_AUTO_SELECT = 13,
} GPS_SOURCE_ID;

// The kind of receiver found on a port.
typedef enum tag_GPS_TYPE : U32 {
  GPS_TYPE_DISCONNECTED = 0,
  GPS_TYPE_LEGACY = 1,  // plain NMEA 0183
  GPS_TYPE_UBLOX = 2,
  GPS_TYPE_NAVMAN = 3,  // SiRF binary protocol
  GPS_TYPE_TESEOII = 4,
  GPS_TYPE_COMPASS = 5,
} GPS_TYPE;

// eGPSType of the external (ext_flag) or internal GPS port; 0 without a port.
U32 T_NMEA_u32GetGPSType(BOOLEAN ext_flag);
// The fix from 'IGSM' and 'IPFI', and its 22-language text.
GPSFixType T_NMEA_pFixTypeEnum(void);
const char *const *T_NMEA_pFixType(void);

// Requests to the NMEA task (mailbox 19), posted with mailbox priority 3:
// GPS data arrived from a linked unit for a source; set up the receivers'
// sentences for a view (-3 = the current one); restart a source's receiver
// (NMEA_RESET_* kind).
BOOLEAN T_NMEA_vGPSDetectedByID(U32 eSourceID);
BOOLEAN T_NMEA_vConfigureGPS(S32 eViewId);
BOOLEAN T_NMEA_vResetGPS(U32 eNMEAReset, U32 eSourceID);

// The 22-language text of a fix type ("Unknown" for anything else).
const char *const *T_NMEA_pFixTypeFromEnum(U32 fixEnum);

// ---- AIS targets ------------------------------------------------------------------------

// The AIS target pool and its services belong to the AIS decoder.
#include "ais/ais_pool.h"
