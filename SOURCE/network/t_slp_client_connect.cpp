// Server choice and connection management of the service-location client:
// for each of the nine network data sources it follows the selector item,
// asks the data task that serves the source to register with the chosen
// unit's server (or to leave the previous one), joins or leaves a sonar
// server's stream, retries with fixed time-outs, and reacts to the data
// tasks' reports with the source's dialogs.
#include <cstdio>
#include <cstring>
#include <string>

#include "LSVC/l_mbox.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "net_clock.h"
#include "network/service.h"
#include "network/sudp.h"
#include "network/t_ethernet.h"
#include "network/u_service_directory.h"
#include "runtime/h_memory.h"
#include "startup/t_startup.h"
#include "t_slp_client_private.h"

namespace {

constexpr FOURCHARID SMAC = FCID("SMAC");
constexpr U32 ALL_ONES = 0xFFFFFFFFu;
constexpr U32 ID_MASK = 0xFFFFFFu;
constexpr U32 UNANSWERED_MS = 5000;  // a register request without an answer
constexpr U32 RETRY_STATES_MS = 60000;
constexpr U32 WARNING_AT_MS = 75000;

// Dialog 1-9 ("not found") and 10-18 ("lost") to the row.
const S32 s_DialogServiceIndex[19] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8};

BOOLEAN s_bWarned = FALSE;
// A row whose selector item cannot be read is logged once, not every second.
BOOLEAN s_abUnreadableLogged[SELECTOR_ROWS] = {};
// A data task that does not run on this unit (or not yet) is told once, not
// at every retry of the rows that would send to it.
constexpr U32 DATA_TASKS = 4;
BOOLEAN s_abUnpublishedLogged[DATA_TASKS] = {};

bool s_bIsSonarRow(U32 row) { return row <= SERVICE_SEL_SONAR_360; }

U32 s_u32Own(void) {
  U32 own = 0;
  BOOLEAN valid = FALSE;
  if (!H_DATABASE_bFetchU32(SMAC, &own, &valid, nullptr) || !valid) return 0;
  return own & ID_MASK;
}

S32 s_s32RowOfFcid(FOURCHARID fcid) {
  for (U32 row = 0; row < SELECTOR_ROWS; ++row) {
    if (selectorServiceMap[row].u32Fcid == fcid) return static_cast<S32>(row);
  }
  return -1;
}

U32 s_u32StreamPort(FOURCHARID fcid) {
  if (fcid == FCID("SN2D")) return 50880;
  if (fcid == FCID("S360")) return 50883;
  return 50882;  // both imaging types share one stream
}

std::string s_MacGroup(U32 u32Mac) {
  char text[18];
  T_SLP_CLIENT_vFormatMac(u32Mac, text);
  return std::string("(macaddress=") + text + ")";
}

// The stream group that the unit u32Mac announces for the service; "" when
// it is not in the directory or announces none.
std::string s_Group(const char *pcServiceString, U32 u32Mac, bool bLog) {
  ServiceDirectoryType *g = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  if (g == nullptr) return "";
  const std::string macGroup = s_MacGroup(u32Mac);
  ServiceDirectoryType *d =
      U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(g, pcServiceString, macGroup.c_str(), nullptr);
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(g);
  std::string out;
  const char *item = U_SERVICE_DIRECTORY_u32GetItem(d, 0);
  char *value = nullptr;
  if (item != nullptr) {
    if (SERVICE_bParseAttribute(item, "multicastaddress", &value)) {
      // A group text longer than any group names none.
      if (strnlen(value, 16) <= 15) out = value;
      SERVICE_bFreeAttribute(value);
    } else if (bLog) {
      log_me("T_SLP_CLIENT_bGetMulticastAddressFromMAC: SERVICE_bParseAttribute multicastaddress failed!\n");
    }
  }
  U_SERVICE_DIRECTORY_vFree(d);
  return out;
}

// Another sonar row receives the same stream: its chosen unit announces the
// same group on the same port.
bool s_bStreamInUseByOtherRow(U32 u32Row, const std::string &group) {
  for (U32 r = SERVICE_SEL_SONAR_2D; r <= SERVICE_SEL_SONAR_360; ++r) {
    const selectorServiceMapType &other = selectorServiceMap[r];
    if (r == u32Row || other.eClientState < CLIENT_STATE_REMOTE_DISCONNECTED) continue;
    if (s_u32StreamPort(other.u32Fcid) != s_u32StreamPort(selectorServiceMap[u32Row].u32Fcid)) continue;
    if (s_Group(other.serviceString, other.u32ServerMac, false) == group) return true;
  }
  return false;
}

// Leaves the server last acted on, and its stream.
void s_vLeaveOld(U32 u32Row, U32 u32NewTag, bool bOnlyWhenFound) {
  selectorServiceMapType &row = selectorServiceMap[u32Row];
  U32 ip = 0, port = 0;
  const bool found = T_SLP_CLIENT_bGetServerFromMAC(row.serviceString, row.u32ServerMac, &ip, &port) != FALSE;
  if (!found) {
    if (bOnlyWhenFound) return;
    ip = port = 0;
  }
  sendUnregisterForDataMessage(row.u32Mailbox, ip, port, row.u32UserData, u32NewTag, row.u32Fcid);
  if (s_bIsSonarRow(u32Row))
    T_SLP_CLIENT_vRegisterForMulticast(row.u32Fcid, row.serviceString, row.u32ServerMac, FALSE);
}

const char *s_pcInstance(U32 u32Row, U32 u32Tag) {
  if (u32Row == SERVICE_SEL_GPS) return u32Tag == 0 ? "base" : "aux";
  if (u32Row >= SERVICE_SEL_TEMP1) return (u32Tag & 1) != 0 ? "aux" : "base";
  return "base";
}

// Step 5: the register request to the chosen unit's server.
BOOLEAN s_bConnect(U32 u32Row, U32 sel, U32 tag) {
  selectorServiceMapType &row = selectorServiceMap[u32Row];
  const std::string macGroup = s_MacGroup(sel);
  ServiceDirectoryType *g = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  if (g == nullptr) return FALSE;
  ServiceDirectoryType *d = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(g, row.serviceString, macGroup.c_str(),
                                                                                 s_pcInstance(u32Row, tag), nullptr);
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(g);
  const bool found = U_SERVICE_DIRECTORY_u32GetNumberOfItems(d) > 0;
  U_SERVICE_DIRECTORY_vFree(d);
  if (!found) return FALSE;
  U32 ip = 0, port = 0;
  if (!T_SLP_CLIENT_bGetServerFromMAC(row.serviceString, sel, &ip, &port)) return FALSE;
  const FOURCHARID f = row.u32Fcid;
  log_me("[%d]%s: mapIndex = %d, fcid = %c%c%c%c\n", __LINE__, "T_SLP_CLIENT_bManageNetworkConnection",
         static_cast<int>(u32Row), static_cast<char>(f), static_cast<char>(f >> 8), static_cast<char>(f >> 16),
         static_cast<char>(f >> 24));
  if (T_SLP_CLIENT_bNetworkIsUp()) {
    T_SLP_CLIENT_vSendRegister4Data(row.u32Mailbox, TRUE, ip, port, s_bIsSonarRow(u32Row) ? f : tag, 0);
  }
  row.u32ServerMac = sel;
  row.eClientState = row.eClientState == CLIENT_STATE_REMOTE_DISCONNECTED ? CLIENT_STATE_REMOTE_REGISTER
                                                                          : CLIENT_STATE_REMOTE_TIMEOUT_REGISTER;
  row.u32UserData = tag;
  row.u32RegistrationTime = NET_u32NowMs();
  if (s_bIsSonarRow(u32Row)) {
    T_SLP_CLIENT_vRegisterForMulticast(f, row.serviceString, sel, FALSE);
    T_SLP_CLIENT_vRegisterForMulticast(f, row.serviceString, sel, TRUE);
  }
  return TRUE;
}

void s_vShow(U32 u32SourceEnum, U32 u32Mac) {
  log_me("T_SLP_CLIENT_vServerConnectionLostUI: dialog %d for unit %08X\n", static_cast<int>(u32SourceEnum), u32Mac);
  T_ETHERNET_vShowDialog(static_cast<DIALOG_TYPE_ENUM>(u32SourceEnum), u32Mac);
}

}  // namespace

void T_SLP_CLIENT_vReinitializeSelectorServiceMap(void) {
  U32 own = 0;
  BOOLEAN ownValid = FALSE;
  H_DATABASE_bFetchU32(SMAC, &own, &ownValid, nullptr);
  for (selectorServiceMapType &row : selectorServiceMap) {
    row.u32UserData = row.u32UserDataPattern;
    row.u32ConnectionLostTime = 0;
    row.bLocalSourceIsAvailable = FALSE;
    U32 sel = ALL_ONES;
    BOOLEAN valid = FALSE;
    if (!H_DATABASE_bFetchU32(row.u32Fcid, &sel, &valid, nullptr) || !valid) {
      row.u32ServerMac = ALL_ONES;
      row.eClientState = CLIENT_STATE_UNSELECTED;
      continue;
    }
    row.u32ServerMac = sel;
    if (sel == ALL_ONES || !ownValid) {
      row.eClientState = CLIENT_STATE_UNSELECTED;
    } else {
      row.eClientState = (sel & ID_MASK) == (own & ID_MASK) ? CLIENT_STATE_LOCAL : CLIENT_STATE_REMOTE_DISCONNECTED;
    }
  }
}

void sendUnregisterForDataMessage(U32 u32Mailbox, U32 u32ServerIP, U32 u32ServerPort, U32 userData, U32 userDataLocal,
                                  FOURCHARID FourCharID) {
  for (U32 r = SERVICE_SEL_SONAR_2D; r <= SERVICE_SEL_SONAR_360; ++r) {
    if (selectorServiceMap[r].u32Fcid == FourCharID) userData = FourCharID;
  }
  T_SLP_CLIENT_vSendRegister4Data(u32Mailbox, FALSE, u32ServerIP, u32ServerPort, userData, userDataLocal);
}

void T_SLP_CLIENT_vSendRegister4Data(U32 u32Mailbox, BOOLEAN bRegister, U32 ip, U32 port, U32 userData,
                                     U32 userDataLocal) {
  // A data task that has not published its mailbox would never take the
  // request (its mail would only pile up): nothing is sent, as a client call
  // does, and the retries of the row go on.
  static const struct {
    MBOX mbox;
    FOURCHARID id;
  } kTasks[] = {{M_PING, FCID("TPNG")}, {M_NMEA, FCID("TNME")}, {M_WTEMP, FCID("TTEM")}, {M_NAV, FCID("TNAV")}};
  static_assert(sizeof kTasks / sizeof kTasks[0] == DATA_TASKS);
  for (U32 i = 0; i < DATA_TASKS; ++i) {
    U32 published = 0;
    BOOLEAN valid = FALSE;
    if (kTasks[i].mbox != static_cast<MBOX>(u32Mailbox)) continue;
    if (!H_DATABASE_bFetchU32(kTasks[i].id, &published, &valid, nullptr) || !valid || published == 0) {
      if (!s_abUnpublishedLogged[i])
        log_me("T_SLP_CLIENT: mailbox %d not published, request not sent\n", static_cast<int>(u32Mailbox));
      s_abUnpublishedLogged[i] = TRUE;
      return;
    }
    s_abUnpublishedLogged[i] = FALSE;
  }
  auto *m = static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
  std::memset(m, 0, sizeof *m);
  m->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
  m->bRegister = bRegister;
  m->ip = ip;
  m->port = port;
  m->userData = userData;
  m->userDataLocal = userDataLocal;
  L_MBOX_Send(static_cast<MBOX>(u32Mailbox), &m->header.msghdr, 3, 0);
}

void T_SLP_CLIENT_vRegisterForMulticast(FOURCHARID u32Fcid, const char *pcServiceString, U32 u32Mac,
                                        BOOLEAN bRegister) {
  const S32 row = s_s32RowOfFcid(u32Fcid);
  if (row < 0 || !s_bIsSonarRow(static_cast<U32>(row))) return;
  const std::string group = s_Group(pcServiceString, u32Mac, true);
  if (group.empty()) return;
  // Both imaging rows of one unit receive one stream: it is left only when
  // the other row no longer receives it.
  if (!bRegister && s_bStreamInUseByOtherRow(static_cast<U32>(row), group)) return;
  auto *m = static_cast<MSG_SUDP_IN_REGISTER *>(H_MEMORY_pvMalloc(sizeof(MSG_SUDP_IN_REGISTER)));
  std::memset(m, 0, sizeof *m);
  m->header.Cmd = CMD_ID_SUDP_IN_REGISTER;
  m->doRegister = bRegister;
  m->port = s_u32StreamPort(u32Fcid);
  m->mailBox = M_NETPING;
  m->isRaw = 1;
  m->isMultiPacket = 1;
  std::memcpy(m->mcastAddress, group.data(), group.size());
  L_MBOX_Send(M_SUDPIN, &m->header.msghdr, 3, 0);
}

BOOLEAN T_SLP_CLIENT_bManageNetworkConnection(U32 mapIndex) {
  if (mapIndex >= SELECTOR_ROWS) return FALSE;
  selectorServiceMapType &row = selectorServiceMap[mapIndex];
  const U32 own = s_u32Own();
  U32 sel = 0;
  BOOLEAN valid = FALSE;
  if (!H_DATABASE_bFetchU32(row.u32Fcid, &sel, &valid, nullptr) || !valid) {
    if (!s_abUnreadableLogged[mapIndex]) {
      log_me("T_SLP_CLIENT_bManageNetworkConnection: H_DATABASE_bFetchU32 failed. mapIndex = %d\n",
             static_cast<int>(mapIndex));
    }
    s_abUnreadableLogged[mapIndex] = TRUE;
    return FALSE;
  }
  s_abUnreadableLogged[mapIndex] = FALSE;
  const U32 tag = sel >> 24;
  const CLIENT_STATE_TYPE st = row.eClientState;
  if (sel == row.u32ServerMac && tag == row.u32UserData &&
      (st == CLIENT_STATE_UNSELECTED || st == CLIENT_STATE_LOCAL || st == CLIENT_STATE_REMOTE_CONNECTED)) {
    return TRUE;
  }
  if (sel == ALL_ONES || (sel & ID_MASK) == own) {
    s_vLeaveOld(mapIndex, tag, false);
    row.u32UserData = tag;
    row.eClientState = sel == ALL_ONES ? CLIENT_STATE_UNSELECTED : CLIENT_STATE_LOCAL;
    row.u32ServerMac = sel;
    return TRUE;
  }
  const U32 now = NET_u32NowMs();
  switch (row.eClientState) {
    case CLIENT_STATE_UNSELECTED:
    case CLIENT_STATE_LOCAL:
      row.eClientState = CLIENT_STATE_REMOTE_DISCONNECTED;
      row.u32ConnectionLostTime = now;
      break;
    case CLIENT_STATE_REMOTE_CONNECTED:
      s_vLeaveOld(mapIndex, tag, true);
      row.eClientState = CLIENT_STATE_REMOTE_DISCONNECTED;
      row.u32ConnectionLostTime = now;
      break;
    case CLIENT_STATE_REMOTE_REGISTER:
    case CLIENT_STATE_REMOTE_TIMEOUT_REGISTER:
      if (now - row.u32RegistrationTime <= UNANSWERED_MS) {
        log_me("T_SLP_CLIENT_bManageNetworkConnection: mapIndex = %d waits for its server\n",
               static_cast<int>(mapIndex));
        return TRUE;
      }
      if (row.eClientState == CLIENT_STATE_REMOTE_REGISTER) {
        row.eClientState = CLIENT_STATE_REMOTE_DISCONNECTED;
        break;
      }
      row.eClientState = CLIENT_STATE_REMOTE_TIMEOUT;
      [[fallthrough]];
    case CLIENT_STATE_REMOTE_TIMEOUT:
      if (now - row.u32ConnectionLostTime > RETRY_STATES_MS) row.eClientState = CLIENT_STATE_REMOTE_DISCONNECTED;
      break;
    case CLIENT_STATE_REMOTE_DISCONNECTED:
    default:
      break;
  }
  return s_bConnect(mapIndex, sel, tag);
}

void T_SLP_CLIENT_vServerConnectionLostUI(U32 u32SourceEnum, const GMSG_ADDRESS *pFaultServerAddress,
                                          CONNECTION_LOST_REASON eConnectionLostReason) {
  if (u32SourceEnum < 1 || u32SourceEnum > 18) return;
  const U32 r = static_cast<U32>(s_DialogServiceIndex[u32SourceEnum]);
  selectorServiceMapType &row = selectorServiceMap[r];
  auto faultedMac = [pFaultServerAddress] {
    return pFaultServerAddress != nullptr
               ? T_SLP_CLIENT_u32GetMACFromAddress(pFaultServerAddress->uAddr.Socket.u32Address)
               : ALL_ONES;
  };
  switch (eConnectionLostReason) {
    case CONNECTION_LOST_NOT_FOUND:
      if (row.u32ServerMac != s_u32SweepingMac) s_vShow(u32SourceEnum, ALL_ONES);
      row.eClientState = CLIENT_STATE_REMOTE_DISCONNECTED;
      break;
    case CONNECTION_LOST_REG_FAILED:
      if (row.eClientState == CLIENT_STATE_REMOTE_REGISTER ||
          row.eClientState == CLIENT_STATE_REMOTE_TIMEOUT_REGISTER) {
        row.eClientState = CLIENT_STATE_REMOTE_TIMEOUT;
      }
      break;
    case CONNECTION_LOST_TIMEOUT:
      if (row.eClientState == CLIENT_STATE_REMOTE_CONNECTED) {
        s_vShow(u32SourceEnum, faultedMac());
        row.eClientState = CLIENT_STATE_REMOTE_DISCONNECTED;
      }
      break;
    case CONNECTION_LOST_DISCONNECT:
      if (row.eClientState <= CLIENT_STATE_REMOTE_DISCONNECTED) break;
      if (r == SERVICE_SEL_GPS && row.eClientState == CLIENT_STATE_REMOTE_CONNECTED && row.bLocalSourceIsAvailable) {
        log_me("DO NOT call T_ETHERNET_vShowDialog  !!!\n");
        break;
      }
      row.eClientState = CLIENT_STATE_REMOTE_TIMEOUT;
      row.u32ConnectionLostTime = NET_u32NowMs();
      s_vShow(u32SourceEnum, faultedMac());
      break;
    default:
      break;
  }
}

void T_SLP_CLIENT_vCheckForPeersAndWarn(void) {
  if (s_bWarned || NET_u32NowMs() < WARNING_AT_MS) return;
  s_bWarned = TRUE;
  const U32 own = s_u32Own();
  for (U32 r = 0; r < SELECTOR_ROWS; ++r) {
    const selectorServiceMapType &row = selectorServiceMap[r];
    U32 sel = 0;
    BOOLEAN valid = FALSE;
    if (!H_DATABASE_bFetchU32(row.u32Fcid, &sel, &valid, nullptr) || !valid || sel == ALL_ONES) continue;
    if ((sel & ID_MASK) == own && T_STARTUP_bIsSonarTransducerDetected()) continue;
    U32 ip = 0, port = 0;
    if (!T_SLP_CLIENT_bGetServerFromMAC(row.serviceString, sel, &ip, &port)) {
      T_SLP_CLIENT_vServerConnectionLostUI(row.eDialogEnumNotFound, nullptr, CONNECTION_LOST_NOT_FOUND);
    }
  }
}

void T_SLP_CLIENT_vHandleSelectorChange(FOURCHARID fcid) {
  if (fcid == SMAC) {
    T_SLP_CLIENT_vReinitializeSelectorServiceMap();
    return;
  }
  const S32 row = s_s32RowOfFcid(fcid);
  if (row >= 0) T_SLP_CLIENT_bManageNetworkConnection(static_cast<U32>(row));
}

void T_SLP_CLIENT_vHandleServerReport(const GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE: {
      const auto *m = reinterpret_cast<const NETWORK_SERVER_CONNECT_MESSAGE *>(pMsg);
      if (m->eService >= SELECTOR_ROWS) return;
      selectorServiceMapType &row = selectorServiceMap[m->eService];
      if (row.eClientState == CLIENT_STATE_REMOTE_REGISTER ||
          row.eClientState == CLIENT_STATE_REMOTE_TIMEOUT_REGISTER) {
        row.eClientState = CLIENT_STATE_REMOTE_CONNECTED;
        T_ETHERNET_vNetsourceConnected(row.u32Fcid, row.u32ServerMac);
        if (s_bIsSonarRow(m->eService)) {
          T_SLP_CLIENT_vRegisterForMulticast(row.u32Fcid, row.serviceString, row.u32ServerMac, FALSE);
          T_SLP_CLIENT_vRegisterForMulticast(row.u32Fcid, row.serviceString, row.u32ServerMac, TRUE);
        }
      }
      T_ETHERNET_vDismissDialogByMessage(static_cast<DIALOG_TYPE_ENUM>(row.eDialogEnumLost));
      break;
    }
    case CMD_ID_NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE: {
      const auto *m = reinterpret_cast<const NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE *>(pMsg);
      if (m->eServiceSel >= SELECTOR_ROWS) return;
      T_ETHERNET_vDismissDialogByMessage(
          static_cast<DIALOG_TYPE_ENUM>(selectorServiceMap[m->eServiceSel].eDialogEnumLost));
      break;
    }
    case CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE: {
      const auto *m = reinterpret_cast<const NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(pMsg);
      T_SLP_CLIENT_vServerConnectionLostUI(m->u32SourceEnum, &m->sServerAddress, m->eConnectionLostReason);
      break;
    }
    default:
      break;
  }
}

void T_SLP_CLIENT_vResetConnectState(void) {
  s_bWarned = FALSE;
  for (BOOLEAN &b : s_abUnreadableLogged) b = FALSE;
  for (BOOLEAN &b : s_abUnpublishedLogged) b = FALSE;
}
