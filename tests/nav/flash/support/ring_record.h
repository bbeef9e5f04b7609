// The recording rule of the navigation tick in the normal-run state: a point
// is added to the current track and every ring entry it added is appended to
// the ring file, a break (marker pair and step) in one call.
#pragma once

#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_nav.h"

inline void NAVF_vRecordPoint(TRACK *pTrack, POINT pt, U16 u16Depth, BOOLEAN bGapPoint) {
  TRACK_HEADER &h = pTrack->sHeader;
  const U16 u16Start = static_cast<U16>((h.u16FirstDelta + h.u16Count + NAV_TRACK_RING - 1) % NAV_TRACK_RING);
  U_NAV_vAddTrackPoint(pTrack, pt, u16Depth, bGapPoint);
  const U16 L = static_cast<U16>(h.u16FirstDelta + h.u16Count - 2);
  if (L == 0xFFFF) {
    T_NAV_NVRAM_vAddCurrentTrackPoint(pTrack, u16Start, L, FALSE);
    return;
  }
  const U32 u32Last = L % NAV_TRACK_RING;
  U32 n = u32Last + 1 >= u16Start ? u32Last + 1 - u16Start : u32Last + NAV_TRACK_RING + 1 - u16Start;
  for (U32 e = u16Start; n > 0;) {
    const BOOLEAN bGap = U_NAV_bTrackDeltaIsGapPoint(pTrack, e);
    T_NAV_NVRAM_vAddCurrentTrackPoint(pTrack, static_cast<U16>(e), static_cast<U16>(u32Last), bGap);
    const U32 step = bGap ? 3 : 1;
    e = (e + step) % NAV_TRACK_RING;
    n = n > step ? n - step : 0;
  }
}
