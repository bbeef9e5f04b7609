// The factory sonar echo test: test pings made straight through the sonar
// transceiver while the sonar tasks are stopped, the strongest echo, its
// depth and the noise judged against a beam row's limits (test 7), and the
// single tuning ping (test 21).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "Platform/dd_sonar.h"
#include "devices/h_coproc.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "sonar/s_coproc.h"
#include "t_inlinetest_private.h"

namespace {

// Samples 0 to 49 are left out of the peak search, so nothing that early in the reply can be
// reported as the echo.
constexpr U32 FIRST_ECHO_SAMPLE = 50;
constexpr U32 DEPTH_DIVISOR = 416;
// Also the time credited to each pending step when the timeout is judged, so the timer's period
// and the timeout count must keep sharing it.
constexpr U32 TIMER_PERIOD_MS = 985;
constexpr S32 TIMER_FIRST_MS = 15;
constexpr U8 TX_CYCLES = 40;
constexpr U8 EXTRA_POWER = 236;
// Samples shown on each side of the chosen one, giving a tuning dump of 9 + 1 + 9 = 19 values.
constexpr U32 TUNING_SPAN = 9;

U8 s_au8Echo[SONAR_TEST_SAMPLES];
U8 s_au8Noise[SONAR_TEST_NOISE_SAMPLES];
U32 s_u32Steps = 0;
S32 s_s32BeamTimeoutms = 0;
// Raised when a run starts and lowered once its report has gone out, so each run is reported once.
BOOLEAN s_bReturnPingResults = FALSE;

// One ping through the transceiver into the two buffers.
void vDevicePing(BEAM beam, U8 *pau8Echo, U8 *pau8Noise) {
  // The row comes from s_CurrentBeam and not from the beam argument, so s_CurrentBeam and the
  // row's fields must be set before a ping.
  const V3_BEAM_DATA &row = inl::s_testParams.aBeamData[inl::s_CurrentBeam];
  MULTI_TX programme{};
  const U8 u8Bandwidth = static_cast<U8>(row.s16Bandwidth);
  const U16 u16Frequency = static_cast<U16>(row.s16TransmitFrequency);
  // Beams 0 and 1 use the single-down sequence, which also takes the row's receiver number; beams
  // 2 and 3 take the left/right sequence.
  if (beam <= 1)
    S_COPROC_vBuildTxSequenceForSingleDown(&programme, TX_CYCLES, TXPOWER_HI, u8Bandwidth, SONAR_TEST_SAMPLES,
                                           u16Frequency, static_cast<U8>(row.s16RecieverNumber), FALSE, EXTRA_POWER);
  else
    S_COPROC_vBuildSingleBeamSSPing455kHzLR(&programme, beam, TX_CYCLES, TXPOWER_HI, u8Bandwidth, SONAR_TEST_SAMPLES,
                                            u16Frequency, FALSE);
  S_COPROC_vEncodeMultiTx(&programme, gpu8NonCachedDataBlock);
  H_COPROC_u32Transfer(gpu8NonCachedDataBlock, MULTI_TX_SIZE, SEND_TO_COPROC);
  // The reply lands in the block that carried the programme, so the transmission must be complete
  // before this read.
  const U32 u32Read = H_COPROC_u32Transfer(gpu8NonCachedDataBlock, COPROC_BLOCK_SIZE, RECEIVE_FROM_COPROC);
  if (!S_DEMULTIPLEX_bEchoRead(u32Read)) {
    ERROR_error(__FILE__, __LINE__, "Failed to communicate with coprocessor");
    U_RESET_vReset();
  }
  TX_SEQUENCE echoed{};
  U8 *pStart = nullptr;
  S_DEMULTIPLEX_bExtractTxSequence(gpu8NonCachedDataBlock, &echoed, &pStart);
  // Only what the block holds is taken; the rest stays cleared.
  const U32 u32Held = S_DEMULTIPLEX_u32SamplesHeld(u32Read);
  // Noise is served first and the echo gets what remains. As the noise count cannot exceed the
  // held count, the unsigned subtraction below cannot wrap; a very short reply simply gives zero
  // echo samples.
  const U32 u32Noise = std::min(SONAR_TEST_NOISE_SAMPLES, u32Held);
  const U32 u32Echo = std::min(SONAR_TEST_SAMPLES, u32Held - u32Noise);
  const U8 u8Channel = beam == 2 ? 1 : beam == 3 ? 2 : 0;
  S_DEMULTIPLEX_vGetExtractRxData(pStart, u8Channel, static_cast<U16>(u32Noise), static_cast<U16>(u32Echo), pau8Noise,
                                  pau8Echo);
}

// Both buffers are cleared first because a short reply fills only part of them, and samples of the
// previous ping would otherwise be judged again.
void vPing() {
  std::memset(s_au8Echo, 0, sizeof s_au8Echo);
  std::memset(s_au8Noise, 0, sizeof s_au8Noise);
  inl::s_pfPing(aBeamOrder[inl::s_CurrentBeam].sonarBeamEnum, s_au8Echo, s_au8Noise);
}

char *pcText(U8 *pu8Buffer) { return reinterpret_cast<char *>(pu8Buffer); }

}  // namespace

// Indexed by beam row 0 to 7, not by beam: the rows ping beams 1, 0, 3, 3, 3, 2, 2 and 2.
const BEAM_ORDER aBeamOrder[8] = {
    {1, " KHz ", "Switch #2 "},       {0, " KHz ", "Switch #2 "},       {3, " KHz Right ", "Switch #4 "},
    {3, " KHz Right ", "Switch #4 "}, {3, " KHz Right ", "Switch #4 "}, {2, " KHz Left ", "Switch #3 "},
    {2, " KHz Left ", "Switch #3 "},  {2, " KHz Left ", "Switch #3 "},
};

namespace inl {
// Pings go through this pointer, so another echo source can be put in place of the transceiver
// without touching the test logic.
void (*s_pfPing)(BEAM beam, U8 *pau8Echo, U8 *pau8Noise) = vDevicePing;
SONAR_DISPLAY_DATA s_sonarDisplay{};
U8 s_CurrentBeam = 0;
}  // namespace inl

void T_INLINETEST_vEvaluateEcho(const U8 *pau8Echo, const U8 *pau8Noise, U32 u32SamplePeriodUs,
                                const V3_BEAM_DATA *pLimits, SONAR_DISPLAY_DATA *pResult) {
  U32 u32Signal = 0, u32Index = 0;
  for (U32 i = FIRST_ECHO_SAMPLE; i < SONAR_TEST_SAMPLES; ++i) {
    // The strict comparison keeps the earliest of several equal peaks. An echo of all zeros leaves
    // signal, index and therefore depth at 0.
    if (pau8Echo[i] > u32Signal) {
      u32Signal = pau8Echo[i];
      u32Index = i;
    }
  }
  U32 u32Sum = 0;
  for (U32 i = 0; i < SONAR_TEST_NOISE_SAMPLES; ++i) u32Sum += pau8Noise[i];
  pResult->u16Signal = static_cast<U16>(u32Signal);
  // With a sample period of 52, for example, a peak at index 80 gives 80 * 52 / 416 = 10. The
  // division drops the remainder.
  pResult->u16Depth = static_cast<U16>(u32Index * u32SamplePeriodUs / DEPTH_DIVISOR);
  pResult->u16Noise = static_cast<U16>((u32Sum / SONAR_TEST_NOISE_SAMPLES) & 0xFF);
  const S32 signal = pResult->u16Signal, depth = pResult->u16Depth, noise = pResult->u16Noise;
  // Signal and depth limits are inclusive at both ends, while noise has only an upper limit.
  pResult->bSignalPass = pLimits->s16MinSignalLevel <= signal && signal <= pLimits->s16MaxSignalLevel;
  pResult->bDepthPass = pLimits->s16MinDepth <= depth && depth <= pLimits->s16MaxDepth;
  pResult->bNoisePass = noise <= pLimits->s16NoiseFloor;
}

void T_INLINETEST_vRunSonarTest(U8 *pu8Buffer) {
  const bool bTuning = std::strtol(pcText(pu8Buffer), nullptr, 10) == TEST_SONAR_TUNING;
  // The timer is stopped before the row and limits change, so a new run does not start with the
  // old run's timer still going.
  if (!bTuning && inl::s_pUpdateTimer != nullptr) L_TIMER_Stop(inl::s_pUpdateTimer);
  const S32 previous = inl::s_eCurrentTest;
  const int *f = scan_ints(pcText(pu8Buffer));
  // A row outside the table or a dump reaching past the samples would touch
  // memory beyond them: refused, nothing stored.
  const U32 u32K = static_cast<U32>(std::clamp(f[4], 0, 1000)) * DEPTH_DIVISOR / SONAR_TEST_SAMPLE_PERIOD_US;
  const bool bDump = bTuning && f[5] > 99;
  if (f[0] < 0 || f[0] > 7 || (bDump && (f[4] < 1 || f[4] > 1000 || u32K < TUNING_SPAN || u32K + TUNING_SPAN >= SONAR_TEST_SAMPLES))) {
    log_me("Inline test: sonar test refused (row %d, position %d)", f[0], f[4]);
    inl::s_eCurrentTest = previous;
    std::snprintf(pcText(pu8Buffer), INL_LINE_BUFFER, "#NAK\n\r");
    return;
  }
  inl::s_CurrentBeam = static_cast<U8>(f[0]);
  V3_BEAM_DATA &row = inl::s_testParams.aBeamData[inl::s_CurrentBeam];
  row.s16TransmitFrequency = static_cast<S16>(f[1]);
  row.s16RecieverNumber = static_cast<S16>(f[2]);
  row.s16Bandwidth = static_cast<S16>(f[3]);
  // The row's transmit settings are complete by now; both the tuning ping and the timer steps read
  // them from there.
  inl::s_eTestResult = PENDING;
  // Tuning pings at once and answers in the caller's buffer. It leaves the row's limits as they
  // were and does not start the timer.
  if (bTuning) {
    vPing();
    if (bDump) {
      // Running length of the reply; each piece overwrites the zero ending the one before.
      // Eighteen values take at most 5 characters, the marked one 10 and the line end 2, so 102 in
      // all.
      size_t n = 0;
      for (U32 i = u32K - TUNING_SPAN; i <= u32K + TUNING_SPAN; ++i)
        n += static_cast<size_t>(std::snprintf(pcText(pu8Buffer) + n, INL_LINE_BUFFER - n,
                                               i == u32K ? ">> %d << " : "%d, ", s_au8Echo[i]));
      std::snprintf(pcText(pu8Buffer) + n, INL_LINE_BUFFER - n, "\n\r");
    } else {
      const U8 *pPeak = std::max_element(s_au8Echo + 50, s_au8Echo + SONAR_TEST_SAMPLES);
      std::snprintf(pcText(pu8Buffer), INL_LINE_BUFFER, "%d\n\r", *pPeak);
    }
    return;
  }
  row.s16MinSignalLevel = static_cast<S16>(f[4]);
  row.s16MaxSignalLevel = static_cast<S16>(f[5]);
  row.s16MinDepth = static_cast<S16>(f[6]);
  row.s16MaxDepth = static_cast<S16>(f[7]);
  row.s16NoiseFloor = static_cast<S16>(f[8]);
  s_s32BeamTimeoutms = f[9];
  inl::s_sonarDisplay.bDepthPass = inl::s_sonarDisplay.bSignalPass = inl::s_sonarDisplay.bNoisePass = FALSE;
  s_bReturnPingResults = TRUE;
  // Flags, report request and step count are reset before the timer starts, because its first step
  // comes after only 15 ms and relies on them.
  s_u32Steps = 0;
  if (inl::s_pUpdateTimer != nullptr)
    L_TIMER_Start(inl::s_pUpdateTimer, TIMER_FIRST_MS, s_s32BeamTimeoutms == 0 ? 0 : static_cast<S32>(TIMER_PERIOD_MS),
                  SEMA_TIMER_SONAR_TEST);
  // An empty buffer means no immediate answer; the result follows later from
  // T_INLINETEST_vSonarTimerStep.
  pu8Buffer[0] = 0;
}

// Each step pings, but the verdict and its report fall on different steps: one step settles PASS
// or FAIL, and the next sends the values kept from it.
void T_INLINETEST_vSonarTimerStep() {
  vPing();
  SONAR_DISPLAY_DATA &d = inl::s_sonarDisplay;
  if (inl::s_eTestResult == PENDING) {
    ++s_u32Steps;
    T_INLINETEST_vEvaluateEcho(s_au8Echo, s_au8Noise, SONAR_TEST_SAMPLE_PERIOD_US,
                               &inl::s_testParams.aBeamData[inl::s_CurrentBeam], &d);
    if (d.bSignalPass && d.bDepthPass && d.bNoisePass) {
      inl::s_eTestResult = PASS;
      s_u32Steps = 0;
    } else if (s_u32Steps * TIMER_PERIOD_MS >= static_cast<U32>(s_s32BeamTimeoutms)) {
      inl::s_eTestResult = FAIL;
      s_u32Steps = 0;
    }
  } else if (s_bReturnPingResults) {
    const bool bPass = inl::s_eTestResult == PASS;
    // The count is still 0 only for the first report, since it is raised below after a pass or a
    // failure alike. This check must therefore stay ahead of the increment.
    if (bPass && inl::s_eTestControl == PC_DRIVEN_TEST && inl::s_testParams.u8NumberSonarBeams == 0)
      T_INLINETEST_vMarkPassed(TESTING_SONAR);
    char report[52];
    std::snprintf(report, sizeof report, "Sonar Test %s,%d,%d,%d\n\r", bPass ? "Pass" : "Fail", d.u16Signal, d.u16Depth,
                  d.u16Noise);
    ++inl::s_testParams.u8NumberSonarBeams;
    T_INLINETEST_vSendString(reinterpret_cast<const U8 *>(report));
    s_bReturnPingResults = FALSE;
  }
}
