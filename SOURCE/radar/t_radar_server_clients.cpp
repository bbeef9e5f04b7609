// The radar master's service to other units: the list of registered radar
// clients, the current values for a new client, the setting changes clients
// send, every setting and state change to all clients, and the sweeps to the
// radar multicast group. All of it runs in the radar server task's thread.
#include <cstring>

#include "LSVC/l_utils.h"
#include "mbox_id.h"
#include "network/u_gmsg.h"
#include "radar/t_radar.h"
#include "radar/t_radar_server.h"
#include "runtime/h_memory.h"
#include "t_radar_server_private.h"

using radar_server::s;

const GMSG_MAP_INFO s_RADAR_SERVER_MsgMapInfo[4] = {
    {GMSG_ID_RADAR_RECEIVE_DATA, T_RADAR_SERVER_bHandleDataRecieve, nullptr, nullptr, nullptr},
    {GMSG_ID_RADAR_SETTING_CHANGE, T_RADAR_SERVER_bHandleSettingChange, &DT_RADAR_SETTING_CHANGE, nullptr, nullptr},
    {GMSG_ID_RADAR_REQUEST_DATA, T_RADAR_SERVER_bHandleNewRegisterRequest, &DT_RADAR_REQUEST_DATA, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};

namespace {

constexpr U32 PRIO_SETTING = 2;

// The client's address with the port its setting changes go to.
GMSG_ADDRESS s_ClientAddress(const GMSG_ADDRESS *pAddress) {
  GMSG_ADDRESS a = *pAddress;
  a.uAddr.Socket.u32Port = RADAR_CLIENT_TCP_PORT;
  return a;
}

U32 s_u32Value(FOURCHARID id, U32 fallback) {
  DB_DATA_TYPE v{};
  BOOLEAN valid = FALSE;
  if (id == radar_id::CRXM || id == radar_id::CRXT) {
    BOOLEAN b = FALSE;
    return (H_DATABASE_bFetchBoolean(id, &b, &valid, nullptr) && valid && b) ? 1 : 0;
  }
  if (!H_DATABASE_bFetch(id, &v, &valid, nullptr) || !valid) return fallback;
  return v.u32Val;
}

BOOLEAN s_bSend(const GMSG_ADDRESS *pAddress, FOURCHARID Fcid, U32 u32Value) {
  RADAR_SETTING_CHANGE msg{CMD_ID_RADAR_SETTING_CHANGE, Fcid, u32Value, TRUE};
  GMSG_ADDRESS dst = s_ClientAddress(pAddress);
  return U_GMSG_bSendMsgNoReply(M_RADAR_SERVER_TCP, &dst, GMSG_ID_RADAR_SETTING_CHANGE, &DT_RADAR_SETTING_CHANGE, &msg,
                                0);
}

void s_vRemove(const GMSG_ADDRESS *pAddress) {
  GMSG_ADDRESS a = *pAddress;
  U_NETWORKDEST_bRegisterNetworkDestination(s.pNetworkDestinations, &a, FALSE, 0xFFFFFFFFu);
}

// The settings the master shares with its clients, in the order a new client
// is sent them: the state, kShared1, the STC table, kShared2, the gain table.
// One list serves both the synchronisation and the check of what a client may
// change, so the two cannot drift apart.
constexpr FOURCHARID kShared1[] = {radar_id::SRMC, radar_id::CRXM, radar_id::CRXT, radar_id::SRIR,
                                   radar_id::SRHA, radar_id::SRPP, radar_id::CRSC};
constexpr FOURCHARID kShared2[] = {radar_id::SRFC, radar_id::CRRG, radar_id::SRRI, radar_id::SRCT,
                                   radar_id::SRFT, radar_id::SRSB, radar_id::SRSE, radar_id::SRTR,
                                   radar_id::SRTP, radar_id::SRTD, radar_id::SRMB, radar_id::CRGN};

// The 54 current values a new client starts from.
void s_vSynchronizeNewClientControls(const GMSG_ADDRESS *pAddress) {
  T_RADAR_SERVER_vSendSettingsToNetworkDestination(pAddress, radar_id::CRSE, s.eRadarState);
  for (FOURCHARID id : kShared1) T_RADAR_SERVER_vSendSettingsToNetworkDestination(pAddress, id, s_u32Value(id, 0));
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i)
    T_RADAR_SERVER_vSendSettingsToNetworkDestination(pAddress, U_RADAR_fcidSTCItem(i), s.STCTable.Data[i]);
  for (FOURCHARID id : kShared2) T_RADAR_SERVER_vSendSettingsToNetworkDestination(pAddress, id, s_u32Value(id, 0));
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i)
    T_RADAR_SERVER_vSendSettingsToNetworkDestination(pAddress, U_RADAR_fcidGainItem(i), s.GainTable.Data[i]);
}

// A client may change only the shared settings. Any other id from the network
// is refused: written to the store, each new one would take a store block for
// good, and a peer could empty the pool every task allocates from.
bool s_bSharedSetting(FOURCHARID id) {
  if (id == radar_id::CRSE) return true;
  for (FOURCHARID shared : kShared1)
    if (id == shared) return true;
  for (FOURCHARID shared : kShared2)
    if (id == shared) return true;
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i)
    if (id == U_RADAR_fcidSTCItem(i) || id == U_RADAR_fcidGainItem(i)) return true;
  return false;
}

}  // namespace

void radar_server::vCreateClientList(void) {
  if (s.pNetworkDestinations == nullptr) s.pNetworkDestinations = U_NETWORKDEST_pvNew();
}

BOOLEAN T_RADAR_SERVER_bActiveClients(void) { return T_RADAR_SERVER_u32ClientCount() > 0 ? TRUE : FALSE; }

U32 T_RADAR_SERVER_u32ClientCount(void) {
  if (s.pNetworkDestinations == nullptr) return 0;
  U32 n = 0, it = 0, word = 0;
  while (U_NETWORKDEST_gapNext(s.pNetworkDestinations, &it, &word) != nullptr) ++n;
  return n;
}

// The user word holds the client's MAC value itself: a 64-bit pointer to a
// block would not fit the list's 32-bit word.
BOOLEAN T_RADAR_SERVER_bRegisterNetworkDestination(void *networkDestinations, GMSG_ADDRESS *destAddr,
                                                   BOOLEAN bRegister, U32 userData) {
  if (networkDestinations == nullptr) return FALSE;
  U32 it = 0, word = 0;
  while (GMSG_ADDRESS *a = U_NETWORKDEST_gapNext(networkDestinations, &it, &word)) {
    if (GMSG_bAddressEqual(a, destAddr) || (bRegister && word == userData)) {
      GMSG_ADDRESS old = *a;
      U_NETWORKDEST_bRegisterNetworkDestination(networkDestinations, &old, FALSE, 0xFFFFFFFFu);
      break;
    }
  }
  if (!bRegister) return TRUE;
  if (!U_NETWORKDEST_bRegisterNetworkDestination(networkDestinations, destAddr, TRUE, userData)) {
    log_me("radar server: client list full, client not kept");
    return FALSE;
  }
  return TRUE;
}

BOOLEAN T_RADAR_SERVER_bHandleNewRegisterRequest(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *req = static_cast<const radarRequestDataType *>(pMsgInfo->pStructMsg);
  if (req == nullptr || pMsgInfo->pMsgHeader == nullptr) return TRUE;
  GMSG_ADDRESS client = pMsgInfo->pMsgHeader->SrcAddress;
  T_RADAR_SERVER_bRegisterNetworkDestination(s.pNetworkDestinations, &client, req->registerFlag != 0 ? TRUE : FALSE,
                                             req->u32MacAddress);
  if (req->registerFlag != 0) s_vSynchronizeNewClientControls(&client);
  return TRUE;
}

BOOLEAN T_RADAR_SERVER_bHandleSettingChange(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *c = static_cast<const RADAR_SETTING_CHANGE *>(pMsgInfo->pStructMsg);
  if (c == nullptr) return TRUE;
  if (!s_bSharedSetting(c->FourCharId)) {
    log_me("radar server: a client's change of 0x%08X, not a radar setting, refused", static_cast<unsigned>(c->FourCharId));
    return TRUE;
  }
  switch (c->FourCharId) {
    case radar_id::CRRG:
    case radar_id::SRPP:
      H_DATABASE_bUpdateValueFloat(c->FourCharId, U_RADAR_fFromBits(c->dbValue), PRIO_SETTING);
      break;
    case radar_id::CRXM:
      if (c->dbValue == 1)
        T_RADAR_vToggleStartTransmission();
      else
        T_RADAR_vToggleStopTransmission();
      break;
    case radar_id::CRXT:
      if (c->dbValue == 1) T_RADAR_vToggleTimedTransmission();
      break;
    default:
      H_DATABASE_bUpdateValueU32(c->FourCharId, c->dbValue, PRIO_SETTING);
      break;
  }
  return TRUE;
}

void T_RADAR_SERVER_vSendSettingsToNetworkDestination(const GMSG_ADDRESS *pAddress, FOURCHARID Fcid, U32 u32Value) {
  if (!s_bSend(pAddress, Fcid, u32Value)) log_me("radar server: setting change to a client failed");
}

// A client whose send fails has gone: it leaves the list, so the list does
// not fill up with units that left.
void T_RADAR_SERVER_vSendSettingsAll(FOURCHARID Fcid, U32 u32Value) {
  if (!T_RADAR_SERVER_bActiveClients()) return;
  GMSG_ADDRESS gone[NETWORKDEST_SLOTS];
  U32 nGone = 0, it = 0, word = 0;
  while (GMSG_ADDRESS *a = U_NETWORKDEST_gapNext(s.pNetworkDestinations, &it, &word)) {
    if (!s_bSend(a, Fcid, u32Value) && nGone < NETWORKDEST_SLOTS) gone[nGone++] = *a;
  }
  for (U32 i = 0; i < nGone; ++i) {
    log_me("radar server: client %08X unreachable, removed", gone[i].uAddr.Socket.u32Address);
    s_vRemove(&gone[i]);
  }
}

void T_RADAR_SERVER_vSendRadarMessageMulticast(const void *pRawData, U32 u32Len) {
  if (!T_RADAR_SERVER_bActiveClients() || pRawData == nullptr || u32Len == 0) return;
  void *copy = H_MEMORY_pvMallocNoWait(u32Len);
  if (copy == nullptr) {
    log_me("T_RADAR_SERVER_vSendRadarMessageMulticast no mem");
    return;
  }
  std::memcpy(copy, pRawData, u32Len);
  GMSG_ADDRESS group;
  GMSG_vMakeSocketAddress(&group, s.u32RadarMulticastIpAddress, RADAR_MULTICAST_PORT);
  GMSG_ALT_TRANSPORT alt{TRUE, u32Len, TRUE};
  if (!U_GMSG_bSendMsgNoReplyAlt(M_RADAR_SERVER, &group, GMSG_ID_UDP_MSG, nullptr, copy, 0, &alt)) H_MEMORY_vFree(copy);
}
