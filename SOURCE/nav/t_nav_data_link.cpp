// Navigation data over the PC link: the blocks of a receive are put together
// into records again. The blocks come from a PC, so a record's length is
// taken from its header only within the staging buffer's size.
#include <algorithm>
#include <cstring>

#include "LSVC/l_utils.h"
#include "nav/t_nav_data_link.h"

namespace {

constexpr S32 HEADER = static_cast<S32>(NAV_DATA_HEADER_SIZE);

// The record's whole length once its first four header bytes are in, or 0
// when they open no record (padding, or a size shorter than the header).
S32 nRecordLength(const U8 *p) {
  const S32 nSize = (p[2] << 8) | p[3];
  if (nSize == 0) return p[0] == NAV_FILE_TRACK && p[1] == NAV_FILE_VERSION ? NAV_DATA_TRACK_RECORD_SIZE : 0;
  if (nSize < HEADER) {
    log_me("PC link: record of type %u with size %d ignored with the rest of its block", p[0], nSize);
    return 0;
  }
  return nSize;
}

void vReset(NAV_DATA_REASSEMBLY *pState) {
  pState->nPosition = 0;
  pState->nExpecting = 0;
}

}  // namespace

void T_NAV_DATA_vReassembleBlock(NAV_DATA_REASSEMBLY *pState, const U8 *pu8Block, U32 u32BlockLength,
                                 NAV_DATA_RECORD_SINK pfnSink, void *pParam) {
  if (pState == nullptr || pState->pu8Buffer == nullptr || pu8Block == nullptr) return;
  const S32 nBlock = static_cast<S32>(std::min<U32>(u32BlockLength, NAV_DATA_LINK_BLOCK));
  S32 p = 0;
  while (p < nBlock) {
    if (pState->nExpecting <= 0) {
      // A header, new or continued from the previous block.
      const bool bStartedHere = pState->nExpecting == 0;
      if (bStartedHere) pState->nPosition = 0;
      const S32 nBefore = pState->nPosition;
      const S32 n = std::min(HEADER - nBefore, nBlock - p);
      std::memcpy(pState->pu8Buffer + nBefore, pu8Block + p, static_cast<size_t>(n));
      pState->nPosition += n;
      p += n;
      if (pState->nPosition < 4) {
        pState->nExpecting = -1;
        return;
      }
      const S32 nLength = nRecordLength(pState->pu8Buffer);
      if (nLength == 0) {
        vReset(pState);
        // Padding where a record would start ends the block; a header whose
        // length only became known now was already a record's start.
        if (bStartedHere || nBefore >= 4) return;
        continue;
      }
      pState->nExpecting = nLength - pState->nPosition;
    } else {
      const S32 n = std::min(pState->nExpecting, nBlock - p);
      std::memcpy(pState->pu8Buffer + pState->nPosition, pu8Block + p, static_cast<size_t>(n));
      pState->nPosition += n;
      pState->nExpecting -= n;
      p += n;
    }
    if (pState->nExpecting == 0) {
      const U32 u32Length = static_cast<U32>(pState->nPosition);
      vReset(pState);
      if (pfnSink != nullptr) pfnSink(pState->pu8Buffer, u32Length, pParam);
    }
  }
}
