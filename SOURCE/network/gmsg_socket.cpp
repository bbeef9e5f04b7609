// Moving one message across a socket: a network mailbox's own socket,
// connections, a message from a stream in bounded pieces, datagrams, and a
// whole message that arrived by another road.
#include <sys/select.h>

#include <cstring>

#include "LSVC/l_utils.h"
#include "network/gmsg.h"
#include "runtime/h_memory.h"

namespace {

constexpr int PIECE = 32768;           // bytes per system call
constexpr int DEFAULT_WAIT_MS = 5000;  // readiness wait per piece

enum class PIECES { OK, SELECT_ERROR, TIMEOUT, CLOSED, RECEIVE_ERROR };

// Waits for readability up to 5 s before each piece; the count received so
// far is left in *pnGot.
PIECES s_eReceiveAll(GSOCKET *s, U8 *p, int n, int *pnGot) {
  *pnGot = 0;
  while (*pnGot < n) {
    fd_set r;
    FD_ZERO(&r);
    FD_SET(s->nSocket, &r);
    timeval tv{DEFAULT_WAIT_MS / 1000, 0};
    int ready = select(s->nSocket + 1, &r, nullptr, nullptr, &tv);
    if (ready < 0) return PIECES::SELECT_ERROR;
    if (ready == 0) return PIECES::TIMEOUT;
    int want = n - *pnGot < PIECE ? n - *pnGot : PIECE;
    int got = GSOCKET_nReceive(s, reinterpret_cast<char *>(p + *pnGot), want);
    if (got < 0) return PIECES::RECEIVE_ERROR;
    if (got == 0) return PIECES::CLOSED;
    *pnGot += got;
  }
  return PIECES::OK;
}

void s_vLogPieces(PIECES e) {
  switch (e) {
    case PIECES::SELECT_ERROR:
      log_me("GMSG_nReceiveSocket: select error.");
      break;
    case PIECES::TIMEOUT:
      log_me("GMSG_nReceiveSocket: select timeout");
      break;
    case PIECES::CLOSED:
      log_me("GMSG_nReceiveSocket: received 0 bytes on read-ready socket");
      break;
    case PIECES::RECEIVE_ERROR:
      log_me("GMSG_nReceiveSocket: receive error");
      break;
    case PIECES::OK:
      break;
  }
}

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

BOOLEAN GMSG_bReceiveSocket(GSOCKET *s, GMSG_INFO *pMsgInfo) {
  s_vClearReceived(pMsgInfo);
  pMsgInfo->pMsgHeader = static_cast<GMSG_HEADER *>(H_MEMORY_pvMalloc(GMSG_HEADER_SIZE));
  if (pMsgInfo->pMsgHeader == nullptr) return FALSE;
  U8 wire[GMSG_HEADER_SIZE];
  int got = 0;
  PIECES e = s_eReceiveAll(s, wire, GMSG_HEADER_SIZE, &got);
  if (e != PIECES::OK) {
    if (e == PIECES::RECEIVE_ERROR) {
      log_me("GMSG_nReceiveSocket: msg header receive error");
    } else {
      s_vLogPieces(e);
      log_me("GMSG_nReceiveSocket: msg header size error");
    }
    s_vDropBlock(pMsgInfo);
    return FALSE;
  }
  if (!GMSG_bHeaderFromWire(wire, GMSG_HEADER_SIZE, pMsgInfo->pMsgHeader)) {
    log_me("GMSG_nReceiveSocket: msg header signature error");
    s_vDropBlock(pMsgInfo);
    return FALSE;
  }
  U32 u32Size = pMsgInfo->pMsgHeader->u32MsgSize;
  if (u32Size == 0) return TRUE;
  // A peer's size never reaches the allocator unchecked.
  if (u32Size > GMSG_MAX_BODY) {
    log_me("GMSG_nReceiveSocket: msg size %u beyond the largest message", u32Size);
    s_vDropBlock(pMsgInfo);
    return FALSE;
  }
  auto *h = static_cast<GMSG_HEADER *>(H_MEMORY_pvRealloc(pMsgInfo->pMsgHeader, GMSG_HEADER_SIZE + u32Size));
  if (h == nullptr) {
    s_vDropBlock(pMsgInfo);
    return FALSE;
  }
  pMsgInfo->pMsgHeader = h;
  pMsgInfo->pRawMsg = reinterpret_cast<U8 *>(h) + GMSG_HEADER_SIZE;
  e = s_eReceiveAll(s, static_cast<U8 *>(pMsgInfo->pRawMsg), static_cast<int>(u32Size), &got);
  if (e != PIECES::OK) {
    s_vLogPieces(e);
    if (e != PIECES::RECEIVE_ERROR) {
      log_me("GMSG_nReceiveSocket: msg body receive size error");
      log_me("GMSG_nReceiveSocket: receive = %d, msg size = %d", got, static_cast<int>(u32Size));
    }
    s_vDropBlock(pMsgInfo);
    return FALSE;
  }
  return TRUE;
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
  int nMs = pMsgInfo->u32TimeoutInMs != 0 ? static_cast<int>(pMsgInfo->u32TimeoutInMs) : DEFAULT_WAIT_MS;
  int sent = 0;
  const char *pcError = nullptr;
  while (sent < total && pcError == nullptr) {
    fd_set w, x;
    FD_ZERO(&w);
    FD_ZERO(&x);
    FD_SET(s->nSocket, &w);
    FD_SET(s->nSocket, &x);
    timeval tv{nMs / 1000, (nMs % 1000) * 1000};
    int ready = select(s->nSocket + 1, nullptr, &w, &x, &tv);
    if (ready < 0) {
      pcError = "GMSG_bSendSocket: select() error.";
    } else if (ready == 0) {
      pcError = "GMSG_bSendSocket: select() timeout";
    } else if (FD_ISSET(s->nSocket, &x)) {
      pcError = "GMSG_bSendSocket: select() error on socket";
    } else {
      int left = total - sent;
      int n = GSOCKET_nSend(s, reinterpret_cast<const char *>(block + sent), left < PIECE ? left : PIECE);
      if (n < 0) {
        pcError = "GMSG_bSendSocket: send() error.";
      } else if (n == 0) {
        pcError = "GMSG_bSendSocket: sent 0 bytes on write-ready socket";
      } else {
        sent += n;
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
