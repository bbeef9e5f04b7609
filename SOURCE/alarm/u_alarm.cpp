// The alarm-peer client.
#include "alarm/u_alarm.h"

#include <cstring>

#include "t_alarm_private.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "alarm/t_alarm.h"

namespace {

BOOLEAN s_bSendPeer(const GMSG_ADDRESS *pAddress, BOOLEAN bAdd) {
  if (pAddress == nullptr) return FALSE;
  auto *pMsg = static_cast<ALARM_NETWORK_PEER_ADD_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(ALARM_NETWORK_PEER_ADD_MSG)));
  if (pMsg == nullptr) return FALSE;
  std::memset(static_cast<void *>(pMsg), 0, sizeof(*pMsg));
  pMsg->header.Cmd = CMD_ID_ALARM_ADD_PEER;
  pMsg->bAdd = bAdd;
  pMsg->gmsgAddress = *pAddress;
  if (L_MBOX_Send(M_ALARM, &pMsg->header.msghdr, NORMAL_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(pMsg);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOLEAN U_ALARM_bAddPeer(GMSG_ADDRESS *PeerAddress) { return s_bSendPeer(PeerAddress, TRUE); }

BOOLEAN U_ALARM_bRemovePeer(GMSG_ADDRESS *PeerAddress) { return s_bSendPeer(PeerAddress, FALSE); }
