// The radar server task: on the radar master it talks to the scanner, runs
// the radar state, turns radar settings into scanner commands and serves the
// radar to the other units.
#pragma once

#include "database/h_database.h"
#include "network/u_gmsg.h"
#include "radar/u_radar.h"
#include "types.h"

constexpr U16 RADAR_SERVER_TCP_PORT = 50112;
constexpr U16 RADAR_CLIENT_TCP_PORT = 50113;
constexpr U16 RADAR_MULTICAST_PORT = 50881;
constexpr U32 RADAR_SETTINGS_TO_NEW_CLIENT = 54;

extern const GMSG_MAP_INFO s_RADAR_SERVER_MsgMapInfo[4];

void T_RADAR_SERVER_vInit(void);
// One message of mailbox 61 or 63 (released here).
void T_RADAR_SERVER_vHandleMailbox(MBOX Mailbox, RTXCMSG *pMsg);
void T_RADAR_SERVER_vHandleSema(SEMA nSema);
void T_RADAR_SERVER_vHandleNewData(const MESSAGE_NEW_DATA *pMessage);
void T_RADAR_SERVER_vSetRadarState(RADAR_STATE eRadarState);
RADAR_STATE T_RADAR_SERVER_eRadarState(void);
void T_RADAR_SERVER_vSetDefaults(BOOLEAN bSetFactoryDefaults);
void T_RADAR_SERVER_vResetLocalItems(void);
void T_RADAR_SERVER_vPostWarmUpProcessing(void);
void T_RADAR_SERVER_vSetupForTransmission(void);
void T_RADAR_SERVER_vSetDefaultValues(void);
void T_RADAR_SERVER_vHandleHeartBeatTimer(void);
// The master check; TRUE when this unit is the radar master.
BOOLEAN T_RADAR_SERVER_bHandleRunSystem(void);
void T_RADAR_SERVER_vSimulateRadar(void);

BOOLEAN T_RADAR_SERVER_bHandleDataRecieve(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_RADAR_SERVER_bHandleSettingChange(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_RADAR_SERVER_bHandleNewRegisterRequest(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
// The reading table of the scanner's datagrams.
void T_RADAR_SERVER_vHandleScannerDatagram(const U8 *pu8Data, U32 u32Len);

BOOLEAN T_RADAR_SERVER_bRegisterNetworkDestination(void *networkDestinations, GMSG_ADDRESS *destAddr,
                                                   BOOLEAN bRegister, U32 userData);
void T_RADAR_SERVER_vSendSettingsAll(FOURCHARID Fcid, U32 u32Value);
void T_RADAR_SERVER_vSendSettingsToNetworkDestination(const GMSG_ADDRESS *pAddress, FOURCHARID Fcid, U32 u32Value);
void T_RADAR_SERVER_vSendRadarMessageMulticast(const void *pRawData, U32 u32Len);
BOOLEAN T_RADAR_SERVER_bActiveClients(void);
U32 T_RADAR_SERVER_u32ClientCount(void);

// What tests read of the server.
typedef struct tag_RADAR_SERVER_VIEW {
  U32 u32RangeIdx;
  U32 u32MaxOperationRange;
  U32 u32ModelCode;
  U32 u32Gain;
  U32 u32STC;
  int nSystemErrorMask;
  int nImageErrorMask;
  U32 u32GainTable[RADAR_RANGE_COUNT];
  U32 u32STCTable[RADAR_RANGE_COUNT];
  U32 u32SensorIP[4];
} RADAR_SERVER_VIEW;
void T_RADAR_SERVER_vPeek(RADAR_SERVER_VIEW *pView);
// Makes the server a master with its client list, without sockets (tests);
// in simulation or point-of-sale it opens the recording as a master would.
void T_RADAR_SERVER_vTestSetup(U32 u32MulticastAddress, U32 u32SystemState);
