// Fish identification: echoes of the right height, length and shape between
// the transmit and the bottom become fish, sized by tables per frequency,
// transducer and water; the fish of a column's pings are merged, and each
// column's list is linked to the same fish in the columns before it.
#include "sonar/s_fishid.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "sonar/s_depth.h"
#include "sonar/s_transducer.h"

namespace {

// Peak limits for one sensitivity step. A peak above u8Large is size 2, above u8Medium size 1,
// anything else accepted is size 0. u8Small does not pick a size: it sets the weakest peak that
// counts as a fish, three quarters of it in the scan and the full value in s_vLink.
struct FISH_SIZE_THRESHOLD {
  U8 u8Small, u8Medium, u8Large;
};
// Table is indexed by sensitivity 0 to 10, and its limits fall as sensitivity rises, so weaker
// echoes qualify. u8MaxPeak is the ceiling above which an echo is too strong for a fish; the scan
// loosens it by a quarter and s_vLink applies it as it stands.
struct FISH_SIZING_TABLE {
  U8 u8MaxPeak;
  FISH_SIZE_THRESHOLD Table[11];
};

// For example, sensitivity 5 selects {45, 53, 61}: a peak of 58 is above 53 but not above 61, so
// the fish is medium.
const FISH_SIZING_TABLE FishThresholdTable50kHzFresh = {175,
                                                        {{72, 80, 88},
                                                         {66, 74, 82},
                                                         {61, 69, 77},
                                                         {55, 63, 71},
                                                         {50, 58, 66},
                                                         {45, 53, 61},
                                                         {39, 47, 55},
                                                         {34, 42, 50},
                                                         {28, 36, 44},
                                                         {23, 31, 39},
                                                         {18, 26, 34}}};
const FISH_SIZING_TABLE FishThresholdTable50kHzSalt = {208,
                                                       {{120, 128, 136},
                                                        {109, 117, 125},
                                                        {99, 107, 115},
                                                        {89, 97, 105},
                                                        {79, 87, 95},
                                                        {69, 77, 85},
                                                        {58, 66, 74},
                                                        {48, 56, 64},
                                                        {38, 46, 54},
                                                        {28, 36, 44},
                                                        {18, 26, 34}}};
const FISH_SIZING_TABLE FishThresholdTable83kHzFresh = {175,
                                                        {{82, 89, 98},
                                                         {77, 84, 93},
                                                         {72, 79, 88},
                                                         {66, 74, 82},
                                                         {61, 69, 77},
                                                         {55, 63, 71},
                                                         {50, 58, 66},
                                                         {45, 53, 61},
                                                         {39, 47, 55},
                                                         {34, 42, 50},
                                                         {28, 36, 44}}};
const FISH_SIZING_TABLE FishThresholdTable83kHzSalt = {208,
                                                       {{130, 138, 146},
                                                        {120, 128, 136},
                                                        {109, 117, 125},
                                                        {99, 107, 115},
                                                        {89, 97, 105},
                                                        {79, 87, 95},
                                                        {69, 77, 85},
                                                        {58, 66, 74},
                                                        {48, 56, 64},
                                                        {38, 46, 54},
                                                        {28, 36, 44}}};
// Rows 0 to 8 equal rows 2 to 10 of the plain 83 kHz fresh water table, which makes this
// transducer act as if sensitivity were two steps higher. The other three MBII tables relate to
// their plain ones in the same way, so a change to a plain table should be carried over here.
const FISH_SIZING_TABLE FishThresholdTable83kHzFreshMBII = {157,
                                                            {{72, 79, 88},
                                                             {66, 74, 82},
                                                             {61, 69, 77},
                                                             {55, 63, 71},
                                                             {50, 58, 66},
                                                             {45, 53, 61},
                                                             {39, 47, 55},
                                                             {34, 42, 50},
                                                             {28, 36, 44},
                                                             {23, 31, 39},
                                                             {18, 26, 34}}};
const FISH_SIZING_TABLE FishThresholdTable83kHzSaltMBII = {178,
                                                           {{109, 117, 125},
                                                            {99, 107, 115},
                                                            {89, 97, 105},
                                                            {79, 87, 95},
                                                            {69, 77, 85},
                                                            {58, 66, 74},
                                                            {48, 56, 64},
                                                            {38, 46, 54},
                                                            {28, 36, 44},
                                                            {17, 25, 33},
                                                            {7, 15, 23}}};
const FISH_SIZING_TABLE FishThresholdTable200kHzFresh = {175,
                                                         {{114, 130, 146},
                                                          {110, 126, 142},
                                                          {106, 122, 138},
                                                          {102, 118, 134},
                                                          {98, 114, 130},
                                                          {90, 106, 122},
                                                          {82, 98, 114},
                                                          {74, 90, 106},
                                                          {66, 82, 98},
                                                          {60, 76, 92},
                                                          {56, 72, 88}}};
const FISH_SIZING_TABLE FishThresholdTable200kHzSalt = {208,
                                                        {{180, 192, 204},
                                                         {176, 188, 200},
                                                         {164, 178, 194},
                                                         {152, 170, 188},
                                                         {140, 158, 178},
                                                         {124, 146, 168},
                                                         {108, 132, 156},
                                                         {92, 118, 144},
                                                         {78, 102, 128},
                                                         {66, 88, 110},
                                                         {56, 76, 94}}};
const FISH_SIZING_TABLE FishThresholdTable200kHzFreshMBII = {166,
                                                             {{106, 122, 138},
                                                              {102, 118, 134},
                                                              {98, 114, 130},
                                                              {90, 106, 122},
                                                              {82, 98, 114},
                                                              {74, 90, 106},
                                                              {66, 82, 98},
                                                              {60, 76, 92},
                                                              {56, 72, 88},
                                                              {50, 66, 82},
                                                              {44, 60, 76}}};
const FISH_SIZING_TABLE FishThresholdTable200kHzSaltMBII = {198,
                                                            {{164, 178, 194},
                                                             {152, 170, 188},
                                                             {140, 158, 178},
                                                             {124, 146, 168},
                                                             {108, 132, 156},
                                                             {92, 118, 144},
                                                             {78, 102, 128},
                                                             {66, 88, 110},
                                                             {56, 76, 94},
                                                             {41, 68, 94},
                                                             {28, 55, 83}}};
// Rows 0 to 8 equal rows 2 to 10 of the plain 200 kHz fresh water table.
const FISH_SIZING_TABLE FishThresholdTable455kHzFresh = {175,
                                                         {{106, 122, 138},
                                                          {102, 118, 134},
                                                          {98, 114, 130},
                                                          {90, 106, 122},
                                                          {82, 98, 114},
                                                          {74, 90, 106},
                                                          {66, 82, 98},
                                                          {60, 76, 92},
                                                          {56, 72, 88},
                                                          {52, 68, 84},
                                                          {48, 64, 80}}};
const FISH_SIZING_TABLE FishThresholdTable455kHzSalt = {208,
                                                        {{176, 188, 200},
                                                         {164, 178, 194},
                                                         {152, 170, 188},
                                                         {140, 158, 178},
                                                         {124, 146, 168},
                                                         {108, 132, 156},
                                                         {92, 118, 144},
                                                         {78, 102, 128},
                                                         {66, 88, 110},
                                                         {56, 76, 94},
                                                         {48, 64, 80}}};

const SLOPETESTVALUE FishSlopeTestValues[4] = {{5, 240}, {4, 800}, {3, 2240}, {2, 0xFFFFFFFFu}};

constexpr U8 MOTORBEAM_2 = 11;
// Sizes both the candidate array of a scan and the work list it is copied to, so one cannot
// overflow the other.
constexpr U32 MAX_CANDIDATES = 12;
constexpr U32 LINK_PASSES = 12;

// The scan's work list, under lock 6.
struct POTENTIAL_FISH_TARGET_LIST {
  U8 u8NumberOfTargets;
  FISH_TARGET target[MAX_CANDIDATES];
};
// Shared by all scans. Extraction, sorting and copying out must happen under a single hold of the
// lock, or a scan of another beam could replace the list halfway.
POTENTIAL_FISH_TARGET_LIST s_PotentialFish;

// Set and read without the lock, hence atomic. It decides which way the history rings advance, and
// so also which way s_vLink walks to reach older columns.
std::atomic<bool> s_bReverseScroll{false};
// The pPreviousInstance pointers set by linking point into these columns, so a column must stay at
// its address and is overwritten in place.
FISH_TARGET_HISTORY s_History[FISH_HISTORIES];

U32 s_u32SpeedOfSound() {
  // Metres per second. The fallback keeps the divisions that use it valid while no speed is set.
  // At 1463 the one foot window is 304800 / 1463 = 208, then (208 + 13) / 26 = 8 samples.
  const U32 c = g_u32SpeedOfSoundInWater;
  return c != 0 ? c : 1463u;
}

// Samples of a depth in tenths of a foot times 1000 (304,800 = 1 ft), rounded.
U32 s_u32Window(U32 u32Numerator) { return (u32Numerator / s_u32SpeedOfSound() + 13) / 26; }

// The sizing table of a beam, frequency, transducer and water; null for a
// beam without one.
const FISH_SIZING_TABLE *s_pSizingTable(BEAM Beam, U32 u32FrequencyHertz, bool bSalt) {
  switch (Beam) {
    case BEAM_LOW_FREQUENCY:
      // Any low frequency other than exactly 50000 Hz uses the 83 kHz tables. The fitted
      // transducer matters for those and for the 200 kHz ones, not for the 50 kHz pair.
      if (u32FrequencyHertz == 50000) return bSalt ? &FishThresholdTable50kHzSalt : &FishThresholdTable50kHzFresh;
      if (S_TRANSDUCER_u8CurrentTransducer(0) == MOTORBEAM_2)
        return bSalt ? &FishThresholdTable83kHzSaltMBII : &FishThresholdTable83kHzFreshMBII;
      return bSalt ? &FishThresholdTable83kHzSalt : &FishThresholdTable83kHzFresh;
    case BEAM_200KHZ:
      if (S_TRANSDUCER_u8CurrentTransducer(0) == MOTORBEAM_2)
        return bSalt ? &FishThresholdTable200kHzSaltMBII : &FishThresholdTable200kHzFreshMBII;
      return bSalt ? &FishThresholdTable200kHzSalt : &FishThresholdTable200kHzFresh;
    case BEAM_IMAGING_1:
    case BEAM_IMAGING_2:
      // Both imaging transducers use the same thresholds.
      return bSalt ? &FishThresholdTable455kHzSalt : &FishThresholdTable455kHzFresh;
    default:
      return nullptr;
  }
}

bool s_bEightZeros(const U8 *S, U32 u32First) {
  // Reads u32First to u32First + 7; the caller must make sure that all eight lie inside the ping.
  for (U32 k = 0; k < 8; ++k)
    if (S[u32First + k] != 0) return false;
  return true;
}

// The echoes of the ping between the transmit and the bottom into the
// potential list. Caller holds lock 6.
void vExtractFishFromReturnIntoList(const PING_DESCRIPTOR *pPing, POTENTIAL_FISH_TARGET_LIST *pList,
                                    U32 u32DepthInMicroSeconds, U32 u32WaterType, U32 u32Sensitivity) {
  // Emptied first, so that each early return below leaves an empty list and not the fish of an
  // earlier scan.
  pList->u8NumberOfTargets = 0;
  const U8 *S = pPing->pu8GainCorrectedData;
  const U32 n = std::min<U32>(pPing->u32NumberOfSamples, SONAR_MAX_SAMPLES);
  // The edge search compares a sample with the one after it, so at least two are needed; this also
  // keeps n - 1 from wrapping.
  if (S == nullptr || n < 2) return;
  const U32 P = pPing->u32SamplePeriodMicroSeconds != 0 ? pPing->u32SamplePeriodMicroSeconds : SONAR_SAMPLE_PERIOD_US;

  double dUsPerCycle;
  if (pPing->Beam == BEAM_200KHZ)
    dUsPerCycle = 5.0;
  else if (pPing->Beam == BEAM_IMAGING_1 || pPing->Beam == BEAM_IMAGING_2)
    dUsPerCycle = 2.2026432;
  else {
    const U32 f = S_TRANSDUCER_u32LFBeamFrequencyHertz();
    dUsPerCycle = f != 0 ? 1000000.0 / f : 0.0;
  }
  // Length of the transmit pulse: 20 cycles at 200 kHz, 5 microseconds each, give 100. The limits
  // on echo length are multiples of it, because an echo cannot be judged without knowing how long
  // the pulse was.
  const U32 u32DurationUs = static_cast<U32>(static_cast<float>(dUsPerCycle) * pPing->u8TransmitCycles);

  const FISH_SIZING_TABLE *pTable = s_pSizingTable(pPing->Beam, pPing->u32TransmitFrequencyHertz, u32WaterType != 0);
  if (pTable == nullptr) {
    ERROR_error(__FILE__, __LINE__, "Invalid beam");
    U_RESET_vReset();
    return;
  }
  const FISH_SIZE_THRESHOLD &Row = pTable->Table[std::min<U32>(u32Sensitivity, 10)];

  // The search never reaches past the ping's own samples: a ping shorter
  // than its depth (an imaging ping, a depth of another beam) would otherwise
  // read an earlier ping's samples.
  U32 stop = (u32DepthInMicroSeconds + P / 2) / P;
  if (stop > n - 1) stop = n - 1;
  // A range too short for a run of eight zeros is searched whole.
  U32 start = 0, end = stop;
  if (stop >= 8) {
    // The search begins at the first run of eight zero samples, behind the transmit, and ends with
    // the last run, ahead of the bottom echo. With stop 100 and silence at 20-27 and 80-87 it
    // covers 20 to 87. If there is no silence, start is stop - 7 and end is 7, so from stop 14
    // upwards nothing is searched.
    start = stop - 7;
    for (U32 i = 0; i <= stop - 8; ++i)
      if (s_bEightZeros(S, i)) {
        start = i;
        break;
      }
    end = 7;
    // Stopping at 7 keeps i - 7 from going below zero in unsigned arithmetic.
    for (U32 i = stop; i >= 7; --i)
      if (s_bEightZeros(S, i - 7)) {
        end = i;
        break;
      }
  }

  // Ten pulse lengths, rounded up to whole sample periods: a 100 microsecond pulse sampled every
  // 30 gives 34 * 30 = 1020.
  const U32 u32MaxElongationUs = ((10 * u32DurationUs + P - 1) / P) * P;
  const U32 u32MinElongationUs = static_cast<U32>(((P - 1) + 1.5 * u32DurationUs) / P * P);
  // The scan accepts a wider range than the limits stored with the fish: three quarters of the
  // minimum and five quarters of the maximum, so 1020 becomes 1275. s_vLink later holds a fish
  // without an earlier instance to the unwidened limits.
  const U32 lowerLength = (u32MinElongationUs * 3) >> 2, upperLength = (u32MaxElongationUs * 5) >> 2;
  // A u8Small of 45 gives 33, and the peak must lie above that.
  const U32 lowerPeak = (Row.u8Small * 3u) >> 2;
  // A ceiling of 175 becomes 218; 208 would become 260 and is held at 255, the largest value a
  // sample can have.
  const U32 upperPeak = std::min<U32>((pTable->u8MaxPeak * 5u) >> 2, 255);

  TARGETCANDIDATE aCandidates[MAX_CANDIDATES];
  U32 u32Candidates = 0;
  U32 next = 0;
  U32 i = start;
  // The rise needed for an edge depends on the position in the ping. The call also sets next, the
  // index from which the value has to be fetched again, which is why each place that moves i tests
  // it.
  U8 s = S_DEPTH_u8GetMinimumSlopeValue(&next, i, FishSlopeTestValues, P);
  while (i < end) {
    // Rising edge.
    while (i < end && !(S[i + 1] > S[i] + s)) {
      ++i;
      if (i >= next) s = S_DEPTH_u8GetMinimumSlopeValue(&next, i, FishSlopeTestValues, P);
    }
    if (i >= end) break;
    // The echo starts at the sample after the jump, and its level S[a] is the reference for
    // finding the end.
    const U32 a = i + 1;
    U32 peak = a, e;
    // The echo is one sample long if the level drops at once or the range ends here.
    if (a + 1 > end || S[a + 1] < S[a]) {
      e = a + 1;
    } else {
      U32 j = a + 1;
      // The echo lasts while samples stay at or above its first one. The test on end comes first
      // so that no sample beyond the range is read.
      while (j <= end && S[j] >= S[a]) {
        // Of equal peaks the first one counts.
        if (S[j] > S[peak]) peak = j;
        ++j;
      }
      e = j;
    }
    U8 u8PeakValue = S[peak];
    // Position of the middle of the peak sample within the echo, in tenths. In an echo of 5
    // samples a peak at offset 2 gives 25 / 5 = 5 and passes, while offset 1 gives 15 / 5 = 3 and
    // fails. A single sample gives 5. The length is at least 1, so the division is valid.
    const U32 r = ((peak - a) * 10 + 5) / (e - a);
    // A peak outside the middle of the echo does not have the shape of a fish. Zero marks it as
    // rejected, since it cannot be above lowerPeak in the test below.
    if (r < 4 || r > 6) u8PeakValue = 0;
    // An echo that reaches the end of the range may be cut short, so its length means nothing; it
    // is dropped and the walk ends.
    if (e >= end) break;
    const U32 length = P * (e - a);
    if (lowerPeak < u8PeakValue && u8PeakValue < upperPeak && length >= lowerLength && length <= upperLength) {
      TARGETCANDIDATE c{};
      c.u32StartIndex = a;
      c.u32StopIndex = e;
      c.u32PeakIndex = peak;
      c.u8TVGPeak = u8PeakValue;
      c.u32ElongationMicroSeconds = length;
      // The list ranks by energy: ranking by peak keeps the strongest fish
      // when an echo walk finds more than twelve.
      c.u64Energy = u8PeakValue;
      S_DEPTH_vAddCandidateToList(aCandidates, &u32Candidates, &c, MAX_CANDIDATES);
    }
    // Goes on at the first sample after the echo, which may itself be the foot of the next rise.
    i = e;
    if (i >= next) s = S_DEPTH_u8GetMinimumSlopeValue(&next, i, FishSlopeTestValues, P);
  }

  for (U32 k = 0; k < u32Candidates && pList->u8NumberOfTargets < MAX_CANDIDATES; ++k) {
    const TARGETCANDIDATE &c = aCandidates[k];
    FISH_TARGET &f = pList->target[pList->u8NumberOfTargets++];
    f = FISH_TARGET{};
    // The depth of a fish is that of its peak, not of the front of its echo. All later matching
    // compares these sample numbers, so the lists compared must share a sample period.
    f.u32DepthInSamples = c.u32PeakIndex;
    // The comparisons are strict: with {45, 53, 61} a peak of 61 is medium and 62 is large.
    f.u8Size = c.u8TVGPeak > Row.u8Large ? 2 : c.u8TVGPeak > Row.u8Medium ? 1 : 0;
    f.u8Peak = c.u8TVGPeak;
    f.beam = pPing->Beam;
    f.bIgnoreThisFish = FALSE;
    f.bIdPlusThisFish = pPing->Beam == BEAM_LOW_FREQUENCY || pPing->Beam == BEAM_200KHZ ? TRUE : FALSE;
    // Keeps the strict limits with the fish, because s_vLink has no access to the ping or the
    // table. The minimum here is the full u8Small: with 45, a peak of 40 passes the scan but not
    // the strict test.
    f.criteria = {Row.u8Small,        pTable->u8MaxPeak,  FALSE,
                  u32MinElongationUs, u32MaxElongationUs, c.u32ElongationMicroSeconds};
    // Null means that no earlier instance is known. It makes s_vLink look for one, and what is
    // still null afterwards counts as a new fish for the alarm.
    f.pPreviousInstance = nullptr;
  }
}

U16 s_u16Step(U16 u16Index, bool bForward) {
  if (bForward) return static_cast<U16>(u16Index + 1 == FISH_HISTORY_COLUMNS ? 0 : u16Index + 1);
  return static_cast<U16>(u16Index == 0 ? FISH_HISTORY_COLUMNS - 1 : u16Index - 1);
}

U32 s_u32Difference(U32 a, U32 b) { return a > b ? a - b : b - a; }

// Links the fish of a new column to the same fish in up to twelve columns
// before it; a fish met before is ignored in all but its newest column, and a
// fish met nowhere must pass the strict limits or is removed.
void s_vLink(FISH_TARGET_HISTORY *pHistory, FISH_TARGET_LIST *pNew) {
  // Read once, so that all passes walk the same way even if the setting changes meanwhile.
  const bool bReverse = s_bReverseScroll;
  const U32 w = s_u32Window(304800), wMax = s_u32Window(914400);
  // Starts at the latest stored column, so linking must run before the ring index moves on to the
  // new one.
  U16 col = pHistory->u16IndexToMostRecentTargets;
  for (U32 k = 0; k < LINK_PASSES; ++k) {
    // The depth window widens with the age of the column, as a fish can move further in that time:
    // at 1463 m/s it is 8, 16 and then 24 samples.
    const U32 wk = std::min((k + 1) * w, wMax);
    FISH_TARGET_LIST &Old = pHistory->Items[col];
    for (U32 n = 0; n < pNew->u8NumberOfTargets; ++n) {
      FISH_TARGET &f = pNew->target[n];
      // A fish linked in a newer column is left alone in the older ones, so the most recent match
      // wins.
      if (f.pPreviousInstance != nullptr || f.bIgnoreThisFish) continue;
      for (U32 m = 0; m < Old.u8NumberOfTargets; ++m) {
        FISH_TARGET &o = Old.target[m];
        if (o.criteria.bRemovedFish) continue;
        // The loop goes on after a match, so several fish of one column can match; the last of
        // them stays as the previous instance.
        if (s_u32Difference(o.u32DepthInSamples, f.u32DepthInSamples) >= wk) continue;
        // A fish that is already ignored still matches a deeper new one, which is then ignored as
        // well.
        if (o.bIgnoreThisFish && !(o.u32DepthInSamples < f.u32DepthInSamples)) continue;
        f.pPreviousInstance = &o;
        if (o.beam == BEAM_200KHZ) f.beam = BEAM_200KHZ;
        if (o.bIgnoreThisFish) {
          f.bIgnoreThisFish = TRUE;
        } else if (o.u32DepthInSamples + 16 < f.u32DepthInSamples) {
          // The earlier fish is more than 16 samples shallower, so it stays the visible one and
          // takes the larger size. An old depth of 100 hides a new fish at 117, whereas one at 116
          // takes over from it. Such a distance needs the wider windows of the older columns.
          f.bIgnoreThisFish = TRUE;
          o.u8Size = std::max(o.u8Size, f.u8Size);
        } else {
          // The new instance takes over, so the same fish is not shown twice.
          o.bIgnoreThisFish = TRUE;
          f.u8Size = std::max(o.u8Size, f.u8Size);
        }
      }
    }
    // Judged in the last pass, once all twelve columns have been compared; earlier, a fish that an
    // older column still matches would be removed.
    if (k == LINK_PASSES - 1) {
      for (U32 n = 0; n < pNew->u8NumberOfTargets; ++n) {
        FISH_TARGET &f = pNew->target[n];
        if (f.pPreviousInstance != nullptr) continue;
        const FISH_CRITERIA &c = f.criteria;
        const bool bStrict = c.u8MinPeakAmplitude < f.u8Peak && f.u8Peak < c.u8MaxPeakAmplitude &&
                             c.u32MinElongationUs <= c.u32ElongationUs && c.u32ElongationUs <= c.u32MaxElongationUs;
        if (!bStrict) {
          f.bIgnoreThisFish = TRUE;
          f.criteria.bRemovedFish = TRUE;
          // A link to itself makes the pointer non-null, so the removed fish is not taken for a
          // new one. S_FISHID_vAddFishTargetListToHistory moves the link when it copies the list.
          f.pPreviousInstance = &f;
        }
      }
    }
    // Columns are added in the opposite direction to this step, so it leads back in time.
    col = s_u16Step(col, bReverse);
  }
}

// A beam without a history gives null, which the functions taking a history accept and ignore; the
// overloads by beam rely on that.
FISH_TARGET_HISTORY *s_pHistory(BEAM Beam) { return Beam < FISH_HISTORIES ? &s_History[Beam] : nullptr; }

}  // namespace

int iCompareTargets(const void *pA, const void *pB) {
  const U8 a = static_cast<const FISH_TARGET *>(pA)->u8Peak, b = static_cast<const FISH_TARGET *>(pB)->u8Peak;
  // Sorts the strongest peak first. Equal peaks have no defined order, since qsort is not stable.
  return a > b ? -1 : a < b ? 1 : 0;
}

void S_FISHID_vScanForFish(FISH_TARGET_LIST *pList, PING_DESCRIPTOR *pPing, U32 u32WaterType, U32 u32Sensitivity) {
  if (pList == nullptr) return;
  pList->u8NumberOfTargets = 0;
  pList->bSimulatedFishList = FALSE;
  if (pPing == nullptr) return;
  float fDepth = pPing->fDepthMetres;
  // In salt water a low frequency search from 30 m down stops at 80 percent of the depth, though
  // not above 30 m: 50 m becomes 40, and 35 m becomes 30 instead of 28.
  if (u32WaterType != 0 && pPing->Beam == BEAM_LOW_FREQUENCY && fDepth >= 30.0f)
    fDepth = std::max(0.8f * fDepth, 30.0f);
  // Time for the way down and back in microseconds, hence the factor of two million: 10 m at 1463
  // m/s take about 13670.
  const float fUs = fDepth * 2000000.0f / static_cast<float>(s_u32SpeedOfSound());
  // A depth beyond any ping searches the whole ping; none (or not a number) nothing.
  const U32 u32DepthUs = fUs > 0.0f ? (fUs < 4.0e9f ? static_cast<U32>(fUs) : 4000000000u) : 0u;

  L_MUTEX_HOLD hold(RES_FISHID);
  vExtractFishFromReturnIntoList(pPing, &s_PotentialFish, u32DepthUs, u32WaterType, u32Sensitivity);
  // Sorting comes before the cut to FISH_TARGETS_PER_PING, so the weakest fish are the ones
  // dropped.
  if (s_PotentialFish.u8NumberOfTargets > 1)
    std::qsort(s_PotentialFish.target, s_PotentialFish.u8NumberOfTargets, sizeof(FISH_TARGET), iCompareTargets);
  const U8 count = static_cast<U8>(std::min<U32>(s_PotentialFish.u8NumberOfTargets, FISH_TARGETS_PER_PING));
  std::copy(s_PotentialFish.target, s_PotentialFish.target + count, pList->target);
  pList->u8NumberOfTargets = count;
}

void S_FISHID_vMergeFishTargetLists(FISH_TARGET_LIST *pColumn, const FISH_TARGET_LIST *pPing) {
  if (pColumn == nullptr || pPing == nullptr) return;
  L_MUTEX_HOLD hold(RES_FISHID);
  const U32 w = s_u32Window(304800);
  const U32 count = std::min<U32>(pPing->u8NumberOfTargets, FISH_TARGETS_PER_PING);
  for (U32 n = 0; n < count; ++n) {
    const FISH_TARGET &f = pPing->target[n];
    FISH_TARGET *pSame = nullptr;
    if (!f.bIgnoreThisFish) {
      // Compares with the fish already in the column, including those just added from this ping,
      // so two close fish of one ping merge too. An ignored fish skips the comparison and is added
      // by itself.
      for (U32 m = 0; m < pColumn->u8NumberOfTargets && pSame == nullptr; ++m) {
        FISH_TARGET &o = pColumn->target[m];
        if (!o.bIgnoreThisFish && s_u32Difference(o.u32DepthInSamples, f.u32DepthInSamples) < w) pSame = &o;
      }
    }
    if (pSame != nullptr) {
      // The merged fish keeps the depth and limits of the first one found and takes the larger
      // size and the higher beam number.
      pSame->u8Size = std::max(pSame->u8Size, f.u8Size);
      pSame->beam = std::max(pSame->beam, f.beam);
    } else if (pColumn->u8NumberOfTargets < FISH_TARGETS_PER_PING) {
      // Once the column is full, a fish that matches none in it is dropped.
      pColumn->target[pColumn->u8NumberOfTargets++] = f;
    }
  }
  // One simulated ping marks the whole column, which then is not linked when it enters the
  // history.
  if (pPing->bSimulatedFishList) pColumn->bSimulatedFishList = TRUE;
}

void S_FISHID_vCopyFishTargetList(FISH_TARGET_LIST *pDestination, const FISH_TARGET_LIST *pSource) {
  if (pDestination == nullptr || pSource == nullptr) return;
  const U8 count = static_cast<U8>(std::min<U32>(pSource->u8NumberOfTargets, FISH_TARGETS_PER_PING));
  pDestination->u8NumberOfTargets = count;
  pDestination->bSimulatedFishList = pSource->bSimulatedFishList;
  // The links are copied unchanged: a fish that points at itself in the source still points at the
  // source afterwards.
  std::copy(pSource->target, pSource->target + count, pDestination->target);
}

void S_FISHID_vInitialiseHistory(FISH_TARGET_HISTORY *pHistory) {
  if (pHistory == nullptr) return;
  pHistory->u16IndexToMostRecentTargets = 0;
  for (FISH_TARGET_LIST &l : pHistory->Items) {
    // A count of zero is enough to hide old entries, because readers go by the count; the fish
    // data itself stays.
    l.u8NumberOfTargets = 0;
    l.bSimulatedFishList = FALSE;
  }
}

void S_FISHID_vAddFishTargetListToHistory(FISH_TARGET_HISTORY *pHistory, const FISH_TARGET_LIST *pList) {
  if (pHistory == nullptr || pList == nullptr) return;
  L_MUTEX_HOLD hold(RES_FISHID);
  // Linking changes the new fish, so it works on a copy and leaves the caller's list as it was. It
  // also marks fish in older columns of the history as ignored.
  FISH_TARGET_LIST New;
  S_FISHID_vCopyFishTargetList(&New, pList);
  // Simulated fish are neither matched with earlier columns nor held to the strict limits.
  if (!New.bSimulatedFishList) s_vLink(pHistory, &New);
  const U16 index = s_u16Step(pHistory->u16IndexToMostRecentTargets, !s_bReverseScroll);
  FISH_TARGET_LIST &Slot = pHistory->Items[index];
  S_FISHID_vCopyFishTargetList(&Slot, &New);
  // A removed fish points at itself: at its slot, not at the work copy.
  for (U32 n = 0; n < Slot.u8NumberOfTargets; ++n)
    if (Slot.target[n].pPreviousInstance == &New.target[n]) Slot.target[n].pPreviousInstance = &Slot.target[n];
  pHistory->u16IndexToMostRecentTargets = index;
}

void S_FISHID_vAddEmptyFishTargetListToHistory(FISH_TARGET_HISTORY *pHistory) {
  if (pHistory == nullptr) return;
  L_MUTEX_HOLD hold(RES_FISHID);
  // An empty column still moves the ring on, and it uses up one of the twelve columns that s_vLink
  // looks back.
  const U16 index = s_u16Step(pHistory->u16IndexToMostRecentTargets, !s_bReverseScroll);
  pHistory->Items[index].u8NumberOfTargets = 0;
  pHistory->Items[index].bSimulatedFishList = FALSE;
  pHistory->u16IndexToMostRecentTargets = index;
}

void S_FISHID_vDuplicateFishTargetListInHistory(FISH_TARGET_HISTORY *pHistory) {
  if (pHistory == nullptr) return;
  L_MUTEX_HOLD hold(RES_FISHID);
  const U16 prev = pHistory->u16IndexToMostRecentTargets;
  const U16 index = s_u16Step(prev, !s_bReverseScroll);
  FISH_TARGET_LIST &Old = pHistory->Items[prev];
  FISH_TARGET_LIST &Copy = pHistory->Items[index];
  // Copied before the originals are marked below; the other way round, the copies would be ignored
  // too and the fish would vanish.
  S_FISHID_vCopyFishTargetList(&Copy, &Old);
  pHistory->u16IndexToMostRecentTargets = index;
  for (U32 n = 0; n < Copy.u8NumberOfTargets; ++n) {
    Old.target[n].bIgnoreThisFish = TRUE;
    // The link to the original keeps the copy from counting as a new fish, so a repeated column
    // does not raise the alarm again.
    Copy.target[n].pPreviousInstance = &Old.target[n];
  }
}

void S_FISHID_vCheckAlarm(const FISH_TARGET_HISTORY *pHistory, FISH_SIZE_ALARM AlarmSize) {
  if (pHistory == nullptr) return;
  bool abNew[3] = {false, false, false};
  const FISH_TARGET_LIST &l = pHistory->Items[pHistory->u16IndexToMostRecentTargets];
  for (U32 n = 0; n < std::min<U32>(l.u8NumberOfTargets, FISH_TARGETS_PER_PING); ++n) {
    const FISH_TARGET &f = l.target[n];
    // A fish is new if linking found no earlier instance and did not hide it. Run this after the
    // column has been added, since it looks at the latest one. The size test protects the
    // three-element array.
    if (!f.bIgnoreThisFish && f.pPreviousInstance == nullptr && f.u8Size < 3) abNew[f.u8Size] = true;
  }
  if (AlarmSize == FISH_SIZE_ALARM_OFF) return;
  // At most one signal is sent per call, for the largest size that the setting allows. With the
  // SML setting, a new small and a new medium fish signal medium; with L, they signal nothing.
  if (abNew[2])
    L_SEMA_Signal(SEMA_FISH_ALARM_LARGE);
  else if (abNew[1] && AlarmSize != FISH_SIZE_ALARM_L)
    L_SEMA_Signal(SEMA_FISH_ALARM_MEDIUM);
  else if (abNew[0] && AlarmSize == FISH_SIZE_ALARM_SML)
    L_SEMA_Signal(SEMA_FISH_ALARM_SMALL);
}

FISH_TARGET_HISTORY *S_FISHID_pGetHistory(BEAM Beam) { return s_pHistory(Beam); }
void S_FISHID_vAddFishTargetListToHistory(BEAM Beam, const FISH_TARGET_LIST *pList) {
  S_FISHID_vAddFishTargetListToHistory(s_pHistory(Beam), pList);
}
void S_FISHID_vAddEmptyFishTargetListToHistory(BEAM Beam) {
  S_FISHID_vAddEmptyFishTargetListToHistory(s_pHistory(Beam));
}
void S_FISHID_vDuplicateFishTargetListInHistory(BEAM Beam) {
  S_FISHID_vDuplicateFishTargetListInHistory(s_pHistory(Beam));
}
void S_FISHID_vInitialiseHistory(BEAM Beam) { S_FISHID_vInitialiseHistory(s_pHistory(Beam)); }
void S_FISHID_vCheckAlarm(BEAM Beam, FISH_SIZE_ALARM AlarmSize) { S_FISHID_vCheckAlarm(s_pHistory(Beam), AlarmSize); }

// Takes effect with the next column, which is then placed on the other side of the current one.
void S_FISHID_vSetReverseScroll(BOOLEAN bReverseScroll) { s_bReverseScroll = bReverseScroll != FALSE; }
BOOLEAN S_FISHID_bReverseScroll(void) { return s_bReverseScroll ? TRUE : FALSE; }
