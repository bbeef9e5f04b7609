// The navigation data service on TCP 50816: another unit asks for this unit's
// waypoints (request 0x1A0001), is answered (status 0x1A0000 accepted,
// 0x1A0001 refused or ended), gets the whole own table once and then every
// change as a waypoint slice (0x1A0002); this unit asks back, so that two
// units that share follow each other, and keeps the slices of the units it
// follows in their data spaces. Changes are copied under the navigation data
// lock and sent by the navigation task after the lock is released.
#include <cstddef>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "nav/t_nav.h"
#include "runtime/h_memory.h"
#include "t_nav_network_private.h"
#include "t_nav_private.h"

namespace {

constexpr U32 ALL_ONES = 0xFFFFFFFFu;
constexpr U32 FAILURES_BEFORE_DROP = 10;  // the failure after this many in a row drops the destination

// ---- The waypoint record on the wire: 28 bytes, little-endian, its memory layout ----

constexpr int WAYPOINT_WIRE_BYTES = 28;
// The wire size is fixed. A new field in WAYPOINT stops the build here, and then both converters
// below and NAV_SLICE_BODY_BYTES have to change together.
static_assert(sizeof(WAYPOINT) == WAYPOINT_WIRE_BYTES);

// Writes the lowest byte first by shifting, whatever the byte order of the processor: 0x1234 with
// n = 2 becomes 34 12. n may be at most 4.
void vPut(U8 *p, U32 v, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<U8>(v >> (8 * i));
}
U32 u32Get(const U8 *p, int n) {
  U32 v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<U32>(p[i]) << (8 * i);
  return v;
}

// Returns the bytes written or a negative code. The remaining and total counts are changed only on
// success, and the buffer pointer itself is not advanced here.
int nWaypointToWire(void *pvStruct, void **ppvSerialized, int *pnRemaining, int *pnSize, const G_DATA_TYPE *) {
  // Only ever an element of a slice, written into its caller's buffer.
  if (pvStruct == nullptr || ppvSerialized == nullptr || *ppvSerialized == nullptr) return -4;
  // Tested before the first write, so a buffer that is too short stays untouched.
  if (*pnRemaining < WAYPOINT_WIRE_BYTES) return -10;
  const auto *w = static_cast<const WAYPOINT *>(pvStruct);
  U8 *p = static_cast<U8 *>(*ppvSerialized);
  // Status, hide flag and not-shared flag share one byte: status 2 with the hide flag set gives
  // 0x42. The status must fit into the low six bits, because the reader masks it with 0x3F.
  p[0] = static_cast<U8>(w->u8Status | (w->bHide << 6) | (w->bWpNotShared << 7));
  p[1] = w->u8Icon;
  vPut(p + 2, w->u16Depth, 2);
  vPut(p + 4, w->u32DateTime, 4);
  // The cast keeps the bit pattern of negative coordinates: -1 travels as four FF bytes and the
  // reader's cast back to S32 gives -1 again.
  vPut(p + 8, static_cast<U32>(w->pt.x), 4);
  vPut(p + 12, static_cast<U32>(w->pt.y), 4);
  std::memcpy(p + 16, w->sName, NAV_WAYPOINT_NAME_LEN);
  *pnRemaining -= WAYPOINT_WIRE_BYTES;
  *pnSize += WAYPOINT_WIRE_BYTES;
  return WAYPOINT_WIRE_BYTES;
}

int nWaypointFromWire(void **ppvStruct, void *pvSerialized, int *pnRemaining, int *pnSize, const G_DATA_TYPE *) {
  // The caller must supply the storage for the record; none is allocated here.
  if (ppvStruct == nullptr || *ppvStruct == nullptr) return -4;
  if (*pnRemaining < WAYPOINT_WIRE_BYTES) return -10;
  const U8 *p = static_cast<const U8 *>(pvSerialized);
  // The record is built locally and stored in one assignment at the end, once all fields are
  // decoded.
  WAYPOINT w{};
  w.u8Status = p[0] & 0x3F;
  w.bHide = (p[0] >> 6) & 1;
  w.bWpNotShared = (p[0] >> 7) & 1;
  w.u8Icon = p[1];
  w.u16Depth = static_cast<U16>(u32Get(p + 2, 2));
  w.u32DateTime = u32Get(p + 4, 4);
  w.pt.x = static_cast<S32>(u32Get(p + 8, 4));
  w.pt.y = static_cast<S32>(u32Get(p + 12, 4));
  std::memcpy(w.sName, p + 16, NAV_WAYPOINT_NAME_LEN);
  *static_cast<WAYPOINT *>(*ppvStruct) = w;
  *pnRemaining -= WAYPOINT_WIRE_BYTES;
  *pnSize += WAYPOINT_WIRE_BYTES;
  return WAYPOINT_WIRE_BYTES;
}

// Being constexpr, it lets DT_WAYPOINT_TYPE be initialised at compile time, so the descriptor with
// its two converters is complete before any run-time initialiser can use it.
constexpr G_DATA_TYPE tWaypointType() {
  G_DATA_TYPE t =
      DATATYPE_Standard("DT_WAYPOINT_TYPE", G_DF_OPAQUE, sizeof(WAYPOINT), nullptr, G_DU_NONE, alignof(WAYPOINT));
  t.pfSerialize = nWaypointToWire;
  t.pfDeserialize = nWaypointFromWire;
  return t;
}

// The member lists give the order of the fields on the wire. They must match the structs field for
// field and end with nullptr.
const G_DATA_TYPE *const s_RequestMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const s_WaypointElement[] = {&DT_WAYPOINT_TYPE, nullptr};
const G_DATA_TYPE DT_DYNAMIC_WAYPOINT_ARRAY = DATATYPE_Standard("DT_DYNAMIC_WAYPOINT_ARRAY", G_DF_DYNAMIC_ARRAY,
                                                                sizeof(DATATYPE_DYNAMIC_ARRAY), s_WaypointElement);
// Operation, first slot and count come ahead of the array, in the order of
// DynamicWaypointArraySlice.
const G_DATA_TYPE *const s_SliceMembers[] = {&DT_SIGNED32, &DT_SIGNED32, &DT_SIGNED32, &DT_DYNAMIC_WAYPOINT_ARRAY,
                                             nullptr};

// ---- The service's state ----

U32 s_u32SendConsecutiveErrorCount = 0;

// A TRUE result hands the block over to the mailbox. On FALSE it still belongs to the caller, who
// must free it.
BOOLEAN bPostToNavigationTask(MSG_NAV_NETWORK_SEND *pMsg) {
  return L_MBOX_Send(M_NAV, &pMsg->header.msghdr, 3, 0) == 0 ? TRUE : FALSE;
}

const NAV_NETWORK_SENDS s_MessageLayer = {U_GMSG_bSendMsgNoReply, U_GMSG_bRequest, U_GMSG_bReplyWithStatus,
                                          U_GMSG_bDisconnect, bPostToNavigationTask};
const NAV_NETWORK_SENDS *s_pSends = &s_MessageLayer;

// 'SEND' holds a valid TRUE: this unit may share its waypoints.
bool bSharing(void) {
  // A TRUE that is not marked valid counts as not sharing. The setting is fetched anew on every
  // call, so a change takes effect at the next request, change or queued send.
  BOOLEAN bSend = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("SEND"), &bSend, &bValid, nullptr) && bValid && bSend;
}

U32 u32Sender(const GMSG_INFO *pMsgInfo) { return pMsgInfo->pMsgHeader->SrcAddress.uAddr.Socket.u32Address; }

// With an answer wanted, the status comes back to T_NAV_bHandleStatus, which enters or removes the
// peer. This function changes no peer itself.
BOOLEAN bSendRequest(U32 u32Ip, U32 u32Port, U32 u32RegisterFlag, bool bWantAnswer) {
  GMSG_ADDRESS to;
  GMSG_vMakeSocketAddress(&to, u32Ip, u32Port);
  NAVRequestDataType request{u32RegisterFlag, 0};
  auto pfnSend = bWantAnswer ? s_pSends->pfnRequest : s_pSends->pfnSendNoReply;
  return pfnSend(M_NAV, &to, GMSG_ID_NAV_REQUEST_DATA, &DT_NAV_REQUEST_DATA, &request, 0);
}

// The whole own table to a unit that was just accepted.
void vSendWholeTable(GMSG_ADDRESS *pTo) {
  const int n = T_NAV_NETWORK_nGetMaxWaypointIndex(0);
  // n serves as a record count from slot 0. An empty table, or -1 for an unknown address, sends
  // nothing.
  if (n <= 0) return;
  // The send works on a copy, because T_NAV_NETWORK_bFetchWaypointData holds the navigation data
  // lock only while copying. A slow receiver then does not block the lock.
  auto *pRecords = static_cast<WAYPOINT *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(n) * sizeof(WAYPOINT)));
  if (pRecords == nullptr) {
    log_me("T_NAV: no memory for the %d waypoints a unit asked for", n);
    return;
  }
  if (T_NAV_NETWORK_bFetchWaypointData(0, 0, static_cast<U16>(n), pRecords)) {
    // The records are freed right after the send, so the send must be finished with them when it
    // returns.
    DynamicWaypointArraySlice slice{NAV_NETWORK_OP_ADD, 0, n, {n, pRecords}};
    s_pSends->pfnSendNoReply(M_NAV, pTo, GMSG_ID_NAV_RECEIVE_DATA, &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE, &slice, 0);
  }
  H_MEMORY_vFree(pRecords);
}

// One change slice to one destination, counted: from the twelfth failure in a
// row the failing destination is disconnected and dropped.
void vSendCounted(GMSG_ADDRESS *pTo, DynamicWaypointArraySlice *pSlice) {
  if (s_pSends->pfnSendNoReply(M_NAV, pTo, GMSG_ID_NAV_RECEIVE_DATA, &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE, pSlice, 0)) {
    // One count serves all destinations, so a success to any of them starts it again from 0.
    s_u32SendConsecutiveErrorCount = 0;
    return;
  }
  // Compared before the increment: the eleventh failure sees 10 and is let pass, the twelfth sees
  // 11 and drops. The drop does not reset the count, so further failures drop their destinations
  // too until a send succeeds.
  const bool bDrop = s_u32SendConsecutiveErrorCount > FAILURES_BEFORE_DROP;
  ++s_u32SendConsecutiveErrorCount;
  if (!bDrop) return;
  log_me("T_NAV: waypoint changes to %08X failed %u times in a row, that unit is dropped", pTo->uAddr.Socket.u32Address,
         s_u32SendConsecutiveErrorCount);
  // The disconnect takes a pointer it may write through, so it gets a copy and the caller's
  // address stays as it was.
  GMSG_ADDRESS gone = *pTo;
  s_pSends->pfnDisconnect(M_NAV, &gone);
  U_NETWORKDEST_bRegisterNetworkDestination(navtask::s_pNetworkDestinations, &gone, FALSE, ALL_ONES);
}

}  // namespace

const G_DATA_TYPE DT_NAV_REQUEST_DATA =
    DATATYPE_Standard("DT_NAV_REQUEST_DATA", G_DF_STRUCT, sizeof(NAVRequestDataType), s_RequestMembers);
constinit const G_DATA_TYPE DT_WAYPOINT_TYPE = tWaypointType();
const G_DATA_TYPE DT_DYNAMIC_WAYPOINT_ARRAY_SLICE = DATATYPE_Standard(
    "DT_DYNAMIC_WAYPOINT_ARRAY_SLICE", G_DF_STRUCT, sizeof(DynamicWaypointArraySlice), s_SliceMembers);

void T_NAV_vSetNetworkSends(const NAV_NETWORK_SENDS *pSends) {
  // nullptr puts the real message layer back, so s_pSends can be used without a test everywhere.
  s_pSends = pSends != nullptr ? pSends : &s_MessageLayer;
}
U32 T_NAV_u32SendConsecutiveErrorCount(void) { return s_u32SendConsecutiveErrorCount; }

bool bNavSliceAcceptable(U32 u32From, const DynamicWaypointArraySlice *pSlice) {
  if (pSlice == nullptr) return false;
  // Widened to 64 bits so that the sum can't overflow: a first slot of 2147483647 with a count of
  // 1 gives 2147483648 and is refused, where 32 bits would wrap to a negative number.
  const S64 first = pSlice->s32StartIndex, count = pSlice->s32Count;
  const char *pcWhy = nullptr;
  if (first < 0 || count < 0 || first + count > static_cast<S64>(NAV_WAYPOINT_SLOTS)) {
    pcWhy = "slots outside the table";
  } else if (pSlice->s32NetworkOperation != NAV_NETWORK_OP_DELETE && count > 0 &&
             (pSlice->dwtDynamicArray.nCount < count || pSlice->dwtDynamicArray.pElements == nullptr)) {
    // A delete needs no records, and neither does a count of 0. More records than slots are
    // accepted, and the surplus is ignored.
    pcWhy = "fewer records than slots";
  }
  if (pcWhy == nullptr) return true;
  log_me("T_NAV: waypoint slice of %08X dropped (%s: operation %d, first %d, count %d, %d records)", u32From, pcWhy,
         static_cast<int>(pSlice->s32NetworkOperation), static_cast<int>(pSlice->s32StartIndex),
         static_cast<int>(pSlice->s32Count), static_cast<int>(pSlice->dwtDynamicArray.nCount));
  return false;
}

// ---- The message map ----------------------------------------------------------------------------

BOOLEAN T_NAV_bHandleNewDataRequest(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  // A message without header or body is dropped without an answer.
  if (pMsgInfo == nullptr || pMsgInfo->pMsgHeader == nullptr || pMsgInfo->pStructMsg == nullptr) return TRUE;
  const auto *pRequest = static_cast<const NAVRequestDataType *>(pMsgInfo->pStructMsg);
  GMSG_ADDRESS sender = pMsgInfo->pMsgHeader->SrcAddress;
  const U32 u32Ip = sender.uAddr.Socket.u32Address;
  // With sharing off, the sender is no longer followed either, and the refusal makes its
  // T_NAV_bHandleStatus stop following this unit.
  if (!bSharing()) {
    T_NAV_NETWORK_nDeletePeer(u32Ip);
    s_pSends->pfnReplyWithStatus(M_NAV, pMsgInfo, NAV_STATUS_REFUSED);
    return TRUE;
  }
  if (navtask::s_pNetworkDestinations != nullptr) {
    U_NETWORKDEST_bRegisterNetworkDestination(navtask::s_pNetworkDestinations, &sender,
                                              (pRequest->registerFlag & 0xFF) != 0 ? TRUE : FALSE, pRequest->source);
  }
  // Ending the service works both ways: the sender gets no more changes, and its waypoints are
  // removed here. The refused status doubles as the confirmation of the end.
  if (pRequest->registerFlag == 0) {
    T_NAV_NETWORK_nDeletePeer(u32Ip);
    s_pSends->pfnReplyWithStatus(M_NAV, pMsgInfo, NAV_STATUS_REFUSED);
    return TRUE;
  }
  // The acceptance must go out before the table. The other unit enters this one as a peer only on
  // that status, and it drops slices of units it does not follow.
  s_pSends->pfnReplyWithStatus(M_NAV, pMsgInfo, NAV_STATUS_ACCEPTED);
  vSendWholeTable(&sender);
  // Asks back only while the sender is not yet followed. Without this test two sharing units would
  // answer each request with another one, without end.
  if (T_NAV_NETWORK_nGetPeer(u32Ip) == -1) bSendRequest(u32Ip, sender.uAddr.Socket.u32Port, 1, true);
  return TRUE;
}

BOOLEAN T_NAV_bHandleRecieveWaypointArraySlice(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  if (pMsgInfo == nullptr || pMsgInfo->pMsgHeader == nullptr || pMsgInfo->pStructMsg == nullptr) return TRUE;
  const auto *pSlice = static_cast<const DynamicWaypointArraySlice *>(pMsgInfo->pStructMsg);
  const U32 u32Ip = u32Sender(pMsgInfo);
  // Slices count only from units entered after an accepted request, as only those own a data
  // space.
  if (T_NAV_NETWORK_nGetPeer(u32Ip) == -1) {
    log_me("T_NAV: waypoint slice of %08X dropped, that unit is not followed", u32Ip);
    return TRUE;
  }
  // Must come before the casts to U16 below, which would cut a bad index into a plausible one:
  // 65541 would become slot 5.
  if (!bNavSliceAcceptable(u32Ip, pSlice)) return TRUE;
  T_NAV_NETWORK_bSetWaypointData(u32Ip, static_cast<U16>(pSlice->s32StartIndex), static_cast<U16>(pSlice->s32Count),
                                 static_cast<const WAYPOINT *>(pSlice->dwtDynamicArray.pElements),
                                 static_cast<NAV_NETWORK_OP>(pSlice->s32NetworkOperation));
  return TRUE;
}

BOOLEAN T_NAV_bHandleStatus(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  if (pMsgInfo == nullptr || pMsgInfo->pMsgHeader == nullptr || pMsgInfo->pStructMsg == nullptr) return TRUE;
  const auto *pStatus = static_cast<const GMSG_STATUS *>(pMsgInfo->pStructMsg);
  // Only answers to this unit's own data requests decide about peers; statuses for other messages
  // are ignored.
  if (pStatus->u32MsgId != GMSG_ID_NAV_REQUEST_DATA) return TRUE;
  const U32 u32Ip = u32Sender(pMsgInfo);
  if (pStatus->u32MsgStatus == NAV_STATUS_ACCEPTED) {
    // A repeated acceptance does no harm: a unit already followed keeps its space and its
    // waypoints. With all three peer spaces taken, the unit is not followed.
    T_NAV_NETWORK_nAddPeer(u32Ip);
  } else if (pStatus->u32MsgStatus == NAV_STATUS_REFUSED || pStatus->u32MsgStatus == GMSG_STATUS_TIMEOUT) {
    T_NAV_NETWORK_nDeletePeer(u32Ip);
  }
  return TRUE;
}

namespace navtask {

// Each entry ties an id to its handler and to the descriptor that shapes pStructMsg, so the
// descriptor must match the type the handler casts to. The zero entry ends the list.
const GMSG_MAP_INFO s_NAV_MsgMapInfo[] = {
    {GMSG_ID_NAV_REQUEST_DATA, T_NAV_bHandleNewDataRequest, &DT_NAV_REQUEST_DATA, nullptr, nullptr},
    {GMSG_ID_NAV_RECEIVE_DATA, T_NAV_bHandleRecieveWaypointArraySlice, &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE, nullptr,
     nullptr},
    {GMSG_ID_STATUS, T_NAV_bHandleStatus, &DT_GMSG_STATUS, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr}};

// Called with the navigation data lock held: the records are copied into a
// message here and sent by the navigation task when the lock is free.
void vWaypointCallback(U32 u32IpAddress, U16 u16Index, U16 u16Count, WAYPOINT *pWaypointData,
                       NAV_NETWORK_OP eNetworkOp) {
  if (!bSharing()) return;
  if (static_cast<U32>(u16Index) + u16Count > NAV_WAYPOINT_SLOTS) return;
  // Without data the slice carries no records but keeps its slot count, which is enough for a
  // delete.
  const U32 u32Records = pWaypointData != nullptr ? u16Count : 0;
  // Message and records share one block, so a single free releases both. Three records add 84
  // bytes to the message.
  const U32 u32Bytes = static_cast<U32>(sizeof(MSG_NAV_NETWORK_SEND)) + u32Records * sizeof(WAYPOINT);
  auto *pMsg = static_cast<MSG_NAV_NETWORK_SEND *>(H_MEMORY_pvMallocNoWait(u32Bytes));
  // Out of memory, the change is logged and lost; nothing here repeats it later.
  if (pMsg == nullptr) {
    log_me("T_NAV: no memory for a waypoint change of slots %u + %u, not sent", u16Index, u16Count);
    return;
  }
  std::memset(pMsg, 0, sizeof *pMsg);
  pMsg->header.Cmd = CMD_ID_NAV_NETWORK_SEND;
  pMsg->u32IpAddress = u32IpAddress;
  auto *pRecords = reinterpret_cast<WAYPOINT *>(pMsg + 1);
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if (u32Records > 0) std::memcpy(pRecords, pWaypointData, u32Records * sizeof(WAYPOINT));
  }
  pMsg->Slice = DynamicWaypointArraySlice{
      eNetworkOp, u16Index, u16Count, {static_cast<S32>(u32Records), u32Records > 0 ? pRecords : nullptr}};
  // Once posted, the block belongs to the receiver and must not be touched here again.
  if (!s_pSends->pfnPost(pMsg)) {
    log_me("T_NAV: a waypoint change of slots %u + %u could not be queued, not sent", u16Index, u16Count);
    H_MEMORY_vFree(pMsg);
  }
}

}  // namespace navtask

void T_NAV_vSendWaypointSlice(MSG_NAV_NETWORK_SEND *pMsg) {
  // Sharing is tested again because it may have been switched off while the message was waiting.
  if (pMsg == nullptr || !bSharing()) return;
  // The records lie behind the message in its block, wherever it was moved.
  pMsg->Slice.dwtDynamicArray.pElements = pMsg->Slice.dwtDynamicArray.nCount > 0 ? pMsg + 1 : nullptr;
  // A change in a peer's space goes to that peer alone. The test for <= 0 leaves out this unit's
  // own address as well as a unit no longer followed. Failures on this path are not counted.
  if (pMsg->u32IpAddress != 0) {
    if (T_NAV_NETWORK_nGetPeer(pMsg->u32IpAddress) <= 0) return;
    GMSG_ADDRESS to;
    // The peer table holds addresses only, so the service's fixed port is used.
    GMSG_vMakeSocketAddress(&to, pMsg->u32IpAddress, NAV_DATA_SERVICE_PORT);
    s_pSends->pfnSendNoReply(M_NAV, &to, GMSG_ID_NAV_RECEIVE_DATA, &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE, &pMsg->Slice, 0);
    return;
  }
  if (navtask::s_pNetworkDestinations == nullptr) return;
  U32 u32Index = 0, u32Word = 0;
  while (GMSG_ADDRESS *pTo = U_NETWORKDEST_gapNext(navtask::s_pNetworkDestinations, &u32Index, &u32Word)) {
    // Copied because vSendCounted may remove this very destination from the list during the walk.
    GMSG_ADDRESS to = *pTo;
    vSendCounted(&to, &pMsg->Slice);
  }
}

// ---- Following other units ----------------------------------------------------------------------

BOOLEAN T_NAV_vUnregisterForAllNetworkData(void) {
  if (navtask::s_pNetworkDestinations == nullptr) return TRUE;
  U32 u32Index = 0, u32Word = 0;
  while (GMSG_ADDRESS *pTo = U_NETWORKDEST_gapNext(navtask::s_pNetworkDestinations, &u32Index, &u32Word)) {
    const GMSG_ADDRESS to = *pTo;
    // Destinations that only receive from this unit own no space here, so they are sent no
    // request.
    if (T_NAV_NETWORK_nGetPeer(to.uAddr.Socket.u32Address) <= 0) continue;
    bSendRequest(to.uAddr.Socket.u32Address, to.uAddr.Socket.u32Port, 0, true);
    // The peer is removed at once, without waiting for the answer. When the refused status arrives
    // later, T_NAV_NETWORK_nDeletePeer finds nothing and returns -1.
    T_NAV_NETWORK_nDeletePeer(to.uAddr.Socket.u32Address);
  }
  // Replaced only after the walk is over, since the loop still reads the old list. Destinations
  // that were skipped above are dropped with it.
  U_NETWORKDEST_pvFree(navtask::s_pNetworkDestinations);
  navtask::s_pNetworkDestinations = U_NETWORKDEST_pvNew();
  return TRUE;
}

// TRUE tells only that the request was taken for sending. The unit is followed once its acceptance
// reaches T_NAV_bHandleStatus.
BOOLEAN T_NAV_bRegisterForNetworkData(U32 u32Ip, U32 u32Port) { return bSendRequest(u32Ip, u32Port, 1, true); }

// Sent as a message without reply, and the peer's space is not touched here.
BOOLEAN T_NAV_bUnregisterForNetworkData(U32 u32Ip, U32 u32Port) { return bSendRequest(u32Ip, u32Port, 0, false); }
