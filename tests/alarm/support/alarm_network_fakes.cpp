// The network layer as the alarm tests see it: the address state they set,
// and registrations and sends recorded instead of made.
#include "alarm_fakes.h"
#include "alarm/t_alarm.h"
#include "network/u_gmsg.h"

BOOLEAN T_ETHERNET_bIsAddressReady(void) { return FAKE_bAddressReady() ? TRUE : FALSE; }
BOOLEAN U_GMSG_bRegisterMailbox(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMap, U16 u16Port) {
  FAKE_vAdd({"gmsgreg",
             Mailbox,
             pMap,
             reinterpret_cast<const void *>(pMap != nullptr ? pMap[0].pfHandler : nullptr),
             {static_cast<U32>(ResLock), static_cast<U32>(Sema), u16Port, pMap != nullptr ? pMap[0].MsgIdType : 0,
              pMap != nullptr ? pMap[1].MsgIdType : 99}});
  return TRUE;
}
BOOLEAN U_GMSG_bSendMsgNoReply(MBOX Mailbox, GMSG_ADDRESS *pDst, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                               void *pData, U64) {
  const auto *m = static_cast<const NETWORK_ALARM_MESSAGE *>(pData);
  FAKE_vAdd({"gmsgsend",
             Mailbox,
             pDataType,
             nullptr,
             {eMsgId, m->activate, m->priority, pDst->uAddr.Socket.u32Address, pDst->uAddr.Socket.u32Port}});
  return TRUE;
}
