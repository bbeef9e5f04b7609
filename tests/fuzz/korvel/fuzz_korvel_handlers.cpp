// Any sequence of the autopilot's messages through the link task's handlers,
// from the registered autopilot's address or another: each record decodes
// within its bytes as the message layer would decode it, the handler answers
// it, and what the link hands on (screenshots to the card task, events to
// the navigation task) is taken and released. Input: per message one byte
// choosing the handler (its low bit the sender), a U16 length, the body.
#include <cstdlib>
#include <vector>

#include "LSVC/l_mbox.h"
#include "card/t_mmc_snapshot.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel_msgs.h"
#include "korvel/u_krcrypt.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "fuzz_korvel_support.h"
#include "t_korvel_private.h"

BOOLEAN U_GMSG_bDisconnect(MBOX, GMSG_ADDRESS *) { return TRUE; }

namespace {

size_t s_nHandlers() {
  size_t n = 0;
  while (s_KORVEL_MsgMapInfo[n].MsgIdType != 0) ++n;
  return n;
}

void s_vDrain() {
  while (RTXCMSG *p = L_MBOX_Receive(M_MMC)) {
    auto *m = reinterpret_cast<MSG_KORVEL_SCREENSHOT *>(p);
    if (m->header.Cmd == CMD_ID_KORVEL_SCREENSHOT && m->pData != nullptr) H_MEMORY_vFree(m->pData);
    H_MEMORY_vDumpMail(p);
  }
  for (MBOX box : {M_NAV, M_KORVEL}) {
    while (RTXCMSG *p = L_MBOX_Receive(box)) H_MEMORY_vDumpMail(p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const size_t nHandlers = s_nHandlers();
  if (FUZZ_bKorvelStart()) T_KORVEL_vInit();
  U8 key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, iv[16] = {};
  U_KRCRYPT_vSetDataKey(key);
  U_KRCRYPT_vSetIVector(iv);
  size_t at = 0;
  while (at + 3 <= size) {
    const GMSG_MAP_INFO &entry = s_KORVEL_MsgMapInfo[(data[at] >> 1) % nHandlers];
    const U32 u32Ip = (data[at] & 1) != 0 ? 0x0300000Au : 0x0200000Au;
    size_t n = static_cast<size_t>(data[at + 1]) | static_cast<size_t>(data[at + 2]) << 8;
    at += 3;
    if (n > size - at) n = size - at;
    std::vector<U8> body(data + at, data + at + n);
    at += n;
    void *pv = nullptr;
    int nRemaining = static_cast<int>(body.size()), nSize = 0;
    if (entry.pDataType->pfDeserialize(&pv, body.data(), &nRemaining, &nSize, entry.pDataType) < 0) continue;
    GMSG_HEADER hdr{};
    GMSG_vMakeSocketAddress(&hdr.SrcAddress, u32Ip, 40000);
    hdr.u32MsgId = entry.MsgIdType;
    hdr.u64Token = 7;
    GMSG_INFO info{};
    info.pMsgHeader = &hdr;
    info.pStructMsg = pv;
    entry.pfHandler(M_KORVEL, &info, entry.pvParam1, entry.pvParam2);
    entry.pDataType->pfDeallocate(pv, TRUE, entry.pDataType);
    s_vDrain();
  }
  // The autopilot is lost at the end of each input, so that the next starts alone.
  T_KORVEL_vHandleUnitFound(FALSE);
  s_vDrain();
  return 0;
}
