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

// ---- Server choice and source lists (their own module) ----------------------------------

void T_SLP_CLIENT_vReinitializeSelectorServiceMap(void);
BOOLEAN T_SLP_CLIENT_bManageNetworkConnection(U32 mapIndex);
void T_SLP_CLIENT_vCheckForPeersAndWarn(void);
// A selector item or 'SMAC' changed.
void T_SLP_CLIENT_vHandleSelectorChange(FOURCHARID fcid);
// Commands 120, 121 and 125 of the data tasks.
void T_SLP_CLIENT_vHandleServerReport(const GENERIC_MESSAGE *pMsg);
void T_SLP_CLIENT_vUpdateMenus(ServiceDirectoryType *pDirectory, BOOLEAN bAddItems);
// 'SEND' changed: navigation sharing on or off.
void T_SLP_CLIENT_vHandleNavigationSharing(BOOLEAN bValid, BOOLEAN bOn);
