// The gateway link task's state, its register map and its steps, for its
// tests and its fuzz target.
#pragma once

#include <atomic>

#include "u_depth_average.h"
#include "LSVC/l_svc.h"
#include "accessory/t_acc.h"
#include "accessory/t_gateway.h"
#include "accessory/u_accessory.h"
#include "menu/u_menu.h"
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
  GW_REG_BAROMETER = 320,  // to 357
  GW_REG_BP_SELFTEST = 330,
  GW_REG_BP_CLEAR_HISTORY = 331,
  GW_REG_BP_SAMPLE = 332,  // 26 registers
  GW_REG_BP_TREND = 333,   // 25 registers
  GW_REG_DR_CONFIG = 562,  // 17 per downrigger
  GW_REG_DR_SNT = 665,
  GW_REG_DR_OPDATA = 704,
  GW_REG_DR_COMMAND = 718,
  GW_REG_DR_ZONE_ALARM = 719,
  GW_REG_DEPTH = 800,
  GW_REG_GPS_POSITION = 816,
  GW_REG_GPS_SATELLITES = 838,
  GW_REG_WATER_TEMP = 880,
  GW_REG_AUX_TEMP = 896,
};
constexpr int GW_BP_CONFIG_REGISTERS = 11;  // 320 to 330
constexpr int GW_BP_SAMPLE_REGISTERS = 26;
constexpr int GW_BP_TREND_REGISTERS = 25;
constexpr int GW_DR_CONFIG_REGISTERS = 17;
constexpr int GW_DR_OPDATA_REGISTERS = 14;
constexpr int GW_DR_SNT_REGISTERS = 5;
constexpr int GW_SENSOR_BLOCK_REGISTERS = 8;
constexpr int GW_IDENTIFICATION_REGISTERS = 13;
constexpr int GW_STARTUP_STATUS_REGISTERS = 3;        // 64 to 66
constexpr int GW_SECONDARY_ATTN_REGISTERS = 8;        // 65 to 72
constexpr int GW_GPS_POSITION_REGISTERS = 22;         // 816 to 837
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
  RESPONSE_SEND_REMOTE_DEPTH = 27,
  RESPONSE_SEND_REMOTE_TEMP = 28,
  RESPONSE_SEND_REMOTE_AUXTEMP = 29,
  RESPONSE_SEND_DOWNRIGGER_CONFIG = 30,
  RESPONSE_SEND_DOWNRIGGER_COMMAND = 31,
  RESPONSE_SEND_DOWNRIGGER_ZONEALARM = 32,
  RESPONSE_SEND_DOWNRIGGER_OPDATA = 33,
  RESPONSE_SEND_REMOTE_SPEEDNTEMP = 34,
  RESPONSE_RECV_GPS_POS = 35,
  RESPONSE_RECV_GPS_SAT = 36,
  RESPONSE_RECV_REMOTE_DEPTH = 37,
  RESPONSE_RECV_REMOTE_TEMP = 38,
  RESPONSE_RECV_REMOTE_AUXTEMP = 39,
  RESPONSE_RECV_DOWNRIGGER_CONFIG = 40,
  RESPONSE_RECV_DOWNRIGGER_COMMAND = 41,
  RESPONSE_RECV_DOWNRIGGER_ZONEALARM = 42,
  RESPONSE_RECV_DOWNRIGGER_OPDATA = 43,
  RESPONSE_RECV_REMOTE_SPEEDNTEMP = 44,
  REQUEST_SECONDARY_ATTENTION = 45,
  RESPONSE_NEW_DEPTH_DATA = 46,
  REQUEST_REMOTE_STATUS = 47,
  RESPONSE_REMOTE_DATA_REQUEST = 48,
  REQUEST_BAROMETER_ALTITUDE_UNITS = 49,
  REQUEST_BAROMETER_PRESSURE_UNITS = 50,
  REQUEST_BAROMETER_ALTITUDE_OFFSET = 51,
  REQUEST_BAROMETER_PRESSURE_OFFSET = 52,
  REQUEST_BAROMETER_VOLTAGE_ALARM = 53,
  REQUEST_BAROMETER_PRESSURE_ALARM = 54,
  REQUEST_BAROMETER_TRENDING = 55,
  REQUEST_BAROMETER_SELFTEST = 56,
  REQUEST_BAROMETER_TREND = 57,
  REQUEST_BAROMETER_SAMPLE = 58,
  RESPONSE_SYNC_BAROMETER_CONFIG = 59,
  RESPONSE_SYNC_BAROMETER_TREND = 60,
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

extern std::atomic<ACCESSORY_STATUS> s_eAccesoryStatus;
extern BOOLEAN s_bUnitFound;
extern BOOLEAN s_bRunSystemFlag;
extern BOOLEAN s_bFirstReset;
extern BOOLEAN s_bRemoteOnLine;
extern BOOLEAN s_bRemoteLockedOut;
extern BOOLEAN s_bSyncInProgress;
extern BOOLEAN s_bCycleInFlight;     // a cycle's chain waits at the bus
extern BOOLEAN s_bConnectStatusDue;  // a failed status write is repeated at the next tick
extern BOOLEAN s_bSecondaryAttnDue;  // a given-up secondary read is repeated at the next poll
extern U32 s_u32ConnectStatusCode;
extern BOOLEAN s_bTimerRunning;
extern S32 s_s32TimerFirstMs;  // the cycle timer's first expiry last started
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
// The link task's side of the message: the status shown has had its time.
void T_GATEWAY_vMessageShown(ACCESSORY_STATUS eShown);

struct MSG_GATEWAY_MESSAGE_SHOWN {
  GENERIC_MESSAGE Header;  // command CMD_ID_GATEWAY_MESSAGE_SHOWN
  ACCESSORY_STATUS eShown;
};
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

// ---- Sharing of sensors and devices (t_gateway_share*.cpp) ------------------------

struct tag_MESSAGE_NEW_DATA;

// Depth attention (s_arRemoteDepthAttn) and temperature attention
// (s_arRemoteTempAttn): the low byte holds the bits read from registers 72
// and 71 not yet served, the high byte what to send.
constexpr U16 DP_SEND_OWN_ALARM = 0x1000, DP_SEND_REMOTE_ALARM = 0x2000, DP_SEND_OWN_CANCEL = 0x4000,
              DP_SEND_REMOTE_CANCEL = 0x8000;
constexpr U16 TP_SEND_OWN_ALARM = 0x0100, TP_SEND_REMOTE_ALARM = 0x0200, TP_SEND_OWN_CANCEL = 0x0400,
              TP_SEND_REMOTE_CANCEL = 0x0800;
constexpr U16 TX_SEND_OWN_ALARM = 0x1000, TX_SEND_REMOTE_ALARM = 0x2000, TX_SEND_OWN_CANCEL = 0x4000,
              TX_SEND_REMOTE_CANCEL = 0x8000;
constexpr U16 DP_READ_MASK = 0x0063, TP_READ_MASK = 0x0055, TX_READ_MASK = 0x00AA;

// Downrigger attention (s_arDownRiggerAttn): read bits as register 69 has
// them, send bits of this unit.
constexpr U16 DL_READ_CONFIG = 0x00FC, DL_READ_COMMAND = 0x0100, DL_READ_ZONE_ALARM = 0x0200;
constexpr U16 DL_SEND_CONFIG = 0x1000, DL_SEND_COMMAND = 0x2000, DL_SEND_ZONE_ALARM = 0x4000;
constexpr U16 DL_PENDING_READS = 0xC3FC;

// Echo flags (s_U16DatabaseFlags): the setting was written here from the
// link, so its change is not sent back.
constexpr U16 ECHO_SBAO = 0x0001, ECHO_SBPO = 0x0002, ECHO_SBTS = 0x0004, ECHO_SUAT = 0x0008, ECHO_SUPR = 0x0010,
              ECHO_SBPA = 0x0020, ECHO_SBVA = 0x0040, ECHO_SDDA = 0x0080, ECHO_YSDA = 0x0100, ECHO_CRDA = 0x0200,
              ECHO_SATM = 0x1000, ECHO_SATX = 0x2000, ECHO_SRTM = 0x4000, ECHO_SRTX = 0x8000;

namespace gateway {

extern BOOLEAN s_bLocalDepth, s_bLocalTemperature, s_bLocalAuxTemperature;
extern BOOLEAN s_bRemoteDepthEnable, s_bRemoteTempEnable, s_bRemoteAuxTempEnable;
extern U16 s_arRemoteDepthAttn;
extern U16 s_arRemoteTempAttn;
extern ACC_DEPTH_AVERAGE s_Depth;
extern float s_fAvgDepth;
extern U16 s_U16DatabaseFlags;
extern U32 s_eCurrentMenu;
extern BOOLEAN s_bLocalBarometer, s_bRemoteBarometer;
extern BOOLEAN s_bLocalDownrigger, s_bRemoteDownrigger;
extern U16 s_arDownRiggerAttn;
extern U16 s_u16DrCommand;
extern int s_nActiveDR;
extern BOOLEAN s_bCalyraEnable;

// Requests to the accessory at the link's bus address.
void vReadRegs(GATEWAY_RESPONSE eCode, U32 u32Code2, U16 u16Register, int nRegisters);
void vWriteRegs(GATEWAY_RESPONSE eCode, U32 u32Code2, U16 u16Register, const U16 *pu16Values, int nRegisters);
void vWriteReg(GATEWAY_RESPONSE eCode, U32 u32Code2, U16 u16Register, U16 u16Value);
// The reply whose follow-on or failure function runs now.
const MSG_SEND_2_ACCESSORY *pCurrentReply(void);
U16 u16ReplyRegister(int nIndex);
void vPutFloat(U16 *pu16Registers, float f);
float fGetFloat(const U16 *pu16Registers);
// The other unit is on the link and has that device.
bool bRemoteHas(U16 u16HostBit);
// A setting from the link (its raw 32 bits), stored with its echo flag set
// so that its change is not sent back; a flag that was set is taken.
void vEchoWrite(FOURCHARID id, U16 u16Flag, U32 u32Raw);
void vEchoFloat(FOURCHARID id, U16 u16Flag, float f);
bool bTakeEcho(U16 u16Flag);
// The Off/On item of a setting under the link's sub-menu, offered while the
// other unit has the device, withdrawn when it is gone.
void vOfferRemoteItem(MENU_TEXT_TABLE pItem, U32 u32Priority, FOURCHARID setting, bool bOffer);

void vShareResetState(void);
// Start of the cycle: the depth average of the last tick's samples.
void vShareTick(void);
// Announces the local sensors whose presence changed; TRUE when it did (the
// tick ends there).
bool bShareDeviceChange(void);
void vShareEndStartup(void);
// The other unit's host status bits that concern the sensors changed.
void vShareRemoteStatus(U16 u16Changed, U16 u16New);
// The other unit's data request, before it is kept.
void vShareRemoteRequest(U16 u16New);
// Registers 67 to 72 of the secondary attention.
void vShareSecondaryAttn(const U16 *pu16Registers65to72);
// A data-store notification; the local host status and request may change.
void vShareNewData(const struct tag_MESSAGE_NEW_DATA *pMsg);
// A sensor message of another task; FALSE when it is not one of them.
bool bShareNewGWData(const GATEWAY_DATA_MESSAGE *pMsg);
// Replies of the sharing requests; FALSE when the code is not theirs.
bool bShareHandleRx(MSG_SEND_2_ACCESSORY *pMsg);
// The registers a sharing read asks for, 0 when the code is not one.
int nShareReadRegisters(U32 u32Code, U32 u32Code2);

// The barometer and downrigger half (t_gateway_share_devices.cpp).
void vDevicesResetState(void);
void vBarometerDeviceChange(void);
void vDownriggerDeviceChange(void);
void vDevicesRemoteStatus(U16 u16Changed, U16 u16New);
void vDevicesRemoteRequest(U16 u16New);
void vBarometerAttention(U16 u16Word);
void vDownriggerAttention(U16 u16Word);
bool bDevicesNewData(FOURCHARID id, U32 u32Value);
bool bDevicesNewGWData(const GATEWAY_DATA_MESSAGE *pMsg);
bool bDevicesHandleRx(MSG_SEND_2_ACCESSORY *pMsg);
int nDevicesReadRegisters(U32 u32Code);
// The receiving half of the cycle, from the GPS read on.
void vReceivingHalf(U32 u32Unused);
// The downrigger halves of the cycle; each ends in the next step.
void vDownriggerSendSteps(void);
void vDownriggerReadSteps(void);
// A downrigger configuration, command or zone alarm waits to be written.
bool bDownriggerSendPending(void);

}  // namespace gateway

// The steps of the cycle after the GPS is written or read.
void T_GATEWAY_vGpsSatelliteSent(U32 u32Unused);
void T_GATEWAY_vGpsSatelliteRcvd(U32 u32Unused);
// The sensor blocks.
void T_GATEWAY_vSendRemoteDepth(U32 u32Unused);
void T_GATEWAY_vSendRemoteTemp(U32 u32Unused);
void T_GATEWAY_vSendRemoteAuxTemp(U32 u32Unused);
void T_GATEWAY_vRecvRemoteDepth(U32 u32Attention);
void T_GATEWAY_vRecvRemoteTemp(U32 u32Attention);
void T_GATEWAY_vRecvRemoteAuxTemp(U32 u32Attention);
// Sensor block layout: which registers of a block (offsets 0 to 7) one
// write or read covers, given the two units' requests and the bits.
struct GW_SENSOR_RANGE {
  int nFirst;  // -1: nothing
  int nLast;
};
