// Bottom depth finding: one gain-corrected 2-D ping split into echo regions
// above an adaptive threshold, ranked by energy, followed from ping to ping by
// a tracker per beam (a window around the locked depth that widens with time,
// a lock counter, a slew limit), with the near zone and second returns
// rejected and the result smoothed over the last half second. Also the
// candidate list and slope table of the fish scan and the automatic choice of
// a depth range.
//
// The search runs in the processing task's thread only; its trackers and
// histories are not locked. The range choice and the slope table have no
// state and may be called from any thread.
#pragma once

#include "database/h_database.h"
#include "sonar/s_sonar.h"
#include "types.h"

// One echo region.
typedef struct tag_TARGETCANDIDATE {
  U32 u32StartIndex;
  U32 u32StopIndex;
  U32 u32PeakIndex;  // the first of the largest gain-corrected samples
  U8 u8TVGPeak;
  U8 u8RawPeak;  // the raw sample at the peak
  U32 u32ElongationMicroSeconds;
  U64 u64Energy;       // sum of antilog[s - t] over the samples above the threshold t
  U64 u64EnergyTotal;  // sum of antilog[s] over the region
} TARGETCANDIDATE;

// The bottom tracker of one beam.
typedef struct tag_BOTTOMTRACKER {
  U8 u8LockedCounter;  // pings in a row with an echo inside the window (0 = lost)
  U8 u8TallestLockedCounter;
  U32 u32DepthWindowSizeDividedBy2;  // us
  U32 u32PrevTallestDepthMicroseconds;
  U32 u32LastLockedDepthMicroseconds;
  U32 u32LastLockTimeMs;
  U64 u64LockedEnergy;
  U64 u64TallestEnergy;
} BOTTOMTRACKER;

typedef struct tag_SLOPETESTVALUE {
  U8 u8MinimumSlope;
  U32 u32ValidUntilSample;  // in 26-us samples
} SLOPETESTVALUE;

extern const SLOPETESTVALUE g_BottomSlopeTestValues[4];
// Entry i = round((2^32 - 1) x 10^(9 (i - 255) / 255)): a sample's linear power.
extern const U32 *const g_pu32AntiLogTable;

// Trackers and depth histories: beams 0-3, and a fifth slot for the short
// transmit (beam 255), which would otherwise index beyond them.
constexpr U32 DEPTH_TRACKER_SLOTS = 5;
constexpr U32 DEPTH_HISTORY_LENGTH = 5;
// The slot of a beam, or -1 for a beam without one.
int S_DEPTH_nTrackerSlot(BEAM Beam);
// A beam's tracker (null for a beam without a slot).
BOTTOMTRACKER *S_DEPTH_pGetBottomTracker(BEAM Beam);
// Trackers and histories back to zero, as at program start (tests).
void S_DEPTH_vResetTrackers(void);
// Records a found depth index with its time stamp (ms) in the beam's history
// of five and returns the index weighted over the non-zero entries of the last
// 500 ms (the newest weighs most); the index itself when none qualifies.
U32 S_DEPTH_u32SmoothDepthIndex(BEAM Beam, U32 u32Index, U32 u32TimeStampMs);

// The round-trip time (us) of the bottom in the ping, 0 for none. Reads the
// gain-corrected and raw samples, the sample count (at most 55,000), period,
// beam, depth offset, frequency, time stamp and transducer, and 'YSLD'. The
// stop time is not used.
U32 S_DEPTH_u32FindDepth(PING_DESCRIPTOR *pPing, U32 u32StartSearchMicroSeconds, U32 u32StopSearchMicroSeconds);
// The adaptive threshold of the ping's samples pData into pu8Threshold[0 .. n-1]:
// running medians of decimated windows, interpolated, plus the mean deviation
// (saturating at 255).
void S_DEPTH_vMedianThreshold(const PING_DESCRIPTOR *pPing, U8 *pu8Threshold, const U8 *pData);
// Inserts a copy into a list kept in descending energy, ahead of an equal one;
// entries pushed beyond u32SizeOfList are dropped.
void S_DEPTH_vAddCandidateToList(TARGETCANDIDATE *pSortedCandidates, U32 *pu32CandidatesInList,
                                 const TARGETCANDIDATE *pCandidate, U32 u32SizeOfList);
// The slope of the first table row valid at the sample count; the index where
// the next row starts goes to *pu32NextSlopeChangeIndex.
U8 S_DEPTH_u8GetMinimumSlopeValue(U32 *pu32NextSlopeChangeIndex, U32 u32SamplesSinceTransmit,
                                  const SLOPETESTVALUE *pSlopeTable, U32 u32SamplePeriodMicroseconds);
// The first standard range of the unit above depth x 100 / 85 (the deepest
// when none is); 11 for a unit other than feet, metres and fathoms.
U16 S_DEPTH_u16SelectDepthRange(U16 u16DepthInAnyUnits, UNIT_TYPE uUnits);

// The speed of sound of the depth conversions (m/s; 1463 when unset).
U32 S_DEPTH_u32SpeedOfSound(void);

// The index of the first candidate inside the tracker's window, 0 on a
// re-lock to a much stronger echo, or 255; moves the tracker.
U8 S_DEPTHALGORITHMS_u8WindowTest(const TARGETCANDIDATE *pCandidates, U32 u32Candidates,
                                  U32 u32SamplePeriodMicroseconds, BOTTOMTRACKER *pBottomTrackerInfo, BOOLEAN bUsePeak,
                                  U32 u32TimeStampMs);
// The shallowest candidate with a strong echo at twice its depth, or 255.
U8 S_DEPTHALGORITHMS_u8SecondReturnTest(const TARGETCANDIDATE *pCandidates, U32 u32Candidates,
                                        U32 u32SamplePeriodMicroseconds, BOTTOMTRACKER *pBottomTrackerInfo,
                                        BOOLEAN bUseModifiedSecondReturnTest, BOOLEAN bUsePeak);
