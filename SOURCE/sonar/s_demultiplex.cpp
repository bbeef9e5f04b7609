// Echo blocks: the sequence that produced the echo and the samples of one
// receive channel out of the three interleaved ones.
#include "sonar/s_coproc.h"

BOOLEAN S_DEMULTIPLEX_bExtractTxSequence(const U8 *pau8ReceivedCoprocData, TX_SEQUENCE *pTxSequence,
                                         U8 **ppau8StartOfData) {
  S_COPROC_vDecodeTxSequence(pau8ReceivedCoprocData + ECHO_OFS_SEQUENCE, pTxSequence);
  *ppau8StartOfData = const_cast<U8 *>(pau8ReceivedCoprocData) + ECHO_OFS_SAMPLES;
  return TRUE;
}

void S_DEMULTIPLEX_vGetExtractRxData(const U8 *pau8StartOfData, U8 u8Channel, U16 u16NoiseSamples, U16 u16RxSamples,
                                     U8 *pau8Noise, U8 *pau8SonarData) {
  const U8 *p = pau8StartOfData + u8Channel;
  if (pau8Noise != nullptr)
    for (U32 k = 0; k < u16NoiseSamples; ++k) pau8Noise[k] = p[3 * k];
  if (pau8SonarData == nullptr) return;
  // The echo follows the noise whether or not the noise was taken.
  const U8 *echo = p + 3 * static_cast<size_t>(u16NoiseSamples);
  for (U32 k = 0; k < u16RxSamples; ++k) pau8SonarData[k] = echo[3 * k];
}

BOOLEAN S_DEMULTIPLEX_bEchoRead(U32 u32TransferResult) {
  // A failed read gives all ones, a read of up to 8 bytes its count: neither
  // holds the echoed sequence.
  return (u32TransferResult != 0xFFFFFFFFu && u32TransferResult >= ECHO_OFS_SAMPLES) ? TRUE : FALSE;
}

U32 S_DEMULTIPLEX_u32SamplesHeld(U32 u32TransferResult) {
  return S_DEMULTIPLEX_bEchoRead(u32TransferResult) ? (u32TransferResult - ECHO_OFS_SAMPLES) / 3 : 0;
}
