// The two bulk transfers the unit starts: the export of chosen waypoints and
// tracks to the autopilot (one item per acknowledgement, after the autopilot
// erased its data) and the deletion of chosen items on both sides (one item
// per acknowledgement). One transfer record exists at a time.
#include <cstring>

#include "LSVC/l_utils.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_alarm.h"
#include "runtime/h_memory.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"
#include "texts/text_tables.h"

using korvel_detail::s_link;

namespace {

// Walks one record of chosen waypoints and tracks, either copying the items to the autopilot or
// deleting them here and there. The record's own sent counters hold the position, so each
// acknowledgement handler just calls its step function again, which sends the next usable item and
// returns. Waypoints go before tracks. The two flags tell which transfer owns the record, and it
// is freed once both lists are used up.
KR_MULTIPOINT_DATA *s_ptMultiPtData = nullptr;
bool s_bPreloadActive = false;
bool s_bMultiDeleteActive = false;

void s_vRelease() {
  if (s_ptMultiPtData == nullptr) return;
  T_KORVEL_vFreeRequestData(KR_CMD_PRESET_DATA, s_ptMultiPtData);
  s_ptMultiPtData = nullptr;
}

void s_vTake(KR_MULTIPOINT_DATA *p) {
  s_vRelease();
  s_ptMultiPtData = p;
}

}  // namespace

void T_KORVEL_vStartExport(KR_MULTIPOINT_DATA *p) {
  if (p == nullptr) return;
  s_vTake(p);
  // Both transfers use the same lists and counters: left set, this flag would let
  // T_KORVEL_vMarkMultiple delete the items meant for export.
  s_bMultiDeleteActive = false;
  T_NAV_ALARM_vSetNavUIRawNote(KORVEL_Export_Wait[nCurrentLanguage()]);
  // Set before the erase request goes out, because T_KORVEL_vPresetData returns at once while it
  // is false.
  s_bPreloadActive = true;
  T_KORVEL_vSendGmsgCmdNoParam(KR_CMD_ERASE_TWR);
}

BOOLEAN T_KORVEL_bIsExportActive(void) { return s_bPreloadActive ? TRUE : FALSE; }

void T_KORVEL_vPresetData(void) {
  KR_MULTIPOINT_DATA *d = s_ptMultiPtData;
  if (!s_bPreloadActive || d == nullptr) return;
  while (d->nWayptSent < d->nWayptCount) {
    // The counter moves before the item is tried, so an unusable one is never retried. With three
    // waypoints and the second empty, the first call sends item 0, the next logs item 1 and sends
    // item 2, and the third moves on to the tracks.
    const U16 id = d->paWayptList[d->nWayptSent++];
    const WAYPOINT *w = T_NAV_pGetWaypoint(id);
    GMSG_KRVL_U_WAYPOINT m{};
    if (w != nullptr && w->u8Status != 0 && T_KORVEL_bWaypointToGmsg(w, &m)) {
      T_KORVEL_vSendToAutopilot(GMSG_ID_KRVL_U_STORE_WAYPOINT, &DT_KRVL_U_WAYPOINT, &m);
      return;
    }
    log_me("T_KORVEL: waypoint %u not exported, passed over", static_cast<unsigned>(id));
  }
  while (d->nWklnSent < d->nWklnCount) {
    const U16 slot = d->paWklnList[d->nWklnSent++];
    const WAKELINE *w = slot < NAV_WAKELINE_SLOTS ? T_NAV_pGetWakeline(slot) : nullptr;
    GMSG_KRVL_U_WAKELINE m{};
    if (w != nullptr && w->tHeader.nCount != 0 && T_KORVEL_bWakelineToGmsg(&m, w, TRUE, TRUE)) {
      T_KORVEL_vSendToAutopilot(GMSG_ID_KRVL_U_STORE_WAKELINE, &DT_KRVL_U_WAKELINE, &m);
      // The converted message carries its own block of points, which must be freed on this path.
      if (m.daPoints.pElements != nullptr) H_MEMORY_vFree(m.daPoints.pElements);
      return;
    }
    log_me("T_KORVEL: track slot %u not exported, passed over", static_cast<unsigned>(slot));
  }
  s_vRelease();
  s_bPreloadActive = false;
  T_NAV_ALARM_vSetNavUIRawNote(KORVEL_Export_Done[nCurrentLanguage()]);
}

BOOLEAN T_KORVEL_bGmsgStoreAck(MBOX, GMSG_INFO *, void *, void *) {
  T_KORVEL_vPresetData();
  return TRUE;
}

void T_KORVEL_vStartMultiDelete(KR_MULTIPOINT_DATA *p) {
  if (p == nullptr) return;
  s_vTake(p);
  s_bPreloadActive = false;
  s_bMultiDeleteActive = true;
  // The first item goes out at once; with nothing usable in the lists, this call already sends the
  // closing command.
  T_KORVEL_vMarkMultiple();
}

void T_KORVEL_vMarkMultiple(void) {
  KR_MULTIPOINT_DATA *d = s_ptMultiPtData;
  if (d != nullptr && s_bMultiDeleteActive) {
    while (d->nWayptSent < d->nWayptCount) {
      const U16 id = d->paWayptList[d->nWayptSent++];
      const WAYPOINT *w = T_NAV_pGetWaypoint(id);
      if (w == nullptr || w->u8Status == 0) continue;
      GMSG_KRVL_U_WAYPOINT m{};
      const BOOLEAN bConverts = T_KORVEL_bWaypointToGmsg(w, &m);
      if (bConverts) T_KORVEL_vSendToAutopilot(GMSG_ID_KRVL_U_MARKFOR_WAYPOINT, &DT_KRVL_U_WAYPOINT, &m);
      T_NAV_bDeleteWaypoint(id, FALSE);
      // A waypoint that does not convert is deleted only here. Nothing was sent for it, so the
      // loop goes on instead of waiting for an acknowledgement.
      if (bConverts) return;
    }
    while (d->nWklnSent < d->nWklnCount) {
      const U16 slot = d->paWklnList[d->nWklnSent++];
      const WAKELINE *w = slot < NAV_WAKELINE_SLOTS ? T_NAV_pGetWakeline(slot) : nullptr;
      if (w == nullptr || w->tHeader.nCount == 0) continue;
      // Copied out before the track is deleted, as w points at the stored item.
      U64 u64Uid = w->tHeader.u64UID;
      T_KORVEL_vSendToAutopilot(GMSG_ID_KORVEL_MARKFOR_WL_UID, &DT_UNSIGNED64, &u64Uid);
      T_NAV_bDeleteWakeline(slot, FALSE);
      return;
    }
  }
  s_vRelease();
  if (s_bMultiDeleteActive) {
    // Cleared so that a further call cannot send the closing command twice.
    s_bMultiDeleteActive = false;
    T_KORVEL_vSendGmsgCmdNoParam(KR_CMD_DELETE_DATA);
  }
}

BOOLEAN T_KORVEL_bGmsgMarkMultiple(MBOX, GMSG_INFO *, void *, void *) {
  T_KORVEL_vMarkMultiple();
  return TRUE;
}
