// The bottom tracker's tests of the candidate list: the window around the
// tracked bottom that widens with the time since the last lock, with the lock
// counter, re-lock and slew; and the second-return test that prefers an echo
// with a strong echo at twice its depth.
#include <algorithm>

#include "sonar/s_depth.h"

namespace {

// Chooses a candidate for the tracked bottom and returns its place in the list, or 255 for none.
// The window test follows one depth from ping to ping and maintains the lock in the BOTTOMTRACKER;
// the second-return test looks only at the present list and may overwrite the locked depth. Both
// need the list ordered by falling energy, because entry 0 is taken as the strongest. Tracker
// depths are round-trip microseconds, while candidates are sample positions, so the period
// converts between them.
U32 s_u32C() { return S_DEPTH_u32SpeedOfSound(); }

U32 s_u32Pos(const TARGETCANDIDATE &c, BOOLEAN bUsePeak) { return bUsePeak ? c.u32PeakIndex : c.u32StartIndex; }

// Clamped before narrowing, so a huge distance cannot be cut down to a small one.
U32 s_u32AbsDiff(U64 a, U64 b) { return static_cast<U32>(std::min<U64>(a > b ? a - b : b - a, 0xFFFFFFFFu)); }

}  // namespace

U32 S_DEPTH_u32SpeedOfSound(void) {
  const U32 c = g_u32SpeedOfSoundInWater.load();
  // The speed is used as a divisor, so 0 must not get out.
  return c != 0 ? c : 1463;
}

U8 S_DEPTHALGORITHMS_u8WindowTest(const TARGETCANDIDATE *pCandidates, U32 u32Candidates,
                                  U32 u32SamplePeriodMicroseconds, BOTTOMTRACKER *pT, BOOLEAN bUsePeak,
                                  U32 u32TimeStampMs) {
  if (pCandidates == nullptr || pT == nullptr || u32Candidates == 0 || u32SamplePeriodMicroseconds == 0) return 255;
  const U64 c = s_u32C();
  const U32 p = u32SamplePeriodMicroseconds;
  // Until the counter passes 3, the window follows the strongest echo of the previous ping; after
  // that it follows the locked depth.
  const U32 r = pT->u8LockedCounter > 3 ? pT->u32LastLockedDepthMicroseconds : pT->u32PrevTallestDepthMicroseconds;
  if (pT->u8LockedCounter <= 3) pT->u64LockedEnergy = 0;
  // The time since the last lock, never negative (a time stamp may repeat or
  // run backwards in playback).
  S64 se = static_cast<S64>(u32TimeStampMs) - static_cast<S64>(pT->u32LastLockTimeMs);
  if (pT->u32LastLockTimeMs >= u32TimeStampMs) se -= 1;
  const U64 e = se > 0 ? static_cast<U64>(se) : 0;
  // Half widths of 1.5, 2.5, 5 and 10 ft for depths under 5, 10, 20 ft and beyond, all as
  // round-trip time.
  U64 h = r < 3048000 / c ? 914400 / c : r < 6096000 / c ? 1524000 / c : r < 12192000 / c ? 3048000 / c : 6096000 / c;
  // Adds 2 percent of the depth and 1 ft per full 100 ms without lock. At 1463 m/s, 20000 us and
  // 250 ms this gives 4166 + 400 + 833 = 5399 us.
  h += r / 50 + (e / 100) * 609600 / c;
  pT->u32DepthWindowSizeDividedBy2 = static_cast<U32>(std::min<U64>(h, 0xFFFFFFFFu));
  const U64 centre = r / p, hs = h / p;
  const U64 shallow = hs >= centre ? 0 : centre - hs, deep = centre + hs;
  int sel = -1;
  // The first hit is also the strongest one inside the window.
  for (U32 j = 0; j < u32Candidates; ++j) {
    const U64 x = s_u32Pos(pCandidates[j], bUsePeak);
    if (shallow < x && x < deep) {
      sel = static_cast<int>(j);
      break;
    }
  }
  U8 result = 255;
  if (sel >= 0) {
    // Stops at 255, since a wrap to 0 would lose the lock.
    if (pT->u8LockedCounter < 255) ++pT->u8LockedCounter;
    pT->u64LockedEnergy = pCandidates[sel].u64Energy;
    if (sel == 0) {
      pT->u8TallestLockedCounter = 0;
      pT->u64TallestEnergy = 0;
    }
    result = static_cast<U8>(sel);
  }
  const U64 e0 = pCandidates[0].u64Energy;
  const U32 x0 = s_u32Pos(pCandidates[0], bUsePeak);
  const U64 tenFeet = (6096000 / c) / p;
  // Gives up a lock when the strongest echo has over ten times the locked energy and lies within
  // 10 ft of the previous ping's strongest. Counter 3 lets the depth jump there below without the
  // slew limit.
  if (pT->u8LockedCounter >= 4 && e0 > 100 && e0 > 10 * pT->u64LockedEnergy &&
      s_u32AbsDiff(x0, pT->u32PrevTallestDepthMicroseconds / p) < tenFeet) {
    pT->u8LockedCounter = 3;
    pT->u8TallestLockedCounter = 0;
    pT->u64LockedEnergy = e0;
    result = 0;
  }
  if (result == 255) {
    const U64 deepUs = static_cast<U64>(600.0 / (static_cast<double>(c) * 5e-7));
    // A lost lock is kept for 2.5 seconds, or 5 when the bottom is deeper than 600 m.
    if (e > (pT->u32LastLockedDepthMicroseconds > deepUs ? 5000u : 2500u)) pT->u8LockedCounter = 0;
    pT->u32PrevTallestDepthMicroseconds = x0 * p;
    return 255;
  }
  pT->u32LastLockTimeMs = u32TimeStampMs;
  const U64 s = static_cast<U64>(s_u32Pos(pCandidates[result], bUsePeak)) * p;
  if (pT->u8LockedCounter == 3) {
    pT->u32LastLockedDepthMicroseconds = static_cast<U32>(s);
  } else if (pT->u8LockedCounter > 3) {
    // The tracked bottom slews at most 10 ft per second.
    const U64 g = (6096000 / c) * e / 1000;
    const U64 t = pT->u32LastLockedDepthMicroseconds;
    if (s_u32AbsDiff(s, t) <= g)
      pT->u32LastLockedDepthMicroseconds = static_cast<U32>(s);
    else if (s > t)
      pT->u32LastLockedDepthMicroseconds = static_cast<U32>(t + g);
    else
      pT->u32LastLockedDepthMicroseconds = static_cast<U32>(t > g ? t - g : 0);
  }
  // Stored last, because the re-lock test above needs the value of the previous ping.
  pT->u32PrevTallestDepthMicroseconds = x0 * p;
  return result;
}

U8 S_DEPTHALGORITHMS_u8SecondReturnTest(const TARGETCANDIDATE *pCandidates, U32 u32Candidates,
                                        U32 u32SamplePeriodMicroseconds, BOTTOMTRACKER *pT,
                                        BOOLEAN bUseModifiedSecondReturnTest, BOOLEAN bUsePeak) {
  if (pCandidates == nullptr || u32Candidates == 0 || u32SamplePeriodMicroseconds == 0) return 255;
  const U32 p = u32SamplePeriodMicroseconds;
  if (bUseModifiedSecondReturnTest) {
    // Treats the strongest echo as a second return: with positions 200, 400 and 600 and 400
    // strongest, 200 is chosen, as echoes lie at two and three times its depth.
    const U64 w = 624 / p;
    const U64 xs = s_u32Pos(pCandidates[0], bUsePeak);
    for (U32 i = 0; i < u32Candidates; ++i) {
      const U64 x = s_u32Pos(pCandidates[i], bUsePeak);
      if (s_u32AbsDiff(2 * x, xs) > w) continue;
      for (U32 k = 0; k < u32Candidates; ++k)
        if (s_u32AbsDiff(s_u32Pos(pCandidates[k], bUsePeak), 3 * x) <= w) return static_cast<U8>(i);
    }
    return 255;
  }
  int best = -1;
  for (U32 i = 0; i < u32Candidates; ++i) {
    const U64 x = s_u32Pos(pCandidates[i], bUsePeak);
    // The tolerance is 7.5 percent of the position, held between 12 and 48 samples: position 400
    // allows under 30 samples around 800.
    const U64 w = std::clamp<U64>(static_cast<U64>(0.075 * static_cast<double>(x)), 12, 48);
    bool twice = false;
    for (U32 k = 0; k < u32Candidates && !twice; ++k)
      twice = pCandidates[k].u8RawPeak > 229 && s_u32AbsDiff(s_u32Pos(pCandidates[k], bUsePeak), 2 * x) < w;
    // Among several matches the shallowest wins, whatever its energy.
    if (twice && (best < 0 || x < s_u32Pos(pCandidates[best], bUsePeak))) best = static_cast<int>(i);
  }
  if (best < 0) return 255;
  if (pT != nullptr) pT->u32LastLockedDepthMicroseconds = s_u32Pos(pCandidates[best], bUsePeak) * p;
  return static_cast<U8>(best);
}
