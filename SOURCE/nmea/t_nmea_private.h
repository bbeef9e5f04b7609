// The NMEA task's own records: the port table, the byte-wise receive state,
// the values sent to a linked unit, and the seams through which the task
// sleeps, changes a channel's rate and transmits, so that tests drive the
// task's functions without a serial task or real waits.
#pragma once

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_svc.h"
#include "Nmea2k/n2k_source.h"
#include "accessory/t_gateway.h"
#include "database/h_database.h"
#include "nmea/t_nmea.h"
#include "types.h"

// ---- Ports ----------------------------------------------------------------------------

typedef enum tag_PORT_INDEX : S32 {
  PORT_INDEX_INVALID = -1,
  PORT_INDEX_NETWORK_GPS = 0,
  PORT_INDEX_GATEWAY_GPS = 1,
  PORT_INDEX_EXTERNAL_GPS = 2,
  PORT_INDEX_INTERNAL_GPS = 3,
  PORT_INDEX_REMOTE_EXTERNAL_GPS = 4,
  PORT_INDEX_REMOTE_INTERNAL_GPS = 5,
  PORT_INDEX_EXTERNAL_AIS = 6,
  PORT_INDEX_EXTERNAL_AIS2 = 7,
  PORT_INDEX_NMEA2K_GPS = 8,
  PORT_INDEX_MAX = 9,
} PORT_INDEX;

typedef enum tag_NMEA_PORT_TYPE : U32 {
  NMEA_PORT_TYPE_SERIAL = 0,
  NMEA_PORT_TYPE_NETWORK = 1,
  NMEA_PORT_TYPE_GATEWAY = 2,
  NMEA_PORT_TYPE_NMEA2K = 3,
} NMEA_PORT_TYPE;

typedef enum tag_NMEA_STATE : U32 {
  NMEA_STATE_OFFLINE = 0,
  NMEA_STATE_SCAN = 1,
  NMEA_STATE_DETECT = 2,
  NMEA_STATE_IDENT = 3,
  NMEA_STATE_INIT = 4,
  NMEA_STATE_RESET = 5,
  NMEA_STATE_BAUDRATE = 6,
  NMEA_STATE_NAVMAN_SBAS_1 = 7,
  NMEA_STATE_NAVMAN_SBAS_2 = 8,
  NMEA_STATE_NAVMAN_SBAS_3 = 9,
  NMEA_STATE_ONLINE = 10,
} NMEA_STATE;

typedef enum tag_NMEA_SENTENCE_RATE : U32 {
  NMEA_SENTENCE_RATE_UNKNOWN = 0,
  NMEA_SENTENCE_RATE_DIAG = 1,
  NMEA_SENTENCE_RATE_TEST = 2,
  NMEA_SENTENCE_RATE_CHART = 3,
} NMEA_SENTENCE_RATE;

typedef enum tag_NMEA_RECEIVE_STATE : U32 {
  WAITING_DOLLAR = 0,
  WAITING_STAR = 1,
  WAITING_CHECKSUM1 = 2,
  WAITING_CHECKSUM2 = 3,
  WAITING_SCHAR2 = 4,
  WAITING_CLASS = 5,
  WAITING_ID = 6,
  WAITING_LENGTH1 = 7,
  WAITING_LENGTH2 = 8,
  WAITING_PAYLOAD = 9,
  WAITING_CHECKSUMA = 10,
  WAITING_CHECKSUMB = 11,
  WAITING_NM_SCHAR2 = 12,
  WAITING_NM_LENGTH1 = 13,
  WAITING_NM_LENGTH2 = 14,
  WAITING_NM_PAYLOAD = 15,
  WAITING_NM_CHECKSUM1 = 16,
  WAITING_NM_CHECKSUM2 = 17,
  WAITING_NM_END1 = 18,  // the SiRF frame's end marks 0xB0 0xB3
  WAITING_NM_END2 = 19,
} NMEA_RECEIVE_STATE;

constexpr int NMEA_SENTENCE_SIZE = 150;

typedef struct tag_RX_PARSE_INFO {
  NMEA_RECEIVE_STATE eReceiveState;
  int nCharCount;
  char sSentence[NMEA_SENTENCE_SIZE];
  U8 cGivenChecksum;
  U8 cRunningChecksum;
  U32 u32LengthLSW;
  U32 u32Length;
  U8 cGivenChecksumA, cRunningChecksumA, cGivenChecksumB, cRunningChecksumB;
  U16 u16Length;
  U16 u16RunningChecksum, u16GivenChecksum;
} RX_PARSE_INFO;

typedef struct tag_NMEA_SERIAL_INFO {
  U8 u8Port;
  U8 u8BaudRateIndex;
  U8 u8BaudShiftCounter;
  int nBaudRate;
  int nNewBaudRate;
  QUEUE RxDataQueue;
  QUEUE TxDataQueue;
} NMEA_SERIAL_INFO;

typedef struct tag_PORT_SCAN_STATUS {
  BOOLEAN bLocked;
  BOOLEAN bTimedOutLock;
} PORT_SCAN_STATUS;

// ---- What a linked unit is sent ---------------------------------------------------------

typedef enum tag_DATA_STATUS : U32 { DATA_VALID = 1, DATA_INVALID = 2 } DATA_STATUS;

typedef struct tag_GGA_GPS_DATA {
  float Latitude, Longitude;
  U16 FixType;
  U16 NumberSatellites;
  float HDOP, Altitude, PositionError, AgeDifferential;
  U16 ReferenceStation;
} GGA_GPS_DATA;
typedef struct tag_GSA_GPS_DATA {
  U16 SolutionMode;
  U16 SatelliteIds[12];
} GSA_GPS_DATA;
typedef struct tag_GSV_GPS_DATA {
  U32 SatelliteInfo[12];
} GSV_GPS_DATA;
typedef struct tag_RMC_GPS_DATA {
  U32 Time;
  float Latitude, Longitude;
  float SpeedOvrGnd, CourseOvrGnd;
} RMC_GPS_DATA;
typedef struct tag_HDG_GPS_DATA {
  float MagSensorHeading, MagneticDeviation, MagneticVariation;
} HDG_GPS_DATA;
typedef struct tag_HDT_GPS_DATA {
  float TrueHeading;
} HDT_GPS_DATA;
typedef struct tag_HDM_GPS_DATA {
  float MagneticHeading;
} HDM_GPS_DATA;
typedef struct tag_ROT_GPS_DATA {
  float RateOfTurn;
  DATA_STATUS eStatus;
} ROT_GPS_DATA;

typedef struct tag_GATEWAY_GPS_DATA {
  GPS_SOURCE_ID Data_Source;
  GGA_GPS_DATA GGA_Data;
  GSA_GPS_DATA GSA_Data;
  GSV_GPS_DATA GSV_Data;
  RMC_GPS_DATA RMC_Data;
  HDG_GPS_DATA HDG_Data;
  HDT_GPS_DATA HDT_Data;
  HDM_GPS_DATA HDM_Data;
  ROT_GPS_DATA ROT_Data;
} GATEWAY_GPS_DATA;

// ---- The port record --------------------------------------------------------------------

typedef struct tag_NMEA_PORT_INFO {
  NMEA_STATE eState;
  GPS_TYPE eGPSType;
  NMEA_PORT_TYPE ePortType;
  NMEA_SENTENCE_RATE eSentenceRate;
  GPS_SOURCE_ID eSourceID;
  U32 GPSWritePriority;
  BOOLEAN bDataReceived;
  BOOLEAN bSentenceReceived;
  BOOLEAN bBinaryMsgReceived;
  BOOLEAN bConfiguredNavmanSBAS;
  BOOLEAN bChannelIsAIS;
  BOOLEAN bCalculateCOG;
  BOOLEAN bReceivedVELNED;
  float fLastCOG;
  FOURCHARID fcidGPSStatus;
  int nDataTimeout;
  int nStateTimeout;
  int nWarmStarts;
  U32 u32PFI;
  float fPositionError;
  int *pnSatsInUse;
  NMEA_SERIAL_INFO *pSerialInfo;
  RX_PARSE_INFO *pRxParseInfo;
  GATEWAY_GPS_DATA *pGatewayGPSData;
  double RMC_Lat, RMC_Lon, RMC_pre_Lat, RMC_pre_Lon;
} NMEA_PORT_INFO;

typedef enum tag_NMEA_RESET : U32 {
  NMEA_RESET_NONE = 0,
  NMEA_RESET_COLD = 1,
  NMEA_RESET_HOT = 2,
  NMEA_RESET_FACTORY = 3,
} NMEA_RESET;

// Requests to the NMEA task.
typedef struct tag_GPS_DETECT_MSG {
  GENERIC_MESSAGE Header;
  GPS_SOURCE_ID eSourceID;
} GPS_DETECT_MSG;
typedef struct tag_GPS_RATE_MSG {
  GENERIC_MESSAGE Header;
  S32 eView;  // LAYER_ID; -3 = the current view
} GPS_RATE_MSG;
typedef struct tag_GPS_RESET_MSG {
  GENERIC_MESSAGE Header;
  GPS_SOURCE_ID eSourceID;
  NMEA_RESET eNMEAReset;
} GPS_RESET_MSG;
typedef struct tag_NMEA_NETWORK_MESSAGE {
  GENERIC_MESSAGE Header;
  char *cpMessage;  // owned by the receiver
} NMEA_NETWORK_MESSAGE;

// ---- NMEA 0183 output -------------------------------------------------------------------

constexpr size_t NMEA_POSITION_TEXT = 26;

// One output pass's values, gathered afresh from the store.
typedef struct tag_NMEA_OUT_DATA {
  BOOLEAN bNMEAOutEnabled;
  BOOLEAN bGPSOutEnabled;
  BOOLEAN bGPSValid;
  char sPosition[NMEA_POSITION_TEXT];
  char sTime[8];
  char sDate[8];
  U32 nFixIndicator;
  float fHeading;
  float fMagneticVariation;
  float fSpeed;
  S32 nLocalTimeZone;
  BOOLEAN bNavOutEnabled;
  BOOLEAN bNavValid;
  BOOLEAN bACE;
  BOOLEAN bPPD;
  char sOrigName[12];
  char sDestName[12];
  char sDestPosition[NMEA_POSITION_TEXT];
  float fTRK;
  float fBRG;
  float fXTE;
  float fDTG;
  float fDCV;
  BOOLEAN bDepthValid;
  float fDepth;
  float fDepthOffset;
  BOOLEAN bTempValid;
  float fTemp;
  float fHeadingTrue;
  float fMagneticSensorHeading;
  // The store held 'IMGV', 'IHDC', 'IHDM' at all (their fields stay empty
  // until it does).
  BOOLEAN bMagVarHeld;
  BOOLEAN bHeadingTrueHeld;
  BOOLEAN bSensorHeadingHeld;
} NMEA_OUT_DATA;

void T_NMEA_vHandleTransmit(void);
void T_NMEA_vFetchData(NMEA_OUT_DATA *pData);
// "DDMM.MMMM,N,DDDMM.MMMM,E," (NMEA_POSITION_TEXT bytes with the terminator).
void T_NMEA_vPrintPosition(POSITION pos, char *pcText);
// Command 77: an item of the NMEA 2000 GPS; once time, position, heading and
// speed have come, GGA, RMC and the satellite texts are parsed on its port.
void T_NMEA_vHandleNMEA2kMessage(const NMEA2K_MESSAGE *pMsg);
void T_NMEA_vResetNMEA2kRefeed(void);
// Completes a sentence ending in '*' with its checksum, CR LF and the terminator.
void T_NMEA_vAppendChecksum(char *pcSentence);
void T_NMEA_vTransmitDPT(NMEA_OUT_DATA *pData);
void T_NMEA_vTransmitHDG(NMEA_OUT_DATA *pData);
void T_NMEA_vTransmitHDT(NMEA_OUT_DATA *pData);
void T_NMEA_vTransmitGLL(NMEA_OUT_DATA *pData);
void T_NMEA_vTransmitVTG(NMEA_OUT_DATA *pData);
void T_NMEA_vTransmitGGA(NMEA_OUT_DATA *pData);
void T_NMEA_vTransmitZDA(NMEA_OUT_DATA *pData);
void T_NMEA_vTransmitAPB(NMEA_OUT_DATA *pData);
void T_NMEA_vTransmitBWR(NMEA_OUT_DATA *pData);
void T_NMEA_vTransmitMTW(NMEA_OUT_DATA *pData);
void T_NMEA_vTransmitRMB(NMEA_OUT_DATA *pData);
void T_NMEA_vTransmitRMC(NMEA_OUT_DATA *pData);

// ---- Task state shared between its modules ----------------------------------------------

namespace nmea {

constexpr U32 ITEM_TIMEOUT_S = 4;  // live values expire 4 s after their source's last write

extern NMEA_PORT_INFO *s_NMEAPortInfo[PORT_INDEX_MAX];
extern PORT_SCAN_STATUS s_aPortStatusArray[4];
extern U32 s_u32SystemState;
extern BOOLEAN s_bIgnoreInput;
extern BOOLEAN s_sbNmeaOutOn;
extern S8 s_s8AcquisitionPeriod;
extern BOOLEAN s_bPortScanTimeOut;
extern S8 timerCtr;
extern int s_nTimeDivider;
extern BOOLEAN s_balready_disconnected;
extern BOOLEAN s_bcompassIdentified;
extern BOOLEAN s_bGPSDetected;
extern BOOLEAN s_bExtGPSConnected;

// The seams: a pause of the task, the synchronous rate change of a channel
// and the bytes handed to a channel. Tests replace them with recorders.
extern void (*g_pfnSleepMs)(U32 u32Ms);
extern void (*g_pfnSetChannelRate)(U8 u8Port, U32 u32Rate);
extern void (*g_pfnTransmit)(U8 u8Port, const char *pcData, int nSize);

// Everything back to the start of the program (records freed).
void vResetState(void);
// The output phase (0 to 3) and its reset.
int s_nOutputPhase(void);
void vResetOutput(void);
// The deviation of the last HDG received and its letter ('\0' before any).
float fMagDeviation(void);
char cMagDevDirection(void);

// Source → port index (PORT_INDEX_INVALID for a source without a port).
PORT_INDEX eGetPortIndex(U32 eSourceID);
NMEA_PORT_INFO *pPortOfSource(U32 eSourceID);

// Waits until the channel's transmit queue is empty (polled every 100 ms, at
// most 5 s), then 100 ms more.
void vWaitTransmitted(const NMEA_SERIAL_INFO *pSerialInfo);
void vSend(const NMEA_SERIAL_INFO *pSerialInfo, const U8 *pData, int nSize);
// Sends an NMEA text whose "XX" after the '*' is replaced by the checksum
// (or, when it ends at the '*', gets the checksum and CR LF appended).
void vSendSentence(const NMEA_SERIAL_INFO *pSerialInfo, const char *pcText);
// The XOR of the characters between the start character and '*'.
U8 u8Checksum(const char *pcText);

// Data-store writes with a port's priority and the 4-s time-out.
void vWriteFloat(FOURCHARID id, float f, U32 u32Priority, DATA_TYPE type);
void vWriteU32(FOURCHARID id, U32 u, U32 u32Priority, DATA_TYPE type);
void vWriteS32(FOURCHARID id, S32 s, U32 u32Priority, DATA_TYPE type);

// Sends a copy of a record to the linked unit's gateway task when it runs.
void vSendGatewayData(const NMEA_PORT_INFO *pPort, GATEWAY_DATA_IDS eType, const void *pData, U32 u32Size);

// Supervision of one port (500-ms step) and one tick of the task.
void vHandlePortStateMachine(NMEA_PORT_INFO *pPort);

}  // namespace nmea

// ---- The task's functions ----------------------------------------------------------------

NMEA_PORT_INFO *T_NMEA_pInitPortInfo(U32 eSourceID);
void T_NMEA_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
// The task's start-up and the handling of one message, one channel claim and
// one tick; the wait list they may edit.
void T_NMEA_vInit(void);
void T_NMEA_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_NMEA_vHandleNewData(FOURCHARID id, U32 u32Value, BOOLEAN bValid);
void T_NMEA_vHandleRunSystem(void);
void T_NMEA_vHandleTimer(SEMA *wait_list);
void T_NMEA_vChannelClaimed(SEMA *wait_list);
SEMA *T_NMEA_pWaitList(void);

// Reception and parsing.
void T_NMEA_vHandleReceive(BOOLEAN bIgnoreInput, NMEA_PORT_INFO *pNMEAPortInfo);
void T_NMEA_vReceiveByte(NMEA_PORT_INFO *pPort, U16 u16Element);
void T_NMEA_vParseSentence(char *pSentence, NMEA_PORT_INFO *pNMEAPortInfo);
void T_NMEA_vParseRMC(char *pSentence, NMEA_PORT_INFO *pNMEAPortInfo);
void T_NMEA_vParseHDG(char *pSentence, NMEA_PORT_INFO *pNMEAPortInfo);
void T_NMEA_vParseGSA(char *pSentence, NMEA_PORT_INFO *pNMEAPortInfo);
void T_NMEA_vParseGSV(char *pSentence, NMEA_PORT_INFO *pNMEAPortInfo);
BOOLEAN T_NMEA_bParseLatLon(char **ppSentence, U32 GPSSourceWritePriority, double *pf_ParsedLat, double *pf_ParsedLon);
BOOLEAN T_NMEA_bUpdateLatLon(POSITION *NewPos, U32 TimeOfPos, U32 DBWritePriority);
float T_NMEA_fUpdateHeading(BOOLEAN bCOGValid, float fCourseOvrGnd, float fSpeedOvrGnd, U32 GPSSourceWritePriority);
float T_NMEA_fUpdateHeading_RMC(BOOLEAN bCOGValid, float fCourseOvrGnd, float fSpeedOvrGnd,
                                NMEA_PORT_INFO *pNMEAPortInfo);
void T_NMEA_vCalulateMovingAvgSOGAndCOG(float fSpeed, U8 u8Samples, U32 u32Index, float *pfSamples, float *pfResult);
// The parser's statics back to the start of the program.
void T_NMEA_vResetParser(void);
void T_NMEA_vResetSatellites(void);

// Receivers: identification and set-up.
void T_NMEA_vHandleScanBaudRate(NMEA_SERIAL_INFO *pSerialInfo, int nMinShift, int nMaxShift);
void T_NMEA_vIdentifyGPS(NMEA_PORT_INFO *pPort);
void T_NMEA_vInitializeGPS(NMEA_RESET eNMEAReset, NMEA_PORT_INFO *pPort);
void T_NMEA_vTransmitUBloxInitialization(NMEA_RESET eNMEAReset, NMEA_PORT_INFO *pPort);
void T_NMEA_vTransmitNavmanInitialization(NMEA_RESET eNMEAReset, NMEA_PORT_INFO *pPort);
void T_NMEA_vSetupSentences(NMEA_PORT_INFO *pPort, S32 eView);
void T_NMEA_vSetupUBloxSentences(NMEA_PORT_INFO *pPort);
void T_NMEA_vSetupNavmanSentences(NMEA_PORT_INFO *pPort);
void T_NMEA_vChangeBaudRate(int nBaudRate, NMEA_PORT_INFO *pPort);
void T_NMEA_vSendBaudRateCommand(int nTargetRate, NMEA_SERIAL_INFO *pSerialInfo, const char *pCommand);
void T_NMEA_vNavmanSwitchToBinary(NMEA_SERIAL_INFO *pSerialInfo);
void T_NMEA_vNavmanSwitchToNMEA(NMEA_SERIAL_INFO *pSerialInfo);
void T_NMEA_vNavmanSetupSBAS(NMEA_SERIAL_INFO *pSerialInfo);
void T_NMEA_vGPSDetected(NMEA_PORT_INFO *pPort);
void T_NMEA_vRegenerateGPSSourcePriorityMenu(void);

// The handheld remote's dongle and the heading sensor (their sentences,
// the remote task's requests, the compass commands 81 to 85, menus and reset).
struct tag_MSG_BLUETOOTH_REMOTE_GENERIC;
void T_NMEA_vHandleRemoteSentence(const char *pcSentence);
void T_NMEA_vHandleRemoteTransmit(const struct tag_MSG_BLUETOOTH_REMOTE_GENERIC *pMsg);
void T_NMEA_vHandleCompassSentence(const char *pcSentence, NMEA_PORT_INFO *pPort);
void T_NMEA_vHandleCompassCommand(CMD_ID cmd, S32 s32Arg);
void T_NMEA_vSetupCompassMenus(void);
void T_NMEA_vResetCompassAndMenu(void);

// Neighbours of the task not built yet (network sharing, sentence output,
// the GPS status page): each answers as idle.
BOOLEAN T_NMEA_bSendToNetworkDestinations(const char *pcText, U32 eSource);
BOOLEAN T_NMEA_bNetworkWantsDetail(U32 eSource);
void T_NMEA_vSetupNetworkInterface(void);
void T_NMEA_vRequestNetworkDetail(BOOLEAN bDetail);
void T_NMEA_vStopNetworkSharing(void);
void T_NMEA_vRegisterDiagnosticView(void);
// The AIS decoder and the collision values, each under the AIS target lock.
// A VDM sentence (talker first, no '!') heard on a port at 'IDTM' u32Time;
// u32Port keeps apart the fragments of messages arriving on several ports.
void T_NMEA_vAisDecodeAndRecompute(const char *pcSentence, U32 u32Time, U32 u32Port);
void T_NMEA_vSetupAisMenus(void);
void T_NMEA_vAisRecompute(void);
