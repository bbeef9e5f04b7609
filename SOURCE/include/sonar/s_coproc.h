// Transmit programmes of the sonar transceiver and the echo blocks it answers
// with: the programme records, the builders that fill a programme for each mix
// of down-looking and side-looking beams, the transmit cycles per beam, and the
// two functions that take an echo block apart.
//
// The records are plain C++ structures; the bytes that travel to and from the
// device (little-endian, packed, the U16 fields of a sequence at odd offsets)
// are written and read only by the encoders and decoders below.
#pragma once

#include "Platform/dd_sonar.h"
#include "sonar/s_sonar.h"
#include "types.h"

// One transmit pulse.
typedef struct tag_TX_PULSE {
  U16 u16TxFreq;  // carrier frequency, kHz (0 for an empty pulse)
  U8 u8TxCycles;  // carrier cycles
  U8 eTxMode;     // TXMODE
  U8 u8TxOutput;  // elements driven: bit 0 down, bit 1 imaging channel 1, bit 2 imaging channel 2
  BOOLEAN bDutyCycle;
} TX_PULSE;

// One transmit/receive sequence.
typedef struct tag_TX_SEQUENCE {
  TX_PULSE TxPulse[3];
  U8 eTxPower0;  // TXPOWER of the down-looking transmitter
  U8 eTxPower1;  // TXPOWER of the imaging transmitter
  U8 u8Tx0Level;
  U8 u8Tx1Level;
  U8 u8PingRate;
  U16 u16Samples;       // echo samples per receive channel
  U16 u16NoiseSamples;  // noise samples before the transmission
  U8 bRxFrequency;      // receiver tuning code
  U8 bBandwidth;        // bits 0-1 channel 0, 2-3 channel 1, 4-5 channel 2
  U8 bRxEnable;         // active low: bit 1 channel 0, bit 2 channel 1, bit 4 channel 2
  BOOLEAN bTxFail;
} TX_SEQUENCE;

constexpr U32 MULTI_TX_MAX_SEQUENCES = 6;

// The programme: the first u8NumberOfSequences sequences are played, one per
// ping, over and over.
typedef struct tag_MULTI_TX {
  TX_SEQUENCE MultiSonar[MULTI_TX_MAX_SEQUENCES];
  U8 u8NumberOfSequences;
} MULTI_TX;

// Receiver frequencies, the arguments of S_COPROC_u8SetRxFrequencies.
typedef enum tag_RXFREQ : U8 {
  RXFREQ_UNUSED = 0,
  RXFREQ_50KHZ = 1,
  RXFREQ_83KHZ = 2,
  RXFREQ_200KHZ = 3,
  RXFREQ_260KHZ = 4,
  RXFREQ_455KHZ = 5,
  RXFREQ_800KHZ = 6,
} RXFREQ;

// Noise samples every builder asks for.
constexpr U16 TX_NOISE_SAMPLES = 50;
// The most noise and echo samples a ping function takes from an echo block.
constexpr U32 ECHO_MAX_NOISE_SAMPLES = 50;

// ---- Device bytes ---------------------------------------------------------------------

// The 31 bytes of a sequence (TX_SEQUENCE_SIZE) and the 187 of a programme
// (MULTI_TX_SIZE), in the transceiver's layout.
void S_COPROC_vEncodeTxSequence(const TX_SEQUENCE *pSequence, U8 *pu8Bytes);
void S_COPROC_vDecodeTxSequence(const U8 *pu8Bytes, TX_SEQUENCE *pSequence);
void S_COPROC_vEncodeMultiTx(const MULTI_TX *pMultiTx, U8 *pu8Bytes);
void S_COPROC_vDecodeMultiTx(const U8 *pu8Bytes, MULTI_TX *pMultiTx);

// ---- Building ---------------------------------------------------------------------------

void vSetTxPulse(TX_PULSE *pTxPulseLE, U16 u16FrequencykHz, U8 u8TxCycles, TXMODE eTxMode, U8 u8TxOutput,
                 BOOLEAN bFiftyPercentDutyCycle);
// Copies a sequence (nothing when both are the same record); the unit is
// little-endian like the transceiver, so nothing is swapped.
void S_COPROC_vCopyAndConvertEndianTxSequence(const TX_SEQUENCE *pSrc, TX_SEQUENCE *pDest);
// The tuning code of receiver 1 (eR1Freq) and receiver 2 (eR2Freq).
U8 S_COPROC_u8SetRxFrequencies(RXFREQ eR3Freq, RXFREQ eR2Freq, RXFREQ eR1Freq);

// Each builder writes the sequences it uses and their count and leaves every
// other field as it was: callers start from a cleared programme. Frequencies
// in kHz; bandwidths are 2-bit codes (1 narrow, 3 medium, 2 wide).
void S_COPROC_vBuildSingleBeamSSPing455kHzLR(MULTI_TX *pMultiTxLE, BEAM Beam, U8 u8TxCycles, TXPOWER TxPower,
                                             U8 u8Bandwidth, U16 u16NumberOfSamples, U16 u16Frequency,
                                             BOOLEAN bNoTransmit);
void S_COPROC_vBuildTxSequenceForSingleDown(MULTI_TX *pMultiTxLE, U8 u8TxCycles, TXPOWER TxPower, U8 u8Bandwidth,
                                            U16 u16NumberOfSamples, U16 u16TransmitFrequency, U8 u8Receiver,
                                            BOOLEAN bNoTransmit, U8 u8BBTxPower);
void S_COPROC_vBuildTxSequenceForShortTransmit(MULTI_TX *pMultiTxLE, U8 u8TxCycles, TXPOWER TxPower, U8 u8Bandwidth,
                                               U16 u16NumberOfSamples, U16 u16TransmitFrequency);
void S_COPROC_vBuildTxSequence200kHzParLF(MULTI_TX *pMultiTxLE, U8 u8TxCycles200kHz, U8 u8Bandwidth200kHz,
                                          U16 u16NumberOfSamples200kHz, U16 u16Frequency200kHz, TXPOWER TxPower200KHz,
                                          U8 u8TxCyclesLF, U8 u8BandwidthLF, U16 u16NumberOfSamplesLF,
                                          U16 u16FrequencyLFkHz, TXPOWER TxPowerLF, BOOLEAN bNoTransmit,
                                          U8 u8BBTxPower);
void S_COPROC_vBuildTxSequence200kHzParHighFrequency(MULTI_TX *pMultiTxLE, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz,
                                                     U8 u8Bandwidth200kHz, U16 u16NumberOfSamples200kHz,
                                                     U16 u16TransmitFrequency200kHz, U8 u8TxCycles455kHz,
                                                     TXPOWER TxPower455kHz, U8 u8Bandwidth455kHz,
                                                     U16 u16NumberOfSamples455kHz, U16 u16HighFrequencykHz,
                                                     BOOLEAN bNoTransmit);
void S_COPROC_vBuildTxSequence200kHzAltLFParHighFrequency(
    MULTI_TX *pMultiTxLE, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz, U8 u8Bandwidth200kHz,
    U16 u16NumberOfSamples200kHz, U16 u16TransmitFrequency200kHz, U8 u8TxCyclesLF, TXPOWER TxPowerLF, U8 u8BandwidthLF,
    U16 u16NumberOfSamplesLF, U16 u16TransmitFrequencyLFkHz, U8 u8TxCycles455kHz, TXPOWER TxPower455kHz,
    U8 u8Bandwidth455kHz, U16 u16NumberOfSamples455kHz, U16 u16HighFrequencykHz, BOOLEAN bNoTransmit);
void S_COPROC_vBuildSingleBeamMSSPing455kHzLR(MULTI_TX *pMultiTxLE, BEAM Beam, U8 u8TxCycles, TXPOWER TxPower,
                                              U8 u8Bandwidth, U16 u16NumberOfSamples, U16 u16Frequency);
void S_COPROC_vBuildTxSequence200kHzAltLFAltShortTx(MULTI_TX *pMultiTxLE, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz,
                                                    U8 u8Bandwidth200kHz, U16 u16NumberOfSamples200kHz,
                                                    U16 u16TransmitFrequency200kHz, U8 u8TxCyclesLF, TXPOWER TxPowerLF,
                                                    U8 u8BandwidthLF, U16 u16NumberOfSamplesLF,
                                                    U16 u16TransmitFrequencyLFkHz, BOOLEAN bNoTransmit,
                                                    BOOLEAN bEnableShortTransmit);
void S_COPROC_vBuildTxSequence200kHzAltShortTransmit(MULTI_TX *pMultiTxLE, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz,
                                                     U8 u8Bandwidth200kHz, U16 u16NumberOfSamples200kHz,
                                                     U16 u16TransmitFrequency200kHz, BOOLEAN bNoTransmit,
                                                     BOOLEAN bEnableShortTransmit);
void S_COPROC_vBuildTxSequence200kHzAltLFParHighFrequencyAltShortTx(
    MULTI_TX *pMultiTxLE, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz, U8 u8Bandwidth200kHz,
    U16 u16NumberOfSamples200kHz, U16 u16TransmitFrequency200kHz, U8 u8TxCyclesLF, TXPOWER TxPowerLF, U8 u8BandwidthLF,
    U16 u16NumberOfSamplesLF, U16 u16TransmitFrequencyLFkHz, U8 u8TxCycles455kHz, TXPOWER TxPower455kHz,
    U8 u8Bandwidth455kHz, U16 u16NumberOfSamples455kHz, U16 u16HighFrequencykHz, BOOLEAN bNoTransmit,
    BOOLEAN bEnableShortTransmit);
void S_COPROC_vBuildTxSequenceForSingleDownAltShortTransmit(MULTI_TX *pMultiTxLE, U8 u8TxCycles, TXPOWER TxPower,
                                                            U8 u8Bandwidth, U16 u16NumberOfSamples,
                                                            U16 u16TransmitFrequency, U8 u8Receiver,
                                                            BOOLEAN bNoTransmit, U8 u8BBTxPower,
                                                            BOOLEAN bEnableShortTransmit);
void S_COPROC_vBuildTxSequence200kHzAltLFAltShortTransmit(MULTI_TX *pMultiTxLE, U8 u8TxCycles200kHz,
                                                          TXPOWER TxPower200kHz, U8 u8Bandwidth200kHz,
                                                          U16 u16NumberOfSamples200kHz, U16 u16TransmitFrequency200kHz,
                                                          U8 u8TxCyclesLF, TXPOWER TxPowerLF, U8 u8BandwidthLF,
                                                          U16 u16NumberOfSamplesLF, U16 u16TransmitFrequencyLFkHz,
                                                          BOOLEAN bNoTransmit, U8 u8BBTxPower,
                                                          BOOLEAN bEnableShortTransmit);
void S_COPROC_vBuildTxSequence200kHzParLFAltShortTransmit(MULTI_TX *pMultiTxLE, U8 u8TxCycles200kHz,
                                                          U8 u8Bandwidth200kHz, U16 u16NumberOfSamples200kHz,
                                                          U16 u16Frequency200kHz, TXPOWER TxPower200KHz,
                                                          U8 u8TxCyclesLF, U8 u8BandwidthLF, U16 u16NumberOfSamplesLF,
                                                          U16 u16FrequencyLFkHz, TXPOWER TxPowerLF, BOOLEAN bNoTransmit,
                                                          U8 u8BBTxPower, BOOLEAN bEnableShortTransmit);
void S_COPROC_vBuildTxSequence200kHzParHighFrequencyAltShortTransmit(
    MULTI_TX *pMultiTxLE, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz, U8 u8Bandwidth200kHz,
    U16 u16NumberOfSamples200kHz, U16 u16TransmitFrequency200kHz, U8 u8TxCycles455kHz, TXPOWER TxPower455kHz,
    U8 u8Bandwidth455kHz, U16 u16NumberOfSamples455kHz, U16 u16HighFrequencykHz, BOOLEAN bNoTransmit,
    BOOLEAN bEnableShortTransmit);

// Transmit cycles for a beam (0-3) at a depth; a beam above 3 is fatal.
// fSpeedInMPH is not used.
U8 S_TXCYCLES_u8CalculateTxCycles(BEAM Beam, float fDepthInMetres, float fSpeedInMPH, U32 u32Transducer);

// ---- Echo blocks --------------------------------------------------------------------------

// The sequence that produced the block (its 31 bytes at offset 4) and where
// its samples start (offset 35). Never fails.
BOOLEAN S_DEMULTIPLEX_bExtractTxSequence(const U8 *pau8ReceivedCoprocData, TX_SEQUENCE *pTxSequence,
                                         U8 **ppau8StartOfData);
// Channel u8Channel's noise and echo samples, de-interleaved from the three
// channels; either part is skipped when its buffer is null or its count 0.
// The caller bounds the counts by its buffers and by the bytes read.
void S_DEMULTIPLEX_vGetExtractRxData(const U8 *pau8StartOfData, U8 u8Channel, U16 u16NoiseSamples, U16 u16RxSamples,
                                     U8 *pau8Noise, U8 *pau8SonarData);
// Whether a transfer's result (the bytes read less the converter words) holds
// an echo block's head: FALSE for a failed read and for one shorter than the
// head, whose block would be stale.
BOOLEAN S_DEMULTIPLEX_bEchoRead(U32 u32TransferResult);
// How many samples per channel (noise and echo) the bytes read hold after the
// 35-byte head; 0 when no echo was read.
U32 S_DEMULTIPLEX_u32SamplesHeld(U32 u32TransferResult);
