// What the other tasks read of the navigation-data link: whether the link is
// there and this unit takes part, the room on the link and on this unit for
// shared data, and the link's messages through the alarm task. They read the
// task's statics without locking, as single words.
#include "LSVC/l_mbox.h"
#include "accessory/t_gateway_nav.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "t_gateway_nav_task.h"
#include "mbox_id.h"
#include "nav/t_nav_twr.h"
#include "tone/t_tone.h"

namespace gateway_nav {
std::atomic<BOOLEAN> s_bIsParticipating{FALSE};
std::atomic<bool> s_bUIMsgActive{false};
}  // namespace gateway_nav

using namespace gateway_nav;

namespace {
char s_pMlinkMsgBufr[257];

S16 s16Floor0(int n) { return static_cast<S16>(n > 0 ? n : 0); }

// This unit's half of the status record.
void vLocalHalf(S16 *pMaxWpt, S16 *pMaxRte, S16 *pWpt, S16 *pRte) {
  const MESHLANE_STATUS &s = s_MlinkStatus;
  *pMaxWpt = s_bPrimaryUnit ? s.u1MaxWaypoints : s.u2MaxWaypoints;
  *pMaxRte = s_bPrimaryUnit ? s.u1MaxRoutes : s.u2MaxRoutes;
  *pWpt = static_cast<S16>(s_bPrimaryUnit ? s.u1WyptShared + s.u1WyptLocked : s.u2WyptShared + s.u2WyptLocked);
  *pRte = static_cast<S16>(s_bPrimaryUnit ? s.u1RteShared + s.u1RteLocked : s.u2RteShared + s.u2RteLocked);
}
}  // namespace

char *T_GATEWAY_NAV_vGetGatewayMsgBuffer(void) { return s_pMlinkMsgBufr; }

void T_GATEWAY_NAV_vSetGatewayAlarm(const char *pcText) {
  s_bUIMsgActive = true;
  U32 u = 0;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &u, nullptr, nullptr)) return;
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  p->header.Cmd = CMD_ID_SET_ALARM;
  p->Priority = GATEWAY_UI_ALARM;
  p->pMessageString = pcText;
  p->InitialToneID = TONE_GENERAL_ALERT;
  L_MBOX_Send(static_cast<MBOX>(u), &p->header.msghdr, NORMAL_PRIORITY, 0);
}

S16 T_GATEWAY_NAV_s16GetMeshlaneEmptyWaypoints(void) {
  s_MlinkStatus.mLnkWyptEmpty = s16FreePlaces(s_MlinkStatus.mLnkWyptFull, LINK_MAX_WAYPOINTS);
  return s_MlinkStatus.mLnkWyptEmpty;
}
S16 T_GATEWAY_NAV_s16GetMeshlaneEmptyRoutes(void) {
  s_MlinkStatus.mLnkRteEmpty = s16FreePlaces(s_MlinkStatus.mLnkRteFull, LINK_MAX_ROUTES);
  return s_MlinkStatus.mLnkRteEmpty;
}
S16 T_GATEWAY_NAV_s16AvailableLocalRoutes(void) {
  S16 w, r, nw, nr;
  vLocalHalf(&w, &r, &nw, &nr);
  return s16Floor0(r - nr);
}
S16 T_GATEWAY_NAV_s16AvailableLocalWaypoints(void) {
  S16 w, r, nw, nr;
  vLocalHalf(&w, &r, &nw, &nr);
  return s16Floor0(w - nw);
}
S16 T_GATEWAY_NAV_s16GetMeshlaneRoutesUsed(void) { return s_MlinkStatus.mLnkRteFull; }
BOOLEAN T_GATEWAY_NAV_bGetRemoteOnLine(void) { return s_bRemoteOnLine; }
BOOLEAN T_GATEWAY_NAV_bIsRealTimeSyncEnabled(void) { return FALSE; }
BOOLEAN T_GATEWAY_NAV_bGatewayFound(void) { return s_bGatewayFound; }
BOOLEAN T_GATEWAY_NAV_bIsParticipating(void) { return s_bIsParticipating; }
BOOLEAN T_GATEWAY_NAV_bIsSyncInProgress(void) {
  return s_bLocalSyncInProgress || s_bRemoteSyncInProgress ? TRUE : FALSE;
}
// The bulk operations are asked for from other tasks: the request goes to the
// link task's mailbox, which alone runs synchronisations. Lists of a unit
// that does not take part go back to the allocator at once.
namespace {
void vPostBulk(GATEWAY_PARTICIPATION_MODE eMode, U16 u16Wpt, U8 *pWpt, U16 u16Rte, U8 *pRte) {
  auto *b = static_cast<BULK_REQUEST *>(H_MEMORY_pvCalloc(1, sizeof(BULK_REQUEST)));
  *b = BULK_REQUEST{eMode, u16Wpt, pWpt, u16Rte, pRte};
  auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  m->Header.Cmd = CMD_ID_GATEWAY_DATA;
  m->datatype = static_cast<GATEWAY_DATA_IDS>(GW_ND_BULK_REQUEST);
  m->gwdata = b;
  L_MBOX_Send(M_GATEWAY_NAV, &m->Header.msghdr, NORMAL_PRIORITY, 0);
}
}  // namespace

void T_GATEWAY_NAV_vStartBulkDeleteAll(void) {
  if (s_bIsParticipating) vPostBulk(GATEWAY_BULK_DELETE, 0, nullptr, 0, nullptr);
}
void T_GATEWAY_NAV_vStartBulkShare(U16 u16MaxinListRt, BOOLEAN *pShareChangesRt, U16 u16MaxinListWpt,
                                   BOOLEAN *pShareChangesWpt) {
  if (!s_bIsParticipating || (pShareChangesRt == nullptr && pShareChangesWpt == nullptr)) {
    H_MEMORY_vFree(pShareChangesRt);
    H_MEMORY_vFree(pShareChangesWpt);
    return;
  }
  vPostBulk(GATEWAY_BULK_SHARE, u16MaxinListWpt, pShareChangesWpt, u16MaxinListRt, pShareChangesRt);
}
void T_GATEWAY_NAV_vStartBulkAdd(U16 u16WaypointCount, U8 **ppWaypointFlags, U16 u16RouteCount, U8 **ppRouteFlags) {
  U8 *pWpt = *ppWaypointFlags, *pRte = *ppRouteFlags;
  *ppWaypointFlags = *ppRouteFlags = nullptr;
  if (!s_bIsParticipating || (u16WaypointCount == 0 && u16RouteCount == 0)) {
    H_MEMORY_vFree(pWpt);
    H_MEMORY_vFree(pRte);
    return;
  }
  // The lists cover this unit's slots up to its highest used ones.
  vPostBulk(GATEWAY_BULK_ADD, u16WaypointCount, pWpt, u16RouteCount, pRte);
}
void T_GATEWAY_NAV_vStartBulkRouteShare(U16 u16MaxinList, BOOLEAN *pShareChanges) {
  T_GATEWAY_NAV_vStartBulkShare(u16MaxinList, pShareChanges, 0, nullptr);
}
void T_GATEWAY_NAV_vStartBulkWayptShare(U16 u16MaxinList, BOOLEAN *pShareChanges) {
  T_GATEWAY_NAV_vStartBulkShare(0, nullptr, u16MaxinList, pShareChanges);
}
