// The service-location client (task 54, mailbox 55, published as 'TSLC'):
// once a second it announces this unit's services again when due, advances
// the discovery of every unit's services (nine types, one a second) and
// publishes each full cycle as the global service directory, runs the server
// monitor, watches the other units' "client" records and notices the network
// going down and coming back. Other tasks ask it through the look-ups below.
#pragma once

#include "LSVC/l_svc.h"
#include "network/gmsg.h"
#include "network/u_service_directory.h"
#include "sonar/s_sonar.h"
#include "types.h"

// The first three bytes of every MAC text of the unit (a locally administered prefix).
constexpr U8 SLP_MAC_VENDOR_PREFIX[3] = {0x02, 0x56, 0x4C};
// This unit's network model number (the network device model list).
constexpr U32 NET_MODEL_THIS_UNIT = 12;
constexpr U32 SLP_CLIENT_PORT = 49152;  // of the "client" presence record; nothing listens

// The services this unit announces, in table order.
typedef enum tag_MyServiceTypes : U32 {
  SERVICE_SONAR_2D = 0,
  SERVICE_SONAR_PV = 1,
  SERVICE_SONAR_FV = 2,
  SERVICE_SONAR_360 = 3,
  SERVICE_GPS = 4,
  SERVICE_TEMPERATURE = 5,
  SERVICE_NAVIGATION = 6,
  SERVICE_CLIENT = 7,
  SERVICE_RADAR_MASTER = 8,
  NUMBER_OF_SERVICE_TYPES = 9,
} MyServiceTypes;

extern const char *const serviceNames[NUMBER_OF_SERVICE_TYPES];
extern const char *const serviceNamesFull[NUMBER_OF_SERVICE_TYPES];
extern const U16 servicePorts[NUMBER_OF_SERVICE_TYPES];

// The network data sources, by their selector items.
typedef enum tag_SERVICE_SEL : U32 {
  SERVICE_SEL_SONAR_2D = 0,
  SERVICE_SEL_SONAR_PV = 1,
  SERVICE_SEL_SONAR_FV = 2,
  SERVICE_SEL_SONAR_360 = 3,
  SERVICE_SEL_GPS = 4,
  SERVICE_SEL_TEMP1 = 5,
  SERVICE_SEL_TEMP2 = 6,
  SERVICE_SEL_TEMP3 = 7,
  SERVICE_SEL_TEMP4 = 8,
  SERVICE_SEL_RADAR = 9,
} SERVICE_SEL;
constexpr U32 SELECTOR_ROWS = 9;

typedef enum tag_CLIENT_STATE_TYPE : U32 {
  CLIENT_STATE_UNSELECTED = 0,
  CLIENT_STATE_LOCAL = 1,
  CLIENT_STATE_REMOTE_DISCONNECTED = 2,
  CLIENT_STATE_REMOTE_REGISTER = 3,
  CLIENT_STATE_REMOTE_CONNECTED = 4,
  CLIENT_STATE_REMOTE_TIMEOUT = 5,
  CLIENT_STATE_REMOTE_TIMEOUT_REGISTER = 6,
} CLIENT_STATE_TYPE;

// ---- Look-ups for other tasks (any thread) -------------------------------------------
// An IPv4 address as a U32 holds the first dotted number in its low byte.

U32 T_SLP_CLIENT_u32GetSweepingMac(void);
U32 T_SLP_CLIENT_u32GetDeviceModelNameEnum(void);
// TRUE when the alias "eth0:serv" has an address (written to *pu32IPAddress).
BOOLEAN T_SLP_CLIENT_bIsRadarMaster(U32 *pu32IPAddress);
// The radar master's address and stream group (16-byte buffers; "0.0.0.0"
// when missing or, for the group, not a group of 239.0.0.0/8) and its state
// (3 normal, 4 otherwise); TRUE only when it announces its state.
BOOLEAN T_SLP_CLIENT_bFindRadarMasterService(char *pServerIp, char *pMulticastIp, U32 *pu32RadarMasterState);
// Has the segmented-UDP receiver join or leave the radar stream; FALSE (and
// nothing sent) when the text is not a group of 239.0.0.0/8.
BOOLEAN T_SLP_CLIENT_bRegisterForRadarMulticast(const char *pMulticastAddress, U32 u32Port, BOOLEAN bRegister);
U32 T_SLP_CLIENT_u32GetTransducerFromServerIP(U32 u32ServerIP, U32 u32ServerPort, U32 u32MapIndex);
U32 T_SLP_CLIENT_u32GetSupportedBeams(U32 u32ServerIP, U32 u32ServerPort, U32 u32MapIndex);
U32 T_SLP_CLIENT_u32GetMACFromAddress(U32 u32IpAddress);
BOOLEAN T_SLP_CLIENT_bGetServerFromMAC(const char *serviceString, U32 mac, U32 *u32ServerIP, U32 *u32ServerPort);
BOOLEAN T_SLP_CLIENT_bGetServerFromMACFromItem(const char *item, U32 mac, U32 *u32ServerIP, U32 *u32ServerPort);
BOOLEAN T_SLP_CLIENT_bIsConnected(FOURCHARID fcid);
// The GPSFixType of a receiver's position fix indicator (0 none, 1 fix,
// 2 and above enhanced).
U32 T_SLP_CLIENT_u32FixTypeFromIndicator(U32 u32Indicator);
// "xx:xx:xx:xx:xx:xx" from the vendor prefix and the low 24 bits (18 bytes).
void T_SLP_CLIENT_vFormatMac(U32 u32Mac, char *pcText);

// ---- The task's steps, for its thin loop and for tests --------------------------------

void T_SLP_CLIENT_vMain(void);
void T_SLP_CLIENT_vInit(void);
// One message of mailbox 55, released; TRUE after the shut-down (the task
// then only drains its mailbox).
BOOLEAN T_SLP_CLIENT_bHandleMessage(GENERIC_MESSAGE *pMsg);
void T_SLP_CLIENT_vTick(void);
// Forgets the task's state, as at process start (the handle is closed).
void T_SLP_CLIENT_vResetState(void);
// Announces the navigation service now (when sharing is on and the network up).
BOOLEAN T_SLP_CLIENT_registerNavigationService(const char *pcMac, const char *pcName);

// ---- The data tasks' requests and reports -------------------------------------------------

// Why a data task lost its server.
typedef enum tag_CONNECTION_LOST_REASON : U32 {
  CONNECTION_LOST_NOT_FOUND = 1,
  CONNECTION_LOST_REG_FAILED = 2,
  CONNECTION_LOST_TIMEOUT = 3,
  CONNECTION_LOST_DISCONNECT = 4,
} CONNECTION_LOST_REASON;

typedef enum tag_CONNECTION_SUCCESS_REASON : U32 {
  CONNECTION_SUCCESS_REG_SUCCESS = 2,
} CONNECTION_SUCCESS_REASON;

// Command 122 to a data task (mailboxes 8, 16, 19, 24): register with (TRUE)
// or leave (FALSE) the server at ip (as the socket layer stores it) and port.
typedef struct tag_NETWORK_REGISTER_4DATA_MESSAGE {
  GENERIC_MESSAGE header;
  BOOLEAN bRegister;
  U32 ip;
  U32 port;
  U32 userData;       // the sonar rows' selector id, else the tag
  U32 userDataLocal;  // a leave request's new tag
} NETWORK_REGISTER_4DATA_MESSAGE;

// Command 120 to mailbox 55: the data task is connected to its server.
typedef struct tag_NETWORK_SERVER_CONNECT_MESSAGE {
  GENERIC_MESSAGE header;
  GMSG_ADDRESS sServerAddress;
  SERVICE_SEL eService;
} NETWORK_SERVER_CONNECT_MESSAGE;

// Command 121 to mailbox 55: the server of a source is lost.
typedef struct tag_NETWORK_SERVER_CONNECTION_LOST_MESSAGE {
  GENERIC_MESSAGE header;
  U32 u32SourceEnum;  // the source's dialog (DIALOG_TYPE_ENUM)
  GMSG_ADDRESS sServerAddress;
  CONNECTION_LOST_REASON eConnectionLostReason;
} NETWORK_SERVER_CONNECTION_LOST_MESSAGE;

// Command 125 to mailbox 55: the registration was sent.
typedef struct tag_NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE {
  GENERIC_MESSAGE header;
  SERVICE_SEL eServiceSel;
  GMSG_ADDRESS sServerAddress;
  CONNECTION_SUCCESS_REASON eConnectionReason;
} NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE;

// ---- Server choice and source lists (their own module) ----------------------------------

void T_SLP_CLIENT_vReinitializeSelectorServiceMap(void);
// Follows the row's selector item: leaves the server last acted on, asks the
// data task to register with the chosen one and joins its sonar stream.
BOOLEAN T_SLP_CLIENT_bManageNetworkConnection(U32 mapIndex);
// Joins or leaves the sonar stream of the unit u32Mac (a stream that another
// row still receives is not left).
void T_SLP_CLIENT_vRegisterForMulticast(FOURCHARID u32Fcid, const char *pcServiceString, U32 u32Mac, BOOLEAN bRegister);
// The reaction to a loss report (or the start-up warning, without an address).
void T_SLP_CLIENT_vServerConnectionLostUI(U32 u32SourceEnum, const GMSG_ADDRESS *pFaultServerAddress,
                                          CONNECTION_LOST_REASON eConnectionLostReason);
// Once, on the first full tick 75 s after start: every chosen source that is
// not on the network raises its "not found" dialog.
void T_SLP_CLIENT_vCheckForPeersAndWarn(void);
void sendUnregisterForDataMessage(U32 u32Mailbox, U32 u32ServerIP, U32 u32ServerPort, U32 userData, U32 userDataLocal,
                                  FOURCHARID FourCharID);
// A selector item or 'SMAC' changed.
void T_SLP_CLIENT_vHandleSelectorChange(FOURCHARID fcid);
// Commands 120, 121 and 125 of the data tasks.
void T_SLP_CLIENT_vHandleServerReport(const GENERIC_MESSAGE *pMsg);

// A column value read from one directory item.
typedef U32 (*ATTR_GET_FUNCTION)(const char *item);
U32 T_SLP_CLIENT_vGetSonarTransducerId(const char *item);
U32 T_SLP_CLIENT_vGetSonarTransducerFrequencies(const char *item);
U32 T_SLP_CLIENT_vGetGPSType(const char *item);
U32 T_SLP_CLIENT_vGetGPSFix(const char *item);
U32 T_SLP_CLIENT_vGetTemperatureSource(const char *item);
U32 T_SLP_CLIENT_vGetZero(const char *item);

// Applies a directory of added (TRUE) or removed (FALSE) services to every
// source list and to navigation sharing.
void T_SLP_CLIENT_vUpdateMenus(ServiceDirectoryType *pDirectory, BOOLEAN bAddItems);
void T_SLP_CLIENT_vUpdateGenericMenu(NET_SOURCE_TYPE sourceType, ServiceDirectoryType *pDirectory, BOOLEAN bAddItems,
                                     const char *serviceValue, const char *instanceValue, U32 packedMacValue,
                                     ATTR_GET_FUNCTION fpGetColumn3Value, ATTR_GET_FUNCTION fpGetColumn4Value);
void T_SLP_CLIENT_vUpdateNavigationSharing(ServiceDirectoryType *pDirectory, BOOLEAN bAddItems);
// 'SEND' changed (the message's valid flag): navigation sharing on or off.
void T_SLP_CLIENT_vHandleNavigationSharing(BOOLEAN bValid, BOOLEAN bOn);
