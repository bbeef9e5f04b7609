// The sonar simulator replaying an echo stream from its two files, built here
// byte by byte: the record's fields reach the descriptor, the index decides the
// order and loops, and broken records are stepped over without a reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "database/h_database.h"
#include "fcid.h"
#include "s_synthsim.h"
#include "sonar_test.h"

namespace {

using Bytes = std::vector<U8>;

void Be32(Bytes &b, U32 v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<U8>(v >> s));
}

struct RECORD {
  U8 beam;
  U32 hertz;
  S32 lon, lat;
  U8 cycles, power;
  U32 samples;  // the count written; the sample bytes are `data`
  U32 periodUs;
  Bytes data;
};

Bytes Encode(const RECORD &r) {
  Bytes b{r.beam};
  Be32(b, r.hertz);
  Be32(b, static_cast<U32>(r.lon));
  Be32(b, static_cast<U32>(r.lat));
  b.push_back(r.cycles);
  b.push_back(r.power);
  Be32(b, r.samples);
  Be32(b, r.periodUs);
  b.insert(b.end(), r.data.begin(), r.data.end());
  return b;
}

// The record of the example: beam 1, 200 kHz, 4 samples of 26 us.
RECORD Example(void) { return {1, 200000, 1000, -2000, 12, 1, 4, 26, {10, 20, 30, 40}}; }

RECORD Of(U8 beam, U32 hertz, U32 n, U8 fill) { return {beam, hertz, 0, 0, 3, 2, n, 13, Bytes(n, fill)}; }

class Synthsim : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    S_SYNTHSIM_vClose();
    std::filesystem::create_directories(root_ / "usr/velmar/SONARSIM");
    raw_.assign(SONAR_MAX_SAMPLES + 16, 0xEE);
  }
  void TearDown() override {
    S_SYNTHSIM_vClose();
    SonarTest::TearDown();
  }
  void Write(const char *name, const Bytes &b) {
    std::ofstream f(root_ / "usr/velmar/SONARSIM" / name, std::ios::binary);
    f.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // The records one after another in the data file; the index lists the
  // offsets of `order` (all of them in file order when empty).
  std::vector<U32> Files(const std::vector<RECORD> &records, std::vector<size_t> order = {}) {
    Bytes data, index;
    std::vector<U32> offsets;
    for (const RECORD &r : records) {
      offsets.push_back(static_cast<U32>(data.size()));
      const Bytes b = Encode(r);
      data.insert(data.end(), b.begin(), b.end());
    }
    if (order.empty())
      for (size_t i = 0; i < records.size(); ++i) order.push_back(i);
    for (size_t i : order) Be32(index, offsets[i]);
    Write("HDFV.SON", data);
    Write("HDFV.IDX", index);
    return offsets;
  }
  // One call on a descriptor about to ping `beam`.
  PING_DESCRIPTOR Call(BEAM beam = BEAM_NONE) {
    PING_DESCRIPTOR d{};
    d.Beam = beam;
    d.bSimulated = TRUE;
    d.u8Transducer = 10;
    d.u32PingIndex = 77;
    d.pu8RawSonarData = raw_.data();
    EXPECT_EQ(S_SYNTHSIM_fSynthesizeReturn(&d), 0.0f);
    return d;
  }
  std::vector<U8> raw_;
};

TEST_F(Synthsim, TheExampleRecordFillsTheDescriptorWithTheBoatsPosition) {
  const Bytes b = Encode(Example());
  ASSERT_EQ(b.size(), 27u);
  EXPECT_EQ(b, (Bytes{1, 0, 3, 0x0D, 0x40, 0, 0, 3, 0xE8, 0xFF, 0xFF, 0xF8, 0x30, 12,
                      1, 0, 0, 0,    4,    0, 0, 0, 26,   10,   20,   30,   40}));
  Files({Example()});
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5555, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -7777, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  const PING_DESCRIPTOR d = Call(BEAM_IMAGING_1);
  EXPECT_EQ(d.Beam, BEAM_200KHZ);
  EXPECT_EQ(d.u32TransmitFrequencyHertz, 200000u);
  EXPECT_EQ(d.u8TransmitCycles, 12);
  EXPECT_EQ(d.u8TransmitPower, 1);
  EXPECT_EQ(d.u32NumberOfSamples, 4u);
  EXPECT_EQ(d.u32SamplePeriodMicroSeconds, 26u);
  EXPECT_EQ(Bytes(raw_.begin(), raw_.begin() + 5), (Bytes{10, 20, 30, 40, 0xEE}));
  EXPECT_EQ(d.Location.s32LatitudeMM, 5555);
  EXPECT_EQ(d.Location.s32LongitudeMM, -7777);
  EXPECT_TRUE(d.Location.bPositionValid);
  EXPECT_FALSE(d.bSimulated);
  // What the record does not hold stays as the caller left it.
  EXPECT_EQ(d.u8Transducer, 10);
  EXPECT_EQ(d.u32PingIndex, 77u);
}

TEST_F(Synthsim, WithoutAPositionThePingHasNone) {
  Files({Example()});
  const PING_DESCRIPTOR d = Call();
  EXPECT_EQ(d.Beam, BEAM_200KHZ);
  EXPECT_FALSE(d.Location.bPositionValid);
  EXPECT_FALSE(d.bSimulated);
}

TEST_F(Synthsim, TheIndexDecidesTheOrderAndTheStreamLoops) {
  // Records of all four beams, played 2, 0, 1, 3 and again from the start.
  Files({Of(0, 83000, 10, 0), Of(1, 200000, 20, 1), Of(2, 455000, 30, 2), Of(3, 455000, 40, 3)}, {2, 0, 1, 3});
  std::vector<std::pair<BEAM, U32>> got;
  for (int i = 0; i < 9; ++i) {
    const PING_DESCRIPTOR d = Call(BEAM_IMAGING_1);
    got.emplace_back(d.Beam, d.u32NumberOfSamples);
    EXPECT_EQ(raw_[0], d.Beam);
  }
  const std::vector<std::pair<BEAM, U32>> want{{2, 30}, {0, 10}, {1, 20}, {3, 40}, {2, 30},
                                               {0, 10}, {1, 20}, {3, 40}, {2, 30}};
  EXPECT_EQ(got, want);
}

TEST_F(Synthsim, AnEntryOfTheLastRecordRestartsTheStreamAfterIt) {
  // The second entry is the data file's last record: the third entry is never played.
  Files({Of(0, 83000, 5, 0), Of(1, 200000, 6, 0), Of(2, 455000, 7, 0)}, {0, 2, 1});
  std::vector<BEAM> got;
  for (int i = 0; i < 5; ++i) got.push_back(Call().Beam);
  EXPECT_EQ(got, (std::vector<BEAM>{0, 2, 0, 2, 0}));
}

TEST_F(Synthsim, TheLimitsOfBeamAndSampleCountAreAcceptedAndBeyondSkipped) {
  struct CASE {
    U8 beam;
    U32 samples;
    bool taken;
  } cases[] = {{3, 4, true}, {4, 4, false}, {255, 4, false}, {0, 55000, true}, {0, 55001, false}};
  for (const CASE &c : cases) {
    SCOPED_TRACE(testing::Message() << "beam " << int(c.beam) << ", " << c.samples << " samples");
    S_SYNTHSIM_vClose();
    raw_.assign(raw_.size(), 0xEE);
    // The broken record comes first; the good one after it is played instead
    // within the same call.
    Files({Of(c.beam, 455000, c.samples, 9), Of(1, 200000, 3, 7)});
    const PING_DESCRIPTOR d = Call();
    if (c.taken) {
      EXPECT_EQ(d.Beam, c.beam);
      EXPECT_EQ(d.u32NumberOfSamples, c.samples);
      EXPECT_EQ(raw_[c.samples - 1], 9);
    } else {
      EXPECT_EQ(d.Beam, BEAM_200KHZ);
      EXPECT_EQ(d.u32NumberOfSamples, 3u);
      EXPECT_EQ(raw_[0], 7);
      EXPECT_EQ(raw_[3], 0xEE);  // nothing of the broken record was taken
    }
  }
}

TEST_F(Synthsim, RecordsCutShortOrBeyondTheFileAreSkipped) {
  Bytes data = Encode(Of(1, 200000, 3, 7));
  const U32 cut = static_cast<U32>(data.size());
  Bytes last = Encode(Of(2, 455000, 100, 5));
  last.resize(60);  // claims 100 samples, holds 37
  data.insert(data.end(), last.begin(), last.end());
  Bytes index;
  for (U32 off : {cut, 0xFFFFFF00u, cut + 50, 0u}) Be32(index, off);
  Write("HDFV.SON", data);
  Write("HDFV.IDX", index);
  const PING_DESCRIPTOR d = Call();
  EXPECT_EQ(d.Beam, BEAM_200KHZ);
  EXPECT_EQ(d.u32NumberOfSamples, 3u);
  EXPECT_EQ(raw_[3], 0xEE);
}

TEST_F(Synthsim, AStreamOfBrokenRecordsEndsTheCallWithNothingFilled) {
  Bytes data = Encode(Of(7, 1, 1, 1)), index;
  for (int i = 0; i < 1000; ++i) Be32(index, 0);
  Write("HDFV.SON", data);
  Write("HDFV.IDX", index);
  for (int i = 0; i < 3; ++i) {
    const PING_DESCRIPTOR d = Call(BEAM_NONE);
    EXPECT_EQ(d.Beam, BEAM_NONE);
    EXPECT_TRUE(d.bSimulated);
    EXPECT_EQ(raw_[0], 0xEE);
  }
}

TEST_F(Synthsim, MissingOrEmptyFilesFillNothing) {
  // No data file: nothing, and the opening is tried again at the next call.
  EXPECT_EQ(Call().Beam, BEAM_NONE);
  Files({Example()});
  EXPECT_EQ(Call().Beam, BEAM_200KHZ);

  // An index without a whole entry counts as no index: nothing, for good.
  for (const Bytes &idx : {Bytes{}, Bytes{0, 0}}) {
    S_SYNTHSIM_vClose();
    Write("HDFV.IDX", idx);
    EXPECT_EQ(Call().Beam, BEAM_NONE);
    Files({Example()});
    EXPECT_EQ(Call().Beam, BEAM_NONE);
  }

  // No index at all, likewise.
  S_SYNTHSIM_vClose();
  std::filesystem::remove(root_ / "usr/velmar/SONARSIM/HDFV.IDX");
  EXPECT_EQ(Call().Beam, BEAM_NONE);
}

}  // namespace
