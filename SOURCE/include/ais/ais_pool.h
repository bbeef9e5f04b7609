// The AIS target pool: what is known of every AIS target the unit hears (up
// to 150, in ascending MMSI order, each with the time it was last heard and
// the state of its collision alarm), the pool operations of the AIS library,
// and the services through which the rest of the unit walks the pool, drops
// silent targets and asks for collision danger. The caller of every function
// here holds RES_AIS_TARGETS, except where a function says it takes it.
#pragma once

#include "CHARTLIB/nv_math.h"
#include "CHARTLIB/ut_utils.h"
#include "LSVC/l_svc.h"
#include "types.h"

// The AIS target lock (taken inside RES_NAV_DATA; a recursive numbered mutex).
constexpr MUTEX RES_AIS_TARGETS = 68;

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

enum enNavStatus : U32 {
  UNDER_WAY_USING_ENGINE = 0,
  AT_ANCHOR = 1,
  NOT_UNDER_COMMAND = 2,
  RESTRICTED_MAN = 3,
  CONSTRAINED_BY_DRAUGHT = 4,
  MOORED = 5,
  AGROUND = 6,
  ENGAGED_IN_FISHING = 7,
  UNDER_WAY_SAILING = 8,
  FOR_FUTURE_HSC = 9,
  FOR_FUTURE_WIG = 10,
  FOR_FUTURE_11 = 11,
  FOR_FUTURE_12 = 12,
  FOR_FUTURE_13 = 13,
  FOR_FUTURE_14 = 14,
  NAV_STATUS_NOT_DEFINED = 15
};

enum enPosAccuracy : U32 { GREATER_TEN_METERS = 0, LOWER_TEN_METERS = 1 };

// Rate of turn: the magnitude in degrees per minute and its direction.
typedef struct tag_strRot {
  double Value;
  BOOL Right;  // turning right (also for no turn)
} strRot;

// Metres from the position reference point to bow, stern, port and starboard.
typedef struct tag_strDimRefPos {
  U32 DimBow_A;
  U32 DimStern_B;
  U32 DimPort_C;
  U32 DimStarboard_D;
} strDimRefPos;

// Room of the target's texts, terminator included.
constexpr U32 AIS_NAME_SIZE = 21;
constexpr U32 AIS_CALLSIGN_SIZE = 8;
constexpr U32 AIS_DESTINATION_SIZE = 21;

// What is known of one AIS target. A field whose validity flag is FALSE holds
// no usable value; CPA and TCPA have no flag.
typedef struct tag_aisTargetINFO {
  BOOL validTarget;  // the record holds a target
  U32 MMSI;
  U8 LastMsg;  // type of the last message applied
  enNavStatus NavStatus;
  strRot Rot;
  double Sog;  // knots
  enPosAccuracy PosAccuracy;
  double Latitude;   // degrees, north positive
  double Longitude;  // degrees, east positive
  double Cog;        // degrees
  U32 TrueHeading;   // degrees
  U8 TimeStamp_UTCsec;
  U32 Altitude;  // metres (aircraft)
  char Name[AIS_NAME_SIZE];
  U8 ShipType;  // ship and cargo type 1 to 99
  strDimRefPos ShipDimension;
  U32 IMO;
  char CallSign[AIS_CALLSIGN_SIZE];
  UT_DATETIME Eta;  // day * 10000 + month * 100, hour * 10000 + minute * 100
  char Destination[AIS_DESTINATION_SIZE];
  double Draught;  // metres
  double CPA;      // distance at the closest point of approach, nautical miles
  double TCPA;     // time to the closest point of approach, minutes
  BOOL validityFlag[LAST_VALFLAG_INDEX];
} aisTargetINFO;

// One slot of the AIS target pool. The three alarm fields belong to the
// navigation side, which writes them; the pool only initialises and moves them
// (the alarm text stays in its slot).
typedef struct tag_ais_DeviceInfo {
  aisTargetINFO aisInfo;
  UT_TIMEOFS ReceiveLastTime;  // 'IDTM' at the last reception
  BOOL bAisAlarmActive;
  BOOL bAisAlarmCleared;
  // The alarm text "AIS Alarm for <MMSI>" in the current language: room for the
  // whole MMSI (21 characters would cut it).
  char sAlarmString[48];
} ais_DeviceInfo;

constexpr U32 AIS_POOL_SIZE = 150;

// Targets in slots 0 to NumOfTargets - 1 in ascending MMSI order; every slot
// from NumOfTargets on has validTarget FALSE.
typedef struct tag_AISPOOL {
  ais_DeviceInfo TargetStruct[AIS_POOL_SIZE];
  U32 NumOfTargets;
} AISPOOL;

// A target not heard for this many seconds of 'IDTM' leaves the pool.
constexpr U32 AIS_TARGET_TIMEOUT_S = 960;

// ---- Pool operations of the AIS library ----------------------------------------------------

// Empties the pool.
ERRORCODE ais_InitStruct(AISPOOL *pool);
// Inserts a new target in MMSI order with its reception time and both alarm
// flags FALSE. A full pool first gives up the target heard longest ago.
ERRORCODE ais_InsertTarget(AISPOOL *pool, aisTargetINFO *info, unsigned long time);
// Removes the target at an index below NumOfTargets; a larger index changes nothing.
ERRORCODE ais_RemoveTarget(AISPOOL *pool, unsigned index);
// Copies a target record; an invalid source only marks the destination invalid.
ERRORCODE ais_CopyTarget(aisTargetINFO *destination, const aisTargetINFO *source);
// Copies a whole pool.
ERRORCODE ais_CopyData(const AISPOOL *source, AISPOOL *destination);
// Empties the pool like ais_InitStruct; the other arguments are not used.
ERRORCODE ais_ResetABM(AISPOOL *pool, unsigned *, unsigned *, char *);
// The library's own collision values from the relative motion (heading and
// speed of the own boat in degrees and knots); nothing in the unit calls it.
ERRORCODE ais_Calculate_CollisionValue(double heading, double speed, POSITION boat, AISPOOL *pool);

// ---- Services over the unit's one pool ------------------------------------------------------

// The unit's pool (the NMEA task hands it to ais_DecodeVDM).
AISPOOL *T_NMEA_pGetAisPool(void);
// TRUE and the pool slot for an index below the pool's target count, FALSE
// past the end.
BOOLEAN T_NMEA_bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppAisInfo);
// The number of targets, read without the lock.
U32 T_NMEA_u32GetAisNumOfTargets(void);
// The index of the target with that MMSI, or -1; takes the lock itself.
S32 T_NMEA_s32GetAisIndex(U32 nMMSI);
// TRUE after removing the target from the pool and telling the navigation's
// target list, when AIS_TARGET_TIMEOUT_S or more of 'IDTM' passed since it
// was last received.
BOOLEAN T_NMEA_bAisCheckTimeout(S32 nIndex, ais_DeviceInfo *pAisInfo);
// TRUE when the target comes within the closest-approach limits ('SCPA'
// nautical miles, 'STCP' minutes); FALSE without a valid boat position.
BOOLEAN T_NMEA_bAisHasAlarm(ais_DeviceInfo *pAisInfo);
// The text of a ship and cargo type in a language (0 to 21); a single space
// for a type without one. pShipTypeStr holds at least 64 bytes.
void T_NMEA_vGetShipTypeStr(U32 nShipType, U32 nLang, char *pShipTypeStr);
// Recomputes CPA and TCPA of every target against the own boat.
void T_NMEA_vAisCalculateCollisionValue(void);
// The rhumb-line distance in nautical miles between two Mercator points.
void T_NMEA_vCalculateDistance(POINT shipPos1, POINT shipPos2, FLOAT *fDistance);
// Dead reckoning on the Mercator plane: speed in knots, course in degrees,
// time in minutes.
void T_NMEA_vCalFuturePos(const POINT *ptCurPointMM, double speed, double cog, double timeMin, POINT *ptFuturePointMM);
