// The network sonar client: task 67 turns the pings of another unit's sonar
// streams into descriptors of the ping pool for sonar processing; the
// functions that register with a ping server, leave it and apply a source
// choice run in the ping task's thread.
#include "network/t_net_ping_receive.h"

#include <sched.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "alarm/u_alarm.h"
#include "database/h_database.h"
#include "fcid.h"
#include "history/t_n_history.h"
#include "mbox_id.h"
#include "nav/t_nav_sonar.h"
#include "net_clock.h"
#include "network/gsocket.h"
#include "network/t_ethernet.h"
#include "network/u_gmsg.h"
#include "network/u_ping.h"
#include "network/u_server_monitor.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "startup/t_startup.h"
#include "view/u_view.h"

namespace {

constexpr FOURCHARID SMAC = FCID("SMAC");
constexpr FOURCHARID ITXD = FCID("ITXD");
constexpr FOURCHARID SSTS = FCID("SSTS");
constexpr FOURCHARID SSES = FCID("SSES");
constexpr FOURCHARID ELPM = FCID("ELPM");
constexpr FOURCHARID SFEF = FCID("SFEF");
constexpr FOURCHARID ISEN = FCID("ISEN");
constexpr FOURCHARID YST[4] = {FCID("YST1"), FCID("YST2"), FCID("YST3"), FCID("YST4")};
constexpr FOURCHARID KEYS[4] = {FCID("SN2D"), FCID("SNPV"), FCID("SNFV"), FCID("S360")};
constexpr U32 ALL_ONES = 0xFFFFFFFFu;
constexpr U32 SEND_TIMEOUT_MS = 500;
constexpr S32 POOL_WAIT_TICKS = 20;
constexpr U32 ROTATING_SONAR_TRANSDUCER = 16;
constexpr U32 DEPTH_EVERY_PINGS = 12;
constexpr S32 PRIORITY_RAISE = 5;

std::atomic<U32> s_u32LastUpdateTick[4] = {0, 0, 0, 0};
U32 s_u32PingCount2D = 0;  // 2-D pings delivered since the task started

S32 s_s32KeyIndex(U32 u32Key) {
  for (S32 i = 0; i < 4; ++i) {
    if (KEYS[i] == u32Key) return i;
  }
  return -1;
}

void s_vWrite(FOURCHARID id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

U32 s_u32Yst3(void) {
  U32 v = 0;
  return H_DATABASE_bFetchValid(YST[2], &v) ? v : 0;
}

// The transducer and element selection of this unit, when one was detected.
void s_vTransducer(U32 *pu32Transducer, U32 *pu32Elements) {
  U32 detected = 0;
  *pu32Transducer = *pu32Elements = 0;
  if (H_DATABASE_bFetchU32(ITXD, &detected, nullptr, nullptr) && detected != 0 && detected != ALL_ONES) {
    H_DATABASE_bFetchU32(SSTS, pu32Transducer, nullptr, nullptr);
    H_DATABASE_bFetchU32(SSES, pu32Elements, nullptr, nullptr);
  }
}

void s_vWriteTypeTransducer(U32 u32Type, U32 u32Transducer) {
  s_vWrite(YST[u32Type], u32Type == SONAR_SOURCE_360 ? ROTATING_SONAR_TRANSDUCER : u32Transducer);
}

void s_vReport(GENERIC_MESSAGE *pMsg) { L_MBOX_Send(M_SLPCLIENT, &pMsg->msghdr, 3, 0); }

BOOLEAN s_bSendRequest(const GMSG_ADDRESS &to, U32 u32Register, U32 u32Limit, U32 u32Index) {
  GMSG_ADDRESS dst = to;
  sonarRequestDataType req{u32Register, u32Limit, u32Index};
  return U_GMSG_bSendMsgNoWaitAsync(M_PING, &dst, GMSG_ID_SONAR_REQUEST_DATA, &DT_SONAR_REQUEST_DATA, &req, 0,
                                    SEND_TIMEOUT_MS);
}

// The type of a stream from its group's second number; -1 for no sonar stream.
S32 s_s32StreamType(const char (&acGroup)[16]) {
  char text[17];
  std::memcpy(text, acGroup, 16);
  text[16] = '\0';
  U32 group = 0;
  if (!GSOCKET_bParseGroupAddress(text, &group)) return -1;
  switch ((group >> 8) & 0xFF) {
    case 0:
      return SONAR_SOURCE_2D;
    case 2:
      return SONAR_SOURCE_FV;  // carries both imaging types
    case 4:
      return SONAR_SOURCE_360;
    default:
      return -1;
  }
}

// The beam of a ping is one that this unit's model shows.
bool s_bBeamShown(S32 type, U32 u32Frequency) {
  U32 needed = 0;
  if (type == SONAR_SOURCE_2D) {
    needed = u32Frequency == 83000 ? 0x2 : u32Frequency == 50000 ? 0x4 : u32Frequency == 455000 ? 0x8 : 0;
  } else if (type == SONAR_SOURCE_FV) {
    needed = u32Frequency == 800000 ? 0x800 : u32Frequency == 262000 ? 0x1000 : 0;
  }
  return needed == 0 || (S_TRANSDUCER_u32GetBeamsSupportedByModel() & needed) != 0;
}

void s_vReturnToPool(PING_DESCRIPTOR *p) {
  if (L_QUEUE_PutWaitTicks(Q_PING, &p, POOL_WAIT_TICKS) != 0) {
    log_me("T_NET_PING_RECEIVE: the ping pool refused a descriptor\n");
  }
}

// One stream message: its body is freed here in every case.
void s_vHandleStream(MSG_SUDP_IN_RECEIVE *m) {
  const S32 type = s_s32StreamType(m->mcastAddress);
  unsigned char *body = m->cpMessageBody;
  m->cpMessageBody = nullptr;
  bool dropped = true;
  do {
    if (type < 0) break;
    const U16 idx = static_cast<U16>(type);
    if (U_PING_eGetNetworkClientState(idx) == NETWORK_CLIENT_STATE_REGISTER) {
      GMSG_ADDRESS server;
      U_PING_vGetServerAddress(&server, idx);
      const U32 t =
          T_SLP_CLIENT_u32GetTransducerFromServerIP(server.uAddr.Socket.u32Address, server.uAddr.Socket.u32Port, idx);
      if (type == SONAR_SOURCE_360) {
        s_vWrite(YST[3], t);
        const U8 *a = reinterpret_cast<const U8 *>(&server.uAddr.Socket.u32Address);
        char name[8];
        std::snprintf(name, sizeof name, "%02X%02X", a[2], a[3]);
        T_ETHERNET_vAddNetSource(name, NET_NAME_ENUM_ROTATING_SONAR, ROTATING_SONAR_TRANSDUCER, 1024,
                                 T_SLP_CLIENT_u32GetSweepingMac(), SONAR_SOURCE_FV, FALSE);
      } else {
        s_vWrite(type == SONAR_SOURCE_2D ? YST[0] : YST[2], t);
      }
    }
    if (U_PING_eGetNetworkClientState(idx) != NETWORK_CLIENT_STATE_CONNECTED) break;
    const bool headServesImaging = s_u32Yst3() == ROTATING_SONAR_TRANSDUCER;
    U_SERVER_MONITOR_vReceivedMessage(U_PING_s32GetServerMonitorHandle(idx));
    s_u32LastUpdateTick[idx] = NET_u32NowMs();
    if (headServesImaging && type == SONAR_SOURCE_FV) {
      U_SERVER_MONITOR_vReceivedMessage(U_PING_s32GetServerMonitorHandle(SONAR_SOURCE_360));
    }
    if (headServesImaging && type == SONAR_SOURCE_360) {
      U_SERVER_MONITOR_vReceivedMessage(U_PING_s32GetServerMonitorHandle(SONAR_SOURCE_FV));
    }
    if (type == SONAR_SOURCE_360 && !U_PING_bGetMSSDeployState() && !headServesImaging) break;
    if (type == SONAR_SOURCE_2D && s_u32PingCount2D++ % DEPTH_EVERY_PINGS == 0) {
      GMSG_ADDRESS server;
      U_PING_vGetServerAddress(&server, SONAR_SOURCE_2D);
      if (server.uAddr.Socket.u32Address != 0) {
        sonarPingDepthType depth{};
        depth.fActualDepthToPing = fLocalFindDepthToPing(&depth.fActualDepthToListen);
        U_GMSG_bSendMsgNoWait(M_PING, &server, GMSG_ID_SONAR_PING_DEPTH_DATA, &DT_SONAR_PING_DEPTH, &depth, 0,
                              SEND_TIMEOUT_MS);
      }
    }
    if (U_PING_eGetSystemState() == STATE_PLAYBACK) break;
    const bool sweeping = T_N_HISTORY_bIsSweepingView(U_VIEW_eCurrentView()) != FALSE;
    if ((type == SONAR_SOURCE_360 && !sweeping) || (type == SONAR_SOURCE_FV && sweeping)) break;
    PING_DESCRIPTOR *p = nullptr;
    if (L_QUEUE_GetWaitTicks(Q_PING, &p, POOL_WAIT_TICKS) != 0 || p == nullptr) {
      log_me("T_NET_PING_RECEIVE: no free ping descriptor, a ping of stream %d is lost\n", static_cast<int>(type));
      break;
    }
    if (!U_PING_bDecodePingImage(body, m->u32MessageLength, p)) {
      log_me("T_NET_PING_RECEIVE: dropped a ping message of %u bytes that does not hold its samples\n",
             static_cast<unsigned>(m->u32MessageLength));
      s_vReturnToPool(p);
      break;
    }
    H_MEMORY_vFree(body);
    body = nullptr;
    if (p->Beam > 4 || !s_bBeamShown(type, p->u32TransmitFrequencyHertz)) {
      s_vReturnToPool(p);
      break;
    }
    auto *pm = static_cast<PING_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(PING_MESSAGE)));
    std::memset(pm, 0, sizeof *pm);
    pm->Header.Cmd = CMD_ID_SONAR_PROCESS_PING;
    pm->pReturnDescriptor = p;
    L_MBOX_Send(M_PROCESS, &pm->Header.msghdr, 3, 0);
    dropped = false;
  } while (false);
  if (body != nullptr) H_MEMORY_vFree(body);
  if (dropped) sched_yield();
}

}  // namespace

// ---- Registering and leaving (the ping task's thread) ---------------------------------

BOOLEAN T_NET_PING_RECEIVE_bRegisterForNetworkData(U32 u32ServerIP, U32 u32ServerPort, U32 u32UserData) {
  const S32 idx = s_s32KeyIndex(u32UserData);
  if (idx < 0) return FALSE;
  GMSG_ADDRESS stored;
  U_PING_vGetServerAddress(&stored, static_cast<U16>(idx));
  if (stored.uAddr.Socket.u32Address != 0) {
    T_NET_PING_RECEIVE_vUnregisterForNetworkData(stored.uAddr.Socket.u32Address, stored.uAddr.Socket.u32Port,
                                                 u32UserData);
  }
  GMSG_ADDRESS server;
  GMSG_vMakeSocketAddress(&server, u32ServerIP, u32ServerPort);
  if (!s_bSendRequest(server, 1, SONAR_REQUEST_SAMPLE_LIMIT, static_cast<U32>(idx))) {
    auto *m = static_cast<NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(
        H_MEMORY_pvMalloc(sizeof(NETWORK_SERVER_CONNECTION_LOST_MESSAGE)));
    std::memset(m, 0, sizeof *m);
    m->header.Cmd = CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE;
    m->u32SourceEnum = DIA_SONAR_2D_SOURCE_LOST + static_cast<U32>(idx);
    m->sServerAddress = server;
    m->eConnectionLostReason = CONNECTION_LOST_REG_FAILED;
    s_vReport(&m->header);
    log_me("T_NET_PING_RECEIVE_bRegisterForNetworkData: U_GMSG_bSendMsgNoReply failed! from %08X\n", u32ServerIP);
    return FALSE;
  }
  U_PING_vSetServerAddress(server, static_cast<U16>(idx));
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_REGISTER, static_cast<U16>(idx));
  auto *m = static_cast<NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE *>(
      H_MEMORY_pvMalloc(sizeof(NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE)));
  std::memset(m, 0, sizeof *m);
  m->header.Cmd = CMD_ID_NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE;
  m->eServiceSel = static_cast<SERVICE_SEL>(idx);
  m->sServerAddress = server;
  m->eConnectionReason = CONNECTION_SUCCESS_REG_SUCCESS;
  s_vReport(&m->header);
  log_me("T_NET_PING_RECEIVE_bRegisterForNetworkData: registered for data source %d from %08X\n", static_cast<int>(idx),
         u32ServerIP);
  return TRUE;
}

BOOLEAN T_NET_PING_RECEIVE_vUnregisterForNetworkData(U32 u32ServerIP, U32 u32ServerPort, U32 u32UserData) {
  const S32 idx = s_s32KeyIndex(u32UserData);
  if (u32ServerIP == 0 || idx < 0) return FALSE;
  GMSG_ADDRESS server;
  GMSG_vMakeSocketAddress(&server, u32ServerIP, u32ServerPort);
  if (!s_bSendRequest(server, 0, 0, static_cast<U32>(idx))) {
    log_me("T_NET_PING_RECEIVE_vUnregisterForNetworkData: U_GMSG_bSendMsgNoReply failed!\n");
    return FALSE;
  }
  GMSG_ADDRESS stored;
  U_PING_vGetServerAddress(&stored, static_cast<U16>(idx));
  if (stored.uAddr.Socket.u32Address == u32ServerIP) {
    U_ALARM_bRemovePeer(&stored);
    U_SERVER_MONITOR_vSetActive(U_PING_s32GetServerMonitorHandle(static_cast<U16>(idx)), FALSE);
    U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, static_cast<U16>(idx));
    stored.uAddr.Socket.u32Address = 0;
    stored.uAddr.Socket.u32Port = 0;
    U_PING_vSetServerAddress(stored, static_cast<U16>(idx));
  }
  return TRUE;
}

BOOLEAN T_NET_PING_RECEIVE_bHandleServerConnection(const NETWORK_REGISTER_4DATA_MESSAGE *pMsg) {
  const BOOLEAN ok = pMsg->bRegister
                         ? T_NET_PING_RECEIVE_bRegisterForNetworkData(pMsg->ip, pMsg->port, pMsg->userData)
                         : T_NET_PING_RECEIVE_vUnregisterForNetworkData(pMsg->ip, pMsg->port, pMsg->userData);
  if (!ok) {
    // A leave without an address (no server was used yet) had nothing to do.
    if (pMsg->bRegister || pMsg->ip != 0) {
      log_me("T_NET_PING_RECEIVE_bHandleServerConnection: %s for %08X failed\n",
             pMsg->bRegister ? "registering" : "leaving", pMsg->ip);
    }
    return FALSE;
  }
  T_NET_PING_RECEIVE_vSetSonarViewEnable();
  const S32 idx = s_s32KeyIndex(pMsg->userData);
  U32 value = ALL_ONES;
  if (!H_DATABASE_bFetchValid(pMsg->userData, &value)) value = ALL_ONES;
  if (idx != SONAR_SOURCE_360) {
    T_NET_PING_RECEIVE_vUpdateSonarSource(value, static_cast<U16>(idx));
    return ok;
  }
  const U32 yst3 = s_u32Yst3();
  T_NET_PING_RECEIVE_vUpdateSonarSource(value, SONAR_SOURCE_360);
  T_ETHERNET_vDeleteNetSource(T_SLP_CLIENT_u32GetSweepingMac(), ROTATING_SONAR_TRANSDUCER, SONAR_SOURCE_FV);
  vMenuPPIDisplay(pMsg->bRegister);
  vMenuSweepingSonarSettings(pMsg->bRegister);
  if (yst3 != ROTATING_SONAR_TRANSDUCER) return ok;
  // The 360 module also serves as this unit's side-looking transducer.
  if (pMsg->bRegister) {
    T_NET_PING_RECEIVE_bRegisterForNetworkData(pMsg->ip, pMsg->port, KEYS[SONAR_SOURCE_FV]);
    T_NAV_vEnableSonarAdvancedDisplays(TRUE, ROTATING_SONAR_TRANSDUCER);
    T_NAV_vEnableSonar360Displays(TRUE);
  } else {
    static const struct {
      const char id[5];
      S32 value;
    } kSideControls[] = {{"YISR", 0},  {"YISS", 0},  {"YASS", 0}, {"YQSO", 0},
                         {"YQSS", -1}, {"YQSR", -1}, {"YSPL", 1}, {"YMDR", FALSE}};
    for (const auto &c : kSideControls) s_vWrite(FCID(c.id), static_cast<U32>(c.value));
    T_NET_PING_RECEIVE_vUnregisterForNetworkData(pMsg->ip, pMsg->port, KEYS[SONAR_SOURCE_FV]);
    T_NAV_vEnableSonarAdvancedDisplays(FALSE, ROTATING_SONAR_TRANSDUCER);
  }
  T_NET_PING_RECEIVE_vSetSonarViewEnable();
  return ok;
}

void T_NET_PING_RECEIVE_vUpdateSonarSource(U32 u32SonarSource, U16 u16SourceType) {
  U32 own = 0;
  if (u16SourceType >= 4 || !H_DATABASE_bFetchValid(SMAC, &own)) return;
  const bool bOwn = (u32SonarSource & 0xFFFFFFu) == (own & 0xFFFFFFu);
  const bool detected = T_STARTUP_bIsSonarTransducerDetected() != FALSE;
  const U32 bit = 1u << u16SourceType;
  U32 transducer = 0, elements = 0;
  switch (U_PING_eGetNetworkClientState(u16SourceType)) {
    case NETWORK_CLIENT_STATE_INIT:
      T_N_PING_vUpdateLocalDatabaseItems(u16SourceType);
      if (bOwn && detected) {
        s_vTransducer(&transducer, &elements);
        s_vWriteTypeTransducer(u16SourceType, transducer);
        U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_LOCAL, u16SourceType);
      } else {
        U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, u16SourceType);
      }
      break;
    case NETWORK_CLIENT_STATE_LOCAL:
      if (u32SonarSource == ALL_ONES || !detected) {
        U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, u16SourceType);
        break;
      }
      if (!bOwn) U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, u16SourceType);
      U_PING_vSetMaskBit(ELPM, bit, bOwn ? TRUE : FALSE);
      U_PING_vSetMaskBit(ENPM, bit, FALSE);
      break;
    case NETWORK_CLIENT_STATE_CONNECTED:
    case NETWORK_CLIENT_STATE_DISCONNECTED:
      if (!bOwn) break;
      s_vTransducer(&transducer, &elements);
      s_vWriteTypeTransducer(u16SourceType, transducer);
      U_PING_vSetMaskBit(ELPM, bit, (elements & bit) != 0 ? TRUE : FALSE);
      U_PING_vSetMaskBit(ENPM, bit, FALSE);
      T_N_PING_vUpdateLocalDatabaseItems(u16SourceType);
      U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_LOCAL, u16SourceType);
      break;
    default:
      break;
  }
}

void T_NET_PING_RECEIVE_vSetSonarViewEnable(void) {
  U32 found = 0, featureFlag = 0, sonarOn = 0;
  const bool detected = H_DATABASE_bFetchU32(ITXD, &found, nullptr, nullptr) && found != ALL_ONES && found != 0 &&
                        H_DATABASE_bFetchValid(SSEN, &sonarOn) && (sonarOn & 0xFF) != 0;
  const bool enabled = U_PING_bGetPlayback() || !H_DATABASE_bFetchValid(SFEF, &featureFlag) ||
                       (featureFlag & 0xFF) == 0 || detected ||
                       (U_PING_eGetNetworkClientState(SONAR_SOURCE_2D) != NETWORK_CLIENT_STATE_LOCAL &&
                        U_PING_eGetNetworkClientState(SONAR_SOURCE_FV) != NETWORK_CLIENT_STATE_LOCAL);
  H_DATABASE_bUpdateEverythingBoolean(ISEN, enabled ? TRUE : FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

U32 T_NET_PING_RECEIVE_u32LastUpdateTick(U8 u8Source) {
  return u8Source < 4 ? s_u32LastUpdateTick[u8Source].load() : 0;
}

// ---- The task ----------------------------------------------------------------------------

void T_NET_PING_RECEIVE_vInit(void) {
  U_PING_vInitServerAddress();
  L_TASK_SetPriority(0, L_TASK_GetPriority(0) - PRIORITY_RAISE);
}

void T_NET_PING_RECEIVE_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  if (pMsg->Cmd == CMD_ID_SUDP_IN_RECEIVE) s_vHandleStream(reinterpret_cast<MSG_SUDP_IN_RECEIVE *>(pMsg));
  H_MEMORY_vDumpMail(pMsg);
}

void T_NET_PING_RECEIVE_vResetState(void) {
  for (auto &t : s_u32LastUpdateTick) t = 0;
  s_u32PingCount2D = 0;
}

void T_NET_PING_RECEIVE_vMain(void) {
  T_NET_PING_RECEIVE_vInit();
  for (;;) {
    L_SEMA_Wait(SEMA_MBOX_NETPING_RECEIVE);
    while (RTXCMSG *p = L_MBOX_Receive(M_NETPING))
      T_NET_PING_RECEIVE_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
  }
}
