// The radar client task. On the master it only passes on a pending restart
// announcement; on every other unit it finds the master by service
// discovery, joins the radar group, registers with the master's server,
// keeps the local radar items equal to the master's, forwards the local
// user's changes and hands received sweeps to the local radar data task.
#include "radar/t_radar_client.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "fcid.h"
#include "mbox_id.h"
#include "network/gsocket.h"
#include "network/t_slp_client.h"
#include "network/u_gmsg.h"
#include "radar/t_radar.h"
#include "radar/t_radar_data.h"
#include "radar/t_radar_server.h"
#include "radar/u_radar_server.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"
#include "view/u_view.h"

// One task loop turns mailbox messages and two timer semaphores into calls that share the state in
// c. The connection grows in steps over successive heartbeat calls: discovery, joining the
// multicast group (bRegistered), then registration with the server (bRadarSync), and a step that
// fails is tried again on a later call. Settings from the master arrive through the message map,
// are noted in au32Copy and then written to the local database. Local database changes come back
// as new-data messages and go out when they differ from that copy. Sweeps take a separate path,
// from the datagram handler straight to the data task's mailbox.
const GMSG_MAP_INFO s_RADAR_CLIENT_MsgMapInfo[2] = {
    {GMSG_ID_RADAR_SETTING_CHANGE, T_RADAR_CLIENT_bHandleSettingChange, &DT_RADAR_SETTING_CHANGE, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};

namespace {

using namespace radar_id;

constexpr U32 PRIO = 2;
// A group that delivers no sweep for longer than this while transmission is on is left and joined
// again. The check runs on the 10 s heartbeat, so the rejoin follows at the first heartbeat past
// 30 s.
constexpr U32 REJOIN_MS = 30000;

// The 20 items the client watches, as the server does.
constexpr FOURCHARID kWatched[] = {CVEW, CRXM, CRXT, SRTR, SRTP, SRTD, SRMB, CRGN, SRHA, CRAT,
                                   CRMT, SRCT, SRFT, SRSB, SRSE, SRPP, SRIR, CRSC, SRFC, CRRG};

// The client's whole state. The defaults describe a unit that has joined nothing, so assigning
// CLIENT{} returns it to that point, but timers held by pointer must be released first.
struct CLIENT {
  BOOLEAN bRunning = FALSE;
  U32 u32SystemState = 0;
  LAYER_ID eCurrentView = static_cast<LAYER_ID>(0);
  RADAR_STATE eRadarState = RADAR_STATE_NOT_PRESENT;
  // The master's values, the last it sent: a local change equal to one of
  // them is the master's own echo and is not sent back.
  U32 au32Copy[sizeof kWatched / sizeof kWatched[0]] = {};
  BOOLEAN bTransmissionOn = FALSE, bTimedTransmissionOn = FALSE;
  // Set as each half of a sector arrives, and cleared together once the pair has been passed on.
  BOOLEAN bSectorStartSet = FALSE, bSectorEndSet = FALSE;
  U32 u32SectorStart = 0, u32SectorEnd = 0, u32HeadingLine = 0;
  U32 u32RangeIdx = 0, u32Gain = 0;
  // The connection.
  U32 u32RadarServerIp = 0;
  // A zero address here means that no master has this unit registered, and local changes are then
  // not sent.
  GMSG_ADDRESS RadarServerAddress{};
  char sMulticastIpAddress[16] = {};
  // The state the master announced through discovery, kept to decide on the simulation banner when
  // transmission starts.
  U32 u32RadarMasterState = 0;
  BOOLEAN bRadarSync = FALSE;
  // Set when a connection is dropped, so that the restart is announced once when the next master
  // is known.
  BOOLEAN bRestartMessage = FALSE;
  // Zero switches the rejoin check off; it is set when transmission starts and with each sweep
  // datagram.
  U32 u32LastSweepTick = 0;
  BOOLEAN bRegistered = FALSE;         // the group is joined
  BOOLEAN bMailboxRegistered = FALSE;  // TCP port 50113 is served
  // Starts at -1 so that a first sweep numbered 0 is not taken for a repeat.
  S32 s32LastSweep = -1;
  TIMER_INFO *pNetworkTimer = nullptr;
  // A timed transmission as the master runs it: on for u32OnSecs, standby for
  // u32PauseSecs ('SRTR', 'SRTP'), mirrored here only by the standby banner.
  U32 u32OnSecs = 30, u32PauseSecs = 30;
  TIMER_INFO *pXmitTimer = nullptr;
};
CLIENT c;

// Gives the slot in au32Copy for an item, or -1 for one that is not watched; callers must test for
// -1 before indexing.
int Index(FOURCHARID id) {
  for (size_t i = 0; i < sizeof kWatched / sizeof kWatched[0]; ++i)
    if (kWatched[i] == id) return static_cast<int>(i);
  return -1;
}

U32 u32Tick(void) { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }

BOOLEAN bInRadarView(void) {
  return (c.eCurrentView == RADAR_VIEW_PRIORITY || c.eCurrentView == RADAR_PLUS_CHART_VIEW_PRIORITY) ? TRUE : FALSE;
}

U32 u32MakeIpFromString(const char *s) {
  unsigned a = 0, b = 0, d = 0, e = 0;
  if (std::sscanf(s, "%u.%u.%u.%u", &a, &b, &d, &e) != 4 || a > 255 || b > 255 || d > 255 || e > 255) return 0;
  return a | (b << 8) | (d << 16) | (e << 24);
}

// Flag 1 registers this unit with the server and flag 0 signs it off. The SMAC item goes along to
// tell the server which unit is asking. The result tells whether the message was sent, not whether
// the master accepted it.
BOOLEAN bSendRequest(U32 u32Ip, U32 u32Flag) {
  U32 mac = 0;
  H_DATABASE_bFetchU32(FCID("SMAC"), &mac, nullptr, nullptr);
  radarRequestDataType r{u32Flag, mac};
  GMSG_ADDRESS a{};
  GMSG_vMakeSocketAddress(&a, u32Ip, RADAR_SERVER_TCP_PORT);
  return U_GMSG_bSendMsgNoReply(M_RADAR_CLIENT, &a, GMSG_ID_RADAR_REQUEST_DATA, &DT_RADAR_REQUEST_DATA, &r, 0);
}

void vSync(BOOLEAN b) { c.bRadarSync = b; }

// The pointer is cleared because a null pointer is what tells the timer handler and the
// remaining-time query that no timed transmission is running.
void vCancelXmitTimer(void) {
  if (c.pXmitTimer == nullptr) return;
  L_TIMER_Stop(c.pXmitTimer);
  L_TIMER_Release(c.pXmitTimer);
  c.pXmitTimer = nullptr;
}

// Starts the timed-transmission timer, or restarts the one held, as a one-shot.
void vSetXmitTimer(U32 u32Secs) {
  // Noted before the call below overwrites the pointer, since it selects the error text.
  const bool bFirst = c.pXmitTimer == nullptr;
  c.pXmitTimer = L_TIMER_Start(c.pXmitTimer, static_cast<S32>(u32Secs * 1000), 0, SEMA_TIMER_RADAR_CLIENT_XMIT);
  if (c.pXmitTimer != nullptr) return;
  ERROR_error(__FILE__, __LINE__,
              bFirst ? "T_RADAR_CLIENT_vStart Timed Transmission Timer- Out of timers"
                     : "T_RADAR_CLIENT Timed Transmission - Out of timers");
  U_RESET_vReset();
}

// Undoes the steps of joining. The sign-off must go out before the addresses are cleared, and the
// group name has to stay in place until the group is left. With both registration flags FALSE the
// next heartbeat starts again from discovery.
void vDropConnection(void) {
  log_me("radar client: leaving the radar group %s", c.sMulticastIpAddress);
  if (c.u32RadarServerIp != 0) bSendRequest(c.u32RadarServerIp, 0);
  U_GMSG_bUnregisterMailbox(M_RADAR_CLIENT);
  T_SLP_CLIENT_bRegisterForRadarMulticast(c.sMulticastIpAddress, RADAR_MULTICAST_PORT, FALSE);
  c.bRegistered = c.bMailboxRegistered = FALSE;
  vSync(FALSE);
  c.bRestartMessage = TRUE;
  c.u32RadarServerIp = 0;
  c.RadarServerAddress = GMSG_ADDRESS{};
}

// Signals at most once per dropped connection, when this unit turns out to be the master or has
// found another one to join.
void vRestartAnnouncement(void) {
  if (!c.bRestartMessage) return;
  L_SEMA_Signal(SEMA_RADAR_RESTART_TRANSMIT);
  c.bRestartMessage = FALSE;
}

void vWrite(FOURCHARID id, U32 v) { H_DATABASE_bUpdateEverythingU32(id, v, PRIO, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER); }

// Ownership of the block passes to the mailbox; if the send fails, nobody else will free it, so it
// is freed here.
void vPost(void *pv) {
  auto *g = static_cast<GENERIC_MESSAGE *>(pv);
  if (L_MBOX_Send(M_RADAR_DATA, &g->msghdr, 3, 0) < 0) H_MEMORY_vFree(pv);
}

// A block for a message to the data task, or NULL at once when the pool is
// empty: a sweep comes again with the next turn, and waiting here would stop
// the client while the data task falls behind. One line per run of drops.
void *pvBlockForData(U32 u32Size) {
  static bool s_bDropping = false;
  void *pv = H_MEMORY_pvMallocNoWait(u32Size);
  if (pv == nullptr && !s_bDropping) log_me("radar client: no memory for the data task's messages, dropping them");
  s_bDropping = pv == nullptr;
  return pv;
}

void vProcessRawData(const U8 *p, U32 len) {
  // Stamped before the view is checked, so that sweeps arriving while no radar view is shown still
  // count as a sign of life from the group.
  c.u32LastSweepTick = u32Tick();
  if (!bInRadarView()) return;
  RADAR_SWEEP_HEADER h{};
  if (!U_RADAR_SERVER_bReadSweepHeader(p, len, &h)) return;
  // A datagram starting with the same sweep number as the last one is a repeat and is dropped. The
  // number is stored before a block is requested, so a repeat is dropped even when the first copy
  // found no memory.
  if (static_cast<S32>(h.u32FirstSweep) == c.s32LastSweep) return;
  c.s32LastSweep = static_cast<S32>(h.u32FirstSweep);
  auto *m = static_cast<MSG_RADAR_DATA *>(pvBlockForData(sizeof(MSG_RADAR_DATA)));
  if (m == nullptr) return;
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  m->header.Cmd = CMD_ID_RADAR_DATA;
  // The range index and gain are those last received from the master, so the data task gets each
  // sweep together with the settings held at that moment.
  U_RADAR_vFillRadarDataMessage(m, p, h, c.u32RangeIdx, c.u32Gain);
  vPost(m);
}

}  // namespace

U32 T_RADAR_CLIENT_u32ServerAddress(void) { return c.RadarServerAddress.uAddr.Socket.u32Address; }
// Answers for the registration with the master's server, not for membership of the multicast
// group, which is c.bRegistered.
BOOLEAN T_RADAR_CLIENT_bRegistered(void) { return c.bRadarSync; }
void T_RADAR_CLIENT_vResetForTest(U32 u32ServerAddress) {
  // Cancelled before c is overwritten, which would lose the pointer to a timer still running.
  vCancelXmitTimer();
  c = CLIENT{};
  c.bRunning = TRUE;
  // With an address given, the client starts out as if joined and registered, without any network
  // traffic.
  if (u32ServerAddress != 0) {
    c.u32RadarServerIp = u32ServerAddress;
    GMSG_vMakeSocketAddress(&c.RadarServerAddress, u32ServerAddress, RADAR_SERVER_TCP_PORT);
    c.bRegistered = c.bMailboxRegistered = c.bRadarSync = TRUE;
  }
}

void T_RADAR_CLIENT_vSetRadarState(RADAR_STATE e) {
  log_me("radar client: state %s -> %s", U_RADAR_pcStateName(c.eRadarState), U_RADAR_pcStateName(e));
  c.eRadarState = e;
  vWrite(CRSE, e);
  vWrite(IRDR, e);
}

// Both angles travel in one message, so the data task never sees a new start with an old end.
// Without memory the message is dropped.
void T_RADAR_CLIENT_vSendSectorBlankToRadarData(U32 u32Start, U32 u32End) {
  auto *m = static_cast<MSG_SECTOR_BLANK_DATA *>(pvBlockForData(sizeof(MSG_SECTOR_BLANK_DATA)));
  if (m == nullptr) return;
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  m->header.Cmd = CMD_ID_SECTOR_BLANK_DATA;
  m->u32SectorBlankStart = u32Start;
  m->u32SectorBlankEnd = u32End;
  vPost(m);
}

BOOLEAN T_RADAR_CLIENT_bRegisterForNetworkData(U32 u32ServerIp, U32 u32Port) {
  // An earlier registration is signed off first, so that a server this unit is leaving stops
  // counting it.
  if (c.RadarServerAddress.uAddr.Socket.u32Address != 0) bSendRequest(c.RadarServerAddress.uAddr.Socket.u32Address, 0);
  // Registered only when the registration went out: changes are sent only
  // to a master that knows this unit, and a failed send is tried again.
  if (!bSendRequest(u32ServerIp, 1)) {
    log_me("radar client: registration with the master not sent, tried again in 10 s");
    return FALSE;
  }
  // Filled in after the request has gone out, because a non-zero address is what lets local
  // changes be sent.
  GMSG_vMakeSocketAddress(&c.RadarServerAddress, u32ServerIp, u32Port);
  vSync(TRUE);
  return TRUE;
}

// Runs at system start and on every 10 s heartbeat. While no group is joined it looks for a master
// and joins; the registration request then follows on the next call. Once joined, it retries a
// missing registration, watches for silence and drops the connection when the master is gone or
// this unit has become the master.
void T_RADAR_CLIENT_vSetupNetworkInterface(void) {
  if (!c.bRegistered) {
    c.RadarServerAddress = GMSG_ADDRESS{};
    U32 own = 0;
    // A master has no other server to register with. RadarServerAddress stays zero, so its local
    // changes are not forwarded from here.
    if (T_SLP_CLIENT_bIsRadarMaster(&own)) {
      c.u32RadarServerIp = own;
      vRestartAnnouncement();
      return;
    }
    char server[16] = {}, group[16] = {};
    U32 state = 0;
    if (!T_SLP_CLIENT_bFindRadarMasterService(server, group, &state)) return;
    U32 mine = 0;
    GSOCKET_bGetLocalAddress(&mine, "eth0");
    const U32 ip = u32MakeIpFromString(server);
    // A master announcing this unit's own address is no master to join.
    if (ip == 0 || ip == mine) return;
    vRestartAnnouncement();
    std::memcpy(c.sMulticastIpAddress, group, sizeof group);
    c.sMulticastIpAddress[15] = 0;
    c.u32RadarMasterState = state;
    // Kept apart from bRegistered: if joining the group fails, the next heartbeat passes here
    // again and must not register the mailbox a second time.
    if (!c.bMailboxRegistered) {
      c.bMailboxRegistered = U_GMSG_bRegisterMailboxAll(M_RADAR_CLIENT, RES_RADAR_CLIENT, SEMA_GMSG_RADAR_CLIENT,
                                                        s_RADAR_CLIENT_MsgMapInfo, RADAR_CLIENT_TCP_PORT, FALSE);
      log_me(c.bMailboxRegistered ? "T_RADAR_CLIENT_vSetupNetworkInterface network interface setup"
                                  : "T_RADAR_CLIENT_vSetupNetworkInterface ethernet ready, network interfce not set up");
    }
    c.u32RadarServerIp = ip;
    // A failed join leaves bRegistered FALSE, so discovery is repeated on the next heartbeat.
    if (T_SLP_CLIENT_bRegisterForRadarMulticast(c.sMulticastIpAddress, RADAR_MULTICAST_PORT, TRUE)) c.bRegistered = TRUE;
    return;
  }
  if (!c.bRadarSync) T_RADAR_CLIENT_bRegisterForNetworkData(c.u32RadarServerIp, RADAR_SERVER_TCP_PORT);
  U32 own = 0;
  if (T_SLP_CLIENT_bIsRadarMaster(&own)) {
    vDropConnection();
    return;
  }
  char server[16] = {}, group[16] = {};
  U32 state = 0;
  // The connection is kept as long as discovery still announces the group that was joined;
  // otherwise the code falls through to the drop at the end.
  if (T_SLP_CLIENT_bFindRadarMasterService(server, group, &state) &&
      std::strncmp(group, c.sMulticastIpAddress, sizeof group) == 0) {
    // Unsigned subtraction keeps the elapsed time right when the tick counter wraps. Silence is
    // expected with transmission off, so it is not counted then.
    if (c.bTransmissionOn && c.u32LastSweepTick != 0 && u32Tick() - c.u32LastSweepTick > REJOIN_MS && bInRadarView()) {
      T_SLP_CLIENT_bRegisterForRadarMulticast(c.sMulticastIpAddress, RADAR_MULTICAST_PORT, FALSE);
      T_SLP_CLIENT_bRegisterForRadarMulticast(c.sMulticastIpAddress, RADAR_MULTICAST_PORT, TRUE);
      // Restarts the wait, so a group that stays silent is rejoined after another 30 s and not on
      // every heartbeat.
      c.u32LastSweepTick = u32Tick();
    }
    return;
  }
  vDropConnection();
}

void T_RADAR_CLIENT_vHandleNewData(const MESSAGE_NEW_DATA *m) {
  // The view is local to this unit: it is remembered for the sweep filter and not sent to the
  // master.
  if (m->FourCharId == CVEW) {
    c.eCurrentView = static_cast<LAYER_ID>(m->dbValue.s32Val);
    return;
  }
  const int i = Index(m->FourCharId);
  if (i < 0) return;
  U32 v = m->dbValue.u32Val;
  if (m->FourCharId == CRXM || m->FourCharId == CRXT) {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    // Reduced to 0 or 1 exactly as the master's value is when it is stored, so that two different
    // non-zero values for "on" compare equal.
    v = v != 0 ? 1 : 0;
  }
  // If the master sends gain 40, the copy becomes 40 and the database write comes back here as 40,
  // which stops. A user's change to 45 differs and is sent.
  if (v == c.au32Copy[i]) return;
  // Nothing goes out while no master holds this unit registered.
  if (c.RadarServerAddress.uAddr.Socket.u32Address == 0) return;
  RADAR_SETTING_CHANGE msg{CMD_ID_RADAR_SETTING_CHANGE, m->FourCharId, v, m->bValid};
  if (U_GMSG_bSendMsgNoReply(M_RADAR_CLIENT, &c.RadarServerAddress, GMSG_ID_RADAR_SETTING_CHANGE,
                             &DT_RADAR_SETTING_CHANGE, &msg, 0))
    log_me("radar client: change of %08X sent to the master", static_cast<unsigned>(m->FourCharId));
}

BOOLEAN T_RADAR_CLIENT_bHandleSettingChange(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *s = static_cast<const RADAR_SETTING_CHANGE *>(pMsgInfo->pStructMsg);
  if (s == nullptr) return TRUE;
  const FOURCHARID id = s->FourCharId;
  const U32 v = s->dbValue;
  // The gain and STC items exist once per range; they are written through as received and keep no
  // entry in au32Copy.
  for (U32 k = 0; k < RADAR_RANGE_COUNT; ++k)
    if (id == U_RADAR_fcidGainItem(k) || id == U_RADAR_fcidSTCItem(k)) {
      vWrite(id, v);
      return TRUE;
    }
  const int i = Index(id);
  // Must precede the database writes below, since the notification they cause is compared with
  // this copy.
  if (i >= 0) c.au32Copy[i] = (id == CRXM || id == CRXT) ? (v != 0 ? 1 : 0) : v;
  if (id == CRSE) {
    T_RADAR_CLIENT_vSetRadarState(static_cast<RADAR_STATE>(v));
  } else if (id == SRRI) {
    c.u32RangeIdx = v;
    vWrite(id, v);
  } else if (id == CRGN) {
    c.u32Gain = v;
    vWrite(id, v);
  } else if (id == CRRG || id == SRPP) {
    float f = U_RADAR_fFromBits(v);
    // A full turn is stored as 0, so that the same direction does not appear under two values.
    if (id == SRPP && f == 360.0f) f = 0;
    H_DATABASE_bUpdateEverythingFloat(id, f, PRIO, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  } else if (id == SRSB || id == SRSE) {
    (id == SRSB ? c.u32SectorStart : c.u32SectorEnd) = v;
    (id == SRSB ? c.bSectorStartSet : c.bSectorEndSet) = TRUE;
    vWrite(id, v);
    // The halves come as separate messages in either order. Start 300 alone sends nothing; when
    // end 330 follows, one message with 300 and 330 goes out and a new pair is awaited.
    if (c.bSectorStartSet && c.bSectorEndSet) {
      c.bSectorStartSet = c.bSectorEndSet = FALSE;
      T_RADAR_CLIENT_vSendSectorBlankToRadarData(c.u32SectorStart, c.u32SectorEnd);
    }
  } else if (id == CRXM) {
    const BOOLEAN on = v == 1 ? TRUE : FALSE;
    if (on) {
      c.bTransmissionOn = TRUE;
      T_RADAR_vToggleStartTransmission();
      // The banner is needed when the master simulates but this unit runs normally, as its picture
      // would otherwise pass for real radar.
      if (c.u32RadarMasterState == STATE_SIMULATION && c.u32SystemState == STATE_NORMAL_RUN)
        T_RADAR_vLoadSimMessageLayer(TRUE);
      // Gives the master the full 30 s to deliver a first sweep before the group is rejoined.
      c.u32LastSweepTick = u32Tick();
    } else {
      c.u32LastSweepTick = 0;
      c.bTransmissionOn = c.bTimedTransmissionOn = FALSE;
      T_RADAR_vToggleStopTransmission();
      T_RADAR_vLoadStandbyMessageLayer(FALSE);
      T_RADAR_vLoadSimMessageLayer(FALSE);
    }
    H_DATABASE_bUpdateEverythingBoolean(CRXM, c.bTransmissionOn, PRIO, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  } else if (id == CRXT) {
    if (v == 1) {
      c.bTransmissionOn = c.bTimedTransmissionOn = TRUE;
      // Without a pause there is no standby phase to show, so no timer is started.
      if (c.u32PauseSecs != 0) vSetXmitTimer(c.u32OnSecs);
      T_RADAR_vToggleStartTransmission();
    } else {
      c.bTimedTransmissionOn = FALSE;
      vCancelXmitTimer();
    }
    // Differs for values other than 0 and 1: these end the timed transmission above although the
    // request was non-zero.
    if (c.bTimedTransmissionOn != (v != 0 ? TRUE : FALSE)) L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    H_DATABASE_bUpdateEverythingBoolean(CRXT, c.bTimedTransmissionOn, PRIO, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  } else if (id == SRTR || id == SRTP) {
    (id == SRTR ? c.u32OnSecs : c.u32PauseSecs) = v;
    vWrite(id, v);
  } else if (i >= 0 || id == SRMC) {
    vWrite(id, v);
  }
  return TRUE;
}

void T_RADAR_CLIENT_vHandleTimedTransmissionTimer(void) {
  // The semaphore may still be pending from a timer cancelled in the meantime; acting on it would
  // start the cycle again.
  if (c.pXmitTimer == nullptr) return;
  const BOOLEAN bWasOn = c.bTimedTransmissionOn;
  // The master switches the scanner itself; this unit only shows the standby.
  T_RADAR_vLoadStandbyMessageLayer(bWasOn);
  // Each one-shot arms the next phase. With 10 s on and 20 s pause, the first expiry shows the
  // banner and arms 20 s, and the second removes it and arms 10 s.
  vSetXmitTimer(bWasOn ? c.u32PauseSecs : c.u32OnSecs);
  c.bTransmissionOn = c.bTimedTransmissionOn = bWasOn ? FALSE : TRUE;
}

// Gives -1 when no timed transmission timer is held.
S32 T_RADAR_CLIENT_s32TimedTransmissionRemaining(void) {
  return c.pXmitTimer == nullptr ? -1 : L_TIMER_GetRemaining(c.pXmitTimer);
}

BOOLEAN T_RADAR_CLIENT_bHandleReceiveSUDP(MSG_SUDP_IN_RECEIVE *pMsg) {
  unsigned char *p = pMsg->cpMessageBody;
  const U32 len = pMsg->u32MessageLength;
  // The body now belongs to this function and is freed at its end, so the message must no longer
  // point to it.
  pMsg->cpMessageBody = nullptr;
  if (p == nullptr) return FALSE;
  if (c.bRunning && len > 0) {
    // The first byte selects the kind: '{' is sweep data, '#' with 0x9C a sector answer. Other '#'
    // and '&' messages are passed over silently, and the rest are logged.
    if (p[0] == '{') {
      vProcessRawData(p, len);
    } else if (p[0] == '#' && len >= 2 && p[1] == 0x9C) {
      U32 start = 0, end = 0;
      U32 hla = 0;
      // The sector answer is decoded with this unit's SRHA value, which stays 0 if the fetch does
      // not supply one.
      H_DATABASE_bFetchU32(SRHA, &hla, nullptr, nullptr);
      if (U_RADAR_SERVER_bDecodeSectorAnswer(p, len, hla, &start, &end))
        T_RADAR_CLIENT_vSendSectorBlankToRadarData(start, end);
    } else if (p[0] != '&' && p[0] != '#') {
      log_me("radar client: message type %02X not handled", p[0]);
    }
  }
  // Reached on every path with a body, also while the client is not running, so that each datagram
  // is freed.
  H_MEMORY_vFree(p);
  return TRUE;
}

void T_RADAR_CLIENT_vHandleMessage(RTXCMSG *pMsg) {
  auto *g = reinterpret_cast<GENERIC_MESSAGE *>(pMsg);
  switch (g->Cmd) {
    case CMD_ID_NEW_DATA:
      T_RADAR_CLIENT_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RUN_SYSTEM: {
      H_DATABASE_bFetchU32(CCST, &c.u32SystemState, nullptr, nullptr);
      if (c.u32SystemState == STATE_NORMAL_RUN || c.u32SystemState == STATE_SIMULATION ||
          c.u32SystemState == STATE_POINT_OF_SALE) {
        // Called at once so that discovery does not wait for the first heartbeat.
        T_RADAR_CLIENT_vSetupNetworkInterface();
        // The run message can come more than once; the timer already held is kept.
        if (c.pNetworkTimer == nullptr) {
          c.pNetworkTimer = L_TIMER_Start(nullptr, 10000, 10000, SEMA_TIMER_RADAR_CLIENT_HB);
          if (c.pNetworkTimer == nullptr) {
            ERROR_error(__FILE__, __LINE__, "T_RADAR_CLIENT_vStart Timer Client Network Timer- Out of timers");
            U_RESET_vReset();
          }
        }
      }
      break;
    }
    case CMD_ID_SUDP_IN_RECEIVE:
      T_RADAR_CLIENT_bHandleReceiveSUDP(reinterpret_cast<MSG_SUDP_IN_RECEIVE *>(pMsg));
      break;
    case CMD_ID_GMSG_RECEIVE:
      // Before the client runs, the message is skipped through its own call and does not reach the
      // setting handler.
      if (c.bRunning) U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
      else U_GMSG_bSkipReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
      break;
    case CMD_ID_SHUTDOWN:
      // The master is told only if it had this unit registered.
      if (c.u32RadarServerIp != 0 && c.bRadarSync) bSendRequest(c.u32RadarServerIp, 0);
      T_SLP_CLIENT_bRegisterForRadarMulticast(c.sMulticastIpAddress, RADAR_MULTICAST_PORT, FALSE);
      if (c.pNetworkTimer != nullptr) L_TIMER_Release(c.pNetworkTimer);
      c.pNetworkTimer = nullptr;
      vCancelXmitTimer();
      break;
    default:
      break;
  }
  // Every message ends here, whatever its command, so handlers must not keep pMsg.
  H_MEMORY_vDumpMail(pMsg);
}

void T_RADAR_CLIENT_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(TRDC, M_RADAR_CLIENT, 2, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the RadarClient Task Maibox");
    U_RESET_vReset();
  }
  // The semaphore is tied to the mailbox before the items are registered, so that the first
  // new-data message can already wake the task.
  L_MBOX_DefineSema(M_RADAR_CLIENT, SEMA_MBOX_RADAR_CLIENT);
  for (FOURCHARID id : kWatched)
    H_DATABASE_bRegisterForDataWithConditions(id, M_RADAR_CLIENT, TRUE, FALSE, id == SRSB || id == SRSE);
  c.bRunning = TRUE;
}

void T_RADAR_CLIENT_vMain(void) {
  T_RADAR_CLIENT_vInit();
  // The list ends with 0.
  static const SEMA waitList[] = {SEMA_MBOX_RADAR_CLIENT, SEMA_TIMER_RADAR_CLIENT_XMIT, SEMA_TIMER_RADAR_CLIENT_HB, 0};
  for (;;) {
    const S32 sema = L_SEMA_WaitMultiple(waitList);
    // The mailbox is emptied on each wake, so that several messages waiting behind one signal are
    // all handled.
    if (sema == SEMA_MBOX_RADAR_CLIENT) {
      while (RTXCMSG *m = L_MBOX_Receive(M_RADAR_CLIENT)) T_RADAR_CLIENT_vHandleMessage(m);
    } else if (sema == SEMA_TIMER_RADAR_CLIENT_XMIT) {
      T_RADAR_CLIENT_vHandleTimedTransmissionTimer();
    } else if (sema == SEMA_TIMER_RADAR_CLIENT_HB) {
      T_RADAR_CLIENT_vSetupNetworkInterface();
    }
  }
}
