// The sonar engine's signal conditioning: the time-varied gain with its
// surface-clutter suppression, the ping-to-ping filters (2-of-2 spike filter,
// exponential average), noise removal, the sharpening of imaging rows, the
// resampler that fits any number of samples into a display column, and a noise
// measure and matched filter that nothing calls yet. Plain functions on sample
// buffers, run in the caller's thread; only the exponential averages keep
// state (one per beam, beam 255 having a slot of its own).
#pragma once

#include "sonar/s_sonar.h"
#include "types.h"

// ---- Time-varied gain ------------------------------------------------------------------

// An attenuation that holds for a run of time after the transmit.
typedef struct tag_ATT_DEPTH_PAIR {
  U8 u8Attenuation;
  U32 u32RunLengthMicroSeconds;
} ATT_DEPTH_PAIR;

// One gain curve.
typedef struct tag_RLE_TVG_DESCRIPTOR {
  U32 u32TableLength;
  const ATT_DEPTH_PAIR *pAttDepthTable;
} RLE_TVG_DESCRIPTOR;

// The five curves, chosen by the transmit frequency (50, 83, 200, 455 and
// 800 kHz classes).
extern const RLE_TVG_DESCRIPTOR DefaultTvg50kHzTable, DefaultTvg83kHzTable, DefaultTvg200kHzTable,
    DefaultTvg455kHzTable, DefaultTvg800kHzTable;
extern const RLE_TVG_DESCRIPTOR *const pTvg50kHzTable,
    *const pTvg83kHzTable, *const pTvg200kHzTable, *const pTvg455kHzTable, *const pTvg800kHzTable;
// The curve of a transmit frequency (Hz).
const RLE_TVG_DESCRIPTOR *S_TVG_pGetCurve(U32 u32TransmitFrequencyHertz);

// The extra attenuation at the transmit instant per surface-clutter level
// 1-10: row 0 fresh and shallow salt water, row 1 deep salt water.
extern const S16 s16SuppressionSlopes[2][10];
// The suppression fades out over the first 8,192 us.
constexpr U32 TVG_SUPPRESSION_US = 8192;

// Gain-corrects pPing->u32NumberOfSamples samples (at most SONAR_MAX_SAMPLES)
// of pu8RawData into pu8TvgdData. u32TvgScale 0 is the full curve, else the
// curve times u32TvgScale / 1024. The suppression level is clamped to 1-10.
void S_TVG_TvgRawSonar(PING_DESCRIPTOR *pPing, U8 *pu8RawData, U8 *pu8TvgdData, U8 u8SuppressionLevel,
                       BOOLEAN bUseSuppression, WATER_TYPE eWaterType, U32 u32TvgScale);
// The inverse with the unscaled curve and no suppression: a 0 sample stays 0,
// every other takes the attenuation back (at most 255).
void S_TVG_ReverseTvgSonar(PING_DESCRIPTOR *pPing, U8 *pu8TvgdData, U8 *pu8RawData);

// ---- Ping-to-ping filters and noise -----------------------------------------------------

// Per sample a = ((f - 1) h) / f + s / f, h the beam's running average (beams
// 0-3 and 255); nothing for another beam, a null buffer, f <= 1 or no samples.
void S_FILTER_vGetExponentialAverageData(U32 u32NumberOfSamples, BEAM Beam, U8 *pu8RawSonarData,
                                         U8 *pu8DecayedAverageData, U8 u8AveragingFactor);
// Every running average back to 0.
void S_FILTER_vInitExponentialAverageData(void);
// A sample passes when below 5/4 of the same sample of the previous ping, else
// the previous value stands; the previous ping then takes the input.
void S_FILTER_v2of2Filter(U32 u32NumberOfSamples, U8 *pu8Input, U8 *pu8PrevInput, U8 *pu8Output);
// 0 where the noise input is below the level, else the filter input.
void S_FILTER_vNoiseRemoval(U32 u32NumberOfSamples, U8 *pu8NoiseIn, U8 *pu8FilterIn, U8 *pu8FilterOut, U8 u8NoiseLevel);
// Noise cut and 2-of-2 filter in one pass (no caller).
void S_FILTER_vFilterAndNoiseRemoval(U32 u32NumberOfSamples, U8 *pu8RawSonarData, U8 *pu8FilteredData,
                                     U8 *pu8PreviousRawData, BOOLEAN b2Of2FilterActive, U8 u8BackgroundNoiseLevel);

// ---- Sharpening of imaging rows -----------------------------------------------------------

typedef enum tag_FILTER_TYPE : U32 {
  NO_FILTER = 0,
  SHARP_FILTER_1L = 1,
  SHARP_FILTER_1M = 2,
  SHARP_FILTER_1H = 3,
} FILTER_TYPE;

// Sharpens a stream of rows with a 3 x 3 kernel; the output is the sharpened
// previous row. The caller owns the ring of 3 x u32PixelsInRow bytes and the
// line counter *ps32Line (0-2). Rows longer than 800 or than u32PixelsInRow,
// and a counter out of range, pass through unfiltered.
void S_FILTER_v2D_Flankvue_Filter(U32 u32NumberOfSamples, U8 *pu8In, U8 *pu8Out, FILTER_TYPE eFilter, S32 *ps32Line,
                                  U8 *pu8FilterBuffer, U32 u32PixelsInRow);

// ---- Resampling ----------------------------------------------------------------------------

// Maps u32InputLength inputs (of which the first u32ExtentOfInputData are
// valid) onto u32OutputLength outputs, each written once: shrinking keeps the
// largest input of each group, stretching repeats inputs.
void S_FRESAMPLE_vFastResample(const U8 *pu8InData, U32 u32InputLength, U32 u32ExtentOfInputData, U8 *pu8OutData,
                               U32 u32OutputLength);
// The largest value from first to last inclusive; 0 when first is after last.
U8 S_FRESAMPLE_u8FindMax(const U8 *pu8FirstElement, const U8 *pu8LastElement);

// ---- No callers yet --------------------------------------------------------------------------

// The mean of the raw samples after the first min(n - 1, 832 / p) (at most
// 255); their largest into *pu8Max.
U8 S_NOISE_u8Measure(const PING_DESCRIPTOR *pPing, U8 *pu8Max);
// A matched filter for the transmit pulse: row k = round(stretch x cycles x
// 1e6 / (1664 f)) (at most 127) of 64 weights over the next inputs; rows below
// 2 copy the input.
void S_MATCHEDFILTER_vFilter(const U8 *pu8Input, U8 *pu8Output, U32 u32OutLength, U32 u32TxFrequencyHertz,
                             U8 u8TxCycles, U8 u8PulseStretchingFactor);
