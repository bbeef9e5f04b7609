// Part headers and the reassembly of segmented messages, apart from sockets
// so that the cases can be driven directly.
#include <cstring>

#include "LSVC/l_utils.h"
#include "gmsg_bytes.h"
#include "network/sudp.h"
#include "runtime/h_memory.h"

void SUDP_vPutPartHeader(const SUDP_PART_HEADER *h, U8 w[SUDP_PART_HEADER_SIZE]) {
  GMSG_vPutLE(w, h->u32Sequence, 4);
  GMSG_vPutLE(w + 4, h->u32Index, 4);
  GMSG_vPutLE(w + 8, h->u32Count, 4);
  GMSG_vPutLE(w + 12, h->u32Length, 4);
}

void SUDP_vGetPartHeader(const U8 w[SUDP_PART_HEADER_SIZE], SUDP_PART_HEADER *h) {
  h->u32Sequence = static_cast<U32>(GMSG_u64GetLE(w, 4));
  h->u32Index = static_cast<U32>(GMSG_u64GetLE(w + 4, 4));
  h->u32Count = static_cast<U32>(GMSG_u64GetLE(w + 8, 4));
  h->u32Length = static_cast<U32>(GMSG_u64GetLE(w + 12, 4));
}

void SUDP_vResetReassembly(SUDP_REASSEMBLY *r) {
  if (r->messageBuffer != nullptr) H_MEMORY_vFree(r->messageBuffer);
  std::memset(r, 0, sizeof(*r));
  r->state = SUDP_RECEIVE_WAIT_START;
}

namespace {

// A first part that can start a message: a count of at least one, within the
// cap, and a length that needs exactly that many parts.
bool s_bSaneStart(const SUDP_PART_HEADER &h) {
  return h.u32Count >= 1 && h.u32Count <= SUDP_MAX_MESSAGE / SUDP_PAYLOAD && h.u32Length >= 1 &&
         h.u32Length <= h.u32Count * SUDP_PAYLOAD && h.u32Length > (h.u32Count - 1) * SUDP_PAYLOAD &&
         h.u32Index < h.u32Count;
}

bool s_bStart(SUDP_REASSEMBLY *r, const SUDP_PART_HEADER &h) {
  SUDP_vResetReassembly(r);
  if (!s_bSaneStart(h)) {
    log_me("sudpReceive: part of count %u and length %u refused", h.u32Count, h.u32Length);
    return false;
  }
  r->messageBuffer = static_cast<unsigned char *>(H_MEMORY_pvMallocNoWait(h.u32Count * SUDP_PAYLOAD));
  if (r->messageBuffer == nullptr) {
    log_me("sudpReceive: malloc failed!\n");
    return false;
  }
  // Only whole messages leave, so every message byte gets written; the
  // filler behind the message is zeroed.
  std::memset(r->messageBuffer + h.u32Length, 0, h.u32Count * SUDP_PAYLOAD - h.u32Length);
  r->state = SUDP_RECEIVE_READ_MESSAGE;
  r->currentMessageSequenceNumber = h.u32Sequence;
  r->messageTotalPartsCount = h.u32Count;
  r->messageTotalSize = h.u32Length;
  return true;
}

}  // namespace

BOOLEAN SUDP_bReassemble(SUDP_REASSEMBLY *r, const U8 *d, int n, unsigned char **ppMessage, U32 *pu32Length) {
  if (n != static_cast<int>(SUDP_DATAGRAM)) {
    log_me("sudpReceive: got wrong sized packet. n = %d\n", n);
    return FALSE;
  }
  SUDP_PART_HEADER h;
  SUDP_vGetPartHeader(d, &h);
  if (r->state == SUDP_RECEIVE_READ_MESSAGE && h.u32Sequence != r->currentMessageSequenceNumber) {
    log_me("sudpReceive: sequence mismatch!!\n");
    SUDP_vResetReassembly(r);
  }
  if (r->state == SUDP_RECEIVE_WAIT_START) {
    if (h.u32Index != 0 || !s_bStart(r, h)) return FALSE;
  } else if (h.u32Count != r->messageTotalPartsCount || h.u32Length != r->messageTotalSize) {
    log_me("sudpReceive: part count or length changed within a message");
    SUDP_vResetReassembly(r);
    return FALSE;
  } else if (h.u32Index >= r->messageTotalPartsCount) {
    log_me("sudpReceive: messagePartSequenceNumber >= messageTotalPartsCount!\n");
    SUDP_vResetReassembly(r);
    return FALSE;
  }
  U8 &bits = r->au8Received[h.u32Index / 8];
  const U8 bit = static_cast<U8>(1u << (h.u32Index % 8));
  if ((bits & bit) == 0) {
    bits |= bit;
    ++r->packetCount;
    U32 offset = h.u32Index * SUDP_PAYLOAD;
    U32 take = r->messageTotalSize - offset < SUDP_PAYLOAD ? r->messageTotalSize - offset : SUDP_PAYLOAD;
    std::memcpy(r->messageBuffer + offset, d + SUDP_PART_HEADER_SIZE, take);
  }
  if (r->packetCount < r->messageTotalPartsCount) return FALSE;
  *ppMessage = r->messageBuffer;
  *pu32Length = r->messageTotalSize;
  r->messageBuffer = nullptr;
  SUDP_vResetReassembly(r);
  return TRUE;
}
