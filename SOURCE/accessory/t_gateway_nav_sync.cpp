// Synchronisations between this unit's navigation store and the link's: the
// link's counts read first, then one register request per step, each reply
// (or the next 70 ms tick) running the next step: this unit's shared items
// sent, the link's items received, items on one side only removed, the
// link's recorded changes taken over, and the end that reports, keeps or
// drops this unit's participation.
#include <algorithm>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway_nav.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_gateway_nav_task.h"

namespace gateway_nav {

// Left at GWNAVDATA_REMOTE_SYNC_IN_PROGRESS by T_GATEWAY_NAV_vFinishSync when the other unit is
// asked to take over the link's changes.
GWNAVDATA_STATUS s_eNavDataStatus = GWNAVDATA_NO_STATUS;
// A non-null pointer means that an operation or a hash comparison is under way. vNewSyncRecords
// makes the record, vFreeSyncData drops it, and late replies are recognised by finding null here.
MESHLANE_SYNC_DATA *s_ptMlinkSync = nullptr;
// Names the step that both the tick and a retry run through pfStepOf, so it has to match the
// request that is outstanding.
SYNCHRONIZATION_MODES s_tSyncMode = SYNC_NOT_RUNNING;
// The cursor of the current step, whose meaning changes with the step: a local slot, an entry of
// the link's tables counted from 0, an item number of the link counted from 1, or the table
// entries read so far. Each change of step must therefore give it a fitting start value through
// vGoTo or by hand.
U16 s_u16SyncCount = 0;
// Set when no reply is awaited and the next tick may run the step in s_tSyncMode.
BOOLEAN s_bNextSyncReady = FALSE;

namespace {

// As a cursor it stands for "before the first item": u16From turns it into 0, whereas a cursor of
// 0 makes the search begin at 1. As a result it means nothing found, and being the largest U16 it
// fails every "below the length" test.
constexpr U16 NO_ITEM = 0xFFFF;
constexpr const char *SYNC_FAILED_TEXT = "Meshlane Sync Failed--Participation Cancelled";

// Needs a record in place. Functions that a late reply can reach test s_ptMlinkSync before they
// use it.
MESHLANE_SYNC_DATA &d() { return *s_ptMlinkSync; }
// The results are a separate record because they stay after vFreeSyncData has dropped the working
// data.
MESHLANE_SYNC_RESULTS &res() { return *s_ptSyncResults; }

// The first index a "next" step looks at.
U16 u16From() { return s_u16SyncCount == NO_ITEM ? 0 : static_cast<U16>(s_u16SyncCount + 1); }

// A length of 0 gives null instead of an empty block, so users of a list test the pointer as well
// as the length. The list belongs to the synchronisation record and goes with vFreeLists.
U8 *pu8NewList(U16 n, U8 u8Fill) {
  if (n == 0) return nullptr;
  auto *p = static_cast<U8 *>(H_MEMORY_pvMalloc(n));
  std::memset(p, u8Fill, n);
  return p;
}

// The pointers are cleared as well because null is how the steps see that there is no list, and
// because this runs several times in one operation: at a change of list, at its end and from
// vFreeSyncData.
void vFreeLists() {
  H_MEMORY_vFree(d().pWayptFlags);
  H_MEMORY_vFree(d().pRouteFlags);
  d().pWayptFlags = d().pRouteFlags = nullptr;
}

// Tells the gateway task that a synchronisation runs here (1, from T_GATEWAY_NAV_vSendStartSync)
// or has ended (0, from T_GATEWAY_NAV_vFinishSync).
void vSendLocalSyncStatus(U8 u8Syncing) {
  auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  m->Header.Cmd = CMD_ID_GATEWAY_DATA;
  m->datatype = GW_ND_Local_SyncStatus;
  // The flag travels in a block of its own, since the message carries a pointer and this call
  // returns before the receiver reads it.
  m->gwdata = H_MEMORY_pvCalloc(1, 1);
  *static_cast<U8 *>(m->gwdata) = u8Syncing;
  L_MBOX_Send(M_GATEWAY, &m->Header.msghdr, NORMAL_PRIORITY, 0);
}

// ---- What qualifies ----------------------------------------------------------

const WAYPOINT *pWaypointAt(U16 i) { return i < NAV_WAYPOINT_SLOTS ? T_NAV_pGetWaypoint(i) : nullptr; }
// The bound lets a cursor of NO_ITEM or a list longer than the store come out as null, which the
// callers test.
const ROUTE *pRouteAt(U16 i) { return i < NAV_ROUTE_SLOTS ? T_NAV_pGetRoute(i) : nullptr; }

// Group headers and bodies occupy slots of the waypoint store but are not waypoints to exchange.
bool bGroupSlot(const WAYPOINT *w) { return w->u8Status == GROUP_STATUS_HEADER || w->u8Status == GROUP_STATUS_BODY; }
bool bSharedWaypoint(const WAYPOINT *w) {
  return w != nullptr && w->u8Status != WAYPOINT_STATUS_FREE && w->u8Status != WAYPOINT_STATUS_TEMPORARY &&
         !bGroupSlot(w) && !w->bWpNotShared;
}
// A route without points still counts as in use when it has a date and time, so vNextSyncSendRoute
// sends it too; the steps that work from flags leave empty routes out.
bool bRouteInUse(const ROUTE *r) { return r != nullptr && (r->nCount != 0 || r->u32DateTime != 0); }

// A missing list or an index past its end reads as 0, so the callers need no test of their own.
U8 u8Flag(const U8 *pList, U16 u16Len, U16 i) { return pList != nullptr && i < u16Len ? pList[i] : 0; }

// The next index from u16From() below the bound whose flag is this value.
U16 u16NextFlagged(const U8 *pList, U16 u16Len, U8 u8Want) {
  // The search leaves the cursor alone; the caller stores the result. With the cursor at 4 it
  // looks at 5 first, with NO_ITEM at 0.
  for (U16 i = u16From(); i < u16Len; ++i)
    if (pList != nullptr && pList[i] == u8Want) return i;
  // Also the answer when there is no list, which lets a step with nothing to do pass straight to
  // the next kind.
  return NO_ITEM;
}

// Successive calls on one list act on each other's results, so their order matters when the new
// value of one is the old value of another.
void vReplace(U8 *pList, U16 u16Len, U8 u8From, U8 u8To) {
  for (U16 i = 0; pList != nullptr && i < u16Len; ++i)
    if (pList[i] == u8From) pList[i] = u8To;
}

// ---- Writes and reads of one step ------------------------------------------------

void vWriteWaypointWithCounts(U16 u16Register, const WAYPOINT *w, U32 u32Code) {
  // The frame is the waypoint block followed by two more registers for the counts, which is why it
  // is two registers longer than the block.
  U8 *p = pu8WriteFrame(u16Register, WAYPOINT_BLOCK_REGISTERS + 2);
  T_GATEWAY_NAV_vInsertWayPoint(p, 0, w);
  // vLocalCounts fills four values; the first two go with a waypoint.
  S16 as16[4];
  vLocalCounts(as16);
  U_ACCESSORY_vInsertRegister(p, WAYPOINT_BLOCK_REGISTERS, static_cast<U16>(as16[0]));
  U_ACCESSORY_vInsertRegister(p, WAYPOINT_BLOCK_REGISTERS + 1, static_cast<U16>(as16[1]));
  vSendWrite(p, u32Code, 0);
}

// The waypoint of the current local slot with this unit's counts; a slot
// emptied meanwhile fails the operation.
void vWriteCurrentWaypoint(U16 u16Register, U32 u32Code) {
  // The waypoint is copied so that the frame can be built and sent after the store's lock is
  // released, whatever another task does to the slot meanwhile.
  WAYPOINT copy{};
  bool bThere = false;
  {
    // The inner block ends the hold before the send and before T_GATEWAY_NAV_vSyncFailed, which
    // does much more work than a lock on the store should cover.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const WAYPOINT *w = pWaypointAt(s_u16SyncCount);
    bThere = w != nullptr && w->u8Status != WAYPOINT_STATUS_FREE;
    if (bThere) copy = *w;
  }
  // The slot was chosen without the lock, so it is checked again here. A failure ends the whole
  // operation, not just this waypoint.
  if (!bThere) {
    log_me("gateway nav: local waypoint %u went during the synchronisation", unsigned{s_u16SyncCount});
    return T_GATEWAY_NAV_vSyncFailed();
  }
  vWriteWaypointWithCounts(u16Register, &copy, u32Code);
}

// The reply comes back to this task's mailbox, and the code given here picks its row in
// kSyncDispatch. Each code used must have a row there.
void vReadFrom(U16 u16Register, int nRegisters, U32 u32Code) {
  U_ACCESSORY_vSendReceiveMessage(u32Code, 0, s_mboxAccTsk, M_GATEWAY_NAV, u16Register, nRegisters, GATEWAY_ADDRESS);
}

// A route transfer written from message 0: the route given, at a base.
U16 s_u16RouteWriteBase = GWN_REG_NEW_ROUTE;
// Base and code are kept beside the transfer so that later messages and resends of the same route
// go to the same place and are answered by the same row of the dispatch table.
U32 s_u32RouteWriteCode = RESPONSE_SYNC_SEND_ROUTE;

// Limits the count to what the route's point array holds, whatever nCount says.
U32 u32RoutePoints(const ROUTE &r) { return std::min<U32>(r.nCount, NAV_ROUTE_POINTS); }

// Builds the frame from the present state of s_tRouteWrite, so a second call without
// vNextTransferMessage between them sends the same message again. That is how a retry works.
void vSendRouteWriteMessage() {
  vSendWrite(T_GATEWAY_NAV_pSetupRouteWriteMsg(s_u16RouteWriteBase), s_u32RouteWriteCode, s_u32RouteWriteCode);
}

// Begins a route transfer to the link and sends its first message. A removed route travels in the
// old half of the record, an added one in the new half, and bOldNotNew tells the later messages
// which half to read.
void vStartRouteTransfer(const ROUTE &r, bool bOld, U16 u16Base, U32 u32Code) {
  ROUTE_MULTI_MESSAGE &t = s_tRouteWrite;
  // Starts from a cleared record, so message number and progress of an earlier transfer cannot
  // carry over.
  t = ROUTE_MULTI_MESSAGE{};
  t.bActive = TRUE;
  t.bOldNotNew = bOld ? TRUE : FALSE;
  (bOld ? t.tOld_Route : t.tNew_Route) = r;
  t.u16Max_Messages = u16RouteMessages(u32RoutePoints(r));
  s_u16RouteWriteBase = u16Base;
  s_u32RouteWriteCode = u32Code;
  vSendRouteWriteMessage();
}

// The link took a message of the route being written: the next message, or
// the route is done and the step goes on at the next tick.
void vNextRouteWriteMessage() {
  ROUTE_MULTI_MESSAGE &t = s_tRouteWrite;
  // T_GATEWAY_NAV_vLocalSyncComplete clears the transfer, so a reply that arrives after the end
  // finds it inactive and sends nothing.
  if (!t.bActive) return;
  // Tested after the link has accepted a message, so the maximum is the number of the last message
  // and not a count: with 2, the transfer ends once message 2 is accepted.
  if (t.u16Message_Number >= t.u16Max_Messages) {
    t = ROUTE_MULTI_MESSAGE{};
    // The next route waits for the tick, while the messages within one route follow each other
    // directly.
    T_GATEWAY_NAV_vSignalNextSync();
    return;
  }
  // The point count must come from the half that is being sent; the other half is empty.
  const U32 n = u32RoutePoints(t.bOldNotNew ? t.tOld_Route : t.tNew_Route);
  vNextTransferMessage(&t, false, n, n);
  vSendRouteWriteMessage();
}

// A route read from message 0 at a base (a synchronisation or tracked slot).
U16 s_u16RouteReadBase = GWN_REG_SYNC_ROUTE;
// Kept for the whole route, as for writing: synchronisation routes and tracked routes use the same
// reader but have their replies handled by different rows.
U32 s_u32RouteReadCode = RESPONSE_SYNC_RECV_ROUTE;

// The message number is added to the route's base. For synchronisation route 3 the base is 96
// registers past GWN_REG_SYNC_ROUTE, so its message 1 is read at 97 past it.
void vRequestRouteMessage() {
  vReadFrom(static_cast<U16>(s_u16RouteReadBase + s_tRouteRead.u16Message_Number), nRouteReadRegisters(GWN_REG_NEW_ROUTE),
            s_u32RouteReadCode);
}

// Clears what was read before, so the caller of the previous route must have taken its copy
// already.
void vStartRouteRead(U16 u16Base, U32 u32Code) {
  s_tRouteRead = ROUTE_MULTI_MESSAGE{};
  s_tRouteRead.bActive = TRUE;
  s_u16RouteReadBase = u16Base;
  s_u32RouteReadCode = u32Code;
  vRequestRouteMessage();
}

// One message of the route being read; TRUE once it is whole. A message that
// does not fit the transfer fails the operation.
bool bRouteReadWhole(const MSG_SEND_2_ACCESSORY *pReply) {
  // Callers return at once on FALSE, which covers two cases: the next message has been requested,
  // or the operation has been failed. In neither may they go on to another item.
  ROUTE_MULTI_MESSAGE &r = s_tRouteRead;
  const ROUTE_READ_RESULT e = T_GATEWAY_NAV_vProcessRoute(pReply, TRUE);
  if (e == ROUTE_READ_COMPLETE) {
    // The route itself stays in tNew_Route for the caller to copy.
    r.bActive = FALSE;
    return true;
  }
  // Besides a reply that could not be used, this catches a route that asks for more although its
  // last message number is reached, which would otherwise be read without end.
  if (e != ROUTE_READ_MORE || r.u16Max_Messages <= r.u16Message_Number) {
    log_me("gateway nav: a route of the synchronisation could not be read");
    r = ROUTE_MULTI_MESSAGE{};
    T_GATEWAY_NAV_vSyncFailed();
    return false;
  }
  vNextTransferMessage(&r, false, r.tNew_Route.nCount, r.tNew_Route.nCount);
  vRequestRouteMessage();
  return false;
}

// ---- Taking the link's items here ------------------------------------------------

// The waypoint files of one take are held for the operation's end, which
// writes them all at once; until then the link still holds every one of them.
class FilesHeld {
 public:
  // The hold lasts as long as the object, so each way out of u16TakeWaypoint ends it. The files
  // themselves are written later by T_NAV_TWR_vWriteHeldWaypointFiles.
  FilesHeld() { T_NAV_TWR_vHoldWaypointFiles(TRUE); }
  ~FilesHeld() { T_NAV_TWR_vHoldWaypointFiles(FALSE); }
  // A copy would end the hold with its own destructor while the first object still relies on it.
  FilesHeld(const FilesHeld &) = delete;
  FilesHeld &operator=(const FilesHeld &) = delete;
};

// A waypoint of the link: added here when new, shared again when locked here.
// The local slot it ends in, or NO_ITEM.
U16 u16TakeWaypoint(WAYPOINT *pW) {
  // The lock covers search and store together; otherwise the slot found could change before it is
  // used.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Declared after the lock, so it is destroyed first and the hold ends while the store is still
  // locked.
  FilesHeld held;
  // Counts what arrived, including waypoints already here and those for which there is no room.
  ++d().u16WaypointsRecvd;
  U16 id = T_NAV_TWR_u16FindWaypoint(pW);
  if (id == NAV_NO_ITEM) {
    id = T_NAV_u16WaypointAdd(pW, TRUE, TRUE);
    if (id == NAV_NO_ITEM) {
      log_me("gateway nav: no room here for a waypoint of the link");
      // A full store skips this waypoint but does not fail the operation. vMarkSeen ignores
      // NO_ITEM because it lies past any list.
      return NO_ITEM;
    }
    // Without this link the new waypoint would be in the store but not in the root group.
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), id);
    ++res().u16UnitWayptAdds;
  } else if (const WAYPOINT *pHere = T_NAV_pGetWaypoint(id); pHere != nullptr && pHere->bWpNotShared) {
    // The link's version is stored over the locked one in the same slot. A waypoint found here and
    // already shared is left as it is, and its slot is still returned so that it gets marked as
    // seen.
    T_NAV_vSaveWaypoint(id, pW, TRUE, TRUE);
    ++res().u16UnitWayptShares;
  }
  return id;
}

// A route of the link: stored in a free slot when new (none: skipped), shared
// again when locked here. The local slot, or NO_ITEM.
U16 u16TakeRoute(ROUTE *pR) {
  // Works like u16TakeWaypoint: find, else store as new, else share again, with the lock held
  // throughout.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  ++d().u16RoutesRecvd;
  U16 u16Slot = T_NAV_TWR_u16FindRoute(pR);
  if (u16Slot == NAV_NO_ITEM) {
    u16Slot = T_NAV_u16FindAvailableRoute(FALSE);
    if (u16Slot == NAV_NO_ITEM) {
      log_me("gateway nav: no free route slot here, a route of the link is skipped");
      return NO_ITEM;
    }
    T_NAV_vRouteStore(u16Slot, pR, TRUE, TRUE);
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), U_NAV_TWR_u16RouteId(u16Slot));
    ++res().u16UnitRouteAdds;
  } else if (const ROUTE *pHere = T_NAV_pGetRoute(u16Slot); pHere != nullptr && pHere->bRtNotShared) {
    // The slot and its group entry exist already, so no link to the root group is added here.
    T_NAV_vRouteStore(u16Slot, pR, TRUE, TRUE);
    ++res().u16UnitRouteShares;
  }
  return u16Slot;
}

// Marks a local item that the link has too. Slots not marked keep SYNC_FLAG_UNSEEN, and
// vEndOfReceive then sends or deletes them. An item newly stored past the end of the list needs no
// mark, since the later steps stop at the same length.
void vMarkSeen(U8 *pList, U16 u16Len, U16 i) {
  if (d().bUnitTracking && pList != nullptr && i < u16Len) pList[i] = SYNC_FLAG_DONE;
}

// Group entries go before the route so that no group is left with a route that is gone. The caller
// holds RES_NAV_DATA.
void vDeleteRouteHere(U16 u16Slot) {
  T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), U_NAV_TWR_u16RouteId(u16Slot));
  T_NAV_vRouteDelete(u16Slot, FALSE);
}

// ---- The route capacity of the other side ------------------------------------------

// A shared route with points is locked here instead of sent when there is no
// room for it: on the other unit when it is on line, else on the link.
bool bNoRoomForRoute() {
  if (s_bRemoteOnLine) {
    const MESHLANE_STATUS &s = s_MlinkStatus;
    const int nMax = s_bPrimaryUnit ? s.u2MaxRoutes : s.u1MaxRoutes;
    const int nUsed = s_bPrimaryUnit ? s.u2RteShared + s.u2RteLocked : s.u1RteShared + s.u1RteLocked;
    // Locked routes take room as well: a maximum of 20 with 15 shared and 5 locked leaves 0, so
    // the route is not sent.
    return nMax - nUsed <= 0;
  }
  return T_GATEWAY_NAV_s16GetMeshlaneEmptyRoutes() <= 0;
}

// Sends the route in slot i, or locks it here when there is no room; FALSE
// when nothing was sent.
bool bSendRouteOrLock(U16 i) {
  ROUTE r;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const ROUTE *p = pRouteAt(i);
    // The caller looked without the lock, so the route is checked again before it is copied.
    if (p == nullptr || p->bRtNotShared) return false;
    // A route without points skips the test for room and is sent even when the other side is full.
    if (p->nCount != 0 && bNoRoomForRoute()) {
      T_NAV_vLockRoute(i, FALSE);
      ++res().u16UnitRouteLocks;
      // FALSE lets the caller's loop carry on with the next slot in the same step, as no reply
      // will come for this one.
      return false;
    }
    r = *p;
  }
  // Counted once per route; resends go through vSendRouteWriteMessage and do not pass here.
  ++d().u16RoutesSent;
  vStartRouteTransfer(r, false, GWN_REG_NEW_ROUTE, RESPONSE_SYNC_SEND_ROUTE);
  return true;
}

// ---- The steps ------------------------------------------------------------------

void vNextSyncSendWaypoint(BOOLEAN bRepeat);
void vNextSyncSendRoute(BOOLEAN bRepeat);
void vNextSyncRecvWaypoint(BOOLEAN bRepeat);
void vNextSyncRecvRoute(BOOLEAN bRepeat);
void vNextSyncRemoveWaypoint(BOOLEAN bRepeat);
void vNextSyncRemoveRoute(BOOLEAN bRepeat);
void vNextSendUnitTrackedAddWaypt(BOOLEAN bRepeat);
void vNextSendUnitTrackedAddRoute(BOOLEAN bRepeat);
void vNextDeleteWayptUnitTrackedDel(BOOLEAN bRepeat);
void vNextDeleteRouteUnitTrackedDel(BOOLEAN bRepeat);
void vNextDeleteMLTrackedDelWaypt(BOOLEAN bRepeat);
void vNextDeleteMLTrackedDelRoute(BOOLEAN bRepeat);
void vNextRecvTrackedAddWaypoint(BOOLEAN bRepeat);
void vNextRecvTrackedAddRoute(BOOLEAN bRepeat);
void vNextRecvTrackedDelWaypoint(BOOLEAN bRepeat);
void vNextRecvTrackedDelRoute(BOOLEAN bRepeat);
void vNextBulkDeleteMLWaypt(BOOLEAN bRepeat);
void vNextBulkDeleteMLRoute(BOOLEAN bRepeat);

using STEP = void (*)(BOOLEAN);

// The step operation of each kind of step, run by the tick when it is ready.
STEP pfStepOf(SYNCHRONIZATION_MODES e) {
  // Steps share one contract: FALSE moves the cursor on and sends the next request, TRUE sends the
  // current request again without moving it. The two steps that delete local items send nothing
  // and ignore the argument.
  switch (e) {
    case SYNC_SEND_WAYPOINT: return vNextSyncSendWaypoint;
    case SYNC_RECEIVE_WAYPOINT: return vNextSyncRecvWaypoint;
    case SYNC_REMOVE_WAYPOINT: return vNextSyncRemoveWaypoint;
    case SYNC_SEND_ROUTE: return vNextSyncSendRoute;
    case SYNC_RECEIVE_ROUTE: return vNextSyncRecvRoute;
    case SYNC_REMOVE_ROUTE: return vNextSyncRemoveRoute;
    case SYNC_DELETE_ML_TRACKED_DEL_WAYPOINT: return vNextDeleteMLTrackedDelWaypt;
    case SYNC_DELETE_ML_TRACKED_DEL_ROUTE: return vNextDeleteMLTrackedDelRoute;
    case SYNC_DELETE_UNIT_TRACKED_DEL_WAYPOINT: return vNextDeleteWayptUnitTrackedDel;
    case SYNC_DELETE_UNIT_TRACKED_DEL_ROUTE: return vNextDeleteRouteUnitTrackedDel;
    case SYNC_SEND_UNIT_TRACKED_ADD_WAYPOINT: return vNextSendUnitTrackedAddWaypt;
    case SYNC_SEND_UNIT_TRACKED_ADD_ROUTE: return vNextSendUnitTrackedAddRoute;
    case SYNC_DELETE_ML_BULK_WAYPOINT: return vNextBulkDeleteMLWaypt;
    case SYNC_DELETE_ML_BULK_ROUTE: return vNextBulkDeleteMLRoute;
    case RECV_TRACKED_ADD_WAYPOINT: return vNextRecvTrackedAddWaypoint;
    case RECV_TRACKED_DEL_WAYPOINT: return vNextRecvTrackedDelWaypoint;
    case RECV_TRACKED_ADD_ROUTE: return vNextRecvTrackedAddRoute;
    case RECV_TRACKED_DEL_ROUTE: return vNextRecvTrackedDelRoute;
    // SYNC_NOT_RUNNING and SYNC_UNTIMED_OPERATION have no step. The tick and the retries test for
    // null, but vGoTo does not, so it must be given a kind listed above.
    default: return nullptr;
  }
}

// Moves to a kind of step: at once, or at the next tick.
void vGoTo(SYNCHRONIZATION_MODES e, U16 u16Count, bool bAtOnce) {
  // Mode and cursor are set before the step runs because the step reads both. Steps that search a
  // list start from NO_ITEM, the receiving ones from 0, and the removing ones from one past the
  // link's count.
  s_tSyncMode = e;
  s_u16SyncCount = u16Count;
  if (bAtOnce) {
    // The step sends its own request, so a flag left over must not let the tick run it a second
    // time while the reply is still due.
    s_bNextSyncReady = FALSE;
    pfStepOf(e)(FALSE);
  } else {
    s_bNextSyncReady = TRUE;
  }
}

// This unit's shared waypoints to 369.
void vNextSyncSendWaypoint(BOOLEAN bRepeat) {
  // A retry skips the search and the counting and sends the slot under the cursor again.
  if (!bRepeat) {
    U16 i = u16From();
    while (i < d().u16MaxWayptUsed && !bSharedWaypoint(pWaypointAt(i))) ++i;
    if (i >= d().u16MaxWayptUsed) {
      // Nothing left among the waypoints: the routes follow, then for a full synchronisation the
      // link's tracking lists, else the end.
      if (d().u16MaxRouteUsed != 0)
        vGoTo(SYNC_SEND_ROUTE, NO_ITEM, false);
      else if (d().bFullDataSync)
        T_GATEWAY_NAV_vStartTrackingReceive();
      else
        T_GATEWAY_NAV_vSyncSuccessful();
      return;
    }
    s_u16SyncCount = i;
    ++d().u16WaypointsSent;
  }
  vWriteCurrentWaypoint(GWN_REG_NEW_WAYPOINT, RESPONSE_SYNC_SEND_WAYPOINT);
}

// This unit's shared routes in use, as new-route transfers.
void vNextSyncSendRoute(BOOLEAN bRepeat) {
  // Repeats the current message of the route, not the whole route.
  if (bRepeat) return vSendRouteWriteMessage();
  // Goes on past routes that were locked for lack of room and stops at the first one actually
  // sent; its replies bring the step back here.
  for (U16 i = u16From(); i < d().u16MaxRouteUsed; ++i) {
    const ROUTE *r = pRouteAt(i);
    if (!bRouteInUse(r) || r->bRtNotShared) continue;
    // Moved before the attempt, so the next search starts after this slot whether the route is
    // sent or locked.
    s_u16SyncCount = i;
    if (bSendRouteOrLock(i)) return;
  }
  if (d().bFullDataSync)
    T_GATEWAY_NAV_vStartTrackingReceive();
  else
    T_GATEWAY_NAV_vSyncSuccessful();
}

// The link's synchronisation waypoints 1 to its count.
void vNextSyncRecvWaypoint(BOOLEAN bRepeat) {
  // Item numbers of the link start at 1. vGoTo gives 0, so the first pass asks for waypoint 1;
  // with a count of 3 the passes ask for 1, 2 and 3, and 4 moves on to the routes.
  if (!bRepeat) s_u16SyncCount = static_cast<U16>(s_u16SyncCount + 1);
  // The test for 0 stops a cursor that wrapped from 65535, which would otherwise pass as being
  // below the count.
  if (s_u16SyncCount == 0 || s_u16SyncCount > d().u16WaypointCount) {
    vGoTo(SYNC_RECEIVE_ROUTE, 0, true);
    return;
  }
  vReadFrom(static_cast<U16>(GWN_REG_SYNC_WAYPOINT + s_u16SyncCount), WAYPOINT_BLOCK_REGISTERS,
            RESPONSE_SYNC_RECV_WAYPOINT);
}

// The end of the link's routes: what the receive leaves to do here.
void vEndOfReceive() {
  // Reached after the last route of the link, when each local item that the link also has is
  // marked SYNC_FLAG_DONE.
  s_tRouteRead.bActive = FALSE;
  d().bUnitTracking = FALSE;
  const bool bBoth = d().eSyncMode == GATEWAY_BOTH;
  if (d().pWayptFlags != nullptr || d().pRouteFlags != nullptr) {
    // Items still unseen exist here but not on the link. When both sides are merged they are sent;
    // when the link's content replaces this unit's they are deleted here.
    const U8 u8To = bBoth ? SYNC_FLAG_ADD : SYNC_FLAG_DELETE;
    vReplace(d().pWayptFlags, d().u16MaxWayptUsed, SYNC_FLAG_UNSEEN, u8To);
    vReplace(d().pRouteFlags, d().u16MaxRouteUsed, SYNC_FLAG_UNSEEN, u8To);
  }
  // A receive that is not full stops here: it adds and shares items but neither sends nor deletes.
  if (!d().bFullDataSync) return T_GATEWAY_NAV_vSyncSuccessful();
  if (bBoth) {
    if (d().u16MaxWayptUsed != 0) return vGoTo(SYNC_SEND_UNIT_TRACKED_ADD_WAYPOINT, NO_ITEM, true);
    if (d().u16MaxRouteUsed != 0) return vGoTo(SYNC_SEND_UNIT_TRACKED_ADD_ROUTE, NO_ITEM, true);
    return T_GATEWAY_NAV_vSyncSuccessful();
  }
  // Routes go before waypoints. A waypoint still used by a saved route is locked instead of
  // removed, so deleting the routes first lets more of the waypoints go.
  if (d().u16MaxRouteUsed != 0) return vGoTo(SYNC_DELETE_UNIT_TRACKED_DEL_ROUTE, NO_ITEM, true);
  if (d().u16MaxWayptUsed != 0) return vGoTo(SYNC_DELETE_UNIT_TRACKED_DEL_WAYPOINT, NO_ITEM, true);
  T_GATEWAY_NAV_vSyncSuccessful();
}

// The link's synchronisation routes 1 to its count.
void vNextSyncRecvRoute(BOOLEAN bRepeat) {
  // Asks again for the same message of the same route; what was read of it before is kept.
  if (bRepeat) return vRequestRouteMessage();
  s_u16SyncCount = static_cast<U16>(s_u16SyncCount + 1);
  if (s_u16SyncCount > d().u16RouteCount) return vEndOfReceive();
  // Routes of the link lie 32 registers apart, so route 2 starts 64 past the base.
  vStartRouteRead(static_cast<U16>(GWN_REG_SYNC_ROUTE + 32 * s_u16SyncCount), RESPONSE_SYNC_RECV_ROUTE);
}

// Local routes to delete here, at most ten a tick.
void vNextDeleteRouteUnitTrackedDel(BOOLEAN) {
  // No request goes to the link here. The step works under the store's lock and lets go of it
  // between ticks, so other tasks are not kept out for the whole list.
  int nDeleted = 0;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    for (U16 i = u16From(); i < d().u16MaxRouteUsed; ++i) {
      if (u8Flag(d().pRouteFlags, d().u16MaxRouteUsed, i) != SYNC_FLAG_DELETE) continue;
      s_u16SyncCount = i;
      if (nDeleted == SYNC_DELETES_PER_TICK) {
        // One route more was found after the tick's share was done. The cursor is set just before
        // it so that the next search finds it again: with the tenth deletion at 30 and the next
        // flag at 34, the cursor becomes 33 and the next tick starts at 34.
        s_u16SyncCount = static_cast<U16>(i - 1);
        s_bNextSyncReady = TRUE;
        return;
      }
      const ROUTE *r = pRouteAt(i);
      T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), U_NAV_TWR_u16RouteId(i));
      if (r != nullptr && !r->bRtNotShared && r->nCount != 0) {
        T_NAV_vRouteDelete(i, FALSE);
        ++res().u16UnitRouteDels;
        ++nDeleted;
      }
    }
  }
  // Outside the inner block, so the lock is free before the next step takes it.
  if (d().u16MaxWayptUsed != 0) return vGoTo(SYNC_DELETE_UNIT_TRACKED_DEL_WAYPOINT, NO_ITEM, true);
  T_GATEWAY_NAV_vSyncSuccessful();
}

// Local waypoints to remove here (locked instead while a saved route
// uses them), at most ten removals a tick.
void vNextDeleteWayptUnitTrackedDel(BOOLEAN) {
  // Counts removals alone; waypoints that are locked instead do not use up the tick's share.
  int nRemoved = 0;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    for (U16 i = u16From(); i < d().u16MaxWayptUsed; ++i) {
      if (u8Flag(d().pWayptFlags, d().u16MaxWayptUsed, i) != SYNC_FLAG_DELETE) continue;
      if (nRemoved == SYNC_DELETES_PER_TICK) {
        // Steps back by one so that this slot, flagged but not yet handled, comes first at the
        // next tick.
        s_u16SyncCount = static_cast<U16>(i - 1);
        s_bNextSyncReady = TRUE;
        return;
      }
      s_u16SyncCount = i;
      const WAYPOINT *w = pWaypointAt(i);
      // Removing a waypoint that a saved route uses would leave the route without it. Locking
      // keeps it here and ends its sharing.
      if (T_NAV_bWaypointUsedInSavedRoute(i)) {
        T_NAV_vLockWaypoint(i, FALSE);
        ++res().u16UnitWayptLocks;
      } else if (w != nullptr && !w->bWpNotShared && w->u8Status == WAYPOINT_STATUS_WAYPOINT) {
        T_NAV_vRemoveWaypoint(i, FALSE);
        // Group slots can carry the delete flag too, since the list starts with them unseen; the
        // status test just before keeps them from being removed.
        ++res().u16UnitWayptDels;
        ++nRemoved;
      }
    }
  }
  T_GATEWAY_NAV_vSyncSuccessful();
}

// Local waypoints flagged to send.
void vNextSendUnitTrackedAddWaypt(BOOLEAN bRepeat) {
  if (!bRepeat) {
    // The flags come from the receive phase or from the request of a bulk add or share. Group
    // slots can be flagged in a list made for a receive, so they are passed over here.
    U16 i = u16From();
    for (; i < d().u16MaxWayptUsed; ++i) {
      const WAYPOINT *w = pWaypointAt(i);
      if (u8Flag(d().pWayptFlags, d().u16MaxWayptUsed, i) == SYNC_FLAG_ADD && w != nullptr && !bGroupSlot(w)) break;
    }
    if (i >= d().u16MaxWayptUsed) {
      // The routes start at the next tick instead of directly.
      if (d().u16MaxRouteUsed != 0) return vGoTo(SYNC_SEND_UNIT_TRACKED_ADD_ROUTE, NO_ITEM, false);
      return T_GATEWAY_NAV_vSyncSuccessful();
    }
    s_u16SyncCount = i;
    ++d().u16WaypointsSent;
  }
  vWriteCurrentWaypoint(GWN_REG_NEW_WAYPOINT, RESPONSE_SYNC_SEND_WAYPOINT);
}

// Local routes flagged to send, still shared and not empty.
void vNextSendUnitTrackedAddRoute(BOOLEAN bRepeat) {
  if (bRepeat) return vSendRouteWriteMessage();
  for (U16 i = u16From(); i < d().u16MaxRouteUsed; ++i) {
    if (u8Flag(d().pRouteFlags, d().u16MaxRouteUsed, i) != SYNC_FLAG_ADD) continue;
    const ROUTE *r = pRouteAt(i);
    // Moved even for routes that are passed over, so a later search does not look at them again.
    s_u16SyncCount = i;
    if (r == nullptr || r->nCount == 0 || r->bRtNotShared) continue;
    if (bSendRouteOrLock(i)) return;
  }
  T_GATEWAY_NAV_vSyncSuccessful();
}

// After the bulk removals of a share, the items now shared are sent.
void vUnitTrackedAdds() {
  // Each kind needs both a length and a list, because a share may concern waypoints alone or
  // routes alone. This is also the start of a share that brings neither list.
  if (d().u16MaxWayptUsed != 0 && d().pWayptFlags != nullptr)
    return vGoTo(SYNC_SEND_UNIT_TRACKED_ADD_WAYPOINT, NO_ITEM, true);
  if (d().u16MaxRouteUsed != 0 && d().pRouteFlags != nullptr)
    return vGoTo(SYNC_SEND_UNIT_TRACKED_ADD_ROUTE, NO_ITEM, true);
  T_GATEWAY_NAV_vSyncSuccessful();
}

// Routes no longer shared leave the link as deleted routes.
void vNextBulkDeleteMLRoute(BOOLEAN bRepeat) {
  if (bRepeat) return vSendRouteWriteMessage();
  // A share without routes has no route list; the search then finds nothing and the step moves on.
  const U16 i = u16NextFlagged(d().pRouteFlags, d().u16MaxRouteUsed, SYNC_FLAG_DELETE);
  if (i == NO_ITEM) {
    // The order of a share is routes off the link, waypoints off the link, then waypoints and
    // routes newly shared.
    if (d().pWayptFlags != nullptr) return vGoTo(SYNC_DELETE_ML_BULK_WAYPOINT, NO_ITEM, true);
    if (d().eSyncMode == GATEWAY_BULK_SHARE) return vUnitTrackedAdds();
    return T_GATEWAY_NAV_vSyncSuccessful();
  }
  s_u16SyncCount = i;
  // Starts empty, so a slot past the store gives a transfer without points instead of stray data.
  ROUTE r{};
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if (const ROUTE *p = pRouteAt(i)) r = *p;
  }
  // The route is sent in full as an old route to the register for deleted routes, in as many
  // messages as a new one would need.
  vStartRouteTransfer(r, true, GWN_REG_DELETED_ROUTE, RESPONSE_BULK_DELETE_ROUTE);
}

// Waypoints no longer shared leave the link as deleted waypoints.
void vNextBulkDeleteMLWaypt(BOOLEAN bRepeat) {
  if (!bRepeat) {
    // Flags index local slots here, not entries of the link.
    const U16 i = u16NextFlagged(d().pWayptFlags, d().u16MaxWayptUsed, SYNC_FLAG_DELETE);
    if (i == NO_ITEM) {
      if (d().eSyncMode != GATEWAY_BULK_SHARE) return T_GATEWAY_NAV_vSyncSuccessful();
      s_u16SyncCount = NO_ITEM;
      return vUnitTrackedAdds();
    }
    s_u16SyncCount = i;
  }
  // The whole waypoint is written, taken from this unit's store, so the slot must still be filled.
  // The next one follows directly on the reply, without waiting for the tick.
  vWriteCurrentWaypoint(GWN_REG_DELETED_WAYPOINT, RESPONSE_BULK_DELETE_WAYPOINT);
}

// Every route of the link removed, from the last.
void vNextSyncRemoveRoute(BOOLEAN bRepeat) {
  // The cursor starts one past the count and is lowered first: with 3 routes it starts at 4 and
  // the writes go to 3, 2 and 1; 0 ends the phase. A retry keeps the number.
  if (!bRepeat && s_u16SyncCount != 0) s_u16SyncCount = static_cast<U16>(s_u16SyncCount - 1);
  if (s_u16SyncCount >= 1) {
    // The item's own number is written to its first register to remove it.
    vWriteOne(static_cast<U16>(GWN_REG_SYNC_ROUTE + 32 * s_u16SyncCount), s_u16SyncCount, RESPONSE_SYNC_REMOVE_ROUTE,
              0);
    return;
  }
  // A bulk delete that runs to its end lowers this count twice, once for the routes and once for
  // the waypoints. With no waypoints on the link both happen here, since the other step does not
  // run.
  U_MESHLANE_vDecOfflineOperation();
  if (d().u16WaypointCount != 0) return vGoTo(SYNC_REMOVE_WAYPOINT, static_cast<U16>(d().u16WaypointCount + 1), false);
  U_MESHLANE_vDecOfflineOperation();
  T_GATEWAY_NAV_vSyncSuccessful();
}

// Every waypoint of the link removed, from the last.
void vNextSyncRemoveWaypoint(BOOLEAN bRepeat) {
  // Counts down like the routes; vGoTo was given the count plus one.
  if (!bRepeat && s_u16SyncCount != 0) s_u16SyncCount = static_cast<U16>(s_u16SyncCount - 1);
  if (s_u16SyncCount >= 1) {
    vWriteOne(static_cast<U16>(GWN_REG_SYNC_WAYPOINT + s_u16SyncCount), s_u16SyncCount, RESPONSE_SYNC_REMOVE_WAYPOINT,
              0);
    return;
  }
  // The second of the two decrements, for the waypoint phase.
  U_MESHLANE_vDecOfflineOperation();
  T_GATEWAY_NAV_vSyncSuccessful();
}

// The link's items flagged for removal, routes first.
void vNextDeleteMLTrackedDelRoute(BOOLEAN bRepeat) {
  if (!bRepeat) {
    // From the tracking lists on, flags index entries of the link counted from 0, and the lengths
    // are the link's table sizes, not this unit's highest used slots.
    const U16 i = u16NextFlagged(d().pRouteFlags, d().u16MaxRouteHash, SYNC_FLAG_DELETE);
    if (i == NO_ITEM) return vGoTo(SYNC_DELETE_ML_TRACKED_DEL_WAYPOINT, NO_ITEM, true);
    // With the cursor at 5 the write goes 160 registers past GWN_REG_TRACKED_ROUTE and carries the
    // value 5.
    s_u16SyncCount = i;
  }
  vWriteOne(static_cast<U16>(GWN_REG_TRACKED_ROUTE + 32 * s_u16SyncCount), s_u16SyncCount,
            RESPONSE_DELETE_ML_TRACKED_DEL_ROUTE, 0);
}
void vNextDeleteMLTrackedDelWaypt(BOOLEAN bRepeat) {
  if (!bRepeat) {
    const U16 i = u16NextFlagged(d().pWayptFlags, d().u16MaxWayptHash, SYNC_FLAG_DELETE);
    if (i == NO_ITEM) {
      // A send takes nothing over from the link, so it is complete once the link's surplus items
      // are gone.
      if (d().eSyncMode == GATEWAY_SEND) return T_GATEWAY_NAV_vSyncSuccessful();
      return T_GATEWAY_NAV_vRecvMLTrackedAdd();
    }
    s_u16SyncCount = i;
  }
  vWriteOne(static_cast<U16>(GWN_REG_TRACKED_WAYPOINT + s_u16SyncCount), s_u16SyncCount,
            RESPONSE_DELETE_ML_TRACKED_DEL_WAYPOINT, 0);
}

// The link's recorded changes taken over here, in four phases.
void vNextRecvTrackedAddWaypoint(BOOLEAN bRepeat) {
  // The phases run as waypoints added, routes added, routes deleted, waypoints deleted, so that
  // routes come in after their waypoints and go out before them.
  if (!bRepeat) {
    const U16 i = u16NextFlagged(d().pWayptFlags, d().u16MaxWayptHash, SYNC_FLAG_ADD);
    if (i == NO_ITEM) return vGoTo(RECV_TRACKED_ADD_ROUTE, NO_ITEM, true);
    s_u16SyncCount = i;
  }
  vReadFrom(static_cast<U16>(GWN_REG_TRACKED_WAYPOINT + s_u16SyncCount), WAYPOINT_BLOCK_REGISTERS,
            RESPONSE_RECV_TRACKED_ADD_WAYPOINT);
}
void vNextRecvTrackedAddRoute(BOOLEAN bRepeat) {
  if (bRepeat) return vRequestRouteMessage();
  // The same list serves this phase and the deletion phase, each looking for its own flag value,
  // so it must last until the last phase.
  const U16 i = u16NextFlagged(d().pRouteFlags, d().u16MaxRouteHash, SYNC_FLAG_ADD);
  if (i == NO_ITEM) return vGoTo(RECV_TRACKED_DEL_ROUTE, NO_ITEM, true);
  s_u16SyncCount = i;
  vStartRouteRead(static_cast<U16>(GWN_REG_TRACKED_ROUTE + 32 * i), RESPONSE_RECV_TRACKED_ADD_ROUTE);
}
void vNextRecvTrackedDelRoute(BOOLEAN bRepeat) {
  if (bRepeat) return vRequestRouteMessage();
  // A deleted route is read as well: the entry number says nothing about the slot here, so the
  // local route has to be found by its content.
  const U16 i = u16NextFlagged(d().pRouteFlags, d().u16MaxRouteHash, SYNC_FLAG_DELETE);
  if (i == NO_ITEM) return vGoTo(RECV_TRACKED_DEL_WAYPOINT, NO_ITEM, true);
  s_u16SyncCount = i;
  vStartRouteRead(static_cast<U16>(GWN_REG_TRACKED_ROUTE + 32 * i), RESPONSE_RECV_TRACKED_DEL_ROUTE);
}
void vNextRecvTrackedDelWaypoint(BOOLEAN bRepeat) {
  if (!bRepeat) {
    const U16 i = u16NextFlagged(d().pWayptFlags, d().u16MaxWayptHash, SYNC_FLAG_DELETE);
    // The end of the fourth phase completes the whole operation.
    if (i == NO_ITEM) return T_GATEWAY_NAV_vSyncSuccessful();
    s_u16SyncCount = i;
  }
  vReadFrom(static_cast<U16>(GWN_REG_TRACKED_WAYPOINT + s_u16SyncCount), WAYPOINT_BLOCK_REGISTERS,
            RESPONSE_RECV_TRACKED_DEL_WAYPOINT);
}

// ---- Reply processors -----------------------------------------------------------

bool bWaypointReply(const MSG_SEND_2_ACCESSORY *pReply, WAYPOINT *pW) {
  // A short reply fails the operation, and FALSE tells the processor to return without asking for
  // anything more.
  if (!bReplyHolds(pReply, WAYPOINT_BLOCK_REGISTERS)) {
    log_me("gateway nav: a waypoint of the synchronisation came short");
    T_GATEWAY_NAV_vSyncFailed();
    return false;
  }
  T_GATEWAY_NAV_vExtractWayPoint(pReply->pu8Receive, 0, pW);
  return true;
}

void vSyncRecvWaypoint(const MSG_SEND_2_ACCESSORY *pReply) {
  WAYPOINT w;
  if (!bWaypointReply(pReply, &w)) return;
  // The waypoint is stored first, and the slot it ended in is what gets marked. The next request
  // goes out directly, without the tick.
  vMarkSeen(d().pWayptFlags, d().u16MaxWayptUsed, u16TakeWaypoint(&w));
  vNextSyncRecvWaypoint(FALSE);
}

void vSyncRecvRouteMsg(const MSG_SEND_2_ACCESSORY *pReply) {
  if (!bRouteReadWhole(pReply)) return;
  // Copied because the next read clears s_tRouteRead, and because the functions that take a route
  // get a pointer they may write through.
  ROUTE r = s_tRouteRead.tNew_Route;
  vMarkSeen(d().pRouteFlags, d().u16MaxRouteUsed, u16TakeRoute(&r));
  vNextSyncRecvRoute(FALSE);
}

void vRecvTrackedAddWaypoint(const MSG_SEND_2_ACCESSORY *pReply) {
  WAYPOINT w;
  if (!bWaypointReply(pReply, &w)) return;
  // The slot returned is not marked: the lists now index entries of the link, and a local slot
  // number would hit the wrong entry.
  u16TakeWaypoint(&w);
  vNextRecvTrackedAddWaypoint(FALSE);
}

void vRecvTrackedAddRouteMsg(const MSG_SEND_2_ACCESSORY *pReply) {
  if (!bRouteReadWhole(pReply)) return;
  ROUTE r = s_tRouteRead.tNew_Route;
  u16TakeRoute(&r);
  vNextRecvTrackedAddRoute(FALSE);
}

void vRecvTrackedDelRouteMsg(const MSG_SEND_2_ACCESSORY *pReply) {
  if (!bRouteReadWhole(pReply)) return;
  {
    // Search and deletion share one hold, so the slot cannot change owner between them. It ends
    // before the next request.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const U16 u16Slot = T_NAV_TWR_u16FindRoute(&s_tRouteRead.tNew_Route);
    // A route that is not here needs no deletion; the step goes on without an error.
    if (u16Slot != NAV_NO_ITEM) {
      vDeleteRouteHere(u16Slot);
      ++res().u16UnitRouteDels;
    }
  }
  vNextRecvTrackedDelRoute(FALSE);
}

void vRecvTrackedDelWaypoint(const MSG_SEND_2_ACCESSORY *pReply) {
  WAYPOINT w;
  if (!bWaypointReply(pReply, &w)) return;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const U16 id = T_NAV_TWR_u16FindWaypoint(&w);
    // As for routes, a waypoint that is already gone is passed over and not counted.
    if (id != NAV_NO_ITEM) {
      T_NAV_vRemoveWaypoint(id, FALSE);
      ++res().u16UnitWayptDels;
    }
  }
  vNextRecvTrackedDelWaypoint(FALSE);
}

// ---- Tables of the link: tracking lists and hash tables ---------------------------

void vReadTablePiece(U16 u16Base, U16 u16Entries, U32 u32Code) {
  // The number of registers asked for is kept so that the reply can be checked against it. The
  // cursor moves on after a good reply, so a retry asks for the same piece.
  d().nRegs = nTableReadCount(u16Entries, s_u16SyncCount);
  vReadFrom(static_cast<U16>(u16Base + s_u16SyncCount), d().nRegs, u32Code);
}

void vReadWayptTracking() { vReadTablePiece(GWN_REG_WAYPOINT_TRACKING, d().u16MaxWayptHash, RESPONSE_RECV_WAYPOINT_TRACKING); }
void vReadRouteTracking() { vReadTablePiece(GWN_REG_ROUTE_TRACKING, d().u16MaxRouteHash, RESPONSE_RECV_ROUTE_TRACKING); }
void vReadWayptHash() { vReadTablePiece(GWN_REG_WAYPOINT_HASH, d().u16MaxWayptHash, RESPONSE_RECV_WAYPOINT_HASH); }
void vReadRouteHash() { vReadTablePiece(GWN_REG_ROUTE_HASH, d().u16MaxRouteHash, RESPONSE_RECV_ROUTE_HASH); }

// An entry counts when it is not 0, whatever its value.
U16 u16Count(const U8 *p, U16 n) {
  return static_cast<U16>(p == nullptr ? 0 : std::count_if(p, p + n, [](U8 f) { return f != 0; }));
}

void vHashCompareRoutes();

// The link's hash table against this unit's kept hashes; entries found on
// both sides leave both lists.
void vStartHashTable(bool bRoutes) {
  // Runs once for waypoints and once for routes. The two lists are reused with another meaning
  // here: pWayptFlags covers local slots and pRouteFlags the link's entries, for either kind.
  const U16 u16Used = bRoutes ? d().u16MaxRouteUsed : d().u16MaxWayptUsed;
  const U16 u16Hash = bRoutes ? d().u16MaxRouteHash : d().u16MaxWayptHash;
  S16 &s16Unit = bRoutes ? s_UnitUniqueRtes : s_UnitUniqueWypts;
  S16 &s16Link = bRoutes ? s_mLnkUniqueRtes : s_mLnkUniqueWypts;
  vFreeLists();
  s_u16SyncCount = 0;
  // With one side empty there is nothing to compare and each side's length is its result: none
  // here and 40 entries on the link give 0 and 40.
  if (u16Used == 0 || u16Hash == 0) {
    s16Unit = static_cast<S16>(u16Used);
    s16Link = static_cast<S16>(u16Hash);
    if (!bRoutes) return vHashCompareRoutes();
    return T_GATEWAY_NAV_vStartupSetupMenu();
  }
  // Both lists start at 1, and a match clears the entry on either side. What is still 1 at the end
  // is counted as being on one side alone.
  d().pWayptFlags = pu8NewList(u16Used, 1);  // local slots
  d().pRouteFlags = pu8NewList(u16Hash, 1);  // link entries
  if (bRoutes)
    vReadRouteHash();
  else
    vReadWayptHash();
}

void vHashCompareRoutes() { vStartHashTable(true); }

void vHashPiece(const MSG_SEND_2_ACCESSORY *pReply, bool bRoutes) {
  const U16 u16Used = bRoutes ? d().u16MaxRouteUsed : d().u16MaxWayptUsed;
  const U16 u16Hash = bRoutes ? d().u16MaxRouteHash : d().u16MaxWayptHash;
  // The comparison ends quietly here: its record is freed and the screen removed.
  // T_GATEWAY_NAV_vSyncFailed is not used, because it would run the end of a synchronisation that
  // was never started.
  if (!bReplyHolds(pReply, d().nRegs) || d().pWayptFlags == nullptr || d().pRouteFlags == nullptr) {
    log_me("gateway nav: a piece of the link's hash table came short");
    vFreeLists();
    vFreeSyncData();
    s_bHashCompare = FALSE;
    T_GATEWAY_NAV_vRemoveNavDataView();
    return;
  }
  // Two bounds, since the piece may reach past the end of the list.
  for (int k = 0; k < d().nRegs && s_u16SyncCount + k < u16Hash; ++k) {
    const U16 v = U_ACCESSORY_vExtractRegister(pReply->pu8Receive, k);
    const U16 i = static_cast<U16>(s_u16SyncCount + k);
    // Values 0 and 0xFFFF are not compared and do not count for the link.
    if (v == 0 || v == 0xFFFF) {
      d().pRouteFlags[i] = 0;
      continue;
    }
    const U16 j = bRoutes ? T_NAV_TWR_u16FindRouteHash(v) : T_NAV_TWR_u16FindWaypointHash(v);
    // No local item has this hash, so the entry stays at 1.
    if (j == 0xFFFF) continue;
    // The index comes from a search of the store, not from this list, so it is checked against the
    // list's length.
    if (j < u16Used) d().pWayptFlags[j] = 0;
    d().pRouteFlags[i] = 0;
  }
  s_u16SyncCount = static_cast<U16>(s_u16SyncCount + d().nRegs);
  if (s_u16SyncCount < u16Hash) return bRoutes ? vReadRouteHash() : vReadWayptHash();
  S16 &s16Unit = bRoutes ? s_UnitUniqueRtes : s_UnitUniqueWypts;
  S16 &s16Link = bRoutes ? s_mLnkUniqueRtes : s_mLnkUniqueWypts;
  // Added to what is there, so the four totals must be 0 at the start, which
  // T_GATEWAY_NAV_vProcessPreSyncStorage sees to. With 6 entries of the link, of which two match
  // and one is 0, the link's total grows by 3.
  s16Unit = static_cast<S16>(s16Unit + u16Count(d().pWayptFlags, u16Used));
  s16Link = static_cast<S16>(s16Link + u16Count(d().pRouteFlags, u16Hash));
  vFreeLists();
  if (!bRoutes) return vHashCompareRoutes();
  T_GATEWAY_NAV_vStartupSetupMenu();
}

// ---- The dispatch of the synchronisation's replies ------------------------------------

void vStepRetry(const MSG_SEND_2_ACCESSORY *, U32) {
  // The step finds mode and cursor unchanged, so it can repeat its request.
  if (STEP pf = pfStepOf(s_tSyncMode)) pf(TRUE);
}
void vStepFailed(const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vSyncFailed(); }
void vNext(const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vSignalNextSync(); }
// Used where the next item should follow on the reply itself instead of on the tick.
void vAtOnce(const MSG_SEND_2_ACCESSORY *, U32) {
  if (STEP pf = pfStepOf(s_tSyncMode)) pf(FALSE);
}
void vRouteWritten(const MSG_SEND_2_ACCESSORY *, U32) { vNextRouteWriteMessage(); }
void vRouteResend(const MSG_SEND_2_ACCESSORY *, U32) { vSendRouteWriteMessage(); }
// Gives a processor that needs the reply alone the signature the dispatch table asks for.
template <void (*F)(const MSG_SEND_2_ACCESSORY *)>
void vReply(const MSG_SEND_2_ACCESSORY *p, U32) {
  F(p);
}
// Table reads belong to no kind of step, so the code of the reply tells which piece to ask for
// again.
void vTableRetry(const MSG_SEND_2_ACCESSORY *, U32 u32Code) {
  switch (u32Code) {
    case RESPONSE_RECV_WAYPOINT_TRACKING: return vReadWayptTracking();
    case RESPONSE_RECV_ROUTE_TRACKING: return vReadRouteTracking();
    case RESPONSE_RECV_WAYPOINT_HASH: return vReadWayptHash();
    default: return vReadRouteHash();
  }
}
// A comparison has not put the store or the link into a synchronisation, so dropping the record
// and the screen is enough.
void vHashFailed(const MSG_SEND_2_ACCESSORY *, U32) {
  vFreeSyncData();
  s_bHashCompare = FALSE;
  T_GATEWAY_NAV_vRemoveNavDataView();
}

// One row per kind of reply: what to do to repeat the request, what follows a good reply, and what
// follows a final failure. A null pointer means nothing to do.
struct SYNC_DISPATCH {
  U32 u32Code;
  GWN_OPERATION pfRetry, pfFollowOn, pfError;
  bool bStep;  // a step of a running operation: a cancel ends it instead
};

// A new request code needs a row here with its repeat operation. The rows that stop the recording
// and read the closing counts are not steps, so a cancel cannot cut short the end of an operation.
const SYNC_DISPATCH kSyncDispatch[] = {
    {RESPONSE_STARTTRACKING_START_LOCALSYNC,
     [](const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vStartMLSyncTracking(RESPONSE_STARTTRACKING_START_LOCALSYNC); },
     [](const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vStartLocalSync(); }, vStepFailed, true},
    {RESPONSE_STOPTRACKING_ENDSYNC, [](const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vStopMLSyncTracking(); },
     [](const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vSyncStorageStatus(); },
     [](const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vEndSyncFailed(); }, false},
    {REQUEST_SYNC_STORAGE_STATUS, [](const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vSyncStorageStatus(); },
     vReply<T_GATEWAY_NAV_vSyncComplete>, [](const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vEndSyncFailed(); },
     false},
    {RESPONSE_BULK_TRACKED_DELETE, [](const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vSendMLBulkDeleteTracked(); },
     nullptr, nullptr, false},
    {RESPONSE_START_REMOTE_SYNC, [](const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vSendRemoteStartTrackedSync(); },
     nullptr, nullptr, false},
    {RESPONSE_CANCEL_SYNC_VIEW,
     [](const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vSendCancelSyncView(s_bRemoteOnLine.load()); }, nullptr,
     nullptr, false},
    {RESPONSE_SYNC_SEND_WAYPOINT, vStepRetry, vNext, vStepFailed, true},
    {RESPONSE_SYNC_SEND_ROUTE, vRouteResend, vRouteWritten, vStepFailed, true},
    {RESPONSE_BULK_DELETE_ROUTE, vRouteResend, vRouteWritten, vStepFailed, true},
    {RESPONSE_BULK_DELETE_WAYPOINT, vStepRetry, vAtOnce, vStepFailed, true},
    {RESPONSE_SYNC_RECV_WAYPOINT, vStepRetry, vReply<vSyncRecvWaypoint>, vStepFailed, true},
    {RESPONSE_SYNC_RECV_ROUTE, vStepRetry, vReply<vSyncRecvRouteMsg>, vStepFailed, true},
    {RESPONSE_SYNC_REMOVE_WAYPOINT, vStepRetry, vNext, vStepFailed, true},
    {RESPONSE_SYNC_REMOVE_ROUTE, vStepRetry, vNext, vStepFailed, true},
    {RESPONSE_DELETE_ML_TRACKED_DEL_WAYPOINT, vStepRetry, vNext, vStepFailed, true},
    {RESPONSE_DELETE_ML_TRACKED_DEL_ROUTE, vStepRetry, vNext, vStepFailed, true},
    {RESPONSE_RECV_TRACKED_ADD_WAYPOINT, vStepRetry, vReply<vRecvTrackedAddWaypoint>, vStepFailed, true},
    {RESPONSE_RECV_TRACKED_DEL_WAYPOINT, vStepRetry, vReply<vRecvTrackedDelWaypoint>, vStepFailed, true},
    {RESPONSE_RECV_TRACKED_ADD_ROUTE, vStepRetry, vReply<vRecvTrackedAddRouteMsg>, vStepFailed, true},
    {RESPONSE_RECV_TRACKED_DEL_ROUTE, vStepRetry, vReply<vRecvTrackedDelRouteMsg>, vStepFailed, true},
    {RESPONSE_RECV_WAYPOINT_TRACKING, vTableRetry, vReply<T_GATEWAY_NAV_vReceiveWayptTracking>, vStepFailed, true},
    {RESPONSE_RECV_ROUTE_TRACKING, vTableRetry, vReply<T_GATEWAY_NAV_vReceiveRouteTracking>, vStepFailed, true},
    {RESPONSE_RECV_WAYPOINT_HASH, vTableRetry, vReply<T_GATEWAY_NAV_vRecvWayptHashTable>, vHashFailed, true},
    {RESPONSE_RECV_ROUTE_HASH, vTableRetry, vReply<T_GATEWAY_NAV_vRecvRouteHashTable>, vHashFailed, true},
};

}  // namespace

// Screen captures are off while the link screens are up; the value is given
// back when the screen goes.
void vScreenShotsOff(void) {
  // A second call must not save again, or it would store the 0 written below as the value to give
  // back.
  if (s_bScreenShotSaved) return;
  U32 u = 0;
  // The value saved is 0 when the fetch leaves the variable untouched.
  H_DATABASE_bFetchU32(FCID("SCSC"), &u, nullptr, nullptr);
  s_u32ScreenShotStatus = u;
  s_bScreenShotSaved = TRUE;
  H_DATABASE_bUpdateValueU32(FCID("SCSC"), 0, P_NORMAL);
}

void vNewSyncRecords(GATEWAY_PARTICIPATION_MODE eMode) {
  // Old records go first, together with their lists, so lists for the new operation must be
  // attached after this call.
  vFreeSyncData();
  vFreeSyncResults();
  s_ptMlinkSync = static_cast<MESHLANE_SYNC_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESHLANE_SYNC_DATA)));
  auto *pResults = static_cast<MESHLANE_SYNC_RESULTS *>(H_MEMORY_pvCalloc(1, sizeof(MESHLANE_SYNC_RESULTS)));
  // The results pointer is exchanged under the lock for the link screens. The allocations come
  // before it, so the hold covers little more than the exchange.
  L_MUTEX_HOLD hold(LOCK_GATEWAY_SCREENS);
  s_ptSyncResults = pResults;
  s_ptMlinkSync->eSyncMode = eMode;
}

void vFreeSyncData(void) {
  // Comes before the test for null, so waypoint files still held get written even when there is no
  // record.
  T_NAV_TWR_vWriteHeldWaypointFiles();
  if (s_ptMlinkSync == nullptr) return;
  vFreeLists();
  H_MEMORY_vFree(s_ptMlinkSync);
  s_ptMlinkSync = nullptr;
}

void vLocalSyncTick(void) {
  // Does nothing while a reply is awaited; the reply's processor either sends the next request or
  // sets the flag.
  if (!s_bNextSyncReady || s_ptMlinkSync == nullptr) return;
  // Cleared before the step runs, because the step may set it again to continue at the next tick.
  s_bNextSyncReady = FALSE;
  // A cancel is seen here when the operation waits for the tick, and in bHandleSyncReply when it
  // waits for a reply. It ends the operation as a failed one.
  if (s_bAbortLocalSync) {
    d().bSyncFailed = TRUE;
    T_GATEWAY_NAV_vLocalSyncComplete();
    return;
  }
  if (STEP pf = pfStepOf(s_tSyncMode)) pf(FALSE);
}

int nTakeTableEntries(const MSG_SEND_2_ACCESSORY *pReply, int nRegs, U8 *pList, U16 u16Done, U16 u16Total) {
  // Returns 0 for a reply that cannot be used, which the callers take as a failure; a good piece
  // gives at least 1, so the reading always advances.
  if (pList == nullptr || nRegs <= 0 || nRegs > TABLE_READ_REGISTERS || u16Done >= u16Total ||
      !bReplyHolds(pReply, nRegs))
    return 0;
  // Registers past the end of the list are ignored: with 130 entries, 120 of them in, a reply of
  // 16 registers gives 10.
  const int n = std::min(nRegs, u16Total - u16Done);
  for (int k = 0; k < n; ++k)
    pList[u16Done + k] = static_cast<U8>(U_ACCESSORY_vExtractRegister(pReply->pu8Receive, k) & 0xFF);
  return n;
}

bool bHandleSyncReply(MSG_SEND_2_ACCESSORY *pReply) {
  for (const SYNC_DISPATCH &e : kSyncDispatch) {
    if (e.u32Code != pReply->private1) continue;
    // Without a record, a late reply of a step gets no operations at all, because they would use
    // d().
    const bool bRunning = s_ptMlinkSync != nullptr;
    GWN_OPERATION pfFollowOn = bRunning || !e.bStep ? e.pfFollowOn : nullptr;
    // A cancel ends the operation at the next good reply of one of its steps.
    if (e.bStep && bRunning && s_bAbortLocalSync && s_bLocalSyncInProgress)
      pfFollowOn = [](const MSG_SEND_2_ACCESSORY *, U32) {
        // Stands in for the row's follow-on, so the item just received is not stored and no
        // further request goes out.
        d().bSyncFailed = TRUE;
        T_GATEWAY_NAV_vLocalSyncComplete();
      };
    const U32 u32Param = pReply->private2;
    // The retry and error operations are left in place during a cancel; the replaced follow-on is
    // what ends the operation.
    T_GATEWAY_NAV_bHandleResponse(pReply, bRunning || !e.bStep ? e.pfRetry : nullptr, pReply->private1, pfFollowOn,
                                  u32Param, bRunning || !e.bStep ? e.pfError : nullptr, u32Param);
    // TRUE means that the code belongs to this table, even when nothing was left to do for the
    // reply.
    return true;
  }
  return false;
}

}  // namespace gateway_nav

using namespace gateway_nav;

// An operation starts; bulk adds and shares come with their records made.
void T_GATEWAY_NAV_vSendStartSync(BOOLEAN bInitiatedLocal, BOOLEAN bFull, GATEWAY_PARTICIPATION_MODE eMode) {
  s_bLocalSyncInProgress = TRUE;
  // A cancel left from an earlier operation must not end this one at its first step.
  s_bAbortLocalSync = FALSE;
  vSendLocalSyncStatus(1);
  const bool bBulk = eMode == GATEWAY_BULK_ADD || eMode == GATEWAY_BULK_SHARE;
  // vStartBulk has already attached the flag lists of a bulk add or share; new records here would
  // free them.
  if (!bBulk || s_ptMlinkSync == nullptr || s_ptSyncResults == nullptr) vNewSyncRecords(eMode);
  d().eSyncMode = eMode;
  d().bFullDataSync = bFull;
  s_bSyncInitiatedLocal = bInitiatedLocal;
  res().bLocallyInitiated = bInitiatedLocal;
  vScreenShotsOff();
  // Bulk adds and shares know their lengths from the request and start the link's recording
  // directly. A bulk delete goes the other way, since it needs the link's counts to know what to
  // remove.
  if (bBulk) {
    d().bMLinkTracking = TRUE;
    T_GATEWAY_NAV_vStartMLSyncTracking(RESPONSE_STARTTRACKING_START_LOCALSYNC);
  } else {
    T_GATEWAY_NAV_vRequestPreSyncStorage();
  }
}

// The link's counts before a synchronisation or a comparison. Counts the
// lists could not hold fail it.
void T_GATEWAY_NAV_vProcessPreSyncStorage(const MSG_SEND_2_ACCESSORY *pReply) {
  if (s_ptMlinkSync == nullptr) return;
  PRESYNC_BLOCK b;
  if (!bReadPreSync(pReply, &b)) {
    // A comparison ends without the closing steps of a synchronisation, as none has begun.
    if (d().eSyncMode == GATEWAY_HASH_COMPARE) {
      vFreeSyncData();
      s_bHashCompare = FALSE;
      T_GATEWAY_NAV_vRemoveNavDataView();
      return;
    }
    T_GATEWAY_NAV_vSyncFailed();
    return;
  }
  vApplyStoredCounts(b.s16WaypointsStored, b.s16RoutesStored);
  vApplyOtherCounts(b.s16OtherWyptShared, b.s16OtherWyptLocked, b.s16OtherRteShared, b.s16OtherRteLocked);
  // A negative count becomes 0, as it would turn into a very large number when stored unsigned.
  d().u16WaypointCount = static_cast<U16>(std::max<S16>(b.s16WaypointsStored, 0));
  d().u16RouteCount = static_cast<U16>(std::max<S16>(b.s16RoutesStored, 0));
  d().u16MaxWayptHash = b.u16WaypointEntries;
  d().u16MaxRouteHash = b.u16RouteEntries;
  // Limited to the store's size, because these values bound the loops and set the length of the
  // lists.
  d().u16MaxWayptUsed = std::min<U16>(T_NAV_TWR_u16GetMaxUsedWaypoint(), NAV_WAYPOINT_SLOTS);
  d().u16MaxRouteUsed = std::min<U16>(T_NAV_TWR_u16GetMaxUsedRoute(), NAV_ROUTE_SLOTS);
  switch (d().eSyncMode) {
    case GATEWAY_HASH_COMPARE:
      // vHashPiece adds to these totals, so they start from 0 at each comparison.
      s_UnitUniqueWypts = s_mLnkUniqueWypts = s_UnitUniqueRtes = s_mLnkUniqueRtes = 0;
      return vStartHashTable(false);
    case GATEWAY_TRACKED_SYNC:
      // A tracked synchronisation reads the tracking lists first and begins its steps afterwards.
      // It does not start the link's recording, so bMLinkTracking stays FALSE and the end skips
      // stopping it.
      return T_GATEWAY_NAV_vStartTrackingReceive();
    case GATEWAY_RECEIVE:
    case GATEWAY_BOTH:
      // Without a full synchronisation there are no lists, and items on one side only are left
      // alone.
      if (d().bFullDataSync) {
        s_u16SyncCount = 0;
        vFreeLists();
        d().pWayptFlags = pu8NewList(d().u16MaxWayptUsed, SYNC_FLAG_UNSEEN);
        d().pRouteFlags = pu8NewList(d().u16MaxRouteUsed, SYNC_FLAG_UNSEEN);
        // Free, temporary and locked slots lose the unseen flag, so vEndOfReceive does not turn
        // them into items to send or delete.
        for (U16 i = 0; i < d().u16MaxWayptUsed; ++i) {
          const WAYPOINT *w = pWaypointAt(i);
          if (w == nullptr || w->u8Status == WAYPOINT_STATUS_FREE || w->u8Status == WAYPOINT_STATUS_TEMPORARY ||
              w->bWpNotShared)
            d().pWayptFlags[i] = SYNC_FLAG_NONE;
        }
        for (U16 i = 0; i < d().u16MaxRouteUsed; ++i) {
          const ROUTE *r = pRouteAt(i);
          // Locked and empty routes are kept out of the later sending and deleting in the same
          // way.
          if (r == nullptr || r->bRtNotShared || r->nCount == 0) d().pRouteFlags[i] = SYNC_FLAG_NONE;
        }
        // Lets vMarkSeen write to the lists while they index local slots; vEndOfReceive switches
        // it off.
        d().bUnitTracking = TRUE;
      }
      break;
    default:
      break;
  }
  // Remembered so that T_GATEWAY_NAV_vLocalSyncComplete stops the recording again, also after a
  // failure.
  d().bMLinkTracking = TRUE;
  T_GATEWAY_NAV_vStartMLSyncTracking(RESPONSE_STARTTRACKING_START_LOCALSYNC);
}

// The link records changes from now; the steps of the operation begin.
void T_GATEWAY_NAV_vStartLocalSync(void) {
  if (s_ptMlinkSync == nullptr) return;
  // Puts the store into its bulk mode; T_GATEWAY_NAV_vLocalSyncComplete must undo it however the
  // operation ends.
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  s_bLocalSyncInProgress = TRUE;
  T_GATEWAY_NAV_vStartSyncView(GWNAVDATA_SYNC_VIEW);
  // A kind without a step, so a tick that comes before the first vGoTo has nothing to run.
  s_tSyncMode = SYNC_UNTIMED_OPERATION;
  s_bNextSyncReady = FALSE;
  vStartTimer(GWN_SYNC_MS, GWN_SYNC_MS);
  s_pfSleepMs(GWN_SYNC_PAUSE_MS);
  switch (d().eSyncMode) {
    case GATEWAY_SEND:
      if (d().u16MaxWayptUsed != 0) return vGoTo(SYNC_SEND_WAYPOINT, NO_ITEM, true);
      if (d().u16MaxRouteUsed != 0) return vGoTo(SYNC_SEND_ROUTE, NO_ITEM, true);
      if (d().bFullDataSync) return T_GATEWAY_NAV_vStartTrackingReceive();
      return T_GATEWAY_NAV_vSyncSuccessful();
    case GATEWAY_RECEIVE:
    case GATEWAY_BOTH:
      // Starts from 0 because the link's synchronisation items are numbered from 1.
      return vGoTo(SYNC_RECEIVE_WAYPOINT, 0, true);
    case GATEWAY_TRACKED_SYNC:
      return T_GATEWAY_NAV_vRecvMLTrackedAdd();
    case GATEWAY_BULK_ADD:
      if (d().u16MaxWayptUsed != 0) return vGoTo(SYNC_SEND_UNIT_TRACKED_ADD_WAYPOINT, NO_ITEM, true);
      if (d().u16MaxRouteUsed != 0) return vGoTo(SYNC_SEND_UNIT_TRACKED_ADD_ROUTE, NO_ITEM, true);
      return T_GATEWAY_NAV_vSyncSuccessful();
    case GATEWAY_BULK_SHARE:
      // Removals come before additions, and routes before waypoints; each step finds its own way
      // to the next kind.
      if (d().pRouteFlags != nullptr) return vGoTo(SYNC_DELETE_ML_BULK_ROUTE, NO_ITEM, true);
      if (d().pWayptFlags != nullptr) return vGoTo(SYNC_DELETE_ML_BULK_WAYPOINT, NO_ITEM, true);
      return vUnitTrackedAdds();
    case GATEWAY_BULK_DELETE:
      // One past the count, because the step lowers the number before its first write.
      return vGoTo(SYNC_REMOVE_ROUTE, static_cast<U16>(d().u16RouteCount + 1), true);
    default:
      return T_GATEWAY_NAV_vSyncFailed();
  }
}

// The link's tracking lists replace the flag lists.
void T_GATEWAY_NAV_vStartTrackingReceive(void) {
  // From here on the lists have the length of the link's tables. Anything still needed from the
  // flags of local slots must have been used before.
  s_u16SyncCount = 0;
  vFreeLists();
  d().pWayptFlags = pu8NewList(d().u16MaxWayptHash, 0);
  d().pRouteFlags = pu8NewList(d().u16MaxRouteHash, 0);
  if (d().u16MaxWayptHash != 0) return vReadWayptTracking();
  if (d().u16MaxRouteHash != 0) return vReadRouteTracking();
  T_GATEWAY_NAV_vSyncSuccessful();
}

void T_GATEWAY_NAV_vReceiveWayptTracking(const MSG_SEND_2_ACCESSORY *pReply) {
  if (s_ptMlinkSync == nullptr) return;
  const int n = nTakeTableEntries(pReply, d().nRegs, d().pWayptFlags, s_u16SyncCount, d().u16MaxWayptHash);
  // Without this check a piece that yields nothing would be asked for again and again, as the
  // cursor would not move.
  if (n == 0) {
    log_me("gateway nav: a piece of the link's waypoint tracking list came short");
    return T_GATEWAY_NAV_vSyncFailed();
  }
  s_u16SyncCount = static_cast<U16>(s_u16SyncCount + n);
  if (s_u16SyncCount < d().u16MaxWayptHash) return vReadWayptTracking();
  // The cursor starts over for the route list, which is read with the same function.
  s_u16SyncCount = 0;
  if (d().u16MaxRouteHash != 0) return vReadRouteTracking();
  T_GATEWAY_NAV_vFollowUpRecvdTracking();
}

void T_GATEWAY_NAV_vReceiveRouteTracking(const MSG_SEND_2_ACCESSORY *pReply) {
  if (s_ptMlinkSync == nullptr) return;
  // Works like the waypoint list; the decision on what to do with both lists waits until this one
  // is complete.
  const int n = nTakeTableEntries(pReply, d().nRegs, d().pRouteFlags, s_u16SyncCount, d().u16MaxRouteHash);
  if (n == 0) {
    log_me("gateway nav: a piece of the link's route tracking list came short");
    return T_GATEWAY_NAV_vSyncFailed();
  }
  s_u16SyncCount = static_cast<U16>(s_u16SyncCount + n);
  if (s_u16SyncCount < d().u16MaxRouteHash) return vReadRouteTracking();
  T_GATEWAY_NAV_vFollowUpRecvdTracking();
}

void T_GATEWAY_NAV_vFollowUpRecvdTracking(void) {
  // Turns the link's recorded flags into work for the next steps, according to the kind of
  // operation.
  const U16 nW = d().u16MaxWayptHash, nR = d().u16MaxRouteHash;
  switch (d().eSyncMode) {
    case GATEWAY_SEND:
      if (!d().bFullDataSync) break;
      for (U8 *p : {d().pWayptFlags, d().pRouteFlags}) {
        const U16 n = p == d().pWayptFlags ? nW : nR;
        // What was added during this send is kept, and entries not touched by it are removed from
        // the link: a list of ADD, UNSEEN, ADD becomes DONE, DELETE, DONE.
        vReplace(p, n, SYNC_FLAG_ADD, SYNC_FLAG_DONE);
        vReplace(p, n, SYNC_FLAG_UNSEEN, SYNC_FLAG_DELETE);
      }
      return vGoTo(SYNC_DELETE_ML_TRACKED_DEL_ROUTE, NO_ITEM, true);
    case GATEWAY_BOTH:
      for (U8 *p : {d().pWayptFlags, d().pRouteFlags}) {
        const U16 n = p == d().pWayptFlags ? nW : nR;
        // The order matters: ADD, UNSEEN, ADD becomes DONE, ADD, DONE. The other way round the
        // unseen entry would turn into ADD and then into DONE, and would not be read.
        vReplace(p, n, SYNC_FLAG_ADD, SYNC_FLAG_DONE);
        vReplace(p, n, SYNC_FLAG_UNSEEN, SYNC_FLAG_ADD);
      }
      break;
    case GATEWAY_TRACKED_SYNC:
      // The lists are in, so the operation proper begins now, and T_GATEWAY_NAV_vStartLocalSync
      // goes straight to taking them over.
      return T_GATEWAY_NAV_vStartLocalSync();
    default:
      break;
  }
  T_GATEWAY_NAV_vRecvMLTrackedAdd();
}

void T_GATEWAY_NAV_vRecvMLTrackedAdd(void) { vGoTo(RECV_TRACKED_ADD_WAYPOINT, NO_ITEM, true); }

void T_GATEWAY_NAV_vSignalNextSync(void) { s_bNextSyncReady = TRUE; }

// One piece of the link's waypoint or route hash table.
void T_GATEWAY_NAV_vRecvWayptHashTable(const MSG_SEND_2_ACCESSORY *pReply) {
  if (s_ptMlinkSync != nullptr) vHashPiece(pReply, false);
}
void T_GATEWAY_NAV_vRecvRouteHashTable(const MSG_SEND_2_ACCESSORY *pReply) {
  if (s_ptMlinkSync != nullptr) vHashPiece(pReply, true);
}

// The end of an operation, successful or failed.
void T_GATEWAY_NAV_vSyncSuccessful(void) {
  // Needs the record in place; unlike the failing path it does not test for it.
  d().bSyncFailed = FALSE;
  T_GATEWAY_NAV_vLocalSyncComplete();
}
void T_GATEWAY_NAV_vSyncFailed(void) {
  // Failures can be reported from many places, some after the record has gone, and those must not
  // start the end again.
  if (s_ptMlinkSync == nullptr) return;
  d().bSyncFailed = TRUE;
  T_GATEWAY_NAV_vLocalSyncComplete();
}

// The store leaves its bulk mode, this unit's counts go to the link, the
// link stops recording, and its counts after the operation are read.
void T_GATEWAY_NAV_vLocalSyncComplete(void) {
  // Before anything tells the link or the user what was stored.
  T_NAV_TWR_vWriteHeldWaypointFiles();
  s_tSyncMode = SYNC_UNTIMED_OPERATION;
  s_bNextSyncReady = FALSE;
  // Both transfers are cleared so that a late reply cannot carry on a route of the ended
  // operation.
  s_tRouteRead = ROUTE_MULTI_MESSAGE{};
  s_tRouteWrite = ROUTE_MULTI_MESSAGE{};
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  vFreeLists();
  // The cancel is used up here; the requests that close the operation have to run normally.
  s_bAbortLocalSync = FALSE;
  T_GATEWAY_NAV_vLoadStorageMsg();
  // The record lives on until T_GATEWAY_NAV_vFinishSync. Stopping the recording leads to the
  // storage status through its reply; without recording the status is asked for directly.
  if (d().bMLinkTracking) {
    d().bMLinkTracking = FALSE;
    T_GATEWAY_NAV_vStopMLSyncTracking();
  } else {
    T_GATEWAY_NAV_vSyncStorageStatus();
  }
  T_NAV_vActivateUpdateHideStatus();
}

// The link's counts after the operation.
void T_GATEWAY_NAV_vSyncComplete(const MSG_SEND_2_ACCESSORY *pReply) {
  s_tSyncMode = SYNC_NOT_RUNNING;
  if (s_ptMlinkSync == nullptr) return;
  STORAGE_STATUS_BLOCK b;
  const bool bRead = bReadStorageStatus(pReply, 14, &b);
  T_GATEWAY_NAV_vHandleStorageStatus(pReply, d().bSyncFailed ? FALSE : TRUE);
  MESHLANE_SYNC_RESULTS &r = res();
  // The link's own figures are taken over when the operation was started here and the block could
  // be read; otherwise those results stay as they are.
  if (s_bSyncInitiatedLocal && bRead) {
    r.u16mLinkWayptAdds = b.u16TrackedWptAdded;
    r.u16mLinkRouteAdds = b.u16TrackedRteAdded;
    r.u16mLinkWayptDels = b.u16TrackedWptDeleted;
    r.u16mLinkRouteDels = b.u16TrackedRteDeleted;
    // Joining the counts bit by bit gives 0 exactly when each of them is 0.
    r.bmLinkChanged = (r.u16mLinkWayptAdds | r.u16mLinkRouteAdds | r.u16mLinkWayptDels | r.u16mLinkRouteDels) != 0;
  }
  r.bUnitChanged = (r.u16UnitWayptAdds | r.u16UnitWayptDels | r.u16UnitWayptLocks | r.u16UnitWayptShares |
                    r.u16UnitRouteAdds | r.u16UnitRouteDels | r.u16UnitRouteLocks | r.u16UnitRouteShares) != 0;
  T_GATEWAY_NAV_vFinishSync();
}

void T_GATEWAY_NAV_vEndSyncFailed(void) {
  if (s_ptMlinkSync == nullptr) return;
  // Goes to the finish directly: T_GATEWAY_NAV_vLocalSyncComplete would send the closing requests
  // again, one of which has just failed.
  d().bSyncFailed = TRUE;
  T_GATEWAY_NAV_vFinishSync();
}

// The outcome reported, the participation kept or dropped, the other
// unit asked to take over what the link recorded.
void T_GATEWAY_NAV_vFinishSync(void) {
  // Taken at the start and used for the message and for the participation.
  const bool bFailed = d().bSyncFailed;
  if (bFailed) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    T_GATEWAY_NAV_vSetGatewayFeedbackMsg(SYNC_FAILED_TEXT);
  } else if (s_bSyncInitiatedLocal && s_tLocalConnection == NAVLINK_CONNECT_FULL) {
    H_DATABASE_bUpdateValueU32(FCID("SGNC"), 0, P_NORMAL);
  }
  s_bAbortLocalSync = FALSE;
  s_bLocalSyncInProgress = FALSE;
  vSendLocalSyncStatus(0);
  s_bRemoteSyncInProgress = FALSE;
  // A failure ends the participation even if the connection was full before.
  if (bFailed || s_tLocalConnection != NAVLINK_CONNECT_FULL)
    T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_NONE);
  else
    T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_FULL);
  // A plain receive writes none of this unit's items to the link, so the other unit has nothing
  // new to fetch.
  if (d().eSyncMode != GATEWAY_RECEIVE) {
    // The other unit must be on line and taking part to be asked; failing that, the link is told
    // to clear its recorded deletions.
    if (s_bSyncInitiatedLocal && s_bRemoteOnLine && s_bRemoteParticipating) {
      s_eNavDataStatus = GWNAVDATA_REMOTE_SYNC_IN_PROGRESS;
      T_GATEWAY_NAV_vSendRemoteStartTrackedSync();
    }
    else
      T_GATEWAY_NAV_vSendMLBulkDeleteTracked();
  }
  // Comes after the last use of d(). The results record is not freed here and stays available once
  // the operation is over.
  vFreeSyncData();
  s_tSyncMode = SYNC_NOT_RUNNING;
  s_eNavDataViewState = GWNAVDATA_SYNC_COMPLETE;
  vStartTimer(GWN_IDLE_MS, GWN_IDLE_MS);
}

// A bulk operation asked for by another task: the synchronisation screen and
// the operation, initiated here and full. A unit that no longer takes part,
// or that runs an operation already, gives the lists back.
void gateway_nav::vStartBulk(BULK_REQUEST *pRequest) {
  BULK_REQUEST &b = *pRequest;
  // The request may have waited in the mailbox, so what was true when it was posted is checked
  // again. On refusal the lists are freed here, as no record has taken them over.
  if (!s_bIsParticipating || s_ptMlinkSync != nullptr || s_bLocalSyncInProgress || s_bRemoteSyncInProgress) {
    if (s_ptMlinkSync != nullptr || s_bLocalSyncInProgress) log_me("gateway nav: a bulk operation waits for none, dropped");
    H_MEMORY_vFree(b.pWaypoints);
    H_MEMORY_vFree(b.pRoutes);
    return;
  }
  if (b.eMode == GATEWAY_BULK_ADD || b.eMode == GATEWAY_BULK_SHARE) {
    // Makes the record first and then hands it the lists, which from then on are freed with it. A
    // bulk delete brings no lists, and T_GATEWAY_NAV_vSendStartSync makes its record.
    vNewSyncRecords(b.eMode);
    MESHLANE_SYNC_DATA &s = *s_ptMlinkSync;
    s.pWayptFlags = b.pWaypoints;
    s.pRouteFlags = b.pRoutes;
    if (b.eMode == GATEWAY_BULK_ADD) {
      s.u16WaypointCount = b.u16Waypoints;
      s.u16RouteCount = b.u16Routes;
      // A missing list gives a length of 0, which makes the steps for that kind drop out.
      s.u16MaxWayptUsed = b.pWaypoints != nullptr ? std::min<U16>(T_NAV_TWR_u16GetMaxUsedWaypoint(), NAV_WAYPOINT_SLOTS) : 0;
      s.u16MaxRouteUsed = b.pRoutes != nullptr ? std::min<U16>(T_NAV_TWR_u16GetMaxUsedRoute(), NAV_ROUTE_SLOTS) : 0;
    } else {
      // For a share the lengths are those the caller gave with its lists.
      s.u16MaxWayptUsed = b.pWaypoints != nullptr ? b.u16Waypoints : 0;
      s.u16MaxRouteUsed = b.pRoutes != nullptr ? b.u16Routes : 0;
    }
  }
  T_GATEWAY_NAV_vStartSyncView(GWNAVDATA_SYNC_VIEW);
  // Finds the records made above and keeps them, because the mode is a bulk add or share.
  T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, b.eMode);
}
