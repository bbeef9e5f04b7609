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
