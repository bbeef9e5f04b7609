// The network message task (task 51) and its socket thread (task 52): every
// socket read and send of the unit's typed messages happens here; owners
// receive their messages as mails.
#include <sys/select.h>

#include <atomic>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "u_gmsg_private.h"

namespace {

constexpr FOURCHARID TMSG = FCID("TMSG");
constexpr int MESSAGES_PER_NOTICE = 5;  // so that one busy peer cannot hold the task
constexpr int SELECT_WAIT_US = 7500;

std::atomic<bool> s_bShutdown{false};
TIMER_INFO *s_pGmsgTimer = nullptr;

// Hands a received message to its owner with one more read reference.
void s_vDeliver(GMSG_REG_MAILBOX_NODE *n, MSG_GMSG_RECEIVE *p) {
  p->Mailbox = n->Mailbox.RtxcMailbox;
  U_GMSG_bAcquireMailboxNode(n, TRUE);
  L_MBOX_Send(n->Mailbox.RtxcMailbox, &p->header.msghdr, 3, 0);
}

void s_vNewMessage(const MSG_GMSG_NEW_MESSAGE *pMsg) {
  GMSG_REG_MAILBOX_NODE *n = U_GMSG_pFindMailboxNodeById(pMsg->Mailbox);
  if (n == nullptr) {
    log_me("T_GMSG_vHandleNewMessage: Mailbox Node not found");
    U_GMSG_bSignal(pMsg->Mailbox);
    return;
  }
  GMSG_MAILBOX *m = &n->Mailbox;
  if (m->bUdp) {
    if (GMSG_bMsgAvailableUdp(&m->MsgObject.Socket, nullptr)) {
      auto *p = GMSG_pAllocMail<MSG_GMSG_RECEIVE>(CMD_ID_GMSG_RECEIVE);
      if (GMSG_bReceiveUDPSocket(&m->MsgObject.Socket, &p->MsgInfo)) {
        s_vDeliver(n, p);
      } else {
        H_MEMORY_vFree(p);
      }
    } else {
      // An empty datagram cannot be peeked at: read it off and drop it, the
      // mailbox's own socket stays open.
      char c;
      GSOCKET_nReceiveFrom(&m->MsgObject.Socket, &c, 1);
    }
    // The UDP node only stands for the mailbox's socket: its read mark goes.
    GMSG_SOCKET_NODE *s = U_GMSG_pFindSocketNodeByFd(m, pMsg->nSocket);
    U_GMSG_bReleaseSocketNode(m, s, TRUE);
  } else {
    GMSG_SOCKET_NODE *s = U_GMSG_pFindSocketNodeByFd(m, pMsg->nSocket);
    if (s == nullptr) {
      log_me("T_GMSG_vHandleNewMessage: Socket Node not found");
    } else {
      bool failed = false;
      // Whatever the connection holds now is taken into its message under
      // way; a message still coming waits with the connection, never in the
      // task. Further ones are read only when whole headers wait.
      const U64 now = L_CLOCK_qwGetTimeInMillis();
      for (int i = 0; i < MESSAGES_PER_NOTICE && (i == 0 || GMSG_bMsgAvailable(&s->MsgSocket.Socket, nullptr)); ++i) {
        GMSG_INFO info;
        GMSG_PIECES e = GMSG_eReceiveMessagePieces(m, &s->MsgSocket.Socket, &s->Partial, now, &info);
        if (e == GMSG_PIECES_FAILED) {
          U_GMSG_bDeleteSocketNode(m, s);
          U_GMSG_bReleaseSocketNode(m, s, TRUE);
          log_me("T_GMSG_vHandleNewMessage: Receive Message Failure");
          failed = true;
          break;
        }
        if (e == GMSG_PIECES_MORE) break;
        auto *p = GMSG_pAllocMail<MSG_GMSG_RECEIVE>(CMD_ID_GMSG_RECEIVE);
        p->MsgInfo = info;
        if (!s->bAddressSet) U_GMSG_bUpdateSocketNodeAddress(m, s, &p->MsgInfo.pMsgHeader->SrcAddress);
        s_vDeliver(n, p);
      }
      if (!failed) U_GMSG_bReleaseSocketNode(m, s, TRUE);
    }
  }
  U_GMSG_bReleaseMailboxNode(n, TRUE);
  U_GMSG_bSignal(pMsg->Mailbox);
}

void s_vNewMessageExt(MSG_GMSG_NEW_MESSAGE_EXT *pMsg) {
  GMSG_REG_MAILBOX_NODE *n = U_GMSG_pFindMailboxNodeById(pMsg->Mailbox);
  if (n == nullptr) {
    log_me("T_GMSG_vHandleNewMessage: Socket Node not found");
    H_MEMORY_vFree(pMsg->cpMessageBody);
  } else {
    auto *p = GMSG_pAllocMail<MSG_GMSG_RECEIVE>(CMD_ID_GMSG_RECEIVE);
    if (GMSG_bReceiveSocketAdapter(pMsg->cpMessageBody, static_cast<int>(pMsg->u32MessageLength), &p->MsgInfo)) {
      s_vDeliver(n, p);
    } else {
      H_MEMORY_vFree(p);
    }
  }
  U_GMSG_bSignal(pMsg->Mailbox);
}

BOOLEAN s_bSend(MSG_GMSG_SEND *pMsg) {
  if (!T_ETHERNET_bIsAddressReady()) return FALSE;
  GMSG_REG_MAILBOX_NODE *n = U_GMSG_pAcquireMailboxNodeById(pMsg->Mailbox, FALSE);
  if (n == nullptr) {
    log_me("T_GMSG_vHandleNewMessage: Mailbox Node not found");
    return FALSE;
  }
  GMSG_MAILBOX *m = &n->Mailbox;
  GMSG_INFO *info = &pMsg->MsgInfo;
  GMSG_HEADER *h = info->pMsgHeader;
  h->SrcAddress = m->MsgAddress;
  BOOLEAN ok = FALSE;
  if (m->bUdp) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = h->DstAddress.uAddr.Socket.u32Address;
    to.sin_port = htons(static_cast<U16>(h->DstAddress.uAddr.Socket.u32Port));
    ok = GMSG_bSendSocketUDP(m->MsgObject.Socket, static_cast<unsigned char *>(info->pStructMsg),
                             static_cast<int>(info->u32UdpLength), reinterpret_cast<sockaddr *>(&to));
    if (!ok) log_me("T_GMSG_vHandleSendMessage: Handle UDP Send Failure");
  } else {
    GMSG_SOCKET_NODE *s = U_GMSG_pAcquireSocketNodeByAddress(m, &h->DstAddress, FALSE);
    if (s == nullptr) s = U_GMSG_pAddNewSocketNode(m, &h->DstAddress, FALSE, TRUE);
    if (s == nullptr) {
      log_me("T_GMSG_vHandleSendMessage: Socket Node not found");
    } else {
      ok = GMSG_bHandleRequests(&m->MsgRequestInfo, info);
      if (!ok) {
        log_me("T_GMSG_vHandleSendMessage: Handle Request Failure");
      } else {
        ok = GMSG_bSendSocket(info, &s->MsgSocket.Socket, FALSE);
        if (!ok) log_me("T_GMSG_vHandleSendMessage: Send Failure");
      }
      if (!ok) U_GMSG_bDeleteSocketNode(m, s);
      U_GMSG_bReleaseSocketNode(m, s, FALSE);
      // A new connection to a peer is watched from now on.
      L_SEMA_Signal(SEMA_GMSG_SELECT);
    }
  }
  U_GMSG_bReleaseMailboxNode(n, FALSE);
  return ok;
}

void s_vHandleMail(RTXCMSG *pMail) {
  auto *g = reinterpret_cast<GENERIC_MESSAGE *>(pMail);
  switch (g->Cmd) {
    case CMD_ID_SHUTDOWN:
      s_bShutdown = true;
      if (s_pGmsgTimer != nullptr) {
        L_TIMER_Stop(s_pGmsgTimer);
        L_TIMER_Release(s_pGmsgTimer);
        s_pGmsgTimer = nullptr;
      }
      U_GMSG_vShutdown();
      break;
    case CMD_ID_GMSG_REGISTER: {
      auto *p = reinterpret_cast<MSG_GMSG_REGISTER *>(g);
      p->bSuccess =
          U_GMSG_pAddNewMailboxNode(p->pMsgMapInfo, p->u16Port, p->Mailbox, p->ResLock, p->Sema, p->bUdp) != nullptr;
      U_GMSG_bSignal(p->Mailbox);
      break;
    }
    case CMD_ID_GMSG_UNREGISTER: {
      auto *p = reinterpret_cast<MSG_GMSG_UNREGISTER *>(g);
      p->bSuccess = U_GMSG_bDeleteMailboxNodeById(p->Mailbox);
      U_GMSG_bSignal(p->Mailbox);
      break;
    }
    case CMD_ID_GMSG_NEW_MESSAGE:
      s_vNewMessage(reinterpret_cast<MSG_GMSG_NEW_MESSAGE *>(g));
      break;
    case CMD_ID_GMSG_NEW_MESSAGE_EXT:
      s_vNewMessageExt(reinterpret_cast<MSG_GMSG_NEW_MESSAGE_EXT *>(g));
      break;
    case CMD_ID_GMSG_SEND: {
      auto *p = reinterpret_cast<MSG_GMSG_SEND *>(g);
      p->bSuccess = s_bSend(p);
      GMSG_bFree(&p->MsgInfo);
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMail);
}

// The socket thread's work on one ready descriptor.
void s_vReadable(int fd) {
  BOOLEAN bListen = FALSE;
  GMSG_REG_MAILBOX_NODE *n = U_GMSG_pAcquireMailboxNodeByFd(fd, &bListen, TRUE);
  if (n == nullptr) return;
  GMSG_MAILBOX *m = &n->Mailbox;
  auto notify = [&] {
    auto *p = GMSG_pAllocMail<MSG_GMSG_NEW_MESSAGE>(CMD_ID_GMSG_NEW_MESSAGE);
    p->Mailbox = m->RtxcMailbox;
    p->nSocket = fd;
    L_MBOX_Send(M_GMSG, &p->header.msghdr, 3, 0);
  };
  if (m->bUdp) {
    GMSG_SOCKET_NODE *s = U_GMSG_pAcquireSocketNodeByFd(m, fd, TRUE);
    if (s == nullptr) {
      U_GMSG_pAddNewSocketNodeUdp(m, nullptr, TRUE, FALSE);
      U_GMSG_bReleaseMailboxNode(n, TRUE);
    } else {
      // Empty datagrams too: the task reads them off.
      notify();
    }
  } else if (bListen) {
    U_GMSG_pAddNewSocketNode(m, nullptr, TRUE, FALSE);
    U_GMSG_bReleaseMailboxNode(n, TRUE);
  } else {
    GMSG_SOCKET_NODE *s = U_GMSG_pAcquireSocketNodeByFd(m, fd, TRUE);
    if (s == nullptr) {
      U_GMSG_bReleaseMailboxNode(n, TRUE);
    } else {
      char c;
      int waiting = GSOCKET_nDataAvailable(&s->MsgSocket.Socket, &c, 1);
      if (waiting > 0) {
        // Part of a message is enough: the task keeps it with the connection.
        notify();
      } else {
        U_GMSG_bDeleteSocketNode(m, s);
        U_GMSG_bReleaseSocketNode(m, s, TRUE);
        U_GMSG_bReleaseMailboxNode(n, TRUE);
      }
    }
  }
}

void s_vException(int fd) {
  BOOLEAN bListen = FALSE;
  GMSG_REG_MAILBOX_NODE *n = U_GMSG_pAcquireMailboxNodeByFd(fd, &bListen, TRUE);
  if (n == nullptr) return;
  if (!bListen) {
    GMSG_SOCKET_NODE *s = U_GMSG_pAcquireSocketNodeByFd(&n->Mailbox, fd, TRUE);
    if (s != nullptr) {
      U_GMSG_bDeleteSocketNode(&n->Mailbox, s);
      U_GMSG_bReleaseSocketNode(&n->Mailbox, s, TRUE);
    }
  }
  U_GMSG_bReleaseMailboxNode(n, TRUE);
}

}  // namespace

void T_GMSG_vInit(BOOLEAN bTimer) {
  s_bShutdown = false;
  if (H_DATABASE_bUpdateEverythingU32(TMSG, M_GMSG, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error("t_gmsg", 148, "Somebody else registered the GMSG Task Maibox");
    U_RESET_vReset();
  }
  if (bTimer) {
    s_pGmsgTimer = L_TIMER_Allocate();
    L_TIMER_Start(s_pGmsgTimer, 250, 250, SEMA_TIMER_GMSG);
  }
}

void T_GMSG_vServeMailbox(void) {
  while (RTXCMSG *p = L_MBOX_Receive(M_GMSG)) s_vHandleMail(p);
}

void T_GMSG_vMain(void) {
  T_GMSG_vInit(TRUE);
  static const SEMA s_aWaitList[] = {SEMA_TIMER_GMSG, SEMA_MBOX_GMSG, 0};
  for (;;) {
    if (L_SEMA_WaitMultiple(s_aWaitList) == SEMA_TIMER_GMSG) {
      U_GMSG_vOnTimer();
      U_GMSG_vExpireReceives(L_CLOCK_qwGetTimeInMillis());
    } else {
      T_GMSG_vServeMailbox();
    }
  }
}

BOOLEAN T_GMSG_bSocketPass(void) {
  fd_set r, x;
  int nMax = -1;
  if (s_bShutdown || !U_GMSG_bGetMailboxFdSet(&r, &nMax) || nMax < 0) return FALSE;
  x = r;
  timeval tv{0, SELECT_WAIT_US};
  if (select(nMax + 1, &r, nullptr, &x, &tv) <= 0) return TRUE;
  for (int fd = 0; fd <= nMax; ++fd) {
    if (FD_ISSET(fd, &r)) {
      s_vReadable(fd);
    } else if (FD_ISSET(fd, &x)) {
      s_vException(fd);
    }
  }
  return TRUE;
}

void T_GMSG_vSocketMain(void) {
  L_SEMA_Wait(SEMA_GMSG_SELECT);
  for (;;) {
    if (!T_GMSG_bSocketPass()) L_SEMA_Wait(SEMA_GMSG_SELECT);
  }
}
