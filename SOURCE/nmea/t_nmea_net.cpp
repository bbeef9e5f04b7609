// GPS sharing between units on TCP 50560: a unit with a receiver forwards
// every sentence it accepts to the units that registered for that receiver,
// and a unit that chose a network source registers with its server, asks for
// the full or the brief sentence set, parses what arrives as its network GPS
// port and reports a silent or lost server to the service-location client.
#include <cstdio>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_utils.h"
#include "alarm/u_alarm.h"
#include "database/h_database.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "network/t_ethernet.h"
#include "network/t_slp_client.h"
#include "network/u_gmsg.h"
#include "network/u_server_monitor.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_nmea_net.h"
#include "t_nmea_private.h"
#include "view/u_view.h"

namespace {

constexpr RESOURCE RES_NMEA_NETWORK = 77;
constexpr U32 NMEA_CLIENTS = NETWORKDEST_SLOTS;
constexpr U32 SEND_TIMEOUT_MS = 500;
constexpr U32 SERVER_TIMEOUT_MS = 10000;
constexpr U32 MAX_FAILED_SENDS_BEFORE_DROP = 10;

const G_DATA_TYPE *const kRequestMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};

// The destination table's user word holds a record's number (1 to 20) in
// this pool: a word of 32 bits cannot hold a pointer here.
NMEA_CLIENT_DATA_TYPE s_aClients[NMEA_CLIENTS];
bool s_abClientInUse[NMEA_CLIENTS];

void *s_pvNetworkDestinations = nullptr;
U32 s_u32SendConsecutiveErrorCount = 0;
BOOLEAN s_bUsingNetworkServer = FALSE;
GMSG_ADDRESS s_sServerAddress{};
SERVER_MOINITOR_HANDLE_TYPE s_s32ServerMonitorHandle = SERVER_MONITOR_NO_HANDLE;
BOOLEAN bRegistered = FALSE;

BOOLEAN bRealSend(BOOLEAN bWait, GMSG_ADDRESS *pTo, GMSG_ID_TYPE id, const G_DATA_TYPE *pType, void *pData) {
  if (bWait) return U_GMSG_bSendMsgNoReply(M_NMEA, pTo, id, pType, pData, 0);
  return U_GMSG_bSendMsgNoWait(M_NMEA, pTo, id, pType, pData, 0, SEND_TIMEOUT_MS);
}
BOOLEAN bRealDisconnect(GMSG_ADDRESS *pPeer) { return U_GMSG_bDisconnect(M_NMEA, pPeer); }
BOOLEAN bRealAddressReady(void) { return T_ETHERNET_bIsAddressReady(); }

U32 u32NewClient(U32 u32Source) {
  for (U32 i = 0; i < NMEA_CLIENTS; ++i) {
    if (s_abClientInUse[i]) continue;
    s_abClientInUse[i] = true;
    s_aClients[i] = NMEA_CLIENT_DATA_TYPE{static_cast<GPS_SOURCE_ID>(u32Source), FALSE};
    return i + 1;
  }
  return 0;
}

NMEA_CLIENT_DATA_TYPE *pClient(U32 u32Word) {
  return u32Word >= 1 && u32Word <= NMEA_CLIENTS && s_abClientInUse[u32Word - 1] ? &s_aClients[u32Word - 1] : nullptr;
}

void vFreeClient(U32 u32Word) {
  if (pClient(u32Word) != nullptr) s_abClientInUse[u32Word - 1] = false;
}

// The first slot of a peer, with its word; FALSE when it has none.
bool bFindPeer(const GMSG_ADDRESS *pPeer, U32 *pu32Word) {
  U32 index = 0, word = 0;
  while (GMSG_ADDRESS *a = U_NETWORKDEST_gapNext(s_pvNetworkDestinations, &index, &word)) {
    if (GMSG_bAddressEqual(a, pPeer)) {
      *pu32Word = word;
      return true;
    }
  }
  return false;
}

// Removes a peer (whatever its word) and frees its record.
void vRemovePeer(GMSG_ADDRESS *pPeer) {
  U32 word = 0;
  if (bFindPeer(pPeer, &word)) vFreeClient(word);
  U_NETWORKDEST_bRegisterNetworkDestination(s_pvNetworkDestinations, pPeer, FALSE, 0xFFFFFFFFu);
}

void vReport(GENERIC_MESSAGE *pMsg) {
  if (L_MBOX_Send(M_SLPCLIENT, &pMsg->msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}

void vReportLost(CONNECTION_LOST_REASON eReason, const GMSG_ADDRESS &server) {
  auto *m = static_cast<NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(
      H_MEMORY_pvCalloc(1, sizeof(NETWORK_SERVER_CONNECTION_LOST_MESSAGE)));
  m->header.Cmd = CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE;
  m->u32SourceEnum = DIA_GPS_SOURCE_LOST;
  m->sServerAddress = server;
  m->eConnectionLostReason = eReason;
  vReport(&m->header);
}

void vReportConnected(const GMSG_ADDRESS &server) {
  auto *m = static_cast<NETWORK_SERVER_CONNECT_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_SERVER_CONNECT_MESSAGE)));
  m->header.Cmd = CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE;
  m->sServerAddress = server;
  m->eService = SERVICE_SEL_GPS;
  vReport(&m->header);
}

BOOLEAN bSendRequest(U32 u32Register, U32 u32Source) {
  NMEA_REQUEST_DATA_TYPE req{u32Register, u32Source};
  return nmea::g_pfnNetSend(TRUE, &s_sServerAddress, GMSG_ID_NMEA_REQUEST_DATA, &DT_NMEA_REQUEST_DATA, &req);
}

BOOLEAN bSendDetail(BOOLEAN bDiag) {
  char empty[1] = {'\0'};
  return nmea::g_pfnNetSend(TRUE, &s_sServerAddress,
                            bDiag ? GMSG_ID_NMEA_SEND_DIAG_GPS_DATA : GMSG_ID_NMEA_SEND_CHART_GPS_DATA, &DT_DATASTR,
                            empty);
}

// Leaves the server (the flag is cleared only when the request went out).
void vUnregister(void) {
  if (s_bUsingNetworkServer) {
    if (bSendRequest(0, 0))
      s_bUsingNetworkServer = FALSE;
    else
      log_me("T_NMEA_vUnregisterForNetworkData: U_GMSG_bSendMsgNoReply failed!\n");
  }
  U_SERVER_MONITOR_vSetActive(s_s32ServerMonitorHandle, FALSE);
  s_sServerAddress.uAddr.Socket.u32Address = 0;
  s_sServerAddress.uAddr.Socket.u32Port = 0;
}

// A client asks for the full or the brief sentence set.
BOOLEAN bSetDiagMode(GMSG_INFO *pMsgInfo, BOOLEAN bDiag) {
  U32 word = 0;
  if (!bFindPeer(&pMsgInfo->pMsgHeader->SrcAddress, &word)) return TRUE;
  NMEA_CLIENT_DATA_TYPE *c = pClient(word);
  if (c == nullptr) return TRUE;
  c->bDiagMode = bDiag;
  NMEA_PORT_INFO *p = nmea::pPortOfSource(c->gpsSourceID);
  if (p != nullptr && p->ePortType == NMEA_PORT_TYPE_SERIAL && p->pSerialInfo != nullptr) T_NMEA_vSetupSentences(p, -3);
  return TRUE;
}

}  // namespace

const G_DATA_TYPE DT_NMEA_REQUEST_DATA =
    DATATYPE_Standard("DT_NMEA_REQUEST_DATA", G_DF_STRUCT, sizeof(NMEA_REQUEST_DATA_TYPE), kRequestMembers);
const G_DATA_TYPE DT_DATASTR = DATATYPE_Standard("DT_DATASTR", G_DF_STRING, 4);

const GMSG_MAP_INFO s_NMEA_MsgMapInfo[6] = {
    {GMSG_ID_NMEA_REQUEST_DATA, T_NMEA_bHandleNewDataRequest, &DT_NMEA_REQUEST_DATA, nullptr, nullptr},
    {GMSG_ID_NMEA_RECEIVE_DATA, T_NMEA_bHandleDataRecieve, &DT_DATASTR, nullptr, nullptr},
    {GMSG_ID_STATUS, T_NMEA_bHandleStatus, &DT_GMSG_STATUS, nullptr, nullptr},
    {GMSG_ID_NMEA_SEND_DIAG_GPS_DATA, T_NMEA_bHandleDiagGPSData, &DT_DATASTR, nullptr, nullptr},
    {GMSG_ID_NMEA_SEND_CHART_GPS_DATA, T_NMEA_bHandleChartGPSData, &DT_DATASTR, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};

namespace nmea {

BOOLEAN(*g_pfnNetSend)
(BOOLEAN bWait, GMSG_ADDRESS *pTo, GMSG_ID_TYPE id, const G_DATA_TYPE *pType, void *pData) = bRealSend;
BOOLEAN (*g_pfnNetDisconnect)(GMSG_ADDRESS *pPeer) = bRealDisconnect;
BOOLEAN (*g_pfnNetAddressReady)(void) = bRealAddressReady;

void vResetNetwork(void) {
  if (s_pvNetworkDestinations != nullptr) U_NETWORKDEST_pvFree(s_pvNetworkDestinations);
  s_pvNetworkDestinations = nullptr;
  for (bool &b : s_abClientInUse) b = false;
  s_u32SendConsecutiveErrorCount = 0;
  s_bUsingNetworkServer = FALSE;
  s_sServerAddress = GMSG_ADDRESS{};
  s_s32ServerMonitorHandle = SERVER_MONITOR_NO_HANDLE;
  bRegistered = FALSE;
  g_pfnNetSend = bRealSend;
  g_pfnNetDisconnect = bRealDisconnect;
  g_pfnNetAddressReady = bRealAddressReady;
}

BOOLEAN bUsingNetworkServer(void) { return s_bUsingNetworkServer; }
GMSG_ADDRESS sServerAddress(void) { return s_sServerAddress; }
SERVER_MOINITOR_HANDLE_TYPE s32ServerMonitorHandle(void) { return s_s32ServerMonitorHandle; }
U32 u32SendErrorCount(void) { return s_u32SendConsecutiveErrorCount; }
void *pvNetworkDestinations(void) { return s_pvNetworkDestinations; }
const NMEA_CLIENT_DATA_TYPE *pClientOfWord(U32 u32Word) { return pClient(u32Word); }

BOOLEAN bAcceptSharedSentence(const GMSG_ADDRESS *pFrom, const char *pcText) {
  if (!s_bUsingNetworkServer || !GMSG_bAddressEqual(pFrom, &s_sServerAddress)) {
    log_me("NMEA: a shared sentence from %08X:%u, not this unit's server, dropped", pFrom->uAddr.Socket.u32Address,
           pFrom->uAddr.Socket.u32Port);
    return FALSE;
  }
  const size_t len = strnlen(pcText, NMEA_SENTENCE_SIZE + 1);
  if (len == 0 || len > NMEA_SENTENCE_SIZE) {
    log_me("NMEA: a shared sentence of %s characters dropped", len == 0 ? "no" : "more than 150");
    return FALSE;
  }
  for (size_t i = 0; i < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(pcText[i]);
    if (c < 32 || c > 126) {
      log_me("NMEA: a shared sentence with a control character dropped");
      return FALSE;
    }
  }
  const char *star = std::strchr(pcText, '*');
  if (star != nullptr) {
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    const int hi = star[1] != '\0' ? hex(star[1]) : -1;
    const int lo = hi >= 0 && star[2] != '\0' ? hex(star[2]) : -1;
    U8 sum = 0;
    for (const char *p = pcText; p < star; ++p) sum = static_cast<U8>(sum ^ static_cast<U8>(*p));
    if (lo < 0 || star[3] != '\0' || (hi * 16 + lo) != sum) {
      log_me("NMEA: a shared sentence with a wrong checksum dropped: %.40s", pcText);
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace nmea

// ---- Set-up ---------------------------------------------------------------------------------

void T_NMEA_vSetupNetworkInterface(void) {
  if (bRegistered || !nmea::g_pfnNetAddressReady()) return;
  if (!U_GMSG_bRegisterMailbox(M_NMEA, RES_NMEA_NETWORK, SEMA_GMSG_NMEA, s_NMEA_MsgMapInfo, SERVICE_PORT_VC_NMEA_BASE))
    log_me("T_NMEA_SetupNetworkInterface: U_GMSG_bRegisterMailbox failed");
  nmea::vSetupSharingTables();
}

void nmea::vSetupSharingTables(void) {
  if (bRegistered) return;
  s_pvNetworkDestinations = U_NETWORKDEST_pvNew();
  s_s32ServerMonitorHandle = U_SERVER_MONITOR_u32Allocate();
  U_SERVER_MONITOR_vSetUserName(s_s32ServerMonitorHandle, "T_NMEA");
  U_SERVER_MONITOR_vSetMailbox(s_s32ServerMonitorHandle, M_NMEA);
  U_SERVER_MONITOR_vSetTimeoutInterval(s_s32ServerMonitorHandle, SERVER_TIMEOUT_MS);
  bRegistered = TRUE;
}

// ---- Server ---------------------------------------------------------------------------------

BOOLEAN T_NMEA_bHandleNewDataRequest(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *req = static_cast<const NMEA_REQUEST_DATA_TYPE *>(pMsgInfo->pStructMsg);
  GMSG_ADDRESS from = pMsgInfo->pMsgHeader->SrcAddress;
  if (req == nullptr || s_pvNetworkDestinations == nullptr) return TRUE;
  // A repeated registration replaces the earlier one: its record is freed.
  vRemovePeer(&from);
  if (req->registerFlag == 0) return TRUE;
  const U32 word = u32NewClient(req->source);
  if (word == 0 || !U_NETWORKDEST_bRegisterNetworkDestination(s_pvNetworkDestinations, &from, TRUE, word)) {
    log_me("T_NMEA_bHandleNewDataRequest: no room for another client");
    vFreeClient(word);
  }
  return TRUE;
}

BOOLEAN T_NMEA_bHandleDiagGPSData(MBOX, GMSG_INFO *pMsgInfo, void *, void *) { return bSetDiagMode(pMsgInfo, TRUE); }
BOOLEAN T_NMEA_bHandleChartGPSData(MBOX, GMSG_INFO *pMsgInfo, void *, void *) { return bSetDiagMode(pMsgInfo, FALSE); }
BOOLEAN T_NMEA_bHandleStatus(MBOX, GMSG_INFO *, void *, void *) { return TRUE; }

BOOLEAN T_NMEA_bSendToNetworkDestinations(const char *pcText, U32 eSource) {
  if (s_pvNetworkDestinations == nullptr) return FALSE;
  bool bAny = false;
  U32 index = 0, word = 0;
  while (GMSG_ADDRESS *a = U_NETWORKDEST_gapNext(s_pvNetworkDestinations, &index, &word)) {
    bAny = true;
    const NMEA_CLIENT_DATA_TYPE *c = pClient(word);
    if (c == nullptr || c->gpsSourceID != eSource) continue;
    char text[NMEA_SENTENCE_SIZE + 1];
    std::snprintf(text, sizeof text, "%s", pcText);
    if (nmea::g_pfnNetSend(FALSE, a, GMSG_ID_NMEA_RECEIVE_DATA, &DT_DATASTR, text)) {
      s_u32SendConsecutiveErrorCount = 0;
      continue;
    }
    if (s_u32SendConsecutiveErrorCount++ <= MAX_FAILED_SENDS_BEFORE_DROP) continue;
    log_me("T_NMEA_bSendToNetworkDestinations: U_GMSG_bSendMsgNoReply failed\n");
    GMSG_ADDRESS peer = *a;
    nmea::g_pfnNetDisconnect(&peer);
    vRemovePeer(&peer);
  }
  return bAny ? TRUE : FALSE;
}

BOOLEAN T_NMEA_bNetworkWantsDetail(U32 eSource) {
  if (s_pvNetworkDestinations == nullptr) return FALSE;
  U32 index = 0, word = 0;
  while (U_NETWORKDEST_gapNext(s_pvNetworkDestinations, &index, &word) != nullptr) {
    const NMEA_CLIENT_DATA_TYPE *c = pClient(word);
    if (c != nullptr && c->gpsSourceID == eSource && c->bDiagMode) return TRUE;
  }
  return FALSE;
}

// ---- Client ---------------------------------------------------------------------------------

BOOLEAN T_NMEA_bHandleDataRecieve(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const char *text = static_cast<const char *>(pMsgInfo->pStructMsg);
  if (text == nullptr || !nmea::bAcceptSharedSentence(&pMsgInfo->pMsgHeader->SrcAddress, text)) return TRUE;
  U_SERVER_MONITOR_vReceivedMessage(s_s32ServerMonitorHandle);
  NMEA_NETWORK_MESSAGE m{};
  const size_t len = std::strlen(text);
  m.cpMessage = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(len + 1)));
  std::memcpy(m.cpMessage, text, len + 1);
  auto *p = static_cast<NMEA_NETWORK_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(NMEA_NETWORK_MESSAGE)));
  *p = m;
  p->Header.Cmd = CMD_ID_NETWORK_NMEA_MESSAGE;
  if (L_MBOX_Send(M_NMEA, &p->Header.msghdr, NORMAL_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(p->cpMessage);
    H_MEMORY_vFree(p);
  }
  return TRUE;
}

BOOLEAN T_NMEA_bHandleServerConnection(const NETWORK_REGISTER_4DATA_MESSAGE *pMsg) {
  if (!pMsg->bRegister) {
    vUnregister();
  } else {
    const U32 source = pMsg->userData == 0 ? ID_EXTERNAL_GPS : ID_INTERNAL_GPS;
    if (s_bUsingNetworkServer) vUnregister();
    GMSG_vMakeSocketAddress(&s_sServerAddress, pMsg->ip, pMsg->port);
    if (!bSendRequest(1, source)) {
      log_me("T_NMEA_bRegisterForNetworkData: U_GMSG_bSendMsgNoReply failed!\n");
      s_bUsingNetworkServer = FALSE;
      U_SERVER_MONITOR_vSetActive(s_s32ServerMonitorHandle, FALSE);
      vReportLost(CONNECTION_LOST_REG_FAILED, s_sServerAddress);
      log_me("T_NMEA_bHandleServerConnection GPS Registration failed");
    } else {
      s_bUsingNetworkServer = TRUE;
      U_SERVER_MONITOR_vSetServerAddress(s_s32ServerMonitorHandle, &s_sServerAddress);
      U_SERVER_MONITOR_vSetActive(s_s32ServerMonitorHandle, TRUE);
      vReportConnected(s_sServerAddress);
      log_me("T_NMEA_bRegisterForNetworkData: U_GMSG_bSendMsgNoReply OK!\n");
      const LAYER_ID view = U_VIEW_eCurrentView();
      const BOOLEAN bDiag = view == IN_LINE_TEST_LAYER || view == DIAGNOSTIC_GPS_CARTOGRAPHY ? TRUE : FALSE;
      if (!bSendDetail(bDiag)) log_me("T_NMEA_vRequestGPSMessageDetail: U_GMSG_bSendMsgNoReply failed\n");
    }
  }
  T_NMEA_vResetCompassAndMenu();
  return TRUE;
}

void T_NMEA_vRequestNetworkDetail(BOOLEAN bDetail) {
  if (!s_bUsingNetworkServer) return;
  if (bSendDetail(bDetail))
    log_me("T_NMEA_vRequestGPSMessageDetail: U_GMSG_bSendMsgNoReply OK\n");
  else
    log_me("T_NMEA_vRequestGPSMessageDetail: U_GMSG_bSendMsgNoReply failed\n");
}

BOOLEAN T_NMEA_bHandlePeerDisconnect(const MSG_GMSG_DISCONNECT *pMsg, BOOLEAN bCauseServerMonitorTimeout) {
  GMSG_ADDRESS peer = pMsg->Address;
  if (s_bUsingNetworkServer && GMSG_bAddressEqual(&peer, &s_sServerAddress)) {
    s_bUsingNetworkServer = FALSE;
    U_SERVER_MONITOR_vSetActive(s_s32ServerMonitorHandle, FALSE);
    vReportLost(bCauseServerMonitorTimeout ? CONNECTION_LOST_TIMEOUT : CONNECTION_LOST_DISCONNECT, peer);
    if (bCauseServerMonitorTimeout) {
      nmea::g_pfnNetDisconnect(&peer);
      return TRUE;
    }
  }
  if (bCauseServerMonitorTimeout) return TRUE;
  if (s_pvNetworkDestinations != nullptr) {
    log_me("T_NMEA_bHandlePeerDisconnect: Client connection lost!");
    vRemovePeer(&peer);
  }
  U_ALARM_bRemovePeer(&peer);
  return TRUE;
}

void T_NMEA_vStopNetworkSharing(void) {
  if (s_bUsingNetworkServer) vUnregister();
}
