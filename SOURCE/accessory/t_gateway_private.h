// The gateway link task's state, its register map and its steps, for its
// tests and its fuzz target.
#pragma once

#include "LSVC/l_svc.h"
#include "accessory/t_acc.h"
#include "accessory/t_gateway.h"
#include "accessory/u_accessory.h"
#include "types.h"
#include "view/u_view.h"

// ---- The link's register map ---------------------------------------------------

enum GATEWAY_REGISTER : U16 {
  GW_REG_ATTENTION = 4,
  GW_REG_RESET = 7,
  GW_REG_IDENTIFICATION = 32,
  GW_REG_CLEAR_ALL = 47,
  GW_REG_CONNECTION_MODE = 64,
  GW_REG_HOST_STATUS = 65,
  GW_REG_DATA_REQUEST = 66,
  GW_REG_GPS_ATTENTION = 67,
  GW_REG_BAROMETER_ATTENTION = 68,
  GW_REG_DOWNRIGGER_ATTENTION = 69,
  GW_REG_NAVDATA_ATTENTION = 70,
  GW_REG_TEMPERATURE_ATTENTION = 71,
  GW_REG_DEPTH_ATTENTION = 72,
  GW_REG_GPS_POSITION = 816,
  GW_REG_GPS_SATELLITES = 838,
};
constexpr int GW_IDENTIFICATION_REGISTERS = 13;
constexpr int GW_STARTUP_STATUS_REGISTERS = 3;     // 64 to 66
constexpr int GW_SECONDARY_ATTN_REGISTERS = 8;     // 65 to 72
constexpr int GW_GPS_POSITION_REGISTERS = 22;      // 816 to 837
constexpr int GW_GPS_WITH_SATELLITES_REGISTERS = 46;  // 816 to 861
constexpr U32 GW_SATELLITES = 12;

// Host status word (register 65).
constexpr U16 HOST_ON_LINK = 0x0001;
constexpr U16 HOST_CONNECTION_MASK = 0x000E;
constexpr U16 HOST_INTERNAL_GPS = 0x0010;
constexpr U16 HOST_EXTERNAL_GPS = 0x0020;
constexpr U16 HOST_FIXED_MASK = 0x00C0;
constexpr U16 HOST_FIXED_VALUE = 0x0080;
constexpr U16 HOST_SYNC = 0x0100;
constexpr U16 HOST_WATER_TEMP = 0x0400;
constexpr U16 HOST_AUX_TEMP = 0x0800;
constexpr U16 HOST_DEPTH = 0x1000;
constexpr U16 HOST_DOWNRIGGER = 0x2000;
constexpr U16 HOST_BAROMETER = 0x8000;
constexpr U16 HOST_STATUS_OFF_LINK = 10;  // off the link, connection mode unknown

// Data request word (register 66).
constexpr U16 REQ_GATEWAY_GPS = 0x0001;
constexpr U16 REQ_EXTERNAL_GPS = 0x0002;
constexpr U16 REQ_INTERNAL_GPS = 0x0004;
constexpr U16 REQ_SATELLITES = 0x0008;
constexpr U16 REQ_DEPTH = 0x0010;
constexpr U16 REQ_WATER_TEMP = 0x0020;
constexpr U16 REQ_AUX_TEMP = 0x0040;
constexpr U16 REQ_DOWNRIGGER = 0x0080;
constexpr U16 REQ_ANY_GPS = REQ_GATEWAY_GPS | REQ_EXTERNAL_GPS | REQ_INTERNAL_GPS;

// Attention word (register 4).
constexpr U16 ATTN_PENDING = 0x0001;
constexpr U16 ATTN_HOST_STATUS = 0x0004;
constexpr U16 ATTN_SECONDARY_CLEAR = 0x000C;  // cleared after the secondary read
constexpr U16 ATTN_SECONDARY_MASK = 0x0D7C;
constexpr U16 ATTN_STORAGE = 0x0200;
constexpr U16 ATTN_PLAIN_MASK = 0xF283;
constexpr U16 ATTN_IGNORED = 0x4000;
constexpr U16 ATTN_RESET = 0x8000;

// Identification block (registers 32 to 44).
constexpr U16 GW_WAYPOINT_VERSION = 3;
constexpr U16 GW_ROUTE_VERSION = 3;
constexpr U16 GW_MAX_WAYPOINTS = 2950;
constexpr U16 GW_MAX_ROUTES = 50;
constexpr U16 GW_REVBITS1 = 3;
constexpr U16 GW_REVBIT_LINK_PROTOCOL = 0x0002;

typedef struct tag_CONTROL_HEAD_IDENTIFICATION {
  U16 u16UnitIdNumber;
  U16 u16SerialLineNumber;
  U32 u32DateCode;
  U32 u32Model;  // a MODEL_TYPE value
  U16 u16WaypointVersion;
  U16 u16RouteVersion;
  U16 u16MaxWaypoints;
  U16 u16MaxRoutes;
  U16 u16Reserved;
  U16 u16RevBits1;
  U16 u16RevBits2;
} CONTROL_HEAD_IDENTIFICATION;

// The 13 registers of an identification block, and back.
void T_GATEWAY_vEncodeIdentification(const CONTROL_HEAD_IDENTIFICATION *pId, U16 *pu16Registers);
void T_GATEWAY_vDecodeIdentification(const U16 *pu16Registers, CONTROL_HEAD_IDENTIFICATION *pId);

// A course of exactly this many degrees stands for no valid course.
constexpr float GW_NO_COURSE = 0.0001f;

typedef struct tag_GATEWAY_GPS_POSITION_DATA {
  U32 Time;  // seconds since 1 January 1970, UTC
  U16 FixType;
  U16 GpsMode;
  float Latitude;
  float Longitude;
  float HDOP;
  float EPE;
  float Altitude;
  float SpeedOvrGnd;
  float CourseOvrGnd;
  U16 NumberSatellites;
  float AgeDifferential;
  U16 ReferenceStation;
} GATEWAY_GPS_POSITION_DATA;

typedef struct tag_GATEWAY_SATELLITE {
  U8 u8Number;  // 0: empty slot
  U8 u8Elevation;
  U16 u16Azimuth;
  U8 u8Snr;
  BOOLEAN bUsed;
} GATEWAY_SATELLITE;

typedef struct tag_GATEWAY_SATELLITE_DATA {
  U32 SatelliteInfo[GW_SATELLITES];
} GATEWAY_SATELLITE_DATA;

U32 T_GATEWAY_u32EncodeSatellite(const GATEWAY_SATELLITE *pSat);
GATEWAY_SATELLITE T_GATEWAY_sDecodeSatellite(U32 u32Word);
// The 22 registers of a position block, and back.
void T_GATEWAY_vEncodeGpsPosition(const GATEWAY_GPS_POSITION_DATA *pPos, U16 *pu16Registers);
void T_GATEWAY_vDecodeGpsPosition(const U16 *pu16Registers, GATEWAY_GPS_POSITION_DATA *pPos);
// TRUE unless the course is the no-course mark.
BOOLEAN T_GATEWAY_bCourseValid(float fCourse);

// ---- The task --------------------------------------------------------------------

enum NAVLINK_CONNECTION_MODE : U32 {
  NAVLINK_CONNECT_UNDEFINED = 0,
  NAVLINK_CONNECT_FULL = 1,
  NAVLINK_CONNECT_RECEIVE = 2,
  NAVLINK_CONNECT_SEND = 3,
  NAVLINK_CONNECT_NONE = 4,
  NAVLINK_CONNECT_UNKNOWN = 5,
  NAVLINK_CONNECT_REJECTED = 6,
};

// The tag (private1) of every request of the task.
enum GATEWAY_RESPONSE : U32 {
  RESPONSE_ACKNOWLEDGE = 1,
  RESPONSE_PROGRAMMING = 2,
  RESPONSE_RESETING = 3,
  RESPONSE_STARTUP_SEQUENCE__IDENTIFY_SELF = 4,
  RESPONSE_STARTUP_SEQUENCE__REMOTE_STATUS = 5,
  RESPONSE_STARTUP_SEQUENCE__REMOTE_REVLEVEL = 6,
  RESPONSE_STARTUP_SEQUENCE__FETCH_STATUS = 7,
  RESPONSE_STARTUP_SEQUENCE__SEND_CONNECTION_STATUS = 8,
  RESPONSE_CLEAR_ATTENTION = 9,
  RESPONSE_CLEAR_GPS_ATTENTION = 10,
  RESPONSE_CLEAR_BP_ATTENTION = 11,
  RESPONSE_CLEAR_DL_ATTENTION = 12,
  RESPONSE_CLEAR_TP_ATTENTION = 13,
  RESPONSE_CLEAR_DP_ATTENTION = 14,
  RESPONSE_CLEAR_ALL = 15,
  RESPONSE_RUNTIME__SEND_CONNECTION_STATUS = 16,
  RESPONSE_RUNTIME__IDENTIFY_REMOTE = 17,
  RESPONSE_RUNTIME__REMOTE_REVLEVEL = 18,
  RESPONSE_SYNC_CONNECTION_UPDATE = 19,
  REQUEST_ATTENTION_POLL = 20,
  REQUEST_STORAGE_STATUS = 21,
  REQUEST_SYNC_STORAGE_STATUS = 22,
  REQUEST_GPS_ATTENTION = 23,
  RESPONSE_SEND_HOSTSTATUS_DATAREQ = 24,
  RESPONSE_SEND_GPS_POS = 25,
  RESPONSE_SEND_GPS_SAT = 26,
  RESPONSE_RECV_GPS_POS = 35,
  RESPONSE_RECV_GPS_SAT = 36,
  REQUEST_SECONDARY_ATTENTION = 45,
  RESPONSE_NEW_DEPTH_DATA = 46,
  REQUEST_REMOTE_STATUS = 47,
  RESPONSE_REMOTE_DATA_REQUEST = 48,
  RESPONSE_NEW_BAROMETER_DATA = 61,
  RESPONSE_STORAGE_STATUS_DATA = 62,
  RESPONSE_NEW_DATA_REQUEST = 63,
  LAST_RESPONSE_TYPE = 64,
};

typedef void (*TX_FUNCTION)(U32 u32Parameter);

constexpr U16 GW_CURRENT_VERSION = 4900;  // the firmware this program carries
constexpr U16 GW_OLDEST_REFUSED = 4000;   // this version and older are refused
constexpr U32 GW_CYCLE_MS = 500;
constexpr U32 GW_FIRST_CYCLE_MS = 3000;
constexpr U32 GW_RETRY_WAIT_MS = 20;
constexpr U32 GW_BUSY_LIMIT_MS = 1000;
constexpr int GW_MAX_FAILURES = 2;  // the third failure in a row gives up
constexpr U32 GW_MSG_BUFFER = 257;
constexpr U32 GW_IMAGE_HEAD = 4;
constexpr U32 GW_IMAGE_SIZE = 71556;

// A retry counter, with when the accessory first answered busy to the
// request it serves (0: not busy).
struct GATEWAY_RETRY {
  int n = 0;
  U32 u32BusySinceMs = 0;
};

// GPS source bits of s_u32GPS_Sources: one bit per GPS_SOURCE_ID.
constexpr U32 GPS_SOURCE_BIT(U32 id) { return 1U << id; }

// The records the NMEA task hands over (GW_GGA_Data, GW_GSA_Data, GW_GSV_Data,
// GW_RMC_Data), in the sender's memory layout.
typedef struct tag_GW_GGA_RECORD {
  float Latitude, Longitude;
  U16 FixType;
  U16 NumberSatellites;
  float HDOP, Altitude, PositionError, AgeDifferential;
  U16 ReferenceStation;
} GW_GGA_RECORD;
typedef struct tag_GW_RMC_RECORD {
  U32 Time;
  float Latitude, Longitude;
  float SpeedOvrGnd, CourseOvrGnd;
} GW_RMC_RECORD;
static_assert(sizeof(GW_GGA_RECORD) == 32, "the GGA record as the NMEA task sends it");
static_assert(sizeof(GW_RMC_RECORD) == 20, "the RMC record as the NMEA task sends it");
constexpr U32 GW_GSA_RECORD_BYTES = 26;  // U16 solution mode first
constexpr U32 GW_GSV_RECORD_BYTES = 48;  // twelve satellite words

namespace gateway {

extern U32 s_u32GPS_Sources;
extern U32 s_u32GPS_Override;
extern GATEWAY_GPS_POSITION_DATA s_sRemoteGpsPosition;  // this unit's GPS for the other unit
extern GATEWAY_SATELLITE_DATA s_sRemoteGpsSatellite;

extern ACCESSORY_STATUS s_eAccesoryStatus;
extern BOOLEAN s_bUnitFound;
extern BOOLEAN s_bRunSystemFlag;
extern BOOLEAN s_bFirstReset;
extern BOOLEAN s_bRemoteOnLine;
extern BOOLEAN s_bRemoteLockedOut;
extern BOOLEAN s_bSyncInProgress;
extern BOOLEAN s_bCycleInFlight;      // a cycle's chain waits at the bus
extern BOOLEAN s_bConnectStatusDue;   // a failed status write is repeated at the next tick
extern U32 s_u32ConnectStatusCode;
extern BOOLEAN s_bTimerRunning;
extern S32 s_s32TimerFirstMs;         // the cycle timer's first expiry last started
extern MBOX s_mboxAccTsk;
extern U32 s_u32TimerCtr;
extern U16 s_arLocalHostStatus;
extern U16 s_arRemoteHostStatus;
extern U16 s_u16LocalDataRequest;
extern U16 s_u16RemoteDataRequest;
extern NAVLINK_CONNECTION_MODE s_tRemoteConnection;
extern U16 s_arDeviceChangeStatus;
extern U16 s_arAttnPoll;
extern U32 s_u32SystemState;
extern U16 s_u16SoftwareVersion;
extern U16 s_u16UnitType;
extern void *s_vpDownloadControl;
extern GATEWAY_RETRY s_nGatewayRetry;
extern GATEWAY_RETRY s_nGPSRetry;
extern GATEWAY_RETRY s_nBarometerRetry;
extern GATEWAY_RETRY s_nDownriggerRetry;
extern GATEWAY_RETRY s_nTemperatureRetry;
extern GATEWAY_RETRY s_nDepthRetry;
extern CONTROL_HEAD_IDENTIFICATION s_sRemoteId;
extern GATEWAY_GPS_POSITION_DATA s_sRemoteGps;
extern GATEWAY_SATELLITE_DATA s_sRemoteSatellites;

// The task's waits and its clock; tests point them at a simulated clock.
extern void (*s_pfSleepMs)(U32 u32Ms);
extern U32 (*s_pfNowMs)(void);

void vResetState(void);

}  // namespace gateway

// The firmware image the accessory is brought to (head included).
extern const U8 s_u8gateway_code[GW_IMAGE_SIZE];

void T_GATEWAY_vInit(void);
void T_GATEWAY_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
void T_GATEWAY_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_GATEWAY_vHandleUnitFound(const MSG_UNIT_FOUND *pMsg);
// One tick of the link cycle.
void T_GATEWAY_vHandleTimer(void);
// A completed request from the bus task; frees it.
void T_GATEWAY_vHandleRx(MSG_SEND_2_ACCESSORY *pMsg);
BOOLEAN T_GATEWAY_bHandleResponse(MSG_SEND_2_ACCESSORY *pMsg, TX_FUNCTION pfRetry, U32 u32RetryParameter,
                                  GATEWAY_RETRY *pnRetries, TX_FUNCTION pfFollowOn, U32 u32FollowOnParameter,
                                  TX_FUNCTION pfErrorFunction, U32 u32ErrorParameter);
void T_GATEWAY_vUpdateRemoteStatus(U16 ar_NewStatus);
void T_GATEWAY_vRemoveMeshlane(BOOLEAN bSendStatusChange);
void T_GATEWAY_vRestartAfterReset(U32 u32Unused);
// The reprogramming message over every view (layer 270): the status it
// shows moves on 3 s after a failure or a success.
void T_GATEWAY_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Which GPS this unit requests from the link; the data request written when
// bSendRemoteReq (else the caller writes it).
void T_GATEWAY_vCheckGpsOverride(BOOLEAN bSendRemoteReq);
// A message from another task (command 88); frees its payload.
void T_GATEWAY_vHandleNewGWData(GATEWAY_DATA_MESSAGE *pMsg);

// The requests.
void T_GATEWAY_vSendIdentification(U32 u32Unused);
void T_GATEWAY_vRequestRevLevel(U32 u32Code2);
void T_GATEWAY_vRequestStartupStatus(U32 u32Unused);
void T_GATEWAY_vSendConnectStatus(U32 u32Code);
void T_GATEWAY_vSendDataRequest(U32 u32Unused);
void T_GATEWAY_vRequestRemoteStatus(U32 u32Unused);
void T_GATEWAY_vRequestSecondaryAttn(U32 u32Unused);
void T_GATEWAY_vSendAttnPoll(U32 u32Unused);
void T_GATEWAY_vClearAttentionFlag(U32 u32Bits);
void T_GATEWAY_vTransmitReset(U32 u32Unused);
void T_GATEWAY_vSendClearAll(U32 u32Mask);
