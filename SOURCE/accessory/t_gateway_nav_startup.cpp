// How this unit takes part in sharing when it meets the link: the start-up
// sequence, which set-up menu a first start offers, which sync menu a
// participant whose data changed while it was away is offered, the menu
// actions and the resets when the other unit or the link goes.
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway_nav.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_gateway_nav_task.h"

// Weighs what this unit and the link could each take, waypoints and routes separately. Example: WA
// 100, LWF 150, RA 10, LRF 5, LRE 45, RS 2 and some shared data here: the link's waypoints do not
// fit, so receiving is out, while the routes fit both ways, so the result is GATEWAY_SEND_ONCE.
// When both directions work, or neither does, the answer is GATEWAY_FULLY_PARTICIPATE.
GATEWAY_MENU_MODE T_GATEWAY_NAV_eCalcSetupMenuMode(const GATEWAY_MENU_COUNTS *c) {
  // A store with no free place counts as having no room even when the link holds nothing, so WA 0
  // with LWF 0 still gives false.
  const bool bRoomForLinkWpts = c->WA != 0 && c->WA >= c->LWF;
  const bool bRoomForLinkRtes = c->RA != 0 && c->RA >= c->LRF;
  const bool bCanReceive = bRoomForLinkWpts && bRoomForLinkRtes;
  // The link's room is weighed only where this unit could take the link's
  // items in return.
  const bool bLinkRoomWpts = !bRoomForLinkWpts || c->LWE >= c->WS;
  const bool bLinkRoomRtes = !bRoomForLinkRtes || c->LRE >= c->RS;
  const bool bCanSend = bLinkRoomWpts && bLinkRoomRtes;
  const bool bUnitHasData = c->WS != 0 || c->RS != 0;
  const bool bLinkHasData = c->LWF != 0 || c->LRF != 0;
  // A once-only choice is offered only if the side that would give has something to give;
  // otherwise the full mode is returned.
  if (!bCanReceive && bCanSend && bUnitHasData) return GATEWAY_SEND_ONCE;
  if (bCanReceive && !bCanSend && bLinkHasData) return GATEWAY_RECV_ONCE;
  return GATEWAY_FULLY_PARTICIPATE;
}

// Works on the items only one side has, against the free places on the other. The first test that
// matches decides, routes before waypoints. Example: UUR 60 with LRE 50 gives
// GATEWAY_MESHLANE_KEEP, unless the unit's waypoints fit the link while the link's waypoints do
// not fit here.
GATEWAY_MENU_MODE T_GATEWAY_NAV_eCalcSyncMenuMode(const GATEWAY_MENU_COUNTS *c) {
  if (c->UUR > c->LRE)
    return c->UUW <= c->LWE && c->LUW > c->WA ? GATEWAY_FULLY_PARTICIPATE : GATEWAY_MESHLANE_KEEP;
  // The mirror case: the link's own routes do not fit here, so this unit's data is kept, but only
  // if its waypoints fit the link. If they do not, each direction has something blocking it and
  // neither side is preferred.
  if (c->LUR > c->RA) return c->UUW <= c->LWE ? GATEWAY_UNIT_KEEP : GATEWAY_FULLY_PARTICIPATE;
  if (c->UUW > c->LWE) return GATEWAY_MESHLANE_KEEP;
  if (c->LUW > c->WA) return GATEWAY_UNIT_KEEP;
  return GATEWAY_FULLY_PARTICIPATE;
}

// ---- The start-up sequence and this unit's connection mode ------------------------

namespace gateway_nav {

std::atomic<U32> s_eNavDataViewState{GWNAVDATA_NO_VIEW};
std::atomic<BOOLEAN> s_bRemoteOnLine{FALSE};
GATEWAY_MENU_CTRL s_CurMenuCtrl{};
U32 s_eMenuMode = 0;
LAYER_ID s_eUsurpedView = static_cast<LAYER_ID>(0);
BOOLEAN s_bKeysRegisterd = FALSE;
BOOLEAN s_bScreenShotSaved = FALSE;
U32 s_u32ScreenShotStatus = 0;
BOOLEAN s_bRemoteParticipating = FALSE;
BOOLEAN s_bStartupComplete = FALSE;
BOOLEAN s_bRemoteSyncStatus = FALSE;
// Set when the other unit or the link goes during a synchronisation this unit started while
// participating; s_bRemoteSyncInProgress is then left TRUE as well.
BOOLEAN s_bSyncCompletionPending = FALSE;
BOOLEAN s_bSyncInitiatedLocal = FALSE;
BOOLEAN s_bAbortLocalSync = FALSE;
BOOLEAN s_bNetworkChanged = FALSE;
BOOLEAN s_bUnitChanged = FALSE;
U16 s_u16SyncTimer = 0;
U16 s_u16DatabaseFlags = 0;
// NAVLINK_CONNECT_UNKNOWN means no choice is known for this link, which makes the start-up run the
// comparison before offering a menu.
NAVLINK_CONNECTION_MODE s_tLocalConnection = NAVLINK_CONNECT_UNKNOWN;
NAVLINK_CONNECTION_MODE s_tRemoteConnection = NAVLINK_CONNECT_UNKNOWN;
CONTROL_HEAD_IDENTIFICATION s_tRemoteIdentification{};
// Items held by one side only. They are zeroed when a comparison starts and reach the menu
// calculations through tMenuCounts.
S16 s_mLnkUniqueWypts = 0, s_mLnkUniqueRtes = 0, s_UnitUniqueWypts = 0, s_UnitUniqueRtes = 0;
BOOLEAN s_bHashCompare = FALSE;
MESHLANE_SYNC_RESULTS *s_ptSyncResults = nullptr;

namespace {

// The two scratch variables are overwritten by the second call and dropped; only the third count
// of each call goes back to the caller.
void vStoreFree(S16 *ps16Waypoints, S16 *ps16Routes) {
  S16 s16Shared = 0, s16Locked = 0;
  T_NAV_vGetWaypointStatus(&s16Shared, &s16Locked, ps16Waypoints);
  T_NAV_vGetRouteStatus(&s16Shared, &s16Locked, ps16Routes);
}

// Writes the counts into this unit's half of s_MlinkStatus: the u1 fields for the primary unit,
// the u2 fields otherwise. The array order is waypoints shared, waypoints locked, routes shared,
// routes locked.
void vRefreshLocalCounts(void) {
  S16 as16[4];
  s_pfLocalCounts(&as16[0], &as16[1], &as16[2], &as16[3]);
  MESHLANE_STATUS &s = s_MlinkStatus;
  (s_bPrimaryUnit ? s.u1WyptShared : s.u2WyptShared) = as16[0];
  (s_bPrimaryUnit ? s.u1WyptLocked : s.u2WyptLocked) = as16[1];
  (s_bPrimaryUnit ? s.u1RteShared : s.u2RteShared) = as16[2];
  (s_bPrimaryUnit ? s.u1RteLocked : s.u2RteLocked) = as16[3];
}

// A U32 item, 0 when missing or invalid.
U32 u32Setting(FOURCHARID id) {
  U32 u = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(id, &u, &bValid, nullptr) || !bValid) return 0;
  return u;
}

// Empties the half of s_MlinkStatus that describes the other unit. Its maxima go back to the
// link's limits instead of 0, until an identification supplies real ones.
void vOtherHalfCleared(void) {
  MESHLANE_STATUS &s = s_MlinkStatus;
  if (s_bPrimaryUnit) {
    s.u2WyptShared = s.u2RteShared = s.u2WyptLocked = s.u2RteLocked = 0;
    s.u2Participating = FALSE, s.u2Model = 0;
    s.u2MaxWaypoints = static_cast<S16>(LINK_MAX_WAYPOINTS), s.u2MaxRoutes = static_cast<S16>(LINK_MAX_ROUTES);
  } else {
    s.u1WyptShared = s.u1RteShared = s.u1WyptLocked = s.u1RteLocked = 0;
    s.u1Participating = FALSE, s.u1Model = 0;
    s.u1MaxWaypoints = static_cast<S16>(LINK_MAX_WAYPOINTS), s.u1MaxRoutes = static_cast<S16>(LINK_MAX_ROUTES);
  }
}

void vSetRemoteParticipating(BOOLEAN b) {
  s_bRemoteParticipating = b;
  (s_bPrimaryUnit ? s_MlinkStatus.u2Participating : s_MlinkStatus.u1Participating) = b;
}

// The comparison before a first choice: the pre-synchronisation counts, read
// with the keys held so nothing else starts meanwhile.
void vStartHashCompare(void) {
  vRefreshLocalCounts();
  s_bHashCompare = TRUE;
  vNewSyncRecords(GATEWAY_HASH_COMPARE);
  // Left-over counts from an earlier comparison would otherwise be taken for results of this one
  // when the menu mode is worked out.
  s_mLnkUniqueWypts = s_mLnkUniqueRtes = s_UnitUniqueWypts = s_UnitUniqueRtes = 0;
  vTakeKeys();
  T_GATEWAY_NAV_vRequestPreSyncStorage();
}

}  // namespace

// Replaceable source of the free places used by tMenuCounts; vResetConnectionState puts vStoreFree
// back.
void (*s_pfLocalFree)(S16 *ps16Waypoints, S16 *ps16Routes) = vStoreFree;

void vRemoteSyncStarted(void) {
  // Set before the participation test, so a unit that does not take part also refuses
  // vStartParticipating while the other unit is synchronising.
  s_bRemoteSyncInProgress = TRUE;
  s_bSyncCompletionPending = FALSE;
  if (!s_bIsParticipating) return;
  // A participant follows the other unit's synchronisation on its own screen.
  vStartTimer(GWN_REMOTE_SYNC_MS, GWN_REMOTE_SYNC_MS);
  vScreenShotsOff();
  // A completion view already on the screen is not replaced, and s_bSyncInitiatedLocal then keeps
  // its value.
  if (s_eNavDataViewState != GWNAVDATA_SYNC_COMPLETE) {
    T_GATEWAY_NAV_vStartSyncView(GWNAVDATA_SYNC_VIEW);
    s_bSyncInitiatedLocal = FALSE;
  }
}

void vSetLocalParticipating(BOOLEAN b) {
  (s_bPrimaryUnit ? s_MlinkStatus.u1Participating : s_MlinkStatus.u2Participating) = b;
}

// WS and RS are the values of the last vRefreshLocalCounts, so that has to run first if the store
// may have changed; the free places are fetched afresh on each call.
GATEWAY_MENU_COUNTS tMenuCounts(void) {
  GATEWAY_MENU_COUNTS c{};
  const MESHLANE_STATUS &s = s_MlinkStatus;
  c.WS = s_bPrimaryUnit ? s.u1WyptShared : s.u2WyptShared;
  c.RS = s_bPrimaryUnit ? s.u1RteShared : s.u2RteShared;
  s_pfLocalFree(&c.WA, &c.RA);
  c.LWF = s.mLnkWyptFull, c.LRF = s.mLnkRteFull, c.LWE = s.mLnkWyptEmpty, c.LRE = s.mLnkRteEmpty;
  c.LUW = s_mLnkUniqueWypts, c.UUW = s_UnitUniqueWypts, c.LUR = s_mLnkUniqueRtes, c.UUR = s_UnitUniqueRtes;
  return c;
}

// Compares the stored sequence number with the link's: 41 stored and 42 on the link means the
// network changed. A missing item reads as 0, so a unit that stored none sees a change on any link
// whose number is not 0. Both flags are set on each call, whichever one decides the result.
BOOLEAN bDataChanged(void) {
  s_bNetworkChanged = u32Setting(FCID("SGSQ")) != s_u32MeshlaneSequenceNumber;
  s_bUnitChanged = u32Setting(FCID("SGNC")) != 0;
  return s_bNetworkChanged || s_bUnitChanged;
}

// The screen's draw function reads the results under lock 46.
void vFreeSyncResults(void) {
  // The free and the clearing of the pointer share one hold, so the draw function finds either
  // whole results or null.
  L_MUTEX_HOLD hold(LOCK_GATEWAY_SCREENS);
  H_MEMORY_vFree(s_ptSyncResults);
  s_ptSyncResults = nullptr;
}

// Returns the connection state to its starting values and releases the synchronisation data. It
// does not itself write s_MlinkStatus, s_bIsParticipating or s_bRemoteSyncInProgress.
void vResetConnectionState(void) {
  vFreeSyncData();
  vFreeSyncResults();
  s_tSyncMode = SYNC_NOT_RUNNING;
  s_eNavDataStatus = GWNAVDATA_NO_STATUS;
  s_u16SyncCount = 0;
  s_bNextSyncReady = FALSE;
  s_eNavDataViewState = GWNAVDATA_NO_VIEW;
  s_bRemoteOnLine = FALSE;
  s_CurMenuCtrl = GATEWAY_MENU_CTRL{};
  s_eMenuMode = 0;
  s_eUsurpedView = static_cast<LAYER_ID>(0);
  s_bKeysRegisterd = s_bScreenShotSaved = FALSE;
  s_u32ScreenShotStatus = 0;
  s_bRemoteParticipating = s_bStartupComplete = s_bRemoteSyncStatus = FALSE;
  s_bSyncCompletionPending = s_bSyncInitiatedLocal = s_bAbortLocalSync = FALSE;
  s_bNetworkChanged = s_bUnitChanged = s_bHashCompare = FALSE;
  s_u16SyncTimer = s_u16DatabaseFlags = 0;
  s_tLocalConnection = s_tRemoteConnection = NAVLINK_CONNECT_UNKNOWN;
  s_tRemoteIdentification = CONTROL_HEAD_IDENTIFICATION{};
  s_mLnkUniqueWypts = s_mLnkUniqueRtes = s_UnitUniqueWypts = s_UnitUniqueRtes = 0;
  s_pfLocalFree = vStoreFree;
}

}  // namespace gateway_nav

using namespace gateway_nav;

// Settles which half of s_MlinkStatus is this unit's, so it has to come before any count, model or
// participation flag is stored. Register value 0 means primary. The start-up goes on from here
// with the storage read; a short reply ends it.
void T_GATEWAY_NAV_vProcessUnitType(const MSG_SEND_2_ACCESSORY *pReply) {
  if (!bReplyHolds(pReply, 1)) return;
  s_bPrimaryUnit = U_ACCESSORY_vExtractRegister(pReply->pu8Receive, 0) == 0;
  U32 u32Model = u32Setting(FCID("SMDL"));
  if (u32Model >= 513) u32Model = 511;
  (s_bPrimaryUnit ? s_MlinkStatus.u1Model : s_MlinkStatus.u2Model) = u32Model;
  T_GATEWAY_NAV_vHandleStartupStorage();
}

void T_GATEWAY_NAV_vProcessRemoteStatus(const STORAGE_STATUS_BLOCK *b) {
  // Bit 0 clear means the other unit is off line. Its last connection mode and its counts are left
  // as they were, only the flags go.
  if ((b->u16OtherStatus & 1u) == 0) {
    s_bRemoteSyncStatus = FALSE;
    s_bRemoteOnLine = FALSE;
    s_bRemoteSyncInProgress = FALSE;
    vSetRemoteParticipating(FALSE);
    return;
  }
  // Bits 1 to 3 hold the mode and bit 8 a running synchronisation. Example: 0x0107 has bit 0 set,
  // gives mode 3 and has bit 8 set, so the unit is on line and synchronising.
  s_tRemoteConnection = static_cast<NAVLINK_CONNECTION_MODE>((b->u16OtherStatus >> 1) & 7u);
  s_bRemoteOnLine = TRUE;
  s_bRemoteSyncStatus = (b->u16OtherStatus & 0x100u) != 0;
  vApplyOtherCounts(b->s16OtherWyptShared, b->s16OtherWyptLocked, b->s16OtherRteShared, b->s16OtherRteLocked);
  vSetRemoteParticipating(s_tRemoteConnection == NAVLINK_CONNECT_FULL);
}

void T_GATEWAY_NAV_vStartupConnectionInfo(const MSG_SEND_2_ACCESSORY *pReply) {
  STORAGE_STATUS_BLOCK b;
  if (!bReadStorageStatus(pReply, STORAGE_STATUS_REGISTERS, &b)) {
    log_me("gateway nav: connection block too short, start-up stops");
    return;
  }
  s_u32MeshlaneSequenceNumber = b.u32Sequence;
  vApplyStoredCounts(b.s16WaypointsStored, b.s16RoutesStored);
  const auto eMode = static_cast<NAVLINK_CONNECTION_MODE>(b.u16LocalMode);
  // An unchanged mode is not applied again, which saves a database write and a rebuild of the menu
  // items.
  if (eMode != s_tLocalConnection) T_GATEWAY_NAV_vUpdateConnectionMode(eMode);
  T_GATEWAY_NAV_vProcessRemoteStatus(&b);
  // When the link does not report the other unit, the database items decide instead. This has to
  // follow vProcessRemoteStatus, which has just cleared the same flags.
  if ((b.u16OtherStatus & 1u) == 0) {
    const U32 u32OnLine = u32Setting(FCID("RONL"));
    s_bRemoteOnLine = u32OnLine != 0;
    s_tRemoteConnection = static_cast<NAVLINK_CONNECTION_MODE>(u32Setting(FCID("RNLC")));
    vSetRemoteParticipating(s_bRemoteOnLine && s_tRemoteConnection == NAVLINK_CONNECT_FULL);
  }
  for (FOURCHARID id : {FCID("RONL"), FCID("RNLC"), FCID("SNGA")})
    H_DATABASE_bRegisterForDataWithConditions(id, M_GATEWAY_NAV, TRUE, FALSE, FALSE);
  // With another unit present its identification is read first, and vStartupRemoteIdentify then
  // continues the sequence; alone, the decision is taken at once.
  if (s_bRemoteOnLine)
    T_GATEWAY_NAV_vRequestIdentification(RESPONSE_STARTUP_SEQUENCE__IDENTIFY_REMOTE);
  else
    T_GATEWAY_NAV_vStartupMeshlaneConnection();
}

void T_GATEWAY_NAV_vProcessIdentification(const MSG_SEND_2_ACCESSORY *pReply) {
  // A short reply leaves the previous identification in place; vStartupRemoteIdentify and
  // vRuntimeRemoteIdentify carry on either way.
  if (!bReplyHolds(pReply, GW_IDENTIFICATION_REGISTERS)) return;
  U16 r[GW_IDENTIFICATION_REGISTERS];
  for (int i = 0; i < GW_IDENTIFICATION_REGISTERS; ++i) r[i] = U_ACCESSORY_vExtractRegister(pReply->pu8Receive, i);
  T_GATEWAY_vDecodeIdentification(r, &s_tRemoteIdentification);
  MESHLANE_STATUS &s = s_MlinkStatus;
  (s_bPrimaryUnit ? s.u2Model : s.u1Model) = s_tRemoteIdentification.u32Model;
  (s_bPrimaryUnit ? s.u2MaxWaypoints : s.u1MaxWaypoints) = static_cast<S16>(s_tRemoteIdentification.u16MaxWaypoints);
  (s_bPrimaryUnit ? s.u2MaxRoutes : s.u1MaxRoutes) = static_cast<S16>(s_tRemoteIdentification.u16MaxRoutes);
}

void T_GATEWAY_NAV_vStartupRemoteIdentify(const MSG_SEND_2_ACCESSORY *pReply) {
  T_GATEWAY_NAV_vProcessIdentification(pReply);
  T_GATEWAY_NAV_vSyncRuntimeSettings();
  if (s_bRemoteSyncStatus) {
    // The decision waits for the end of the other unit's synchronisation.
    vRemoteSyncStarted();
    // s_bStartupComplete is not set on this path, because vStartupMeshlaneConnection has not run
    // yet.
    return;
  }
  T_GATEWAY_NAV_vStartupMeshlaneConnection();
}

void T_GATEWAY_NAV_vRuntimeRemoteIdentify(const MSG_SEND_2_ACCESSORY *pReply) {
  T_GATEWAY_NAV_vProcessIdentification(pReply);
  T_GATEWAY_NAV_vRequestConnectStatus(RESPONSE_REMOTE_CONNECTION_STATUS);
}

void T_GATEWAY_NAV_vRemoteConnectionInfo(const MSG_SEND_2_ACCESSORY *pReply) {
  STORAGE_STATUS_BLOCK b;
  if (!bReadStorageStatus(pReply, STORAGE_STATUS_REGISTERS, &b)) return;
  // Has to come before vSyncRuntimeSettings, which sends nothing unless s_bRemoteOnLine is already
  // set.
  T_GATEWAY_NAV_vProcessRemoteStatus(&b);
  T_GATEWAY_NAV_vSyncRuntimeSettings();
  if (s_bRemoteSyncStatus)
    vRemoteSyncStarted();
  else
    vRefreshLocalCounts();
}

// Decides by the mode held for this link. FULL without changes resumes participation, FULL with
// changes offers the sync menu, and an undecided mode starts the comparison. A unit in a send or
// receive mode gets no menu and simply ends its start-up here.
void T_GATEWAY_NAV_vStartupMeshlaneConnection(void) {
  vRefreshLocalCounts();
  const GATEWAY_MENU_COUNTS c = tMenuCounts();
  s_eMenuMode = T_GATEWAY_NAV_eCalcSetupMenuMode(&c);
  s_bStartupComplete = TRUE;
  if (s_tLocalConnection == NAVLINK_CONNECT_FULL) {
    if (!bDataChanged()) {
      T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_FULL);
      return;
    }
    vShowMenu(s_syncMenuItems, T_GATEWAY_NAV_eCalcSyncMenuMode(&c), GWNAVDATA_SYNC_MENU);
  } else if (s_tLocalConnection == NAVLINK_CONNECT_UNKNOWN || s_tLocalConnection == NAVLINK_CONNECT_UNDEFINED) {
    // Never decided on this link (a fresh link holds no mode at all).

    vStartHashCompare();
  }
}

// Ends the comparison started by vStartHashCompare: its records are released, and the set-up menu
// is chosen from the local counts refreshed when it began.
void T_GATEWAY_NAV_vStartupSetupMenu(void) {
  s_bHashCompare = FALSE;
  vFreeSyncData();
  vFreeSyncResults();
  const GATEWAY_MENU_COUNTS c = tMenuCounts();
  s_eMenuMode = T_GATEWAY_NAV_eCalcSetupMenuMode(&c);
  vShowMenu(s_setupMenuItems, s_eMenuMode, GWNAVDATA_SETUP_MENU);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// Makes the mode, the stored item, the participation flag, the menu items and the status half
// agree. Only NAVLINK_CONNECT_FULL counts as participating; send and receive do not.
void T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECTION_MODE eMode) {
  s_tLocalConnection = eMode;
  H_DATABASE_bUpdateValueU32(FCID("CNLC"), eMode, P_NORMAL);
  const BOOLEAN bFull = eMode == NAVLINK_CONNECT_FULL;
  s_bIsParticipating = bFull;
  T_GATEWAY_NAV_vSetupMenuItems(bFull);
  vSetLocalParticipating(bFull);
}

// Does not join by itself: it starts the comparison, and the mode stays as it is until a menu
// choice. The request is refused with the bad key click while the other unit synchronises or no
// link is found.
void T_GATEWAY_NAV_vStartParticipating(void) {
  if (s_bRemoteSyncInProgress || !s_bGatewayFound) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  vStartHashCompare();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_GATEWAY_NAV_vSelFullParticipation(void) {
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  // With nothing changed on either side there is nothing to reconcile, so FULL is applied
  // directly. Otherwise the mode stays untouched until one of the keep choices is made.
  if (!bDataChanged()) {
    T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_FULL);
    T_GATEWAY_NAV_vRemoveNavDataView();
    return;
  }
  const GATEWAY_MENU_COUNTS c = tMenuCounts();
  vShowMenu(s_syncMenuItems, T_GATEWAY_NAV_eCalcSyncMenuMode(&c), GWNAVDATA_SYNC_MENU);
}

// The set-up menu's once-only choices and the sync menu's full ones start a
// synchronisation; whether the unit stays in FULL is decided at its end.
namespace {
void vChooseAndSync(NAVLINK_CONNECTION_MODE eMode, GATEWAY_PARTICIPATION_MODE eSync) {
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  // Set directly and not through vUpdateConnectionMode, so this step neither writes the CNLC item
  // nor marks the unit as participating before the synchronisation has run.
  s_tLocalConnection = eMode;
  T_GATEWAY_NAV_vSetupMenuItems(FALSE);
  T_GATEWAY_NAV_vSendStartSync(TRUE, eMode == NAVLINK_CONNECT_FULL ? TRUE : FALSE, eSync);
}
}  // namespace

void T_GATEWAY_NAV_vSelSendParticipation(void) { vChooseAndSync(NAVLINK_CONNECT_SEND, GATEWAY_SEND); }
void T_GATEWAY_NAV_vSelReceiveParticipation(void) { vChooseAndSync(NAVLINK_CONNECT_RECEIVE, GATEWAY_RECEIVE); }
void T_GATEWAY_NAV_vSelKeepMergedData(void) { vChooseAndSync(NAVLINK_CONNECT_FULL, GATEWAY_BOTH); }
// Same direction as the once-only send, but in FULL mode, so the third argument differs and the
// synchronisation is started with TRUE for full participation.
void T_GATEWAY_NAV_vSelKeepUnitData(void) { vChooseAndSync(NAVLINK_CONNECT_FULL, GATEWAY_SEND); }
void T_GATEWAY_NAV_vSelKeepMeshlaneData(void) { vChooseAndSync(NAVLINK_CONNECT_FULL, GATEWAY_RECEIVE); }

void T_GATEWAY_NAV_vHandleStorageStatus(const MSG_SEND_2_ACCESSORY *pReply, BOOLEAN bStoreSequence) {
  STORAGE_STATUS_BLOCK b;
  // Eight registers are enough, as the local mode and the other unit's status word are not used
  // here.
  if (!bReadStorageStatus(pReply, 8, &b)) return;
  s_u32MeshlaneSequenceNumber = b.u32Sequence;
  // Storing the number tells the next bDataChanged that this unit is level with the link. Outside
  // FULL it is not stored, so later changes on the link still show up as changes.
  if (bStoreSequence && s_tLocalConnection == NAVLINK_CONNECT_FULL)
    H_DATABASE_bUpdateValueU32(FCID("SGSQ"), b.u32Sequence, P_NORMAL);
  vApplyStoredCounts(b.s16WaypointsStored, b.s16RoutesStored);
  // Without this test a late reply would refill the half that vOtherHalfCleared emptied when the
  // other unit went.
  if (s_bRemoteOnLine)
    vApplyOtherCounts(b.s16OtherWyptShared, b.s16OtherWyptLocked, b.s16OtherRteShared, b.s16OtherRteLocked);
  T_GATEWAY_NAV_vClearStorageAttention();
}

void T_GATEWAY_NAV_vHandleNewStorageStatus(void) { T_GATEWAY_NAV_vLoadStorageMsg(); }

void T_GATEWAY_NAV_vResetEverythingRemote(void) {
  s_bRemoteOnLine = FALSE;
  s_tRemoteIdentification = CONTROL_HEAD_IDENTIFICATION{};
  s_tRemoteConnection = NAVLINK_CONNECT_UNKNOWN;
  vOtherHalfCleared();
  s_bRemoteParticipating = FALSE;
  // A synchronisation started here is left marked as in progress, with its completion pending, and
  // is not restarted as a take-over.
  if (s_bIsParticipating && s_bRemoteSyncInProgress && s_bSyncInitiatedLocal) {
    s_bSyncCompletionPending = TRUE;
    return;
  }
  // The other unit went during its own synchronisation: this unit takes over
  // what the link recorded of it.
  const bool bTakeOver = s_bIsParticipating && s_bRemoteSyncInProgress && s_bGatewayFound &&
                         s_ptMlinkSync == nullptr && !s_bLocalSyncInProgress;
  // Cleared only after bTakeOver has read it, and before the tracked synchronisation is started.
  s_bRemoteSyncInProgress = FALSE;
  if (bTakeOver) T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_TRACKED_SYNC);
}

void T_GATEWAY_NAV_vResetEverythingGateway(void) {
  s_bStartupComplete = FALSE;
  s_bGatewayFound = FALSE;
  s_bHashCompare = FALSE;
  s_MlinkStatus.mLnkWyptFull = s_MlinkStatus.mLnkRteFull = 0;
  s_MlinkStatus.mLnkWyptEmpty = s_MlinkStatus.mLnkRteEmpty = 0;
  // Worked out before s_bIsParticipating is cleared further down; later it would come out FALSE
  // each time.
  const BOOLEAN bPending = s_bIsParticipating && s_bRemoteSyncInProgress && s_bSyncInitiatedLocal;
  s_bRemoteOnLine = FALSE;
  s_tRemoteIdentification = CONTROL_HEAD_IDENTIFICATION{};
  s_tRemoteConnection = NAVLINK_CONNECT_UNKNOWN;
  vOtherHalfCleared();
  s_bRemoteParticipating = FALSE;
  if (bPending)
    s_bSyncCompletionPending = TRUE;
  else
    s_bRemoteSyncInProgress = FALSE;
  s_bIsParticipating = FALSE;
  // The mode is forgotten in memory only. vUpdateConnectionMode is not used, so the CNLC item is
  // not overwritten by the loss of the link.
  s_tLocalConnection = NAVLINK_CONNECT_UNKNOWN;
  T_GATEWAY_NAV_vSetupMenuItems(FALSE);
  vSetLocalParticipating(FALSE);
  T_GATEWAY_NAV_vRemoveNavDataView();
}

// Brings the other unit up to date with what is active here, in order of precedence: an MOB
// waypoint is sent alone; otherwise the remaining current route goes out, followed by either the
// target waypoint or the grid waypoint.
void T_GATEWAY_NAV_vSyncRuntimeSettings(void) {
  if (!s_bRemoteOnLine) return;
  const U16 u16Mob = T_NAV_u16GetMOBWaypoint();
  // 0xFFFF stands for no waypoint, here and in the two database items below.
  if (u16Mob != 0xFFFF) {
    U_MESHLANE_u16SendMOBStart(u16Mob);
    return;
  }
  T_NAV_vSendRemainingCurrentRoute();
  U32 u = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchU32(FCID("ITWP"), &u, &bValid, nullptr) && bValid && u != 0xFFFF) {
    U_MESHLANE_u16SendTargetWaypoint(static_cast<U16>(u));
    return;
  }
  // Reached only without a valid target waypoint, so the two are not sent together.
  if (H_DATABASE_bFetchU32(FCID("IGWP"), &u, &bValid, nullptr) && bValid && u != 0xFFFF)
    U_MESHLANE_u16SendGridWaypoint(static_cast<U16>(u));
}

void T_GATEWAY_NAV_vRemoteSyncComplete(void) {
  T_GATEWAY_NAV_vRequestStorageStatus(FALSE);
  // Replaces the GWN_REMOTE_SYNC_MS timing that vRemoteSyncStarted set for a participant.
  vStartTimer(GWN_IDLE_MS, GWN_IDLE_MS);
}
