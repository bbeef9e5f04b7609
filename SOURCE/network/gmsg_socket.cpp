// Moving one message across a socket: a network mailbox's own socket,
// connections, a message from a stream in bounded pieces, datagrams, and a
// whole message that arrived by another road.
#include <sys/select.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_utils.h"
#include "network/gmsg.h"
#include "runtime/h_memory.h"

namespace {

constexpr U32 PIECE = 32768;  // bytes per system call
// A send looks at the runtime clock at least this often (real time), so its
// deadlines follow the unit's clock.
constexpr int SEND_SLICE_MS = 100;

void s_vDropBlock(GMSG_INFO *pMsgInfo) {
  H_MEMORY_vFree(pMsgInfo->pMsgHeader);
  pMsgInfo->pMsgHeader = nullptr;
  pMsgInfo->pRawMsg = nullptr;
}

void s_vClearReceived(GMSG_INFO *pMsgInfo) {
  *pMsgInfo = GMSG_INFO{};
  pMsgInfo->bReceived = TRUE;
}

}  // namespace

BOOLEAN GMSG_bInitSocketMailbox(GMSG_MAILBOX *m, const GMSG_MAP_INFO *pMsgMapInfo, U16 u16Port, int nBacklog,
                                MBOX Mailbox, RESOURCE Resource, SEMA Sema, BOOLEAN bUdp) {
  *m = GMSG_MAILBOX{};
  U32 u32Address = 0;
  if (bUdp) {
    if (!GSOCKET_bCreateUdp(&m->MsgObject.Socket, 0, u16Port, TRUE, nBacklog, TRUE)) {
      log_me("GMSG_bInitSocketMailbox: failed to create socket");
      return FALSE;
    }
    if (!GSOCKET_bSetBroadcastOptions(&m->MsgObject.Socket)) {
      log_me("GMSG_bInitSocketMailbox: fail to set as broadcast");
      GSOCKET_bClose(&m->MsgObject.Socket);
      return FALSE;
    }
  } else {
    if (!GSOCKET_bGetLocalAddress(&u32Address, "eth0") && !GSOCKET_bGetLocalAddress(&u32Address, "eth0:avahi")) {
      log_me("GMSG_bInitSocketMailbox: error getting address");
      return FALSE;
    }
    if (!GSOCKET_bCreate(&m->MsgObject.Socket, u32Address, u16Port, TRUE, nBacklog, TRUE)) {
      log_me("GMSG_bInitSocketMailbox: failed to create socket");
      return FALSE;
    }
  }
  m->RtxcMailbox = Mailbox;
  m->RtxcSema = Sema;
  m->MsgMailboxType = 0;
  GMSG_vMakeSocketAddress(&m->MsgAddress, u32Address, u16Port);
  m->pMsgMapInfoArray = pMsgMapInfo;
  m->MsgRequestInfo.RequestMutex = Resource;
  m->MsgSocketInfo.SocketInfoMutex = Resource;
  m->bUdp = bUdp;
  return TRUE;
}

BOOLEAN GMSG_bCloseMailbox(GMSG_MAILBOX *m) {
  GMSG_vDeleteAllRequests(&m->MsgRequestInfo);
  return GSOCKET_bClose(&m->MsgObject.Socket);
}

BOOLEAN GMSG_bAcceptMessage(GMSG_MAILBOX *m, GSOCKET *pReceiveSocket) {
  if (GSOCKET_bAccept(&m->MsgObject.Socket, pReceiveSocket, TRUE)) return TRUE;
  log_me("GMSG_nReceiveSocket: accept error");
  return FALSE;
}

BOOLEAN GMSG_bNewSocket(GSOCKET *s, GMSG_ADDRESS *pDstAddress) {
  U32 u32Address = pDstAddress->uAddr.Socket.u32Address;
  U32 u32Port = pDstAddress->uAddr.Socket.u32Port;
  if (!GSOCKET_bCreate(s, u32Address, static_cast<U16>(u32Port), FALSE, 0, TRUE)) {
    log_me("GMSG_bNewSocket: create socket error");
    return FALSE;
  }
  if (!GSOCKET_bConnect(s)) {
    log_me("GMSG_bNewSocket: connect to socket error");
    return FALSE;
  }
  return TRUE;
}

BOOLEAN GMSG_bMsgAvailable(GSOCKET *s, GMSG_HEADER *pHeader) {
  U8 wire[GMSG_HEADER_SIZE];
  if (GSOCKET_nDataAvailable(s, reinterpret_cast<char *>(wire), GMSG_HEADER_SIZE) !=
      static_cast<int>(GMSG_HEADER_SIZE)) {
    return FALSE;
  }
  GMSG_HEADER scratch;
  GMSG_bHeaderFromWire(wire, GMSG_HEADER_SIZE, pHeader != nullptr ? pHeader : &scratch);
  return TRUE;
}

BOOLEAN GMSG_bMsgAvailableUdp(GSOCKET *s, GMSG_HEADER *) {
  char c;
  return GSOCKET_nDataAvailableUdp(s, &c, 1) >= 1 ? TRUE : FALSE;
}

BOOLEAN GMSG_bMsgAvailableAll(GSOCKET *s, GMSG_HEADER *pHeader, BOOLEAN bUdp) {
  return bUdp ? GMSG_bMsgAvailableUdp(s, pHeader) : GMSG_bMsgAvailable(s, pHeader);
}

namespace {

// The failure of a begun message, logged as the layer always has.
void s_vLogFailure(const GMSG_PARTIAL *p, const char *pcWhy) {
  log_me("%s", pcWhy);
  if (p->pBlock == nullptr) {
    log_me("GMSG_nReceiveSocket: msg header size error");
  } else {
    log_me("GMSG_nReceiveSocket: msg body receive size error");
    log_me("GMSG_nReceiveSocket: receive = %d, msg size = %d", static_cast<int>(p->u32Have - GMSG_HEADER_SIZE),
           static_cast<int>(p->pBlock->u32MsgSize));
  }
}

// The header is whole: checked, and the message's one block allocated.
bool s_bTakeHeader(GMSG_PARTIAL *p) {
  GMSG_HEADER h;
  if (!GMSG_bHeaderFromWire(p->au8Header, GMSG_HEADER_SIZE, &h)) {
    log_me("GMSG_nReceiveSocket: msg header signature error");
    return false;
  }
  // A peer's size never reaches the allocator unchecked.
  if (h.u32MsgSize > GMSG_MAX_BODY) {
    log_me("GMSG_nReceiveSocket: msg size %u beyond the largest message", h.u32MsgSize);
    return false;
  }
  // Never waits for memory: many peers with messages under way must not
  // hold the task when the pool runs low.
  p->pBlock = static_cast<GMSG_HEADER *>(H_MEMORY_pvMallocNoWait(GMSG_HEADER_SIZE + h.u32MsgSize));
  if (p->pBlock == nullptr) {
    log_me("GMSG_nReceiveSocket: no block for a message of %u bytes", h.u32MsgSize);
    return false;
  }
  *p->pBlock = h;
  return true;
}

GMSG_PIECES s_eFail(GMSG_PARTIAL *p) {
  GMSG_vDropPartial(p);
  return GMSG_PIECES_FAILED;
}

}  // namespace

GMSG_PIECES GMSG_eReceivePieces(GSOCKET *s, GMSG_PARTIAL *p, U64 u64NowMs, GMSG_INFO *pMsgInfo) {
  s_vClearReceived(pMsgInfo);
  for (;;) {
    const U32 total = p->pBlock == nullptr ? GMSG_HEADER_SIZE : GMSG_HEADER_SIZE + p->pBlock->u32MsgSize;
    if (p->pBlock != nullptr && p->u32Have == total) {
      pMsgInfo->pMsgHeader = p->pBlock;
      pMsgInfo->pRawMsg = p->pBlock->u32MsgSize != 0 ? reinterpret_cast<U8 *>(p->pBlock) + GMSG_HEADER_SIZE : nullptr;
      *p = GMSG_PARTIAL{};
      return GMSG_PIECES_WHOLE;
    }
    U8 *pTo = p->pBlock == nullptr ? p->au8Header + p->u32Have : reinterpret_cast<U8 *>(p->pBlock) + p->u32Have;
    const U32 want = total - p->u32Have < PIECE ? total - p->u32Have : PIECE;
    const int got = GSOCKET_nReceive(s, reinterpret_cast<char *>(pTo), static_cast<int>(want));
    if (got < 0) {
      if (p->pBlock == nullptr) log_me("GMSG_nReceiveSocket: msg header receive error");
      log_me("GMSG_nReceiveSocket: receive error");
      return s_eFail(p);
    }
    if (got == 0) {
      // Nothing now, or the end of the stream.
      char c;
      if (GSOCKET_nDataAvailable(s, &c, 1) == 0) {
        s_vLogFailure(p, "GMSG_nReceiveSocket: received 0 bytes on read-ready socket");
        return s_eFail(p);
      }
      break;
    }
    if (p->u32Have == 0) p->u64FirstMs = u64NowMs;
    p->u64LastMs = u64NowMs;
    p->u32Have += static_cast<U32>(got);
    if (p->pBlock == nullptr && p->u32Have == GMSG_HEADER_SIZE && !s_bTakeHeader(p)) return s_eFail(p);
  }
  if (GMSG_bExpirePartial(p, u64NowMs)) return GMSG_PIECES_FAILED;
  return GMSG_PIECES_MORE;
}

GMSG_PIECES GMSG_eReceiveMessagePieces(GMSG_MAILBOX *m, GSOCKET *s, GMSG_PARTIAL *p, U64 u64NowMs,
                                       GMSG_INFO *pMsgInfo) {
  GMSG_PIECES e = GMSG_eReceivePieces(s, p, u64NowMs, pMsgInfo);
  if (e == GMSG_PIECES_WHOLE && !GMSG_bHandleReplies(&m->MsgRequestInfo, pMsgInfo))
    log_me("GMSG_bHandleSynchronously: Got unmatched reply.");
  return e;
}

BOOLEAN GMSG_bExpirePartial(GMSG_PARTIAL *p, U64 u64NowMs) {
  if (p->u32Have == 0 || u64NowMs < p->u64LastMs) return FALSE;
  if (u64NowMs - p->u64LastMs > GMSG_PIECE_MS) {
    s_vLogFailure(p, "GMSG_nReceiveSocket: select timeout");
  } else if (u64NowMs - p->u64FirstMs > GMSG_WHOLE_MS) {
    log_me("GMSG_nReceiveSocket: message not whole within %u ms", GMSG_WHOLE_MS);
    s_vLogFailure(p, "GMSG_nReceiveSocket: deadline passed");
  } else {
    return FALSE;
  }
  GMSG_vDropPartial(p);
  return TRUE;
}

void GMSG_vDropPartial(GMSG_PARTIAL *p) {
  if (p->pBlock != nullptr) H_MEMORY_vFree(p->pBlock);
  *p = GMSG_PARTIAL{};
}

BOOLEAN GMSG_bReceiveSocket(GSOCKET *s, GMSG_INFO *pMsgInfo) {
  GMSG_PARTIAL partial{};
  for (;;) {
    switch (GMSG_eReceivePieces(s, &partial, L_CLOCK_qwGetTimeInMillis(), pMsgInfo)) {
      case GMSG_PIECES_WHOLE:
        return TRUE;
      case GMSG_PIECES_FAILED:
        return FALSE;
      case GMSG_PIECES_MORE:
        break;
    }
    fd_set r;
    FD_ZERO(&r);
    FD_SET(s->nSocket, &r);
    timeval tv{GMSG_PIECE_MS / 1000, (GMSG_PIECE_MS % 1000) * 1000};
    const int ready = select(s->nSocket + 1, &r, nullptr, nullptr, &tv);
    if (ready <= 0) {
      s_vLogFailure(&partial, ready < 0 ? "GMSG_nReceiveSocket: select error." : "GMSG_nReceiveSocket: select timeout");
      GMSG_vDropPartial(&partial);
      return FALSE;
    }
  }
}

BOOLEAN GMSG_bReceiveMessage(GMSG_MAILBOX *m, GSOCKET *s, GMSG_INFO *pMsgInfo) {
  if (!GMSG_bReceiveSocket(s, pMsgInfo)) return FALSE;
  if (!GMSG_bHandleReplies(&m->MsgRequestInfo, pMsgInfo)) log_me("GMSG_bHandleSynchronously: Got unmatched reply.");
  return TRUE;
}

BOOLEAN GMSG_bReceiveUDPSocket(GSOCKET *pListenSocket, GMSG_INFO *pMsgInfo) {
  s_vClearReceived(pMsgInfo);
  auto *block = static_cast<U8 *>(H_MEMORY_pvMalloc(GMSG_HEADER_SIZE + GMSG_UDP_MAX));
  if (block == nullptr) return FALSE;
  std::memset(block, 0, GMSG_HEADER_SIZE + GMSG_UDP_MAX);
  pMsgInfo->pMsgHeader = reinterpret_cast<GMSG_HEADER *>(block);
  int n = GSOCKET_nReceiveFrom(pListenSocket, reinterpret_cast<char *>(block + GMSG_HEADER_SIZE), GMSG_UDP_MAX);
  if (n <= 0) {
    log_me(n < 0 ? "GMSG_nReceiveUDPSocket: msg receive error" : "GMSG_nReceiveSocket: msg body receive size error");
    s_vDropBlock(pMsgInfo);
    return FALSE;
  }
  pMsgInfo->pMsgHeader->u32MsgId = GMSG_ID_RADAR_RECEIVE_DATA;
  pMsgInfo->pMsgHeader->u32MsgSize = static_cast<U32>(n);
  pMsgInfo->pRawMsg = block + GMSG_HEADER_SIZE;
  return TRUE;
}

BOOLEAN GMSG_bReceiveSocketAdapter(unsigned char *messageBody, int messageLen, GMSG_INFO *pMsgInfo) {
  s_vClearReceived(pMsgInfo);
  GMSG_HEADER h;
  if (messageLen < static_cast<int>(GMSG_HEADER_SIZE) ||
      !GMSG_bHeaderFromWire(messageBody, static_cast<U32>(messageLen), &h)) {
    log_me("GMSG_nReceiveSocketAdapter: msg header signature error");
    H_MEMORY_vFree(messageBody);
    return FALSE;
  }
  if (h.u32MsgSize > GMSG_MAX_BODY || static_cast<U32>(messageLen) != GMSG_HEADER_SIZE + h.u32MsgSize) {
    log_me("GMSG_nReceiveSocketAdapter: length %d is not the header's %u + 72", messageLen, h.u32MsgSize);
    H_MEMORY_vFree(messageBody);
    return FALSE;
  }
  // The block's first 72 bytes become the header as this machine holds it.
  pMsgInfo->pMsgHeader = reinterpret_cast<GMSG_HEADER *>(messageBody);
  *pMsgInfo->pMsgHeader = h;
  pMsgInfo->pRawMsg = h.u32MsgSize != 0 ? messageBody + GMSG_HEADER_SIZE : nullptr;
  return TRUE;
}

BOOLEAN GMSG_bSendSocket(GMSG_INFO *pMsgInfo, GSOCKET *s, BOOLEAN bFreeMsgInfo) {
  // The block's header is put into its wire form for the send and back after,
  // so that the whole message goes from one block in pieces of 32,768 bytes.
  GMSG_HEADER held = *pMsgInfo->pMsgHeader;
  U8 *block = reinterpret_cast<U8 *>(pMsgInfo->pMsgHeader);
  GMSG_vHeaderToWire(&held, block);
  const int total = static_cast<int>(GMSG_HEADER_SIZE + held.u32MsgSize);
  // Each piece must go within the caller's wait (GMSG_PIECE_MS when none),
  // the whole message within GMSG_WHOLE_MS (or that wait, when longer): a
  // peer that reads slowly costs this message, not the task that sends it.
  const U64 u64PieceMs = pMsgInfo->u32TimeoutInMs != 0 ? pMsgInfo->u32TimeoutInMs : GMSG_PIECE_MS;
  const U64 u64WholeMs = u64PieceMs > GMSG_WHOLE_MS ? u64PieceMs : GMSG_WHOLE_MS;
  const U64 u64StartMs = L_CLOCK_qwGetTimeInMillis();
  U64 u64PieceStartMs = u64StartMs;
  int sent = 0;
  const char *pcError = nullptr;
  while (sent < total && pcError == nullptr) {
    const U64 u64NowMs = L_CLOCK_qwGetTimeInMillis();
    if (u64NowMs - u64StartMs >= u64WholeMs) {
      pcError = "GMSG_bSendSocket: the whole message passed its deadline";
      break;
    }
    if (u64NowMs - u64PieceStartMs >= u64PieceMs) {
      pcError = "GMSG_bSendSocket: select() timeout";
      break;
    }
    fd_set w, x;
    FD_ZERO(&w);
    FD_ZERO(&x);
    FD_SET(s->nSocket, &w);
    FD_SET(s->nSocket, &x);
    timeval tv{0, SEND_SLICE_MS * 1000};
    int ready = select(s->nSocket + 1, nullptr, &w, &x, &tv);
    if (ready < 0) {
      pcError = "GMSG_bSendSocket: select() error.";
    } else if (ready == 0) {
      continue;
    } else if (FD_ISSET(s->nSocket, &x)) {
      pcError = "GMSG_bSendSocket: select() error on socket";
    } else {
      // Never waits inside the call: a blocking socket's send would wait for
      // the whole piece to be taken, past every deadline.
      const int left = total - sent;
      const ssize_t n = send(s->nSocket, block + sent, static_cast<size_t>(left < static_cast<int>(PIECE) ? left : static_cast<int>(PIECE)),
                             MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        pcError = "GMSG_bSendSocket: send() error.";
      } else if (n == 0) {
        pcError = "GMSG_bSendSocket: sent 0 bytes on write-ready socket";
      } else if (n > 0) {
        sent += static_cast<int>(n);
        u64PieceStartMs = L_CLOCK_qwGetTimeInMillis();
      }
    }
  }
  *pMsgInfo->pMsgHeader = held;
  if (pcError != nullptr) {
    log_me("%s", pcError);
    log_me("GMSG_bSendSocket: msg send size error");
    log_me("GMSG_bSendSocket: send = %d, msg size = %d", sent, total);
  }
  if (bFreeMsgInfo) {
    GMSG_bFree(pMsgInfo);
    H_MEMORY_vFree(pMsgInfo);
  }
  return pcError == nullptr ? TRUE : FALSE;
}

BOOLEAN GMSG_bSendSocketUDP(GSOCKET socket, unsigned char *pBuffer, int nLen, struct sockaddr *dstAddr) {
  if (nLen == 0) return FALSE;
  if (sendto(socket.nSocket, pBuffer, static_cast<size_t>(nLen), 0, dstAddr, sizeof(sockaddr_in)) != nLen) {
    log_me("GMSG_bSendSocketUDP: send error");
    return FALSE;
  }
  return TRUE;
}
