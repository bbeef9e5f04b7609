// Transmit programmes: the device bytes of the records and the builders, one per
// mix of down-looking and side-looking beams that the ping cycles or the
// factory test ask for.
#include "sonar/s_coproc.h"

#include <algorithm>
#include <cstring>

// Fills MULTI_TX programmes with the pulses, powers and receiver settings of each sequence, and
// converts them to and from a fixed little-endian byte layout. The public builders pass their
// arguments to a few sequence helpers, each of which fills one slot completely except for the two
// level fields and bTxFail; most then close with s_vFinish, which can append a short sequence and
// sets the count. Encoding and decoding work on finished records and share one set of offsets. The
// speed of sound, in metres per second, is the only shared state: it is read when a sample count
// is computed, so a later change leaves programmes already built as they were.
std::atomic<U32> g_u32SpeedOfSoundInWater{1463};

namespace {

// ---- Byte order of the device: little-endian, packed ----

void s_vPut16(U8 *p, U16 v) {
  // Low byte first, written one byte at a time, so the result depends neither on the host's byte
  // order nor on p being aligned. 1463 (0x05B7) becomes B7 05.
  p[0] = static_cast<U8>(v);
  p[1] = static_cast<U8>(v >> 8);
}
U16 s_u16Get(const U8 *p) { return static_cast<U16>(p[0] | (p[1] << 8)); }

// The numbers not listed, 23 to 26 and 29, leave just enough room for the two 16-bit sample counts
// and the receive-enable byte, whose offsets have constants of their own.
constexpr size_t SEQ_OFS_POWER0 = 18, SEQ_OFS_POWER1 = 19, SEQ_OFS_TX0_LEVEL = 20, SEQ_OFS_TX1_LEVEL = 21,
                 SEQ_OFS_PING_RATE = 22, SEQ_OFS_RX_FREQUENCY = 27, SEQ_OFS_BANDWIDTH = 28, SEQ_OFS_TX_FAIL = 30;
// Fixes a pulse at 6 bytes: two for the frequency and one each for cycles, mode, output and duty.
// The encoder and decoder step by TX_PULSE_SIZE, so a larger pulse would run into the power bytes.
static_assert(3 * TX_PULSE_SIZE == SEQ_OFS_POWER0, "the pulses come first");
static_assert(SEQ_OFS_TX_FAIL + 1 == TX_SEQUENCE_SIZE, "a sequence is 31 bytes");

// ---- The kinds of sequence ----

// Receiver 1 (down) for a low-frequency pulse.
U8 s_u8LowFrequencyCode(U16 f) { return f <= 59 ? 3 : 1; }
// Receiver 2 (imaging), already in bits 2-3.
U8 s_u8ImagingCode(U16 f) { return f < 400 ? 12 : f < 700 ? 8 : 0; }
// Receiver 1 for a single down pulse of any frequency.
U8 s_u8SingleDownCode(U16 f) { return f > 150 ? 0 : f <= 59 ? 3 : 1; }

// Unused pulses are written out rather than skipped, because the builders do not clear the record
// first and a pulse of the previous programme would otherwise stay in the slot.
void s_vEmptyPulse(TX_PULSE *p) { vSetTxPulse(p, 0, 0, TXMODE_NONE, 0, TRUE); }

// Muting changes the mode alone. Frequency, cycles, sample count and receiver settings stay, so a
// muted sequence is otherwise identical to the transmitting one.
TXMODE s_eMode(BOOLEAN bNoTransmit, TXMODE eMode) { return bNoTransmit ? TXMODE_NONE : eMode; }

// Sets what all kinds of sequence share. u8Tx0Level, u8Tx1Level and bTxFail are not touched here
// or by the builders, yet they are encoded, so they go out with whatever the caller's record held.
void s_vCommon(TX_SEQUENCE *s, TXPOWER p0, TXPOWER p1, U16 u16Samples, U8 u8Tuning, U8 u8Bandwidth, U8 u8RxEnable) {
  s->eTxPower0 = static_cast<U8>(p0);
  s->eTxPower1 = static_cast<U8>(p1);
  s->u8PingRate = 0;
  s->u16Samples = u16Samples;
  s->u16NoiseSamples = TX_NOISE_SAMPLES;
  s->bRxFrequency = u8Tuning;
  s->bBandwidth = u8Bandwidth;
  s->bRxEnable = u8RxEnable;
}

// One down-looking pulse on the down element.
void s_vDown(TX_SEQUENCE *s, U16 f, U8 cycles, TXMODE eMode, TXPOWER power, U8 bw, U16 samples, U8 tuning) {
  // eMode arrives already resolved: callers that can be muted pass it through s_eMode first, while
  // the short-transmit builder passes TXMODE_DMA directly.
  vSetTxPulse(&s->TxPulse[0], f, cycles, eMode, 1, TRUE);
  s_vEmptyPulse(&s->TxPulse[1]);
  s_vEmptyPulse(&s->TxPulse[2]);
  // A single beam has one power, so both power fields get it. The bandwidth code occupies bits 0-1
  // only; the mask keeps a larger value from spilling into the bits of the other receivers.
  s_vCommon(s, power, power, samples, tuning, static_cast<U8>(bw & 3), 0xFD);
}

// One imaging pulse on both imaging elements.
void s_vImaging(TX_SEQUENCE *s, U16 f, U8 cycles, BOOLEAN bNoTransmit, TXPOWER power, U8 bw, U16 samples) {
  // Output 6 is 2 + 4, the two values that the one-sided builder
  // S_COPROC_vBuildSingleBeamMSSPing455kHzLR chooses between.
  vSetTxPulse(&s->TxPulse[0], f, cycles, s_eMode(bNoTransmit, TXMODE_DMA), 6, FALSE);
  s_vEmptyPulse(&s->TxPulse[1]);
  s_vEmptyPulse(&s->TxPulse[2]);
  // Multiplying by 20 (16 + 4) copies the two-bit bandwidth code into bits 2-3 and again into bits
  // 4-5, one copy per imaging channel. Code 2 gives 40, binary 101000.
  s_vCommon(s, power, power, samples, s_u8ImagingCode(f), static_cast<U8>((bw & 3) * 20), 0xEB);
}

// The imaging pulse together with one down pulse; all three channels listen.
// What a builder is told about one beam.
struct BEAM_ARGS {
  U8 cycles;
  TXPOWER power;
  // Only the low two bits are used; the helpers shift them to the receiver's place in the
  // bandwidth byte.
  U8 bw;
  U16 samples;
  U16 f;
};
// The imaging pulse takes slot 0 and the down pulse slot 1, but the powers go the other way round:
// eTxPower0 is the down beam's and eTxPower1 the imaging beam's. Keep this in mind when reordering
// either.
void s_vDownWithImaging(TX_SEQUENCE *s, const BEAM_ARGS &d, U8 u8DownTuning, const BEAM_ARGS &i, BOOLEAN bNoTransmit) {
  vSetTxPulse(&s->TxPulse[0], i.f, i.cycles, s_eMode(bNoTransmit, TXMODE_DMA), 6, FALSE);
  vSetTxPulse(&s->TxPulse[1], d.f, d.cycles, s_eMode(bNoTransmit, TXMODE_TIMER), 1, TRUE);
  s_vEmptyPulse(&s->TxPulse[2]);
  // A sequence has one sample count, so the longer beam decides it. The tuning codes use separate
  // bits and can be added: 455 kHz imaging (8) with a 50 kHz down pulse (3) gives 11. Bandwidths
  // combine likewise: down 2 and imaging 3 give 2 + 60 = 62. The enable value 0xE9 is 0xFD & 0xEB,
  // the down and imaging values combined.
  s_vCommon(s, d.power, i.power, std::max(d.samples, i.samples), static_cast<U8>(s_u8ImagingCode(i.f) + u8DownTuning),
            static_cast<U8>((d.bw & 3) + 20 * (i.bw & 3)), 0xE9);
}

// The 400-kHz pulse of 1 cycle that listens to the first 20 metres.
void s_vShort(TX_SEQUENCE *s, U8 u8Bandwidth, U8 u8RxEnable) {
  // Mode, frequency and cycles are fixed here; the caller chooses only the bandwidth and enable
  // bytes, which depend on the programme the sequence follows.
  vSetTxPulse(&s->TxPulse[0], 400, 1, TXMODE_DMA, 1, TRUE);
  s_vEmptyPulse(&s->TxPulse[1]);
  s_vEmptyPulse(&s->TxPulse[2]);
  // Read once into a local, so the zero test and the division see the same value even if another
  // thread stores a new speed in between.
  const U32 c = g_u32SpeedOfSoundInWater.load();
  // 20 m out and back is 40 m, or 40000000 / c microseconds; adding 13 before dividing by 26
  // rounds to the nearest sample. At 1463 m/s: 27341 us, then 27354 / 26 = 1052 samples. The
  // substitute 1 only prevents a division by zero.
  const U16 samples = static_cast<U16>((40000000u / (c != 0 ? c : 1) + 13) / 26);
  s_vCommon(s, TXPOWER_LOW, TXPOWER_LOW, samples, 0, u8Bandwidth, u8RxEnable);
}

// Two down pulses sent together.
void s_vParLF(TX_SEQUENCE *s, const BEAM_ARGS &d200, const BEAM_ARGS &lf) {
  // Here pulse and power order agree: the low frequency has pulse 0 and eTxPower0, the other beam
  // pulse 1 and eTxPower1.
  vSetTxPulse(&s->TxPulse[0], lf.f, lf.cycles, TXMODE_TIMER, 1, TRUE);
  vSetTxPulse(&s->TxPulse[1], d200.f, d200.cycles, TXMODE_TIMER, 1, TRUE);
  s_vEmptyPulse(&s->TxPulse[2]);
  // The low frequency's bandwidth goes to bits 0-1 and the other beam's to bits 2-3: codes 1 and 3
  // give 3 * 4 + 1 = 13. Only the low frequency contributes a tuning code.
  s_vCommon(s, lf.power, d200.power, std::max(d200.samples, lf.samples), s_u8LowFrequencyCode(lf.f),
            static_cast<U8>((d200.bw & 3) * 4 + (lf.bw & 3)), 0x20);
}

// Ends a programme of n sequences, with the short sequence after them when asked.
void s_vFinish(MULTI_TX *m, U8 n, BOOLEAN bEnableShortTransmit, U8 u8ShortBandwidth = 3, U8 u8ShortEnable = 0xFD) {
  // n is both the number of sequences already built and the index of the next free slot. Callers
  // pass 1 or 2, so the short sequence lands in slot 1 or 2 and MultiSonar needs at least three
  // slots. There is no bounds check, so a longer programme must first make sure of the room.
  if (bEnableShortTransmit) {
    s_vShort(&m->MultiSonar[n], u8ShortBandwidth, u8ShortEnable);
    ++n;
  }
  m->u8NumberOfSequences = n;
}

}  // namespace

// ---- Depths in samples --------------------------------------------------------------------

U16 S_SONAR_u16DepthToSamples(float fDepthMetres) {
  // One read serves both the zero test and the division, so a concurrent store cannot slip a zero
  // in between.
  const U32 c = g_u32SpeedOfSoundInWater.load();
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // depths; all of them give 0 samples.
  if (!(fDepthMetres > 0.0f) || c == 0) return 0;
  // Travel time there and back in microseconds: 10 m at 1463 m/s is about 13670 us.
  const float travel = fDepthMetres * 2000000.0f / static_cast<float>(c);
  const float limit = 65535.0f * SONAR_SAMPLE_PERIOD_US;
  // The clamp must come before the casts: a float too large for U32 has no defined conversion, and
  // a count above 65535 would wrap in U16 to a short listening time.
  if (travel >= limit) return 0xFFFF;
  // Adding 13 rounds to the nearest sample for a period of 26 us: 13670 us gives 13683 / 26 = 526.
  return static_cast<U16>((static_cast<U32>(travel) + 13) / SONAR_SAMPLE_PERIOD_US);
}

// ---- Device bytes -------------------------------------------------------------------------

void S_COPROC_vEncodeTxSequence(const TX_SEQUENCE *s, U8 *b) {
  // b must have room for TX_SEQUENCE_SIZE bytes. Fields are stored one by one instead of copying
  // the struct, so compiler padding and host byte order never reach the device. A new field needs
  // a line here and in the decoder.
  for (size_t p = 0; p < 3; ++p) {
    U8 *q = b + p * TX_PULSE_SIZE;
    s_vPut16(q + TX_PULSE_OFS_FREQ, s->TxPulse[p].u16TxFreq);
    q[TX_PULSE_OFS_CYCLES] = s->TxPulse[p].u8TxCycles;
    q[TX_PULSE_OFS_MODE] = s->TxPulse[p].eTxMode;
    q[TX_PULSE_OFS_OUTPUT] = s->TxPulse[p].u8TxOutput;
    q[TX_PULSE_OFS_DUTY] = s->TxPulse[p].bDutyCycle;
  }
  b[SEQ_OFS_POWER0] = s->eTxPower0;
  b[SEQ_OFS_POWER1] = s->eTxPower1;
  b[SEQ_OFS_TX0_LEVEL] = s->u8Tx0Level;
  b[SEQ_OFS_TX1_LEVEL] = s->u8Tx1Level;
  b[SEQ_OFS_PING_RATE] = s->u8PingRate;
  s_vPut16(b + TX_SEQ_OFS_SAMPLES, s->u16Samples);
  s_vPut16(b + TX_SEQ_OFS_NOISE_SAMPLES, s->u16NoiseSamples);
  b[SEQ_OFS_RX_FREQUENCY] = s->bRxFrequency;
  b[SEQ_OFS_BANDWIDTH] = s->bBandwidth;
  b[TX_SEQ_OFS_RX_ENABLE] = s->bRxEnable;
  b[SEQ_OFS_TX_FAIL] = s->bTxFail;
}

// Exact inverse of the encoder, using the same offsets. Values are taken as read, without range
// checks, so encoding the result gives the same bytes back.
void S_COPROC_vDecodeTxSequence(const U8 *b, TX_SEQUENCE *s) {
  for (size_t p = 0; p < 3; ++p) {
    const U8 *q = b + p * TX_PULSE_SIZE;
    s->TxPulse[p].u16TxFreq = s_u16Get(q + TX_PULSE_OFS_FREQ);
    s->TxPulse[p].u8TxCycles = q[TX_PULSE_OFS_CYCLES];
    s->TxPulse[p].eTxMode = q[TX_PULSE_OFS_MODE];
    s->TxPulse[p].u8TxOutput = q[TX_PULSE_OFS_OUTPUT];
    s->TxPulse[p].bDutyCycle = q[TX_PULSE_OFS_DUTY];
  }
  s->eTxPower0 = b[SEQ_OFS_POWER0];
  s->eTxPower1 = b[SEQ_OFS_POWER1];
  s->u8Tx0Level = b[SEQ_OFS_TX0_LEVEL];
  s->u8Tx1Level = b[SEQ_OFS_TX1_LEVEL];
  s->u8PingRate = b[SEQ_OFS_PING_RATE];
  s->u16Samples = s_u16Get(b + TX_SEQ_OFS_SAMPLES);
  s->u16NoiseSamples = s_u16Get(b + TX_SEQ_OFS_NOISE_SAMPLES);
  s->bRxFrequency = b[SEQ_OFS_RX_FREQUENCY];
  s->bBandwidth = b[SEQ_OFS_BANDWIDTH];
  s->bRxEnable = b[TX_SEQ_OFS_RX_ENABLE];
  s->bTxFail = b[SEQ_OFS_TX_FAIL];
}

void S_COPROC_vEncodeMultiTx(const MULTI_TX *m, U8 *b) {
  // All slots are encoded whatever the count says, which keeps the block at a fixed size and the
  // count at a fixed offset. Slots beyond the count carry whatever the record held.
  for (size_t s = 0; s < MULTI_TX_MAX_SEQUENCES; ++s)
    S_COPROC_vEncodeTxSequence(&m->MultiSonar[s], b + s * TX_SEQUENCE_SIZE);
  b[MULTI_TX_OFS_COUNT] = m->u8NumberOfSequences;
}

void S_COPROC_vDecodeMultiTx(const U8 *b, MULTI_TX *m) {
  // Slots beyond the count are decoded too, so the whole array of m is overwritten.
  for (size_t s = 0; s < MULTI_TX_MAX_SEQUENCES; ++s)
    S_COPROC_vDecodeTxSequence(b + s * TX_SEQUENCE_SIZE, &m->MultiSonar[s]);
  m->u8NumberOfSequences = b[MULTI_TX_OFS_COUNT];
}

// ---- Building -----------------------------------------------------------------------------

void vSetTxPulse(TX_PULSE *p, U16 u16FrequencykHz, U8 u8TxCycles, TXMODE eTxMode, U8 u8TxOutput,
                 BOOLEAN bFiftyPercentDutyCycle) {
  // Writes every pulse field that the encoder sends, so a pulse set here keeps nothing from its
  // earlier use.
  p->u16TxFreq = u16FrequencykHz;
  p->u8TxCycles = u8TxCycles;
  p->eTxMode = static_cast<U8>(eTxMode);
  p->u8TxOutput = u8TxOutput;
  p->bDutyCycle = bFiftyPercentDutyCycle;
}

void S_COPROC_vCopyAndConvertEndianTxSequence(const TX_SEQUENCE *pSrc, TX_SEQUENCE *pDest) {
  // Despite the name no bytes are swapped: records stay in host order and the encoder alone deals
  // with the device's order. The test permits a call with the same record twice, as memcpy must
  // not be given overlapping memory.
  if (pSrc != pDest) std::memcpy(pDest, pSrc, sizeof *pDest);
}

// Gives the same codes as the frequency-based helpers, but from the enumeration: receiver 1 in
// bits 0-1, receiver 2 in bits 2-3. 83 kHz with 455 kHz gives 1 + 8 = 9. Values not named here
// count as 0, and the first argument has no influence.
U8 S_COPROC_u8SetRxFrequencies(RXFREQ, RXFREQ eR2Freq, RXFREQ eR1Freq) {
  const U8 r1 = eR1Freq == RXFREQ_50KHZ ? 3 : eR1Freq == RXFREQ_83KHZ ? 1 : 0;
  const U8 r2 = eR2Freq == RXFREQ_260KHZ ? 12 : eR2Freq == RXFREQ_455KHZ ? 8 : 0;
  return static_cast<U8>(r1 + r2);
}

void S_COPROC_vBuildSingleBeamSSPing455kHzLR(MULTI_TX *m, BEAM, U8 u8TxCycles, TXPOWER TxPower, U8 u8Bandwidth,
                                             U16 u16NumberOfSamples, U16 u16Frequency, BOOLEAN bNoTransmit) {
  // The BEAM argument is ignored: this programme always drives both imaging elements.
  s_vImaging(&m->MultiSonar[0], u16Frequency, u8TxCycles, bNoTransmit, TxPower, u8Bandwidth, u16NumberOfSamples);
  m->u8NumberOfSequences = 1;
}

void S_COPROC_vBuildTxSequenceForSingleDown(MULTI_TX *m, U8 u8TxCycles, TXPOWER TxPower, U8 u8Bandwidth,
                                            U16 u16NumberOfSamples, U16 u16TransmitFrequency, U8, BOOLEAN bNoTransmit,
                                            U8) {
  // The down frequency may be high or low here, so the tuning comes from the helper that covers
  // both: 200 kHz gives 0, 83 kHz gives 1 and 50 kHz gives 3.
  s_vDown(&m->MultiSonar[0], u16TransmitFrequency, u8TxCycles, s_eMode(bNoTransmit, TXMODE_TIMER), TxPower, u8Bandwidth,
          u16NumberOfSamples, s_u8SingleDownCode(u16TransmitFrequency));
  m->u8NumberOfSequences = 1;
}

void S_COPROC_vBuildTxSequenceForShortTransmit(MULTI_TX *m, U8 u8TxCycles, TXPOWER TxPower, U8 u8Bandwidth,
                                               U16 u16NumberOfSamples, U16 u16TransmitFrequency) {
  // Unlike the short sequence that s_vFinish appends, this one takes its frequency, cycles, power
  // and sample count from the caller. The tuning is 0 whatever the frequency.
  s_vDown(&m->MultiSonar[0], u16TransmitFrequency, u8TxCycles, TXMODE_DMA, TxPower, u8Bandwidth, u16NumberOfSamples, 0);
  m->u8NumberOfSequences = 1;
}

void S_COPROC_vBuildTxSequence200kHzParLF(MULTI_TX *m, U8 u8TxCycles200kHz, U8 u8Bandwidth200kHz,
                                          U16 u16NumberOfSamples200kHz, U16 u16Frequency200kHz, TXPOWER TxPower200KHz,
                                          U8 u8TxCyclesLF, U8 u8BandwidthLF, U16 u16NumberOfSamplesLF,
                                          U16 u16FrequencyLFkHz, TXPOWER TxPowerLF, BOOLEAN, U8) {
  // The parameters come as cycles, bandwidth, samples, frequency, power, but BEAM_ARGS is filled
  // by position as cycles, power, bandwidth, samples, frequency. The reordering in the braces is
  // therefore needed.
  s_vParLF(&m->MultiSonar[0],
           {u8TxCycles200kHz, TxPower200KHz, u8Bandwidth200kHz, u16NumberOfSamples200kHz, u16Frequency200kHz},
           {u8TxCyclesLF, TxPowerLF, u8BandwidthLF, u16NumberOfSamplesLF, u16FrequencyLFkHz});
  m->u8NumberOfSequences = 1;
}

void S_COPROC_vBuildTxSequence200kHzParHighFrequency(MULTI_TX *m, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz,
                                                     U8 u8Bandwidth200kHz, U16 u16NumberOfSamples200kHz,
                                                     U16 u16TransmitFrequency200kHz, U8 u8TxCycles455kHz,
                                                     TXPOWER TxPower455kHz, U8 u8Bandwidth455kHz,
                                                     U16 u16NumberOfSamples455kHz, U16 u16HighFrequencykHz,
                                                     BOOLEAN bNoTransmit) {
  // With FALSE for the short transmit, the shared builder leaves a programme of exactly one
  // sequence.
  S_COPROC_vBuildTxSequence200kHzParHighFrequencyAltShortTransmit(
      m, u8TxCycles200kHz, TxPower200kHz, u8Bandwidth200kHz, u16NumberOfSamples200kHz, u16TransmitFrequency200kHz,
      u8TxCycles455kHz, TxPower455kHz, u8Bandwidth455kHz, u16NumberOfSamples455kHz, u16HighFrequencykHz, bNoTransmit,
      FALSE);
}

void S_COPROC_vBuildTxSequence200kHzAltLFParHighFrequency(
    MULTI_TX *m, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz, U8 u8Bandwidth200kHz, U16 u16NumberOfSamples200kHz,
    U16 u16TransmitFrequency200kHz, U8 u8TxCyclesLF, TXPOWER TxPowerLF, U8 u8BandwidthLF, U16 u16NumberOfSamplesLF,
    U16 u16TransmitFrequencyLFkHz, U8 u8TxCycles455kHz, TXPOWER TxPower455kHz, U8 u8Bandwidth455kHz,
    U16 u16NumberOfSamples455kHz, U16 u16HighFrequencykHz, BOOLEAN bNoTransmit) {
  // The same programme without the short sequence, so the count ends at 2.
  S_COPROC_vBuildTxSequence200kHzAltLFParHighFrequencyAltShortTx(
      m, u8TxCycles200kHz, TxPower200kHz, u8Bandwidth200kHz, u16NumberOfSamples200kHz, u16TransmitFrequency200kHz,
      u8TxCyclesLF, TxPowerLF, u8BandwidthLF, u16NumberOfSamplesLF, u16TransmitFrequencyLFkHz, u8TxCycles455kHz,
      TxPower455kHz, u8Bandwidth455kHz, u16NumberOfSamples455kHz, u16HighFrequencykHz, bNoTransmit, FALSE);
}

void S_COPROC_vBuildSingleBeamMSSPing455kHzLR(MULTI_TX *m, BEAM Beam, U8 u8TxCycles, TXPOWER TxPower, U8 u8Bandwidth,
                                              U16 u16NumberOfSamples, U16 u16Frequency) {
  TX_SEQUENCE *s = &m->MultiSonar[0];
  // Beam 2 drives output 2 and any other value output 4, so one side transmits. The duty flag is
  // TRUE here, whereas the two-sided imaging pulse uses FALSE.
  vSetTxPulse(&s->TxPulse[0], u16Frequency, u8TxCycles, TXMODE_DMA, Beam == 2 ? 2 : 4, TRUE);
  s_vEmptyPulse(&s->TxPulse[1]);
  s_vEmptyPulse(&s->TxPulse[2]);
  // Receiver settings equal those of the two-sided imaging sequence: choosing a side affects the
  // transmit output only.
  s_vCommon(s, TxPower, TxPower, u16NumberOfSamples, s_u8ImagingCode(u16Frequency),
            static_cast<U8>((u8Bandwidth & 3) * 20), 0xEB);
  m->u8NumberOfSequences = 1;
}

void S_COPROC_vBuildTxSequence200kHzAltLFAltShortTx(MULTI_TX *m, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz,
                                                    U8 u8Bandwidth200kHz, U16 u16NumberOfSamples200kHz,
                                                    U16 u16TransmitFrequency200kHz, U8 u8TxCyclesLF, TXPOWER TxPowerLF,
                                                    U8 u8BandwidthLF, U16 u16NumberOfSamplesLF,
                                                    U16 u16TransmitFrequencyLFkHz, BOOLEAN bNoTransmit,
                                                    BOOLEAN bEnableShortTransmit) {
  const TXMODE mode = s_eMode(bNoTransmit, TXMODE_TIMER);
  // Slot 0 is the 200 kHz beam with tuning 0, the code that s_u8SingleDownCode also gives above
  // 150 kHz.
  s_vDown(&m->MultiSonar[0], u16TransmitFrequency200kHz, u8TxCycles200kHz, mode, TxPower200kHz, u8Bandwidth200kHz,
          u16NumberOfSamples200kHz, 0);
  s_vDown(&m->MultiSonar[1], u16TransmitFrequencyLFkHz, u8TxCyclesLF, mode, TxPowerLF, u8BandwidthLF,
          u16NumberOfSamplesLF, s_u8LowFrequencyCode(u16TransmitFrequencyLFkHz));
  s_vFinish(m, 2, bEnableShortTransmit);
}

void S_COPROC_vBuildTxSequence200kHzAltShortTransmit(MULTI_TX *m, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz,
                                                     U8 u8Bandwidth200kHz, U16 u16NumberOfSamples200kHz,
                                                     U16 u16TransmitFrequency200kHz, BOOLEAN bNoTransmit,
                                                     BOOLEAN bEnableShortTransmit) {
  s_vDown(&m->MultiSonar[0], u16TransmitFrequency200kHz, u8TxCycles200kHz, s_eMode(bNoTransmit, TXMODE_TIMER),
          TxPower200kHz, u8Bandwidth200kHz, u16NumberOfSamples200kHz, 0);
  // One long sequence, so the short one goes to slot 1 and the count becomes 2, or stays 1 when it
  // is not asked for.
  s_vFinish(m, 1, bEnableShortTransmit);
}

void S_COPROC_vBuildTxSequence200kHzAltLFParHighFrequencyAltShortTx(
    MULTI_TX *m, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz, U8 u8Bandwidth200kHz, U16 u16NumberOfSamples200kHz,
    U16 u16TransmitFrequency200kHz, U8 u8TxCyclesLF, TXPOWER TxPowerLF, U8 u8BandwidthLF, U16 u16NumberOfSamplesLF,
    U16 u16TransmitFrequencyLFkHz, U8 u8TxCycles455kHz, TXPOWER TxPower455kHz, U8 u8Bandwidth455kHz,
    U16 u16NumberOfSamples455kHz, U16 u16HighFrequencykHz, BOOLEAN bNoTransmit, BOOLEAN bEnableShortTransmit) {
  // Shared by both sequences, so the imaging beam is the same in each while the down beam changes
  // between 200 kHz and the low frequency.
  const BEAM_ARGS imaging{u8TxCycles455kHz, TxPower455kHz, u8Bandwidth455kHz, u16NumberOfSamples455kHz,
                          u16HighFrequencykHz};
  s_vDownWithImaging(
      &m->MultiSonar[0],
      {u8TxCycles200kHz, TxPower200kHz, u8Bandwidth200kHz, u16NumberOfSamples200kHz, u16TransmitFrequency200kHz}, 0,
      imaging, bNoTransmit);
  // Each sequence takes the longer of its own two sample counts, so the two may differ in length
  // when the down beams do.
  s_vDownWithImaging(&m->MultiSonar[1],
                     {u8TxCyclesLF, TxPowerLF, u8BandwidthLF, u16NumberOfSamplesLF, u16TransmitFrequencyLFkHz},
                     s_u8LowFrequencyCode(u16TransmitFrequencyLFkHz), imaging, bNoTransmit);
  s_vFinish(m, 2, bEnableShortTransmit);
}

void S_COPROC_vBuildTxSequenceForSingleDownAltShortTransmit(MULTI_TX *m, U8 u8TxCycles, TXPOWER TxPower, U8 u8Bandwidth,
                                                            U16 u16NumberOfSamples, U16 u16TransmitFrequency, U8,
                                                            BOOLEAN bNoTransmit, U8, BOOLEAN bEnableShortTransmit) {
  // Sequence 0 is built just as in S_COPROC_vBuildTxSequenceForSingleDown; a change to one should
  // be made in the other.
  s_vDown(&m->MultiSonar[0], u16TransmitFrequency, u8TxCycles, s_eMode(bNoTransmit, TXMODE_TIMER), TxPower, u8Bandwidth,
          u16NumberOfSamples, s_u8SingleDownCode(u16TransmitFrequency));
  s_vFinish(m, 1, bEnableShortTransmit);
}

void S_COPROC_vBuildTxSequence200kHzAltLFAltShortTransmit(MULTI_TX *m, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz,
                                                          U8 u8Bandwidth200kHz, U16 u16NumberOfSamples200kHz,
                                                          U16 u16TransmitFrequency200kHz, U8 u8TxCyclesLF,
                                                          TXPOWER TxPowerLF, U8 u8BandwidthLF, U16 u16NumberOfSamplesLF,
                                                          U16 u16TransmitFrequencyLFkHz, BOOLEAN bNoTransmit, U8,
                                                          BOOLEAN bEnableShortTransmit) {
  // The low frequency first, unlike the side-scan programmes.
  const TXMODE mode = s_eMode(bNoTransmit, TXMODE_TIMER);
  // Slot 0 holds the low frequency here and slot 1 the 200 kHz beam, the reverse of
  // S_COPROC_vBuildTxSequence200kHzAltLFAltShortTx. Code that matches echoes to beams by slot must
  // know which builder was used.
  s_vDown(&m->MultiSonar[0], u16TransmitFrequencyLFkHz, u8TxCyclesLF, mode, TxPowerLF, u8BandwidthLF,
          u16NumberOfSamplesLF, s_u8LowFrequencyCode(u16TransmitFrequencyLFkHz));
  s_vDown(&m->MultiSonar[1], u16TransmitFrequency200kHz, u8TxCycles200kHz, mode, TxPower200kHz, u8Bandwidth200kHz,
          u16NumberOfSamples200kHz, 0);
  s_vFinish(m, 2, bEnableShortTransmit);
}

void S_COPROC_vBuildTxSequence200kHzParLFAltShortTransmit(MULTI_TX *m, U8 u8TxCycles200kHz, U8 u8Bandwidth200kHz,
                                                          U16 u16NumberOfSamples200kHz, U16 u16Frequency200kHz,
                                                          TXPOWER TxPower200KHz, U8 u8TxCyclesLF, U8 u8BandwidthLF,
                                                          U16 u16NumberOfSamplesLF, U16 u16FrequencyLFkHz,
                                                          TXPOWER TxPowerLF, BOOLEAN, U8,
                                                          BOOLEAN bEnableShortTransmit) {
  s_vParLF(&m->MultiSonar[0],
           {u8TxCycles200kHz, TxPower200KHz, u8Bandwidth200kHz, u16NumberOfSamples200kHz, u16Frequency200kHz},
           {u8TxCyclesLF, TxPowerLF, u8BandwidthLF, u16NumberOfSamplesLF, u16FrequencyLFkHz});
  // The short sequence gets its own receiver bytes after this programme: 12 is bandwidth code 3
  // moved to bits 2-3, where s_vParLF keeps the 200 kHz beam's bandwidth, instead of the default 3
  // in bits 0-1. The enable byte changes with it, so the two arguments belong together.
  s_vFinish(m, 1, bEnableShortTransmit, 12, 0xF5);
}

void S_COPROC_vBuildTxSequence200kHzParHighFrequencyAltShortTransmit(
    MULTI_TX *m, U8 u8TxCycles200kHz, TXPOWER TxPower200kHz, U8 u8Bandwidth200kHz, U16 u16NumberOfSamples200kHz,
    U16 u16TransmitFrequency200kHz, U8 u8TxCycles455kHz, TXPOWER TxPower455kHz, U8 u8Bandwidth455kHz,
    U16 u16NumberOfSamples455kHz, U16 u16HighFrequencykHz, BOOLEAN bNoTransmit, BOOLEAN bEnableShortTransmit) {
  // The down tuning is fixed at 0, so u16TransmitFrequency200kHz sets the pulse but not the
  // receiver; a low frequency needs a builder that passes its tuning code.
  s_vDownWithImaging(
      &m->MultiSonar[0],
      {u8TxCycles200kHz, TxPower200kHz, u8Bandwidth200kHz, u16NumberOfSamples200kHz, u16TransmitFrequency200kHz}, 0,
      {u8TxCycles455kHz, TxPower455kHz, u8Bandwidth455kHz, u16NumberOfSamples455kHz, u16HighFrequencykHz}, bNoTransmit);
  s_vFinish(m, 1, bEnableShortTransmit);
}
