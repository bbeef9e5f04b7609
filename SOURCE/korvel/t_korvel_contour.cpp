// Following a lake-chart depth contour: the unit hands a contour to the
// autopilot (started, extended, offset), and the autopilot announces the
// contour it follows or changed, which the navigation task then draws.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "korvel/u_nav_korvel.h"
#include "runtime/h_memory.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"
#include "texts/text_tables.h"

using korvel_detail::s_link;

namespace {

constexpr U32 KR_FLAG_REPEATED = 0x4000;
constexpr U32 KR_CONTOUR_START = 16, KR_CONTOUR_EXTENDED = 32, KR_CONTOUR_NEW_OFFSET = 64;
// The wire unit is 1/6,000,000 degree; a point beyond 180 degrees would not
// fit once scaled.
constexpr S32 KORVEL_MAX_MICRODEGREES = 180000000;

void s_vReplyContour(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, const GMSG_KRVL_U_WAKELINE *pIn, U32 u32Result) {
  GMSG_KRVL_U_WAKELINE r = *pIn;
  r.u32commFlags = u32Result;
  r.daPoints = DATATYPE_DYNAMIC_ARRAY{0, nullptr};
  T_KORVEL_vReplyTo(mbox, pInfo, id, &DT_KRVL_U_WAKELINE, &r);
}

// Millionths of a degree to the wire unit, in place; false (the block left as
// it was) when a point lies outside the world.
bool s_bScaleToLink(WAKELINE *p) {
  const U32 n = p->tHeader.nCount > NAV_WAKELINE_POINTS ? NAV_WAKELINE_POINTS : p->tHeader.nCount;
  for (U32 i = 0; i < n; ++i) {
    const POINT &pt = p->aTrackPoints[i];
    if (pt.x > KORVEL_MAX_MICRODEGREES || pt.x < -KORVEL_MAX_MICRODEGREES || pt.y > KORVEL_MAX_MICRODEGREES ||
        pt.y < -KORVEL_MAX_MICRODEGREES) {
      log_me("T_KORVEL: contour point %u outside the world, nothing sent", static_cast<unsigned>(i));
      return false;
    }
  }
  for (U32 i = 0; i < n; ++i) {
    p->aTrackPoints[i].x *= 6;
    p->aTrackPoints[i].y *= 6;
  }
  return true;
}

void s_vSendContour(WAKELINE *p, U32 u32Flags) {
  if (p == nullptr || !s_bScaleToLink(p)) return;
  GMSG_KRVL_U_WAKELINE m{};
  if (!T_KORVEL_bWakelineToGmsg(&m, p, TRUE, FALSE)) {
    log_me("T_KORVEL: contour not converted, nothing sent");
    return;
  }
  m.u32commFlags = u32Flags;
  T_KORVEL_vSendToAutopilot(GMSG_ID_KRVL_U_FOLLOW_WAKELINE, &DT_KRVL_U_WAKELINE, &m);
  if (m.daPoints.pElements != nullptr) H_MEMORY_vFree(m.daPoints.pElements);
}

// The autopilot's record in a new block for the navigation task; null when
// there is no memory or the record does not convert.
WAKELINE *s_pTakeContour(const GMSG_KRVL_U_WAKELINE *p) {
  auto *pWkln = static_cast<WAKELINE *>(H_MEMORY_pvMallocNoWait(sizeof(WAKELINE)));
  if (pWkln == nullptr) return nullptr;
  if (!T_KORVEL_bGmsgToWakeline(p, pWkln)) {
    H_MEMORY_vFree(pWkln);
    return nullptr;
  }
  std::memset(s_link.s_acActiveNameStr, 0, sizeof s_link.s_acActiveNameStr);
  std::memcpy(s_link.s_acActiveNameStr, pWkln->tHeader.sName, 11);
  return pWkln;
}

}  // namespace

void T_KORVEL_vStartFollowContourData(WAKELINE *pFTCdata) {
  if (pFTCdata == nullptr) return;
  // The label: the depth the contour's name begins with, after the
  // language's word for a contour, at most 11 characters.
  char acDepth[sizeof pFTCdata->tHeader.sName + 1] = {};
  std::memcpy(acDepth, pFTCdata->tHeader.sName, sizeof pFTCdata->tHeader.sName);
  char acLabel[64] = {};
  std::snprintf(acLabel, sizeof acLabel, "%s %d", KORVEL_Contour[T_KORVEL_u32Language() % NUMBER_OF_LANGUAGES],
                std::atoi(acDepth));
  acLabel[11] = '\0';
  std::memset(s_link.s_acActiveNameStr, 0, sizeof s_link.s_acActiveNameStr);
  std::memcpy(s_link.s_acActiveNameStr, acLabel, std::strlen(acLabel));
  s_vSendContour(pFTCdata, KR_CONTOUR_START);
  T_KORVEL_vRegister_BackTrack_Quickpane(TRUE);
  s_link.s_bFTCinitiator = TRUE;
}

void T_KORVEL_vUpdateFollowContour(WAKELINE *pFTCdata, U32 u32WakelineFlag) {
  s_vSendContour(pFTCdata, u32WakelineFlag);
}

BOOLEAN T_KORVEL_bGmsgFollowContour(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAKELINE *>(pInfo->pStructMsg);
  if (p == nullptr) return TRUE;
  if (!s_link.s_bNavAllowed) {
    s_vReplyContour(mbox, pInfo, GMSG_ID_KORVEL_FOLLOW_CONTOUR_ACK, p, KR_STATUS_FAIL);
    return TRUE;
  }
  const bool bRepeated = (p->u32commFlags & KR_FLAG_REPEATED) != 0;
  if (bRepeated && s_link.s_bFTContourActive) {
    s_vReplyContour(mbox, pInfo, GMSG_ID_KORVEL_FOLLOW_CONTOUR_ACK, p, KR_STATUS_SUCCESS);
    return TRUE;
  }
  WAKELINE *pWkln = s_pTakeContour(p);
  if (pWkln == nullptr) {
    s_vReplyContour(mbox, pInfo, GMSG_ID_KORVEL_FOLLOW_CONTOUR_ACK, p, KR_STATUS_FAIL);
    return TRUE;
  }
  // The leg is read before the navigation task takes the block over.
  T_KORVEL_u16TakeFollowedLeg(p, pWkln, bRepeated);
  U_NAV_KORVEL_vOnFTCStarted(pWkln);
  T_KORVEL_vStatusChange(KORVEL_STATUS_FTCONTOUR, 0);
  s_vReplyContour(mbox, pInfo, GMSG_ID_KORVEL_FOLLOW_CONTOUR_ACK, p, KR_STATUS_SUCCESS);
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgUpdateContour(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAKELINE *>(pInfo->pStructMsg);
  if (p == nullptr) return TRUE;
  if (!s_link.s_bNavAllowed) {
    s_vReplyContour(mbox, pInfo, GMSG_ID_KORVEL_UPDATE_CONTOUR_ACK, p, KR_STATUS_SUCCESS);
    return TRUE;
  }
  WAKELINE *pWkln = s_pTakeContour(p);
  if (pWkln == nullptr) {
    s_vReplyContour(mbox, pInfo, GMSG_ID_KORVEL_UPDATE_CONTOUR_ACK, p, KR_STATUS_FAIL);
    return TRUE;
  }
  const U32 f = p->u32commFlags;
  if ((f & 0x80u) != 0) {
    U_NAV_KORVEL_vOnFTCReversed(pWkln);
  } else if ((f & 0x20u) != 0) {
    U_NAV_KORVEL_vOnFTCExtended(pWkln);
  } else if ((f & 0x40u) != 0) {
    U_NAV_KORVEL_vOnFTCNewOffset(pWkln);
  } else {
    log_me("T_KORVEL: contour update without a kind, nothing handed over");
    H_MEMORY_vFree(pWkln);
  }
  s_vReplyContour(mbox, pInfo, GMSG_ID_KORVEL_UPDATE_CONTOUR_ACK, p, KR_STATUS_SUCCESS);
  return TRUE;
}
