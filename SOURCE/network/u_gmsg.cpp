// The registry of network mailboxes and connections with its references, and
// the client calls through which tasks register, send, receive and disconnect.
#include <array>
#include <cstring>
#include <mutex>

#include "LSVC/l_config.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "mbox_id.h"
#include "network/sudp.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "u_gmsg_private.h"

namespace {

GMSG_REG_MAILBOX_NODE *s_pRegMailboxHead = nullptr;

// One lock guards the registry and every connection list: the list lock
// comes before any mailbox's own lock, and the connection lists are short.
class LIST_LOCK {
 public:
  LIST_LOCK() { L_MUTEX_LockWait(RES_GMSG_MBOX_LIST); }
  ~LIST_LOCK() { L_MUTEX_Unlock(RES_GMSG_MBOX_LIST); }
  LIST_LOCK(const LIST_LOCK &) = delete;
  LIST_LOCK &operator=(const LIST_LOCK &) = delete;
};

void s_vPost(MBOX mbox, GENERIC_MESSAGE *p) { L_MBOX_Send(mbox, &p->msghdr, 3, 0); }

// Deletes a connection for real: the owner hears of it by command 119.
void s_vDeleteSocketNodeNow(GMSG_MAILBOX *m, GMSG_SOCKET_NODE *n) {
  for (GMSG_SOCKET_NODE **pp = &m->MsgSocketInfo.pHead; *pp != nullptr; pp = &(*pp)->pNext) {
    if (*pp == n) {
      *pp = n->pNext;
      break;
    }
  }
  auto *p = GMSG_pAllocMail<MSG_GMSG_DISCONNECT>(CMD_ID_GMSG_DISCONNECT);
  p->Mailbox = m->RtxcMailbox;
  p->Address = n->MsgSocket.MsgAddress;
  s_vPost(m->RtxcMailbox, &p->header);
  // The UDP mailbox's own socket belongs to the mailbox, not to the node.
  if (!m->bUdp) GSOCKET_bClose(&n->MsgSocket.Socket);
  GMSG_vDropPartial(&n->Partial);
  H_MEMORY_vFree(n);
}

void s_vDeleteMailboxNodeNow(GMSG_REG_MAILBOX_NODE *node) {
  while (node->Mailbox.MsgSocketInfo.pHead != nullptr) {
    s_vDeleteSocketNodeNow(&node->Mailbox, node->Mailbox.MsgSocketInfo.pHead);
  }
  for (GMSG_REG_MAILBOX_NODE **pp = &s_pRegMailboxHead; *pp != nullptr; pp = &(*pp)->pNext) {
    if (*pp == node) {
      *pp = node->pNext;
      break;
    }
  }
  GMSG_bCloseMailbox(&node->Mailbox);
  H_MEMORY_vFree(node);
}

// A mailbox's synchronous mails share its one semaphore, which holds one
// signal for one waiter: two tasks sending through the same mailbox at once
// (its own task, and the menu task acting for it) could take each other's
// answer or lose one, and one of them then waited for ever. The exchanges on
// a semaphore go one at a time. The message task never takes these locks.
std::mutex &s_rExchangeLock(SEMA sema) {
  static std::array<std::mutex, nsemas + 1> locks;
  return locks[sema > 0 && sema <= nsemas ? sema : 0];
}

// A synchronous mail to the network message task: its answer, the mail freed.
BOOLEAN s_bSendMail(GENERIC_MESSAGE *p, SEMA sema, BOOLEAN *pbSuccess) {
  std::lock_guard<std::mutex> one(s_rExchangeLock(sema));
  if (L_MBOX_SendWait(M_GMSG, &p->msghdr, 3, sema) != 0) {
    H_MEMORY_vFree(p);
    return FALSE;
  }
  BOOLEAN b = *pbSuccess;
  H_MEMORY_vFree(p);
  return b;
}

}  // namespace

// ---- Mailbox nodes ----

GMSG_REG_MAILBOX_NODE *U_GMSG_pAddNewMailboxNode(const GMSG_MAP_INFO *pMsgMapInfo, U16 u16Port, MBOX Mailbox,
                                                 RESOURCE ResLock, SEMA Sema, BOOLEAN bUdp) {
  auto *node = static_cast<GMSG_REG_MAILBOX_NODE *>(H_MEMORY_pvMalloc(sizeof(GMSG_REG_MAILBOX_NODE)));
  if (!GMSG_bInitSocketMailbox(&node->Mailbox, pMsgMapInfo, u16Port, 16, Mailbox, ResLock, Sema, bUdp)) {
    H_MEMORY_vFree(node);
    return nullptr;
  }
  LIST_LOCK g;
  node->pNext = s_pRegMailboxHead;
  s_pRegMailboxHead = node;
  return node;
}

GMSG_REG_MAILBOX_NODE *U_GMSG_pFindMailboxNodeById(MBOX Mailbox) {
  LIST_LOCK g;
  for (GMSG_REG_MAILBOX_NODE *n = s_pRegMailboxHead; n != nullptr; n = n->pNext) {
    if (n->Mailbox.RtxcMailbox == Mailbox && !n->Mailbox.bMarkForDelete) return n;
  }
  return nullptr;
}

BOOLEAN U_GMSG_bAcquireMailboxNode(GMSG_REG_MAILBOX_NODE *n, BOOLEAN bReading) {
  if (n == nullptr) return FALSE;
  LIST_LOCK g;
  ++(bReading ? n->Mailbox.nReading : n->Mailbox.nAccess);
  return TRUE;
}

GMSG_REG_MAILBOX_NODE *U_GMSG_pAcquireMailboxNodeById(MBOX Mailbox, BOOLEAN bReading) {
  LIST_LOCK g;
  GMSG_REG_MAILBOX_NODE *n = U_GMSG_pFindMailboxNodeById(Mailbox);
  U_GMSG_bAcquireMailboxNode(n, bReading);
  return n;
}

GMSG_REG_MAILBOX_NODE *U_GMSG_pAcquireMailboxNodeByFd(int nFd, BOOLEAN *pbListenSocket, BOOLEAN bReading) {
  LIST_LOCK g;
  for (GMSG_REG_MAILBOX_NODE *n = s_pRegMailboxHead; n != nullptr; n = n->pNext) {
    if (n->Mailbox.bMarkForDelete) continue;
    bool bOwn = n->Mailbox.MsgObject.Socket.nSocket == nFd;
    if (bOwn || U_GMSG_pFindSocketNodeByFd(&n->Mailbox, nFd) != nullptr) {
      *pbListenSocket = bOwn ? TRUE : FALSE;
      U_GMSG_bAcquireMailboxNode(n, bReading);
      return n;
    }
  }
  return nullptr;
}

GMSG_REG_MAILBOX_NODE *U_GMSG_pAcquireMailboxNodeWithExpiredRequest(GMSG_REQUEST_NODE **ppRequest) {
  LIST_LOCK g;
  for (GMSG_REG_MAILBOX_NODE *n = s_pRegMailboxHead; n != nullptr; n = n->pNext) {
    if (n->Mailbox.bMarkForDelete) continue;
    *ppRequest = GMSG_pFindExpiredRequest(&n->Mailbox.MsgRequestInfo);
    if (*ppRequest != nullptr) {
      U_GMSG_bAcquireMailboxNode(n, FALSE);
      return n;
    }
  }
  return nullptr;
}

BOOLEAN U_GMSG_bReleaseMailboxNode(GMSG_REG_MAILBOX_NODE *n, BOOLEAN bReading) {
  if (n == nullptr) return TRUE;
  LIST_LOCK g;
  int &count = bReading ? n->Mailbox.nReading : n->Mailbox.nAccess;
  if (count > 0) --count;
  if (n->Mailbox.bMarkForDelete && n->Mailbox.nReading == 0 && n->Mailbox.nAccess == 0) s_vDeleteMailboxNodeNow(n);
  return TRUE;
}

BOOLEAN U_GMSG_bDeleteMailboxNode(GMSG_REG_MAILBOX_NODE *n) {
  if (n == nullptr) return FALSE;
  LIST_LOCK g;
  if (n->Mailbox.nReading > 0 || n->Mailbox.nAccess > 0) {
    n->Mailbox.bMarkForDelete = TRUE;
    return FALSE;
  }
  s_vDeleteMailboxNodeNow(n);
  return TRUE;
}

BOOLEAN U_GMSG_bDeleteMailboxNodeById(MBOX Mailbox) {
  LIST_LOCK g;
  return U_GMSG_bDeleteMailboxNode(U_GMSG_pFindMailboxNodeById(Mailbox));
}

BOOLEAN U_GMSG_bGetMailboxAddress(GMSG_ADDRESS *pAddress, MBOX Mailbox) {
  LIST_LOCK g;
  GMSG_REG_MAILBOX_NODE *n = U_GMSG_pFindMailboxNodeById(Mailbox);
  if (n == nullptr) return FALSE;
  if (pAddress != nullptr) *pAddress = n->Mailbox.MsgAddress;
  return TRUE;
}

BOOLEAN U_GMSG_bGetMailboxFdSet(fd_set *pSet, int *pnMaxSocket) {
  LIST_LOCK g;
  BOOLEAN bAny = FALSE;
  FD_ZERO(pSet);
  *pnMaxSocket = -1;
  auto add = [&](int fd) {
    FD_SET(fd, pSet);
    if (fd > *pnMaxSocket) *pnMaxSocket = fd;
  };
  for (GMSG_REG_MAILBOX_NODE *n = s_pRegMailboxHead; n != nullptr; n = n->pNext) {
    // A mailbox being read is not watched: the layer's flow control.
    if (n->Mailbox.nReading > 0 || n->Mailbox.bMarkForDelete) continue;
    bAny = TRUE;
    add(n->Mailbox.MsgObject.Socket.nSocket);
    for (GMSG_SOCKET_NODE *s = n->Mailbox.MsgSocketInfo.pHead; s != nullptr; s = s->pNext) {
      if (!s->bMarkForDelete && s->nReading <= 0 && !s->bWriteOnly && !n->Mailbox.bUdp)
        add(s->MsgSocket.Socket.nSocket);
    }
  }
  return bAny;
}

BOOLEAN U_GMSG_bSignal(MBOX Mailbox) {
  LIST_LOCK g;
  GMSG_REG_MAILBOX_NODE *n = U_GMSG_pFindMailboxNodeById(Mailbox);
  if (n != nullptr && n->Mailbox.nReading > 0) return FALSE;
  L_SEMA_Signal(SEMA_GMSG_SELECT);
  return TRUE;
}

// ---- Socket nodes ----

GMSG_SOCKET_NODE *U_GMSG_pAddNewSocketNode(GMSG_MAILBOX *m, GMSG_ADDRESS *pAddress, BOOLEAN bReading,
                                           BOOLEAN bAcquire) {
  // A send opens its connection here: it waits for the node no longer than for its mail.
  auto *n = static_cast<GMSG_SOCKET_NODE *>(H_MEMORY_pvMallocWithin(sizeof(GMSG_SOCKET_NODE), GMSG_MEMORY_MS));
  if (n == nullptr) {
    log_me("U_GMSG_pAddNewSocketNode: no block for a connection");
    return nullptr;
  }
  std::memset(n, 0, sizeof(*n));
  bool ok;
  if (pAddress != nullptr) {
    ok = GMSG_bNewSocket(&n->MsgSocket.Socket, pAddress);
    n->MsgSocket.MsgAddress = *pAddress;
    n->bAddressSet = TRUE;
    n->bWriteOnly = GMSG_bAddressEqual(pAddress, &m->MsgAddress);
  } else {
    ok = GMSG_bAcceptMessage(m, &n->MsgSocket.Socket);
  }
  if (!ok) {
    H_MEMORY_vFree(n);
    return nullptr;
  }
  if (bAcquire) ++(bReading ? n->nReading : n->nWriting);
  LIST_LOCK g;
  n->pNext = m->MsgSocketInfo.pHead;
  m->MsgSocketInfo.pHead = n;
  return n;
}

GMSG_SOCKET_NODE *U_GMSG_pAddNewSocketNodeUdp(GMSG_MAILBOX *m, GMSG_ADDRESS *pAddress, BOOLEAN bReading,
                                              BOOLEAN bAcquire) {
  auto *n = static_cast<GMSG_SOCKET_NODE *>(H_MEMORY_pvMalloc(sizeof(GMSG_SOCKET_NODE)));
  std::memset(n, 0, sizeof(*n));
  n->MsgSocket.Socket = m->MsgObject.Socket;
  n->MsgSocket.Socket.bListen = FALSE;
  n->MsgSocket.MsgAddress = pAddress != nullptr ? *pAddress : m->MsgAddress;
  if (bAcquire) ++(bReading ? n->nReading : n->nWriting);
  LIST_LOCK g;
  n->pNext = m->MsgSocketInfo.pHead;
  m->MsgSocketInfo.pHead = n;
  return n;
}

GMSG_SOCKET_NODE *U_GMSG_pFindSocketNodeByFd(GMSG_MAILBOX *m, int nFd) {
  LIST_LOCK g;
  for (GMSG_SOCKET_NODE *n = m->MsgSocketInfo.pHead; n != nullptr; n = n->pNext) {
    if (n->MsgSocket.Socket.nSocket == nFd && !n->bMarkForDelete) return n;
  }
  return nullptr;
}

GMSG_SOCKET_NODE *U_GMSG_pAcquireSocketNodeByFd(GMSG_MAILBOX *m, int nFd, BOOLEAN bReading) {
  LIST_LOCK g;
  GMSG_SOCKET_NODE *n = U_GMSG_pFindSocketNodeByFd(m, nFd);
  if (n != nullptr) ++(bReading ? n->nReading : n->nWriting);
  return n;
}

GMSG_SOCKET_NODE *U_GMSG_pAcquireSocketNodeByAddress(GMSG_MAILBOX *m, GMSG_ADDRESS *pAddress, BOOLEAN bReading) {
  LIST_LOCK g;
  for (GMSG_SOCKET_NODE *n = m->MsgSocketInfo.pHead; n != nullptr; n = n->pNext) {
    if (n->bMarkForDelete || !n->bAddressSet || !GMSG_bAddressEqual(&n->MsgSocket.MsgAddress, pAddress)) continue;
    if (bReading ? n->bWriteOnly : n->bReadOnly) continue;
    ++(bReading ? n->nReading : n->nWriting);
    return n;
  }
  return nullptr;
}

BOOLEAN U_GMSG_bUpdateSocketNodeAddress(GMSG_MAILBOX *m, GMSG_SOCKET_NODE *n, GMSG_ADDRESS *pAddress) {
  LIST_LOCK g;
  n->MsgSocket.MsgAddress = *pAddress;
  n->bAddressSet = TRUE;
  n->bReadOnly = GMSG_bAddressEqual(pAddress, &m->MsgAddress);
  return TRUE;
}

BOOLEAN U_GMSG_bReleaseSocketNode(GMSG_MAILBOX *m, GMSG_SOCKET_NODE *n, BOOLEAN bWasReading) {
  if (n == nullptr) return TRUE;
  LIST_LOCK g;
  int &count = bWasReading ? n->nReading : n->nWriting;
  if (count > 0) --count;
  if (n->bMarkForDelete && n->nReading == 0 && n->nWriting == 0) s_vDeleteSocketNodeNow(m, n);
  return TRUE;
}

BOOLEAN U_GMSG_bDeleteSocketNode(GMSG_MAILBOX *m, GMSG_SOCKET_NODE *n) {
  LIST_LOCK g;
  bool listed = false;
  for (GMSG_SOCKET_NODE *p = m->MsgSocketInfo.pHead; p != nullptr; p = p->pNext) listed = listed || p == n;
  if (!listed) return FALSE;
  if (n->nReading > 0 || n->nWriting > 0) {
    n->bMarkForDelete = TRUE;
    return TRUE;
  }
  s_vDeleteSocketNodeNow(m, n);
  return TRUE;
}

void U_GMSG_vShutdown(void) {
  LIST_LOCK g;
  for (GMSG_REG_MAILBOX_NODE *n = s_pRegMailboxHead; n != nullptr; n = n->pNext) {
    for (GMSG_SOCKET_NODE *s = n->Mailbox.MsgSocketInfo.pHead; s != nullptr;) {
      GMSG_SOCKET_NODE *next = s->pNext;
      U_GMSG_bDeleteSocketNode(&n->Mailbox, s);
      s = next;
    }
  }
  for (GMSG_REG_MAILBOX_NODE *n = s_pRegMailboxHead; n != nullptr;) {
    GMSG_REG_MAILBOX_NODE *next = n->pNext;
    U_GMSG_bDeleteMailboxNode(n);
    n = next;
  }
}

void U_GMSG_vExpireReceives(U64 u64NowMs) {
  LIST_LOCK g;
  for (GMSG_REG_MAILBOX_NODE *n = s_pRegMailboxHead; n != nullptr; n = n->pNext) {
    if (n->Mailbox.bMarkForDelete || n->Mailbox.bUdp) continue;
    for (GMSG_SOCKET_NODE *s = n->Mailbox.MsgSocketInfo.pHead; s != nullptr;) {
      GMSG_SOCKET_NODE *next = s->pNext;
      // A connection with bytes waiting, or being read, is the task's to judge.
      char c;
      if (!s->bMarkForDelete && s->nReading == 0 && GSOCKET_nDataAvailable(&s->MsgSocket.Socket, &c, 1) < 0 &&
          GMSG_bExpirePartial(&s->Partial, u64NowMs)) {
        log_me("T_GMSG: connection %d dropped, its message stalled", s->MsgSocket.Socket.nSocket);
        U_GMSG_bDeleteSocketNode(&n->Mailbox, s);
      }
      s = next;
    }
  }
}

// ---- Client calls ----

BOOLEAN U_GMSG_bRegisterMailboxAll(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMsgMapInfo,
                                   U16 u16Port, BOOLEAN bUdp) {
  auto *p = GMSG_pAllocMail<MSG_GMSG_REGISTER>(CMD_ID_GMSG_REGISTER);
  *p = MSG_GMSG_REGISTER{p->header, Mailbox, ResLock, Sema, pMsgMapInfo, u16Port, FALSE, bUdp};
  return s_bSendMail(&p->header, Sema, &p->bSuccess);
}

BOOLEAN U_GMSG_bRegisterMailbox(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMsgMapInfo,
                                U16 u16Port) {
  return U_GMSG_bRegisterMailboxAll(Mailbox, ResLock, Sema, pMsgMapInfo, u16Port, FALSE);
}

BOOLEAN U_GMSG_bUnregisterMailbox(MBOX Mailbox) {
  GMSG_REG_MAILBOX_NODE *n = U_GMSG_pAcquireMailboxNodeById(Mailbox, FALSE);
  if (n == nullptr) return FALSE;
  SEMA sema = n->Mailbox.RtxcSema;
  U_GMSG_bReleaseMailboxNode(n, FALSE);
  auto *p = GMSG_pAllocMail<MSG_GMSG_UNREGISTER>(CMD_ID_GMSG_UNREGISTER);
  p->Mailbox = Mailbox;
  return s_bSendMail(&p->header, sema, &p->bSuccess);
}

BOOLEAN U_GMSG_bSend(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                     void *pData, U64 u64UserToken, U64 __u64ReplyToken, U32 u32Flags, GMSG_ALT_TRANSPORT *altTransport,
                     BOOLEAN bUdp, U32 u32UdpLength, BOOLEAN bAsync, U32 u32TimeoutInMs) {
  GMSG_REG_MAILBOX_NODE *n = U_GMSG_pAcquireMailboxNodeById(Mailbox, FALSE);
  if (n == nullptr) return FALSE;
  SEMA sema = n->Mailbox.RtxcSema;
  U_GMSG_bReleaseMailboxNode(n, FALSE);
  if (altTransport != nullptr) {
    auto *p = GMSG_pAllocSendMail<MSG_SUDP_OUT_SEND>(CMD_ID_SUDP_OUT_SEND);
    if (p == nullptr) {
      // A raw block was handed over with the send: it is freed as the send task would.
      if (altTransport->bRaw) H_MEMORY_vFree(pData);
      return FALSE;
    }
    p->u32Address = pDstAddress->uAddr.Socket.u32Address;
    p->u32Port = pDstAddress->uAddr.Socket.u32Port;
    p->u32Raw = altTransport->bRaw;
    p->u32MultiPacket = altTransport->u32MultiPacket;
    if (altTransport->bRaw) {
      // The caller's block goes to the send task, which frees it.
      p->ucpMessage = static_cast<unsigned char *>(pData);
      p->u32MessageLength = altTransport->u32DataLength;
    } else {
      GMSG_INFO info;
      if (!GMSG_bCompose(&info, nullptr, pDstAddress, eMsgId, pDataType, pData, u64UserToken, __u64ReplyToken, u32Flags,
                         FALSE, 0)) {
        log_me("Compose failed!\n");
        H_MEMORY_vFree(p);
        return FALSE;
      }
      // The block leaves in its wire form.
      GMSG_HEADER held = *info.pMsgHeader;
      GMSG_vHeaderToWire(&held, reinterpret_cast<U8 *>(info.pMsgHeader));
      p->ucpMessage = reinterpret_cast<unsigned char *>(info.pMsgHeader);
      p->u32MessageLength = GMSG_HEADER_SIZE + held.u32MsgSize;
    }
    L_MBOX_Send(M_SUDPOUT, &p->header.msghdr, 3, 0);
    return TRUE;
  }
  auto *p = GMSG_pAllocSendMail<MSG_GMSG_SEND>(CMD_ID_GMSG_SEND);
  if (p == nullptr) return FALSE;
  if (!GMSG_bCompose(&p->MsgInfo, nullptr, pDstAddress, eMsgId, pDataType, pData, u64UserToken, __u64ReplyToken,
                     u32Flags, bUdp, u32UdpLength)) {
    H_MEMORY_vFree(p);
    return FALSE;
  }
  p->Mailbox = Mailbox;
  p->MsgInfo.u32TimeoutInMs = u32TimeoutInMs;
  if (bAsync) {
    s_vPost(M_GMSG, &p->header);
    return TRUE;
  }
  return s_bSendMail(&p->header, sema, &p->bSuccess);
}

BOOLEAN U_GMSG_bSendMsgNoReply(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                               const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken) {
  return U_GMSG_bSend(Mailbox, pDstAddress, eMsgId, pDataType, pData, u64UserToken, GMSG_NO_TOKEN, 0, nullptr, FALSE, 0,
                      FALSE, 0);
}

BOOLEAN U_GMSG_bSendMsgNoWait(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                              const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken, U32 u32TimeoutInMs) {
  return U_GMSG_bSend(Mailbox, pDstAddress, eMsgId, pDataType, pData, u64UserToken, GMSG_NO_TOKEN, 0, nullptr, FALSE, 0,
                      TRUE, u32TimeoutInMs);
}

BOOLEAN U_GMSG_bSendMsgNoWaitAsync(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                   const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken, U32 u32TimeoutInMs) {
  return U_GMSG_bSend(Mailbox, pDstAddress, eMsgId, pDataType, pData, u64UserToken, GMSG_NO_TOKEN, 0, nullptr, FALSE, 0,
                      FALSE, u32TimeoutInMs);
}

BOOLEAN U_GMSG_bRequest(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                        void *pData, U64 u64UserToken) {
  return U_GMSG_bSend(Mailbox, pDstAddress, eMsgId, pDataType, pData, u64UserToken, GMSG_NO_TOKEN, GMSG_FLAG_REQUEST,
                      nullptr, FALSE, 0, FALSE, 0);
}

BOOLEAN U_GMSG_bSendMsgNoReplyAlt(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                                  const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken,
                                  GMSG_ALT_TRANSPORT *altTransport) {
  return U_GMSG_bSend(Mailbox, pDstAddress, eMsgId, pDataType, pData, u64UserToken, GMSG_NO_TOKEN, 0, altTransport,
                      FALSE, 0, TRUE, 0);
}

BOOLEAN U_GMSG_bSendUdpMsgNoReply(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE, const G_DATA_TYPE *,
                                  void *pData, U64 u64UserToken, U32 u32MsgLength) {
  return U_GMSG_bSend(Mailbox, pDstAddress, 0, nullptr, pData, u64UserToken, GMSG_NO_TOKEN, 0, nullptr, TRUE,
                      u32MsgLength, FALSE, 0);
}

BOOLEAN U_GMSG_bReply(MBOX Mailbox, GMSG_INFO *pMsgInfo, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                      void *pData) {
  const GMSG_HEADER *h = pMsgInfo->pMsgHeader;
  GMSG_ADDRESS dst = h->SrcAddress;
  return U_GMSG_bSend(Mailbox, &dst, eMsgId, pDataType, pData, h->u64Token, h->__u64ReplyToken, GMSG_FLAG_REPLY,
                      nullptr, FALSE, 0, FALSE, 0);
}

BOOLEAN U_GMSG_bReplyWithStatus(MBOX Mailbox, GMSG_INFO *pMsgInfo, U32 u32MsgStatus) {
  GMSG_STATUS status{u32MsgStatus, pMsgInfo->pMsgHeader->u32MsgId, pMsgInfo->pMsgHeader->u64Token};
  return U_GMSG_bReply(Mailbox, pMsgInfo, GMSG_ID_STATUS, &DT_GMSG_STATUS, &status);
}

namespace {

BOOLEAN s_bFinishReceive(MSG_GMSG_RECEIVE *pMsgReceive, BOOLEAN bDispatch) {
  GMSG_REG_MAILBOX_NODE *n = nullptr;
  {
    LIST_LOCK g;
    for (GMSG_REG_MAILBOX_NODE *p = s_pRegMailboxHead; p != nullptr; p = p->pNext) {
      if (p->Mailbox.RtxcMailbox == pMsgReceive->Mailbox) n = p;
    }
  }
  if (bDispatch && n != nullptr && !n->Mailbox.bMarkForDelete) GMSG_bHandleMsg(&n->Mailbox, &pMsgReceive->MsgInfo);
  GMSG_bFree(&pMsgReceive->MsgInfo);
  bool bStillRead = false;
  {
    LIST_LOCK g;
    if (n != nullptr) {
      bool marked = n->Mailbox.bMarkForDelete;
      U_GMSG_bReleaseMailboxNode(n, TRUE);  // may delete a marked mailbox
      bStillRead = !marked && n->Mailbox.nReading > 0;
    }
  }
  if (!bStillRead) L_SEMA_Signal(SEMA_GMSG_SELECT);
  return TRUE;
}

}  // namespace

BOOLEAN U_GMSG_bHandleReceive(MSG_GMSG_RECEIVE *pMsgReceive) { return s_bFinishReceive(pMsgReceive, TRUE); }
BOOLEAN U_GMSG_bSkipReceive(MSG_GMSG_RECEIVE *pMsgReceive) { return s_bFinishReceive(pMsgReceive, FALSE); }

BOOLEAN U_GMSG_bDisconnect(MBOX Mailbox, GMSG_ADDRESS *pAddress) {
  GMSG_REG_MAILBOX_NODE *n = U_GMSG_pAcquireMailboxNodeById(Mailbox, FALSE);
  if (n == nullptr) return FALSE;
  GMSG_SOCKET_NODE *s = U_GMSG_pAcquireSocketNodeByAddress(&n->Mailbox, pAddress, FALSE);
  if (s != nullptr) {
    U_GMSG_bDeleteSocketNode(&n->Mailbox, s);
    U_GMSG_bReleaseSocketNode(&n->Mailbox, s, FALSE);
  }
  U_GMSG_bReleaseMailboxNode(n, FALSE);
  return s != nullptr ? TRUE : FALSE;
}

void U_GMSG_vOnTimer(void) {
  {
    LIST_LOCK g;
    for (GMSG_REG_MAILBOX_NODE *n = s_pRegMailboxHead; n != nullptr; n = n->pNext) GMSG_bMessageTimeout(&n->Mailbox);
  }
  GMSG_REQUEST_NODE *r = nullptr;
  while (GMSG_REG_MAILBOX_NODE *n = U_GMSG_pAcquireMailboxNodeWithExpiredRequest(&r)) {
    GMSG_STATUS status{GMSG_STATUS_TIMEOUT, r->MsgRequest.u32MsgId, r->MsgRequest.u64Token};
    GMSG_ADDRESS own = n->Mailbox.MsgAddress;
    // Handed to the owner here, not over the unit's own connection: without an
    // address that road is closed and the request would stay listed.
    auto *p = GMSG_pAllocMail<MSG_GMSG_RECEIVE>(CMD_ID_GMSG_RECEIVE);
    p->Mailbox = n->Mailbox.RtxcMailbox;
    if (GMSG_bCompose(&p->MsgInfo, &own, &own, GMSG_ID_STATUS, &DT_GMSG_STATUS, &status, r->MsgRequest.u64Token,
                      r->MsgRequest.__u64ReplyToken, GMSG_FLAG_REPLY, FALSE, 0)) {
      p->MsgInfo.bReceived = TRUE;
      p->MsgInfo.pDataType = nullptr;
      p->MsgInfo.pStructMsg = nullptr;
      GMSG_bHandleReplies(&n->Mailbox.MsgRequestInfo, &p->MsgInfo);
      U_GMSG_bAcquireMailboxNode(n, TRUE);
      s_vPost(n->Mailbox.RtxcMailbox, &p->header);
    } else {
      H_MEMORY_vFree(p);
    }
    U_GMSG_bReleaseMailboxNode(n, FALSE);
  }
}
