// The sonar processing task (task 11, mailbox 9): every ping becomes display
// data. Its return accumulators gather the pings of each receive beam between
// two history columns; the history side takes a column at a time, the newest
// ping for the real-time strip, and the smoothed depth. The chosen depth of
// the down beams is published as 'IDEP'.
#pragma once

#include "sonar/s_sonar.h"
#include "types.h"

// The accumulators' locks, by beam 0-3.
constexpr RESOURCE RES_ACC_200 = 23, RES_ACC_83 = 24, RES_ACC_455_L = 25, RES_ACC_455_R = 26;
constexpr U32 ACCUMULATORS = 4;

typedef struct tag_RETURN_ACCUMULATOR {
  U8 pu8Data[2][SONAR_MAX_SAMPLES];  // two halves: pings go into u8Use, the other holds the last column
  U32 u32NumberOfSamples[2];
  BOOLEAN bNoiseTooHigh[2];
  SONAR_PING_LOCATION Location;
  float fDepthMetres;
  U32 u32DepthInSamples;
  U32 u32SmoothedDepthInSamples;
  U8 u8Use;
  U8 pu8RtsData[SONAR_MAX_SAMPLES];  // the newest ping alone
  U32 u32RtsSamples;
  FISH_TARGET_LIST FishTargetList;
  U32 u32TimeStamp;
  U32 u32PingIndex;
  RESOURCE Resource;
} RETURN_ACCUMULATOR;

typedef enum tag_ACCUMULATOR_STATUS : U32 {
  ACCUMULATOR_HAD_NO_DATA = 0,
  ACCUMULATOR_HAD_NEW_DATA = 1,
  ACCUMULATOR_HAD_NO_NEW_DATA = 2,
} ACCUMULATOR_STATUS;

// A column of the history's column store (its header names the fields).
struct tag_TSU_STORE_COLUMN;

// Hands the accumulated column of a beam (0-3) over: into the column store
// and the display, zoom and down-looking columns that are given (null: that
// output is skipped; a display column needs a store column), and swaps the
// halves. With bForceResample the last column is handed over again.
ACCUMULATOR_STATUS T_N_PROCESS_eGetDataForDisplay(
    BEAM Beam, struct tag_TSU_STORE_COLUMN *pTsuStore, U8 *pu8DisplayDestination, U32 u32InputOffset,
    U32 u32InputSamplesToUse, U8 *pu8ZoomDestination, U32 u32ZoomInputOffset, U32 u32ZoomInputSamplesToUse,
    U8 *pu8PlumbvueDestination, U32 u32PlumbvueInputOffset, U32 u32PlumbvueInputSamplesToUse,
    FISH_TARGET_LIST *pFishTargetList, U32 u32SizeOfDisplayDestination, U32 u32SizeOfZoomDestination,
    U32 u32SizeOfPlumbvueDestination, BOOLEAN bForceResample, BOOLEAN *pbNoiseTooHigh);
// The newest ping of a beam resampled from u32InputOffset into the destination.
void T_N_PROCESS_vGetRtsDataForDisplay(BEAM Beam, U8 *pu8DisplayDestination, U32 u32InputOffset,
                                       U32 u32InputSamplesToUse, U32 u32SizeOfDestination);
U32 T_N_PROCESS_u32GetSmoothedDepthInSamples(BEAM Beam);
// Empties every accumulator (the current half and the real-time copy stay).
void T_N_PROCESS_vClearAllAccumulators(void);
// The accumulator of a beam 0-3 (tests and the history's readers hold its lock).
RETURN_ACCUMULATOR *T_N_PROCESS_pGetAccumulator(BEAM Beam);

// ---- The 360 head's raw polar store (lock 98) ----------------------------------------------
constexpr MUTEX RES_MSS = 98;
constexpr U32 MSS_COLUMNS = 1600;  // one column per head step, a turn
// Zeroes every column and its sample count.
void T_N_PROCESS_vClearMssBuffer(void);
// The beam's newest ping resampled from u32InputOffset into the destination
// (null: nothing at all), then stored whole in the column.
void T_N_PROCESS_vRefreshMssRtsDataForDisplay(BEAM Beam, U8 *pu8DisplayDestination, U32 u32InputOffset,
                                              U32 u32InputSamplesToUse, U32 u32SizeOfDestination, U32 u32column);
// A stored column resampled the same way (null destination: nothing).
void T_N_PROCESS_vFetchMssRtsDataForDisplay(U8 *pu8DisplayDestination, U32 u32InputOffset, U32 u32InputSamplesToUse,
                                            U32 u32SizeOfDestination, U32 u32column);
// The valid samples of a stored column.
U32 T_N_PROCESS_u32MssSamples(U32 u32column);

// ---- Depth ----------------------------------------------------------------------------
// The per-beam validity counters of the depth choice.
typedef struct tag_BEAM_DEPTH_HISTORY {
  BEAM LastChosenBeam;
  U32 u32HFBeamValidCnt;
  U32 u32HFBeamInValidCnt;
  U32 u32LFBeamValidCnt;
  U32 u32LFBeamInValidCnt;
  U32 u32ShortTxBeamValidCnt;
  U32 u32ShortTxBeamInValidCnt;
  U32 u32UnknownDepth;
} BEAM_DEPTH_HISTORY;

// The depth shown (metres, 0 = none) of the 200 kHz, low-frequency and short-transmit depths.
float T_N_PROCESS_fSelectBestDepthInMeters(float f200depth, float fLFdepth, float fShortTxDepth);
// The same choice for two depths in 26-us samples.
U32 T_N_PROCESS_u32SelectBestDepthInSamples(U32 u32DepthSamples200, U32 u32DepthSamplesLF);
// Publishes a depth as 'IDEP', at most four times a second.
void T_N_PROCESS_vUpdateDepthInDatabase(float fDepthInMetres);
// No caller: a beam's noise measure against its threshold.
void T_N_PROCESS_vUpdateNoiseTooHighFlags(BEAM Beam, U8 u8NoiseMeasure);
