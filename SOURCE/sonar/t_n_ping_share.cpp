// Sonar shared between units, in the ping task: the ping service on TCP 50688
// (registrations, typed pings, control changes, depth requests), the client
// lists and the client mask 'ECPM', the ping images multicast to clients, the
// control changes passed between a server and its clients, the connection of
// a source to its server, leaving a server and the loss of a peer.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_utils.h"
#include "alarm/u_alarm.h"
#include "database/u_model.h"
#include "fcid.h"
#include "mbox_id.h"
#include "nav/t_nav_sonar.h"
#include "network/sudp.h"
#include "network/t_ethernet.h"
#include "network/t_net_ping_receive.h"
#include "network/t_slp_client.h"
#include "network/u_ping.h"
#include "network/u_server_monitor.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_n_ping_private.h"

namespace {

// Has three uses here: the source number of a record made through
// T_N_PING_bRegisterNetworkDestination, the filler for the user data that a removal ignores, and
// the unit number given to T_N_PING_vUpdateSonarSource when a source loses its server.
constexpr U32 ALL_ONES = 0xFFFFFFFFu;
constexpr U32 SEND_TIMEOUT_MS = 500;
constexpr U32 SERVER_TIMEOUT_MS = 60000;
constexpr U32 FAILURES_BEFORE_DROP = 10;  // the count above which the next failure drops the client
constexpr float MIN_NETWORK_DEPTH = 10.0f;
constexpr U32 DEPTH_REQUEST_EVERY = 10;  // the counter runs to this before a request
constexpr U16 PORT_2D = 50880, PORT_IMAGING = 50882;
constexpr RESOURCE RES_PING_GMSG = 80;
constexpr FOURCHARID ECPM = FCID("ECPM"), ELPM = FCID("ELPM");
constexpr FOURCHARID YST[4] = {FCID("YST1"), FCID("YST2"), FCID("YST3"), FCID("YST4")};

// A registered client's record, named by its destination slot's user word
// (index + 1): a word cannot hold a pointer on this PC.
typedef struct tag_perClientDataType {
  // The sample limit from the client's registration. T_N_PING_bSendToNetworkDestinations shortens
  // the image it sends to this, and a repeated registration for the same source overwrites it.
  U32 u32MaximumSampleCount;
  // Failures in a row. A counted send that succeeds sets it back to 0, and so does a ping image
  // sent while this record belongs to the first occupied slot.
  U32 u32SendConsecutiveErrorCount;
  // Compared when a client registers again, so that one address can hold a slot per source but no
  // second slot for the same source.
  U32 u32SonarSource;  // the source the slot was registered for
} perClientDataType;

// Shared by the functions below under the mutex RES_SONAR_SHARE; the small query functions for
// tests read it without the lock. Holds nest within one thread: T_N_PING_bHandlePeerDisconnect
// keeps the lock while it calls T_N_PING_vUnregisterForNetworkData, which takes it again, so the
// mutex has to allow that.
struct SHARE_STATE {
  // One list of client addresses per source number. A client of either imaging source is entered
  // in both imaging lists, so being listed does not show which of the two it asked for.
  sonarRegisteredClientNode *sonarSourcesArray[4] = {};
  // Null until T_N_PING_SetupNetworkInterface creates the table, and again after
  // T_N_PING_vResetShareState.
  void *networkDestinations = nullptr;
  perClientDataType aRecord[NETWORKDEST_SLOTS] = {};
  bool abRecordUsed[NETWORKDEST_SLOTS] = {};
  U32 u32Sonar2DMulticastIpAddress = 0;
  U32 u32SonarFVMulticastIpAddress = 0;
  U32 u32Sonar360MulticastIpAddress = 0;
  // Starts above DEPTH_REQUEST_EVERY, so the first typed ping triggers a request instead of
  // waiting for a full round.
  U32 u32DepthRequestCounter = 11;
  // Clients dropped during the pass of sends now running: nothing more goes to them.
  U32 au32Dropped[NETWORKDEST_SLOTS] = {};
  U32 u32DroppedCount = 0;
};
SHARE_STATE s;
// Atomic because it is read and cleared through the two functions further down without the sharing
// lock, while the control-change handler sets it.
std::atomic<BOOLEAN> s_bForLocalFVTransducer{FALSE};

const PING_SHARE_SENDS s_MessageLayer = {U_GMSG_bSendMsgNoWaitAsync, U_GMSG_bSendMsgNoWait, U_GMSG_bSendMsgNoReplyAlt,
                                         U_GMSG_bDisconnect, U_GMSG_bRegisterMailbox};
// All the sends, disconnects and the mailbox registration in this unit go through this pointer,
// which lets tests swap the whole set at once.
const PING_SHARE_SENDS *s_pSends = &s_MessageLayer;

// The value starts at 0, so an item that the fetch leaves unfilled reads as 0. Callers therefore
// cannot tell a missing item from one that holds 0.
U32 s_u32Item(FOURCHARID id) {
  U32 v = 0;
  H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  return v;
}

// Sets the task's mirror together with the item, so that code running next, such as
// s_bIsOurClient, already works with the new mask and need not wait for the data store to report
// the change.
void s_vWriteClientMask(U32 mask) {
  g_sPing.u32ClientPingMask = mask;
  H_DATABASE_bUpdateValueU32(ECPM, mask, P_NORMAL);
}

U32 s_u32Sender(const GMSG_INFO *pMsgInfo) { return pMsgInfo->pMsgHeader->SrcAddress.uAddr.Socket.u32Address; }

// The source number is used as an array index unchecked, so callers must pass 0 to 3.
bool s_bInList(U32 n, U32 ip) {
  for (const sonarRegisteredClientNode *p = s.sonarSourcesArray[n]; p != nullptr; p = p->next) {
    if (p->u32ClientAddress == ip) return true;
  }
  return false;
}

// Compares the address without the port. A source with no server stores address 0, and the test
// for ip != 0 keeps a sender of address 0 from matching it.
bool s_bIsOurServer(U32 ip, U32 n) {
  GMSG_ADDRESS server;
  U_PING_vGetServerAddress(&server, static_cast<U16>(n));
  return ip != 0 && server.uAddr.Socket.u32Address == ip;
}

// The sender is a client listed for a source whose 'ECPM' bit is set.
bool s_bIsOurClient(U32 ip) {
  for (U32 n = 0; n < 4; ++n) {
    if ((g_sPing.u32ClientPingMask & (1u << n)) != 0 && s_bInList(n, ip)) return true;
  }
  return false;
}

// Turns a slot's user word back into its record: word 3 is aRecord[2]. Word 0, a word beyond the
// table and a word whose record was freed all give null, so callers can pass a lookup's result
// without checking it first.
perClientDataType *s_pRecord(U32 word) {
  return word >= 1 && word <= NETWORKDEST_SLOTS && s.abRecordUsed[word - 1] ? &s.aRecord[word - 1] : nullptr;
}

// Takes the first unused record, with its failure count at 0, and returns its index plus one. This
// leaves 0 free to mean that no record was left.
U32 s_u32ClaimRecord(U32 limit, U32 source) {
  for (U32 i = 0; i < NETWORKDEST_SLOTS; ++i) {
    if (!s.abRecordUsed[i]) {
      s.abRecordUsed[i] = true;
      s.aRecord[i] = perClientDataType{limit, 0, source};
      return i + 1;
    }
  }
  return 0;
}

// Clears just the used flag; the old contents stay until s_u32ClaimRecord overwrites them. A word
// outside the range is ignored.
void s_vFreeRecord(U32 word) {
  if (word >= 1 && word <= NETWORKDEST_SLOTS) s.abRecordUsed[word - 1] = false;
}

bool s_bDropped(U32 ip) {
  for (U32 i = 0; i < s.u32DroppedCount; ++i) {
    if (s.au32Dropped[i] == ip) return true;
  }
  return false;
}

// One pass of sends: the clients dropped in it are forgotten when it ends.
struct SEND_PASS {
  // True when no dropped client was on record as the pass began. A pass started inside another one
  // that has already dropped a client leaves the list alone, because the outer pass still has to
  // skip that client.
  bool bOuter;
  SEND_PASS() : bOuter(s.u32DroppedCount == 0) {}
  ~SEND_PASS() {
    if (bOuter) s.u32DroppedCount = 0;
  }
};

// A control or transducer message to a client, counted in its record: the
// twelfth failure in a row drops the connection and the client's first
// destination slot. FALSE when the client is (or already was) dropped.
bool s_bCountedSend(U32 ip, GMSG_ID_TYPE id, const G_DATA_TYPE *pType, void *pBody) {
  // A dropped client stays in the source lists and may stand in several of them, so without this
  // test the same pass would send to it again.
  if (s_bDropped(ip)) return false;
  GMSG_ADDRESS to;
  GMSG_vMakeSocketAddress(&to, ip, SONAR_SERVICE_PORT);
  const BOOLEAN ok = s_pSends->pfnSendAsync(M_PING, &to, id, pType, pBody, 0, SEND_TIMEOUT_MS);
  U32 word = 0;
  U_NETWORKDEST_vFindUserData(s.networkDestinations, ip, &word);
  perClientDataType *rec = s_pRecord(word);
  // With no slot for the address the word stays 0 and there is no record. The failure then cannot
  // be counted, and the caller is told to carry on.
  if (rec == nullptr) return true;
  if (ok) {
    rec->u32SendConsecutiveErrorCount = 0;
    return true;
  }
  // A fresh record holds 0. Failures one to eleven find 0 to 10 here and raise the count to 11;
  // the twelfth finds 11, which is above FAILURES_BEFORE_DROP, and goes on to the drop.
  if (rec->u32SendConsecutiveErrorCount <= FAILURES_BEFORE_DROP) {
    ++rec->u32SendConsecutiveErrorCount;
    return true;
  }
  log_me("T_N_PING: client %08X failed twelve sends in a row, its connection is dropped", ip);
  // The slot as it was registered (its port is the client's own).
  U32 index = 0, w = 0;
  // The service address is the fallback if the walk finds no slot. It could miss the registered
  // slot, because the removal compares whole addresses and the client's port can differ from the
  // service port.
  GMSG_ADDRESS slot = to;
  while (GMSG_ADDRESS *a = U_NETWORKDEST_gapNext(s.networkDestinations, &index, &w)) {
    if (a->uAddr.Socket.u32Address == ip) {
      slot = *a;
      break;
    }
  }
  s_pSends->pfnDisconnect(M_PING, &to);
  // Frees the record that rec points to, so rec must not be used after this call.
  T_N_PING_bRegisterNetworkDestination(s.networkDestinations, &slot, FALSE, ALL_ONES);
  // The node is left in the source lists on purpose: callers such as
  // T_N_PING_vSendTransducerChange are walking those lists, and deleting it here would take the
  // node from under them.
  if (s.u32DroppedCount < NETWORKDEST_SLOTS) s.au32Dropped[s.u32DroppedCount++] = ip;
  return false;
}

// When list n is empty its bit of 'ECPM' is cleared.
void T_N_PING_vHandleClients(U32 n) {
  if (s.sonarSourcesArray[n] == nullptr && (g_sPing.u32ClientPingMask & (1u << n)) != 0) {
    s_vWriteClientMask(g_sPing.u32ClientPingMask & ~(1u << n));
  }
}

void s_vMail(MBOX mbox, GENERIC_MESSAGE *m) { L_MBOX_Send(mbox, &m->msghdr, 3, 0); }

// The block is zeroed, so the fields a sender leaves out read as 0. T needs a member named header.
// After posting, the sender neither uses nor frees the block.
template <typename T>
T *s_pNewMail(CMD_ID cmd) {
  auto *m = static_cast<T *>(H_MEMORY_pvMalloc(sizeof(T)));
  std::memset(m, 0, sizeof *m);
  m->header.Cmd = cmd;
  return m;
}

void T_N_PING_vSendConnectMessage(const GMSG_ADDRESS &server, U32 n) {
  auto *m = s_pNewMail<NETWORK_SERVER_CONNECT_MESSAGE>(CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE);
  m->sServerAddress = server;
  m->eService = static_cast<SERVICE_SEL>(n);
  s_vMail(M_SLPCLIENT, &m->header);
}

void T_N_PING_SendConnectionLostMessage(const GMSG_ADDRESS &server, U32 n, BOOLEAN bTimeout) {
  auto *m = s_pNewMail<NETWORK_SERVER_CONNECTION_LOST_MESSAGE>(CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE);
  // Relies on the source-lost identifiers following one another in source order, starting with the
  // 2-D one.
  m->u32SourceEnum = DIA_SONAR_2D_SOURCE_LOST + n;
  m->sServerAddress = server;
  m->eConnectionLostReason = bTimeout ? CONNECTION_LOST_TIMEOUT : CONNECTION_LOST_DISCONNECT;
  s_vMail(M_SLPCLIENT, &m->header);
}

// The segmented-UDP receiver leaves the lost server's 2-D group.
void T_N_PING_vSendMulticastPeerDisconnect(U32 ip) {
  auto *m = s_pNewMail<MSG_SUDP_IN_REGISTER>(CMD_ID_SUDP_IN_REGISTER);
  m->doRegister = 0;
  m->port = PORT_2D;
  m->mailBox = M_NETPING;
  m->isRaw = 1;
  m->isMultiPacket = 1;
  // The group address is 239.0 followed by the third and fourth bytes of the server's address as
  // they lie in memory. A server stored as the bytes 10, 0, 5, 20 gives 239.0.5.20.
  const U8 *o = reinterpret_cast<const U8 *>(&ip);
  std::snprintf(m->mcastAddress, sizeof m->mcastAddress, "%d.%d.%d.%d", 239, 0, o[2], o[3]);
  s_vMail(M_SUDPIN, &m->header);
}

// Every twelfth typed ping (the first at once) asks the servers how deep to ping.
void T_N_PING_vSendDepthToPingToServer(void) {
  // After a request the counter is 0. The next eleven calls find 0 to 10, raise it to 11 and
  // return; the twelfth finds 11 and sends again.
  if (s.u32DepthRequestCounter <= DEPTH_REQUEST_EVERY) {
    ++s.u32DepthRequestCounter;
    return;
  }
  s.u32DepthRequestCounter = 0;
  sonarPingDepthType depth{};
  // One call yields both depths: the depth to ping is returned, the depth to listen is written
  // through the pointer.
  depth.fActualDepthToPing = fLocalFindDepthToPing(&depth.fActualDepthToListen);
  if (g_u32MSSState != 0) {
    g_sPing.fNetworkActualDepthToListen = depth.fActualDepthToPing;
    g_sPing.fNetworkActualDepthToPing = depth.fActualDepthToPing;
  }
  for (U16 n = 0; n < 4; ++n) {
    GMSG_ADDRESS server;
    U_PING_vGetServerAddress(&server, n);
    // Address 0 means that the source has no server. A unit that serves several sources gets one
    // message for each of them.
    if (server.uAddr.Socket.u32Address == 0) continue;
    s_pSends->pfnSendNoWait(M_PING, &server, GMSG_ID_SONAR_PING_DEPTH_DATA, &DT_SONAR_PING_DEPTH, &depth, 0,
                            SEND_TIMEOUT_MS);
  }
}

// Writes an item received from a peer without telling the ping task through
// its mailbox, runs the task's reaction at once, and passes it on.
void updateDatabaseItem(FOURCHARID fcidLocal, U32 value, U32 advise, GMSG_ADDRESS *pSender) {
  T_N_PING_vWriteQuietly(fcidLocal, value);
  T_N_PING_bControlChangeSend(fcidLocal, value, advise, pSender);
}

}  // namespace

// ---- The message map ------------------------------------------------------------------

const GMSG_MAP_INFO s_PING_MsgMapInfo[] = {
    {GMSG_ID_SONAR_REQUEST_DATA, T_N_PING_bHandleNewDataRequest, &DT_SONAR_REQUEST_DATA, nullptr, nullptr},
    {GMSG_ID_SONAR_RECEIVE_DATA, T_N_PING_bHandleDataRecieve, &DT_PING_DESCRIPTOR, nullptr, nullptr},
    {GMSG_ID_SONAR_CONTROL_CHANGE, T_N_PING_bHandleControlChangeRecieve, &DT_CONTROL_CHANGE, nullptr, nullptr},
    {GMSG_ID_SONAR_PING_DEPTH_DATA, T_N_PING_bHandleReceivePingDepth, &DT_SONAR_PING_DEPTH, nullptr, nullptr},
    {GMSG_ID_SONAR_TRANSDUCER_CHANGE, T_N_PING_bHandleTransducerChange, &DT_SONAR_TRANSDUCER_CHANGE, nullptr, nullptr},
    {GMSG_ID_STATUS, T_N_PING_bHandleNiceMessageAboutSomethingInThePast, &DT_GMSG_STATUS, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};

// ---- Set-up, seams and queries ----------------------------------------------------------

void T_N_PING_SetupNetworkInterface(void) {
  // A failed registration is logged and the set-up goes on, so the destination table and the
  // server monitors exist in either case.
  if (!s_pSends->pfnRegisterMailbox(M_PING, RES_PING_GMSG, SEMA_GMSG_PING, s_PING_MsgMapInfo, SONAR_SERVICE_PORT)) {
    log_me("T_N_PING_SetupNetworkInterface: the ping service could not be registered");
  }
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  // Created once: a second call keeps the table and with it the clients already registered.
  if (s.networkDestinations == nullptr) s.networkDestinations = U_NETWORKDEST_pvNew();
  // One monitor for each source, reporting to this task's mailbox. They get a server address and
  // become active later, in T_N_PING_vSetConnected.
  for (U16 n = 0; n < 4; ++n) {
    const S32 h = U_SERVER_MONITOR_u32Allocate();
    U_SERVER_MONITOR_vSetUserName(h, "T_N_PING");
    U_SERVER_MONITOR_vSetMailbox(h, M_PING);
    U_SERVER_MONITOR_vSetTimeoutInterval(h, SERVER_TIMEOUT_MS);
    U_PING_vSetServerMonitorHandle(h, n);
  }
  T_ETHERNET_vGetMulticastIpAddress(SONAR_SOURCE_2D, &s.u32Sonar2DMulticastIpAddress);
  T_ETHERNET_vGetMulticastIpAddress(SONAR_SOURCE_FV, &s.u32SonarFVMulticastIpAddress);
  T_ETHERNET_vGetMulticastIpAddress(SONAR_SOURCE_360, &s.u32Sonar360MulticastIpAddress);
}

void T_N_PING_vSetShareSends(const PING_SHARE_SENDS *pSends) {
  s_pSends = pSends != nullptr ? pSends : &s_MessageLayer;
}

// The nodes and the table must be released before the state is overwritten, because the state
// holds the pointers to them. Afterwards the table is null, so T_N_PING_SetupNetworkInterface has
// to run again before clients can register, and the depth counter is back at 11.
void T_N_PING_vResetShareState(void) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  for (auto &list : s.sonarSourcesArray) U_PING_vAllDeleteClientNodes(&list);
  if (s.networkDestinations != nullptr) U_NETWORKDEST_pvFree(s.networkDestinations);
  s = SHARE_STATE{};
  s_bForLocalFVTransducer = FALSE;
  s_pSends = &s_MessageLayer;
}

// The source number is reduced to its two low bits to stay inside the array, so 5 counts list 1.
U32 T_N_PING_u32ClientCount(U32 u32SonarSource) {
  U32 count = 0;
  for (const sonarRegisteredClientNode *p = s.sonarSourcesArray[u32SonarSource & 3]; p != nullptr; p = p->next) ++count;
  return count;
}

BOOLEAN T_N_PING_bIsListedClient(U32 u32SonarSource, U32 u32ClientIP) {
  return s_bInList(u32SonarSource & 3, u32ClientIP) ? TRUE : FALSE;
}

// Looks at the record of the slot found for the address; a client registered for several sources
// has further records with counts of their own.
S32 T_N_PING_s32ClientErrorCount(U32 u32ClientIP) {
  U32 word = 0;
  U_NETWORKDEST_vFindUserData(s.networkDestinations, u32ClientIP, &word);
  const perClientDataType *rec = s_pRecord(word);
  return rec != nullptr ? static_cast<S32>(rec->u32SendConsecutiveErrorCount) : -1;
}

// Can exceed 1 for a single client, since each source it registers for takes a slot of its own.
U32 T_N_PING_u32DestinationSlots(U32 u32ClientIP) {
  U32 index = 0, word = 0, count = 0;
  while (GMSG_ADDRESS *a = U_NETWORKDEST_gapNext(s.networkDestinations, &index, &word)) {
    if (a->uAddr.Socket.u32Address == u32ClientIP) ++count;
  }
  return count;
}

// Setting this makes the next removal take all slots of the given address instead of the first
// match. That removal clears it again, so it has to be set anew for each lost client.
void T_N_PING_vSetClientLost(BOOLEAN bLost) { g_sPing.LostClient = bLost; }

BOOLEAN T_N_PING_bActiveClients(void) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  for (auto *list : s.sonarSourcesArray) {
    if (list != nullptr) return TRUE;
  }
  return FALSE;
}

BOOLEAN T_N_PING_bCheckActiveClientList(NET_SOURCE_TYPE eSource) {
  // The cast to unsigned turns a negative value into a large one, so this single comparison keeps
  // the index inside the array at both ends.
  if (static_cast<U32>(eSource) > SONAR_SOURCE_360) return FALSE;
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  return s.sonarSourcesArray[eSource] != nullptr ? TRUE : FALSE;
}

void T_N_PING_vReset2DAdvClients(void) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  U_PING_vAllDeleteClientNodes(&s.sonarSourcesArray[SONAR_SOURCE_PV]);
  U_PING_vAllDeleteClientNodes(&s.sonarSourcesArray[SONAR_SOURCE_FV]);
}

// Empties the lists alone. The bits of 'ECPM', the destination slots and their records stay as
// they are.
void T_N_PING_vClearClientLists(void) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  for (auto &list : s.sonarSourcesArray) U_PING_vAllDeleteClientNodes(&list);
}

BOOLEAN T_N_PING_bRemoveAllClients(void) {
  T_N_PING_vClearClientLists();
  return TRUE;
}

BOOLEAN T_N_PING_bHaveNetworkDestinations(void) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  U32 index = 0;
  return U_NETWORKDEST_gapNext(s.networkDestinations, &index, nullptr) != nullptr ? TRUE : FALSE;
}

BOOLEAN T_N_PING_bSyncLocalSideScanRange(void) { return s_bForLocalFVTransducer.load(); }
void T_N_PING_vResetLocalSideScanRangeCondVar(void) { s_bForLocalFVTransducer = FALSE; }

// ---- Clients at this server --------------------------------------------------------------

namespace {

// A registration names its source: a client that registers again for the
// same source (as it does after losing sight of the server) keeps its one
// slot with the new limit, so that repeats never fill the table.
BOOLEAN s_bRegisterDestination(void *table, GMSG_ADDRESS *destAddr, BOOLEAN bRegister, U32 userData, U32 source) {
  if (table == nullptr || destAddr == nullptr) return FALSE;
  if (bRegister) {
    U32 index = 0, held = 0;
    while (GMSG_ADDRESS *a = U_NETWORKDEST_gapNext(table, &index, &held)) {
      perClientDataType *rec = s_pRecord(held);
      // The whole address and the source must both match. The same client asking for a second
      // source falls through and claims another slot. A match renews the limit and leaves the
      // failure count as it was.
      if (rec != nullptr && rec->u32SonarSource == source && GMSG_bAddressEqual(a, destAddr)) {
        rec->u32MaximumSampleCount = userData;
        return TRUE;
      }
    }
    // The record is claimed first because the table stores its number as the slot's user word. If
    // the table then refuses the slot, the record is given back below.
    const U32 word = s_u32ClaimRecord(userData, source);
    if (word == 0) {
      log_me("T_N_PING_bRegisterNetworkDestination: H_MEMORY_pvMalloc failed!");
      return FALSE;
    }
    if (!U_NETWORKDEST_bRegisterNetworkDestination(table, destAddr, TRUE, word)) {
      // All 20 slots are used: the record would never be found or freed.
      log_me("T_N_PING_bRegisterNetworkDestination: no free destination for %08X", destAddr->uAddr.Socket.u32Address);
      s_vFreeRecord(word);
      return FALSE;
    }
    return TRUE;
  }
  bool removed = false;
  U32 index = 0, word = 0;
  while (GMSG_ADDRESS *a = U_NETWORKDEST_gapNext(table, &index, &word)) {
    if (!GMSG_bAddressEqual(a, destAddr)) continue;
    // Removal is given a copy, because a points at the entry that the walk returned and that is
    // about to be taken out.
    GMSG_ADDRESS gone = *a;
    s_vFreeRecord(word);
    U_NETWORKDEST_bRegisterNetworkDestination(table, &gone, FALSE, word);
    removed = true;
    // An ordinary leave gives up one slot per message, so a client registered for two sources
    // keeps the other one. After a lost peer the walk goes on to the end of the table.
    if (!g_sPing.LostClient) break;
  }
  // Cleared even when nothing matched, so that the wider removal cannot carry over to the next
  // client that leaves.
  g_sPing.LostClient = FALSE;
  return removed ? TRUE : FALSE;
}

}  // namespace

// Registers under no particular source, so a repeat is recognised only against a record made
// through this same function. A removal uses neither the user data nor the source.
BOOLEAN T_N_PING_bRegisterNetworkDestination(void *table, GMSG_ADDRESS *destAddr, BOOLEAN bRegister, U32 userData) {
  return s_bRegisterDestination(table, destAddr, bRegister, userData, ALL_ONES);
}

// Brings a new client up to date: walks the control table and sends the current value of each row
// that belongs to the source. The result is TRUE even if the client was dropped on the way.
BOOLEAN T_N_PING_bSynchronizeNewClientControls(GMSG_ADDRESS *address, U32 u32SonarSource) {
  SEND_PASS pass;
  const U32 ip = address->uAddr.Socket.u32Address;
  for (U32 row = 0;; ++row) {
    FOURCHARID saved = 0;
    U32 mask = 0;
    if (!T_N_PING_bControlRow(row, nullptr, &saved, &mask)) break;
    U32 value = 0;
    // Rows of other sources are passed over, and so are items without a valid value, so the client
    // keeps its own setting for those.
    if ((mask & (1u << u32SonarSource)) == 0 || !T_N_PING_bFetchValid(saved, &value)) continue;
    // The saved id with advise 1 marks a notice from the server. On the other side
    // T_N_PING_bHandleControlChangeRecieve accepts this id from a server, and the first such
    // notice can also move a waiting client to the connected state.
    controlChangeType body{saved, value, 1};
    // FALSE means the client was dropped, so the remaining rows are not tried.
    if (!s_bCountedSend(ip, GMSG_ID_SONAR_CONTROL_CHANGE, &DT_CONTROL_CHANGE, &body)) break;
  }
  return TRUE;
}

BOOLEAN T_N_PING_bHandleNewDataRequest(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *req = static_cast<const sonarRequestDataType *>(pMsgInfo->pStructMsg);
  if (req == nullptr) return TRUE;
  GMSG_ADDRESS sender = pMsgInfo->pMsgHeader->SrcAddress;
  const U32 ip = sender.uAddr.Socket.u32Address;
  const U32 n = req->u32SonarSource;
  if (n > SONAR_SOURCE_360) {
    log_me("T_N_PING_bHandleNewDataRequest: %08X asked for source %u, which does not exist", ip, n);
    return TRUE;
  }
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  U32 copy = g_sPing.u32ClientPingMask;
  // The low byte alone decides between joining and leaving: a flag of 1 registers, while 0x100
  // counts as 0 and leaves.
  if ((req->registerFlag & 0xFF) != 0) {
    log_me("T_N_PING_bHandleNewDataRequest: %08X registers for source %u (%u samples)", ip, n, req->pingArrayLimit);
    // Has to come before the controls are sent, because s_bCountedSend finds the client's failure
    // count through this slot.
    s_bRegisterDestination(s.networkDestinations, &sender, TRUE, req->pingArrayLimit, n);
    U_ALARM_bAddPeer(&sender);
    if (n == SONAR_SOURCE_2D) {
      T_N_PING_bSynchronizeNewClientControls(&sender, n);
      U_PING_vAddClientNode(&s.sonarSourcesArray[0], ip);
      // The mask is written only if the bit is new, so a client that registers again causes no
      // change of 'ECPM'.
      if (s.sonarSourcesArray[0] != nullptr && (copy & 1u) == 0) s_vWriteClientMask(copy | 1u);
    } else if (n == SONAR_SOURCE_PV || n == SONAR_SOURCE_FV) {
      T_N_PING_bSynchronizeNewClientControls(&sender, n);
      // Either imaging source enters the client in both imaging lists, but below only the bit of
      // the source it named is set.
      U_PING_vAddClientNode(&s.sonarSourcesArray[SONAR_SOURCE_FV], ip);
      U_PING_vAddClientNode(&s.sonarSourcesArray[SONAR_SOURCE_PV], ip);
      if (s.sonarSourcesArray[SONAR_SOURCE_PV] != nullptr && (copy & (1u << n)) == 0)
        s_vWriteClientMask(copy | 1u << n);
    }
    return TRUE;
  }
  log_me("T_N_PING_bHandleNewDataRequest: %08X leaves source %u", ip, n);
  // The alarm peer goes only if a slot was really removed, so a leave message from an address that
  // was not registered changes nothing there.
  if (T_N_PING_bRegisterNetworkDestination(s.networkDestinations, &sender, FALSE, ALL_ONES))
    U_ALARM_bRemovePeer(&sender);
  if (n == SONAR_SOURCE_2D) {
    if (s.sonarSourcesArray[0] == nullptr) return TRUE;
    U_PING_vDeleteClientNode(&s.sonarSourcesArray[0], ip);
    T_N_PING_vHandleClients(0);
  } else if (n == SONAR_SOURCE_PV || n == SONAR_SOURCE_FV) {
    // Mirrors the registration: leaving either imaging source takes the client out of both lists,
    // and each list that becomes empty loses its bit.
    for (U32 list : {SONAR_SOURCE_FV, SONAR_SOURCE_PV}) {
      if (s.sonarSourcesArray[list] == nullptr) continue;
      U_PING_vDeleteClientNode(&s.sonarSourcesArray[list], ip);
      T_N_PING_vHandleClients(list);
    }
  }
  return TRUE;
}

BOOLEAN T_N_PING_bHandleReceivePingDepth(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *d = static_cast<const sonarPingDepthType *>(pMsgInfo->pStructMsg);
  if (d == nullptr) return TRUE;
  const U32 ip = s_u32Sender(pMsgInfo);
  // A value that is not a number would pass the limits below unchanged, because both comparisons
  // with it are false.
  if (!std::isfinite(d->fActualDepthToListen) || !std::isfinite(d->fActualDepthToPing)) {
    log_me("T_N_PING_bHandleReceivePingDepth: %08X sent depths that are no numbers, ignored", ip);
    return TRUE;
  }
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  for (U32 n = 0; n < 4; ++n) {
    // Senders that are not a listed client of an active source are ignored. The first source that
    // matches settles the depths and ends the loop, as they are shared by all sources.
    if ((g_sPing.u32ClientPingMask & (1u << n)) == 0 || !s_bInList(n, ip)) continue;
    // A client's wish is kept within what this unit's transducer can reach.
    const float fMax = S_TRANSDUCER_fMaximumDepthRangeMetres();
    // With a reach of 300 m, a wish of 500 becomes 300 and a wish of 4 becomes 10. A reach of 10 m
    // or less is not used as an upper limit, so the result does not fall below MIN_NETWORK_DEPTH.
    auto clamp = [fMax](float f) {
      if (fMax > MIN_NETWORK_DEPTH && f > fMax) f = fMax;
      return f < MIN_NETWORK_DEPTH ? MIN_NETWORK_DEPTH : f;
    };
    g_sPing.fNetworkActualDepthToListen = clamp(d->fActualDepthToListen);
    g_sPing.fNetworkActualDepthToPing = clamp(d->fActualDepthToPing);
    break;
  }
  return TRUE;
}

BOOLEAN T_N_PING_bHandleNiceMessageAboutSomethingInThePast(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *st = static_cast<const GMSG_STATUS *>(pMsgInfo->pStructMsg);
  if (st != nullptr) {
    log_me("T_N_PING: status %u of message %08X (token %llu)", st->u32MsgStatus, st->u32MsgId,
           static_cast<unsigned long long>(st->u64Token));
  }
  return TRUE;
}

BOOLEAN T_N_PING_bSendToNetworkDestinations(networkSonarProcessType processType, int, PING_DESCRIPTOR *ping1,
                                            PING_DESCRIPTOR *, PING_DESCRIPTOR *, NET_SOURCE_TYPE eNetSourceType) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  if (s.networkDestinations == nullptr || !g_sPing.bSonarEnabled || ping1 == nullptr) return FALSE;
  U32 index = 0, word = 0;
  // The walk stops at the first occupied slot. The image goes to a multicast group, so the slot
  // shows that somebody is registered and supplies the record used below; its address is not sent
  // to.
  GMSG_ADDRESS *first = U_NETWORKDEST_gapNext(s.networkDestinations, &index, &word);
  if (processType != NETWORK_SONAR_PROCESS) {
    log_me("T_N_PING_bSendToNetworkDestinations: process type %u is not sent", static_cast<unsigned>(processType));
    return FALSE;
  }
  // Whatever is not the FV source goes out as 2-D, so the list checked next and the group chosen
  // further down belong to one of these two.
  const U32 source = eNetSourceType == SONAR_SOURCE_FV ? SONAR_SOURCE_FV : SONAR_SOURCE_2D;
  if (first == nullptr || s.sonarSourcesArray[source] == nullptr) return FALSE;
  const perClientDataType *rec = s_pRecord(word);
  // The count is held to the buffer's size first and to the client's limit after that. For 1,000
  // samples and a limit of 600, n becomes 600, provided SONAR_MAX_SAMPLES is not smaller still.
  U32 n = ping1->u32NumberOfSamples < SONAR_MAX_SAMPLES ? ping1->u32NumberOfSamples : SONAR_MAX_SAMPLES;
  if (rec != nullptr && rec->u32MaximumSampleCount < n) n = rec->u32MaximumSampleCount;
  // Only the copy sent is cut to the client's limit: this unit's own picture keeps every sample.
  auto *image = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(n + PING_IMAGE_HEADER_SIZE));
  if (image == nullptr) {
    log_me("T_N_PING_myPDSerializer malloc failed!! %d bytes", static_cast<int>(n + PING_IMAGE_HEADER_SIZE));
    return FALSE;
  }
  U_PING_vEncodePingImageSamples(ping1, n, image);
  GMSG_ADDRESS group;
  if (source == SONAR_SOURCE_FV) {
    GMSG_vMakeSocketAddress(&group, s.u32SonarFVMulticastIpAddress, PORT_IMAGING);
  } else {
    GMSG_vMakeSocketAddress(&group, s.u32Sonar2DMulticastIpAddress, PORT_2D);
  }
  GMSG_ALT_TRANSPORT alt{TRUE, n + PING_IMAGE_HEADER_SIZE, 1};
  // A failed send leaves the image with this function, which must free it. After a successful one
  // it is no longer this function's to touch.
  if (!s_pSends->pfnSendAlt(M_PING, &group, GMSG_ID_SONAR_RECEIVE_DATA, &DT_PING_DESCRIPTOR, image, 0, &alt)) {
    H_MEMORY_vFree(image);
    log_me("T_N_PING_bSendToNetworkDestinations: the ping image could not be sent");
    return FALSE;
  }
  perClientDataType *firstRec = s_pRecord(word);
  // An image that went out breaks the run of failures that s_bCountedSend counts towards dropping
  // the client.
  if (firstRec != nullptr) firstRec->u32SendConsecutiveErrorCount = 0;
  return TRUE;
}

void T_N_PING_vSendTransducerChange(U32 u32TransducerId) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  SEND_PASS pass;
  // The supported beams are worked out once and the same body serves all clients. A client listed
  // under several sources gets the message once per list, unless it is dropped during the pass.
  sonarTransducerChangeType body{S_TRANSDUCER_u32GetBeamsForTransducer(u32TransducerId), u32TransducerId};
  for (U32 n = 0; n < 4; ++n) {
    // A node may go while its message is sent (a dropped client stays listed, so the walk holds).
    for (sonarRegisteredClientNode *p = s.sonarSourcesArray[n]; p != nullptr; p = p->next) {
      s_bCountedSend(p->u32ClientAddress, GMSG_ID_SONAR_TRANSDUCER_CHANGE, &DT_SONAR_TRANSDUCER_CHANGE, &body);
    }
  }
}

// ---- Typed pings from a server ---------------------------------------------------------------

BOOLEAN T_N_PING_bHandleDataRecieve(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *in = static_cast<const PING_DESCRIPTOR *>(pMsgInfo->pStructMsg);
  if (in == nullptr) return TRUE;
  // The sample bound protects the copy into the pool descriptor further down, and a ping that
  // claims samples without a buffer would make that copy read from null.
  if (in->Beam > BEAM_IMAGING_2 || in->u32NumberOfSamples > SONAR_MAX_SAMPLES ||
      (in->u32NumberOfSamples > 0 && in->pu8RawSonarData == nullptr)) {
    log_me("T_N_PING_bHandleDataRecieve: a ping of beam %u with %u samples is dropped", in->Beam,
           in->u32NumberOfSamples);
    return TRUE;
  }
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  const U16 source = (in->Beam == BEAM_IMAGING_1 || in->Beam == BEAM_IMAGING_2) ? SONAR_SOURCE_FV : SONAR_SOURCE_2D;
  if (!s_bIsOurServer(s_u32Sender(pMsgInfo), source)) {
    // Only the source's own server may put pictures on this unit's screen.
    log_me("T_N_PING_bHandleDataRecieve: a ping from %08X, which is not the server, is ignored", s_u32Sender(pMsgInfo));
    return TRUE;
  }
  // A ping from the server shows that it accepted the registration, so the source is connected
  // here. The state is read again below because T_N_PING_vSetConnected can return without
  // connecting.
  if (U_PING_eGetNetworkClientState(source) == NETWORK_CLIENT_STATE_REGISTER) {
    T_N_PING_vSetConnected(static_cast<NET_SOURCE_TYPE>(source));
  }
  if (U_PING_eGetNetworkClientState(source) != NETWORK_CLIENT_STATE_CONNECTED) return TRUE;
  // Comes before the playback test, as does the depth request, so that the server still counts as
  // alive while a recording is being shown.
  U_SERVER_MONITOR_vReceivedMessage(U_PING_s32GetServerMonitorHandle(source));
  T_N_PING_vSendDepthToPingToServer();
  if (U_PING_eGetSystemState() == STATE_PLAYBACK) return TRUE;
  PING_DESCRIPTOR *p = nullptr;
  // 0 is the queue's success result. When the pool has no descriptor to give, this ping is lost
  // and the connection stays as it is.
  if (L_QUEUE_Get(Q_PING, &p) != 0 || p == nullptr) {
    log_me("T_N_PING_bHandleDataRecieve: Failed to get ping buffer!");
    return TRUE;
  }
  // The pool descriptor's own buffers, fish list and local flag are put aside, because the
  // structure copy below overwrites all of it. Left as copied, the raw pointer would refer to the
  // message's block, which is released with the message.
  U8 *raw = p->pu8RawSonarData;
  U8 *tvgd = p->pu8GainCorrectedData;
  const FISH_TARGET_LIST fish = p->SimulatedFishList;
  const BOOLEAN bIsLocal = p->bIsLocal;
  *p = *in;
  p->pu8RawSonarData = raw;
  p->pu8GainCorrectedData = tvgd;
  p->SimulatedFishList = fish;
  p->bIsLocal = bIsLocal;
  if (in->u32NumberOfSamples > 0) std::memcpy(raw, in->pu8RawSonarData, in->u32NumberOfSamples);
  auto *m = static_cast<PING_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(PING_MESSAGE)));
  std::memset(m, 0, sizeof *m);
  m->Header.Cmd = CMD_ID_SONAR_PROCESS_PING;
  // The descriptor travels with the message to the processing task; this function does not put it
  // back into the pool.
  m->pReturnDescriptor = p;
  L_MBOX_Send(M_PROCESS, &m->Header.msghdr, 3, 0);
  return TRUE;
}

// ---- Control changes ---------------------------------------------------------------------

void T_N_PING_vForwardControlChange(U32 u32Sources, FOURCHARID fcid, U32 value, GMSG_ADDRESS *pOriginAddress) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  SEND_PASS pass;
  // The id's column decides where it may go: both kinds reach clients, but only a control id is
  // passed to a server.
  const bool bControl = isFcidOfInterest(fcid, TRUE, FALSE) != 0;
  const bool bSaved = isFcidOfInterest(fcid, FALSE, TRUE) != 0;
  // Clients always receive the saved setting's id.
  const FOURCHARID sent = bControl ? T_N_PING_fcidTranslateRemoteFcid(fcid, nullptr) : bSaved ? fcid : 0;
  const U32 origin = pOriginAddress != nullptr ? pOriginAddress->uAddr.Socket.u32Address : 0;
  for (U32 n = 0; n < 4; ++n) {
    if ((u32Sources & (1u << n)) == 0) continue;
    if ((g_sPing.u32ClientPingMask & (1u << n)) != 0) {
      for (sonarRegisteredClientNode *p = s.sonarSourcesArray[n]; p != nullptr; p = p->next) {
        // The client that made the change already has it; sending it back would echo its own
        // change.
        if (pOriginAddress != nullptr && p->u32ClientAddress == origin) continue;
        controlChangeType body{sent, value, 1};
        s_bCountedSend(p->u32ClientAddress, GMSG_ID_SONAR_CONTROL_CHANGE, &DT_CONTROL_CHANGE, &body);
      }
    }
    // A request goes out only while the source's bit is set in 'ENPM' and its server is connected;
    // before that there is nobody to act on it.
    if (bControl && (s_u32Item(ENPM) & (1u << n)) != 0 &&
        U_PING_eGetNetworkClientState(static_cast<U16>(n)) == NETWORK_CLIENT_STATE_CONNECTED) {
      // A change made on a client goes to its server as a request on the control id.
      GMSG_ADDRESS server;
      U_PING_vGetServerAddress(&server, static_cast<U16>(n));
      if (server.uAddr.Socket.u32Address != 0) {
        // Advise 0 and the control id mark this as a request, where clients above get advise 1 and
        // the saved id. The result is not counted, since the records belong to clients.
        controlChangeType body{fcid, value, 0};
        s_pSends->pfnSendAsync(M_PING, &server, GMSG_ID_SONAR_CONTROL_CHANGE, &DT_CONTROL_CHANGE, &body, 0,
                               SEND_TIMEOUT_MS);
      }
    }
  }
}

BOOLEAN T_N_PING_bHandleControlChangeRecieve(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *in = static_cast<const controlChangeType *>(pMsgInfo->pStructMsg);
  if (in == nullptr) return TRUE;
  GMSG_ADDRESS sender = pMsgInfo->pMsgHeader->SrcAddress;
  const U32 ip = sender.uAddr.Socket.u32Address;
  controlChangeType c = *in;
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  U32 mask = 0;
  // Gives the other id of the row: a notice that arrives on a saved id is written to the control
  // item, and a request on a control id to the saved item.
  const FOURCHARID fcidLocal = T_N_PING_fcidTranslateRemoteFcid(c.fcid, &mask);
  if (mask == 0) return TRUE;  // an id outside the table
  bool bFromServer = false;
  // Looks at all sources of the row, as one server may supply several of them, and connects each
  // one that is still waiting for its first message.
  for (S32 n = 3; n >= 0; --n) {
    if ((mask & (1u << n)) == 0 || !s_bIsOurServer(ip, static_cast<U32>(n))) continue;
    if (U_PING_eGetNetworkClientState(static_cast<U16>(n)) == NETWORK_CLIENT_STATE_REGISTER) {
      T_N_PING_vSetConnected(static_cast<NET_SOURCE_TYPE>(n));
      if (n == SONAR_SOURCE_FV && s_u32Item(YST[2]) == TRANSDUCER_ROTATING_360) {
        H_DATABASE_bUpdateValueU32(FCID("YSSR"), s_u32Item(FCID("SASR")), P_NORMAL);
      }
    }
    bFromServer = true;
  }
  if (!bFromServer) {
    // A sender that is not the server of a source in this row must be a listed client; anything
    // from other units ends here.
    if (g_sPing.u32ClientPingMask == 0 || !s_bIsOurClient(ip)) return TRUE;
    // Tells the side-imaging history, through T_N_PING_bSyncLocalSideScanRange, that the range was
    // changed from a client.
    if (c.fcid == FCID("YSSR") || c.fcid == FCID("SSSR")) s_bForLocalFVTransducer = TRUE;
  }
  // The kind of id fixes who may send it: a saved id needs a connected server of the row, a
  // control id needs a client. A client that sends a saved id is therefore not obeyed, and neither
  // is a server that sends a control id unless it is also a client.
  bool bApply = false;
  if (isFcidOfInterest(c.fcid, FALSE, TRUE) != 0) {
    // A notice from the server of a connected source of the row.
    for (U32 n = 0; n < 4 && !bApply; ++n) {
      // The state is read afresh, so the very message that connected the source above is applied
      // as well.
      bApply = (mask & (1u << n)) != 0 && s_bIsOurServer(ip, n) &&
               U_PING_eGetNetworkClientState(static_cast<U16>(n)) == NETWORK_CLIENT_STATE_CONNECTED;
    }
  } else if (isFcidOfInterest(c.fcid, TRUE, FALSE) != 0) {
    // A request from a client.
    bApply = s_bIsOurClient(ip);
  }
  if (!bApply) return TRUE;
  // A domestic model does not take metres as its depth unit from a peer: the value becomes feet
  // before it is both stored and passed on.
  if ((fcidLocal == FCID("SUDP") || fcidLocal == FCID("YUDP")) && MODEL_bDomesticModel() && c.value == U_METRES) {
    c.value = U_FEET;
  }
  updateDatabaseItem(fcidLocal, c.value, c.advise, &sender);
  return TRUE;
}

// ---- Connecting, switching, leaving, losing ----------------------------------------------------

void T_N_PING_vSetConnected(NET_SOURCE_TYPE eSource) {
  const U32 n = static_cast<U32>(eSource);
  if (n > SONAR_SOURCE_360) return;
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  GMSG_ADDRESS server;
  U_PING_vGetServerAddress(&server, static_cast<U16>(n));
  // The source has no server to connect to; its state, masks and monitor stay untouched.
  if (server.uAddr.Socket.u32Address == 0) return;
  const U32 transducer =
      T_SLP_CLIENT_u32GetTransducerFromServerIP(server.uAddr.Socket.u32Address, server.uAddr.Socket.u32Port, n);
  T_N_PING_vWriteYst(n, transducer);
  const S32 h = U_PING_s32GetServerMonitorHandle(static_cast<U16>(n));
  // The monitor gets its address before it is activated, so that it does not start timing whatever
  // server it watched before.
  U_SERVER_MONITOR_vSetServerAddress(h, &server);
  U_SERVER_MONITOR_vSetActive(h, TRUE);
  T_N_PING_vSendConnectMessage(server, n);
  U_ALARM_bAddPeer(&server);
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, static_cast<U16>(n));
  // The two masks change together: the source now comes from the network, so its bit is set in
  // 'ENPM' and cleared in 'ELPM'.
  U_PING_vSetMaskBit(ENPM, 1u << n, TRUE);
  U_PING_vSetMaskBit(ELPM, 1u << n, FALSE);
  log_me("T_N_PING_vSetConnected: source %u comes from %08X", n, server.uAddr.Socket.u32Address);
  if (n == SONAR_SOURCE_360) {
    const U8 *o = reinterpret_cast<const U8 *>(&server.uAddr.Socket.u32Address);
    char name[8];
    // Four hexadecimal digits from the last two bytes of the address: bytes 5 and 20 give "0514".
    // With the closing zero this takes five of the eight characters.
    std::snprintf(name, sizeof name, "%02X%02X", o[2], o[3]);
    T_ETHERNET_vAddNetSource(name, NET_NAME_ENUM_ROTATING_SONAR, TRANSDUCER_ROTATING_360, 1024,
                             T_SLP_CLIENT_u32GetSweepingMac(), SONAR_SOURCE_FV, FALSE);
  }
}

void T_N_PING_vSwitchToNetworkSonar(U32 u32SonarType, U32 u32Transducer, U32 u32UnitId) {
  if (u32SonarType > SONAR_SOURCE_360) return;
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  const U16 n = static_cast<U16>(u32SonarType);
  U_PING_vSetMaskBit(ELPM, 1u << n, FALSE);
  // Only the choice of unit is recorded here. The source starts out disconnected and becomes
  // connected later, through T_N_PING_vSetConnected, once it is registering and a message from its
  // server arrives.
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, n);
  // Unit numbers are compared by their low 24 bits, so 0x12ABCDEF is stored as 0xABCDEF. The ping
  // receiver is given the same number and must stay in step with this task.
  T_N_PING_vUpdateSonarSource(u32UnitId & 0xFFFFFFu, n);
  T_NET_PING_RECEIVE_vUpdateSonarSource(u32UnitId & 0xFFFFFFu, n);
  T_N_PING_vWriteYst(n, u32Transducer);
}

BOOLEAN T_N_PING_vUnregisterForNetworkData(U32 u32ServerIP, U32 u32ServerPort, U32 u32SonarSource) {
  // Having no server counts as success, which lets T_N_PING_bUnregisterForAllNetworkData call this
  // for all four sources without checking them.
  if (u32ServerIP == 0 || u32SonarSource > SONAR_SOURCE_360) return TRUE;
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  GMSG_ADDRESS server;
  GMSG_vMakeSocketAddress(&server, u32ServerIP, u32ServerPort);
  // A register flag of 0 is what T_N_PING_bHandleNewDataRequest on the server takes as leaving.
  sonarRequestDataType req{0, 0, u32SonarSource};
  if (!s_pSends->pfnSendAsync(M_PING, &server, GMSG_ID_SONAR_REQUEST_DATA, &DT_SONAR_REQUEST_DATA, &req, 0,
                              SEND_TIMEOUT_MS)) {
    log_me("T_N_PING_vUnregisterForNetworkData: the server %08X was not told", u32ServerIP);
  }
  const U16 n = static_cast<U16>(u32SonarSource);
  // The stored server is cleared only if it is the one being left; if the source has moved to
  // another server, that connection is kept.
  if (s_bIsOurServer(u32ServerIP, n)) {
    // Read before the address is overwritten, because the alarm peer was added under this full
    // address and the caller's port may differ.
    GMSG_ADDRESS stored;
    U_PING_vGetServerAddress(&stored, n);
    U_ALARM_bRemovePeer(&stored);
    U_SERVER_MONITOR_vSetActive(U_PING_s32GetServerMonitorHandle(n), FALSE);
    GMSG_ADDRESS none;
    GMSG_vMakeSocketAddress(&none, 0, 0);
    U_PING_vSetServerAddress(none, n);
    U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, n);
  }
  return TRUE;
}

BOOLEAN T_N_PING_bUnregisterForAllNetworkData(void) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  for (U16 n = 0; n < 4; ++n) {
    GMSG_ADDRESS server;
    U_PING_vGetServerAddress(&server, n);
    T_N_PING_vUnregisterForNetworkData(server.uAddr.Socket.u32Address, server.uAddr.Socket.u32Port, n);
  }
  return TRUE;
}

BOOLEAN T_N_PING_bHandlePeerDisconnect(GENERIC_MESSAGE *pMsg, BOOLEAN bCauseServerMonitorTimeout) {
  auto *d = reinterpret_cast<MSG_GMSG_DISCONNECT *>(pMsg);
  GMSG_ADDRESS peer = d->Address;
  const U32 ip = peer.uAddr.Socket.u32Address;
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  bool bServer = false;
  for (U32 n = 0; n < 4; ++n) {
    // A source counts as lost only if it is enabled in 'ENPM', its server has this address and it
    // was connected or registering. One lost unit can take several sources with it, so the loop
    // does not stop at the first.
    const NETWORK_CLIENT_STATE st = U_PING_eGetNetworkClientState(static_cast<U16>(n));
    if ((s_u32Item(ENPM) & (1u << n)) == 0 || !s_bIsOurServer(ip, n) ||
        (st != NETWORK_CLIENT_STATE_CONNECTED && st != NETWORK_CLIENT_STATE_REGISTER)) {
      continue;
    }
    bServer = true;
    log_me("T_N_PING_bHandlePeerDisconnect: the server %08X of source %u is lost", ip, n);
    const bool bHeadIsImaging = s_u32Item(YST[2]) == TRANSDUCER_ROTATING_360;
    if (n == SONAR_SOURCE_FV && bHeadIsImaging) T_NAV_vEnableSonarAdvancedDisplays(FALSE, TRANSDUCER_ROTATING_360);
    if (n == SONAR_SOURCE_360) {
      H_DATABASE_bUpdateValueU32(FCID("IMSS"), 0, P_NORMAL);
      if (bHeadIsImaging) T_NAV_vEnableSonarAdvancedDisplays(FALSE, TRANSDUCER_ROTATING_360);
      vMenuPPIDisplay(FALSE);
      vMenuSweepingSonarSettings(FALSE);
      T_NAV_vEnableSonar360Displays(FALSE);
      U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, SONAR_SOURCE_360);
    }
    T_N_PING_SendConnectionLostMessage(peer, n, bCauseServerMonitorTimeout);
    // Clears the stored server address, so any step that asks s_bIsOurServer about this source has
    // to come before it.
    T_N_PING_vUnregisterForNetworkData(ip, peer.uAddr.Socket.u32Port, n);
    T_N_PING_vSendMulticastPeerDisconnect(ip);
    // Forgets the chosen unit, after which the 'ENPM' bit and the transducer item are cleared too.
    // Together they undo what T_N_PING_vSetConnected and T_N_PING_vSwitchToNetworkSonar had set
    // up.
    T_N_PING_vUpdateSonarSource(ALL_ONES, static_cast<U16>(n));
    U_PING_vSetMaskBit(ENPM, 1u << n, FALSE);
    T_N_PING_vWriteYst(n, 0);
  }
  // On a timeout nobody has closed the connection yet, so it is closed here. When the peer itself
  // disconnected, this is passed over and the client part below still runs, since one unit can be
  // server and client at once.
  if (bServer && bCauseServerMonitorTimeout) {
    s_pSends->pfnDisconnect(M_PING, &peer);
    return TRUE;
  }
  // A monitor timeout concerns servers alone, so it does not remove a client.
  if (bCauseServerMonitorTimeout || g_sPing.u32ClientPingMask == 0 || !s_bIsOurClient(ip)) return TRUE;
  log_me("T_N_PING_bHandlePeerDisconnect: the client %08X is lost", ip);
  for (U32 list : {SONAR_SOURCE_FV, SONAR_SOURCE_PV, SONAR_SOURCE_2D}) {
    if (s.sonarSourcesArray[list] == nullptr) continue;
    U_PING_vDeleteClientNode(&s.sonarSourcesArray[list], ip);
    T_N_PING_vHandleClients(list);
  }
  // Follows the list clean-up, because s_bIsOurClient above needed the lists intact. With
  // LostClient set beforehand, this takes all slots of the peer's address rather than one.
  T_N_PING_bRegisterNetworkDestination(s.networkDestinations, &peer, FALSE, ALL_ONES);
  U_ALARM_bRemovePeer(&peer);
  return TRUE;
}
