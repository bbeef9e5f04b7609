// The other unit's changes as the link announces them in register 70: one
// block is read per attention word, the highest-priority bit first, and its
// bit is cleared once the block is handled. Bits this unit has no reader for
// are written back at once so that the link stops raising them. A word whose
// block could not be applied because another task held the store is handled
// again at the task's next tick: the link raises no new attention for a bit
// it still holds.
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "t_gateway_nav_task.h"

namespace gateway_nav {

namespace {

// A clear of an attention bit that keeps failing is given up after this many
// writes; the bit stays on the link and comes back with the next attention.
constexpr int MAX_CLEAR_WRITES = 10;
int s_nClearWrites = 0;

struct ATTENTION_READ {
  U16 u16Bits;
  void (*pfRequest)(void);
};

// In the order they are read when several are pending.
const ATTENTION_READ kReads[] = {
    {NDA_SYNC_COMMAND, T_GATEWAY_NAV_vRequestNDSyncCommand},
    {NDA_NAV_COMMAND, T_GATEWAY_NAV_vRequestNDCommand},
    {NDA_DELETE_COMMAND, T_GATEWAY_NAV_vRequestNDDeleteCommand},
    {NDA_MOB_WAYPOINT, T_GATEWAY_NAV_vRequestMOBWaypoint},
    {NDA_NEW_WAYPOINT, T_GATEWAY_NAV_vRequestNewWaypoint},
    {NDA_MODIFIED_WAYPOINT, T_GATEWAY_NAV_vRequestModifiedWaypoint},
    {NDA_DELETED_WAYPOINT, T_GATEWAY_NAV_vRequestDeletedWaypoint},
    {NDA_TARGET_WAYPOINT, T_GATEWAY_NAV_vRequestTargetWaypoint},
    {NDA_GRID_WAYPOINT, T_GATEWAY_NAV_vRequestGridWaypoint},
    {NDA_TRAVEL_WAYPOINT, T_GATEWAY_NAV_vRequestTravelWaypoint},
};

// The route bits, in the order they are read.
constexpr U16 kRouteBits[] = {NDA_TRAVEL_ROUTE, NDA_NEW_ROUTE, NDA_EDITTED_ROUTE, NDA_MODIFIED_ROUTE,
                              NDA_DELETED_ROUTE};

// Every bit that names a block of the link.
constexpr U16 KNOWN_BITS = 0xE000 | 0x1F00 | 0x007F;

// The attention word being handled.
U16 s_u16AttnWord = 0;

}  // namespace

U16 s_u16AttnDue = 0;

void vAttentionDue(void) { s_u16AttnDue = s_u16AttnWord; }

void vClearAttention(U16 u16Bit) {
  s_nClearWrites = 1;
  T_GATEWAY_NAV_vClearNDAttnFlags(u16Bit);
}

}  // namespace gateway_nav

using namespace gateway_nav;

void T_GATEWAY_NAV_vHandleNDAttn(U16 u16Flags) {
  // A word read from the link now holds every bit still waiting there.
  s_u16AttnDue = 0;
  s_u16AttnWord = u16Flags;
  if (u16Flags == 0) return;
  for (const ATTENTION_READ &r : kReads) {
    if ((u16Flags & r.u16Bits) == 0) continue;
    s_bNavDataInProgress = TRUE;
    r.pfRequest();
    return;
  }
  for (const U16 u16Bit : kRouteBits) {
    if ((u16Flags & u16Bit) == 0) continue;
    // One route at a time: the others wait until it has been read.
    if (s_tRouteRead.bActive) return;
    s_bNavDataInProgress = TRUE;
    T_GATEWAY_NAV_vRequestRoute(u16Bit);
    return;
  }
  const U16 u16Unknown = static_cast<U16>(u16Flags & ~KNOWN_BITS);
  if (u16Unknown == 0) return;
  s_bNavDataInProgress = TRUE;
  vClearAttention(u16Unknown);
}

bool T_GATEWAY_NAV_bReadDueAttention(void) {
  if (s_u16AttnDue == 0 || s_tRouteRead.bActive) return false;
  T_GATEWAY_NAV_vHandleNDAttn(s_u16AttnDue);
  return true;
}

void T_GATEWAY_NAV_vClearNDAttnSuccess(void) {
  s_nClearWrites = 0;
  s_bNavDataInProgress = FALSE;
}

void T_GATEWAY_NAV_vClearNDAttnFailed(U16 u16Bits) {
  if (s_bGatewayFound && s_nClearWrites < MAX_CLEAR_WRITES) {
    ++s_nClearWrites;
    T_GATEWAY_NAV_vClearNDAttnFlags(u16Bits);
    return;
  }
  if (s_bGatewayFound) log_me("gateway: attention 0x%04X could not be cleared, left for the next attention", u16Bits);
  s_nClearWrites = 0;
  s_bNavDataInProgress = FALSE;
}

void T_GATEWAY_NAV_vWaypointRequestFailed(void) { s_bNavDataInProgress = FALSE; }

void T_GATEWAY_NAV_vProcessNavDataCmd(const MSG_SEND_2_ACCESSORY *pReply) {
  if (bReplyHolds(pReply, 1)) {
    const U16 u16Value = U_ACCESSORY_vExtractRegister(pReply->pu8Receive, 0);
    const U16 u16High = static_cast<U16>(u16Value >> 8);
    if (u16High == (NDC_ROTATE_GRID >> 8)) {
      // The other unit turned its grid: not echoed back when 'SNGA' changes.
      s_u16DatabaseFlags = static_cast<U16>(s_u16DatabaseFlags | 1u);
      H_DATABASE_bUpdateEverythingFloat(FCID("SNGA"), static_cast<float>(u16Value & 0x7F), P_NORMAL, D_FLOAT, nullptr,
                                        DB_TIMEOUT_NEVER);
    } else if (u16High == 0) {
      switch (u16Value) {
        case NDC_CANCEL_MOB:
          T_NAV_vStopMOB();
          break;
        case NDC_REMOVE_GRID:
          T_NAV_vRemoveGridNow();
          break;
        case NDC_REMOVE_TARGET:
          T_NAV_vRemoveTargetNow();
          break;
        case NDC_CANCEL_NAVIGATION:
          T_NAV_vStopNavigating(FALSE, nullptr);
          break;
        case NDC_SKIP_WAYPOINT:
          T_NAV_vSkipCurrentRouteWaypoint();
          break;
        case NDC_BLOCK_REMOTE_MENUS:
        case NDC_UNBLOCK_REMOTE_MENUS:
          H_DATABASE_bUpdateValueU32(FCID("RMNU"), u16Value == NDC_BLOCK_REMOTE_MENUS ? TRUE : FALSE, P_NORMAL);
          break;
        default:
          log_me("gateway: navigation command %u from the link ignored", static_cast<unsigned>(u16Value));
          break;
      }
    }
  }
  vClearAttention(NDA_NAV_COMMAND);
}

// The other unit's synchronisation command: take over what the link recorded
// during its synchronisation (not initiated here, so nothing is asked back),
// or close the synchronisation screen it closed.
void T_GATEWAY_NAV_vProcessNavDataSyncCmd(const MSG_SEND_2_ACCESSORY *pReply) {
  const U16 u16Value = bReplyHolds(pReply, 1) ? U_ACCESSORY_vExtractRegister(pReply->pu8Receive, 0) : 0;
  vClearAttention(NDA_SYNC_COMMAND);
  if (u16Value == NDC_START_REMOTE_TRACKED_SYNC && s_bIsParticipating && s_ptMlinkSync == nullptr &&
      !s_bLocalSyncInProgress) {
    T_GATEWAY_NAV_vStartSyncView(GWNAVDATA_SYNC_VIEW);
    T_GATEWAY_NAV_vSendStartSync(FALSE, TRUE, GATEWAY_TRACKED_SYNC);
  } else if (u16Value == NDC_CANCEL_SYNC_VIEW && (s_eNavDataViewState == GWNAVDATA_SYNC_VIEW ||
                                                  s_eNavDataViewState == GWNAVDATA_SYNC_COMPLETE) &&
             !s_bLocalSyncInProgress) {
    vFreeSyncResults();
    T_GATEWAY_NAV_vRemoveNavDataView();
  }
}
