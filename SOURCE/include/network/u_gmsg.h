// The network message layer's calls that other modules make: typed messages
// to and from peers (mailbox registration, receive handling, sending), the
// destination sets and the address state of the Ethernet task.
#pragma once

#include "LSVC/l_svc.h"
#include "network/gmsg.h"
#include "types.h"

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

// Command 116: a whole message reassembled from segmented datagrams.
typedef struct tag_MSG_GMSG_NEW_MESSAGE_EXT {
  GENERIC_MESSAGE header;
  MBOX Mailbox;
  unsigned char *cpMessageBody;  // a block of the program allocator, taken over
  U32 u32MessageLength;
  BOOLEAN bIsRaw;
} MSG_GMSG_NEW_MESSAGE_EXT;

// The unit has an IPv4 address ("eth0", else "eth0:avahi"): the Ethernet
// task's answer (network/t_ethernet.h), declared here too for the users of
// the message layer.
BOOLEAN T_ETHERNET_bIsAddressReady(void);

// Tasks 51 (network message task) and 52 (its socket thread).
void T_GMSG_vMain(void);
void T_GMSG_vSocketMain(void);

BOOLEAN U_GMSG_bRegisterMailbox(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMsgMapInfo,
                                U16 u16Port);
BOOLEAN U_GMSG_bRegisterMailboxAll(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMsgMapInfo,
                                   U16 u16Port, BOOLEAN bUdp);
BOOLEAN U_GMSG_bUnregisterMailbox(MBOX Mailbox);
// Selects the segmented-UDP road for a send.
typedef struct tag_GMSG_ALT_TRANSPORT {
  BOOLEAN bRaw;
  U32 u32DataLength;
  U32 u32MultiPacket;
} GMSG_ALT_TRANSPORT;

BOOLEAN U_GMSG_bSend(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                     void *pData, U64 u64UserToken, U64 __u64ReplyToken, U32 u32Flags, GMSG_ALT_TRANSPORT *altTransport,
                     BOOLEAN bUdp, U32 u32UdpLength, BOOLEAN bAsync, U32 u32TimeoutInMs);
BOOLEAN U_GMSG_bSendMsgNoReply(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                               const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken);
BOOLEAN U_GMSG_bSendMsgNoWait(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                              const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken, U32 u32TimeoutInMs);
BOOLEAN U_GMSG_bSendMsgNoWaitAsync(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                   const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken, U32 u32TimeoutInMs);
BOOLEAN U_GMSG_bRequest(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                        void *pData, U64 u64UserToken);
BOOLEAN U_GMSG_bSendMsgNoReplyAlt(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                  const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken,
                                  GMSG_ALT_TRANSPORT *altTransport);
BOOLEAN U_GMSG_bSendUdpMsgNoReply(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                  const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken, U32 u32MsgLength);
BOOLEAN U_GMSG_bReply(MBOX Mailbox, GMSG_INFO *pMsgInfo, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                      void *pData);
BOOLEAN U_GMSG_bHandleReceive(MSG_GMSG_RECEIVE *pMsgReceive);
BOOLEAN U_GMSG_bSkipReceive(MSG_GMSG_RECEIVE *pMsgReceive);
BOOLEAN U_GMSG_bDisconnect(MBOX Mailbox, GMSG_ADDRESS *pAddress);
BOOLEAN U_GMSG_bGetMailboxAddress(GMSG_ADDRESS *pAddress, MBOX Mailbox);
// The request time-out tick, every 250 ms in the network message task.
void U_GMSG_vOnTimer(void);

// A serving task's table of up to 20 peer mailboxes, each with a word of the
// owner's; a free slot holds NULL_GMSG_ADDRESS.
constexpr U32 NETWORKDEST_SLOTS = 20;
typedef struct tag_NetworkDestinationsType {
  GMSG_ADDRESS slot[NETWORKDEST_SLOTS];
  U32 userData[NETWORKDEST_SLOTS];
} NetworkDestinationsType;

extern const GMSG_ADDRESS NULL_GMSG_ADDRESS;  // 0.0.0.0 port 0

void *U_NETWORKDEST_pvNew(void);
void U_NETWORKDEST_pvFree(void *pThis);
// Unregistering with the word 0xFFFFFFFF removes the address whatever its word.
BOOLEAN U_NETWORKDEST_bRegisterNetworkDestination(void *pThis, GMSG_ADDRESS *pMsgAddress, BOOLEAN bRegister,
                                                  U32 u32UserData);
GMSG_ADDRESS *U_NETWORKDEST_gapNext(void *pThis, U32 *pIndex, U32 *pu32UserData);
void U_NETWORKDEST_vFindUserData(void *pThis, U32 u32ClientIP, U32 *pu32UserData);

// Connection callbacks of an earlier design: they do nothing.
void U_NETMSG_vConnectSucceeded(GMSG_ADDRESS *pAddress, char *Message);
BOOLEAN U_NETMSG_bConnectFailed(GMSG_ADDRESS *pAddress, char *Message);
BOOLEAN U_NETMSG_bSendDataSucceeded(GMSG_ADDRESS *pAddress, char *Message);
BOOLEAN U_NETMSG_bSendDataFailed(GMSG_ADDRESS *pAddress, char *Message);
BOOLEAN U_NETMSG_bConnectionLost(GMSG_ADDRESS *pAddress, char *Message);

// Entries in the task table of the networking tasks: Ethernet set-up, service
// location (the agent's place, the exerciser, the client), the NMEA 2000
// gateway receiver, the accessory firmware push and the network sonar
// receiver (those not built yet end at once, t_network_standin.cpp).
void T_ETHERNET_vMain(void);
void T_SLPD_vMain(void);
void T_SLPTEST_vMain(void);
void T_SLP_CLIENT_vMain(void);
void T_ETHBCAST_vMain(void);
void T_ETH_UPDATER_vMain(void);
void T_NET_PING_RECEIVE_vMain(void);
