// The GPS sharing service of the NMEA task (TCP 50560): its message ids and
// bodies, its map, the handlers the network message layer calls in the task,
// and the seams through which tests see its sends.
#pragma once

#include "network/gmsg.h"
#include "network/t_slp_client.h"
#include "network/u_gmsg.h"
#include "network/u_server_monitor.h"
#include "nmea/t_nmea.h"
#include "types.h"

constexpr U16 SERVICE_PORT_VC_NMEA_BASE = 50560;

constexpr GMSG_ID_TYPE GMSG_ID_VC_NMEA_UNKNOWN = GMSG_MAKE_ID(SERVICE_CLASS_VC_NMEA, 0);
constexpr GMSG_ID_TYPE GMSG_ID_NMEA_REQUEST_DATA = GMSG_MAKE_ID(SERVICE_CLASS_VC_NMEA, 1);
constexpr GMSG_ID_TYPE GMSG_ID_NMEA_SEND_DIAG_GPS_DATA = GMSG_MAKE_ID(SERVICE_CLASS_VC_NMEA, 2);
constexpr GMSG_ID_TYPE GMSG_ID_NMEA_SEND_CHART_GPS_DATA = GMSG_MAKE_ID(SERVICE_CLASS_VC_NMEA, 3);
constexpr GMSG_ID_TYPE GMSG_ID_NMEA_RECEIVE_DATA = GMSG_MAKE_ID(SERVICE_CLASS_VC_NMEA, 4);
constexpr GMSG_ID_TYPE GMSG_ID_VC_NMEA_LAST = GMSG_MAKE_ID(SERVICE_CLASS_VC_NMEA, 5);
static_assert(GMSG_ID_NMEA_RECEIVE_DATA == 0x160004u);

// Body of 0x160001: register (1, the source wanted) or leave (0, 0).
typedef struct tag_NMEA_REQUEST_DATA_TYPE {
  U32 registerFlag;
  U32 source;
} NMEA_REQUEST_DATA_TYPE;

// What a server keeps of one client.
typedef struct tag_NMEA_CLIENT_DATA_TYPE {
  GPS_SOURCE_ID gpsSourceID;
  BOOLEAN bDiagMode;
} NMEA_CLIENT_DATA_TYPE;

extern const G_DATA_TYPE DT_NMEA_REQUEST_DATA;
extern const G_DATA_TYPE DT_DATASTR;
extern const GMSG_MAP_INFO s_NMEA_MsgMapInfo[6];

BOOLEAN T_NMEA_bHandleNewDataRequest(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_NMEA_bHandleDataRecieve(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_NMEA_bHandleStatus(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_NMEA_bHandleDiagGPSData(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_NMEA_bHandleChartGPSData(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
// Commands 122 and 119/124/126 of the task.
BOOLEAN T_NMEA_bHandleServerConnection(const NETWORK_REGISTER_4DATA_MESSAGE *pMsg);
BOOLEAN T_NMEA_bHandlePeerDisconnect(const MSG_GMSG_DISCONNECT *pMsg, BOOLEAN bCauseServerMonitorTimeout);

namespace nmea {

// The sends (bWait: the request send that waits for its result; else the
// forwarding send), the disconnection and the address check; tests record them.
extern BOOLEAN (*g_pfnNetSend)(BOOLEAN bWait, GMSG_ADDRESS *pTo, GMSG_ID_TYPE id, const G_DATA_TYPE *pType,
                               void *pData);
extern BOOLEAN (*g_pfnNetDisconnect)(GMSG_ADDRESS *pPeer);
extern BOOLEAN (*g_pfnNetAddressReady)(void);

// The destination table and the server monitor of the service (once; the
// mailbox's registration with the message layer comes before it).
void vSetupSharingTables(void);
// The service's state back to the start of the program.
void vResetNetwork(void);
BOOLEAN bUsingNetworkServer(void);
GMSG_ADDRESS sServerAddress(void);
SERVER_MOINITOR_HANDLE_TYPE s32ServerMonitorHandle(void);
U32 u32SendErrorCount(void);
void *pvNetworkDestinations(void);
const NMEA_CLIENT_DATA_TYPE *pClientOfWord(U32 u32Word);
// A sentence shared by a server is taken only from the server this unit
// registered with, at most 150 printable characters, its checksum right
// when it has one; anything else is logged and dropped.
BOOLEAN bAcceptSharedSentence(const GMSG_ADDRESS *pFrom, const char *pcText);

}  // namespace nmea
