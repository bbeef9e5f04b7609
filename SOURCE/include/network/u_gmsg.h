// The network message layer's calls that other modules make: typed messages
// to and from peers (mailbox registration, receive handling, sending), the
// destination sets, the address state of the Ethernet task and the data type
// of the alarm messages.
#pragma once

#include "LSVC/l_svc.h"
#include "types.h"

struct __tag_G_DATA_TYPE;
typedef struct __tag_G_DATA_TYPE G_DATA_TYPE;
typedef U32 GMSG_ID_TYPE;

typedef struct tag_GSOCKET_ADDRESS {
  U32 u32Address;  // IPv4, network byte order as it lies in memory
  U32 u32Port;     // host order
  U32 u32Unused1;
  U32 u32Unused2;
} GSOCKET_ADDRESS;

typedef union tag_GMSG_ADDRESS_U {
  GSOCKET_ADDRESS Socket;
  char Queue[16];
} GMSG_ADDRESS_U;

typedef struct tag_GMSG_ADDRESS {
  U32 MsgAddressType;  // 0 = socket address
  GMSG_ADDRESS_U uAddr;
} GMSG_ADDRESS;

struct tag_GMSG_HEADER;

typedef struct tag_GMSG_INFO {
  struct tag_GMSG_HEADER *pMsgHeader;
  const G_DATA_TYPE *pDataType;
  void *pRawMsg;
  void *pStructMsg;  // the decoded body of a received message
  const G_DATA_TYPE *pRequestDataType;
  void *pRequestMsg;
  BOOLEAN bReceived;
  BOOLEAN bReply;
  U32 u32UdpLength;
  U32 u32TimeoutInMs;
} GMSG_INFO;

typedef BOOLEAN (*GMSG_HANDLER_FP)(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);

typedef struct tag_GMSG_MAP_INFO {
  GMSG_ID_TYPE MsgIdType;  // 0 ends a map
  GMSG_HANDLER_FP pfHandler;
  const G_DATA_TYPE *pDataType;
  void *pvParam1;
  void *pvParam2;
} GMSG_MAP_INFO;

// Command 117: a received message for a network mailbox.
typedef struct tag_MSG_GMSG_RECEIVE {
  GENERIC_MESSAGE header;
  MBOX Mailbox;
  GMSG_INFO MsgInfo;
} MSG_GMSG_RECEIVE;

// Command 119: a connection of a network mailbox to a peer has ended.
typedef struct tag_MSG_GMSG_DISCONNECT {
  GENERIC_MESSAGE header;
  MBOX Mailbox;
  GMSG_ADDRESS Address;
} MSG_GMSG_DISCONNECT;

// The body of GMSG_ID_ALARM_RECEIVE_DATA: two unsigned 32-bit members.
extern const G_DATA_TYPE DT_NETWORK_ALARM_MESSAGE;

BOOLEAN T_ETHERNET_bIsAddressReady(void);
BOOLEAN U_GMSG_bRegisterMailbox(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMsgMapInfo,
                                U16 u16Port);
BOOLEAN U_GMSG_bHandleReceive(MSG_GMSG_RECEIVE *pMsgReceive);
BOOLEAN U_GMSG_bSendMsgNoReply(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                               const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken);

// A set of up to 20 peer addresses, each with a user value.
void *U_NETWORKDEST_pvNew(void);
BOOLEAN U_NETWORKDEST_bRegisterNetworkDestination(void *set, GMSG_ADDRESS *pAddress, BOOLEAN bRegister,
                                                  U32 u32UserData);
GMSG_ADDRESS *U_NETWORKDEST_gapNext(void *set, U32 *pIndex, U32 *pu32UserData);

// Entries in the task table, the networking tasks: Ethernet set-up, service location (daemon,
// test, client), the network message task and its socket thread, segmented UDP in and out, the
// NMEA 2000 gateway receiver, the accessory firmware push and the network sonar receiver.
void T_ETHERNET_vMain(void);
void T_SLPD_vMain(void);
void T_SLPTEST_vMain(void);
void T_GMSG_vMain(void);
void T_GMSG_vSocketMain(void);
void T_SLP_CLIENT_vMain(void);
void T_SUDP_IN_vMain(void);
void T_SUDP_OUT_vMain(void);
void T_ETHBCAST_vMain(void);
void T_ETH_UPDATER_vMain(void);
void T_NET_PING_RECEIVE_vMain(void);
