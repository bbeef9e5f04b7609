// Composing, parsing and dispatching typed messages, and the record of the
// requests that still wait for their replies.
#include "network/gmsg.h"

#include <cstring>
#include <mutex>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "gmsg_bytes.h"
#include "runtime/h_memory.h"

namespace {

const G_DATA_TYPE *const s_StatusMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED64, nullptr};
const G_DATA_TYPE *const s_SocketAddressMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32,
                                                     nullptr};
const G_DATA_TYPE *const s_MsgAddressMembers[] = {&DT_UNSIGNED32, &DT_GSOCKET_ADDRESS, nullptr};

// Reply tokens are process-wide: no two requests of any task share one.
std::mutex s_TokenLock;
U64 s_u64Token = 0;

const GMSG_MAP_INFO s_DefaultMspMapInfo = {0, GMSG_bDefaultMsgHandler, nullptr, nullptr, nullptr};

void s_vAddressToWire(const GMSG_ADDRESS &a, U8 *p) {
  GMSG_vPutLE(p, a.MsgAddressType, 4);
  // The IPv4 address keeps its network-order bytes as they lie in memory.
  std::memcpy(p + 4, &a.uAddr.Socket.u32Address, 4);
  GMSG_vPutLE(p + 8, a.uAddr.Socket.u32Port, 4);
  GMSG_vPutLE(p + 12, a.uAddr.Socket.u32Unused1, 4);
  GMSG_vPutLE(p + 16, a.uAddr.Socket.u32Unused2, 4);
}

void s_vAddressFromWire(const U8 *p, GMSG_ADDRESS &a) {
  std::memset(&a, 0, sizeof(a));
  a.MsgAddressType = static_cast<U32>(GMSG_u64GetLE(p, 4));
  std::memcpy(&a.uAddr.Socket.u32Address, p + 4, 4);
  a.uAddr.Socket.u32Port = static_cast<U32>(GMSG_u64GetLE(p + 8, 4));
  a.uAddr.Socket.u32Unused1 = static_cast<U32>(GMSG_u64GetLE(p + 12, 4));
  a.uAddr.Socket.u32Unused2 = static_cast<U32>(GMSG_u64GetLE(p + 16, 4));
}

// Decodes a serialised body into a new structure; NULL when it does not decode.
void *s_pvDecode(const G_DATA_TYPE *pDataType, void *pvRaw, U32 u32Size) {
  if (pDataType == nullptr) return nullptr;
  void *pv = nullptr;
  int nRemaining = static_cast<int>(u32Size);
  int nSize = 0;
  int r = pDataType->pfDeserialize(&pv, pvRaw != nullptr ? pvRaw : &nRemaining, &nRemaining, &nSize, pDataType);
  if (r < 0) {
    log_me("GMSG: body of %u bytes does not decode as %s (%d)", u32Size, pDataType->pTypeId, r);
    return nullptr;
  }
  return pv;
}

void s_vRelease(const G_DATA_TYPE *pDataType, void *pv) {
  if (pDataType != nullptr && pv != nullptr) pDataType->pfDeallocate(pv, TRUE, pDataType);
}

const char *s_pcClassName(GMSG_ID_TYPE id) {
  U32 c = id >> 16;
  return c < SERVICE_CLASS_COUNT ? s_cServiceClass[c] : "Unknown";
}

// Step 4 of dispatch, shared with the default handler.
void s_vUnhandled(MBOX Mailbox, GMSG_INFO *pMsgInfo) {
  const GMSG_HEADER *h = pMsgInfo->pMsgHeader;
  if ((h->u32MsgFlags & GMSG_FLAG_REQUEST) != 0) U_GMSG_bReplyWithStatus(Mailbox, pMsgInfo, GMSG_STATUS_UNHANDLED);
  log_me("Unhandled Message - Class: %s, Offset: %d", s_pcClassName(h->u32MsgId),
         static_cast<int>(h->u32MsgId & 0xFFFF));
}

}  // namespace

const G_DATA_TYPE DT_GMSG_STATUS =
    DATATYPE_Standard("DT_GMSG_STATUS", G_DF_STRUCT, sizeof(GMSG_STATUS), s_StatusMembers);
const G_DATA_TYPE DT_GSOCKET_ADDRESS =
    DATATYPE_Standard("DT_GSOCKET_ADDRESS", G_DF_STRUCT, sizeof(GSOCKET_ADDRESS), s_SocketAddressMembers);
const G_DATA_TYPE DT_GMSG_ADDRESS =
    DATATYPE_Standard("DT_GMSG_ADDRESS", G_DF_STRUCT, sizeof(GMSG_ADDRESS), s_MsgAddressMembers);

const char *const s_cServiceClass[SERVICE_CLASS_COUNT] = {
    "Default", "System",    "Service", "Database", "Serial",  "Sonar",   "Xsonar",  "Nmea",    "Gps",          "Ais",
    "Compass", "Autopilot", "Chart",   "Nav",      "Twr",     "Radar",   "Weather", "Log",     "Socketserver", "Video",
    "Pane",    "Test",      "VCNmea",  "VCTemp",   "VCSonar", "VCAlarm", "VCNav",   "VCMCast", "Korvel"};

static_assert(sizeof(GMSG_HEADER) == GMSG_HEADER_SIZE, "the header lies in front of the body");
static_assert(sizeof(GMSG_ADDRESS) == 20, "an address is 20 bytes");

void GMSG_vHeaderToWire(const GMSG_HEADER *h, U8 w[GMSG_HEADER_SIZE]) {
  GMSG_vPutLE(w, h->u32MsgSignature, 4);
  GMSG_vPutLE(w + 4, h->u32MsgId, 4);
  GMSG_vPutLE(w + 8, h->u32MsgFlags, 4);
  GMSG_vPutLE(w + 12, h->u32MsgSize, 4);
  s_vAddressToWire(h->SrcAddress, w + 16);
  s_vAddressToWire(h->DstAddress, w + 36);
  GMSG_vPutLE(w + 56, h->u64Token, 8);
  GMSG_vPutLE(w + 64, h->__u64ReplyToken, 8);
}

BOOLEAN GMSG_bHeaderFromWire(const U8 *w, U32 u32Length, GMSG_HEADER *h) {
  if (w == nullptr || u32Length < GMSG_HEADER_SIZE || GMSG_u64GetLE(w, 4) != GMSG_SIGNATURE) return FALSE;
  h->u32MsgSignature = GMSG_SIGNATURE;
  h->u32MsgId = static_cast<U32>(GMSG_u64GetLE(w + 4, 4));
  h->u32MsgFlags = static_cast<U32>(GMSG_u64GetLE(w + 8, 4));
  h->u32MsgSize = static_cast<U32>(GMSG_u64GetLE(w + 12, 4));
  s_vAddressFromWire(w + 16, h->SrcAddress);
  s_vAddressFromWire(w + 36, h->DstAddress);
  h->u64Token = GMSG_u64GetLE(w + 56, 8);
  h->__u64ReplyToken = GMSG_u64GetLE(w + 64, 8);
  return TRUE;
}

void GMSG_vMakeSocketAddress(GMSG_ADDRESS *pAddress, U32 u32Address, U32 u32Port) {
  std::memset(pAddress, 0, sizeof(*pAddress));
  pAddress->MsgAddressType = 0;
  pAddress->uAddr.Socket.u32Address = u32Address;
  pAddress->uAddr.Socket.u32Port = u32Port;
}

BOOLEAN GMSG_bAddressEqual(const GMSG_ADDRESS *a, const GMSG_ADDRESS *b) {
  if (a == nullptr || b == nullptr || a->MsgAddressType != 0 || b->MsgAddressType != 0) return FALSE;
  return a->uAddr.Socket.u32Address == b->uAddr.Socket.u32Address && a->uAddr.Socket.u32Port == b->uAddr.Socket.u32Port
             ? TRUE
             : FALSE;
}

BOOLEAN GMSG_bCreate(GMSG_INFO *pMsgInfo, GMSG_ADDRESS *pMyAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                     void *pData, U32 u32Flags) {
  U32 u32Block = pDataType != nullptr ? 4096u : GMSG_HEADER_SIZE;
  auto *h = static_cast<GMSG_HEADER *>(H_MEMORY_pvMallocWithin(u32Block, GMSG_MEMORY_MS));
  if (h == nullptr) {
    log_me("GMSG_bCreate: no block for message %u", static_cast<unsigned>(eMsgId));
    return FALSE;
  }
  std::memset(h, 0, GMSG_HEADER_SIZE);
  *pMsgInfo = GMSG_INFO{};
  pMsgInfo->pMsgHeader = h;
  pMsgInfo->pDataType = pDataType;
  pMsgInfo->pStructMsg = pData;
  if (pMyAddress != nullptr) h->SrcAddress = *pMyAddress;
  h->u32MsgSignature = GMSG_SIGNATURE;
  h->u32MsgId = eMsgId;
  h->u32MsgFlags = u32Flags;
  h->u64Token = GMSG_NO_TOKEN;
  return TRUE;
}

BOOLEAN GMSG_bSerialize(GMSG_INFO *pMsgInfo) {
  const G_DATA_TYPE *t = pMsgInfo->pDataType;
  if (t == nullptr) return TRUE;
  U32 u32Block = 4096;
  for (;;) {
    void *pOut = reinterpret_cast<U8 *>(pMsgInfo->pMsgHeader) + GMSG_HEADER_SIZE;
    int nRemaining = static_cast<int>(u32Block - GMSG_HEADER_SIZE);
    int nSize = 0;
    int r = t->pfSerialize(pMsgInfo->pStructMsg, &pOut, &nRemaining, &nSize, t);
    if (r >= 0) {
      pMsgInfo->pMsgHeader->u32MsgSize = static_cast<U32>(r);
      pMsgInfo->pRawMsg = reinterpret_cast<U8 *>(pMsgInfo->pMsgHeader) + GMSG_HEADER_SIZE;
      return TRUE;
    }
    if (r != -10 || u32Block >= GMSG_MAX_BLOCK) {
      log_me("GMSG_bSerialize: serialization error");
      return FALSE;
    }
    u32Block *= 4;
    // A larger block, the header carried over: the body is written again.
    auto *h = static_cast<GMSG_HEADER *>(H_MEMORY_pvMallocWithin(u32Block, GMSG_MEMORY_MS));
    if (h == nullptr) {
      log_me("GMSG_bSerialize: no block of %u bytes", u32Block);
      return FALSE;
    }
    *h = *pMsgInfo->pMsgHeader;
    H_MEMORY_vFree(pMsgInfo->pMsgHeader);
    pMsgInfo->pMsgHeader = h;
  }
}

BOOLEAN GMSG_bAddress(GMSG_INFO *pMsgInfo, GMSG_ADDRESS *pDstAddress, U64 u64Token) {
  if (pDstAddress != nullptr) pMsgInfo->pMsgHeader->DstAddress = *pDstAddress;
  pMsgInfo->pMsgHeader->u64Token = u64Token;
  return TRUE;
}

BOOLEAN GMSG_bCompose(GMSG_INFO *pMsgInfo, GMSG_ADDRESS *pSrcAddress, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                      const G_DATA_TYPE *pDataType, void *pData, U64 u64Token, U64 __u64ReplyToken, U32 u32Flags,
                      BOOLEAN bUdp, U32 u32UdpLength) {
  if (!GMSG_bCreate(pMsgInfo, pSrcAddress, eMsgId, bUdp ? nullptr : pDataType, pData, u32Flags)) return FALSE;
  pMsgInfo->pDataType = pDataType;
  if (bUdp) {
    pMsgInfo->u32UdpLength = u32UdpLength;
  } else if (!GMSG_bSerialize(pMsgInfo)) {
    H_MEMORY_vFree(pMsgInfo->pMsgHeader);
    pMsgInfo->pMsgHeader = nullptr;
    return FALSE;
  }
  GMSG_bAddress(pMsgInfo, pDstAddress, u64Token);
  if ((u32Flags & GMSG_FLAG_REQUEST) != 0) {
    std::lock_guard<std::mutex> g(s_TokenLock);
    pMsgInfo->pMsgHeader->__u64ReplyToken = ++s_u64Token;
  } else {
    pMsgInfo->pMsgHeader->__u64ReplyToken = __u64ReplyToken;
  }
  return TRUE;
}

BOOLEAN GMSG_bParse(GMSG_INFO *pMsgInfo, const G_DATA_TYPE *pDataType) {
  pMsgInfo->pDataType = pDataType;
  pMsgInfo->pStructMsg = nullptr;
  if (pDataType == nullptr) return TRUE;
  pMsgInfo->pStructMsg = s_pvDecode(pDataType, pMsgInfo->pRawMsg, pMsgInfo->pMsgHeader->u32MsgSize);
  return pMsgInfo->pStructMsg != nullptr ? TRUE : FALSE;
}

BOOLEAN GMSG_bFree(GMSG_INFO *pMsgInfo) {
  if (pMsgInfo->bReceived) {
    s_vRelease(pMsgInfo->pDataType, pMsgInfo->pStructMsg);
    pMsgInfo->pStructMsg = nullptr;
    if (pMsgInfo->bReply) {
      s_vRelease(pMsgInfo->pRequestDataType, pMsgInfo->pRequestMsg);
      pMsgInfo->pRequestMsg = nullptr;
    }
  }
  if (pMsgInfo->pMsgHeader != nullptr) H_MEMORY_vFree(pMsgInfo->pMsgHeader);
  pMsgInfo->pMsgHeader = nullptr;
  return TRUE;
}

BOOLEAN GMSG_bHandleMsg(GMSG_MAILBOX *pMsgMailbox, GMSG_INFO *pMsgInfo) {
  const GMSG_MAP_INFO *row = pMsgMailbox->pMsgMapInfoArray;
  GMSG_ID_TYPE id = pMsgInfo->pMsgHeader->u32MsgId;
  while (row != nullptr && row->MsgIdType != 0 && row->MsgIdType != id) ++row;
  if (row == nullptr || row->MsgIdType == 0) row = &s_DefaultMspMapInfo;
  // A body that does not decode never reaches the handler: it is unhandled.
  if (!GMSG_bParse(pMsgInfo, row->pDataType)) {
    s_vUnhandled(pMsgMailbox->RtxcMailbox, pMsgInfo);
    return TRUE;
  }
  if (!row->pfHandler(pMsgMailbox->RtxcMailbox, pMsgInfo, row->pvParam1, row->pvParam2)) {
    s_vUnhandled(pMsgMailbox->RtxcMailbox, pMsgInfo);
  }
  return TRUE;
}

BOOLEAN GMSG_bDefaultMsgHandler(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  s_vUnhandled(Mailbox, pMsgInfo);
  return TRUE;
}

// ---- Outstanding requests ----

namespace {

// Holds a mailbox's lock for a scope.
class REQUEST_LOCK {
 public:
  explicit REQUEST_LOCK(GMSG_REQUEST_INFO *pInfo) : m_pMutex(&pInfo->RequestMutex) { MUTEX_bLock(m_pMutex); }
  ~REQUEST_LOCK() { MUTEX_bUnlock(m_pMutex); }
  REQUEST_LOCK(const REQUEST_LOCK &) = delete;
  REQUEST_LOCK &operator=(const REQUEST_LOCK &) = delete;

 private:
  GMUTEX *m_pMutex;
};

}  // namespace

GMSG_REQUEST_NODE *GMSG_pFindRequest(GMSG_REQUEST_INFO *pInfo, U64 __u64ReplyToken) {
  REQUEST_LOCK g(pInfo);
  for (GMSG_REQUEST_NODE *n = pInfo->pHead; n != nullptr; n = n->pNext) {
    if (n->MsgRequest.__u64ReplyToken == __u64ReplyToken) return n;
  }
  return nullptr;
}

BOOLEAN GMSG_bAddRequest(GMSG_REQUEST_INFO *pInfo, GMSG_INFO *pMsgInfo) {
  const GMSG_HEADER *h = pMsgInfo->pMsgHeader;
  REQUEST_LOCK g(pInfo);
  if (GMSG_pFindRequest(pInfo, h->__u64ReplyToken) != nullptr) {
    log_me("GMSG_bAddRequest: token not unique.");
    return FALSE;
  }
  // The list's lock is held: never wait for ever here.
  auto *node = static_cast<GMSG_REQUEST_NODE *>(H_MEMORY_pvMallocWithin(sizeof(GMSG_REQUEST_NODE), GMSG_MEMORY_MS));
  if (node == nullptr) {
    log_me("GMSG_bAddRequest: no block for the request");
    return FALSE;
  }
  node->MsgRequest =
      GMSG_REQUEST{h->u32MsgId, GMSG_REQUEST_TICKS, h->u64Token, h->__u64ReplyToken, pMsgInfo->pDataType, nullptr};
  if (pMsgInfo->pDataType != nullptr && pMsgInfo->pRawMsg != nullptr) {
    node->MsgRequest.pData = s_pvDecode(pMsgInfo->pDataType, pMsgInfo->pRawMsg, h->u32MsgSize);
  }
  node->pNext = nullptr;
  GMSG_REQUEST_NODE **pp = &pInfo->pHead;
  while (*pp != nullptr) pp = &(*pp)->pNext;
  *pp = node;
  return TRUE;
}

BOOLEAN GMSG_bHandleRequests(GMSG_REQUEST_INFO *pInfo, GMSG_INFO *pMsgInfo) {
  if ((pMsgInfo->pMsgHeader->u32MsgFlags & GMSG_FLAG_REQUEST) == 0) return TRUE;
  if (GMSG_bAddRequest(pInfo, pMsgInfo)) return TRUE;
  log_me("GMSG_bCommonSend: add request fail");
  return FALSE;
}

BOOLEAN GMSG_bHandleReplies(GMSG_REQUEST_INFO *pInfo, GMSG_INFO *pMsgInfo) {
  if ((pMsgInfo->pMsgHeader->u32MsgFlags & GMSG_FLAG_REPLY) == 0) return TRUE;
  REQUEST_LOCK g(pInfo);
  GMSG_REQUEST_NODE *n = GMSG_pFindRequest(pInfo, pMsgInfo->pMsgHeader->__u64ReplyToken);
  if (n == nullptr) {
    log_me("GMSG_bHandleReplies: unable to find request");
    return FALSE;
  }
  pMsgInfo->bReply = TRUE;
  pMsgInfo->pRequestDataType = n->MsgRequest.pDataType;
  pMsgInfo->pRequestMsg = n->MsgRequest.pData;
  n->MsgRequest.pData = nullptr;
  if (!GMSG_bDeleteRequest(pInfo, n)) log_me("GMSG_bHandleReplies: unable to delete request");
  return TRUE;
}

BOOLEAN GMSG_bDeleteRequest(GMSG_REQUEST_INFO *pInfo, GMSG_REQUEST_NODE *pNode) {
  REQUEST_LOCK g(pInfo);
  for (GMSG_REQUEST_NODE **pp = &pInfo->pHead; *pp != nullptr; pp = &(*pp)->pNext) {
    if (*pp == pNode) {
      *pp = pNode->pNext;
      H_MEMORY_vFree(pNode);
      return TRUE;
    }
  }
  log_me("GMSG_bDeleteRequest: Node not found.");
  return FALSE;
}

BOOLEAN GMSG_bDeleteRequestByToken(GMSG_REQUEST_INFO *pInfo, U64 __u64ReplyToken) {
  REQUEST_LOCK g(pInfo);
  GMSG_REQUEST_NODE *n = GMSG_pFindRequest(pInfo, __u64ReplyToken);
  if (n == nullptr) return FALSE;
  s_vRelease(n->MsgRequest.pDataType, n->MsgRequest.pData);
  return GMSG_bDeleteRequest(pInfo, n);
}

GMSG_REQUEST_NODE *GMSG_pFindExpiredRequest(GMSG_REQUEST_INFO *pInfo) {
  REQUEST_LOCK g(pInfo);
  for (GMSG_REQUEST_NODE *n = pInfo->pHead; n != nullptr; n = n->pNext) {
    if (n->MsgRequest.s32RequestTimeout == 0) {
      n->MsgRequest.s32RequestTimeout = -1;
      return n;
    }
  }
  return nullptr;
}

BOOLEAN GMSG_bMessageTimeout(GMSG_MAILBOX *pMsgMailbox) {
  REQUEST_LOCK g(&pMsgMailbox->MsgRequestInfo);
  for (GMSG_REQUEST_NODE *n = pMsgMailbox->MsgRequestInfo.pHead; n != nullptr; n = n->pNext) {
    if (n->MsgRequest.s32RequestTimeout > 0) --n->MsgRequest.s32RequestTimeout;
  }
  return TRUE;
}

void GMSG_vDeleteAllRequests(GMSG_REQUEST_INFO *pInfo) {
  REQUEST_LOCK g(pInfo);
  while (GMSG_REQUEST_NODE *n = pInfo->pHead) {
    pInfo->pHead = n->pNext;
    s_vRelease(n->MsgRequest.pDataType, n->MsgRequest.pData);
    H_MEMORY_vFree(n);
  }
}

// ---- Lock wrappers ----

BOOLEAN MUTEX_bInit(GMUTEX *, BOOLEAN) { return TRUE; }
BOOLEAN MUTEX_bDestroy(GMUTEX *) { return TRUE; }

BOOLEAN MUTEX_bLock(GMUTEX *pMutex) { return L_MUTEX_LockWait(*pMutex) == 0 ? TRUE : FALSE; }

// -23 from the runtime: an inner level was released and the lock is still held.
BOOLEAN MUTEX_bUnlock(GMUTEX *pMutex) { return L_MUTEX_Unlock(*pMutex) == 0 ? TRUE : FALSE; }

BOOLEAN MUTEX_bTryLock(GMUTEX *pMutex) {
  S32 r = L_MUTEX_Lock(*pMutex);
  return r == 0 || r == -23 ? TRUE : FALSE;
}
