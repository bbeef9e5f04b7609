// Sonar recordings: pings written as the sonar processing task writes them,
// read back by the Python reader; recordings of the Python writer (every magic
// variant, unknown tags) played back forward, in reverse and fast; numbers,
// free space, the largest recording and the figures.
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "card/t_mmc_record.h"
#include "card_oracle.h"
#include "card_task.h"
#include "history/s_tsu.h"
#include "t_mmc_record_task.h"

namespace {

// The tests of a failing recording set this entry to TRUE beforehand and expect FALSE once the
// unit has ended the recording by itself.
const FOURCHARID CSRE = FCID("CSRE");

// The id must have at least four characters. Whether the entry was found is not reported; the
// value starts at 0 before the fetch.
U32 Fetch(const char *id) {
  U32 v = 0;
  H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
  return v;
}
// The same for entries kept as floating point numbers, which are fetched by a call of their own.
float FetchF(const char *id) {
  float v = 0;
  H_DATABASE_bFetchFloat(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
  return v;
}

// One ping as a test sends it, with its samples.
struct Ping {
  // The pointer to the samples is not set here or by MakePing. The caller sets it once the ping
  // has reached its final place, because a copy of the vector has its samples at another address.
  PING_DESCRIPTOR d{};
  std::vector<U8> samples;
};

// The seed fixes the samples and several of the fields, so each ping of a test can be told from
// the others while every run sees the same data.
Ping MakePing(U8 beam, U32 timeMs, U32 n, U32 seed, bool bSimulated = false) {
  Ping p;
  std::mt19937 rng(seed);
  p.samples.resize(n);
  for (U8 &s : p.samples) s = static_cast<U8>(rng());
  p.d.Beam = beam;
  p.d.u8Transducer = 5;
  // Runs through 0 to 3, so seeds that are multiples of four give pings without transmit cycles.
  p.d.u8TransmitCycles = static_cast<U8>(seed % 4);
  p.d.u8TransmitPower = 7;
  p.d.u8NoiseLevel = 11;
  p.d.u8PeakNoiseLevel = 12;
  p.d.bSimulated = bSimulated;
  p.d.u32TransmitFrequencyHertz = 83000 + beam;
  p.d.u32SamplePeriodMicroSeconds = 25;
  p.d.u32NumberOfSamples = n;
  p.d.u32TimeStampMilliSeconds = timeMs;
  p.d.u32PPIPositionInfo = seed * 3;
  // The place moves with the seed, so a record read in place of its neighbour shows in the
  // position too.
  p.d.Location = {TRUE, -1000 - static_cast<S32>(seed), 2000 + static_cast<S32>(seed)};
  return p;
}

// The Python reader's line for a record the unit wrote.
std::string ExpectedLine(const Ping &p, U32 entry, U32 ts, U32 offset, U32 index, U32 heading, U32 speed) {
  // ts is printed twice, as "ts" and as "T", and the beam as "beam" and as "B". The entry counts
  // within one beam, while the index counts over all of them. The samples appear as their number
  // and their CRC.
  char line[512];
  std::snprintf(line, sizeof line,
                "beam %u entry %u ts %u offset %u sim %d I %u T %u LON %d LAT %d H %u S %u P %u B %u X %u F %u C %u W "
                "%u SP %u N %u PN %u K %u crc %08x",
                p.d.Beam, entry, ts, offset, p.d.bSimulated ? 1 : 0, index, ts, p.d.Location.s32LongitudeMM,
                p.d.Location.s32LatitudeMM, heading, speed, p.d.u32PPIPositionInfo, p.d.Beam, p.d.u8Transducer,
                p.d.u32TransmitFrequencyHertz, p.d.u8TransmitCycles, p.d.u8TransmitPower,
                p.d.u32SamplePeriodMicroSeconds, p.d.u8NoiseLevel, p.d.u8PeakNoiseLevel,
                static_cast<unsigned>(p.samples.size()), cardoracle::Crc(p.samples.data(), p.samples.size()));
  return line;
}

// A line's values by their names ("beam 0 entry 3 ..." -> {beam: 0, entry: 3, ...}).
std::map<std::string, std::string> Fields(const std::string &line) {
  // Names and values take turns, separated by white space, so the line must hold whole pairs; one
  // extra word would shift all that follows.
  std::map<std::string, std::string> f;
  std::istringstream in(line);
  std::string k, v;
  while (in >> k >> v) f[k] = v;
  return f;
}

// What the playback gave, in the terms both sides know.
std::string Played(const PING_DESCRIPTOR &d) {
  // The order of the parts must be the same as in the overload below, since the two strings are
  // compared as they are. The samples must still be in the buffer, as their CRC is taken here.
  char line[256];
  std::snprintf(line, sizeof line, "%u/%u/%u/%d/%d/%u/%u/%u/%u/%u/%u/%u/%08x", d.Beam, d.u32PingIndex,
                d.u32TimeStampMilliSeconds, d.Location.s32LongitudeMM, d.Location.s32LatitudeMM, d.u32PPIPositionInfo,
                d.u8Transducer, d.u32TransmitFrequencyHertz, d.u8TransmitCycles, d.u8TransmitPower,
                d.u32SamplePeriodMicroSeconds, d.u32NumberOfSamples,
                cardoracle::Crc(d.pu8RawSonarData, d.u32NumberOfSamples));
  return line;
}
// Takes its own copy because looking up a name that is missing adds it to the map. A missing field
// gives an empty part, which then fails the comparison.
std::string Played(std::map<std::string, std::string> f) {
  return f["B"] + "/" + f["I"] + "/" + f["T"] + "/" + f["LON"] + "/" + f["LAT"] + "/" + f["P"] + "/" + f["X"] + "/" +
         f["F"] + "/" + f["C"] + "/" + f["W"] + "/" + f["SP"] + "/" + f["K"] + "/" + f["crc"];
}

std::vector<std::string> Lines(const std::string &text, const char *prefix) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

// Fixture for recording and playback on card "c". RecordBeamZero gives back the lines that Play
// should return for the same pings, so the two lists can be compared directly. Recording and
// playback files are closed around each test.
class Recordings : public CardTask {
 protected:
  void SetUp() override {
    CardTask::SetUp();
    // Room for the largest ping, since Play lets the unit write the samples of any ping into this
    // one buffer.
    samples_.assign(SONAR_MAX_SAMPLES, 0);
    // FALSE without a name closes a playback that an earlier test may have left open.
    T_MMC_bOpenPlaybackFile(FALSE, nullptr);
  }
  void TearDown() override {
    // FALSE keeps the files of the recording; TRUE would remove them. The files are closed before
    // the base class clears up.
    T_MMC_vCloseSonarMMCFiles(FALSE);
    T_MMC_bOpenPlaybackFile(FALSE, nullptr);
    CardTask::TearDown();
  }
  std::string UseCard() {
    const std::string card = Card("c");
    Insert(0, "c");
    Start();
    // Mail from inserting the card and from the start is thrown away, so that a test sees just
    // what it causes itself.
    testsupport::Drain(testsupport::kViewMbox);
    return card;
  }
  // count pings of beam 0 with samples each, 100 ms apart, into the open
  // recording; the lines playback should give for them, in order.
  std::vector<std::string> RecordBeamZero(U32 count, U32 samples) {
    std::vector<std::string> written;
    // One set of samples serves all the pings; the time and the position value are what tell them
    // apart.
    Ping p = MakePing(0, 0, samples, 7);
    p.d.pu8RawSonarData = p.samples.data();
    for (U32 i = 0; i < count; ++i) {
      // The first ping is at 0, so these stamps are already times since the start of the
      // recording, which is what playback gives back.
      p.d.u32TimeStampMilliSeconds = 100 * i;
      p.d.u32PPIPositionInfo = i;
      T_MMC_vSaveRawDataToMMC(&p.d);
      PING_DESCRIPTOR d = p.d;
      // The index is counted from 0, so the expected lines are right only for pings that are the
      // first in their recording.
      d.u32PingIndex = i;
      written.push_back(Played(d));
    }
    return written;
  }
  // Plays in the mode until nothing comes or `most` calls; the pings read.
  std::vector<std::string> Play(PLAYBACK_MODE_TYPE mode, int most = 400, std::vector<U32> *pResults = nullptr) {
    std::vector<std::string> out;
    // The mode is also put into the database, because the unit changes it there when playback
    // reaches its end and the loop below watches for that.
    H_DATABASE_bUpdateEverythingU32(FCID("CPSP"), mode, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    for (int i = 0; i < most; ++i) {
      PING_DESCRIPTOR d{};
      d.pu8RawSonarData = samples_.data();
      // Starts at an impossible value, so the check below fails if the call does not set a delay.
      S32 delay = -1;
      BOOLEAN seek = FALSE;
      const U32 r = T_MMC_u32ReadPingFromMMC(&d, &delay, mode, &seek);
      EXPECT_GE(delay, 0);
      if (pResults != nullptr) pResults->push_back(r);
      // The line is made at once because the next call uses the same sample buffer.
      if (r == T_MMC_PING_READ) out.push_back(Played(d));
      // A call without a ping does not end the loop by itself; the unit must also have gone to
      // pause. Modes that go on giving blanks are ended by the limit on the calls.
      if (r == T_MMC_PING_NONE && Fetch("CPSP") == PLAYBACK_MODE_PAUSED) break;
    }
    return out;
  }
  std::vector<U8> samples_;
};

// Gives the values that the recording tests look for in the header and the records. In the header
// 14.6 appears as 15, 1013.4 as 1013 and 12.06 volts as 121 tenths.
void SetNavigation() {
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 2000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -1000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1700000000, P_NORMAL, D_DATETIME, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), 14.6f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("IBAR"), 1013.4f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("YSWA"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("IVLT"), 12.06f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SMDL"), 44, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 10.0f, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  // The two heading entries differ on purpose: the records are expected to hold 2500, which is
  // 250.0 in tenths and so comes from this one.
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDC"), 250.0f, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), 3.5f, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 15.5f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

TEST_F(Recordings, ScriptedPingsMakeFilesThatThePythonReaderFindsExact) {
  const std::string card = UseCard();
  SetNavigation();
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  EXPECT_EQ(Fetch("SFSR"), 1u);
  // The view task hears of the start.
  bool told = false;
  // Empties the mailbox and disposes of each mail. Past the header, the fields are read only when
  // the command is the expected one, because other mail may have another layout.
  while (RTXCMSG *p = L_MBOX_Receive(testsupport::kViewMbox)) {
    auto *m = reinterpret_cast<MSG_PING_VIEW_START *>(p);
    if (m->header.Cmd == CMD_ID_PING_START) {
      told = true;
      EXPECT_EQ(m->u32StartDateTime, 1700000000u);
      EXPECT_EQ(m->u8DeviceNumber, 0);
      EXPECT_EQ(std::string(m->sFileName, 6), "R00001");
      EXPECT_GT(m->u32CardSizeKB, 0u);
    }
    H_MEMORY_vDumpMail(p);
  }
  EXPECT_TRUE(told);

  // Beams 0 and 1 in turn, then one 360 ping; a simulated one among them.
  std::vector<Ping> pings;
  // Even numbers go to beam 0 and odd ones to beam 1, 70 ms apart. Number 4 has no samples at all
  // and number 3 is simulated, so both special cases lie inside the recording and not at its ends.
  for (U32 i = 0; i < 9; ++i) pings.push_back(MakePing(i % 2, 5000 + 70 * i, i == 4 ? 0 : 100 + 37 * i, i, i == 3));
  pings.push_back(MakePing(4, 6000, 55, 99));
  std::vector<std::string> expected;
  // Indexed by beam, 0 to 4.
  U32 offsets[5] = {}, entries[5] = {};
  for (U32 i = 0; i < pings.size(); ++i) {
    // The pointer is set now that the vector has stopped growing; growing it could move the pings.
    pings[i].d.pu8RawSonarData = pings[i].samples.data();
    T_MMC_vSaveRawDataToMMC(&pings[i].d);
    const U8 b = pings[i].d.Beam;
    // Times in the recording count from its first ping, which was sent at 5,000 ms.
    const U32 ts = pings[i].d.u32TimeStampMilliSeconds - 5000;
    // Heading and speed are in tenths, 250.0 and 3.5, with bit 16 set as well. The index i runs
    // over all beams, the entry number within one.
    expected.push_back(ExpectedLine(pings[i], entries[b]++, ts, offsets[b], i, 0x10000 | 2500, 0x10000 | 35));
    // A record is 72 bytes and its samples. The first ping of beam 0 has 100 samples and the
    // second 174, so its records start at 0, 172 and 418.
    offsets[b] += 72 + static_cast<U32>(pings[i].samples.size());
  }
  EXPECT_EQ(Fetch("CRCP"), 140u) << "beam 0 pings every 140 ms";
  EXPECT_EQ(Fetch("CRAV"), 140u);
  // The size shown is the sum over the beams of all records written so far.
  EXPECT_EQ(Fetch("CRBS"), offsets[0] + offsets[1] + offsets[4]);
  T_MMC_vCloseSonarMMCFiles(FALSE);

  const std::string out = cardoracle::Python("rec-read " + card + "/RECORD R00001");
  EXPECT_NE(out.find("header bytes 64\n"), std::string::npos) << out;
  EXPECT_NE(out.find("version 193 water 1 battery 121 valid 1 model 44 temp 15 pressure 1013\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("start time 1700000000 x -1000 y 2000 name R00001.SON\n"), std::string::npos) << out;
  // The size in the header is that of the last ping, the one of beam 4 with 55 samples: 127 bytes.
  const U32 lastSize = 72 + 55;
  // The total is 6,000 - 5,000 = 1,000 ms, and 70 is the time of the second ping. The mask has one
  // bit for each beam that pinged: 1 + 2 + 16 = 19 for beams 0, 1 and 4.
  const std::string counts = "pings 10 total 1000 size " + std::to_string(lastSize) + " first 70 mask 19\n";
  EXPECT_NE(out.find(counts), std::string::npos) << out;
  // The Python reader lists beam by beam, index order.
  std::vector<std::string> byBeam;
  for (U32 b : {0u, 1u, 4u})
    for (const auto &e : expected)
      if (Fields(e)["beam"] == std::to_string(b)) byBeam.push_back(e);
  EXPECT_EQ(Lines(out, "beam"), byBeam);

  // The recording is in the list, and plays back as written.
  char name[64];
  U32 pos = 0;
  // The list names the recording by its DAT file.
  ASSERT_EQ(T_MMC_eFindLatestThumbnail(name, THUMBNAIL_RECORDING_TYPE, &pos), THUMBNAIL_RECORDING_TYPE);
  EXPECT_STREQ(name, "/mnt/mmc0/RECORD/R00001.DAT");
  // Opened here by the SON name, while other tests use the DAT name; both must lead to the same
  // recording.
  ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, "/mnt/mmc0/RECORD/R00001.SON"));
  std::vector<std::string> inTimeOrder;
  for (const auto &e : expected) inTimeOrder.push_back(Played(Fields(e)));
  // The beams lie in separate files, so playback has to merge them by time to give back the order
  // in which they were sent.
  EXPECT_EQ(Play(PLAYBACK_MODE_FORWARD), inTimeOrder);
}

// A card pulled before the close keeps a header naming the recording, its
// start time and place; the close completes it in place.
TEST_F(Recordings, TheHeaderIsOnTheCardFromTheStartAndCompletedAtTheClose) {
  const std::string card = UseCard();
  SetNavigation();
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  const std::string dat = card + "/RECORD/R00001.DAT";
  // The checks are made right after the opening and again after three pings, since the header must
  // not change in between.
  for (U32 pings : {0u, 3u}) {
    SCOPED_TRACE(pings);
    RecordBeamZero(pings, 10);
    // The header already has its full 64 bytes, so completing it later needs no more room on the
    // card.
    EXPECT_EQ(std::filesystem::file_size(dat), 64u);
    const std::string out = cardoracle::Python("rec-read " + card + "/RECORD R00001");
    EXPECT_NE(out.find("version 193 water 1 battery 121 valid 1 model 44 temp 15 pressure 1013\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("start time 1700000000 x -1000 y 2000 name R00001.SON\n"), std::string::npos) << out;
    EXPECT_NE(out.find("pings 0 total 0 size 0 first 0 mask 0\n"), std::string::npos) << "counts come at the close";
  }
  T_MMC_vCloseSonarMMCFiles(FALSE);
  EXPECT_EQ(std::filesystem::file_size(dat), 64u);
  const std::string out = cardoracle::Python("rec-read " + card + "/RECORD R00001");
  EXPECT_NE(out.find("start time 1700000000 x -1000 y 2000 name R00001.SON\n"), std::string::npos) << out;
  // Three pings at 0, 100 and 200 ms: total 200, the second at 100, the last 72 + 10 = 82 bytes
  // long, and bit 0 for beam 0.
  EXPECT_NE(out.find("pings 3 total 200 size 82 first 100 mask 1\n"), std::string::npos) << out;
}

TEST_F(Recordings, ABeamThatNeverPingedHasNoFiles) {
  const std::string card = UseCard();
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  for (U32 i = 0; i < 3; ++i) {
    Ping p = MakePing(1, 100 * i, 10, i);
    p.d.pu8RawSonarData = p.samples.data();
    T_MMC_vSaveRawDataToMMC(&p.d);
  }
  T_MMC_vCloseSonarMMCFiles(FALSE);
  EXPECT_TRUE(std::filesystem::exists(card + "/RECORD/R00001/B001.SON"));
  EXPECT_TRUE(std::filesystem::exists(card + "/RECORD/R00001/B001.IDX"));
  EXPECT_FALSE(std::filesystem::exists(card + "/RECORD/R00001/B000.SON"));
  const std::string out = cardoracle::Python("rec-read " + card + "/RECORD R00001");
  // The mask is 2 because beam 1 has bit 1 and no other beam pinged.
  EXPECT_NE(out.find("pings 3 total 200 size 82 first 100 mask 2\n"), std::string::npos) << out;
  // SetNavigation is not called in this test, so the unit has no position to put into the header.
  EXPECT_NE(out.find("valid 0"), std::string::npos) << "no position";
}

TEST_F(Recordings, RecordingNumbers) {
  const std::string card = UseCard();
  H_DATABASE_bUpdateEverythingU32(FCID("SFSR"), 99999, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  EXPECT_EQ(Fetch("SFSR"), 1u) << "99,999 is followed by 1";
  // TRUE removes the recording together with its folder and header file, as the next two checks
  // confirm.
  T_MMC_vCloseSonarMMCFiles(TRUE);
  EXPECT_FALSE(std::filesystem::exists(card + "/RECORD/R00001")) << "removed";
  EXPECT_FALSE(std::filesystem::exists(card + "/RECORD/R00001.DAT"));

  // Empty folders are enough to make the numbers 1 to 21 count as taken.
  for (int n = 1; n <= 21; ++n) {
    char dir[32];
    std::snprintf(dir, sizeof dir, "/RECORD/R%05d", n);
    std::filesystem::create_directories(card + dir);
  }
  H_DATABASE_bUpdateEverythingU32(FCID("SFSR"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_FALSE(T_MMC_bOpenSonarMMCFiles()) << "21 numbers taken";
  EXPECT_EQ(Fetch("SFSR"), 1u);
  // The search starts after the stored number: from 5 it passes 6 to 21 and takes 22, the
  // seventeenth it looks at. From 0 it gave up with all of 1 to 21 taken.
  H_DATABASE_bUpdateEverythingU32(FCID("SFSR"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  EXPECT_EQ(Fetch("SFSR"), 22u);
}

TEST_F(Recordings, NoCardNoRecording) {
  // Started without a card inserted, so there is nowhere to record to.
  Start();
  EXPECT_FALSE(T_MMC_bOpenSonarMMCFiles());
  Ping p = MakePing(0, 0, 5, 1);
  p.d.pu8RawSonarData = p.samples.data();
  T_MMC_vSaveRawDataToMMC(&p.d);  // nothing open: nothing happens
  // A ping without an open recording is not an error, so no message may appear on the screen.
  EXPECT_FALSE(T_MMC_bOverlayRegistered());
}

TEST_F(Recordings, AnImpossibleBeamStopsTheRecordingKeepingIt) {
  const std::string card = UseCard();
  H_DATABASE_bUpdateEverythingBoolean(CSRE, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  // Beam 4 is the highest that these tests record, and 5 is refused. The good ping before it makes
  // sure there is something to keep.
  Ping good = MakePing(0, 10, 5, 1), bad = MakePing(5, 20, 5, 2);
  good.d.pu8RawSonarData = good.samples.data();
  bad.d.pu8RawSonarData = bad.samples.data();
  T_MMC_vSaveRawDataToMMC(&good.d);
  T_MMC_vSaveRawDataToMMC(&bad.d);
  // The refused beam is reported like a failed write, with the message on the screen and the
  // recording entry set to FALSE.
  EXPECT_EQ(T_MMC_eGetStatus(), MMC_WRITE_ERROR);
  EXPECT_TRUE(T_MMC_bOverlayRegistered());
  BOOLEAN b = TRUE;
  H_DATABASE_bFetchBoolean(CSRE, &b, nullptr, nullptr);
  EXPECT_FALSE(b);
  EXPECT_EQ(std::filesystem::file_size(card + "/RECORD/R00001.DAT"), 64u) << "kept, with its header";
}

TEST_F(Recordings, ARecordBeyondTwoGibibytesEndsTheRecording) {
  const std::string card = UseCard();
  H_DATABASE_bUpdateEverythingBoolean(CSRE, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  Ping p = MakePing(0, 10, 100, 1);
  p.d.pu8RawSonarData = p.samples.data();
  // An ordinary record first, so that the recording has one index entry and the check of the index
  // size below can tell whether another was added.
  T_MMC_vSaveRawDataToMMC(&p.d);
  // Where one more record of 172 bytes would end one byte past 2^31 - 1.
  ASSERT_TRUE(T_MMC_bSeekRecordingForTest(0, 0x7FFFFFFF - 171));
  // Set pending beforehand so that the error tone can be seen as a signal.
  L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
  T_MMC_vSaveRawDataToMMC(&p.d);
  EXPECT_EQ(T_MMC_eGetStatus(), MMC_FILE_TOO_BIG);
  EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_BAD));
  std::vector<U32> keys;
  testsupport::TakeKeyRequests([&](const MSG_REGISTER_FOR_KEYS &m) { keys.push_back(m.keys); },
                               [](const MSG_UNREGISTER_FOR_KEYS &) {});
  EXPECT_EQ(keys, std::vector<U32>{KEY_BIT_EXIT}) << "the message stays until EXIT";
  BOOLEAN b = TRUE;
  H_DATABASE_bFetchBoolean(CSRE, &b, nullptr, nullptr);
  EXPECT_FALSE(b);
  // An index entry has 8 bytes, so there is just the one of the first ping.
  EXPECT_EQ(std::filesystem::file_size(card + "/RECORD/R00001/B000.IDX"), 8u) << "the last record was not written";
  EXPECT_EQ(std::filesystem::file_size(card + "/RECORD/R00001.DAT"), 64u);

  // One byte less still fits.
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  T_MMC_vSaveRawDataToMMC(&p.d);
  // 2^31 - 1 - 172 plus the 172 bytes of the record ends exactly at 2^31 - 1, the last position
  // allowed.
  ASSERT_TRUE(T_MMC_bSeekRecordingForTest(0, 0x7FFFFFFF - 172));
  // A status that a failure would replace; it must still be there after the ping.
  T_MMC_vSetStatus(BUSY);
  T_MMC_vSaveRawDataToMMC(&p.d);
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY);
  T_MMC_vCloseSonarMMCFiles(TRUE);  // the sparse file goes
}

// A small card of its own (root: a private mount namespace), with this much
// left free.
class SmallCard : public Recordings {
 protected:
  bool Mount(U32 sizeKB, U32 freeKB) {
    // Without root or a mount namespace of its own the test is skipped, because the mounts below
    // would not be possible or would reach the rest of the machine.
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) return false;
    // Made private first, so that the file system mounted next is not passed on to other
    // namespaces.
    EXPECT_EQ(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    card_ = Card("small");
    const std::string opts = "size=" + std::to_string(sizeKB) + "k";
    EXPECT_EQ(mount("tmpfs", card_.c_str(), "tmpfs", 0, opts.c_str()), 0) << std::strerror(errno);
    std::filesystem::create_directories(card_ + "/RECORD");
    // The filler takes up the difference: of 400 KB with 200 to stay free, it fills 200. It is
    // written before the card is inserted, so the unit sees the card already filled.
    cardoracle::WriteFile(card_ + "/filler", std::string((sizeKB - freeKB) * 1024, 'f'));
    Insert(0, "small");
    Start();
    return true;
  }
  void TearDown() override {
    // The recording is closed before the unmount, since a file system with open files is busy. The
    // base class closes again afterwards, which does no harm.
    T_MMC_vCloseSonarMMCFiles(FALSE);
    // The path is empty when Mount gave up early, and then there is nothing to unmount.
    if (!card_.empty()) umount(card_.c_str());
    Recordings::TearDown();
  }
  std::string card_;
};

TEST_F(SmallCard, TwoHundredKilobytesFreeTakeNoRecording) {
  if (!Mount(400, 200)) GTEST_SKIP() << "needs root for a private tmpfs";
  VOL_INFO v{};
  ASSERT_TRUE(T_MMC_bGetVolumeInfoFromDeviceIndex(0, &v));
  ASSERT_EQ(v.u32FreeKB, 200u);
  EXPECT_FALSE(T_MMC_bOpenSonarMMCFiles());
  EXPECT_FALSE(std::filesystem::exists(card_ + "/RECORD/R00001"));
  EXPECT_FALSE(std::filesystem::exists(card_ + "/RECORD/R00001.DAT"));
  // Writing the filler again with 4 KB less leaves 204 KB free. The limit thus lies between the
  // two figures: 200 is refused and 204 accepted.
  cardoracle::WriteFile(card_ + "/filler", std::string(196 * 1024, 'f'));
  ASSERT_TRUE(T_MMC_bGetVolumeInfoFromDeviceIndex(0, &v));
  ASSERT_EQ(v.u32FreeKB, 204u);
  EXPECT_TRUE(T_MMC_bOpenSonarMMCFiles()) << "a page more is enough";
}

TEST_F(SmallCard, AFullCardEndsARecordingOfOneBeam) {
  if (!Mount(400, 260)) GTEST_SKIP() << "needs root for a private tmpfs";
  // Set so that the change to the thumbnails can be seen when the full card ends the recording.
  T_VIEW_vSetSRViewState(SR_VIEW_RECORDING);
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  Ping p = MakePing(0, 0, 10000, 1);  // one beam only: every ping is the reference beam's
  p.d.pu8RawSonarData = p.samples.data();
  int n = 0;
  // n is raised after each ping and before the status is looked at, so it ends as the number of
  // pings sent, with the one that met the limit included. The bound of 20 ends the loop if the
  // limit is never noticed.
  for (; n < 20 && T_MMC_eGetStatus() != MMC_FULL; ++n) {
    p.d.u32TimeStampMilliSeconds = 100 * n;
    T_MMC_vSaveRawDataToMMC(&p.d);
  }
  EXPECT_EQ(T_MMC_eGetStatus(), MMC_FULL);
  // 7 pings of 10,072 bytes leave 260 - 68 KB: the first time 200 KB or less are left.
  EXPECT_EQ(n, 7);
  EXPECT_TRUE(T_MMC_bOverlayRegistered());
  EXPECT_EQ(T_VIEW_eGetSRViewState(), SR_VIEW_THUMBNAILS);
}

TEST_F(SmallCard, ACardFilledByAnotherWriterEndsTheRecordingAtItsLastWholeRecord) {
  if (!Mount(400, 380)) GTEST_SKIP() << "needs root for a private tmpfs";
  H_DATABASE_bUpdateEverythingBoolean(CSRE, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  // Something else takes the card's space after the start: some 30 KB stay.
  VOL_INFO v{};
  ASSERT_TRUE(T_MMC_bGetVolumeInfoFromDeviceIndex(0, &v));
  // The space is taken after the recording was allowed to start, so the failure comes from the
  // write itself and not from the check at the start.
  cardoracle::WriteFile(card_ + "/other", std::string((v.u32FreeKB - 30) * 1024, 'o'));
  Ping p = MakePing(0, 0, 10000, 1);
  p.d.pu8RawSonarData = p.samples.data();
  int n = 0;
  for (; n < 10 && T_MMC_eGetStatus() != MMC_WRITE_ERROR; ++n) {
    p.d.u32TimeStampMilliSeconds = 100 * n;
    T_MMC_vSaveRawDataToMMC(&p.d);
  }
  ASSERT_EQ(T_MMC_eGetStatus(), MMC_WRITE_ERROR);
  EXPECT_GE(n, 2) << "a record or more fitted";
  // The last of the n pings is the one that failed, so n - 1 records of 72 + 10,000 bytes must
  // remain. Whatever was written of the failed one has to be cut off again.
  const auto whole = static_cast<std::uintmax_t>(n - 1) * 10072;
  EXPECT_EQ(std::filesystem::file_size(card_ + "/RECORD/R00001/B000.SON"), whole) << "no part of the last record";
}

// A card with a file system of its own (the card tool's "make", root: a
// private mount namespace), pulled with the card tool as a person would pull
// it: files open on it fail from then on.
class PulledCard : public Recordings {
 protected:
  bool Make(U32 sizeKB) {
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) return false;
    EXPECT_EQ(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    card_ = Card("pulled");
    // Asks only whether the tool that makes the file system is there; if not, the test is skipped.
    if (std::system(("mkfs.ext4 -V > /dev/null 2>&1")) != 0) return false;
    Tool("make " + card_ + " " + std::to_string(sizeKB));
    Insert(0, "pulled");
    Start();
    testsupport::Drain(testsupport::kViewMbox);
    return true;
  }
  void TearDown() override {
    T_MMC_vCloseSonarMMCFiles(FALSE);
    T_MMC_bOpenPlaybackFile(FALSE, nullptr);
    // Detached at once even if something still holds it, since the card may have been pulled while
    // files were open. The unit's own files are closed first.
    if (!card_.empty()) umount2(card_.c_str(), MNT_DETACH);
    Recordings::TearDown();
  }
  std::string card_;
};

TEST_F(PulledCard, ARecordingEndsWithTheWriteMessageAndItsRecordsReadBackWhole) {
  if (!Make(4096)) GTEST_SKIP() << "needs root and mkfs.ext4 for a card of its own";
  H_DATABASE_bUpdateEverythingBoolean(CSRE, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  // More pings than one block of index entries holds (512), so that part of
  // the index is on the card when it goes.
  constexpr U32 kBefore = 600, kSamples = 1000, kRecord = 72 + kSamples;
  const std::vector<std::string> written = RecordBeamZero(kBefore, kSamples);
  ASSERT_EQ(T_MMC_eGetStatus(), SUCCESS) << "nothing went wrong before the pull";

  Remove(0);
  Ping p = MakePing(0, 0, kSamples, 7);
  p.d.pu8RawSonarData = p.samples.data();
  // The next step of 100 ms, so the ping is an ordinary one and the pulled card is the only reason
  // for it to fail.
  p.d.u32TimeStampMilliSeconds = 100 * kBefore;
  T_MMC_vSaveRawDataToMMC(&p.d);
  EXPECT_EQ(T_MMC_eGetStatus(), MMC_WRITE_ERROR);
  EXPECT_TRUE(T_MMC_bOverlayRegistered());
  BOOLEAN b = TRUE;
  H_DATABASE_bFetchBoolean(CSRE, &b, nullptr, nullptr);
  EXPECT_FALSE(b) << "the recording has stopped";
  T_MMC_vSaveRawDataToMMC(&p.d);  // the next ping finds no recording
  char text[T_MMC_MESSAGE_CHARS + 1];
  T_MMC_vComposeMessage(text, sizeof text);
  EXPECT_STREQ(text, "Error writing to MMC card.  Recording has stopped.");

  // Back in: every record written before the pull is there whole, and
  // playback finds them all, those whose index entries were lost with the
  // pull from the records themselves.
  Insert(0, "pulled");
  const std::string dir = card_ + "/RECORD/R00001";
  ASSERT_TRUE(std::filesystem::exists(dir + "/B000.SON"));
  // 600 records of 1,072 bytes are 643,200 bytes; the ping sent after the pull has left nothing.
  EXPECT_EQ(std::filesystem::file_size(dir + "/B000.SON"), kBefore * kRecord);
  const auto idx = std::filesystem::file_size(dir + "/B000.IDX");
  // The index must end at a whole entry of 8 bytes.
  EXPECT_EQ(idx % 8, 0u);
  EXPECT_GE(idx, 512u * 8) << "the first block of the index";
  ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, "/mnt/mmc0/RECORD/R00001.DAT"));
  // The limit is raised because the usual 400 calls would end before the 600 pings are read.
  const std::vector<std::string> played = Play(PLAYBACK_MODE_FORWARD, 2000);
  // Checks that the test met the case it is meant for: with a complete index, playback would not
  // have had to find records by itself.
  EXPECT_LT(idx / 8, kBefore) << "entries were still in memory when the card went";
  EXPECT_EQ(played, written);
  // The header written at the start names the recording.
  const std::string out = cardoracle::Python("rec-read " + card_ + "/RECORD R00001");
  EXPECT_NE(out.find("header bytes 64\n"), std::string::npos) << out;
  EXPECT_NE(out.find("name R00001.SON\n"), std::string::npos) << out;
}

// What a pulled or full card leaves: an index that stops at its last whole
// block and a record cut short at the end of the SON file. Playback shows
// every whole record, in order, and nothing of the cut one.
TEST_F(Recordings, PlaybackFindsTheWholeRecordsPastTheIndexAndLeavesACutOneOut) {
  const std::string card = UseCard();
  H_DATABASE_bUpdateEverythingBoolean(CSRE, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  constexpr U32 kPings = 600, kSamples = 100, kRecord = 72 + kSamples;
  const std::vector<std::string> written = RecordBeamZero(kPings, kSamples);
  T_MMC_vCloseSonarMMCFiles(FALSE);
  const std::string dir = card + "/RECORD/R00001";
  ASSERT_EQ(std::filesystem::file_size(dir + "/B000.SON"), kPings * kRecord);
  // Kept outside the folder of the recording, so that each row below can start from the whole
  // index without playback seeing the copy.
  std::filesystem::copy_file(dir + "/B000.IDX", card + "/B000.IDX.whole");
  struct ROW {
    const char *what;
    U32 u32Indexed;   // entries left in the index
    U32 u32CutBytes;  // bytes of a further record at the end
  } rows[] = {{"one block of the index", 512, 0}, {"one block and a cut record", 512, 100},
              {"no index at all and a cut head", 0, 30}, {"the whole index", kPings, 0}};
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.what);
    // The row before may have shortened the index, so it is restored whole and then cut. 512
    // entries are 4,096 bytes.
    std::filesystem::copy_file(card + "/B000.IDX.whole", dir + "/B000.IDX",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(dir + "/B000.IDX", row.u32Indexed * 8u);
    // Brings the file to the length for this row, whether longer or shorter than the row before
    // left it. 600 records of 172 bytes are 103,200, and the cut bytes come after them.
    std::filesystem::resize_file(dir + "/B000.SON", kPings * kRecord + row.u32CutBytes);
    if (row.u32CutBytes > 0) {
      // The cut record starts as a whole one does.
      FILE *f = std::fopen((dir + "/B000.SON").c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      std::vector<U8> head(kRecord);
      ASSERT_EQ(std::fread(head.data(), 1, kRecord, f), kRecord);
      // C also requires a change of position between reading and writing on the same stream.
      std::fseek(f, static_cast<long>(kPings * kRecord), SEEK_SET);
      // 100 bytes hold the 72 before the samples and 28 samples; 30 bytes end before the samples
      // begin.
      std::fwrite(head.data(), 1, row.u32CutBytes, f);
      std::fclose(f);
    }
    ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, "/mnt/mmc0/RECORD/R00001.DAT"));
    EXPECT_EQ(Play(PLAYBACK_MODE_FORWARD, 2000), written);
    // Closed before the next row changes the files underneath it.
    T_MMC_bOpenPlaybackFile(FALSE, nullptr);
  }
}

// ---- Playback of the Python writer's recordings --------------------------------------------

class Playback : public Recordings {
 protected:
  // The unit is not asked to record here: the Python writer makes R00007, and its listing gives
  // the expected lines. The recording is open when a test begins, with its place at the start.
  void SetUp() override {
    Recordings::SetUp();
    // Turning round reads the picture's column stores.
    S_TSU_vInitialiseHistories();
    card_ = UseCard();
    std::filesystem::create_directories(card_ + "/RECORD");
    listing_ = cardoracle::Python("rec-write " + card_ + "/RECORD R00007 3");
    for (const auto &l : Lines(listing_, "beam")) written_.push_back(Played(Fields(l)));
    // Twelve pings of each of two beams. The tests below count on this number.
    ASSERT_EQ(written_.size(), 24u) << listing_;
    // The start time of the recording. Playback adds the time of the ping, so the last one at
    // 1,140 ms gives 1001.
    H_DATABASE_bUpdateEverythingU32(FCID("CRST"), 1000, P_NORMAL, D_DATETIME, nullptr, DB_TIMEOUT_NEVER);
    ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, "/mnt/mmc0/RECORD/R00007.DAT"));
  }
  std::string card_, listing_;
  std::vector<std::string> written_;  // time order
};

TEST_F(Playback, ForwardEveryPingOnceInTimeOrderWithItsPosition) {
  std::vector<U32> results;
  EXPECT_EQ(Play(PLAYBACK_MODE_FORWARD, 400, &results), written_);
  EXPECT_EQ(std::count(results.begin(), results.end(), T_MMC_PING_BEAM_ENDED), 2) << "each beam's end is told";
  EXPECT_EQ(Fetch("CPSP"), PLAYBACK_MODE_PAUSED) << "paused at the end";
  // The last ping's navigation: beam 1's twelfth, at 1,140 ms.
  EXPECT_FLOAT_EQ(FetchF("IHDG"), 251.1f);
  EXPECT_FLOAT_EQ(FetchF("ISPD"), 1.1f);
  S32 lat = 0;
  H_DATABASE_bFetchS32(FCID("ILAT"), &lat, nullptr, nullptr);
  // The latitude grows by one with each ping of a beam, so the twelfth has 11 added to the first.
  EXPECT_EQ(lat, 654321 + 11);
  EXPECT_EQ(Fetch("IDTM"), 1001u);
  EXPECT_EQ(Fetch("CPTS"), 2u);
  EXPECT_EQ(Fetch("CPFL"), 200000u);
  EXPECT_EQ(Fetch("CPF2"), 200001u);
  T_MMC_vCleanupDatabaseAfterPlayback();
  BOOLEAN valid = TRUE;
  // Passes when the entry can no longer be fetched and also when it is there but marked invalid;
  // either way the position from the recording is no longer in use.
  EXPECT_FALSE(H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &valid, nullptr) && valid);
}

TEST_F(Playback, FromTheEndBackwardsEveryPingInReverseThenBlanks) {
  // This mode gives no ping. One call goes to the end of the recording and switches the database
  // to the filling mode.
  EXPECT_TRUE(Play(PLAYBACK_MODE_END, 1).empty());
  EXPECT_EQ(Fetch("CPSP"), PLAYBACK_MODE_END_FILL);
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY_ENDFILL);
  std::vector<U32> results;
  // 26 calls are two more than there are pings, so the last one falls before the start of the
  // recording.
  const std::vector<std::string> back = Play(PLAYBACK_MODE_END_FILL, 26, &results);
  EXPECT_EQ(back, std::vector<std::string>(written_.rbegin(), written_.rend()));
  EXPECT_EQ(results.back(), T_MMC_PING_BLANK) << "before the start: blank pings";
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY_ENDFILL);
  // A call in pause ends the filling, which shows only in the status.
  Play(PLAYBACK_MODE_PAUSED, 1);
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY_ENDFILL_DONE);
}

TEST_F(Playback, ReverseAfterForwardTurnsEachBeamAtItsLastPingShown) {
  const std::vector<std::string> ahead = Play(PLAYBACK_MODE_FORWARD, 10);
  ASSERT_EQ(ahead.size(), 10u);  // five pings of each beam
  std::vector<U32> results;
  const std::vector<std::string> back = Play(PLAYBACK_MODE_REVERSE, 9, &results);
  // After ten pings forward, numbers 0 to 9 have been shown. Going back starts before the last one
  // shown of each beam, 8 and 9, so that neither is shown twice; 7 down to 0 remain, and the ninth
  // call is blank.
  EXPECT_EQ(back, std::vector<std::string>(written_.rend() - 8, written_.rend()));
  EXPECT_EQ(results.back(), T_MMC_PING_BLANK);
}

TEST_F(Playback, FastModesShowEverySecondOrFourthPingOfABeam) {
  // Pings without transmit cycles are always shown and leave the count alone.
  std::vector<std::string> want2, want4;
  // One counter for each beam, because the skipping goes by beam and not by the mixed order of the
  // pings.
  std::map<U32, U32> skip2, skip4;
  for (const auto &l : Lines(listing_, "beam")) {
    auto f = Fields(l);
    const U32 beam = static_cast<U32>(std::stoul(f["B"]));
    const bool bCycles = f["C"] != "0";
    // The last number is how many pings to leave out after one that is shown: with 1 the first,
    // third and fifth of a beam are shown, with 3 the first, fifth and ninth.
    for (auto [want, skip, every] : {std::tuple{&want2, &skip2, 1u}, std::tuple{&want4, &skip4, 3u}}) {
      if (!bCycles) {
        want->push_back(Played(f));
      } else if ((*skip)[beam] == 0) {
        (*skip)[beam] = every;
        want->push_back(Played(f));
      } else {
        --(*skip)[beam];
      }
    }
  }
  EXPECT_EQ(Play(PLAYBACK_MODE_2XFORWARD), want2);
  // Opened again because the first run has left the place at the end.
  ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, "/mnt/mmc0/RECORD/R00007.DAT"));
  EXPECT_EQ(Play(PLAYBACK_MODE_4XFORWARD), want4);
}

TEST_F(Playback, ADamagedRecordIsPassedOver) {
  std::string son = cardoracle::ReadFile(card_ + "/RECORD/R00007/B000.SON");
  // Changes the first byte of the record, so its start no longer looks like that of a record,
  // while the index still points to it.
  son[0] = 'X';  // the first record of beam 0
  cardoracle::WriteFile(card_ + "/RECORD/R00007/B000.SON", son);
  // SetUp opened the recording before the damage, so it is opened again to read the changed file.
  ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, "/mnt/mmc0/RECORD/R00007.DAT"));
  // The other pings all come; the damaged one does not.
  std::vector<std::string> want(written_.begin() + 1, written_.end());
  std::vector<std::string> got = Play(PLAYBACK_MODE_FORWARD);
  // Both lists are sorted because this test asks which pings come, not in which order.
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}

TEST_F(Playback, ASeekStartsEachBeamAtItsTime) {
  // One time for each beam: beam 0 starts at 500 ms and beam 1 at 540.
  const U32 stamps[4] = {500, 540, 0, 0};
  T_MMC_vSeekPingsInPlaybackFile(stamps);
  const std::vector<std::string> got = Play(PLAYBACK_MODE_FORWARD);
  std::vector<std::string> want;
  for (const auto &w : written_) {
    // Takes the beam off the front, then the index, and the number is read up to the next slash:
    // "1/11/1140/..." becomes "11/1140/..." and gives 1140.
    auto parts = w.substr(w.find('/') + 1);
    const U32 ts = static_cast<U32>(std::stoul(parts.substr(parts.find('/') + 1)));
    // One limit serves both beams as long as beam 1 has no ping from 500 up to 540 ms, which would
    // be wanted here but lies before its seek time.
    if (ts >= 500) want.push_back(w);
  }
  EXPECT_EQ(got, want);
}

TEST_F(Playback, BeginAndPauseGiveNoPings) {
  EXPECT_TRUE(Play(PLAYBACK_MODE_BEGIN, 1).empty());
  EXPECT_EQ(Fetch("CPSP"), PLAYBACK_MODE_PAUSED_BEGIN);
  std::vector<U32> results;
  EXPECT_TRUE(Play(PLAYBACK_MODE_PAUSED_BEGIN, 3, &results).empty());
  // Three calls in pause give the result 0 each time, neither a ping nor a blank.
  EXPECT_EQ(results, (std::vector<U32>{0, 0, 0}));
  // The pause has not moved the place: two calls forward give two pings at once.
  EXPECT_EQ(Play(PLAYBACK_MODE_FORWARD, 2).size(), 2u);
}

}  // namespace
