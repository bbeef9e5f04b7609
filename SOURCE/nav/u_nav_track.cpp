// The delta ring of a track: 6 bytes per point in one fixed record, so a track
// is saved and loaded whole. Ring positions are always counted from the
// oldest entry and reduced modulo the ring, so no index ever leaves the array,
// whatever count or first entry a damaged record carries.
#include <algorithm>

#include "nav/u_nav.h"

namespace {

constexpr S32 RING = static_cast<S32>(NAV_TRACK_RING);
constexpr S32 MAX_STEP = 32767;

S32 nRing(S64 n) {
  // Indexes are at most one turn out almost always: no division for them.
  if (n >= 0 && n < RING) return static_cast<S32>(n);
  if (n >= RING && n < 2 * RING) return static_cast<S32>(n - RING);
  if (n < 0 && n >= -RING) return static_cast<S32>(n + RING);
  const S64 r = n % RING;
  return static_cast<S32>(r < 0 ? r + RING : r);
}

// A point put into the Mercator frame: x taken round the globe as often as
// needed, y clamped. Steps are formed between framed points only, so adding
// a step forwards and taking it away backwards meet the same positions.
POINT tFramed(POINT pt) { return POINT{U_NAV_TWR_nFrameX(pt.x), U_NAV_TWR_nClampY(pt.y)}; }

POINT tMoved(POINT pt, S64 dx, S64 dy) {
  return POINT{U_NAV_TWR_nWrapX(static_cast<S64>(pt.x) + dx), U_NAV_TWR_nClampY(static_cast<S64>(pt.y) + dy)};
}

bool bIsMark(const TRACK_DELTA_DEPTH_TRIPLE &e, S16 s16Mark) { return e.x == s16Mark && e.y == s16Mark; }

// The x difference the short way across the date line.
S64 nShortDx(S64 dx) {
  if (dx > NAV_MAX_X) dx -= NAV_TURN_X;
  if (dx < -NAV_MAX_X) dx += NAV_TURN_X;
  return dx;
}

// Drops the oldest point, or the oldest break (its marker pair and the step
// after it) together; the box is left as it is.
void vDropOldest(TRACK *pTrack) {
  TRACK_HEADER &h = pTrack->sHeader;
  const S32 first = nRing(h.u16FirstDelta);
  const bool bBreak = bIsMark(pTrack->aDelta[first], TRACK_GAP_MARK_1) &&
                      U_NAV_bTrackDeltaIsGapPoint(pTrack, static_cast<U32>(first)) != FALSE;
  const S32 nEntries = bBreak ? 3 : 1;
  const TRACK_DELTA_DEPTH_TRIPLE &step = pTrack->aDelta[nRing(first + nEntries - 1)];
  h.ptFirst = tMoved(h.ptFirst, step.x, step.y);
  h.u16FirstDelta = static_cast<U16>(nRing(first + nEntries));
  h.u16Count = static_cast<U16>(h.u16Count > nEntries ? h.u16Count - nEntries : 1);
}

void vWrite(TRACK *pTrack, S32 nPosition, S16 x, S16 y, U16 u16Depth) {
  TRACK_DELTA_DEPTH_TRIPLE &e = pTrack->aDelta[nRing(static_cast<S64>(pTrack->sHeader.u16FirstDelta) + nPosition)];
  e.x = x;
  e.y = y;
  e.u16Depth = u16Depth;
}

// Writes the step to the new point after the newest entry and makes the
// point the newest, widening the box.
void vAppend(TRACK *pTrack, POINT ptNew, S64 dx, S64 dy, U16 u16Depth) {
  TRACK_HEADER &h = pTrack->sHeader;
  vWrite(pTrack, h.u16Count - 1, static_cast<S16>(dx), static_cast<S16>(dy), u16Depth);
  h.ptLast = ptNew;
  h.ptUpperRight.x = std::max(h.ptUpperRight.x, ptNew.x);
  h.ptUpperRight.y = std::max(h.ptUpperRight.y, ptNew.y);
  h.ptLowerLeft.x = std::min(h.ptLowerLeft.x, ptNew.x);
  h.ptLowerLeft.y = std::min(h.ptLowerLeft.y, ptNew.y);
  h.u16Count = static_cast<U16>(h.u16Count + 1);
}

bool bInFrame(POINT pt) { return pt.x >= -NAV_MAX_X && pt.x <= NAV_MAX_X && pt.y >= -NAV_MAX_Y && pt.y <= NAV_MAX_Y; }

// The common case of recording: a step of at most 32,767 m without a break,
// between points in the frame, on a sound record whose oldest entry is no
// marker. It is the rule of vAdd below without the cases that need more.
bool bAddShortStep(TRACK *pTrack, POINT ptNew, U16 u16Depth) {
  TRACK_HEADER &h = pTrack->sHeader;
  U32 count = h.u16Count, first = h.u16FirstDelta;
  if (count - 1 >= NAV_TRACK_POINTS_MAX || first >= NAV_TRACK_RING || !bInFrame(ptNew)) return false;
  // A newest point outside the frame (a damaged record) gives the same step
  // as its framed form would whenever the step is this short.
  const S64 dx = static_cast<S64>(ptNew.x) - h.ptLast.x, dy = static_cast<S64>(ptNew.y) - h.ptLast.y;
  if (static_cast<U64>(dx + MAX_STEP) > 2 * MAX_STEP || static_cast<U64>(dy + MAX_STEP) > 2 * MAX_STEP) return false;
  if (count == NAV_TRACK_POINTS_MAX) {
    const TRACK_DELTA_DEPTH_TRIPLE oldest = pTrack->aDelta[first];
    if (bIsMark(oldest, TRACK_GAP_MARK_1)) return false;
    h.ptFirst = tMoved(h.ptFirst, oldest.x, oldest.y);
    first = first + 1 == NAV_TRACK_RING ? 0 : first + 1;
    --count;
  }
  U32 idx = first + count - 1;
  if (idx >= NAV_TRACK_RING) idx -= NAV_TRACK_RING;
  pTrack->aDelta[idx] = TRACK_DELTA_DEPTH_TRIPLE{static_cast<S16>(dx), static_cast<S16>(dy), u16Depth};
  h.ptLast = ptNew;
  h.ptUpperRight.x = std::max(h.ptUpperRight.x, ptNew.x);
  h.ptUpperRight.y = std::max(h.ptUpperRight.y, ptNew.y);
  h.ptLowerLeft.x = std::min(h.ptLowerLeft.x, ptNew.x);
  h.ptLowerLeft.y = std::min(h.ptLowerLeft.y, ptNew.y);
  h.u16Count = static_cast<U16>(count + 1);
  h.u16FirstDelta = static_cast<U16>(first);
  return true;
}

void vAdd(TRACK *pTrack, POINT ptNew, U16 u16Depth, bool bGap) {
  TRACK_HEADER &h = pTrack->sHeader;
  // Points inside the frame are kept exactly; one outside it (never made by
  // the unit) is brought in, since the halving below only ends inside it.
  ptNew = tFramed(ptNew);
  if (h.u16Count == 0) {
    h.ptFirst = h.ptLast = h.ptLowerLeft = h.ptUpperRight = ptNew;
    h.u16Count = 1;
    return;
  }
  h.ptLast = tFramed(h.ptLast);
  for (;;) {
    const S64 dx = nShortDx(static_cast<S64>(ptNew.x) - h.ptLast.x);
    const S64 dy = static_cast<S64>(ptNew.y) - h.ptLast.y;
    if (std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy) <= MAX_STEP) break;
    // Halve the step; each half may be halved again.
    const S64 xUnwrapped = h.ptLast.x + dx;
    const POINT mid{U_NAV_TWR_nWrapX((h.ptLast.x + xUnwrapped) / 2),
                    U_NAV_TWR_nClampY((static_cast<S64>(h.ptLast.y) + ptNew.y) / 2)};
    vAdd(pTrack, mid, u16Depth, bGap);
  }
  if (bGap) {
    while (h.u16Count > NAV_TRACK_POINTS_MAX - 3) vDropOldest(pTrack);
    vWrite(pTrack, h.u16Count - 1, TRACK_GAP_MARK_1, TRACK_GAP_MARK_1, 0);
    vWrite(pTrack, h.u16Count, TRACK_GAP_MARK_2, TRACK_GAP_MARK_2, 0);
    h.u16Count = static_cast<U16>(h.u16Count + 2);
  } else {
    while (h.u16Count >= NAV_TRACK_POINTS_MAX) vDropOldest(pTrack);
  }
  vAppend(pTrack, ptNew, nShortDx(static_cast<S64>(ptNew.x) - h.ptLast.x), static_cast<S64>(ptNew.y) - h.ptLast.y,
          u16Depth);
}

// The box of every point a walk delivers.
void vRecomputeBox(TRACK *pTrack) {
  TRACK_HEADER &h = pTrack->sHeader;
  U16 it = 0, depth = 0;
  POINT pt{};
  bool bFirst = true;
  while (U_NAV_eScanTrack(pTrack, &it, &pt, &depth) != TRACKPOINT_INVALID) {
    if (bFirst) {
      h.ptLowerLeft = h.ptUpperRight = pt;
      bFirst = false;
      continue;
    }
    h.ptLowerLeft.x = std::min(h.ptLowerLeft.x, pt.x);
    h.ptLowerLeft.y = std::min(h.ptLowerLeft.y, pt.y);
    h.ptUpperRight.x = std::max(h.ptUpperRight.x, pt.x);
    h.ptUpperRight.y = std::max(h.ptUpperRight.y, pt.y);
  }
}

// The step contains the position when, in each axis, the offset from its end
// is 0 or changes sign when the step is added to it (16-bit arithmetic).
bool bStepContains(U16 dx, U16 dy, const TRACK_DELTA_DEPTH_TRIPLE &s) {
  auto bAxis = [](U16 d, S16 step) {
    return d == 0 || ((d ^ static_cast<U16>(d + static_cast<U16>(step))) & 0x8000) != 0;
  };
  return bAxis(dx, s.x) && bAxis(dy, s.y);
}

}  // namespace

void U_NAV_vClearTrack(TRACK_HEADER *pTrackHeader) {
  if (pTrackHeader == nullptr) return;
  pTrackHeader->u16Count = 0;
  pTrackHeader->u16FirstDelta = 0;
}

void U_NAV_vAddTrackPoint(TRACK *pTrack, POINT ptNew, U16 u16Depth, BOOLEAN bGapPoint) {
  if (pTrack == nullptr) return;
  if (!bGapPoint && bAddShortStep(pTrack, ptNew, u16Depth)) return;
  vAdd(pTrack, ptNew, u16Depth, bGapPoint != FALSE);
}

BOOLEAN U_NAV_bTrackDeltaIsGapPoint(const TRACK *pTrack, U32 nDeltaIndex) {
  if (pTrack == nullptr) return FALSE;
  const TRACK_HEADER &h = pTrack->sHeader;
  const S32 n = nRing(nDeltaIndex);
  // The position of the entry counted from the oldest: the pair and the step
  // after it must all lie among the track's count - 1 entries.
  const S32 nPosition = nRing(static_cast<S64>(n) - h.u16FirstDelta);
  if (nPosition + 2 > static_cast<S32>(h.u16Count) - 2) return FALSE;
  return bIsMark(pTrack->aDelta[n], TRACK_GAP_MARK_1) && bIsMark(pTrack->aDelta[nRing(n + 1)], TRACK_GAP_MARK_2)
             ? TRUE
             : FALSE;
}

TRACKPOINT_TYPE U_NAV_eScanTrack(const TRACK *pTrack, U16 *pu16Iterator, POINT *ppt, U16 *pu16Depth) {
  if (pTrack == nullptr || pu16Iterator == nullptr || ppt == nullptr) return TRACKPOINT_INVALID;
  const TRACK_HEADER &h = pTrack->sHeader;
  const U16 b = *pu16Iterator;
  if (b >= h.u16Count) {
    if (b != 0xFFFF) *pu16Iterator = static_cast<U16>(b + 1);
    return TRACKPOINT_INVALID;
  }
  if (b == 0) {
    *ppt = h.ptFirst;
    if (pu16Depth != nullptr) *pu16Depth = 0;
    *pu16Iterator = 1;
    return TRACKPOINT_NORMAL;
  }
  S32 n = nRing(static_cast<S64>(h.u16FirstDelta) + b - 1);
  U32 next = b;
  TRACKPOINT_TYPE eKind = TRACKPOINT_NORMAL;
  if (U_NAV_bTrackDeltaIsGapPoint(pTrack, static_cast<U32>(n))) {
    next += 2;
    n = nRing(n + 2);
    eKind = TRACKPOINT_GAP;
  }
  const TRACK_DELTA_DEPTH_TRIPLE &e = pTrack->aDelta[n];
  *ppt = tMoved(*ppt, e.x, e.y);
  if (pu16Depth != nullptr) *pu16Depth = e.u16Depth;
  *pu16Iterator = static_cast<U16>(std::min<U32>(next + 1, 0xFFFF));
  return eKind;
}

BOOLEAN U_NAV_bRemoveTrackPoint(TRACK *pTrack, POINT ptRemove) {
  if (pTrack == nullptr) return FALSE;
  TRACK_HEADER &h = pTrack->sHeader;
  if (h.u16Count == 0) return FALSE;
  if (h.u16Count == 1) {
    if (ptRemove.x != h.ptLast.x || ptRemove.y != h.ptLast.y) return FALSE;
    h.u16Count = 0;
    return TRUE;
  }
  const S32 nEntries = h.u16Count - 1;
  POINT p = h.ptLast;
  // From the newest step (position nEntries - 1) back to the oldest. A marker
  // pair moves nothing and is passed over: walked as two steps it would move
  // the end point by 32 km and always match.
  for (S32 pos = nEntries - 1; pos >= 0; --pos) {
    const S32 idx = nRing(static_cast<S64>(h.u16FirstDelta) + pos);
    if (pos >= 1 && U_NAV_bTrackDeltaIsGapPoint(pTrack, static_cast<U32>(nRing(idx - 1)))) {
      // idx is the second entry of a pair; its step was tested before it.
      --pos;
      continue;
    }
    const TRACK_DELTA_DEPTH_TRIPLE &s = pTrack->aDelta[idx];
    const U16 dx = static_cast<U16>(nShortDx(static_cast<S64>(ptRemove.x) - p.x));
    const U16 dy = static_cast<U16>(static_cast<S64>(ptRemove.y) - p.y);
    if (bStepContains(dx, dy, s)) {
      // Keep the steps before this one; a break whose step goes takes its
      // marker pair with it, so the track never ends in a bare pair.
      S32 nKeep = pos;
      if (nKeep >= 2 && U_NAV_bTrackDeltaIsGapPoint(pTrack, static_cast<U32>(nRing(idx - 2)))) nKeep -= 2;
      h.u16Count = static_cast<U16>(nKeep + 1);
      h.ptLast = tMoved(p, -static_cast<S64>(s.x), -static_cast<S64>(s.y));
      vRecomputeBox(pTrack);
      return TRUE;
    }
    p = tMoved(p, -static_cast<S64>(s.x), -static_cast<S64>(s.y));
  }
  if (ptRemove.x == h.ptFirst.x && ptRemove.y == h.ptFirst.y) {
    h.u16Count = 0;
    return TRUE;
  }
  return FALSE;
}
