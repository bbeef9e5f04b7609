// Waypoints to and from the autopilot: the wire record both ways, waypoints
// the autopilot stores, uploads, deletes or asks for, and the automatic
// upload of the autopilot's waypoints and tracks, whose stored ids are kept
// (in lists that grow) so that a refused item can undo the whole upload.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/t_nav_route.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_conf.h"
#include "network/u_gmsg.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"
#include "texts/text_tables.h"
#include "util/u_unicode.h"

using korvel_detail::s_link;

namespace {

// The automatic upload in progress: what it stored (ids, then slots), how
// many items were refused, and whether it began during the link's start-up.
struct UPLOAD {
  // While this is false, T_KORVEL_vUploadStored, T_KORVEL_vUploadRefused and
  // T_KORVEL_bSaveGmsgWaypoint record nothing here, so an item stored outside an upload is not
  // undone by a later one.
  bool bActive = false;
  // Both lists keep the order of storing, which T_KORVEL_vEndAutoUpload relies on when it walks
  // them backwards.
  std::vector<U16> waypoints, wakelines;
  U32 u32Refused = 0;
  bool bStartUp = false;
};
// There is one upload at a time; starting and ending both replace the whole record, so no id or
// refusal carries over to the next.
UPLOAD s_tUpload;

U32 s_u32Language() { return T_KORVEL_u32Language(); }
void s_vReply(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, const G_DATA_TYPE *t, void *pv) {
  T_KORVEL_vReplyTo(mbox, pInfo, id, t, pv);
}

// The reply echoes the request's record with only u32commFlags replaced by the result. A request
// without a body is answered with an otherwise zeroed record.
void s_vReplyWaypoint(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, U32 u32Result) {
  GMSG_KRVL_U_WAYPOINT r{};
  if (pInfo->pStructMsg != nullptr) r = *static_cast<const GMSG_KRVL_U_WAYPOINT *>(pInfo->pStructMsg);
  r.u32commFlags = u32Result;
  s_vReply(mbox, pInfo, id, &DT_KRVL_U_WAYPOINT, &r);
}

}  // namespace

// FALSE can also mean that only the position failed to convert; the name, time, depth, icon and
// status are already filled in by then. u32commFlags is left alone, so the caller sets it.
BOOLEAN T_KORVEL_bWaypointToGmsg(const WAYPOINT *pw, GMSG_KRVL_U_WAYPOINT *pMsg) {
  if (pw == nullptr || pMsg == nullptr) return FALSE;
  // The extra byte guarantees a terminator, because a stored name may fill its field completely.
  char acName[NAV_WAYPOINT_NAME_LEN + 1] = {};
  std::memcpy(acName, pw->sName, NAV_WAYPOINT_NAME_LEN);
  UCHAR16 auName[KORVEL_NAME_LEN + 1] = {};
  U_UNICODE_vFromVC(auName, acName, KORVEL_NAME_LEN + 1, s_u32Language());
  std::memcpy(pMsg->uName, auName, sizeof pMsg->uName);
  pMsg->u32DateTime = pw->u32DateTime;
  pMsg->u16depth = pw->u16Depth;
  pMsg->u8icon = pw->u8Icon;
  // Only the low six status bits travel: 0xC1 goes out as 0x01.
  pMsg->u8status = pw->u8Status & 0x3F;
  return T_KORVEL_bMercatorToLink(&pw->pt, &pMsg->s32coordX, &pMsg->s32coordY);
}

// The target is cleared first, so after a failed position conversion it holds the new name and
// status but no usable position.
BOOLEAN T_KORVEL_bGmsgToWaypoint(const GMSG_KRVL_U_WAYPOINT *pMsg, WAYPOINT *pw) {
  if (pMsg == nullptr || pw == nullptr) return FALSE;
  *pw = WAYPOINT{};
  UCHAR16 auName[KORVEL_NAME_LEN + 1] = {};
  std::memcpy(auName, pMsg->uName, sizeof pMsg->uName);
  char acName[NAV_WAYPOINT_NAME_LEN + 1] = {};
  U_UNICODE_vToVC(acName, auName, NAV_WAYPOINT_NAME_LEN + 1, s_u32Language());
  std::memcpy(pw->sName, acName, NAV_WAYPOINT_NAME_LEN);
  // A status with both low bits clear becomes temporary, otherwise the low six bits are kept: 0x04
  // turns into WAYPOINT_STATUS_TEMPORARY, while 0x05 stays 0x05 and 0xC2 becomes 0x02.
  pw->u8Status = (pMsg->u8status & 3) != 0 ? (pMsg->u8status & 0x3F) : WAYPOINT_STATUS_TEMPORARY;
  pw->u32DateTime = pMsg->u32DateTime;
  pw->u8Icon = pMsg->u8icon;
  pw->u16Depth = pMsg->u16depth;
  // The link's Y goes before its X here, the opposite of the order in T_KORVEL_bMercatorToLink;
  // swapping them would exchange the axes.
  return T_KORVEL_bConvertLL2MM(&pw->pt, pMsg->s32coordY, pMsg->s32coordX);
}

// Stores a received waypoint unless one already lies at its position, which counts as success too.
// With bNew the record's depth is replaced by the unit's present depth.
BOOLEAN T_KORVEL_bSaveGmsgWaypoint(const GMSG_KRVL_U_WAYPOINT *pMsg, BOOLEAN bNew) {
  WAYPOINT w{};
  if (!T_KORVEL_bGmsgToWaypoint(pMsg, &w)) return FALSE;
  if (bNew) w.u16Depth = T_NAV_u16GetDepth();
  // Cleared before the search, so that when a waypoint is found or the store is full, the id of an
  // earlier save does not linger as the temporary one.
  s_link.s_u16TempWaypt = NAV_NO_ITEM;
  const U16 u16Found = T_NAV_nFindWaypointAtPosition(w.pt.x, w.pt.y, FALSE);
  if (u16Found != NAV_NO_ITEM) {
    s_link.s_u16LastSavedWaypt = u16Found;
    return TRUE;
  }
  const U16 id = T_NAV_u16SaveWaypointFromKorvel(&w);
  if (id == NAV_NO_ITEM) {
    log_me("T_KORVEL: no room for the autopilot's waypoint");
    // A single refusal is enough for T_KORVEL_vEndAutoUpload to take back everything this upload
    // stored.
    if (s_tUpload.bActive) ++s_tUpload.u32Refused;
    return FALSE;
  }
  s_link.s_u16LastSavedWaypt = s_link.s_u16TempWaypt = id;
  // Only a waypoint created here is listed. One found at the position above is not, since undoing
  // the upload would then delete a waypoint the unit had before.
  if (s_tUpload.bActive) s_tUpload.waypoints.push_back(id);
  return TRUE;
}

// The waypoint is taken as new, with the depth measured here. TRUE goes back even when saving
// failed, because the outcome travels in the acknowledgement.
BOOLEAN T_KORVEL_bGmsgStoreWaypoint(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAYPOINT *>(pInfo->pStructMsg);
  const BOOLEAN b = T_KORVEL_bSaveGmsgWaypoint(p, TRUE);
  s_vReplyWaypoint(mbox, pInfo, GMSG_ID_KRVL_U_STORE_WP_ACK, b ? KR_STATUS_SUCCESS : KR_STATUS_FAIL);
  return TRUE;
}

// Differs from storing in that the depth in the record is kept, as the waypoint was made earlier
// on the autopilot.
BOOLEAN T_KORVEL_bGmsgUploadWaypoint(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAYPOINT *>(pInfo->pStructMsg);
  const BOOLEAN b = T_KORVEL_bSaveGmsgWaypoint(p, FALSE);
  s_vReplyWaypoint(mbox, pInfo, GMSG_ID_KORVEL_UPLOAD_WP_ACK, b ? KR_STATUS_SUCCESS : KR_STATUS_FAIL);
  return TRUE;
}

// The acknowledgement reports success also when no waypoint matched, so repeating a deletion is
// harmless.
BOOLEAN T_KORVEL_bGmsgDeleteWaypoint(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  WAYPOINT w{};
  if (T_KORVEL_bGmsgToWaypoint(static_cast<const GMSG_KRVL_U_WAYPOINT *>(pInfo->pStructMsg), &w)) {
    const U16 id = T_NAV_TWR_u16FindWaypoint(&w);
    if (id != NAV_NO_ITEM && id < NAV_WAYPOINT_SLOTS) T_NAV_bDeleteWaypoint(id, TRUE);
  }
  s_vReplyWaypoint(mbox, pInfo, GMSG_ID_KORVEL_DELETE_WAYPT_ACK, KR_STATUS_SUCCESS);
  return TRUE;
}

// The wanted index comes from the token in the message header; the optional body is a flags word
// that is echoed in the answer.
BOOLEAN T_KORVEL_bGmsgGetWaypointData(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *pu32 = static_cast<const U32 *>(pInfo->pStructMsg);
  const U16 id = T_KORVEL_tSplitToken(pInfo->pMsgHeader->u64Token).u16Index;
  GMSG_KRVL_U_WAYPOINT m{};
  const WAYPOINT *w = T_NAV_pGetWaypoint(id);
  if (w == nullptr || w->u8Status == 0) {
    // Icon 255 in an otherwise zero record marks a slot that is unknown or empty.
    m.u8icon = 255;
  } else {
    // A position that does not convert is sent as 0, 0 rather than with a half-converted pair; the
    // other fields still go out.
    if (!T_KORVEL_bWaypointToGmsg(w, &m)) m.s32coordX = m.s32coordY = 0;
    m.u32commFlags = pu32 != nullptr ? *pu32 : 0;
  }
  s_vReply(mbox, pInfo, GMSG_ID_KRVL_U_GOTO_WAYPOINT, &DT_KRVL_U_WAYPOINT, &m);
  return TRUE;
}

void T_KORVEL_vGotoWaypointIndex(U32 u32WayptIndex, U32 u32WayptFlags) {
  // The range is tested before narrowing, because 0x10005 would otherwise be cut to 5 and steer to
  // the wrong waypoint.
  const WAYPOINT *w = u32WayptIndex <= 0xFFFF ? T_NAV_pGetWaypoint(static_cast<U16>(u32WayptIndex)) : nullptr;
  if (w == nullptr || w->u8Status == 0) {
    log_me("T_KORVEL: no waypoint %u to go to", static_cast<unsigned>(u32WayptIndex));
    return;
  }
  GMSG_KRVL_U_WAYPOINT m{};
  if (!T_KORVEL_bWaypointToGmsg(w, &m)) {
    log_me("T_KORVEL: waypoint %u does not convert, go-to not sent", static_cast<unsigned>(u32WayptIndex));
    return;
  }
  m.u32commFlags = u32WayptFlags | KR_GOTO_FLAG;
  T_KORVEL_vSendToAutopilot(GMSG_ID_KRVL_U_GOTO_WAYPOINT, &DT_KRVL_U_WAYPOINT, &m);
}

// ---- The automatic upload ----------------------------------------------------------

BOOLEAN T_KORVEL_bIsUploadActive(void) { return s_tUpload.bActive ? TRUE : FALSE; }

// Outside an upload the call has no effect, so storing code may call it unconditionally.
void T_KORVEL_vUploadStored(BOOLEAN bWaypoint, U16 u16Id) {
  if (!s_tUpload.bActive) return;
  (bWaypoint ? s_tUpload.waypoints : s_tUpload.wakelines).push_back(u16Id);
}
void T_KORVEL_vUploadRefused(void) {
  if (s_tUpload.bActive) ++s_tUpload.u32Refused;
}

// An upload of the start-up owes the autopilot its navigation synchronisation
// at the end, even when the autopilot authenticated (which ends the start-up)
// before or during the upload.
static void s_vStartAutoUpload(bool bStartUp) {
  // If an earlier upload never ended, its ids are forgotten here and its items stay stored. The
  // state is set before the command goes out, so the first item to arrive is already recorded.
  s_tUpload = UPLOAD{};
  s_tUpload.bActive = true;
  s_tUpload.bStartUp = bStartUp;
  T_KORVEL_vSendGmsgCmdNoParam(KR_CMD_START_AUTOUPLOAD);
}
// The start-up flag is sampled now, since it may be cleared before the upload ends; the variant
// below sets it regardless.
void T_KORVEL_vStartAutoUpload(void) { s_vStartAutoUpload(s_link.s_bStartUp != FALSE); }
void T_KORVEL_vStartAutoUploadOfStartUp(void) { s_vStartAutoUpload(true); }

// A refused item undoes the whole upload (the last stored first), so that the
// unit never keeps half of the autopilot's data; else the note counts what
// came over.
void T_KORVEL_vEndAutoUpload(void) {
  // A repeated stop command ends here, without a second note or synchronisation.
  if (!s_tUpload.bActive) return;
  if (s_tUpload.u32Refused != 0) {
    T_NAV_ALARM_vSetNavUIRawNote(KORVEL_Upload_No_Memory[nCurrentLanguage()]);
    for (auto it = s_tUpload.wakelines.rbegin(); it != s_tUpload.wakelines.rend(); ++it) T_NAV_bDeleteWakeline(*it, TRUE);
    for (auto it = s_tUpload.waypoints.rbegin(); it != s_tUpload.waypoints.rend(); ++it) T_NAV_bDeleteWaypoint(*it, TRUE);
  } else if (!s_tUpload.waypoints.empty() || !s_tUpload.wakelines.empty()) {
    const std::string text = KORVEL_Upload_Added[nCurrentLanguage()];
    // The text holds two # marks, the first for the tracks and the second for the waypoints: with
    // 2 and 5, "# tracks, # waypoints" reads "2 tracks, 5 waypoints". With fewer than two marks,
    // only the part before the first is shown.
    const size_t a = text.find('#'), b = a == std::string::npos ? a : text.find('#', a + 1);
    char acNote[256] = {};
    if (b == std::string::npos) {
      std::snprintf(acNote, sizeof acNote, "%s", text.substr(0, a).c_str());
    } else {
      std::snprintf(acNote, sizeof acNote, "%s%d%s%d%s", text.substr(0, a).c_str(),
                    static_cast<int>(s_tUpload.wakelines.size()), text.substr(a + 1, b - a - 1).c_str(),
                    static_cast<int>(s_tUpload.waypoints.size()), text.substr(b + 1).c_str());
    }
    T_NAV_ALARM_vSetNavUIRawNote(acNote);
  }
  // Must be read before the next line resets the record.
  const bool bStartUp = s_tUpload.bStartUp || s_link.s_bStartUp;
  s_tUpload = UPLOAD{};
  if (bStartUp) {
    // The synchronisation goes out only with navigation enabled, but the start-up ends either way.
    if (s_link.s_bNavEnabled) {
      T_KORVEL_vSendGmsgCmdOneParam(KR_CMD_SYNC_NAVIGATION, s_link.s_bNavAllowed);
      s_link.s_bNavSyncRequested = TRUE;
    }
    s_link.s_bStartUp = FALSE;
  }
}

// Every command is acknowledged with success, even one that is merely logged. A message without a
// body is treated as command 0.
BOOLEAN T_KORVEL_bGmsgCommand(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KORVEL_CMD *>(pInfo->pStructMsg);
  switch (p != nullptr ? p->u32Command : 0u) {
    case KR_CMD_SKIP_NEXT_ROUTEPT:
      T_NAV_vSkipCurrentRouteWaypoint();
      break;
    case KR_CMD_STOP_AUTOUPLOAD:
      T_KORVEL_vEndAutoUpload();
      break;
    case KR_CMD_CLR_ROUTE_CONFIRM: {
      // The autopilot finished a route: a temporary one of its own list goes
      // unless it is to be kept; the unit's current route is kept when asked.
      const U32 u32Param = p->u32CmdParam1;
      if (s_link.s_bRouteIsTemporary && s_link.s_bRouteFromUnified) {
        // Bit 0x20000 set with 0x80000 clear deletes the route, so 0x20000 removes it and 0xA0000,
        // which has both bits, keeps it.
        if ((u32Param & 0x20000u) != 0 && (u32Param & 0x80000u) == 0 && s_link.s_u16ActiveRouteNdx != NAV_NO_ITEM) {
          T_NAV_bDeleteRoute(s_link.s_u16ActiveRouteNdx, TRUE);
        }
      } else if (u32Param == 0xA0000u) {
        T_NAV_vSaveCurrentRoute();
      }
      // Navigation ends whichever branch was taken, and only after the route has been deleted or
      // saved.
      T_NAV_vEndNavigationNow();
      break;
    }
    case KR_CMD_UNIFIED_NEXT_ROUTEPT:
      T_NAV_vUnifiedNextRouteWaypoint(s_link.s_u16ActiveRouteNdx);
      break;
    // A non-zero parameter raises the confirmation; zero withdraws any matching one still waiting.
    case KR_CMD_RECORD_CONFIRM:
      if (p->u32CmdParam1 != 0) {
        T_KORVEL_vRecordConfirmation(POSTREC_JUST_CONFIRM, FALSE);
      } else {
        T_NAV_CONF_vRemoveAllMatching(&KORVEL_Save_Current_Wakeline);
      }
      break;
    default:
      log_me("T_KORVEL: command %u from the autopilot not acted on", p != nullptr ? static_cast<unsigned>(p->u32Command) : 0u);
      break;
  }
  U32 u32One = KR_STATUS_SUCCESS;
  s_vReply(mbox, pInfo, GMSG_ID_KORVEL_ACK, &DT_UNSIGNED32, &u32One);
  return TRUE;
}
