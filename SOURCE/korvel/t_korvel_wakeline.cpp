// The autopilot's recorded tracks both ways: the unit's 3,072-byte record to
// and from the wire record, and the link task's handlers that store, upload,
// delete, list and hand out tracks for the autopilot.
#include <cstring>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/u_nav_korvel.h"
#include "korvel/u_crcst.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"
#include "util/u_unicode.h"

using korvel_detail::s_link;

namespace {

constexpr double KORVEL_FEET_PER_METRE = 1.0 / 0.3048;

U32 s_u32Language() { return T_KORVEL_u32Language(); }
void s_vReply(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, const G_DATA_TYPE *t, void *pv) {
  T_KORVEL_vReplyTo(mbox, pInfo, id, t, pv);
}

// The received record answered with the result and without its points.
void s_vReplyWakeline(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, const GMSG_KRVL_U_WAKELINE *pIn, U32 u32Result) {
  GMSG_KRVL_U_WAKELINE r{};
  if (pIn != nullptr) r = *pIn;
  r.u32commFlags = u32Result;
  // The copy above is shallow, so r would otherwise carry the received record's own point array
  // into the reply.
  r.daPoints = DATATYPE_DYNAMIC_ARRAY{0, nullptr};
  s_vReply(mbox, pInfo, id, &DT_KRVL_U_WAKELINE, &r);
}

// The caller checks for null and releases the block with H_MEMORY_vFree. Its contents count as
// undefined until T_KORVEL_bGmsgToWakeline clears them.
WAKELINE *s_pNewWakeline() { return static_cast<WAKELINE *>(H_MEMORY_pvMalloc(sizeof(WAKELINE))); }

}  // namespace

// The fetch result is not checked, so language 0 stands whenever the database leaves the variable
// alone.
U32 T_KORVEL_u32Language(void) {
  U32 u32Language = 0;
  H_DATABASE_bFetchU32(FCID("SLNG"), &u32Language, nullptr, nullptr);
  return u32Language;
}

// The answer goes back to the sender's address with the request's own token, which lets the asker
// match the two. pInfo and its header must be valid.
void T_KORVEL_vReplyTo(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, const G_DATA_TYPE *t, void *pv) {
  GMSG_ADDRESS src = pInfo->pMsgHeader->SrcAddress;
  U_GMSG_bSendMsgNoReply(mbox, &src, id, t, pv, pInfo->pMsgHeader->u64Token);
}

// The low 16 bits are the index and the next 8 the remote's id; higher bits are ignored. Token
// 0x00030012 gives index 18 and remote 3.
KORVEL_TOKEN_PARTS T_KORVEL_tSplitToken(U64 u64Token) {
  return KORVEL_TOKEN_PARTS{static_cast<U16>(u64Token & 0xFFFFu), static_cast<U8>((u64Token >> 16) & 0xFFu)};
}

// u32Words counts single values, two per point, not points. An empty or null array gives the
// checksum of no data with the same seed, so the result is still defined.
U32 T_KORVEL_u32PointsHash(const S32 *ps32Words, U32 u32Words) {
  if (u32Words == 0 || ps32Words == nullptr) return U_CRCST_u32Calc(0xFFFFFFFFu, nullptr, 0);
  std::vector<U32> words(ps32Words, ps32Words + u32Words);
  return U_CRCST_u32Calc(0xFFFFFFFFu, words.data(), static_cast<int>(u32Words));
}

// Longitude goes to x and latitude to y. On FALSE neither output has been written, so the caller
// must not use them.
BOOLEAN T_KORVEL_bMercatorToLink(const POINT *pMM, S32 *ps32X, S32 *ps32Y) {
  POSITION pos{};
  if (pMM == nullptr || nv_MeterToDegr(pMM, &pos) != NV_OK) return FALSE;
  *ps32X = T_KORVEL_s32DegreesToLink(pos.lon);
  *ps32Y = T_KORVEL_s32DegreesToLink(pos.lat);
  return TRUE;
}

// Callers pass a zeroed message, because the origin, distance, bearing, type and flags are not
// filled in here. After TRUE with bPoints set, the caller owns daPoints.pElements and must free
// it; it stays null for an empty track.
BOOLEAN T_KORVEL_bWakelineToGmsg(GMSG_KRVL_U_WAKELINE *pMsg, const WAKELINE *pWkln, BOOLEAN bPoints,
                                 BOOLEAN bConvert) {
  if (pMsg == nullptr || pWkln == nullptr) return FALSE;
  const WAKELINE_HEADER &h = pWkln->tHeader;
  // One character longer than the name field, so a name that fills the field still ends in a zero
  // for the converter.
  char acName[KORVEL_NAME_LEN + 1] = {};
  std::memcpy(acName, h.sName, KORVEL_NAME_LEN);
  UCHAR16 auName[KORVEL_NAME_LEN + 1] = {};
  U_UNICODE_vFromVC(auName, acName, KORVEL_NAME_LEN + 1, s_u32Language());
  std::memcpy(pMsg->uName, auName, sizeof pMsg->uName);
  pMsg->u32DateTime = h.u32DateTime;
  pMsg->u32LastUsed = h.u32DateTimeLastUsed;
  pMsg->u32TotalLength = h.u32TotalLengthFt;
  pMsg->u32Style = h.u32Style;
  pMsg->u32Color = h.u32Color;
  pMsg->u32ClosestPt = h.u32ClosestTP;
  // The 64-bit id travels as two halves: 0x0000000500000007 becomes low 7 and high 5.
  // T_KORVEL_bGmsgToWakeline joins them again.
  pMsg->u32UID_L = static_cast<U32>(h.u64UID & 0xFFFFFFFFu);
  pMsg->u32UID_H = static_cast<U32>(h.u64UID >> 32);
  // Emptied before the first return below, so that a caller who tests pElements never frees a
  // stale pointer.
  pMsg->daPoints = DATATYPE_DYNAMIC_ARRAY{0, nullptr};
  // A damaged count never reads past the record's points.
  const U32 nCount = h.nCount > NAV_WAKELINE_POINTS ? NAV_WAKELINE_POINTS : h.nCount;
  if (!bPoints || nCount == 0) return TRUE;
  auto *ps32 = static_cast<S32 *>(H_MEMORY_pvMalloc(nCount * 2 * sizeof(S32)));
  if (ps32 == nullptr) return FALSE;
  for (U32 i = 0; i < nCount; ++i) {
    // Without bConvert the values stay in the unit's map coordinates. Either way x sits at the
    // even index and y at the odd one.
    if (!bConvert) {
      ps32[2 * i] = pWkln->aTrackPoints[i].x;
      ps32[2 * i + 1] = pWkln->aTrackPoints[i].y;
    } else if (!T_KORVEL_bMercatorToLink(&pWkln->aTrackPoints[i], &ps32[2 * i], &ps32[2 * i + 1])) {
      log_me("T_KORVEL: track point %u cannot be converted, nothing sent", static_cast<unsigned>(i));
      // The array is not attached to the message yet, so the caller could not free it.
      H_MEMORY_vFree(ps32);
      return FALSE;
    }
  }
  // The count is in values, not points: a track of 3 points is sent as 6.
  pMsg->daPoints = DATATYPE_DYNAMIC_ARRAY{static_cast<S32>(2 * nCount), ps32};
  return TRUE;
}

// A point array longer than the record holds is refused (FALSE, the record
// left zeroed) rather than cut: a cut track would be stored under the
// autopilot's id with a hash that no longer matches its points.
BOOLEAN T_KORVEL_bGmsgToWakeline(const GMSG_KRVL_U_WAKELINE *pMsg, WAKELINE *pWkln) {
  if (pWkln == nullptr) return FALSE;
  // Cleared before the message is looked at, so a null message also leaves a zeroed record.
  std::memset(pWkln, 0, sizeof(WAKELINE));
  if (pMsg == nullptr) return FALSE;
  // A null array counts as empty whatever its count says, which keeps the loop below from reading
  // through it.
  const S32 nMembers = pMsg->daPoints.pElements == nullptr ? 0 : pMsg->daPoints.nCount;
  // The sign needs its own test, since -1 / 2 is 0 and would pass as an empty track. An odd count
  // loses its unpaired last value: 7 values make 3 points.
  if (nMembers < 0 || static_cast<U32>(nMembers / 2) > NAV_WAKELINE_POINTS) {
    log_me("T_KORVEL: track of %d values refused, the record holds %u points", static_cast<int>(nMembers),
           static_cast<unsigned>(NAV_WAKELINE_POINTS));
    return FALSE;
  }
  WAKELINE_HEADER &h = pWkln->tHeader;
  UCHAR16 auName[KORVEL_NAME_LEN + 1] = {};
  std::memcpy(auName, pMsg->uName, sizeof pMsg->uName);
  char acName[KORVEL_NAME_LEN + 1] = {};
  U_UNICODE_vToVC(acName, auName, KORVEL_NAME_LEN + 1, s_u32Language());
  std::memcpy(h.sName, acName, NAV_WAKELINE_NAME_LEN);
  const U32 nCount = static_cast<U32>(nMembers / 2);
  h.nCount = nCount;
  // The high half is widened before the shift; a 32-bit value cannot be shifted by 32.
  h.u64UID = static_cast<U64>(pMsg->u32UID_H) << 32 | pMsg->u32UID_L;
  h.u32DateTime = pMsg->u32DateTime;
  h.u32DateTimeLastUsed = pMsg->u32LastUsed;
  h.u32TotalLengthFt = pMsg->u32TotalLength;
  h.u32Style = pMsg->u32Style;
  h.u32Color = pMsg->u32Color;
  h.u32Visible = 1;
  h.u32ClosestTP = pMsg->u32ClosestPt;
  h.ptOriginPt = POINT{pMsg->s32OriginPtX, pMsg->s32OriginPtY};
  // Distance and bearing arrive in tenths and are kept as whole units with the rest dropped: 125
  // becomes 12.
  h.u32ClosestDTG = pMsg->u16distance / 10u;
  h.u32ClosestBRG = pMsg->u16bearing / 10u;
  const auto *ps32 = static_cast<const S32 *>(pMsg->daPoints.pElements);
  // Taken over the values as received, before conversion to map coordinates.
  // T_KORVEL_vGotoWakelineIndex also hashes the link form, so both hashes cover the same kind of
  // data.
  h.u32PointsHash = T_KORVEL_u32PointsHash(ps32, 2 * nCount);
  for (U32 i = 0; i < nCount; ++i) {
    POINT &pt = pWkln->aTrackPoints[i];
    // The link sends longitude first but the converter takes latitude first, hence the swapped
    // indexes. A point that cannot be converted becomes 0,0 instead of being dropped, so the count
    // and the target index still fit.
    if (!T_KORVEL_bConvertLL2MM(&pt, ps32[2 * i + 1], ps32[2 * i])) pt = POINT{0, 0};
    // The first point seeds both corners; starting from the zeroed header would stretch the box to
    // 0,0. Points (5,9) and (2,12) end with lower left (2,9) and upper right (5,12).
    if (i == 0) {
      h.ptLowerLeft = h.ptUpperRight = pt;
      continue;
    }
    if (pt.x < h.ptLowerLeft.x) h.ptLowerLeft.x = pt.x;
    if (pt.y < h.ptLowerLeft.y) h.ptLowerLeft.y = pt.y;
    if (pt.x > h.ptUpperRight.x) h.ptUpperRight.x = pt.x;
    if (pt.y > h.ptUpperRight.y) h.ptUpperRight.y = pt.y;
  }
  return TRUE;
}

void T_KORVEL_vGotoWakelineIndex(U32 u32Slot, U32 u32Flags) {
  if (u32Slot >= NAV_WAKELINE_SLOTS) {
    log_me("T_KORVEL: no track slot %u to follow", static_cast<unsigned>(u32Slot));
    return;
  }
  WAKELINE *pWkln = T_NAV_pGetWakeline(u32Slot);
  if (pWkln == nullptr) return;
  GMSG_KRVL_U_WAKELINE m{};
  if (!T_KORVEL_bWakelineToGmsg(&m, pWkln, TRUE, TRUE)) return;
  // A hash of zero is taken as not yet computed. It is built from the converted values in the
  // message, not from the stored map points, and saved with the track.
  if (pWkln->tHeader.u32PointsHash == 0) {
    pWkln->tHeader.u32PointsHash =
        T_KORVEL_u32PointsHash(static_cast<const S32 *>(m.daPoints.pElements), static_cast<U32>(m.daPoints.nCount));
    T_NAV_bSaveWakeline(u32Slot, pWkln, TRUE);
  }
  // Any non-zero flags are sent as plain 1, so 0x4000 does not reach the autopilot as such.
  // T_KORVEL_vSendWakeline passes its flags on unchanged.
  if (u32Flags != 0) m.u32commFlags = 1;
  T_KORVEL_vSendToAutopilot(GMSG_ID_KRVL_U_FOLLOW_WAKELINE, &DT_KRVL_U_WAKELINE, &m);
  if (m.daPoints.pElements != nullptr) H_MEMORY_vFree(m.daPoints.pElements);
}

// The record is only read here: unlike T_KORVEL_vGotoWakelineIndex, this fills in no missing hash.
// A failed conversion sends nothing and is only logged, as the caller gets no result.
void T_KORVEL_vSendWakeline(const WAKELINE *pWkln, GMSG_ID_TYPE id, U32 u32Flags) {
  if (pWkln == nullptr) return;
  GMSG_KRVL_U_WAKELINE m{};
  if (!T_KORVEL_bWakelineToGmsg(&m, pWkln, TRUE, TRUE)) {
    log_me("T_KORVEL: track not converted, message 0x%X not sent", static_cast<unsigned>(id));
    return;
  }
  m.u32commFlags = u32Flags;
  T_KORVEL_vSendToAutopilot(id, &DT_KRVL_U_WAKELINE, &m);
  if (m.daPoints.pElements != nullptr) H_MEMORY_vFree(m.daPoints.pElements);
}

void T_KORVEL_vSendWakelineOfSlot(U32 u32Slot, GMSG_ID_TYPE id, U32 u32Flags) {
  // The slot is checked before the lookup, so an index out of range ends in the same log line as
  // an empty slot.
  const WAKELINE *pWkln = u32Slot < NAV_WAKELINE_SLOTS ? T_NAV_pGetWakeline(u32Slot) : nullptr;
  if (pWkln == nullptr || pWkln->tHeader.nCount == 0) {
    log_me("T_KORVEL: no track in slot %u to send", static_cast<unsigned>(u32Slot));
    return;
  }
  T_KORVEL_vSendWakeline(pWkln, id, u32Flags);
}

// Stores a received track unless one with the same points is kept already:
// KR_STATUS_SUCCESS, or KR_STATUS_FAIL when it cannot be read or kept.
static U32 s_u32StoreReceived(const GMSG_KRVL_U_WAKELINE *p) {
  WAKELINE *pWkln = s_pNewWakeline();
  if (pWkln == nullptr) return KR_STATUS_FAIL;
  U32 u32Result = KR_STATUS_FAIL;
  if (T_KORVEL_bGmsgToWakeline(p, pWkln)) {
    // A track is recognised by its points, not by its id. The copy already kept is left as it is
    // and the sender is told success, without a T_KORVEL_vUploadStored call.
    if (T_NAV_u16FindWakelineTrackPoints(pWkln) != NAV_NO_ITEM) {
      u32Result = KR_STATUS_SUCCESS;
    } else {
      const U16 u16Slot = T_NAV_u16SaveWakelineFromKorvel(pWkln);
      if (u16Slot == NAV_NO_ITEM) {
        log_me("T_KORVEL: no free track slot for the autopilot's track");
        T_KORVEL_vUploadRefused();
      } else {
        T_KORVEL_vUploadStored(FALSE, u16Slot);
        u32Result = KR_STATUS_SUCCESS;
      }
    }
  }
  H_MEMORY_vFree(pWkln);
  return u32Result;
}

BOOLEAN T_KORVEL_bGmsgStoreWakeline(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAKELINE *>(pInfo->pStructMsg);
  // With navigation disabled the track is not stored, yet the autopilot is still answered with
  // success. T_KORVEL_bGmsgUploadWakeline has no such condition and stores regardless.
  const U32 u32Result = s_link.s_bNavEnabled ? s_u32StoreReceived(p) : KR_STATUS_SUCCESS;
  s_vReplyWakeline(mbox, pInfo, GMSG_ID_KRVL_U_STORE_WAKELINE_ACK, p, u32Result);
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgUploadWakeline(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAKELINE *>(pInfo->pStructMsg);
  s_vReplyWakeline(mbox, pInfo, GMSG_ID_KORVEL_UPLOAD_WL_ACK, p, s_u32StoreReceived(p));
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgDeleteWakeline(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAKELINE *>(pInfo->pStructMsg);
  WAKELINE *pWkln = s_pNewWakeline();
  if (pWkln != nullptr && T_KORVEL_bGmsgToWakeline(p, pWkln)) {
    // The id is tried first, and the lookup by record contents serves a track kept under another
    // id. This is why the whole message is converted and not just its id.
    U16 u16Slot = T_NAV_u16FindWakelineByUid(pWkln->tHeader.u64UID);
    if (u16Slot == NAV_NO_ITEM) u16Slot = T_NAV_u16FindWakeline(pWkln);
    if (u16Slot != NAV_NO_ITEM) {
      T_NAV_bDeleteWakeline(u16Slot, TRUE);
      // The lock is taken after the deletion and held to the end of this block, covering the group
      // and cursor changes.
      L_MUTEX_HOLD hold(RES_NAV_DATA);
      // The slot number can be used again for another track, so group entries and the cursor must
      // not go on pointing at it.
      T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), U_NAV_TWR_u16WakelineId(u16Slot));
      if (T_NAV_nCursorWakeline() == u16Slot) T_NAV_vUpdateCursorWakeline(0xFFFF);
    }
  }
  if (pWkln != nullptr) H_MEMORY_vFree(pWkln);
  // Success is also the answer when no matching track was found.
  s_vReplyWakeline(mbox, pInfo, GMSG_ID_KORVEL_DELETE_WAKELINE_ACK, p, KR_STATUS_SUCCESS);
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgQueryWakelines(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *q = static_cast<const GMSG_KORVEL_QUERY *>(pInfo->pStructMsg);
  std::vector<QUERY_LIST_DATA> list;
  POINT pt{};
  // A missing query or a position that cannot be converted skips the search, and an empty list is
  // still sent. The lock ends with this block, before the reply.
  if (q != nullptr && T_KORVEL_bConvertLL2MM(&pt, q->s32coordY, q->s32coordX)) {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    // This must come before the loop: it refreshes the closest distance and bearing that the range
    // test and the list entries read.
    T_NAV_vSetAllWakelineClosest2Pos(&pt);
    U32 nCount = 0;
    U16 au16Slots[NAV_WAKELINE_SLOTS] = {};
    T_NAV_vGetWakelines(&nCount, au16Slots);
    if (nCount > NAV_WAKELINE_SLOTS) nCount = NAV_WAKELINE_SLOTS;
    const U32 u32Language = s_u32Language();
    for (U32 i = 0; i < nCount; ++i) {
      const WAKELINE *w = T_NAV_pGetWakeline(au16Slots[i]);
      // The limit is inclusive: with range 500 a track at 500 is listed and one at 501 is skipped.
      if (w == nullptr || w->tHeader.u32ClosestDTG > q->u16range) continue;
      const WAKELINE_HEADER &h = w->tHeader;
      QUERY_LIST_DATA e{};
      e.u16Index = au16Slots[i];
      e.u32UID_L = static_cast<U32>(h.u64UID & 0xFFFFFFFFu);
      e.u32UID_H = static_cast<U32>(h.u64UID >> 32);
      char acName[KORVEL_NAME_LEN + 1] = {};
      std::memcpy(acName, h.sName, KORVEL_NAME_LEN);
      UCHAR16 auName[KORVEL_NAME_LEN + 1] = {};
      U_UNICODE_vFromVC(auName, acName, KORVEL_NAME_LEN + 1, u32Language);
      std::memcpy(e.uName, auName, sizeof e.uName);
      e.u32CreationTime = h.u32DateTime;
      e.u32LastUsed = h.u32DateTimeLastUsed;
      e.u16Distance = static_cast<U16>(static_cast<double>(h.u32ClosestDTG) * KORVEL_FEET_PER_METRE);
      e.u16Bearing = static_cast<U16>(h.u32ClosestBRG & 0xFFFFu);
      list.push_back(e);
    }
  }
  // The array borrows the vector's storage, so list must stay alive and unchanged until the reply
  // call returns.
  DATATYPE_DYNAMIC_ARRAY a{static_cast<S32>(list.size()), list.empty() ? nullptr : list.data()};
  s_vReply(mbox, pInfo, GMSG_ID_KRVL_U_WAKELINE_LIST, &DT_KRVL_U_QUERY_LIST, &a);
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgGetWakelineData(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *pu32 = static_cast<const U32 *>(pInfo->pStructMsg);
  // The slot comes from the token's low 16 bits; the payload holds just the flags to echo.
  const U16 u16Slot = T_KORVEL_tSplitToken(pInfo->pMsgHeader->u64Token).u16Index;
  GMSG_KRVL_U_WAKELINE m{};
  const WAKELINE *w = u16Slot < NAV_WAKELINE_SLOTS ? T_NAV_pGetWakeline(u16Slot) : nullptr;
  if (w == nullptr || w->tHeader.nCount == 0 || !T_KORVEL_bWakelineToGmsg(&m, w, TRUE, TRUE)) {
    // A failed conversion has already filled in the header fields, so the message is cleared
    // again. Type 255 then marks an answer without a track.
    m = GMSG_KRVL_U_WAKELINE{};
    m.u8Type = 255;
  } else {
    m.u32commFlags = pu32 != nullptr ? *pu32 : 0;
  }
  s_vReply(mbox, pInfo, GMSG_ID_KORVEL_WAKELINE_DATA, &DT_KRVL_U_WAKELINE, &m);
  if (m.daPoints.pElements != nullptr) H_MEMORY_vFree(m.daPoints.pElements);
  return TRUE;
}

// Puts the leg into the shared link state and the database, and returns the target index after
// limiting it. It also sets the origin in pWkln, so it has to run before the track is handed on
// for drawing.
U16 T_KORVEL_u16TakeFollowedLeg(const GMSG_KRVL_U_WAKELINE *p, WAKELINE *pWkln, bool bRepeated) {
  WAKELINE_HEADER &h = pWkln->tHeader;
  T_KORVEL_bConvertLL2MM(&s_link.s_tNavOriginPt, p->s32OriginPtY, p->s32OriginPtX);
  h.ptOriginPt = s_link.s_tNavOriginPt;
  const U16 nCount = static_cast<U16>(h.nCount);
  // A target beyond the track's points is taken as its last point.
  U16 u16Target = static_cast<U16>(h.u32ClosestTP & 0xFFFFu);
  // With 10 points a target of 12 becomes 9. An empty track skips this, as nCount - 1 would wrap
  // to 65535.
  if (nCount != 0 && u16Target >= nCount) u16Target = static_cast<U16>(nCount - 1);
  if (nCount != 0) {
    s_link.s_tWakelineFirstPt = pWkln->aTrackPoints[0];
    s_link.s_tWakelineLastPt = pWkln->aTrackPoints[nCount - 1];
    s_link.s_tWakelineTargetPt = pWkln->aTrackPoints[u16Target];
  }
  s_link.s_u16WakelineTargetIndex = u16Target;
  // A repeated message with target 4 starts the leg at point 3. A first message, target 0 or an
  // empty track starts it at the origin.
  s_link.s_tWakelineStartPt =
      bRepeated && u16Target > 0 && nCount != 0 ? pWkln->aTrackPoints[u16Target - 1] : s_link.s_tNavOriginPt;
  s_link.s_tWakelineCurrentPt = s_link.s_tWakelineStartPt;
  const float fBearing = static_cast<float>(dConvertToInternal(h.u32ClosestBRG, D_HEADING, U_NONE));
  H_DATABASE_bUpdateValueFloat(FCID("IBRG"), fBearing, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("ITRK"), fBearing, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("IXTE"), 0.0f, P_NORMAL);
  return u16Target;
}

// The autopilot follows (or, with 0x1000 and 0x4000, records) a track: the
// unit draws it along. A track it did not know is kept as well.
BOOLEAN T_KORVEL_bGmsgFollowWakeline(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAKELINE *>(pInfo->pStructMsg);
  // When navigation is not allowed the message is acknowledged as success, so the autopilot sees
  // no error, but nothing is drawn or stored.
  if (!s_link.s_bNavAllowed || p == nullptr) {
    s_vReplyWakeline(mbox, pInfo, GMSG_ID_KRVL_U_FOLLOW_WAKELINE_ACK, p, KR_STATUS_SUCCESS);
    return TRUE;
  }
  const U32 u32Flags = p->u32commFlags;
  const bool bRepeated = (u32Flags & 0x4000u) != 0;
  WAKELINE *pWkln = s_pNewWakeline();
  // The order matters: the null test protects the conversion, and a repeated message is refused
  // while a playback or recording runs, before the active name or link state is touched.
  if (pWkln == nullptr || (bRepeated && (s_link.s_bPlayBackActive || s_link.s_bRecordActive)) ||
      !T_KORVEL_bGmsgToWakeline(p, pWkln)) {
    if (pWkln != nullptr) H_MEMORY_vFree(pWkln);
    s_vReplyWakeline(mbox, pInfo, GMSG_ID_KRVL_U_FOLLOW_WAKELINE_ACK, p, KR_STATUS_FAIL);
    return TRUE;
  }
  WAKELINE_HEADER &h = pWkln->tHeader;
  std::memset(s_link.s_acActiveNameStr, 0, sizeof s_link.s_acActiveNameStr);
  std::memcpy(s_link.s_acActiveNameStr, h.sName, 11);
  // Both flags are needed: 0x5000 goes to the recording, while 0x1000 alone is handled as a track
  // to follow.
  if ((u32Flags & 0x1000u) != 0 && bRepeated) {
    U_NAV_KORVEL_vWklnRecordingSync(pWkln);
    T_KORVEL_vStatusChange(KORVEL_STATUS_RECORDING, 1);
  } else {
    // The chain saves only when neither the id nor the points are known, and logs only when that
    // save finds no slot. Following goes on in each case.
    if (T_NAV_u16FindWakelineByUid(h.u64UID) == NAV_NO_ITEM && T_NAV_u16FindWakelineTrackPoints(pWkln) == NAV_NO_ITEM &&
        T_NAV_u16SaveWakelineFromKorvel(pWkln) == NAV_NO_ITEM) {
      log_me("T_KORVEL: no free track slot, the followed track is drawn but not kept");
    }
    const U16 u16Target = T_KORVEL_u16TakeFollowedLeg(p, pWkln, bRepeated);
    s_link.s_u32DistRemaining = h.u32TotalLengthFt;
    H_DATABASE_bUpdateEverythingFloat(FCID("IDTG"),
                                      static_cast<float>(dConvertToInternal(h.u32TotalLengthFt, D_DISTANCE, U_FEET)),
                                      P_NORMAL, D_DISTANCE, nullptr, DB_TIMEOUT_NEVER);
    // Bit 0 selects the direction: set means towards the track's start, clear towards its end.
    const BOOLEAN bToStart = (u32Flags & 1u) != 0 ? TRUE : FALSE;
    U_NAV_KORVEL_vWklnNavStarted(pWkln, bToStart, u16Target, WAKELINE_TYPE_REGULAR);
    T_KORVEL_vStatusChange(bToStart ? KORVEL_STATUS_WAKELINE_TO_START : KORVEL_STATUS_WAKELINE_TO_END, u16Target);
  }
  s_vReplyWakeline(mbox, pInfo, GMSG_ID_KRVL_U_FOLLOW_WAKELINE_ACK, p, KR_STATUS_SUCCESS);
  return TRUE;
}
