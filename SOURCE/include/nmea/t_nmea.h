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

typedef S32 BOOL;

// Indexes of the validity flags of a target's fields.
enum enValFlagIndex : U32 {
  MMSI_FLAG_INDEX = 0,
  LASTMSG_FLAG_INDEX = 1,
  NAVSTATUS_FLAG_INDEX = 2,
  ROT_FLAG_INDEX = 3,
  SOG_FLAG_INDEX = 4,
  COG_FLAG_INDEX = 5,
  POSACC_FLAG_INDEX = 6,
  SHIPPOS_FLAG_INDEX = 7,  // latitude and longitude
  SHIPTYPE_FLAG_INDEX = 8,
  SHIPDIM_FLAG_INDEX = 9,
  TRUEHEAD_FLAG_INDEX = 10,
  UTCSEC_FLAG_INDEX = 11,
  ALTITUDE_FLAG_INDEX = 12,
  NAME_FLAG_INDEX = 13,
  IMO_FLAG_INDEX = 14,
  DEST_FLAG_INDEX = 15,
  ETA_FLAG_INDEX = 16,
  CALLSIGN_FLAG_INDEX = 17,
  DRAUGHT_FLAG_INDEX = 18,
  LAST_VALFLAG_INDEX = 19
};

// What is known of one AIS target (the fields that the navigation side reads;
// the AIS decoder owns the record).
typedef struct tag_aisTargetINFO {
  BOOL validTarget;  // the record holds a target
  U32 MMSI;
  double Sog;        // knots
  double Latitude;   // degrees, north positive
  double Longitude;  // degrees, east positive
  double Cog;        // degrees
  U8 ShipType;
  double TCPA;  // minutes
  BOOL validityFlag[LAST_VALFLAG_INDEX];
} aisTargetINFO;

// One slot of the AIS target pool.
typedef struct tag_ais_DeviceInfo {
  aisTargetINFO aisInfo;
  S32 ReceiveLastTime;  // 'IDTM' at the last reception
  BOOL bAisAlarmActive;
  BOOL bAisAlarmCleared;
  char sAlarmString[21];
} ais_DeviceInfo;

// TRUE and the pool slot for an index below the pool's target count, FALSE
// past the end. The caller holds the AIS target lock.
BOOLEAN T_NMEA_bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppAisInfo);
// The AIS target lock (taken inside RES_NAV_DATA).
constexpr MUTEX RES_AIS_TARGETS = 68;
// TRUE after removing the target from the pool and the navigation's target
// list when 960 s or more of 'IDTM' passed since it was last received.
BOOLEAN T_NMEA_bAisCheckTimeout(S32 nIndex, ais_DeviceInfo *pAisInfo);
// TRUE when the target comes within the closest-approach limits ('SCPA',
// 'STCP'); FALSE without a valid boat position.
BOOLEAN T_NMEA_bAisHasAlarm(ais_DeviceInfo *pAisInfo);
