// The navigation area of the link accessory: waypoints and routes laid into
// registers and taken out again, the storage counts, and the single requests
// the navigation-data link task makes. Everything read here comes from the
// other unit through the link, so every count and position is checked before
// it indexes a record.
#include <algorithm>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "mbox_id.h"
#include "nav/t_nav_twr.h"
#include "LSVC/l_utils.h"
#include "t_gateway_nav_private.h"

namespace gateway_nav {

// One route is read at a time: the requests take the register and the length from this record, and
// T_GATEWAY_NAV_vProcessRoute puts the decoded message back into it.
ROUTE_MULTI_MESSAGE s_tRouteRead;
ROUTE_MULTI_MESSAGE s_tRouteWrite;
// The u1 fields belong to the primary unit and the u2 fields to the other, so s_bPrimaryUnit must
// be settled before counts are stored here.
MESHLANE_STATUS s_MlinkStatus;
BOOLEAN s_bPrimaryUnit = FALSE;
// Replaced by the sequence number of a route's status message. vResetState restores this start
// value; vClearStatus leaves the number alone.
U32 s_u32MeshlaneSequenceNumber = 0xFFFFFFFEu;
MBOX s_mboxAccTsk = 0;

namespace {

// Register n of a reply starts at byte 3 + 2n, so register 2 is at byte 7.
constexpr int READ_DATA_OFFSET = 3;   // address, function, byte count
// Register n of a write frame starts at byte 7 + 2n, so register 3 is at byte 13.
constexpr int WRITE_DATA_OFFSET = 7;  // address, function, register, count, byte count

// Shifts make the high byte go first whatever the processor's own byte order: 0x1234 becomes 0x12,
// 0x34.
inline void vPut16(U8 *p, U16 v) {
  p[0] = static_cast<U8>(v >> 8);
  p[1] = static_cast<U8>(v);
}
// The high half takes the lower register; u32Get32 relies on the same order.
inline void vPut32(U8 *p, U32 v) {
  vPut16(p, static_cast<U16>(v >> 16));
  vPut16(p + 2, static_cast<U16>(v));
}
inline U16 u16Get16(const U8 *p) { return static_cast<U16>(p[0] << 8 | p[1]); }
inline U32 u32Get32(const U8 *p) { return static_cast<U32>(u16Get16(p)) << 16 | u16Get16(p + 2); }
// Keeps the low 30 bits of a route's count, so its top two bits neither leave with a header nor
// enter from one.
constexpr U32 COUNT_MASK = 0x3FFFFFFFu;
constexpr U32 TRAVEL_REVERSE_BIT = 0x10000u;

BOOLEAN bStoreCopyWaypoint(U16 u16Id, WAYPOINT *pWaypoint) {
  // The id is checked before the store is asked: its low 12 bits must name an existing slot and
  // the whole id must lie inside the id range.
  if (u16Id == NAV_NO_ITEM || (u16Id & 0xFFFu) >= NAV_WAYPOINT_SLOTS || u16Id >= NAV_WAYPOINT_ID_RANGE) return FALSE;
  T_NAV_vCopyWaypoint(u16Id, pWaypoint);
  // Status 0 marks an empty record, which is reported as FALSE although pWaypoint has already been
  // written.
  return pWaypoint->u8Status != 0 ? TRUE : FALSE;
}

U16 u16StoreLocalWaypoint(WAYPOINT *pWaypoint) {
  // Searching first keeps a waypoint that several routes share from being added again with each of
  // them.
  const U16 u16Id = T_NAV_TWR_u16FindWaypoint(pWaypoint);
  return u16Id != NAV_NO_ITEM ? u16Id : T_NAV_u16WaypointAdd(pWaypoint, TRUE, TRUE);
}

void vStoreCounts(S16 *ps16WptShared, S16 *ps16WptLocked, S16 *ps16RteShared, S16 *ps16RteLocked) {
  // The store's calls also deliver the free places, which are not needed here and are dropped.
  S16 s16Free = 0;
  T_NAV_vGetWaypointStatus(ps16WptShared, ps16WptLocked, &s16Free);
  T_NAV_vGetRouteStatus(ps16RteShared, ps16RteLocked, &s16Free);
}

// Two characters per register, the first in the high byte: the name's own
// byte order.
void vInsertName(U8 *pu8Frame, int nFirst, const char *pcName, int nChars) {
  std::memcpy(pu8Frame + WRITE_DATA_OFFSET + 2 * nFirst, pcName, static_cast<size_t>(nChars));
}

// Exactly nChars bytes are copied and no terminator is added, so pcName must have room for all of
// them.
void vExtractName(const U8 *pu8Reply, int nFirst, char *pcName, int nChars) {
  std::memcpy(pcName, pu8Reply + READ_DATA_OFFSET + 2 * nFirst, static_cast<size_t>(nChars));
}

// The code and the parameter come back in private1 and private2 of the reply, which arrives in
// mailbox M_GATEWAY_NAV. T_GATEWAY_NAV_vHandleReply picks the operation by the code.
void vRead(U16 u16Register, int nRegisters, U32 u32Code, U32 u32Param) {
  U_ACCESSORY_vSendReceiveMessage(u32Code, u32Param, s_mboxAccTsk, M_GATEWAY_NAV, u16Register, nRegisters,
                                  GATEWAY_ADDRESS);
}

// The register's 16 bits are taken as a signed number, so 0xFFFF reads as -1.
S16 s16Reg(const U8 *pu8Reply, int n) { return static_cast<S16>(U_ACCESSORY_vExtractRegister(pu8Reply, n)); }

// Reading and writing both pick the route here, so clearing bOldNotNew turns all later point
// messages to the new route.
ROUTE *pTransferRoute(ROUTE_MULTI_MESSAGE *p) { return p->bOldNotNew ? &p->tOld_Route : &p->tNew_Route; }

}  // namespace

// The encoders reach the store through these three pointers, which vResetState sets back to the
// functions above.
BOOLEAN (*s_pfCopyWaypoint)(U16, WAYPOINT *) = bStoreCopyWaypoint;
U16 (*s_pfLocalWaypoint)(WAYPOINT *) = u16StoreLocalWaypoint;
void (*s_pfLocalCounts)(S16 *, S16 *, S16 *, S16 *) = vStoreCounts;

// The register address goes into bytes 2 and 3, high byte first: register 368 gives 0x01, 0x70.
// The data registers are then filled in by their index from 0, not by their address on the link.
U8 *pu8WriteFrame(U16 u16Register, int nRegisters) {
  U8 *p = U_ACCESSORY_pu8GetTxMessageBuffer(nRegisters, GATEWAY_ADDRESS);
  p[2] = static_cast<U8>(u16Register >> 8);
  p[3] = static_cast<U8>(u16Register & 0xFF);
  return p;
}

void vSendWrite(U8 *pu8Frame, U32 u32Code, U32 u32Param) {
  U_ACCESSORY_vSendTransmitMessage(pu8Frame, u32Code, u32Param, s_mboxAccTsk, M_GATEWAY_NAV);
}

void vWriteOne(U16 u16Register, U16 u16Value, U32 u32Code, U32 u32Param) {
  U8 *p = pu8WriteFrame(u16Register, 1);
  U_ACCESSORY_vInsertRegister(p, 0, u16Value);
  vSendWrite(p, u32Code, u32Param);
}

// This unit's four counts into its half of the status record, in the order
// shared waypoints, locked waypoints, shared routes, locked routes.
void vLocalCounts(S16 as16[4]) {
  // The array is filled before the record is touched, so the caller and the record hold the same
  // four values.
  s_pfLocalCounts(&as16[0], &as16[1], &as16[2], &as16[3]);
  MESHLANE_STATUS &s = s_MlinkStatus;
  if (s_bPrimaryUnit) {
    s.u1WyptShared = as16[0], s.u1WyptLocked = as16[1], s.u1RteShared = as16[2], s.u1RteLocked = as16[3];
  } else {
    s.u2WyptShared = as16[0], s.u2WyptLocked = as16[1], s.u2RteShared = as16[2], s.u2RteLocked = as16[3];
  }
}

// The free places start at the full capacity, 2950 waypoints and 50 routes, because zeroed fields
// would say the link is full. The sequence number, s_bPrimaryUnit and the store pointers are not
// touched.
void vClearStatus(void) {
  s_tRouteRead = ROUTE_MULTI_MESSAGE{};
  s_tRouteWrite = ROUTE_MULTI_MESSAGE{};
  s_MlinkStatus = MESHLANE_STATUS{};
  s_MlinkStatus.mLnkWyptEmpty = static_cast<S16>(LINK_MAX_WAYPOINTS);
  s_MlinkStatus.mLnkRteEmpty = static_cast<S16>(LINK_MAX_ROUTES);
  s_MlinkStatus.u1MaxWaypoints = s_MlinkStatus.u2MaxWaypoints = static_cast<S16>(LINK_MAX_WAYPOINTS);
  s_MlinkStatus.u1MaxRoutes = s_MlinkStatus.u2MaxRoutes = static_cast<S16>(LINK_MAX_ROUTES);
}

// Goes further than vClearStatus: the unit's role, the sequence number and the store pointers
// return to their start values too.
void vResetState(void) {
  vClearStatus();
  s_bPrimaryUnit = FALSE;
  s_u32MeshlaneSequenceNumber = 0xFFFFFFFEu;
  s_pfCopyWaypoint = bStoreCopyWaypoint;
  s_pfLocalWaypoint = u16StoreLocalWaypoint;
  s_pfLocalCounts = vStoreCounts;
}

// To be called before any register is taken out of a reply. A null message, a reply without data
// and a negative count all give FALSE.
BOOLEAN bReplyHolds(const MSG_SEND_2_ACCESSORY *pMsg, int nRegisters) {
  if (pMsg == nullptr || pMsg->pu8Receive == nullptr || nRegisters < 0) return FALSE;
  // Eight registers need 3 + 16 = 19 bytes.
  const U32 u32Bytes = static_cast<U32>(READ_DATA_OFFSET + 2 * nRegisters);
  if (pMsg->u32RxCount < u32Bytes || pMsg->u32RxCount < READ_DATA_OFFSET) return FALSE;
  // The function code must be that of a register read, so a reply of another kind is refused even
  // when it is long enough. The byte count may be larger than asked, not smaller.
  return pMsg->pu8Receive[1] == ACC_READ_HOLDING_REGISTERS && pMsg->pu8Receive[2] >= 2 * nRegisters ? TRUE : FALSE;
}

// 13 points give (13 + 5) / 6 = 3 point messages and status message 4, after header message 0. A
// route without points has status message 1 directly after the header.
U16 u16RouteMessages(U32 nPoints) {
  return static_cast<U16>((nPoints + ROUTE_POINTS_PER_MESSAGE - 1) / ROUTE_POINTS_PER_MESSAGE + 1);
}

void vNextTransferMessage(ROUTE_MULTI_MESSAGE *p, bool bModify, U32 nOld, U32 nNew) {
  const U16 k = p->u16Message_Number;
  // Suppose 8 old and 7 new points. After message 2, 12 >= 8 holds, so the new route begins with
  // message 3 and the offset becomes 12. An old route without points is left at once after message
  // 0, with offset 0. With bOldNotNew cleared the offset cannot move again.
  if (bModify && p->bOldNotNew && k * ROUTE_POINTS_PER_MESSAGE >= nOld) {
    p->bOldNotNew = FALSE;
    p->u16Index_Offset = static_cast<U16>(ROUTE_POINTS_PER_MESSAGE * k);
  }
  const U16 u16Next = static_cast<U16>(k + 1);
  p->u16Message_Number = u16Next;
  // Zero is set first and stays for the status message, which carries no points.
  p->u16Waypoint_Count = 0;
  if (u16Next < p->u16Max_Messages) {
    // With the same 8 old and 7 new points, message 3 has 7 - 12 + 12 = 7 points left and takes 6,
    // and message 4 has 7 - 18 + 12 = 1. Without the offset the old route's messages would be
    // counted against the new route.
    const int nLeft = static_cast<int>(p->bOldNotNew ? nOld : nNew) - (u16Next - 1) * ROUTE_POINTS_PER_MESSAGE +
                      p->u16Index_Offset;
    p->u16Waypoint_Count = static_cast<U16>(std::clamp(nLeft, 0, static_cast<int>(ROUTE_POINTS_PER_MESSAGE)));
  }
}

int nRouteReadRegisters(U16 u16FirstRegisterOfTransfer) {
  const ROUTE_MULTI_MESSAGE &r = s_tRouteRead;
  // Message 0 is tested first because a cleared record also has 0 as its last message and would
  // otherwise pass for a status message.
  if (r.u16Message_Number == 0) {
    // A header message is 3 head registers and 14 per route header: 17 with one header, 31 with
    // the old and the new one.
    const bool bTwoHeaders =
        u16FirstRegisterOfTransfer == GWN_REG_EDITTED_ROUTE || u16FirstRegisterOfTransfer == GWN_REG_MODIFIED_ROUTE;
    return bTwoHeaders ? ROUTE_EDIT_HEADER_REGISTERS : ROUTE_HEADER_REGISTERS;
  }
  if (r.u16Message_Number == r.u16Max_Messages) return ROUTE_STATUS_READ_REGISTERS;
  // Six points make 3 + 15 * 6 = 93 registers. The count must already be that of the message to be
  // read, as vNextTransferMessage sets it.
  return ROUTE_POINT_MESSAGE_HEAD + WAYPOINT_BLOCK_REGISTERS * r.u16Waypoint_Count;
}

// Two registers hold the count, two the date, and the name starts at nFirst + 4.
void vInsertRouteHeader(U8 *pu8Frame, int nFirst, const ROUTE *pRoute) {
  U_ACCESSORY_vInsertRegister32(pu8Frame, nFirst, pRoute->nCount & COUNT_MASK);
  U_ACCESSORY_vInsertRegister32(pu8Frame, nFirst + 2, pRoute->u32DateTime);
  vInsertName(pu8Frame, nFirst + 4, pRoute->sName, NAV_ROUTE_NAME_LEN);
}

void vExtractRouteHeader(const U8 *pu8Reply, int nFirst, ROUTE *pRoute) {
  pRoute->nCount = U_ACCESSORY_vExtractRegister32(pu8Reply, nFirst) & COUNT_MASK;
  // The header carries no such flag; a route that comes over the link is marked as shared.
  pRoute->bRtNotShared = 0;
  pRoute->u32DateTime = U_ACCESSORY_vExtractRegister32(pu8Reply, nFirst + 2);
  vExtractName(pu8Reply, nFirst + 4, pRoute->sName, NAV_ROUTE_NAME_LEN);
}

// A table of 120 entries is read as 50, 50 and 20 registers; the 0 that follows tells the caller
// it is complete.
int nTableReadCount(U16 u16Entries, U16 u16Done) {
  return u16Done >= u16Entries ? 0 : std::min(TABLE_READ_REGISTERS, u16Entries - u16Done);
}

// 2900 stored of 2950 leaves 50. A count above the capacity gives 0 and not a negative number of
// places.
S16 s16FreePlaces(S16 s16Stored, U16 u16Max) {
  return s16Stored <= static_cast<S16>(u16Max) ? static_cast<S16>(u16Max - s16Stored) : 0;
}

// The degrees share the register with the command and have its low seven bits, so 0 to 127 pass
// unchanged: 45 adds 0x2D to the command.
U16 u16GridRotateCommand(U16 u16Degrees) { return static_cast<U16>(NDC_ROTATE_GRID | (u16Degrees & 0x7F)); }

BOOLEAN bReadStorageStatus(const MSG_SEND_2_ACCESSORY *pMsg, int nRegisters, STORAGE_STATUS_BLOCK *pOut) {
  // These lengths end where a group of fields ends, so a group is read whole or not at all.
  if (nRegisters != 2 && nRegisters != 8 && nRegisters != 14 && nRegisters != 18) return FALSE;
  if (!bReplyHolds(pMsg, nRegisters)) return FALSE;
  const U8 *r = pMsg->pu8Receive;
  *pOut = STORAGE_STATUS_BLOCK{};
  // The record was zeroed, so groups beyond the read stay 0; nRegisters tells the caller which
  // zeros were really read.
  pOut->nRegisters = nRegisters;
  pOut->u32Sequence = U_ACCESSORY_vExtractRegister32(r, 0);
  if (nRegisters >= 8) {
    // The link interleaves waypoints and routes here: shared waypoints, shared routes, locked
    // waypoints, locked routes. vApplyOtherCounts expects both waypoint counts first, so the
    // fields must be passed by name and not in this order.
    pOut->s16WaypointsStored = s16Reg(r, 2), pOut->s16RoutesStored = s16Reg(r, 3);
    pOut->s16OtherWyptShared = s16Reg(r, 4), pOut->s16OtherRteShared = s16Reg(r, 5);
    pOut->s16OtherWyptLocked = s16Reg(r, 6), pOut->s16OtherRteLocked = s16Reg(r, 7);
  }
  if (nRegisters >= 14) {
    pOut->u16WaypointEntries = U_ACCESSORY_vExtractRegister(r, 8);
    pOut->u16RouteEntries = U_ACCESSORY_vExtractRegister(r, 9);
    pOut->u16TrackedWptAdded = U_ACCESSORY_vExtractRegister(r, 10);
    pOut->u16TrackedRteAdded = U_ACCESSORY_vExtractRegister(r, 11);
    pOut->u16TrackedWptDeleted = U_ACCESSORY_vExtractRegister(r, 12);
    pOut->u16TrackedRteDeleted = U_ACCESSORY_vExtractRegister(r, 13);
  }
  // Registers 14 and 15 of the block are passed over; the two status words are the last ones.
  if (nRegisters == 18) {
    pOut->u16LocalMode = U_ACCESSORY_vExtractRegister(r, 16);
    pOut->u16OtherStatus = U_ACCESSORY_vExtractRegister(r, 17);
  }
  return TRUE;
}

// The block starts at register 50, two after the storage block, so its register 0 is that block's
// register 2. When the entry counts are refused, pOut is already filled, so its content counts
// only after TRUE.
BOOLEAN bReadPreSync(const MSG_SEND_2_ACCESSORY *pMsg, PRESYNC_BLOCK *pOut) {
  if (!bReplyHolds(pMsg, PRESYNC_REGISTERS)) return FALSE;
  const U8 *r = pMsg->pu8Receive;
  pOut->s16WaypointsStored = s16Reg(r, 0), pOut->s16RoutesStored = s16Reg(r, 1);
  pOut->s16OtherWyptShared = s16Reg(r, 2), pOut->s16OtherRteShared = s16Reg(r, 3);
  pOut->s16OtherWyptLocked = s16Reg(r, 4), pOut->s16OtherRteLocked = s16Reg(r, 5);
  pOut->u16WaypointEntries = U_ACCESSORY_vExtractRegister(r, 6);
  pOut->u16RouteEntries = U_ACCESSORY_vExtractRegister(r, 7);
  // The tracking lists and hash tables are sized by these counts: a link
  // claiming more than it can hold is not believed.
  if (pOut->u16WaypointEntries > LINK_MAX_WAYPOINTS || pOut->u16RouteEntries > LINK_MAX_ROUTES) {
    log_me("gateway: the link claims %u waypoint and %u route entries, more than it holds; not used",
           static_cast<unsigned>(pOut->u16WaypointEntries), static_cast<unsigned>(pOut->u16RouteEntries));
    return FALSE;
  }
  return TRUE;
}

// The stored and the free counts are set together, so the two cannot drift apart: 2900 waypoints
// also set 50 free places.
void vApplyStoredCounts(S16 s16Waypoints, S16 s16Routes) {
  s_MlinkStatus.mLnkWyptFull = s16Waypoints;
  s_MlinkStatus.mLnkWyptEmpty = s16FreePlaces(s16Waypoints, LINK_MAX_WAYPOINTS);
  s_MlinkStatus.mLnkRteFull = s16Routes;
  s_MlinkStatus.mLnkRteEmpty = s16FreePlaces(s16Routes, LINK_MAX_ROUTES);
}

void vApplyOtherCounts(S16 s16WptShared, S16 s16WptLocked, S16 s16RteShared, S16 s16RteLocked) {
  MESHLANE_STATUS &s = s_MlinkStatus;
  // The mirror of vLocalCounts: the primary unit keeps its own counts in u1 and the other unit's
  // in u2. Using the same half in both would overwrite this unit's counts.
  if (s_bPrimaryUnit) {
    s.u2WyptShared = s16WptShared, s.u2WyptLocked = s16WptLocked, s.u2RteShared = s16RteShared,
    s.u2RteLocked = s16RteLocked;
  } else {
    s.u1WyptShared = s16WptShared, s.u1WyptLocked = s16WptLocked, s.u1RteShared = s16RteShared,
    s.u1RteLocked = s16RteLocked;
  }
}

}  // namespace gateway_nav

using namespace gateway_nav;

// The waypoint block is laid out byte by byte here rather than register by
// register: it is the bulk of every route and synchronisation transfer.
void T_GATEWAY_NAV_vInsertWayPoint(U8 *pu8Frame, int nFirstRegister, const WAYPOINT *pWaypoint) {
  // The fixed fields fill the first 18 bytes of the block's 30, which leaves 12 for the name.
  // T_GATEWAY_NAV_vExtractWayPoint uses the same offsets, so a change here has to be made there
  // too.
  U8 *p = pu8Frame + WRITE_DATA_OFFSET + 2 * nFirstRegister;
  vPut16(p, pWaypoint->u8Status);
  vPut16(p + 2, pWaypoint->u8Icon);
  vPut16(p + 4, pWaypoint->u16Depth);
  vPut32(p + 6, pWaypoint->u32DateTime);
  // Signed coordinates travel as their bit pattern: -1 goes out as 0xFFFFFFFF and the cast on the
  // reading side brings back -1.
  vPut32(p + 10, static_cast<U32>(pWaypoint->pt.x));
  vPut32(p + 14, static_cast<U32>(pWaypoint->pt.y));
  std::memcpy(p + 18, pWaypoint->sName, NAV_WAYPOINT_NAME_LEN);  // first character in the high byte
}

void T_GATEWAY_NAV_vExtractWayPoint(const U8 *pu8Reply, int nFirstRegister, WAYPOINT *pWaypoint) {
  const U8 *p = pu8Reply + READ_DATA_OFFSET + 2 * nFirstRegister;
  // Clears the fields the link does not carry, so the record holds nothing left over from the
  // caller's stack.
  std::memset(pWaypoint, 0, sizeof *pWaypoint);
  // The low byte of the register is used and its top two bits are dropped, so 0xC2 is taken as
  // status 2.
  pWaypoint->u8Status = p[1] & 0x3F;
  pWaypoint->u8Icon = p[3];
  pWaypoint->u16Depth = u16Get16(p + 4);
  pWaypoint->u32DateTime = u32Get32(p + 6);
  pWaypoint->pt.x = static_cast<S32>(u32Get32(p + 10));
  pWaypoint->pt.y = static_cast<S32>(u32Get32(p + 14));
  std::memcpy(pWaypoint->sName, p + 18, NAV_WAYPOINT_NAME_LEN);
}

ROUTE_READ_RESULT T_GATEWAY_NAV_vProcessRoute(const MSG_SEND_2_ACCESSORY *pMsg, BOOLEAN bProcessStatus,
                                              BOOLEAN bTemporary) {
  ROUTE_MULTI_MESSAGE &r = s_tRouteRead;
  // The three head registers must be there before the message number, the last number and the
  // point count can be read.
  if (!bReplyHolds(pMsg, ROUTE_POINT_MESSAGE_HEAD)) {
    log_me("link route message too short");
    return ROUTE_READ_REFUSED;
  }
  const U8 *p = pMsg->pu8Receive;
  const U16 k = U_ACCESSORY_vExtractRegister(p, 0);
  const U16 m = U_ACCESSORY_vExtractRegister(p, 1);
  const U16 n = U_ACCESSORY_vExtractRegister(p, 2);
  // M is fixed by the header; a later message that names another M or a
  // number beyond it belongs to no transfer this unit knows.
  if (k > m || (k > 0 && m != r.u16Max_Messages)) {
    log_me("link route message %u of %u refused", unsigned{k}, unsigned{m});
    return ROUTE_READ_REFUSED;
  }
  // A message refused above leaves the transfer as it was; from here on the record follows the
  // numbers the link sent.
  r.u16Message_Number = k;
  r.u16Max_Messages = m;
  r.u16Waypoint_Count = n;
  // The test for k > 0 keeps a message 0 of 0 from ending the transfer: it is taken as a header.
  if (k == m && k > 0) {
    if (bProcessStatus) {
      if (!bReplyHolds(pMsg, ROUTE_STATUS_READ_REGISTERS)) return ROUTE_READ_REFUSED;
      // The sequence takes registers 3 and 4 and the stored counts 5 and 6. The other unit's
      // counts in 7 to 10 stand with both waypoint counts first, unlike in the storage block, and
      // so fit vApplyOtherCounts as they come.
      s_u32MeshlaneSequenceNumber = U_ACCESSORY_vExtractRegister32(p, 3);
      vApplyStoredCounts(s16Reg(p, 5), s16Reg(p, 6));
      vApplyOtherCounts(s16Reg(p, 7), s16Reg(p, 8), s16Reg(p, 9), s16Reg(p, 10));
    }
    return ROUTE_READ_COMPLETE;
  }
  if (k == 0) {
    if (!bReplyHolds(pMsg, ROUTE_HEADER_REGISTERS)) return ROUTE_READ_REFUSED;
    ROUTE *pRoute = pTransferRoute(&r);
    // The header does not bring the hide flag, so the route's present value is carried over the
    // decoding.
    const U32 u32Hide = pRoute->bHide;
    // Each entry becomes 0xFFFF until its point message arrives, so no waypoint id of an earlier
    // route stays behind.
    std::memset(pRoute->anWaypoint, 0xFF, sizeof pRoute->anWaypoint);
    vExtractRouteHeader(p, 3, pRoute);
    pRoute->bHide = u32Hide;
    // A route to travel carries its direction in bit 16 of its count.
    if (bTemporary && (pRoute->nCount & TRAVEL_REVERSE_BIT) != 0) {
      // The bit is taken off before the limit is tested: 0x10005 becomes a route of 5 points
      // travelled backwards.
      r.bReverse = TRUE;
      pRoute->nCount = pRoute->nCount & ~TRAVEL_REVERSE_BIT;
    }
    if (pRoute->nCount > NAV_ROUTE_POINTS) {
      log_me("link route of %u points refused", static_cast<unsigned>(pRoute->nCount));
      // With the count at 0, a later message that carries points no longer fits the route and is
      // refused too.
      pRoute->nCount = 0;
      return ROUTE_READ_REFUSED;
    }
    return ROUTE_READ_MORE;
  }
  ROUTE *pRoute = pTransferRoute(&r);
  // The offset brings a second route back to its own first point: message 3 with offset 12 starts
  // at 2 * 6 - 12 = 0.
  const int nFirst = (k - 1) * ROUTE_POINTS_PER_MESSAGE - r.u16Index_Offset;
  // The whole message is checked before the first waypoint is looked up or added, so a refused
  // message leaves nothing in the store. In a route of 8 points message 2 starts at 6: 2 points
  // fit, 3 are refused. Before a header the cleared count of 0 refuses all points.
  if (n > ROUTE_POINTS_PER_MESSAGE || nFirst < 0 || nFirst + n > static_cast<int>(pRoute->nCount) ||
      !bReplyHolds(pMsg, ROUTE_POINT_MESSAGE_HEAD + WAYPOINT_BLOCK_REGISTERS * n)) {
    log_me("link route points %d+%u of %u refused", nFirst, unsigned{n}, static_cast<unsigned>(pRoute->nCount));
    return ROUTE_READ_REFUSED;
  }
  for (int i = 0; i < n; ++i) {
    WAYPOINT w;
    T_GATEWAY_NAV_vExtractWayPoint(p, ROUTE_POINT_MESSAGE_HEAD + WAYPOINT_BLOCK_REGISTERS * i, &w);
    if (bTemporary) w.u8Status = 2;
    // The route keeps this unit's own id for the waypoint, since the block from the link brings
    // the content and no id.
    pRoute->anWaypoint[nFirst + i] = s_pfLocalWaypoint(&w);
  }
  return ROUTE_READ_MORE;
}

// Builds the message the record stands at and does not move the record on, so the same message can
// be built again for a retry. vNextTransferMessage makes the step to the next one.
U8 *T_GATEWAY_NAV_pSetupRouteWriteMsg(U16 u16FirstRegister) {
  ROUTE_MULTI_MESSAGE &w = s_tRouteWrite;
  const ROUTE *pRoute = pTransferRoute(&w);
  const U16 k = w.u16Message_Number;
  // The cap keeps the frame at no more than six waypoint blocks, whatever the record says.
  const U16 n = std::min<U16>(w.u16Waypoint_Count, ROUTE_POINTS_PER_MESSAGE);
  // An edit or a modify sends the old and the new header in message 0.
  const bool bTwoHeaders = u16FirstRegister == GWN_REG_EDITTED_ROUTE || u16FirstRegister == GWN_REG_MODIFIED_ROUTE;
  int nRegisters = ROUTE_POINT_MESSAGE_HEAD + WAYPOINT_BLOCK_REGISTERS * n;
  if (k == 0)
    nRegisters = (bTwoHeaders ? ROUTE_EDIT_HEADER_REGISTERS : ROUTE_HEADER_REGISTERS) + WAYPOINT_BLOCK_REGISTERS * n;
  else if (k == w.u16Max_Messages) nRegisters = ROUTE_STATUS_WRITE_REGISTERS;
  // Each message has its own register: message 2 of a new route goes to 384 + 2 = 386.
  U8 *pFrame = pu8WriteFrame(static_cast<U16>(u16FirstRegister + k), nRegisters);
  U_ACCESSORY_vInsertRegister(pFrame, 0, k);
  U_ACCESSORY_vInsertRegister(pFrame, 1, w.u16Max_Messages);
  U_ACCESSORY_vInsertRegister(pFrame, 2, n);
  if (k == 0) {
    vInsertRouteHeader(pFrame, 3, bTwoHeaders ? &w.tOld_Route : pRoute);
    // The new header follows directly on the old one: 3 head registers and 14 of the old header
    // make 17.
    if (bTwoHeaders) vInsertRouteHeader(pFrame, ROUTE_HEADER_REGISTERS, &w.tNew_Route);
  } else if (k == w.u16Max_Messages) {
    S16 as16[4];
    // The counts are fetched when the status message is built, so they reflect the store at the
    // end of the transfer and also refresh this unit's half of the record.
    vLocalCounts(as16);
    for (int i = 0; i < 4; ++i) U_ACCESSORY_vInsertRegister(pFrame, 3 + i, static_cast<U16>(as16[i]));
  } else {
    // The same positions as in T_GATEWAY_NAV_vProcessRoute, so both directions agree on which
    // point a block holds.
    const int nFirst = (k - 1) * ROUTE_POINTS_PER_MESSAGE - w.u16Index_Offset;
    for (int i = 0; i < n; ++i) {
      const int nPoint = nFirst + i;
      WAYPOINT wp;
      // Each point has its fixed block of 15 registers, so one that is passed over does not shift
      // those after it.
      if (nPoint < 0 || nPoint >= static_cast<int>(NAV_ROUTE_POINTS)) continue;
      if (s_pfCopyWaypoint(pRoute->anWaypoint[nPoint], &wp))
        T_GATEWAY_NAV_vInsertWayPoint(pFrame, ROUTE_POINT_MESSAGE_HEAD + WAYPOINT_BLOCK_REGISTERS * i, &wp);
    }
  }
  return pFrame;
}

// ---- Single requests ----------------------------------------------------------------

void T_GATEWAY_NAV_vRequestUnitType(void) {
  vRead(GWN_REG_UNIT_TYPE, 1, RESPONSE_STARTUP_SEQUENCE__IDENTIFY_UNITTYPE, 0);
}
// The code is sent as the parameter too, so a retry can ask with the same code: 6 during start-up,
// 8 when the other unit comes on line later.
void T_GATEWAY_NAV_vRequestIdentification(U32 u32Code) { vRead(GWN_REG_IDENTIFICATION, 13, u32Code, u32Code); }
void T_GATEWAY_NAV_vRequestConnectStatus(U32 u32Code) {
  vRead(GWN_REG_STORAGE_STATUS, STORAGE_STATUS_REGISTERS, u32Code, u32Code);
}
// Eight registers reach as far as the other unit's counts. The flag travels as the parameter and
// returns to vStorageStatus with the reply.
void T_GATEWAY_NAV_vRequestStorageStatus(BOOLEAN bStoreSequence) {
  vRead(GWN_REG_STORAGE_STATUS, 8, REQUEST_STORAGE_STATUS, bStoreSequence);
}
// The same eight registers as the storage status read; the different code sends the reply to
// vStorageDBSeq, which decides by participation.
void T_GATEWAY_NAV_vRequestStorageDBSeqStatus(void) {
  vRead(GWN_REG_STORAGE_STATUS, 8, REQUEST_STORAGE_DBSEQ_STATUS, 0);
}
// Fourteen registers add the entry counts and the tracked additions and deletions to the stored
// counts.
void T_GATEWAY_NAV_vSyncStorageStatus(void) { vRead(GWN_REG_STORAGE_STATUS, 14, REQUEST_SYNC_STORAGE_STATUS, 0); }
void T_GATEWAY_NAV_vRequestPreSyncStorage(void) { vRead(GWN_REG_PRESYNC, PRESYNC_REGISTERS, REQUEST_PRESYNC_STORAGE, 0); }
void T_GATEWAY_NAV_vRequestNDCommand(void) { vRead(GWN_REG_ND_COMMAND, 1, REQUEST_NAVDATA_COMMAND, 0); }
void T_GATEWAY_NAV_vRequestNewWaypoint(void) { vRead(GWN_REG_NEW_WAYPOINT, 20, REQUEST_NEW_WAYPOINT, 0); }
void T_GATEWAY_NAV_vRequestModifiedWaypoint(void) {
  vRead(GWN_REG_MODIFIED_WAYPOINT, 33, REQUEST_MODIFIED_WAYPOINT, 0);
}
void T_GATEWAY_NAV_vRequestDeletedWaypoint(void) { vRead(GWN_REG_DELETED_WAYPOINT, 20, REQUEST_DELETED_WAYPOINT, 0); }
void T_GATEWAY_NAV_vRequestTargetWaypoint(void) {
  vRead(GWN_REG_TARGET_WAYPOINT, WAYPOINT_BLOCK_REGISTERS, REQUEST_TARGET_WAYPOINT, 0);
}
void T_GATEWAY_NAV_vRequestGridWaypoint(void) {
  vRead(GWN_REG_GRID_WAYPOINT, WAYPOINT_BLOCK_REGISTERS, REQUEST_GRID_WAYPOINT, 0);
}
void T_GATEWAY_NAV_vRequestTravelWaypoint(void) {
  vRead(GWN_REG_TRAVEL_WAYPOINT, WAYPOINT_BLOCK_REGISTERS, REQUEST_TRAVEL_WAYPOINT, 0);
}
void T_GATEWAY_NAV_vRequestMOBWaypoint(void) {
  vRead(GWN_REG_MOB_WAYPOINT, WAYPOINT_BLOCK_REGISTERS, REQUEST_MOB_WAYPOINT, 0);
}
void T_GATEWAY_NAV_vRequestNDDeleteCommand(void) {
  vRead(GWN_REG_ND_DELETE_COMMAND, 1, REQUEST_NAVDATA_DELETE_COMMAND, 0);
}
void T_GATEWAY_NAV_vRequestNDSyncCommand(void) { vRead(GWN_REG_ND_SYNC_COMMAND, 1, REQUEST_NAVDATA_SYNC_COMMAND, 0); }

namespace {
// s_tRouteRead must already stand at the wanted message. Message 1 of a new route with 6 points is
// read from register 385 with 93 registers. Nothing is moved on here, so calling it again repeats
// the same read.
void vRequestNextRoute(U16 u16Base, U32 u32Code) {
  vRead(static_cast<U16>(u16Base + s_tRouteRead.u16Message_Number), nRouteReadRegisters(u16Base), u32Code, 0);
}
}  // namespace

void T_GATEWAY_NAV_vRequestNextNewRoute(void) { vRequestNextRoute(GWN_REG_NEW_ROUTE, REQUEST_NEW_ROUTE); }
void T_GATEWAY_NAV_vRequestNextEdittedRoute(void) {
  vRequestNextRoute(GWN_REG_EDITTED_ROUTE, REQUEST_EDITTED_ROUTE);
}
void T_GATEWAY_NAV_vRequestNextModifiedRoute(void) {
  vRequestNextRoute(GWN_REG_MODIFIED_ROUTE, REQUEST_MODIFIED_ROUTE);
}
void T_GATEWAY_NAV_vRequestNextDeletedRoute(void) { vRequestNextRoute(GWN_REG_DELETED_ROUTE, REQUEST_DELETED_ROUTE); }
// Begins a transfer, while T_GATEWAY_NAV_vRequestNextDeletedRoute continues one. The record is
// cleared first, which puts it at message 0, and bOldNotNew makes the deleted route arrive in
// tOld_Route.
void T_GATEWAY_NAV_vRequestDeletedRoute(void) {
  s_tRouteRead = ROUTE_MULTI_MESSAGE{};
  s_tRouteRead.bActive = TRUE;
  s_tRouteRead.bOldNotNew = TRUE;
  vRead(GWN_REG_DELETED_ROUTE, ROUTE_HEADER_REGISTERS, REQUEST_DELETED_ROUTE, 0);
}
void T_GATEWAY_NAV_vRequestNextTravelRoute(void) { vRequestNextRoute(GWN_REG_TRAVEL_ROUTE, REQUEST_TRAVEL_ROUTE); }

namespace {
void vWriteCounts(U32 u32Code) {
  S16 as16[4];
  vLocalCounts(as16);
  // The link keeps them as shared waypoints, shared routes, locked waypoints,
  // locked routes.
  U8 *p = pu8WriteFrame(GWN_REG_LOCAL_COUNTS, 4);
  U_ACCESSORY_vInsertRegister(p, 0, static_cast<U16>(as16[0]));
  // vLocalCounts delivers both waypoint counts first, so entries 1 and 2 change places on their
  // way to the link.
  U_ACCESSORY_vInsertRegister(p, 1, static_cast<U16>(as16[2]));
  U_ACCESSORY_vInsertRegister(p, 2, static_cast<U16>(as16[1]));
  U_ACCESSORY_vInsertRegister(p, 3, static_cast<U16>(as16[3]));
  vSendWrite(p, u32Code, 0);
}
}  // namespace

// The same write as T_GATEWAY_NAV_vLoadStorageMsg under another code: this one leads on to the
// connection status, while RESPONSE_STORAGE_STATUS_DATA has no follow-on.
void T_GATEWAY_NAV_vHandleStartupStorage(void) { vWriteCounts(RESPONSE_STARTUP_SEQUENCE__INIT_STORAGE); }
void T_GATEWAY_NAV_vLoadStorageMsg(void) { vWriteCounts(RESPONSE_STORAGE_STATUS_DATA); }
void T_GATEWAY_NAV_vClearStorageAttention(void) {
  // The bit is cleared by writing it, so the other attention bits are left out of the value.
  vWriteOne(GWN_REG_ATTENTION, STORAGE_STATUS_ATTENTION, RESPONSE_ACKNOWLEDGE, STORAGE_STATUS_ATTENTION);
}
void T_GATEWAY_NAV_vSendNavCommand(U16 u16Command) {
  vWriteOne(GWN_REG_ND_COMMAND, u16Command, RESPONSE_NAVDATA_COMMAND, 0);
}
void T_GATEWAY_NAV_vSendNDDeleteCommand(void) {
  // Parameter 0 is what vRetryDelete recognises as this command when it has to be written again.
  vWriteOne(GWN_REG_ND_DELETE_COMMAND, static_cast<U16>(NDDC_DELETE_ALL_SHARED), RESPONSE_NAVDATA_DELETE_COMMAND, 0);
}
void T_GATEWAY_NAV_vClearNDAttnFlags(U16 u16Bits) {
  // The bits go out as the register value and as the parameter, so a retry or a failure knows
  // which ones were to be cleared.
  vWriteOne(GWN_REG_ND_ATTENTION, u16Bits, RESPONSE_CLEAR_ND_ATTENTION, u16Bits);
}

// Synchronisation commands (register 377), one register each.
void T_GATEWAY_NAV_vStartMLSyncTracking(U32 u32Code) {
  // The caller's code decides how the synchronisation goes on after the write; it is sent as the
  // parameter too, so the reply also brings it back there.
  vWriteOne(GWN_REG_ND_SYNC_COMMAND, NDC_START_SYNC_TRACKING, u32Code, u32Code);
}
void T_GATEWAY_NAV_vStopMLSyncTracking(void) {
  vWriteOne(GWN_REG_ND_SYNC_COMMAND, NDC_STOP_SYNC_TRACKING, RESPONSE_STOPTRACKING_ENDSYNC, 0);
}
void T_GATEWAY_NAV_vSendMLBulkDeleteTracked(void) {
  vWriteOne(GWN_REG_ND_SYNC_COMMAND, NDC_START_BULKDELETE_TRACKED, RESPONSE_BULK_TRACKED_DELETE, 0);
}
void T_GATEWAY_NAV_vSendRemoteStartTrackedSync(void) {
  vWriteOne(GWN_REG_ND_SYNC_COMMAND, NDC_START_REMOTE_TRACKED_SYNC, RESPONSE_START_REMOTE_SYNC, 0);
}
// The other unit's screen is closed only while it is there to read the command.
void T_GATEWAY_NAV_vSendCancelSyncView(BOOLEAN bRemoteOnLine) {
  if (bRemoteOnLine) vWriteOne(GWN_REG_ND_SYNC_COMMAND, NDC_CANCEL_SYNC_VIEW, RESPONSE_CANCEL_SYNC_VIEW, 0);
}
// Synchronisation route n (from 1), message k of s_tRouteRead.
void T_GATEWAY_NAV_vRequestRecvSyncRoute(U16 u16SyncCount) {
  // Each route has 32 registers of its own, one per message: route 2, message 1 is at 0x2000 + 64
  // + 1 = 0x2041. The base passed for the length is neither the edit nor the modify one, so
  // message 0 is read with a single header.
  vRead(static_cast<U16>(GWN_REG_SYNC_ROUTE + 32 * u16SyncCount + s_tRouteRead.u16Message_Number),
        nRouteReadRegisters(GWN_REG_SYNC_ROUTE), RESPONSE_SYNC_RECV_ROUTE, 0);
}
