// Transducer detection at start-up: a chosen transducer is trusted; otherwise
// the transducer's temperature sensor on the transceiver's converter, and
// failing that the echo energy right after a short test pulse compared with
// the noise before it, over up to ten echo blocks.
#include <algorithm>

#include "LSVC/l_options.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "devices/h_coproc.h"
#include "sonar/s_coproc.h"
#include "sonar/s_sonar.h"

namespace {

const FOURCHARID detect_fcids[5] = {FCID("DET1"), FCID("DET2"), FCID("DET3"), FCID("DET4"), FCID("DET5")};

constexpr U32 NOISE_SAMPLES = 256;
constexpr U32 ECHO_SAMPLES = 32;
constexpr U8 DEFAULT_DELTA = 32;
constexpr U32 MAX_ATTEMPTS = 10;
constexpr U32 PASSES_NEEDED = 6;
constexpr U32 ATTEMPTS_PUBLISHED = 5;
constexpr U32 NO_THERMISTOR = 0xFD00;

U8 au8NoiseData[NOISE_SAMPLES];
U8 au8SampleData[ECHO_SAMPLES];

// The detection delta 'SDET' (low byte), repaired to its default when
// missing or 0; the published measurements are cleared first.
U8 u8GetDetectDelta(U8 u8Default) {
  for (FOURCHARID id : detect_fcids) H_DATABASE_bUpdateValueU32(id, 0, P_NORMAL);
  U32 sdet = 0;
  if (!H_DATABASE_bFetchU32(FCID("SDET"), &sdet, nullptr, nullptr) || (sdet & 0xFF) == 0) {
    H_DATABASE_bUpdateValueU32(FCID("SDET"), u8Default, P_NORMAL);
    return u8Default;
  }
  return static_cast<U8>(sdet & 0xFF);
}

// The transducer's temperature sensor reads below the open-circuit value.
bool bThermistorConnected(void) {
  U32 ad02 = 0;
  return H_DATABASE_bFetchU32(FCID("AD02"), &ad02, nullptr, nullptr) && ad02 < NO_THERMISTOR;
}

U8 u8AverageLevel(const U8 *p, U32 n) {
  if (n == 0) return 0;
  U32 sum = 0;
  for (U32 i = 0; i < n; ++i) sum += p[i];
  return static_cast<U8>(sum / n);
}

U32 s_u32Read(void) { return H_COPROC_u32Transfer(gpu8NonCachedDataBlock, COPROC_BLOCK_SIZE, RECEIVE_FROM_COPROC); }

// The short test pulse on the first imaging element, received on channel 0:
// only these fields of the block's first sequence and its count are written.
void s_vSendTestProgramme(void) {
  MULTI_TX m;
  S_COPROC_vDecodeMultiTx(gpu8NonCachedDataBlock, &m);
  TX_SEQUENCE &s = m.MultiSonar[0];
  vSetTxPulse(&s.TxPulse[0], 200, 26, TXMODE_DMA, 2, FALSE);
  vSetTxPulse(&s.TxPulse[1], 0, 0, TXMODE_NONE, 0, TRUE);
  vSetTxPulse(&s.TxPulse[2], 0, 0, TXMODE_NONE, 0, TRUE);
  s.eTxPower0 = s.eTxPower1 = TXPOWER_LOW;
  s.u8PingRate = 0;
  s.u16Samples = ECHO_SAMPLES;
  s.u16NoiseSamples = NOISE_SAMPLES;
  s.bRxFrequency = 1;
  s.bBandwidth = 1;
  s.bRxEnable = 0xFD;
  m.u8NumberOfSequences = 1;
  S_COPROC_vEncodeMultiTx(&m, gpu8NonCachedDataBlock);
  H_COPROC_u32Transfer(gpu8NonCachedDataBlock, MULTI_TX_SIZE, SEND_TO_COPROC);
}

// Echo energy after the pulse less the noise before it, in the units of
// 'SDET'; FALSE when the block holds no echo (a failed or short read, which
// must not be measured stale).
bool s_bMeasure(U32 r, S32 *ps32Energy, S32 *ps32Noise) {
  if (!S_DEMULTIPLEX_bEchoRead(r)) return false;
  TX_SEQUENCE echoed, seq;
  U8 *start = nullptr;
  S_DEMULTIPLEX_bExtractTxSequence(gpu8NonCachedDataBlock, &echoed, &start);
  S_COPROC_vCopyAndConvertEndianTxSequence(&echoed, &seq);
  const U32 held = S_DEMULTIPLEX_u32SamplesHeld(r);
  const U32 noise = std::min({static_cast<U32>(seq.u16NoiseSamples), NOISE_SAMPLES, held});
  const U32 echo = seq.u16NoiseSamples >= held
                       ? 0
                       : std::min({static_cast<U32>(seq.u16Samples), ECHO_SAMPLES, held - seq.u16NoiseSamples});
  S_DEMULTIPLEX_vGetExtractRxData(start, 0, static_cast<U16>(noise), 0, au8NoiseData, nullptr);
  S_DEMULTIPLEX_vGetExtractRxData(start, 0, seq.u16NoiseSamples, static_cast<U16>(echo), nullptr, au8SampleData);
  *ps32Noise = u8AverageLevel(au8NoiseData, noise);
  *ps32Energy = u8AverageLevel(au8SampleData, echo);
  return true;
}

}  // namespace

BOOLEAN S_DETECT_bTransducerConnected(void) {
  H_COPROC_vInitialize();
  if (opt_fake_transducer) return FALSE;
  if (!S_TRANSDUCER_bIsDefaultTransducer()) return TRUE;
  const U8 delta = u8GetDetectDelta(DEFAULT_DELTA);
  if (gpu8NonCachedDataBlock == nullptr) return FALSE;
  s_u32Read();
  s_vSendTestProgramme();
  s_u32Read();
  const S32 threshold = static_cast<S32>(delta) * 256 / 90;
  U32 passed = 0;
  for (U32 a = 0; a < MAX_ATTEMPTS && passed < PASSES_NEEDED; ++a) {
    const U32 r = s_u32Read();
    if (bThermistorConnected()) return TRUE;
    S32 energy = 0, noise = 0;
    if (!s_bMeasure(r, &energy, &noise)) {
      log_me("attempt #%d: no echo block (read result %d), not measured", static_cast<int>(a), static_cast<int>(r));
      continue;
    }
    const S32 d = energy - noise;
    const S32 value = d * 90 / 256;
    if (a < ATTEMPTS_PUBLISHED) H_DATABASE_bUpdateValueU32(detect_fcids[a], static_cast<U32>(value), P_NORMAL);
    log_me("attempt #%d ping_energy %d noise measure %d calc value %d", static_cast<int>(a), static_cast<int>(energy),
           static_cast<int>(noise), static_cast<int>(value));
    if (d >= threshold) ++passed;
  }
  return passed >= PASSES_NEEDED ? TRUE : FALSE;
}
