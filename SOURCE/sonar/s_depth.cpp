// Bottom depth finding: the adaptive threshold, the echo regions above it
// ranked by energy, the choice among them with the tracker, the depth history
// of the last half second, and the automatic choice of a depth range.
#include "sonar/s_depth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "fcid.h"

namespace {

// Turns one ping into a smoothed bottom depth, given as microseconds of round trip.
// S_DEPTH_u32FindDepth sets a threshold, walks the ping region by region, keeps the strongest
// regions in a list ordered by energy, lets the tracker's tests choose one and averages the chosen
// index with recent ones. Trackers and history are kept per beam slot between pings, so pings of a
// slot must arrive in time order for lock and average to make sense. The threshold buffer is
// shared by all slots, so one search must end before the next begins.
constexpr U32 CANDIDATES = 10;

// Entry 255 is the full 32-bit value and every 85 steps down divide it by 1000, since 9 * 85 / 255
// = 3 decades. Entry 0 still rounds to 4, so no sample adds nothing.
std::array<U32, 256> s_AntiLog() {
  std::array<U32, 256> t{};
  for (int i = 0; i < 256; ++i) {
    const long double v = 4294967295.0L * std::pow(10.0L, 9.0L * (i - 255) / 255.0L);
    t[static_cast<size_t>(i)] = static_cast<U32>(std::min(std::llround(v), 4294967295LL));
  }
  return t;
}
const std::array<U32, 256> s_au32AntiLog = s_AntiLog();

BOTTOMTRACKER BottomTrackerInfo[DEPTH_TRACKER_SLOTS];
// The depth history: a ring of five indices and time stamps per slot.
U32 u32Depth[DEPTH_TRACKER_SLOTS][DEPTH_HISTORY_LENGTH];
// Milliseconds. A depth of 0 beside the stamp marks an entry that the average ignores, so a zeroed
// ring counts as empty.
U32 u32Timestamp[DEPTH_TRACKER_SLOTS][DEPTH_HISTORY_LENGTH];
// The next place to write, which holds the oldest entry once the ring is full.
U32 nIndex[DEPTH_TRACKER_SLOTS];
// The threshold of the ping being searched.
U8 u8Threshold[SONAR_MAX_SAMPLES];

U32 s_u32C() { return S_DEPTH_u32SpeedOfSound(); }

// The sample index of a depth given in feet: (p/2 + round-trip us) / p.
U32 s_u32FeetToIndex(float fFeet, U32 p) {
  // An offset can make the depth negative, and a negative float must not be converted to unsigned.
  if (fFeet <= 0.0f) return 0;
  // 609600 is two ways times 0.3048 m times a million. At 1463 m/s and 26 us, 10 ft gives 4166 us
  // and (13 + 4166) / 26 = index 160.
  return (p / 2 + static_cast<U32>(fFeet * 609600.0f / static_cast<float>(s_u32C()))) / p;
}

// One ping as the search reads it: samples at or past the count read as 0.
struct PING_VIEW {
  const U8 *d;
  const U8 *r;
  U32 n;
  U32 p;
  // Positions before the ping repeat the first sample, so a window that hangs over the start is
  // not pulled down by zeros.
  U8 at(S64 i) const { return i < 0 ? d[0] : i >= static_cast<S64>(n) ? 0 : d[i]; }
};

// The threshold at a sample: the array's, or the one for the whole ping.
struct THRESHOLD {
  const U8 *pArray;
  U8 u8Single;
  U32 at(U32 i) const { return pArray != nullptr ? pArray[i] : u8Single; }
};

// The sliding average of 8, 16, 32 or 64 samples around i.
class AVERAGE {
 public:
  // The window size follows from the depth at i and then stays fixed while this object slides,
  // even if the walk crosses into the next depth step. The view is held by reference and must
  // outlive the object.
  AVERAGE(const PING_VIEW &v, U32 i) : m_v(v) {
    const double metres = static_cast<double>(i) * v.p * s_u32C() * 5e-7;
    const U32 m = static_cast<U32>(metres);
    m_shift = m <= 250 ? 3 : m <= 500 ? 4 : m <= 750 ? 5 : 6;
    m_half = (1 << m_shift) / 2;
    m_i = i;
    // The window is i - half up to i + half - 1, for example i - 4 to i + 3 for eight samples. The
    // length is a power of two, so avg() can shift instead of divide.
    for (S64 j = static_cast<S64>(i) - m_half; j < static_cast<S64>(i) + m_half; ++j) m_sum += v.at(j);
  }
  U32 avg() const { return static_cast<U32>(m_sum >> m_shift); }
  // Both ends are computed from the old centre, so m_i moves last. The caller must advance its own
  // index with each slide, or average and threshold drift apart.
  void slide() {
    m_sum += m_v.at(static_cast<S64>(m_i) + m_half);
    m_sum -= m_v.at(static_cast<S64>(m_i) - m_half);
    ++m_i;
  }

 private:
  const PING_VIEW &m_v;
  U64 m_sum = 0;
  int m_shift = 3;
  S64 m_half = 4;
  U32 m_i = 0;
};

// The next target region from *pi; FALSE when none starts before the limit.
bool s_bFindNextTarget(const PING_VIEW &v, const THRESHOLD &thr, U32 *pi, U32 limit, U32 nearLimit,
                       TARGETCANDIDATE *pOut) {
  // Samples are read directly below, without the bounds check of at(), so the limit must lie
  // inside the ping.
  U32 i = *pi;
  AVERAGE a(v, i);
  U64 energy = 0, total = 0;
  for (;;) {
    while (i <= limit && a.avg() < thr.at(i)) {
      a.slide();
      ++i;
    }
    if (i >= limit) {
      *pi = i;
      return false;
    }
    const U32 start = i;
    U32 peak = i;
    U8 peakValue = v.d[i];
    U32 k = i;
    // The average decides where the region ends, not the single sample, so a short dip below the
    // threshold does not split an echo.
    while (k <= limit && a.avg() >= thr.at(k)) {
      const U32 t = thr.at(k);
      const U8 s = v.d[k];
      // Only the excess over the threshold counts here, and this sum ranks the candidates; the
      // total takes the whole sample.
      if (s > t) energy += s_au32AntiLog[s - t];
      total += s_au32AntiLog[s];
      // The strict comparison keeps the earliest of equal peaks.
      if (s > peakValue) {
        peakValue = s;
        peak = k;
      }
      a.slide();
      ++k;
    }
    // The region holds at least its first sample, because the search loop stopped where the
    // average had reached the threshold.
    const U32 stop = k - 1;
    i = k;
    // A weak echo in the transducer's near zone is ringing, not a target: its
    // energy adds into the next region.
    if (peak < nearLimit && v.r[peak] <= 230) continue;
    *pi = i;
    *pOut = {};
    pOut->u32StartIndex = start;
    pOut->u32StopIndex = stop;
    pOut->u32PeakIndex = peak;
    pOut->u8TVGPeak = peakValue;
    pOut->u8RawPeak = v.r[peak];
    // Both ends count: start 100 and stop 119 at 26 us make 20 samples, or 520 us.
    pOut->u32ElongationMicroSeconds = v.p * (stop - start + 1);
    pOut->u64Energy = energy;
    pOut->u64EnergyTotal = total;
    return true;
  }
}

// The shortest region (us) a bottom may be, by frequency and zone 0-2.
U32 s_u32MinimumElongation(U32 f, int zone) {
  // Rows are frequency bands, columns zones from shallow to deep. At 200 kHz in zone 1 a region
  // needs 400 us, so 15 samples of 26 us (390) fail and 16 (416) pass.
  static const U32 kMin[3][3] = {{300, 600, 800}, {200, 400, 600}, {100, 200, 300}};
  if (f <= 99999) return kMin[0][zone];
  if (f >= 100001 && f <= 249999) return kMin[1][zone];
  if (f >= 250001 && f <= 499999) return kMin[2][zone];
  return 0;
}

// Weighted mean of the entries younger than 500 ms, where the weight falls from 500 to nothing
// with age. Index 100 now and 200 from 250 ms ago give (50000 + 50000) / 750, rounded to 133.
U32 s_u32Smooth(int slot, U32 index, U32 now) {
  u32Depth[slot][nIndex[slot]] = index;
  u32Timestamp[slot][nIndex[slot]] = now;
  nIndex[slot] = (nIndex[slot] + 1) % DEPTH_HISTORY_LENGTH;
  U64 sumW = 0, sumWI = 0;
  for (U32 k = 0; k < DEPTH_HISTORY_LENGTH; ++k) {
    // Unsigned subtraction stays right when the clock wraps. A stamp slightly later than now
    // becomes a huge age and is skipped.
    const U32 age = now - u32Timestamp[slot][k];
    if (u32Depth[slot][k] == 0 || age >= 500) continue;
    sumW += 500 - age;
    sumWI += static_cast<U64>(500 - age) * u32Depth[slot][k];
  }
  // A nonzero index has just been stored with full weight, so this is reached only for index 0
  // without recent depths. With recent depths, a lost bottom is bridged by their mean.
  if (sumW == 0) return index;
  return static_cast<U32>((sumWI + sumW / 2) / sumW);
}

}  // namespace

// Uses the same ring as the depth search, so each call for a beam with a slot adds an entry there.
// Other beams get their index back unchanged.
U32 S_DEPTH_u32SmoothDepthIndex(BEAM Beam, U32 u32Index, U32 u32TimeStampMs) {
  const int slot = S_DEPTH_nTrackerSlot(Beam);
  return slot < 0 ? u32Index : s_u32Smooth(slot, u32Index, u32TimeStampMs);
}

// Bounds count samples of 26 us, rise from row to row and are inclusive. The last one is the end
// mark that stops the row search.
const SLOPETESTVALUE g_BottomSlopeTestValues[4] = {{5, 240}, {4, 800}, {3, 2240}, {2, 0xFFFFFFFFu}};
const U32 *const g_pu32AntiLogTable = s_au32AntiLog.data();

// A result of -1 means that the beam has no tracker; callers must test it before indexing the slot
// arrays.
int S_DEPTH_nTrackerSlot(BEAM Beam) {
  if (Beam <= BEAM_IMAGING_2) return Beam;
  return Beam == BEAM_NONE ? 4 : -1;
}

BOTTOMTRACKER *S_DEPTH_pGetBottomTracker(BEAM Beam) {
  const int slot = S_DEPTH_nTrackerSlot(Beam);
  return slot < 0 ? nullptr : &BottomTrackerInfo[slot];
}

// Zero is the unlocked state: the lock counter starts over and the empty history carries no
// weight.
void S_DEPTH_vResetTrackers(void) {
  std::memset(BottomTrackerInfo, 0, sizeof BottomTrackerInfo);
  std::memset(u32Depth, 0, sizeof u32Depth);
  std::memset(u32Timestamp, 0, sizeof u32Timestamp);
  std::memset(nIndex, 0, sizeof nIndex);
}

// Medians of 25 spread samples are taken at regular centres, joined by straight lines, held flat
// at both ends and finally raised by the mean deviation of the samples from them.
void S_DEPTH_vMedianThreshold(const PING_DESCRIPTOR *pPing, U8 *pu8Threshold, const U8 *pData) {
  if (pPing == nullptr || pu8Threshold == nullptr || pData == nullptr) return;
  const U32 n = std::min(pPing->u32NumberOfSamples, SONAR_MAX_SAMPLES);
  if (n == 0) return;
  const bool big = n > 850;
  // Length is 25 times skip, and half is the middle of the 24 gaps: 24 * 30 / 2 = 360, or 24 * 10
  // / 2 = 120. These belong together and must be changed together.
  const U32 skip = big ? 30 : 10, step = big ? 50 : 20, half = big ? 360 : 120, length = big ? 750 : 250;
  const bool scaled = pPing->u8Transducer == 8;
  auto level = [&](U32 s) -> S32 {
    U8 w[25];
    for (U32 j = 0; j < 25; ++j) {
      const U32 k = s + j * skip;
      w[j] = k < n ? pData[k] : 0;
    }
    std::nth_element(w, w + 12, w + 25);
    double m = w[12];
    // This transducer's echoes stand higher above the water's level.
    if (scaled) m *= 0.58823526;
    // The floor of 10 keeps a silent stretch from giving a threshold that any sample would pass.
    return std::max(static_cast<S32>(m), 10);
  };
  S32 last = level(0);
  for (U32 i = 0; i <= half && i < n; ++i) pu8Threshold[i] = static_cast<U8>(last);
  U32 lastCentre = half;
  bool first = true;
  // The length comparison comes first because n - length would wrap for a short ping.
  for (U32 t = 1; n > length && t < n - length; t += step) {
    const S32 now = level(t);
    const U32 centre = t + half;
    pu8Threshold[centre] = static_cast<U8>(now);
    // The first centre is half + 1, right beside the flat start, so there is no gap to fill. Later
    // centres lie a full step apart.
    if (!first) {
      // The slope has 16 fraction bits. From 20 to 30 over 20 samples it is 32768, so sample 10
      // gets 20 + 5 = 25.
      const S64 inc = (static_cast<S64>(now - last) * 65536) / static_cast<S64>(step);
      for (U32 k = 1; k < step; ++k) {
        const S64 v = last + ((static_cast<S64>(k) * inc) >> 16);
        pu8Threshold[lastCentre + k] = static_cast<U8>(std::clamp<S64>(v, 0, 255));
      }
    }
    first = false;
    last = now;
    lastCentre = centre;
  }
  for (U32 i = lastCentre + 1; i < n; ++i) pu8Threshold[i] = static_cast<U8>(last);
  // Also protects the division by n - length below.
  if (n <= length) return;
  U64 dev = 0;
  for (U32 i = half; i + half < n; ++i) dev += static_cast<U32>(std::abs(pu8Threshold[i] - pData[i]));
  // The deviation can lift a threshold beyond the 8 bits: it saturates.
  const U32 mean = static_cast<U32>(std::min<U64>(dev / (n - length), 255));
  for (U32 i = 0; i < n; ++i) pu8Threshold[i] = static_cast<U8>(std::min<U32>(pu8Threshold[i] + mean, 255));
}

// The list must already be ordered by falling energy, and stays so. With 90, 50, 20 in a full list
// of three, a 60 shifts the 50 down, drops the 20 and leaves 90, 60, 50.
void S_DEPTH_vAddCandidateToList(TARGETCANDIDATE *pSortedCandidates, U32 *pu32CandidatesInList,
                                 const TARGETCANDIDATE *pCandidate, U32 u32SizeOfList) {
  if (pSortedCandidates == nullptr || pu32CandidatesInList == nullptr || pCandidate == nullptr || u32SizeOfList == 0)
    return;
  const U32 count = std::min(*pu32CandidatesInList, u32SizeOfList);
  U32 pos = 0;
  while (pos < count && pSortedCandidates[pos].u64Energy > pCandidate->u64Energy) ++pos;
  // The list is full and each entry is stronger, so the candidate is dropped.
  if (pos >= u32SizeOfList) return;
  const U32 kept = std::min(count, u32SizeOfList - 1);
  for (U32 k = kept; k > pos; --k) pSortedCandidates[k] = pSortedCandidates[k - 1];
  pSortedCandidates[pos] = *pCandidate;
  *pu32CandidatesInList = std::min(count + 1, u32SizeOfList);
}

U8 S_DEPTH_u8GetMinimumSlopeValue(U32 *pu32NextSlopeChangeIndex, U32 u32SamplesSinceTransmit,
                                  const SLOPETESTVALUE *pSlopeTable, U32 u32SamplePeriodMicroseconds) {
  const U32 p = u32SamplePeriodMicroseconds != 0 ? u32SamplePeriodMicroseconds : SONAR_SAMPLE_PERIOD_US;
  // The table is in 26 us samples, so other periods are converted first: sample 200 at 52 us is
  // looked up as 400, giving slope 4 and a next change at 401.
  const U64 s = p == 26 ? u32SamplesSinceTransmit : static_cast<U64>(u32SamplesSinceTransmit) * p / 26;
  U32 row = 0;
  while (pSlopeTable[row].u32ValidUntilSample != 0xFFFFFFFFu && pSlopeTable[row].u32ValidUntilSample < s) ++row;
  const U32 bound = pSlopeTable[row].u32ValidUntilSample;
  if (pu32NextSlopeChangeIndex != nullptr) {
    if (bound == 0xFFFFFFFFu)
      *pu32NextSlopeChangeIndex = 0xFFFFFFFFu;
    else if (p == 26)
      *pu32NextSlopeChangeIndex = bound + 1;
    else
      *pu32NextSlopeChangeIndex = static_cast<U32>((static_cast<U64>(bound) * 26 + p - 1) / p + 1);
  }
  return pSlopeTable[row].u8MinimumSlope;
}

U16 S_DEPTH_u16SelectDepthRange(U16 u16DepthInAnyUnits, UNIT_TYPE uUnits) {
  static const U16 kFeet[] = {10,  20,   30,   40,   60,   80,   100,  120,  160,  200,  240,  320,  400,  480, 600,
                              800, 1000, 1200, 1400, 1600, 1800, 2000, 2200, 2400, 2600, 2800, 3000, 3200, 3280};
  static const U16 kMetres[] = {5,   10,  15,  20,  25,  30,  40,  50,  60,  80,  100, 120,
                                160, 200, 240, 280, 300, 400, 500, 600, 700, 800, 900, 1000};
  static const U16 kFathoms[] = {2,  3,   5,   8,   10,  15,  20,  25,  30,  35,  40,  60, 70,
                                 90, 100, 120, 160, 200, 250, 300, 350, 400, 450, 500, 545};
  const U16 *t = nullptr;
  size_t n = 0;
  if (uUnits == U_FEET) t = kFeet, n = std::size(kFeet);
  if (uUnits == U_METRES) t = kMetres, n = std::size(kMetres);
  if (uUnits == U_FATHOMS) t = kFathoms, n = std::size(kFathoms);
  if (t == nullptr) return 11;
  // The depth may fill about 85 percent of the range. 33 ft scales to 38 and gets the 40 range; 34
  // ft scales to exactly 40, which is not below 40, and gets 60.
  const U32 s = static_cast<U32>(u16DepthInAnyUnits) * 100 / 85;
  for (size_t i = 0; i < n; ++i)
    if (t[i] > s) return t[i];
  return t[n - 1];
}

U32 S_DEPTH_u32FindDepth(PING_DESCRIPTOR *pPing, U32 u32StartSearchMicroSeconds, U32) {
  if (pPing == nullptr || pPing->pu8GainCorrectedData == nullptr || pPing->pu8RawSonarData == nullptr) return 0;
  const int slot = S_DEPTH_nTrackerSlot(pPing->Beam);
  const U32 n = std::min(pPing->u32NumberOfSamples, SONAR_MAX_SAMPLES);
  const U32 p = pPing->u32SamplePeriodMicroSeconds;
  if (slot < 0 || n == 0 || p == 0) return 0;
  const PING_VIEW v{pPing->pu8GainCorrectedData, pPing->pu8RawSonarData, n, p};
  const BEAM B = pPing->Beam;
  THRESHOLD thr{nullptr, 0};
  if ((B == 0 || B == 1 || B == BEAM_NONE) && n > 300) {
    S_DEPTH_vMedianThreshold(pPing, u8Threshold, v.d);
    thr.pArray = u8Threshold;
  } else {
    U64 sum = 0;
    U32 count = 0;
    for (U32 i = 0; i < n; ++i)
      if (v.d[i] != 0) sum += v.d[i], ++count;
    if (count == 0) return 0;
    // Rounded up: a sum of 101 over 10 nonzero samples gives 11. Zeros are left out so that blank
    // stretches do not lower the threshold.
    thr.u8Single = static_cast<U8>((sum + count - 1) / count);
  }
  float fLowerRange = 0.0f;
  H_DATABASE_bFetchFloat(FCID("YSLD"), &fLowerRange, nullptr, nullptr);
  const float off = pPing->fDepthOffsetFeet;
  const U32 nearLimit = s_u32FeetToIndex(off + (B == BEAM_NONE ? 1.0f : 4.0f), p);
  const U32 zone1 = s_u32FeetToIndex(off + 10.0f, p), zone2 = s_u32FeetToIndex(off + 20.0f, p);
  const double metresPerSample = static_cast<double>(p) * s_u32C() * 5e-7;
  // Must precede the subtraction, which would wrap for so few samples.
  if (n <= 5) return 0;
  const U32 limit = n - 5;
  TARGETCANDIDATE list[CANDIDATES];
  U32 count = 0;
  U32 i = u32StartSearchMicroSeconds / p;
  TARGETCANDIDATE cand;
  // Each call resumes where the last region ended, so a rejected region is not seen twice.
  while (i < limit && s_bFindNextTarget(v, thr, &i, limit, nearLimit, &cand)) {
    const int zone = cand.u32PeakIndex < zone1 ? 0 : cand.u32PeakIndex < zone2 ? 1 : 2;
    if (cand.u32ElongationMicroSeconds < s_u32MinimumElongation(pPing->u32TransmitFrequencyHertz, zone)) continue;
    if (thr.pArray != nullptr) {
      // A region needs a threshold under this falling curve once it is deeper than the fetched
      // range: 255 at index 0, 204 at index 2500.
      const double curve = 255.0 / (1.0 + 0.0001 * cand.u32PeakIndex);
      if (thr.pArray[cand.u32PeakIndex] > curve && cand.u32PeakIndex * metresPerSample > fLowerRange) continue;
    }
    S_DEPTH_vAddCandidateToList(list, &count, &cand, CANDIDATES);
  }
  // Leaves tracker and history untouched; the lock simply grows older by time stamp.
  if (count == 0) return 0;

  BOTTOMTRACKER *t = &BottomTrackerInfo[slot];
  // Runs before the second-return test even if that overrides the choice, because it also updates
  // the lock. Here 255 means no candidate, and 254 below means keep the last locked depth.
  U32 w = S_DEPTHALGORITHMS_u8WindowTest(list, count, p, t, TRUE, pPing->u32TimeStampMilliSeconds);
  if (w == 255) w = t->u8LockedCounter < 4 ? 255 : 254;
  U32 shallowest = 0;
  for (U32 k = 1; k < count; ++k)
    if (list[k].u32StartIndex < list[shallowest].u32StartIndex) shallowest = k;
  if (static_cast<U64>(list[0].u32StartIndex) * p <= 10399 && list[shallowest].u8RawPeak > 229) {
    const U8 m = S_DEPTHALGORITHMS_u8SecondReturnTest(list, count, p, t, FALSE, TRUE);
    if (m != 255) w = m;
  }
  U32 index = 0;
  if (w == 254)
    index = t->u32LastLockedDepthMicroseconds / p;
  else if (w == 255)
    index = 0;
  else if (B == 0)
    index = list[w].u32StartIndex;
  else
    index = list[w].u32PeakIndex > 7 ? list[w].u32PeakIndex - 7 : 0;
  // A bottom in the near zone needs a strong raw echo; a kept depth there is dropped.
  if (B != BEAM_NONE && index < nearLimit) {
    // The bound check comes first because 254 and 255 are codes, not places in the list.
    const bool strong = w < CANDIDATES && list[w].u8RawPeak >= 230;
    if (!strong) index = 0;
  }
  // Index 0 goes through the history as well, so a short loss can still report a recent depth.
  return s_u32Smooth(slot, index, pPing->u32TimeStampMilliSeconds) * p;
}
