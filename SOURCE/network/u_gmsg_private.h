// The registry of network mailboxes and their connections, shared by the
// network message task, its socket thread and the client calls.
#pragma once

#include <sys/select.h>

#include <cstring>

#include "LSVC/l_utils.h"
#include "network/gmsg.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"

// A zeroed mail of the program allocator with its command set.
template <typename T>
T *GMSG_pAllocMail(CMD_ID eCmd) {
  auto *p = static_cast<T *>(H_MEMORY_pvMalloc(sizeof(T)));
  std::memset(p, 0, sizeof(T));
  p->header.Cmd = eCmd;
  return p;
}

// The same for a send, which waits at most GMSG_MEMORY_MS for the block: NULL
// (and a log line) when the pool stays empty.
template <typename T>
T *GMSG_pAllocSendMail(CMD_ID eCmd) {
  auto *p = static_cast<T *>(H_MEMORY_pvMallocWithin(sizeof(T), GMSG_MEMORY_MS));
  if (p == nullptr) {
    log_me("U_GMSG_bSend: no block for the send's mail");
    return nullptr;
  }
  std::memset(p, 0, sizeof(T));
  p->header.Cmd = eCmd;
  return p;
}

typedef struct tag_GMSG_SOCKET_NODE {
  GMSG_SOCKET MsgSocket;
  int nReading;
  int nWriting;
  BOOLEAN bAddressSet;
  BOOLEAN bReadOnly;   // accepted from this mailbox's own address: never used for sending
  BOOLEAN bWriteOnly;  // opened to this mailbox's own address: never watched for input
  BOOLEAN bMarkForDelete;
  GMSG_PARTIAL Partial;  // the message arriving on it, read by the network message task only
  struct tag_GMSG_SOCKET_NODE *pNext;
} GMSG_SOCKET_NODE;

typedef struct tag_GMSG_REG_MAILBOX_NODE {
  GMSG_MAILBOX Mailbox;
  struct tag_GMSG_REG_MAILBOX_NODE *pNext;
} GMSG_REG_MAILBOX_NODE;

// Command 113.
typedef struct tag_MSG_GMSG_REGISTER {
  GENERIC_MESSAGE header;
  MBOX Mailbox;
  RESOURCE ResLock;
  SEMA Sema;
  const GMSG_MAP_INFO *pMsgMapInfo;
  U16 u16Port;
  BOOLEAN bSuccess;
  BOOLEAN bUdp;
} MSG_GMSG_REGISTER;

// Command 114.
typedef struct tag_MSG_GMSG_UNREGISTER {
  GENERIC_MESSAGE header;
  MBOX Mailbox;
  BOOLEAN bSuccess;
} MSG_GMSG_UNREGISTER;

// Command 115: a connection (or the UDP socket) of a mailbox has a message waiting.
typedef struct tag_MSG_GMSG_NEW_MESSAGE {
  GENERIC_MESSAGE header;
  MBOX Mailbox;
  int nSocket;
} MSG_GMSG_NEW_MESSAGE;

// Command 118.
typedef struct tag_MSG_GMSG_SEND {
  GENERIC_MESSAGE header;
  MBOX Mailbox;
  GMSG_INFO MsgInfo;
  BOOLEAN bSuccess;
} MSG_GMSG_SEND;

GMSG_REG_MAILBOX_NODE *U_GMSG_pAddNewMailboxNode(const GMSG_MAP_INFO *pMsgMapInfo, U16 u16Port, MBOX Mailbox,
                                                 RESOURCE ResLock, SEMA Sema, BOOLEAN bUdp);
GMSG_REG_MAILBOX_NODE *U_GMSG_pFindMailboxNodeById(MBOX Mailbox);
GMSG_REG_MAILBOX_NODE *U_GMSG_pAcquireMailboxNodeById(MBOX Mailbox, BOOLEAN bReading);
GMSG_REG_MAILBOX_NODE *U_GMSG_pAcquireMailboxNodeByFd(int nFd, BOOLEAN *pbListenSocket, BOOLEAN bReading);
GMSG_REG_MAILBOX_NODE *U_GMSG_pAcquireMailboxNodeWithExpiredRequest(GMSG_REQUEST_NODE **ppRequest);
BOOLEAN U_GMSG_bAcquireMailboxNode(GMSG_REG_MAILBOX_NODE *pNode, BOOLEAN bReading);
BOOLEAN U_GMSG_bReleaseMailboxNode(GMSG_REG_MAILBOX_NODE *pNode, BOOLEAN bReading);
BOOLEAN U_GMSG_bDeleteMailboxNode(GMSG_REG_MAILBOX_NODE *pNode);
BOOLEAN U_GMSG_bDeleteMailboxNodeById(MBOX Mailbox);
BOOLEAN U_GMSG_bGetMailboxFdSet(fd_set *pSet, int *pnMaxSocket);
BOOLEAN U_GMSG_bSignal(MBOX Mailbox);
GMSG_SOCKET_NODE *U_GMSG_pAddNewSocketNode(GMSG_MAILBOX *pMailbox, GMSG_ADDRESS *pAddress, BOOLEAN bReading,
                                           BOOLEAN bAcquire);
GMSG_SOCKET_NODE *U_GMSG_pAddNewSocketNodeUdp(GMSG_MAILBOX *pMailbox, GMSG_ADDRESS *pAddress, BOOLEAN bReading,
                                              BOOLEAN bAcquire);
GMSG_SOCKET_NODE *U_GMSG_pFindSocketNodeByFd(GMSG_MAILBOX *pMailbox, int nFd);
GMSG_SOCKET_NODE *U_GMSG_pAcquireSocketNodeByFd(GMSG_MAILBOX *pMailbox, int nFd, BOOLEAN bReading);
GMSG_SOCKET_NODE *U_GMSG_pAcquireSocketNodeByAddress(GMSG_MAILBOX *pMailbox, GMSG_ADDRESS *pAddress, BOOLEAN bReading);
BOOLEAN U_GMSG_bUpdateSocketNodeAddress(GMSG_MAILBOX *pMailbox, GMSG_SOCKET_NODE *pNode, GMSG_ADDRESS *pAddress);
BOOLEAN U_GMSG_bReleaseSocketNode(GMSG_MAILBOX *pMailbox, GMSG_SOCKET_NODE *pNode, BOOLEAN bWasReading);
BOOLEAN U_GMSG_bDeleteSocketNode(GMSG_MAILBOX *pMailbox, GMSG_SOCKET_NODE *pNode);
void U_GMSG_vShutdown(void);
// Drops every connection whose message under way has passed its deadline and
// is not waiting to be read (the network message task's tick).
void U_GMSG_vExpireReceives(U64 u64NowMs);

// The network message task's steps, driven one by one by tests.
void T_GMSG_vInit(BOOLEAN bTimer);
void T_GMSG_vServeMailbox(void);
// One pass of the socket thread: FALSE when there was nothing to watch.
BOOLEAN T_GMSG_bSocketPass(void);
