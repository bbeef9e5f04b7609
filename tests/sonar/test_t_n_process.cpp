// The processing task driven message by message: its accumulators and their
// hand-over into store columns, the column pacing with its beam-cycle
// fill-ins, the per-ping chain (transmit cycles, depth offset, gain setting,
// unknown beams, sonar off), the choice and publication of the depth, the
// beam selection and the playback modes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "history/s_tsu.h"
#include "sonar/s_depth.h"
#include "sonar/s_filter.h"
#include "sonar/t_n_process.h"
#include "sonar_test.h"
#include "system_state.h"
#include "t_n_process_private.h"
#include "view/t_view.h"

namespace {

U32 s_u32TestNow = 1000;
U32 TestNow() { return s_u32TestNow; }

class Process : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    T_N_PROCESS_vResetState();
    S_TSU_vInitialiseHistories();
    MakePool();
    s_u32TestNow = 1000;
    g_sProcess.pfNowMs = TestNow;
    T_N_PROCESS_vStart();
    Drain(M_PROCESS);
  }

  // A descriptor of the pool, filled with a flat echo and a bottom.
  PING_DESCRIPTOR *Take(BEAM b, U32 n, U32 freq = 200000) {
    PING_DESCRIPTOR *p = nullptr;
    EXPECT_EQ(L_QUEUE_Get(Q_PING, &p), 0);
    U8 *raw = p->pu8RawSonarData, *tvg = p->pu8GainCorrectedData;
    std::memset(raw, 0, SONAR_MAX_SAMPLES);
    std::memset(tvg, 0, SONAR_MAX_SAMPLES);
    *p = PING_DESCRIPTOR{};
    p->pu8RawSonarData = raw;
    p->pu8GainCorrectedData = tvg;
    p->Beam = b;
    p->u32NumberOfSamples = n;
    p->u32SamplePeriodMicroSeconds = 26;
    p->u32TransmitFrequencyHertz = freq;
    p->u8TransmitCycles = 10;
    p->u8Transducer = 1;
    p->bIsLocal = TRUE;
    p->u32TimeStampMilliSeconds = s_u32TestNow;
    return p;
  }
  static void Send(PING_DESCRIPTOR *p) {
    auto *m = static_cast<PING_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(PING_MESSAGE)));
    m->Header.Cmd = CMD_ID_SONAR_PROCESS_PING;
    m->pReturnDescriptor = p;
    T_N_PROCESS_vHandleMessage(&m->Header.msghdr);
  }
  static void NewData(const char *id, U32 v) {
    auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvMalloc(sizeof(MESSAGE_NEW_DATA)));
    m->Header.Cmd = CMD_ID_NEW_DATA;
    m->FourCharId = FCID(id[0], id[1], id[2], id[3]);
    m->dbValue.u32Val = v;
    m->bValid = TRUE;
    T_N_PROCESS_vHandleMessage(&m->Header.msghdr);
  }
  static PING_DESCRIPTOR Ping(U32 n, U8 fill, float depth = 0.0f) {
    static U8 buf[SONAR_MAX_SAMPLES];
    std::memset(buf, fill, SONAR_MAX_SAMPLES);
    PING_DESCRIPTOR d{};
    d.u32NumberOfSamples = n;
    d.fDepthMetres = depth;
    d.pu8GainCorrectedData = buf;
    return d;
  }
};

TEST_F(Process, AccumulatorsKeepPerSampleMaxima) {
  std::vector<U8> a(100, 10), b(150, 5);
  a[50] = 90;
  b[20] = 60;
  PING_DESCRIPTOR d = Ping(100, 0, 12.0f);
  d.u32TimeStampMilliSeconds = 777;
  d.u32PingIndex = 5;
  vPlaceInAccumulator(1, &d, nullptr, a.data());
  d.u32NumberOfSamples = 150;
  d.fDepthMetres = 0.0f;
  d.u32TimeStampMilliSeconds = 900;
  vPlaceInAccumulator(1, &d, nullptr, b.data());
  RETURN_ACCUMULATOR *acc = T_N_PROCESS_pGetAccumulator(1);
  EXPECT_EQ(acc->u32NumberOfSamples[acc->u8Use], 150u) << "a longer ping extends the half";
  EXPECT_EQ(acc->pu8Data[acc->u8Use][50], 90);
  EXPECT_EQ(acc->pu8Data[acc->u8Use][20], 60);
  EXPECT_EQ(acc->pu8Data[acc->u8Use][10], 10);
  EXPECT_EQ(acc->pu8Data[acc->u8Use][120], 5);
  EXPECT_EQ(acc->pu8RtsData[50], 5) << "the real-time strip holds the newest ping alone";
  EXPECT_EQ(acc->u32RtsSamples, 150u);
  EXPECT_EQ(acc->u32TimeStamp, 777u) << "the first ping's stamp";
  EXPECT_EQ(acc->u32PingIndex, 5u);
  const U32 d12 = T_N_PROCESS_u32DepthToSamples(12.0f);
  EXPECT_EQ(d12, (static_cast<U32>(2000000.0 * 12 / 1463) + 13) / 26);
  EXPECT_EQ(T_N_PROCESS_u32GetSmoothedDepthInSamples(1), d12) << "a ping without depth keeps the smoothed depth";
  d.fDepthMetres = 20.0f;
  vPlaceInAccumulator(1, &d, nullptr, b.data());
  const U32 d20 = T_N_PROCESS_u32DepthToSamples(20.0f);
  EXPECT_EQ(T_N_PROCESS_u32GetSmoothedDepthInSamples(1), (d20 + 7 * d12) >> 3);
  d.bSimulated = TRUE;
  vPlaceInAccumulator(1, &d, nullptr, b.data());
  EXPECT_EQ(T_N_PROCESS_u32GetSmoothedDepthInSamples(1), d20) << "a simulated ping sets it";
  // Overwriting (an imaging column of one ping).
  PING_DESCRIPTOR img = Ping(80, 33, 7.0f);
  img.u32TimeStampMilliSeconds = 1234;
  vOverwriteAccumulator(2, &img);
  RETURN_ACCUMULATOR *a2 = T_N_PROCESS_pGetAccumulator(2);
  EXPECT_EQ(a2->u32NumberOfSamples[a2->u8Use], 80u);
  EXPECT_EQ(a2->u32TimeStamp, 1234u);
  EXPECT_EQ(a2->u32SmoothedDepthInSamples, T_N_PROCESS_u32DepthToSamples(7.0f));
}

TEST_F(Process, HandOverFillsStoreColumnsAndSwaps) {
  std::vector<U8> store(TSU_DATA_LENGTH, 0xEE);
  TSU_STORE_COLUMN col{};
  col.au8Data = store.data();
  col.u32TSUDataLength = TSU_DATA_LENGTH;
  BOOLEAN noise = TRUE;
  EXPECT_EQ(T_N_PROCESS_eGetDataForDisplay(1, &col, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, 0,
                                           FALSE, &noise),
            ACCUMULATOR_HAD_NO_DATA);
  std::vector<U8> s(5000);
  for (U32 i = 0; i < 5000; ++i) s[i] = static_cast<U8>(i % 200);
  PING_DESCRIPTOR d = Ping(5000, 0, 10.0f);
  d.u32TimeStampMilliSeconds = 4242;
  vPlaceInAccumulator(1, &d, nullptr, s.data());
  std::vector<U8> disp(480, 0xEE), zoom(100, 0xEE);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDC"), 87.5f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_EQ(T_N_PROCESS_eGetDataForDisplay(1, &col, disp.data(), 0, 5000, zoom.data(), 1000, 100, nullptr, 0, 0,
                                           nullptr, 480, 100, 0, FALSE, &noise),
            ACCUMULATOR_HAD_NEW_DATA);
  EXPECT_FALSE(noise);
  EXPECT_EQ(col.u8SampleFactor, 3) << "5,000 samples into 2,048";
  EXPECT_EQ(col.u32SamplesInStore, 1666u);
  EXPECT_EQ(col.u32TimeStamp, 4242u);
  EXPECT_EQ(col.fDepthMetres, 10.0f);
  EXPECT_EQ(col.HeadingSource, HEADING_SOURCE_COMPASS);
  EXPECT_EQ(col.fHeadingTrueDegrees, 87.5f);
  EXPECT_EQ(store[0], 3) << "the largest of the first group (samples 0-3)";
  EXPECT_EQ(store[1700], 0xEE) << "nothing written past the stored samples";
  for (U32 i = 0; i < 100; ++i) EXPECT_EQ(zoom[i], s[1000 + i]) << "the zoom from full resolution";
  EXPECT_EQ(disp[0], 12) << "the largest of stored samples 0-3";
  RETURN_ACCUMULATOR *acc = T_N_PROCESS_pGetAccumulator(1);
  EXPECT_EQ(acc->u32TimeStamp, 0u);
  // Nothing new: the last column stays for a forced redraw without a swap.
  const U8 use = acc->u8Use;
  EXPECT_EQ(T_N_PROCESS_eGetDataForDisplay(1, &col, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, 0,
                                           FALSE, &noise),
            ACCUMULATOR_HAD_NO_NEW_DATA);
  col.u32SamplesInStore = 0;
  EXPECT_EQ(T_N_PROCESS_eGetDataForDisplay(1, &col, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, 0, TRUE,
                                           &noise),
            ACCUMULATOR_HAD_NEW_DATA);
  EXPECT_EQ(col.u32SamplesInStore, 1666u);
  EXPECT_EQ(acc->u8Use, use);
  // Emptied accumulators.
  T_N_PROCESS_vClearAllAccumulators();
  EXPECT_EQ(T_N_PROCESS_eGetDataForDisplay(1, &col, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, 0,
                                           FALSE, &noise),
            ACCUMULATOR_HAD_NO_DATA);
  // The real-time strip.
  vPlaceInAccumulator(1, &d, nullptr, s.data());
  std::vector<U8> rts(10);
  T_N_PROCESS_vGetRtsDataForDisplay(1, rts.data(), 4990, 10, 10);
  EXPECT_EQ(rts[9], s[4999]);
  T_N_PROCESS_vGetRtsDataForDisplay(1, rts.data(), 60000, 10, 10);
  EXPECT_EQ(rts[0], 0) << "an offset past the ping";
}

TEST_F(Process, ImagingColumnsAreSharpenedAndStartAtTheBottomInContourMode) {
  std::vector<U8> store(TSU_DATA_LENGTH);
  TSU_STORE_COLUMN col{};
  col.au8Data = store.data();
  col.u32TSUDataLength = TSU_DATA_LENGTH;
  g_sProcess.u32MSSState = 2;  // the 360 head serves the side images: beams 2 and 3 are imaging
  std::vector<U8> flat(800, 100), spike(800, 100), out(800);
  spike[400] = 140;
  auto column = [&](const std::vector<U8> &samples) {
    PING_DESCRIPTOR d = Ping(800, 0, 2.0f);
    std::memcpy(d.pu8GainCorrectedData, samples.data(), 800);
    vOverwriteAccumulator(2, &d);
    BOOLEAN noise = FALSE;
    return T_N_PROCESS_eGetDataForDisplay(2, &col, out.data(), 0, 800, nullptr, 0, 0, nullptr, 0, 0, nullptr, 800, 0, 0,
                                          FALSE, &noise);
  };
  // Without the filter the column is the ping's.
  EXPECT_EQ(column(spike), ACCUMULATOR_HAD_NEW_DATA);
  EXPECT_EQ(out[400], 140);
  // With it, one row later and sharpened.
  NewData("SSSL", SHARP_FILTER_1L);
  column(flat);
  column(flat);
  column(spike);
  EXPECT_EQ(out[400], 90) << "the previous (flat) row, darkened by the spike below it";
  column(flat);
  EXPECT_EQ(out[400], 180);
  // Contour mode: the column starts at the bottom (2 m: 105 samples).
  NewData("SSSL", 0);
  NewData("FVTM", 1);
  std::vector<U8> ramp(800);
  for (U32 i = 0; i < 800; ++i) ramp[i] = static_cast<U8>(i % 250);
  column(ramp);
  const U32 bottom = T_N_PROCESS_u32DepthToSamples(2.0f);
  EXPECT_EQ(out[0], ramp[bottom]);
}

std::vector<std::pair<S32, BEAM>> g_emitted;
void Record(S32 k, BEAM b, U8) { g_emitted.push_back({k, b}); }

TEST_F(Process, PacingGivesAFifthOfTheSpeedPerPing) {
  struct {
    U32 speed;
    U32 pings;
    S32 columns;
  } cases[] = {{5, 10, 10}, {1, 10, 2}, {3, 10, 6}, {20, 3, 12}, {10, 4, 8}};
  for (const auto &c : cases) {
    COLUMN_PACER p;
    g_emitted.clear();
    for (U32 i = 0; i < c.pings; ++i) T_N_PROCESS_vPaceColumns(p, 1, c.speed, TRUE, 0, Record);
    S32 total = 0;
    for (auto &e : g_emitted) total += e.first;
    EXPECT_EQ(total, c.columns) << c.speed;
  }
  // Beams 0 and 1 every cycle, beam 2 every other: beam 2 gets its missing
  // column at the start of every third cycle.
  COLUMN_PACER p;
  g_emitted.clear();
  const std::vector<std::vector<BEAM>> cycles = {{0, 1, 2}, {0, 1}, {0, 1, 2}, {0, 1}, {0, 1, 2}};
  for (const auto &cyc : cycles)
    for (BEAM b : cyc) T_N_PROCESS_vPaceColumns(p, b, 5, FALSE, 0, Record);
  int beam2 = 0;
  for (auto &e : g_emitted) beam2 += e.second == 2 ? e.first : 0;
  EXPECT_EQ(beam2, 3 + 2) << "three pings and two fill-ins";
  // A change of speed starts the counters again.
  COLUMN_PACER q;
  g_emitted.clear();
  T_N_PROCESS_vPaceColumns(q, 0, 1, TRUE, 0, Record);
  T_N_PROCESS_vPaceColumns(q, 0, 1, TRUE, 0, Record);
  T_N_PROCESS_vPaceColumns(q, 0, 5, TRUE, 0, Record);
  EXPECT_EQ(g_emitted.size(), 1u);
  EXPECT_EQ(q.su32PingCnt[0], 0u);
}

TEST_F(Process, PingsWithoutCyclesOrWithUnknownBeamsAndSonarOff) {
  const S32 free0 = FreeDescriptors();
  U32Item("YST1", 1);
  U32Item("SSSP", 5);
  PING_DESCRIPTOR *p = Take(1, 2000);
  p->u8TransmitCycles = 0;
  p->pu8RawSonarData[600] = 250;
  Send(p);
  EXPECT_EQ(FreeDescriptors(), free0);
  EXPECT_EQ(T_N_PROCESS_pGetAccumulator(1)->u32RtsSamples, 0u) << "not processed";
  EXPECT_EQ(g_sProcess.Pacer.su32PingCnt[1], 0u) << "but it paced (speed 5: one column, counters back to 0)";
  EXPECT_EQ(g_sProcess.Pacer.u32ChartSpeed, 5u);
  // Beams beyond the unit's four and the short transmit: returned with a log line.
  for (BEAM b : {BEAM(4), BEAM(7), BEAM(200)}) {
    PING_DESCRIPTOR *q = Take(b, 2000);
    Send(q);
    EXPECT_EQ(FreeDescriptors(), free0) << int(b);
  }
  // A blank column of such a beam does nothing; of a beam 0-3 it empties its accumulator.
  std::vector<U8> s(100, 50);
  PING_DESCRIPTOR d = Ping(100, 0);
  vPlaceInAccumulator(2, &d, nullptr, s.data());
  for (BEAM b : {BEAM(2), BEAM(9), BEAM_NONE}) {
    auto *m = static_cast<MSG_BLANK_SCROLL_PING *>(H_MEMORY_pvMalloc(sizeof(MSG_BLANK_SCROLL_PING)));
    m->Header.Cmd = CMD_ID_BLANK_SCROLL_PING;
    m->Beam = b;
    T_N_PROCESS_vHandleMessage(&m->Header.msghdr);
  }
  EXPECT_EQ(T_N_PROCESS_pGetAccumulator(2)->u32NumberOfSamples[0], 0u);
  // The short transmit is processed into its own item.
  PING_DESCRIPTOR *st = Take(BEAM_NONE, 2000);
  Send(st);
  EXPECT_EQ(FreeDescriptors(), free0);
  EXPECT_EQ(FloatOf("IDES"), 0.0f);
  // Sonar off: local pings go straight back, and 'IDEP' disappears.
  FloatItem("IDEP", 12.0f);
  NewData("ISEN", 0);
  EXPECT_EQ(Item("IDEP"), 0xDEADu);
  PING_DESCRIPTOR *l = Take(1, 2000);
  Send(l);
  EXPECT_EQ(FreeDescriptors(), free0);
  EXPECT_EQ(T_N_PROCESS_pGetAccumulator(1)->u32RtsSamples, 0u);
}

TEST_F(Process, DepthOffsetAndGainSetting) {
  U32Item("YSNF", 0);  // no noise filter: the display data is the gain-corrected raw
  NewData("SEAS", 0);
  std::vector<U8> ref(3000);
  auto run = [&](float offset) {
    FloatItem("YDPO", offset);
    PING_DESCRIPTOR *p = Take(1, 3000);
    for (U32 i = 0; i < 3000; ++i) p->pu8RawSonarData[i] = static_cast<U8>(210 + i % 40);
    Send(p);
    RETURN_ACCUMULATOR *a = T_N_PROCESS_pGetAccumulator(1);
    std::vector<U8> out(a->pu8RtsData, a->pu8RtsData + a->u32RtsSamples);
    return out;
  };
  const std::vector<U8> none = run(0.0f);
  ASSERT_EQ(none.size(), 3000u);
  // +1 m at 1463 m/s and 26 us: 53 samples later.
  const std::vector<U8> later = run(1.0f);
  ASSERT_EQ(later.size(), 3053u);
  EXPECT_EQ(later[52], 0);
  EXPECT_EQ(std::vector<U8>(later.begin() + 53, later.end()), none);
  // -1 m: 53 earlier and 53 shorter.
  const std::vector<U8> earlier = run(-1.0f);
  ASSERT_EQ(earlier.size(), 2947u);
  EXPECT_EQ(std::vector<U8>(earlier.begin(), earlier.end()), std::vector<U8>(none.begin() + 53, none.end()));
  // An offset beyond the ping empties it.
  EXPECT_EQ(run(-100.0f).size(), 0u);
  // Without the full gain curve beam 1's display data is the raw echo almost without gain.
  FloatItem("YDPO", 0.0f);
  NewData("YTVG", 0);
  const std::vector<U8> raw = run(0.0f);
  EXPECT_EQ(raw[400], 210) << "200 x 1 / 1024 = 0, beyond the clutter suppression";
  EXPECT_LT(none[400], raw[400]);
}

TEST_F(Process, BestDepthChoice) {
  struct {
    U32 water;
    BEAM sel;
    float lower;
    float f200, fLF;
    float want;
  } cases[] = {
      {WATER_FRESH, 1, 0, 20, 21, 20},         // 200 kHz preferred up to 175 m
      {WATER_FRESH, 4, 0, 200, 210, 210},      // beyond it the low frequency
      {WATER_SALT_DEEP, 1, 0, 100, 120, 100},  // 20 m apart, below 150 m
      {WATER_SALT_DEEP, 1, 400, 100, 120, 120}, {WATER_SALT_DEEP, 1, 0, 100, 105, 100},
      {WATER_FRESH, 1, 0, 0, 100, 0},  // a lone low frequency only beyond 150 m
      {WATER_FRESH, 1, 0, 0, 160, 160},
  };
  for (const auto &c : cases) {
    g_sProcess.DepthHistory = BEAM_DEPTH_HISTORY{1, 0, 0, 0, 0, 0, 0, 0};
    g_sProcess.u32WaterType = c.water;
    g_sProcess.BeamSelected = c.sel;
    g_sProcess.fLowerDepth = c.lower;
    EXPECT_EQ(T_N_PROCESS_fSelectBestDepthInMeters(c.f200, c.fLF, 0.0f), c.want) << c.f200 << " " << c.fLF;
  }
  // Without short-transmit depths its invalid count passes 7 on the eighth choice.
  g_sProcess.DepthHistory = BEAM_DEPTH_HISTORY{1, 0, 0, 0, 0, 0, 0, 0};
  g_sProcess.u32WaterType = WATER_FRESH;
  for (int i = 0; i < 8; ++i) T_N_PROCESS_fSelectBestDepthInMeters(20, 0, 0);
  EXPECT_EQ(g_sProcess.DepthHistory.u32ShortTxBeamInValidCnt, 8u);
  EXPECT_EQ(g_sProcess.DepthHistory.u32HFBeamValidCnt, 8u);
  // Six valid 200 kHz depths in a row make it win outright, even over a short transmit.
  EXPECT_EQ(T_N_PROCESS_fSelectBestDepthInMeters(20, 0, 4), 20.0f);
  // From the items, in samples.
  EXPECT_NEAR(T_N_PROCESS_u32SelectBestDepthInSamples(500, 0), 500u, 1u);
}

TEST_F(Process, PublishesAtMostFourTimesASecond) {
  const std::vector<std::pair<U32, float>> calls = {{1000, 10}, {1200, 11}, {1251, 12}, {1300, 13}, {1502, 14}};
  std::vector<float> published;
  H_DATABASE_vDeleteEntry(FCID("IDEP"));
  s_u32TestNow = 0;
  T_N_PROCESS_vUpdateDepthInDatabase(1.0f);
  for (const auto &c : calls) {
    s_u32TestNow = c.first;
    T_N_PROCESS_vUpdateDepthInDatabase(c.second);
    published.push_back(FloatOf("IDEP"));
  }
  EXPECT_EQ(published, (std::vector<float>{10, 10, 12, 12, 14}));
  DB_ATTRIBUTES a{};
  H_DATABASE_bFetch(FCID("IDEP"), nullptr, nullptr, &a);
  EXPECT_EQ(a.u32TimeOut, 6u) << "gone 6 s after the last publication";
  EXPECT_EQ(g_sProcess.fCurrentDepth, 14.0f);
  // No depth: nothing published, but the window is used.
  s_u32TestNow = 1800;
  T_N_PROCESS_vUpdateDepthInDatabase(0.0f);
  s_u32TestNow = 1900;
  T_N_PROCESS_vUpdateDepthInDatabase(15.0f);
  EXPECT_EQ(FloatOf("IDEP"), 14.0f);
  // In playback a zero depth does not use the window, and the depth never expires.
  g_sProcess.u32SystemState = STATE_PLAYBACK;
  s_u32TestNow = 2100;
  T_N_PROCESS_vUpdateDepthInDatabase(0.0f);
  s_u32TestNow = 2101;
  T_N_PROCESS_vUpdateDepthInDatabase(16.0f);
  EXPECT_EQ(FloatOf("IDEP"), 16.0f);
  H_DATABASE_bFetch(FCID("IDEP"), nullptr, nullptr, &a);
  EXPECT_EQ(a.u32TimeOut, DB_TIMEOUT_NEVER);
}

TEST_F(Process, BeamSelectionAndPlaybackModes) {
  // Over the unit's transducers: 3 selects both down beams where there is a
  // low-frequency one, else the 200 kHz beam; selecting it primes the depth counters.
  int both = 0, alone = 0;
  for (U32 t = 0; t <= 18; ++t) {
    U32Item("YST1", t);
    const U32 b = S_TRANSDUCER_u32GetBeamsForTransducerAndSource(t, SONAR_SOURCE_2D) & g_sProcess.u32SupportedBeams;
    NewData("YSSV", 3);
    EXPECT_EQ(g_sProcess.BeamSelected, (b & 0x6u) != 0 ? 4 : 1) << t;
    g_sProcess.DepthHistory.u32LFBeamValidCnt = 0;
    NewData("YSSV", 0);
    if ((b & 0x6u) != 0) {
      ++both;
      EXPECT_EQ(g_sProcess.BeamSelected, 0) << t;
      EXPECT_EQ(g_sProcess.DepthHistory.u32LFBeamValidCnt, 6u) << t;
    } else {
      ++alone;
      EXPECT_EQ(g_sProcess.BeamSelected, 1) << t;
    }
  }
  EXPECT_GT(both, 0);
  EXPECT_GT(alone, 0);
  // Playback: the same mode does nothing; a new direction refills six pings first.
  NewData("CCST", STATE_PLAYBACK);
  EXPECT_TRUE(g_sProcess.bPrepareForPlayback);
  T_N_PROCESS_vSetPlaybackMode(PLAYBACK_MODE_FORWARD);
  EXPECT_EQ(g_sProcess.u32RefillAccumulatorBeams, 0u);
  T_N_PROCESS_vSetPlaybackMode(PLAYBACK_MODE_FORWARD);
  EXPECT_EQ(g_sProcess.u32RefillAccumulatorBeams, 0u);
  T_N_PROCESS_vSetPlaybackMode(PLAYBACK_MODE_REVERSE);
  EXPECT_TRUE(g_sProcess.bReverseScroll);
  EXPECT_EQ(g_sProcess.u32RefillAccumulatorBeams, 6u);
  for (int i = 0; i < 6; ++i) {
    PING_DESCRIPTOR *p = Take(1, 500);
    p->u8TransmitCycles = 0;
    Send(p);
  }
  EXPECT_EQ(g_sProcess.u32RefillAccumulatorBeams, 0u);
  EXPECT_EQ(g_sProcess.Pacer.u32ChartSpeed, 0u) << "no columns while refilling";
  // Leaving playback ends the reverse scroll.
  g_sProcess.u32SystemState = STATE_NORMAL_RUN;
  T_N_PROCESS_vSetPlaybackMode(PLAYBACK_MODE_STOP);
  EXPECT_FALSE(g_sProcess.bReverseScroll);
}

TEST_F(Process, NoiseCutOffFollowsTheNoise) {
  U32Item("YSNF", 25);
  U32Item("SSZC", 5);
  PING_DESCRIPTOR d = Ping(100, 0);
  std::vector<U8> raw(100, 40);
  d.pu8RawSonarData = raw.data();
  d.Beam = 1;
  d.u8NoiseLevel = 10;
  d.u8PeakNoiseLevel = 60;
  U32 cutoff = 0;
  // Target 10 + 25 x 0.02 x 50 = 35; steps of at most 20 at 0.15 (a wide noise band).
  vFilterSonarData(&d, &cutoff);
  EXPECT_FLOAT_EQ(T_N_PROCESS_fNoiseCutoff(1), 3.0f);
  EXPECT_EQ(cutoff, 5u) << "at least the lowest cut-off";
  vFilterSonarData(&d, &cutoff);
  EXPECT_FLOAT_EQ(T_N_PROCESS_fNoiseCutoff(1), 6.0f);
  EXPECT_EQ(cutoff, 6u);
  EXPECT_TRUE(g_sProcess.bExpAverageSelect) << "the filter switches the averaging on";
  // Falling noise: slowly (0.04).
  d.u8NoiseLevel = d.u8PeakNoiseLevel = 0;
  vFilterSonarData(&d, &cutoff);
  EXPECT_FLOAT_EQ(T_N_PROCESS_fNoiseCutoff(1), 6.0f - 6.0f * 0.04f);
  // Each beam and the short transmit keep their own.
  EXPECT_EQ(T_N_PROCESS_fNoiseCutoff(0), 0.0f);
  d.Beam = BEAM_NONE;
  d.u8NoiseLevel = 10;
  d.u8PeakNoiseLevel = 60;
  vFilterSonarData(&d, &cutoff);
  EXPECT_FLOAT_EQ(T_N_PROCESS_fNoiseCutoff(PROCESS_SLOT_SHORT_TX), 3.0f);
  // The filter off: no running cut-off, only the lowest, and no averaging.
  U32Item("YSNF", 0);
  d.Beam = 1;
  vFilterSonarData(&d, &cutoff);
  EXPECT_EQ(T_N_PROCESS_fNoiseCutoff(1), 0.0f);
  EXPECT_EQ(cutoff, 5u);
  EXPECT_FALSE(g_sProcess.bExpAverageSelect);
}

TEST_F(Process, PingPeriodOfThe200kHzBeam) {
  U32 expect[] = {1000, 100, 100, 100, 300};
  U32 now = 1000;
  const U32 gaps[] = {0, 100, 100, 150, 300};
  for (int i = 0; i < 5; ++i) {
    now += gaps[i];
    s_u32TestNow = now;
    PING_DESCRIPTOR *p = Take(1, 500);
    Send(p);
    EXPECT_EQ(Item("CSPT"), expect[i]) << i;
  }
}

TEST_F(Process, RecordingThatCannotOpenIsSwitchedOff) {
  U32Item("CSRE", 1);
  NewData("CSRE", 1);
  EXPECT_FALSE(g_sProcess.bRecordSonarActive);
  EXPECT_EQ(Item("CSRE"), 0u);
}

TEST_F(Process, PlaybackBackwardsWritesNoDepthItems) {
  g_sProcess.u32SystemState = STATE_PLAYBACK;
  g_sProcess.bReverseScroll = TRUE;
  H_DATABASE_vDeleteEntry(FCID("IDE2"));
  H_DATABASE_vDeleteEntry(FCID("IDEP"));
  for (int i = 0; i < 3; ++i) {
    s_u32TestNow += 100;
    PING_DESCRIPTOR *p = Take(1, 3000);
    for (U32 k = 600; k < 640; ++k) p->pu8RawSonarData[k] = 250;
    Send(p);
  }
  EXPECT_EQ(Item("IDE2"), 0xDEADu);
  EXPECT_EQ(Item("IDEP"), 0xDEADu);
  // Forwards the same pings publish.
  g_sProcess.bReverseScroll = FALSE;
  s_u32TestNow += 1000;
  PING_DESCRIPTOR *p = Take(1, 3000);
  for (U32 k = 600; k < 640; ++k) p->pu8RawSonarData[k] = 250;
  Send(p);
  EXPECT_NE(Item("IDE2"), 0xDEADu);
}

TEST_F(Process, NoiseTooHighFlagsTheColumn) {
  // Beam 0: the flag sets at 145 + 25 and clears at 145 or below.
  T_N_PROCESS_vUpdateNoiseTooHighFlags(0, 160);
  EXPECT_FALSE(bNoiseTooHighFlag[0]);
  T_N_PROCESS_vUpdateNoiseTooHighFlags(0, 200);
  EXPECT_TRUE(bNoiseTooHighFlag[0]);
  std::vector<U8> s(10, 1);
  PING_DESCRIPTOR d = Ping(10, 0);
  vPlaceInAccumulator(0, &d, nullptr, s.data());
  BOOLEAN noise = FALSE;
  T_N_PROCESS_eGetDataForDisplay(0, nullptr, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, 0, FALSE,
                                 &noise);
  EXPECT_TRUE(noise) << "the column carries the flag";
  // Decay: 500 ms later the damped value halves (a = 1).
  s_u32TestNow += 500;
  T_N_PROCESS_vUpdateNoiseTooHighFlags(0, 0);
  EXPECT_FALSE(bNoiseTooHighFlag[0]) << "100 is below the threshold";
  // The other beams never reach 255 + 25.
  T_N_PROCESS_vUpdateNoiseTooHighFlags(1, 255);
  EXPECT_FALSE(bNoiseTooHighFlag[1]);
  T_N_PROCESS_vUpdateNoiseTooHighFlags(9, 255);
}

TEST_F(Process, ShutDownOnlyReturnsDescriptors) {
  const S32 free0 = FreeDescriptors();
  auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  m->Cmd = CMD_ID_SHUTDOWN;
  T_N_PROCESS_vHandleMessage(&m->msghdr);
  PING_DESCRIPTOR *p = Take(1, 2000);
  Send(p);
  EXPECT_EQ(FreeDescriptors(), free0);
  EXPECT_EQ(T_N_PROCESS_pGetAccumulator(1)->u32RtsSamples, 0u);
}

TEST_F(Process, ItemsAtStart) {
  EXPECT_EQ(Item("TSNR"), static_cast<U32>(M_PROCESS));
  EXPECT_EQ(Item("SSCL"), 5u);
  EXPECT_EQ(Item("YSNF"), 25u);
  EXPECT_EQ(Item("SSN4"), 255u);
  EXPECT_EQ(Item("CSRB"), 255u);
  EXPECT_EQ(Item("BDEP"), FCID("IDEP"));
  EXPECT_FLOAT_EQ(FloatOf("SSSD"), 0.3048f);
  // A stored value wins at start; a reset brings the default back.
  U32Item("SSCL", 8);
  T_N_PROCESS_vRegisterDatabaseItems(FALSE);
  EXPECT_EQ(Item("SSCL"), 8u);
  T_N_PROCESS_vRegisterDatabaseItems(TRUE);
  EXPECT_EQ(Item("SSCL"), 5u);
  Drain(M_PROCESS);
  // Salt water: the speed of sound.
  NewData("YSWA", WATER_SALT_DEEP);
  EXPECT_EQ(g_u32SpeedOfSoundInWater.load(), 1500u);
  NewData("YSWA", WATER_FRESH);
  EXPECT_EQ(g_u32SpeedOfSoundInWater.load(), 1463u);
}

}  // namespace
